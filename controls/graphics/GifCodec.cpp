#include "controls/graphics/GifCodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>

// The loops over every pixel of a frame or of the screen hold no branch worth a fuzzer's tracing: the
// fuzz build leaves them out of its coverage, so that what an input costs there follows its size as
// in the program, not a trace call for every comparison of every pixel.
#if defined(__clang__)
#define GIF_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define GIF_PIXEL_LOOP
#endif

namespace gif {

namespace {

// More frames than this cannot be told apart in a strip of kGifMaxSide columns; such a GIF is refused,
// which also bounds what a file of tiny frames with local colour tables can make the reader keep.
constexpr size_t kGifMaxFrames = 16384;

struct EndOfFile {};
struct Refused {};

// The reader's steps over the GIF bytes; position 0-based.
class BlockReader {
public:
    explicit BlockReader(const QByteArray& data)
        : m_data(reinterpret_cast<const uint8_t*>(data.constData())), m_size(data.size())
    {
    }
    int64_t pos = 0;

    uint8_t Byte()
    {
        if (pos < 0 || pos >= m_size)
            throw EndOfFile{};
        return m_data[pos++];
    }
    uint16_t Word()
    {
        if (pos < 0 || pos + 2 > m_size)
            throw EndOfFile{};
        const uint16_t value = static_cast<uint16_t>(m_data[pos] | (m_data[pos + 1] << 8));
        pos += 2;
        return value;
    }
    // n bytes, or n zero bytes (and no move) when fewer remain; n = 0 fails.
    QByteArray Bytes(int n)
    {
        if (n <= 0)
            throw EndOfFile{};
        if (pos < 0 || pos + n > m_size)
            return QByteArray(n, '\0');
        QByteArray bytes(reinterpret_cast<const char*>(m_data + pos), n);
        pos += n;
        return bytes;
    }
    void SkipSubBlocks()
    {
        while (pos >= 0 && pos < m_size && m_data[pos] != 0)
            pos += m_data[pos] + 1;
        pos += 1;
    }
    void ColorTable(GifContents& out, int t, int bits)
    {
        const int count = 1 << bits;
        if (pos < 0 || pos + 3LL * count > m_size)
            throw EndOfFile{};
        if (static_cast<int>(out.colorTables.size()) < t + 1)
            out.colorTables.resize(static_cast<size_t>(t) + 1, GifColorTable{});
        GifColorTable& table = out.colorTables[static_cast<size_t>(t)];
        table.fill(0);
        for (int i = 0; i < count; ++i) {
            const uint8_t* rgb = m_data + pos + 3 * i;
            table[static_cast<size_t>(i)] = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
        }
        table[256] = static_cast<uint32_t>(count);
        pos += 3LL * count;
    }

private:
    const uint8_t* m_data;
    int64_t m_size;
};

// Row y of the frame strip from the decoded frame's blue channel (its colour indexes), scaled to
// the frame's width when Qt's picture has another.
GIF_PIXEL_LOOP void IndexesFromBlue(const QRgb* src, int srcWidth, uint8_t* dest, int width)
{
    if (srcWidth == width) {
        for (int c = 0; c < width; ++c)
            dest[c] = static_cast<uint8_t>(qBlue(src[c]));
    } else {
        for (int c = 0; c < width; ++c)
            dest[c] = static_cast<uint8_t>(qBlue(src[int64_t(c) * srcWidth / width]));
    }
}

// One row of the canvas as drawn through its mask: its colours where the mask bit is 0, nothing
// where it is 1.
GIF_PIXEL_LOOP void MaskedRow(const uint8_t* rgb, const uint8_t* bits, QRgb* px, int width)
{
    for (int col = 0; col < width; ++col, rgb += 3)
        px[col] = (bits[col >> 3] & (0x80 >> (col & 7)))
                      ? 0
                      : (0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]);
}

// Mask bits first..last of one row set to 1 (nothing painted).
GIF_PIXEL_LOOP void SetMaskBits(uint8_t* row, int first, int last)
{
    for (int x = first; x <= last; ++x)
        row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

GIF_PIXEL_LOOP void ReverseRow(uint8_t* row, int width)
{
    for (int i = 0, j = width - 1; i < j; ++i, --j)
        std::swap(row[i], row[j]);
}

GIF_PIXEL_LOOP void SwapRows(uint8_t* a, uint8_t* b, int width)
{
    for (int i = 0; i < width; ++i)
        std::swap(a[i], b[i]);
}

void FillIndexTableGif(uint8_t* dest, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        dest[k] = (k % 3 == 2) ? static_cast<uint8_t>(k / 3) : 0;
}

} // namespace

bool SurfaceFits(int64_t width, int64_t height, int64_t maxPixels)
{
    return width > 0 && height > 0 && width <= kGifMaxSide && height <= kGifMaxSide && width * height <= maxPixels;
}

int ReadGifFile(const QByteArray& data, GifContents& out)
{
    out = GifContents{};
    out.spanCapacity = 10;
    BlockReader reader(data);
    int64_t screenWidth = 0;
    int64_t screenHeight = 0;
    int64_t stripWidth = 0;
    int64_t stripHeight = 0;
    try {
        const QByteArray signature = reader.Bytes(6).toLower();
        if (signature != "gif89a" && signature != "gif87a")
            return 0;
        // The logical screen the file declares: a frame is clipped to it, so that no frame's pixels
        // past its right or bottom edge are ever decoded, composed or written (a screen of zero
        // width or height clips nothing).
        reader.pos = 6;
        const int32_t logicalWidth = reader.Word();
        const int32_t logicalHeight = reader.Word();
        const bool clipToScreen = logicalWidth > 0 && logicalHeight > 0;
        const uint8_t screenPacked = reader.Byte();
        reader.pos = 13;
        if (screenPacked & 0x80) {
            out.colorTableCounter = 0;
            reader.ColorTable(out, 0, (screenPacked & 7) + 1);
            out.hasGlobalTable = true;
        }
        GifFrameInfo pending;
        for (;;) {
            const int64_t blockStart = reader.pos;
            const uint8_t b = reader.Byte();
            if (b == 0x00)
                continue;
            if (b == 0x21) {
                const uint8_t label = reader.Byte();
                if (label == 0xFF) {
                    const int size = reader.Byte();
                    const QByteArray id = reader.Bytes(size).toUpper();
                    if (id == "NETSCAPE2.0") {
                        if (reader.Byte() == 3) {
                            reader.pos += 1;
                            out.loopCount = reader.Word();
                        } else {
                            reader.pos -= 1;
                        }
                    }
                    reader.SkipSubBlocks();
                } else if (label == 0xF9) {
                    pending = GifFrameInfo{};
                    pending.dataStart = static_cast<int32_t>(blockStart);
                    reader.Byte();
                    const uint8_t packed = reader.Byte();
                    pending.disposal = (packed >> 2) & 3;
                    if (pending.disposal == 3 && out.frames.empty())
                        pending.disposal = 0;
                    pending.delay = reader.Word() * 10;
                    pending.transparent = packed & 1;
                    if (pending.transparent)
                        pending.transparentIndex = reader.Byte();
                    reader.pos = blockStart + 7;
                    reader.SkipSubBlocks();
                } else {
                    reader.SkipSubBlocks();
                }
                continue;
            }
            if (b != 0x2C)
                break;
            GifImageSpan span;
            span.start = static_cast<int32_t>(blockStart);
            if (pending.dataStart == 0)
                pending.dataStart = span.start;
            pending.left = reader.Word();
            pending.top = reader.Word();
            pending.width = reader.Word();
            pending.height = reader.Word();
            if (clipToScreen) {
                // A frame wholly off the screen keeps no pixel: it lies on the screen's edge.
                pending.left = std::min(pending.left, logicalWidth);
                pending.top = std::min(pending.top, logicalHeight);
                pending.width = std::min(pending.width, logicalWidth - pending.left);
                pending.height = std::min(pending.height, logicalHeight - pending.top);
            }
            const uint8_t packed = reader.Byte();
            if (packed & 0x80) {
                pending.colorTable = out.colorTableCounter + 1;
                reader.ColorTable(out, pending.colorTable, (packed & 7) + 1);
                out.colorTableCounter = pending.colorTable;
            } else if (!out.hasGlobalTable) {
                out = GifContents{};
                return 0;
            }
            reader.Byte();
            reader.SkipSubBlocks();
            const int64_t length = std::min<int64_t>(reader.pos, data.size()) - span.start;
            if (length >= 3) {
                // Every size in 64 bits: a left of 65535 plus a width of 65535 and the sum of all the
                // frame widths cannot overflow.
                screenWidth = std::max<int64_t>(screenWidth, int64_t(pending.left) + pending.width);
                screenHeight = std::max<int64_t>(screenHeight, int64_t(pending.top) + pending.height);
                stripWidth += pending.width;
                stripHeight = std::max<int64_t>(stripHeight, pending.height);
                if (out.frames.size() + 1 > kGifMaxFrames || screenWidth > kGifMaxSide || screenHeight > kGifMaxSide ||
                    screenWidth * screenHeight > kGifMaxSurfacePixels ||
                    int64_t(pending.width) * pending.height > kGifMaxSurfacePixels ||
                    stripWidth * stripHeight > kGifMaxStripPixels)
                    throw Refused{};
                span.length = static_cast<int32_t>(length);
                out.frames.push_back(pending);
                out.spans.push_back(span);
                if (out.frames.size() == out.spanCapacity)
                    out.spanCapacity += 5;
                out.screenWidth = static_cast<int32_t>(screenWidth);
                out.screenHeight = static_cast<int32_t>(screenHeight);
            }
            pending = GifFrameInfo{};
        }
    } catch (const EndOfFile&) {
        // The frames completed before the end stand.
    } catch (const Refused&) {
        out = GifContents{};
        return 0;
    } catch (const std::bad_alloc&) {
        out = GifContents{};
        return 0;
    }
    return static_cast<int>(out.frames.size());
}

QImage LoadPictureFromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

bool GifFrames::Build(const QByteArray& data, GifContents contents, bool firstOnly)
{
    *this = GifFrames{};
    if (contents.frames.empty())
        return false;
    m_contents = std::move(contents);
    m_data = data;
    auto& frames = m_contents.frames;
    int64_t stripWidth = 0;
    int64_t stripHeight = 0;
    bool anyTransparent = false;
    int64_t longestSpan = 0;
    bool allToBackground = true;
    bool needsMask = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        stripWidth += frames[i].width;
        stripHeight = std::max<int64_t>(stripHeight, frames[i].height);
        anyTransparent = anyTransparent || frames[i].transparent;
        longestSpan = std::max<int64_t>(longestSpan, m_contents.spans[i].length);
        allToBackground = allToBackground && frames[i].disposal == 2;
        needsMask = needsMask || frames[i].disposal == 2 || frames[i].disposal == 3;
    }
    const GifFrameInfo& first = frames.front();
    if (firstOnly || frames.size() == 1) {
        stripWidth = first.width;
        stripHeight = first.height;
        needsMask = false;
    } else if (allToBackground) {
        needsMask = false;
    } else if (!needsMask) {
        needsMask =
            first.transparent ||
            (anyTransparent && (first.height != m_contents.screenHeight || first.width != m_contents.screenWidth));
    }
    if (!SurfaceFits(m_contents.screenWidth, m_contents.screenHeight) || stripWidth <= 0 || stripHeight <= 0 ||
        stripWidth * stripHeight > kGifMaxStripPixels || stripWidth > INT32_MAX / 2)
        return false;
    try {
        m_canvas = QImage(m_contents.screenWidth, m_contents.screenHeight, QImage::Format_RGB888);
        if (m_canvas.isNull())
            return false;
        m_canvas.fill(0);
        if (needsMask) {
            m_mask = QImage(m_contents.screenWidth, m_contents.screenHeight, QImage::Format_Mono);
            if (m_mask.isNull())
                return false;
            m_mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            m_mask.fill(0);
        }
        m_strip = QImage(static_cast<int>(stripWidth), static_cast<int>(stripHeight), QImage::Format_Indexed8);
        if (m_strip.isNull())
            return false;
        m_strip.fill(0);
        for (int i = 0; i < 256; ++i)
            m_stripColors[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
        QList<QRgb> indexTable(256);
        for (int i = 0; i < 256; ++i)
            indexTable[i] = qRgb(0, 0, i);
        m_strip.setColorTable(indexTable);
        m_maskPalette.fill(0);
        m_oneImage = QByteArray(static_cast<qsizetype>(longestSpan + 790), '\0');
        std::memcpy(m_oneImage.data(), m_data.constData(), 13);
        FillIndexTableGif(reinterpret_cast<uint8_t*>(m_oneImage.data()) + 13, 768);
        m_oneImage[10] = static_cast<char>(static_cast<uint8_t>(m_oneImage[10]) | 0x87);
    } catch (const std::bad_alloc&) {
        *this = GifFrames{};
        return false;
    }
    // Strip x of every frame: the slots lie side by side (frame 1 alone in the one-slot layout).
    int32_t x = 0;
    m_gceStarts.resize(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        m_gceStarts[i] = frames[i].dataStart != m_contents.spans[i].start ? frames[i].dataStart : -1;
    for (auto& frame : frames) {
        frame.dataStart = x;
        x += frame.width;
    }
    return true;
}

void GifFrames::DecodeFrame(int index)
{
    if (index < 1 || index > FrameCount() || m_oneImage.isEmpty())
        return;
    const GifFrameInfo& frame = m_contents.frames[static_cast<size_t>(index) - 1];
    const GifImageSpan& span = m_contents.spans[static_cast<size_t>(index) - 1];
    if (frame.dataStart + int64_t(frame.width) > m_strip.width())
        return; // the one-slot layout holds frame 1 only
    m_currentPalette = -1;
    auto* out = reinterpret_cast<uint8_t*>(m_oneImage.data());
    const auto* in = reinterpret_cast<const uint8_t*>(m_data.constData());
    int64_t p = 781;
    // The frame's graphic control extension, when it has one.
    const int64_t gceStart = m_gceStarts.empty() ? -1 : m_gceStarts[static_cast<size_t>(index) - 1];
    if (gceStart >= 0 && gceStart + 8 <= m_data.size()) {
        std::memcpy(out + p, in + gceStart, 8);
        out[p + 3] &= 0xFE;
        p += 8;
    }
    if (span.start < 0 || span.start + int64_t(span.length) > m_data.size() || p + span.length + 1 > m_oneImage.size())
        return;
    if (frame.width < 1 || frame.height < 1)
        return; // wholly off the screen: nothing to decode
    std::memcpy(out + p, in + span.start, static_cast<size_t>(span.length));
    // The decoder sees the frame at the origin of its own screen, which is the frame's part on the
    // animation's screen: Qt's reader clips the image to that screen (its rows keep their width), so
    // it makes no pixel past it. Where the frame lies on the animation's screen is the compositor's
    // business.
    out[6] = static_cast<uint8_t>(frame.width & 0xFF);
    out[7] = static_cast<uint8_t>(frame.width >> 8);
    out[8] = static_cast<uint8_t>(frame.height & 0xFF);
    out[9] = static_cast<uint8_t>(frame.height >> 8);
    std::memset(out + p + 1, 0, 4);
    if (frame.colorTable != 0 && span.length >= 10) {
        const int64_t tableBytes = 3LL << ((out[p + 9] & 7) + 1);
        if (10 + tableBytes <= span.length)
            FillIndexTableGif(out + p + 10, static_cast<int>(tableBytes));
    }
    p += span.length;
    out[p] = 0x3B;
    const QImage picture = LoadPictureFromBytes(m_oneImage.left(static_cast<qsizetype>(p + 1)));
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int x0 = frame.dataStart;
    for (int y = 0; y < frame.height && y < m_strip.height(); ++y) {
        const int sourceRow =
            rgb.height() == frame.height ? y : static_cast<int>(int64_t(y) * rgb.height() / frame.height);
        IndexesFromBlue(reinterpret_cast<const QRgb*>(rgb.constScanLine(sourceRow)), rgb.width(),
                        m_strip.scanLine(y) + x0, frame.width);
    }
}

void GifFrames::DecodeRest()
{
    if (FrameCount() > 1) {
        for (int i = 0; i < 256; ++i)
            m_stripColors[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
        for (int i = 2; i <= FrameCount(); ++i)
            DecodeFrame(i);
    }
}

void GifFrames::ReleaseDecodeBuffers()
{
    m_oneImage = QByteArray();
    m_data = QByteArray();
}

GIF_PIXEL_LOOP void GifFrames::Mirror(int difference, int first, int last, bool alsoCanvas)
{
    const bool horizontal = difference & 1;
    const bool vertical = difference & 2;
    if (!horizontal && !vertical)
        return;
    last = std::min(last, FrameCount());
    for (int i = std::max(first, 1); i <= last; ++i) {
        GifFrameInfo& frame = m_contents.frames[static_cast<size_t>(i) - 1];
        if (frame.dataStart + int64_t(frame.width) > m_strip.width() || frame.height > m_strip.height())
            continue;
        if (horizontal) {
            for (int y = 0; y < frame.height; ++y) {
                ReverseRow(m_strip.scanLine(y) + frame.dataStart, frame.width);
            }
            frame.left = m_contents.screenWidth - (frame.width + frame.left);
        }
        if (vertical) {
            for (int y = 0; y < frame.height / 2; ++y) {
                uint8_t* a = m_strip.scanLine(y) + frame.dataStart;
                uint8_t* b = m_strip.scanLine(frame.height - 1 - y) + frame.dataStart;
                SwapRows(a, b, frame.width);
            }
            frame.top = m_contents.screenHeight - (frame.height + frame.top);
        }
    }
    if (alsoCanvas) {
        m_canvas = m_canvas.mirrored(horizontal, vertical);
        if (!m_mask.isNull())
            m_mask = m_mask.mirrored(horizontal, vertical);
    }
}

void GifFrames::LoadStripColors(const uint32_t* colors, int count)
{
    count = std::clamp(count, 0, 256);
    for (int i = 0; i < count; ++i)
        m_stripColors[static_cast<size_t>(i)] = colors[i];
}

namespace {

inline uint32_t Combine(uint32_t dest, uint32_t src, int rop)
{
    return rop == 0 ? src : rop == 1 ? (dest & src) : (dest | src);
}

} // namespace

GIF_PIXEL_LOOP void GifFrames::BlitStripToCanvas(int index, Rop rop)
{
    const GifFrameInfo& frame = m_contents.frames[static_cast<size_t>(index) - 1];
    // The columns of the frame that lie on the canvas and in the strip.
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t(frame.left));
    const int64_t endColumn = std::min<int64_t>(
        {int64_t(frame.width), int64_t(m_canvas.width()) - frame.left, int64_t(m_strip.width()) - frame.dataStart});
    const int op = static_cast<int>(rop);
    const uint32_t* colours = m_stripColors.data();
    for (int y = 0; y < frame.height && firstColumn < endColumn; ++y) {
        const int cy = frame.top + y;
        if (cy < 0 || cy >= m_canvas.height() || y >= m_strip.height())
            continue;
        const uint8_t* src = m_strip.constScanLine(y) + frame.dataStart;
        uint8_t* px = m_canvas.scanLine(cy) + 3 * (int64_t(frame.left) + firstColumn);
        for (int64_t c = firstColumn; c < endColumn; ++c, px += 3) {
            const uint32_t colour = colours[src[c]];
            uint32_t value = colour;
            if (op != 0) {
                const uint32_t old = (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
                value = Combine(old, colour, op);
            }
            px[0] = static_cast<uint8_t>(value >> 16);
            px[1] = static_cast<uint8_t>(value >> 8);
            px[2] = static_cast<uint8_t>(value);
        }
    }
}

GIF_PIXEL_LOOP void GifFrames::BlitStripToMask(int index, Rop rop)
{
    const GifFrameInfo& frame = m_contents.frames[static_cast<size_t>(index) - 1];
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t(frame.left));
    const int64_t endColumn = std::min<int64_t>(
        {int64_t(frame.width), int64_t(m_mask.width()) - frame.left, int64_t(m_strip.width()) - frame.dataStart});
    const uint32_t* colours = m_stripColors.data();
    for (int y = 0; y < frame.height && firstColumn < endColumn; ++y) {
        const int my = frame.top + y;
        if (my < 0 || my >= m_mask.height() || y >= m_strip.height())
            continue;
        const uint8_t* src = m_strip.constScanLine(y) + frame.dataStart;
        uint8_t* dest = m_mask.scanLine(my);
        for (int64_t c = firstColumn; c < endColumn; ++c) {
            const int64_t mx = frame.left + c;
            // A colour becomes a mask bit of 1 when it is white (the mask's background colour).
            const bool white = (colours[src[c]] & 0xFFFFFF) == 0xFFFFFF;
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (mx & 7));
            const bool value = rop == Rop::And ? (white && (dest[mx >> 3] & bit)) : white;
            dest[mx >> 3] = value ? (dest[mx >> 3] | bit) : (dest[mx >> 3] & ~bit);
        }
    }
}

void GifFrames::ComposeBefore(int index)
{
    const GifFrameInfo& frame = m_contents.frames[static_cast<size_t>(index) - 1];
    if (index == 1) {
        m_canvas.fill(0);
        if (!m_mask.isNull())
            m_mask.fill(1);
    }
    m_savedCanvas = QImage();
    m_savedMask = QImage();
    if (frame.disposal == 3) {
        const QRect area = QRect(frame.left, frame.top, frame.width, frame.height) & m_canvas.rect();
        m_savedCanvas = m_canvas.copy(area);
        if (!m_mask.isNull() && !area.isEmpty()) {
            // Whole bytes of the mask rows: from the byte holding the frame's first column through the
            // one holding its last, never beyond the row.
            const int firstByte = area.left() / 8;
            const int lastByte = area.right() / 8;
            m_savedMask = QImage((lastByte - firstByte + 1) * 8, area.height(), QImage::Format_Mono);
            for (int y = 0; y < area.height(); ++y)
                std::memcpy(m_savedMask.scanLine(y), m_mask.constScanLine(area.top() + y) + firstByte,
                            static_cast<size_t>(lastByte - firstByte + 1));
        }
    }
    if (!m_mask.isNull()) {
        if (frame.transparent) {
            m_maskPalette[frame.transparentIndex] = 0x00FFFFFF;
            LoadStripColors(m_maskPalette.data(), 256);
            m_maskPalette[frame.transparentIndex] = 0;
            BlitStripToMask(index, Rop::And);
        } else {
            LoadStripColors(m_maskPalette.data(), 256);
            BlitStripToMask(index, Rop::Copy);
        }
        m_currentPalette = -1;
    }
}

void GifFrames::ComposeAfter(int index)
{
    const GifFrameInfo& frame = m_contents.frames[static_cast<size_t>(index) - 1];
    const QRect area = QRect(frame.left, frame.top, frame.width, frame.height) & m_canvas.rect();
    if (area.isEmpty())
        return;
    if (frame.disposal == 2) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memset(m_canvas.scanLine(y) + 3 * area.left(), 0, 3 * static_cast<size_t>(area.width()));
        if (!m_mask.isNull()) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                SetMaskBits(m_mask.scanLine(y), area.left(), area.right());
        }
    } else if (frame.disposal == 3 && !m_savedCanvas.isNull()) {
        for (int y = 0; y < m_savedCanvas.height(); ++y)
            std::memcpy(m_canvas.scanLine(area.top() + y) + 3 * area.left(), m_savedCanvas.constScanLine(y),
                        3 * static_cast<size_t>(area.width()));
        if (!m_savedMask.isNull() && !m_mask.isNull()) {
            const int firstByte = area.left() / 8;
            const int bytes = m_savedMask.width() / 8;
            for (int y = 0; y < m_savedMask.height(); ++y)
                std::memcpy(m_mask.scanLine(area.top() + y) + firstByte, m_savedMask.constScanLine(y),
                            static_cast<size_t>(bytes));
        }
    }
    m_savedCanvas = QImage();
    m_savedMask = QImage();
}

