// The recorder control, recording from the file device's capture on the manual clock; the files it
// writes are read back by sndfile-info, soxi, ffprobe and a small chunk reader.

#include "controls/player/GlissRecorder.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamRecord.h"
#include "platform/audio/RiffFaults.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PropertyBag.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// ---- Files

void putLe(QByteArray& out, uint32_t value, int bytes)
{
    // Bytes go out low end first whatever the host's byte order: putLe(out, 0x0102, 2) appends 02
    // 01. Bits above the requested byte count are dropped, so a negative sample is passed as
    // uint16_t.
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A plain 16-bit PCM WAV of the samples (interleaved).
void writeCaptureWav(const QString& path, int rate, int channels, const std::vector<int16_t>& samples)
{
    // The samples are encoded before the header because both the RIFF size and the data size
    // depend on their length.
    QByteArray data;
    for (int16_t s : samples)
        putLe(data, uint16_t(s), 2);
    QByteArray file("RIFF");
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's head make 36, plus the samples.
    putLe(file, uint32_t(36 + data.size()), 4);
    file += "WAVEfmt ";
    putLe(file, 16, 4);
    putLe(file, 1, 2);
    putLe(file, uint32_t(channels), 2);
    putLe(file, uint32_t(rate), 4);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400, the figure by which the
    // tests below turn byte counts into seconds.
    putLe(file, uint32_t(rate * channels * 2), 4);
    putLe(file, uint32_t(channels * 2), 2);
    putLe(file, 16, 2);
    file += "data";
    putLe(file, uint32_t(data.size()), 4);
    file += data;
    QFile out(path);
    // ASSERT_TRUE returns from this helper only, which is why the helper returns void; the calling
    // test runs on with the failure noted.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
}

// Frame f of the capture: left and right counting in different steps, loud enough for any trigger.
int16_t leftSample(int f)
{
    // The pattern wraps at 20000, so values stay within 8000 to 27999 and fit int16_t. Step 7 and
    // length 20000 share no factor, so a left value comes back only after 20000 frames, and a
    // shift of a frame or a buffer shows up in a comparison.
    return int16_t(8000 + (f * 7) % 20000);
}
// The negative mirror of the left pattern with step 3, from -8000 down to -27999. The differing
// sign and step make swapped or mixed channels visible.
int16_t rightSample(int f)
{
    return int16_t(-8000 - (f * 3) % 20000);
}

// Builds interleaved frames, left then right. The silent frames at the start do not delay the
// pattern: frame f carries leftSample(f) counted from the start of the file, so after 22050 silent
// frames the first loud left sample is leftSample(22050) = 22350.
std::vector<int16_t> countingStereo(int frames, int silentFrames = 0)
{
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames) * 2);
    for (int f = 0; f < frames; ++f) {
        const bool silent = f < silentFrames;
        samples.push_back(silent ? int16_t(0) : leftSample(f));
        samples.push_back(silent ? int16_t(0) : rightSample(f));
    }
    return samples;
}

// A 440 Hz tone of amplitude 12000, the same in both channels. It gives the MPEG encoders ordinary
// tonal audio instead of the jumping count pattern.
std::vector<int16_t> sineStereo(int rate, double seconds)
{
    std::vector<int16_t> samples;
    const int frames = int(rate * seconds);
    for (int f = 0; f < frames; ++f) {
        const int16_t v = int16_t(std::lrint(12000 * std::sin(2 * M_PI * 440.0 * f / rate)));
        samples.push_back(v);
        samples.push_back(v);
    }
    return samples;
}

// A file that cannot be opened reads as empty, the same as an empty file, so tests that care about
// the difference also check that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Reads from the highest byte down, shifting before each one is added: 10 B1 02 00 gives
// 0x0002B110 = 176400. The cast to uint8_t keeps a byte of 0x80 or more from sign-extending over
// the upper bits. The caller must make sure that four bytes exist at the position.
uint32_t le32(const QByteArray& bytes, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(bytes[at + i]);
    return v;
}

// The defaults stand for a tool that did not start: exit code -1 and no output, so a test that
// looks for text in the output fails when the tool is not installed.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end and returns what it printed. The waits are bounded, 30 seconds for the
// start and 60 for the run, so a hanging tool cannot block the tests for good.
ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    // Error output is merged into the normal output, so the tool's own complaint appears in the
    // message of a failed check.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return {};
    if (!input.isEmpty())
        process.write(input);
    // Closing the input gives a tool that reads standard input its end of file; without it such a
    // tool would wait until the time limit.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The chunk reader: checks the recorded file's layout (RIFF size, "fmt " of F bytes at 12, the
// cart chunk of 2048 bytes at 20 + F (+1 for odd F) holding "0101" and zeros, the data chunk after
// it, its size, the pad byte and the file's length) and prints what it found.
const char* const kChunkReader = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
def fail(why):
    print('FAIL ' + why); sys.exit(1)
if len(b) < 12 or b[0:4] != b'RIFF' or b[8:12] != b'WAVE': fail('not RIFF WAVE')
if struct.unpack('<I', b[4:8])[0] != len(b) - 8: fail('riff size %d len %d' % (struct.unpack('<I', b[4:8])[0], len(b)))
if b[12:16] != b'fmt ': fail('fmt not at 12')
F = struct.unpack('<I', b[16:20])[0]
tag, ch, rate, avg, align, bits = struct.unpack('<HHIIHH', b[20:36])
C = 20 + F + (F & 1)
if F & 1 and b[20 + F] != 0: fail('fmt pad')
if b[C:C+4] != b'cart': fail('cart not at %d' % C)
if struct.unpack('<I', b[C+4:C+8])[0] != 2048: fail('cart size')
cart = b[C+8:C+8+2048]
if cart[0:4] != b'0101' or any(cart[4:]): fail('cart content')
D = C + 2056
if b[D:D+4] != b'data': fail('data not at %d' % D)
n = struct.unpack('<I', b[D+4:D+8])[0]
end = D + 8 + n + (n & 1)
if end != len(b): fail('length %d expected %d' % (len(b), end))
if n & 1 and b[D + 8 + n] != 0: fail('data pad')
print('OK F=%d tag=%d channels=%d rate=%d avg=%d align=%d cart=%d data=%d audio=%d' % (F, tag, ch, rate, avg, align, C, D, n))
)PY";

// ---- The fixture

// What the recorder raised, in order.
struct Events {
    // Names are appended as the signals arrive, so comparing the whole list checks the order as
    // well as the number of events.
    QStringList names;
    QList<int32_t> errors;
    int count(const QString& name) const { return int(names.count(name)); }
};

// Each test gets its own folder, a file-backed capture device and the manual clock. No audio moves
// until a test calls AdvanceManualClock, which makes lengths and event counts repeatable.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock and the file device are shared by the whole process, so they are put back
        // before a test sets up its own state as well as after it.
        audio::ResetManualClock();
        audio::filedevice::Reset();
        folder = testsupport::TestFolder();
        audio::DeviceEntry input;
        input.Name = QStringLiteral("Capture file");
        input.Kind = audio::DeviceKind::File;
        input.Folder = folder;
        audio::SetDeviceTable({}, {input});
        capture = folder + QStringLiteral("/capture.wav");
        // The device is given a path, not the samples, so a test can write another capture over
        // the same file before it starts recording.
        audio::filedevice::SetCaptureFile(capture);
        // Twenty seconds of 44100 Hz stereo, longer than any stretch the tests advance the clock,
        // so the default capture does not run out under a recording.
        writeCaptureWav(capture, 44100, 2, countingStereo(44100 * 20));
    }

    void TearDown() override
    {
        // The recorder goes first: its destructor finishes a recording that is still open, which
        // has to happen before the device table, the file device and the clock are reset under it.
        recorder.reset();
        audio::ResetDeviceTable();
        audio::filedevice::Reset();
        audio::ResetManualClock();
    }

    // Creates a fresh recorder with its initial properties. A recorder from an earlier loop pass
    // is destroyed by the assignment, after the new one is built. The fixture's events are not
    // cleared here, so looping tests that count them reset them.
    GlissRecorder& make()
    {
        recorder = std::make_unique<GlissRecorder>();
        recorder->InitProperties();
        // Connected after InitProperties, so nothing raised during initialisation reaches the
        // recorded events.
        watch(*recorder);
        return *recorder;
    }

    // The recorder is also the context object of the connections, so they end with it and a
    // replaced recorder adds nothing more to the lists.
    void watch(GlissRecorder& r)
    {
        QObject::connect(&r, &GlissRecorder::RecordingEndReached, &r,
                         [this] { events.names << "RecordingEndReached"; });
        QObject::connect(&r, &GlissRecorder::Recording, &r, [this] { events.names << "Recording"; });
        QObject::connect(&r, &GlissRecorder::Paused, &r, [this] { events.names << "Paused"; });
        QObject::connect(&r, &GlissRecorder::RecordOpen, &r, [this] { events.names << "RecordOpen"; });
        QObject::connect(&r, &GlissRecorder::Closed, &r, [this] { events.names << "Closed"; });
        QObject::connect(&r, &GlissRecorder::AudioPositionChanged, &r,
                         [this] { events.names << "AudioPositionChanged"; });
        // PlayerError hands its code over by reference, so a handler could change it; this one
        // copies the value and leaves it as it is.
        QObject::connect(&r, &GlissRecorder::PlayerError, &r, [this](int32_t& code) {
            events.names << "PlayerError";
            events.errors << code;
        });
    }

    QString dest(const QString& name = QStringLiteral("take.wav")) const { return folder + "/" + name; }

    QStringList wavFiles() const
    {
        // The working file ends in ".WAV" and the destination in ".wav", so matching both makes a
        // leftover working file show up as an extra entry. The capture file is in the list too:
        // one name means no recording is left.
        return QDir(folder).entryList({QStringLiteral("*.wav"), QStringLiteral("*.WAV")}, QDir::Files, QDir::Name);
    }

    // The audio bytes of a recorded PCM file (the data chunk's content).
    QByteArray audioOf(const QString& path) const
    {
        const QByteArray bytes = readAll(path);
        // The search starts at 36, where the chunk after a 16-byte format chunk begins (12 + 8 +
        // 16). The cart chunk in between holds "0101" and zeros, so it cannot produce a false
        // match.
        const qsizetype data = bytes.indexOf("data", 36);
        if (data < 0)
            return QByteArray();
        // Skips the four-byte id and the four-byte size. The length comes from the chunk's own
        // size field, so a pad byte after odd-sized audio is not counted.
        return bytes.mid(data + 8, qsizetype(le32(bytes, data + 4)));
    }

    QString chunkReader(const QString& path) const
    {
        // The script is passed with -c, which makes the path sys.argv[1]. The exit code is not
        // needed: a bad layout prints a line that starts with FAIL and its reason, and trimming
        // the line end lets tests compare the whole line.
        return runTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kChunkReader), path})
            .output.trimmed();
    }

    QString folder;
    QString capture;
    // Takes the message boxes the recorder shows, so tests can read their texts and buttons and no
    // box waits for a user.
    testsupport::ScriptedAnswerer answers;
    std::unique_ptr<GlissRecorder> recorder;
    Events events;
};

