// The version 2.6 adapter on a large station: a forced copy of 20,000 songs and 5,000 links into
// the station's Songs and Jingles (target under 10 s), every cart of a full 9,999-cart store read
// as a hard-disk item (target under 1 s), and a month of the playout system's day play logs (31
// days, twelve plays an hour, one in three a song of the scheduler's) imported into the play logs
// (target under 5 s). Each case uses a scheduler database of its own.

#include "app/common/DatabaseTypes.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/PlayLogRecord.h"
#include "app/playout/clsBelvorav2.h"
#include "app/playout/db_Routines_v25.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "bench/support/BenchInputs.h"
#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Belvora_Cart_Routines;

// Three benchmarks drive clsBelvorav2 against inputs that are expensive to make, so the scheduler
// database, the station template, the cart store and the day play logs are built on first use and
// kept for later runs. The copy and import cases call UseScheduler first, which makes the shared
// scheduler database the program's open one, and then playoutFolder, which points the global
// State() at this file's own data folder. The copy case works on a throwaway duplicate of the
// template in each pass, while the cart case needs only the connected store.
constexpr int32_t kCarts = 9999;
constexpr int kSongs = 20000;
constexpr int kLinks = 5000;
// Days are counted from 30 December 1899, as in Jet dates.
constexpr int32_t kFirstDay = 45352; // 1 March 2024
constexpr int kDays = 31;
constexpr int kPlaysPerHour = 12;

cartstore::CartStoreFixture* g_store = nullptr;
QString g_scheduler; // the scheduler database of these cases
QString g_station;   // the station database every copy starts from

QString inFolder(const QString& name)
{
    return bench::Program::Current().Path(name);
}

