/*
 * Lists the clock assignment grids of the open database and lets the user choose the default one
 * by ticking its box. The constructor hands texts, buttons and columns to the base window, whose
 * virtual hooks are filled in here: readRows reads the table, and the record hooks pass a
 * reference on to the database or to a window opener. A tick arrives through the model's
 * itemChanged signal, is confirmed in lvwAssignments_ItemCheck and stored by SetItemAsDefault.
 * Because code changes boxes too, filling() and m_checking must tell those changes from the
 * user's.
 */
#include "app/clocks/frmListClockAssignments.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Types.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// The name under which readRows looks up the default grid and SetItemAsDefault stores it; both
// must use the same one, or the tick would not follow the choice.
const QString kDefaultSetting = QStringLiteral("Schedule.DefaultAssignmentGrid");
const QString kDefaultText = QStringLiteral("<Default>");

// The designed inner width of the window as it loads, and its list's.
constexpr int kWidthTwips = 7000;
// 7000 - 120 = 6880 twips, from which the constructor works out the date columns.
constexpr int kListTwips = kWidthTwips - 120;

// The blanks at the start of Selected and Deleted and at the end of Printed and PrintProblem
// belong to the texts: they keep the words apart from what is joined there.
RecordListWindow::Texts gridTexts()
{
    RecordListWindow::Texts texts;
    texts.Caption = QStringLiteral("List Clock Assignment Grids");
    texts.Selected = QStringLiteral(" Clock Assignment(s) selected.");
    texts.NoneSelected = QStringLiteral("No Clock Assignments selected");
    texts.DeleteQuestion = QStringLiteral("Are you sure you want to delete this Clock Assignment Grid?");
    texts.DeleteAllQuestion =
        QStringLiteral("Are you sure you want to delete the selected Clock Assignments from the Database?");
    texts.Deleting = QStringLiteral("Deleting Assignments...");
    texts.Deleted = QStringLiteral(" Assignment Grid(s) were deleted");
    texts.CopyTitle = QStringLiteral("Copy Clock Assignment Grid");
    texts.CopyPrompt = QStringLiteral("What do you want to call the new Clock Assignment Grid?");
    texts.CopyMaxLength = frmListClockAssignments::kReferenceLength;
    texts.CopyNoName = QStringLiteral("You must enter a name for the new Clock Assignment Grid!");
    texts.CopyOntoItself = QStringLiteral("You cannot copy an Assignment Grid on top of itself!");
    texts.PrintTitle = QStringLiteral("Clock Assignment Grids");
    texts.Printed = QStringLiteral("Your Clock Assignments List has been printed on ");
    texts.PrintProblem = QStringLiteral("There was a problem printing your Clock Assignment List on ");
    return texts;
}

// A date of the range in the long date form, or "n/a" without one.
QString dateText(const QVariant& value)
{
    const std::optional<double> date = jet::DateValueOf(value);
    if (!date)
        return QStringLiteral("n/a");
    // A date that cannot be formatted raises a VbError. Caught here, it costs one cell its date
    // instead of ending the whole fill of the list.
    try {
        return vbrt::FormatDate(*date, QStringLiteral("dddddd"));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QStringLiteral("n/a");
    }
}

} // namespace

frmListClockAssignments::frmListClockAssignments(QWidget* parent)
    : RecordListWindow(gridTexts(), QStringLiteral("lvwAssignments"), kWidthTwips, 4680, 6000, 3600, parent)
{
    setObjectName(QStringLiteral("frmListClockAssignments"));
    // The first text of a button is its key. extraButton and actsOnEmptyList compare against these
    // same words, so a key renamed here has to be renamed there too.
    addButton(QStringLiteral("refresh"), QStringLiteral("Refresh - updates the list of Clock Assignment Grids."),
              QStringLiteral("refresh"), false, true);
    addButton(QStringLiteral("new"), QStringLiteral("Create a new empty Assignment Grid"), QStringLiteral("add"), false,
              true);
    addButton(QStringLiteral("edit"), QStringLiteral("Edits the current item"), QStringLiteral("rename"), true, false);
    addButton(QStringLiteral("print"), QStringLiteral("Prints the search results, or just the selected ones"),
              QStringLiteral("print"), true, true);
    addButton(QStringLiteral("copy"), QStringLiteral("Copies the selected Clock Assignment to a new Grid."),
              QStringLiteral("copyitem"), true, false);
    addButton(QStringLiteral("delete"), QStringLiteral("Delete the selected items"), QStringLiteral("delete"), true,
              false);
    addButton(QStringLiteral("summary"), QStringLiteral("Display a Summary of Clock Assignments"),
              QStringLiteral("assignmentsummary"), false, true);
    // The two date columns share what the other columns leave: 6880 - 60 - 1000 - 2000 - 285 =
    // 3535, halved in whole numbers to 1767 twips each.
    const int dates = (kListTwips - 60 - 1000 - 2000 - 285) / 2;
    // The order of the columns is the order in which readRows passes its values: the reference
    // first, then description, start and end.
    setColumns({{QStringLiteral("REFERENCE"), QStringLiteral("Reference"), 1000},
                {QStringLiteral("DESCRIPTION"), QStringLiteral("Description"), 2000},
                {QStringLiteral("START"), QStringLiteral("Start Date"), dates},
                {QStringLiteral("END"), QStringLiteral("End Date"), dates}});
    // The model emits itemChanged for changes made by code as well as by the user. The handler
    // therefore skips changes during a fill, changes made by setCheckQuietly, and columns other
    // than the first, which carries the box.
    connect(rows, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!filling() && !m_checking && item->column() == 0) {
            try {
                lvwAssignments_ItemCheck(item);
            } catch (const vbrt::VbError& e) {
                // No error crosses Qt's event code.
                GeneralFunctions::ReportError(QStringLiteral("setting the default Clock Assignment Grid"), e.number(),
                                              false);
                vbrt::Err().Clear();
            }
        }
    });
}

