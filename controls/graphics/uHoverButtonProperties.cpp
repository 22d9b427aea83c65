// The hover button's stored properties: creation and a new control's values, loading and saving
// through the property bag, the setters, the drawing font and the style-drawn face's data.

#include "controls/graphics/uHoverButton.h"

#include "platform/vbrt/Err.h"

#include <QEvent>
#include <QStyle>

#include <limits>

namespace {

uHoverButton::OSVersionInfo& PlatformVersionRecord()
{
    static uHoverButton::OSVersionInfo version = [] {
        uHoverButton::OSVersionInfo v;
        v.dwMajorVersion = 6;
        v.dwMinorVersion = 2;
        v.dwBuildNumber = 9200;
        v.dwPlatformId = 2;
        return v;
    }();
    return version;
}

// A Double kept in the bag is cut to its whole part.
int64_t Truncated(double value)
{
    return static_cast<int64_t>(value);
}

int64_t ReadWhole(const ui::PropertyBag& bag, const char* key, int64_t defaultValue, int64_t lower, int64_t upper)
{
    return ui::ReadWholeProperty(bag, key, defaultValue, lower, upper, Truncated);
}

int32_t ReadLong(const ui::PropertyBag& bag, const char* key, int32_t defaultValue)
{
    return static_cast<int32_t>(
        ReadWhole(bag, key, defaultValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint32_t ReadColour(const ui::PropertyBag& bag, const char* key, uint32_t defaultValue)
{
    return ui::ReadColourProperty(bag, key, defaultValue, Truncated);
}

uint8_t ReadByte(const ui::PropertyBag& bag, const char* key, uint8_t defaultValue)
{
    return static_cast<uint8_t>(ReadWhole(bag, key, defaultValue, 0, 255));
}

bool ReadBool(const ui::PropertyBag& bag, const char* key, bool defaultValue)
{
    return ui::ReadBoolProperty(bag, key, defaultValue, Truncated);
}

QString ReadText(const ui::PropertyBag& bag, const char* key, const QString& defaultValue)
{
    const QVariant value = bag.ReadProperty(QString::fromLatin1(key), defaultValue);
    return value.typeId() == QMetaType::QString ? value.toString() : defaultValue;
}

GraPicture ReadPicture(const ui::PropertyBag& bag, const char* key)
{
    const QVariant value = bag.ReadProperty(QString::fromLatin1(key), QByteArray());
    return value.typeId() == QMetaType::QByteArray ? GraPicture::FromBytes(value.toByteArray()) : GraPicture();
}

void WriteBool(ui::PropertyBag& bag, const char* key, bool value, bool defaultValue)
{
    bag.WriteProperty(QString::fromLatin1(key), value, defaultValue);
}

void WriteLong(ui::PropertyBag& bag, const char* key, int32_t value, int32_t defaultValue)
{
    bag.WriteProperty(QString::fromLatin1(key), static_cast<int>(value), static_cast<int>(defaultValue));
}

void WriteColour(ui::PropertyBag& bag, const char* key, uint32_t value, uint32_t defaultValue)
{
    bag.WriteProperty(QString::fromLatin1(key), static_cast<uint>(value), static_cast<uint>(defaultValue));
}

void WritePicture(ui::PropertyBag& bag, const char* key, const GraPicture& picture)
{
    bag.WriteProperty(QString::fromLatin1(key), picture.ToBytes(), QByteArray());
}

// Clears a flag when it goes out of scope, also when a setter raises while properties are read.
class ResetOnExit {
public:
    explicit ResetOnExit(bool& flag) : m_flag(flag) {}
    ~ResetOnExit() { m_flag = false; }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    bool& m_flag;
};

} // namespace

// --- Creation and a new control ------------------------------------------------------------------

uHoverButton::uHoverButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Creation: the platform's version record, read once.
    m_osVersion = PlatformVersion();

    // A new control: the values of a newly placed control, stored without the setters (no access
    // key, no notice, no repaint). The member initialisers hold the rest of them.
    m_caption = TypeName();
    UpdateBorderWidth();
}

uHoverButton::~uHoverButton()
{
    // Termination: the drawing font and the style-drawn face's data go with the control; Qt
    // removes the window's shortcuts with the window.
    m_fontHandle.reset();
    m_buttonThemeOpen = false;
    m_toolbarThemeOpen = false;
}

void uHoverButton::SetPlatformVersion(const OSVersionInfo& version)
{
    PlatformVersionRecord() = version;
}

uHoverButton::OSVersionInfo uHoverButton::PlatformVersion()
{
    return PlatformVersionRecord();
}

// --- Loading and saving ----------------------------------------------------------------------------

void uHoverButton::ReadProperties(const ui::PropertyBag& bag)
{
    m_readingProperties = true;
    {
        ResetOnExit reset(m_readingProperties);
        SetCaption(ReadText(bag, "Caption", TypeName()));
        SetBorderStyle(static_cast<hcBorderStyle>(ReadLong(bag, "BorderStyle", hcsThinBorder)));
        m_showBorders = ReadBool(bag, "ShowBorders", true);
        SetBorderPopup(ReadBool(bag, "Popup", true));
        m_showFocusRect = ReadBool(bag, "ShowFocusRect", true);
        SetHighlightText(ReadBool(bag, "HighlightText", false));
        UpdateBorderWidth();
        SetAlignPictureH(static_cast<hcHAlign>(ReadLong(bag, "AlignPicH", hcaLeft)));
        SetAlignTextH(static_cast<hcHAlign>(ReadLong(bag, "AlignTextH", hcaLeft)));
        SetAlignPictureV(static_cast<hcVAlign>(ReadLong(bag, "AlignPicV", hcaMiddle)));
        SetAlignTextV(static_cast<hcVAlign>(ReadLong(bag, "AlignTextV", hcaMiddle)));
        SetOrientation(static_cast<hcOrientation>(ReadLong(bag, "Orientation", hcoHorizontal)));
        SetMargin(ReadLong(bag, "Margin", 5));
        SetTextSpacing(ReadLong(bag, "TextSpacing", 3));
        m_useMaskColour = ReadBool(bag, "UseMaskColour", false);
        m_maskColour = ReadColour(bag, "MaskColour", 0);
        m_hovPicture = ReadPicture(bag, "HovPicture");
        m_picture = ReadPicture(bag, "Picture");
        m_downPicture = ReadPicture(bag, "DownPicture");
        m_bgPicture = ReadPicture(bag, "BGPicture");
        SetBackColour(ReadColour(bag, "BackColour", 0x8000000Fu));
        SetForeColour(ReadColour(bag, "ForeColour", 0x80000012u));
        SetHighlightTextColour(ReadColour(bag, "HighlightTextColour", 0x8000000Du));
        SetEnabled(ReadBool(bag, "Enabled", true));
        SetOLEDropMode(static_cast<OLEDropModeConstants>(ReadLong(bag, "OleDropMode", odmNone)));
        {
            const QVariant kept = bag.ReadProperty(QStringLiteral("Font"), font());
            SetFont(kept.typeId() == QMetaType::QFont ? kept.value<QFont>() : font());
        }
        SetStyle(static_cast<hcStyle>(ReadLong(bag, "Style", hcButton)));
        SetMoveContentsOnDown(ReadBool(bag, "MoveContentsOnDown", true));
        SetXPThemed(ReadBool(bag, "XPThemed", false));
        SetAlphaTransparency(ReadByte(bag, "TransparentCtl", 255));
        SetBorderFillColour(ReadColour(bag, "BorderFillColour", 255));
        SetBorderDownFillColour(ReadColour(bag, "BorderDownFillColour", 0x000586FFu));
        SetBorderFillTransparency(ReadByte(bag, "BorderFillTransparency", 128));
        SetBorderColour(ReadColour(bag, "BorderColour", 255));
        SetDownTextColour(ReadColour(bag, "DownTextColour", 0x80000012u));
        // Value is not stored: every load starts with it False.
        m_value = false;

        // The platform's pointer-leave notices need no hook (see the header). The style-drawn
        // face's data is opened whatever XPThemed says, so that switching it on later shows at once.
        if (PlatformQualifies())
            OpenThemes();
    }
    Paint();
}

void uHoverButton::WriteProperties(ui::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, TypeName());
    WriteLong(bag, "BorderStyle", m_borderStyle, hcsThinBorder);
    WriteBool(bag, "Popup", m_borderPopup, true);
    WriteBool(bag, "ShowBorders", m_showBorders, true);
    WriteBool(bag, "ShowFocusRect", m_showFocusRect, true);
    WriteBool(bag, "HighlightText", m_highlightText, false);
    WriteLong(bag, "AlignPicH", m_alignPictureH, hcaLeft);
    WriteLong(bag, "AlignTextH", m_alignTextH, hcaLeft);
    WriteLong(bag, "AlignPicV", m_alignPictureV, hcaMiddle);
    WriteLong(bag, "AlignTextV", m_alignTextV, hcaMiddle);
    WriteLong(bag, "Orientation", m_orientation, hcoHorizontal);
    WriteLong(bag, "Margin", m_margin, 5);
    WriteLong(bag, "TextSpacing", m_textSpacing, 3);
    WriteBool(bag, "UseMaskColour", m_useMaskColour, false);
    WriteColour(bag, "MaskColour", m_maskColour, 0);
    WritePicture(bag, "Picture", m_picture);
    WritePicture(bag, "HovPicture", m_hovPicture);
    WritePicture(bag, "DownPicture", m_downPicture);
    WritePicture(bag, "BGPicture", m_bgPicture);
    WriteColour(bag, "BackColour", BackColour(), 0x8000000Fu);
    WriteColour(bag, "ForeColour", ForeColour(), 0x80000012u);
    WriteColour(bag, "HighlightTextColour", m_highlightTextColour, 0x8000000Du);
    WriteBool(bag, "Enabled", Enabled(), true);
    WriteLong(bag, "OleDropMode", OLEDropMode(), odmNone);
    bag.WriteProperty(QStringLiteral("Font"), Font());
    WriteLong(bag, "Style", m_style, hcButton);
    WriteBool(bag, "MoveContentsOnDown", m_moveContentsOnDown, true);
    WriteBool(bag, "XPThemed", m_xpThemed, false);
    WriteLong(bag, "TransparentCtl", m_alphaTransparency, 255);
    WriteColour(bag, "BorderFillColour", m_borderFillColour, 255);
    WriteColour(bag, "BorderDownFillColour", m_borderDownFillColour, 0x000586FFu);
    WriteLong(bag, "BorderFillTransparency", m_borderFillTransparency, 128);
    WriteColour(bag, "BorderColour", m_borderColour, 255);
    WriteColour(bag, "DownTextColour", m_downTextColour, 0x80000012u);
}

// --- Setters -----------------------------------------------------------------------------------

void uHoverButton::Notify(const char* name)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(name));
}

