/*
 * Reads WAV headers, turns error codes into texts and boxes, converts audio through a stream
 * record and finds the first loud sample in a buffer. A conversion runs in a fixed order: open the
 * ConversionStream, use it once per block of input, finish it to drain what is held back, then
 * close it; clearing it between uses drops old audio but keeps it open. Input travels from the
 * caller's buffer behind the leftovers in SourceBuffer, through the converter into DestBuffer, and
 * back into the caller's buffer. Only the two trace writers are kept here between calls; all other
 * state lives in the caller's record.
 */
#include "platform/audio/MultimediaAPI.h"

#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace MultimediaAPI {

namespace {

// The writers are function statics, so each exists from the first call on, even one made while
// other globals are still being set up. The reference lets SetTraceWriter replace the stored
// writer.
TraceWriter& Writer(bool controlLibrary)
{
    static TraceWriter program;
    static TraceWriter library;
    return controlLibrary ? library : program;
}

enum TraceKind { kOtherLine, kBufferLine };

void Trace(const Caller& caller, int level, int indent, const QString& text, TraceKind kind = kOtherLine)
{
    const TraceWriter& writer = Writer(caller.controlLibrary);
    if (!writer)
        return;
    // The control library gets nothing but buffer lines, and those only with a trace file named. A
    // new Trace call in the stream routines therefore stays invisible to it unless it passes
    // kBufferLine.
    if (caller.controlLibrary && (kind != kBufferLine || caller.traceFile.isEmpty()))
        return;
    TraceLine line;
    line.traceFile = caller.traceFile;
    line.level = level;
    line.indent = indent;
    line.text = text;
    line.controlLibrary = caller.controlLibrary;
    writer(line);
}

QString Hex(const void* address)
{
    return QString::number(reinterpret_cast<quintptr>(address), 16).toUpper();
}

QString Dec(const void* address)
{
    return QString::number(reinterpret_cast<quintptr>(address));
}

constexpr int32_t kLargestBuffer = 1 << 30;

} // namespace

TraceWriter SetTraceWriter(TraceWriter writer, bool controlLibrary)
{
    // The old writer is moved out before the new one goes in, so the caller can put it back later.
    TraceWriter old = std::move(Writer(controlLibrary));
    Writer(controlLibrary) = std::move(writer);
    return old;
}

void TraceProgramLine(int level, const QString& text)
{
    Trace(Caller(), level, 0, text);
}

int32_t ReadWaveFormat(const QString& fileName, audio::WaveFormat& format, int32_t& dataSize)
{
    dataSize = 0;
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() <= 0)
        return -1;
    audio::MmioInfo open;
    std::unique_ptr<audio::RiffFile> file = audio::RiffFile::Open(fileName, audio::MMIO_READ, &open);
    if (!file)
        return -1;
    audio::ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    int32_t rc = file->Descend(riff, nullptr, audio::MMIO_FINDRIFF);
    if (rc != 0)
        return rc;
    audio::ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    rc = file->Descend(fmt, &riff, audio::MMIO_FINDCHUNK);
    if (rc != 0)
        return rc;
    // An empty chunk counts as success and leaves format as the caller passed it, with dataSize 0.
    if (fmt.cksize == 0)
        return 0;
    uint8_t bytes[audio::kWaveFormatBytes];
    const int32_t want = static_cast<int32_t>(std::min<uint32_t>(fmt.cksize, audio::kWaveFormatBytes));
    // A chunk that claims more than the file holds reads short: that is a failed read, never a
    // record filled in part.
    if (file->Read(bytes, want) != want)
        return -1;
    format = audio::DecodeWaveFormat(bytes, static_cast<size_t>(want), format);
    file->Ascend(fmt);
    // The search starts again just behind the 4-byte form type, because the data chunk may stand
    // before "fmt ". If the seek fails, the format already read still counts, so the result is 0
    // with dataSize 0.
    if (file->Seek(static_cast<int64_t>(riff.dwDataOffset) + 4, audio::kSeekSet) < 0)
        return 0;
    audio::ChunkInfo data;
    data.ckid = audio::kDataId;
    if (file->Descend(data, &riff, audio::MMIO_FINDCHUNK) == 0) {
        // A data chunk longer than the file ends at the file's end.
        const int64_t held = std::max<int64_t>(0, file->FileSize() - static_cast<int64_t>(data.dwDataOffset));
        // The smallest of three limits wins: the size the chunk claims, the bytes the file holds
        // from its start, and what an int32_t can carry. A chunk claiming 1000 bytes at offset 44
        // of an 844-byte file gives 800.
        const int64_t size = std::min<int64_t>({static_cast<int64_t>(data.cksize), held, INT32_MAX});
        dataSize = static_cast<int32_t>(size);
    }
    file->Close();
    return 0;
}

