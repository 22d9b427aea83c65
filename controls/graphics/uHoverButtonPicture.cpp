// The pictures of the hover button: bitmaps and icons with their size in hundredths of a
// millimetre, and their stored form in a property bag.

#include "controls/graphics/uHoverButton.h"

#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

constexpr double kHiMetricPerInch = 2540.0;
constexpr double kTwipsPerInch = 1440.0;

double PixelsPerInchX()
{
    return kTwipsPerInch / ui::TwipsPerPixelX();
}

double PixelsPerInchY()
{
    return kTwipsPerInch / ui::TwipsPerPixelY();
}

// Converts through inches: at 15 twips per pixel there are 1440 / 15 = 96 pixels per inch, so 16
// pixels give 16 * 2540 / 96 = 423.33, stored as 423.
int32_t HiMetricOf(int pixels, double pixelsPerInch)
{
    return static_cast<int32_t>(vbrt::RoundHalfEven(pixels * kHiMetricPerInch / pixelsPerInch));
}

int32_t RoundedPixels(double exact)
{
    const double rounded = vbrt::RoundHalfEven(exact);
    // Written as a negated comparison so that a NaN, which fails every comparison, also ends as 0
    // along with negative sizes.
    if (!(rounded >= 0))
        return 0;
    // The limit is applied before the cast, because converting a double beyond the int32_t range
    // is undefined behaviour.
    if (rounded > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

// The stored form: "HBPIC", a format byte (1), the type (16-bit), the width and height in
// hundredths of a millimetre (32-bit), then the pixels as PNG; all numbers big-endian.
const QByteArray kMagic = QByteArrayLiteral("HBPIC");
// FromBytes refuses any other number, so a changed layout needs a new value here and a reader for
// the old one.
constexpr quint8 kFormat = 1;

} // namespace

HoverPicture::HoverPicture(PictureType type, const QImage& pixels, int32_t widthHiMetric, int32_t heightHiMetric)
    : m_type(type), m_pixels(pixels), m_width(widthHiMetric), m_height(heightHiMetric)
{
    // Pixels and sizes given with picNone are dropped, so that all pictures of that type compare
    // equal.
    if (m_type == picNone) {
        m_pixels = QImage();
        m_width = 0;
        m_height = 0;
    }
}

HoverPicture HoverPicture::FromImage(const QImage& image)
{
    if (image.isNull())
        return HoverPicture();
    return HoverPicture(picBitmap, image, HiMetricOf(image.width(), PixelsPerInchX()),
                        HiMetricOf(image.height(), PixelsPerInchY()));
}

HoverPicture HoverPicture::FromIcon(const QIcon& icon, const QSize& size)
{
    if (icon.isNull() || size.isEmpty())
        return HoverPicture();
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill, the parts the icon leaves
    // unpainted would show garbage.
    pixels.fill(Qt::transparent);
    {
        QPainter painter(&pixels);
        icon.paint(&painter, QRect(QPoint(0, 0), size));
    }
    return HoverPicture(picIcon, pixels, HiMetricOf(size.width(), PixelsPerInchX()),
                        HiMetricOf(size.height(), PixelsPerInchY()));
}

double HoverPicture::PixelWidthExact() const
{
    return m_width * PixelsPerInchX() / kHiMetricPerInch;
}

double HoverPicture::PixelHeightExact() const
{
    return m_height * PixelsPerInchY() / kHiMetricPerInch;
}

// The size follows the current screen resolution, not the stored image: a width of 423 gives
// 15.99, so 16 pixels, at 96 per inch, but 19.98, so 20, at 120.
int32_t HoverPicture::PixelWidth() const
{
    return RoundedPixels(PixelWidthExact());
}

int32_t HoverPicture::PixelHeight() const
{
    return RoundedPixels(PixelHeightExact());
}

QByteArray HoverPicture::ToBytes() const
{
    if (IsEmpty())
        return QByteArray();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_pixels.save(&buffer, "PNG");
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned to the one FromBytes sets, so stored pictures stay readable
    // when the Qt library changes.
    out.setVersion(QDataStream::Qt_6_0);
    // Raw bytes carry no length prefix, which lets FromBytes test the start of the data directly;
    // the PNG array below does get one.
    out.writeRawData(kMagic.constData(), static_cast<int>(kMagic.size()));
    out << kFormat << static_cast<qint16>(m_type) << static_cast<qint32>(m_width) << static_cast<qint32>(m_height)
        << png;
    return bytes;
}

HoverPicture HoverPicture::FromBytes(const QByteArray& bytes)
{
    // An empty array, the default ReadPicture passes for a missing property, ends here as an empty
    // picture.
    if (!bytes.startsWith(kMagic))
        return HoverPicture();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    in.skipRawData(static_cast<int>(kMagic.size()));
    quint8 format = 0;
    qint16 type = 0;
    qint32 width = 0;
    qint32 height = 0;
    QByteArray png;
    in >> format >> type >> width >> height >> png;
    // Data cut short fails the status check, and surplus bytes after the PNG fail atEnd.
    if (in.status() != QDataStream::Ok || !in.atEnd() || format != kFormat)
        return HoverPicture();
    if (type <= picNone || width < 0 || height < 0)
        return HoverPicture();
    QImage pixels;
    if (!pixels.loadFromData(png, "PNG"))
        return HoverPicture();
    return HoverPicture(static_cast<PictureType>(type), pixels, width, height);
}

bool HoverPicture::operator==(const HoverPicture& other) const
{
    // The pixels are compared last, so a differing type or size settles the result without
    // scanning the images.
    return m_type == other.m_type && m_width == other.m_width && m_height == other.m_height &&
           m_pixels == other.m_pixels;
}
