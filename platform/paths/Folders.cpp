/*
 * Works out where the program keeps its settings, shipped files, data and temporary files, looking
 * everything up afresh at each call and holding no state between calls. An override variable
 * counts only when it holds an absolute path; otherwise the XDG base folders, and behind them the
 * home folder, give the answer. The program's own folders depend on where the core library was
 * loaded from: an installed tree yields its prefix, anything else the executable's folder.
 * TempFolder alone creates a folder and raises on failure, while BlockedFolder tells which folder
 * keeps the user out of a path.
 */
#include "platform/paths/Folders.h"

#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Err.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace paths {

namespace {

// An absolute path from the environment, cleaned; empty when unset or relative.
QString absoluteVariable(const char* name)
{
    // An unset variable reads as empty, so the one test for a leading slash covers unset, empty
    // and relative values.
    const QString value = QFile::decodeName(qgetenv(name));
    if (!value.startsWith(QLatin1Char('/')))
        return QString();
    return QDir::cleanPath(value);
}

// Closes its descriptor at the end of the scope, also when an error is raised in between. A
// negative value is held but not closed, so the result of a failed open can go straight in and be
// tested afterwards. Copies are barred because two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void refuseTempFolder(const QString& folder, const char* why)
{
    vbrt::Raise(vbrt::errPermissionDenied,
                QStringLiteral("Permission denied (the temporary folder %1 %2)").arg(folder, QLatin1String(why)));
}

} // namespace

QString HomeFolder()
{
    QString home = absoluteVariable("HOME");
    if (!home.isEmpty())
        return home;
    // The entry's strings lie in this buffer, so the path is converted before it goes. An unknown
    // account gives 0 with found left null, hence both tests.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return QDir::cleanPath(QFile::decodeName(found->pw_dir));
    return QStringLiteral("/");
}

QString XdgFolder(const char* variable, const char* homeFallback)
{
    QString value = absoluteVariable(variable);
    if (!value.isEmpty())
        return value;
    return HomeFolder() + QLatin1Char('/') + QLatin1String(homeFallback);
}

QString DebugFolder()
{
    QString set = absoluteVariable("SONAVEL_DEBUG_DIR");
    if (!set.isEmpty())
        return set;
    return XdgFolder("XDG_STATE_HOME", ".local/state") + QLatin1String("/sonavel/DebugFiles");
}

QString TempFolder()
{
    QString set = absoluteVariable("SONAVEL_TEMP_DIR");
    if (!set.isEmpty()) {
        const int err = MakeFolders(set, 0700);
        if (err != 0)
            RaiseErrno(err, set, true);
        return set;
    }

    QString base = absoluteVariable("TMPDIR");
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    const QByteArray name = "sonavel-" + QByteArray::number(static_cast<qulonglong>(::geteuid()));
    QString folder = (base == QLatin1String("/") ? base : base + QLatin1Char('/')) + QFile::decodeName(name);
    // The calls below name the folder relative to this descriptor, so they all act in the same
    // parent even if its path is changed meanwhile.
    const Descriptor parent(::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0)
        RaiseErrno(errno, base, true);
    // An existing entry is the usual case after the first call; the checks below decide whether it
    // is acceptable.
    if (::mkdirat(parent.get(), name.constData(), 0700) != 0 && errno != EEXIST)
        RaiseErrno(errno, folder, true);
    const Descriptor own(::openat(parent.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (own.get() < 0) {
        // Kept because fstatat may overwrite errno. Linux can report a link as ENOTDIR when
        // O_DIRECTORY and O_NOFOLLOW are combined, so the link test comes before the one for a
        // plain file.
        const int err = errno;
        struct stat entry;
        if (err == ELOOP ||
            (::fstatat(parent.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode)))
            refuseTempFolder(folder, "is a link");
        if (err == ENOTDIR)
            refuseTempFolder(folder, "is not a folder");
        errno = err;
        RaiseErrno(errno, folder, true);
    }
    struct stat st;
    // Asked of the open descriptor, not the path, so the answers and the fchmod below concern the
    // very folder that was opened.
    if (::fstat(own.get(), &st) != 0)
        RaiseErrno(errno, folder, true);
    if (!S_ISDIR(st.st_mode))
        refuseTempFolder(folder, "is not a folder");
    if (st.st_uid != ::geteuid())
        refuseTempFolder(folder, "is not owned by this user");
    // Mode 0755 leaves 055 under the mask and is narrowed; 0700 leaves 0 and is not touched.
    if ((st.st_mode & 077) != 0 && ::fchmod(own.get(), 0700) != 0)
        RaiseErrno(errno, folder, true);
    return folder;
}

namespace {

// The folder of the running program's executable.
QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    char buffer[4096];
    // readlink adds no terminating null, so the length is passed on explicitly.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QDir::currentPath();
    return QFileInfo(QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(n)))).absolutePath();
}

