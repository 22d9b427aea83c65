/*
 * Gives scheduler tests a filled database, a short way to start a run, and readers that turn what
 * the run left behind into comparable values. SetUp writes the rows, a test then calls
 * LoadSettings on the scheduler and Run with a range and an hour mask, and the readers look at the
 * day log files, the decks and the SQL tables. The helpers share the one database and scheduler of
 * the base fixture, so a row changed by one helper is seen by the others and by the next run.
 * Masks, clock assignments and hour lists all count in hours of the week or day.
 */
#pragma once
// A small station that a scheduling run can fill: two song categories of ten songs each and a
// link category of five links, their decks, a show rules and a station rules set without rules or
// guides, a clock of four slots assigned to every hour, and the helpers that read the results.

#include "tests/app/scheduling/AutoScheduleTestSupport.h"

#include "app/clocks/ClockAssignmentGrid.h"
#include "app/clocks/ClockEntryFields.h"
#include "app/database/RandomGenerator.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

// Passes the scheduler's own members through. The last two hand out references, so a test that
// writes through them changes the live run state, not a copy.
struct AutoScheduleRunTestAccess {
    static QString BuildCategoryBag(clsAutoSchedule& s, bool links) { return s.BuildCategoryBag(links); }
    static ShowRulesSet& CurrentShowRules(clsAutoSchedule& s) { return s.CurrentShowRules; }
    static auto& NoSongsInDeck(clsAutoSchedule& s) { return s.NoSongsInDeck; }
};

namespace runtest {

using namespace astest;

// One clock entry of the test clocks.
struct ClockSlot {
    // Tests fill this by position, as in {kEntryLink, 1}, so the order of the fields matters; item
    // and year stay 0 when left out.
    int32_t type;
    int16_t category;
    double item = 0;
    int16_t year = 0;
};

class RunStationTest : public SchedulerStationTest {
protected:
    // The base fixture goes first, before any row is written. Settings are only stored here, not
    // loaded: a test can still alter rows before its own LoadSettings call.
    void SetUp() override
    {
        SchedulerStationTest::SetUp();
        // Gives songs 101 to 110 in category 1 and 201 to 210 in category 2, each with its own
        // artist, so no two songs share an artist or a title.
        for (int i = 0; i < 10; ++i) {
            AddSong(song(101 + i, 1, 1001 + i));
            AddSong(song(201 + i, 2, 2001 + i));
        }
        for (int i = 0; i < 5; ++i) {
            Card link;
            link.ItemNumber = 301 + i;
            link.Category = 1;
            link.Type = 1;
            AddLink(link);
        }
        // The item ranges must match the songs and links added above: 101 to 110, 201 to 210 and
        // 301 to 305.
        AddDeckRows(false, 1, 10, 101);
        AddDeckRows(false, 2, 10, 201);
        AddDeckRows(true, 1, 5, 301);

        ShowRulesSet show;
        for (const auto array : {RuleSetRecords::SongCategoryLimits, RuleSetRecords::LinkCategoryLimits})
            for (int c = 1; c <= 3; ++c)
                RuleSetRecords::SetEntry(show, array, c, {1, 30, 10});
        for (const auto array : {RuleSetRecords::SongTypeLimits, RuleSetRecords::LinkTypeLimits})
            RuleSetRecords::SetEntry(show, array, 1, {1, 30, 0});
        for (int c = 1; c <= 5; ++c)
            for (int v = 1; v <= 6; ++v) {
                RuleSetRecords::SetCharMin(show, c, v, 1);
                RuleSetRecords::SetCharMax(show, c, v, 10);
            }
        AddShowRules("SR", clsSVDatabase::ShowRuleToBytes(show));
        StationRulesSet station;
        std::map<int, QVariant> blocks;
        for (int column = 1; column <= 64; ++column)
            blocks[column] = clsSVDatabase::CategoryRulesToBytes(CategoryRules());
        AddStationRules("ST", clsSVDatabase::StationRuleToBytes(station), blocks);
        Setting("Schedule.DefaultShowRules", "SR");
        Setting("Schedule.DefaultStationRules", "ST");

        // Three song slots and one link per hour: the un-scheduling tests count on 3 song history
        // rows an hour, and 12 for hours 6 to 9.
        AddClock("C1", 2, {{kEntrySong, 0}, {kEntryLink, 1}, {kEntrySong, 2}, {kEntrySong, 0}});
        AssignEveryHour("C1");
        // A fixed seed makes the random draws repeat from one test run to the next.
        Db().Random().Seed(7);
    }