// ---- Properties and persistence

TEST_F(RecorderTest, NewInstanceHasItsDefaults)
{
    // Checks the control and, at the end, its engine, which keeps a rate and channel count of its
    // own that must agree with the control's from the start.
    GlissRecorder& r = make();
    EXPECT_EQ(r.WaveBufferLengthms(), 50);
    EXPECT_EQ(r.SampleRate(), 44100);
    EXPECT_EQ(r.NumberChannels(), 2);
    EXPECT_EQ(r.NumberCacheSeconds(), 4);
    EXPECT_TRUE(r.RaiseAudioPositionChanged());
    EXPECT_EQ(r.RaiseAudioLevelEvents(), 1);
    EXPECT_TRUE(r.ReportErrors());
    EXPECT_EQ(r.NumberWaveRecordBuffers(), 20);
    EXPECT_EQ(r.WaveInDeviceNumber(), 0);
    EXPECT_EQ(r.TriggerLevel(), 0);
    EXPECT_FALSE(r.TriggerLevelActive());
    EXPECT_EQ(r.Status(), ersClosed);
    EXPECT_TRUE(r.AudioFileName().isEmpty());
    EXPECT_TRUE(r.DebugFile().isEmpty());
    EXPECT_EQ(r.Engine()->SampleRate(), 44100);
    EXPECT_EQ(r.Engine()->NumberChannels(), 2);
}

TEST_F(RecorderTest, LetsValidateAndTellTheHost)
{
    GlissRecorder& r = make();
    QStringList changed;
    QObject::connect(&r, &GlissRecorder::PropertyChanged, [&changed](const QString& name) { changed << name; });

    // A buffer length of zero and a negative buffer count are dropped silently: the old value
    // stays, no box appears and the host is not told of a change.
    int32_t zero = 0;
    r.SetWaveBufferLengthms(zero);
    int32_t noBuffers = -3;
    r.SetNumberWaveRecordBuffers(noBuffers);
    EXPECT_EQ(r.WaveBufferLengthms(), 50);
    EXPECT_EQ(r.NumberWaveRecordBuffers(), 20);
    EXPECT_TRUE(answers.Boxes().isEmpty());
    EXPECT_TRUE(changed.isEmpty());

    struct Refused {
        int32_t rate, channels;
        QString message;
    };
    // Rate and channel errors, by contrast, are reported with one box each. The old value still
    // stays and PropertyChanged is not raised.
    for (const Refused& c : {Refused{33075, 2, "Invalid SampleRate Specified, must be 11025, 22050, 44100, 48000"},
                             Refused{44100, 3, "Invalid NumberChannels Specified : \nMax = 2"},
                             Refused{44100, 0, "Invalid NumberChannels Specified : \nMax = 2"}}) {
        answers.Forget();
        int32_t rate = c.rate;
        int32_t channels = c.channels;
        // Each case has one bad value, so a rate other than 44100 marks the rate cases and the
        // rest go to the channel let.
        if (c.rate != 44100)
            r.SetSampleRate(rate);
        else
            r.SetNumberChannels(channels);
        // Asserted, not just expected, because the lines below index the first box.
        ASSERT_EQ(answers.Boxes().size(), 1);
        EXPECT_EQ(answers.Boxes().at(0).prompt, c.message);
        EXPECT_EQ(answers.Boxes().at(0).buttons, ui::vbOKOnly);
        EXPECT_EQ(answers.Boxes().at(0).title, QStringLiteral("Glissey"));
    }
    EXPECT_EQ(r.SampleRate(), 44100);
    EXPECT_EQ(r.NumberChannels(), 2);
    EXPECT_TRUE(changed.isEmpty());

    int32_t rate = 22050;
    r.SetSampleRate(rate);
    int32_t mono = 1;
    r.SetNumberChannels(mono);
    // A negative cache length is raised to 0 instead of refused, and the let writes the corrected
    // value back through its reference, so the caller's variable changes from -5 to 0.
    int16_t cache = -5;
    r.SetNumberCacheSeconds(cache);
    EXPECT_EQ(cache, 0);
    EXPECT_EQ(r.NumberCacheSeconds(), 0);
    r.SetRaiseAudioLevelEvents(3);
    r.SetWaveInDeviceNumber(1);
    r.SetTriggerLevel(12);
    r.SetRecordVolume(40);
    // The rate, the channels and the level switch are passed on to the engine as soon as they are
    // set, before a recording starts.
    EXPECT_EQ(r.Engine()->SampleRate(), 22050);
    EXPECT_EQ(r.Engine()->NumberChannels(), 1);
    EXPECT_EQ(r.Engine()->RaiseAudioLevelEvents(), 3);
    EXPECT_EQ(r.WaveInDeviceNumber(), 1);
    EXPECT_FLOAT_EQ(r.RecordVolume(), 40);
    EXPECT_EQ(r.TriggerLevel(), 12);
    // Seven accepted lets run but five names are expected: the trigger level and the record volume
    // change without raising PropertyChanged.
    EXPECT_EQ(changed, (QStringList{"SampleRate", "NumberChannels", "NumberCacheSeconds", "RaiseAudioLevelEvents",
                                    "WaveInDeviceNumber"}));
}

TEST_F(RecorderTest, SavingANewInstanceKeepsOnlyThePositionSwitch)
{
    GlissRecorder& r = make();
    ui::PropertyBag bag;
    r.WriteProperties(bag);
    // The bag leaves out values equal to the default they are written with. This switch is stored
    // because a new instance has it on while its saved default is False; the other settings are at
    // their saved defaults.
    EXPECT_EQ(bag.Names(), QStringList{"RaiseAudioPositionChanged"});
    EXPECT_EQ(bag.ReadProperty("RaiseAudioPositionChanged").toBool(), true);

    // This instance has not been through InitProperties, so its values come from construction and
    // ReadProperties alone.
    GlissRecorder restored;
    restored.ReadProperties(bag);
    EXPECT_TRUE(restored.RaiseAudioPositionChanged());
    EXPECT_EQ(restored.SampleRate(), 44100);
    EXPECT_EQ(restored.NumberWaveRecordBuffers(), 20);

    // Saved data without the key reads the key's default, False.
    GlissRecorder bare;
    bare.ReadProperties(ui::PropertyBag());
    EXPECT_FALSE(bare.RaiseAudioPositionChanged());
}

TEST_F(RecorderTest, SavedSettingsComeBackThroughTheirLets)
{
    GlissRecorder& r = make();
    // The lets take references, so the values need variables of their own. All differ from the
    // defaults, otherwise the bag would drop them.
    int32_t length = 80, rate = 48000, mono = 1, buffers = 12;
    int16_t cache = 7;
    r.SetWaveBufferLengthms(length);
    r.SetSampleRate(rate);
    r.SetNumberChannels(mono);
    r.SetNumberCacheSeconds(cache);
    r.SetNumberWaveRecordBuffers(buffers);
    r.SetWaveInDeviceNumber(1);
    r.SetRaiseAudioPositionChanged(false);
    r.SetRaiseAudioLevelEvents(0);
    r.SetReportErrors(false);
    ui::PropertyBag bag;
    r.WriteProperties(bag);
    // The names are expected in alphabetical order. RaiseAudioPositionChanged is missing since
    // false is its saved default, and the level event switch is stored under the key
    // RaiseLevelChangeEvents.
    EXPECT_EQ(bag.Names(),
              (QStringList{"NumberCacheSeconds", "NumberChannels", "NumberWaveRecordBuffers", "RaiseLevelChangeEvents",
                           "ReportErrors", "SampleRate", "WaveBufferLengthms", "WaveInDeviceNumber"}));
    ui::PropertyBag stored;
    // The settings go through the bag's byte form and back, so the test covers what a host would
    // really store, not just the bag in memory.
    ASSERT_TRUE(stored.FromBytes(bag.ToBytes()));
    GlissRecorder copy;
    copy.ReadProperties(stored);
    EXPECT_EQ(copy.WaveBufferLengthms(), 80);
    EXPECT_EQ(copy.SampleRate(), 48000);
    EXPECT_EQ(copy.NumberChannels(), 1);
    EXPECT_EQ(copy.NumberCacheSeconds(), 7);
    EXPECT_EQ(copy.NumberWaveRecordBuffers(), 12);
    EXPECT_EQ(copy.WaveInDeviceNumber(), 1);
    EXPECT_FALSE(copy.RaiseAudioPositionChanged());
    EXPECT_EQ(copy.RaiseAudioLevelEvents(), 0);
    EXPECT_FALSE(copy.ReportErrors());
}

