/*
 * Checks the rule catalogue: the names, flags and help numbers of rule codes, the lists of codes
 * offered for songs and links, the headers that group them, and the default records. Expected
 * values stand in tables written out by hand, and several tests share them, so the list positions
 * given with the names are also compared with the lists themselves. Item rule codes are built as
 * 2000 + subject * 100 + kind, and both the name tests and the default tests generate them that
 * way. The default records are compared field by field, as whole 52-byte records and, for one
 * rule, as literal bytes. The tests keep no state between them and can run in any order.
 */
#include "app/clocks/Sonavel_FNRules.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Sonavel_FN;

// The number is written in signed decimal, so code -2111 appears in the text with its minus sign.
QString NotFound(int code)
{
    return QStringLiteral("The Rule with internal reference ") + QString::number(code) +
           QStringLiteral(" cannot be found. Please contact Veltrane");
}

// One catalogue row with everything GetRuleName gives for the code except the help number, which
// follows from the code. The two positions count from 1, matching the index in an offered list
// whose element 0 is unused.
struct NamedCode {
    int Code;
    const char* Name;
    const char* Description;
    int32_t Flags;
    int SongPosition; // position in the song offered list; 0 when not offered
    // Counted separately from the song list: 1089 is fifth for songs and sixth for links.
    int LinkPosition;
};

// The general, timing and header codes with their names, descriptions and flags as the rule
// catalogue documents them.
const NamedCode kNamedCodes[] = {
    {1000, "General Rules", "", 0, 1, 1},
    {1001, "Song Category Transition (Station Rule)",
     "Use the Rules that say which Song Categories can follow each other", 0, 0, 0},
    {1002, "Song Category Min/Max in a row (Show Rule)",
     "Use the Rules that say how many Songs of each Category can or must be played in a row", 0, 0, 0},
    {1008, "Force Song Category (Clock)", "Ensures that the Song is from the right Category", 0, 0, 0},
    {1011, "Song Type Transition (Station Rule)", "Use the Rules that say which Song Types can follow each other", 0, 2,
     0},
    {1012, "Song Type Min/Max in a row (Show Rule)",
     "Use the Rules that say how many Songs of a given Type can or must be played in a row", 0, 3, 0},
    {1018, "Force Song Type (Clock)", "Ensures that the Song is the right Type", 0, 0, 0},
    {1032, "Link Category Min/Max in a row (Show Rule)",
     "Use the Rule that say how many Links of a given Category can or must be played in a row", 0, 0, 0},
    {1035,
     "Link Category Before Song "
     "Type"
     " (Link Card)",
     "Use the Link setting that says which "
     "Type"
     " the next Song must be allow a given Link to be scheduled",
     0, 0, 2},
    {1038, "Force Link Category (Clock)", "Ensures that the Link is from the right Category", 0, 0, 0},
    {1041, "Link Type Transition (Station Rule)", "Use the Rules that say which Link Types can follow each other", 0, 0,
     3},
    {1042, "Link Type Min/Max in a row (Show Rule)",
     "Use the Rules that say how many Links of a given Type can or must be played in a row", 0, 0, 4},
    {1048, "Force Link Type (Clock)", "Ensures that the Link is the right Type", 0, 0, 0},
    {1061, "Use Song Styles (Show Rule)",
     "Use the Rules that say that a Song must have at least one Style to be scheduled.", 0, 7, 0},
    {1068, "Force Style (Clock)", "Ensures that the Item has at least one of the required Styles", 0, 0, 0},
    {1071, "Gender Transition (Station Rule)", "Use the Rules that say which Genders can follow each other", 0, 0, 0},
    {1072, "Gender Min/Max in a row (Show Rule)",
     "Use the Rules that say how many items of each Gender can or must be played in a row", 0, 0, 0},
    {1078, "Force Gender (Clock)", "Ensures that the Item is performed by the right Gender", 0, 0, 0},
    {1081, "Song Characteristics Transition (Station Rule)",
     "Use the Rule that says which Characteristics a Song must have to follow the previous Song", 0, 4, 0},
    {1086, "Link Characteristics Transition (Station Rule)",
     "Use the Rule that says which Characteristics a Link must have to follow the previous item", 0, 0, 5},
    {1088, "Characteristic Selection", "Ensures that the Item starts with the right characteristic", 0, 0, 0},
    {1089, "Song/Link Characteristics Min/Max in a row (Show Rule)",
     "Use the Rule that says how many Songs or Links in a row can or must have exactly the same Characteristic", 0, 5,
     6},
    {1101, "Force Song from Specified Year (Clock)",
     "Use the Rule that says that the song being scheduled into a clock entry must come from the specified year", 0, 6,
     0},
    {2000, "Timing Rules", "", 0, 8, 7},
    {2001, "Hour Restrictions (Song/Link Card)", "Use the Hour Restrictions grids that are set on each Song and Link",
     0, 13, 9},
    {2002, "Start Date Restrictions (Song/Link Card)", "Use the Start Date set set on each Song and Link", 0, 0, 0},
    {2003, "End Date Restrictions (Song/Link Card)", "Use the End Date set set on each Song and Link", 0, 0, 0},
    {2012, "Drivetime Protection - All days", "", 4, 14, 12},
    {2013, "Drivetime Protection - Weekdays only", "", 4, 15, 13},
    {2014, "Drivetime Protection - Weekend only", "", 4, 16, 14},
    {2100, "Song Rules", "", 0, 9, 0},
    {2200, "Song Title Rules", "", 0, 10, 0},
    {2300, "Artist Rules", "", 0, 11, 0},
    {2400, "Artist Group Rules", "", 0, 12, 0},
    {2900, "Link Rules", "", 0, 0, 8},
};

