#pragma once
// The open scheduler database of a station. The program keeps one open database object for the
// whole run (ProgramDatabase); a few windows open a short-lived second one on another database.
// Its members are defined in one source file per area:
//   clsSVDatabase.cpp            opening and closing, the cursors, the lookups, the playout systems
//                                and the GUID pass;
//   clsSVDatabaseSettings.cpp    the station settings loaded into typed members;
//   clsSVDatabaseRecords.cpp     the stored records as byte images;
//   clsSVDatabaseStamps.cpp      the change stamps of songs, links and clocks;
//   clsSVDatabaseStructure.cpp   the structure (its validation and the routine of every table);
//   clsSVDatabaseUpgrade.cpp, clsSVDatabaseHistory.cpp
//                                the version-2 upgrade, history expiry and schedule status;
//   clsSVDatabaseItems.cpp       songs and links by audio item, item numbering and deletion;
//   clsSVDatabaseDecks*.cpp      the decks: their names, reports, counts and last positions
//                                (Decks), the squash (DecksSquash), the shuffle (DecksShuffle),
//                                the entries of items (DecksPlacement), the kept statements
//                                (DecksStatements), the moves within a deck (DecksMoves) and the
//                                times-tested counters (DecksCounters);
//   clsSVDatabaseCollections.cpp collections, the deck rebuild and moves to another category;
//   clsSVDatabaseClockGrid.cpp   the assignment grid in force on a day;
//   clsSVDatabaseCopies.cpp      deleting and copying clocks, grids and rule sets.

#include "app/common/ScheduleRunReport.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/HeldDeckRow.h"
#include "app/database/clsSVDatabaseRecords.h"
#include "platform/jet/Database.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class clsSVDatabase;
class iPlayoutSystem;
namespace vbrt {
class VbError;
}
struct ImportResult;

// What the lookups of categories, types, genders and media return.
struct LookupInfo {
    QString Description;
    int32_t BackColour = 0;  // 0x00BBGGRR
    float AverageLength = 0; // seconds; categories only
};

// Routines of the day logs and the decks that the open's fix-ups of older databases call. The
// areas that build them install real ones with clsSVDatabase::SetFixupServices; the empty form
// does nothing, writes a trace line and answers "not available".
class iSVDatabaseFixups {
public:
    virtual ~iSVDatabaseFixups() = default;
    // Moves the day logs of the older folder layout into the database's own LOGS folder.
    // Empty form: false.
    virtual bool MoveOldLogFiles(clsSVDatabase& database);
    // Settles what a writer of the day logs that stopped half way left in the database's LOGS
    // folder (its journals), reporting once what could not be put in place. Empty form: nothing.
    virtual void SettleRunJournals(clsSVDatabase& database);
    // Make the decks agree with the items and collections, quietly when silent.
    virtual void RebuildLinkDecks(clsSVDatabase& database, bool& silent);
    virtual void RebuildSongDecks(clsSVDatabase& database, bool& silent);
};

// The program-wide table of characteristic names: [c][0] the description of characteristic c
// (1 to 5), [c][t] the name of its type t (1 to 6). Row 0 is unused.
using CharacteristicNameTable = std::array<std::array<QString, 7>, 6>;
CharacteristicNameTable& CharacteristicNames();

class clsSVDatabase {
public:
    clsSVDatabase();
    ~clsSVDatabase();
    clsSVDatabase(const clsSVDatabase&) = delete;
    clsSVDatabase& operator=(const clsSVDatabase&) = delete;

    // ---- The open database (clsSVDatabase.cpp) ------------------------------------------------
    // The database and its cursors belong to the object: callers use them in place and never
    // close them; a caller that needs a second position takes a clone.

    jet::DatabasePtr SVDatabase;
    jet::RecordsetPtr tbSongs;
    jet::RecordsetPtr tbLinks;
    jet::RecordsetPtr tbSongTitles;
    jet::RecordsetPtr tbArtists;
    jet::RecordsetPtr tbHardware;
    jet::RecordsetPtr tbLinkDeck;
    jet::RecordsetPtr tbSongDeck;
    jet::RecordsetPtr tbSongCollections;
    jet::RecordsetPtr tbLinkCollections;
    jet::RecordsetPtr tbSVSettings;
    jet::RecordsetPtr tbStationRules;
    jet::RecordsetPtr tbShowRules;
    jet::RecordsetPtr tbClocks;
    QString Filename;    // the open database file; empty when none is open
    QString ContentPath; // the file's path without its extension, then "\Content"

    // Options of the station, loaded from its settings at the open (clsSVDatabaseSettings.cpp).
    int16_t UseSmartEdit = 0;
    int16_t PromptDeleteAudioAfterDBEdit = 0;
    int16_t ClocksOpenInAdvancedView = 0;
    int16_t ClocksOpenInAdvancedToolbar = 0;
    int16_t DBOnlyAllowHardDiskItems = 0;
    int16_t UseSingleCharacteristics = 0;
    int16_t LinksUseFollowSongType = 0;
    int16_t ItemsClearAfterNew = 0;
    int16_t ItemsWarnWhenChangingItemNumber = 0;
    int16_t ItemsNewSetYearToCurrent = 0;
    int16_t ItemsUsePlayoutSystemCopyright = 0;
    int16_t ItemsUpdatePlayoutOnSave = 0;
    int16_t ItemsUpdatePlayoutCatOnSave = 0;
    int16_t RememberCharsAfterLinks = 0;
    int16_t SchedulingLogEveryItemTried = 0;
    int16_t SearchResultsDisplayGendersChars = 0;
    int16_t DeckViewersDisplayItemPos = 0;
    int16_t DeckViewersDisplayRunDates = 0;
    int16_t DeckViewersDisplayTestCounts = 0;
    int16_t DeckViewersDisplayTypes = 0;
    int32_t ArtistSeparationTime = 0; // minutes
    int32_t SongSeparationTime = 0;
    int32_t LinkSeparationTime = 0;
    float EstimatedSongDuration = 0; // seconds
    float EstimatedLinkDuration = 0;
    float EstimatedAdvertDuration = 0;
    QString WebDatabaseSearchURL;
    QString WebDatabasePostInfo;
    int16_t ToolsDBCopyResetCategory = 0;
    int16_t ToolsDBCopyResetType = 0;
    int16_t ToolsDBCopyResetStyles = 0;

