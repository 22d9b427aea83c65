/*
 * Drives a panel that a movable vertical separator splits into two panes. Lengths go in and out as
 * twips, 15 to the pixel, while limits and drag steps are checked in pixels. Painting works out
 * the pane rectangles, so a test that reads them needs a repaint first. Repaints are counted
 * through the event they raise. Drags run press, move, release, either by direct calls or as mouse
 * events sent to the strip widget.
 */
#include "controls/graphics/uSplitPanel.h"
#include "controls/graphics/cGraRendSvc.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "platform/ui/Colours.h"
#include "platform/ui/PropertyBag.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown panel of the given size (repaints run at once only on a shown widget).
std::unique_ptr<uSplitPanel> newPanel(int w, int h)
{
    auto panel = std::make_unique<uSplitPanel>();
    panel->InitProperties();
    panel->resize(w, h);
    panel->show();
    QApplication::processEvents();
    return panel;
}

// The connected lambda keeps this object's address, so a Moves has to stay where it was built and
// must not be copied.
struct Moves {
    int count = 0;
    explicit Moves(uSplitPanel& panel)
    {
        QObject::connect(&panel, &uSplitPanel::VerticalSeparatorMoved, &panel, [this] { ++count; });
    }
    int take()
    {
        const int n = count;
        count = 0;
        return n;
    }
};

} // namespace

