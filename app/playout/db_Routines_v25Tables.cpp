// The station database's tables: the validation that opens the file and makes or completes them,
// and the definitions of the Log, Songs, Jingles and Schedule tables.

#include "app/playout/db_Routines_v25.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/TableDefinition.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Err.h"

using namespace jet;

namespace db_Routines_v25 {

OpenOptions StationOpenOptions()
{
    OpenOptions options;
    options.ReadOnly = false;
    options.Exclusive = false;
    options.PlainJournalOnNetwork = true;
    return options;
}

DatabasePtr OpenStationDatabase(const QString& path)
{
    DatabasePtr db = OpenDatabase(paths::Resolve(path), StationOpenOptions());
    if (db->ReadOnly()) {
        // A Jet file, or a file of another program: never written.
        db->Close();
        RaiseJet(errReadOnly, path);
    }
    return db;
}

int16_t ValidateStationDatabase(const QString& path)
{
    DatabasePtr db;
    try {
        db = OpenStationDatabase(path);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("opening the database"), e.number(), false);
        vbrt::Err().Clear();
        return static_cast<int16_t>(e.number());
    }

    using Step = int32_t (*)(Database&);
    static const Step steps[] = {&CreateStationLogTable, &DAO_DatabaseFunctions::ValidateSettingsTable,
                                 &CreateStationSongsTable, &CreateStationJinglesTable, &CreateStationScheduleTable};
    int32_t result = 0;
    for (const Step step : steps) {
        result = step(*db);
        if (result != 0)
            break;
    }
    try {
        db->Close();
    } catch (const vbrt::VbError&) {
    }
    vbrt::Err().Clear();
    return static_cast<int16_t>(result);
}

int32_t CreateStationLogTable(Database& db)
{
    TableDefinition t(QStringLiteral("Log"));
    t.AddField("QIndex", dbDouble);
    t.AddField("EntryType", dbLong);
    t.AddField("EntryStatus", dbLong);
    t.AddField("EntryFlags", dbLong);
    t.AddField("OriginalEntryFlags", dbLong);
    t.AddField("EstimatedStartTime", dbSingle);
    t.AddField("ReferenceStartTime", dbSingle);
    t.AddField("ScheduledLength", dbSingle);
    t.AddField("EstimatedLength", dbSingle);
    t.AddField("ItemReference", dbText);
    t.AddField("SchedulerReference", dbText);
    t.AddField("HDReference", dbText);
    t.AddFieldRun("Description", 1, 4, dbText);
    t.AddField("EndingType", dbInteger);
    t.AddField("ScheduledEndType", dbLong);
    t.AddField("ActualEndType", dbLong);
    t.AddFieldRun("Information", 1, 4, dbSingle);
    t.AddFieldRun("InformationString", 1, 4, dbText);
    t.AddField("PreCueOverride", dbSingle);
    t.AddField("ExtroOverride", dbSingle);
    t.AddField("HardwareEndTestNumber1", dbInteger);
    t.AddField("HardwareEndTestState1", dbInteger);
    t.AddField("HardwareEndTestNumber2", dbInteger);
    t.AddField("HardwareEndTestState2", dbInteger);
    t.AddField("PlayedDate", dbLong);
    t.AddField("PlayedTime", dbSingle);
    t.AddField("PlayedLength", dbSingle);
    t.AddField("PlayedTerminal", dbInteger);
    t.AddField("Notes", dbMemo);
    t.AddField("WEB_Text", dbMemo);
    t.AddField("DAB_Text", dbText);
    t.AddField("RDS_Text", dbText, 128);
    t.AddField("SegueCodes", dbMemo);
    t.AddField("AutoFadeStart", dbSingle);
    t.AddField("AutoFadeLength", dbSingle);
    t.AddIndex("Main", {"QIndex"});
    return ValidateTableFromDefinition(db, t);
}

