#pragma once
// The SQLite connection behind a scheduler database (internal to the layer): the statement
// cache, the transaction level, the catalogue cache and the write generation that cursors
// watch to know their buffered rows may be out of date.

#include "platform/jet/Types.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace jet::detail {

// What a cursor derives from one index of a table: the key fields, their quoted names and
// directions, the filter of an index that ignores Nulls, and the statements it has built.
struct IndexPlan {
    QVector<int> keys;
    QVector<bool> desc;
    QVector<QString> columns; // quoted key field names
    QString filter;
    QVector<QString> eqWhere; // "k1 IS ? AND ..." for the first n key fields
    QHash<QString, QByteArray> sqlCache;
};

struct TableInfo {
    TableDef def;
    QVector<QString> indexSqlNames; // SQLite's name of each index of def.Indexes
    bool catalogued = true;         // false: a table made outside the layer
    int autoField = -1;             // the auto-number field, if any
    QString selectList;             // "rowid", "a", "b", ... quoted
    QString quotedName;
    QVector<int> requiredFields;             // fields that must hold a value
    QVector<int> keyFields;                  // fields of the primary (or required) indexes
    QVector<int> zeroLengthChecked;          // text fields that refuse ""
    QHash<QByteArray, QByteArray> insertSql; // by the mask of the fields given
    QHash<QByteArray, QByteArray> updateSql; // by the mask of the fields changed
    // By index position; built when a cursor first takes the index.
    QHash<int, std::shared_ptr<IndexPlan>> indexPlans;
};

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
    void checkOpen() const; // 3420 when closed

    sqlite3_stmt* acquire(const QString& sql);
    sqlite3_stmt* acquire(const QByteArray& utf8); // the statement's text as UTF-8
    sqlite3_stmt* prepareNew(const QByteArray& utf8);
    void giveBack(sqlite3_stmt* statement);
    void exec(const QString& sql); // no values, raises on failure
    // Runs a statement and returns the number of rows changed; a write makes every cursor read
    // again unless touchAll is false (a row written by a cursor, which marks its own table).
    qint64 run(const QString& sql, const QVariantList& values, bool touchAll = true);
    // The count of writes made to one table's rows through cursors (kept for the connection's life).
    std::shared_ptr<quint64> tableGeneration(const QString& table);
    QHash<QString, std::shared_ptr<quint64>> tableGenerations;

    void touch() { ++generation; }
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
};

QString QuoteIdentifier(const QString& name);

} // namespace jet::detail