void uHoverButton::SetCaption(const QString& value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    // The first "&" names the access key: the character after it, lower-cased (none when the "&"
    // ends the caption). A caption without "&" keeps the access keys it had.
    const qsizetype p = m_caption.indexOf(QLatin1Char('&'));
    if (p >= 0) {
        QString key = m_caption.mid(p + 1, 1);
        if (!key.isEmpty() && key.at(0).isHighSurrogate() && p + 2 < m_caption.size())
            key = m_caption.mid(p + 1, 2);
        m_accessKeys = key.toLower();
        UpdateShortcuts();
    }
    Notify("Caption");
    Paint();
}

void uHoverButton::SetBorderStyle(const hcBorderStyle& value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    UpdateBorderWidth();
    Notify("BorderStyle");
    Paint();
}

void uHoverButton::SetBorderPopup(bool value)
{
    m_borderPopup = value;
    Paint();
}

void uHoverButton::SetShowBorders(bool value)
{
    m_showBorders = value;
    Paint();
}

void uHoverButton::SetShowFocusRect(bool value)
{
    m_showFocusRect = value;
    Paint();
}

void uHoverButton::SetHighlightText(bool value)
{
    m_highlightText = value;
}

void uHoverButton::SetAlignPictureH(hcHAlign value)
{
    m_alignPictureH = value;
    Paint();
}

