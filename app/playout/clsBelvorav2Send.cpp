#include "app/playout/clsBelvorav2.h"

bool clsBelvorav2::LogSendToPlayout(double, double, QString&)
{
    return false;
}

bool clsBelvorav2::LogRemoveFromPlayout(double, double, QString&)
{
    return false;
}

void ShowBelvoraProblems(const QString&, const QString&, frmPlayoutProgress*)
{
}
