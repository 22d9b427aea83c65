// Copying the scheduler's songs, links and default clock grid into the station database.

#include "app/playout/clsBelvorav3.h"

bool clsBelvorav3::UpdateSVInformation(bool)
{
    return false;
}
