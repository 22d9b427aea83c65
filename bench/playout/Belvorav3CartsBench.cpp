// The version 3 adapter on a large station: every cart of a full 9,999-cart store read as a
// hard-disk item (target under 1 s), and a month of the playout system's day play logs (31 days,
// twelve plays an hour, one in three a song of the scheduler's 2,000) imported into the play logs
// (target under 5 s).

#include "app/common/DatabaseTypes.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/PlayLogRecord.h"
#include "app/playout/clsBelvorav3.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "bench/support/BenchInputs.h"
#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Belvora_Cart_Routines;

// Two benchmarks exercise clsBelvorav3, and each prepares its inputs before its timed loop.
// PrepareStore builds the cart store once and reconnects to it on every call, after which
// ReadEveryCartAsAnItem walks it by cart number. PrepareStation does its work once: it opens a
// scheduler database, points the global data folder at a new playout folder and writes the day
// logs there for the import to read. In both cases one adapter serves all the passes of a run.
constexpr int32_t kCarts = 9999;
constexpr int kSongs = 2000;
constexpr int32_t kFirstDay = 45352; // 1 March 2024
constexpr int kDays = 31;
constexpr int kPlaysPerHour = 12;

cartstore::CartStoreFixture* g_store = nullptr;
bool g_stationReady = false;

// The cart routines keep shared state, so it is reset and the store connected again on each call,
// even when the store itself is already built.
void PrepareStore()
{
    if (!g_store) {
        g_store = &bench::Program::Current().CartStore(QStringLiteral("v3store"));
        g_store->CreateFullStore(kCarts);
    }
    ResetWendralState();
    g_store->LoadAndConnect();
}

// Returns how many carts gave an item with a length above zero. Handing the count back gives the
// caller a result to keep, so the reads cannot be optimised away.
int32_t ReadEveryCartAsAnItem(clsBelvorav3& adapter)
{
    int32_t read = 0;
    for (int32_t n = 1; n <= kCarts; ++n)
        if (const auto item = adapter.GetHardDiskItem(QString::number(n), hitNonSpecific, false); item)
            read += item->TotalLength > 0 ? 1 : 0;
    return read;
}

void BM_Belvorav3ReadEveryCartAsAnItem(benchmark::State& state)
{
    PrepareStore();
    clsBelvorav3 adapter;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryCartAsAnItem(adapter));
}
BENCHMARK(BM_Belvorav3ReadEveryCartAsAnItem)->Unit(benchmark::kMillisecond);

// The scheduler's station with its songs, and the playout system's month of day play logs.
void PrepareStation()
{
    // Later calls return here without opening the database or setting the data folder again.
    if (g_stationReady)
        return;
    g_stationReady = true;
    bench::Program& program = bench::Program::Current();
    const QString path = program.Path(QStringLiteral("Bench.mdb"));
    bench::MakeEmptyStation(path);
    program.OpenDatabase(path);
    // Song n gets the reference n * 3, so the songs hold 3, 6, 9 up to 6000.
    bench::AddSongs(*ProgramDatabase()->SVDatabase, kSongs, [](int n) { return QString::number(n * 3); });
    // The slashes are changed first because section splits on them. Pieces 0 to -2 drop the file
    // name and leave its folder: a/b/c.PLY gives a/b.
    QDir().mkpath(QString(Sonavel_LogFiles::GetLogFilePath(kFirstDay, QStringLiteral("PLY")))
                      .replace(QLatin1Char('\\'), QLatin1Char('/'))
                      .section(QLatin1Char('/'), 0, -2));

    const QString data = program.Path(QStringLiteral("playout"));
    QDir().mkpath(data + QStringLiteral("/LOGS"));
    State().PlayoutDataFolder = data;
    bench::WriteBelvoraPlayLogs(data, kFirstDay, kDays, kPlaysPerHour,
                                [](Belvora_PlayLog::PlayLogRecord& play, int32_t reference, int32_t day, int) {
                                    // The number runs from 1 to 6000, and only multiples of three
                                    // belong to a song. Reference 5 gives 6, which is song 2;
                                    // reference 6 gives 7, which no song has.
                                    play.CartNumberText = QString::number(reference % (kSongs * 3) + 1);
                                    play.PlayFlags = Belvora_PlayLog::kPlayedOnAir;
                                    play.ComputerNumber = 1;
                                    play.PlayDayText = QString::number(day);
                                });
}

void BM_Belvorav3ImportAMonthOfPlayLogs(benchmark::State& state)
{
    PrepareStation();
    clsBelvorav3 adapter;
    for (auto _ : state) {
        // One letter for each of the 168 hours of a week, made afresh for each import.
        QString mask(168, QLatin1Char('Y'));
        benchmark::DoNotOptimize(adapter.GetPlayLogs(GeneralFunctions::DayTimeToDate({kFirstDay, 0.0f}),
                                                     GeneralFunctions::DayTimeToDate({kFirstDay + kDays - 1, 86399.0f}),
                                                     mask));
    }
}
BENCHMARK(BM_Belvorav3ImportAMonthOfPlayLogs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
