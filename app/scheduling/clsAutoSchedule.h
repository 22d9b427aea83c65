#pragma once
// The automatic scheduler: one object that holds everything a scheduling run needs between its
// steps. The schedule window and the on-the-fly window each create one when they load and keep
// it for their lifetime; every run of that window reuses it.
//
// The class is defined in one source file per area:
//   clsAutoSchedule.cpp             the object, LoadSettings and its lifetime;
//   clsAutoScheduleRules.cpp        the rule sets: LoadShowRules, LoadStationRules and the
//                                   copies kept in step;
//   clsAutoScheduleCounters.cpp     the run counters;
//   clsAutoScheduleTestedItems.cpp  the tested item and its broken-entry lists;
//   clsAutoScheduleCandidates.cpp   the candidate test;
//   clsAutoScheduleHistoryRules.cpp the history rules of the candidate test and their look-ups;
//   clsAutoScheduleRun.cpp          the run (ScheduleLogs);
//   clsAutoScheduleCopy.cpp         the schedule template copy;
//   clsAutoScheduleCategories.cpp   the slot category picking;
//   clsAutoSchedulePasses.cpp       the category passes;
//   clsAutoScheduleDeckWalk.cpp     the deck walk;
//   clsAutoScheduleUnschedule.cpp   un-scheduling;
//   clsAutoScheduleQuickPick.cpp    the on-the-fly pick.
//
// The object is large (two copies of 64 category rule blocks); create it on the heap.

#include "app/clocks/RuleSetRecords.h"
#include "app/clocks/Sonavel_FNRules.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProblemList.h"
#include "app/database/clsSVDatabaseRecords.h"
#include "app/scheduling/DeckRowCopy.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/PlayIndex.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "app/scheduling/Sonavel_LogFilesSkipReasons.h"
#include "app/scheduling/TILRecord.h"
#include "classes/iScheduleCallback.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Statement.h"

#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class clsSVDatabase;
namespace Sonavel_LogFiles {
class DayLogJournal;
class DayLogRewrite;
} // namespace Sonavel_LogFiles
namespace jet {
class Database;
}

// Why a candidate was refused and, copied into the slot's log entry, why a slot stayed empty.
// Bits may be combined.
enum SkipReasonFlags : int32_t {
    srDeckEmpty = 0x1,         // reserved
    srWrongCategoryDeck = 0x2, // reserved
    srHourRestriction = 0x4,
    srBeforeStartDate = 0x8,
    srAfterEndDate = 0x10,
    srNoCategory = 0x20,
    srZeroSearchDepth = 0x40,
    srNotInDatabase = 0x80,
    srItemTooRecent = 0x100,
    srWrongYear = 0x200,
    srArtistTooRecent = 0x400,
    srArtistGroupTooRecent = 0x800,
    srWrongTypeOrGender = 0x1000,
    srLinkFollowNotAllowed = 0x2000,
    srSongTypeFollow = 0x4000,
    srLinkTypeFollow = 0x8000,
    srCharacteristicNotAllowed = 0x10000,
    srCharacteristicFollow = 0x20000,
    srCharacteristicMaxInRow = 0x40000,
    srCharacteristicMinInRow = 0x80000,
    srStyleMissing = 0x100000,
};
static_assert(srLinkTypeFollow == SkipReasons::LinkTypeFollow && srStyleMissing == SkipReasons::NoRequiredStyle,
              "the scheduler and the log viewer read the same reason bits");

// The candidate under test in one deck walk: its identity, what the test found out about it and
// the broken rules and guides it collected. One per walk, reused for every candidate.
struct TestedItem {
    int32_t ItemNumber = 0;
    // The image appended to the day's tested-item file when the candidate is refused; its
    // broken-entry lists are filled by AddTestFailure.
    TILRecord Record;
    // Broken entries recorded so far in each list of Record: [0] rules, [1] guides; at most 32.
    std::array<int16_t, 2> BrokenCount{};
    bool Passed = false;
    int32_t OnFail = 0; // OnFailAction of the last recorded entry
    int32_t SkipReasons = 0;
    int32_t LastDetail = 0;
    bool FailureRecorded = false;
    // The candidate's card, filled by the candidate test.
    int32_t TitleNumber = 0;
    std::array<int32_t, 3> ArtistNumber{}; // ArtistNumber(1) is [0]
    int32_t Category = 0;
    int32_t Type = 0;
    int32_t Gender = 0;
    QString Styles = QString(64, QLatin1Char(' '));
    std::array<int16_t, 5> Characteristic{}; // Characteristic(1) is [0]
    int16_t Year = 0;

    // What the deck walk clears when it starts: the outcome, both counts and every candidate
    // field (styles to 64 blanks).
    void ClearForWalk();
    // What it clears at the start of each relaxation level: Passed, OnFail, SkipReasons and
    // LastDetail.
    void ClearForLevel();
    // What it clears before each candidate: the counts, the record image (broken entries,
    // SlotSeconds, ItemKind, ItemNumber), FailureRecorded, the title, artists, category and type.
    void ClearForCandidate();
};

