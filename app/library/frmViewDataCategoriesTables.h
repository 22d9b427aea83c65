#pragma once
// The eight small numbered tables the lookup table editor shows (song and link categories,
// performer genders, media types, song and link types, styles and hardware line names): what
// each view shows, reading its entries, the test that refuses removing an entry items still use,
// and the rewrite of the table from the edited entries.
//
// A view is chosen from the fixed list by its name; the table named in every statement is the
// list's own, never a text from outside. Entry numbers run from 1 to the view's count; the rows of
// a table outside that range are neither shown nor changed.

#include "platform/jet/ChangedSinceRead.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class clsSVDatabase;

namespace LookupTables {

// The items an entry is tested against before it is removed.
enum class Items { None, Songs, Links };

struct View {
    QString Table;   // the table's name in the database, also the activity entry's note
    QString Caption; // the window's caption
    int Entries = 32;
    bool HasAverage = false; // the "Average" column (the two category tables)
    bool HasColour = false;  // the "Colr" column
    Items TestedItems = Items::None;
    QString TestedField;              // the items' field that holds the entry number
    bool AlsoLinks = false;           // genders and media: links too, when no song uses the entry
    QString LeadIn;                   // the removal question's first words
    bool NeedsAdministration = false; // the hardware lines: the Settings menu's right
};

// The eight views, in the order of the menus.
const std::vector<View>& Views();
// The view of that name (any case); null for any other text.
const View* FindView(const QString& name);

// The colour an entry without a stored one shows: palette colour 14 - (number mod 14) of the
// standard 16-colour palette, as 0x00BBGGRR.
uint32_t DefaultColour(int number);

// One entry as the editor's grid holds it.
struct Entry {
    QString Name;        // empty: no such entry
    QString Average;     // "hh:mm:ss" or empty (the category views)
    uint32_t Colour = 0; // 0x00BBGGRR (the views with colours)
};

// The view's entries 1..N (element 0 is entry 1): the stored names, averages (the estimated
// duration of the station where a category row stores none) and colours (the default where none
// is stored). Raises the database's error when the table cannot be read.
std::vector<Entry> Load(clsSVDatabase& database, const View& view);

// The first entry being removed (its trimmed name emptied while its stored name is not) that
// items still use; Entry 0 when there is none.
struct InUse {
    int Entry = 0;
    QString FormerName; // the stored name, trimmed
    int64_t Count = 0;
    Items UsedBy = Items::None;
    int32_t OnlyItem = 0; // the item number when Count is 1
    QString Field;        // the items' field tested

    // The question asked: the lead-in, the former name in double quotes, the tail for one item
    // or for Count items.
    QString Question(const View& view) const;
};
// Counts with bound statements; raises the database's error.
InUse FindRemovalInUse(clsSVDatabase& database, const View& view, const std::vector<Entry>& entries);

// Rewrites entries 1..N of the view's table in one transaction: an entry whose trimmed name is
// empty has no row, the others are stored trimmed and cut to the Description field's size, with
// the colour where the view has one (a stored media colour is kept), the average's seconds for
// the categories. Raises the database's error, everything rolled back.
//
// The table is shared with other copies of the program: with asRead (the entries as the editor
// showed them when it opened) an entry the user left as read takes what is stored now, and the
// first entry the user changed whose stored form is neither the one read nor the one typed is
// given back (its number, stored and typed names), nothing written.
std::optional<jet::ChangedField> Write(clsSVDatabase& database, const View& view, const std::vector<Entry>& entries,
                                       const std::vector<Entry>* asRead = nullptr);

} // namespace LookupTables