TEST(GetRuleName, NamesDescribesAndFlagsEveryGeneralTimingAndHeaderCode)
{
    for (const NamedCode& c : kNamedCodes) {
        SCOPED_TRACE(c.Code);
        // The output values start as something no row expects, so an output the function fails to
        // write shows up, even where the right description is empty or the right flags are 0.
        QString description = QStringLiteral("stale");
        int32_t flags = -1;
        int32_t help = -1;
        EXPECT_EQ(GetRuleName(static_cast<RuleCode>(c.Code), description, flags, help), QString::fromUtf8(c.Name));
        EXPECT_EQ(description, QString::fromUtf8(c.Description));
        EXPECT_EQ(flags, c.Flags);
        // The help number is the code plus one million, for example 1001011 for rule 1011.
        EXPECT_EQ(help, 1000000 + c.Code);
    }
}

// A kind is the last two digits of an item rule code. Its suffix begins with a blank, since it is
// joined straight onto the subject word.
struct ItemKindCase {
    int Kind;
    const char* Suffix;
    int32_t Flags;
};

// The kinds run from 11 to 16 and from 21 to 26. The gap between them is real: 2917 to 2920 are
// among the codes expected to be unknown.
const ItemKindCase kItemKinds[] = {
    {11, " Separation (Time Between Plays)", 6},
    {12, " Yesterday/Tomorrow Similar Time", 6},
    {13, " Last/Next Week day similar time", 6},
    {14, " Last/Next Weekend day similar time", 6},
    {15, " Earlier/Later Day Similar Time", 7},
    {16, " Nearest Play Similar Time", 7},
    {21, " Today Hour Protection", 7},
    {22, " Yesterday/Tomorrow Hour Protection", 7},
    {23, " Last/Next week day Hour Protection", 7},
    {24, " Last/Next weekend day Hour Protection", 7},
    {25, " Earlier/Later Hour Protection", 7},
    {26, " Nearest Play Hour Protection", 7},
};

// The subject is the hundreds digit of the code. Digits 5 to 8 have no subject, so 2511 and 2811,
// for example, are not in the catalogue.
const std::pair<int, const char*> kSubjects[] = {
    {1, "Song"}, {2, "Song Title"}, {3, "Artist"}, {4, "Artist Group"}, {9, "Link"}};

