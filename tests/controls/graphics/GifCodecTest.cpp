/*
 * Runs the GIF code from parsing to drawing and writing, largely on small files that GifBuilder
 * assembles in memory. ReadGifFile turns bytes into contents and a frame count; Build takes the
 * same bytes with those contents, and the decode calls then fill one indexed strip with the frames
 * side by side. DrawFrame composes the frames in order, using a mask where earlier pixels must be
 * uncovered, and MakeFrameGif writes one frame back as a file of its own. Expected values are
 * worked out by hand, read from giftext and Python's PIL, or rebuilt by a small LZW decoder.
 */
#include "controls/graphics/GifCodec.h"
#include "tests/controls/graphics/GifTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using giftest::GifBuilder;

namespace {

// Returns the contents by value and hands the frame count out only if the caller passes a pointer.
// A count of 0 is how a refused file shows up in these tests.
gif::GifContents Read(const QByteArray& data, int* frames = nullptr)
{
    gif::GifContents contents;
    const int n = gif::ReadGifFile(data, contents);
    if (frames)
        *frames = n;
    return contents;
}

// Makes width x height palette indexes in the range 0 to colours - 1. The standard fixes the
// output of mt19937, so a seed gives the same pixels on each platform. colours must be at least 1,
// since it is the divisor, and at most 256, since a larger index would be cut to a byte.
std::vector<uint8_t> Pattern(int width, int height, int colours, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (auto& p : pixels)
        p = static_cast<uint8_t>(random() % unsigned(colours));
    return pixels;
}

// The local QFile is closed when the function returns, so the bytes are written out before an
// outside tool opens the path. The folder goes away with dir, which must therefore outlive the use
// of the path.
QByteArray WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return QFile::encodeName(file.fileName());
}

} // namespace

TEST(GifReader, SignatureInAnyLetterCase)
{
    struct Case {
        const char* signature;
        int frames;
    };
    // The last two signatures test each half on its own: GIF88a has the right letters but an
    // unknown version, PNG89a a known version but the wrong letters.
    const Case cases[] = {{"GIF89a", 1}, {"gif89a", 1}, {"GIF87A", 1}, {"GIF88a", 0}, {"PNG89a", 0}};
    for (const Case& c : cases) {
        // -1 is not a possible count, so an expected 0 has to come from the reader.
        int frames = -1;
        Read(GifBuilder(4, 4, 2, c.signature).Image(0, 0, 4, 4).Trailer(), &frames);
        EXPECT_EQ(frames, c.frames) << c.signature;
    }
}

TEST(GifReader, ScreenIsTheUnionOfTheFramesFromTheOrigin)
{
    int frames = 0;
    // The header claims 100 x 100, but the one frame ends at 10 + 40 = 50 and 5 + 30 = 35, and
    // that is the screen reported. The area left of and above the frame counts, because the union
    // starts at the origin.
    const auto contents = Read(GifBuilder(100, 100).Image(10, 5, 40, 30).Trailer(), &frames);
    ASSERT_EQ(frames, 1);
    EXPECT_EQ(contents.screenWidth, 50);
    EXPECT_EQ(contents.screenHeight, 35);
}

TEST(GifReader, ControlExtensionFields)
{
    // disposal written, delay written; then what the frame reads.
    struct Case {
        int disposal;
        int delay;
        bool transparent;
        int expectDisposal;
        int expectDelay;
    };
    // Disposals 4 to 7 read as the value less 4: 4 gives 0, 5 gives 1, 6 gives 2 and 7 gives 3.
    // Delays are stored in hundredths of a second and read in milliseconds, so the largest 16-bit
    // value, 65535, becomes 655350 and needs a wider field.
    const Case cases[] = {{3, 7, false, 3, 70}, {4, 0, false, 0, 0},  {5, 1, true, 1, 10},
                          {6, 2, false, 2, 20}, {7, 9, false, 3, 90}, {2, 65535, false, 2, 655350}};
    for (const Case& c : cases) {
        // The block under test belongs to the second image, because the first image's disposal 3
        // is read as 0.
        const QByteArray data = GifBuilder(8, 8)
                                    .Control(3, 5)
                                    .Image(0, 0, 8, 8)
                                    .Control(c.disposal, c.delay, c.transparent, 9)
                                    .Image(0, 0, 8, 8)
                                    .Trailer();
        int frames = 0;
        const auto contents = Read(data, &frames);
        ASSERT_EQ(frames, 2);
        EXPECT_EQ(contents.frames[0].disposal, 0) << "a first frame never restores";
        EXPECT_EQ(contents.frames[0].delay, 50);
        EXPECT_EQ(contents.frames[1].disposal, c.expectDisposal) << c.disposal;
        EXPECT_EQ(contents.frames[1].delay, c.expectDelay);
        EXPECT_EQ(contents.frames[1].transparent, c.transparent ? 1 : 0);
        // Index 9 is written in each case, but it is reported only when the transparent flag is
        // set; an opaque frame reads 0.
        EXPECT_EQ(contents.frames[1].transparentIndex, c.transparent ? 9 : 0);
    }
}

