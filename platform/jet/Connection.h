#pragma once
// The SQLite connection behind a scheduler database (internal to the layer): the statement
// cache, the transaction level, the catalogue cache and the write generation that cursors
// watch to know their buffered rows may be out of date.

#include "platform/jet/Types.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace jet::detail {

// One read of a batched walk: the statement (by its number on the connection), the condition it
// holds (for counting) and what it binds, in order: a key value by its place, or the rowid (-1).
// The row limit is bound last.
struct ReadPiece {
    int statement = -1;
    QString where;
    QVarLengthArray<qint8, 8> binds;
    bool forward = true;
};
using ReadPieces = QVector<ReadPiece>;

// What a cursor derives from one index of a table: the key fields, their quoted names and
// directions, the filter of an index that ignores Nulls, and the reads it has built, kept by
// their shape (direction, how many key values, which of them are Null, inclusive or not).
struct IndexPlan {
    QVector<int> keys;
    QVector<bool> desc;
    QVector<QString> columns; // quoted key field names
    QString filter;
    QVector<QString> eqWhere; // "k1 IS ? AND ..." for the first n key fields
    quint64 longKeys = 0;     // bit k: the k-th key field (of the first 64) is a Long field
    QHash<quint64, ReadPieces> reads;
    // The same reads selecting only some fields: by a read's statement and the mask of the
    // fields below the 64th it selects (those past it are always selected).
    QHash<QPair<int, quint64>, int> narrowReads;
    // An equal seek's reads, of every row of the key (up to a batch) and of its first alone: by
    // the count of key values and whether only some fields are read, and that mask.
    QHash<QPair<int, quint64>, QPair<int, int>> equalReads;
};

// The names of the counted writes' triggers begin so (WriteWatch.cpp).
inline constexpr char kCountingTriggerPrefix[] = "MSysJetWatch_";

struct TableInfo {
    TableDef def;
    QVector<QString> indexSqlNames; // SQLite's name of each index of def.Indexes
    bool catalogued = true;         // false: a table made outside the layer
    int autoField = -1;             // the auto-number field, if any
    QString selectList;             // "rowid", "a", "b", ... quoted
    QString quotedName;
    QVector<int> requiredFields;      // fields that must hold a value
    QVector<int> keyFields;           // fields of the primary (or required) indexes
    QVector<int> zeroLengthChecked;   // text fields that refuse ""
    QHash<QByteArray, int> insertSql; // statement numbers, by the mask of the fields given
    QHash<QByteArray, int> updateSql; // statement numbers, by the mask of the fields changed
    FieldNames fieldNames;            // the field positions by name, shared by the table's cursors
    QVector<char> affinities;         // see RowAccess::affinities
    quint64 affinitiesAt = 0;         // the connection's structureChanges + 1 when they were found
    // Whether every trigger of the table is one of the counted writes' (which write only their
    // counts, never the row), and the connection's structureChanges + 1 when that was found.
    bool onlyCountingTriggers = false;
    quint64 triggersAt = 0;
    int fetchSql = -1; // the row by its rowid
    int deleteSql = -1;
    // By index position (-1: the table's own order); built when a cursor first takes the index.
    QHash<int, std::shared_ptr<IndexPlan>> indexPlans;
};

// A read a cursor has put off: the first row of the index it was given (mostly sought past at
// once), or the rest of a batch after the row a seek found (mostly the only one looked at). The
// connection has it done before anything can change the database, so that it reads what it
// would have read at once.
class DeferredRead {
public:
    // Reads now; a failure is kept by the cursor and raised at its next use.
    virtual void readNow() = 0;

protected:
    ~DeferredRead() = default;
};

// What a statement of the caller's may do, from the statement and its first word: a plain read
// (SELECT, WITH ... SELECT, VALUES) changes nothing; a change of structure (CREATE, DROP,
// ALTER); anything else may change rows or the connection's transaction.
enum class StatementEffect { Read, Change, Structure };
StatementEffect EffectOf(sqlite3_stmt* statement);

struct Connection {
    sqlite3* db = nullptr;
    QString path;
    bool readOnly = false;
    int txLevel = 0;
    quint64 generation = 1; // bumped by every write, structure change and rollback
    quint64 schemaGeneration = 1;
    int schemaVersion = -1;

    std::unordered_multimap<std::string, sqlite3_stmt*> freeStatements;
    QHash<QString, std::shared_ptr<TableInfo>> tables; // by NameKey
    QHash<QString, qint64> counters;                   // next auto-numbers held during a transaction
    QSet<QString> dirtyCounters;
    bool hasCatalogue = false;

