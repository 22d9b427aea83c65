/*
 * Checks the helpers that number the weekday of a day and find the nearest weekday or weekend day
 * before or after it. One table holds the expected offsets for each day of a week, and a helper
 * walks that table from a given Monday, so the same week can be tried around day 0, far before it
 * and near the end of the year 9999. Separate tests take single weekday numbers and the lowest
 * days an int32 can hold.
 */
#include "app/scheduling/Sonavel_FNWeekdays.h"

#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Sonavel_FN;

// A real offset can be -1, as for Tuesday's previous weekday, so the missing result needs a value
// no offset uses.
constexpr int32_t None = std::numeric_limits<int32_t>::min(); // "-1" in the table below

struct WeekdayCase {
    const char* Weekday;
    int32_t Previous[2]; // [AcceptAnyDay False, True], as offsets from the day; None gives -1
    int32_t Next[2];
    int32_t PreviousWeekend[2];
    int32_t NextWeekend[2];
};

// The results by the weekday of the day, as offsets.
const WeekdayCase kCases[] = {
    {"Monday", {-3, -3}, {1, 1}, {None, -1}, {None, 5}},    {"Tuesday", {-1, -1}, {1, 1}, {None, -2}, {None, 4}},
    {"Wednesday", {-1, -1}, {1, 1}, {None, -3}, {None, 3}}, {"Thursday", {-1, -1}, {1, 1}, {None, -4}, {None, 2}},
    {"Friday", {-1, -1}, {3, 3}, {None, -5}, {None, 1}},    {"Saturday", {None, -1}, {None, 2}, {-6, -6}, {1, 1}},
    {"Sunday", {None, -2}, {None, 1}, {-1, -1}, {6, 6}},
};

int32_t Expected(int32_t day, int32_t offset)
{
    return offset == None ? -1 : day + offset;
}

// The day passed in must be a Monday, because row i of the table is matched with day monday + i.
void ExpectWeek(int32_t monday)
{
    for (int i = 0; i < 7; ++i) {
        const WeekdayCase& c = kCases[i];
        const int32_t d = monday + i;
        SCOPED_TRACE(testing::Message() << c.Weekday << " " << d);
        EXPECT_EQ(WeekdayOfDay(d), i + 1);
        for (int a = 0; a < 2; ++a) {
            const bool any = a == 1;
            EXPECT_EQ(PreviousWeekday(d, any), Expected(d, c.Previous[a])) << "AcceptAnyDay " << any;
            EXPECT_EQ(NextWeekday(d, any), Expected(d, c.Next[a])) << "AcceptAnyDay " << any;
            EXPECT_EQ(PreviousWeekendDay(d, any), Expected(d, c.PreviousWeekend[a])) << "AcceptAnyDay " << any;
            EXPECT_EQ(NextWeekendDay(d, any), Expected(d, c.NextWeekend[a])) << "AcceptAnyDay " << any;
        }
    }
}

TEST(WeekdayHelpers, FollowTheTableForEveryWeekday)
{
    const int32_t monday = vbrt::DateToOleDay(QDate(2026, 12, 14));
    ASSERT_EQ(QDate(2026, 12, 14).dayOfWeek(), 1);
    ExpectWeek(monday);
    ExpectWeek(2);  // day 0 is a Saturday, so day 2 is a Monday
    // Day 0 falls in this week; its previous weekday with any day accepted is 0 - 1 = -1, a real
    // Friday that looks the same as no result.
    ExpectWeek(-5); // days before 30 December 1899
    ExpectWeek(-7 * 100000 + 2);
    ExpectWeek(vbrt::DateToOleDay(QDate(9999, 12, 13)));
}

TEST(WeekdayHelpers, WeekdayOfDayCountsFromMonday)
{
    EXPECT_EQ(WeekdayOfDay(0), 6); // 30 December 1899, a Saturday
    EXPECT_EQ(WeekdayOfDay(1), 7);
    EXPECT_EQ(WeekdayOfDay(-1), 5); // a Friday
    EXPECT_EQ(WeekdayOfDay(-6), 7);
    EXPECT_EQ(WeekdayOfDay(-7), 6);
    // C++ remainders keep the sign, hence the second % 7: for day -6, -1 becomes 6 and then 7, a
    // Sunday.
    EXPECT_EQ(WeekdayOfDay(std::numeric_limits<int32_t>::min()),
              static_cast<int32_t>(((static_cast<int64_t>(std::numeric_limits<int32_t>::min()) + 5) % 7 + 7) % 7 + 1));
}

TEST(WeekdayHelpers, ResultsBeyondTheDayNumbersAreMinusOne)
{
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    constexpr int32_t bottom = std::numeric_limits<int32_t>::min();
    // Whatever their weekday, the extremes never wrap round.
    for (int32_t d : {top, top - 1, top - 2, top - 3, top - 4, top - 5, top - 6}) {
        for (bool any : {false, true}) {
            EXPECT_LE(NextWeekday(d, any) == -1 || NextWeekday(d, any) > d, true) << d;
            EXPECT_LE(NextWeekendDay(d, any) == -1 || NextWeekendDay(d, any) > d, true) << d;
        }
    }
    // Seven days in a row include every weekday; a result that wrapped round would be large and
    // positive, not below d.
    for (int32_t d : {bottom, bottom + 1, bottom + 2, bottom + 3, bottom + 4, bottom + 5, bottom + 6}) {
        for (bool any : {false, true}) {
            EXPECT_TRUE(PreviousWeekday(d, any) == -1 || PreviousWeekday(d, any) < d) << d;
            EXPECT_TRUE(PreviousWeekendDay(d, any) == -1 || PreviousWeekendDay(d, any) < d) << d;
        }
    }
}

} // namespace
