#pragma once

#include "app/common/Sonavel_FNHistory.h"
// The program's side of the directory service: the program-wide directory object, the login
// procedure, the rule that answers the directory's login request, and the one routine through
// which the program writes activity-history entries.

#include "platform/directory/Directory.h"

#include <QString>
#include <cstdint>

namespace Sonavel_FN {

// The action codes the program writes to the activity history.
enum DirectoryHistoryAction : int32_t {
    dhaSettingsChanged = 11,
    dhaDatabaseSettingsChanged = 17,
    dhaSongAdded = 31,
    dhaSongEdited = 32,
    dhaSongDeleted = 33,
    dhaLinkAdded = 41,
    dhaLinkEdited = 42,
    dhaLinkDeleted = 43,
    dhaClockAdded = 51,
    dhaClockEdited = 52,
    dhaClockDeleted = 53,
    dhaClockAssignmentsAdded = 61,
    dhaClockAssignmentsEdited = 62,
    dhaClockAssignmentsDeleted = 63,
    dhaShowRulesAdded = 71,
    dhaShowRulesEdited = 72,
    dhaShowRulesDeleted = 73,
    dhaStationRulesAdded = 81,
    dhaStationRulesEdited = 82,
    dhaStationRulesDeleted = 83,
    dhaScheduleLogs = 101,
    dhaUnScheduleLogs = 102,
    dhaSendToPlayout = 201,
    dhaRemoveFromPlayout = 202,
    dhaRetrievePlayLogs = 211,
    dhaReconcilePlayLogs = 212,
    // Under the audio wall's application code (2).
    dhaEditCart = 3,
    dhaCopyCart = 4,
    dhaMoveCart = 5,
    dhaDeleteCart = 6,
    dhaImportAudio = 7,
};

// The program's application code in the directory, and the audio wall's.
constexpr int32_t kDirectoryApplication = VTDirectory::appSonavel;
constexpr int32_t kWendralApplication = VTDirectory::appWendral;

// The one directory object of the run (not owned); nothing until the start-up sets it. Setting it
// also makes its history the program's activity history (Sonavel_FN::AddDirectoryHistory), and
// clearing it removes that history.
void SetDirectory(VTDirectory::clsVTDirectoryLocal* directory);
VTDirectory::clsVTDirectoryLocal* Directory();

// Logs a user in. With a contact (the one the command line names), that contact is logged in
// first (without a dialog only when it is linked to the running account). Returns true when a
// user is logged in; false when there is no directory, or the login failed or was cancelled.
bool LoginUser(bool autoLogin, const VTDirectory::ContactPtr& contact);

// Answers the directory's login request: a contact that cannot be found, or one without the
// right to use the program, is refused (cancel set); the latter with the warning.
void ContactLoginRequest(const VTDirectory::ContactPtr& contact, bool& cancel);

// Connects the directory's login request to ContactLoginRequest (the main window does this when
// it attaches to the directory; tests use it alone).
void AttachLoginRequest(VTDirectory::clsVTDirectoryLocal* directory, QObject* receiver);

} // namespace Sonavel_FN
