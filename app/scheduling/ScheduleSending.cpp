#include "app/scheduling/ScheduleSending.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/HoursToReplace.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFilesWalk.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

#include <algorithm>
#include <optional>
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

// What the Un-Schedule window says of a system that kept the range.
// "the <name> Playout System", with what it writes to in brackets when it says.
QString systemText(const iPlayoutSystem& system)
{
    QString text = QStringLiteral("the ") + system.HumanName() + QStringLiteral(" Playout System");
    if (const QString target = system.Description(); !target.isEmpty())
        text += QStringLiteral(" (") + target + QStringLiteral(")");
    return text;
}

QString keptText(const iPlayoutSystem& system, const QString& rangeText)
{
    QString text = systemText(system);
    text[0] = text[0].toUpper();
    return text + QStringLiteral(" still holds ") + rangeText +
           QStringLiteral(" as it was: those hours are taken out of it before the next send to it.");
}

// The closing word of a removal: the range and the systems that gave it back.
void showRemoved(const QString& rangeText, const QStringList& gaveBack)
{
    if (!gaveBack.isEmpty())
        ui::MsgBox(rangeText + QStringLiteral(" was removed from ") + gaveBack.join(QStringLiteral(", ")) +
                       QLatin1Char('.'),
                   ui::vbInformation);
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
    return position >= 0 && position < mask.size() && mask.at(position) != QLatin1Char(' ');
}

bool listed(const ScheduleSending::DayHours& hours, int32_t day, int hour)
{
    const auto found = hours.find(day);
    return found != hours.end() && std::find(found->second.begin(), found->second.end(), hour) != found->second.end();
}

// What a system's send came to, as the sequence reads it back.
struct SendOutcome {
    bool Sent = false;
    QString HandedBack;  // the mask it handed back
    QString AlreadyHeld; // LogHoursAlreadyHeld
    // The days it lost (LogDaysLost); nothing when what it wrote cannot be told.
    std::optional<std::vector<int32_t>> Lost;
};

// Whether the system holds the asked hour after its send: it wrote it (its handed-back mask still
// selects it) or its target held it already. An hour scheduled again after its day log was
// damaged counts only when written: what the target held of it before is the old hour. Nothing
// counts after a failed send that cannot tell what it wrote, and no hour of a day it lost.
bool holdsAfterSend(const SendOutcome& outcome, const AskedHours::DayHour& h, bool scheduledAgain)
{
    if (!outcome.Sent && !outcome.Lost)
        return false;
    if (outcome.Lost && std::find(outcome.Lost->begin(), outcome.Lost->end(), h.Day) != outcome.Lost->end())
        return false;
    const bool written = selects(outcome.HandedBack, h.Position);
    if (scheduledAgain)
        return written && !selects(outcome.AlreadyHeld, h.Position);
    return written || selects(outcome.AlreadyHeld, h.Position);
}

void addActivity(int32_t action, const QString& text, const iPlayoutSystem& system, const QString& rangeText,
                 bool succeeded)
{
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, action, text,
                                    system.Description() + QStringLiteral(" - ") + rangeText, succeeded ? 1 : 0);
}

// The hours of the range the mask selects that are to be replaced in the system: those the
// caller listed and those the settings hold for it, whether the day log holds them now or not.
std::vector<AskedHours::DayHour> hoursToTakeOut(const DateTimePair& start, const DateTimePair& end, const QString& mask,
                                                const ScheduleSending::DayHours& again)
{
    std::vector<AskedHours::DayHour> hours;
    for (const Sonavel_LogFiles::DayRange& d : Sonavel_LogFiles::WalkedDays(start, end)) {
        for (int hour = d.first; hour <= d.last; ++hour) {
            const int position = Sonavel_LogFiles::MaskPosition(mask, d.day, hour);
            if (position >= 0 && position < 168 && Sonavel_LogFiles::HourSelected(mask, d.day, hour) &&
                listed(again, d.day, hour))
                hours.push_back({d.day, hour, position});
        }
    }
    return hours;
}

// The caller's hours to replace with those the settings hold for the system.
ScheduleSending::DayHours againFor(const ScheduleSending::DayHours& listedHours,
                                   const Sonavel_FN::HoursToReplace& stored, int32_t system)
{
    ScheduleSending::DayHours again = listedHours;
    for (const Sonavel_FN::HourToReplace& h : stored) {
        std::vector<int>& hours = again[h.Day];
        if (h.System == system && std::find(hours.begin(), hours.end(), h.Hour) == hours.end())
            hours.push_back(h.Hour);
        if (hours.empty())
            again.erase(h.Day);
    }
    return again;
}

