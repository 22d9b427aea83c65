/*
 * Measures and creates WAV files, and reads and updates their broadcast chunks. Reading a chunk
 * starts from a cleared record turned into bytes; ReadChunk lays the file's bytes over that image,
 * and FromBytes turns the result back into fields, most of which are then normalised. Writing a
 * cart chunk goes the other way through ToBytes, with WalkChunks finding out whether there is a
 * chunk to rewrite or one must be appended. ToBytes and FromBytes must keep the same fields in the
 * same order and widths, because nothing in the bytes marks where a field begins.
 */
#include "platform/audio/WaveChunks.h"

#include "platform/audio/AudioFormatTable.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/Riff.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace MultimediaAPI {

namespace {

// ---- Fields to and from the file ----

QByteArray FieldBytes(const QString& text, int width)
{
    // The width counts bytes, so the text is converted before it is measured. With width 4, "AB"
    // gets two spaces after it and "ABCDE" becomes "ABCD".
    QByteArray bytes = vbrt::ToAnsi(text);
    if (bytes.size() > width)
        bytes.truncate(width);
    else if (bytes.size() < width)
        bytes.append(width - bytes.size(), ' ');
    return bytes;
}

QString Spaces(int width)
{
    return QString(width, QLatin1Char(' '));
}

void Put32(QByteArray& out, uint32_t v)
{
    // Least significant byte first, whatever the machine's own order: 0x12345678 is appended as 78
    // 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(QByteArray& out, uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

// Reads fields one after the other from a fixed part.
class FieldReader {
public:
    // Keeps a reference, so the bytes must outlive the reader. The reads do not check the length;
    // both FromBytes routines first fill their copy up to the full fixed size.
    explicit FieldReader(const QByteArray& bytes) : bytes_(bytes) {}
    QString Text(int width)
    {
        QString text = vbrt::FromAnsi(bytes_.constData() + at_, width);
        at_ += width;
        return text;
    }
    uint32_t U32()
    {
        uint32_t v = 0;
        // The inner cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the
        // higher bytes.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        return v;
    }
    uint16_t U16()
    {
        const auto v = static_cast<uint16_t>(static_cast<uint8_t>(bytes_[at_]) |
                                             (static_cast<uint16_t>(static_cast<uint8_t>(bytes_[at_ + 1])) << 8));
        at_ += 2;
        return v;
    }
    QByteArray Raw(int width)
    {
        QByteArray raw = bytes_.mid(at_, width);
        at_ += width;
        return raw;
    }

private:
    const QByteArray& bytes_;
    int at_ = 0;
};

// ---- Files ----

bool IsPresent(const QString& fileName, struct stat* out = nullptr)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(fileName);
    // lstat looks at a link itself and not at its target, so a link counts as absent here, as do a
    // directory and an empty file.
    if (name.isEmpty() || ::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    if (out != nullptr)
        *out = st;
    return true;
}

// Opens an existing plain file for reading (or reading and writing) without following a link
// in its place, and without waiting on a pipe or a device.
std::unique_ptr<audio::RiffFile> OpenExisting(const QString& fileName, bool write)
{
    const QByteArray name = QFile::encodeName(fileName);
    if (name.isEmpty())
        return nullptr;
    int fd = -1;
    do {
        // O_NONBLOCK keeps the open of a pipe that has no writer from hanging. The flag is taken
        // off again below, before the descriptor is used for reading or writing.
        fd = ::open(name.constData(), (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // Checks the descriptor and not the name, so the answer holds for the very file that was
    // opened, even if the name has come to stand for another one since IsPresent looked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The descriptor is handed on to the RiffFile; this function closes it itself only when the
    // check above fails.
    return audio::RiffFile::FromDescriptor(fd, write ? audio::MMIO_READWRITE : audio::MMIO_READ, 0);
}

bool FindWaveForm(audio::RiffFile& file, audio::ChunkInfo& riff)
{
    riff = audio::ChunkInfo{};
    riff.fccType = audio::kWaveId;
    return file.Descend(riff, nullptr, audio::MMIO_FINDRIFF) == 0;
}

// The first chunk of the id in the form, searched from the form's first chunk.
bool FindChunk(audio::RiffFile& file, const audio::ChunkInfo& riff, audio::FourCC id, audio::ChunkInfo& chunk)
{
    // The form's data begins with its four-byte type, and the first chunk follows it. Seeking back
    // there on each call lets chunks be looked up in any order.
    if (file.Seek(static_cast<int64_t>(riff.dwDataOffset) + 4, audio::kSeekSet) < 0)
        return false;
    chunk = audio::ChunkInfo{};
    chunk.ckid = id;
    return file.Descend(chunk, &riff, audio::MMIO_FINDCHUNK) == 0;
}

// Reads a chunk's fixed part over `image` (what the chunk does not reach keeps the cleared
// bytes) and up to 32000 bytes after it as text. False for a chunk without content or a failed
// read.
bool ReadChunk(const QString& fileName, audio::FourCC id, QByteArray& image, QString& text)
{
    if (!IsPresent(fileName))
        return false;
    std::unique_ptr<audio::RiffFile> file = OpenExisting(fileName, false);
    if (!file)
        return false;
    audio::ChunkInfo riff;
    audio::ChunkInfo chunk;
    if (!FindWaveForm(*file, riff) || !FindChunk(*file, riff, id, chunk) || chunk.cksize == 0)
        return false;
    // With the 602-byte bext image, a chunk of 700 bytes gives fixed = 602 and a rest of 98 bytes
    // of text. A chunk of 100 bytes gives fixed = 100 and no text, and the image keeps its last
    // 502 bytes as they were.
    const auto fixed = static_cast<int32_t>(std::min<uint32_t>(chunk.cksize, static_cast<uint32_t>(image.size())));
    const int32_t got = file->Read(image.data(), fixed);
    if (got < 0)
        return false;
    if (chunk.cksize > static_cast<uint32_t>(image.size())) {
        const auto rest = static_cast<int32_t>(
            std::min<uint32_t>(chunk.cksize - static_cast<uint32_t>(image.size()), kMaxChunkTextBytes));
        QByteArray bytes(rest, '\0');
        // After a short read of the fixed part the file position is not where the text begins, so
        // the text stays empty. The record read so far still counts as a success.
        const int32_t n = got == fixed ? file->Read(bytes.data(), rest) : 0;
        bytes.truncate(std::max(n, 0));
        text = vbrt::FromAnsi(bytes);
    }
    file->Close();
    return true;
}

// Writes `count` bytes of the text's bytes filled out with spaces.
bool WriteFilled(audio::RiffFile& file, const QByteArray& text, int64_t count)
{
    // Text longer than `count` is cut, and spaces make up what is missing, in pieces of at most 64
    // KiB. A count of 0 writes nothing and succeeds.
    const int64_t head = std::min<int64_t>(text.size(), count);
    if (head > 0 && file.Write(text.constData(), static_cast<int32_t>(head)) != head)
        return false;
    const QByteArray spaces(64 * 1024, ' ');
    for (int64_t left = count - head; left > 0;) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, spaces.size()));
        if (file.Write(spaces.constData(), n) != n)
            return false;
        left -= n;
    }
    return true;
}

// The form's chunks walked from its first to the end of the file (whatever the form's size says):
// where the first "cart" chunk starts (-1 when there is none) and where the walk ended (past the
// file's end when a chunk reaches past it).
struct ChunkWalk {
    int64_t cartAt = -1;
    uint32_t cartSize = 0;
    int64_t end = 0;
};

ChunkWalk WalkChunks(audio::RiffFile& file, const audio::ChunkInfo& riff, int64_t length)
{
    ChunkWalk walk;
    int64_t pos = static_cast<int64_t>(riff.dwDataOffset) + 4;
    // A chunk header takes 8 bytes, so a shorter tail is not read as a chunk and leaves `end`
    // before the file's end.
    while (pos + 8 <= length) {
        uint8_t header[8];
        // A failed read leaves `end` at this header, at least 8 bytes before the file's end, so
        // WriteCartChunk will not append after such a walk.
        if (file.Seek(pos, audio::kSeekSet) < 0 || file.Read(header, 8) != 8)
            break;
        const uint32_t id = header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint32_t>(header[3]) << 24);
        const uint32_t size =
            header[4] | (header[5] << 8) | (header[6] << 16) | (static_cast<uint32_t>(header[7]) << 24);
        // The test on cartAt keeps the first cart chunk when the file has several.
        if (id == audio::kCartId && walk.cartAt < 0) {
            walk.cartAt = pos;
            walk.cartSize = size;
        }
        // Chunks are padded to an even length: one at offset 36 with a size of 5 leads to 36 + 8 +
        // 5 + 1 = 50. The sum is made in 64 bits, so a size near 4 GiB cannot wrap round to an
        // earlier position, and each turn moves on by at least 8.
        pos += 8 + static_cast<int64_t>(size) + (size & 1u);
    }
    walk.end = pos;
    return walk;
}

} // namespace

