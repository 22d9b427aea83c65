/*
 * Reads and writes chunked RIFF files over a POSIX descriptor, optionally through one in-memory
 * window of the file. Read and Write copy through that window and advance position_; FillBuffer
 * moves the window, but only after WriteBack has sent its unwritten range to disk. The transfers
 * are pread and pwrite at explicit offsets, so position_ alone says where the file stands. A chunk
 * is written by CreateChunk, then Write, then Ascend with the same record, inner chunks before the
 * ones around them, because Ascend takes a chunk's size from the position reached.
 */
#include "platform/audio/Riff.h"

#include "platform/audio/RiffFaults.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

namespace {

// Chunk sizes and data offsets are stored in 32 bits, so nothing beyond 4294967295 could be
// recorded.
constexpr int64_t kMaxOffset = std::numeric_limits<uint32_t>::max();

// ELOOP is what O_NOFOLLOW yields for a link in the file's place, and EEXIST what O_EXCL yields
// for an existing name; both count as denied access.
int32_t OpenErrorOfErrno(int err)
{
    switch (err) {
    case ENOENT:
        return MMIOERR_FILENOTFOUND;
    case ENOTDIR:
        return MMIOERR_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
    case EEXIST:
        return MMIOERR_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
        return MMIOERR_TOOMANYOPENFILES;
    default:
        return MMIOERR_CANNOTOPEN;
    }
}

// Assembled byte by byte, so host byte order and alignment do not matter: the bytes 52 49 46 46
// (hex) give 0x46464952, the same value as kRiffId.
uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

FourCC StringToFourCC(std::string_view text)
{
    char c[4] = {' ', ' ', ' ', ' '};
    for (size_t i = 0; i < 4 && i < text.size(); ++i)
        c[i] = text[i];
    return MakeFourCC(c[0], c[1], c[2], c[3]);
}

// The lowest byte comes first, and each byte becomes the character with that code, printable or
// not.
QString FourCCText(FourCC code)
{
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QChar(static_cast<char16_t>((code >> (8 * i)) & 0xFF));
    return text;
}

std::unique_ptr<RiffFile> RiffFile::Open(const QString& localPath, uint32_t flags, MmioInfo* info)
{
    const uint32_t access = flags & 3u;
    int oflags = O_CLOEXEC;
    // MMIO_READ is zero, so it has to be compared and cannot be tested as a bit. Creating needs a
    // writable descriptor even with read access, and MMIO_WRITE also gets O_RDWR because
    // FillBuffer and Descend read from a file being written.
    if (access == MMIO_READ && (flags & (MMIO_CREATE | MMIO_CREATENEW)) == 0)
        oflags |= O_RDONLY;
    else
        oflags |= O_RDWR;
    // MMIO_CREATENEW wins when both creation flags are given, so an existing file is then refused
    // and not emptied.
    if ((flags & MMIO_CREATENEW) != 0)
        oflags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    else if ((flags & MMIO_CREATE) != 0)
        oflags |= O_CREAT | O_TRUNC | O_NOFOLLOW;
    const QByteArray name = QFile::encodeName(localPath);
    int fd = -1;
    if (!name.isEmpty()) {
        // Not blocking, so that a pipe or a device in the file's place is refused rather than
        // waited on; a plain file is then used blocking as ever.
        do {
            fd = ::open(name.constData(), oflags | O_NONBLOCK, 0666);
        } while (fd < 0 && errno == EINTR);
    } else {
        // An empty name never reaches open; it reports as MMIOERR_FILENOTFOUND through the same
        // error path.
        errno = ENOENT;
    }
    if (fd < 0) {
        if (info != nullptr)
            info->wErrorRet = OpenErrorOfErrno(errno);
        return nullptr;
    }
    struct stat st {};
    // A directory can be opened for reading, so the type is checked on the open descriptor, which
    // also rules out a change between check and open. O_NONBLOCK has done its work by now and is
    // cleared.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        if (info != nullptr)
            info->wErrorRet = MMIOERR_CANNOTOPEN;
        return nullptr;
    }
    // Zero means unbuffered. With MMIO_ALLOCBUF, a missing info or a cchBuffer of 0 or less gives
    // 8192 bytes.
    int32_t bufferSize = 0;
    if ((flags & MMIO_ALLOCBUF) != 0)
        bufferSize = (info != nullptr && info->cchBuffer > 0) ? info->cchBuffer : kMmioDefaultBuffer;
    if (info != nullptr) {
        info->wErrorRet = 0;
        info->dwFlags = flags;
    }
    std::unique_ptr<RiffFile> file(new RiffFile(fd, flags, bufferSize));
    // Set only here, so a file from FromDescriptor keeps false and the fault seam leaves it alone.
    file->created_ = (flags & (MMIO_CREATE | MMIO_CREATENEW)) != 0;
    return file;
}

