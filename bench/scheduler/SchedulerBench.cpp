// The scheduler's benchmark: generates a station (by default 20,000 songs in 10 categories and
// 2,000 links in 8, 12 song and 8 link slots an hour, a year of past history, tested items on),
// then schedules one week and the month after it and prints, for each run: slots filled and left
// empty, candidates tested, history rows written, tested-item bytes, wall seconds, seconds a day
// and peak memory. --days N schedules instead one run of N days (a year is --days 365).
//
//   bench_scheduler [--songs N] [--links N] [--history-days N] [--seed N] [--keep FOLDER]
//                   [--only week|month | --days N] [--digest FILE]
//                   [--every-rule-kind]
//
// With --keep the generated station is kept in the folder (station.mdb, with the options it was
// made with in station.txt) and a later run with the same options reuses it; every measurement
// schedules a fresh copy of it, so the figures of two runs compare. --digest writes the SHA-256
// of every day log and tested-item file the runs wrote, one file a line, so that two builds can
// be shown to give the same results byte for byte.
// --every-rule-kind gives every category a rule of each history kind the scheduler keeps.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/TILRecord.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

qint64 historyRows(jet::Database& db)
{
    qint64 rows = 0;
    for (const char* table :
         {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"}) {
        jet::Statement s = db.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
        if (s.Step())
            rows += s.ColumnInt64(0);
    }
    return rows;
}

struct RunFigures {
    qint64 filled = 0;
    qint64 empty = 0;
    qint64 testedBytes = 0;
};

RunFigures readRun(int32_t firstDay, int32_t lastDay)
{
    RunFigures f;
    for (int32_t day = firstDay; day <= lastDay; ++day) {
        const QString log = paths::Resolve(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind));
        for (const LogEntry& e : Sonavel_LogFiles::ReadDayLog(log).Entries)
            if (e.Kind == kEntrySong || e.Kind == kEntryLink)
                ++(e.Number > 0 ? f.filled : f.empty);
        const QString til = paths::Resolve(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kTestedItemsKind));
        f.testedBytes += QFileInfo(til).size();
    }
    return f;
}

bool schedule(const char* name, int32_t firstDay, int32_t days, uint64_t seed)
{
    clsSVDatabase& db = *ProgramDatabase();
    const int32_t lastDay = firstDay + days - 1;
    const qint64 rowsBefore = historyRows(*db.SVDatabase);
    db.Random().Seed(seed);

    QElapsedTimer clock;
    clock.start();
    clsAutoSchedule scheduler;
    scheduler.cDatabase = &db;
    scheduler.LoadSettings();
    const bool done = scheduler.ScheduleLogs(GeneralFunctions::MakeDayTime(firstDay, 0),
                                             GeneralFunctions::MakeDayTime(lastDay, 23 * 3600),
                                             QString(168, QChar('Y')), QString(64, QChar(' ')));
    const double seconds = clock.nsecsElapsed() / 1e9;

    const RunFigures f = readRun(firstDay, lastDay);
    const qint64 rows = historyRows(*db.SVDatabase) - rowsBefore;
    // Each refused candidate has its tested-item record; each filled slot took one that passed.
    const qint64 tested = f.testedBytes / TILRecord::kSize + f.filled;
    // The candidates the walks reached a slot, and the tests run a slot: those reached less
    // those passed over, their noted refusal known to stand.
    const double slotCount = double(std::max<qint64>(1, f.filled + f.empty));
    std::printf("%-6s %-4s %10lld %8lld %12lld %10lld %14lld %9.2f %9.3f %9.1f %9.2f %9.2f   (unscheduled: %d songs, "
                "%d links)\n",
                name, done ? "ok" : "FAIL", static_cast<long long>(f.filled), static_cast<long long>(f.empty),
                static_cast<long long>(tested), static_cast<long long>(rows), static_cast<long long>(f.testedBytes),
                seconds, seconds / days, bench::PeakMegabytes(), double(scheduler.CandidatesReached) / slotCount,
                double(scheduler.CandidatesReached - scheduler.CandidatesPassedOver) / slotCount,
                scheduler.NoUnscheduledSongs, scheduler.NoUnscheduledLinks);
    if (!done)
        std::printf("       %s\n", qPrintable(vbrt::Err().Description));
    std::fflush(stdout);
    return done;
}

// The options a station was made with, as a line kept beside it.
QString describe(const stationgen::StationOptions& o)
{
    return QStringLiteral("songs=%1 links=%2 history-days=%3 seed=%4 song-categories=%5 link-categories=%6 "
                          "song-slots=%7 link-slots=%8 first-day=%9 format=1")
               .arg(o.Songs)
               .arg(o.Links)
               .arg(o.HistoryDays)
               .arg(o.Seed)
               .arg(o.SongCategories)
               .arg(o.LinkCategories)
               .arg(o.SongSlotsPerHour)
               .arg(o.LinkSlotsPerHour)
               .arg(o.FirstDay) +
           (o.EveryRuleKind ? QStringLiteral(" every-rule-kind=1") : QString());
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

bool writeText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8() + '\n');
    return file.commit();
}

