// The hover button's painting, read back as pixels where the look is fixed: background and its
// pattern, the form showing through, pictures, caption colours, classic and flat borders, the
// style-drawn face's states and the focus cue.

#include "tests/controls/graphics/uHoverButtonTestSupport.h"

#include "platform/ui/Colours.h"
#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace hovertest;

namespace {

// Gives the RGB value a system colour index translates to. The top byte is cleared because Rgb()
// returns pixels without their alpha, and the two are compared directly.
QRgb System(uint32_t index)
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | index).rgb() & 0x00FFFFFFu;
}

// A face with no caption, no border and a plain background colour.
void Plain(uHoverButton* b, uint32_t back = 0x00303030)
{
    // A new control carries the caption "uHoverButton", so it has to be emptied here or its ink
    // would spoil the pixel counts.
    b->SetCaption(QString());
    b->SetShowBorders(false);
    b->SetBackColour(back);
}

// A style whose push-button face is one colour per state, with content margins of 4 (left) and
// 6 (right), so that the state the control asks for can be read back from the pixels.
class StateColourStyle : public QProxyStyle {
public:
    // Gives each theme state a colour of its own, so that ThemeStateShown can search these colours
    // and get back from a pixel to the state. The default branch covers tsDefaulted.
    static QRgb ColourOf(int state)
    {
        switch (state) {
        case uHoverButton::tsNormal:
            return qRgb(0, 0, 200);
        case uHoverButton::tsHot:
            return qRgb(0, 200, 0);
        case uHoverButton::tsPressed:
            return qRgb(200, 0, 0);
        case uHoverButton::tsDisabled:
            return qRgb(90, 90, 90);
        default:
            return qRgb(200, 200, 0);
        }
    }
    // Replaces the push-button bevel alone and leaves every other element to the base style.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element != CE_PushButtonBevel) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The cast gives null when the option is not a push-button option, which is why the
        // DefaultButton test below checks the pointer first.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // The order of the tests decides which state wins when an option carries several:
        // disabled, then pressed, then defaulted, then hot. An option with both DefaultButton and
        // State_MouseOver therefore reads as defaulted, so a hot reading proves that the control
        // did not ask for the default look.
        int state = uHoverButton::tsNormal;
        if (!(option->state & State_Enabled))
            state = uHoverButton::tsDisabled;
        else if (option->state & State_Sunken)
            state = uHoverButton::tsPressed;
        else if (button && (button->features & QStyleOptionButton::DefaultButton))
            state = uHoverButton::tsDefaulted;
        else if (option->state & State_MouseOver)
            state = uHoverButton::tsHot;
        // The face leaves its corner pixels to the control's own background.
        painter->fillRect(option->rect.adjusted(1, 1, -1, -1), QColor(ColourOf(state)));
    }
    // Narrows only the contents rectangle. A face 100 pixels wide gets contents from x = 4 with a
    // width of 90; the unequal margins make a swap of left and right noticeable.
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        if (element == SE_PushButtonContents)
            return option->rect.adjusted(4, 0, -6, 0);
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

// Reads back the state the control asked StateColourStyle for, or 0 when the pixel has none of the
// five state colours, as when the classic face was drawn. The caption has to be empty, since ink
// at the sampled point (20, 20) would hide the face colour.
int ThemeStateShown(uHoverButton* b)
{
    // Repaints first, because some setters, SetStyle among them, do not repaint by themselves and
    // the face could still show the former state.
    b->Refresh();
    const QRgb centre = Rgb(b->Face(), 20, 20);
    for (int state = 1; state <= 5; ++state)
        if (centre == (StateColourStyle::ColourOf(state) & 0x00FFFFFFu))
            return state;
    return 0;
}

// Shows the form and waits until it is active, since Qt reports focus only for widgets in the
// active window. The ASSERT leaves just this helper: after a failure the calling test carries on
// with the failure recorded.
void ActivateWindow(QWidget& form)
{
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

} // namespace

TEST(HoverButtonPaint, TheBackgroundIsTheTranslatedBackColour)
{
    Form f;
    Plain(f.button, 0x00112233);
    // Colour numbers hold red in the lowest byte, so 0x00112233 is red 0x33, green 0x22 and blue
    // 0x11. The count must reach all 4000 pixels of the 100 by 40 face.
    EXPECT_EQ(CountColour(f.button->Face(), qRgb(0x33, 0x22, 0x11)), 100 * 40);
    // With the system flag set, the low bits are an index to look up and not a colour, so the same
    // setter has to handle both kinds of number.
    f.button->SetBackColour(ui::kSystemColourFlag | ui::scButtonFace);
    EXPECT_EQ(Rgb(f.button->Face(), 50, 20), System(ui::scButtonFace));
    // The face on screen is the face composed.
    EXPECT_EQ(f.button->grab().toImage().convertToFormat(QImage::Format_RGB32), f.button->Face());
}