// ---- Records ----

QString NormaliseChunkText(const QString& field, int width)
{
    // For width 5, two spaces, "Ab", a NUL and "xy" give start = 2 and end = 4, so the result is
    // "Ab" and three spaces. A field of nothing but spaces, or with a NUL right after them, comes
    // out as `width` spaces. Cutting with left(width) first keeps the number of spaces added from
    // going below 0.
    qsizetype start = 0;
    while (start < field.size() && field[start] == QLatin1Char(' '))
        ++start;
    qsizetype end = field.indexOf(QChar(u'\0'), start);
    if (end < 0)
        end = field.size();
    QString text = field.mid(start, end - start).left(width);
    return text + Spaces(width - static_cast<int>(text.size()));
}

void BextChunk::Clear()
{
    Description = Spaces(256);
    Originator = Spaces(32);
    OriginatorReference = Spaces(32);
    OriginationDate = Spaces(10);
    OriginationTime = Spaces(8);
    TimeReferenceLow = 0;
    TimeReferenceHigh = 0;
    Version = 0;
    UMID = QByteArray(64, '\0');
    Reserved = Spaces(190);
}

QByteArray BextChunk::ToBytes() const
{
    // The widths add up to kBextFixedBytes: 256 + 32 + 32 + 10 + 8 for the texts, 4 + 4 + 2 for
    // the numbers, 64 for the UMID and 190 for Reserved make 602. FromBytes relies on this sum
    // when it fills up a short input.
    QByteArray b;
    b += FieldBytes(Description, 256);
    b += FieldBytes(Originator, 32);
    b += FieldBytes(OriginatorReference, 32);
    b += FieldBytes(OriginationDate, 10);
    b += FieldBytes(OriginationTime, 8);
    Put32(b, TimeReferenceLow);
    Put32(b, TimeReferenceHigh);
    Put16(b, Version);
    // A record that was never cleared has an empty UMID; it still has to take up its 64 bytes, or
    // Reserved would move forward.
    QByteArray umid = UMID.left(64);
    umid.append(64 - umid.size(), '\0');
    b += umid;
    b += FieldBytes(Reserved, 190);
    return b;
}

