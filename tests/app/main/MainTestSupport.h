#pragma once
// Helpers of the main window's tests: boxes answered from a script and recorded, files in the
// test's folder, and stand-ins for the desktop's opener and sound player.

#include "app/main/ShellOpen.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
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

struct AskedBox {
    QString prompt;
    int buttons = 0;
    QString title;
};

// Answers message boxes from a queue (then `defaultAnswer`), input boxes from a queue (an entry
// of null text cancels, "<default>" takes the default; then Cancel), the folder chooser with `folder` (Cancel when empty).
class ScriptedAnswerer : public ui::Answerer {
public:
    QList<int> answers;
    int defaultAnswer = ui::vbOK;
    QList<QString> inputs;
    QString folder;
    QList<AskedBox> boxes;
    QStringList inputPrompts;
    QStringList folderTitles;

    int msgBox(const QString& prompt, int buttons, const QString& title) override
    {
        boxes.append({prompt, buttons, title});
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    bool inputBox(const QString& prompt, const QString&, QString& text) override
    {
        inputPrompts.append(prompt);
        if (inputs.isEmpty())
            return false;
        const QString answer = inputs.takeFirst();
        if (answer.isNull())
            return false;
        if (answer != QLatin1String("<default>"))
            text = answer;
        return true;
    }
    bool browseForFolder(const QString& title, QString& chosen) override
    {
        folderTitles.append(title);
        if (folder.isEmpty())
            return false;
        chosen = folder;
        return true;
    }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }

    QStringList prompts() const
    {
        QStringList list;
        for (const AskedBox& box : boxes)
            list.append(box.prompt);
        return list;
    }
};

// A test whose boxes go to a ScriptedAnswerer and whose desktop requests are recorded.
class AnsweredTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetAnswerer(&answerer);
        ui::TakeShownDialogs();
        vbrt::Err().Clear();
        ShellOpen::SetOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        ShellOpen::SetSoundPlayer([this](const QString& path) { sounds.append(path.isEmpty() ? QStringLiteral("<stop>") : path); });
    }
    void TearDown() override
    {
        ShellOpen::SetOpener(nullptr);
        ShellOpen::SetSoundPlayer(nullptr);
        ui::SetAnswerer(nullptr);
        ui::TakeShownDialogs();
        vbrt::Err().Clear();
    }

    ScriptedAnswerer answerer;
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
#include "app/main/iMainWindowHost.h"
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
};

} // namespace maintest