// The item numbers of a deck's rows by rowid, kept as a run scope's walks read them. A deck
// row's item number is what a row keeps: within a run nothing writes it (a row a throw adds, for
// an item that had none, has a new rowid and is read when met); when the run deletes a row, the
// kept numbers of its deck are forgotten. Only numbers the walk takes as they stand (Null or a
// whole number within 32 bits) are kept.
struct DeckRowItems {
    std::unordered_map<qint64, int32_t> ByRow;
    jet::Statement One;
};

// The scheduler object. Members keep the names of the scheduler's design; the operations of each
// area are private and reached by the public ones (and by the tests through
// AutoScheduleTestAccess).
class clsAutoSchedule {
public:
    clsAutoSchedule();
    ~clsAutoSchedule();
    clsAutoSchedule(const clsAutoSchedule&) = delete;
    clsAutoSchedule& operator=(const clsAutoSchedule&) = delete;

    // ---- Public members ---------------------------------------------------------------------

    // The progress sink of the run. A new object points it at its own do-nothing sink; an
    // owner that watches sets it to itself (and must outlive the object or set it back). Every
    // report is skipped when it is null.
    iScheduleCallback* cProgress = nullptr;
    // The open scheduler database (not owned); set by the owner before any other call.
    clsSVDatabase* cDatabase = nullptr;
    // Within a run the slot of a chosen item takes its card's fields through a statement kept for
    // the run where that reads what the card cursor would; false has the cursor read them, with
    // the same results (the tests compare).
    static inline bool ChosenCardStatements = true;
    // Within a run the deck rows' times-tested counters are counted and the throws move the rows
    // in memory, written before the closing squash; false has each count and throw written as it
    // is made, with the same results (the tests compare).
    static inline bool DecksInMemory = true;
    // Song and link slots left empty by the last run; 0 at the start of each run.
    int32_t NoUnscheduledSongs = 0;
    int32_t NoUnscheduledLinks = 0;
    // The candidates the last run's walks reached (each counts toward a walk's depth) and those
    // of them passed over without a test, their noted refusal known to stand (PassedOver).
    int64_t CandidatesReached = 0;
    int64_t CandidatesPassedOver = 0;

    // Counts the decks of the 64 categories and opens the six history cursors. Nothing changes
    // when no database is open.
    void LoadSettings();
    // Loads a show rules set (the reference is trimmed) into both show-rules copies. A set that
    // is missing, Null or empty leaves both copies as they were.
    void LoadShowRules(const QString& ShowRulesReference);
    // Loads a station rules set and its 64 category blocks into both copies. A set that is
    // missing, Null or empty leaves everything as it was; a Null category block takes the
    // default lists of its kind; an empty one keeps its previous content.
    void LoadStationRules(const QString& StationRulesReference);
    // The song that the deck walk chooses for a made-up song slot of the category, with the
    // rule sets and deck sizes already loaded; -1 when none is found or no database is open.
    int32_t QuickPickSong(int16_t Category);

    // ---- Operations for other parts of the program ------------------------------------------

    // One scheduling run over the range, limited by the week hour mask, with the style
    // overrides; True when the run reached its end.
    bool ScheduleLogs(const GeneralFunctions::DateTimePair& RangeStart, const GeneralFunctions::DateTimePair& RangeEnd,
                      const QString& ScheduleMask, const QString& Styles);
    // Takes back what the runs wrote for the range and mask.
    void UnScheduleLogs(const GeneralFunctions::DateTimePair& RangeStart,
                        const GeneralFunctions::DateTimePair& RangeEnd, const QString& ScheduleMask);
    // After a run: the hours (0 to 23, by day) that day logs of its range cut inside a record had
    // lost and that it counted as not scheduled; those its range and mask hold it scheduled again,
    // and the playout systems may still hold them as they were.
    const std::map<int32_t, std::vector<int>>& HoursScheduledAgain() const { return m_hoursScheduledAgain; }
    // After a run: the days of its range whose day log another window or run held, ascending. The
    // run passed over them (nothing of theirs was written) and scheduled the other days.
    const std::vector<int32_t>& HeldDays() const { return m_heldDays; }
    // The parts of a range left when the given days are taken out: each run of the other days, its
    // first hour the range's start on the range's first day and 0 on any other, its last hour the
    // range's end on the range's last day and 23 on any other.
    static std::vector<std::pair<GeneralFunctions::DateTimePair, GeneralFunctions::DateTimePair>>
    RangeWithoutDays(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                     const std::vector<int32_t>& days);

private:
    friend struct AutoScheduleTestAccess;

    // ---- Members ----------------------------------------------------------------------------

