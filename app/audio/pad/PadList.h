#pragma once
// The entries of one cart pad: per entry its cart number (a cart of the cart store, or -1 for a
// pause) and its description, kept in step; the window of visible rows over them; and the pad's
// length as the players would play it.
//
// Entries are numbered from 1. Every length is worked out from the cart store as it is now (each
// counted entry's record is read again), so a cart edited while it stands on the pad counts its
// new length.

#include "app/playout/Belvora_Cart_Routines.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace cartpad {

// The most entries a pad takes: drops, appends, inserts and cart lists stop there.
inline constexpr int16_t kMaxPadEntries = 32000;
// The cart number of a pause entry, and its description.
inline constexpr int32_t kPauseEntry = -1;
QString PauseDescription();

// The description an append gives a cart: line 1, then for lines 2 and 3 that are not empty ","
// (only after text), a blank and the line; each line trimmed.
QString AppendDescription(const Belvora_Cart_Routines::CartRecord& cart);
// The description an insert gives a cart: line 1, then ", " and each of lines 2 and 3 that is not
// empty; each line trimmed.
QString InsertDescription(const Belvora_Cart_Routines::CartRecord& cart);

class PadList {
public:
    int16_t Count() const { return static_cast<int16_t>(m_carts.size()); }
    bool Full() const { return Count() >= kMaxPadEntries; }
    // Entry 1..Count(); 0 and an empty text outside.
    int32_t Cart(int32_t entry) const;
    QString Description(int32_t entry) const;

    // Appends a cart as AppendToPad reads it: -1 a pause; 0, a cart that cannot be read or whose
    // total length is not above 0 adds nothing; another negative number an entry with no
    // description. False when nothing was added (also on a full pad).
    bool Append(int32_t cart);
    // Inserts a cart as entry `at` (1..Count() + 1): a cart that cannot be read is inserted with an
    // empty description. False for a cart of 0 or less, a place outside, or a full pad.
    bool Insert(int32_t at, int32_t cart);
    // Removes an entry; false for one outside 1..Count().
    bool Remove(int32_t entry);
    // Takes entry `from` out and puts it back at `to`; the entries between shift by one place.
    bool Move(int32_t from, int32_t to);
    void Clear();

    // The length in seconds of entries a..b (b 0: up to the last; a below 1 counts from 1): pauses,
    // carts outside the store and carts without length count nothing; in hook-only mode a cart with
    // a hook counts its hook; otherwise its total length with one player, its extro with more.
    float Length(int32_t a, int32_t b, bool hookOnly, int32_t players) const;

    // Entries scrolled away above the first row, and the rows that fit in the window.
    int16_t padVisibleBase = 0;
    int16_t padNumberVisibleEntries = 0;

    // Scrolls so that a new last entry shows in the last row but one (after an append).
    void ShowNewLastEntry();

private:
    std::vector<int32_t> m_carts;
    std::vector<QString> m_descriptions;
};

} // namespace cartpad
