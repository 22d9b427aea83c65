#include "app/scheduling/ScheduleSending.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/DayLogFile.h"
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

// The hours a send is asked for: those of the range the mask selects whose day log holds them
// (an hour without one is not sent, so it counts for no system).
struct AskedHours {
    struct DayHour {
        int32_t Day;
        int Hour;
        int Position; // in the week-hour mask
    };
    std::vector<DayHour> Hours;
    QString Mask = QString(168, QLatin1Char(' ')); // their positions
};

AskedHours askedHours(const DateTimePair& start, const DateTimePair& end, const QString& mask)
{
    AskedHours asked;
    for (const Sonavel_LogFiles::DayRange& d : Sonavel_LogFiles::WalkedDays(start, end)) {
        const QString path = Sonavel_LogFiles::GetLogFilePath(d.day, Sonavel_LogFiles::kLogKind);
        if (GeneralFunctions::GetFileSize(path) <= 0)
            continue;
        int32_t error = 0;
        const Sonavel_LogFiles::DayLogContents log = Sonavel_LogFiles::ReadDayLog(path, &error);
        if (error != 0)
            continue;
        for (const Sonavel_LogFiles::HourBlock& block : Sonavel_LogFiles::IndexHours(log.Entries)) {
            const int hour = static_cast<int>(block.Hour.seconds / 3600);
            const int position = Sonavel_LogFiles::MaskPosition(mask, d.day, hour);
            if (block.Hour.day != d.day || hour < d.first || hour > d.last || position < 0 ||
                !Sonavel_LogFiles::HourSelected(mask, d.day, hour) || position >= 168)
                continue;
            asked.Hours.push_back({d.day, hour, position});
            asked.Mask[position] = QLatin1Char('Y');
        }
    }
    return asked;
}

bool selects(const QString& mask, int position)
{
    return position < mask.size() && mask.at(position) != QLatin1Char(' ');
}

// The asked hours a system holds after its send: those its handed-back mask still selects and
// those its target held already. None when the send did not succeed (what a failed send wrote
// cannot be told, so none of it counts as held).
QString heldAfterSend(const AskedHours& asked, bool sent, const QString& handedBack, const QString& alreadyHeld)
{
    QString held(168, QLatin1Char(' '));
    if (!sent)
        return held;
    for (int position = 0; position < 168; ++position)
        if (selects(asked.Mask, position) && (selects(handedBack, position) || selects(alreadyHeld, position)))
            held[position] = QLatin1Char('Y');
    return held;
}

// The asked hours the system does not hold, and their days, into its result.
void noteNotTaken(const AskedHours& asked, const QString& held, PlayoutSendResult& result)
{
    for (const AskedHours::DayHour& h : asked.Hours) {
        if (selects(held, h.Position))
            continue;
        ++result.HoursNotTaken;
        if (result.DaysNotTaken.empty() || result.DaysNotTaken.back() != h.Day)
            result.DaysNotTaken.push_back(h.Day);
    }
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
    const AskedHours asked = askedHours(start, end, mask);
    // The asked hours every system visited so far holds: only they are marked sent, once every
    // system has been served, so that a failure or a stop part way leaves the others unsent.
    QString heldByAll = asked.Mask;
    bool everySent = true;
    bool visited = false;
    for (const auto& system : m_systems) {
        if (!system)
            continue;
        visited = true;
        QString copy = mask;
        PlayoutSendResult result;
        result.System = system->HumanName();
        result.Reference = system->Reference();
        result.Target = system->Description();
        UpdateBracket bracket(*system);
        bool sent = false;
        if (!bracket.Begin()) {
            reportNoConnection(*system);
        } else {
            result.Reached = true;
            if (sendSongLinkInfo() && StoresSVInfo(int32_t(system->LogFlags())))
                system->UpdateSVInformation(false);
            sent = system->LogSendToPlayout(dStart, dEnd, copy);
            // A target the send has just made (a station database) has its name now.
            if (const QString target = system->Description(); !target.isEmpty())
                result.Target = target;
            result.Sent = sent;
            result.Hours = sent ? Sonavel_LogFiles::SelectedHours(start, end, copy) : 0;
            addActivity(Sonavel_FN::dhaSendToPlayout, QStringLiteral("Send to Playout"), *system, rangeText, sent);
        }
        const QString held = heldAfterSend(asked, sent, copy, sent ? system->LogHoursAlreadyHeld() : QString());
        noteNotTaken(asked, held, result);
        for (int position = 0; position < 168; ++position)
            if (!selects(held, position))
                heldByAll[position] = QLatin1Char(' ');
        if (!sent || result.HoursNotTaken > 0)
            everySent = false;
        if (results)
            results->push_back(result);
        if (result.Reached)
            bracket.Finish();
        DayLogFaults::Reached(DayLogFaults::Point::Sent);
    }
    if (visited && !asked.Hours.empty())
        Sonavel_FN::MarkScheduleHistory(start, end, heldByAll, kScheduled, kSent);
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
        // An hour counts as sent only while every system holds it. Any hour asked for may be gone
        // once the removal has begun, so they are turned back before it: a removal that fails or
        // is killed part way leaves no hour marked sent that the system no longer holds (an hour
        // it kept is then sent again without a second copy, as a send passes over held hours).
        if (markHistory)
            Sonavel_FN::MarkScheduleHistory(start, end, mask, kSent, kScheduled);
        const bool removed = system->LogRemoveFromPlayout(dStart, dEnd, copy);
        addActivity(Sonavel_FN::dhaRemoveFromPlayout, activityText, *system, rangeText, removed);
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
