#pragma once
// The error codes the zip and unzip controls leave in ErrorCode after an action. 0 is success.
// Codes 2 to 21 are the ones the program's zip error messages know; codes from 22 on are ours and
// have no message there, so callers read ErrorText() for a readable reason.

#include <QString>
#include <cstdint>

namespace zipctl {

enum ZipErrorCode : int16_t {
    zeOK = 0,
    zeCorrupt = 2, // not a zip file, or its directory is damaged or cut short
    zeBadData = 3, // an entry's data fails its check (CRC, compressed data)
    zeOutOfMemory = 4,
    zeInternal = 5,         // an unknown action code or a fault of the library
    zeCommentTooLong = 7,   // an archive comment of 64K or more
    zeUnsupported = 8,      // an entry compressed or encrypted in a way we cannot read
    zeTempFile = 10,        // the new archive could not be created beside the old one
    zeCannotRead = 11,      // the archive exists but cannot be read
    zeNothingToZip = 12,    // the item list names no file that exists
    zeNoZipFile = 13,       // the archive does not exist (or no archive was named)
    zeCannotWrite = 14,     // the archive (or its folder) cannot be written
    zeCannotReplace = 15,   // the new archive could not be renamed over the old one
    zeMultiVolume = 21,     // a multi-volume archive
    zeCancelled = 22,       // a progress event asked to stop; nothing was changed
    zeUnsafeEntry = 23,     // an entry's name or kind is refused on extraction; nothing extracted
    zeCannotWriteFile = 24, // an extracted file or folder cannot be written
    zeCannotReadFile = 25,  // a file to add cannot be read
};

} // namespace zipctl
