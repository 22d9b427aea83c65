/*
 * Adds to a newly made file or folder the group permissions its creator asked for but the umask
 * took away, provided the containing folder is shared by a group. The path form splits off the
 * containing folder, opens it and hands over to the descriptor form, which does the checking and
 * the mode change. Errors come back as errno values, and a folder that isn't shared counts as
 * success.
 */
#include "platform/vbrt/GroupFolders.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vbrt {

namespace {

bool isGroupFolder(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) != 0 && (st.st_mode & S_IWGRP) != 0;
}

// The folder part of a local path ("." for a bare name, "/" for a name at the root).
QByteArray folderOf(const QByteArray& path, QByteArray& name)
{
    QByteArray trimmed = path;
    // Trailing slashes go first, so "a/b/" gives folder "a" and name "b"; the size check keeps "/"
    // itself.
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    name = slash < 0 ? trimmed : trimmed.mid(slash + 1);
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : trimmed.left(slash);
}

} // namespace

bool IsGroupFolder(const QString& folder)
{
    struct stat st {};
    return !folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &st) == 0 && isGroupFolder(st);
}

int KeepGroupBitsAt(int folderFd, const char* name, mode_t requested, int fd)
{
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0)
        return errno;
    if (!isGroupFolder(folder))
        return 0;
    int own = -1;
    if (fd < 0) {
        // O_NONBLOCK keeps the open from waiting on a FIFO with no writer, and O_NOFOLLOW makes it
        // fail on a link.
        own = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (own < 0)
            return errno;
        fd = own;
    }
    struct stat entry {};
    int err = 0;
    if (::fstat(fd, &entry) != 0) {
        err = errno;
    } else {
        mode_t wanted = entry.st_mode & 07777;
        // Bits are only added: under umask 077 a file asked for as 0640 arrives as 0600 and
        // becomes 0640.
        wanted |= requested & S_IRWXG;
        if (S_ISDIR(entry.st_mode) && (wanted & S_IWGRP) != 0)
            wanted |= S_ISGID;
        if (!S_ISDIR(entry.st_mode) && !S_ISREG(entry.st_mode))
            wanted = entry.st_mode & 07777;
        // An entry that already has its bits is left alone, so no ownership is needed for it.
        if (wanted != (entry.st_mode & 07777) && ::fchmod(fd, wanted) != 0)
            err = errno;
    }
    if (own >= 0)
        ::close(own);
    return err;
}

int KeepGroupBits(const QString& path, mode_t requested, int fd)
{
    if (path.isEmpty())
        return ENOENT;
    QByteArray name;
    const QByteArray folder = folderOf(QFile::encodeName(path), name);
    // O_PATH needs no read permission on the folder itself, yet serves for fstat and openat.
    const int folderFd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno;
    const int err = KeepGroupBitsAt(folderFd, name.constData(), requested, fd);
    ::close(folderFd);
    return err;
}

} // namespace vbrt
