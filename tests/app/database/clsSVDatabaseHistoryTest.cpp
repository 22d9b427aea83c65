// History expiry over a scheduler database and a LOGS folder of every kind of day file, and the
// status of one scheduled hour.

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/progress.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"

#include "platform/vbrt/OleDate.h"
#include "tests/app/database/DatabaseTestSupport.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QPushButton>
#include <QTimer>

namespace {

using dbtest::FolderEntries;
using dbtest::RowCount;
using dbtest::WriteAll;
using testsupport::TestPath;

int32_t Day(int year, int month, int day)
{
    return vbrt::DateToOleDay(QDate(year, month, day));
}

QDateTime At(int32_t day, int hour, int minute)
{
    return QDateTime(vbrt::OleDayToDate(day), QTime(hour, minute));
}

int32_t Today()
{
    return vbrt::DateToOleDay(QDate::currentDate());
}

// These five share the ItemNumber and Scheduled columns, one row for each time an item was
// scheduled, so one helper fills them all. ScheduleHistory has a row for each week and is handled
// apart.
const char* const kItemHistories[] = {"ArtistHistory", "ArtistGroupHistory", "SongHistory", "SongTitleHistory",
                                      "LinkHistory"};

// Gives each test a new station, open through clsSVDatabase, and a connection to it for filling
// and reading tables directly. The day files lie beside the station in a folder named after it:
// station.mdb has station/LOGS.
class HistoryExpiry : public dbtest::AnsweredTest {
protected:
    void SetUp() override
    {
        AnsweredTest::SetUp();
        file = TestPath("station.mdb");
        QString title = QStringLiteral("Station");
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(file, edbtSonavelv3, true, title), 0);
        ASSERT_EQ(database.OpenSVDatabase(file, false), 0);
        db = database.SVDatabase;
        logs = TestPath("station/LOGS");
    }
    void TearDown() override
    {
        // The fixture's own hold on the connection is given up first, so that the station is not
        // closed while the fixture still uses it.
        db.reset();
        database.CloseSVDatabase();
        AnsweredTest::TearDown();
    }

    void addHistory(const char* table, int32_t item, const QDateTime& when)
    {
        auto rs = db->OpenTable(QString::fromLatin1(table));
        rs->AddNew();
        rs->SetValue("ItemNumber", item);
        rs->SetValue("Scheduled", when);
        rs->Update();
    }
    // The hours are one character for each hour of the week, from Monday 00:00 on; the string may
    // be shorter than the full 168.
    void addWeek(int32_t week, const QString& hours)
    {
        auto rs = db->OpenTable("ScheduleHistory");
        rs->AddNew();
        rs->SetValue("Week", week);
        rs->SetValue("Scheduled", hours);
        rs->Update();
    }
    QList<int32_t> weeks()
    {
        QList<int32_t> result;
        auto rs = db->OpenTable("ScheduleHistory");
        // Reading along the index returns the weeks in order, so tests can compare the list as it
        // is.
        rs->SetIndex("Main");
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            result << rs->Value("Week").toInt();
        return result;
    }
    QVariant lastRun()
    {
        auto rs = db->OpenTable("Settings");
        rs->SetIndex("Main");
        // The default is a text no run would store, so a test can tell a run that was never
        // stamped from one that was.
        return DAO_DatabaseFunctions::GetDatabaseSetting(rs, "AutoRemoveLogsLastRun", QStringLiteral("<none>"));
    }
    void touch(const QStringList& names)
    {
        for (const QString& name : names)
            WriteAll(logs + "/" + name, name.toLatin1());
    }

    clsSVDatabase database;
    QString file;
    QString logs;
    jet::DatabasePtr db; // the open database's connection
};

// 12 June 2024 is a Wednesday.
const int32_t D = Day(2024, 6, 12);

