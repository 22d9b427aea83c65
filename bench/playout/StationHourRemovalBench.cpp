// The removal of hours from a station database's Log table holding a year of rows (20 an hour):
// a month of hours (target under 2 s) and the whole year (target under 20 s). Each run works on
// a fresh copy of the year's file.

#include "app/common/DatabaseTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/playout/db_Routines_v25.h"
#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace db_Routines_v25;

constexpr int32_t kFirstDay = 44927; // 1 January 2023
constexpr int kDays = 365;
constexpr int kRowsPerHour = 20;

QString g_year;

// The year's station database, made once.
void PrepareYear()
{
    if (!g_year.isEmpty())
        return;
    g_year = bench::Program::Current().Path(QStringLiteral("Year.mdb"));
    bench::MakeEmptyStation(g_year, QStringLiteral("Bench Station"), edbtBV26Mazzle);
    ValidateStationDatabase(g_year);
    jet::DatabasePtr db = jet::OpenDatabase(g_year);
    jet::Transaction tx(*db);
    jet::Statement insert =
        db->Prepare(QStringLiteral("INSERT INTO Log (QIndex, EntryType, EntryStatus, HDReference, Description1) "
                                   "VALUES (?, ?, 2, ?, 'A title of a song')"));
    for (int32_t d = kFirstDay; d < kFirstDay + kDays; ++d)
        for (int h = 0; h < 24; ++h) {
            const double start = StationDayHourToDate(d, static_cast<float>(h * 3600));
            for (int k = 0; k < kRowsPerHour; ++k) {
                insert.Bind(1, start + k * 180.0 / 86400.0).Bind(2, k == 0 ? 98 : 2).Bind(3, QString::number(k + 1));
                insert.Execute();
            }
        }
    tx.Commit();
    db->Close();
}

void RemoveDays(benchmark::State& state, int days)
{
    PrepareYear();
    const QString work = bench::Program::Current().Path(QStringLiteral("Work.mdb"));
    const QString everyHour(168, QLatin1Char('Y'));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        jet::CopyDatabase(g_year, work);
        state.ResumeTiming();
        const bool removed = RemoveStationLogEntries(work, {kFirstDay, 0}, {kFirstDay + days - 1, 86399}, everyHour);
        benchmark::DoNotOptimize(removed);
        if (!removed)
            state.SkipWithError("the removal failed");
    }
}

void BM_RemoveAMonthOfHours(benchmark::State& state)
{
    RemoveDays(state, 31);
}
BENCHMARK(BM_RemoveAMonthOfHours)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveAYearOfHours(benchmark::State& state)
{
    RemoveDays(state, kDays);
}
BENCHMARK(BM_RemoveAYearOfHours)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