// The folder of the core library, which holds this code.
QString coreFolder()
{
    // Any function of this library would do here: only the file holding its address matters.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&executableFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

// The prefix of a core library in <prefix>/lib/sonavel beside <prefix>/share/sonavel, else empty.
QString prefixOf(const QString& libraryFolder)
{
    if (libraryFolder.isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(QDir(libraryFolder).absolutePath());
    if (!folder.endsWith(QLatin1String("/lib/sonavel")))
        return QString();
    // sizeof counts the terminating null, hence the 1 taken off: "/usr/lib/sonavel" loses 12
    // characters and leaves "/usr". "/lib/sonavel" leaves nothing, which stands for the root.
    QString prefix = folder.chopped(int(sizeof "/lib/sonavel") - 1);
    if (prefix.isEmpty())
        prefix = QStringLiteral("/");
    if (!QFileInfo(QDir(prefix).filePath(QStringLiteral("share/sonavel"))).isDir())
        return QString();
    return prefix;
}

} // namespace

QString InstalledPrefix()
{
    return prefixOf(coreFolder());
}

// The parameters hide the functions of the same names, so the result rests on the folders passed
// in, apart from the check for share/sonavel and the lookup in DataFolder.
QString ProgramFolderFor(ProgramFolderKind kind, const QString& executableFolder, const QString& coreFolder)
{
    const QString prefix = prefixOf(coreFolder);
    if (prefix.isEmpty())
        return executableFolder;
    switch (kind) {
    case ProgramFolderKind::Files:
        return QDir(prefix).filePath(QStringLiteral("share/sonavel"));
    case ProgramFolderKind::Library:
        return QDir(prefix).filePath(QStringLiteral("lib/sonavel"));
    case ProgramFolderKind::Writable:
        break;
    }
    return DataFolder();
}

QString ProgramFolder()
{
    return ProgramFolderFor(ProgramFolderKind::Files, executableFolder(), coreFolder());
}

QString ProgramLibraryFolder()
{
    return ProgramFolderFor(ProgramFolderKind::Library, executableFolder(), coreFolder());
}

QString ProgramWritableFolder()
{
    return ProgramFolderFor(ProgramFolderKind::Writable, executableFolder(), coreFolder());
}

QString WindowsFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share") + QLatin1String("/sonavel/Windows");
}

QString DataFolder()
{
    QString set = absoluteVariable("SONAVEL_DATA_DIR");
    if (!set.isEmpty())
        return set;
    return XdgFolder("XDG_DATA_HOME", ".local/share") + QLatin1String("/sonavel");
}

QString SharedDataFolder()
{
    QString set = absoluteVariable("SONAVEL_SHARED_DATA_DIR");
    if (!set.isEmpty())
        return set;
    return InstalledPrefix().isEmpty() ? QString() : QStringLiteral("/var/lib/sonavel/stations");
}

namespace {

QString accountName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QFile::decodeName(found->pw_name);
    return QString::number(static_cast<qulonglong>(uid));
}

} // namespace

std::optional<FolderBlock> BlockedFolder(const QString& localFolder)
{
    if (localFolder.isEmpty())
        return std::nullopt;
    QString folder = QDir::cleanPath(QDir(localFolder).absolutePath());
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0) {
        // errno is read only after faccessat has failed. AT_EACCESS tests the effective user, and
        // both listing and entering must be allowed.
        if (!S_ISDIR(st.st_mode) ||
            ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), R_OK | X_OK, AT_EACCESS) == 0 ||
            errno != EACCES)
            return std::nullopt;
        return FolderBlock{folder, accountName(st.st_uid)};
    }
    if (errno != EACCES)
        return std::nullopt;
    // A folder above it may not be searched: the nearest one this user can still look at.
    while (folder.size() > 1) {
        // stat needs search permission on the folders above, not on the folder itself. If /a/b may
        // not be searched, /a/b/c fails with EACCES but /a/b answers, and so is the one that
        // blocks.
        folder = QFileInfo(folder).absolutePath();
        if (::stat(QFile::encodeName(folder).constData(), &st) == 0)
            return FolderBlock{folder, accountName(st.st_uid)};
        if (errno != EACCES)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace paths