TEST_F(RecorderTest, PropertyBagValuesOfWrongKindsAreSkippedKeyByKey)
{
    ui::PropertyBag bag;
    // The third argument is the default; each value differs from it, so the bag keeps every entry,
    // including those that cannot be read back as the right type.
    bag.WriteProperty("SampleRate", QStringLiteral("fast"), 44100);
    bag.WriteProperty("NumberChannels", QByteArray("\x01\x02", 2), 2);
    bag.WriteProperty("ReportErrors", QStringLiteral("perhaps"), true);
    // A number, but far beyond int32_t, so it counts as unusable and the 50 ms default stays.
    bag.WriteProperty("WaveBufferLengthms", 1e12, 50);
    bag.WriteProperty("NumberCacheSeconds", QStringLiteral("9"), 4);
    bag.WriteProperty("NumberWaveRecordBuffers", 8, 20);
    bag.WriteProperty("RaiseAudioPositionChanged", QStringLiteral("True"), false);
    GlissRecorder r;
    r.ReadProperties(bag);
    // One bad entry does not stop the reading of the others: text that is no number, raw bytes and
    // an oversized number leave the defaults, while the texts "9" and "True" convert to 9 and
    // true.
    EXPECT_EQ(r.SampleRate(), 44100);
    EXPECT_EQ(r.NumberChannels(), 2);
    EXPECT_TRUE(r.ReportErrors());
    EXPECT_EQ(r.WaveBufferLengthms(), 50);
    EXPECT_EQ(r.NumberCacheSeconds(), 9);
    EXPECT_EQ(r.NumberWaveRecordBuffers(), 8);
    EXPECT_TRUE(r.RaiseAudioPositionChanged());
}

TEST_F(RecorderTest, DeviceNameIsTheCapabilityRecordsPaddedName)
{
    GlissRecorder& r = make();
    // Number 1 is the first entry of the device table that SetUp installed.
    r.SetWaveInDeviceNumber(1);
    const QString name = r.WaveInDeviceName();
    ASSERT_EQ(name.size(), 32);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Capture file")));
    // The name fills a fixed field of 32 characters: the 12 of "Capture file" followed by 20 null
    // characters. The padding is part of the returned string, so a plain comparison with the short
    // name would fail.
    EXPECT_EQ(name.mid(12), QString(20, QChar(0)));
    r.SetWaveInDeviceNumber(0);
    EXPECT_EQ(r.WaveInDeviceName().size(), 32);
}

// ---- Recording PCM

TEST_F(RecorderTest, PcmRecordingIsWrittenBesideAndRenamedOverTheDestination)
{
    GlissRecorder& r = make();
    // An old file at the destination lets the test see that the recording leaves it alone until
    // the close.
    QFile old(dest());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old take");
    old.close();

    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    // The position event comes before RecordOpen, so a handler of it runs while the start is still
    // under way.
    EXPECT_EQ(events.names, (QStringList{"AudioPositionChanged", "RecordOpen", "Recording"}));
    EXPECT_EQ(r.Status(), ersRecording);
    EXPECT_EQ(r.AudioFileName(), dest());
    EXPECT_EQ(r.FormatChunkSize(), 16);
    const QString working = r.TempFileName();
    // The working file lies in the destination's folder, so the step at the close is a rename
    // inside one folder and not a copy between disks.
    EXPECT_EQ(QFileInfo(working).absolutePath(), QFileInfo(dest()).absolutePath());
    EXPECT_TRUE(working.endsWith(QStringLiteral(".WAV"))) << working.toStdString();
    EXPECT_NE(working, dest());
    EXPECT_TRUE(QFile::exists(working));
    // The old destination stays as it was while the recording runs.
    EXPECT_EQ(readAll(dest()), QByteArray("old take"));

    audio::AdvanceManualClock(1000);
    // Audio arrives in 50 ms buffers, so the count may be off by one buffer; 0.06 s covers that
    // with a little room.
    EXPECT_NEAR(r.TotalSecondsRecorded(), 1.0, 0.06);
    EXPECT_EQ(r.TotalPercentageRecorded() > 0, true);
    bool save = true;
    // Clears the events of the start, so the list below holds those of the close alone.
    events.names.clear();
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_TRUE(save);
    EXPECT_EQ(events.names, (QStringList{"Closed", "AudioPositionChanged"}));
    EXPECT_EQ(r.Status(), ersClosed);
    EXPECT_TRUE(r.AudioFileName().isEmpty());
    EXPECT_FALSE(QFile::exists(working));
    EXPECT_EQ(wavFiles(), (QStringList{"capture.wav", "take.wav"}));

    const QByteArray audioBytes = audioOf(dest());
    const int frames = int(audioBytes.size() / 4);
    // 2205 frames are one 50 ms buffer at 44100 Hz, the most that may be missing or extra.
    EXPECT_NEAR(frames, 44100, 2205);
    // With a 16-byte format chunk the cart chunk starts at 20 + 16 = 36 and the data chunk at 36 +
    // 2056 = 2092. The average rate is 44100 * 4 = 176400 bytes per second.
    EXPECT_EQ(chunkReader(dest()), QStringLiteral("OK F=16 tag=1 channels=2 rate=44100 avg=176400 align=4 cart=36 "
                                                  "data=2092 audio=") +
                                       QString::number(audioBytes.size()));
    // The samples are the captured ones, from the start of the capture.
    QByteArray expected;
    for (int f = 0; f < frames; ++f) {
        putLe(expected, uint16_t(leftSample(f)), 2);
        putLe(expected, uint16_t(rightSample(f)), 2);
    }
    // Compared inside EXPECT_TRUE, so a mismatch does not print two arrays of some 176000 bytes.
    EXPECT_TRUE(audioBytes == expected);

    // A second reader, independent of the script above, must find the same chunks and sizes.
    const QString info = runTool(QStringLiteral("sndfile-info"), {dest()}).output;
    EXPECT_TRUE(info.contains(QStringLiteral("fmt  : 16"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("cart : 2048"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("data : ") + QString::number(audioBytes.size()))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("RIFF : ") + QString::number(QFileInfo(dest()).size() - 8)))
        << info.toStdString();
    const QString cart = runTool(QStringLiteral("sndfile-info"), {QStringLiteral("--cart"), dest()}).output;
    static const QRegularExpression version(QStringLiteral("Version\\s*:\\s*0101"));
    EXPECT_TRUE(version.match(cart).hasMatch()) << cart.toStdString();
    const QString soxi = runTool(QStringLiteral("soxi"), {dest()}).output;
    EXPECT_TRUE(soxi.contains(QStringLiteral("Channels       : 2"))) << soxi.toStdString();
    EXPECT_TRUE(soxi.contains(QStringLiteral("Sample Rate    : 44100"))) << soxi.toStdString();
    EXPECT_TRUE(soxi.contains(QStringLiteral("Precision      : 16-bit"))) << soxi.toStdString();
    EXPECT_TRUE(soxi.contains(QString::number(frames) + QStringLiteral(" samples"))) << soxi.toStdString();
}

// The capture stays at 44100 Hz stereo while the recording asks for other formats; the length in
// seconds must survive the conversion even though the byte count changes.
TEST_F(RecorderTest, RatesAndChannelsDifferentFromTheCaptureAreConverted)
{
    struct Case {
        int32_t rate;
        int16_t channels;
        int align;
    };
    // The block size is two bytes per channel: 22050 Hz mono has 2-byte frames and 44100 bytes per
    // second, 48000 Hz stereo has 4-byte frames and 192000.
    for (const Case c : {Case{22050, 1, 2}, Case{48000, 2, 4}, Case{11025, 2, 4}}) {
        SCOPED_TRACE(c.rate);
        GlissRecorder& r = make();
        ASSERT_EQ(r.RecordAudio(dest(), c.rate, c.channels, 1, 0, 0), 0);
        audio::AdvanceManualClock(2000);
        bool save = true;
        EXPECT_EQ(r.CloseRecording(save), 0);
        const QString layout = chunkReader(dest());
        EXPECT_TRUE(
            layout.startsWith(QStringLiteral("OK F=16 tag=1 channels=%1 rate=%2 avg=%3 align=%4 cart=36 data=2092")
                                  .arg(c.channels)
                                  .arg(c.rate)
                                  .arg(c.rate * c.align)
                                  .arg(c.align)))
            << layout.toStdString();
        const double seconds = double(audioOf(dest()).size()) / (c.rate * c.align);
        EXPECT_NEAR(seconds, 2.0, 0.1);
        const QString soxi = runTool(QStringLiteral("soxi"), {QStringLiteral("-r"), dest()}).output.trimmed();
        EXPECT_EQ(soxi, QString::number(c.rate));
        // Removed so the next format starts without an existing destination.
        QFile::remove(dest());
    }
}

TEST_F(RecorderTest, DiscardAndNothingWrittenLeaveNoFile)
{
    struct Case {
        const char* name;
        int32_t flags;
        int64_t ms;
        bool save;
        bool savedAfter;
    };
    // The flag given to CloseRecording is both a request and an answer: with nothing written the
    // host asks to save and gets false back, because there is no audio to keep.
    for (const Case c :
         {Case{"discarded", erfDefault, 500, false, false}, Case{"nothing written", erfDefault, 0, true, false},
          Case{"direct discarded", erfRecordDirectToDestination, 500, false, false},
          Case{"direct kept", erfRecordDirectToDestination, 500, true, true}}) {
        SCOPED_TRACE(c.name);
        GlissRecorder& r = make();
        ASSERT_EQ(r.RecordAudioEx(dest(), 44100, 2, 1, 0, 0, c.flags), 0);
        // In direct mode there is no separate working file, so the name reported for it is the
        // destination itself.
        if (c.flags & erfRecordDirectToDestination) {
            EXPECT_EQ(r.TempFileName(), dest());
        }
        audio::AdvanceManualClock(c.ms);
        bool save = c.save;
        EXPECT_EQ(r.CloseRecording(save), 0);
        EXPECT_EQ(save, c.savedAfter);
        EXPECT_EQ(QFile::exists(dest()), c.savedAfter);
        // The capture file accounts for one entry. Checking the count as well as the destination
        // also catches a working file left behind.
        EXPECT_EQ(wavFiles().size(), c.savedAfter ? 2 : 1);
        QFile::remove(dest());
    }
}

TEST_F(RecorderTest, CloseTwiceAndCloseWithNothingOpen)
{
    GlissRecorder& r = make();
    bool save = true;
    // Closing with nothing open succeeds and still raises both events, so a host may close without
    // asking for the status first.
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_EQ(events.names, (QStringList{"Closed", "AudioPositionChanged"}));
    // The fifth argument is the trigger level. It replaces the property for this recording, and
    // the close sets it back to 0.
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 7, 0), 0);
    EXPECT_EQ(r.TriggerLevel(), 7);
    events.names.clear();
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_EQ(r.TriggerLevel(), 0);
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_EQ(events.names, (QStringList{"Closed", "AudioPositionChanged", "Closed", "AudioPositionChanged"}));
}

