/*
 * Keeps one open file of fixed-length records in one of two states: under a runtime file number,
 * or, after ReleaseNumber, under a descriptor the object owns. Open and ReleaseNumber return error
 * numbers, while the record operations raise. Reads go through the descriptor in both states;
 * Write hands the record to the runtime while the number is held and writes to the descriptor
 * itself afterwards. Record positions all follow from the record length given to Open.
 */
#include "app/scheduling/RecordFile.h"

#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/FileNumbers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to `size` bytes from the offset, as many as the file holds; raises on a read error.
qsizetype readAt(int fd, char* into, qsizetype size, int64_t offset, const QString& localPath)
{
    // pread may deliver less than asked, so the loop goes on from where it stopped, repeats a call
    // broken off by a signal and ends at a zero-byte read, the end of the file. It takes its own
    // offset and leaves the descriptor's file position alone.
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            paths::RaiseErrno(errno, localPath);
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

QString LocalRecordPath(const QString& path)
{
    return paths::TryResolve(path).value_or(QString());
}

RecordFile::RecordFile()
{
    vbrt::PrepareFileTable();
}

RecordFile::~RecordFile()
{
    Close();
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : m_number(other.m_number), m_fd(other.m_fd), m_recordLength(other.m_recordLength), m_readOnly(other.m_readOnly),
      m_localPath(std::move(other.m_localPath))
{
    // With both handles cleared the moved-from object counts as closed, so its destructor does not
    // close the file the new owner now holds.
    other.m_number = 0;
    other.m_fd = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    // Without this test a self-assignment would close the very file it is meant to keep. The
    // object's own file is closed first, or its handle would be lost when overwritten.
    if (this != &other) {
        Close();
        m_number = other.m_number;
        m_fd = other.m_fd;
        m_recordLength = other.m_recordLength;
        m_readOnly = other.m_readOnly;
        m_localPath = std::move(other.m_localPath);
        other.m_number = 0;
        other.m_fd = -1;
    }
    return *this;
}

int32_t RecordFile::Open(const QString& path, int recordLength, RecordSharing sharing, bool readOnly)
{
    // A reused object lets go of its former file first. The members are set only after the
    // runtime's open has succeeded, so a failed Open leaves the object closed.
    Close();
    const QString local = LocalRecordPath(path);
    if (local.isEmpty())
        return vbrt::errPathNotFound;
    const vbrt::OpenLock lock = sharing == RecordSharing::Exclusive ? vbrt::OpenLock::LockReadWrite
                                : sharing == RecordSharing::Shared  ? vbrt::OpenLock::Shared
                                                                    : vbrt::OpenLock::None;
    try {
        const int number = vbrt::FreeFile(1);
        vbrt::Open(local, vbrt::OpenMode::Random, number,
                   readOnly ? vbrt::OpenAccess::Read : vbrt::OpenAccess::ReadWrite, recordLength, lock);
        m_number = number;
        m_recordLength = recordLength;
        m_readOnly = readOnly;
        m_localPath = local;
        return 0;
    } catch (const vbrt::VbError& error) {
        vbrt::Err().Clear();
        return error.number();
    }
}

void RecordFile::Close()
{
    // Each handle is closed only if held and then reset, so closing twice, or closing an object
    // that was never opened, does nothing.
    if (m_number != 0)
        vbrt::Close(m_number);
    m_number = 0;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int32_t RecordFile::ReleaseNumber()
{
    // A second call after a successful release has nothing left to do and answers 0; only an
    // object that is not open gets the error.
    if (m_number == 0)
        return IsOpen() ? 0 : vbrt::errBadFileNameOrNumber;
    // A duplicate shares the open file description, and so its lock, which stays until the last
    // descriptor of the description is closed.
    const int fd = ::fcntl(vbrt::FileDescriptor(m_number), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return errno == EMFILE || errno == ENFILE ? vbrt::errTooManyFiles : paths::ErrorNumberOfErrno(errno);
    paths::KeepDescriptorRoom(fd);
    // The number may be closed only now that the duplicate exists: closed earlier, it would have
    // ended the open and dropped the lock.
    vbrt::Close(m_number);
    m_number = 0;
    m_fd = fd;
    return 0;
}

int RecordFile::Descriptor() const
{
    if (m_number != 0)
        return vbrt::FileDescriptor(m_number);
    return m_fd;
}

int RecordFile::fd() const
{
    if (!IsOpen())
        vbrt::Raise(vbrt::errBadFileNameOrNumber);
    return Descriptor();
}

int64_t RecordFile::ByteLength() const
{
    if (m_number != 0)
        return vbrt::LOF(m_number);
    // A closed object has length 0 here instead of raising, so RecordCount answers 0 for it too.
    if (m_fd < 0)
        return 0;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        vbrt::Raise(vbrt::errDeviceIO);
    return st.st_size;
}

int64_t RecordFile::RecordCount() const
{
    // With 256-byte records a file of 700 bytes has 2 records, and IsWhole is false because 188
    // bytes are left over. The test for a positive length avoids a division by zero before the
    // first Open.
    return m_recordLength > 0 ? ByteLength() / m_recordLength : 0;
}

bool RecordFile::IsWhole() const
{
    return m_recordLength > 0 && ByteLength() % m_recordLength == 0;
}

QByteArray RecordFile::Read(int64_t record) const
{
    if (record < 1)
        vbrt::Raise(vbrt::errBadRecordNumber);
    const int fd = this->fd();
    QByteArray data(m_recordLength, '\0');
    // In that 700-byte file, record 3 starts at byte 512 and comes back with 188 bytes; record 4
    // starts at 768, past the end, and comes back empty.
    data.truncate(readAt(fd, data.data(), m_recordLength, (record - 1) * m_recordLength, m_localPath));
    return data;
}

QByteArray RecordFile::ReadAllRecords() const
{
    const int64_t count = RecordCount();
    if (count <= 0)
        return QByteArray();
    const int fd = this->fd();
    const qsizetype size = qsizetype(count * m_recordLength);
    QByteArray data(size, '\0');
    const qsizetype done = readAt(fd, data.data(), size, 0, m_localPath);
    // The file can be shorter by now than when it was counted, so the result is cut to whole
    // records again: 600 bytes read at length 256 leave 512.
    data.truncate(done - done % m_recordLength);
    return data;
}

void RecordFile::Write(int64_t record, const QByteArray& bytes)
{
    if (record < 1)
        vbrt::Raise(vbrt::errBadRecordNumber);
    // A longer block is cut and a shorter one padded, so a write covers exactly one record and
    // leaves its neighbours alone.
    QByteArray data = bytes.left(m_recordLength);
    if (data.size() < m_recordLength)
        data.append(QByteArray(m_recordLength - data.size(), '\0'));
    if (m_number != 0) {
        vbrt::Put(m_number, record, data);
        return;
    }
    // As the runtime writes a record.
    const int fd = this->fd();
    if (m_readOnly)
        vbrt::Raise(vbrt::errBadFileMode);
    const int64_t offset = (record - 1) * m_recordLength;
    qsizetype done = 0;
    // pwrite can also stop short, so the rest is written from the next byte. An error part way
    // raises without undoing the bytes already written.
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            vbrt::Raise(errno == ENOSPC || errno == EDQUOT ? vbrt::errDiskFull : vbrt::errDeviceIO);
        done += n;
    }
}

void RecordFile::Truncate(int64_t records)
{
    const int fd = this->fd();
    // A negative count empties the file. ftruncate also works upwards: a count above the present
    // one lengthens the file with zero bytes.
    if (::ftruncate(fd, off_t(std::max<int64_t>(records, 0) * m_recordLength)) != 0)
        paths::RaiseErrno(errno, m_localPath);
}

void RecordFile::Flush()
{
    // Raises on a closed object, through fd(), before anything is synced.
    const int fd = this->fd();
    if (::fsync(fd) != 0)
        paths::RaiseErrno(errno, m_localPath);
}
