/*
 * Lets the scheduling tests drive a scheduler from inside, against a real station database. A test
 * derives from the fixture, which opens a station and points one new scheduler at its database,
 * fills the tables with the insert helpers, and builds rules, hour masks and slots with the free
 * functions. It then calls the scheduler's private steps one at a time through the access struct
 * and reads or sets the counters between them. Inserted rows and the scheduler share the fixture's
 * database, so rows must be in place before the step that reads them.
 */
#pragma once
// The scheduler's tests: a reach into the scheduler object's private members and operations, and
// an open station in the test's folder with helpers that put songs, links, artists, deck rows,
// history rows and rule sets into it.

#include "tests/app/scheduling/StationSupport.h"

#include "app/clocks/RuleSetRecords.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <QTime>

#include <map>
#include <memory>
#include <optional>

// The scheduler's private members and operations, for the tests.
struct AutoScheduleTestAccess {
// Makes a static function that has the member's own name and returns a reference to it, so a test
// can assign as well as read: with S() as the scheduler, Access::SongTypeRun(S()) = 3 changes the
// object itself. The auto& takes over the member's type, so a changed type needs no edit here,
// while a renamed member stops the build.
#define AUTOSCHEDULE_MEMBER(name)                                                                                      \
    static auto& name(clsAutoSchedule& s)                                                                              \
    {                                                                                                                  \
        return s.name;                                                                                                 \
    }
    AUTOSCHEDULE_MEMBER(NoSongDecks)
    AUTOSCHEDULE_MEMBER(NoLinkDecks)
    AUTOSCHEDULE_MEMBER(NoSongsInDeck)
    AUTOSCHEDULE_MEMBER(NoLinksInDeck)
    AUTOSCHEDULE_MEMBER(tbSongHistory)
    AUTOSCHEDULE_MEMBER(tbLinkHistory)
    AUTOSCHEDULE_MEMBER(tbArtistHistory)
    AUTOSCHEDULE_MEMBER(tbArtistGroupHistory)
    AUTOSCHEDULE_MEMBER(tbSongTitleHistory)
    AUTOSCHEDULE_MEMBER(tbScheduleHistory)
    AUTOSCHEDULE_MEMBER(DefaultShowRules)
    AUTOSCHEDULE_MEMBER(CurrentShowRules)
    AUTOSCHEDULE_MEMBER(DefaultStationRules)
    AUTOSCHEDULE_MEMBER(CurrentStationRules)
    AUTOSCHEDULE_MEMBER(DefaultCategoryRules)
    AUTOSCHEDULE_MEMBER(CurrentCategoryRules)
    AUTOSCHEDULE_MEMBER(StyleOverrides)
    AUTOSCHEDULE_MEMBER(ShowRulesStyles)
    AUTOSCHEDULE_MEMBER(LastCharacteristic)
    AUTOSCHEDULE_MEMBER(CharacteristicRun)
    AUTOSCHEDULE_MEMBER(LastSongCategory)
    AUTOSCHEDULE_MEMBER(LastSongType)
    AUTOSCHEDULE_MEMBER(SongCategoryRun)
    AUTOSCHEDULE_MEMBER(SongTypeRun)
    AUTOSCHEDULE_MEMBER(LastLinkCategory)
    AUTOSCHEDULE_MEMBER(LastLinkType)
    AUTOSCHEDULE_MEMBER(LinkCategoryRun)
    AUTOSCHEDULE_MEMBER(LinkTypeRun)
    AUTOSCHEDULE_MEMBER(TestedItemFileNumber)
    AUTOSCHEDULE_MEMBER(TestedItemLastRecord)
#undef AUTOSCHEDULE_MEMBER

