// The cart players' benchmark. Generates a cart store of six carts (sine tones made by sox), starts
// the cart players with six player windows in a strip and the recorder, plays all six carts and
// records into a seventh, and drives the null device's manual clock in steps of 50 ms. It prints:
//   ui work      the user-interface thread's processor time per second of audio, in milliseconds
//                and as a share of the second (target under 5%): the engine's buffer notices, the
//                players' and recorder's position events, the notices and the windows' repaints;
//   slowest step the slowest 50 ms step in milliseconds;
//   notices      the notices the players and the recorder raised per second.
// The engine holds WaveBufferLengthms x NumberWavePlayBuffers of audio per player (500 ms x 8 on
// the platforms in use): a refill may wait up to 4 s for the user-interface thread.
//
// With --gaps it then generates a station (--songs, 20,000 by default), schedules a week and
// imports as many new songs from a card report, and prints for each the longest time the event
// loop did not run, against the 4 s the buffers hold.
//
//   bench_cartplayers [--seconds N] [--gaps [--songs N]]

#include "bench/audio/players/RefillGaps.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"

#include "app/audio/Belvora_Audio.h"
#include "app/playout/CartPlayerTable.h"
#include "controls/player/GlissRecorder.h"
#include "platform/audio/EngineClock.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using namespace Belvora_Cart_Routines;

double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

class NoticeCounter : public QWidget, public Belvora_Audio::iPlayerNoticeReceiver {
public:
    void PlayerStatusNotice(int32_t, int16_t, int32_t) override { ++Count; }
    long long Count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // The null device on the manual clock; the program's folders in a scratch folder.
    qputenv("SONAVEL_AUDIO_DEVICES", "null");
    qputenv("SONAVEL_AUDIO_CLOCK", "manual");
    // Attended, as a station runs the players.
    bench::Program program(argc, argv, bench::Program::Kind::Windows, false);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(program.Root()));
    QDir::setCurrent(program.Root());
    QCoreApplication& app = program.App();
    program.Parse({{QStringLiteral("seconds"), QStringLiteral("Seconds of audio played."), QStringLiteral("N"),
                    QStringLiteral("60")},
                   {QStringLiteral("gaps"), QStringLiteral("Also measure the event loop's longest gaps while a week "
                                                           "is scheduled and songs are imported.")},
                   {QStringLiteral("songs"), QStringLiteral("Songs of the station and of the import (--gaps)."),
                    QStringLiteral("N"), QStringLiteral("20000")}});
    const int seconds = std::max(5, program.Value(QStringLiteral("seconds")).toInt());

    cartstore::CartStoreFixture& store = program.CartStore(QStringLiteral("store"));
    store.Create(cartstore::StoreLayout{});
    std::map<int32_t, CartRecord> carts;
    const float length = static_cast<float>(seconds + 5);
    for (int32_t cart = 1; cart <= 6; ++cart) {
        CartRecord record = cartstore::SampleCart(cart);
        record.TotalLength = length;
        record.AudioStart = 0;
        record.AudioEnd = record.AudioLength = length;
        record.Extro = length - 2;
        record.IntroStart = 0;
        record.IntroEnd = 1;
        carts[cart] = record;
        if (!cartstore::CartStoreFixture::MakeWav(store.StemPath(cart) + QStringLiteral(".WAV"), length)) {
            std::fprintf(stderr, "sox could not make the carts' audio\n");
            return 1;
        }
    }
    store.WritePartList(1, kCartsPerPart, carts);
    if (!store.LoadAndConnect()) {
        std::fprintf(stderr, "the cart store could not be opened\n");
        return 1;
    }

    QWidget strip;
    strip.resize(6 * 320, 50);
    GlissRecorder recorder;
    recorder.InitProperties();
    recorder.SetReportErrors(false);
    Belvora_Audio::ConnectRecorderEvents(&recorder);
    Belvora_Audio::AudioHost host;
    host.Recorder = &recorder;
    host.PlayerStrip = &strip;
    host.CommandLine = QStringLiteral("/PLAYERS=6");
    Belvora_Audio::SetAudioHost(host);
    Belvora_Audio::InitialiseAudio();
    NoticeCounter counter;
    Belvora_Audio::RegisterPlayerNoticeForm(&counter, 255);
    Belvora_Audio::ShowCartPlayers();
    strip.show();
    app.processEvents();
    for (int32_t player = 1; player <= PlayerCount(); ++player)
        if (!Belvora_Audio::PlayCart(static_cast<int16_t>(player), player, 100)) {
            std::fprintf(stderr, "player %d did not play\n", player);
            return 1;
        }
    if (!Belvora_Audio::StartRecording(7, 44100, 2, 1, 0, 0)) {
        std::fprintf(stderr, "the recorder did not start\n");
        return 1;
    }

    const int steps = seconds * 20;
    double total = 0;
    double slowest = 0;
    counter.Count = 0;
    for (int step = 0; step < steps; ++step) {
        const double before = ThreadMilliseconds();
        audio::AdvanceManualClock(50);
        app.processEvents();
        const double spent = ThreadMilliseconds() - before;
        total += spent;
        slowest = std::max(slowest, spent);
    }
    int playing = 0;
    for (int32_t player = 1; player <= PlayerCount(); ++player)
        playing += CartPlayerTable()[size_t(player)].State == cpsPlaying ? 1 : 0;
    const double perSecond = total / seconds;
    std::printf("%d players playing, recorder %s, %d s of audio\n", playing,
                Belvora_Audio::RecorderState().RecorderStatus == Belvora_Audio::rsRecording ? "recording"
                                                                                            : "not recording",
                seconds);
    std::printf("%-14s %10.2f ms a second of audio (%.2f%%; target under 5%%)\n", "ui work", perSecond,
                perSecond / 10.0);
    std::printf("%-14s %10.2f ms\n", "slowest step", slowest);
    std::printf("%-14s %10.1f a second\n", "notices", static_cast<double>(counter.Count) / seconds);
    std::printf("peak memory %.1f MB\n", bench::PeakMegabytes());
    Belvora_Audio::StopRecording(0);
    Belvora_Audio::TerminateAudio();
    Belvora_Audio::ResetCartPlayerLayer();
    const bool played = playing == PlayerCount();
    if (program.IsSet(QStringLiteral("gaps"))) {
        const int songs = std::max(100, program.Value(QStringLiteral("songs")).toInt());
        if (!MeasureRefillGaps(program, songs, songs))
            return 1;
    }
    return played ? 0 : 1;
}
