#include "controls/graphics/uSplitPanel.h"

#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "platform/ui/Twips.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t roundEven(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        return rounded > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

int32_t toTwipsX(double pixels)
{
    return roundEven(pixels * ui::TwipsPerPixelX());
}

int32_t toTwipsY(double pixels)
{
    return roundEven(pixels * ui::TwipsPerPixelY());
}

int32_t toPixelsX(double twips)
{
    return roundEven(twips / ui::TwipsPerPixelX());
}

// A stored number of the given range, or the default for a missing, damaged or out-of-range entry.
int32_t readNumber(const ui::PropertyBag& bag, const char* name, int32_t fallback, int64_t low, int64_t high)
{
    const QVariant value = bag.ReadProperty(QLatin1String(name), fallback);
    const int kind = value.metaType().id();
    if (kind != QMetaType::Int && kind != QMetaType::UInt && kind != QMetaType::LongLong)
        return fallback;
    const qlonglong number = value.toLongLong();
    if (number < low || number > high)
        return fallback;
    return static_cast<int32_t>(number);
}

// The strip over the separator: a transparent mouse target, handled by the panel.
class SeparatorStrip : public QWidget {
public:
    explicit SeparatorStrip(uSplitPanel* panel) : QWidget(panel), m_panel(panel)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("imgSeparator"));
    }

protected:
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override
    {
        m_panel->SeparatorPress(event->button(), event->position().x());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_panel->SeparatorMove(event->buttons(), event->position().x());
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_panel->SeparatorRelease(); }

private:
    uSplitPanel* m_panel;
};

} // namespace

uSplitPanel::uSplitPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_separator = new SeparatorStrip(this);
    LocalisationFN::InitLocalisation(true);
    SetGraphicsRenderer(GraphicFunctions::GetGlobalRenderer());
    applyPointer();
}

uSplitPanel::~uSplitPanel()
{
    disconnect(m_rendererConnection);
    clsRenderer.reset();
    GraphicFunctions::ReleaseGlobalRenderer();
}

void uSplitPanel::repaintNow()
{
    ++m_repaints;
    repaint();
}

void uSplitPanel::UpdateDisplay()
{
    repaintNow();
}

void uSplitPanel::applyPointer()
{
    m_separator->setCursor(m_movable ? Qt::SplitHCursor : Qt::ArrowCursor);
}

int32_t uSplitPanel::limitPosition(int64_t candidate) const
{
    // The upper bound first: when the range is empty the minimum left holds.
    const int64_t high = static_cast<int64_t>(width()) - m_minRight;
    return static_cast<int32_t>(std::max<int64_t>(m_minLeft, std::min(candidate, high)));
}

// ---- Properties --------------------------------------------------------------------------------

int32_t uSplitPanel::MinLeftWidth() const
{
    return toTwipsX(m_minLeft);
}

void uSplitPanel::SetMinLeftWidth(int32_t twips)
{
    m_minLeft = toPixelsX(twips);
    repaintNow();
    Q_EMIT PropertyChanged(QStringLiteral("MinLeftWidth"));
}

int32_t uSplitPanel::MinRightWidth() const
{
    return toTwipsX(m_minRight);
}

void uSplitPanel::SetMinRightWidth(int32_t twips)
{
    m_minRight = toPixelsX(twips);
    repaintNow();
    Q_EMIT PropertyChanged(QStringLiteral("MinRightWidth"));
}

int32_t uSplitPanel::SeparatorPosition() const
{
    return toTwipsX(m_position);
}

void uSplitPanel::SetSeparatorPosition(int32_t twips)
{
    m_position = limitPosition(toPixelsX(twips));
    repaintNow();
    Q_EMIT PropertyChanged(QStringLiteral("SeparatorPosition"));
}

int32_t uSplitPanel::SeparatorWidth() const
{
    return toTwipsX(m_separatorWidth);
}

void uSplitPanel::SetSeparatorWidth(int32_t twips)
{
    const int32_t high = std::clamp(width(), 4, static_cast<int>(std::numeric_limits<int16_t>::max()));
    m_separatorWidth = static_cast<int16_t>(std::clamp(toPixelsX(twips), 4, high));
    repaintNow();
    Q_EMIT PropertyChanged(QStringLiteral("SeparatorWidth"));
}

void uSplitPanel::SetVerticalSepMoveable(bool movable)
{
    m_movable = movable;
    applyPointer();
    Q_EMIT PropertyChanged(QStringLiteral("VerticalSepMoveable"));
}

void uSplitPanel::SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer)
{
    if (!renderer)
        return;
    if (renderer != clsRenderer) {
        disconnect(m_rendererConnection);
        clsRenderer = renderer;
        m_rendererConnection =
            connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uSplitPanel::repaintNow);
    }
    repaintNow();
}

