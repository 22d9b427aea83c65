// The hover button's layout and caption wrapping, in a fixed font (DejaVu Sans Mono, 12 pixels:
// every character 7 pixels wide).

#include "tests/controls/graphics/uHoverButtonTestSupport.h"

#include "tests/support/QtPrinters.h"

#include <QProxyStyle>
#include <QStyleOption>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace hovertest;

namespace {

// The expected positions and wrap widths are computed from this width, so SetUp checks it against
// the real font.
constexpr int kChar = 7;

// Supplies a form, a drawing surface and the font's line height to the layout tests.
class HoverButtonFixedFontLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = QImage(100, 40, QImage::Format_RGB32);
        // A fatal failure here skips the test body, so a wrong font gives one clear message
        // instead of many wrong positions.
        ASSERT_EQ(f.button->MeasureTextBlock(&surface, "M").width(), kChar);
        // The height is measured instead of fixed, so the tests calculate with whatever the font
        // gives.
        lineHeight = f.button->MeasureTextBlock(&surface, "M").height();
        ASSERT_GT(lineHeight, 0);
    }

    // Takes the limit in characters, so 6 means 42 pixels. Lines may break after a space or a
    // hyphen.
    QString Wrap(const QString& text, int chars) { return f.button->WrapCaption(text, chars * kChar, &surface, " -"); }

    Form f;
    QImage surface;
    int lineHeight = 0;
};

// A style whose push-button content margins are 4 on the left and 6 on the right.
class MarginStyle : public QProxyStyle {
public:
    // A rectangle 100 wide starting at 0 becomes one 90 wide starting at 4. Other elements keep
    // the base style's answer.
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        if (element == SE_PushButtonContents)
            return option->rect.adjusted(4, 0, -6, 0);
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

} // namespace

