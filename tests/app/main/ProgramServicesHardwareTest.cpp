/*
 * Installs the program's services, then changes a line's name in the hardware table and checks
 * that the main window's lookup follows.
 */
#include "app/main/ProgramServices.h"

#include "app/common/MainServices.h"
#include "app/playout/HardwareAPI.h"

#include <gtest/gtest.h>

namespace {

// The main window's hardware line names come from the playout system's table.
TEST(ProgramServicesHardware, LineNamesComeFromTheHardwareTable)
{
    HardwareAPI::ResetHardwareDefinitions();
    // Cleared first, so the assertion below shows that the install supplied the lookup.
    MainWindow::ResetServices();
    InstallProgramServices();
    ASSERT_TRUE(static_cast<bool>(MainWindow::Services().GetHardwareDefinition));
    EXPECT_EQ(MainWindow::GetHardwareDefinition(150), QString());
    // Number 150 maps to Lines[49] of entry 1. It is named after a lookup that gave an empty
    // string, so a cached answer would fail.
    HardwareAPI::HardwareDefinitions()[1].Lines[49].Name = QStringLiteral("Studio light");
    EXPECT_EQ(MainWindow::GetHardwareDefinition(150), QStringLiteral("Studio light"));
    EXPECT_EQ(MainWindow::GetHardwareDefinition(301), QString());
    MainWindow::ResetServices();
    HardwareAPI::ResetHardwareDefinitions();
}

} // namespace
