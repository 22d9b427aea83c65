/*
 * Turns rule codes into names, headers, offered lists and default entries, and reads and writes
 * the packed 52-byte entries in which a category keeps its rules. Two tables feed the names: one
 * holds the codes with a text of their own, the other the kinds that are joined to a subject word.
 * GetDefaultCategoryRules has GetDefaultRule build each entry and places it with SetEntry, which
 * gets the byte position from EntryOffset. The functions share nothing but constant tables, so no
 * order of calls is needed.
 */
#include "app/clocks/Sonavel_FNRules.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace RuleRecords {

int32_t HourMask(const RuleProperties& rule, int index)
{
    // The seven masks fill bytes 24 to 51, the end of the 52-byte entry. Index 6 starts at 24 + 6
    // * 4 = 48, so index 7 would lie past the record.
    if (index < 0 || index >= HourMaskCount)
        return 0;
    return rule.Int32At(HourMaskOffset + index * 4);
}
void SetHourMask(RuleProperties& rule, int index, int32_t mask)
{
    if (index < 0 || index >= HourMaskCount)
        return;
    rule.SetInt32At(HourMaskOffset + index * 4, mask);
}

int EntryOffset(int list, int position)
{
    if (list < RulesList || list > GuidesList || position < 1 || position > PositionCount)
        return -1;
    // The two lists are interleaved: each position holds a rules entry and then a guides entry.
    // Position 3 of the guides lies at ((3 - 1) * 2 + 1) * 52 = 260, and position 32 at 63 * 52 =
    // 3276, ending exactly at byte 3328.
    return ((position - 1) * 2 + list) * RuleProperties::Size;
}

RuleProperties Entry(const CategoryRules& rules, int list, int position)
{
    RuleProperties rule;
    const int offset = EntryOffset(list, position);
    if (offset >= 0)
        std::copy_n(rules.Bytes.begin() + offset, RuleProperties::Size, rule.Bytes.begin());
    return rule;
}

void SetEntry(CategoryRules& rules, int list, int position, const RuleProperties& rule)
{
    // An offset of -1 must be caught before the copy, which would otherwise start in front of the
    // block.
    const int offset = EntryOffset(list, position);
    if (offset >= 0)
        std::copy_n(rule.Bytes.begin(), RuleProperties::Size, rules.Bytes.begin() + offset);
}

} // namespace RuleRecords

