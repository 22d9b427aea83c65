// Un-scheduling: takes back the hours of a range that the mask selects and that have not had play
// logs brought in or been reconciled. It takes the two phases of every writer of the database and
// the day logs together (DayLogCommit.h): the range's days are staged under a journal, the new logs
// worked out, then in one transaction the removed hours' history rows are deleted and their status
// digits blanked while the new logs are written beside the old ones; after the commit they are
// renamed into place (with the import and tested-item files of an emptied day removed). Killed at
// any point, the journal's settling leaves all of it or none. A day whose log cannot be staged
// keeps its log, histories and digits, and the failure is reported.

#include "app/scheduling/clsAutoSchedule.h"
#include "app/scheduling/clsAutoScheduleSteps.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogCommit.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/HoursToReplace.h"
#include "app/scheduling/ScheduleSending.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"

#include <cmath>
#include <optional>

using GeneralFunctions::DateTimePair;
using namespace AutoScheduleSteps;

namespace {

const char* const kHistoryTables[] = {"ArtistHistory", "ArtistGroupHistory", "SongHistory", "SongTitleHistory",
                                      "LinkHistory"};

// What each day gives up: the hours whose entries leave its log (and whose histories go), the
// hours of a day without a log whose digits are blanked.
struct DayPlan {
    int32_t Day = 0;
    std::vector<int> Removed;
    std::vector<int> Blanked;
};

// Whether the hour of the week k is to be taken back: the mask selects it and its status digit
// is 5 or below (no play log brought in, not reconciled).
bool takenBack(const QString& mask, const QString& status, int k)
{
    return k < mask.size() && !mask.at(k).isSpace() && StatusDigit(status.at(k)) <= 5;
}

// The week's status text, 168 characters (blanks when the week has no row).
QString weekStatus(jet::Recordset& weeks, int32_t week)
{
    weeks.Seek(QStringLiteral("="), {week});
    return weeks.NoMatch() ? QString(kWeekHours, QLatin1Char(' '))
                           : GeneralFunctions::PadRight(weeks.Value(QStringLiteral("Scheduled")).toString(), kWeekHours,
                                                        QStringLiteral(" "));
}

void showStart(iScheduleCallback* progress)
{
    if (!progress)
        return;
    ClearProgress(progress);
    progress->SetOverallProcessName(QStringLiteral("Preparing.."));
    progress->SetCurrentProcessName(QStringLiteral("Preparing Files.."));
    progress->SetOverallProcessName(QStringLiteral("Un-Scheduling.."));
    progress->SetCurrentProcessName(QStringLiteral("Deleting Entries from Logs.."));
}

void showFinish(iScheduleCallback* progress)
{
    if (!progress)
        return;
    progress->SetOverallProcessName(QStringLiteral("Finishing Un-Scheduling.."));
    progress->SetCurrentProcessName(QString());
    progress->SetCurrentProcessProgressPercent(100);
    progress->SetOverallProcessProgressPercent(100);
    ClearProgress(progress);
}

// The entries of a day's log that stay: all but those of the hours first to last that are taken
// back, whose hours go into the plan's Removed.
std::vector<LogEntry> keptEntries(const std::vector<LogEntry>& old, int first, int last, const QString& mask,
                                  const QString& status, const QString& dateText, iScheduleCallback* progress,
                                  DayPlan& plan)
{
    std::vector<LogEntry> kept;
    kept.reserve(old.size());
    size_t i = 0;
    const auto isHourAbove = [&](size_t at, double seconds) {
        return old[at].Kind == kEntryHourStart && old[at].Hour.seconds > seconds;
    };
    while (i < old.size() && !(old[i].Kind == kEntryHourStart && old[i].Hour.seconds >= first * 3600.0))
        kept.push_back(old[i++]);
    for (int h = first; h <= last; ++h) {
        if (progress) {
            progress->SetCurrentProcessProgressPercent(Percent(double(h - first) / double(last - first + 1) * 100));
            progress->SetCurrentTaskName(dateText + QStringLiteral(", Time : ") +
                                         QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) + QStringLiteral(":00"));
        }
        const bool remove = takenBack(mask, status, GeneralFunctions::GetHourOfWeek(plan.Day, int16_t(h)));
        while (i < old.size() && !isHourAbove(i, h * 3600.0)) {
            if (!remove)
                kept.push_back(old[i]);
            ++i;
        }
        if (remove)
            plan.Removed.push_back(h);
    }
    while (i < old.size())
        kept.push_back(old[i++]);
    return kept;
}

// The references of the configured systems that can remove logs.
std::vector<int32_t> removingSystems(clsSVDatabase& db)
{
    std::vector<int32_t> references;
    for (const auto& system : db.PlayoutSystems())
        if (system && ScheduleSending::CanRemove(*system))
            references.push_back(system->Reference());
    return references;
}

