/*
 * Checks the clock strip: its time texts, menu, colours, layout, drawing, stored properties and
 * events. A StripRig gives the strip a clock the test sets by hand and collects the signals in the
 * order they arrive, while ClockTick and AutoPlayTick are called directly, so the time-dependent
 * checks need no waiting. Drawing tests render into an image and compare single pixels with the
 * renderer's colours. Layout figures refer to the rig's 430 x 51 strip with its default drop of
 * 200 x 25 pixels. Lengths passed to the strip's public properties are in twips, 15 to the pixel.
 */
#include "controls/graphics/uClockStrip.h"

#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/frmGraphicsHolder.h"
#include "platform/ui/Colours.h"
#include "platform/ui/PropertyBag.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A strip on a manual clock that records its events and change notices.
struct StripRig {
    std::unique_ptr<uClockStrip> strip = std::make_unique<uClockStrip>();
    // Seconds since midnight, 39000 here, with fractions allowed.
    double now = 10 * 3600 + 50 * 60; // 10:50:00
    QStringList events;

    explicit StripRig(bool init = true)
    {
        strip->SetClock([this] { return now; });
        QObject::connect(strip.get(), &uClockStrip::ClockDisplayModeChanged, strip.get(),
                         [this](int32_t mode) { events << QStringLiteral("ModeChanged %1").arg(mode); });
        QObject::connect(strip.get(), &uClockStrip::PropertyChanged, strip.get(),
                         [this](const QString& name) { events << "notice " + name; });
        QObject::connect(strip.get(), &uClockStrip::MouseUp, strip.get(),
                         [this](int16_t&, int16_t&, float&, float&) { events << "MouseUp"; });
        // The handlers are connected first, so the mode event raised by InitProperties is
        // recorded. Tests that call ReadProperties instead pass false, because the two are
        // alternative ways to start a strip.
        if (init)
            strip->InitProperties();
        strip->resize(430, 51);
    }
    QImage Render()
    {
        QImage image(strip->size(), QImage::Format_RGB32);
        // Magenta marks what the strip leaves unpainted; FramePixels searches for it.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        strip->Render(painter);
        return image;
    }
};

// Turns a colour number, whose low byte is red, into the same form that at returns, without alpha,
// so the two can be compared directly.
QRgb rgb(int32_t colour)
{
    return ui::ColourFromNumber(static_cast<uint32_t>(colour)).rgb() & 0xFFFFFF;
}

QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(ClockStripTest, NewStripDefaults)
{
    StripRig rig;
    const auto renderer = rig.strip->GraphicsRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(rig.strip->CaptionFont().family(), "Arial");
    EXPECT_EQ(rig.strip->CaptionFont().pointSize(), 12);
    EXPECT_TRUE(rig.strip->CaptionFont().bold());
    EXPECT_EQ(rig.strip->SubTitleFont().pointSize(), 8);
    EXPECT_FALSE(rig.strip->SubTitleFont().bold());
    EXPECT_EQ(rig.strip->TimeFont().pointSize(), 24);
    EXPECT_EQ(rig.strip->DropWidthPixels(), 200);
    EXPECT_EQ(rig.strip->DropHeightPixels(), 25);
    // The twip values follow from the pixels: 200 * 15 = 3000 and 25 * 15 = 375.
    EXPECT_EQ(rig.strip->DropWidth(), 3000);
    EXPECT_EQ(rig.strip->DropHeight(), 375);
    EXPECT_EQ(rig.strip->CaptionTextColour(), renderer->TextColour());
    EXPECT_TRUE(rig.strip->CaptionColourFollows() && rig.strip->SubTitleColourFollows() &&
                rig.strip->TimeColourFollows());
    EXPECT_EQ(rig.strip->ClockDisplayCaption(), uClockStrip::cdsNo);
    EXPECT_TRUE(rig.strip->DisplayLogo());
    EXPECT_TRUE(rig.strip->DisplayTopEdge());
    EXPECT_EQ(rig.strip->ClockDisplayMode(), uClockStrip::cdmNormal);
    // The mode is announced even when a new strip starts in its default. The filter leaves out
    // property notices, which go to the same list.
    EXPECT_EQ(rig.events.filter("ModeChanged"), QStringList{"ModeChanged 0"});
    EXPECT_TRUE(rig.strip->MenuDisplayClock()->isChecked());
    EXPECT_FALSE(rig.strip->MenuDisplayAutoPlayItem()->isEnabled());
    EXPECT_EQ(rig.strip->MenuDisplayAutoPlayItem()->text(), "Display: AutoPlay: (No Cart loaded)");
    EXPECT_FALSE(rig.strip->MenuAutoPlayRemove()->isVisible());
}

