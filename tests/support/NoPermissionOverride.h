#pragma once
// File permissions that stop the super-user too, for the tests of what a file or folder that cannot
// be read or written does. While a NoPermissionOverride lives, the calling thread has neither of the
// super-user's ways past file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH leave its effective
// capabilities; they stay permitted and come back when it ends), so a test run as root (as CI runs
// them) meets the permissions of its own files as their owner would, and runs rather than skips. For
// an ordinary user it changes nothing.
//
// Capabilities belong to a thread: what the test checks must open its files on the thread that made
// the guard.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class NoPermissionOverride {
public:
    NoPermissionOverride()
    {
        if (!Call(SYS_capget, saved_)) {
            ADD_FAILURE() << "capget: " << std::strerror(errno);
            return;
        }
        Sets bound = saved_;
        bool held = false;
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            held = held || (bound[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
            bound[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        }
        if (!held)
            return; // none to drop (an ordinary user)
        if (!Call(SYS_capset, bound)) {
            ADD_FAILURE() << "capset: " << std::strerror(errno);
            return;
        }
        dropped_ = true;
    }
    ~NoPermissionOverride()
    {
        if (dropped_)
            Call(SYS_capset, saved_);
    }
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

private:
    using Sets = std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3>;

    // capget or capset of the calling thread (pid 0).
    static bool Call(long call, Sets& sets)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(call, &header, sets.data()) == 0;
    }

    Sets saved_{};
    bool dropped_ = false;
};

} // namespace testsupport