TEST(GetRuleName, BuildsItemRuleNamesFromSubjectAndKind)
{
    for (const auto& [subject, word] : kSubjects) {
        for (const ItemKindCase& k : kItemKinds) {
            // Subject 3 with kind 11 gives 2000 + 300 + 11 = 2311.
            const int code = 2000 + subject * 100 + k.Kind;
            SCOPED_TRACE(code);
            QString description = QStringLiteral("stale");
            int32_t flags = 0;
            int32_t help = 0;
            EXPECT_EQ(GetRuleName(static_cast<RuleCode>(code), description, flags, help),
                      QString::fromUtf8(word) + QString::fromUtf8(k.Suffix));
            // Item rules have no description, but the function still has to empty the caller's
            // string.
            EXPECT_TRUE(description.isEmpty());
            EXPECT_EQ(flags, k.Flags);
            EXPECT_EQ(help, 1000000 + code);
        }
    }
    QString d;
    int32_t f = 0;
    int32_t h = 0;
    // Two names spelled out in full, as a check on the way the loop above joins its tables. The
    // flags and the help number checked after them come from the second call.
    EXPECT_EQ(GetRuleName(2311, d, f, h), QStringLiteral("Artist Separation (Time Between Plays)"));
    EXPECT_EQ(GetRuleName(2926, d, f, h), QStringLiteral("Link Nearest Play Hour Protection"));
    EXPECT_EQ(f, 7);
    EXPECT_EQ(h, 1002926);
}

TEST(GetRuleName, CodesOutsideTheCatalogueTakeTheNotFoundText)
{
    // The values sit just outside valid ranges, such as 1100 and 1102 around 1101, or 2011 and
    // 2015 around the drivetime rules. Others use a missing subject, a negative code or the limits
    // of a signed 16-bit number.
    for (int code : {0,    1,    999,  1003, 1100, 1102, 2004, 2011, 2015, 2110, 2117, 2120,  2127,  2511,  2611,
                     2711, 2811, 2917, 2918, 2919, 2920, 2010, 3000, 3111, 9999, -1,   -2111, 32767, -32768}) {
        SCOPED_TRACE(code);
        QString description = QStringLiteral("stale");
        // Starts non-zero, so the expected 0 proves that an unknown code resets the flags.
        int32_t flags = 5;
        int32_t help = 0;
        EXPECT_EQ(GetRuleName(static_cast<RuleCode>(code), description, flags, help), NotFound(code));
        EXPECT_TRUE(description.isEmpty());
        EXPECT_EQ(flags, 0);
        // The help number is formed even for an unknown code: 32767 gives 1032767, and -1 gives
        // 999999.
        EXPECT_EQ(help, 1000000 + code);
    }
}

// The order is part of the expectation. After the general, header and hour codes, the item rules
// run kind by kind across the four song subjects: 2111, 2211, 2311, 2411, then 2112 and so on.
// That is 16 codes plus 12 kinds times 4 subjects, 64 in all.
const std::vector<int> kSongList = {1000, 1011, 1012, 1081, 1089, 1101, 1061, 2000, 2100, 2200, 2300, 2400, 2001,
                                    2012, 2013, 2014, 2111, 2211, 2311, 2411, 2112, 2212, 2312, 2412, 2113, 2213,
                                    2313, 2413, 2114, 2214, 2314, 2414, 2115, 2215, 2315, 2415, 2116, 2216, 2316,
                                    2416, 2121, 2221, 2321, 2421, 2122, 2222, 2322, 2422, 2123, 2223, 2323, 2423,
                                    2124, 2224, 2324, 2424, 2125, 2225, 2325, 2425, 2126, 2226, 2326, 2426};

// Not a plain copy of the song pattern: 2911 and 2912 come before the drivetime codes, and 2916
// and 2926 are left out although they have names.
const std::vector<int> kLinkList = {1000, 1035, 1041, 1042, 1086, 1089, 2000, 2900, 2001, 2911, 2912,
                                    2012, 2013, 2014, 2913, 2914, 2915, 2921, 2922, 2923, 2924, 2925};

