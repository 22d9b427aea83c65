// A run counts its deck rows' times-tested counters and throws its rows in memory and writes
// them before its closing squash; with that off each count and throw is written as it is made.
// Both leave the same day logs, tested-item files, decks, counters, last positions and
// histories, on a station whose songs are refused, counted and thrown slot after slot, also
// where counters, positions or last positions hold values only the cursors read (a fraction, a
// text, a number past 32 bits) and where a last position is not stored.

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
        {"last positions not stored, behind the decks or of other kinds",
         {"DELETE FROM Settings WHERE Item = 'Song.Category1.LastPosition'",
          "UPDATE Settings SET Value = '7' WHERE Item = 'Song.Category2.LastPosition'",
          "UPDATE Settings SET Value = ' 12abc' WHERE Item = 'Song.Category3.LastPosition'",
          "UPDATE Settings SET Value = 40 WHERE Item = 'Link.Category1.LastPosition'"}},
        {"positions of other kinds",
         {"UPDATE SongDeck SET Position = Position + 0.5 WHERE Category = 2 AND ItemNumber % 5 = 0",
          "UPDATE LinkDeck SET Position = 'x' WHERE ItemNumber % 4 = 0"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString folder = QStringLiteral("case%1").arg(i);
        const Outcome held = MakeAndSchedule(folder + QStringLiteral("held"), true, cases[i].changes);
        const Outcome written = MakeAndSchedule(folder + QStringLiteral("written"), false, cases[i].changes);
        ExpectSameOutcome(held, written);
    }
}