TEST(GifReader, NoControlExtensionAndTwoOfThem)
{
    int frames = 0;
    // The first image has no control block and the second has two. The later block wins: delay 4
    // and disposal 1 are replaced by delay 6, read as 60, and disposal 2.
    const auto contents =
        Read(GifBuilder(8, 8).Image(0, 0, 8, 8).Control(1, 4).Control(2, 6).Image(0, 0, 8, 8).Trailer(), &frames);
    ASSERT_EQ(frames, 2);
    EXPECT_EQ(contents.frames[0].delay, 0);
    // With no control block, the frame's data begins at the image itself.
    EXPECT_EQ(contents.frames[0].dataStart, contents.spans[0].start);
    EXPECT_EQ(contents.frames[1].delay, 60);
    EXPECT_EQ(contents.frames[1].disposal, 2);
    // A graphic control block is 8 bytes long, so the data begins at the nearer of the two blocks
    // and leaves the earlier one out.
    EXPECT_EQ(contents.frames[1].dataStart, contents.spans[1].start - 8);
}

TEST(GifReader, LoopCount)
{
    struct Case {
        const char* id;
        int subBlock;
        int expect;
    };
    // The count in each file is 7. It is taken only under the NETSCAPE2.0 name, in either letter
    // case, and from a sub-block of size 3; otherwise the loop count stays 0 and the image is
    // still read.
    const Case cases[] = {{"NETSCAPE2.0", 3, 7}, {"netscape2.0", 3, 7}, {"NETSCAPE2.0", 5, 0}, {"ANIMEXTS1.0", 3, 0}};
    for (const Case& c : cases) {
        int frames = 0;
        const auto contents = Read(GifBuilder(4, 4).Netscape(7, c.id, c.subBlock).Image(0, 0, 4, 4).Trailer(), &frames);
        EXPECT_EQ(frames, 1) << c.id;
        EXPECT_EQ(contents.loopCount, c.expect) << c.id << " " << c.subBlock;
    }
}

TEST(GifReader, SpanRoomGrowsByFive)
{
    GifBuilder builder(4, 4);
    for (int i = 0; i < 23; ++i)
        builder.Image(0, 0, 4, 4);
    int frames = 0;
    const auto contents = Read(builder.Trailer(), &frames);
    EXPECT_EQ(frames, 23);
    // Room is added five spans at a time: 5, 10, 15, 20, then 25 for the 23 images.
    EXPECT_EQ(contents.spanCapacity, 25u);
}

TEST(GifReader, ColourTables)
{
    int frames = 0;
    // The last argument given to the builder and to Image is a table size in bits: the global
    // table has 2 colours, the first image brings 4, the third 8, and the second image has no
    // table of its own.
    const auto contents =
        Read(GifBuilder(4, 4, 1).Image(0, 0, 4, 4, 2).Image(0, 0, 4, 4).Image(0, 0, 2, 2, 3).Trailer(), &frames);
    ASSERT_EQ(frames, 3);
    ASSERT_EQ(contents.colorTables.size(), 3u);
    // Slot 256, just past the 256 possible colours, holds the number of entries.
    EXPECT_EQ(contents.colorTables[0][256], 2u);
    // Red is in the high byte: red 1, green 2, blue 3.
    EXPECT_EQ(contents.colorTables[0][1], 0x010203u);
    EXPECT_EQ(contents.colorTables[0][2], 0u) << "entries beyond the count are 0";
    EXPECT_EQ(contents.colorTables[1][256], 4u);
    EXPECT_EQ(contents.colorTables[1][1], 0x010A0Fu);
    EXPECT_EQ(contents.colorTables[2][256], 8u);
    // Tables are numbered in the order they are met, the global one first. The second image has
    // none and falls back to number 0.
    EXPECT_EQ(contents.frames[0].colorTable, 1);
    EXPECT_EQ(contents.frames[1].colorTable, 0);
    EXPECT_EQ(contents.frames[2].colorTable, 2);
}

