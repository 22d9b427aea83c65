// The drawing members of cGraphicsRenderer: skinned boxes and tabs as block copies of the
// recoloured tiles, with fixed-size corners and stretched edges.

#include "controls/graphics/cGraphicsRenderer.h"

#include "controls/graphics/cGeneralHelper.h"
#include "controls/graphics/frmGraphicsHolder.h"
#include "platform/ui/Colours.h"

#include <QPainter>
#include <vector>

using VTCommonControlsv3::RECT;

namespace {

QColor colourOf(int32_t colour)
{
    return ui::ColourFromNumber(static_cast<uint32_t>(colour));
}

// A copy (SRCCOPY) of w x h from (sx, sy) of the picture to (x, y).
void blit(QPainter& p, int x, int y, int w, int h, const QImage& picture, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    p.drawImage(QRect(x, y, w, h), picture, QRect(sx, sy, w, h));
}

// A stretched copy of sw x sh from (sx, sy) onto w x h at (x, y).
void stretch(QPainter& p, int x, int y, int w, int h, const QImage& picture, int sx, int sy, int sw, int sh)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    p.drawImage(QRect(x, y, w, h), picture, QRect(sx, sy, sw, sh));
}

// The painter as the drawing needs it: plain copies, no smoothing; put back as it was after.
class CopyMode {
public:
    explicit CopyMode(QPainter& p) : m_p(p)
    {
        m_p.save();
        m_p.setCompositionMode(QPainter::CompositionMode_Source);
        m_p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_p.setRenderHint(QPainter::Antialiasing, false);
    }
    ~CopyMode() { m_p.restore(); }
    CopyMode(const CopyMode&) = delete;
    CopyMode& operator=(const CopyMode&) = delete;

private:
    QPainter& m_p;
};

// The fill, corners and edges of one box (steps 1 to 4), drawn with `p` in the box's coordinates.
void boxPieces(QPainter& p, const QImage& tiles, const RECT& r, const QColor& fill, int c, int tx, int ty,
               int topStripWidth)
{
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    if (R > L && B > T)
        p.fillRect(QRect(L, T, R - L, B - T), fill);
    blit(p, L, T, c, c, tiles, tx, ty);
    blit(p, R - c, T, c, c, tiles, tx + 30 - c, ty);
    blit(p, L, B - c, c, c, tiles, tx, ty + 30 - c);
    blit(p, R - c, B - c, c, c, tiles, tx + 30 - c, ty + 30 - c);
    if (L + c < R - c) {
        stretch(p, L + c, T, (R - c) - (L + c), c, tiles, tx + c, ty, topStripWidth, c);
        stretch(p, L + c, B - c, (R - c) - (L + c), c, tiles, tx + c, ty + 30 - c, topStripWidth, c);
    }
    if (T + c < B - c) {
        stretch(p, L, T + c, c, (B - c) - (T + c), tiles, tx, ty + c, c, c);
        stretch(p, R - c, T + c, c, (B - c) - (T + c), tiles, tx + 30 - c, ty + c, c, c);
    }
}

// Changes the 4-connected area of exactly `from` that holds (x, y) to `to`. Pixels that are not
// opaque (nothing was drawn there) bound the area.
void surfaceFill(QImage& image, int x, int y, QRgb from, QRgb to)
{
    if (from == to || x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    auto at = [&image](int px, int py) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(py))[px]; };
    if (at(x, y) != from)
        return;
    std::vector<QPoint> pending{QPoint(x, y)};
    at(x, y) = to;
    while (!pending.empty()) {
        const QPoint point = pending.back();
        pending.pop_back();
        const QPoint next[4] = {point + QPoint(1, 0), point - QPoint(1, 0), point + QPoint(0, 1), point - QPoint(0, 1)};
        for (const QPoint& n : next) {
            if (n.x() < 0 || n.y() < 0 || n.x() >= image.width() || n.y() >= image.height() || at(n.x(), n.y()) != from)
                continue;
            at(n.x(), n.y()) = to;
            pending.push_back(n);
        }
    }
}

} // namespace

void cGraphicsRenderer::drawBox(QPainter* hDC, const RECT& rct, int32_t fillColour, int corner, int tileX, int tileY,
                                int topStripWidth) const
{
    if (!hDC || !m_panelPicture)
        return;
    CopyMode mode(*hDC);
    boxPieces(*hDC, *m_panelPicture, rct, colourOf(fillColour), corner, tileX, tileY, topStripWidth);
}

