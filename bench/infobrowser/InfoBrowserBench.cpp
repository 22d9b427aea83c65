// The information browser benchmark: generates a station of 20,000 songs and tops its artists up
// to 8,000, then measures and prints:
//   open       the window made and its tree built on "All Items" (target under 1 s);
//   in use     the tree rebuilt on "Items In Use" (target under 1 s);
//   unused     the tree rebuilt on "Unused Items" (target under 1 s);
//   artist     an artist of 200 songs, in groups and with notes and pictures, shown (under 0.2 s).
//
//   bench_infobrowser [--songs N] [--artists N] [--repeat N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/admin/frmSVInformationBrowser.h"
#include "app/admin/infobrowser/ArtistInfoXml.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Adds one row and returns the number it was given, which callers use to link further rows to it.
// The table is opened and closed on every call.
int32_t addRow(jet::Database& db, const QString& table, const QString& numberField, const QVariantMap& values)
{
    jet::RecordsetPtr rs = db.OpenTable(table);
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->SetValue(it.key(), it.value());
    // Read between AddNew and Update, while the new row is still the one being edited; this relies
    // on the number being assigned by then. After Update the recordset need not stand on the new
    // row.
    const int32_t number = rs->Value(numberField).toInt();
    rs->Update();
    rs->Close();
    return number;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"},
                   {"artists", "Artists at least (8000).", "n"},
                   {"repeat", "Repetitions of each step (5).", "n"}});
    const int artists = program.Number("artists", 8000);
    const int repeat = program.Repeat(5);

    stationgen::StationOptions o;
    o.DatabasePath = program.Path(QStringLiteral("data/bench.mdb"));
    o.Songs = program.Number("songs", 20000);
    // The steps build on each other: the station, the extra artists, the busy artist and its files
    // come first, then the window is measured on the finished data.
    return program.Guard([&] {
        const stationgen::StationSummary summary = program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        jet::Database& sql = *db.SVDatabase;
        // Starts from what the generator made, so only the shortfall is added. With 5,000 artists
        // and a goal of 8,000, the loop adds "Extra Artist 5000" to "Extra Artist 7999"; a station
        // already at the goal gets none.
        int made = summary.Artists;
        {
            // One transaction around the whole top-up, so that thousands of rows are not each
            // committed separately.
            jet::Transaction t(sql);
            for (; made < artists; ++made)
                addRow(sql, QStringLiteral("Artists"), QStringLiteral("ArtistNumber"),
                       {{QStringLiteral("ArtistName"), QStringLiteral("Extra Artist %1").arg(made)}});
            t.Commit();
        }
        // The artist of 200 songs, in two groups, with notes and pictures.
        int32_t busy = 0;
        {
            // The order follows the links: the groups come before the artist that holds their
            // numbers, and the artist and title before the songs that refer to both.
            jet::Transaction t(sql);
            const int32_t g1 = addRow(sql, QStringLiteral("ArtistGroups"), QStringLiteral("GroupNumber"),
                                      {{QStringLiteral("GroupName"), QStringLiteral("Bench group 1")}});
            const int32_t g2 = addRow(sql, QStringLiteral("ArtistGroups"), QStringLiteral("GroupNumber"),
                                      {{QStringLiteral("GroupName"), QStringLiteral("Bench group 2")}});
            busy = addRow(sql, QStringLiteral("Artists"), QStringLiteral("ArtistNumber"),
                          {{QStringLiteral("ArtistName"), QStringLiteral("Prolific")},
                           {QStringLiteral("SeparationOverride"), 120},
                           {QStringLiteral("ArtistGroupNumber1"), g1},
                           {QStringLiteral("ArtistGroupNumber2"), g2}});
            const int32_t title = addRow(sql, QStringLiteral("SongTitles"), QStringLiteral("TitleNumber"),
                                         {{QStringLiteral("ItemTitle"), QStringLiteral("Prolific song")}});
            // Songs are inserted with explicit numbers, continuing after the highest in use: if
            // that is 20000, the new ones are 20001 to 20200. They share one title, one artist and
            // category 1.
            const int32_t first =
                sql.OpenSnapshot(QStringLiteral("SELECT MAX(ItemNumber) FROM Songs"))->Value(0).toInt();
            for (int i = 1; i <= 200; ++i)
                sql.Execute(QStringLiteral("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category) "
                                           "VALUES (?, ?, ?, 1)"),
                            {first + i, title, busy});
            // Counts the busy artist too, so a station topped up to 8,000 is reported with 8,001.
            ++made;
            t.Commit();
        }
        // The notes and the picture list go into the artist's information file, whose path depends
        // on the artist number, so this can only follow the insert above. The list names pictures
        // 1 to 5; an image is written for number 1.
        ArtistInfoXml::Content content;
        for (int i = 0; i < 20; ++i)
            content.Notes.push_back({QStringLiteral("Jock"), QStringLiteral("2026-01-01"), QStringLiteral("Note"),
                                     ArtistInfoXml::kNoDate, QStringLiteral("Note %1\nwith a second line").arg(i)});
        for (int i = 0; i < 5; ++i)
            content.Pictures.push_back(
                {QString::number(i + 1), ArtistInfoXml::kNoDate, QStringLiteral("Picture"), ArtistInfoXml::kNoDate});
        ArtistInfoXml::Write(paths::ToLocal(ArtistInfoXml::InfoFile(db.ContentPath, busy)), busy,
                             QStringLiteral("Prolific"), content);
        QImage picture(1200, 900, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(paths::ToLocal(ArtistInfoXml::PictureFile(db.ContentPath, busy, 1)), "JPG");

        // The generator's summary does not know the rows added here, so the 200 songs and their
        // one title are added by hand; the artist count already includes its additions.
        std::printf("station: %d songs, %d artists, %d titles\n", summary.Songs + 200, made, summary.Titles + 1);
        std::printf("%-34s %10s %10s %10s\n", "step (ms)", "mean", "slowest", "target");
        const int width = 34;

        std::unique_ptr<frmSVInformationBrowser> window;
        // The preparing step drops the previous window, so each repetition builds a new one from
        // nothing. The closing step is empty and leaves the last window alive, because the figures
        // below go on using it.
        bench::PrintFigure(QStringLiteral("open (both branches filled)"),
                           bench::Measure(
                               repeat, [&] { window.reset(); },
                               [&] {
                                   window = std::make_unique<frmSVInformationBrowser>();
                                   window->ShowBranch(QStringLiteral("SongTitles"));
                                   window->ShowBranch(QStringLiteral("ArtistNames"));
                               },
                               {}),
                           1000, width);
        // Each pair is a tab index and the label to print. Every repetition first goes back to tab
        // 0, as selecting the tab that is already current would signal no change and there would
        // be no rebuild to measure.
        for (const auto& filter : {std::pair{1, "in use (Items In Use)"}, std::pair{2, "unused (Unused Items)"}}) {
            const int tab = filter.first;
            const char* name = filter.second;
            int count = 0;
            const bench::Figure f = bench::Measure(
                repeat, [&] { window->tbsOptions->setCurrentIndex(0); },
                [&] {
                    window->tbsOptions->setCurrentIndex(tab);
                    window->ShowBranch(QStringLiteral("SongTitles"));
                    window->ShowBranch(QStringLiteral("ArtistNames"));
                    // Adds up the direct children of both branches, as left by the last
                    // repetition, so that the printed time can be judged against the size of the
                    // tree.
                    count = window->NodeOfKey(QStringLiteral("ArtistNames"))->childCount() +
                            window->NodeOfKey(QStringLiteral("SongTitles"))->childCount();
                },
                {});
            bench::PrintFigure(QString::fromLatin1(name) + QStringLiteral(", %1 items").arg(count), f, 1000, width);
        }
        // The loop ended on "Unused Items"; going back to the first tab lists all items again
        // before the artist with 200 songs is looked up.
        window->tbsOptions->setCurrentIndex(0);
        // The artist's node key in the tree is the letter a and its number, so artist 8001 is
        // "a8001".
        const QString key = QStringLiteral("a") + QString::number(busy);
        // Each repetition first moves to the song titles, so that showing the artist is a real
        // change of selection and not a repeat of the node already shown.
        bench::PrintFigure(QStringLiteral("artist of 200 songs shown"),
                           bench::Measure(
                               repeat, [&] { window->ShowBranch(QStringLiteral("SongTitles")); },
                               [&] { window->ShowBranchNode(QStringLiteral("ArtistNames"), key); }, {}),
                           200, width);
        // The peak covers the whole process so far, generating the station included, and not just
        // the window.
        std::printf("peak memory: %.1f MB\n", bench::PeakMegabytes());
        window.reset();
        return 0;
    });
}