int32_t uSplitPanel::hWnd()
{
    return static_cast<int32_t>(winId());
}

tyPOSITION uSplitPanel::LeftPanel() const
{
    return {toTwipsX(m_left[0]), toTwipsY(m_left[1]), toTwipsX(static_cast<double>(m_left[2]) - m_left[0]),
            toTwipsY(static_cast<double>(m_left[3]) - m_left[1])};
}

tyPOSITION uSplitPanel::RightPanel() const
{
    return {toTwipsX(m_right[0]), toTwipsY(m_right[1]), toTwipsX(static_cast<double>(m_right[2]) - m_right[0]),
            toTwipsY(static_cast<double>(m_right[3]) - m_right[1])};
}

// ---- Persistence -------------------------------------------------------------------------------

void uSplitPanel::InitProperties()
{
    m_minLeft = 60;
    m_minRight = 60;
    m_separatorWidth = 8;
    SetVerticalSepMoveable(true);
    m_position = 120;
}

void uSplitPanel::ReadProperties(const ui::PropertyBag& bag)
{
    constexpr int64_t low32 = std::numeric_limits<int32_t>::min();
    constexpr int64_t high32 = std::numeric_limits<int32_t>::max();
    m_minLeft = readNumber(bag, "MinLeftWidth", 60, low32, high32);
    m_minRight = readNumber(bag, "MinRightWidth", 60, low32, high32);
    m_separatorWidth = static_cast<int16_t>(
        readNumber(bag, "SeparatorWidth", 8, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    const QVariant movable = bag.ReadProperty(QStringLiteral("VerticalSepMoveable"), true);
    SetVerticalSepMoveable(movable.metaType().id() == QMetaType::Bool ? movable.toBool() : true);
    m_position = std::max(readNumber(bag, "SeparatorPosition", 120, low32, high32), 4);
}

void uSplitPanel::WriteProperties(ui::PropertyBag& bag) const
{
    const auto write = [&bag](const char* key, const QVariant& value, const QVariant& defaultValue) {
        try {
            bag.WriteProperty(QLatin1String(key), value, defaultValue);
        } catch (...) {
        }
    };
    write("MinLeftWidth", m_minLeft, 60);
    write("MinRightWidth", m_minRight, 60);
    write("SeparatorWidth", static_cast<int32_t>(m_separatorWidth), 8);
    write("VerticalSepMoveable", m_movable, true);
    write("SeparatorPosition", m_position, 120);
}

// ---- Display -----------------------------------------------------------------------------------

void uSplitPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Render(painter);
}

void uSplitPanel::Render(QPainter& painter)
{
    const int32_t w = width();
    const int32_t h = height();
    const double half = m_separatorWidth / 2.0;
    QImage off(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    off.fill(Qt::black);
    {
        QPainter offPainter(&off);
        if (clsRenderer)
            clsRenderer->DrawOuterBox(&offPainter, {0, 0, w, h}, clsRenderer->MainColour());
        m_stripLeft = m_position - half;
        m_separator->setGeometry(static_cast<int>(std::floor(m_stripLeft)), 0, std::max<int>(m_separatorWidth, 0), h);
        m_left[0] = 4;
        m_left[1] = 4;
        m_left[2] = roundEven(m_position - half);
        m_left[3] = roundEven(h - 6.0);
        m_right[0] = roundEven(m_position + half);
        m_right[1] = 4;
        m_right[2] = roundEven(w - 6.0);
        m_right[3] = roundEven(h - 6.0);
        if (clsRenderer) {
            clsRenderer->DrawInnerBox(&offPainter, {m_left[0], m_left[1], m_left[2], m_left[3]},
                                      clsRenderer->InnerColour());
            clsRenderer->DrawInnerBox(&offPainter, {m_right[0], m_right[1], m_right[2], m_right[3]},
                                      clsRenderer->InnerColour());
        }
    }
    painter.drawImage(0, 0, off);
    Q_EMIT VerticalSeparatorMoved();
}

void uSplitPanel::resizeEvent(QResizeEvent*)
{
    repaintNow();
}

// ---- Dragging the separator --------------------------------------------------------------------

void uSplitPanel::SeparatorPress(Qt::MouseButton button, double x)
{
    if (button != Qt::LeftButton || !m_movable)
        return;
    m_grabOffset = roundEven(x);
    m_dragging = true;
    repaintNow();
}

void uSplitPanel::SeparatorMove(Qt::MouseButtons buttons, double x)
{
    if (!m_movable || !m_dragging || buttons != Qt::LeftButton)
        return;
    const int32_t offset = roundEven(x - m_grabOffset);
    const int32_t candidate = limitPosition(static_cast<int64_t>(m_position) + offset);
    if (candidate == m_position)
        return;
    m_position = candidate;
    repaintNow();
}

void uSplitPanel::SeparatorRelease()
{
    m_dragging = false;
}
