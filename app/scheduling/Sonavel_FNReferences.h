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

#include <QString>

#include <cstdint>
#include <vector>

namespace Sonavel_FN {

inline constexpr int32_t kLastReferenceValue = 1073741824; // 2^30

// The value after `value` with the wrap: 2^30 and above give 1.
int32_t NextReferenceAfter(int32_t value);

int32_t NextEntryReference();
void SaveLastEntryReference(int32_t value);
int32_t NextReconcileReference();
void SaveLastReconcileReference(int32_t value);

// Hands out entry references that no history row and no scheduled day log (nor its kept copy)
// holds, from the stored counter on. Where the counter is missing, not a number or 0 or less, or
// the reference after it is one a history row holds, it starts above the highest reference in use
// instead and Note says so. At the wrap (after 2^30 comes 1) the references in use are skipped.
// What is in use is found by one look-up of each history table's Reference index; the history's
// references and the day logs are read whole only where the counter is not trusted or wraps.
class EntryReferenceSequence {
public:
    EntryReferenceSequence();
    // The next free reference.
    int32_t Next();
    // The first of `count` free references in a row (the others follow with the wrap).
    int32_t NextRun(int32_t count);
    // The last reference handed out; the counter's own value while none was.
    int32_t Last() const { return m_last; }
    bool HandedOut() const { return m_handedOut; }
    // Empty, or why the stored counter was not followed.
    const QString& Note() const { return m_note; }

private:
    bool isFree(int32_t reference) const;
    void skipInUse();
    void startAboveUse(const QString& why);

    int32_t m_last = 0;
    // No reference below it (and above m_last at the start) is in use, while not skipping.
    qint64 m_freeBelow = 0;
    bool m_skipping = false;
    bool m_handedOut = false;
    std::vector<int32_t> m_inUse; // sorted, while skipping
    QString m_note;
};

// Takes `count` (1 or more) free entry references in a row (EntryReferenceSequence) and stores
// the last as used; returns the first (the others follow with the wrap). 0 when no database is
// open or the store failed (reported by the settings operation). Why the counter was not followed
// goes to *note when given, otherwise it is shown.
int32_t ReserveEntryReferences(int32_t count = 1, QString* note = nullptr);
// Takes one reconcile reference and stores it; 0 on failure as above.
int32_t ReserveReconcileReference();

} // namespace Sonavel_FN
