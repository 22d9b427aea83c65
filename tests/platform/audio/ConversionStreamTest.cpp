// Conversion streams over the format table with real codecs: PCM of every size written by sox
// (plain and WAVE_FORMAT_EXTENSIBLE), MPEG Layers II and III in WAV written by ffmpeg, Layer II
// and III and PCM encoded by us and read back by ffprobe and ffmpeg, rates through the
// resampler, channel mixing, leftovers across odd byte counts, the room of the caller's buffer,
// the end of the data and the refusals.

#include "AudioTestSupport.h"

#include "platform/audio/AudioFormatTable.h"
#include "platform/audio/MultimediaAPI.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace audiotest;
using namespace audio;
using testsupport::ScriptedAnswerer;

namespace {

// Builds the format block for 16-bit PCM. The tests that open a stream themselves pass 18 as this
// block's length: sixteen bytes of fields plus the two of a zero extra size.
QByteArray Pcm16Block(uint16_t channels, uint32_t rate)
{
    return WaveFormatBytes(MakePcmFormat(channels, rate, 16));
}

// Runs sox and records a nonzero exit with the tool's output. The check is an EXPECT inside a
// helper, so the calling test goes on and meets the absent or partial file in its own checks.
QString Sox(const QStringList& arguments)
{
    int rc = 0;
    QString out = Tool(QStringLiteral("sox"), arguments, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return out;
}

// The options put in front apply to each run: only errors are printed, so the text shown on
// failure is short, and -y overwrites a file left by an earlier test, where ffmpeg would otherwise
// stop to ask.
QString Ffmpeg(const QStringList& arguments)
{
    int rc = 0;
    QString out =
        Tool(QStringLiteral("ffmpeg"),
             QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return out;
}

// A sine of 1 kHz at half scale, 16-bit PCM, by sox.
QString SineWav(const QString& name, int rate, int channels, double seconds)
{
    // Several tests use the same name with another rate or length, so each must write its file
    // before reading it and not count on one made earlier.
    QString path = InTestDir(name);
    // A volume of 0.5 gives a peak near 16384. The encoder test works out the loudness it expects
    // from this figure, so the two must change together.
    Sox({QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
         QString::number(channels), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
         QString::number(seconds), QStringLiteral("sine"), QStringLiteral("1000"), QStringLiteral("vol"),
         QStringLiteral("0.5")});
    return path;
}

// ffmpeg's own decoding of a file to 16-bit samples.
std::vector<int16_t> FfmpegSamples(const QString& path, int channels)
{
    // The raw file has no header, so the channel count asked for here is what makes the
    // interleaving known to the caller. No rate is given, which keeps the file's own.
    const QString raw = path + QStringLiteral(".raw");
    Ffmpeg({QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
            QString::number(channels), raw});
    return Samples16(FileBytes(raw));
}

// The largest difference between two signals over a window in their middle, at the lag (in
// frames, within +-maxLag) where they agree best.
int BestAlignedDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int channels, int maxLag,
                          int* lagOut = nullptr)
{
    // The shorter signal sets the window, and only its middle half is compared, because a codec's
    // start and its padded end differ between decoders. For 44100 frames that is frames 11025 to
    // 33074, so a lag of up to 1200 still falls inside both signals.
    const int frames = static_cast<int>(std::min(a.size(), b.size()) / channels);
    const int from = frames / 4;
    const int to = frames * 3 / 4;
    int best = INT32_MAX;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        int worst = 0;
        // The scan of a lag stops as soon as its difference reaches the best so far, since it can
        // no longer win. Without this, each of the 2 * maxLag + 1 lags would cost a full pass over
        // the window.
        for (int f = from; f < to && worst < best; ++f) {
            // A positive lag compares frame f of the first signal with a later frame of the
            // second.
            const int g = f + lag;
            if (g < 0 || g >= static_cast<int>(b.size() / channels))
                continue;
            for (int c = 0; c < channels; ++c)
                worst = std::max(worst, std::abs(a[static_cast<size_t>(f * channels + c)] -
                                                 b[static_cast<size_t>(g * channels + c)]));
        }
        // The comparison is strict, so among equal lags the first one tried, the most negative, is
        // kept and reported.
        if (worst < best) {
            best = worst;
            if (lagOut != nullptr)
                *lagOut = lag;
        }
    }
    return best;
}

QJsonObject FfprobeStream(const QString& path)
{
    // The exit code is not asked for here. If ffprobe fails or prints something that is not JSON,
    // the parsed root is an empty object, the function returns an empty object too, and the
    // caller's checks fail on empty strings and zeros.
    const QString json =
        Tool(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                                         QStringLiteral("json"), QStringLiteral("-show_streams"), path});
    const QJsonObject root = QJsonDocument::fromJson(json.toUtf8()).object();
    const auto streams = root.value(QStringLiteral("streams")).toArray();
    return streams.isEmpty() ? QJsonObject() : streams.first().toObject();
}

} // namespace

