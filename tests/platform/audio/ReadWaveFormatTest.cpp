// Reading a WAV file's format record and data size, on every failure of its contract and on
// damaged files.

#include "AudioTestSupport.h"

#include "platform/audio/MultimediaAPI.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// Builds WAV files from bytes, or has outside tools write them, and compares what ReadWaveFormat
// returns and fills in with known values. The record and, in most calls, the size hold
// recognisable values before the call, so a field the call left alone can be told from one it
// wrote. kFmt is the 16-byte PCM record that most of the table's files carry. The later tests
// cover paths that give no readable file, then files written by sox and ffmpeg.
const QByteArray kFmt = PcmFmt(2, 44100, 16);

// The record a caller had before the call, so that fields a short chunk leaves stand out.
audio::WaveFormat Before()
{
    audio::WaveFormat f;
    // No case's file holds 0x7777 as a tag or extra size, so finding it afterwards proves the
    // field was not written.
    f.FormatTag = 0x7777;
    f.Channels = 7;
    f.SamplesPerSec = 7;
    f.AvgBytesPerSec = 7;
    f.BlockAlign = 7;
    f.BitsPerSample = 7;
    f.ExtraSize = 0x7777;
    return f;
}

} // namespace

TEST(ReadWaveFormat, ResultsFormatsAndDataSizes)
{
    // 16 bytes of PCM fields, a 2-byte count and the 22 bytes it counts make 40.
    const QByteArray fmt40 = kFmt + Le16(22) + QByteArray(22, '\x01');
    const QByteArray data = QByteArray(1000, '\x05');
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t result;
        uint16_t tag;       // expected FormatTag (0x7777: untouched)
        uint16_t extraSize; // expected ExtraSize
        int32_t dataSize;
    };
    // A 16-byte fmt chunk stops before the extra-size field, so ExtraSize keeps 0x7777, while the
    // 18-byte one supplies a 0. Only a missing or cut fmt chunk is a failure: without data the
    // result is still 0 and the size 0. A data chunk after the RIFF form is not counted, and one
    // that declares 1000000 bytes but holds 1000 counts as 1000. An empty file gives -1, yet a
    // single byte gives MMIOERR_CHUNKNOTFOUND.
    const Case cases[] = {
        {"plain", RiffForm(Chunk("fmt ", kFmt) + Chunk("data", data)), 0, 1, 0x7777, 1000},
        {"18-byte fmt", RiffForm(Chunk("fmt ", kFmt + Le16(0)) + Chunk("data", data)), 0, 1, 0, 1000},
        {"40-byte fmt", RiffForm(Chunk("fmt ", fmt40) + Chunk("data", data)), 0, 1, 22, 1000},
        {"data before fmt", RiffForm(Chunk("data", data) + Chunk("fmt ", kFmt)), 0, 1, 0x7777, 1000},
        {"odd chunk before data", RiffForm(Chunk("fmt ", kFmt) + Chunk("odd ", "abc") + Chunk("data", data)), 0, 1,
         0x7777, 1000},
        {"no data", RiffForm(Chunk("fmt ", kFmt)), 0, 1, 0x7777, 0},
        {"empty fmt", RiffForm(Chunk("fmt ", {}) + Chunk("data", data)), 0, 0x7777, 0x7777, 0},
        {"data past the end", RiffForm(Chunk("fmt ", kFmt)) + Chunk("data", data, 1000000), 0, 1, 0x7777, 0},
        {"data longer than the file", RiffForm(Chunk("fmt ", kFmt) + Chunk("data", data, 1000000)), 0, 1, 0x7777, 1000},
        {"fmt longer than the file", RiffForm(Chunk("fmt ", QByteArray(6, '\x01'), 5000)), -1, 0x7777, 0x7777, 0},
        {"thousands of fmt bytes",
         RiffForm(Chunk("fmt ", kFmt + Le16(4000) + QByteArray(4000, '\0')) + Chunk("data", data)), 0, 1, 4000, 1000},
        {"no fmt", RiffForm(Chunk("data", data)), audio::MMIOERR_CHUNKNOTFOUND, 0x7777, 0x7777, 0},
        {"no RIFF", Chunk("JUNK", QByteArray("WAVE") + Chunk("fmt ", kFmt)), audio::MMIOERR_CHUNKNOTFOUND, 0x7777,
         0x7777, 0},
        {"not WAVE", RiffForm(Chunk("fmt ", kFmt), "RMID"), audio::MMIOERR_CHUNKNOTFOUND, 0x7777, 0x7777, 0},
        {"fmt outside the form", RiffForm({}) + Chunk("fmt ", kFmt), audio::MMIOERR_CHUNKNOTFOUND, 0x7777, 0x7777, 0},
        {"empty file", {}, -1, 0x7777, 0x7777, 0},
        {"one byte", "R", audio::MMIOERR_CHUNKNOTFOUND, 0x7777, 0x7777, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = InTestDir(QStringLiteral("case.wav"));
        WriteBytes(path, c.bytes);
        audio::WaveFormat format = Before();
        // No case expects 12345, so the call must set the size even when it fails.
        int32_t dataSize = 12345;
        EXPECT_EQ(MultimediaAPI::ReadWaveFormat(path, format, dataSize), c.result);
        EXPECT_EQ(format.FormatTag, c.tag);
        EXPECT_EQ(format.ExtraSize, c.extraSize);
        EXPECT_EQ(dataSize, c.dataSize);
        // The other cases expect tag 0x7777, which means no format was read.
        if (c.tag == 1) {
            EXPECT_EQ(format.Channels, 2);
            EXPECT_EQ(format.SamplesPerSec, 44100u);
            // 2 channels of 2 bytes make a block of 4, and 44100 blocks a second make 176400
            // bytes.
            EXPECT_EQ(format.AvgBytesPerSec, 176400u);
            EXPECT_EQ(format.BlockAlign, 4);
            EXPECT_EQ(format.BitsPerSample, 16);
        }
        // The file is closed: it can be removed and the name reused at once, and it is unchanged.
        EXPECT_EQ(FileBytes(path), c.bytes);
    }
}

