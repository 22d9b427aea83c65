/*
 * Maps path texts, Windows or local, to local names and does file system work on them: testing and
 * creating folders, sizes and times, temporary names, copying, moving and deleting trees, and
 * choosing a folder; the path-splitting functions work on the text alone. ShellCopyFiles expands
 * its source into items, plans the steps for all of them before it changes anything, then runs the
 * steps with a Copier that reports progress and can be cancelled. ShellDeleteFiles uses the same
 * expansion and error display but removes item by item. BrowseForFolder talks to its callback
 * through a BrowseDialog and passes the start folder in the global BrowseStartFolder, which has to
 * be set before the first message.
 */
#include "app/common/GeneralFunctionsFiles.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/FileNumbers.h"
#include "platform/vbrt/GroupFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace GeneralFunctions {

// Keeps its value after the chooser closes and is overwritten by the next BrowseForFolder call, so
// it describes only the latest one.
QString BrowseStartFolder;

namespace {

constexpr const char* kCreateFolderContext = "While Attempting to Create Directories on Destination Drive.";

bool isSlash(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Gives -1 when there is no separator, so that callers can take the name from result + 1: "a.txt"
// gives -1 + 1 = 0, the whole text.
qsizetype lastSlash(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSlash(path[i]))
            return i;
    }
    return -1;
}

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

// An empty text is refused before it is resolved, so callers handle it just as a path that cannot
// be mapped.
std::optional<QString> localOf(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return paths::TryResolve(path);
}

// Follows links: a link to a folder counts as a folder, and a link whose target is gone fails.
// Code that must see the link itself calls lstat instead.
bool statOf(const QString& local, struct stat& st)
{
    return ::stat(enc(local).constData(), &st) == 0;
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". A trailing slash is not skipped: "/a/b/"
// gives "/a/b", so a caller that wants the real parent takes the slash off first.
QString localParent(const QString& local)
{
    const qsizetype slash = local.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return local.left(slash);
}

// Trailing slashes are dropped first, so "/a/b/" gives "b"; the root "/" gives an empty name.
QString localName(const QString& local)
{
    QString l = local;
    while (l.size() > 1 && l.endsWith(QLatin1Char('/')))
        l.chop(1);
    return l.mid(l.lastIndexOf(QLatin1Char('/')) + 1);
}

QString joinLocal(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// ---- Name patterns (`*` any run, `?` one character; case ignored; "*.*" is every name) ----

bool hasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Walks both texts once and remembers only the latest star; on a mismatch that star takes one more
// character and matching resumes behind it. With "a*c" and "abcc" the star first takes "b", the
// pattern ends at the first "c" with a character left over, so the star grows to "bc" and the last
// "c" matches.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') ||
                    QStringView(pattern.mid(p, 1)).compare(name.mid(n, 1), Qt::CaseInsensitive) == 0)) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match an empty run, so "abc*" takes "abc".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// A folder that cannot be opened gives the same empty list as an empty one. The names are sorted
