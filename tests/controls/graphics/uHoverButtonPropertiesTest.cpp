// The hover button's stored properties: new values, read defaults, saving, loading, setters'
// notices and repaints, access keys, the drawing font and the style-drawn face's data.

#include "tests/controls/graphics/uHoverButtonTestSupport.h"

#include "platform/ui/PropertyBag.h"
#include "platform/vbrt/Err.h"
#include "tests/support/QtPrinters.h"

#include <QPixmap>
#include <gtest/gtest.h>

#include <functional>

using namespace hovertest;

namespace {

// Counts the notices and the repaints (each repaint asks the host for the picture origin).
struct Watch {
    QStringList notices;
    int repaints = 0;
    // The handlers hold the address of this object, so a Watch has to stay where it was created.
    // It is set up after the form, which keeps the paints of the new control out of the count.
    explicit Watch(uHoverButton* b)
    {
        QObject::connect(b, &uHoverButton::PropertyChanged, b, [this](const QString& name) { notices << name; });
        // The handler leaves both coordinates alone, so counting does not change what is painted.
        QObject::connect(b, &uHoverButton::GetPictureOrg, b, [this](int&, int&) { ++repaints; });
    }
    void Reset()
    {
        notices.clear();
        repaints = 0;
    }
};

// Restores the platform version that new controls read.
struct PlatformVersionGuard {
    uHoverButton::OSVersionInfo saved = uHoverButton::PlatformVersion();
    // Runs on each way out of a test, a failed ASSERT included, so that later tests create their
    // controls with the version found at the start.
    ~PlatformVersionGuard() { uHoverButton::SetPlatformVersion(saved); }
    // Starts from the saved version, so the fields not named here keep their values. It has to be
    // called before the control under test is created.
    void Set(uint32_t platform, uint32_t major, uint32_t minor)
    {
        uHoverButton::OSVersionInfo v = saved;
        v.dwPlatformId = platform;
        v.dwMajorVersion = major;
        v.dwMinorVersion = minor;
        uHoverButton::SetPlatformVersion(v);
    }
};

} // namespace

// Values set by the constructor and values used for entries missing from a bag are two separate
// sets. A save leaves out what equals the read default, so the names in the bag show where the
// sets differ.
TEST(HoverButtonProperties, ANewControlDiffersFromTheReadDefaultsInThreeValues)
{
    Form f;
    EXPECT_EQ(f.button->Caption(), "uHoverButton");
    EXPECT_FALSE(f.button->ShowFocusRect());
    EXPECT_EQ(f.button->HighlightTextColour(), 0u);
    EXPECT_EQ(f.button->BorderDownFillColour(), 0x000586FFu);
    EXPECT_EQ(f.button->BorderWidth(), 1);
    EXPECT_EQ(f.button->AlignPictureV(), uHoverButton::hcaMiddle);
    EXPECT_FALSE(f.button->XPThemed());

    ui::PropertyBag saved;
    f.button->WriteProperties(saved);
    // ShowFocusRect is False in a new control and True when read from an empty bag;
    // HighlightTextColour is 0 against 0x8000000D. Both therefore have to be written for a new
    // control to come back unchanged.
    EXPECT_EQ(saved.Names(), QStringList({"Font", "HighlightTextColour", "ShowFocusRect"}));

    uHoverButton* loaded = f.Add({0, 0, 50, 20});
    // An empty bag makes the control take the read default for each of its properties.
    loaded->ReadProperties(ui::PropertyBag());
    EXPECT_EQ(loaded->Caption(), "uHoverButton");
    EXPECT_TRUE(loaded->ShowFocusRect());
    EXPECT_EQ(loaded->HighlightTextColour(), 0x8000000Du);
    ui::PropertyBag resaved;
    loaded->WriteProperties(resaved);
    // Once the control holds the read defaults only the font is left in the bag, so it is written
    // even for a control that was loaded without one.
    EXPECT_EQ(resaved.Names(), QStringList({"Font"}));
}

