#pragma once
// Debian's own python3 (the one with the distribution's modules such as python3-pil and xlwt): the
// python3 first on the PATH may be another one.

#include <QStandardPaths>
#include <QString>

namespace testsupport {

inline QString SystemPython()
{
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStringLiteral("python3") : system;
}

} // namespace testsupport
