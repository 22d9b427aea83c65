/*
 * Copies the selected hours of the scheduled logs into the play logs, and takes selected hours out
 * of the play logs again. Both operations refuse to start without an open database, then walk the
 * range day by day while showing progress. Mask is input and result at once: it selects the hours
 * to work on, and hours that were refused or failed are blanked in it, so a caller reads the
 * outcome from Mask rather than from the returned Boolean. The history mark of an hour can bar it
 * from either operation. The progress window comes from a maker installed at run time.
 */
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_FNMerge.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesWalk.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <map>
#include <set>

namespace Sonavel_LogFiles {

namespace {

// Empty until SetPlayoutProgressMaker is called, and empty again after the holder reset at the end
// of the file; MakePlayoutProgress then returns null.
std::function<std::unique_ptr<iPlayoutProgress>()> g_progressMaker;

// The tests run from left to right, so a missing program database or a missing inner database
// gives false instead of a null access.
bool databaseOpen()
{
    clsSVDatabase* db = ProgramDatabase();
    return db && db->SVDatabase && db->SVDatabase->IsOpen();
}

// The bar shows the days already finished, not the one starting: the third day of four gives 2 /
// 4, so 50. The division is done in double because whole numbers would give 0 for every day of the
// range.
void dayProgress(PlayoutProgressDisplay& progress, const DayRange& d, int32_t firstDay, size_t dayCount)
{
    progress.Bar(int(double(d.day - firstDay) / double(dayCount) * 100.0));
    progress.Task(QStringLiteral("Starting/opening a Day.."));
    progress.Task(QStringLiteral("Date : ") + LongDateOfDay(d.day));
}

// The share is taken of the hours walked that day, not of 24: with hours 6 to 9, hour 8 gives 2 /
// 4, so 50.
void hourProgress(PlayoutProgressDisplay& progress, const DayRange& d, int h)
{
    progress.Bar(int(double(h - d.first) / double(d.last - d.first + 1) * 100.0));
    progress.Task(HourTaskText(d.day, h));
}

// The comparison is strict so that an hour's own start does not end it: for hour 5 a start at
// 18000 seconds is passed over and one at 21600 ends the hour.
bool isHourStartAfter(const LogEntry& e, int h)
{
    return e.Kind == kEntryHourStart && e.Hour.seconds > float(h) * 3600.0f;
}

} // namespace

void SetPlayoutProgressMaker(std::function<std::unique_ptr<iPlayoutProgress>()> maker)
{
    g_progressMaker = std::move(maker);
}

std::unique_ptr<iPlayoutProgress> MakePlayoutProgress()
{
    return g_progressMaker ? g_progressMaker() : nullptr;
}

// Returns false only when no database is open, with Mask untouched. A log that cannot be read or a
// day that is not merged still gives true, with its hours blanked in Mask.
bool CopyToPlayLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                    QString& Mask)
{
    if (!databaseOpen())
        return false;
    PlayoutProgressDisplay progress(QStringLiteral("Sonavel - Copying to Play Logs"));
    progress.Task(QStringLiteral("Preparing Files.."));
    ui::SetMousePointer(ui::vbHourglass);
    progress.Task(QStringLiteral("Opening temporary file.."));
    progress.Show();

    const std::vector<DayRange> range = WalkedDays(Start, End);
    std::vector<LogEntry> work;
    std::map<int32_t, std::vector<int>> copied; // the hours put in the work log, by day
    for (const DayRange& d : range) {
        dayProgress(progress, d, Start.day, range.size());
        const QString path = GetLogFilePath(d.day, kLogKind);
        std::vector<int> hours;
        // A missing or empty log is no error here; the day gets no entry in copied, so the last
        // loop blanks its hours.
        if (GeneralFunctions::GetFileSize(path) > 0) {
            int32_t error = 0;
            const DayLogContents log = ReadDayLog(path, &error);
            if (error != 0)
                GeneralFunctions::ReportError(QStringLiteral("opening the Log file : ") + path, error, false);
            const std::vector<HourBlock> blocks = IndexHours(log.Entries);
            // A log cut inside a record lost the end of its last hour: that hour is not copied.
            const int cutHour = CutHour(log);
            std::vector<LogEntry> day;
            // The start-of-day entry is built new, since only hour blocks are taken from the log.
            // It waits in day and reaches work only if an hour was copied, so a day without copied
            // hours is not merged as a lone start entry.
            LogEntry startOfDay;
            startOfDay.Hour = {d.day, 0.0f};
            startOfDay.Kind = kEntryStartOfDay;
            startOfDay.Text.Set(QString(32, QLatin1Char(' ')));
            startOfDay.StartTime = {d.day, 0.0f};
            day.push_back(startOfDay);
            for (int h = d.first; h <= d.last && error == 0; ++h) {
                hourProgress(progress, d, h);
                // The limit is one lower than in RemovePlayLogs: an hour marked 7 is not copied,
                // but can still be removed there.
                if (!HourSelected(Mask, d.day, h) || Sonavel_FN::GetScheduleHistoryMark(d.day, int16_t(h)) >= 7)
                    continue;
                const HourBlock* block = FindHour(blocks, h);
                if (!block)
                    continue;
                if (h == cutHour) {
                    GeneralFunctions::ReportError(
                        QStringLiteral("copying the Log file : ") + path +
                            QStringLiteral(": it is not a whole number of its 256-byte records, so its hour ") +
                            QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')) +
                            QStringLiteral(", whose end went with the cut, was not copied"),
                        0, false);
                    continue;
                }
                // End is one past the block's last entry, so First 10 and End 14 copy entries 10
                // to 13.
                day.insert(day.end(), log.Entries.begin() + qsizetype(block->First),
                           log.Entries.begin() + qsizetype(block->End));
                hours.push_back(h);
            }
            if (!hours.empty()) {
                work.insert(work.end(), day.begin(), day.end());
                copied[d.day] = hours;
            }
        }
    }

    progress.Task(QStringLiteral("Merging Play Logs.."));
    std::vector<int32_t> replaced;
    if (!work.empty())
        Sonavel_FN::MergeIntoDailyLogs(work, kPlayLogKind, &replaced);
    // An hour stays selected only if it was put in work and the merge also listed its day as
    // replaced. With 5, 6 and 7 selected and no block for 6, Mask keeps 5 and 7; if the day was
    // not replaced, it keeps none of them.
    const std::set<int32_t> done(replaced.begin(), replaced.end());
    // Only hours really copied stay selected.
    for (const DayRange& d : range) {
        const auto c = copied.find(d.day);
        const bool dayDone = c != copied.end() && done.count(d.day) != 0;
        for (int h = d.first; h <= d.last; ++h) {
            if (!dayDone || std::find(c->second.begin(), c->second.end(), h) == c->second.end())
                BlankHour(Mask, d.day, h);
        }
    }
    progress.Finish(QStringLiteral("Finishing Copying Scheduled Logs.."));
    return true;
}

