#pragma once
// The main window's start-up over a station alone in the data folder and a generated cart store of
// one cart that a profile of the maker's playout system points at.

#include "MainWindowTestSupport.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "platform/audio/AudioDevices.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace maintest {

class CartStoreMainFixture : public MainFixture {
protected:
    // Makes the station and a store holding `cart` as cart 5 (a WAV of 4 seconds) for a profile of
    // `players` cart players.
    void MakeStationAndStore(const Belvora_Cart_Routines::CartRecord& cart, int players)
    {
        InstallProgramServices();
        MainWindow::Services().ScheduleWindow = [] { return nullptr; };
        MakeStation("only.mdb");
        cartstore::StoreLayout layout;
        layout.NoCarts = 1000;
        store.Create(layout);
        store.WritePartList(1, 1000, {{5, cart}});
        ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(store.StemPath(5) + ".WAV", 4.0));
        QFile profile(GeneralFunctions::GetWindowsFolder() + "/Belvora.ini");
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("[CartPlayers]\r\nTotalNumberCartPlayers=" + QByteArray::number(players) +
                      "\r\n[FileLocations]\r\nData=" + store.PartFolder(1).toUtf8() +
                      "\r\nCarts1=" + store.PartFolder(1).toUtf8() + "\r\n");
    }
    void TearDown() override { MainWindow::ResetServices(); }
    // Devices that write into and read from files in the test's folder `folder`.
    static void UseFileDeviceTable(const QString& folder)
    {
        audio::DeviceEntry output;
        output.Name = "File Output";
        output.Kind = audio::DeviceKind::File;
        output.Folder = testsupport::TestPath(folder);
        ASSERT_TRUE(QDir().mkpath(output.Folder));
        audio::DeviceEntry input = output;
        input.Name = "File Input";
        audio::SetDeviceTable({output}, {input});
    }

    cartstore::CartStoreFixture store{testsupport::TestPath("store")};
};

} // namespace maintest
