// The program's services read the cart store's settings, set the number of cart players and
// connect the store's parts.

#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/audio/AudioDevices.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace Belvora_Cart_Routines;

TEST(ProgramServicesCartStoreTest, TheSettingsSetThePlayersAndThePartsConnect)
{
    InstallProgramServices();
    MainWindow::MainServices& services = MainWindow::Services();
    ASSERT_TRUE(services.LoadWendralSettings);
    ASSERT_TRUE(services.ConnectWendralParts);
    audio::SetDeviceTable(std::vector<audio::DeviceEntry>(3), {});

    cartstore::CartStoreFixture store(testsupport::TestPath("store"));
    cartstore::StoreLayout layout;
    layout.NoCarts = 1500;
    store.Create(layout);
    // The generated profile configures no players; an empty profile leaves the count to the devices.
    services.LoadWendralSettings(store.ProfileIni(), QStringLiteral("ignored"));
    EXPECT_EQ(services.NumberOfCartPlayers, 0);
    store.WriteRaw(store.ProfileIni(), "[FileLocations]\r\nCarts1=" + store.PartFolder(1).toUtf8() +
                                           "\r\nCarts2=" + store.PartFolder(2).toUtf8() + "\r\n");
    services.LoadWendralSettings(store.ProfileIni(), QString());
    EXPECT_EQ(services.NumberOfCartPlayers, 3);
    EXPECT_EQ(WendralSettings().NoCarts, 1500);

    testsupport::ScriptedAnswerer answerer;
    answerer.defaultAnswer = ui::vbYes;
    EXPECT_EQ(services.ConnectWendralParts(0, true), 0);
    EXPECT_EQ(answerer.Boxes().size(), 2);
    EXPECT_EQ(QFileInfo(store.ListPath(2)).size(), 500 * 300);
    EXPECT_EQ(services.ConnectWendralParts(12, false), -1);

    // A part without a folder fails quietly when no messages are wanted.
    WendralParts()[2].Folder.clear();
    EXPECT_EQ(services.ConnectWendralParts(2, false), -1);
    EXPECT_EQ(answerer.Boxes().size(), 2);
    audio::ResetDeviceTable();
}

} // namespace
