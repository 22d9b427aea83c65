#pragma once
// The two phases every writer of the database and the day logs together takes (a scheduling run,
// an un-scheduling, an edit of the day logs), over a journal (DayLogJournal.h) and a staged set of
// days (DayLogRewrite):
//
//   BeginDayLogJournal   before the days are staged: the journal's first version;
//   NameStagedDays       once they are staged: the journal names only the days held;
//   PrepareDayLogCommit  inside the database transaction, last: the new days written beside their
//                        files, the journal naming them, its id in the settings row;
//   FinishDayLogCommit   after the commit: the days put in place, the journal removed;
//   AbandonDayLogCommit  on a failure before the commit (after the rollback): the staged days
//                        dropped and the journal settled backwards.

#include "app/common/GeneralFunctionsTime.h"
#include "app/scheduling/DayLogJournal.h"

#include <QStringList>

namespace jet {
class Recordset;
}

namespace Sonavel_LogFiles {

class DayLogRewrite;

// The local LOGS folder of the program's open database (empty when none is open).
QString OpenLogFolder();

// The name the open database's day file of that day and kind has in the folder (its case on the
// disk when it exists).
QString DayFileNameIn(const QString& folder, int32_t day, const QString& kind);

// Begins the journal in the folder: names each day file of `kind` in the range that is missing or
// empty (created only to hold its lock), and writes the first version. Raises on a failure.
void BeginDayLogJournal(DayLogJournal& journal, const QString& folder, JournalKind journalKind, const QString& kind,
                        const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end);

// Once the days are staged (their locks held), before anything of them is written: the journal
// keeps naming only the staged days' files (a day another writer or window held is not this
// writer's, so nothing of it is rolled back), with `testedItems` names each staged day's
// tested-item file with its length now, and writes the new version. Raises on a failure.
void NameStagedDays(DayLogJournal& journal, const DayLogRewrite& days, bool testedItems);

// Inside the transaction: writes the staged days beside their files, names them in the journal and
// stores the journal's id in the settings row. Raises on a failure (the transaction then rolls back).
void PrepareDayLogCommit(DayLogJournal& journal, DayLogRewrite& days, jet::Recordset* settings);

// After the commit: puts the days in place and removes the journal. A change that could not be put
// in place keeps the journal, marked committed, for the next settling; the texts of those changes
// (day, local path, error and that the next open puts them in place) are returned.
QStringList FinishDayLogCommit(DayLogJournal& journal, DayLogRewrite& days);

// After a failure before the commit: drops the staged days and settles the journal backwards.
void AbandonDayLogCommit(DayLogJournal& journal, DayLogRewrite& days);

} // namespace Sonavel_LogFiles
