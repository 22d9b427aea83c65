/*
 * Turns the report of a finished scheduling run into plain text lines and writes them to standard
 * output. UnattendedSummary puts the days the run could not take first, then adds the figures that
 * CountScheduledLogs gets by reading the day logs again, the schedule warnings and, last, the
 * lines of PlayoutSendLines. The item figures therefore tell what the day logs hold, while the
 * part about the playout systems rests on what the run reported. Settings, log paths and the run's
 * id come from program-wide state, so the station database must still be open and CommittedRun()
 * must still name this run.
 */
#include "app/main/UnattendedSummary.h"

#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Recordings.h"
#include "app/playout/clsBelvorav3.h"
#include "app/reports/ScheduleWarnings.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/DayLogJournal.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_LogFilesWalk.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace MainWindow {

namespace {

// Reads a number from the program database's settings, giving the fallback when no database or
// settings table is open. The stored value passes through text and Val, which reads the leading
// number with a point as decimal sign whatever the computer's regional settings; text with no
// leading number gives 0, not the fallback.
double setting(const QString& key, double fallback)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->tbSVSettings)
        return fallback;
    return vbrt::Val(DAO_DatabaseFunctions::GetDatabaseSetting(database->tbSVSettings, key, fallback).toString());
}

// A path of the program's form as the local file system names it.
QString localPath(const QString& path)
{
    // A path that has no local form is shown as it was given, so the line still names something.
    return paths::TryToLocal(path).value_or(path);
}

// Where a send went: the system's own description of its target, else, for the maker's playout
// system (whose description is its station database's title, empty when untitled), that station
// database's file.
QString targetOf(const PlayoutSendResult& send)
{
    if (!send.Target.isEmpty())
        return localPath(send.Target);
    // Systems are matched by Reference, and the cast leaves out those of another class. An empty
    // station database path does not end the search; when no system answers, the text below says
    // so.
    if (clsSVDatabase* database = ProgramDatabase())
        for (const std::shared_ptr<iPlayoutSystem>& system : database->PlayoutSystems())
            if (auto* maker = dynamic_cast<clsBelvorav3*>(system.get()); maker && system->Reference() == send.Reference)
                if (const QString path = maker->ConfiguredStationDatabasePath(); !path.isEmpty())
                    return QStringLiteral("the station database ") + localPath(path);
    return QStringLiteral("(its target was not found)");
}

// Both ends of the range go through the same format, so they can be compared in the printed line.
QString rangeText(const ScheduleRunReport& run)
{
    return GeneralFunctions::DayTimeToLongText(run.Start, GeneralFunctions::TimeTextFormat(14)) +
           QStringLiteral(" to ") + GeneralFunctions::DayTimeToLongText(run.End, GeneralFunctions::TimeTextFormat(14));
}

} // namespace

// Walks the days of the run's range, skips those in HeldDays, and reads each remaining day log
// once. Only hours inside the walked range and selected by the run's mask are counted, so entries
// that were in a log outside the run's hours do not swell the figures.
ScheduledLogCounts CountScheduledLogs(const ScheduleRunReport& run)
{
    ScheduledLogCounts counts;
    // An empty id means there is no run to look for, and then no kept copies are listed.
    const QString runId = Sonavel_LogFiles::CommittedRun();
    for (const Sonavel_LogFiles::DayRange& d : Sonavel_LogFiles::WalkedDays(run.Start, run.End)) {
        const int32_t day = d.day;
        // A day the run could not take is none of its days.
        if (std::find(run.HeldDays.begin(), run.HeldDays.end(), day) != run.HeldDays.end())
            continue;
        // Counted before the log is read, so a day without a readable log still counts as a day:
        // seven days taken with one log missing end up as "6 of 7 days" in the summary.
        ++counts.Days;
        // A damaged log the run replaced is kept beside under the run's own id.
        if (const QFileInfo local(LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind)));
            !runId.isEmpty() && !local.fileName().isEmpty())
            if (const QFileInfo kept(local.dir(), Sonavel_LogFiles::KeptDamagedName(local.fileName(), runId));
                kept.isFile())
                counts.KeptDamaged << kept.filePath();
        int32_t error = 0;
        const Sonavel_LogFiles::DayLogContents log =
            Sonavel_LogFiles::ReadDayLog(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind), &error);
        // The day stays in Days but adds nothing to DayLogs, the hours or the items.
        if (error != 0)
            continue;
        ++counts.DayLogs;
        // A log read only in part is noted here, and the entries that were read are still counted
        // below.
        if (log.Partial)
            counts.UnreadableDays.push_back(day);
        for (const Sonavel_LogFiles::HourBlock& block : Sonavel_LogFiles::IndexHours(log.Entries)) {
            // Seconds of the day to the hour: 50400 / 3600 gives 14.
            const int hour = static_cast<int>(block.Hour.seconds / 3600);
            // A block can carry another day's date, so the day is compared as well as the hour;
            // d.first and d.last both belong to the range.
            if (block.Hour.day != day || hour < d.first || hour > d.last ||
                !Sonavel_LogFiles::HourSelected(run.Mask, day, hour))
                continue;
            ++counts.Hours;
            // Starts one past First, the block's own Hour Start entry, and stops before End, which
            // is not part of the block.
            for (size_t i = block.First + 1; i < block.End; ++i) {
                const LogEntry& entry = log.Entries[i];
                if (entry.Kind != kEntrySong && entry.Kind != kEntryLink)
                    continue;
                const bool song = entry.Kind == kEntrySong;
                // A Number above 0 means that the slot holds an item; 0 or less counts as a slot
                // left empty.
                if (entry.Number > 0)
                    ++(song ? counts.Songs : counts.Links);
                else
                    ++(song ? counts.EmptySongs : counts.EmptyLinks);
            }
        }
    }
    return counts;
}

