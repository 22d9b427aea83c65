/*
 * Checks a picture value from three sides: what it makes of various Qt values, whether it survives
 * being stored as bytes, and how it reads damaged bytes. The cases are built in memory from small
 * plain-coloured images and a recorded painting, so no picture files are needed. Input that cannot
 * be read as a picture is expected to give an empty value of type none.
 */
#include "controls/graphics/GraPicture.h"

#include <QBitmap>
#include <QIcon>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The expected metafile size comes from what was painted: filling the box (0, 0, 20, 10) must give
// a picture of 20 x 10.
QPicture metafileOf(const QRect& box)
{
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(box, Qt::blue);
    return picture;
}

} // namespace

TEST(GraPicture, FromQtValues)
{
    struct Case {
        const char* name;
        QVariant value;
        GraPicture::PictureType type;
        QSize pixels;
        bool drawable;
    };
    // A metafile made from a QPicture keeps its size but is not drawable, and text is not taken as
    // a file name to load.
    const Case cases[] = {
        {"null", QVariant(), GraPicture::picNone, QSize(0, 0), false},
        {"image", QVariant::fromValue(solid(4, 3, Qt::red)), GraPicture::picBitmap, QSize(4, 3), true},
        {"pixmap", QVariant::fromValue(QPixmap::fromImage(solid(5, 2, Qt::red))), GraPicture::picBitmap, QSize(5, 2),
         true},
        {"null image", QVariant::fromValue(QImage()), GraPicture::picNone, QSize(0, 0), false},
        {"icon", QVariant::fromValue(QIcon(QPixmap::fromImage(solid(16, 16, Qt::green)))), GraPicture::picIcon,
         QSize(16, 16), true},
        {"metafile", QVariant::fromValue(metafileOf(QRect(0, 0, 20, 10))), GraPicture::picMetafile, QSize(20, 10),
         false},
        {"text", QVariant(QStringLiteral("picture.bmp")), GraPicture::picNone, QSize(0, 0), false},
        {"bytes that are no picture", QVariant(QByteArray("BM\x01\x02")), GraPicture::picNone, QSize(0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraPicture picture = GraPicture::FromVariant(c.value);
        EXPECT_EQ(picture.Type(), c.type);
        EXPECT_EQ(picture.PixelSize(), c.pixels);
        EXPECT_EQ(picture.IsDrawable(), c.drawable);
    }
}

TEST(GraPicture, StoredFormRoundTrips)
{
    // The last entry is a metafile that also carries pixels and explicit dimensions, unlike the
    // one before it, which has just a size.
    const GraPicture pictures[] = {
        GraPicture::FromImage(solid(7, 3, Qt::yellow)),
        GraPicture::FromIcon(QIcon(QPixmap::fromImage(solid(8, 8, Qt::cyan))), QSize(8, 8)),
        GraPicture::FromMetafileSize(QSize(30, 12)),
        GraPicture(GraPicture::picMetafile, solid(2, 2, Qt::black), 106, 106),
    };
    for (const GraPicture& picture : pictures) {
        SCOPED_TRACE(picture.Type());
        const QByteArray bytes = picture.ToBytes();
        EXPECT_EQ(GraPicture::FromBytes(bytes), picture);
        EXPECT_EQ(GraPicture::FromVariant(QVariant(bytes)), picture);
        EXPECT_EQ(GraPicture::FromVariant(QVariant::fromValue(picture)), picture);
    }
    // An empty picture is stored as no bytes, which is why an empty array must read back as none
    // in the next test.
    EXPECT_TRUE(GraPicture().ToBytes().isEmpty());
}

TEST(GraPicture, DamagedStoredFormsReadAsNone)
{
    const QByteArray good = GraPicture::FromImage(solid(3, 3, Qt::red)).ToBytes();
    QByteArray badType = good;
    badType[6] = 0; // the type's high byte stays 0 and the low byte ...
    badType[7] = 0; // ... makes it "none"
    // A metafile without pixels is valid, but the same bytes relabelled as a bitmap are not.
    QByteArray bitmapWithoutPixels = GraPicture::FromMetafileSize(QSize(3, 3)).ToBytes();
    bitmapWithoutPixels[7] = GraPicture::picBitmap;
    // One byte missing and one byte too many are both refused, so the length has to match exactly.
    const QByteArray cases[] = {
        good.left(5),        good.left(good.size() - 1), good + QByteArray("x"), badType,
        bitmapWithoutPixels, QByteArray("HBPIC"),        QByteArray(),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_TRUE(GraPicture::FromBytes(bytes).IsEmpty());
    }
}
