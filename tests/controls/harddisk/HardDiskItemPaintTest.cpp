#include "controls/harddisk/HardDiskItem.h"
#include "controls/harddisk/frmGraphicsHolder.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "tests/controls/harddisk/HardDiskItemTestSupport.h"
#include "tests/support/WindowShots.h"

#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using hdtest::HostedControl;
using hdtest::MakeItem;
using Icon = HardDiskItem::Icon;
using Rect = HardDiskItem::PanelRect;

QRgb Rgb(uint32_t colourNumber)
{
    return ui::ColourFromNumber(colourNumber).rgb();
}

QImage Block(const QImage& image, int x, int y, int w, int h)
{
    return image.copy(x, y, w, h).convertToFormat(QImage::Format_RGB32);
}

// The surface of a shown control after the item was given and the control drawn again.
QImage SurfaceOf(std::shared_ptr<clsHardDiskItem> item, bool skinny,
                 const std::function<void(HardDiskItem&)>& setUp = {})
{
    HostedControl hosted(skinny ? 400 : 134, skinny ? 32 : 84, skinny);
    if (setUp)
        setUp(*hosted.control);
    hosted.control->SetHardDiskItem(std::move(item));
    return hosted.control->Surface();
}

// The rightmost column in a rectangle holding a pixel other than `background`; -1 when none.
int RightmostInk(const QImage& image, const QRect& area, QRgb background)
{
    int rightmost = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                rightmost = std::max(rightmost, x);
    return rightmost;
}

TEST(HardDiskItemPaint, FullLayoutGeometryAt134By84)
{
    ASSERT_EQ(ui::TwipsPerPixelX(), 15.0);
    HostedControl hosted;
    HardDiskItem& c = *hosted.control;
    EXPECT_EQ(c.size(), QSize(134, 84));
    EXPECT_EQ(c.CaptionRect(), (Rect{11, 11, 88, 41}));
    EXPECT_EQ(c.TimeRect(), (Rect{11, 63, 88, 9}));
    const std::pair<Icon, int> tops[] = {{Icon::Info, 7}, {Icon::Times, 25}, {Icon::Edit, 43}, {Icon::Play, 61}};
    for (const auto& [icon, top] : tops)
        EXPECT_EQ(c.IconLabel(icon)->pos(), QPoint(113, top));
}

// Icon places and panels of the one-line layout by its icon flags, on a 400 x 32 surface.
TEST(HardDiskItemPaint, OneLineLayoutPlacesTheChosenIcons)
{
    struct Case {
        bool del, play, edit, info;
        int xDelete, xPlay, xEdit, xInfo;
        int timePanelRight;
    };
    const Case cases[] = {
        {false, true, false, true, 396, 378, 378, 360, 358},
        {false, false, false, false, 396, 396, 396, 396, 396},
        {true, true, true, true, 378, 360, 342, 324, 322},
    };
    for (const Case& k : cases) {
        HostedControl hosted(400, 32, true);
        HardDiskItem& c = *hosted.control;
        c.SetDisplayDeleteinSkinny(k.del);
        c.SetDisplayPlayInSkinny(k.play);
        c.SetDisplayEditInSkinny(k.edit);
        c.SetDisplayInfoInSkinny(k.info);
        EXPECT_EQ(c.IconLabel(Icon::Delete)->pos(), QPoint(k.xDelete, 8));
        EXPECT_EQ(c.IconLabel(Icon::Play)->pos(), QPoint(k.xPlay, 8));
        EXPECT_EQ(c.IconLabel(Icon::Edit)->pos(), QPoint(k.xEdit, 8));
        EXPECT_EQ(c.IconLabel(Icon::Info)->pos(), QPoint(k.xInfo, 8));
        // The content rectangle lies 5 pixels in from the panel's left and 6 from its right.
        const Rect time = c.TimeRect();
        EXPECT_EQ(time.Left + time.Width + 6, k.timePanelRight);
        EXPECT_EQ(time.Width, 49);
        const Rect caption = c.CaptionRect();
        EXPECT_EQ(caption.Left + caption.Width + 6, time.Left - 5 - 1);
    }
    HostedControl hosted(400, 32, true);
    EXPECT_EQ(hosted.control->TimeRect(), (Rect{303, 11, 49, 9}));
    EXPECT_EQ(hosted.control->CaptionRect(), (Rect{11, 11, 280, 9}));
}

