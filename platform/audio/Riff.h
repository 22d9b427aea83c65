#pragma once
// Buffered access to RIFF files the way the platform's multimedia file I/O (mmio) gives it:
// open with a read buffer of a chosen size, descend into a chunk or a RIFF form found by its id,
// ascend out of it (writing the size of a chunk that was created or written and its zero pad
// byte), create chunks, read, write and seek through the buffer, and the mmio result codes.
//
// Positions are file offsets. A chunk record is the platform's MMCKINFO: after a descent the file
// stands at the chunk's data (for a RIFF or LIST chunk just after its form type, whose offset is
// the record's data offset); a search runs from the current position to the end of the parent
// chunk (or of the file) and takes the first chunk with the wanted id. Chunk sizes that reach past
// the end of the file are kept as the file says; a search never looks past the file's end and a
// read never returns bytes the file does not hold. No operation follows a link in the place of a
// file it creates.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace audio {

using FourCC = uint32_t;

// The four-character code of four characters: 'R','I','F','F' gives the id of "RIFF".
constexpr FourCC MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<FourCC>(static_cast<uint8_t>(a)) | (static_cast<FourCC>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<FourCC>(static_cast<uint8_t>(c)) << 16) | (static_cast<FourCC>(static_cast<uint8_t>(d)) << 24);
}
// mmioStringToFOURCC: the first four characters of a text, blanks added to fill four.
FourCC StringToFourCC(std::string_view text);
// The four characters of a code.
QString FourCCText(FourCC code);

constexpr FourCC kRiffId = MakeFourCC('R', 'I', 'F', 'F');
constexpr FourCC kListId = MakeFourCC('L', 'I', 'S', 'T');
constexpr FourCC kWaveId = MakeFourCC('W', 'A', 'V', 'E');
constexpr FourCC kFmtId = MakeFourCC('f', 'm', 't', ' ');
constexpr FourCC kDataId = MakeFourCC('d', 'a', 't', 'a');
constexpr FourCC kCartId = MakeFourCC('c', 'a', 'r', 't');
constexpr FourCC kFactId = MakeFourCC('f', 'a', 'c', 't');
constexpr FourCC kBextId = MakeFourCC('b', 'e', 'x', 't');

// The mmio result codes.
enum MmioResult : int32_t {
    MMSYSERR_NOERROR = 0,
    MMIOERR_BASE = 256,
    MMIOERR_FILENOTFOUND = 257,
    MMIOERR_OUTOFMEMORY = 258,
    MMIOERR_CANNOTOPEN = 259,
    MMIOERR_CANNOTCLOSE = 260,
    MMIOERR_CANNOTREAD = 261,
    MMIOERR_CANNOTWRITE = 262,
    MMIOERR_CANNOTSEEK = 263,
    MMIOERR_CANNOTEXPAND = 264,
    MMIOERR_CHUNKNOTFOUND = 265,
    MMIOERR_UNBUFFERED = 266,
    MMIOERR_PATHNOTFOUND = 267,
    MMIOERR_ACCESSDENIED = 268,
    MMIOERR_SHARINGVIOLATION = 269,
    MMIOERR_NETWORKERROR = 270,
    MMIOERR_TOOMANYOPENFILES = 271,
    MMIOERR_INVALIDFILE = 272,
};

// Flags of the open, descend, create and ascend calls, with the platform's values.
enum MmioFlags : uint32_t {
    MMIO_READ = 0x00000000,
    MMIO_WRITE = 0x00000001,
    MMIO_READWRITE = 0x00000002,
    MMIO_CREATE = 0x00001000,   // create the file, emptying one that exists
    MMIO_ALLOCBUF = 0x00010000, // buffered, the buffer size from the open record (8 KiB when 0)
    // Our own: create the file exclusively (no file or link of that name may exist).
    MMIO_CREATENEW = 0x00400000,
    MMIO_FINDCHUNK = 0x0010,
    MMIO_FINDRIFF = 0x0020,
    MMIO_FINDLIST = 0x0040,
    MMIO_CREATERIFF = 0x0020,
    MMIO_CREATELIST = 0x0040,
    MMIO_DIRTY = 0x10000000, // in a chunk record: created or written, its size is written at ascent
};

// Origins of Seek.
enum MmioSeekOrigin : int { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

// The default buffer of a buffered open whose buffer size is 0.
constexpr int32_t kMmioDefaultBuffer = 8192;

// The platform's MMCKINFO.
struct ChunkInfo {
    FourCC ckid = 0;
    uint32_t cksize = 0;
    FourCC fccType = 0;
    uint32_t dwDataOffset = 0;
    uint32_t dwFlags = 0;
};

// What the open takes and the buffer state mmioGetInfo gives back (the fields the callers use
// of the platform's MMIOINFO).
struct MmioInfo {
    uint32_t dwFlags = 0;    // the open's flags
    int32_t cchBuffer = 0;   // buffer size for MMIO_ALLOCBUF
    int32_t wErrorRet = 0;   // the mmio code of a failed open
    int64_t lBufOffset = 0;  // file offset of the buffer's first byte
    int64_t lDiskOffset = 0; // the current file position
};

// One open RIFF file. Close writes what the buffer holds; the destructor closes a file that is
// still open, ignoring its result.
class RiffFile {
public:
    // mmioOpen: MMIO_READ, MMIO_WRITE or MMIO_READWRITE, with MMIO_CREATE or MMIO_CREATENEW to
    // create and MMIO_ALLOCBUF for a buffer of `info->cchBuffer` bytes. On failure returns null
    // and sets `info->wErrorRet` (when given) to MMIOERR_FILENOTFOUND, MMIOERR_PATHNOTFOUND,
    // MMIOERR_ACCESSDENIED, MMIOERR_TOOMANYOPENFILES or MMIOERR_CANNOTOPEN.
    static std::unique_ptr<RiffFile> Open(const QString& localPath, uint32_t flags, MmioInfo* info = nullptr);
    // Takes over an open descriptor (for a file the caller created its own way).
    static std::unique_ptr<RiffFile> FromDescriptor(int fd, uint32_t flags, int32_t bufferSize = 0);