// Fetches one list and returns it without element 0, so callers can compare it with the plain
// lists above. The count is handed back separately, as the function reported it.
std::vector<int> Listed(int16_t isLink, int16_t& count)
{
    // Filled with more elements than the longest result, 65, so that leftovers or a mere append
    // would give a wrong size.
    std::vector<RuleCode> codes = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                   7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                   7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    count = GetRuleCodeList(codes, isLink);
    // The codes begin at element 1 and element 0 holds 0, so the array is one longer than the
    // count: 65 elements for the 64 song codes.
    EXPECT_EQ(codes.size(), static_cast<size_t>(count) + 1) << "the array is rebuilt from scratch";
    // The check above does not end the function when it fails, so this keeps the next line from
    // reading an element that is not there.
    if (codes.empty())
        return {};
    EXPECT_EQ(codes[0], 0);
    return std::vector<int>(codes.begin() + 1, codes.end());
}

TEST(GetRuleCodeList, ListsTheSongAndLinkCodesInDisplayOrder)
{
    int16_t count = 0;
    EXPECT_EQ(Listed(0, count), kSongList);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(Listed(1, count), kLinkList);
    EXPECT_EQ(count, 22);
    EXPECT_EQ(Listed(-1, count), kLinkList) << "any non-zero value asks for the link list";
}

// Ties the two hand-written tables together through the real lists. A code moved or added in one
// place but not in the other fails here under its own number.
TEST(GetRuleCodeList, PositionsAgreeWithTheCatalogue)
{
    int16_t count = 0;
    const std::vector<int> songs = Listed(0, count);
    const std::vector<int> links = Listed(1, count);
    for (const NamedCode& c : kNamedCodes) {
        SCOPED_TRACE(c.Code);
        const auto s = std::find(songs.begin(), songs.end(), c.Code);
        const auto l = std::find(links.begin(), links.end(), c.Code);
        // The index from 0 is turned into a position from 1, which leaves 0 free to mean that the
        // code is not in the list.
        EXPECT_EQ(s == songs.end() ? 0 : s - songs.begin() + 1, c.SongPosition);
        EXPECT_EQ(l == links.end() ? 0 : l - links.begin() + 1, c.LinkPosition);
    }
}

TEST(IsRuleCodeOffered, AnswersForEveryCodeByItsList)
{
    EXPECT_TRUE(IsRuleCodeOffered(1000, 0));
    EXPECT_TRUE(IsRuleCodeOffered(2900, 1));
    EXPECT_FALSE(IsRuleCodeOffered(2900, 0));
    EXPECT_FALSE(IsRuleCodeOffered(1011, 1));
    // Having a name is not enough: 2926 and 2916 are in the catalogue but not in the link list.
    EXPECT_FALSE(IsRuleCodeOffered(2926, 1));
    EXPECT_FALSE(IsRuleCodeOffered(2916, 1));
    EXPECT_TRUE(IsRuleCodeOffered(2012, 0));
    EXPECT_TRUE(IsRuleCodeOffered(2012, 1));
    // The array that GetRuleCodeList builds starts with a 0, so a search that included that
    // element would wrongly find code 0.
    EXPECT_FALSE(IsRuleCodeOffered(0, 0)) << "element 0 is not part of the list";
    EXPECT_FALSE(IsRuleCodeOffered(0, 1));
    // Covers the whole catalogue, 1000 to 2926, with a margin on both sides. The checks inside
    // stop at the first wrong code instead of reporting thousands.
    for (int code = -10; code <= 3100; ++code) {
        const bool song = std::find(kSongList.begin(), kSongList.end(), code) != kSongList.end();
        const bool link = std::find(kLinkList.begin(), kLinkList.end(), code) != kLinkList.end();
        ASSERT_EQ(IsRuleCodeOffered(static_cast<RuleCode>(code), 0), song) << code;
        ASSERT_EQ(IsRuleCodeOffered(static_cast<RuleCode>(code), 1), link) << code;
    }
}

