// The library windows' benchmark: generates a station (20,000 songs in 10 song categories, 2,000
// links), gives every song a medium and characteristic codes, then measures and prints:
//   counts   the statistics of every type for the songs, each from its grouped query (target
//            under 200 ms each);
//   rebuild  a rebuild of the Category Statistics window: the counts, the grid and both charts
//            (under 200 ms);
//   all songs  the song search dialog's every-song search, from its OK to the filled and drawn
//            results list (under 200 ms);
//   copy 1000  the first 1,000 songs of that list copied into another station of the data folder,
//            the destination emptied between repetitions (under 5,000 ms).
// Each figure is the mean and the slowest of several repetitions, in milliseconds.
//
//   bench_results [--songs N] [--repeat N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/DatabaseTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CategoryStatistics.h"
#include "app/library/SearchResultsCopy.h"
#include "app/library/frmCategoryStatistics.h"
#include "app/library/frmSearchForSong.h"
#include "app/library/frmSongLinkSearchResults.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using bench::Figure;

void print(const QString& name, const Figure& figure, double target)
{
    bench::PrintFigure(name, figure, target, 24);
}

// Media and characteristics for every song and link: the generator leaves them unset.
void fillProperties(clsSVDatabase& db)
{
    jet::Database& file = *db.SVDatabase;
    file.BeginTrans();
    for (const char* table : {"Songs", "Links"})
        file.Execute(QStringLiteral("UPDATE %1 SET Media = 1 + ItemNumber % 4, "
                                    "Characteristic1 = 10 * (1 + ItemNumber % 6) + 1 + ItemNumber % 5, "
                                    "Characteristic2 = 10 * (1 + ItemNumber % 3) + 1")
                         .arg(QString::fromLatin1(table)));
    for (int m = 1; m <= 4; ++m)
        file.Execute(QStringLiteral("INSERT INTO Media (ItemNumber, Description, BackColour) VALUES (?, ?, ?)"),
                     {m, QStringLiteral("Medium %1").arg(m), 0x404040 * m});
    file.CommitTrans();
    db.ReadCatsTypesStyles();
    for (int c = 1; c <= 2; ++c) {
        CharacteristicNames()[static_cast<size_t>(c)][0] = QStringLiteral("Characteristic %1").arg(c);
        for (int v = 1; v <= 6; ++v)
            CharacteristicNames()[static_cast<size_t>(c)][static_cast<size_t>(v)] = QStringLiteral("Value %1").arg(v);
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"}, {"repeat", "Repetitions of each measurement (10).", "n"}});
    const int repeat = program.Repeat(10);

    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.SongCategories = 10;
    o.LinkCategories = 8;

    return program.Guard([&] {
        program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        fillProperties(db);
        std::printf("station: %d songs in %d categories, %d links; set up in %.1f s\n", o.Songs, o.SongCategories,
                    o.Links, program.SetUpSeconds());
        std::printf("%-24s %10s %10s %10s\n", "figure", "mean ms", "slowest ms", "target ms");

        for (const CategoryStatistics::StatisticsType& type : CategoryStatistics::OfferedTypes(db)) {
            int32_t counted = 0;
            const Figure counts =
                bench::Measure(repeat, [&] { counted = CategoryStatistics::Compute(db, true, type.Code).TotalItems; });
            if (counted != o.Songs)
                vbrt::Raise(5, QStringLiteral("The statistics did not count every song"));
            print(QStringLiteral("counts ") + type.Text, counts, 200);
        }

        auto window = std::make_unique<frmCategoryStatistics>();
        window->show();
        QApplication::processEvents();
        int next = 0;
        const Figure rebuild = bench::Measure(repeat, [&] {
            // Each rebuild chooses the next statistics type, as the user's choice does.
            next = (next + 1) % window->comboColumns->count();
            window->comboColumns->setCurrentIndex(next);
            QApplication::processEvents();
        });
        if (window->TotalItems() != o.Songs)
            vbrt::Raise(5, QStringLiteral("The window did not count every song"));
        print(QStringLiteral("rebuild"), rebuild, 200);
        window.reset();

        // The results list of every song, from the dialog's OK to the drawn list.
        auto results = std::make_unique<frmSongLinkSearchResults>();
        results->resize(1200, 800);
        results->show();
        QApplication::processEvents();
        const Figure all = bench::Measure(repeat, [&] {
            frmSearchForSong dialog;
            dialog.cmdOK_Click();
            if (!dialog.Result())
                vbrt::Raise(5, QStringLiteral("The dialog refused the search"));
            results->LoadResults(*dialog.Result(), SearchCondition());
            results->lvwItems->viewport()->repaint();
        });
        if (results->Model().rowCount() != o.Songs)
            vbrt::Raise(5, QStringLiteral("The results did not list every song"));
        print(QStringLiteral("all songs"), all, 200);

        // A copy of 1,000 of them to another station, with its deck rebuilds; the destination
        // starts empty each time.
        const QString other = program.Path(QStringLiteral("data/other.mdb"));
        QString title = QStringLiteral("Other");
        if (DAO_DatabaseFunctions::ValidateDatabase(other, edbtSonavelv3, true, title) != 0 ||
            clsSVDatabase().ValidateSVDatabase(other) != 0)
            vbrt::Raise(5, QStringLiteral("The destination could not be made"));
        std::vector<int32_t> numbers;
        for (int row = 0; row < 1000 && row < results->Model().rowCount(); ++row)
            numbers.push_back(results->Model().ItemNumber(row));
        int copied = 0;
        const Figure copy = bench::Measure(
            std::min(repeat, 3),
            [&] {
                jet::DatabasePtr file = jet::OpenDatabase(other);
                file->Execute(QStringLiteral("DELETE FROM Songs"));
                file->Execute(QStringLiteral("DELETE FROM SongDeck"));
                file->Close();
            },
            [&] {
                clsSVDatabase destination;
                if (destination.OpenSVDatabase(other, false) != 0)
                    vbrt::Raise(5, QStringLiteral("The destination did not open"));
                copied = SearchResultsCopy::CopyItems(db, destination, false, numbers, {}).Copied;
                destination.RebuildSongDecks(true);
                destination.RebuildLinkDecks(true);
                destination.CloseSVDatabase();
            },
            {});
        if (copied != static_cast<int>(numbers.size()))
            vbrt::Raise(5, QStringLiteral("The copy did not store every song"));
        print(QStringLiteral("copy 1000"), copy, 5000);
        results.reset();
        return 0;
    });
}