TEST(GifReader, BlocksBetweenImagesAndEndings)
{
    struct Case {
        const char* name;
        QByteArray data;
        int frames;
    };
    // Bytes() leaves the trailer off, so this one string serves the case that appends the 0x3B
    // trailer and the case that does without.
    const QByteArray two =
        GifBuilder(4, 4).Image(0, 0, 4, 4).Raw(QByteArray(3, '\0')).Comment("hi").Image(0, 0, 4, 4).Bytes();
    // Two kinds of ending are kept apart here. A stray byte or an empty application block stops
    // the walk but keeps the images already read, so the count is 1. An image without any colour
    // table, or sizes past the limits, refuses the whole file, so the count is 0 even when an
    // earlier image was good.
    const Case cases[] = {
        {"zero bytes and a comment between images", two + "\x3B", 2},
        {"no trailer", two, 2},
        {"a stray byte ends the walk", GifBuilder(4, 4).Image(0, 0, 4, 4).Raw("\x42").Image(0, 0, 4, 4).Trailer(), 1},
        {"no colour table at all", GifBuilder(4, 4, 0).Image(0, 0, 4, 4).Trailer(), 0},
        {"no table for the second image", GifBuilder(4, 4, 0).Image(0, 0, 4, 4, 1).Image(0, 0, 4, 4).Trailer(), 0},
        {"application block of size 0",
         GifBuilder(4, 4).Image(0, 0, 4, 4).Raw(QByteArray("\x21\xFF\x00\x00", 4)).Image(0, 0, 4, 4).Trailer(), 1},
        {"a frame far outside, with no screen", GifBuilder(0, 0).Image(65535, 65535, 65535, 65535, 0, {0}).Trailer(),
         0},
        {"a frame far outside the screen keeps no pixel",
         GifBuilder(4, 4).Image(65535, 65535, 65535, 65535, 0, {0}).Trailer(), 1},
        {"a screen past the limits", GifBuilder(4096, 4096).Image(0, 0, 4096, 4096, 0, {0}).Trailer(), 0},
        {"frames whose widths add up past the strip",
         [] {
             // Side by side, 300 frames of 16000 pixels would need a strip 4800000 pixels wide.
             // The number of frames is far below the limit tested next, so the width must be the
             // reason for the refusal.
             GifBuilder b(0, 0);
             for (int i = 0; i < 300; ++i)
                 b.Image(0, 0, 16000, 64, 0, {0});
             return b.Trailer();
         }(),
         0},
        {"more frames than a strip can tell apart",
         [] {
             // Frames of a single pixel keep the strip narrow, so that here the count decides:
             // 16385 is one more than the largest accepted number.
             GifBuilder b(1, 1, 1);
             for (int i = 0; i < 16385; ++i)
                 b.Image(0, 0, 1, 1, 0, {0});
             return b.Trailer();
         }(),
         0},
        {"as many frames as it can",
         [] {
             // Each image also carries its own colour table, so the largest accepted count has to
             // work with 16384 local tables beside the global one.
             GifBuilder b(1, 1, 1);
             for (int i = 0; i < 16384; ++i)
                 b.Image(0, 0, 1, 1, 1, {0});
             return b.Trailer();
         }(),
         16384},
        {"zero sizes", GifBuilder(0, 0).Image(0, 0, 0, 0, 0, {0}).Trailer(), 1},
        {"empty", QByteArray(), 0},
        {"header only", GifBuilder(4, 4).Bytes().left(8), 0},
    };
    for (const Case& c : cases) {
        int frames = -1;
        Read(c.data, &frames);
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

TEST(GifReader, CutOffAnywhere)
{
    // The blocks are mixed so that the cuts fall inside a loop block, a control block, a comment,
    // a local colour table and the data of both images.
    const QByteArray whole = GifBuilder(16, 16)
                                 .Netscape(0)
                                 .Control(2, 3, true, 1)
                                 .Image(1, 1, 8, 8, 0, Pattern(8, 8, 256, 1))
                                 .Comment("between")
                                 .Image(0, 0, 16, 16, 4, Pattern(16, 16, 16, 2))
                                 .Trailer();
    int all = 0;
    Read(whole, &all);
    ASSERT_EQ(all, 2);
    // A longer piece of the same file may never yield fewer frames than a shorter one, nor more
    // than the whole file does.
    int previous = 0;
    for (int length = 0; length <= whole.size(); ++length) {
        int frames = -1;
        const auto contents = Read(whole.left(length), &frames);
        EXPECT_GE(frames, previous) << length;
        EXPECT_LE(frames, all) << length;
        previous = frames;
        gif::GifFrames decoded;
        // Build gets the same shortened bytes that were read, because the spans and data starts in
        // contents are positions in those bytes. It may still refuse a piece in which frames were
        // counted; such a piece is skipped.
        if (frames > 0 && decoded.Build(whole.left(length), contents, false)) {
            for (int i = 1; i <= frames; ++i)
                decoded.DecodeFrame(i);
            // The target's pixels are not examined; drawing onto it only has to get through
            // incomplete image data.
            QImage target(20, 20, QImage::Format_ARGB32);
            QPainter painter(&target);
            for (int i = 1; i <= frames; ++i)
                decoded.DrawFrame(i, painter, 0, 0, 20, 20, false);
        }
    }
}

TEST(GifReader, FieldsMatchGiftext)
{
    QTemporaryDir dir;
    // The script text starts at the left margin because Python would reject indented top-level
    // lines. Each picture is one flat index with a palette stepped by n + 3, so the three palettes
    // differ.
    const QByteArray script = R"PY(
import sys
from PIL import Image
for n, (w, h, v) in enumerate([(10, 8, 3), (20, 6, 5), (7, 9, 1)]):
    im = Image.new('P', (w, h), v)
    im.putpalette([(i * (n + 3)) % 256 for i in range(768)])
    im.save(sys.argv[1] + '/f%d.gif' % n)
)PY";
    // A null result means that the script could not be run, and the message names the package to
    // install.
    ASSERT_FALSE(giftest::RunPython(script.constData(), {dir.path()}).isNull()) << "python3-pil";
    const QString out = dir.filePath("anim.gif");
    // gifsicle applies frame options to the inputs after them, so the order of the arguments
    // matters: each group of delay, disposal and position stands before its own file.
    QByteArray made = giftest::RunTool("gifsicle", {"--no-warnings",
                                                    "--loopcount=4",
                                                    "-d",
                                                    "7",
                                                    "--disposal",
                                                    "background",
                                                    "--position",
                                                    "3,2",
                                                    dir.filePath("f0.gif"),
                                                    "-d",
                                                    "12",
                                                    "--disposal",
                                                    "previous",
                                                    "--position",
                                                    "10,5",
                                                    dir.filePath("f1.gif"),
                                                    "-d",
                                                    "0",
                                                    "--disposal",
                                                    "none",
                                                    "--transparent",
                                                    "1",
                                                    dir.filePath("f2.gif"),
                                                    "-o",
                                                    out});
    ASSERT_FALSE(made.isNull()) << "gifsicle";
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const QString text = QString::fromLatin1(giftest::RunTool("giftext", {out}));
    ASSERT_FALSE(text.isEmpty()) << "giftext";
    // Each image's own fields, from the control block before it (if any) and its descriptor.
    struct Fields {
        int left = 0, top = 0, width = 0, height = 0, disposal = 0, delay = 0, transparent = 0, index = 0;
    };
    // The expected fields come from giftext's reading of the finished file, not from the options
    // above, so a change made by gifsicle while merging does not break the test.
    std::vector<Fields> expected;
    Fields pending;
    static const QRegularExpression disposalMode("Disposal Mode: (\\d+)");
    static const QRegularExpression delayTime("DelayTime: (\\d+)");
    static const QRegularExpression transparencyOn("Transparency on: (\\w+)");
    static const QRegularExpression transparentIndex("Transparent Index: (\\d+)");
    static const QRegularExpression descriptor("Left = (\\d+), Top = (\\d+), Width = (\\d+), Height = (\\d+)");
    // Control values are printed ahead of the image they belong to, so they collect in pending
    // until a descriptor line completes the frame. The delay is multiplied by 10 to match the
    // reader's milliseconds: 7 becomes 70.
    for (const QString& line : text.split('\n')) {
        QRegularExpressionMatch m;
        // The match is assigned inside each condition, so m in the branch taken belongs to the
        // pattern that fitted the line.
        if ((m = disposalMode.match(line)).hasMatch())
            pending.disposal = m.captured(1).toInt();
        else if ((m = delayTime.match(line)).hasMatch())
            pending.delay = m.captured(1).toInt() * 10;
        else if ((m = transparencyOn.match(line)).hasMatch())
            pending.transparent = m.captured(1) == "yes";
        else if ((m = transparentIndex.match(line)).hasMatch())
            pending.index = m.captured(1).toInt();
        else if ((m = descriptor.match(line)).hasMatch()) {
            pending.left = m.captured(1).toInt();
            pending.top = m.captured(2).toInt();
            pending.width = m.captured(3).toInt();
            pending.height = m.captured(4).toInt();
            expected.push_back(pending);
            // Cleared so that an image without a control block expects zeros and not the previous
            // image's values.
            pending = Fields{};
        }
    }
    int frames = 0;
    const auto contents = Read(data, &frames);
    ASSERT_EQ(frames, 3);
    // Both sizes are asserted before the loop, which indexes the frames by the size of expected.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(contents.loopCount, 4);
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& f = contents.frames[i];
        EXPECT_EQ(f.left, expected[i].left) << i;
        EXPECT_EQ(f.top, expected[i].top) << i;
        EXPECT_EQ(f.width, expected[i].width) << i;
        EXPECT_EQ(f.height, expected[i].height) << i;
        EXPECT_EQ(f.disposal, expected[i].disposal) << i;
        EXPECT_EQ(f.delay, expected[i].delay) << i;
        EXPECT_EQ(f.transparent, expected[i].transparent) << i;
        // An opaque frame reads index 0 whatever its control block holds, so the index is compared
        // only for transparent frames.
        if (f.transparent) {
            EXPECT_EQ(f.transparentIndex, expected[i].index) << i;
        }
    }
}

