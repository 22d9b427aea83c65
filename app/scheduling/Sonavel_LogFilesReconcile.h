#pragma once
// Reconciling the item histories with what really went on air, and taking a reconciliation back.
//
// Both walk days and hours from start to end (the first hour from the start's seconds on the
// start's day, the last from the end's on the end's day, every hour on the days between), act on
// the hours the week-hour mask selects (any character but a blank at the hour of the week), and
// show their progress in the playout progress window (Sonavel_LogFilesPlayLogs.h).
//
// Reconciling ties each play in a day's play log (PLY) to its scheduled entry (LOG) by the entry
// reference: the history rows of a played item move to its time of play and carry the run's
// reconcile reference, an unscheduled play gets new rows (and a new reference when it had none)
// and the unscheduled-play flag, and the rows of a scheduled item that was not played go while
// its entry gets the not-played flag. Each day is done under the exclusive lock of both its day
// files, read once; its database changes are one transaction, committed once the changed records
// are written in place.

#include "app/common/GeneralFunctionsTime.h"

#include <QString>

#include <cstdint>

namespace Sonavel_LogFiles {

// The flags of LogEntry::ReconcileFlags.
inline constexpr int32_t kReconcileNotPlayed = 1;         // a scheduled entry that was not played
inline constexpr int32_t kReconcileUnscheduledPlay = 256; // a play without a scheduled history row

// Reconciles the selected hours whose status digit is below 8. True when every day went through;
// False when no database is open (nothing done), and False after a failure (reported once: a
// history table or the references that cannot be taken, a day file that cannot be locked, read
// or written, a history row that cannot be saved). The failing day's database changes are rolled
// back; days before it stay reconciled. The schedule history is not changed: after True the caller
// moves the hours from 7 to 8.
bool ReconcilePlayLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                       const QString& Mask);

// Takes back the reconciliation of the selected hours whose status digit is 8: the hour's history
// rows (those timed within the hour, and those of the hour's scheduled entries) are replaced by
// the rows the schedule gave its songs and links, in one transaction per hour; then the hour is
// retimed (entries and rows moved to the times worked out again, the entries' flags cleared).
// The mask comes back with a blank at every selected hour at 8 that was not restored: no day log,
// no such hour in it, nothing to time in it, a day log that could not be locked, read whole or
// replaced, or a history step that failed (rolled back). False only when no database is open or
// the history tables cannot be opened (nothing changed).
bool RestoreOriginalLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                         QString& Mask);

} // namespace Sonavel_LogFiles
