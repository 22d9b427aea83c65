#include "app/audio/clsCopyAudioFile.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/audio/AudioFormatTable.h"
#include "platform/audio/LevelScan.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kReadSeconds = 4;
constexpr int32_t kMaxFmtBytes = 51;

int64_t RoundEven(double v)
{
    return static_cast<int64_t>(std::nearbyint(v));
}

// A file that is no RIFF "WAVE" form at all.
bool IsWaveForm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

int16_t Percent(int64_t done, int64_t total)
{
    if (total <= 0)
        return 100;
    return static_cast<int16_t>(std::clamp<int64_t>(RoundEven(static_cast<double>(done) / total * 100.0), 0, 100));
}

const uint8_t* Bytes(const QByteArray& b)
{
    return reinterpret_cast<const uint8_t*>(b.constData());
}

void Trace(const QString& text, int64_t value)
{
    GeneralFunctions::DebugLog(text + QString::number(value), 5);
}

// The format the table suggests for a tag, rate and channels from a PCM source, in an area of
// the larger of 18 bytes and the tag's full format size; empty when it cannot.
QByteArray Suggested(const audio::WaveFormat& pcm, uint16_t tag, uint16_t channels, uint32_t rate, bool show)
{
    audio::FormatTagDetails details;
    int32_t rc = audio::GetFormatTagDetails(tag, details);
    if (rc != 0) {
        MultimediaAPI::ReportMultimediaError(rc, show, QString());
        return {};
    }
    QByteArray block;
    rc = audio::SuggestFormat(pcm, tag, channels, rate, block);
    if (rc != 0) {
        MultimediaAPI::ReportMultimediaError(rc, show, QString());
        return {};
    }
    return block;
}

// Logs the release of a format block that held one (the log names its address), then empties it.
void FreeFormatBlock(QByteArray& block, const QString& text)
{
    if (!block.isEmpty())
        GeneralFunctions::DebugLog(text + QString::number(reinterpret_cast<quintptr>(block.constData())), 10);
    block.clear();
}

} // namespace

clsCopyAudioFile::clsCopyAudioFile(QObject* parent) : QObject(parent)
{
}

clsCopyAudioFile::~clsCopyAudioFile()
{
    AbandonDestAudioFile();
    TermSrcDecomp();
    TermDstDecomp();
}

QString clsCopyAudioFile::ErrorDescription(int32_t code)
{
    // The text of each code, from 0 down to -10.
    static constexpr const char* kTexts[] = {
        "No problem",
        "The source file was invalid",
        "The destination file was invalid",
        "The sample rate was invalid",
        "The number of channels was invalid",
        "The source file could not be opened",
        "The Start Position in the source file was invalid",
        "The End Position in the source file was invalid",
        "The Start Position was after the End Position",
        "GlissCompress could not load",
        "The destination file could not be created",
    };
    if (code <= 0 && -static_cast<int64_t>(code) < static_cast<int64_t>(std::size(kTexts)))
        return QString::fromLatin1(kTexts[-static_cast<int64_t>(code)]);
    return QStringLiteral("Unknown problem, the code was ") + QString::number(code);
}

QString clsCopyAudioFile::GetLastErrorDescription() const
{
    return ErrorDescription(LastErrorCode);
}

QString clsCopyAudioFile::SourceFailureText() const
{
    return sourceFailure_;
}

bool clsCopyAudioFile::IsValidSampleRate(int32_t rate, bool allowAsSource)
{
    if (rate == -1)
        return allowAsSource;
    switch (rate) {
    case 8000:
    case 11025:
    case 22050:
    case 32000:
    case 33075:
    case 44100:
    case 48000:
    case 96000:
        return true;
    default:
        return false;
    }
}

bool clsCopyAudioFile::IsValidChannels(int32_t channels, bool allowAsSource)
{
    if (channels == -1)
        return allowAsSource;
    return channels == 1 || channels == 2;
}

// ---- Files ----