// Mode 0 shows the time, mode 1 what is left of the hour, and mode 2 the time until the item has
// to start so that it ends on the hour. An unknown mode gives an empty text.
TEST(ClockStripTest, TimeTextsByMode)
{
    struct Case {
        double now;
        int32_t mode;
        float itemLength; // < 0: no item object
        const char* text;
    };
    // At 10:50 there are 600 seconds to the hour. An item of 180 seconds leaves 420, shown as 7:00
    // with a leading blank; without an item the full 10:00 remains. At 10:59 only 60 seconds are
    // left for the same 180, so the start lies in the past and dashes appear.
    const Case cases[] = {
        {10 * 3600 + 50 * 60 + 0.75, 0, -1, "10:50:00"},
        {11 * 3600, 1, -1, "01:00:00"},       // the top of the hour shows one hour
        {11 * 3600 - 1, 1, -1, "00:00:01"},   // one second before it
        {11 * 3600 - 1.5, 1, -1, "00:00:02"}, // a fraction rounds up
        {10 * 3600 + 50 * 60, 2, 180, " 7:00"},
        {10 * 3600 + 50 * 60, 2, -1, "10:00"},
        {10 * 3600 + 59 * 60, 2, 180, "--:--:--"}, // the start moment has passed
        {10 * 3600, 7, -1, ""},
    };
    for (const Case& c : cases) {
        StripRig rig;
        cAutoPlay item;
        // Item and strip must read the same clock, or the remaining time would mix the real time
        // with the test's.
        item.SetClock([&rig] { return rig.now; });
        if (c.itemLength >= 0) {
            item.SetItem("1", "Jingle", c.itemLength);
            rig.strip->SetAutoPlay(&item);
        }
        rig.now = c.now;
        rig.strip->SetClockDisplayMode(c.mode);
        EXPECT_EQ(rig.strip->CurrentTimeText(), QString::fromLatin1(c.text)) << c.now << " mode " << c.mode;
        EXPECT_EQ(rig.strip->LastTimeText(), QString::fromLatin1(c.text));
    }
}

// Setting the mode already held is silent: no event, no notice and no redraw. A menu entry takes
// the same path as the setter, and the property notice comes before the mode event.
TEST(ClockStripTest, ModeSetterRaisesOnceAndOnlyOnChange)
{
    StripRig rig;
    rig.events.clear();
    const int redraws = rig.strip->RedrawRequests();
    rig.strip->SetClockDisplayMode(uClockStrip::cdmNormal);
    EXPECT_TRUE(rig.events.isEmpty());
    EXPECT_EQ(rig.strip->RedrawRequests(), redraws);
    rig.strip->MenuDisplayCountDown()->trigger();
    EXPECT_EQ(rig.events, (QStringList{"notice ClockDisplayMode", "ModeChanged 1"}));
    EXPECT_TRUE(rig.strip->MenuDisplayCountDown()->isChecked());
    EXPECT_FALSE(rig.strip->MenuDisplayClock()->isChecked());
    // An unknown mode keeps the check marks and shows no text.
    rig.strip->SetClockDisplayMode(9);
    EXPECT_TRUE(rig.strip->MenuDisplayCountDown()->isChecked());
    EXPECT_EQ(rig.strip->LastTimeText(), QString());
}

