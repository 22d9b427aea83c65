// The schedule warnings report on day logs written entry by entry: what each kind of hour
// reports, the lengths that count towards an hour, the missing audio and the grid it fills.

#include "tests/app/reports/ReportsTestSupport.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include "app/reports/ScheduleWarnings.h"
#include "platform/vbrt/Format.h"

#include <QTableView>

using namespace reportstest;

namespace {

// Entry type numbers for the day log, passed as the first argument of Entry.
constexpr int32_t kCart = 2;
constexpr int32_t kAdvertBreak = 4;
constexpr int32_t kSplitHardDisk = 12;
constexpr int32_t kSplitCartGroup = 13;
constexpr int32_t kSplitAdvertBreak = 14;

// The tests write their own log for one day of a generated station, mark hours as scheduled and
// compare the reasons the report collects with literal texts.
class ScheduleWarnings : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        Generate(QStringLiteral("warnings"));
        // This day must have no log until a test writes one: HoursWithoutEntriesOrScheduleMarks
        // marks an hour of it and expects a length of zero.
        day = FirstDay() + 40;
        // A song and a link of known lengths, without audio references.
        song = static_cast<int32_t>(Number("SELECT MIN(ItemNumber) FROM Songs"));
        link = static_cast<int32_t>(Number("SELECT MIN(ItemNumber) FROM Links"));
        Exec("UPDATE Songs SET Extro = 0, Length = 600, HDReference = NULL WHERE ItemNumber = ?", {song});
        Exec("UPDATE Links SET Extro = 0, Length = 300, HDReference = NULL WHERE ItemNumber = ?", {link});
    }

    // The reasons of hour 10 of the day holding these entries after its Hour Start.
    QStringList ReasonsOf(std::vector<LogEntry> entries, float minimum = 3900, bool full = true, int16_t year = 0)
    {
        // The list is a copy, so callers can pass the same entries again without gathering a
        // second Hour Start. The year travels in the Hour Start entry.
        entries.insert(entries.begin(), HourStart(day, 10, year));
        WriteDayLog(day, entries);
        MarkScheduled(day, 10, 10);
        // 36000 is 10 * 3600, the start of hour 10, and adding 3599 reaches its last second, so
        // the range covers that hour alone.
        const reports::ScheduleWarnings found =
            reports::CollectScheduleWarnings({{day, 36000}, {day, 36000 + 3599}, minimum, full});
        // An hour with nothing to report is left out of the result, so an empty list here means
        // the hour is in order.
        if (found.hours.empty())
            return {};
        // An ASSERT returns without a value and would not compile in a function that returns a
        // list, so this has to be an EXPECT.
        EXPECT_EQ(found.hours.size(), 1u);
        return found.hours.front().reasons;
    }

    int32_t day = 0;
    int32_t song = 0;
    int32_t link = 0;
};

} // namespace