// because readdir returns them in no fixed order, and the copy plan and the item order follow this
// list.
QStringList entriesOf(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(enc(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

QStringList matchingEntries(const QString& folder, const QString& pattern)
{
    const QString p = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    QStringList found;
    for (const QString& name : entriesOf(folder)) {
        if (wildcardMatch(p, name))
            found.append(joinLocal(folder, name));
    }
    return found;
}

// The entries a source text names: one path, or the matches of a pattern in its last part.
int32_t expandSource(const QString& source, QStringList& items)
{
    const std::optional<QString> local = paths::TryToLocal(source);
    if (!local || local->isEmpty())
        return shPathNotFound;
    const QString name = localName(*local);
    if (hasWildcard(name)) {
        // Only the last part of the source is treated as a pattern. A missing folder gives
        // shPathNotFound and a folder without a match shFileNotFound; the callers choose their
        // error text by that difference.
        const QString folder = paths::ResolveCase(localParent(*local));
        struct stat st;
        if (!statOf(folder, st) || !S_ISDIR(st.st_mode))
            return shPathNotFound;
        items = matchingEntries(folder, name);
        return items.isEmpty() ? shFileNotFound : 0;
    }
    QString resolved = paths::ResolveCase(*local);
    // The slash has to go before lstat, which would otherwise follow a link to a folder, and
    // before callers compare the item with targets or append "/" to it.
    while (resolved.size() > 1 && resolved.endsWith(QLatin1Char('/')))
        resolved.chop(1);
    struct stat st;
    if (::lstat(enc(resolved).constData(), &st) != 0)
        return shFileNotFound;
    items = {resolved};
    return 0;
}

// Values without a case of their own become shFailed, among them EISDIR, which ShellCopyFiles sets
// when a folder stands where a file should go.
int32_t shellResultOfErrno(int err)
{
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        return shFileNotFound;
    case ENOTDIR:
        return shPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return shAccessDenied;
    case EEXIST:
        return shFileExists;
    case ENOSPC:
    case EDQUOT:
        return shDiskFull;
    default:
        return shFailed;
    }
}

// ---- Copying and deleting trees ----

struct Step {
    QString from;
    QString to;
    enum Kind { File, Folder, Link } kind = File;
    // Bytes of a regular file; 0 for folders and links, so the sum over all steps is the amount of
    // data to copy.
    int64_t size = 0;
};

// The steps that copy `from` to `to`: folders before what they hold; links are copied as links.
void planCopy(const QString& from, const QString& to, std::vector<Step>& steps, bool top)
{
    struct stat st;
    // An item named by the caller is followed when it is a link, so its content is copied; entries
    // found below it are examined with lstat and stay links. This also keeps the recursion from
    // going round through a link to a parent folder.
    const bool ok = top ? statOf(from, st) : ::lstat(enc(from).constData(), &st) == 0;
    if (!ok)
        return;
    if (S_ISLNK(st.st_mode)) {
        steps.push_back({from, to, Step::Link, 0});
    } else if (S_ISDIR(st.st_mode)) {
        steps.push_back({from, to, Step::Folder, 0});
        // The listing is complete and its handle closed before the recursion starts, so a deep
        // tree does not hold one open folder per level.
        for (const QString& name : entriesOf(from))
            planCopy(joinLocal(from, name), joinLocal(to, name), steps, false);
    } else if (S_ISREG(st.st_mode)) {
        // Sockets, pipes and devices get no step and are left out of the copy.
        steps.push_back({from, to, Step::File, static_cast<int64_t>(st.st_size)});
    }
}

// Negative, so it cannot be mistaken for an errno value, which is positive.
constexpr int kCancelled = -1;

// One object serves a whole operation: m_done adds up the bytes of all the files it copies, to be
// measured against the total given to the progress display. The display is only referenced and
// must outlive the Copier.
class Copier {
public:
    explicit Copier(ui::FileOperationProgress& progress) : m_progress(progress) {}

    // Copies a file to a new name beside the target and renames it into place (replacing only
    // when asked). Returns 0, an errno value or kCancelled.
    int copyFile(const Step& step, bool replace)
    {
        const int in = ::open(enc(step.from).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return errno;
        struct stat st;
        if (::fstat(in, &st) != 0) {
            const int err = errno;
            ::close(in);
            return err;
        }
        QString temp;
        int out = -1;
        // CreateExclusive reports failure as a negated errno value. Only a taken name (-EEXIST) is
        // worth another random one; other errors end the loop, and after 100 taken names -out is
        // EEXIST.
        for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
            temp = joinLocal(localParent(step.to),
                             QStringLiteral(".%1.~%2")
                                 .arg(localName(step.to))
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            // Mode 0600 keeps the content to its owner while it is being written; the source's
            // mode is set once the data is complete.
            out = paths::CreateExclusive(temp, 0600);
            if (out < 0 && out != -EEXIST)
                break;
        }
        if (out < 0) {
            ::close(in);
            return -out;
        }
        int err = 0;
        std::vector<char> buffer(1 << 20);
        while (err == 0) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                break;
            }
            if (n == 0)
                break;
            ssize_t written = 0;
            // write may take fewer bytes than offered, so the loop goes on from the first byte not
            // yet written.
            while (written < n) {
                const ssize_t w = ::write(out, buffer.data() + written, static_cast<size_t>(n - written));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    err = errno;
                    break;
                }
                written += w;
            }
            m_done += n;
            // Asked after each block of at most 1 MiB (1 << 20 bytes), so a large file can be
            // cancelled midway. The cancel travels in `err` and so passes through the same cleanup
            // as a failure.
            if (err == 0 && !m_progress.step(m_done, localName(step.from)))
                err = kCancelled;
        }
        if (err == 0) {
            ::fchmod(out, st.st_mode & 07777);
            // A copy into a group's folder is the group's to change, as what the program makes there.
            (void)vbrt::KeepGroupBits(temp, 0666, out);
            // The times are set after the last write, since a write would set the modification
            // time anew.
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(out, times);
        }
        // Some file systems report a failed write only at close, so its result counts too; an
        // earlier error is kept because it is the cause.
        if (::close(out) != 0 && err == 0)
            err = errno;
        ::close(in);
        // The target name changes only here, when the data is complete. Without `replace`, a file
        // that appeared under the name since the caller looked makes the rename fail instead of
        // being overwritten.
        if (err == 0) {
            if (replace)
                err = ::rename(enc(temp).constData(), enc(step.to).constData()) == 0 ? 0 : errno;
            else
                err = paths::RenameNoReplace(temp, step.to);
        }
        // Covers a failed or cancelled copy and a failed rename; after a successful rename the
        // temporary name no longer exists.
        if (err != 0)
            ::unlink(enc(temp).constData());
        return err;
    }

    // Reports a name without adding bytes, for links, whose size counts as 0; false means the user
    // cancelled.
    bool tick(const QString& name) { return m_progress.step(m_done, name); }

private:
    ui::FileOperationProgress& m_progress;
    int64_t m_done = 0;
};

