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

void PrintRun(const QString& name, long long rows, double seconds, double targetSeconds)
{
    std::printf("%-22s %10lld %10.3f %10.1f %10.1f  %s\n", qPrintable(name), rows, seconds, targetSeconds,
                bench::PeakMegabytes(), seconds < targetSeconds ? "within target" : "OVER TARGET");
    std::fflush(stdout);
}

} // namespace reportsbench

int main(int argc, char** argv)
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sonavel-bench-XXXXXX"));
    const QString root = scratch.path();
    bench::PointStoresInto(root);
    QApplication app(argc, argv);
    ui::SetUnattended(true);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"repeat", "Repetitions of each measured step (3).", "n"}});
    parser.addPositionalArgument("case", "The cases to run (all when none is named).");
    parser.process(app);
    reportsbench::BenchContext context;
    context.root = root;
    context.repeat = std::max(1, parser.isSet("repeat") ? parser.value("repeat").toInt() : 3);
    const QStringList wanted = parser.positionalArguments();

    Sonavel_FN::InitEntryTypeNames();
    std::printf("%-22s %10s %10s %10s %10s\n", "case", "rows", "seconds", "target s", "peak MB");
    int failures = 0;
    for (const auto& [name, run] : reportsbench::BenchCases()) {
        if (!wanted.isEmpty() && !wanted.contains(name))
            continue;
        try {
            if (run(context) != 0)
                ++failures;
        } catch (const vbrt::VbError& failure) {
            std::fprintf(stderr, "bench_reports: %s: %s (error %d)\n", qPrintable(name),
                         qPrintable(vbrt::Err().Description), static_cast<int>(failure.number()));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
