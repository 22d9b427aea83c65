/*
 * Draws the border tiles, button icons and ending pictures in code, setting pixels directly or
 * painting through QPainter. The file-local helpers each build one image; the constructor calls
 * them once and keeps the border pieces in public members and the other pictures in two maps by
 * key. After that the lookups only read the maps, and Icon16 changes a converted copy, so the kept
 * pictures stay opaque. The mask colour ties drawing and lookup together: a symbol pixel painted
 * in exactly that colour would turn clear in Icon16.
 */
#include "controls/harddisk/frmGraphicsHolder.h"

#include "platform/vbrt/Err.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace vthdisk3 {

namespace {

// qRgb sets the alpha byte to 0xFF as well, which is why Icon16 masks both sides down to the low
// 24 bits before comparing.
constexpr QRgb kMask = qRgb(0xC0, 0xC0, 0xC0);

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A frame piece: a face colour with a light line on the outer top/left and a dark one on the
// outer bottom/right, as far as the piece lies on those sides.
QImage FramePiece(int w, int h, bool top, bool left, bool bottom, bool right, QRgb face, QRgb light, QRgb dark)
{
    QImage image = Filled(w, h, face);
    // The rows go first and the columns second, so a shared corner pixel takes the colour of the
    // column. In a 6 x 6 bottom-left piece pixel (0, 5) is first dark from the bottom row and then
    // light from the left column.
    for (int x = 0; x < w; ++x) {
        if (top)
            image.setPixel(x, 0, light);
        if (bottom)
            image.setPixel(x, h - 1, dark);
    }
    for (int y = 0; y < h; ++y) {
        if (left)
            image.setPixel(0, y, light);
        if (right)
            image.setPixel(w - 1, y, dark);
    }
    return image;
}

// The twelve rows of an ending picture: W white, G green, R red.
QImage EndingPicture(const char* const rows[12])
{
    // Each row must hold at least 12 characters, since they are indexed without a length check. A
    // letter other than G or R gives white.
    QImage image(12, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const char c = rows[y][x];
            image.setPixel(x, y, c == 'G' ? qRgb(0, 255, 0) : c == 'R' ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
        }
    return image;
}

// A raised 16 x 16 button face in the mask colour, with a symbol drawn by `symbol`.
template <typename F> QImage IconPicture(F symbol)
{
    QImage image = Filled(16, 16, kMask);
    {
        // The inner block ends the painter before the image is returned; a QImage should not be
        // handed on while a painter is still active on it.
        QPainter p(&image);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, 0, 15, 0);
        p.drawLine(0, 0, 0, 15);
        // The dark lines come after the light ones, so the shared corners (15, 0) and (0, 15) end
        // up dark.
        p.setPen(QColor(64, 64, 64));
        p.drawLine(0, 15, 15, 15);
        p.drawLine(15, 0, 15, 15);
        // Smoothed edges would blend the symbol with the mask colour, and such mixed pixels would
        // no longer match the mask in Icon16 and would stay as a fringe.
        p.setRenderHint(QPainter::Antialiasing, false);
        symbol(p);
    }
    return image;
}

// An embossed copy of a symbol: every pixel of it light at (+1, +1) and grey in place.
template <typename F> QImage EmbossedIcon(F symbol)
{
    // The symbol is drawn on black only to get its outline: any pixel that is not black belongs to
    // it. Its own colours are dropped, and a symbol drawn in black would not be found.
    QImage shape = Filled(16, 16, qRgb(0, 0, 0));
    {
        QPainter p(&shape);
        symbol(p);
    }
    QImage image = IconPicture([](QPainter&) {});
    // The scan covers 2 to 13, so the shifted light copy reaches 14 at most and leaves the dark
    // edge at 15 alone.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            if (shape.pixel(x, y) != qRgb(0, 0, 0)) {
                image.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
            }
    // A second pass is needed: grey written in the first one would be painted over by the light
    // copy of the neighbour up and to the left.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            if (shape.pixel(x, y) != qRgb(0, 0, 0))
                image.setPixel(x, y, qRgb(128, 128, 128));
    return image;
}

void DrawWave(QPainter& p, QColor back, QColor wave)
{
    p.fillRect(3, 3, 10, 10, back);
    p.setPen(wave);
    // Each height gives a bar of twice that many pixels around the middle. The first, 2, runs from
    // y 6 to 9 at x 4; the tallest, 4, runs from y 4 to 11 and still fits the box of rows 3 to 12.
    const int heights[] = {2, 4, 1, 3, 4, 2, 1, 3};
    for (int i = 0; i < 8; ++i)
        p.drawLine(4 + i, 8 - heights[i], 4 + i, 8 + heights[i] - 1);
}

