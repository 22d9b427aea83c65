#include "controls/graphics/uTabStrip3.h"

#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/frmGraphicsHolder.h"
#include "platform/ui/Colours.h"
#include "platform/ui/InputCodes.h"
#include "platform/ui/Twips.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Red 192, green 192, blue 255: the strip's back colour, also where no tab is drawn.
constexpr uint32_t kBackColour = 0xFFC0C0u;
constexpr int kMaxTabs = 100;
constexpr int kMaxTabSize = 10000;
constexpr int kEdgeReach = 20;

int32_t intValue(const QVariant& value, int32_t fallback)
{
    // Only numbers: text or bytes that look like one are a damaged entry.
    const int kind = value.metaType().id();
    if (kind != QMetaType::Int && kind != QMetaType::UInt && kind != QMetaType::LongLong)
        return fallback;
    const qlonglong number = value.toLongLong();
    if (number < INT32_MIN || number > INT32_MAX)
        return fallback;
    return static_cast<int32_t>(number);
}

int32_t roundEven(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= INT32_MIN && rounded <= INT32_MAX))
        return 0;
    return static_cast<int32_t>(rounded);
}

bool isVertical(int32_t orientation)
{
    return orientation < uTabStrip3::tsoTop;
}

} // namespace

uTabStrip3::uTabStrip3(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    m_creating = true;
    LocalisationFN::InitLocalisation(true);
    SetGraphicsRenderer(GraphicFunctions::GetGlobalRenderer());
    m_captions = QStringList{QStringLiteral("Caption 1")};
    m_font = QFont();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::ColourFromNumber(kBackColour));
    setPalette(pal);
    m_creating = false;
}

uTabStrip3::~uTabStrip3()
{
    disconnect(m_rendererConnection);
    clsRenderer.reset();
    GraphicFunctions::ReleaseGlobalRenderer();
}

// ---- Redraws and notices -----------------------------------------------------------------------

void uTabStrip3::requestRedraw()
{
    ++m_redrawRequests;
    update();
}

void uTabStrip3::changeNotice(const char* name)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(name));
}

void uTabStrip3::UpdateDisplay()
{
    repaint();
}

void uTabStrip3::rendererChanged()
{
    if (m_followsRenderer && clsRenderer)
        m_textColour = static_cast<uint32_t>(clsRenderer->TextColour());
    requestRedraw();
}

void uTabStrip3::SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer)
{
    if (!renderer)
        return;
    if (renderer != clsRenderer) {
        disconnect(m_rendererConnection);
        clsRenderer = renderer;
        m_rendererConnection =
            connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uTabStrip3::rendererChanged);
    }
    if (!m_creating)
        rendererChanged();
}

// ---- Properties --------------------------------------------------------------------------------

void uTabStrip3::SetFont(const QFont& font)
{
    // A QFont carries no character set: the library keeps the localisation's choice itself.
    m_font = font;
    requestRedraw();
    changeNotice("Font");
}

void uTabStrip3::SetTextColour(uint32_t colour)
{
    m_textColour = colour;
    m_followsRenderer = clsRenderer && colour == static_cast<uint32_t>(clsRenderer->TextColour());
    requestRedraw();
    changeNotice("TextColour");
}

void uTabStrip3::resizeCaptions()
{
    while (m_captions.size() > m_tabs)
        m_captions.removeLast();
    while (m_captions.size() < m_tabs)
        m_captions.append(QString());
}

void uTabStrip3::SetTabs(int32_t tabs)
{
    m_tabs = static_cast<int16_t>(std::clamp(tabs, 1, kMaxTabs));
    m_selectedTab = std::clamp<int16_t>(m_selectedTab, 1, m_tabs);
    resizeCaptions();
    requestRedraw();
    changeNotice("Tabs");
}

QString uTabStrip3::TabCaption(int32_t index) const
{
    if (index < 1 || index > m_tabs || index > m_captions.size())
        return QString();
    return m_captions.at(index - 1);
}

void uTabStrip3::SetTabCaption(int32_t index, const QString& caption)
{
    if (index < 1 || index > m_tabs || index > m_captions.size())
        return;
    m_captions[index - 1] = caption;
    requestRedraw();
    changeNotice("TabCaption");
}

