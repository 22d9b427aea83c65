#pragma once
// The data-access module: database files and their one-row Description table, the compaction of a
// closed database, the copy of a table's rows between two open databases and the count of the
// databases of one kind in a folder.
//
// Database names are paths in the program's form (a Windows path through the drive map, or a
// local path). Scheduler databases are the engine's own files; real Jet files are recognised by
// their header and only ever read. A connect text names a catalog of a PostgreSQL server instead
// (platform/dbserver); every caller of the program passes an empty one, and a connect text is
// written to the trace only with its passwords blanked.

#include "app/common/DatabaseTypes.h" // enDatabaseType
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QLabel;

namespace DAO_DatabaseFunctions {

// The name of the one-row table every database of the program family carries.
inline const QString kDescriptionTable = QStringLiteral("Description");

// A database as read from its Description row (in memory only).
struct DatabaseInformation {
    QString FullName;             // the path as opened, ".mdb" added when it was missing
    QString FileName;             // the part of FullName after the last separator
    QString Connect;              // the connect text given (empty for a file)
    QString Description;          // the title
    float Version = 0;            // the format version
    QString EngineVersion;        // the engine's version text of the file
    int32_t DBType = 0;           // the kind of database (enDatabaseType)
    QString Folder;               // the file's folder, without a trailing separator
    double LastAccessed = 0;      // the last close, as a date value (days since 30 December 1899)
    QString LastAccessedSoftware; // the program of the last close
    QString LastBackup;           // the last backup, as text
    bool IsSQLServer = false;     // true when a connect text was given
};

// Makes sure the database exists and carries its Description table, fields, index and row.
// A missing file is created (asking first unless silentMode); a new row gets the title (asked for
// when empty and not silent; the answer comes back in title) and the kind. Returns 0, -1 when the
// user declined to create the file, or the engine's number of the failing step (reported).
int16_t ValidateDatabase(const QString& dbName, int32_t dbType, bool silentMode, QString& title,
                         const QString& connect = QString());

// Reads the database's Description row into info. A file the engine does not recognise as a
// database is first offered to CompactRepairDatabase (quiet when not reportErrors). Returns 0
// when info was filled, -1 when the file does not exist or could not be compacted (info is then
// left as given), otherwise the engine's error number (info reset first).
int16_t GetDatabaseInformation(const QString& dbName, DatabaseInformation& info, bool reportErrors,
                               const QString& connect = QString());

// Compacts a closed scheduler database; the old file stays beside it as "<name>-NNNN.BAK". With an
// empty dbName the file is chosen through fileDialog (nothing happens without one). Asks first and
// reports the outcome unless quiet. True when the compacted file is in place.
bool CompactRepairDatabase(const QString& dbName, ui::FileDialogRequest* fileDialog, const QString& initialFolder,
                           bool quiet);

// Copies every row of sourceTable into targetTable in one transaction, matching fields by name in
// any case after the first matching find/replace pair (findParts[k] -> replaceParts[k]) has renamed
// the source field; the percentage goes to progressLabel. Returns 0 (also for an "MSys" table,
// which is skipped) or the engine's error number, after which no row of this copy stays.
int32_t CopyTableContents(jet::Database& sourceDatabase, jet::Database& targetDatabase, const QString& sourceTable,
                          const QString& targetTable, const QStringList& findParts = QStringList(),
                          const QStringList& replaceParts = QStringList(), QLabel* progressLabel = nullptr);

// Counts the databases of the kind in the folder's "*.MDB" files (at most maxNumberToFind when that
// is above 0); firstFound gets the first one's file name, or empty. Errors of listing the folder
// are raised to the caller; files that cannot be read are not counted.
int32_t GetNumberDatabases(const QString& dbLocation, int32_t dbType, QString& firstFound, int16_t maxNumberToFind,
                           const QString& connect = QString());

} // namespace DAO_DatabaseFunctions
