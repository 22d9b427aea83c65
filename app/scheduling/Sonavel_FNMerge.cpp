#include "app/scheduling/Sonavel_FNMerge.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <algorithm>

namespace Sonavel_FN {

using GeneralFunctions::DateTimePair;
using Sonavel_LogFiles::DayLogRewrite;

namespace {

// Merges one day's work entries (after its Start of Day) into the day's entries.
std::vector<LogEntry> mergeDay(const std::vector<LogEntry>& old, const LogEntry* first, const LogEntry* last,
                               bool keepEmptyRemainder)
{
    std::vector<LogEntry> out;
    out.reserve(old.size() + size_t(last - first));
    size_t r = 0;
    for (const LogEntry* cur = first; cur != last; ++cur) {
        switch (cur->Kind) {
        case kEntryEmpty:
        case kEntryHourEnd:
            break;
        case kEntryHourStart: {
            while (r < old.size() && !GeneralFunctions::DayTimeGreaterOrEqual(old[r].Hour, cur->Hour)) {
                if (old[r].Kind != kEntryEmpty)
                    out.push_back(old[r]);
                ++r;
            }
            if (r < old.size() && GeneralFunctions::DayTimeEqual(old[r].Hour, cur->Hour)) {
                const DateTimePair end = GeneralFunctions::DayTimeAddSeconds(3599.99f, cur->Hour);
                while (r < old.size() && GeneralFunctions::DayTimeLess(old[r].Hour, end))
                    ++r;
            }
            out.push_back(*cur);
            break;
        }
        default:
            out.push_back(*cur);
            break;
        }
    }
    for (; r < old.size(); ++r) {
        if (keepEmptyRemainder || old[r].Kind != kEntryEmpty)
            out.push_back(old[r]);
    }
    return out;
}

void warnLocked(const QString& extension, const QString& path)
{
    ui::MsgBox(QStringLiteral("The original ") + extension + QStringLiteral(" file (") +
                   GeneralFunctions::GetFileNameFromPath(path) +
                   QStringLiteral(") could not be 'locked' to be modified.") +
                   QStringLiteral("\n\nThis may be because you or another user are currently viewing it in a\n"
                                  "Schedule Viewer or it is being used during scheduling or unscheduling."),
               ui::vbExclamation);
}

// Reports each damaged day file (not a whole number of records) that the commit of the set
// rewrote, with the copy of it kept beside.
void reportKeptDays(const DayLogRewrite& days)
{
    for (const auto& [day, kept] : days.Kept())
        GeneralFunctions::ReportError(
            QStringLiteral("merging into the log file ") + Sonavel_LogFiles::GetLogFilePath(day, days.Kind()) +
                QStringLiteral(": it was not a whole number of its 256-byte records, so it was read as far as its "
                               "last whole record. The damaged file is kept beside it as ") +
                kept,
            0, false);
}

} // namespace

bool MergeIntoStagedDays(const std::vector<LogEntry>& work, DayLogRewrite& days, std::vector<int32_t>* merged,
                         std::vector<int32_t>* held)
{
    bool ok = true;
    bool strays = false;
    size_t i = 0;
    // Entries before the first Start of Day belong to no day.
    while (i < work.size() && work[i].Kind != kEntryStartOfDay) {
        if (work[i].Kind != kEntryEmpty && work[i].Kind != kEntryHourEnd)
            strays = true;
        ++i;
    }
    while (i < work.size()) {
        const int32_t day = work[i].Hour.day;
        size_t end = i + 1;
        while (end < work.size() && work[end].Kind != kEntryStartOfDay)
            ++end;
        const bool lastDay = end == work.size();
        if (day < 1) {
            for (size_t k = i + 1; k < end; ++k)
                strays = strays || (work[k].Kind != kEntryEmpty && work[k].Kind != kEntryHourEnd);
            i = end;
            continue;
        }
        const int32_t error = days.Stage(day);
        if (error != 0) {
            const QString path = Sonavel_LogFiles::GetLogFilePath(day, days.Kind());
            if (error != vbrt::errPermissionDenied) {
                GeneralFunctions::ReportError(QStringLiteral("opening the log file ") + path, error, false);
                return false;
            }
            warnLocked(days.Kind(), path);
            if (!held)
                return false;
            // Held elsewhere: passed over, its entries written nowhere.
            held->push_back(day);
            i = end;
            continue;
        }
        std::vector<LogEntry>& entries = days.Entries(day);
        entries = mergeDay(entries, work.data() + i + 1, work.data() + end, lastDay);
        if (merged)
            merged->push_back(day);
        i = end;
    }
    if (strays) {
        GeneralFunctions::ReportError(
            QStringLiteral("merging the work log: entries that came before any day were left out"), 0, false);
        ok = false;
    }
    return ok;
}

void ReportUnreplacedDays(const DayLogRewrite& days)
{
    for (size_t i = 0; i < days.Failures().size(); ++i)
        GeneralFunctions::ReportError(QStringLiteral("removing the old log file: ") +
                                          Sonavel_LogFiles::GetLogFilePath(days.Failures()[i], days.Kind()),
                                      days.FailureErrors()[i], false);
}

bool MergeIntoDailyLogs(const std::vector<LogEntry>& work, const QString& extension, std::vector<int32_t>* replaced)
{
    if (replaced)
        replaced->clear();
    if (work.empty())
        return false;
    DayLogRewrite days(extension);
    std::vector<int32_t> merged;
    const bool mergedAll = MergeIntoStagedDays(work, days, &merged);
    bool lastEmpty = false;
    if (!merged.empty())
        lastEmpty = days.Entries(merged.back()).empty();
    const bool committed = days.Commit();
    if (replaced)
        *replaced = days.Replaced();
    if (!committed)
        ReportUnreplacedDays(days);
    reportKeptDays(days);
    return mergedAll && committed && !merged.empty() && !lastEmpty;
}

bool MergeIntoDailyLogs(const QString& workFile, const QString& extension, std::vector<int32_t>* replaced)
{
    if (replaced)
        replaced->clear();
    if (GeneralFunctions::GetFileSize(workFile) <= 0)
        return false;
    RecordFile file;
    const int32_t error = file.Open(workFile, LogEntry::kSize, RecordSharing::Shared, true);
    if (error != 0) {
        GeneralFunctions::ReportError(QStringLiteral("opening the work log ") + workFile, error, false);
        return false;
    }
    Sonavel_LogFiles::DayLogContents work;
    try {
        work = Sonavel_LogFiles::ReadDayLogEntries(file);
    } catch (const vbrt::VbError& failure) {
        GeneralFunctions::ReportError(QStringLiteral("reading the work log ") + workFile, failure.number(), false);
        return false;
    }
    file.Close();
    // A part record at the end of the work log is no entry: the whole ones are merged.
    if (work.Partial)
        GeneralFunctions::ReportError(QStringLiteral("reading the work log ") + workFile +
                                          QStringLiteral(": its last record was cut short and was left out"),
                                      0, false);
    return MergeIntoDailyLogs(work.Entries, extension, replaced) && !work.Partial;
}

} // namespace Sonavel_FN