bool clsCopyAudioFile::OpenSourceWaveFile(const QString& path, WaveFileInfo& info)
{
    info = WaveFileInfo{};
    info.path = path;
    info.file = audio::RiffFile::Open(path, audio::MMIO_READ | audio::MMIO_ALLOCBUF);
    if (!info.file)
        return false;
    auto fail = [&info] {
        info.file.reset();
        return false;
    };
    info.riff.fccType = audio::kWaveId;
    if (info.file->Descend(info.riff, nullptr, audio::MMIO_FINDRIFF) != 0)
        return fail();
    const int64_t first = info.file->Tell();
    audio::ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    if (info.file->Descend(fmt, &info.riff, audio::MMIO_FINDCHUNK) != 0 || fmt.cksize < audio::kPcmFormatBytes)
        return fail();
    const auto want = static_cast<int32_t>(std::min<uint32_t>(fmt.cksize, kMaxFmtBytes));
    info.formatBlock.resize(want);
    if (info.file->Read(info.formatBlock.data(), want) != want)
        return fail();
    info.header = audio::DecodeWaveFormat(info.formatBlock);
    if (info.formatBlock.size() < static_cast<int>(audio::kWaveFormatBytes))
        info.formatBlock.append(static_cast<int>(audio::kWaveFormatBytes) - info.formatBlock.size(), '\0');
    // A block-coded file's length is the frame count of its "fact" chunk.
    const int64_t factFrames = MultimediaAPI::ReadFactFrames(*info.file, info.riff);
    // The data chunk is searched from the form's first chunk, so one before "fmt " counts too.
    if (info.file->Seek(first, audio::kSeekSet) < 0)
        return fail();
    info.data.ckid = audio::kDataId;
    if (info.file->Descend(info.data, &info.riff, audio::MMIO_FINDCHUNK) != 0)
        return fail();
    info.dataStart = info.data.dwDataOffset;
    // A data chunk longer than the file ends at the file's end.
    info.dataSize = std::clamp<int64_t>(info.file->FileSize() - info.dataStart, 0, info.data.cksize);
    if (info.header.FormatTag == audio::WAVE_FORMAT_MPEG || info.header.FormatTag == audio::WAVE_FORMAT_MPEGLAYER3) {
        // MPEG data is read byte by byte as the decoder takes it; a header without a byte rate
        // (as variable-rate writers leave it) gets the one its "fact" sample count gives.
        info.header.BlockAlign = 1;
        if (info.header.AvgBytesPerSec == 0 && info.header.SamplesPerSec != 0) {
            audio::ChunkInfo fact;
            fact.ckid = audio::kFactId;
            uint8_t b[4] = {};
            const int64_t back = info.file->Tell();
            if (info.file->Seek(first, audio::kSeekSet) >= 0 &&
                info.file->Descend(fact, &info.riff, audio::MMIO_FINDCHUNK) == 0 && fact.cksize >= 4 &&
                info.file->Read(b, 4) == 4) {
                const uint32_t samples = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
                if (samples != 0 && samples != 0xFFFFFFFFu)
                    info.header.AvgBytesPerSec = static_cast<uint32_t>(std::clamp<int64_t>(
                        RoundEven(static_cast<double>(info.dataSize) * info.header.SamplesPerSec / samples), 0,
                        UINT32_MAX));
            }
            info.file->Seek(back, audio::kSeekSet);
        }
    }
    if (info.header.BlockAlign == 0 || info.header.AvgBytesPerSec == 0 || info.header.Channels == 0)
        return fail();
    info.blocks = RoundEven(static_cast<double>(info.dataSize) / info.header.BlockAlign);
    info.seconds = static_cast<float>(audio::DataSeconds(info.header, info.dataSize, factFrames));
    return true;
}