void DrawCross(QPainter& p, QColor back, QColor cross)
{
    // An invalid colour means no plate behind the cross, which the embossed icon needs.
    if (back.isValid()) {
        p.setBrush(back);
        p.setPen(back);
        p.drawRoundedRect(3, 3, 9, 9, 2, 2);
    }
    p.setPen(cross);
    p.drawLine(5, 5, 10, 10);
    p.drawLine(5, 10, 10, 5);
    // These two lines run beside the diagonals and make each stroke thicker.
    p.drawLine(6, 5, 10, 9);
    p.drawLine(5, 9, 9, 5);
}

void DrawTriangle(QPainter& p, QColor colour)
{
    p.setPen(colour);
    p.setBrush(colour);
    p.drawPolygon(QPolygon({QPoint(5, 3), QPoint(11, 8), QPoint(5, 12)}));
}

void DrawDisc(QPainter& p, QColor disc)
{
    // Pen and brush share the colour, so the disc has no visible outline.
    p.setPen(disc);
    p.setBrush(disc);
    p.drawEllipse(2, 2, 11, 11);
}

void DrawLetterI(QPainter& p, QColor colour)
{
    p.setPen(colour);
    p.drawPoint(7, 4);
    p.drawPoint(8, 4);
    // The stem fills rows 6 to 10, which leaves row 5 empty between it and the dot in row 4.
    p.fillRect(7, 6, 2, 5, colour);
}

void DrawClockHands(QPainter& p, QColor colour)
{
    p.setPen(colour);
    p.drawLine(7, 4, 7, 8);
    p.drawLine(7, 8, 10, 8);
}

} // namespace

// The language runs the constructor of a local static once, even if two threads make the first
// call together; later calls only return the reference.
frmGraphicsHolder& frmGraphicsHolder::Instance()
{
    static frmGraphicsHolder holder;
    return holder;
}

