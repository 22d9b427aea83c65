// The hover button's layout: where the picture and the caption go, the caption's wrapping and the
// press offset.

#include "controls/graphics/uHoverButton.h"

#include "controls/graphics/cGeneralHelper.h"
#include "platform/vbrt/Conversions.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include <limits>

namespace {

// Positions are worked out in 64 bits, so that no stored Margin or TextSpacing can overflow them,
// and given to the drawing clamped to its range.
int ToInt(int64_t value)
{
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// A fractional division by 2 rounded to the nearest whole number, halves to even.
int64_t HalfRounded(int64_t value)
{
    return static_cast<int64_t>(vbrt::RoundHalfEven(static_cast<double>(value) / 2.0));
}

// An integer division by 2 that drops the remainder towards zero.
int64_t Halved(int64_t value)
{
    return value / 2;
}

// Where a piece of that size goes on one axis of that room: the inset from the near side, the
// inset from the far side, or the middle (halved as given); 0 for any other alignment.
int64_t AlignedAt(int32_t align, int32_t nearSide, int32_t farSide, int32_t middle, int64_t room, int64_t size,
                  int64_t inset, int64_t (*half)(int64_t))
{
    if (align == nearSide)
        return inset;
    if (align == farSide)
        return room - size - inset;
    if (align == middle)
        return half(room - size);
    return 0;
}

// Joins the picture (at p, of size ps) and the caption (at c, of size cs) aligned alike on one
// axis: the caption after the picture at the near side, the picture before the caption at the far
// side, the two centred together in the middle.
void JoinOnAxis(int32_t align, int32_t nearSide, int32_t farSide, int32_t middle, int64_t room, int64_t ps, int64_t cs,
                int64_t spacing, int64_t& p, int64_t& c)
{
    if (align == nearSide) {
        c = c + ps + spacing;
    } else if (align == farSide) {
        p = p - cs - spacing;
    } else if (align == middle) {
        p = HalfRounded(room - (ps + spacing + cs));
        c = p + ps + spacing;
    }
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// The layout picture is chosen by CurrentState alone (Value plays no part here).
const GraPicture& uHoverButton::LayoutPicture() const
{
    if (!m_downPicture.IsEmpty() && m_currentState == hcdown)
        return m_downPicture;
    if (!m_hovPicture.IsEmpty() && m_currentState == hcHover)
        return m_hovPicture;
    return m_picture;
}

uHoverButton::Layout uHoverButton::LayoutContents(QPaintDevice* surface)
{
    const GraPicture& picture = LayoutPicture();
    const bool hasPicture = !picture.IsEmpty();
    int64_t w = width();
    int64_t h = height();

    // The style's content margins of the push-button face: the width loses the left margin and
    // the height the right one, and everything moves by half of each at the end.
    int64_t ml = 0;
    int64_t mr = 0;
    if (ThemeInUse()) {
        ThemeContentMargins(ml, mr);
        w -= ml;
        h -= mr;
    }

    const int64_t inset = static_cast<int64_t>(m_borderWidth) + m_margin;
    int64_t tw = w - 2 * inset;
    if (hasPicture && m_orientation == hcoHorizontal)
        tw = static_cast<int64_t>(
            vbrt::RoundHalfEven(static_cast<double>(tw) - (picture.PixelWidthExact() + m_textSpacing)));

    int64_t pw = 0;
    int64_t ph = 0;
    int64_t px = 0;
    int64_t py = 0;
    if (hasPicture) {
        pw = picture.PixelWidth();
        ph = picture.PixelHeight();
        py = AlignedAt(m_alignPictureV, hcaTop, hcaBottom, hcaMiddle, h, ph, inset, Halved);
        px = AlignedAt(m_alignPictureH, hcaLeft, hcaRight, hcaCentre, w, pw, inset, Halved);
    }

    const int32_t limit = static_cast<int32_t>(
        std::clamp<int64_t>(tw, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    m_wrappedCaption = WrapCaption(m_caption, limit, surface, QStringLiteral(" -"));
    const QSize block = MeasureTextBlock(surface, m_wrappedCaption);
    const int64_t bw = block.width();
    const int64_t bh = block.height();

    int64_t cy = AlignedAt(m_alignTextV, hcaTop, hcaBottom, hcaMiddle, h, bh, inset, HalfRounded);
    int64_t cx = AlignedAt(m_alignTextH, hcaLeft, hcaRight, hcaCentre, w, bw, inset, HalfRounded);

    // Picture and caption are joined when their alignments agree on the orientation's axis.
    if (hasPicture) {
        const int64_t spacing = m_textSpacing;
        if (m_orientation == hcoHorizontal && m_alignTextH == m_alignPictureH)
            JoinOnAxis(m_alignTextH, hcaLeft, hcaRight, hcaCentre, w, pw, bw, spacing, px, cx);
        else if (m_orientation == hcoVertical && m_alignTextV == m_alignPictureV)
            JoinOnAxis(m_alignTextV, hcaTop, hcaBottom, hcaMiddle, h, ph, bh, spacing, py, cy);
    }

    if (ThemeInUse()) {
        px += HalfRounded(ml);
        cx += HalfRounded(ml);
        py += HalfRounded(mr);
        cy += HalfRounded(mr);
    }

    Layout layout;
    layout.pictureOrigin = QPoint(ToInt(px), ToInt(py));
    layout.captionOrigin = QPoint(ToInt(cx), ToInt(cy));
    layout.captionBlock = block;
    ApplyDownOffset(layout.pictureOrigin);
    ApplyDownOffset(layout.captionOrigin);
    return layout;
}

void uHoverButton::ThemeContentMargins(int64_t& left, int64_t& right)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(0, 0, 100, 100);
    const int32_t state = GetThemeStateId(GetEdgeFlags(m_currentState), QStringLiteral("Button"));
    if (state == tsPressed)
        option.state |= QStyle::State_Sunken;
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (contents.isValid()) {
        left = contents.left() - option.rect.left();
        right = option.rect.right() - contents.right();
    }
}

// Picture and caption move one pixel right and down while the control shows pressed, unless the
// border is flat.
void uHoverButton::ApplyDownOffset(QPoint& p) const
{
    if (m_moveContentsOnDown && ShowsPressed() && m_borderStyle != hcsFlatBorder)
        p = QPoint(ToInt(static_cast<int64_t>(p.x()) + 1), ToInt(static_cast<int64_t>(p.y()) + 1));
}

int32_t uHoverButton::FindBreakChar(int32_t start, const QString& text, const QString& chars)
{
    if (text.isEmpty())
        return 0;
    const int64_t length = text.size();
    int64_t best = length;
    const qsizetype from = start < 1 ? 0 : start - 1;
    for (const QChar c : chars) {
        const qsizetype found = from < text.size() ? text.indexOf(c, from, Qt::CaseSensitive) : -1;
        const int64_t p = found < 0 ? 0 : found + 1;
        if (p >= 1 && p < best)
            best = p;
    }
    return best == length ? 0 : static_cast<int32_t>(best);
}

// Breaks the caption after a space or hyphen where the text from the line's start up to the next
// break no longer fits; the break character stays at the end of the upper line. A word wider than
// the limit stays whole on a line of its own. Line breaks already in the caption do not start a new
// measured line.
QString uHoverButton::WrapCaption(const QString& text, int32_t widthLimit, QPaintDevice* surface,
                                  const QString& breakChars) const
{
    if (!surface || widthLimit <= 0)
        return text;
    const QFontMetrics metrics(DrawingFont(), surface);
    QString s = GeneralHelper().ConvertCaption(text);
    int64_t lineStart = 1;
    int64_t lastBreak = 1;
    int64_t pos = FindBreakChar(1, s, breakChars);
    while (pos != -1) {
        const QString segment = pos > 0 ? s.mid(lineStart - 1, pos - lineStart) : s.mid(lineStart - 1);
        if (metrics.horizontalAdvance(segment) > widthLimit) {
            if (FindBreakChar(static_cast<int32_t>(lastBreak), s, breakChars) == pos || lastBreak == 1)
                lastBreak = pos;
            if (lastBreak > 0)
                s.insert(lastBreak, kCrLf);
            if (pos != 0) {
                pos = lastBreak + 2;
                lineStart = pos + 1;
            }
        }
        if (pos > 0) {
            lastBreak = pos;
            pos = FindBreakChar(static_cast<int32_t>(pos + 1), s, breakChars);
        } else {
            pos = -1;
        }
    }
    return s;
}

QSize uHoverButton::MeasureTextBlock(QPaintDevice* surface, const QString& text) const
{
    if (text.isEmpty())
        return QSize(0, 0);
    const QFontMetrics metrics = surface ? QFontMetrics(DrawingFont(), surface) : QFontMetrics(DrawingFont());
    int64_t widest = 0;
    int64_t height = 0;
    const QStringList lines = text.split(kCrLf);
    for (const QString& line : lines) {
        widest = std::max<int64_t>(widest, metrics.horizontalAdvance(line));
        height += metrics.height();
    }
    return QSize(ToInt(widest), ToInt(height));
}