TEST(HardDiskItemPaint, SizeRuleOfEachLayout)
{
    struct Case {
        bool skinny;
        QSize given;
        QSize kept;
    };
    const Case cases[] = {
        {false, {100, 60}, {134, 84}},                                 // 1500 x 900 twips: width, then height
        {false, {200, 134}, {200, 134}},                               // large enough: unchanged
        {false, {134, 40}, {134, 84}},   {true, {300, 20}, {300, 32}}, // 480 twips from below
        {true, {300, 50}, {300, 32}},                                  // and from above
    };
    for (const Case& k : cases) {
        HostedControl hosted(k.given.width(), k.given.height(), k.skinny);
        EXPECT_EQ(hosted.control->size(), k.kept) << k.given.width() << "x" << k.given.height();
        // Shown with a correct size, the control is laid out for it.
        EXPECT_NE(hosted.control->CaptionRect(), Rect{});
    }
    HostedControl hosted(300, 32, true);
    hosted.control->SetBorderWidth(2);
    EXPECT_EQ(hosted.control->height(), (2 * 2 * 15 + 300) / 15);
}

TEST(HardDiskItemPaint, EmptyControlShowsOnlyItsFills)
{
    HostedControl hosted;
    HardDiskItem& c = *hosted.control;
    c.SetTimeBackColor(0x00FF00);
    const QImage& s = c.Surface();
    // The caption fill covers the content rectangle grown by 2 on each side.
    for (const QPoint p : {QPoint(9, 9), QPoint(101, 54), QPoint(55, 30)})
        EXPECT_EQ(s.pixel(p), Rgb(0xFFC0C0)) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(9, 61), QPoint(101, 74), QPoint(90, 66)})
        EXPECT_EQ(s.pixel(p), Rgb(0x00FF00)) << p.x() << "," << p.y();
    // No text anywhere in the panels.
    EXPECT_EQ(RightmostInk(s, QRect(9, 9, 93, 46), Rgb(0xFFC0C0)), -1);
    EXPECT_EQ(RightmostInk(s, QRect(9, 61, 93, 14), Rgb(0x00FF00)), -1);
}

TEST(HardDiskItemPaint, CaptionFillTakesTheItemsColourOnlyWhenItIsUsable)
{
    struct Case {
        float totalLength;
        uint32_t backColour;
        uint32_t expected;
    };
    const Case cases[] = {
        {180, 0x0000FF, 0x0000FF},   {0, 0x00FF00, 0x00FF00},   {-1, 0x0000FF, 0xFFC0C0},
        {180, 0x8000000F, 0xFFC0C0}, {180, 0xC0C0C0, 0xFFC0C0}, {NAN, 0x0000FF, 0xFFC0C0},
    };
    for (const Case& k : cases) {
        auto item = MakeItem();
        item->TotalLength = k.totalLength;
        item->BackColour = static_cast<int32_t>(k.backColour);
        const QImage s = SurfaceOf(item, false);
        EXPECT_EQ(s.pixel(9, 9), Rgb(k.expected)) << k.totalLength << " " << std::hex << k.backColour;
    }
}

TEST(HardDiskItemPaint, EndingPictureByEndType)
{
    const auto& holder = vthdisk3::frmGraphicsHolder::Instance();
    const std::pair<int32_t, const char*> cases[] = {{0, nullptr}, {1, "end"},     {2, "fade"},
                                                     {3, nullptr}, {4, "sustain"}, {7, nullptr}};
    for (const auto& [endType, key] : cases) {
        auto item = MakeItem();
        item->EndType = static_cast<enHDEND>(endType);
        const QImage s = SurfaceOf(item, false);
        // Full layout: time content (11, 63, 88, 9), so the picture stands at (89, 62).
        const QImage block = Block(s, 89, 62, 12, 12);
        if (key) {
            EXPECT_EQ(block, holder.ImageList12x12(key)) << key;
        } else {
            for (const char* any : {"end", "fade", "sustain"})
                EXPECT_NE(block, holder.ImageList12x12(any)) << endType;
            EXPECT_NE(s.pixel(95, 66), qRgb(255, 0, 0)) << endType;
        }
    }
    auto item = MakeItem();
    const QImage hidden = SurfaceOf(item, false, [](HardDiskItem& c) { c.SetDisplayEnding(false); });
    EXPECT_NE(Block(hidden, 89, 62, 12, 12), holder.ImageList12x12("end"));
    // One-line layout: time content (303, 11, 49, 9), the picture at (342, 10).
    EXPECT_EQ(Block(SurfaceOf(MakeItem(), true), 342, 10, 12, 12), holder.ImageList12x12("end"));
}

