// The copyright report's cases: a generated year of play logs (2,000 plays a day) over a store of
// 9,999 carts, a thousand of them with .INF files, and a station of 2,000 songs, collected and
// made into rows in list mode and in summary mode, each timed from the first day read to the last
// row's texts made. Targets: under 10 s and 500 MB each.

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/reports/CopyrightPlays.h"
#include "bench/reports/ReportsBench.h"
#include "bench/support/BenchInputs.h"
#include "platform/inifile/IniFile.h"
#include "platform/vbrt/Err.h"
#include "tests/support/cartstore/CartStoreFixture.h"
#include "tests/support/playlogs/PlayLogWriter.h"
#include "tools/stationgen/StationGenerator.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int32_t kCarts = 9999;
constexpr int32_t kDays = 365;
constexpr int32_t kPlaysADay = 2000;

// Whatever way the case ends: the station closed, and the part lists closed before the runtime's
// file table goes at exit.
struct CaseCleanup {
    CaseCleanup() = default;
    CaseCleanup(const CaseCleanup&) = delete;
    CaseCleanup& operator=(const CaseCleanup&) = delete;
    ~CaseCleanup()
    {
        SetProgramDatabase(nullptr);
        Belvora_Cart_Routines::ResetWendralState();
        State().PlayoutDataFolder.clear();
    }
};

int copyright(const reportsbench::BenchContext& context)
{
    const CaseCleanup cleanup;
    const QString root = context.root + QStringLiteral("/copyright");
    QDir().mkpath(root);
    QElapsedTimer setUp;
    setUp.start();
    stationgen::StationOptions o;
    o.DatabasePath = root + QStringLiteral("/station.mdb");
    o.Songs = 2000;
    o.Links = 200;
    stationgen::GenerateStation(o);

    cartstore::CartStoreFixture store(root + QStringLiteral("/store"));
    store.CreateFullStore(kCarts);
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
    bench::PlayLogDays logs;
    logs.First = playlogs::DayNumber(QDate(2023, 1, 1));
    logs.Days = kDays;
    logs.PlaysADay = kPlaysADay;
    logs.Carts = kCarts;
    logs.Seed = 12345;
    if (!bench::WritePlayLogs(dataFolder, logs))
        vbrt::Raise(75, QStringLiteral("A play log could not be written"));
    const int32_t first = logs.First;
    State().PlayoutDataFolder = dataFolder;
    std::printf("copyright: %d days of %d plays, %d carts, %d songs; set up in %.1f s\n", kDays, kPlaysADay, kCarts,
                o.Songs, double(setUp.elapsed()) / 1000.0);

    CopyrightPlays::Criteria criteria;
    criteria.StartDate = first;
    criteria.EndDate = first + kDays - 1;
    criteria.EndTime = 86399;
    criteria.SelectedTerminal = -1;
    int result = 0;
    for (bool summary : {false, true}) {
        CopyrightPlays::Collection collection;
        QElapsedTimer clock;
        clock.start();
        collection.Collect(criteria, dataFolder);
        const double collected = double(clock.nsecsElapsed()) / 1e9;
        const CopyrightPlays::RowSet rows = collection.BuildRows(summary, {});
        const double built = double(clock.nsecsElapsed()) / 1e9;
        // Every row's texts made once, as a printout or an export makes them.
        long long characters = 0;
        for (int32_t row = 0; row < rows.Count(); ++row)
            for (int column = 0; column < CopyrightPlays::kColumnCount; ++column)
                characters += rows.Cell(row, column).size();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        reportsbench::PrintRun(summary ? QStringLiteral("copyright summary") : QStringLiteral("copyright list"),
                               rows.Count(), seconds, 10.0);
        std::printf("  read %.2f s, rows %.2f s, texts %.2f s (%lld characters)\n", collected, built - collected,
                    seconds - built, characters);
        if (summary ? rows.Count() <= 0 : rows.Count() != kDays * kPlaysADay)
            result = 1;
    }
    return result;
}

const reportsbench::BenchCase copyrightCase("copyright", copyright);

} // namespace
