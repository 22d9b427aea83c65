// The pictures of the graphical controls: bitmaps, icons and metafiles with their size in
// hundredths of a millimetre, and their stored form in a property bag.

#include "controls/graphics/GraPicture.h"

#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QBitmap>
#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QPicture>
#include <QPixmap>

#include <cmath>
#include <limits>

namespace {

constexpr double kHiMetricPerInch = 2540.0;
constexpr double kTwipsPerInch = 1440.0;

double PixelsPerInchX()
{
    // At 15 twips per pixel this gives 1440 / 15 = 96 pixels per inch. The two axes are kept apart
    // because their twips per pixel are asked for separately.
    return kTwipsPerInch / ui::TwipsPerPixelX();
}

double PixelsPerInchY()
{
    return kTwipsPerInch / ui::TwipsPerPixelY();
}

// At 96 pixels per inch, 32 pixels are 846.67 units and are kept as 847. PixelWidthExact turns
// that into 32.01, which PixelWidth rounds back to 32, so the exact size can differ slightly from
// the pixel count.
int32_t HiMetricOf(int pixels, double pixelsPerInch)
{
    return static_cast<int32_t>(vbrt::RoundHalfEven(pixels * kHiMetricPerInch / pixelsPerInch));
}

int32_t RoundedPixels(double exact)
{
    const double rounded = vbrt::RoundHalfEven(exact);
    // Written as a negated test so that NaN, which fails every comparison, also gives 0. This and
    // the upper cap must come before the cast, which is undefined for values an int32_t cannot
    // hold.
    if (!(rounded >= 0))
        return 0;
    if (rounded > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

// The stored form: "HBPIC", a format byte (1), the type (16-bit), the width and height in
// hundredths of a millimetre (32-bit), then the pixels as PNG; all numbers big-endian.
const QByteArray kMagic = QByteArrayLiteral("HBPIC");
constexpr quint8 kFormat = 1;

} // namespace

GraPicture::GraPicture(PictureType type, const QImage& pixels, int32_t widthHiMetric, int32_t heightHiMetric)
    : m_type(type), m_pixels(pixels), m_width(widthHiMetric), m_height(heightHiMetric)
{
    // No picture has one form only, whatever was passed in, so that operator== finds any two empty
    // pictures equal.
    if (m_type == picNone) {
        m_pixels = QImage();
        m_width = 0;
        m_height = 0;
    }
}

GraPicture GraPicture::FromImage(const QImage& image)
{
    if (image.isNull())
        return GraPicture();
    return GraPicture(picBitmap, image, HiMetricOf(image.width(), PixelsPerInchX()),
                      HiMetricOf(image.height(), PixelsPerInchY()));
}

GraPicture GraPicture::FromIcon(const QIcon& icon, const QSize& size)
{
    if (icon.isNull() || size.isEmpty())
        return GraPicture();
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined memory. Without the fill, the parts the icon leaves transparent
    // would show it.
    pixels.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is handed to the picture.
        QPainter painter(&pixels);
        icon.paint(&painter, QRect(QPoint(0, 0), size));
    }
    return GraPicture(picIcon, pixels, HiMetricOf(size.width(), PixelsPerInchX()),
                      HiMetricOf(size.height(), PixelsPerInchY()));
}

GraPicture GraPicture::FromMetafileSize(const QSize& size)
{
    // Only negative sizes are refused. A zero width or height still gives a metafile, whereas
    // FromIcon gives no picture for an empty size.
    if (size.width() < 0 || size.height() < 0)
        return GraPicture();
    return GraPicture(picMetafile, QImage(), HiMetricOf(size.width(), PixelsPerInchX()),
                      HiMetricOf(size.height(), PixelsPerInchY()));
}

GraPicture GraPicture::FromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return GraPicture();
    const QMetaType type = value.metaType();
    // GraPicture and QPicture have no constant id to use as a case label, so they are compared by
    // type, here and after the switch.
    if (type == QMetaType::fromType<GraPicture>())
        return value.value<GraPicture>();
    switch (type.id()) {
    case QMetaType::QImage:
        return FromImage(value.value<QImage>());
    case QMetaType::QPixmap:
        return FromImage(value.value<QPixmap>().toImage());
    case QMetaType::QBitmap:
        return FromImage(value.value<QBitmap>().toImage());
    case QMetaType::QIcon: {
        const QIcon icon = value.value<QIcon>();
        const QList<QSize> sizes = icon.availableSizes();
        return FromIcon(icon, sizes.isEmpty() ? QSize(32, 32) : sizes.first());
    }
    case QMetaType::QByteArray:
        return FromBytes(value.toByteArray());
    default:
        break;
    }
    if (type == QMetaType::fromType<QPicture>())
        return FromMetafileSize(value.value<QPicture>().boundingRect().size());
    return GraPicture();
}

