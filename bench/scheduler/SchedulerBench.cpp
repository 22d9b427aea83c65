// The scheduler's benchmark: generates a station (by default 20,000 songs in 10 categories and
// 2,000 links in 8, 12 song and 8 link slots an hour, a year of past history, tested items on),
// then schedules one week and the month after it and prints, for each run: slots filled and left
// empty, candidates tested, history rows written, tested-item bytes, wall seconds and peak memory.
//
//   bench_scheduler [--songs N] [--links N] [--history-days N] [--seed N] [--keep FOLDER]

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
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

void pointInto(const char* name, const QString& path, bool folder)
{
    if (folder)
        QDir().mkpath(path);
    qputenv(name, QFile::encodeName(path));
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

qint64 historyRows(jet::Database& db)
{
    qint64 rows = 0;
    for (const char* table : {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"}) {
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
                                             GeneralFunctions::MakeDayTime(lastDay, 23 * 3600), QString(168, QChar('Y')),
                                             QString(64, QChar(' ')));
    const double seconds = clock.nsecsElapsed() / 1e9;

    const RunFigures f = readRun(firstDay, lastDay);
    const qint64 rows = historyRows(*db.SVDatabase) - rowsBefore;
    // Each refused candidate has its tested-item record; each filled slot took one that passed.
    const qint64 tested = f.testedBytes / TILRecord::kSize + f.filled;
    std::printf("%-6s %-4s %10lld %8lld %12lld %10lld %14lld %9.2f %9.1f   (unscheduled: %d songs, %d links)\n", name,
                done ? "ok" : "FAIL", static_cast<long long>(f.filled), static_cast<long long>(f.empty),
                static_cast<long long>(tested), static_cast<long long>(rows), static_cast<long long>(f.testedBytes),
                seconds, peakMegabytes(), scheduler.NoUnscheduledSongs, scheduler.NoUnscheduledLinks);
    std::fflush(stdout);
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sonavel-bench-XXXXXX"));
    const QString root = scratch.path();
    // The program's stores and folders go into the scratch folder, never the user's.
    pointInto("SONAVEL_MACHINE_REGISTRY", root + "/registry/machine.ini", false);
    pointInto("SONAVEL_USER_REGISTRY", root + "/registry/user.ini", false);
    pointInto("SONAVEL_DATA_DIR", root + "/data", true);
    pointInto("SONAVEL_DEBUG_DIR", root + "/debug", true);
    pointInto("SONAVEL_TEMP_DIR", root + "/tmp", true);
    pointInto("XDG_CONFIG_HOME", root + "/xdg/config", true);
    pointInto("XDG_DATA_HOME", root + "/xdg/data", true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::SetUnattended(true);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"songs", "Songs (20000).", "n"}, {"links", "Links (2000).", "n"},
                       {"history-days", "Days of past history (365).", "n"}, {"seed", "Seed (1).", "n"},
                       {"keep", "Make the station in this folder and keep it.", "folder"}});
    parser.process(app);

    stationgen::StationOptions o;
    o.Songs = parser.isSet("songs") ? parser.value("songs").toInt() : 20000;
    o.Links = parser.isSet("links") ? parser.value("links").toInt() : 2000;
    o.HistoryDays = parser.isSet("history-days") ? parser.value("history-days").toInt() : 365;
    o.Seed = parser.isSet("seed") ? parser.value("seed").toULongLong() : 1;
    o.SongCategories = 10;
    o.LinkCategories = 8;
    o.SongSlotsPerHour = 12;
    o.LinkSlotsPerHour = 8;
    o.FirstDay = static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1))); // a Monday
    const QString folder = parser.isSet("keep") ? parser.value("keep") : root;
    QDir().mkpath(folder);
    o.DatabasePath = QFileInfo(folder + "/bench.mdb").absoluteFilePath();
    o.PlayoutPath = QFileInfo(folder + "/playout").absoluteFilePath();

    try {
        QElapsedTimer clock;
        clock.start();
        const stationgen::StationSummary made = stationgen::GenerateStation(o);
        std::printf("station: %d songs, %d links, %d artists, %d groups, %lld history rows; made in %.1f s\n",
                    made.Songs, made.Links, made.Artists, made.ArtistGroups,
                    static_cast<long long>(made.HistoryRows), clock.nsecsElapsed() / 1e9);
        std::printf("%-6s %-4s %10s %8s %12s %10s %14s %9s %9s\n", "run", "", "filled", "empty", "candidates",
                    "rows", "tested bytes", "seconds", "peak MB");
        bool ok = schedule("week", o.FirstDay, 7, o.Seed);
        ok = schedule("month", o.FirstDay + 7, 30, o.Seed) && ok;
        SetProgramDatabase(nullptr);
        return ok ? 0 : 1;
    } catch (const vbrt::VbError& failure) {
        std::fprintf(stderr, "bench_scheduler: %s (error %d)\n", qPrintable(vbrt::Err().Description),
                     static_cast<int>(failure.number()));
        SetProgramDatabase(nullptr);
        return 1;
    }
}
