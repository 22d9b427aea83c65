#pragma once
// Files and folders made in a folder that a group shares.
//
// A folder is a group's when it carries the set-group-ID bit and the group may write it, as the
// folders an administrator makes for the station's users (root:sonavel, mode 2775): what is made
// there takes the folder's group. Whatever the program makes in such a folder keeps the group's
// read and write (a folder also the group's search and the set-group-ID bit) that the creator asked
// for, whatever the umask: under the usual umask 022 a file asked for as 0666 is 0664 and a folder
// asked for as 0777 is 2775, so every member can change what another member made. Outside a
// group's folder the modes stay as the umask makes them.
//
// Use: right after a creator makes an entry it calls KeepGroupBits (or KeepGroupBitsAt) with the
// mode it asked for:
//
//     const int fd = ::open(name, O_CREAT | O_EXCL | O_WRONLY, 0666);
//     vbrt::KeepGroupBits(QFile::decodeName(name), 0666, fd);

#include <QString>

#include <sys/types.h>

namespace vbrt {

// Whether the folder is a group's (set-group-ID and group-writable). A link is followed.
bool IsGroupFolder(const QString& folder);

// For the entry `name` just made in the folder open as `folderFd` (any descriptor of a folder, an
// O_PATH one included), or at `path`: when the folder is a group's, adds the group bits of
// `requested` (a folder also set-group-ID when the group may write it) that the entry lacks. `fd`
// is the entry's descriptor when the creator holds it open for writing, else -1 (the entry is then
// opened without following a link). Only the entry's owner can change its mode. Returns 0 (also
// when nothing was to be done) or the errno value of the step that failed.
int KeepGroupBitsAt(int folderFd, const char* name, mode_t requested, int fd = -1);
int KeepGroupBits(const QString& path, mode_t requested, int fd = -1);

} // namespace vbrt
