// Un-scheduling: takes back the hours of a range that the mask selects and that have not had play
// logs brought in or been reconciled. Each day's new log is written beside the old one and renamed
// over it first; only once it is in place are the removed hours' history rows deleted and their
// status digits blanked, in one transaction. A day whose new log cannot be put in place keeps its
// log, histories and digits, and the failure is reported.

#include "app/scheduling/clsAutoSchedule.h"
#include "app/scheduling/clsAutoScheduleSteps.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"

#include <QFile>

#include <cmath>
#include <optional>

using GeneralFunctions::DateTimePair;
using namespace AutoScheduleSteps;

namespace {

void removeDayFile(int32_t day, const QString& kind)
{
    const QString path = LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, kind));
    if (!path.isEmpty())
        QFile::remove(path);
}

const char* const kHistoryTables[] = {"ArtistHistory", "ArtistGroupHistory", "SongHistory", "SongTitleHistory",
                                      "LinkHistory"};

} // namespace

void clsAutoSchedule::UnScheduleLogs(const DateTimePair& RangeStart, const DateTimePair& RangeEnd,
                                     const QString& ScheduleMask)
{
    if (!cDatabase || !cDatabase->SVDatabase)
        return;
    clsSVDatabase& db = *cDatabase;
    iScheduleCallback* progress = cProgress;
    m_problems.Clear();
    if (progress) {
        progress->SetCurrentProcessName(QString());
        progress->SetCurrentTaskName(QString());
        progress->SetOverallProcessName(QString());
        progress->SetCurrentProcessProgressPercent(0);
        progress->SetOverallProcessProgressPercent(0);
        progress->SetOverallProcessName(QStringLiteral("Preparing.."));
        progress->SetCurrentProcessName(QStringLiteral("Preparing Files.."));
        progress->SetOverallProcessName(QStringLiteral("Un-Scheduling.."));
        progress->SetCurrentProcessName(QStringLiteral("Deleting Entries from Logs.."));
    }
    ui::SetMousePointer(ui::vbHourglass);
    if (!tbScheduleHistory)
        LoadSettings();
    jet::Recordset& weeks = *tbScheduleHistory;

    const double dayCount = std::max(1.0, double(RangeEnd.day) - double(RangeStart.day) + 1);
    const auto selected = [&](int k) { return k < ScheduleMask.size() && !ScheduleMask.at(k).isSpace(); };

    std::optional<SchedulingRunScope> runScope(std::in_place);
    for (int32_t day = RangeStart.day; day <= RangeEnd.day; ++day) {
        if (progress) {
            progress->SetCurrentProcessProgressPercent(0);
            progress->SetCurrentTaskName(QStringLiteral("Starting/opening a Day.."));
            progress->SetOverallProcessProgressPercent(
                Percent((double(day) - double(RangeStart.day)) / dayCount * 100));
        }
        const QString path = Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind);
        const int32_t week = GeneralFunctions::GetWeekNumber(day);
        weeks.Seek(QStringLiteral("="), {week});
        QString status = weeks.NoMatch()
                             ? QString(kWeekHours, QLatin1Char(' '))
                             : GeneralFunctions::PadRight(weeks.Value(QStringLiteral("Scheduled")).toString(),
                                                          kWeekHours, QStringLiteral(" "));
        const int b = day == RangeStart.day ? FirstHour(RangeStart) : 0;
        const int a = day == RangeEnd.day ? FirstHour(RangeEnd) : 23;
        const QString dateText = QStringLiteral("Date : ") + vbrt::FormatDate(double(day), QStringLiteral("Long Date"));
        if (progress)
            progress->SetCurrentTaskName(dateText);

        Sonavel_LogFiles::DayLogRewrite rewrite(Sonavel_LogFiles::kLogKind);
        const int32_t error = rewrite.Stage(day);
        if (error != 0) {
            GeneralFunctions::ReportError(QStringLiteral("opening the original Log File ") + path, error, false);
            continue;
        }
        const std::vector<LogEntry>& old = rewrite.Read(day).Entries;
        const bool hasLog = rewrite.Existed(day) && !old.empty();
        std::vector<int> removedHours;

        if (hasLog) {
            std::vector<LogEntry> kept;
            kept.reserve(old.size());
            size_t i = 0;
            const auto isHourAbove = [&](size_t at, double seconds) {
                return old[at].Kind == kEntryHourStart && old[at].Hour.seconds > seconds;
            };
            while (i < old.size() && !(old[i].Kind == kEntryHourStart && old[i].Hour.seconds >= b * 3600.0))
                kept.push_back(old[i++]);
            for (int h = b; h <= a; ++h) {
                if (progress) {
                    progress->SetCurrentProcessProgressPercent(Percent(double(h - b) / double(a - b + 1) * 100));
                    progress->SetCurrentTaskName(dateText + QStringLiteral(", Time : ") +
                                                 QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) +
                                                 QStringLiteral(":00"));
                }
                const int k = GeneralFunctions::GetHourOfWeek(day, int16_t(h));
                const bool remove = selected(k) && StatusDigit(status.at(k)) <= 5;
                while (i < old.size() && !isHourAbove(i, h * 3600.0)) {
                    if (!remove)
                        kept.push_back(old[i]);
                    ++i;
                }
                if (remove)
                    removedHours.push_back(h);
            }
            while (i < old.size())
                kept.push_back(old[i++]);

            const bool emptied = kept.empty();
            if (kept.size() == old.size())
                rewrite.SetUnchanged(day, true);
            else if (emptied)
                rewrite.SetRemove(day, true);
            else
                rewrite.Entries(day) = std::move(kept);
            if (!rewrite.Commit()) {
                const int32_t failure = rewrite.FailureErrors().empty() ? 0 : rewrite.FailureErrors().front();
                GeneralFunctions::ReportError(QStringLiteral("replacing the original Log File with the new file"),
                                              failure, false);
                m_problems.Add(QStringLiteral("The day log ") + path +
                               QStringLiteral(" could not be replaced; that day was left as it was."));
                continue;
            }
            if (emptied) {
                removeDayFile(day, Sonavel_LogFiles::kImportKind);
                removeDayFile(day, Sonavel_LogFiles::kTestedItemsKind);
            }
        } else {
            rewrite.Discard();
            for (int h = b; h <= a; ++h) {
                const int k = GeneralFunctions::GetHourOfWeek(day, int16_t(h));
                if (selected(k) && StatusDigit(status.at(k)) <= 5)
                    status[k] = QLatin1Char(' ');
            }
            removeDayFile(day, Sonavel_LogFiles::kImportKind);
            removeDayFile(day, Sonavel_LogFiles::kTestedItemsKind);
        }

        // The day's log is in place: its removed hours' histories and digits go, together.
        jet::Database& engine = *db.SVDatabase;
        jet::Transaction transaction(engine);
        for (const int h : removedHours) {
            const double from = GeneralFunctions::DayTimeToDate({day, float(h * 3600)}) - 0.5 / 86400.0;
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
            status[GeneralFunctions::GetHourOfWeek(day, int16_t(h))] = QLatin1Char(' ');
        }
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
        transaction.Commit();
    }
    runScope.reset();

    if (progress) {
        progress->SetOverallProcessName(QStringLiteral("Finishing Un-Scheduling.."));
        progress->SetCurrentProcessName(QString());
        progress->SetCurrentProcessProgressPercent(100);
        progress->SetOverallProcessProgressPercent(100);
        progress->SetCurrentProcessName(QString());
        progress->SetCurrentTaskName(QString());
        progress->SetOverallProcessName(QString());
        progress->SetCurrentProcessProgressPercent(0);
        progress->SetOverallProcessProgressPercent(0);
    }
    ui::SetMousePointer(ui::vbDefault);
    Sonavel_FN::AddDirectoryHistory(64, 102, QStringLiteral("UnSchedule Logs"),
                                    GeneralFunctions::DayTimeToLongText(RangeStart, 14) + QStringLiteral(" to ") +
                                        GeneralFunctions::DayTimeToLongText(RangeEnd, 14),
                                    1);
}
