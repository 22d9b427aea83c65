#include "ReconcileTestSupport.h"

#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_FNReferences.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <limits>
#include <set>

using namespace reconciletest;
using namespace Sonavel_LogFiles;
using daylogtest::ReadFile;
using daylogtest::WriteFile;

namespace {

QString LongDate(int32_t day)
{
    return QLocale().toString(QDate(1899, 12, 30).addDays(day), QLocale::LongFormat);
}

TEST_F(ReconcileTest, PlaysMoveOrAddRowsUnplayedRowsGoAndBothLogsAreFlagged)
{
    WriteDay();
    Digits({{{kDay, 12}, '8'}});
    Sonavel_FN::SaveLastReconcileReference(40);
    Sonavel_FN::SaveLastEntryReference(200);
    // 12 is already reconciled and 13 is not selected: both stay as they are.
    const QString mask = Mask({{kDay, 10}, {kDay, 11}, {kDay, 12}});
    ASSERT_TRUE(ReconcilePlayLogs(At(10, 0), At(13, 15), mask));

    const std::vector<LogEntry> played = ReadFile(Local(kDay, kPlayLogKind));
    ASSERT_EQ(played.size(), ply.size());
    const int32_t a = played[4].EntryReference;  // song 43 at 10:30, unscheduled
    const int32_t b = played[10].EntryReference; // song 42 at 11:04, unscheduled
    EXPECT_GT(a, 200);
    EXPECT_GT(b, 200);
    EXPECT_NE(a, b);
    EXPECT_GT(Sonavel_FN::NextEntryReference(), std::max(a, b)); // never handed out again

    std::vector<LogEntry> wantPly = ply;
    wantPly[1].ReconcileFlags = 0; // had its scheduled rows
    wantPly[1].Category = 3;
    wantPly[1].Type = 2;
    wantPly[2].Kind = kEntrySong; // the cart is song 43
    wantPly[2].Number = 43;
    wantPly[2].Category = 4;
    wantPly[2].Type = 0;     // an empty type
    wantPly[3].Category = 2; // the link's card
    wantPly[3].Type = 6;
    wantPly[4].EntryReference = a;
    wantPly[4].ReconcileFlags = kUnscheduled;
    wantPly[4].Category = 4;
    wantPly[9].Category = 4;
    wantPly[10].EntryReference = b;
    wantPly[10].ReconcileFlags = kUnscheduled;
    wantPly[10].Category = 3;
    wantPly[10].Type = 2;
    // The unknown cart and song, the hardware entry and hours 12 and 13 are untouched.
    EXPECT_EQ(played, wantPly);

    std::vector<LogEntry> wantLog = log;
    wantLog[2].ReconcileFlags = 0;          // played: the earlier flag goes
    wantLog[4].ReconcileFlags = kNotPlayed; // song 44 was not played
    EXPECT_EQ(ReadFile(Local(kDay, kLogKind)), wantLog);

    QStringList want;
    want << RowsOf(kEntrySong, 42, At(10, 1, 10), 100, 41, 3) << RowsOf(kEntrySong, 43, At(10, 5), 101, 41, 4)
         << RowsOf(kEntryLink, 8, At(10, 9), 102, 41, 2) << RowsOf(kEntrySong, 43, At(10, 30), a, 41, 4)
         << RowsOf(kEntrySong, 43, At(11, 0, 30), 104, 41, 4)
         // A new play of a song with two artists gets a row for each artist and each group.
         << RowsOf(kEntrySong, 42, At(11, 4), b, 41, 3) << RowsOf(kEntrySong, 44, At(12, 0), 105, -1, 5)
         << RowsOf(kEntrySong, 42, At(13, 0), 106, -1, 3);
    EXPECT_EQ(Rows(), Sorted(want));

    EXPECT_EQ(Setting("Schedule.LastReconcileReference"), "41");
    ASSERT_EQ(history->Entries.size(), 1u);
    const ActivityHistoryEntry& entry = history->Entries[0];
    EXPECT_EQ(entry.ApplicationCode, 64);
    EXPECT_EQ(entry.ActionCode, 212);
    EXPECT_EQ(entry.ActionText, "Reconcile Play Logs");
    EXPECT_EQ(entry.Notes, GeneralFunctions::DayTimeToLongText(At(10, 0), 14) + " to " +
                               GeneralFunctions::DayTimeToLongText(At(13, 15), 14));
    EXPECT_EQ(entry.Result, 1);

    EXPECT_EQ(progress.first(), "caption Sonavel - Reconciling Play Logs");
    EXPECT_TRUE(progress.contains("task Reconciling Entries from Play Logs.."));
    EXPECT_TRUE(progress.contains("task Starting/opening Play Logs.." + LongDate(kDay)));
    EXPECT_TRUE(progress.contains("task Date : " + LongDate(kDay) + ", Time : 13:00"));
    EXPECT_TRUE(progress.contains("task Finishing Reconciling Play Logs.."));
    EXPECT_EQ(progress.last(), "unload");
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

// A play whose reference is that of another item's rows (a play log numbered apart from the
// history) is a play without a scheduled row: the other item's rows stay, and the play gets a
// reference of its own, its own rows and the unscheduled-play flag.
TEST_F(ReconcileTest, APlayUnderAnotherItemsReferenceLeavesThoseRowsAndGetsItsOwn)
{
    Digits({});
    Sonavel_FN::SaveLastReconcileReference(40);
    Sonavel_FN::SaveLastEntryReference(200);
    // The history's plays of earlier days: song 42 (reference 100), link 8 (101), song 44 (102).
    const QStringList earlier = RowsOf(kEntrySong, 42, At(6, 3, 5, kDay - 26), 100, -1, 3) +
                                RowsOf(kEntryLink, 8, At(7, 0, 0, kDay - 26), 101, -1, 2) +
                                RowsOf(kEntrySong, 44, At(9, 0, 0, kDay - 1), 102, -1, 5);
    for (const QString& row : earlier)
        AddRow(row);
    // Today's schedule: song 42 at 00:15 (reference 103); song 43 was played under that reference.
    log = {HourStart(0), Item(kEntrySong, 42, At(0, 15), 103)};
    ScheduleRows(log);
    struct Case {
        const char* what;
        LogEntry play;
    };
    const std::vector<Case> cases = {
        {"song 43 under song 42's reference", Item(kEntrySong, 43, At(0, 3, 5), 100)},
        {"a cart of song 44 under link 8's reference", Cart("S44", At(0, 6), 101)},
        {"song 42 under song 44's reference", Item(kEntrySong, 42, At(0, 9), 102)},
        {"song 43 under today's entry of song 42", Item(kEntrySong, 43, At(0, 15, 30), 103)},
    };
    ply = {HourStart(0)};
    for (const Case& c : cases)
        ply.push_back(c.play);
    WriteFile(Local(kDay, kLogKind), log);
    WriteFile(Local(kDay, kPlayLogKind), ply);

    ASSERT_TRUE(ReconcilePlayLogs(At(0, 0), At(0, 59), Mask({{kDay, 0}})));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());

    const std::vector<LogEntry> played = ReadFile(Local(kDay, kPlayLogKind));
    ASSERT_EQ(played.size(), ply.size());
    QStringList want = earlier;
    std::set<int32_t> references;
    for (size_t i = 0; i < cases.size(); ++i) {
        const LogEntry& e = played[i + 1];
        SCOPED_TRACE(cases[i].what);
        const int32_t number = cases[i].play.Kind == kCart ? 44 : int32_t(cases[i].play.Number);
        EXPECT_GT(e.EntryReference, 200); // a new reference, written into the play log
        EXPECT_EQ(e.ReconcileFlags, kUnscheduled);
        EXPECT_EQ(e.Kind, kEntrySong);
        EXPECT_EQ(e.Number, number);
        references.insert(e.EntryReference);
        want << RowsOf(kEntrySong, number, cases[i].play.StartTime, e.EntryReference, 41, Song(number)->category);
    }
    EXPECT_EQ(references.size(), cases.size());
    EXPECT_GT(Sonavel_FN::NextEntryReference(), *references.rbegin()); // never handed out again
    // Song 42's entry of today was not played: its rows go and it is flagged.
    EXPECT_EQ(ReadFile(Local(kDay, kLogKind))[1].ReconcileFlags, kNotPlayed);
    EXPECT_EQ(Rows(), Sorted(want));
}

// The rows of the played item's own reference are still moved, whatever other rows there are.
TEST_F(ReconcileTest, APlayUnderItsOwnReferenceMovesItsRows)
{
    Digits({});
    Sonavel_FN::SaveLastReconcileReference(40);
    for (const QString& row : RowsOf(kEntrySong, 43, At(6, 3, 5, kDay - 26), 100, -1, 4) +
                                  RowsOf(kEntryLink, 8, At(7, 0, 0, kDay - 26), 101, -1, 2))
        AddRow(row);
    ply = {HourStart(0), Cart("S43", At(0, 3, 5), 100), Item(kEntryLink, 8, At(0, 9), 101)};
    WriteFile(Local(kDay, kPlayLogKind), ply);
    ASSERT_TRUE(ReconcilePlayLogs(At(0, 0), At(0, 59), Mask({{kDay, 0}})));
    const std::vector<LogEntry> played = ReadFile(Local(kDay, kPlayLogKind));
    EXPECT_EQ(played[1].EntryReference, 100);
    EXPECT_EQ(played[1].ReconcileFlags, 0);
    EXPECT_EQ(played[2].EntryReference, 101);
    EXPECT_EQ(played[2].ReconcileFlags, 0);
    EXPECT_EQ(Rows(),
              Sorted(RowsOf(kEntrySong, 43, At(0, 3, 5), 100, 41, 4) + RowsOf(kEntryLink, 8, At(0, 9), 101, 41, 2)));
}

TEST_F(ReconcileTest, TheRangeRunsFromTheStartsHourToTheEndsHourAcrossDays)
{
    // Every hour holds one scheduled song that is not in the (missing) play logs.
    const std::vector<std::pair<int32_t, int>> hours = {{kDay, 9},     {kDay, 10},     {kDay, 23},
                                                        {kDay + 1, 0}, {kDay + 1, 12}, {kDay + 1, 13}};
    std::map<int32_t, std::vector<LogEntry>> days;
    int32_t reference = 300;
    for (const auto& [day, h] : hours) {
        days[day].push_back(HourStart(h, day));
        days[day].push_back(Item(kEntrySong, 44, At(h, 0, 0, day), reference++));
    }
    for (const auto& [day, entries] : days) {
        WriteFile(Local(day, kLogKind), entries);
        ScheduleRows(entries);
    }
    Digits({});
    QString all(168, QLatin1Char('Y'));
    ASSERT_TRUE(ReconcilePlayLogs(At(10, 30), At(12, 15, 0, kDay + 1), all));

    // Hours 10 to 23 of the first day and 0 to 12 of the second; minutes do not count.
    const std::vector<LogEntry> first = ReadFile(Local(kDay, kLogKind));
    const std::vector<LogEntry> second = ReadFile(Local(kDay + 1, kLogKind));
    EXPECT_EQ(first[1].ReconcileFlags, 0);
    EXPECT_EQ(first[3].ReconcileFlags, kNotPlayed);
    EXPECT_EQ(first[5].ReconcileFlags, kNotPlayed);
    EXPECT_EQ(second[1].ReconcileFlags, kNotPlayed);
    EXPECT_EQ(second[3].ReconcileFlags, kNotPlayed);
    EXPECT_EQ(second[5].ReconcileFlags, 0);
    EXPECT_EQ(Rows(), Sorted(RowsOf(kEntrySong, 44, At(9, 0), 300, -1, 5) +
                             RowsOf(kEntrySong, 44, At(13, 0, 0, kDay + 1), 305, -1, 5)));
}

TEST_F(ReconcileTest, ADayLogInUseEndsTheRunWithOneReportAndNothingChanged)
{
    WriteDay();
    Digits({});
    const QStringList before = Rows();
    RecordFile viewer;
    ASSERT_EQ(viewer.Open(GetLogFilePath(kDay, kLogKind), LogEntry::kSize, RecordSharing::Shared), 0);
    EXPECT_FALSE(ReconcilePlayLogs(At(10, 0), At(11, 0), Mask({{kDay, 10}, {kDay, 11}})));
    EXPECT_EQ(ui::TakeShownDialogs().size(), 1);
    EXPECT_EQ(progress.last(), "unload");
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    viewer.Close();
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(ReadFile(Local(kDay, kPlayLogKind)), ply);
    EXPECT_EQ(ReadFile(Local(kDay, kLogKind)), log);
    EXPECT_EQ(Setting("Schedule.LastReconcileReference"), "1"); // taken all the same
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].Result, 0);
}

