#include "platform/vbrt/FileNumbers.h"

#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/GroupFolders.h"
#include "platform/vbrt/HolderResets.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vbrt {

namespace {

constexpr int kMaxFileNumber = 511;
constexpr int kDefaultRecordLength = 128;
constexpr qsizetype kReadChunk = 64 * 1024;
constexpr qsizetype kMaxBlock = qsizetype(1) << 30;

struct OpenFile {
    int fd = -1;
    OpenMode mode = OpenMode::Binary;
    bool canRead = false;
    bool canWrite = false;
    int recordLength = kDefaultRecordLength;
    int64_t position = 0; // 0-based byte offset of the next operation
    bool shortGet = false;
    dev_t device = 0;
    ino_t inode = 0;
    // Input mode: bytes read ahead, starting at bufferStart.
    QByteArray buffer;
    int64_t bufferStart = 0;

    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

using FileTable = std::array<std::unique_ptr<OpenFile>, kMaxFileNumber + 1>;

FileTable& table()
{
    static FileTable files;
    return files;
}

bool isSequentialWrite(OpenMode mode)
{
    return mode == OpenMode::Output || mode == OpenMode::Append;
}

[[noreturn]] void raiseForErrno(int error, bool mustExist, const QString& path)
{
    switch (error) {
    case ENOENT: {
        const QFileInfo info(path);
        if (!QFileInfo(info.absolutePath()).isDir())
            Raise(errPathNotFound);
        Raise(mustExist ? errFileNotFound : errPathFileAccess);
    }
    case ENOTDIR:
        Raise(errPathNotFound);
    case EMFILE:
    case ENFILE:
        Raise(errTooManyFiles);
    case ENAMETOOLONG:
        Raise(errBadFileName);
    case ETXTBSY:
    case EBUSY:
        Raise(errPermissionDenied);
    case ENOSPC:
    case EDQUOT:
        Raise(errDiskFull);
    case EIO:
        Raise(errDeviceIO);
    default:
        Raise(errPathFileAccess);
    }
}

void checkNumber(int fileNumber)
{
    if (fileNumber < 1 || fileNumber > kMaxFileNumber)
        Raise(errBadFileNameOrNumber);
}

OpenFile& openFile(int fileNumber)
{
    checkNumber(fileNumber);
    OpenFile* file = table()[fileNumber].get();
    if (!file)
        Raise(errBadFileNameOrNumber);
    return *file;
}

int64_t fileSize(const OpenFile& file)
{
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        Raise(errDeviceIO);
    return st.st_size;
}

// Reads up to `length` bytes at `offset`; fewer at the end of the file.
QByteArray readAt(const OpenFile& file, int64_t offset, qsizetype length)
{
    QByteArray data(length, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < length) {
        const ssize_t n = ::pread(file.fd, data.data() + done, size_t(length - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Raise(errDeviceIO);
        }
        if (n == 0)
            break;
        done += n;
    }
    data.truncate(done);
    return data;
}

void writeAt(const OpenFile& file, int64_t offset, const char* data, qsizetype length)
{
    qsizetype done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(file.fd, data + done, size_t(length - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == ENOSPC || errno == EDQUOT)
                Raise(errDiskFull);
            Raise(errDeviceIO);
        }
        done += n;
    }
}

// The byte offset of a 1-based position (bytes, or records for Random files).
int64_t offsetOf(const OpenFile& file, int64_t position)
{
    if (position < 1)
        Raise(errBadRecordNumber);
    if (file.mode != OpenMode::Random)
        return position - 1;
    if (position - 1 > INT64_MAX / file.recordLength)
        Raise(errBadRecordNumber);
    return (position - 1) * file.recordLength;
}

} // namespace

int FreeFile(int range)
{
    if (range != 0 && range != 1)
        Raise(errInvalidProcedureCall);
    const int first = range == 0 ? 1 : 256;
    const int last = range == 0 ? 255 : kMaxFileNumber;
    for (int n = first; n <= last; ++n) {
        if (!table()[n])
            return n;
    }
    Raise(errTooManyFiles);
}

namespace {

// Takes the open's lock; false when another open holds a lock that excludes it.
bool takeLock(int fd, OpenLock lock, bool canRead, bool canWrite)
{
    if (lock == OpenLock::None)
        return true;
    struct flock fl {};
    // A shared lock needs read access and an exclusive one write access; a read-only exclusive
    // open or a write-only shared open takes the kind its access allows.
    short type = lock == OpenLock::Shared ? F_RDLCK : F_WRLCK;
    if (type == F_RDLCK && !canRead)
        type = F_WRLCK;
    if (type == F_WRLCK && !canWrite)
        type = F_RDLCK;
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    fl.l_pid = 0;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR)
            continue;
        return false;
    }
    return true;
}

} // namespace