// Sets the properties to values that differ from a new control's, sends them through the bag's
// byte form and compares a second control with the first.
TEST(HoverButtonProperties, EveryStoredValueComesBackThroughTheBagsBytes)
{
    Form f;
    uHoverButton* b = f.button;
    QImage bitmap = Solid(8, 6, qRgb(10, 20, 30));
    // One pixel of another colour makes the comparison sensitive to position as well as to colour.
    bitmap.setPixel(1, 1, qRgb(200, 100, 0));
    QPixmap iconPixels(16, 16);
    iconPixels.fill(Qt::red);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    font.setItalic(true);

    b->SetCaption("&Play next");
    b->SetBorderStyle(uHoverButton::hcsFlatBorder);
    b->SetBorderPopup(false);
    b->SetShowBorders(false);
    b->SetShowFocusRect(true);
    b->SetHighlightText(true);
    b->SetAlignPictureH(uHoverButton::hcaRight);
    b->SetAlignTextH(uHoverButton::hcaCentre);
    b->SetAlignPictureV(uHoverButton::hcaTop);
    b->SetAlignTextV(uHoverButton::hcaBottom);
    b->SetOrientation(uHoverButton::hcoVertical);
    b->SetMargin(-7);
    b->SetTextSpacing(12);
    b->SetUseMaskColour(true);
    b->SetMaskColour(0x00FF00FF);
    b->SetPicture(GraPicture::FromImage(bitmap));
    b->SetHovPicture(GraPicture::FromIcon(QIcon(iconPixels), QSize(16, 16)));
    b->SetDownPicture(GraPicture::FromImage(Solid(3, 3, qRgb(1, 2, 3))));
    b->SetBGPicture(GraPicture::FromImage(Solid(4, 4, qRgb(9, 9, 9))));
    b->SetBackColour(0x00102030);
    b->SetForeColour(0x80000008u);
    b->SetHighlightTextColour(0x00ABCDEF);
    b->SetEnabled(false);
    b->SetOLEDropMode(uHoverButton::odmManual);
    b->SetFont(font);
    b->SetStyle(uHoverButton::hcOption);
    b->SetMoveContentsOnDown(false);
    b->SetXPThemed(true);
    b->SetAlphaTransparency(40);
    b->SetBorderFillColour(0x00010203);
    b->SetBorderDownFillColour(0x00040506);
    b->SetBorderFillTransparency(255);
    b->SetBorderColour(0x00070809);
    b->SetDownTextColour(0x000A0B0C);
    // Set to True so that the False read from the second control proves that the bag does not
    // carry it.
    b->SetValue(true);

    ui::PropertyBag bag;
    b->WriteProperties(bag);
    ui::PropertyBag reread;
    // Goes through the bytes and not straight from bag to bag, so that the encoding of every value
    // type is covered too.
    ASSERT_TRUE(reread.FromBytes(bag.ToBytes()));
    uHoverButton* c = f.Add({0, 0, 50, 20});
    c->ReadProperties(reread);

    EXPECT_EQ(c->Caption(), "&Play next");
    // The access key is not a stored property of its own here; it follows from "&Play next", in
    // lower case.
    EXPECT_EQ(c->AccessKeys(), "p");
    EXPECT_EQ(c->BorderStyle(), uHoverButton::hcsFlatBorder);
    // The width follows from the border style: 0 for the flat border, where a new control with its
    // thin one has 1.
    EXPECT_EQ(c->BorderWidth(), 0);
    EXPECT_FALSE(c->BorderPopup());
    EXPECT_FALSE(c->ShowBorders());
    EXPECT_TRUE(c->ShowFocusRect());
    EXPECT_TRUE(c->HighlightText());
    EXPECT_EQ(c->AlignPictureH(), uHoverButton::hcaRight);
    EXPECT_EQ(c->AlignTextH(), uHoverButton::hcaCentre);
    EXPECT_EQ(c->AlignPictureV(), uHoverButton::hcaTop);
    EXPECT_EQ(c->AlignTextV(), uHoverButton::hcaBottom);
    EXPECT_EQ(c->Orientation(), uHoverButton::hcoVertical);
    EXPECT_EQ(c->Margin(), -7);
    EXPECT_EQ(c->TextSpacing(), 12);
    EXPECT_TRUE(c->UseMaskColour());
    EXPECT_EQ(c->MaskColour(), 0x00FF00FFu);
    EXPECT_EQ(c->Picture().Type(), GraPicture::picBitmap);
    // QImage compares the pixel format as well, so the loaded picture is brought to the format of
    // the original first.
    EXPECT_EQ(c->Picture().Pixels().convertToFormat(QImage::Format_RGB32), bitmap);
    EXPECT_EQ(c->Picture().Width(), b->Picture().Width());
    EXPECT_EQ(c->HovPicture().Type(), GraPicture::picIcon);
    EXPECT_EQ(c->HovPicture().PixelWidth(), 16);
    EXPECT_EQ(c->DownPicture().PixelWidth(), 3);
    EXPECT_EQ(c->BGPicture().PixelHeight(), 4);
    EXPECT_EQ(c->BackColour(), 0x00102030u);
    EXPECT_EQ(c->ForeColour(), 0x80000008u);
    EXPECT_EQ(c->HighlightTextColour(), 0x00ABCDEFu);
    EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(c->OLEDropMode(), uHoverButton::odmManual);
    // Loading the drop mode has to reach the widget too, otherwise Qt would deliver no drops to
    // it.
    EXPECT_TRUE(c->acceptDrops());
    EXPECT_EQ(c->Font().family(), "DejaVu Sans");
    EXPECT_EQ(c->Font().pixelSize(), 15);
    EXPECT_TRUE(c->Font().bold());
    EXPECT_TRUE(c->Font().italic());
    EXPECT_EQ(c->Style(), uHoverButton::hcOption);
    EXPECT_FALSE(c->MoveContentsOnDown());
    EXPECT_TRUE(c->XPThemed());
    EXPECT_EQ(c->AlphaTransparency(), 40);
    EXPECT_EQ(c->BorderFillColour(), 0x00010203u);
    EXPECT_EQ(c->BorderDownFillColour(), 0x00040506u);
    EXPECT_EQ(c->BorderFillTransparency(), 255);
    EXPECT_EQ(c->BorderColour(), 0x00070809u);
    EXPECT_EQ(c->DownTextColour(), 0x000A0B0Cu);
    // Value is not stored.
    EXPECT_FALSE(c->Value());
    EXPECT_FALSE(c->ReadingProperties());

    ui::PropertyBag again;
    c->WriteProperties(again);
    // Saving the loaded control must give identical bytes, which also catches a property that no
    // getter above checks and requires a fixed order of entries.
    EXPECT_EQ(again.ToBytes(), bag.ToBytes());
}

