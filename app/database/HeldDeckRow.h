#pragma once
// A deck row as a scheduling run holds it in memory.

#include <QtGlobal>

#include <compare>
#include <cstdint>
#include <set>

// Its position and rowid, ordered as the Position index orders a category's rows.
struct HeldDeckRow {
    int64_t position = 0;
    qint64 rowid = 0;
    friend auto operator<=>(const HeldDeckRow&, const HeldDeckRow&) = default;
};

// The rows of a category in that order. A tree, so that a row thrown from the top to the bottom
// of a large deck moves without shifting the rows between.
using HeldDeckRowSet = std::set<HeldDeckRow>;
