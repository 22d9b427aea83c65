#pragma once
// Named fields of the rule set records kept in the ShowRules and StationRules tables:
//
//   ShowRulesSet (1464 bytes)     ShowRules.EntryInformation
//   StationRulesSet (7400 bytes)  StationRules.EntryInformation
//   CategoryRules (3328 bytes)    StationRules.CategoryRules1 to CategoryRules64
//
// The records stay the byte images of app/database/clsSVDatabaseRecords.h; the accessors here
// read and write their fields at fixed offsets, little-endian, one field at a time. Indices are
// the ones the editors show: categories, types, media and styles from 1, characteristics 1 to 5,
// characteristic values 1 to 6. An index outside its range reads 0 (or an empty entry) and
// writes nothing. The rule entry (RuleProperties) and the two lists of a CategoryRules record
// have their fields in RuleRecords (app/scheduling/Sonavel_FNRules.h).
//
// Bytes that carry no field (the reserved areas of a station rules set, the reserved words of a
// rule entry) are never touched: a set read and stored again carries them unchanged, and a new
// set holds zero there.

#include "app/clocks/Sonavel_FNRules.h"
#include "app/database/clsSVDatabaseRecords.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <functional>

class clsSVDatabase;
namespace jet {
class Recordset;
}

// One element of every array of a show rules set (6 bytes: Min, Max, Weight as 16-bit integers).
struct ShowRuleEntry {
    int16_t Min = 0;    // the least items of the kind in a row once one has been scheduled
    int16_t Max = 0;    // the most in a row; in MediaFilter and StyleFilter 1 = chosen, 0 = not
    int16_t Weight = 0; // a category's share of the draw; 0 in type, media and style entries
    bool operator==(const ShowRuleEntry&) const = default;
};