frmGraphicsHolder::frmGraphicsHolder()
{
    // The outer frame: a raised steel-blue rim; the inner frame a sunken dark rim.
    const QRgb outerFace = qRgb(96, 112, 144), outerLight = qRgb(176, 192, 224), outerDark = qRgb(32, 40, 56);
    // The four flags stand for top, left, bottom and right in that order, so the top-right piece
    // passes true, false, false, true.
    picOuterTopLeft = FramePiece(6, 6, true, true, false, false, outerFace, outerLight, outerDark);
    picOuterTopRight = FramePiece(6, 6, true, false, false, true, outerFace, outerLight, outerDark);
    picOuterBottomLeft = FramePiece(6, 6, false, true, true, false, outerFace, outerLight, outerDark);
    picOuterBottomRight = FramePiece(6, 6, false, false, true, true, outerFace, outerLight, outerDark);
    picOuterTop = FramePiece(6, 6, true, false, false, false, outerFace, outerLight, outerDark);
    picOuterBottom = FramePiece(6, 6, false, false, true, false, outerFace, outerLight, outerDark);
    picOuterLeft = FramePiece(6, 6, false, true, false, false, outerFace, outerLight, outerDark);
    picOuterRight = FramePiece(6, 6, false, false, false, true, outerFace, outerLight, outerDark);
    const QRgb innerFace = qRgb(64, 64, 72), innerLight = qRgb(224, 224, 232), innerDark = qRgb(16, 16, 24);
    // Sunken: dark on the top and left, light on the bottom and right.
    picInnerTopLeft = FramePiece(3, 3, true, true, false, false, innerFace, innerDark, innerLight);
    picInnerTopRight = FramePiece(3, 3, true, false, false, true, innerFace, innerDark, innerLight);
    picInnerBottomLeft = FramePiece(3, 3, false, true, true, false, innerFace, innerDark, innerLight);
    picInnerBottomRight = FramePiece(3, 3, false, false, true, true, innerFace, innerDark, innerLight);
    // With a single side flagged, all columns of a top or bottom tile are alike, and all rows of a
    // side tile, so tiles can be repeated along an edge without a seam.
    picInnerTop = FramePiece(8, 3, true, false, false, false, innerFace, innerDark, innerLight);
    picInnerBottom = FramePiece(8, 3, false, false, true, false, innerFace, innerDark, innerLight);
    picInnerLeft = FramePiece(3, 8, false, true, false, false, innerFace, innerDark, innerLight);
    picInnerRight = FramePiece(3, 8, false, false, false, true, innerFace, innerDark, innerLight);

    const QColor black(0, 0, 0), green(0, 200, 0), white(255, 255, 255), red(208, 0, 0), blue(0, 0, 128),
        grey(160, 160, 160);
    // The lambdas capture the local colours by reference, which holds because the helper runs them
    // before it returns. This grey of 160 differs from the mask's 192, so the disc stays visible
    // in Icon16.
    m_icons["infogrey"] = IconPicture([&](QPainter& p) {
        DrawDisc(p, grey);
        DrawLetterI(p, blue);
    });
    m_icons["panel"] = IconPicture([](QPainter&) {});
    m_icons["info"] = IconPicture([&](QPainter& p) {
        DrawDisc(p, blue);
        DrawLetterI(p, white);
    });
    m_icons["play"] = IconPicture([&](QPainter& p) { DrawTriangle(p, green); });
    m_icons["stop"] = IconPicture([&](QPainter& p) { p.fillRect(5, 5, 6, 6, red); });
    // White serves only to mark the shape here; EmbossedIcon picks the final colours.
    m_icons["playdis"] = EmbossedIcon([&](QPainter& p) { DrawTriangle(p, white); });
    m_icons["infodis"] = EmbossedIcon([&](QPainter& p) { DrawLetterI(p, white); });
    m_icons["editdis"] = EmbossedIcon([&](QPainter& p) {
        p.setPen(white);
        // Without a fill just the outline of the square is embossed.
        p.setBrush(Qt::NoBrush);
        p.drawRect(3, 3, 9, 9);
    });
    m_icons["clock"] = IconPicture([&](QPainter& p) {
        DrawDisc(p, blue);
        DrawClockHands(p, white);
    });
    // Drawn in greys rather than through EmbossedIcon, which would melt disc and hands into one
    // flat shape.
    m_icons["clockdis"] = IconPicture([&](QPainter& p) {
        DrawDisc(p, grey);
        DrawClockHands(p, QColor(96, 96, 96));
    });
    m_icons["edit"] = IconPicture([&](QPainter& p) { DrawWave(p, black, green); });
    m_icons["delete"] = IconPicture([&](QPainter& p) { DrawCross(p, red, white); });
    // With a plate behind it the cross would vanish, as the whole plate would count as the shape.
    m_icons["deletedis"] = EmbossedIcon([&](QPainter& p) { DrawCross(p, QColor(), white); });

    // Columns 6 and 7 are red in every row of the three pictures. They differ mainly to the right
    // of it: here green fills nearly the full height, in "end" it is a flat block from row 7 down,
    // and in "fade" it widens by one column a row from row 7.
    static const char* const sustain[12] = {"WWWWWWRRWWWW", "WWWWWWRRWWWW", "GGGGWWRRWWWW", "GGGGGGRRGGWW",
                                            "GGGGGGRRGGGG", "GGGGGGRRGGGG", "GGGGGGRRGGGG", "GGGGGGRRGGGG",
                                            "GGGGGGRRGGGG", "GGGGGGRRGGGG", "GGGGGGRRGGGG", "GGGGGGRRGGGG"};
    static const char* const end[12] = {"WWWWWWRRWWWW", "WWWWWWRRWWWW", "GGGGGGRRWWWW", "GGGGGGRRWWWW",
                                        "GGGGGGRRWWWW", "GGGGGGRRWWWW", "GGGGGGRRWWWW", "GGGGGGRRGGGG",
                                        "GGGGGGRRGGGG", "GGGGGGRRGGGG", "GGGGGGRRGGGG", "GGGGGGRRGGGG"};
    static const char* const fade[12] = {"WWWWWWRRWWWW", "WWWWWWRRWWWW", "GGGGWWRRWWWW", "GGGGGWRRWWWW",
                                         "GGGGGGRRWWWW", "GGGGGGRRWWWW", "GGGGGGRRWWWW", "GGGGGGRRGWWW",
                                         "GGGGGGRRGGWW", "GGGGGGRRGGGW", "GGGGGGRRGGGG", "GGGGGGRRGGGG"};
    m_endings["sustain"] = EndingPicture(sustain);
    m_endings["end"] = EndingPicture(end);
    m_endings["fade"] = EndingPicture(fade);
}

// The order is written out because m_icons sorts by key. A new icon has to be added both here and
// in the constructor.
QStringList frmGraphicsHolder::ImageList16Keys()
{
    return {"infogrey", "panel", "info",     "play", "stop",   "playdis",  "infodis",
            "editdis",  "clock", "clockdis", "edit", "delete", "deletedis"};
}

QImage frmGraphicsHolder::ImageList16(const QString& key) const
{
    // find leaves the map as it is, where the index operator would add an empty entry for an
    // unknown key. The returned QImage shares its pixels until someone writes to it, so a caller's
    // changes do not reach the kept picture.
    const auto found = m_icons.find(key);
    return found == m_icons.end() ? QImage() : found->second;
}

QImage frmGraphicsHolder::Icon16(const QString& key) const
{
    const auto found = m_icons.find(key);
    // Raise has to leave the function, because the next step dereferences found.
    if (found == m_icons.end())
        vbrt::Raise(35601, QStringLiteral("Element not found"));
    // RGB32 has no usable alpha, so the copy needs a format that does before pixels can be made
    // clear. The bevel lines are not in the mask colour and remain.
    QImage image = found->second.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (kMask & 0xFFFFFF))
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

QImage frmGraphicsHolder::ImageList12x12(const QString& key) const
{
    const auto found = m_endings.find(key);
    return found == m_endings.end() ? QImage() : found->second;
}

} // namespace vthdisk3
