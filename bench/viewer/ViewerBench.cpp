// The viewer windows' benchmark: generates a station (20,000 songs, a year of history), schedules
// one day of some 500 entries with the real scheduler, holds the day as the viewer holds it and
// measures (targets in milliseconds):
//   open       a new schedule viewer showing the day (under 300 ms);
//   alternates the alternate items of a song slot, in a category of some 2,500 songs (under 1000 ms);
// and each edit with its retime and its history rows:
//   delete   an entry deleted (under 100 ms);
//   insert   a song dropped in front of an entry (under 100 ms);
//   move     an entry moved into the next hour (under 100 ms);
//   deck     a new deck viewer listing the largest song deck, some 5,000 rows, and shown (under 500 ms).
// Each figure is the mean and the slowest of several repetitions; the seconds of the set-up and
// the peak memory are printed too. One function per case: further cases of the viewer go beside
// them.
//
//   bench_viewer [--songs N] [--history-days N] [--repeat N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogEdit.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/ScheduleViewerAlternates.h"
#include "app/scheduling/ScheduleViewerModel.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "app/scheduling/frmDeckViewer.h"
#include "app/scheduling/frmDeckViewerModel.h"
#include "app/scheduling/frmScheduleViewer.h"
#include "platform/directory/Directory.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::Figure;
using namespace Sonavel_LogFiles;

void print(const char* name, const Figure& figure, double target)
{
    bench::PrintFigure(QString::fromUtf8(name), figure, target, 10);
}

// The day as the viewer holds it: its LOG open, shared, and the entries its rows show.
struct HeldDay {
    int32_t Day = 0;
    RecordFile Log;
    std::vector<LogEntry> Shown;

    void Open(int32_t day)
    {
        Day = day;
        const int32_t error = Log.Open(GetLogFilePath(day, kLogKind), LogEntry::kSize, RecordSharing::Shared);
        if (error != 0)
            vbrt::Raise(error, QStringLiteral("The day could not be held"));
        Shown = ReadDayLogEntries(Log).Entries;
    }
    DayLogEditTarget Target() { return DayLogEditTarget{Day, &Log, &Shown}; }
    void Take(const DayLogEditResult& result)
    {
        if (!result.Changed)
            vbrt::Raise(5, QStringLiteral("The edit was not made: ") + result.Message);
        Shown = result.Entries;
    }
    // The n-th song of the hour (from 0).
    size_t Song(int hour, int n) const
    {
        for (const HourBlock& block : IndexHours(Shown)) {
            if (int(block.Hour.seconds / 3600) != hour)
                continue;
            for (size_t i = block.First; i < block.End; ++i)
                if (Shown[i].Kind == kEntrySong && n-- == 0)
                    return i;
        }
        vbrt::Raise(5, QStringLiteral("The hour has too few songs"));
    }
};

Figure openCase(int32_t day, int repeat)
{
    return bench::Measure(repeat, [&] {
        frmScheduleViewer viewer;
        viewer.show();
        viewer.LoadDetails(day, 6);
        if (viewer.lvwLogModel->rowCount() == 0)
            vbrt::Raise(5, QStringLiteral("The viewer showed no rows"));
        viewer.CloseWindow();
    });
}

// A song slot of the day's largest category, of any type (the category's size is printed).
Figure alternatesCase(const HeldDay& held, int repeat)
{
    std::vector<std::pair<qint64, size_t>> songSlots;
    for (size_t i = 0; i < held.Shown.size(); ++i) {
        const LogEntry& entry = held.Shown[i];
        if (entry.Kind != kEntrySong || entry.Category < 1)
            continue;
        jet::Statement s =
            ProgramDatabase()->SVDatabase->Prepare(QStringLiteral("SELECT COUNT(*) FROM Songs WHERE Category = ?"));
        s.Bind(1, int(entry.Category));
        songSlots.emplace_back(s.Step() ? s.ColumnInt64(0) : 0, i);
    }
    if (songSlots.empty())
        vbrt::Raise(5, QStringLiteral("The day has no song slot"));
    const auto largest = std::max_element(songSlots.begin(), songSlots.end());
    // Of any type, so that every song of the category stands in.
    LogEntry slot = held.Shown[largest->second];
    slot.Type = 0;
    size_t shown = 0;
    const Figure figure = bench::Measure(repeat, [&] {
        bool failed = false;
        const std::vector<ScheduleViewer::AlternateCandidate> candidates =
            ScheduleViewer::FindAlternates(slot, held.Day, failed);
        shown = ScheduleViewer::AlternateNodes(candidates, slot, 180, 180).size();
        if (failed)
            vbrt::Raise(5, QStringLiteral("The alternates could not be read"));
    });
    std::printf("alternates: %zu of a category of %lld songs\n", shown, static_cast<long long>(largest->first));
    return figure;
}

Figure deleteCase(HeldDay& held, int repeat)
{
    return bench::Measure(repeat, [&] {
        DayLogEditTarget target = held.Target();
        held.Take(DeleteLogEntry(target, held.Song(12, 1)));
    });
}

