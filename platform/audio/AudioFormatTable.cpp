/*
 * Names, suggests and words the PCM, MPEG Layer 2 and Layer 3 formats, and converts audio between
 * formats as a stream. AudioStream::Open picks a decoder and an encoder from the two format
 * blocks. Convert then passes source bytes through StreamPipeline: decoded to doubles, mixed to
 * the destination's channel count, resampled, encoded, and queued in `held` until the caller has
 * room. Finish must come after the last Convert to bring out what the resampler and encoder still
 * keep; a Convert after it starts the codecs afresh. The codec libraries are bound on first use,
 * so a missing one fails only the conversions that need it.
 */
#include "platform/audio/AudioFormatTable.h"

#include "platform/late/LateLibrary.h"

#include <lame/lame.h>
#include <mpg123.h>
#include <sndfile.h>
#include <soxr.h>
#include <twolame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace audio {

namespace {

// These limits hold for suggested PCM formats and for both ends of a stream. An MPEG destination
// is held to one or two channels and the nine MPEG rates besides.
constexpr uint16_t kMaxChannels = 8;
constexpr uint32_t kMaxRate = 768000;

// An allocator whose resize leaves new elements unset: the sample buffers below are grown and
// then written whole (or cut back to what was written), so zeroing them first is wasted work.
template <typename T> struct UnsetOnGrow : std::allocator<T> {
    // A container rebinds its allocator to the type it stores. Without this, an inherited rebind
    // could hand back std::allocator, and the zero filling would return unnoticed.
    template <typename U> struct rebind {
        using other = UnsetOnGrow<U>;
    };
    UnsetOnGrow() = default;
    template <typename U> UnsetOnGrow(const UnsetOnGrow<U>&) noexcept {}
    // `U` without parentheses leaves a double unset, where `U()` would zero it. After a growing
    // resize each new element must therefore be written, or cut off again, before it is read.
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    // Construction from a value, as in a copy or a fill, works as usual; only growth without a
    // value is special.
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// Samples as doubles in -1..1, interleaved.
using Samples = std::vector<double, UnsetOnGrow<double>>;

// A value rounded to a whole number, halves to even, as std::nearbyint does in the default
// rounding mode, for |v| up to 2^51 (adding 1.5 x 2^52 leaves no fraction to keep); inline.
inline double RoundToWhole(double v)
{
    // Between 2^52 and 2^53 neighbouring doubles lie exactly 1 apart, so the addition itself
    // rounds: 2.5 becomes 2 and 3.5 becomes 4. A compiler mode that reorders floating-point
    // arithmetic would cancel the two steps and return `v` unrounded.
    constexpr double kShift = 6755399441055744.0;
    return (v + kShift) - kShift;
}

// A sample of -1..1 as a whole number of steps of 1/`scale`, halves to even, held to `low`..`high`
// (whole numbers: holding first and rounding after is the same as the other way round, and keeps
// the value within RoundToWhole's reach). An infinity is held to its bound, and NaN, which no
// bound holds, is silence: no value outside the integer's range ever reaches its conversion.
inline double WholeSample(double v, double scale, double low, double high)
{
    // std::clamp passes a NaN through, since its comparisons with both bounds are false, and
    // converting NaN to an integer is undefined. So it has to be caught first.
    if (std::isnan(v))
        return 0.0;
    // For 16 bits, 1.0 * 32768 is 32768 and is held to 32767, while -1.0 gives exactly -32768.
    return RoundToWhole(std::clamp(v * scale, low, high));
}

bool IsPcmBits(uint16_t bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The MPEG versions by rate: 1 for MPEG-1, 2 for MPEG-2 (half rates), 25 for MPEG-2.5.
int MpegVersionOfRate(uint32_t rate)
{
    // A rate not listed gives 0, which the callers take as "no MPEG format at this rate". The
    // match is exact: 44056 is not treated as 44100.
    switch (rate) {
    case 32000:
    case 44100:
    case 48000:
        return 1;
    case 16000:
    case 22050:
    case 24000:
        return 2;
    case 8000:
    case 11025:
    case 12000:
        return 25;
    default:
        return 0;
    }
}

QString RateText(uint32_t rate)
{
    // The remainder is padded to three digits: 11025 reads "11.025 kHz" and 8000 reads "8.000
    // kHz".
    return QStringLiteral("%1.%2 kHz").arg(rate / 1000).arg(rate % 1000, 3, 10, QLatin1Char('0'));
}

QString ChannelsText(uint16_t channels)
{
    if (channels == 1)
        return QStringLiteral("Mono");
    if (channels == 2)
        return QStringLiteral("Stereo");
    return QStringLiteral("%1 Channels").arg(channels);
}

// MPEG1WAVEFORMAT values.
constexpr uint16_t ACM_MPEG_LAYER2 = 0x0002;
// This has the same number as the Layer 2 code but belongs to another field: the layer goes to
// offset 18 of the block, the mode to offset 24.
constexpr uint16_t ACM_MPEG_JOINTSTEREO = 0x0002;
constexpr uint16_t ACM_MPEG_SINGLECHANNEL = 0x0008;
constexpr uint16_t ACM_MPEG_ID_MPEG1 = 0x0010;
// MPEGLAYER3WAVEFORMAT values.
constexpr uint16_t MPEGLAYER3_ID_MPEG = 1;
constexpr uint32_t MPEGLAYER3_FLAG_PADDING_ISO = 0;
constexpr uint16_t kLameCodecDelay = 1105;

// The whole suggested block of an MPEG tag.
void WriteMpegBlock(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t kbps, uint8_t* out)
{
    // `out` must have room for the tag's whole block; SuggestFormat checks that and refuses a bit
    // rate of 0 before it calls this.
    WaveFormat f;
    f.FormatTag = tag;
    f.Channels = channels;
    f.SamplesPerSec = rate;
    f.AvgBytesPerSec = kbps * 1000 / 8;
    // The MPEG stream is described as plain bytes without a fixed block, and Convert likewise
    // takes an MPEG source at any length.
    f.BlockAlign = 1;
    f.BitsPerSample = 0;
    if (tag == WAVE_FORMAT_MPEG) {
        // The extra size counts the bytes after the first 18: 40 - 18 = 22 for Layer 2, and 30 -
        // 18 = 12 in the branch below.
        f.ExtraSize = static_cast<uint16_t>(kMpeg1WaveFormatBytes - kWaveFormatBytes);
        EncodeWaveFormat(f, out);
        WriteLE16(out + 18, ACM_MPEG_LAYER2);
        WriteLE32(out + 20, kbps * 1000);
        WriteLE16(out + 24, channels == 1 ? ACM_MPEG_SINGLECHANNEL : ACM_MPEG_JOINTSTEREO);
        WriteLE16(out + 26, 0);
        WriteLE16(out + 28, 1); // no emphasis
        // The flag marks MPEG-1. For the half rates (16, 22.05 and 24 kHz) the field stays 0.
        WriteLE16(out + 30, MpegVersionOfRate(rate) == 1 ? ACM_MPEG_ID_MPEG1 : 0);
        WriteLE32(out + 32, 0);
        WriteLE32(out + 36, 0);
    } else {
        f.ExtraSize = static_cast<uint16_t>(kMpegLayer3WaveFormatBytes - kWaveFormatBytes);
        EncodeWaveFormat(f, out);
        WriteLE16(out + 18, MPEGLAYER3_ID_MPEG);
        WriteLE32(out + 20, MPEGLAYER3_FLAG_PADDING_ISO);
        // An MPEG-1 Layer 3 frame holds 1152 samples per channel, one at the lower rates half of
        // that. At 44100 Hz and 192 kbit/s the frame size is 144 * 192000 / 44100 = 626 bytes,
        // rounded down. ChosenFormatBlock repeats this formula for a bit rate the user picks, so
        // the two must stay in step.
        const uint32_t samplesPerFrame = MpegVersionOfRate(rate) == 1 ? 1152 : 576;
        WriteLE16(out + 24, static_cast<uint16_t>(samplesPerFrame / 8 * kbps * 1000 / rate));
        WriteLE16(out + 26, 1);
        WriteLE16(out + 28, kLameCodecDelay);
    }
}

// The decoder, encoder and resampler libraries are loaded at their first use (platform/late).
struct Mpg123Api {
    // decltype takes each pointer's type from the library's header without calling or linking the
    // function, so a changed prototype shows up when compiling.
    decltype(&::mpg123_close) mpg123_close = nullptr;
    decltype(&::mpg123_delete) mpg123_delete = nullptr;
    decltype(&::mpg123_feed) mpg123_feed = nullptr;
    decltype(&::mpg123_format) mpg123_format = nullptr;
    decltype(&::mpg123_format_none) mpg123_format_none = nullptr;
    decltype(&::mpg123_getformat) mpg123_getformat = nullptr;
    decltype(&::mpg123_init) mpg123_init = nullptr;
    decltype(&::mpg123_new) mpg123_new = nullptr;
    decltype(&::mpg123_open_feed) mpg123_open_feed = nullptr;
    decltype(&::mpg123_param) mpg123_param = nullptr;
    decltype(&::mpg123_rates) mpg123_rates = nullptr;
    decltype(&::mpg123_read) mpg123_read = nullptr;
};

// The library's functions, bound at the first call; nullptr (with the reason in `why` when given)
// when the library cannot be loaded.
const Mpg123Api* Mpg123(QString* why = nullptr)
{
    return late::Bound<Mpg123Api>("libmpg123.so.0", "The MPEG audio decoder library (mpg123)", why, [](Mpg123Api& api) {
        // A function needs both a member above and an entry here. A member without an entry would
        // stay null and crash at its first call.
        return late::Entries{
            {"mpg123_close", api.mpg123_close},
            {"mpg123_delete", api.mpg123_delete},
            {"mpg123_feed", api.mpg123_feed},
            {"mpg123_format", api.mpg123_format},
            {"mpg123_format_none", api.mpg123_format_none},
            {"mpg123_getformat", api.mpg123_getformat},
            {"mpg123_init", api.mpg123_init},
            {"mpg123_new", api.mpg123_new},
            {"mpg123_open_feed", api.mpg123_open_feed},
            {"mpg123_param", api.mpg123_param},
            {"mpg123_rates", api.mpg123_rates},
            {"mpg123_read", api.mpg123_read},
        };
    });
}

struct TwoLameApi {
    decltype(&::twolame_close) twolame_close = nullptr;
    // The plain call takes one buffer per channel and serves mono here; the interleaved one serves
    // stereo, whose samples the pipeline already keeps interleaved.
    decltype(&::twolame_encode_buffer) twolame_encode_buffer = nullptr;
    decltype(&::twolame_encode_buffer_interleaved) twolame_encode_buffer_interleaved = nullptr;
    decltype(&::twolame_encode_flush) twolame_encode_flush = nullptr;
    decltype(&::twolame_init) twolame_init = nullptr;
    decltype(&::twolame_init_params) twolame_init_params = nullptr;
    decltype(&::twolame_set_bitrate) twolame_set_bitrate = nullptr;
    decltype(&::twolame_set_in_samplerate) twolame_set_in_samplerate = nullptr;
    decltype(&::twolame_set_mode) twolame_set_mode = nullptr;
    decltype(&::twolame_set_num_channels) twolame_set_num_channels = nullptr;
    decltype(&::twolame_set_out_samplerate) twolame_set_out_samplerate = nullptr;
    decltype(&::twolame_set_padding) twolame_set_padding = nullptr;
    decltype(&::twolame_set_verbosity) twolame_set_verbosity = nullptr;
    decltype(&::twolame_set_version) twolame_set_version = nullptr;
};

// The library's functions, bound at the first call; nullptr (with the reason in `why` when given)
// when the library cannot be loaded.
const TwoLameApi* TwoLame(QString* why = nullptr)
{
    return late::Bound<TwoLameApi>("libtwolame.so.0", "The MPEG layer 2 encoder library (TwoLAME)", why,
                                   [](TwoLameApi& api) {
                                       return late::Entries{
                                           {"twolame_close", api.twolame_close},
                                           {"twolame_encode_buffer", api.twolame_encode_buffer},
                                           {"twolame_encode_buffer_interleaved", api.twolame_encode_buffer_interleaved},
                                           {"twolame_encode_flush", api.twolame_encode_flush},
                                           {"twolame_init", api.twolame_init},
                                           {"twolame_init_params", api.twolame_init_params},
                                           {"twolame_set_bitrate", api.twolame_set_bitrate},
                                           {"twolame_set_in_samplerate", api.twolame_set_in_samplerate},
                                           {"twolame_set_mode", api.twolame_set_mode},
                                           {"twolame_set_num_channels", api.twolame_set_num_channels},
                                           {"twolame_set_out_samplerate", api.twolame_set_out_samplerate},
                                           {"twolame_set_padding", api.twolame_set_padding},
                                           {"twolame_set_verbosity", api.twolame_set_verbosity},
                                           {"twolame_set_version", api.twolame_set_version},
                                       };
                                   });
}

struct LameApi {
    decltype(&::lame_close) lame_close = nullptr;
    decltype(&::lame_encode_buffer) lame_encode_buffer = nullptr;
    // As with TwoLAME, the call with separate channel buffers is used for mono and the interleaved
    // one for stereo.
    decltype(&::lame_encode_buffer_interleaved) lame_encode_buffer_interleaved = nullptr;
    decltype(&::lame_encode_flush) lame_encode_flush = nullptr;
    decltype(&::lame_init) lame_init = nullptr;
    decltype(&::lame_init_params) lame_init_params = nullptr;
    decltype(&::lame_set_bWriteVbrTag) lame_set_bWriteVbrTag = nullptr;
    decltype(&::lame_set_brate) lame_set_brate = nullptr;
    decltype(&::lame_set_in_samplerate) lame_set_in_samplerate = nullptr;
    decltype(&::lame_set_mode) lame_set_mode = nullptr;
    decltype(&::lame_set_num_channels) lame_set_num_channels = nullptr;
    decltype(&::lame_set_out_samplerate) lame_set_out_samplerate = nullptr;
    decltype(&::lame_set_quality) lame_set_quality = nullptr;
};

// The library's functions, bound at the first call; nullptr (with the reason in `why` when given)
// when the library cannot be loaded.
const LameApi* Lame(QString* why = nullptr)
{
    return late::Bound<LameApi>("libmp3lame.so.0", "The MPEG layer 3 encoder library (LAME)", why, [](LameApi& api) {
        return late::Entries{
            {"lame_close", api.lame_close},
            {"lame_encode_buffer", api.lame_encode_buffer},
            {"lame_encode_buffer_interleaved", api.lame_encode_buffer_interleaved},
            {"lame_encode_flush", api.lame_encode_flush},
            {"lame_init", api.lame_init},
            {"lame_init_params", api.lame_init_params},
            {"lame_set_bWriteVbrTag", api.lame_set_bWriteVbrTag},
            {"lame_set_brate", api.lame_set_brate},
            {"lame_set_in_samplerate", api.lame_set_in_samplerate},
            {"lame_set_mode", api.lame_set_mode},
            {"lame_set_num_channels", api.lame_set_num_channels},
            {"lame_set_out_samplerate", api.lame_set_out_samplerate},
            {"lame_set_quality", api.lame_set_quality},
        };
    });
}

struct SoxrApi {
    // Clearing makes a resampler ready for new data without creating it again; ResetCodecs relies
    // on this between two runs of a stream.
    decltype(&::soxr_clear) soxr_clear = nullptr;
    decltype(&::soxr_create) soxr_create = nullptr;
    decltype(&::soxr_delete) soxr_delete = nullptr;
    decltype(&::soxr_io_spec) soxr_io_spec = nullptr;
    decltype(&::soxr_process) soxr_process = nullptr;
    decltype(&::soxr_quality_spec) soxr_quality_spec = nullptr;
};

// The library's functions, bound at the first call; nullptr (with the reason in `why` when given)
// when the library cannot be loaded.
const SoxrApi* Soxr(QString* why = nullptr)
{
    return late::Bound<SoxrApi>("libsoxr.so.0", "The resampling library (SoX Resampler)", why, [](SoxrApi& api) {
        return late::Entries{
            {"soxr_clear", api.soxr_clear},     {"soxr_create", api.soxr_create},
            {"soxr_delete", api.soxr_delete},   {"soxr_io_spec", api.soxr_io_spec},
            {"soxr_process", api.soxr_process}, {"soxr_quality_spec", api.soxr_quality_spec},
        };
    });
}

struct SndfileApi {
    decltype(&::sf_close) sf_close = nullptr;
    // Files are opened through callbacks, so libsndfile reads from a MemoryFile and no temporary
    // file on disk is needed.
    decltype(&::sf_open_virtual) sf_open_virtual = nullptr;
    decltype(&::sf_readf_double) sf_readf_double = nullptr;
};

// The library's functions, bound at the first call; nullptr (with the reason in `why` when given)
// when the library cannot be loaded.
const SndfileApi* Sndfile(QString* why = nullptr)
{
    return late::Bound<SndfileApi>("libsndfile.so.1", "The sound file library (libsndfile)", why, [](SndfileApi& api) {
        return late::Entries{
            {"sf_close", api.sf_close},
            {"sf_open_virtual", api.sf_open_virtual},
            {"sf_readf_double", api.sf_readf_double},
        };
    });
}

// The encodings of WAV files that libsndfile decodes for the table (besides integer PCM and
// MPEG, which have decoders of their own): IEEE float of 32 and 64 bits, A-law, mu-law, IMA and
// Microsoft ADPCM and GSM 6.10, under their own tags or WAVE_FORMAT_EXTENSIBLE.
bool DecodedBySndfile(int subtype)
{
    // The subtype comes from what libsndfile found in the opened file, not from the tag.
    // Extensible formats are thus judged by their real encoding, and one not listed here is
    // refused.
    switch (subtype) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
        return true;
    default:
        return false;
    }
}

// The largest "fmt " block taken into the file that libsndfile reads.
constexpr size_t kMaxSndfileFormatBytes = 1024;

// A WAV file in memory as libsndfile reads it: the source's "fmt " block and its data. A stream's
// file claims the longest data chunk and grows as the data comes, so that one reader (and its
// decoder's state) lasts from block to block; the bytes read are let go as it goes.
struct MemoryFile {
    std::vector<uint8_t> bytes; // from the file's offset `dropped` on
    // `dropped` and `at` count from the start of the virtual file, so the next byte to read is
    // bytes[at - dropped]. `at` never falls below `dropped`, because Seek refuses to go there.
    sf_count_t dropped = 0;
    sf_count_t at = 0;
    sf_count_t claimed = -1; // the length told to the reader; -1: the bytes held

    // A growing file claims as many whole blocks as fit in 2 GB, and no more than make 2^31 - 1
    // frames of `framesPerBlock` (libsndfile's IMA ADPCM reader counts the frames in an int: a
    // larger claim, as a mono file's at 2 GB, fails its open).
    void Build(const std::vector<uint8_t>& format, uint32_t blockAlign, const uint8_t* data, size_t length,
               bool growing, size_t framesPerBlock = 0)
    {
        // RIFF chunks start at even offsets, so a format block of odd length gets a pad byte. The
        // chunk's size field further down still states the unpadded length.
        const size_t fmtPadded = format.size() + (format.size() & 1u);
        // 12 bytes of RIFF and WAVE, 8 of the "fmt " chunk's head, the block, and 8 of the "data"
        // chunk's head: 46 bytes for an 18-byte block.
        const size_t header = 12 + 8 + fmtPadded + 8;
        uint32_t blocks = 0x7FFF0000u / std::max<uint32_t>(blockAlign, 1);
        // For mono IMA ADPCM with 256-byte blocks of 505 frames, 2 GB would hold 8388352 blocks,
        // over four billion frames. The limit brings that down to 4252442 blocks, or 2147483210
        // frames.
        if (framesPerBlock > 0)
            blocks = static_cast<uint32_t>(std::min<size_t>(blocks, size_t{0x7FFFFFFF} / framesPerBlock));
        // Whole blocks times the block size cannot exceed 0x7FFF0000, so the product and the RIFF
        // size made from it fit in 32 bits.
        const uint32_t dataSize = growing ? blocks * blockAlign : static_cast<uint32_t>(length);
        // Only the bytes given are allocated, however much a growing file claims. Filling with
        // zeros also sets the pad byte.
        bytes.assign(header + length, 0);
        uint8_t* p = bytes.data();
        const auto tag = [](uint8_t* at, const char(&text)[5]) { std::copy(text, text + 4, at); };
        tag(p, "RIFF");
        // The RIFF size leaves out the first 8 bytes, the tag and the size field itself.
        WriteLE32(p + 4, static_cast<uint32_t>(header - 8 + dataSize));
        tag(p + 8, "WAVE");
        tag(p + 12, "fmt ");
        WriteLE32(p + 16, static_cast<uint32_t>(format.size()));
        std::memcpy(p + 20, format.data(), format.size());
        p += 20 + fmtPadded;
        tag(p, "data");
        WriteLE32(p + 4, dataSize);
        if (length > 0)
            std::memcpy(p + 8, data, length);
        dropped = 0;
        at = 0;
        claimed = growing ? static_cast<sf_count_t>(header + dataSize) : -1;
    }

    void Append(const uint8_t* data, size_t length)
    {
        // What the reader has passed goes first, once there is enough of it.
        const sf_count_t passed = at - dropped;
        // Erasing at the front moves the bytes that remain, so it waits until more than 1 MiB has
        // been read instead of paying for that at each block.
        if (passed > (1 << 20)) {
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(passed));
            dropped = at;
        }
        bytes.insert(bytes.end(), data, data + length);
    }

    // The offset just past the last byte held. In a growing file this lies before the claimed
    // length until more data is appended.
    sf_count_t End() const { return dropped + static_cast<sf_count_t>(bytes.size()); }

    static sf_count_t Length(void* self)
    {
        const auto* f = static_cast<MemoryFile*>(self);
        // A growing file reports its claimed length, so the reader does not take the end of the
        // present data for the end of the file.
        return f->claimed >= 0 ? f->claimed : f->End();
    }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self)
    {
        auto* f = static_cast<MemoryFile*>(self);
        sf_count_t to = offset;
        if (whence == SEEK_CUR)
            to += f->at;
        else if (whence == SEEK_END)
            to += Length(self);
        // Bytes before `dropped` are gone and cannot be read again. Positions up to the claimed
        // length are allowed, even where no data has arrived yet.
        if (to < f->dropped || to > Length(self))
            return -1;
        f->at = to;
        return to;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* self)
    {
        auto* f = static_cast<MemoryFile*>(self);
        // At or past the data held the difference is zero or negative, and the clamp turns it into
        // a read of 0 bytes.
        const sf_count_t n = std::clamp<sf_count_t>(f->End() - f->at, 0, count);
        if (n > 0)
            std::memcpy(out, f->bytes.data() + (f->at - f->dropped), static_cast<size_t>(n));
        f->at += n;
        return n;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->at; }
};

