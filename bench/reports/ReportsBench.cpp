// The reports' benchmark program: runs the registered cases (ReportsBench.h), all of them or
// those named, each on its own generated station, and prints rows, seconds and peak memory.
//
//   bench_reports [--repeat N] [case ...]

#include "bench/reports/ReportsBench.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"

#include "app/common/Sonavel_FNEntryTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace reportsbench {

// Only prints: the verdict is not returned, so a case that misses its target does not fail by it.
// A time equal to the target counts as over. The column widths repeat those of the heading line in
// main; change both together.
void PrintRun(const QString& name, long long rows, double seconds, double targetSeconds)
{
    std::printf("%-22s %10lld %10.3f %10.1f %10.1f  %s\n", qPrintable(name), rows, seconds, targetSeconds,
                bench::PeakMegabytes(), seconds < targetSeconds ? "within target" : "OVER TARGET");
    // Stdout is block buffered when it goes to a file or a pipe; without the flush a finished
    // case's line could wait there while the next one runs.
    std::fflush(stdout);
}

} // namespace reportsbench

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parser().addPositionalArgument("case", "The cases to run (all when none is named).");
    program.Parse({{"repeat", "Repetitions of each measured step (3).", "n"}});
    reportsbench::BenchContext context;
    context.root = program.Root();
    context.repeat = program.Repeat(3);
    const QStringList wanted = program.Parser().positionalArguments();

    Sonavel_FN::InitEntryTypeNames();
    std::printf("%-22s %10s %10s %10s %10s\n", "case", "rows", "seconds", "target s", "peak MB");
    int failures = 0;
    for (const auto& benchCase : reportsbench::BenchCases()) {
        const QString& name = benchCase.first;
        const reportsbench::BenchFunction& run = benchCase.second;
        if (!wanted.isEmpty() && !wanted.contains(name))
            continue;
        // A case that gives a nonzero result is counted and the loop goes on, so one failure does
        // not keep the later cases from running.
        if (program.Guard([&] { return run(context); }, name) != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
