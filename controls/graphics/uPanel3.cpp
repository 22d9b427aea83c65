/*
 * Draws a panel that acts as a plain panel, push button, check box or option button, and turns
 * mouse, drag and property input into signals for the host. m_style decides how input may change
 * m_value, and m_value picks the pressed or raised look. Setters and mouse handlers store their
 * state and call requestRedraw(); Qt later calls paintEvent(), and Render() builds the picture
 * from the members. The inner and text colours carry links to the shared renderer, so its
 * FactorsChanged signal can refresh those that still follow the scheme. The constructor obtains
 * the renderer, which InitProperties() and ReadProperties() then dereference without a check.
 */
#include "controls/graphics/uPanel3.h"

#include "platform/ui/InputCodes.h"

#include "controls/graphics/GraCursor.h"
#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Strings.h"

#include <QBitmap>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// The one line break that textWidth(), WrapCaption() and Render() split at; SetCaption() brings
// other breaks to this form.
const QString kCrLf = QStringLiteral("\r\n");

// Halves to the even neighbour.
int roundEven(double value)
{
    // nearbyint follows the current rounding mode, which is half-to-even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

// Copy becomes 1 and move 2. Another action, such as a link, becomes 0, which refuses the drag
// unless a handler raises the effect.
int32_t dropEffect(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return 1;
    case Qt::MoveAction:
        return 2;
    default:
        return 0;
    }
}

