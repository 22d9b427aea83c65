#pragma once
// Retiming the scheduled day logs: every entry of the walked hours gets the start time at which
// it will play (each hour starts a clock at its own start and moves it on by each entry's
// length), its length refreshed from its card, the advert estimate or the primary playout
// system. Optionally the entries are written back and their history rows moved to the new times.

#include "app/common/GeneralFunctionsTime.h"

namespace Sonavel_LogFiles {

class DayLogRewrite;
class WrittenPlays;

// Walks the hours from start (its day, its hour) to end (its day, its hour); on other days every
// hour. With allHours False an hour whose schedule status digit is 7 or more is passed over.
// Returns the sum of the positive lengths of every walked entry, in seconds; 0 when nothing was
// walked or a day file could not be opened (reported: "opening the Log file : " + path).
//
// With writeBack the days are rewritten through a staged set of LOG days: `days` when given
// (the caller commits or discards it, and days already staged in it are retimed from their
// staged entries), otherwise a set of the call's own that is committed at the end; a day held
// open elsewhere cannot be staged and stops the walk as a failed open does. Without writeBack
// the day files are only read (shared), or the staged entries are read when `days` holds them.
//
// A scheduling run gives what its adders wrote (`written`): the history rows it alone wrote are
// then not read where they hold their new times already (the same rows are moved either way).
float RetimeDailyLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                      bool WriteBack, bool UpdateHistories, bool AllHours, DayLogRewrite* days = nullptr,
                      const WrittenPlays* written = nullptr);

// The retime reads the lengths and references of the cards through statements kept for the
// walk where they read what the card cursors would, and leaves the cursors where their seeks
// would have; false has the cursors read every card, with the same results (the tests compare).
inline bool RetimeCardStatements = true;

// False: the retime reads every history row of a run as any other's (the tests compare).
inline bool RetimeWrittenPlays = true;

// The program-wide option that takes the lengths of entries with an audio reference from the
// primary playout system (on until set otherwise).
bool UsePlayoutTiming();
void SetUsePlayoutTiming(bool on);

} // namespace Sonavel_LogFiles
