// The clock editor's benchmark: generates a station (20,000 songs in 4 song categories, 2,000
// links), saves through the clock model one clock of 99 entries (songs by number and by category,
// links, carts and advert breaks) and 500 more clocks, then measures and prints:
//   open     a new editor window loading the full clock and shown (target under 0.5 s);
//   redraw   a redraw of every row with the statistics, as every edit runs it (under 20 ms);
//   expand   opening a song category of 5,000 songs in the item tree (under 0.5 s).
// Each figure is the mean and the slowest of several repetitions, in milliseconds.
//
//   bench_clockeditor [--songs N] [--repeat N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockItemTree.h"
#include "app/clocks/ClockModel.h"
#include "app/clocks/frmClock.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace ClockEntries;

namespace {

// The first item number of each song category, and the category holding the most songs.
struct Station {
    std::vector<int32_t> songs;
    std::vector<int32_t> links;
    int16_t biggestCategory = 1;
    int64_t biggestCount = 0;
};

Station readStation(clsSVDatabase& db)
{
    Station station;
    jet::RecordsetPtr rows =
        db.SVDatabase->OpenSnapshot(QStringLiteral("SELECT ItemNumber FROM Songs ORDER BY ItemNumber LIMIT 40"));
    for (; !rows->IsEOF(); rows->MoveNext())
        station.songs.push_back(rows->Value(0).toInt());
    rows = db.SVDatabase->OpenSnapshot(QStringLiteral("SELECT ItemNumber FROM Links ORDER BY ItemNumber LIMIT 20"));
    for (; !rows->IsEOF(); rows->MoveNext())
        station.links.push_back(rows->Value(0).toInt());
    rows = db.SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT Category, COUNT(*) FROM Songs GROUP BY Category ORDER BY COUNT(*) DESC LIMIT 1"));
    if (!rows->IsEOF()) {
        station.biggestCategory = static_cast<int16_t>(rows->Value(0).toInt());
        station.biggestCount = rows->Value(1).toLongLong();
    }
    return station;
}

// 99 entries: a song with a number or a category slot, a link, a cart or an advert break in turn.
ClockModel& fillClock(ClockModel& clock, const Station& station, int variant)
{
    for (int position = 1; position <= ClockModel::kPositions; ++position) {
        ClockEntry e = EmptyEntry();
        switch ((position + variant) % 5) {
        case 0:
        case 1:
            SetEntryType(e, etSong);
            if (!station.songs.empty() && position % 2 == 0)
                SetNumber(e, station.songs[static_cast<size_t>(position) % station.songs.size()]);
            else
                SetCategory(e, static_cast<int16_t>(1 + position % 4));
            break;
        case 2:
            SetEntryType(e, etLink);
            if (!station.links.empty())
                SetNumber(e, station.links[static_cast<size_t>(position) % station.links.size()]);
            break;
        case 3:
            SetEntryType(e, etCart);
            SetText(e, QString::number(1000 + position));
            break;
        default:
            SetEntryType(e, etAdvertBreak);
            SetNumber(e, 60.0 * (position % 60));
            break;
        }
        clock.SetEntry(position, e);
    }
    return clock;
}

using bench::Figure;

void print(const char* name, const Figure& figure, double target)
{
    bench::PrintFigure(QString::fromUtf8(name), figure, target, 8);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"}, {"repeat", "Repetitions of each measurement (5).", "n"}});
    const int repeat = program.Repeat(5);

    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.SongCategories = 4;
    o.LinkCategories = 4;

    return program.Guard([&] {
        Sonavel_FN::InitEntryTypeNames();
        program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        const Station station = readStation(db);

        // The clocks, made once through the model.
        ClockModel full;
        fillClock(full, station, 0);
        full.SetReference(QStringLiteral("BENCH"));
        full.SetTitle(QStringLiteral("Benchmark hour"));
        if (!full.SaveClock())
            vbrt::Raise(5, QStringLiteral("The benchmark clock could not be saved"));
        for (int i = 0; i < 500; ++i) {
            ClockModel other;
            fillClock(other, station, i);
            other.SetReference(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')));
            if (!other.SaveClock())
                vbrt::Raise(5, QStringLiteral("A clock could not be saved"));
        }
        std::printf("station: %d songs in %d categories (the biggest, %d, holds %lld), %d clocks; set up in %.1f s\n",
                    o.Songs, o.SongCategories, station.biggestCategory, static_cast<long long>(station.biggestCount),
                    501, program.SetUpSeconds());
        std::printf("%-8s %10s %10s %10s\n", "figure", "mean ms", "slowest ms", "target ms");

        std::unique_ptr<frmClock> window;
        const Figure open = bench::Measure(
            repeat, nullptr,
            [&] {
                window = std::make_unique<frmClock>();
                window->LoadClock(QStringLiteral("BENCH"));
                window->show();
                QApplication::processEvents();
            },
            [&] { window.reset(); });
        print("open", open, 500);

        window = std::make_unique<frmClock>();
        window->LoadClock(QStringLiteral("BENCH"));
        window->show();
        QApplication::processEvents();
        const Figure redraw = bench::Measure(
            repeat * 10, nullptr,
            [&] {
                window->UpdateDisplay(0);
                QApplication::processEvents();
            },
            nullptr);
        print("redraw", redraw, 20);
        window.reset();

        QTreeWidgetItem* category = nullptr;
        const Figure expand = bench::Measure(
            repeat,
            [&] {
                window = std::make_unique<frmClock>();
                window->sftDisplayTree_Click();
                window->show();
                QApplication::processEvents();
                category = window->treeItems->FindNode(QStringLiteral("scat%1").arg(station.biggestCategory));
                if (!category)
                    vbrt::Raise(5, QStringLiteral("The song category is not in the tree"));
                window->treeItems->expandItem(category->parent());
            },
            [&] {
                window->treeItems->expandItem(category);
                QApplication::processEvents();
            },
            [&] {
                if (category->childCount() != station.biggestCount)
                    vbrt::Raise(5, QStringLiteral("The category did not show its songs"));
                window.reset();
            });
        print("expand", expand, 500);
        return 0;
    });
}