    static void CountDecks(clsAutoSchedule& s)
    {
        s.CountDecks();
    }
    static void InstallDefaultRules(clsAutoSchedule& s)
    {
        s.InstallDefaultRules();
    }
    static void BuildShowRulesStyles(clsAutoSchedule& s)
    {
        s.BuildShowRulesStyles();
    }
    static void UpdateRunCounters(clsAutoSchedule& s, const LogEntry& entry)
    {
        s.UpdateRunCounters(entry);
    }
    static void ClearRunCounters(clsAutoSchedule& s)
    {
        s.ClearRunCounters();
    }
    static void ClearCharacteristicRuns(clsAutoSchedule& s)
    {
        s.ClearCharacteristicRuns();
    }
    // Takes no scheduler, because the private function is static and is called on the class. The
    // item comes by non-const reference, so a test can call this several times on one item and
    // look at what has gathered in it.
    static void AddTestFailure(TestedItem& item, int16_t list, RuleCode code, int32_t onFail, int32_t flags,
                               int32_t detail1, int32_t detail2)
    {
        clsAutoSchedule::AddTestFailure(item, list, code, onFail, flags, detail1, detail2);
    }
    static bool TestItemAgainstRules(clsAutoSchedule& s, LogEntry& slot, const LogEntry& next, TestedItem& item,
                                     int16_t level)
    {
        // Slot and item are passed on by non-const reference, so a test that compares two runs
        // should start each with its own copies.
        return s.TestItemAgainstRules(slot, next, item, level);
    }
    static int32_t FindPlayWithinMinutes(clsAutoSchedule& s, jet::Recordset* cursor,
                                         const GeneralFunctions::DateTimePair& time, int32_t item, int32_t minutes)
    {
        return s.FindPlayWithinMinutes(cursor, time, item, minutes);
    }
    static bool GetAdjacentPlays(clsAutoSchedule& s, const LogEntry& slot, int32_t item, jet::Recordset* cursor,
                                 GeneralFunctions::DateTimePair& previous, int32_t& previousReference,
                                 GeneralFunctions::DateTimePair& next, int32_t& nextReference)
    {
        return s.GetAdjacentPlays(slot, item, cursor, previous, previousReference, next, nextReference);
    }
    // Works from the mask and the hour alone, without a scheduler. The bounds come back in first
    // and last, which the caller has to declare beforehand.
    static bool GetHourRun(int32_t mask, int16_t fromHour, int16_t& first, int16_t& last)
    {
        return clsAutoSchedule::GetHourRun(mask, fromHour, first, last);
    }
    static void BeginRunScope(clsAutoSchedule& s)
    {
        s.BeginRunScope();
    }
    static bool FindItemForSlot(clsAutoSchedule& s, bool link, LogEntry& slot, const LogEntry& next)
    {
        return s.FindItemForSlot(link, slot, next);
    }
    static void EndRunScope(clsAutoSchedule& s)
    {
        s.EndRunScope();
    }
    static void LoadPlayIndexes(clsAutoSchedule& s, const GeneralFunctions::DateTimePair& rangeStart)
    {
        s.LoadPlayIndexes(rangeStart);
    }
    static void DropPlayIndexes(clsAutoSchedule& s)
    {
        s.DropPlayIndexes();
    }
    // Writes the item's plays and has the tables hold them at once (the run keeps them until a
    // reader of the table needs them), so that another scheduler reads them too.
    static void WriteItemHistories(clsAutoSchedule& s, bool link, const LogEntry& slot, const TestedItem& item)
    {
        // The write has to come before the loop, since the loop puts out plays that are already
        // kept. It goes through the table indexes 0 to 4 for songs and links alike, so a caller
        // need not know which tables the item touched.
        s.WriteItemHistories(link, slot, item);
        for (size_t table = 0; table < 5; ++table)
            s.WriteKeptPlays(table);
    }
};