BextChunk BextChunk::FromBytes(const QByteArray& bytes)
{
    QByteArray whole = bytes.left(kBextFixedBytes);
    // A short input is continued with the bytes of a cleared record from the same offset on. With
    // 100 bytes given, Description gets those 100 and 156 spaces, and every later field has its
    // cleared value.
    if (whole.size() < kBextFixedBytes) {
        BextChunk cleared;
        cleared.Clear();
        whole += cleared.ToBytes().mid(whole.size());
    }
    FieldReader r(whole);
    BextChunk b;
    b.Description = r.Text(256);
    b.Originator = r.Text(32);
    b.OriginatorReference = r.Text(32);
    b.OriginationDate = r.Text(10);
    b.OriginationTime = r.Text(8);
    b.TimeReferenceLow = r.U32();
    b.TimeReferenceHigh = r.U32();
    b.Version = r.U16();
    b.UMID = r.Raw(64);
    b.Reserved = r.Text(190);
    return b;
}

void CartChunk::Clear()
{
    Version = Spaces(4);
    Title = Artist = CutID = ClientID = Category = Classification = OutCue = Spaces(64);
    StartDate = EndDate = Spaces(10);
    StartTime = EndTime = Spaces(8);
    ProducerAppID = ProducerAppVersion = UserDef = Spaces(64);
    LevelReference = 0;
    for (CartTimer& t : PostTimer) {
        t.Usage = Spaces(4);
        t.Value = -1;
    }
    Reserved = Spaces(276);
    URL = Spaces(1024);
}

