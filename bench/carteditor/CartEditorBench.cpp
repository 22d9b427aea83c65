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

std::unique_ptr<QTemporaryDir> g_folder;
std::unique_ptr<cartstore::CartStoreFixture> g_store;

void Prepare()
{
    if (g_store)
        return;
    g_folder = std::make_unique<QTemporaryDir>();
    g_store = std::make_unique<cartstore::CartStoreFixture>(g_folder->filePath(QStringLiteral("store")));
    g_store->CreateFullStore(kCarts);
    cartstore::CartStoreFixture::MakeWav(g_store->StemPath(kCart) + QStringLiteral(".WAV"), 180);
    g_store->LoadAndConnect();
    CartRecord cart = cartstore::SampleCart(kCart);
    cart.TotalLength = cart.AudioEnd = cart.AudioLength = 180;
    cart.Extro = 170;
    WriteCartRecord(cart, kCart, true, false);
    Sonavel_FN::InitCartCategoryTable();
    Sonavel_FN::InitGenreCategoryTable();
    ui::SetUnattended(true);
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
    QTemporaryDir scratch;
    bench::PointStoresInto(scratch.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No sound devices: the settings reader's device searches need none here.
    audio::SetDeviceTable({}, {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program's holders (the picture cache among them) go while the application still lives.
    vbrt::ResetProgramHolders();
    g_store.reset();
    g_folder.reset();
    return 0;
}
