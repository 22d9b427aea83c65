// The audio layer's benchmark. Makes ten seconds of a 48 kHz stereo sine with sox, and Layer II and
// Layer III WAV files of it with ffmpeg, then measures and prints, per buffer of 100 ms:
//   play pcm        16-bit PCM read through the buffered RIFF reader and converted to 44.1 kHz
//                   stereo (target under 1 ms);
//   play layer2     Layer II data read, decoded and converted to 44.1 kHz stereo (under 1 ms);
//   play layer3     Layer III likewise (under 1 ms);
//   record pcm      one captured buffer of 44.1 kHz stereo converted to 48 kHz PCM (under 2 ms);
//   record layer2   converted to 48 kHz and encoded as Layer II (under 2 ms);
//   record layer3   converted to 48 kHz and encoded as Layer III (under 2 ms).
// Each line gives the mean and the slowest buffer in milliseconds, after the streams have taken a
// first second (the codecs' and resampler's set-up is not a buffer's cost).
//
//   bench_audio [--seconds N]

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchInputs.h"
#include "bench/support/BenchScratch.h"

#include "platform/audio/AudioFormatTable.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/Riff.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct OpenWav {
    std::unique_ptr<audio::RiffFile> file;
    QByteArray fmt;
    audio::ChunkInfo data;
};

OpenWav OpenForPlaying(const QString& path)
{
    OpenWav wav;
    audio::MmioInfo info;
    info.cchBuffer = 4 * 192000; // four seconds of the file, as the player's cache
    wav.file = audio::RiffFile::Open(path, audio::MMIO_READ | audio::MMIO_ALLOCBUF, &info);
    if (!wav.file)
        return wav;
    audio::ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    wav.file->Descend(riff, nullptr, audio::MMIO_FINDRIFF);
    audio::ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    wav.file->Descend(fmt, &riff, audio::MMIO_FINDCHUNK);
    wav.fmt.resize(static_cast<int>(fmt.cksize));
    wav.file->Read(wav.fmt.data(), static_cast<int32_t>(fmt.cksize));
    wav.file->Ascend(fmt);
    wav.file->Seek(riff.dwDataOffset + 4, audio::kSeekSet);
    wav.data.ckid = audio::kDataId;
    wav.file->Descend(wav.data, &riff, audio::MMIO_FINDCHUNK);
    return wav;
}

// A playback buffer: 100 ms of the file's bytes read and taken through the stream.
bench::Figure MeasurePlayback(const QString& path, int buffers)
{
    OpenWav wav = OpenForPlaying(path);
    if (!wav.file)
        return {};
    const audio::WaveFormat f = audio::DecodeWaveFormat(wav.fmt);
    const audio::WaveFormat out = audio::MakePcmFormat(2, 44100, 16);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(wav.fmt.constData());
    uint8_t dst[audio::kWaveFormatBytes];
    audio::EncodeWaveFormat(out, dst);
    MultimediaAPI::ConversionStream stream;
    const int32_t read = static_cast<int32_t>(f.AvgBytesPerSec / 10 / std::max<uint16_t>(f.BlockAlign, 1) *
                                              std::max<uint16_t>(f.BlockAlign, 1));
    stream.SourceBufferSize = static_cast<int32_t>(f.AvgBytesPerSec);
    if (MultimediaAPI::OpenConversionStream(stream, src, static_cast<size_t>(wav.fmt.size()), dst, sizeof dst) != 0)
        return {};
    const int32_t capacity = 2 * 192000;
    std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
    auto step = [&] {
        int32_t count = wav.file->Read(buffer.data(), read);
        if (count <= 0) {
            wav.file->Seek(wav.data.dwDataOffset, audio::kSeekSet);
            count = wav.file->Read(buffer.data(), read);
        }
        MultimediaAPI::UseConversionStream(stream, buffer.data(), count, capacity);
    };
    for (int i = 0; i < 10; ++i)
        step();
    const bench::Figure figure = bench::Measure(buffers, step);
    MultimediaAPI::CloseConversionStream(stream);
    return figure;
}

