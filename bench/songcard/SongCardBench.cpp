// The song card's benchmark: generates a station (20,000 songs in 4 song categories, with the
// generator's artists and titles), then measures and prints:
//   open      a new card shown on a stored song (target under 0.3 s);
//   save      Apply on that card after one edit (under 0.1 s);
//   artists   the first drop-down of an artist box, which fills the three lists (under 0.5 s);
//   picklist  the first drop-down of the composer box (under 0.5 s).
// Each figure is the mean and the slowest of several repetitions, in milliseconds.
//
//   bench_songcard [--songs N] [--repeat N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/database/clsSVDatabase.h"
#include "app/library/frmSong.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using bench::Figure;

void print(const char* name, const Figure& figure, double target)
{
    bench::PrintFigure(QString::fromUtf8(name), figure, target, 9);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"}, {"repeat", "Repetitions of each measurement (5).", "n"}});
    const int repeat = program.Repeat(5);

    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.Links = 100;
    o.SongCategories = 4;
    o.LinkCategories = 2;

    return program.Guard([&] {
        const stationgen::StationSummary summary = program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        db.ItemsClearAfterNew = 0;
        int32_t song = 0;
        {
            jet::RecordsetPtr rows = db.SVDatabase->OpenSnapshot(
                QStringLiteral("SELECT ItemNumber FROM Songs ORDER BY ItemNumber LIMIT 1 OFFSET ?"), {o.Songs / 2});
            if (!rows->IsEOF())
                song = rows->Value(0).toInt();
        }
        if (song == 0)
            vbrt::Raise(5, QStringLiteral("The station has no songs"));
        std::printf("station: %d songs, %d artists, %d titles; set up in %.1f s\n", summary.Songs, summary.Artists,
                    summary.Titles, program.SetUpSeconds());
        std::printf("%-9s %10s %10s %10s\n", "figure", "mean ms", "slowest ms", "target ms");

        // A new card shown on the song.
        std::unique_ptr<frmSong> card;
        const auto openCard = [&] {
            card = std::make_unique<frmSong>();
            card->DisplayDetails(song);
            card->show();
            QApplication::processEvents();
        };
        const Figure open = bench::Measure(repeat, nullptr, openCard, [&] { card.reset(); });
        print("open", open, 300);

        openCard();
        int bpm = 60;
        const Figure save = bench::Measure(
            repeat, [&] { card->txtBPM->setText(QString::number(++bpm)); },
            [&] {
                if (!card->SaveDetails())
                    vbrt::Raise(5, QStringLiteral("The song could not be saved"));
            },
            nullptr);
        {
            jet::RecordsetPtr rows =
                db.SVDatabase->OpenSnapshot(QStringLiteral("SELECT BPM FROM Songs WHERE ItemNumber = ?"), {song});
            if (rows->IsEOF() || rows->Value(0).toInt() != bpm)
                vbrt::Raise(5, QStringLiteral("The saves did not reach the song's row"));
        }
        print("save", save, 100);
        card.reset();

        const Figure artists = bench::Measure(
            repeat, openCard,
            [&] {
                card->comboArtist[1]->showPopup();
                QApplication::processEvents();
            },
            [&] {
                if (card->comboArtist[0]->count() != summary.Artists)
                    vbrt::Raise(5, QStringLiteral("The artist lists do not hold every artist"));
                card->comboArtist[1]->hidePopup();
                card.reset();
            });
        print("artists", artists, 500);

        const Figure pick = bench::Measure(
            repeat, openCard,
            [&] {
                card->comboComposer->showPopup();
                QApplication::processEvents();
            },
            [&] {
                card->comboComposer->hidePopup();
                card.reset();
            });
        print("picklist", pick, 500);
        return 0;
    });
}
