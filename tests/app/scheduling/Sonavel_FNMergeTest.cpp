/*
 * Exercises the merge of a work log, in which a Start of Day record precedes the hours of each
 * day, into the day files, where a merged hour replaces the same hour of that day. The tests write
 * day files, merge through MergeIntoDailyLogs or stage the days in a DayLogRewrite that is then
 * committed or discarded, and compare the files read back by their shapes. Message boxes are
 * collected on the way, so the tests also check what the user is told.
 */
#include "DayLogTestSupport.h"
#include "tests/app/database/DatabaseTestSupport.h"

#include "app/scheduling/Sonavel_FNMerge.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QFileInfo>

#include <cmath>

using namespace daylogtest;
using namespace Sonavel_LogFiles;
using Sonavel_FN::MergeIntoDailyLogs;

namespace {

class MergeTest : public DayLogTest {
protected:
    void SetUp() override
    {
        DayLogTest::SetUp();
        answerer.defaultInput = ""; // input boxes OK on an empty text
    }
    // Takes the collected dialogs away, so a second call gives only those shown since the first.
    // Tests rely on this when they count boxes more than once.
    static QStringList Boxes()
    {
        QStringList texts;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            texts << d.text;
        return texts;
    }
    // The file name is fixed, so a path returned earlier leads to the work log written last.
    static QString WorkFile(const std::vector<LogEntry>& work)
    {
        QString path = testsupport::TestPath("work.tmp");
        WriteFile(path, work);
        return path;
    }
    testsupport::ScriptedAnswerer answerer;
};

LogEntry StartOfDay(int32_t day)
{
    return Entry(day, 0, kEntryStartOfDay);
}

LogEntry Empty(int32_t day, int hour)
{
    return Entry(day, hour, kEntryEmpty);
}

TEST_F(MergeTest, TableOfCases)
{
    const int32_t d = kDay;
    struct Case {
        const char* name;
        std::vector<LogEntry> day; // the day file before (none when empty and !exists)
        bool exists;
        std::vector<LogEntry> work;
        // A shape lists entries as type@hour:number, with type 98 opening an hour. Hour(d, 7, 1,
        // 50) gives that opening and one entry numbered 7 * 100 + 50 + 1 = 751, so the 50 tells
        // the work log's entry from the day's own 701.
        const char* expected;
    };
    // The last row shows that an hour with nothing but its opening record still replaces: 601 and
    // 602 both go and only 98@6:0 is left.
    const Case cases[] = {
        {"an hour of the work log replaces the same hour only", Concat({Hour(d, 6, 1), Hour(d, 7, 2), Hour(d, 8, 1)}),
         true, Concat({{StartOfDay(d)}, Hour(d, 7, 1, 50)}), "98@6:0 7@6:601 98@7:0 7@7:751 98@8:0 7@8:801"},
        {"an hour the day lacks goes before the first later hour and nothing is dropped",
         Concat({Hour(d, 6, 1), Hour(d, 7, 1)}), true, Concat({{StartOfDay(d)}, Hour(d, 5, 1)}),
         "98@5:0 7@5:501 98@6:0 7@6:601 98@7:0 7@7:701"},
        {"empty records before a merged hour go, after the last merged hour they stay",
         Concat({Hour(d, 6, 1), {Empty(d, 6)}, Hour(d, 7, 1), Hour(d, 8, 0), {Empty(d, 8)}}), true,
         Concat({{StartOfDay(d)}, Hour(d, 7, 1, 50)}), "98@6:0 7@6:601 98@7:0 7@7:751 98@8:0 0@8:0"},
        {"a day without a file gets the work log's hours, without its Start of Day",
         {},
         false,
         Concat({{StartOfDay(d)}, Hour(d, 9, 2)}),
         "98@9:0 7@9:901 7@9:902"},
        {"Hour End and Empty entries of the work log never reach the day", Hour(d, 6, 1), true,
         Concat({{StartOfDay(d), Empty(d, 0)}, Hour(d, 7, 1), {Entry(d, 7, kEntryHourEnd), Empty(d, 7)}}),
         "98@6:0 7@6:601 98@7:0 7@7:701"},
        {"an hour of the day file with an entry out of order is replaced up to the next hour",
         Concat({Hour(d, 6, 2), Hour(d, 7, 1)}), true, Concat({{StartOfDay(d)}, Hour(d, 6, 0)}),
         "98@6:0 98@7:0 7@7:701"},
    };
    for (const Case& c : cases) {
        // Without this the case that has no day file would merge into the result of the case
        // before it.
        QFile::remove(LocalDayPath(d));
        if (c.exists)
            WriteFile(LocalDayPath(d), c.day);
        std::vector<int32_t> replaced;
        EXPECT_TRUE(MergeIntoDailyLogs(WorkFile(c.work), "LOG", &replaced)) << c.name;
        EXPECT_EQ(Shape(ReadFile(LocalDayPath(d))), c.expected) << c.name;
        EXPECT_EQ(replaced, std::vector<int32_t>{d}) << c.name;
        // The day file must be alone in the folder: a merge that succeeds leaves no working file
        // or second copy behind.
        EXPECT_EQ(QDir(testsupport::TestPath("station/LOGS")).entryList(QDir::Files), QStringList{"040315.LOG"})
            << c.name;
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(MergeTest, EmptyRecordsOfADaysRemainderGoWhenAnotherDayFollows)
{
    // The Empty at 8 comes after the day's last merged hour, 7, but still goes because another day
    // follows in the work log. The next day is the last one, so its Empty at 6 stays.
    WriteFile(LocalDayPath(kDay), Concat({Hour(kDay, 6, 1), Hour(kDay, 8, 1), {Empty(kDay, 8)}}));
    WriteFile(LocalDayPath(kDay + 1), Concat({Hour(kDay + 1, 6, 1), {Empty(kDay + 1, 6)}}));
    const auto work = Concat({{StartOfDay(kDay)}, Hour(kDay, 7, 1), {StartOfDay(kDay + 1)}, Hour(kDay + 1, 5, 1)});
    ASSERT_TRUE(MergeIntoDailyLogs(work, "PLY")); // no play logs yet: those days are new
    std::vector<int32_t> replaced;
    ASSERT_TRUE(MergeIntoDailyLogs(work, "LOG", &replaced));
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601 98@7:0 7@7:701 98@8:0 7@8:801");
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay + 1))), "98@5:0 7@5:501 98@6:0 7@6:601 0@6:0");
    EXPECT_EQ(replaced, (std::vector<int32_t>{kDay, kDay + 1}));
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay, "PLY"))), "98@7:0 7@7:701");
}

