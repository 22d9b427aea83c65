#pragma once
// SONAVEL_FAULT set for as long as an object lives, read by the fault seam at once; the variable
// is taken away and the seam reads it again when the object goes. And the line the seam prints
// when the fault a value names strikes.

#include "app/scheduling/DayLogFaults.h"

#include <QString>
#include <QStringList>

#include <cstdlib>

namespace faulttest {

class FaultSet {
public:
    explicit FaultSet(const char* value)
    {
        ::setenv("SONAVEL_FAULT", value, 1);
        DayLogFaults::Reset();
    }
    ~FaultSet()
    {
        ::unsetenv("SONAVEL_FAULT");
        DayLogFaults::Reset();
    }
    FaultSet(const FaultSet&) = delete;
    FaultSet& operator=(const FaultSet&) = delete;
};

// "SONAVEL_FAULT: kill-renamed 2 reached; killed" for "kill-renamed:2", "SONAVEL_FAULT: rename 1
// fails with errno" (the number follows) for "rename:1:EIO".
inline QString StrikeText(const QString& fault)
{
    const QStringList parts = fault.split(QLatin1Char(':'));
    const QString nth = parts.size() > 1 ? parts[1] : QStringLiteral("1");
    if (parts[0].startsWith(QLatin1String("kill-")))
        return QStringLiteral("SONAVEL_FAULT: %1 %2 reached; killed").arg(parts[0], nth);
    return QStringLiteral("SONAVEL_FAULT: %1 %2 fails with errno").arg(parts[0], nth);
}

} // namespace faulttest
