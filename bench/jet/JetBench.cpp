// The database layer against SQLite's own C interface, on the same work: seeks on a composite
// key, a forward walk in index order, and adding rows in one transaction. Each pair runs one
// after the other in one run; the ratios (layer time / direct time) are printed at the end.
// Repetitions may be asked for (--benchmark_repetitions=8, best with
// --benchmark_enable_random_interleaving=true so that the sides take turns): the ratios are then
// given of the minimums and of the medians of the repetitions.

#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"
#include "platform/jet/Text.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCategories = 32;

QString g_path;
int g_round = 0; // names the tables the adding rounds make, over every repetition of the run

jet::TableDef deckTable(const QString& name)
{
    return jet::TableDef{
        name,
        {jet::MakeField("Category", jet::dbLong), jet::MakeField("Position", jet::dbLong),
         jet::MakeField("ItemNumber", jet::dbLong), jet::MakeField("CurTimesTested", jet::dbLong),
         jet::MakeField("AvgTimesTestedBeforeSchedule", jet::dbLong), jet::MakeField("NumTimesInAverage", jet::dbLong)},
        {jet::MakeIndex("Main", {"ItemNumber"}, true), jet::MakeIndex("Position", {"Category", "Position"})}};
}

// The deck table with kRows rows, made once.
void prepare()
{
    if (!g_path.isEmpty())
        return;
    g_path = bench::Program::Current().Path(QStringLiteral("bench.mdb"));
    auto db = jet::CreateDatabase(g_path);
    db->CreateTable(deckTable("SongDeck"));
    jet::Transaction tx(*db);
    jet::Statement insert = db->Prepare("INSERT INTO SongDeck VALUES (?, ?, ?, 0, 0, 0)");
    for (int i = 0; i < kRows; ++i) {
        insert.Bind(1, i % kCategories + 1).Bind(2, (i / kCategories) * 10).Bind(3, i + 1);
        insert.Execute();
    }
    tx.Commit();
}

sqlite3* openDirect()
{
    // With the settings the layer gives its own connections (the page cache and the temporary
    // store as well), so that both sides do the same work with the same memory.
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, flags, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    jet::RegisterTextFunctions(db);
    sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY; PRAGMA journal_mode=WAL", nullptr, nullptr,
                 nullptr);
    return db;
}

// ---- Seek on (Category, Position) ----

void LayerSeek(benchmark::State& state)
{
    prepare();
    auto db = jet::OpenDatabase(g_path);
    auto rs = db->OpenTable("SongDeck");
    rs->SetIndex("Position");
    std::mt19937 random(1);
    qint64 sum = 0;
    for (auto _ : state) {
        const int i = static_cast<int>(random() % kRows);
        rs->Seek("=", {i % kCategories + 1, (i / kCategories) * 10});
        sum += rs->Value(2).toInt();
    }
    benchmark::DoNotOptimize(sum);
}

void DirectSeek(benchmark::State& state)
{
    prepare();
    sqlite3* db = openDirect();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT rowid, * FROM SongDeck WHERE Category = ?1 AND Position = ?2 ORDER BY Category, Position, rowid",
        -1, &s, nullptr);
    std::mt19937 random(1);
    qint64 sum = 0;
    for (auto _ : state) {
        const int i = static_cast<int>(random() % kRows);
        sqlite3_bind_int(s, 1, i % kCategories + 1);
        sqlite3_bind_int(s, 2, (i / kCategories) * 10);
        if (sqlite3_step(s) == SQLITE_ROW)
            sum += sqlite3_column_int(s, 3);
        sqlite3_reset(s);
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
}

// ---- A forward walk over every row in index order ----

void LayerWalk(benchmark::State& state)
{
    prepare();
    auto db = jet::OpenDatabase(g_path);
    auto rs = db->OpenTable("SongDeck");
    rs->SetIndex("Position");
    for (auto _ : state) {
        qint64 sum = 0;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            sum += rs->Value(2).toInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void DirectWalk(benchmark::State& state)
{
    prepare();
    sqlite3* db = openDirect();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM SongDeck ORDER BY Category, Position, rowid", -1, &s, nullptr);
    for (auto _ : state) {
        qint64 sum = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            sum += sqlite3_column_int(s, 3);
        sqlite3_reset(s);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
}

// ---- 100,000 rows added in one transaction ----

void LayerAddNew(benchmark::State& state)
{
    prepare();
    auto db = jet::OpenDatabase(g_path);
    for (auto _ : state) {
        state.PauseTiming();
        const QString table = QStringLiteral("Layer%1").arg(++g_round);
        db->CreateTable(deckTable(table));
        auto rs = db->OpenTable(table);
        state.ResumeTiming();
        jet::Transaction tx(*db);
        for (int i = 0; i < kRows; ++i) {
            rs->AddNew();
            rs->SetValue(0, i % kCategories + 1);
            rs->SetValue(1, (i / kCategories) * 10);
            rs->SetValue(2, i + 1);
            rs->SetValue(3, 0);
            rs->SetValue(4, 0);
            rs->SetValue(5, 0);
            rs->Update();
        }
        tx.Commit();
        state.PauseTiming();
        rs.reset();
        db->DeleteTable(table); // the file stays the size it was for the next round
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void DirectAddNew(benchmark::State& state)
{
    prepare();
    auto layer = jet::OpenDatabase(g_path);
    sqlite3* db = openDirect();
    for (auto _ : state) {
        state.PauseTiming();
        const QString table = QStringLiteral("Direct%1").arg(++g_round);
        layer->CreateTable(deckTable(table));
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            db, QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3, ?4, ?5, ?6)").arg(table).toUtf8().constData(), -1,
            &s, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int(s, 1, i % kCategories + 1);
            sqlite3_bind_int(s, 2, (i / kCategories) * 10);
            sqlite3_bind_int(s, 3, i + 1);
            sqlite3_bind_int(s, 4, 0);
            sqlite3_bind_int(s, 5, 0);
            sqlite3_bind_int(s, 6, 0);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(s);
        state.PauseTiming();
        layer->DeleteTable(table);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    sqlite3_close_v2(db);
}

// Collects each run's time per iteration (every repetition's, not their aggregates), so that the
// pairs' ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    std::map<std::string, std::vector<double>> times;
};

double minimum(std::vector<double> values)
{
    return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

BENCHMARK(LayerSeek);
BENCHMARK(DirectSeek);
BENCHMARK(LayerWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectWalk)->Unit(benchmark::kMillisecond);
// Ten rounds of 100,000 rows each: three gave medians that moved by a tenth from run to run.
BENCHMARK(LayerAddNew)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(DirectAddNew)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    bench::Program program(argc, argv, bench::Program::Kind::Console);
    RatioReporter reporter;
    program.RunBenchmarks(argc, argv, &reporter);
    std::printf("\nlayer / direct SQLite (target: each within 1.2x)\n");
    for (const char* work : {"Seek", "Walk", "AddNew"}) {
        const auto layer = reporter.times.find(std::string("Layer") + work);
        const auto direct = reporter.times.find(std::string("Direct") + work);
        if (layer == reporter.times.end() || direct == reporter.times.end() || minimum(direct->second) <= 0)
            continue;
        if (layer->second.size() == 1 && direct->second.size() == 1)
            std::printf("  %-8s %.2fx\n", work, layer->second[0] / direct->second[0]);
        else
            std::printf("  %-8s %.2fx of the minimums, %.2fx of the medians (%zu / %zu runs)\n", work,
                        minimum(layer->second) / minimum(direct->second),
                        median(layer->second) / median(direct->second), layer->second.size(), direct->second.size());
    }
    return 0;
}
