// Removing hours from the station's Log table.

#include "StationDatabaseSupport.h"

#include "app/playout/db_Routines_v25.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Format.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/ScriptedAnswerer.h"

#include <sqlite3.h>

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>

using namespace db_Routines_v25;

namespace {

constexpr int32_t kMonday = 45355; // 4 March 2024
const QString kEveryHour = QString(168, QLatin1Char('Y'));

// The station date of a moment: hours and seconds on a day.
double at(int32_t day, int hour, double seconds = 0)
{
    return static_cast<double>(day - kStationDayOffset) + (hour * 3600.0 + seconds) / 86400.0;
}

class StationHourRemovalTest : public ::testing::Test {
protected:
    void SetUp() override { path = stationdb::MakeStation(); }
    void fill(const std::vector<double>& keys)
    {
        jet::DatabasePtr db = jet::OpenDatabase(path);
        db->Execute("DELETE FROM Log");
        for (const double q : keys)
            db->Execute("INSERT INTO Log (QIndex, EntryType) VALUES (?, 2)", {q});
        db->Close();
    }
    std::vector<double> keys() const
    {
        std::vector<double> out;
        jet::DatabasePtr db = jet::OpenDatabase(path);
        jet::RecordsetPtr r = db->OpenSnapshot("SELECT QIndex FROM Log ORDER BY QIndex");
        for (; !r->IsEOF(); r->MoveNext())
            out.push_back(r->Value(0).toDouble());
        db->Close();
        return out;
    }
    // A trigger of the test's on deleting the row at `key`, raising `raise` (ABORT, or ROLLBACK of
    // the whole transaction).
    void refuseDeleting(double key, const char* raise)
    {
        int code = 0;
        stationdb::Sqlite(path,
                          QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Log WHEN old.QIndex = %1 "
                                         "BEGIN SELECT RAISE(%2, 'no'); END")
                              .arg(key, 0, 'g', 17)
                              .arg(QLatin1String(raise)),
                          &code);
        ASSERT_EQ(code, 0);
    }
    testsupport::ScriptedAnswerer answerer;
    QString path;
};

// A day's rows at the start and in the middle of every hour.
std::vector<double> wholeDays(int32_t first, int count)
{
    std::vector<double> out;
    for (int32_t d = first; d < first + count; ++d)
        for (int h = 0; h < 24; ++h) {
            out.push_back(at(d, h));
            out.push_back(at(d, h, 1800));
        }
    return out;
}

