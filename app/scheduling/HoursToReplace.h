#pragma once
// The hours a playout system may still hold as they were although the day logs no longer hold
// them as sent: hours a cut day log lost (scheduled again, or blanked when the run's range did
// not reach them) and hours un-scheduled while a system that can remove logs did not give them
// back. They are kept in the open database's settings ("Schedule.HoursToReplace"), so that every
// copy of the program on the station sees them, as "day:hour:system" words (the day as a date
// number, the hour 0 to 23, the system's reference) separated by blanks. A writer adds them inside
// the transaction that changes the day logs; a send takes them out of each system that can remove
// logs before sending to it and settles, system by system, those the system then holds anew.

#include <QString>

#include <cstdint>
#include <set>
#include <tuple>

class clsSVDatabase;

namespace jet {
class Recordset;
}

namespace Sonavel_FN {

struct HourToReplace {
    int32_t Day = 0;
    int Hour = 0;
    int32_t System = 0; // the configured system's reference
    auto operator<=>(const HourToReplace&) const = default;
};
using HoursToReplace = std::set<HourToReplace>;

// The words as stored; words that do not read as three whole numbers (an hour outside 0 to 23,
// a day of 0 or less) are left out.
HoursToReplace ParseHoursToReplace(const QString& text);
QString HoursToReplaceText(const HoursToReplace& hours);

// What the settings hold now (nothing when there is no cursor or no row).
HoursToReplace ReadHoursToReplace(jet::Recordset* settings);

// Adds the hours to the row, inside the caller's transaction. A failure raises (the caller's
// transaction then rolls back).
void AddHoursToReplace(jet::Recordset* settings, const HoursToReplace& hours);

// Takes the hours out of the row in a transaction of its own (a savepoint inside a caller's),
// reading the row again first so that what another copy of the program added meanwhile stays.
// False when the store failed (reported, the row as it was).
bool SettleHoursToReplace(clsSVDatabase* database, const HoursToReplace& hours);

} // namespace Sonavel_FN
