// Playing files through the file device and comparing what it played with the expected samples:
// PCM of 8 to 32 bits (plain and WAVE_FORMAT_EXTENSIBLE), IMA ADPCM, other rates and channel counts, MPEG
// Layers II and III (and seeks inside Layer II); the feeding never stalling (a read that decodes nothing, a file cut
// while it plays); the engine's notices; a host opening another file from inside an event.

#include "controls/player/GlissPlayer.h"
#include "controls/player/GlissRecorder.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioFormatTable.h"
#include "platform/audio/FStreamPlay.h"
#include "tests/controls/player/PlayerTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace playertest;

namespace {

// A 1.5 second two-tone stereo source at `rate`, 16-bit, made by sox.
QString MakeSource(const QString& name, int rate, int channels, double seconds = 1.5)
{
    QString path = testsupport::TestPath(name);
    RunTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
             QString::number(channels), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
             QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("sine"),
             QStringLiteral("660"), QStringLiteral("gain"), QStringLiteral("-3")});
    return path;
}

// The source converted by sox (no dither) with `options` before the output file.
QString SoxConvert(const QString& source, const QString& name, const QStringList& options)
{
    QString path = testsupport::TestPath(name);
    QStringList arguments{QStringLiteral("-D"), source};
    arguments << options << path;
    RunTool(QStringLiteral("sox"), arguments);
    return path;
}

// The largest difference between two sample runs of the same length.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// The best normalised correlation of `played` against `expected` over lags of up to `maxLag`
// frames either way, both interleaved with the same channel count.
double BestCorrelation(const Pcm16& played, const Pcm16& expected, int maxLag)
{
    const int channels = expected.channels;
    const auto frames = static_cast<int>(std::min(played.Frames(), expected.Frames()));
    double best = -1;
    for (int lag = -maxLag; lag <= maxLag; lag += 1) {
        double sab = 0, saa = 0, sbb = 0;
        for (int f = std::max(0, -lag); f < frames && f + lag < frames; f += 7) {
            for (int c = 0; c < channels; ++c) {
                const double a = played.samples[size_t((f + lag) * channels + c)];
                const double b = expected.samples[size_t(f * channels + c)];
                sab += a * b;
                saa += a * a;
                sbb += b * b;
            }
        }
        if (saa > 0 && sbb > 0)
            best = std::max(best, sab / std::sqrt(saa * sbb));
    }
    return best;
}

struct PcmCase {
    const char* name;
    QStringList options; // sox output options
    int tolerance;       // largest sample difference allowed
};

TEST(GlissPlayerFeed, PcmOfEverySampleSizePlaysAsItsSixteenBitSamples)
{
    const PcmCase cases[] = {
        {"16-bit", {"-b", "16"}, 0},
        {"8-bit", {"-b", "8", "-e", "unsigned"}, 256},
        {"24-bit extensible", {"-b", "24"}, 1},
        {"24-bit plain", {"-b", "24", "-t", "wavpcm"}, 1},
        {"32-bit extensible", {"-b", "32"}, 1},
        {"32-bit plain", {"-b", "32", "-t", "wavpcm"}, 1},
    };
    for (const PcmCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedAnswerer answerer;
        const QString source = MakeSource(QStringLiteral("source.wav"), 44100, 2);
        const QString file = SoxConvert(source, QStringLiteral("file.wav"), c.options);
        const Pcm16 expected = ReadPcm16(source);
        ASSERT_EQ(expected.Frames(), 66150u);

        PlayerRig rig;
        ASSERT_EQ(rig.player->OpenAudio(file), 0) << answerer.BoxTexts().join('|').toStdString();
        EXPECT_TRUE(rig.PlayToEnd());
        const Pcm16 played = rig.Played();
        EXPECT_EQ(played.rate, 44100);
        EXPECT_EQ(played.channels, 2);
        EXPECT_EQ(played.samples.size(), expected.samples.size());
        EXPECT_LE(MaxDifference(played.samples, expected.samples), c.tolerance);
        EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('|').toStdString();
        QFile::remove(PlayerRig::PlayedPath());
    }
}

