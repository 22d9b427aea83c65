#pragma once
// The library's reading and writing of a database's Description row, its table definitions,
// compaction, and the file set of a database on disk.
//
// A database is its file set: the ".mdb" file and the "-wal" and "-shm" files beside it. Its
// content is the engine's SQLite format; a real Jet file is told apart by its header and only
// ever read. A non-empty connection text names a PostgreSQL server instead (platform/dbserver):
// a database is then a catalog of that server and the functions receive its name.

#include "platform/jet/Database.h"

namespace dbserver {
class Session;
}

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace ADO_DatabaseFunctions {

struct IndexDefinition {
    QString Name;
    int16_t FieldCount = 0;
    QStringList FieldNames;
    bool NonClustered = false;
};

struct TableDefinition {
    QString Name;
    int16_t FieldCount = 0;
    bool AutoIncrement = false;
    QStringList FieldNames;
    QVector<int32_t> FieldTypes;
    QVector<int32_t> FieldSizes;
    QVector<int16_t> FieldNullable;
    int16_t IndexCount = 0;
    bool PrimaryKey = false;
    bool Unique = false;
    QVector<IndexDefinition> Indexes;
};

int16_t AddFieldDefinition(TableDefinition& definition, const QString& name, int32_t typeCode, int32_t size,
                           int16_t nullable);
int16_t AddIndexDefinition(TableDefinition& definition, const QString& name, const QStringList& fields);
// Creates or completes the table: 0, -1 no database, -2 no name or no fields, else the error
// number of the failing step (reported).
int32_t CreateTableFromDefinition(jet::Database* database, const TableDefinition& definition, bool isAccess);
// CreateTableFromDefinition in a catalog of a database server (schema "public"; a new table with its indexes is made
// in one transaction).
int32_t CreateServerTableFromDefinition(dbserver::Session* session, const TableDefinition& definition, bool isAccess);

struct DatabaseInformation {
    QString FullName;
    QString FileName;
    QString DBConnect;
    QString Description;
    float Version = 0;
    QString DBVersion;
    int32_t DBType = 0;
    QString Folder;
    double LastAccessed = 0;
    QString LastAccessedSoftware;
    QString LastBackup;
    bool ISSqlServer = false;
};

// ".mdb" appended when the last four characters are not ".mdb" in any case.
QString NormalisePath(const QString& path);
// The local path of a program-form path (case resolved); empty when it cannot be mapped.
QString LocalPath(const QString& path);

int16_t GetDatabaseInformation(const QString& DBName, DatabaseInformation& Info, bool ReportErrors,
                               const QString& DBConnect);
int32_t GetNumberDatabases(const QString& DBLocation, int32_t DBType, QString& FirstFound, int16_t MaxNumberToFind,
                           const QString& DBConnect);
int32_t ValidateDatabase(const QString& DBName, int32_t DBType, bool SilentMode, QString& DBTitle,
                         const QString& DBConnect);
bool ReTitleDatabase(const QString& DBName, const QString& NewTitle, const QString& DBConnect);
// Compacts through the engine's compact-and-swap: the old file stays as "<name>-NNNN.BAK" and
// the path always holds a complete database.
bool CompactRepairDatabase(const QString& path, bool Silent);

// ---- The file set ----

// True while any connection, of this program or another, has the database open. Only the
// engine's own files can be open; a missing file or a Jet file is never in use.
bool DatabaseInUse(const QString& localPath);
// A name that stays a plain file name in its folder: not empty, no separators, no "..", no
// wildcards and no control characters.
bool IsPlainDatabaseName(const QString& name);
// "Backup" and "Backups" in any case (the folder of backups shares the data folder).
bool IsReservedDatabaseName(const QString& name);

// Moves a database's file set (local paths of the ".mdb" files) to another name or folder of the
// same file system, never over anything: the file, then each companion; a companion that cannot
// follow puts everything back. 0 or the errno value (EEXIST when the target is taken).
int MoveDatabaseFileSet(const QString& fromLocal, const QString& toLocal);
// Copies a database (local paths) through the engine, so the copy holds everything committed, also
// what is still in the source's write-ahead log: the copy is written beside the target under a
// new name and renamed over it, and stale companions of a replaced target are removed first.
// Errors raise.
void CopyDatabaseFileSet(const QString& fromLocal, const QString& toLocal);
// The local paths of a database's companions that exist ("-wal", "-shm").
QStringList DatabaseCompanions(const QString& local);

} // namespace ADO_DatabaseFunctions