TEST_F(MergeTest, ADayInUseStopsTheMergeThereAndNamesItsFile)
{
    for (int n = 0; n < 3; ++n)
        WriteFile(LocalDayPath(kDay + n), Hour(kDay + n, 6, 1));
    std::vector<LogEntry> work;
    for (int n = 0; n < 3; ++n)
        work = Concat({work, {StartOfDay(kDay + n)}, Hour(kDay + n, 7, 1)});
    // The open viewer keeps the merge from taking the middle day. Days are put in place one by one
    // here, so the first is already replaced when the second fails, and the third stays as it was.
    RecordFile viewer;
    ASSERT_EQ(viewer.Open(DayPath(kDay + 1), 256, RecordSharing::Shared), 0);
    std::vector<int32_t> replaced;
    EXPECT_FALSE(MergeIntoDailyLogs(work, "LOG", &replaced));
    // The list is valid after a failure too: it names the days already changed on disk.
    EXPECT_EQ(replaced, std::vector<int32_t>{kDay});
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601 98@7:0 7@7:701");
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay + 1))), "98@6:0 7@6:601");
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay + 2))), "98@6:0 7@6:601");
    EXPECT_EQ(Boxes(), QStringList{"The original LOG file (040316.LOG) could not be 'locked' to be modified.\n\n"
                                   "This may be because you or another user are currently viewing it in a\n"
                                   "Schedule Viewer or it is being used during scheduling or unscheduling."});
}

TEST_F(MergeTest, StagedDaysCommitOrDiscardAsOneSet)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
    const auto work = Concat({{StartOfDay(kDay)}, Hour(kDay, 7, 1), {StartOfDay(kDay + 1)}, Hour(kDay + 1, 7, 1)});
    {
        // This set ends without Commit, which has to undo both kinds of day: the one that had a
        // file and the one that would be new.
        DayLogRewrite days("LOG");
        std::vector<int32_t> merged;
        ASSERT_TRUE(Sonavel_FN::MergeIntoStagedDays(work, days, &merged));
        EXPECT_EQ(merged, (std::vector<int32_t>{kDay, kDay + 1}));
        // Held until the set ends: a viewer cannot open the days meanwhile.
        RecordFile viewer;
        EXPECT_EQ(viewer.Open(DayPath(kDay), 256, RecordSharing::Shared), vbrt::errPermissionDenied);
    } // discarded, as after a failed scheduling run
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601");
    EXPECT_FALSE(QFileInfo::exists(LocalDayPath(kDay + 1)));
    // Staging the same days again shows that the discarded set has let go of them.
    DayLogRewrite days("LOG");
    ASSERT_TRUE(Sonavel_FN::MergeIntoStagedDays(work, days));
    ASSERT_TRUE(days.Commit());
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay + 1))), "98@7:0 7@7:701");
}

TEST_F(MergeTest, WorkLogsThatGiveNothingChangeNothing)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
    EXPECT_FALSE(MergeIntoDailyLogs(testsupport::TestPath("missing.tmp"), "LOG"));
    EXPECT_FALSE(MergeIntoDailyLogs(WorkFile({}), "LOG"));
    // Entries before any Start of Day are written nowhere and reported.
    std::vector<int32_t> replaced{1};
    EXPECT_FALSE(MergeIntoDailyLogs(WorkFile(Hour(kDay, 6, 2)), "LOG", &replaced));
    // The list came in holding 1, so finding it empty shows that a merge clears it even when it
    // fails.
    EXPECT_TRUE(replaced.empty());
    // Boxes pile up until they are taken, so a count of 1 also means that the missing and the
    // empty work log above failed without a box.
    EXPECT_EQ(Boxes().size(), 1);
    // A day of 0 takes nothing either.
    EXPECT_FALSE(MergeIntoDailyLogs(WorkFile(Concat({{StartOfDay(0)}, Hour(0, 6, 2)})), "LOG"));
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601");
}