TEST(uSplitPanel, LengthsReadInTwipsAndPanesFollowTheFirstDisplay)
{
    ASSERT_EQ(ui::TwipsPerPixelX(), 15.0);
    ASSERT_EQ(ui::TwipsPerPixelY(), 15.0);
    // Built without newPanel because showing would paint, and the pane rectangles have to be seen
    // empty before the first Render.
    auto panel = std::make_unique<uSplitPanel>();
    panel->InitProperties();
    panel->resize(639, 200);
    EXPECT_EQ(panel->LeftPanel(), tyPOSITION{});
    EXPECT_EQ(panel->RightPanel(), tyPOSITION{});
    EXPECT_EQ(panel->SeparatorPosition(), 1800);
    EXPECT_EQ(panel->SeparatorWidth(), 120);
    EXPECT_EQ(panel->MinLeftWidth(), 900);
    EXPECT_EQ(panel->MinRightWidth(), 900);
    EXPECT_TRUE(panel->VerticalSepMoveable());
    QImage image(panel->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    panel->Render(painter);
    // In pixels the left pane is 4, 4, 112, 190: it runs from a 4-pixel margin to the strip at
    // 116, which is 120 less half of 8. The right pane starts at 124 and is 509 wide, so it ends
    // at 633, 6 short of the panel's 639. The height ends 6 short too, at 194 of 200.
    EXPECT_EQ(panel->LeftPanel(), (tyPOSITION{60, 60, 1680, 2850}));
    EXPECT_EQ(panel->RightPanel(), (tyPOSITION{1860, 60, 7635, 2850}));
}

TEST(uSplitPanel, AnOddSeparatorWidthRoundsHalvesToEven)
{
    struct Case {
        int position, width;
        double stripLeft;
        int leftEnd, rightStart;
    };
    const Case cases[] = {
        {120, 9, 115.5, 116, 124}, // 115.5 -> 116, 124.5 -> 124
        {121, 9, 116.5, 116, 126}, // 116.5 -> 116, 125.5 -> 126
        {120, 8, 116, 116, 124},
    };
    // The strip starts at the position less half its width: 120 - 4.5 = 115.5. Both pane edges are
    // rounded from the exact values, so the gap between the panes is 8 pixels in the first case
    // and 10 in the second, although the width is 9 in both.
    for (const Case& c : cases) {
        auto panel = newPanel(400, 100);
        panel->SetSeparatorWidth(c.width * 15);
        panel->SetSeparatorPosition(c.position * 15);
        EXPECT_EQ(panel->StripLeft(), c.stripLeft) << c.position << " " << c.width;
        EXPECT_EQ(panel->LeftPanel().Width, (c.leftEnd - 4) * 15) << c.position << " " << c.width;
        EXPECT_EQ(panel->RightPanel().Left, c.rightStart * 15) << c.position << " " << c.width;
        // The strip widget truncates where the panes round: 115.5 puts its left edge at 115, and
        // it keeps the full width of 9.
        EXPECT_EQ(panel->Separator()->geometry(), QRect(static_cast<int>(c.stripLeft), 0, c.width, 100));
    }
}

TEST(uSplitPanel, ThePaneInsidesTakeTheInnerColourAndTheStripShowsTheFrame)
{
    auto panel = newPanel(400, 100);
    QImage image(panel->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    panel->Render(painter);
    const auto r = panel->GraphicsRenderer();
    const QRgb inner = ui::ColourFromNumber(static_cast<uint32_t>(r->InnerColour())).rgb() & 0xFFFFFF;
    const QRgb main = ui::ColourFromNumber(static_cast<uint32_t>(r->MainColour())).rgb() & 0xFFFFFF;
    EXPECT_EQ(image.pixel(60, 50) & 0xFFFFFF, inner);
    EXPECT_EQ(image.pixel(260, 50) & 0xFFFFFF, inner);
    EXPECT_EQ(image.pixel(120, 50) & 0xFFFFFF, main); // the separator strip, 116..124
}

TEST(uSplitPanel, ThePositionIsLimitedToItsRange)
{
    // The range runs from minLeft to 400 - minRight, so 390 with 60 on both sides ends at 340.
    // Negative minimums widen it to -20..420, which lets -5 stand. With 300 on both sides the
    // upper end, 100, lies below the lower one, and the lower one wins.
    struct Case {
        int minLeft, minRight, request, expected;
    };
    // 400 pixels wide.
    const Case cases[] = {
        {60, 60, 200, 200},  {60, 60, 10, 60},     {60, 60, 390, 340},
        {-20, -20, -5, -5},  {300, 300, 200, 300}, // an empty range gives the minimum left
        {300, 300, 10, 300},
    };
    for (const Case& c : cases) {
        auto panel = newPanel(400, 100);
        panel->SetMinLeftWidth(c.minLeft * 15);
        panel->SetMinRightWidth(c.minRight * 15);
        panel->SetSeparatorPosition(c.request * 15);
        EXPECT_EQ(panel->PositionPixels(), c.expected) << c.minLeft << " " << c.minRight << " " << c.request;
    }
}

TEST(uSplitPanel, SeparatorWidthIsLimitedToFourAndTheClientWidth)
{
    auto panel = newPanel(400, 100);
    // 15 twips are 1 pixel, which is raised to 4, and the property reads back the raised value. At
    // the other end 6900 twips are 460 pixels, cut to 400.
    panel->SetSeparatorWidth(15);
    EXPECT_EQ(panel->SeparatorWidthPixels(), 4);
    EXPECT_EQ(panel->SeparatorWidth(), 60);
    panel->SetSeparatorWidth(400 * 15 + 900);
    EXPECT_EQ(panel->SeparatorWidthPixels(), 400);
}

TEST(uSplitPanel, APressRepaintsOnceAndAReleaseNotAtAll)
{
    auto panel = newPanel(400, 100);
    Moves moves(*panel);
    const int before = panel->Repaints();
    panel->SeparatorPress(Qt::LeftButton, 3);
    EXPECT_TRUE(panel->Dragging());
    EXPECT_EQ(panel->Repaints(), before + 1);
    EXPECT_EQ(moves.take(), 1);
    panel->SeparatorRelease();
    EXPECT_FALSE(panel->Dragging());
    EXPECT_EQ(panel->Repaints(), before + 1);
    EXPECT_EQ(moves.take(), 0);
    // Any button other than the left one starts nothing.
    panel->SeparatorPress(Qt::RightButton, 3);
    EXPECT_FALSE(panel->Dragging());
}

TEST(uSplitPanel, DraggingStopsAtTheLimitsAndResumesPastTheGrabPoint)
{
    auto panel = newPanel(400, 100);          // range 60..340
    panel->SeparatorPress(Qt::LeftButton, 3); // strip 116..124, grabbed 3 pixels in
    struct Step {
        Qt::MouseButtons buttons;
        double x; // from the strip's left edge as it stands
        int expected;
    };
    // The steps share one panel and each begins where the last one ended, so their order matters.
    // The position moves by x less the grab offset of 3 and is then limited: 300 gives 130 + 297 =
    // 427, cut to 340, and -400 gives 340 - 403 = -63, raised to 60.
    const Step steps[] = {
        {Qt::LeftButton, 13, 130},                   // +10
        {Qt::LeftButton, 3, 130},                    // no offset: nothing
        {Qt::LeftButton | Qt::RightButton, 50, 130}, // two buttons: ignored
        {Qt::LeftButton, 300, 340},                  // stops at 400 - 60
        {Qt::LeftButton, 50, 340},                   // still right of the grab point
        {Qt::LeftButton, -400, 60},                  // stops at the minimum left
        {Qt::LeftButton, 1.6, 60},                   // left of the grab point: stays
        {Qt::LeftButton, 5.5, 62},                   // 5.5 - 3 = 2.5, to the even 2
    };
    for (const Step& s : steps) {
        panel->SeparatorMove(s.buttons, s.x);
        EXPECT_EQ(panel->PositionPixels(), s.expected) << s.x;
    }
    panel->SeparatorRelease();
    panel->SeparatorMove(Qt::LeftButton, 50);
    EXPECT_EQ(panel->PositionPixels(), 62);
}

TEST(uSplitPanel, AFixedSeparatorIgnoresTheMouseAndShowsTheArrow)
{
    auto panel = newPanel(400, 100);
    EXPECT_EQ(panel->Separator()->cursor().shape(), Qt::SplitHCursor);
    QStringList notices;
    QObject::connect(panel.get(), &uSplitPanel::PropertyChanged, [&](const QString& n) { notices << n; });
    const int before = panel->Repaints();
    panel->SetVerticalSepMoveable(false);
    EXPECT_EQ(panel->Repaints(), before);
    EXPECT_EQ(notices, QStringList{"VerticalSepMoveable"});
    EXPECT_EQ(panel->Separator()->cursor().shape(), Qt::ArrowCursor);
    panel->SeparatorPress(Qt::LeftButton, 3);
    EXPECT_FALSE(panel->Dragging());
    panel->SeparatorMove(Qt::LeftButton, 50);
    EXPECT_EQ(panel->PositionPixels(), 120);
}

TEST(uSplitPanel, RealMouseEventsOnTheStripDragTheSeparator)
{
    auto panel = newPanel(400, 100);
    QWidget* strip = panel->Separator();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 50), strip->mapToGlobal(QPointF(4, 50)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    // A Qt move event names no button as its cause and lists the held ones separately, so the drag
    // has to look at the held buttons. Going from 4 to 24 inside the strip adds 20 to the position
    // of 120.
    QMouseEvent move(QEvent::MouseMove, QPointF(24, 50), strip->mapToGlobal(QPointF(24, 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    EXPECT_EQ(panel->PositionPixels(), 140);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(24, 50), strip->mapToGlobal(QPointF(24, 50)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &release);
    EXPECT_FALSE(panel->Dragging());
}

TEST(uSplitPanel, EveryRepaintRaisesTheEvent)
{
    cGraRendSvc service;
    auto renderer = service.NewGraphicsRenderer();
    auto panel = newPanel(400, 100);
    Moves moves(*panel);
    panel->SetGraphicsRenderer(renderer);
    EXPECT_EQ(moves.take(), 1);
    renderer->SetToColour(0x336699);
    EXPECT_EQ(moves.take(), 1);
    // A null renderer is ignored. The next take covers this call and UpdateDisplay together, so
    // its count of 1 also proves that the null raised no event.
    panel->SetGraphicsRenderer(nullptr);
    EXPECT_EQ(panel->GraphicsRenderer(), renderer);
    panel->UpdateDisplay();
    EXPECT_EQ(moves.take(), 1);
    panel->SetMinLeftWidth(600);
    EXPECT_EQ(moves.take(), 1);
}

TEST(uSplitPanel, ShrinkingLeavesTheSeparatorAndTheRightPaneGoesNegative)
{
    auto panel = newPanel(400, 100);
    panel->SetSeparatorPosition(300 * 15);
    panel->resize(200, 100);
    QApplication::processEvents();
    // Resizing does not limit the position again, so it stays at 300 on a 200-pixel panel. The
    // right pane then starts at 304 and ends at 194, which makes its width -110 pixels, or -1650
    // twips.
    panel->UpdateDisplay();
    EXPECT_EQ(panel->PositionPixels(), 300);
    EXPECT_LT(panel->RightPanel().Width, 0); // 194 - 304
    EXPECT_EQ(panel->RightPanel().Width, (194 - 304) * 15);
}

TEST(uSplitPanel, PropertiesRoundTripWithDamagedEntriesAsDefaults)
{
    auto panel = newPanel(400, 100);
    ui::PropertyBag empty;
    // Values equal to their defaults are not written, so an untouched panel leaves the bag empty.
    panel->WriteProperties(empty);
    EXPECT_TRUE(empty.IsEmpty());

    panel->SetMinLeftWidth(30 * 15);
    panel->SetMinRightWidth(40 * 15);
    panel->SetSeparatorWidth(10 * 15);
    panel->SetVerticalSepMoveable(false);
    panel->SetSeparatorPosition(200 * 15);
    ui::PropertyBag bag;
    panel->WriteProperties(bag);
    ui::PropertyBag copy;
    ASSERT_TRUE(copy.FromBytes(bag.ToBytes()));
    uSplitPanel loaded;
    loaded.ReadProperties(copy);
    EXPECT_EQ(loaded.MinLeftPixels(), 30);
    EXPECT_EQ(loaded.MinRightPixels(), 40);
    EXPECT_EQ(loaded.SeparatorWidthPixels(), 10);
    EXPECT_FALSE(loaded.VerticalSepMoveable());
    EXPECT_EQ(loaded.PositionPixels(), 200);

    struct Case {
        const char* name;
        QVariant value;
        int minLeft, width, position;
        bool movable;
    };
    // Stored lengths are pixels, as -7 read back as -7 shows. A position below 4 is raised to 4,
    // whatever the minimum left of 60 says. Entries of the wrong kind give the default, even a
    // byte array that spells a number, and so does the width of 70000, which is not cut down to
    // fit.
    const Case cases[] = {
        {"SeparatorPosition", 2, 60, 8, 4, true},
        {"SeparatorPosition", -900, 60, 8, 4, true},
        {"SeparatorPosition", QString("x"), 60, 8, 120, true},
        {"SeparatorWidth", 70000, 60, 8, 120, true},
        {"MinLeftWidth", QByteArray("12"), 60, 8, 120, true},
        {"MinLeftWidth", -7, -7, 8, 120, true},
        {"VerticalSepMoveable", 5, 60, 8, 120, true},
    };
    for (const Case& c : cases) {
        ui::PropertyBag damaged;
        damaged.WriteProperty(c.name, c.value);
        uSplitPanel p;
        p.ReadProperties(damaged);
        EXPECT_EQ(p.MinLeftPixels(), c.minLeft) << c.name;
        EXPECT_EQ(p.SeparatorWidthPixels(), c.width) << c.name;
        EXPECT_EQ(p.PositionPixels(), c.position) << c.name;
        EXPECT_EQ(p.VerticalSepMoveable(), c.movable) << c.name;
    }
}
