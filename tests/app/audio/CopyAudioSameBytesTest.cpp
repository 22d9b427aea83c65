// Copies and joins of a fixed generated input write the very bytes they wrote when these digests
// were recorded: the conversion's speed may change, its output may not. The input is made here
// from integers alone (a stepped triangle sweep with noise from a fixed generator, a quiet lead-in),
// so it is the same on every machine; each case is the SHA-256 of the whole written file.

#include "app/audio/clsCopyAudioFile.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QCryptographicHash>
#include <QFile>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using namespace audiotest;

namespace {

// `seconds` of `channels` at `rate` in `bits`-bit PCM: half a second of near-silence, then a
// triangle whose period falls as it goes, under a little noise, each channel its own phase.
QByteArray Generated(double seconds, uint32_t rate, uint16_t channels, uint16_t bits)
{
    // The cast drops any part of a frame: 6.0 seconds at 44100 give 264600 frames.
    const auto frames = static_cast<int64_t>(seconds * rate);
    const int64_t quiet = rate / 2;
    // The generator starts from the same value on each call, so equal arguments give equal bytes
    // whatever was generated before.
    uint32_t noise = 12345;
    QByteArray data;
    data.reserve(static_cast<int>(frames * channels * (bits / 8)));
    for (int64_t f = 0; f < frames; ++f) {
        // The period runs from 440 frames at the start down to 40 at the last frame, in
        // whole-number division. With no frames the loop body does not run, so nothing is divided
        // by zero.
        const int64_t period = 40 + (frames - f) * 400 / frames;
        for (uint16_t c = 0; c < channels; ++c) {
            // Unsigned arithmetic wraps in a defined way. The generator takes one step for each
            // sample of each channel, so swapping the two loops or adding a step would change the
            // bytes and with them the digests.
            noise = noise * 1103515245u + 12345u;
            // Each further channel is shifted by a third of a period: at period 440, channel 1
            // runs 146 frames ahead of channel 0.
            const int64_t phase = (f + c * period / 3) % period;
            // Rises from -period to about +period over the first half and falls back over the
            // second. With period 440, phase 0 gives -440, phase 220 gives 440 and phase 439 gives
            // -436.
            const int64_t triangle = phase < period / 2 ? phase * 4 - period : period * 3 - phase * 4;
            // The triangle is scaled to about 20000 either way and the noise adds -1000 to 1000,
            // so the sum stays inside the 16-bit range and the narrowing below loses nothing.
            int64_t v = triangle * 20000 / period + static_cast<int64_t>((noise >> 16) % 2001) - 1000;
            if (f < quiet)
                v /= 200;
            if (bits == 16) {
                data += Le16(static_cast<uint16_t>(static_cast<int16_t>(v)));
            } else {
                // The 16-bit value moves up one byte and a noise byte fills the low end, so the
                // extra depth carries real content. The bytes go out lowest first: v = -1 with
                // noise byte 0 is -256, written as 00 FF FF. Depths other than 16 all take this
                // three-byte path.
                const auto u =
                    static_cast<uint32_t>(static_cast<int32_t>(v * 256 + static_cast<int64_t>(noise & 0xFF)));
                data += static_cast<char>(u & 0xFF);
                data += static_cast<char>((u >> 8) & 0xFF);
                data += static_cast<char>((u >> 16) & 0xFF);
            }
        }
    }
    return data;
}

QString Source(const QString& name, double seconds, uint32_t rate, uint16_t channels, uint16_t bits)
{
    // An earlier file of the same name is removed first, so the input comes from this run.
    QString path = InTestDir(name);
    QFile::remove(path);
    WriteWav(path, PcmFmt(channels, rate, bits), Generated(seconds, rate, channels, bits));
    return path;
}

std::string Digest(const QString& path)
{
    // The hash covers the header as well as the samples. toHex gives lower-case letters, so the
    // recorded digests have to be in lower case too.
    return QCryptographicHash::hash(FileBytes(path), QCryptographicHash::Sha256).toHex().toStdString();
}

class CopyAudioSameBytes : public ::testing::Test {
protected:
    void SetUp() override { ui::SetUnattended(true); }
    // Runs even when an ASSERT has ended the test early, so the setting does not carry over into
    // later tests.
    void TearDown() override { ui::SetUnattended(false); }
};

TEST_F(CopyAudioSameBytes, CopiesWriteTheBytesTheyWroteBefore)
{
    const QString stereo = Source("same-stereo.wav", 6.0, 44100, 2, 16);
    const QString mono48 = Source("same-mono48.wav", 5.0, 48000, 1, 16);
    const QString deep = Source("same-24.wav", 4.0, 44100, 2, 24);
    const struct {
        const char* name;
        // Refers to the strings made above, which outlive the table.
        const QString& source;
        int32_t rate;
        int32_t channels;
        int32_t tag;
        bool normalise;
        bool vtAudio;
        bool autoTop;
        double start;
        double end;
        const char* digest;
    } cases[] = {
        {"normalised to 48 kHz PCM (the long copy's kind)", stereo, 48000, -1, 1, true, false, false, -1, -1,
         "6c08612113b6fef259d70358c404a0dc0eebefc8aff357e8efafdd530d982282"},
        {"normalised by the buffer library's forms, a range", stereo, 48000, -1, 1, true, true, false, 1.25, 4.5,
         "6cb92e0f2e3fd02a8eebb7ce3161e20d4c4c82803657942b165e6aef19b31e82"},
        {"to 22,050 Hz mono, as it is", stereo, 22050, 1, 1, false, false, false, -1, -1,
         "384f0a34a526aa0e7b6b7f49e15ebdcfe2c637e5a245dfcbac7c751511a7d3c0"},
        {"the same rate, normalised, the lead-in trimmed", stereo, -1, -1, 1, true, false, true, -1, -1,
         "31cc7a884bb0569aca0122b800e79e2d12c9ee962c3a430b169b45f7efe1ea6b"},
        {"mono 48 kHz to 44.1 kHz stereo", mono48, 44100, 2, 1, false, false, false, -1, -1,
         "fff43c6e8d4ebd8ac5e636455a79f5ac8f3f92016a22a90854511aa7653a6b6b"},
        {"24-bit to 48 kHz, normalised", deep, 48000, -1, 1, true, false, false, -1, -1,
         "3cf2f9a7a95af335518398a94c4c45ea4b7be51c1ec78904cdf2855dea5ac13b"},
        {"to Layer II at 48 kHz, normalised", stereo, 48000, -1, 0x50, true, false, false, -1, -1,
         "14446edc67641c9d664cb18210529c65a6ddc8d909849926147e1a9203eb389d"},
    };
    const QString dst = InTestDir("same-out.wav");
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // A new object for each case keeps one case's settings and state out of the next.
        clsCopyAudioFile c;
        c.NormaliseAudio = t.normalise;
        c.NormalisePercentage = 90;
        c.UseVTAudio = t.vtAudio;
        c.AutoTop = t.autoTop;
        c.AutoTopThreshold = 2;
        // The call gets variables of its own, so nothing it might store in them can reach the
        // constant table or the next case.
        double start = t.start;
        double end = t.end;
        QString description;
        // The cases share one output path. Without the removal, a copy that wrote nothing could be
        // judged by the file of the case before.
        QFile::remove(dst);
        // A failed copy ends the whole test, while a wrong digest below is only noted and the
        // remaining cases still run.
        ASSERT_EQ(c.CopyAudioFile(t.source, dst, t.rate, t.channels, t.tag, start, end, description), 0);
        EXPECT_EQ(Digest(dst), t.digest);
    }
}