Qt::DropAction dropActionOf(int32_t effect)
{
    // Move is tested first, so an effect of 3, with both bits set, ends as a move.
    if (effect & 2)
        return Qt::MoveAction;
    if (effect & 1)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

// The text's width: that of its widest line.
int textWidth(const QString& text, const QFontMetrics& metrics)
{
    // An empty text splits into one empty line and so measures 0.
    int widest = 0;
    for (const QString& line : text.split(kCrLf))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

// ---- Start-up and termination ------------------------------------------------------------------

uPanel3::uPanel3(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background before a paint with this attribute, so Render() has to
    // cover the whole widget. It does so with its off-screen image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keeps SetGraphicsRenderer() from asking for a redraw during construction, so
    // RedrawRequests() starts at 0.
    m_suppressRefresh = true;
    LocalisationFN::InitLocalisation(true);
    SetGraphicsRenderer(GraphicFunctions::GetGlobalRenderer());
    applyCharset();
    m_suppressRefresh = false;
}

uPanel3::~uPanel3()
{
    // The connection goes first, then the panel's own reference, and last the use of the global
    // renderer taken in the constructor. That use is given back even if another renderer was set
    // in the meantime.
    disconnect(m_rendererConnection);
    clsRenderer.reset();
    GraphicFunctions::ReleaseGlobalRenderer();
}

// ---- Redraws and notices -----------------------------------------------------------------------

void uPanel3::requestRedraw()
{
    // Counts requests, not paints: Qt may merge several update() calls into one paint event.
    ++m_redrawRequests;
    update();
}

void uPanel3::changeNotice(const QString& name)
{
    Q_EMIT PropertyChanged(name);
}

void uPanel3::applyCharset()
{
    // A QFont carries no character set: the library keeps LocalisationFN's choice for the
    // fonts it makes itself. Nothing to change on the window's font.
}

// Keeps m_backColour and the palette's Window colour together. Render() does not read either; it
// fills from the inner colours.
void uPanel3::setBackColour(uint32_t colour)
{
    if (colour == m_backColour)
        return;
    m_backColour = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::ColourFromNumber(colour));
    setPalette(palette);
}

// ---- Colours and the renderer ------------------------------------------------------------------

void uPanel3::CheckDefaultColours()
{
    // Links are worked out by comparing numbers, not by remembering who set a colour. A colour set
    // by hand to the same number as the renderer's therefore counts as following the scheme and
    // will change with it.
    if (!clsRenderer)
        return;
    bool allFollow = true;
    m_textColourLinked = m_textColour == static_cast<uint32_t>(clsRenderer->TextColour());
    if (!m_textColourLinked)
        allFollow = false;
    m_innerTextColourLinked = m_innerTextColour == static_cast<uint32_t>(clsRenderer->InnerTextColour());
    if (!m_innerTextColourLinked)
        allFollow = false;

    // The first match wins, in the order inner, main, light. If the scheme uses one number for
    // both inner and main, a colour with that number is linked to inner.
    const auto linkOf = [this](uint32_t colour) {
        if (colour == static_cast<uint32_t>(clsRenderer->InnerColour()))
            return static_cast<int32_t>(p3lInnerColour);
        if (colour == static_cast<uint32_t>(clsRenderer->MainColour()))
            return static_cast<int32_t>(p3lMainColour);
        if (colour == static_cast<uint32_t>(clsRenderer->LightColour()))
            return static_cast<int32_t>(p3lLightColour);
        return static_cast<int32_t>(p3lNone);
    };
    m_pressedColourLink = linkOf(m_pressedInnerColour);
    if (m_pressedColourLink != p3lInnerColour)
        allFollow = false;
    m_unPressedColourLink = linkOf(m_unPressedInnerColour);
    if (m_unPressedColourLink != p3lMainColour)
        allFollow = false;
    if (allFollow)
        m_useDefaultColours = true;
    // Any value other than 1 counts as raised, as in Render().
    setBackColour(m_value != 1 ? m_unPressedInnerColour : m_pressedInnerColour);
}

// An unlinked colour comes back unchanged, which is how a custom colour survives a change of
// scheme.
uint32_t uPanel3::linkedColour(int32_t link, uint32_t current) const
{
    switch (link) {
    case p3lMainColour:
        return static_cast<uint32_t>(clsRenderer->MainColour());
    case p3lInnerColour:
        return static_cast<uint32_t>(clsRenderer->InnerColour());
    case p3lLightColour:
        return static_cast<uint32_t>(clsRenderer->LightColour());
    default:
        return current;
    }
}

void uPanel3::applyLinks()
{
    if (!clsRenderer)
        return;
    m_pressedInnerColour = linkedColour(m_pressedColourLink, m_pressedInnerColour);
    m_unPressedInnerColour = linkedColour(m_unPressedColourLink, m_unPressedInnerColour);
    if (m_textColourLinked)
        m_textColour = static_cast<uint32_t>(clsRenderer->TextColour());
    if (m_innerTextColourLinked)
        m_innerTextColour = static_cast<uint32_t>(clsRenderer->InnerTextColour());
}

void uPanel3::clsRenderer_FactorsChanged()
{
    // The existing links are applied and not worked out again: the members still hold the old
    // scheme's numbers, and comparing those with the new scheme would break the links.
    applyLinks();
    requestRedraw();
}

void uPanel3::SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer)
{
    if (!renderer)
        return;
    // Setting the same renderer again keeps the one connection; a second one would run the slot
    // twice for each change. For a new renderer the old connection is cut first, so the former
    // scheme can no longer reach this panel.
    if (renderer != clsRenderer) {
        disconnect(m_rendererConnection);
        clsRenderer = renderer;
        m_rendererConnection =
            connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uPanel3::clsRenderer_FactorsChanged);
    }
    // The order matters. The links still describe the previous renderer, so applyLinks() first
    // moves the following colours to the new scheme, and CheckDefaultColours() then compares them
    // with it. The other way round, colours of the old scheme would look like custom ones and stop
    // following.
    applyLinks();
    CheckDefaultColours();
    if (!m_suppressRefresh)
        requestRedraw();
}

// ---- Persistence -------------------------------------------------------------------------------

void uPanel3::InitProperties()
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSizeF(12);
    setFont(font);
    m_useMaskColour = false;
    m_maskColour = 0;
    // The four colours are set before CheckDefaultColours() because it derives the links from
    // them.
    m_textColour = static_cast<uint32_t>(clsRenderer->TextColour());
    m_innerTextColour = static_cast<uint32_t>(clsRenderer->InnerTextColour());
    m_pressedInnerColour = static_cast<uint32_t>(clsRenderer->InnerColour());
    m_unPressedInnerColour = static_cast<uint32_t>(clsRenderer->MainColour());
    m_boxType = 0;
    CheckDefaultColours();
    m_displayPressedBevel = true;
    m_displayUnPressedBevel = true;
    SetOLEDropMode(1);
    setBackColour(static_cast<uint32_t>(clsRenderer->MainColour()));
}