    // Opens the station's database file (closing and stamping what the object held first).
    // Returns 0 when open; -1 for an empty name or a database of a newer format; otherwise the
    // number that reading the database's information or validating its structure returned.
    // Without LoadInformation the lookups and the characteristic names are not loaded (the
    // short-lived second objects). A Jet file of the old engine is not opened for work: a box
    // says so and 3027 comes back. Engine failures after the structure check reach the caller
    // as the engine's error; Filename is set only when the open succeeded.
    int16_t OpenSVDatabase(const QString& fName, bool LoadInformation);
    // Stamps LastAccessed and LastAccessedSoftware and closes; always 0, also with nothing open.
    int16_t CloseSVDatabase();

    // Copies of the held Description record of the open database.
    DAO_DatabaseFunctions::DatabaseInformation DatabaseInformation() const;
    void DatabaseInformation(const DAO_DatabaseFunctions::DatabaseInformation& information);

    // 1 row-level locking, 0 page-level, -1 cannot be told. The engine here locks the whole
    // file for each write (never single rows), so an open database answers 0.
    int32_t DatabaseLockingMode() const;

    // The routines of other areas that the fix-ups call (program-wide; null: the empty form).
    static void SetFixupServices(std::shared_ptr<iSVDatabaseFixups> services);
    static iSVDatabaseFixups& FixupServices();

    // ---- Lookups (clsSVDatabase.cpp) -------------------------------------------------------------

    // Reloads the song and link categories and types, the genders, styles and media.
    void ReadCatsTypesStyles();
    // Copies of the cached entries; n outside 1 to 32 (1 to 64 for styles) gives an empty one.
    LookupInfo SongCategory(int16_t n) const;
    LookupInfo SongType(int16_t n) const;
    LookupInfo LinkCategory(int16_t n) const;
    LookupInfo LinkType(int16_t n) const;
    LookupInfo MediaInfo(int16_t n) const;
    LookupInfo GenderInfo(int16_t n) const;
    QString StyleName(int16_t n) const;
    // Recomputes and stores the average length of every song and link category from the decks;
    // ends with a message unless quiet.
    void UpdateAverageCategoryLengths(bool quiet);

    // ---- Stored records (clsSVDatabaseRecords.cpp) -------------------------------------------
    // Converters between a record and its stored image (N + 1 bytes). From-bytes members take
    // Null or a byte array; any other value raises 13.
    static QVariant ClockEntryToBytes(const ClockEntry& record);
    static ClockEntry BytesToClockEntry(const QVariant& value);
    static QVariant ShowRuleToBytes(const ShowRulesSet& record);
    static ShowRulesSet BytesToShowRule(const QVariant& value);
    static QVariant StationRuleToBytes(const StationRulesSet& record);
    static StationRulesSet BytesToStationRule(const QVariant& value);
    static QVariant CategoryRulesToBytes(const CategoryRules& record);
    static CategoryRules BytesToCategoryRules(const QVariant& value);
    static QVariant RulePropertiesToBytes(const RuleProperties& record);
    static RuleProperties BytesToRuleProperties(const QVariant& value);

    // One reader per record kind: the whole stored image of the cursor's current row, converted.
    // Every caller reads records through these, never a part of the field.
    static ClockEntry ReadClockEntry(const jet::Recordset& clocks);
    static ShowRulesSet ReadShowRulesSet(const jet::Recordset& showRules);
    static StationRulesSet ReadStationRulesSet(const jet::Recordset& stationRules);
    // category: 1 to 32 the song categories, 33 to 64 the link categories (else error 9).
    static CategoryRules ReadCategoryRules(const jet::Recordset& stationRules, int16_t category);
    // And the writers: the whole image into the field of the row being added or edited.
    static void WriteClockEntry(jet::Recordset& clocks, const ClockEntry& record);
    static void WriteShowRulesSet(jet::Recordset& showRules, const ShowRulesSet& record);
    static void WriteStationRulesSet(jet::Recordset& stationRules, const StationRulesSet& record);
    static void WriteCategoryRules(jet::Recordset& stationRules, int16_t category, const CategoryRules& record);

    // ---- Configured playout systems (clsSVDatabase.cpp) --------------------------------------

    // Stores the object as a new row (giving it its Reference) or over its row. False when it is
    // unset or the save failed (reported).
    bool AddPlayoutSystem(const std::shared_ptr<iPlayoutSystem>& cPlayout);
    // A fresh copy of the row's adapter prototype, filled from the row; null when there is no
    // such row or its adapter is not registered.
    std::shared_ptr<iPlayoutSystem> PlayoutSystem(int32_t Reference);
    // Every configured system that can be made, in the order of ItemNumber.
    std::vector<std::shared_ptr<iPlayoutSystem>> PlayoutSystems();
    // The systems a send serves, and the rows it cannot serve with the reason: an adapter that
    // is not registered, a row whose values cannot be read (a system with some of its settings
    // in their defaults would send to a place nobody chose), or one whose system cannot read the
    // settings it was given (iPlayoutSystem::UnreadableSettings).
    struct ConfiguredPlayoutSystems {
        std::vector<std::shared_ptr<iPlayoutSystem>> Systems;
        std::vector<PlayoutSystemLeftOut> LeftOut;
    };
    ConfiguredPlayoutSystems ReadPlayoutSystems();

    // ---- Change stamps (clsSVDatabaseStamps.cpp) ---------------------------------------------

    // Write the current date and time under Songs.LastUpdated, Links.LastUpdated and
    // Clocks.LastUpdated. A failure is reported by the settings write and never stops the caller.
    void UpdateSongsLastUpdated();
    void UpdateLinksLastUpdated();
    void UpdateClocksLastUpdated();

