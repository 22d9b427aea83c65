// The Belvora v2.6 adapter on a large station: a month of hours (24 a day, an Hour Start and 15
// entries each: songs, a link and a cart) sent into a fresh station database, the carts read from
// a full store of 9,999 carts. Target: under 10 s for the month.

#include "app/common/DatabaseTypes.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/clsBelvorav2.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchInputs.h"
#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A stand-alone program times clsBelvorav2 sending a month of hours to a station database. It
// first connects a cart store, fills a scheduler database and writes the month's log entries,
// which refer to those songs, links and carts by number. Each of three passes then makes the
// station file anew, sends the month and counts the rows that arrived. Failures are gathered in
// flags and printed next to the figures.
constexpr int kSongs = 2000;
constexpr int kLinks = 200;
constexpr int kCarts = 9999;
constexpr int32_t kFirstDay = 45352; // 1 March 2024
constexpr int kDays = 31;
constexpr int kEntriesPerHour = 15;

// The scheduler's station: its songs and links, each naming a cart of the store, and clock CLK1.
void makeSchedulerDatabase(bench::Program& program, const QString& path)
{
    bench::MakeEmptyStation(path);
    program.OpenDatabase(path);
    jet::Database& db = *ProgramDatabase()->SVDatabase;
    // One transaction covers all the rows, sparing a commit for each of some 6,000 inserts.
    db.BeginTrans();
    for (int n = 1; n <= kSongs; ++n) {
        db.Execute(QStringLiteral("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (?, ?)"),
                   {n, QStringLiteral("Song title %1").arg(n)});
        db.Execute(QStringLiteral("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (?, ?)"),
                   {n, QStringLiteral("Artist %1").arg(n)});
        // Song n has title n and artist n, and cart n * 3 % 9999 + 1: song 1 gets 4 and song 2000
        // gets 6001. The product stays below 9999, so no two songs share a cart.
        db.Execute(QStringLiteral("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference, Notes) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {n, n, n, QString::number(n * 3 % kCarts + 1), QStringLiteral("Notes of song %1").arg(n)});
    }
    // Link 1 gets cart 8 and link 200 gets cart 1401.
    for (int n = 1; n <= kLinks; ++n)
        db.Execute(QStringLiteral("INSERT INTO Links (ItemNumber, ItemTitle, HDReference) VALUES (?, ?, ?)"),
                   {n, QStringLiteral("Link %1").arg(n), QString::number(n * 7 % kCarts + 1)});
    db.Execute(QStringLiteral("INSERT INTO Clocks (Reference, EntryNumber, Notes) VALUES ('CLK1', 0, 'Clock')"));
    db.CommitTrans();
}

// A month of hours: songs, a link (the fourth entry) and a cart (the eighth).
void writeMonth()
{
    bench::WriteMonthOfHours(
        kFirstDay, kDays, kEntriesPerHour, [](LogEntry& start) { start.Type = 1; },
        [](LogEntry& e, int32_t day, int hour, int i) {
            e.Type = 0;
            // The number stays within 1 to 2000, the songs that exist. Each hour moves on by 15,
            // so the 24 * 15 = 360 entries of a day start from different numbers; the next day
            // begins 24 further on.
            const int n = (day * 24 + hour * kEntriesPerHour + i) % kSongs + 1;
            if (i == 7) {
                // For a cart the text holds the cart number itself, kept within 1 to 9999 by the
                // remainder.
                e.Kind = 2;
                e.Text.Set(QString::number(e.EntryReference % kCarts + 1));
            } else if (i == 3) {
                e.Kind = 3;
                // The remainder folds the song number into the 200 links: n = 200 gives link 1,
                // and n = 399 gives link 200.
                e.Number = n % kLinks + 1;
                e.Text.Set(QString::number(n % kCarts + 1));
            } else {
                e.Kind = kEntrySong;
                e.Number = n;
                e.Text.Set(QStringLiteral("S"));
            }
        });
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);
    const QString& root = program.Root();
    bool connected = false;
    program.CartStore(QStringLiteral("store"), kCarts, &connected);
    makeSchedulerDatabase(program, root + QStringLiteral("/data/Bench.mdb"));
    writeMonth();
    State().PlayoutDataFolder = root + QStringLiteral("/playout");
    // The folder has to exist before the first pass creates the station file in it.
    QDir().mkpath(State().PlayoutDataFolder + QStringLiteral("/SCHEDULE"));
    const QString station = State().PlayoutDataFolder + QStringLiteral("/SCHEDULE/Station.mdb");

    std::printf("%-44s %10s %10s %10s\n", "Belvora v2.6 adapter (milliseconds)", "mean", "slowest", "target");
    if (!connected)
        std::printf("  the cart store did not connect\n");
    clsBelvorav2 adapter;
    // The name must match the file in station, which the passes below remove, make and count.
    adapter.SetLogSettings(QStringLiteral("Database=\"Station.mdb\" AutoPurgePlayoutLogs=0"));
    bool sent = true;
    qint64 rows = 0;
    // The three steps are kept apart: the first makes an empty station, the second is the send
    // being measured, and the third reads the result.
    const bench::Figure month = bench::Measure(
        3,
        [&] {
            QFile::remove(station);
            // SQLite keeps these two files beside a database. They go with it, so that nothing
            // left from the earlier pass is taken up by the new file.
            QFile::remove(station + QStringLiteral("-wal"));
            QFile::remove(station + QStringLiteral("-shm"));
            QString title = QStringLiteral("Bench Station");
            DAO_DatabaseFunctions::ValidateDatabase(station, edbtBV26Mazzle, true, title);
        },
        [&] {
            QString mask(168, QLatin1Char('Y'));
            // Once a pass fails, sent stays false and the later passes skip the send, so one
            // failure is still known at the end.
            sent = sent && adapter.BeginUpdate() &&
                   adapter.LogSendToPlayout(GeneralFunctions::DayTimeToDate({kFirstDay, 0.0f}),
                                            GeneralFunctions::DayTimeToDate({kFirstDay + kDays - 1, 86399.0f}), mask);
            adapter.FinishUpdate();
        },
        [&] {
            jet::DatabasePtr db = jet::OpenDatabase(station);
            jet::RecordsetPtr count = db->OpenSnapshot(QStringLiteral("SELECT count(*) FROM Log"));
            // Holds the count of the latest pass only, as the station starts empty each time.
            rows = count->Value(0).toLongLong();
            count->Close();
            db->Close();
        });
    // The target is in milliseconds, and 44 matches the width of the first column in the heading.
    bench::PrintFigure(QStringLiteral("a month of hours sent"), month, 10000, 44);
    // The expected figure counts the Hour Start with the 15 entries: 31 * 24 * 16 = 11904.
    std::printf("  %lld rows a month (%d expected)\n", static_cast<long long>(rows),
                kDays * 24 * (kEntriesPerHour + 1));
    if (!sent)
        std::printf("  the send did not succeed\n");
    std::printf("peak memory %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