// The returned object owns the descriptor and closes it. Its position starts at 0 whatever the
// descriptor's own offset is; a negative descriptor gives null.
std::unique_ptr<RiffFile> RiffFile::FromDescriptor(int fd, uint32_t flags, int32_t bufferSize)
{
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<RiffFile>(new RiffFile(fd, flags, bufferSize));
}

RiffFile::RiffFile(int fd, uint32_t flags, int32_t bufferSize) : fd_(fd), flags_(flags)
{
    struct stat st {};
    if (::fstat(fd_, &st) == 0)
        diskSize_ = st.st_size;
    if (bufferSize > 0)
        buffer_.resize(static_cast<size_t>(bufferSize));
}

RiffFile::~RiffFile()
{
    if (fd_ >= 0)
        Close();
}

// Appended bytes may exist only in the buffer. With 100 bytes on disk and a window at 96 holding
// 10 valid bytes, the length is 106.
int64_t RiffFile::FileSize() const
{
    return std::max(diskSize_, bufStart_ + bufLength_);
}

bool RiffFile::WriteBack()
{
    // What reaches the disk counts at once: a write cut short leaves its written bytes clean and
    // the file's length as the disk has it.
    while (dirtyFrom_ >= 0 && dirtyFrom_ < dirtyTo_) {
        const int64_t at = bufStart_ + dirtyFrom_;
        const ssize_t n = riffaults::PWrite(fd_, buffer_.data() + dirtyFrom_,
                                            static_cast<size_t>(dirtyTo_ - dirtyFrom_), at, created_);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as EIO; retrying it could loop forever.
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return false;
        }
        // Moving the start past what was written lets a later call resume there: of a range 0 to
        // 100 with 60 bytes written, 60 to 100 stays dirty.
        dirtyFrom_ += n;
        diskSize_ = std::max(diskSize_, at + n);
    }
    // Both ends are reset together, since Write extends dirtyTo_ with max and would otherwise
    // carry an old end into the new range.
    dirtyFrom_ = dirtyTo_ = -1;
    return true;
}

// Starts the window exactly at the given offset. When the old window cannot be written back it
// stays untouched and false is returned. At or past the file's end the window is empty yet the
// call succeeds, which is how Write begins appending in a new window.
bool RiffFile::FillBuffer(int64_t at)
{
    if (!WriteBack())
        return false;
    bufStart_ = at;
    bufLength_ = 0;
    const int64_t capacity = static_cast<int64_t>(buffer_.size());
    while (bufLength_ < capacity && bufStart_ + bufLength_ < diskSize_) {
        const ssize_t n = ::pread(fd_, buffer_.data() + bufLength_, static_cast<size_t>(capacity - bufLength_),
                                  bufStart_ + bufLength_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bufLength_ = 0;
            return false;
        }
        if (n == 0) {
            // The file is shorter than it was: believe the disk.
            diskSize_ = bufStart_ + bufLength_;
            break;
        }
        bufLength_ += n;
    }
    return true;
}

int32_t RiffFile::Read(void* buffer, int32_t count)
{
    if (fd_ < 0 || count < 0 || (buffer == nullptr && count > 0))
        return -1;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (done < count) {
        if (buffer_.empty()) {
            const ssize_t n = ::pread(fd_, out + done, static_cast<size_t>(count - done), position_);
            if (n < 0 && errno == EINTR)
                continue;
            // An error after some bytes were read returns the short count; -1 comes only when
            // nothing was read.
            if (n < 0)
                return done > 0 ? done : -1;
            if (n == 0)
                break;
            done += static_cast<int32_t>(n);
            position_ += n;
            continue;
        }
        if (position_ < bufStart_ || position_ >= bufStart_ + bufLength_) {
            if (position_ >= FileSize())
                break;
            if (!FillBuffer(position_))
                return done > 0 ? done : -1;
            // The size on record promised more, but the disk turned out shorter, so this is the
            // end of the file.
            if (bufLength_ == 0)
                break;
        }
        const int64_t offset = position_ - bufStart_;
        // With 100 valid bytes in a window at 0, a read of 30 from position 90 takes 10 here and
        // the other 20 after a refill at 100.
        const int64_t take = std::min<int64_t>(bufLength_ - offset, count - done);
        std::memcpy(out + done, buffer_.data() + offset, static_cast<size_t>(take));
        done += static_cast<int32_t>(take);
        position_ += take;
    }
    return done;
}