void Open(const QString& path, OpenMode mode, int fileNumber, OpenAccess access, int recordLength, OpenLock lock)
{
    checkNumber(fileNumber);
    if (table()[fileNumber])
        Raise(errFileAlreadyOpen);
    if (recordLength < 0 || recordLength > 32767)
        Raise(errBadRecordLength);
    if (path.isEmpty() || path.contains(QChar(0)))
        Raise(errPathFileAccess);

    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    const bool exists = ::stat(name.constData(), &before) == 0;
    if (exists && S_ISDIR(before.st_mode))
        Raise(errPathFileAccess);
    if (exists) {
        for (const auto& other : table()) {
            if (other && other->device == before.st_dev && other->inode == before.st_ino &&
                (isSequentialWrite(other->mode) || isSequentialWrite(mode)))
                Raise(errFileAlreadyOpen);
        }
    }

    int flags = O_CLOEXEC;
    bool canRead = false;
    bool canWrite = false;
    bool mustExist = false;
    bool fallBackToRead = false;
    switch (mode) {
    case OpenMode::Input:
        if (access == OpenAccess::Write || access == OpenAccess::ReadWrite)
            Raise(errBadFileMode);
        flags |= O_RDONLY;
        canRead = true;
        mustExist = true;
        break;
    case OpenMode::Output:
    case OpenMode::Append:
        if (access == OpenAccess::Read)
            Raise(errBadFileMode);
        flags |= O_WRONLY | O_CREAT | (mode == OpenMode::Output ? O_TRUNC : 0);
        canWrite = true;
        break;
    case OpenMode::Binary:
    case OpenMode::Random:
        if (access == OpenAccess::Read) {
            flags |= O_RDONLY;
            canRead = true;
            mustExist = true;
        } else if (access == OpenAccess::Write) {
            flags |= O_WRONLY | O_CREAT;
            canWrite = true;
        } else {
            flags |= O_RDWR | O_CREAT;
            canRead = canWrite = true;
            fallBackToRead = access == OpenAccess::Default;
        }
        break;
    }

    auto file = std::make_unique<OpenFile>();
    struct stat st {};
    for (int attempt = 0;; ++attempt) {
        const bool writeWanted = canWrite;
        int fd = ::open(name.constData(), flags, 0666);
        if (fd < 0 && fallBackToRead && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            canWrite = false;
            mustExist = true;
        }
        if (fd < 0)
            raiseForErrno(errno, mustExist, path);
        file->fd = fd;
        if (::fstat(fd, &st) != 0)
            Raise(errDeviceIO); // the descriptor is closed with `file`
        if (lock == OpenLock::None || S_ISDIR(st.st_mode))
            break;
        if (!takeLock(fd, lock, canRead, canWrite))
            Raise(errPermissionDenied);
        // Another writer may have renamed a new file over the path between the open and the
        // lock: then the lock is on a file nobody will read again; open the path once more.
        struct stat now {};
        if (::stat(name.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            break;
        if (attempt >= 8)
            Raise(errPermissionDenied);
        ::close(fd);
        file->fd = -1;
        canWrite = writeWanted;
    }
    if (S_ISDIR(st.st_mode))
        Raise(errPathFileAccess);
    if (!exists && canWrite)
        (void)KeepGroupBits(path, 0666, file->fd);
    file->mode = mode;
    file->canRead = canRead;
    file->canWrite = canWrite;
    file->device = st.st_dev;
    file->inode = st.st_ino;
    if (mode == OpenMode::Random)
        file->recordLength = recordLength > 0 ? recordLength : kDefaultRecordLength;
    if (mode == OpenMode::Append)
        file->position = st.st_size;
    table()[fileNumber] = std::move(file);
}

void Close(int fileNumber)
{
    if (fileNumber >= 1 && fileNumber <= kMaxFileNumber)
        table()[fileNumber].reset();
}

void CloseAll()
{
    for (auto& file : table())
        file.reset();
}

int FileDescriptor(int fileNumber)
{
    return openFile(fileNumber).fd;
}

void PrepareFileTable()
{
    static_cast<void>(table());
}

bool IsOpen(int fileNumber)
{
    return fileNumber >= 1 && fileNumber <= kMaxFileNumber && table()[fileNumber] != nullptr;
}

OpenMode FileMode(int fileNumber)
{
    return openFile(fileNumber).mode;
}

bool Eof(int fileNumber)
{
    const OpenFile& file = openFile(fileNumber);
    switch (file.mode) {
    case OpenMode::Input:
        return file.position >= fileSize(file);
    case OpenMode::Binary:
    case OpenMode::Random:
        return file.shortGet;
    case OpenMode::Output:
    case OpenMode::Append:
        break;
    }
    return true;
}

int64_t LOF(int fileNumber)
{
    return fileSize(openFile(fileNumber));
}

int64_t Seek(int fileNumber)
{
    const OpenFile& file = openFile(fileNumber);
    if (file.mode == OpenMode::Random)
        return file.position / file.recordLength + 1;
    return file.position + 1;
}

void Seek(int fileNumber, int64_t position)
{
    OpenFile& file = openFile(fileNumber);
    file.position = offsetOf(file, position);
}

QByteArray Get(int fileNumber, int64_t position, qsizetype length)
{
    OpenFile& file = openFile(fileNumber);
    if (file.mode != OpenMode::Binary && file.mode != OpenMode::Random)
        Raise(errBadFileMode);
    if (!file.canRead)
        Raise(errBadFileMode);
    if (length < 0)
        Raise(errInvalidProcedureCall);
    if (file.mode == OpenMode::Random) {
        if (length == 0)
            length = file.recordLength;
        if (length > file.recordLength)
            Raise(errBadRecordLength);
    }
    if (length > kMaxBlock)
        Raise(errOutOfMemory);
    if (position != 0)
        file.position = offsetOf(file, position);
    QByteArray data = readAt(file, file.position, length);
    file.shortGet = data.size() < length;
    if (file.shortGet)
        data.append(QByteArray(length - data.size(), '\0'));
    file.position += file.mode == OpenMode::Random ? file.recordLength : length;
    return data;
}

void Put(int fileNumber, int64_t position, const QByteArray& data)
{
    OpenFile& file = openFile(fileNumber);
    if (file.mode != OpenMode::Binary && file.mode != OpenMode::Random)
        Raise(errBadFileMode);
    if (!file.canWrite)
        Raise(errBadFileMode);
    if (file.mode == OpenMode::Random && data.size() > file.recordLength)
        Raise(errBadRecordLength);
    if (position != 0)
        file.position = offsetOf(file, position);
    writeAt(file, file.position, data.constData(), data.size());
    file.position += file.mode == OpenMode::Random ? file.recordLength : data.size();
}

QString LineInput(int fileNumber)
{
    OpenFile& file = openFile(fileNumber);
    if (file.mode != OpenMode::Input)
        Raise(errBadFileMode);

    // Keeps the read-ahead buffer starting at the current position.
    auto bufferedFrom = [&file]() -> qsizetype {
        const int64_t skip = file.position - file.bufferStart;
        if (skip < 0 || skip > file.buffer.size()) {
            file.buffer.clear();
            file.bufferStart = file.position;
            return 0;
        }
        return static_cast<qsizetype>(skip);
    };
    auto readMore = [&file]() -> bool {
        const QByteArray more = readAt(file, file.bufferStart + file.buffer.size(), kReadChunk);
        file.buffer.append(more);
        return !more.isEmpty();
    };

    qsizetype start = bufferedFrom();
    if (start > kReadChunk) {
        file.buffer.remove(0, start);
        file.bufferStart += start;
        start = 0;
    }
    if (start >= file.buffer.size() && !readMore())
        Raise(errInputPastEndOfFile);

    qsizetype scan = start;
    for (;;) {
        while (scan < file.buffer.size() && file.buffer[scan] != '\r' && file.buffer[scan] != '\n')
            ++scan;
        if (scan < file.buffer.size())
            break;
        if (!readMore())
            break;
    }
    QString line = FromAnsi(file.buffer.constData() + start, scan - start);
    qsizetype next = scan;
    if (next < file.buffer.size()) {
        if (file.buffer[next] == '\r') {
            ++next;
            if (next >= file.buffer.size())
                readMore();
            if (next < file.buffer.size() && file.buffer[next] == '\n')
                ++next;
        } else {
            ++next;
        }
    }
    file.position = file.bufferStart + next;
    return line;
}

void Print(int fileNumber, const QString& text, bool newLine)
{
    OpenFile& file = openFile(fileNumber);
    if (!isSequentialWrite(file.mode))
        Raise(errBadFileMode);
    QByteArray bytes = ToAnsi(text);
    if (newLine)
        bytes.append("\r\n", 2);
    writeAt(file, file.position, bytes.constData(), bytes.size());
    file.position += bytes.size();
}

namespace {

const HolderReset resetFileNumbers(QStringLiteral("vbrt::FileNumbers"), CloseAll, ResetStage::Platform);

} // namespace

} // namespace vbrt
