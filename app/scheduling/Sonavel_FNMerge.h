#pragma once
// Merging a work log into the day logs of one kind. A work log runs across days: a Start of
// Day entry (kind 99, its Hour the day) opens each day, then each hour is an Hour Start entry
// (98) and that hour's entries, days and hours ascending; Empty (0) and Hour End (97) entries are
// ignored. Every hour of the work log replaces the same hour of the day file (its block from the
// Hour Start up to the next hour's start); every other hour of the day file stays, and an hour
// the day file lacks goes in before its first later hour. Empty entries of the day file are
// dropped from what lies before a merged hour and from a day's remainder, except after the last
// merged hour of the work log's last day.
//
// Each day is merged under the day's exclusive lock in a staged set (DayLogRewrite). A day
// whose file is open elsewhere (a schedule viewer, another copy of the program, a scheduling
// run) stops the merge with a warning box naming the file.

#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Sonavel_FN {

// The first phase: merges the work entries into the set (its kind is the day files' kind),
// staging each day the first time it appears. True when every day was staged and merged; False
// after the first day that could not be staged (a box for a day in use, the error report for
// any other failure), with the days merged before it left staged. Entries outside any day
// (before the first Start of Day, or under a day of 0 or less) are written nowhere; they are
// reported and make the result False. `merged` gets the days merged, in work-log order. With
// `held`, a day in use elsewhere does not stop the merge: its box is shown, the day is listed in
// `held` and passed over (its entries are written nowhere), and the merge goes on with the next.
bool MergeIntoStagedDays(const std::vector<LogEntry>& work, Sonavel_LogFiles::DayLogRewrite& days,
                         std::vector<int32_t>* merged = nullptr, std::vector<int32_t>* held = nullptr);

// Merges a work file (256-byte entry records; the file is left as it is) or entries in memory
// and puts each merged day in place. True when the last day of the work log got its new day
// file; False when the work log is missing or empty, when a day could not be locked (the days
// before it are put in place, that day and later ones stay as they were), when a day could not
// be put in place (reported; its new file stays beside it), when the last day came out empty
// (the day is then left without a file) or when the work file ends in a part record (reported;
// its whole records are merged). A day file that is not a whole number of records is merged as
// far as its last whole record, a copy of it kept beside (DayLogRewrite::Commit) and reported.
// `replaced` gets the days whose files were replaced or removed.
bool MergeIntoDailyLogs(const QString& workFile, const QString& extension, std::vector<int32_t>* replaced = nullptr);
bool MergeIntoDailyLogs(const std::vector<LogEntry>& work, const QString& extension,
                        std::vector<int32_t>* replaced = nullptr);

// Reports, through the error report, each day of the last commit of the set that could not be
// put in place ("removing the old log file: " + its path).
void ReportUnreplacedDays(const Sonavel_LogFiles::DayLogRewrite& days);

} // namespace Sonavel_FN