// Unbuffered write at position_, repeated until all is out. On failure position_ may already have
// advanced, and Write puts it back.
int32_t RiffFile::WriteAt(const void* bytes, int32_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    int32_t done = 0;
    while (done < count) {
        const ssize_t n = riffaults::PWrite(fd_, p + done, static_cast<size_t>(count - done), position_, created_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return -1;
        }
        done += static_cast<int32_t>(n);
        position_ += n;
        diskSize_ = std::max(diskSize_, position_);
    }
    return done;
}

int32_t RiffFile::Write(const void* buffer, int32_t count)
{
    // A created file is writable even when its access bits say MMIO_READ, matching the descriptor
    // Open chose.
    const bool writable = (flags_ & (MMIO_CREATE | MMIO_CREATENEW | 3u)) != MMIO_READ;
    if (fd_ < 0 || count < 0 || (buffer == nullptr && count > 0) || !writable)
        return -1;
    if (buffer_.empty()) {
        const int64_t start = position_;
        const int32_t n = WriteAt(buffer, count);
        if (n < 0)
            position_ = start;
        return n;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    const int64_t capacity = static_cast<int64_t>(buffer_.size());
    const int64_t start = position_;
    // The window as it was before this call, kept for undoing an append that fails.
    const int64_t windowStart = bufStart_;
    const int64_t oldLength = bufLength_;
    const int64_t oldFrom = dirtyFrom_;
    const int64_t oldTo = dirtyTo_;
    int32_t done = 0;
    while (done < count) {
        // Writing directly behind the valid bytes is allowed, but not further on, as the gap would
        // hold stale bytes. With capacity 8 and 5 valid bytes, offset 5 fits and offset 6 needs a
        // new window.
        const bool inWindow =
            position_ >= bufStart_ && position_ <= bufStart_ + bufLength_ && position_ < bufStart_ + capacity;
        if (!inWindow) {
            if (!FillBuffer(position_)) {
                // Bytes this call appended to a buffer that could not be written back are taken
                // out again, so the failed write leaves the file's length as it was.
                if (bufStart_ == windowStart && start - windowStart >= oldLength) {
                    bufLength_ = oldLength;
                    dirtyFrom_ = oldFrom;
                    dirtyTo_ = oldTo;
                }
                position_ = start;
                return -1;
            }
        }
        const int64_t offset = position_ - bufStart_;
        const int64_t take = std::min<int64_t>(capacity - offset, count - done);
        std::memcpy(buffer_.data() + offset, in + done, static_cast<size_t>(take));
        // One span covers all unwritten bytes: writes at 2 to 4 and 10 to 12 make it 2 to 12. The
        // bytes between are valid, so writing them again changes nothing.
        dirtyFrom_ = dirtyFrom_ < 0 ? offset : std::min(dirtyFrom_, offset);
        dirtyTo_ = std::max(dirtyTo_, offset + take);
        bufLength_ = std::max(bufLength_, offset + take);
        done += static_cast<int32_t>(take);
        position_ += take;
    }
    return done;
}

// Only moves position_, without any I/O. Positions past the end are accepted, and kSeekEnd counts
// bytes still in the buffer.
int64_t RiffFile::Seek(int64_t offset, int origin)
{
    if (fd_ < 0)
        return -1;
    int64_t base = 0;
    switch (origin) {
    case kSeekSet:
        base = 0;
        break;
    case kSeekCur:
        base = position_;
        break;
    case kSeekEnd:
        base = FileSize();
        break;
    default:
        return -1;
    }
    const int64_t target = base + offset;
    if (target < 0)
        return -1;
    position_ = target;
    return position_;
}

int32_t RiffFile::Descend(ChunkInfo& ck, const ChunkInfo* parent, uint32_t flags)
{
    if (fd_ < 0)
        return MMIOERR_CANNOTREAD;
    const int64_t start = position_;
    // The parent's size counts from its data offset, so its form type is included; a size reaching
    // past the file is clipped to the file's length.
    int64_t limit = FileSize();
    if (parent != nullptr)
        limit = std::min<int64_t>(limit, static_cast<int64_t>(parent->dwDataOffset) + parent->cksize);
    const uint32_t mode = flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    int64_t pos = position_;
    while (true) {
        if (pos + 8 > limit || pos + 8 > kMaxOffset) {
            position_ = start;
            return mode == 0 ? MMIOERR_CANNOTREAD : MMIOERR_CHUNKNOTFOUND;
        }
        uint8_t header[12];
        position_ = pos;
        // A chunk header ending right at the limit has only 8 bytes, and asking for 12 would fail.
        // For chunks without a form type the extra 4 bytes are ignored.
        const bool hasType = pos + 12 <= limit;
        const int32_t want = hasType ? 12 : 8;
        if (Read(header, want) != want) {
            position_ = start;
            return MMIOERR_CANNOTREAD;
        }
        const FourCC id = Le32(header);
        const uint32_t size = Le32(header + 4);
        const bool isForm = id == kRiffId || id == kListId;
        const FourCC type = (isForm && hasType) ? Le32(header + 8) : 0;
        bool match = false;
        switch (mode) {
        case 0:
            match = true;
            break;
        case MMIO_FINDCHUNK:
            match = id == ck.ckid;
            break;
        case MMIO_FINDRIFF:
            match = id == kRiffId && hasType && type == ck.fccType;
            break;
        case MMIO_FINDLIST:
            match = id == kListId && hasType && type == ck.fccType;
            break;
        // More than one find flag at once matches nothing.
        default:
            position_ = start;
            return MMIOERR_CHUNKNOTFOUND;
        }
        if (match) {
            ck.ckid = id;
            ck.cksize = size;
            ck.fccType = isForm ? type : 0;
            // For a RIFF chunk at 0 the data offset is 8 while the position becomes 12, past the
            // form type.
            ck.dwDataOffset = static_cast<uint32_t>(pos + 8);
            ck.dwFlags = 0;
            position_ = pos + 8 + ((isForm && hasType) ? 4 : 0);
            return 0;
        }
        // Steps over the whole chunk, so chunks nested in a LIST are not searched. A chunk at 12
        // with size 5 leads to 12 + 8 + 5 + 1 = 26. The 64-bit sum cannot wrap, and each step is
        // at least 8, so the loop ends.
        pos += 8 + static_cast<int64_t>(size) + (size & 1u);
    }
}

int32_t RiffFile::Ascend(ChunkInfo& ck, uint32_t /*flags*/)
{
    if (fd_ < 0)
        return MMIOERR_CANNOTWRITE;
    if ((ck.dwFlags & MMIO_DIRTY) != 0) {
        // Example: data offset 20 and position 25 give size 5, stored at 16; the pad byte goes to
        // 25 and the file ends up standing at 26. The position must therefore be at the end of the
        // content when this is called.
        const int64_t end = position_;
        int64_t size = end - static_cast<int64_t>(ck.dwDataOffset);
        if (size < 0)
            size = 0;
        if (size > kMaxOffset)
            return MMIOERR_CANNOTWRITE;
        uint8_t bytes[4];
        PutLe32(bytes, static_cast<uint32_t>(size));
        if (Seek(static_cast<int64_t>(ck.dwDataOffset) - 4, kSeekSet) < 0)
            return MMIOERR_CANNOTSEEK;
        // On failure the position returns to the content's end and MMIO_DIRTY stays set, so the
        // ascent can be tried again with the same size.
        if (Write(bytes, 4) != 4) {
            position_ = end;
            return MMIOERR_CANNOTWRITE;
        }
        ck.cksize = static_cast<uint32_t>(size);
        position_ = static_cast<int64_t>(ck.dwDataOffset) + size;
        if ((size & 1) != 0) {
            const uint8_t pad = 0;
            if (Write(&pad, 1) != 1)
                return MMIOERR_CANNOTWRITE;
        }
        ck.dwFlags &= ~static_cast<uint32_t>(MMIO_DIRTY);
    }
    position_ = static_cast<int64_t>(ck.dwDataOffset) + ck.cksize + (ck.cksize & 1u);
    return 0;
}

int32_t RiffFile::CreateChunk(ChunkInfo& ck, uint32_t flags)
{
    if (fd_ < 0)
        return MMIOERR_CANNOTWRITE;
    const int64_t pos = position_;
    if (pos + 8 > kMaxOffset)
        return MMIOERR_CANNOTEXPAND;
    FourCC id = ck.ckid;
    bool form = false;
    if ((flags & MMIO_CREATERIFF) != 0) {
        id = kRiffId;
        form = true;
    } else if ((flags & MMIO_CREATELIST) != 0) {
        id = kListId;
        form = true;
    }
    uint8_t header[12];
    PutLe32(header, id);
    // Only provisional: Ascend replaces it with the measured size, because the record is marked
    // MMIO_DIRTY below.
    PutLe32(header + 4, ck.cksize);
    PutLe32(header + 8, ck.fccType);
    const int32_t n = form ? 12 : 8;
    // The record is filled in only after the header was written, so a failure leaves it as the
    // caller passed it.
    if (Write(header, n) != n) {
        position_ = pos;
        return MMIOERR_CANNOTWRITE;
    }
    ck.ckid = id;
    ck.dwDataOffset = static_cast<uint32_t>(pos + 8);
    ck.dwFlags = MMIO_DIRTY;
    if (!form)
        ck.fccType = 0;
    return 0;
}

int32_t RiffFile::GetInfo(MmioInfo& info) const
{
    info.dwFlags = flags_;
    info.cchBuffer = static_cast<int32_t>(buffer_.size());
    info.lBufOffset = bufStart_;
    info.lDiskOffset = position_;
    return 0;
}

// The content goes to disk before any size does, so a header does not announce bytes that are
// still only in the buffer.
int32_t RiffFile::WriteSizesSoFar(std::initializer_list<const ChunkInfo*> chunks)
{
    if (fd_ < 0 || !WriteBack())
        return MMIOERR_CANNOTWRITE;
    const int64_t end = position_;
    for (const ChunkInfo* ck : chunks) {
        // A default record has data offset 0 and therefore no size field in front of it.
        if (!ck || ck->dwDataOffset < 4)
            continue;
        const int64_t size = std::max<int64_t>(0, end - static_cast<int64_t>(ck->dwDataOffset));
        if (size > kMaxOffset)
            return MMIOERR_CANNOTWRITE;
        uint8_t bytes[4];
        PutLe32(bytes, static_cast<uint32_t>(size));
        const int64_t at = static_cast<int64_t>(ck->dwDataOffset) - 4;
        for (int done = 0; done < 4;) {
            const ssize_t n = riffaults::PWrite(fd_, bytes + done, size_t(4 - done), at + done, created_);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                return MMIOERR_CANNOTWRITE;
            }
            done += int(n);
        }
        // The buffer's copy of those bytes, when it holds them, says the same.
        for (int i = 0; i < 4; ++i) {
            // The field may straddle the window's edge, hence byte by byte. Without this copy, a
            // later write whose dirty span covers the header would put the old size back on disk.
            const int64_t inBuffer = at + i - bufStart_;
            if (inBuffer >= 0 && inBuffer < bufLength_)
                buffer_[size_t(inBuffer)] = bytes[i];
        }
    }
    return 0;
}

