// The structure of the scheduler database: its validation, which runs every table routine in a
// fixed order, and the rows of every table, which each table routine hands to the table-definition
// routine.

#include "app/database/clsSVDatabase.h"

#include "app/common/DatabaseFileFunctions.h"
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

// ---- Songs and links ---------------------------------------------------------------------------

// The fields every song and link starts with, the scheduling fields both have, and the fields both
// end with.
constexpr FieldRow kItemStartFields[] = {
    {"ItemNumber", dbLong},        {"GUID", dbText},
    {"ExternalReference", dbText}, {"Media", dbInteger},
    {"MediaItemNumber", dbLong},   {"MediaTrackNumber", dbInteger},
};
constexpr FieldRow kItemSchedulingFields[] = {
    {"WebNotes", dbMemo},   FieldRun("HourRestrictions", 7, dbText, 24),
    {"StartDate", dbDate},  {"EndDate", dbDate},
    {"Year", dbInteger},    {"EndingType", dbInteger},
    {"Styles", dbText, 64},
};
constexpr FieldRow kItemEndFields[] = {
    {"Composer", dbText},   {"Publisher", dbText},       {"Promoter", dbText},
    {"Length", dbSingle},   {"IntroStart", dbSingle},    {"IntroEnd", dbSingle},
    {"Extro", dbSingle},    {"OriginallyAdded", dbText}, {"OriginallyAddedDate", dbDate},
    {"LastEdited", dbText}, {"LastEditedDate", dbDate},
};

constexpr FieldRow kSongFields[] = {
    {"TitleNumber", dbLong},
    FieldRun("ArtistNumber", 3, dbLong),
    {"OtherArtists", dbMemo},
    {"BPM", dbInteger},
    {"HDReference", dbText},
    {"Category", dbInteger},
    {"Type", dbInteger},
    {"Gender", dbInteger},
    FieldRun("Characteristic", 5, dbInteger),
    FieldRun("Group", 5, dbInteger),
    {"SeparationOverride", dbLong},
    {"CollectionNumber", dbLong},
    {"Notes", dbMemo},
};
constexpr FieldRow kSongLaterFields[] = {
    {"Throw", dbLong},     {"OtherLocations", dbMemo},  {"MusicTitle", dbText},
    {"Performer", dbText}, {"RecordingNumber", dbText}, {"RecordLabel", dbText},
};
constexpr IndexRow kSongIndexes[] = {
    {"Main", {"ItemNumber"}},
    {"MIT", {"Media", "MediaItemNumber", "MediaTrackNumber"}},
    {"GUID", {"GUID"}},
    {"HDReference", {"HDReference"}},
    {"ExternalReference", {"ExternalReference"}},
};
constexpr TableRows kSongs{{kItemStartFields, kSongFields, kItemSchedulingFields, kSongLaterFields, kItemEndFields},
                           kSongIndexes};

constexpr FieldRow kLinkFields[] = {
    {"ItemTitle", dbText},
    {"OtherInformation", dbMemo},
    {"BPM", dbInteger},
    {"HDReference", dbText},
    {"Category", dbInteger},
    {"Gender", dbInteger},
    {"Type", dbInteger},
    {"IsSweeper", dbBoolean},
    {"FollowSongTypes", dbText, 32},
    FieldRun("Characteristic", 5, dbInteger),
    FieldRun("Group", 5, dbInteger),
    {"CollectionNumber", dbLong},
    {"LinkNotes", dbMemo},
};
constexpr FieldRow kLinkLaterFields[] = {
    {"OtherLocations", dbMemo},  {"MusicTitle", dbText},  {"ProductTitle", dbText}, {"Performer", dbText},
    {"RecordingNumber", dbText}, {"RecordLabel", dbText}, {"Throw", dbLong},
};
constexpr IndexRow kLinkIndexes[] = {
    {"Main", {"ItemNumber"}},         {"MIT", {"Media", "MediaItemNumber", "MediaTrackNumber"}},
    {"ItemTitle", {"ItemTitle"}},     {"GUID", {"GUID"}},
    {"HDReference", {"HDReference"}}, {"ExternalReference", {"ExternalReference"}},
};
constexpr TableRows kLinks{{kItemStartFields, kLinkFields, kItemSchedulingFields, kLinkLaterFields, kItemEndFields},
                           kLinkIndexes};

// ---- Lookup tables -----------------------------------------------------------------------------

// Most tables are keyed by their first field alone.
constexpr IndexRow kItemNumberKey[] = {{"Main", {"ItemNumber"}}};