TEST_F(HistoryExpiry, RemovesEveryHistoryAndDayFileUpToTheDay)
{
    for (const char* table : kItemHistories) {
        // The limit is the end of day D and not its start: 23:59 on D goes, 00:00 on the day after
        // stays.
        addHistory(table, 1, At(D, 23, 59));     // on the day: goes
        addHistory(table, 1, At(D - 40, 8, 0));  // earlier: goes
        addHistory(table, 1, At(D + 1, 0, 0));   // the next day: stays
        addHistory(table, 2, At(D + 30, 12, 0)); // stays
    }
    // A week's row is kept or removed whole. D is a Wednesday, so its week still holds hours from
    // Thursday on and must stay; the two weeks before it go.
    const int32_t week = GeneralFunctions::GetWeekNumber(D);
    addWeek(week - 2, "1");
    addWeek(week - 1, "1");
    addWeek(week, "1"); // holds the hours after D too
    addWeek(week + 1, "1");

    const QStringList dayFiles{"240612.LOG", "240612.PLY", "240612.TMP", "240612.EDT",
                               "240612.OLD", "240612.TIL", "240612.IFL"};
    // Names that must survive although some look old. The .PLY of 1 June shows that a day's other
    // files go only together with that day's .LOG, and the names of five and seven digits show
    // that exactly six make a day.
    const QStringList kept{
        "240613.LOG", "240613.PLY",     "240613.TMP",            // the next day
        "300101.LOG", "300101.PLY",                              // 2030, not 1930
        "240601.PLY",                                            // a day without a scheduled log
        "notes.LOG",  "2406121.LOG",    "99999.LOG",             // no readable day
        "240612.txt", "240612.LOG.bak", "240612x.PLY", "240612", // not day files of D
    };
    touch(dayFiles);
    touch(kept);
    touch({"991231.LOG", "991231.PLY", "240611.log", "240611.ply"}); // 1999 and a lower-case day: go

    EXPECT_TRUE(database.RemoveOldSchedulingInfo(D));
    EXPECT_EQ(Boxes(), QStringList());

    for (const char* table : kItemHistories) {
        SCOPED_TRACE(table);
        auto rs = db->OpenTable(QString::fromLatin1(table));
        rs->SetIndex("Main");
        QList<QDateTime> left;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            left << rs->Value("Scheduled").toDateTime();
        // Index order puts item 1 before item 2, which is the order of this list.
        EXPECT_EQ(left, (QList<QDateTime>{At(D + 1, 0, 0), At(D + 30, 12, 0)}));
    }
    EXPECT_EQ(weeks(), (QList<int32_t>{week, week + 1}));

    // Both lists are sorted, so the comparison does not depend on the order in which the folder is
    // read.
    QStringList expected = kept;
    expected.sort();
    QStringList left = FolderEntries(logs);
    left.sort();
    EXPECT_EQ(left, expected);
    // The stamp is the day of the run, not the day D up to which history was removed.
    EXPECT_EQ(lastRun().toInt(), Today());
}

TEST_F(HistoryExpiry, WithoutDayFilesTheHistoriesGoAndTheRunIsStamped)
{
    addHistory("SongHistory", 1, At(D, 1, 0));
    // Having no day files is not a failure: the run still succeeds and is stamped.
    EXPECT_TRUE(database.RemoveOldSchedulingInfo(D));
    EXPECT_EQ(RowCount(*db, "SongHistory"), 0);
    EXPECT_EQ(lastRun().toInt(), Today());
}

TEST_F(HistoryExpiry, DayZeroDoesNothing)
{
    addHistory("SongHistory", 1, At(D, 1, 0));
    touch({"991231.LOG"});
    // Day 0 means no day at all. The call returns false before touching a table, a file or the
    // stamp.
    EXPECT_FALSE(database.RemoveOldSchedulingInfo(0));
    EXPECT_EQ(RowCount(*db, "SongHistory"), 1);
    EXPECT_EQ(FolderEntries(logs), QStringList{"991231.LOG"});
    EXPECT_EQ(lastRun().toString(), QStringLiteral("<none>"));
    // No dialog of any kind was shown, so the call ended before the progress window.
    EXPECT_EQ(ui::TakeShownDialogs().size(), 0);

    // On an object that was never opened the two calls differ: the removal returns false, while
    // the hour status raises an error.
    clsSVDatabase closed;
    EXPECT_FALSE(closed.RemoveOldSchedulingInfo(D));
    EXPECT_EQ(dbtest::ErrorOf([&] { closed.GetScheduledHourStatus(D, 1); }), vbrt::errObjectNotSet);
}

