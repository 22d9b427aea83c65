#pragma once
// The rule clipboard of the station rules editors: one program-wide list of 32 rule or guide
// entries (positions 1 to 32), shared by every station rules window and kept after they close.
// It is not the system clipboard. It starts, and is reset to, all zero; it holds something
// exactly when position 1 has a code above 0.

#include "app/database/clsSVDatabaseRecords.h"

#include <array>

namespace RulesClipboard {

inline constexpr int PositionCount = 32;

// Position 1 to 32; a zeroed entry outside.
RuleProperties Entry(int position);
// Empties every position, then stores the entries from position 1 on (the first 32 of them).
template <typename Entries> void Replace(const Entries& entries);
void Clear();
void Store(int position, const RuleProperties& entry); // nothing outside 1 to 32
bool HoldsRules();

} // namespace RulesClipboard

template <typename Entries> void RulesClipboard::Replace(const Entries& entries)
{
    Clear();
    int position = 1;
    for (const RuleProperties& entry : entries) {
        if (position > PositionCount)
            break;
        Store(position++, entry);
    }
}