TEST(ConversionStream, DecodesPcmOfEverySizeAsSoxReadsIt)
{
    // A quarter of a second gives 11025 stereo frames, so each case needs three pieces of up to a
    // tenth of a second.
    const QString sine = SineWav(QStringLiteral("sine.wav"), 44100, 2, 0.25);
    struct Case {
        int bits;
        bool wavpcm; // -t wavpcm: tag 1 above 16 bits; else sox writes EXTENSIBLE there
        uint16_t tag;
    };
    // The 24 and 32-bit sizes come twice because the same samples can stand behind a plain tag or
    // an extensible block, and both ways of describing them have to open.
    for (const Case c : {Case{8, true, 1}, Case{16, true, 1}, Case{24, true, 1}, Case{32, true, 1},
                         Case{24, false, WAVE_FORMAT_EXTENSIBLE}, Case{32, false, WAVE_FORMAT_EXTENSIBLE}}) {
        SCOPED_TRACE(QStringLiteral("%1 bits, %2").arg(c.bits).arg(c.wavpcm).toStdString());
        // The letter keeps the two files of one size apart: pcm24p.wav and pcm24x.wav.
        const QString file = InTestDir(QStringLiteral("pcm%1%2.wav").arg(c.bits).arg(c.wavpcm ? "p" : "x"));
        QStringList args{sine, QStringLiteral("-b"), QString::number(c.bits)};
        if (c.wavpcm)
            args << QStringLiteral("-t") << QStringLiteral("wavpcm");
        Sox(args << file);
        const QString reference = file + QStringLiteral(".16.wav");
        // The -D option turns dithering off. With it on, sox would add noise when it narrows to 16
        // bits, and the reference would not be a plain reduction of the samples.
        Sox({file, QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-D"), reference});
        const WavParts parts = ReadWav(file);
        ASSERT_TRUE(parts.ok);
        EXPECT_EQ(DecodeWaveFormat(parts.fmt).FormatTag, c.tag);
        // Each piece is a tenth of a second plus three bytes, so pieces end inside a frame and the
        // rest must carry over. At 24 bits that is 4410 * 2 * 3 + 3 = 26463 bytes, where a frame
        // takes 6.
        const Converted out = ConvertThrough(parts.fmt, Pcm16Block(2, 44100), parts.data, 4410 * 2 * c.bits / 8 + 3);
        ASSERT_EQ(out.openResult, 0);
        ASSERT_EQ(out.lastResult, 0);
        const std::vector<int16_t> ours = Samples16(out.bytes);
        const std::vector<int16_t> theirs = Samples16(ReadWav(reference).data);
        ASSERT_EQ(ours.size(), theirs.size());
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(ours[i] - theirs[i]));
        // One step of difference is allowed, which leaves room for another way of rounding when 24
        // or 32 bits become 16.
        EXPECT_LE(worst, 1);
    }
}

TEST(ConversionStream, WritesPcmOfEverySize)
{
    // 16-bit samples to each size and back are unchanged; to 8 bits they are what sox makes.
    const QString sine = SineWav(QStringLiteral("sine.wav"), 22050, 1, 0.2);
    const QByteArray data = ReadWav(sine).data;
    for (int bits : {8, 24, 32}) {
        SCOPED_TRACE(bits);
        const QByteArray to = WaveFormatBytes(MakePcmFormat(1, 22050, static_cast<uint16_t>(bits)));
        const Converted wide = ConvertThrough(Pcm16Block(1, 22050), to, data, 1000);
        ASSERT_EQ(wide.openResult, 0);
        // The size follows from the sample count alone: 0.2 seconds are 4410 samples or 8820
        // bytes, which become 4410 bytes at 8 bits, 13230 at 24 and 17640 at 32.
        EXPECT_EQ(wide.bytes.size(), data.size() / 2 * bits / 8);
        // On the way back the pieces are 999 bytes. That is 333 whole samples at 24 bits but 249
        // and three quarters at 32, so the 32-bit case also tests the carry.
        const Converted back = ConvertThrough(to, Pcm16Block(1, 22050), wide.bytes, 999);
        // Widening loses nothing, so 24 and 32 bits must return the exact input. At 8 bits the low
        // half of each sample is gone, and the narrowed bytes are held against sox's instead.
        if (bits > 8) {
            EXPECT_EQ(back.bytes, data);
        } else {
            const QString reference = InTestDir(QStringLiteral("sine8.wav"));
            Sox({sine, QStringLiteral("-b"), QStringLiteral("8"), QStringLiteral("-D"), reference});
            const QByteArray theirs = ReadWav(reference).data;
            ASSERT_EQ(theirs.size(), wide.bytes.size());
            int worst = 0;
            // The bytes are compared as unsigned because 8-bit PCM is centred on 128. As signed
            // chars the neighbours 127 and 128 would read as 127 and -128, a difference of 255.
            for (int i = 0; i < theirs.size(); ++i)
                worst =
                    std::max(worst, std::abs(static_cast<uint8_t>(theirs[i]) - static_cast<uint8_t>(wide.bytes[i])));
            EXPECT_LE(worst, 1);
        }
    }
}

TEST(ConversionStream, MixesChannels)
{
    // The three frames test the average of two channels and its rounding: (1000 + 3000) / 2 is
    // 2000, -32768 and 32767 average to -0.5 and give 0, and -3 and 0 average to -1.5 and give -2.
    // A half therefore goes to the even neighbour. The second pair also spans the full range, so
    // neither extreme may wrap.
    const QByteArray stereo = Le16(1000) + Le16(3000) + Le16(static_cast<uint16_t>(-32768)) + Le16(32767) +
                              Le16(static_cast<uint16_t>(-3)) + Le16(0);
    const Converted mono = ConvertThrough(Pcm16Block(2, 8000), Pcm16Block(1, 8000), stereo, 12);
    EXPECT_EQ(mono.bytes, Le16(2000) + Le16(0) + Le16(static_cast<uint16_t>(-2)));
    // From one channel to two, each sample is copied at full level and not halved. 65535 is the
    // bit pattern of -1, so a negative sample is covered as well.
    const Converted twice = ConvertThrough(Pcm16Block(1, 8000), Pcm16Block(2, 8000), Le16(7) + Le16(65535), 4);
    EXPECT_EQ(twice.bytes, Le16(7) + Le16(7) + Le16(65535) + Le16(65535));
}

TEST(ConversionStream, Resamples48000To44100WithinTolerance)
{
    const int inFrames = 48000 / 2;
    QByteArray in;
    for (int i = 0; i < inFrames; ++i) {
        // The right channel is the negative of the left. Any leak between the channels, or a
        // different delay in one of them, then shows up as a sum that is not near zero.
        const auto s = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 1000.0 * i / 48000)));
        in += Le16(static_cast<uint16_t>(s)) + Le16(static_cast<uint16_t>(-s));
    }
    // The two extra bytes make each piece end halfway through a 4-byte frame, so the resampler is
    // fed across the cuts.
    const Converted out = ConvertThrough(Pcm16Block(2, 48000), Pcm16Block(2, 44100), in, 4800 * 4 + 2);
    ASSERT_EQ(out.openResult, 0);
    const std::vector<int16_t> s = Samples16(out.bytes);
    const int frames = static_cast<int>(s.size() / 2);
    // 24000 frames at 48000 Hz last half a second, which is 22050 frames at 44100 Hz.
    EXPECT_NEAR(frames, 44100 / 2.0, 2);
    int worst = 0;
    // The first and last 200 frames are left out because a resampling filter there reaches beyond
    // the data and gives other values than a steady sine.
    for (int f = 200; f < frames - 200; ++f) {
        // The expected sine starts at phase zero on output frame 0, so the resampler may not add a
        // delay. Being one frame late would shift the phase by about 0.14 radians and cost up to
        // about 2280, far above the limit of 16.
        const double expected = 16000 * std::sin(2 * M_PI * 1000.0 * f / 44100);
        worst = std::max(worst, static_cast<int>(std::lround(std::fabs(s[static_cast<size_t>(2 * f)] - expected))));
        worst = std::max(worst, std::abs(s[static_cast<size_t>(2 * f)] + s[static_cast<size_t>(2 * f + 1)]));
    }
    EXPECT_LE(worst, 16);
}