// The scheduler database with its songs and links, made once; opened as the program's database
// for each case (other cases of the program open their own).
void UseScheduler()
{
    if (g_scheduler.isEmpty()) {
        g_scheduler = inFolder(QStringLiteral("Bench2.mdb"));
        bench::MakeEmptyStation(g_scheduler);
        jet::DatabasePtr db = jet::OpenDatabase(g_scheduler);
        // One transaction holds all the inserts, and it is committed before the close so that the
        // rows are in the file when the program opens it.
        jet::Transaction tx(*db);
        db->Execute(QStringLiteral("INSERT INTO Media (ItemNumber, Description) VALUES (1, 'CD')"));
        // The callback binds only parameters 4 and 5; the first three are left to the helper. Song
        // n gets cart n * 3 % 9999 + 1: song 1 gets 4, song 3333 gets 1 and song 3334 gets 4
        // again. The songs therefore share 3,333 carts, about six songs to a cart.
        bench::AddTitledSongsAndLinks(
            *db, kSongs,
            QStringLiteral("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference, Category, Media, "
                           "MediaItemNumber, Length, Extro, Notes) VALUES (?, ?, ?, ?, 1, 1, ?, 200, 195, 'A note')"),
            [](jet::Statement& song, int n) { song.Bind(4, QString::number(n * 3 % kCarts + 1)).Bind(5, n); }, kLinks);
        db->Execute(QStringLiteral("INSERT INTO Clocks (Reference, EntryNumber, Notes, Type) VALUES ('CLK1', 0, "
                                   "'Clock', 17)"));
        // The text is 168 * 8 = 1344 characters long: CLK1 at the start and blanks after it. The
        // replace swaps four characters for four, so the length stays the same.
        db->Execute(QStringLiteral("INSERT INTO ClockAssignments (Reference, Description, Assignments1) VALUES "
                                   "('main', 'Main', ?)"),
                    {QString(168 * 8, QLatin1Char(' ')).replace(0, 4, QStringLiteral("CLK1"))});
        tx.Commit();
        db->Close();
    }
    // The null test must come first, as there may be no open database yet. The name is compared
    // because another case may have opened its own since the last call.
    if (!ProgramDatabase() || ProgramDatabase()->SVDatabase->Name() != g_scheduler) {
        bench::Program::Current().OpenDatabase(g_scheduler);
    }
    // The path comes with backslashes, and QDir expects forward slashes.
    QDir().mkpath(QString(Sonavel_LogFiles::LogFolderOf(g_scheduler)).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

// Besides returning the folder, this sets the global data folder on every call, so a case does not
// depend on what an earlier one left there.
QString playoutFolder()
{
    QString data = inFolder(QStringLiteral("playout2"));
    QDir().mkpath(data + QStringLiteral("/SCHEDULE"));
    QDir().mkpath(data + QStringLiteral("/LOGS"));
    State().PlayoutDataFolder = data;
    return data;
}

void BM_Belvorav2ForcedCopyOfSongsAndLinks(benchmark::State& state)
{
    UseScheduler();
    const QString data = playoutFolder();
    if (g_station.isEmpty()) {
        g_station = inFolder(QStringLiteral("Station2.mdb"));
        bench::MakeEmptyStation(g_station, QStringLiteral("Bench Station"), edbtBV26Mazzle);
        db_Routines_v25::ValidateStationDatabase(g_station);
    }
    const QString work = data + QStringLiteral("/SCHEDULE/Work.mdb");
    qint64 rows = 0;
    for (auto _ : state) {
        // Making the fresh work file and setting up the adapter stay out of the timing. The old
        // file goes first, so each pass copies into a station without the rows of the pass before.
        state.PauseTiming();
        QFile::remove(work);
        jet::CopyDatabase(g_station, work);
        clsBelvorav2 adapter;
        // The database named here must be the same file as work, which is the one counted
        // afterwards.
        adapter.SetLogSettings(QStringLiteral("AutoPurgePlayoutLogs=0 Database=\"Work.mdb\""));
        state.ResumeTiming();
        if (!adapter.BeginUpdate() || !adapter.UpdateSVInformation(true))
            state.SkipWithError("the copy failed");
        adapter.FinishUpdate();
        state.PauseTiming();
        jet::DatabasePtr db = jet::OpenDatabase(work);
        jet::RecordsetPtr count =
            db->OpenSnapshot(QStringLiteral("SELECT (SELECT count(*) FROM Songs) + (SELECT count(*) FROM Jingles)"));
        // Each pass assigns over the last, so the counter reports one copy and not the sum of
        // both.
        rows = count->Value(0).toLongLong();
        count->Close();
        db->Close();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Belvorav2ForcedCopyOfSongsAndLinks)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Belvorav2ReadEveryCartAsAnItem(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count, so
    // the full store is built only once. The reset and connection below run on every call.
    if (!g_store) {
        g_store = &bench::Program::Current().CartStore(QStringLiteral("v2store"));
        g_store->CreateFullStore(kCarts);
    }
    ResetWendralState();
    g_store->LoadAndConnect();
    clsBelvorav2 adapter;
    int32_t read = 0;
    for (auto _ : state) {
        // Set back in each pass, so that the counter shows one walk of the store. Only items that
        // were returned and have a length above zero are counted.
        read = 0;
        for (int32_t n = 1; n <= kCarts; ++n)
            if (const auto item = adapter.GetHardDiskItem(QString::number(n), hitSong, false); item)
                read += item->TotalLength > 0 ? 1 : 0;
        benchmark::DoNotOptimize(read);
    }
    state.counters["carts"] = read;
}
BENCHMARK(BM_Belvorav2ReadEveryCartAsAnItem)->Unit(benchmark::kMillisecond);

void BM_Belvorav2ImportAMonthOfPlayLogs(benchmark::State& state)
{
    UseScheduler();
    const QString data = playoutFolder();
    static bool written = false;
    if (!written) {
        written = true;
        if (!bench::WriteBelvoraPlayLogs(data, kFirstDay, kDays, kPlaysPerHour,
                                         [](Belvora_PlayLog::PlayLogRecord& play, int32_t reference, int32_t, int k) {
                                             // The numbers fall on 1, 4, 7 up to 9997, the same
                                             // set the songs' cart formula gives: reference 1
                                             // gives 4, and 3333 gives 1.
                                             play.CartNumberText = QString::number(reference % (kCarts / 3) * 3 + 1);
                                             // Plays alternate between computers 1 and 2.
                                             play.ComputerNumber = int16_t(1 + k % 2);
                                         }))
            return;
    }
    clsBelvorav2 adapter;
    for (auto _ : state) {
        // One letter for each hour of a week, 7 * 24 = 168. It is made again in each pass, so
        // every import starts with the full mask.
        QString mask(168, QLatin1Char('Y'));
        // The last day is included: 45352 + 31 - 1 = 45382, up to second 86399, which is 23:59:59.
        if (!adapter.GetPlayLogs(GeneralFunctions::DayTimeToDate({kFirstDay, 0.0f}),
                                 GeneralFunctions::DayTimeToDate({kFirstDay + kDays - 1, 86399.0f}), mask))
            state.SkipWithError("the import failed");
    }
    // This is worked out, not counted from the import: 31 * 24 * 12 = 8928 plays.
    state.counters["plays"] = kDays * 24 * kPlaysPerHour;
}
BENCHMARK(BM_Belvorav2ImportAMonthOfPlayLogs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