// Opens libsndfile on `file`; null when the library is missing, does not take the format, or its
// layout differs from what the block says.
SNDFILE* OpenSndfile(const std::vector<uint8_t>& format, MemoryFile& file, SF_INFO& info)
{
    if (!Sndfile())
        return nullptr;
    SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
    info = SF_INFO{};
    // libsndfile keeps the address of `file` and calls back through it until sf_close, so `file`
    // must neither move nor be destroyed before the handle is closed.
    SNDFILE* sf = Sndfile()->sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sf == nullptr)
        return nullptr;
    const WaveFormat f = DecodeWaveFormat(format.data(), format.size());
    // The channel check protects memory as well: callers size their buffers by the source's
    // channel count, while libsndfile writes as many samples per frame as it found itself.
    if (!DecodedBySndfile(info.format & SF_FORMAT_SUBMASK) || info.channels != f.Channels ||
        static_cast<uint32_t>(info.samplerate) != f.SamplesPerSec) {
        Sndfile()->sf_close(sf);
        return nullptr;
    }
    return sf;
}

// Reads at most `frames` frames (all there are with -1), appending the samples (interleaved,
// -1..1) to `into`.
void ReadSndfile(SNDFILE* sf, int channels, sf_count_t frames, Samples& into)
{
    constexpr sf_count_t kFrames = 4096;
    // A count of -1 never reaches 0, so that case ends at the first read that yields nothing.
    while (frames != 0) {
        const sf_count_t want = frames < 0 ? kFrames : std::min(frames, kFrames);
        const size_t at = into.size();
        // The buffer grows for a full request and is cut back after the read: 4096 stereo frames
        // wanted and 1000 read leave 2000 new samples. The unset remainder is thus never seen.
        into.resize(at + static_cast<size_t>(want) * static_cast<size_t>(channels));
        const sf_count_t got = Sndfile()->sf_readf_double(sf, into.data() + at, want);
        into.resize(at + static_cast<size_t>(std::max<sf_count_t>(got, 0)) * static_cast<size_t>(channels));
        if (got <= 0)
            return;
        if (frames > 0)
            frames -= got;
    }
}