TEST_F(ScheduleWarnings, HoursReportWhatTheirEntriesLeaveOut)
{
    // The entries follow the Hour Start that ReasonsOf adds, minimum is in seconds, full says
    // whether empty advert breaks count, and year goes into the Hour Start.
    struct Case {
        const char* name;
        std::vector<LogEntry> entries;
        float minimum;
        bool full;
        int16_t year;
        QStringList reasons;
    };
    const auto songOf = [&](float length) { return Entry(kEntrySong, song, length); };
    // Most cases sit on the limit of 3900 seconds, so a wrongly counted entry changes the result.
    // The song's card gives 600, and 600 + 3300 is just enough. 3899.5 is short and shows as
    // 01:04:59, its fraction dropped. An empty break of 120 plus 3780 reaches 3900 when breaks are
    // full, and leaves 3780, or 01:03:00, when they are empty. Two split entries of 1950 also make
    // 3900.
    const std::vector<Case> cases = {
        {"long enough", {songOf(0), Entry(kCart, 0, 3300, "ID")}, 3900, true, 0, {}},
        {"exactly the minimum", {Entry(kCart, 0, 3900, "ID")}, 3900, true, 0, {}},
        {"half a second short",
         {Entry(kCart, 0, 3899.5f, "ID")},
         3900,
         true,
         0,
         {"Hour only has 01:04:59 hours:mins:secs"}},
        {"no minimum", {}, 0, true, 0, {}},
        {"one empty song slot", {Entry(kEntrySong, 0, 3900)}, 3900, true, 0, {"There is 1 unscheduled Song"}},
        {"three empty song slots and a link",
         {Entry(kEntrySong, 0, 1300), Entry(kEntrySong, 0, 1300), Entry(kEntrySong, 0, 1300), Entry(kEntryLink, 0, 0)},
         3900,
         true,
         0,
         {"There are 3 unscheduled Songs", "There is 1 unscheduled Link"}},
        {"the card's length counts, not the log's",
         {songOf(3900)},
         3900,
         true,
         0,
         {"Hour only has 00:10:00 hours:mins:secs"}},
        {"an empty advert break counts when breaks are full",
         {Entry(kAdvertBreak, 0, 120), Entry(kCart, 0, 3780, "X")},
         3900,
         true,
         0,
         {}},
        {"an empty advert break counts nothing when breaks are empty",
         {Entry(kAdvertBreak, 0, 120), Entry(kCart, 0, 3780, "X")},
         3900,
         false,
         0,
         {"Hour only has 01:03:00 hours:mins:secs"}},
        {"an advert break with a reference counts in both cases",
         {Entry(kAdvertBreak, 0, 120, "AD1"), Entry(kCart, 0, 3780, "X")},
         3900,
         false,
         0,
         {}},
        {"an empty split advert break",
         {Entry(kSplitAdvertBreak, 0, 120), Entry(kCart, 0, 3780, "X")},
         3900,
         false,
         0,
         {"Hour only has 01:03:00 hours:mins:secs"}},
        {"split entries with a reference count once",
         {Entry(kSplitHardDisk, 0, 1950, "9"), Entry(kSplitCartGroup, 0, 1950, "G")},
         3900,
         true,
         0,
         {}},
        {"year taken", {Entry(kCart, 0, 3900, "X")}, 3900, true, 1985, {"'Ask Year' Songs were taken from 1985"}},
        {"no year given", {Entry(kCart, 0, 3900, "X")}, 3900, true, -1, {"No year was given for 'Ask Year' songs"}},
    };
    // ReasonsOf writes the same day's log anew for each case, so nothing carries over from the
    // case before.
    for (const Case& c : cases)
        EXPECT_EQ(ReasonsOf(c.entries, c.minimum, c.full, c.year), c.reasons) << c.name;
}

TEST_F(ScheduleWarnings, ACardValueStoredAsAnotherKindIsReadAsTheCardCursorReadsIt)
{
    const std::vector<LogEntry> entries = {Entry(kEntrySong, song, 999), Entry(kEntryLink, link, 999),
                                           Entry(kCart, 0, 3000, "X")};
    // The cards' lengths count, not the log's: 600 + 300 + 3000 seconds.
    EXPECT_EQ(ReasonsOf(entries), QStringList{});
    // A length kept as a text that is no number reads as nothing, as the card cursor reads it.
    Exec("UPDATE Songs SET Length = 'long' WHERE ItemNumber = ?", {song});
    // Confirms that the database kept the text as text; had it been converted to a number, the
    // next check would prove nothing about such a value.
    ASSERT_EQ(Number("SELECT typeof(Length) = 'text' FROM Songs WHERE ItemNumber = ?", {song}), 1);
    // 0 + 300 + 3000 is 3300 seconds, or 00:55:00. Falling back on the log's 999 for the song
    // would give 4299 and no warning.
    EXPECT_EQ(ReasonsOf(entries), QStringList{"Hour only has 00:55:00 hours:mins:secs"});
    // A song without a card is unscheduled and keeps the log's length.
    Exec("DELETE FROM Songs WHERE ItemNumber = ?", {song});
    // 999 + 300 + 3000 is 4299 seconds, above the minimum, so the missing card is the only reason
    // left.
    EXPECT_EQ(ReasonsOf(entries), QStringList{"There is 1 unscheduled Song"});
}

TEST_F(ScheduleWarnings, HoursWithoutEntriesOrScheduleMarks)
{
    // Hour 10 is marked but its day has no log; hour 11 is not marked.
    MarkScheduled(day, 10, 10);
    // The end of the range is the first second of hour 11, which is enough to bring that hour in.
    const reports::ScheduleWarnings found =
        reports::CollectScheduleWarnings({{day, 36000}, {day, 11 * 3600}, 3900, true});
    ASSERT_EQ(found.hours.size(), 2u);
    // A marked hour without a log is treated as an hour of no length, not as one that was left
    // unscheduled.
    EXPECT_EQ(found.hours[0].reasons, QStringList{"Hour only has 00:00:00 hours:mins:secs"});
    EXPECT_EQ(found.hours[1].hour, 11);
    // An unmarked hour gives this one reason; its length is not reported as well.
    EXPECT_EQ(found.hours[1].reasons, QStringList{"Not Scheduled"});
    // A day whose log does not exist is not counted among the unreadable ones.
    EXPECT_TRUE(found.unreadableDays.empty());
}