// The hours taken back that had been scheduled, as hours to replace in each system that can
// remove logs until it gives them back (read before the digits are cleared).
void addToReplace(const QString& status, const DayPlan& plan, const std::vector<int32_t>& removers,
                  Sonavel_FN::HoursToReplace& toReplace)
{
    for (const std::vector<int>* hours : {&plan.Removed, &plan.Blanked})
        for (const int h : *hours)
            if (StatusDigit(status.at(GeneralFunctions::GetHourOfWeek(plan.Day, int16_t(h)))) >= 1)
                for (const int32_t system : removers)
                    toReplace.insert({plan.Day, h, system});
}

// Within the transaction: the removed hours' history rows are deleted and the digits of the
// removed and blanked hours cleared (a week left without any deleted); the hours a system that
// can remove logs may hold are recorded as to be replaced in it.
void takeBackHours(clsSVDatabase& db, jet::Recordset& weeks, const std::vector<DayPlan>& plans,
                   iScheduleCallback* progress)
{
    jet::Database& engine = *db.SVDatabase;
    const std::vector<int32_t> removers = removingSystems(db);
    Sonavel_FN::HoursToReplace toReplace;
    for (const DayPlan& plan : plans) {
        const int32_t week = GeneralFunctions::GetWeekNumber(plan.Day);
        QString status = weekStatus(weeks, week);
        addToReplace(status, plan, removers, toReplace);
        for (const int h : plan.Removed) {
            clsAutoSchedule::DeleteHourHistories(engine, plan.Day, h, progress);
            status[GeneralFunctions::GetHourOfWeek(plan.Day, int16_t(h))] = QLatin1Char(' ');
        }
        for (const int h : plan.Blanked)
            status[GeneralFunctions::GetHourOfWeek(plan.Day, int16_t(h))] = QLatin1Char(' ');
        weeks.Seek(QStringLiteral("="), {week});
        if (!weeks.NoMatch()) {
            if (status.trimmed().isEmpty()) {
                weeks.Delete();
            } else {
                weeks.Edit();
                weeks.SetValue(QStringLiteral("Scheduled"), status);
                weeks.Update();
            }
        }
    }
    Sonavel_FN::AddHoursToReplace(db.tbSVSettings.get(), toReplace);
}

} // namespace

void clsAutoSchedule::DeleteHourHistories(jet::Database& engine, int32_t day, int hour, iScheduleCallback* progress)
{
    const double from = GeneralFunctions::DayTimeToDate({day, float(hour * 3600)}) - 0.5 / 86400.0;
    const double to = from + 3600.0 / 86400.0;
    for (size_t t = 0; t < std::size(kHistoryTables); ++t) {
        if (progress && (t == 0 || t >= 2))
            progress->SetCurrentProcessName(t == 0   ? QStringLiteral("Deleting Histories..")
                                            : t == 2 ? QStringLiteral("Deleting Song History..")
                                            : t == 3 ? QStringLiteral("Deleting Song Title History..")
                                                     : QStringLiteral("Deleting Link History.."));
        engine.Execute(QStringLiteral("DELETE FROM %1 WHERE Scheduled >= ? AND Scheduled < ?")
                           .arg(QLatin1String(kHistoryTables[t])),
                       {from, to});
    }
}