bool InitialiseMpg123Once()
{
    // The library is checked before the once-flag is touched, so a failed load does not use up the
    // single initialisation. The flag keeps streams on several threads from initialising at the
    // same time.
    if (!Mpg123())
        return false;
    static std::once_flag once;
    std::call_once(once, [] { Mpg123()->mpg123_init(); });
    return true;
}

enum class SourceKind { Pcm, Mpeg, Sndfile };
enum class DestKind { Pcm, Layer2, Layer3 };

} // namespace

// The result is in kbit/s, and 0 says that the format cannot be coded; SuggestFormat and the
// chooser use it as that test. Layer 3 at 44100 Hz gives 192 for stereo and 96 for mono.
uint32_t SuggestedBitRate(uint16_t formatTag, uint32_t rate, uint16_t channels)
{
    const int version = MpegVersionOfRate(rate);
    const bool mono = channels == 1;
    if (channels < 1 || channels > 2 || version == 0)
        return 0;
    if (formatTag == WAVE_FORMAT_MPEG) {
        if (version == 1)
            return mono ? 128 : 256;
        if (version == 2)
            return mono ? 64 : 128;
        // Layer 2 has no entry for 8000, 11025 and 12000 Hz, while Layer 3 below covers them.
        return 0;
    }
    if (formatTag == WAVE_FORMAT_MPEGLAYER3) {
        if (version == 1)
            return mono ? 96 : 192;
        if (version == 2)
            return mono ? 48 : 96;
        return mono ? 24 : 48;
    }
    return 0;
}