    ~RiffFile();
    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;

    // mmioDescend. Flags 0: the chunk header at the current position; MMIO_FINDCHUNK: the
    // first chunk with `ck.ckid`; MMIO_FINDRIFF / MMIO_FINDLIST: the first RIFF / LIST chunk
    // with form type `ck.fccType`. Fills `ck` (dwFlags 0) and stands at its data. Returns 0,
    // MMIOERR_CHUNKNOTFOUND when no such chunk lies between here and the parent's (or the
    // file's) end, or MMIOERR_CANNOTREAD / MMIOERR_CANNOTSEEK.
    int32_t Descend(ChunkInfo& ck, const ChunkInfo* parent = nullptr, uint32_t flags = 0);
    // mmioAscend. For a chunk marked MMIO_DIRTY, first writes its size (the current position
    // minus its data offset) into its header, and a zero pad byte after odd content; then
    // stands just after the chunk and its pad byte. Returns 0, MMIOERR_CANNOTWRITE or
    // MMIOERR_CANNOTSEEK.
    int32_t Ascend(ChunkInfo& ck, uint32_t flags = 0);
    // mmioCreateChunk: writes the header of `ck.ckid` (with MMIO_CREATERIFF "RIFF", with
    // MMIO_CREATELIST "LIST", followed by `ck.fccType`) and `ck.cksize` at the current position,
    // marks `ck` MMIO_DIRTY and stands at its data. Returns 0, MMIOERR_CANNOTWRITE or
    // MMIOERR_CANNOTSEEK.
    int32_t CreateChunk(ChunkInfo& ck, uint32_t flags = 0);

    // mmioRead: up to `count` bytes; the count read (0 at the end of the file) or -1.
    int32_t Read(void* buffer, int32_t count);
    // mmioWrite: the count written, or -1 (nothing of a failed write counts).
    int32_t Write(const void* buffer, int32_t count);
    // mmioSeek: the new position, or -1 (a negative position is refused).
    int64_t Seek(int64_t offset, int origin);
    // The current position.
    int64_t Tell() const { return position_; }
    // The file's length as it now stands (what the buffer holds included).
    int64_t FileSize() const;

    // Makes a file being written readable as it stands: writes what the buffer holds, then into
    // the header of each chunk given (one created and not yet ascended, a RIFF form among them)
    // the size from its data to the current position, the end of what was written. The position,
    // the chunks' records and their MMIO_DIRTY marks stay, so Ascend finishes them as usual; a
    // file cut off after this call holds whole chunks of those sizes. 0 or MMIOERR_CANNOTWRITE.
    int32_t WriteSizesSoFar(std::initializer_list<const ChunkInfo*> chunks);

    // After a write that failed: forgets what the buffer holds that did not reach the disk (a
    // write cut short keeps the bytes it wrote), so that the file is what the disk holds, and
    // stands at its end. Returns that length, or -1 for a closed file.
    int64_t DropUnwritten();
    // The errno of the last write that failed (0 when none did).
    int LastError() const { return error_; }

    // mmioGetInfo: the buffer state. Returns 0.
    int32_t GetInfo(MmioInfo& info) const;
    // mmioFlush: writes what the buffer holds. 0 or MMIOERR_CANNOTWRITE.
    int32_t Flush();
    // mmioClose: flushes and closes; 0, MMIOERR_CANNOTWRITE or MMIOERR_CANNOTCLOSE. Every later
    // call fails.
    int32_t Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    RiffFile(int fd, uint32_t flags, int32_t bufferSize);
    bool FillBuffer(int64_t at);
    bool WriteBack();
    int32_t WriteAt(const void* bytes, int32_t count);

    int fd_ = -1;
    uint32_t flags_ = 0;
    bool created_ = false; // made by Open (MMIO_CREATE or MMIO_CREATENEW)
    int error_ = 0;
    int64_t position_ = 0;
    int64_t diskSize_ = 0; // length of the file on disk
    std::vector<uint8_t> buffer_;
    int64_t bufStart_ = 0;   // file offset of buffer_[0]
    int64_t bufLength_ = 0;  // valid bytes in the buffer
    int64_t dirtyFrom_ = -1; // buffer range not yet written, -1 when none
    int64_t dirtyTo_ = -1;
};

} // namespace audio
