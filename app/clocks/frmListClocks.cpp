/*
 * Lists the clocks of the open database and passes the commands on a clock to the database or the
 * clock editor. The constructor gives the base window its texts, buttons and two columns, and the
 * base calls back through the overridden hooks: readRows for the rows, and openRecord,
 * deleteRecord and copyRecord with the references concerned. The class keeps no state of its own;
 * each hook that needs the database asks OpenDatabaseOf for it again.
 */
#include "app/clocks/frmListClocks.h"

#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QCoreApplication>

namespace {

RecordListWindow::Texts clockTexts()
{
    RecordListWindow::Texts texts;
    texts.Caption = QStringLiteral("List All Clocks");
    texts.Selected = QStringLiteral(" Clock(s) selected.");
    texts.NoneSelected = QStringLiteral("No Clocks selected");
    texts.DeleteQuestion = QStringLiteral("Are you sure you want to delete this Clock?");
    texts.DeleteAllQuestion = QStringLiteral("Are you sure you want to delete the selected Clocks from the Database?");
    texts.Deleting = QStringLiteral("Deleting Clocks...");
    texts.Deleted = QStringLiteral(" Clock(s) were deleted");
    texts.CopyTitle = QStringLiteral("Copy Clock");
    texts.CopyPrompt = QStringLiteral("What do you want to call the new Clock?");
    // Ties the length of a typed name to the eight characters a clock reference may have.
    texts.CopyMaxLength = frmListClocks::kReferenceLength;
    texts.CopyNoName = QStringLiteral("You must enter a name for the new Clock!");
    texts.CopyOntoItself = QStringLiteral("You cannot copy a Clock on top of itself!");
    texts.PrintTitle = QStringLiteral("Search Results");
    texts.Printed = QStringLiteral("Your Clocks List has been printed on ");
    texts.PrintProblem = QStringLiteral("There was a problem printing your Clocks List on ");
    return texts;
}

} // namespace

frmListClocks::frmListClocks(QWidget* parent)
    : RecordListWindow(clockTexts(), QStringLiteral("lvwClocks"), 7680, 4680, 4800, 3600, parent)
{
    setObjectName(QStringLiteral("frmListClocks"));
    addButton(QStringLiteral("refresh"), QStringLiteral("Refresh - re-runs the report with the same settings"),
              QStringLiteral("refresh"), false, true);
    addButton(QStringLiteral("edit"), QStringLiteral("Edits the current item"), QStringLiteral("rename"), true, false);
    addButton(QStringLiteral("print"), QStringLiteral("Prints the search results, or just the selected ones"),
              QStringLiteral("print"), true, true);
    addButton(QStringLiteral("copy"), QStringLiteral("Copy the Selected Clock to a new Clock"),
              QStringLiteral("copyitem"), true, false);
    addButton(QStringLiteral("delete"), QStringLiteral("Delete the selected items"), QStringLiteral("delete"), true,
              false);
    // The title column takes the width the reference leaves: 7680 - 120 = 7560, and 7560 - 60 -
    // 1000 - 285 = 6215 twips.
    const int list = 7680 - 120;
    setColumns({{QStringLiteral("REFERENCE"), QStringLiteral("Reference"), 1000},
                {QStringLiteral("TITLE"), QStringLiteral("Title"), list - 60 - 1000 - 285}});
}

frmListClocks::~frmListClocks() = default;

// Takes the records with entry number 0, whose Notes field supplies the title. Without that
// condition a clock with further entries would appear once for each of them.
void frmListClocks::readRows()
{
    jet::RecordsetPtr clocks = OpenDatabaseOf().SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT Reference, Notes FROM Clocks WHERE EntryNumber = 0 ORDER BY Reference"));
    for (; !clocks->IsEOF(); clocks->MoveNext()) {
        const QVariant title = clocks->Value(1);
        // The values follow the column order set in the constructor, and a null title is shown as
        // an empty cell.
        addRow(clocks->Value(0).toString(), {title.isNull() ? QString() : title.toString()});
    }
    clocks->Close();
}

void frmListClocks::openRecord(const QString& reference)
{
    // An editor already open on the clock comes to the front: a second one's save would undo
    // the first one's.
    Sonavel_FN::OpenClock(reference);
}

// The result of the database call goes back unchanged to the base window, as it does in
// copyRecord.
bool frmListClocks::deleteRecord(const QString& reference)
{
    return OpenDatabaseOf().DeleteClock(reference);
}

bool frmListClocks::copyRecord(const QString& source, const QString& destination)
{
    return OpenDatabaseOf().CopyClock(source, destination);
}

// Blanks inside the text stay: " AM 1 " becomes "AM 1". A text of blanks alone becomes empty.
QString frmListClocks::copiedReference(const QString& typed) const
{
    // The clock editor and the delete find a clock by its trimmed reference, so a copy is stored
    // under the trimmed text: an untrimmed one could be neither opened nor deleted.
    return typed.trimmed();
}