TEST_F(RecorderTest, StartingWhileARecordingIsOpenFinishesAndKeepsIt)
{
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    audio::AdvanceManualClock(400);
    // The second start closes the first recording as a saved one, which is why one Closed event
    // appears and take.wav is complete before next.wav begins, with its own rate and channels.
    ASSERT_EQ(r.RecordAudio(dest(QStringLiteral("next.wav")), 22050, 1, 1, 0, 0), 0);
    EXPECT_EQ(events.count("Closed"), 1);
    EXPECT_TRUE(chunkReader(dest()).startsWith(QStringLiteral("OK F=16 tag=1 channels=2 rate=44100")));
    // 0.4 s at 176400 bytes per second is 70560 bytes.
    EXPECT_NEAR(double(audioOf(dest()).size()) / 176400, 0.4, 0.06);
    audio::AdvanceManualClock(400);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_TRUE(chunkReader(dest(QStringLiteral("next.wav")))
                    .startsWith(QStringLiteral("OK F=16 tag=1 channels=1 rate=22050")));
    EXPECT_EQ(wavFiles(), (QStringList{"capture.wav", "next.wav", "take.wav"}));
}

TEST_F(RecorderTest, DestroyingTheControlKeepsTheRecording)
{
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    audio::AdvanceManualClock(400);
    // No CloseRecording comes first: the destructor itself has to complete the sizes and put the
    // file under its final name.
    recorder.reset();
    EXPECT_TRUE(chunkReader(dest()).startsWith(QStringLiteral("OK F=16"))) << chunkReader(dest()).toStdString();
    // 400 ms make 70560 bytes. One missing 50 ms buffer of 8820 bytes would leave 61740, still
    // above the limit.
    EXPECT_GT(audioOf(dest()).size(), 60000);
}

// ---- Destinations that cannot be replaced

TEST_F(RecorderTest, DestinationThatCannotBeReplacedIsRefusedAtTheStart)
{
    struct Case {
        const char* name;
        bool readOnlyFile;
        bool readOnlyFolder;
        bool isFolder;
        int32_t flags;
    };
    // The refusal comes at the start, before any audio is taken, and is the same for direct and
    // working-file recordings. RecordAudioEx returns 75 while PlayerError carries -75.
    for (const Case c : {Case{"read-only file", true, false, false, erfDefault},
                         Case{"read-only file, direct", true, false, false, erfRecordDirectToDestination},
                         Case{"folder not writable", false, true, false, erfDefault},
                         Case{"folder not writable, direct", false, true, false, erfRecordDirectToDestination},
                         Case{"a folder of that name", false, false, true, erfDefault}}) {
        SCOPED_TRACE(c.name);
        const QString sub = folder + QStringLiteral("/locked");
        QDir().mkpath(sub);
        const QString target = sub + QStringLiteral("/take.wav");
        if (c.isFolder) {
            QDir().mkpath(target);
        } else {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        if (c.readOnlyFile)
            ::chmod(QFile::encodeName(target).constData(), 0444);
        // Done after the file was created, as a folder without write permission would not take the
        // new file.
        if (c.readOnlyFolder)
            ::chmod(QFile::encodeName(sub).constData(), 0555);
        GlissRecorder& r = make();
        answers.Forget();
        EXPECT_EQ(r.RecordAudioEx(target, 44100, 2, 1, 0, 0, c.flags), 75);
        EXPECT_EQ(answers.BoxTexts(), QStringList{QStringLiteral("There was a problem deleting ") + target});
        EXPECT_EQ(events.errors, QList<int32_t>{-75});
        EXPECT_EQ(r.Status(), ersClosed);
        EXPECT_EQ(r.Engine()->StreamStatus() == 2, false);
        ::chmod(QFile::encodeName(sub).constData(), 0755);
        // Just the original entry may be there: a refused start leaves no working file behind. The
        // folder's permissions are restored above so the clean-up can delete its contents.
        EXPECT_EQ(QDir(sub).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"take.wav"});
        if (!c.isFolder) {
            EXPECT_EQ(readAll(target), QByteArray("keep me"));
        }
        ::chmod(QFile::encodeName(target).constData(), 0644);
        QDir(sub).removeRecursively();
        // The fixture's events outlive the recorder that make() replaces, so without this the next
        // case would also see the earlier errors.
        events = Events();
    }
}

TEST_F(RecorderTest, EmptyOrUnmappedDestinationIsRefused)
{
    struct Case {
        QString name;
        int32_t number;
    };
    // An empty name gives 75 and a path on an unmapped drive letter 68. The box names the path as
    // given, so for the empty name its text ends after "deleting ".
    for (const Case& c : {Case{QString(), 75}, Case{QStringLiteral("Q:\\Carts\\take.wav"), 68}}) {
        SCOPED_TRACE(c.name.toStdString());
        GlissRecorder& r = make();
        answers.Forget();
        EXPECT_EQ(r.RecordAudio(c.name, 44100, 2, 1, 0, 0), c.number);
        EXPECT_EQ(events.errors, QList<int32_t>{-c.number});
        EXPECT_EQ(answers.BoxTexts(), QStringList{QStringLiteral("There was a problem deleting ") + c.name});
        EXPECT_EQ(r.Status(), ersClosed);
        EXPECT_EQ(wavFiles(), QStringList{"capture.wav"});
        events = Events();
    }
}

TEST_F(RecorderTest, RefusalWithoutReportErrorsShowsNoBox)
{
    QFile file(dest());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ::chmod(QFile::encodeName(dest()).constData(), 0444);
    GlissRecorder& r = make();
    // Switching the reports off hides the box alone; the return value and the PlayerError event
    // stay, so the host still learns of the refusal.
    r.SetReportErrors(false);
    answers.Forget();
    EXPECT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 75);
    EXPECT_TRUE(answers.Boxes().isEmpty());
    EXPECT_EQ(events.errors, QList<int32_t>{-75});
    ::chmod(QFile::encodeName(dest()).constData(), 0644);
}

TEST_F(RecorderTest, FolderRemovedDuringTheRecordingEndsCleanly)
{
    const QString sub = folder + QStringLiteral("/carts");
    ASSERT_TRUE(QDir().mkpath(sub));
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(sub + QStringLiteral("/take.wav"), 44100, 2, 1, 0, 0), 0);
    audio::AdvanceManualClock(300);
    // The folder goes while the file is open. The system lets the process go on writing to the
    // deleted file, so the trouble has to be handled when the recording is finished.
    ASSERT_TRUE(QDir(sub).removeRecursively());
    audio::AdvanceManualClock(300);
    bool save = true;
    const int32_t result = r.CloseRecording(save);
    EXPECT_NE(result, 0);
    // One error for the whole recording, with the same number the close returns. This differs from
    // a refused start, where the event carries the negated number.
    EXPECT_EQ(events.errors, QList<int32_t>{result});
    EXPECT_EQ(r.Status(), ersClosed);
    // The close must not bring the removed folder back.
    EXPECT_FALSE(QFileInfo::exists(sub));
}

TEST_F(RecorderTest, WorkingFileIsNeverWrittenThroughALink)
{
    // A link in the destination's place is replaced at close, never written through.
    const QString elsewhere = folder + QStringLiteral("/elsewhere.bin");
    QFile other(elsewhere);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("untouched");
    other.close();
    // Creates a link named take.wav that points to elsewhere.bin. Opening the destination for
    // writing would follow it and overwrite the other file.
    ASSERT_TRUE(QFile::link(elsewhere, dest()));
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    audio::AdvanceManualClock(200);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_EQ(readAll(elsewhere), QByteArray("untouched"));
    // The rename replaces the link itself, so the destination is an ordinary file afterwards and
    // the link's target keeps its bytes.
    EXPECT_FALSE(QFileInfo(dest()).isSymLink());
    EXPECT_TRUE(chunkReader(dest()).startsWith(QStringLiteral("OK")));
}

