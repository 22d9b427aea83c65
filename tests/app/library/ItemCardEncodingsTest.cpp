// The item cards' field encodings, each both ways, as tables of cases.

#include "app/library/ItemCardEncodings.h"
#include "app/library/SongCardData.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace ItemCardEncodings;

namespace {

// One stored number and the pair of list entries, start and end, that it must select.
struct CharacteristicCase {
    const char* name;
    QVariant stored;
    // The length of the list the choice is made from. Both ends are held to its last index,
    // entries - 1, and to 0 when the list is empty.
    int32_t entries;
    // When set, the end follows the start and the units digit is ignored: 35 gives {3, 3}.
    bool single;
    CharacteristicChoice expected;
};

TEST(ItemCardEncodings, CharacteristicFromStored)
{
    // The number is split into tens and units before the limits apply: 79 gives 7 and 9, and both
    // are held to 6 in a list of seven. 1234567 gives 123456 and 7, which end at 6 as well.
    const CharacteristicCase cases[] = {
        {"tens start, units end", QVariant(35), 7, false, {3, 5}},
        {"single takes the start", QVariant(35), 7, true, {3, 3}},
        {"null reads as 44", QVariant(), 7, false, {4, 4}},
        {"null single", QVariant(), 7, true, {4, 4}},
        {"limited to a list of seven", QVariant(79), 7, false, {6, 6}},
        {"zero is not set", QVariant(0), 7, false, {0, 0}},
        {"negative held to the blank entry", QVariant(-35), 7, false, {0, 0}},
        {"short list", QVariant(55), 3, false, {2, 2}},
        {"empty list", QVariant(55), 0, false, {0, 0}},
        {"far beyond", QVariant(1234567), 7, false, {6, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacteristicFromStored(c.stored, c.entries, c.single), c.expected) << c.name;
}

// The way back joins the pair as start * 10 + end, with the start used twice for a single choice.
TEST(ItemCardEncodings, CharacteristicToStored)
{
    struct Case {
        int32_t start, end;
        bool single;
        int32_t expected;
    };
    // An index of -1 takes part in the sum: {4, -1} gives 40 - 1 = 39. Where the sum falls below
    // zero, as for {-1, 4} with -10 + 4 = -6, the result is 0.
    const Case cases[] = {
        {3, 5, false, 35},  {3, 5, true, 33},  {0, 0, false, 0}, {6, 1, false, 61},
        {-1, -1, false, 0}, {-1, 4, false, 0}, {0, 4, false, 4}, {4, -1, false, 39},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacteristicToStored(c.start, c.end, c.single), c.expected) << c.start << "," << c.end;
}

// Each capital letter from A to X stands for one hour, A for hour 0 and X for hour 23.
TEST(ItemCardEncodings, HoursFromStored)
{
    struct Case {
        const char* name;
        QVariant stored;
        QString allowed; // one character per hour: '1' allowed
    };
    // The letter decides the hour, not its place in the text: "   C  B" allows hours 2 and 1. Null
    // and empty text are opposites here, the first allowing the whole day and the second none of
    // it.
    const Case cases[] = {
        {"A to F then spaces", QVariant(QStringLiteral("ABCDEF                  ")),
         QStringLiteral("111111000000000000000000")},
        {"X and A alone", QVariant(QStringLiteral("XA")), QStringLiteral("100000000000000000000001")},
        {"lower case allows nothing", QVariant(QStringLiteral("abcdefghijklmnopqrstuvwx")),
         QStringLiteral("000000000000000000000000")},
        {"null allows the day", QVariant(), QStringLiteral("111111111111111111111111")},
        {"an empty text bars it", QVariant(QString()), QStringLiteral("000000000000000000000000")},
        {"every letter", QVariant(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX")),
         QStringLiteral("111111111111111111111111")},
        {"letters out of place", QVariant(QStringLiteral("   C  B")), QStringLiteral("011000000000000000000000")},
        {"Y and Z are no hours", QVariant(QStringLiteral("YZ")), QStringLiteral("000000000000000000000000")},
    };
    for (const auto& c : cases) {
        const DayHours hours = HoursFromStored(c.stored);
        // The flags are turned into a text of 0 and 1 so that a failure shows the whole day at
        // once.
        QString got;
        for (bool h : hours)
            got += h ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(got, c.allowed) << c.name;
    }
}

// Writing is stricter than reading: the text has 24 places, with each allowed hour's letter in its
// own place and a space for a barred hour.
TEST(ItemCardEncodings, HoursToStored)
{
    EXPECT_EQ(HoursToStored(AllHours()), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
    EXPECT_EQ(HoursToStored(NoHours()), QString(24, QLatin1Char(' ')));
    DayHours some = NoHours();
    // Hour 5 becomes an F at index 5, with four spaces between it and the A of hour 0.
    some[0] = some[5] = some[23] = true;
    EXPECT_EQ(HoursToStored(some), QStringLiteral("A    F                 X"));
    // Both ways give the same hours back.
    EXPECT_EQ(HoursFromStored(HoursToStored(some)), some);
}

// Here the place carries the meaning and the character does not: anything but a blank at place n
// ticks style n.
TEST(ItemCardEncodings, StylesFromStored)
{
    struct Case {
        const char* name;
        QVariant stored;
        // Counted from 1, while the Ticked array counts from 0.
        std::vector<int> ticked; // style numbers
        bool hasStyles;
    };
    QString x3(64, QLatin1Char(' '));
    // Index 2 is the third place, hence style 3.
    x3[2] = QLatin1Char('x');
    QString ends(64, QLatin1Char(' '));
    ends[0] = QLatin1Char('Y');
    ends[63] = QLatin1Char('1');
    // A text shorter than 64 places leaves the remaining styles unticked. HasStyles is true
    // exactly when at least one style is ticked.
    const Case cases[] = {
        {"lower-case x at 3", QVariant(x3), {3}, true},
        {"64 spaces", QVariant(QString(64, QLatin1Char(' '))), {}, false},
        {"null", QVariant(), {}, false},
        {"first and last", QVariant(ends), {1, 64}, true},
        {"short text", QVariant(QStringLiteral(" Y")), {2}, true},
        {"tab counts as blank", QVariant(QStringLiteral("\tY")), {2}, true},
    };
    for (const auto& c : cases) {
        const StylesChoice choice = StylesFromStored(c.stored);
        std::vector<int> got;
        for (int n = 1; n <= 64; ++n)
            if (choice.Ticked[size_t(n - 1)])
                got.push_back(n);
        EXPECT_EQ(got, c.ticked) << c.name;
        EXPECT_EQ(choice.HasStyles, c.hasStyles) << c.name;
    }
}

// A tick is written as a capital Y, so an x or a 1 that was read comes back as Y when the styles
// are stored again.
TEST(ItemCardEncodings, StylesToStored)
{
    StylesChoice choice;
    choice.Ticked[2] = choice.Ticked[63] = true;
    // Needed as well as the ticks, because StylesToStored writes them only while this flag is set.
    choice.HasStyles = true;
    QString expected(64, QLatin1Char(' '));
    expected[2] = expected[63] = QLatin1Char('Y');
    EXPECT_EQ(StylesToStored(choice), expected);
    // With "no styles" chosen the field is blank whatever is ticked.
    choice.HasStyles = false;
    EXPECT_EQ(StylesToStored(choice), QString(64, QLatin1Char(' ')));
}

TEST(ItemCardEncodings, StampLabel)
{
    const QVariant moment(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // Day before month, 24-hour time, and a comma without a space before the name.
    const QString shown = QStringLiteral("05/03/2024 14:07:09,Jo Bloggs");
    struct Case {
        const char* name;
        QVariant text, date;
        StampKind kind;
        QString expected;
    };
    // A null name or date gives no label. A text that already holds a date is shown as it stands
    // and the separate date is ignored. A numeric date counts days from 30 December 1899, so
    // 45356.5 is noon on 5 March 2024.
    const Case cases[] = {
        {"added", QVariant(QStringLiteral("Jo Bloggs")), moment, StampKind::OriginallyAdded, shown},
        {"edited has a space", QVariant(QStringLiteral("Jo Bloggs")), moment, StampKind::LastEdited,
         QStringLiteral(" ") + shown},
        {"date null", QVariant(QStringLiteral("Jo Bloggs")), QVariant(), StampKind::OriginallyAdded, QString()},
        {"text null", QVariant(), moment, StampKind::LastEdited, QString()},
        {"date inside the text", QVariant(QStringLiteral("Jo 1/2/2001")), moment, StampKind::OriginallyAdded,
         QStringLiteral("Jo 1/2/2001")},
        {"date inside, edited", QVariant(QStringLiteral("Jo 1/2/2001")), moment, StampKind::LastEdited,
         QStringLiteral(" Jo 1/2/2001")},
        {"empty name", QVariant(QString(QLatin1String(""))), moment, StampKind::OriginallyAdded,
         QStringLiteral("05/03/2024 14:07:09,")},
        {"date as a number", QVariant(QStringLiteral("Jo")), QVariant(45356.5), StampKind::OriginallyAdded,
         QStringLiteral("05/03/2024 12:00:00,Jo")},
        // A moment outside the dates, or a text, is no date: no stamp.
        {"date far beyond", QVariant(QStringLiteral("Jo")), QVariant(444444444444.0), StampKind::LastEdited, QString()},
        {"date as text", QVariant(QStringLiteral("Jo")), QVariant(QStringLiteral(" 444444444444")),
         StampKind::LastEdited, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StampLabel(c.text, c.date, c.kind), c.expected) << c.name;
}

// The list index and the stored code differ from the fourth entry on: index 3 is code 4 and index
// 4 is code 8.
TEST(ItemCardEncodings, EndingTypes)
{
    struct Case {
        int32_t index, code;
        const char* name;
    };
    const Case cases[] = {{0, 0, " "}, {1, 1, "Ends"}, {2, 2, "Fades"}, {3, 4, "Sustain"}, {4, 8, "SlowFade"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EndingTypeCode(c.index), c.code) << c.name;
        EXPECT_EQ(EndingTypeIndex(c.code), c.index) << c.name;
        EXPECT_EQ(EndingTypeNames()[size_t(c.index)], QString::fromLatin1(c.name));
    }
    // Code 3 is no entry, even though it is the sum of codes 1 and 2; an unknown code gives -1,
    // which is no list position.
    for (int32_t code : {3, 5, 16, -1})
        EXPECT_EQ(EndingTypeIndex(code), -1) << code;
    // An index outside the list gives 0, the same code as the blank entry, so the index cannot be
    // recovered from it.
    for (int32_t index : {-1, 5, 99})
        EXPECT_EQ(EndingTypeCode(index), 0) << index;
}

TEST(ItemCardEncodings, SeparationOverride)
{
    struct Case {
        int32_t minutes;
        QString text;
    };
    // The field is stored in minutes and edited in hours: 90 / 60 gives "1.5", and 0.25 * 60 gives
    // 15 again.
    const Case cases[] = {{90, QStringLiteral("1.5")},
                          {60, QStringLiteral("1")},
                          {1440, QStringLiteral("24")},
                          {15, QStringLiteral("0.25")}};
    for (const auto& c : cases) {
        EXPECT_EQ(SeparationHoursText(c.minutes), c.text) << c.minutes;
        EXPECT_EQ(SeparationMinutes(c.text), c.minutes) << c.minutes;
    }
    // Text that gives no usable number, whether empty, wordy or too large for a double, means 0
    // minutes.
    EXPECT_EQ(SeparationMinutes(QString()), 0);
    EXPECT_EQ(SeparationMinutes(QStringLiteral("abc")), 0);
    EXPECT_EQ(SeparationMinutes(QStringLiteral("2,5")), 120); // a comma ends the number
    EXPECT_EQ(SeparationMinutes(QStringLiteral("1e999")), 0);
}

TEST(ItemCardEncodings, NumbersAndTimes)
{
    // The second argument blanks numbers that are not positive: 0 is shown as "0" without it and
    // as nothing with it. Null is blank even without it.
    EXPECT_EQ(NumberText(QVariant(), false), QString());
    EXPECT_EQ(NumberText(QVariant(0), true), QString());
    EXPECT_EQ(NumberText(QVariant(0), false), QStringLiteral("0"));
    EXPECT_EQ(NumberText(QVariant(1999), true), QStringLiteral("1999"));
    EXPECT_EQ(NumberText(QVariant(-5), true), QString());
    // Reading stops at the first character that is not part of the number, and a number too large
    // for 32 bits is held at the largest one.
    EXPECT_EQ(NumberValue(QStringLiteral("12ab")), 12);
    EXPECT_EQ(NumberValue(QString()), 0);
    EXPECT_EQ(NumberValue(QStringLiteral("99999999999")), 2147483647);
    EXPECT_EQ(TimeText(QVariant()), QStringLiteral("00:00:00.00"));
    EXPECT_EQ(TimeText(QVariant(-3.0)), QStringLiteral("00:00:00.00"));
    // 200.5 seconds are 3 minutes and 20.5 seconds; the last two digits are hundredths.
    EXPECT_EQ(TimeText(QVariant(200.5)), QStringLiteral("00:03:20.50"));
    // The seconds come back as a float, so they are compared with a small tolerance instead of
    // exactly.
    EXPECT_FLOAT_EQ(TimeSeconds(QStringLiteral("00:03:20.50")), 200.5f);
    EXPECT_FLOAT_EQ(TimeSeconds(QStringLiteral("00:00:00.00")), 0.f);
}

} // namespace

namespace {

TEST(SongCardNotes, PlainTextOfTheNotes)
{
    struct Case {
        const char* name;
        QString notes;
        QString plain;
    };
    // Only text that starts as rich text is converted; other text keeps its blanks. The space
    // after \ansi ends that control word and is not content, so three blanks leave two. A missing
    // closing brace does not lose what was read before it.
    const Case cases[] = {
        {"plain text as it stands", QStringLiteral("  just text "), QStringLiteral("  just text ")},
        {"rich text read", QStringLiteral("{\\rtf1\\ansi hello}"), QStringLiteral("hello")},
        {"cut rich text as far as it reads", QStringLiteral("{\\rtf1\\ansi hel"), QStringLiteral("hel")},
        {"rich text of blanks", QStringLiteral("{\\rtf1\\ansi   }"), QStringLiteral("  ")},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SongCard::SongCardData::NotesPlainText(c.notes), c.plain) << c.name;
}

} // namespace
