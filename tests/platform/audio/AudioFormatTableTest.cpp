// The format table: tag details, suggestions (the bit rates fixed per rate and channels, the
// rates a layer cannot code), the wording of formats and the formats a stream refuses.

#include "AudioTestSupport.h"

#include "platform/audio/AudioFormatTable.h"

#include <gtest/gtest.h>

using namespace audiotest;
using namespace audio;

// Runs tables of cases through the functions that describe, suggest and word wave formats, and
// through the opening of conversion streams. Calls answer 0 on success and 512 for a format they
// cannot handle. The tests lean on each other's subjects: the suggestion test measures each block
// against the tag's details and opens a stream to it, and the wording test describes blocks that
// SuggestFormat built. Formats travel as 18 bytes of fixed fields plus the extra bytes that the
// last field counts.
TEST(AudioFormatTable, TagDetails)
{
    struct Case {
        uint16_t tag;
        int32_t result;
        uint32_t size;
        const char* name;
    };
    // The sizes are the 18 fixed bytes plus a tag's extra ones: 18 + 22 = 40 for Layer-2, 18 + 12
    // = 30 for Layer-3. PCM is listed without the two-byte count of extra bytes, hence 16. The
    // extensible tag is refused here although AudioStream::Open takes extensible blocks.
    for (const Case c : {Case{WAVE_FORMAT_PCM, 0, 16, "PCM"}, Case{WAVE_FORMAT_MPEG, 0, 40, "MPEG Layer-2"},
                         Case{WAVE_FORMAT_MPEGLAYER3, 0, 30, "MPEG Layer-3"}, Case{2, 512, 0, ""},
                         Case{0x11, 512, 0, ""}, Case{WAVE_FORMAT_EXTENSIBLE, 512, 0, ""}, Case{0, 512, 0, ""}}) {
        SCOPED_TRACE(c.tag);
        FormatTagDetails details;
        EXPECT_EQ(GetFormatTagDetails(c.tag, details), c.result);
        EXPECT_EQ(details.formatSize, c.size);
        EXPECT_EQ(details.name, QString::fromLatin1(c.name));
    }
}

TEST(AudioFormatTable, SuggestionsFixTheBitRatePerRateAndChannels)
{
    struct Case {
        uint16_t tag;
        uint32_t rate;
        uint16_t channels;
        int32_t result;
        uint32_t avgBytes;
        uint16_t blockAlign;
        uint16_t bits;
    };
    // PCM figures follow from the frame: 44100 * 2 channels * 2 bytes = 176400. The MPEG ones are
    // fixed: 32000 bytes a second are 256 kBit/s, 24000 are 192. Layer-2 refuses 11025 and 8000
    // Hz, which Layer-3 takes, and 44000 Hz is not rounded to 44100.
    const Case cases[] = {
        {WAVE_FORMAT_PCM, 44100, 2, 0, 176400, 4, 16},
        {WAVE_FORMAT_PCM, 22050, 1, 0, 44100, 2, 16},
        {WAVE_FORMAT_PCM, 96000, 2, 0, 384000, 4, 16},
        {WAVE_FORMAT_PCM, 44100, 0, 512, 0, 0, 0},
        {WAVE_FORMAT_PCM, 0, 2, 512, 0, 0, 0},
        {WAVE_FORMAT_MPEG, 48000, 2, 0, 32000, 1, 0},
        {WAVE_FORMAT_MPEG, 44100, 2, 0, 32000, 1, 0},
        {WAVE_FORMAT_MPEG, 32000, 1, 0, 16000, 1, 0},
        {WAVE_FORMAT_MPEG, 24000, 2, 0, 16000, 1, 0},
        {WAVE_FORMAT_MPEG, 22050, 1, 0, 8000, 1, 0},
        {WAVE_FORMAT_MPEG, 16000, 2, 0, 16000, 1, 0},
        {WAVE_FORMAT_MPEG, 11025, 2, 512, 0, 0, 0},
        {WAVE_FORMAT_MPEG, 8000, 1, 512, 0, 0, 0},
        {WAVE_FORMAT_MPEG, 96000, 2, 512, 0, 0, 0},
        {WAVE_FORMAT_MPEG, 44100, 3, 512, 0, 0, 0},
        {WAVE_FORMAT_MPEGLAYER3, 48000, 2, 0, 24000, 1, 0},
        {WAVE_FORMAT_MPEGLAYER3, 44100, 1, 0, 12000, 1, 0},
        {WAVE_FORMAT_MPEGLAYER3, 22050, 2, 0, 12000, 1, 0},
        {WAVE_FORMAT_MPEGLAYER3, 16000, 1, 0, 6000, 1, 0},
        {WAVE_FORMAT_MPEGLAYER3, 11025, 2, 0, 6000, 1, 0},
        {WAVE_FORMAT_MPEGLAYER3, 8000, 1, 0, 3000, 1, 0},
        {WAVE_FORMAT_MPEGLAYER3, 96000, 2, 512, 0, 0, 0},
        {WAVE_FORMAT_MPEGLAYER3, 44000, 2, 512, 0, 0, 0},
        {0x0002, 44100, 2, 512, 0, 0, 0},
    };
    // One source serves all rows, so the differing rates and channels of the answers come from the
    // arguments.
    const WaveFormat source = MakePcmFormat(2, 44100, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.tag).arg(c.rate).arg(c.channels).toStdString());
        QByteArray block;
        EXPECT_EQ(SuggestFormat(source, c.tag, c.channels, c.rate, block), c.result);
        // A refusal must leave the block empty, so there is nothing to decode or open.
        if (c.result != 0) {
            EXPECT_TRUE(block.isEmpty());
            continue;
        }
        const WaveFormat f = DecodeWaveFormat(block);
        EXPECT_EQ(f.FormatTag, c.tag);
        EXPECT_EQ(f.Channels, c.channels);
        EXPECT_EQ(f.SamplesPerSec, c.rate);
        EXPECT_EQ(f.AvgBytesPerSec, c.avgBytes);
        EXPECT_EQ(f.BlockAlign, c.blockAlign);
        EXPECT_EQ(f.BitsPerSample, c.bits);
        FormatTagDetails details;
        GetFormatTagDetails(c.tag, details);
        // The extra bytes are what the tag's size has beyond 18: 40 gives 22, 30 gives 12. PCM has
        // its own branch because 16 - 18 would fall below zero.
        EXPECT_EQ(f.ExtraSize, c.tag == WAVE_FORMAT_PCM ? 0u : details.formatSize - 18);
        // PCM blocks take 18 bytes although the details say 16, as the zero count of extra bytes
        // is included.
        EXPECT_EQ(block.size(), std::max<int>(18, static_cast<int>(details.formatSize)));
        // What the table suggests it can open a stream to.
        std::unique_ptr<AudioStream> stream;
        const QByteArray src = WaveFormatBytes(source);
        EXPECT_EQ(AudioStream::Open(reinterpret_cast<const uint8_t*>(src.constData()), 18,
                                    reinterpret_cast<const uint8_t*>(block.constData()),
                                    static_cast<size_t>(block.size()), stream),
                  0);
    }
}

