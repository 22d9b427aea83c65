// The multimedia error texts and their box, and the threshold scan of a 16-bit buffer.

#include "AudioTestSupport.h"

#include "platform/audio/MultimediaAPI.h"
#include "tests/support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

using namespace audiotest;
using testsupport::AskedDialog;
using testsupport::ScriptedAnswerer;

namespace {
// The code is appended to this text as a signed decimal number, so -1 ends it with "-1".
const QString kUnknown =
    QStringLiteral("The Windows(TM) Multimedia Sub-System has returned with an unknown error, the code was: ");
}

TEST(MultimediaErrors, Texts)
{
    struct Case {
        int32_t code;
        // Chooses between two sets of texts. Code 512 has a text of its own only when this is
        // false; with true it falls back to the unknown error with its number.
        bool controlLibrary;
        bool result;
        QString text;
    };
    const Case cases[] = {
        {0, false, false, {}},
        {0, true, false, {}},
        {512, false, true,
         QStringLiteral("The Windows(TM) Multimedia Sub-System can not handle the specified audio format")},
        {512, true, true, kUnknown + QStringLiteral("512")},
        {2, false, true, QStringLiteral("The device number is out of range.")},
        {11, true, true, QStringLiteral("An invalid parameter was passed to a system function.")},
        {32, false, true, QStringLiteral("The device cannot play or record audio in the specified format.")},
        {265, false, true, kUnknown + QStringLiteral("265")},
        {-1, false, true, kUnknown + QStringLiteral("-1")},
        {99999, true, true, kUnknown + QStringLiteral("99999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The text starts out filled so that the cases with code 0 show that it is emptied and not
        // merely left alone.
        QString text = QStringLiteral("left over");
        EXPECT_EQ(MultimediaAPI::GetMultimediaErrorText(c.code, text, c.controlLibrary), c.result);
        EXPECT_EQ(text, c.text);
    }
}

TEST(MultimediaErrors, ReportShowsOneBoxWithTheCaption)
{
    // This title heads the caption for a default Caller. A Caller with its own applicationTitle
    // uses that one instead, as the last case shows.
    ui::SetAppTitle(QStringLiteral("Sonavel"));
    ScriptedAnswerer answerer;
    MultimediaAPI::Caller library;
    library.controlLibrary = true;
    library.applicationTitle = QStringLiteral("Glissey");
    struct Case {
        int32_t code;
        bool show;
        QString title;
        MultimediaAPI::Caller caller;
        QString caption; // empty: no box
    };
    const Case cases[] = {
        {0, true, QStringLiteral("GlissCompress Open"), {}, {}},
        {512, false, QStringLiteral("GlissCompress Open"), {}, {}},
        {512, true, QStringLiteral("GlissCompress Open"), {}, QStringLiteral("Sonavel - GlissCompress Open")},
        {7, true, QString(), {}, QStringLiteral("Sonavel")},
        {512, true, QStringLiteral("GlissPlayer Play Close"), library,
         QStringLiteral("Glissey - GlissPlayer Play Close")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        answerer.Forget();
        // The code comes back unchanged whether or not a box was shown, so a caller can report and
        // pass on an error in one expression. Code 0 shows no box even when showing is asked for.
        EXPECT_EQ(MultimediaAPI::ReportMultimediaError(c.code, c.show, c.title, c.caller), c.code);
        if (c.caption.isEmpty()) {
            EXPECT_TRUE(answerer.Boxes().isEmpty());
            continue;
        }
        // This has to be an assertion that ends the test, because constFirst below needs a list
        // that is not empty.
        ASSERT_EQ(answerer.Boxes().size(), 1);
        const AskedDialog box = answerer.Boxes().constFirst();
        EXPECT_EQ(box.title, c.caption);
        EXPECT_EQ(box.buttons, ui::vbInformation);
        QString text;
        // The expected prompt is fetched with the caller's own controlLibrary flag, since the same
        // code can have a different text in each set.
        MultimediaAPI::GetMultimediaErrorText(c.code, text, c.caller.controlLibrary);
        EXPECT_EQ(box.prompt, text);
    }
}

TEST(ThresholdScan, FirstTestedSampleAboveTheThreshold)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int16_t>> samples; // byte offset, value
        int bytes;
        int16_t channels;
        int16_t threshold;
        // The byte offset of the tested place, or -1. Places are multiples of 48 up to count - 5:
        // with 101 bytes 96 is still tested, with 100 bytes the limit is 95 and it is not. In
        // stereo the sample 2 bytes on counts too, so a loud one at 50 reports 48.
        int32_t result;
    };
    const Case cases[] = {
        {"silence", {}, 960, 2, 0, -1},
        {"level 50 is not above 50", {{0, 16384}}, 96, 1, 50, -1},
        {"16547 rounds to 50", {{48, 16547}}, 96, 1, 50, -1},
        {"16548 rounds to 51", {{48, 16548}}, 96, 1, 50, 48},
        {"negative full scale is 100", {{0, -32768}}, 96, 1, 99, 0},
        {"32767 rounds to 100", {{0, 32767}}, 96, 1, 99, 0},
        {"between the tested places", {{100, 30000}, {46, 30000}}, 480, 1, 10, -1},
        {"trimmed to 144", {{100, 30000}, {144, 30000}}, 480, 2, 10, 144},
        {"the right channel counts in stereo", {{50, 30000}}, 480, 2, 10, 48},
        {"but not in mono", {{50, 30000}}, 480, 1, 10, -1},
        {"last place tested is count - 5", {{96, 30000}}, 101, 1, 10, 96},
        {"one byte short of it", {{96, 30000}}, 100, 1, 10, -1},
        {"shorter than 5 bytes", {{0, 30000}}, 4, 2, 0, -1},
        {"threshold 0 takes level 1", {{0, 200}}, 96, 1, 0, 0},
        {"level 0 is not above 0", {{0, 100}}, 96, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight zero bytes follow the part whose length is passed to the scan.
        std::vector<uint8_t> buffer(static_cast<size_t>(c.bytes) + 8, 0);
        for (const auto& [at, value] : c.samples) {
            buffer[static_cast<size_t>(at)] = static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xFF);
            buffer[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
        }
        // Levels are rounded before they are compared: a sample of 200 is 0.61 percent, counts as
        // 1 and is above 0, while 100 is 0.31 percent and counts as 0.
        EXPECT_EQ(MultimediaAPI::ScanBufferForSampleAboveThreshold(buffer.data(), c.bytes, c.channels, c.threshold),
                  c.result);
    }
    EXPECT_EQ(MultimediaAPI::ScanBufferForSampleAboveThreshold(nullptr, 100, 2, 0), -1);
}