int64_t RiffFile::DropUnwritten()
{
    if (fd_ < 0)
        return -1;
    // Clearing the range first keeps Close from trying the failed bytes again. The whole window is
    // emptied, so later reads come from disk.
    dirtyFrom_ = dirtyTo_ = -1;
    bufStart_ = 0;
    bufLength_ = 0;
    struct stat st {};
    if (::fstat(fd_, &st) == 0)
        diskSize_ = st.st_size;
    position_ = diskSize_;
    return diskSize_;
}

// Hands the bytes to the system without an fsync.
int32_t RiffFile::Flush()
{
    if (fd_ < 0)
        return MMIOERR_CANNOTWRITE;
    return WriteBack() ? 0 : MMIOERR_CANNOTWRITE;
}

int32_t RiffFile::Close()
{
    if (fd_ < 0)
        return MMIOERR_CANNOTCLOSE;
    // The descriptor is closed even when the write-back fails, and the write error is the one
    // reported.
    int32_t result = WriteBack() ? 0 : MMIOERR_CANNOTWRITE;
    if (::close(fd_) != 0 && result == 0)
        result = MMIOERR_CANNOTCLOSE;
    // Cleared whatever close returned, so the destructor cannot close a number the system may have
    // reused.
    fd_ = -1;
    dirtyFrom_ = dirtyTo_ = -1;
    return result;
}

} // namespace audio
