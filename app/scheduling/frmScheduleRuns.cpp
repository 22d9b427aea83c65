#include "app/scheduling/frmSchedule.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/scheduling/clsAutoSchedule.h"

#include <algorithm>

// The runs go to the window's scheduler object unless a caller set others.
bool frmSchedule::runSchedule(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                              const QString& mask, const QString& styles)
{
    m_timeCaptions.clear(); // the regional settings may have changed since the last run
    bool scheduled = false;
    std::map<int32_t, std::vector<int>> again;
    if (m_runs) {
        scheduled = m_runs->ScheduleLogs(start, end, mask, styles);
        again = m_runs->HoursScheduledAgain();
    } else if (!cAutoSchedule) {
        GeneralFunctions::DebugLog(QStringLiteral("frmSchedule: no scheduler object: the window is not loaded"), -1);
        return false;
    } else {
        scheduled = cAutoSchedule->ScheduleLogs(start, end, mask, styles);
        again = cAutoSchedule->HoursScheduledAgain();
    }
    for (const auto& [day, hours] : again) {
        std::vector<int>& kept = m_hoursToReplace[day];
        for (const int hour : hours)
            if (std::find(kept.begin(), kept.end(), hour) == kept.end())
                kept.push_back(hour);
        std::sort(kept.begin(), kept.end());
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