TEST_F(HistoryExpiry, AFailedStepIsReportedAndStopsTheRest)
{
    for (const char* table : kItemHistories)
        addHistory(table, 1, At(D, 1, 0));
    touch({"240612.LOG"});
    // Artist group histories are the second step. With their table gone, that step fails after the
    // artist histories were removed and before songs and day files are reached.
    db->DeleteTable("ArtistGroupHistory");

    EXPECT_FALSE(database.RemoveOldSchedulingInfo(D));
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("Removing old Artist Group histories")))
        << boxes[0].toStdString();
    EXPECT_EQ(RowCount(*db, "ArtistHistory"), 0) << "the step before stays done";
    EXPECT_EQ(RowCount(*db, "SongHistory"), 1);
    EXPECT_EQ(FolderEntries(logs), QStringList{"240612.LOG"});
    // A run that stopped halfway is not stamped, so it does not pass for a completed one.
    EXPECT_EQ(lastRun().toString(), QStringLiteral("<none>"));
}

TEST_F(HistoryExpiry, ACancelStopsAfterTheStepItFollowsWithoutAMessage)
{
    for (const char* table : kItemHistories)
        addHistory(table, 1, At(D, 1, 0));
    // Cancel is pressed as soon as the window lets events run (when it is first shown).
    const QObject context; // should the window not show, the waiting call ends with this test, not in a later one
    // The call is queued now and runs when RemoveOldSchedulingInfo first lets events through. It
    // then looks for the visible progress window among the top-level widgets, since the test has
    // no pointer to it.
    QTimer::singleShot(0, &context, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<progress*>(w); p && p->isVisible())
                p->cmdCancel->click();
    });
    EXPECT_FALSE(database.RemoveOldSchedulingInfo(D));
    EXPECT_EQ(Boxes(), QStringList());
    // The first step completes before the cancel is noticed and is not undone; the second never
    // starts.
    EXPECT_EQ(RowCount(*db, "ArtistHistory"), 0);
    EXPECT_EQ(RowCount(*db, "ArtistGroupHistory"), 1);
    EXPECT_EQ(lastRun().toString(), QStringLiteral("<none>"));
}

TEST_F(HistoryExpiry, TheHourStatusIsTheDigitOfTheHourOfTheWeek)
{
    const int32_t monday = Day(2024, 6, 10);
    // 168 is 7 days of 24 hours. An hour's place is days since Monday times 24 plus the hour:
    // Wednesday 13:00 is 2 * 24 + 13 = 61, and Sunday 23:00 is 6 * 24 + 23 = 167, the last.
    QString hours(168, QLatin1Char(' '));
    hours[0] = QLatin1Char('1');           // Monday 00:00
    hours[2 * 24 + 13] = QLatin1Char('8'); // Wednesday 13:00
    hours[167] = QLatin1Char('5');         // Sunday 23:00
    hours[100] = QLatin1Char('x');
    addWeek(GeneralFunctions::GetWeekNumber(monday), hours);
    addWeek(GeneralFunctions::GetWeekNumber(monday + 7), "7"); // shorter than a week

    struct Case {
        int32_t day;
        int16_t hour;
        int32_t status;
    };
    // Whatever has no digit gives 0: a blank, a letter, a place past the end of a short string, a
    // week without a row, day 0, and hours outside 0 to 23.
    const Case cases[] = {
        {monday, 0, 1},      {monday + 2, 13, 8}, {monday + 6, 23, 5},
        {monday + 6, 22, 0}, {monday + 4, 4, 0}, // 100 = Friday 04:00: not a digit
        {monday + 7, 0, 7},  {monday + 7, 1, 0}, // padded with blanks
        {monday + 14, 0, 0},                     // no row for the week
        {0, 0, 0},           {monday, -1, 0},     {monday, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << " " << c.hour);
        EXPECT_EQ(database.GetScheduledHourStatus(c.day, c.hour), c.status);
    }
}

} // namespace