// Takes the hours to replace out of a system that can remove logs, before its send, with one
// activity entry for each day's removal; returns those it gave back.
std::vector<AskedHours::DayHour> removeOldHours(iPlayoutSystem& system, const std::vector<AskedHours::DayHour>& out)
{
    std::vector<AskedHours::DayHour> removedHours;
    if (!ScheduleSending::CanRemove(system))
        return removedHours;
    // Day by day, the hours of the day to replace, so that no other hour (of this week or of
    // another one the mask would also select) goes.
    for (size_t i = 0; i < out.size();) {
        const int32_t day = out[i].Day;
        const size_t first = i;
        QString dayMask(168, QLatin1Char(' '));
        for (; i < out.size() && out[i].Day == day; ++i)
            dayMask[out[i].Position] = QLatin1Char('Y');
        const DateTimePair from{day, float(out[first].Hour * 3600)};
        const DateTimePair to{day, float(out[i - 1].Hour * 3600 + 3599)};
        const bool removed = system.LogRemoveFromPlayout(GeneralFunctions::DayTimeToDate(from),
                                                         GeneralFunctions::DayTimeToDate(to), dayMask);
        addActivity(Sonavel_FN::dhaRemoveFromPlayout, QStringLiteral("Remove from Playout"), system,
                    ScheduleSending::RangeText(from, to), removed);
        if (removed)
            removedHours.insert(removedHours.end(), out.begin() + std::ptrdiff_t(first),
                                out.begin() + std::ptrdiff_t(i));
    }
    return removedHours;
}

// The stored hours the system holds anew after its send: those the day log has that it wrote
// (not passed over as held), and those the day log lacks that it gave back.
void noteReplaced(const AskedHours& asked, const SendOutcome& outcome, const std::vector<AskedHours::DayHour>& removed,
                  const Sonavel_FN::HoursToReplace& stored, int32_t system, Sonavel_FN::HoursToReplace& replaced)
{
    for (const AskedHours::DayHour& h : asked.Hours)
        if (stored.count({h.Day, h.Hour, system}) != 0 && holdsAfterSend(outcome, h, true))
            replaced.insert({h.Day, h.Hour, system});
    for (const AskedHours::DayHour& h : removed) {
        const bool inLog = std::any_of(asked.Hours.begin(), asked.Hours.end(), [&](const AskedHours::DayHour& a) {
            return a.Day == h.Day && a.Hour == h.Hour;
        });
        if (!inLog && stored.count({h.Day, h.Hour, system}) != 0)
            replaced.insert({h.Day, h.Hour, system});
    }
}

// Which asked hours the system holds after its send: those it lacks are no longer held by every
// system, and they and their days go into its result.
void noteHeld(const AskedHours& asked, const SendOutcome& outcome, const ScheduleSending::DayHours& again,
              std::vector<bool>& heldByAll, PlayoutSendResult& result)
{
    for (size_t i = 0; i < asked.Hours.size(); ++i) {
        const AskedHours::DayHour& h = asked.Hours[i];
        const bool scheduledAgain = listed(again, h.Day, h.Hour);
        if (scheduledAgain && (outcome.Sent || outcome.Lost) && selects(outcome.AlreadyHeld, h.Position))
            ++result.HoursKeptFromBefore;
        if (holdsAfterSend(outcome, h, scheduledAgain)) {
            // What a partial send wrote counts as what it took.
            if (!outcome.Sent && selects(outcome.HandedBack, h.Position))
                ++result.Hours;
            continue;
        }
        heldByAll[i] = false;
        ++result.HoursNotTaken;
        if (result.DaysNotTaken.empty() || result.DaysNotTaken.back() != h.Day)
            result.DaysNotTaken.push_back(h.Day);
    }
}

