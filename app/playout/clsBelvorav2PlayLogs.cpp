#include "app/playout/clsBelvorav2.h"

// The import of the station's day play logs into the scheduler's PLY day files.

bool clsBelvorav2::GetPlayLogs(double, double, QString&)
{
    return false;
}
