#pragma once
// The program's version information as its windows show it and its files record it: the version
// numbers, the company name, the legal notice and the product name. The version is the build's own
// (the project's version), which the program sets as the application's at its start.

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

// The build's version text ("3.0.0"), as the build gives it.
QString BuildVersion();

// The running program's version text: the application's ("3.01.0053"), the build's when the
// application has none.
QString ProgramVersionText();

// The running program's: the numbers of `ProgramVersionText()`, the texts fixed.
ProgramVersionInfo ProgramVersion();

// The numbers of a version text: each part read as a plain number ("3.01.0053" gives 3, 1, 53);
// missing or unreadable parts are 0.
ProgramVersionInfo ParseProgramVersion(const QString& versionText);

// Major, minor and revision as plain numbers joined by "." ("3.1.53"): the version as every
// window and file gives it.
QString VersionNumbers(const ProgramVersionInfo& version);

// "Version " + the version's numbers.
QString VersionCaption(const ProgramVersionInfo& version);