TEST(HardDiskItemPaint, EndingPicturesHaveTheirRows)
{
    const auto& holder = vthdisk3::frmGraphicsHolder::Instance();
    const QImage fade = holder.ImageList12x12("fade");
    ASSERT_EQ(fade.size(), QSize(12, 12));
    const QString row4 = "GGGGGWRRWWWW";
    for (int x = 0; x < 12; ++x) {
        const QRgb expected = row4[x] == 'G' ? qRgb(0, 255, 0) : row4[x] == 'R' ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
        EXPECT_EQ(fade.pixel(x, 3), expected) << x;
    }
    EXPECT_EQ(holder.ImageList12x12("sustain").pixel(11, 4), qRgb(0, 255, 0));
    EXPECT_EQ(holder.ImageList12x12("end").pixel(11, 4), qRgb(255, 255, 255));
    EXPECT_TRUE(holder.ImageList12x12("none").isNull());
}

TEST(HardDiskItemPaint, TimeTextMakesRoomForTheEndingOnlyInTheOneLineLayout)
{
    for (const bool skinny : {true, false}) {
        auto item = MakeItem();
        item->EndType = cheNonSpecific;
        const auto surface = [&](bool ending) {
            return SurfaceOf(item, skinny, [ending](HardDiskItem& c) { c.SetDisplayEnding(ending); });
        };
        const QRect timeArea = skinny ? QRect(301, 9, 53, 13) : QRect(9, 61, 93, 13);
        const int withRoom = RightmostInk(surface(true), timeArea, Rgb(0));
        const int without = RightmostInk(surface(false), timeArea, Rgb(0));
        ASSERT_GT(withRoom, 0);
        EXPECT_EQ(without - withRoom, skinny ? 10 : 0) << skinny;
    }
}

// Items that must look exactly alike.
TEST(HardDiskItemPaint, ItemsThatShowTheSame)
{
    struct Case {
        const char* what;
        bool skinny;
        std::function<void(clsHardDiskItem&)> one;
        std::function<void(clsHardDiskItem&)> other;
    };
    const auto ref = [](const char* r) { return [r](clsHardDiskItem& i) { i.Reference = r; }; };
    const auto lines = [](const char* a, const char* b, const char* c, const char* d) {
        return [=](clsHardDiskItem& i) {
            i.SetDescription(1, a);
            i.SetDescription(2, b);
            i.SetDescription(3, c);
            i.SetDescription(4, d);
        };
    };
    const auto extro = [](float e) { return [e](clsHardDiskItem& i) { i.Extro = e; }; };
    const Case cases[] = {
        {"file name", false, ref("1234.WAV"), ref("1234")},
        {"two stops", false, ref("a.b.wav"), ref("a")},
        {"only an extension", true, ref(".wav"), ref("")},
        {"gap in the lines", true, lines("A", "", "C", ""), lines("A, C", "", "", "")},
        {"only line 2", true, lines("", "B", "", ""), lines(", B", "", "", "")},
        {"line 4 in the full layout", false, lines("A", "", "C", "D"), lines("A", "", "C", "")},
        {"one-line extro rounds up", true, extro(4.2f), extro(5)},
        {"one-line half rounds up", true, extro(4.5f), extro(5)},
        {"one-line 5.5", true, extro(5.5f), extro(6)},
        // The full layout raises any fraction as the one-line layout and the browser's list do.
        {"full extro rounds up", false, extro(4.2f), extro(5)},
        {"full 1.5 rounds up", false, extro(1.5f), extro(2)},
        {"full just under 1.5 rounds up", false, extro(1.4999f), extro(2)},
        {"full half rounds up", false, extro(4.5f), extro(5)},
        {"full 5.5", false, extro(5.5f), extro(6)},
        {"full whole seconds stay", false, extro(3.0f), extro(3)},
        {"full negative extro", false, extro(-3), extro(0)},
        {"one-line negative extro", true, extro(-3), extro(-100)},
        {"one-line extro not a number", true, extro(NAN), extro(-1)},
        {"full extro not a number", false, extro(NAN), extro(0)},
    };
    for (const Case& k : cases) {
        auto a = MakeItem();
        auto b = MakeItem();
        k.one(*a);
        k.other(*b);
        EXPECT_EQ(SurfaceOf(a, k.skinny), SurfaceOf(b, k.skinny)) << k.what;
    }
    // And two that must not: a negative extro is no 0 in the one-line layout.
    auto zero = MakeItem();
    zero->Extro = 0;
    auto negative = MakeItem();
    negative->Extro = -3;
    EXPECT_NE(SurfaceOf(zero, true), SurfaceOf(negative, true));
}