int32_t GetFormatTagDetails(uint16_t formatTag, FormatTagDetails& details)
{
    // The record is reset before the tag is looked up, so after a failure it holds the tag and
    // defaults, nothing left from an earlier call.
    details = FormatTagDetails{};
    details.formatTag = formatTag;
    switch (formatTag) {
    case WAVE_FORMAT_PCM:
        details.formatSize = kPcmFormatBytes;
        details.name = QStringLiteral("PCM");
        return 0;
    case WAVE_FORMAT_MPEG:
        details.formatSize = kMpeg1WaveFormatBytes;
        details.name = QStringLiteral("MPEG Layer-2");
        return 0;
    case WAVE_FORMAT_MPEGLAYER3:
        details.formatSize = kMpegLayer3WaveFormatBytes;
        details.name = QStringLiteral("MPEG Layer-3");
        return 0;
    default:
        return ACMERR_NOTPOSSIBLE;
    }
}

int32_t SuggestFormat(const uint8_t* source, size_t sourceSize, uint8_t* dest, size_t destSize, uint32_t flags)
{
    if (source == nullptr || dest == nullptr || sourceSize < kPcmFormatBytes || destSize < kPcmFormatBytes)
        return ACM_MMSYSERR_INVALPARAM;
    const WaveFormat src = DecodeWaveFormat(source, sourceSize);
    const SampleLayout layout = ReadSampleLayout(source, sourceSize);
    // A source can be PCM or one of the two MPEG layers here. The encodings that libsndfile
    // decodes can be opened as a stream, but get no suggestion.
    if (!layout.pcm && src.FormatTag != WAVE_FORMAT_MPEG && src.FormatTag != WAVE_FORMAT_MPEGLAYER3)
        return ACMERR_NOTPOSSIBLE;
    // `dest` is both request and answer: its first 18 bytes are decoded into a copy before
    // anything is written. On failure it is left as it was.
    const WaveFormat wanted = DecodeWaveFormat(dest, std::min(destSize, kWaveFormatBytes));
    // A field whose flag is not set is taken from the source, except the tag, which becomes PCM.
    // Without flags the call thus asks what a source decodes to.
    const uint16_t tag = (flags & ACM_FORMATSUGGESTF_WFORMATTAG) != 0 ? wanted.FormatTag : WAVE_FORMAT_PCM;
    const uint16_t channels = (flags & ACM_FORMATSUGGESTF_NCHANNELS) != 0 ? wanted.Channels : src.Channels;
    const uint32_t rate = (flags & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) != 0 ? wanted.SamplesPerSec : src.SamplesPerSec;
    if (tag == WAVE_FORMAT_PCM) {
        // A PCM source passes on its container width, and an MPEG source, which has none, gets 16
        // bits unless the caller asks for another width.
        uint16_t bits = layout.pcm ? layout.containerBits : 16;
        if ((flags & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) != 0)
            bits = wanted.BitsPerSample;
        if (!IsPcmBits(bits) || channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxRate)
            return ACMERR_NOTPOSSIBLE;
        // The block is encoded at its full 18 bytes and then cut to the room there is, so a
        // shorter PCM record can be filled without writing past its end.
        uint8_t block[kWaveFormatBytes];
        EncodeWaveFormat(MakePcmFormat(channels, rate, bits), block);
        std::memset(dest, 0, destSize);
        std::memcpy(dest, block, std::min(destSize, kWaveFormatBytes));
        return 0;
    }
    if (tag == WAVE_FORMAT_MPEG || tag == WAVE_FORMAT_MPEGLAYER3) {
        const uint32_t kbps = SuggestedBitRate(tag, rate, channels);
        if (kbps == 0)
            return ACMERR_NOTPOSSIBLE;
        const size_t need = tag == WAVE_FORMAT_MPEG ? kMpeg1WaveFormatBytes : kMpegLayer3WaveFormatBytes;
        // This is a caller's mistake, not an impossible format, so it gets the code for a bad
        // parameter.
        if (destSize < need)
            return ACM_MMSYSERR_INVALPARAM;
        std::memset(dest, 0, destSize);
        WriteMpegBlock(tag, channels, rate, kbps, dest);
        return 0;
    }
    return ACMERR_NOTPOSSIBLE;
}

int32_t SuggestFormat(const WaveFormat& source, uint16_t formatTag, uint16_t channels, uint32_t rate, QByteArray& block)
{
    FormatTagDetails details;
    // Cleared before the first return, so a failed call never leaves an earlier block behind.
    block.clear();
    const int32_t rc = GetFormatTagDetails(formatTag, details);
    if (rc != 0)
        return rc;
    // The request below takes 18 bytes even where the tag's own format is smaller, as for PCM.
    QByteArray area(static_cast<int>(std::max<size_t>(details.formatSize, kWaveFormatBytes)), '\0');
    WaveFormat wanted;
    wanted.FormatTag = formatTag;
    wanted.Channels = channels;
    wanted.SamplesPerSec = rate;
    EncodeWaveFormat(wanted, reinterpret_cast<uint8_t*>(area.data()));
    const QByteArray src = WaveFormatBytes(source);
    const int32_t result =
        SuggestFormat(reinterpret_cast<const uint8_t*>(src.constData()), kWaveFormatBytes,
                      reinterpret_cast<uint8_t*>(area.data()), static_cast<size_t>(area.size()),
                      ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS | ACM_FORMATSUGGESTF_NSAMPLESPERSEC);
    if (result == 0)
        block = area;
    return result;
}

int32_t GetFormatDetails(const uint8_t* block, size_t size, QString& description)
{
    description.clear();
    if (block == nullptr || size < kPcmFormatBytes)
        return ACM_MMSYSERR_INVALPARAM;
    const WaveFormat f = DecodeWaveFormat(block, size);
    const SampleLayout layout = ReadSampleLayout(block, size);
    if (layout.pcm) {
        description = QStringLiteral("%1, %2 Bit, %3")
                          .arg(RateText(f.SamplesPerSec))
                          .arg(layout.containerBits)
                          .arg(ChannelsText(f.Channels));
        return 0;
    }
    if (f.FormatTag == WAVE_FORMAT_MPEG || f.FormatTag == WAVE_FORMAT_MPEGLAYER3) {
        // 24000 bytes per second read as 192 kBit/s. The product is formed in 64 bits because the
        // field comes from the caller's block and, times 8, could overflow 32.
        description = QStringLiteral("%1, %2 kBit/s, %3")
                          .arg(RateText(f.SamplesPerSec))
                          .arg(static_cast<uint64_t>(f.AvgBytesPerSec) * 8 / 1000)
                          .arg(ChannelsText(f.Channels));
        return 0;
    }
    return ACMERR_NOTPOSSIBLE;
}

// The stages of one stream: a decoder to samples (doubles in -1..1, interleaved), the channel
// mix, the resampler, and an encoder to the destination's bytes, which wait in `held` until
// the caller has room for them.
class StreamPipeline {
public:
    WaveFormat source;
    WaveFormat dest;
    SourceKind sourceKind = SourceKind::Pcm;
    DestKind destKind = DestKind::Pcm;
    uint16_t sourceBits = 16;
    uint16_t destBits = 16;
    uint32_t bitRate = 0; // bits per second of an MPEG destination
    bool passThrough = false;

    mpg123_handle* decoder = nullptr;
    // The rate and channel count of the samples now in `decoded`. They start as the source record
    // states and follow the MPEG stream when it says otherwise.
    uint32_t decodedRate = 0;
    // A source libsndfile decodes: its whole "fmt " block, the samples one block gives, and the
    // reader over the data given so far (opened with the first block, kept until a reset, since
    // GSM 6.10 carries its decoder's state from block to block).
    std::vector<uint8_t> sourceBlock;
    // Measured by OpenSndfileSource rather than read from the format block.
    size_t framesPerBlock = 0;
    MemoryFile memoryFile;
    SNDFILE* sndfile = nullptr;
    uint16_t decodedChannels = 0;

