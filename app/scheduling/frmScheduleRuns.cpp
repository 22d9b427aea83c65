#include "app/scheduling/frmSchedule.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/scheduling/clsAutoSchedule.h"

// The runs go to the window's scheduler object unless a caller set others.
bool frmSchedule::runSchedule(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                              const QString& mask, const QString& styles)
{
    if (m_runs)
        return m_runs->ScheduleLogs(start, end, mask, styles);
    (void)styles;
    GeneralFunctions::DebugLog(QStringLiteral("frmSchedule: the scheduling run is not available"), -1);
    return false;
}

void frmSchedule::runUnSchedule(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                                const QString& mask)
{
    if (m_runs) {
        m_runs->UnScheduleLogs(start, end, mask);
        return;
    }
    GeneralFunctions::DebugLog(QStringLiteral("frmSchedule: un-scheduling is not available"), -1);
}