// Checks where the tiling starts by looking for the one red pixel of a 2 by 2 tile, with the
// origin supplied by the host through GetPictureOrg and shifted by a press.
TEST(HoverButtonPaint, TheBackgroundPatternStartsAtTheOriginAndMovesWithThePress)
{
    // Four different colours make each offset visible: a pattern moved by one pixel in either
    // direction, or in both, no longer shows red where red is expected.
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    tile.setPixel(1, 0, qRgb(0, 255, 0));
    tile.setPixel(0, 1, qRgb(0, 0, 255));
    tile.setPixel(1, 1, qRgb(255, 255, 255));
    struct Case {
        uHoverButton::hcBorderStyle border;
        bool pressed;
        QPoint hostOrigin;
        QPoint expectedOrigin;
    };
    // A press moves the pattern by (1, 1) with a thin or thick border and not at all with a flat
    // one. The last case shows that the host's origin is used as given when nothing is pressed.
    const Case cases[] = {
        {uHoverButton::hcsThinBorder, false, {0, 0}, {0, 0}}, {uHoverButton::hcsThinBorder, true, {0, 0}, {1, 1}},
        {uHoverButton::hcsThickBorder, true, {0, 0}, {1, 1}}, {uHoverButton::hcsFlatBorder, true, {0, 0}, {0, 0}},
        {uHoverButton::hcsThinBorder, false, {1, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        Form f;
        Plain(f.button);
        f.button->SetBorderStyle(c.border);
        f.button->SetBGPicture(GraPicture::FromImage(tile));
        const QPoint origin = c.hostOrigin;
        // The signal passes its coordinates by reference and the handler runs during the emit, so
        // the painting code goes on with the values written here. The origin is captured by value.
        QObject::connect(f.button, &uHoverButton::GetPictureOrg, [origin](int& x, int& y) {
            x = origin.x();
            y = origin.y();
        });
        if (c.pressed)
            Press(f.button, {5, 5});
        // Paints again now that the handler is connected; in the cases without a press nothing
        // else after the connection would ask for the origin.
        f.button->Refresh();
        const QImage& face = f.button->Face();
        // The tile's red corner sits at the pattern's origin, and every second pixel after it.
        SCOPED_TRACE(testing::Message() << "border " << c.border << " pressed " << c.pressed);
        EXPECT_EQ(Rgb(face, c.expectedOrigin.x(), c.expectedOrigin.y()), qRgb(255, 0, 0) & 0xFFFFFF);
        // Offsets of 2 and 4 are whole multiples of the tile size, so the same red pixel must come
        // round again; the offset (1, 1) below lands on the white one.
        EXPECT_EQ(Rgb(face, c.expectedOrigin.x() + 2, c.expectedOrigin.y() + 4), qRgb(255, 0, 0) & 0xFFFFFF);
        EXPECT_EQ(Rgb(face, c.expectedOrigin.x() + 1, c.expectedOrigin.y() + 1), qRgb(255, 255, 255) & 0xFFFFFF);
    }

    // A background picture that is not a bitmap gives no pattern: the background stays unfilled.
    Form f;
    // White is chosen as the back colour so that the black pixel read below can only mean that
    // nothing filled the face, neither the pattern nor the colour.
    Plain(f.button, 0x00FFFFFF);
    f.button->SetBGPicture(GraPicture::FromIcon(QIcon(QPixmap::fromImage(tile)), QSize(2, 2)));
    EXPECT_EQ(Rgb(f.button->Face(), 5, 5), 0u);
}

// Uses one pure colour per layer, green for the form, blue for the background and red for the
// picture, so that each channel of a pixel tells how much of its layer is present.
TEST(HoverButtonPaint, TheFormShowsThroughBackgroundAndBorderButNotPictureOrCaption)
{
    Form f;
    f.form.setAutoFillBackground(true);
    QPalette palette = f.form.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    f.form.setPalette(palette);
    f.button->SetBackColour(0x00C80000); // blue 200
    f.button->SetShowBorders(true);
    // With the popup border off the edges are drawn at rest as well, which gives the check at
    // pixel (0, 0) a border to blend away.
    f.button->SetBorderPopup(false);
    f.button->SetPicture(GraPicture::FromImage(Solid(8, 8, qRgb(255, 0, 0))));
    f.button->SetCaption(QString());

    // At 0 nothing of the background is left, so its pixels are exactly the form's green. The
    // picture's 8 by 8 = 64 red pixels must survive in full number.
    f.button->SetAlphaTransparency(0);
    const QImage& face = f.button->Face();
    EXPECT_EQ(Rgb(face, 90, 2), qRgb(0, 200, 0) & 0xFFFFFF);
    EXPECT_EQ(Rgb(face, 0, 0), qRgb(0, 200, 0) & 0xFFFFFF); // the border too
    EXPECT_EQ(CountColour(face, qRgb(255, 0, 0)), 64);      // the picture stays opaque

    // At 128 the background has a weight of 128/255 and the form 127/255: blue comes to 200 * 128
    // / 255 = 100 and green to 200 * 127 / 255 = 99. The tolerance of 2 allows for rounding in the
    // blend.
    f.button->SetAlphaTransparency(128);
    const QRgb mixed = Rgb(f.button->Face(), 90, 2);
    // NOLINTBEGIN(bugprone-integer-division): colour channels are whole numbers
    EXPECT_NEAR(qGreen(mixed), 200 * 127 / 255, 2);
    EXPECT_NEAR(qBlue(mixed), 200 * 128 / 255, 2);
    // NOLINTEND(bugprone-integer-division)
    EXPECT_EQ(CountColour(f.button->Face(), qRgb(255, 0, 0)), 64);

    // At 255 the background is opaque again and no green may remain.
    f.button->SetAlphaTransparency(255);
    EXPECT_EQ(Rgb(f.button->Face(), 90, 2), qRgb(0, 0, 200) & 0xFFFFFF);
}

// Puts one button on a panel that fills its own background and one on a panel that does not. The
// first must show the panel's red, the second the form's green seen through its panel.
TEST(HoverButtonPaint, WhatShowsThroughIsWhatLiesBehindTheControl)
{
    Form f;
    f.form.setAutoFillBackground(true);
    QPalette green = f.form.palette();
    green.setColor(QPalette::Window, QColor(0, 200, 0));
    f.form.setPalette(green);
    auto* filled = new QWidget(&f.form);
    filled->setGeometry(0, 50, 100, 50);
    filled->setAutoFillBackground(true);
    QPalette red = filled->palette();
    red.setColor(QPalette::Window, QColor(200, 0, 0));
    filled->setPalette(red);
    // This panel keeps autoFillBackground off, so it paints nothing of its own.
    auto* clear = new QWidget(&f.form);
    clear->setGeometry(100, 50, 100, 50);
    uHoverButton* inFilled = f.Add({5, 5, 40, 20}, filled);
    uHoverButton* inClear = f.Add({5, 5, 40, 20}, clear);
    // Called after both panels and buttons exist, because Qt shows the children along with the
    // form only if they were added before show().
    ActivateWindow(f.form);
    for (uHoverButton* b : {inFilled, inClear}) {
        Plain(b, 0x00FFFFFF);
        b->SetAlphaTransparency(0);
    }
    // The whole face is counted, 40 * 20 = 800 pixels, so a wrong offset into the parent that let
    // another area in would be noticed.
    EXPECT_EQ(CountColour(inFilled->Face(), qRgb(200, 0, 0)), 40 * 20);
    EXPECT_EQ(CountColour(inClear->Face(), qRgb(0, 200, 0)), 40 * 20);
}

// Gives the button the focus and its rectangle, then makes the background fully transparent; dots
// drawn after the blend would remain as pixels that are not green.
TEST(HoverButtonPaint, TheBlendCoversTheFocusRectangleToo)
{
    Form f;
    f.form.setAutoFillBackground(true);
    QPalette palette = f.form.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    f.form.setPalette(palette);
    f.button->SetCaption(QString());
    f.button->SetBackColour(0x00000000);
    f.button->SetShowFocusRect(true);
    // The window has to be active before setFocus, otherwise the button has no focus and the count
    // below would succeed without a rectangle ever being involved.
    ActivateWindow(f.form);
    f.button->setFocus();
    f.button->SetAlphaTransparency(0);
    // Every pixel of the face is the form's, the focus rectangle's included.
    EXPECT_EQ(CountColour(f.button->Face(), qRgb(0, 200, 0)), 100 * 40);
}

TEST(HoverButtonPaint, ThePictureOfTheStateIsDrawn)
{
    const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
    const QRgb green = qRgb(0, 255, 0) & 0xFFFFFF;
    const QRgb blue = qRgb(0, 0, 255) & 0xFFFFFF;
    struct Case {
        uHoverButton::hcStyle style;
        bool value;
        int input; // 0 none, 1 hover, 2 press
        QRgb shown;
    };
    // Value set to True shows the down picture at rest for a push button and a check box alike,
    // and a checked check box keeps it even under the pointer, where the hover picture would
    // otherwise appear.
    const Case cases[] = {
        {uHoverButton::hcButton, false, 0, red},   {uHoverButton::hcButton, false, 1, green},
        {uHoverButton::hcButton, false, 2, blue},  {uHoverButton::hcButton, true, 0, blue},
        {uHoverButton::hcCheckbox, true, 0, blue}, {uHoverButton::hcCheckbox, true, 1, blue},
    };
    for (const Case& c : cases) {
        Form f;
        Plain(f.button);
        f.button->SetStyle(c.style);
        f.button->SetPicture(GraPicture::FromImage(Solid(8, 8, red)));
        f.button->SetHovPicture(GraPicture::FromImage(Solid(8, 8, green)));
        f.button->SetDownPicture(GraPicture::FromImage(Solid(8, 8, blue)));
        f.button->SetValue(c.value);
        // A press is preceded by a move, so the pointer has entered the control before the button
        // goes down, as it does with a real mouse.
        if (c.input >= 1)
            Move(f.button, {50, 2});
        if (c.input == 2)
            Press(f.button, {50, 2});
        // Needed because a change of Style alone repaints nothing.
        f.button->Refresh();
        SCOPED_TRACE(testing::Message() << "style " << c.style << " value " << c.value << " input " << c.input);
        EXPECT_EQ(CountColour(f.button->Face(), c.shown), 64);
    }
}

TEST(HoverButtonPaint, TheMaskColourLeavesItsPixelsOutOfAnEnabledBitmapOnly)
{
    // Fifteen of the sixteen pixels have the mask colour and one does not. With the mask in use
    // the count of magenta must fall from 15 to 0 while the single green pixel stays, which tells
    // masking apart from a picture that was not drawn at all.
    QImage bitmap = Solid(4, 4, qRgb(255, 0, 255));
    bitmap.setPixel(0, 0, qRgb(10, 200, 10));
    Form f;
    Plain(f.button, 0x00000000);
    f.button->SetPicture(GraPicture::FromImage(bitmap));
    EXPECT_EQ(CountColour(f.button->Face(), qRgb(255, 0, 255)), 15);
    // This number reads the same with red and blue exchanged, so it matches the bitmap's colour in
    // either byte order.
    f.button->SetMaskColour(0x00FF00FF);
    f.button->SetUseMaskColour(true);
    EXPECT_EQ(CountColour(f.button->Face(), qRgb(255, 0, 255)), 0);
    EXPECT_EQ(CountColour(f.button->Face(), qRgb(10, 200, 10)), 1);

    // A picture that is neither a bitmap nor an icon is not drawn.
    f.button->SetUseMaskColour(false);
    // The picture carries the same pixels and differs in its type only, so the missing green pixel
    // is due to the type.
    f.button->SetPicture(GraPicture(GraPicture::picMetafile, bitmap, 106, 106));
    EXPECT_EQ(CountColour(f.button->Face(), qRgb(10, 200, 10)), 0);
}

// Paints a caption in each state and counts exact matches of the expected colour, then makes sure
// that none of the other configured colours appears.
TEST(HoverButtonPaint, TheCaptionTakesTheColourOfTheState)
{
    const uint32_t fore = 0x00000080;      // red 128
    const uint32_t down = 0x00008000;      // green 128
    const uint32_t highlight = 0x00800000; // blue 128
    struct Case {
        bool highlightText;
        int input; // 0 none, 1 hover, 2 press
        bool enabled;
        bool checkedAtRest;
        QRgb expected;
    };
    // With HighlightText on, the highlight colour wins both under the pointer and while pressed.
    // With it off, a hover changes nothing and a press takes the down colour. Disabled wins over
    // all of these.
    const Case cases[] = {
        {false, 0, true, false, FromBgr(fore)},
        {false, 1, true, false, FromBgr(fore)},
        {false, 2, true, false, FromBgr(down)},
        {true, 1, true, false, FromBgr(highlight)},
        {true, 2, true, false, FromBgr(highlight)},
        {true, 0, true, false, FromBgr(fore)},
        {false, 0, true, true, FromBgr(fore)}, // a checked check box at rest keeps ForeColour
        {true, 2, false, false, System(ui::scButtonShadow)},
    };
    for (const Case& c : cases) {
        Form f;
        Plain(f.button, 0x00FFFFFF);
        // Wide letters with thick strokes leave enough pixels in the full text colour; the
        // smoothed edges of the glyphs blend with white and match no exact colour, so the check
        // asks for more than 10 pixels and not for a fixed number.
        f.button->SetCaption("MMMM");
        f.button->SetForeColour(fore);
        f.button->SetDownTextColour(down);
        f.button->SetHighlightTextColour(highlight);
        f.button->SetHighlightText(c.highlightText);
        if (c.checkedAtRest) {
            f.button->SetStyle(uHoverButton::hcCheckbox);
            f.button->SetValue(true);
        }
        if (c.input >= 1)
            Move(f.button, {5, 5});
        if (c.input == 2)
            Press(f.button, {5, 5});
        // Enabled is set after the pointer input, so the disabled case arrives with the button
        // already pressed and highlighted and still has to turn to the shadow colour.
        f.button->SetEnabled(c.enabled);
        SCOPED_TRACE(testing::Message() << "highlight " << c.highlightText << " input " << c.input << " enabled "
                                        << c.enabled);
        EXPECT_GT(CountColour(f.button->Face(), c.expected), 10);
        // The expected colour is skipped. In the disabled case it is none of the three, so all of
        // them must be absent.
        for (uint32_t other : {fore, down, highlight}) {
            if (FromBgr(other) != c.expected) {
                EXPECT_EQ(CountColour(f.button->Face(), FromBgr(other)), 0);
            }
        }
    }
}

// The measured width counts each ampersand as a character, while the drawing resolves them. The
// test compares the two widths for one caption.
TEST(HoverButtonPaint, AnAccessKeyIsMeasuredWithItsAmpersandAndDrawnWithout)
{
    Form f;
    Plain(f.button, 0x00FFFFFF);
    f.button->SetForeColour(0);
    // Left alignment fixes where the text starts, so the rightmost ink tells how many characters
    // were drawn.
    f.button->SetAlignTextH(uHoverButton::hcaLeft);
    f.button->SetCaption("&&&M");
    const QImage withPrefix = f.button->Face();
    QImage surface(10, 10, QImage::Format_RGB32);
    // Comparing with 4 * charWidth works only in a fixed-pitch font, where "&" is as wide as "M".
    const int charWidth = f.button->MeasureTextBlock(&surface, "M").width();
    EXPECT_EQ(f.button->MeasureTextBlock(&surface, "&&&M").width(), 4 * charWidth);
    // "&&" shows one "&"; "&M" shows M underlined: two characters are drawn.
    int rightmostInk = -1;
    // Searches for pure black, which on the white face only the caption can supply, and keeps the
    // largest x found.
    for (int x = 0; x < withPrefix.width(); ++x)
        for (int y = 0; y < withPrefix.height(); ++y)
            if (Rgb(withPrefix, x, y) == 0u)
                rightmostInk = std::max(rightmostInk, x);
    // The bounds take the text to start at x = 6. With characters 8 pixels wide, for instance, the
    // last ink must lie from 14 up to 21: inside the second character, with no third one drawn.
    EXPECT_LT(rightmostInk, 6 + 2 * charWidth);
    EXPECT_GE(rightmostInk, 6 + charWidth);
}

// Samples each edge at its middle, away from the corners where two edges meet, and compares the
// classic two-tone border in its raised, sunken and absent forms.
TEST(HoverButtonPaint, ClassicEdgesFollowTheState)
{
    const QRgb back = FromBgr(0x00404040);
    const QRgb highlight = System(ui::scButtonHighlight);
    const QRgb shadow = System(ui::scButtonShadow);
    const QRgb dark = System(ui::sc3DDarkShadow);
    // topLeft stands for the top row and the left column, bottomRight for the bottom row and the
    // right column. innerBottomRight is the column one pixel further in, where a thick border has
    // its second line.
    struct Case {
        uHoverButton::hcBorderStyle border;
        bool popup;
        int input; // 0 none, 1 hover, 2 press
        QRgb topLeft, bottomRight, innerBottomRight;
    };
    // A hover makes a difference only with the popup border, which draws nothing at rest. A raised
    // thick border has a dark outer and a shadow inner line; pressed, it has a single line as the
    // thin one does.
    const Case cases[] = {
        {uHoverButton::hcsThinBorder, false, 0, highlight, shadow, back},
        {uHoverButton::hcsThinBorder, false, 1, highlight, shadow, back},
        {uHoverButton::hcsThinBorder, false, 2, shadow, highlight, back},
        {uHoverButton::hcsThinBorder, true, 0, back, back, back},
        {uHoverButton::hcsThinBorder, true, 1, highlight, shadow, back},
        {uHoverButton::hcsThickBorder, false, 0, highlight, dark, shadow},
        {uHoverButton::hcsThickBorder, false, 2, shadow, highlight, back},
    };
    for (const Case& c : cases) {
        Form f;
        Plain(f.button, 0x00404040);
        f.button->SetShowBorders(true);
        f.button->SetBorderStyle(c.border);
        f.button->SetBorderPopup(c.popup);
        if (c.input >= 1)
            Move(f.button, {50, 20});
        if (c.input == 2)
            Press(f.button, {50, 20});
        const QImage& face = f.button->Face();
        SCOPED_TRACE(testing::Message() << "border " << c.border << " popup " << c.popup << " input " << c.input);
        EXPECT_EQ(Rgb(face, 50, 0), c.topLeft);
        EXPECT_EQ(Rgb(face, 0, 20), c.topLeft);
        EXPECT_EQ(Rgb(face, 50, 39), c.bottomRight);
        EXPECT_EQ(Rgb(face, 99, 20), c.bottomRight);
        EXPECT_EQ(Rgb(face, 98, 20), c.innerBottomRight);
        EXPECT_EQ(Rgb(face, 50, 20), back);
    }

    // A pressed thick border is drawn exactly like a pressed thin one.
    Form thin, thick;
    // Both buttons are still thin when they are pressed. The second turns thick only afterwards,
    // so the style change has to reach a face that is already down.
    for (Form* f : {&thin, &thick}) {
        Plain(f->button, 0x00404040);
        f->button->SetShowBorders(true);
        Press(f->button, {50, 20});
    }
    thick.button->SetBorderStyle(uHoverButton::hcsThickBorder);
    EXPECT_EQ(thin.button->Face(), thick.button->Face());
}

TEST(HoverButtonPaint, ACheckedCheckBoxShowsSunkenAndADisabledOneKeepsItsEdges)
{
    Form f;
    Plain(f.button, 0x00404040);
    f.button->SetShowBorders(true);
    f.button->SetBorderPopup(true);
    f.button->SetStyle(uHoverButton::hcCheckbox);
    f.button->SetValue(true);
    // The popup border would be absent at rest; the shadow colour along the top shows that a
    // checked box counts as down without the pointer.
    EXPECT_EQ(Rgb(f.button->Face(), 50, 0), System(ui::scButtonShadow));
    const QImage enabled = f.button->Face();
    f.button->SetEnabled(false);
    // The disabled flag is added to the edge flag and does not replace it, so the sunken edge can
    // still be told from the sum.
    EXPECT_EQ(f.button->GetEdgeFlags(uHoverButton::hcdown), uHoverButton::edgeSunken + uHoverButton::edgeDisabled);
    // The comparison of whole images is possible because the caption is empty; text would turn to
    // the disabled colour.
    EXPECT_EQ(f.button->Face(), enabled);
    // A push button with Value set keeps the face of its state.
    f.button->SetStyle(uHoverButton::hcButton);
    f.button->SetEnabled(true);
    EXPECT_EQ(Rgb(f.button->Face(), 50, 0), FromBgr(0x00404040));
}

// With no parent widget the whole face, 40 * 20 = 800 pixels, keeps the back colour, even with the
// popup border switched off.
TEST(HoverButtonPaint, AControlInNoContainerHasNoBorder)
{
    uHoverButton alone;
    alone.resize(40, 20);
    alone.SetCaption(QString());
    alone.SetBackColour(0x00404040);
    alone.SetBorderPopup(false);
    EXPECT_EQ(CountColour(alone.Face(), FromBgr(0x00404040)), 40 * 20);
}

TEST(HoverButtonPaint, TheFlatBorderFillsHalfStrengthBelowFullOpacity)
{
    // Builds a new form for each call and returns the image by value, since the face belongs to a
    // button that is destroyed at the end of the lambda.
    auto faceWith = [](int transparency, bool pressed) {
        Form f;
        // On black, a red fill of half strength reads directly as a red channel near 128.
        Plain(f.button, 0x00000000);
        f.button->SetShowBorders(true);
        f.button->SetBorderPopup(false);
        f.button->SetBorderStyle(uHoverButton::hcsFlatBorder);
        f.button->SetBorderFillColour(0x000000FF);
        f.button->SetBorderDownFillColour(0x0000FF00);
        f.button->SetBorderColour(0x00FF0000);
        f.button->SetBorderFillTransparency(static_cast<uint8_t>(transparency));
        if (pressed)
            Press(f.button, {50, 20});
        f.button->Refresh();
        return f.button->Face();
    };
    // The transparency is not a scale: 0, 1, 128 and 254 all give the same half-strength picture,
    // and only 255 makes the fill opaque.
    const QImage half = faceWith(128, false);
    for (int t : {0, 1, 254})
        EXPECT_EQ(faceWith(t, false), half) << t;
    EXPECT_NEAR(qRed(half.pixel(50, 20)), 128, 1);
    EXPECT_EQ(qGreen(half.pixel(50, 20)), 0);
    const QImage opaque = faceWith(255, false);
    EXPECT_EQ(Rgb(opaque, 50, 20), qRgb(255, 0, 0) & 0xFFFFFF);
    // The outline runs along the outermost pixels.
    for (const QPoint p : {QPoint(0, 0), QPoint(99, 0), QPoint(99, 39), QPoint(0, 39), QPoint(50, 39), QPoint(99, 20)})
        EXPECT_EQ(Rgb(opaque, p.x(), p.y()), qRgb(0, 0, 255) & 0xFFFFFF) << p.x() << "," << p.y();
    // One pixel inside the corner the fill has already begun, so the outline is one pixel wide.
    EXPECT_EQ(Rgb(opaque, 1, 1), qRgb(255, 0, 0) & 0xFFFFFF);
    // Pressed: the down fill, and nothing moves with a flat border.
    const QImage down = faceWith(255, true);
    EXPECT_EQ(Rgb(down, 50, 20), qRgb(0, 255, 0) & 0xFFFFFF);
}

TEST(HoverButtonPaint, TheFocusRectangleIsDottedTwoPixelsInside)
{
    Form f;
    auto* push = new QPushButton("Other", &f.form);
    push->setGeometry(120, 10, 60, 30);
    // On black the focus dots come out white. The popup border draws no edge at rest, so each
    // white pixel counted below belongs to the focus rectangle.
    Plain(f.button, 0x00000000);
    f.button->SetShowBorders(true);
    ActivateWindow(f.form);
    f.button->setFocus();
    ASSERT_TRUE(f.button->HasFocus());
    EXPECT_EQ(CountColour(f.button->Face(), qRgb(255, 255, 255)), 0); // ShowFocusRect False
    f.button->SetShowFocusRect(true);
    const QImage& face = f.button->Face();
    // Along the top line white and untouched pixels alternate, starting with white in the corner
    // (2, 2). Pixels outside the line at (1, 1) and inside it at (5, 5) stay black.
    EXPECT_EQ(Rgb(face, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(Rgb(face, 3, 2), 0u);
    EXPECT_EQ(Rgb(face, 4, 2), 0xFFFFFFu);
    EXPECT_EQ(Rgb(face, 1, 1), 0u);
    EXPECT_EQ(Rgb(face, 5, 5), 0u);
    const int dots = CountColour(face, qRgb(255, 255, 255));
    // Inset by 2 on each side, the rectangle measures 96 by 36. Its outline has two rows of 96 and
    // two columns of 34 without the corners, 260 pixels in all, and every second one is set: 130.
    EXPECT_EQ(dots, (2 * 96 + 2 * 34) / 2);

    // The host's default button shows the cue while no button-like control is active.
    uHoverButton* other = f.Add({0, 60, 100, 30});
    Plain(other, 0x00000000);
    other->SetShowBorders(true);
    other->SetShowFocusRect(true);
    // Being the default button is not enough yet: while another hover button holds the focus, that
    // one has the cue.
    other->SetDefault(true);
    other->Refresh();
    EXPECT_EQ(CountColour(other->Face(), qRgb(255, 255, 255)), 0); // a hover button has the focus
    auto* edit = new QLineEdit(&f.form);
    edit->setGeometry(120, 60, 60, 20);
    // A child added after its form was shown stays hidden until shown itself, and a hidden widget
    // cannot take the focus.
    edit->show();
    edit->setFocus();
    // The line edit is not button-like, so the cue passes from the button that lost the focus to
    // the default button, which never had the focus itself.
    EXPECT_FALSE(f.button->FocusCue());
    EXPECT_TRUE(other->FocusCue());
    EXPECT_GT(CountColour(other->Face(), qRgb(255, 255, 255)), 0);
    // A command button taking the focus from a control that is not button-like tells the hover
    // buttons nothing; the next refresh takes the cue away.
    push->setFocus();
    other->Refresh();
    EXPECT_FALSE(other->FocusCue());
}

TEST(HoverButtonPaint, TheStyleDrawnFaceShowsTheThemeState)
{
    // Declared before the forms so that it outlives the buttons, because QWidget::setStyle does
    // not take ownership of the style.
    StateColourStyle style;
    struct Case {
        bool popup;
        int input; // 0 none, 1 hover, 2 press
        bool enabled;
        bool checked;
        int state;
    };
    // Hot needs the popup border, pressed does not. A disabled button is disabled even under the
    // pointer, and a checked check box is drawn pressed with no input at all.
    const Case cases[] = {
        {true, 0, true, false, uHoverButton::tsNormal},   {true, 1, true, false, uHoverButton::tsHot},
        {true, 2, true, false, uHoverButton::tsPressed},  {false, 0, true, false, uHoverButton::tsNormal},
        {false, 1, true, false, uHoverButton::tsNormal}, // never hot without a popup border
        {false, 2, true, false, uHoverButton::tsPressed}, {true, 1, false, false, uHoverButton::tsDisabled},
        {true, 0, true, true, uHoverButton::tsPressed}, // a checked check box
    };
    for (const Case& c : cases) {
        Form f;
        f.button->setStyle(&style);
        Plain(f.button, 0x00000000);
        f.button->SetShowBorders(true);
        f.button->SetBorderPopup(c.popup);
        f.button->SetXPThemed(true);
        // Stops the test if the themed path is not active, since the classic face would make each
        // state reading below meaningless.
        ASSERT_TRUE(f.button->ThemeInUse());
        if (c.checked) {
            f.button->SetStyle(uHoverButton::hcCheckbox);
            f.button->SetValue(true);
        }
        if (c.input >= 1)
            Move(f.button, {50, 20});
        if (c.input == 2)
            Press(f.button, {50, 20});
        f.button->SetEnabled(c.enabled);
        SCOPED_TRACE(testing::Message() << "popup " << c.popup << " input " << c.input << " enabled " << c.enabled
                                        << " checked " << c.checked);
        EXPECT_EQ(ThemeStateShown(f.button), c.state);
        // Where the face is transparent the control's own background shows; no focus rectangle.
        EXPECT_EQ(Rgb(f.button->Face(), 0, 0), 0u);
    }
}

// The themed face has no dotted rectangle for the focus; the cue appears as the defaulted state,
// and only while ShowFocusRect is on.
TEST(HoverButtonPaint, TheStyleDrawnFaceShowsTheFocusCueAsDefaulted)
{
    StateColourStyle style;
    Form f;
    f.button->setStyle(&style);
    Plain(f.button, 0x00000000);
    f.button->SetShowBorders(true);
    f.button->SetXPThemed(true);
    ActivateWindow(f.form);
    f.button->setFocus();
    EXPECT_EQ(ThemeStateShown(f.button), uHoverButton::tsNormal); // ShowFocusRect False
    f.button->SetShowFocusRect(true);
    EXPECT_EQ(ThemeStateShown(f.button), uHoverButton::tsDefaulted);
    Move(f.button, {50, 20});
    // StateColourStyle tests DefaultButton before State_MouseOver, so hot can be read only if the
    // control drops the default look under the pointer, although the focus is still there.
    EXPECT_EQ(ThemeStateShown(f.button), uHoverButton::tsHot); // a popup border under the pointer

    // XPThemed on a platform that does not qualify: the classic path, focus rectangle included.
    uHoverButton::OSVersionInfo saved = uHoverButton::PlatformVersion();
    uHoverButton::OSVersionInfo vista = saved;
    vista.dwMajorVersion = 6;
    vista.dwMinorVersion = 0;
    // A control reads the platform version when it is created, so the changed version is in force
    // only around the creation of this one button and is restored at once.
    uHoverButton::SetPlatformVersion(vista);
    uHoverButton* classic = f.Add({0, 55, 100, 40});
    uHoverButton::SetPlatformVersion(saved);
    classic->setStyle(&style);
    Plain(classic, 0x00000000);
    classic->SetShowBorders(true);
    classic->SetShowFocusRect(true);
    classic->SetXPThemed(true);
    classic->show();
    classic->setFocus();
    // XPThemed is on and yet no theme is in use; none of the style's colours appears and the
    // corner dot of the classic focus rectangle is back.
    EXPECT_FALSE(classic->ThemeInUse());
    EXPECT_EQ(ThemeStateShown(classic), 0);
    EXPECT_EQ(Rgb(classic->Face(), 2, 2), 0xFFFFFFu);
}

// Asks the two mappings directly, without pixels: from the button's state to edge flags, and from
// edge flags to the theme state.
TEST(HoverButtonPaint, EdgeFlagsAndThemeStates)
{
    Form f;
    uHoverButton* b = f.button;
    struct EdgeCase {
        bool popup;
        uHoverButton::hcState state;
        int32_t flags;
    };
    // The popup setting matters at rest only, where it turns a raised edge into a flat one.
    const EdgeCase edges[] = {
        {true, uHoverButton::hcNormal, uHoverButton::edgeFlat},
        {true, uHoverButton::hcHover, uHoverButton::edgeRaised},
        {true, uHoverButton::hcdown, uHoverButton::edgeSunken},
        {false, uHoverButton::hcNormal, uHoverButton::edgeRaised},
        {false, uHoverButton::hcHover, uHoverButton::edgeRaised},
        {false, uHoverButton::hcdown, uHoverButton::edgeSunken},
    };
    for (const EdgeCase& c : edges) {
        b->SetBorderPopup(c.popup);
        EXPECT_EQ(b->GetEdgeFlags(c.state), c.flags) << c.popup << " " << c.state;
    }
    b->SetEnabled(false);
    EXPECT_EQ(b->GetEdgeFlags(uHoverButton::hcHover), uHoverButton::edgeRaised + uHoverButton::edgeDisabled);
    // Disabled wins over the sunken edge contained in the same sum.
    EXPECT_EQ(b->GetThemeStateId(uHoverButton::edgeSunken + uHoverButton::edgeDisabled, "Button"),
              uHoverButton::tsDisabled);
    b->SetEnabled(true);
    b->SetBorderPopup(true);
    // A raised edge means hot only with a popup border, where it appears under the pointer.
    // Without one it is also the resting edge, so it maps to normal further down.
    EXPECT_EQ(b->GetThemeStateId(uHoverButton::edgeRaised, "Button"), uHoverButton::tsHot);
    EXPECT_EQ(b->GetThemeStateId(uHoverButton::edgeFlat, "Button"), uHoverButton::tsNormal);
    EXPECT_EQ(b->GetThemeStateId(uHoverButton::edgeSunken, "Button"), uHoverButton::tsPressed);
    b->SetBorderPopup(false);
    EXPECT_EQ(b->GetThemeStateId(uHoverButton::edgeRaised, "Button"), uHoverButton::tsNormal);
    // The default button's cue with no button-like control active.
    b->SetShowFocusRect(true);
    b->SetDefault(true);
    b->Refresh();
    // The same raised edge without a popup border gave tsNormal before the cue was set up; the cue
    // turns both raised and flat into defaulted.
    EXPECT_EQ(b->GetThemeStateId(uHoverButton::edgeRaised, "Button"), uHoverButton::tsDefaulted);
    EXPECT_EQ(b->GetThemeStateId(uHoverButton::edgeFlat, "Button"), uHoverButton::tsDefaulted);
}