TEST_F(RecorderTest, FailedRenameKeepsTheRecordingUnderItsWorkingName)
{
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    // Read while the recording is open, because the name is needed after the close to find the
    // file.
    const QString working = r.TempFileName();
    audio::AdvanceManualClock(300);
    // A folder that is not empty took the destination's name meanwhile.
    ASSERT_TRUE(QDir().mkpath(dest() + QStringLiteral("/inside")));
    bool save = true;
    const int32_t result = r.CloseRecording(save);
    EXPECT_NE(result, 0);
    EXPECT_EQ(events.errors, QList<int32_t>{result});
    // The failed rename does not cut the close short: the two closing events still come last, in
    // their usual order.
    EXPECT_EQ(events.names.mid(events.names.size() - 2), (QStringList{"Closed", "AudioPositionChanged"}));
    EXPECT_TRUE(QFileInfo(dest()).isDir());
    // The recording is complete under its working name, with the right sizes, so a user can still
    // recover it.
    EXPECT_TRUE(chunkReader(working).startsWith(QStringLiteral("OK F=16"))) << chunkReader(working).toStdString();
}

// ---- Waiting starts, the trigger, the delayed file

TEST_F(RecorderTest, TriggerComparesLeftAtOrAboveAndRightAbove)
{
    struct Case {
        int16_t trigger, left, right;
        bool fires;
    };
    // The comparison is lopsided: the left level fires when equal to the trigger (10, 10, 0), but
    // the right must exceed it, so (10, 9, 10) keeps waiting and (10, 9, 11) fires. With trigger 0
    // a left level of 0 is enough.
    for (const Case c : {Case{10, 10, 0, true}, Case{10, 9, 10, false}, Case{10, 9, 11, true}, Case{10, 0, 0, false},
                         Case{0, 0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.trigger << " " << c.left << " " << c.right);
        GlissRecorder& r = make();
        // A trigger level of 0 starts recording at once, so the waiting state needs the pause flag
        // in that case.
        const int32_t flags = c.trigger == 0 ? erfEnterPauseModeImmediately : erfDefault;
        ASSERT_EQ(r.RecordAudioEx(dest(), 44100, 2, 1, c.trigger, 0, flags), 0);
        EXPECT_EQ(r.Status(), ersWaitingLevel);
        EXPECT_TRUE(r.TriggerLevelActive());
        EXPECT_TRUE(r.Engine()->StartPaused());
        QList<std::pair<int, int>> levels;
        QObject::connect(&r, &GlissRecorder::AudioLevelChanged,
                         [&levels](int16_t left, int16_t right) { levels << std::make_pair(int(left), int(right)); });
        // The level is raised on the engine by hand and the clock stands still, so no captured
        // level mixes with the chosen pair.
        emit r.Engine()->LevelChanged(c.left, c.right);
        // The host gets the level whether or not it fires the trigger.
        EXPECT_EQ(levels, (QList<std::pair<int, int>>{{c.left, c.right}}));
        EXPECT_EQ(r.Status(), c.fires ? ersRecording : ersWaitingLevel);
        EXPECT_EQ(r.TriggerLevelActive(), !c.fires);
        EXPECT_EQ(events.count("Recording"), c.fires ? 1 : 0);
        bool save = false;
        r.CloseRecording(save);
        events = Events();
    }
}

TEST_F(RecorderTest, TriggerStartsWritingFromTheLoudAudio)
{
    // Half a second of silence, then the counting pattern.
    writeCaptureWav(capture, 44100, 2, countingStereo(44100 * 3, 22050));
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 10, 0), 0);
    // Recording is missing here: while the trigger waits, the file is open but the event is held
    // back until audio is written.
    EXPECT_EQ(events.names, (QStringList{"AudioPositionChanged", "RecordOpen"}));
    // The silence lasts 22050 / 44100 = 0.5 s, so at 400 ms nothing can have fired yet.
    audio::AdvanceManualClock(400);
    EXPECT_EQ(r.Status(), ersWaitingLevel);
    audio::AdvanceManualClock(600);
    EXPECT_EQ(r.Status(), ersRecording);
    EXPECT_EQ(events.count("Recording"), 1);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    const QByteArray audioBytes = audioOf(dest());
    ASSERT_GT(audioBytes.size(), 4 * 2205);
    // Nothing of the silence is in the file: the first frame written is loud.
    const int16_t first = int16_t(uint8_t(audioBytes[0]) | (uint8_t(audioBytes[1]) << 8));
    EXPECT_GE(std::abs(first), 8000);
    // Of the 1.0 s captured about 0.5 s is loud, some 88200 bytes. The limit of 0.6 s, 105840
    // bytes, would be passed if the silence were written too.
    EXPECT_LT(audioBytes.size(), 4 * 44100 * 6 / 10);
}

TEST_F(RecorderTest, FirstBufferAfterTheTriggerIsTrimmedInStepsOf48Bytes)
{
    // The capture turns loud 1000 frames into a 50 ms buffer (2205 frames): the scan tests every
    // 12th stereo frame, so the written audio starts at frame 1008 of that buffer.
    const int loudFrom = 10 * 2205 + 1000;
    writeCaptureWav(capture, 44100, 2, countingStereo(44100 * 3, loudFrom));
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 10, 0), 0);
    audio::AdvanceManualClock(800);
    EXPECT_EQ(r.Status(), ersRecording);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    const QByteArray audioBytes = audioOf(dest());
    ASSERT_GE(audioBytes.size(), 8);
    // 12 frames of 4 bytes are 48 bytes. The first multiple of 12 at or after 1000 is 84 * 12 =
    // 1008, so the 8 loud frames 1000 to 1007 are cut. Counted from the start of the capture this
    // is frame 23058, with left 9406 and right -17174.
    const int firstFrame = 10 * 2205 + 1008;
    QByteArray expected;
    putLe(expected, uint16_t(leftSample(firstFrame)), 2);
    putLe(expected, uint16_t(rightSample(firstFrame)), 2);
    putLe(expected, uint16_t(leftSample(firstFrame + 1)), 2);
    putLe(expected, uint16_t(rightSample(firstFrame + 1)), 2);
    // Two frames pin the position: a start one frame off would change the left value by 7 and the
    // right by 3.
    EXPECT_EQ(audioBytes.left(8).toHex(), expected.toHex());
}

TEST_F(RecorderTest, HostResumeEndsTheInitialPause)
{
    GlissRecorder& r = make();
    // At trigger 0 any level would end the wait, so level events are switched off and the resume
    // is left as the way out.
    r.SetRaiseAudioLevelEvents(0);
    ASSERT_EQ(r.RecordAudioEx(dest(), 44100, 2, 1, 0, 0, erfEnterPauseModeImmediately), 0);
    audio::AdvanceManualClock(300);
    EXPECT_EQ(r.Status(), ersWaitingLevel);
    // The flag's value (2) also puts the file off until the resume: nothing to pause yet.
    EXPECT_EQ(wavFiles(), QStringList{"capture.wav"});
    EXPECT_EQ(r.PauseRecording(), -1);
    // The resume creates the file and starts writing to it, so the file count goes from one to two
    // here.
    EXPECT_EQ(r.ResumeRecording(), 0);
    EXPECT_EQ(wavFiles().size(), 2);
    EXPECT_EQ(r.Status(), ersRecording);
    audio::AdvanceManualClock(1000);
    // The 300 ms of waiting do not count; the recorded time starts at the resume.
    EXPECT_NEAR(r.TotalSecondsRecorded(), 1.0, 0.06);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    // What was captured during the wait is not in the file.
    EXPECT_NEAR(double(audioOf(dest()).size()) / 176400, 1.0, 0.06);
}

TEST_F(RecorderTest, DelayedFileIsCreatedAtTheFirstResume)
{
    struct Case {
        int32_t flags;
        bool waits;
    };
    // The value 4 neither pauses nor delays: that start records at once and has its file straight
    // away, the same as a start without flags.
    for (const Case c : {Case{erfDelayCreateFileUntilResume, true}, Case{4, false}}) {
        SCOPED_TRACE(c.flags);
        GlissRecorder& r = make();
        r.SetRaiseAudioLevelEvents(0);
        ASSERT_EQ(r.RecordAudioEx(dest(), 44100, 2, 1, 0, 0, c.flags), 0);
        // RecordOpen is raised at the start even when no file exists yet, so a host cannot take it
        // as proof that there is one.
        EXPECT_TRUE(events.names.contains("RecordOpen"));
        if (c.waits) {
            EXPECT_EQ(r.Status(), ersWaitingLevel);
            EXPECT_EQ(wavFiles(), QStringList{"capture.wav"});
            audio::AdvanceManualClock(200);
            EXPECT_EQ(r.ResumeRecording(), 0);
        }
        EXPECT_EQ(r.Status(), ersRecording);
        EXPECT_EQ(wavFiles().size(), 2);
        audio::AdvanceManualClock(500);
        bool save = true;
        EXPECT_EQ(r.CloseRecording(save), 0);
        // The 200 ms waited in the delayed case are left out, so both cases end with the same 0.5
        // s.
        EXPECT_NEAR(double(audioOf(dest()).size()) / 176400, 0.5, 0.06);
        QFile::remove(dest());
        events = Events();
    }
}