TEST(AudioFormatTable, SuggestKeepsOnlyTheConstrainedFields)
{
    // The player's and recorder's form: constraints tag, channels and rate in a 20-byte room;
    // the bits come from the source.
    const QByteArray src = WaveFormatBytes(MakePcmFormat(2, 44100, 24));
    uint8_t dest[20];
    // With this fill, the zeros expected at bytes 18 and 19 cannot be there by chance.
    std::memset(dest, 0xAB, sizeof dest);
    WaveFormat wanted;
    wanted.FormatTag = 1;
    wanted.Channels = 1;
    wanted.SamplesPerSec = 22050;
    // dest works in both directions: the constraints are read from it and the suggestion is
    // written over them.
    EncodeWaveFormat(wanted, dest);
    ASSERT_EQ(
        SuggestFormat(reinterpret_cast<const uint8_t*>(src.constData()), 18, dest, sizeof dest,
                      ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS | ACM_FORMATSUGGESTF_NSAMPLESPERSEC),
        0);
    EXPECT_EQ(DecodeWaveFormat(dest, 18), MakePcmFormat(1, 22050, 24));
    EXPECT_EQ(dest[18], 0);
    EXPECT_EQ(dest[19], 0);
    // Without constraints: PCM of the source's channels and rate.
    ASSERT_EQ(SuggestFormat(reinterpret_cast<const uint8_t*>(src.constData()), 18, dest, sizeof dest, 0), 0);
    // dest still held the mono 22050 Hz answer of the first call; with no flags set, those fields
    // are ignored.
    EXPECT_EQ(DecodeWaveFormat(dest, 18), MakePcmFormat(2, 44100, 24));
    // An MPEG block needs its whole size of room.
    wanted.FormatTag = WAVE_FORMAT_MPEGLAYER3;
    wanted.Channels = 2;
    wanted.SamplesPerSec = 44100;
    EncodeWaveFormat(wanted, dest);
    // A Layer-3 block takes 30 bytes and dest has 20, which is answered with the parameter error
    // and not with 512.
    EXPECT_EQ(
        SuggestFormat(reinterpret_cast<const uint8_t*>(src.constData()), 18, dest, sizeof dest,
                      ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS | ACM_FORMATSUGGESTF_NSAMPLESPERSEC),
        ACM_MMSYSERR_INVALPARAM);
}

