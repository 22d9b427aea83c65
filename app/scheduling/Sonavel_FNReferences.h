#pragma once
// The entry references that tie a log entry to its history rows and its plays, and the
// reconcile references that stamp a reconciliation run: two counters in the open database's
// settings ("Schedule.LastEntryReference", "Schedule.LastReconcileReference"), each the last
// value handed out. Values run from 1 to 2^30 and then start at 1 again.
//
// Next* only read; Save* store the last value used. Two programs on one database that take and
// store separately can hand out the same value, so callers that hand values out use Reserve*,
// which take and store in one database transaction (a savepoint inside a caller's own
// transaction, such as a scheduling run's, whose commit then keeps the reservation).

#include <cstdint>

namespace Sonavel_FN {

inline constexpr int32_t kLastReferenceValue = 1073741824; // 2^30

// The value after `value` with the wrap: 2^30 and above give 1.
int32_t NextReferenceAfter(int32_t value);

int32_t NextEntryReference();
void SaveLastEntryReference(int32_t value);
int32_t NextReconcileReference();
void SaveLastReconcileReference(int32_t value);

// Takes `count` (1 or more) entry references in a row and stores the last as used; returns the
// first (the others follow with the wrap). 0 when no database is open or the store failed
// (reported by the settings operation).
int32_t ReserveEntryReferences(int32_t count = 1);
// Takes one reconcile reference and stores it; 0 on failure as above.
int32_t ReserveReconcileReference();

} // namespace Sonavel_FN