namespace astest {

using Access = AutoScheduleTestAccess;
using GeneralFunctions::DateTimePair;

// Day numbers and date values of calendar days and times.
inline int32_t Day(int year, int month, int day)
{
    // The day is an OLE day number, which counts from 30 December 1899 as day 0, so 1 January 1900
    // is day 2.
    return vbrt::DateToOleDay(QDate(year, month, day));
}
inline DateTimePair At(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    // The time is in seconds since midnight: 13:30:05 gives 46800 + 1800 + 5 = 48605. A float
    // holds the whole seconds of a day exactly. The conversion is written out because braces do
    // not allow the narrowing from int.
    return {Day(year, month, day), float(hour * 3600 + minute * 60 + second)};
}
inline double DateOf(const DateTimePair& pair)
{
    return GeneralFunctions::DayTimeToDate(pair);
}

// What a song or link card holds for the candidate test; unset fields stay Null.
struct Card {
    // The one field that is not optional. A card left without a number is inserted as item 0, not
    // as Null.
    int32_t ItemNumber = 0;
    std::optional<int32_t> Category{};
    std::optional<int32_t> Type{};
    std::optional<int32_t> Gender{};
    std::optional<QString> Styles{};
    // Index 0 goes into the column Characteristic1; the artist numbers and hour restrictions are
    // shifted by one in the same way.
    std::array<std::optional<int32_t>, 5> Characteristic{};
    std::optional<int32_t> Year{};
    std::optional<int32_t> TitleNumber{};
    std::array<std::optional<int32_t>, 3> ArtistNumber{};
    std::array<std::optional<QString>, 7> HourRestrictions{};
    std::optional<double> StartDate{};
    std::optional<double> EndDate{};
    // AddCard leaves this out without notice when it writes a link, as it does Year, TitleNumber
    // and ArtistNumber. In the same way FollowSongTypes is left out for a song.
    std::optional<int32_t> SeparationOverride{}; // songs
    std::optional<QString> FollowSongTypes{};    // links
};

// Keeps "not set" apart from "set to 0": an optional holding 0 gives a variant of 0, an empty one
// gives an invalid variant, which is stored as Null.
template <typename T> QVariant NullOr(const std::optional<T>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// An open station with one scheduler object on it.
class SchedulerStationTest : public daylogtest::OpenStationTest {
protected:
    void SetUp() override
    {
        daylogtest::OpenStationTest::SetUp();
        // Made after the base has opened the station, because the next line needs the open
        // database's address.
        scheduler = std::make_unique<clsAutoSchedule>();
        scheduler->cDatabase = &Db();
    }
    void TearDown() override
    {
        // The scheduler holds a pointer to the station's database, so it must be gone before the
        // base takes the station down.
        scheduler.reset();
        daylogtest::OpenStationTest::TearDown();
    }

    static jet::Database& Engine() { return *Db().SVDatabase; }
    // The values fill the question marks of the statement from left to right.
    static void Exec(const QString& sql, const QVariantList& values = {}) { Engine().Execute(sql, values); }

    // Grows the column list and the value list side by side; the value at a position belongs to
    // the column at the same position, so anything added to one must be added to the other at the
    // same point. A link ends up with 7 + 5 + 7 + 1 = 20 columns, a song with 7 + 5 + 7 + 3 + 3 =
    // 25.
    static void AddCard(bool link, const Card& card)
    {
        QStringList fields{"ItemNumber", "Category", "Type", "Gender", "Styles", "StartDate", "EndDate"};
        QVariantList values{card.ItemNumber,     NullOr(card.Category),  NullOr(card.Type),   NullOr(card.Gender),
                            NullOr(card.Styles), NullOr(card.StartDate), NullOr(card.EndDate)};
        for (int c = 0; c < 5; ++c) {
            fields << QString("Characteristic%1").arg(c + 1);
            values << NullOr(card.Characteristic[size_t(c)]);
        }
        for (int w = 0; w < 7; ++w) {
            fields << QString("HourRestrictions%1").arg(w + 1);
            values << NullOr(card.HourRestrictions[size_t(w)]);
        }
        if (link) {
            fields << "FollowSongTypes";
            values << NullOr(card.FollowSongTypes);
        } else {
            fields << "Year"
                   << "TitleNumber"
                   << "SeparationOverride";
            values << NullOr(card.Year) << NullOr(card.TitleNumber) << NullOr(card.SeparationOverride);
            for (int a = 0; a < 3; ++a) {
                fields << QString("ArtistNumber%1").arg(a + 1);
                values << NullOr(card.ArtistNumber[size_t(a)]);
            }
        }
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << "?";
        // Table and column names cannot be bound as parameters, so they are put into the text. The
        // values are bound, which lets quotes and Nulls through without escaping.
        Exec(QString("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(link ? "Links" : "Songs", fields.join(", "), marks.join(", ")),
             values);
    }
    static void AddSong(const Card& card) { AddCard(false, card); }
    static void AddLink(const Card& card) { AddCard(true, card); }

    static void AddArtist(int32_t number, std::optional<int32_t> separationOverride = std::nullopt,
                          std::vector<int32_t> groups = {})
    {
        QVariantList values{number, NullOr(separationOverride)};
        // Fills all five group columns whatever the length of the list: {7, 9} gives 7, 9, Null,
        // Null, Null. Groups after the fifth are dropped.
        for (size_t g = 0; g < 5; ++g)
            values << (g < groups.size() ? QVariant(groups[g]) : QVariant());
        Exec("INSERT INTO Artists (ArtistNumber, SeparationOverride, ArtistGroupNumber1, ArtistGroupNumber2, "
             "ArtistGroupNumber3, ArtistGroupNumber4, ArtistGroupNumber5) VALUES (?, ?, ?, ?, ?, ?, ?)",
             values);
    }

    // A play of the item in a history table; a Null reference when none is given.
    static void AddPlay(const QString& table, int32_t item, const DateTimePair& when,
                        std::optional<int32_t> reference = std::nullopt)
    {
        // The table name is a parameter because the history tables share these five columns.
        // Scheduled takes the day and time joined into one date value.
        Exec(QString("INSERT INTO %1 (ItemNumber, Scheduled, Category, ExtraInfo, Reference) VALUES (?, ?, 0, 0, ?)")
                 .arg(table),
             {item, DateOf(when), NullOr(reference)});
    }

    static void AddDeckRows(bool link, int32_t category, int rows, int32_t firstItem = 1)
    {
        // Positions go up in steps of five and item numbers in steps of one: three rows from item
        // 10 give positions 5, 10, 15 with items 10, 11, 12. A second call for the same category
        // starts at position 5 again.
        for (int i = 0; i < rows; ++i)
            Exec(QString("INSERT INTO %1 (Category, Position, ItemNumber) VALUES (?, ?, ?)")
                     .arg(link ? "LinkDeck" : "SongDeck"),
                 {category, (i + 1) * 5, firstItem + i});
    }

    // A show rules set; image Null when not given.
    static void AddShowRules(const QString& reference, const QVariant& image)
    {
        Exec("INSERT INTO ShowRules (Reference, Description, Flags, EntryInformation) VALUES (?, 'Test', 0, ?)",
             {reference, image});
    }
    // A station rules set; blocks not given stay Null.
    static void AddStationRules(const QString& reference, const QVariant& image,
                                const std::map<int, QVariant>& blocks = {})
    {
        QStringList fields{"Reference", "Description", "Flags", "EntryInformation"};
        QVariantList values{reference, "Test", 0, image};
        // The map key is turned into a column name by the same function the program's rule set
        // code offers, so the tests do not spell the names themselves. Name and block are added in
        // pairs to keep the two lists in step.
        for (const auto& [column, block] : blocks) {
            fields << RuleSetRecords::CategoryRulesColumn(column);
            values << block;
        }
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << "?";
        Exec(QString("INSERT INTO StationRules (%1) VALUES (%2)").arg(fields.join(", "), marks.join(", ")), values);
    }

    clsAutoSchedule& S() { return *scheduler; }

    std::unique_ptr<clsAutoSchedule> scheduler;
};

// A rule or guide entry.
inline RuleProperties Rule(RuleCode code, int32_t onFail = ofLeaveAtTop, float hours = 0, float days = 0,
                           int32_t mask0 = 0, int32_t mask1 = 0)
{
    // Built through the record setters, so the tests do not depend on how an entry is laid out.
    // Both hour masks are set even when they are 0.
    RuleProperties rule;
    RuleRecords::SetCode(rule, code);
    RuleRecords::SetOnFail(rule, onFail);
    RuleRecords::SetHours(rule, hours);
    RuleRecords::SetDays(rule, days);
    RuleRecords::SetHourMask(rule, 0, mask0);
    RuleRecords::SetHourMask(rule, 1, mask1);
    return rule;
}

// The hour mask of a list of hours.
inline int32_t Hours(std::initializer_list<int> hours)
{
    // One bit for an hour, with bit 0 for midnight: Hours({0, 5, 23}) is 1 + 32 + 8388608 =
    // 8388641. The mask is unsigned while it is built, so that the shifts stay clear of the sign
    // bit. An hour must be from 0 to 31, as a wider shift is undefined.
    uint32_t mask = 0;
    for (const int h : hours)
        mask |= 1u << h;
    return int32_t(mask);
}

// A song (link) slot of the category at a time of an hour.
inline LogEntry Slot(bool link, int16_t category, const DateTimePair& start)
{
    LogEntry slot;
    slot.Kind = link ? kEntryLink : kEntrySong;
    slot.Category = category;
    // Cuts the time down to the start of its hour: 48605 seconds (13:30:05) divided by 3600 and
    // truncated is 13, which gives 46800. The day stays that of the start time.
    slot.Hour = {start.day, float(int(start.seconds / 3600) * 3600)};
    slot.StartTime = start;
    return slot;
}

} // namespace astest