TEST_F(CopyAudioSameBytes, JoinsWriteTheBytesTheyWroteBefore)
{
    const QString stereo = Source("same-join-a.wav", 3.0, 44100, 2, 16);
    const QString mono48 = Source("same-join-b.wav", 2.0, 48000, 1, 16);
    const struct {
        const char* name;
        int32_t tag;
        const char* digest;
    } cases[] = {
        {"to 48 kHz PCM", 1, "ed2a304173a79b1386964590fe1719678fa5ad2973e4fce16d57851b19579ce1"},
        {"to Layer II", 0x50, "33cd809ef60dd8d742ac6ce9b92f94c8a2fece4e8e23f589fe5259a330b85624"},
    };
    const QString dst = InTestDir("same-join.wav");
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        QFile::remove(dst);
        clsCopyAudioFile c;
        ASSERT_EQ(c.CreateAudioFile(dst, 48000, 2, t.tag), 0);
        // The stereo file comes twice, around the mono one, so the input format changes in both
        // directions while a single destination stays open.
        for (const QString& part : {stereo, mono48, stereo}) {
            double start = -1;
            double end = -1;
            ASSERT_EQ(c.AddAudioFile(part, start, end), 0);
        }
        // The file is finished before it is hashed. The error code is looked at separately because
        // this call's own result is not tested.
        c.FinishDestAudioFile();
        ASSERT_EQ(c.LastErrorCode, 0);
        EXPECT_EQ(Digest(dst), t.digest);
    }
}

} // namespace