TEST_F(RecorderTest, PendingFileThatCannotBeCreatedKeepsWaiting)
{
    const QString sub = folder + QStringLiteral("/carts");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString target = sub + QStringLiteral("/take.wav");
    GlissRecorder& r = make();
    r.SetRaiseAudioLevelEvents(0);
    ASSERT_EQ(r.RecordAudioEx(target, 44100, 2, 1, 0, 0, erfDelayCreateFileUntilResume), 0);
    // The folder goes before the first resume.
    ASSERT_TRUE(QDir(sub).removeRecursively());
    answers.Forget();
    // The failure is told by a box and the result -1, without a PlayerError, and the recorder
    // stays in the waiting state so that the resume can be tried again.
    EXPECT_EQ(r.ResumeRecording(), -1);
    EXPECT_EQ(answers.BoxTexts(), QStringList{"There was a problem opening the file to record."});
    EXPECT_EQ(r.Status(), ersWaitingLevel);
    EXPECT_TRUE(events.errors.isEmpty());
    // Once the folder is back the next resume creates the file.
    ASSERT_TRUE(QDir().mkpath(sub));
    // The same recording continues: no new start is needed, and the file is made on this second
    // attempt.
    EXPECT_EQ(r.ResumeRecording(), 0);
    EXPECT_EQ(r.Status(), ersRecording);
    audio::AdvanceManualClock(200);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_TRUE(chunkReader(target).startsWith(QStringLiteral("OK F=16")));
}

// ---- Pause, resume, the length limit

TEST_F(RecorderTest, PauseAndResumeCountOnlyTheRecordedTime)
{
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    audio::AdvanceManualClock(3200);
    EXPECT_EQ(r.PauseRecording(), 0);
    EXPECT_EQ(r.Status(), ersPaused);
    // The device keeps capturing during the pause. These 1.5 s move the capture on but must not
    // reach the file or the count.
    audio::AdvanceManualClock(1500);
    EXPECT_NEAR(r.TotalSecondsRecorded(), 3.2, 0.06);
    EXPECT_EQ(r.ResumeRecording(), 0);
    audio::AdvanceManualClock(2000);
    // 3.2 s before the pause and 2.0 s after it; the 1.5 s between are left out.
    EXPECT_NEAR(r.TotalSecondsRecorded(), 5.2, 0.06);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    const QByteArray audioBytes = audioOf(dest());
    EXPECT_NEAR(double(audioBytes.size()) / 176400, 5.2, 0.06);
    // The audio after the pause continues from where the capture was at the resume.
    const auto pausedFrame = static_cast<int>(std::lround(3.2 * 44100));
    // Frame 3.2 * 44100 = 141120 at 4 bytes a frame is byte 564480, the place in the file where
    // the audio after the pause begins.
    const qsizetype at = qsizetype(pausedFrame) * 4;
    ASSERT_GT(audioBytes.size(), at + 4);
    const int16_t left = int16_t(uint8_t(audioBytes[at]) | (uint8_t(audioBytes[at + 1]) << 8));
    // Had the capture stood still, this sample would be leftSample(141120) = 15840. The pause
    // moves it 66150 frames on, where the pattern gives 18890.
    EXPECT_NE(left, leftSample(pausedFrame));
}

TEST_F(RecorderTest, PauseAndResumeWithoutARunningStreamFail)
{
    GlissRecorder& r = make();
    // With no stream both calls return -1 and raise nothing, so a refused pause cannot be mistaken
    // for a Paused event.
    EXPECT_EQ(r.PauseRecording(), -1);
    EXPECT_EQ(r.ResumeRecording(), -1);
    EXPECT_TRUE(events.names.isEmpty());
}

TEST_F(RecorderTest, LengthLimitPausesAndRepeatsTheEndEveryTick)
{
    GlissRecorder& r = make();
    // The last argument is the wanted length in seconds, which becomes the limit because the disk
    // has more room than that.
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 1.0f), 0);
    EXPECT_FLOAT_EQ(r.AudioLength(), 1.0f);
    audio::AdvanceManualClock(1000);
    // 60 ms more carries the recording past the limit by over one 50 ms buffer, so the end must
    // have been noticed by now.
    audio::AdvanceManualClock(60);
    EXPECT_EQ(r.Status(), ersPaused);
    // Exactly 1.0 although 1.06 s have passed: the counts are held at the limit, so the remainder
    // does not go negative and the percentage stops at 100.
    EXPECT_FLOAT_EQ(r.TotalSecondsRecorded(), 1.0f);
    EXPECT_FLOAT_EQ(r.TotalSecondsRemain(), 0.0f);
    EXPECT_FLOAT_EQ(r.TotalPercentageRecorded(), 100.0f);
    const int ends = events.count("RecordingEndReached");
    EXPECT_GE(ends, 1);
    audio::AdvanceManualClock(100);
    // 100 ms are two 50 ms ticks. At the limit each tick raises both the end and Paused again, so
    // a host must be ready for repeats.
    EXPECT_EQ(events.count("RecordingEndReached"), ends + 2);
    EXPECT_EQ(events.count("Paused"), ends + 2);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    // The length of the last recording can still be read after the close.
    EXPECT_FLOAT_EQ(r.AudioLength(), 1.0f);
    EXPECT_NEAR(double(audioOf(dest()).size()) / 176400, 1.0, 0.06);
}

TEST_F(RecorderTest, NoLimitWhenTheRecordLengthIsAboveTheDiskSpace)
{
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 1e9f), 0);
    EXPECT_GT(r.AudioLength(), 1.0f);
    // The size is capped at 2147483647 bytes, about 12173.94 s at 176400 bytes per second; the
    // extra second leaves room for float rounding. The wished 1e9 s is far beyond that and is not
    // taken.
    EXPECT_LE(r.AudioLength(), float(2147483647.0 / 176400) + 1);
    audio::AdvanceManualClock(500);
    EXPECT_NEAR(r.TotalSecondsRecorded(), 0.5, 0.06);
    EXPECT_GT(r.TotalSecondsRemain(), 0);
    EXPECT_EQ(r.Status(), ersRecording);
}

// Tests the calculation alone, with made-up amounts of free space, so the result does not depend
// on the disk of the machine.
TEST(RecordingSpace, DiskSpaceBecomesTheLengthLimit)
{
    struct Case {
        uint64_t freeBytes;
        float recordLength;
        double usable;
        bool roundedDown;
        float audioLength;
    };
    const uint64_t gib = 1024ull * 1024 * 1024;
    // 1764000 free bytes at 176400 a second give 10 s. A wish of 5 s is shorter and wins, 20 s is
    // cut to 10, and 0 or -1 mean no wish. 0x80000000 is the first size above the cap, so it
    // counts as rounded down.
    for (const Case c : {Case{3 * gib, 0, 2147483647.0, true, 12173.94f}, Case{1764000, 0, 1764000, false, 10},
                         Case{1764000, 5, 1764000, false, 5}, Case{1764000, 20, 1764000, false, 10},
                         Case{0x80000000ull, 0, 2147483647.0, true, 12173.94f}, Case{0, 3, 0, false, 0},
                         Case{4 * gib + 10, -1, 2147483647.0, true, 12173.94f}}) {
        SCOPED_TRACE(c.freeBytes);
        const GlissRecorder::RecordingSpace space =
            GlissRecorder::RecordingSpaceFor(c.freeBytes, 176400, 4, c.recordLength);
        EXPECT_DOUBLE_EQ(space.usableBytes, c.usable);
        EXPECT_EQ(space.roundedDown, c.roundedDown);
        EXPECT_NEAR(space.audioLength, c.audioLength, 0.01);
        // The division is rounded, not cut: 2147483647 / 4 = 536870911.75 becomes 536870912
        // blocks, while 1764000 / 4 is 441000 exactly.
        EXPECT_EQ(space.blocks, int32_t(std::nearbyint(c.usable / 4)));
    }
    // A format with no byte rate gives no limit.
    EXPECT_EQ(GlissRecorder::RecordingSpaceFor(1764000, 0, 0, 0).audioLength, 0.0f);
}

// ---- Events that reach back into the recorder

