// The day logs of a run's range that were cut inside a record (a damaged disk, an outside copy):
// such a log reads as far as its last whole record, and the hours it lost would stay marked
// scheduled with no entries, so no run would ever fill them. The run counts them as not
// scheduled: their history rows go and their digits are blanked inside its transaction, as
// un-scheduling leaves an hour, and the copy then fills those of its range and mask. The damaged
// file is kept beside the new one by the commit (DayLogRewrite::Prepare) and named in the run's
// problems. The lost hours are recorded, in the same transaction, as to be replaced in every
// configured playout system (HoursToReplace.h): a system may hold them as they were until a send
// takes them out of it, in this run or a later one.

#include "app/scheduling/clsAutoSchedule.h"
#include "app/scheduling/clsAutoScheduleSteps.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/HoursToReplace.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Format.h"

#include <QFileInfo>

#include <algorithm>

using GeneralFunctions::DateTimePair;
using namespace AutoScheduleSteps;

namespace {

std::array<int, 24> marksOfDay(int32_t day)
{
    std::array<int, 24> marks{};
    for (int h = 0; h < 24; ++h)
        marks[size_t(h)] = Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h));
    return marks;
}

// The hours as runs of whole hours: "12:00 to 23:00", "03:00, 12:00 to 14:00".
QString hoursText(const std::vector<int>& hours)
{
    QStringList runs;
    for (size_t i = 0; i < hours.size();) {
        size_t j = i;
        while (j + 1 < hours.size() && hours[j + 1] == hours[j] + 1)
            ++j;
        const auto time = [](int h) { return QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')); };
        runs << (j == i ? time(hours[i]) : time(hours[i]) + QStringLiteral(" to ") + time(hours[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

} // namespace

bool clsAutoSchedule::HourLost(int32_t day, int hour) const
{
    const auto found = m_cutDayLogs.find(day);
    return found != m_cutDayLogs.end() &&
           std::binary_search(found->second.Lost.begin(), found->second.Lost.end(), hour);
}

void clsAutoSchedule::FindLostHours(const DateTimePair& RangeStart, const DateTimePair& RangeEnd)
{
    m_cutDayLogs.clear();
    m_hoursScheduledAgain.clear();
    for (int32_t day = RangeStart.day; day <= RangeEnd.day; ++day) {
        const QString path = Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind);
        const auto bytes = path.isEmpty() ? int64_t(0) : int64_t(GeneralFunctions::GetFileSize(path));
        if (bytes <= 0 || bytes % LogEntry::kSize == 0)
            continue;
        int32_t error = 0;
        const Sonavel_LogFiles::DayLogContents log = Sonavel_LogFiles::ReadDayLog(path, &error);
        if (error == 0 && log.Partial)
            m_cutDayLogs[day].Lost = Sonavel_LogFiles::HoursLostByCut(log, marksOfDay(day));
    }
}

void clsAutoSchedule::ConfirmLostHours(const Sonavel_LogFiles::DayLogRewrite& days)
{
    // What the staged day (read under its lock) has lost, and was found lost before the questions.
    std::map<int32_t, CutDayLog> confirmed;
    for (const int32_t day : days.Days()) {
        const Sonavel_LogFiles::DayLogContents& read = days.Read(day);
        if (!read.Partial)
            continue;
        CutDayLog& cut = confirmed[day];
        for (const int h : Sonavel_LogFiles::HoursLostByCut(read, marksOfDay(day)))
            if (HourLost(day, h))
                cut.Lost.push_back(h);
        cut.Local = LocalRecordPath(days.Path(day));
        cut.Bytes = int64_t(GeneralFunctions::GetFileSize(days.Path(day)));
    }
    m_cutDayLogs = std::move(confirmed);
}

void clsAutoSchedule::ReleaseLostHours()
{
    // Every configured system may hold the lost hours as they were (also a row the sends leave
    // out for now): each of them is to have them replaced.
    std::vector<int32_t> systems;
    Sonavel_FN::HoursToReplace toReplace;
    for (const auto& [day, cut] : m_cutDayLogs) {
        if (cut.Lost.empty())
            continue;
        if (systems.empty()) {
            const clsSVDatabase::ConfiguredPlayoutSystems configured = cDatabase->ReadPlayoutSystems();
            for (const auto& system : configured.Systems)
                systems.push_back(system->Reference());
            for (const PlayoutSystemLeftOut& row : configured.LeftOut)
                systems.push_back(row.Reference);
        }
        for (const int h : cut.Lost)
            for (const int32_t system : systems)
                toReplace.insert({day, h, system});
        const int32_t week = GeneralFunctions::GetWeekNumber(day);
        tbScheduleHistory->Seek(QStringLiteral("="), {week});
        if (tbScheduleHistory->NoMatch())
            continue;
        QString status = GeneralFunctions::PadRight(tbScheduleHistory->Value(QStringLiteral("Scheduled")).toString(),
                                                    kWeekHours, QStringLiteral(" "));
        for (const int h : cut.Lost) {
            DeleteHourHistories(*cDatabase->SVDatabase, day, h, nullptr);
            status[GeneralFunctions::GetHourOfWeek(day, int16_t(h))] = QLatin1Char(' ');
        }
        tbScheduleHistory->Seek(QStringLiteral("="), {week});
        tbScheduleHistory->Edit();
        tbScheduleHistory->SetValue(QStringLiteral("Scheduled"), status);
        tbScheduleHistory->Update();
    }
    Sonavel_FN::AddHoursToReplace(cDatabase->tbSVSettings.get(), toReplace);
}

void clsAutoSchedule::ListCutDayLogs(const Sonavel_LogFiles::DayLogRewrite& days)
{
    for (const auto& [day, cut] : m_cutDayLogs) {
        if (!cut.Lost.empty())
            m_hoursScheduledAgain[day] = cut.Lost;
        QString text = QStringLiteral("The day log ") + cut.Local + QStringLiteral(" of ") +
                       vbrt::FormatDate(double(day), QStringLiteral("Long Date")) +
                       QStringLiteral(" is damaged: its ") + QString::number(cut.Bytes) +
                       QStringLiteral(" bytes are not a whole number of its 256-byte records, so it was read as far "
                                      "as its last whole record.");
        if (!cut.Lost.empty())
            text += QStringLiteral(" The hours it lost (") + hoursText(cut.Lost) +
                    QStringLiteral(") count as not scheduled; this run scheduled those its range and mask hold.");
        if (const auto kept = days.Kept().find(day); kept != days.Kept().end())
            text += QStringLiteral(" The damaged file is kept beside it as ") + kept->second + QStringLiteral(".");
        m_problems.Add(text);
    }
    m_cutDayLogs.clear();
}
