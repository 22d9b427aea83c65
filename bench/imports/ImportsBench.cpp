// The imports' benchmark: generates a station of 20,000 songs, writes a card report of 20,000 new
// songs (each its own title, artist and external reference, a theme and a sound code), then measures
// and prints:
//   new      the report imported into the station: 20,000 songs added (target under 5 s);
//   again    the same report imported again: the 20,000 songs updated (target under 5 s);
//   workbook a workbook of 20,000 rows (written by python3's xlwt) imported: 20,000 songs added
//            (target under 5 s).
// Each line gives the seconds, the rows a second and the peak memory of the process so far.
//
//   bench_imports [--songs N] [--rows N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchInputs.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseImport.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kTargetSeconds = 5.0;

// A workbook of `rows` songs in the import layout, one sheet, written by xlwt.
void writeWorkbook(const QString& path, int rows)
{
    static const char* script = R"PY(
import sys, datetime, xlwt
path, rows = sys.argv[1], int(sys.argv[2])
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Songs')
header = ['CartNumber', 'Title', 'Category', 'Artist', 'Artist2', 'mood', 'Tempo', 'Texture', 'Year', 'Gender',
          'Style', 'SC NAME', 'RUNTIME', 'Intro', 'Extro', 'ENDING', 'Composer', 'Publisher']
for c, h in enumerate(header):
    ws.write(0, c, h)
time = xlwt.easyxf(num_format_str='hh:mm:ss')
for n in range(1, rows + 1):
    r = ws.row(n)
    r.write(0, 'W%05d' % n)
    r.write(1, 'Workbook title %d' % n)
    r.write(2, 'ABCD'[n % 4])
    r.write(3, 'Workbook artist %d' % n)
    r.write(4, 'Guest %d' % (n % 500))
    r.write(5, n % 9)
    r.write(6, ['SS', 'SM', 'MF', 'FF'][n % 4])
    r.write(7, n % 5)
    r.write(8, 1960 + n % 60)
    r.write(9, 'MFDG'[n % 4])
    r.write(10, 'ABCDE'[n % 5] + ' ' + 'abc'[n % 3])
    r.write(11, 'Style %d' % (n % 5))
    r.write(12, datetime.time(0, 3 + n % 3, n % 60), time)
    r.write(13, 12.5)
    r.write(14, 200)
    r.write(15, 'fade' if n % 2 else 'end')
    r.write(16, 'Composer %d' % (n % 300))
    r.write(17, 'Publisher')
    if n % 1000 == 0:
        ws.flush_row_data()
wb.save(path)
)PY";
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStringLiteral("python3");
    QProcess writer;
    writer.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path, QString::number(rows)});
    if (!writer.waitForFinished(600000) || writer.exitCode() != 0 || !QFile::exists(path))
        vbrt::Raise(75, QStringLiteral("The workbook cannot be written: ") +
                            QString::fromUtf8(writer.readAllStandardError()));
}

void print(const char* name, double seconds, int rows)
{
    std::printf("%-8s %10.2f %12.0f %10.1f %8.0f  %s\n", name, seconds, rows / std::max(seconds, 1e-9),
                bench::PeakMegabytes(), kTargetSeconds, seconds < kTargetSeconds ? "within target" : "OVER TARGET");
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse(
        {{"songs", "Songs of the generated station (20000).", "n"}, {"rows", "Songs in the report (20000).", "n"}});
    const int rows = std::max(1, program.Number("rows", 20000));

    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.SongCategories = 4;
    o.LinkCategories = 4;

    return program.Guard([&] {
        Sonavel_FN::InitEntryTypeNames();
        program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        const QString report = program.Path(QStringLiteral("data/report.txt"));
        if (!bench::WriteCardReport(report, rows, "Imported"))
            vbrt::Raise(75, QStringLiteral("The report cannot be written"));
        std::printf("station: %d songs; report: %d songs, %lld bytes; set up in %.1f s\n", o.Songs, rows,
                    static_cast<long long>(QFile(report).size()), program.SetUpSeconds());
        std::printf("%-8s %10s %12s %10s %8s\n", "figure", "seconds", "rows/s", "peak MB", "target s");

        const QString options = QStringLiteral("ImportSoundCodes=1 ImportThemes=1");
        QElapsedTimer clock;
        clock.start();
        const ImportResult added = db.ImportSongsFromReport(report, QString(), options);
        print("new", static_cast<double>(clock.nsecsElapsed()) / 1e9, rows);
        if (added.Added != rows || added.Stopped)
            vbrt::Raise(5, QStringLiteral("The first import added %1 of %2 songs").arg(added.Added).arg(rows));

        clock.restart();
        const ImportResult updated = db.ImportSongsFromReport(report, QString(), options);
        print("again", static_cast<double>(clock.nsecsElapsed()) / 1e9, rows);
        if (updated.Updated != rows || updated.Added != 0 || updated.Stopped)
            vbrt::Raise(5, QStringLiteral("The second import updated %1 of %2 songs").arg(updated.Updated).arg(rows));

        const QString workbook = program.Path(QStringLiteral("data/songs.xls"));
        writeWorkbook(workbook, rows);
        bench::YesToEveryBox yes;
        ui::SetAnswerer(&yes);
        clock.restart();
        const ImportResult fromWorkbook = db.ImportSongsFromSpreadsheet(workbook, QString(), QString());
        print("workbook", static_cast<double>(clock.nsecsElapsed()) / 1e9, rows);
        ui::SetAnswerer(nullptr);
        if (fromWorkbook.Added != rows || fromWorkbook.Stopped)
            vbrt::Raise(5,
                        QStringLiteral("The workbook import added %1 of %2 songs").arg(fromWorkbook.Added).arg(rows));
        ui::TakeShownDialogs();
        return 0;
    });
}
