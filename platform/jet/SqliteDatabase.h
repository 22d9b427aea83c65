/*
 * Carries out the Database interface over one shared SQLite connection. Open state, read-only
 * state and transaction depth are read from that Connection, so holders of the same connection see
 * the same answers. The object itself adds the path and the bookkeeping for holding off write
 * counts. The free functions at the end supply the connection, its catalogue and the recordsets.
 */
#pragma once
// The scheduler database on SQLite (internal to the layer).

#include "platform/jet/Connection.h"
#include "platform/jet/Database.h"

namespace jet::detail {

class SqliteDatabase : public Database {
public:
    // Takes a connection already made, as OpenConnection below returns. It must not be null,
    // because the inline getters dereference it without a test.
    explicit SqliteDatabase(std::shared_ptr<Connection> connection);
    ~SqliteDatabase() override;

    DatabaseKind Kind() const override { return DatabaseKind::SQLite; }
    QString Name() const override { return m_path; }
    QString Version() const override;
    bool ReadOnly() const override { return m_connection->readOnly; }
    bool IsOpen() const override { return m_connection->isOpen(); }
    void Close() override;

    QStringList TableNames() const override;
    TableDef GetTableDef(const QString& name) const override;
    QVector<StoredTable> StoredStructure() const override;

    void CreateTable(const TableDef& definition) override;
    void AppendField(const QString& table, const Field& field) override;
    void AppendIndex(const QString& table, const Index& index) override;
    void RenameField(const QString& table, const QString& from, const QString& to) override;
    void RenameTable(const QString& from, const QString& to) override;
    void DeleteTable(const QString& table) override;
    void DeleteField(const QString& table, const QString& field) override;
    void DeleteIndex(const QString& table, const QString& index) override;

    RecordsetPtr OpenTable(const QString& table) override;
    RecordsetPtr OpenSnapshot(const QString& sql, const QVariantList& values) override;
    RecordsetPtr OpenDynaset(const QString& table, const QString& clause, const QVariantList& values) override;

    qint64 Execute(const QString& sql, const QVariantList& values) override;
    // The Statement is move-only and can hold its own share of the connection, so the Connection
    // object may outlive this database object.
    Statement Prepare(const QString& sql) override;
    void RegisterFunction(const QString& name, int argumentCount, ScalarFunction function) override;

    void BeginTrans() override;
    void CommitTrans() override;
    void Rollback() override;
    int TransactionLevel() const override { return m_connection->txLevel; }
    void HoldReads() override;
    void ReleaseReads() override;
    bool UnwrittenSinceMark(const QString& watch, const std::vector<WatchedTable>& tables) override;
    void MarkWrites(const QString& watch) override;
    void CountWrite(const QString& watch) override;
    void CountWrites(bool counted) override;

    // Returns a reference to the member; code that may outlast this object has to copy the
    // shared_ptr.
    const std::shared_ptr<Connection>& connection() const { return m_connection; }

private:
    // Returns nothing, so a refusal can reach the caller only as a raised error.
    void checkWritable() const;
    void ensureCatalogue();
    void appendFieldUnchecked(TableInfo& table, const Field& field, int ordinal);
    void appendIndexUnchecked(TableInfo& table, const Index& index, int ordinal);

    std::shared_ptr<Connection> m_connection;
    QString m_path;
    // A count and not a flag, so that scopes can nest: with two open it is 2, and the end of the
    // inner one still leaves 1.
    int m_uncounted = 0;        // scopes that hold the counting of this connection's writes off
    bool m_triggersOff = false; // whether they turned the engine's triggers off
};

// Opens an SQLite connection with the layer's settings (collation, LIKE, no double-quoted
// strings, busy timeout, write-ahead log). Raises the engine's errors.
std::shared_ptr<Connection> OpenConnection(const QString& path, bool create, const OpenOptions& options);

// Creates the layer's catalogue tables when they are missing.
void EnsureCatalogue(Connection& connection);

// Snapshot and dynaset makers (SqlSnapshot.cpp, Dynaset.cpp, TableCursor.cpp).
RecordsetPtr MakeTableCursor(std::shared_ptr<Connection> connection, std::shared_ptr<TableInfo> table);
RecordsetPtr MakeDynaset(std::shared_ptr<Connection> connection, std::shared_ptr<TableInfo> table,
                         const QString& clause, const QVariantList& values);
// Needs no TableInfo, unlike the two makers above: the SQL text itself says what is read.
RecordsetPtr MakeSqlSnapshot(const std::shared_ptr<Connection>& connection, const QString& sql,
                             const QVariantList& values);

} // namespace jet::detail