void uHoverButton::SetAlignTextH(hcHAlign value)
{
    m_alignTextH = value;
    Paint();
}

void uHoverButton::SetAlignPictureV(hcVAlign value)
{
    m_alignPictureV = value;
    Paint();
}

void uHoverButton::SetAlignTextV(hcVAlign value)
{
    m_alignTextV = value;
    Paint();
}

void uHoverButton::SetOrientation(hcOrientation value)
{
    m_orientation = value;
    Paint();
}

void uHoverButton::SetMargin(int32_t value)
{
    m_margin = value;
    Paint();
}

void uHoverButton::SetTextSpacing(int32_t value)
{
    m_textSpacing = value;
    Paint();
}

void uHoverButton::SetUseMaskColour(bool value)
{
    m_useMaskColour = value;
    Notify("UseMaskColour");
    Paint();
}

void uHoverButton::SetMaskColour(uint32_t value)
{
    m_maskColour = value;
    Notify("MaskColour");
    Paint();
}

void uHoverButton::SetPicture(const GraPicture& value)
{
    m_picture = value;
    Notify("Picture");
    Paint();
}

void uHoverButton::SetHovPicture(const GraPicture& value)
{
    m_hovPicture = value;
    Notify("HovPicture");
    Paint();
}

void uHoverButton::SetDownPicture(const GraPicture& value)
{
    m_downPicture = value;
    Notify("DownPicture");
    Paint();
}