// Caption and Margin each repaint when changed through their setters. While loading, these
// repaints are held back and a single one follows.
TEST(HoverButtonProperties, LoadingPaintsOnceAtTheEnd)
{
    Form f;
    ui::PropertyBag bag;
    bag.WriteProperty("Caption", "Go");
    bag.WriteProperty("Margin", 9);
    bag.WriteProperty("BorderColour", 5u);
    Watch watch(f.button);
    f.button->ReadProperties(bag);
    EXPECT_EQ(watch.repaints, 1);
    EXPECT_EQ(f.button->Caption(), "Go");
}

// An entry of the wrong type, out of range or unreadable must not stop the load; the property
// takes its read default instead.
TEST(HoverButtonProperties, ValuesABagCannotGiveReadAsTheirDefaults)
{
    Form f;
    ui::PropertyBag bag;
    bag.WriteProperty("Margin", "wide");
    bag.WriteProperty("Caption", 12);
    // The property is a byte, so 300 does not fit. It reads as 255, the default, and is not cut
    // down to 300 - 256 = 44.
    bag.WriteProperty("TransparentCtl", 300);
    bag.WriteProperty("Picture", QByteArray("not a picture"));
    // The length is passed explicitly because the data contains a zero byte, at which QByteArray
    // would otherwise end the string.
    bag.WriteProperty("HovPicture", QByteArray("HBPIC\x01\x00\x01", 8));
    bag.WriteProperty("Font", "no font");
    // Values are never validated: an unknown border style is kept.
    bag.WriteProperty("BorderStyle", 99);
    bag.WriteProperty("ForeColour", -2147483630); // a colour kept as a signed number
    f.button->ReadProperties(bag);
    EXPECT_EQ(f.button->Margin(), 5);
    EXPECT_EQ(f.button->Caption(), "uHoverButton");
    EXPECT_EQ(f.button->AlphaTransparency(), 255);
    EXPECT_TRUE(f.button->Picture().IsEmpty());
    EXPECT_TRUE(f.button->HovPicture().IsEmpty());
    EXPECT_EQ(f.button->Font().family(), FixedFont().family());
    EXPECT_EQ(f.button->BorderStyle(), 99);
    // The unknown style 99 still yields a border width of 1, the same as a thin border.
    EXPECT_EQ(f.button->BorderWidth(), 1);
    // As 32 bits, -2147483630 is -2147483648 + 18, which is the pattern 0x80000012: the system
    // colour flag with index 0x12.
    EXPECT_EQ(f.button->ForeColour(), 0x80000012u);
}

