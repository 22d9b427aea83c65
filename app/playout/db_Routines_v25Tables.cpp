// The station database's tables: the validation that opens the file and makes or completes them,
// and the rows of the Log, Songs, Jingles and Schedule tables.

#include "app/playout/db_Routines_v25.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/TableDefinition.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Err.h"

using namespace jet;

namespace {

// ---- The rows of the station tables ------------------------------------------------------------

constexpr FieldRow kLogFields[] = {
    {"QIndex", dbDouble},
    {"EntryType", dbLong},
    {"EntryStatus", dbLong},
    {"EntryFlags", dbLong},
    {"OriginalEntryFlags", dbLong},
    {"EstimatedStartTime", dbSingle},
    {"ReferenceStartTime", dbSingle},
    {"ScheduledLength", dbSingle},
    {"EstimatedLength", dbSingle},
    {"ItemReference", dbText},
    {"SchedulerReference", dbText},
    {"HDReference", dbText},
    FieldRun("Description", 4, dbText),
    {"EndingType", dbInteger},
    {"ScheduledEndType", dbLong},
    {"ActualEndType", dbLong},
    FieldRun("Information", 4, dbSingle),
    FieldRun("InformationString", 4, dbText),
    {"PreCueOverride", dbSingle},
    {"ExtroOverride", dbSingle},
    {"HardwareEndTestNumber1", dbInteger},
    {"HardwareEndTestState1", dbInteger},
    {"HardwareEndTestNumber2", dbInteger},
    {"HardwareEndTestState2", dbInteger},
    {"PlayedDate", dbLong},
    {"PlayedTime", dbSingle},
    {"PlayedLength", dbSingle},
    {"PlayedTerminal", dbInteger},
    {"Notes", dbMemo},
    {"WEB_Text", dbMemo},
    {"DAB_Text", dbText},
    {"RDS_Text", dbText, 128},
    {"SegueCodes", dbMemo},
    {"AutoFadeStart", dbSingle},
    {"AutoFadeLength", dbSingle},
};
// RemoveStationLogEntries selects this index by name and seeks it with a single QIndex value, so
// its name and its one key column must stay as they are.
constexpr IndexRow kLogIndexes[] = {{"Main", {"QIndex"}}};
// The first braces hold a list of field arrays and the second member the indexes; the Log table
// needs just one field array.
constexpr TableRows kLog{{kLogFields}, kLogIndexes};

// The fields every song and jingle ends with.
constexpr FieldRow kItemEndFields[] = {
    {"RecordingNumber", dbText, 50}, {"RecordLabel", dbText, 50}, {"Composer", dbText, 50},
    {"Publisher", dbText, 50},       {"Promoter", dbText, 50},    {"Length", dbSingle},
    {"IntroStart", dbSingle},        {"IntroEnd", dbSingle},      {"Extro", dbSingle},
};

// The fields that songs have in common with jingles at the end of the row are not here but in
// kItemEndFields, which kSongs joins on.
constexpr FieldRow kSongFields[] = {
    {"SongNumber", dbLong},
    {"Media", dbText, 50},
    {"ItemNumber", dbLong},
    {"TrackNumber", dbInteger},
    {"AlbumTitle", dbText, 50},
    {"SongTitle", dbText, 50},
    FieldRun("Artist", 3, dbText, 50),
    {"OtherArtists", dbMemo},
    {"BPM", dbInteger},
    {"HDReference", dbText},
    {"Category", dbText, 50},
    {"Gender", dbText, 50},
    {"SongType", dbText, 50},
    {"SongNotes", dbMemo},
    {"WebNotes", dbMemo},
    FieldRun("HourRestrictions", 7, dbText, 24),
    {"Year", dbInteger},
    {"EndingType", dbInteger},
    {"Styles", dbText, 64},
    {"OtherLocations", dbMemo},
};
// Each column named here must also be a field of the table. The order inside MIT matters: it
// serves a search by Media, or by Media and ItemNumber, but not one by TrackNumber alone.
constexpr IndexRow kSongIndexes[] = {
    {"Main", {"SongNumber"}},
    {"MIT", {"Media", "ItemNumber", "TrackNumber"}},
    {"HDReference", {"HDReference"}},
};
// kItemEndFields is used by kJingles too, so a row added there reaches both tables at their next
// validation.
constexpr TableRows kSongs{{kSongFields, kItemEndFields}, kSongIndexes};

// Sizes are set for each table separately: HDReference is 12 characters here, while the Songs row
// gives no size. A change to one does not carry over to the other.
constexpr FieldRow kJingleFields[] = {
    {"JingleNumber", dbLong},
    {"Media", dbText, 50},
    {"ItemNumber", dbLong},
    {"TrackNumber", dbInteger},
    {"JingleTitle", dbText, 50},
    {"OtherInformation", dbMemo},
    {"BPM", dbInteger},
    {"HDReference", dbText, 12},
    {"Category", dbText, 50},
    {"Gender", dbText, 50},
    {"JingleType", dbText, 50},
    {"IsSweeper", dbBoolean},
    {"JingleNotes", dbMemo},
    {"WebNotes", dbMemo},
    FieldRun("HourRestrictions", 7, dbText, 24),
    {"StartDate", dbDate},
    {"EndDate", dbDate},
    {"Year", dbInteger},
    {"EndingType", dbInteger},
    {"OtherLocations", dbMemo},
    {"MusicTitle", dbText, 100},
    {"ProductTitle", dbText, 100},
    {"Performer", dbText, 100},
};
// Index names belong to their table, so Main can be keyed by JingleNumber here and by SongNumber
// in Songs.
constexpr IndexRow kJingleIndexes[] = {
    {"Main", {"JingleNumber"}},
    {"MIT", {"Media", "ItemNumber", "TrackNumber"}},
    {"HDReference", {"HDReference"}},
};
constexpr TableRows kJingles{{kJingleFields, kItemEndFields}, kJingleIndexes};

constexpr FieldRow kScheduleFields[] = {
    {"HourNumber", dbInteger},  {"HourReference", dbText, 8}, {"ShowTitle", dbText, 50},
    {"PlayoutMode", dbInteger}, {"RunToTime", dbBoolean},     {"Notes", dbMemo},
};
constexpr IndexRow kScheduleIndexes[] = {{"Main", {"HourNumber"}}};
constexpr TableRows kSchedule{{kScheduleFields}, kScheduleIndexes};

} // namespace