TEST(AppendRuleCode, GrowsTheArrayAtItsEnd)
{
    std::vector<RuleCode> codes = {0, 1000};
    AppendRuleCode(codes, 2111);
    EXPECT_EQ(codes, (std::vector<RuleCode>{0, 1000, 2111}));
    // An empty array gets just the code. The function adds no leading 0, so a caller that wants
    // one puts it there first, as in the case above.
    std::vector<RuleCode> empty;
    AppendRuleCode(empty, 5);
    EXPECT_EQ(empty, (std::vector<RuleCode>{5}));
}

TEST(GetRuleHeader, GroupsCodesUnderTheirHeaders)
{
    // An item rule goes under the hundred it belongs to, so 2226 goes under 2200. The subject
    // headers such as 2100 and 2900 are themselves under 2000, while 1000 and 2000 are their own
    // headers. Rounding down to the hundred would therefore be wrong for 2100, and for 1101, which
    // belongs to 1000.
    const std::pair<int, int> cases[] = {
        {1000, 1000}, {2000, 2000}, {1011, 1000}, {1101, 1000}, {2001, 2000}, {2012, 2000}, {2014, 2000},
        {2100, 2000}, {2900, 2000}, {2111, 2100}, {2226, 2200}, {2315, 2300}, {2421, 2400}, {2911, 2900},
    };
    for (const auto& [code, header] : cases)
        EXPECT_EQ(GetRuleHeader(static_cast<RuleCode>(code)), header) << code;
}

TEST(ReturnZeroRule, IsAlwaysFalse)
{
    EXPECT_EQ(ReturnZeroRule(nullptr, 0, 0.0), 0);
    // Non-zero arguments show that the answer is not simply one of them passed back.
    EXPECT_EQ(ReturnZeroRule(nullptr, 1, 17.5), 0);
}

// ---- Default rules --------------------------------------------------------------------------

struct DefaultCase {
    int Code;
    int32_t OnFail;
    float Hours;
    float Days;
    int32_t FirstHours;
    int32_t SecondHours;
};

// Sets one bit for each hour. Hours 7, 8 and 9 give 0x380, and 16, 17 and 18 give 0x70000, so
// together they make 0x70380.
int32_t HoursMask(std::initializer_list<int> hours)
{
    int32_t mask = 0;
    for (int h : hours)
        mask |= 1 << h;
    return mask;
}

