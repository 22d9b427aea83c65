#include "controls/graphics/cDateHelper.h"
#include "controls/graphics/cStringHelper.h"

#include "tests/support/QtPrinters.h"

#include <QThread>
#include <gtest/gtest.h>

using GeneralFunctions::DateTimePair;

TEST(StringHelperTest, ClampLong)
{
    struct Case {
        int32_t value, lower, upper, expected;
    };
    const Case cases[] = {
        {5, 6, 10000, 6}, {20000, 6, 10000, 10000}, {300, 6, 10000, 300},
        {-1, 0, 23, 0},   {24, 0, 23, 23},          {0, 0, 23, 0},
        {23, 0, 23, 23},  {INT32_MIN, 0, 23, 0},    {INT32_MAX, 0, 23, 23},
        {5, 10, 3, 3}, // lower above upper: the upper bound wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringHelper().ClampLong(c.value, c.lower, c.upper), c.expected)
            << c.value << " in " << c.lower << ".." << c.upper;
}

TEST(StringHelperTest, DigitClassKeepsDigitsAndEditingKeys)
{
    struct Case {
        int16_t key;
        int16_t kept;
    };
    const Case cases[] = {
        {'0', '0'}, {'9', '9'}, {'5', '5'}, {8, 8},  {9, 9}, {13, 13}, {27, 27},  {'a', 0},
        {'/', 0},   {':', 0},   {' ', 0},   {-1, 0}, {0, 0}, {'-', 0}, {0x7F, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringHelper().FilterKeyAscii(c.key, 1), c.kept) << c.key;
}

TEST(StringHelperTest, LettersDigitsAndSpaceClass)
{
    struct Case {
        const char16_t* text;
        bool valid;
    };
    const Case cases[] = {
        {u"", true},       {u"Abba 1974", true},  {u"z", true},    {u"Z9 ", true},
        {u"AC/DC", false}, {u"caf\u00E9", false}, {u"a-b", false}, {u"tab\t", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringHelper().IsValidCharacters(QString::fromUtf16(c.text), 4), c.valid)
            << QString::fromUtf16(c.text);
}

TEST(DateHelperTest, ComparesDayFirstThenSeconds)
{
    struct Case {
        DateTimePair first, second;
        bool later, earlier, equal;
    };
    const Case cases[] = {
        {{45000, 10.0f}, {45000, 10.0f}, false, false, true},   {{45001, 0.0f}, {45000, 86000.0f}, true, false, false},
        {{45000, 86000.0f}, {45001, 0.0f}, false, true, false}, {{45000, 11.0f}, {45000, 10.0f}, true, false, false},
        {{45000, 10.0f}, {45000, 10.5f}, false, true, false},   {{-2, 0.0f}, {0, 0.0f}, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateHelper().IsLater(c.first, c.second), c.later) << c.first.day << " " << c.first.seconds;
        EXPECT_EQ(DateHelper().IsEarlier(c.first, c.second), c.earlier) << c.first.day << " " << c.first.seconds;
        EXPECT_EQ(DateHelper().IsEqual(c.first, c.second), c.equal) << c.first.day << " " << c.first.seconds;
    }
}

TEST(DateHelperTest, TimeTexts)
{
    struct Case {
        double seconds;
        int32_t format;
        const char* text;
    };
    const Case cases[] = {
        {0, 2, "00:00:00"},      {3723, 2, "01:02:03"},    {86399, 2, "23:59:59"},    {59.6, 2, "00:01:00"},
        {-1, 2, "--:--:--"},     {3723.9, 12, "01:02:03"}, {86399.9, 12, "23:59:59"}, {0, 12, "00:00:00"},
        {3723, 202, " 1:02:03"}, {65, 202, " 1:05"},       {5, 202, "  : 5"}, // the blank minutes field stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateHelper().TimeText(c.seconds, c.format), QString::fromLatin1(c.text))
            << c.seconds << " code " << c.format;
}

TEST(StringDateHelperTest, OneObjectOfEachKindPerThread)
{
    cStringHelper* mainString = &StringHelper();
    cDateHelper* mainDate = &DateHelper();
    EXPECT_EQ(&StringHelper(), mainString);
    EXPECT_EQ(&DateHelper(), mainDate);
    cStringHelper* otherString = nullptr;
    cDateHelper* otherDate = nullptr;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        otherString = &StringHelper();
        otherDate = &DateHelper();
    }));
    thread->start();
    thread->wait();
    EXPECT_NE(otherString, mainString);
    EXPECT_NE(otherDate, mainDate);
}
