/*
 * Compares the linked SQLite library's version with the oldest accepted one and, when asked, tells
 * the user what to install. CheckDatabaseEngines reads the version text and leaves the decision,
 * the message and the output text to CheckDatabaseEngineVersion.
 */
#include "app/common/Registry.h"

#include "platform/ui/Dialogs.h"

#include <QVersionNumber>

#include <sqlite3.h>

namespace Registry {

namespace {

// The oldest database engine the program works with.
const QVersionNumber kOldestEngine(3, 40, 0);

// Where a station finds the engine (shown in the messages; never opened).
const QString kEngineDownloadAddress = QStringLiteral("https://www.sqlite.org/download.html");
const QString kDistributionPackageAddress = QStringLiteral("https://packages.debian.org/bookworm/libsqlite3-0");

} // namespace

bool CheckDatabaseEngineVersion(const QString& found, bool showMessage, QString& version)
{
    const QVersionNumber number = QVersionNumber::fromString(found);
    // The comparison goes number by number, not as text: "3.9.2" fails because 9 is below 40,
    // though as text it would sort higher. Text that doesn't start with a number gives a null
    // version and fails too.
    if (!found.isEmpty() && !number.isNull() && number >= kOldestEngine) {
        version = found;
        return true;
    }
    if (showMessage) {
        if (!found.isEmpty()) {
            ui::MsgBox(QStringLiteral("You need to download and install the latest version of the SQLite "
                                      "database engine (3.40 or later).\n\n"
                                      "You can obtain it by visiting:\n\n   ") +
                           kDistributionPackageAddress + QStringLiteral("\nor\n   ") + kEngineDownloadAddress,
                       ui::vbCritical);
        } else {
            ui::MsgBox(QStringLiteral("You must have the SQLite database engine installed to use this "
                                      "product.\n\nYou can download it from ") +
                           kEngineDownloadAddress,
                       ui::vbCritical);
        }
    }
    // Every failure empties the caller's text, so an old version number is never left there as if
    // accepted.
    version.clear();
    return false;
}

bool CheckDatabaseEngines(bool showMessage, QString& version)
{
    const char* text = sqlite3_libversion();
    return CheckDatabaseEngineVersion(text ? QString::fromLatin1(text) : QString(), showMessage, version);
}

} // namespace Registry
