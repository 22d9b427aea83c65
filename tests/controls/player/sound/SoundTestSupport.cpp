/*
 * Makes, plays, captures and compares real sound for the tests: sox, ffmpeg, parec and pacat run
 * as child processes, and a recording is lined up with its source by cross-correlation. Audio
 * travels as interleaved 16-bit samples of kChannels at kRate; positions are counted in frames,
 * and a frame's samples begin at frame * kChannels. A sound test hands its playing and its
 * checking to UnlessStarved, which holds their failures, measures how busy the machine was and may
 * play again. Waits for sound go through WaitFor, which keeps the Qt event loop turning so that
 * notices still arrive.
 */
#include "tests/controls/player/sound/SoundTestSupport.h"
#include "tests/controls/player/PlayerTestSupport.h"

#include "tests/support/BuildPaths.h"
#include "tests/support/TestEnvironment.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace soundtest {

// Looks at the environment variable alone and contacts no server. `why` is written just when the
// answer is false.
bool ServerRunning(QString* why)
{
    if (qEnvironmentVariableIsEmpty("SONAVEL_TEST_SOUND_SERVER")) {
        *why = QStringLiteral("no private sound server (scripts/test-sound-server.sh starts one)");
        return false;
    }
    return true;
}

// Changes the environment of the whole process, and so of child processes started later; nothing
// here puts it back.
void UseRealDevices()
{
    qunsetenv("SONAVEL_AUDIO_DEVICES");
    qunsetenv("SONAVEL_AUDIO_CLOCK");
    audio::UseManualClock(false);
    audio::ResetDeviceTable();
}

// GTEST_SKIP returns from SetUp, so without a server the devices stay as they were and the test's
// body does not run.
void OnDevice::SetUp()
{
    QString why;
    if (!ServerRunning(&why)) {
        GTEST_SKIP() << why.toStdString();
    }
    UseRealDevices();
}

bool PulseAudioInstalled()
{
    return !QStandardPaths::findExecutable("pulseaudio").isEmpty();
}

// Just the "--start-in" mode changes the environment: a folder /tmp/x gives
// PULSE_SERVER=unix:/tmp/x/native. Clients and tools that connect after this call reach that
// server, so call it before the first connection.
bool OwnServer(const QString& mode, const QString& folder)
{
    if (!RunTool("bash", {testsupport::SourceDir() + QStringLiteral("/scripts/test-sound-server.sh"), mode, folder})) {
        return false;
    }
    if (mode == QStringLiteral("--start-in")) {
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + folder + "/native"));
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(folder + "/client.conf"));
    }
    return true;
}

// The reader of standard error: the pipe's lines go on to the saved descriptor as they come,
// but a failed-expression line only kFailedLines times in all.
struct SoundLibraryLinesBounded::Reader {
    static constexpr int kFailedLines = 20;
    int saved = -1;
    int readEnd = -1;
    // A plain integer will do: the reader's thread alone changes it, and the destructor reads it
    // after the join.
    long long heldBack = 0;
    // Set by the destructor's thread while the reader's thread polls it, hence atomic.
    std::atomic<bool> stop{false};
    std::thread thread;

    void pass(const std::string& line, int& failed)
    {
        if (line.rfind("Expression '", 0) == 0 && ++failed > kFailedLines) {
            ++heldBack;
            return;
        }
        size_t at = 0;
        // write may take fewer bytes than it was given, so the rest is offered again until the
        // line is out.
        while (at < line.size()) {
            const ssize_t n = ::write(saved, line.data() + at, line.size() - at);
            if (n <= 0)
                return;
            at += static_cast<size_t>(n);
        }
    }