QByteArray CartChunk::ToBytes() const
{
    // The fields add up to kCartFixedBytes: 4 + 7 * 64 + 36 for dates and times + 3 * 64 + 4 + 8 *
    // 8 for the timers + 276 + 1024 = 2048. WriteCartChunk writes that many bytes from this array
    // without looking at its length.
    QByteArray b;
    b += FieldBytes(Version, 4);
    for (const QString* f : {&Title, &Artist, &CutID, &ClientID, &Category, &Classification, &OutCue})
        b += FieldBytes(*f, 64);
    b += FieldBytes(StartDate, 10);
    b += FieldBytes(StartTime, 8);
    b += FieldBytes(EndDate, 10);
    b += FieldBytes(EndTime, 8);
    for (const QString* f : {&ProducerAppID, &ProducerAppVersion, &UserDef})
        b += FieldBytes(*f, 64);
    Put32(b, static_cast<uint32_t>(LevelReference));
    for (const CartTimer& t : PostTimer) {
        b += FieldBytes(t.Usage, 4);
        // The cast keeps the bit pattern: the cleared value -1 goes out as four FF bytes, and
        // FromBytes casts them back to -1.
        Put32(b, static_cast<uint32_t>(t.Value));
    }
    b += FieldBytes(Reserved, 276);
    b += FieldBytes(URL, 1024);
    return b;
}

CartChunk CartChunk::FromBytes(const QByteArray& bytes)
{
    QByteArray whole = bytes.left(kCartFixedBytes);
    // Filled up as in BextChunk::FromBytes, so a timer that the input does not reach reads as
    // unused spaces with the value -1.
    if (whole.size() < kCartFixedBytes) {
        CartChunk cleared;
        cleared.Clear();
        whole += cleared.ToBytes().mid(whole.size());
    }
    FieldReader r(whole);
    CartChunk c;
    c.Version = r.Text(4);
    for (QString* f : {&c.Title, &c.Artist, &c.CutID, &c.ClientID, &c.Category, &c.Classification, &c.OutCue})
        *f = r.Text(64);
    c.StartDate = r.Text(10);
    c.StartTime = r.Text(8);
    c.EndDate = r.Text(10);
    c.EndTime = r.Text(8);
    for (QString* f : {&c.ProducerAppID, &c.ProducerAppVersion, &c.UserDef})
        *f = r.Text(64);
    c.LevelReference = static_cast<int32_t>(r.U32());
    for (CartTimer& t : c.PostTimer) {
        t.Usage = r.Text(4);
        t.Value = static_cast<int32_t>(r.U32());
    }
    c.Reserved = r.Text(276);
    c.URL = r.Text(1024);
    return c;
}

// ---- Measuring and creating ----

float GetWaveFileDuration(const QString& fileName)
{
    audio::WaveFormat format;
    int32_t dataSize = 0;
    if (ReadWaveFormat(fileName, format, dataSize) != 0)
        return 0.0f;
    int64_t factFrames = -1;
    // The frame count matters only to block-coded formats, so other files are not opened a second
    // time. If this open or the search fails, factFrames stays -1 and DataSeconds counts the whole
    // blocks instead.
    if (audio::FramesPerBlock(format) > 0) {
        std::unique_ptr<audio::RiffFile> file = OpenExisting(fileName, false);
        audio::ChunkInfo riff;
        if (file && FindWaveForm(*file, riff))
            factFrames = ReadFactFrames(*file, riff);
    }
    return static_cast<float>(audio::DataSeconds(format, dataSize, factFrames));
}

int32_t GetWaveCompressionFormat(const QString& fileName)
{
    audio::WaveFormat format;
    int32_t dataSize = 0;
    if (ReadWaveFormat(fileName, format, dataSize) != 0)
        return 0;
    // PCM and an unreadable file both give 0, so a caller cannot tell them apart by this result.
    // An MPEG Layer III file gives 0x0055, which is 85.
    return format.FormatTag == audio::WAVE_FORMAT_PCM ? 0 : format.FormatTag;
}