    soxr_t resampler = nullptr;
    // The input rate the resampler was made for. EnsureResampler compares it with `decodedRate` to
    // see whether a new one is due.
    uint32_t resamplerRate = 0;

    twolame_options* layer2 = nullptr;
    lame_global_flags* layer3 = nullptr;
    // Set by Finish. It keeps the tail from being produced twice and makes the next Convert start
    // with new codecs.
    bool finished = false;

    std::vector<uint8_t> held;
    // Bytes of `held` before this index have been handed out, so taking output does not have to
    // move the rest each time.
    size_t heldStart = 0;

    // The work buffers are members so that their memory is reused from call to call. Their
    // contents matter within one Convert or Finish only.
    Samples decoded;
    Samples mixed;
    Samples resampled;
    std::vector<int16_t> pcm16;
    std::vector<uint8_t> encoded;
    std::vector<uint8_t> mpegOut;

    ~StreamPipeline() { Release(); }

    // Each handle is non-null only if its library was loaded, so the calls through the bound
    // functions need no check of their own. A pipeline that failed halfway through Open is
    // released the same way.
    void Release()
    {
        CloseSndfile();
        if (decoder != nullptr) {
            Mpg123()->mpg123_close(decoder);
            Mpg123()->mpg123_delete(decoder);
            decoder = nullptr;
        }
        if (resampler != nullptr) {
            Soxr()->soxr_delete(resampler);
            resampler = nullptr;
        }
        if (layer2 != nullptr)
            TwoLame()->twolame_close(&layer2);
        if (layer3 != nullptr) {
            Lame()->lame_close(layer3);
            layer3 = nullptr;
        }
    }

    bool OpenDecoder()
    {
        if (!InitialiseMpg123Once())
            return false;
        int err = 0;
        decoder = Mpg123()->mpg123_new(nullptr, &err);
        if (decoder == nullptr)
            return false;
        Mpg123()->mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // With -1 the search for the next frame header has no limit, so a long stretch of other
        // data, such as a tag, does not end the decoding.
        Mpg123()->mpg123_param(decoder, MPG123_RESYNC_LIMIT, -1, 0);
        // The decoder's formats are cleared and then allowed again as signed 16-bit at each rate
        // it supports. DecodeMpeg reads its output as two-byte samples, so any other encoding
        // would be misread.
        Mpg123()->mpg123_format_none(decoder);
        const long* rates = nullptr;
        size_t count = 0;
        Mpg123()->mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            Mpg123()->mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (Mpg123()->mpg123_open_feed(decoder) != MPG123_OK)
            return false;
        // Provisional values from the format block; the first frame header replaces them through
        // MPG123_NEW_FORMAT.
        decodedRate = source.SamplesPerSec;
        decodedChannels = source.Channels;
        return true;
    }

    bool OpenEncoder()
    {
        const int version = MpegVersionOfRate(dest.SamplesPerSec);
        if (destKind == DestKind::Layer2) {
            if (!TwoLame())
                return false;
            layer2 = TwoLame()->twolame_init();
            if (layer2 == nullptr)
                return false;
            TwoLame()->twolame_set_num_channels(layer2, dest.Channels);
            // Input and output rates are equal because the pipeline resamples before it encodes;
            // the encoder must not do so a second time.
            TwoLame()->twolame_set_in_samplerate(layer2, static_cast<int>(dest.SamplesPerSec));
            TwoLame()->twolame_set_out_samplerate(layer2, static_cast<int>(dest.SamplesPerSec));
            // Rates of MPEG-2.5 never get here for Layer 2, as Open refuses them, so two versions
            // are enough.
            TwoLame()->twolame_set_version(layer2, version == 1 ? TWOLAME_MPEG1 : TWOLAME_MPEG2);
            TwoLame()->twolame_set_mode(layer2, dest.Channels == 1 ? TWOLAME_MONO : TWOLAME_JOINT_STEREO);
            TwoLame()->twolame_set_bitrate(layer2, static_cast<int>(bitRate / 1000));
            // Frames padded by the standard's rule where the bit rate gives no whole bytes (44.1
            // and 22.05 kHz), so that the frames carry the bit rate the format block states.
            TwoLame()->twolame_set_padding(layer2, TWOLAME_PAD_ALL);
            TwoLame()->twolame_set_verbosity(layer2, 0);
            // The settings above take effect with this call, so it has to come last. It is also
            // where a bit rate the encoder cannot use makes Open fail.
            return TwoLame()->twolame_init_params(layer2) == 0;
        }
        if (destKind == DestKind::Layer3) {
            if (!Lame())
                return false;
            layer3 = Lame()->lame_init();
            if (layer3 == nullptr)
                return false;
            Lame()->lame_set_num_channels(layer3, dest.Channels);
            Lame()->lame_set_in_samplerate(layer3, static_cast<int>(dest.SamplesPerSec));
            Lame()->lame_set_out_samplerate(layer3, static_cast<int>(dest.SamplesPerSec));
            Lame()->lame_set_brate(layer3, static_cast<int>(bitRate / 1000));
            Lame()->lame_set_mode(layer3, dest.Channels == 1 ? MONO : JOINT_STEREO);
            // LAME's scale runs from 0, the best and slowest, to 9, the fastest, so 7 favours
            // speed.
            Lame()->lame_set_quality(layer3, 7);
            // The tag frame stands at the start of a file and is completed once its length is
            // known. Here the first bytes may long have been handed out by then.
            Lame()->lame_set_bWriteVbrTag(layer3, 0);
            return Lame()->lame_init_params(layer3) >= 0;
        }
        return true;
    }

    // Brings the codecs back to the start of a stream while the decoder keeps its settings and the
    // resampler its set-up. Encoders are made anew, since a flushed one is at its end. `held` is
    // left alone, so output of a finished run can still be collected.
    bool ResetCodecs()
    {
        CloseSndfile();
        if (decoder != nullptr) {
            Mpg123()->mpg123_close(decoder);
            if (Mpg123()->mpg123_open_feed(decoder) != MPG123_OK)
                return false;
            decodedRate = source.SamplesPerSec;
            decodedChannels = source.Channels;
        }
        if (resampler != nullptr)
            Soxr()->soxr_clear(resampler);
        if (layer2 != nullptr)
            TwoLame()->twolame_close(&layer2);
        if (layer3 != nullptr) {
            Lame()->lame_close(layer3);
            layer3 = nullptr;
        }
        finished = false;
        return OpenEncoder();
    }

    size_t Held() const { return held.size() - heldStart; }

