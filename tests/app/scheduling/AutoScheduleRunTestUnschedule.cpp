// Un-scheduling: the removed hours leave the day log, their histories and their digits; kept
// hours, played or reconciled hours and a day whose log cannot be replaced stay as they were.

#include "tests/app/scheduling/AutoScheduleRunTestSupport.h"

#include "app/scheduling/RecordFile.h"
#include "tests/support/ScriptedAnswerer.h"

using namespace runtest;

namespace {

class UnscheduleTest : public RunStationTest {
protected:
    void SetUp() override
    {
        RunStationTest::SetUp();
        S().LoadSettings();
        ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 9), AllHours()));
    }
    static QString Status(int32_t day)
    {
        jet::RecordsetPtr rs = Engine().OpenSnapshot("SELECT Scheduled FROM ScheduleHistory WHERE Week = ?",
                                                     {GeneralFunctions::GetWeekNumber(day)});
        QString s = rs->IsEOF() ? QString() : rs->Value(0).toString();
        rs->Close();
        return s;
    }
    static void SetStatus(int32_t day, int hour, QChar digit)
    {
        QString s = Status(day);
        s[GeneralFunctions::GetHourOfWeek(day, int16_t(hour))] = digit;
        Exec("UPDATE ScheduleHistory SET Scheduled = ? WHERE Week = ?", {s, GeneralFunctions::GetWeekNumber(day)});
    }
    static int64_t HistoryRowsInHour(int32_t day, int hour)
    {
        const double from = DateOf({day, float(hour * 3600)});
        return Count("SELECT COUNT(*) FROM SongHistory WHERE Scheduled >= ? AND Scheduled < ?",
                     {from - 1e-6, from + 3599.5 / 86400});
    }
};

TEST_F(UnscheduleTest, MaskedHoursGoWithTheirHistoriesAndDigitsPlayedHoursStay)
{
    SetStatus(day, 8, QLatin1Char('7'));
    ASSERT_EQ(HistoryRowsInHour(day, 7), 3);
    // Hours 7 and 8 are masked; 8 has its play log and stays; 6 and 9 are not masked.
    S().UnScheduleLogs(At(2024, 3, 6, 0), At(2024, 3, 6, 23), MaskOf(3, {7, 8}));
    EXPECT_EQ(HoursOf(DayLog(day)), (std::vector<int>{6, 8, 9}));
    EXPECT_EQ(HistoryRowsInHour(day, 7), 0);
    EXPECT_EQ(HistoryRowsInHour(day, 6), 3);
    EXPECT_EQ(HistoryRowsInHour(day, 8), 3);
    const QString status = Status(day);
    const int base = (3 - 1) * 24;
    EXPECT_EQ(status.mid(base + 6, 4), QString("1 71"));

    // Every hour of the day: the log goes and the week's row with it once all is blank.
    SetStatus(day, 8, QLatin1Char('1'));
    S().UnScheduleLogs(At(2024, 3, 6, 0), At(2024, 3, 6, 23), AllHours());
    EXPECT_FALSE(DayLogExists(day));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ScheduleHistory"), 0);
}

TEST_F(UnscheduleTest, ADayWhoseLogCannotBeReplacedKeepsItsLogHistoriesAndDigits)
{
    const std::vector<LogEntry> before = DayLog(day);
    const QString status = Status(day);
    RecordFile holder;
    ASSERT_EQ(holder.Open(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind), LogEntry::kSize,
                          RecordSharing::Exclusive),
              0);
    S().UnScheduleLogs(At(2024, 3, 6, 0), At(2024, 3, 6, 23), AllHours());
    holder.Close();
    EXPECT_EQ(DayLog(day), before);
    EXPECT_EQ(Status(day), status);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), 12);
}

TEST_F(UnscheduleTest, ADayWithoutALogBlanksOnlyItsMaskedUnplayedHours)
{
    const int32_t thursday = day + 1;
    SetStatus(thursday, 5, QLatin1Char('8'));
    SetStatus(thursday, 6, QLatin1Char('1'));
    SetStatus(thursday, 7, QLatin1Char('1'));
    S().UnScheduleLogs(At(2024, 3, 7, 0), At(2024, 3, 7, 23), MaskOf(4, {5, 6}));
    const QString status = Status(day);
    const int base = (4 - 1) * 24;
    EXPECT_EQ(status.mid(base + 5, 3), QString("8 1"));
    // Wednesday's hours are untouched.
    EXPECT_EQ(status.mid((3 - 1) * 24 + 6, 4), QString("1111"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), 12);
}

// A finished un-scheduling says what it took back; one whose day log could not be replaced says
// that instead, and never that the range was un-scheduled.
TEST_F(UnscheduleTest, AFinishedUnSchedulingSaysWhatItTookBack)
{
    const QString range = GeneralFunctions::DayTimeToLongText(At(2024, 3, 6, 0), 14) + " to " +
                          GeneralFunctions::DayTimeToLongText(At(2024, 3, 6, 23), 14);
    {
        testsupport::ScriptedAnswerer answerer;
        S().UnScheduleLogs(At(2024, 3, 6, 0), At(2024, 3, 6, 23), MaskOf(3, {7}));
        EXPECT_EQ(answerer.BoxTexts(), QStringList{range + " was un-scheduled."});
    }
    testsupport::ScriptedAnswerer answerer;
    RecordFile holder;
    ASSERT_EQ(holder.Open(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind), LogEntry::kSize,
                          RecordSharing::Exclusive),
              0);
    S().UnScheduleLogs(At(2024, 3, 6, 0), At(2024, 3, 6, 23), AllHours());
    holder.Close();
    const QStringList shown = answerer.BoxTexts();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.filter("was un-scheduled").isEmpty()) << shown.join("\n").toStdString();
}

} // namespace