TEST(GifStrip, FramesSideBySideWithTheirIndexes)
{
    // The colours fit the tables used below: 4 for a 2-bit local table and 16 for a 4-bit one. The
    // three sizes differ, so a mixed-up row length or offset shows.
    const auto a = Pattern(10, 5, 4, 11);
    const auto b = Pattern(20, 7, 256, 12);
    const auto c = Pattern(30, 3, 16, 13);
    const QByteArray data = GifBuilder(30, 7)
                                .Image(0, 0, 10, 5, 2, a)
                                .Control(1, 0, true, 7)
                                .Image(0, 0, 20, 7, 0, b)
                                .Image(0, 0, 30, 3, 4, c)
                                .Trailer();
    int frames = 0;
    auto contents = Read(data, &frames);
    ASSERT_EQ(frames, 3);
    gif::GifFrames decoded;
    ASSERT_TRUE(decoded.Build(data, contents, false));
    // Frame numbers in these calls start at 1, while the frames vector starts at 0. The first
    // frame is decoded on its own and DecodeRest does those after it.
    decoded.DecodeFrame(1);
    decoded.DecodeRest();
    // The widths add up, 10 + 20 + 30 = 60, and the tallest frame gives the height, 7.
    EXPECT_EQ(decoded.Strip().width(), 60);
    EXPECT_EQ(decoded.Strip().height(), 7);
    // In the decoded contents dataStart is no longer a position in the file but the frame's left
    // edge in the strip: 0, then 10, then 10 + 20 = 30.
    const int xs[] = {0, 10, 30};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(decoded.Contents().frames[size_t(i)].dataStart, xs[i]);
    const std::vector<uint8_t>* pixels[] = {&a, &b, &c};
    const int widths[] = {10, 20, 30};
    const int heights[] = {5, 7, 3};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < heights[i]; ++y)
            for (int x = 0; x < widths[i]; ++x)
                ASSERT_EQ(decoded.Strip().pixelIndex(xs[i] + x, y), (*pixels[i])[size_t(y * widths[i] + x)])
                    << "frame " << i + 1 << " at " << x << "," << y << " (transparent pixels keep their index)";
}

