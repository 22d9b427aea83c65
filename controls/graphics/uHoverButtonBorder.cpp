// The hover button's face: classic raised and sunken edges, the flat coloured border, the push-button
// face drawn by the control's style (in place of the platform's visual styles) and the focus cue.

#include "controls/graphics/uHoverButton.h"

#include "platform/ui/Colours.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <set>
#include <utility>

namespace {

// Edge kinds and sides of a classic edge.
constexpr int kRaisedOuter = 1;
constexpr int kSunkenOuter = 2;
constexpr int kRaisedInner = 4;
constexpr int kSunkenInner = 8;
constexpr int kSideLeft = 1;
constexpr int kSideTop = 2;
constexpr int kSideRight = 4;
constexpr int kSideBottom = 8;
constexpr int kAllSides = 15;

QColor SystemColour(uint32_t index)
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

// One ring of an edge: the top and left lines in one colour, then the bottom and right lines in
// the other, along the outermost pixels of (left, top, right, bottom), right and bottom exclusive.
void DrawRing(QPainter& painter, int left, int top, int right, int bottom, int sides, const QColor& topLeft,
              const QColor& bottomRight)
{
    if (right <= left || bottom <= top)
        return;
    if (sides & kSideTop)
        painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, top)), topLeft);
    if (sides & kSideLeft)
        painter.fillRect(QRect(QPoint(left, top), QPoint(left, bottom - 1)), topLeft);
    if (sides & kSideBottom)
        painter.fillRect(QRect(QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1)), bottomRight);
    if (sides & kSideRight)
        painter.fillRect(QRect(QPoint(right - 1, top), QPoint(right - 1, bottom - 1)), bottomRight);
}

// The platform's classic edge: an outer ring on the outermost pixels and an inner ring inside it
// (or on the outermost pixels when there is no outer ring).
void DrawEdge(QPainter& painter, int left, int top, int right, int bottom, int edge, int sides)
{
    const int outer = edge & (kRaisedOuter | kSunkenOuter);
    const int inner = edge & (kRaisedInner | kSunkenInner);
    if (outer == kRaisedOuter)
        DrawRing(painter, left, top, right, bottom, sides, SystemColour(ui::sc3DLight),
                 SystemColour(ui::sc3DDarkShadow));
    else if (outer == kSunkenOuter)
        DrawRing(painter, left, top, right, bottom, sides, SystemColour(ui::scButtonShadow),
                 SystemColour(ui::scButtonHighlight));
    if (outer) {
        if (sides & kSideLeft)
            ++left;
        if (sides & kSideTop)
            ++top;
        if (sides & kSideRight)
            --right;
        if (sides & kSideBottom)
            --bottom;
    }
    if (inner == kRaisedInner)
        DrawRing(painter, left, top, right, bottom, sides, SystemColour(ui::scButtonHighlight),
                 SystemColour(ui::scButtonShadow));
    else if (inner == kSunkenInner)
        DrawRing(painter, left, top, right, bottom, sides, SystemColour(ui::sc3DDarkShadow),
                 SystemColour(ui::sc3DLight));
}

// The platform's focus rectangle: a dotted outline (every other pixel) drawn by inverting.
void DrawFocusRect(QPainter& painter, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    std::set<std::pair<int, int>> outline;
    for (int x = left; x < right; ++x) {
        outline.insert({x, top});
        outline.insert({x, bottom - 1});
    }
    for (int y = top; y < bottom; ++y) {
        outline.insert({left, y});
        outline.insert({right - 1, y});
    }
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const auto& [x, y] : outline)
        if (((x - left) + (y - top)) % 2 == 0)
            painter.fillRect(QRect(x, y, 1, 1), Qt::white);
    painter.restore();
}

} // namespace

void uHoverButton::UpdateBorderWidth()
{
    switch (m_borderStyle) {
    case hcsThinBorder:
        m_borderWidth = 1;
        break;
    case hcsThickBorder:
        m_borderWidth = 2;
        break;
    case hcsFlatBorder:
        m_borderWidth = 0;
        break;
    default:
        // Another value leaves the width as it was.
        break;
    }
}

// The face for a state: a popup border shows only under the pointer and is flat whenever the
// pointer left during a mouse event; otherwise raised at rest and hovered, sunken when pressed.
int32_t uHoverButton::GetEdgeFlags(hcState s) const
{
    int32_t flags = 0;
    if (m_borderPopup && (m_leftDuringEvent || s == hcNormal))
        flags = edgeFlat;
    else if (s == hcNormal || s == hcHover)
        flags = edgeRaised;
    else if (s == hcdown)
        flags = edgeSunken;
    if (!Enabled())
        flags += edgeDisabled;
    return flags;
}