bool GifFrames::DrawFrame(int index, QPainter& painter, int x, int y, int w, int h, bool scaled)
{
    if (index < 1 || index > FrameCount() || m_canvas.isNull())
        return false;
    const GifFrameInfo& frame = m_contents.frames[static_cast<size_t>(index) - 1];
    ComposeBefore(index);
    if (frame.width >= 1 && frame.height >= 1) {
        Rop last = Rop::Copy;
        if (frame.transparent) {
            m_maskPalette[frame.transparentIndex] = 0x00FFFFFF;
            LoadStripColors(m_maskPalette.data(), 256);
            m_maskPalette[frame.transparentIndex] = 0;
            BlitStripToCanvas(index, Rop::And);
            last = Rop::Paint;
        }
        const size_t table = static_cast<size_t>(frame.colorTable);
        if ((frame.transparent || frame.colorTable != m_currentPalette) && table < m_contents.colorTables.size()) {
            m_currentPalette = frame.colorTable;
            GifColorTable colours = m_contents.colorTables[table];
            if (frame.transparent)
                colours[frame.transparentIndex] = 0;
            LoadStripColors(colours.data(), static_cast<int>(std::min<uint32_t>(colours[256], 256)));
        }
        BlitStripToCanvas(index, last);
    }
    if (w >= 1 && h >= 1) {
        const QImage* drawn = &m_canvas;
        if (!m_mask.isNull()) {
            QImage& shown = m_shown;
            drawn = &m_shown;
            // One pass: the canvas's colours where the mask is black, nothing where it is white.
            if (shown.size() != m_canvas.size() || shown.format() != QImage::Format_ARGB32_Premultiplied)
                shown = QImage(m_canvas.width(), m_canvas.height(), QImage::Format_ARGB32_Premultiplied);
            for (int row = 0; row < shown.height(); ++row)
                MaskedRow(m_canvas.constScanLine(row), m_mask.constScanLine(row),
                          reinterpret_cast<QRgb*>(shown.scanLine(row)), shown.width());
        }
        painter.save();
        if (scaled) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(QRect(x, y, w, h), *drawn);
        } else {
            painter.drawImage(QPoint(x, y), *drawn, QRect(0, 0, w, h));
        }
        painter.restore();
    }
    if (frame.disposal == 2 || frame.disposal == 3)
        ComposeAfter(index);
    return true;
}

