// The category statistics without their window: the offered types, the headings, the counts of
// every statistics type for songs and links on a small station, the count texts and a failing
// query.

#include "CategoryStatisticsSupport.h"

#include "app/library/CategoryStatistics.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <functional>
#include <map>

using namespace CategoryStatistics;
using statstest::StatisticsStation;

namespace {

// The counts of one category: its total and the entries that are not 0 (0: "Other").
struct CategoryExpectation {
    // Doubles as the index into CategoryCounts. A category that a case leaves out must have a
    // total of 0.
    int category;
    // The sum of counts with "Other" included: for the song types, category 2 has 1 item of value
    // 2 and 3 in "Other", so its total is 4.
    int32_t total;
    std::map<int, int32_t> counts;
};

// One call of Compute and what it must give. A key missing from either map means 0, so a case
// lists just the counts that are there.
struct CountCase {
    const char* name;
    bool songs;
    int32_t code;
    std::vector<CategoryExpectation> categories;
    // Sums over the categories the case lists, with "Other" under 0. Items of other categories are
    // left out: the song types add up to 4 + 2 + 1 + 5 = 12, although 15 songs are counted.
    std::map<int, int32_t> columnTotals;
};

// Adds nothing to the station; it only gives these tests a suite name of their own.
class CategoryStatisticsCounts : public StatisticsStation {};

TEST_F(CategoryStatisticsCounts, EveryTypeForSongsAndLinks)
{
    // The song cases all count the same rows, so the category totals stay 4, 4, 1 and 3 whatever
    // the code is. Only their spread over the values changes.
    const CountCase cases[] = {
        {"song types: 0, negative, above 32, a text and a fraction are other; a hidden type still counts",
         true,
         scType,
         {{1, 4, {{1, 2}, {2, 1}, {3, 1}}}, {2, 4, {{2, 1}, {0, 3}}}, {3, 1, {{1, 1}}}, {5, 3, {{1, 1}, {0, 2}}}},
         {{1, 4}, {2, 2}, {3, 1}, {0, 5}}},
        {"genders: 0, above 32 and empty are other",
         true,
         scGender,
         {{1, 4, {{1, 2}, {2, 1}, {0, 1}}},
          {2, 4, {{1, 1}, {2, 1}, {0, 2}}},
          {3, 1, {{2, 1}}},
          {5, 3, {{1, 2}, {2, 1}}}},
         {{1, 5}, {2, 4}, {0, 3}}},
        {"media: empty and negative are other; a value without a description still counts",
         true,
         scMedia,
         {{1, 4, {{1, 2}, {2, 1}, {0, 1}}},
          {2, 4, {{2, 1}, {3, 1}, {32, 1}, {0, 1}}},
          {3, 1, {{3, 1}}},
          {5, 3, {{1, 1}, {2, 2}}}},
         {{1, 3}, {2, 4}, {3, 2}, {32, 1}, {0, 2}}},
        {"characteristic 1 by its first value: below 10, negative, empty and a first value above 32 are other",
         true,
         scCharacteristic + 1,
         {{1, 4, {{3, 1}, {1, 1}, {0, 2}}},
          {2, 4, {{32, 1}, {1, 1}, {0, 2}}},
          {3, 1, {{6, 1}}},
          {5, 3, {{3, 2}, {0, 1}}}},
         {{1, 2}, {3, 3}, {6, 1}, {32, 1}, {0, 5}}},
        {"characteristic 3",
         true,
         scCharacteristic + 3,
         {{1, 4, {{1, 1}, {2, 1}, {6, 1}, {0, 1}}}, {2, 4, {{6, 3}, {0, 1}}}, {3, 1, {{3, 1}}}, {5, 3, {{1, 3}}}},
         {{1, 4}, {2, 1}, {3, 1}, {6, 4}, {0, 2}}},
        {"link types", false, scType, {{1, 2, {{1, 1}, {4, 1}}}, {2, 1, {{4, 1}}}}, {{1, 1}, {4, 2}}},
        {"link genders", false, scGender, {{1, 2, {{1, 1}, {2, 1}}}, {2, 1, {{0, 1}}}}, {{1, 1}, {2, 1}, {0, 1}}},
        {"link media", false, scMedia, {{1, 2, {{1, 2}}}, {2, 1, {{0, 1}}}}, {{1, 2}, {0, 1}}},
        {"link characteristic 1", false, scCharacteristic + 1, {{1, 2, {{2, 2}}}, {2, 1, {{0, 1}}}}, {{2, 2}, {0, 1}}},
    };
    for (const CountCase& c : cases) {
        // The failure messages below name just a category or a value, so the trace is what tells
        // which case failed.
        SCOPED_TRACE(c.name);
        const Statistics s = Compute(*db, c.songs, c.code);
        EXPECT_EQ(s.IsSongs, c.songs);
        EXPECT_EQ(s.Code, c.code);
        // Every item counts in the total, also those of categories 0, 4 (no description) and 40.
        EXPECT_EQ(s.TotalItems, c.songs ? 15 : 4);
        std::map<int, int32_t> totals;
        // Walks all categories instead of the expected ones, so a count that lands in an unlisted
        // category fails too.
        for (int category = 1; category <= kCategories; ++category) {
            const CategoryCount& counted = s.CategoryCounts[static_cast<size_t>(category)];
            const auto expected = std::find_if(c.categories.begin(), c.categories.end(),
                                               [&](const CategoryExpectation& e) { return e.category == category; });
            if (expected == c.categories.end()) {
                // Song category 4 ends up here: it has items but no description, so they raise
                // TotalItems while its own total stays 0.
                EXPECT_EQ(counted.Total, 0) << "category " << category;
                continue;
            }
            EXPECT_EQ(counted.Total, expected->total) << "category " << category;
            // Starts at 0 because slot 0 holds "Other"; the values proper are 1 to kValues.
            for (int v = 0; v <= kValues; ++v) {
                const auto want = expected->counts.find(v);
                // A value the case does not list must be 0, so an item counted under the wrong
                // value fails twice: once where it is missing and once where it turns up.
                EXPECT_EQ(counted.Counts[static_cast<size_t>(v)], want == expected->counts.end() ? 0 : want->second)
                    << "category " << category << " value " << v;
            }
        }
        // Column 1 of the song types, for example, is 2 + 1 + 1 = 4, from categories 1, 3 and 5.
        for (int v = 0; v <= kValues; ++v) {
            const auto want = c.columnTotals.find(v);
            EXPECT_EQ(s.ColumnTotals[static_cast<size_t>(v)], want == c.columnTotals.end() ? 0 : want->second)
                << "column total " << v;
        }
    }
}

// Which rows are shown depends on the descriptions of the kind being counted: songs and links have
// separate categories, so number 1 is "Gold" for one and "Jingles" for the other.
TEST_F(CategoryStatisticsCounts, CategoryRowsAreTheDescribedCategories)
{
    for (const bool songs : {true, false}) {
        SCOPED_TRACE(songs ? "songs" : "links");
        const Statistics s = Compute(*db, songs, scType);
        std::vector<int> shown;
        for (int c = 1; c <= kCategories; ++c)
            if (s.Categories[static_cast<size_t>(c)].Shown)
                shown.push_back(c);
        // A description of blanks only is a description: category 3 of the songs is shown.
        EXPECT_EQ(shown, songs ? std::vector<int>({1, 2, 3, 5}) : std::vector<int>({1, 2}));
        // Both kinds describe category 1, so the first shown row is the same for both.
        EXPECT_EQ(s.FirstShownCategory(), 1);
        EXPECT_EQ(s.Categories[1].Caption, songs ? "Gold" : "Jingles");
        EXPECT_EQ(s.Categories[1].Colour, songs ? statstest::kGold : statstest::kJingles);
    }
    // The caption keeps its three blanks untrimmed. Value columns follow another rule: there a
    // description of blanks hides the column, as the song types in ValueColumnsOfEveryType show.
    EXPECT_EQ(Compute(*db, true, scType).Categories[3].Caption, "   ");
}

// With no rows the statistics must still be usable: zero counts, a divisor that can be divided by,
// and the category rows in place.
TEST_F(CategoryStatisticsCounts, AnEmptyTableCountsNothing)
{
    Exec("DELETE FROM Songs");
    const Statistics s = Compute(*db, true, scGender);
    EXPECT_EQ(s.TotalItems, 0);
    // The divisor is held at 1 when there are no items, so a percentage worked out with it does
    // not divide by zero.
    EXPECT_EQ(s.ItemDivisor(), 1);
    for (const CategoryCount& c : s.CategoryCounts)
        EXPECT_EQ(c.Total, 0);
    for (const int32_t total : s.ColumnTotals)
        EXPECT_EQ(total, 0);
    // Rows are shown for their description, not for their items, so "Gold" stays although no song
    // is left.
    EXPECT_TRUE(s.Categories[1].Shown);
}

TEST_F(CategoryStatisticsCounts, AFailedQueryRaisesTheEnginesError)
{
    // With the table renamed, the query for links names a table that no longer exists and the
    // engine refuses it.
    Exec("ALTER TABLE Links RENAME TO LinksKept");
    EXPECT_THROW(Compute(*db, false, scType), vbrt::VbError);
    // The error must be readable from Err() after the throw as well, not only from the exception.
    EXPECT_NE(vbrt::Err().Number, 0);
    // Err() outlives the exception, so it is cleared before the next error is provoked.
    vbrt::Err().Clear();
    // A code that names no field never reaches the database.
    for (const int32_t code : {0, 4, 10, 16, -1}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(Compute(*db, true, code), vbrt::VbError);
        vbrt::Err().Clear();
    }
}

// The headings expected for one statistics type; a value missing from the map must come back with
// Shown false.
struct HeadingCase {
    const char* name;
    bool songs;
    int32_t code;
    // value -> caption shown and colour; the other values have no shown column
    std::map<int, std::pair<QString, int32_t>> shown;
};

TEST_F(CategoryStatisticsCounts, ValueColumnsOfEveryType)
{
    // The characteristic colours follow from the value: value 1 takes palette entry 14 - 1 = 13
    // and value 6 takes entry 8. Types, genders and media have colours that do not follow this
    // formula.
    const HeadingCase cases[] = {
        {"song types: blanks only hide the column",
         true,
         scType,
         {{1, {"Up", statstest::kUp}}, {2, {"Down", statstest::kDown}}}},
        {"link types", false, scType, {{1, {"Short", statstest::kShort}}, {4, {"Long", statstest::kLong}}}},
        {"genders", true, scGender, {{1, {"Male", 0xC0C0C0}}, {2, {"Female", 0x008000}}}},
        {"media", false, scMedia, {{1, {"CD", 0x800000}}, {2, {"Vinyl", 0x000080}}, {3, {"Tape", 0x808000}}}},
        {"a characteristic: its value names trimmed, in the palette colours 14 - (v mod 14)",
         true,
         scCharacteristic + 1,
         {{1, {"Slow", 0xFF00FF}}, {2, {"Steady", 0x0000FF}}, {3, {"Fast", 0xFFFF00}}}},
        {"all six values",
         false,
         scCharacteristic + 3,
         {{1, {"Mood 1", 0xFF00FF}},
          {2, {"Mood 2", 0x0000FF}},
          {3, {"Mood 3", 0xFFFF00}},
          {4, {"Mood 4", 0x00FF00}},
          {5, {"Mood 5", 0xFF0000}},
          {6, {"Mood 6", 0x808080}}}},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto headings = ValueHeadings(*db, c.songs, c.code);
        // The headings are indexed by value, so the loop starts at 1; entry 0 is no value.
        for (int v = 1; v <= kValues; ++v) {
            const Heading& h = headings[static_cast<size_t>(v)];
            const auto want = c.shown.find(v);
            EXPECT_EQ(h.Shown, want != c.shown.end()) << "value " << v;
            // A hidden column has no expected caption or colour, and reading want past this point
            // would dereference the end iterator.
            if (want == c.shown.end())
                continue;
            EXPECT_EQ(h.Caption, want->second.first);
            EXPECT_EQ(h.Colour, want->second.second) << "value " << v;
            EXPECT_TRUE(h.Coloured);
        }
    }
    // Characteristic values 7 to 32 carry neither a caption nor a colour.
    EXPECT_FALSE(ValueHeadings(*db, true, scCharacteristic + 3)[7].Coloured);
}

// A change to the station and the types that must be offered after it, as pairs of text and code
// in list order.
struct OfferedCase {
    const char* name;
    // Empty when the station is to be taken as it is; the loop tests for that before the call,
    // since calling an empty std::function throws.
    std::function<void(clsSVDatabase&)> change;
    std::vector<std::pair<QString, int32_t>> expected;
};

TEST_F(CategoryStatisticsCounts, OfferedTypes)
{
    const OfferedCase cases[] = {
        {"the station as it is",
         nullptr,
         {{"Type", 1}, {"Gender", 2}, {"Media Types", 3}, {"Tempo", 11}, {"Mood", 13}}},
        {"only hard-disk items: no media",
         [](clsSVDatabase& d) { d.DBOnlyAllowHardDiskItems = -1; },
         {{"Type", 1}, {"Gender", 2}, {"Tempo", 11}, {"Mood", 13}}},
        {"genders of blanks only: no gender",
         [](clsSVDatabase& d) {
             // The SQL goes straight to the table, so the lookups have to be read again before the
             // change can show in the offered types.
             d.SVDatabase->Execute("UPDATE Gender SET Description = '   '");
             d.ReadCatsTypesStyles();
         },
         {{"Type", 1}, {"Media Types", 3}, {"Tempo", 11}, {"Mood", 13}}},
        {"one medium of three left: listed once",
         [](clsSVDatabase& d) {
             // Leaves only the media numbered 3 and above. One description is enough to offer the
             // type, and several still give one entry.
             d.SVDatabase->Execute("DELETE FROM Media WHERE ItemNumber < 3");
             d.ReadCatsTypesStyles();
         },
         {{"Type", 1}, {"Gender", 2}, {"Media Types", 3}, {"Tempo", 11}, {"Mood", 13}}},
        {"every characteristic named",
         [](clsSVDatabase&) {
             // Entry [n][0] is the name of characteristic n, offered under code 10 + n: naming
             // number 2 "Energy" adds code 12. The names are changed in place, without touching
             // the database.
             CharacteristicNames()[2][0] = QStringLiteral("Energy");
             CharacteristicNames()[4][0] = QStringLiteral("Era");
             CharacteristicNames()[5][0] = QStringLiteral("Voice");
         },
         {{"Type", 1},
          {"Gender", 2},
          {"Media Types", 3},
          {"Tempo", 11},
          {"Energy", 12},
          {"Mood", 13},
          {"Era", 14},
          {"Voice", 15}}},
    };
    for (const OfferedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the unchanged station, so the previous change must be undone
        // first: the third case expects the media back that the second one hid.
        ResetLookups();
        if (c.change)
            c.change(*db);
        std::vector<std::pair<QString, int32_t>> offered;
        // The vectors are compared in order, so the position of a type in the list is checked as
        // well as its presence.
        for (const StatisticsType& t : OfferedTypes(*db))
            offered.emplace_back(t.Text, t.Code);
        EXPECT_EQ(offered, c.expected);
        // Compute raises an error for a code that names no field, so an offered type must have
        // one.
        for (const auto& [text, code] : offered)
            EXPECT_FALSE(FieldOfCode(code).isEmpty()) << qPrintable(text);
    }
}

TEST(CategoryStatistics, ValueSlots)
{
    // Types, genders and media keep whole numbers from 1 to 32. Characteristics first drop the
    // units digit: 35 gives 3 and 329 gives 32, but 330 gives 33 and so 0. Null, text and
    // fractions go to 0, while 3.0 counts as 3.
    const struct {
        int32_t code;
        QVariant stored;
        int slot;
    } cases[] = {
        {scType, 1, 1},
        {scType, 32, 32},
        {scType, 33, 0},
        {scType, 0, 0},
        {scType, -4, 0},
        {scType, QVariant(), 0},
        {scType, QStringLiteral("7"), 0},
        {scType, 2.5, 0},
        {scType, 3.0, 3},
        {scGender, QVariant(qint64(1) << 40), 0},
        {scMedia, 17, 17},
        {scCharacteristic + 1, 35, 3},
        {scCharacteristic + 1, 10, 1},
        {scCharacteristic + 2, 9, 0},
        {scCharacteristic + 3, 7, 0},
        {scCharacteristic + 4, 0, 0},
        {scCharacteristic + 5, -35, 0},
        {scCharacteristic + 1, 329, 32},
        {scCharacteristic + 1, 330, 0},
        {scCharacteristic + 1, 66, 6},
        {scCharacteristic + 1, QVariant(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueSlot(c.code, c.stored), c.slot) << c.code << " " << c.stored.toString().toStdString();
}

TEST(CategoryStatistics, CountTexts)
{
    // A half is rounded to the even tenth, and a zero after the point is dropped: 21 of 2000 is
    // 1.05%, which becomes 1.0 and is shown as 1%.
    const struct {
        int64_t count;
        int64_t divisor;
        const char* text;
    } cases[] = {
        {3, 8, "3\r\n(37.5%)"},
        {2, 4, "2\r\n(50%)"},
        {1, 3, "1\r\n(33.3%)"},
        {2, 3, "2\r\n(66.7%)"},
        {1, 16, "1\r\n(6.2%)"},  // 6.25: the half goes to the even tenth
        {3, 16, "3\r\n(18.8%)"}, // 18.75
        {0, 8, "0\r\n(0%)"},
        {8, 8, "8\r\n(100%)"},
        {1, 2000, "1\r\n(0%)"},   // 0.05
        {3, 2000, "3\r\n(0.2%)"}, // 0.15
        {21, 2000, "21\r\n(1%)"}, // 1.05
        {5, 0, "5\r\n(500%)"},    // a divisor below 1 counts as 1
        {12345, 12345, "12345\r\n(100%)"},
    };
    // The locale is passed explicitly, so the expected texts do not depend on the settings of the
    // machine.
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    for (const auto& c : cases)
        EXPECT_EQ(CountText(c.count, c.divisor, english), QString::fromLatin1(c.text)) << c.count << "/" << c.divisor;
    // The decimal separator is the locale's; whole numbers stay without one and without grouping.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(CountText(3, 8, german), "3\r\n(37,5%)");
    // With grouping the German text would begin with 12.345.
    EXPECT_EQ(CountText(12345, 12345, german), "12345\r\n(100%)");
}

} // namespace