// Removes a file, a link or a folder with all it holds, never following a link. Returns 0 or errno.
int removeAt(int dirFd, const char* name)
{
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name, 0) == 0 ? 0 : errno;
    // If the entry has become a link since fstatat, O_NOFOLLOW makes the open fail rather than
    // lead into the link's target.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // On success `dir` owns `fd` and closedir closes it; only the failure branch closes it by
    // hand, saving errno first because close may change it.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    // The names are collected before anything is removed, since it is unspecified how readdir
    // behaves when entries vanish during the listing.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    int err = 0;
    for (const std::string& child : names) {
        // Children are addressed through the open folder, not by a path, so renaming a parent
        // meanwhile does not redirect the removal. The first failure stops the work, and what is
        // already removed stays removed.
        err = removeAt(::dirfd(dir), child.c_str());
        if (err != 0)
            break;
    }
    ::closedir(dir);
    if (err != 0)
        return err;
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

int removeTree(const QString& local)
{
    return removeAt(AT_FDCWD, enc(local).constData());
}

// Expects an errno value, so callers that hold an sh... result turn it into ENOENT or ENOTDIR
// before the call.
void showShellError(const QString& action, const QString& name, int err)
{
    ui::MsgBox(QStringLiteral("Cannot %1 %2: %3").arg(action, name, QString::fromLocal8Bit(std::strerror(err))),
               ui::vbCritical | ui::vbOKOnly);
}

// Counts steps of 100 nanoseconds since 1601. One second and 500 ns after the start of 1970 gives
// (1 + 11644473600) * 10000000 + 5 = 116444736010000005.
int64_t fileTime(const timespec& t)
{
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
    return (static_cast<int64_t>(t.tv_sec) + kSecondsFrom1601To1970) * 10000000LL + t.tv_nsec / 100;
}

// The drive type of the file system that holds a folder.
int32_t driveTypeOf(const QString& folder)
{
    char real[PATH_MAX];
    // The mount table lists real paths, so links are resolved before the folder is compared with
    // it.
    if (!::realpath(enc(folder).constData(), real))
        return DRIVE_NO_ROOT_DIR;
    struct stat st;
    if (::stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
        return DRIVE_NO_ROOT_DIR;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return DRIVE_UNKNOWN;
    const QByteArray target(real);
    QByteArray bestPoint;
    QByteArray bestType;
    // Fields are separated by blanks; blanks inside them are written as \040.
    const auto unescape = [](const QByteArray& field) {
        QByteArray out;
        for (qsizetype i = 0; i < field.size(); ++i) {
            // A backslash followed by three octal digits is one byte: "My\040Disk" gives octal 040
            // = 32, a blank, and i skips the digits. Where the digits do not parse, the backslash
            // is kept as it stands.
            if (field[i] == '\\' && i + 3 < field.size()) {
                bool ok = false;
                const int value = field.mid(i + 1, 3).toInt(&ok, 8);
                if (ok) {
                    out.append(static_cast<char>(value));
                    i += 3;
                    continue;
                }
            }
            out.append(field[i]);
        }
        return out;
    };
    // /proc files have no size: read them whole, not up to atEnd().
    const QList<QByteArray> lines = mounts.readAll().split('\n');
    for (const QByteArray& mountLine : lines) {
        const QList<QByteArray> fields = mountLine.split(' ');
        if (fields.size() < 3)
            continue;
        const QByteArray point = unescape(fields[1]);
        // The added slash makes the comparison end at a whole name, so "/mnt/ab" is not taken to
        // lie inside "/mnt/a".
        const bool inside = point == "/" || target == point || target.startsWith(point + '/');
        // The longest mount point holds the folder: for "/mnt/a/x", "/mnt/a" beats "/". With equal
        // length the later line wins, because a later mount on the same point covers the earlier
        // one.
        if (inside && point.size() >= bestPoint.size()) {
            bestPoint = point;
            bestType = fields[2];
        }
    }
    static const QList<QByteArray> remote = {"nfs",       "nfs4",           "cifs",  "smb3",       "smbfs",
                                             "sshfs",     "fuse.sshfs",     "9p",    "afs",        "ceph",
                                             "glusterfs", "fuse.glusterfs", "davfs", "fuse.rclone"};
    // The file system type is tested before the mount point, so a network share or a disc mounted
    // below /media is not reported as removable.
    if (remote.contains(bestType))
        return DRIVE_REMOTE;
    if (bestType == "iso9660" || bestType == "udf")
        return DRIVE_CDROM;
    if (bestType == "tmpfs" || bestType == "ramfs")
        return DRIVE_RAMDISK;
    if (bestPoint.startsWith("/media/") || bestPoint.startsWith("/run/media/"))
        return DRIVE_REMOVABLE;
    // A folder that no listed mount covers (inside a chroot the root is not listed) lies on the
    // root file system.
    return DRIVE_FIXED;
}

} // namespace

// ---- Folders ----