namespace {

// Going through 64 bits lets signed and unsigned forms of a colour meet: -2147483643 and
// 2147483653 both give 0x80000005. A value that is no number gives the fallback.
uint32_t colourValue(const QVariant& value, uint32_t fallback)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? static_cast<uint32_t>(number) : fallback;
}

// The fallback serves values that cannot be converted. A number beyond 32 bits is cut down to its
// low 32 bits.
int32_t intValue(const QVariant& value, int32_t fallback)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? static_cast<int32_t>(number) : fallback;
}

// Colours are kept as the signed 32-bit numbers the host's bag holds.
QVariant colourVariant(uint32_t colour)
{
    return QVariant(static_cast<int32_t>(colour));
}

} // namespace

// Style and value are stored straight into the members, so loading raises no PressedDown,
// ReleasedUp or Click. SetEnabled() is the exception to the quiet: it sends its notice and
// requests a redraw.
void uPanel3::ReadProperties(const ui::PropertyBag& bag)
{
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"), this->font());
    // An entry of another type leaves the present font in place.
    if (font.metaType().id() == QMetaType::QFont)
        setFont(font.value<QFont>());
    applyCharset();
    // The stored form; a picture kept as a Qt image (as older panels wrote it) reads too.
    m_picture = GraPicture::FromVariant(bag.ReadProperty(QStringLiteral("Picture")));
    m_useMaskColour = bag.ReadProperty(QStringLiteral("UseMaskColour"), false).toBool();
    m_maskColour = colourValue(bag.ReadProperty(QStringLiteral("MaskColour"), 0), 0);
    m_caption = bag.ReadProperty(QStringLiteral("Caption"), QString()).toString();
    // The renderer's current colour is both the bag's default and the fallback for an unreadable
    // entry. A colour left out on saving because it equalled the scheme thus takes the scheme in
    // force at loading, even if that differs from the one at saving.
    const auto rendererColour = [&](const char* key, int32_t fallback) {
        return colourValue(bag.ReadProperty(QLatin1String(key), fallback), static_cast<uint32_t>(fallback));
    };
    m_textColour = rendererColour("TextColour", clsRenderer->TextColour());
    m_innerTextColour = rendererColour("InnerTextColour", clsRenderer->InnerTextColour());
    m_pressedInnerColour = rendererColour("PressedInnerColour", clsRenderer->InnerColour());
    m_unPressedInnerColour = rendererColour("UnPressedInnerColour", clsRenderer->MainColour());
    m_boxType = intValue(bag.ReadProperty(QStringLiteral("BoxType"), 0), 0);
    // Needs the four colours read above. It also sets a back colour from m_value, which is not
    // loaded yet; the last line of this method replaces that colour.
    CheckDefaultColours();
    m_style = intValue(bag.ReadProperty(QStringLiteral("Style"), 0), 0);
    m_value = intValue(bag.ReadProperty(QStringLiteral("Value"), 0), 0);
    m_displayPressedBevel = bag.ReadProperty(QStringLiteral("DisplayPressedBevel"), true).toBool();
    m_displayUnPressedBevel = bag.ReadProperty(QStringLiteral("DisplayUnPressedBevel"), true).toBool();
    SetOLEDropMode(intValue(bag.ReadProperty(QStringLiteral("OleDropMode"), 1), 1));
    SetEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setBackColour(static_cast<uint32_t>(clsRenderer->MainColour()));
}