int64_t ReadFactFrames(audio::RiffFile& file, const audio::ChunkInfo& riff)
{
    if (file.Seek(static_cast<int64_t>(riff.dwDataOffset) + 4, audio::kSeekSet) < 0)
        return -1;
    audio::ChunkInfo fact;
    fact.ckid = audio::kFactId;
    uint8_t bytes[4] = {};
    // The tests run left to right: the size is looked at only once the chunk is found, and the
    // read happens only when it has 4 bytes to give.
    if (file.Descend(fact, &riff, audio::MMIO_FINDCHUNK) != 0 || fact.cksize < 4 || file.Read(bytes, 4) != 4)
        return -1;
    const uint32_t frames = audio::ReadLE32(bytes);
    // Widening to 64 bits keeps counts above INT32_MAX positive, so -1 can only mean that there is
    // no count.
    return frames == 0xFFFFFFFFu ? -1 : static_cast<int64_t>(frames);
}

// Some codes share a text (14 with 16, 15 with 19). Codes without a case, such as 0, 22 to 31 and
// those above 35, give an empty string, which GetMultimediaErrorText takes as the sign to build
// its own sentence with the number.
QString PlatformErrorText(int32_t code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Unspecified error.");
    case 2:
        return QStringLiteral("The device number is out of range.");
    case 3:
        return QStringLiteral("The driver failed to enable.");
    case 4:
        return QStringLiteral("The device is already in use by another program.");
    case 5:
        return QStringLiteral("The handle of the device or stream is not valid.");
    case 6:
        return QStringLiteral("No driver is installed for the device.");
    case 7:
        return QStringLiteral("There is not enough memory available for this task.");
    case 8:
        return QStringLiteral("The device or driver does not support the requested function.");
    case 9:
        return QStringLiteral("The error number is out of range.");
    case 10:
        return QStringLiteral("An invalid flag was passed to a system function.");
    case 11:
        return QStringLiteral("An invalid parameter was passed to a system function.");
    case 12:
        return QStringLiteral("The handle is in use by another thread.");
    case 13:
        return QStringLiteral("The given alias was not found.");
    case 14:
    case 16:
        return QStringLiteral("The stored device settings could not be read.");
    case 15:
    case 19:
        return QStringLiteral("The stored device setting was not found.");
    case 17:
        return QStringLiteral("The device settings could not be stored.");
    case 18:
        return QStringLiteral("The device setting could not be deleted.");
    case 20:
        return QStringLiteral("The driver did not call back.");
    case 21:
        return QStringLiteral("There is more data to read.");
    case 32:
        return QStringLiteral("The device cannot play or record audio in the specified format.");
    case 33:
        return QStringLiteral("The device is still playing audio.");
    case 34:
        return QStringLiteral("The audio buffer was not prepared.");
    case 35:
        return QStringLiteral("The device is synchronous and cannot be opened in this mode.");
    default:
        return {};
    }
}

bool GetMultimediaErrorText(int32_t code, QString& text, bool controlLibrary)
{
    text.clear();
    if (code == 0)
        return false;
    // This must come before the lookup. For the control library the code falls through to
    // PlatformErrorText, which has no case for it, so the sentence with the number is what comes
    // out.
    if (code == audio::ACMERR_NOTPOSSIBLE && !controlLibrary) {
        text = QStringLiteral("The Windows(TM) Multimedia Sub-System can not handle the specified audio format");
        return true;
    }
    // The cut to 128 characters applies to the looked-up text only; the longer sentence for an
    // unknown code is put in afterwards and stays whole.
    text = PlatformErrorText(code).left(128);
    if (text.isEmpty())
        text =
            QStringLiteral("The Windows(TM) Multimedia Sub-System has returned with an unknown error, the code was: ") +
            QString::number(code);
    return true;
}

int32_t ReportMultimediaError(int32_t code, bool show, const QString& title, const Caller& caller)
{
    if (code == 0 || !show)
        return code;
    QString text;
    GetMultimediaErrorText(code, text, caller.controlLibrary);
    QString caption = caller.applicationTitle.isEmpty() ? ui::AppTitle() : caller.applicationTitle;
    if (!title.isEmpty())
        caption += QStringLiteral(" - ") + title;
    ui::MsgBox(text, ui::vbInformation, caption);
    return code;
}