// SongCategories, LinkCategories.
constexpr FieldRow kCategoryFields[] = {
    {"ItemNumber", dbLong},
    {"Description", dbText},
    {"AverageLength", dbSingle},
    {"BackColour", dbLong},
};
constexpr TableRows kCategories{{kCategoryFields}, kItemNumberKey};

// Media, SongTypes, LinkTypes, Gender.
constexpr FieldRow kColouredLookupFields[] = {
    {"ItemNumber", dbLong},
    {"Description", dbText},
    {"BackColour", dbLong},
};
constexpr TableRows kColouredLookups{{kColouredLookupFields}, kItemNumberKey};

constexpr FieldRow kNumberedDescriptionFields[] = {
    {"ItemNumber", dbLong},
    {"Description", dbText},
};
constexpr IndexRow kStyleIndexes[] = {
    {"Main", {"ItemNumber"}},
    {"Description", {"Description"}},
};
constexpr TableRows kStyles{{kNumberedDescriptionFields}, kStyleIndexes};
constexpr TableRows kHardware{{kNumberedDescriptionFields}, kItemNumberKey};

// ---- Artists, titles, groups and albums --------------------------------------------------------

constexpr FieldRow kArtistFields[] = {
    {"ArtistNumber", dbLong, 0, dbAutoIncrField},
    {"ArtistName", dbText},
    {"SeparationOverride", dbLong},
    FieldRun("ArtistGroupNumber", 5, dbLong),
};
constexpr IndexRow kArtistIndexes[] = {
    {"Main", {"ArtistNumber"}},
    {"ArtistName", {"ArtistName"}},
};
constexpr TableRows kArtists{{kArtistFields}, kArtistIndexes};

constexpr FieldRow kSongTitleFields[] = {
    {"TitleNumber", dbLong, 0, dbAutoIncrField},
    {"ItemTitle", dbText},
};
constexpr IndexRow kSongTitleIndexes[] = {
    {"Main", {"TitleNumber"}},
    {"ItemTitle", {"ItemTitle"}},
};
constexpr TableRows kSongTitles{{kSongTitleFields}, kSongTitleIndexes};

constexpr FieldRow kArtistGroupFields[] = {
    {"GroupNumber", dbLong, 0, dbAutoIncrField},
    {"GroupName", dbText},
    FieldRun("ArtistNumber", 50, dbLong),
};
constexpr IndexRow kArtistGroupIndexes[] = {
    {"Main", {"GroupNumber"}},
    {"GroupName", {"GroupName"}},
};
constexpr TableRows kArtistGroups{{kArtistGroupFields}, kArtistGroupIndexes};

constexpr FieldRow kAlbumFields[] = {
    {"Media", dbLong},
    {"ItemNumber", dbLong},
    {"AlbumTitle", dbText},
};
constexpr IndexRow kAlbumIndexes[] = {
    {"Main", {"Media", "ItemNumber"}},
    {"AlbumTitle", {"AlbumTitle"}},
};
constexpr TableRows kAlbums{{kAlbumFields}, kAlbumIndexes};

// ---- Collections (SongCollections, LinkCollections) --------------------------------------------

constexpr FieldRow kCollectionFields[] = {
    {"CollectionNumber", dbLong, 0, dbAutoIncrField},
    {"CollectionName", dbText},
    {"Category", dbLong},
    {"Flags", dbLong},
    FieldRun("ItemNumber", 50, dbLong),
    {"LastItemScheduledIndex", dbInteger},
};
constexpr IndexRow kCollectionIndexes[] = {
    {"Main", {"CollectionNumber"}},
    {"CollectionName", {"CollectionName"}},
};
constexpr TableRows kCollections{{kCollectionFields}, kCollectionIndexes};

// ---- Clocks, rules and clock assignments -------------------------------------------------------

constexpr FieldRow kClockFields[] = {
    {"Reference", dbText, 8},           {"EntryNumber", dbInteger}, {"Type", dbInteger},
    {"EntryInformation", dbLongBinary}, {"Notes", dbMemo},
};
constexpr IndexRow kClockIndexes[] = {{"Main", {"Reference", "EntryNumber"}}};
constexpr TableRows kClocks{{kClockFields}, kClockIndexes};

