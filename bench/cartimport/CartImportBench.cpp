// The import wizard's work on a generated cart store: 300 WAV files of 10 s (44.1 kHz stereo)
// imported into empty carts as they are (target under 20 s) and converted to 48 kHz (under 90 s),
// and the scan of a store of 10,000 used carts against the 300 files (under 5 s). Each line gives
// the seconds against the target and the peak memory so far (`--files N` runs with fewer files).

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"

#include "app/audio/importwizard/ImportWizardLogic.h"
#include "app/audio/importwizard/ImportWizardRun.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int kFiles = 300; // --files N for a shorter run
constexpr int32_t kCarts = 10000;

void print(const QString& name, double seconds, double target)
{
    bench::PrintFigure(name, bench::Figure{seconds, seconds}, target, 28);
    std::printf("%-28s peak %.0f MB\n", "", bench::PeakMegabytes());
}

std::vector<importwizard::ImportFileEntry> Entries(const QString& folder)
{
    std::vector<importwizard::ImportFileEntry> entries;
    entries.reserve(kFiles);
    for (int i = 1; i <= kFiles; ++i)
        entries.push_back(importwizard::ReadImportFileEntry(folder + QStringLiteral("/Cart %1 - Title %1.wav").arg(i)));
    return entries;
}

double TimedImport(const QString& folder, bool convert)
{
    std::vector<importwizard::ImportFileEntry> entries = Entries(folder);
    importwizard::ImportRunOptions options;
    options.StartText = QStringLiteral("1");
    options.Overwrite = true;
    options.Convert = convert;
    options.Target.FormatTag = 1;
    options.Target.Channels = 2;
    options.Target.SamplesPerSec = 48000;
    importwizard::ImportRun run(entries, options, {}, nullptr);
    QElapsedTimer clock;
    clock.start();
    const bool done = run.Run();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!done)
        std::printf("the import left %zu files\n", entries.size());
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--files")
            kFiles = std::max(1, QByteArray(argv[i + 1]).toInt());
    bench::Program program(argc, argv);
    bench::YesToEveryBox answerer;
    ui::SetAnswerer(&answerer);

    // The files: one made by sox, copied under 300 names.
    const QString folder = program.Path(QStringLiteral("In"));
    QDir().mkpath(folder);
    const QString first = folder + QStringLiteral("/Cart 1 - Title 1.wav");
    if (!cartstore::CartStoreFixture::MakeWav(first, 10.0, 44100, 2)) {
        std::printf("sox could not make the files\n");
        return 1;
    }
    for (int i = 2; i <= kFiles; ++i)
        QFile::copy(first, folder + QStringLiteral("/Cart %1 - Title %1.wav").arg(i));

    std::printf("%-28s %10s %10s %10s\n", "figure", "seconds", "slowest", "target s");
    {
        cartstore::CartStoreFixture& store = program.CartStore(QStringLiteral("empty"));
        cartstore::StoreLayout layout;
        layout.NoCarts = kCarts;
        store.Create(layout);
        Belvora_Cart_Routines::ResetWendralState();
        store.LoadAndConnect();
        print(QStringLiteral("import %1 files").arg(kFiles), TimedImport(folder, false), 20);
        print(QStringLiteral("import %1 files, converted").arg(kFiles), TimedImport(folder, true), 90);
        // The part lists close before the runtime's file table goes.
        Belvora_Cart_Routines::ResetWendralState();
    }
    {
        program.CartStore(QStringLiteral("full"), kCarts);
        std::vector<importwizard::ScanFile> files;
        files.reserve(kFiles);
        for (const importwizard::ImportFileEntry& entry : Entries(folder))
            files.push_back(importwizard::PrepareScanFile(entry, importwizard::InterpretOptions()));
        size_t matches = 0;
        importwizard::WallScanHooks hooks;
        hooks.ReadCart = [](int32_t cart, Belvora_Cart_Routines::CartRecord& record) {
            return Belvora_Cart_Routines::ReadCartRecord(record, cart) == 0;
        };
        hooks.Progress = [](int32_t) {
            QCoreApplication::processEvents();
            return true;
        };
        hooks.Match = [&matches](size_t, int32_t, const Belvora_Cart_Routines::CartRecord&) { ++matches; };
        QElapsedTimer clock;
        clock.start();
        importwizard::ScanWall(files, true, kCarts, hooks);
        print(QStringLiteral("scan 10,000 carts, %1 files").arg(kFiles), double(clock.nsecsElapsed()) / 1e9, 5);
        std::printf("%-28s %zu matches\n", "", matches);
        Belvora_Cart_Routines::ResetWendralState();
    }
    ui::SetAnswerer(nullptr);
    return 0;
}