TEST(ClockStripTest, ClockTickRedrawsOnlyWhenTheTextChanges)
{
    StripRig rig;
    // Brings the last text up to date, so the redraw count taken next is a clean base for the
    // comparison.
    rig.strip->ClockTick();
    const int redraws = rig.strip->RedrawRequests();
    // 10:50:00.25 still reads 10:50:00, so nothing is redrawn. One second later the text is
    // 10:50:01 and exactly one redraw is asked for.
    rig.now += 0.25;
    rig.strip->ClockTick();
    EXPECT_EQ(rig.strip->RedrawRequests(), redraws);
    rig.now += 1;
    rig.strip->ClockTick();
    EXPECT_EQ(rig.strip->RedrawRequests(), redraws + 1);
    EXPECT_EQ(rig.strip->LastTimeText(), "10:50:01");
}

// The menu entry follows two routes: attaching an item that already holds a cart, and a later
// change in the attached item. They word the entry differently, with and without AP:, and the test
// holds both texts.
TEST(ClockStripTest, AutoPlayMenuFollowsTheItem)
{
    StripRig rig;
    cAutoPlay item;
    item.SetItem("77", "Jingle", 20);
    rig.strip->SetAutoPlay(&item);
    EXPECT_TRUE(rig.strip->AutoPlayTickRunning());
    QAction* entry = rig.strip->MenuDisplayAutoPlayItem();
    EXPECT_EQ(entry->text(), "Display: (AutoPlay) AP: Jingle");
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(rig.strip->MenuAutoPlayRemove()->isVisible());
    // The data is the same as before, yet the entry is written again, so the strip responds to the
    // item's notice and not to a difference in its values.
    item.SetItem("77", "Jingle", 20);
    EXPECT_EQ(entry->text(), "Display: (AutoPlay) Jingle");
    rig.strip->MenuAutoPlayRemove()->trigger();
    EXPECT_EQ(entry->text(), "Display: (AutoPlay) (No Cart loaded)");
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(rig.strip->MenuAutoPlayRemove()->isVisible());
    // Removing the cart empties the item but leaves it attached. Only passing nullptr detaches it
    // and stops the tick.
    EXPECT_EQ(rig.strip->AutoPlay(), &item);
    rig.strip->SetAutoPlay(nullptr);
    EXPECT_FALSE(rig.strip->AutoPlayTickRunning());
}

TEST(ClockStripTest, AutoPlayTickChecksTheItem)
{
    StripRig rig;
    cAutoPlay item;
    item.SetClock([&rig] { return rig.now; });
    int plays = 0;
    QObject::connect(&item, &cAutoPlay::Play, [&plays](const QString&) { ++plays; });
    item.SetItem("5", "Bed", 30);
    rig.strip->SetAutoPlay(&item);
    // An item of 30 seconds is due at 10:59:30. The clock now stands at 10:59:31, so the tick
    // finds it due and Play is raised once.
    rig.now = 11 * 3600 - 29;
    rig.strip->AutoPlayTick();
    EXPECT_EQ(plays, 1);
}

// The width is kept in whole pixels, so a value may read back changed: 1000 / 15 is 66.7, stored
// as 67 and returned as 1005. Negative values become 0. The 667 for 20000 is what 10000 twips
// give, so wide values are held to a limit.
TEST(ClockStripTest, DropWidthInTwips)
{
    struct Case {
        int32_t twips;
        int pixels;
        int32_t readBack;
    };
    const Case cases[] = {{3, 0, 0}, {20000, 667, 10005}, {3000, 200, 3000}, {-50, 0, 0}, {1000, 67, 1005}};
    for (const Case& c : cases) {
        StripRig rig;
        rig.events.clear();
        rig.strip->SetDropWidth(c.twips);
        EXPECT_EQ(rig.strip->DropWidthPixels(), c.pixels) << c.twips;
        EXPECT_EQ(rig.strip->DropWidth(), c.readBack) << c.twips;
        // The notice comes once for each call, even for 3000, which is the width the strip already
        // has.
        EXPECT_EQ(rig.events, QStringList{"notice DropWidth"});
    }
}