// The station in the folder: generated unless the folder holds one made with the same options.
void prepareStation(const stationgen::StationOptions& options, const QString& folder)
{
    const QString station = folder + QStringLiteral("/station.mdb");
    const QString made = folder + QStringLiteral("/station.txt");
    if (QFileInfo::exists(station) && readText(made) == describe(options)) {
        std::printf("station: reused %s\n", qPrintable(station));
        return;
    }
    QFile::remove(made);
    QFile::remove(station);
    stationgen::StationOptions o = options;
    o.DatabasePath = station;
    QElapsedTimer clock;
    clock.start();
    const stationgen::StationSummary summary = stationgen::GenerateStation(o);
    SetProgramDatabase(nullptr);
    std::printf("station: %d songs, %d links, %d artists, %d groups, %lld history rows; made in %.1f s\n",
                summary.Songs, summary.Links, summary.Artists, summary.ArtistGroups,
                static_cast<long long>(summary.HistoryRows), clock.nsecsElapsed() / 1e9);
    if (!writeText(made, describe(options)))
        vbrt::Raise(75, QStringLiteral("The station's description could not be written: ") + made);
}

// A fresh copy of the station, opened as the program's database.
void openCopy(bench::Program& program, const QString& folder, const QString& work)
{
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString copy = work + QStringLiteral("/bench.mdb");
    if (!QFile::copy(folder + QStringLiteral("/station.mdb"), copy))
        vbrt::Raise(75, QStringLiteral("The station could not be copied to ") + copy);
    const int16_t opened = program.OpenDatabase(copy);
    if (opened != 0)
        vbrt::Raise(opened, QStringLiteral("The station's copy could not be opened"));
}

// One line per day file of the copy's log folder, and one per table the runs write (its rows
// sorted, so that only their content counts): the name and SHA-256.
QStringList digests(const QString& work)
{
    QStringList lines;
    {
        jet::DatabasePtr db = jet::OpenDatabase(work + QStringLiteral("/bench.mdb"));
        for (const char* table :
             {"SongDeck", "LinkDeck", "SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory",
              "LinkHistory", "ScheduleHistory", "SongCollections", "LinkCollections", "Settings"}) {
            // The id of the last committed run is new with every run: it is left out.
            const QString only = qstrcmp(table, "Settings") == 0
                                     ? QStringLiteral(" WHERE Item <> 'Schedule.LastCommittedRun'")
                                     : QString();
            jet::Statement s = db->Prepare(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table) + only);
            QStringList rows;
            while (s.Step()) {
                QStringList values;
                for (int i = 0; i < s.ColumnCount(); ++i)
                    values << s.ColumnText(i);
                rows << values.join(QLatin1Char('|'));
            }
            rows.sort();
            lines << QString::fromLatin1(table) + QLatin1Char(' ') +
                         QString::fromLatin1(
                             QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256)
                                 .toHex());
        }
        db->Close();
    }
    const QDir logs(work + QStringLiteral("/bench/LOGS"));
    for (const QFileInfo& info : logs.entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        lines << info.fileName() + QLatin1Char(' ') +
                     QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"},
                   {"links", "Links (2000).", "n"},
                   {"history-days", "Days of past history (365).", "n"},
                   {"seed", "Seed (1).", "n"},
                   {"keep", "Keep the station in this folder and reuse it.", "folder"},
                   {"only", "Schedule only the week or only the month.", "run"},
                   {"days", "Schedule one run of this many days instead of the week and the month.", "n"},
                   {"digest", "Write the SHA-256 of every day file the runs wrote to this file.", "file"},
                   {"every-rule-kind", "Give the categories a rule of every kind the scheduler keeps."}});

    stationgen::StationOptions o;
    o.Songs = program.Number("songs", 20000);
    o.Links = program.Number("links", 2000);
    o.HistoryDays = program.Number("history-days", 365);
    o.Seed = program.IsSet("seed") ? program.Value("seed").toULongLong() : 1;
    o.SongCategories = 10;
    o.LinkCategories = 8;
    o.SongSlotsPerHour = 12;
    o.LinkSlotsPerHour = 8;
    o.EveryRuleKind = program.IsSet("every-rule-kind");
    o.FirstDay = static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1))); // a Monday
    const QString folder = QFileInfo(program.IsSet("keep") ? program.Value("keep") : program.Root()).absoluteFilePath();
    QDir().mkpath(folder);
    const QString work = program.Path(QStringLiteral("run"));
    const QString only = program.Value("only");
    const int days = program.Number("days", 0);
    if (program.IsSet("days") && (days < 1 || days > 3660)) {
        std::fprintf(stderr, "bench_scheduler: --days takes a number from 1 to 3660\n");
        return 2;
    }

    return program.Guard([&] {
        prepareStation(o, folder);
        openCopy(program, folder, work);
        std::printf("%-6s %-4s %10s %8s %12s %10s %14s %9s %9s %9s %9s %9s\n", "run", "", "filled", "empty",
                    "candidates", "rows", "tested bytes", "seconds", "s a day", "peak MB", "reached", "tests");
        bool ok = true;
        if (days > 0)
            ok = schedule("days", o.FirstDay, days, o.Seed);
        else if (only.isEmpty() || only == "week")
            ok = schedule("week", o.FirstDay, 7, o.Seed) && ok;
        if (days == 0 && (only.isEmpty() || only == "month"))
            ok = schedule("month", o.FirstDay + 7, 30, o.Seed) && ok;
        SetProgramDatabase(nullptr);
        if (program.IsSet("digest") && !writeText(program.Value("digest"), digests(work).join(QLatin1Char('\n'))))
            vbrt::Raise(75, QStringLiteral("The digest could not be written"));
        return ok ? 0 : 1;
    });
}
