#include "app/scheduling/frmSchedule.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/scheduling/clsAutoSchedule.h"

// The runs go to the window's scheduler object unless a caller set others.
bool frmSchedule::runSchedule(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                              const QString& mask, const QString& styles)
{
    m_timeCaptions.clear(); // the regional settings may have changed since the last run
    // The hours a cut day log lost are recorded by the run itself, for every later send.
    bool scheduled = false;
    if (m_runs) {
        scheduled = m_runs->ScheduleLogs(start, end, mask, styles);
        LastRun.HeldDays = m_runs->HeldDays();
    } else if (!cAutoSchedule) {
        GeneralFunctions::DebugLog(QStringLiteral("frmSchedule: no scheduler object: the window is not loaded"), -1);
        return false;
    } else {
        scheduled = cAutoSchedule->ScheduleLogs(start, end, mask, styles);
        LastRun.HeldDays = cAutoSchedule->HeldDays();
    }
    showHeldCaptions(); // the captions an unattended run held, before the window paints again
    return scheduled;
}

void frmSchedule::runUnSchedule(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                                const QString& mask)
{
    if (m_runs) {
        m_runs->UnScheduleLogs(start, end, mask);
    } else if (!cAutoSchedule) {
        GeneralFunctions::DebugLog(QStringLiteral("frmSchedule: no scheduler object: the window is not loaded"), -1);
        return;
    } else {
        cAutoSchedule->UnScheduleLogs(start, end, mask);
    }
    showHeldCaptions();
}

namespace {

// Adds a later part's send of each system to the same system's send of the earlier parts.
void addSends(std::vector<PlayoutSendResult>& sends, const std::vector<PlayoutSendResult>& part)
{
    for (const PlayoutSendResult& result : part) {
        const auto same = std::find_if(sends.begin(), sends.end(), [&result](const PlayoutSendResult& send) {
            return send.Reference == result.Reference && send.System == result.System;
        });
        if (same == sends.end()) {
            sends.push_back(result);
            continue;
        }
        same->Reached = same->Reached && result.Reached;
        same->Sent = same->Sent && result.Sent;
        same->Hours += result.Hours;
        same->HoursNotTaken += result.HoursNotTaken;
        same->DaysNotTaken.insert(same->DaysNotTaken.end(), result.DaysNotTaken.begin(), result.DaysNotTaken.end());
        same->HoursKeptFromBefore += result.HoursKeptFromBefore;
        if (!result.Target.isEmpty())
            same->Target = result.Target;
    }
}

} // namespace

bool frmSchedule::sendScheduledDays(const GeneralFunctions::DateTimePair& start,
                                    const GeneralFunctions::DateTimePair& end, const QString& mask,
                                    ScheduleRunReport& run)
{
    if (run.HeldDays.empty())
        return sendToPlayout(start, end, mask, &run);
    // A held day was not scheduled by this run: what its log holds is not sent with it.
    bool sent = true;
    for (const auto& [partStart, partEnd] : clsAutoSchedule::RangeWithoutDays(start, end, run.HeldDays)) {
        ScheduleRunReport part;
        sent = sendToPlayout(partStart, partEnd, mask, &part) && sent;
        run.LeftOut = part.LeftOut;
        run.NoSystemSetUp = part.NoSystemSetUp;
        addSends(run.Sends, part.Sends);
        // No system to send to: the first part said so.
        if (part.Sends.empty())
            break;
    }
    return sent;
}
