#pragma once
// The journal of a day-log writer that changes the database and several day files together (a
// scheduling run, an un-scheduling, an edit of the day logs). It makes the pair crash-safe in two
// phases:
//
// 1. Before anything is written, the journal names the writer (a fresh id), its kind and range and
//    every day file it will create only to hold a lock. Once the days are staged it names only
//    those the writer holds, and each of their tested-item files with its exact length (and the
//    bytes of a part record at its end), taken under the day's lock: a day another writer holds
//    is never rolled back by this one.
// 2. Inside the database transaction each day's new content is written beside its file as
//    <yymmdd>.<kind>.<id>.NEW (no day-file name, so no reader or expiry takes it), the journal is
//    rewritten naming each such file and its target (or the file to delete), and the id goes into
//    the settings row Schedule.LastCommittedRun with the rest of the transaction.
// 3. After the commit the staged files are renamed over their targets, the deletions done and the
//    journal removed.
//
// The journal is LOGS/<id>.JNL, a text file of one line per item, written beside as <id>.JNW and
// renamed in, each version flushed with the folder. Its writer holds an exclusive open-file lock on
// it (each new version locked before its rename) until it is removed, so a journal whose lock can
// be taken belongs to a writer that died. Settling such a journal rolls it forward when it is
// committed (its id is the last committed one, or it says so itself) and back otherwise; both are
// idempotent, so a settling that is itself interrupted is settled again by the next one.
//
// Only plain file names of the journal's own folder are ever named, so a journal can neither
// point at nor remove any file elsewhere.

#include "app/common/GeneralFunctionsTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace Sonavel_LogFiles {

enum class JournalKind { Run, Unschedule, Edit };

// One tested-item file as it was before the writer began.
struct JournalTestedItemFile {
    QString Name;
    int64_t Length = -1; // -1: the file did not exist
    QByteArray Tail;     // the bytes of a part record at its end
};

// One file to put in place: Staged renamed over Target; an empty Staged deletes Target.
struct JournalChange {
    QString Staged;
    QString Target;
};

// What a journal says (the parsed form of its text).
struct JournalContents {
    QString Id;
    JournalKind Kind = JournalKind::Run;
    GeneralFunctions::DateTimePair RangeStart;
    GeneralFunctions::DateTimePair RangeEnd;
    QStringList Created;
    std::vector<JournalTestedItemFile> TestedItems;
    std::vector<JournalChange> Changes;
    bool Committed = false;

    QByteArray Text() const;
    // False for a text that is not a whole journal (or names anything but plain file names).
    static bool Parse(const QByteArray& text, JournalContents& contents);
};

// The name under which a writer keeps a copy of a damaged day file (one that is not a whole number
// of records) beside it before it replaces it: <day file name>.<writer's id>.CUT. Like a staged
// file's, it is no day file's name, so no reader or expiry takes it.
QString KeptDamagedName(const QString& dayFileName, const QString& id);

// Whether a name is a plain file name (no folder, not "." or "..", no control characters).
bool IsPlainJournalName(const QString& name);

// A live journal, held by its writer.
class DayLogJournal {
public:
    DayLogJournal() = default;
    ~DayLogJournal();
    DayLogJournal(const DayLogJournal&) = delete;
    DayLogJournal& operator=(const DayLogJournal&) = delete;

    // Starts a journal in the local folder (made when missing) with a fresh id; nothing is
    // written until Write() puts its first version in place. Returns 0 or an errno value.
    int Begin(const QString& folder, JournalKind kind, const GeneralFunctions::DateTimePair& start,
              const GeneralFunctions::DateTimePair& end);
    bool IsOpen() const { return m_fd >= 0; }
    const QString& Id() const { return m_contents.Id; }
    const QString& Folder() const { return m_folder; }
    // The journal's file (<folder>/<id>.JNL), written or not.
    QString Path() const;
    JournalContents& Contents() { return m_contents; }
    const JournalContents& Contents() const { return m_contents; }

    // Records a file of the folder as the range's tested-item file: its length and tail now.
    void AddTestedItemFile(const QString& name, int recordLength);
    // The name a staged file of the day file gets: <day file name>.<id>.NEW.
    QString StagedNameOf(const QString& dayFileName) const;
    // The name a damaged day file's copy is kept under when the writer replaces it:
    // KeptDamagedName of the day file's name and the journal's id.
    QString KeptNameOf(const QString& dayFileName) const;

    // Writes the journal's current contents as its new version. Returns 0 or an errno value.
    int Write();
    // Puts every change in place (renames and deletions, then the folder flushed). Returns the
    // changes that failed with their errno values; an empty list when all are in place.
    std::vector<std::pair<JournalChange, int>> ApplyChanges();
    // Rolls back: removes the staged files and the created files still empty, cuts every
    // tested-item file back to its recorded length.
    void RollBack();
    // Removes the journal (and the folder is flushed); the lock goes with it.
    void Remove();
    // Lets the journal go without removing it: it stays for the next settling.
    void Release();

private:
    friend struct JournalSettling SettleJournals(const QString& folder, const QString& committedId,
                                                 const QStringList& naming);
    // Takes over a dead writer's journal, opened and locked.
    void adopt(const QString& folder, const JournalContents& contents, int fd);
    int writeVersion();

    QString m_folder;
    JournalContents m_contents;
    int m_fd = -1;
};

// The journal steps shared by a live writer and the settling of a dead one, for the local folder.
// `settling` says the steps settle a dead writer's journal (the fault seam's recovery point).
std::vector<std::pair<JournalChange, int>> ApplyJournalChanges(const QString& folder, const JournalContents& contents,
                                                               bool settling);
void RollBackJournal(const QString& folder, const JournalContents& contents, bool settling);
// The text of a change that could not be put in place: its day, local path and error.
QString UnplacedChangeText(const QString& folder, const JournalChange& change, int error);

// What settling a folder's journals came to.
struct JournalSettling {
    int Forward = 0;
    int Back = 0;
    // One line per change that could not be put in place: day, local path, error.
    QStringList Problems;
    // The targets (file names) of journals that stay because they could not be settled.
    QStringList Unsettled;
};

// Settles every journal of the local folder whose writer is gone: forward when committed (its id
// equals committedId, or the journal says so), back otherwise. With `naming`, only journals that
// name one of the given file names (as target or created file) are settled. A journal settled
// writes one trace line and, for a run or an un-scheduling, its activity entry (64, 101 or 102;
// result 1 forward, 0 back).
JournalSettling SettleJournals(const QString& folder, const QString& committedId, const QStringList& naming = {});

// The settings row of the last committed journal's id.
inline const QString kLastCommittedRunSetting = QStringLiteral("Schedule.LastCommittedRun");

// The last committed journal's id of the program's open database (empty when none is open).
QString CommittedRun();

} // namespace Sonavel_LogFiles