int32_t uHoverButton::GetThemeStateId(int32_t edgeFlags, const QString& /*themeClass*/) const
{
    if (edgeFlags & edgeDisabled)
        return tsDisabled;
    switch (edgeFlags) {
    case edgeRaised:
        if (m_borderPopup)
            return tsHot;
        return FocusCue() ? tsDefaulted : tsNormal;
    case edgeSunken:
        return tsPressed;
    case edgeFlat:
        return FocusCue() ? tsDefaulted : tsNormal;
    default:
        return tsNormal;
    }
}

// The focus cue shows while the control has the focus, or while it is the host's default button
// and no button-like control is active.
bool uHoverButton::FocusCue() const
{
    return m_showFocusRect && (m_hasFocus || (!m_buttonControlActive && m_default));
}

bool uHoverButton::ShowsPressed() const
{
    return m_currentState == hcdown || (m_style != hcButton && m_value);
}

void uHoverButton::DrawBorder(QPainter& painter, const QRect& face)
{
    // A control that sits in no container has no border.
    if (!parentWidget())
        return;
    hcState s = m_currentState;
    if (m_style != hcButton && m_value)
        s = hcdown;
    const int32_t flags = GetEdgeFlags(s);
    if (ThemeInUse()) {
        DrawThemeFace(painter, face, GetThemeStateId(flags, QStringLiteral("Button")));
        return;
    }
    const int left = face.left();
    const int top = face.top();
    const int right = face.left() + face.width();
    const int bottom = face.top() + face.height();
    switch (flags & ~edgeDisabled) {
    case edgeRaised:
        if (m_borderStyle == hcsThinBorder) {
            DrawEdge(painter, left, top, right, bottom, kRaisedInner, kAllSides);
        } else if (m_borderStyle == hcsThickBorder) {
            DrawEdge(painter, left, top, right, bottom, kRaisedOuter | kRaisedInner, kSideRight | kSideBottom);
            DrawEdge(painter, left, top, right - 1, bottom - 1, kRaisedInner, kSideLeft | kSideTop);
        } else if (m_borderStyle == hcsFlatBorder) {
            DrawFlatBorder(painter, face, m_borderFillColour, m_borderColour);
        }
        break;
    case edgeSunken:
        if (m_borderStyle == hcsThinBorder || m_borderStyle == hcsThickBorder)
            DrawEdge(painter, left, top, right, bottom, kSunkenOuter, kAllSides);
        else if (m_borderStyle == hcsFlatBorder)
            DrawFlatBorder(painter, face, m_borderDownFillColour, m_borderColour);
        break;
    default:
        break;
    }
    if (FocusCue())
        DrawFocusRect(painter, left + 2, top + 2, right - 2, bottom - 2);
}

// The flat border: a fill (half strength whenever BorderFillTransparency is below 255) and a
// one-pixel outline along the outermost pixels. Both colours are used as the RGB values they are.
void uHoverButton::DrawFlatBorder(QPainter& painter, const QRect& r, uint32_t fillColour, uint32_t lineColour)
{
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    const QColor fill = ui::ColourFromNumber(fillColour & 0x00FFFFFFu);
    const QColor line = ui::ColourFromNumber(lineColour & 0x00FFFFFFu);
    if (m_borderFillTransparency < 255) {
        painter.save();
        painter.setOpacity(128 / 255.0);
        painter.fillRect(QRect(0, 0, right, bottom).intersected(r), fill);
        painter.restore();
    } else {
        painter.fillRect(r, fill);
    }
    if (right < 1 || bottom < 1)
        return;
    painter.fillRect(QRect(QPoint(0, 0), QPoint(right - 1, 0)), line);
    painter.fillRect(QRect(QPoint(right - 1, 0), QPoint(right - 1, bottom - 1)), line);
    painter.fillRect(QRect(QPoint(0, bottom - 1), QPoint(right - 1, bottom - 1)), line);
    painter.fillRect(QRect(QPoint(0, 0), QPoint(0, bottom - 1)), line);
}

// The push-button face of the style for a face state: normal (raised), hot (under the pointer),
// pressed (sunken), disabled, and defaulted (the default button's marking with the focus).
void uHoverButton::DrawThemeFace(QPainter& painter, const QRect& face, int32_t stateId) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = face;
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On | QStyle::State_HasFocus |
                      QStyle::State_Enabled | QStyle::State_Raised);
    option.features = QStyleOptionButton::None;
    switch (stateId) {
    case tsHot:
        option.state |= QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_MouseOver;
        break;
    case tsPressed:
        option.state |= QStyle::State_Enabled | QStyle::State_Sunken;
        break;
    case tsDisabled:
        option.state |= QStyle::State_Raised;
        break;
    case tsDefaulted:
        option.state |= QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_HasFocus;
        option.features |= QStyleOptionButton::DefaultButton;
        break;
    default:
        option.state |= QStyle::State_Enabled | QStyle::State_Raised;
        break;
    }
    painter.save();
    painter.setClipRect(face);
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    painter.restore();
}