TEST(GifStrip, FramesAreClippedToTheLogicalScreen)
{
    // Frame 2 reaches past the right and bottom of the 6 x 4 screen: only its part on the screen is
    // recorded and decoded, rows of the frame's own width; frame 3 lies wholly off the screen.
    const auto big = Pattern(8, 8, 256, 21);
    // Frame 2 starts at (2, 1), so 6 - 2 = 4 columns and 4 - 1 = 3 rows of it are on the screen.
    const QByteArray data = GifBuilder(6, 4).Image(0, 0, 6, 4).Image(2, 1, 8, 8, 0, big).Image(7, 5, 3, 3).Trailer();
    int frames = 0;
    const auto contents = Read(data, &frames);
    ASSERT_EQ(frames, 3);
    EXPECT_EQ(contents.screenWidth, 6);
    EXPECT_EQ(contents.screenHeight, 4);
    const auto& clipped = contents.frames[1];
    EXPECT_EQ(QRect(clipped.left, clipped.top, clipped.width, clipped.height), QRect(2, 1, 4, 3));
    // Only the area has to be 0; the test does not ask which of the two sides was cut to nothing.
    EXPECT_EQ(contents.frames[2].width * contents.frames[2].height, 0);
    gif::GifFrames decoded;
    ASSERT_TRUE(decoded.Build(data, contents, false));
    decoded.DecodeFrame(1);
    decoded.DecodeRest();
    EXPECT_EQ(decoded.Strip().width(), 6 + 4);
    // The source row is still 8 pixels long, so row y starts at y * 8 although only 4 pixels of it
    // are kept. A decoder that stepped by the clipped width would shift the second row.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(decoded.Strip().pixelIndex(6 + x, y), big[size_t(y * 8 + x)]) << x << "," << y;
    // The clipped frame can be written as a file; the frame without pixels yields an empty array.
    EXPECT_FALSE(decoded.MakeFrameGif(2).isEmpty());
    EXPECT_TRUE(decoded.MakeFrameGif(3).isEmpty());
}

TEST(GifStrip, TinyFilesClaimingHugeFramesCostWhatTheirScreenCosts)
{
    // Files the fuzzer found: a frame far off a 10 x 7 screen (it keeps no pixel, on the screen's
    // edge), and a 15232 x 2048 frame on an 8 x 6 screen. Each decodes, draws and writes within its
    // screen.
    struct Case {
        const char* name;
        const char* base64;
        int frames;
        QSize screen;
        std::vector<QRect> rects;
    };
    // The rects are the frames as recorded after clipping. {10, 7, 0, 0} lies at the lower right
    // corner of its screen and holds no pixel.
    const Case cases[] = {
        {"frame off the screen",
         "R0lGODlhCgAHAPEAAAABAgMEBQYHCAkKCyH5DAwFAP8ALAAAAAAIAAYAAAIMRDSGlwyoWoMnRucKACH5BA0FAAEALAI1AAEACAAGAAACDEQ0h"
         "p"
         "cMqFqDJ0bnCgA7",
         2,
         {10, 7},
         {{0, 0, 8, 6}, {10, 7, 0, 0}}},
        {"frame larger than the screen",
         "R0lGODdhCAAGAIEAAAABAgMEBQYHCAkKCywAAAAAgDsACAAGAP0IGQABBBAwQCDBgQURACBoLzBhQoYDGzZUqDAgADs=",
         1,
         {8, 6},
         {{0, 0, 8, 6}}},
    };
    for (const Case& c : cases) {
        const QByteArray data = QByteArray::fromBase64(c.base64);
        int frames = 0;
        const auto contents = Read(data, &frames);
        ASSERT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(QSize(contents.screenWidth, contents.screenHeight), c.screen) << c.name;
        for (size_t i = 0; i < c.rects.size(); ++i) {
            const auto& f = contents.frames[i];
            EXPECT_EQ(QRect(f.left, f.top, f.width, f.height), c.rects[i]) << c.name << " frame " << i + 1;
        }
        gif::GifFrames decoded;
        ASSERT_TRUE(decoded.Build(data, contents, false)) << c.name;
        decoded.DecodeFrame(1);
        decoded.DecodeRest();
        EXPECT_EQ(decoded.Canvas().size(), c.screen) << c.name;
        // This bounds the memory by the screen instead of by the sizes claimed: at most 10 * 2 =
        // 20 columns in the first case and 8 * 1 = 8 in the second.
        EXPECT_LE(decoded.Strip().width(), c.screen.width() * frames) << c.name;
        QImage target(16, 16, QImage::Format_ARGB32);
        QPainter painter(&target);
        for (int i = 1; i <= frames; ++i) {
            // A frame without pixels still counts as drawn and returns true.
            EXPECT_TRUE(decoded.DrawFrame(i, painter, 0, 0, 16, 16, true)) << c.name;
            const QByteArray file = decoded.MakeFrameGif(i);
            // Only a frame with pixels gives a file; loaded again, that file must have the clipped
            // size.
            if (!file.isEmpty()) {
                EXPECT_EQ(gif::LoadPictureFromBytes(file).size(), c.rects[size_t(i) - 1].size()) << c.name;
            }
        }
    }
}

TEST(GifStrip, MaskIsMadeOnlyWhenNeeded)
{
    struct Case {
        const char* name;
        QByteArray data;
        bool firstOnly;
        bool mask;
    };
    // The mask is expected when a later frame restores what was beneath it, or when a transparent
    // first frame is followed by another. A lone transparent frame does without, and so do frames
    // that all clear to the background. The last case repeats the restoring file with firstOnly
    // set, which drops the mask.
    const Case cases[] = {
        {"second frame restores", GifBuilder(8, 8).Image(0, 0, 8, 8).Control(3, 1).Image(0, 0, 4, 4).Trailer(), false,
         true},
        {"one transparent frame", GifBuilder(8, 8).Control(0, 1, true, 1).Image(0, 0, 8, 8).Trailer(), false, false},
        {"all to background",
         GifBuilder(8, 8).Control(2, 1).Image(0, 0, 8, 8).Control(2, 1).Image(0, 0, 4, 4).Trailer(), false, false},
        {"transparent first frame",
         GifBuilder(8, 8).Control(0, 1, true, 1).Image(0, 0, 8, 8).Image(0, 0, 8, 8).Trailer(), false, true},
        {"design mode", GifBuilder(8, 8).Image(0, 0, 8, 8).Control(3, 1).Image(0, 0, 4, 4).Trailer(), true, false},
    };
    for (const Case& c : cases) {
        gif::GifFrames decoded;
        ASSERT_TRUE(decoded.Build(c.data, Read(c.data), c.firstOnly)) << c.name;
        EXPECT_EQ(decoded.HasMask(), c.mask) << c.name;
    }
}