TEST(ConversionStream, LeftoversCarryAcrossOddByteCounts)
{
    // 44100 Hz stereo to 22050 Hz mono in pieces of odd sizes gives what one piece gives.
    const QByteArray data = ReadWav(SineWav(QStringLiteral("sine.wav"), 44100, 2, 0.3)).data;
    const Converted whole =
        ConvertThrough(Pcm16Block(2, 44100), Pcm16Block(1, 22050), data, static_cast<int>(data.size()));
    ASSERT_EQ(whole.openResult, 0);
    // Half the rate and half the channels leave a quarter of the bytes: 0.3 seconds are 52920
    // bytes in and about 13230 out. The margin of 8 bytes is four samples.
    EXPECT_NEAR(whole.bytes.size(), data.size() / 4.0, 8);
    // A piece of 3 bytes is smaller than one 4-byte frame, so a call can end with no whole frame
    // to convert. The result must be equal byte for byte, which means that neither the mixer nor
    // the resampler may depend on where the data was cut.
    for (int piece : {1001, 4095, 3}) {
        SCOPED_TRACE(piece);
        const Converted parts = ConvertThrough(Pcm16Block(2, 44100), Pcm16Block(1, 22050), data, piece);
        EXPECT_EQ(parts.bytes, whole.bytes);
    }
    // The leftover is the part of a frame that did not fill a block.
    MultimediaAPI::ConversionStream stream;
    stream.SourceBufferSize = 100;
    const QByteArray from = Pcm16Block(2, 44100);
    const QByteArray to = Pcm16Block(2, 44100);
    ASSERT_EQ(MultimediaAPI::OpenConversionStream(stream, reinterpret_cast<const uint8_t*>(from.constData()), 18,
                                                  reinterpret_cast<const uint8_t*>(to.constData()), 18),
              0);
    // The caller sets the size before opening, and opening doubles it, so the source buffer has
    // room for leftover bytes in front of a full piece.
    EXPECT_EQ(stream.SourceBufferSize, 200);
    uint8_t buffer[400] = {1, 2, 3, 4, 5, 6, 7};
    // Seven bytes are one 4-byte frame and three bytes over. The call converts the frame in place,
    // sets count to 4 and keeps the bytes 5, 6 and 7.
    int32_t count = 7;
    ASSERT_EQ(MultimediaAPI::UseConversionStream(stream, buffer, count, sizeof buffer), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(stream.LeftoverBytes, 3);
    // The next call brings a single byte, yet gives a whole frame: the three bytes held go in
    // front of the new one, so 5, 6, 7, 8 come out in order and nothing is left over.
    buffer[0] = 8;
    count = 1;
    ASSERT_EQ(MultimediaAPI::UseConversionStream(stream, buffer, count, sizeof buffer), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 4), QByteArray("\x05\x06\x07\x08"));
    EXPECT_EQ(stream.LeftoverBytes, 0);
    MultimediaAPI::ClearConversionStream(stream);
    EXPECT_EQ(MultimediaAPI::CloseConversionStream(stream), 0);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_TRUE(stream.SourceBuffer.empty());
}

TEST(ConversionStream, NeverWritesPastTheCallersRoom)
{
    // 8 kHz mono to 48 kHz stereo grows twelvefold; a room of 1000 bytes takes it in turns.
    const QByteArray data = ReadWav(SineWav(QStringLiteral("sine8k.wav"), 8000, 1, 0.2)).data;
    // The same conversion through the helper serves as the reference for the bytes that the narrow
    // room must give in total.
    const Converted free = ConvertThrough(Pcm16Block(1, 8000), Pcm16Block(2, 48000), data, 400);
    MultimediaAPI::ConversionStream stream;
    stream.SourceBufferSize = 400;
    const QByteArray from = Pcm16Block(1, 8000);
    const QByteArray to = Pcm16Block(2, 48000);
    ASSERT_EQ(MultimediaAPI::OpenConversionStream(stream, reinterpret_cast<const uint8_t*>(from.constData()), 18,
                                                  reinterpret_cast<const uint8_t*>(to.constData()), 18),
              0);
    // The 64 bytes past the room that the stream is told of are filled with a marker, so a single
    // byte written too far is noticed after the call that wrote it.
    std::vector<uint8_t> buffer(1000 + 64, 0xEE);
    QByteArray got;
    // The data is 1600 samples or 3200 bytes, exactly eight pieces of 400, so the fixed-size copy
    // never reads past its end. Another length or rate must keep it a multiple of 400.
    for (int at = 0; at < data.size(); at += 400) {
        // The buffer holds the input and then the output, so it is filled again before each call.
        std::memcpy(buffer.data(), data.constData() + at, 400);
        int32_t count = 400;
        // A piece of 400 bytes becomes about 4800, of which at most 1000 fit. The stream has to
        // hold the rest, and after the eight calls at most 8000 of about 38400 bytes have come
        // out.
        ASSERT_EQ(MultimediaAPI::UseConversionStream(stream, buffer.data(), count, 1000), 0);
        EXPECT_LE(count, 1000);
        got.append(reinterpret_cast<const char*>(buffer.data()), count);
        for (size_t i = 1000; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE);
    }
    // Finishing is repeated until it gives no more bytes, which takes about thirty calls here. The
    // bound of 1000 rounds only keeps the test from hanging if the count never reaches zero.
    for (int round = 0; round < 1000; ++round) {
        int32_t count = 0;
        ASSERT_EQ(MultimediaAPI::FinishConversionStream(stream, buffer.data(), count, 1000), 0);
        if (count == 0)
            break;
        got.append(reinterpret_cast<const char*>(buffer.data()), count);
    }
    EXPECT_EQ(got, free.bytes);
    MultimediaAPI::CloseConversionStream(stream);
}

TEST(ConversionStream, AFailureIsShownUnlessTheCallerAsksForNoBox)
{
    // The two cases differ only in whether a box appears. The returned error and the unchanged
    // buffer are expected in both.
    const struct {
        bool showFailures;
        int boxes;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showFailures);
        // A new answerer for each case starts with no boxes, so the count belongs to this case
        // alone.
        ScriptedAnswerer answerer;
        MultimediaAPI::ConversionStream stream;
        // Opening doubles the 16 to 32 bytes, which makes 33 the smallest count that is refused.
        stream.SourceBufferSize = 16;
        const QByteArray pcm = Pcm16Block(2, 44100);
        ASSERT_EQ(MultimediaAPI::OpenConversionStream(stream, reinterpret_cast<const uint8_t*>(pcm.constData()), 18,
                                                      reinterpret_cast<const uint8_t*>(pcm.constData()), 18),
                  0);
        MultimediaAPI::Caller caller;
        caller.showFailures = c.showFailures;
        uint8_t buffer[64] = {9};
        // More than the source buffer holds: refused either way, buffer and count unchanged.
        int32_t count = 33;
        EXPECT_EQ(MultimediaAPI::UseConversionStream(stream, buffer, count, 64, caller), ACM_MMSYSERR_INVALPARAM);
        EXPECT_EQ(count, 33);
        EXPECT_EQ(buffer[0], 9);
        EXPECT_EQ(answerer.Boxes().size(), c.boxes);
        // The stream still converts afterwards.
        count = 8;
        EXPECT_EQ(MultimediaAPI::UseConversionStream(stream, buffer, count, 64, caller), 0);
        EXPECT_EQ(count, 8);
        MultimediaAPI::CloseConversionStream(stream);
    }
}

