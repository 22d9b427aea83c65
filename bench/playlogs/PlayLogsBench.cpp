// The play-log report over a year: 365 day play logs of 2,000 plays each (730,000 plays) over a
// store of 10,000 carts, read in list mode and in chart mode as the report window reads them, the
// rows sorted by a column and every row's texts made once (as a printout makes them). Each mode
// prints its seconds against its target (15 s for the list, 5 s for the chart) and the peak
// memory of the process (target 1 GB).
//
//   bench_playlogs

#include "app/audio/cartlogs/CartLogsModel.h"
#include "app/audio/cartlogs/CartLogsRun.h"
#include "app/common/ProgramState.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchInputs.h"
#include "bench/support/BenchScratch.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/cartstore/CartStoreFixture.h"
#include "tests/support/playlogs/PlayLogWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int32_t kCarts = 10000;
constexpr int32_t kDays = 365;
constexpr int32_t kPlaysADay = 2000;

// The verdict needs both the time under its target and the process peak under 1024 MB. The peak
// belongs to the whole process, so the chart's line also carries whatever the set-up and the list
// run before it reached.
void PrintRun(const char* name, long long rows, double seconds, double target)
{
    std::printf("%-14s %10lld %10.3f %10.1f %10.1f  %s\n", name, rows, seconds, target, bench::PeakMegabytes(),
                seconds < target && bench::PeakMegabytes() < 1024 ? "within target" : "OVER TARGET");
    // Flushed so that a finished mode's line shows at once even when the output goes to a pipe or
    // file, before the next long run starts.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);
    return program.Guard([&] {
        program.StartSetUp();
        bool connected = false;
        program.CartStore(QStringLiteral("store"), kCarts, &connected);
        if (!connected)
            vbrt::Raise(75, QStringLiteral("The cart store could not be connected"));
        const QString dataFolder = program.Path(QStringLiteral("playout"));
        bench::PlayLogDays logs;
        logs.First = playlogs::DayNumber(QDate(2023, 1, 1));
        logs.Days = kDays;
        logs.PlaysADay = kPlaysADay;
        logs.Carts = kCarts;
        logs.Seed = 4242;
        logs.FirstTerminal = 1;
        // The reference numbers a play across the whole year: day 3, play 5 gives 3 * 2000 + 5 =
        // 6005, unique while p stays below kPlaysADay. The title is built from CartText, which
        // therefore has to be filled in before this is called.
        logs.More = [](playlogs::Play& play, bench::SeededNumbers& next, int32_t d, int32_t p) {
            play.LoginName = QStringLiteral("user%1").arg(next() % 20);
            play.PlayReference = QString::number(d * kPlaysADay + p);
            play.CartBytes = QByteArray("Title of cart ") + QByteArray::number(play.CartText.toInt());
        };
        if (!bench::WritePlayLogs(dataFolder, logs))
            vbrt::Raise(75, QStringLiteral("A play log could not be written"));
        const int32_t first = logs.First;
        std::printf("playlogs: %d days of %d plays over %d carts; set up in %.1f s\n", kDays, kPlaysADay, kCarts,
                    program.SetUpSeconds());
        std::printf("%-14s %10s %10s %10s %10s\n", "case", "rows", "seconds", "target s", "peak MB");

        CartLogs::Criteria criteria;
        criteria.StartCart = 1;
        criteria.EndCart = kCarts;
        criteria.StartDate = first;
        // The last day is included, hence the minus one: 365 days run from first to first + 364.
        criteria.EndDate = first + kDays - 1;
        criteria.EndTime = CartLogs::kLastSecondOfDay;
        const CartLogs::RunSetting setting{dataFolder, true};
        const std::vector<QString> terminals = {QString(), QStringLiteral("One"), QStringLiteral("Two"),
                                                QStringLiteral("Three"), QStringLiteral("Four")};
        int result = 0;
        for (bool chart : {false, true}) {
            criteria.Chart = chart;
            // The clock is never restarted within a mode, so the three readings add up and the
            // parts are found by subtraction: readings of 4.0, 5.5 and 9.0 s mean read 4.0, sort
            // 1.5, texts 3.5.
            QElapsedTimer clock;
            clock.start();
            std::vector<CartLogs::Row> rows;
            CartLogs::CollectRows(criteria, setting, rows, [](int32_t, int64_t, int64_t) { return true; });
            const double read = double(clock.nsecsElapsed()) / 1e9;
            CartLogs::CartLogsModel model;
            // The rows are moved into the model, so from here on the count must come from the
            // model and not from the vector.
            model.SetRows(std::move(rows), terminals);
            model.sort(chart ? CartLogs::colCountNumbers : CartLogs::colDescription,
                       chart ? Qt::DescendingOrder : Qt::AscendingOrder);
            const double sorted = double(clock.nsecsElapsed()) / 1e9;
            // Adding up the lengths makes use of every text, and the printed total lets two runs
            // be compared for equal work.
            long long characters = 0;
            for (int row = 0; row < model.rowCount(); ++row)
                for (int column = 0; column < CartLogs::kColumnCount; ++column)
                    characters += model.Text(row, column).size();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            PrintRun(chart ? "chart" : "list", model.rowCount(), seconds, chart ? 5.0 : 15.0);
            std::printf("  read %.2f s, sort %.2f s, texts %.2f s (%lld characters)\n", read, sorted - read,
                        seconds - sorted, characters);
            // The list must hold exactly 365 * 2000 = 730,000 rows. The chart passes with 10,000
            // rows or any count above 9,000, so 9,500 passes and 9,000 fails. Only a wrong count
            // changes the result; a missed target is just printed.
            if (model.rowCount() != (chart ? kCarts : kDays * kPlaysADay) && !(chart && model.rowCount() > 9000))
                result = 1;
        }
        return result;
    });
}