// The drop takes the right 200 of 430 pixels, so its edge is at 230. That column itself does not
// count and 231 does. Either button opens the menu, and MouseUp is raised whether or not it opens.
TEST(ClockStripTest, ReleaseInTheDropOpensTheMenu)
{
    struct Case {
        int x;
        Qt::MouseButton button;
        bool opens;
    };
    const Case cases[] = {{429, Qt::LeftButton, true},
                          {231, Qt::RightButton, true},
                          {230, Qt::LeftButton, false},
                          {10, Qt::RightButton, false}};
    for (const Case& c : cases) {
        StripRig rig;
        rig.strip->show();
        QTest::mouseRelease(rig.strip.get(), c.button, {}, QPoint(c.x, 2));
        EXPECT_EQ(rig.strip->PopupMenu()->isVisible(), c.opens) << c.x;
        EXPECT_EQ(rig.events.filter("MouseUp").size(), 1);
        // Closes the popup before its strip goes, so that it cannot be open when the next case
        // starts.
        rig.strip->PopupMenu()->hide();
    }
}

TEST(ClockStripTest, ClockRunsOnlyWhenShownInARunningHost)
{
    StripRig rig;
    rig.strip->show();
    EXPECT_TRUE(rig.strip->ClockRunning());
    rig.strip->hide();
    EXPECT_FALSE(rig.strip->ClockRunning());
    // A strip in a design-time host stays still even when visible, so both conditions are needed
    // for the clock to run.
    StripRig design;
    design.strip->AmbientUserMode = false;
    design.strip->show();
    EXPECT_FALSE(design.strip->ClockRunning());
}

// A text colour follows the renderer as long as it equals the renderer's own. Assigning that same
// colour does not pin it, while a different one, as for the time text, is kept when the renderer
// changes.
TEST(ClockStripTest, ColoursFollowTheRendererUntilSetOtherwise)
{
    auto renderer = GraphicFunctions::NewRenderer();
    StripRig rig;
    rig.strip->SetGraphicsRenderer(renderer);
    rig.strip->SetCaptionTextColour(renderer->TextColour());
    rig.strip->SetTimeTextColour(0x123456);
    // Has to come after the setters: they compare with the colour the renderer has at that time.
    renderer->setTextColour(0x00AA00);
    EXPECT_EQ(rig.strip->CaptionTextColour(), 0x00AA00);
    EXPECT_EQ(rig.strip->SubTitleTextColour(), 0x00AA00);
    EXPECT_EQ(rig.strip->TimeTextColour(), 0x123456);
    // None keeps the renderer.
    rig.strip->SetGraphicsRenderer(nullptr);
    EXPECT_EQ(rig.strip->GraphicsRenderer(), renderer);
}

