/*
 * Creates, renames and opens file-system entries so that the kernel call itself, where it can,
 * decides whether a name is free or is a link, rather than an earlier check. The functions are
 * independent of each other, except that RenameNoReplace falls back on its detail variant and
 * RaiseErrno takes its number from ErrorNumberOfErrno. Failures come back as errno values, negated
 * where the result is otherwise a descriptor, and RaiseErrno is the step that turns one into a
 * raised error.
 */
#include "platform/paths/SafeFiles.h"

#include "platform/vbrt/Err.h"
#include "platform/vbrt/GroupFolders.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace paths {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

// Walks down one part at a time, with `fd` holding the folder reached so far, so each step is
// relative to an open folder and not to a path that could change meanwhile. Folders made before a
// failing step are left in place.
int MakeFolders(const QString& localPath, mode_t mode)
{
    if (localPath.isEmpty())
        return ENOENT;
    const QByteArray path = encoded(localPath);
    // O_PATH gives a handle that serves only as a starting point for the *at() calls and needs no
    // read permission on the folder.
    int fd = ::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const QList<QByteArray> parts = path.split('/');
    for (const QByteArray& part : parts) {
        if (part.isEmpty() || part == ".")
            continue;
        int next = ::openat(fd, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0 && errno == ENOENT) {
            const bool made = ::mkdirat(fd, part.constData(), mode) == 0;
            // EEXIST means that another process made the entry after the openat() above; the walk
            // goes on and checks what is there.
            if (!made && errno != EEXIST) {
                // Saved before close(), which may overwrite errno.
                const int err = errno;
                ::close(fd);
                return err;
            }
            // The folder just made (or made by someone else meanwhile): never through a link.
            next = ::openat(fd, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (next >= 0) {
                struct stat st;
                int err = 0;
                // With O_PATH and O_NOFOLLOW a link is opened as itself instead of failing, so its
                // type has to be checked here to refuse it.
                if (::fstat(next, &st) != 0)
                    err = errno;
                else if (S_ISLNK(st.st_mode))
                    err = ELOOP;
                else if (!S_ISDIR(st.st_mode))
                    err = ENOTDIR;
                if (err != 0) {
                    ::close(next);
                    ::close(fd);
                    return err;
                }
                // In a group's folder the group keeps what the mode gives it (2775 under umask 022).
                if (made)
                    (void)vbrt::KeepGroupBitsAt(fd, part.constData(), mode);
            }
        }
        // Reached when the part exists but cannot be entered, for example a plain file (ENOTDIR),
        // and when making or reopening it failed to give a descriptor.
        if (next < 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        ::close(fd);
        // The parent is closed only once the child is open, so exactly one descriptor is carried
        // into the next round.
        fd = next;
    }
    ::close(fd);
    return 0;
}

namespace detail {

int RenameNoReplaceWithoutRenameat2(const QByteArray& from, const QByteArray& to)
{
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode)) {
        // link() fails with EEXIST if the target name is taken, so the check and the claim are one
        // step. Until unlink() runs, the file has both names.
        if (::link(from.constData(), to.constData()) == 0) {
            // If the old name cannot be removed, the new one is taken back, so that a reported
            // failure leaves the file under `from`.
            if (::unlink(from.constData()) != 0) {
                const int err = errno;
                ::unlink(to.constData());
                return err;
            }
            return 0;
        }
        // These values can mean that hard links are not available here, so the slower way below is
        // tried. Others, EEXIST among them, are the final answer.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
            return errno;
    }
    // Folders, and file systems without hard links: the check and the rename are two steps.
    struct stat target;
    // lstat() makes a dangling link at `to` count as taken.
    if (::lstat(to.constData(), &target) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace detail

int RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray a = encoded(from);
    const QByteArray b = encoded(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These stand for a kernel or file system that does not support the call or its flag. Errors
    // such as EEXIST or ENOENT are real results and are returned without trying the fallback.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    return detail::RenameNoReplaceWithoutRenameat2(a, b);
}

// The caller owns the descriptor and must close it. A result below 0 is a negated errno value, so
// it cannot be mistaken for a descriptor.
int CreateExclusive(const QString& localPath, mode_t mode, bool readWrite)
{
    if (localPath.isEmpty())
        return -ENOENT;
    const int fd = ::open(encoded(localPath).constData(),
                          O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | (readWrite ? O_RDWR : O_WRONLY), mode);
    if (fd < 0)
        return -errno;
    (void)vbrt::KeepGroupBits(localPath, mode, fd);
    return fd;
}

int OpenForAppend(const QString& localPath)
{
    if (localPath.isEmpty())
        return -ENOENT;
    // O_APPEND puts each write at the current end of the file. The mode matters only when the file
    // is created, and a link as the last part of the path gives -ELOOP.
    const int fd = ::open(encoded(localPath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd >= 0 ? fd : -errno;
}

// An empty path is false, and so is one that lstat() cannot reach for some other reason, such as a
// parent folder without search permission.
bool EntryExists(const QString& localPath)
{
    struct stat st;
    return !localPath.isEmpty() && ::lstat(encoded(localPath).constData(), &st) == 0;
}

void KeepDescriptorRoom(int fd)
{
    // The descriptors kept free for the program's other files (the database's, new day files).
    constexpr rlim_t kDescriptorRoom = 256;
    struct rlimit limit {};
    // With a soft limit of 1024, descriptor 767 changes nothing (767 + 256 = 1023), while 768
    // reaches 1024 and raises the limit. The test for a negative `fd` must come before the cast to
    // the unsigned rlim_t. Once soft equals hard, later calls stop at the last test.
    if (fd < 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        rlim_t(fd) + kDescriptorRoom < limit.rlim_cur || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    (void)::setrlimit(RLIMIT_NOFILE, &limit);
}

// `folder` affects only ENOENT. Zero maps to zero, and values not listed become the general path
// or file access error.
int32_t ErrorNumberOfErrno(int err, bool folder)
{
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        return folder ? vbrt::errPathNotFound : vbrt::errFileNotFound;
    case ENOTDIR:
        return vbrt::errPathNotFound;
    case EEXIST:
        return vbrt::errFileAlreadyExists;
    case EACCES:
    case EPERM:
    case EROFS:
        return vbrt::errPermissionDenied;
    case ENOSPC:
    case EDQUOT:
        return vbrt::errDiskFull;
    case EIO:
        return vbrt::errDeviceIO;
    case EMFILE:
    case ENFILE:
        return vbrt::errTooManyFiles;
    case ENAMETOOLONG:
        return vbrt::errBadFileName;
    case ENOMEM:
        return vbrt::errOutOfMemory;
    case ENXIO:
    case ENODEV:
        return vbrt::errDeviceUnavailable;
    default:
        return vbrt::errPathFileAccess;
    }
}

void RaiseErrno(int err, const QString& localPath, bool folder)
{
    const int32_t number = ErrorNumberOfErrno(err, folder);
    QString text = vbrt::StandardErrorText(number);
    // Both texts go into one arg() call, so a "%2" within the path is not taken for a placeholder.
    text += QStringLiteral(" (%1: %2)").arg(localPath, QString::fromLocal8Bit(std::strerror(err)));
    vbrt::Raise(number, text);
}

} // namespace paths
