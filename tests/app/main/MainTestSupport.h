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

#include "app/common/iMainWindowHost.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"

namespace maintest {

// A complete station database file at `path` (its folder made), closed.
inline void MakeStationFile(const QString& path, const QString& title = QStringLiteral("Test FM"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString t = title;
    ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, t), 0);
    clsSVDatabase structure;
    ASSERT_EQ(structure.ValidateSVDatabase(path), 0);
}

inline bool TableExists(const QString& path, const QString& table)
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    const bool found = db->TableExists(table);
    db->Close();
    return found;
}

// The main window as the database commands see it: records what they ask of it. Opening a
// database opens it in the program's database object.
class RecordingHost : public iMainWindowHost {
public:
    bool allowClose = true;
    int closeCalls = 0;
    int hideCalls = 0;
    QStringList chosen;
    QStringList progressTexts;
    QList<int32_t> progressValues;
    QList<bool> stripShown;
    bool stopRequested = false;
    // Called on each progress value (a test presses Stop from here).
    std::function<void(int32_t)> onProgress;
    QList<int32_t> settingsTabs;
    QString reopenDatabase;

    QWidget* MainWindowWidget() override { return nullptr; }
    bool CloseDBWindows() override
    {
        ++closeCalls;
        return allowClose;
    }
    void HideDatabaseControls() override { ++hideCalls; }
    void ChooseSVDatabase(QString& name) override
    {
        chosen.append(name);
        if (!ProgramDatabase())
            SetProgramDatabase(std::make_unique<clsSVDatabase>());
        ProgramDatabase()->OpenSVDatabase(name, false);
    }
    void ShowProgressStrip(bool visible) override { stripShown.append(visible); }
    void SetProgressValue(int32_t value) override
    {
        progressValues.append(value);
        if (onProgress)
            onProgress(value);
    }
    void SetProgressText(const QString& text) override { progressTexts.append(text); }
    void EnableProgressStop(bool) override {}
    bool ProgressStopRequested() const override { return stopRequested; }
    void SetProgressStopRequested(bool requested) override { stopRequested = requested; }
    void ShowDatabaseSettings(int32_t tab) override { settingsTabs.append(tab); }
    void SetReopenDatabase(const QString& file) override { reopenDatabase = file; }
};

} // namespace maintest