TEST_F(MergeTest, AWorkFileWithAPartRecordAndOddTimesIsReadAsFarAsItGoes)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
    std::vector<LogEntry> work = Concat({{StartOfDay(kDay)}, Hour(kDay, 7, 1)});
    work.push_back(Entry(kDay, 0, kEntryHourStart));
    // NaN compares false with every number, so this record can be neither equal to nor earlier
    // than another hour. It is expected at the end of the day with its time unchanged.
    work.back().Hour.seconds = std::nanf("");
    const QString path = testsupport::TestPath("work.tmp");
    WriteFile(path, work, QByteArray(100, '\x7f'));
    // The part record is left out, and said so: the merge did not take the whole work log.
    EXPECT_FALSE(MergeIntoDailyLogs(path, "LOG"));
    const std::vector<LogEntry> day = ReadFile(LocalDayPath(kDay));
    // Two entries of hour 6, two of hour 7 and the one with the NaN time. The check must stop the
    // test on failure, because the lines below index up to day[4].
    ASSERT_EQ(day.size(), 5u);
    EXPECT_EQ(Shape({day.begin(), day.begin() + 4}), "98@6:0 7@6:601 98@7:0 7@7:701");
    EXPECT_TRUE(std::isnan(day[4].Hour.seconds));
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("its last record was cut short and was left out")) << boxes[0].toStdString();
}

// A day file cut inside a record is merged as far as its last whole record; the damaged file is
// kept beside it byte for byte under a name no reader takes, and the box names it.
TEST_F(MergeTest, ADamagedDayIsKeptBesideAndReported)
{
    struct Case {
        const char* name;
        std::vector<LogEntry> day;
        std::vector<LogEntry> work;
        bool result;
        const char* expected; // the day file after; nullptr: the day has no file
    };
    // In the second row the day file holds only the stray bytes and the work log only a Start of
    // Day. No entry remains, so the day ends without a file and the merge gives false, but the
    // damaged bytes must still be found in the copy.
    const Case cases[] = {
        {"merged into", Hour(kDay, 6, 1), Concat({{StartOfDay(kDay)}, Hour(kDay, 7, 1)}), true,
         "98@6:0 7@6:601 98@7:0 7@7:701"},
        {"left with no entry", {}, {StartOfDay(kDay)}, false, nullptr},
    };
    const QDir logs(testsupport::TestPath("station/LOGS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies kept by the previous case would otherwise be counted with this one's.
        for (const QString& name : logs.entryList(QDir::Files))
            QFile::remove(logs.filePath(name));
        WriteFile(LocalDayPath(kDay), c.day, QByteArray(100, '\x5a'));
        QFile original(LocalDayPath(kDay));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // Read before the merge, which replaces or removes the file, to have something to compare
        // the kept copy with.
        const QByteArray before = original.readAll();
        // On Windows a handle left open here could keep the merge from replacing the file.
        original.close();

        EXPECT_EQ(MergeIntoDailyLogs(c.work, "LOG"), c.result);
        if (c.expected)
            EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), c.expected);
        else
            EXPECT_FALSE(QFileInfo::exists(LocalDayPath(kDay)));
        const QStringList copies = logs.entryList({"040315.LOG.*.CUT"}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        QFile copy(logs.filePath(copies[0]));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), before);
        EXPECT_EQ(logs.entryList(QDir::Files).size(), c.expected ? 2 : 1);
        const QStringList boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains("is kept beside it as " + copies[0])) << boxes[0].toStdString();
    }
}

TEST_F(MergeTest, ADayThatCannotBePutInPlaceIsReportedWithItsNewFileBeside)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
    DayLogRewrite days("LOG");
    ASSERT_TRUE(Sonavel_FN::MergeIntoStagedDays(Concat({{StartOfDay(kDay)}, Hour(kDay, 7, 1)}), days));
    // Something that cannot be renamed over (a folder) has taken the day's name meanwhile.
    QFile::remove(LocalDayPath(kDay));
    // The entry inside keeps the folder from being removed as an empty one, so the name stays
    // taken when Commit tries to use it.
    ASSERT_TRUE(QDir().mkpath(LocalDayPath(kDay) + "/x"));
    EXPECT_FALSE(days.Commit());
    EXPECT_EQ(days.Failures(), std::vector<int32_t>{kDay});
    ASSERT_EQ(days.LeftBeside().size(), 1u);
    // The merged day is not lost when it cannot take its name: the file left beside it holds the
    // old hour and the new one.
    EXPECT_EQ(Shape(ReadFile(days.LeftBeside()[0])), "98@6:0 7@6:601 98@7:0 7@7:701");
    // The boxes are taken only after this, so the count of 1 covers Commit as well: the user hears
    // of the failed day once.
    Sonavel_FN::ReportUnreplacedDays(days);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("removing the old log file: ")) << boxes[0].toStdString();
}

} // namespace
