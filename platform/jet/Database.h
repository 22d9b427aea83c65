#pragma once
// The database engine: a database file opened, created, described and changed through table
// definitions; cursors over its tables and queries; transactions; statements with bound values.
//
// Scheduler databases are SQLite files. Each table is a plain SQLite table with the table's and
// fields' own names; the engine's types, sizes, attributes and index names are kept in the
// layer's own catalogue (tables whose names begin with "MSys", which are never listed).
// Real Jet files are recognised by their header and opened read only through libmdb.

#include "platform/jet/Recordset.h"
#include "platform/jet/Statement.h"
#include "platform/jet/Types.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace jet {

class Database;

// A scalar SQL function of our own. Its arguments come as the engine holds values (Null an
// invalid QVariant, qint64, double, QString or QByteArray); its result may be Null, a whole
// number, a Boolean (-1/0), a double, a text or bytes.
using ScalarFunction = std::function<QVariant(const QVariantList& arguments)>;
using DatabasePtr = std::shared_ptr<Database>;

enum class DatabaseKind { SQLite, Jet, DBase, Workbook };

struct OpenOptions {
    bool ReadOnly = false;
    bool Exclusive = false;
    int BusyTimeoutMs = -1; // -1: the layer's default (a few seconds)
    // A file on a network file system (NFS, SMB/CIFS, FUSE; OnNetworkFileSystem) is opened with
    // a rollback journal in place of write-ahead logging, whose shared memory such file systems
    // do not keep across computers. Other files open as always.
    bool PlainJournalOnNetwork = false;
};

// True when the file (or, while it does not exist, its folder) lies on a network file system:
// NFS, SMB/CIFS or FUSE, as statfs reports it. False when neither can be looked at.
bool OnNetworkFileSystem(const QString& path);

// A table whose writes a watch counts: its rows added and deleted, and its updates of the fields
// named (of any field when none are).
struct WatchedTable {
    QString Table;
    QStringList Fields;
};

// One table as the file stores it and as the layer's catalogue describes it (StoredStructure).
struct StoredTable {
    QString Name;                  // the file's spelling, else the catalogue's
    bool InFile = false;           // the file holds the table
    bool Catalogued = false;       // the catalogue lists it
    QStringList FileColumns;       // the columns the file holds
    QStringList CataloguedFields;  // the fields the catalogue lists
    QStringList CataloguedIndexes; // the indexes the catalogue lists
};

class Database : public std::enable_shared_from_this<Database> {
public:
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual DatabaseKind Kind() const = 0;
    virtual QString Name() const = 0;    // the path it was opened with
    virtual QString Version() const = 0; // the engine's version text of the file
    virtual bool ReadOnly() const = 0;
    virtual bool IsOpen() const = 0;
    // Closes the database and every cursor on it; open cursors then raise 3420.
    virtual void Close() = 0;

    // Table definitions. Names match without regard to case; a missing table, field or index
    // raises 3265. Tables whose name begins with "MSys" are the catalogue's own and not listed.
    virtual QStringList TableNames() const = 0;
    bool TableExists(const QString& name) const;
    virtual TableDef GetTableDef(const QString& name) const = 0;
    Field GetField(const QString& table, const QString& field) const;
    Index GetIndex(const QString& table, const QString& index) const;
    // Every table of the file as it is stored and as the catalogue describes it, read in one
    // pass: where the two part (a column or a table dropped, a catalogue row lost) the tables'
    // definitions do not say what the file holds. Engines without a catalogue of the layer's own
    // (Jet files, dBASE folders, workbooks) answer their definitions, in file and catalogue alike.
    virtual QVector<StoredTable> StoredStructure() const;

    // Structure changes (3027 on a read-only database). A new table needs at least one field
    // (3264); names already in use raise 3010 (table), 3191 (field) or 3284 (index); a second
    // primary index 3283; a unique index over rows that repeat a key 3022.
    virtual void CreateTable(const TableDef& definition);
    virtual void AppendField(const QString& table, const Field& field);
    virtual void AppendIndex(const QString& table, const Index& index);
    virtual void RenameField(const QString& table, const QString& from, const QString& to);
    virtual void RenameTable(const QString& from, const QString& to);
    virtual void DeleteTable(const QString& table);
    virtual void DeleteField(const QString& table, const QString& field);
    virtual void DeleteIndex(const QString& table, const QString& index);

    // Cursors. A table cursor starts on no index (the table's own order); set one to Seek.
    virtual RecordsetPtr OpenTable(const QString& table) = 0;
    // A snapshot of what an SQL query (SQLite's dialect, values bound) returns.
    virtual RecordsetPtr OpenSnapshot(const QString& sql, const QVariantList& values = {}) = 0;
    // A dynaset over one table: the rows that the clause ("WHERE ... ORDER BY ...", values
    // bound) chooses, in its order; rows are read fresh and can be added, edited and deleted.
    virtual RecordsetPtr OpenDynaset(const QString& table, const QString& clause = QString(),
                                     const QVariantList& values = {}) = 0;

    // Runs SQL (SQLite's dialect) with bound values; returns the number of rows it changed.
    virtual qint64 Execute(const QString& sql, const QVariantList& values = {});
    // A prepared statement, taken from the database's cache.
    virtual Statement Prepare(const QString& sql);