TEST(ConversionStream, RefusesWhatItCannotTake)
{
    // The answerer stands in for the user and keeps the boxes shown, so the test can check both
    // that a box came and that none did.
    ScriptedAnswerer answerer;
    MultimediaAPI::ConversionStream closed;
    uint8_t buffer[64] = {9};
    int32_t count = 10;
    // A stream that was not opened is no error: the call returns 0 and leaves the count as it was,
    // and closing it succeeds too.
    EXPECT_EQ(MultimediaAPI::UseConversionStream(closed, buffer, count, 64), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(MultimediaAPI::CloseConversionStream(closed), 0);

    MultimediaAPI::ConversionStream stream;
    stream.SourceBufferSize = 16;
    const QByteArray pcm = Pcm16Block(2, 44100);
    ASSERT_EQ(MultimediaAPI::OpenConversionStream(stream, reinterpret_cast<const uint8_t*>(pcm.constData()), 18,
                                                  reinterpret_cast<const uint8_t*>(pcm.constData()), 18),
              0);
    // A count of zero and a null buffer both return 0 and show nothing. With the null buffer the
    // count stays 8, so an unchanged count does not prove that a conversion took place.
    count = 0;
    EXPECT_EQ(MultimediaAPI::UseConversionStream(stream, buffer, count, 64), 0);
    count = 8;
    EXPECT_EQ(MultimediaAPI::UseConversionStream(stream, nullptr, count, 64), 0);
    EXPECT_EQ(count, 8);
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    // More than the source buffer holds (32 bytes) is refused, shown, and changes nothing.
    count = 33;
    EXPECT_EQ(MultimediaAPI::UseConversionStream(stream, buffer, count, 64), ACM_MMSYSERR_INVALPARAM);
    EXPECT_EQ(count, 33);
    EXPECT_EQ(buffer[0], 9);
    // This has to be an ASSERT, because taking the first box of an empty list is not allowed.
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_TRUE(answerer.Boxes().constFirst().title.endsWith(QStringLiteral(" - GlissCompress Convert")));
    MultimediaAPI::CloseConversionStream(stream);

    // An open that fails is shown with its title and leaves the stream closed.
    answerer.Forget();
    // The earlier box has been forgotten by now, so the count of one below is the box of this
    // open.
    MultimediaAPI::ConversionStream adpcm;
    adpcm.SourceBufferSize = 100;
    // Tag 2 is MS ADPCM, here as the target. The stream can read this encoding, as the table of
    // WAV encodings further down shows, but does not write it, so the open gives 512, which is
    // ACMERR_NOTPOSSIBLE in the Windows ACM.
    const QByteArray to = WaveFormatBytes(WaveFormat{2, 2, 44100, 44100, 2048, 4, 0});
    EXPECT_EQ(MultimediaAPI::OpenConversionStream(adpcm, reinterpret_cast<const uint8_t*>(pcm.constData()), 18,
                                                  reinterpret_cast<const uint8_t*>(to.constData()), 18),
              512);
    EXPECT_FALSE(adpcm.IsOpen());
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_TRUE(answerer.Boxes().constFirst().title.endsWith(QStringLiteral(" - GlissCompress Open")));
    EXPECT_EQ(answerer.Boxes().constFirst().prompt,
              QStringLiteral("The Windows(TM) Multimedia Sub-System can not handle the specified audio format"));
}

TEST(ConversionStream, DecodesMpegLayersTwoAndThreeThatFfmpegWrites)
{
    const QString sine = SineWav(QStringLiteral("sine.wav"), 44100, 2, 1.0);
    struct Case {
        const char* codec;
        uint16_t tag;
    };
    for (const Case c : {Case{"mp2", WAVE_FORMAT_MPEG}, Case{"libmp3lame", WAVE_FORMAT_MPEGLAYER3}}) {
        SCOPED_TRACE(c.codec);
        const QString file = InTestDir(QStringLiteral("%1.wav").arg(QLatin1String(c.codec)));
        // 192 kbit/s are 24000 bytes a second, so the pieces below are about 2401 bytes while a
        // frame is about 627. Nearly every piece therefore ends inside a frame.
        Ffmpeg({QStringLiteral("-i"), sine, QStringLiteral("-c:a"), QLatin1String(c.codec), QStringLiteral("-b:a"),
                QStringLiteral("192k"), file});
        const WavParts parts = ReadWav(file);
        ASSERT_TRUE(parts.ok);
        const WaveFormat f = DecodeWaveFormat(parts.fmt);
        EXPECT_EQ(f.FormatTag, c.tag);
        // As the player reads: a tenth of a second of file bytes at a time.
        const Converted out =
            ConvertThrough(parts.fmt, Pcm16Block(2, 44100), parts.data, static_cast<int>(f.AvgBytesPerSec / 10) + 1);
        ASSERT_EQ(out.openResult, 0);
        ASSERT_EQ(out.lastResult, 0);
        const std::vector<int16_t> ours = Samples16(out.bytes);
        const std::vector<int16_t> theirs = FfmpegSamples(file, 2);
        // Decoders may keep or drop the codec's delay and its last padded frame, so the length may
        // be off by about two frames of 1152 samples.
        EXPECT_NEAR(static_cast<double>(ours.size()) / 2, 44100.0, 2400.0);
        // The search allows for a decoder delay of a little more than one frame. A 1 kHz sine at
        // 44100 Hz repeats exactly every 441 frames, so this proves the shape and level of the
        // audio, not the exact delay.
        EXPECT_LE(BestAlignedDifference(ours, theirs, 2, 1200), 8);
        // Decoded to another rate and channel count in the same stream.
        const Converted mono = ConvertThrough(parts.fmt, Pcm16Block(1, 22050), parts.data, 5000);
        EXPECT_NEAR(mono.bytes.size() / 2.0, 22050.0, 1200.0);
    }
}

TEST(ConversionStream, DecodesTheOtherWavEncodingsAsSoxReadsThem)
{
    // Without the tools there is nothing to decode, so the test is skipped before it writes any
    // file.
    for (const char* tool : {"sox", "ffmpeg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << ", which makes the encoded files, is not installed";
    struct Case {
        const char* name;
        QStringList encoding; // sox's options for the file, or "ffmpeg" and its codec
        int rate;
        int channels;
        uint16_t tag;
        int tolerance; // the largest difference from sox's own decoding to 16 bits
    };
    const Case cases[] = {
        {"float 32", {"-e", "floating-point", "-b", "32"}, 44100, 2, 0x0003, 1},
        {"float 64", {"-e", "floating-point", "-b", "64"}, 48000, 1, 0x0003, 1},
        {"a-law", {"-e", "a-law"}, 8000, 1, 0x0006, 1},
        {"mu-law", {"-e", "mu-law"}, 22050, 2, 0x0007, 1},
        {"ima adpcm", {"-e", "ima-adpcm"}, 22050, 2, 0x0011, 2},
        {"mono ima adpcm", {"-e", "ima-adpcm"}, 22050, 1, 0x0011, 2},
        {"mono ima adpcm 8000", {"-e", "ima-adpcm"}, 8000, 1, 0x0011, 2},
        {"mono ima adpcm 44100", {"-e", "ima-adpcm"}, 44100, 1, 0x0011, 2},
        // ffmpeg's IMA ADPCM: blocks of 1024 bytes, 2041 samples a block when mono.
        {"ffmpeg mono ima adpcm", {"ffmpeg", "adpcm_ima_wav"}, 22050, 1, 0x0011, 2},
        {"ffmpeg mono ima adpcm 8000", {"ffmpeg", "adpcm_ima_wav"}, 8000, 1, 0x0011, 2},
        {"ffmpeg ima adpcm", {"ffmpeg", "adpcm_ima_wav"}, 44100, 2, 0x0011, 2},
        {"ms adpcm", {"-e", "ms-adpcm"}, 44100, 1, 0x0002, 2},
        {"gsm 6.10", {"-e", "gsm-full-rate"}, 8000, 1, 0x0031, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answerer is made anew for each case, so a box left by one encoding is not counted
        // against the next.
        ScriptedAnswerer answerer; // a failing decode would show a box
        const QString sine = SineWav(QStringLiteral("sine%1.wav").arg(c.rate), c.rate, c.channels, 1.0);
        const QString file = InTestDir(QStringLiteral("%1.wav").arg(QString::fromLatin1(c.name).replace(' ', '-')));
        // The first entry of the encoding picks the tool. With "ffmpeg" the second entry is its
        // codec; otherwise the whole list goes to sox between the input and output names.
        if (c.encoding.constFirst() == QLatin1String("ffmpeg"))
            Ffmpeg({QStringLiteral("-i"), sine, QStringLiteral("-c:a"), c.encoding.at(1), file});
        else
            Sox(QStringList{sine} + c.encoding + QStringList{file});
        const QString reference = file + QStringLiteral(".16.wav");
        // Sox decodes the reference for the files that ffmpeg wrote as well, so each case is
        // measured against the same decoder. Dithering is off for the same reason as in the PCM
        // test.
        Sox({file, QStringLiteral("-e"), QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("16"),
             QStringLiteral("-D"), reference});
        const WavParts parts = ReadWav(file);
        ASSERT_TRUE(parts.ok);
        const WaveFormat f = DecodeWaveFormat(parts.fmt);
        EXPECT_EQ(f.FormatTag, c.tag);
        // As the player reads: about a tenth of a second of file bytes at a time, whole blocks or not.
        const Converted out = ConvertThrough(parts.fmt, Pcm16Block(static_cast<uint16_t>(c.channels), c.rate),
                                             parts.data, static_cast<int>(f.AvgBytesPerSec / 10) + 3);
        ASSERT_EQ(out.openResult, 0);
        ASSERT_EQ(out.lastResult, 0);
        const std::vector<int16_t> ours = Samples16(out.bytes);
        const std::vector<int16_t> theirs = Samples16(ReadWav(reference).data);
        EXPECT_EQ(ours.size(), theirs.size());
        int worst = 0;
        // The size check above does not end the test, so the loop stops at the shorter list to
        // stay inside both when they differ.
        for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
            worst = std::max(worst, std::abs(ours[i] - theirs[i]));
        EXPECT_LE(worst, c.tolerance);
        // And to another rate and channel count in the same stream.
        const Converted other = ConvertThrough(parts.fmt, Pcm16Block(2, 44100), parts.data, 4000);
        ASSERT_EQ(other.lastResult, 0);
        // One second at 44100 Hz stereo is 44100 frames of 4 bytes, whatever rate and channel
        // count the file has.
        EXPECT_NEAR(other.bytes.size() / 4.0, 44100.0, 1200.0);
        EXPECT_TRUE(answerer.Boxes().isEmpty());
    }
}

// Float samples that are no number are silence, infinities and samples beyond full scale are held
// to it: to integer PCM of every size, the same rate and channels (so no resampler between).
TEST(ConversionStream, FloatSamplesThatAreNoNumberAreSilenceAndInfinitiesAreHeld)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float sample;
        int64_t expected[4]; // as signed 8, 16, 24 and 32-bit samples
    };
    // Full scale runs from -1 up to just below 1, so 0.5 becomes 64, 16384, 4194304 and
    // 1073741824, half of 2 to the power of 7, 15, 23 and 31. Samples beyond it stop at the ends
    // of the range. A NaN must become 0, as turning one into an integer is undefined in C++.
    const Case cases[] = {
        {"NaN", nan, {0, 0, 0, 0}},
        {"negative NaN", -nan, {0, 0, 0, 0}},
        {"signalling NaN", std::numeric_limits<float>::signaling_NaN(), {0, 0, 0, 0}},
        {"infinity", inf, {127, 32767, 8388607, 2147483647}},
        {"negative infinity", -inf, {-128, -32768, -8388608, -2147483648LL}},
        {"beyond full scale", 2.0f, {127, 32767, 8388607, 2147483647}},
        {"below full scale", -2.0f, {-128, -32768, -8388608, -2147483648LL}},
        {"half scale", 0.5f, {64, 16384, 4194304, 1073741824}},
        {"silence", 0.0f, {0, 0, 0, 0}},
    };
    QByteArray data;
    // The nine samples repeat 100 times, 3600 bytes in all. A piece of 400 bytes holds 100
    // samples, one more than eleven rounds, so each piece starts one case later and the cases meet
    // the cuts at different places.
    for (int repeat = 0; repeat < 100; ++repeat)
        for (const Case& c : cases)
            data.append(reinterpret_cast<const char*>(&c.sample), sizeof c.sample);
    // The fields must agree with each other: one channel of 4-byte samples at 22050 Hz is 88200
    // bytes a second with a block of 4.
    const QByteArray floats = WaveFormatBytes(WaveFormat{3, 1, 22050, 88200, 4, 32, 0});
    for (int size = 0; size < 4; ++size) {
        const int width = size + 1;
        SCOPED_TRACE(width * 8);
        const Converted out = ConvertThrough(
            floats, WaveFormatBytes(MakePcmFormat(1, 22050, static_cast<uint16_t>(width * 8))), data, 400);
        ASSERT_EQ(out.openResult, 0);
        ASSERT_EQ(out.lastResult, 0);
        // The exact size is required before the loop, since the position of a sample tells which
        // case it came from.
        ASSERT_EQ(out.bytes.size(), data.size() / 4 * width);
        for (int i = 0; i < out.bytes.size() / width; ++i) {
            // The bytes are little-endian and gathered from the highest down, then shifted to the
            // top of 64 bits and back to spread the sign. At 24 bits, FF FF 7F gives 8388607 and
            // 00 00 80 gives -8388608.
            uint64_t bits = 0;
            for (int b = width - 1; b >= 0; --b)
                bits = bits << 8 | static_cast<uint8_t>(out.bytes[i * width + b]);
            // 8-bit samples are unsigned about 128; the wider ones two's complement.
            const int64_t value =
                width == 1 ? int64_t(bits) - 128 : int64_t(bits << (64 - 8 * width)) >> (64 - 8 * width);
            const Case& c = cases[i % std::size(cases)];
            ASSERT_EQ(value, c.expected[size]) << c.what << ", sample " << i;
        }
    }
}

TEST(ConversionStream, MpegDataUnlikeItsTagOrDamagedDecodesWithoutHarm)
{
    const QByteArray layer3 = WaveFormatBytes(WaveFormat{WAVE_FORMAT_MPEGLAYER3, 2, 44100, 16000, 1, 0, 0});
    QByteArray noise;
    // The fixed seed makes the noise the same in each run, so a failure can be repeated. The top
    // byte of the state is used because the low bits of such a generator repeat after a short
    // time.
    uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    const Converted out = ConvertThrough(layer3, Pcm16Block(2, 44100), noise, 1601);
    // Only the results are checked, not the bytes, since noise can hold a frame header by chance
    // and then gives some sound.
    EXPECT_EQ(out.openResult, 0);
    EXPECT_EQ(out.lastResult, 0);
    // PCM bytes labelled Layer II give nothing or noise, never a failure of the stream.
    const QByteArray pcm = ReadWav(SineWav(QStringLiteral("sine.wav"), 44100, 2, 0.5)).data;
    const Converted labelled = ConvertThrough(WaveFormatBytes(WaveFormat{WAVE_FORMAT_MPEG, 2, 44100, 32000, 1, 0, 0}),
                                              Pcm16Block(2, 44100), pcm, 3200);
    EXPECT_EQ(labelled.lastResult, 0);
}

TEST(ConversionStream, EncodesLayerTwoLayerThreeAndPcmThatFfprobeReads)
{
    const QString sine = SineWav(QStringLiteral("sine.wav"), 44100, 2, 2.0);
    const QByteArray data = ReadWav(sine).data;
    struct Case {
        uint16_t tag;
        uint32_t rate;
        uint16_t channels;
        const char* codecTag;
        const char* codecName;
    };
    // The rates reach beyond MPEG-1: 22050 Hz belongs to MPEG-2 and 11025 Hz to MPEG-2.5, so the
    // low-rate frames are covered too. Targets that differ from the 44100 Hz stereo source also
    // send the data through the mixer or the resampler before the encoder.
    const Case cases[] = {
        {WAVE_FORMAT_MPEG, 44100, 2, "0x0050", "mp2"},       {WAVE_FORMAT_MPEG, 22050, 1, "0x0050", "mp2"},
        {WAVE_FORMAT_MPEG, 48000, 2, "0x0050", "mp2"},       {WAVE_FORMAT_MPEGLAYER3, 44100, 2, "0x0055", "mp3"},
        {WAVE_FORMAT_MPEGLAYER3, 11025, 1, "0x0055", "mp3"}, {WAVE_FORMAT_PCM, 32000, 1, "0x0001", "pcm_s16le"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.tag).arg(c.rate).arg(c.channels).toStdString());
        QByteArray block;
        ASSERT_EQ(SuggestFormat(MakePcmFormat(2, 44100, 16), c.tag, c.channels, c.rate, block), 0);
        FormatTagDetails details;
        GetFormatTagDetails(c.tag, details);
        // The block is cut to the size given for its tag, as it goes both to the stream and into
        // the file's header. A block that is already no longer than that stays whole.
        block = block.left(static_cast<int>(details.formatSize));
        // As the recorder converts: a captured buffer of 100 ms at a time, then the last frames.
        const Converted out = ConvertThrough(Pcm16Block(2, 44100), block, data, 17640);
        ASSERT_EQ(out.openResult, 0);
        ASSERT_EQ(out.lastResult, 0);
        const QString file = InTestDir(QStringLiteral("encoded%1_%2.wav").arg(c.tag).arg(c.rate));
        WriteWav(file, block, out.bytes);
        const QJsonObject stream = FfprobeStream(file);
        EXPECT_EQ(stream.value(QStringLiteral("codec_tag")).toString(), QLatin1String(c.codecTag));
        EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QLatin1String(c.codecName));
        // ffprobe gives the rate and the duration as JSON strings but the channel count as a
        // number, hence the different ways of reading them.
        EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString().toUInt(), c.rate);
        EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), c.channels);
        // The encoders' delay and their last, padded frames add up to a few frames.
        const double frames = 3.0 * 1152 / c.rate;
        // The margin grows as the rate falls, because three frames last longer: about 0.08 seconds
        // at 44100 Hz and 0.31 at 11025 Hz.
        EXPECT_NEAR(stream.value(QStringLiteral("duration")).toString().toDouble(), 2.0, 0.02 + frames);
        if (c.tag == WAVE_FORMAT_MPEG) {
            // The frames carry the byte rate of the block (padded where it gives no whole bytes a
            // frame), so that times reckoned from the bytes stay with the audio.
            const int counted = Tool(QStringLiteral("ffprobe"),
                                     {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
                                      "default=nokey=1:noprint_wrappers=1", file})
                                    .trimmed()
                                    .toInt();
            const WaveFormat format = DecodeWaveFormat(reinterpret_cast<const uint8_t*>(block.constData()), 18);
            // A Layer II frame is 1152 samples at each of these rates. At 24000 bytes a second and
            // 44100 Hz that is 626.94 bytes, so most frames take 627 and some 626, and the total
            // may be at most one byte from the exact product. Rounding each frame the same way
            // would drift further with every frame.
            EXPECT_NEAR(static_cast<double>(out.bytes.size()), counted * 1152.0 * format.AvgBytesPerSec / c.rate, 1.0);
        }
        // And the audio is the sine: ffmpeg decodes it to what we encoded within the codec's loss.
        const std::vector<int16_t> decoded = FfmpegSamples(file, c.channels);
        EXPECT_NEAR(static_cast<double>(decoded.size()) / c.channels, 2.0 * c.rate, (0.02 + frames) * c.rate);
        double energy = 0;
        for (int16_t s : decoded)
            energy += static_cast<double>(s) * s;
        // The divisor is at least 1, so an empty decoding gives a loudness of 0 and fails the
        // check below instead of dividing by zero.
        const double rms = std::sqrt(energy / std::max<size_t>(decoded.size(), 1));
        // The root mean square of a sine is its peak over the square root of 2, about 11585 here.
        // Both source channels are equal, so mixing them to one keeps this level.
        EXPECT_NEAR(rms, 16384 / std::sqrt(2.0), 1500);
    }
}

