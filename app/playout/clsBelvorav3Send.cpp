// Sending scheduled hours into the station database's Log table, and removing them again.

#include "app/playout/clsBelvorav3.h"

bool clsBelvorav3::LogSendToPlayout(double, double, QString&)
{
    return false;
}

bool clsBelvorav3::LogRemoveFromPlayout(double, double, QString&)
{
    return false;
}