int32_t CreateStationSongsTable(Database& db)
{
    TableDefinition t(QStringLiteral("Songs"));
    t.AddField("SongNumber", dbLong);
    t.AddField("Media", dbText, 50);
    t.AddField("ItemNumber", dbLong);
    t.AddField("TrackNumber", dbInteger);
    t.AddField("AlbumTitle", dbText, 50);
    t.AddField("SongTitle", dbText, 50);
    t.AddFieldRun("Artist", 1, 3, dbText, 50);
    t.AddField("OtherArtists", dbMemo);
    t.AddField("BPM", dbInteger);
    t.AddField("HDReference", dbText);
    t.AddField("Category", dbText, 50);
    t.AddField("Gender", dbText, 50);
    t.AddField("SongType", dbText, 50);
    t.AddField("SongNotes", dbMemo);
    t.AddField("WebNotes", dbMemo);
    t.AddFieldRun("HourRestrictions", 1, 7, dbText, 24);
    t.AddField("Year", dbInteger);
    t.AddField("EndingType", dbInteger);
    t.AddField("Styles", dbText, 64);
    t.AddField("OtherLocations", dbMemo);
    t.AddField("RecordingNumber", dbText, 50);
    t.AddField("RecordLabel", dbText, 50);
    t.AddField("Composer", dbText, 50);
    t.AddField("Publisher", dbText, 50);
    t.AddField("Promoter", dbText, 50);
    t.AddField("Length", dbSingle);
    t.AddField("IntroStart", dbSingle);
    t.AddField("IntroEnd", dbSingle);
    t.AddField("Extro", dbSingle);
    t.AddIndex("Main", {"SongNumber"});
    t.AddIndex("MIT", {"Media", "ItemNumber", "TrackNumber"});
    t.AddIndex("HDReference", {"HDReference"});
    return ValidateTableFromDefinition(db, t);
}

int32_t CreateStationJinglesTable(Database& db)
{
    TableDefinition t(QStringLiteral("Jingles"));
    t.AddField("JingleNumber", dbLong);
    t.AddField("Media", dbText, 50);
    t.AddField("ItemNumber", dbLong);
    t.AddField("TrackNumber", dbInteger);
    t.AddField("JingleTitle", dbText, 50);
    t.AddField("OtherInformation", dbMemo);
    t.AddField("BPM", dbInteger);
    t.AddField("HDReference", dbText, 12);
    t.AddField("Category", dbText, 50);
    t.AddField("Gender", dbText, 50);
    t.AddField("JingleType", dbText, 50);
    t.AddField("IsSweeper", dbBoolean);
    t.AddField("JingleNotes", dbMemo);
    t.AddField("WebNotes", dbMemo);
    t.AddFieldRun("HourRestrictions", 1, 7, dbText, 24);
    t.AddField("StartDate", dbDate);
    t.AddField("EndDate", dbDate);
    t.AddField("Year", dbInteger);
    t.AddField("EndingType", dbInteger);
    t.AddField("OtherLocations", dbMemo);
    t.AddField("MusicTitle", dbText, 100);
    t.AddField("ProductTitle", dbText, 100);
    t.AddField("Performer", dbText, 100);
    t.AddField("RecordingNumber", dbText, 50);
    t.AddField("RecordLabel", dbText, 50);
    t.AddField("Composer", dbText, 50);
    t.AddField("Publisher", dbText, 50);
    t.AddField("Promoter", dbText, 50);
    t.AddField("Length", dbSingle);
    t.AddField("IntroStart", dbSingle);
    t.AddField("IntroEnd", dbSingle);
    t.AddField("Extro", dbSingle);
    t.AddIndex("Main", {"JingleNumber"});
    t.AddIndex("MIT", {"Media", "ItemNumber", "TrackNumber"});
    t.AddIndex("HDReference", {"HDReference"});
    return ValidateTableFromDefinition(db, t);
}

int32_t CreateStationScheduleTable(Database& db)
{
    TableDefinition t(QStringLiteral("Schedule"));
    t.AddField("HourNumber", dbInteger);
    t.AddField("HourReference", dbText, 8);
    t.AddField("ShowTitle", dbText, 50);
    t.AddField("PlayoutMode", dbInteger);
    t.AddField("RunToTime", dbBoolean);
    t.AddField("Notes", dbMemo);
    t.AddIndex("Main", {"HourNumber"});
    return ValidateTableFromDefinition(db, t);
}

} // namespace db_Routines_v25