TEST(ConversionStream, TheEndOfTheDataGivesTheEncodersLastFrames)
{
    const QByteArray data = ReadWav(SineWav(QStringLiteral("sine.wav"), 44100, 2, 0.3)).data;
    QByteArray block;
    ASSERT_EQ(SuggestFormat(MakePcmFormat(2, 44100, 16), WAVE_FORMAT_MPEGLAYER3, 2, 44100, block), 0);
    // The data is 52920 bytes, exactly three pieces of 17640, and both runs convert the same
    // three. They differ only in the last argument, which decides whether the end of the data is
    // signalled to the encoder.
    const Converted held = ConvertThrough(Pcm16Block(2, 44100), block, data, 17640, false);
    const Converted all = ConvertThrough(Pcm16Block(2, 44100), block, data, 17640, true);
    EXPECT_GT(all.bytes.size(), held.bytes.size());
    // Ending the data may only append: the bytes given before it have to be the same in both runs.
    EXPECT_TRUE(all.bytes.startsWith(held.bytes));
}

TEST(ConversionStream, ClearingForgetsWhatTheCodecsHold)
{
    const QString sine = SineWav(QStringLiteral("sine.wav"), 44100, 2, 1.0);
    const QString file = InTestDir(QStringLiteral("clear.wav"));
    Ffmpeg({QStringLiteral("-i"), sine, QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), file});
    const WavParts parts = ReadWav(file);
    MultimediaAPI::ConversionStream stream;
    // This is doubled on opening, so the pieces of 4000 bytes used below fit easily, even with
    // leftovers.
    stream.SourceBufferSize = 8000;
    const QByteArray to = Pcm16Block(2, 44100);
    ASSERT_EQ(MultimediaAPI::OpenConversionStream(stream, reinterpret_cast<const uint8_t*>(parts.fmt.constData()),
                                                  static_cast<size_t>(parts.fmt.size()),
                                                  reinterpret_cast<const uint8_t*>(to.constData()), 18),
              0);
    // The size of the destination buffer is known only after opening. The extra 8000 bytes leave
    // room for the input, which is copied into the same buffer.
    std::vector<uint8_t> buffer(static_cast<size_t>(stream.DestBufferSize) + 8000);
    // Copies n bytes of the file into the buffer, converts them in place and returns how many
    // bytes of PCM came out. The caller must keep at + n within the data.
    auto feed = [&](int at, int n) {
        std::memcpy(buffer.data(), parts.data.constData() + at, static_cast<size_t>(n));
        int32_t count = n;
        EXPECT_EQ(MultimediaAPI::UseConversionStream(stream, buffer.data(), count, static_cast<int32_t>(buffer.size())),
                  0);
        return count;
    };
    EXPECT_GT(feed(0, 4000) + feed(4000, 4000), 0);
    MultimediaAPI::ClearConversionStream(stream);
    // Clearing drops the compressed bytes and the samples not yet given out, so sound from before
    // the jump cannot appear after it.
    EXPECT_EQ(stream.StreamHandle->HeldBytes(), 0u);
    // A jump into the middle of the data: the decoder finds the next frame and goes on.
    int decoded = 0;
    // Position 5001 is chosen without regard to the frames, so the decoder has to look for the
    // next header. Only full pieces are fed, and a tail under 4000 bytes is dropped.
    for (int at = 5001; at + 4000 <= parts.data.size(); at += 4000)
        decoded += feed(at, 4000);
    // 44100 * 4 / 3 is a third of a second of stereo output, a low mark that leaves room for the
    // skipped start, the dropped tail and the frames lost while the decoder finds its place.
    EXPECT_GT(decoded, 44100 * 4 / 3);
    MultimediaAPI::CloseConversionStream(stream);
}

