#pragma once
// The format table that stands in for the platform's Audio Compression Manager: which format
// tags it knows (tag details: name and largest format size), the format it suggests for a tag,
// rate and channel count (the bit rates of MPEG audio fixed per rate and channels, see
// docs/areas/platform-audio.md), the wording of a format, and conversion streams between two formats.
//
// Decoders: integer PCM of 8, 16, 24 and 32 bits (WAVE_FORMAT_EXTENSIBLE with the PCM sub-format
// counts as PCM), MPEG Layers I, II and III (libmpg123, fed as the bytes come), and through
// libsndfile IEEE float of 32 and 64 bits, A-law, mu-law, IMA and Microsoft ADPCM and GSM 6.10
// (by their tags or the EXTENSIBLE sub-format, block by block). Encoders: PCM
// of those sizes, Layer II (libtwolame) and Layer III (libmp3lame). Rates are changed by libsoxr;
// channel counts and sample sizes by our own code. A stream keeps its codecs' and resampler's
// state from one conversion to the next, Reset forgets it, and Finish gives what they still hold
// at the end of the data.
//
// Results are the platform's codes: 0, ACMERR_NOTPOSSIBLE (512) for a tag or format the table
// cannot code, MMSYSERR_INVALPARAM (11) for a bad argument or a room too small.

#include "platform/audio/WaveFormat.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

enum AcmResult : int32_t {
    ACM_NOERROR = 0,
    ACM_MMSYSERR_ERROR = 1,
    ACM_MMSYSERR_INVALHANDLE = 5,
    ACM_MMSYSERR_NOMEM = 7,
    ACM_MMSYSERR_NOTSUPPORTED = 8,
    ACM_MMSYSERR_INVALFLAG = 10,
    ACM_MMSYSERR_INVALPARAM = 11,
    ACMERR_BASE = 512,
    ACMERR_NOTPOSSIBLE = 512,
    ACMERR_BUSY = 513,
    ACMERR_UNPREPARED = 514,
    ACMERR_CANCELED = 515,
};

// acmFormatSuggest's constraints: the destination's field given by the caller is kept.
enum FormatSuggestFlags : uint32_t {
    ACM_FORMATSUGGESTF_WFORMATTAG = 0x00010000,
    ACM_FORMATSUGGESTF_NCHANNELS = 0x00020000,
    ACM_FORMATSUGGESTF_NSAMPLESPERSEC = 0x00040000,
    ACM_FORMATSUGGESTF_WBITSPERSAMPLE = 0x00080000,
};

// acmStreamConvert's flags (the stream converts whole source blocks in any case; the end of the
// data is told by Finish, so that state carries over between the calls that the callers make
// with both flags).
enum StreamConvertFlags : uint32_t {
    ACM_STREAMCONVERTF_BLOCKALIGN = 0x00000004,
    ACM_STREAMCONVERTF_START = 0x00000010,
    ACM_STREAMCONVERTF_END = 0x00000020,
};

// What acmFormatTagDetails gives for a tag.
struct FormatTagDetails {
    uint16_t formatTag = 0;
    uint32_t formatSize = 0; // cbFormatSize: the largest format block of the tag
    QString name;            // szFormatTag
};

// acmFormatTagDetails by tag: PCM (16 bytes), MPEG (40), MPEG Layer-3 (30); other tags 512.
int32_t GetFormatTagDetails(uint16_t formatTag, FormatTagDetails& details);

// acmFormatSuggest: the format that the table makes of the PCM source `source` (its 18-byte
// record is enough) for the destination's constraints. `dest` holds the constraints in its first
// 18 bytes (tag, channels, rate and bits as `flags` says; an unconstrained tag becomes PCM, the
// rest follows the source) and gets the whole suggested block, zero-filled up to `destSize`.
// 512 when the tag cannot code that rate or channel count, 11 when `destSize` is smaller than
// the suggested block (18 bytes for PCM) or the source is not PCM.
int32_t SuggestFormat(const uint8_t* source, size_t sourceSize, uint8_t* dest, size_t destSize, uint32_t flags);
// The same on records, the destination's block given back whole.
int32_t SuggestFormat(const WaveFormat& source, uint16_t formatTag, uint16_t channels, uint32_t rate,
                      QByteArray& block);

// acmFormatDetails: the table's wording of a format block ("44,100 Hz, 16 Bit, Stereo";
// "48,000 Hz, 256 kBit/s, Mono"). 512 for a tag it does not know.
int32_t GetFormatDetails(const uint8_t* block, size_t size, QString& description);

// The bit rate (kbit/s) the table gives Layer II (WAVE_FORMAT_MPEG) or Layer III for a rate and
// channel count; 0 when that layer cannot code the rate.
uint32_t SuggestedBitRate(uint16_t formatTag, uint32_t rate, uint16_t channels);

class StreamPipeline;

// One conversion stream between two formats (acmStreamOpen ... acmStreamClose).
class AudioStream {
public:
    // acmStreamOpen: 0 and the stream, or 512 when the table cannot convert between the two
    // (a tag or EXTENSIBLE sub-format it has no decoder for, a PCM size other than 8/16/24/32
    // bits, a block libsndfile does not take, a channel count of 0 or above 8, a rate of 0, a
    // destination it cannot encode).
    static int32_t Open(const uint8_t* source, size_t sourceSize, const uint8_t* dest, size_t destSize,
                        std::unique_ptr<AudioStream>& stream);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // acmStreamSize (by source): the destination bytes that `sourceBytes` source bytes can
    // become, with room for what the codecs hold.
    int32_t DestinationSize(uint32_t sourceBytes, uint32_t& destBytes) const;

    // acmStreamConvert: converts the whole source blocks of `source` (every byte of MPEG data,
    // which its decoder keeps until a frame is complete) and writes at most `destCapacity`
    // bytes; what does not fit waits in the stream for the next call. `sourceUsed` and
    // `destUsed` tell how much was taken and given. 0, 11 for a null pointer with a count, or
    // ACMERR_NOTPOSSIBLE when a codec fails or more than kMaxHeldBytes would wait.
    int32_t Convert(const uint8_t* source, size_t sourceLength, size_t& sourceUsed, uint8_t* dest, size_t destCapacity,
                    size_t& destUsed, uint32_t flags = 0);
    // The end of the data: what the resampler and the encoder still hold, at most
    // `destCapacity` bytes per call (call until it gives 0 bytes).
    int32_t Finish(uint8_t* dest, size_t destCapacity, size_t& destUsed);
    // Forgets everything the codecs, the resampler and the stream hold.
    void Reset();

    // Bytes the stream holds converted but not yet given out.
    size_t HeldBytes() const;

    const WaveFormat& SourceFormat() const;
    const WaveFormat& DestFormat() const;

    static constexpr size_t kMaxHeldBytes = 32u * 1024u * 1024u;

private:
    explicit AudioStream(std::unique_ptr<StreamPipeline> pipeline);
    std::unique_ptr<StreamPipeline> pipeline_;
};

} // namespace audio