// A captured buffer: 100 ms of 44.1 kHz stereo through the rate stream and the compression stream.
bench::Figure MeasureRecording(uint16_t tag, const QByteArray& capture, int buffers)
{
    const audio::WaveFormat linear = audio::MakePcmFormat(2, 44100, 16);
    const audio::WaveFormat pcm = audio::MakePcmFormat(2, 48000, 16);
    QByteArray block;
    if (audio::SuggestFormat(pcm, tag, 2, 48000, block) != 0)
        return {};
    MultimediaAPI::ConversionStream rate;
    MultimediaAPI::ConversionStream compression;
    rate.SourceBufferSize = 17640 * 8;
    compression.SourceBufferSize = 17640 * 8;
    if (MultimediaAPI::OpenConversionStream(rate, linear, pcm) != 0)
        return {};
    const QByteArray pcmBytes = audio::WaveFormatBytes(pcm);
    const bool compress = tag != audio::WAVE_FORMAT_PCM;
    if (compress && MultimediaAPI::OpenConversionStream(
                        compression, reinterpret_cast<const uint8_t*>(pcmBytes.constData()), 18,
                        reinterpret_cast<const uint8_t*>(block.constData()), static_cast<size_t>(block.size())) != 0)
        return {};
    const int32_t capacity = 17640 * 4;
    std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
    int at = 0;
    auto step = [&] {
        std::memcpy(buffer.data(), capture.constData() + at, 17640);
        at = static_cast<int>((at + 17640) % (capture.size() - 17640));
        int32_t count = 17640;
        MultimediaAPI::UseConversionStream(rate, buffer.data(), count, capacity);
        if (compress)
            MultimediaAPI::UseConversionStream(compression, buffer.data(), count, capacity);
    };
    for (int i = 0; i < 10; ++i)
        step();
    const bench::Figure figure = bench::Measure(buffers, step);
    MultimediaAPI::CloseConversionStream(rate);
    MultimediaAPI::CloseConversionStream(compression);
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv, bench::Program::Kind::Console);
    program.Parse({{QStringLiteral("seconds"), QStringLiteral("Seconds of audio measured."), QStringLiteral("N"),
                    QStringLiteral("10")}});
    const int seconds = std::max(2, program.Value(QStringLiteral("seconds")).toInt());
    const QString pcm48 = program.Path(QStringLiteral("sine48.wav"));
    const QString pcm44 = program.Path(QStringLiteral("sine44.wav"));
    const QString layer2 = program.Path(QStringLiteral("layer2.wav"));
    const QString layer3 = program.Path(QStringLiteral("layer3.wav"));
    const QString length = QString::number(seconds + 1);
    const auto run = [](const QString& tool, const QStringList& arguments) {
        return bench::RunTool(tool, arguments, 300000);
    };
    if (!run(QStringLiteral("sox"),
             {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
              QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), pcm48, QStringLiteral("synth"), length,
              QStringLiteral("sine"), QStringLiteral("300-3000"), QStringLiteral("vol"), QStringLiteral("0.5")}) ||
        !run(QStringLiteral("sox"), {pcm48, QStringLiteral("-r"), QStringLiteral("44100"), pcm44}) ||
        !run(QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), pcm48,
              QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-b:a"), QStringLiteral("256k"), layer2}) ||
        !run(QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), pcm48,
              QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k"),
              layer3}))
        return 1;
    QByteArray capture;
    {
        OpenWav wav = OpenForPlaying(pcm44);
        capture.resize(static_cast<int>(wav.data.cksize));
        wav.file->Read(capture.data(), static_cast<int32_t>(capture.size()));
    }
    const int buffers = seconds * 10;
    std::printf("%-16s %10s %10s %10s\n", "100 ms buffer", "mean ms", "slowest", "target");
    bench::PrintFigure(QStringLiteral("play pcm"), MeasurePlayback(pcm48, buffers), 1, 16);
    bench::PrintFigure(QStringLiteral("play layer2"), MeasurePlayback(layer2, buffers), 1, 16);
    bench::PrintFigure(QStringLiteral("play layer3"), MeasurePlayback(layer3, buffers), 1, 16);
    bench::PrintFigure(QStringLiteral("record pcm"), MeasureRecording(audio::WAVE_FORMAT_PCM, capture, buffers), 2, 16);
    bench::PrintFigure(QStringLiteral("record layer2"), MeasureRecording(audio::WAVE_FORMAT_MPEG, capture, buffers), 2,
                       16);
    bench::PrintFigure(QStringLiteral("record layer3"),
                       MeasureRecording(audio::WAVE_FORMAT_MPEGLAYER3, capture, buffers), 2, 16);
    std::printf("peak memory %.1f MB\n", bench::PeakMegabytes());
    return 0;
}
