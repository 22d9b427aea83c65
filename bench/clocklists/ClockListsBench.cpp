// The clock list's benchmark: makes a station in a scratch folder, saves 500 clocks (each with a
// title and 24 entries) through the clock model once, then refills a clock list window 50 times
// and prints the fastest, middle and slowest refill and the share of the 0.1 s budget the middle
// one takes. Exit code 1 when the middle refill is over budget.
//
//   bench_clocklists [--clocks N] [--refills N]

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockModel.h"
#include "app/clocks/frmListClocks.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Works in three steps: the empty file is made, its Description row is filled in through a plain
// jet connection, and that connection is closed before the program opens the same file as its own
// database. A failure at either end raises an error, so no later step runs on a half-made station.
void makeStation(bench::Program& program, const QString& path)
{
    if (!bench::MakeEmptyStation(path))
        vbrt::Raise(vbrt::errInvalidProcedureCall, QStringLiteral("the station could not be made"));
    jet::DatabasePtr file = jet::OpenDatabase(path);
    // There is no WHERE, so whatever rows Description holds get this name and version; the values
    // fill the question marks in order.
    file->Execute(QStringLiteral("UPDATE Description SET Description = ?, Version = ?"),
                  {QStringLiteral("Bench FM"), 3.21});
    file->Close();
    if (program.OpenDatabase(path, false) != 0)
        vbrt::Raise(vbrt::errInvalidProcedureCall, QStringLiteral("the station could not be opened"));
}

// Each clock is saved through a model of its own on ProgramDatabase(), so makeStation must have
// opened the station first.
void saveClocks(int count)
{
    for (int c = 0; c < count; ++c) {
        ClockModel clock(ProgramDatabase());
        // Padded with zeros to five digits: 7 gives C00007. From 100000 on the number simply grows
        // longer, so references stay distinct.
        clock.SetReference(QStringLiteral("C%1").arg(c, 5, 10, QLatin1Char('0')));
        clock.SetTitle(QStringLiteral("Clock number %1 of the benchmark").arg(c));
        // Positions count from 1. Every third entry is a link, giving 8 links and 16 songs, and
        // the categories run from 1 to 8: position 7 gets 8, position 8 gets 1.
        for (int position = 1; position <= 24; ++position) {
            ClockEntry entry = ClockEntries::EmptyEntry();
            ClockEntries::SetEntryType(entry, position % 3 == 0 ? ClockEntries::etLink : ClockEntries::etSong);
            ClockEntries::SetCategory(entry, int16_t(1 + position % 8));
            clock.SetEntry(position, entry);
        }
        if (!clock.SaveClock())
            vbrt::Raise(vbrt::errInvalidProcedureCall, QStringLiteral("a clock could not be saved"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"clocks", "Clocks to save (500).", "n"}, {"refills", "Refills to time (50).", "n"}});
    const int clocks = program.Number("clocks", 500);
    const int refills = program.Number("refills", 50);
    // With no refills the list of times would be empty and reading its middle, first or last
    // element would be invalid. Code 2 keeps a bad argument apart from code 1, a failed run.
    if (clocks < 1 || refills < 1) {
        std::fprintf(stderr, "bench_clocklists: --clocks and --refills take a number above 0\n");
        return 2;
    }

    return program.Guard([&] {
        QElapsedTimer timer;
        timer.start();
        makeStation(program, program.Path(QStringLiteral("data/station.mdb")));
        saveClocks(clocks);
        // The clock started before makeStation, so the "save s" column covers making the station
        // as well as saving the clocks.
        const double saving = timer.nsecsElapsed() / 1e9;

        frmListClocks window;
        window.show();
        // This refill is left out of the times; it serves to check that the list shows each saved
        // clock before anything is measured.
        window.DisplayResults();
        if (window.RowCount() != clocks) {
            std::fprintf(stderr, "bench_clocklists: the list shows %d clocks, not %d\n", window.RowCount(), clocks);
            return 1;
        }
        std::vector<double> times;
        for (int r = 0; r < refills; ++r) {
            timer.restart();
            window.DisplayResults();
            times.push_back(timer.nsecsElapsed() / 1e9);
        }
        std::sort(times.begin(), times.end());
        // For an even count this is the upper of the two middle times: 50 refills give index 25,
        // the 26th fastest. A single refill is fastest, middle and slowest at once.
        const double middle = times[times.size() / 2];
        std::printf("%-8s %8s %12s %10s %10s %10s %8s\n", "clocks", "refills", "save s", "fastest s", "middle s",
                    "slowest s", "budget");
        std::printf("%-8d %8d %12.3f %10.4f %10.4f %10.4f %7.0f%%\n", clocks, refills, saving, times.front(), middle,
                    times.back(), middle / 0.1 * 100);
        window.close();
        // The unrounded time decides, and exactly 0.1 s passes. The printed share is rounded, so
        // 0.1004 s shows as 100% and still returns 1.
        return middle <= 0.1 ? 0 : 1;
    });
}