// Chained arg calls fill the lowest marker left, so their order must follow the numbers in the
// text. Each reserved value is followed by a comma, the last one too.
QString DescribeAcmStreamHeader(const AcmStreamHeader& h)
{
    QString data;
    for (uint32_t v : h.dwReservedDriver)
        data += QString::number(v) + QLatin1Char(',');
    return QStringLiteral("cbDstLength=%1; cbDstLengthUsed=%2; cbSrcLength=%3; cbSrcLengthUsed=%4; cbStruct=%5; "
                          "dwDstUser=%6; dwReservedDriver=Array{ LBound=1; UBound=10; Data={%7} };dwSrcUser=%8; "
                          "dwUser=%9; fdwStatus=%10; pbDst=%11; pbSrc=%12")
        .arg(h.cbDstLength)
        .arg(h.cbDstLengthUsed)
        .arg(h.cbSrcLength)
        .arg(h.cbSrcLengthUsed)
        .arg(h.cbStruct)
        .arg(h.dwDstUser)
        .arg(data)
        .arg(h.dwSrcUser)
        .arg(h.dwUser)
        .arg(h.fdwStatus)
        .arg(Dec(h.pbDst), Dec(h.pbSrc));
}

QString DescribeConversionStream(const ConversionStream& s)
{
    // An empty vector may return any pointer from data(), so an empty buffer is shown as 0
    // instead.
    const void* src = s.SourceBuffer.empty() ? nullptr : s.SourceBuffer.data();
    const void* dst = s.DestBuffer.empty() ? nullptr : s.DestBuffer.data();
    // Each buffer is a single vector, so its address is printed twice, as handle and as pointer.
    // The header text goes in before later markers are filled, so it must never contain a percent
    // sign with a digit.
    return QStringLiteral("BufferUsed=%1; ConversionHeader={ %2 }; estDestBufferSize=%3; hDestBuffer=%4; "
                          "hSourceBuffer=%5; lpDestBuffer=%6; lpSourceBuffer=%7; SourceBufferSize=%8; StreamHandle=%9")
        .arg(s.LeftoverBytes)
        .arg(DescribeAcmStreamHeader(s.Header))
        .arg(s.DestBufferSize)
        .arg(Dec(dst), Dec(src), Dec(dst), Dec(src))
        .arg(s.SourceBufferSize)
        .arg(Dec(s.StreamHandle.get()));
}

