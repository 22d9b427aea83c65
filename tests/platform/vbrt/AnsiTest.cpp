/*
 * Checks the conversion between QString and one-byte Windows text in both directions: each byte
 * value there and back, chosen high characters against their bytes, and characters that have no
 * byte.
 */
#include "platform/vbrt/Ansi.h"

#include <gtest/gtest.h>

using namespace vbrt;

TEST(Ansi, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = FromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToAnsi(text), all);
}

TEST(Ansi, CharactersOfTheHighRange)
{
    struct Case {
        char16_t character;
        int byte;
    };
    const Case cases[] = {
        {0x20AC, 0x80}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2013, 0x96}, {0x0178, 0x9F},
        {0x00E9, 0xE9}, {0x00A0, 0xA0}, {0x0081, 0x81}, {0x009D, 0x9D},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(ToAnsi(QString(QChar(c.character))).at(0)), c.byte);
        EXPECT_EQ(FromAnsi(QByteArray(1, static_cast<char>(c.byte))), QString(QChar(c.character)));
    }
}

TEST(Ansi, CharactersOutsideTheCodePageTakeTheReplacement)
{
    EXPECT_EQ(ToAnsi(QString::fromUtf8("a\u0100b\u4e2d"), '0'), QByteArray("a0b0"));
    // U+0080 has no byte of its own, since 0x80 belongs to U+20AC, so it takes the default
    // replacement. Each replaced character gives one byte.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\u0080")), QByteArray("?"));
    EXPECT_FALSE(IsAnsiCharacter(QChar(0x0100)));
    EXPECT_TRUE(IsAnsiCharacter(QChar(0x20AC)));
}