bool CreateWaveFile(const QString& fileName, int32_t sampleRate, int16_t channels, int16_t formatTag)
{
    if (fileName.isEmpty() || sampleRate <= 0 || channels <= 0)
        return false;
    // Tags above 0x7FFF arrive as negative numbers: -2 becomes 0xFFFE again here.
    const auto tag = static_cast<uint16_t>(formatTag);
    const auto rate = static_cast<uint32_t>(sampleRate);
    const auto count = static_cast<uint16_t>(channels);
    QByteArray pcmBlock;
    // Two steps: the table first settles the PCM format for this rate and channel count, and that
    // PCM format is then the source for which it suggests the wanted tag's format.
    if (audio::SuggestFormat(audio::MakePcmFormat(count, rate, 16), audio::WAVE_FORMAT_PCM, count, rate, pcmBlock) != 0)
        return false;
    const audio::WaveFormat pcm = audio::DecodeWaveFormat(pcmBlock);
    audio::FormatTagDetails details;
    QByteArray block;
    if (audio::GetFormatTagDetails(tag, details) != 0 || audio::SuggestFormat(pcm, tag, count, rate, block) != 0)
        return false;
    // Takes the smaller of the two sizes so that the write below does not read past the end of the
    // suggested block.
    const auto formatSize = static_cast<int32_t>(std::min<qsizetype>(details.formatSize, block.size()));

    // Opened only after the format has been settled, because MMIO_CREATE replaces an existing
    // file; a format that is turned down leaves that file as it was.
    std::unique_ptr<audio::RiffFile> file =
        audio::RiffFile::Open(fileName, audio::MMIO_READWRITE | audio::MMIO_CREATE | audio::MMIO_ALLOCBUF);
    if (!file)
        return false;
    audio::ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    if (file->CreateChunk(riff, audio::MMIO_CREATERIFF) != 0)
        return false;
    audio::ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    if (file->CreateChunk(fmt) != 0 || file->Write(block.constData(), formatSize) != formatSize ||
        file->Ascend(fmt) != 0)
        return false;
    audio::ChunkInfo data;
    data.ckid = audio::kDataId;
    // The data chunk is closed straight after it is created, which leaves it empty, and the form
    // is closed last because it encloses the other two.
    if (file->CreateChunk(data) != 0 || file->Ascend(data) != 0 || file->Ascend(riff) != 0)
        return false;
    return file->Close() == 0;
}

// ---- The broadcast chunks ----

bool ReadBextChunk(const QString& fileName, BextChunk& bext, QString& codingHistory)
{
    // Both results are cleared before anything can fail, and ReadChunk works on a separate image,
    // so a false return leaves a cleared record and an empty history.
    bext.Clear();
    codingHistory.clear();
    QByteArray image = bext.ToBytes();
    if (!ReadChunk(fileName, audio::kBextId, image, codingHistory))
        return false;
    bext = BextChunk::FromBytes(image);
    // Reserved and the UMID are left as read.
    bext.Description = NormaliseChunkText(bext.Description, 256);
    bext.Originator = NormaliseChunkText(bext.Originator, 32);
    bext.OriginatorReference = NormaliseChunkText(bext.OriginatorReference, 32);
    bext.OriginationDate = NormaliseChunkText(bext.OriginationDate, 10);
    bext.OriginationTime = NormaliseChunkText(bext.OriginationTime, 8);
    return true;
}

bool ReadCartChunk(const QString& fileName, CartChunk& cart, QString& tagText)
{
    cart.Clear();
    tagText.clear();
    // The cleared record serves as the image, so whatever a short chunk does not cover keeps its
    // cleared value.
    QByteArray image = cart.ToBytes();
    if (!ReadChunk(fileName, audio::kCartId, image, tagText))
        return false;
    cart = CartChunk::FromBytes(image);
    // Pairs each text with its width in the record. A width that differs from the one in ToBytes
    // would make the field cut or filled to the wrong length.
    const struct {
        QString* field;
        int width;
    } texts[] = {
        {&cart.Title, 64},
        {&cart.Artist, 64},
        {&cart.CutID, 64},
        {&cart.ClientID, 64},
        {&cart.Category, 64},
        {&cart.Classification, 64},
        {&cart.OutCue, 64},
        {&cart.StartDate, 10},
        {&cart.StartTime, 8},
        {&cart.EndDate, 10},
        {&cart.EndTime, 8},
        {&cart.ProducerAppID, 64},
        {&cart.ProducerAppVersion, 64},
        {&cart.UserDef, 64},
        {&cart.Reserved, 276},
        {&cart.URL, 1024},
    };
    for (const auto& t : texts)
        *t.field = NormaliseChunkText(*t.field, t.width);
    return true;
}

