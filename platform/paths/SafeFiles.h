#pragma once
// File-system steps that must not be fooled by links or races: making folders, renaming without
// replacing, creating new files exclusively. All take local paths (see Paths.h to map a Windows
// path first) and return 0 or an errno value rather than raising; ErrorNumberOfErrno turns an
// errno value into the error number callers raise.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/types.h>

namespace paths {

// Makes the folder and every missing folder above it. Folders that exist are entered as they are
// (a link the user set up is followed); each folder made here is made with mkdirat() in the
// parent folder held open and then opened with O_NOFOLLOW, so a link put in its place between the
// two steps is refused (ELOOP). `mode` is given to mkdirat (the umask applies; in a group's folder
// the group keeps its bits of `mode`, see vbrt/GroupFolders.h). Returns 0 when the
// path is a folder at the end, else the errno value of the step that failed (ENOTDIR when a part
// is a file).
int MakeFolders(const QString& localPath, mode_t mode = 0777);

// Renames `from` to `to` unless `to` exists (EEXIST then): renameat2(RENAME_NOREPLACE), or, on a
// file system without it, link() and unlink() for a file. Returns 0 or the errno value.
int RenameNoReplace(const QString& from, const QString& to);

namespace detail {
// The fallback of RenameNoReplace on file systems without renameat2 (exposed for tests): link()
// and unlink() for a file; for a folder, or where hard links are refused, a check that `to` is
// free followed by rename().
int RenameNoReplaceWithoutRenameat2(const QByteArray& from, const QByteArray& to);
} // namespace detail

// Creates a new file exclusively (O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC) and returns its descriptor
// open for writing (and reading when `readWrite`), or -errno (-EEXIST when any entry of that name,
// a dangling link included, exists). In a group's folder the file keeps the group's bits of `mode`.
int CreateExclusive(const QString& localPath, mode_t mode = 0666, bool readWrite = false);

// Opens a file for appending, creating it when missing (mode 0600), without following a link
// in the file's place. Returns the descriptor or -errno.
int OpenForAppend(const QString& localPath);

// Whether the path names an entry of any kind (a link is not followed).
bool EntryExists(const QString& localPath);

// For a descriptor the program keeps open for long (a held record file, a temporary file that keeps
// its writer's lock): raises the soft limit of open descriptors to the hard one once `fd` comes
// within 256 of it, so that the program's other files still open; nothing where the limit cannot be
// raised.
void KeepDescriptorRoom(int fd);

// The error number (vbrt::ErrorNumber) that stands for an errno value: ENOENT 53 (76 when
// `folder` is set), EEXIST 58, EACCES/EPERM 70, ENOSPC/EDQUOT 61, EIO 57, EMFILE/ENFILE 67,
// EROFS 70, ENOTDIR 76, ENAMETOOLONG 64, EISDIR/EBUSY/ELOOP/others 75.
int32_t ErrorNumberOfErrno(int err, bool folder = false);

// Raises the error of an errno value; the description is the standard text followed by the path
// and the system's text, e.g. "Permission denied (/srv/x: Permission denied)".
[[noreturn]] void RaiseErrno(int err, const QString& localPath, bool folder = false);

} // namespace paths