void uHoverButton::SetBGPicture(const GraPicture& value)
{
    m_bgPicture = value;
    Notify("BGPicture");
    Paint();
}

void uHoverButton::SetBackColour(uint32_t value)
{
    m_backColour = value;
    Paint();
}

void uHoverButton::SetForeColour(uint32_t value)
{
    m_foreColour = value;
    Notify("ForeColour");
    Paint();
}

void uHoverButton::SetHighlightTextColour(uint32_t value)
{
    m_highlightTextColour = value;
    Notify("HighlightTextColour");
    Paint();
}

bool uHoverButton::Enabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void uHoverButton::SetEnabled(bool value)
{
    m_settingEnabled = true;
    setEnabled(value);
    m_settingEnabled = false;
    Paint();
}

void uHoverButton::SetOLEDropMode(OLEDropModeConstants value)
{
    const int32_t mode = value;
    if (mode < std::numeric_limits<int16_t>::min() || mode > std::numeric_limits<int16_t>::max())
        vbrt::Raise(vbrt::errOverflow);
    if (mode != odmNone && mode != odmManual)
        vbrt::Raise(vbrt::errInvalidPropertyValue);
    m_oleDropMode = value;
    setAcceptDrops(mode == odmManual);
}

void uHoverButton::SetStyle(hcStyle value)
{
    m_style = value;
}

void uHoverButton::SetMoveContentsOnDown(bool value)
{
    m_moveContentsOnDown = value;
}

void uHoverButton::SetXPThemed(bool value)
{
    m_xpThemed = value;
    if (value && !m_buttonThemeOpen && PlatformQualifies())
        OpenThemes();
    Notify("XPThemed");
    Paint();
}

void uHoverButton::SetAlphaTransparency(uint8_t value)
{
    m_alphaTransparency = value;
    Notify("TransparentCtl");
    Paint();
}

void uHoverButton::SetBorderFillColour(uint32_t value)
{
    m_borderFillColour = value;
    if (Paint())
        Notify("BorderFillColour");
}

void uHoverButton::SetBorderDownFillColour(uint32_t value)
{
    m_borderDownFillColour = value;
    if (Paint())
        Notify("BorderDownFillColour");
}

void uHoverButton::SetBorderFillTransparency(uint8_t value)
{
    m_borderFillTransparency = value;
    if (Paint())
        Notify("BorderFillTransparency");
}

void uHoverButton::SetBorderColour(uint32_t value)
{
    m_borderColour = value;
    if (Paint())
        Notify("BorderColour");
}

void uHoverButton::SetDownTextColour(uint32_t value)
{
    m_downTextColour = value;
    Notify("DownTextColour");
}

void uHoverButton::SetValue(bool value)
{
    m_value = value;
    Paint();
}

// --- Font ----------------------------------------------------------------------------------------

void uHoverButton::SetFont(const QFont& value)
{
    m_settingFont = true;
    setFont(value);
    m_settingFont = false;
    const QPointer<uHoverButton> self(this);
    mFont_FontChanged(QString());
    if (self)
        Notify("Font");
}

// Any change of the window's font (set here, or passed down from the form) rebuilds the drawing
// font from it: face, size, weight, italic, underline and strikethrough.
void uHoverButton::mFont_FontChanged(const QString& /*propertyName*/)
{
    // The platform font made from the window's font object is that font again.
    m_fontHandle = font();
    Refresh();
}

void uHoverButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        if (!m_settingFont)
            mFont_FontChanged(QString());
        break;
    case QEvent::EnabledChange:
        if (!m_settingEnabled)
            Paint();
        break;
    case QEvent::StyleChange:
        // The style-drawn face follows the control's style.
        Paint();
        break;
    default:
        break;
    }
}

// --- The style-drawn face's data -----------------------------------------------------------------

// The platform qualifies for the style-drawn face when its platform id is at least 2, its major
// version at least 5 and its minor version at least 1, each compared on its own.
bool uHoverButton::PlatformQualifies() const
{
    return m_osVersion.dwPlatformId >= 2 && m_osVersion.dwMajorVersion >= 5 && m_osVersion.dwMinorVersion >= 1;
}

// The data of the classes "Button" and "Toolbar": the control's style (whichever it is when the
// face is drawn) stands in for the platform's visual styles.
void uHoverButton::OpenThemes()
{
    m_buttonThemeOpen = true;
    m_toolbarThemeOpen = true;
}

bool uHoverButton::ThemeInUse() const
{
    return m_xpThemed && m_buttonThemeOpen;
}