// Values equal to their default are left out of the bag, and reading fills them in again. The
// second half sends changed values through bytes into a fresh strip.
TEST(ClockStripTest, PropertiesRoundTripAndDefaultsAreNotStored)
{
    StripRig rig;
    ui::PropertyBag empty;
    rig.strip->WriteProperties(empty);
    EXPECT_EQ(empty.Names().filter("Font").size(), 3); // fonts always differ from a new default font
    EXPECT_FALSE(empty.Contains("DropWidth"));
    EXPECT_FALSE(empty.Contains("ClockDisplayMode"));

    rig.strip->SetCaption("Studio 2");
    rig.strip->SetDropWidth(1500);
    rig.strip->SetDisplayLogo(false);
    rig.strip->SetDisplayTopEdge(false);
    rig.strip->SetClockDisplayCaption(uClockStrip::cdsDate);
    rig.strip->SetTimeTextColour(0x0000FF);
    rig.strip->SetClockDisplayMode(uClockStrip::cdmCountDown);
    ui::PropertyBag bag;
    rig.strip->WriteProperties(bag);
    // Stored in pixels although the property is set in twips: 1500 / 15 = 100. Reading must not
    // convert it a second time.
    EXPECT_EQ(bag.ReadProperty("DropWidth").toInt(), 100); // pixels

    // Starts without InitProperties, so the only mode event in its list is the one raised by
    // reading.
    StripRig loaded(false);
    QByteArray bytes = bag.ToBytes();
    ui::PropertyBag copy;
    ASSERT_TRUE(copy.FromBytes(bytes));
    loaded.strip->ReadProperties(copy);
    EXPECT_EQ(loaded.strip->Caption(), "Studio 2");
    EXPECT_EQ(loaded.strip->DropWidthPixels(), 100);
    EXPECT_FALSE(loaded.strip->DisplayLogo());
    EXPECT_FALSE(loaded.strip->DisplayTopEdge());
    EXPECT_EQ(loaded.strip->ClockDisplayCaption(), uClockStrip::cdsDate);
    EXPECT_EQ(loaded.strip->TimeTextColour(), 0x0000FF);
    EXPECT_FALSE(loaded.strip->TimeColourFollows());
    EXPECT_TRUE(loaded.strip->CaptionColourFollows());
    EXPECT_EQ(loaded.strip->ClockDisplayMode(), uClockStrip::cdmCountDown);
    EXPECT_EQ(loaded.events.filter("ModeChanged"), QStringList{"ModeChanged 1"});
}

// Entries are checked for their kind and not converted: the text 2 does not become mode 2, and the
// number 12.5 does not become a caption. DropHeight has the right kind but a negative value, and
// that also gives the default.
TEST(ClockStripTest, WrongKindEntriesReadAsDefaults)
{
    ui::PropertyBag bag;
    bag.WriteProperty("CaptionFont", QString("not a font"));
    bag.WriteProperty("DropWidth", QString("wide"));
    bag.WriteProperty("DropHeight", -40);
    bag.WriteProperty("DisplayLogo", QByteArray("\x01", 1));
    bag.WriteProperty("Caption", 12.5);
    bag.WriteProperty("CaptionTextColour", QString("red"));
    bag.WriteProperty("ClockDisplayMode", QString("2"));
    StripRig rig(false);
    // Taken before reading, because a font entry of the wrong kind leaves the present font in
    // place.
    const QFont held = rig.strip->CaptionFont();
    rig.strip->ReadProperties(bag);
    EXPECT_EQ(rig.strip->CaptionFont(), held);
    EXPECT_EQ(rig.strip->DropWidthPixels(), 200);
    EXPECT_EQ(rig.strip->DropHeightPixels(), 25);
    EXPECT_TRUE(rig.strip->DisplayLogo());
    EXPECT_EQ(rig.strip->Caption(), QString());
    EXPECT_EQ(rig.strip->CaptionTextColour(), rig.strip->GraphicsRenderer()->TextColour());
    EXPECT_EQ(rig.strip->ClockDisplayMode(), uClockStrip::cdmNormal);
}

// The logo ends 6 pixels before the right edge: 430 - 39 - 6 = 385. The time box starts 6 pixels
// left of the drop, 430 - 200 - 6 = 224, and ends 2 before the logo, at 383. Vertically the logo
// is centred: (51 - 38) / 2 = 6.5.
TEST(ClockStripTest, LayoutOfTheDefaultStrip)
{
    StripRig rig;
    EXPECT_EQ(rig.strip->LogoSize(), QSize(39, 38));
    EXPECT_EQ(rig.strip->LogoPosition(), QPoint(385, 6)); // 6.5 rounds to even
    EXPECT_EQ(rig.strip->TimeBox(), QRect(QPoint(224, 3), QPoint(383, 47)));
    EXPECT_EQ(rig.strip->CaptionWidth(), 179);
    // Only the right end of the box moves when the logo goes, from 383 to 425. The caption gains
    // the logo's width and its margin, 39 + 6 = 45 pixels.
    rig.strip->SetDisplayLogo(false);
    EXPECT_EQ(rig.strip->TimeBox(), QRect(QPoint(224, 3), QPoint(425, 47)));
    EXPECT_EQ(rig.strip->CaptionWidth(), 224);
}

