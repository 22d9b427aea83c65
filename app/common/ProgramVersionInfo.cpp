/*
 * Turns the application's version text, or the build's when that is blank, into three numbers and
 * formats them for display.
 */
#include "app/common/ProgramVersionInfo.h"

#include <QCoreApplication>
#include <QStringList>

#ifndef SONAVEL_VERSION
#error "SONAVEL_VERSION is the project's version, given by the build"
#endif

QString BuildVersion()
{
    return QStringLiteral(SONAVEL_VERSION);
}

QString ProgramVersionText()
{
    const QString text = QCoreApplication::applicationVersion();
    // Only the blank test trims; the text is returned with its spaces, which ParseProgramVersion
    // removes.
    return text.trimmed().isEmpty() ? BuildVersion() : text;
}

ProgramVersionInfo ParseProgramVersion(const QString& versionText)
{
    ProgramVersionInfo info;
    const QStringList parts = versionText.trimmed().split(u'.');
    auto part = [&](int i) {
        if (i >= parts.size())
            return 0;
        bool ok = false;
        const int value = parts.at(i).trimmed().toInt(&ok);
        // A part must be a number as a whole: "3.1b.7" gives 3, 0, 7. Negative parts become 0 too.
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
    return ParseProgramVersion(ProgramVersionText());
}

QString VersionNumbers(const ProgramVersionInfo& version)
{
    // Each arg fills the lowest-numbered marker left, so the order of the calls sets the order of
    // the numbers.
    return QStringLiteral("%1.%2.%3").arg(version.Major).arg(version.Minor).arg(version.Revision);
}

QString VersionCaption(const ProgramVersionInfo& version)
{
    return QStringLiteral("Version ") + VersionNumbers(version);
}
