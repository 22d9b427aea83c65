#pragma once
// Small helpers that tests of every layer share.

#include "platform/vbrt/Err.h"

#include <cstdint>
#include <functional>

namespace testsupport {

// What ErrorOf does with the pending error (vbrt::Err()) when the call raised one.
enum class PendingError {
    Kept,    // stays pending, for the test to read
    Cleared, // cleared, so that the test goes on with none
};

// The number of the error the call raised, 0 when it raised none.
inline int32_t ErrorOf(const std::function<void()>& call, PendingError pending = PendingError::Kept)
{
    try {
        call();
    } catch (const vbrt::VbError& e) {
        if (pending == PendingError::Cleared)
            vbrt::Err().Clear();
        return e.number();
    }
    return 0;
}

} // namespace testsupport