    // The one text form of stored dates and times (the stamps, LastAccessed):
    // "dd/MM/yyyy HH:mm:ss", whatever the locale.
    static QString StampText(const QDateTime& when);
    // Reads a stored date and time: that form, ISO 8601, or the locale's short date (with or
    // without a time); nothing when the text is none of them.
    static std::optional<QDateTime> ReadStampText(const QString& text);

    // ---- Structure (clsSVDatabaseStructure.cpp) ----------------------------------------------

    // Opens the database file on a connection of its own and creates or completes the settings
    // table and every scheduler table in their fixed order, stopping at the first table routine
    // that fails. Returns 0, or the error number of the failed open or table routine, which has
    // already been shown to the user. Callers close the open database first.
    int16_t ValidateSVDatabase(const QString& FileName);

    // What keeps a station file from being opened as it stands: a table, column or main index of
    // the program's that the file or the engine's catalogue lacks (or only one of them holds).
    struct StructureRefusal {
        QString Fault;      // the table and column, named; empty when the file may be opened
        bool Older = false; // the station's own version is older than this one
        bool Refused() const { return !Fault.isEmpty(); }
        // The refusal as a sentence about the file as `shown` names it.
        QString Text(const QString& shown) const;
    };
    // Reads the file's structure once, read only, and compares it with the program's tables.
    // What the validation of an older station (or of every station, with AlwaysValidateDatabases)
    // would make is no fault; a table or column that the file and the catalogue disagree on
    // always is. A file that holds none of the station's tables, or that cannot be read, is left
    // to the opening's own checks (no refusal).
    static StructureRefusal CheckStructure(const QString& fileName);
    // The fault of the stored tables against the program's (clsSVDatabaseStructure.cpp); empty
    // when none. `missingIsMade`: a table, column or main index missing from both file and
    // catalogue is no fault.
    static QString StructureFault(const QVector<jet::StoredTable>& stored, bool missingIsMade);
    // Whether the stored tables hold any of the station's own.
    static bool HoldsStationTables(const QVector<jet::StoredTable>& stored);

protected:
    // Gives every song and link a GUID and, with single characteristics, equal halves to their
    // characteristics, in one transaction; false (nothing kept) on a failed save, a failed
    // commit or Cancel. The open runs it for databases below version 3.21.
    bool ValidateGuids();

private:
    struct Lookup {
        QString Description;
        int32_t BackColour = 0;
        float AverageLength = 0;
    };
    enum LookupKind { SongCategories, SongTypes, LinkCategories, LinkTypes, Genders, Media, LookupKinds };

    // Settings (clsSVDatabaseSettings.cpp).
    void LoadEstimatedDurations();
    void LoadFirstSettings();
    void LoadSettings();
    void LoadCharacteristicNames();
    void StampMissingBookkeeping();

    // Open (clsSVDatabase.cpp).
    jet::RecordsetPtr OpenCursor(const QString& table);
    void AskStationName();
    void RunVersionFixups(float version);
    void FixShowRulesMedia();
    void SetDescriptionVersion();
    void UpdateAverageLengths(bool links, bool& saveAttempted);
    LookupInfo lookup(LookupKind kind, int16_t n) const;

    DAO_DatabaseFunctions::DatabaseInformation m_information;
    std::array<std::array<Lookup, 33>, LookupKinds> m_lookups{};
    std::array<QString, 65> m_styles{};

    // ---- Structure: one routine per table; each returns 0 or the error number it reported ---
    int32_t ValidateSongsTable(jet::Database& db);
    int32_t ValidateLinksTable(jet::Database& db);
    int32_t ValidateSongCategoriesTable(jet::Database& db);
    int32_t ValidateLinkCategoriesTable(jet::Database& db);
    int32_t ValidateMediaTable(jet::Database& db);
    int32_t ValidateSongTypesTable(jet::Database& db);
    int32_t ValidateLinkTypesTable(jet::Database& db);
    int32_t ValidateGenderTable(jet::Database& db);
    int32_t ValidateStylesTable(jet::Database& db);
    int32_t ValidateHardwareTable(jet::Database& db);
    int32_t ValidateArtistsTable(jet::Database& db);
    int32_t ValidateSongTitlesTable(jet::Database& db);
    int32_t ValidateArtistGroupsTable(jet::Database& db);
    int32_t ValidateAlbumsTable(jet::Database& db);
    int32_t ValidateSongCollectionsTable(jet::Database& db);
    int32_t ValidateLinkCollectionsTable(jet::Database& db);
    int32_t ValidateClocksTable(jet::Database& db);
    int32_t ValidateShowRulesTable(jet::Database& db);
    int32_t ValidateStationRulesTable(jet::Database& db);
    int32_t ValidateClockAssignmentsTable(jet::Database& db);
    int32_t ValidatePlayoutSystemsTable(jet::Database& db);
    // The system of the row the cursor stands on; a value of the row that cannot be read is
    // described in `unreadable` (the first one), and its setting keeps the adapter's own.
    std::shared_ptr<iPlayoutSystem> makePlayoutSystem(jet::Recordset& rows, QString* unreadable);
    int32_t ValidateSongDeckTable(jet::Database& db);
    int32_t ValidateLinkDeckTable(jet::Database& db);
    int32_t ValidateSongHistoryTable(jet::Database& db);
    int32_t ValidateSongTitleHistoryTable(jet::Database& db);
    int32_t ValidateArtistHistoryTable(jet::Database& db);
    int32_t ValidateArtistGroupHistoryTable(jet::Database& db);
    int32_t ValidateLinkHistoryTable(jet::Database& db);
    int32_t ValidateScheduleHistoryTable(jet::Database& db);

    // ---- Version-2 upgrade and history expiry (clsSVDatabaseUpgrade.cpp, clsSVDatabaseHistory.cpp)
public:
    // Converts the version-2 database into a new version-3 database beside it (its path without
    // the extension + "v3.MDB", with its content folder copied to the same path + "v3") and
    // returns the new file's path; the version-2 file is only read. Returns empty when the
    // upgrade did not run or failed; a failure is reported and removes what the upgrade made.
    // Works on connections of its own: the database this object has open is not touched.
    QString UpgradeSonavelv2Database(const QString& strDatabase);

