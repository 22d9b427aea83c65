// The audio browser's listing through the version 3 adapter on a store of 10,000 carts: the whole
// list (target under 3 s), the list with a search of the notes (under 10 s), one grid page of 20
// cells (under 0.2 s) and the list of carts that no song or link of a 20,000-song station uses.
// Each line gives the mean and slowest milliseconds, the target and the peak memory so far.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"

#include "app/audio/AudioBrowserWalk.h"
#include "app/common/DatabaseTypes.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/clsBelvorav3.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int32_t kCarts = 10000;
constexpr int kSongs = 20000;

void print(const char* name, const bench::Figure& figure, double targetMs, size_t rows)
{
    bench::PrintFigure(QString::fromLatin1(name), figure, targetMs, 24);
    std::printf("%-24s %zu rows, peak %.0f MB\n", "", rows, bench::PeakMegabytes());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sonavel-bench-XXXXXX"));
    const QString root = scratch.path();
    bench::PointStoresInto(root);
    QApplication app(argc, argv);
    ui::SetUnattended(true);

    cartstore::CartStoreFixture store(root + QStringLiteral("/v3store"));
    cartstore::StoreLayout layout;
    layout.NoCarts = kCarts;
    store.Create(layout);
    store.WriteFullStore(kCarts, false);
    Belvora_Cart_Routines::ResetWendralState();
    store.LoadAndConnect();

    const QString path = root + QStringLiteral("/Bench.mdb");
    QString title = QStringLiteral("Bench FM");
    DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, title);
    clsSVDatabase structure;
    structure.ValidateSVDatabase(path);
    auto database = std::make_unique<clsSVDatabase>();
    database->OpenSVDatabase(path, true);
    database->SVDatabase->BeginTrans();
    // Every second cart is used by a song.
    for (int n = 1; n <= kSongs; ++n)
        database->SVDatabase->Execute(QStringLiteral("INSERT INTO Songs (ItemNumber, HDReference) VALUES (?, ?)"),
                                      {n, QString::number((n * 2) % kCarts)});
    database->SVDatabase->CommitTrans();
    clsSVDatabase& db = *database;
    SetProgramDatabase(std::move(database));

    clsBelvorav3 adapter;
    const int32_t flags = adapter.AudioFlags();
    audiobrowser::WalkHooks hooks;
    hooks.Progress = [&app](const QString&, int32_t) { QApplication::processEvents(); };

    std::printf("%-24s %10s %10s %10s\n", "figure", "mean ms", "slowest", "target ms");
    const auto listing = [&](const audiobrowser::FilterSettings& settings, const audiobrowser::WalkRequest& request,
                             size_t& rows) {
        audiobrowser::ItemTestContext context;
        context.Lookup = [&db](const QString& reference) { return audiobrowser::LookUpCartUse(db, reference); };
        audiobrowser::AudioBrowserWalk walk(adapter, flags, settings, context, hooks);
        const audiobrowser::WalkOutcome outcome = walk.Run(request);
        rows = outcome.Rows.size() + static_cast<size_t>(outcome.Placed);
    };

    audiobrowser::FilterSettings plain;
    audiobrowser::WalkRequest list;
    list.Layout = audiobrowser::WalkLayout::List;
    list.RangeStart = QStringLiteral("1");
    list.RangeEnd = QString::number(kCarts);
    size_t rows = 0;
    const bench::Figure listed = bench::Measure(3, [&]() { listing(plain, list, rows); });
    print("list", listed, 3000, rows);

    audiobrowser::WalkRequest notes = list;
    notes.SearchText = QStringLiteral("nothing like this");
    notes.SearchNotes = true;
    const bench::Figure searched = bench::Measure(3, [&]() { listing(plain, notes, rows); });
    print("list, notes search", searched, 10000, rows);

    audiobrowser::WalkRequest page;
    page.Layout = audiobrowser::WalkLayout::Grid;
    page.ItemsPerPage = 20;
    page.JumpText = QStringLiteral("5000");
    const bench::Figure paged = bench::Measure(10, [&]() { listing(plain, page, rows); });
    print("grid page", paged, 200, rows);

    audiobrowser::FilterSettings missing;
    missing.CheckCartMode = audiobrowser::ccmNotInDatabase;
    const bench::Figure missingCarts = bench::Measure(3, [&]() { listing(missing, list, rows); });
    print("not in the database", missingCarts, 10000, rows);
    return 0;
}