    // Song (link) categories 1..32 with at least one deck row, and the rows of each category
    // ([1] to [32]; [0] unused), as last counted.
    int16_t NoSongDecks = 0;
    int16_t NoLinkDecks = 0;
    std::array<int32_t, 33> NoSongsInDeck{};
    std::array<int32_t, 33> NoLinksInDeck{};

    // The history cursors, each on its index "Main".
    jet::RecordsetPtr tbSongHistory;
    jet::RecordsetPtr tbLinkHistory;
    jet::RecordsetPtr tbArtistHistory;
    jet::RecordsetPtr tbArtistGroupHistory;
    jet::RecordsetPtr tbSongTitleHistory;
    jet::RecordsetPtr tbScheduleHistory;

    // The rule sets: the "Default" copies hold what was loaded for the run, the "Current" ones
    // what is in force for the entry being processed; every rule test reads the Current ones.
    ShowRulesSet DefaultShowRules;
    ShowRulesSet CurrentShowRules;
    QString DefaultShowRulesReference;
    StationRulesSet DefaultStationRules;
    StationRulesSet CurrentStationRules;
    QString DefaultStationRulesReference;
    // The style overrides of the run (64 characters, "Y" at each chosen style).
    QString StyleOverrides;
    // 64 characters from CurrentShowRules: "Y" where the style's Max is above 0.
    QString ShowRulesStyles;
    // Category rule blocks [1] to [64] ([0] unused): 1..32 the song categories, 33..64 the link
    // categories (link category c is block c + 32).
    std::vector<CategoryRules> DefaultCategoryRules;
    std::vector<CategoryRules> CurrentCategoryRules;

    // The run counters ([1] to [5] of the characteristic arrays; [0] unused).
    std::array<int32_t, 6> LastCharacteristic{};
    std::array<int32_t, 6> CharacteristicRun{};
    int32_t LastSongCategory = 0;
    int32_t LastSongType = 0;
    int32_t SongCategoryRun = 0;
    int32_t SongTypeRun = 0;
    int32_t LastLinkCategory = 0;
    int32_t LastLinkType = 0;
    int32_t LinkCategoryRun = 0;
    int32_t LinkTypeRun = 0;

    // The run's work file and the open tested-item file. The numbers are the files' runtime
    // file numbers (0 = not open); TestedItemFileDay is the day of the open tested-item file and
    // TestedItemLastRecord the number of the last record in it (kept by whoever opens and
    // appends to it).
    int32_t WorkFileNumber = 0;
    int32_t TestedItemFileNumber = 0;
    // Set while QuickPickSong's walk runs: the filled slot writes no history rows.
    bool QuickPickActive = false;
    int32_t TestedItemFileDay = 0;
    RecordFile WorkFile;
    RecordFile TestedItemFile;
    int32_t TestedItemLastRecord = 0;

    // The do-nothing sink a new object reports to.
    iScheduleCallback m_silentProgress;

    // ---- The object (clsAutoSchedule.cpp) ---------------------------------------------------

    // Counts the rows of every song and link deck into NoSongsInDeck, NoLinksInDeck, NoSongDecks
    // and NoLinkDecks (LoadSettings, and a run again after its deck rebuild).
    void CountDecks();

    // ---- Rule sets (clsAutoScheduleRules.cpp) -----------------------------------------------

    // The row's show rules set into DefaultShowRules; false (nothing changed) when its image is
    // Null or empty.
    bool ReadDefaultShowRules(const jet::Recordset& showRules);
    // The row's station rules set into DefaultStationRules; false (nothing changed) when its
    // image is Null or empty.
    bool ReadDefaultStationRules(const jet::Recordset& stationRules);
    // The row's 64 category blocks into DefaultCategoryRules: a Null block takes the default
    // lists of its kind, an empty one keeps its previous content.
    void ReadDefaultCategoryRules(const jet::Recordset& stationRules);
    // The Default copies into the Current ones (show rules, station rules, every block).
    void InstallDefaultRules();
    // Rebuilds ShowRulesStyles from CurrentShowRules.
    void BuildShowRulesStyles();

private:
    // ---- Run counters (clsAutoScheduleCounters.cpp) -----------------------------------------

    // Counts one song or link entry (any other kind counts its characteristics only).
    void UpdateRunCounters(const LogEntry& entry);
    // The eight song and link counters to 0.
    void ClearRunCounters();
    // Every characteristic's last value to 0 and its run to 1.
    void ClearCharacteristicRuns();

    // ---- Tested items (clsAutoScheduleTestedItems.cpp) --------------------------------------

    // Records a broken rule or guide (its code and on-fail action) in list 0 (rules) or 1
    // (guides) of the tested item; a full list takes further failures in its entry 32.
    static void AddTestFailure(TestedItem& item, int16_t list, RuleCode code, int32_t onFail, int32_t flags,
                               int32_t detail1, int32_t detail2);
    static void AddTestFailure(TestedItem& item, int16_t list, const RuleProperties& entry, int32_t flags,
                               int32_t detail1, int32_t detail2);

