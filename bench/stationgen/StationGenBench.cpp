// The station generator's benchmark: the demonstration station (3,000 songs, 300 links, 30 days
// of history, a playout folder and every demonstration content, as --demo makes it; target
// under 10 s) and the 20,000-song station of the scheduler's benchmark without them (2,000 links,
// a year of history; target under 3 s). Each is made afresh in every repetition; printed: the
// mean and the slowest seconds against the target, and the rows made.
//
//   bench_stationgen [--benchmark_repetitions=N] (Google Benchmark's own options)

#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Goes up before each station is made, so every one gets its own folder under the program's
// scratch path: station1, station2 and so on.
int g_made = 0;

// One benchmark's results across its repetitions: seconds gains an entry for each station made,
// while the row and song counts keep the last one's values.
struct Figures {
    double target = 0;
    std::vector<double> seconds;
    int64_t historyRows = 0;
    int32_t songs = 0;
};
std::map<std::string, Figures> g_figures;

stationgen::StationOptions station(bool demonstration)
{
    stationgen::StationOptions o;
    const QString folder = bench::Program::Current().Path(QStringLiteral("station%1").arg(++g_made));
    QDir().mkpath(folder);
    o.DatabasePath = folder + QStringLiteral("/station.mdb");
    o.PlayoutPath = folder + QStringLiteral("/playout");
    // Days are numbered from 30 December 1899, which makes 1 March 2021 day 44256.
    o.FirstDay = static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1))); // a Monday
    if (demonstration) {
        o.Songs = 3000;
        o.Links = 300;
        o.HistoryDays = 30;
        o.CartFolder = folder + QStringLiteral("/carts");
        stationgen::SetDemonstrationContents(o);
    } else {
        o.Songs = 20000;
        o.Links = 2000;
        o.HistoryDays = 365;
    }
    return o;
}

void makeStation(benchmark::State& state, const std::string& name, bool demonstration, double target)
{
    // The entry is created before the first station is made, so it exists with no seconds if every
    // attempt fails. References into a std::map stay valid when other names are added.
    Figures& figures = g_figures[name];
    figures.target = target;
    for (auto _ : state) {
        // Choosing the options and making the folder stay out of both clocks: the library's is
        // paused, and the QElapsedTimer starts only afterwards.
        state.PauseTiming();
        const stationgen::StationOptions o = station(demonstration);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        try {
            const stationgen::StationSummary made = stationgen::GenerateStation(o);
            // Resetting the program's database counts towards the measured time, and comes before
            // the folder is removed below.
            SetProgramDatabase(nullptr);
            figures.seconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
            figures.historyRows = made.HistoryRows;
            figures.songs = made.Songs;
        } catch (const vbrt::VbError& failure) {
            SetProgramDatabase(nullptr);
            // Marks the run as failed in the library's report; returning here adds no seconds, so
            // a failed attempt cannot distort the mean.
            state.SkipWithError(qPrintable(QStringLiteral("the station was not made: %1 (error %2)")
                                               .arg(vbrt::Err().Description)
                                               .arg(failure.number())));
            return;
        }
        state.PauseTiming();
        QDir(QFileInfo(o.DatabasePath).absolutePath()).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["target_s"] = target;
}

void BM_DemonstrationStation(benchmark::State& state)
{
    makeStation(state, "demonstration", true, 10);
}
// A fixed single iteration stops the library from rerunning the function to find an iteration
// count, so each repetition makes one station.
BENCHMARK(BM_DemonstrationStation)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

void BM_Station20000Songs(benchmark::State& state)
{
    makeStation(state, "20,000 songs", false, 3);
}
BENCHMARK(BM_Station20000Songs)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);
    program.RunBenchmarks(argc, argv);

    bool met = true;
    std::printf("\n%-14s %8s %12s %10s %10s %9s\n", "station", "songs", "history rows", "mean s", "slowest s",
                "target s");
    for (const auto& [name, f] : g_figures) {
        // Without this check an empty list would divide by zero in the mean and dereference the
        // end iterator for the slowest.
        if (f.seconds.empty())
            continue;
        double total = 0;
        for (const double s : f.seconds)
            total += s;
        const double slowest = *std::max_element(f.seconds.begin(), f.seconds.end());
        std::printf("%-14s %8d %12lld %10.2f %10.2f %9.0f%s\n", name.c_str(), f.songs,
                    static_cast<long long>(f.historyRows), total / static_cast<double>(f.seconds.size()), slowest,
                    f.target, slowest < f.target ? "" : "  (over the target)");
        // The slowest run decides, not the mean: 2.0, 2.5 and 3.1 s against 3 average 2.53 but
        // miss the target, and the program returns 3. Exactly 3.0 misses too.
        met = met && slowest < f.target;
    }
    return met ? 0 : 3;
}