void clsAutoSchedule::UnScheduleLogs(const DateTimePair& RangeStart, const DateTimePair& RangeEnd,
                                     const QString& ScheduleMask)
{
    if (!cDatabase || !cDatabase->SVDatabase)
        return;
    clsSVDatabase& db = *cDatabase;
    iScheduleCallback* progress = cProgress;
    m_problems.Clear();
    showStart(progress);
    ui::SetMousePointer(ui::vbHourglass);
    if (!tbScheduleHistory)
        LoadSettings();
    jet::Recordset& weeks = *tbScheduleHistory;

    const double dayCount = std::max(1.0, double(RangeEnd.day) - double(RangeStart.day) + 1);
    std::vector<DayPlan> plans;
    std::vector<std::pair<QString, int32_t>> unopened;

    const QString folder = Sonavel_LogFiles::OpenLogFolder();
    for (const QString& problem : Sonavel_LogFiles::SettleJournals(folder, Sonavel_LogFiles::CommittedRun()).Problems)
        m_problems.Add(problem);
    Sonavel_LogFiles::DayLogJournal journal;
    Sonavel_LogFiles::DayLogRewrite rewrite(Sonavel_LogFiles::kLogKind);
    bool placed = true;
    // From the journal to the last rename the program takes no input (and shows no box).
    std::optional<SchedulingRunScope> runScope(std::in_place);
    try {
        Sonavel_LogFiles::BeginDayLogJournal(journal, folder, Sonavel_LogFiles::JournalKind::Unschedule,
                                             Sonavel_LogFiles::kLogKind, RangeStart, RangeEnd);
        DayLogFaults::Reached(DayLogFaults::Point::Journal);
        for (int32_t day = RangeStart.day; day <= RangeEnd.day; ++day) {
            if (progress) {
                progress->SetCurrentProcessProgressPercent(0);
                progress->SetCurrentTaskName(QStringLiteral("Starting/opening a Day.."));
                progress->SetOverallProcessProgressPercent(
                    Percent((double(day) - double(RangeStart.day)) / dayCount * 100));
            }
            const QString path = Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind);
            const QString status = weekStatus(weeks, GeneralFunctions::GetWeekNumber(day));
            const int b = day == RangeStart.day ? FirstHour(RangeStart) : 0;
            const int a = day == RangeEnd.day ? FirstHour(RangeEnd) : 23;
            const QString dateText =
                QStringLiteral("Date : ") + vbrt::FormatDate(double(day), QStringLiteral("Long Date"));
            if (progress)
                progress->SetCurrentTaskName(dateText);

            const int32_t error = rewrite.Stage(day);
            if (error != 0) {
                unopened.emplace_back(QStringLiteral("opening the original Log File ") + path, error);
                continue;
            }
            const std::vector<LogEntry>& old = rewrite.Read(day).Entries;
            const bool hasLog = rewrite.Existed(day) && !old.empty();
            DayPlan plan;
            plan.Day = day;

            if (hasLog) {
                std::vector<LogEntry> kept = keptEntries(old, b, a, ScheduleMask, status, dateText, progress, plan);
                const bool emptied = kept.empty();
                if (kept.size() == old.size())
                    rewrite.SetUnchanged(day, true);
                else if (emptied)
                    rewrite.SetRemove(day, true);
                else
                    rewrite.Entries(day) = std::move(kept);
                if (!emptied) {
                    plans.push_back(std::move(plan));
                    continue;
                }
            } else {
                rewrite.SetUnchanged(day, true);
                for (int h = b; h <= a; ++h)
                    if (takenBack(ScheduleMask, status, GeneralFunctions::GetHourOfWeek(day, int16_t(h))))
                        plan.Blanked.push_back(h);
            }
            // An emptied day (or one without a log) loses its import and tested-item files too.
            for (const QString& kind : {Sonavel_LogFiles::kImportKind, Sonavel_LogFiles::kTestedItemsKind})
                journal.Contents().Changes.push_back({QString(), Sonavel_LogFiles::DayFileNameIn(folder, day, kind)});
            plans.push_back(std::move(plan));
        }
        DayLogFaults::Reached(DayLogFaults::Point::Staged);

        // The removed hours' histories and digits go with the new logs, together.
        jet::Database& engine = *db.SVDatabase;
        {
            jet::Transaction transaction(engine);
            takeBackHours(db, weeks, plans, progress);
            Sonavel_LogFiles::PrepareDayLogCommit(journal, rewrite, db.tbSVSettings.get());
            transaction.Commit();
        }
        DayLogFaults::Reached(DayLogFaults::Point::Committed);
    } catch (...) {
        runScope.reset();
        Sonavel_LogFiles::AbandonDayLogCommit(journal, rewrite);
        ui::SetMousePointer(ui::vbDefault);
        throw;
    }
    const QStringList unplaced = Sonavel_LogFiles::FinishDayLogCommit(journal, rewrite);
    runScope.reset();
    placed = unplaced.isEmpty();
    for (const QString& problem : unplaced)
        m_problems.Add(problem);

    showFinish(progress);
    ui::SetMousePointer(ui::vbDefault);
    for (const auto& [context, error] : unopened)
        GeneralFunctions::ReportError(context, error, false);
    const QString range = GeneralFunctions::DayTimeToLongText(RangeStart, 14) + QStringLiteral(" to ") +
                          GeneralFunctions::DayTimeToLongText(RangeEnd, 14);
    // An un-scheduling whose days are not all in place gets its entry when they are.
    if (placed)
        Sonavel_FN::AddDirectoryHistory(64, 102, QStringLiteral("UnSchedule Logs"), range, 1);
    if (!m_problems.IsEmpty())
        ui::MsgBox(QStringLiteral("Un-scheduling finished with these problems:") + QChar(10) + QChar(10) +
                       m_problems.Text(),
                   ui::vbExclamation);
    else if (unopened.empty())
        ui::MsgBox(range + QStringLiteral(" was un-scheduled."), ui::vbInformation);
}
