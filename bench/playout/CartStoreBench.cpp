// The cart store on a full store of 9,999 carts: reading every record from the part lists, then
// from the single-cart files, and finding the first empty cart (the last cart emptied, so the
// whole store is read). Each should take well under a second.

#include "app/playout/Belvora_Cart_Routines.h"
#include "bench/support/BenchScratch.h"
#include "platform/audio/AudioDevices.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Belvora_Cart_Routines;

constexpr int32_t kCarts = 9999;

cartstore::CartStoreFixture* g_store = nullptr;

void Prepare(bool singleCartFiles)
{
    if (!g_store) {
        g_store = &bench::Program::Current().CartStore(QStringLiteral("store"));
        cartstore::StoreLayout layout;
        layout.NoCarts = kCarts;
        layout.UseIndividualCartListFiles = true;
        g_store->Create(layout);
        g_store->WriteFullStore(kCarts, true);
    }
    ResetWendralState();
    g_store->LoadAndConnect();
    WendralSettings().UseIndividualCartListFiles = singleCartFiles ? 1 : 0;
}

int32_t ReadAll()
{
    int32_t read = 0;
    CartRecord cart;
    for (int32_t n = 1; n <= kCarts; ++n)
        if (ReadCartRecord(cart, n) == 0 && !cart.IsEmpty())
            ++read;
    return read;
}

void BM_ReadEveryRecordFromThePartLists(benchmark::State& state)
{
    Prepare(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll());
}
BENCHMARK(BM_ReadEveryRecordFromThePartLists)->Unit(benchmark::kMillisecond);

void BM_ReadEveryRecordFromTheSingleCartFiles(benchmark::State& state)
{
    Prepare(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll());
}
BENCHMARK(BM_ReadEveryRecordFromTheSingleCartFiles)->Unit(benchmark::kMillisecond);

// The first empty cart of the store, the way the store operations look for it: records in
// number order until one is empty.
int32_t FirstEmptyCart()
{
    CartRecord cart;
    for (int32_t n = 1; n <= WendralSettings().NoCarts; ++n)
        if (ReadCartRecord(cart, n) == 0 && cart.IsEmpty())
            return n;
    return 0;
}

void BM_FirstEmptyCartOfAFullStore(benchmark::State& state)
{
    Prepare(false);
    DeleteCart(kCarts, false, true, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(FirstEmptyCart());
    CartRecord last = cartstore::SampleCart(kCarts);
    WriteCartRecord(last, kCarts, true, false);
}
BENCHMARK(BM_FirstEmptyCartOfAFullStore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // With windows, attended: the hour removal shows the playout progress window.
    bench::Program program(argc, argv, bench::Program::Kind::Windows, false);
    // No sound devices: the settings reader's device searches need none here.
    audio::SetDeviceTable({}, {});
    return program.RunBenchmarks(argc, argv);
}
