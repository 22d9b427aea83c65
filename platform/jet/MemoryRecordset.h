#pragma once
// A read-only cursor over rows held in memory (internal to the layer): SQL snapshots, and the
// tables of Jet files and dBASE folders, which are read whole. Indexes (when the source has
// them) order the rows and serve Seek.

#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/AliveFlag.h"

#include <QVector>

#include <memory>

namespace jet::detail {

struct MemoryTable {
    QString name;
    QVector<Field> fields;
    QVector<Index> indexes;
    QVector<QVector<QVariant>> rows; // values as callers read them
};

class MemoryRecordset : public Recordset {
public:
    MemoryRecordset(std::shared_ptr<const MemoryTable> table, RecordsetType type, std::shared_ptr<const bool> alive);

    RecordsetType Type() const override { return m_type; }
    QString Name() const override { return m_table->name; }
    bool Updatable() const override { return false; }
    void Close() override;
    const QVector<Field>& Fields() const override { return m_table->fields; }
    QVariant Value(int field) const override;
    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    bool IsEOF() const override;
    bool IsBOF() const override;
    bool HasCurrent() const override;
    qint64 RecordCount() const override;
    double PercentPosition() const override;
    QString CurrentIndex() const override;
    void SetIndex(const QString& name) override;
    void Seek(const QString& comparison, const QVariantList& key) override;
    QByteArray Bookmark() const override;
    void SetBookmark(const QByteArray& bookmark) override;
    std::unique_ptr<Recordset> Clone() const override;
    void Requery() override { MoveFirst(); }

private:
    void check() const;
    int compareKey(int row, const QVariantList& key) const;

    std::shared_ptr<const MemoryTable> m_table;
    RecordsetType m_type;
    std::shared_ptr<const bool> m_alive;
    bool m_closed = false;
    QVector<int> m_order; // row numbers in the current index's order
    int m_index = -1;
    int m_pos = 0; // -1 = BOF, size = EOF
};

// A read-only database whose tables are read whole into memory (Jet files, dBASE folders,
// workbooks): a table opens as a memory recordset, a dynaset takes no clause and no SQL is run.
class MemoryTablesDatabase : public Database {
public:
    bool ReadOnly() const override { return true; }
    RecordsetPtr OpenTable(const QString& table) override;
    RecordsetPtr OpenSnapshot(const QString& sql, const QVariantList& values) override;
    RecordsetPtr OpenDynaset(const QString& table, const QString& clause, const QVariantList& values) override;

protected:
    // The table of that name (read on first use); raises when the database has none.
    virtual std::shared_ptr<const MemoryTable> load(const QString& name) const = 0;
    // Raises errObjectInvalid once the database is closed.
    void check() const;
    TableDef MemoryTableDef(const QString& name) const;

    // False once the database is closed; its recordsets hold it too.
    std::shared_ptr<bool> m_alive = vbrt::MakeAliveFlag();
};

} // namespace jet::detail