    // Removes from the open database, up to and including the day RemoveUptoDate (a day number),
    // the rows of the five item histories, the ScheduleHistory weeks wholly before that day's
    // week and every day file of the days on or before it (each of its kinds, nothing else), with
    // a progress window whose Cancel is read after each history. Stamps the setting
    // "AutoRemoveLogsLastRun" with today and returns true when every step finished; false for day
    // 0, no open database, a failure (reported) or a cancel.
    bool RemoveOldSchedulingInfo(int32_t RemoveUptoDate);

    // The status digit that the open database's ScheduleHistory holds for the hour (0 to 23) of
    // the day: 0 for day 0, a week without a row, a blank or anything but a digit. Engine
    // failures (also no open database) reach the caller.
    int32_t GetScheduledHourStatus(int32_t LogDate, int16_t LogHour);

    // ---- Deleting and copying clocks, assignment grids and rule sets (clsSVDatabaseCopies.cpp)
    // Each shows the busy pointer from its first database step and puts the normal pointer back
    // before any box, before it returns and before an error reaches the caller. Each records one
    // activity entry and stamps Clocks.LastUpdated as it ends; messages go through the ui seam.
public:
    // Deletes every row of the clock whose reference is ClockRef trimmed, in one transaction.
    // True when done (also when the clock had no rows); False after a failure, which is reported
    // and leaves every row in place. A failure to open the rows reaches the caller.
    bool DeleteClock(const QString& ClockRef);
    // Deletes the grid whose reference is AssignRef (untrimmed). True when done (also when there
    // is no such grid); False after a reported failure.
    bool DeleteClockAssignment(const QString& AssignRef);
    // Copies every row of clock SourceRef to DestRef in one transaction, the head row's title
    // prefixed "Copy of ". False, with a box and nothing written, when either reference is empty
    // (no box then), DestRef's head row exists or SourceRef has no rows; True when stored. A
    // failure while storing rolls back and reaches the caller.
    bool CopyClock(const QString& SourceRef, const QString& DestRef);
    // Copies the grid SourceRef (description "Copy of " + its own, the eight weeks, no date
    // range) to DestRef. True when the new grid was stored; False for an empty reference, a
    // missing source, a taken DestRef (each said in a box) or a reported failure to store.
    bool CopyClockAssignments(const QString& SourceRef, const QString& DestRef);
    // Copy a rule set and every column of its row (the images unchanged) to DestRef, with the
    // description "Copy of " + its own. False for an empty reference, a taken DestRef or a
    // missing source (boxes); True when stored. A failure while storing reaches the caller.
    bool CopyShowRules(const QString& SourceRef, const QString& DestRef);
    bool CopyStationRules(const QString& SourceRef, const QString& DestRef);
    // How the deletion of a rule set ended.
    enum class RuleSetDeletion { Deleted, NotFound, Failed };
    // Deletes the show (station) rules set whose reference is RulesRef in one transaction. When
    // the set is there, the activity entry "Show Rules Deleted" (73) or "Station Rules Deleted"
    // (83) follows with the reference as its note and success 1; after a failure the row stays,
    // the failure is reported with FailureStep as its step and the entry says success 0 with the
    // error's description. Clocks.LastUpdated is stamped in every case.
    RuleSetDeletion DeleteShowRules(const QString& RulesRef, const QString& FailureStep);
    RuleSetDeletion DeleteStationRules(const QString& RulesRef, const QString& FailureStep);

private:
    bool copyRuleSet(bool station, const QString& SourceRef, const QString& DestRef);
    RuleSetDeletion deleteRuleSet(bool station, const QString& RulesRef, const QString& FailureStep);

public:
    // ---- Decks (clsSVDatabaseDecks*.cpp) ---
    // Every song and link category (1 to 32) has a deck: the rows of SongDeck (LinkDeck) of that
    // Category in ascending Position, the top first. ItemNumber > 0 is an item, < 0 minus a
    // collection's number, 0 a junk row. Positions are distinct within a category and sparse
    // (5, 10, 15 after a squash; 10, 20, 30 after a shuffle). The last position of a category is
    // the setting "Song.Category<n>.LastPosition" ("Link.Category<n>.LastPosition").
    //
    // Failures met while a transaction of the database is open are not shown at once: they wait
    // until the owner of the transaction shows them with ShowPendingDeckReports, after its commit
    // or rollback (the squash and the shuffle do so themselves when they own the outermost one).
public:
    // Where the problems of a scheduling run go in place of boxes: the text and its item number.
    using DeckProblemSink = std::function<void(const QString& text, int32_t itemNumber)>;

    // The generator of every shuffle, throw and random placement. It follows the clock until a
    // caller seeds it (Random().Seed(n)) or puts another in place (null: a new clock-seeded one).
    // (The generator's class is in app/database/RandomGenerator.h.)
    class RandomGenerator& Random();
    void SetRandom(std::shared_ptr<class RandomGenerator> generator);

    // Asks the open deck viewers and collection windows of songs (false) or links (true) to show
    // themselves again; categories 0 = not given. Sonavel_FN::RefreshDeckWindows unless a caller
    // sets another; empty: nothing.
    std::function<void(bool linkDecks, int16_t c1, int16_t c2, int16_t c3)> DeckWindowsRefresher;

    // The squash reads the decks in one go and writes only the rows whose position changes, and
    // the placements of a rebuild find free positions among the deck's positions held in memory;
    // false takes the row-at-a-time paths instead, which give the same decks (the tests compare
    // the two).
    bool DeckBulkPaths = true;

    // The number of rows of the category's deck (items, collections and junk rows alike).
    int32_t GetNumberOfSongsInDeck(int16_t Category);
    int32_t GetNumberOfLinksInDeck(int16_t Category);

