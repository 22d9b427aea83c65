// The Wendral update's benchmark: a generated station of 20,000 songs and 2,000 links, each naming
// a cart of its own in a generated store of 22,000 carts (every tenth with a .INF file and notes),
// then each direction with every kind of information ticked, timed, with the peak memory:
//   into database   the carts into the rows (target under 60 s);
//   into carts      the rows into the carts, descriptions included (under 60 s);
// then, for each, where its wall time went: on a CPU, waiting for one, blocked (the disk, syncs,
// sleeps), and the bytes the process had the disk write. The set-up is synced before the passes.
//
//   bench_wendral [--songs N] [--links N]

#include "app/audio/wendralupdate/WendralUpdate.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "bench/support/BenchWaits.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/cartstore/CartStoreFixture.h"
#include "tools/stationgen/StationGenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using WendralUpdate::Direction;

void Report(const char* name, const WendralUpdate::PassCounts& links, const WendralUpdate::PassCounts& songs, double ms)
{
    std::printf("%-14s %10.0f %8d %8d %8d %10.0f  %s\n", name, ms, links.Rows + songs.Rows, links.Done + songs.Done,
                links.Failed + songs.Failed, 60000.0, ms < 60000.0 ? "within target" : "OVER TARGET");
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"}, {"links", "Links (2000).", "n"}});
    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.Links = program.Number("links", 2000);

    return program.Guard([&] {
        const stationgen::StationSummary summary = program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        const int32_t carts = summary.Songs + summary.Links;
        cartstore::CartStoreFixture& store = program.CartStore(QStringLiteral("store"));
        store.CreateFullStore(carts);
        for (int32_t n = 10; n <= carts; n += 10) {
            store.WriteSideFile(n, QStringLiteral(".INF"),
                                "[Copyright]\r\nComposer=Composer " + QByteArray::number(n) +
                                    "\r\nPublisher=Publisher\r\n[Internet]\r\nWebNotes=web notes\\nof the cart\r\n");
            store.WriteSideFile(n, QStringLiteral(".TXT"), "Notes of cart " + QByteArray::number(n));
        }
        if (!store.LoadAndConnect())
            vbrt::Raise(5, QStringLiteral("The cart store could not be connected"));
        // Songs take carts 1 to the number of songs, links the ones after them.
        db.SVDatabase->Execute(QStringLiteral("WITH n AS (SELECT ItemNumber, ROW_NUMBER() OVER (ORDER BY ItemNumber) "
                                              "AS r FROM Songs) UPDATE Songs SET HDReference = (SELECT CAST(r AS "
                                              "TEXT) FROM n WHERE n.ItemNumber = Songs.ItemNumber)"));
        db.SVDatabase->Execute(QStringLiteral("WITH n AS (SELECT ItemNumber, ROW_NUMBER() OVER (ORDER BY ItemNumber) "
                                              "AS r FROM Links) UPDATE Links SET HDReference = (SELECT CAST(r + ? "
                                              "AS TEXT) FROM n WHERE n.ItemNumber = Links.ItemNumber)"),
                               {summary.Songs});
        // What the set-up wrote (the whole store) reaches the disk before the timed passes: the
        // first sync of the update into the carts would otherwise wait for all of it.
        ::sync();
        std::printf("station: %d songs, %d links, %d carts; set up in %.1f s\n", summary.Songs, summary.Links, carts,
                    program.SetUpSeconds());
        std::printf("%-14s %10s %8s %8s %8s %10s\n", "direction", "ms", "rows", "carts", "failed", "target ms");

        WendralUpdate::NotesConverter notes;
        std::vector<bench::WaitSplit> splits;
        for (const Direction direction : {Direction::IntoDatabase, Direction::IntoCarts}) {
            WendralUpdate::Choices choices;
            choices.ItemCategory = true;
            choices.Descriptions = direction == Direction::IntoCarts;
            const bench::WaitClock clock;
            const WendralUpdate::PassCounts links =
                WendralUpdate::RunPass(db, *db.tbLinks, false, direction, choices, notes, {});
            const WendralUpdate::PassCounts songs =
                WendralUpdate::RunPass(db, *db.tbSongs, true, direction, choices, notes, {});
            splits.push_back(clock.Split());
            Report(direction == Direction::IntoDatabase ? "into database" : "into carts", links, songs,
                   splits.back().Wall * 1000.0);
        }
        // Where each direction's wall time went.
        bench::PrintWaitSplit("into database", splits[0]);
        bench::PrintWaitSplit("into carts", splits[1]);
        std::printf("peak memory: %.0f MB\n", bench::PeakMegabytes());
        return 0;
    });
}