// Unlike the entries that fall back to a default, an unknown OleDropMode raises an error and ends
// the load.
TEST(HoverButtonProperties, AnUnknownDropModeInTheBagFailsTheLoadClearly)
{
    Form f;
    ui::PropertyBag bag;
    bag.WriteProperty("OleDropMode", 7);
    try {
        f.button->ReadProperties(bag);
        // Reached only when ReadProperties returns normally, so a load that accepts the value
        // fails the test.
        ADD_FAILURE() << "no error";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), vbrt::errInvalidPropertyValue);
    }
    // The control paints again afterwards.
    EXPECT_FALSE(f.button->ReadingProperties());
}

TEST(HoverButtonProperties, TheCaptionGivesTheAccessKey)
{
    struct Case {
        QString caption;
        QString keys;
    };
    // The key is the character after the first ampersand, in lower case. In "A&&B" that is the
    // second ampersand, in "Two &keys &here" the k, and after the trailing ampersand of "Quit&"
    // nothing follows.
    const Case cases[] = {
        {"&Invert", "i"}, {"Fade &Out", "o"}, {"A&&B", "&"}, {"Quit&", ""}, {"Two &keys &here", "k"},
    };
    for (const Case& c : cases) {
        Form f;
        f.button->SetCaption(c.caption);
        EXPECT_EQ(f.button->AccessKeys(), c.keys) << c.caption;
    }
    Form f;
    f.button->SetCaption("&Invert");
    // A caption without an ampersand does not clear the key, so "i" remains from the caption
    // before it.
    f.button->SetCaption("Plain");
    EXPECT_EQ(f.button->AccessKeys(), "i");
}