namespace {

// A Layer I frame, MPEG-1 mono at 48 kHz and 32 kbit/s (32 bytes, no CRC), built bit by bit from
// the standard's layout: subband 0 carries twelve 4-bit samples at the largest scale factor,
// the other 31 subbands are silent.
QByteArray LayerOneFrame(bool loud)
{
    std::vector<bool> bits;
    // Writes the lowest count bits of value with the highest first, the order in which an MPEG
    // stream is read.
    auto put = [&bits](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back(((value >> i) & 1u) != 0);
    };
    // These fields fill exactly 32 bits and give the header bytes FF FF 14 C0. The order is that
    // of the stream, so a field cannot be moved or resized without shifting everything after it.
    put(0xFFF, 12);       // sync
    put(1, 1);            // MPEG-1
    put(3, 2);            // Layer I
    put(1, 1);            // no CRC
    put(1, 4);            // 32 kbit/s
    put(1, 2);            // 48 kHz
    put(0, 2);            // no padding, private bit
    put(3, 2);            // single channel
    put(0, 6);            // mode extension, copyright, original, emphasis
    put(loud ? 3 : 0, 4); // subband 0: 4 bits a sample
    // An allocation of 0 marks a subband as silent, and no scale factor or samples follow for it.
    // All 32 allocations must be written even so, because the decoder reads them before anything
    // else.
    for (int sb = 1; sb < 32; ++sb)
        put(0, 4);
    // Scale factors and samples exist only for subbands with an allocation, so the silent frame
    // ends after its allocations. The loud one uses 32 + 128 + 6 + 48 = 214 of its 256 bits.
    if (loud) {
        put(0, 6); // scale factor index 0
        for (int s = 0; s < 12; ++s)
            put(s % 2 == 0 ? 15 : 1, 4);
    }
    // The frame starts as zeros and only set bits are written, which leaves the unused end as zero
    // padding up to the 32 bytes that the bit rate demands.
    QByteArray frame(32, '\0');
    // Bit i goes into byte i / 8, counted from the top: bit 12 lands in byte 1 under the mask
    // 0x08.
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            frame[static_cast<int>(i / 8)] = static_cast<char>(frame[static_cast<int>(i / 8)] | (0x80 >> (i % 8)));
    return frame;
}

} // namespace

