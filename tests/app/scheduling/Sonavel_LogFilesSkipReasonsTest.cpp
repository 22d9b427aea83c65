/*
 * Checks how a bit mask of skip reasons turns into text: a line for each known bit, joined by
 * blank lines, in a fixed order that does not follow the bits' values. The table pairs single bits
 * with their lines, and the tests pass them to DescribeSkipReasons alone, all together and in
 * small mixes. A fake lookup supplies the characteristic names and can raise an error instead. The
 * second argument is a detail read according to the bit: a characteristic number for some reasons,
 * the number in brackets for 0x80.
 */
#include "app/scheduling/Sonavel_LogFilesSkipReasons.h"

#include "app/scheduling/Sonavel_FNTestedItems.h"
#include "platform/vbrt/Err.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Sonavel_LogFiles::DescribeSkipReasons;

class Characteristics : public iRuleTextLookups {
public:
    // When set, each lookup raises error 3021 before it reaches the names, which lets a test see
    // how a failed read is absorbed.
    bool Fail = false;
    QString CharacteristicName(int32_t number) override
    {
        if (Fail)
            vbrt::Raise(3021);
        // Six entries, so number must lie in 0 to 5. The tests that pass 6 and 9 therefore also
        // rely on DescribeSkipReasons not asking for a name outside that range.
        static const char* names[] = {"", "Tempo", "Mood", "Era", "Texture", "Energy"};
        return QString::fromLatin1(names[number]);
    }
};

// Stands only between two reasons, never before the first or after the last, so a single reason
// comes back as its bare line.
const QString kBreak = QStringLiteral("\r\n\r\n");

struct Reason {
    int32_t Bit;
    const char* Line; // with characteristic 2 ("Mood") and detail 2 where they take part
};

// Every reason in its order, with its line for detail 2.
const std::vector<Reason> kReasons = {
    {0x400, " An Artist was played too recently"},
    {0x800, " An Artist belonged to an Artist Group that was played too recently"},
    {0x40000, " The Maximum number of \"Mood\" Characteristic in a row had been reached"},
    {0x10000, " This item's \"Mood\" characteristic was not allowed by the current Rules Set"},
    {0x80000, " The Minimum number of \"Mood\" Characteristic in a row had not been reached"},
    {0x20000, " The surrounding items' \"Mood\" Characteristic did not allow this item"},
    {0x1, " The Deck was empty"},
    {0x10, " The End Date for the item had passed"},
    {0x4, " The Hour Restrictions did not allow it"},
    {0x200, " The Item was not from the correct Year"},
    {0x100, " The Same Item/Same Title was played too recently"},
    {0x80, " The Song/Link (2) shown in the deck could not be found in the database"},
    {0x2000, " The Link was due to be followed by a Song Type that was not allowed "},
    {0x8, " The Start Date for the item had not passed"},
    {0x100000, " The item did not have the right Style set"},
    {0x2, " The item was in the wrong Category Deck"},
    {0x20, " A category could not be chosen"},
    {0x40, " A song could not be chosen from this category because the Rules Search Depth was either set to, or "
           "calculated to be zero."},
    {0x1000, " The item was not a suitable Type/Gender"},
    {0x4000, " The item's Type was not allowed to follow the previous item's Type"},
    {0x8000, " The item's Type was not allowed to follow the previous item's Type"},
};

// Detail 2 serves the whole table: it gives "Mood" in the characteristic lines and "(2)" in the
// line of 0x80, and the other lines ignore it.
TEST(DescribeSkipReasons, WritesTheLineOfEachReason)
{
    Characteristics names;
    for (const Reason& r : kReasons)
        EXPECT_EQ(DescribeSkipReasons(r.Bit, 2, names), QString::fromUtf8(r.Line)) << std::hex << r.Bit;
}

