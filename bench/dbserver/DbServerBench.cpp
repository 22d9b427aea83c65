// The database library on a PostgreSQL server: what the chooser asks over 100 catalogs of the
// program family (the names, then each one's information) and a full count. Run it on a server of
// its own: scripts/test-server.sh build/rel/bench/dbserver/bench_dbserver
// It prints each request's time and the connections each catalog cost (the server's own count of
// sessions), and a bare connection's time for comparison.

#include "bench/support/BenchScratch.h"
#include "databases/cDBInfo.h"
#include "databases/iDBCallback.h"
#include "platform/dbserver/Session.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Both the number of catalogs prepare() makes and the divisor of the "connections per catalog"
// counters, so the two stay in step.
constexpr int kCatalogs = 100;

// The server's connection text from the environment; main stops the run when it is empty, before a
// benchmark can use it.
QString text()
{
    return qEnvironmentVariable("SONAVEL_TEST_PG");
}

// Runs the SQL in a psql process of its own, connected to the given catalog, and returns its
// trimmed standard output. The options skip the user's psqlrc, print bare values without headers
// and stop at the first failing statement.
QString psql(const QString& catalog, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("psql"),
            {"-X", "-At", "-q", "-v", "ON_ERROR_STOP=1", "-h", qEnvironmentVariable("SONAVEL_TEST_PGHOST"), "-p",
             qEnvironmentVariable("SONAVEL_TEST_PGPORT"), "-U", "postgres", "-d", catalog});
    // Fed through standard input, the statements are sent one at a time. CREATE DATABASE needs
    // this, as it cannot run inside a transaction block. Closing the channel marks the end of the
    // input, on which psql exits.
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(600000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The server's count of sessions so far (flushed as each session ends).
long long sessions()
{
    // Gives sessions that have just ended time to reach the server's statistics before they are
    // read.
    QThread::msleep(600);
    // Two statements run, so the output can hold more than one line; the sum is on the last.
    return psql("postgres", "SELECT pg_stat_clear_snapshot(); SELECT sum(sessions) FROM pg_stat_database;")
        .section(u'\n', -1)
        .toLongLong();
}

// Builds the catalogs once per process; the flag lets both benchmarks that need them call this in
// whatever order they run.
void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The CREATE statements go in one batch through the postgres catalog. Names are padded to
    // three digits, "Station 007", and template0 is the template that accepts an encoding other
    // than its own.
    QString make;
    for (int i = 1; i <= kCatalogs; ++i)
        make += QStringLiteral("CREATE DATABASE \"Station %1\" TEMPLATE template0 ENCODING 'UTF8';\n")
                    .arg(i, 3, 10, QChar(u'0'));
    psql("postgres", make);
    // A PostgreSQL session is bound to one database, so each table takes a psql run of its own.
    // Every tenth catalog gets type 14 and the other 90 get 11, the type FullCount asks for.
    for (int i = 1; i <= kCatalogs; ++i)
        psql(QStringLiteral("Station %1").arg(i, 3, 10, QChar(u'0')),
             QStringLiteral("CREATE TABLE \"Description\" (\"Description\" varchar(200), \"Version\" real, \"Type\" "
                            "integer, \"LastAccessed\" varchar(200), \"LastAccessedSoftware\" varchar(200), "
                            "\"LastBackup\" varchar(200)); CREATE UNIQUE INDEX \"MainDescription\" ON \"Description\" "
                            "(\"Description\"); INSERT INTO \"Description\" VALUES ('Station %1', 3.21, %2, "
                            "'20/12/2026 08:00:00', 'Sonavel', NULL);")
                 .arg(i)
                 .arg(i % 10 == 0 ? 14 : 11));
}

void BareConnection(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dbserver::Session::OpenListing(text()));
}
BENCHMARK(BareConnection)->Unit(benchmark::kMillisecond)->Iterations(20);

void ChooserListing(benchmark::State& state)
{
    // Must come before the first sessions() reading, or the psql runs that build the catalogs
    // would be counted as the library's connections.
    prepare();
    iDBCallback library;
    const long long before = sessions();
    int listed = 0;
    for (auto _ : state) {
        DatabaseNameArray names;
        bool handled = false;
        library.GetAllDatabaseNames(QString(), text(), names, handled);
        // Reset on each pass, so the counter shows the catalogs of the last pass and not the sum
        // of all three.
        listed = 0;
        // The names are read from index 1 up to and including UBound().
        for (int i = 1; i <= names.UBound(); ++i)
            if (library.GetDatabaseInformation(QString(), text(), names.items[i], true, handled))
                ++listed;
    }
    state.counters["catalogs"] = listed;
    // Read after the timed loop, so the pause in sessions() does not add to the time. Over 3
    // passes of 100 catalogs, 600 more sessions would print as 2.
    state.counters["connections per catalog"] =
        static_cast<double>(sessions() - before) / static_cast<double>(state.iterations()) / kCatalogs;
}
BENCHMARK(ChooserListing)->Unit(benchmark::kMillisecond)->Iterations(3);

void FullCount(benchmark::State& state)
{
    // As in ChooserListing, the catalogs are made before the first session count; the call does
    // nothing if they already exist.
    prepare();
    iDBCallback library;
    const long long before = sessions();
    int32_t count = 0;
    for (auto _ : state) {
        QString connect = text();
        QString first;
        int16_t max = 0;
        count = library.GetNumberDatabases(11, QString(), connect, &first, &max);
    }
    state.counters["found"] = count;
    state.counters["connections per catalog"] =
        static_cast<double>(sessions() - before) / static_cast<double>(state.iterations()) / kCatalogs;
}
BENCHMARK(FullCount)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv, bench::Program::Kind::Console);
    // Checked before any benchmark runs, since each of them connects with this text.
    if (text().isEmpty()) {
        std::fprintf(stderr, "bench_dbserver: no server; run it through scripts/test-server.sh\n");
        return 1;
    }
    return program.RunBenchmarks(argc, argv);
}