int32_t OpenConversionStream(ConversionStream& stream, const uint8_t* sourceFormat, size_t sourceFormatSize,
                             const uint8_t* destFormat, size_t destFormatSize, const Caller& caller)
{
    Trace(caller, 5, 1, QStringLiteral("Start OpenConversionStream"));
    Trace(caller, 10, 0, QStringLiteral("StreamInfo=") + DescribeConversionStream(stream));
    Trace(caller, 10, 0, QStringLiteral("ptrwfmtxsource=") + Dec(sourceFormat));
    Trace(caller, 10, 0, QStringLiteral("ptrwfmtxdest=") + Dec(destFormat));
    // Failures while opening are shown whatever caller.showFailures says; that flag acts on
    // conversions only. The trace line steps the indent back by one to match the start line.
    auto fail = [&](int32_t rc, const char* title, const char* step) {
        ReportMultimediaError(rc, true, QString::fromLatin1(title), caller);
        Trace(caller, 5, -1,
              QStringLiteral("Exit OpenConversionStream: %1 failed: rc = %2").arg(QLatin1String(step)).arg(rc));
        return rc;
    };
    // Opening into a local handle leaves the caller's record untouched when the open fails.
    std::unique_ptr<audio::AudioStream> handle;
    int32_t rc = audio::AudioStream::Open(sourceFormat, sourceFormatSize, destFormat, destFormatSize, handle);
    if (rc != 0)
        return fail(rc, "GlissCompress Open", "acmStreamOpen");
    // From here on IsOpen() is true, so a later failure leaves a stream the caller has to close.
    stream.StreamHandle = std::move(handle);
    uint32_t estimate = 0;
    rc = stream.SourceBufferSize > 0 && stream.SourceBufferSize <= kLargestBuffer
             ? stream.StreamHandle->DestinationSize(static_cast<uint32_t>(stream.SourceBufferSize), estimate)
             : static_cast<int32_t>(audio::ACM_MMSYSERR_INVALPARAM);
    if (rc == 0 && estimate > static_cast<uint32_t>(kLargestBuffer))
        rc = audio::ACM_MMSYSERR_NOMEM;
    if (rc != 0)
        return fail(rc, "GlissCompress Size", "acmStreamSize");
    // Doubling leaves room for leftovers in front of a full block of input. It changes the
    // caller's field, and closing does not undo it: a record opened with 4096 holds 8192
    // afterwards, so set the size again before reopening, or it becomes 16384.
    stream.SourceBufferSize *= 2;
    stream.DestBufferSize = static_cast<int32_t>(estimate) * 2;
    try {
        stream.SourceBuffer.assign(static_cast<size_t>(stream.SourceBufferSize), 0);
        Trace(caller, 10, 0,
              QStringLiteral("Alloc Source Buffer        Size: ") + QString::number(stream.SourceBufferSize),
              kBufferLine);
        Trace(caller, 10, 0, QStringLiteral("Lock Mem: Address: ") + Hex(stream.SourceBuffer.data()), kBufferLine);
        stream.DestBuffer.assign(static_cast<size_t>(stream.DestBufferSize), 0);
        Trace(caller, 10, 0, QStringLiteral("Alloc Dest Buffer        Size: ") + QString::number(stream.DestBufferSize),
              kBufferLine);
        Trace(caller, 10, 0, QStringLiteral("StreamInfo.hDestBuffer = ") + Dec(stream.DestBuffer.data()), kBufferLine);
        Trace(caller, 10, 0, QStringLiteral("Lock Mem: Address: ") + Hex(stream.DestBuffer.data()), kBufferLine);
    } catch (const std::bad_alloc&) {
        // Both go, even if only the second allocation failed. In a record opened for the first
        // time the header is still unprepared, so UseConversionStream refuses it until it is
        // closed and opened again.
        stream.SourceBuffer.clear();
        stream.DestBuffer.clear();
        return fail(audio::ACM_MMSYSERR_NOMEM, "GlissCompress Prepare", "acmStreamPrepareHeader");
    }
    stream.LeftoverBytes = 0;
    AcmStreamHeader& h = stream.Header;
    h = AcmStreamHeader{};
    // 84 is the size of the record with 4-byte addresses: eleven fields of 4 bytes and ten
    // reserved words. sizeof would give more in a 64-bit build.
    h.cbStruct = 84;
    // The header borrows the vectors' memory. Resizing either vector while the stream is open
    // would leave these addresses stale.
    h.pbSrc = stream.SourceBuffer.data();
    h.cbSrcLength = static_cast<uint32_t>(stream.SourceBufferSize);
    h.pbDst = stream.DestBuffer.data();
    h.cbDstLength = static_cast<uint32_t>(stream.DestBufferSize);
    h.fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
    Trace(caller, 10, 0, QStringLiteral("StreamInfo=") + DescribeConversionStream(stream));
    Trace(caller, 10, 0, QStringLiteral("ptrwfmtxsource=") + Dec(sourceFormat));
    Trace(caller, 10, 0, QStringLiteral("ptrwfmtxdest=") + Dec(destFormat));
    Trace(caller, 5, -1, QStringLiteral("End OpenConversionStream"));
    return 0;
}

int32_t OpenConversionStream(ConversionStream& stream, const audio::WaveFormat& sourceFormat,
                             const audio::WaveFormat& destFormat, const Caller& caller)
{
    // Only kWaveFormatBytes bytes of each format are passed on; a format that needs further bytes
    // behind them has to use the byte block form of this function.
    uint8_t src[audio::kWaveFormatBytes];
    uint8_t dst[audio::kWaveFormatBytes];
    audio::EncodeWaveFormat(sourceFormat, src);
    audio::EncodeWaveFormat(destFormat, dst);
    return OpenConversionStream(stream, src, sizeof src, dst, sizeof dst, caller);
}

