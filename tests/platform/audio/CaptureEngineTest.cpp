// The capture engine on the null device and the file device, driven by the manual clock.

#include "EngineTestSupport.h"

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
using namespace enginetest;

namespace {

// Drives FStreamRecord on the null or file device and compares its signals with an expected log.
// Captured turns the signals into lines of text and copies the samples out. A test builds the
// recorder and then the log, starts the stream and advances the manual clock, which makes the
// buffers come. Tests of the file device set the device table and the capture file before the
// start, where a bad file is reported. The log connects first, so its line is written before a
// test's own handler for the same signal runs.
struct Captured {
    explicit Captured(FStreamRecord& record)
    {
        QObject::connect(&record, &FStreamRecord::BufferReceived, &record, [this](qintptr address, int32_t size) {
            lines << QString("buffer %1").arg(size);
            const auto* samples =
                reinterpret_cast<const int16_t*>(address); // NOLINT(performance-no-int-to-ptr): the engine's address
            // size counts bytes, so 4410 bytes add 2205 samples. They are copied while the signal
            // is being handled, because the memory belongs to the engine.
            audio.insert(audio.end(), samples, samples + size / 2);
        });
        QObject::connect(&record, &FStreamRecord::StreamStarted, &record, [this] { lines << "started"; });
        QObject::connect(&record, &FStreamRecord::StreamStopped, &record, [this] { lines << "stopped"; });
        QObject::connect(&record, &FStreamRecord::LevelChanged, &record,
                         [this](int16_t l, int16_t r) { lines << QString("level %1/%2").arg(l).arg(r); });
        QObject::connect(&record, &FStreamRecord::StreamError, &record,
                         [this](int32_t code) { lines << QString("error %1").arg(code); });
    }
    // Empties only the lines; audio keeps growing over the whole test, which the sample
    // comparisons rely on.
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
    // Bytes in a tenth of a second at two bytes a sample: 4410 for 22050 Hz mono, 17640 for 44100
    // Hz stereo. Dividing by 10.0 keeps the fraction at 11025 Hz, where stereo comes to 4410 and
    // not 4408.
    record.SetWaveBufferLength(rate / 10.0 * channels * 2);
}

// The -D switch turns off sox's dither, whose noise would disturb exact comparisons of samples. A
// failed ASSERT_EQ leaves only this helper, not the calling test.
void MakeFixture(const QStringList& soxArguments)
{
    int code = -1;
    enginetest::Run("sox", QStringList{"-D"} + soxArguments, &code);
    ASSERT_EQ(code, 0) << soxArguments.join(' ').toStdString();
}

TEST(CaptureEngine, StatusIsTwoFromTheReturnOfTheStartAndBuffersComeWithTheirLevelFirst)
{
    FStreamRecord record;
    Captured log(record);
    Configure(record, 22050, 1);
    EXPECT_EQ(record.WaveBufferLength(), 4410);
    int32_t statusInside = -1;
    // Reads the status from inside the signal: it must already be 2 when handlers learn of the
    // start.
    QObject::connect(&record, &FStreamRecord::StreamStarted, [&] { statusInside = record.StreamStatus(); });
    record.StartFluxtide();
    EXPECT_EQ(statusInside, 2);
    EXPECT_EQ(record.StreamStatus(), 2);
    EXPECT_EQ(log.Take(), QStringList{"started"});
    // One millisecond short of a full buffer: nothing is signalled, yet the recorded time already
    // counts.
    AdvanceManualClock(99);
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_EQ(record.RecordedMs(), 99);
    // 99 + 101 = 200 ms, so a single step fills two buffers. Their signals stay paired, level then
    // buffer, instead of both levels coming first.
    AdvanceManualClock(101);
    EXPECT_EQ(log.Take(), (QStringList{"level 0/0", "buffer 4410", "level 0/0", "buffer 4410"}));
    record.StopFluxtide();
    EXPECT_EQ(log.Take(), QStringList{"stopped"});
    EXPECT_EQ(record.StreamStatus(), 0);
    record.StopFluxtide();
    EXPECT_TRUE(log.Take().isEmpty());
}

// The files last 250 ms and the capture 400 ms: two buffers are full of sound, the third is half
// sound and half silence, the fourth is all silence.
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
        // The path is known only here, so "@" held its place among the sox arguments.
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
        // The integer division gives the file's whole frames: 22050 / 4 = 5512, from 5512.5.
        ASSERT_EQ(file.size(), static_cast<size_t>(c.rate / 4 * c.channels));
        ASSERT_EQ(log.audio.size(), static_cast<size_t>(c.rate / 10 * 4 * c.channels));
        EXPECT_TRUE(std::equal(file.begin(), file.end(), log.audio.begin()));
        EXPECT_TRUE(std::all_of(log.audio.begin() + static_cast<std::ptrdiff_t>(file.size()), log.audio.end(),
                                [](int16_t s) { return s == 0; }));
    }
}