// Positions count from 1, and 0 means that no break was found. A break character in last place is
// passed over, since nothing would follow it on the next line.
TEST(HoverButtonLayout, FindBreakCharNeverReportsTheLastPosition)
{
    struct Case {
        int start;
        QString text;
        int expected;
    };
    // The search includes the start position: from 3, "a-b c" gives 4, and from 2, "a b" gives 2.
    // A start of 0 works like 1, and one beyond the text finds nothing.
    const Case cases[] = {
        {1, "", 0},      {1, "a b", 2}, {1, "a-b c", 2}, {3, "a-b c", 4}, {1, "ab ", 0},  {3, "a b ", 0},
        {9, "a b c", 0}, {1, "abc", 0}, {0, "a b", 2},   {2, "a b", 2},   {1, "x -y", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uHoverButton::FindBreakChar(c.start, c.text, " -"), c.expected) << c.text << " from " << c.start;
}

TEST_F(HoverButtonFixedFontLayout, CaptionsBreakAfterSpacesAndHyphens)
{
    struct Case {
        QString text;
        int chars; // the width limit in characters
        QString expected;
    };
    // The limit is inclusive and trailing spaces count towards it: "Hello " is 6 characters, 42
    // pixels, and just fits a limit of 6. The break is inserted after the space or hyphen, and no
    // character of the caption is dropped.
    const Case cases[] = {
        {"Hello World", 6, "Hello \r\nWorld"},               // the space ends the upper line
        {"aa bb cc", 3, "aa \r\nbb \r\ncc"},                 // one word a line
        {"Supercalifragilistic", 3, "Supercalifragilistic"}, // one word too wide: no break
        {"Longword ab", 4, "Longword \r\nab"},               // a too-wide first word keeps its own line
        {"abc def ", 5, "abc \r\ndef "},                     // a final space is never a break
        {"abc-", 2, "abc-"},
        {"well-known word", 6, "well-\r\nknown \r\nword"}, // the hyphen stays on the upper line
        {"fits on one", 11, "fits on one"},
        {"", 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text, c.chars), c.expected) << c.text << " in " << c.chars;
}

TEST_F(HoverButtonFixedFontLayout, WithoutASurfaceOrRoomTheCaptionStaysAsItIs)
{
    EXPECT_EQ(f.button->WrapCaption("aa bb cc", 0, &surface, " -"), "aa bb cc");
    EXPECT_EQ(f.button->WrapCaption("aa bb cc", -5, &surface, " -"), "aa bb cc");
    // This width is positive and would force breaks, so here the missing surface alone keeps the
    // caption whole.
    EXPECT_EQ(f.button->WrapCaption("aa bb cc", kChar, nullptr, " -"), "aa bb cc");
}

TEST_F(HoverButtonFixedFontLayout, TheTextBlockIsTheWidestLineAndTheSumOfTheLineHeights)
{
    EXPECT_EQ(f.button->MeasureTextBlock(&surface, ""), QSize(0, 0));
    // The text after the last line break counts as a third, empty line with full height, while a
    // wholly empty text measures 0 by 0. The width is that of "abcd", 28 pixels.
    EXPECT_EQ(f.button->MeasureTextBlock(&surface, "ab\r\nabcd\r\n"), QSize(4 * kChar, 3 * lineHeight));
}

TEST_F(HoverButtonFixedFontLayout, PictureAndCaptionArePlacedByTheirAlignments)
{
    using B = uHoverButton;
    const int bw = 2 * kChar; // "Go"
    const int bh = lineHeight;
    // Rounds halves to the even neighbour, as the layout does: 33.5 gives 34, but 42.5 would give
    // 42.
    auto rounded = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    struct Case {
        const char* what;
        B::hcOrientation orientation;
        B::hcHAlign picH, textH;
        B::hcVAlign picV, textV;
        int width;
        QPoint picture, caption;
    };
    // The numbers are an inset of 6 from the edge, a picture of 16 by 16 and a spacing of 3. For
    // "centre joined" the group is 16 + 3 + 14 = 33 wide, so the picture starts at 67 / 2 = 33.5,
    // rounded to 34, and the caption 19 further on at 53. With different alignments, as in
    // "apart", each part is placed on its own.
    const Case cases[] = {
        {"left joined",
         B::hcoHorizontal,
         B::hcaLeft,
         B::hcaLeft,
         B::hcaMiddle,
         B::hcaMiddle,
         100,
         {6, 12},
         {6 + 16 + 3, rounded((40 - bh) / 2.0)}},
        {"centre joined",
         B::hcoHorizontal,
         B::hcaCentre,
         B::hcaCentre,
         B::hcaMiddle,
         B::hcaMiddle,
         100,
         {rounded((100 - (16 + 3 + bw)) / 2.0), 12},
         {rounded((100 - (16 + 3 + bw)) / 2.0) + 19, rounded((40 - bh) / 2.0)}},
        {"right joined",
         B::hcoHorizontal,
         B::hcaRight,
         B::hcaRight,
         B::hcaMiddle,
         B::hcaMiddle,
         100,
         {100 - 16 - 6 - bw - 3, 12},
         {100 - bw - 6, rounded((40 - bh) / 2.0)}},
        {"apart",
         B::hcoHorizontal,
         B::hcaLeft,
         B::hcaRight,
         B::hcaTop,
         B::hcaBottom,
         100,
         {6, 6},
         {100 - bw - 6, 40 - bh - 6}},
        {"top joined", B::hcoVertical, B::hcaLeft, B::hcaLeft, B::hcaTop, B::hcaTop, 100, {6, 6}, {6, 6 + 16 + 3}},
        {"bottom joined",
         B::hcoVertical,
         B::hcaLeft,
         B::hcaLeft,
         B::hcaBottom,
         B::hcaBottom,
         100,
         {6, 40 - 16 - 6 - bh - 3},
         {6, 40 - bh - 6}},
        {"middle joined",
         B::hcoVertical,
         B::hcaLeft,
         B::hcaLeft,
         B::hcaMiddle,
         B::hcaMiddle,
         100,
         {6, rounded((40 - (16 + 3 + bh)) / 2.0)},
         {6, rounded((40 - (16 + 3 + bh)) / 2.0) + 19}},
        // (101 - 16) / 2: the picture drops the half; (101 - 14) / 2 = 43.5: the caption rounds to even.
        {"odd width",
         B::hcoVertical,
         B::hcaCentre,
         B::hcaCentre,
         B::hcaTop,
         B::hcaBottom,
         101,
         {42, 6},
         {44, 40 - bh - 6}},
    };
    for (const Case& c : cases) {
        Form form;
        uHoverButton* b = form.button;
        b->resize(c.width, 40);
        b->SetCaption("Go");
        b->SetPicture(GraPicture::FromImage(Solid(16, 16, qRgb(1, 2, 3))));
        b->SetOrientation(c.orientation);
        b->SetAlignPictureH(c.picH);
        b->SetAlignTextH(c.textH);
        b->SetAlignPictureV(c.picV);
        b->SetAlignTextV(c.textV);
        // The surface has the same size as the button, so the centred positions refer to one face.
        QImage image(c.width, 40, QImage::Format_RGB32);
        const uHoverButton::Layout layout = b->LayoutContents(&image);
        EXPECT_EQ(layout.pictureOrigin, c.picture) << c.what;
        EXPECT_EQ(layout.captionOrigin, c.caption) << c.what;
        EXPECT_EQ(layout.captionBlock, QSize(bw, bh)) << c.what;
    }
}

TEST_F(HoverButtonFixedFontLayout, APictureBesideTheCaptionNarrowsTheWrapping)
{
    // 100 - 2 x 6 = 88 pixels; less the picture (16 pixels, 15.99 before rounding) and the spacing
    // of 3 beside it: 69, so ten characters (70 pixels) no longer fit.
    f.button->SetCaption("aaaa bbbbb");
    // The wrapped caption is worked out by the layout, so it has to run again after each change
    // before the result is read.
    f.button->LayoutContents(&surface);
    EXPECT_EQ(f.button->WrappedCaption(), "aaaa bbbbb");
    f.button->SetPicture(GraPicture::FromImage(Solid(16, 16, qRgb(1, 2, 3))));
    f.button->LayoutContents(&surface);
    EXPECT_EQ(f.button->WrappedCaption(), "aaaa \r\nbbbbb");
    f.button->SetOrientation(uHoverButton::hcoVertical);
    f.button->LayoutContents(&surface);
    // With the picture above or below instead of beside the caption, the full 88 pixels are
    // available again and the 70 fit.
    EXPECT_EQ(f.button->WrappedCaption(), "aaaa bbbbb");
}

TEST_F(HoverButtonFixedFontLayout, ThePressMovesTheContentsUnlessTheBorderIsFlat)
{
    struct Case {
        uHoverButton::hcBorderStyle border;
        bool moveOnDown;
        bool press;
        int offset;
    };
    // The contents move by one pixel only when three things come together: a press, the setting
    // switched on and a border that is not flat.
    const Case cases[] = {
        {uHoverButton::hcsThinBorder, true, true, 1},  {uHoverButton::hcsThickBorder, true, true, 1},
        {uHoverButton::hcsFlatBorder, true, true, 0},  {uHoverButton::hcsThinBorder, false, true, 0},
        {uHoverButton::hcsThinBorder, true, false, 0},
    };
    for (const Case& c : cases) {
        Form form;
        uHoverButton* b = form.button;
        b->SetCaption("Go");
        // Top alignment puts the caption at the inset vertically too, so one number serves for
        // both coordinates.
        b->SetAlignTextV(uHoverButton::hcaTop);
        b->SetBorderStyle(c.border);
        b->SetMoveContentsOnDown(c.moveOnDown);
        if (c.press) {
            Move(b, {5, 5});
            Press(b, {5, 5});
        }
        const uHoverButton::Layout layout = b->LayoutContents(&surface);
        // Taken from the border in use, because a thick border pushes the contents further in than
        // a thin one.
        const int inset = b->BorderWidth() + 5;
        EXPECT_EQ(layout.captionOrigin, QPoint(inset + c.offset, inset + c.offset)) << c.border;
    }
}

TEST_F(HoverButtonFixedFontLayout, ACheckedCheckBoxDrawsItsDownPictureWhereTheLayoutFoundNone)
{
    // At rest the layout measures Picture (empty here), so the drawn DownPicture starts at the
    // corner, moved by the press offset that Value gives a check box.
    f.button->SetCaption(QString());
    f.button->SetShowBorders(false);
    // A black ground without borders or caption leaves the picture as the only blue on the face.
    f.button->SetBackColour(0x00000000);
    f.button->SetStyle(uHoverButton::hcCheckbox);
    f.button->SetDownPicture(GraPicture::FromImage(Solid(4, 4, qRgb(0, 0, 255))));
    f.button->SetValue(true);
    const QImage& face = f.button->Face();
    // The corner stays black because the offset moves the picture to 1,1. Its 4 by 4 pixels then
    // end at 4,4.
    EXPECT_EQ(Rgb(face, 0, 0), 0u);
    EXPECT_EQ(Rgb(face, 1, 1), 0x0000FFu);
    EXPECT_EQ(Rgb(face, 4, 4), 0x0000FFu);
    // All 16 pixels are there, so the moved picture was neither cut off nor drawn twice.
    EXPECT_EQ(CountColour(face, qRgb(0, 0, 255)), 16);
}

TEST_F(HoverButtonFixedFontLayout, TheStylesContentMarginsShrinkAndShiftTheFace)
{
    MarginStyle style;
    f.button->setStyle(&style);
    f.button->SetCaption("Go");
    f.button->SetXPThemed(true);
    // The style's margins are expected to matter only with the theme in use, so the test stops if
    // it is not.
    ASSERT_TRUE(f.button->ThemeInUse());
    const uHoverButton::Layout layout = f.button->LayoutContents(&surface);
    // The width loses the left margin (4), the height the right one (6); both move by half of each.
    EXPECT_EQ(layout.captionOrigin, QPoint(6 + 2, static_cast<int>(std::nearbyint((34 - lineHeight) / 2.0)) + 3));
    f.button->SetAlignTextH(uHoverButton::hcaRight);
    // The right edge comes from the reduced width: 100 - 4 = 96, less the caption's 14 and the
    // inset of 6, plus the shift of 2, gives 78.
    EXPECT_EQ(f.button->LayoutContents(&surface).captionOrigin.x(), 96 - 2 * kChar - 6 + 2);
}

TEST_F(HoverButtonFixedFontLayout, OutOfRangeMarginsPlaceTheContentsOffTheFaceWithoutFailing)
{
    f.button->SetCaption("Go");
    // Adding anything to the largest 32-bit value would overflow, so these settings test the sums
    // inside the layout.
    f.button->SetMargin(std::numeric_limits<int32_t>::max());
    f.button->SetTextSpacing(std::numeric_limits<int32_t>::max());
    f.button->SetPicture(GraPicture::FromImage(Solid(16, 16, qRgb(1, 2, 3))));
    const uHoverButton::Layout layout = f.button->LayoutContents(&surface);
    // The position stops at the largest integer instead of wrapping round to a negative one.
    EXPECT_EQ(layout.captionOrigin.x(), std::numeric_limits<int>::max());
    f.button->Refresh();
    // Drawing at such positions must still produce a face, even though the contents lie outside
    // it.
    EXPECT_FALSE(f.button->Face().isNull());
}