    // Renumbers every deck of the categories 1 to 32 to 5, 10, 15, ... in its order and sets the
    // decks' last positions, in one transaction (a savepoint inside an open one). A deck whose
    // renumbering fails stays as it was; the failure is reported after the commit, or given to
    // Problems when there is one. Ends with a box unless silent.
    void SquashSongDecksPositions(bool SilentMode, const DeckProblemSink& Problems = {});
    void SquashLinkDecksPositions(bool SilentMode, const DeckProblemSink& Problems = {});

    // Stores the last position of a category (below 0: the position of the deck's bottom entry;
    // 0 or less removes the setting). A failure is reported and the setting stays.
    void UpdateLastSongPosition(int16_t Category, int32_t LastNumber);
    void UpdateLastLinkPosition(int16_t Category, int32_t LastNumber);
    // The stored last position; 0 when there is none.
    int32_t GetLastSongPosition(int16_t Category);
    int32_t GetLastLinkPosition(int16_t Category);

    // Shuffles the deck of Category (0 or less: of the categories 1 to 32) below the top
    // ShuffleStartPercentage (0 to 100) of it and renumbers it 10, 20, 30, ...; an entry whose
    // song now has another category goes to that category's deck. Each deck is shuffled in one
    // transaction and stays as it was when a write fails (reported after the commit). Ends with a
    // box unless silent.
    void ShuffleSongDecks(int16_t ShuffleStartPercentage, int16_t Category, bool SilentMode);
    void ShuffleLinkDecks(int16_t ShuffleStartPercentage, int16_t Category, bool SilentMode);

    // Puts the item into the deck of Category (0: the item's own category), at the end or at a
    // random place, taking it out of another category's deck first. 0 when placed, already there
    // or not found; otherwise the number of the failure that stopped it (a failed delete of the
    // old entry is reported).
    int16_t AddSongToDeck(int32_t ItemNumber, int32_t Category, bool AddToEnd);
    int16_t AddLinkToDeck(int32_t ItemNumber, int32_t Category, bool AddToEnd);
    // Deletes the item's deck entries; 0, or the number of a failed delete (reported).
    int16_t RemoveSongFromDeck(int32_t ItemNumber);
    int16_t RemoveLinkFromDeck(int32_t ItemNumber);

    // Many placements inside the caller's transaction (an import's group): Place gives the item
    // the deck entry that AddSongToDeck (AddLinkToDeck) with that category would give it, drawing
    // from Random() in the same way, so the same generator gives the same decks; but the deck's
    // top, its bottom and the positions from the drawn one on are read through prepared
    // statements on the Position index (no work that grows with the deck), and every entry is
    // written through one prepared insert. A deck whose top or bottom is no whole number of 32
    // bits is placed through the deck cursor instead. Engine failures are raised (the pending
    // error).
    class BulkDeckPlacement {
    public:
        BulkDeckPlacement(clsSVDatabase& database, bool links);
        ~BulkDeckPlacement();
        BulkDeckPlacement(const BulkDeckPlacement&) = delete;
        BulkDeckPlacement& operator=(const BulkDeckPlacement&) = delete;
        // Nothing for an item number of 0 or less or an item already in that deck; an entry of
        // another category is deleted first. Returns the position taken (0 when none).
        int32_t Place(int32_t ItemNumber, int32_t Category, bool AddToEnd);

    private:
        struct Held;
        clsSVDatabase& m_db;
        bool m_links;
        std::unique_ptr<Held> m_held;
    };

    // The placement of every new deck entry: adds the row (Category, the chosen position,
    // ItemValue) through the deck cursor (tbSongDeck or tbLinkDeck, left on its Main index) and
    // returns the position. At the end, or at a random place of the deck, never on a position
    // that the category already holds. Failures are raised (the pending error).
    int32_t AddDeckEntry(jet::Recordset& deck, int32_t Category, int32_t ItemValue, bool AddToEnd);
    // The position that a draw u (0 <= u < 1) gives in a deck whose lowest position (at least 1)
    // is first and highest last: uniform over first .. last + 5, the values above last pulled to
    // last + 5. Raises 6 when the position does not fit in 32 bits.
    static int32_t DrawDeckPosition(int32_t first, int32_t last, float u);

    // Moves the entry of ItemNumber to NewPositionPerc percent of the deck of Category (0 the
    // top, 100 just below the bottom entry), to the nearest free position at or below the target;
    // an item without an entry is put into the deck at a random place instead. A failed write
    // reaches the caller. With bRedrawDecks the deck windows of the kind are refreshed.
    void MoveItemInSongDeck(int16_t Category, int32_t ItemNumber, int16_t NewPositionPerc, bool bRedrawDecks);
    void MoveItemInLinkDeck(int16_t Category, int32_t ItemNumber, int16_t NewPositionPerc, bool bRedrawDecks);

    // The times-tested counters of a deck row, found through the caller's deck cursor (left on
    // its Main index, on the item's row). 0 when there is no cursor, no row or the row cannot be
    // edited; otherwise the new CurTimesTested or AvgTimesTestedBeforeSchedule.
    int32_t IncreaseTimesTested(jet::Recordset* deck, int32_t ItemNumber);
    int32_t UpdateAverageTimesTested(jet::Recordset* deck, int32_t ItemNumber);
    void ResetTimesTested(jet::Recordset* deck, int32_t ItemNumber);
    // The same for the row of an item in the song (false) or link (true) decks: through the kept
    // statements (below) without moving a cursor, otherwise through tbSongDeck or tbLinkDeck.
    int32_t IncreaseTimesTestedInDeck(bool Links, int32_t ItemNumber);
    int32_t UpdateAverageTimesTestedInDeck(bool Links, int32_t ItemNumber);