    ~Connection();
    void close();
    bool isOpen() const { return db != nullptr; }
    void checkOpen() const // 3420 when closed
    {
        if (!db)
            raiseClosed();
    }
    [[noreturn]] static void raiseClosed();

    sqlite3_stmt* acquire(const QString& sql);
    sqlite3_stmt* acquire(const QByteArray& utf8); // the statement's text as UTF-8
    sqlite3_stmt* prepareNew(const QByteArray& utf8);
    void giveBack(sqlite3_stmt* statement);

    // The layer's own statements, run again and again: each text gets a number once, and its
    // prepared statements are kept by that number, so that taking one looks nothing up.
    // Every use binds every parameter, so a statement given back keeps its bindings.
    int statementNumber(const QByteArray& utf8);
    int statementNumber(const QString& sql) { return statementNumber(sql.toUtf8()); }
    sqlite3_stmt* acquire(int number);
    void giveBack(int number, sqlite3_stmt* statement);
    struct Numbered {
        QByteArray sql;
        std::vector<sqlite3_stmt*> free;
    };
    std::vector<Numbered> numbered;
    QHash<QByteArray, int> numbers;
    void exec(const QString& sql); // no values, raises on failure
    // Runs a statement and returns the number of rows changed; a write makes every cursor read
    // again unless touchAll is false (a row written by a cursor, which marks its own table).
    qint64 run(const QString& sql, const QVariantList& values, bool touchAll = true);
    // The count of writes made to one table's rows through cursors (kept for the connection's life).
    std::shared_ptr<quint64> tableGeneration(const QString& table);
    QHash<QString, std::shared_ptr<quint64>> tableGenerations;

    void touch() { ++generation; }

    // Everything that may change the database (a write of the layer's, a statement of the
    // caller's other than a plain read, the start or end of a transaction or savepoint) calls
    // changing() first: it counts the change and has the reads put off done now.
    quint64 epoch = 1;
    quint64 structureChanges = 0; // changes of structure, by the layer or by the caller's statements
    std::vector<DeferredRead*> deferred;
    void changing()
    {
        checkTransaction();
        ++epoch;
        if (!deferred.empty())
            readDeferred();
        if (readHeld)
            endHeldRead();
    }
    void readDeferred();
    void defer(DeferredRead* read) { deferred.push_back(read); }
    void undefer(DeferredRead* read);
    // True while this connection holds the write lock of its file in a transaction, so that
    // nothing but it can change the file (other connections wait or fail) until the transaction
    // ends.
    bool holdsWriteLock() const;
    // The epoch rows read now are known to stay as read until it changes (0 when unknown:
    // another connection could change them).
    quint64 trustedEpoch() const { return holdsWriteLock() ? epoch : 0; }
    void invalidateSchema();
    void refreshSchemaVersion();
    std::shared_ptr<TableInfo> table(const QString& name);     // 3265 when missing; nullptr never
    std::shared_ptr<TableInfo> findTable(const QString& name); // nullptr when missing

    // Auto-numbers: the next number of a table (reserved), and the note that a value was stored.
    qint64 reserveCounter(TableInfo& table);
    void storedCounterValue(TableInfo& table, qint64 value);
    void flushCounters();

    void begin();
    void commit();
    void rollback();

    // A transaction the engine rolled back by itself (a full disk, an I/O error, no memory in the
    // middle of a statement) while the caller still holds its levels: nothing may change the file
    // on its own in its place, so every change (changing()), savepoint, release and commit inside
    // it raises the error that ended it, until the caller's rollbacks let its levels go; reads go
    // on and see what the file holds. The test is cheap: the engine's own flag, asked only inside
    // a transaction.
    void checkTransaction() const
    {
        if (txLevel > 0)
            checkNotLost();
    }
    void checkNotLost() const;
    [[noreturn]] void raiseLost() const;
    // Raises a failed call of the engine, first noting whether it ended the transaction.
    [[noreturn]] void raiseFailure(int extendedCode, const QString& context);
    int lostError = 0; // the engine error that ended the transaction, 0 while none is known
    QString lostMessage;
    void forgetLost()
    {
        lostError = 0;
        lostMessage.clear();
    }

    // Reads held in one read transaction of the engine (Database::HoldReads): begun when the
    // first hold is taken while no transaction is open, ended when the last is given back or
    // when anything may change the database (changing()), whichever comes first.
    int readHolds = 0;
    bool readHeld = false;
    void holdReads();
    void releaseReads();
    void endHeldRead();
};

QString QuoteIdentifier(const QString& name);

} // namespace jet::detail