TEST(GifStrip, HorizontalMirrorMovesTheFrame)
{
    // Frame 2 covers columns 10 to 29 of a screen 50 wide. Mirrored, its left edge moves to 50 -
    // 10 - 20 = 20.
    const QByteArray data =
        GifBuilder(50, 4).Image(0, 0, 50, 4).Image(10, 0, 20, 4, 0, Pattern(20, 4, 256, 5)).Trailer();
    gif::GifFrames decoded;
    ASSERT_TRUE(decoded.Build(data, Read(data), false));
    decoded.DecodeFrame(1);
    decoded.DecodeRest();
    // Frame 2 starts at column 50 of the strip, after the 50 columns of frame 1. Its first pixel
    // in row 2 must end up in its last column, 19.
    const int before = decoded.Strip().pixelIndex(50, 2);
    decoded.Mirror(1, 1, 2, false);
    EXPECT_EQ(decoded.Contents().frames[1].left, 20);
    EXPECT_EQ(decoded.Strip().pixelIndex(50 + 19, 2), before);
    // This call covers frame 2 alone. The frame is as tall as the screen, so it has no room to
    // move vertically: 4 - 0 - 4 leaves its top at 0.
    decoded.Mirror(2, 2, 2, false);
    EXPECT_EQ(decoded.Contents().frames[1].top, 0);
}

TEST(GifCompositor, TransparencyAndDisposal)
{
    // Frame 1 paints the 8x8 screen in index 1; frame 2 (transparent index 0, disposal 2) paints its
    // left half 2; frame 3 (disposal 3) paints the top half 3; frame 4 is transparent everywhere.
    std::vector<uint8_t> half(16, 0);
    // Columns 0 and 1 get index 2 and the rest stay at the transparent index 0. With the frame at
    // (2, 2), the painted part is columns 2 and 3 of the screen.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            half[size_t(y * 4 + x)] = 2;
    // Where the pixel list is empty, the last argument is the index that fills the frame.
    const QByteArray data = GifBuilder(8, 8, 2)
                                .Image(0, 0, 8, 8, 0, {}, 1)
                                .Control(2, 1, true, 0)
                                .Image(2, 2, 4, 4, 0, half)
                                .Control(3, 1)
                                .Image(0, 0, 8, 4, 0, {}, 3)
                                .Control(0, 1, true, 0)
                                .Image(0, 0, 8, 8, 0, {}, 0)
                                .Trailer();
    gif::GifFrames decoded;
    ASSERT_TRUE(decoded.Build(data, Read(data), false));
    decoded.DecodeFrame(1);
    decoded.DecodeRest();
    ASSERT_TRUE(decoded.HasMask());
    // Index i has the colour (i, 2i, 3i). Red is not in the table, so a red pixel in the target
    // means that nothing was painted there.
    const QRgb one = qRgb(1, 2, 3), two = qRgb(2, 4, 6), three = qRgb(3, 6, 9), red = qRgb(200, 0, 0);
    QImage target(8, 8, QImage::Format_RGB32);
    QPainter painter(&target);
    // Entries must be listed by rising frame number, because the loop below only draws forward.
    struct Expect {
        int frame;
        QPoint at;
        QRgb colour;
    };
    // What the control shows of each frame, on a red background.
    const Expect expects[] = {
        {1, {0, 0}, one},   {2, {2, 2}, two}, {2, {4, 2}, one}, // transparent pixels keep frame 1's
        {3, {2, 2}, three}, {3, {3, 5}, red}, // frame 2 disposed to background: nothing painted there now
        {3, {0, 6}, one},   {4, {2, 2}, red}, // frame 3 restored what lay beneath it
        {4, {0, 0}, one},
    };
    int drawn = 0;
    for (const Expect& e : expects) {
        // Each frame depends on the disposal of those before it, so none may be skipped. The
        // target is made red again before each draw and so shows only what the latest call
        // painted. Pixel (3, 5), for example, is red at frame 3: it lies in frame 2's cleared
        // rectangle and below the four rows that frame 3 paints.
        while (drawn < e.frame) {
            target.fill(red);
            ASSERT_TRUE(decoded.DrawFrame(++drawn, painter, 0, 0, 8, 8, false));
        }
        EXPECT_EQ(target.pixel(e.at), e.colour) << "frame " << e.frame << " at " << e.at.x() << "," << e.at.y();
    }
    // After frame 2 (disposal 2) its rectangle is clear: transparent on the mask.
    gif::GifFrames again;
    ASSERT_TRUE(again.Build(data, Read(data), false));
    again.DecodeFrame(1);
    again.DecodeRest();
    again.DrawFrame(1, painter, 0, 0, 8, 8, false);
    again.DrawFrame(2, painter, 0, 0, 8, 8, false);
    // Mask index 1 means clear and 0 means painted. (3, 3) lies in frame 2's rectangle, columns
    // and rows 2 to 5, and is already clear when the call that drew the frame returns, not only at
    // the next draw.
    EXPECT_EQ(again.Mask().pixelIndex(3, 3), 1);
    EXPECT_EQ(again.Mask().pixelIndex(0, 0), 0);
    // Frame numbers start at 1, so 0 is refused with false.
    EXPECT_FALSE(again.DrawFrame(0, painter, 0, 0, 8, 8, false));
}

