// The cart details window on a full store of 9,999 carts, one of them with 3 minutes of audio:
// opening the window on that cart (made, loaded and shown; a station expects it at once, well
// under 0.3 s), a save after one edit (record, notes, radio text and information file; under
// 0.1 s), and the marker rules over a drag's worth of moves.

#include "app/audio/cartdetails/CartDetailsRules.h"
#include "app/audio/cartdetails/frmEditHDItem.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "bench/support/BenchScratch.h"
#include "platform/audio/AudioDevices.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Belvora_Cart_Routines;

constexpr int32_t kCarts = 9999;
constexpr int32_t kCart = 5000;

cartstore::CartStoreFixture* g_store = nullptr;

void Prepare()
{
    if (g_store)
        return;
    g_store = &bench::Program::Current().StoreWithAudioCart(kCarts, kCart, 180, {});
}

void BM_OpenTheWindowOnACart(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        auto window = std::make_unique<frmEditHDItem>();
        window->SetEditCartNumber(kCart);
        window->LoadCartInformation();
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->EditAudioLength);
    }
}
BENCHMARK(BM_OpenTheWindowOnACart)->Unit(benchmark::kMillisecond);

void BM_SaveAfterOneEdit(benchmark::State& state)
{
    Prepare();
    frmEditHDItem window;
    window.SetEditCartNumber(kCart);
    window.LoadCartInformation();
    window.rtxtNotes->SetText(QStringLiteral("Presenter notes"));
    window.txtRadiotext->setText(QStringLiteral("Radio text"));
    window.txtProductTitle->setText(QStringLiteral("Album"));
    int edit = 0;
    for (auto _ : state) {
        window.txtDescription[1]->setText(QStringLiteral("Title %1").arg(++edit));
        window.cmdApply_Click();
        if (window.ApplyRefused())
            state.SkipWithError("the save was refused");
    }
}
BENCHMARK(BM_SaveAfterOneEdit)->Unit(benchmark::kMillisecond);

void BM_MarkerRulesOverADrag(benchmark::State& state)
{
    for (auto _ : state) {
        CartDetailsRules::CartMarkers m{180, 1, 5, 170, 10, 20, 30, 60};
        for (int x = 0; x < 1000; ++x) {
            m.IntroEnd = static_cast<float>(x) * 0.18f;
            CartDetailsRules::ValidateMarkers(m, CartDetailsRules::mcEnd, true);
        }
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MarkerRulesOverADrag)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);
    // No sound devices: the settings reader's device searches need none here.
    audio::SetDeviceTable({}, {});
    const int result = program.RunBenchmarks(argc, argv);
    // The program's holders (the picture cache among them) go while the application still lives.
    vbrt::ResetProgramHolders();
    return result;
}