bool CreateFolderPath(const QString& path, bool quiet)
{
    // For a network path only the last folder is made, by a single mkdir, so its parent has to
    // exist. When that fails the user is asked to create the path by hand, unless `quiet` is set.
    // Other paths go through paths::MakeFolders.
    if (paths::IsUncPath(path)) {
        vbrt::Err().Clear();
        const std::optional<QString> local = localOf(path);
        if (local) {
            if (::mkdir(enc(*local).constData(), 0777) == 0)
                return true;
            // mkdir also fails when the name is taken; a folder that is already there counts as
            // success, a file of that name does not.
            struct stat st;
            if (statOf(*local, st) && S_ISDIR(st.st_mode)) {
                vbrt::Err().Clear();
                return true;
            }
        }
        if (!quiet)
            ui::MsgBox(QStringLiteral("You must manually create the path : ") + path, ui::vbInformation);
        return false;
    }

    // The old pointer is kept and put back after the try block, so that it returns on success and
    // on a VbError alike.
    const int pointer = ui::MousePointer();
    ui::SetMousePointer(ui::vbHourglass);
    bool made = true;
    try {
        const QString local = paths::Resolve(path);
        const int err = paths::MakeFolders(local);
        if (err != 0)
            paths::RaiseErrno(err, local, true);
    } catch (const vbrt::VbError&) {
        made = false;
        if (!quiet)
            ReportError(QLatin1String(kCreateFolderContext), vbrt::Err().Number, false);
    }
    ui::SetMousePointer(pointer);
    return made;
}

