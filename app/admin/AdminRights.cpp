/*
 * Gates administrative actions: a scheduling run vetoes first, then the directory login and its
 * rights flag decide; callers go on only when MayChange gives true.
 */
#include "app/admin/AdminRights.h"

#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "platform/directory/Directory.h"
#include "platform/ui/Dialogs.h"

namespace AdminRights {

bool MayAdminister()
{
    const VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    // No directory, no login and a null user each count as no right.
    if (!directory || !directory->IsLoggedIn())
        return false;
    const VTDirectory::ContactPtr user = directory->CurrentUser();
    return user && user->ProgramRights.CanAdminister;
}

void ShowRefusal(const QString& what)
{
    ui::MsgBox(QStringLiteral("You do not have the correct Access Rights to ") + what, ui::vbExclamation);
}

bool MayChange(const QString& what)
{
    // Asked first, so a scheduling run ends the check before the rights refusal can appear.
    if (RefusedWhileSchedulingRuns())
        return false;
    if (!MayAdminister()) {
        ShowRefusal(what);
        return false;
    }
    return true;
}

} // namespace AdminRights
