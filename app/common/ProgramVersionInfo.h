#pragma once
// The program's version information as its windows show it: the version numbers, the company
// name, the legal notice and the product name.

#include <QString>

#include <cstdint>

struct ProgramVersionInfo {
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Revision = 0;
    QString CompanyName;
    QString LegalCopyright;
    QString ProductName;
};

// The running program's: the numbers from the application's version text ("3.01.0053"; the
// build's own version when the application has none), the texts fixed.
ProgramVersionInfo ProgramVersion();

// The numbers of a version text: each part read as a plain number ("3.01.0053" gives 3, 1, 53);
// missing or unreadable parts are 0.
ProgramVersionInfo ParseProgramVersion(const QString& versionText);

// "Version " + major + "." + minor + "." + revision, each a plain number.
QString VersionCaption(const ProgramVersionInfo& version);
