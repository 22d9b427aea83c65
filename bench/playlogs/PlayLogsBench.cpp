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

void WritePlayLogs(const QString& dataFolder, int32_t first)
{
    uint32_t seed = 4242;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    std::vector<playlogs::Play> day(static_cast<size_t>(kPlaysADay));
    for (int32_t d = 0; d < kDays; ++d) {
        for (int32_t p = 0; p < kPlaysADay; ++p) {
            playlogs::Play play =
                playlogs::PlayOf(int32_t(1 + next() % kCarts), float(p) * 86400.f / float(kPlaysADay),
                                 float(30 + next() % 240), int16_t(1 + next() % 4), int32_t(next() % 2));
            play.LoginName = QStringLiteral("user%1").arg(next() % 20);
            play.PlayReference = QString::number(d * kPlaysADay + p);
            play.CartBytes = QByteArray("Title of cart ") + QByteArray::number(play.CartText.toInt());
            day[size_t(p)] = play;
        }
        if (!playlogs::WriteDay(dataFolder, first + d, day))
            vbrt::Raise(75, QStringLiteral("A play log could not be written"));
    }
}

void PrintRun(const char* name, long long rows, double seconds, double target)
{
    std::printf("%-14s %10lld %10.3f %10.1f %10.1f  %s\n", name, rows, seconds, target, bench::PeakMegabytes(),
                seconds < target && bench::PeakMegabytes() < 1024 ? "within target" : "OVER TARGET");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sonavel-bench-XXXXXX"));
    const QString root = scratch.path();
    bench::PointStoresInto(root);
    QApplication app(argc, argv);
    ui::SetUnattended(true);
    int result = 0;
    try {
        QElapsedTimer setUp;
        setUp.start();
        cartstore::CartStoreFixture store(root + QStringLiteral("/store"));
        store.CreateFullStore(kCarts);
        if (!store.LoadAndConnect())
            vbrt::Raise(75, QStringLiteral("The cart store could not be connected"));
        const QString dataFolder = root + QStringLiteral("/playout");
        const int32_t first = playlogs::DayNumber(QDate(2023, 1, 1));
        WritePlayLogs(dataFolder, first);
        std::printf("playlogs: %d days of %d plays over %d carts; set up in %.1f s\n", kDays, kPlaysADay, kCarts,
                    double(setUp.elapsed()) / 1000.0);
        std::printf("%-14s %10s %10s %10s %10s\n", "case", "rows", "seconds", "target s", "peak MB");

        CartLogs::Criteria criteria;
        criteria.StartCart = 1;
        criteria.EndCart = kCarts;
        criteria.StartDate = first;
        criteria.EndDate = first + kDays - 1;
        criteria.EndTime = CartLogs::kLastSecondOfDay;
        const CartLogs::RunSetting setting{dataFolder, true};
        const std::vector<QString> terminals = {QString(), QStringLiteral("One"), QStringLiteral("Two"),
                                                QStringLiteral("Three"), QStringLiteral("Four")};
        for (bool chart : {false, true}) {
            criteria.Chart = chart;
            QElapsedTimer clock;
            clock.start();
            std::vector<CartLogs::Row> rows;
            CartLogs::CollectRows(criteria, setting, rows, [](int32_t, int64_t, int64_t) { return true; });
            const double read = double(clock.nsecsElapsed()) / 1e9;
            CartLogs::CartLogsModel model;
            model.SetRows(std::move(rows), terminals);
            model.sort(chart ? CartLogs::colCountNumbers : CartLogs::colDescription,
                       chart ? Qt::DescendingOrder : Qt::AscendingOrder);
            const double sorted = double(clock.nsecsElapsed()) / 1e9;
            long long characters = 0;
            for (int row = 0; row < model.rowCount(); ++row)
                for (int column = 0; column < CartLogs::kColumnCount; ++column)
                    characters += model.Text(row, column).size();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            PrintRun(chart ? "chart" : "list", model.rowCount(), seconds, chart ? 5.0 : 15.0);
            std::printf("  read %.2f s, sort %.2f s, texts %.2f s (%lld characters)\n", read, sorted - read,
                        seconds - sorted, characters);
            if (model.rowCount() != (chart ? kCarts : kDays * kPlaysADay) && !(chart && model.rowCount() > 9000))
                result = 1;
        }
    } catch (const vbrt::VbError& failure) {
        std::fprintf(stderr, "bench_playlogs: %s (error %d)\n", qPrintable(vbrt::Err().Description),
                     static_cast<int>(failure.number()));
        result = 1;
    }
    Belvora_Cart_Routines::ResetWendralState();
    return result;
}
