#pragma once
// The duties on a database file that the database library (ADO_DatabaseFunctions) and the
// data-access module (DAO_DatabaseFunctions) share: making sure a database exists with its
// Description table and row, reading that one row, counting the databases of one kind in a folder
// and compacting a closed database.
//
// Each module keeps its own public functions and calls these with its error report and trace, the
// texts and names it shows, and the few rules in which the two modules differ (given below as
// flags and callbacks). The texts that both modules show alike are written here.

#include "platform/jet/Database.h"
#include "platform/jet/Types.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

namespace DatabaseFileFunctions {

// The one-row table every database of the program family carries, and its index of the title.
inline const QString kDescriptionTable = QStringLiteral("Description");
inline const QString kDescriptionIndex = QStringLiteral("Main");

// The fields of the Description table, in order, with the engine's types and sizes.
struct DescriptionField {
    const char* Name;
    int Type;
    int Size;
};
inline constexpr DescriptionField kDescriptionFields[] = {
    {"Description", jet::dbText, 200},
    {"Version", jet::dbSingle, 0},
    {"Type", jet::dbLong, 0},
    {"LastAccessed", jet::dbText, 200},
    {"LastAccessedSoftware", jet::dbText, 200},
    {"LastBackup", jet::dbText, 200},
};

// How a module tells of its steps.
struct Reporter {
    // Shows (unless quiet) and traces "There was a problem <step>" with the error's number.
    std::function<void(const QString& step, int32_t number, bool quiet)> Report;
    // One line of the module's trace.
    std::function<void(const QString& line)> Trace;
};

// The name with ".mdb" added unless its last four characters are ".mdb" in any case.
QString WithMdbExtension(const QString& name);
// The size of the regular file at the local path; -1 when there is none (or the path is empty).
qint64 FileSize(const QString& localPath);
// True when the file's header says it is a real Jet file (which is only ever read).
bool IsJetFile(const QString& localPath);

// ---- Making sure a database exists and carries its Description table and row ----------------

struct ValidateRules {
    Reporter Tell;
    // The file's local path for the engine; it may raise (the failure is then the step's).
    std::function<QString()> LocalPath;
    // The file's size in bytes, -1 when there is no such file.
    std::function<qint64()> FileSize;
    // Asked (unless silent) before a missing file is created; false gives -1. None: not asked.
    std::function<bool()> ConfirmCreate;
    // Makes the file's folder before a missing file is created.
    std::function<void()> MakeFolder;
    // Removes an empty file of the name before the database is created there: 0 or the error number.
    std::function<int32_t()> RemoveEmptyFile;
    // A Jet file is refused with 3027 (reported as the opening step) before it is opened.
    bool RefuseJetFile = false;
    QString OpeningTrace; // traced before the database is opened
    QString OpeningStep;  // the report's step when the database cannot be opened
    // Gives the open database its Description table with every field and the index; 0, or the
    // value the validation then returns (the module has reported the failure).
    std::function<int32_t(jet::Database&)> ShapeTable;
    QString OpeningTableTrace; // traced before the table is opened (empty: nothing)
    // The title as it is stored in a new row.
    std::function<QString(const QString&)> StoredTitle;
    // A title that is stored empty counts as missing (asked for, then the default title); else
    // only an empty title given does.
    bool StoredEmptyTitleIsMissing = false;
    // A failure of the new row cancels the row and closes the cursor before it is reported.
    bool CancelRowBeforeReport = false;
};

// Creates the database when its file is missing or empty, opens it, has the table shaped and adds
// the row (title asked for when missing and not silent; the answer comes back in title) when the
// table has none. Returns 0, -1 when the creation was declined, the value ShapeTable gave, or the
// engine's number of the failing step (reported).
int32_t ValidateDatabase(int32_t dbType, bool silentMode, QString& title, const ValidateRules& rules);

// ---- Reading the Description row -------------------------------------------------------------

// A database as its path and Description row tell it.
struct DatabaseDescription {
    QString FullName;             // the path as opened
    QString FileName;             // the part after the last separator
    QString Folder;               // the part before the last separator
    QString Description;          // the title
    float Version = 0;            // the format version
    QString EngineVersion;        // the engine's version text of the file
    int32_t DBType = 0;           // the kind of database (enDatabaseType)
    double LastAccessed = 0;      // the last close, as a date value
    QString LastAccessedSoftware; // the program of the last close
    QString LastBackup;           // the last backup, as text
};

struct ReadRules {
    Reporter Tell;
    QString MissingFileTrace;       // traced when there is no file (empty: nothing)
    bool ClearPendingError = false; // the pending error is cleared before the file is opened
    QString OpeningTrace;           // traced before the database is opened (empty: nothing)
    QString OpenFailedTrace;        // traced, followed by the error's description, when an open fails (empty: nothing)
    // Whether a file that failed to open with the number is handed to Repair.
    std::function<bool(int32_t number)> MayRepair;
    // Repairs the file (compaction); false gives -1.
    std::function<bool()> Repair;
    // An open that fails (and is not repaired, or fails again after the repair) gives its error
    // number, reported as OpeningStep when errors are reported; else -1.
    bool OpenFailureIsResult = false;
    QString OpeningStep;
    QString ShownName; // the name the table's step and the no-row message show
    // A database without the Description table reads as one of no kind with no title (0).
    bool MissingTableReadsAsEmpty = false;
    // A failure to read the row's title and kind is reported as the table's step, as a failure to
    // open the table is.
    bool ReportReadFailures = false;
    // Every field of the row must exist (a missing one raises); else missing fields are skipped.
    bool FieldsMustExist = false;
    // The first of the other fields that cannot be read ends their reading; else each is tried.
    bool StopAtFirstOptionalFailure = false;
    // The module's readings of the kind, the version and the last close (a date value, nothing
    // when the value is no date).
    std::function<int32_t(const QVariant&)> ToType;
    std::function<float(const QVariant&)> ToVersion;
    std::function<std::optional<double>(const QVariant&)> ToDate;
    QString FinishedTrace; // traced when the reading has run to its end (empty: nothing)
};

struct ReadOutcome {
    int32_t Number = 0; // 0, -1 (no file, not repaired, or an open failure that is no result), or the error number
    bool Read = false;  // the description was reset and holds what was read (the path parts when Number is 0)
};

// Reads the Description row of the database at fullName (localPath: the file on disk, empty when
// the name does not map).
ReadOutcome ReadDatabaseInformation(const QString& fullName, const QString& localPath, DatabaseDescription& info,
                                    bool reportErrors, const ReadRules& rules);

// ---- Counting the databases of one kind in a folder ------------------------------------------

struct CountRules {
    bool HiddenFiles = false;    // hidden files are looked at too
    bool CaseBlindOrder = false; // the files are taken in name order without regard to case
    // The kind of the database in the file of that name, or nothing when it cannot be read.
    std::function<std::optional<int32_t>(const QString& fileName)> TypeOf;
};

// Counts the databases of the kind among the folder's "*.mdb" files (any case), at most
// maxNumberToFind when that is above 0; firstFound gets the first one's file name (left as it was
// when none is found).
int32_t CountDatabases(const QString& localFolder, int32_t dbType, QString& firstFound, int16_t maxNumberToFind,
                       const CountRules& rules);

// ---- Compacting a closed database ------------------------------------------------------------

struct CompactRules {
    Reporter Tell;
    // The file's local path. With UnmappedIsFileNotFound it gives an empty text for a name that
    // does not map, reported as 3024 before the compaction; else it may raise, as the compaction.
    std::function<QString()> LocalPath;
    bool UnmappedIsFileNotFound = false;
    // A Jet file is refused with 3027 before anything is asked.
    bool RefuseJetBeforeAsking = false;
    // A database in use is refused with 3045 before the engine is asked.
    bool ProbeInUse = false;
    // After the compaction the pointer that was showing comes back; else the default pointer.
    bool RestorePointer = false;
};

// Asks first and tells the outcome unless quiet; failures are reported as the step. True when the
// compacted file is in place and the old one kept as "<name>-NNNN.BAK".
bool CompactRepairDatabase(const QString& name, const QString& step, bool quiet, const CompactRules& rules);

} // namespace DatabaseFileFunctions
