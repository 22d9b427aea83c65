// The audio file benchmark. Makes a long 44.1 kHz stereo PCM file with sox (60 minutes unless
// told), then measures and prints in seconds (each once):
//   copy 48k pcm     the file normalised and copied to 48 kHz PCM (target under 10 s);
//   copy layer2      the file normalised and copied to Layer II (under 60 s);
//   join layer2      ten files of a tenth of its length joined into one Layer II file (under 60 s);
// and in milliseconds, on the same file (over 500 MB at 60 minutes):
//   cart append      a cart chunk appended (under 50 ms);
//   cart rewrite     the chunk rewritten in place, five times (under 50 ms).
//
//   bench_audiofiles [--minutes N] [--digest] [--only pcm|layer2|join|cart]
//
// --only runs one of the steps (to profile or time one copy alone).
// --digest prints the SHA-256 of each copy's bytes (outside the figures), so that a build can be
// checked to write the same files as another.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchInputs.h"
#include "bench/support/BenchScratch.h"

#include "app/audio/clsCopyAudioFile.h"
#include "platform/audio/WaveChunks.h"
#include "platform/ui/Dialogs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void PrintSeconds(const char* name, double ms, double targetSeconds, int32_t code)
{
    std::printf("%-16s %10.2f %10.0f  %s%s\n", name, ms / 1000.0, targetSeconds,
                ms / 1000.0 < targetSeconds ? "within target" : "OVER TARGET",
                code == 0 ? "" : qPrintable(QStringLiteral(" (code %1)").arg(code)));
}

int CartSteps(const QString& source);

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv, bench::Program::Kind::Console);
    program.Parse(
        {{QStringLiteral("minutes"), QStringLiteral("Minutes of the long file."), QStringLiteral("N"),
          QStringLiteral("60")},
         {QStringLiteral("digest"), QStringLiteral("Print the SHA-256 of each copy.")},
         {QStringLiteral("only"), QStringLiteral("Run one step: pcm, layer2, join or cart."), QStringLiteral("STEP")}});
    const QString only = program.Value(QStringLiteral("only"));
    auto runs = [&only](const char* step) { return only.isEmpty() || only == QLatin1String(step); };
    const bool digest = program.IsSet(QStringLiteral("digest"));
    const int minutes = std::max(1, program.Value(QStringLiteral("minutes")).toInt());
    const QString source = program.Path(QStringLiteral("long.wav"));
    const QString part = program.Path(QStringLiteral("part.wav"));
    // -R: sox's dither repeats from run to run, so that every run copies the same bytes.
    if (!bench::RunTool(QStringLiteral("sox"),
                        {"-R", "-n", "-r", "44100", "-c", "2", "-b", "16", "-t", "wavpcm", source, "synth",
                         QString::number(minutes * 60), "sine", "300-3000", "vol", "0.5"}) ||
        !bench::RunTool(QStringLiteral("sox"), {"-R", source, part, "trim", "0", QString::number(minutes * 6)}))
        return 1;
    std::printf("%.0f MB of 44.1 kHz stereo PCM, %d minutes\n", QFileInfo(source).size() / 1e6, minutes);
    std::printf("%-16s %10s %10s\n", "step", "seconds", "target");

    auto copy = [&](const QString& dst, int32_t rate, int32_t tag) {
        clsCopyAudioFile c;
        c.NormaliseAudio = true;
        c.NormalisePercentage = 90;
        double start = -1;
        double end = -1;
        QString description;
        int32_t code = 0;
        const bench::Figure f =
            bench::Measure(1, [&] { code = c.CopyAudioFile(source, dst, rate, -1, tag, start, end, description); });
        if (digest) {
            QFile file(dst);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
                std::printf("sha256 %s  %s\n", hash.result().toHex().constData(),
                            qPrintable(QFileInfo(dst).fileName()));
        }
        QFile::remove(dst);
        return std::make_pair(f.mean, code);
    };
    if (runs("pcm")) {
        const auto pcm = copy(program.Path(QStringLiteral("pcm48.wav")), 48000, 1);
        PrintSeconds("copy 48k pcm", pcm.first, 10, pcm.second);
    }
    if (runs("layer2")) {
        const auto layer2 = copy(program.Path(QStringLiteral("layer2.wav")), -1, 0x50);
        PrintSeconds("copy layer2", layer2.first, 60, layer2.second);
    }
    auto last = [&] {
        const int rc = runs("cart") ? CartSteps(source) : 0;
        std::printf("peak memory %.1f MB\n", bench::PeakMegabytes());
        return rc;
    };
    if (!runs("join"))
        return last();

    QStringList parts;
    for (int i = 0; i < 10; ++i) {
        parts << program.Path(QStringLiteral("part%1.wav").arg(i));
        QFile::copy(part, parts.last());
    }
    int32_t joinCode = 0;
    const bench::Figure join = bench::Measure(1, [&] {
        clsCopyAudioFile c;
        joinCode = c.CreateAudioFile(program.Path(QStringLiteral("joined.wav")), 44100, 2, 0x50);
        for (const QString& p : parts) {
            double start = -1;
            double end = -1;
            if (joinCode == 0)
                joinCode = c.AddAudioFile(p, start, end);
        }
        c.FinishDestAudioFile();
    });
    PrintSeconds("join layer2", join.mean, 60, joinCode);
    return last();
}

namespace {

int CartSteps(const QString& source)
{
    MultimediaAPI::CartChunk cart;
    cart.Clear();
    cart.Title = QStringLiteral("Benchmark");
    bool written = true;
    const bench::Figure append =
        bench::Measure(1, [&] { written = MultimediaAPI::WriteCartChunk(source, cart, {}) && written; });
    const bench::Figure rewrite =
        bench::Measure(5, [&] { written = MultimediaAPI::WriteCartChunk(source, cart, {}) && written; });
    std::printf("%-16s %10s %10s %10s\n", "cart chunk", "mean ms", "slowest", "target");
    bench::PrintFigure(QStringLiteral("cart append"), append, 50, 16);
    bench::PrintFigure(QStringLiteral("cart rewrite"), rewrite, 50, 16);
    if (!written)
        std::printf("a cart chunk was not written\n");
    return 0;
}

} // namespace
