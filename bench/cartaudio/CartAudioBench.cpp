// The cart details window's share of the user-interface thread while the shared players and the
// recorder run: a position notice of the preview player holding the cart (many a second per
// player; well under 1 ms each), a level notice and a recorded-length notice of a recording into
// the cart (likewise), and removing the first of 20 pictures, which renumbers the other 19 (a
// click's worth: under 50 ms).

#include "app/audio/cartdetails/CartPictureFiles.h"
#include "app/audio/cartdetails/frmEditHDItem.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "bench/support/BenchScratch.h"
#include "platform/audio/AudioDevices.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QFrame>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Belvora_Cart_Routines;

constexpr int32_t kCarts = 2500;
constexpr int32_t kCart = 1200;

cartstore::CartStoreFixture* g_store = nullptr;

void Prepare()
{
    if (g_store)
        return;
    g_store = &bench::Program::Current().StoreWithAudioCart(kCarts, kCart, 180, [](CartRecord& cart) {
        cart.AudioStart = 0;
        cart.HookStart = 60;
        cart.HookEnd = 75;
    });
    PlayerCount() = 2;
}

std::unique_ptr<frmEditHDItem> OpenWindow()
{
    auto window = std::make_unique<frmEditHDItem>();
    window->SetEditCartNumber(kCart);
    window->LoadCartInformation();
    window->show();
    QApplication::processEvents();
    return window;
}

void BM_PositionNoticeWhilePlaying(benchmark::State& state)
{
    Prepare();
    const auto window = OpenWindow();
    CartPlayerRecord& player = CartPlayerTable()[static_cast<size_t>(window->EditPlayer)];
    ReadCartRecord(player.Cart, kCart);
    player.CartNumber = kCart;
    player.State = cpsPlaying;
    int step = 0;
    for (auto _ : state) {
        // Through the hook and out again: the boxes change colour twice a lap.
        player.SecondsPlayed = static_cast<float>(50 + (step++ % 400) * 0.1);
        window->PlayerStatusNotice(255, window->EditPlayer, kCart);
    }
    if (window->lineAudioPosition->isHidden())
        state.SkipWithError("the notices were not taken for the window's cart");
    player = CartPlayerRecord();
    player.State = cpsEmpty;
}
BENCHMARK(BM_PositionNoticeWhilePlaying)->Unit(benchmark::kMicrosecond);

void BM_RecordingNotices(benchmark::State& state)
{
    Prepare();
    const auto window = OpenWindow();
    auto& recorder = Belvora_Audio::RecorderState();
    recorder.RecordingCart = kCart;
    recorder.RecorderStatus = Belvora_Audio::rsRecording;
    recorder.SecondsLeft = 3600;
    int step = 0;
    for (auto _ : state) {
        ++step;
        recorder.LeftLevel = static_cast<int16_t>(step % 100);
        recorder.RightLevel = static_cast<int16_t>((step * 7) % 100);
        window->PlayerStatusNotice(231, 0, 0);
        recorder.SecondsRecorded = static_cast<float>(step) * 0.05f;
        window->PlayerStatusNotice(247, 0, 0);
    }
    recorder = Belvora_Audio::RecorderStateRecord();
}
BENCHMARK(BM_RecordingNotices)->Unit(benchmark::kMicrosecond);

void BM_RemoveTheFirstOfTwentyPictures(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        for (int16_t k = 1; k <= 20; ++k)
            g_store->WriteSideFile(kCart, k == 1 ? QStringLiteral(".JPG") : QStringLiteral("-%1.JPG").arg(k),
                                   QByteArray(20000, 'p'));
        state.ResumeTiming();
        if (!cartdetails::RemovePicture(kCart, 1).Done)
            state.SkipWithError("the removal failed");
        state.PauseTiming();
        for (int16_t k = 1; k <= 20; ++k)
            QFile::remove(cartdetails::PictureLocalPath(kCart, k));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveTheFirstOfTwentyPictures)->Unit(benchmark::kMillisecond);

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