    void run()
    {
        std::string pending;
        int failed = 0;
        char buffer[65536];
        for (;;) {
            // A process started meanwhile may hold the pipe open: the end is asked for, and what
            // is left in the pipe then is read to its last byte.
            pollfd ready{readEnd, POLLIN, 0};
            // Read before the poll on purpose: once the stop is seen, a poll without waiting
            // decides whether the pipe is empty. Looking at the flag after a poll that found
            // nothing could drop bytes written in between. The 100 ms timeout bounds how long the
            // destructor waits for the flag to be noticed.
            const bool ending = stop.load();
            if (::poll(&ready, 1, ending ? 0 : 100) <= 0) {
                if (ending)
                    break;
                continue;
            }
            const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(n));
            size_t start = 0;
            // A read can end inside a line, so only whole lines go out and the tail waits for the
            // next read: "ab\ncd" passes "ab\n" and keeps "cd".
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
                pass(pending.substr(start, end + 1 - start), failed);
                start = end + 1;
            }
            pending.erase(0, start);
        }
        // A last line without its newline would otherwise be lost.
        if (!pending.empty())
            pass(pending, failed);
    }
};

// Puts a pipe in the place of standard error and starts the reader on it. When a step fails no
// thread is started, which is how the destructor knows that there is nothing to undo.
SoundLibraryLinesBounded::SoundLibraryLinesBounded() : m_reader(std::make_unique<Reader>())
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    // Text still buffered belongs to the old descriptor and is written before the switch.
    std::fflush(stderr);
    // The copy takes the lowest free descriptor from 3 up, so it cannot land on a standard stream,
    // and child processes do not inherit it.
    m_reader->saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (m_reader->saved < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    ::close(ends[1]);
    m_reader->readEnd = ends[0];
    // Started last: the thread uses `saved` and `readEnd` without a lock, so both must be set
    // before it exists.
    m_reader->thread = std::thread([reader = m_reader.get()] { reader->run(); });
}

SoundLibraryLinesBounded::~SoundLibraryLinesBounded()
{
    if (!m_reader->thread.joinable())
        return;
    // Standard error back on its own descriptor: a capture thread still polling writes there from
    // now on.
    std::fflush(stderr);
    ::dup2(m_reader->saved, STDERR_FILENO);
    // The order matters: standard error is already restored, so the pipe can run dry; the thread
    // then drains it and ends, and only after the join may the descriptors it uses be closed.
    m_reader->stop = true;
    m_reader->thread.join();
    ::close(m_reader->readEnd);
    ::close(m_reader->saved);
    if (m_reader->heldBack > 0)
        std::fprintf(stderr, "(%lld more of the sound library's failed-expression lines held back)\n",
                     m_reader->heldBack);
}

// Reports a nonfatal failure and returns false when the program cannot start, runs past 60
// seconds, crashes or exits with a code other than 0. Callers have to look at the result, as the
// test goes on.
bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Merged so that the failure message also holds what the tool wrote to standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(60000);
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAll().toStdString();
        return false;
    }
    return true;
}

// Gives the path of the cart, or an empty string once a tool has failed. A kind other than "pcm"
// and "ima" is coded as MPEG Layer II.
QString MakeCart(const QString& name, int rate, int channels, double seconds, const QString& kind, double pitch)
{
    // Coded kinds need a second name, because ffmpeg reads one file while writing the other:
    // "mp2stereo" goes from mp2stereo.pcm.wav to mp2stereo.wav.
    QString pcm = testsupport::TestPath(name + (kind == "pcm" ? ".wav" : ".pcm.wav"));
    if (!RunTool("sox", playertest::SweepArguments(pcm, rate, channels, seconds, pitch))) {
        return QString();
    }
    if (kind == "pcm") {
        return pcm;
    }
    QString coded = testsupport::TestPath(name + ".wav");
    if (kind == "ima") {
        return RunTool("ffmpeg", {"-v", "error", "-y", "-i", pcm, "-c:a", "adpcm_ima_wav", coded}) ? coded : QString();
    }
    // The bit rate follows the sample rate and the channels: 44100 Hz stereo gives 128 * 2 = 256
    // kbit/s, 22050 Hz mono gives 64.
    const int kbits = (rate >= 32000 ? 128 : 64) * channels;
    if (!RunTool("ffmpeg",
                 {"-v", "error", "-y", "-i", pcm, "-c:a", "mp2", "-b:a", QStringLiteral("%1k").arg(kbits), coded})) {
        return QString();
    }
    return coded;
}