    // ---- Candidate test (clsAutoScheduleCandidates.cpp) -------------------------------------

    // What the candidate test reads of a song or link card.
    struct CandidateCard {
        bool Found = false;
        int32_t TitleNumber = 0;
        std::array<int32_t, 3> ArtistNumber{};
        int32_t Category = 0;
        int32_t Type = 0;
        int32_t Gender = 0;
        QString Styles; // as stored; empty when Null
        std::array<int16_t, 5> Characteristic{};
        int16_t Year = 0;
        std::array<std::optional<QString>, 7> HourRestrictions; // Monday first; nothing when Null
        std::optional<double> StartDate;                        // date values
        std::optional<double> EndDate;
        QString FollowSongTypes;        // links
        int32_t SeparationOverride = 0; // songs, minutes
    };
    // What the history rules read of an Artists row.
    struct ArtistCard {
        bool Found = false;
        int32_t SeparationOverride = 0;
        std::array<int32_t, 5> ArtistGroupNumber{};
    };

    // Whether the candidate may fill the slot at the relaxation level (0..32); the result is
    // also left in the tested item's Passed.
    bool TestItemAgainstRules(LogEntry& slot, const LogEntry& next, TestedItem& item, int16_t level);

    // The recording rule of a refusal by the entry at a list's position: recorded at level 0 or
    // when the position is the level; Passed becomes False. True when the test must end (a
    // level above 0).
    bool RefuseCandidate(TestedItem& item, int16_t level, int16_t list, int16_t position, RuleCode code, int32_t onFail,
                         int32_t flags, int32_t detail1, int32_t detail2);
    // A rule entry's list and position.
    struct RulePlace {
        int16_t List = 0;
        int16_t Position = 0;
    };
    // At a level above 0: true when an entry that reads no history refuses the candidate and the
    // refusal the whole test would find is recorded nowhere (the candidate is then refused as the
    // test would refuse it); false leaves the answer to the whole test.
    // The place of the entry that refused is left in *refusing.
    bool RefusedWithoutRecord(const LogEntry& slot, const LogEntry& next, TestedItem& item, const CandidateCard& card,
                              int16_t level, const CategoryRules& rules, RulePlace* refusing);
    // Within a run scope, at a level above 0: true when the entry that last refused the
    // candidate at this level of this rule block, with nothing recorded, still refuses it and no
    // entry before it at the level's own position does (the whole test would then refuse it with
    // nothing recorded too). Only those entries are tested again; false leaves the answer to the
    // others. The noted place is left in *refusing.
    bool StillRefusedWithoutRecord(const LogEntry& slot, const LogEntry& next, TestedItem& item,
                                   const CandidateCard& card, int16_t level, int block, const CategoryRules& rules,
                                   RulePlace* refusing);
    // Whether the entry at a list's position refuses the candidate, tested so that nothing is
    // recorded (false for a free entry); Passed is left True.
    bool EntryRefusesRecordingNothing(const LogEntry& slot, const LogEntry& next, TestedItem& item,
                                      const CandidateCard& card, const CategoryRules& rules, int16_t list,
                                      int16_t position);
    // Notes the entry that refused the candidate with nothing recorded, for the next slots, with
    // the slot times over which that answer cannot change (PassOverWindow).
    void NoteRefusalWithoutRecord(const LogEntry& slot, const TestedItem& item, const CandidateCard& card,
                                  int16_t level, int block, RulePlace refusing);
    // The slot times, from the slot's on, over which the whole test of the candidate at the level
    // is known to refuse it with nothing recorded, as it just did: the noted entry keeps refusing
    // and the entries before it at the level's position keep passing. Empty where that is not
    // known (with the history rules).
    struct PassOver {
        int64_t HourFrom = 0; // the slot's hour, counted from day 0
        int64_t HourTo = 0;   // not included
        int64_t MinuteFrom = 0;
        int64_t MinuteTo = std::numeric_limits<int64_t>::max(); // not included
        int32_t DriveTimeHours = 0; // the hours a slot must start on its hour's day (drive-time rules)
        uint32_t Plays = 0;         // the plays the run has written of the item, as noted
        uint32_t Generation = 0;    // the play indexes' making, as noted
    };
    PassOver PassOverWindow(const LogEntry& slot, const TestedItem& item, const CandidateCard& card, int16_t level,
                            const CategoryRules& rules, RulePlace refusing);
    // Narrows the window to the times the entry keeps refusing (refuses) or passing (otherwise).
    void NarrowByHoursAndDates(PassOver& window, const LogEntry& slot, const CandidateCard& card);
    void NarrowByFreeEntry(PassOver& window, const LogEntry& slot, const TestedItem& item, const CandidateCard& card,
                           const RuleProperties& entry);
    void NarrowByDriveTime(PassOver& window, const LogEntry& slot, const TestedItem& item, const RuleProperties& entry);
    // Within a run scope: true when the candidate's noted refusal at the level is known to stand
    // at this slot, so that the whole test would refuse it recording nothing.
    bool PassedOver(const LogEntry& slot, int16_t level, int block, int32_t itemNumber);
    bool WithinPassOver(const PassOver& window, const LogEntry& slot, bool link, int32_t itemNumber);
    // The check of one rule or guide entry; true when the test must end.
    bool ApplyRuleEntry(const LogEntry& slot, const LogEntry& next, TestedItem& item, const CandidateCard& card,
                        int16_t level, int16_t list, int16_t position, const RuleProperties& entry);
    // How a rule entry's test refuses one candidate: the entry's place, code and OnFail.
    struct CandidateRefusal {
        clsAutoSchedule& run;
        TestedItem& item;
        int16_t level;
        int16_t list;
        int16_t position;
        RuleCode code;
        int32_t onFail;