// Marks sent the scheduled hours every system holds; those scheduled again need no taking out
// any more.
void markHeldByAll(const AskedHours& asked, const std::vector<bool>& heldByAll, ScheduleSending::DayHours& again)
{
    // Day by day: a week-hour mask would also select the same hour of another week of the range.
    for (size_t i = 0; i < asked.Hours.size();) {
        const int32_t day = asked.Hours[i].Day;
        QString dayMask(168, QLatin1Char(' '));
        bool any = false;
        for (; i < asked.Hours.size() && asked.Hours[i].Day == day; ++i) {
            if (!heldByAll[i])
                continue;
            dayMask[asked.Hours[i].Position] = QLatin1Char('Y');
            any = true;
            // Held by every system now: it needs no taking out again.
            if (auto found = again.find(day); found != again.end()) {
                std::erase(found->second, asked.Hours[i].Hour);
                if (found->second.empty())
                    again.erase(found);
            }
        }
        if (any)
            Sonavel_FN::MarkScheduleHistory({day, 0.0f}, {day, 86399.0f}, dayMask, kScheduled, kSent);
    }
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

void ScheduleSending::SetHoursToReplace(DayHours hours)
{
    m_toReplace = std::move(hours);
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
    std::vector<bool> heldByAll(asked.Hours.size(), true);
    // The hours the station's systems may still hold as they were, as the settings hold them now.
    const Sonavel_FN::HoursToReplace stored =
        m_database ? Sonavel_FN::ReadHoursToReplace(m_database->tbSVSettings.get()) : Sonavel_FN::HoursToReplace();
    Sonavel_FN::HoursToReplace replaced;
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
        SendOutcome outcome;
        const DayHours again = againFor(m_toReplace, stored, system->Reference());
        std::vector<AskedHours::DayHour> removed;
        if (!bracket.Begin()) {
            reportNoConnection(*system);
        } else {
            result.Reached = true;
            if (sendSongLinkInfo() && StoresSVInfo(int32_t(system->LogFlags())))
                system->UpdateSVInformation(false);
            removed = removeOldHours(*system, hoursToTakeOut(start, end, mask, again));
            outcome.Sent = system->LogSendToPlayout(dStart, dEnd, copy);
            outcome.HandedBack = copy;
            outcome.AlreadyHeld = system->LogHoursAlreadyHeld();
            if (!outcome.Sent)
                outcome.Lost = system->LogDaysLost();
            // A target the send has just made (a station database) has its name now.
            if (const QString target = system->Description(); !target.isEmpty())
                result.Target = target;
            result.Sent = outcome.Sent;
            addActivity(Sonavel_FN::dhaSendToPlayout, QStringLiteral("Send to Playout"), *system, rangeText,
                        outcome.Sent);
        }
        noteHeld(asked, outcome, again, heldByAll, result);
        noteReplaced(asked, outcome, removed, stored, system->Reference(), replaced);
        if (outcome.Sent)
            result.Hours = Sonavel_LogFiles::SelectedHours(start, end, copy);
        if (!outcome.Sent || result.HoursNotTaken > 0)
            everySent = false;
        if (results)
            results->push_back(result);
        if (result.Reached)
            bracket.Finish();
        DayLogFaults::Reached(DayLogFaults::Point::Sent);
    }
    if (visited)
        markHeldByAll(asked, heldByAll, m_toReplace);
    Sonavel_FN::SettleHoursToReplace(m_database, replaced);
    return everySent;
}

bool ScheduleSending::removeRange(const DateTimePair& start, const DateTimePair& end, const QString& mask,
                                  const QString& activityText, bool markHistory, QStringList* kept,
                                  QStringList* gaveBack, QStringList* failed)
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
            if (kept)
                *kept << keptText(*system, rangeText);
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
        // What it gave back it no longer holds as it was.
        if (removed) {
            forgetHoursToReplace(start, end, mask, system->Reference());
            gaveBack->append(systemText(*system));
        } else {
            if (kept)
                *kept << keptText(*system, rangeText);
            failed->append(systemText(*system));
        }
    }
    return foundRemovable;
}

void ScheduleSending::forgetHoursToReplace(const DateTimePair& start, const DateTimePair& end, const QString& mask,
                                           std::optional<int32_t> system)
{
    if (!m_database)
        return;
    Sonavel_FN::HoursToReplace settled;
    for (const Sonavel_FN::HourToReplace& h : Sonavel_FN::ReadHoursToReplace(m_database->tbSVSettings.get())) {
        const ScheduleSending::DayHours one{{h.Day, {h.Hour}}};
        if ((!system || *system == h.System) && !hoursToTakeOut(start, end, mask, one).empty())
            settled.insert(h);
    }
    Sonavel_FN::SettleHoursToReplace(m_database, settled);
}

void ScheduleSending::RemoveFromPlayout(const DateTimePair& start, const DateTimePair& end, const QString& mask)
{
    QStringList gaveBack;
    QStringList failed;
    removeRange(start, end, mask, QStringLiteral("Remove from Playout"), true, nullptr, &gaveBack, &failed);
    const QString rangeText = RangeText(start, end);
    // A system reached whose removal failed is named (one not reached has said so already).
    for (QString& system : failed) {
        system[0] = system[0].toUpper();
        ui::MsgBox(system + QStringLiteral(" could not remove ") + rangeText + QLatin1Char('.'), ui::vbExclamation);
    }
    showRemoved(rangeText, gaveBack);
}

void ScheduleSending::RemoveAfterUnschedule(const DateTimePair& start, const DateTimePair& end, const QString& mask)
{
    if (m_systems.empty()) {
        ui::MsgBox(QStringLiteral("There are no Playout Systems configured to remove Logs from"), ui::vbExclamation);
        return;
    }
    QStringList kept;
    QStringList gaveBack;
    QStringList failed;
    if (!removeRange(start, end, mask, QStringLiteral("Remove From Playout"), false, &kept, &gaveBack, &failed))
        ui::MsgBox(QStringLiteral("There are no Playout System configured that can have logs removed from them."),
                   ui::vbInformation);
    // Each system that kept the hours says so: the next send takes them out of it first.
    for (const QString& text : kept)
        ui::MsgBox(text, ui::vbExclamation);
    showRemoved(RangeText(start, end), gaveBack);
}

void ScheduleSending::ForgetUnscheduled(const DateTimePair& start, const DateTimePair& end, const QString& mask)
{
    forgetHoursToReplace(start, end, mask, std::nullopt);
}
