#include "app/main/frmMainDatabaseCommands.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/iMainWindowHost.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"

#include <QFile>
#include <QFileInfo>

namespace frmMainDatabaseCommands {

namespace {

constexpr int kQuestion = ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2;

bool ask(const QString& question)
{
    return ui::MsgBox(question, kQuestion, ui::AppTitle()) == ui::vbYes;
}

// The open database, or null when there is none.
clsSVDatabase* openDatabase()
{
    clsSVDatabase* db = ProgramDatabase();
    return db && !db->Filename.isEmpty() ? db : nullptr;
}

void refreshDecks(clsSVDatabase& db, bool links)
{
    if (db.DeckWindowsRefresher)
        db.DeckWindowsRefresher(links, 0, 0, 0);
}

void deckCommand(bool links, const QString& sentence, void (clsSVDatabase::*operation)(bool, class ProblemList*))
{
    if (RefusedWhileSchedulingRuns())
        return;
    clsSVDatabase* db = openDatabase();
    if (!db || !ask(sentence + QStringLiteral("\nDo you want to continue?")))
        return;
    (db->*operation)(false, nullptr);
    refreshDecks(*db, links);
}

void squashCommand(bool links, const QString& sentence)
{
    if (RefusedWhileSchedulingRuns())
        return;
    clsSVDatabase* db = openDatabase();
    if (!db || !ask(sentence + QStringLiteral("\nDo you want to continue?")))
        return;
    if (links)
        db->SquashLinkDecksPositions(false);
    else
        db->SquashSongDecksPositions(false);
    refreshDecks(*db, links);
}

void shuffleCommand(bool links)
{
    if (RefusedWhileSchedulingRuns())
        return;
    clsSVDatabase* db = openDatabase();
    if (!db)
        return;
    bool cancelled = false;
    const QString answer = ui::InputBox(
        QStringLiteral("Where do you want to start shuffling the decks from? You need to enter a number from 0 to 100 "
                       "that is the percentage through the deck that you want to shuffle from (ie 25% would shuffle "
                       "the deck fom 1/4 of the way back)\nIf you enter 0, then the entire deck will be shuffled"),
        ui::AppTitle(), QStringLiteral("0"), &cancelled);
    if (cancelled || answer.isEmpty())
        return;
    const QString question = links
                                 ? QStringLiteral("Are you definitely sure that you want to shuffle the Link Decks?\n\n"
                                                  "This will destroy some or all of the Links previous ordering")
                                 : QStringLiteral("Are you definitely sure that you want to shuffle the Song Decks?\n\n"
                                                  "This will destroy some or all of the songs previous ordering");
    if (!ask(question))
        return;
    const int16_t percentage = ShufflePercentage(answer);
    if (links)
        db->ShuffleLinkDecks(percentage, 0, false);
    else
        db->ShuffleSongDecks(percentage, 0, false);
    refreshDecks(*db, links);
}

} // namespace

int16_t ShufflePercentage(const QString& answer)
{
    double value = 0;
    try {
        value = vbrt::Val(answer);
    } catch (const vbrt::VbError&) { // a number too large for the runtime
        vbrt::Err().Clear();
        value = answer.trimmed().startsWith(QLatin1Char('-')) ? 0 : 100;
    }
    if (!(value <= 100)) // also a value that is not a number
        value = value > 100 ? 100 : 0;
    if (value < 0)
        value = 0;
    return static_cast<int16_t>(vbrt::RoundHalfEven(value));
}

void mnuCompactDatabase_Click(iMainWindowHost& host)
{
    if (RefusedWhileSchedulingRuns())
        return;
    clsSVDatabase* db = openDatabase();
    if (!db)
        return;
    if (!ask(QStringLiteral(
            "Are you sure you want to compact this database?\n\nIn most cases this speeds up Sonavel and "
            "increases the amount of disk space free on your computer.\n\n(All of your windows will "
            "be closed before this is done)")))
        return;
    QString path = db->Filename;
    if (!host.CloseDBWindows())
        return;
    if (GeneralFunctions::GetTempFileName(GeneralFunctions::GetParentFolder(path, false), QStringLiteral("MDB"))
            .isEmpty()) {
        ui::MsgBox(QStringLiteral("Sonavel could not create a Temporary file, so compacting has been abandoned!"),
                   ui::vbExclamation, ui::AppTitle());
        return;
    }
    db->CloseSVDatabase();

    // The engine compacts into a new file beside the database and renames it over the database
    // in one step, keeping the old file under a numbered backup name until it is removed below.
    QString backup;
    int32_t failure = 0;
    {
        ui::BusyPointer hourglass(true);
        try {
            const QString local = paths::Resolve(path);
            backup = jet::CompactDatabase(local);
        } catch (const vbrt::VbError& error) {
            failure = error.number();
        }
    }
    if (failure != 0) {
        GeneralFunctions::ReportError(QStringLiteral("compacting the Sonavel database"), failure, false);
        return;
    }
    if (!backup.isEmpty() && QFileInfo::exists(backup) && !QFile::remove(backup)) {
        GeneralFunctions::ReportError(QStringLiteral("deleting the old uncompacted database \"") +
                                          paths::ToWindows(backup) + QLatin1Char('"'),
                                      vbrt::errPathFileAccess, false);
        return;
    }
    ui::MsgBox(QStringLiteral("Your database has been successfully compacted"), ui::vbInformation, ui::AppTitle());
    host.ChooseSVDatabase(path);
}

void mnuValidate_Click(iMainWindowHost& host)
{
    if (RefusedWhileSchedulingRuns())
        return;
    clsSVDatabase* db = openDatabase();
    if (!db)
        return;
    if (!ask(QStringLiteral("Are you sure you want to check the structure of the Database is valid?\n(All of your "
                            "windows will be closed before this is done)")))
        return;
    QString path = db->Filename;
    if (!host.CloseDBWindows())
        return;
    ui::BusyPointer hourglass(true);
    db->CloseSVDatabase();
    host.HideDatabaseControls();
    vbrt::DoEvents();
    if (db->ValidateSVDatabase(path) != 0)
        ui::MsgBox(QStringLiteral("The database could not be Validated"), ui::vbExclamation, ui::AppTitle());
    else
        ui::MsgBox(QStringLiteral("The database has been successfully Validated, and will be re-opened."),
                   ui::vbInformation, ui::AppTitle());
    host.ChooseSVDatabase(path);
    hourglass.Restore();
}

void mnuUpdateCatLengths_Click()
{
    if (RefusedWhileSchedulingRuns())
        return;
    if (clsSVDatabase* db = openDatabase())
        db->UpdateAverageCategoryLengths(false);
}

void mnuRebuildSongDeck_Click()
{
    deckCommand(false, QStringLiteral("This rebuilds the Song Decks without changing the order"),
                &clsSVDatabase::RebuildSongDecks);
}

void mnuSquashSongDecks_Click()
{
    squashCommand(false,
                  QStringLiteral("This squashes the Song Decks without changing the order so they take up less space"));
}

void mnuRebuildLinkDecks_Click()
{
    deckCommand(true, QStringLiteral("This rebuilds the Link Decks without changing the order"),
                &clsSVDatabase::RebuildLinkDecks);
}

void mnuSquashLinkDecks_Click()
{
    squashCommand(true,
                  QStringLiteral("This squashes the Link Decks without changing the order so they take up less space"));
}

void mnuShuffleSongDecks_Click()
{
    shuffleCommand(false);
}

void mnuShuffleLinkDecks_Click()
{
    shuffleCommand(true);
}

} // namespace frmMainDatabaseCommands