TEST(AudioFormatTable, FormatDetailsWording)
{
    struct Case {
        QByteArray block;
        int32_t result;
        const char* text;
    };
    // SuggestFormat builds the MPEG blocks, so the expected texts show the fixed bit rates: 16000
    // bytes a second * 8 / 1000 = 128 kBit/s.
    QByteArray layer2;
    SuggestFormat(MakePcmFormat(1, 48000, 16), WAVE_FORMAT_MPEG, 1, 48000, layer2);
    QByteArray layer3;
    SuggestFormat(MakePcmFormat(2, 22050, 16), WAVE_FORMAT_MPEGLAYER3, 2, 22050, layer3);
    const Case cases[] = {
        {WaveFormatBytes(MakePcmFormat(2, 44100, 16)), 0, "44.100 kHz, 16 Bit, Stereo"},
        {WaveFormatBytes(MakePcmFormat(1, 8000, 8)), 0, "8.000 kHz, 8 Bit, Mono"},
        {WaveFormatBytes(MakePcmFormat(6, 96000, 24)), 0, "96.000 kHz, 24 Bit, 6 Channels"},
        {layer2, 0, "48.000 kHz, 128 kBit/s, Mono"},
        {layer3, 0, "22.050 kHz, 96 kBit/s, Stereo"},
        {WaveFormatBytes(WaveFormat{2, 2, 44100, 0, 0, 4, 0}), 512, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text;
        EXPECT_EQ(GetFormatDetails(reinterpret_cast<const uint8_t*>(c.block.constData()),
                                   static_cast<size_t>(c.block.size()), text),
                  c.result);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST(AudioFormatTable, StreamsRefuseWhatTheyCannotCode)
{
    const QByteArray pcm16 = WaveFormatBytes(MakePcmFormat(2, 44100, 16));
    // Two 4-byte samples make a frame of 8, and 44100 * 8 = 352800. The 22 extra bytes are the 2,
    // 4 and 16 appended next.
    QByteArray extensibleFloat = WaveFormatBytes(WaveFormat{WAVE_FORMAT_EXTENSIBLE, 2, 44100, 352800, 8, 32, 22});
    extensibleFloat += Le16(32) + Le32(3);
    extensibleFloat += QByteArray::fromHex("03000000000010008000"
                                           "00aa00389b71");
    QByteArray extensiblePcm = extensibleFloat;
    // Offset 24 is 18 + 2 + 4, the start of the sub-format, which holds the plain tag: 3 for float
    // becomes 1 for PCM, still at 32 bits.
    extensiblePcm[24] = 1;
    struct Case {
        const char* name;
        QByteArray source;
        QByteArray dest;
        int32_t result;
    };
    QByteArray layer2At11k = WaveFormatBytes(WaveFormat{WAVE_FORMAT_MPEG, 1, 11025, 4000, 1, 0, 0});
    // The 24-bit float row has a matching frame of 6 and 264600 bytes a second, so its width is
    // what is refused. The IMA row's 4-byte block cannot hold a 4-byte header for each of two
    // channels. The extensible block is cut to 30 of its 40 bytes, inside the sub-format. Ten
    // bytes do not even cover the fixed fields, which gives 11 instead of 512.
    const Case cases[] = {
        {"pcm", pcm16, WaveFormatBytes(MakePcmFormat(1, 22050, 8)), 0},
        {"extensible pcm", extensiblePcm, pcm16, 0},
        {"extensible float", extensibleFloat, pcm16, 0},
        {"float of 24 bits", WaveFormatBytes(WaveFormat{3, 2, 44100, 264600, 6, 24, 0}), pcm16, 512},
        {"ima adpcm block too short for its header",
         WaveFormatBytes(WaveFormat{0x11, 2, 44100, 44100, 4, 4, 2}) + Le16(1017), pcm16, 512},
        {"unknown tag", WaveFormatBytes(WaveFormat{0x1234, 2, 44100, 44100, 4, 16, 0}), pcm16, 512},
        {"extensible cut short", extensiblePcm.left(30), pcm16, 512},
        {"12-bit pcm", WaveFormatBytes(WaveFormat{1, 2, 44100, 88200, 4, 12, 0}), pcm16, 512},
        {"block alignment unlike the bits", WaveFormatBytes(WaveFormat{1, 2, 44100, 176400, 3, 16, 0}), pcm16, 512},
        {"no channels", WaveFormatBytes(WaveFormat{1, 0, 44100, 0, 0, 16, 0}), pcm16, 512},
        {"no rate", WaveFormatBytes(WaveFormat{1, 2, 0, 0, 4, 16, 0}), pcm16, 512},
        {"adpcm", WaveFormatBytes(WaveFormat{2, 2, 44100, 44100, 2048, 4, 0}), pcm16, 512},
        {"to adpcm", pcm16, WaveFormatBytes(WaveFormat{2, 2, 44100, 44100, 2048, 4, 0}), 512},
        {"layer II at 11025", pcm16, layer2At11k, 512},
        {"layer III in three channels", pcm16, WaveFormatBytes(WaveFormat{0x55, 3, 44100, 16000, 1, 0, 0}), 512},
        {"too short", pcm16.left(10), pcm16, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AudioStream> stream;
        EXPECT_EQ(AudioStream::Open(
                      reinterpret_cast<const uint8_t*>(c.source.constData()), static_cast<size_t>(c.source.size()),
                      reinterpret_cast<const uint8_t*>(c.dest.constData()), static_cast<size_t>(c.dest.size()), stream),
                  c.result);
        // The pointer must be filled exactly when Open answers 0.
        EXPECT_EQ(stream != nullptr, c.result == 0);
    }
}