namespace db_Routines_v25 {

OpenOptions StationOpenOptions()
{
    OpenOptions options;
    options.ReadOnly = false;
    options.Exclusive = false;
    // Write-ahead logging needs memory shared by all processes that have the file open, which
    // different machines cannot provide; a rollback journal does without it.
    options.PlainJournalOnNetwork = true;
    return options;
}

DatabasePtr OpenStationDatabase(const QString& path)
{
    DatabasePtr db = OpenDatabase(paths::Resolve(path), StationOpenOptions());
    // Asking for ReadOnly = false does not settle how the file was opened, so the outcome is
    // checked here. The caller then gets the error at once instead of at its first write.
    if (db->ReadOnly()) {
        // A Jet file, or a file of another program: never written.
        db->Close();
        RaiseJet(errReadOnly, path);
    }
    return db;
}

// No transaction is opened here around the steps, so tables completed before a failing step are
// not undone by this routine. Running it again is harmless to them, because the steps only add
// what is missing.
int16_t ValidateStationDatabase(const QString& path)
{
    DatabasePtr db;
    try {
        db = OpenStationDatabase(path);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("opening the database"), e.number(), false);
        vbrt::Err().Clear();
        // The exception keeps its own number, so clearing Err first loses nothing; 3027, for
        // example, fits the 16-bit result.
        return static_cast<int16_t>(e.number());
    }

    using Step = int32_t (*)(Database&);
    // The order decides which error is returned when several tables would fail: the loop stops at
    // the first, so a failing Log table means Settings, Songs, Jingles and Schedule are not looked
    // at.
    static const Step steps[] = {&CreateStationLogTable, &DAO_DatabaseFunctions::ValidateSettingsTable,
                                 &CreateStationSongsTable, &CreateStationJinglesTable, &CreateStationScheduleTable};
    int32_t result = 0;
    for (const Step step : steps) {
        result = step(*db);
        if (result != 0)
            break;
    }
    try {
        // Reached after success and after a failed step alike. An error while closing is swallowed
        // and leaves the result as the steps set it.
        db->Close();
    } catch (const vbrt::VbError&) {
    }
    // Err is shared state, so it is emptied here to keep an error already handled from showing up
    // in the caller's later checks.
    vbrt::Err().Clear();
    return static_cast<int16_t>(result);
}

int32_t CreateStationLogTable(Database& db)
{
    // The name must match the one RemoveStationLogEntries opens and uses in its DELETE text.
    return ValidateTableFromRows(db, QStringLiteral("Log"), kLog);
}

int32_t CreateStationSongsTable(Database& db)
{
    return ValidateTableFromRows(db, QStringLiteral("Songs"), kSongs);
}

int32_t CreateStationJinglesTable(Database& db)
{
    return ValidateTableFromRows(db, QStringLiteral("Jingles"), kJingles);
}

int32_t CreateStationScheduleTable(Database& db)
{
    return ValidateTableFromRows(db, QStringLiteral("Schedule"), kSchedule);
}

} // namespace db_Routines_v25