        bool refuse(int32_t flags, int32_t detail1, int32_t detail2) const
        {
            return run.RefuseCandidate(item, level, list, position, code, onFail, flags, detail1, detail2);
        }
    };
    // The tests of the rule codes, which share one RuleEntryTest (defined with them).
    struct RuleEntryTest;

    // The cards (cached for the length of a run scope).
    const CandidateCard& ReadCandidateCard(bool link, int32_t itemNumber);
    ArtistCard ReadArtistCard(int32_t artistNumber);

    // ---- History rules (clsAutoScheduleHistoryRules.cpp) ------------------------------------

    // 0 when the item has no play fewer than minutes minutes (counted as minute boundaries)
    // before or after the time; otherwise the play's Reference, -1 when that is Null or 0.
    int32_t FindPlayWithinMinutes(jet::Recordset* cursor, const GeneralFunctions::DateTimePair& time, int32_t item,
                                  int32_t minutes);
    // The item's last play at or before the slot's StartTime and its first at or after it; True
    // when either was found.
    bool GetAdjacentPlays(const LogEntry& slot, int32_t item, jet::Recordset* cursor,
                          GeneralFunctions::DateTimePair& previous, int32_t& previousReference,
                          GeneralFunctions::DateTimePair& next, int32_t& nextReference);
    // The date value and whole-minute count of a time the look-ups compare, and the whole-minute
    // count of a play's date value: within a run scope the last time's and every play's are kept
    // (both depend on the value alone).
    double LookUpDate(const GeneralFunctions::DateTimePair& time, int64_t& minute);
    int64_t PlayMinute(double scheduled);
    // The first run of set bits of the 24-bit hour mask at or after fromHour; first and last -1
    // when there is none.
    static bool GetHourRun(int32_t mask, int16_t fromHour, int16_t& first, int16_t& last);
    // The checks of the history rule codes; true when the test must end.
    bool ApplyHistoryRule(const LogEntry& slot, TestedItem& item, const CandidateCard& card, int16_t level,
                          int16_t list, int16_t position, const RuleProperties& entry);
    // The tests of the kinds of history rule, which share one HistoryRuleTest (defined with them).
    struct HistoryRuleTest;
    static bool IsHistoryRule(RuleCode code);

    // A slot's hour as the hours-and-dates rule reads it: the hour of the day and the weekday,
    // and the day count of the hour's start (SlotHourStart, read when first asked for: it
    // raises for an hour that is no time).
    struct SlotHour {
        int HourOfDay = 0;
        int Weekday = 0;
        bool StartKnown = false;
        double DayCount = 0.0;
    };
    SlotHour SlotHourOf(const GeneralFunctions::DateTimePair& hour);
    double SlotHourStart(const GeneralFunctions::DateTimePair& hour);
    // One play found in a history table.
    using Play = PlayIndex::Play;
    enum class PlaySeek { AtOrBefore, AtOrAfter };
    std::optional<Play> SeekPlay(jet::Recordset* cursor, int32_t item, double when, PlaySeek direction);
    // The history table (0..4, as kept in the run scope) a cursor reads; -1 for any other.
    int HistoryTableOf(const jet::Recordset* cursor) const;
    // An item's plays around a time: the last at or before it and the first at or after it,
    // with their whole minutes. The same two plays answer for every time strictly between them
    // (no play of the item lies there) and for the time itself, until the item gets a play.
    struct PlayBracket {
        double When = 0.0;
        std::optional<Play> Previous;
        std::optional<Play> Following;
        int64_t PreviousMinute = 0;
        int64_t FollowingMinute = 0;
        bool Answers(double when) const
        {
            return when == When ||
                   ((!Previous || when > Previous->Scheduled) && (!Following || when < Following->Scheduled));
        }
    };
    // The bracket of the item's plays around the time in the table: kept while the run's play
    // indexes are (nothing but the run writes plays then, and it tells of each), read again
    // when it does not answer for the time.
    const PlayBracket& BracketAround(jet::Recordset* cursor, size_t table, int32_t item, double when);
    // The table of the cursor when its brackets are kept; -1 otherwise.
    int BracketTableOf(const jet::Recordset* cursor) const;

