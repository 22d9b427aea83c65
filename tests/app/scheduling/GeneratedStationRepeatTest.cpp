// A fixed seed repeats a whole run: two copies of one generated station, scheduled over the same
// range with the same seed, give the same day logs and tested-item files byte for byte, and the
// same history rows and decks.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

using namespace genstation;

namespace {

class GeneratedStationRepeat : public GeneratedStationTest {
protected:
    struct Outcome {
        std::vector<QByteArray> logs;
        std::vector<QByteArray> tested;
        QStringList history;
        QStringList decks;
    };

    // Generates the station in its own folder and schedules the range twice over: two runs in a
    // row, the second after the first, as a station would.
    Outcome MakeAndSchedule(const QString& folder, uint64_t seed)
    {
        QDir().mkpath(testsupport::TestPath(folder));
        stationgen::StationOptions o = SmallStation(folder + QStringLiteral("/station.mdb"));
        o.PlayoutPath = testsupport::TestPath(folder + QStringLiteral("/playout"));
        o.Songs = 120; // tight enough that many candidates are refused and recorded
        o.RestrictedShare = 0.3;
        scheduler.reset();
        Generate(o);
        const int32_t first = FirstDay();
        EXPECT_TRUE(Schedule(first, 0, first, 23, seed));
        EXPECT_TRUE(Schedule(first + 1, 0, first + 1, 11, seed + 1));
        Outcome out;
        for (int32_t day = first; day <= first + 1; ++day) {
            out.logs.push_back(Bytes(DayLog(day)));
            out.tested.push_back(Bytes(DayLog(day, QStringLiteral("TIL"))));
        }
        for (const char* table :
             {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"})
            out.history << TableRows(
                QStringLiteral("SELECT '%1', ItemNumber, Scheduled, Reference, Category, ExtraInfo FROM %1 "
                               "ORDER BY ItemNumber, Scheduled, Reference")
                    .arg(QString::fromLatin1(table)));
        out.decks << TableRows("SELECT 'S', Category, Position, ItemNumber FROM SongDeck ORDER BY Category, Position")
                  << TableRows("SELECT 'L', Category, Position, ItemNumber FROM LinkDeck ORDER BY Category, Position");
        scheduler.reset();
        SetProgramDatabase(nullptr);
        return out;
    }
};

} // namespace

TEST_F(GeneratedStationRepeat, TheSameSeedGivesTheSameLogsByteForByte)
{
    const Outcome a = MakeAndSchedule(QStringLiteral("a"), 42);
    const Outcome b = MakeAndSchedule(QStringLiteral("b"), 42);
    ASSERT_EQ(a.logs.size(), 2u);
    for (size_t d = 0; d < a.logs.size(); ++d) {
        EXPECT_GT(a.logs[d].size(), 0) << d;
        EXPECT_EQ(a.logs[d].size() % schedulecheck::kDayRecordSize, 0) << d;
        EXPECT_GT(a.tested[d].size(), 0) << d;
        EXPECT_TRUE(a.logs[d] == b.logs[d]) << "day log " << d << " differs";
        EXPECT_TRUE(a.tested[d] == b.tested[d]) << "tested-item file " << d << " differs";
    }
    EXPECT_GT(a.history.size(), 100);
    EXPECT_EQ(a.history, b.history);
    EXPECT_EQ(a.decks, b.decks);
}
