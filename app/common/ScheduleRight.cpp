/*
 * Decides from the directory's stored contact, not from the rights in the logged-in user's own
 * record.
 */
#include "app/common/ScheduleRight.h"

#include "app/common/Sonavel_FNDirectory.h"
#include "platform/ui/Dialogs.h"

namespace Sonavel_FN {

bool HasScheduleRight()
{
    VTDirectory::clsVTDirectoryLocal* directory = Directory();
    if (!directory || !directory->IsLoggedIn())
        return false;
    const VTDirectory::ContactPtr current = directory->CurrentUser();
    // With no current user, or no contact under that Reference, stored stays null and the answer
    // is false.
    const VTDirectory::ContactPtr stored = current ? directory->FindContactByReference(current->Reference) : nullptr;
    return stored && stored->ProgramRights.CanSchedule;
}

bool CheckScheduleRight(const QString& refusal)
{
    if (HasScheduleRight())
        return true;
    ui::MsgBox(refusal, ui::vbExclamation);
    return false;
}

} // namespace Sonavel_FN