TEST_F(RecorderTest, HostClosingFromTheBufferEventStopsTheBuffer)
{
    GlissRecorder& r = make();
    int buffers = 0;
    QObject handlerLife; // the handler's connection ends with the test
    QObject::connect(&r, &GlissRecorder::BufferRecieved, &handlerLife, [&](const char* data, int32_t size) {
        EXPECT_NE(data, nullptr);
        EXPECT_GT(size, 0);
        // The handler closes the recording in the middle of the third buffer's own processing, so
        // the recorder has to notice on return that its file is gone.
        if (++buffers == 3) {
            bool save = true;
            r.CloseRecording(save);
        }
    });
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    audio::AdvanceManualClock(500);
    // 500 ms would bring ten buffers; after the close inside the third no more are handed out.
    EXPECT_EQ(buffers, 3);
    EXPECT_EQ(r.Status(), ersClosed);
    // 0.1 s is two buffers: the event comes before its buffer is written, so the third one is
    // dropped when its handler closes the file.
    EXPECT_NEAR(double(audioOf(dest()).size()) / 176400, 0.1, 0.01);
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(RecorderTest, HostStartingAnotherRecordingFromThePositionEventWins)
{
    GlissRecorder& r = make();
    // Puts the counter at 2^30 + 1, so the next opened file makes it start over.
    r.SetOpenedFileCounterForTest(1073741825);
    bool restarted = false;
    // The handler's connection ends with the test (the recorder outlives it until the tear-down).
    QObject handlerLife;
    QObject::connect(&r, &GlissRecorder::AudioPositionChanged, &handlerLife, [&] {
        // The event also comes from the close and from the second start below. The flag, set
        // before either call, stops the handler from starting a third recording.
        if (restarted || r.AudioFileName() != dest())
            return;
        restarted = true;
        // The first recording is dropped, so take.wav must not exist at the end.
        bool keep = false;
        r.CloseRecording(keep);
        EXPECT_EQ(r.RecordAudio(dest(QStringLiteral("second.wav")), 44100, 2, 1, 0, 0), 0);
    });
    // The outer start still returns 0, though by then the recorder belongs to the recording
    // started inside the handler.
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    EXPECT_TRUE(restarted);
    // The counter wrapped past 2^30 at the first file; the second start took over.
    EXPECT_EQ(r.OpenedFileCounter(), 2);
    EXPECT_EQ(r.AudioFileName(), dest(QStringLiteral("second.wav")));
    EXPECT_EQ(r.Status(), ersRecording);
    // One RecordOpen and one Recording, both for second.wav. The outer start sees that it was
    // overtaken and leaves its remaining events out.
    EXPECT_EQ(events.count("RecordOpen"), 1);
    EXPECT_EQ(events.count("Recording"), 1);
    audio::AdvanceManualClock(300);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_FALSE(QFile::exists(dest()));
    EXPECT_NEAR(double(audioOf(dest(QStringLiteral("second.wav"))).size()) / 176400, 0.3, 0.06);
}

TEST_F(RecorderTest, DeviceNumberNoDeviceHasRaisesTheEnginesError)
{
    GlissRecorder& r = make();
    r.SetWaveInDeviceNumber(9);
    // The start itself succeeds; the missing device is reported by the engine through PlayerError
    // with its own code, so a host that looks at the result alone would miss it.
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    EXPECT_EQ(events.errors, QList<int32_t>{audio::MMSYSERR_BADDEVICEID});
    audio::AdvanceManualClock(300);
    EXPECT_NE(r.Status(), ersRecording);
    bool save = true;
    EXPECT_EQ(r.CloseRecording(save), 0);
    // No audio came in, so the close succeeds but answers that nothing was saved.
    EXPECT_FALSE(save);
    EXPECT_FALSE(QFile::exists(dest()));
}

// ---- Formats

TEST_F(RecorderTest, FormatTheTableCannotMakeFailsTheStartAndCloses)
{
    struct Case {
        const char* name;
        int32_t rate;
        int16_t channels;
        int16_t tag;
    };
    // Both requests pass the destination checks and fail when the format is built, so the start
    // has to undo what it has already opened.
    for (const Case c : {Case{"ADPCM, a tag the table does not know", 44100, 2, 2},
                         Case{"Layer II at a rate it cannot code", 11025, 2, 0x50}}) {
        SCOPED_TRACE(c.name);
        QFile old(dest());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old take");
        old.close();
        GlissRecorder& r = make();
        events = Events();
        answers.Forget();
        EXPECT_EQ(r.RecordAudio(dest(), c.rate, c.channels, c.tag, 0, 0), 512);
        EXPECT_EQ(events.errors, QList<int32_t>{512});
        // The failure is told first and then the usual close follows. RecordOpen and Recording do
        // not appear, so the host never sees a recording that was not running.
        EXPECT_EQ(events.names, (QStringList{"PlayerError", "Closed", "AudioPositionChanged"}));
        EXPECT_EQ(answers.Boxes().size(), 1);
        EXPECT_EQ(r.Status(), ersClosed);
        EXPECT_NE(r.Engine()->StreamStatus(), 2);
        // Through a working file the old destination is left as it was.
        EXPECT_EQ(readAll(dest()), QByteArray("old take"));
        // The working file of the failed start is gone; the two remaining names are the capture
        // and the untouched old take.
        EXPECT_EQ(wavFiles(), (QStringList{"capture.wav", "take.wav"}));
        events = Events();
    }
}

TEST_F(RecorderTest, MpegRecordingsCarryTheirFormatRecordAndReadBack)
{
    struct Case {
        int16_t tag;
        int32_t rate;
        int16_t channels;
        int formatSize;
        const char* codec;
    };
    // The capture is 48000 Hz here, so the first case keeps its rate and the others have to be
    // converted on the way to the encoder.
    writeCaptureWav(capture, 48000, 2, sineStereo(48000, 5));
    for (const Case c : {Case{0x50, 48000, 2, 40, "mp2"}, Case{0x55, 44100, 2, 30, "mp3"},
                         Case{0x55, 22050, 1, 30, "mp3"}, Case{0x50, 32000, 1, 40, "mp2"}}) {
        SCOPED_TRACE(c.codec);
        GlissRecorder& r = make();
        int32_t rate = 48000;
        // Sets the rate the engine captures at; the rate of the recorded file is the separate
        // argument of RecordAudio.
        r.SetSampleRate(rate);
        ASSERT_EQ(r.RecordAudio(dest(), c.rate, c.channels, c.tag, 0, 0), 0);
        // Compressed formats carry a longer format chunk, 40 bytes for tag 0x50 and 30 for 0x55,
        // which moves everything behind it in the file.
        EXPECT_EQ(r.FormatChunkSize(), c.formatSize);
        audio::AdvanceManualClock(2000);
        bool save = true;
        EXPECT_EQ(r.CloseRecording(save), 0);
        ASSERT_TRUE(save);
        const QString layout = chunkReader(dest());
        // For 40 bytes the cart chunk is at 60 and the data at 2116, for 30 bytes at 50 and 2106.
        // Both lengths are even, so no pad byte comes between.
        const int cart = 20 + c.formatSize;
        EXPECT_TRUE(layout.startsWith(QStringLiteral("OK F=%1 tag=%2 channels=%3 rate=%4 ")
                                          .arg(c.formatSize)
                                          .arg(c.tag)
                                          .arg(c.channels)
                                          .arg(c.rate)))
            << layout.toStdString();
        EXPECT_TRUE(layout.contains(QStringLiteral("cart=%1 data=%2 ").arg(cart).arg(cart + 2056)))
            << layout.toStdString();
        const QString probe =
            runTool(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("stream=codec_name,codec_tag,sample_rate,channels:format=duration"),
                     QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), dest()})
                .output;
        EXPECT_TRUE(probe.contains(QStringLiteral("codec_name=") + c.codec)) << probe.toStdString();
        EXPECT_TRUE(probe.contains(QStringLiteral("sample_rate=%1").arg(c.rate))) << probe.toStdString();
        EXPECT_TRUE(probe.contains(QStringLiteral("channels=%1").arg(c.channels))) << probe.toStdString();
        // The tag is padded to four hexadecimal digits as the tool prints it, so 0x55 is looked up
        // as 0x0055.
        EXPECT_TRUE(probe.contains(QStringLiteral("codec_tag=0x%1").arg(c.tag, 4, 16, QLatin1Char('0'))))
            << probe.toStdString();
        static const QRegularExpression durationLine(QStringLiteral("duration=([0-9.]+)"));
        const QRegularExpressionMatch duration = durationLine.match(probe);
        ASSERT_TRUE(duration.hasMatch()) << probe.toStdString();
        // Encoded audio comes in whole frames, so the length does not meet 2.0 s exactly; the
        // tolerance is wider than for PCM.
        EXPECT_NEAR(duration.captured(1).toDouble(), 2.0, 0.15);
        QFile::remove(dest());
    }
}

// ---- A failed write

TEST_F(RecorderTest, FewBuffersOfALowCaptureRateAreCompressedWhole)
{
    // Captured at 11025 Hz mono, recorded at 44100 Hz stereo: each buffer grows eightfold before
    // the compression takes it, however few buffers the engine has.
    writeCaptureWav(capture, 11025, 1, std::vector<int16_t>(11025 * 5, 1000));
    // One buffer is the tightest case, 20 the default. The result must not depend on the count, so
    // the same checks run for all three.
    for (int32_t buffers : {1, 3, 20}) {
        SCOPED_TRACE(buffers);
        GlissRecorder& r = make();
        int32_t rate = 11025;
        r.SetSampleRate(rate);
        int32_t channels = 1;
        r.SetNumberChannels(channels);
        r.SetNumberWaveRecordBuffers(buffers);
        ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 0x55, 0, 0), 0);
        audio::AdvanceManualClock(2000);
        bool save = true;
        EXPECT_EQ(r.CloseRecording(save), 0);
        EXPECT_TRUE(save);
        // A conversion area too small for the grown buffer would lose audio or fail to encode; the
        // boxes, the errors and the duration below would show it.
        EXPECT_TRUE(answers.BoxTexts().isEmpty()) << answers.BoxTexts().join('|').toStdString();
        EXPECT_EQ(events.count("PlayerError"), 0);
        const QString probe = runTool(QStringLiteral("ffprobe"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                       QStringLiteral("format=duration"), QStringLiteral("-of"),
                                       QStringLiteral("default=noprint_wrappers=1"), dest()})
                                  .output;
        static const QRegularExpression durationLine(QStringLiteral("duration=([0-9.]+)"));
        const QRegularExpressionMatch duration = durationLine.match(probe);
        ASSERT_TRUE(duration.hasMatch()) << probe.toStdString();
        EXPECT_NEAR(duration.captured(1).toDouble(), 2.0, 0.15);
        answers.Forget();
        events = Events();
        QFile::remove(dest());
    }
}

