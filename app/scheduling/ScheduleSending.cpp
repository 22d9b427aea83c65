#include "app/scheduling/ScheduleSending.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFilesWalk.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

#include <utility>

using GeneralFunctions::DateTimePair;

namespace {

constexpr int32_t kScheduled = 1;
constexpr int32_t kSent = 5;

// Keeps the update bracket of one system: FinishUpdate runs once when the bracket ends, also
// when an error leaves it.
class UpdateBracket {
public:
    explicit UpdateBracket(iPlayoutSystem& system) : m_system(system) {}
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;
    ~UpdateBracket()
    {
        if (!m_open)
            return;
        try {
            m_system.FinishUpdate();
        } catch (...) {
            // Leaving through an error already: the first error is the one the caller sees.
        }
    }
    // BeginUpdate; True when the bracket is open.
    bool Begin()
    {
        m_open = m_system.BeginUpdate();
        return m_open;
    }
    // The normal end: FinishUpdate, whose own errors reach the caller.
    void Finish()
    {
        m_open = false;
        m_system.FinishUpdate();
    }

private:
    iPlayoutSystem& m_system;
    bool m_open = false;
};

void reportNoConnection(const iPlayoutSystem& system)
{
    GeneralFunctions::ReportError(QStringLiteral("opening a connection to the ") + system.HumanName() +
                                      QStringLiteral(" Playout System"),
                                  0, false);
}

void addActivity(int32_t action, const QString& text, const iPlayoutSystem& system, const QString& rangeText,
                 bool succeeded)
{
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, action, text,
                                    system.Description() + QStringLiteral(" - ") + rangeText, succeeded ? 1 : 0);
}

} // namespace

ScheduleSending::ScheduleSending(PlayoutSystemList systems, clsSVDatabase* database)
    : m_systems(std::move(systems)), m_database(database)
{
}

bool ScheduleSending::CanRemove(const iPlayoutSystem& system)
{
    return (int32_t(system.LogFlags()) & int32_t(lfCanRemove)) != 0;
}

bool ScheduleSending::AnyCanRemove() const
{
    for (const auto& system : m_systems)
        if (system && CanRemove(*system))
            return true;
    return false;
}

QString ScheduleSending::RangeText(const DateTimePair& start, const DateTimePair& end)
{
    return GeneralFunctions::DayTimeToLongText(start, 14) + QStringLiteral(" to ") +
           GeneralFunctions::DayTimeToLongText(end, 14);
}

bool ScheduleSending::sendSongLinkInfo() const
{
    if (!m_database || !m_database->tbSVSettings)
        return false;
    const QVariant value = DAO_DatabaseFunctions::GetDatabaseSetting(m_database->tbSVSettings,
                                                                     QStringLiteral("Schedule.SendSongLinkInfo"), 0);
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    return vbrt::Val(text) != 0;
}

bool ScheduleSending::SendToPlayout(const DateTimePair& start, const DateTimePair& end, const QString& mask,
                                    std::vector<PlayoutSendResult>* results)
{
    const QString rangeText = RangeText(start, end);
    if (m_systems.empty()) {
        ui::MsgBox(QStringLiteral("There are no Playout Systems configured to send Logs to"), ui::vbExclamation);
        return false;
    }
    const double dStart = GeneralFunctions::DayTimeToDate(start);
    const double dEnd = GeneralFunctions::DayTimeToDate(end);
    bool everySent = true;
    for (const auto& system : m_systems) {
        if (!system)
            continue;
        QString copy = mask;
        PlayoutSendResult* result = nullptr;
        if (results) {
            results->push_back({system->HumanName(), system->Reference(), system->Description()});
            result = &results->back();
        }
        UpdateBracket bracket(*system);
        if (!bracket.Begin()) {
            reportNoConnection(*system);
            everySent = false;
            continue;
        }
        if (result)
            result->Reached = true;
        if (sendSongLinkInfo() && StoresSVInfo(int32_t(system->LogFlags())))
            system->UpdateSVInformation(false);
        const bool sent = system->LogSendToPlayout(dStart, dEnd, copy);
        if (result) {
            // A target the send has just made (a station database) has its name now.
            if (const QString target = system->Description(); !target.isEmpty())
                result->Target = target;
            result->Sent = sent;
            result->Hours = sent ? Sonavel_LogFiles::SelectedHours(start, end, copy) : 0;
        }
        addActivity(Sonavel_FN::dhaSendToPlayout, QStringLiteral("Send to Playout"), *system, rangeText, sent);
        if (sent)
            Sonavel_FN::MarkScheduleHistory(start, end, copy, kScheduled, kSent);
        else
            everySent = false;
        bracket.Finish();
    }
    return everySent;
}

bool ScheduleSending::removeRange(const DateTimePair& start, const DateTimePair& end, const QString& mask,
                                  const QString& activityText, bool markHistory)
{
    const QString rangeText = RangeText(start, end);
    const double dStart = GeneralFunctions::DayTimeToDate(start);
    const double dEnd = GeneralFunctions::DayTimeToDate(end);
    bool foundRemovable = false;
    for (const auto& system : m_systems) {
        if (!system || !CanRemove(*system))
            continue;
        foundRemovable = true;
        QString copy = mask;
        UpdateBracket bracket(*system);
        if (!bracket.Begin()) {
            reportNoConnection(*system);
            continue;
        }
        const bool removed = system->LogRemoveFromPlayout(dStart, dEnd, copy);
        addActivity(Sonavel_FN::dhaRemoveFromPlayout, activityText, *system, rangeText, removed);
        if (removed && markHistory)
            Sonavel_FN::MarkScheduleHistory(start, end, copy, kSent, kScheduled);
        bracket.Finish();
    }
    return foundRemovable;
}

void ScheduleSending::RemoveFromPlayout(const DateTimePair& start, const DateTimePair& end, const QString& mask)
{
    removeRange(start, end, mask, QStringLiteral("Remove from Playout"), true);
}

void ScheduleSending::RemoveAfterUnschedule(const DateTimePair& start, const DateTimePair& end, const QString& mask)
{
    if (m_systems.empty()) {
        ui::MsgBox(QStringLiteral("There are no Playout Systems configured to remove Logs from"), ui::vbExclamation);
        return;
    }
    if (!removeRange(start, end, mask, QStringLiteral("Remove From Playout"), false))
        ui::MsgBox(QStringLiteral("There are no Playout System configured that can have logs removed from them."),
                   ui::vbInformation);
}
