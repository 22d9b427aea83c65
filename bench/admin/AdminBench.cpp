// The administration benchmark: generates a station (20,000 songs, a year of history) with a year
// of day logs in its folder, then measures and prints:
//   backup   a backup set made of the open database and its folder (target under 60 s);
//   restore  that set restored in place of the closed database (target under 60 s);
// each with the archive's size and the process's peak memory after it, in megabytes. The peak
// should stay flat: the archive is written and read entry by entry.
//
//   bench_admin [--songs N] [--days N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/admin/BackupRestore.h"
#include "app/admin/BackupSets.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

// A year of day logs: each day a scheduled log and a history file of a few hundred lines.
void writeDayLogs(const QString& folder, int days)
{
    QDir().mkpath(folder);
    QRandomGenerator random(7);
    const QDate first = QDate::currentDate().addDays(-days);
    for (int d = 0; d < days; ++d) {
        const QString day = first.addDays(d).toString(QStringLiteral("yyMMdd"));
        for (const char* kind : {"log", "hst"}) {
            QFile file(folder + QLatin1Char('/') + day + QLatin1Char('.') + QLatin1String(kind));
            if (!file.open(QIODevice::WriteOnly))
                continue;
            for (int line = 0; line < 300; ++line)
                file.write(QStringLiteral("%1,%2,%3,Song %4\r\n")
                               .arg(line)
                               .arg(random.bounded(20000))
                               .arg(random.bounded(3600))
                               .arg(random.bounded(100000))
                               .toLatin1());
        }
    }
}

double megabytes(qint64 bytes)
{
    return double(bytes) / 1024.0 / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"}, {"days", "Days of logs and history (365).", "n"}});
    const int days = std::max(1, program.Number("days", 365));

    stationgen::StationOptions o;
    const QString data = program.Path(QStringLiteral("data"));
    o.DatabasePath = data + QStringLiteral("/station.mdb");
    o.Songs = program.Number("songs", 20000);
    o.Links = 2000;
    o.HistoryDays = days;

    return program.Guard([&] {
        Sonavel_FN::InitEntryTypeNames();
        program.Generate(o);
        writeDayLogs(data + QStringLiteral("/station/LOGS"), days);
        std::printf("station: %d songs, %d days, database %.1f MB, peak memory %.1f MB\n", o.Songs, days,
                    megabytes(QFileInfo(o.DatabasePath).size()), bench::PeakMegabytes());
        std::printf("%-8s %10s %10s %10s\n", "step", "seconds", "MB", "peak MB");

        const QString folder = BackupSets::BackupFolder(data, o.DatabasePath);
        QElapsedTimer clock;
        clock.start();
        const BackupSets::Result made =
            BackupSets::CreateSet(o.DatabasePath, folder, QStringLiteral("Benchmark"), BackupSets::Progress());
        const double backupSeconds = double(clock.nsecsElapsed()) / 1e9;
        if (!made.ok()) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(made.Error));
            return 1;
        }
        const qint64 archive = QFileInfo(made.Key + QStringLiteral(".zip")).size();
        std::printf("%-8s %10.2f %10.1f %10.1f  %s\n", "backup", backupSeconds, megabytes(archive),
                    bench::PeakMegabytes(), backupSeconds < 60 ? "within target" : "OVER TARGET");

        if (clsSVDatabase* db = ProgramDatabase())
            db->CloseSVDatabase();
        const QString entry = BackupRestore::BackupDatabaseEntry(made.Key + QStringLiteral(".zip"));
        const BackupRestore::RestorePlan plan = BackupRestore::MakePlan(data, made.Key + QStringLiteral(".zip"), entry);
        clock.restart();
        const BackupRestore::RestoreOutcome outcome =
            BackupRestore::RunRestore(plan, BackupRestore::RestoreProgress(), QStringLiteral("not restored"));
        const double restoreSeconds = double(clock.nsecsElapsed()) / 1e9;
        if (!outcome.Restored) {
            std::fprintf(stderr, "restore failed\n");
            return 1;
        }
        std::printf("%-8s %10.2f %10.1f %10.1f  %s\n", "restore", restoreSeconds, megabytes(archive),
                    bench::PeakMegabytes(), restoreSeconds < 60 ? "within target" : "OVER TARGET");
        return 0;
    });
}
