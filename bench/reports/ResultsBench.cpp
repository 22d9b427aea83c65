// The results window's reports in the benchmark:
//   itemplays   the item plays report over a generated station of 20,000 songs with a year of
//               history (target under 1 s);
//   warnings    the schedule warnings report over a month of day logs, every hour scheduled and
//               reported short (a minimum of two hours), so that every hour adds a row (target
//               under 1 s; it runs after every scheduling run).
// Each case generates its station once and times the report --repeat times; the slowest counts.

#include "bench/reports/ReportsBench.h"
#include "bench/support/BenchFigures.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/ProgramState.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/reports/frmReportResults.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>

#include <cstdio>
#include <vector>

namespace {

using reportsbench::BenchContext;

// The current date as a day number counted from 30 December 1899, the form in which the logs and
// report ranges below take their days.
int32_t today()
{
    return vbrt::DateToOleDay(QDate::currentDate());
}

// Makes the case's own folder and fills in the options both cases share; nothing is generated yet.
// The caller can still change them, as itemPlays does with HistoryDays, before it passes them to
// GenerateStation.
stationgen::StationOptions station(const BenchContext& context, const QString& name)
{
    stationgen::StationOptions o;
    QDir().mkpath(context.root + QStringLiteral("/") + name);
    o.DatabasePath = context.root + QStringLiteral("/") + name + QStringLiteral("/station.mdb");
    o.Songs = 20000;
    o.Links = 2000;
    o.SongCategories = 8;
    o.LinkCategories = 4;
    o.FirstDay = today();
    return o;
}

int itemPlays(const BenchContext& context)
{
    stationgen::StationOptions o = station(context, QStringLiteral("itemplays"));
    o.HistoryDays = 365;
    stationgen::GenerateStation(o);
    // Counted once, ahead of the measurement, so that this query is no part of the reported time.
    const long long history = [] {
        jet::RecordsetPtr count =
            ProgramDatabase()->SVDatabase->OpenSnapshot(QStringLiteral("SELECT COUNT(*) FROM SongHistory"));
        const long long n = count->Value(0).toLongLong();
        count->Close();
        return n;
    }();
    std::printf("itemplays: %lld history rows\n", history);
    long long rows = 0;
    // Each repetition makes a new window, so none starts with rows left by the one before. The row
    // count is copied out because the window is gone when the lambda returns.
    const bench::Figure figure = bench::Measure(context.repeat, [&] {
        frmReportResults window;
        // The 180 whole days that end yesterday: second 0 of the first to second 86399 of the
        // last, about half of the year's history.
        window.SetRange({today() - 180, 0}, {today() - 1, 86399});
        window.RunItemPlaysReport(false, 0, false);
        rows = window.ListModel()->rowCount();
    });
    SetProgramDatabase(nullptr);
    // The figure is in milliseconds, while PrintRun takes seconds.
    reportsbench::PrintRun(QStringLiteral("itemplays"), rows, figure.slowest / 1000.0, 1.0);
    // The report must list one row for every song, 20,000 here; any other count fails the case,
    // however fast it was.
    return rows == o.Songs ? 0 : 1;
}

// A month of day logs: every hour its Hour Start, twelve songs, eight links and an advert break.
void writeMonth(int32_t firstDay, int days)
{
    std::vector<int32_t> songs;
    std::vector<int32_t> links;
    for (const auto& [table, numbers] : {std::pair{"Songs", &songs}, std::pair{"Links", &links}}) {
        jet::RecordsetPtr rows = ProgramDatabase()->SVDatabase->OpenSnapshot(
            QStringLiteral("SELECT ItemNumber FROM %1 ORDER BY ItemNumber").arg(QString::fromLatin1(table)));
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
            numbers->push_back(rows->Value(0).toInt());
        rows->Close();
    }
    // One counter serves songs and links and runs on through all hours and days. In the first hour
    // slots 0 to 3 take songs at positions 0 to 3, slot 4 the link at position 4 and slot 5 the
    // song at position 5. The remainder wraps it round each list, so neither list may be empty.
    size_t next = 0;
    for (int32_t day = firstDay; day < firstDay + days; ++day) {
        QByteArray bytes;
        for (int hour = 0; hour < 24; ++hour) {
            LogEntry start;
            start.Kind = kEntryHourStart;
            start.Hour = {day, float(hour * 3600)};
            bytes += start.Encode();
            // Slots start 170 seconds apart, so slot 20 starts at 3,400 and its 180 seconds end at
            // 3,580, still inside the hour.
            for (int slot = 0; slot < 21; ++slot) {
                LogEntry entry;
                entry.Hour = {day, float(hour * 3600 + slot * 170)};
                if (slot == 20) {
                    entry.Kind = 4;
                    entry.Length = 180;
                } else {
                    // Of slots 0 to 19, the slots 4, 9, 14 and 19 are links and the other sixteen
                    // are songs.
                    const bool song = slot % 5 != 4;
                    entry.Kind = song ? kEntrySong : kEntryLink;
                    const std::vector<int32_t>& from = song ? songs : links;
                    entry.Number = from[next++ % from.size()];
                }
                bytes += entry.Encode();
            }
        }
        const QString path = paths::Resolve(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG")));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A short write counts as a failure too, so the report is never timed over a day log cut
        // off in the middle.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            vbrt::Raise(75, QStringLiteral("The day log %1 could not be written").arg(path));
    }
    // The marks cover exactly the days written above, both ends included. The 168 letters are one
    // for each hour of a week, 7 times 24, all set alike so that no hour is left out.
    Sonavel_FN::MarkScheduleHistory({firstDay, 0}, {firstDay + days - 1, 86399}, QString(168, QLatin1Char('Y')), 0, 1);
}

int warnings(const BenchContext& context)
{
    stationgen::StationOptions o = station(context, QStringLiteral("warnings"));
    stationgen::GenerateStation(o);
    // Read once and kept, so that the logs and every repetition's range name the same days even if
    // midnight passes during the run.
    const int32_t first = today();
    const int days = 31;
    writeMonth(first, days);
    long long rows = 0;
    const bench::Figure figure = bench::Measure(context.repeat, [&] {
        frmReportResults window;
        window.SetRange({first, 0}, {first + days - 1, 86399});
        // The minimum of 7,200 seconds is twice what an hour can hold, so all 744 hours of the 31
        // days fall short of it.
        window.RunScheduleWarningReport(7200, true);
        rows = window.GridModel()->rowCount();
    });
    SetProgramDatabase(nullptr);
    reportsbench::PrintRun(QStringLiteral("warnings"), rows, figure.slowest / 1000.0, 1.0);
    return 0;
}

// Constructing these objects registers the cases before main reads the list. The map is created on
// first use inside BenchCases, so the order in which the source files are initialised does not
// matter.
const reportsbench::BenchCase itemPlaysCase("itemplays", itemPlays);
const reportsbench::BenchCase warningsCase("warnings", warnings);

} // namespace