TEST_F(ScheduleWarnings, AStatusZeroOrBlankIsNotScheduled)
{
    MarkScheduled(day, 0, 23);
    // Hour 5 back to 0.
    ASSERT_TRUE(
        Sonavel_FN::MarkScheduleHistory({day, 5 * 3600}, {day, 5 * 3600}, QString(168, QLatin1Char('Y')), 1, 0));
    // Each hour gets a full 3900 seconds, so a length can't be the reason for the one hour
    // reported.
    std::vector<LogEntry> entries;
    for (int hour = 0; hour < 24; ++hour) {
        entries.push_back(HourStart(day, hour));
        entries.push_back(Entry(kCart, 0, 3900, "X"));
    }
    WriteDayLog(day, entries);
    const reports::ScheduleWarnings found = reports::CollectScheduleWarnings({{day, 0}, {day, 86399}, 3900, true});
    ASSERT_EQ(found.hours.size(), 1u);
    EXPECT_EQ(found.hours[0].hour, 5);
    EXPECT_EQ(found.hours[0].reasons, QStringList{"Not Scheduled"});
}

TEST_F(ScheduleWarnings, MissingAudioIsNamedWhenThePlayoutSystemTimesTheItems)
{
    auto system = std::make_shared<TestPlayoutSystem>();
    // Cart 500 lies above this highest reference. Cart 9 lies below it but has no entry in Items,
    // so the two are missing in different ways.
    system->AdapterClass()->HighestReference = 100;
    clsHardDiskItem held;
    held.SetDescription(1, QStringLiteral("Held jingle"));
    held.Extro = 3900;
    system->AdapterClass()->Items[7] = held;
    clsHardDiskItem silent;
    silent.SetDescription(1, QStringLiteral("Silent"));
    // The item is present and has a description, but with no length it is reported as missing all
    // the same.
    silent.Extro = 0;
    system->AdapterClass()->Items[8] = silent;
    State().PrimaryPlayoutSystem = system;
    Exec("UPDATE Songs SET HDReference = '9' WHERE ItemNumber = ?", {song});

    // Cart 7 has no length in the log, so its 3900 seconds can come from the playout system alone.
    const std::vector<LogEntry> entries = {Entry(kCart, 0, 0, "7"), Entry(kCart, 0, 100, "500"),
                                           Entry(kCart, 0, 100, "8"), Entry(kEntrySong, song, 0)};
    // With the playout system's timing off nothing is missing, and the log's and the cards'
    // lengths count: 0 + 100 + 100 + 600 seconds.
    EXPECT_EQ(ReasonsOf(entries, 0), QStringList{});
    // 800 seconds is 13 minutes and 20 seconds. The call before it used a minimum of 0, which
    // leaves out the length reason and shows that no audio was reported missing.
    EXPECT_EQ(ReasonsOf(entries), QStringList{"Hour only has 00:13:20 hours:mins:secs"});
    // With it on, the held item's 3900 seconds count and the others are missing.
    State().UsePlayoutTiming = true;
    const QStringList reasons = ReasonsOf(entries);
    // The held cart reaches the minimum of 3900 by itself, so no length reason joins the three
    // missing carts.
    ASSERT_EQ(reasons.size(), 3) << reasons.join("\n").toStdString();
    EXPECT_EQ(reasons[0], "Cart 500 is scheduled to play but is missing");
    EXPECT_EQ(reasons[1], "Cart 8 (Silent) is scheduled to play but is missing");
    // The song's description is not set by this test, so the text is checked on both sides of it.
    EXPECT_TRUE(reasons[2].startsWith("Cart 9 (")) << reasons[2].toStdString();
    EXPECT_TRUE(reasons[2].endsWith(") is scheduled to play but is missing")) << reasons[2].toStdString();
}