// Builds the lines in the order they are printed. Held days are named even when nothing was
// scheduled, since such a run would otherwise print no reason.
QStringList UnattendedSummary(const ScheduleRunReport& run)
{
    QStringList lines;
    for (const int32_t day : run.HeldDays)
        lines << QStringLiteral("Day not scheduled: %1 (%2): its day log is held by another program or window (a "
                                "Schedule Viewer, or a run scheduling or un-scheduling it); nothing of it was "
                                "scheduled or sent")
                     .arg(vbrt::FormatDate(day, QStringLiteral("ddddd")),
                          localPath(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind)));
    // Stops before the day logs are read and before the send lines, as neither would describe this
    // run.
    if (!run.Scheduled)
        return lines;
    const ScheduledLogCounts counts = CountScheduledLogs(run);
    lines << QStringLiteral("Scheduled: %1 days, %2 hours, %3").arg(counts.Days).arg(counts.Hours).arg(rangeText(run));
    lines << QStringLiteral("Items placed: %1 (%2 songs, %3 links)")
                 .arg(counts.Songs + counts.Links)
                 .arg(counts.Songs)
                 .arg(counts.Links);
    lines << QStringLiteral("Slots left empty: %1 (%2 song slots, %3 link slots)")
                 .arg(counts.EmptySongs + counts.EmptyLinks)
                 .arg(counts.EmptySongs)
                 .arg(counts.EmptyLinks);
    // The two settings are read inside the try as well, so a database error there also becomes the
    // "not read" line and the lines after it are still printed. Only VbError is caught.
    try {
        const float minimum = float(setting(QStringLiteral("Report.UnderrunTime"), 3900));
        const bool fullBreaks = setting(QStringLiteral("Report.UnderrunFullBreaks"), 1) != 0;
        const reports::ScheduleWarnings warnings =
            reports::CollectScheduleWarnings({run.Start, run.End, minimum, fullBreaks});
        // One hour may have several reasons: three hours with 2, 1 and 1 reasons print as "4 in 3
        // hours".
        qsizetype reasons = 0;
        for (const reports::WarningHour& hour : warnings.hours)
            reasons += hour.reasons.size();
        lines << QStringLiteral("Schedule warnings: %1 in %2 hours").arg(reasons).arg(warnings.hours.size());
        constexpr size_t kShown = 5;
        // Only the first five hours are written out; with eight, five lines follow and then "...
        // and 3 more hours".
        for (size_t i = 0; i < warnings.hours.size() && i < kShown; ++i) {
            const reports::WarningHour& hour = warnings.hours[i];
            lines << QStringLiteral("  %1 %2:00: %3")
                         .arg(vbrt::FormatDate(hour.day, QStringLiteral("ddddd")))
                         .arg(hour.hour, 2, 10, QLatin1Char('0'))
                         .arg(hour.reasons.join(QStringLiteral("; ")));
        }
        if (warnings.hours.size() > kShown)
            lines << QStringLiteral("  ... and %1 more hours (the Schedule Warnings report lists them all)")
                         .arg(warnings.hours.size() - kShown);
    } catch (const vbrt::VbError& failure) {
        lines << QStringLiteral("Schedule warnings: not read (%1, error %2)")
                     .arg(failure.description())
                     .arg(failure.number());
    }
    if (!counts.UnreadableDays.empty())
        lines << QStringLiteral("Day logs not read whole: %1").arg(counts.UnreadableDays.size());
    if (!counts.KeptDamaged.isEmpty())
        lines << QStringLiteral("Damaged day logs replaced: %1 (the damaged files kept as %2)")
                     .arg(counts.KeptDamaged.size())
                     .arg(counts.KeptDamaged.join(QStringLiteral(", ")));
    if (const QString cut = Belvora_Cart_Routines::CutRecordingsLeftText(); !cut.isEmpty())
        lines << cut;
    const QString database = Sonavel_LogFiles::OpenDatabaseFile();
    lines << QStringLiteral("Day logs: %1 (%2 of %3 days)")
                 .arg(localPath(Sonavel_LogFiles::LogFolderOf(database)))
                 .arg(counts.DayLogs)
                 .arg(counts.Days);
    lines << PlayoutSendLines(run);
    return lines;
}