// Samples one point in each area of the frame, then looks at the whole image for unpainted pixels,
// and last compares the logo pixel by pixel at its place (385, 6).
TEST(ClockStripTest, FramePixels)
{
    StripRig rig;
    rig.strip->SetClockDisplayMode(9); // no time text: the box shows the frame colour
    const auto renderer = rig.strip->GraphicsRenderer();
    const QImage image = rig.Render();
    const QRgb main = rgb(renderer->MainColour());
    const QRgb light = rgb(renderer->LightColour());
    EXPECT_EQ(at(image, 50, 40), light);  // the light band
    EXPECT_EQ(at(image, 182, 40), light); // left of the wave
    EXPECT_EQ(at(image, 100, 12), main);  // the upper box
    EXPECT_EQ(at(image, 300, 25), main);  // the time box
    EXPECT_EQ(at(image, 300, 45), main);
    // Nothing is left undrawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(at(image, x, y), QRgb(0xFF00FF)) << x << "," << y;
    // The logo's own pixels, with its transparent colour left out.
    const QImage& logo = renderer->GraphicsHolder()->picLogo;
    int shown = 0;
    int transparent = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QRgb source = logo.pixel(x, y) & 0xFFFFFF;
            // The remainder drops the alpha byte of the qRgb value, so that it can equal the
            // masked source pixel. Pixels of this colour are left out when the logo is drawn, and
            // the frame's main colour shows through.
            if (source == qRgb(159, 168, 208) % 0x1000000) {
                ++transparent;
                EXPECT_EQ(at(image, 385 + x, 6 + y), main) << x << "," << y;
            } else {
                ++shown;
                EXPECT_EQ(at(image, 385 + x, 6 + y), source) << x << "," << y;
            }
        }
    }
    // Without one visible logo pixel the comparison above would say nothing about the logo being
    // drawn.
    EXPECT_GT(shown, 0);
}

// The line's colour is read from the renderer's panel picture rather than written here, so the
// test stays valid if that picture changes.
TEST(ClockStripTest, TopEdgeLineOnlyWhenShown)
{
    StripRig rig;
    rig.strip->SetClockDisplayMode(9);
    const QImage panels = rig.strip->GraphicsRenderer()->GraphicsHolder()->picRenderPanels;
    const QRgb edge = panels.pixel(4, 0) & 0xFFFFFF;
    const QRgb main = rgb(rig.strip->GraphicsRenderer()->MainColour());
    // If the two colours were equal, the image could not tell whether the line was drawn.
    ASSERT_NE(edge, main);
    EXPECT_EQ(at(rig.Render(), 100, 0), edge);
    rig.strip->SetDisplayTopEdge(false);
    const QImage without = rig.Render();
    EXPECT_EQ(at(without, 100, 0), main);
    EXPECT_EQ(at(without, 0, 0), panels.pixel(0, 0) & 0xFFFFFF); // the corners stay
}

// With a subtitle the time moves up to make room. The test finds this from the pixels, by
// comparing the first red row in the box before and after.
TEST(ClockStripTest, TimeTextCentredOrRaisedForTheSubtitle)
{
    StripRig rig;
    rig.strip->SetTimeTextColour(0x0000FF); // red
    const QRect box = rig.strip->TimeBox();
    // Gives the first and last row of the box that hold a pure red pixel, or -1 for both when
    // there is none. Blended pixels at the edges of the letters do not count.
    const auto redRows = [&](const QImage& image) {
        int top = -1, bottom = -1;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (at(image, x, y) == qRgb(255, 0, 0) % 0x1000000) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        return std::pair<int, int>(top, bottom);
    };
    const auto centred = redRows(rig.Render());
    // Makes sure that some text was drawn at all; with -1 the comparison below would mean nothing.
    ASSERT_GE(centred.first, 0);
    rig.strip->SetClockDisplayCaption(uClockStrip::cdsDate);
    const auto raised = redRows(rig.Render());
    ASSERT_GE(raised.first, 0);
    EXPECT_LT(raised.first, centred.first);
    // Nothing of the time text spills out of its box.
    const QImage image = rig.Render();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < box.left(); ++x)
            ASSERT_NE(at(image, x, y), qRgb(255, 0, 0) % 0x1000000) << x << "," << y;
}

