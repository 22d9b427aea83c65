// The hover button's painting: one repaint composes the whole face in a memory image and shows it
// in one block.

#include "controls/graphics/uHoverButton.h"

#include "controls/graphics/cGeneralHelper.h"
#include "platform/ui/Colours.h"
#include "platform/vbrt/Conversions.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <limits>

namespace {

// While a control reads what lies behind it, Qt may deliver pending resizes and paints to hover
// buttons: they show the face they have rather than composing a new one meanwhile.
int g_readingForm = 0;

QColor Translated(uint32_t oleColour)
{
    const int32_t rgb = GeneralHelper().TranslateColour(static_cast<int32_t>(oleColour));
    return ui::ColourFromNumber(static_cast<uint32_t>(rgb) & 0x00FFFFFFu);
}

// A colour used as the RGB value it stands as, without looking up system colours.
QColor AsRgb(uint32_t colour)
{
    return ui::ColourFromNumber(colour & 0x00FFFFFFu);
}

int ToInt(int64_t value)
{
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace

// A repaint: compose the face now and show it.
bool uHoverButton::Paint()
{
    if (m_readingProperties)
        return true;
    const QPointer<uHoverButton> self(this);
    PaintFace();
    if (!self)
        return false;
    m_faceFresh = true;
    update();
    return true;
}

void uHoverButton::paintEvent(QPaintEvent* /*event*/)
{
    if (m_readingParent)
        return;
    // The platform's paint notice runs the paint handler, unless a repaint has just composed the
    // face that this notice shows.
    if (!m_faceFresh && g_readingForm == 0)
        PaintFace();
    m_faceFresh = false;
    QPainter painter(this);
    painter.drawImage(0, 0, m_face);
}

void uHoverButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt may deliver a pending resize while a form is being read for a control's face; the face
    // is composed at the next paint then.
    if (g_readingForm > 0) {
        m_faceFresh = false;
        return;
    }
    Paint();
}

// The paint handler (steps of one repaint; nothing of them is kept but the face).
void uHoverButton::PaintFace()
{
    if (m_readingProperties || m_readingParent)
        return;
    const QPointer<uHoverButton> self(this);
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0) {
        m_face = QImage();
        return;
    }
    QImage surface(w, h, QImage::Format_RGB32);
    surface.fill(Qt::black);

    // The background: a solid colour, or the background picture tiled from the origin the host
    // gives (0, 0 unless it says otherwise), moved with the press unless the border is flat.
    int x = 0;
    int y = 0;
    Q_EMIT GetPictureOrg(x, y);
    if (!self)
        return;
    if (m_currentState == hcdown && m_borderStyle != hcsFlatBorder) {
        x = ToInt(static_cast<int64_t>(x) + 1);
        y = ToInt(static_cast<int64_t>(y) + 1);
    }
    QPainter painter(&surface);
    if (m_bgPicture.IsEmpty()) {
        painter.fillRect(QRect(0, 0, w, h), Translated(m_backColour));
    } else if (m_bgPicture.Type() == GraPicture::picBitmap && !m_bgPicture.Pixels().isNull()) {
        painter.setBrushOrigin(x, y);
        painter.fillRect(QRect(0, 0, w, h), QBrush(m_bgPicture.Pixels()));
        painter.setBrushOrigin(0, 0);
    }
    // A background picture that is not a bitmap gives no brush: the background stays unfilled.

    if (m_showBorders)
        DrawBorder(painter, QRect(0, 0, w, h));

