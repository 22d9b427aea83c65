#pragma once
// The category statistics: how the songs, or the links, of a station are spread over their
// categories and, inside each category, over the values of one property (the type, the gender,
// the media, or the first value of one of the five characteristics). Worked out without a window
// so that the counts can be tested alone; frmCategoryStatistics shows them in its grid and charts.
//
// Counting. One grouped query over Songs (or Links) gives the number of items for every pair of
// category and stored value; every item counts in TotalItems. An item whose category is a whole
// number 1 to 32 with a description (blanks count as a description) counts in that category's
// Total and under one of its values:
//   - type, gender, media: the stored value when it is a whole number 1 to 32;
//   - a characteristic: its first value, the stored code divided by ten with the fraction
//     dropped, when the code is a whole number from 10 on and that first value is at most 32;
// anything else (0, negative, larger, a fraction, a text, empty) counts under "Other", entry 0.
// ColumnTotals sum the shown categories' counts value by value. Items of a category that is not
// shown count in TotalItems only.

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class clsSVDatabase;

namespace CategoryStatistics {

constexpr int kCategories = 32;
constexpr int kValues = 32;
constexpr int kCharacteristics = 5;

// The statistics codes: the type, gender and media, and 10 + n for characteristic n (1 to 5).
enum Code : int32_t {
    scType = 1,
    scGender = 2,
    scMedia = 3,
    scCharacteristic = 10,
};

// One entry of the statistics type list.
struct StatisticsType {
    QString Text;
    int32_t Code = 0;
};

// The statistics types offered for the open database, in list order: "Type" always; "Gender"
// when one of genders 1 to 32 has a description that is not blank; "Media Types" when the
// database does not only allow hard-disk items and one of media 1 to 32 has a description that is
// not blank; the description of each characteristic that has one, n ascending, with code 10 + n.
std::vector<StatisticsType> OfferedTypes(const clsSVDatabase& database);

// The field of Songs and Links that a code reads ("Type", "Gender", "Media", "Characteristic1" to
// "Characteristic5"); empty for any other code.
QString FieldOfCode(int32_t code);

// The caption and colour of a category row or a value column.
struct Heading {
    QString Caption;
    int32_t Colour = 0;    // 0x00BBGGRR
    bool Coloured = false; // whether the heading carries the colour
    bool Shown = false;
};

struct CategoryCount {
    int32_t Total = 0;
    // Entry v (1 to 32): items of the category whose value is v; entry 0: the other values.
    std::array<int32_t, kValues + 1> Counts{};
};

// The outcome of one rebuild. Arrays are indexed by category or value number; index 0 of
// Categories and Values is unused.
struct Statistics {
    bool IsSongs = true;
    int32_t Code = scType;
    int32_t TotalItems = 0;
    std::array<Heading, kCategories + 1> Categories{};
    std::array<Heading, kValues + 1> Values{};
    std::array<CategoryCount, kCategories + 1> CategoryCounts{};
    std::array<int32_t, kValues + 1> ColumnTotals{};

    // TotalItems, or 1 when it is 0: what the count column and the totals divide by.
    int32_t ItemDivisor() const { return TotalItems > 0 ? TotalItems : 1; }
    // The number of the first shown category; 0 when none is shown.
    int FirstShownCategory() const;
};

// The category rows of songs or links: the description and colour of categories 1 to 32, shown
// when the description is not empty.
std::array<Heading, kCategories + 1> CategoryHeadings(const clsSVDatabase& database, bool songs);
// The value columns of a statistics code: for the type, gender and media the description and
// colour of values 1 to 32 (the song or link types by `songs`); for a characteristic the names of
// its values 1 to 6 (blanks trimmed) in the palette colours 14 - (v mod 14), and no heading for
// 7 to 32. A column is shown when its caption, blanks trimmed, is not empty.
std::array<Heading, kValues + 1> ValueHeadings(const clsSVDatabase& database, bool songs, int32_t code);

// Counts the songs (or links) of the open database for a statistics code. Raises the engine's
// error when the query fails, and 5 for a code that names no field or a database that is not open.
Statistics Compute(const clsSVDatabase& database, bool songs, int32_t code);

// The value under which a stored value counts for a code: 1 to 32, or 0 for "Other".
int ValueSlot(int32_t code, const QVariant& stored);

// The count text of a cell: the count, CR LF, "(", the percentage and "%)". The percentage is
// count x 100 / divisor rounded to one decimal place, exact halves to the even digit, written in
// its shortest form with the locale's decimal separator ("3\r\n(37.5%)", "2\r\n(50%)").
QString CountText(int64_t count, int64_t divisor, const QLocale& locale = QLocale());

} // namespace CategoryStatistics
