// The structure of the scheduler database: its validation, which runs every table routine in a
// fixed order, and the definition of every table.

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/TableDefinition.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"

namespace {

using namespace jet;

// Text fields defined without a size get the engine's default width, which the editors rely
// on to hold up to 250 characters.
static_assert(kDefaultTextSize == 255, "text fields of the default size are 255 characters wide");

// SongCategories, LinkCategories.
TableDefinition categoryTable(const QString& name)
{
    TableDefinition t(name);
    t.AddField("ItemNumber", dbLong);
    t.AddField("Description", dbText);
    t.AddField("AverageLength", dbSingle);
    t.AddField("BackColour", dbLong);
    t.AddIndex("Main", {"ItemNumber"});
    t.PrimaryIndexUnique = true;
    return t;
}

// Media, SongTypes, LinkTypes, Gender.
TableDefinition colouredLookupTable(const QString& name)
{
    TableDefinition t(name);
    t.AddField("ItemNumber", dbLong);
    t.AddField("Description", dbText);
    t.AddField("BackColour", dbLong);
    t.AddIndex("Main", {"ItemNumber"});
    t.PrimaryIndexUnique = true;
    return t;
}

// SongCollections, LinkCollections.
TableDefinition collectionTable(const QString& name)
{
    TableDefinition t(name);
    t.AddField("CollectionNumber", dbLong, 0, dbAutoIncrField);
    t.AddField("CollectionName", dbText);
    t.AddField("Category", dbLong);
    t.AddField("Flags", dbLong);
    t.AddFieldRun("ItemNumber", 1, 50, dbLong);
    t.AddField("LastItemScheduledIndex", dbInteger);
    t.AddIndex("Main", {"CollectionNumber"});
    t.AddIndex("CollectionName", {"CollectionName"});
    t.PrimaryIndexUnique = true;
    return t;
}

// SongDeck, LinkDeck.
TableDefinition deckTable(const QString& name)
{
    TableDefinition t(name);
    t.AddField("Category", dbLong);
    t.AddField("Position", dbLong);
    t.AddField("ItemNumber", dbLong);
    t.AddField("CurTimesTested", dbLong);
    t.AddField("AvgTimesTestedBeforeSchedule", dbLong);
    t.AddField("NumTimesInAverage", dbLong);
    t.AddIndex("Main", {"ItemNumber"});
    t.AddIndex("Position", {"Category", "Position"});
    t.PrimaryIndexUnique = true;
    return t;
}

// SongHistory, SongTitleHistory, ArtistHistory, ArtistGroupHistory, LinkHistory. Their Main is
// defined primary but not unique; the engine makes every primary index unique, so a table holds
// one row for one item at one instant.
TableDefinition itemHistoryTable(const QString& name)
{
    TableDefinition t(name);
    t.AddField("ItemNumber", dbLong);
    t.AddField("Scheduled", dbDate);
    t.AddField("Category", dbLong);
    t.AddField("ExtraInfo", dbLong);
    t.AddField("Reference", dbLong);
    t.AddField("ReconcileReference", dbLong);
    t.AddIndex("Main", {"ItemNumber", "Scheduled"});
    t.AddIndex("Scheduled", {"Scheduled"});
    t.AddIndex("Reference", {"Reference"});
    t.PrimaryIndexUnique = false;
    return t;
}

// The rule-set tables report a failure to make the first field of a new table and go on.
int32_t validateRulesTable(Database& db, const TableDefinition& t, const QString& information)
{
    TableValidationOptions options;
    options.NewTableStep =
        ReportPendingErrorStep(QStringLiteral("adding a field to the ") + information + QStringLiteral(" information"));
    return ValidateTableFromDefinition(db, t, options);
}

// The old single grid field of the clock assignments takes the name of week 1. Every field whose
// name is "assignments" in any case is renamed; a refused rename leaves the field as it was.
void renameOldAssignmentsField(Database& db, const QString& table)
{
    const TableDef def = db.GetTableDef(table);
    const int n = static_cast<int>(def.Fields.size());
    for (int position = 0; position < n; ++position) {
        const QString name = def.Fields[position].Name;
        if (name.toLower() != QLatin1String("assignments"))
            continue;
        try {
            db.RenameField(table, name, QStringLiteral("Assignments1"));
        } catch (const vbrt::VbError&) {
        }
    }
    vbrt::Err().Clear();
}

} // namespace