TEST(GlissPlayerFeed, ImaAdpcmPlaysAsSoxDecodesIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        GTEST_SKIP() << "sox, which makes the IMA ADPCM files, is not installed";
    struct Case {
        const char* name;
        int rate;
        int channels;
    };
    const Case cases[] = {{"mono 22050", 22050, 1}, {"mono 11025", 11025, 1}, {"stereo 44100", 44100, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedAnswerer answerer;
        const QString source = MakeSource(QStringLiteral("source.wav"), c.rate, c.channels);
        const QString file = SoxConvert(source, QStringLiteral("ima.wav"), {"-e", "ima-adpcm"});
        const Pcm16 expected =
            ReadPcm16(SoxConvert(file, QStringLiteral("expected.wav"), {"-e", "signed-integer", "-b", "16"}));
        ASSERT_GT(expected.Frames(), 0u);
        // The file's "fact" count is the source's frames, its length: every one of them plays; the
        // padding of its last block (silence) may be cut at the end.
        const size_t sourceSamples = ReadPcm16(source).samples.size();
        ASSERT_LE(sourceSamples, expected.samples.size());

        PlayerRig rig;
        int32_t rate = c.rate;
        rig.player->SetSampleRate(rate);
        int32_t channels = c.channels;
        rig.player->SetNumberChannels(channels);
        ASSERT_EQ(rig.player->OpenAudio(file), 0) << answerer.BoxTexts().join('|').toStdString();
        EXPECT_TRUE(rig.PlayToEnd());
        const Pcm16 played = rig.Played();
        EXPECT_EQ(played.rate, c.rate);
        EXPECT_EQ(played.channels, c.channels);
        EXPECT_GE(played.samples.size(), sourceSamples);
        EXPECT_LE(played.samples.size(), expected.samples.size());
        EXPECT_LE(MaxDifference(played.samples, expected.samples), 2);
        EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('|').toStdString();
        QFile::remove(PlayerRig::PlayedPath());
    }
}

TEST(GlissPlayerFeed, ChunksInAnyOrderPlayTheDataChunksSamples)
{
    const Pcm16 source = ReadPcm16(MakeSource(QStringLiteral("source.wav"), 44100, 2, 0.5));
    ASSERT_EQ(source.Frames(), 22050u);
    QByteArray data;
    for (const int16_t sample : source.samples)
        PutLE16(data, static_cast<uint16_t>(sample));
    const QByteArray format = Format::Pcm(2, 44100, 16).Bytes();
    const QByteArray list = Chunk("LIST", QByteArray("INFOINAM\x05\0\0\0Tone\0", 17));
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
    };
    const Case cases[] = {
        {"data before the format", {Chunk("data", data), Chunk("fmt ", format)}},
        {"data, an odd list, the format", {Chunk("data", data), list, Chunk("fmt ", format)}},
        {"the format last after a list", {list, Chunk("data", data), Chunk("fmt ", format)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedAnswerer answerer;
        const QString file = WriteFile(QStringLiteral("reordered.wav"), RiffWave(c.chunks));
        // A valid WAV to a public reader: ffmpeg decodes its data chunk (sox and libsndfile want the
        // format first).
        EXPECT_EQ(RunTool(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")}),
                  data);
        PlayerRig rig;
        ASSERT_EQ(rig.player->OpenAudio(file), 0) << answerer.BoxTexts().join('|').toStdString();
        EXPECT_EQ(rig.player->TotalBlocks(), 22050);
        EXPECT_TRUE(rig.PlayToEnd());
        const Pcm16 played = rig.Played();
        EXPECT_EQ(played.channels, 2);
        EXPECT_EQ(played.samples, source.samples);
        EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('|').toStdString();
        QFile::remove(PlayerRig::PlayedPath());
    }
}

TEST(GlissPlayerFeed, OtherRatesAndChannelCountsAreConvertedToThePlaybackFormat)
{
    struct Case {
        int rate;
        int channels;
        int playRate;
        int playChannels;
    };
    const Case cases[] = {
        {22050, 2, 44100, 2}, {48000, 2, 44100, 2}, {44100, 1, 44100, 2},
        {44100, 2, 44100, 1}, {32000, 1, 48000, 2}, {11025, 2, 22050, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 to %3/%4")
                         .arg(c.rate)
                         .arg(c.channels)
                         .arg(c.playRate)
                         .arg(c.playChannels)
                         .toStdString());
        testsupport::ScriptedAnswerer answerer;
        const QString file = MakeSource(QStringLiteral("file.wav"), c.rate, c.channels);
        // What sox makes of it in the playback format.
        const QString expectedPath =
            SoxConvert(file, QStringLiteral("expected.wav"),
                       {"-r", QString::number(c.playRate), "-c", QString::number(c.playChannels)});
        const Pcm16 expected = ReadPcm16(expectedPath);

        PlayerRig rig;
        int32_t rate = c.playRate;
        rig.player->SetSampleRate(rate);
        int32_t channels = c.playChannels;
        rig.player->SetNumberChannels(channels);
        ASSERT_EQ(rig.player->OpenAudio(file), 0) << answerer.BoxTexts().join('|').toStdString();
        EXPECT_TRUE(rig.PlayToEnd());
        const Pcm16 played = rig.Played();
        EXPECT_EQ(played.rate, c.playRate);
        EXPECT_EQ(played.channels, c.playChannels);
        // The whole length, give or take what a resampler holds back.
        EXPECT_NEAR(double(played.Frames()), double(expected.Frames()), c.playRate / 100.0);
        EXPECT_GT(BestCorrelation(played, expected, 64), 0.98);
        EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('|').toStdString();
        QFile::remove(PlayerRig::PlayedPath());
    }
}

TEST(GlissPlayerFeed, MpegLayersTwoAndThreeInWavPlayAsTheirDecodedAudio)
{
    struct Case {
        const char* name;
        const char* codec;
        uint16_t tag;
    };
    // Layer I has no encoder on this system; it goes untested here.
    const Case cases[] = {{"Layer II", "mp2", 0x50}, {"Layer III", "libmp3lame", 0x55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedAnswerer answerer;
        const QString source = MakeSource(QStringLiteral("source.wav"), 44100, 2, 2.0);
        const QString file = testsupport::TestPath(QStringLiteral("mpeg.wav"));
        RunTool(QStringLiteral("ffmpeg"),
                {"-loglevel", "error", "-y", "-i", source, "-c:a", c.codec, "-b:a", "192k", file});
        const QByteArray bytes = ReadAll(file);
        ASSERT_GT(bytes.size(), 40);
        const qsizetype fmt = bytes.indexOf("fmt ");
        ASSERT_GT(fmt, 0);
        EXPECT_EQ(static_cast<uint8_t>(bytes[fmt + 8]) | (static_cast<uint8_t>(bytes[fmt + 9]) << 8), c.tag);
        // What ffmpeg's own decoder makes of the file.
        const QString decoded = testsupport::TestPath(QStringLiteral("decoded.wav"));
        RunTool(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-i", file, "-c:a", "pcm_s16le", decoded});
        const Pcm16 expected = ReadPcm16(decoded);
        ASSERT_GT(expected.Frames(), 80000u);

        PlayerRig rig;
        ASSERT_EQ(rig.player->OpenAudio(file), 0) << answerer.BoxTexts().join('|').toStdString();
        EXPECT_TRUE(rig.PlayToEnd());
        const Pcm16 played = rig.Played();
        EXPECT_EQ(played.channels, 2);
        EXPECT_NEAR(double(played.Frames()), double(expected.Frames()), 2 * 1152 + 1105);
        EXPECT_GT(BestCorrelation(played, expected, 2400), 0.95);
        EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('|').toStdString();
        QFile::remove(PlayerRig::PlayedPath());
    }
}

TEST(GlissPlayerFeed, ShortBuffersOfMpegNeverLeaveTheEngineWithoutAQueuedBuffer)
{
    testsupport::ScriptedAnswerer answerer;
    const QString source = MakeSource(QStringLiteral("source.wav"), 44100, 2, 1.0);
    const QString file = testsupport::TestPath(QStringLiteral("mp2.wav"));
    RunTool(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-i", source, "-c:a", "mp2", "-b:a", "384k", file});
    PlayerRig rig;
    // 5 ms reads are shorter than one Layer II frame: most decode to nothing on their own.
    int32_t length = 5;
    rig.player->SetWaveBufferLengthms(length);
    ASSERT_EQ(rig.player->OpenAudio(file), 0);
    audio::DeliverEngineNotices();
    ASSERT_EQ(rig.player->PlayAudio(), 0);
    EXPECT_EQ(rig.player->Engine()->NumberFreeBuffers(), 0);
    int idle = 0;
    for (int step = 0; step < 400 && rig.endReached == 0; ++step) {
        audio::AdvanceManualClock(5);
        if (rig.endReached == 0 && rig.player->Engine()->NumberFreeBuffers() == rig.player->NumberWavePlayBuffers())
            ++idle;
    }
    EXPECT_EQ(rig.endReached, 1);
    EXPECT_EQ(idle, 0);
    const Pcm16 played = rig.Played();
    EXPECT_NEAR(double(played.Frames()), 44100.0, 2 * 1152 + 1105);
}

TEST(GlissPlayerFeed, AFileCutWhilePlayingEndsWithAudioEndReached)
{
    testsupport::ScriptedAnswerer answerer;
    const QString file = MakeSource(QStringLiteral("cut.wav"), 44100, 2, 4.0);
    PlayerRig rig;
    ASSERT_EQ(rig.player->OpenAudio(file), 0);
    audio::DeliverEngineNotices();
    ASSERT_EQ(rig.player->PlayAudio(), 0);
    audio::AdvanceManualClock(500);
    // Half a second of data is left on disk after the header.
    ASSERT_TRUE(QFile::resize(file, 44 + 44100 * 4));
    for (int ms = 0; ms < 10000 && rig.endReached == 0; ms += 20)
        audio::AdvanceManualClock(20);
    EXPECT_EQ(rig.endReached, 1);
    const Pcm16 played = rig.Played();
    // What the read buffer already held played too: more than the half second, less than all.
    EXPECT_GE(played.Frames(), 44100u);
    EXPECT_LT(played.Frames(), 4u * 44100u);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST(GlissPlayerFeed, AFileRemovedWhilePlayingPlaysOutAndEnds)
{
    testsupport::ScriptedAnswerer answerer;
    const QString file = MakeSource(QStringLiteral("gone.wav"), 44100, 2, 1.0);
    PlayerRig rig;
    ASSERT_EQ(rig.player->OpenAudio(file), 0);
    audio::DeliverEngineNotices();
    ASSERT_EQ(rig.player->PlayAudio(), 0);
    audio::AdvanceManualClock(200);
    ASSERT_TRUE(QFile::remove(file));
    for (int ms = 0; ms < 5000 && rig.endReached == 0; ms += 20)
        audio::AdvanceManualClock(20);
    EXPECT_EQ(rig.endReached, 1);
    EXPECT_EQ(rig.Played().Frames(), 44100u);
}

// The format chunk of 128 kbit/s Layer III at 44.1 kHz stereo.
QByteArray Layer3StereoFormat()
{
    QByteArray format;
    PutLE16(format, 0x55);
    PutLE16(format, 2);
    PutLE32(format, 44100);
    PutLE32(format, 16000);
    PutLE16(format, 1);
    PutLE16(format, 0);
    PutLE16(format, 12);
    PutLE16(format, 1);
    PutLE32(format, 2);
    PutLE16(format, 418);
    PutLE16(format, 1);
    PutLE16(format, 1393);
    return format;
}

TEST(GlissPlayerFeed, AudioUnlikeItsFormatTagIsNotQueuedAndShowsOneMessage)
{
    testsupport::ScriptedAnswerer answerer;
    // A Layer III header over bytes that are no MPEG audio.
    const QByteArray format = Layer3StereoFormat();
    QByteArray noise;
    for (int i = 0; i < 32000; ++i)
        noise.append(static_cast<char>((i * 7919) & 0xFF));
    const QString file = WriteFile(QStringLiteral("fake.wav"), RiffWave({Chunk("fmt ", format), Chunk("data", noise)}));
    PlayerRig rig;
    ASSERT_EQ(rig.player->OpenAudio(file), 0) << answerer.BoxTexts().join('|').toStdString();
    EXPECT_TRUE(rig.PlayToEnd(10000));
    // Never more than one message, whatever the decoder made of it.
    EXPECT_LE(answerer.BoxTexts().size(), 1);
    EXPECT_LE(rig.errors.size(), 1u);
    // The decoder finds no frame in these bytes: nothing of them is played. (A conversion that
    // fails outright is the next test.)
    EXPECT_EQ(rig.Played().Frames(), 0u);
}

TEST(GlissPlayerFeed, AudioThatFailsToConvertIsNotQueuedAndShowsOneMessageAFile)
{
    testsupport::ScriptedAnswerer answerer;
    // 8 kbit/s Layer III at 8 kHz mono under a header of 128 kbit/s at 44.1 kHz stereo: every
    // 3-second read decodes to about 48 seconds of audio, far more than a buffer takes, so what
    // waits in the decode stream grows until the stream refuses more and every later read fails.
    const QString mp3 = testsupport::TestPath(QStringLiteral("slow.mp3"));
    RunTool(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:r=8000:d=330",
                                       "-ac", "1", "-c:a", "libmp3lame", "-b:a", "8k", "-f", "mp3", mp3});
    const QByteArray frames = ReadAll(mp3);
    ASSERT_GT(frames.size(), 300000);
    const QString file = WriteFile(QStringLiteral("understated.wav"),
                                   RiffWave({Chunk("fmt ", Layer3StereoFormat()), Chunk("data", frames)}));
    PlayerRig rig;
    int32_t length = 3000;
    rig.player->SetWaveBufferLengthms(length);
    ASSERT_EQ(rig.player->OpenAudio(file), 0) << answerer.BoxTexts().join('|').toStdString();
    EXPECT_TRUE(rig.PlayToEnd(400000));
    ASSERT_EQ(answerer.Boxes().size(), 1) << answerer.BoxTexts().join('|').toStdString();
    EXPECT_EQ(answerer.Boxes().constFirst().title,
              Glissey::LibraryTitle() + QStringLiteral(" - GlissCompress Convert"));
    EXPECT_EQ(rig.errors, std::vector<int32_t>{audio::ACMERR_NOTPOSSIBLE});
    // What converted before the failure played; nothing unconverted did.
    const Pcm16 played = rig.Played();
    EXPECT_GT(played.Frames(), 0u);
    EXPECT_LT(played.Frames(), 330u * 44100u);
}

TEST(GlissPlayerFeed, TheEnginesNoticesDriveThePlayingFlagAndEvents)
{
    testsupport::ScriptedAnswerer answerer;
    const QString file = MakeSource(QStringLiteral("n.wav"), 44100, 2, 1.0);
    PlayerRig rig;
    QStringList events;
    QObject::connect(rig.player.get(), &GlissPlayer::Playing, [&] { events << QStringLiteral("Playing"); });
    QObject::connect(rig.player.get(), &GlissPlayer::Paused, [&] { events << QStringLiteral("Paused"); });
    QObject::connect(rig.player.get(), &GlissPlayer::AudioEndReached, [&] { events << QStringLiteral("End"); });
    int levels = 0;
    QObject::connect(rig.player.get(), &GlissPlayer::AudioLevelChanged, [&](int16_t left, int16_t right) {
        if (left > 0 && right > 0)
            ++levels;
    });
    ASSERT_EQ(rig.player->OpenAudio(file), 0);
    audio::DeliverEngineNotices();
    ASSERT_EQ(rig.player->PlayAudio(), 0);
    EXPECT_EQ(rig.player->Status(), epsPlaying);
    audio::AdvanceManualClock(300);
    EXPECT_GT(levels, 0);
    rig.player->PauseAudio();
    EXPECT_EQ(rig.player->Status(), epsPaused);
    EXPECT_TRUE(rig.PlayToEnd());
    EXPECT_EQ(events, QStringList({"Playing", "Paused", "Playing", "End", "Paused"}));
    EXPECT_EQ(rig.endReached, 1);
}

TEST(GlissPlayerFeed, AHostOpeningAnotherFileFromAudioEndReachedGetsIt)
{
    testsupport::ScriptedAnswerer answerer;
    const QString first = MakeSource(QStringLiteral("first.wav"), 44100, 2, 0.5);
    const QString second = MakeSource(QStringLiteral("second.wav"), 22050, 1, 3.0);
    PlayerRig rig;
    const QString trace = testsupport::TestPath(QStringLiteral("player.log"));
    rig.player->SetDebugFile(trace);
    QObject::connect(rig.player.get(), &GlissPlayer::AudioEndReached, [&] {
        if (rig.player->AudioFileName() == first)
            rig.player->OpenAudio(second);
    });
    ASSERT_EQ(rig.player->OpenAudio(first), 0);
    EXPECT_TRUE(rig.PlayToEnd());
    EXPECT_EQ(rig.player->AudioFileName(), second);
    EXPECT_EQ(rig.player->Status(), epsCued);
    EXPECT_FLOAT_EQ(rig.player->TotalAudioLength(), 3.0f);
    EXPECT_TRUE(
        QString::fromLatin1(ReadAll(trace)).contains(QStringLiteral("SetFinished - Opened File Counter changed")));
    // The second file plays whole from its start.
    rig.endReached = 0;
    EXPECT_TRUE(rig.PlayToEnd());
}

TEST(GlissPlayerFeed, AHostClosingFromAudioEndReachedLeavesTheControlClosed)
{
    testsupport::ScriptedAnswerer answerer;
    const QString file = MakeSource(QStringLiteral("close.wav"), 44100, 2, 0.5);
    PlayerRig rig;
    QObject::connect(rig.player.get(), &GlissPlayer::AudioEndReached, [&] { rig.player->CloseAudio(); });
    ASSERT_EQ(rig.player->OpenAudio(file), 0);
    EXPECT_TRUE(rig.PlayToEnd());
    EXPECT_EQ(rig.player->Status(), epsClosed);
    audio::AdvanceManualClock(500);
    EXPECT_EQ(rig.endReached, 1);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

} // namespace

namespace {

TEST(GlissPlayerFeed, LongEngineBuffersAreFedInReadsTheStreamsCanHold)
{
    struct Case {
        const char* name;
        int32_t bufferMs;
        bool mpeg;
    };
    // Cart players use 500 and 1000 ms buffers; 3000 ms reads would overflow the streams uncut.
    const Case cases[] = {
        {"8-bit mono, 500 ms", 500, false},   {"8-bit mono, 1000 ms", 1000, false},
        {"8-bit mono, 3000 ms", 3000, false}, {"24-bit stereo, 3000 ms", 3000, false},
        {"Layer II, 1000 ms", 1000, true},    {"Layer II, 3000 ms", 3000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedAnswerer answerer;
        const bool wide = QByteArray(c.name).startsWith("24-bit");
        const QString source = MakeSource(QStringLiteral("source.wav"), 44100, c.mpeg || wide ? 2 : 1, 5.0);
        QString file;
        if (c.mpeg) {
            file = testsupport::TestPath(QStringLiteral("long.wav"));
            RunTool(QStringLiteral("ffmpeg"),
                    {"-loglevel", "error", "-y", "-i", source, "-c:a", "mp2", "-b:a", "256k", file});
        } else {
            file = SoxConvert(source, QStringLiteral("long.wav"),
                              wide ? QStringList{"-b", "24"} : QStringList{"-b", "8", "-e", "unsigned"});
        }
        PlayerRig rig;
        int32_t length = c.bufferMs;
        rig.player->SetWaveBufferLengthms(length);
        int32_t buffers = 4;
        rig.player->SetNumberWavePlayBuffers(buffers);
        ASSERT_EQ(rig.player->OpenAudio(file), 0) << answerer.BoxTexts().join('|').toStdString();
        EXPECT_TRUE(rig.PlayToEnd(60000));
        const Pcm16 played = rig.Played();
        EXPECT_EQ(played.channels, 2);
        EXPECT_NEAR(double(played.Frames()), 5.0 * 44100, c.mpeg ? 2 * 1152 + 1105 : 0);
        EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('|').toStdString();
        QFile::remove(PlayerRig::PlayedPath());
    }
}

} // namespace

namespace {

TEST(GlissPlayerFeed, ALoopBehindThePlayPositionLetsPlaybackRunToTheEnd)
{
    testsupport::ScriptedAnswerer answerer;
    const QString file = MakeSource(QStringLiteral("behind.wav"), 44100, 2, 2.0);
    PlayerRig rig;
    int restarts = 0;
    QObject::connect(rig.player.get(), &GlissPlayer::LoopRestart, [&] { ++restarts; });
    ASSERT_EQ(rig.player->OpenAudio(file), 0);
    ASSERT_TRUE(rig.player->SeekTime(1.5f, true));
    rig.player->SetLoopStart(0.1f);
    rig.player->SetLoopEnd(0.2f);
    rig.player->SetUseLoop(true);
    ASSERT_TRUE(rig.player->UseLoop());
    EXPECT_TRUE(rig.PlayToEnd());
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(rig.Played().Frames(), 22050u);
}

} // namespace

namespace {

// The source recorded into Layer II by the recorder from the capture file device.
QString RecordLayerTwo(const QString& source, int rate, int channels, double seconds)
{
    QString path = testsupport::TestPath(QStringLiteral("recorded.wav"));
    audio::DeviceEntry input;
    input.Name = QStringLiteral("Capture file");
    input.Kind = audio::DeviceKind::File;
    input.Folder = testsupport::TestFolder();
    audio::SetDeviceTable({}, {input});
    audio::filedevice::SetCaptureFile(source);
    GlissRecorder recorder;
    recorder.InitProperties();
    int32_t captureRate = rate;
    recorder.SetSampleRate(captureRate);
    int32_t captureChannels = channels;
    recorder.SetNumberChannels(captureChannels);
    EXPECT_EQ(recorder.RecordAudio(path, rate, static_cast<int16_t>(channels), audio::WAVE_FORMAT_MPEG, 0, 0), 0);
    audio::AdvanceManualClock(static_cast<int64_t>(seconds * 1000));
    bool save = true;
    EXPECT_EQ(recorder.CloseRecording(save), 0);
    audio::ResetDeviceTable();
    return path;
}

// The file played at its own rate and channels from `start` (0: its beginning) to its end; the
// position the player reports before it plays in `position`.
Pcm16 PlayFrom(const QString& file, int rate, int channels, double start, float& position)
{
    PlayerRig rig;
    int32_t playRate = rate;
    rig.player->SetSampleRate(playRate);
    int32_t playChannels = channels;
    rig.player->SetNumberChannels(playChannels);
    EXPECT_EQ(rig.player->OpenAudio(file), 0);
    if (start > 0)
        rig.player->SetAudioStart(static_cast<float>(start));
    position = rig.player->TotalSecondsPlayed();
    EXPECT_TRUE(rig.PlayToEnd());
    Pcm16 played = rig.Played();
    QFile::remove(PlayerRig::PlayedPath());
    return played;
}

} // namespace

// A start marker inside Layer II: what plays is the file's decoded audio from the sample of the
// position the player reports (the block's time), whole frames and all, whether the marker lies
// on a frame or inside one, with frames that alternate in length (44.1 and 22.05 kHz) or not
// (48 kHz), in the blocks of ffmpeg's files (a frame's largest length) and of the recorder's (a
// byte). The file played from its beginning is the decoded audio the rest is compared with.
TEST(GlissPlayerFeed, AStartInsideLayerTwoPlaysTheDecodedAudioFromTheReportedPosition)
{
    struct Case {
        int rate;
        int channels;
        int kbits;
        bool recorded;
    };
    const Case cases[] = {{44100, 2, 256, false}, {44100, 2, 256, true},  {22050, 1, 64, false},
                          {22050, 1, 64, true},   {48000, 2, 256, false}, {48000, 2, 256, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 Hz, %2 channels, %3")
                         .arg(c.rate)
                         .arg(c.channels)
                         .arg(c.recorded ? "recorder" : "ffmpeg")
                         .toStdString());
        testsupport::ScriptedAnswerer answerer;
        const QString source = testsupport::TestPath(QStringLiteral("sweep.wav"));
        RunTool(QStringLiteral("sox"), SweepArguments(source, c.rate, c.channels, 2.0));
        QString file = testsupport::TestPath(QStringLiteral("ffmpeg.wav"));
        if (c.recorded)
            file = RecordLayerTwo(source, c.rate, c.channels, 2.0);
        else
            RunTool(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-i", source, "-c:a", "mp2", "-b:a",
                                               QStringLiteral("%1k").arg(c.kbits), file});
        float position = 0;
        const Pcm16 whole = PlayFrom(file, c.rate, c.channels, 0, position);
        ASSERT_GT(whole.Frames(), size_t(c.rate));
        const double frame = 1152.0 / c.rate;
        struct Start {
            double seconds;
            bool onFrame;
        };
        for (const Start start :
             {Start{10 * frame, true}, Start{30 * frame, true}, Start{0.5, false}, Start{0.7371, false}}) {
            SCOPED_TRACE(start.seconds);
            const Pcm16 played = PlayFrom(file, c.rate, c.channels, start.seconds, position);
            if (start.onFrame) {
                EXPECT_NEAR(position, start.seconds, 0.001) << "a marker on a frame is the position";
            }
            const auto first = static_cast<size_t>(std::lround(double(position) * c.rate));
            ASSERT_EQ(played.Frames(), whole.Frames() - first);
            const std::vector<int16_t> expected(whole.samples.begin() + std::ptrdiff_t(first * size_t(c.channels)),
                                                whole.samples.end());
            EXPECT_LE(MaxDifference(played.samples, expected), 1);
        }
        EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('|').toStdString();
    }
}
