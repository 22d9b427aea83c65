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
    } else if (!cAutoSchedule) {
        GeneralFunctions::DebugLog(QStringLiteral("frmSchedule: no scheduler object: the window is not loaded"), -1);
        return false;
    } else {
        scheduled = cAutoSchedule->ScheduleLogs(start, end, mask, styles);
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