    static Card song(int32_t number, int32_t category, int32_t artist)
    {
        Card card;
        card.ItemNumber = number;
        card.Category = category;
        card.Type = 1;
        // Derived from the item number to keep titles distinct: song 101 gets title 5101.
        card.TitleNumber = number + 5000;
        card.ArtistNumber[0] = artist;
        return card;
    }

    static void Setting(const QString& item, const QString& value)
    {
        // A plain insert that replaces nothing; to change a stored item, delete its row first.
        Exec("INSERT INTO Settings (Item, Value) VALUES (?, ?)", {item, value});
    }

    static void AddClock(const QString& reference, int16_t type, const std::vector<ClockSlot>& clockSlots)
    {
        // Entry number 0 is the clock's own row and carries its type; the slots follow from 1 with
        // type 0 and their packed entry.
        Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES (?, 0, ?, 'test')", {reference, type});
        int16_t number = 0;
        for (const ClockSlot& slot : clockSlots) {
            ClockEntry entry = ClockEntries::EmptyEntry();
            ClockEntries::SetEntryType(entry, slot.type);
            ClockEntries::SetCategory(entry, slot.category);
            ClockEntries::SetNumber(entry, slot.item);
            ClockEntries::SetYear(entry, slot.year);
            ClockEntries::SetDuration(entry, 180);
            Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, EntryInformation) VALUES (?, ?, 0, ?)",
                 {reference, ++number, clsSVDatabase::ClockEntryToBytes(entry)});
        }
    }

    // The grid "main" with the clock in every hour, except the hours given another clock.
    static void AssignEveryHour(const QString& clock, const std::map<int, QString>& others = {})
    {
        ClockAssignmentGrid::WeekClocks week;
        // Keys of the other clocks are slot indexes from 0; a key outside the grid is ignored.
        for (int k = 0; k < ClockAssignmentGrid::kSlots; ++k)
            week[size_t(k)] = others.count(k) ? others.at(k) : clock;
        // Clears the whole table, so a second call replaces the first grid instead of adding to
        // it.
        Exec("DELETE FROM ClockAssignments");
        Exec("INSERT INTO ClockAssignments (Reference, Description, Assignments1) VALUES ('main', 'Main', ?)",
             {ClockAssignmentGrid::WeekText(week)});
    }

    // 168 is 7 days of 24 hours, one character for each.
    static QString AllHours() { return QString(168, QLatin1Char('Y')); }
    // A mask of some hours of one weekday (1 = Monday).
    static QString MaskOf(int weekday, std::initializer_list<int> hours)
    {
        // Monday hour 0 is index 0, so Wednesday (3) at hour 7 sets index 2 * 24 + 7 = 55. Hours
        // run from 0 to 23; a larger one would land in the next day.
        QString mask(168, QLatin1Char(' '));
        for (const int h : hours)
            mask[(weekday - 1) * 24 + h] = QLatin1Char('Y');
        return mask;
    }

    static std::vector<LogEntry> DayLog(int32_t day)
    {
        return Sonavel_LogFiles::ReadDayLog(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind)).Entries;
    }
    static bool DayLogExists(int32_t day)
    {
        return QFile::exists(LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind)));
    }
    // The hours of a day log, in file order.
    static std::vector<int> HoursOf(const std::vector<LogEntry>& entries)
    {
        std::vector<int> hours;
        for (const LogEntry& e : entries)
            if (e.Kind == kEntryHourStart)
                hours.push_back(int(e.Hour.seconds / 3600));
        return hours;
    }
    static int64_t Count(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rs = Engine().OpenSnapshot(sql, values);
        // Reads the first column of the first row; no row at all gives 0, as a null value does.
        const int64_t n = rs->IsEOF() ? 0 : rs->Value(0).toLongLong();
        rs->Close();
        return n;
    }
    // Every deck row as "category:position:item", in deck order.
    static QStringList Decks()
    {
        QStringList rows;
        for (const char* table : {"SongDeck", "LinkDeck"}) {
            jet::RecordsetPtr rs = Engine().OpenSnapshot(
                QString("SELECT Category, Position, ItemNumber FROM %1 ORDER BY Category, Position").arg(table));
            // The table name leads each text, as in "SongDeck 1:4:104", which keeps song and link
            // rows of equal numbers apart.
            for (; !rs->IsEOF(); rs->MoveNext())
                rows << QString("%1 %2:%3:%4")
                            .arg(table, rs->Value(0).toString(), rs->Value(1).toString(), rs->Value(2).toString());
            rs->Close();
        }
        return rows;
    }

    bool Run(const DateTimePair& from, const DateTimePair& to, const QString& mask)
    {
        return S().ScheduleLogs(from, to, mask, QString(64, QLatin1Char(' ')));
    }

    // Wednesday 6 March 2024.
    const int32_t day = Day(2024, 3, 6);
};

} // namespace runtest