double GetFileSize(const QString& path)
{
    // -1 stands for a path that cannot be mapped, a missing entry or one that is not a regular
    // file, while 0 is an empty file; callers have to keep the two apart.
    const std::optional<QString> local = localOf(path);
    struct stat st;
    if (!local || !statOf(*local, st) || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<double>(st.st_size);
}

bool FileCanBeOpened(const QString& path)
{
    const std::optional<QString> local = localOf(path);
    if (!local)
        return false;
    // O_PATH asks for no read right on the file itself, so the answer depends on whether the entry
    // can be reached, not on whether its content may be read.
    const int fd = ::open(enc(*local).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool file = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return file;
}

bool FolderExists(const QString& path)
{
    const std::optional<QString> local = localOf(path);
    struct stat st;
    return local && statOf(*local, st) && S_ISDIR(st.st_mode);
}

bool DirectoryExists(const QString& path)
{
    DebugLogIndent(QStringLiteral("Start DirectoryExists"), 5, 1);
    bool found = false;
    if (!path.isEmpty()) {
        // The form of the text decides the test: a trailing separator opens the folder, a wildcard
        // in the last name looks for matches, and other texts look for one entry. A bare share or
        // drive gets the separator first: "\\server\share" has one backslash after the leading two
        // and becomes "\\server\share\", and "C:" becomes "C:\".
        QString listed = path;
        if (paths::IsUncPath(listed)) {
            QString rest = listed.mid(2);
            rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
            if (rest.count(QLatin1Char('\\')) == 1 && !rest.endsWith(QLatin1Char('\\')))
                listed += QLatin1Char('\\');
        } else if (listed.size() == 2 && paths::HasDriveLetter(listed)) {
            listed += QLatin1Char('\\');
        }
        DebugLog(QStringLiteral("Call Dir(") + listed + QStringLiteral(", vbDirectory)"), -1);

        if (const std::optional<QString> local = paths::TryToLocal(listed)) {
            if (isSlash(listed.back())) {
                // A folder's listing: its entries ("." among them).
                const QString folder = paths::ResolveCase(*local);
                DIR* dir = ::opendir(enc(folder).constData());
                // Being able to open the folder is enough, so an empty one is found too.
                if (dir) {
                    found = true;
                    ::closedir(dir);
                }
            } else if (hasWildcard(localName(*local))) {
                found = !matchingEntries(paths::ResolveCase(localParent(*local)), localName(*local)).isEmpty();
            } else {
                struct stat st;
                // The kind of entry is not checked, so a file of that name gives true as well;
                // FolderExists is the test for folders only.
                found = statOf(paths::ResolveCase(*local), st);
            }
        }
    }
    DebugLogIndent(QStringLiteral("End DirectoryExists (") +
                       (found ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char(')'),
                   5, 2);
    return found;
}

// ---- Path splitting ----

QString GetFileNameFromPath(const QString& path)
{
    return path.mid(lastSlash(path) + 1);
}

// Only the last extension goes: "C:\a\b.tar.gz" gives "b.tar". A name whose only dot comes first,
// such as ".profile", gives an empty title.
QString GetFileTitle(const QString& path)
{
    const QString name = GetFileNameFromPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString GetFileNameNoExtension(const QString& path)
{
    return GetFileTitle(path);
}

// Keeps the folder part, unlike GetFileTitle. The search stops at the last separator, so a dot in
// a folder name is left alone: "C:\a.b\file" comes back unchanged and "C:\a.b\f.txt" gives
// "C:\a.b\f".
QString RemoveExtensionText(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSlash(path[i]))
            return path;
        if (path[i] == QLatin1Char('.'))
            return path.left(i);
    }
    return path;
}

QVariant RemoveExtension(const QString& path)
{
    return QVariant(RemoveExtensionText(path));
}

// The extension comes without its dot. A name that has no dot is returned whole, "README" for
// "C:\README", whereas "a." gives an empty text.
QString GetFileExtension(const QString& path)
{
    const QString name = GetFileNameFromPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

// "C:\a\b.txt" gives "C:\a", or "C:\a\" with the backslash. A path without a separator gives an
// empty text, or a lone backslash.
QString GetParentFolder(const QString& path, bool withBackslash)
{
    const qsizetype slash = lastSlash(path);
    QString folder = slash < 0 ? QString() : path.left(slash);
    if (withBackslash)
        folder += QLatin1Char('\\');
    return folder;
}

QString GetFolderOfPath(const QString& path, bool withBackslash)
{
    return GetParentFolder(path, withBackslash);
}

// ---- Platform folders and disks ----

QString GetShortPath(const QString& path)
{
    // No shortened form is computed: an existing entry gives its full local path, and other paths
    // give an empty text.
    const std::optional<QString> local = localOf(path);
    return local && paths::EntryExists(*local) ? *local : QString();
}

QString GetWindowsFolder()
{
    QString folder = paths::WindowsFolder();
    // The folder is created on request here, while GetSpecialFolderPath returns the same path for
    // CSIDL_WINDOWS without creating it.
    paths::MakeFolders(folder);
    return folder;
}

// Creates nothing. The three application data numbers share one folder, and a number without a
// case gives an empty text.
QString GetSpecialFolderPath(int32_t folder)
{
    QString dataHome = paths::XdgFolder("XDG_DATA_HOME", ".local/share");
    switch (folder) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case CSIDL_MYMUSIC:
        return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO:
        return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    case CSIDL_MYPICTURES:
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA:
        return dataHome;
    case CSIDL_WINDOWS:
        return paths::WindowsFolder();
    case CSIDL_PROGRAM_FILES:
        return dataHome + QStringLiteral("/sonavel/Program Files");
    case CSIDL_PROGRAM_FILES_COMMON:
        return dataHome + QStringLiteral("/sonavel/Program Files/Common Files");
    default:
        return QString();
    }
}

QString GetDrivesOfType(int32_t driveType)
{
    QString letters;
    for (const QString& letter : paths::MappedDriveLetters()) {
        if (driveTypeOf(paths::DriveFolder(letter)) == driveType)
            letters += letter;
    }
    return letters;
}

uint64_t GetDiskFreeSpace(const QString& path, int32_t selector)
{
    // The selector has to lie between dsTotalBytes and dsFreeBytesAvailable; the early return also
    // keeps disk.back() below from meeting an empty text. A result of 0 can therefore mean a
    // failed query as well as a full disk.
    if (selector < dsTotalBytes || selector > dsFreeBytesAvailable || path.isEmpty())
        return 0;
    QString disk;
    if (paths::IsUncPath(path) || !paths::HasDriveLetter(path)) {
        disk = path;
    } else {
        // Only the drive counts: "C:\data\x" becomes "C:\", and "C:" gets its backslash below.
        disk = path.left(3);
    }
    if (!isSlash(disk.back()))
        disk += QLatin1Char('\\');
    std::optional<QString> local = localOf(disk);
    if (!local)
        return 0;
    // A local path that does not exist yet: the disk of the nearest folder above it that does.
    QString probe = *local;
    struct statvfs vfs;
    while (::statvfs(enc(probe).constData(), &vfs) != 0) {
        // Only a plain local path climbs, and only when the folder is missing. If "/data/new/sub"
        // and "/data/new" do not exist, "/data" is asked; the root ends the climb, and a missing
        // drive or share gives 0.
        if (errno != ENOENT || probe == QLatin1String("/") || paths::HasDriveLetter(path) || paths::IsUncPath(path))
            return 0;
        probe = localParent(probe.endsWith(QLatin1Char('/')) ? probe.left(probe.size() - 1) : probe);
    }
    // The block counts are in units of f_frsize; f_bsize serves only where the file system leaves
    // that at 0.
    const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    switch (selector) {
    case dsTotalBytes:
        return static_cast<uint64_t>(vfs.f_blocks) * unit;
    case dsTotalFreeBytes:
        return static_cast<uint64_t>(vfs.f_bfree) * unit;
    // f_bavail is what an ordinary user may still fill; f_bfree also counts blocks reserved for
    // the superuser, so it can be larger.
    default:
        return static_cast<uint64_t>(vfs.f_bavail) * unit;
    }
}

// ---- Temporary file names ----

QString GetTempFileName(const QString& folder, const QString& extension)
{
    // The extension is part of a name in the folder: a separator would lead out of it.
    if (extension.contains(QLatin1Char('/')) || extension.contains(QLatin1Char('\\')))
        return QString();
    QString local;
    if (folder.trimmed().isEmpty()) {
        try {
            local = paths::TempFolder();
        } catch (const vbrt::VbError& e) {
            ui::MsgBox(QStringLiteral("Error getting a temporary file name :") + QString::number(e.number()),
                       ui::vbCritical);
            return QString();
        }
    } else {
        const std::optional<QString> given = localOf(folder);
        if (!given)
            return QString();
        local = *given;
    }

    // Title "My App Name" becomes "MYAPPNAME" and then "MYA"; a shorter title gives a shorter
    // prefix.
    QString prefix = ui::AppTitle().toUpper();
    prefix.remove(QLatin1Char(' '));
    prefix = prefix.left(3);

    // As the platform does: a number to start from, then the next free one.
    const quint32 start = QRandomGenerator::global()->bounded(1u, 0x10000u);
    for (quint32 i = 0; i < 0xFFFF; ++i) {
        // Runs through 1 to 0xFFFF once each, never 0. With start = 0xFFFF the first number is
        // 65534 % 65535 + 1 = 65535, and the next is 65535 % 65535 + 1 = 1.
        const quint32 number = (start + i - 1) % 0xFFFF + 1;
        // Number 255 with prefix "MYA" and extension "tmp" gives "MYA00FF.tmp"; only the digits
        // are put in upper case here, the extension stays as given.
        const QString name =
            prefix + QStringLiteral("%1").arg(number, 4, 16, QLatin1Char('0')).toUpper() + QLatin1Char('.') + extension;
        QString candidate = joinLocal(local, name);
        // Made and removed at once: proves the folder takes the file and that the name is free.
        const int fd = paths::CreateExclusive(candidate, 0600);
        // Only a taken name moves on to the next number. Other errors, such as a missing or
        // read-only folder, would hit each name alike, so the search ends at once.
        if (fd == -EEXIST)
            continue;
        if (fd < 0)
            return QString();
        ::close(fd);
        ::unlink(enc(candidate).constData());
        return candidate;
    }
    return QString();
}

QVariant GetTempFileNameVar(const QString& folder, const QString& extension)
{
    return QVariant(GetTempFileName(folder, extension));
}

// ---- File times ----

FileTimes GetFileTimes(const QString& path)
{
    FileTimes times;
    // Missing files, folders and empty files all give the default FileTimes, since GetFileSize
    // returns -1 or 0 for them.
    if (!(GetFileSize(path) > 0))
        return times;
    const std::optional<QString> local = localOf(path);
    struct statx sx;
    if (!local || ::statx(AT_FDCWD, enc(*local).constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return times;
    const auto toTimespec = [](const statx_timestamp& t) { return timespec{t.tv_sec, static_cast<long>(t.tv_nsec)}; };
    times.LastWriteTime = fileTime(toTimespec(sx.stx_mtime));
    times.LastAccessTime = fileTime(toTimespec(sx.stx_atime));
    // Not every file system records a creation time, and the mask tells whether this one did;
    // otherwise the last write time takes its place.
    times.CreationTime = (sx.stx_mask & STATX_BTIME) ? fileTime(toTimespec(sx.stx_btime)) : times.LastWriteTime;
    return times;
}

// ---- Line reading ----

QString ReadLineLF(int16_t fileNumber)
{
    // An empty result can mean a blank line, the end of the file or a number that is not open, so
    // a reading loop has to test for the end itself.
    if (fileNumber <= 0 || !vbrt::IsOpen(fileNumber) || vbrt::Eof(fileNumber))
        return QString();
    QByteArray line;
    for (;;) {
        const QByteArray byte = vbrt::Get(fileNumber, 0, 1);
        if (vbrt::Eof(fileNumber) || byte.isEmpty() || byte[0] == '\n')
            break;
        // Carriage returns are dropped wherever they stand, so "ab" ends up the same whether the
        // line closes with CR LF or LF.
        if (byte[0] != '\r')
            line.append(byte[0]);
    }
    return vbrt::FromAnsi(line);
}

// ---- Shell operations ----

int32_t ShellCopyFiles(const QString& source, const QString& destination, const QString& progressTitle,
                       int32_t /*ownerWindow*/, bool move, bool withConfirmations)
{
    const QString action = move ? QStringLiteral("move") : QStringLiteral("copy");
    QStringList items;
    int32_t result = expandSource(source, items);
    if (result != 0) {
        showShellError(action, source, result == shFileNotFound ? ENOENT : ENOTDIR);
        return result;
    }
    const std::optional<QString> destLocal = paths::TryToLocal(destination);
    if (!destLocal || destLocal->isEmpty()) {
        showShellError(action, destination, ENOTDIR);
        return shPathNotFound;
    }
    QString dest = paths::ResolveCase(*destLocal);
    // Read from the text as given, because the trailing slashes of `dest` are cut next. A trailing
    // separator means "into this folder" even when the folder does not exist yet.
    const bool destIsFolderText = isSlash(destination.back());
    while (dest.size() > 1 && dest.endsWith(QLatin1Char('/')))
        dest.chop(1);
    struct stat destStat;
    const bool destIsFolder = statOf(dest, destStat) && S_ISDIR(destStat.st_mode);
    // One item to a name that is not a folder: the item takes that name.
    const bool toName =
        items.size() == 1 && !hasWildcard(GetFileNameFromPath(source)) && !destIsFolder && !destIsFolderText;

    std::vector<Step> steps;
    for (const QString& item : items) {
        // With item "/s/a.txt" and dest "/d/b", toName gives "/d/b"; otherwise the target is
        // "/d/b/a.txt".
        const QString target = toName ? dest : joinLocal(dest, localName(item));
        // Refuses an item that would land on itself or inside itself, such as "/s/a" to "/s/a/b";
        // the added slash still lets "/s/ab" through. This happens during planning, before
        // anything is changed.
        if (target == item || (QString(target).startsWith(item + QLatin1Char('/')))) {
            showShellError(action, item, EINVAL);
            return shFailed;
        }
        planCopy(item, target, steps, true);
    }
    int64_t total = 0;
    for (const Step& s : steps)
        total += s.size;

    const std::unique_ptr<ui::FileOperationProgress> progress = ui::NewFileOperationProgress();
    progress->begin(progressTitle, total);
    Copier copier(*progress);
    if (!toName) {
        const int err = paths::MakeFolders(dest);
        if (err != 0) {
            progress->end();
            showShellError(action, destination, err);
            return shellResultOfErrno(err);
        }
    } else {
        // The result is not needed here: if the parent is missing, the rename or copy into it
        // fails and reports the error.
        paths::MakeFolders(localParent(dest));
    }

    // A move within one file system renames each item whose target is free.
    std::vector<Step> remaining;
    if (move) {
        std::vector<QString> movedTops;
        for (const QString& item : items) {
            const QString target = toName ? dest : joinLocal(dest, localName(item));
            // EEXIST (the target is taken) and EXDEV (another file system) are not failures here:
            // such items go on to the copy loop, which can ask, merge folders and copy data. Other
            // errors end the move.
            const int err = paths::RenameNoReplace(item, target);
            if (err == 0)
                movedTops.push_back(item);
            else if (err != EEXIST && err != EXDEV) {
                progress->end();
                showShellError(action, item, err);
                return shellResultOfErrno(err);
            }
        }
        for (const Step& s : steps) {
            // Drops the steps of items that were renamed whole, as their sources are gone.
            // Matching with the slash keeps the steps of "/s/ab" when only "/s/a" was moved.
            const bool moved = std::any_of(movedTops.begin(), movedTops.end(), [&](const QString& top) {
                return s.from == top || s.from.startsWith(top + QLatin1Char('/'));
            });
            if (!moved)
                remaining.push_back(s);
        }
    } else {
        remaining = steps;
    }

    // Points into `remaining`, which therefore must not change from here on.
    std::vector<const Step*> copied;
    for (const Step& step : remaining) {
        int err = 0;
        if (step.kind == Step::Folder) {
            err = paths::MakeFolders(step.to);
            if (err == 0)
                copied.push_back(&step);
        } else {
            bool replace = false;
            struct stat existing;
            // lstat also sees a link whose target is missing, which still occupies the name.
            if (::lstat(enc(step.to).constData(), &existing) == 0) {
                if (S_ISDIR(existing.st_mode)) {
                    err = EISDIR;
                } else if (withConfirmations) {
                    const int answer =
                        ui::MsgBox(QStringLiteral("The file '%1' already exists in '%2'.\n\nDo you want to replace it?")
                                       .arg(localName(step.to), localParent(step.to)),
                                   ui::vbYesNoCancel | ui::vbQuestion, progressTitle);
                    if (answer == ui::vbCancel) {
                        progress->end();
                        return shCancelled;
                    }
                    // The skipped file does not enter `copied`, so a move leaves its source where
                    // it is.
                    if (answer == ui::vbNo)
                        continue;
                    replace = true;
                } else {
                    replace = true;
                }
            }
            if (err == 0 && step.kind == Step::Link) {
                char target[PATH_MAX];
                // readlink writes no terminating zero, so one byte of the buffer is held back for
                // it.
                const ssize_t n = ::readlink(enc(step.from).constData(), target, sizeof target - 1);
                if (n < 0) {
                    err = errno;
                } else {
                    target[n] = '\0';
                    // symlink fails on a name that exists, so the old entry has to go first. The
                    // link text is copied unchanged, so a relative link is read from its new
                    // place.
                    if (replace)
                        ::unlink(enc(step.to).constData());
                    err = ::symlink(target, enc(step.to).constData()) == 0 ? 0 : errno;
                }
                if (err == 0 && !copier.tick(localName(step.from)))
                    err = kCancelled;
            } else if (err == 0) {
                err = copier.copyFile(step, replace);
            }
            if (err == 0)
                copied.push_back(&step);
        }
        if (err == kCancelled) {
            progress->end();
            return shCancelled;
        }
        if (err != 0) {
            progress->end();
            showShellError(action, step.from, err);
            return shellResultOfErrno(err);
        }
    }

    // Reached only when no step failed or was cancelled; an early return leaves the sources of
    // copied files in place, though items already renamed stay moved.
    if (move) {
        // What was copied goes from the source; folders go once they are empty.
        for (auto it = copied.rbegin(); it != copied.rend(); ++it) {
            // The plan lists a folder before its contents, so going backwards removes "/s/a/x"
            // before "/s/a". rmdir refuses a folder that is not empty, so one that still holds a
            // skipped file stays.
            const Step& s = **it;
            if (s.kind == Step::Folder)
                ::rmdir(enc(s.from).constData());
            else
                ::unlink(enc(s.from).constData());
        }
    }
    progress->end();
    return 0;
}

int32_t ShellDeleteFiles(const QString& files, const QString& progressTitle, int32_t /*ownerWindow*/, bool toRecycleBin)
{
    QStringList items;
    const int32_t found = expandSource(files, items);
    if (found != 0) {
        showShellError(QStringLiteral("delete"), files, found == shFileNotFound ? ENOENT : ENOTDIR);
        return found;
    }
    const std::unique_ptr<ui::FileOperationProgress> progress = ui::NewFileOperationProgress();
    // Progress counts items here, not bytes: a whole tree is one step, and a cancel takes effect
    // only between items.
    progress->begin(progressTitle, items.size());
    int64_t done = 0;
    for (const QString& item : items) {
        if (!progress->step(done, localName(item))) {
            progress->end();
            return shCancelled;
        }
        int err = 0;
        // moveToTrash tells only success or failure, so each failure is shown as EACCES and
        // returned as shAccessDenied.
        if (toRecycleBin)
            err = QFile::moveToTrash(item) ? 0 : EACCES;
        else
            err = removeTree(item);
        // The first failure ends the work; items before it stay deleted and those after it are not
        // touched.
        if (err != 0) {
            progress->end();
            showShellError(QStringLiteral("delete"), item, err);
            return shellResultOfErrno(err);
        }
        ++done;
    }
    // Brings the display to its full count. The answer is ignored because nothing is left to
    // cancel.
    progress->step(done, QString());
    progress->end();
    return 0;
}

// ---- The folder chooser ----

QString BrowseForFolder(int32_t /*ownerWindow*/, const QString& title, const QString& startFolder, int32_t flags,
                        BrowseCallback callback)
{
    // -1 selects the default style. An edit box lets the user type a name that may not exist, so
    // it brings BIF_VALIDATE with it, the one flag that is tested further down.
    if (flags == -1)
        flags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    if (flags & BIF_EDITBOX)
        flags |= BIF_VALIDATE;
    flags |= BIF_RETURNONLYFSDIRS;

    BrowseStartFolder = startFolder;
    if (!callback)
        callback = BrowseFolderCallback;

    BrowseDialog dialog;
    callback(dialog, BFFM_INITIALIZED, QString(), 0);
    for (;;) {
        // The chooser gets a local path when the text can be mapped, else the text as it is.
        const std::optional<QString> shown = localOf(dialog.selected);
        const QString answer = ui::BrowseForFolder(title, shown ? *shown : dialog.selected);
        if (answer.isEmpty())
            return QString();
        QString chosen = answer;
        if ((flags & BIF_VALIDATE) && !FolderExists(answer)) {
            // The user typed a name that is not a folder: the callback decides.
            dialog.selected = answer;
            // Non-zero opens the chooser again, starting from the typed name stored just before.
            // Zero accepts dialog.selected, which the callback may have changed, and not the typed
            // answer.
            if (callback(dialog, BFFM_VALIDATEFAILED, answer, 0) != 0)
                continue;
            chosen = dialog.selected;
        } else {
            dialog.selected = answer;
            callback(dialog, BFFM_SELCHANGED, answer, 0);
        }
        QString result = paths::ToWindows(paths::TryToLocal(chosen).value_or(chosen));
        // A drive root comes back as "C:" and not "C:\", so it ends without a backslash like other
        // folders.
        if (result.endsWith(QLatin1String(":\\")))
            result.chop(1);
        return result;
    }
}

// For BFFM_VALIDATEFAILED, 1 means ask again and 0 means go on with dialog.selected; the other
// messages return 0.
int32_t BrowseFolderCallback(BrowseDialog& dialog, int32_t message, const QString& parameter, intptr_t /*data*/)
{
    switch (message) {
    case BFFM_INITIALIZED:
        dialog.selected = BrowseStartFolder;
        return 0;
    case BFFM_SELCHANGED:
        if (FolderExists(parameter))
            dialog.status = parameter;
        return 0;
    case BFFM_VALIDATEFAILED: {
        // The name is cut to 260 characters before it is shown, and the same cut name is then
        // created and returned.
        const QString name = parameter.left(260);
        const int answer = ui::MsgBox(QStringLiteral("The folder '") + name + QStringLiteral("' cannot be found") +
                                          QStringLiteral("\n\nDo you want it to be created for you?"),
                                      ui::vbYesNo | ui::vbQuestion);
        if (answer != ui::vbYes)
            return 1;
        // Called with quiet off, so CreateFolderPath reports its own failure and the chooser just
        // opens again.
        if (!CreateFolderPath(name, false))
            return 1;
        // BrowseForFolder takes its result from this field, so the name that was really created
        // has to be put there.
        dialog.selected = name;
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace GeneralFunctions
