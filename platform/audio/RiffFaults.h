#pragma once
// The RIFF files' fault seam: every write of `RiffFile` goes through here, so that a test build can
// make the disk full under a file that is being written, from a chosen byte on.
//
// Only a build configured with SONAVEL_FAULTS=ON has the fault (RiffFaults.cpp is then compiled
// with SONAVEL_FAULTS=1); in every other build `Built()` is false, `SetDiskFullFrom` does nothing
// and `PWrite` is the plain system call.
//
// The fault strikes only files that `RiffFile::Open` created (MMIO_CREATE or MMIO_CREATENEW): a
// write that reaches the chosen byte is cut there (the bytes before it are written), one that
// starts at or after it fails with ENOSPC. Bytes before the chosen one can always be written again,
// as on a full disk, where what a file already holds can be rewritten in place.
//
//   audio::riffaults::SetDiskFullFrom(12000); // the files being written cannot pass byte 12000
//   ...
//   audio::riffaults::SetDiskFullFrom(-1);    // room again

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace audio::riffaults {

// Whether the fault can be set in this build.
bool Built();
// From now on, writes of the created files past byte `from` fail with ENOSPC; a negative value
// ends the fault.
void SetDiskFullFrom(int64_t from);
// pwrite(2) through the seam; `created` tells whether the file is one the fault strikes.
ssize_t PWrite(int fd, const void* data, size_t size, int64_t at, bool created);

} // namespace audio::riffaults
