#include "app/common/GeneralFunctionsExport.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QTreeView>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace GeneralFunctions {

namespace {

QString quoted(QString text)
{
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Sets the pending error of an errno value and shows the error report for it.
void reportErrno(const QString& context, int err)
{
    if (err == EFBIG)
        err = ENOSPC; // a file the disk (or the process's limit) cannot let grow: the disk is full
    const int32_t number = paths::ErrorNumberOfErrno(err, err == ENOENT);
    vbrt::Err().Set(number, vbrt::StandardErrorText(number));
    ReportError(context, number, false);
}

// Takes the writer's lock on a new temporary file. False when the file was taken from its name
// before the lock was had (a cleaner found it unlocked between its creation and the lock).
bool lockedAtItsName(int fd, const QByteArray& name)
{
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return true; // a file system without locks: no cleaner can take the lock either
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Whether a file name has the form of CreateBeside's temporaries: ".~", six hex digits, "~", the
// target's name and "~" (".tmp" after a name that ends in "~").
bool isTemporaryName(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 11 || name[0] != '.' || name[1] != '~' || name[8] != '~')
        return false;
    for (size_t i = 2; i < 8; ++i) {
        if (!isHexDigit(name[i]))
            return false;
    }
    const std::string rest(name + 9);
    if (rest.size() >= 5 && rest.compare(rest.size() - 5, 5, "~.tmp") == 0)
        return true;
    return rest.size() >= 2 && rest.back() == '~' && rest[rest.size() - 2] != '~';
}

// Removes the temporary `name` of the folder when its lock is free and it is still the file opened.
bool removeWhenDead(int folder, const char* name)
{
    // An exclusive lock over a network file system needs a descriptor open for writing.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name, O_RDWR | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name, O_RDONLY | flags);
    if (fd < 0)
        return false;
    struct stat held {};
    struct stat named {};
    const bool dead = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                      ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
                      named.st_ino == held.st_ino;
    const bool removed = dead && ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

} // namespace

int RemoveDeadTemporaries(const QString& localFolder)
{
    if (localFolder.isEmpty())
        return 0;
    const int folder = ::open(encoded(localFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return 0;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    int removed = 0;
    for (const std::string& name : names) {
        if (removeWhenDead(folder, name.c_str()))
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

QString ReplacedFile(const QString& localTarget)
{
    const QFileInfo info(localTarget);
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return localTarget;
}

// ---- ReplacementFile ----

ReplacementFile::ReplacementFile(const QString& localTarget) : m_target(ReplacedFile(localTarget))
{
}

ReplacementFile::~ReplacementFile()
{
    if (!m_committed)
        Discard();
}

int CreateBeside(const QString& localTarget, int& fd, QString& temporary)
{
    struct stat old;
    const bool exists = ::stat(encoded(localTarget).constData(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return EISDIR;
        // The old file is replaced only where it could have been written in place.
        if (::access(encoded(localTarget).constData(), W_OK) != 0)
            return errno;
    }

    const QFileInfo info(localTarget);
    const QString folder = info.absolutePath();
    // The last character differs from the target's, so no suffix of the target ends the name.
    const QString tail = info.fileName().endsWith(QLatin1Char('~')) ? QStringLiteral(".tmp") : QStringLiteral("~");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1/.~%2~%3%4")
                                 .arg(folder)
                                 .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                 .arg(info.fileName(), tail);
        const int made = paths::CreateExclusive(name, exists ? (old.st_mode & 07777) : 0666);
        if (made == -EEXIST)
            continue;
        if (made < 0)
            return -made;
        if (!lockedAtItsName(made, encoded(name))) {
            ::close(made);
            continue;
        }
        paths::KeepDescriptorRoom(made);
        if (exists)
            (void)::fchmod(made, old.st_mode & 07777);
        fd = made;
        temporary = name;
        return 0;
    }
    return EEXIST;
}

int ReplacementFile::Create()
{
    if (m_target.isEmpty())
        return ENOENT;
    if (m_fd >= 0 || m_committed)
        return EBUSY;
    return CreateBeside(m_target, m_fd, m_temporary);
}

int ReplacementFile::Write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return EBADF;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        written += n;
    }
    return 0;
}

int ReplacementFile::Commit()
{
    if (m_temporary.isEmpty())
        return EBADF;
    if (m_fd >= 0 && ::fsync(m_fd) != 0)
        return errno;
    // The descriptor keeps the writer's lock on the temporary until it has its final name; its
    // content reached the disk with the sync, so closing it afterwards cannot lose any of it.
    if (::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) != 0)
        return errno;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_committed = true;
    m_temporary.clear();
    return 0;
}

void ReplacementFile::Discard()
{
    // The name goes while the writer's lock is still held.
    if (!m_temporary.isEmpty()) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

int WriteWholeFile(const QString& localTarget, const QByteArray& bytes, bool* failedOpening)
{
    ReplacementFile file(localTarget);
    int err = file.Create();
    if (failedOpening)
        *failedOpening = err != 0;
    if (err != 0)
        return err;
    err = file.Write(bytes);
    if (err == 0)
        err = file.Commit();
    return err;
}

// ---- List view export ----

bool ExportListViewToCSV(const QTreeView* listView, const QString& path, const QString& separator, bool selectedOnly)
{
    if (!listView || path.isEmpty())
        return false;
    const QAbstractItemModel* model = listView->model();
    if (!model)
        return false;
    const QModelIndex root = listView->rootIndex();
    const int columns = model->columnCount(root);
    if (columns <= 0)
        return false;

    const int rows = model->rowCount(root);
    const QItemSelectionModel* selection = listView->selectionModel();
    auto isSelected = [&](int row) { return selection && selection->rowIntersectsSelection(row, root); };
    int exported = 0;
    for (int row = 0; row < rows; ++row) {
        if (!selectedOnly || isSelected(row))
            ++exported;
    }
    if (exported == 0)
        return false;

    ui::SetMousePointer(ui::vbHourglass);

    const QString openingContext = QStringLiteral("opening the file ") + path + QStringLiteral(" to export to");
    QString error;
    const std::optional<QString> local = paths::TryResolve(path, &error);
    if (!local) {
        ui::SetMousePointer(ui::vbDefault);
        // The drive or share of the path is not mapped (or names a device).
        try {
            (void)paths::ToLocal(path);
        } catch (const vbrt::VbError& e) {
            ReportError(openingContext, e.number(), false);
        }
        return false;
    }

    QString text;
    const QString lineEnd = QStringLiteral("\r\n");
    for (int column = 0; column < columns; ++column) {
        if (column > 0)
            text += separator;
        text += quoted(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    text += lineEnd;
    for (int row = 0; row < rows; ++row) {
        if (selectedOnly && !isSelected(row))
            continue;
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text += separator;
            text += quoted(vbrt::Trim(model->index(row, column, root).data(Qt::DisplayRole).toString()));
        }
        text += lineEnd;
    }

    bool failedOpening = false;
    const int err = WriteWholeFile(*local, vbrt::ToAnsi(text), &failedOpening);
    ui::SetMousePointer(ui::vbDefault);
    if (err != 0) {
        reportErrno(failedOpening ? openingContext
                                  : QStringLiteral("writing the file ") + path + QStringLiteral(" to export to"),
                    err);
        return false;
    }
    return true;
}

bool ExportListViewToCSVFile(const QTreeView* listView, const QString& path, const QString& separator,
                             bool selectedOnly)
{
    return ExportListViewToCSV(listView, path, separator, selectedOnly);
}

} // namespace GeneralFunctions