    // ---- Run scope ----------------------------------------------------------------------------
    // Within a run scope the candidate test keeps the cards it has read and its prepared
    // look-ups; outside one every look-up reads afresh. A run opens the scope once its deck
    // rebuild is done and closes it before it returns (also on failure); the database must stay
    // open while a scope is open.
    void BeginRunScope();
    void EndRunScope();
    // Gives back what only the passes read (the cards kept, the refusals and brackets, the plays'
    // minutes and counts, the decks' item numbers by rowid) once they are done: the merge of the
    // work log into the day logs, which follows, is the run's peak of memory.
    void ReleasePassesMemory();
    struct RunScope {
        std::unordered_map<int32_t, CandidateCard> Songs;
        std::unordered_map<int32_t, CandidateCard> Links;
        std::unordered_map<int32_t, ArtistCard> Artists;
        jet::Statement SongCard;
        jet::Statement LinkCard;
        jet::Statement ArtistRow;
        // Per history table (SongHistory, SongTitleHistory, ArtistHistory, ArtistGroupHistory,
        // LinkHistory): the last play at or before a time, the first at or after it.
        std::array<jet::Statement, 5> PlayBefore;
        std::array<jet::Statement, 5> PlayAfter;
        // The same tables' plays in memory while the passes run (LoadPlayIndexes); the look-ups
        // at times they cover read them instead of the statements.
        std::array<std::unique_ptr<PlayIndex>, 5> Plays;
        // The kept brackets of BracketAround, per history table by item; an item's goes when
        // the run writes a play of it, and all of them when the play indexes are made or dropped.
        std::array<std::unordered_map<int32_t, PlayBracket>, 5> Brackets;
        // The entry that last refused a candidate with nothing recorded, by rule block, level
        // and item (StillRefusedWithoutRecord), and the slot times it is known to stand.
        struct NotedRefusal {
            RulePlace Place;
            PassOver Window;
        };
        std::unordered_map<uint64_t, NotedRefusal> Refusals;
        // The plays the run has written of each song ([0]) and link ([1]), and a count of the
        // play indexes' making and dropping: a pass-over window holds only while both stand.
        std::array<std::unordered_map<int32_t, uint32_t>, 2> PlaysWritten;
        uint32_t PlayGeneration = 0;
        // The conversions of LookUpDate (the last few times: a slot's own and the other times its
        // rules look at), PlayMinute and SlotHourOf (the last hour).
        struct KnownTime {
            bool Known = false;
            GeneralFunctions::DateTimePair Time;
            double Date = 0.0;
            int64_t Minute = 0;
        };
        std::array<KnownTime, 4> Times;
        size_t NextTime = 0;
        std::unordered_map<double, int64_t> PlayMinutes;
        bool HourKnown = false;
        GeneralFunctions::DateTimePair Hour;
        SlotHour HourRead;
        // The rows the run adds where its index tells they are new, kept and written in bulk.
        std::array<std::unique_ptr<Sonavel_LogFiles::HistoryRowAdder>, 5> PlayAdders;
        // What the adders wrote, for the retime after the merge.
        Sonavel_LogFiles::WrittenPlays Written;
        // The deck walk's next row of a category at or after a position ([0] songs, [1] links).
        std::array<jet::Statement, 2> DeckFrom;
        // The same rows stepped through one after another within a level of a walk.
        std::array<jet::Statement, 2> DeckRows;
        // The item number of each deck row by its rowid, which the steps read with its position
        // from the Position index alone ([0] songs, [1] links).
        std::array<DeckRowItems, 2> DeckItems;
        // The decks' rows the walks read, held in memory from each category's top (HeldDeckRows).
        std::array<std::unique_ptr<DeckRowCopy>, 2> HeldDecks;
        // Keeps the database's statements of the throws and counters (KeepDeckStatements).
        std::shared_ptr<void> DeckStatements;
        // The position of the Throw field in the song and link cards (-1 until found).
        std::array<int, 2> ThrowField{-1, -1};
        // The reads of a chosen song's and link's card fields by a kept statement (the deck walk).
        std::array<std::shared_ptr<void>, 2> ChosenCards;
    };
    // The run scope's copy of the song ([0]) or link decks' rows for the walks; none outside a
    // run scope or on another engine than SQLite. Every write of a deck row within the scope
    // tells it (DeckRowCopy).
    DeckRowCopy* HeldDeckRows(bool link);
    // The deck walk's read of the first row of the category at or after the position, in the
    // order of the deck's Position index: false when there is none.
    bool NextDeckRow(bool link, int32_t category, int64_t from, int64_t& position, int32_t& itemNumber);
    // The play indexes of the run scope, from a number of days before the run's first day on;
    // DropPlayIndexes ends them (the look-ups read the tables again).
    void LoadPlayIndexes(const GeneralFunctions::DateTimePair& rangeStart);
    void DropPlayIndexes();
    // Tells the play index of the table (0..4, as PlayBefore) of a play the run has written.
    void NotePlayWritten(size_t table, int32_t item, const GeneralFunctions::DateTimePair& scheduled,
                         int32_t reference);
    // Writes the plays of the table (0..4) that its adder keeps (PlayAdders): before anything
    // but the play index reads the table, and when the indexes are made again or dropped. A run
    // scope that ends without that (a failed run) drops them with its transaction's writes.
    void WriteKeptPlays(size_t table);
    std::unique_ptr<RunScope> m_run;
    // The card read last outside a run scope.
    CandidateCard m_card;