frmListClockAssignments::~frmListClockAssignments() = default;

// Makes one row for each record, in reference order. The default is looked up once before the
// loop; when no reference matches it, no row is ticked.
void frmListClockAssignments::readRows()
{
    clsSVDatabase& db = OpenDatabaseOf();
    jet::RecordsetPtr grids = db.SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT Reference, Description, StartDate, EndDate FROM ClockAssignments ORDER BY Reference"));
    const QString defaultGrid =
        DAO_DatabaseFunctions::GetDatabaseSetting(db.tbSVSettings, kDefaultSetting, QStringLiteral("main")).toString();
    for (; !grids->IsEOF(); grids->MoveNext()) {
        const QString reference = grids->Value(0).toString();
        const QVariant description = grids->Value(1);
        // Letter case does not count, so a stored "MAIN" marks the grid "Main" as the default.
        const bool isDefault = reference.compare(defaultGrid, Qt::CaseInsensitive) == 0;
        QStandardItem* item = addRow(reference, {description.isNull() ? QString() : description.toString(),
                                                 isDefault ? kDefaultText : dateText(grids->Value(2)),
                                                 isDefault ? kDefaultText : dateText(grids->Value(3))});
        // These calls change an item already in the model and so emit itemChanged; the filling()
        // test in the handler is what keeps them from being taken for a user's tick.
        item->setCheckable(true);
        item->setCheckState(isDefault ? Qt::Checked : Qt::Unchecked);
    }
    grids->Close();
}

bool frmListClockAssignments::IsChecked(int row) const
{
    const QStandardItem* item = rows->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

// Emits itemChanged like a click, so the question or the warning of lvwAssignments_ItemCheck
// follows. A row that does not exist is ignored. Code that wants no question uses setCheckQuietly.
void frmListClockAssignments::SetChecked(int row, bool checked)
{
    if (QStandardItem* item = rows->item(row, 0))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// setCheckState emits itemChanged before it returns, so the flag has to be up around just this
// call. Without it, putting a box back would start lvwAssignments_ItemCheck again from inside
// itself.
void frmListClockAssignments::setCheckQuietly(QStandardItem* item, bool checked)
{
    m_checking = true;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_checking = false;
}

// Runs after the box has already changed, so a refusal has to put it back. With A as the default,
// clearing A brings the warning and ticks A again; ticking B leaves both ticked until the answer:
// Yes stores B, anything else clears B and A stays as it was.
void frmListClockAssignments::lvwAssignments_ItemCheck(QStandardItem* item)
{
    if (item->checkState() != Qt::Checked) {
        // Only the default's box is ticked, so this clears the default.
        ui::MsgBox(QStringLiteral("You must choose a new Default Clock Assignments Grid instead of this one"),
                   ui::vbExclamation);
        setCheckQuietly(item, true);
        return;
    }
    // SetItemAsDefault works on the current row, and a box can change on a row that is not
    // current, for instance through SetChecked. The ticked row is made current first, or another
    // grid could be stored.
    const QModelIndex index = rows->indexFromItem(item);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    SelectOnlyFocusedItem();
    const int answer = ui::MsgBox(QStringLiteral("Are you sure you want to set this as the Default Clock Assignments "
                                                 "Grid?\n\n(The default is used whenever no other Assignment Grid is "
                                                 "valid for the date being scheduled)"),
                                  ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    if (answer != ui::vbYes) {
        setCheckQuietly(item, false);
        return;
    }
    // The item must not be used after this call, which ends in DisplayResults and may replace the
    // rows.
    SetItemAsDefault();
}

// Returns true on each path, also when there is no current row or the change is refused, so the
// result does not tell whether the default was stored.
bool frmListClockAssignments::SetItemAsDefault()
{
    if (!list->currentIndex().isValid())
        return true;
    // While scheduling runs the setting stays as it is, but the user's new tick may already be on
    // the row; displaying the results again brings the list back in step with the setting.
    if (RefusedWhileSchedulingRuns()) {
        DisplayResults();
        return true;
    }
    // Stored whatever its value, so the row names the grid even when it is the unset default.
    DAO_DatabaseFunctions::SaveDatabaseSetting(OpenDatabaseOf().tbSVSettings, kDefaultSetting, CurrentReference(),
                                               QVariant(), false);
    DisplayResults();
    return true;
}

void frmListClockAssignments::openRecord(const QString& reference)
{
    Sonavel_FN::OpenAssignmentGrid(reference);
}

bool frmListClockAssignments::deleteRecord(const QString& reference)
{
    return OpenDatabaseOf().DeleteClockAssignment(reference);
}

bool frmListClockAssignments::copyRecord(const QString& source, const QString& destination)
{
    return OpenDatabaseOf().CopyClockAssignments(source, destination);
}

bool frmListClockAssignments::actsOnEmptyList(const QString& key) const
{
    return key == QStringLiteral("refresh") || key == QStringLiteral("new");
}

// True means the key was handled here. The new button opens the assignments window without a
// reference, whereas openRecord names the grid to open.
bool frmListClockAssignments::extraButton(const QString& key)
{
    if (key == QStringLiteral("new")) {
        Sonavel_FN::OpenClockAssignments();
        return true;
    }
    if (key == QStringLiteral("summary")) {
        Sonavel_FN::OpenAssignmentsReport();
        return true;
    }
    return false;
}