// ShowRules; StationRules adds its category rules.
constexpr IndexRow kReferenceKey[] = {{"Main", {"Reference"}}};
constexpr FieldRow kRuleSetFields[] = {
    {"Reference", dbText, 12},
    {"Description", dbText},
    {"Flags", dbLong},
    {"EntryInformation", dbLongBinary},
};
constexpr FieldRow kCategoryRuleFields[] = {FieldRun("CategoryRules", 64, dbLongBinary)};
constexpr TableRows kShowRules{{kRuleSetFields}, kReferenceKey};
constexpr TableRows kStationRules{{kRuleSetFields, kCategoryRuleFields}, kReferenceKey};

constexpr FieldRow kClockAssignmentFields[] = {
    {"Reference", dbText, 10}, {"Description", dbText}, FieldRun("Assignments", 8, dbMemo),
    {"StartDate", dbDate},     {"EndDate", dbDate},
};
constexpr TableRows kClockAssignments{{kClockAssignmentFields}, kReferenceKey};

// ---- Playout systems ---------------------------------------------------------------------------

constexpr FieldRow kPlayoutSystemFields[] = {
    {"ItemNumber", dbLong, 0, dbAutoIncrField},
    {"PlayoutSystem", dbText},
    {"Description", dbText},
    {"AudioSettings", dbMemo},
    {"AudioAdvancedSettings", dbMemo},
    {"LogSettings", dbMemo},
    {"LogAdvancedSettings", dbMemo},
    {"PlayLogSettings", dbMemo},
    {"PlayLogAdvancedSettings", dbMemo},
};
constexpr TableRows kPlayoutSystems{{kPlayoutSystemFields}, kItemNumberKey};

// ---- Decks (SongDeck, LinkDeck) ----------------------------------------------------------------

constexpr FieldRow kDeckFields[] = {
    {"Category", dbLong},
    {"Position", dbLong},
    {"ItemNumber", dbLong},
    {"CurTimesTested", dbLong},
    {"AvgTimesTestedBeforeSchedule", dbLong},
    {"NumTimesInAverage", dbLong},
};
constexpr IndexRow kDeckIndexes[] = {
    {"Main", {"ItemNumber"}},
    {"Position", {"Category", "Position"}},
};
constexpr TableRows kDecks{{kDeckFields}, kDeckIndexes};

// ---- Histories ---------------------------------------------------------------------------------

// SongHistory, SongTitleHistory, ArtistHistory, ArtistGroupHistory, LinkHistory. Their Main is
// defined primary but not unique; the engine makes every primary index unique, so a table holds
// one row for one item at one instant.
constexpr FieldRow kItemHistoryFields[] = {
    {"ItemNumber", dbLong}, {"Scheduled", dbDate}, {"Category", dbLong},
    {"ExtraInfo", dbLong},  {"Reference", dbLong}, {"ReconcileReference", dbLong},
};
constexpr IndexRow kItemHistoryIndexes[] = {
    {"Main", {"ItemNumber", "Scheduled"}},
    {"Scheduled", {"Scheduled"}},
    {"Reference", {"Reference"}},
};
constexpr TableRows kItemHistories{{kItemHistoryFields}, kItemHistoryIndexes, false};

constexpr FieldRow kScheduleHistoryFields[] = {
    {"Week", dbLong},
    {"Scheduled", dbText, 168},
};
constexpr IndexRow kScheduleHistoryIndexes[] = {{"Main", {"Week"}}};
constexpr TableRows kScheduleHistory{{kScheduleHistoryFields}, kScheduleHistoryIndexes, false};

// The routine of a table with no step of its own.
int32_t validate(Database& db, const char* name, const TableRows& rows)
{
    return ValidateTableFromRows(db, QString::fromLatin1(name), rows);
}

