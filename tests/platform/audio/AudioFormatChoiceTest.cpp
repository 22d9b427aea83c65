// The wording of formats and the format chooser, driven offscreen.

#include "platform/audio/AudioFormatChoice.h"
#include "platform/audio/AudioFormatTable.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace MultimediaAPI;

namespace {

// Follows a format from its tag, channels and rate to its wording, its coded block and the user's
// choice in the dialog. Records built here leave the derived fields to the code under test, which
// fills them from the table's suggested bit rate. The dialog tests install a hook that receives
// the chooser in place of a user: it sets the boxes, and its answer confirms with true or cancels
// with false. Hook and unattended mode are global, so the fixture clears both after each test.
audio::WaveFormat Record(uint16_t tag, uint16_t channels, uint32_t rate)
{
    audio::WaveFormat f;
    f.FormatTag = tag;
    f.Channels = channels;
    f.SamplesPerSec = rate;
    return f;
}

// PCM bytes per second are rate times block size, 44100 * 4 = 176400 for 16-bit stereo. For the
// MPEG layers they are the bit rate divided by 8, so 256 kBit/s gives 32000, with a block size of
// 1 and no bits per sample.
TEST(AudioFormatDescription, TagNameAndTheTablesWording)
{
    struct Case {
        const char* name;
        audio::WaveFormat in;
        QString text;
        uint32_t avgBytes; // after the write-back
        uint16_t align, bits;
    } cases[] = {
        {"PCM stereo 44100", Record(1, 2, 44100), "PCM 44.100 kHz, 16 Bit, Stereo", 176400, 4, 16},
        {"PCM mono 22050", Record(1, 1, 22050), "PCM 22.050 kHz, 16 Bit, Mono", 44100, 2, 16},
        {"Layer II stereo 48000", Record(0x50, 2, 48000), "MPEG Layer-2 48.000 kHz, 256 kBit/s, Stereo", 32000, 1, 0},
        {"Layer III mono 11025", Record(0x55, 1, 11025), "MPEG Layer-3 11.025 kHz, 24 kBit/s, Mono", 3000, 1, 0},
        // Nothing suggested: the tag, channels and rate with zeros are worded.
        {"Layer II cannot code 8000", Record(0x50, 1, 8000), "MPEG Layer-2 8.000 kHz, 0 kBit/s, Mono", 0, 0, 0},
        {"an unknown tag has no name", Record(0x31, 1, 8000), "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio::WaveFormat kept = c.in;
        // A value that no row expects, so that an unwanted write-back would show.
        kept.AvgBytesPerSec = 12345;
        EXPECT_EQ(GetAudioFormatDescription(kept, false), c.text);
        EXPECT_EQ(kept.AvgBytesPerSec, 12345u) << "changed without the write-back";
        audio::WaveFormat written = c.in;
        EXPECT_EQ(GetAudioFormatDescription(written, true), c.text);
        // The write-back fills in the derived fields; what the caller asked for stays as it was,
        // even for an unknown tag.
        EXPECT_EQ(written.FormatTag, c.in.FormatTag);
        EXPECT_EQ(written.Channels, c.in.Channels);
        EXPECT_EQ(written.SamplesPerSec, c.in.SamplesPerSec);
        EXPECT_EQ(written.AvgBytesPerSec, c.avgBytes);
        EXPECT_EQ(written.BlockAlign, c.align);
        EXPECT_EQ(written.BitsPerSample, c.bits);
    }
}

TEST(AudioFormatDescription, ChosenBlocksCarryTheBitRate)
{
    // A kbps of 0 takes the table's rate, which is 256 for Layer II at 44100 Hz stereo, hence
    // 32000 bytes per second. The sizes are those of the standard format structures: 18 bytes for
    // the plain header, 40 for Layer II and 30 for Layer III with their extra fields.
    struct Case {
        const char* name;
        uint16_t tag;
        uint32_t rate;
        uint16_t channels;
        uint32_t kbps;
        int size; // 0: cannot be coded
        uint32_t avgBytes;
    } cases[] = {
        {"PCM", 1, 32000, 1, 0, 18, 64000},
        {"Layer II at the table's rate", 0x50, 44100, 2, 0, 40, 32000},
        {"Layer II at 192", 0x50, 44100, 2, 192, 40, 24000},
        {"Layer II mono cannot take 384", 0x50, 44100, 1, 384, 0, 0},
        {"Layer III at 128", 0x55, 44100, 2, 128, 30, 16000},
        {"Layer III at 8000 Hz", 0x55, 8000, 1, 16, 30, 2000},
        {"Layer II at 11025 Hz", 0x50, 11025, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray block = ChosenFormatBlock(c.tag, c.rate, c.channels, c.kbps);
        EXPECT_EQ(block.size(), c.size);
        // A format that cannot be coded gives an empty block, which leaves nothing to decode or
        // open.
        if (c.size == 0)
            continue;
        const audio::WaveFormat f = audio::DecodeWaveFormat(block);
        EXPECT_EQ(f.AvgBytesPerSec, c.avgBytes);
        // The table opens a stream to the block it words.
        QString words;
        EXPECT_EQ(audio::GetFormatDetails(reinterpret_cast<const uint8_t*>(block.constData()),
                                          static_cast<size_t>(block.size()), words),
                  0);
        std::unique_ptr<audio::AudioStream> stream;
        // The source is 16-bit PCM with the block's own rate and channels, so opening tests the
        // coding alone.
        const QByteArray pcm = audio::WaveFormatBytes(audio::MakePcmFormat(c.channels, c.rate));
        EXPECT_EQ(audio::AudioStream::Open(reinterpret_cast<const uint8_t*>(pcm.constData()), 18,
                                           reinterpret_cast<const uint8_t*>(block.constData()),
                                           static_cast<size_t>(block.size()), stream),
                  0);
    }
}

class FormatChooser : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The hooks capture locals of their test by reference, so one left installed would point
        // at variables that are gone.
        SetFormatChooserHook({});
        ui::SetUnattended(false);
    }
};

TEST_F(FormatChooser, StartsOnTheSuggestedFormatAndGivesTheChoice)
{
    QString seenDescription;
    uint32_t seenKbps = 0;
    // The values seen at the start are copied out before the boxes change, and checked after the
    // dialog has closed.
    SetFormatChooserHook([&](AudioFormatChooser& chooser) {
        seenDescription = chooser.Description();
        seenKbps = chooser.BitRate();
        EXPECT_EQ(chooser.Tag(), 0x50);
        EXPECT_EQ(chooser.Rate(), 48000u);
        EXPECT_EQ(chooser.Channels(), 1);
        // The user picks Layer III, 44100 Hz stereo, 160 kbit/s.
        chooser.tagBox()->setCurrentIndex(chooser.tagBox()->findData(0x55));
        chooser.rateBox()->setCurrentIndex(chooser.rateBox()->findData(44100u));
        chooser.channelsBox()->setCurrentIndex(1);
        // The bit rate is picked last because the rates on offer depend on tag, sample rate and
        // channels.
        chooser.bitRateBox()->setCurrentIndex(chooser.bitRateBox()->findData(160u));
        EXPECT_TRUE(chooser.CanConfirm());
        // The chooser's own wording leaves out the tag name that GetAudioFormatDescription puts in
        // front.
        EXPECT_EQ(chooser.Description(), QStringLiteral("44.100 kHz, 160 kBit/s, Stereo"));
        return true;
    });
    audio::WaveFormat format = Record(0x50, 1, 48000);
    // The fill byte marks untouched memory. The Layer III block takes bytes 0 to 29, so area[30]
    // must still hold it.
    std::vector<uint8_t> area(64, 0xAA);
    int32_t size = 0;
    ASSERT_TRUE(ChooseAudioFormat(format, nullptr, area.data(), area.size(), size));
    EXPECT_EQ(seenDescription, QStringLiteral("48.000 kHz, 128 kBit/s, Mono"));
    EXPECT_EQ(seenKbps, 128u);
    EXPECT_EQ(format.FormatTag, 0x55);
    EXPECT_EQ(format.SamplesPerSec, 44100u);
    EXPECT_EQ(format.Channels, 2);
    // 160 kBit/s is 160000 / 8 = 20000 bytes per second.
    EXPECT_EQ(format.AvgBytesPerSec, 20000u);
    EXPECT_EQ(size, 30);
    // The first 18 bytes of the block are the plain header and must agree with the record handed
    // back.
    EXPECT_EQ(audio::DecodeWaveFormat(area.data(), 18), format);
    EXPECT_EQ(area[30], 0xAA) << "written past the chosen format";
}

// Three ways to end without a choice. In the last one the user confirms Layer II, whose block
// needs 40 bytes, but the area has 20, so the call fails and writes nothing rather than a cut
// block.
TEST_F(FormatChooser, CancelUnattendedAndSmallAreasLeaveTheRecord)
{
    struct Case {
        const char* name;
        bool unattended;
        bool answer; // the hook's answer (no hook when unattended)
        size_t areaSize;
    } cases[] = {
        {"cancel", false, false, 4096},
        {"unattended", true, false, 4096},
        {"an area too small for the choice", false, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unattended) {
            SetFormatChooserHook({});
            ui::SetUnattended(true);
        } else {
            SetFormatChooserHook([&](AudioFormatChooser& chooser) {
                chooser.SetChoice(0x50, 44100, 2);
                return c.answer;
            });
        }
        audio::WaveFormat format = Record(1, 2, 22050);
        const audio::WaveFormat before = format;
        std::vector<uint8_t> area(c.areaSize, 0xAA);
        int32_t size = -1;
        EXPECT_FALSE(ChooseAudioFormat(format, nullptr, area.data(), area.size(), size));
        EXPECT_EQ(format, before);
        // The size is set even on failure: it goes from -1 to 18, the length of a PCM block.
        EXPECT_EQ(size, 18);
        EXPECT_EQ(area[0], 0xAA);
        // Resets the mode inside the loop because the next row needs its hook to run, and TearDown
        // comes only after the last row.
        ui::SetUnattended(false);
    }
}

// Layer II has no 11025 Hz, so that choice blocks confirming and yields no block. Changing to PCM
// in the same dialog makes it valid again, with bit rate 0 because PCM has none to choose.
TEST_F(FormatChooser, FormatsTheTableCannotCodeCannotBeConfirmed)
{
    SetFormatChooserHook([](AudioFormatChooser& chooser) {
        chooser.SetChoice(0x50, 11025, 2);
        EXPECT_FALSE(chooser.CanConfirm());
        EXPECT_FALSE(chooser.bitRateBox()->isEnabled());
        EXPECT_TRUE(chooser.Block().isEmpty());
        chooser.SetChoice(1, 11025, 2);
        EXPECT_TRUE(chooser.CanConfirm());
        EXPECT_EQ(chooser.BitRate(), 0u);
        return true;
    });
    audio::WaveFormat format = Record(0x55, 1, 44100);
    int32_t size = 0;
    // A null area of size 0 is accepted: the choice then comes back through the record and the
    // size alone.
    ASSERT_TRUE(ChooseAudioFormat(format, nullptr, nullptr, 0, size));
    EXPECT_EQ(format, audio::MakePcmFormat(2, 11025));
    EXPECT_EQ(size, 18);
}

TEST_F(FormatChooser, BitRatesOfferedPerLayerAndRate)
{
    // PCM and rates that Layer II cannot code offer nothing. Otherwise the limits depend on layer,
    // rate and channels: Layer II at 44100 Hz starts at 64 for stereo and ends at 192 for mono.
    EXPECT_TRUE(ChooserBitRates(1, 44100, 2).empty());
    EXPECT_TRUE(ChooserBitRates(0x50, 8000, 1).empty());
    EXPECT_EQ(ChooserBitRates(0x50, 44100, 2).front(), 64u);
    EXPECT_EQ(ChooserBitRates(0x50, 44100, 1).back(), 192u);
    EXPECT_EQ(ChooserBitRates(0x55, 11025, 2).back(), 64u);
    for (uint16_t tag : {uint16_t{0x50}, uint16_t{0x55}})
        for (uint32_t rate : {11025u, 22050u, 32000u, 44100u, 48000u})
            for (uint16_t ch : {uint16_t{1}, uint16_t{2}}) {
                const auto offered = ChooserBitRates(tag, rate, ch);
                const uint32_t table = audio::SuggestedBitRate(tag, rate, ch);
                // The chooser starts on the table's rate, so that rate has to be among those
                // offered. A table value of 0 means that nothing is suggested, and the combination
                // is skipped.
                if (table != 0) {
                    EXPECT_NE(std::find(offered.begin(), offered.end(), table), offered.end())
                        << tag << " " << rate << " " << ch;
                }
            }
}

} // namespace