TEST(ReadWaveFormat, MissingFilesAndFolders)
{
    audio::WaveFormat format = Before();
    int32_t dataSize = 9;
    EXPECT_EQ(MultimediaAPI::ReadWaveFormat(InTestDir(QStringLiteral("missing.wav")), format, dataSize), -1);
    // The size started at 9, so a file that cannot be opened still sets it to 0.
    EXPECT_EQ(dataSize, 0);
    EXPECT_EQ(MultimediaAPI::ReadWaveFormat(QDir::currentPath(), format, dataSize), -1);
    EXPECT_EQ(MultimediaAPI::ReadWaveFormat(QString(), format, dataSize), -1);
    // The same record went through all three failed calls, so one comparison shows that none of
    // them changed it.
    EXPECT_EQ(format, Before());
}

TEST(ReadWaveFormat, ReadsWhatSoxAndFfmpegWrite)
{
    const QString pcm = InTestDir(QStringLiteral("sox24.wav"));
    Tool(QStringLiteral("sox"),
         {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
          QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("24"), pcm, QStringLiteral("synth"),
          QStringLiteral("0.5"), QStringLiteral("sine"), QStringLiteral("440")});
    audio::WaveFormat format;
    int32_t dataSize = 0;
    ASSERT_EQ(MultimediaAPI::ReadWaveFormat(pcm, format, dataSize), 0);
    EXPECT_EQ(format.FormatTag, audio::WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(format.ExtraSize, 22);
    // Half a second at 48000 Hz is 24000 frames, each of 2 channels times 3 bytes.
    EXPECT_EQ(dataSize, 24000 * 6);

    const QString mp3 = InTestDir(QStringLiteral("layer3.wav"));
    Tool(QStringLiteral("ffmpeg"),
         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), pcm,
          QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"), mp3});
    ASSERT_EQ(MultimediaAPI::ReadWaveFormat(mp3, format, dataSize), 0);
    EXPECT_EQ(format.FormatTag, audio::WAVE_FORMAT_MPEGLAYER3);
    EXPECT_EQ(format.SamplesPerSec, 48000u);
    // 128 kbit/s divided by 8 is 16000 bytes a second.
    EXPECT_EQ(format.AvgBytesPerSec, 16000u);
    // The compressed length is not known beforehand, so it is taken from the data ReadWav finds in
    // the same file.
    EXPECT_EQ(dataSize, ReadWav(mp3).data.size());
}
