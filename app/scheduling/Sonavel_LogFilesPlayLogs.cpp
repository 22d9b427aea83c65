#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_FNMerge.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <map>
#include <set>

namespace Sonavel_LogFiles {

namespace {

std::function<std::unique_ptr<iPlayoutProgress>()> g_progressMaker;

bool databaseOpen()
{
    clsSVDatabase* db = ProgramDatabase();
    return db && db->SVDatabase && db->SVDatabase->IsOpen();
}

// The progress display; every call does nothing without a window.
class Progress {
public:
    explicit Progress(const QString& caption)
    {
        if (g_progressMaker)
            m_window = g_progressMaker();
        if (m_window) {
            m_window->SetCaption(caption);
            m_window->SetCurrentTask(QString());
            m_window->SetOverallProgress(0);
        }
    }
    void Task(const QString& text)
    {
        if (m_window)
            m_window->SetCurrentTask(text);
    }
    void Bar(int percent)
    {
        if (m_window)
            m_window->SetOverallProgress(std::clamp(percent, 0, 100));
    }
    void Show()
    {
        if (m_window)
            m_window->Show();
    }
    void Finish(const QString& text)
    {
        Task(text);
        Bar(100);
        ui::SetMousePointer(ui::vbDefault);
        Task(QString());
        Bar(0);
        if (m_window)
            m_window->Unload();
        m_window.reset();
    }

private:
    std::unique_ptr<iPlayoutProgress> m_window;
};

QString longDate(int32_t day)
{
    return QLocale().toString(QDate(1899, 12, 30).addDays(day), QLocale::LongFormat);
}

struct DayRange {
    int32_t day;
    int first;
    int last;
};

std::vector<DayRange> walkedDays(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end)
{
    std::vector<DayRange> out;
    for (int32_t day = start.day; day <= end.day; ++day)
        out.push_back({day, day == start.day ? std::clamp(int(start.seconds / 3600.0f), 0, 23) : 0,
                       day == end.day ? std::clamp(int(end.seconds / 3600.0f), 0, 23) : 23});
    return out;
}

// The mask position of the hour, or -1 when the mask has none.
int position(const QString& mask, int32_t day, int hour)
{
    const int p = GeneralFunctions::GetHourOfWeek(day, int16_t(hour));
    return p >= 0 && p < mask.size() ? p : -1;
}

bool selected(const QString& mask, int32_t day, int hour)
{
    const int p = position(mask, day, hour);
    return p >= 0 && mask[p] != QLatin1Char(' ');
}

void blank(QString& mask, int32_t day, int hour)
{
    const int p = position(mask, day, hour);
    if (p >= 0)
        mask[p] = QLatin1Char(' ');
}

void dayProgress(Progress& progress, const DayRange& d, int32_t firstDay, size_t dayCount)
{
    progress.Bar(int(double(d.day - firstDay) / double(dayCount) * 100.0));
    progress.Task(QStringLiteral("Starting/opening a Day.."));
    progress.Task(QStringLiteral("Date : ") + longDate(d.day));
}

void hourProgress(Progress& progress, const DayRange& d, int h)
{
    progress.Bar(int(double(h - d.first) / double(d.last - d.first + 1) * 100.0));
    progress.Task(QStringLiteral("Date : ") + longDate(d.day) + QStringLiteral(", Time : ") +
                  QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
}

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

bool CopyToPlayLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                    QString& Mask)
{
    if (!databaseOpen())
        return false;
    Progress progress(QStringLiteral("Sonavel - Copying to Play Logs"));
    progress.Task(QStringLiteral("Preparing Files.."));
    ui::SetMousePointer(ui::vbHourglass);
    progress.Task(QStringLiteral("Opening temporary file.."));
    progress.Show();

    const std::vector<DayRange> range = walkedDays(Start, End);
    std::vector<LogEntry> work;
    std::map<int32_t, std::vector<int>> copied; // the hours put in the work log, by day
    for (const DayRange& d : range) {
        dayProgress(progress, d, Start.day, range.size());
        const QString path = GetLogFilePath(d.day, kLogKind);
        std::vector<int> hours;
        if (GeneralFunctions::GetFileSize(path) > 0) {
            int32_t error = 0;
            const DayLogContents log = ReadDayLog(path, &error);
            if (error != 0)
                GeneralFunctions::ReportError(QStringLiteral("opening the Log file : ") + path, error, false);
            const std::vector<HourBlock> blocks = IndexHours(log.Entries);
            std::vector<LogEntry> day;
            LogEntry startOfDay;
            startOfDay.Hour = {d.day, 0.0f};
            startOfDay.Kind = kEntryStartOfDay;
            startOfDay.Text.Set(QString(32, QLatin1Char(' ')));
            startOfDay.StartTime = {d.day, 0.0f};
            day.push_back(startOfDay);
            for (int h = d.first; h <= d.last && error == 0; ++h) {
                hourProgress(progress, d, h);
                if (!selected(Mask, d.day, h) || Sonavel_FN::GetScheduleHistoryMark(d.day, int16_t(h)) >= 7)
                    continue;
                const HourBlock* block = FindHour(blocks, h);
                if (!block)
                    continue;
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
    const std::set<int32_t> done(replaced.begin(), replaced.end());
    // Only hours really copied stay selected.
    for (const DayRange& d : range) {
        const auto c = copied.find(d.day);
        const bool dayDone = c != copied.end() && done.count(d.day) != 0;
        for (int h = d.first; h <= d.last; ++h) {
            if (!dayDone || std::find(c->second.begin(), c->second.end(), h) == c->second.end())
                blank(Mask, d.day, h);
        }
    }
    progress.Finish(QStringLiteral("Finishing Copying Scheduled Logs.."));
    return true;
}

bool RemovePlayLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                    QString& Mask)
{
    if (!databaseOpen())
        return false;
    Progress progress(QStringLiteral("Sonavel - Removing Play Logs"));
    progress.Task(QStringLiteral("Preparing Files.."));
    ui::SetMousePointer(ui::vbHourglass);
    progress.Task(QStringLiteral("Deleting Entries from Logs.."));
    progress.Show();

    const std::vector<DayRange> range = walkedDays(Start, End);
    for (const DayRange& d : range) {
        dayProgress(progress, d, Start.day, range.size());
        const QString path = GetLogFilePath(d.day, kPlayLogKind);
        auto blankDay = [&] {
            for (int h = d.first; h <= d.last; ++h)
                blank(Mask, d.day, h);
        };

        bool wholeDay = d.first == 0 && d.last == 23;
        bool reconciled = false;
        for (int h = 0; h < 24 && wholeDay; ++h) {
            const int p = position(Mask, d.day, h);
            wholeDay = p >= 0 && Mask[p] == QLatin1Char('Y');
        }
        if (wholeDay) {
            for (int h = 0; h < 24 && !reconciled; ++h)
                reconciled = Sonavel_FN::GetScheduleHistoryMark(d.day, int16_t(h)) >= 8;
        }
        if (GeneralFunctions::GetFileSize(path) <= 0) {
            // No play log (the whole-day path: not an error); nothing to do.
            continue;
        }

        DayLogRewrite days(kPlayLogKind);
        const int32_t error = days.Stage(d.day);
        if (error != 0) {
            GeneralFunctions::ReportError(wholeDay && !reconciled ? QStringLiteral("deleting the original Log File")
                                                                  : QStringLiteral("opening the Log file : ") + path,
                                          error, false);
            blankDay();
            continue;
        }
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
        while (pos < old.size() &&
               !(old[pos].Kind == kEntryHourStart && old[pos].Hour.seconds >= float(d.first) * 3600.0f))
            kept.push_back(old[pos++]);
        for (int h = d.first; h <= d.last; ++h) {
            hourProgress(progress, d, h);
            size_t end = pos;
            while (end < old.size() && !isHourStartAfter(old[end], h))
                ++end;
            const bool remove =
                selected(Mask, d.day, h) && Sonavel_FN::GetScheduleHistoryMark(d.day, int16_t(h)) < 8;
            if (remove) {
                if (end > pos)
                    removed.push_back(h);
            } else {
                blank(Mask, d.day, h);
                kept.insert(kept.end(), old.begin() + qsizetype(pos), old.begin() + qsizetype(end));
            }
            pos = end;
        }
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
            for (int h : removed)
                blank(Mask, d.day, h);
        }
    }
    progress.Finish(QStringLiteral("Finishing Removing Play Logs.."));
    return true;
}

} // namespace Sonavel_LogFiles