    // While the object this returns lives (a scheduling run keeps one, and lets it go before the
    // database closes), the moves within a deck and the ...InDeck counters read and write through
    // statements prepared once instead of the deck cursors, with the same rows as the result.
    // With inMemory (a run's) the ...InDeck counters count in memory instead, each row read
    // once, and return what they count; and the moves within a deck move its rows in memory,
    // each category's rows read whole at its first move, where the kept statements would do
    // the move (the cursors still do the rest, the held rows written first). WriteHeldDecks
    // writes what was held: the squash, the shuffle and a removal from a deck call it first, and
    // a run calls it before anything else writes or reads a deck's rows. What is not written
    // goes with the object (a run that fails writes none of it).
    struct DeckStatements;
    std::shared_ptr<DeckStatements> KeepDeckStatements(bool inMemory = false);
    void WriteHeldDecks();
    // The rows of a category that the moves hold in memory, from position 1 on in the Position
    // index's order (by position, then rowid); null when they are not held. Valid until the
    // next change to the decks.
    const HeldDeckRowSet* HeldDeckRows(bool Links, int32_t Category);
    // Whether the moves hold the category (its rows, or only its moves once the rows were given
    // back): the table is not up to date for it until WriteHeldDecks.
    bool DeckMovesPending(bool Links, int32_t Category);
    // Gives back the rows held for the throws, keeping the moves and last positions for the
    // squash: a throw or a walk's read after it has what is held written first.
    void ReleaseHeldDeckRows();

    // Shows (or gives to Problems) the failures that waited for a transaction to end.
    void ShowPendingDeckReports(const DeckProblemSink& Problems = {});
    bool HasPendingDeckReports() const { return !m_pendingDeckReports.empty(); }

private:
    struct DeckNames;
    static const DeckNames& songNames();
    static const DeckNames& linkNames();
    struct PendingDeckReport {
        bool isError = true; // an error report; otherwise an information message
        QString text;        // the report's context, or the message
        int32_t number = 0;
        QString description;
        int32_t itemNumber = 0;
    };

    void squashDecks(const DeckNames& names, bool silent, const DeckProblemSink& problems);
    bool squashDeck(const DeckNames& names, int16_t category);
    struct SquashRow;
    struct HeldPositions;
    static std::optional<std::vector<SquashRow>> readSquashRows(jet::Database& db, const char* table);
    static bool overlayHeld(std::vector<SquashRow>& rows, HeldPositions& held);
    using PositionWrites = std::vector<std::pair<qint64, int32_t>>;
    static bool renumbering(const SquashRow* first, const SquashRow* end, PositionWrites& writes, int32_t& last);
    bool squashDeckInBulk(const DeckNames& names, int16_t category, const SquashRow* first, const SquashRow* end,
                          const HeldPositions* held);
    bool squashWithFreshIndexes(const DeckNames& names, const std::vector<SquashRow>& rows);
    void updateLastPosition(const DeckNames& names, int16_t category, int32_t lastNumber);
    int32_t getLastPosition(const DeckNames& names, int16_t category);
    int32_t countDeck(const DeckNames& names, int16_t category);
    void shuffleDecks(const DeckNames& names, int16_t percentage, int16_t category, bool silent);
    bool shuffleDeck(const DeckNames& names, int16_t category, int16_t percentage, jet::Recordset& deck,
                     jet::Recordset& items);
    int16_t addToDeck(const DeckNames& names, int32_t itemNumber, int32_t category, bool addToEnd);
    int16_t removeFromDeck(const DeckNames& names, int32_t itemNumber);
    void moveInDeck(const DeckNames& names, int16_t category, int32_t itemNumber, int16_t percentage, bool redraw);
    struct KeptDeck;
    enum class ThrowOutcome;
    std::shared_ptr<DeckStatements> keptDeckStatements();
    KeptDeck* keptDeck(DeckStatements& kept, const DeckNames& names);
    bool keptSettingsUsable(DeckStatements& kept);
    ThrowOutcome throwByStatements(DeckStatements& kept, const DeckNames& names, int16_t category, int32_t itemNumber,
                                   int16_t percentage);
    ThrowOutcome throwInMemory(DeckStatements& kept, const DeckNames& names, int16_t category, int32_t itemNumber,
                               int16_t percentage);
    void readHeldItem(KeptDeck& deck, const DeckNames& names, int32_t itemNumber);
    bool readHeldCategory(DeckStatements& kept, KeptDeck& deck, const DeckNames& names, int16_t category);
    void writeHeldCounters(KeptDeck& deck, const DeckNames& names, bool usable);
    // Whether a run's moves hold the category (its rows, or its moves alone once the rows were
    // given back), and its rows while they are there.
    std::pair<bool, const HeldDeckRowSet*> heldCategory(bool links, int32_t category);
    void writeHeldMoves(DeckStatements& kept, KeptDeck& deck, const DeckNames& names, bool usable);
    static HeldPositions takeHeldMoves(KeptDeck& deck);
    void writeHeldPositions(DeckStatements& kept, const DeckNames& names, const HeldPositions& held);
    std::optional<HeldPositions> takeHeldForSquash(const DeckNames& names);
    std::optional<int32_t> countersByStatements(const DeckNames& names, int32_t itemNumber, bool average);
    // IncreaseTimesTestedInDeck, or UpdateAverageTimesTestedInDeck (average).
    int32_t countersInDeck(bool links, int32_t itemNumber, bool average);
    // Reports the write of an entry that a squash or shuffle could not make: "<entry><item
    // number><deck>".
    void reportRefusedEntry(const char* entry, const char* deck, const QVariant& itemNumber,
                            const vbrt::VbError& failure);
    // A failure or a message: shown now, or kept while a transaction is open.
    void deckReport(const QString& context, int32_t number, const QString& description, int32_t itemNumber);
    void deckMessage(const QString& text, int32_t itemNumber);
    void showPendingDeckReports(size_t from, const DeckProblemSink& problems);
    jet::Database& deckDatabase();

    std::shared_ptr<class RandomGenerator> m_random;
    std::vector<PendingDeckReport> m_pendingDeckReports;
    std::weak_ptr<DeckStatements> m_deckStatements;

