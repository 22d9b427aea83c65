// Removing hours from the station's Log table: every selected hour of a range of days, one
// transaction a day with a savepoint for each hour, with the progress shown in the playout
// progress window.

#include "app/playout/db_Routines_v25.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/DayLogFaults.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QLabel>

#include <cmath>
#include <optional>

using GeneralFunctions::DayTimeAddSeconds;
using GeneralFunctions::DayTimeGreater;
using GeneralFunctions::DayTimeLess;

namespace db_Routines_v25 {

namespace {

bool hourSelected(const QString& mask, int hourOfWeek)
{
    return hourOfWeek >= 0 && hourOfWeek < mask.size() && mask.at(hourOfWeek) != QLatin1Char(' ');
}

void setProgress(frmPlayoutProgress& window, float percent)
{
    try {
        window.progOverallProcess->SetValue(percent);
    } catch (const vbrt::VbError&) {
    }
}

void setCaption(frmPlayoutProgress& window, const QString& text)
{
    try {
        window.lblCurrentTask->setText(text);
    } catch (const vbrt::VbError&) {
    }
}

// How an hour's removal went: removed, failed and rolled back to its savepoint, or not begun
// because the day's transaction is gone (the engine rolled it back whole, so no later hour of the
// day can be removed; its commit reports why).
enum class HourRemoval { Removed, Failed, DayLost };

// Deletes the rows of one hour, [lo, hi), in a savepoint of the day's transaction (begun here at
// the day's first hour).
HourRemoval removeHour(jet::Database& db, jet::Recordset& log, std::optional<jet::Transaction>& day, double lo,
                       double hi)
{
    std::optional<jet::Transaction> savepoint;
    try {
        if (!day)
            day.emplace(db);
        savepoint.emplace(db);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return db.TransactionLevel() > 0 ? HourRemoval::DayLost : HourRemoval::Failed;
    }
    try {
        db.Execute(QStringLiteral("DELETE FROM Log WHERE QIndex >= ? AND QIndex < ?"), {lo, hi});
        // Whatever row of the hour is still there (none, normally) goes through the index.
        log.Seek(QStringLiteral(">="), {lo});
        while (!log.NoMatch() && !log.IsEOF() && log.Value(QStringLiteral("QIndex")).toDouble() < hi) {
            log.Delete();
            log.MoveNext();
        }
        savepoint->Commit();
        return HourRemoval::Removed;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return HourRemoval::Failed;
    }
}

// Commits the day's removals (one sync for the day). False when the commit failed: the day's
// hours are all still there (reported with the engine's own error).
bool commitDay(std::optional<jet::Transaction>& day, int32_t d, const QString& path, frmPlayoutProgress& progress)
{
    if (!day)
        return true;
    try {
        day->Commit();
        day.reset();
        DayLogFaults::Reached(DayLogFaults::Point::PlayoutDay);
        return true;
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        day.reset();
        progress.hide();
        GeneralFunctions::ReportError(QStringLiteral("removing the hours of the ") +
                                          vbrt::FormatDate(static_cast<double>(d), QStringLiteral("Long Date")) +
                                          QStringLiteral(" from the Station Database : ") + path,
                                      e, false);
        progress.Show();
        return false;
    }
}

} // namespace

bool RemoveStationLogEntries(const QString& path, const DateTimePair& rangeStart, const DateTimePair& rangeEnd,
                             const QString& hourMask)
{
    if (!(GeneralFunctions::GetFileSize(path) > 0))
        return false;

    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    frmPlayoutProgress& progress = frmPlayoutProgress::Shared();
    setCaption(progress, QStringLiteral("Opening Belvora Station Database"));
    setProgress(progress, 0);
    progress.Show();

    if (ValidateStationDatabase(path) != 0) {
        frmPlayoutProgress::UnloadShared();
        return false;
    }

    jet::DatabasePtr db;
    jet::RecordsetPtr log;
    DateTimePair start = rangeStart;
    DateTimePair end = rangeEnd;
    try {
        db = OpenStationDatabase(path);
        log = db->OpenTable(QStringLiteral("Log"));
        log->SetIndex(QStringLiteral("Main"));
        if (log->IsBOF() && log->IsEOF()) {
            log->Close();
            db->Close();
            frmPlayoutProgress::UnloadShared();
            return true;
        }
        log->MoveFirst();
        const DateTimePair first = DateToStationTime(log->Value(QStringLiteral("QIndex")).toDouble());
        if (DayTimeGreater(first, start))
            start = first;
        log->MoveLast();
        const DateTimePair last = DayTimeAddSeconds(static_cast<float>(kLastMomentOfHour),
                                                    DateToStationTime(log->Value(QStringLiteral("QIndex")).toDouble()));
        if (DayTimeLess(last, end))
            end = last;
    } catch (const vbrt::VbError& e) {
        // The file passed its validation but cannot be read now: reported, nothing removed.
        progress.hide();
        GeneralFunctions::ReportError(QStringLiteral("opening the database"), e.number(), false);
        vbrt::Err().Clear();
        if (db)
            db->Close();
        frmPlayoutProgress::UnloadShared();
        return false;
    }

    bool failed = false;
    if (!DayTimeLess(end, start)) {
        const int32_t days = end.day - start.day + 1;
        const float perDay = 1.0f / static_cast<float>(days) * 100.0f;
        setCaption(progress, QStringLiteral("Removing from Belvora Station Database"));
        for (int32_t d = start.day; d <= end.day; ++d) {
            setProgress(progress, perDay * static_cast<float>(d - start.day));
            const int firstHour = d == start.day ? static_cast<int>(std::floor(start.seconds / 3600.0)) : 0;
            const int lastHour = d == end.day ? static_cast<int>(std::floor(end.seconds / 3600.0)) : 23;
            const float base = progress.progOverallProcess->Value();
            std::optional<jet::Transaction> day;
            for (int h = firstHour; h <= lastHour; ++h) {
                setProgress(progress, static_cast<float>(h) / 23.0f * perDay + base);
                if (!hourSelected(hourMask, GeneralFunctions::GetHourOfWeek(d, static_cast<int16_t>(h))))
                    continue;
                const double lo = StationDayHourToDate(d, static_cast<float>(h * 3600));
                const double hi = static_cast<double>(d - kStationDayOffset) + static_cast<double>(h + 1) / 24.0;
                const HourRemoval removal = removeHour(*db, *log, day, lo, hi);
                if (removal == HourRemoval::Removed)
                    continue;
                failed = true;
                if (removal == HourRemoval::DayLost)
                    break;
                progress.hide();
                GeneralFunctions::ReportError(
                    QStringLiteral("removing the %1:00 hour on the ").arg(h, 2, 10, QLatin1Char('0')) +
                        vbrt::FormatDate(static_cast<double>(d), QStringLiteral("Long Date")),
                    0, false);
                progress.Show();
            }
            if (!commitDay(day, d, path, progress))
                failed = true;
        }
    }

    setCaption(progress, QStringLiteral("Closing Belvora Station Database"));
    try {
        log->Close();
        db->Close();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    setCaption(progress, QStringLiteral("Finished Removing Entries"));
    setProgress(progress, 100);
    frmPlayoutProgress::UnloadShared();
    return !failed;
}

} // namespace db_Routines_v25