void cGraphicsRenderer::DrawLargeOuterBox(QPainter* hDC, const RECT& rct, int32_t FillColour) const
{
    drawBox(hDC, rct, FillColour, 3, 0, 0, 3);
}

void cGraphicsRenderer::DrawLargeInnerBox(QPainter* hDC, const RECT& rct, int32_t FillColour) const
{
    drawBox(hDC, rct, FillColour, 3, 0, 30, 10);
}

void cGraphicsRenderer::DrawCurvedOuterBox(QPainter* hDC, const RECT& rct, int32_t FillColour) const
{
    drawBox(hDC, rct, FillColour, 8, 30, 0, 8);
}

void cGraphicsRenderer::DrawSmallInnerBox(QPainter* hDC, const RECT& rct, int32_t FillColour) const
{
    if (!hDC || !m_panelPicture)
        return;
    constexpr int c = 8;
    // The box is put together on a clear canvas over everything it draws, surface-filled there from
    // (L + 8, T + 8), and then laid over the target: what the box does not draw stays as it was,
    // and the fill never runs outside the box.
    // Only what the target can show is put together, as the platform fills only what it shows.
    QRect area = QRect(QPoint(std::min(rct.Left, rct.Right - c), std::min(rct.Top, rct.Bottom - c)),
                       QPoint(std::max(rct.Right, rct.Left + c) - 1, std::max(rct.Bottom, rct.Top + c) - 1));
    if (const QPaintDevice* device = hDC->device()) {
        bool invertible = false;
        const QTransform toBox = hDC->combinedTransform().inverted(&invertible);
        if (invertible)
            area &= toBox.mapRect(QRect(0, 0, device->width(), device->height())).adjusted(-1, -1, 1, 1);
    }
    if (area.isEmpty())
        return;
    const int left = area.left();
    const int top = area.top();
    QImage canvas(area.size(), QImage::Format_ARGB32);
    if (canvas.isNull())
        return;
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        CopyMode mode(p);
        p.translate(-left, -top);
        boxPieces(p, *m_panelPicture, rct, colourOf(m_scheme.InnerColour), c, 30, 30, 8);
    }
    const QRgb inner = colourOf(m_scheme.InnerColour).rgb();
    surfaceFill(canvas, rct.Left + 8 - left, rct.Top + 8 - top, inner, colourOf(FillColour).rgb());
    hDC->save();
    hDC->setCompositionMode(QPainter::CompositionMode_SourceOver);
    hDC->setRenderHint(QPainter::SmoothPixmapTransform, false);
    hDC->drawImage(QPoint(left, top), canvas);
    hDC->restore();
}

void cGraphicsRenderer::DrawOuterBox(QPainter* hDC, const RECT& rct, int32_t FillColour) const
{
    switch (m_boxType) {
    case grbtNormal:
        DrawLargeOuterBox(hDC, rct, FillColour);
        break;
    case grbtCurvedSmall:
        DrawCurvedOuterBox(hDC, rct, FillColour);
        break;
    }
}

void cGraphicsRenderer::DrawInnerBox(QPainter* hDC, const RECT& rct, int32_t FillColour) const
{
    switch (m_boxType) {
    case grbtNormal:
        DrawLargeInnerBox(hDC, rct, FillColour);
        break;
    case grbtCurvedSmall:
        DrawSmallInnerBox(hDC, rct, FillColour);
        break;
    }
}

void cGraphicsRenderer::DrawTabBox(QPainter* hDC, const RECT& rct) const
{
    if (!hDC || !m_holder)
        return;
    const QImage& tabs = m_holder->picRenderTabs[0];
    constexpr int piece = 9;
    const int L = rct.Left, T = rct.Top;
    const int xr = GeneralHelper().MaxLong(0, rct.Right - piece - 1);
    const int yb = rct.Bottom - piece - 1;
    CopyMode mode(*hDC);
    auto row = [&](int y, int height, int sourceY) {
        stretch(*hDC, L, y, piece, height, tabs, 34, sourceY, piece, piece);
        if (xr > L + piece)
            stretch(*hDC, L + piece, y, xr - (L + piece), height, tabs, 24, sourceY, 3, piece);
        stretch(*hDC, xr, y, piece, height, tabs, 25, sourceY, piece, piece);
    };
    row(T, piece, 0);
    if (yb > T + piece)
        row(T + piece, yb - (T + piece), 9);
    row(yb, piece, 100);
}