bool WriteCartChunk(const QString& fileName, const CartChunk& cart, const QString& tagText)
{
    struct stat st {};
    // The owner's write bit is tested before the open, so a read-only file gives a quiet false,
    // and the message box below is kept for a file that is marked writable and still cannot be
    // opened.
    if (!IsPresent(fileName, &st) || (st.st_mode & S_IWUSR) == 0)
        return false;
    std::unique_ptr<audio::RiffFile> file = OpenExisting(fileName, true);
    if (!file) {
        ui::MsgBox(
            QStringLiteral(
                "The WAV audio file is not read only, but Windows would not let the CartChunk information be updated"),
            ui::vbExclamation, ui::AppTitle());
        return false;
    }
    audio::ChunkInfo riff;
    if (!FindWaveForm(*file, riff))
        return false;
    const QByteArray fixed = cart.ToBytes();
    const QByteArray tag = vbrt::ToAnsi(tagText);
    const int64_t length = file->FileSize();
    // The walk reads the chunks' own sizes and not the form's, so a wrong RIFF size does not hide
    // a cart chunk.
    const ChunkWalk walk = WalkChunks(*file, riff, length);
    audio::ChunkInfo chunk;
    if (walk.cartAt >= 0) {
        // Rewritten within its own size: nothing after its last byte is touched, not even a pad.
        chunk.dwDataOffset = static_cast<uint32_t>(walk.cartAt + 8);
        chunk.cksize = walk.cartSize;
        const int64_t size = chunk.cksize;
        // The chunk claims more bytes than the file has; writing its full size would make the file
        // longer.
        if (static_cast<int64_t>(chunk.dwDataOffset) + size > length)
            return false;
        // A chunk of 2100 bytes takes the whole record and 52 bytes of tag text. One of 1000 bytes
        // takes only the record's first 1000 bytes and no tag text.
        const int64_t head = std::min<int64_t>(size, kCartFixedBytes);
        if (file->Seek(chunk.dwDataOffset, audio::kSeekSet) < 0 ||
            (head > 0 && file->Write(fixed.constData(), static_cast<int32_t>(head)) != head))
            return false;
        if (size > kCartFixedBytes && !WriteFilled(*file, tag, size - kCartFixedBytes))
            return false;
    } else {
        // Only where the chunks end: after a chunk that reaches past the end of the file, or
        // bytes that are no chunk, an appended chunk could not be found.
        if (walk.end != length && walk.end != length + 1)
            return false;
        // Appended on an even offset, a pad byte first after a file of odd length.
        if (file->Seek(0, audio::kSeekEnd) < 0)
            return false;
        // The last chunk has an odd size and its pad byte is absent. A 5-byte chunk at offset 36
        // ends the file at 49 while the walk ends at 50, so the pad goes to 49 and the new chunk
        // starts at 50.
        if (walk.end == length + 1) {
            const char pad = 0;
            if (file->Write(&pad, 1) != 1)
                return false;
        }
        chunk = audio::ChunkInfo{};
        chunk.ckid = audio::kCartId;
        if (file->CreateChunk(chunk) != 0 || file->Write(fixed.constData(), kCartFixedBytes) != kCartFixedBytes ||
            !WriteFilled(*file, tag, kNewCartTagBytes) || file->Ascend(chunk) != 0)
            return false;
    }
    // The form's size: the file's length after its size field.
    const int64_t riffSize = file->FileSize() - static_cast<int64_t>(riff.dwDataOffset);
    QByteArray sizeBytes;
    // The form's data begins 8 bytes into a file that opens with its RIFF header, so a file of
    // 1000 bytes gets 992. The clamp keeps a length beyond 32 bits at the largest value the field
    // can hold instead of letting it wrap.
    Put32(sizeBytes, static_cast<uint32_t>(std::clamp<int64_t>(riffSize, 0, UINT32_MAX)));
    // The size field is the four bytes just before the form's data. It is written last, when the
    // file has its final length.
    if (file->Seek(static_cast<int64_t>(riff.dwDataOffset) - 4, audio::kSeekSet) < 0 ||
        file->Write(sizeBytes.constData(), 4) != 4)
        return false;
    return file->Close() == 0;
}

} // namespace MultimediaAPI