bool clsCopyAudioFile::CreateDestWaveFile(const QString& path, WaveFileInfo& info)
{
    info = WaveFileInfo{};
    info.path = path;
    const QFileInfo target(path);
    // Written beside its name under a name of its own, never through a link.
    for (int attempt = 0; attempt < 16 && !info.file; ++attempt) {
        info.tempPath =
            target.absoluteDir().filePath(QStringLiteral(".%1.%2.part")
                                              .arg(target.fileName())
                                              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        info.file =
            audio::RiffFile::Open(info.tempPath, audio::MMIO_READWRITE | audio::MMIO_CREATENEW | audio::MMIO_ALLOCBUF);
    }
    if (!info.file) {
        ui::MsgBox(QStringLiteral("Failed to open file."), ui::vbOKOnly, ui::AppTitle());
        info.tempPath.clear();
        return false;
    }
    auto fail = [&info](int32_t rc, const QString& box) {
        if (!box.isEmpty())
            ui::MsgBox(box, ui::vbOKOnly, ui::AppTitle());
        else
            MultimediaAPI::ReportMultimediaError(rc == 0 ? audio::MMIOERR_CANNOTWRITE : rc, true, QString());
        info.file.reset();
        QFile::remove(info.tempPath);
        info.tempPath.clear();
        return false;
    };
    info.riff.fccType = audio::kWaveId;
    if (int32_t rc = info.file->CreateChunk(info.riff, audio::MMIO_CREATERIFF); rc != 0)
        return fail(rc, {});
    audio::ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    if (int32_t rc = info.file->CreateChunk(fmt); rc != 0)
        return fail(rc, {});
    if (info.file->Write(dstBlock_.constData(), static_cast<int32_t>(dstBlock_.size())) != dstBlock_.size())
        return fail(0, QStringLiteral("No Data written during 'Write Wave Format'"));
    if (int32_t rc = info.file->Ascend(fmt); rc != 0)
        return fail(rc, {});
    info.fact.ckid = audio::kFactId;
    if (int32_t rc = info.file->CreateChunk(info.fact); rc != 0)
        return fail(rc, {});
    const uint8_t placeholder[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (info.file->Write(placeholder, 4) != 4)
        return fail(0, QStringLiteral("No Data written during 'Write Wave Fact chunk'"));
    if (int32_t rc = info.file->Ascend(info.fact); rc != 0)
        return fail(rc, {});
    info.data.ckid = audio::kDataId;
    if (int32_t rc = info.file->CreateChunk(info.data); rc != 0)
        return fail(rc, {});
    info.dataStart = info.data.dwDataOffset;
    info.header = dstFormat_;
    return true;
}

bool clsCopyAudioFile::CloseWaveFile(WaveFileInfo& info, bool finish)
{
    if (!info.file)
        return false;
    bool ok = true;
    if (!info.tempPath.isEmpty()) {
        const int64_t dataSize = info.file->Tell() - info.dataStart;
        ok = info.file->Ascend(info.data) == 0;
        ok = ok && info.file->Seek(0, audio::kSeekEnd) >= 0 && info.file->Ascend(info.riff) == 0;
        if (ok && finish) {
            const double samples =
                info.header.AvgBytesPerSec == 0
                    ? 0.0
                    : static_cast<double>(dataSize) / info.header.AvgBytesPerSec * info.header.SamplesPerSec;
            const auto count = static_cast<uint32_t>(std::clamp<int64_t>(RoundEven(samples), 0, UINT32_MAX));
            const uint8_t bytes[4] = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>((count >> 8) & 0xFF),
                                      static_cast<uint8_t>((count >> 16) & 0xFF), static_cast<uint8_t>(count >> 24)};
            ok = info.file->Seek(info.fact.dwDataOffset, audio::kSeekSet) >= 0 && info.file->Write(bytes, 4) == 4;
            if (!ok)
                MultimediaAPI::ReportMultimediaError(audio::MMIOERR_CANNOTWRITE, true, QString());
        }
    }
    ok = info.file->Close() == 0 && ok;
    info.file.reset();
    if (!info.tempPath.isEmpty()) {
        // Finished: the written file takes its name. Otherwise it is thrown away.
        if (finish && ok && !writeFailed_ &&
            std::rename(QFile::encodeName(info.tempPath).constData(), QFile::encodeName(info.path).constData()) == 0) {
            info.tempPath.clear();
            return true;
        }
        QFile::remove(info.tempPath);
        info.tempPath.clear();
        return false;
    }
    return ok;
}

void clsCopyAudioFile::SeekToBlock(WaveFileInfo& info, int64_t block)
{
    const int64_t offset = block * info.header.BlockAlign;
    if (offset >= 0 && offset < info.dataSize)
        info.file->Seek(info.dataStart + offset, audio::kSeekSet);
}

// ---- Streams ----

bool clsCopyAudioFile::InitSrcDecomp(const WaveFileInfo& src)
{
    TermSrcDecomp();
    srcUndecodable_ = false;
    sourceFailure_.clear();
    const uint16_t channels = src.header.Channels;
    const uint32_t rate = src.header.SamplesPerSec;
    QByteArray pcm = Suggested(audio::MakePcmFormat(channels, rate, 16), audio::WAVE_FORMAT_PCM, channels, rate, false);
    if (pcm.isEmpty())
        return false;
    srcPcm_ = audio::DecodeWaveFormat(pcm);
    // The source is read as its own "fmt " chunk says (8 to 32-bit PCM, extensible, MPEG).
    srcBlock_ = src.formatBlock;
    srcFormat_ = src.header;
    // Read at most at the rate of 32-bit PCM of its rate and channels, whatever its header claims.
    srcFormat_.AvgBytesPerSec = std::min(srcFormat_.AvgBytesPerSec, 2 * srcPcm_.AvgBytesPerSec);
    GeneralFunctions::DebugLog(QStringLiteral("Alloc+Lock InitSrcDecomp SrcCompressedWaveFormat ") +
                                   QString::number(reinterpret_cast<quintptr>(srcBlock_.constData())),
                               10);
    const audio::SampleLayout layout = audio::ReadSampleLayout(Bytes(srcBlock_), static_cast<size_t>(srcBlock_.size()));
    srcNeedsDecode_ = !(srcFormat_.FormatTag == audio::WAVE_FORMAT_PCM && layout.pcm && layout.containerBits == 16);
    if (!srcNeedsDecode_)
        return true;
    srcStream_.SourceBufferSize = kReadSeconds * static_cast<int32_t>(std::max(srcFormat_.AvgBytesPerSec, 1u));
    const QByteArray pcmBytes = audio::WaveFormatBytes(srcPcm_);
    // A format the table has no decoder for is the source's fault, not the streams'; no box. The
    // stream's open would show one, so the table is asked first and its text kept.
    std::unique_ptr<audio::AudioStream> probe;
    if (const int32_t rc = audio::AudioStream::Open(Bytes(srcBlock_), static_cast<size_t>(srcBlock_.size()),
                                                    Bytes(pcmBytes), pcmBytes.size(), probe);
        rc != 0) {
        MultimediaAPI::GetMultimediaErrorText(rc, sourceFailure_);
        srcUndecodable_ = true;
        return false;
    }
    probe.reset();
    return SourceDecoded(MultimediaAPI::OpenConversionStream(srcStream_, Bytes(srcBlock_),
                                                             static_cast<size_t>(srcBlock_.size()), Bytes(pcmBytes),
                                                             pcmBytes.size(), QuietCaller()));
}

MultimediaAPI::Caller clsCopyAudioFile::QuietCaller()
{
    MultimediaAPI::Caller quiet;
    quiet.showFailures = false;
    return quiet;
}

bool clsCopyAudioFile::SourceDecoded(int32_t rc)
{
    if (rc == 0)
        return true;
    // The source's data its decoder refuses is the source's fault: no box, its text is kept for
    // the caller's message.
    if (!srcUndecodable_)
        MultimediaAPI::GetMultimediaErrorText(rc, sourceFailure_);
    srcUndecodable_ = true;
    return false;
}

bool clsCopyAudioFile::InitDstDecomp(uint16_t tag, uint16_t channels, uint32_t rate)
{
    TermDstDecomp();
    QByteArray pcm = Suggested(audio::MakePcmFormat(channels, rate, 16), audio::WAVE_FORMAT_PCM, channels, rate, true);
    if (pcm.isEmpty())
        return false;
    dstPcm_ = audio::DecodeWaveFormat(pcm);
    dstBlock_ = Suggested(dstPcm_, tag, channels, rate, true);
    if (dstBlock_.isEmpty())
        return false;
    GeneralFunctions::DebugLog(QStringLiteral("Alloc+Lock InitDstDecomp DstCompressedWaveFormat ") +
                                   QString::number(reinterpret_cast<quintptr>(dstBlock_.constData())),
                               10);
    dstFormat_ = audio::DecodeWaveFormat(dstBlock_);
    dstNeedsEncode_ = tag != audio::WAVE_FORMAT_PCM;
    if (!dstNeedsEncode_)
        return true;
    dstStream_.SourceBufferSize = kReadSeconds * static_cast<int32_t>(dstPcm_.AvgBytesPerSec);
    const QByteArray pcmBytes = audio::WaveFormatBytes(dstPcm_);
    return MultimediaAPI::OpenConversionStream(dstStream_, Bytes(pcmBytes), pcmBytes.size(), Bytes(dstBlock_),
                                               static_cast<size_t>(dstBlock_.size())) == 0;
}

void clsCopyAudioFile::TermSrcDecomp()
{
    MultimediaAPI::CloseConversionStream(srcStream_);
    MultimediaAPI::CloseConversionStream(convStream_);
    FreeFormatBlock(srcBlock_, QStringLiteral("Unlock+Free TermSRCDecomp SrcCompressedWaveFormat "));
    srcNeedsDecode_ = false;
}

void clsCopyAudioFile::TermDstDecomp()
{
    MultimediaAPI::CloseConversionStream(dstStream_);
    FreeFormatBlock(dstBlock_, QStringLiteral("Unlock+Free TermDstDecomp DstCompressedWaveFormat "));
    dstNeedsEncode_ = false;
}

bool clsCopyAudioFile::OpenConversion()
{
    MultimediaAPI::CloseConversionStream(convStream_);
    convStream_.SourceBufferSize = kReadSeconds * static_cast<int32_t>(srcPcm_.AvgBytesPerSec);
    return MultimediaAPI::OpenConversionStream(convStream_, srcPcm_, dstPcm_) == 0;
}

void clsCopyAudioFile::AllocateWorkBuffer()
{
    // The source's byte rate is held to that of 32-bit PCM (InitSrcDecomp): a header that claims
    // more cannot make the buffer grow past what its rate and channels need.
    const uint32_t largest = std::max({srcPcm_.AvgBytesPerSec, dstPcm_.AvgBytesPerSec, srcFormat_.AvgBytesPerSec});
    work_.assign(2u * kReadSeconds * largest, 0);
}

// ---- Positions and passes ----

int32_t clsCopyAudioFile::Positions(const WaveFileInfo& src, double& start, double& end, Range& range) const
{
    const double seconds = src.seconds;
    if (start == -1)
        start = 0;
    else if (!(start >= 0) || static_cast<float>(start) > src.seconds)
        return -6;
    if (end == -1)
        end = seconds;
    else if (!(end >= 0) || static_cast<float>(end) > src.seconds)
        return -7;
    if (start > end)
        return -8;
    if (seconds <= 0 || src.blocks <= 0) {
        range = Range{};
        return 0;
    }
    range.firstBlock = RoundEven(start / seconds * static_cast<double>(src.blocks));
    const int64_t last = RoundEven(end / seconds * static_cast<double>(src.blocks));
    range.totalBlocks = std::max<int64_t>(0, last - range.firstBlock);
    return 0;
}

clsCopyAudioFile::Step clsCopyAudioFile::ReadStep(WaveFileInfo& src, int64_t& done, int64_t total, int32_t& bytes,
                                                  bool trace)
{
    bytes = 0;
    const int64_t left = src.dataSize - (src.file->Tell() - src.dataStart);
    if (trace)
        Trace(QStringLiteral("Bytes Remaining "), left);
    int64_t blocks = RoundEven(static_cast<double>(kReadSeconds) * srcFormat_.AvgBytesPerSec / srcFormat_.BlockAlign);
    if (trace)
        Trace(QStringLiteral("BlocksToRead "), blocks);
    if (blocks > total - done) {
        blocks = total - done;
        if (trace)
            Trace(QStringLiteral("BlocksToRead Revised "), blocks);
    }
    int64_t want = blocks * srcFormat_.BlockAlign;
    if (trace)
        Trace(QStringLiteral("Bytes To Read "), want);
    if (want > left) {
        want = left;
        if (trace)
            Trace(QStringLiteral("Bytes To Read Revised "), want);
    }
    want -= want % srcFormat_.BlockAlign;
    if (trace)
        Trace(QStringLiteral("Bytes To Read ('Block' Boundaried) "), want);
    want = std::min<int64_t>(want, static_cast<int64_t>(work_.size()) / 2);
    if (want <= 0)
        return Step::End;
    const int32_t got = src.file->Read(work_.data(), static_cast<int32_t>(want));
    if (got < 1)
        return Step::End;
    done += RoundEven(static_cast<double>(got) / src.header.BlockAlign);
    bytes = got;
    sourceRead_ += got;
    if (trace) {
        Trace(QStringLiteral("Bytes In Use "), got);
        Trace(QStringLiteral("Blocks Read "), done);
    }
    if (srcNeedsDecode_ && !SourceDecoded(MultimediaAPI::UseConversionStream(
                               srcStream_, work_.data(), bytes, static_cast<int32_t>(work_.size()), QuietCaller())))
        return Step::Failed;
    decodedBytes_ += bytes;
    return Step::Data;
}

bool clsCopyAudioFile::Append(const uint8_t* bytes, int32_t count)
{
    if (count <= 0)
        return true;
    if (!dest_.file || dest_.file->Write(bytes, count) != count) {
        writeFailed_ = true;
        return false;
    }
    return true;
}

bool clsCopyAudioFile::ConvertAndWrite(int32_t bytes)
{
    // In pieces the conversion stream's source buffer always takes, converted in a buffer of
    // their own, so a decoder that gives more than its share never overruns a stream.
    const int32_t piece = std::max<int32_t>(convStream_.SourceBufferSize / 2, 2);
    if (stage_.size() < work_.size())
        stage_.assign(work_.size(), 0);
    const auto capacity = static_cast<int32_t>(stage_.size());
    for (int32_t at = 0; at < bytes; at += piece) {
        int32_t count = std::min(piece, bytes - at);
        std::memcpy(stage_.data(), work_.data() + at, static_cast<size_t>(count));
        if (MultimediaAPI::UseConversionStream(convStream_, stage_.data(), count, capacity) != 0)
            return false;
        if (dstNeedsEncode_ && MultimediaAPI::UseConversionStream(dstStream_, stage_.data(), count, capacity) != 0)
            return false;
        if (!Append(stage_.data(), count))
            return false;
    }
    return true;
}

bool clsCopyAudioFile::FlushConversion(bool all)
{
    if (work_.empty())
        work_.assign(64 * 1024, 0);
    const auto capacity = static_cast<int32_t>(work_.size());
    // The rest of the source's decoder, then what the resampler holds, each on through the
    // streams after it.
    for (int round = 0; convStream_.IsOpen() && round < 1 << 20; ++round) {
        int32_t count = 0;
        if (srcNeedsDecode_ && srcStream_.IsOpen()) {
            if (!SourceDecoded(
                    MultimediaAPI::FinishConversionStream(srcStream_, work_.data(), count, capacity, QuietCaller())))
                return false;
            decodedBytes_ += std::max(count, 0);
            if (count > 0) {
                if (!ConvertAndWrite(count))
                    return false;
                continue;
            }
        }
        if (MultimediaAPI::FinishConversionStream(convStream_, work_.data(), count, capacity) != 0)
            return false;
        if (count == 0)
            break;
        if (dstNeedsEncode_ && MultimediaAPI::UseConversionStream(dstStream_, work_.data(), count, capacity) != 0)
            return false;
        if (!Append(work_.data(), count))
            return false;
    }
    for (int round = 0; all && dstNeedsEncode_ && dstStream_.IsOpen() && round < 1 << 20; ++round) {
        int32_t count = 0;
        if (MultimediaAPI::FinishConversionStream(dstStream_, work_.data(), count, capacity) != 0)
            return false;
        if (count == 0)
            break;
        if (!Append(work_.data(), count))
            return false;
    }
    return true;
}

// ---- The operations ----

int32_t clsCopyAudioFile::OpenSourceRange(const QString& path, double& start, double& end, WaveFileInfo& src,
                                          Range& range, bool wholeFrame) const
{
    if (!OpenSourceWaveFile(path, src))
        return -5;
    if (wholeFrame && src.dataSize < src.header.BlockAlign)
        return -5;
    return Positions(src, start, end, range);
}

int32_t clsCopyAudioFile::CopyAudioFile(const QString& fSrc, const QString& fDst, int32_t dstSampleRate,
                                        int32_t dstChannels, int32_t dstFormatTag, double& srcStartTime,
                                        double& srcEndTime, QString& strDescription)
{
    auto result = [this](int32_t code) {
        LastErrorCode = code;
        return code;
    };
    const QFileInfo srcInfo(fSrc);
    if (fSrc.isEmpty() || !srcInfo.isFile() || !IsWaveForm(fSrc))
        return result(-1);
    if (fDst.isEmpty())
        return result(-2);
    if (!IsValidSampleRate(dstSampleRate, true))
        return result(-3);
    if (!IsValidChannels(dstChannels, true))
        return result(-4);
    WaveFileInfo src;
    Range range;
    // A source of less than one frame has no audio to copy.
    if (int32_t rc = OpenSourceRange(fSrc, srcStartTime, srcEndTime, src, range, true); rc != 0)
        return result(rc);
    auto cleanUp = [&](int32_t code) {
        work_.clear();
        stage_.clear();
        TermSrcDecomp();
        src.file.reset();
        TermDstDecomp();
        if (dest_.file)
            CloseWaveFile(dest_, false);
        dest_ = WaveFileInfo{};
        AudioFileName.clear();
        return result(code);
    };
    if (!InitSrcDecomp(src))
        return cleanUp(srcUndecodable_ ? -5 : -9);
    const uint16_t channels = static_cast<uint16_t>(dstChannels == -1 ? src.header.Channels : dstChannels);
    const uint32_t rate = static_cast<uint32_t>(dstSampleRate == -1 ? src.header.SamplesPerSec : dstSampleRate);
    const uint16_t tag = static_cast<uint16_t>(dstFormatTag == -1 ? src.header.FormatTag : dstFormatTag);
    if (!InitDstDecomp(tag == audio::WAVE_FORMAT_EXTENSIBLE ? audio::WAVE_FORMAT_PCM : tag, channels, rate))
        return cleanUp(-9);
    writeFailed_ = false;
    if (!CreateDestWaveFile(fDst, dest_))
        return cleanUp(-10);
    if (!OpenConversion())
        return cleanUp(-9);
    AudioFileName = fSrc;
    AudioDescription = strDescription.isEmpty() ? fSrc : strDescription;
    AllocateWorkBuffer();
    GeneralFunctions::DebugLog(QStringLiteral("Alloc+Lock CopyAudioFile ConvertBuffer ") +
                                   QString::number(reinterpret_cast<quintptr>(work_.data())),
                               10);
    const int16_t srcChannels = static_cast<int16_t>(src.header.Channels);
    int16_t lastPercent = -1;
    int16_t gain = 0;
    if (NormaliseAudio && !ScanForGain(src, range, srcChannels, lastPercent, gain))
        return cleanUp(srcUndecodable_ ? -5 : -9);
    if (const int32_t rc = CopyBlocks(src, range, srcChannels, lastPercent, gain); rc != 0)
        return cleanUp(rc);
    if (!FlushConversion(true))
        return cleanUp(writeFailed_ ? -10 : srcUndecodable_ ? -5 : -9);
    // Source bytes that decode to no audio at all (noise under an MPEG header, say): the source
    // cannot be read, and no empty destination is left for it.
    if (sourceRead_ > 0 && decodedBytes_ == 0)
        return cleanUp(-5);
    Q_EMIT CopyAudioEnd();
    GeneralFunctions::DebugLog(QStringLiteral("Unlock+Free CopyAudioFile ConvertBuffer ") +
                                   QString::number(reinterpret_cast<quintptr>(work_.data())),
                               10);
    work_.clear();
    TermSrcDecomp();
    src.file.reset();
    TermDstDecomp();
    const bool finished = CloseWaveFile(dest_, true);
    dest_ = WaveFileInfo{};
    AudioFileName.clear();
    return result(finished ? 0 : -10);
}

// The normalising scan: the source's peak level over the range, and from it the gain that brings
// it to NormalisePercentage. False when the source cannot be read.
bool clsCopyAudioFile::ScanForGain(WaveFileInfo& src, const Range& range, int16_t srcChannels, int16_t& lastPercent,
                                   int16_t& gain)
{
    GeneralFunctions::DebugLog(QStringLiteral("Starting Scan for Normalise Level"), 5);
    Q_EMIT FileScanStart();
    SeekToBlock(src, range.firstBlock);
    int16_t peak = 0;
    int64_t done = 0;
    for (;;) {
        int32_t bytes = 0;
        const Step step = ReadStep(src, done, range.totalBlocks, bytes, true);
        if (step == Step::Failed)
            return false;
        if (step == Step::End)
            break;
        if (srcNeedsDecode_)
            Trace(QStringLiteral("Decompressed Bytes In Use "), bytes);
        int16_t level = 0;
        if (UseVTAudio) {
            float left = 0;
            float right = 0;
            level = static_cast<int16_t>(RoundEven(
                MultimediaAPI::AudioScanBufferForMaxLevel(work_.data(), bytes, srcChannels, left, right, 48)));
            Trace(QStringLiteral("VTAudio Scan For Max Level "), level);
        } else {
            int16_t left = 0;
            int16_t right = 0;
            level = MultimediaAPI::ScanBufferForMaxLevel(work_.data(), bytes, srcChannels, left, right);
            Trace(QStringLiteral("Non-VTAudio Scan For Max Level "), level);
        }
        peak = std::max(peak, level);
        Trace(QStringLiteral("Max Cur Percentage "), peak);
        const int16_t percent = Percent(done, range.totalBlocks);
        if (percent != lastPercent) {
            lastPercent = percent;
            Q_EMIT ScanningAudioFile(percent);
        }
    }
    gain = peak > 0 ? static_cast<int16_t>(RoundEven(static_cast<double>(NormalisePercentage) / peak * 100.0))
                    : int16_t{0};
    Q_EMIT FileScanEnd();
    // The scan's decoder state is not the copy's.
    if (srcNeedsDecode_)
        MultimediaAPI::ClearConversionStream(srcStream_);
    return true;
}

// The copy pass over the range: the lead-in skipped (AutoTop), the gain applied, each step
// converted and written. 0, or -9 (the source or the conversion failed) or -10 (a write failed).
int32_t clsCopyAudioFile::CopyBlocks(WaveFileInfo& src, const Range& range, int16_t srcChannels, int16_t& lastPercent,
                                     int16_t gain)
{
    Q_EMIT CopyAudioStart();
    SeekToBlock(src, range.firstBlock);
    sourceRead_ = 0;
    decodedBytes_ = 0;
    bool leadInPassed = !AutoTop;
    int64_t done = 0;
    for (;;) {
        int32_t bytes = 0;
        const Step step = ReadStep(src, done, range.totalBlocks, bytes, false);
        if (step == Step::Failed)
            return srcUndecodable_ ? -5 : -9;
        if (step == Step::End)
            break;
        const int16_t percent = Percent(done, range.totalBlocks);
        if (percent != lastPercent) {
            lastPercent = percent;
            Q_EMIT CopyAudioFileProgress(percent);
        }
        if (!leadInPassed) {
            const int32_t at = UseVTAudio ? MultimediaAPI::AudioScanBufferForSampleAboveThreshold(
                                                work_.data(), bytes, srcChannels, AutoTopThreshold, 48, 0)
                                          : MultimediaAPI::ScanBufferForSampleAboveThreshold(
                                                work_.data(), bytes, srcChannels, AutoTopThreshold);
            if (at < 0)
                continue;
            std::memmove(work_.data(), work_.data() + at, static_cast<size_t>(bytes - at));
            bytes -= at;
            leadInPassed = true;
        }
        if (bytes <= 0)
            continue;
        if (NormaliseAudio) {
            if (UseVTAudio)
                MultimediaAPI::AudioScaleBuffer(work_.data(), bytes, srcChannels, gain);
            else
                MultimediaAPI::ScaleBuffer(work_.data(), bytes, srcChannels, gain);
        }
        if (!ConvertAndWrite(bytes))
            return writeFailed_ ? -10 : -9;
    }
    return 0;
}

int32_t clsCopyAudioFile::CheckSourceAudio(const QString& fSrc, bool& cutShort)
{
    cutShort = false;
    auto result = [this](int32_t code) {
        LastErrorCode = code;
        return code;
    };
    if (fSrc.isEmpty() || !QFileInfo(fSrc).isFile() || !IsWaveForm(fSrc))
        return result(-1);
    WaveFileInfo src;
    if (!OpenSourceWaveFile(fSrc, src))
        return result(-5);
    cutShort = src.dataSize < static_cast<int64_t>(src.data.cksize);
    auto cleanUp = [&](int32_t code) {
        work_.clear();
        src.file.reset();
        TermSrcDecomp();
        return result(code);
    };
    if (!InitSrcDecomp(src))
        return cleanUp(srcUndecodable_ ? -5 : -9);
    dstPcm_ = srcPcm_;
    AllocateWorkBuffer();
    sourceRead_ = 0;
    decodedBytes_ = 0;
    int64_t done = 0;
    for (;;) {
        int32_t bytes = 0;
        const Step step = ReadStep(src, done, src.blocks, bytes, false);
        if (step == Step::Failed)
            return cleanUp(-5);
        if (step == Step::End)
            break;
    }
    for (int round = 0; srcNeedsDecode_ && round < 1 << 20; ++round) {
        int32_t count = 0;
        if (!SourceDecoded(MultimediaAPI::FinishConversionStream(srcStream_, work_.data(), count,
                                                                 static_cast<int32_t>(work_.size()), QuietCaller())) ||
            count <= 0)
            break;
        decodedBytes_ += count;
    }
    return cleanUp(decodedBytes_ > 0 ? 0 : -5);
}

int32_t clsCopyAudioFile::CreateAudioFile(const QString& fDst, int32_t dstSampleRate, int32_t dstChannels,
                                          int32_t dstFormatTag)
{
    auto result = [this](int32_t code) {
        LastErrorCode = code;
        return code;
    };
    if (!IsValidSampleRate(dstSampleRate, false))
        return result(-3);
    if (!IsValidChannels(dstChannels, false))
        return result(-4);
    if (fDst.isEmpty())
        return result(-2);
    // One destination at a time: one still open is thrown away first.
    AbandonDestAudioFile();
    if (!InitDstDecomp(static_cast<uint16_t>(dstFormatTag), static_cast<uint16_t>(dstChannels),
                       static_cast<uint32_t>(dstSampleRate))) {
        TermDstDecomp();
        return result(-9);
    }
    writeFailed_ = false;
    if (!CreateDestWaveFile(fDst, dest_)) {
        TermDstDecomp();
        dest_ = WaveFileInfo{};
        return result(-10);
    }
    AudioFileName = fDst;
    return result(0);
}

int32_t clsCopyAudioFile::AddAudioFile(const QString& fSrc, double& srcStartTime, double& srcEndTime)
{
    auto result = [this](int32_t code) {
        LastErrorCode = code;
        return code;
    };
    if (!dest_.file || AudioFileName.isEmpty())
        return result(-2);
    if (fSrc.isEmpty() || !QFileInfo(fSrc).isFile() || !IsWaveForm(fSrc))
        return result(-1);
    WaveFileInfo src;
    Range range;
    if (int32_t rc = OpenSourceRange(fSrc, srcStartTime, srcEndTime, src, range, false); rc != 0)
        return result(rc);
    auto cleanUp = [&](int32_t code) {
        work_.clear();
        src.file.reset();
        TermSrcDecomp();
        return result(code);
    };
    if (!InitSrcDecomp(src))
        return cleanUp(srcUndecodable_ ? -5 : -9);
    if (!OpenConversion())
        return cleanUp(-9);
    SeekToBlock(src, range.firstBlock);
    AllocateWorkBuffer();
    sourceRead_ = 0;
    decodedBytes_ = 0;
    GeneralFunctions::DebugLog(QStringLiteral("Alloc+Lock AddAudioFile ConvertBuffer ") +
                                   QString::number(reinterpret_cast<quintptr>(work_.data())),
                               10);
    int64_t done = 0;
    for (;;) {
        Q_EMIT AddAudioFileProgress(static_cast<int16_t>(
            range.totalBlocks > 0 ? RoundEven(static_cast<double>(done) * 100.0 / range.totalBlocks) : 100));
        int32_t bytes = 0;
        const Step step = ReadStep(src, done, range.totalBlocks, bytes, false);
        if (step == Step::Failed)
            return cleanUp(srcUndecodable_ ? -5 : -9);
        if (step == Step::End)
            break;
        if (!ConvertAndWrite(bytes))
            return cleanUp(writeFailed_ ? -10 : -9);
    }
    // The resampler's tail now; the encoder's frames wait for the next file or the finish.
    if (!FlushConversion(false))
        return cleanUp(writeFailed_ ? -10 : -9);
    if (sourceRead_ > 0 && decodedBytes_ == 0)
        return cleanUp(-5);
    GeneralFunctions::DebugLog(QStringLiteral("Unlock+Free AddAudioFile ConvertBuffer ") +
                                   QString::number(reinterpret_cast<quintptr>(work_.data())),
                               10);
    work_.clear();
    src.file.reset();
    TermSrcDecomp();
    return 0;
}

void clsCopyAudioFile::FinishDestAudioFile()
{
    if (dest_.file) {
        if (!FlushConversion(true))
            writeFailed_ = true;
        // A file that could not be completed or put in place is reported as the failed write.
        if (!CloseWaveFile(dest_, true))
            LastErrorCode = -10;
    }
    dest_ = WaveFileInfo{};
    TermDstDecomp();
    AudioFileName.clear();
}

void clsCopyAudioFile::AbandonDestAudioFile()
{
    if (!dest_.file)
        return;
    // Only the unfinished file beside the destination's name is deleted.
    // The buffers stay: a handler of a pass's event may abandon the destination mid-pass.
    CloseWaveFile(dest_, false);
    dest_ = WaveFileInfo{};
    TermDstDecomp();
    AudioFileName.clear();
}