TEST(ClockStripTest, NarrowStripDrawsNoTimeBox)
{
    // A drop of 10 pixels puts the box's left edge right of the logo.
    StripRig rig;
    // 150 twips are 10 pixels, so the box would start at 430 - 10 - 6 = 414, beyond its right end
    // at 383. Its width is then negative and the time is not drawn.
    rig.strip->SetDropWidth(150);
    rig.strip->SetTimeTextColour(0x0000FF);
    EXPECT_LE(rig.strip->TimeBox().width(), 0);
    const QImage image = rig.Render();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(at(image, x, y), qRgb(255, 0, 0) % 0x1000000) << x << "," << y;
    // A box reaching past the left edge is clipped there.
    rig.strip->resize(150, 51);
    rig.strip->SetDropWidth(3000);
    // 3000 twips are 200 pixels again, more than the strip's 150: 150 - 200 - 6 = -56.
    EXPECT_LT(rig.strip->TimeBox().left(), 0);
    EXPECT_EQ(rig.Render().width(), 150);
}

// The caption is shortened to the longest beginning that fits. Two checks pin this down: the drawn
// part fits, and one more letter would not.
TEST(ClockStripTest, CaptionIsCutToItsWidth)
{
    StripRig rig;
    // Measured against the strip as paint device, so the widths use the same resolution as the
    // strip's own.
    const QFontMetricsF metrics(rig.strip->CaptionFont(), rig.strip.get());
    const QString longCaption = QString(60, u'W');
    rig.strip->SetCaption(longCaption);
    const QString drawn = rig.strip->DrawnCaption();
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(longCaption.startsWith(drawn));
    EXPECT_LE(metrics.horizontalAdvance(drawn), rig.strip->CaptionWidth());
    EXPECT_GT(metrics.horizontalAdvance(drawn + u'W'), rig.strip->CaptionWidth());
    rig.strip->SetCaption("Studio");
    EXPECT_EQ(rig.strip->DrawnCaption(), "Studio");
    // Not even one character fits: the whole caption is kept.
    rig.strip->resize(215, 51);
    rig.strip->SetDisplayLogo(false);
    ASSERT_LT(rig.strip->CaptionWidth(), metrics.horizontalAdvance("W"));
    rig.strip->SetCaption("Wide");
    EXPECT_EQ(rig.strip->DrawnCaption(), "Wide");
}

// The subtitle for the item tells a missing item from an empty one: with no object it falls back
// to the date, with an object that holds no cart it is empty.
TEST(ClockStripTest, SubTitleText)
{
    StripRig rig;
    const QString today = rig.strip->SubTitleText();
    EXPECT_FALSE(today.isEmpty());
    rig.strip->SetClockDisplayCaption(uClockStrip::cdsAutoPlay);
    EXPECT_EQ(rig.strip->SubTitleText(), today); // no item object: the date
    cAutoPlay item;
    rig.strip->SetAutoPlay(&item);
    EXPECT_EQ(rig.strip->SubTitleText(), QString()); // an empty item
    item.SetItem("3", "News intro", 12);
    EXPECT_EQ(rig.strip->SubTitleText(), "AP: News intro");
    rig.strip->SetClockDisplayCaption(uClockStrip::cdsDate);
    EXPECT_EQ(rig.strip->SubTitleText(), today);
}

