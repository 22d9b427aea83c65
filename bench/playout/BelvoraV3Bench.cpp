// The Belvora v3 adapter over a station database: a forced copy of 20,000 songs and 5,000 links
// into the station table Database (target under 10 s), and a month of hours sent into the Log
// table, 24 hours a day of 16 entries each (target under 10 s). Each run starts from a fresh copy
// of the station database.

#include "app/common/DatabaseTypes.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/TableDefinition.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/clsBelvorav3.h"
#include "app/playout/db_Routines_v25.h"
#include "app/scheduling/LogEntry.h"
#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSongs = 20000;
constexpr int kLinks = 5000;
constexpr int32_t kFirstDay = 45352; // Friday 1 March 2024
constexpr int kDays = 31;

QString g_station; // the station database every run copies
QString g_playout; // the playout data folder

QString stationWork()
{
    return g_playout + QStringLiteral("/SCHEDULE/Work.mdb");
}

void makeDatabaseTable(jet::Database& db)
{
    TableDefinition t(QStringLiteral("Database"));
    t.AddField("ItemNumber", jet::dbLong);
    t.AddField("ItemType", jet::dbInteger);
    t.AddField("Media", jet::dbText, 50);
    t.AddField("MediaItemNumber", jet::dbLong);
    t.AddField("MediaTrackNumber", jet::dbInteger);
    t.AddField("ItemTitle", jet::dbText, 100);
    t.AddField("Artists", jet::dbText, 100);
    t.AddField("Description", jet::dbMemo);
    t.AddField("HDReference", jet::dbText, 50);
    t.AddField("Category", jet::dbText, 50);
    t.AddField("Gender", jet::dbText, 50);
    t.AddField("Type", jet::dbText, 50);
    t.AddField("CategoryNumber", jet::dbInteger);
    t.AddField("TypeNumber", jet::dbInteger);
    t.AddField("GenderNumber", jet::dbInteger);
    t.AddField("Notes", jet::dbMemo);
    t.AddField("WebNotes", jet::dbMemo);
    t.AddField("DABNotes", jet::dbMemo);
    t.AddField("Sweeper", jet::dbInteger);
    t.AddField("Year", jet::dbInteger);
    t.AddField("EndingType", jet::dbInteger);
    t.AddField("RecordingNumber", jet::dbText);
    t.AddField("RecordLabel", jet::dbText);
    t.AddField("Composer", jet::dbText);
    t.AddField("Publisher", jet::dbText);
    t.AddField("Promoter", jet::dbText);
    t.AddField("Length", jet::dbSingle);
    t.AddField("IntroStart", jet::dbSingle);
    t.AddField("IntroEnd", jet::dbSingle);
    t.AddField("Extro", jet::dbSingle);
    t.AddIndex("Main", {"ItemType", "ItemNumber"});
    t.AddIndex("ItemNumberType", {"ItemNumber", "ItemType"});
    t.PrimaryIndexUnique = false;
    ValidateTableFromDefinition(db, t);
}

// The scheduler database with its songs and links, the station database, a month of day logs.
void Prepare()
{
    if (!g_station.isEmpty())
        return;
    bench::Program& program = bench::Program::Current();
    // As in a scheduling run: the problems of a send (the carts here are not in a store) go to
    // the trace, not to a window.
    State().ScheduledStart = true;
    g_playout = program.Path(QStringLiteral("playout"));
    QDir().mkpath(g_playout + QStringLiteral("/SCHEDULE"));
    State().PlayoutDataFolder = g_playout;

    const QString scheduler = program.Path(QStringLiteral("Bench.mdb"));
    bench::MakeEmptyStation(scheduler);
    {
        jet::DatabasePtr db = jet::OpenDatabase(scheduler);
        jet::Transaction tx(*db);
        bench::AddTitledSongsAndLinks(
            *db, kSongs,
            QStringLiteral("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference, Category, Length, "
                           "Extro, Notes) VALUES (?, ?, ?, ?, 1, 200, 195, 'A note')"),
            [](jet::Statement& song, int n) { song.Bind(4, QString::number(n % 9000 + 1)); }, kLinks);
        tx.Commit();
        db->Close();
    }
    program.OpenDatabase(scheduler);

    g_station = program.Path(QStringLiteral("Station.mdb"));
    bench::MakeEmptyStation(g_station, QStringLiteral("Bench FM"), edbtBV26Mazzle);
    db_Routines_v25::ValidateStationDatabase(g_station);
    {
        jet::DatabasePtr db = jet::OpenDatabase(g_station);
        makeDatabaseTable(*db);
        db->Close();
    }

    // A month of day logs: each hour an Hour Start, 10 songs, 4 links and a break.
    QDir().mkpath(QString(Sonavel_LogFiles::LogFolderOf(scheduler)).replace(QLatin1Char('\\'), QLatin1Char('/')));
    for (int32_t day = kFirstDay; day < kFirstDay + kDays; ++day) {
        QByteArray bytes;
        for (int hour = 0; hour < 24; ++hour) {
            const float start = float(hour * 3600);
            LogEntry e;
            e.Hour = {day, start};
            e.Kind = kEntryHourStart;
            e.Text.Set(QStringLiteral("CLK1"));
            bytes += e.Encode();
            for (int k = 0; k < 15; ++k) {
                LogEntry item;
                item.Hour = {day, start};
                const bool song = k % 4 != 3;
                item.Kind = k == 14 ? 4 : (song ? kEntrySong : kEntryLink);
                item.Number = song ? double((day * 24 + hour + k) % kSongs + 1) : double(k % kLinks + 1);
                item.Category = 1;
                item.Length = 200;
                item.Text.Set(QString::number(k + 1));
                bytes += item.Encode();
            }
        }
        QFile f(QString(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG")))
                    .replace(QLatin1Char('\\'), QLatin1Char('/')));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
}

// A fresh station from the prepared one, and an adapter on it.
std::unique_ptr<clsBelvorav3> freshAdapter()
{
    QFile::remove(stationWork());
    jet::CopyDatabase(g_station, stationWork());
    auto adapter = std::make_unique<clsBelvorav3>();
    adapter->SetLogSettings(QStringLiteral("AutoPurgePlayoutLogs=0 Database=\"Work.mdb\""));
    return adapter;
}

void BM_ForcedCopyOfSongsAndLinks(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<clsBelvorav3> adapter = freshAdapter();
        state.ResumeTiming();
        if (!adapter->BeginUpdate() || !adapter->UpdateSVInformation(true))
            state.SkipWithError("the copy failed");
        adapter->FinishUpdate();
    }
    state.counters["items"] = kSongs + kLinks;
}
BENCHMARK(BM_ForcedCopyOfSongsAndLinks)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SendAMonthOfHours(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<clsBelvorav3> adapter = freshAdapter();
        QString mask(168, QLatin1Char('Y'));
        state.ResumeTiming();
        const double start = GeneralFunctions::DayTimeToDate({kFirstDay, 0});
        const double end = GeneralFunctions::DayTimeToDate({kFirstDay + kDays - 1, 86399});
        if (!adapter->BeginUpdate() || !adapter->LogSendToPlayout(start, end, mask))
            state.SkipWithError("the send failed");
        adapter->FinishUpdate();
    }
    state.counters["hours"] = kDays * 24;
}
BENCHMARK(BM_SendAMonthOfHours)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
