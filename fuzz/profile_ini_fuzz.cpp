// Profile ini files: any bytes as a profile's Settings.ini in a folder-form data location, read
// for the profile's data location in both orders the dialogs use, and that location's kind.
#include "controls/graphics/cProfiles.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/paths/Paths.h"

#include <QDir>

namespace {

// Drive C: of the Windows paths is the private folder's drivec.
void useDrive()
{
    static const bool done = [] {
        const QString drive = fuzzsupport::PathIn("drivec");
        QDir().mkpath(drive + "/Profiles/One");
        paths::SetDriveFolder("C:", drive);
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useDrive();
    if (fuzzsupport::WriteInput("drivec/Profiles/One/Settings.ini", data, size).isEmpty())
        return 0;
    using ProfileLayout::ConnectOrder;
    for (const ConnectOrder order : {ConnectOrder::SQLServerFirst, ConnectOrder::DatabaseFirst}) {
        const QString location = ProfileLayout::DataLocation("c:\\Profiles", "One", order);
        ProfileLayout::LocationKind(location);
        ProfileLayout::IsFolderLocation(location);
    }
    return 0;
}