TEST_F(StationHourRemovalTest, RangesAndMasksChooseTheHours)
{
    struct Case {
        const char* name;
        DateTimePair start, end;
        QString mask;
        std::vector<double> kept; // of the two days Monday and Tuesday
        int removed;
    };
    const std::vector<double> two = wholeDays(kMonday, 2);
    const auto without = [&two](const std::function<bool(double)>& gone) {
        std::vector<double> kept;
        for (const double q : two)
            if (!gone(q))
                kept.push_back(q);
        return kept;
    };
    const std::vector<Case> cases = {
        {"a range before the first entry", {kMonday - 3, 0}, {kMonday - 1, 86399}, kEveryHour, two, 0},
        {"a range after the last entry", {kMonday + 2, 3600}, {kMonday + 4, 0}, kEveryHour, two, 0},
        {"14:30 to 09:15 takes the whole 14:00 and 09:00 hours",
         {kMonday, 14 * 3600 + 1800},
         {kMonday + 1, 9 * 3600 + 900},
         kEveryHour,
         without([](double q) { return q >= at(kMonday, 14) && q < at(kMonday + 1, 10); }),
         40},
        {"Monday 00:00 alone",
         {kMonday - 7, 0},
         {kMonday + 7, 0},
         QStringLiteral("Y"),
         without([](double q) { return q < at(kMonday, 1); }),
         2},
        {"a mask of blanks", {kMonday, 0}, {kMonday + 1, 86399}, QString(168, QLatin1Char(' ')), two, 0},
        {"Tuesday's hours by the mask's second day",
         {kMonday, 0},
         {kMonday + 1, 86399},
         QString(24, QLatin1Char(' ')) + QString(24, QLatin1Char('x')),
         without([](double q) { return q >= at(kMonday + 1, 0); }),
         48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(two);
        EXPECT_TRUE(RemoveStationLogEntries(path, c.start, c.end, c.mask));
        EXPECT_EQ(keys(), c.kept);
        EXPECT_EQ(static_cast<int>(two.size() - keys().size()), c.removed);
        EXPECT_TRUE(testsupport::TakeBoxTexts().isEmpty());
    }
    EXPECT_EQ(stationdb::Integrity(path), "ok");
}

TEST_F(StationHourRemovalTest, AnHourRunsUpToTheNextHoursStart)
{
    // The hour's first moment and its last hundredth go; the next hour's start stays.
    fill({at(kMonday, 9), at(kMonday, 10, -0.005), at(kMonday, 10, -0.0001), at(kMonday, 10)});
    EXPECT_TRUE(RemoveStationLogEntries(path, {kMonday, 9 * 3600}, {kMonday, 9 * 3600}, kEveryHour));
    EXPECT_EQ(keys(), std::vector<double>({at(kMonday, 10)}));

    // The last hour of a day ends at the next day's start.
    fill({at(kMonday, 23, 3599.999), at(kMonday + 1, 0)});
    EXPECT_TRUE(RemoveStationLogEntries(path, {kMonday, 23 * 3600}, {kMonday, 23 * 3600}, kEveryHour));
    EXPECT_EQ(keys(), std::vector<double>({at(kMonday + 1, 0)}));
}

TEST_F(StationHourRemovalTest, NothingToRemove)
{
    fill({});
    EXPECT_TRUE(RemoveStationLogEntries(path, {kMonday, 0}, {kMonday + 1, 0}, kEveryHour));
    const QString empty = testsupport::TestPath("Empty.mdb");
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QString& p : {empty, testsupport::TestPath("Missing.mdb")})
        EXPECT_FALSE(RemoveStationLogEntries(p, {kMonday, 0}, {kMonday + 1, 0}, kEveryHour));
    EXPECT_TRUE(testsupport::TakeBoxTexts().isEmpty());
}

TEST_F(StationHourRemovalTest, TheProgressStartsEachDayAtItsShare)
{
    fill(wholeDays(kMonday, 3));
    QList<int> shown;
    frmPlayoutProgress& window = frmPlayoutProgress::Shared();
    QObject::connect(window.progOverallProcess, &QProgressBar::valueChanged, [&shown](int v) { shown << v; });
    EXPECT_TRUE(RemoveStationLogEntries(path, {kMonday, 0}, {kMonday + 2, 86399}, kEveryHour));
    EXPECT_TRUE(keys().empty());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), 100);
    for (const int start : {33, 67})
        EXPECT_TRUE(shown.contains(start)) << start;
    for (int k = 1; k < shown.size(); ++k)
        EXPECT_GE(shown[k], shown[k - 1]);
}

TEST_F(StationHourRemovalTest, TheRemovalWorksBesideAnAdaptersOpenConnection)
{
    fill(wholeDays(kMonday, 1));
    jet::DatabasePtr adapter = OpenStationDatabase(path);
    jet::RecordsetPtr log = adapter->OpenTable("Log");
    log->SetIndex("Main");
    EXPECT_TRUE(RemoveStationLogEntries(path, {kMonday, 0}, {kMonday, 11 * 3600}, kEveryHour));
    // The adapter's connection sees the rows gone and goes on writing.
    log->Seek(">=", {at(kMonday, 0)});
    ASSERT_FALSE(log->NoMatch());
    EXPECT_DOUBLE_EQ(log->Value("QIndex").toDouble(), at(kMonday, 12));
    adapter->Execute("INSERT INTO Log (QIndex, EntryType) VALUES (?, 98)", {at(kMonday, 0)});
    log->Close();
    adapter->Close();
    EXPECT_EQ(keys().size(), 25u);
}