// Whatever the file's own rate and channels, the result has kRate and kChannels, so it compares
// frame by frame with a recording. Failure is nonfatal and gives empty samples.
Samples Decode(const QString& path)
{
    QProcess process;
    // The audio itself comes over standard output, so the channels are not merged here as in
    // RunTool: an error text would end up among the samples.
    process.start("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-ar", QString::number(kRate), "-ac",
                             QString::number(kChannels), "-"});
    process.waitForFinished(60000);
    const QByteArray bytes = process.readAllStandardOutput();
    Samples samples(static_cast<size_t>(bytes.size() / 2));
    if (!samples.empty()) {
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    }
    EXPECT_FALSE(samples.empty()) << "ffmpeg decoded nothing of " << path.toStdString();
    return samples;
}

// The object's address in the file name keeps recordings that live at the same time apart.
MonitorRecording::MonitorRecording(const QString& source)
    : m_path(testsupport::TestPath(QStringLiteral("monitor-%1.raw").arg(reinterpret_cast<quintptr>(this)))),
      m_process(std::make_unique<QProcess>())
{
    // Has to come before the start: parec writes its raw samples to standard output, which goes
    // straight to the file.
    m_process->setStandardOutputFile(m_path);
    m_process->start("parec", {"--raw", "--format=s16le", QStringLiteral("--rate=%1").arg(kRate),
                               QStringLiteral("--channels=%1").arg(kChannels), "--latency-msec=20", "-d", source});
}

MonitorRecording::~MonitorRecording()
{
    // Ends a recording that was never stopped; after Stop the process is no longer running and
    // nothing is left to do.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        m_process->waitForFinished(5000);
    }
}

bool MonitorRecording::Started()
{
    // A running process does not yet mean captured sound, so the file must first hold 20 ms: kRate
    // / 50 frames of kChannels samples of 2 bytes. Playing before that could lose the beginning of
    // the cart.
    return m_process->waitForStarted(5000) &&
           WaitFor([this] { return QFileInfo(m_path).size() >= kRate / 50 * kChannels * 2; }, 5000);
}

Samples MonitorRecording::Stop()
{
    m_process->terminate();
    // The file is read only after parec has had time to end, so that its last writes are in it.
    m_process->waitForFinished(5000);
    QFile file(m_path);
    Samples samples;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Rounds down to whole frames, since parec can be ended inside one: with two channels,
        // 4003 bytes give 1000 frames, that is 2000 samples.
        samples.resize(static_cast<size_t>(bytes.size() / (2 * kChannels)) * kChannels);
        if (!samples.empty()) {
            std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
        }
    }
    return samples;
}

Feed::Feed(const QString& path, const QString& sink) : m_process(std::make_unique<QProcess>())
{
    m_process->start("pacat", {"--playback", "--file-format", "-d", sink, path});
}

Feed::~Feed()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        m_process->waitForFinished(5000);
    }
}