TEST(GifCompositor, OffsetAndScaling)
{
    const QByteArray data = GifBuilder(4, 4, 2).Image(0, 0, 4, 4, 0, {}, 2).Trailer();
    gif::GifFrames decoded;
    ASSERT_TRUE(decoded.Build(data, Read(data), false));
    decoded.DecodeFrame(1);
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(qRgb(255, 255, 255));
    {
        QPainter painter(&target);
        // Without stretching, the 20 x 20 size has no effect on the picture: it keeps its 4 x 4
        // pixels and covers columns 10 to 13 and rows 0 to 3.
        decoded.DrawFrame(1, painter, 10, 0, 20, 20, false);
    }
    // Read after the painter's scope has closed, so that painting on the image has ended.
    EXPECT_EQ(target.pixel(9, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(10, 0), qRgb(2, 4, 6));
    EXPECT_EQ(target.pixel(13, 3), qRgb(2, 4, 6));
    EXPECT_EQ(target.pixel(14, 3), qRgb(255, 255, 255));
    target.fill(qRgb(255, 255, 255));
    {
        QPainter painter(&target);
        // With the last argument true, the 4 x 4 picture is stretched over the full 20 x 20 area
        // and reaches its far corner.
        decoded.DrawFrame(1, painter, 0, 0, 20, 20, true);
    }
    EXPECT_EQ(target.pixel(19, 19), qRgb(2, 4, 6));
}

TEST(GifWriter, OnePixelFileByteForByte)
{
    const QByteArray data = GifBuilder(1, 1, 1).Image(0, 0, 1, 1, 0, {0}).Trailer();
    gif::GifFrames decoded;
    ASSERT_TRUE(decoded.Build(data, Read(data), false));
    decoded.DecodeFrame(1);
    const QByteArray file = decoded.MakeFrameGif(1);
    // The size is 13 bytes of header and screen descriptor, 256 * 3 = 768 bytes of colour table
    // and 18 bytes for the image and trailer. The table is written at full length even though the
    // source has two colours.
    ASSERT_EQ(file.size(), 799);
    EXPECT_EQ(file.left(13), QByteArray("GIF89a\x01\x00\x01\x00\x87\x00\x00", 13));
    EXPECT_EQ(file.mid(13 + 3, 3), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(file.mid(13 + 6, 762), QByteArray(762, '\0')) << "two colours, then zeros";
    // The image begins at 13 + 768 = 781. Its 18 bytes are a descriptor of 10, the minimum code
    // size, a sub-block of 4 data bytes with its length, the empty closing sub-block and the
    // trailer.
    EXPECT_EQ(file.mid(781),
              QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x08\x04\x00\x01\x04\x04\x00\x3B", 18));
    // The file has one frame, so asking for a second gives an empty array.
    EXPECT_TRUE(decoded.MakeFrameGif(2).isEmpty());
}

TEST(GifWriter, OutsideToolsReadTheFrame)
{
    QTemporaryDir dir;
    struct Case {
        int width, height, colours;
        bool transparent;
        int localBits;
    };
    // 300 x 200 random pixels fill the code table many times over (clear codes at 4096).
    const Case cases[] = {
        {40, 30, 256, false, 0}, {300, 200, 256, true, 0}, {17, 3, 4, false, 2}, {64, 64, 1, false, 0}};
    int n = 0;
    for (const Case& c : cases) {
        // n rises with each case, so each gets its own seed here and its own file name below.
        const auto pixels = Pattern(c.width, c.height, c.colours, unsigned(n + 40));
        GifBuilder builder(c.width, c.height);
        if (c.transparent)
            builder.Control(0, 5, true, 3);
        const QByteArray data = builder.Image(0, 0, c.width, c.height, c.localBits, pixels).Trailer();
        gif::GifFrames decoded;
        ASSERT_TRUE(decoded.Build(data, Read(data), false));
        decoded.DecodeFrame(1);
        const QByteArray file = decoded.MakeFrameGif(1);
        ASSERT_FALSE(file.isEmpty());
        const QString path = QString::fromLocal8Bit(WriteTemp(dir, QString("w%1.gif").arg(n++), file));
        const QString text = QString::fromLatin1(giftest::RunTool("giftext", {path}));
        EXPECT_TRUE(text.contains("GIF file terminated normally")) << text.toStdString();
        // The transparent flag must survive the rewriting, and must not appear on a frame that had
        // none.
        EXPECT_EQ(text.contains("Transparency on: yes"), c.transparent);
        EXPECT_FALSE(giftest::RunTool("gifsicle", {"--info", path}).isNull());
        // The script prints the width as two bytes, low byte first, then one palette index per
        // pixel. Comparing indexes instead of colours also shows that the writer did not renumber
        // the palette.
        const QByteArray seen = giftest::RunPython(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
sys.stdout.buffer.write(bytes([im.width % 256, im.width // 256]) + im.tobytes())
)PY",
                                                   {path});
        // The extra 2 are the width bytes, which mid(2) skips.
        ASSERT_EQ(seen.size(), qsizetype(2 + pixels.size()));
        EXPECT_EQ(seen.mid(2), QByteArray(reinterpret_cast<const char*>(pixels.data()), qsizetype(pixels.size())));
        if (c.localBits) {
            // The local table became the file's global one.
            EXPECT_EQ(file.mid(13 + 3, 3), QByteArray("\x01\x0A\x0F", 3));
            // The 2-bit table has 4 colours, or 12 bytes, so the entry after them must be zero
            // filling.
            EXPECT_EQ(file.mid(13 + 12, 3), QByteArray(3, '\0'));
        }
    }
}

TEST(GifWriter, CodeWidthsGrowAndTheTableClears)
{
    // Every pixel pair distinct enough to add a code per pixel: count the codes through a decoder
    // written here from the format: widths must grow at 512, 1024, 2048 and clear after 4095.
    const auto pixels = Pattern(200, 100, 256, 77);
    QByteArray blocks;
    ASSERT_TRUE(gif::EncodeLzw(pixels.data(), pixels.size(), blocks));
    QByteArray packed;
    // The encoder's output is a row of sub-blocks, each a length byte and its data. The data is
    // joined first because a code may cross from one sub-block into the next.
    for (int at = 0; at < blocks.size();) {
        const int size = uint8_t(blocks[at]);
        ASSERT_TRUE(size == 254 || at + 1 + size == blocks.size()) << "full sub-blocks but the last";
        packed += blocks.mid(at + 1, size);
        at += 1 + size;
    }
    // A minimal decoder of the codes: rebuilds the pixels.
    std::vector<std::vector<uint8_t>> table;
    auto reset = [&table] {
        // Entries 0 to 255 stand for single pixels. 256 (clear) and 257 (end) stay empty but keep
        // their places, so the first code learned is 258.
        table.assign(258, {});
        for (int i = 0; i < 256; ++i)
            table[size_t(i)] = {uint8_t(i)};
    };
    reset();
    int width = 9, clears = 0;
    uint64_t bitPos = 0;
    std::vector<uint8_t> out;
    // -1 means that no code has come since the last clear; the first code after one adds nothing
    // to the table.
    int previous = -1;
    for (;;) {
        int code = 0;
        // Codes are packed from the lowest bit up and run across byte borders, so they are
        // gathered bit by bit.
        for (int b = 0; b < width; ++b, ++bitPos)
            code |= ((uint8_t(packed[qsizetype(bitPos / 8)]) >> (bitPos % 8)) & 1) << b;
        if (code == 256) {
            reset();
            width = 9;
            previous = -1;
            ++clears;
            continue;
        }
        if (code == 257)
            break;
        std::vector<uint8_t> entry;
        if (code < int(table.size()))
            entry = table[size_t(code)];
        else {
            // A code may name the entry that is just being made. It is then the previous entry
            // followed by that entry's own first pixel: after pixel 5, the unknown code stands for
            // 5, 5. This needs a previous code, so it cannot come right after a clear.
            ASSERT_GE(previous, 0);
            entry = table[size_t(previous)];
            entry.push_back(entry[0]);
        }
        // At 4096 entries the table is full and nothing is added until a clear code arrives.
        if (previous >= 0 && table.size() < 4096) {
            auto added = table[size_t(previous)];
            added.push_back(entry[0]);
            table.push_back(added);
        }
        out.insert(out.end(), entry.begin(), entry.end());
        previous = code;
        // The width grows as soon as the table fills the current range. With 511 entries 512 > 512
        // is false and codes stay at 9 bits; with 512 entries 513 > 512 moves them to 10. At 12
        // bits the growth stops.
        if (table.size() + 1 > size_t(1) << width && width < 12)
            ++width;
    }
    EXPECT_EQ(out, pixels);
    // A table has room for 4096 - 258 = 3838 new codes. 20000 random pixels need close to one code
    // each, so it must fill and be cleared several times.
    EXPECT_GE(clears, 3);
}

TEST(GifReader, DamagedBytesNeverBreakTheDecoder)
{
    // Seeded byte changes anywhere in a small animation: each file is refused or read, decoded,
    // drawn and written back without reading or writing outside its surfaces.
    const QByteArray whole = GifBuilder(12, 10)
                                 .Netscape(2)
                                 .Control(3, 2, true, 4)
                                 .Image(2, 1, 8, 8, 0, Pattern(8, 8, 256, 3))
                                 .Control(2, 1)
                                 .Image(0, 0, 12, 10, 3, Pattern(12, 10, 8, 4))
                                 .Trailer();
    // The fixed seed makes each run go through the same 400 files, so a failure can be repeated.
    std::mt19937 random(99);
    QImage target(16, 16, QImage::Format_ARGB32);
    QPainter painter(&target);
    for (int round = 0; round < 400; ++round) {
        QByteArray data = whole;
        // One to four changes are made, depending on the round. Two may hit the same byte, and a
        // change may write the value already there.
        for (int k = 0; k < 1 + round % 4; ++k)
            data[qsizetype(random() % unsigned(data.size()))] = char(random() % 256);
        gif::GifContents contents;
        const int frames = gif::ReadGifFile(data, contents);
        gif::GifFrames decoded;
        // Build is reached only when frames were found; a refusal by either call is an accepted
        // outcome and ends the round.
        if (frames == 0 || !decoded.Build(data, contents, false))
            continue;
        decoded.DecodeFrame(1);
        decoded.DecodeRest();
        for (int i = 1; i <= frames; ++i) {
            // Even rounds draw stretched and odd ones at natural size, so both drawing paths meet
            // damaged data. Nothing is compared: the test asks only that the calls get through.
            decoded.DrawFrame(i, painter, 0, 0, 16, 16, round % 2 == 0);
            decoded.MakeFrameGif(i);
        }
        // Mirroring comes last because it changes the decoded frames that the loop above draws and
        // writes.
        decoded.Mirror(3, 1, frames, true);
    }
}