TEST(CaptureEngine, TheFileDeviceReadsExtensiblePcmAndFitsOtherShapes)
{
    // A 24-bit extensible file of two channels at 44100 Hz, captured as mono at 22050 Hz.
    const QString path = testsupport::TestPath("extensible.wav");
    MakeFixture({"-n", "-r", "44100", "-c", "2", "-b", "24", "-t", "wav", "-e", "signed-integer", path, "synth", "0.2",
                 "sine", "300", "vol", "0.25"});
    SetDeviceTable({}, {Device("File", DeviceKind::File)});
    filedevice::SetCaptureFile(path);
    FStreamRecord record;
    Captured log(record);
    Configure(record, 22050, 1);
    record.StartFluxtide();
    // Both channels of the file carry the same sine, so folding them into mono must keep the peak
    // at 25 percent; plain adding would show 50.
    AdvanceManualClock(100);
    EXPECT_EQ(log.Take(), (QStringList{"started", "level 25/25", "buffer 4410"}));
}

TEST(CaptureEngine, AFileThatIsNoPcmWaveIsRefusedAtTheStart)
{
    const QString path = testsupport::TestPath("not-a-wave.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is passed because the literal has zero bytes inside. The file ends right after a
    // chunk id, with neither a format nor data.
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
    // Five buffers fill, and half of a sixth. Levels are signalled during the pause too, but the
    // buffers are held, and with room for three the two oldest are lost.
    AdvanceManualClock(550);
    EXPECT_EQ(record.RecordedMs(), 550);
    EXPECT_EQ(log.Take(), (QStringList{"started", "level 0/0", "level 0/0", "level 0/0", "level 0/0", "level 0/0"}));

    // The newest three buffers were held; they come once the pause ends.
    record.SetStartPaused(false);
    DeliverEngineNotices();
    // No levels come along, as they were signalled when the buffers filled.
    EXPECT_EQ(log.Take(), (QStringList{"buffer 17640", "buffer 17640", "buffer 17640"}));

    // Dropped by ClearBuffers: nothing of the pause comes, also not the part being filled.
    record.SetStartPaused(true);
    AdvanceManualClock(250);
    record.ClearBuffers();
    record.SetStartPaused(false);
    DeliverEngineNotices();
    log.Take();
    // 550 + 250: clearing drops audio but leaves the recorded time alone.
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
    // Two buffers are full and a third holds 50 ms, which is 1102 whole samples or 2204 bytes.
    AdvanceManualClock(250);
    log.Take();
    QStringList inside;
    // Connected after the clock has moved, so the list shows just what ReturnAudio delivers.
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
    // A peak of 80 percent at a record volume of 50 gives a level of 40.
    AdvanceManualClock(100);
    EXPECT_EQ(log.Take(), (QStringList{"started", "level 40/40", "buffer 4410"}));
    EXPECT_EQ(record.AudioLevel(), 40);
    record.StopFluxtide();

    // The table has a single device, so number 2 names none and the next start answers with the
    // error.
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
    // 100 ms at 11025 Hz are 1102.5 frames; the 1102 whole ones take 1102 * 4 = 4408 bytes.
    AdvanceManualClock(100);
    // 4410 bytes asked, whole frames of four bytes given.
    EXPECT_EQ(log.Take(), (QStringList{"started", "buffer 4408"}));
    // Zero and NaN are ignored and the length set before stays. NaN needs its own care, since
    // ordering comparisons with it are false and it can slip through a plain range check.
    record.SetWaveBufferLength(0.0);
    record.SetWaveBufferLength(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(record.WaveBufferLength(), 4410);
    record.SetNumberWaveRecordBuffers(0);
    EXPECT_EQ(record.NumberWaveRecordBuffers(), 20);
    // Unlike the buffer length, the volume does not keep its old value on NaN but becomes 0.
    record.SetRecordVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(record.RecordVolume(), 0.0f);
}

// The handler runs on the level of the third buffer, before that buffer is delivered. ClearBuffers
// must drop the two silent buffers held so far and still let the third through, or a triggered
// recording would lose its first 100 ms.
TEST(CaptureEngine, ABufferWhoseLevelStartsTheWritingIsKeptWhenTheHandlerClearsWhatCameBefore)
{
    // 200 ms of silence, then a sine at half scale.
    const QString path = testsupport::TestPath("late.wav");
    MakeFixture({"-n", "-r", "22050", "-c", "1", "-b", "16", path, "synth", "0.3", "sine", "441", "vol", "0.5", "pad",
                 "0.2", "0"});
    SetDeviceTable({}, {Device("File", DeviceKind::File)});
    filedevice::SetCaptureFile(path);
    FStreamRecord record;
    Captured log(record);
    Configure(record, 22050, 1);
    // What a recorder waiting for its trigger does.
    QObject::connect(&record, &FStreamRecord::LevelChanged, [&](int16_t left, int16_t) {
        // The test of StartPaused makes this act once; otherwise the fourth buffer's level of 50
        // would clear again.
        if (record.StartPaused() && left >= 25) {
            // Ending the pause does not deliver the held buffers on the spot, so the clearing that
            // follows still removes the silence.
            record.SetStartPaused(false);
            record.ClearBuffers();
        }
    });
    record.SetStartPaused(true);
    record.StartFluxtide();
    AdvanceManualClock(400);
    EXPECT_EQ(log.Take(), (QStringList{"started", "level 0/0", "level 0/0", "level 50/50", "buffer 4410", "level 50/50",
                                       "buffer 4410"}));
    const std::vector<int16_t> file = SamplesOf(path);
    ASSERT_EQ(log.audio.size(), 4410u);
    // Sample 4410 is 200 ms into the file at 22050 Hz, where the sine begins.
    EXPECT_TRUE(std::equal(log.audio.begin(), log.audio.end(), file.begin() + 4410));
}

TEST(CaptureEngine, ReturnAudioKeepsTheOrderOfWhatIsStillQueued)
{
    const QString path = testsupport::TestPath("ramp.wav");
    MakeFixture({"-n", "-r", "22050", "-c", "1", "-b", "16", path, "synth", "0.5", "sine", "100", "vol", "0.7"});
    SetDeviceTable({}, {Device("File", DeviceKind::File)});
    filedevice::SetCaptureFile(path);
    FStreamRecord record;
    Captured log(record);
    Configure(record, 22050, 1);
    record.StartFluxtide();
    // A buffer is handed back from inside the level handler of the next one.
    bool once = true;
    QObject::connect(&record, &FStreamRecord::LevelChanged, [&](int16_t, int16_t) {
        // 2205 samples mean that the first buffer has come and this level belongs to the second.
        // The flag is cleared before the call, so a level signalled inside ReturnAudio cannot
        // enter here again.
        if (once && log.audio.size() == 2205) {
            once = false;
            record.ReturnAudio();
        }
    });
    AdvanceManualClock(450);
    record.ReturnAudio();
    const std::vector<int16_t> file = SamplesOf(path);
    // Four full buffers and 50 ms: 4 * 2205 + 1102 = 9922 samples. The file is longer, with 500
    // ms, so comparing from its start reveals a lost, doubled or swapped piece.
    ASSERT_EQ(log.audio.size(), 9922u);
    EXPECT_TRUE(std::equal(log.audio.begin(), log.audio.end(), file.begin()));
}

// Chunk bytes for the capture files the next test makes by hand.
QByteArray Chunk(const char* id, const QByteArray& body, int32_t claimedSize = -1)
{
    QByteArray out(id, 4);
    // A negative claimedSize stands for the true size; other values let the header disagree with
    // the body.
    const auto size = static_cast<uint32_t>(claimedSize < 0 ? body.size() : claimedSize);
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((size >> shift) & 0xFF));
    }
    out.append(body);
    // RIFF chunks are aligned to even sizes, and the pad byte is not counted: "abc" gets size 3
    // but takes 12 bytes with its header.
    if (body.size() % 2 != 0) {
        out.append('\0');
    }
    return out;
}

