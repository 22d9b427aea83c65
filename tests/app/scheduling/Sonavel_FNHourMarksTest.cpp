/*
 * Tests the schedule history, which keeps one row per week with a text of 168 characters, one for
 * each hour from Monday 00:00. The tests put rows in directly or through MarkScheduleHistory, then
 * read them back from the database file or through GetScheduleHistoryMark. An hour is changed only
 * if it lies in the time range, is picked in the mask and holds the from digit at that moment.
 */
#include "StationSupport.h"

#include "app/scheduling/Sonavel_FNHourMarks.h"

using namespace daylogtest;
using namespace Sonavel_FN;
using GeneralFunctions::DateTimePair;

namespace {

constexpr int32_t kMonday = 38061; // 15 March 2004

class HourMarksTest : public OpenStationTest {
protected:
    QString Row(int32_t week)
    {
        return svtest::Scalar(path, "SELECT Scheduled FROM ScheduleHistory WHERE Week = ?", {week}).toString();
    }
    QVariant RowOrNull(int32_t week)
    {
        return svtest::Scalar(path, "SELECT Scheduled FROM ScheduleHistory WHERE Week = ?", {week});
    }
    void Put(int32_t week, const QString& row)
    {
        Db().SVDatabase->Execute("INSERT INTO ScheduleHistory (Week, Scheduled) VALUES (?, ?)", {week, row});
    }
    // A position is weekday * 24 + hour + 1 with Monday as 0, so Tuesday 06 is 24 + 6 + 1 = 31.
    static QString Mask(std::initializer_list<int> positions) // 1-based
    {
        QString mask(168, QLatin1Char(' '));
        for (int p : positions)
            mask[p - 1] = QLatin1Char('x');
        return mask;
    }
    const int32_t week = GeneralFunctions::GetWeekNumber(kMonday);
};

TEST_F(HourMarksTest, MarksOnlySelectedHoursThatHoldTheFromDigit)
{
    QString row(168, QLatin1Char('1'));
    row[7] = QLatin1Char('7'); // Monday 07 (position 8) holds 7
    Put(week, row);
    // Monday 06:00 to 08:59, mask Monday 06 (7), 07 (8), 08 (9) and Tuesday 06 (31).
    ASSERT_TRUE(MarkScheduleHistory({kMonday, 6 * 3600.0f}, {kMonday, 8 * 3600.0f + 3599}, Mask({7, 8, 9, 31}), 1, 5));
    // Positions 7 and 9 go from 1 to 5. Position 8 holds 7, not the from digit, and position 31 is
    // in the mask but after the end of the range.
    QString expected = row;
    expected[6] = QLatin1Char('5');
    expected[8] = QLatin1Char('5');
    EXPECT_EQ(Row(week), expected);
    EXPECT_EQ(GetScheduleHistoryMark(kMonday, 6), 5);
    EXPECT_EQ(GetScheduleHistoryMark(kMonday, 7), 7);
    EXPECT_EQ(GetScheduleHistoryMark(kMonday + 1, 6), 1);
}

TEST_F(HourMarksTest, AWeekWithoutARowGetsOneAndBlanksReadAsZero)
{
    // From 0 also changes blanks; the row is made even where nothing changed.
    ASSERT_TRUE(MarkScheduleHistory({kMonday, 0}, {kMonday, 0}, Mask({1}), 0, 1));
    EXPECT_EQ(Row(week), "1" + QString(167, QLatin1Char(' ')));
    // Hour 0 is picked, but its blank counts as 0 and not as 5, so it stays blank.
    ASSERT_TRUE(MarkScheduleHistory({kMonday + 7, 0}, {kMonday + 7, 3600}, Mask({1}), 5, 7));
    EXPECT_EQ(Row(week + 1), QString(168, QLatin1Char(' ')));
}

TEST_F(HourMarksTest, ARangeOverSundayNightWritesTwoWeeks)
{
    Put(week, "1111"); // shorter than a week: padded when written back
    ASSERT_TRUE(MarkScheduleHistory({kMonday + 6, 23 * 3600.0f}, {kMonday + 7, 1 * 3600.0f}, QString(168, 'x'), 0, 8));
    // Sunday 23 is position 6 * 24 + 23 + 1 = 168, the last of its week, hence 4 + 163 + 1
    // characters. The next two hours are positions 1 and 2 of the following week.
    EXPECT_EQ(Row(week), "1111" + QString(163, QLatin1Char(' ')) + "8");
    EXPECT_EQ(Row(week + 1), "88" + QString(166, QLatin1Char(' ')));
    EXPECT_EQ(GetScheduleHistoryMark(kMonday + 6, 23), 8);
}

TEST_F(HourMarksTest, GuardsChangeNothing)
{
    EXPECT_FALSE(MarkScheduleHistory({0, 0}, {kMonday, 0}, Mask({1}), 0, 1));
    EXPECT_FALSE(MarkScheduleHistory({kMonday, 0}, {0, 0}, Mask({1}), 0, 1));
    EXPECT_FALSE(MarkScheduleHistory({kMonday, 0}, {kMonday, 0}, QString(168, ' '), 0, 1));
    EXPECT_FALSE(MarkScheduleHistory({kMonday, 0}, {kMonday, 0}, QString(), 0, 1));
    // A refused call leaves no row behind, unlike an accepted one that finds nothing to change.
    EXPECT_FALSE(RowOrNull(week).isValid());
    // Odd seconds are held to the day's hours.
    ASSERT_TRUE(MarkScheduleHistory({kMonday, std::nanf("")}, {kMonday, 1e9f}, Mask({1, 24}), 0, 1));
    // NaN as the start counts as hour 0 and 1e9 seconds as the end counts as hour 23, so both
    // picked hours lie in the range.
    EXPECT_EQ(GetScheduleHistoryMark(kMonday, 0), 1);
    EXPECT_EQ(GetScheduleHistoryMark(kMonday, 23), 1);
}

TEST_F(HourMarksTest, ReadingAMark)
{
    Put(week, "8x");
    EXPECT_EQ(GetScheduleHistoryMark(kMonday, 0), 8);
    EXPECT_EQ(GetScheduleHistoryMark(kMonday, 1), 0);     // not a digit
    EXPECT_EQ(GetScheduleHistoryMark(kMonday, 5), 0);     // past the end of the text
    EXPECT_EQ(GetScheduleHistoryMark(kMonday + 7, 0), 0); // no row
    EXPECT_EQ(GetScheduleHistoryMark(0, 0), 0);
    EXPECT_EQ(GetScheduleHistoryMark(kMonday, 24), 0);
}

} // namespace
