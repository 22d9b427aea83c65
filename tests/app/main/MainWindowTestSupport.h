#pragma once
// A station in the test's own folder, an answerer that records the boxes, and the settings of a
// start that asks nothing, for the main window's tests.

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/Sonavel_FNStartup.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>

namespace maintest {

inline QString DataFolder()
{
    QString folder = testsupport::TestPath("stations");
    QDir().mkpath(folder);
    return folder;
}

// A version-3 station database in the data folder.
inline QString MakeStation(const QString& name, const QString& title = "Test FM")
{
    QString path = DataFolder() + "/" + name;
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
    // Boxes from the queue, then OK for an OK box, Cancel for OK and Cancel, else No; folder
    // choosers Cancel unless told a folder.
    testsupport::ScriptedAnswerer answerer;
    void SetUp() override
    {
        answerer.boxRule = [](const testsupport::AskedDialog& box) {
            const int kind = box.buttons & 7;
            return kind == ui::vbOKOnly ? ui::vbOK : kind == ui::vbOKCancel ? ui::vbCancel : ui::vbNo;
        };
        PresetSettings();
    }
};

} // namespace maintest