Figure insertCase(HeldDay& held, int repeat)
{
    const std::optional<LogEntry> song = BuildDropEntry({DropItem::Kind::Song, 1, {}});
    if (!song)
        vbrt::Raise(5, QStringLiteral("Song 1 is not on the station"));
    return bench::Measure(repeat, [&] {
        DayLogEditTarget target = held.Target();
        held.Take(InsertLogEntry(target, held.Song(13, 1), *song));
    });
}

Figure moveCase(HeldDay& held, int repeat)
{
    return bench::Measure(repeat, [&] {
        DayLogEditTarget target = held.Target();
        held.Take(MoveLogEntry(target, held.Song(14, 2), held.Song(15, 1)));
    });
}

// The song category whose deck has the most rows, and that number.
std::pair<int, int> largestDeck(jet::Database& db)
{
    jet::Statement s = db.Prepare(
        QStringLiteral("SELECT Category, COUNT(*) FROM SongDeck GROUP BY Category ORDER BY 2 DESC, 1 LIMIT 1"));
    if (!s.Step())
        return {0, 0};
    return {static_cast<int>(s.ColumnInt64(0)), static_cast<int>(s.ColumnInt64(1))};
}

// A new deck viewer of the song decks, listing the largest deck and shown. The songs of the second
// category move into the first before it, so that its deck holds some 5,000 rows (the last case: it changes
// the station).
Figure deckCase(clsSVDatabase& db, int repeat)
{
    db.SVDatabase->Execute(QStringLiteral("UPDATE Songs SET Category = 1 WHERE Category = 2"));
    db.RebuildSongDecks(true);
    const std::pair<int, int> largest = largestDeck(*db.SVDatabase);
    const int category = largest.first;
    const int rows = largest.second;
    std::printf("deck: category %d, %d rows\n", category, rows);
    std::unique_ptr<frmDeckViewer> window;
    return bench::Measure(
        repeat, nullptr,
        [&] {
            window = std::make_unique<frmDeckViewer>(nullptr, &db);
            window->DisplayDeck(false);
            const int index = window->comboCategory->findData(category);
            if (index != window->comboCategory->currentIndex()) {
                window->comboCategory->setCurrentIndex(index);
                window->comboCategory_Click();
            }
            window->show();
            QApplication::processEvents();
        },
        [&] {
            if (window->Model()->rowCount() != rows)
                vbrt::Raise(
                    5,
                    QStringLiteral("The deck viewer lists %1 rows, not %2").arg(window->Model()->rowCount()).arg(rows));
            window.reset();
        });
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"},
                   {"history-days", "Days of history (365).", "n"},
                   {"repeat", "Repetitions of each measurement (5).", "n"}});
    const int repeat = program.Repeat(5);

    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.PlayoutPath = program.Path(QStringLiteral("data/playout"));
    o.SongCategories = 8;
    o.LinkCategories = 4;
    o.SongSlotsPerHour = 14;
    o.LinkSlotsPerHour = 5;
    o.HistoryDays = program.Number("history-days", 365);
    o.Seed = 3;
    o.FirstDay = int32_t(QDate(1899, 12, 30).daysTo(QDate::currentDate()));

    VTDirectory::clsVTDirectoryLocal directory;
    const int result = program.Guard([&] {
        Sonavel_FN::InitEntryTypeNames();
        const stationgen::StationSummary made = program.Generate(o);
        bool failed = true;
        directory.OpenDefault(true, failed);
        if (failed || directory.Login(VTDirectory::appSonavel, "Sonavel", true) != 0)
            vbrt::Raise(5, QStringLiteral("No user could be logged in"));
        Sonavel_FN::SetDirectory(&directory);
        {
            clsAutoSchedule scheduler;
            scheduler.cDatabase = ProgramDatabase();
            scheduler.LoadSettings();
            ProgramDatabase()->Random().Seed(5);
            if (!scheduler.ScheduleLogs(GeneralFunctions::MakeDayTime(o.FirstDay, 0),
                                        GeneralFunctions::MakeDayTime(o.FirstDay, 86399),
                                        QString(168, QLatin1Char('Y')), QString(64, QLatin1Char(' '))))
                vbrt::Raise(5, QStringLiteral("The day could not be scheduled"));
        }
        HeldDay held;
        held.Open(o.FirstDay);
        std::printf("station: %d songs, %d days of history (%lld rows); a day of %zu entries; set up in %.1f s\n",
                    made.Songs, o.HistoryDays, static_cast<long long>(made.HistoryRows), held.Shown.size(),
                    program.SetUpSeconds());
        std::printf("%-10s %10s %10s %10s\n", "figure", "mean ms", "slowest ms", "target ms");

        print("open", openCase(o.FirstDay, repeat), 300);
        print("alternates", alternatesCase(held, repeat), 1000);
        print("delete", deleteCase(held, repeat), 100);
        print("insert", insertCase(held, repeat), 100);
        print("move", moveCase(held, repeat), 100);
        print("deck", deckCase(*ProgramDatabase(), repeat), 500);

        std::printf("peak memory: %.0f MB\n", bench::PeakMegabytes());
        return 0;
    });
    Sonavel_FN::SetDirectory(nullptr);
    return result;
}