    // ---- The run and its steps (the other scheduler areas) ----------------------------------

    // clsAutoScheduleCopy.cpp: the clock of every allowed hour into the work file.
    bool CopyScheduleTemplate(const GeneralFunctions::DateTimePair& RangeStart,
                              const GeneralFunctions::DateTimePair& RangeEnd, const QString& ScheduleMask);
    // clsAutoScheduleCategories.cpp: a category for every open song (link) slot.
    void PickSlotCategories(bool pickSongs, bool pickLinks);
    // clsAutoSchedulePasses.cpp: one pass over the work file for a song or link category.
    void ScheduleCategoryPass(int16_t category, bool songs, bool links);
    // clsAutoScheduleDeckWalk.cpp: fill one open slot from its category's deck.
    bool FindSongForSlot(LogEntry& slot, const LogEntry& next);
    bool FindLinkForSlot(LogEntry& slot, const LogEntry& next);

    // ---- The run's own state and helpers (clsAutoScheduleRun.cpp and the step files) --------

public:
    // The problems of the last run (or un-scheduling): what it would have shown as it went,
    // shown once after its commit (printed at the end of an unattended run).
    const ProblemList& RunProblems() const { return m_problems; }
    // The order of the song category passes for a Schedule.SongPassOrder text: the text's
    // base-32 digits "0".."9", "A".."V" (either case) as categories 1..32 in their order
    // (other characters skipped, a category written twice passed twice), then each category
    // the text does not name, ascending.
    static std::vector<int16_t> SongPassOrder(const QString& text);
    // Deletes the history rows scheduled within the hour from the five history tables; the
    // progress (when given) names each table as un-scheduling shows it.
    static void DeleteHourHistories(jet::Database& engine, int32_t day, int hour, iScheduleCallback* progress);

private:
    friend struct AutoScheduleRunTestAccess;
    // The work log of the run, held in memory: record n of the work file is m_work[n - 1].
    std::vector<LogEntry> m_work;
    // The Ask Year answers of the hours to be copied, asked before the run's transaction:
    // (day, hour) -> the answer (-1 after Cancel). When an hour has none the copy asks itself.
    std::map<std::pair<int32_t, int>, int16_t> m_yearAnswers;
    ProblemList m_problems;
    // Whether the Current rule copies still equal the Default ones since the last Hour Start of
    // the walk under way (a Show Rules entry clears it), so an Hour Start need not copy them.
    bool m_defaultRulesInForce = false;
    // At an Hour Start: the Default rule copies into the Current ones unless they are in force.
    void InstallHourRules();

    // clsAutoScheduleCopy.cpp.
    // One hour of the range that the copy will take: its day, hour and clock reference.
    struct CopiedHour {
        int32_t Day = 0;
        int Hour = 0;
        QString Clock;
        bool HasHeader = false;
        bool AsksYear = false;
    };
    // The hours the copy takes, in its order, judged as the copy judges them (mask, status digit,
    // the day's active grid, the clock's header row).
    std::vector<CopiedHour> HoursToCopy(const GeneralFunctions::DateTimePair& RangeStart,
                                        const GeneralFunctions::DateTimePair& RangeEnd, const QString& ScheduleMask);
    // Shows the Ask Year question of the hour; the answer (-1 for Cancel).
    static int16_t AskYear(int32_t day, int hour);
    // Asks the question of every copied hour whose clock asks it, in the copy's order, into
    // m_yearAnswers.
    void AskYearQuestions(const GeneralFunctions::DateTimePair& RangeStart,
                          const GeneralFunctions::DateTimePair& RangeEnd, const QString& ScheduleMask);
    // The steps of the copy, which share one ClockCopy (defined with them).
    struct ClockCopy;
    void copyClockHour(ClockCopy& copy);
    LogEntry copiedClockEntry(ClockCopy& copy, int position, int32_t type);
    void completeCopiedEntry(ClockCopy& copy, LogEntry& e, int position, int32_t type);
    void completeCopiedItem(ClockCopy& copy, LogEntry& e, int position, bool isSong);

    // clsAutoScheduleCategories.cpp: the bag of the kind from CurrentShowRules and the deck sizes.
    QString BuildCategoryBag(bool links) const;
    void PickCategoryForSlot(LogEntry& entry, bool link, const QString& bag, bool single);