QByteArray FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    QByteArray body;
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            body.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    put(tag, 2);
    put(channels, 2);
    put(rate, 4);
    // 22050 Hz mono at 16 bits gives 44100 bytes a second and a frame of 2; with no channels both
    // are 0.
    put(rate * channels * bits / 8, 4);
    put(static_cast<uint32_t>(channels * bits / 8), 2);
    put(bits, 2);
    return body;
}

QByteArray Riff(const QByteArray& chunks)
{
    return Chunk("RIFF", QByteArray("WAVE") + chunks);
}

TEST(CaptureEngine, DamagedCaptureFilesAreRefusedOrReadAsFarAsTheyHoldAudio)
{
    // These eight bytes are also read at other widths below, which is why the 24-bit and 32-bit
    // cases expect different numbers.
    const QByteArray samples = BytesOf({100, -200, 300, -400});
    const QByteArray format = Chunk("fmt ", FormatBody(1, 1, 22050, 16));
    // 8-bit samples are unsigned around 128: 0xC0 gives (192 - 128) * 256 = 16384 and 0x81 gives
    // 256. A data chunk that comes before the format, or claims more than the file holds, is still
    // read.
    struct Case {
        const char* name;
        QByteArray file;
        bool refused;
        // Wider samples keep their upper 16 bits. At 24 bits, the bytes 64 00 38 give 0x3800 =
        // 14336 and FF 2C 01 give 0x012C = 300, with two bytes left over. At 32 bits, 64 00 38 FF
        // gives 0xFF38 = -200.
        std::vector<int16_t> captured; // the first samples captured
    } cases[] = {
        {"a plain file", Riff(format + Chunk("data", samples)), false, {100, -200, 300, -400}},
        {"no RIFF", QByteArray("JUNK") + format + Chunk("data", samples), true, {}},
        {"a format of no bytes", Riff(Chunk("fmt ", QByteArray()) + Chunk("data", samples)), true, {}},
        {"data before the format", Riff(Chunk("data", samples) + format), false, {100, -200, 300, -400}},
        {"data longer than the file", Riff(format + Chunk("data", samples, 100000)), false, {100, -200, 300, -400}},
        {"an odd chunk with its pad",
         Riff(Chunk("junk", "abc") + format + Chunk("data", samples)),
         false,
         {100, -200, 300, -400}},
        {"a format of thousands of bytes",
         Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16), 4000) + Chunk("data", samples)),
         true,
         {}},
        {"8-bit samples",
         Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 8)) + Chunk("data", QByteArray("\xC0\x40\x80\x81", 4))),
         false,
         {16384, -16384, 0, 256}},
        {"24-bit samples",
         Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 24)) + Chunk("data", samples)),
         false,
         {14336, 300}},
        {"32-bit samples",
         Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 32)) + Chunk("data", samples)),
         false,
         {-200, -400}},
        {"floating-point samples", Riff(Chunk("fmt ", FormatBody(3, 1, 22050, 32)) + Chunk("data", samples)), true, {}},
        {"no channels", Riff(Chunk("fmt ", FormatBody(1, 0, 22050, 16)) + Chunk("data", samples)), true, {}},
        {"not PCM", Riff(Chunk("fmt ", FormatBody(0x55, 1, 22050, 16)) + Chunk("data", samples)), true, {}},
        {"no data", Riff(format), true, {}},
        {"only a header", QByteArray("RIFF\x04\0\0\0WAVE", 12), true, {}},
    };
    SetDeviceTable({}, {Device("File", DeviceKind::File)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = testsupport::TestPath("damaged.wav");
        QFile file(path);
        // All cases reuse one path, so nothing of a longer earlier file may remain.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        filedevice::SetCaptureFile(path);
        FStreamRecord record;
        Captured log(record);
        Configure(record, 22050, 1);
        record.StartFluxtide();
        AdvanceManualClock(100);
        record.StopFluxtide();
        // StopFluxtide has already run as well; after a refused start it adds no "stopped" line.
        if (c.refused) {
            EXPECT_EQ(log.Take(), QStringList{QString("error %1").arg(WAVERR_BADFORMAT)});
            continue;
        }
        // 100 ms give 2205 samples however few the file holds; silence fills the rest.
        ASSERT_EQ(log.audio.size(), 2205u);
        EXPECT_TRUE(std::equal(c.captured.begin(), c.captured.end(), log.audio.begin()));
        EXPECT_TRUE(std::all_of(log.audio.begin() + static_cast<std::ptrdiff_t>(c.captured.size()), log.audio.end(),
                                [](int16_t v) { return v == 0; }));
    }
}

} // namespace
