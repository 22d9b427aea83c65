// The cart store's settings: the profile's ini file, Wendrl.ini and the cart players' devices.

#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"

namespace Belvora_Cart_Routines {

namespace {

bool& Loaded()
{
    static bool loaded = false;
    return loaded;
}

} // namespace

WendralSettingsRecord& WendralSettings()
{
    static WendralSettingsRecord settings;
    return settings;
}

bool WendralSettingsLoaded()
{
    return Loaded();
}

void ResetWendralState()
{
    CloseWendralParts();
    for (WendralPart& part : WendralParts()) {
        part.Folder.clear();
        part.ListName.clear();
        part.ListPath.clear();
    }
    WendralSettings() = WendralSettingsRecord();
    for (CartPlayerRecord& player : CartPlayerTable())
        player = CartPlayerRecord();
    PlayerCount() = 0;
    Loaded() = false;
    InitialiseCartPlayers();
}

QString WendralIniFile()
{
    return WendralParts()[1].Folder + QStringLiteral("\\Wendrl.ini");
}

void LoadWendralSettings(const QString&)
{
    InitialiseCartPlayers();
    Loaded() = true;
}

void BackupWendralLists(bool)
{
}

} // namespace Belvora_Cart_Routines