int16_t clsSVDatabase::ValidateSVDatabase(const QString& FileName)
{
    DatabasePtr db;
    try {
        db = OpenDatabase(FileName);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("opening the database"), e.number(), false);
        vbrt::Err().Clear();
        return static_cast<int16_t>(e.number());
    }

    using Step = int32_t (clsSVDatabase::*)(Database&);
    static const Step steps[] = {
        nullptr, // the settings table, through the data-access functions
        &clsSVDatabase::ValidateSongsTable,
        &clsSVDatabase::ValidateAlbumsTable,
        &clsSVDatabase::ValidateArtistsTable,
        &clsSVDatabase::ValidateArtistGroupsTable,
        &clsSVDatabase::ValidateSongCategoriesTable,
        &clsSVDatabase::ValidateSongTypesTable,
        &clsSVDatabase::ValidateSongCollectionsTable,
        &clsSVDatabase::ValidateSongTitlesTable,
        &clsSVDatabase::ValidateStylesTable,
        &clsSVDatabase::ValidateSongDeckTable,
        &clsSVDatabase::ValidateSongHistoryTable,
        &clsSVDatabase::ValidateSongTitleHistoryTable,
        &clsSVDatabase::ValidateArtistHistoryTable,
        &clsSVDatabase::ValidateArtistGroupHistoryTable,
        &clsSVDatabase::ValidateLinksTable,
        &clsSVDatabase::ValidateLinkCategoriesTable,
        &clsSVDatabase::ValidateLinkTypesTable,
        &clsSVDatabase::ValidateLinkCollectionsTable,
        &clsSVDatabase::ValidateLinkDeckTable,
        &clsSVDatabase::ValidateLinkHistoryTable,
        &clsSVDatabase::ValidateClocksTable,
        &clsSVDatabase::ValidateClockAssignmentsTable,
        &clsSVDatabase::ValidateMediaTable,
        &clsSVDatabase::ValidateGenderTable,
        &clsSVDatabase::ValidateShowRulesTable,
        &clsSVDatabase::ValidateStationRulesTable,
        &clsSVDatabase::ValidatePlayoutSystemsTable,
        &clsSVDatabase::ValidateHardwareTable,
        &clsSVDatabase::ValidateScheduleHistoryTable,
    };
    static_assert(sizeof(steps) / sizeof(steps[0]) == 30, "thirty table steps");

    for (const Step step : steps) {
        const int32_t result = step ? (this->*step)(*db) : DAO_DatabaseFunctions::ValidateSettingsTable(*db);
        if (result != 0) {
            // The engine's numbers all fit the 16-bit result.
            try {
                db->Close();
            } catch (const vbrt::VbError&) {
            }
            vbrt::Err().Clear();
            return static_cast<int16_t>(result);
        }
    }
    try {
        db->Close();
    } catch (const vbrt::VbError&) {
        // Every change is already stored; the connection goes with the object.
    }
    vbrt::Err().Clear();
    return 0;
}

// ---- Songs and links ---------------------------------------------------------------------------

