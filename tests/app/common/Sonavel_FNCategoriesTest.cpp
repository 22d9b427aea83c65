/*
 * Checks the fixed table of cart categories and the changeable list of song categories. That list
 * is shared state: InitGenreCategoryTable fills it with defaults, AddCategoryPair appends to it
 * and ParseCategorySection rebuilds it from a text. The tests alter the live list in place and
 * then look at what these functions made of it.
 */
#include "app/common/Sonavel_FNCategories.h"

#include <gtest/gtest.h>

using namespace Sonavel_FN;

namespace {

class CategoryTablesTest : public ::testing::Test {
protected:
    // Dereferences the lookup without a check, which works for the song table; a number without a
    // table, such as 6, gives a null pointer.
    static std::vector<CategoryInfo>& list() { return CategoryInfoTables(kSongCategoryInfoTable)->Categories; }
};

TEST_F(CategoryTablesTest, CartCategoryTableHoldsTheTwentyNineContentTypes)
{
    InitCartCategoryTable();
    const CartCategoryList& t = CartCategoryTable();
    struct Case {
        int index;
        const char* name;
        const char* codes;
    };
    for (const Case& c : {Case{0, "<Any>", "ALL"}, Case{1, "Music", "MUS|MUSC"}, Case{5, "Public Announcements", "PSA"},
                          Case{6, "Station ID", "ID"}, Case{11, "Emergency Broadcasts", "EB"},
                          Case{22, "Sound Effects", "SND|EFX"}, Case{28, "Temporary", "TMP|TEMP"}}) {
        EXPECT_EQ(t[c.index].Name, c.name) << c.index;
        EXPECT_EQ(t[c.index].Codes, c.codes) << c.index;
    }
    // Covers the entries not named above: a gap in the table would show up as an empty name or
    // code.
    for (const CartCategory& entry : t)
        EXPECT_FALSE(entry.Name.isEmpty() || entry.Codes.isEmpty());
}

TEST_F(CategoryTablesTest, GenreTableStartsWithOtherAndHoldsTwentyEntries)
{
    InitGenreCategoryTable();
    ASSERT_EQ(list().size(), 20u);
    EXPECT_EQ(list()[0].Name, "Other");
    EXPECT_TRUE(list()[0].Description.isEmpty());
    EXPECT_EQ(list()[1].Name, "A-List");
    EXPECT_EQ(list()[11].Name, "Jazz");
    EXPECT_EQ(list()[11].Description, "Jazz+Funk|Acid Jazz");
    EXPECT_EQ(list()[12].Name, "Blues");
    EXPECT_TRUE(list()[12].Description.isEmpty());
    EXPECT_EQ(list()[19].Name, "Filler");
    EXPECT_TRUE(list()[6].Description.startsWith("Reggae|Vocal|"));
    EXPECT_TRUE(list()[6].Description.endsWith("|JPop|SynthPop"));
    // 22 bars separate 23 names.
    EXPECT_EQ(list()[9].Description.count('|'), 22);

    // Running it again puts the defaults back, whatever the list held.
    list()[3].Name = "Changed";
    // Now both the size and a name are wrong, so the second run has to drop the extra entry as
    // well as restore the old name.
    AddCategoryPair(kSongCategoryInfoTable, "Extra", "");
    InitGenreCategoryTable();
    EXPECT_EQ(list().size(), 20u);
    EXPECT_EQ(list()[3].Name, "C-List");
}

TEST_F(CategoryTablesTest, AddCategoryPairFillsANewListFromOneAndRefusesOtherTables)
{
    // In an empty list the first pair goes to index 1 behind a blank entry 0. That keeps 0 free as
    // the return value for a refusal.
    EXPECT_EQ(AddCategoryPair(kSongCategoryInfoTable, "First", "a|b"), 1);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_TRUE(list()[0].Name.isEmpty());
    EXPECT_EQ(list()[1].Description, "a|b");
    EXPECT_EQ(AddCategoryPair(kSongCategoryInfoTable, "Second", ""), 2);

    for (int32_t other : {0, 1, 6, 8, -7})
        EXPECT_EQ(AddCategoryPair(other, "x", "y"), 0) << other;
    // The blank entry and the two pairs; the refused calls added nothing.
    EXPECT_EQ(list().size(), 3u);
    EXPECT_EQ(CategoryInfoTables(6), nullptr);
}

TEST_F(CategoryTablesTest, AddCategoryPairStopsAtTheLastSixteenBitIndex)
{
    // The list now fills every index up to the last one, so another pair is refused. One entry
    // fewer, and the next pair lands exactly on that last index.
    list().resize(kLastCategoryIndex + 1);
    EXPECT_EQ(AddCategoryPair(kSongCategoryInfoTable, "Beyond", ""), 0);
    EXPECT_EQ(list().size(), size_t(kLastCategoryIndex) + 1);
    list().resize(kLastCategoryIndex);
    EXPECT_EQ(AddCategoryPair(kSongCategoryInfoTable, "Last", ""), kLastCategoryIndex);
}

// The index names the one entry that should be filled after parsing; size is the length of the
// whole list, with the blank entries counted.
struct ParseCase {
    const char* label;
    QString text;
    size_t size;
    int index;
    const char* name;
    const char* description;
};

TEST_F(CategoryTablesTest, ParseCategorySectionReadsEachEntryKind)
{
    const QChar nul(u'\0');
    // A NUL separates the lines of a section. An index beyond the end grows the list, so
    // Category(3) gives four entries, 0 to 3. In the overwriting case the second line has no bar,
    // so it replaces the name A with B but leaves the description x.
    const ParseCase cases[] = {
        {"one entry grows the list", QStringLiteral("Category(3)=Gold|Oldies"), 4, 3, "Gold", "Oldies"},
        {"any case, blanks", QStringLiteral("category( 5 )=  Rock  "), 6, 5, "Rock", ""},
        {"further bars kept", QStringLiteral("Category(6)=Pop|Reggae|Vocal"), 7, 6, "Pop", "Reggae|Vocal"},
        {"later line overwrites", QStringLiteral("Category(2)=A|x") + nul + QStringLiteral("Category(2)=B"), 3, 2, "B",
         "x"},
        {"other lines skipped", QStringLiteral("Name=Z") + nul + QStringLiteral("Category(1)=One"), 2, 1, "One", ""},
        {"negative skipped", QStringLiteral("Category(-1)=Neg") + nul + QStringLiteral("Category(1)=One"), 2, 1, "One",
         ""},
        {"above 32767 skipped", QStringLiteral("Category(40000)=Big") + nul + QStringLiteral("Category(1)=One"), 2, 1,
         "One", ""},
        {"huge number skipped", QStringLiteral("Category(1e400)=Big") + nul + QStringLiteral("Category(1)=One"), 2, 1,
         "One", ""},
        {"no category line", QStringLiteral("Other=1"), 1, 0, "", ""},
    };
    for (const ParseCase& c : cases) {
        // Starts from the twenty defaults, so the small sizes expected show that parsing discards
        // them, even when the text has no category line.
        InitGenreCategoryTable();
        ParseCategorySection(kSongCategoryInfoTable, c.text);
        ASSERT_EQ(list().size(), c.size) << c.label;
        EXPECT_EQ(list()[size_t(c.index)].Name, QString::fromLatin1(c.name)) << c.label;
        EXPECT_EQ(list()[size_t(c.index)].Description, QString::fromLatin1(c.description)) << c.label;
        for (size_t i = 0; i < list().size(); ++i) {
            if (int(i) != c.index) {
                EXPECT_TRUE(list()[i].Name.isEmpty()) << c.label << " entry " << i;
            }
        }
    }
}

TEST_F(CategoryTablesTest, ParseCategorySectionLeavesTheListForAnEmptyTextOrAnotherTable)
{
    InitGenreCategoryTable();
    // An empty text changes nothing, unlike a text without category lines, which reduces the list
    // to one blank entry.
    ParseCategorySection(kSongCategoryInfoTable, QString());
    EXPECT_EQ(list().size(), 20u);
    ParseCategorySection(6, QStringLiteral("Category(1)=X"));
    EXPECT_EQ(list().size(), 20u);
    EXPECT_EQ(list()[1].Name, "A-List");
}

} // namespace