int32_t UseConversionStream(ConversionStream& stream, uint8_t* buffer, int32_t& count, int32_t capacity,
                            const Caller& caller)
{
    Trace(caller, 10, 1, QStringLiteral("Start UseConversionStream"));
    if (!stream.IsOpen()) {
        Trace(caller, 10, -1, QStringLiteral("Exit UseConversionStream: StreamHandle is zero"));
        return 0;
    }
    if (count <= 0) {
        Trace(caller, 10, -1, QStringLiteral("Exit UseConversionStream: BufferSize is <= 0"));
        return 0;
    }
    if (buffer == nullptr) {
        Trace(caller, 10, -1, QStringLiteral("Exit UseConversionStream: Null Buffer Ptr"));
        return 0;
    }
    Trace(caller, 10, 0, QStringLiteral("StreamInfo=") + DescribeConversionStream(stream));
    Trace(caller, 10, 0, QStringLiteral("ptrBuffer=") + Dec(buffer));
    Trace(caller, 10, 0, QStringLiteral("BufferSize=") + QString::number(count));
    int32_t rc = 0;
    // The sum is taken in 64 bits, so a large count cannot wrap around and slip past the size test
    // below.
    const int64_t total = static_cast<int64_t>(stream.LeftoverBytes) + count;
    if ((stream.Header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) == 0)
        rc = audio::ACMERR_UNPREPARED;
    else if (capacity < 0 || total > static_cast<int64_t>(stream.SourceBuffer.size()))
        rc = audio::ACM_MMSYSERR_INVALPARAM;
    size_t used = 0;
    size_t given = 0;
    if (rc == 0) {
        // New input goes directly behind the leftovers, so the converter sees one unbroken run.
        // With 10 bytes left over and a count of 4096, total is 4106.
        std::memcpy(stream.SourceBuffer.data() + stream.LeftoverBytes, buffer, static_cast<size_t>(count));
        stream.Header.cbSrcLength = static_cast<uint32_t>(total);
        // The output is limited by both the caller's buffer and DestBuffer, which keeps the copy
        // back within capacity.
        const size_t room = std::min<size_t>(static_cast<size_t>(capacity), stream.DestBuffer.size());
        rc = stream.StreamHandle->Convert(stream.SourceBuffer.data(), static_cast<size_t>(total), used,
                                          stream.DestBuffer.data(), room, given,
                                          audio::ACM_STREAMCONVERTF_BLOCKALIGN | audio::ACM_STREAMCONVERTF_END);
    }
    // LeftoverBytes has not moved yet, so after a failure the next call overwrites the input
    // copied above, and the earlier leftovers stay in front.
    if (rc != 0) {
        ReportMultimediaError(rc, caller.showFailures, QStringLiteral("GlissCompress Convert"), caller);
        Trace(caller, 10, -1,
              QStringLiteral("Exit UseConversionStream: acmStreamConvert failed: rc = ") + QString::number(rc));
        return rc;
    }
    stream.Header.cbSrcLengthUsed = static_cast<uint32_t>(used);
    stream.Header.cbDstLengthUsed = static_cast<uint32_t>(given);
    if (given > 0)
        std::memcpy(buffer, stream.DestBuffer.data(), given);
    // A count of 0 with result 0 is a normal outcome: the input was taken or kept, but gave no
    // output yet.
    count = static_cast<int32_t>(given);
    const size_t left = static_cast<size_t>(total) - used;
    // The unused tail moves to the front for the next call: of 4106 bytes with 4000 used, 106
    // move. The ranges may overlap, hence memmove. With nothing used the bytes already lie at the
    // front, and they pile up until the total no longer fits and is refused.
    if (left > 0 && used > 0)
        std::memmove(stream.SourceBuffer.data(), stream.SourceBuffer.data() + used, left);
    stream.LeftoverBytes = static_cast<int32_t>(left);
    Trace(caller, 10, 0, QStringLiteral("StreamInfo=") + DescribeConversionStream(stream));
    Trace(caller, 10, 0, QStringLiteral("ptrBuffer=") + Dec(buffer));
    Trace(caller, 10, 0, QStringLiteral("BufferSize=") + QString::number(count));
    Trace(caller, 10, -1, QStringLiteral("End UseConversionStream"));
    return 0;
}

int32_t FinishConversionStream(ConversionStream& stream, uint8_t* buffer, int32_t& count, int32_t capacity,
                               const Caller& caller)
{
    // Unlike in UseConversionStream, count is output only here; setting it first means that a
    // failure or a closed stream reports 0 bytes.
    count = 0;
    if (!stream.IsOpen() || buffer == nullptr || capacity <= 0)
        return 0;
    // One call gives at most the smaller of the two sizes: with a capacity of 10000 and a
    // DestBuffer of 8192, no more than 8192 bytes.
    const size_t room = std::min<size_t>(static_cast<size_t>(capacity), stream.DestBuffer.size());
    size_t given = 0;
    const int32_t rc = stream.StreamHandle->Finish(stream.DestBuffer.data(), room, given);
    if (rc != 0) {
        ReportMultimediaError(rc, caller.showFailures, QStringLiteral("GlissCompress Convert"), caller);
        return rc;
    }
    // Source bytes short of a whole block cannot be converted; they go with the end of the data.
    stream.LeftoverBytes = 0;
    if (given > 0)
        std::memcpy(buffer, stream.DestBuffer.data(), given);
    count = static_cast<int32_t>(given);
    return 0;
}

