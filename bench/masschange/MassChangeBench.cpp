// The mass changers' benchmark: generates a station of 20,000 songs and 2,000 links, then measures
// and prints:
//   songs    20,000 songs changed at once: a new category, artist 1, styles added and every hour
//            allowed, no playout write-back (target under 5 s);
//   links    2,000 links changed at once: a new category and title (target under 1 s);
//   titles   the first drop-down of the title list: every title read into its model (target 0.5 s);
//   artists  the same for the artist lists (target 0.5 s).
// Each line gives the seconds, the items a second and the peak memory of the process so far.
//
//   bench_masschange [--songs N] [--links N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/MassChange.h"
#include "app/library/MassChangeAids.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

void print(const char* name, double seconds, int items, double target)
{
    std::printf("%-8s %10.3f %12.0f %10.1f %8.1f  %s\n", name, seconds, items / std::max(seconds, 1e-9),
                bench::PeakMegabytes(), target, seconds < target ? "within target" : "OVER TARGET");
}

std::vector<int32_t> numbersOf(clsSVDatabase& db, const QString& table)
{
    std::vector<int32_t> numbers;
    jet::RecordsetPtr rows =
        db.SVDatabase->OpenSnapshot(QStringLiteral("SELECT ItemNumber FROM %1 ORDER BY ItemNumber").arg(table));
    for (; !rows->IsEOF(); rows->MoveNext())
        numbers.push_back(rows->Value(0).toInt());
    rows->Close();
    return numbers;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs of the generated station (20000).", "n"},
                   {"links", "Links of the generated station (2000).", "n"}});

    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.Links = program.Number("links", 2000);
    o.SongCategories = 4;
    o.LinkCategories = 4;

    return program.Guard([&] {
        Sonavel_FN::InitEntryTypeNames();
        program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        db.ItemsUpdatePlayoutCatOnSave = 0;
        db.DeckWindowsRefresher = {};
        const std::vector<int32_t> songs = numbersOf(db, QStringLiteral("Songs"));
        const std::vector<int32_t> links = numbersOf(db, QStringLiteral("Links"));
        std::printf("station: %zu songs, %zu links; set up in %.1f s\n", songs.size(), links.size(),
                    program.SetUpSeconds());
        std::printf("%-8s %10s %12s %10s %8s\n", "figure", "seconds", "items/s", "peak MB", "target s");

        MassChangeFields songFields;
        songFields.Category = 2;
        songFields.ChosenCategory = 2;
        songFields.Artists[0] = QStringLiteral("Mass Changed Artist");
        songFields.AddStyles = std::vector<int32_t>{1, 3};
        songFields.HourPattern = QString();
        QElapsedTimer clock;
        clock.start();
        MassChange songChange(db, MassChangeKind::Songs);
        const MassChangeResult changed = songChange.Run(songFields, songs, false);
        print("songs", static_cast<double>(clock.nsecsElapsed()) / 1e9, changed.Changed, 5.0);
        if (changed.Changed != int32_t(songs.size()) || changed.Stopped)
            vbrt::Raise(5, QStringLiteral("The song change changed %1 of %2 songs (%3)")
                               .arg(changed.Changed)
                               .arg(songs.size())
                               .arg(changed.StoppedText + changed.Problems.Text()));

        MassChangeFields linkFields;
        linkFields.Category = 3;
        linkFields.ChosenCategory = 3;
        linkFields.Title = QStringLiteral("Mass Changed Link");
        clock.restart();
        MassChange linkChange(db, MassChangeKind::Links);
        const MassChangeResult linksChanged = linkChange.Run(linkFields, links, false);
        print("links", static_cast<double>(clock.nsecsElapsed()) / 1e9, linksChanged.Changed, 1.0);
        if (linksChanged.Changed != int32_t(links.size()) || linksChanged.Stopped)
            vbrt::Raise(
                5,
                QStringLiteral("The link change changed %1 of %2 links").arg(linksChanged.Changed).arg(links.size()));

        QStringListModel titles;
        clock.restart();
        MassChangeAids::FillOnFirstDropDown(db, QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"), titles,
                                            QStringLiteral("listing the titles"));
        print("titles", static_cast<double>(clock.nsecsElapsed()) / 1e9, titles.rowCount(), 0.5);
        QStringListModel artists;
        clock.restart();
        MassChangeAids::FillOnFirstDropDown(db, QStringLiteral("Artists"), QStringLiteral("ArtistName"), artists,
                                            QStringLiteral("listing the artists"));
        print("artists", static_cast<double>(clock.nsecsElapsed()) / 1e9, artists.rowCount(), 0.5);
        ui::TakeShownDialogs();
        return 0;
    });
}