TEST_F(ReconcileTest, ADatabaseFailureRollsTheDayBackAndKeepsTheDaysDoneBefore)
{
    WriteDay();
    // The day before: one scheduled song that was not played.
    const std::vector<LogEntry> before{HourStart(10, kDay - 1), Item(kEntrySong, 44, At(10, 0, 0, kDay - 1), 400)};
    WriteFile(Local(kDay - 1, kLogKind), before);
    ScheduleRows(before);
    Sonavel_FN::SaveLastEntryReference(1000); // above the days' references
    Digits({});
    const QStringList rowsBefore = Rows();
    // New rows of artist 13 are refused: the unscheduled play of song 43 at 10:30 fails.
    Db().SVDatabase->Execute("CREATE TRIGGER refuse BEFORE INSERT ON ArtistHistory WHEN NEW.ItemNumber = 13 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_FALSE(ReconcilePlayLogs(At(10, 0, 0, kDay - 1), At(11, 0), Mask({{kDay - 1, 10}, {kDay, 10}, {kDay, 11}})));
    EXPECT_EQ(ui::TakeShownDialogs().size(), 1); // reported once
    EXPECT_EQ(progress.last(), "unload");

    // kDay is as it was, in the histories and in both files.
    QStringList want = rowsBefore;
    for (const QString& row : RowsOf(kEntrySong, 44, At(10, 0, 0, kDay - 1), 400, -1, 5))
        want.removeAll(row);
    EXPECT_EQ(Rows(), want);
    EXPECT_EQ(ReadFile(Local(kDay, kPlayLogKind)), ply);
    EXPECT_EQ(ReadFile(Local(kDay, kLogKind)), log);
    // The day before was done.
    EXPECT_EQ(ReadFile(Local(kDay - 1, kLogKind))[1].ReconcileFlags, kNotPlayed);
}

TEST_F(ReconcileTest, BadDayLogsAreReadAsFarAsTheyGo)
{
    Digits({});
    LogEntry noTime = Item(kEntrySong, 44, At(10, 20), 0);
    noTime.StartTime.seconds = std::numeric_limits<float>::quiet_NaN();
    LogEntry nanHour = HourStart(12);
    nanHour.Hour.seconds = std::numeric_limits<float>::quiet_NaN();
    LogEntry endless = Item(kEntrySong, 43, At(9, 20), 0);
    endless.Length = std::numeric_limits<float>::infinity();
    // Hour 9 comes after hour 10, so the walk of 10 runs on through hour 9's block.
    ply = {HourStart(10),
           Item(kEntrySong, 43, At(10, 30), 0),
           noTime,
           Item(12345, 42, At(10, 25), 0),
           nanHour,
           Item(kEntrySong, 42, At(10, 50), 0),
           HourStart(9),
           Item(kEntrySong, 44, At(9, 10), 0),
           endless,
           HourStart(11),
           Item(kEntrySong, 43, At(11, 5), 0)};
    const QByteArray tail(100, 'x');
    WriteFile(Local(kDay, kPlayLogKind), ply, tail);
    log = {HourStart(10), Item(kEntrySong, 44, At(10, 0), 300)};
    WriteFile(Local(kDay, kLogKind), log, QByteArray(17, 'y'));
    ScheduleRows(log);
    Sonavel_FN::SaveLastEntryReference(1000); // above the day's references

    ASSERT_TRUE(ReconcilePlayLogs(At(9, 0), At(11, 0), Mask({{kDay, 9}, {kDay, 10}})));
    // The plays with no time of play or an endless length are named, by file and record, in one
    // report.
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    const QString path = GetLogFilePath(kDay, kPlayLogKind);
    for (const char* record : {", record 3\n", ", record 9\n"})
        EXPECT_TRUE((shown[0].text + '\n').contains(path + record)) << shown[0].text.toStdString();

    QFile file(Local(kDay, kPlayLogKind));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), qsizetype(ply.size()) * 256 + tail.size());
    EXPECT_EQ(bytes.right(tail.size()), tail);
    const std::vector<LogEntry> after = ReadFile(Local(kDay, kPlayLogKind));
    EXPECT_EQ(after[1].ReconcileFlags, kUnscheduled);
    EXPECT_EQ(after[2], ply[2]); // no time of play: left alone
    EXPECT_EQ(after[3], ply[3]); // an unknown kind
    EXPECT_EQ(after[5].ReconcileFlags, kUnscheduled);
    EXPECT_EQ(after[7].ReconcileFlags, kUnscheduled); // walked twice, taken once
    EXPECT_EQ(after[8], ply[8]);                      // an endless length: left alone
    EXPECT_EQ(after[10], ply[10]);                    // hour 11 is not selected
    EXPECT_EQ(ReadFile(Local(kDay, kLogKind))[1].ReconcileFlags, kNotPlayed);
    EXPECT_EQ(QFileInfo(Local(kDay, kLogKind)).size(), 2 * 256 + 17);

    EXPECT_EQ(Rows(), Sorted(RowsOf(kEntrySong, 43, At(10, 30), after[1].EntryReference, 1, 4) +
                             RowsOf(kEntrySong, 42, At(10, 50), after[5].EntryReference, 1, 3) +
                             RowsOf(kEntrySong, 44, At(9, 10), after[7].EntryReference, 1, 5)));
}

TEST(ReconcileWithoutDatabase, DoesNothing)
{
    QString mask(168, QLatin1Char('Y'));
    EXPECT_FALSE(ReconcilePlayLogs({kDay, 0}, {kDay, 86399}, mask));
    EXPECT_FALSE(RestoreOriginalLogs({kDay, 0}, {kDay, 86399}, mask));
    EXPECT_EQ(mask, QString(168, QLatin1Char('Y')));
}

} // namespace