TEST_F(StationHourRemovalTest, AFailedHourIsRolledBackAndTheOthersStillGo)
{
    fill(wholeDays(kMonday, 1));
    // A row of 10:00 that cannot be deleted: the whole hour stays.
    refuseDeleting(at(kMonday, 10, 1800), "ABORT");
    EXPECT_FALSE(RemoveStationLogEntries(path, {kMonday, 0}, {kMonday, 86399}, kEveryHour));
    EXPECT_EQ(keys(), std::vector<double>({at(kMonday, 10), at(kMonday, 10, 1800)}));
    const QStringList shown = testsupport::TakeBoxTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "There was a problem removing the 10:00 hour on the " + vbrt::FormatDate(kMonday, "Long Date"));
}

TEST_F(StationHourRemovalTest, AnHourThatEndsTheDaysTransactionLeavesTheDayWhole)
{
    // Deleting a row of Monday's 10:00 makes the engine roll the whole day's transaction back, as a
    // full disk in the middle of a statement does. Monday keeps every hour: those before it were
    // rolled back with it and none after it is removed on its own. Tuesday goes as usual.
    fill(wholeDays(kMonday, 2));
    refuseDeleting(at(kMonday, 10, 1800), "ROLLBACK");
    EXPECT_FALSE(RemoveStationLogEntries(path, {kMonday, 0}, {kMonday + 1, 86399}, kEveryHour));
    EXPECT_EQ(keys(), wholeDays(kMonday, 1));
    const QStringList shown = testsupport::TakeBoxTexts();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown[0], "There was a problem removing the 10:00 hour on the " + vbrt::FormatDate(kMonday, "Long Date"));
    EXPECT_TRUE(shown[1].startsWith("There was a problem removing the hours of the " +
                                    vbrt::FormatDate(kMonday, "Long Date") + " from the Station Database : " + path))
        << shown[1].toStdString();
    EXPECT_EQ(stationdb::Integrity(path), "ok");
}

TEST_F(StationHourRemovalTest, ADiskThatFillsMidDayLeavesWholeDaysRemoved)
{
    // Four days; the disk fills at the 12:00 hour of the second day. The first day was committed
    // before and stays removed; the second keeps every hour, those removed before the failure too,
    // and so do the days after it. Each day that could not be committed says so once.
    fill(wholeDays(kMonday, 4));
    std::unique_ptr<testsupport::FailingDisk> disk =
        std::make_unique<testsupport::FailingDisk>(path, SQLITE_FULL, ENOSPC, false);
    frmPlayoutProgress& window = frmPlayoutProgress::Shared();
    // The second day's share starts at 25 %; its 12:00 hour at 25 + 12 / 23 of 25 %.
    const QMetaObject::Connection fills =
        QObject::connect(window.progOverallProcess, &QProgressBar::valueChanged, [](int v) {
            if (v >= 38)
                testsupport::FailingDisk::FailFromNow();
        });
    EXPECT_FALSE(RemoveStationLogEntries(path, {kMonday, 0}, {kMonday + 3, 86399}, kEveryHour));
    QObject::disconnect(fills);
    disk.reset();

    EXPECT_EQ(keys(), wholeDays(kMonday + 1, 3));
    const QStringList shown = testsupport::TakeBoxTexts();
    ASSERT_EQ(shown.size(), 3) << shown.join(QLatin1Char('\n')).toStdString();
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(shown[k].startsWith("There was a problem removing the hours of the " +
                                        vbrt::FormatDate(kMonday + 1 + k, "Long Date") +
                                        " from the Station Database : " + path))
            << shown[k].toStdString();
    EXPECT_EQ(stationdb::Integrity(path), "ok");
}

} // namespace
