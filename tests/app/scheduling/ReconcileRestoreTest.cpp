#include "ReconcileTestSupport.h"

#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_FNReferences.h"

using namespace reconciletest;
using namespace Sonavel_LogFiles;
using daylogtest::ReadFile;
using daylogtest::WriteFile;

namespace {

using RestoreTest = ReconcileTest;

// Start time and flags of each entry: "98 10:00:00/0 7 10:03:35/1 ...".
QString Timing(const std::vector<LogEntry>& entries)
{
    QStringList parts;
    for (const LogEntry& e : entries) {
        const int s = int(std::lround(e.StartTime.seconds));
        parts << QString("%1 %2:%3:%4/%5")
                     .arg(e.Kind)
                     .arg(s / 3600, 2, 10, QLatin1Char('0'))
                     .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(s % 60, 2, 10, QLatin1Char('0'))
                     .arg(e.ReconcileFlags);
    }
    return parts.join(' ');
}

TEST_F(RestoreTest, RestoredHoursGetBackTheScheduledRowsAndTimes)
{
    WriteDay();
    Sonavel_FN::SaveLastEntryReference(1000); // above the day's references
    // Hour 14 holds nothing to time; hour 15 is not in the log.
    log.push_back(HourStart(14));
    WriteFile(Local(kDay, kLogKind), log);
    const QStringList scheduled = Rows();
    Digits({});
    ASSERT_TRUE(ReconcilePlayLogs(At(10, 0), At(11, 0), Mask({{kDay, 10}, {kDay, 11}})));
    ASSERT_NE(Rows(), scheduled);
    const std::vector<LogEntry> played = ReadFile(Local(kDay, kPlayLogKind));
    ASSERT_EQ(played[4].ReconcileFlags, kUnscheduled);

    // 13 is at 7 (not reconciled): never touched, even with its row timed in the hour.
    Digits({{{kDay, 10}, '8'},
            {{kDay, 11}, '8'},
            {{kDay, 12}, '8'},
            {{kDay, 14}, '8'},
            {{kDay, 15}, '8'},
            {{kDay + 1, 10}, '8'}});
    const QString played13 = "SongHistory 44@13:20:00 #999 R- c5 x0";
    AddRow(played13);
    std::vector<LogEntry> flagged = ReadFile(Local(kDay, kLogKind));
    flagged[10].ReconcileFlags = kNotPlayed; // hour 13's song
    WriteFile(Local(kDay, kLogKind), flagged);
    progress.clear();
    history->Entries.clear();

    QString mask = Mask({{kDay, 10}, {kDay, 11}, {kDay, 12}, {kDay, 13}, {kDay, 14}, {kDay, 15}, {kDay + 1, 10}});
    ASSERT_TRUE(RestoreOriginalLogs(At(10, 0), At(10, 0, 0, kDay + 1), mask));

    // Hours with something to time stay selected (the caller moves them to 7); 14, 15 and the
    // next day (no log) come back blank and stay at 8.
    EXPECT_EQ(Selected(mask), (QList<int>{10, 11, 12, 13}));
    EXPECT_TRUE(Selected(mask, kDay + 1).isEmpty());
    EXPECT_EQ(Rows(), Sorted(scheduled + QStringList{played13}));
    // The schedule's times again, no not-played flags; hour 13 as it was.
    std::vector<LogEntry> want = log;
    for (size_t i = 0; i < want.size(); ++i)
        want[i].ReconcileFlags = 0;
    want[10].ReconcileFlags = kNotPlayed;
    EXPECT_EQ(Timing(ReadFile(Local(kDay, kLogKind))).toStdString(), Timing(want).toStdString());
    EXPECT_EQ(ReadFile(Local(kDay, kPlayLogKind)), played); // play logs keep their flags

    EXPECT_EQ(progress.first(), "caption Sonavel - Restoring Original Logs");
    EXPECT_TRUE(progress.contains("task Restoring Histories from Logs.."));
    EXPECT_TRUE(progress.contains("task Starting/opening a Day.."));
    EXPECT_TRUE(progress.contains("task Finishing Restoring histories.."));
    EXPECT_EQ(progress.last(), "unload");
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    EXPECT_TRUE(history->Entries.empty()); // no activity entry for a restore
}

TEST_F(RestoreTest, AFailedHistoryStepRollsTheHourBackAndLeavesItReconciled)
{
    WriteDay();
    Digits({{{kDay, 10}, '8'}, {{kDay, 11}, '8'}});
    const QString play10 = "SongHistory 43@10:30:00 #555 R- c4 x0";
    const QString play11 = "SongHistory 43@11:30:00 #556 R- c4 x0";
    AddRow(play10);
    AddRow(play11);
    const QStringList before = Rows();
    // Rows of artist 12 (song 42, hour 10) cannot be added.
    Db().SVDatabase->Execute("CREATE TRIGGER refuse BEFORE INSERT ON ArtistHistory WHEN NEW.ItemNumber = 12 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QString mask = Mask({{kDay, 10}, {kDay, 11}});
    ASSERT_TRUE(RestoreOriginalLogs(At(10, 0), At(11, 0), mask));

    EXPECT_EQ(Selected(mask), QList<int>{11}); // 10 stays at 8, so that it can be restored again
    EXPECT_EQ(ui::TakeShownDialogs().size(), 1);
    QStringList want = before;
    want.removeAll(play11);
    EXPECT_EQ(Rows(), want);
    // The hour was retimed all the same.
    EXPECT_EQ(ReadFile(Local(kDay, kLogKind))[2].ReconcileFlags, 0);
}

TEST_F(RestoreTest, ADayLogInUseIsReportedAndItsHoursStayReconciled)
{
    WriteDay();
    Digits({{{kDay, 10}, '8'}});
    const QStringList before = Rows();
    RecordFile viewer;
    ASSERT_EQ(viewer.Open(GetLogFilePath(kDay, kLogKind), LogEntry::kSize, RecordSharing::Shared), 0);
    QString mask = Mask({{kDay, 10}, {kDay, 11}});
    ASSERT_TRUE(RestoreOriginalLogs(At(10, 0), At(11, 0), mask));
    EXPECT_EQ(ui::TakeShownDialogs().size(), 1);
    EXPECT_EQ(Selected(mask), QList<int>{11}); // 11 is at 7: not touched
    viewer.Close();
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(ReadFile(Local(kDay, kLogKind)), log);

    // A log with a part record at its end is not rewritten either.
    WriteFile(Local(kDay, kLogKind), log, QByteArray(9, 'z'));
    mask = Mask({{kDay, 10}});
    ASSERT_TRUE(RestoreOriginalLogs(At(10, 0), At(10, 0), mask));
    EXPECT_EQ(ui::TakeShownDialogs().size(), 1);
    EXPECT_TRUE(Selected(mask).isEmpty());
    EXPECT_EQ(QFileInfo(Local(kDay, kLogKind)).size(), qint64(log.size()) * 256 + 9);
    EXPECT_EQ(Rows(), before);
}

} // namespace
