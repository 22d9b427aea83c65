#pragma once
// The picture type of the graphical controls: a bitmap, an icon or a metafile (a picture of a kind
// the controls keep but do not draw), with its size in hundredths of a millimetre as a picture
// object carries it. Bitmaps and icons hold their pixels; a metafile holds its size only.
// Every control of the library that shows pictures (the skinned panel, the hover button, the
// image list of the image combo box, the animated picture) takes this type, and keeps its stored
// form (ToBytes) in a property bag.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QVariant>

#include <cstdint>

class GraPicture {
public:
    enum PictureType : int16_t { picNone = 0, picBitmap = 1, picMetafile = 2, picIcon = 3 };

    GraPicture() = default;
    // A picture of any type with a given size in hundredths of a millimetre.
    GraPicture(PictureType type, const QImage& pixels, int32_t widthHiMetric, int32_t heightHiMetric);
    // A bitmap; its size in hundredths of a millimetre comes from its pixels at the screen's resolution.
    static GraPicture FromImage(const QImage& image);
    // An icon drawn at `size` pixels.
    static GraPicture FromIcon(const QIcon& icon, const QSize& size);
    // A metafile of `size` pixels (its drawing is not kept).
    static GraPicture FromMetafileSize(const QSize& size);
    // A picture from a Qt value: a QImage, QPixmap or QBitmap is a bitmap, a QIcon an icon at its
    // first size (32 x 32 when it names none), a QPicture a metafile of its bounding size, a
    // GraPicture itself, and a QByteArray its stored form. Anything else, and a null value, is none.
    static GraPicture FromVariant(const QVariant& value);

    PictureType Type() const { return m_type; }
    bool IsEmpty() const { return m_type == picNone; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    const QImage& Pixels() const { return m_pixels; }
    // Whether the controls can draw it: a bitmap or an icon with pixels.
    bool IsDrawable() const { return (m_type == picBitmap || m_type == picIcon) && !m_pixels.isNull(); }

    // The size in pixels at the screen's resolution, before rounding and rounded (halves to even).
    double PixelWidthExact() const;
    double PixelHeightExact() const;
    int32_t PixelWidth() const;
    int32_t PixelHeight() const;
    QSize PixelSize() const { return QSize(PixelWidth(), PixelHeight()); }

    // The stored form kept in a property bag: empty for no picture. Bytes that are not a stored
    // picture read as no picture.
    QByteArray ToBytes() const;
    static GraPicture FromBytes(const QByteArray& bytes);

    bool operator==(const GraPicture& other) const;

private:
    PictureType m_type = picNone;
    QImage m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

Q_DECLARE_METATYPE(GraPicture)
