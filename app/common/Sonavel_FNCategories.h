#pragma once
// The program-wide tables of the audio wall's names: the cart content types (indexed by a cart's
// ContentTypeNumber) and the music category names of the audio wall (indexed by a music cart's
// CategoryNumber). The start-up fills both with their defaults; the cart store's settings reader
// and the category exchange commands change the music category names later.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace Sonavel_FN {

// One content type: the name shown to the user and its short codes separated by "|".
struct CartCategory {
    QString Name;
    QString Codes;
};

constexpr int32_t kLastCartCategory = 28;
using CartCategoryList = std::array<CartCategory, kLastCartCategory + 1>;

// The content types 0 to 28 (empty until InitCartCategoryTable runs).
CartCategoryList& CartCategoryTable();

// One music category of the audio wall: its name (empty for a number without a category) and free
// text (in the defaults the genres that belong to it, separated by "|").
struct CategoryInfo {
    QString Name;
    QString Description;
};

// The music category list of one table: index n is category number n. An empty list has never
// been filled. Indexes are 16-bit, so a list ends at 32767 at the most.
struct CategoryInfoTable {
    std::vector<CategoryInfo> Categories;
};

// The only table index the routines accept: the entry type code of songs.
constexpr int32_t kSongCategoryInfoTable = 7;
constexpr int32_t kLastCategoryIndex = 32767;

// The table of an index; nothing for any index other than 7.
CategoryInfoTable* CategoryInfoTables(int32_t index);

// Sets the content types to their 29 fixed entries.
void InitCartCategoryTable();

// Makes the music category list hold "Other" at 0 followed by the nineteen default categories.
void InitGenreCategoryTable();

// Appends a category to the list of the table: a list never filled first gets an empty entry 0.
// Returns the index of the new last entry; 0 (and nothing changes) for a table index other than 7
// or a list that already ends at the last 16-bit index.
int16_t AddCategoryPair(int32_t index, const QString& name, const QString& description);

// Fills the music category list of the table from the text of a settings section (its
// "key=value" lines separated by NULs): the list restarts as one empty entry 0, and each line
// "Category(n)=name|description" (any case) sets entry n, the list growing with empty entries to
// reach it. The description is kept as it was when the line has no "|". Lines of another kind,
// negative numbers and numbers above 32767 are skipped. An empty text or a table index other than
// 7 changes nothing.
void ParseCategorySection(int32_t index, const QString& text);

// The settings section text of the table's music category list: one "Category(n)=name" entry per
// named category in index order, with "|" and the description when there is one, joined by single
// NULs (none after the last). Empty for a table index other than 7.
QString BuildCategorySection(int32_t index);

} // namespace Sonavel_FN
