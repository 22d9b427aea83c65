#include "app/playout/CartStoreServices.h"

#include "app/common/MainServices.h"
#include "app/playout/Belvora_Cart_Recordings.h"
#include "app/playout/Belvora_Cart_Routines.h"

#include <algorithm>

void InstallCartStoreServices()
{
    MainWindow::MainServices& services = MainWindow::Services();
    // The second argument, a registry key, is not read: the profile always names its ini file.
    services.LoadWendralSettings = [](const QString& iniFile, const QString&) {
        Belvora_Cart_Routines::LoadWendralSettings(iniFile);
        MainWindow::Services().NumberOfCartPlayers =
            std::clamp<int32_t>(Belvora_Cart_Routines::WendralSettings().TotalNumberCartPlayers, 0, 6);
    };
    services.ConnectWendralParts = [](int32_t part, bool messages) -> int32_t {
        if (part < 0 || part > Belvora_Cart_Routines::kWendralPartCount)
            return -1;
        if (Belvora_Cart_Routines::ConnectWendralParts(static_cast<int16_t>(part), !messages, false))
            return -1;
        // The store opened whole: recordings that a killed program cut short are settled now.
        if (part == 0)
            Belvora_Cart_Routines::RecoverCutRecordings();
        return 0;
    };
}
