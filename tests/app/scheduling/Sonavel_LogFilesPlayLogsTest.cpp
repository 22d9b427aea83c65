/*
 * Checks copying scheduled day logs into play logs and removing hours from play logs, working on
 * day files in a station opened by the fixture. A test writes the files, passes a 168-character
 * mask of chosen hours with a start and an end time, then looks at both the files and the mask,
 * which the operations change to show what was done. Hour status comes from a ScheduleHistory row:
 * here 7 keeps an hour from being copied and 8 keeps it from being removed. A day that cannot be
 * handled still gives true, with its marks cleared; false is expected only without a database.
 */
#include "DayLogTestSupport.h"
#include "StationSupport.h"
#include "tests/app/database/DatabaseTestSupport.h"

#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFileInfo>

using namespace daylogtest;
using namespace Sonavel_LogFiles;

namespace {

// Records what the operations show in the progress window.
struct ProgressLog {
    // Kept in the order the calls came, since a test looks at the first and the last one.
    QStringList calls;
};

class StandInProgress : public iPlayoutProgress {
public:
    explicit StandInProgress(ProgressLog& log) : m_log(log) {}
    void SetCaption(const QString& c) override { m_log.calls << "caption " + c; }
    void SetCurrentTask(const QString& t) override { m_log.calls << "task " + t; }
    void SetOverallProgress(int p) override { m_log.calls << "bar " + QString::number(p); }
    void Show() override { m_log.calls << "show"; }
    void Unload() override { m_log.calls << "unload"; }

private:
    ProgressLog& m_log;
};

class PlayLogsTest : public OpenStationTest {
protected:
    void SetUp() override
    {
        OpenStationTest::SetUp();
        answerer.defaultInput = ""; // input boxes OK on an empty text
        QDir().mkpath(QFileInfo(Local(kDay, kLogKind)).absolutePath());
    }
    // The path for the test's own reading and writing. RecordFile is opened with the plain
    // GetLogFilePath result instead, so keep the two forms apart.
    static QString Local(int32_t day, const QString& kind) { return LocalRecordPath(GetLogFilePath(day, kind)); }
    // A mask selecting the hours of kDay ('Y').
    static QString Mask(const std::vector<int>& hours, int32_t day = kDay)
    {
        // One character for each hour of the week, 7 * 24 = 168, where a space means not chosen.
        // Marks for the other days of the week share the string with kDay's.
        QString mask(168, QLatin1Char(' '));
        for (int h : hours)
            mask[GeneralFunctions::GetHourOfWeek(day, int16_t(h))] = QLatin1Char('Y');
        return mask;
    }
    // The selected hours of kDay in the mask.
    static QList<int> Selected(const QString& mask, int32_t day = kDay)
    {
        // Whatever is not a space counts as selected, so a mark other than 'Y' would show up here
        // too.
        QList<int> hours;
        for (int h = 0; h < 24; ++h)
            if (mask[GeneralFunctions::GetHourOfWeek(day, int16_t(h))] != QLatin1Char(' '))
                hours << h;
        return hours;
    }
    // Status digits of kDay's hours (others '5').
    void Digits(const std::map<int, char>& digits)
    {
        // Adds a row for the whole week of kDay and replaces none. A test that calls this again
        // has to delete the earlier row first, as RemovalCases does.
        QString row(168, QLatin1Char('5'));
        for (auto [h, d] : digits)
            row[GeneralFunctions::GetHourOfWeek(kDay, int16_t(h))] = QLatin1Char(d);
        Db().SVDatabase->Execute("INSERT INTO ScheduleHistory (Week, Scheduled) VALUES (?, ?)",
                                 {GeneralFunctions::GetWeekNumber(kDay), row});
    }
    static QString FileShape(int32_t day, const QString& kind) { return Shape(ReadFile(Local(day, kind))); }
};

TEST_F(PlayLogsTest, CopyTakesTheSelectedHoursIntoThePlayLog)
{
    Digits({{11, '7'}});
    WriteFile(Local(kDay, kLogKind),
              Concat({Hour(kDay, 9, 1), Hour(kDay, 10, 2), Hour(kDay, 11, 1), Hour(kDay, 12, 1)}));
    // The 50 sets the play log's own entries apart from the scheduled ones, so the result shows
    // which source each hour came from.
    WriteFile(Local(kDay, kPlayLogKind), Concat({Hour(kDay, 8, 1, 50), Hour(kDay, 10, 1, 50), Hour(kDay, 11, 1, 50)}));
    ProgressLog log;
    SetPlayoutProgressMaker([&] { return std::make_unique<StandInProgress>(log); });
    // 10 and 12 are copied; 11 holds 7; 13 is not in the log; 9 is not selected.
    QString mask = Mask({10, 11, 12, 13});
    // The range runs from 9:00:00 to 13:00:10, so its last hour is only touched, yet hour 13 is
    // still visited, as the progress texts show.
    ASSERT_TRUE(CopyToPlayLogs({kDay, 9 * 3600.0f}, {kDay, 13 * 3600.0f + 10}, mask));
    EXPECT_EQ(Selected(mask), (QList<int>{10, 12}));
    const std::vector<LogEntry> ply = ReadFile(Local(kDay, kPlayLogKind));
    // Hour 8 lies outside the range and stays, 10 is replaced by the longer scheduled block, 11
    // keeps the play log's version and 12 is added between existing hours and the end.
    EXPECT_EQ(Shape(ply).toStdString(),
              Shape(Concat({Hour(kDay, 8, 1, 50), Hour(kDay, 10, 2), Hour(kDay, 11, 1, 50), Hour(kDay, 12, 1)}))
                  .toStdString());
    EXPECT_EQ(log.calls.first(), "caption Sonavel - Copying to Play Logs");
    EXPECT_TRUE(log.calls.contains("task Merging Play Logs.."));
    EXPECT_TRUE(log.calls.contains("task Finishing Copying Scheduled Logs.."));
    EXPECT_EQ(log.calls.last(), "unload");
    EXPECT_TRUE(log.calls.filter(", Time : 13:00").size() == 1);
    // The pointer has to be back to the default once the copy returns.
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(PlayLogsTest, CopyMarksNothingForMissingLogsOrPlayLogsInUse)
{
    // kDay has no log; kDay + 1's play log is held open elsewhere, which stops the merge there.
    for (int32_t day : {kDay + 1, kDay + 2})
        WriteFile(Local(day, kLogKind), Hour(day, 4, 1));
    WriteFile(Local(kDay + 1, kPlayLogKind), Hour(kDay + 1, 3, 1));
    RecordFile viewer;
    // Even a shared open is enough to keep the merge from taking the play log.
    ASSERT_EQ(viewer.Open(GetLogFilePath(kDay + 1, kPlayLogKind), LogEntry::kSize, RecordSharing::Shared), 0);
    QString mask(168, QLatin1Char('Y'));
    // True although nothing gets copied: the caller learns the outcome from the mask and the box,
    // not from the result.
    ASSERT_TRUE(CopyToPlayLogs({kDay, 0}, {kDay + 2, 86399}, mask));
    EXPECT_TRUE(Selected(mask, kDay).isEmpty());
    EXPECT_TRUE(Selected(mask, kDay + 1).isEmpty());
    // kDay + 2 has a log and a free play log, but it comes after the day in use, so it is not
    // reached and its marks go as well.
    EXPECT_TRUE(Selected(mask, kDay + 2).isEmpty());
    EXPECT_EQ(mask[GeneralFunctions::GetHourOfWeek(kDay + 3, 0)], QLatin1Char('Y')); // outside the range
    EXPECT_FALSE(ui::TakeShownDialogs().isEmpty()); // the merge said the play log is in use
    viewer.Close();
    EXPECT_EQ(FileShape(kDay + 1, kPlayLogKind).toStdString(), Shape(Hour(kDay + 1, 3, 1)).toStdString());
    EXPECT_FALSE(QFileInfo::exists(Local(kDay, kPlayLogKind)));
    EXPECT_FALSE(QFileInfo::exists(Local(kDay + 2, kPlayLogKind)));
    // Once the play log is free the copy goes through; a missing play log is made.
    mask = QString(168, QLatin1Char('Y'));
    // The mask had to be filled again because the first call cleared these days. Each log holds
    // hour 4 alone, so of 24 marks a day one is left.
    ASSERT_TRUE(CopyToPlayLogs({kDay + 1, 0}, {kDay + 2, 86399}, mask));
    EXPECT_EQ(Selected(mask, kDay + 1), (QList<int>{4}));
    EXPECT_EQ(Selected(mask, kDay + 2), (QList<int>{4}));
    EXPECT_EQ(FileShape(kDay + 1, kPlayLogKind).toStdString(),
              Shape(Concat({Hour(kDay + 1, 3, 1), Hour(kDay + 1, 4, 1)})).toStdString());
    EXPECT_EQ(FileShape(kDay + 2, kPlayLogKind).toStdString(), Shape(Hour(kDay + 2, 4, 1)).toStdString());
}

// A scheduled log cut inside a record has lost the end of its last hour: that hour is not copied
// (nor counted as copied), and the box says so; the whole hours before it are copied.
TEST_F(PlayLogsTest, CopyLeavesOutTheHourACutLogLost)
{
    // The 100 extra bytes are less than one record and follow hour 10, which makes 10 the hour in
    // doubt while 9 is known to be whole.
    WriteFile(Local(kDay, kLogKind), Concat({Hour(kDay, 9, 1), Hour(kDay, 10, 2)}), QByteArray(100, '\x33'));
    QString mask = Mask({9, 10});
    ASSERT_TRUE(CopyToPlayLogs({kDay, 0}, {kDay, 86399}, mask));
    EXPECT_EQ(Selected(mask), (QList<int>{9}));
    EXPECT_EQ(FileShape(kDay, kPlayLogKind).toStdString(), Shape(Hour(kDay, 9, 1)).toStdString());
    const QList<ui::ShownDialog> boxes = ui::TakeShownDialogs();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains("its hour 10:00, whose end went with the cut, was not copied"))
        << boxes[0].text.toStdString();
}

// One removal on kDay. When first and last are 0 and 23 the test marks all 24 hours itself and
// works out the expected marks, so selected and stillSelected are not used.
struct RemoveCase {
    const char* what;
    int first, last;
    std::vector<int> selected;
    std::map<int, char> digits;
    std::vector<std::vector<LogEntry>> file;  // the play log's hour blocks
    std::vector<std::vector<LogEntry>> after; // empty: no file afterwards
    QList<int> stillSelected;
};

TEST_F(PlayLogsTest, RemovalCases)
{
    // The 2 makes hour 7 longer than its neighbours, so cutting it out has to move hour 9 by more
    // than a one-entry block.
    const auto h6 = Hour(kDay, 6, 1), h7 = Hour(kDay, 7, 2), h9 = Hour(kDay, 9, 1);
    const std::vector<RemoveCase> cases = {
        {"one hour out of a range", 6, 9, {7}, {{7, '7'}}, {h6, h7, h9}, {h6, h9}, {7}},
        {"an hour the file lacks", 8, 8, {8}, {{8, '7'}}, {h6, h7, h9}, {h6, h7, h9}, {8}},
        {"a reconciled hour stays", 6, 9, {6, 7}, {{6, '8'}}, {h6, h7, h9}, {h6, h9}, {7}},
        {"nothing left: no file", 6, 9, {6, 7, 9}, {}, {h6, h7, h9}, {}, {6, 7, 9}},
        {"whole day", 0, 23, {}, {}, {h6, h7, h9}, {}, {}},
        {"whole day with a reconciled hour", 0, 23, {}, {{9, '8'}}, {h6, h7, h9}, {h9}, {}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Digits only inserts, so the row of the case before would otherwise still be there for
        // the same week.
        Db().SVDatabase->Execute("DELETE FROM ScheduleHistory");
        Digits(c.digits);
        std::vector<LogEntry> file;
        for (const auto& b : c.file)
            file.insert(file.end(), b.begin(), b.end());
        WriteFile(Local(kDay, kPlayLogKind), file);
        const bool whole = c.first == 0 && c.last == 23;
        QString mask =
            whole ? Mask({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
                  : Mask(c.selected);
        // The end lies one second into the last hour: for last = 9 it is 32401. The whole-day
        // cases thus end at 23:00:01, not at midnight, and still count as the full day.
        ASSERT_TRUE(RemovePlayLogs({kDay, c.first * 3600.0f}, {kDay, c.last * 3600.0f + 1}, mask));
        QList<int> expectSelected = c.stillSelected;
        if (whole) {
            expectSelected.clear();
            // A mark survives when its hour is gone from the play log, whether it was there before
            // or not; a reconciled hour loses its mark. With 9 on '8' this leaves 23 hours.
            for (int h = 0; h < 24; ++h)
                if (!(c.digits.count(h) && c.digits.at(h) == '8'))
                    expectSelected << h;
        }
        EXPECT_EQ(Selected(mask), expectSelected);
        if (c.after.empty()) {
            EXPECT_FALSE(QFileInfo::exists(Local(kDay, kPlayLogKind)));
        } else {
            std::vector<LogEntry> after;
            for (const auto& b : c.after)
                after.insert(after.end(), b.begin(), b.end());
            // Compares whole entries rather than their shape, since the hours that stay must come
            // through unchanged.
            EXPECT_EQ(ReadFile(Local(kDay, kPlayLogKind)), after);
        }
    }
}

TEST_F(PlayLogsTest, RemovalLeavesADayInUseOrBrokenAsItWas)
{
    const auto file = Concat({Hour(kDay, 6, 1), Hour(kDay, 7, 1)});
    WriteFile(Local(kDay, kPlayLogKind), file);
    {
        RecordFile viewer;
        ASSERT_EQ(viewer.Open(GetLogFilePath(kDay, kPlayLogKind), LogEntry::kSize, RecordSharing::Shared), 0);
        // Removing some hours and removing the whole day are both tried, as the one rewrites the
        // file and the other leaves none.
        for (bool whole : {false, true}) {
            QString mask = whole ? QString(168, QLatin1Char('Y')) : Mask({7});
            ASSERT_TRUE(RemovePlayLogs({kDay, whole ? 0 : 6 * 3600.0f}, {kDay, whole ? 86399 : 7 * 3600.0f}, mask));
            EXPECT_TRUE(Selected(mask).isEmpty());
            // Taking the boxes also empties the list, so each pass counts its own single box.
            EXPECT_EQ(ui::TakeShownDialogs().size(), 1);
        }
    }
    EXPECT_EQ(ReadFile(Local(kDay, kPlayLogKind)), file);

    // A part record at the end: not rewritten.
    WriteFile(Local(kDay, kPlayLogKind), file, QByteArray(17, 'x'));
    QString mask = Mask({7});
    ASSERT_TRUE(RemovePlayLogs({kDay, 6 * 3600.0f}, {kDay, 7 * 3600.0f}, mask));
    EXPECT_TRUE(Selected(mask).isEmpty());
    // Two hours of two 256-byte records and the 17 stray bytes, 1041 in all: the file has its old
    // size although the call gave true.
    EXPECT_EQ(QFileInfo(Local(kDay, kPlayLogKind)).size(), 2 * 2 * 256 + 17);

    // No play log: nothing changes, the hours stay selected.
    mask = Mask({7});
    ASSERT_TRUE(RemovePlayLogs({kDay + 1, 6 * 3600.0f}, {kDay + 1, 7 * 3600.0f}, mask));
    EXPECT_EQ(Selected(mask), (QList<int>{7}));
}

// Uses no fixture, so no station is open. Unlike a day in use, this leaves every mark as it was.
TEST(PlayLogsWithoutDatabase, DoNothing)
{
    QString mask(168, QLatin1Char('Y'));
    EXPECT_FALSE(CopyToPlayLogs({kDay, 0}, {kDay, 0}, mask));
    EXPECT_FALSE(RemovePlayLogs({kDay, 0}, {kDay, 0}, mask));
    EXPECT_EQ(mask, QString(168, QLatin1Char('Y')));
}

} // namespace