// A drop at pixel (10, 20) is reported as (150, 300) when the host measures in twips, whatever the
// case of the unit's name. Pixel and an empty name leave the numbers alone.
TEST(ClockStripTest, DropPositionsInTheHostsUnits)
{
    struct Case {
        const char* units;
        float x, y;
    };
    const Case cases[] = {{"Twip", 150, 300}, {"TWIP", 150, 300}, {"Pixel", 10, 20}, {"", 10, 20}};
    for (const Case& c : cases) {
        StripRig rig;
        rig.strip->AmbientScaleUnits = c.units;
        // Start values that no case expects, so an event that is never raised shows up as a
        // failure.
        float gotX = -1, gotY = -1;
        QObject::connect(rig.strip.get(), &uClockStrip::OLEDragDrop,
                         [&](const QMimeData*, int32_t&, int16_t&, int16_t&, float& x, float& y) {
                             gotX = x;
                             gotY = y;
                         });
        QMimeData data;
        data.setText("cart 12");
        QDropEvent drop(QPointF(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // QWidget declares event as protected and QObject as public, hence the cast. The call is
        // virtual and still reaches the strip's own handling.
        static_cast<QObject*>(rig.strip.get())->event(&drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_FLOAT_EQ(gotX, c.x) << c.units;
        EXPECT_FLOAT_EQ(gotY, c.y) << c.units;
    }
}

TEST(ClockStripTest, MouseAndResizeEvents)
{
    StripRig rig;
    QStringList seen;
    QObject::connect(rig.strip.get(), &uClockStrip::MouseDown, [&](int16_t& b, int16_t& s, float& x, float& y) {
        seen << QStringLiteral("MouseDown %1 %2 %3 %4").arg(b).arg(s).arg(double(x)).arg(double(y));
    });
    QObject::connect(rig.strip.get(), &uClockStrip::DblClick, [&] { seen << "DblClick"; });
    QObject::connect(rig.strip.get(), &uClockStrip::Resize, [&] { seen << "Resize"; });
    // The arguments are references, and the strip goes on with what the handler leaves in them.
    // The release at 420 lies in the drop, but with x set to 0 the menu stays closed.
    QObject::connect(rig.strip.get(), &uClockStrip::MouseUp, [&](int16_t&, int16_t&, float& x, float&) {
        x = 0; // the host moves the release out of the drop: no menu
    });
    rig.strip->show();
    // Showing the strip can raise Resize itself, so the list is emptied to make the press its
    // first entry.
    seen.clear();
    QTest::mousePress(rig.strip.get(), Qt::RightButton, Qt::ShiftModifier, QPoint(12, 7));
    QTest::mouseDClick(rig.strip.get(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(rig.strip.get(), Qt::LeftButton, {}, QPoint(420, 3));
    EXPECT_FALSE(rig.strip->PopupMenu()->isVisible());
    rig.strip->resize(500, 51);
    // Button 2 is the right one and 1 is the Shift key; the position is in pixels.
    EXPECT_EQ(seen.first(), "MouseDown 2 1 12 7");
    EXPECT_TRUE(seen.contains("DblClick"));
    EXPECT_EQ(seen.last(), "Resize");
    // The logo keeps its distance from the right edge: 500 - 39 - 6 = 455.
    EXPECT_EQ(rig.strip->LogoPosition(), QPoint(455, 6));
}

// A strip takes a share of the global renderer when built. Replacing the renderer gives the share
// back, and the destructor must not do so again, or the count would end one too low.
TEST(ClockStripTest, GivesTheSharedRendererBackOnce)
{
    // This share also keeps the count above zero while the strip comes and goes. It is returned by
    // the release at the end.
    const auto keep = GraphicFunctions::GetGlobalRenderer(); // holds the renderer across the test
    const int users = GraphicFunctions::GlobalRendererUsers();
    {
        uClockStrip strip;
        EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), users + 1);
        strip.SetGraphicsRenderer(GraphicFunctions::NewRenderer());
    }
    EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), users);
    GraphicFunctions::ReleaseGlobalRenderer();
}
