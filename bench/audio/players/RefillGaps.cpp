/*
 * Times two long operations, scheduling a week and importing songs, on a freshly generated
 * station, and reports how long each kept the event loop from running. GapMeter runs an operation
 * as a callback while its timer ticks; a tick is delivered when the operation lets events be
 * processed, so the longest interval between ticks is the longest stall. The import works on the
 * same database after the schedule has been written. A long gap is printed but does not change the
 * result.
 */
#include "bench/audio/players/RefillGaps.h"

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchInputs.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseImport.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A timer due every 5 ms: the longest time between two of its calls is the longest time the
// event loop (and with it every refill) waited.
class GapMeter {
public:
    GapMeter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Tick(); });
    }
    // Each run starts from zero, so one meter can serve several operations in turn. A loop that is
    // never held up still reads about 5 ms, the timer's own interval.
    double Run(const std::function<void()>& operation)
    {
        m_longest = 0;
        m_since.start();
        m_timer.start(5);
        operation();
        // Counts the stretch since the last timer call. An operation that never processes events
        // gets no timer call at all, and its whole length is recorded here.
        Tick();
        m_timer.stop();
        return m_longest;
    }

private:
    void Tick()
    {
        m_longest = std::max(m_longest, static_cast<double>(m_since.nsecsElapsed()) / 1e6);
        m_since.restart();
    }
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

void Print(const char* name, double seconds, double gapMs)
{
    // The test uses the unrounded gap: 3999.6 prints as 4000 and still reads "within", while
    // exactly 4000 reads "OVER".
    std::printf("%-14s %8.2f s, longest gap %8.0f ms (the buffers hold 4000 ms: %s)\n", name, seconds, gapMs,
                gapMs < 4000 ? "within" : "OVER");
}

} // namespace

bool MeasureRefillGaps(bench::Program& program, int songs, int rows)
{
    bench::YesToEveryBox answers;
    ui::SetAnswerer(&answers);
    try {
        Sonavel_FN::InitEntryTypeNames();
        stationgen::StationOptions o;
        o.DatabasePath = QDir::currentPath() + QStringLiteral("/gaps/station.mdb");
        QDir().mkpath(QDir::currentPath() + QStringLiteral("/gaps"));
        o.Songs = songs;
        o.Links = 2000;
        o.HistoryDays = 365;
        o.SongCategories = 10;
        o.LinkCategories = 8;
        o.SongSlotsPerHour = 12;
        o.LinkSlotsPerHour = 8;
        // Days counted from 30 December 1899, day zero of Visual Basic dates; 1 March 2021 gives
        // 44256.
        o.FirstDay = static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1)));
        program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        GapMeter meter;

        QElapsedTimer clock;
        clock.start();
        bool scheduled = false;
        const double scheduleGap = meter.Run([&] {
            // Built inside the callback, so loading the settings and destroying the scheduler
            // count towards the gap too.
            clsAutoSchedule scheduler;
            scheduler.cDatabase = &db;
            scheduler.LoadSettings();
            scheduled = scheduler.ScheduleLogs(GeneralFunctions::MakeDayTime(o.FirstDay, 0),
                                               GeneralFunctions::MakeDayTime(o.FirstDay + 6, 23 * 3600),
                                               QString(168, QChar('Y')), QString(64, QChar(' ')));
        });
        Print("schedule week", clock.nsecsElapsed() / 1e9, scheduleGap);

        const QString report = QDir::currentPath() + QStringLiteral("/gaps/report.txt");
        if (!bench::WriteCardReport(report, rows, "Gap"))
            return false;
        // Restarted after the report is written, so that the printed seconds cover the import
        // alone.
        clock.restart();
        ImportResult imported;
        const double importGap = meter.Run([&] {
            imported = db.ImportSongsFromReport(report, QString(), QStringLiteral("ImportSoundCodes=1 ImportThemes=1"));
        });
        Print("import songs", clock.nsecsElapsed() / 1e9, importGap);
        std::printf("%-14s %8d songs added\n", "", imported.Added);
        SetProgramDatabase(nullptr);
        ui::SetAnswerer(nullptr);
        // With 500 rows, 499 songs added gives false.
        return scheduled && imported.Added == rows;
    } catch (const vbrt::VbError& failure) {
        std::fprintf(stderr, "refill gaps: %s (error %d)\n", qPrintable(vbrt::Err().Description),
                     static_cast<int>(failure.number()));
        SetProgramDatabase(nullptr);
        ui::SetAnswerer(nullptr);
        return false;
    }
}