    // Moves as much waiting output as fits and reports it in `used`. The rest stays in order for
    // the next call.
    void Give(uint8_t* out, size_t capacity, size_t& used)
    {
        const size_t n = std::min(capacity, Held());
        // With nothing to copy `out` may be null, as Convert and Finish allow for a capacity of 0.
        if (n > 0)
            std::memcpy(out, held.data() + heldStart, n);
        heldStart += n;
        used = n;
        if (heldStart == held.size()) {
            held.clear();
            heldStart = 0;
        } else if (heldStart > (1u << 20) && heldStart * 2 > held.size()) {
            // Moved up only when over 1 MiB, and more than half of the buffer, is spent. Fewer
            // bytes are then copied than are freed, and draining a large buffer in small pieces
            // stays cheap.
            held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(heldStart));
            heldStart = 0;
        }
    }

    // Integer PCM samples to doubles.
    void DecodePcm(const uint8_t* in, size_t frames)
    {
        // `n` counts single samples, not frames: 100 stereo frames are 200 values.
        const size_t n = frames * source.Channels;
        decoded.resize(n);
        double* out = decoded.data();
        // The width is chosen once a block, each loop a plain one.
        switch (sourceBits) {
        case 8:
            // 8-bit PCM is unsigned with its middle at 128: 0 becomes -1.0, 128 becomes 0.0 and
            // 255 becomes 127/128.
            for (size_t i = 0; i < n; ++i)
                out[i] = (static_cast<int>(in[i]) - 128) / 128.0;
            break;
        case 16:
            for (size_t i = 0; i < n; ++i)
                out[i] = static_cast<int16_t>(ReadLE16(in + 2 * i)) / 32768.0;
            break;
        case 24:
            for (size_t i = 0; i < n; ++i) {
                // The three bytes go to the top of a 32-bit integer, so that shifting back by 8
                // extends the sign: FF FF FF becomes FFFFFF00 and then -1. Put at the bottom, they
                // would read as 16777215.
                const uint8_t* p = in + 3 * i;
                int32_t s = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                                 static_cast<uint32_t>(p[2]) << 24);
                out[i] = (s >> 8) / 8388608.0;
            }
            break;
        default:
            // This is the 32-bit case, as Open lets no widths through but 8, 16, 24 and 32.
            for (size_t i = 0; i < n; ++i)
                out[i] = static_cast<int32_t>(ReadLE32(in + 4 * i)) / 2147483648.0;
            break;
        }
    }

    // Opens the source libsndfile decodes: two blocks of silence must decode to its channels and
    // rate, which also tells how many samples a block holds.
    bool OpenSndfileSource(const uint8_t* block, size_t size)
    {
        sourceBlock.assign(block, block + std::min(size, kMaxSndfileFormatBytes));
        // A short block lacks the field for the extra size; the zeros added here state that there
        // is none.
        if (sourceBlock.size() < kWaveFormatBytes)
            sourceBlock.resize(kWaveFormatBytes, 0);
        const std::vector<uint8_t> silence(2 * static_cast<size_t>(source.BlockAlign), 0);
        MemoryFile trial;
        trial.Build(sourceBlock, source.BlockAlign, silence.data(), silence.size(), false);
        SF_INFO info;
        SNDFILE* sf = OpenSndfile(sourceBlock, trial, info);
        if (sf == nullptr)
            return false;
        decoded.clear();
        ReadSndfile(sf, info.channels, -1, decoded);
        Sndfile()->sf_close(sf);
        // Half of the frames decoded from two blocks: 1010 mono samples make 505 per block. A
        // result of 0 means the format gave no samples, and Open refuses it.
        framesPerBlock = decoded.size() / source.Channels / 2;
        decoded.clear();
        return framesPerBlock > 0;
    }

    void CloseSndfile()
    {
        // The reader is closed before `memoryFile` is replaced, because until then it may still
        // call back into it.
        if (sndfile != nullptr)
            Sndfile()->sf_close(sndfile);
        sndfile = nullptr;
        memoryFile = MemoryFile{};
    }

    // Whole blocks through the stream's libsndfile reader: exactly their samples are read, so
    // that it never reads past the data given.
    bool DecodeSndfile(const uint8_t* in, size_t length)
    {
        // `length` must be a whole number of blocks, which Convert sees to. With no data `decoded`
        // stays empty and Process has nothing to do.
        decoded.clear();
        if (length == 0)
            return true;
        if (sndfile == nullptr) {
            // The first data builds the header, claiming far more than it holds; later data is
            // appended for the same reader. Opening one per call would lose the decoder's state
            // between blocks.
            memoryFile.Build(sourceBlock, source.BlockAlign, in, length, true, framesPerBlock);
            SF_INFO info;
            sndfile = OpenSndfile(sourceBlock, memoryFile, info);
            if (sndfile == nullptr)
                return false;
        } else {
            memoryFile.Append(in, length);
        }
        // With 256-byte blocks of 505 frames, 1024 bytes give 2020 frames.
        const auto frames = static_cast<sf_count_t>(length / source.BlockAlign * framesPerBlock);
        ReadSndfile(sndfile, source.Channels, frames, decoded);
        return true;
    }

    // MPEG bytes into the decoder, what it decodes appended to `decoded` (channel count and rate
    // as the stream says; a change of either mid-stream restarts the later stages' view).
    bool DecodeMpeg(const uint8_t* in, size_t length)
    {
        decoded.clear();
        if (length > 0 && Mpg123()->mpg123_feed(decoder, in, length) != MPG123_OK)
            return false;
        uint8_t out[16384];
        // Every round takes bytes or gives samples; the bound only makes sure of the end.
        for (size_t round = 0; round < 64 + length * 4; ++round) {
            size_t done = 0;
            const int rc = Mpg123()->mpg123_read(decoder, out, sizeof out, &done);
            // Samples can come with any result code, so they are taken before the code is looked
            // at.
            if (done > 0) {
                const size_t samples = done / 2;
                const size_t at = decoded.size();
                decoded.resize(at + samples);
                for (size_t i = 0; i < samples; ++i)
                    decoded[at + i] = static_cast<int16_t>(ReadLE16(out + 2 * i)) / 32768.0;
            }
            if (rc == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                if (Mpg123()->mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK && rate > 0 &&
                    channels > 0) {
                    // Samples already collected belong to the old format. Left in the buffer, mono
                    // samples followed by stereo ones would all be split up as stereo and played
                    // at the wrong rate.
                    if (!decoded.empty() && (static_cast<uint32_t>(rate) != decodedRate ||
                                             static_cast<uint16_t>(channels) != decodedChannels)) {
                        // Samples of the previous format go on first.
                        if (!Process())
                            return false;
                        decoded.clear();
                    }
                    decodedRate = static_cast<uint32_t>(rate);
                    decodedChannels = static_cast<uint16_t>(channels);
                }
                continue;
            }
            if (rc == MPG123_OK)
                continue;
            // The usual way out: the decoder has used up its input and keeps any partial frame for
            // the next call.
            if (rc == MPG123_NEED_MORE || rc == MPG123_DONE)
                return true;
            // A damaged frame: skip what the decoder holds and go on with the next bytes.
            Mpg123()->mpg123_close(decoder);
            // Samples decoded before the damage stay in `decoded`, and Convert still passes them
            // on.
            return Mpg123()->mpg123_open_feed(decoder) == MPG123_OK;
        }
        return true;
    }

    // The decoded samples through the mix, the resampler and the encoder.
    bool Process()
    {
        const uint16_t inCh = decodedChannels;
        const uint16_t outCh = dest.Channels;
        if (inCh == 0)
            return true;
        const size_t frames = decoded.size() / inCh;
        if (frames == 0)
            return true;
        // `stage` points at the buffer the last step filled, so a step that is not needed costs no
        // copy.
        const Samples* stage = &decoded;
        if (inCh != outCh) {
            mixed.resize(frames * outCh);
            for (size_t f = 0; f < frames; ++f) {
                const double* in = decoded.data() + f * inCh;
                double* out = mixed.data() + f * outCh;
                // Mixing down to mono takes the average, which cannot exceed the range of its
                // inputs: 0.5 and 0.25 give 0.375. A plain sum could clip.
                if (outCh == 1) {
                    double sum = 0;
                    for (uint16_t c = 0; c < inCh; ++c)
                        sum += in[c];
                    out[0] = sum / inCh;
                } else if (inCh == 1) {
                    for (uint16_t c = 0; c < outCh; ++c)
                        out[c] = in[0];
                } else {
                    // Other combinations go by position: from six channels to two the first two
                    // are kept, from two to six the last four are silent.
                    for (uint16_t c = 0; c < outCh; ++c)
                        out[c] = c < inCh ? in[c] : 0.0;
                }
            }
            stage = &mixed;
        }
        // An existing resampler leads this way even when the rates agree, so that Resample can
        // retire it after a mid-stream change back to the destination's rate.
        if (decodedRate != dest.SamplesPerSec || resampler != nullptr) {
            if (!Resample(*stage, frames))
                return false;
            stage = &resampled;
        }
        // The frame count is taken from the stage again, since resampling changes it.
        return Encode(*stage, stage->size() / outCh);
    }

    // Success does not mean there is a resampler: when the rates agree it stays null, and Resample
    // copies the samples through.
    bool EnsureResampler()
    {
        if (resampler != nullptr && resamplerRate == decodedRate)
            return true;
        if (resampler != nullptr) {
            Soxr()->soxr_delete(resampler);
            resampler = nullptr;
        }
        if (decodedRate == dest.SamplesPerSec)
            return true;
        if (!Soxr())
            return false;
        soxr_error_t error = nullptr;
        const soxr_io_spec_t io = Soxr()->soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
        const soxr_quality_spec_t quality = Soxr()->soxr_quality_spec(SOXR_HQ, 0);
        // Created for the destination's channel count because the mix comes first. Input and
        // output are both interleaved doubles, as the pipeline's buffers are.
        resampler = Soxr()->soxr_create(decodedRate, dest.SamplesPerSec, dest.Channels, &error, &io, &quality, nullptr);
        resamplerRate = decodedRate;
        return error == nullptr && resampler != nullptr;
    }

    bool Resample(const Samples& in, size_t frames)
    {
        resampled.clear();
        if (frames == 0)
            return true;
        if (!EnsureResampler())
            return false;
        if (resampler == nullptr) { // the rate came back to the destination's
            resampled = in;
            return true;
        }
        const uint16_t ch = dest.Channels;
        size_t offset = 0;
        // Output expected for the whole input plus some slack: 1000 frames from 44100 to 48000 Hz
        // need 1089, so the room is 1345. It is no hard limit, as the loop adds the same room
        // again when it fills up.
        const size_t room = static_cast<size_t>(std::ceil(static_cast<double>(frames) * dest.SamplesPerSec /
                                                          std::max<uint32_t>(decodedRate, 1))) +
                            256;
        while (true) {
            const size_t at = resampled.size();
            resampled.resize(at + room * ch);
            size_t idone = 0;
            size_t odone = 0;
            // Never a null input here: that would tell the resampler the data has ended.
            const soxr_error_t error = Soxr()->soxr_process(resampler, in.data() + offset * ch, frames - offset, &idone,
                                                            resampled.data() + at, room, &odone);
            if (error != nullptr)
                return false;
            resampled.resize(at + odone * ch);
            offset += idone;
            // Taking all the input is not enough to stop: output that fills the room completely
            // may mean that more is waiting.
            if (offset >= frames && odone < room)
                return true;
            // A round that neither takes nor gives anything would repeat forever.
            if (idone == 0 && odone == 0)
                return true;
        }
    }

    // What the resampler still holds at the end of the data.
    bool DrainResampler()
    {
        // Finish encodes whatever is in `resampled` after this call. Without the clearing, a
        // stream with no resampler left could encode its last block a second time.
        resampled.clear();
        if (resampler == nullptr)
            return true;
        const uint16_t ch = dest.Channels;
        const size_t room = 4096;
        for (int round = 0; round < 100000; ++round) {
            const size_t at = resampled.size();
            resampled.resize(at + room * ch);
            size_t odone = 0;
            // The null input tells the resampler that the data has ended. It takes new data only
            // after soxr_clear, which ResetCodecs calls.
            if (Soxr()->soxr_process(resampler, nullptr, 0, nullptr, resampled.data() + at, room, &odone) != nullptr)
                return false;
            resampled.resize(at + odone * ch);
            if (odone == 0)
                return true;
        }
        return true;
    }

    static int16_t ToInt16(double v) { return static_cast<int16_t>(WholeSample(v, 32768.0, -32768.0, 32767.0)); }

    bool Encode(const Samples& samples, size_t frames)
    {
        const size_t n = frames * dest.Channels;
        if (n == 0)
            return true;
        if (destKind == DestKind::Pcm) {
            const size_t step = destBits / 8;
            // Output is appended behind bytes still waiting in `held`, so the order holds when the
            // caller takes less than was produced.
            const size_t at = held.size();
            held.resize(at + n * step);
            uint8_t* out = held.data() + at;
            const double* in = samples.data();
            // The width is chosen once a block, each loop a plain one.
            switch (destBits) {
            case 8:
                for (size_t i = 0; i < n; ++i) {
                    // Back to unsigned with its middle at 128: -1.0 becomes 0, silence 128, and
                    // 1.0 is held to 127 and becomes 255.
                    const double s = WholeSample(in[i], 128.0, -128.0, 127.0);
                    out[i] = static_cast<uint8_t>(static_cast<int>(s) + 128);
                }
                break;
            case 16:
                for (size_t i = 0; i < n; ++i)
                    WriteLE16(out + 2 * i, static_cast<uint16_t>(ToInt16(in[i])));
                break;
            case 24:
                for (size_t i = 0; i < n; ++i) {
                    const double s = WholeSample(in[i], 8388608.0, -8388608.0, 8388607.0);
                    // Going through a signed integer keeps the two's complement bits, so -1 is
                    // written as FF FF FF.
                    const auto u = static_cast<uint32_t>(static_cast<int32_t>(s));
                    uint8_t* p = out + 3 * i;
                    p[0] = static_cast<uint8_t>(u);
                    p[1] = static_cast<uint8_t>(u >> 8);
                    p[2] = static_cast<uint8_t>(u >> 16);
                }
                break;
            default:
                for (size_t i = 0; i < n; ++i) {
                    const double s = WholeSample(in[i], 2147483648.0, -2147483648.0, 2147483647.0);
                    WriteLE32(out + 4 * i, static_cast<uint32_t>(static_cast<int32_t>(s)));
                }
                break;
            }
            return true;
        }
        // Both encoders are fed 16-bit samples, whatever the width of the source.
        pcm16.resize(n);
        for (size_t i = 0; i < n; ++i)
            pcm16[i] = ToInt16(samples[i]);
        // A worst case for the encoders: a quarter more bytes than frames, 7200 besides, and 1728
        // for each MPEG frame that may be completed plus two. For 1152 frames that is 1440 + 7200
        // + 5184 = 13824 bytes.
        const size_t room = frames * 5 / 4 + 7200 + (frames / 1152 + 2) * 1728;
        mpegOut.resize(room);
        int written = 0;
        if (destKind == DestKind::Layer2) {
            // For mono TwoLAME is given no right channel, while LAME below gets the same buffer
            // for both sides.
            written = dest.Channels == 1
                          ? TwoLame()->twolame_encode_buffer(layer2, pcm16.data(), nullptr, static_cast<int>(frames),
                                                             mpegOut.data(), static_cast<int>(room))
                          : TwoLame()->twolame_encode_buffer_interleaved(layer2, pcm16.data(), static_cast<int>(frames),
                                                                         mpegOut.data(), static_cast<int>(room));
        } else {
            written = dest.Channels == 1
                          ? Lame()->lame_encode_buffer(layer3, pcm16.data(), pcm16.data(), static_cast<int>(frames),
                                                       mpegOut.data(), static_cast<int>(room))
                          : Lame()->lame_encode_buffer_interleaved(layer3, pcm16.data(), static_cast<int>(frames),
                                                                   mpegOut.data(), static_cast<int>(room));
        }
        // A negative count is an error, but 0 is normal: an encoder gives nothing until it has
        // enough samples for a frame.
        if (written < 0)
            return false;
        held.insert(held.end(), mpegOut.begin(), mpegOut.begin() + written);
        return true;
    }

    bool FlushEncoder()
    {
        mpegOut.resize(16384);
        int written = 0;
        // For a PCM destination neither encoder exists, so `written` stays 0 and nothing is added.
        if (layer2 != nullptr)
            written = TwoLame()->twolame_encode_flush(layer2, mpegOut.data(), static_cast<int>(mpegOut.size()));
        else if (layer3 != nullptr)
            written = Lame()->lame_encode_flush(layer3, mpegOut.data(), static_cast<int>(mpegOut.size()));
        if (written < 0)
            return false;
        held.insert(held.end(), mpegOut.begin(), mpegOut.begin() + written);
        return true;
    }
};

