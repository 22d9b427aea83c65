// Bad input on a generated station: damaged clock, rule set and grid images, clocks that name
// categories, kinds or items that do not exist, empty categories, a station without songs or
// links. Each is listed as a problem, what it touches stays empty, the rest of the run is
// scheduled and keeps every rule; a range that ends before it begins is refused before anything
// is written.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"

#include <functional>

using namespace genstation;

namespace {

// Fills the bytes from a linear congruential sequence, so a given seed damages an image
// identically on each run and a failure can be repeated. The 32-bit arithmetic wraps by definition
// of unsigned types.
QByteArray Garbage(int size, uint32_t seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top eight bits, which vary better than the low ones in such a sequence. Seed 1
        // steps to 1015568748, whose top byte is 60.
        bytes[i] = char(seed >> 24);
    }
    return bytes;
}

// Puts a clock entry image at a position of a clock (replacing what was there).
void SetClockEntry(const QString& clock, int position, const QVariant& image)
{
    // Deleting first lets the insert work whether or not the clock already has an entry at this
    // position, and leaves one row there instead of two.
    ProgramDatabase()->SVDatabase->Execute("DELETE FROM Clocks WHERE Reference = ? AND EntryNumber = ?",
                                           {clock, position});
    ProgramDatabase()->SVDatabase->Execute(
        "INSERT INTO Clocks (Reference, EntryNumber, Type, EntryInformation) VALUES (?, ?, 0, ?)",
        {clock, position, image});
}

// Builds a well-formed image whose values may name things that do not exist, so a case built with
// it tests the lookup of a category, type or item, where Garbage tests the reading of the image
// itself. The number is a double so that a case can pass one beyond every integer type, such as
// -3e300.
QVariant SlotImage(int32_t kind, int16_t category, double number = 0, int16_t type = 0)
{
    // Starts from an empty entry, so fields that are not set below hold its defaults and not
    // leftover memory.
    ClockEntry e = ClockEntries::EmptyEntry();
    ClockEntries::SetEntryType(e, kind);
    ClockEntries::SetCategory(e, category);
    ClockEntries::SetNumber(e, number);
    ClockEntries::SetItemType(e, type);
    return clsSVDatabase::ClockEntryToBytes(e);
}

// One row of the table below. The damage is kept as a function because the table is built when the
// tests are registered, before a test body has generated the station it acts on.
struct BadCase {
    const char* name;
    std::function<void()> damage;
    // Texts that the list of problems must hold (none: no problem expected).
    QStringList problems;
    // The independent check still passes over the run (false where the damage changes what
    // the checker reads of the clocks as well).
    bool checkPasses = true;
};

// Takes the parameter through WithParamInterface because the base fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of it.
class GeneratedStationBadInput : public GeneratedStationTest, public ::testing::WithParamInterface<BadCase> {};

} // namespace

// Generates a small station, damages it, then schedules hours 10 to 13 of its first day. The run
// has to finish, report the expected problems in both its list and its message box, and leave
// hours that the independent check accepts.
TEST_P(GeneratedStationBadInput, ListedAsAProblemAndTheRunGoesOn)
{
    const BadCase& c = GetParam();
    stationgen::StationOptions o = SmallStation();
    o.Songs = 120;
    o.HistoryDays = 1;
    Generate(o);
    // Has to come after Generate, which makes the tables it changes, and before Schedule, which
    // reads them.
    c.damage();
    const int32_t first = FirstDay();
    // Stays false if the run throws, so the expectation after the catch fails as well.
    bool done = false;
    try {
        done = Schedule(first, 10, first, 13, 5);
    } catch (const vbrt::VbError& e) {
        // Records a failure without leaving the test, so the problems gathered up to the error are
        // still compared.
        ADD_FAILURE() << "the run failed: " << e.number() << " " << vbrt::Err().Description.toStdString();
    }
    EXPECT_TRUE(done);
    const QString problems = Scheduler().RunProblems().Text();
    // Damage expected to go unreported must give an empty list and also no message box at all.
    if (c.problems.isEmpty()) {
        EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
        EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join("\n").toStdString();
    } else {
        for (const QString& text : c.problems)
            EXPECT_TRUE(problems.contains(text)) << text.toStdString() << " not in:\n" << problems.toStdString();
        // An attended run shows the list once, after the commit.
        ASSERT_EQ(answerer.BoxTexts().size(), 1);
        // Compares only the end, since the box may put an introduction before the list.
        EXPECT_TRUE(answerer.BoxTexts().constFirst().endsWith(problems))
            << answerer.BoxTexts().constFirst().toStdString();
    }
    // The hours the damage does not take away are scheduled and keep every rule.
    const schedulecheck::CheckReport report = Check(first, 10, first, 13);
    // The check runs in every case; only its verdict is ignored when the damage would mislead the
    // checker too.
    if (c.checkPasses) {
        EXPECT_TRUE(report.Ok()) << Faults(report);
    }
}