namespace Sonavel_FN {

namespace {

// A code with fixed texts. Flags is a sum of RuleFlags values: the 4 on the drivetime codes is
// rfHasParameters without a repeat flag, so CodeBarredInList bars a second copy in either list.
struct CatalogueEntry {
    RuleCode Code;
    const char16_t* Name;
    const char16_t* Description;
    int32_t Flags;
};

// The general, timing and header codes, each with its own name, description and flags.
constexpr CatalogueEntry kCatalogue[] = {
    {1000, u"General Rules", u"", 0},
    {1001, u"Song Category Transition (Station Rule)",
     u"Use the Rules that say which Song Categories can follow each other", 0},
    {1002, u"Song Category Min/Max in a row (Show Rule)",
     u"Use the Rules that say how many Songs of each Category can or must be played in a row", 0},
    {1008, u"Force Song Category (Clock)", u"Ensures that the Song is from the right Category", 0},
    {1011, u"Song Type Transition (Station Rule)", u"Use the Rules that say which Song Types can follow each other", 0},
    {1012, u"Song Type Min/Max in a row (Show Rule)",
     u"Use the Rules that say how many Songs of a given Type can or must be played in a row", 0},
    {1018, u"Force Song Type (Clock)", u"Ensures that the Song is the right Type", 0},
    {1032, u"Link Category Min/Max in a row (Show Rule)",
     u"Use the Rule that say how many Links of a given Category can or must be played in a row", 0},
    {1035, u"Link Category Before Song Type (Link Card)",
     u"Use the Link setting that says which Type the next Song must be allow a given Link to be scheduled", 0},
    {1038, u"Force Link Category (Clock)", u"Ensures that the Link is from the right Category", 0},
    {1041, u"Link Type Transition (Station Rule)", u"Use the Rules that say which Link Types can follow each other", 0},
    {1042, u"Link Type Min/Max in a row (Show Rule)",
     u"Use the Rules that say how many Links of a given Type can or must be played in a row", 0},
    {1048, u"Force Link Type (Clock)", u"Ensures that the Link is the right Type", 0},
    {1061, u"Use Song Styles (Show Rule)",
     u"Use the Rules that say that a Song must have at least one Style to be scheduled.", 0},
    {1068, u"Force Style (Clock)", u"Ensures that the Item has at least one of the required Styles", 0},
    {1071, u"Gender Transition (Station Rule)", u"Use the Rules that say which Genders can follow each other", 0},
    {1072, u"Gender Min/Max in a row (Show Rule)",
     u"Use the Rules that say how many items of each Gender can or must be played in a row", 0},
    {1078, u"Force Gender (Clock)", u"Ensures that the Item is performed by the right Gender", 0},
    {1081, u"Song Characteristics Transition (Station Rule)",
     u"Use the Rule that says which Characteristics a Song must have to follow the previous Song", 0},
    {1086, u"Link Characteristics Transition (Station Rule)",
     u"Use the Rule that says which Characteristics a Link must have to follow the previous item", 0},
    {1088, u"Characteristic Selection", u"Ensures that the Item starts with the right characteristic", 0},
    {1089, u"Song/Link Characteristics Min/Max in a row (Show Rule)",
     u"Use the Rule that says how many Songs or Links in a row can or must have exactly the same Characteristic", 0},
    {1101, u"Force Song from Specified Year (Clock)",
     u"Use the Rule that says that the song being scheduled into a clock entry must come from the specified year", 0},
    {2000, u"Timing Rules", u"", 0},
    {2001, u"Hour Restrictions (Song/Link Card)", u"Use the Hour Restrictions grids that are set on each Song and Link",
     0},
    {2002, u"Start Date Restrictions (Song/Link Card)", u"Use the Start Date set set on each Song and Link", 0},
    {2003, u"End Date Restrictions (Song/Link Card)", u"Use the End Date set set on each Song and Link", 0},
    {2012, u"Drivetime Protection - All days", u"", 4},
    {2013, u"Drivetime Protection - Weekdays only", u"", 4},
    {2014, u"Drivetime Protection - Weekend only", u"", 4},
    {2100, u"Song Rules", u"", 0},
    {2200, u"Song Title Rules", u"", 0},
    {2300, u"Artist Rules", u"", 0},
    {2400, u"Artist Group Rules", u"", 0},
    {2900, u"Link Rules", u"", 0},
};

// A kind of item rule, named by putting the subject word before Suffix, which therefore begins
// with a blank. Flags 6 is rfRepeatInGuides + rfHasParameters and 7 adds rfRepeatInRules: 2111 may
// be repeated in Guides but not in Rules, 2121 in both.
struct ItemKind {
    int Kind;
    const char16_t* Suffix;
    int32_t Flags;
};

// The kinds of the item rules, shared by the five subjects.
constexpr ItemKind kItemKinds[] = {
    {11, u" Separation (Time Between Plays)", 6},
    {12, u" Yesterday/Tomorrow Similar Time", 6},
    {13, u" Last/Next Week day similar time", 6},
    {14, u" Last/Next Weekend day similar time", 6},
    {15, u" Earlier/Later Day Similar Time", 7},
    {16, u" Nearest Play Similar Time", 7},
    {21, u" Today Hour Protection", 7},
    {22, u" Yesterday/Tomorrow Hour Protection", 7},
    {23, u" Last/Next week day Hour Protection", 7},
    {24, u" Last/Next weekend day Hour Protection", 7},
    {25, u" Earlier/Later Hour Protection", 7},
    {26, u" Nearest Play Hour Protection", 7},
};

// The subject word of an item code ((code \ 100) mod 10); empty for any other digit.
QString SubjectWord(int code)
{
    switch ((code / 100) % 10) {
    case 1:
        return QStringLiteral("Song");
    case 2:
        return QStringLiteral("Song Title");
    case 3:
        return QStringLiteral("Artist");
    case 4:
        return QStringLiteral("Artist Group");
    case 9:
        return QStringLiteral("Link");
    default:
        return {};
    }
}

// Has to accept the same digits as SubjectWord. A digit accepted here without a word there would
// give names that begin with the suffix's blank.
bool IsItemSubject(int subject)
{
    return subject == 1 || subject == 2 || subject == 3 || subject == 4 || subject == 9;
}

// The kind of a valid item rule code (2s11 to 2s26 of the five subjects), or nullptr.
const ItemKind* ItemKindOf(int code)
{
    // The subject test keeps 2012 to 2014 out: their hundreds digit is 0, although 12, 13 and 14
    // are kinds in the table.
    if (code < 2000 || code >= 3000 || !IsItemSubject((code / 100) % 10))
        return nullptr;
    const int kind = code % 100;
    for (const ItemKind& k : kItemKinds)
        if (k.Kind == kind)
            return &k;
    return nullptr;
}

// Kind 11 is left out because BuildSongList adds the four separation rules, 2111 to 2411, before
// it uses this order.
constexpr RuleCode kSongKindOrder[] = {12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26};

void BuildSongList(std::vector<RuleCode>& codes)
{
    for (RuleCode code : std::initializer_list<RuleCode>{1000, 1011, 1012, 1081, 1089, 1101, 1061, 2000, 2100, 2200,
                                                         2300, 2400, 2001, 2012, 2013, 2014, 2111, 2211, 2311, 2411})
        AppendRuleCode(codes, code);
    // Kind is the outer loop, so the four subjects of a kind stand together: 2112, 2212, 2312,
    // 2412, then 2113. The 11 kinds give 44 codes after the 20 fixed ones, 64 in all.
    for (RuleCode kind : kSongKindOrder)
        for (int subject = 1; subject <= 4; ++subject)
            AppendRuleCode(codes, static_cast<RuleCode>(2000 + subject * 100 + kind));
}

void BuildLinkList(std::vector<RuleCode>& codes)
{
    for (RuleCode code :
         std::initializer_list<RuleCode>{1000, 1035, 1041, 1042, 1086, 1089, 2000, 2900, 2001, 2911, 2912,
                                         2012, 2013, 2014, 2913, 2914, 2915, 2921, 2922, 2923, 2924, 2925})
        AppendRuleCode(codes, code);
}

} // namespace

QString GetRuleName(RuleCode code, QString& description, int32_t& flags, int32_t& helpContext)
{
    description.clear();
    flags = 0;
    helpContext = 1000000 + code;
    // Fixed codes are looked up first; an item code is not in this table and is put together from
    // its parts below. For 2415 that gives "Artist Group" + " Earlier/Later Day Similar Time" with
    // flags 7 and an empty description.
    for (const CatalogueEntry& entry : kCatalogue) {
        if (entry.Code == code) {
            description = QString::fromUtf16(entry.Description);
            flags = entry.Flags;
            return QString::fromUtf16(entry.Name);
        }
    }
    if (const ItemKind* kind = ItemKindOf(code)) {
        flags = kind->Flags;
        return SubjectWord(code) + QString::fromUtf16(kind->Suffix);
    }
    // Flags are still 0 here, so an unknown code counts as one that may not be repeated.
    return QStringLiteral("The Rule with internal reference ") + QString::number(code) +
           QStringLiteral(" cannot be found. Please contact Veltrane");
}

RuleCode GetRuleHeader(RuleCode code)
{
    // Code 0 also ends here, so a free position gives header 0.
    if (code % 1000 == 0)
        return code;
    if (code < 2000)
        return 1000;
    if (code % 100 == 0)
        return 2000;
    // Integer division drops the kind: for 2311, 2 * 1000 + (311 / 100) * 100 = 2300. For 2013 the
    // second part is 0, which leaves 2000.
    return static_cast<RuleCode>((code / 1000) * 1000 + ((code % 1000) / 100) * 100);
}

int16_t GetRuleCodeList(std::vector<RuleCode>& codes, int16_t isLink)
{
    // The leading 0 makes the list count from 1, so the result is one less than the size: 64 for
    // songs, 22 for links.
    codes.assign(1, 0);
    if (isLink != 0)
        BuildLinkList(codes);
    else
        BuildSongList(codes);
    return static_cast<int16_t>(codes.size() - 1);
}

bool IsRuleCodeOffered(RuleCode code, int16_t isLink)
{
    // The list is built afresh on each call. The search starts at 1, so code 0 is not found
    // through the leading element. A code can have a name and still not be offered: 1001 is in the
    // catalogue but in neither list.
    std::vector<RuleCode> codes;
    const int16_t count = GetRuleCodeList(codes, isLink);
    for (int16_t i = 1; i <= count; ++i)
        if (codes[static_cast<size_t>(i)] == code)
            return true;
    return false;
}

void AppendRuleCode(std::vector<RuleCode>& codes, RuleCode code)
{
    codes.push_back(code);
}

int16_t ReturnZeroRule(jet::Recordset*, int32_t, double)
{
    return 0;
}

// ---- Default rules --------------------------------------------------------------------------

namespace {

// In these sets bit n stands for hour n: 0x380 is hours 7, 8 and 9, and 0x70000 is 16, 17 and 18.
constexpr int32_t kDrivetimeHours = 0x70380;   // 7, 8, 9, 16, 17, 18
constexpr int32_t kTodayHours = 0x73380;       // 7, 8, 9, 12, 13, 16, 17, 18
// This is kTodayHours moved one hour later: 0x73380 shifted left by one bit is 0xE6700.
constexpr int32_t kNeighbourHours = 0xE6700;   // 8, 9, 10, 13, 14, 17, 18, 19
constexpr int32_t kWeekendHours = 0x71F00;     // 8 to 12, 16 to 18
constexpr int32_t kWeekendWideHours = 0xF1F80; // 7 to 12, 16 to 19

} // namespace

RuleProperties GetDefaultRule(int32_t code)
{
    using namespace RuleRecords;
    RuleProperties rule;
    SetCode(rule, static_cast<RuleCode>(code));
    if (code == 1061) {
        SetOnFail(rule, ofSendToBottom);
    } else if (code == 2001) {
        SetOnFail(rule, ofRandomThrow);
    } else if (code == 2012 || code == 2013 || code == 2014) {
        // The drivetime rules and kind 21 fill one hour set; kinds 22 to 26 fill the second as
        // well.
        SetHourMask(rule, 0, kDrivetimeHours);
    } else if (ItemKindOf(code) != nullptr) {
        switch (code % 100) {
        case 11:
            SetOnFail(rule, ofRandomThrow);
            SetHours(rule, 2.0F);
            break;
        case 12:
        case 13:
        case 14:
        case 16:
            SetHours(rule, 2.0F);
            break;
        case 15:
            SetHours(rule, 2.0F);
            SetDays(rule, 2.0F);
            break;
        case 21:
            SetHourMask(rule, 0, kTodayHours);
            break;
        case 22:
        case 23:
            SetHourMask(rule, 0, kTodayHours);
            SetHourMask(rule, 1, kNeighbourHours);
            break;
        case 25:
            SetDays(rule, 2.0F);
            // Kind 25 needs days besides the hour sets, so it runs on into the shared case: 2125
            // gets Days 2 and both weekend sets, 2124 just the sets.
            [[fallthrough]];
        case 24:
        case 26:
            SetHourMask(rule, 0, kWeekendHours);
            SetHourMask(rule, 1, kWeekendWideHours);
            break;
        // A kind added to kItemKinds without a case above would end here with its code alone.
        default:
            break;
        }
    }
    return rule;
}

CategoryRules GetDefaultCategoryRules(int16_t isLink)
{
    using namespace RuleRecords;
    CategoryRules rules;
    auto fill = [&rules](int list, std::initializer_list<int32_t> codes) {
        int position = 1;
        // Counting up from 1 leaves no gap, which matters because StationRulesSetModel::Count
        // takes the first code 0 as the end of the list.
        for (int32_t code : codes)
            SetEntry(rules, list, position++, GetDefaultRule(code));
    };
    if (isLink != 0) {
        // A link category starts without guides, so that list stays free from position 1.
        fill(RulesList, {1035, 1041, 1042, 1086, 2001, 1089});
    } else {
        fill(RulesList, {1011, 1012, 1081, 1089, 1101, 2001, 2111, 2211, 2311, 2411, 1061});
        fill(GuidesList, {2112, 2013});
    }
    return rules;
}

} // namespace Sonavel_FN