// The rule-set tables report a failure to make the first field of a new table and go on.
int32_t validateRulesTable(Database& db, const char* name, const TableRows& rows, const QString& information)
{
    TableValidationOptions options;
    options.NewTableStep =
        ReportPendingErrorStep(QStringLiteral("adding a field to the ") + information + QStringLiteral(" information"));
    return ValidateTableFromRows(db, QString::fromLatin1(name), rows, options);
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

// The station's tables after the settings, in the order of the validation's steps.
struct StationTable {
    const char* Name;
    const TableRows* Rows;
};
constexpr StationTable kStationTables[] = {
    {"Songs", &kSongs},
    {"Albums", &kAlbums},
    {"Artists", &kArtists},
    {"ArtistGroups", &kArtistGroups},
    {"SongCategories", &kCategories},
    {"SongTypes", &kColouredLookups},
    {"SongCollections", &kCollections},
    {"SongTitles", &kSongTitles},
    {"Styles", &kStyles},
    {"SongDeck", &kDecks},
    {"SongHistory", &kItemHistories},
    {"SongTitleHistory", &kItemHistories},
    {"ArtistHistory", &kItemHistories},
    {"ArtistGroupHistory", &kItemHistories},
    {"Links", &kLinks},
    {"LinkCategories", &kCategories},
    {"LinkTypes", &kColouredLookups},
    {"LinkCollections", &kCollections},
    {"LinkDeck", &kDecks},
    {"LinkHistory", &kItemHistories},
    {"Clocks", &kClocks},
    {"ClockAssignments", &kClockAssignments},
    {"Media", &kColouredLookups},
    {"Gender", &kColouredLookups},
    {"ShowRules", &kShowRules},
    {"StationRules", &kStationRules},
    {"PlayoutSystems", &kPlayoutSystems},
    {"Hardware", &kHardware},
    {"ScheduleHistory", &kScheduleHistory},
};

// The definitions a station's file is held to: the description, the settings and the station's
// tables.
std::vector<TableDefinition> stationDefinitions()
{
    std::vector<TableDefinition> definitions;
    TableDefinition description(DAO_DatabaseFunctions::kDescriptionTable);
    for (const DatabaseFileFunctions::DescriptionField& field : DatabaseFileFunctions::kDescriptionFields)
        description.AddField(QString::fromLatin1(field.Name), static_cast<int16_t>(field.Type), field.Size);
    definitions.push_back(description);
    definitions.push_back(DAO_DatabaseFunctions::SettingsTableDefinition());
    for (const StationTable& table : kStationTables)
        definitions.push_back(DefinitionFromRows(QString::fromLatin1(table.Name), *table.Rows));
    return definitions;
}

const StoredTable* storedTable(const QVector<StoredTable>& stored, const QString& name)
{
    for (const StoredTable& table : stored)
        if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The fault of one stored table against its definition; empty when none.
QString tableFault(const StoredTable* table, const TableDefinition& definition, bool missingIsMade)
{
    const QString named = QStringLiteral("the table ") + quoted(definition.TableName);
    if (!table || (!table->InFile && !table->Catalogued))
        return missingIsMade ? QString() : named + QStringLiteral(" is missing");
    if (!table->InFile)
        return named + QStringLiteral(" is missing from the file (the engine's catalogue still lists it)");
    if (!table->Catalogued)
        return named + QStringLiteral(" is missing from the engine's catalogue");
    for (int slot = 0; slot < definition.NumberOfFields; ++slot) {
        const QString& field = definition.FieldNames[slot];
        const bool inFile = table->FileColumns.contains(field, Qt::CaseInsensitive);
        const bool listed = table->CataloguedFields.contains(field, Qt::CaseInsensitive);
        if (inFile && listed)
            continue;
        if (!inFile && !listed) {
            if (missingIsMade)
                continue;
            return named + QStringLiteral(" has no column ") + quoted(field);
        }
        if (!inFile)
            return named + QStringLiteral(" has no column ") + quoted(field) +
                   QStringLiteral(" (the engine's catalogue still lists it)");
        return QStringLiteral("the column ") + quoted(field) + QStringLiteral(" of ") + named +
               QStringLiteral(" is missing from the engine's catalogue");
    }
    // Every cursor of the program reads a table by its main index.
    if (definition.NumberOfIndexes > 0 && !missingIsMade &&
        !table->CataloguedIndexes.contains(definition.IndexNames[0], Qt::CaseInsensitive))
        return named + QStringLiteral(" has no index ") + quoted(definition.IndexNames[0]);
    return QString();
}

} // namespace

QString clsSVDatabase::StructureFault(const QVector<StoredTable>& stored, bool missingIsMade)
{
    for (const TableDefinition& definition : stationDefinitions())
        if (QString fault = tableFault(storedTable(stored, definition.TableName), definition, missingIsMade);
            !fault.isEmpty())
            return fault;
    return QString();
}

bool clsSVDatabase::HoldsStationTables(const QVector<StoredTable>& stored)
{
    // Every database the program makes starts with its Description table alone (a new station
    // before its validation makes the rest): that table says nothing of the station's own.
    for (const StoredTable& table : stored)
        for (const TableDefinition& definition : stationDefinitions())
            if (table.Name.compare(definition.TableName, Qt::CaseInsensitive) == 0 &&
                definition.TableName.compare(DAO_DatabaseFunctions::kDescriptionTable, Qt::CaseInsensitive) != 0)
                return true;
    return false;
}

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

// ---- The table routines ------------------------------------------------------------------------

int32_t clsSVDatabase::ValidateSongsTable(Database& db)
{
    return validate(db, "Songs", kSongs);
}

int32_t clsSVDatabase::ValidateLinksTable(Database& db)
{
    return validate(db, "Links", kLinks);
}

int32_t clsSVDatabase::ValidateSongCategoriesTable(Database& db)
{
    return validate(db, "SongCategories", kCategories);
}

int32_t clsSVDatabase::ValidateLinkCategoriesTable(Database& db)
{
    return validate(db, "LinkCategories", kCategories);
}

int32_t clsSVDatabase::ValidateMediaTable(Database& db)
{
    return validate(db, "Media", kColouredLookups);
}

int32_t clsSVDatabase::ValidateSongTypesTable(Database& db)
{
    return validate(db, "SongTypes", kColouredLookups);
}

int32_t clsSVDatabase::ValidateLinkTypesTable(Database& db)
{
    return validate(db, "LinkTypes", kColouredLookups);
}

int32_t clsSVDatabase::ValidateGenderTable(Database& db)
{
    return validate(db, "Gender", kColouredLookups);
}

int32_t clsSVDatabase::ValidateStylesTable(Database& db)
{
    return validate(db, "Styles", kStyles);
}

int32_t clsSVDatabase::ValidateHardwareTable(Database& db)
{
    return validate(db, "Hardware", kHardware);
}

int32_t clsSVDatabase::ValidateArtistsTable(Database& db)
{
    return validate(db, "Artists", kArtists);
}

int32_t clsSVDatabase::ValidateSongTitlesTable(Database& db)
{
    return validate(db, "SongTitles", kSongTitles);
}

int32_t clsSVDatabase::ValidateArtistGroupsTable(Database& db)
{
    return validate(db, "ArtistGroups", kArtistGroups);
}

int32_t clsSVDatabase::ValidateAlbumsTable(Database& db)
{
    return validate(db, "Albums", kAlbums);
}

int32_t clsSVDatabase::ValidateSongCollectionsTable(Database& db)
{
    return validate(db, "SongCollections", kCollections);
}

int32_t clsSVDatabase::ValidateLinkCollectionsTable(Database& db)
{
    return validate(db, "LinkCollections", kCollections);
}

int32_t clsSVDatabase::ValidateClocksTable(Database& db)
{
    return validate(db, "Clocks", kClocks);
}

int32_t clsSVDatabase::ValidateShowRulesTable(Database& db)
{
    return validateRulesTable(db, "ShowRules", kShowRules, QStringLiteral("Show Rules"));
}

int32_t clsSVDatabase::ValidateStationRulesTable(Database& db)
{
    return validateRulesTable(db, "StationRules", kStationRules, QStringLiteral("Station Rules"));
}

int32_t clsSVDatabase::ValidateClockAssignmentsTable(Database& db)
{
    TableValidationOptions options;
    options.FetchedTableStep = renameOldAssignmentsField;
    return ValidateTableFromRows(db, QStringLiteral("ClockAssignments"), kClockAssignments, options);
}

int32_t clsSVDatabase::ValidatePlayoutSystemsTable(Database& db)
{
    return validate(db, "PlayoutSystems", kPlayoutSystems);
}

int32_t clsSVDatabase::ValidateSongDeckTable(Database& db)
{
    return validate(db, "SongDeck", kDecks);
}

int32_t clsSVDatabase::ValidateLinkDeckTable(Database& db)
{
    return validate(db, "LinkDeck", kDecks);
}

int32_t clsSVDatabase::ValidateSongHistoryTable(Database& db)
{
    return validate(db, "SongHistory", kItemHistories);
}

int32_t clsSVDatabase::ValidateSongTitleHistoryTable(Database& db)
{
    return validate(db, "SongTitleHistory", kItemHistories);
}

int32_t clsSVDatabase::ValidateArtistHistoryTable(Database& db)
{
    return validate(db, "ArtistHistory", kItemHistories);
}

int32_t clsSVDatabase::ValidateArtistGroupHistoryTable(Database& db)
{
    return validate(db, "ArtistGroupHistory", kItemHistories);
}

int32_t clsSVDatabase::ValidateLinkHistoryTable(Database& db)
{
    return validate(db, "LinkHistory", kItemHistories);
}

int32_t clsSVDatabase::ValidateScheduleHistoryTable(Database& db)
{
    return validate(db, "ScheduleHistory", kScheduleHistory);
}