AudioStream::AudioStream(std::unique_ptr<StreamPipeline> pipeline) : pipeline_(std::move(pipeline))
{
}
// Defined here, where StreamPipeline is complete; the unique_ptr could not delete an incomplete
// type.
AudioStream::~AudioStream() = default;

int32_t AudioStream::Open(const uint8_t* source, size_t sourceSize, const uint8_t* dest, size_t destSize,
                          std::unique_ptr<AudioStream>& stream)
{
    // Emptied first, so the caller holds a stream only when the result is 0.
    stream.reset();
    if (source == nullptr || dest == nullptr || sourceSize < kPcmFormatBytes || destSize < kPcmFormatBytes)
        return ACM_MMSYSERR_INVALPARAM;
    auto p = std::make_unique<StreamPipeline>();
    p->source = DecodeWaveFormat(source, sourceSize);
    p->dest = DecodeWaveFormat(dest, destSize);
    // A block this short ends before the extra size field, so the field is set to 0 explicitly.
    if (sourceSize < kWaveFormatBytes)
        p->source.ExtraSize = 0;
    if (destSize < kWaveFormatBytes)
        p->dest.ExtraSize = 0;
    const WaveFormat& s = p->source;
    const WaveFormat& d = p->dest;
    // Besides setting limits, this keeps zeros out of the divisions by channel count and rate in
    // the later stages.
    if (s.Channels < 1 || s.Channels > kMaxChannels || d.Channels < 1 || d.Channels > kMaxChannels ||
        s.SamplesPerSec < 1 || s.SamplesPerSec > kMaxRate || d.SamplesPerSec < 1 || d.SamplesPerSec > kMaxRate)
        return ACMERR_NOTPOSSIBLE;

    const SampleLayout sl = ReadSampleLayout(source, sourceSize);
    if (sl.pcm) {
        // The block size must match the samples exactly, 2 * (16 / 8) = 4 for 16-bit stereo.
        // DecodePcm steps by sample width while Convert counts by block size, and a mismatch would
        // let the one run past what the other allows.
        if (!IsPcmBits(sl.containerBits) || s.BlockAlign != s.Channels * (sl.containerBits / 8))
            return ACMERR_NOTPOSSIBLE;
        p->sourceKind = SourceKind::Pcm;
        p->sourceBits = sl.containerBits;
    } else if (s.FormatTag == WAVE_FORMAT_MPEG || s.FormatTag == WAVE_FORMAT_MPEGLAYER3) {
        p->sourceKind = SourceKind::Mpeg;
    } else if (s.BlockAlign > 0 && p->OpenSndfileSource(source, sourceSize)) {
        p->sourceKind = SourceKind::Sndfile;
    } else {
        return ACMERR_NOTPOSSIBLE;
    }

    const SampleLayout dl = ReadSampleLayout(dest, destSize);
    if (dl.pcm) {
        if (!IsPcmBits(dl.containerBits))
            return ACMERR_NOTPOSSIBLE;
        p->destKind = DestKind::Pcm;
        p->destBits = dl.containerBits;
    } else if (d.FormatTag == WAVE_FORMAT_MPEG || d.FormatTag == WAVE_FORMAT_MPEGLAYER3) {
        if (d.Channels > 2 || MpegVersionOfRate(d.SamplesPerSec) == 0)
            return ACMERR_NOTPOSSIBLE;
        if (d.FormatTag == WAVE_FORMAT_MPEG) {
            if (MpegVersionOfRate(d.SamplesPerSec) == 25)
                return ACMERR_NOTPOSSIBLE;
            if (destSize >= kMpeg1WaveFormatBytes) {
                const uint16_t layer = ReadLE16(dest + 18);
                // A layer field of 0 is taken as not stated and accepted; a layer other than 2 is
                // refused, as the encoder makes nothing else.
                if (layer != 0 && layer != ACM_MPEG_LAYER2)
                    return ACMERR_NOTPOSSIBLE;
            }
            p->destKind = DestKind::Layer2;
        } else {
            p->destKind = DestKind::Layer3;
        }
        // 16000 bytes per second give 128000 bits per second. A block that states no byte rate
        // gets the table's suggestion.
        p->bitRate = d.AvgBytesPerSec * 8;
        if (p->bitRate == 0)
            p->bitRate = SuggestedBitRate(d.FormatTag, d.SamplesPerSec, d.Channels) * 1000;
    } else {
        return ACMERR_NOTPOSSIBLE;
    }

    // When width, channels and rate all agree, Convert copies the bytes without going through
    // doubles.
    p->passThrough = p->sourceKind == SourceKind::Pcm && p->destKind == DestKind::Pcm && p->sourceBits == p->destBits &&
                     s.Channels == d.Channels && s.SamplesPerSec == d.SamplesPerSec;
    p->decodedRate = s.SamplesPerSec;
    p->decodedChannels = s.Channels;
    if (p->sourceKind == SourceKind::Mpeg && !p->OpenDecoder())
        return ACMERR_NOTPOSSIBLE;
    if (!p->OpenEncoder())
        return ACMERR_NOTPOSSIBLE;
    stream.reset(new AudioStream(std::move(p)));
    return 0;
}

