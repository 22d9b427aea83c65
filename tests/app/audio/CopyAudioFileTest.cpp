// Audio files copied and joined: ranges, rates, channels and formats read back by soxi and
// ffprobe, samples compared with what sox makes of the same range, normalising, the lead-in trim,
// the events, every error code with its text, and destinations finished or abandoned.

#include "app/audio/clsCopyAudioFile.h"
#include "platform/audio/LevelScan.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace audiotest;

namespace {

// Runs sox and gives back its output. The exit code starts at -1, so a run that never sets it
// counts as failed. A failure is recorded with the tool's text but does not stop the test;
// whatever then reads the missing file fails as well.
QString Sox(const QStringList& args)
{
    int rc = -1;
    QString out = Tool(QStringLiteral("sox"), args, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return out;
}

// A tone of `seconds` at `rate` Hz, `channels`, `bits` (wavpcm: tag 1 at every width).
QString Tone(const QString& name, double seconds, int rate = 44100, int channels = 2, int bits = 16,
             bool extensible = false, double volume = 0.5)
{
    QString path = InTestDir(name);
    // A file left under this name by an earlier case would otherwise pass for the new one if sox
    // failed.
    QFile::remove(path);
    QStringList args{"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", QString::number(bits)};
    // With `extensible` set the type is left to sox, which goes by the ending of the name and
    // chooses the header itself.
    if (!extensible)
        args << "-t"
             << "wavpcm";
    // sox reads what follows the output path as effects, so the path has to come before "synth". A
    // volume of 0.5 peaks at half of full scale, and 0 makes a file of silence with the same
    // length.
    args << path << "synth" << QString::number(seconds) << "sine"
         << "440"
         << "vol" << QString::number(volume);
    Sox(args);
    return path;
}

// An MPEG stream in the container that the ending of `name` selects. The generated sine has one
// channel and "-ac 2" makes it two, so both channels carry the same tone.
QString Mpeg(const QString& name, const QString& codec, double seconds, int rate = 44100)
{
    QString path = InTestDir(name);
    QFile::remove(path);
    int rc = -1;
    const QString out =
        Tool(QStringLiteral("ffmpeg"),
             {"-v", "error", "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-ar",
              QString::number(rate), "-ac", "2", "-c:a", codec, path},
             &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return path;
}

QString Soxi(const QString& option, const QString& path)
{
    return Tool(QStringLiteral("soxi"), {option, path}).trimmed();
}

// The zeros and the empty codec stay in place when ffprobe reports nothing, so a missing or
// unreadable file shows up as a mismatch in each field.
struct Probe {
    QString codec;
    int rate = 0;
    int channels = 0;
    double duration = 0;
};

// Asks ffprobe for JSON and reads the first stream and the container's duration. Missing keys
// become empty values on the way down, so a failed probe needs no check of its own.
Probe FfProbe(const QString& path)
{
    const QString out = Tool(QStringLiteral("ffprobe"),
                             {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels:format=duration",
                              "-of", "json", path});
    const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
    Probe p;
    const QJsonObject s = o.value("streams").toArray().at(0).toObject();
    p.codec = s.value("codec_name").toString();
    // ffprobe writes the sample rate and the duration as JSON strings but the channel count as a
    // number. Calling toInt() straight on the string value would give 0, hence the step through
    // toString().
    p.rate = s.value("sample_rate").toString().toInt();
    p.channels = s.value("channels").toInt();
    p.duration = o.value("format").toObject().value("duration").toString().toDouble();
    return p;
}

// Reads the sample count from the "fact" chunk. A file without that chunk gives 0xDEADBEEF and not
// 0, because 0 is the rightful count of an empty copy and would hide the missing chunk.
uint32_t FactOf(const QString& path)
{
    auto file = audio::RiffFile::Open(path, audio::MMIO_READ);
    if (!file)
        return 0;
    audio::ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    audio::ChunkInfo fact;
    fact.ckid = audio::kFactId;
    // The order matters: the first call finds the WAVE form and fills `riff`, which then bounds
    // the search for "fact" in the second.
    if (file->Descend(riff, nullptr, audio::MMIO_FINDRIFF) != 0 ||
        file->Descend(fact, &riff, audio::MMIO_FINDCHUNK) != 0)
        return 0xDEADBEEF;
    uint8_t b[4] = {};
    file->Read(b, 4);
    // The value is little-endian: the bytes 44 AC 00 00 give 0xAC44, which is 44100. The top byte
    // is made unsigned before its shift, since a byte of 128 or more moved up 24 bits does not fit
    // a signed int.
    return static_cast<uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

// The fact value the header and data length give: data / byte rate x rate, halves to even.
uint32_t ExpectedFact(const WavParts& parts)
{
    // Two seconds of 16-bit stereo at 44100 Hz are 352800 bytes; divided by 176400 bytes a second
    // and multiplied by 44100 that is 88200. The cast to double comes first so that the part of a
    // second left over is kept. nearbyint follows the current rounding mode, which by default
    // takes halves to the even neighbour.
    const audio::WaveFormat f = audio::DecodeWaveFormat(parts.fmt);
    return static_cast<uint32_t>(
        std::nearbyint(static_cast<double>(parts.data.size()) / f.AvgBytesPerSec * f.SamplesPerSec));
}

// The largest difference between two sample sequences over their common length.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    // Anything past the shorter sequence is ignored and two empty sequences give 0, so the callers
    // compare the sizes separately. The subtraction is done in int: -32768 against 32767 gives
    // 65535 and does not wrap.
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// Unattended mode is switched on before each test and off after it, so the setting does not leak
// into other suites of the same program.
class CopyAudio : public ::testing::Test {
protected:
    void SetUp() override { ui::SetUnattended(true); }
    void TearDown() override { ui::SetUnattended(false); }
    // Calls CopyAudioFile with -1 for whatever a test leaves out, meaning the source's own value
    // or its start or end. The range is passed by reference through startOut and endOut, so after
    // the call they hold the range the copy settled on: -1 and -1 for a two-second file come back
    // as 0.0 and about 2.0.
    int32_t Copy(clsCopyAudioFile& c, const QString& src, const QString& dst, int32_t rate = -1, int32_t ch = -1,
                 int32_t tag = -1, double start = -1, double end = -1)
    {
        QString description;
        startOut = start;
        endOut = end;
        return c.CopyAudioFile(src, dst, rate, ch, tag, startOut, endOut, description);
    }
    double startOut = 0;
    double endOut = 0;
};

// The code is set by hand and no copy is run, so this checks the lookup alone. -11 lies just past
// the last known code and 7 is on the wrong side of 0; both must reach the fallback text, which
// carries the number.
TEST_F(CopyAudio, EveryCodeHasItsText)
{
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {0, "No problem"},
        {-1, "The source file was invalid"},
        {-2, "The destination file was invalid"},
        {-3, "The sample rate was invalid"},
        {-4, "The number of channels was invalid"},
        {-5, "The source file could not be opened"},
        {-6, "The Start Position in the source file was invalid"},
        {-7, "The End Position in the source file was invalid"},
        {-8, "The Start Position was after the End Position"},
        {-9, "GlissCompress could not load"},
        {-10, "The destination file could not be created"},
        {-11, "Unknown problem, the code was -11"},
        {7, "Unknown problem, the code was 7"},
    };
    clsCopyAudioFile c;
    for (const auto& t : cases) {
        c.LastErrorCode = t.code;
        EXPECT_EQ(c.GetLastErrorDescription(), QString::fromUtf8(t.text));
    }
}

// Each case breaks one thing and must give its own code, leave no destination and no work file,
// and keep AudioFileName empty. The calls at the end do the same for the separate steps of a join.
TEST_F(CopyAudio, ArgumentsAndSourcesThatAreRefused)
{
    const QString src = Tone("args.wav", 1.0);
    const QString dst = InTestDir("args-out.wav");
    WriteBytes(InTestDir("not-wave.wav"), QByteArray("this is not a wave file"));
    // Zero channels make the block alignment 0 as well, a value that any division of the data into
    // frames would stumble over.
    WriteBytes(InTestDir("no-align.wav"),
               RiffForm(Chunk("fmt ", PcmFmt(0, 8000, 16)) + Chunk("data", QByteArray(10, 0))));
    WriteBytes(InTestDir("no-data.wav"), RiffForm(Chunk("fmt ", PcmFmt(1, 8000, 16))));
    WriteBytes(InTestDir("no-decoder.wav"),
               RiffForm(Chunk("fmt ", PcmFmt(1, 8000, 16, 0x1234)) + Chunk("data", QByteArray(100, 1))));
    WriteBytes(InTestDir("fmt-0.wav"), RiffForm(Chunk("fmt ", QByteArray()) + Chunk("data", QByteArray(10, 0))));
    // Less than one frame of audio: an empty data chunk, 3 bytes of 16-bit stereo, 2 of 24-bit mono.
    WriteBytes(InTestDir("empty-data.wav"),
               RiffForm(Chunk("fmt ", PcmFmt(2, 44100, 16)) + Chunk("data", QByteArray())));
    WriteBytes(InTestDir("three-bytes.wav"),
               RiffForm(Chunk("fmt ", PcmFmt(2, 44100, 16)) + Chunk("data", QByteArray(3, 9))));
    WriteBytes(InTestDir("two-bytes-24.wav"),
               RiffForm(Chunk("fmt ", PcmFmt(1, 44100, 24)) + Chunk("data", QByteArray(2, 9))));
    // Every ordered comparison with NaN is false, so a check of the form "below 0 or above the
    // duration" would let it through. It has to be refused explicitly, as a start and as an end.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The source lasts 1.0 second, so a start of 1.5 and an end of 1.01 are both outside it. -1
    // means "not given", while -2 and -3 are plain errors. Start 0.8 with end 0.5 is valid value
    // by value and fails only as a pair, with -8. Layer II has no 8000 Hz mode, so a rate that is
    // accepted for PCM ends in -9 there.
    const struct {
        const char* name;
        QString src;
        QString dst;
        int32_t rate, channels, tag;
        double start, end;
        int32_t code;
    } cases[] = {
        {"missing source", InTestDir("nothing.wav"), dst, -1, -1, -1, -1, -1, -1},
        {"a folder as source", InTestDir("."), dst, -1, -1, -1, -1, -1, -1},
        {"no destination", src, "", -1, -1, -1, -1, -1, -2},
        {"rate 44000", src, dst, 44000, -1, -1, -1, -1, -3},
        {"rate 88200", src, dst, 88200, -1, -1, -1, -1, -3},
        {"three channels", src, dst, -1, 3, -1, -1, -1, -4},
        {"not a wave file", InTestDir("not-wave.wav"), dst, -1, -1, -1, -1, -1, -1},
        {"an encoding with no decoder", InTestDir("no-decoder.wav"), dst, -1, -1, 1, -1, -1, -5},
        {"block alignment 0", InTestDir("no-align.wav"), dst, -1, -1, -1, -1, -1, -5},
        {"no data chunk", InTestDir("no-data.wav"), dst, -1, -1, -1, -1, -1, -5},
        {"an empty fmt chunk", InTestDir("fmt-0.wav"), dst, -1, -1, -1, -1, -1, -5},
        {"an empty data chunk", InTestDir("empty-data.wav"), dst, -1, -1, 1, -1, -1, -5},
        {"an empty data chunk to Layer II", InTestDir("empty-data.wav"), dst, -1, -1, 0x50, -1, -1, -5},
        {"less than one 16-bit stereo frame", InTestDir("three-bytes.wav"), dst, -1, -1, -1, -1, -1, -5},
        {"less than one 24-bit frame", InTestDir("two-bytes-24.wav"), dst, 44100, 2, 1, -1, -1, -5},
        {"start -2", src, dst, -1, -1, -1, -2, -1, -6},
        {"start NaN", src, dst, -1, -1, -1, nan, -1, -6},
        {"start past the end", src, dst, -1, -1, -1, 1.5, -1, -6},
        {"end past the duration", src, dst, -1, -1, -1, -1, 1.01, -7},
        {"end NaN", src, dst, -1, -1, -1, 0, nan, -7},
        {"end -3", src, dst, -1, -1, -1, 0, -3, -7},
        {"start after end", src, dst, -1, -1, -1, 0.8, 0.5, -8},
        {"a tag the table cannot code", src, dst, -1, -1, 2, -1, -1, -9},
        {"Layer II at 8000 Hz", src, dst, 8000, -1, 0x50, -1, -1, -9},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Removed before each case so that the check for its absence speaks of this case and not
        // of an earlier one.
        QFile::remove(dst);
        clsCopyAudioFile c;
        EXPECT_EQ(Copy(c, t.src, t.dst, t.rate, t.channels, t.tag, t.start, t.end), t.code);
        EXPECT_EQ(c.LastErrorCode, t.code);
        EXPECT_FALSE(QFileInfo::exists(dst));
        EXPECT_TRUE(c.AudioFileName.isEmpty());
        // The work files begin with a dot, and QDir leaves such names out of a listing unless
        // QDir::Hidden is given.
        EXPECT_EQ(QDir(InTestDir(".")).entryList({".*.part"}, QDir::Hidden | QDir::Files), QStringList());
    }
    clsCopyAudioFile c;
    // A join has no source yet from which to take a rate or a channel count, so the -1 that
    // CopyAudioFile accepts is an error here.
    EXPECT_EQ(c.CreateAudioFile(dst, -1, 2, 1), -3);
    EXPECT_EQ(c.CreateAudioFile(dst, 44100, -1, 1), -4);
    EXPECT_EQ(c.CreateAudioFile(dst, 33075, 2, 1), 0);
    c.AbandonDestAudioFile();
    double s = -1;
    double e = -1;
    // The destination opened above was abandoned, so there is nothing to add to: a sound source
    // still gets -2.
    EXPECT_EQ(c.AddAudioFile(src, s, e), -2);
}

TEST_F(CopyAudio, SourcesOfOddShapesAreCopiedOrRefused)
{
    QByteArray samples;
    // One second at 8000 Hz with a peak of 10000. The value goes through int16_t first, because
    // converting a negative double directly to an unsigned type is undefined.
    for (int i = 0; i < 8000; ++i)
        samples += Le16(static_cast<uint16_t>(static_cast<int16_t>(10000 * std::sin(i * 0.05))));
    const QByteArray fmt16 = PcmFmt(1, 8000, 16);
    // The third argument of Chunk puts a false size in the header while the bytes stay as they
    // are. In the last case the form claims 30 bytes: "WAVE" takes 4 and the fmt chunk 8 + 16,
    // which leaves 2, so the data chunk lies outside the form and the result is -5. RIFX is not a
    // RIFF form at all and gives -1. The byte rate case replaces bytes 8 to 11 of the format and
    // keeps the rest.
    const struct {
        const char* name;
        QByteArray file;
        int32_t code;
    } cases[] = {
        {"fmt of 16 bytes", RiffForm(Chunk("fmt ", fmt16) + Chunk("data", samples)), 0},
        {"fmt of 18 bytes", RiffForm(Chunk("fmt ", fmt16 + Le16(0)) + Chunk("data", samples)), 0},
        {"fmt of 60 bytes", RiffForm(Chunk("fmt ", fmt16 + Le16(0) + QByteArray(42, '\x7f')) + Chunk("data", samples)),
         0},
        {"data before fmt", RiffForm(Chunk("data", samples) + Chunk("fmt ", fmt16)), 0},
        {"an odd chunk between",
         RiffForm(Chunk("fmt ", fmt16) + Chunk("junk", QByteArray(3, 'j')) + Chunk("data", samples)), 0},
        {"a RIFF size too large",
         Chunk("RIFF", QByteArray("WAVE") + Chunk("fmt ", fmt16) + Chunk("data", samples), 1 << 30), 0},
        {"a data size past the end", RiffForm(Chunk("fmt ", fmt16) + Chunk("data", samples, 1 << 28)), 0},
        {"a byte rate far beyond its format",
         RiffForm(Chunk("fmt ", fmt16.left(8) + Le32(0x7FFFFFF0) + fmt16.mid(12)) + Chunk("data", samples)), 0},
        {"fmt of 8 bytes", RiffForm(Chunk("fmt ", fmt16.left(8)) + Chunk("data", samples)), -5},
        {"no RIFF form", Chunk("RIFX", QByteArray("WAVE") + Chunk("fmt ", fmt16) + Chunk("data", samples)), -1},
        {"a RIFF size too small", Chunk("RIFF", QByteArray("WAVE") + Chunk("fmt ", fmt16) + Chunk("data", samples), 30),
         -5},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString src = InTestDir("shape.wav");
        const QString dst = InTestDir("shape-out.wav");
        WriteBytes(src, t.file);
        QFile::remove(dst);
        clsCopyAudioFile c;
        EXPECT_EQ(Copy(c, src, dst, -1, -1, 1), t.code);
        // The source must come through byte for byte, also when the copy is refused.
        EXPECT_EQ(FileBytes(src), t.file) << "the source changed";
        if (t.code == 0) {
            // Rate, channels and width are unchanged here, so the samples must arrive bit for bit.
            // This also covers the sizes that claim too much: reading stops at the real end, after
            // 16000 bytes, and adds nothing.
            EXPECT_EQ(ReadWav(dst).data, samples);
            EXPECT_EQ(Soxi("-s", dst), QStringLiteral("8000"));
        }
    }
}

TEST_F(CopyAudio, WholeFilesToOtherRatesChannelsAndFormats)
{
    const QString src = Tone("whole.wav", 2.0);
    // fmtSize is the 18 bytes of WAVEFORMATEX plus the extra fields of the encoding: none for PCM,
    // 22 for Layer II, which makes 40, and 12 for Layer III, which makes 30.
    const struct {
        const char* name;
        int32_t rate, channels, tag;
        const char* codec;
        int outRate, outChannels;
        int fmtSize;
    } cases[] = {
        {"as the source", -1, -1, -1, "pcm_s16le", 44100, 2, 18},
        {"48000 Hz", 48000, -1, 1, "pcm_s16le", 48000, 2, 18},
        {"33075 Hz mono", 33075, 1, 1, "pcm_s16le", 33075, 1, 18},
        {"Layer II", -1, -1, 0x50, "mp2", 44100, 2, 40},
        {"Layer II mono 48000", 48000, 1, 0x50, "mp2", 48000, 1, 40},
        {"Layer III 22050", 22050, 2, 0x55, "mp3", 22050, 2, 30},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString dst = InTestDir("whole-out.wav");
        clsCopyAudioFile c;
        ASSERT_EQ(Copy(c, src, dst, t.rate, t.channels, t.tag), 0);
        // Both ends were passed as -1 and must come back as the range that was really copied.
        EXPECT_EQ(startOut, 0.0);
        EXPECT_NEAR(endOut, 2.0, 1e-6);
        EXPECT_EQ(c.AudioDescription, src);
        const Probe p = FfProbe(dst);
        EXPECT_EQ(p.codec, QString::fromLatin1(t.codec));
        EXPECT_EQ(p.rate, t.outRate);
        EXPECT_EQ(p.channels, t.outChannels);
        // MPEG audio comes in whole frames, 1152 samples or about 26 ms for Layer II at 44100 Hz,
        // so the length may exceed the source by a few of them. The PCM rows are held to 0.002 s
        // further down.
        EXPECT_NEAR(p.duration, 2.0, 0.08);
        const WavParts parts = ReadWav(dst);
        ASSERT_TRUE(parts.ok);
        EXPECT_EQ(parts.fmt.size(), t.fmtSize);
        EXPECT_EQ(FactOf(dst), ExpectedFact(parts));
        // Takes in both -1, which keeps the PCM of the source, and 1, which asks for PCM.
        if (t.tag <= 1) {
            EXPECT_EQ(Soxi("-r", dst), QString::number(t.outRate));
            EXPECT_EQ(Soxi("-c", dst), QString::number(t.outChannels));
            EXPECT_NEAR(Soxi("-D", dst).toDouble(), 2.0, 0.002);
        }
    }
}

TEST_F(CopyAudio, EverySampleWidthIsReadAsItsHeaderSays)
{
    // 8-bit WAV samples are unsigned and the wider ones signed, and from 16 bits up the header may
    // use tag 1 or the extensible form. Each variant must end as the same 16-bit tone.
    const struct {
        const char* name;
        int bits;
        bool extensible;
    } cases[] = {
        {"8-bit", 8, false},         {"16-bit extensible", 16, true},
        {"24-bit tag 1", 24, false}, {"24-bit extensible", 24, true},
        {"32-bit tag 1", 32, false}, {"32-bit extensible", 32, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString src =
            Tone(QStringLiteral("width-%1-%2.wav").arg(t.bits).arg(t.extensible), 1.0, 44100, 2, t.bits, t.extensible);
        const QString dst = InTestDir("width-out.wav");
        const QString ref = InTestDir("width-ref.wav");
        QFile::remove(ref);
        // "-D" turns off the dither that sox would add when it narrows samples. With that random
        // noise the reference would differ from run to run and a tolerance of one step would not
        // hold.
        Sox({"-D", src, "-t", "wavpcm", "-b", "16", ref});
        clsCopyAudioFile c;
        ASSERT_EQ(Copy(c, src, dst, -1, -1, 1), 0);
        const auto ours = Samples16(ReadWav(dst).data);
        const auto theirs = Samples16(ReadWav(ref).data);
        EXPECT_EQ(ours.size(), theirs.size());
        // Rounding to 16 bits may fall on either neighbour, so one step of difference is allowed.
        EXPECT_LE(MaxDifference(ours, theirs), 1);
        // Not noise: the tone's level survives.
        int16_t left = 0;
        int16_t right = 0;
        // Held in a variable because the scan below reads through a pointer into it; a temporary
        // would take its bytes with it.
        const QByteArray data = ReadWav(dst).data;
        EXPECT_NEAR(MultimediaAPI::ScanBufferForMaxLevel(reinterpret_cast<const uint8_t*>(data.constData()),
                                                         static_cast<int32_t>(data.size()), 2, left, right),
                    50, 1);
    }
}

TEST_F(CopyAudio, RangesMatchWhatSoxCutsOfTheSameRange)
{
    const QString src = Tone("range.wav", 3.0, 44100, 2, 16, false, 0.7);
    const struct {
        const char* name;
        double start, end;
        int32_t rate;
    } cases[] = {
        {"one second from 1", 1.0, 2.0, -1},
        {"from 0.5 to the end", 0.5, -1, -1},
        {"the start to 1.25", -1, 1.25, -1},
        {"one second at 22050", 1.0, 2.0, 22050},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString dst = InTestDir("range-out.wav");
        const QString ref = InTestDir("range-ref.wav");
        clsCopyAudioFile c;
        ASSERT_EQ(Copy(c, src, dst, t.rate, -1, 1, t.start, t.end), 0);
        // Resolves -1 in the same way as the copy must, so the same two numbers serve for the
        // returned range, the length and the cut made by sox.
        const double start = t.start < 0 ? 0.0 : t.start;
        const double end = t.end < 0 ? 3.0 : t.end;
        EXPECT_EQ(startOut, start);
        EXPECT_NEAR(endOut, end, 1e-6);
        EXPECT_NEAR(Soxi("-D", dst).toDouble(), end - start, 0.001);
        QFile::remove(ref);
        // "trim" takes a start and a length, not an end: from 0.5 to the end of the 3.0 seconds
        // becomes "trim 0.5 2.5".
        QStringList args{"-D", src, "-t", "wavpcm", ref, "trim", QString::number(start), QString::number(end - start)};
        if (t.rate > 0)
            args << "rate"
                 << "-v" << QString::number(t.rate);
        Sox(args);
        const auto ours = Samples16(ReadWav(dst).data);
        const auto theirs = Samples16(ReadWav(ref).data);
        // The samples of both channels are counted, so 4 means two stereo frames, room for the
        // resamplers to round the last ones differently.
        EXPECT_NEAR(static_cast<double>(ours.size()), static_cast<double>(theirs.size()), 4);
        if (t.rate < 0) {
            // Without a change of rate the range is a plain cut, so even a shift by one frame
            // would show here.
            EXPECT_EQ(MaxDifference(ours, theirs), 0);
        } else {
            // Two resamplers: the same tone within a small share of full scale, away from the ends.
            std::vector<int16_t> a(ours.begin() + 400, ours.end() - 400);
            // 400 values are 200 stereo frames, about 9 ms at 22050 Hz. At the ends each resampler
            // treats the missing neighbours in its own way. The limit of 200 is about 0.6 percent
            // of full scale.
            std::vector<int16_t> b(theirs.begin() + 400, theirs.end() - 400);
            EXPECT_LE(MaxDifference(a, b), 200);
        }
    }
}

// A range of a block-coded source is cut at its seconds, not at its header's byte rate (ffmpeg's
// IMA ADPCM says 16000 bytes a second where its blocks run at 22125); the range is whole blocks.
TEST_F(CopyAudio, RangesOfABlockCodedSourceAreItsSeconds)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg, which makes the encoded file, is not installed";
    const QString src = InTestDir("range-ima.wav");
    QFile::remove(src);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=duration=3", "-ar", "44100",
                                            "-ac", "1", "-c:a", "adpcm_ima_wav", src});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    // Three seconds are 132300 samples, which fill 64.8 blocks of 2041. The encoder pads the last
    // one, and 65 blocks are 132665 samples or 3.0083 seconds.
    const double length = 132665.0 / 44100; // the "fact" count
    // One block lasts about 46 ms and cannot be split before decoding. Going by the header's 16000
    // bytes a second would put second 1 at byte 16000, which is really about 0.72 s, far outside
    // this tolerance.
    const double block = 2041.0 / 44100;
    const struct {
        const char* name;
        double start, end;
        double endOut;
    } cases[] = {
        {"one second from 1", 1.0, 2.0, 2.0},
        {"from 1 to the end", 1.0, -1, length},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString dst = InTestDir("range-ima-out.wav");
        clsCopyAudioFile c;
        ASSERT_EQ(Copy(c, src, dst, -1, -1, 1, t.start, t.end), 0);
        EXPECT_NEAR(endOut, t.endOut, 1e-3);
        EXPECT_NEAR(Soxi("-D", dst).toDouble(), t.endOut - t.start, block);
    }
}

// Start after end is refused with -8, but equal values are a valid range of no length. The same
// holds at the very end of the source, where 1.0 is not yet past a duration of 1.0. The result has
// to be a complete file with a header.
TEST_F(CopyAudio, EqualStartAndEndGiveAnEmptyFinishedFile)
{
    const struct {
        const char* name;
        QString src;
        double start, end;
    } cases[] = {
        {"start equal to end", Tone("equal.wav", 1.0), 0.5, 0.5},
        {"start and end at the end", Tone("equal-end.wav", 1.0), 1.0, 1.0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString dst = InTestDir("empty-out.wav");
        for (int32_t tag : {1, 0x50}) {
            clsCopyAudioFile c;
            ASSERT_EQ(Copy(c, t.src, dst, -1, -1, tag, t.start, t.end), 0);
            const WavParts parts = ReadWav(dst);
            ASSERT_TRUE(parts.ok);
            // Only PCM is required to have no data bytes. For Layer II the sample count just has
            // to agree with whatever data is there.
            if (tag == 1) {
                EXPECT_EQ(parts.data.size(), 0);
            }
            EXPECT_EQ(FactOf(dst), ExpectedFact(parts));
        }
    }
}

TEST_F(CopyAudio, AnEncodingWithoutADecoderIsNamedWithoutABox)
{
    const QString dst = InTestDir("undecodable-out.wav");
    // The formats are well formed in size, so it is the encoding that gets them refused. The last
    // one is written out by hand: tag 1, 2 channels, 44100 Hz, 176400 bytes a second and blocks of
    // 4 are consistent with each other, and only the bit depth is 0.
    const struct {
        const char* name;
        QByteArray fmt;
    } cases[] = {
        {"an unknown tag", PcmFmt(2, 44100, 16, 0x1234)},
        {"12-bit PCM", PcmFmt(2, 44100, 12)},
        {"16-bit float", PcmFmt(2, 44100, 16, 3)},
        {"PCM of 0 bits", Le16(1) + Le16(2) + Le32(44100) + Le32(176400) + Le16(4) + Le16(0)},
    };
    const QString text =
        QStringLiteral("The Windows(TM) Multimedia Sub-System can not handle the specified audio format");
    // Clears what earlier tests may have left in the list, so the first case answers only for
    // itself.
    ui::TakeShownDialogs();
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString src = InTestDir("undecodable.wav");
        WriteBytes(src, RiffForm(Chunk("fmt ", t.fmt) + Chunk("data", QByteArray(4000, 5))));
        clsCopyAudioFile c;
        EXPECT_EQ(Copy(c, src, dst, 44100, 2, 1), -5);
        EXPECT_EQ(c.SourceFailureText(), text);
        bool cutShort = true;
        // A second object, so the text read from it can only come from the check and not from the
        // copy before.
        clsCopyAudioFile check;
        EXPECT_EQ(check.CheckSourceAudio(src, cutShort), -5);
        EXPECT_EQ(check.SourceFailureText(), text);
        EXPECT_FALSE(QFileInfo::exists(dst));
        const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
        // The streamed text is evaluated only when the expectation fails, which means the list is
        // not empty; constFirst() is therefore not called on an empty list.
        EXPECT_TRUE(shown.isEmpty()) << shown.constFirst().title.toStdString() << ": "
                                     << shown.constFirst().text.toStdString();
    }
    // A source that decodes leaves no such text.
    clsCopyAudioFile c;
    EXPECT_EQ(Copy(c, Tone("decodable.wav", 0.5), dst, 44100, 2, 1), 0);
    EXPECT_TRUE(c.SourceFailureText().isEmpty());
}

TEST_F(CopyAudio, MpegSourcesAreDecoded)
{
    const struct {
        const char* name;
        const char* codec;
    } cases[] = {{"Layer II", "mp2"}, {"Layer III", "libmp3lame"}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString src = Mpeg(QStringLiteral("mpeg-src-%1.wav").arg(t.codec), t.codec, 2.0);
        const QString dst = InTestDir("mpeg-out.wav");
        clsCopyAudioFile c;
        ASSERT_EQ(Copy(c, src, dst, -1, -1, 1), 0);
        EXPECT_EQ(Soxi("-r", dst), QStringLiteral("44100"));
        // Looser than for PCM sources, because encoder and decoder work in whole frames and add
        // some delay and padding.
        EXPECT_NEAR(Soxi("-D", dst).toDouble(), 2.0, 0.1);
    }
    // MPEG data that decodes to nothing cannot be read: no copy is left, with or without a
    // conversion of the rate.
    const QString bad = InTestDir("mpeg-junk.wav");
    // The header is taken from a real Layer II file, so the format is accepted and only the data
    // is at fault.
    const WavParts model = ReadWav(Mpeg("mpeg-model.wav", "mp2", 0.5));
    QByteArray noise;
    uint32_t x = 12345;
    // A generator with a fixed seed gives the same bytes on each run. The arithmetic is unsigned
    // and wraps at 32 bits, and the top byte is used because the low bits of such a generator
    // repeat after short periods.
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    // An MPEG frame starts with eleven set bits. The run of 0x11 contains no such pattern, while
    // the noise may hold one by chance without a usable frame behind it.
    for (const QByteArray& data : {QByteArray(5000, '\x11'), noise}) {
        for (const int32_t rate : {-1, 22050}) {
            SCOPED_TRACE(rate);
            WriteBytes(bad, RiffForm(Chunk("fmt ", model.fmt) + Chunk("data", data)));
            clsCopyAudioFile c;
            EXPECT_EQ(Copy(c, bad, InTestDir("mpeg-junk-out.wav"), rate, -1, 1), -5);
            EXPECT_EQ(c.GetLastErrorDescription(), QStringLiteral("The source file could not be opened"));
            EXPECT_FALSE(QFileInfo::exists(InTestDir("mpeg-junk-out.wav")));
            EXPECT_EQ(QDir(InTestDir(".")).entryList({".*.part"}, QDir::Hidden | QDir::Files), QStringList());
            // The object whose copy just failed is used again for a join. Getting -5 below, and
            // not the -2 for a missing destination, shows that the join did open.
            c.CreateAudioFile(InTestDir("mpeg-junk-join.wav"), 44100, 2, 1);
            double s = -1;
            double e = -1;
            EXPECT_EQ(c.AddAudioFile(bad, s, e), -5);
            // Without this the work file of the join would still be there when the next round
            // lists the ".part" files.
            c.AbandonDestAudioFile();
        }
    }
}

TEST_F(CopyAudio, TheOtherWavEncodingsAreDecodedAsSoxReadsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        GTEST_SKIP() << "sox, which makes the encoded files, is not installed";
    // Ordered by channel count, so tones[t.channels - 1] picks the mono file for 1 and the stereo
    // file for 2.
    const QString tones[] = {Tone("enc-tone1.wav", 1.0, 22050, 1), Tone("enc-tone2.wav", 1.0, 22050, 2)};
    const struct {
        const char* name;
        QStringList encoding;
        int channels;
        int tolerance;
    } cases[] = {
        {"float 32", {"-e", "floating-point", "-b", "32"}, 2, 1},
        {"ima adpcm", {"-e", "ima-adpcm"}, 2, 2},
        {"mono ima adpcm", {"-e", "ima-adpcm"}, 1, 2},
        {"ms adpcm", {"-e", "ms-adpcm"}, 2, 2},
        {"mu-law", {"-e", "mu-law"}, 2, 1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        testsupport::ScriptedAnswerer answerer; // a source that fails to decode would show a box
        const QString src = InTestDir(QStringLiteral("enc-%1.wav").arg(QString::fromLatin1(t.name).replace(' ', '-')));
        // sox applies options to the file name that follows them, so the encoding has to stand
        // between the input and the output.
        Sox(QStringList{tones[t.channels - 1]} + t.encoding + QStringList{src});
        const QString reference = src + QStringLiteral(".16.wav");
        // The reference is sox's own decoding of the encoded file, not the original tone. The loss
        // from encoding is then in both sides, and the tolerance covers only the difference
        // between two decoders.
        Sox({src, "-e", "signed-integer", "-b", "16", "-D", reference});
        const QString dst = InTestDir("enc-out.wav");
        clsCopyAudioFile c;
        ASSERT_EQ(Copy(c, src, dst, -1, -1, 1), 0);
        EXPECT_EQ(Soxi("-e", dst), QStringLiteral("Signed Integer PCM"));
        EXPECT_EQ(Soxi("-r", dst), QStringLiteral("22050"));
        const std::vector<int16_t> ours = Samples16(ReadWav(dst).data);
        const std::vector<int16_t> theirs = Samples16(ReadWav(reference).data);
        EXPECT_EQ(ours.size(), theirs.size());
        EXPECT_LE(MaxDifference(ours, theirs), t.tolerance);
        EXPECT_EQ(Soxi("-c", dst), QString::number(t.channels));
        EXPECT_TRUE(answerer.Boxes().isEmpty());
    }
}

TEST_F(CopyAudio, NormalisingScalesThePeakToThePercentage)
{
    // A tone that peaks at 50 needs a gain of 63 / 50 = 1.26. Silence has a peak of 0, from which
    // no gain can be worked out, and must remain 0.
    const struct {
        const char* name;
        double volume;
        bool vtAudio;
        int expectedPeak;
    } cases[] = {
        {"50 percent to 63", 0.5, false, 63},
        {"the buffer library's forms", 0.5, true, 63},
        {"silence stays silent", 0.0, false, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString src = Tone("normalise.wav", 1.0, 44100, 2, 16, false, t.volume);
        const QString dst = InTestDir("normalise-out.wav");
        clsCopyAudioFile c;
        c.NormaliseAudio = true;
        c.NormalisePercentage = 63;
        c.UseVTAudio = t.vtAudio;
        std::vector<std::string> events;
        QObject::connect(&c, &clsCopyAudioFile::FileScanStart, [&] { events.push_back("scan start"); });
        QObject::connect(&c, &clsCopyAudioFile::FileScanEnd, [&] { events.push_back("scan end"); });
        QObject::connect(&c, &clsCopyAudioFile::CopyAudioStart, [&] { events.push_back("copy start"); });
        QObject::connect(&c, &clsCopyAudioFile::CopyAudioEnd, [&] { events.push_back("copy end"); });
        ASSERT_EQ(Copy(c, src, dst, -1, -1, 1), 0);
        // The gain depends on the peak of the whole range, so the scan has to be over before the
        // first sample is copied.
        EXPECT_EQ(events, (std::vector<std::string>{"scan start", "scan end", "copy start", "copy end"}));
        const QByteArray data = ReadWav(dst).data;
        int peak = 0;
        // Takes the highest level found in either channel, in the same percent scale as
        // NormalisePercentage.
        for (int16_t s : Samples16(data))
            peak = std::max(peak, static_cast<int>(std::lround(MultimediaAPI::SampleLevel(s))));
        EXPECT_NEAR(peak, t.expectedPeak, 1);
    }
}

TEST_F(CopyAudio, AutoTopDropsTheQuietLeadIn)
{
    const QString quiet = InTestDir("leadin.wav");
    QFile::remove(quiet);
    // Two seconds of silence, then a second of tone.
    Sox({"-n", "-r", "44100", "-c", "2", "-b", "16", "-t", "wavpcm", quiet, "synth", "1", "sine", "440", "vol", "0.5",
         "pad", "2", "0"});
    const QString silent = Tone("silent.wav", 1.0, 44100, 2, 16, false, 0.0);
    // The first source lasts 3 seconds, and dropping the 2 seconds of padding leaves 1. When no
    // sample rises above the threshold the whole file counts as lead-in: the copy succeeds and is
    // empty.
    const struct {
        const char* name;
        QString src;
        bool vtAudio;
        double duration;
    } cases[] = {
        {"two seconds of silence dropped", quiet, false, 1.0},
        {"with the buffer library's forms", quiet, true, 1.0},
        {"never above the threshold: empty", silent, false, 0.0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString dst = InTestDir("leadin-out.wav");
        clsCopyAudioFile c;
        c.AutoTop = true;
        c.AutoTopThreshold = 2;
        c.UseVTAudio = t.vtAudio;
        ASSERT_EQ(Copy(c, t.src, dst, -1, -1, 1), 0);
        const WavParts parts = ReadWav(dst);
        // 176400 is 44100 frames a second of 4 bytes each.
        EXPECT_NEAR(parts.data.size() / 176400.0, t.duration, 0.01);
        // The cut must fall between stereo frames. One that was off by 2 bytes would swap left and
        // right for the rest of the file.
        EXPECT_EQ(parts.data.size() % 4, 0);
    }
}

TEST_F(CopyAudio, ProgressRisesToOneHundred)
{
    // 441000 bytes of samples, long enough for progress to be reported in several steps.
    const QString src = Tone("progress.wav", 10.0, 22050, 1);
    clsCopyAudioFile c;
    std::vector<int> copy;
    std::vector<int> scan;
    QObject::connect(&c, &clsCopyAudioFile::CopyAudioFileProgress, [&](int16_t p) { copy.push_back(p); });
    QObject::connect(&c, &clsCopyAudioFile::ScanningAudioFile, [&](int16_t p) { scan.push_back(p); });
    c.NormaliseAudio = true;
    c.NormalisePercentage = 90;
    ASSERT_EQ(Copy(c, src, InTestDir("progress-out.wav"), -1, -1, 1), 0);
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(scan.empty());
    EXPECT_EQ(scan.back(), 100);
    // Repeated values are allowed; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(scan.begin(), scan.end()));
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.back(), 100);
    EXPECT_TRUE(std::is_sorted(copy.begin(), copy.end()));
}

TEST_F(CopyAudio, HandlersMayRunEventsOrAbandonTheDestination)
{
    const QString src = Tone("handler.wav", 10.0, 22050, 1);
    const QString dst = InTestDir("handler-out.wav");
    {
        clsCopyAudioFile c;
        int seen = 0;
        // The connection is direct, so the handler runs inside CopyAudioFile and the event loop is
        // entered while the copy is half done. The copy must go on afterwards and lose nothing.
        QObject::connect(&c, &clsCopyAudioFile::CopyAudioFileProgress, [&](int16_t) {
            QCoreApplication::processEvents();
            ++seen;
        });
        ASSERT_EQ(Copy(c, src, dst, -1, -1, 1), 0);
        EXPECT_GT(seen, 1);
        EXPECT_NEAR(Soxi("-D", dst).toDouble(), 10.0, 0.001);
    }
    QFile::remove(dst);
    {
        clsCopyAudioFile c;
        // The destination is taken away from within the running copy. After the signal returns,
        // the copy has to notice this, stop with -10 and not write to or finish a file that is no
        // longer open.
        QObject::connect(&c, &clsCopyAudioFile::CopyAudioFileProgress, [&](int16_t p) {
            if (p > 30)
                c.AbandonDestAudioFile();
        });
        EXPECT_EQ(Copy(c, src, dst, 44100, 2, 0x50), -10);
        EXPECT_FALSE(QFileInfo::exists(dst));
    }
    {
        clsCopyAudioFile c;
        ASSERT_EQ(c.CreateAudioFile(dst, 44100, 2, 0x55), 0);
        QObject::connect(&c, &clsCopyAudioFile::AddAudioFileProgress, [&](int16_t p) {
            if (p > 30)
                c.AbandonDestAudioFile();
        });
        double start = -1;
        double end = -1;
        EXPECT_EQ(c.AddAudioFile(src, start, end), -10);
        // The first call was cut off under way and gives -10; the second finds no destination from
        // the start and gives -2.
        EXPECT_EQ(c.AddAudioFile(src, start, end), -2);
        // Finishing after an abandon must do nothing; in particular it must not bring the file
        // into being.
        c.FinishDestAudioFile();
        EXPECT_FALSE(QFileInfo::exists(dst));
    }
    EXPECT_EQ(QDir(InTestDir(".")).entryList({".*.part"}, QDir::Hidden | QDir::Files), QStringList());
}

TEST_F(CopyAudio, AFailedCopyLeavesAnExistingDestinationAsItWas)
{
    const QString dst = InTestDir("existing.wav");
    // Plain text and not audio, so any write to the file would show, even that of a bare header.
    WriteBytes(dst, QByteArray("the cart's audio"));
    clsCopyAudioFile c;
    EXPECT_EQ(Copy(c, Tone("fail-src.wav", 1.0), dst, 8000, -1, 0x50), -9);
    EXPECT_EQ(FileBytes(dst), QByteArray("the cart's audio"));
    // A successful copy replaces it; a link in its place is replaced, not followed.
    const QString target = InTestDir("link-target.txt");
    WriteBytes(target, QByteArray("keep"));
    const QString link = InTestDir("link-dst.wav");
    // Creating a link fails if the name is taken, for instance by the result of an earlier run.
    // Removing a link leaves its target alone.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(Copy(c, Tone("fail-src.wav", 1.0), link, -1, -1, 1), 0);
    EXPECT_EQ(FileBytes(target), QByteArray("keep"));
    // The finished file has to take over the name itself. Writing through the link would have
    // overwritten the target and left the link standing.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_NEAR(Soxi("-D", link).toDouble(), 1.0, 0.001);
}

TEST_F(CopyAudio, JoinsAreFinishedOrAbandoned)
{
    // Three different rates, both channel counts and two widths, so each source needs another
    // conversion to reach the one format of the destination.
    const QString a = Tone("join-a.wav", 1.0, 44100, 2);
    const QString b = Tone("join-b.wav", 2.0, 22050, 1);
    const QString d = Tone("join-c.wav", 1.5, 48000, 2, 24);
    const struct {
        const char* name;
        int32_t tag;
        const char* codec;
    } cases[] = {{"PCM", 1, "pcm_s16le"}, {"Layer II", 0x50, "mp2"}, {"Layer III", 0x55, "mp3"}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QString dst = InTestDir("joined.wav");
        QFile::remove(dst);
        clsCopyAudioFile c;
        ASSERT_EQ(c.CreateAudioFile(dst, 44100, 2, t.tag), 0);
        // The name is set for as long as the destination is open, and both finishing and
        // abandoning empty it.
        EXPECT_EQ(c.AudioFileName, dst);
        std::vector<int> progress;
        QObject::connect(&c, &clsCopyAudioFile::AddAudioFileProgress, [&](int16_t p) { progress.push_back(p); });
        for (const QString& src : {a, b, d}) {
            // Set anew for each source: both are passed by reference, and values left from one
            // file must not become the range of the next.
            double start = -1;
            double end = -1;
            ASSERT_EQ(c.AddAudioFile(src, start, end), 0);
        }
        double start = 0.5;
        double end = 1.0;
        ASSERT_EQ(c.AddAudioFile(a, start, end), 0);
        EXPECT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0);
        EXPECT_FALSE(QFileInfo::exists(dst)) << "the name is taken only when finished";
        c.FinishDestAudioFile();
        EXPECT_TRUE(c.AudioFileName.isEmpty());
        const Probe p = FfProbe(dst);
        EXPECT_EQ(p.codec, QString::fromLatin1(t.codec));
        EXPECT_EQ(p.rate, 44100);
        EXPECT_EQ(p.channels, 2);
        // 1.0 + 2.0 + 1.5 seconds of whole files and the half second from 0.5 to 1.0 of the first
        // one make 5.0.
        EXPECT_NEAR(p.duration, 5.0, 0.1);
        const WavParts parts = ReadWav(dst);
        EXPECT_EQ(FactOf(dst), ExpectedFact(parts));
        // A second reader, independent of FactOf, must also see the fact chunk with its 4 bytes.
        const QString info = Tool(QStringLiteral("sndfile-info"), {dst});
        if (t.tag == 1) {
            EXPECT_TRUE(info.contains(QStringLiteral("fact : 4"))) << info.toStdString();
            EXPECT_NEAR(Soxi("-D", dst).toDouble(), 5.0, 0.002);
        }
    }
    // Abandoned after the second file: the destination is gone, an existing one and the sources stay.
    const QString dst = InTestDir("abandoned.wav");
    WriteBytes(dst, QByteArray("before"));
    // Read before the join so that the source can be compared byte for byte after the abandon.
    const QByteArray sourceA = FileBytes(a);
    {
        clsCopyAudioFile c;
        ASSERT_EQ(c.CreateAudioFile(dst, 44100, 2, 0x50), 0);
        for (const QString& src : {a, b}) {
            double start = -1;
            double end = -1;
            ASSERT_EQ(c.AddAudioFile(src, start, end), 0);
        }
        c.AbandonDestAudioFile();
        EXPECT_TRUE(c.AudioFileName.isEmpty());
    }
    // Until it is finished a join writes only to its work file, which is why the old content under
    // the name survives.
    EXPECT_EQ(FileBytes(dst), QByteArray("before"));
    EXPECT_EQ(FileBytes(a), sourceA);
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_EQ(QDir(InTestDir(".")).entryList({".*.part"}, QDir::Hidden | QDir::Files), QStringList());
    // An object that ends with its destination open abandons it.
    {
        // Nothing is called to close the destination; leaving the scope runs the destructor, which
        // has to remove the work file and must not finish it.
        clsCopyAudioFile c;
        ASSERT_EQ(c.CreateAudioFile(InTestDir("ended.wav"), 44100, 2, 1), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(InTestDir("ended.wav")));
    EXPECT_EQ(QDir(InTestDir(".")).entryList({".*.part"}, QDir::Hidden | QDir::Files), QStringList());
}

} // namespace
