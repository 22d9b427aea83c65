#pragma once
// Helpers of the main window's tests: boxes answered from a script and recorded, files in the
// test's folder, and stand-ins for the desktop's opener and sound player.

#include "app/main/ShellOpen.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}

namespace maintest {

// A test whose boxes go to a scripted answerer (message boxes from the queue, then OK; input boxes
// from the queue, then Cancel; the folder chooser Cancel unless told a folder) and whose desktop
// requests are recorded.
class AnsweredTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellOpen::SetOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        ShellOpen::SetSoundPlayer(
            [this](const QString& path) { sounds.append(path.isEmpty() ? QStringLiteral("<stop>") : path); });
    }

    testsupport::ScriptedAnswerer answerer;
    QList<QUrl> opened;
    QStringList sounds;
};

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace maintest

#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/StationFile.h"

namespace maintest {

// A complete station database file at `path` (its folder made), closed.
inline void MakeStationFile(const QString& path, const QString& title = QStringLiteral("Test FM"))
{
    testsupport::MakeStationTables(path, title);
}

inline bool TableExists(const QString& path, const QString& table)
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    const bool found = db->TableExists(table);
    db->Close();
    return found;
}

// The main window as the database commands see it.
using RecordingHost = testsupport::RecordingHost;

} // namespace maintest
