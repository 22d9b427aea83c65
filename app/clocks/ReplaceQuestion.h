#pragma once
// The question a save asks before it replaces another stored record under the same reference (a
// clock's, a grid's or a rule set's), and the look-up that tells whether there is one.

#include <QString>

class clsSVDatabase;

namespace ReplaceQuestion {

// The reference as stored in `table` (its Main index on Reference) for `reference`; empty when
// none is stored. Engine failures reach the caller.
QString StoredUnder(clsSVDatabase& database, const QString& table, const QString& reference);

// True when a save may write under the reference: nothing is stored there (`existing` empty), what
// is stored is the record loaded or last saved here (`own`, compared without regard to case), or
// the user answers Yes to "<what> with the Reference "<existing>" already exists. Do you want to
// replace it?" (No is the default).
bool MayReplace(const QString& what, const QString& existing, const QString& own);

} // namespace ReplaceQuestion
