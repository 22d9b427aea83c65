// The history windows' benchmark: generates a station (20,000 songs, each with its own title),
// stores ten years of weeks in ScheduleHistory (every hour a status digit), then measures and
// prints:
//   grid     a new Scheduling History window reading the ten years and shown (target under 0.5 s);
//   redraw   its refresh button, the whole grid read again (under 0.5 s);
//   titles   the History window's song title list of 20,000 titles read and opened (under 0.5 s);
//   numbers  its song number list of 20,000 numbers read and opened (under 0.5 s).
// Each figure is the mean and the slowest of several repetitions, in milliseconds.
//
//   bench_histories [--songs N] [--weeks N] [--repeat N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/OpenWindows.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/ScheduleHistoryModel.h"
#include "app/scheduling/frmItemHistory.h"
#include "app/scheduling/frmScheduleHistory.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using bench::Figure;

void print(const char* name, const Figure& figure, double target)
{
    bench::PrintFigure(QString::fromUtf8(name), figure, target, 8);
}

// Ten years of weeks ending with this one, each hour with a digit of the statuses in turn.
void storeWeeks(jet::Database& db, int weeks)
{
    const int32_t lastWeek = GeneralFunctions::GetWeekNumber(vbrt::DateToOleDay(QDate::currentDate()));
    const char digits[] = "0155778";
    jet::Transaction transaction(db);
    db.Execute(QStringLiteral("DELETE FROM ScheduleHistory"));
    for (int w = 0; w < weeks; ++w) {
        QString scheduled(168, QLatin1Char(' '));
        for (int h = 0; h < 168; ++h)
            scheduled[h] = QLatin1Char(digits[(w + h) % 7]);
        db.Execute(QStringLiteral("INSERT INTO ScheduleHistory (Week, Scheduled) VALUES (?, ?)"),
                   {lastWeek - weeks + 1 + w, scheduled});
    }
    transaction.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"},
                   {"weeks", "Weeks of schedule history (522: ten years).", "n"},
                   {"repeat", "Repetitions of each measurement (5).", "n"}});
    const int repeat = program.Repeat(5);
    const int weeks = std::max(1, program.Number("weeks", 522));

    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.SongCategories = 4;
    o.LinkCategories = 4;

    return program.Guard([&] {
        Sonavel_FN::InitEntryTypeNames();
        program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        storeWeeks(*db.SVDatabase, weeks);
        jet::RecordsetPtr titles = db.SVDatabase->OpenSnapshot(QStringLiteral("SELECT COUNT(*) FROM SongTitles"));
        const int titleCount = titles->Value(0).toInt();
        titles->Close();
        std::printf("station: %d songs, %d song titles, %d weeks of schedule history; set up in %.1f s\n", o.Songs,
                    titleCount, weeks, program.SetUpSeconds());
        std::printf("%-8s %10s %10s %10s\n", "figure", "mean ms", "slowest ms", "target ms");

        std::unique_ptr<frmScheduleHistory> grid;
        const Figure open = bench::Measure(
            repeat, nullptr,
            [&] {
                grid = std::make_unique<frmScheduleHistory>();
                grid->show();
                QApplication::processEvents();
            },
            [&] {
                if (grid->grdLogModel->WeekCount() != weeks + 1)
                    vbrt::Raise(5, QStringLiteral("The grid does not hold every week"));
                grid.reset();
            });
        print("grid", open, 500);

        grid = std::make_unique<frmScheduleHistory>();
        grid->show();
        QApplication::processEvents();
        const Figure redraw = bench::Measure(
            repeat, nullptr,
            [&] {
                grid->Toolbar1_ButtonClick(QStringLiteral("refresh"));
                QApplication::processEvents();
            },
            nullptr);
        print("redraw", redraw, 500);
        grid.reset();

        std::unique_ptr<frmItemHistory> history;
        const auto listFigure = [&](int32_t type, bool titleList, int expected) {
            return bench::Measure(
                repeat,
                [&] {
                    history = std::make_unique<frmItemHistory>();
                    history->comboHistoryType->setCurrentIndex(
                        GeneralFunctions::FindComboItemData(*history->comboHistoryType, type));
                    history->show();
                    QApplication::processEvents();
                },
                [&] {
                    ItemHistoryPicker* picker = titleList ? history->comboItemTitle : history->comboItemNumber;
                    picker->showPopup();
                    QApplication::processEvents();
                    picker->hidePopup();
                },
                [&] {
                    const int count = (titleList ? history->comboItemTitle : history->comboItemNumber)->count();
                    if (count != expected)
                        vbrt::Raise(5, QStringLiteral("The list holds %1 entries, not %2").arg(count).arg(expected));
                    history.reset();
                });
        };
        print("titles", listFigure(ihtSongTitle, true, titleCount), 500);
        print("numbers", listFigure(ihtSong, false, o.Songs), 500);
        return 0;
    });
}