void uPanel3::WriteProperties(ui::PropertyBag& bag) const
{
    // Every entry is attempted; one that the bag refuses does not stop the others.
    const auto write = [&bag](const char* key, const QVariant& value, const QVariant& defaultValue) {
        try {
            bag.WriteProperty(QLatin1String(key), value, defaultValue);
        } catch (...) {
        }
    };
    write("UseMaskColour", m_useMaskColour, false);
    write("MaskColour", colourVariant(m_maskColour), 0);
    write("Font", font(), QFont());
    write("Picture", m_picture.ToBytes(), QByteArray());
    write("Caption", m_caption, QString());
    // The default is the renderer's colour at the time of saving, which ReadProperties() mirrors
    // with the colour at the time of loading.
    write("TextColour", colourVariant(m_textColour), colourVariant(static_cast<uint32_t>(clsRenderer->TextColour())));
    write("InnerTextColour", colourVariant(m_innerTextColour),
          colourVariant(static_cast<uint32_t>(clsRenderer->InnerTextColour())));
    write("PressedInnerColour", colourVariant(m_pressedInnerColour),
          colourVariant(static_cast<uint32_t>(clsRenderer->InnerColour())));
    write("UnPressedInnerColour", colourVariant(m_unPressedInnerColour),
          colourVariant(static_cast<uint32_t>(clsRenderer->MainColour())));
    write("UseDefaultColours", m_useDefaultColours, true);
    write("BoxType", m_boxType, 0);
    write("Style", m_style, 0);
    write("Value", m_value, 0);
    write("DisplayPressedBevel", m_displayPressedBevel, true);
    write("DisplayUnPressedBevel", m_displayUnPressedBevel, true);
    write("OleDropMode", static_cast<int32_t>(m_oleDropMode), 1);
    write("Enabled", isEnabled(), true);
}

// ---- Properties --------------------------------------------------------------------------------

void uPanel3::SetFont(const QFont& newFont)
{
    setFont(newFont);
    applyCharset();
    requestRedraw();
    changeNotice(QStringLiteral("Font"));
}

void uPanel3::SetCaption(const QString& caption)
{
    QString text = caption;
    // CR LF pairs must shrink to one CR first. "a\r\nb\nc" becomes "a\rb\rc" and then
    // "a\r\nb\r\nc"; replacing LF first would turn the pair into two breaks and add a blank line.
    text.replace(kCrLf, QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    text.replace(QLatin1Char('\r'), kCrLf);
    m_caption = text;
    requestRedraw();
    changeNotice(QStringLiteral("Caption"));
}

void uPanel3::SetTextColour(uint32_t colour)
{
    setAndRedraw(m_textColour, colour, "TextColour");
}

void uPanel3::SetInnerTextColour(uint32_t colour)
{
    setAndRedraw(m_innerTextColour, colour, "InnerTextColour");
}

void uPanel3::SetPressedInnerColour(uint32_t colour)
{
    setInnerColour(m_pressedInnerColour, colour, "PressedInnerColour");
}

void uPanel3::SetUnPressedInnerColour(uint32_t colour)
{
    setInnerColour(m_unPressedInnerColour, colour, "UnPressedInnerColour");
}

void uPanel3::setInnerColour(uint32_t& member, uint32_t colour, const char* name)
{
    // Stored before the check, which reads the member through the object. Giving the pressed
    // colour the renderer's inner number links it again; a number outside the scheme unlinks it.
    member = colour;
    CheckDefaultColours();
    requestRedraw();
    changeNotice(QString::fromLatin1(name));
}

void uPanel3::setBevelShown(bool& member, bool display, int32_t drawnAtValue, const char* name)
{
    // An unchanged setting sends neither a redraw nor a notice. A changed one always sends the
    // notice: hiding the pressed bevel while the value is 0 is reported but not redrawn.
    if (display == member)
        return;
    member = display;
    if (m_value == drawnAtValue)
        requestRedraw();
    changeNotice(QString::fromLatin1(name));
}

void uPanel3::SetStyle(int32_t style)
{
    // Only the style changes. m_value stays as it is, and switching to p3sOption does not release
    // pressed siblings.
    setAndRedraw(m_style, style, "Style");
}

void uPanel3::SetDisplayPressedBevel(bool display)
{
    setBevelShown(m_displayPressedBevel, display, 1, "DisplayPressedBevel");
}

void uPanel3::SetDisplayUnPressedBevel(bool display)
{
    setBevelShown(m_displayUnPressedBevel, display, 0, "DisplayUnPressedBevel");
}

void uPanel3::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    changeNotice(QStringLiteral("Enabled"));
    requestRedraw();
}