TEST(ConversionStream, DecodesLayerOneFrames)
{
    // No Debian tool writes Layer I; these frames are built from the standard's layout.
    QByteArray data;
    for (int i = 0; i < 100; ++i)
        data += LayerOneFrame(true);
    // The block matches the frames: 32 kbit/s are 4000 bytes a second, and a frame is 32 bytes.
    // The tag is shared with Layer II, so the decoder must learn the layer from the frame headers.
    const QByteArray layer1 = WaveFormatBytes(WaveFormat{WAVE_FORMAT_MPEG, 1, 48000, 4000, 32, 0, 0});
    // A piece of 400 bytes is twelve and a half frames, so every other cut falls inside a frame.
    const Converted out = ConvertThrough(layer1, Pcm16Block(1, 48000), data, 400);
    ASSERT_EQ(out.openResult, 0);
    ASSERT_EQ(out.lastResult, 0);
    const std::vector<int16_t> s = Samples16(out.bytes);
    EXPECT_NEAR(static_cast<double>(s.size()), 100.0 * 384, 2 * 384);
    int loudest = 0;
    for (int16_t v : s)
        loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    EXPECT_GT(loudest, 1000);
    // Silent frames decode to silence.
    QByteArray quiet;
    for (int i = 0; i < 20; ++i)
        quiet += LayerOneFrame(false);
    const Converted silence = ConvertThrough(layer1, Pcm16Block(1, 48000), quiet, 64);
    EXPECT_NEAR(silence.bytes.size() / 2.0, 20.0 * 384, 2 * 384);
    // Every byte has to be zero, not merely quiet. Empty output would pass this line, but the
    // length check above catches it.
    EXPECT_EQ(silence.bytes.count('\0'), silence.bytes.size());
}