// The last argument makes each case's name part of its test name, so names must be unique and hold
// only characters allowed in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Damage, GeneratedStationBadInput,
    ::testing::Values(
        BadCase{"AGarbledClockEntry",
                [] { SetClockEntry("STD", 2, Garbage(300, 1)); },
                {"The clock 'STD' has a damaged length at entry 2"},
                true},
        BadCase{"AShortClockEntry", [] { SetClockEntry("STD", 2, Garbage(5, 2)); }, {}, true},
        BadCase{"ClockNamesCategoriesThatDoNotExist",
                [] {
                    // Two different outcomes are covered: 40 and -77 are reported as categories
                    // that do not exist, while 25 is accepted as a category and reported as having
                    // no songs.
                    SetClockEntry("STD", 2, SlotImage(ClockEntries::etSong, 40));
                    SetClockEntry("STD", 3, SlotImage(ClockEntries::etSong, 25));
                    SetClockEntry("STD", 4, SlotImage(ClockEntries::etLink, -77));
                },
                {"asks at entry 2 for song category 40, which does not exist", "Song category 25 has no songs",
                 "asks at entry 4 for link category -77, which does not exist"},
                true},
        BadCase{"ClockNamesTypesThatDoNotExist",
                [] {
                    // Category 1 is valid and the item number stays 0, so the type is the only bad
                    // value in each entry.
                    SetClockEntry("STD", 2, SlotImage(ClockEntries::etSong, 1, 0, 40));
                    SetClockEntry("STD", 4, SlotImage(ClockEntries::etLink, 1, 0, -33));
                },
                {"asks at entry 2 for song type 40, which does not exist",
                 "asks at entry 4 for link type -33, which does not exist"},
                true},
        BadCase{"ClockNamesItemsThatDoNotExist",
                [] {
                    // Here the item number is the bad value, with a valid category and the type
                    // left at 0.
                    SetClockEntry("STD", 2, SlotImage(ClockEntries::etSong, 1, 999999));
                    SetClockEntry("STD", 4, SlotImage(ClockEntries::etLink, 1, 888888));
                },
                {"names song 999999, which does not exist", "names link 888888, which does not exist"},
                true},
        BadCase{"ClockNamesADamagedItemNumber",
                [] { SetClockEntry("STD", 2, SlotImage(ClockEntries::etSong, 1, -3e300)); },
                {"The clock 'STD' has a damaged item number at entry 2"},
                true},
        BadCase{"ClockNamesAKindThatDoesNotExist", [] { SetClockEntry("STD", 2, SlotImage(77, 1)); }, {}, true},
        BadCase{"AGarbledShowRulesImage",
                [] { Exec("UPDATE ShowRules SET EntryInformation = ?", {Garbage(1465, 3)}); },
                {},
                true},
        BadCase{"AShortShowRulesImage",
                [] { Exec("UPDATE ShowRules SET EntryInformation = ?", {Garbage(7, 4)}); },
                {},
                true},
        BadCase{"AGarbledStationRulesImage",
                [] { Exec("UPDATE StationRules SET EntryInformation = ?", {Garbage(7401, 5)}); },
                {},
                true},
        BadCase{"GarbledCategoryRules",
                [] {
                    // Each column gets its own seed, and the second is also much shorter than the
                    // others, so wrong content and wrong length are tried together.
                    Exec("UPDATE StationRules SET CategoryRules1 = ?, CategoryRules2 = ?, CategoryRules33 = ?",
                         {Garbage(3329, 6), Garbage(100, 7), Garbage(3329, 8)});
                },
                {},
                false},
        BadCase{"AGarbledGrid",
                [] {
                    // The grid is held as text, so the bytes are written as hex digits: 1344 bytes
                    // become 2688 characters. Which clock names come out depends on those bytes,
                    // so the expected text is only the end of the message.
                    Exec("UPDATE ClockAssignments SET Assignments1 = ?",
                         {QString::fromLatin1(Garbage(1344, 9).toHex())});
                },
                {"cannot be found; the hour was not scheduled."},
                true},
        BadCase{"AGridNamingAClockThatDoesNotExist",
                [] { Exec("UPDATE ClockAssignments SET Assignments1 = replace(Assignments1, 'STD  ', 'NOPE ')"); },
                {"The clock 'NOPE' assigned to Monday, 1 March 2021 10:00 cannot be found"},
                true},
        BadCase{"AnEmptySongCategory",
                [] { Exec("DELETE FROM Songs WHERE Category = 2"); },
                {"Song category 2 has no songs"},
                true},
        BadCase{"NoSongsOrLinks",
                [] {
                    // Only the item tables are emptied. What refers to the items stays, which is
                    // why song 1 is also reported as named but not existing.
                    Exec("DELETE FROM Songs");
                    Exec("DELETE FROM Links");
                },
                {"The station has no songs to schedule", "The station has no links to schedule",
                 "names song 1, which does not exist"},
                true}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A range that ends before it begins is refused before anything is written.
TEST_F(GeneratedStationTest, ABackwardsRangeIsRefusedBeforeAnythingIsWritten)
{
    Generate(SmallStation());
    const int32_t first = FirstDay();
    // Taken after generating, because the station may already have history; the test looks for no
    // change, not for an empty table.
    const qint64 rows = HistoryRows();
    // The stored reference is compared too, since a row count alone would not show that a run had
    // moved it on.
    const qint64 reference =
        Count("SELECT CAST(Value AS INTEGER) FROM Settings WHERE Item = 'Schedule.LastEntryReference'");
    for (const auto& range : {std::pair<int, int>{first + 1, first}, std::pair<int, int>{first, first}}) {
        ProgramDatabase()->Random().Seed(1);
        // Starts as true so that a call that throws before returning cannot pass for a refusal.
        bool done = true;
        // The second: the same day, hour 14 to hour 9.
        const float startHour = range.first == range.second ? 14 : 0;
        // Times are given in seconds of the day, so the second range runs from 50400 back to 32400
        // on one day. The first starts at midnight of the later day and ends at 9:00 the day
        // before.
        EXPECT_NO_THROW(done = Scheduler().ScheduleLogs(GeneralFunctions::MakeDayTime(range.first, startHour * 3600),
                                                        GeneralFunctions::MakeDayTime(range.second, 9 * 3600),
                                                        AllHours(), NoStyles()));
        EXPECT_FALSE(done);
    }
    // One box for each refused range.
    EXPECT_EQ(answerer.BoxTexts().size(), 2);
    EXPECT_TRUE(answerer.BoxTexts().constFirst().contains("ends before it begins"))
        << answerer.BoxTexts().join("\n").toStdString();
    EXPECT_EQ(HistoryRows(), rows);
    EXPECT_EQ(Count("SELECT CAST(Value AS INTEGER) FROM Settings WHERE Item = 'Schedule.LastEntryReference'"),
              reference);
    // Counts rows with a non-blank mark; a Null one is left out as well, since comparing Null is
    // never true in SQL.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ScheduleHistory WHERE trim(Scheduled) <> ''"), 0);
    for (int32_t day = first; day <= first + 1; ++day)
        EXPECT_FALSE(QFile::exists(DayLog(day))) << day;
}