void uPanel3::SetPicture(const GraPicture& picture)
{
    m_picture = picture;
    changeNotice(QStringLiteral("Picture"));
    requestRedraw();
}

void uPanel3::SetOLEDropMode(int32_t mode)
{
    // Any mode is stored and can be read back, but only 1 makes Qt deliver drag and drop events to
    // the panel.
    m_oleDropMode = static_cast<int16_t>(mode);
    setAcceptDrops(m_oleDropMode == 1);
}

void uPanel3::SetMousePointer(int32_t pointer)
{
    m_mousePointer = static_cast<int16_t>(pointer);
    GraphicsCursor::ApplyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void uPanel3::SetMouseIcon(const QVariant& icon)
{
    m_mouseIcon = icon;
    // With another pointer the icon is just kept; SetMousePointer() passes it on when it is next
    // called.
    if (m_mousePointer == 99)
        setCursor(GraphicsCursor::CursorForPointer(m_mousePointer, m_mouseIcon));
}

void uPanel3::SetBoxType(int32_t boxType)
{
    m_boxType = boxType;
    requestRedraw();
}

void uPanel3::SetUseMaskColour(bool use)
{
    setAndRedraw(m_useMaskColour, use, "UseMaskColour");
}

void uPanel3::SetMaskColour(uint32_t colour)
{
    setAndRedraw(m_maskColour, colour, "MaskColour");
}

// ---- Value, clicks and the option group --------------------------------------------------------

void uPanel3::SetValue(int32_t value)
{
    // A plain panel signals and redraws even for an equal value, which Press() relies on. Check
    // boxes and options act on a change only, and a button ignores the call because its value
    // follows the mouse. The notice "Value" goes out in all of these cases.
    switch (m_style) {
    case p3sPanel:
        takeValue(value);
        requestRedraw();
        break;
    case p3sCheckBox:
        if (value != m_value) {
            takeValue(value);
            requestRedraw();
            Q_EMIT Click();
        }
        break;
    case p3sOption:
        if (value != m_value) {
            takeValue(value);
            UpdateOptionGroup();
        }
        break;
    default: // a button, or a style outside the list: the value stays
        break;
    }
    changeNotice(QStringLiteral("Value"));
}

void uPanel3::takeValue(int32_t value)
{
    // Stored before the signal, so a handler that reads Value() sees the new value.
    m_value = value;
    if (value == 1)
        Q_EMIT PressedDown();
    else
        Q_EMIT ReleasedUp();
}

void uPanel3::UpdateOptionGroup()
{
    // The caller has already stored m_value and raised PressedDown or ReleasedUp; this redraws and
    // settles the siblings.
    requestRedraw();
    // Ends the recursion. If A is pressed and B is set to 1, B calls A's SetValue(0), which comes
    // back here for A with value 0 and returns, without Click and without touching B.
    if (m_value != 1)
        return;
    // Without a parent there is no group, but Click is still raised below.
    if (QWidget* container = parentWidget()) {
        const QList<uPanel3*> siblings = container->findChildren<uPanel3*>(Qt::FindDirectChildrenOnly);
        for (uPanel3* other : siblings) {
            if (other != this && other->Style() == p3sOption && other->Value() == 1)
                other->SetValue(0);
        }
    }
    // Raised after the loop, so a handler finds the siblings already released.
    Q_EMIT Click();
}

void uPanel3::windowClick()
{
    // Changes m_value directly instead of through SetValue(), which raises a Click of its own for
    // a check box. A button raises only Click here, since the press and release handlers have
    // moved its value.
    switch (m_style) {
    case p3sPanel:
    case p3sButton:
        Q_EMIT Click();
        break;
    case p3sCheckBox:
        // Any value but 1 turns to 1, so a stored 2 becomes 1 on the first click and 0 on the
        // second.
        if (m_value != 1) {
            m_value = 1;
            Q_EMIT PressedDown();
        } else {
            m_value = 0;
            Q_EMIT ReleasedUp();
        }
        requestRedraw();
        Q_EMIT Click();
        break;
    case p3sOption:
        // A click cannot switch an option off. On one already at 1 it raises Click again, but not
        // PressedDown.
        if (m_value == 0) {
            m_value = 1;
            Q_EMIT PressedDown();
        }
        UpdateOptionGroup();
        break;
    default:
        break;
    }
}

void uPanel3::Press()
{
    // As a plain panel, SetValue() acts without conditions and windowClick() raises only Click. A
    // button at 0 gives PressedDown, Click, ReleasedUp and is a button again. One already at 1
    // gives PressedDown and Click, and stays down.
    const int32_t oldValue = m_value;
    const int32_t oldStyle = m_style;
    SetStyle(p3sPanel);
    SetValue(1);
    windowClick();
    // The value goes back before the style: once the panel is a button again, SetValue() would
    // ignore the 0, and a check box would raise a second Click.
    if (oldValue != m_value)
        SetValue(0);
    if (oldStyle != m_style)
        SetStyle(oldStyle);
}

// ---- Mouse -------------------------------------------------------------------------------------

void uPanel3::mousePressEvent(QMouseEvent* event)
{
    // A fresh press drops a mark left by a double click whose release never arrived.
    m_skipClickAfterDoubleClick = false;
    if (m_style == p3sButton) {
        m_value = 1;
        Q_EMIT PressedDown();
        requestRedraw();
    }
    const QPointF at = event->position();
    Q_EMIT MouseDown(ui::MouseButtonCode(event->button()), ui::ShiftKeyCode(event->modifiers()),
                     static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void uPanel3::mouseReleaseEvent(QMouseEvent* event)
{
    // A button comes up wherever the mouse is released. Its signals over one click run
    // PressedDown, MouseDown, ReleasedUp, MouseUp, Click.
    if (m_style == p3sButton) {
        m_value = 0;
        Q_EMIT ReleasedUp();
        requestRedraw();
    }
    const QPointF at = event->position();
    Q_EMIT MouseUp(ui::MouseButtonCode(event->button()), ui::ShiftKeyCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
    // The window reports a click for a press and release over it; the release that ends a double
    // click reports none.
    const bool afterDoubleClick = m_skipClickAfterDoubleClick;
    m_skipClickAfterDoubleClick = false;
    // Qt sends the release to the widget that was pressed even when the mouse has left it, so the
    // position is tested: dragging off before letting go cancels the click.
    if (!afterDoubleClick && rect().contains(at.toPoint()))
        windowClick();
}

void uPanel3::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() gives the buttons held down; button() is empty for a move event. Unless mouse
    // tracking is switched on, Qt sends moves only while a button is held.
    const QPointF at = event->position();
    Q_EMIT MouseMove(ui::MouseButtonCode(event->buttons()), ui::ShiftKeyCode(event->modifiers()),
                     static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void uPanel3::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
    // Qt sends the second press of a double click here instead of to mousePressEvent(), so the
    // mark lasts until the release that follows.
    m_skipClickAfterDoubleClick = true;
    Q_EMIT DblClick();
}

// ---- Drag and drop -----------------------------------------------------------------------------

float uPanel3::dropX(double x) const
{
    // Where a pixel is 15 twips, an x of 10 is reported as 150. The mouse signals do not use this
    // conversion and stay in pixels.
    if (AmbientScaleUnits.toLower() == QLatin1String("twip"))
        return static_cast<float>(x * ui::TwipsPerPixelX());
    return static_cast<float>(x);
}

float uPanel3::dropY(double y) const
{
    if (AmbientScaleUnits.toLower() == QLatin1String("twip"))
        return static_cast<float>(y * ui::TwipsPerPixelY());
    return static_cast<float>(y);
}

void uPanel3::dragOver(QDropEvent* event, int16_t state)
{
    // Handlers receive the effect by reference and may change it. If none does, a proposed copy or
    // move is accepted as it stands. The state passed on is 0 for entering, 1 for leaving and 2
    // for moving.
    int32_t effect = dropEffect(event->proposedAction());
    const QPointF at = event->position();
    Q_EMIT OLEDragOver(event->mimeData(), effect, ui::MouseButtonCode(event->buttons()),
                       ui::ShiftKeyCode(event->modifiers()), dropX(at.x()), dropY(at.y()), state);
    if (effect == 0) {
        event->ignore();
    } else {
        // Set before accept() so that the drag source learns the handler's choice rather than the
        // proposed action.
        event->setDropAction(dropActionOf(effect));
        event->accept();
    }
}

void uPanel3::dragEnterEvent(QDragEnterEvent* event)
{
    dragOver(event, 0);
}

void uPanel3::dragMoveEvent(QDragMoveEvent* event)
{
    dragOver(event, 2);
}

void uPanel3::dragLeaveEvent(QDragLeaveEvent* event)
{
    int32_t effect = 0;
    // A leave event carries no position and no data. The cursor's present place stands in, and
    // handlers must expect a null data pointer; the effect they set is not used.
    const QPointF at = mapFromGlobal(QCursor::pos());
    Q_EMIT OLEDragOver(nullptr, effect, 0, 0, dropX(at.x()), dropY(at.y()), 1);
    event->accept();
}

void uPanel3::dropEvent(QDropEvent* event)
{
    // Works like dragOver(), but the action chosen here is the final one reported back to the drag
    // source.
    int32_t effect = dropEffect(event->proposedAction());
    const QPointF at = event->position();
    Q_EMIT OLEDragDrop(event->mimeData(), effect, ui::MouseButtonCode(event->buttons()),
                       ui::ShiftKeyCode(event->modifiers()), dropX(at.x()), dropY(at.y()));
    if (effect == 0) {
        event->ignore();
    } else {
        event->setDropAction(dropActionOf(effect));
        event->accept();
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void uPanel3::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    requestRedraw();
    Q_EMIT Resize();
}

void uPanel3::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    Render(painter);
}

void uPanel3::UpdateDisplay()
{
    // repaint() paints before it returns and does not add to RedrawRequests().
    repaint();
}

QSize uPanel3::PictureSize(const GraPicture& picture)
{
    if (picture.IsEmpty())
        return QSize();
    if (!picture.Pixels().isNull())
        return picture.Pixels().size();
    // Reached by a picture that has no pixel image, which then gives its own size. Render() needs
    // it only for placing.
    return picture.PixelSize();
}

QString uPanel3::WrapCaption(const QString& caption, int width, const QFontMetrics& metrics)
{
    const int limit = width - 8;
    if (textWidth(caption, metrics) <= limit || !caption.contains(QLatin1Char(' ')))
        return caption;
    // Splitting is at spaces only, so a CR LF inside the caption stays within its "word" and keeps
    // breaking the line.
    const QStringList words = caption.split(QLatin1Char(' '));
    QString text = words.first();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        // The sum is measured without the joining space. In a window 100 wide the limit is 92:
        // words of 50 and 40 pixels measure 90 and share a line, and a following word of 30 starts
        // a new one.
        if (textWidth(text + word, metrics) > limit)
            text = vbrt::Trim(text) + kCrLf + word;
        else
            text = vbrt::Trim(text) + QLatin1Char(' ') + word;
    }
    return text;
}

void uPanel3::DrawTransparentPicture(const GraPicture& picture, int x, int y, uint32_t maskColour, QPainter& target)
{
    if (picture.Type() != GraPicture::picBitmap)
        return;
    QImage image = picture.Pixels();
    if (image.isNull())
        return;
    // This format gives each pixel an alpha byte that can be cleared and the QRgb layout that the
    // row pointer below assumes.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is dropped on both sides of the comparison, so only red, green and blue must match,
    // and exactly.
    const QRgb mask = ui::ColourFromNumber(maskColour).rgb() & 0x00FFFFFFu;
    for (int row = 0; row < image.height(); ++row) {
        // scanLine() detaches the image from shared data, so the picture held by the panel keeps
        // its own pixels.
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < image.width(); ++column) {
            if ((pixels[column] & 0x00FFFFFFu) == mask)
                pixels[column] = 0;
        }
    }
    target.drawImage(QPoint(x, y), image);
}

void uPanel3::Render(QPainter& painter)
{
    const int w = width();
    const int h = height();
    // A QImage without area is null and cannot be painted on.
    if (w <= 0 || h <= 0)
        return;
    const bool down = m_value == 1;

    // Box and picture are composed off-screen and reach the window in one copy.
    QImage surface(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill gives a known ground wherever the box drawing
    // leaves something uncovered.
    surface.fill(Qt::black);
    {
        // The inner block ends this painter before the surface is copied to the window.
        QPainter off(&surface);
        const QRect whole(0, 0, w, h);
        VTCommonControlsv3::RECT rct;
        rct.Right = w;
        rct.Bottom = h;
        if (!down) {
            if (m_displayUnPressedBevel) {
                if (m_boxType == 0)
                    clsRenderer->DrawLargeOuterBox(&off, rct, static_cast<int32_t>(m_unPressedInnerColour));
                else if (m_boxType == 1)
                    clsRenderer->DrawCurvedOuterBox(&off, rct, static_cast<int32_t>(m_unPressedInnerColour));
            } else {
                off.fillRect(whole, ui::ColourFromNumber(m_unPressedInnerColour));
            }
        } else {
            if (m_displayPressedBevel) {
                if (m_boxType == 0)
                    clsRenderer->DrawLargeInnerBox(&off, rct, static_cast<int32_t>(m_pressedInnerColour));
                else if (m_boxType == 1)
                    clsRenderer->DrawSmallInnerBox(&off, rct, static_cast<int32_t>(m_pressedInnerColour));
            } else {
                off.fillRect(whole, ui::ColourFromNumber(m_pressedInnerColour));
            }
        }

        const GraPicture::PictureType type = m_picture.Type();
        if (type != GraPicture::picNone) {
            const QSize size = PictureSize(m_picture);
            // The picture sinks by 2 pixels while a button, check box or option is down; a plain
            // panel's picture and the caption stay put.
            const int shift = (m_style != p3sPanel && down) ? 2 : 0;
            // A picture 35 wide in a panel 100 wide gives 32.5 and lands at 32; pressed, 34.5
            // lands at 34. The even shift keeps the rounding in the same direction, so the move is
            // exactly 2.
            const int x = roundEven((w - size.width()) / 2.0 + shift);
            // With a caption the picture moves up to 6 pixels from the top, leaving the lower part
            // to the text.
            const int y = m_caption.isEmpty() ? roundEven((h - size.height()) / 2.0 + shift) : 6 + shift;
            if (type == GraPicture::picBitmap) {
                if (m_useMaskColour)
                    DrawTransparentPicture(m_picture, x, y, m_maskColour, off);
                else
                    off.drawImage(QPoint(x, y), m_picture.Pixels());
            } else if (type == GraPicture::picIcon) {
                off.drawImage(QPoint(x, y), m_picture.Pixels());
            }
        }
    }
    painter.drawImage(QPoint(0, 0), surface);

    if (m_caption.isEmpty())
        return;
    uint32_t colour;
    // A disabled caption takes its colour from the scheme, even when the text colours are custom
    // ones.
    if (isEnabled())
        colour = down ? m_innerTextColour : m_textColour;
    else
        colour = static_cast<uint32_t>(down ? clsRenderer->MainColour() : clsRenderer->InnerColour());
    // ForeColour() thus reports the colour of the last caption drawn; a paint without a caption
    // leaves it alone.
    m_foreColour = colour;
    painter.setPen(ui::ColourFromNumber(colour));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QString text = WrapCaption(m_caption, w, metrics);
    const QStringList lines = text.split(kCrLf);
    const double lineHeight = metrics.height();
    const double total = lineHeight * static_cast<double>(lines.size());
    // With two lines of 15 pixels in a height of 100, the text starts at 35 without a picture.
    // With one it starts at 64, so that it ends 6 pixels above the bottom edge.
    double top = m_picture.IsEmpty() ? (h - total) / 2.0 : h - 6 - total;
    for (const QString& line : lines) {
        const double left = (w - metrics.horizontalAdvance(line)) / 2.0;
        // drawText() takes the baseline at this point, hence the ascent added to the line's top.
        painter.drawText(QPointF(left, top + metrics.ascent()), line);
        top += lineHeight;
    }
}
