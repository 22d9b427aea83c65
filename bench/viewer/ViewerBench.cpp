// The viewer windows' benchmark: generates a station (20,000 songs in four categories, a year of
// history), then runs each case and prints its figure: the mean and slowest of several
// repetitions in seconds, against its target, and the process's peak memory after it.
//   deck     a new Deck Viewer listing a deck of 5,000 rows and shown (target 0.5 s).
//
//   bench_viewer [--songs N] [--history-days N] [--repeat N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/frmDeckViewer.h"
#include "app/scheduling/frmDeckViewerModel.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using bench::Figure;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// One line: the case, its mean and slowest seconds, the target, the verdict and the peak memory.
void print(const char* name, const Figure& figure, double targetSeconds)
{
    std::printf("%-8s %10.3f %10.3f %10.3f  %-13s %8.1f\n", name, figure.mean / 1000.0, figure.slowest / 1000.0,
                targetSeconds, figure.slowest < targetSeconds * 1000.0 ? "within target" : "OVER TARGET",
                peakMegabytes());
}

// The song category whose deck has the most rows, and that number.
std::pair<int, int> largestDeck(jet::Database& db)
{
    jet::Statement s = db.Prepare(
        QStringLiteral("SELECT Category, COUNT(*) FROM SongDeck GROUP BY Category ORDER BY 2 DESC, 1 LIMIT 1"));
    if (!s.Step())
        return {0, 0};
    return {static_cast<int>(s.ColumnInt64(0)), static_cast<int>(s.ColumnInt64(1))};
}

// A new Deck Viewer of the song decks, listing the largest deck and shown.
void deckListed(clsSVDatabase& db, int repeat)
{
    const std::pair<int, int> largest = largestDeck(*db.SVDatabase);
    const int category = largest.first;
    const int rows = largest.second;
    std::printf("deck: category %d, %d rows\n", category, rows);
    std::unique_ptr<frmDeckViewer> window;
    const Figure figure = bench::Measure(
        repeat, nullptr,
        [&] {
            window = std::make_unique<frmDeckViewer>(nullptr, &db);
            window->DisplayDeck(false);
            const int index = window->comboCategory->findData(category);
            if (index != window->comboCategory->currentIndex()) {
                window->comboCategory->setCurrentIndex(index);
                window->comboCategory_Click();
            }
            window->show();
            QApplication::processEvents();
        },
        [&] {
            if (window->Model()->rowCount() != rows)
                vbrt::Raise(
                    5,
                    QStringLiteral("The deck viewer lists %1 rows, not %2").arg(window->Model()->rowCount()).arg(rows));
            window.reset();
        });
    print("deck", figure, 0.5);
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
    parser.addOptions({{"songs", "Songs (20000).", "n"},
                       {"history-days", "Days of past history (365).", "n"},
                       {"repeat", "Repetitions of each measurement (5).", "n"}});
    parser.process(app);
    const int repeat = std::max(1, parser.isSet("repeat") ? parser.value("repeat").toInt() : 5);

    stationgen::StationOptions o;
    o.DatabasePath = root + QStringLiteral("/data/station.mdb");
    o.PlayoutPath = root + QStringLiteral("/playout");
    o.Songs = parser.isSet("songs") ? parser.value("songs").toInt() : 20000;
    o.Links = 2000;
    o.SongCategories = 4;
    o.LinkCategories = 4;
    o.HistoryDays = parser.isSet("history-days") ? parser.value("history-days").toInt() : 365;

    try {
        QElapsedTimer setUp;
        setUp.start();
        Sonavel_FN::InitEntryTypeNames();
        const stationgen::StationSummary summary = stationgen::GenerateStation(o);
        clsSVDatabase& db = *ProgramDatabase();
        std::printf("station: %d songs, %lld history rows; set up in %.1f s\n", summary.Songs,
                    static_cast<long long>(summary.HistoryRows), static_cast<double>(setUp.elapsed()) / 1000.0);
        std::printf("%-8s %10s %10s %10s  %-13s %8s\n", "case", "mean s", "slowest s", "target s", "", "peak MB");

        deckListed(db, repeat);

        SetProgramDatabase(nullptr);
        return 0;
    } catch (const vbrt::VbError& failure) {
        std::fprintf(stderr, "bench_viewer: %s (error %d)\n", qPrintable(vbrt::Err().Description),
                     static_cast<int>(failure.number()));
        SetProgramDatabase(nullptr);
        return 1;
    }
}
