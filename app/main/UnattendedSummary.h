#pragma once
// What an unattended scheduling run (/SCHEDULE /QUIT) prints on standard output when it has
// scheduled: the days of its range, the items its day logs hold and the song and link slots
// left empty there (read back from the day logs the run wrote, through the program's own reader),
// the schedule warnings of the range as the Schedule Warnings report finds them
// (reports::CollectScheduleWarnings, with the report's settings), where the day logs are, and
// for each playout system the send visited whether it took the logs, how many hours, and its
// target; a station with no playout system set up says that nothing was sent, and each configured
// row the send could not serve is named with the reason. Lines of the form "Name: value" so that a script may read
// them.

#include "app/common/ScheduleRunReport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace MainWindow {

// The counts of the day logs of a scheduled range (only the hours the range and its mask select;
// the days the run could not take are left out).
struct ScheduledLogCounts {
    int32_t Days = 0;    // days of the range the run took
    int32_t DayLogs = 0; // of them, days with a day log
    int32_t Hours = 0;   // hours with an Hour Start in those logs
    int64_t Songs = 0;   // song entries holding an item
    int64_t Links = 0;   // link entries holding an item
    int64_t EmptySongs = 0;
    int64_t EmptyLinks = 0;
    std::vector<int32_t> UnreadableDays; // logs that could not be read whole
    QStringList KeptDamaged;             // the copies the run kept of the damaged logs it replaced
};

// Reads the day logs of the open database for the run's range. Nothing is written.
ScheduledLogCounts CountScheduledLogs(const ScheduleRunReport& run);

// The lines printed for the run: first one line for each day the run could not take (its day log
// held elsewhere), then, when it scheduled, the rest. Database failures of the warnings are
// reported in their line, never raised.
QStringList UnattendedSummary(const ScheduleRunReport& run);
// Of those lines, the ones of the send: whether it was made, each playout system's part of it (the
// hours it took, those it did not and their days, those it still holds as they were before) and
// each configured row left out.
QStringList PlayoutSendLines(const ScheduleRunReport& run);
// The line an unattended run's output starts with: "Run started: yyyy-mm-dd hh:mm:ss".
QString RunStartedLine(const QDateTime& started);
// Writes the lines to standard output (UTF-8, each ended by a new line) and flushes it.
void PrintUnattendedSummary(const QStringList& lines);

} // namespace MainWindow