    // The form shows through the background and the border: what lies behind the control, that
    // is the form's own drawing and that of the containers between it and the control (each
    // without its other children), is blended over the face.
    if (m_alphaTransparency < 255 && window() != this) {
        const QRect inParent = GetRectInParent();
        QImage formPixels(w, h, QImage::Format_RGB32);
        formPixels.fill(Qt::black);
        QList<QPointer<QWidget>> behind;
        for (QWidget* container = parentWidget(); container; container = container->parentWidget()) {
            behind.prepend(container);
            if (container->isWindow())
                break;
        }
        m_readingParent = true;
        ++g_readingForm;
        {
            QPainter formPainter(&formPixels);
            for (const QPointer<QWidget>& container : behind) {
                if (!container || !self)
                    break;
                const QRect region(mapTo(container, QPoint(0, 0)), size());
                const bool fill = container->isWindow() || container->autoFillBackground();
                container->render(&formPainter, QPoint(0, 0), QRegion(region),
                                  fill ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
            }
        }
        --g_readingForm;
        if (!self)
            return;
        m_readingParent = false;
        painter.setOpacity((255 - m_alphaTransparency) / 255.0);
        painter.drawImage(QRect(0, 0, w, h), formPixels, QRect(0, 0, inParent.width(), inParent.height()));
        painter.setOpacity(1.0);
    }

    // Picture and caption are drawn after the blend, so they are never blended.
    const Layout layout = LayoutContents(&surface);
    DrawPicture(painter, layout.pictureOrigin);
    DrawCaptionText(painter, layout.captionOrigin, layout.captionBlock);
    painter.end();
    m_face = surface;
}

// The picture of the current state: DownPicture while pressed or while Value is True, HovPicture
// while hovered, else Picture. Bitmaps are drawn over the face (a bitmap's transparent pixels,
// where it has any, let the face show), leaving out MaskColour when UseMaskColour is set; a
// disabled control draws bitmaps and icons with the style's disabled look and no mask.
void uHoverButton::DrawPicture(QPainter& painter, const QPoint& origin) const
{
    const GraPicture* chosen = &m_picture;
    if (!m_downPicture.IsEmpty() && (m_currentState == hcdown || m_value))
        chosen = &m_downPicture;
    else if (!m_hovPicture.IsEmpty() && m_currentState == hcHover)
        chosen = &m_hovPicture;
    const GraPicture& picture = *chosen;
    if (picture.IsEmpty() || picture.Pixels().isNull())
        return;
    // A picture placed wholly off the surface (out-of-range margins) has nothing to show.
    const QPaintDevice* device = painter.device();
    if (static_cast<int64_t>(origin.x()) + picture.PixelWidth() <= 0 || origin.x() >= device->width() ||
        static_cast<int64_t>(origin.y()) + picture.PixelHeight() <= 0 || origin.y() >= device->height())
        return;
    const QRect target(origin.x(), origin.y(), picture.PixelWidth(), picture.PixelHeight());
    const bool enabled = Enabled();
    switch (picture.Type()) {
    case GraPicture::picBitmap:
        if (enabled) {
            if (m_useMaskColour) {
                QImage masked = picture.Pixels().convertToFormat(QImage::Format_ARGB32);
                const QRgb mask = AsRgb(m_maskColour).rgb() & 0x00FFFFFFu;
                for (int row = 0; row < masked.height(); ++row) {
                    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
                    for (int column = 0; column < masked.width(); ++column)
                        if ((line[column] & 0x00FFFFFFu) == mask)
                            line[column] = 0;
                }
                painter.drawImage(target, masked);
            } else {
                painter.drawImage(target, picture.Pixels());
            }
            break;
        }
        [[fallthrough]];
    case GraPicture::picIcon:
        if (enabled) {
            painter.drawImage(target, picture.Pixels());
        } else {
            QStyleOption option;
            option.initFrom(this);
            const QPixmap disabled =
                style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(picture.Pixels()), &option);
            painter.drawPixmap(target, disabled);
        }
        break;
    default:
        break;
    }
}

// The caption in the drawing font and the colour of the state: the button-shadow colour when
// disabled; HighlightTextColour when HighlightText is set and the control is hovered or pressed;
// DownTextColour when pressed; ForeColour otherwise.
void uHoverButton::DrawCaptionText(QPainter& painter, const QPoint& origin, const QSize& block) const
{
    const QFont previous = painter.font();
    painter.setFont(DrawingFont());
    QColor colour;
    if (!Enabled())
        colour = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonShadow);
    else if (m_highlightText && (m_currentState == hcHover || m_currentState == hcdown))
        colour = Translated(m_highlightTextColour);
    else if (m_currentState == hcdown)
        colour = Translated(m_downTextColour);
    else
        colour = Translated(m_foreColour);
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::TransparentMode);
    DrawTextLines(painter, m_wrappedCaption, origin.x(), origin.y(), block.width());
    painter.setFont(previous);
}

// The CR LF lines of a text downwards from (x, y). Each line is measured as it stands (an access
// key's "&" included) and drawn with the access key underlined and its "&" left out.
void uHoverButton::DrawTextLines(QPainter& painter, const QString& text, int32_t x, int32_t y, int32_t blockWidth) const
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter.font(), painter.device());
    int64_t lineY = y;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        const int64_t lw = metrics.horizontalAdvance(line);
        const int64_t lh = metrics.height();
        const bool onSurface = lineY < painter.device()->height() && lineY + lh > 0;
        if (!line.isEmpty() && onSurface) {
            int64_t lineX = x;
            if (blockWidth > 0 && m_alignTextH == hcaCentre)
                lineX = x + static_cast<int64_t>(vbrt::RoundHalfEven((blockWidth - lw) / 2.0));
            else if (m_alignTextH == hcaRight)
                lineX = x + (blockWidth - lw);
            if (lineX >= painter.device()->width() || lineX + lw <= 0) {
                lineY += lh;
                continue;
            }
            painter.drawText(
                QRect(ToInt(lineX), ToInt(lineY), 1, 1),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::TextDontClip, line);
        }
        lineY += lh;
    }
}

// The control's rectangle in the client coordinates of its form.
QRect uHoverButton::GetRectInParent() const
{
    const QPoint topLeft = mapTo(window(), QPoint(0, 0));
    return QRect(topLeft, size());
}

QFont uHoverButton::DrawingFont() const
{
    return m_fontHandle.value_or(QFont());
}
