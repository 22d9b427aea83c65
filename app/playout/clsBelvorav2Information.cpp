#include "app/playout/clsBelvorav2.h"

// The copy of the scheduler's songs, links and default clock grid into the station database.

bool clsBelvorav2::UpdateSVInformation(bool)
{
    return false;
}