void uTabStrip3::SetSelectedTab(int32_t tab)
{
    const int16_t limited = static_cast<int16_t>(std::clamp<int32_t>(tab, 1, m_tabs));
    if (limited == m_selectedTab)
        return;
    int16_t previous = m_selectedTab;
    m_selectedTab = limited;
    requestRedraw();
    changeNotice("SelectedTab");
    Q_EMIT Click(previous);
}

void uTabStrip3::SetTabSize(int32_t size)
{
    m_tabSize = std::clamp(size, 0, kMaxTabSize);
    requestRedraw();
    changeNotice("TabSize");
}

void uTabStrip3::SetTabOrientation(int32_t orientation)
{
    m_orientation = orientation;
    requestRedraw();
    changeNotice("TabOrientation");
}

void uTabStrip3::SetDisplayOppositeEdge(bool display)
{
    m_displayOppositeEdge = display;
    requestRedraw();
    changeNotice("DisplayOppositeEdge");
}

// ---- Persistence -------------------------------------------------------------------------------

void uTabStrip3::InitProperties()
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSizeF(12);
    m_font = font;
    m_displayOppositeEdge = true;
    m_orientation = tsoLeft;
    m_textColour = static_cast<uint32_t>(clsRenderer->TextColour());
    m_followsRenderer = true;
    m_tabs = 3;
    m_captions = QStringList{QStringLiteral("Caption 1"), QString(), QString()};
    m_selectedTab = 1;
    resize(90, height());
}

void uTabStrip3::ReadProperties(const ui::PropertyBag& bag)
{
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"), m_font);
    if (font.metaType().id() == QMetaType::QFont)
        m_font = font.value<QFont>();
    const int32_t rendererColour = clsRenderer->TextColour();
    m_textColour =
        static_cast<uint32_t>(intValue(bag.ReadProperty(QStringLiteral("TextColour"), rendererColour), rendererColour));
    m_followsRenderer = m_textColour == static_cast<uint32_t>(rendererColour);
    // A damaged count or selection is limited, so that the caption list and the hit test stay whole.
    m_tabs = static_cast<int16_t>(std::clamp(intValue(bag.ReadProperty(QStringLiteral("Tabs"), 3), 3), 1, kMaxTabs));
    m_captions.clear();
    for (int i = 1; i <= m_tabs; ++i) {
        const QVariant caption = bag.ReadProperty(QStringLiteral("Caption%1").arg(i), QString());
        m_captions.append(caption.metaType().id() == QMetaType::QString ? caption.toString() : QString());
    }
    m_selectedTab = static_cast<int16_t>(
        std::clamp<int32_t>(intValue(bag.ReadProperty(QStringLiteral("SelectedTab"), 1), 1), 1, m_tabs));
    m_tabSize = std::clamp(intValue(bag.ReadProperty(QStringLiteral("TabSize"), 0), 0), 0, kMaxTabSize);
    m_orientation = intValue(bag.ReadProperty(QStringLiteral("TabOrientation"), tsoRight), tsoRight);
    const QVariant edge = bag.ReadProperty(QStringLiteral("DisplayOppositeEdge"), true);
    m_displayOppositeEdge = edge.metaType().id() == QMetaType::Bool ? edge.toBool() : true;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::ColourFromNumber(kBackColour));
    setPalette(pal);
}

void uTabStrip3::WriteProperties(ui::PropertyBag& bag) const
{
    const auto write = [&bag](const QString& key, const QVariant& value, const QVariant& defaultValue) {
        try {
            bag.WriteProperty(key, value, defaultValue);
        } catch (...) {
        }
    };
    // The font is always kept.
    write(QStringLiteral("Font"), m_font, QVariant());
    write(QStringLiteral("TextColour"), static_cast<int32_t>(m_textColour), clsRenderer->TextColour());
    write(QStringLiteral("Tabs"), static_cast<int32_t>(m_tabs), 3);
    for (int i = 1; i <= m_tabs; ++i)
        write(QStringLiteral("Caption%1").arg(i), TabCaption(i), QString());
    write(QStringLiteral("SelectedTab"), static_cast<int32_t>(m_selectedTab), 1);
    write(QStringLiteral("TabSize"), m_tabSize, 0);
    write(QStringLiteral("TabOrientation"), m_orientation, static_cast<int32_t>(tsoRight));
    write(QStringLiteral("DisplayOppositeEdge"), m_displayOppositeEdge, true);
}

// ---- Drawing -----------------------------------------------------------------------------------