    // While a rebuild places new entries through a deck cursor, the positions its deck holds, by
    // category. Any other change to that deck by this class forgets them (read again at the next
    // placement); the rebuild lets them go before anything else changes the deck.
    struct HeldDeckPositions;
    std::shared_ptr<HeldDeckPositions> m_heldPositions;
    void holdDeckPositions(const jet::Recordset& deck, const QString& table);
    void releaseDeckPositions();
    void forgetDeckPositions();
    // The position AddDeckEntry takes through a deck cursor whose positions are held; nothing when
    // they are not held or do not tell it (a category or position that is not a whole number of
    // 32 bits, which only the seeks read as the placement always has).
    std::optional<int64_t> placeAmongHeld(const jet::Recordset& deck, int32_t category, bool addToEnd);
    int64_t placeBySeeking(jet::Recordset& deck, int32_t category, bool addToEnd);
    int64_t placementBetween(int32_t first, int32_t last, bool addToEnd);

    // ---- The assignment grid in force on a day (clsSVDatabaseClockGrid.cpp) ------------------
public:
    // For the day (a day number): the grid whose StartDate to EndDate range holds the day (the
    // first by Reference when several do), else the grid named by Schedule.DefaultAssignmentGrid
    // ("main" when unset). Sets ClockAssignmentRef to its Reference, ClockAssignmentDesc to its
    // Description (its Reference when Null) and WeekNo to the week of its rotation, 1 to the
    // number of leading weeks in use, counted from the week of its StartDate (found by its range)
    // or of 1 January 2000 (the default grid); returns that week's stored text untrimmed (empty
    // for Null). With no grid in force: the empty text, and the three outputs keep what the caller
    // put in. Reads through cursors of its own; engine failures reach the caller.
    QString GetActiveClockAssignmentGrid(int32_t CurrentDate, QString& ClockAssignmentRef, QString& ClockAssignmentDesc,
                                         int16_t& WeekNo);

    // ---- Collections, rebuild and moves (clsSVDatabaseCollections.cpp) ---
    // A collection row holds up to 50 members in the slots ItemNumber1..ItemNumber50 (a value
    // above 0 is a member); it stands in the deck of its Category as one entry whose ItemNumber
    // is minus its CollectionNumber. The song members have link twins over the link tables.
    // Where an operation takes a problem list, what it would show in a box goes into the list
    // instead (its reports as the error report's text).
public:
    // The next occupied slot after CurrentIndex, wrapping from 50 to 1 (so CurrentIndex itself
    // comes last); 0 when the row has no member. Any index is taken modulo 50.
    static int16_t GetNextIndexInCollection(const jet::Recordset& collection, int32_t CurrentIndex);
    // The number of occupied slots (0 to 50).
    static int16_t GetNumberItemsInCollection(const jet::Recordset& collection);

    // The collections whose slots hold the item, in ascending CollectionNumber (one query, no
    // walk over the rows and slots). Engine failures reach the caller.
    std::vector<int32_t> SongCollectionsOf(int32_t ItemNumber);
    std::vector<int32_t> LinkCollectionsOf(int32_t ItemNumber);

    // Makes the song a member of the collection (leaving any other first, leaving its own deck
    // entry when it joins); with UpdateCard its CollectionNumber field names the collection.
    // True when it is a member at the end.
    bool AddSongToCollection(int32_t ItemNumber, int32_t CollectionNumber, bool UpdateCard,
                             class ProblemList* problems = nullptr);
    bool AddLinkToCollection(int32_t ItemNumber, int32_t CollectionNumber, bool UpdateCard,
                             class ProblemList* problems = nullptr);
    // Clears the item from every collection slot: 0, -1 for item 0, or the number of the failed
    // save (reported; the rows cleared before it stay cleared).
    int16_t RemoveSongFromCollections(int32_t ItemNumber, class ProblemList* problems = nullptr);
    int16_t RemoveLinkFromCollections(int32_t ItemNumber, class ProblemList* problems = nullptr);
    // Puts the collection's entry into the deck of Category (0: the collection's own) at the end
    // or at a random place; false when it has an entry already (any category), the collection
    // is missing (Category 0 only; a message) or the entry could not be written.
    bool AddCollectionToSongDeck(int32_t CollectionNumber, int32_t Category, bool AddToEnd,
                                 class ProblemList* problems = nullptr);
    bool AddCollectionToLinkDeck(int32_t CollectionNumber, int32_t Category, bool AddToEnd,
                                 class ProblemList* problems = nullptr);
    // Deletes the collection's deck entry: 0 (also when it had none) or the failed delete's
    // number (reported).
    int16_t RemoveCollectionFromSongDeck(int32_t CollectionNumber, class ProblemList* problems = nullptr);
    int16_t RemoveCollectionFromLinkDeck(int32_t CollectionNumber, class ProblemList* problems = nullptr);

    // Makes the decks agree with the items and collections again, keeping the order of what
    // stays, and squashes them; in one transaction (a savepoint inside an open one). Unless
    // SilentMode a closing message says so. With a problem list nothing is shown: what it finds
    // goes into the list. Without one its messages and reports are shown after the commit.
    void RebuildSongDecks(bool SilentMode, class ProblemList* problems = nullptr);
    void RebuildLinkDecks(bool SilentMode, class ProblemList* problems = nullptr);
    // The decks brought into line before a schedule run: both kinds rebuilt silently (links
    // first), what they find going into the list, unless nothing the rebuilds read (the items'
    // numbers, categories and collections, the collections, the decks) was written by any program
    // since MarkDecksInLine, when only each deck's last position is set again from its bottom,
    // as a rebuild's squash sets it. True when nothing was put into the list.
    bool BringDecksIntoLine(class ProblemList& problems);
    // Records that the decks stand as a rebuild would leave them: the station's count of the
    // writes BringDecksIntoLine watches is marked. Only for decks that a rebuild and squash
    // reporting nothing left so, with nothing written since but by writes that keep them so.
    void MarkDecksInLine();
    // Counts one write of what the decks are made from, in the caller's transaction: a writer
    // that keeps its own writes out of the count (jet::UncountedWrites) calls it once in every
    // transaction it writes in, so that the next run rebuilds.
    void CountDeckSourcesWritten();

