#include "app/common/ProgramVersionInfo.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

const char* const kBuildVersion = "3.0.0";

} // namespace

ProgramVersionInfo ParseProgramVersion(const QString& versionText)
{
    ProgramVersionInfo info;
    const QStringList parts = versionText.trimmed().split(u'.');
    auto part = [&](int i) {
        if (i >= parts.size())
            return 0;
        bool ok = false;
        const int value = parts.at(i).trimmed().toInt(&ok);
        return ok && value >= 0 ? value : 0;
    };
    info.Major = part(0);
    info.Minor = part(1);
    info.Revision = part(2);
    info.CompanyName = QStringLiteral("Veltrane");
    info.LegalCopyright = QStringLiteral("Copyright \u00a9 Veltrane. All rights reserved.");
    info.ProductName = QStringLiteral("Sonavel v3");
    return info;
}

ProgramVersionInfo ProgramVersion()
{
    QString text = QCoreApplication::applicationVersion();
    if (text.trimmed().isEmpty())
        text = QString::fromLatin1(kBuildVersion);
    return ParseProgramVersion(text);
}

QString VersionCaption(const ProgramVersionInfo& version)
{
    return QStringLiteral("Version %1.%2.%3").arg(version.Major).arg(version.Minor).arg(version.Revision);
}
