/*
 * Checks a bag of named values that keeps only what differs from a default and can be turned into
 * bytes and back. Writing takes the value and its default, reading takes the default to fall back
 * on, and names match without regard to case. The byte form is pinned down exactly, including its
 * order, so that equal bags give equal bytes. Loading is all or nothing: bytes that fail a check
 * leave the bag empty, even if it held values before.
 */
#include "platform/ui/PropertyBag.h"

#include "platform/vbrt/Err.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

using ui::PropertyBag;

// The bag does not remember defaults. Each read supplies its own, which is why the same missing
// caption can read as Panel once and as Other later.
TEST(PropertyBagTest, MissingValueReadsAsDefaultAndDefaultIsNotKept)
{
    PropertyBag bag;
    EXPECT_EQ(bag.ReadProperty("Caption", QString("Panel")).toString(), "Panel");

    bag.WriteProperty("Caption", QString("Hello"), QString("Panel"));
    EXPECT_EQ(bag.ReadProperty("caption", QString("Panel")).toString(), "Hello");

    // Writing the default removes what was kept, so the value reads as whatever default is asked.
    bag.WriteProperty("CAPTION", QString("Panel"), QString("Panel"));
    EXPECT_FALSE(bag.Contains("Caption"));
    EXPECT_EQ(bag.ReadProperty("Caption", QString("Other")).toString(), "Other");

    // Numbers of different kinds that are equal are the default too.
    bag.WriteProperty("Width", 5, 5.0);
    // 1.5 is exact both as float and as double, so the two compare equal across the types.
    bag.WriteProperty("Factor", 1.5f, 1.5);
    EXPECT_TRUE(bag.IsEmpty());
}

// A second write under another spelling replaces the value, not the entry: 13 takes the place of
// 12 while the name stays BackColour.
TEST(PropertyBagTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    PropertyBag bag;
    bag.WriteProperty("BackColour", 12, 0);
    bag.WriteProperty("backcolour", 13, 0);
    EXPECT_EQ(bag.Count(), 1);
    EXPECT_EQ(bag.Names(), QStringList{"BackColour"});
    EXPECT_EQ(bag.ReadProperty("BACKCOLOUR", 0).toInt(), 13);
}

// Writes one value of each kind beside a default that differs from it, since an equal one would
// not be kept and so not tested.
TEST(PropertyBagTest, EveryKindRoundTripsThroughBytes)
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 200));
    // One pixel unlike the fill, so that content and position are checked as well as size; the
    // fill's alpha of 200 checks that transparency survives.
    picture.setPixel(1, 1, qRgba(250, 0, 0, 255));
    QFont font("DejaVu Sans", 11);
    font.setBold(true);
    font.setItalic(true);

    PropertyBag bag;
    bag.WriteProperty("Flag", true, false);
    bag.WriteProperty("Long", -123456, 0);
    // Above the largest signed 32-bit number, so it must come back as unsigned to keep its value.
    bag.WriteProperty("Colour", 0x80000005u, 0u);
    // Widened before the shift, because shifting a 32-bit int by 40 is undefined.
    bag.WriteProperty("Big", qlonglong(1) << 40, qlonglong(0));
    bag.WriteProperty("Factor", 0.94, 1.0);
    bag.WriteProperty("Text", QString::fromUtf8("Grüße\ttab\n"), QString());
    // The length is given because the first byte is zero, which would otherwise end the string at
    // once.
    bag.WriteProperty("Bytes", QByteArray("\0\1\2", 3), QByteArray());
    bag.WriteProperty("Font", font, QFont());
    bag.WriteProperty("Picture", picture, QImage());
    bag.WriteProperty("Nothing", QVariant(), 1);

    PropertyBag back;
    ASSERT_TRUE(back.FromBytes(bag.ToBytes()));
    EXPECT_TRUE(back == bag);
    EXPECT_EQ(back.ReadProperty("Flag").toBool(), true);
    EXPECT_EQ(back.ReadProperty("Long").toInt(), -123456);
    EXPECT_EQ(back.ReadProperty("Colour").toUInt(), 0x80000005u);
    EXPECT_EQ(back.ReadProperty("Big").toLongLong(), qlonglong(1) << 40);
    EXPECT_DOUBLE_EQ(back.ReadProperty("Factor").toDouble(), 0.94);
    EXPECT_EQ(back.ReadProperty("Text").toString(), QString::fromUtf8("Grüße\ttab\n"));
    EXPECT_EQ(back.ReadProperty("Bytes").toByteArray(), QByteArray("\0\1\2", 3));
    const QFont readFont = back.ReadProperty("Font").value<QFont>();
    EXPECT_EQ(readFont.family(), font.family());
    EXPECT_TRUE(readFont.bold());
    EXPECT_TRUE(readFont.italic());
    const QImage readPicture = back.ReadProperty("Picture").value<QImage>();
    ASSERT_EQ(readPicture.size(), QSize(3, 2));
    EXPECT_EQ(readPicture.pixel(1, 1), qRgba(250, 0, 0, 255));
    EXPECT_EQ(qAlpha(readPicture.pixel(0, 0)), 200);
    EXPECT_TRUE(back.Contains("Nothing"));
    // An empty variant that was written counts as a value: the read returns it and not the default
    // 1.
    EXPECT_FALSE(back.ReadProperty("Nothing", 1).isValid());
}

