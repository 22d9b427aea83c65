// The capture engine on the null device and the file device, driven by the manual clock.

#include "AudioTestSupport.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamRecord.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace audio;
using namespace audiotest;

namespace {

struct Captured {
    explicit Captured(FStreamRecord& record)
    {
        QObject::connect(&record, &FStreamRecord::BufferReceived, [this](qintptr address, int32_t size) {
            lines << QString("buffer %1").arg(size);
            const auto* samples = reinterpret_cast<const int16_t*>(address);
            audio.insert(audio.end(), samples, samples + size / 2);
        });
        QObject::connect(&record, &FStreamRecord::StreamStarted, [this] { lines << "started"; });
        QObject::connect(&record, &FStreamRecord::StreamStopped, [this] { lines << "stopped"; });
        QObject::connect(&record, &FStreamRecord::LevelChanged,
                         [this](int16_t l, int16_t r) { lines << QString("level %1/%2").arg(l).arg(r); });
        QObject::connect(&record, &FStreamRecord::StreamError,
                         [this](int32_t code) { lines << QString("error %1").arg(code); });
    }
    QStringList Take()
    {
        QStringList taken = lines;
        lines.clear();
        return taken;
    }
    QStringList lines;
    std::vector<int16_t> audio;
};

// A recorder of 100 ms buffers at the rate and channels given.
void Configure(FStreamRecord& record, int rate, int16_t channels)
{
    record.SetSampleRate(rate);
    record.SetNumberChannels(channels);
    record.SetWaveBufferLength(rate / 10.0 * channels * 2);
}

void MakeFixture(const QStringList& soxArguments)
{
    int code = -1;
    audiotest::Run("sox", QStringList{"-D"} + soxArguments, &code);
    ASSERT_EQ(code, 0) << soxArguments.join(' ').toStdString();
}

TEST(CaptureEngine, StatusIsTwoFromTheReturnOfTheStartAndBuffersComeWithTheirLevelFirst)
{
    FStreamRecord record;
    Captured log(record);
    Configure(record, 22050, 1);
    EXPECT_EQ(record.WaveBufferLength(), 4410);
    int32_t statusInside = -1;
    QObject::connect(&record, &FStreamRecord::StreamStarted, [&] { statusInside = record.StreamStatus(); });
    record.StartFluxtide();
    EXPECT_EQ(statusInside, 2);
    EXPECT_EQ(record.StreamStatus(), 2);
    EXPECT_EQ(log.Take(), QStringList{"started"});
    AdvanceManualClock(99);
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_EQ(record.RecordedMs(), 99);
    AdvanceManualClock(101);
    EXPECT_EQ(log.Take(), (QStringList{"level 0/0", "buffer 4410", "level 0/0", "buffer 4410"}));
    record.StopFluxtide();
    EXPECT_EQ(log.Take(), QStringList{"stopped"});
    EXPECT_EQ(record.StreamStatus(), 0);
    record.StopFluxtide();
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST(CaptureEngine, TheFileDeviceCapturesTheFilesSamplesThenSilence)
{
    struct Case {
        const char* name;
        QStringList sox; // how the capture file is made
        int rate;
        int16_t channels;
        int16_t peak; // the level of each full buffer of the file, in percent
    } cases[] = {
        {"mono sine at half scale",
         {"-n", "-r", "22050", "-c", "1", "-b", "16", "@", "synth", "0.25", "sine", "441", "vol", "0.5"},
         22050,
         1,
         50},
        {"stereo sine at a quarter",
         {"-n", "-r", "44100", "-c", "2", "-b", "16", "@", "synth", "0.25", "sine", "300", "vol", "0.25"},
         44100,
         2,
         25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = testsupport::TestPath(QString("%1.wav").arg(c.rate));
        QStringList arguments = c.sox;
        arguments.replace(arguments.indexOf("@"), path);
        MakeFixture(arguments);
        SetDeviceTable({}, {Device("File", DeviceKind::File)});
        filedevice::SetCaptureFile(path);
        FStreamRecord record;
        Captured log(record);
        Configure(record, c.rate, c.channels);
        record.StartFluxtide();
        AdvanceManualClock(400);
        record.StopFluxtide();
        const QString level = QString("level %1/%1").arg(c.peak);
        EXPECT_EQ(log.lines.mid(1, 4), (QStringList{level, log.lines.value(2), level, log.lines.value(4)}));
        EXPECT_EQ(log.lines.count("level 0/0"), 1) << "the fourth buffer is silence";

        const std::vector<int16_t> file = SamplesOf(path);
        ASSERT_EQ(file.size(), static_cast<size_t>(c.rate / 4 * c.channels));
        ASSERT_EQ(log.audio.size(), static_cast<size_t>(c.rate / 10 * 4 * c.channels));
        EXPECT_TRUE(std::equal(file.begin(), file.end(), log.audio.begin()));
        EXPECT_TRUE(std::all_of(log.audio.begin() + static_cast<std::ptrdiff_t>(file.size()), log.audio.end(),
                                [](int16_t s) { return s == 0; }));
    }
}

TEST(CaptureEngine, TheFileDeviceReadsExtensiblePcmAndFitsOtherShapes)
{
    // A 16-bit extensible file of two channels at 44100 Hz, captured as mono at 22050 Hz.
    const QString path = testsupport::TestPath("extensible.wav");
    MakeFixture({"-n", "-r", "44100", "-c", "2", "-b", "16", "-t", "wav", "-e", "signed-integer", path, "synth", "0.2",
                 "sine", "300", "vol", "0.25"});
    SetDeviceTable({}, {Device("File", DeviceKind::File)});
    filedevice::SetCaptureFile(path);
    FStreamRecord record;
    Captured log(record);
    Configure(record, 22050, 1);
    record.StartFluxtide();
    AdvanceManualClock(100);
    EXPECT_EQ(log.Take(), (QStringList{"started", "level 25/25", "buffer 4410"}));
}

TEST(CaptureEngine, AFileThatIsNoPcmWaveIsRefusedAtTheStart)
{
    const QString path = testsupport::TestPath("not-a-wave.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF\x10\0\0\0WAVEjunk", 16);
    file.close();
    SetDeviceTable({}, {Device("File", DeviceKind::File)});
    filedevice::SetCaptureFile(path);
    FStreamRecord record;
    Captured log(record);
    record.StartFluxtide();
    EXPECT_EQ(log.Take(), QStringList{QString("error %1").arg(WAVERR_BADFORMAT)});
    EXPECT_EQ(record.StreamStatus(), 0);
    AdvanceManualClock(100);
    EXPECT_EQ(record.RecordedMs(), 0);
}

TEST(CaptureEngine, RecordedTimeCountsWhileStartPausedHoldsTheBuffers)
{
    FStreamRecord record;
    Captured log(record);
    Configure(record, 44100, 2);
    record.SetNumberWaveRecordBuffers(3);
    record.SetStartPaused(true);
    record.StartFluxtide();
    AdvanceManualClock(550);
    EXPECT_EQ(record.RecordedMs(), 550);
    EXPECT_EQ(log.Take(), (QStringList{"started", "level 0/0", "level 0/0", "level 0/0", "level 0/0", "level 0/0"}));

    // The newest three buffers were held; they come once the pause ends.
    record.SetStartPaused(false);
    DeliverEngineNotices();
    EXPECT_EQ(log.Take(), (QStringList{"buffer 17640", "buffer 17640", "buffer 17640"}));

    // Dropped by ClearBuffers: nothing of the pause comes, also not the part being filled.
    record.SetStartPaused(true);
    AdvanceManualClock(250);
    record.ClearBuffers();
    record.SetStartPaused(false);
    DeliverEngineNotices();
    log.Take();
    EXPECT_EQ(record.RecordedMs(), 800);
    AdvanceManualClock(100);
    EXPECT_EQ(log.Take(), (QStringList{"level 0/0", "buffer 17640"}));
}

TEST(CaptureEngine, ReturnAudioHandsBackWhatIsHeldBeforeItReturns)
{
    FStreamRecord record;
    Captured log(record);
    Configure(record, 22050, 1);
    record.SetStartPaused(true);
    record.StartFluxtide();
    AdvanceManualClock(250);
    log.Take();
    QStringList inside;
    QObject::connect(&record, &FStreamRecord::BufferReceived,
                     [&](qintptr, int32_t size) { inside << QString::number(size); });
    record.ReturnAudio();
    EXPECT_EQ(inside, (QStringList{"4410", "4410", "2204"}));
    EXPECT_EQ(record.StreamStatus(), 2) << "the stream runs on";
    // Nothing is left to hand back.
    record.ReturnAudio();
    EXPECT_EQ(inside.size(), 3);
    record.StopFluxtide();
    record.ReturnAudio();
    EXPECT_EQ(inside.size(), 3);
}

TEST(CaptureEngine, RecordVolumeScalesTheCaptureAndADeviceNumberNoDeviceHasIsAnError)
{
    const QString path = testsupport::TestPath("loud.wav");
    MakeFixture({"-n", "-r", "22050", "-c", "1", "-b", "16", path, "synth", "0.1", "sine", "50", "vol", "0.8"});
    SetDeviceTable({}, {Device("File", DeviceKind::File)});
    filedevice::SetCaptureFile(path);
    FStreamRecord record;
    Captured log(record);
    Configure(record, 22050, 1);
    EXPECT_TRUE(record.CanSetRecordVolume());
    record.SetRecordVolume(50.0f);
    record.StartFluxtide();
    AdvanceManualClock(100);
    EXPECT_EQ(log.Take(), (QStringList{"started", "level 40/40", "buffer 4410"}));
    EXPECT_EQ(record.AudioLevel(), 40);
    record.StopFluxtide();

    record.SetWaveInDeviceNumber(2);
    log.Take();
    record.StartFluxtide();
    EXPECT_EQ(log.Take(), QStringList{QString("error %1").arg(MMSYSERR_BADDEVICEID)});
    EXPECT_EQ(record.StreamStatus(), 0);
}

TEST(CaptureEngine, LevelEventsFollowTheSwitchAndBufferSettingsKeepSaneValues)
{
    FStreamRecord record;
    Captured log(record);
    record.SetRaiseAudioLevelEvents(0);
    Configure(record, 11025, 2);
    record.StartFluxtide();
    AdvanceManualClock(100);
    // 4410 bytes asked, whole frames of four bytes given.
    EXPECT_EQ(log.Take(), (QStringList{"started", "buffer 4408"}));
    record.SetWaveBufferLength(0.0);
    record.SetWaveBufferLength(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(record.WaveBufferLength(), 4410);
    record.SetNumberWaveRecordBuffers(0);
    EXPECT_EQ(record.NumberWaveRecordBuffers(), 20);
    record.SetRecordVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(record.RecordVolume(), 0.0f);
}

} // namespace
