// Copyright report profiles: any bytes as a .PRF file in the profile folder, listed with its name
// and read for its name, column widths and mode; every width lies within the grid's limits.
#include "app/reports/CopyrightProfiles.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool folderSet = [] {
        qputenv("SONAVEL_COPYRIGHT_PROFILES_DIR", fuzzsupport::FreshFolder(QStringLiteral("profiles")).toUtf8());
        return true;
    }();
    (void)folderSet;
    if (fuzzsupport::WriteInput(QStringLiteral("profiles/input.PRF"), data, size).isEmpty())
        return 0;
    for (const CopyrightProfiles::ListedProfile& listed : CopyrightProfiles::ListProfiles())
        if (listed.Name.size() >= CopyrightProfiles::kProfileNameBuffer)
            std::abort();
    const CopyrightProfiles::Profile profile = CopyrightProfiles::ReadProfile(QStringLiteral("input.PRF"));
    if (profile.Name.size() >= CopyrightProfiles::kProfileNameBuffer)
        std::abort();
    for (int32_t width : profile.ColumnWidths)
        if (width < 0 || width > CopyrightProfiles::kMaxProfileColumnWidth)
            std::abort();
    return 0;
}