// Gives for each setter the exact notices and the number of repaints. The two are independent:
// HighlightText causes neither, BackColour only a repaint, DownTextColour only a notice.
TEST(HoverButtonProperties, SettersNotifyAndRepaintAsEachOneShould)
{
    struct Case {
        const char* what;
        std::function<void(uHoverButton*)> set;
        QStringList notices;
        int repaints;
    };
    // Caption and BorderStyle do nothing when given the value they already have. Picture shows no
    // such check: an empty picture set on a new control still notifies and repaints.
    // AlphaTransparency announces itself as TransparentCtl, the name it has in the bag.
    const std::vector<Case> cases = {
        {"Caption", [](uHoverButton* b) { b->SetCaption("Stop"); }, {"Caption"}, 1},
        {"same Caption", [](uHoverButton* b) { b->SetCaption("uHoverButton"); }, {}, 0},
        {"BorderStyle", [](uHoverButton* b) { b->SetBorderStyle(uHoverButton::hcsThickBorder); }, {"BorderStyle"}, 1},
        {"same BorderStyle", [](uHoverButton* b) { b->SetBorderStyle(uHoverButton::hcsThinBorder); }, {}, 0},
        {"BorderPopup", [](uHoverButton* b) { b->SetBorderPopup(false); }, {}, 1},
        {"ShowFocusRect", [](uHoverButton* b) { b->SetShowFocusRect(true); }, {}, 1},
        {"HighlightText", [](uHoverButton* b) { b->SetHighlightText(true); }, {}, 0},
        {"Margin", [](uHoverButton* b) { b->SetMargin(2); }, {}, 1},
        {"UseMaskColour", [](uHoverButton* b) { b->SetUseMaskColour(true); }, {"UseMaskColour"}, 1},
        {"Picture", [](uHoverButton* b) { b->SetPicture(GraPicture()); }, {"Picture"}, 1},
        {"BackColour", [](uHoverButton* b) { b->SetBackColour(0); }, {}, 1},
        {"ForeColour", [](uHoverButton* b) { b->SetForeColour(0); }, {"ForeColour"}, 1},
        {"Enabled", [](uHoverButton* b) { b->SetEnabled(false); }, {}, 1},
        {"OLEDropMode", [](uHoverButton* b) { b->SetOLEDropMode(uHoverButton::odmManual); }, {}, 0},
        {"Style", [](uHoverButton* b) { b->SetStyle(uHoverButton::hcCheckbox); }, {}, 0},
        {"MoveContentsOnDown", [](uHoverButton* b) { b->SetMoveContentsOnDown(false); }, {}, 0},
        {"XPThemed", [](uHoverButton* b) { b->SetXPThemed(true); }, {"XPThemed"}, 1},
        {"AlphaTransparency", [](uHoverButton* b) { b->SetAlphaTransparency(1); }, {"TransparentCtl"}, 1},
        {"BorderFillTransparency",
         [](uHoverButton* b) { b->SetBorderFillTransparency(3); },
         {"BorderFillTransparency"},
         1},
        {"DownTextColour", [](uHoverButton* b) { b->SetDownTextColour(3); }, {"DownTextColour"}, 0},
        {"Value", [](uHoverButton* b) { b->SetValue(true); }, {}, 1},
        {"Font", [](uHoverButton* b) { b->SetFont(QFont("DejaVu Serif")); }, {"Font"}, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a new form, so its counts start at zero and its values are those of a new
        // control.
        Form f;
        Watch watch(f.button);
        c.set(f.button);
        EXPECT_EQ(watch.notices, c.notices) << c.what;
        EXPECT_EQ(watch.repaints, c.repaints) << c.what;
    }
}

TEST(HoverButtonProperties, AChangeOfTheWindowsFontRebuildsTheDrawingFontWithoutASetter)
{
    Form f;
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPixelSize(14);
    // The control's own SetFont. Its notice and repaint happen before the Watch exists and are not
    // counted.
    f.button->SetFont(plain);
    QImage surface(10, 10, QImage::Format_RGB32);
    const int before = f.button->MeasureTextBlock(&surface, "Wide words").width();
    Watch watch(f.button);
    QFont bold = plain;
    bold.setBold(true);
    f.button->setFont(bold); // the window's own font, as a form passes it down
    // The measuring uses the drawing font, so the greater width shows that this font was rebuilt
    // when Qt reported the change, without the setter being called.
    EXPECT_GT(f.button->MeasureTextBlock(&surface, "Wide words").width(), before);
    EXPECT_EQ(watch.repaints, 1);
    // The change came from the window and not through the property, so no Font notice goes out.
    EXPECT_TRUE(watch.notices.isEmpty());
}

TEST(HoverButtonProperties, TheStyleDrawnFaceOpensOnlyOnAQualifyingPlatform)
{
    struct Case {
        uint32_t platform, major, minor;
        bool opens;
    };
    // Only platform 2 qualifies, and there only 5.1, 6.1 and 6.2. This is a list and not a
    // minimum: 6.0 and 10.0 are both refused.
    const Case cases[] = {
        {2, 5, 1, true},   {2, 6, 1, true},  {2, 6, 2, true},  {2, 6, 0, false},
        {2, 10, 0, false}, {1, 5, 1, false}, {2, 4, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor);
        PlatformVersionGuard guard;
        // The version has to be in place before the form creates its button, because the control
        // reads it at that point.
        guard.Set(c.platform, c.major, c.minor);
        Form f;
        // A new control opens nothing until XPThemed is switched on.
        EXPECT_FALSE(f.button->ButtonThemeOpen());
        f.button->SetXPThemed(true);
        EXPECT_EQ(f.button->ButtonThemeOpen(), c.opens);
        // Having the theme data open and using it are different things: use needs both the open
        // data and XPThemed.
        EXPECT_EQ(f.button->ThemeInUse(), c.opens);
        f.button->SetXPThemed(false);
        EXPECT_FALSE(f.button->ThemeInUse());
        EXPECT_EQ(f.button->ButtonThemeOpen(), c.opens); // switching off closes nothing

        // Loading opens the face's data whatever XPThemed says.
        uHoverButton* loaded = f.Add({0, 0, 50, 20});
        loaded->ReadProperties(ui::PropertyBag());
        EXPECT_EQ(loaded->ButtonThemeOpen(), c.opens);
        // The data is open on a qualifying platform, but XPThemed reads as False from an empty
        // bag, so the classic face stays in use.
        EXPECT_FALSE(loaded->ThemeInUse());
    }
}

TEST(HoverButtonProperties, ThePropertiesAreQtPropertiesByTheirNames)
{
    Form f;
    // QObject::setProperty returns true only for a property declared in the class; for an unknown
    // name it would create a dynamic property and return false. The true result therefore proves
    // the declaration, and the getter proves that the value arrived.
    EXPECT_TRUE(f.button->setProperty("Style", QVariant::fromValue(uHoverButton::hcOption)));
    EXPECT_EQ(f.button->Style(), uHoverButton::hcOption);
    EXPECT_TRUE(f.button->setProperty("Value", true));
    EXPECT_TRUE(f.button->Value());
    EXPECT_TRUE(f.button->setProperty("BorderFillColour", 0x00123456u));
    EXPECT_EQ(f.button->property("BorderFillColour").toUInt(), 0x00123456u);
    EXPECT_EQ(f.button->property("Caption").toString(), "uHoverButton");
    EXPECT_TRUE(f.button->property("Enabled").toBool());
}
