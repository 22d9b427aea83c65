// The version numbers of a library file from its real name.

#include "tools/enginesettings/FileVersion.h"

#include <QFileInfo>
#include <QRegularExpression>

FileVersionNumbers GetFileVersion(const QString& path)
{
    FileVersionNumbers numbers;
    if (path.isEmpty())
        return numbers;
    const QString real = QFileInfo(path).canonicalFilePath(); // empty for a missing file or a broken link
    if (real.isEmpty())
        return numbers;
    static const QRegularExpression version(QStringLiteral("\\.(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})$"));
    const QRegularExpressionMatch match = version.match(QFileInfo(real).fileName());
    if (!match.hasMatch())
        return numbers;
    int16_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const int value = match.captured(i + 1).toInt();
        if (value > INT16_MAX)
            return numbers;
        parts[i] = static_cast<int16_t>(value);
    }
    numbers.FileMajor = numbers.ProductMajor = parts[0];
    numbers.FileMinor = numbers.ProductMinor = parts[1];
    numbers.FileThird = numbers.ProductThird = parts[2];
    return numbers;
}
