#pragma once
// The checks every administration operation makes where it runs: the logged-in user's right to
// administer the program, and no scheduling run in progress.

#include <QString>

namespace AdminRights {

// Whether the logged-in directory user may administer the program (false without a login).
bool MayAdminister();

// The refusal of an action the user may not take: "You do not have the correct Access Rights to "
// + what, shown as a warning.
void ShowRefusal(const QString& what);

// The common check before a change: false (a box shown) when the user may not administer or a
// scheduling run is active; `what` completes the rights refusal.
bool MayChange(const QString& what);

} // namespace AdminRights
