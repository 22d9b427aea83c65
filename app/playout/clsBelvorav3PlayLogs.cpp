// The playout system's day play logs read back into the scheduler's play logs.

#include "app/playout/clsBelvorav3.h"

bool clsBelvorav3::GetPlayLogs(double, double, QString&)
{
    return false;
}

enVTPlayLogFlags clsBelvorav3::PlayLogFlags() const
{
    return enVTPlayLogFlags(plfAutomaticOnAir | plfPlayLogs | plfOptions);
}

QString clsBelvorav3::PlayLogOptionsDescription() const
{
    return QStringLiteral("On-Air Computer");
}

int16_t clsBelvorav3::PlayLogOptionsCount() const
{
    return 0;
}

QString clsBelvorav3::PlayLogOptionItem(int16_t) const
{
    return QString();
}