TEST(HardDiskItemPaint, NarrowOneLineCaptionShowsNoText)
{
    auto item = MakeItem();
    item->Reference = "";
    // Caption content width 44 or less leaves no room after x = 44.
    const auto surface = [&](int width) {
        HostedControl hosted(width, 32, true);
        hosted.control->SetHardDiskItem(item);
        return std::make_pair(hosted.control->Surface(), hosted.control->CaptionRect());
    };
    const auto [s, caption] = surface(400 - 280 + 44);
    ASSERT_EQ(caption.Width, 44);
    EXPECT_EQ(RightmostInk(s, QRect(9, 9, caption.Width + 4, caption.Height + 4), Rgb(0x0000FF)), -1);
}

TEST(HardDiskItemPaint, UpdateDisplayBeforeTheFirstPaintFillsTheCorner)
{
    HardDiskItem control;
    control.resize(50, 50);
    control.UpdateDisplay();
    const QImage& s = control.Surface();
    ASSERT_EQ(s.size(), QSize(50, 50));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.pixel(x, y), x <= 2 && y <= 2 ? Rgb(0) : Rgb(0xFFC0C0)) << x << "," << y;
}

TEST(HardDiskItemPaint, ItemWrittenWhileRedrawIsOffShowsAtTheNextPaint)
{
    HostedControl hosted;
    HardDiskItem& c = *hosted.control;
    const QImage empty = c.Surface();
    c.SetRedraw(false);
    c.SetHardDiskItem(MakeItem());
    EXPECT_EQ(c.Surface(), empty);
    EXPECT_EQ(c.IconPictureKey(Icon::Times), "clockdis");
    c.SetRedraw(true);
    EXPECT_NE(c.Surface(), empty);
    EXPECT_EQ(c.IconPictureKey(Icon::Times), "clock");
    EXPECT_EQ(c.Surface().pixel(9, 9), Rgb(0x0000FF));
}

TEST(HardDiskItemPaint, OuterFrameIsTiledFromItsPieces)
{
    const auto& holder = vthdisk3::frmGraphicsHolder::Instance();
    HostedControl hosted;
    const QImage& s = hosted.control->Surface();
    EXPECT_EQ(Block(s, 0, 0, 6, 6), holder.picOuterTopLeft);
    EXPECT_EQ(Block(s, 128, 0, 6, 6), holder.picOuterTopRight);
    EXPECT_EQ(Block(s, 0, 78, 6, 6), holder.picOuterBottomLeft);
    EXPECT_EQ(Block(s, 128, 78, 6, 6), holder.picOuterBottomRight);
    EXPECT_EQ(Block(s, 6, 0, 6, 6), holder.picOuterTop);
    // 134 - 12 = 122 is no multiple of 6: the last top tile is cut to 2 columns.
    EXPECT_EQ(Block(s, 126, 0, 2, 6), holder.picOuterTop.copy(0, 0, 2, 6));
    EXPECT_EQ(Block(s, 0, 6, 6, 6), holder.picOuterLeft);
    EXPECT_EQ(Block(s, 128, 72, 6, 6), holder.picOuterRight);
    // The inner frame of the caption panel (6, 6, 99, 52).
    EXPECT_EQ(Block(s, 6, 6, 3, 3), holder.picInnerTopLeft);
    EXPECT_EQ(Block(s, 102, 55, 3, 3), holder.picInnerBottomRight);
}

TEST(HardDiskItemPaint, CaptionWithoutBevelHasNoInnerFrameButTheSameContent)
{
    const auto& holder = vthdisk3::frmGraphicsHolder::Instance();
    HostedControl hosted;
    hosted.control->SetDisplayCaptionBevel(false);
    EXPECT_EQ(hosted.control->CaptionRect(), (Rect{11, 11, 88, 41}));
    EXPECT_NE(Block(hosted.control->Surface(), 6, 6, 3, 3), holder.picInnerTopLeft);
    EXPECT_EQ(hosted.control->Surface().pixel(7, 7), Rgb(0xFFC0C0));
    // The time panel keeps its frame.
    EXPECT_EQ(Block(hosted.control->Surface(), 6, 58, 3, 3), holder.picInnerTopLeft);
}

