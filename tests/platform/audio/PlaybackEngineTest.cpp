// The playback engine on the null device and the file device, driven by the manual clock.

#include "EngineTestSupport.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamPlay.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace audio;
using namespace enginetest;

namespace {

// Every notice of one playback object, in the order it came.
struct PlayLog {
    // The handlers hold this object's address, so a log has to stay where it was built. Connecting
    // before the stream is started is what lets the log catch notices raised inside the starting
    // call.
    explicit PlayLog(FStreamPlay& play)
    {
        // The middle argument is left out of the line because its value can't be foretold by a
        // test. Tag and length are enough to tell a returned buffer from a plain request, which
        // has tag -1 and length 0.
        QObject::connect(&play, &FStreamPlay::BufferAvailable, &play, [this](int32_t tag, qintptr, int32_t length) {
            lines << QString("available %1 %2").arg(tag).arg(length);
        });
        QObject::connect(&play, &FStreamPlay::StreamStopped, &play, [this] { lines << "stopped"; });
        QObject::connect(&play, &FStreamPlay::StreamStarted, &play, [this] { lines << "started"; });
        QObject::connect(&play, &FStreamPlay::StreamPlaying, &play, [this] { lines << "playing"; });
        QObject::connect(&play, &FStreamPlay::StreamPaused, &play, [this] { lines << "paused"; });
        QObject::connect(&play, &FStreamPlay::LevelChanged, &play,
                         [this](int16_t l, int16_t r) { levels << QString("%1/%2").arg(l).arg(r); });
        QObject::connect(&play, &FStreamPlay::StreamError, &play,
                         [this](int32_t code) { lines << QString("error %1").arg(code); });
    }
    // The lines since the last call.
    QStringList Take()
    {
        QStringList taken = lines;
        lines.clear();
        return taken;
    }
    QStringList lines;
    // Kept apart from the other notices so that level changes don't disturb the order checked
    // there. Take does not empty this list, so it grows over a whole test.
    QStringList levels;
};

// Gives AddBuffer's own result, 0 when the buffer was queued. The bytes die when this returns,
// which works only because the engine copies them during the call.
int32_t Add(FStreamPlay& play, const std::vector<int16_t>& samples, int32_t tag)
{
    const QByteArray bytes = BytesOf(samples);
    return play.AddBuffer(bytes.constData(), static_cast<int32_t>(bytes.size()), tag);
}

// A stereo stream at 44100 Hz of 100 ms buffers, started and asked for its buffers.
void Start(FStreamPlay& play, PlayLog& log)
{
    // Without this no buffer notices come. The started notice is raised inside StartFluxtide,
    // whereas the request for buffers is queued and arrives only with DeliverEngineNotices. An
    // assertion failing in here ends this helper, not the test that called it.
    play.SetReturnBuffers(true);
    play.StartFluxtide();
    ASSERT_EQ(log.Take(), QStringList{"started"});
    DeliverEngineNotices();
    ASSERT_EQ(log.Take(), QStringList{"available -1 0"});
}

TEST(PlaybackEngine, NoticesOfACallComeInsideItAndTagsComeBackOnceTheirBufferHasPlayed)
{
    ASSERT_TRUE(ManualClockInUse());
    FStreamPlay play;
    PlayLog log(play);
    EXPECT_FALSE(play.AudioEngineLoaded());
    play.LoadAudioEngine();
    EXPECT_TRUE(play.AudioEngineLoaded());
    Start(play, log);
    EXPECT_TRUE(play.StreamActive());
    // Status 1 is for a stream that is playing. An open stream that has not begun, or is paused,
    // has another value, and a stopped one has 0.
    EXPECT_NE(play.StreamStatus(), 1);
    EXPECT_EQ(play.BufferLengthms(), 100);

    // The engine copies during the call: the caller's buffer may change at once.
    std::vector<int16_t> samples = Ramp(4410, 2, 0);
    QByteArray bytes = BytesOf(samples);
    // 4410 stereo frames of 4 bytes are 17640 bytes, or 100 ms at 44100 Hz. The third buffer below
    // has half of that, 8820 bytes and 50 ms.
    ASSERT_EQ(play.AddBuffer(bytes.constData(), static_cast<int32_t>(bytes.size()), 7), 0);
    bytes.fill('\0');
    ASSERT_EQ(Add(play, Ramp(4410, 2, 0), -1), 0);
    ASSERT_EQ(Add(play, Ramp(2205, 2, 0), 9), 0);
    // Three of the ten buffers are queued. They count as taken from the moment they are added,
    // although nothing is playing yet.
    EXPECT_EQ(play.NumberFreeBuffers(), 7);

    // Nothing plays before StartPlayback.
    AdvanceManualClock(500);
    EXPECT_EQ(play.PlayedMs(), 0);
    EXPECT_TRUE(log.Take().isEmpty());

    play.StartPlayback();
    EXPECT_EQ(log.Take(), QStringList{"playing"});
    EXPECT_EQ(play.StreamStatus(), 1);
    // One millisecond before its end the first buffer is still in use, so tag 7 must not come back
    // yet.
    AdvanceManualClock(99);
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_EQ(play.PlayedMs(), 99);
    AdvanceManualClock(1);
    EXPECT_EQ(log.Take(), QStringList{"available 7 17640"});
    EXPECT_EQ(play.PlayedMs(), 100);
    AdvanceManualClock(150);
    // A buffer added with tag -1 is returned too, and its length of 17640 sets it apart from a
    // request for buffers. The two notices keep the order in which the buffers were queued, at 200
    // and 250 ms.
    EXPECT_EQ(log.Take(), (QStringList{"available -1 17640", "available 9 8820"}));
    EXPECT_EQ(play.NumberFreeBuffers(), 10);
    // With the queue empty the device plays silence, which is not counted.
    AdvanceManualClock(100);
    EXPECT_EQ(play.PlayedMs(), 250);

    play.StopFluxtide();
    EXPECT_EQ(log.Take(), QStringList{"stopped"});
    EXPECT_EQ(play.StreamStatus(), 0);
    EXPECT_FALSE(play.StreamActive());
    EXPECT_EQ(play.PlayedMs(), 0);
    // Stopping a stopped stream raises nothing.
    play.StopFluxtide();
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST(PlaybackEngine, PlayedTimeStandsStillWhilePausedAndStartsAgainAfterClearBuffers)
{
    FStreamPlay play;
    PlayLog log(play);
    Start(play, log);
    // Four buffers of 100 ms each: the first two will be played, and the last two are still queued
    // when the stream is cleared.
    for (int tag = 1; tag <= 4; ++tag) {
        ASSERT_EQ(Add(play, Ramp(4410, 2, 0), tag), 0);
    }
    play.StartPlayback();
    AdvanceManualClock(150);
    EXPECT_EQ(play.PlayedMs(), 150);

    // The paused notice comes before Pause returns.
    QString lastBeforeReturn;
    // A second handler for the same notice, which leaves a mark that can be read as soon as Pause
    // returns, without moving the clock or delivering notices.
    QObject::connect(&play, &FStreamPlay::StreamPaused, [&] { lastBeforeReturn = "paused inside"; });
    play.Pause();
    EXPECT_EQ(lastBeforeReturn, "paused inside");
    EXPECT_NE(play.StreamStatus(), 1);
    EXPECT_EQ(log.Take(), (QStringList{"playing", "available 1 17640", "paused"}));
    AdvanceManualClock(300);
    EXPECT_EQ(play.PlayedMs(), 150);
    EXPECT_TRUE(log.Take().isEmpty());

    // The same call starts and resumes. Playing goes on in the middle of buffer 2, so the
    // remaining 50 ms finish it at 200.
    play.StartPlayback();
    AdvanceManualClock(50);
    EXPECT_EQ(play.PlayedMs(), 200);
    EXPECT_EQ(log.Take(), (QStringList{"playing", "available 2 17640"}));

    // Cleared: the dropped buffers' tags never come back, the free buffers are asked for again.
    play.ClearBuffers();
    EXPECT_EQ(play.PlayedMs(), 0);
    EXPECT_EQ(play.NumberFreeBuffers(), 10);
    AdvanceManualClock(500);
    // Advancing the clock also delivers queued notices, so the new request arrives here. Tags 3
    // and 4 were dropped and are absent.
    EXPECT_EQ(log.Take(), QStringList{"available -1 0"});
    EXPECT_EQ(play.PlayedMs(), 0);
    // Clearing does not end playing: this buffer is heard without another StartPlayback. Its 441
    // frames last 10 ms, and the 500 ms of silence before it don't enter the played time.
    ASSERT_EQ(Add(play, Ramp(441, 2, 0), 5), 0);
    AdvanceManualClock(10);
    EXPECT_EQ(log.Take(), QStringList{"available 5 1764"});
    EXPECT_EQ(play.PlayedMs(), 10);
}

TEST(PlaybackEngine, AProgressNoticeQueuedBeforeAClearIsDropped)
{
    FStreamPlay play;
    PlayLog log(play);
    // The steps of Start are written out here because that helper would deliver the request before
    // the stream could be cleared.
    play.SetReturnBuffers(true);
    play.StartFluxtide();
    // The ask for buffers is still queued when the stream is cleared: only the new ask comes.
    play.ClearBuffers();
    DeliverEngineNotices();
    EXPECT_EQ(log.Take(), (QStringList{"started", "available -1 0"}));
    // Without ReturnBuffers no buffer comes back.
    play.SetReturnBuffers(false);
    ASSERT_EQ(Add(play, Ramp(441, 2, 0), 3), 0);
    play.StartPlayback();
    AdvanceManualClock(20);
    EXPECT_EQ(log.Take(), QStringList{"playing"});
    // Turning the notices off only silences them; a played buffer still becomes free again.
    EXPECT_EQ(play.NumberFreeBuffers(), 10);
}

TEST(PlaybackEngine, AddBufferRefusesWhatItCannotTake)
{
    FStreamPlay play;
    PlayLog log(play);
    // One stereo frame of 16-bit samples is 4 bytes, the least that can be queued. The case with 3
    // bytes falls just short of it.
    const QByteArray frame = BytesOf(Ramp(1, 2, 0));
    // No stream yet.
    EXPECT_NE(play.AddBuffer(frame.constData(), 4, -1), 0);
    Start(play, log);
    struct Case {
        const char* name;
        const void* data;
        int32_t length;
    } cases[] = {
        {"no address", nullptr, 4},
        {"no length", frame.constData(), 0},
        {"negative length", frame.constData(), -4},
        {"less than a frame", frame.constData(), 3},
    };
    for (const Case& c : cases) {
        EXPECT_NE(play.AddBuffer(c.data, c.length, -1), 0) << c.name;
    }
    // The number of buffers can be changed while the stream is open. Two single frames then use up
    // the whole queue, and the third is refused.
    play.SetNumberWavePlayBuffers(2);
    EXPECT_EQ(play.AddBuffer(frame.constData(), 4, -1), 0);
    EXPECT_EQ(play.AddBuffer(frame.constData(), 4, -1), 0);
    EXPECT_EQ(play.NumberFreeBuffers(), 0);
    EXPECT_NE(play.AddBuffer(frame.constData(), 4, -1), 0) << "every buffer is queued";
}

TEST(PlaybackEngine, LevelsArePeaksInPercentOfEachPlayedBuffer)
{
    FStreamPlay play;
    PlayLog log(play);
    Start(play, log);
    // 16384 is 50 percent of full scale and -32768 is 100. In the next buffer 3277 is just over 10
    // percent and is reported as 10.
    ASSERT_EQ(Add(play, Level(441, 16384, -32768), -1), 0);
    ASSERT_EQ(Add(play, Level(441, 0, 3277), -1), 0);
    play.StartPlayback();
    AdvanceManualClock(10);
    // After 10 ms only the first buffer has played, and only its levels are out. AudioLevel is the
    // larger of the two sides.
    EXPECT_EQ(log.levels, QStringList{"50/100"});
    EXPECT_EQ(play.LeftAudioLevel(), 50);
    EXPECT_EQ(play.RightAudioLevel(), 100);
    EXPECT_EQ(play.AudioLevel(), 100);
    AdvanceManualClock(10);
    EXPECT_EQ(log.levels, (QStringList{"50/100", "0/10"}));

    // Level events off: the levels are still read; sampling off: no levels at all.
    play.SetRaiseAudioLevelEvents(0);
    ASSERT_EQ(Add(play, Level(441, 6554, 6554), -1), 0);
    AdvanceManualClock(10);
    EXPECT_EQ(log.levels.size(), 2);
    // 6554 is about 20.001 percent. The value is updated although no notice was raised for it.
    EXPECT_EQ(play.LeftAudioLevel(), 20);
    play.SetRaiseAudioLevelEvents(1);
    play.SetSampleAudioLevel(false);
    ASSERT_EQ(Add(play, Level(441, 32767, 32767), -1), 0);
    AdvanceManualClock(10);
    EXPECT_EQ(log.levels.size(), 2);
    // With sampling off the last level stays as it was, so a reader sees the old 20 and not the
    // 100 of the buffer just played.
    EXPECT_EQ(play.LeftAudioLevel(), 20);
}

TEST(PlaybackEngine, ADeviceNumberNoDeviceHasRaisesStreamErrorAndNothingPlays)
{
    SetDeviceTable({Device("One", DeviceKind::Null), Device("Two", DeviceKind::Null)}, {});
    // With two devices the valid numbers are 0 to 2, so 3 is the first one past the end.
    for (const int16_t number : {int16_t(3), int16_t(-1), int16_t(200)}) {
        SCOPED_TRACE(number);
        FStreamPlay play;
        PlayLog log(play);
        play.SetReturnBuffers(true);
        play.SetWaveOutDeviceNumber(number);
        play.StartFluxtide();
        // The error comes in place of the started notice, inside the call. After it the stream is
        // not open: adding a buffer fails, while starting and pausing playback pass without a
        // notice.
        EXPECT_EQ(log.Take(), QStringList{QString("error %1").arg(MMSYSERR_BADDEVICEID)});
        EXPECT_FALSE(play.StreamActive());
        EXPECT_EQ(play.StreamStatus(), 0);
        EXPECT_NE(Add(play, Ramp(441, 2, 0), 1), 0);
        play.StartPlayback();
        play.Pause();
        AdvanceManualClock(50);
        EXPECT_TRUE(log.Take().isEmpty());
        EXPECT_EQ(play.PlayedMs(), 0);
    }
}

TEST(PlaybackEngine, DeviceNumberZeroIsTheDefaultDeviceAndNIsDeviceNMinusOne)
{
    const QString folder = testsupport::TestPath("");
    SetDeviceTable({Device("Speakers", DeviceKind::Null),
                    Device("Recorder", DeviceKind::File, 2, std::vector<int>{44100}, folder)},
                   {});
    struct Case {
        // Counted from 1, with 0 for the default. Here 0 and 1 both lead to the null device, the
        // first in the table, and 2 leads to the file device.
        int16_t number;
        bool writesFile;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Forgets the files of the cases before, so that the count below belongs to this stream
        // alone.
        filedevice::Reset();
        FStreamPlay play;
        play.SetWaveOutDeviceNumber(c.number);
        play.StartFluxtide();
        EXPECT_TRUE(play.StreamActive());
        play.StopFluxtide();
        EXPECT_EQ(filedevice::WrittenFiles().size(), c.writesFile ? 1 : 0);
    }
}

TEST(PlaybackEngine, TheFileDeviceWritesWhatPlaysAtTheStreamsVolume)
{
    struct Case {
        const char* name;
        float volume;
        double factor;
    } cases[] = {
        {"full", 100.0f, 1.0},
        {"half", 50.0f, 0.5},
        {"silent", 0.0f, 0.0},
        {"above full", 250.0f, 1.0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0},
    };
    SetDeviceTable({Device("File", DeviceKind::File)}, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = testsupport::TestPath(QString("played-%1.wav").arg(c.name).replace(' ', '-'));
        filedevice::Reset();
        filedevice::SetNextOutputFile(path);
        FStreamPlay play;
        play.SetSampleRate(22050);
        play.SetNumberChannels(1);
        play.SetVolume(c.volume);
        // The volume is held between 0 and 100, and a value that is not a number reads back as 0,
        // so it gives silence.
        EXPECT_FLOAT_EQ(play.Volume(), c.factor == 1.0 ? 100.0f : static_cast<float>(c.factor * 100));
        play.StartFluxtide();
        // At 22050 Hz this is 100 ms, and the second buffer adds about 45 ms. Together they make
        // 3205 samples, or 6410 bytes in mono.
        const std::vector<int16_t> first = Ramp(2205, 1, 100);
        const std::vector<int16_t> second = Ramp(1000, 1, 5000);
        ASSERT_EQ(Add(play, first, -1), 0);
        ASSERT_EQ(Add(play, second, -1), 0);
        play.StartPlayback();
        AdvanceManualClock(60);
        // The pause falls 60 ms into the first buffer. Neither the 500 ms spent paused nor the
        // time after the queue runs dry may add samples, which the exact length of 3205 confirms.
        play.Pause();
        AdvanceManualClock(500);
        play.StartPlayback();
        AdvanceManualClock(500);
        play.StopFluxtide();
        ASSERT_EQ(filedevice::WrittenFiles(), QStringList{path});

        // The public tools read the file: its format and length.
        EXPECT_EQ(enginetest::Run("soxi", {"-r", path}).trimmed(), "22050");
        EXPECT_EQ(enginetest::Run("soxi", {"-c", path}).trimmed(), "1");
        EXPECT_EQ(enginetest::Run("soxi", {"-b", path}).trimmed(), "16");
        EXPECT_EQ(enginetest::Run("soxi", {"-s", path}).trimmed(), "3205");
        const QString info = enginetest::Run("sndfile-info", {path});
        static const QRegularExpression dataSize("data : 6410");
        EXPECT_TRUE(info.contains(dataSize)) << info.toStdString();
        // The RIFF size covers the whole file after its first eight bytes.
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray head = written.read(8);
        // The header takes 44 bytes, and the samples follow it to the end of the file.
        EXPECT_EQ(written.size(), 44 + 6410);
        EXPECT_EQ(qFromLittleEndian<quint32>(head.constData() + 4), static_cast<quint32>(written.size() - 8));

        std::vector<int16_t> expected = first;
        expected.insert(expected.end(), second.begin(), second.end());
        for (int16_t& s : expected) {
            // Scaled samples are rounded to the nearest value, with halves going to the even one:
            // at half volume 101 gives 50.5 and becomes 50, while 103 gives 51.5 and becomes 52.
            s = static_cast<int16_t>(std::lrint(s * c.factor));
        }
        EXPECT_EQ(SamplesOf(path), expected);
    }
}

TEST(PlaybackEngine, OutputFilesAreNamedByTheirStreamWithoutAName)
{
    const QString folder = testsupport::TestPath("out");
    QDir().mkpath(folder);
    SetDeviceTable({Device("File", DeviceKind::File, 2, std::vector<int>{44100}, folder)}, {});
    FStreamPlay a;
    FStreamPlay b;
    // The numbers follow the order of starting, so this stream gets play-1 and the other play-2.
    // Both are open at the same time and need files of their own.
    a.StartFluxtide();
    b.StartFluxtide();
    a.StopFluxtide();
    b.StopFluxtide();
    EXPECT_EQ(filedevice::WrittenFiles(), (QStringList{folder + "/play-1.wav", folder + "/play-2.wav"}));
    // A stream that never played still leaves a sound file that can be read, with no samples in
    // it.
    EXPECT_EQ(enginetest::Run("soxi", {"-s", folder + "/play-2.wav"}).trimmed(), "0");
}

TEST(PlaybackEngine, AnOutputFileThatCannotBeCreatedFailsTheStart)
{
    SetDeviceTable({Device("File", DeviceKind::File)}, {});
    // The folder is never made, so the file can't be created. The start then fails with the
    // general error, not with the one for a bad device number.
    filedevice::SetNextOutputFile(testsupport::TestPath("no-such-folder/played.wav"));
    FStreamPlay play;
    PlayLog log(play);
    play.StartFluxtide();
    EXPECT_EQ(log.Take(), QStringList{QString("error %1").arg(MMSYSERR_ERROR)});
    EXPECT_FALSE(play.StreamActive());
}

TEST(PlaybackEngine, SettingsKeepTheirValuesAndDirectXModeIsRefused)
{
    FStreamPlay play;
    play.SetDirectXMode(true);
    EXPECT_FALSE(play.DirectXMode());
    EXPECT_TRUE(play.CanSetVolume());
    play.SetWaveBufferLengthms(250);
    EXPECT_EQ(play.WaveBufferLengthms(), 250);
    EXPECT_EQ(play.BufferLengthms(), 250);
    // A length of 0 is not taken, and the last good value stays. A negative number of buffers is
    // likewise ignored and leaves the ten of a new object.
    play.SetWaveBufferLengthms(0);
    EXPECT_EQ(play.WaveBufferLengthms(), 250);
    play.SetNumberWavePlayBuffers(-3);
    EXPECT_EQ(play.NumberWavePlayBuffers(), 10);
    EXPECT_EQ(play.NumberFreeBuffers(), 10);
    // Two is the most channels a stream takes; asking for three leaves it at two.
    play.SetNumberChannels(3);
    EXPECT_EQ(play.NumberChannels(), 2);
    play.SetFlushBufferLengthms(5);
    EXPECT_EQ(play.FlushBufferLengthms(), 5);
    play.SetVolume(-5.0f);
    EXPECT_EQ(play.Volume(), 0.0f);
    play.SetReportErrors(false);
    EXPECT_FALSE(play.ReportErrors());
}

TEST(PlaybackEngine, FlushPlaysNothingIntoTheOutput)
{
    const QString path = testsupport::TestPath("flushed.wav");
    SetDeviceTable({Device("File", DeviceKind::File)}, {});
    filedevice::SetNextOutputFile(path);
    FStreamPlay play;
    play.SetFlushBufferLengthms(20);
    play.StartFluxtide();
    // Called once with nothing queued and once more while a buffer is waiting to play. The file
    // must hold exactly the 441 frames added: the flush length of 20 ms adds no silence, and the
    // waiting buffer is not lost.
    play.Flush();
    ASSERT_EQ(Add(play, Ramp(441, 2, 0), -1), 0);
    play.StartPlayback();
    play.Flush();
    AdvanceManualClock(50);
    play.StopFluxtide();
    EXPECT_EQ(SamplesOf(path), Ramp(441, 2, 0));
}

} // namespace
