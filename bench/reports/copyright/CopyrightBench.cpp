// The copyright report on a generated year of play logs (2,000 plays a day by default) over a
// store of 9,999 carts, a thousand of them with .INF files, and a station of 2,000 songs: the
// collection and the rows in list mode and in summary mode, each timed from the first day read
// to the last row built, with the rows and the peak memory. Targets: under 10 s and 500 MB each.

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/reports/CopyrightPlays.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/cartstore/CartStoreFixture.h"
#include "tests/support/playlogs/PlayLogWriter.h"
#include "tools/stationgen/StationGenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int32_t kCarts = 9999;

// Writes `days` day play logs from `first`, `plays` a day, every cart played now and then.
void WritePlayLogs(const QString& dataFolder, int32_t first, int32_t days, int32_t plays)
{
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    std::vector<playlogs::Play> day(static_cast<size_t>(plays));
    for (int32_t d = 0; d < days; ++d) {
        for (int32_t p = 0; p < plays; ++p) {
            playlogs::Play& play = day[size_t(p)];
            play = playlogs::PlayOf(int32_t(1 + next() % kCarts), float(p) * 86400.f / float(plays),
                                    float(30 + next() % 240), int16_t(next() % 4), int32_t(next() % 2));
        }
        if (!playlogs::WriteDay(dataFolder, first + d, day))
            vbrt::Raise(75, QStringLiteral("A play log could not be written"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sonavel-bench-XXXXXX"));
    const QString root = scratch.path();
    bench::PointStoresInto(root);
    QApplication app(argc, argv);
    ui::SetUnattended(true);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"days", "Days of play logs (365).", "n"}, {"plays", "Plays a day (2000).", "n"}});
    parser.process(app);
    const int32_t days = std::max(1, parser.isSet("days") ? parser.value("days").toInt() : 365);
    const int32_t plays = std::max(1, parser.isSet("plays") ? parser.value("plays").toInt() : 2000);

    try {
        QElapsedTimer setUp;
        setUp.start();
        stationgen::StationOptions o;
        o.DatabasePath = root + QStringLiteral("/data/station.mdb");
        o.Songs = 2000;
        o.Links = 200;
        stationgen::GenerateStation(o);

        cartstore::CartStoreFixture store(root + QStringLiteral("/store"));
        cartstore::StoreLayout layout;
        layout.NoCarts = kCarts;
        store.Create(layout);
        store.WriteFullStore(kCarts, false);
        if (!store.LoadAndConnect())
            vbrt::Raise(75, QStringLiteral("The cart store could not be connected"));
        for (int32_t cart = 5000; cart < 6000; ++cart) {
            const QString inf = store.StemPath(cart) + QStringLiteral(".INF");
            inifile::WritePrivateProfileString(QStringLiteral("Copyright"), QStringLiteral("MusicTitle"),
                                               QStringLiteral("Music %1").arg(cart), inf);
            inifile::WritePrivateProfileString(QStringLiteral("Copyright"), QStringLiteral("MusicDuration"),
                                               QString::number(60 + cart % 200), inf);
        }
        const QString dataFolder = root + QStringLiteral("/playout");
        const int32_t first = playlogs::DayNumber(QDate(2023, 1, 1));
        WritePlayLogs(dataFolder, first, days, plays);
        State().PlayoutDataFolder = dataFolder;
        std::printf("%d days of %d plays, %d carts, %d songs; set up in %.1f s\n", days, plays, kCarts, o.Songs,
                    double(setUp.elapsed()) / 1000.0);
        std::printf("%-10s %10s %10s %10s %10s\n", "mode", "rows", "seconds", "target s", "peak MB");

        CopyrightPlays::Criteria criteria;
        criteria.StartDate = first;
        criteria.EndDate = first + days - 1;
        criteria.EndTime = 86399;
        criteria.SelectedTerminal = -1;
        bool within = true;
        for (bool summary : {false, true}) {
            CopyrightPlays::Collection collection;
            QElapsedTimer clock;
            clock.start();
            collection.Collect(criteria, dataFolder);
            const double collected = double(clock.nsecsElapsed()) / 1e9;
            const CopyrightPlays::RowSet rows = collection.BuildRows(summary, {});
            const double built = double(clock.nsecsElapsed()) / 1e9;
            // Every row's texts made once, as a printout or an export makes them.
            int64_t characters = 0;
            for (int32_t row = 0; row < rows.Count(); ++row)
                for (int column = 0; column < CopyrightPlays::kColumnCount; ++column)
                    characters += rows.Cell(row, column).size();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            const double peak = bench::PeakMegabytes();
            within = within && seconds < 10 && peak < 500;
            std::printf("%-10s %10d %10.2f %10d %10.0f  %s\n", summary ? "summary" : "list", rows.Count(), seconds, 10,
                        peak, seconds < 10 && peak < 500 ? "within target" : "OVER TARGET");
            std::printf("           read %.2f s, rows %.2f s, texts %.2f s (%lld characters)\n", collected,
                        built - collected, seconds - built, static_cast<long long>(characters));
        }
        SetProgramDatabase(nullptr);
        // The part lists are closed before the runtime's file table goes at exit.
        Belvora_Cart_Routines::ResetWendralState();
        return within ? 0 : 1;
    } catch (const vbrt::VbError& error) {
        std::fprintf(stderr, "failed: %s (%d)\n", qPrintable(error.description()), error.number());
        SetProgramDatabase(nullptr);
        Belvora_Cart_Routines::ResetWendralState();
        return 2;
    }
}
