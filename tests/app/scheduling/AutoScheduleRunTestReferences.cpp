// A lost or broken entry reference counter: the next run still gives references that no earlier
// play holds, so the retime after it moves no earlier play and un-scheduling its day removes only
// its own rows. Also the retime of a log whose reference is held by another item's play.

#include "tests/app/scheduling/AutoScheduleRunTestSupport.h"

#include "app/scheduling/Sonavel_FNReferences.h"
#include "app/scheduling/Sonavel_LogFilesRetime.h"

#include <set>

using namespace runtest;

namespace {

const char* const kHistories[] = {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory",
                                  "LinkHistory"};

class ReferenceCounterTest : public RunStationTest {
protected:
    // Every row of the five history tables (of one reference, when given), as text.
    static std::set<QString> HistoryRows(int32_t reference = 0)
    {
        std::set<QString> rows;
        for (const char* table : kHistories) {
            jet::RecordsetPtr rs = Engine().OpenSnapshot(
                QString("SELECT ItemNumber, Scheduled, Category, ExtraInfo, Reference, ReconcileReference FROM %1 "
                        "WHERE ? = 0 OR Reference = ?")
                    .arg(table),
                {reference, reference});
            for (; !rs->IsEOF(); rs->MoveNext()) {
                QStringList fields{QString::fromLatin1(table)};
                for (int i = 0; i < 6; ++i)
                    fields << rs->Value(i).toString();
                rows.insert(fields.join(' '));
            }
            rs->Close();
        }
        return rows;
    }
    static std::set<int64_t> References(const std::vector<LogEntry>& log)
    {
        std::set<int64_t> references;
        for (const LogEntry& e : log)
            references.insert(e.EntryReference);
        return references;
    }
};

struct CounterCase {
    const char* what;
    std::optional<QString> stored; // none: no row
    bool said;                     // the run's problems say the counter was not followed
};

} // namespace

TEST_F(ReferenceCounterTest, ALostCounterMovesNoEarlierPlay)
{
    S().LoadSettings();
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 9), AllHours()));
    const std::set<QString> before = HistoryRows();
    const std::set<int64_t> earlier = References(DayLog(day));
    ASSERT_GT(before.size(), 20u);
    const std::vector<CounterCase> cases = {
        {"missing", std::nullopt, true},
        {"lower than the references in use", QStringLiteral("3"), true},
        {"not a number", QStringLiteral("none"), true},
        {"at the wrap", QStringLiteral("1073741824"), false},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM Settings WHERE Item = 'Schedule.LastEntryReference'");
        if (c.stored)
            Setting("Schedule.LastEntryReference", *c.stored);
        ASSERT_TRUE(Run(At(2024, 3, 7, 6), At(2024, 3, 7, 9), AllHours()));
        const std::vector<LogEntry> next = DayLog(day + 1);
        std::set<int64_t> shared;
        for (const int64_t reference : References(next))
            if (earlier.count(reference))
                shared.insert(reference);
        EXPECT_TRUE(shared.empty()) << *shared.begin();
        // The earlier plays keep their rows and times; the new day's are added.
        const std::set<QString> after = HistoryRows();
        EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()));
        EXPECT_GT(after.size(), before.size());
        bool said = false;
        for (const auto& problem : S().RunProblems().Problems())
            said = said || problem.Text.contains("Schedule.LastEntryReference");
        EXPECT_EQ(said, c.said);

        S().UnScheduleLogs(At(2024, 3, 7, 0), At(2024, 3, 7, 23), AllHours());
        EXPECT_FALSE(DayLogExists(day + 1));
        EXPECT_EQ(HistoryRows(), before);
        EXPECT_EQ(References(DayLog(day)), earlier);
    }
}

// Where an earlier play of another song holds an entry's reference (a station whose counter was
// lost before), retiming the entry moves no row of that reference; once the reference is the
// entry's own again its rows follow it.
TEST_F(ReferenceCounterTest, TheRetimeMovesOnlyTheEntrysOwnRows)
{
    S().LoadSettings();
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 9), AllHours()));
    const std::vector<LogEntry> log = DayLog(day);
    // The last song of the day: entries before it in its hour move it when they grow.
    const auto song = std::find_if(log.rbegin(), log.rend(), [](const LogEntry& e) { return e.Kind == kEntrySong; });
    ASSERT_NE(song, log.rend());
    const int32_t reference = song->EntryReference;
    const int32_t other = int32_t(song->Number) == 101 ? 102 : 101;
    const double weekEarlier = DateOf(At(2024, 2, 28, 7));
    Exec("INSERT INTO SongHistory (ItemNumber, Scheduled, Category, ExtraInfo, Reference) VALUES (?, ?, 1, 0, ?)",
         {other, weekEarlier, reference});
    const std::set<QString> before = HistoryRows(reference);
    Exec("UPDATE Songs SET Length = 200 + ItemNumber % 7, Extro = NULL");
    Exec("UPDATE Links SET Length = 40, Extro = NULL");

    Sonavel_LogFiles::RetimeDailyLogs(At(2024, 3, 6, 6), At(2024, 3, 6, 9), true, true, false);
    const auto moved = [&] {
        for (const LogEntry& e : DayLog(day))
            if (e.EntryReference == reference)
                return e.StartTime;
        return DateTimePair{};
    }();
    ASSERT_NE(DateOf(moved), DateOf(song->StartTime)); // the entry did move
    EXPECT_EQ(HistoryRows(reference), before);

    Exec("DELETE FROM SongHistory WHERE ItemNumber = ? AND Reference = ?", {other, reference});
    Sonavel_LogFiles::RetimeDailyLogs(At(2024, 3, 6, 6), At(2024, 3, 6, 9), true, true, false);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory WHERE Reference = ? AND abs(Scheduled - ?) < 1e-6",
                    {reference, DateOf(moved)}),
              1);
}
