#pragma once
// What the sound tests share: the private sound server of scripts/test-sound-server.sh (the
// engine on PortAudio and wall time instead of the null device and the manual clock), recording
// what the server's sink plays from its monitor, feeding a signal to its source, sound files made
// and decoded by sox and ffmpeg, and the alignment of a recording with the audio it should hold.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace soundtest {

// The rate and channels of the server's sinks and of everything compared here.
constexpr int kRate = 44100;
constexpr int kChannels = 2;

// Samples of kChannels channels at kRate, interleaved.
using Samples = std::vector<int16_t>;

// Whether the private server runs for this process (SONAVEL_TEST_SOUND_SERVER); the reason when not.
bool ServerRunning(QString* why);
// Puts the engine on the real devices and wall time (the test main gives every test the null
// device and the manual clock): called by each sound test before its first engine use.
void UseRealDevices();

// The fixture of the cases on the private server: skips without it, else the real devices.
class OnDevice : public ::testing::Test {
protected:
    void SetUp() override;
};

// Whether pulseaudio is installed: the cases with a sound server of their own skip without it.
bool PulseAudioInstalled();

// A sound server of the case's own in `folder` (scripts/test-sound-server.sh), for the cases that
// take it away under a stream: `mode` "--start-in" starts it and points this process's clients at
// it, "--stop-in" stops it. Whether that worked.
bool OwnServer(const QString& mode, const QString& folder);

// While it lives, this process's standard error passes through a reader that lets the sound
// library's failed-expression lines through only a few times each run: a capture thread left
// polling a lost server writes one every turn, gigabytes in a minute. Every other line passes as
// it comes; at the end the count of the lines held back is written.
class SoundLibraryLinesBounded {
public:
    SoundLibraryLinesBounded();
    ~SoundLibraryLinesBounded();
    SoundLibraryLinesBounded(const SoundLibraryLinesBounded&) = delete;
    SoundLibraryLinesBounded& operator=(const SoundLibraryLinesBounded&) = delete;

private:
    struct Reader;
    std::unique_ptr<Reader> m_reader;
};

// Runs a tool to its end; false (with its output as a test failure) when it failed.
bool RunTool(const QString& program, const QStringList& arguments);

// A cart of `seconds` seconds: a sweep per channel (left 150 Hz to 3 kHz, right 400 Hz to 5 kHz,
// mono the left one), different enough from each other that two carts' sum can be taken apart.
// `kind` "pcm" writes 16-bit PCM, "mp2" MPEG Layer II in WAV, "ima" ffmpeg's IMA ADPCM. `pitch` shifts the sweeps'
// bands so that two carts differ. Returns the path in the test's folder.
QString MakeCart(const QString& name, int rate, int channels, double seconds, const QString& kind, double pitch = 1.0);

// A file's audio decoded by ffmpeg and resampled to kRate, kChannels.
Samples Decode(const QString& path);

// Records what the sink plays from its monitor while it lives (parec); Stop gives the samples.
class MonitorRecording {
public:
    explicit MonitorRecording(const QString& source = QStringLiteral("studio.monitor"));
    ~MonitorRecording();
    // Whether the recorder has started delivering (waits up to 5 s).
    bool Started();
    Samples Stop();

private:
    QString m_path;
    std::unique_ptr<QProcess> m_process;
};

// Plays a file into a sink (pacat), in the background while it lives.
class Feed {
public:
    Feed(const QString& path, const QString& sink = QStringLiteral("feed"));
    ~Feed();
    bool Finished(int waitMs);

private:
    std::unique_ptr<QProcess> m_process;
};

// Runs the event loop until `done` answers true or `limitMs` passed; whether it did.
bool WaitFor(const std::function<bool()>& done, int limitMs);

// Where a recording's audio lies in a source and how alike they are.
struct Match {
    // The first and one past the last frame of the recording that is not silence.
    int64_t firstFrame = -1;
    int64_t endFrame = -1;
    // The source frame the recording's first frame of audio matches best.
    int64_t sourceOffset = -1;
    // The normalised correlation of the recording's audio with the source from that offset.
    double correlation = 0;
    double LengthMs() const { return (endFrame - firstFrame) * 1000.0 / kRate; }
    double OffsetMs() const { return sourceOffset * 1000.0 / kRate; }
};

// The first frame from `from` on that is not silence (the end when there is none).
int64_t FirstSound(const Samples& samples, int64_t from);
// Aligns the recording's audio (silence around it cut) with `source` by cross-correlation.
Match Align(const Samples& recording, const Samples& source);
// The same for the recording's `length` frames from `first`.
Match AlignAt(const Samples& recording, int64_t first, int64_t length, const Samples& source);
// The recording's frame where `part` begins (its best match).
int64_t Locate(const Samples& recording, const Samples& part);
// The normalised correlation of the recording's frames from `first` with `source` from `offset`,
// over `frames` frames.
double Correlation(const Samples& recording, int64_t first, const Samples& source, int64_t offset, int64_t frames);
// `count` frames of `source` from frame `offset` (silence past its end).
Samples Window(const Samples& source, int64_t offset, int64_t count);

// The machine's load (the last minute's) and its cores.
double MachineLoad();
unsigned Cores();
// Plays and checks up to three times: a busy shared machine can starve any real-time stream (the
// player's, the sound server's, the recording's), so an attempt that was starved or failed while the
// machine was busy is played again. Busy: loaded above its cores over the last minute, or some task
// waiting for a processor 5 % of the attempt or more (the kernel's pressure count, where it keeps
// one). Output underflows are printed with both; underflows on a machine that was not busy fail, as
// do the last attempt's failures. When every attempt was starved nothing is checked: the case is
// skipped with the reason, or fails under CI (CI=true), and the caller's code after this call
// only tidies up.
void UnlessStarved(const char* what, const std::function<void()>& play, const std::function<void()>& check);

} // namespace soundtest