    // Moves an item to another category (leaving its collection, placed at random in the new
    // deck) in one transaction: 0 when moved or missing, else the error number with nothing
    // kept. Song moves then change the category of the audio item in the primary playout
    // system (when the station asks for it), with the playout system's own permission; what it
    // refuses is reported once.
    int16_t MoveSongToCategory(int32_t ItemNumber, int16_t Category);
    int16_t MoveLinkToCategory(int32_t ItemNumber, int16_t Category);
    // Moves a collection with its members and its deck entry; true when moved (all or nothing).
    bool MoveSongCollectionToCategory(int32_t CollectionNumber, int16_t Category);
    bool MoveLinkCollectionToCategory(int32_t CollectionNumber, int16_t Category);

private:
    struct ItemTables;
    const ItemTables& songTables();
    const ItemTables& linkTables();
    std::vector<int32_t> collectionsOf(const ItemTables& t, int32_t itemNumber);
    bool addToCollection(const ItemTables& t, int32_t itemNumber, int32_t collectionNumber, bool updateCard,
                         class ProblemList* problems);
    int16_t removeFromCollections(const ItemTables& t, int32_t itemNumber, class ProblemList* problems);
    bool addCollectionToDeck(const ItemTables& t, int32_t collectionNumber, int32_t category, bool addToEnd,
                             class ProblemList* problems);
    int16_t removeCollectionFromDeck(const ItemTables& t, int32_t collectionNumber, class ProblemList* problems);
    void rebuildDecks(const ItemTables& t, bool silentMode, class ProblemList* problems);
    int16_t moveItemToCategory(const ItemTables& t, int32_t itemNumber, int16_t category);
    bool moveCollectionToCategory(const ItemTables& t, int32_t collectionNumber, int16_t category);
    static DeckProblemSink sinkInto(class ProblemList& list, const ItemTables& t);

    // Making a database object while the empty fix-up services are in use installs the deck
    // rebuilds (SVDatabaseDeckFixups.cpp), so an opened database rebuilds its decks by default.
    struct DefaultFixups {
        DefaultFixups();
    };
    DefaultFixups m_defaultFixups;

    // ---- Item numbering and deletion (clsSVDatabaseItems.cpp) ---
public:
    // The highest song (link) ItemNumber plus 1, or 1 when there is none; gaps are not reused.
    // Works on a clone; engine failures reach the caller (no cursor: 91; no number above the
    // highest: 6).
    int32_t SuggestNewSongNumber();
    int32_t SuggestNewLinkNumber();
    // Deletes the song (link) with its collection slots, deck entry and play history in one
    // transaction (the title, artist and group histories are kept) and stamps the change. With
    // bPromptDeleteAudio (and the station's PromptDeleteAudioAfterDBEdit) it first asks whether
    // the audio item goes too, and after the commit deletes it where the playout system can.
    // True when deleted; false when there is no such item, the question was cancelled or a step
    // failed (nothing deleted, the failure reported). An activity entry records the outcome.
    bool DeleteSong(int32_t ItemNumber, bool& bPromptDeleteAudio);
    bool DeleteLink(int32_t ItemNumber, bool& bPromptDeleteAudio);

    // ---- Imports from another scheduler's report (clsSVDatabaseImportReports.cpp) ---
    // Read the report (the card layout; for songs with ImportFrom=NaturalMusic the one-line
    // layout) and add each block as a new item, or rewrite the item an earlier import brought in
    // under the same external reference (which first leaves its collections). CategoryMappings
    // holds "OrigCat<code>=<category>" pairs; ImportOptions the switches CreateGenders,
    // ImportCategoryNames, ImportSoundCodes and ImportThemes (songs). A missing or empty file
    // changes nothing and shows nothing. The rows are written by an ImportRun
    // (clsSVDatabaseImport.h): refused while a scheduling run is active, committed in groups,
    // stopped by a failure of the database as a whole. Ends with a message of the counts (and,
    // when stopped, what is stored), then the list of blocks that were not imported or not wholly
    // converted. Returns the counts and that list.
    ImportResult ImportSongsFromReport(const QString& SourceFile, const QString& CategoryMappings,
                                       const QString& ImportOptions);
    ImportResult ImportLinksFromReport(const QString& SourceFile, const QString& CategoryMappings,
                                       const QString& ImportOptions);

private:
    bool deleteItem(bool song, int32_t itemNumber, bool promptDeleteAudio);
    int32_t suggestNewNumber(const jet::RecordsetPtr& items);

    // ---- The song import from a workbook (clsSVDatabaseImportWorkbook.cpp) ---
public:
    // Adds a new song for every usable row of every sheet of an Excel 97-2003 workbook that the
    // user agrees to import (asked sheet by sheet), in the program's import layout: columns known
    // by the names in a sheet's first row, the category from the code letter or the mapping
    // ("OrigCat<code>=<category>" pairs; 0 leaves the code out), the options CreateGenders and
    // ImportCategoryNames ("<key>=1"). Rows go through the shared import run (ImportRun): each
    // atomic, committed in groups of 500 and before every further sheet is offered. Ends with the
    // information message of the counts, then the list of problems once: rows not imported (by
    // sheet and row, with the reason), cells whose value could not be converted or stored (their
    // field keeps its default), an unreadable workbook or sheet. A missing or empty file returns
    // at once without a message; while another action holds the run flag nothing is written.
    ImportResult ImportSongsFromSpreadsheet(const QString& SourceFile, const QString& CategoryMappings,
                                            const QString& ImportOptions);
};

// The program-wide open database object: the start-up sets it and opens the working database in
// it; setting another (or null, at shut-down) releases the old one, which closes its database.
clsSVDatabase* ProgramDatabase();
// The given database, or the program's when none is given, once it holds an open database;
// raises 91 (object not set) otherwise.
clsSVDatabase& OpenDatabaseOf(clsSVDatabase* given = nullptr);
void SetProgramDatabase(std::unique_ptr<clsSVDatabase> database);