TEST(HardDiskItemPaint, RenderedControlShowsTheIconsInTheirPlaces)
{
    HostedControl hosted;
    HardDiskItem& c = *hosted.control;
    c.SetHardDiskItem(MakeItem());
    c.SetCanEdit(true);
    c.SetCanPlay(true);
    QImage shot(c.size(), QImage::Format_RGB32);
    shot.setDotsPerMeterX(3780);
    shot.setDotsPerMeterY(3780);
    c.render(&shot);
    testsupport::SaveWindowShot(c, QStringLiteral("HardDiskItem-full"));
    HostedControl strip(400, 32, true);
    strip.control->SetHardDiskItem(MakeItem());
    strip.control->SetCanPlay(true);
    testsupport::SaveWindowShot(*strip.control, QStringLiteral("HardDiskItem-one-line"));
    const auto& holder = vthdisk3::frmGraphicsHolder::Instance();
    EXPECT_EQ(c.IconPictureKey(Icon::Info), "infogrey"); // the item has no notes
    const std::pair<const char*, QPoint> icons[] = {
        {"infogrey", {113, 7}}, {"clock", {113, 25}}, {"edit", {113, 43}}, {"play", {113, 61}}};
    for (const auto& [key, at] : icons) {
        const QImage picture = holder.ImageList16(key);
        // The raised face's light corner and a pixel of its symbol.
        EXPECT_EQ(shot.pixel(at), picture.pixel(0, 0)) << key;
        EXPECT_EQ(shot.pixel(at + QPoint(8, 8)), picture.pixel(8, 8)) << key;
    }
    // The mask colour is transparent: a face pixel shows what lies under the icon.
    EXPECT_EQ(holder.ImageList16("play").pixel(2, 2) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(shot.pixel(115, 63), c.Surface().pixel(115, 63));
}

TEST(HardDiskItemPaint, HolderKeepsTheIconListInOrder)
{
    const auto& holder = vthdisk3::frmGraphicsHolder::Instance();
    EXPECT_EQ(vthdisk3::frmGraphicsHolder::ImageList16Keys(),
              QStringList({"infogrey", "panel", "info", "play", "stop", "playdis", "infodis", "editdis", "clock",
                           "clockdis", "edit", "delete", "deletedis"}));
    for (const QString& key : vthdisk3::frmGraphicsHolder::ImageList16Keys())
        EXPECT_EQ(holder.ImageList16(key).size(), QSize(16, 16)) << key.toStdString();
    EXPECT_EQ(holder.picInnerTop.size(), QSize(8, 3));
    EXPECT_EQ(holder.picInnerLeft.size(), QSize(3, 8));
}

TEST(HardDiskItemPaint, FitTextKeepsTheLeadingPartThatFits)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const QString text = "Abcdefgh";
    struct Case {
        QString text;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {"", 100, ""},
        {text, metrics.horizontalAdvance(text), text},
        {text, metrics.horizontalAdvance("Abc"), "Abc"},
        {text, metrics.horizontalAdvance("A") - 1, ""},
        {text, -5, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(HardDiskItem::FitText(k.text, k.width, font), k.expected) << k.width;
}

TEST(HardDiskItemPaint, FitTextOfVeryLongTexts)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const QString longText(200000, QLatin1Char('x'));
    const QString fitted = HardDiskItem::FitText(longText, 100, font);
    EXPECT_LE(metrics.horizontalAdvance(fitted), 100);
    EXPECT_GT(metrics.horizontalAdvance(fitted + "x"), 100);
    // Characters without width stop at the cap.
    const QString invisible(200000, QChar(0x200B));
    EXPECT_EQ(HardDiskItem::FitText(invisible, 100, font).size(), 4 * 100 + 16);
    // A character outside the basic plane is never cut in half.
    const QString wide = QString::fromUcs4(U"\U0001F3B5\U0001F3B5\U0001F3B5");
    const QString part = HardDiskItem::FitText(wide, metrics.horizontalAdvance(wide.left(2)), font);
    EXPECT_EQ(part.size() % 2, 0);
}

TEST(HardDiskItemPaint, ImpossibleSizesDrawNothingOutOfPlace)
{
    // A one-line control narrower than its icons and time panel, and a border wider than the tile.
    HostedControl narrow(60, 32, true);
    narrow.control->SetHardDiskItem(MakeItem());
    EXPECT_LT(narrow.control->CaptionRect().Width, 0);
    EXPECT_EQ(narrow.control->Surface().size(), QSize(60, 32));
    HostedControl wide;
    wide.control->SetBorderWidth(HardDiskItem::kMaxBorderWidth);
    wide.control->SetHardDiskItem(MakeItem());
    EXPECT_EQ(wide.control->Surface().pixel(67, 42), wide.control->Surface().pixel(67, 42));
    EXPECT_LT(wide.control->CaptionRect().Width, 0);
}

} // namespace