// Builds the expected defaults for the special codes, for the twelve kinds of each of the five
// subjects, and for a sample of codes that have no defaults of their own.
std::vector<DefaultCase> DefaultCases()
{
    const int32_t drive = HoursMask({7, 8, 9, 16, 17, 18});
    const int32_t today = HoursMask({7, 8, 9, 12, 13, 16, 17, 18});
    // The hours of the mask above, each moved one later: 7 becomes 8, 12 becomes 13, 18 becomes
    // 19. As a number it is the other mask shifted left by one bit.
    const int32_t neighbour = HoursMask({8, 9, 10, 13, 14, 17, 18, 19});
    const int32_t weekend = HoursMask({8, 9, 10, 11, 12, 16, 17, 18});
    const int32_t weekendWide = HoursMask({7, 8, 9, 10, 11, 12, 16, 17, 18, 19});
    // The masks are also compared with literal values, so a mistake in the helper cannot quietly
    // change what the tests expect.
    EXPECT_EQ(drive, 0x70380);
    EXPECT_EQ(today, 0x73380);
    EXPECT_EQ(neighbour, 0xE6700);
    EXPECT_EQ(weekend, 0x71F00);
    EXPECT_EQ(weekendWide, 0xF1F80);
    std::vector<DefaultCase> cases = {
        {1061, 3, 0, 0, 0, 0},     {2001, 1, 0, 0, 0, 0},     {2012, 0, 0, 0, drive, 0},
        {2013, 0, 0, 0, drive, 0}, {2014, 0, 0, 0, drive, 0},
    };
    for (int subject : {1, 2, 3, 4, 9}) {
        const int base = 2000 + subject * 100;
        // Kind 11 differs from the other item kinds in its OnFail value of 1. Kind 15 has both
        // Hours and Days, and kind 25 has Days together with the two hour masks.
        cases.push_back({base + 11, 1, 2.0F, 0, 0, 0});
        for (int kind : {12, 13, 14, 16})
            cases.push_back({base + kind, 0, 2.0F, 0, 0, 0});
        cases.push_back({base + 15, 0, 2.0F, 2.0F, 0, 0});
        cases.push_back({base + 21, 0, 0, 0, today, 0});
        cases.push_back({base + 22, 0, 0, 0, today, neighbour});
        cases.push_back({base + 23, 0, 0, 0, today, neighbour});
        cases.push_back({base + 24, 0, 0, 0, weekend, weekendWide});
        cases.push_back({base + 26, 0, 0, 0, weekend, weekendWide});
        cases.push_back({base + 25, 0, 0, 2.0F, weekend, weekendWide});
    }
    // Every other code: the code alone.
    for (int code : {0, 1000, 1011, 1035, 1089, 1101, 2000, 2002, 2003, 2100, 2900, 2117, 2511, 2917, 3011, -5})
        cases.push_back({code, 0, 0, 0, 0, 0});
    // The codes without defaults include unknown ones such as 2511 and -5: the record still
    // carries the code and is otherwise zero.
    return cases;
}

TEST(GetDefaultRule, GivesEachCodeItsDefaults)
{
    for (const DefaultCase& c : DefaultCases()) {
        SCOPED_TRACE(c.Code);
        const RuleProperties rule = GetDefaultRule(c.Code);
        EXPECT_EQ(RuleRecords::Code(rule), c.Code);
        EXPECT_EQ(RuleRecords::OnFail(rule), c.OnFail);
        EXPECT_EQ(RuleRecords::Hours(rule), c.Hours);
        EXPECT_EQ(RuleRecords::Days(rule), c.Days);
        EXPECT_EQ(RuleRecords::HourMask(rule, 0), c.FirstHours);
        EXPECT_EQ(RuleRecords::HourMask(rule, 1), c.SecondHours);

        // The same record written field by field at the record's offsets; every other byte 0.
        RuleProperties expected;
        // Comparing the whole record also covers what the accessor checks above do not read: bytes
        // 2 and 3, 16 to 23 and 32 to 51 have to be zero.
        expected.SetInt16At(0, static_cast<int16_t>(c.Code));
        expected.SetInt32At(4, c.OnFail);
        expected.SetSingleAt(8, c.Hours);
        expected.SetSingleAt(12, c.Days);
        expected.SetInt32At(24, c.FirstHours);
        expected.SetInt32At(28, c.SecondHours);
        EXPECT_TRUE(rule == expected);
    }
}

// Fixes the stored byte order, which the test above cannot do because it writes its expected
// record through the same record class. Rule 2925 suits this, as it has a code, Days and both hour
// masks filled.
TEST(GetDefaultRule, GoldenBytesOfAWeekendDayRule)
{
    const RuleProperties rule = GetDefaultRule(2925);
    const uint8_t expected[52] = {0x6D, 0x0B, 0, 0, 0, 0, 0,    0,    0,    0, 0,    0,    0x00, 0x00, 0x00, 0x40, 0, 0,
                                  0,    0,    0, 0, 0, 0, 0x00, 0x1F, 0x07, 0, 0x80, 0x1F, 0x0F, 0,    0,    0,    0, 0,
                                  0,    0,    0, 0, 0, 0, 0,    0,    0,    0, 0,    0,    0,    0,    0,    0};
    EXPECT_TRUE(std::equal(rule.Bytes.begin(), rule.Bytes.end(), std::begin(expected)));
}