double GraPicture::PixelWidthExact() const
{
    return m_width * PixelsPerInchX() / kHiMetricPerInch;
}

double GraPicture::PixelHeightExact() const
{
    return m_height * PixelsPerInchY() / kHiMetricPerInch;
}

int32_t GraPicture::PixelWidth() const
{
    return RoundedPixels(PixelWidthExact());
}

int32_t GraPicture::PixelHeight() const
{
    return RoundedPixels(PixelHeightExact());
}

QByteArray GraPicture::ToBytes() const
{
    if (IsEmpty())
        return QByteArray();
    QByteArray png;
    // A picture without pixels leaves the PNG part empty. It is still written below, so the layout
    // is the same for every type.
    if (!m_pixels.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_pixels.save(&buffer, "PNG");
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned, and FromBytes sets the same one, so that stored bytes do not
    // change meaning with the Qt in use. Changing it on one side only could break pictures already
    // stored.
    out.setVersion(QDataStream::Qt_6_0);
    // Raw data carry no length prefix, so the bytes begin with the mark itself. FromBytes relies
    // on this when it tests the start and skips the size of the mark.
    out.writeRawData(kMagic.constData(), static_cast<int>(kMagic.size()));
    out << kFormat << static_cast<qint16>(m_type) << static_cast<qint32>(m_width) << static_cast<qint32>(m_height)
        << png;
    return bytes;
}

GraPicture GraPicture::FromBytes(const QByteArray& bytes)
{
    if (!bytes.startsWith(kMagic))
        return GraPicture();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    in.skipRawData(static_cast<int>(kMagic.size()));
    quint8 format = 0;
    qint16 type = 0;
    qint32 width = 0;
    qint32 height = 0;
    QByteArray png;
    in >> format >> type >> width >> height >> png;
    // A failed read leaves the stream's status set, so one test after the whole chain covers every
    // field. Bytes left over after the PNG also make the form invalid.
    if (in.status() != QDataStream::Ok || !in.atEnd() || format != kFormat)
        return GraPicture();
    // The type has no upper bound here: a kind above picIcon is kept with its size and written
    // again by ToBytes, while IsDrawable stays false for it.
    if (type <= picNone || width < 0 || height < 0)
        return GraPicture();
    QImage pixels;
    // Bitmaps and icons always keep pixels; a metafile (or a kind not drawn) may keep none.
    const bool needsPixels = type == picBitmap || type == picIcon;
    // Empty bytes never load as PNG, so a bitmap or icon stored without pixels reads as no
    // picture. A metafile with an empty PNG skips the load and keeps a null image.
    if ((needsPixels || !png.isEmpty()) && !pixels.loadFromData(png, "PNG"))
        return GraPicture();
    return GraPicture(static_cast<PictureType>(type), pixels, width, height);
}

bool GraPicture::operator==(const GraPicture& other) const
{
    if (m_type != other.m_type || m_width != other.m_width || m_height != other.m_height)
        return false;
    // Two metafiles without pixels come through here as well: null images share the invalid format
    // and compare equal, so their sizes alone decide.
    if (m_pixels.format() == other.m_pixels.format())
        return m_pixels == other.m_pixels;
    // The same pixels in another format (a stored icon reads back without premultiplying) are equal.
    return m_pixels.convertToFormat(QImage::Format_ARGB32) == other.m_pixels.convertToFormat(QImage::Format_ARGB32);
}
