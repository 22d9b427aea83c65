// The imports' benchmark: generates a station of 20,000 songs, writes a card report of 20,000 new
// songs (each its own title, artist and external reference, a theme and a sound code), then measures
// and prints:
//   new      the report imported into the station: 20,000 songs added (target under 5 s);
//   again    the same report imported again: the 20,000 songs updated (target under 5 s);
//   workbook (the spreadsheet import's line; it is measured where that import is built).
// Each line gives the seconds, the rows a second and the peak memory of the process so far.
//
//   bench_imports [--songs N] [--rows N]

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
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kTargetSeconds = 5.0;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

QByteArray field(int start, const QByteArray& text, QByteArray line)
{
    if (line.size() < start - 1 + text.size())
        line.append(start - 1 + text.size() - line.size(), ' ');
    line.replace(start - 1, text.size(), text);
    return line;
}

// A card report of `rows` songs, Windows-1252 with CRLF line ends.
void writeReport(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        vbrt::Raise(75, QStringLiteral("The report cannot be written"));
    const QByteArray separator(60, '-');
    const char codes[] = "ABCD";
    const char* tempos[] = {"SS", "SM", "MF", "FF"};
    for (int n = 1; n <= rows; ++n) {
        const QByteArray number = QByteArray::number(n);
        QByteArray block;
        block += field(2, "Imported title " + number, "1") + "\r\n";
        block += field(40, "Guest " + QByteArray::number(n % 500), field(2, "Imported artist " + number, "2")) + "\r\n";
        block += field(39, "Composer", field(20, number, field(2, "REC", "3"))) + "\r\n";
        block += field(67, "50", field(42, "Label", field(2, "Publisher", "4"))) + "\r\n";
        QByteArray five = field(2, QByteArray::number(n % 9), "5");
        five = field(7, tempos[n % 4], five);
        five = field(10, n % 2 ? "M" : "F", five);
        five = field(13, QByteArray(1, codes[n % 4]), five);
        five = field(15, QByteArray(1, static_cast<char>('A' + n % 5)), five);
        five = field(21, "12.5", five);
        five = field(26, "E", five);
        five = field(29, " 3:45.2", five);
        five = field(37, "C" + number.right(4), five);
        five = field(48, "X" + number, five);
        block += five + "\r\n";
        block += field(28, "Theme " + QByteArray::number(n % 7), field(2, "1999", "6")) + "\r\n";
        block += separator + "\r\n";
        file.write(block);
    }
}

void print(const char* name, double seconds, int rows)
{
    std::printf("%-8s %10.2f %12.0f %10.1f %8.0f  %s\n", name, seconds, rows / std::max(seconds, 1e-9), peakMegabytes(),
                kTargetSeconds, seconds < kTargetSeconds ? "within target" : "OVER TARGET");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sonavel-bench-XXXXXX"));
    const QString root = scratch.path();
    bench::PointStoresInto(root);
    QApplication app(argc, argv);
    ui::SetUnattended(true);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(
        {{"songs", "Songs of the generated station (20000).", "n"}, {"rows", "Songs in the report (20000).", "n"}});
    parser.process(app);
    const int rows = std::max(1, parser.isSet("rows") ? parser.value("rows").toInt() : 20000);

    stationgen::StationOptions o;
    o.DatabasePath = root + QStringLiteral("/data/station.mdb");
    o.Songs = parser.isSet("songs") ? parser.value("songs").toInt() : 20000;
    o.Links = 2000;
    o.SongCategories = 4;
    o.LinkCategories = 4;
    o.HistoryDays = 0;

    try {
        QElapsedTimer setUp;
        setUp.start();
        Sonavel_FN::InitEntryTypeNames();
        stationgen::GenerateStation(o);
        clsSVDatabase& db = *ProgramDatabase();
        const QString report = root + QStringLiteral("/data/report.txt");
        writeReport(report, rows);
        std::printf("station: %d songs; report: %d songs, %lld bytes; set up in %.1f s\n", o.Songs, rows,
                    static_cast<long long>(QFile(report).size()), static_cast<double>(setUp.elapsed()) / 1000.0);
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

        std::printf("%-8s %10s\n", "workbook", "(measured with the spreadsheet import)");
        ui::TakeShownDialogs();
    } catch (const vbrt::VbError& e) {
        std::fprintf(stderr, "bench_imports: %s (%d)\n", qPrintable(e.description()), e.number());
        return 1;
    }
    return 0;
}
