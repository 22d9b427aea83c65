// The animated GIF control's benchmark: writes a 200-frame 640 x 480 GIF (a moving pattern in 64
// colours, each frame with its own delay, every fourth frame transparent and restoring) and
// measures (targets in milliseconds):
//   first     the load until frame 1 shows (the rest decoded on the second pass) (under 500 ms);
//   all       the load with every frame decoded (under 2000 ms);
//   draw      one frame drawn onto the control (under 5 ms);
//   tiny 1, 2 the load and one draw of two files of under 100 bytes whose frames claim far more than
//             their 10 x 7 and 8 x 6 screens (one 15232 x 2048 pixels): what their screens cost
//             (under 5 ms);
// each the mean and the slowest of several repetitions, then the peak memory.
//
//   bench_animatedgif [--frames N] [--repeat N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchScratch.h"
#include "controls/graphics/GifCodec.h"
#include "controls/graphics/uAnimatedGif.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

QByteArray MakeGif(int frames, int width, int height)
{
    QByteArray gif("GIF89a", 6);
    auto word = [&gif](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char((v >> 8) & 0xFF));
    };
    word(width);
    word(height);
    gif.append(char(0xF7));
    gif.append(2, '\0');
    for (int i = 0; i < 256; ++i) {
        gif.append(char(i));
        gif.append(char(255 - i));
        gif.append(char((i * 7) & 0xFF));
    }
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (int f = 0; f < frames; ++f) {
        const bool restoring = f % 4 == 3;
        gif.append("\x21\xF9\x04", 3);
        gif.append(char(restoring ? (3 << 2) | 1 : (1 << 2)));
        word(2 + f % 5);
        gif.append(char(0));
        gif.append('\0');
        gif.append(char(0x2C));
        word(0);
        word(0);
        word(width);
        word(height);
        gif.append('\0');
        gif.append(char(8));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(((x + f * 3) / 10 + (y / 10)) % 64);
        gif::EncodeLzw(pixels.data(), pixels.size(), gif);
        gif.append('\0');
    }
    gif.append(char(0x3B));
    return gif;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);
    program.Parse({{"frames", "Frames (200).", "n"}, {"repeat", "Repetitions of each measurement (5).", "n"}});
    const int frames = program.Number("frames", 200);
    const int repeat = program.Repeat(5);

    const QString path = program.Path(QStringLiteral("anim.gif"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(MakeGif(frames, 640, 480));
    }
    std::printf("%d frames of 640 x 480, %lld bytes\n", frames, static_cast<long long>(QFile(path).size()));
    std::printf("%-10s %10s %10s %10s\n", "step", "mean ms", "slowest", "target");

    QWidget host;
    host.resize(700, 500);
    const auto load = [&](int delayMode) {
        return bench::Measure(repeat, [&] {
            uAnimatedGif control(&host);
            control.SetDelayAnimation(delayMode);
            control.SetStretch(uAnimatedGif::gfsActualSize);
            if (!control.LoadAnimatedGIF(path))
                std::printf("the GIF did not load\n");
        });
    };
    bench::PrintFigure(QStringLiteral("first"), load(uAnimatedGif::gfdDoNotAnimate), 500, 10);
    bench::PrintFigure(QStringLiteral("all"), load(uAnimatedGif::gfdNone), 2000, 10);

    uAnimatedGif control(&host);
    control.SetDelayAnimation(uAnimatedGif::gfdNone);
    control.SetStretch(uAnimatedGif::gfsActualSize);
    control.LoadAnimatedGIF(path);
    QImage target(control.size(), QImage::Format_RGB32);
    int frame = 0;
    bench::PrintFigure(QStringLiteral("draw"),
                       bench::Measure(std::max(repeat, 20),
                                      [&] {
                                          if (++frame % 2 == 0)
                                              control.SetAction(uAnimatedGif::gfaForward);
                                          control.render(&target);
                                      }),
                       5, 10);
    const char* const tinyFiles[] = {
        "R0lGODlhCgAHAPEAAAABAgMEBQYHCAkKCyH5DAwFAP8ALAAAAAAIAAYAAAIMRDSGlwyoWoMnRucKACH5BA0FAAEALAI1AAEACAAGAAACDEQ0hp"
        "cMqFqDJ0bnCgA7",
        "R0lGODdhCAAGAIEAAAABAgMEBQYHCAkKCywAAAAAgDsACAAGAP0IGQABBBAwQCDBgQURACBoLzBhQoYDGzZUqDAgADs=",
    };
    int tinyNumber = 0;
    for (const char* tiny : tinyFiles) {
        const QString tinyPath = program.Path(QStringLiteral("tiny%1.gif").arg(++tinyNumber));
        {
            QFile file(tinyPath);
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray::fromBase64(tiny));
        }
        QImage tinyTarget(64, 64, QImage::Format_RGB32);
        bench::PrintFigure(QStringLiteral("tiny %1").arg(tinyNumber),
                           bench::Measure(repeat,
                                          [&] {
                                              uAnimatedGif tinyControl(&host);
                                              tinyControl.SetDelayAnimation(uAnimatedGif::gfdNone);
                                              if (!tinyControl.LoadAnimatedGIF(tinyPath))
                                                  std::printf("the GIF did not load\n");
                                              tinyControl.render(&tinyTarget);
                                          }),
                           5, 10);
    }
    std::printf("peak memory %.1f MB\n", bench::PeakMegabytes());
    return 0;
}