// Checks all 32 positions of one list: the given codes from position 1 on, each with its full
// default record, and blank records after them. A stray entry behind the expected ones therefore
// fails too.
void ExpectList(const CategoryRules& rules, int list, const std::vector<int>& codes)
{
    for (int position = 1; position <= 32; ++position) {
        SCOPED_TRACE(testing::Message() << "list " << list << " position " << position);
        const int code = position <= static_cast<int>(codes.size()) ? codes[static_cast<size_t>(position - 1)] : 0;
        // The two lists alternate in the record, so position 2 of list 1 starts at (1 * 2 + 1) *
        // 52 = 156. The offset is worked out here instead of being taken from
        // RuleRecords::EntryOffset, so an error there cannot hide.
        const int offset = ((position - 1) * 2 + list) * 52;
        RuleProperties stored;
        std::copy_n(rules.Bytes.begin() + offset, 52, stored.Bytes.begin());
        EXPECT_EQ(stored.Int16At(0), code);
        EXPECT_TRUE(stored == (code == 0 ? RuleProperties{} : GetDefaultRule(code)));
    }
}

TEST(GetDefaultCategoryRules, FillsTheSongAndLinkListsFromPositionOne)
{
    const CategoryRules song = GetDefaultCategoryRules(0);
    // The defaults are a short selection in an order of their own; 1061, for example, comes last
    // here but before 2000 in the offered list.
    ExpectList(song, 0, {1011, 1012, 1081, 1089, 1101, 2001, 2111, 2211, 2311, 2411, 1061});
    ExpectList(song, 1, {2112, 2013});

    const CategoryRules link = GetDefaultCategoryRules(1);
    ExpectList(link, 0, {1035, 1041, 1042, 1086, 2001, 1089});
    ExpectList(link, 1, {});
    // As with the code lists, a value other than 0 means links, so -1 must give the same record as
    // 1.
    const CategoryRules linkAgain = GetDefaultCategoryRules(-1);
    EXPECT_TRUE(linkAgain == link);
}

TEST(RuleRecords, EntriesOutsideTheListsAreFreeAndUntouched)
{
    CategoryRules rules = GetDefaultCategoryRules(0);
    const CategoryRules before = rules;
    // Valid lists are 0 and 1 and valid positions 1 to 32. Without the range check, list 2 at
    // position 1 would work out at offset 104, which is the slot of list 0 at position 2, and
    // position 33 would start at 3328, right behind the last entry.
    for (const auto& [list, position] : {std::pair{-1, 1}, {2, 1}, {0, 0}, {0, 33}, {1, -4}}) {
        EXPECT_EQ(RuleRecords::EntryOffset(list, position), -1);
        EXPECT_TRUE(RuleRecords::Entry(rules, list, position) == RuleProperties{});
        RuleRecords::SetEntry(rules, list, position, GetDefaultRule(2001));
    }
    EXPECT_TRUE(rules == before);
    // The last slot: (31 * 2 + 1) * 52 = 3276.
    EXPECT_EQ(RuleRecords::EntryOffset(1, 32), 3276);
    EXPECT_EQ(RuleRecords::Code(RuleRecords::Entry(rules, 1, 2)), 2013);
    RuleProperties rule;
    // A rule holds seven hour masks, numbered 0 to 6, of four bytes each from offset 24. Mask 7
    // would begin at 52, past the end of the record, and mask -1 at 20, inside it but before the
    // masks. Both writes must do nothing.
    RuleRecords::SetHourMask(rule, 7, 1);
    RuleRecords::SetHourMask(rule, -1, 1);
    EXPECT_TRUE(rule == RuleProperties{});
    RuleRecords::SetHourMask(rule, 6, 0x10);
    // Mask 6 is at 24 + 6 * 4 = 48, the last four bytes of the record.
    EXPECT_EQ(rule.Int32At(48), 0x10);
    EXPECT_EQ(RuleRecords::HourMask(rule, 6), 0x10);
}

} // namespace
