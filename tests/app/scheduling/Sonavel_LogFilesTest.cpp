/*
 * Checks the naming of day-log files in both directions. A database path, a day number and a kind
 * give a path such as LOGS\050312.LOG beside the database, and a file name gives back its day. As
 * the name holds just two digits of the year, reading it also needs today's day to settle the
 * century.
 */
#include "app/scheduling/Sonavel_LogFiles.h"

#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using namespace Sonavel_LogFiles;

// Turns a calendar date into the day number that the path and name functions work with.
int32_t Day(int year, int month, int day)
{
    return vbrt::DateToOleDay(QDate(year, month, day));
}

class OpenDatabaseFile : public ::testing::Test {};

TEST(GetLogFilePath, NamesTheDayFileInTheDatabasesLogFolder)
{
    const QString db = QStringLiteral("C:\\Stations\\Gold.mdb");
    EXPECT_EQ(GetLogFilePathOf(db, Day(2005, 3, 12), QStringLiteral("LOG")),
              QStringLiteral("C:\\Stations\\Gold\\LOGS\\050312.LOG"));
    EXPECT_EQ(GetLogFilePathOf(db, Day(1999, 12, 31), QStringLiteral("PLY")),
              QStringLiteral("C:\\Stations\\Gold\\LOGS\\991231.PLY"));
    EXPECT_EQ(GetLogFilePathOf(db, Day(2031, 1, 2), QStringLiteral("TIL")),
              QStringLiteral("C:\\Stations\\Gold\\LOGS\\310102.TIL"));
    // Every day of a kind, for a day number of 0 or less.
    EXPECT_EQ(GetLogFilePathOf(db, 0, QStringLiteral("LOG")), QStringLiteral("C:\\Stations\\Gold\\LOGS\\*.LOG"));
    // Both parts can be wildcards at once: -1 stands for every day, and the kind "*" is passed
    // through as it is.
    EXPECT_EQ(GetLogFilePathOf(db, -1, QStringLiteral("*")), QStringLiteral("C:\\Stations\\Gold\\LOGS\\*.*"));
    EXPECT_EQ(LogFolderOf(db), QStringLiteral("C:\\Stations\\Gold\\LOGS"));
}

TEST_F(OpenDatabaseFile, GetLogFilePathFollowsTheOpenDatabase)
{
    // This check has to run before a source is set, since the source set next decides what the
    // later call sees.
    EXPECT_EQ(GetLogFilePath(Day(2024, 6, 1), QStringLiteral("LOG")), QString()); // nothing open
    SetOpenDatabaseFileSource([] { return QStringLiteral("/srv/radio/station.mdb"); });
    // The extension is cut from the database path and the rest is joined with backslashes, even
    // where the path itself uses forward slashes.
    EXPECT_EQ(GetLogFilePath(Day(2024, 6, 1), QStringLiteral("EDT")),
              QStringLiteral("/srv/radio/station\\LOGS\\240601.EDT"));
}

TEST(DayLogFileKinds, ListsEveryKindScheduledLogFirst)
{
    EXPECT_EQ(DayLogFileKinds(), (QStringList{"LOG", "PLY", "TMP", "EDT", "OLD", "TIL", "IFL"}));
    // Kinds match without regard to case, while an unknown or null one is refused.
    EXPECT_TRUE(IsDayLogFileKind(QStringLiteral("ply")));
    EXPECT_FALSE(IsDayLogFileKind(QStringLiteral("TXT")));
    EXPECT_FALSE(IsDayLogFileKind(QString()));
}

// The nearest year wins: seen from 2026, 77 means 1977 (49 years off) and not 2077 (51), and seen
// from 2090, 01 means 2101 (11 off) and not 2001 (89).
TEST(DayOfLogFileName, ReadsTheTwoDigitYearAsTheYearNearestToToday)
{
    struct Case {
        const char* name;
        int todayYear;
        int year, month, day; // 0: no date
    };
    const Case cases[] = {
        {"991231.LOG", 2026, 1999, 12, 31},
        {"050312.LOG", 2026, 2005, 3, 12},
        {"300101.LOG", 2026, 2030, 1, 1}, // not 1930
        {"450630.PLY", 2026, 2045, 6, 30},
        {"770101.LOG", 2026, 1977, 1, 1},
        {"010101.LOG", 2090, 2101, 1, 1},  // late in a century the next one is nearer
        {"000229.LOG", 2026, 2000, 2, 29}, // 1900 and 2100 have no 29 February
        {"240601", 2026, 2024, 6, 1},      // no extension
        {"241301.LOG", 2026, 0, 0, 0},     // month 13
        {"240230.LOG", 2026, 0, 0, 0},     // 30 February
        {"240600.LOG", 2026, 0, 0, 0},
        {"2406a1.LOG", 2026, 0, 0, 0},
        {"24061.LOG", 2026, 0, 0, 0},
        {"2406011.LOG", 2026, 0, 0, 0}, // seven digits
        {"notes.LOG", 2026, 0, 0, 0},
        {"", 2026, 0, 0, 0},
        {"-40601.LOG", 2026, 0, 0, 0},
        {"\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5\xd9\xa6.LOG", 2026, 0, 0, 0}, // other digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<int32_t> day = DayOfLogFileName(QString::fromUtf8(c.name), Day(c.todayYear, 5, 1));
        // A year of 0 marks a name that must give no day at all, not a day number of 0.
        if (c.year == 0)
            EXPECT_FALSE(day.has_value());
        else
            EXPECT_EQ(day, Day(c.year, c.month, c.day));
    }
}

} // namespace