namespace RuleSetRecords {

// ---- ShowRulesSet ---------------------------------------------------------------------------

// The arrays of ShowRuleEntry elements, in stored order.
enum ShowRuleArray : int {
    SongCategoryLimits = 0, // song category n
    SongTypeLimits,         // song type n
    LinkCategoryLimits,     // link category n
    LinkTypeLimits,         // link type n
    MediaFilter,            // medium n; all zero: any medium
    StyleFilter,            // style n (1 to 64); all zero: any style
};
inline constexpr int ShowRuleEntrySize = 6;
inline constexpr int ShowRuleArrayOffset[] = {0, 192, 384, 576, 768, 960};
inline constexpr int ShowRuleArrayCount[] = {32, 32, 32, 32, 32, 64};
inline constexpr int CharMinOffset = 1344;
inline constexpr int CharMaxOffset = 1404;
inline constexpr int CharacteristicCount = 5;
inline constexpr int CharacteristicValueCount = 6;

// Bit of ShowRules.Flags: ask for a year that all the songs come from.
inline constexpr int32_t ShowRulesAskForYear = 1;

// Byte offset of element n of an array; -1 outside.
int ShowRuleEntryOffset(ShowRuleArray array, int n);
ShowRuleEntry Entry(const ShowRulesSet& set, ShowRuleArray array, int n);
void SetEntry(ShowRulesSet& set, ShowRuleArray array, int n, const ShowRuleEntry& entry);

// Byte offset of CharMin (half 1) or CharMax (half 2) of characteristic c, value v; -1 outside.
int CharLimitOffset(int half, int c, int v);
int16_t CharMin(const ShowRulesSet& set, int c, int v);
int16_t CharMax(const ShowRulesSet& set, int c, int v);
void SetCharMin(ShowRulesSet& set, int c, int v, int16_t value);
void SetCharMax(ShowRulesSet& set, int c, int v, int16_t value);

// Whether a category entry (SongCategoryLimits, LinkCategoryLimits) is in use: Min and Weight
// both at least 1. A type entry (SongTypeLimits, LinkTypeLimits) is in use when Min is at least 1.
bool CategoryInUse(const ShowRuleEntry& entry);
bool TypeInUse(const ShowRuleEntry& entry);

// ---- StationRulesSet ------------------------------------------------------------------------

// The follow texts: 32 elements of 32 UTF-16 characters each (64 bytes, no length, no end mark).
// Element p is the preceding category or type, character m the following one.
enum FollowText : int {
    SongCategoryFollow = 0,
    SongTypeFollow,
    LinkTypeFollow,
};
inline constexpr int FollowTextOffset[] = {0, 2048, 5352};
inline constexpr int FollowElementCount = 32;
inline constexpr int FollowElementLength = 32; // characters
inline constexpr int CharacteristicFollowOffset = 4096;
inline constexpr int FirstReservedOffset = 4456;
inline constexpr int FirstReservedSize = 768;
inline constexpr int SearchDepthOffset = 5224;
inline constexpr int SearchDepthCount = 32;
inline constexpr int SecondReservedOffset = 5288;
inline constexpr int SecondReservedSize = 64;

// Byte offset of character m of element p; -1 outside.
int FollowCharacterOffset(FollowText text, int p, int m);
char16_t FollowCharacter(const StationRulesSet& set, FollowText text, int p, int m);
void SetFollowCharacter(StationRulesSet& set, FollowText text, int p, int m, char16_t character);
// Element p as a text of 32 characters (U+0000 included); empty outside.
QString FollowElement(const StationRulesSet& set, FollowText text, int p);
// Stores the first 32 characters of value in element p, the rest of it U+0000.
void SetFollowElement(StationRulesSet& set, FollowText text, int p, const QString& value);
// True when following may not come after preceding: the character is "1". Any other character
// ("0", a space, U+0000) allows it, and so does an index outside 1 to 32.
bool FollowBarred(const StationRulesSet& set, FollowText text, int preceding, int following);
// Writes "1" (barred) or "0" (allowed).
void SetFollowBarred(StationRulesSet& set, FollowText text, int preceding, int following, bool barred);

// Byte offset of CharacteristicFollow(c, e, s); -1 outside.
int CharacteristicFollowElementOffset(int c, int e, int s);
// True when an item whose characteristic c starts with value s may follow one whose
// characteristic c ended with value e (a stored Boolean: any value but 0 is True).
bool CharacteristicFollow(const StationRulesSet& set, int c, int e, int s);
void SetCharacteristicFollow(StationRulesSet& set, int c, int e, int s, bool allowed); // -1 / 0

// Search depth of song category n: n > 0 percent of the deck, n < 0 the first -n songs, 0 counts
// as 50 percent.
int16_t SearchDepth(const StationRulesSet& set, int n);
void SetSearchDepth(StationRulesSet& set, int n, int16_t depth);

// ---- CategoryRules columns ------------------------------------------------------------------

inline constexpr int CategoryRulesColumnCount = 64;
// Columns 1 to 32 hold song category n, 33 to 64 link category n - 32.
QString CategoryRulesColumn(int column);              // "CategoryRules" + n; empty outside 1 to 64
int CategoryRulesColumnOf(bool isLink, int category); // -1 outside 1 to 32
bool ColumnIsLink(int column);
int ColumnCategory(int column); // the category number of a column; 0 outside

// The 64 category blocks of a station rules set; element i is column i + 1.
using CategoryRulesBlocks = std::array<CategoryRules, CategoryRulesColumnCount>;

// ---- New sets -------------------------------------------------------------------------------

// Which song and link categories and types have a name (index 1 to 32; 0 unused).
struct NamedLookups {
    std::array<bool, 33> SongCategories{};
    std::array<bool, 33> SongTypes{};
    std::array<bool, 33> LinkCategories{};
    std::array<bool, 33> LinkTypes{};
    // From the open database's lookups: a name is a description that is not blank.
    static NamedLookups Of(const clsSVDatabase& database);
};

// A new show rules set: every named category Min 1, Max 30, Weight 10, every named type Min 1,
// Max 10; no media or style chosen; CharMin 1 and CharMax 10 for all 30 pairs.
ShowRulesSet NewShowRulesSet(const NamedLookups& names);
// A new station rules set: no "1" in the follow texts (every character U+0000), every
// characteristic may follow every value, SearchDepth 50 for each named song category (0, which
// counts as 50, for the others), the reserved areas zero.
StationRulesSet NewStationRulesSet(const NamedLookups& names);
// The block a column starts with: the default link block above 32, the song block otherwise.
CategoryRules NewCategoryRules(int column);
CategoryRulesBlocks NewCategoryRulesBlocks();

// ---- Reading and writing rows -------------------------------------------------------------
// Through the open database's reader and writer of each record kind.

// The set of a ShowRules or StationRules row. Null or an empty value is no record: false, and
// the set is left as it was.
bool ReadShowRulesEntry(const jet::Recordset& showRules, ShowRulesSet& set);
bool ReadStationRulesEntry(const jet::Recordset& stationRules, StationRulesSet& set);

// How a category column was read.
enum class CategoryColumnRead { Stored, NullDefault, EmptyKept };
// Column 1 to 64 of a StationRules row: Null gives the default block of its kind; an empty value
// leaves the block as it was; any other value is read (a shorter one leaves later positions
// free). A column outside 1 to 64 raises 9.
CategoryColumnRead ReadCategoryRulesColumn(const jet::Recordset& stationRules, int column, CategoryRules& block);
// Every column in turn.
void ReadCategoryRulesColumns(const jet::Recordset& stationRules, CategoryRulesBlocks& blocks);

// Writes the set into EntryInformation and all 64 category blocks (named or not) into their
// columns of the row being added or edited, and 0 into Flags.
void WriteStationRulesColumns(jet::Recordset& stationRules, const StationRulesSet& set,
                              const CategoryRulesBlocks& blocks);

// How StoreSet ended.
enum class StoredSet { Added, Edited, ChangedByOther };
// The row of a set as an editor read it: its stored reference and every field (jet::RowImage);
// empty when it read none.
struct ReadSet {
    QString Reference;
    QVariantList Image;
};
// Stores a rule set under `reference` in `table` (ShowRules or StationRules) in one transaction: the
// row of that reference edited, or a new one added; its Reference and Description set, then the rest
// written by `write`. The row the editor read (read, its reference compared without regard to case)
// is written only while it holds what was read: otherwise nothing is written (ChangedByOther).
// After a write, read holds the row as stored. A failure raises with the row as it was.
StoredSet StoreSet(clsSVDatabase& db, const QString& table, const QString& reference, const QString& description,
                   const std::function<void(jet::Recordset&)>& write, ReadSet& read);

} // namespace RuleSetRecords