// An estimate on the generous side, made without touching the stream's state. One second of 16-bit
// stereo at 44100 Hz, 176400 bytes, kept in that format gives 44100 + 2560 = 46660 frames, or
// 186640 bytes.
int32_t AudioStream::DestinationSize(uint32_t sourceBytes, uint32_t& destBytes) const
{
    const StreamPipeline& p = *pipeline_;
    double seconds = 0;
    if (p.sourceKind == SourceKind::Pcm) {
        const uint32_t blocks = sourceBytes / p.source.BlockAlign; // whole blocks only
        seconds = static_cast<double>(blocks) / p.source.SamplesPerSec;
    } else if (p.sourceKind == SourceKind::Sndfile) {
        // A partial block is counted as a whole one, which keeps the estimate high.
        const double blocks = std::ceil(static_cast<double>(sourceBytes) / p.source.BlockAlign);
        seconds = blocks * static_cast<double>(p.framesPerBlock) / p.source.SamplesPerSec;
    } else {
        // An MPEG source is measured by its stated byte rate. The floor of 1000 prevents a
        // division by zero and an absurd length when the field is empty or tiny.
        seconds = static_cast<double>(sourceBytes) / std::max<uint32_t>(p.source.AvgBytesPerSec, 1000);
    }
    // Room for what the decoder, the resampler and the encoder hold besides.
    const double frames = std::ceil(seconds * p.dest.SamplesPerSec) + 2 * 1152 + 256;
    double bytes = 0;
    if (p.destKind == DestKind::Pcm)
        bytes = frames * p.dest.BlockAlign;
    else
        bytes = frames / p.dest.SamplesPerSec * (p.bitRate / 8.0) + 4 * 1728 + 7200;
    // Held to 1 GiB, so that the conversion to 32 bits below cannot overflow.
    bytes = std::min(bytes, 1073741824.0);
    destBytes = static_cast<uint32_t>(bytes);
    return 0;
}

int32_t AudioStream::Convert(const uint8_t* source, size_t sourceLength, size_t& sourceUsed, uint8_t* dest,
                             size_t destCapacity, size_t& destUsed, uint32_t /*flags*/)
{
    StreamPipeline& p = *pipeline_;
    sourceUsed = 0;
    destUsed = 0;
    if ((source == nullptr && sourceLength > 0) || (dest == nullptr && destCapacity > 0))
        return ACM_MMSYSERR_INVALPARAM;
    // Data after Finish begins a new run. Output of the old one still in `held` is kept and goes
    // out first.
    if (p.finished && !p.ResetCodecs())
        return ACMERR_NOTPOSSIBLE;
    // Refused before any input is taken, so a caller who does not collect output cannot make the
    // buffer grow without end. `sourceUsed` is 0 then and the data can be offered again.
    if (p.Held() > kMaxHeldBytes)
        return ACMERR_NOTPOSSIBLE;
    if (p.sourceKind == SourceKind::Pcm) {
        // Only whole frames are taken: of 1003 bytes of 16-bit stereo 1000 are used, and the
        // caller offers the last 3 again with the data that follows.
        const size_t frames = sourceLength / p.source.BlockAlign;
        const size_t bytes = frames * p.source.BlockAlign;
        if (p.passThrough) {
            p.held.insert(p.held.end(), source, source + bytes);
        } else {
            p.DecodePcm(source, frames);
            if (!p.Process())
                return ACMERR_NOTPOSSIBLE;
        }
        sourceUsed = bytes;
    } else if (p.sourceKind == SourceKind::Sndfile) {
        const size_t bytes = sourceLength / p.source.BlockAlign * p.source.BlockAlign;
        if (!p.DecodeSndfile(source, bytes) || !p.Process())
            return ACMERR_NOTPOSSIBLE;
        sourceUsed = bytes;
    } else {
        if (!p.DecodeMpeg(source, sourceLength) || !p.Process())
            return ACMERR_NOTPOSSIBLE;
        // MPEG input is taken whole, since the decoder itself keeps a frame that is cut off at the
        // end.
        sourceUsed = sourceLength;
    }
    // Whatever does not fit stays in `held`. A further call without input hands out more of it.
    p.Give(dest, destCapacity, destUsed);
    return 0;
}

int32_t AudioStream::Finish(uint8_t* dest, size_t destCapacity, size_t& destUsed)
{
    StreamPipeline& p = *pipeline_;
    destUsed = 0;
    if (dest == nullptr && destCapacity > 0)
        return ACM_MMSYSERR_INVALPARAM;
    if (!p.finished) {
        // Set before the work, so a failed ending is not tried again on codecs already partly
        // drained; the next Convert renews them.
        p.finished = true;
        // The order matters: the resampler's last samples must reach the encoder before the
        // encoder is flushed.
        if (!p.DrainResampler())
            return ACMERR_NOTPOSSIBLE;
        if (!p.resampled.empty() && !p.Encode(p.resampled, p.resampled.size() / p.dest.Channels))
            return ACMERR_NOTPOSSIBLE;
        if (!p.FlushEncoder())
            return ACMERR_NOTPOSSIBLE;
    }
    // Later calls skip the draining and only hand out more, so a caller can repeat Finish until
    // `destUsed` is 0.
    p.Give(dest, destCapacity, destUsed);
    return 0;
}

void AudioStream::Reset()
{
    StreamPipeline& p = *pipeline_;
    // Unlike a Convert after Finish, a reset also throws away output that has not been collected.
    p.held.clear();
    p.heldStart = 0;
    p.ResetCodecs();
}

size_t AudioStream::HeldBytes() const
{
    return pipeline_->Held();
}

const WaveFormat& AudioStream::SourceFormat() const
{
    // The reference points into the stream and is valid only as long as the stream exists.
    return pipeline_->source;
}

const WaveFormat& AudioStream::DestFormat() const
{
    return pipeline_->dest;
}

} // namespace audio
