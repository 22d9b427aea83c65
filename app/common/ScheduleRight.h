#pragma once
// The one check of the right to schedule: the Schedule window's commands, the schedule history's
// play-log actions and the side menu's schedule buttons all ask it. The logged-in user's rights
// are read again from the directory at every check, so a right taken away while the program runs
// counts at once.

#include <QString>

namespace Sonavel_FN {

// Whether the logged-in user (as the directory stores it now) may schedule; false with no
// directory, nobody logged in, or a user the directory no longer holds.
bool HasScheduleRight();

// HasScheduleRight; when it is false, shows the refusal (exclamation) first.
bool CheckScheduleRight(const QString& refusal);

} // namespace Sonavel_FN
