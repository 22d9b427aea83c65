#include "controls/graphics/vtGeneral.h"

#include "tests/support/QtPrinters.h"

#include <array>
#include <gtest/gtest.h>

using vtGeneral::GetParameterValue;

TEST(vtGeneralTest, StringToByteArrayPadsAndCuts)
{
    std::array<uint8_t, 32> bytes;
    bytes.fill(0xEE);
    vtGeneral::StringToByteArray(bytes, QString::fromUtf8("Aé€"));
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(bytes[1], 0xE9);
    EXPECT_EQ(bytes[2], 0x80); // the euro sign's Windows-1252 code
    for (size_t i = 3; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    const QString forty = QString("abcdefghij").repeated(4);
    vtGeneral::StringToByteArray(bytes, forty);
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], static_cast<uint8_t>(forty.at(static_cast<qsizetype>(i)).unicode())) << i;
}

TEST(vtGeneralTest, IsArrayEmpty)
{
    QList<QString> table;
    EXPECT_TRUE(vtGeneral::IsArrayEmpty(table));
    table.resize(1);
    EXPECT_FALSE(vtGeneral::IsArrayEmpty(table));
    table.clear();
    EXPECT_TRUE(vtGeneral::IsArrayEmpty(table));
}

TEST(vtGeneralTest, GetParameterValue)
{
    struct Case {
        QString text;
        QString key;
        QString suffix;
        QString terminator;
        QString value;
    };
    const QString quoted = QStringLiteral("A=\"x;y\";B=2");
    const Case cases[] = {
        {"Surname=b;Name=a", "Name", "=", ";", "a"},
        {"Surname=b;Name=a", "name", "=", ";", "a"},
        {"Surname=b;Name=a", "Surname", "=", ";", "b"},
        {quoted, "A", "=", ";", "x;y"},
        {quoted, "B", "=", ";", "2"},
        {"<Size>12</Size>", "<Size", ">", "<", "12"},
        {"<Font>Arial</Font><Size>9</Size>", "<size", ">", "<", "9"},
        {"A=1;B=2", "C", "=", ";", ""},
        {";A=1", ";A", "=", ";", "1"},
        {"A=", "A", "=", ";", ""},
        {"A=\"open", "A", "=", ";", "open"},
        {"(=44)English", "(", "=", ")", "44"},
        {"English (44)", "(", "=", ")", ""},
        {"", "A", "=", ";", ""},
    };
    for (const Case& c : cases) {
        const bool conversion = false;
        EXPECT_EQ(GetParameterValue(c.text, c.key, c.suffix, conversion, c.terminator), c.value)
            << c.text << " key " << c.key;
    }
    const bool conversion = true;
    EXPECT_EQ(GetParameterValue("A=Bc", "A", "=", conversion, ";"), "Bc");
}
