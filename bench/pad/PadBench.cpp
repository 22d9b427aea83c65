// The cart pad on a store of 10,000 carts: a cart dropped onto a pad of 1,000 entries (the entry
// inserted, the rows redrawn and the pad's length worked out again from every cart's record;
// target under 50 ms), a row moved within it, and a 1,000-entry cart list loaded into an empty pad.
// Each line gives the mean and slowest milliseconds and the target; then the peak memory.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"

#include "app/audio/pad/CartListFile.h"
#include "app/audio/pad/frmPad.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int32_t kCarts = 10000;
constexpr int kEntries = 1000;
constexpr int kRepeat = 20;

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.CartStore(QStringLiteral("store"), kCarts);

    frmPad pad;
    for (int i = 0; i < kEntries; ++i)
        pad.AppendToPad(1 + (i * 7) % kCarts, false);
    pad.UpdatePadTimeInformation();
    pad.UpdateDisplay();
    std::printf("%-28s %10s %10s %10s\n", "step (ms)", "mean", "slowest", "target");

    const cartpad::PadDrop cart{.Source = QStringLiteral("CartControl"), .CartNumber = 4321};
    const bench::Figure drop = bench::Measure(
        kRepeat, {}, [&] { pad.DropOnRow(2, cart); },
        [&] { pad.RemoveFromPad(static_cast<int16_t>(pad.List().padVisibleBase + 2)); });
    bench::PrintFigure(QStringLiteral("drop on 1,000 entries"), drop, 50, 28);

    const cartpad::PadDrop row{.Source = QStringLiteral("lblPadEntry"), .FromPad = &pad, .FromRow = 1};
    const bench::Figure move = bench::Measure(kRepeat, [&] { pad.DropOnRow(5, row); });
    bench::PrintFigure(QStringLiteral("row moved on 1,000 entries"), move, 50, 28);

    std::vector<int32_t> carts;
    carts.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        carts.push_back(1 + (i * 13) % kCarts);
    const QString list = program.Path(QStringLiteral("show.CLS"));
    QString error;
    cartpad::WriteCartList(list, carts, error);
    const bench::Figure load = bench::Measure(kRepeat / 4, [&] {
        frmPad empty;
        empty.LoadCartListFile(list);
        empty.UpdatePadTimeInformation();
        empty.UpdateDisplay();
    });
    bench::PrintFigure(QStringLiteral("1,000-entry cart list"), load, 500, 28);
    std::printf("peak %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