    // clsAutoSchedulePasses.cpp: the tested-item file of the day (opened when the database asks
    // for it) and closing (a failed run's journal cuts the files back).
    void OpenTestedItemFile(int32_t day);
    void CloseTestedItemFile();

    // clsAutoScheduleDeckWalk.cpp: the walk of either kind, and the refused candidate's record.
    bool FindItemForSlot(bool link, LogEntry& slot, const LogEntry& next);
    void AppendTestedItem(LogEntry& slot, TestedItem& item, int32_t kind);
    // The steps of the walk, which share one DeckWalk (defined with them).
    struct DeckWalk;
    enum class DeckRowOutcome;
    // The rows the walk may look at before they are held to the deck's size: a link category's
    // whole deck; for a song category its SearchDepth, a count of rows when negative, else a
    // percentage of the deck (0 counting as 50) rounded half to even.
    int64_t SlotSearchDepth(bool link, int32_t category) const;
    // The walks over the deck, from the highest guide level in use down to 0 until a row is
    // chosen; each refused row with a recorded failure is written to the tested-item file,
    // counted in its deck row and given its deferred move.
    void WalkDeck(DeckWalk& walk, LogEntry& slot, const LogEntry& next);
    // The test of one deck row at the level: an item, a collection's members, or a junk row.
    DeckRowOutcome TestDeckRow(DeckWalk& walk, LogEntry& slot, const LogEntry& next, int16_t level, int32_t deckItem,
                               int64_t from);
    DeckRowOutcome TestCollectionRow(DeckWalk& walk, LogEntry& slot, const LogEntry& next, int16_t level,
                                     int32_t collectionNumber, int64_t from);
    // The deferred moves of the rows in front of the chosen one (or of every row the last walk
    // visited), before the chosen item is thrown.
    void MoveRefusedRows(const DeckWalk& walk);
    // The history rows of the filled slot: the item's, and a song's title, artists and their groups.
    void WriteItemHistories(bool link, const LogEntry& slot, const TestedItem& item);

    // clsAutoScheduleRun.cpp.
    // The checks and loads of the default grid and rule sets; false (after the message) when
    // one failed.
    // Lists the open slots that no item can fill: those of categories without a deck, or all of
    // a kind when the station has none of it. The number of open slots.
    size_t ListSlotsWithoutItems();
    bool LoadRunDefaults();
    // clsAutoScheduleCopy.cpp: whether every week of an assignment grid the range's days take is
    // whole. A week's text in use that is shorter than the week cannot say which hours it holds:
    // it is named as damaged (a box) and nothing is scheduled.
    bool GridWeeksAreWhole(const GeneralFunctions::DateTimePair& RangeStart,
                           const GeneralFunctions::DateTimePair& RangeEnd);
    // The body of a run inside its transaction.
    void RunInTransaction(const GeneralFunctions::DateTimePair& RangeStart,
                          const GeneralFunctions::DateTimePair& RangeEnd, const QString& ScheduleMask,
                          Sonavel_LogFiles::DayLogRewrite& days);

    // clsAutoScheduleCutLogs.cpp: the day logs of the range cut inside a record. The hours such a
    // log has lost (Sonavel_LogFiles::HoursLostByCut) count as not scheduled, so the run fills
    // them: found before the Ask Year questions (FindLostHours), kept only where the staged day
    // still lacks them (ConfirmLostHours), their histories deleted and digits blanked first in the
    // transaction (ReleaseLostHours); after the commit each damaged log is listed with the copy
    // the commit kept of it (ListCutDayLogs).
    struct CutDayLog {
        std::vector<int> Lost; // the hours it lost, ascending
        int64_t Bytes = 0;     // its length as the run found it
        QString Local;         // its local path
    };
    std::map<int32_t, CutDayLog> m_cutDayLogs;
    std::map<int32_t, std::vector<int>> m_hoursScheduledAgain;
    // The days of the run's range whose day log was held elsewhere when it staged them: the copy
    // passes over them.
    std::vector<int32_t> m_heldDays;
    bool DayHeld(int32_t day) const;
    // Stages every day of the range it can (the others into m_heldDays) and names the staged days
    // in the journal; false when none could be staged or a day failed for another reason (reported).
    bool StageRange(const GeneralFunctions::DateTimePair& RangeStart, const GeneralFunctions::DateTimePair& RangeEnd,
                    Sonavel_LogFiles::DayLogJournal& journal, Sonavel_LogFiles::DayLogRewrite& days);
    bool HourLost(int32_t day, int hour) const;
    void FindLostHours(const GeneralFunctions::DateTimePair& RangeStart,
                       const GeneralFunctions::DateTimePair& RangeEnd);
    void ConfirmLostHours(const Sonavel_LogFiles::DayLogRewrite& days);
    void ReleaseLostHours();
    void ListCutDayLogs(const Sonavel_LogFiles::DayLogRewrite& days);
};