// The cases are tested from the broadest down: no send made, no system set up, then the single
// systems. Systems reached by the send are numbered from 1 in the order of run.Sends, whereas rows
// left out are named by their own Reference.
QStringList PlayoutSendLines(const ScheduleRunReport& run)
{
    QStringList lines;
    if (!run.Sent) {
        lines << QStringLiteral("Playout systems: not sent");
        return lines;
    }
    if (run.NoSystemSetUp) {
        lines << QStringLiteral("Playout systems: none set up, nothing was sent");
        return lines;
    }
    if (run.LeftOut.empty())
        lines << QStringLiteral("Playout systems: %1").arg(run.Sends.size());
    else
        lines << QStringLiteral("Playout systems: %1, %2 left out").arg(run.Sends.size()).arg(run.LeftOut.size());
    int number = 0;
    for (const PlayoutSendResult& send : run.Sends) {
        const QString target = targetOf(send);
        QString what;
        // A send not marked Sent may still have delivered part of its hours. With Sent false, 20
        // hours taken and 4 not, the line reads "sent 20 hours; 4 hours not taken, on ..."; only
        // with 0 hours does it say that the logs were not taken.
        if (!send.Reached)
            what = QStringLiteral("not reached");
        else if (!send.Sent && send.Hours == 0)
            what = QStringLiteral("did not take the logs");
        else
            what = QStringLiteral("sent %1 hours").arg(send.Hours); // a send that lost days: those it took
        if (send.HoursNotTaken > 0) {
            QStringList days;
            for (const int32_t day : send.DaysNotTaken)
                days << vbrt::FormatDate(day, QStringLiteral("ddddd"));
            what += QStringLiteral("; %1 hours not taken, on %2").arg(send.HoursNotTaken).arg(days.join(", "));
        }
        if (send.HoursKeptFromBefore > 0)
            what += QStringLiteral("; %1 hours it is to have replaced (scheduled again after a damaged day log, or "
                                   "un-scheduled while it could not give them back) are still held there as they were")
                        .arg(send.HoursKeptFromBefore);
        // The three texts go into one arg() call, which fills them in together, so a percent sign
        // and digit inside a system name or path is not mistaken for a place marker.
        lines << QStringLiteral("Playout system %1, %2: %3, to %4").arg(++number).arg(send.System, what, target);
    }
    for (const PlayoutSystemLeftOut& row : run.LeftOut)
        lines << QStringLiteral("Playout system left out, number %1 (%2): %3, nothing was sent to it")
                     .arg(row.Reference)
                     .arg(row.Type.isEmpty() ? QStringLiteral("no kind named") : row.Type, row.Reason);
    return lines;
}

// The pattern is fixed and does not follow the regional settings. The time is printed as the
// QDateTime carries it, without conversion.
QString RunStartedLine(const QDateTime& started)
{
    return QStringLiteral("Run started: ") + started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Writes by byte count rather than as a C string. The flush matters when the output goes to a pipe
// or a file, where the lines could otherwise wait in the buffer.
void PrintUnattendedSummary(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    }
    std::fflush(stdout);
}

} // namespace MainWindow