int32_t uTabStrip3::TabLengthFor(int32_t length, int32_t tabs, int32_t tabSize)
{
    if (tabs < 1)
        return 0;
    if (tabSize != 0)
        return tabSize;
    return roundEven(static_cast<double>(length) / tabs);
}

void uTabStrip3::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Render(painter);
}

void uTabStrip3::Render(QPainter& painter)
{
    const int32_t length = isVertical(m_orientation) ? height() : width();
    m_tabLength = TabLengthFor(length, m_tabs, m_tabSize);
    if (m_tabs < 1)
        return;
    // The strip is drawn whole first (the part beyond fixed-size tabs in the back colour), then
    // the captions over it.
    QImage off(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    off.fill(ui::ColourFromNumber(kBackColour));
    {
        QPainter offPainter(&off);
        for (int32_t i = 1; i <= m_tabs; ++i) {
            const int64_t start64 = static_cast<int64_t>(i - 1) * m_tabLength;
            if (start64 > length)
                break;
            const int32_t start = static_cast<int32_t>(start64);
            const int32_t size = m_tabSize >= 1 ? m_tabSize : (i == m_tabs ? length - start : m_tabLength);
            drawTab(offPainter, i, start, size);
        }
    }
    painter.drawImage(0, 0, off);
    int nextLineY = 0;
    for (int32_t i = 1; i <= m_tabs; ++i) {
        const QString caption = TabCaption(i);
        if (caption.isEmpty())
            continue;
        const int64_t start64 = static_cast<int64_t>(i - 1) * m_tabLength;
        const int32_t start = static_cast<int32_t>(std::min<int64_t>(start64, INT32_MAX));
        const int32_t size = m_tabSize >= 1 ? m_tabSize : (i == m_tabs ? length - start : m_tabLength);
        drawCaption(painter, caption, start, size, nextLineY);
    }
}

void uTabStrip3::drawTab(QPainter& painter, int32_t tab, int32_t start, int32_t size) const
{
    if (!clsRenderer || !clsRenderer->GraphicsHolder())
        return;
    const bool vertical = m_orientation == tsoLeft || m_orientation == tsoRight;
    if (!vertical && m_orientation != tsoTop && m_orientation != tsoBottom)
        return;
    const QImage& skin = clsRenderer->GraphicsHolder()->picRenderTabs[vertical ? 0 : 1];
    const int32_t depth = vertical ? width() : height();
    const bool selected = tab == m_selectedTab;
    const bool first = tab == 1;
    const bool last = tab == m_tabs;
    const int startTile = selected ? (first ? 0 : 27) : (first ? 109 : 54);
    const int middleTile = selected ? (first ? 9 : 36) : 64;
    const int endTile = selected ? (last ? 100 : 18) : (last ? 118 : 72);

    // One part: the skin's run tile [tile, tile + 9) by its depth band, stretched onto the target.
    const auto part = [&](int runFrom, int runTo, int tile, int depthFrom, int depthTo, int bandFrom, int bandTo) {
        if (runTo <= runFrom || depthTo <= depthFrom)
            return;
        QRect target;
        QRect source;
        if (vertical) {
            target = QRect(depthFrom, runFrom, depthTo - depthFrom, runTo - runFrom);
            source = QRect(bandFrom, tile, bandTo - bandFrom, 9);
        } else {
            target = QRect(runFrom, depthFrom, runTo - runFrom, depthTo - depthFrom);
            source = QRect(tile, bandFrom, 9, bandTo - bandFrom);
        }
        painter.drawImage(target, skin, source);
    };
    const auto piece = [&](int runFrom, int runTo, int tile) {
        if (m_orientation == tsoLeft || m_orientation == tsoTop) {
            const int e = m_displayOppositeEdge ? std::max(0, depth - 9) : depth;
            part(runFrom, runTo, tile, 0, 24, 0, 24);
            if (e > 24)
                part(runFrom, runTo, tile, 24, e, 24, 27);
            if (m_displayOppositeEdge)
                part(runFrom, runTo, tile, e, e + 9, 25, 34);
        } else {
            const int s = m_displayOppositeEdge ? 9 : 0;
            if (m_displayOppositeEdge)
                part(runFrom, runTo, tile, 0, 9, 34, 43);
            if (depth - 24 > s)
                part(runFrom, runTo, tile, s, depth - 24, 42, 44);
            part(runFrom, runTo, tile, depth - 24, depth, 44, 68);
        }
    };
    piece(start, start + 9, startTile);
    if (start + size - 9 > start + 9)
        piece(start + 9, start + size - 9, middleTile);
    piece(start + size - 9, start + size, endTile);
}

void uTabStrip3::drawCaption(QPainter& painter, const QString& caption, int32_t start, int32_t size,
                             int& nextLineY) const
{
    QFont font = m_font;
    font.setFamily(QStringLiteral("Arial"));
    // A font given in pixels keeps its pixel size.
    const int pixelHeight =
        m_font.pointSizeF() > 0 ? roundEven(20.0 * m_font.pointSizeF() / ui::TwipsPerPixelY()) : m_font.pixelSize();
    font.setPixelSize(std::clamp(pixelHeight, 1, 1000));
    painter.save();
    painter.setFont(font);
    painter.setPen(ui::ColourFromNumber(m_textColour));
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(caption);
    const double h = metrics.height();
    const double s = start;
    const double z = size;
    // The reference point is the text cell's top left corner, as the platform's text output takes it.
    switch (m_orientation) {
    case tsoLeft:
        painter.translate(2, s + z - (z - w) / 2);
        painter.rotate(-90);
        break;
    case tsoRight:
        painter.translate(width() - 2, s + (z - w) / 2);
        painter.rotate(90);
        break;
    case tsoTop:
        painter.translate(s + (z - w) / 2, 2);
        break;
    case tsoBottom:
        painter.translate(s + (z - w) / 2, height() - 7 - h);
        break;
    default:
        // No position: one caption below another from the top left corner.
        painter.translate(0, nextLineY);
        nextLineY += static_cast<int>(std::ceil(h));
        break;
    }
    painter.drawText(QPointF(0, metrics.ascent()), caption);
    painter.restore();
}

// ---- Size --------------------------------------------------------------------------------------

void uTabStrip3::resizeEvent(QResizeEvent*)
{
    if (width() * ui::TwipsPerPixelX() < 360) {
        resize(ui::TwipsToPixelsX(360), height());
        return;
    }
    if (height() * ui::TwipsPerPixelY() < 1000) {
        resize(width(), ui::TwipsToPixelsY(1000));
        return;
    }
    requestRedraw();
    Q_EMIT Resize();
}

// ---- Mouse and dragging ------------------------------------------------------------------------

void uTabStrip3::Press(int16_t Button, int16_t Shift, float X, float Y)
{
    if (Button != 0)
        Q_EMIT MouseDown(Button, Shift, X, Y);
    bool near = false;
    switch (m_orientation) {
    case tsoLeft:
        near = X <= kEdgeReach;
        break;
    case tsoRight:
        near = X >= width() - kEdgeReach;
        break;
    case tsoTop:
        near = Y <= kEdgeReach;
        break;
    case tsoBottom:
        near = Y >= height() - kEdgeReach;
        break;
    default:
        break;
    }
    // Before the first repaint, or with more tabs than pixels, the tab length is 0: nothing is hit.
    if (!near || m_tabLength <= 0)
        return;
    const double run = isVertical(m_orientation) ? Y : X;
    const int64_t at = static_cast<int64_t>(std::nearbyint(run));
    SetSelectedTab(static_cast<int32_t>(std::clamp<int64_t>(at / m_tabLength + 1, INT32_MIN, INT32_MAX)));
}

void uTabStrip3::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    Press(ui::MouseButtonCode(event->button()), ui::ShiftKeyCode(event->modifiers()), static_cast<float>(at.x()),
          static_cast<float>(at.y()));
}

void uTabStrip3::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    Q_EMIT MouseUp(ui::MouseButtonCode(event->button()), ui::ShiftKeyCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void uTabStrip3::mouseDoubleClickEvent(QMouseEvent*)
{
    Q_EMIT DblClick();
}

void uTabStrip3::dragOver(QDropEvent* event)
{
    event->acceptProposedAction();
    const QPointF at = event->position();
    Press(0, ui::ShiftKeyCode(event->modifiers()), static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void uTabStrip3::dragEnterEvent(QDragEnterEvent* event)
{
    dragOver(event);
}

void uTabStrip3::dragMoveEvent(QDragMoveEvent* event)
{
    dragOver(event);
}

void uTabStrip3::dropEvent(QDropEvent* event)
{
    event->ignore();
}