TEST(ConversionStream, TraceLinesOfTheProgramAndOfTheControlLibrary)
{
    QList<MultimediaAPI::TraceLine> lines;
    // Both writers get this function, which holds a reference to the local list. They must be
    // replaced before the test ends, or a later trace line would write to a list that is gone.
    auto note = [&lines](const MultimediaAPI::TraceLine& line) { lines.append(line); };
    const MultimediaAPI::TraceWriter previous = MultimediaAPI::SetTraceWriter(note);
    const MultimediaAPI::TraceWriter previousLibrary = MultimediaAPI::SetTraceWriter(note, true);
    const audio::WaveFormat pcm = audio::MakePcmFormat(2, 44100, 16);
    // Runs one open, one conversion and one close for the given caller and returns the texts. The
    // list is cleared first and keeps the lines of the last run, which the checks of level, indent
    // and trace file read afterwards.
    auto run = [&](const MultimediaAPI::Caller& caller) {
        lines.clear();
        MultimediaAPI::ConversionStream stream;
        stream.SourceBufferSize = 1000;
        EXPECT_EQ(MultimediaAPI::OpenConversionStream(stream, pcm, audio::MakePcmFormat(1, 22050, 16), caller), 0);
        uint8_t buffer[2000] = {};
        int32_t count = 400;
        EXPECT_EQ(MultimediaAPI::UseConversionStream(stream, buffer, count, sizeof buffer, caller), 0);
        EXPECT_EQ(MultimediaAPI::CloseConversionStream(stream, caller), 0);
        QStringList texts;
        for (const auto& line : lines)
            texts << line.text;
        return texts;
    };
    // The program: every line, starts indenting and ends taking the indent back.
    const QStringList program = run({});
    EXPECT_EQ(program.first(), QStringLiteral("Start OpenConversionStream"));
    EXPECT_TRUE(program.contains(QStringLiteral("Start UseConversionStream")));
    EXPECT_EQ(program.last(), QStringLiteral("End CloseConversionStream"));
    // The running sum follows the nesting: it may not fall below zero, which would be an end
    // without its start, and must return to zero once the stream is closed.
    int indent = 0;
    for (const auto& line : lines) {
        indent += line.indent;
        EXPECT_GE(indent, 0);
        EXPECT_TRUE(line.level == 5 || line.level == 10);
        EXPECT_FALSE(line.controlLibrary);
    }
    EXPECT_EQ(indent, 0);
    EXPECT_EQ(lines.first().level, 5);

    // The control library: only the buffer lines, and only with a trace file.
    MultimediaAPI::Caller library;
    library.controlLibrary = true;
    // Without a trace file the library stays silent even though its writer is set.
    EXPECT_TRUE(run(library).isEmpty());
    library.traceFile = QStringLiteral("trace.txt");
    const QStringList buffers = run(library);
    // Only the beginnings are compared, since addresses and the destination size vary. The order
    // counts: both buffers are allocated and locked on opening, source first, and the two frees
    // come on closing. The size of 2000 is the 1000 asked for, doubled.
    const QStringList starts{QStringLiteral("Alloc Source Buffer        Size: 2000"),
                             QStringLiteral("Lock Mem: Address: "),
                             QStringLiteral("Alloc Dest Buffer        Size: "),
                             QStringLiteral("StreamInfo.hDestBuffer = "),
                             QStringLiteral("Lock Mem: Address: "),
                             QStringLiteral("Free Mem: Address: "),
                             QStringLiteral("Free Mem: Address: ")};
    // The counts must match before the loop, which uses one index for both lists.
    ASSERT_EQ(buffers.size(), starts.size());
    for (int i = 0; i < starts.size(); ++i)
        EXPECT_TRUE(buffers[i].startsWith(starts[i])) << buffers[i].toStdString();
    for (const auto& line : lines)
        EXPECT_EQ(line.traceFile, QStringLiteral("trace.txt"));
    MultimediaAPI::SetTraceWriter(previous);
    MultimediaAPI::SetTraceWriter(previousLibrary, true);
}

TEST(ConversionStream, DescribesTheRecordForTheTrace)
{
    MultimediaAPI::ConversionStream stream;
    stream.SourceBufferSize = 12;
    // The text is compared exactly, including the comma after the last array element and the
    // absent space before dwSrcUser. The stream was not opened, so its size is still 12 and not
    // doubled, and handles and pointers read as 0.
    EXPECT_EQ(MultimediaAPI::DescribeConversionStream(stream),
              QStringLiteral("BufferUsed=0; ConversionHeader={ cbDstLength=0; cbDstLengthUsed=0; cbSrcLength=0; "
                             "cbSrcLengthUsed=0; cbStruct=0; dwDstUser=0; dwReservedDriver=Array{ LBound=1; "
                             "UBound=10; Data={0,0,0,0,0,0,0,0,0,0,} };dwSrcUser=0; dwUser=0; fdwStatus=0; pbDst=0; "
                             "pbSrc=0 }; estDestBufferSize=0; hDestBuffer=0; hSourceBuffer=0; lpDestBuffer=0; "
                             "lpSourceBuffer=0; SourceBufferSize=12; StreamHandle=0"));
}
