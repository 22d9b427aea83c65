// The audio browser's listing through the version 3 adapter on a store of 10,000 carts: the whole
// list (target under 3 s), the list with a search of the notes (under 10 s), one grid page of 20
// cells (under 0.2 s), the list of carts that no song or link of a 20,000-song station uses, and a
// block move of 500 carts through the browser's command with the songs following (under 10 s).
// Each line gives the mean and slowest milliseconds, the target and the peak memory so far.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"

#include "app/audio/AudioBrowserWalk.h"
#include "app/audio/frmAudioBrowser.h"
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
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr int32_t kCarts = 10000;
constexpr int kSongs = 20000;

void print(const char* name, const bench::Figure& figure, double targetMs, size_t rows)
{
    bench::PrintFigure(QString::fromLatin1(name), figure, targetMs, 24);
    std::printf("%-24s %zu rows, peak %.0f MB\n", "", rows, bench::PeakMegabytes());
}

// Answers the block move's questions: the first destination, Yes to the confirmation, No to the
// overwrite question (stepping over), OK to the rest; remembers the last box.
class MoveAnswerer : public ui::Answerer {
public:
    explicit MoveAnswerer(QString destination) : m_destination(std::move(destination)) {}
    int msgBox(const QString& prompt, int buttons, const QString&) override
    {
        LastBox = prompt;
        if (prompt.startsWith(QStringLiteral("Do you want to overwrite")))
            return ui::vbNo;
        const int kind = buttons & 7;
        return kind == ui::vbYesNo || kind == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK;
    }
    bool inputBox(const QString&, const QString&, QString& text) override
    {
        text = m_destination;
        return true;
    }
    bool browseForFolder(const QString&, QString&) override { return false; }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }
    QString LastBox;

private:
    QString m_destination;
};

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.CartStore(QStringLiteral("v3store"), kCarts);

    const QString path = program.Path(QStringLiteral("Bench.mdb"));
    bench::MakeEmptyStation(path);
    program.OpenDatabase(path);
    clsSVDatabase& db = *ProgramDatabase();
    // Every second cart is used by a song.
    bench::AddSongs(*db.SVDatabase, kSongs, [](int n) { return QString::number((n * 2) % kCarts); });

    clsBelvorav3 adapter;
    const int32_t flags = adapter.AudioFlags();
    audiobrowser::WalkHooks hooks;
    hooks.Progress = [](const QString&, int32_t) { QApplication::processEvents(); };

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

    // Carts 1 to 500 moved to the free block from 9001 by the browser's command; the 500 songs of
    // its even carts follow, and the list is shown again.
    auto system = std::make_shared<clsBelvorav3>();
    for (int32_t n = 9001; n <= 9500; ++n)
        system->DeleteHardDiskItem(QString::number(n), false);
    State().PrimaryPlayoutSystem = system;
    State().PrimaryAudioFlags = flags;
    State().HardDiskItemWord = QStringLiteral("Cart");
    MoveAnswerer answerer(QStringLiteral("9001"));
    ui::SetAnswerer(&answerer);
    {
        frmAudioBrowser window;
        window.SetDisplayMode(2, true);
        window.txtHDRangeStart->setText(QStringLiteral("1"));
        window.txtHDRangeEnd->setText(QStringLiteral("500"));
        window.DisplayHDItems();
        window.lvwHDItems->selectAll();
        rows = static_cast<size_t>(window.GetSelectedReferences().size());
        const bench::Figure moved = bench::Measure(1, [&]() { window.BlockMoveCopy(true); });
        print("block move of 500", moved, 10000, rows);
        std::printf("%-24s %s\n", "", qPrintable(answerer.LastBox));
    }
    ui::SetAnswerer(nullptr);
    State().PrimaryPlayoutSystem.reset();
    return 0;
}
