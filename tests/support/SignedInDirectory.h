#pragma once
// The default directory opened, signed in as the program and made the program's directory.

#include "app/common/Sonavel_FNDirectory.h"
#include "platform/directory/Directory.h"

#include <gtest/gtest.h>

namespace testsupport {

inline void SignInDirectory(VTDirectory::clsVTDirectoryLocal& directory)
{
    bool failed = true;
    directory.OpenDefault(true, failed);
    ASSERT_FALSE(failed);
    ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
    Sonavel_FN::SetDirectory(&directory);
}

} // namespace testsupport