TEST_F(RecorderTest, FirstFailedWritePausesWithOneMessageAndOneError)
{
    GlissRecorder& r = make();
    // The message shows whatever ReportErrors says.
    r.SetReportErrors(false);
    // No seconds of cache, so the recorder does not hold audio back in memory and the failure
    // shows during the recording and not first at the close.
    int16_t cache = 0;
    r.SetNumberCacheSeconds(cache);
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    // 200 ms are 35280 bytes of audio, which with the 2100-byte header make 37380, just below the
    // limit set next. One more buffer of 8820 passes it.
    audio::AdvanceManualClock(200);
    // The disk takes no more than 40000 bytes of any file from here on.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise its own limit
    // again afterwards.
    small.rlim_cur = 40000;
    // The default action of this signal ends the process. Ignored, the write over the limit
    // returns an error instead, which is what the recorder has to handle.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    answers.Forget();
    events = Events();
    audio::AdvanceManualClock(1000);
    // Restored before the checks, since the tools started below inherit the limits of this
    // process.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(answers.BoxTexts(), QStringList{"Failed to write data during 'WriteAudioData'"});
    // 1000 ms bring some twenty buffers, but the first failure pauses the recording, so the later
    // ones do not repeat the box or the event.
    EXPECT_EQ(events.count("PlayerError"), 1);
    EXPECT_EQ(events.count("Paused"), 1);
    EXPECT_EQ(r.Status(), ersPaused);
    bool save = true;
    r.CloseRecording(save);
    // What reached the disk is kept as a whole file; the second of audio after the failure is not in it.
    EXPECT_TRUE(chunkReader(dest()).startsWith(QStringLiteral("OK F=16"))) << chunkReader(dest()).toStdString();
    EXPECT_LT(QFileInfo(dest()).size(), 40000 + 65536);
}

// The disk fills under the working file from a chosen byte on (the seam cuts the write that
// reaches it): before the close, which finds the buffer it cannot write back, or while recording,
// when the every-2-s header update does. Either way the kept file is the audio on disk in whole
// frames, under sizes that say so, with no box for the close's steps (ReportErrors is on).
TEST_F(RecorderTest, AFullDiskKeepsTheAudioThatReachedTheDisk)
{
    // The fault calls do nothing useful unless they were compiled in, so the test is skipped
    // instead of failing on a disk that never fills.
    if (!audio::riffaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    struct Case {
        const char* name;
        int64_t fullFrom; // bytes of audio the disk takes, after the 2100-byte header
        int32_t ms;       // recorded before the close
        QStringList boxes;
    };
    // The byte counts end inside a frame on purpose. 176400 + 7 is 1 s and 7 bytes, reached within
    // the 1.5 s recorded; 88200 + 2 is half a second and 2 bytes, met when the header update
    // writes the buffer out.
    const std::vector<Case> cases = {
        {"full before the close", 176400 + 7, 1500, {}},
        {"full while recording", 88200 + 2, 3000, {"Failed to write data during 'WriteAudioData'"}},
    };
    // The audio begins at 2092 + 8 = 2100: the place of the data chunk plus its id and size.
    constexpr int64_t kHeader = 2100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlissRecorder& r = make();
        // Four seconds of cache are more than either case records, so it is the header update or
        // the close, not a full cache, that runs into the end of the disk.
        int16_t cache = 4;
        r.SetNumberCacheSeconds(cache);
        ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
        // Set after the start, so the header is written normally and the fault meets the audio.
        audio::riffaults::SetDiskFullFrom(kHeader + c.fullFrom);
        answers.Forget();
        events = Events();
        audio::AdvanceManualClock(c.ms);
        bool save = true;
        r.CloseRecording(save);
        // Turned off before the checks, as the seam is shared by the process and would reach into
        // the next case.
        audio::riffaults::SetDiskFullFrom(-1);
        EXPECT_EQ(answers.BoxTexts(), c.boxes);
        EXPECT_TRUE(save) << "audio reached the disk: the recording is kept";
        EXPECT_EQ(r.WriteError(), ENOSPC);
        EXPECT_EQ(wavFiles(), (QStringList{"capture.wav", "take.wav"})) << "renamed over the destination";

        // Whole frames of the audio that reached the disk, from the start of the capture.
        const int64_t kept = c.fullFrom / 4 * 4;
        const QByteArray audioBytes = audioOf(dest());
        EXPECT_EQ(audioBytes.size(), kept);
        QByteArray expected;
        for (int f = 0; f < int(kept / 4); ++f) {
            putLe(expected, uint16_t(leftSample(f)), 2);
            putLe(expected, uint16_t(rightSample(f)), 2);
        }
        EXPECT_TRUE(audioBytes == expected);
        EXPECT_EQ(chunkReader(dest()), QStringLiteral("OK F=16 tag=1 channels=2 rate=44100 avg=176400 align=4 "
                                                      "cart=36 data=2092 audio=") +
                                           QString::number(kept));
        const QString info = runTool(QStringLiteral("sndfile-info"), {dest()}).output;
        EXPECT_TRUE(info.contains(QStringLiteral("data : ") + QString::number(kept))) << info.toStdString();
        // The tool adds "should be" where a size in the header does not fit the file, so its
        // absence shows that the sizes were corrected to the kept audio.
        EXPECT_FALSE(info.contains(QStringLiteral("should be"))) << info.toStdString();
        recorder.reset();
        QFile::remove(dest());
    }
}

// The disk refuses even the header's bytes (from byte 10 on), so no audio reaches it: the close's
// steps fail one after the other, the first one alone is told (one box, one PlayerError), and the
// file, which holds no audio, is not kept under sizes that claim the audio the buffer held.
TEST_F(RecorderTest, AClosingThatCannotWriteTellsOnceAndKeepsNoUnwrittenAudio)
{
    if (!audio::riffaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    GlissRecorder& r = make();
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    // Byte 10 lies inside the RIFF header, so even rewriting the sizes at the close fails, not
    // just the audio.
    audio::riffaults::SetDiskFullFrom(10);
    answers.Forget();
    events = Events();
    audio::AdvanceManualClock(1000);
    bool save = true;
    const int32_t result = r.CloseRecording(save);
    audio::riffaults::SetDiskFullFrom(-1);
    EXPECT_NE(result, 0);
    // Several steps of the close fail in a row, but the later errors stay silent, so the user sees
    // the first cause once.
    EXPECT_EQ(answers.BoxTexts().size(), 1) << answers.BoxTexts().join(" | ").toStdString();
    EXPECT_EQ(events.count("PlayerError"), 1);
    EXPECT_EQ(r.WriteError(), ENOSPC);
    EXPECT_FALSE(save) << "no audio reached the disk";
    // Not even the working file is left, since a file without audio has nothing worth recovering.
    EXPECT_EQ(wavFiles(), QStringList{"capture.wav"});
}

// ---- Trace

TEST_F(RecorderTest, TraceWritesEachLevelsLines)
{
    struct Case {
        int32_t level;
        bool basic, medium, full;
    };
    // The levels build on each other: each one writes the lines of the level below it and adds its
    // own, and off writes none.
    for (const Case c : {Case{Glissey::dmOff, false, false, false}, Case{Glissey::dmBasic, true, false, false},
                         Case{Glissey::dmMedium, true, true, false}, Case{Glissey::dmFull, true, true, true}}) {
        SCOPED_TRACE(c.level);
        // A file of its own for each level, so lines of an earlier case cannot satisfy a check of
        // a later one.
        const QString traceFile = folder + QStringLiteral("/trace-%1.txt").arg(c.level);
        GlissRecorder& r = make();
        int32_t level = c.level;
        r.SetDebugFile(traceFile, level);
        ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
        audio::AdvanceManualClock(200);
        bool save = true;
        r.CloseRecording(save);
        const QString text = QString::fromLatin1(readAll(traceFile));
        // RecordAudio runs through RecordAudioEx with flags 0, which is the last number in the
        // traced call. The lines end in CR LF, and the check includes that.
        EXPECT_EQ(text.contains(QStringLiteral(" Start Function RecordAudioEx(") + dest() + ",44100,2,1,0,0,0)\r\n"),
                  c.basic);
        EXPECT_EQ(text.contains(QStringLiteral(" End Function CloseRecording\r\n")), c.basic);
        EXPECT_EQ(text.contains(QStringLiteral(" Pre-GlissRecord StopFluxtide\r\n")), c.medium);
        EXPECT_EQ(text.contains(QStringLiteral(" Start Function WriteAudioData(")), c.medium);
        EXPECT_EQ(text.contains(QStringLiteral(" Raising BufferReceived Event\r\n")), c.full);
        // The recorder's end lines carry no extra line break.
        EXPECT_FALSE(text.contains(QStringLiteral("\r\n\r\n")));
        QFile::remove(dest());
    }
}

TEST_F(RecorderTest, MissingTraceFolderLosesTheLinesOnly)
{
    GlissRecorder& r = make();
    const QString traceFile = folder + QStringLiteral("/no such folder/trace.txt");
    int32_t level = Glissey::dmFull;
    // Naming a trace file in a folder that does not exist is accepted here; the lines are lost
    // later, when they would be written.
    r.SetDebugFile(traceFile, level);
    ASSERT_EQ(r.RecordAudio(dest(), 44100, 2, 1, 0, 0), 0);
    audio::AdvanceManualClock(200);
    bool save = true;
    // The failing trace neither changes the result of the close nor harms the recorded file, and
    // the missing folder is not created for it.
    EXPECT_EQ(r.CloseRecording(save), 0);
    EXPECT_FALSE(QFile::exists(traceFile));
    EXPECT_TRUE(chunkReader(dest()).startsWith(QStringLiteral("OK")));
}

} // namespace
