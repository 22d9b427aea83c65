// The upgrade of a version-2 scheduler database: its tables copied, with their older names, into a
// new version-3 database beside it, the seconds of the separation overrides turned into minutes,
// the settings renamed, the playout settings turned into a configured playout system, and the
// content folder copied.

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/progress.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <optional>

using GeneralFunctions::DebugLog;
using GeneralFunctions::ReportError;

namespace {

// Runs the whole upgrade in one blocking call, UpgradeSonavelv2Database, with static tables saying
// which tables to copy and which settings to rename or drop. The new database is validated first,
// then filled from the old one. The old one is then closed, and the remaining edits run on the new
// one under a single transaction before the content folder is copied. Both database handles, the
// progress window and a text naming the current stage are shared with one failure handler. Once
// the new file name has been found free, the handled failures go through that handler, which
// closes the databases and then deletes what was made.
constexpr int32_t kTraceLevel = 3;
// Only the total shown in the captions. Each caption carries its own step number as text, so
// adding or removing a step means changing this value and renumbering the captions after it.
constexpr int kSteps = 29;
// The version written into the new database: below the current format, so that its first open
// checks the structure again and runs the fix-ups of older versions.
constexpr float kUpgradedVersion = 3.11f;

// The configured playout system made for a version-2 station that shared its playout system's
// station database: the identity and initial settings of the playout system's version-2 adapter.
const QString kPlayoutSystemShortName = QStringLiteral("Belvorav2");
const QString kPlayoutAudioAdvancedSettings =
    QStringLiteral("SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2");

// One table to copy. The caption stops after "of " because stepCaption adds the total. find and
// replace are paired by position and have equal lengths in every entry; two empty lists mean that
// no names are changed.
struct TableCopy {
    const char* caption;
    const char* source;
    const char* target;
    QStringList find;
    QStringList replace;
};

// Steps 3 to 26, in order.
const QVector<TableCopy>& tableCopies()
{
    // The order here is the order of copying and must match the step numbers in the captions. In
    // Songs and Jingles the old ItemNumber becomes MediaItemNumber, which frees the name
    // ItemNumber for the old SongNumber or JingleNumber. The pair that frees the name is listed
    // before the pair that takes it.
    static const QVector<TableCopy> copies{
        {"Importing  Settings..(Step 3 of ", "Settings", "Settings", {}, {}},
        {"Importing  Hardware..(Step 4 of ", "Hardware", "Hardware", {}, {}},
        {"Importing  Media..(Step 5 of ", "Media", "Media", {}, {}},
        {"Importing  Genders..(Step 6 of ", "Gender", "Gender", {}, {}},
        {"Importing  Albums..(Step 7 of ", "Albums", "Albums", {}, {}},
        {"Importing  Songs..(Step 8 of ",
         "Songs",
         "Songs",
         {"ItemNumber", "TrackNumber", "SongNumber", "SongTitleNumber", "SongType", "SongNotes", "SVParam"},
         {"MediaItemNumber", "MediaTrackNumber", "ItemNumber", "TitleNumber", "Type", "Notes", "Characteristic"}},
        {"Importing  Song Categories..(Step 9 of ", "SongCategories", "SongCategories", {}, {}},
        {"Importing  Song Types..(Step 10 of ", "SongTypes", "SongTypes", {}, {}},
        {"Importing  Song Styles..(Step 11 of ", "SongStyles", "Styles", {}, {}},
        {"Importing  Song Deck..(Step 12 of ", "SongDeck", "SongDeck", {}, {}},
        {"Importing  Song History..(Step 13 of ", "SongHistory", "SongHistory", {}, {}},
        {"Importing  Artists..(Step 14 of ", "Artists", "Artists", {}, {}},
        {"Importing  Artist History..(Step 15 of ", "ArtistHistory", "ArtistHistory", {}, {}},
        {"Importing  Song Titles..(Step 16 of ",
         "SongTitles",
         "SongTitles",
         {"SongTitleNumber", "SongTitle"},
         {"TitleNumber", "ItemTitle"}},
        {"Importing  Song Title History..(Step 17 of ", "SongTitleHistory", "SongTitleHistory", {}, {}},
        // The links keep their notes in LinkNotes.
        {"Importing  Links..(Step 18 of ",
         "Jingles",
         "Links",
         {"ItemNumber", "TrackNumber", "JingleNumber", "JingleTitle", "JingleType", "JingleNotes", "SVParam"},
         {"MediaItemNumber", "MediaTrackNumber", "ItemNumber", "ItemTitle", "Type", "LinkNotes", "Characteristic"}},
        {"Importing  Link Categories..(Step 19 of ", "JingleCategories", "LinkCategories", {}, {}},
        {"Importing  Link Deck..(Step 20 of ", "JingleDeck", "LinkDeck", {}, {}},
        {"Importing  Link History..(Step 21 of ", "JingleHistory", "LinkHistory", {}, {}},
        {"Importing Clocks..(Step 22 of ", "RunningOrders", "Clocks", {}, {}},
        {"Importing  Show Rules..(Step 23 of ", "ShowFormats", "ShowRules", {}, {}},
        {"Importing  Station Rules Sets..(Step 24 of ", "StationRules", "StationRules", {}, {}},
        {"Importing  Clock Assignments..(Step 25 of ",
         "RunningOrderAssignments",
         "ClockAssignments",
         {"Assignments"},
         {"Assignments1"}},
        {"Importing Schedule History..(Step 26 of ", "ScheduleHistory", "ScheduleHistory", {}, {}},
    };
    return copies;
}

// Step 29's renames of settings, version-2 name first.
const QVector<QPair<const char*, const char*>>& settingRenames()
{
    // Only the name of a setting changes; its value stays in the same row. None of these names is
    // read again later in updateSettings, so the renames can run first.
    static const QVector<QPair<const char*, const char*>> renames{
        {"SongPassOrder", "Schedule.SongPassOrder"},        {"ScheduleMask", "Schedule.DefaultHourMask"},
        {"AfterASCheckUnderrun", "Schedule.CheckWarnings"}, {"AfterASDisplayLog", "Schedule.DisplayLog"},
        {"AfterASAskPlayoutPush", "Schedule.SendPlayout"},  {"DefaultStationRules", "Schedule.DefaultStationRules"},
        {"DefaultShowFormat", "Schedule.DefaultShowRules"},
    };
    return renames;
}

// Step 29's version-2 settings that the new database does not keep, in order.
const char* const kDeletedSettings[] = {
    "JinglesLastUpdated",       "LinksLastUpdated", "SongsLastUpdated",       "SchedulesLastUpdated",
    "MazzleDatabase",           "Mazzle25Database", "Mazzle26Database",       "AutoPurgeMazzle",
    "NumberDaysCanRemainInLog", "PlayoutSystems",   "AllowAllSongsToBeFaded", "AllowAnySongToBeDropped",
    "AskForMazzleDatabase",
};

QString stepCaption(const char* caption)
{
    // For example, "Importing  Songs..(Step 8 of " becomes "Importing  Songs..(Step 8 of 29)".
    return QString::fromLatin1(caption) + QString::number(kSteps) + QLatin1Char(')');
}

// Gives a number that is never 0, because 0 stands for success in the calls of this upgrade. An
// error that carries no number is passed on as an invalid procedure call.
int32_t pending(const vbrt::VbError& e)
{
    const int32_t number = e.number();
    return number != 0 ? number : vbrt::errInvalidProcedureCall;
}

// Runs a guarded edit: a failure leaves the row as it was and clears the error.
template <typename F> void ignoringErrors(jet::Recordset& cursor, F&& edit)
{
    // Only vbrt::VbError is swallowed; any other exception still reaches the caller. The edit is a
    // callable, so a return inside it skips just that row and the caller's loop goes on.
    try {
        edit();
    } catch (const vbrt::VbError&) {
        try {
            // The error may have come before Edit was called, as with the overflow raised in
            // separationsToMinutes. Then there is no pending edit to cancel. A failure of the
            // cancel itself is swallowed too.
            if (cursor.GetEditMode() != jet::EditMode::None)
                cursor.CancelUpdate();
        } catch (const vbrt::VbError&) {
        }
        vbrt::Err().Clear();
    }
}

// Steps 27 and 28: every row's SeparationOverride, held in seconds by version 2, in minutes.
void separationsToMinutes(jet::Database& db, const QString& table, progress& window)
{
    // Opening the table, choosing the index and moving the cursor are not guarded, so an error
    // there ends the upgrade. Only the edit of a single row may fail without stopping the loop.
    jet::RecordsetPtr cursor = db.OpenTable(table);
    cursor->SetIndex(QStringLiteral("Main"));
    const qint64 rows = cursor->RecordCount();
    // Looked up once, before the loop, so that each row is read and written by position and not by
    // name.
    const int field = cursor->FieldIndex(QStringLiteral("SeparationOverride"));
    qint64 row = 0;
    // No percentage equals -1, so the first row always updates the display, even when its
    // percentage is 0.
    int32_t lastShown = -1;
    // An empty table has no first row to move to. The loop is then never entered, so the division
    // by rows below cannot meet a zero.
    if (rows > 0)
        cursor->MoveFirst();
    while (cursor->HasCurrent()) {
        ignoringErrors(*cursor, [&] {
            const QVariant value = cursor->Value(field);
            if (!value.isValid())
                return; // Null stays Null
            const qint64 minutes = value.toLongLong() * 60;
            // The product is held in 64 bits, so it can be compared with the 32-bit range before
            // the cast. A stored 40,000,000 gives 2,400,000,000, above the limit of 2,147,483,647.
            // The raise then makes ignoringErrors leave that row with its old value.
            if (minutes < std::numeric_limits<int32_t>::min() || minutes > std::numeric_limits<int32_t>::max())
                vbrt::Raise(vbrt::errOverflow);
            cursor->Edit();
            cursor->SetValue(field, static_cast<int32_t>(minutes));
            cursor->Update();
        });
        // Skipped and failed rows count as well, so the display still ends at 100.
        ++row;
        // Whole percent, rounded down: with 450 rows, row 4 gives 0 and row 5 gives 1. The
        // multiplication comes first and in 64 bits; dividing first would give 0 until the last
        // row.
        const int32_t percent = static_cast<int32_t>(row * 100 / rows);
        // The text changes and events are processed only when the whole percentage moves, not for
        // every row of a large table.
        if (percent != lastShown) {
            window.Display->setText(QString::number(percent));
            lastShown = percent;
            vbrt::DoEvents();
        }
        cursor->MoveNext();
    }
    cursor->Close();
}

// A settings text pair: key, "=", the value in double quotes, one blank. The value is escaped so
// that a double quote in it cannot end it early.
QString settingsPair(const QString& key, const QString& value)
{
    // AutoPurgePlayoutLogs with the value 1 gives AutoPurgePlayoutLogs="1" and a blank. The
    // closing blank lets the pairs be joined by plain concatenation.
    return key + QStringLiteral("=\"") + GeneralFunctions::EscapeText(value) + QStringLiteral("\" ");
}

// Step 29.
void updateSettings(jet::Database& db)
{
    using DAO_DatabaseFunctions::GetDatabaseSetting;
    // One cursor serves all three stages, whose order matters: the renames, then the playout
    // system built from old settings, then the deletions. The settings read in the second stage
    // are all on the deletion list, so deleting earlier would lose the station database or replace
    // the stored choices with the fallbacks.
    jet::RecordsetPtr settings = db.OpenTable(QStringLiteral("Settings"));
    settings->SetIndex(QStringLiteral("Main"));

    for (const auto& [oldName, newName] : settingRenames()) {
        settings->Seek(QStringLiteral("="), {QString::fromLatin1(oldName)});
        // A setting that the old database never held is skipped, and no row is made under the new
        // name.
        if (settings->NoMatch())
            continue;
        // If the rename fails, the row keeps its old name and the next one is tried.
        ignoringErrors(*settings, [&, newName = newName] {
            settings->Edit();
            settings->SetValue(QStringLiteral("Item"), QString::fromLatin1(newName));
            settings->Update();
        });
    }

    settings->Seek(QStringLiteral("="), {QStringLiteral("Mazzle26Database")});
    if (!settings->NoMatch()) {
        // Copied out of the row before the lookups below, which are handed the same cursor. An
        // empty path means no playout system is added.
        const QString stationDatabase = settings->Value(QStringLiteral("Value")).toString();
        if (!stationDatabase.isEmpty()) {
            // Reads an old setting as text, with a fallback given by the caller: a database
            // without NumberDaysCanRemainInLog gets PurgePlayoutLogsDays="5".
            const auto setting = [&](const char* name, const char* fallback) {
                return GetDatabaseSetting(settings, QString::fromLatin1(name), QString::fromLatin1(fallback))
                    .toString();
            };
            const QString logSettings =
                settingsPair(QStringLiteral("Database"), stationDatabase) +
                settingsPair(QStringLiteral("AllowAnySongToBeDropped"), setting("AllowAnySongToBeDropped", "1")) +
                settingsPair(QStringLiteral("AllowAnySongToBeFaded"), setting("AllowAllSongsToBeFaded", "1")) +
                settingsPair(QStringLiteral("AutoPurgePlayoutLogs"), setting("AutoPurgeMazzle", "1")) +
                settingsPair(QStringLiteral("PurgePlayoutLogsDays"), setting("NumberDaysCanRemainInLog", "5"));
            jet::RecordsetPtr systems = db.OpenTable(QStringLiteral("PlayoutSystems"));
            systems->SetIndex(QStringLiteral("Main"));
            // Not guarded like the edits of the settings: if this row cannot be added, the error
            // reaches the caller and the whole upgrade fails.
            systems->AddNew();
            systems->SetValue(QStringLiteral("PlayoutSystem"), kPlayoutSystemShortName);
            systems->SetValue(QStringLiteral("LogSettings"), logSettings);
            systems->SetValue(QStringLiteral("LogAdvancedSettings"), QString(""));
            systems->SetValue(QStringLiteral("PlayLogSettings"), QString(""));
            systems->SetValue(QStringLiteral("PlayLogAdvancedSettings"), QString(""));
            systems->SetValue(QStringLiteral("AudioSettings"), QString(""));
            systems->SetValue(QStringLiteral("AudioAdvancedSettings"), kPlayoutAudioAdvancedSettings);
            systems->Update();
            systems->Close();
        }
    }

    for (const char* name : kDeletedSettings) {
        // Here the search is inside the guard too, so neither a failed search nor a failed delete
        // stops the remaining names.
        ignoringErrors(*settings, [&] {
            settings->Seek(QStringLiteral("="), {QString::fromLatin1(name)});
            if (!settings->NoMatch())
                settings->Delete();
        });
    }
    settings->Close();
}

// Step 13: the format version of the new database.
void writeUpgradedVersion(jet::Database& db)
{
    // Expects the description table to hold its row already. An error here is not swallowed and
    // fails the upgrade.
    jet::RecordsetPtr description = db.OpenTable(DAO_DatabaseFunctions::kDescriptionTable);
    description->MoveFirst();
    description->Edit();
    description->SetValue(QStringLiteral("Version"), kUpgradedVersion);
    description->Update();
    description->Close();
}

// Takes the caller's pointer by reference and always leaves it null, even when Close raises. A
// null pointer is accepted, so the failure handler can call it at any stage.
void closeQuietly(jet::DatabasePtr& db)
{
    if (!db)
        return;
    try {
        db->Close();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    db.reset();
}

// Removes the new database's file set (the file and the engine's files beside it).
void removeDatabaseFiles(const QString& database)
{
    const std::optional<QString> local = paths::TryResolve(database);
    if (!local)
        return;
    // The empty suffix is the database file itself; the others are appended to the full name, as
    // in Stationv3.MDB-wal. Removing a file that does not exist just returns false, which is
    // ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(*local + QString::fromLatin1(suffix));
}

// Deletes the folder with everything in it, so callers must first know that the upgrade made it. A
// path that cannot be resolved or is not a folder is left alone.
void removeFolder(const QString& folder)
{
    const std::optional<QString> local = paths::TryResolve(folder);
    if (local && QFileInfo(*local).isDir())
        QDir(*local).removeRecursively();
}

} // namespace

// Returns the path of the new database, or an empty string when the upgrade was refused or failed.
// The caller has only that to tell the outcomes apart.
QString clsSVDatabase::UpgradeSonavelv2Database(const QString& strDatabase)
{
    using namespace DAO_DatabaseFunctions;
    DebugLog(QStringLiteral("Started UpgradeSonavelv2Database: '") + strDatabase + QStringLiteral("'"), kTraceLevel);

    // Step 1 of the description: the warning that it takes time.
    ui::MsgBox(QStringLiteral("Upgrading an Sonavel v2 database can take several minutes - particularly with "
                              "databases that contain a lot of songs, or have a lot of scheduling histories.") +
                   QStringLiteral("\n\n") +
                   QStringLiteral("During this time, Sonavel may appear to have completely stopped, but this is "
                                  "completely normal"),
               ui::vbInformation);
    vbrt::DoEvents();

    DAO_DatabaseFunctions::DatabaseInformation v2;
    // Nothing has been created yet, so this exit and the next one return directly and need no
    // cleanup.
    if (GetDatabaseInformation(strDatabase, v2, true) != 0)
        return QString();

    QString newDatabase = GeneralFunctions::RemoveExtensionText(strDatabase) + QStringLiteral("v3.MDB");
    // Any size from 0 up counts as an existing file, even an empty one. Leaving here, before the
    // failure handler exists, keeps that file from being deleted by the cleanup.
    if (GeneralFunctions::GetFileSize(newDatabase) >= 0) {
        ui::MsgBox(QStringLiteral("The v3 database ") + GeneralFunctions::GetFileNameFromPath(newDatabase) +
                       QStringLiteral(" already exists, so the version 2 database has already been upgraded"),
                   ui::vbExclamation);
        return QString();
    }
    const QString oldFolder = GeneralFunctions::RemoveExtensionText(v2.FullName);
    const QString newFolder = GeneralFunctions::RemoveExtensionText(newDatabase);
    // Must be noted before anything is created, because the failure handler deletes the new folder
    // only when this is false. It also decides the form of the content copy at the end.
    const bool newFolderExisted = GeneralFunctions::FolderExists(newFolder);

    // From here on a failure removes what the upgrade has made, so that a later try starts afresh.
    jet::DatabasePtr source;
    jet::DatabasePtr target;
    std::optional<progress> window;
    // Closes both databases before deleting, since an open file may refuse removal. It returns the
    // empty string, so callers can write return fail(...). An empty context shows no report from
    // here, as after a failed validation.
    const auto fail = [&](const QString& context, int32_t number) {
        closeQuietly(source);
        closeQuietly(target);
        window.reset();
        removeDatabaseFiles(newDatabase);
        if (!newFolderExisted)
            removeFolder(newFolder);
        if (!context.isEmpty())
            ReportError(context + QStringLiteral("\n\n") + strDatabase, number, false);
        ui::SetMousePointer(ui::vbDefault);
        DebugLog(QStringLiteral("Exit: the upgrade failed"), kTraceLevel);
        return QString();
    };

    QString title = v2.Description;
    if (ValidateDatabase(newDatabase, edbtSonavelv3, true, title) != 0)
        return fail(QString(), 0);
    if (ValidateSVDatabase(newDatabase) != 0)
        return fail(QString(), 0);

    window.emplace();
    window->Min->setText(QStringLiteral("0"));
    window->Max->setText(QStringLiteral("100"));
    window->Display->setText(QStringLiteral("0"));
    window->Show();
    // These two helpers use the window through the optional, so they may run only between emplace
    // and reset. The failure handler resets it, and each call of that handler is followed at once
    // by a return.
    const auto beginStep = [&](const QString& caption) {
        window->Display->setText(QStringLiteral("0"));
        window->lblCaption->setText(caption);
    };
    const auto stepDone = [&] { window->Display->setText(window->Max->text()); };

    // Set ahead of a stage so that the catch below can say what was being done when an error was
    // raised. A new stage needs its own text, or its errors are reported under the previous one.
    QString context;
    try {
        // The version-2 file is only read; a real Jet file opens through the engine's Jet reader,
        // which never writes.
        context = QStringLiteral("opening the version 2 database");
        beginStep(stepCaption("Opening v2.5/6 Database..(Step 1 of "));
        source = jet::OpenDatabase(paths::Resolve(v2.FullName));
        window->Display->setText(QStringLiteral("1"));
        vbrt::DoEvents();

        context = QStringLiteral("opening the new v3 database");
        beginStep(stepCaption("Opening v3 Database..(Step 2 of "));
        target = jet::OpenDatabase(paths::Resolve(newDatabase));
        vbrt::DoEvents();

        for (const TableCopy& copy : tableCopies()) {
            const QString sourceTable = QString::fromLatin1(copy.source);
            beginStep(stepCaption(copy.caption));
            // A table that the version-2 database never had leaves the new one empty.
            if (!source->TableExists(sourceTable)) {
                DebugLog(QStringLiteral("No ") + sourceTable + QStringLiteral(" table to import"), kTraceLevel);
            } else {
                const int32_t copied =
                    CopyTableContents(*source, *target, sourceTable, QString::fromLatin1(copy.target), copy.find,
                                      copy.replace, window->Display);
                // A failed copy comes back as a number rather than an exception, so it is reported
                // here with the name of the table.
                if (copied != 0)
                    return fail(QStringLiteral("importing the ") + sourceTable + QStringLiteral(" table"), copied);
            }
            vbrt::DoEvents();
        }

        stepDone();
        window->lblCaption->setText(QStringLiteral("Closing Databases.."));
        context = QStringLiteral("closing the version 2 database");
        source->Close();
        // Nothing reads the old database after this point. Clearing the pointer makes a later
        // failure skip it.
        source.reset();

        context = QStringLiteral("updating the new v3 database");
        // Steps 27 to 29 and the version number share this transaction, so they are committed
        // together. The table copies before it are not part of it.
        jet::Transaction transaction(*target);
        beginStep(stepCaption("Updating Songs..(Step 27 of "));
        separationsToMinutes(*target, QStringLiteral("Songs"), *window);
        stepDone();
        beginStep(stepCaption("Updating Artists..(Step 28 of "));
        separationsToMinutes(*target, QStringLiteral("Artists"), *window);
        stepDone();
        beginStep(stepCaption("Updating Settings..(Step 29 of "));
        updateSettings(*target);
        writeUpgradedVersion(*target);
        transaction.Commit();
        stepDone();
        // The changes are already committed, yet an error while closing still goes to the failure
        // handler, which deletes the new database.
        context = QStringLiteral("closing the new v3 database");
        target->Close();
        target.reset();
    } catch (const vbrt::VbError& e) {
        // The number is taken before the error state is cleared, and the cleanup then starts from
        // a cleared state.
        const int32_t number = pending(e);
        vbrt::Err().Clear();
        return fail(context, number);
    }

    window->Display->setText(QStringLiteral("0"));
    window->lblCaption->setText(QStringLiteral("Copying Content.."));
    // A version-2 database without a content folder is no failure; the copy is skipped and the
    // upgrade succeeds.
    if (GeneralFunctions::FolderExists(oldFolder)) {
        // Into a folder that is already there, the content goes in without a folder of its own.
        const QString from = newFolderExisted ? oldFolder + QStringLiteral("\\*") : oldFolder;
        const int32_t copied =
            GeneralFunctions::ShellCopyFiles(from, newFolder, QStringLiteral("Copying Content..."), 0, false, false);
        // The database is complete by now, but a failed content copy still undoes it. A folder
        // that was there beforehand is kept, along with whatever had been copied into it.
        if (copied != 0)
            return fail(QStringLiteral("copying the content of the version 2 database"), copied);
    }

    stepDone();
    // Keeps the finished display visible for half a second before the window is destroyed.
    GeneralFunctions::SleepSeconds(0.5);
    window.reset();
    DebugLog(QStringLiteral("Finished UpgradeSonavelv2Database: '") + newDatabase + QStringLiteral("'"), kTraceLevel);
    return newDatabase;
}