bool Feed::Finished(int waitMs)
{
    // The event loop runs meanwhile: the engine's notices come through it.
    return WaitFor([this] { return m_process->state() == QProcess::NotRunning; }, waitMs) &&
           m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

// Polls on the caller's thread while events are handled, so `done` may read what slots change. The
// condition is tested before the time, at least once even with a limit of 0. A condition that is
// never true makes this a pause during which events still run.
bool WaitFor(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

namespace {

using Complex = std::complex<double>;

// In-place radix-2 transform; the size must be a power of two. The inverse is not divided by n, so
// its values are n times too large, which does no harm where they are only compared with each
// other.
void Fft(std::vector<Complex>& a, bool inverse)
{
    const size_t n = a.size();
    // Puts the elements in bit-reversed order. `j` counts along with `i` but carries from the top
    // bit down: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        // Each pair comes up twice, once from either side; swapping both times would undo it.
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    // Joins transforms of half the length into ones of `length`, doubling until the whole array is
    // one transform.
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2 * M_PI / static_cast<double>(length) * (inverse ? 1 : -1);
        const Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            Complex w(1);
            for (size_t k = 0; k < length / 2; ++k) {
                const Complex u = a[i + k];
                const Complex v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

int64_t Frames(const Samples& samples)
{
    return static_cast<int64_t>(samples.size() / kChannels);
}

// The channels' sum, not their mean: the constant factor is the same at every offset and does not
// change which one wins. Frames outside the samples count as silence.
double Mono(const Samples& samples, int64_t frame)
{
    if (frame < 0 || frame >= Frames(samples)) {
        return 0;
    }
    double sum = 0;
    for (int c = 0; c < kChannels; ++c) {
        sum += samples[static_cast<size_t>(frame * kChannels + c)];
    }
    return sum;
}

} // namespace

// The result has `count` frames wherever the window lies, with silence where the source has none:
// offset -2 and count 5 give two silent frames, then frames 0 to 2. A negative count gives no
// samples.
Samples Window(const Samples& source, int64_t offset, int64_t count)
{
    Samples out(static_cast<size_t>(std::max<int64_t>(0, count) * kChannels), 0);
    for (int64_t f = 0; f < count; ++f) {
        if (offset + f >= 0 && offset + f < Frames(source)) {
            for (int c = 0; c < kChannels; ++c) {
                out[static_cast<size_t>(f * kChannels + c)] = source[static_cast<size_t>((offset + f) * kChannels + c)];
            }
        }
    }
    return out;
}

// Likeness of two stretches from -1 to 1, whatever their loudness: a copy at half volume still
// gives about 1. Samples are compared channel by channel, so exchanged channels lower it, which
// Mono would not show. Positions outside either side count as 0, and a silent side gives 0.
double Correlation(const Samples& recording, int64_t first, const Samples& source, int64_t offset, int64_t frames)
{
    double cross = 0;
    double a2 = 0;
    double b2 = 0;
    for (int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < kChannels; ++c) {
            const int64_t r = (first + f) * kChannels + c;
            const int64_t s = (offset + f) * kChannels + c;
            const double a =
                r >= 0 && r < static_cast<int64_t>(recording.size()) ? recording[static_cast<size_t>(r)] : 0;
            const double b = s >= 0 && s < static_cast<int64_t>(source.size()) ? source[static_cast<size_t>(s)] : 0;
            cross += a * b;
            a2 += a * a;
            b2 += b * b;
        }
    }
    return a2 > 0 && b2 > 0 ? cross / std::sqrt(a2 * b2) : 0;
}

namespace {

// One channel above 200 is enough, so a faint residue still counts as silence. The frame is not
// checked here and must lie inside the samples.
bool Loud(const Samples& samples, int64_t frame)
{
    for (int c = 0; c < kChannels; ++c) {
        if (std::abs(samples[static_cast<size_t>(frame * kChannels + c)]) > 200) {
            return true;
        }
    }
    return false;
}

} // namespace

// Without a loud frame from `from` on, the result is the number of frames, or `from` itself if
// that lies beyond the end.
int64_t FirstSound(const Samples& samples, int64_t from)
{
    int64_t frame = std::max<int64_t>(0, from);
    while (frame < Frames(samples) && !Loud(samples, frame)) {
        ++frame;
    }
    return frame;
}

Match Align(const Samples& recording, const Samples& source)
{
    const auto loud = [&](int64_t frame) { return Loud(recording, frame); };
    const int64_t frames = Frames(recording);
    const int64_t first = FirstSound(recording, 0);
    // `end` is one past the last loud frame. The test against `first` comes before the look at end
    // - 1, which keeps the index from falling below 0 when there are no frames.
    int64_t end = frames;
    while (end > first && !loud(end - 1)) {
        --end;
    }
    // Both meet only when no frame is loud; the default Match tells the caller so.
    if (first == end) {
        return Match{};
    }
    return AlignAt(recording, first, end - first, source);
}

Match AlignAt(const Samples& recording, int64_t first, int64_t length, const Samples& source)
{
    Match match;
    match.firstFrame = first;
    match.endFrame = first + length;
    // The cross-correlation of the recording's part with the source at every offset of the source,
    // each divided by the energy of the source's window there.
    const int64_t sourceFrames = Frames(source);
    // The transform's correlation is circular. With room for both lengths, offsets before the
    // source's start wrap to places past sourceFrames, where the search does not look. For 72000
    // and 48000 frames the size is 131072.
    size_t size = 1;
    while (size < static_cast<size_t>(sourceFrames + length)) {
        size <<= 1;
    }
    std::vector<Complex> a(size);
    std::vector<Complex> b(size);
    for (int64_t f = 0; f < sourceFrames; ++f) {
        a[static_cast<size_t>(f)] = Mono(source, f);
    }
    for (int64_t f = 0; f < length; ++f) {
        b[static_cast<size_t>(f)] = Mono(recording, first + f);
    }
    Fft(a, false);
    Fft(b, false);
    // The conjugate turns the product into a correlation instead of a convolution: after the
    // inverse, a[offset] is the sum of source[offset + f] * recording[first + f], times `size`.
    for (size_t i = 0; i < size; ++i) {
        a[i] *= std::conj(b[i]);
    }
    Fft(a, true);
    // Running sums, so that the energy of a window is one subtraction instead of a loop for every
    // offset.
    std::vector<double> energy(static_cast<size_t>(sourceFrames + 1), 0);
    for (int64_t f = 0; f < sourceFrames; ++f) {
        energy[static_cast<size_t>(f + 1)] = energy[static_cast<size_t>(f)] + Mono(source, f) * Mono(source, f);
    }
    double best = -1;
    for (int64_t offset = 0; offset < sourceFrames; ++offset) {
        // A window reaching past the source has only silence there, so its energy stops at the
        // last frame.
        const int64_t end = std::min(sourceFrames, offset + length);
        const double e = energy[static_cast<size_t>(end)] - energy[static_cast<size_t>(offset)];
        // A silent window cannot match and would divide by zero.
        if (e <= 0) {
            continue;
        }
        // Without this division a loud passage could beat the true place. The recording's own
        // energy is the same for every offset and is left out, so the score serves only for
        // ranking.
        const double score = a[static_cast<size_t>(offset)].real() / std::sqrt(e);
        if (score > best) {
            best = score;
            match.sourceOffset = offset;
        }
    }
    // The reported likeness is computed anew with separate channels over the full length; frames
    // beyond the source's end count against it.
    match.correlation = Correlation(recording, first, source, match.sourceOffset, length);
    return match;
}

// The roles are swapped: `part` is what is sought and the recording is what is searched, so the
// source offset found is the frame of the recording where the part begins. Only starts from frame
// 0 on are considered.
int64_t Locate(const Samples& recording, const Samples& part)
{
    return AlignAt(part, 0, Frames(part), recording).sourceOffset;
}

// The first field is the average over the last minute. An unreadable file gives 0, which cannot
// make the machine look busy.
double MachineLoad()
{
    QFile loadavg("/proc/loadavg");
    return loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0).toDouble() : 0;
}

unsigned Cores()
{
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// The microseconds in which some task of the machine waited for a processor, since it started (the
// kernel's pressure file); -1 where the kernel keeps none.
int64_t ProcessorWaitMicroseconds()
{
    QFile pressure("/proc/pressure/cpu");
    if (!pressure.open(QIODevice::ReadOnly))
        return -1;
    // The first line reads "some avg10=... total=N"; the number starts 6 characters after the
    // place of "total=".
    const QByteArray some = pressure.readLine();
    const qsizetype at = some.indexOf("total=");
    if (!some.startsWith("some ") || at < 0)
        return -1;
    bool ok = false;
    const qint64 total = some.mid(at + 6).trimmed().toLongLong(&ok);
    return ok ? total : -1;
}

// An attempt waiting for processors this share of its time or more ran on a busy machine, whatever
// the last minute's load says.
constexpr double kBusyWaitShare = 0.05;

// How busy the machine was over one attempt: the last minute's load, and the share of the attempt
// in which some task waited for a processor (-1 unknown).
struct Contention {
    double load = 0;
    double waitShare = -1;
    // An unknown share of -1 stays below the limit, so the load alone decides then. A load of 4.2
    // on 4 cores is busy, one of exactly 4.0 is not.
    bool Busy() const { return load > Cores() || waitShare >= kBusyWaitShare; }
};

class ContentionMeter {
public:
    ContentionMeter() : m_wait(ProcessorWaitMicroseconds()) { m_clock.start(); }
    Contention Read() const
    {
        Contention seen;
        seen.load = MachineLoad();
        const int64_t wait = ProcessorWaitMicroseconds();
        const int64_t elapsed = m_clock.nsecsElapsed() / 1000;
        // The counter is cumulative, so the attempt's part is a difference: 100000 microseconds
        // more over 2 seconds give 0.05, just busy. A failed reading at either end leaves the
        // share unknown.
        if (m_wait >= 0 && wait >= m_wait && elapsed > 0)
            seen.waitShare = static_cast<double>(wait - m_wait) / static_cast<double>(elapsed);
        return seen;
    }

private:
    int64_t m_wait;
    QElapsedTimer m_clock;
};

std::string Described(const Contention& seen)
{
    char text[160];
    if (seen.waitShare >= 0)
        std::snprintf(text, sizeof text, "load %.1f on %u cores, tasks waiting for a processor %.0f %% of the attempt",
                      seen.load, Cores(), seen.waitShare * 100);
    else
        std::snprintf(text, sizeof text, "load %.1f on %u cores", seen.load, Cores());
    return text;
}

// The output underflows since the last call, printed with how busy the machine was: underflows on a
// busy machine make the attempt starved (true); underflows on a machine that was not busy fail.
bool Starved(const char* what, const Contention& seen)
{
    // Kept between calls because the library's count only accumulates. Each call uses up the
    // difference, so call it once per attempt; underflows between two attempts fall to the later
    // one.
    static uint64_t before = 0;
    const uint64_t now = audio::PortAudioOutputUnderflows();
    const uint64_t count = now - before;
    before = now;
    std::printf("%s: %llu output underflows, %s\n", what, static_cast<unsigned long long>(count),
                Described(seen).c_str());
    if (count > 0 && !seen.Busy()) {
        ADD_FAILURE() << what << ": " << count << " output underflows with the machine not busy (" << Described(seen)
                      << ")";
    }
    return count > 0 && seen.Busy();
}

} // namespace

// `play` can run up to three times and must start afresh each time, setting anew the results that
// `check` reads. `check` is left out for an attempt whose output underflowed on a busy machine.
void UnlessStarved(const char* what, const std::function<void()>& play, const std::function<void()>& check)
{
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // The attempt's failures are held, and told unless the machine was busy during it and
        // another attempt is left: the sound server and the recorder starve there too, unseen by
        // the player's underflow flags.
        ::testing::TestPartResultArray failures;
        bool starved = false;
        Contention seen;
        {
            ::testing::ScopedFakeTestPartResultReporter hold(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // Made right before the playing and read right after it, so the checks' own computing
            // does not count as load of the attempt.
            const ContentionMeter meter;
            play();
            seen = meter.Read();
            starved = Starved(what, seen);
            if (!starved) {
                check();
            }
        }
        // Plays again only when something went wrong, the machine was busy and an attempt is left.
        // A failure on a quiet machine is told at once, and so are the failures of the last
        // attempt.
        if ((starved || failures.size() > 0) && seen.Busy() && attempt < kAttempts) {
            std::printf("%s: attempt %d starved on a busy machine (%s): played again\n", what, attempt,
                        Described(seen).c_str());
            continue;
        }
        // The holding reporter is gone by now, so the failures repeated here reach the test
        // itself, with the file and line where they first arose.
        for (int i = 0; i < failures.size(); ++i) {
            const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
            ADD_FAILURE_AT(failure.file_name() ? failure.file_name() : "", failure.line_number()) << failure.message();
        }
        // Nothing was checked: the case is skipped, saying why; under CI (CI=true, where the sound
        // server is required) it fails, as a skipped sound shard does there. An isolated case
        // fails itself: CTest counts its skipped line as skipped whatever else it is told.
        if (starved) {
            const std::string why = std::string(what) +
                                    ": every attempt was starved on a busy machine (the last: " + Described(seen) +
                                    "): not checked";
            if (qEnvironmentVariable("CI") == QLatin1String("true")) {
                ADD_FAILURE() << why << " (under CI a sound case that checked nothing fails)";
                return;
            }
            // Returns from this function only: the caller goes on, while the test stays marked as
            // skipped.
            GTEST_SKIP() << why;
        }
        return;
    }
}

} // namespace soundtest
