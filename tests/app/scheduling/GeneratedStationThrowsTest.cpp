// A run throws its chosen and refused items and counts their tests through statements it keeps
// for the run; a run on a station whose deck tables those statements do not fit does all of it
// row at a time through the deck cursors. Both give the same day logs, tested-item files,
// histories, decks with their counters, and last positions.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

using namespace genstation;

namespace {

class GeneratedStationThrows : public GeneratedStationTest {
protected:
    // Generates a tight station in its own folder (many candidates refused, thrown and counted)
    // and schedules a day and a half; byCursor first gives both deck tables an index that the
    // kept statements do not assume.
    Outcome MakeAndSchedule(const QString& folder, bool byCursor)
    {
        GenerateTight(folder);
        if (byCursor)
            for (const char* table : {"SongDeck", "LinkDeck"}) {
                jet::Index held;
                held.Name = QStringLiteral("Held");
                held.Fields = {jet::IndexField{QStringLiteral("Category"), false}};
                held.Required = true;
                ProgramDatabase()->SVDatabase->AppendIndex(QString::fromLatin1(table), held);
            }
        return ScheduleDayAndAHalf();
    }
};

} // namespace

TEST_F(GeneratedStationThrows, KeptStatementsAndDeckCursorsScheduleAlike)
{
    const Outcome kept = MakeAndSchedule(QStringLiteral("kept"), false);
    const Outcome byCursor = MakeAndSchedule(QStringLiteral("cursor"), true);
    ASSERT_EQ(kept.logs.size(), 2u);
    for (size_t d = 0; d < kept.logs.size(); ++d) {
        EXPECT_GT(kept.tested[d].size(), 0) << "candidates were refused on day " << d;
        EXPECT_TRUE(kept.logs[d] == byCursor.logs[d]) << "day log " << d << " differs";
        EXPECT_TRUE(kept.tested[d] == byCursor.tested[d]) << "tested-item file " << d << " differs";
    }
    EXPECT_TRUE(kept.rows.join('\n').contains("|0|1|1")) << "averages were folded in";
    EXPECT_EQ(kept.rows, byCursor.rows);
}