int32_t clsSVDatabase::ValidateSongsTable(Database& db)
{
    TableDefinition t(QStringLiteral("Songs"));
    t.AddField("ItemNumber", dbLong);
    t.AddField("GUID", dbText);
    t.AddField("ExternalReference", dbText);
    t.AddField("Media", dbInteger);
    t.AddField("MediaItemNumber", dbLong);
    t.AddField("MediaTrackNumber", dbInteger);
    t.AddField("TitleNumber", dbLong);
    t.AddFieldRun("ArtistNumber", 1, 3, dbLong);
    t.AddField("OtherArtists", dbMemo);
    t.AddField("BPM", dbInteger);
    t.AddField("HDReference", dbText);
    t.AddField("Category", dbInteger);
    t.AddField("Type", dbInteger);
    t.AddField("Gender", dbInteger);
    t.AddFieldRun("Characteristic", 1, 5, dbInteger);
    t.AddFieldRun("Group", 1, 5, dbInteger);
    t.AddField("SeparationOverride", dbLong);
    t.AddField("CollectionNumber", dbLong);
    t.AddField("Notes", dbMemo);
    t.AddField("WebNotes", dbMemo);
    t.AddFieldRun("HourRestrictions", 1, 7, dbText, 24);
    t.AddField("StartDate", dbDate);
    t.AddField("EndDate", dbDate);
    t.AddField("Year", dbInteger);
    t.AddField("EndingType", dbInteger);
    t.AddField("Styles", dbText, 64);
    t.AddField("Throw", dbLong);
    t.AddField("OtherLocations", dbMemo);
    t.AddField("MusicTitle", dbText);
    t.AddField("Performer", dbText);
    t.AddField("RecordingNumber", dbText);
    t.AddField("RecordLabel", dbText);
    t.AddField("Composer", dbText);
    t.AddField("Publisher", dbText);
    t.AddField("Promoter", dbText);
    t.AddField("Length", dbSingle);
    t.AddField("IntroStart", dbSingle);
    t.AddField("IntroEnd", dbSingle);
    t.AddField("Extro", dbSingle);
    t.AddField("OriginallyAdded", dbText);
    t.AddField("OriginallyAddedDate", dbDate);
    t.AddField("LastEdited", dbText);
    t.AddField("LastEditedDate", dbDate);
    t.AddIndex("Main", {"ItemNumber"});
    t.AddIndex("MIT", {"Media", "MediaItemNumber", "MediaTrackNumber"});
    t.AddIndex("GUID", {"GUID"});
    t.AddIndex("HDReference", {"HDReference"});
    t.AddIndex("ExternalReference", {"ExternalReference"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

int32_t clsSVDatabase::ValidateLinksTable(Database& db)
{
    TableDefinition t(QStringLiteral("Links"));
    t.AddField("ItemNumber", dbLong);
    t.AddField("GUID", dbText);
    t.AddField("ExternalReference", dbText);
    t.AddField("Media", dbInteger);
    t.AddField("MediaItemNumber", dbLong);
    t.AddField("MediaTrackNumber", dbInteger);
    t.AddField("ItemTitle", dbText);
    t.AddField("OtherInformation", dbMemo);
    t.AddField("BPM", dbInteger);
    t.AddField("HDReference", dbText);
    t.AddField("Category", dbInteger);
    t.AddField("Gender", dbInteger);
    t.AddField("Type", dbInteger);
    t.AddField("IsSweeper", dbBoolean);
    t.AddField("FollowSongTypes", dbText, 32);
    t.AddFieldRun("Characteristic", 1, 5, dbInteger);
    t.AddFieldRun("Group", 1, 5, dbInteger);
    t.AddField("CollectionNumber", dbLong);
    t.AddField("LinkNotes", dbMemo);
    t.AddField("WebNotes", dbMemo);
    t.AddFieldRun("HourRestrictions", 1, 7, dbText, 24);
    t.AddField("StartDate", dbDate);
    t.AddField("EndDate", dbDate);
    t.AddField("Year", dbInteger);
    t.AddField("EndingType", dbInteger);
    t.AddField("Styles", dbText, 64);
    t.AddField("OtherLocations", dbMemo);
    t.AddField("MusicTitle", dbText);
    t.AddField("ProductTitle", dbText);
    t.AddField("Performer", dbText);
    t.AddField("RecordingNumber", dbText);
    t.AddField("RecordLabel", dbText);
    t.AddField("Throw", dbLong);
    t.AddField("Composer", dbText);
    t.AddField("Publisher", dbText);
    t.AddField("Promoter", dbText);
    t.AddField("Length", dbSingle);
    t.AddField("IntroStart", dbSingle);
    t.AddField("IntroEnd", dbSingle);
    t.AddField("Extro", dbSingle);
    t.AddField("OriginallyAdded", dbText);
    t.AddField("OriginallyAddedDate", dbDate);
    t.AddField("LastEdited", dbText);
    t.AddField("LastEditedDate", dbDate);
    t.AddIndex("Main", {"ItemNumber"});
    t.AddIndex("MIT", {"Media", "MediaItemNumber", "MediaTrackNumber"});
    t.AddIndex("ItemTitle", {"ItemTitle"});
    t.AddIndex("GUID", {"GUID"});
    t.AddIndex("HDReference", {"HDReference"});
    t.AddIndex("ExternalReference", {"ExternalReference"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

// ---- Lookup tables -----------------------------------------------------------------------------

int32_t clsSVDatabase::ValidateSongCategoriesTable(Database& db)
{
    return ValidateTableFromDefinition(db, categoryTable(QStringLiteral("SongCategories")));
}

int32_t clsSVDatabase::ValidateLinkCategoriesTable(Database& db)
{
    return ValidateTableFromDefinition(db, categoryTable(QStringLiteral("LinkCategories")));
}

int32_t clsSVDatabase::ValidateMediaTable(Database& db)
{
    return ValidateTableFromDefinition(db, colouredLookupTable(QStringLiteral("Media")));
}

int32_t clsSVDatabase::ValidateSongTypesTable(Database& db)
{
    return ValidateTableFromDefinition(db, colouredLookupTable(QStringLiteral("SongTypes")));
}

int32_t clsSVDatabase::ValidateLinkTypesTable(Database& db)
{
    return ValidateTableFromDefinition(db, colouredLookupTable(QStringLiteral("LinkTypes")));
}

int32_t clsSVDatabase::ValidateGenderTable(Database& db)
{
    return ValidateTableFromDefinition(db, colouredLookupTable(QStringLiteral("Gender")));
}

int32_t clsSVDatabase::ValidateStylesTable(Database& db)
{
    TableDefinition t(QStringLiteral("Styles"));
    t.AddField("ItemNumber", dbLong);
    t.AddField("Description", dbText);
    t.AddIndex("Main", {"ItemNumber"});
    t.AddIndex("Description", {"Description"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

int32_t clsSVDatabase::ValidateHardwareTable(Database& db)
{
    TableDefinition t(QStringLiteral("Hardware"));
    t.AddField("ItemNumber", dbLong);
    t.AddField("Description", dbText);
    t.AddIndex("Main", {"ItemNumber"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

// ---- Artists, titles, groups and albums --------------------------------------------------------

int32_t clsSVDatabase::ValidateArtistsTable(Database& db)
{
    TableDefinition t(QStringLiteral("Artists"));
    t.AddField("ArtistNumber", dbLong, 0, dbAutoIncrField);
    t.AddField("ArtistName", dbText);
    t.AddField("SeparationOverride", dbLong);
    t.AddFieldRun("ArtistGroupNumber", 1, 5, dbLong);
    t.AddIndex("Main", {"ArtistNumber"});
    t.AddIndex("ArtistName", {"ArtistName"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

int32_t clsSVDatabase::ValidateSongTitlesTable(Database& db)
{
    TableDefinition t(QStringLiteral("SongTitles"));
    t.AddField("TitleNumber", dbLong, 0, dbAutoIncrField);
    t.AddField("ItemTitle", dbText);
    t.AddIndex("Main", {"TitleNumber"});
    t.AddIndex("ItemTitle", {"ItemTitle"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

int32_t clsSVDatabase::ValidateArtistGroupsTable(Database& db)
{
    TableDefinition t(QStringLiteral("ArtistGroups"));
    t.AddField("GroupNumber", dbLong, 0, dbAutoIncrField);
    t.AddField("GroupName", dbText);
    t.AddFieldRun("ArtistNumber", 1, 50, dbLong);
    t.AddIndex("Main", {"GroupNumber"});
    t.AddIndex("GroupName", {"GroupName"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

int32_t clsSVDatabase::ValidateAlbumsTable(Database& db)
{
    TableDefinition t(QStringLiteral("Albums"));
    t.AddField("Media", dbLong);
    t.AddField("ItemNumber", dbLong);
    t.AddField("AlbumTitle", dbText);
    t.AddIndex("Main", {"Media", "ItemNumber"});
    t.AddIndex("AlbumTitle", {"AlbumTitle"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

// ---- Collections -------------------------------------------------------------------------------

int32_t clsSVDatabase::ValidateSongCollectionsTable(Database& db)
{
    return ValidateTableFromDefinition(db, collectionTable(QStringLiteral("SongCollections")));
}

int32_t clsSVDatabase::ValidateLinkCollectionsTable(Database& db)
{
    return ValidateTableFromDefinition(db, collectionTable(QStringLiteral("LinkCollections")));
}

// ---- Clocks, rules and clock assignments -------------------------------------------------------

int32_t clsSVDatabase::ValidateClocksTable(Database& db)
{
    TableDefinition t(QStringLiteral("Clocks"));
    t.AddField("Reference", dbText, 8);
    t.AddField("EntryNumber", dbInteger);
    t.AddField("Type", dbInteger);
    t.AddField("EntryInformation", dbLongBinary);
    t.AddField("Notes", dbMemo);
    t.AddIndex("Main", {"Reference", "EntryNumber"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

int32_t clsSVDatabase::ValidateShowRulesTable(Database& db)
{
    TableDefinition t(QStringLiteral("ShowRules"));
    t.AddField("Reference", dbText, 12);
    t.AddField("Description", dbText);
    t.AddField("Flags", dbLong);
    t.AddField("EntryInformation", dbLongBinary);
    t.AddIndex("Main", {"Reference"});
    t.PrimaryIndexUnique = true;
    return validateRulesTable(db, t, QStringLiteral("Show Rules"));
}

int32_t clsSVDatabase::ValidateStationRulesTable(Database& db)
{
    TableDefinition t(QStringLiteral("StationRules"));
    t.AddField("Reference", dbText, 12);
    t.AddField("Description", dbText);
    t.AddField("Flags", dbLong);
    t.AddField("EntryInformation", dbLongBinary);
    t.AddFieldRun("CategoryRules", 1, 64, dbLongBinary);
    t.AddIndex("Main", {"Reference"});
    t.PrimaryIndexUnique = true;
    return validateRulesTable(db, t, QStringLiteral("Station Rules"));
}

int32_t clsSVDatabase::ValidateClockAssignmentsTable(Database& db)
{
    TableDefinition t(QStringLiteral("ClockAssignments"));
    t.AddField("Reference", dbText, 10);
    t.AddField("Description", dbText);
    t.AddFieldRun("Assignments", 1, 8, dbMemo);
    t.AddField("StartDate", dbDate);
    t.AddField("EndDate", dbDate);
    t.AddIndex("Main", {"Reference"});
    t.PrimaryIndexUnique = true;
    TableValidationOptions options;
    options.FetchedTableStep = renameOldAssignmentsField;
    return ValidateTableFromDefinition(db, t, options);
}

// ---- Playout systems ---------------------------------------------------------------------------

int32_t clsSVDatabase::ValidatePlayoutSystemsTable(Database& db)
{
    TableDefinition t(QStringLiteral("PlayoutSystems"));
    t.AddField("ItemNumber", dbLong, 0, dbAutoIncrField);
    t.AddField("PlayoutSystem", dbText);
    t.AddField("Description", dbText);
    t.AddField("AudioSettings", dbMemo);
    t.AddField("AudioAdvancedSettings", dbMemo);
    t.AddField("LogSettings", dbMemo);
    t.AddField("LogAdvancedSettings", dbMemo);
    t.AddField("PlayLogSettings", dbMemo);
    t.AddField("PlayLogAdvancedSettings", dbMemo);
    t.AddIndex("Main", {"ItemNumber"});
    t.PrimaryIndexUnique = true;
    return ValidateTableFromDefinition(db, t);
}

// ---- Decks -------------------------------------------------------------------------------------

int32_t clsSVDatabase::ValidateSongDeckTable(Database& db)
{
    return ValidateTableFromDefinition(db, deckTable(QStringLiteral("SongDeck")));
}

int32_t clsSVDatabase::ValidateLinkDeckTable(Database& db)
{
    return ValidateTableFromDefinition(db, deckTable(QStringLiteral("LinkDeck")));
}

// ---- Histories ---------------------------------------------------------------------------------

int32_t clsSVDatabase::ValidateSongHistoryTable(Database& db)
{
    return ValidateTableFromDefinition(db, itemHistoryTable(QStringLiteral("SongHistory")));
}

int32_t clsSVDatabase::ValidateSongTitleHistoryTable(Database& db)
{
    return ValidateTableFromDefinition(db, itemHistoryTable(QStringLiteral("SongTitleHistory")));
}

int32_t clsSVDatabase::ValidateArtistHistoryTable(Database& db)
{
    return ValidateTableFromDefinition(db, itemHistoryTable(QStringLiteral("ArtistHistory")));
}

int32_t clsSVDatabase::ValidateArtistGroupHistoryTable(Database& db)
{
    return ValidateTableFromDefinition(db, itemHistoryTable(QStringLiteral("ArtistGroupHistory")));
}

int32_t clsSVDatabase::ValidateLinkHistoryTable(Database& db)
{
    return ValidateTableFromDefinition(db, itemHistoryTable(QStringLiteral("LinkHistory")));
}

int32_t clsSVDatabase::ValidateScheduleHistoryTable(Database& db)
{
    TableDefinition t(QStringLiteral("ScheduleHistory"));
    t.AddField("Week", dbLong);
    t.AddField("Scheduled", dbText, 168);
    t.AddIndex("Main", {"Week"});
    t.PrimaryIndexUnique = false;
    return ValidateTableFromDefinition(db, t);
}