TEST(PropertyBagTest, BytesDoNotDependOnWriteOrder)
{
    PropertyBag a;
    a.WriteProperty("Zeta", 1, 0);
    a.WriteProperty("alpha", QString("x"), QString());
    a.WriteProperty("Mid", 2.5, 0.0);
    PropertyBag b;
    b.WriteProperty("Mid", 2.5, 0.0);
    b.WriteProperty("Zeta", 1, 0);
    b.WriteProperty("alpha", QString("x"), QString());
    EXPECT_EQ(a.ToBytes(), b.ToBytes());
    // Sorted without regard to case. By plain character codes alpha would come last, after the
    // capitals.
    EXPECT_EQ(a.Names(), (QStringList{"alpha", "Mid", "Zeta"}));
}

// Fixes the layout byte by byte, so that a change which still round-trips but could not read
// stored bytes is noticed.
TEST(PropertyBagTest, GoldenBytesOfASmallBag)
{
    PropertyBag bag;
    bag.WriteProperty("B", true, false);
    bag.WriteProperty("a", 258, 0);
    // Five bytes of header, then the entry count with its low byte first. Each entry is a
    // four-byte name length, the name, a kind byte and the value. 258 is 0x0102 and so is written
    // 02 01 00 00. The entries take 10 and 7 bytes, 26 in all, and a comes before B although it
    // was written second.
    const QByteArray expected = QByteArray("SVPB\x01", 5) + QByteArray("\x02\0\0\0", 4) +
                                QByteArray("\x01\0\0\0"
                                           "a"
                                           "\x02"
                                           "\x02\x01\0\0",
                                           10) +
                                QByteArray("\x01\0\0\0"
                                           "B"
                                           "\x01"
                                           "\x01",
                                           7);
    EXPECT_EQ(bag.ToBytes(), expected);
}

TEST(PropertyBagTest, TypesItCannotKeepAreRefused)
{
    PropertyBag bag;
    // Caught by hand, not with EXPECT_THROW, so that the error's number can be checked too.
    try {
        bag.WriteProperty("Colour", QColor(Qt::red), QVariant());
        FAIL() << "a colour object was kept";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), vbrt::errInvalidPropertyValue);
    }
    EXPECT_THROW(bag.WriteProperty("", 1, 0), vbrt::VbError);
    EXPECT_TRUE(bag.IsEmpty());
}

TEST(PropertyBagTest, DamagedBytesAreRefusedWhole)
{
    PropertyBag good;
    good.WriteProperty("Caption", QString("Hello"), QString());
    good.WriteProperty("Width", 300, 0);
    const QByteArray bytes = good.ToBytes();

    PropertyBag bag;
    // No bytes at all is a valid empty bag, so the loop over the cuts starts at one byte.
    EXPECT_TRUE(bag.FromBytes(QByteArray()));
    EXPECT_TRUE(bag.IsEmpty());

    QByteArray hugeCount = bytes;
    // Offset 5 is the entry count, just after the header.
    qToLittleEndian<uint32_t>(0xFFFFFFFFu, hugeCount.data() + 5);
    QByteArray hugeLength = bytes;
    // Offset 9 is the first entry's name length, just after the count.
    qToLittleEndian<uint32_t>(0x7FFFFFFFu, hugeLength.data() + 9);
    QByteArray badKind = bytes;
    // Skips the 9 bytes of header and count, the 4-byte length and the 7 letters of Caption, which
    // sorts before Width, to land on the kind byte.
    badKind[9 + 4 + 7] = char(77);

    const QList<QByteArray> damaged = {
        QByteArray("junk"),
        bytes.left(bytes.size() - 1),
        bytes + 'x',
        QByteArray("SVPB\x02", 5) + bytes.mid(5),
        hugeCount,
        hugeLength,
        badKind,
    };
    for (const QByteArray& d : damaged) {
        // Filled again before each attempt, so the emptiness below shows that a failed load also
        // drops the old contents.
        bag.WriteProperty("Left", 1, 0);
        EXPECT_FALSE(bag.FromBytes(d)) << d.toHex().toStdString();
        EXPECT_TRUE(bag.IsEmpty());
    }
    // Every cut of the good bytes is refused, never read past.
    for (qsizetype n = 1; n < bytes.size(); ++n)
        EXPECT_FALSE(bag.FromBytes(bytes.left(n))) << n;

    PropertyBag duplicate;
    // The names a and A are one name to the bag, so bytes that hold both are refused.
    QByteArray dup = QByteArray("SVPB\x01", 5) + QByteArray("\x02\0\0\0", 4) +
                     QByteArray("\x01\0\0\0"
                                "a"
                                "\0",
                                6) +
                     QByteArray("\x01\0\0\0"
                                "A"
                                "\0",
                                6);
    EXPECT_FALSE(duplicate.FromBytes(dup));
}
