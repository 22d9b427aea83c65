/*
 * Carries writes to pwrite, and in a build with SONAVEL_FAULTS set cuts or refuses those to
 * created files that would pass a chosen offset.
 */
#include "platform/audio/RiffFaults.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace audio::riffaults {

#if defined(SONAVEL_FAULTS) && SONAVEL_FAULTS

namespace {

std::atomic<int64_t>& FullFrom()
{
    static std::atomic<int64_t> from{-1};
    return from;
}

} // namespace

bool Built()
{
    return true;
}

void SetDiskFullFrom(int64_t from)
{
    FullFrom() = from < 0 ? -1 : from;
}

ssize_t PWrite(int fd, const void* data, size_t size, int64_t at, bool created)
{
    const int64_t from = FullFrom();
    if (created && from >= 0 && size > 0 && at + int64_t(size) > from) {
        if (at >= from) {
            errno = ENOSPC;
            return -1;
        }
        // With the limit at 12000, 500 bytes at 11800 become 200; a caller's retry at 12000 then
        // gets ENOSPC.
        size = size_t(from - at);
    }
    return ::pwrite(fd, data, size, off_t(at));
}

#else

bool Built()
{
    return false;
}

void SetDiskFullFrom(int64_t)
{
}

ssize_t PWrite(int fd, const void* data, size_t size, int64_t at, bool)
{
    return ::pwrite(fd, data, size, off_t(at));
}

#endif

} // namespace audio::riffaults