// The bits of the table fill 0x1 to 0x100000 without a gap, so all ends as 0x1FFFFF and 0x200000
// is the first bit without a line.
TEST(DescribeSkipReasons, WritesEverySetReasonInOrderBetweenTwoLineBreaks)
{
    Characteristics names;
    int32_t all = 0;
    QString expected;
    for (const Reason& r : kReasons) {
        all |= r.Bit;
        // The break goes in before each line but the first, which keeps the expected text free of
        // a leading or trailing break.
        if (!expected.isEmpty())
            expected += kBreak;
        expected += QString::fromUtf8(r.Line);
    }
    EXPECT_EQ(DescribeSkipReasons(all, 2, names), expected);
    // Bits outside the table add nothing.
    EXPECT_EQ(DescribeSkipReasons(all | 0x200000 | static_cast<int32_t>(0x80000000), 2, names), expected);
    // A mask of unknown bits alone gives an empty text, with no stray break.
    EXPECT_EQ(DescribeSkipReasons(0x200000, 2, names), QString());

    // These two bits share one wording, yet both are written: equal lines are not merged.
    EXPECT_EQ(DescribeSkipReasons(0x4000 + 0x8000, 0, names),
              QStringLiteral(" The item's Type was not allowed to follow the previous item's Type") + kBreak +
                  QStringLiteral(" The item's Type was not allowed to follow the previous item's Type"));
    // 0x1 is the lower bit but comes second, because the table's order decides and not the bit's
    // value.
    EXPECT_EQ(DescribeSkipReasons(0x1 | 0x400, 0, names),
              QStringLiteral(" An Artist was played too recently") + kBreak + QStringLiteral(" The Deck was empty"));
    // 0x2000 as the last set reason keeps the blank after "allowed".
    EXPECT_EQ(DescribeSkipReasons(0x2000 | 0x100, 0, names),
              QStringLiteral(" The Same Item/Same Title was played too recently") + kBreak +
                  QStringLiteral(" The Link was due to be followed by a Song Type that was not allowed "));
}

TEST(DescribeSkipReasons, EdgeCases)
{
    Characteristics names;
    EXPECT_EQ(DescribeSkipReasons(0, 0, names), QString());
    // Without a reason bit the detail has no effect, even when it is a valid characteristic
    // number.
    EXPECT_EQ(DescribeSkipReasons(0, 3, names), QString());
    EXPECT_EQ(DescribeSkipReasons(0x1, 0, names), QStringLiteral(" The Deck was empty"));
    EXPECT_EQ(DescribeSkipReasons(0x400, 0, names), QStringLiteral(" An Artist was played too recently"));
    EXPECT_EQ(DescribeSkipReasons(0x800, 0, names),
              QStringLiteral(" An Artist belonged to an Artist Group that was played too recently"));
    // The number is printed as a signed value, so a negative one keeps its minus sign.
    EXPECT_EQ(DescribeSkipReasons(0x80, -17, names),
              QStringLiteral(" The Song/Link (-17) shown in the deck could not be found in the database"));
}

TEST(DescribeSkipReasons, CharacteristicOutsideOneToFiveHasNoNameAndNoMaximumLine)
{
    Characteristics names;
    // With 9 the two characteristic reasons part ways: the maximum line disappears together with
    // its break, while the "not allowed" line stays with empty quotes.
    EXPECT_EQ(DescribeSkipReasons(0x40000 + 0x10000, 9, names),
              QStringLiteral(" This item's \"\" characteristic was not allowed by the current Rules Set"));
    EXPECT_EQ(DescribeSkipReasons(0x40000, 0, names), QString());
    // 6 is the first number past the range and 5, checked next, the last one inside it.
    EXPECT_EQ(DescribeSkipReasons(0x40000, 6, names), QString());
    EXPECT_EQ(DescribeSkipReasons(0x40000, 5, names),
              QStringLiteral(" The Maximum number of \"Energy\" Characteristic in a row had been reached"));
    EXPECT_EQ(DescribeSkipReasons(0x80000 | 0x20000, 1, names),
              QStringLiteral(" The Minimum number of \"Tempo\" Characteristic in a row had not been reached") + kBreak +
                  QStringLiteral(" The surrounding items' \"Tempo\" Characteristic did not allow this item"));
}

// Unlike a number out of range, a failed lookup for a valid number such as 3 keeps the maximum
// line and only leaves its quotes empty.
TEST(DescribeSkipReasons, ANameThatCannotBeReadIsEmpty)
{
    Characteristics names;
    names.Fail = true;
    EXPECT_EQ(DescribeSkipReasons(0x40000 | 0x1, 3, names),
              QStringLiteral(" The Maximum number of \"\" Characteristic in a row had been reached") + kBreak +
                  QStringLiteral(" The Deck was empty"));
    // The raised 3021 must not outlive the call, or a caller that looks at Err afterwards would
    // take it for a failure of its own.
    EXPECT_EQ(vbrt::Err().Number, 0);
    // The program's lookups without an open database.
    EXPECT_EQ(DescribeSkipReasons(0x10000, 2),
              QStringLiteral(" This item's \"\" characteristic was not allowed by the current Rules Set"));
    EXPECT_EQ(DescribeSkipReasons(0x1, 2), QStringLiteral(" The Deck was empty"));
}

} // namespace