// Returns false only when no database is open; failures of single days are reported and the walk
// goes on. A day without a play log keeps its selection in Mask.
bool RemovePlayLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                    QString& Mask)
{
    if (!databaseOpen())
        return false;
    PlayoutProgressDisplay progress(QStringLiteral("Sonavel - Removing Play Logs"));
    progress.Task(QStringLiteral("Preparing Files.."));
    ui::SetMousePointer(ui::vbHourglass);
    progress.Task(QStringLiteral("Deleting Entries from Logs.."));
    progress.Show();

    const std::vector<DayRange> range = WalkedDays(Start, End);
    for (const DayRange& d : range) {
        dayProgress(progress, d, Start.day, range.size());
        const QString path = GetLogFilePath(d.day, kPlayLogKind);
        auto blankDay = [&] {
            for (int h = d.first; h <= d.last; ++h)
                BlankHour(Mask, d.day, h);
        };

        // The file is deleted as a whole only if all 24 hours are walked and selected; an hour
        // with no position in Mask counts as not selected.
        bool wholeDay = d.first == 0 && d.last == 23;
        bool reconciled = false;
        for (int h = 0; h < 24 && wholeDay; ++h) {
            const int p = MaskPosition(Mask, d.day, h);
            wholeDay = p >= 0 && Mask[p] == QLatin1Char('Y');
        }
        if (wholeDay) {
            // One hour marked 8 or more is enough to send the day down the hour-by-hour path,
            // where that hour is kept and the others are taken out.
            for (int h = 0; h < 24 && !reconciled; ++h)
                reconciled = Sonavel_FN::GetScheduleHistoryMark(d.day, int16_t(h)) >= 8;
        }
        if (GeneralFunctions::GetFileSize(path) <= 0) {
            // No play log (the whole-day path: not an error); nothing to do.
            continue;
        }

        // Each day has its own rewrite and commit, so a day that fails does not hold back the
        // others.
        DayLogRewrite days(kPlayLogKind);
        const int32_t error = days.Stage(d.day);
        if (error != 0) {
            GeneralFunctions::ReportError(wholeDay && !reconciled ? QStringLiteral("deleting the original Log File")
                                                                  : QStringLiteral("opening the Log file : ") + path,
                                          error, false);
            blankDay();
            continue;
        }
        // This comes before the test for a partial file: a cut file can be deleted whole, but not
        // rewritten.
        if (wholeDay && !reconciled) {
            days.SetRemove(d.day, true);
            if (!days.Commit()) {
                GeneralFunctions::ReportError(QStringLiteral("deleting the original Log File"),
                                              days.FailureErrors().empty() ? 0 : days.FailureErrors().front(), false);
                blankDay();
            }
            continue;
        }
        if (days.Read(d.day).Partial) {
            // A day file that does not read whole is not rewritten.
            GeneralFunctions::ReportError(QStringLiteral("opening the Log file : ") + path, 54, false);
            blankDay();
            continue;
        }

        const std::vector<LogEntry>& old = days.Read(d.day).Entries;
        std::vector<LogEntry> kept;
        std::vector<int> removed;
        size_t pos = 0;
        // Entries ahead of the first walked hour are kept. With d.first 6 the scan stops at the
        // first hour start at 21600 seconds or later.
        while (pos < old.size() &&
               !(old[pos].Kind == kEntryHourStart && old[pos].Hour.seconds >= float(d.first) * 3600.0f))
            kept.push_back(old[pos++]);
        for (int h = d.first; h <= d.last; ++h) {
            hourProgress(progress, d, h);
            // pos and end bound the hour's entries. If the log has hours 5 and 7 only, then for
            // hour 6 pos already stands on the start of 7, end equals pos, and nothing is taken.
            size_t end = pos;
            while (end < old.size() && !isHourStartAfter(old[end], h))
                ++end;
            const bool remove =
                HourSelected(Mask, d.day, h) && Sonavel_FN::GetScheduleHistoryMark(d.day, int16_t(h)) < 8;
            if (remove) {
                // A selected hour without entries stays selected but is not listed, so it alone
                // does not cause a rewrite.
                if (end > pos)
                    removed.push_back(h);
            } else {
                // Kept hours leave the selection, so that Mask does not show them as removed.
                BlankHour(Mask, d.day, h);
                kept.insert(kept.end(), old.begin() + qsizetype(pos), old.begin() + qsizetype(end));
            }
            pos = end;
        }
        // What follows the last walked hour is kept too; without this, removing hours 6 to 9 would
        // also drop everything from 10 on.
        kept.insert(kept.end(), old.begin() + qsizetype(pos), old.end());

        if (removed.empty()) {
            days.SetUnchanged(d.day, true);
        } else if (kept.empty()) {
            days.SetRemove(d.day, true);
        } else {
            days.Entries(d.day) = std::move(kept);
        }
        if (!days.Commit()) {
            Sonavel_FN::ReportUnreplacedDays(days);
            // The kept hours were blanked in the loop above, so only the hours meant to go are
            // still to be blanked when the commit fails.
            for (int h : removed)
                BlankHour(Mask, d.day, h);
        }
    }
    progress.Finish(QStringLiteral("Finishing Removing Play Logs.."));
    return true;
}

namespace {

// Passing nullptr stores an empty function, which drops the installed maker and whatever it
// captured.
const vbrt::HolderReset resetPlayoutProgressMaker(
    QStringLiteral("Sonavel_LogFiles::PlayoutProgressMaker"), [] { SetPlayoutProgressMaker(nullptr); },
    vbrt::ResetStage::Services);

} // namespace

} // namespace Sonavel_LogFiles
