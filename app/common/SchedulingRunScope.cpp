/*
 * Blocks user input and raises the shared run flag for as long as a scope object lives, and gives
 * other actions one way to refuse while that flag is up.
 */
#include "app/common/SchedulingRunScope.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UserInputFilter.h"

#include <QCoreApplication>

// The old flag is saved before the body sets it, so an inner scope saves true and its end leaves
// the outer run still marked active.
SchedulingRunScope::SchedulingRunScope()
    : m_previous(State().SchedulingRunActive), m_filter(std::make_unique<ui::UserInputFilter>())
{
    State().SchedulingRunActive = true;
}

SchedulingRunScope::~SchedulingRunScope()
{
    if (m_filter->Installed()) {
        try {
            // Runs before the flag goes back and before m_filter is destroyed, so handlers started
            // here still find the run active.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } catch (...) {
            // An event handler must not raise; a destructor cannot pass it on.
            GeneralFunctions::DebugLog(
                QStringLiteral("SchedulingRunScope: an error raised by an event handler as the run's input block "
                               "ended was dropped"),
                -1);
        }
    }
    State().SchedulingRunActive = m_previous;
}

QString CurrentActionWaitText()
{
    return QStringLiteral("You must wait until the current action has finished");
}

void ShowCurrentActionWait()
{
    ui::MsgBox(CurrentActionWaitText(), ui::vbExclamation);
}

bool RefusedWhileSchedulingRuns()
{
    if (!State().SchedulingRunActive)
        return false;
    ShowCurrentActionWait();
    return true;
}