GIF_PIXEL_LOOP bool EncodeLzw(const uint8_t* pixels, size_t count, QByteArray& out)
{
    if (count == 0)
        return false;
    try {
        constexpr int kHashSize = 5003;
        std::vector<int32_t> hashTable(kHashSize, -1);
        std::vector<int32_t> codeTable(kHashSize, 0);
        uint8_t block[255] = {};
        int fill = 1;
        uint32_t accumulator = 0;
        int bits = 0;
        int width = 9;
        int largest = 511;
        constexpr int kClear = 256;
        constexpr int kEnd = 257;
        int nextFree = 258;
        auto write = [&](int code) {
            if (code >= 0) {
                accumulator |= static_cast<uint32_t>(code) << bits;
                bits += width;
                while (bits >= 8) {
                    block[fill] = static_cast<uint8_t>(accumulator & 0xFF);
                    accumulator >>= 8;
                    bits -= 8;
                    if (fill == 254) {
                        block[0] = 254;
                        out.append(reinterpret_cast<const char*>(block), 255);
                        fill = 0;
                    }
                    ++fill;
                }
            } else {
                if (bits > 0) {
                    block[fill++] = static_cast<uint8_t>(accumulator & 0xFF);
                    accumulator = 0;
                    bits = 0;
                }
                if (fill > 1) {
                    block[0] = static_cast<uint8_t>(fill - 1);
                    out.append(reinterpret_cast<const char*>(block), fill);
                    fill = 1;
                }
            }
        };
        write(kClear);
        int prefix = pixels[0];
        for (size_t n = 1; n < count; ++n) {
            const int c = pixels[n];
            const int32_t key = c * 4096 + prefix;
            int i = (c << 4) ^ prefix;
            if (i >= kHashSize)
                i = 0;
            bool found = false;
            if (hashTable[static_cast<size_t>(i)] == key) {
                found = true;
            } else if (hashTable[static_cast<size_t>(i)] >= 0) {
                const int displacement = i == 0 ? 1 : kHashSize - i;
                do {
                    i -= displacement;
                    if (i < 0)
                        i += kHashSize;
                    if (hashTable[static_cast<size_t>(i)] == key) {
                        found = true;
                        break;
                    }
                } while (hashTable[static_cast<size_t>(i)] > 0);
            }
            if (found) {
                prefix = codeTable[static_cast<size_t>(i)];
                continue;
            }
            write(prefix);
            prefix = c;
            codeTable[static_cast<size_t>(i)] = nextFree;
            hashTable[static_cast<size_t>(i)] = key;
            if (nextFree > largest) {
                if (nextFree == 4096) {
                    write(kClear);
                    std::fill(hashTable.begin(), hashTable.end(), -1);
                    width = 9;
                    largest = 511;
                    nextFree = 258;
                } else {
                    ++width;
                    largest = (1 << width) - 1;
                    ++nextFree;
                }
            } else {
                ++nextFree;
            }
        }
        write(prefix);
        write(kEnd);
        write(-1);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

QByteArray GifFrames::MakeFrameGif(int index) const
{
    if (index < 1 || index > FrameCount())
        return QByteArray();
    const GifFrameInfo& frame = m_contents.frames[static_cast<size_t>(index) - 1];
    // A frame without pixels has nothing to encode (and Qt would refuse the file).
    if (frame.width < 1 || frame.height < 1 || frame.dataStart + int64_t(frame.width) > m_strip.width() ||
        frame.height > m_strip.height())
        return QByteArray();
    try {
        QByteArray file;
        file.reserve(static_cast<qsizetype>(int64_t(frame.width) * frame.height / 2 + 801));
        file.append("GIF89a", 6);
        auto word = [&file](int value) {
            file.append(static_cast<char>(value & 0xFF));
            file.append(static_cast<char>((value >> 8) & 0xFF));
        };
        word(frame.width);
        word(frame.height);
        file.append(static_cast<char>(0x87));
        file.append('\0');
        file.append('\0');
        const size_t tableIndex = static_cast<size_t>(frame.colorTable);
        const GifColorTable table =
            tableIndex < m_contents.colorTables.size() ? m_contents.colorTables[tableIndex] : GifColorTable{};
        const uint32_t colours = std::min<uint32_t>(table[256], 256);
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t rgb = i < colours ? table[i] : 0;
            file.append(static_cast<char>((rgb >> 16) & 0xFF));
            file.append(static_cast<char>((rgb >> 8) & 0xFF));
            file.append(static_cast<char>(rgb & 0xFF));
        }
        if (frame.transparent) {
            const char gce[8] = {0x21, char(0xF9), 0x04, 0x01, 0x00, 0x00, char(frame.transparentIndex), 0x00};
            file.append(gce, 8);
        }
        file.append(char(0x2C));
        word(0);
        word(0);
        word(frame.width);
        word(frame.height);
        file.append('\0');
        file.append(char(8));
        std::vector<uint8_t> pixels(static_cast<size_t>(int64_t(frame.width) * frame.height));
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(frame.width), m_strip.constScanLine(y) + frame.dataStart,
                        static_cast<size_t>(frame.width));
        // An encoding error ends the encoding: no file is better than a broken one.
        if (!EncodeLzw(pixels.data(), pixels.size(), file))
            return QByteArray();
        file.append('\0');
        file.append(char(0x3B));
        if (LoadPictureFromBytes(file).isNull())
            return QByteArray();
        return file;
    } catch (const std::bad_alloc&) {
        return QByteArray();
    }
}

} // namespace gif
