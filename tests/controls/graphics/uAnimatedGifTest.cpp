/*
 * Runs the animated GIF control on small GIFs built in memory and checks its size, playback,
 * painting, stored properties and signals. A Host holds the control in a parent widget, records
 * two of its signals and loads bytes through a temporary file. The tests call TimerTick and
 * SetAction directly rather than wait for the event loop, so playback advances by exact steps. In
 * delay modes 1 and 2 a load leaves the later frames for the first tick, so only the second tick
 * can move the picture. Palette index n shows as (n, 2n, 3n), which is how a rendered pixel tells
 * its frame.
 */
#include "controls/graphics/uAnimatedGif.h"
#include "tests/controls/graphics/GifTestSupport.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using giftest::GifBuilder;

namespace {

// Three 100 x 80 frames in colours 1, 2 and 3 with delays 0, 70 and 200 ms.
QByteArray ThreeFrames(int loops = -1)
{
    GifBuilder builder(100, 80, 2);
    // A negative count leaves the loop block out altogether, so that 0 stays usable as a count
    // that is written to the file.
    if (loops >= 0)
        builder.Netscape(loops);
    // The second argument of Control is the delay in hundredths of a second, so 7 stands for 70
    // ms. The first frame's 0 is there to exercise the shortest-delay rule.
    return builder.Control(0, 0)
        .Image(0, 0, 100, 80, 0, {}, 1)
        .Control(0, 7)
        .Image(0, 0, 100, 80, 0, {}, 2)
        .Control(0, 20)
        .Image(0, 0, 100, 80, 0, {}, 3)
        .Trailer();
}

// The control is a child of parent and is deleted with it, so gif needs no delete. The signal
// handlers capture this, so a Host has to stay where it was built.
struct Host {
    QWidget parent;
    uAnimatedGif* gif;
    QStringList events;
    explicit Host(bool userMode = true, int delayAnimation = 1)
    {
        parent.resize(400, 400);
        gif = new uAnimatedGif(&parent);
        // Both settings go in before a load, because they decide how much the load decodes and
        // whether the control may play.
        gif->UserMode = userMode;
        gif->SetDelayAnimation(delayAnimation);
        QObject::connect(gif, &uAnimatedGif::LoopsEnded, gif, [this] { events << "LoopsEnded"; });
        // Painting raises this signal, not the timer, so it stays out of events in a test that
        // neither renders nor shows the control.
        QObject::connect(gif, &uAnimatedGif::FrameChanged, gif,
                         [this](int32_t i) { events << QString("FrameChanged %1").arg(i); });
    }
    // Writes a.gif anew on each call and returns the control's own verdict. Other tests open the
    // same path again afterwards, which works only once Load has run.
    bool Load(const QByteArray& bytes)
    {
        QFile file(dir.filePath("a.gif"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // Closing flushes the bytes to disk, so the control reads a complete file.
        file.close();
        return gif->LoadAnimatedGIF(file.fileName());
    }
    // Paints the control at its present size over white, so the result follows any resize a load
    // has made. Each call is a real paint and therefore raises FrameChanged.
    QImage Render()
    {
        QImage image(gif->size(), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        gif->render(&image);
        return image;
    }
    // Lives as long as the Host, so a.gif can be copied or opened by a second control during the
    // test.
    QTemporaryDir dir;
};

} // namespace

TEST(uAnimatedGif, SizingModes)
{
    struct Case {
        int stretch;
        QSize control;
        QSize expect;
        float ratio;
    };
    const Case cases[] = {
        {4, {10, 10}, {100, 80}, 1.0f},  {1, {50, 80}, {50, 40}, 0.5f},   {3, {300, 300}, {100, 80}, 1.0f},
        {2, {300, 40}, {300, 40}, 3.0f}, {0, {150, 50}, {150, 50}, 1.0f},
    };
    for (const Case& c : cases) {
        Host host;
        host.gif->SetStretch(c.stretch);
        // The size must be set before the load, since modes 1 to 3 work from the size the control
        // has at that moment.
        host.gif->resize(c.control);
        ASSERT_TRUE(host.Load(ThreeFrames()));
        EXPECT_EQ(host.gif->size(), c.expect) << c.stretch;
        EXPECT_FLOAT_EQ(host.gif->RatioX(), c.ratio) << c.stretch;
    }
    Host clip;
    clip.gif->SetStretch(0);
    clip.gif->resize(120, 40);
    ASSERT_TRUE(clip.Load(ThreeFrames()));
    EXPECT_EQ(clip.gif->size(), QSize(120, 40)) << "the load does not resize";
    clip.parent.show(); // a shown control gets its resize at once
    // Only the width exceeds the GIF: 150 is cut to 100, while 50 is below 80 and stays.
    clip.gif->resize(150, 50);
    EXPECT_EQ(clip.gif->size(), QSize(100, 50)) << "the next resize clips to the GIF";
    EXPECT_EQ(clip.gif->ActualWidth(), 100);
    clip.gif->AmbientScaleUnits = "Twip";
    // This is the height of the GIF, not of the 50 pixel high control, at 15 twips to the pixel:
    // 1200.
    EXPECT_EQ(clip.gif->ActualHeight(), 80 * 15);
}

// The setters never fail; an out-of-range value is replaced by one the control can use. The rows
// share one control, so a value set by one row is still held when the next runs.
TEST(uAnimatedGif, PropertyLimits)
{
    Host host;
    struct Case {
        void (uAnimatedGif::*set)(int32_t);
        int32_t (uAnimatedGif::*get)() const;
        int32_t value;
        int32_t expect;
    };
    // Frame delays are held between 10 and 32700. A negative loop count loses its sign, and
    // INT32_MIN, whose positive counterpart does not fit in 32 bits, becomes INT32_MAX. The last
    // row runs while the control already holds 3, so it relies on the row before it.
    const Case cases[] = {
        {&uAnimatedGif::SetMinFrameDelay, &uAnimatedGif::MinFrameDelay, 5, 10},
        {&uAnimatedGif::SetMinFrameDelay, &uAnimatedGif::MinFrameDelay, 40000, 32700},
        {&uAnimatedGif::SetLoops, &uAnimatedGif::Loops, -3, 3},
        {&uAnimatedGif::SetLoops, &uAnimatedGif::Loops, INT32_MIN, INT32_MAX},
        {&uAnimatedGif::SetStretch, &uAnimatedGif::Stretch, 5, 1},
        {&uAnimatedGif::SetMirrored, &uAnimatedGif::Mirrored, 4, 0},
        {&uAnimatedGif::SetDelayAnimation, &uAnimatedGif::DelayAnimation, 3, 3},
        {&uAnimatedGif::SetDelayAnimation, &uAnimatedGif::DelayAnimation, 4, 3},
    };
    for (const Case& c : cases) {
        (host.gif->*c.set)(c.value);
        EXPECT_EQ((host.gif->*c.get)(), c.expect) << c.value;
    }
    // Without a GIF there is no loop to count, which reads as -1 rather than 0.
    EXPECT_EQ(host.gif->LoopsRemaining(), -1);
    EXPECT_EQ(host.gif->FrameCount(), 0);
}

// Follows one whole playback: the load, the tick that decodes the rest, five ticks of animation
// and the tick that ends the second loop.
TEST(uAnimatedGif, PlaysOnItsTimerAndCountsLoops)
{
    Host host;
    // A count of 0 leaves the choice to the file, so the 2 from its loop block is taken over by
    // the load.
    host.gif->SetLoops(0);
    ASSERT_TRUE(host.Load(ThreeFrames(2)));
    EXPECT_EQ(host.gif->Loops(), 2) << "the GIF's own loop count";
    EXPECT_EQ(host.gif->CurrentFrame(), 1);
    ASSERT_TRUE(host.gif->TimerArmed());
    EXPECT_EQ(host.gif->TimerInterval(), 20) << "the second decoding pass";
    EXPECT_EQ(host.gif->Action(), 1);
    const QImage& strip = host.gif->Frames().Strip();
    // The frames lie side by side in one strip, 3 x 100 pixels wide. Frame 2 starts at x = 100 and
    // frame 3 ends at x = 299.
    EXPECT_EQ(strip.width(), 300);
    EXPECT_EQ(strip.pixelIndex(0, 0), 1) << "frame 1 decoded at once";
    EXPECT_EQ(strip.pixelIndex(100, 0), 0) << "frame 2 not yet";
    // This tick only decodes. The picture stays on frame 1, and the interval changes from the 20
    // ms of the decoding pass to frame 1's own delay, raised from 0 to 50.
    host.gif->TimerTick();
    EXPECT_EQ(host.gif->Frames().Strip().pixelIndex(100, 0), 2);
    EXPECT_EQ(host.gif->Frames().Strip().pixelIndex(299, 79), 3);
    EXPECT_EQ(host.gif->Action(), 1);
    EXPECT_EQ(host.gif->TimerInterval(), 50) << "a delay of 0 plays at the shortest";
    // frame, interval after the tick, loops remaining
    const int expect[][3] = {{2, 70, 2}, {3, 200, 2}, {1, 50, 1}, {2, 70, 1}, {3, 200, 1}};
    for (const auto& e : expect) {
        host.gif->TimerTick();
        EXPECT_EQ(host.gif->CurrentFrame(), e[0]);
        EXPECT_EQ(host.gif->TimerInterval(), e[1]);
        EXPECT_EQ(host.gif->LoopsRemaining(), e[2]);
        EXPECT_TRUE(host.gif->TimerArmed());
    }
    // The second return to frame 1 uses up the last loop: the control stops there, reports it once
    // and sets the remaining count back to 2 for another run.
    host.gif->TimerTick();
    EXPECT_EQ(host.gif->CurrentFrame(), 1);
    EXPECT_FALSE(host.gif->TimerArmed());
    EXPECT_EQ(host.gif->Action(), 0);
    EXPECT_EQ(host.gif->LoopsRemaining(), 2);
    EXPECT_EQ(host.events, QStringList{"LoopsEnded"});
    EXPECT_TRUE(host.gif->GifData().isEmpty()) << "run mode lets the file go once decoded";
}

// The four blocks cover decoding without playing, decoding everything in the load, a GIF with a
// single frame, and a control without a parent.
TEST(uAnimatedGif, DelayModesAndActions)
{
    {
        Host host(true, 2);
        ASSERT_TRUE(host.Load(ThreeFrames()));
        host.gif->TimerTick();
        EXPECT_FALSE(host.gif->TimerArmed()) << "decoded, not animated";
        EXPECT_EQ(host.gif->Action(), 0);
        host.gif->SetAction(uAnimatedGif::gfaPause);
        EXPECT_EQ(host.gif->Action(), 0) << "a pause while stopped stays stopped";
        // Two steps lead from frame 1 to frame 3 and a third wraps round to 1. Stepping leaves the
        // control paused, which is action 2.
        host.gif->SetAction(uAnimatedGif::gfaForward);
        host.gif->SetAction(uAnimatedGif::gfaForward);
        EXPECT_EQ(host.gif->CurrentFrame(), 3);
        host.gif->SetAction(uAnimatedGif::gfaForward);
        EXPECT_EQ(host.gif->CurrentFrame(), 1);
        EXPECT_EQ(host.gif->Action(), 2);
        host.gif->SetAction(uAnimatedGif::gfaPlay);
        EXPECT_EQ(host.gif->Action(), 1);
        host.gif->SetAction(uAnimatedGif::gfaStop);
        EXPECT_EQ(host.gif->Action(), 0);
        EXPECT_FALSE(host.gif->TimerArmed());
        host.gif->SetAction(uAnimatedGif::gfaReset);
        EXPECT_EQ(host.gif->Action(), 1);
        // The interval is that of frame 1, so a reset plays from the start.
        EXPECT_EQ(host.gif->TimerInterval(), 50);
    }
    {
        Host host(true, 0);
        ASSERT_TRUE(host.Load(ThreeFrames()));
        EXPECT_EQ(host.gif->TimerInterval(), 50) << "all frames decoded during the load; playing";
        EXPECT_EQ(host.Render().pixel(5, 5), qRgb(1, 2, 3));
        // No decoding pass is pending in mode 0, so the very first tick already moves to frame 2.
        host.gif->TimerTick();
        EXPECT_EQ(host.Render().pixel(5, 5), qRgb(2, 4, 6));
    }
    {
        Host host;
        ASSERT_TRUE(host.Load(GifBuilder(4, 4).Image(0, 0, 4, 4).Trailer()));
        host.gif->SetAction(uAnimatedGif::gfaPlay);
        EXPECT_EQ(host.gif->Action(), 0) << "one frame does not play";
    }
    {
        uAnimatedGif orphan;
        QTemporaryDir dir;
        QFile file(dir.filePath("b.gif"));
        file.open(QIODevice::WriteOnly);
        file.write(ThreeFrames());
        file.close();
        ASSERT_TRUE(orphan.LoadAnimatedGIF(file.fileName()));
        EXPECT_FALSE(orphan.TimerArmed()) << "no parent window, no timer";
        EXPECT_EQ(orphan.Action(), 0);
    }
}

// Frame position and timer belong to the instance. Two ticks on one control, the first for
// decoding and the second for the step to frame 2, must leave the other on frame 1.
TEST(uAnimatedGif, TwoInstancesAnimateApart)
{
    Host host;
    auto* second = new uAnimatedGif(&host.parent);
    ASSERT_TRUE(host.Load(ThreeFrames()));
    // Opens the file that the Load above has just written, so the two lines cannot change places.
    ASSERT_TRUE(second->LoadAnimatedGIF(host.dir.filePath("a.gif")));
    host.gif->TimerTick();
    host.gif->TimerTick();
    EXPECT_EQ(host.gif->CurrentFrame(), 2);
    EXPECT_EQ(second->CurrentFrame(), 1);
}

// In design mode the file's bytes have to survive, because WriteProperties stores them under GIF.
// All three frames are there without a tick, and a request to play is ignored.
TEST(uAnimatedGif, DesignModeKeepsTheFileAndShowsFrameOne)
{
    Host host(false);
    host.gif->SetAnimatedGIF(ThreeFrames());
    EXPECT_EQ(host.gif->FrameCount(), 3);
    EXPECT_EQ(host.gif->size(), QSize(100, 80));
    EXPECT_FALSE(host.gif->TimerArmed());
    host.gif->SetAction(uAnimatedGif::gfaPlay);
    EXPECT_EQ(host.gif->Action(), 0);
    EXPECT_EQ(host.gif->GifData(), ThreeFrames());
    const QImage shown = host.Render();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(1, 2, 3));
    ui::PropertyBag bag;
    host.gif->WriteProperties(bag);
    EXPECT_EQ(bag.ReadProperty("GIF").toByteArray(), ThreeFrames());

    Host run;
    run.gif->SetAnimatedGIF(ThreeFrames());
    EXPECT_EQ(run.gif->FrameCount(), 0) << "assigning at run time does nothing";
}

// Covers three things in turn: a design-time control saved and read into a running one, the mouse
// pointer with its icon, and a bag full of unusable entries.
TEST(uAnimatedGif, PropertyBagRoundTripAndDamage)
{
    Host design(false);
    design.gif->SetAnimatedGIF(ThreeFrames(5));
    design.gif->SetMinFrameDelay(80);
    design.gif->SetStretch(2);
    design.gif->SetMirrored(1);
    design.gif->SetOffsetX(3);
    QImage cursor(16, 16, QImage::Format_RGB32);
    cursor.fill(qRgb(9, 8, 7));
    design.gif->SetMouseIcon(GraPicture::FromImage(cursor));
    design.gif->SetMousePointer(99);
    ui::PropertyBag bag;
    design.gif->WriteProperties(bag);
    EXPECT_EQ(bag.ReadProperty("Loops").toInt(), 5);
    design.gif->SetLoops(0);
    // The first write left a Loops entry in the bag. Without clearing it, the check that the
    // default is not stored would find the old one.
    bag.Clear();
    design.gif->WriteProperties(bag);
    EXPECT_FALSE(bag.Contains("Loops")) << "the default is not kept";
    Host run;
    run.gif->ReadProperties(bag);
    EXPECT_EQ(run.gif->FrameCount(), 3);
    EXPECT_EQ(run.gif->MinFrameDelay(), 80);
    EXPECT_EQ(run.gif->Stretch(), 2);
    EXPECT_EQ(run.gif->Mirrored(), 1);
    EXPECT_EQ(run.gif->OffsetX(), 3);
    EXPECT_EQ(run.gif->MouseIcon().Pixels().pixel(3, 3), qRgb(9, 8, 7));
    EXPECT_EQ(run.gif->MousePointer(), 99);
    ASSERT_TRUE(run.gif->testAttribute(Qt::WA_SetCursor)) << "the icon shows over the control";
    EXPECT_EQ(run.gif->cursor().pixmap().toImage().pixel(3, 3), qRgb(9, 8, 7));
    run.gif->SetMousePointer(11);
    EXPECT_EQ(run.gif->cursor().shape(), Qt::WaitCursor);
    // Pointer 99 stands for the control's own icon, so it has to be set again before the icon is
    // taken away. Only then can the fall back to 0 show.
    run.gif->SetMousePointer(99);
    run.gif->SetMouseIcon(GraPicture());
    EXPECT_EQ(run.gif->MousePointer(), 0) << "no icon, the default pointer";
    EXPECT_FALSE(run.gif->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(run.gif->Loops(), 5) << "no Loops entry: the GIF's own count";

    // A bad entry must not stop the others from being read or leave a value out of range; each
    // property ends on its default. Delay, DelayLoad and Mirror are the stored names behind
    // MinFrameDelay, DelayAnimation and Mirrored.
    ui::PropertyBag damaged;
    damaged.WriteProperty("GIF", QByteArray("not a gif"));
    damaged.WriteProperty("Delay", QString("fast"));
    damaged.WriteProperty("Stretch", 99);
    damaged.WriteProperty("DelayLoad", -1);
    damaged.WriteProperty("Mirror", QString("x"));
    damaged.WriteProperty("Enabled", 7);
    Host other;
    other.gif->ReadProperties(damaged);
    EXPECT_EQ(other.gif->FrameCount(), 0);
    EXPECT_EQ(other.gif->MinFrameDelay(), 50);
    EXPECT_EQ(other.gif->Stretch(), 1);
    EXPECT_EQ(other.gif->DelayAnimation(), 1);
    EXPECT_EQ(other.gif->Mirrored(), 0);
    EXPECT_TRUE(other.gif->Enabled());
}

TEST(uAnimatedGif, CurrentFrameAsAFileAndFailedLoads)
{
    Host host(true, 2);
    ASSERT_TRUE(host.Load(ThreeFrames()));
    // Decodes the later frames; the step after it then shows frame 2, whose colour is (2, 4, 6).
    host.gif->TimerTick();
    host.gif->SetAction(uAnimatedGif::gfaForward);
    const QImage frame = gif::LoadPictureFromBytes(host.gif->AnimatedGIF());
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(100, 80));
    // The mask drops the alpha byte, so only the colour counts and not the format the picture was
    // loaded into.
    EXPECT_EQ(frame.pixel(0, 0) & 0xFFFFFF, qRgb(2, 4, 6) & 0xFFFFFFu);
    const GraPicture picture = host.gif->AnimatedGIFPicture();
    EXPECT_EQ(picture.Type(), GraPicture::picBitmap);
    EXPECT_EQ(picture.Pixels().pixel(99, 79) & 0xFFFFFF, qRgb(2, 4, 6) & 0xFFFFFFu);
    {
        // A name beyond Latin-1 opens like any other.
        const QString wide = host.dir.filePath(QString::fromUtf8("\u0410\u20AC.gif"));
        QFile::copy(host.dir.filePath("a.gif"), wide);
        Host other;
        EXPECT_TRUE(other.gif->LoadAnimatedGIF(wide));
        EXPECT_EQ(other.gif->FrameCount(), 3);
    }
    // A failed load also discards the GIF shown before: the frame count goes to 0 and there is no
    // current frame to hand out.
    EXPECT_FALSE(host.gif->LoadAnimatedGIF(host.dir.filePath("missing.gif")));
    EXPECT_EQ(host.gif->FrameCount(), 0);
    EXPECT_TRUE(host.gif->AnimatedGIF().isEmpty());
    EXPECT_FALSE(host.Load(QByteArray()));
    EXPECT_FALSE(host.Load("GIF89a but nothing more"));
}

// The signal reports a paint, not a change of frame, so two renders of the same frame give two
// equal events.
TEST(uAnimatedGif, PaintingRaisesFrameChangedEveryTime)
{
    Host host(true, 2);
    host.gif->SetStretch(4);
    ASSERT_TRUE(host.Load(ThreeFrames()));
    host.events.clear();
    host.Render();
    host.Render();
    EXPECT_EQ(host.events, (QStringList{"FrameChanged 1", "FrameChanged 1"}));
    // The picture now spans columns 10 to 109 of a control 100 wide, so its last ten columns are
    // cut off and column 99 still shows it.
    host.gif->SetOffsetX(10);
    const QImage shifted = host.Render();
    EXPECT_NE(shifted.pixel(9, 5), qRgb(1, 2, 3)) << "the picture starts 10 pixels in";
    EXPECT_EQ(shifted.pixel(10, 5), qRgb(1, 2, 3));
    EXPECT_EQ(shifted.pixel(99, 79), qRgb(1, 2, 3));
}

// Builds an animation from three generated GIFs, each with a different disposal mode, and compares
// every frame with the full picture ImageMagick composes for it. The smaller frames lie inside the
// 24 x 16 screen: 4 + 10 and 10 + 12 across, 3 + 8 and 2 + 12 down. A missing tool fails the test
// rather than skipping it.
TEST(uAnimatedGif, CompositedFramesMatchImageMagick)
{
    QTemporaryDir dir;
    const QByteArray script = R"PY(
import sys
from PIL import Image
for n, (w, h) in enumerate([(24, 16), (10, 8), (12, 12)]):
    im = Image.new('P', (w, h))
    im.putdata([((x * 3 + y * 5 + n) % 6) for y in range(h) for x in range(w)])
    im.putpalette([v for i in range(256) for v in ((i * 40) % 256, (i * 90) % 256, (255 - i * 30) % 256)])
    im.save(sys.argv[1] + '/f%d.gif' % n)
)PY";
    ASSERT_FALSE(giftest::RunPython(script.constData(), {dir.path()}).isNull()) << "python3-pil";
    const QString anim = dir.filePath("anim.gif");
    ASSERT_FALSE(giftest::RunTool("gifsicle", {"--no-warnings",
                                               "--disposal",
                                               "none",
                                               dir.filePath("f0.gif"),
                                               "--disposal",
                                               "background",
                                               "--transparent",
                                               "2",
                                               "--position",
                                               "4,3",
                                               dir.filePath("f1.gif"),
                                               "--disposal",
                                               "previous",
                                               "--transparent",
                                               "0",
                                               "--position",
                                               "10,2",
                                               dir.filePath("f2.gif"),
                                               "-o",
                                               anim})
                     .isNull());
    const QByteArray coalesced = giftest::RunTool("convert", {anim, "-coalesce", "-depth", "8", "RGBA:-"});
    ASSERT_FALSE(coalesced.isEmpty()) << "ImageMagick";
    QFile file(anim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    gif::GifContents contents;
    ASSERT_EQ(gif::ReadGifFile(data, contents), 3);
    gif::GifFrames frames;
    ASSERT_TRUE(frames.Build(data, contents, false));
    // Same order as in the control: frame 1 first, then the rest.
    frames.DecodeFrame(1);
    frames.DecodeRest();
    const int w = 24, h = 16;
    // Three frames of 24 x 16 pixels at four bytes each make 4608 bytes. A different size would
    // make the offsets below point at the wrong pixels.
    ASSERT_EQ(coalesced.size(), qsizetype(3 * w * h * 4));
    QImage target(w, h, QImage::Format_ARGB32);
    QPainter painter(&target);
    for (int i = 1; i <= 3; ++i) {
        target.fill(Qt::transparent);
        frames.DrawFrame(i, painter, 0, 0, w, h, false);
        int compared = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Frames count from 1 here but from 0 in the raw data. Pixel (1, 0) of frame 2 is
                // at (384 + 0 + 1) * 4 = 1540.
                const auto* px =
                    reinterpret_cast<const uint8_t*>(coalesced.constData()) + ((i - 1) * w * h + y * w + x) * 4;
                if (px[3] == 0)
                    continue; // transparent in ImageMagick's picture
                ++compared;
                ASSERT_EQ(target.pixel(x, y), qRgba(px[0], px[1], px[2], 255))
                    << "frame " << i << " at " << x << "," << y;
            }
        // Guards against a pass in which each pixel was skipped as transparent.
        EXPECT_GT(compared, 0);
    }
}

TEST(uAnimatedGif, MirroringHidingAndTheMouse)
{
    // A 100 x 80 screen whose second frame (colour 3) covers only its left 20 columns.
    const QByteArray data =
        GifBuilder(100, 80, 2).Image(0, 0, 100, 80, 0, {}, 1).Control(1, 5).Image(0, 0, 20, 80, 0, {}, 3).Trailer();
    Host host(true, 0);
    host.gif->SetStretch(4);
    ASSERT_TRUE(host.Load(data));
    EXPECT_EQ(host.Render().pixel(5, 5), qRgb(1, 2, 3));
    host.gif->SetAction(uAnimatedGif::gfaForward);
    EXPECT_EQ(host.Render().pixel(5, 5), qRgb(3, 6, 9));
    host.gif->SetMirrored(uAnimatedGif::gfmHorizontal);
    // Mirroring moves the stored frame itself: a frame 20 wide at 0 on a 100 wide screen goes to
    // 100 - 0 - 20 = 80.
    EXPECT_EQ(host.gif->Frames().Contents().frames[1].left, 80);
    const QImage mirrored = host.Render();
    EXPECT_EQ(mirrored.pixel(95, 5), qRgb(3, 6, 9));
    EXPECT_EQ(mirrored.pixel(5, 5), qRgb(1, 2, 3));
    // Were the flip applied again, the frame would be back at 0.
    host.gif->SetMirrored(uAnimatedGif::gfmHorizontal);
    EXPECT_EQ(host.gif->Frames().Contents().frames[1].left, 80) << "the same value changes nothing";

    host.gif->SetAction(uAnimatedGif::gfaPlay);
    // Hiding and showing are told apart from a stop: the control pauses and then resumes by
    // itself. The parent must be visible for the control's own hide and show to take effect.
    host.parent.show();
    ASSERT_EQ(host.gif->Action(), 1);
    host.gif->hide();
    EXPECT_EQ(host.gif->Action(), 2) << "hidden: paused";
    host.gif->show();
    EXPECT_EQ(host.gif->Action(), 1) << "shown again: playing";

    host.gif->move(30, 40);
    QList<float> seen;
    QObject::connect(host.gif, &uAnimatedGif::MouseDown,
                     [&seen](int16_t button, int16_t, float x, float y) { seen << float(button) << x << y; });
    QStringList clicks;
    QObject::connect(host.gif, &uAnimatedGif::Click, [&clicks] { clicks << "Click"; });
    QTest::mouseClick(host.gif, Qt::LeftButton, {}, QPoint(10, 10));
    // Button 1 is the left one. The point (10, 10) in a control at (30, 40) is reported as (40,
    // 50).
    EXPECT_EQ(seen, (QList<float>{1, 40, 50})) << "the container's position of the point";
    EXPECT_EQ(clicks, QStringList{"Click"});
    host.gif->AmbientScaleUnits = "twip";
    seen.clear();
    QTest::mousePress(host.gif, Qt::LeftButton, {}, QPoint(10, 10));
    // The same point at 15 twips to the pixel: 40 * 15 = 600 and 50 * 15 = 750. The unit's name is
    // accepted in lower case too.
    EXPECT_EQ(seen, (QList<float>{1, 600, 750}));
}