TEST_F(ScheduleWarnings, TheGridShowsADayOnItsFirstRowAndRowsAsTallAsTheirLines)
{
    const int32_t next = day + 1;
    // 23:00 of the day to 01:59 of the next: three hours, none marked, and hour 0 of the next
    // day marked with four reasons.
    std::vector<LogEntry> entries = {HourStart(next, 0, 1985), Entry(kEntrySong, 0, 10), Entry(kEntryLink, 0, 10)};
    WriteDayLog(next, entries);
    MarkScheduled(next, 0, 0);
    frmReportResults window;
    window.resize(800, 400);
    // From 23:00 to 01:59 over midnight: 1 * 3600 + 3540 is 7140 seconds into the next day.
    window.SetRange({day, 23 * 3600}, {next, 1 * 3600 + 3540});
    // The empty song slot and the empty link slot keep their log lengths, so hour 0 holds 10 + 10
    // seconds, the 00:00:20 seen in its last reason.
    EXPECT_TRUE(window.RunScheduleWarningReport(3900, false));
    EXPECT_EQ(window.CurrentMode(), frmReportResults::Mode::Grid);
    EXPECT_EQ(Headings(*window.GridModel()), (QStringList{"DateCode", "Date", "Hour", "Reason"}));
    const QStringList rows = RowTexts(*window.GridModel());
    ASSERT_EQ(rows.size(), 3);
    const QString dayText = vbrt::FormatDate(day, "Long Date");
    const QString nextText = vbrt::FormatDate(next, "Long Date");
    EXPECT_EQ(rows[0], QStringLiteral("%1|%2|23:00|Not Scheduled").arg(day).arg(dayText));
    EXPECT_EQ(rows[1], QStringLiteral("%1|%2|00:00|'Ask Year' Songs were taken from 1985\nThere is 1 unscheduled "
                                      "Song\nThere is 1 unscheduled Link\nHour only has 00:00:20 hours:mins:secs")
                           .arg(next)
                           .arg(nextText));
    // The date column is blank because the row above already shows this day, but the day number in
    // the first column is repeated.
    EXPECT_EQ(rows[2], QStringLiteral("%1||01:00|Not Scheduled").arg(next));
    QTableView* grid = window.GridView();
    // Row 0 has a single reason and row 1 has four, one to a line.
    EXPECT_EQ(grid->rowHeight(1), 4 * grid->rowHeight(0));
    // The day number is hidden from the user but stays in the model, where RowTexts reads it.
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(window.Description(), QStringLiteral("For ") + vbrt::FormatDate(day, "dddddd") + " 23:00 to " +
                                        vbrt::FormatDate(next, "dddddd") + " 01:59 - assuming ad breaks empty");
    // Row 1 is selected across every column; a double click on a row opens its day and hour.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Rows count from 0 here, so row 1 is midnight of the next day, and the target's number
    // carries that day.
    EXPECT_EQ(window.GridRowTarget(1).kind, reports::RowTarget::Kind::ScheduleViewer);
    EXPECT_EQ(window.GridRowTarget(1).number, next);
    EXPECT_EQ(window.GridRowTarget(2).hour, 1);
}

TEST_F(ScheduleWarnings, ARangeWithNothingToReportAddsNoRow)
{
    WriteDayLog(day, {HourStart(day, 10), Entry(kCart, 0, 3900, "X")});
    MarkScheduled(day, 10, 10);
    frmReportResults window;
    window.SetRange({day, 36000}, {day, 36000 + 3599});
    EXPECT_FALSE(window.RunScheduleWarningReport(3900, true));
    EXPECT_EQ(window.GridModel()->rowCount(), 0);
    // The four headings are set even when the report adds no row.
    EXPECT_EQ(Headings(*window.GridModel()).size(), 4);
    // Starts as true so that the false below must come from the call.
    bool canPrint = true;
    window.CanPrint(canPrint);
    EXPECT_FALSE(canPrint);
}

TEST_F(ScheduleWarnings, ADayLogCutShortReadsItsWholeEntries)
{
    WriteDayLog(day, {HourStart(day, 10), Entry(kCart, 0, 1000, "X")});
    MarkScheduled(day, 10, 10);
    {
        // The inner block closes the file at its end, which flushes the added bytes before the
        // report reads the log.
        QFile file(DayLogPath(day));
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Just the first 100 bytes of an entry of 5000 seconds are added. Were it counted, the
        // hour would hold 6000 seconds and give no warning.
        file.write(Entry(kCart, 0, 5000, "Y").Encode().left(100));
    }
    const reports::ScheduleWarnings found = reports::CollectScheduleWarnings({{day, 36000}, {day, 39599}, 3900, true});
    ASSERT_EQ(found.hours.size(), 1u);
    // The one whole entry counts: 1000 seconds is 16 minutes and 40 seconds.
    EXPECT_EQ(found.hours[0].reasons, QStringList{"Hour only has 00:16:40 hours:mins:secs"});
}
