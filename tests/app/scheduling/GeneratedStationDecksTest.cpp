// A run keeps its deck rows' times-tested counters in memory and writes them before its closing
// squash; with that off each count is written as it is made. Both leave the same day logs,
// tested-item files, decks, counters, last positions and histories, on a station whose songs
// are refused, counted and thrown slot after slot, also where counters hold values only the
// cursors read (a fraction, a text, a number past 32 bits) and where items share no row.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

using namespace genstation;

namespace {

class GeneratedStationDecks : public GeneratedStationTest {
protected:
    Outcome MakeAndSchedule(const QString& folder, bool inMemory, const QStringList& changes)
    {
        GenerateTight(folder);
        for (const QString& change : changes)
            ProgramDatabase()->SVDatabase->Execute(change);
        clsAutoSchedule::DecksInMemory = inMemory;
        Outcome out = ScheduleDayAndAHalf();
        clsAutoSchedule::DecksInMemory = true;
        return out;
    }
};

struct DeckChanges {
    const char* what;
    QStringList changes; // run on the generated station before the run
};

} // namespace

TEST_F(GeneratedStationDecks, DecksInMemoryAndThroughTheEngineScheduleAlike)
{
    const std::vector<DeckChanges> cases = {
        {"decks as generated", {}},
        {"counters as a past run left them",
         {"UPDATE SongDeck SET CurTimesTested = ItemNumber % 5, AvgTimesTestedBeforeSchedule = ItemNumber % 3, "
          "NumTimesInAverage = ItemNumber % 101 + 50",
          "UPDATE LinkDeck SET CurTimesTested = 0, AvgTimesTestedBeforeSchedule = 2, NumTimesInAverage = 100"}},
        {"counters of other kinds",
         {"UPDATE SongDeck SET CurTimesTested = 2.5 WHERE ItemNumber % 4 = 0",
          "UPDATE SongDeck SET AvgTimesTestedBeforeSchedule = 'x' WHERE ItemNumber % 4 = 1",
          "UPDATE SongDeck SET NumTimesInAverage = 4294967297 WHERE ItemNumber % 4 = 2",
          "UPDATE LinkDeck SET CurTimesTested = NULL, AvgTimesTestedBeforeSchedule = NULL"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString folder = QStringLiteral("case%1").arg(i);
        const Outcome held = MakeAndSchedule(folder + QStringLiteral("held"), true, cases[i].changes);
        const Outcome written = MakeAndSchedule(folder + QStringLiteral("written"), false, cases[i].changes);
        ASSERT_EQ(held.logs.size(), 2u);
        for (size_t d = 0; d < held.logs.size(); ++d) {
            EXPECT_GT(held.logs[d].size(), 0) << "day " << d << " was scheduled";
            EXPECT_TRUE(held.logs[d] == written.logs[d]) << "day log " << d << " differs";
            EXPECT_TRUE(held.tested[d] == written.tested[d]) << "tested-item file " << d << " differs";
        }
        EXPECT_EQ(held.rows, written.rows);
    }
}