void ClearConversionStream(ConversionStream& stream)
{
    // The old bytes stay in SourceBuffer, but with the count at 0 the next input is written over
    // them.
    stream.LeftoverBytes = 0;
    if (stream.StreamHandle)
        stream.StreamHandle->Reset();
}

int32_t CloseConversionStream(ConversionStream& stream, const Caller& caller)
{
    Trace(caller, 5, 1, QStringLiteral("Start CloseConversionStream"));
    if (!stream.IsOpen()) {
        Trace(caller, 5, -1, QStringLiteral("Exit CloseConversionStream: Stream Handle is zero"));
        return 0;
    }
    Trace(caller, 10, 0, QStringLiteral("StreamInfo=") + DescribeConversionStream(stream));
    // UseConversionStream shortens cbSrcLength to the bytes of its last call, so the header is set
    // back to the full buffers before it is unprepared.
    stream.Header.pbSrc = stream.SourceBuffer.empty() ? nullptr : stream.SourceBuffer.data();
    stream.Header.cbSrcLength = static_cast<uint32_t>(stream.SourceBufferSize);
    stream.Header.pbDst = stream.DestBuffer.empty() ? nullptr : stream.DestBuffer.data();
    stream.Header.cbDstLength = static_cast<uint32_t>(stream.DestBufferSize);
    stream.Header.dwSrcUser = 0;
    // Only the prepared bit is cleared; other status bits stay as they are.
    stream.Header.fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
    // The converter goes before the buffers it worked on.
    stream.StreamHandle.reset();
    for (std::vector<uint8_t>* block : {&stream.SourceBuffer, &stream.DestBuffer}) {
        if (block->empty())
            continue;
        // The address has to be taken before the swap, since the vector no longer has it
        // afterwards. The first line below reaches the program alone, the second also the control
        // library.
        const QString address = Hex(block->data());
        Trace(caller, 10, 0, QStringLiteral("CloseConversionStream: Free Mem: Address: ") + address);
        Trace(caller, 10, 0, QStringLiteral("Free Mem: Address: ") + address, kBufferLine);
        // Swapping with an empty temporary gives the memory back at once; clear() would keep it
        // reserved.
        std::vector<uint8_t>().swap(*block);
    }
    stream.LeftoverBytes = 0;
    // The memory is gone, so the header must not keep pointing at it, and the closing trace line
    // shows 0 for both addresses.
    stream.Header.pbSrc = nullptr;
    stream.Header.pbDst = nullptr;
    Trace(caller, 10, 0, QStringLiteral("StreamInfo=") + DescribeConversionStream(stream));
    Trace(caller, 5, -1, QStringLiteral("End CloseConversionStream"));
    return 0;
}

int32_t ScanBufferForSampleAboveThreshold(const uint8_t* buffer, int32_t count, int16_t channels, int16_t threshold)
{
    if (buffer == nullptr)
        return -1;
    auto level = [buffer](int32_t at) {
        // The two bytes are joined low byte first. Taking the absolute value as a double matters
        // for -32768, which has no positive int16_t. A sample of 16384 gives level 50, which does
        // not exceed a threshold of 50; 16548 gives 51 and does.
        const auto s = static_cast<int16_t>(static_cast<uint16_t>(buffer[at] | (buffer[at + 1] << 8)));
        return std::nearbyint(std::fabs(static_cast<double>(s)) / 32768.0 * 100.0);
    };
    // The limit keeps the second channel's sample, up to at + 3, inside the buffer: a count of 100
    // tests offsets 0 and 48, and a count below 5 tests none. A step of 48 bytes is 24 mono
    // samples or 12 stereo pairs, so at is always the start of a pair. The 64-bit offset cannot
    // overflow near the largest count.
    for (int64_t offset = 0; offset <= static_cast<int64_t>(count) - 5; offset += 48) {
        const auto at = static_cast<int32_t>(offset);
        if (level(at) > threshold)
            return at;
        // A hit in the second channel also returns at, the start of the pair, not the address of
        // that sample.
        if (channels >= 2 && level(at + 2) > threshold)
            return at;
    }
    return -1;
}

} // namespace MultimediaAPI
