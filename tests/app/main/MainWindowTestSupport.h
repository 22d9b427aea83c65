#pragma once
// A station in the test's own folder, an answerer that records the boxes, and a clean start for
// the main window's tests.

#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/common/MainServices.h"
#include "app/main/Sonavel_FNStartup.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>

namespace maintest {

// Answers boxes from a queue (default: the first button's answer for OK boxes, else No) and
// folder choosers with a fixed folder.
class RecordingAnswerer : public ui::Answerer {
public:
    std::deque<int> answers;
    QStringList boxes;
    QString folder;
    int browses = 0;
    int msgBox(const QString& prompt, int buttons, const QString&) override
    {
        boxes << prompt;
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        const int kind = buttons & 7;
        return kind == ui::vbOKOnly ? ui::vbOK : kind == ui::vbOKCancel ? ui::vbCancel : ui::vbNo;
    }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    bool browseForFolder(const QString&, QString& chosen) override
    {
        ++browses;
        chosen = folder;
        return !folder.isEmpty();
    }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }
};

inline QString DataFolder()
{
    const QString folder = testsupport::TestPath("stations");
    QDir().mkpath(folder);
    return folder;
}

// A version-3 station database in the data folder.
inline QString MakeStation(const QString& name, const QString& title = "Test FM")
{
    const QString path = DataFolder() + "/" + name;
    QString t = title;
    EXPECT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, t), 0);
    clsSVDatabase structure;
    EXPECT_EQ(structure.ValidateSVDatabase(path), 0);
    return path;
}

// The settings a first start would ask for, so that the start-up goes straight through.
inline void PresetSettings()
{
    using namespace Registry;
    SaveRegLong(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "PromptedForBelvoraSetup", 1, 0);
    SaveRegString(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath", DataFolder(), QString());
}

class MainFixture : public ::testing::Test {
protected:
    RecordingAnswerer answerer;
    void SetUp() override
    {
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        MainWindow::ResetServices();
        ui::SetUnattended(false);
        ui::SetAnswerer(&answerer);
        PresetSettings();
    }
    void TearDown() override
    {
        ui::SetAnswerer(nullptr);
        ui::SetUnattended(false);
        SetProgramDatabase(nullptr);
        Sonavel_FN::ResetStartupState();
        MainWindow::ResetServices();
        ResetProgramState();
    }
};

} // namespace maintest
