// The cart store's settings: any bytes as Wendrl.ini and as the profile's ini file, read through
// LoadWendralSettings (with the category section handed to ParseCategorySection); the input also
// as a category section itself (its lines split at NULs). The settings must end within their
// ranges: NoCarts 1 to 99,999, at most 6 players.
#include "app/common/Sonavel_FNCategories.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

using namespace Belvora_Cart_Routines;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ResetHolders();
    const QString folder = fuzzsupport::FreshFolder("part1");
    if (fuzzsupport::WriteInput("part1/Wendrl.ini", data, size).isEmpty())
        return 0;
    QByteArray profile = "[FileLocations]\r\nCarts1=" + folder.toUtf8() + "\r\n";
    profile += fuzzsupport::Bytes(data, size);
    const QString profilePath = fuzzsupport::WriteInput(
        "Profile1.ini", reinterpret_cast<const uint8_t*>(profile.constData()), static_cast<size_t>(profile.size()));
    LoadWendralSettings(profilePath);
    const WendralSettingsRecord& s = WendralSettings();
    if (s.NoCarts < kLowestNoCarts || s.NoCarts > kHighestNoCarts || s.TotalNumberCartPlayers > 6)
        std::abort();
    const auto& categories = Sonavel_FN::CategoryInfoTables(Sonavel_FN::kSongCategoryInfoTable)->Categories;
    if (categories.size() > size_t(Sonavel_FN::kLastCategoryIndex) + 1)
        std::abort();

    Sonavel_FN::ParseCategorySection(Sonavel_FN::kSongCategoryInfoTable, fuzzsupport::Latin1(data, size));
    if (categories.size() > size_t(Sonavel_FN::kLastCategoryIndex) + 1)
        std::abort();
    return 0;
}