    // Registers a scalar SQL function with a fixed number of arguments for the statements of
    // this connection, replacing one of the same name and count. It is taken as deterministic
    // and may be used only in statements, never in the schema (views, triggers, indexes). A
    // function that throws fails its statement with the exception's message. Databases without
    // SQL of their own (Jet files, dBASE folders) take no functions and ignore it.
    virtual void RegisterFunction(const QString& name, int argumentCount, ScalarFunction function);

    // Transactions. The outermost one takes the write lock when it begins (another program
    // holding it is waited for, then 3260); one begun inside another is a savepoint.
    virtual void BeginTrans();
    virtual void CommitTrans();
    virtual void Rollback();
    virtual int TransactionLevel() const;

    // Holds the reads that follow in one read of the engine while no transaction is open, so
    // that each statement does not take and give back the file's locks (HeldReads below).
    // Anything that may change the database (a write, a statement of the caller's that is not a
    // plain read, a transaction begun) ends the hold first; changes other programs commit
    // meanwhile are seen once it ends. Holds nest; engines that read no file through SQL (Jet
    // files, dBASE folders, workbooks) ignore them.
    virtual void HoldReads();
    virtual void ReleaseReads();

    // Counted writes. The engine counts, with triggers of its own kept in the file, every write
    // that any program makes to a set of tables (a watch, by its name: letters and digits), and
    // keeps beside the count the one last marked; equal, they say that nothing watched was
    // written since the mark. True when the watch's triggers stand in the file as the tables
    // describe them and the count is the one marked. Otherwise false, and the triggers are made
    // (again) with the count moved past the mark, so that from then on every write counts; a
    // failure to make them is no error (false, nothing made). Engines without triggers (Jet
    // files, dBASE folders, workbooks) and read-only databases answer false.
    virtual bool UnwrittenSinceMark(const QString& watch, const std::vector<WatchedTable>& tables);
    // Marks the watch's count as it stands; nothing when the watch was never made.
    virtual void MarkWrites(const QString& watch);
    // Counts one write of the watch (nothing when it was never made): a caller whose own writes
    // go uncounted counts them so, once in each transaction it writes in.
    virtual void CountWrite(const QString& watch);
    // Turns the counting of this connection's own writes off (the engine's triggers with it, when
    // the file holds no trigger but counting ones; otherwise they go on counting) or on again;
    // UncountedWrites below holds it off for a scope.
    virtual void CountWrites(bool counted);

protected:
    Database() = default;
    int m_level = 0; // transactions of a read-only database
};

// While one lives, the writes of this connection to the database are not counted by its watches
// (Database::CountWrites); they nest.
class UncountedWrites {
public:
    explicit UncountedWrites(Database& db);
    ~UncountedWrites();
    UncountedWrites(const UncountedWrites&) = delete;
    UncountedWrites& operator=(const UncountedWrites&) = delete;

private:
    Database& m_db;
};

// Opens a database file: an SQLite file, or a Jet file (read only). A missing file raises
// 3024, a file in no known format 3343; a folder is opened as a folder of dBASE III tables when
// the connect text is "dBASE III;"; a file is opened as an Excel 97-2003 workbook (each sheet a
// table of texts, platform/jet/Workbook.h) when it is "Excel 8.0; IMEX=1;"; any other connect text
// (a server) raises 3170.
DatabasePtr OpenDatabase(const QString& path, const OpenOptions& options = {}, const QString& connect = QString());
// Creates a new, empty scheduler database (3204 when the file exists).
DatabasePtr CreateDatabase(const QString& path);

// What the file's first bytes say it is.
enum class FileFormat { Missing, Empty, SQLite, Jet3, Jet4, Unknown };
FileFormat DetectFormat(const QString& path);

// Compacts a closed database into a new file in the same folder, checks the new file's
// integrity, keeps the old file as "<name without extension>-NNNN.BAK" (the first free number)
// and puts the new file in place with one rename, so that the path always holds a complete
// database. Returns the backup's path. Raises 3045 when the file is open elsewhere, 3343 for a
// file that is not a scheduler database, 3027 for a Jet file (never written), 3024 when missing.
QString CompactDatabase(const QString& path);
// The numbered backup name that compaction would use now.
QString NextBackupName(const QString& path);

// True while any connection, of this program or another, has the scheduler database open:
// leaving write-ahead logging needs the only connection to the file, so the probe switches the
// journal mode (without waiting for locks) and back. A missing file, a Jet file or a file in no
// known format is never in use.
bool DatabaseInUse(const QString& path);

// Copies a closed or open scheduler database into a new file through SQLite's backup interface
// (written beside the target and renamed over it); a Jet file is copied as a file.
void CopyDatabase(const QString& from, const QString& to);

// A transaction over one or more databases that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    explicit Transaction(std::initializer_list<Database*> databases);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();
    void Rollback();

private:
    QVector<Database*> m_databases;
    bool m_open = false;
};

// A hold of a database's reads (Database::HoldReads) for the life of the object.
class HeldReads {
public:
    explicit HeldReads(Database* db) : m_db(db)
    {
        if (m_db)
            m_db->HoldReads();
    }
    ~HeldReads()
    {
        if (m_db)
            m_db->ReleaseReads();
    }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

private:
    Database* m_db;
};

// The layer's default wait for another program's write lock.
constexpr int kDefaultBusyTimeoutMs = 5000;

} // namespace jet
