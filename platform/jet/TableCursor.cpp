// Table cursors over SQLite tables: rows in the order of an index, read in batches by key, so
// that no statement stays open over a table while it is written and the cursor continues from
// its current key after any write.

#include "platform/jet/Connection.h"
#include "platform/jet/JetErrors.h"
#include "platform/jet/MemoryRecordset.h"
#include "platform/jet/SqliteDatabase.h"
#include "platform/jet/Values.h"

#include "platform/vbrt/Err.h"

#include <sqlite3.h>

#include <cstring>

namespace jet::detail {

namespace {

struct Row {
    qint64 rowid = 0;
    QVector<QVariant> raw; // as stored
};

QVariant rawColumn(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qint64>(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column)));
    case SQLITE_BLOB: {
        const void* blob = sqlite3_column_blob(s, column);
        return QVariant(QByteArray(static_cast<const char*>(blob), sqlite3_column_bytes(s, column)));
    }
    default: return QVariant();
    }
}

Row readRow(sqlite3_stmt* s, int fieldCount)
{
    Row row;
    row.rowid = sqlite3_column_int64(s, 0);
    row.raw.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
        if (sqlite3_column_type(s, i + 1) == SQLITE_INTEGER)
            row.raw.emplace_back(static_cast<qint64>(sqlite3_column_int64(s, i + 1)));
        else
            row.raw.push_back(rawColumn(s, i + 1));
    }
    return row;
}

// Rows read in one go, kept flat: the rowids and every row's values one after another.
struct Batch {
    int columns = 0;
    QVector<qint64> rowids;
    QVector<QVariant> cells;

    int size() const { return static_cast<int>(rowids.size()); }
    bool isEmpty() const { return rowids.isEmpty(); }
    void clear()
    {
        rowids.clear();
        cells.clear();
    }
    void append(sqlite3_stmt* s)
    {
        rowids.push_back(sqlite3_column_int64(s, 0));
        for (int i = 1; i <= columns; ++i) {
            if (sqlite3_column_type(s, i) == SQLITE_INTEGER)
                cells.emplace_back(static_cast<qint64>(sqlite3_column_int64(s, i)));
            else
                cells.push_back(rawColumn(s, i));
        }
    }
    void reverse()
    {
        const int n = size();
        for (int a = 0, b = n - 1; a < b; ++a, --b) {
            std::swap(rowids[a], rowids[b]);
            for (int k = 0; k < columns; ++k)
                std::swap(cells[a * columns + k], cells[b * columns + k]);
        }
    }
    void copyRow(int i, Row& out) const
    {
        out.rowid = rowids[i];
        out.raw.resize(columns);
        for (int k = 0; k < columns; ++k)
            out.raw[k] = cells[i * columns + k];
    }
};

QByteArray rowidBookmark(qint64 rowid)
{
    return QByteArray(reinterpret_cast<const char*>(&rowid), sizeof rowid);
}

qint64 bookmarkRowid(const QByteArray& bookmark)
{
    qint64 rowid = 0;
    if (bookmark.size() != sizeof rowid)
        RaiseJet(errNotABookmark);
    std::memcpy(&rowid, bookmark.constData(), sizeof rowid);
    return rowid;
}

// One condition of a batched read: SQL text and its values.
struct Piece {
    QString where;
    QVariantList values;
};

// Shared by table cursors and dynasets: reading and writing single rows of one table.
class RowAccess {
public:
    RowAccess(std::shared_ptr<Connection> c, std::shared_ptr<TableInfo> t)
        : m_c(std::move(c)), m_t(std::move(t)), m_written(m_c->tableGeneration(m_t->def.Name))
    {
    }

    // Changes whenever anything may have changed this table's rows: a write to the table, or
    // to anything through SQL, a rollback or a change of structure.
    quint64 stamp() const { return m_c->generation + *m_written; }
    void written() const { ++*m_written; }

    Connection& c() const { return *m_c; }
    TableInfo& t() const { return *m_t; }
    const std::shared_ptr<Connection>& connection() const { return m_c; }
    const std::shared_ptr<TableInfo>& table() const { return m_t; }
    int fieldCount() const { return static_cast<int>(m_t->def.Fields.size()); }

    bool fetchByRowid(qint64 rowid, Row& row) const
    {
        sqlite3_stmt* s = m_c->acquire(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(m_t->selectList, m_t->quotedName));
        sqlite3_bind_int64(s, 1, rowid);
        const int rc = sqlite3_step(s);
        const bool found = rc == SQLITE_ROW;
        if (found)
            row = readRow(s, fieldCount());
        const int extended = sqlite3_extended_errcode(m_c->db);
        m_c->giveBack(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            RaiseSqlite(m_c->db, extended, m_t->def.Name);
        return found;
    }

    // The checks the engine makes when a row is stored.
    void validate(const QVector<QVariant>& raw, const QVector<bool>& changed, bool adding) const
    {
        for (int i : m_t->requiredFields)
            if ((adding || changed[i]) && !raw[i].isValid())
                RaiseJet(errRequiredNull, m_t->def.Fields[i].Name);
        for (int i : m_t->zeroLengthChecked)
            if ((adding || changed[i]) && raw[i].isValid() && raw[i].toString().isEmpty())
                RaiseJet(errZeroLength, m_t->def.Fields[i].Name);
        for (int i : m_t->keyFields)
            if (!raw[i].isValid())
                RaiseJet(errPrimaryKeyNull);
    }

    // Stores a new row; returns its rowid.
    qint64 insert(const QVector<QVariant>& raw, const QVector<bool>& changed)
    {
        if (m_c->readOnly)
            RaiseJet(errReadOnly);
        validate(raw, changed, true);
        QByteArray mask(fieldCount(), '0');
        for (int i = 0; i < fieldCount(); ++i)
            if (changed[i])
                mask[i] = '1';
        auto cached = m_t->insertSql.find(mask);
        if (cached == m_t->insertSql.end()) {
            QStringList columns, marks;
            for (int i = 0; i < fieldCount(); ++i) {
                if (!changed[i])
                    continue;
                columns << QuoteIdentifier(m_t->def.Fields[i].Name);
                marks << QStringLiteral("?%1").arg(marks.size() + 1);
            }
            const QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_t->quotedName)
                                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                        .arg(m_t->quotedName, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            cached = m_t->insertSql.insert(mask, sql.toUtf8());
        }
        const QByteArray& sql = cached.value();
        const bool counted = m_t->autoField >= 0 && raw[m_t->autoField].isValid();
        const bool ownSavepoint = counted && m_c->txLevel == 0;
        if (ownSavepoint)
            m_c->exec(QStringLiteral("SAVEPOINT jet_write"));
        try {
            sqlite3_stmt* statement = m_c->acquire(sql);
            int position = 1;
            for (int i = 0; i < fieldCount(); ++i)
                if (changed[i])
                    BindValue(statement, position++, raw[i]);
            const int rc = sqlite3_step(statement);
            const int extended = sqlite3_extended_errcode(m_c->db);
            m_c->giveBack(statement);
            if (rc != SQLITE_DONE)
                RaiseSqlite(m_c->db, extended, QStringLiteral("adding a row to %1").arg(m_t->def.Name));
            written();
            const qint64 rowid = sqlite3_last_insert_rowid(m_c->db);
            if (counted)
                m_c->storedCounterValue(*m_t, raw[m_t->autoField].toLongLong());
            if (ownSavepoint)
                m_c->exec(QStringLiteral("RELEASE jet_write"));
            return rowid;
        } catch (...) {
            if (ownSavepoint) {
                sqlite3_exec(m_c->db, "ROLLBACK TO jet_write; RELEASE jet_write", nullptr, nullptr, nullptr);
                m_c->counters.clear();
            }
            throw;
        }
    }

    void update(qint64 rowid, const QVector<QVariant>& raw, const QVector<bool>& changed)
    {
        if (m_c->readOnly)
            RaiseJet(errReadOnly);
        validate(raw, changed, false);
        QByteArray mask(fieldCount(), '0');
        QVariantList values;
        for (int i = 0; i < fieldCount(); ++i) {
            if (!changed[i])
                continue;
            mask[i] = '1';
            values << raw[i];
        }
        if (values.isEmpty())
            return;
        values << rowid;
        auto cached = m_t->updateSql.find(mask);
        if (cached == m_t->updateSql.end()) {
            QStringList sets;
            for (int i = 0; i < fieldCount(); ++i)
                if (changed[i])
                    sets << QStringLiteral("%1 = ?%2").arg(QuoteIdentifier(m_t->def.Fields[i].Name)).arg(sets.size() + 1);
            cached = m_t->updateSql.insert(mask, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                                     .arg(m_t->quotedName, sets.join(QStringLiteral(", ")))
                                                     .arg(sets.size() + 1)
                                                     .toUtf8());
        }
        const qint64 changes = m_c->run(QString::fromUtf8(cached.value()), values, false);
        written();
        if (changes == 0)
            RaiseJet(errRecordDeleted);
        if (m_t->autoField >= 0 && changed[m_t->autoField] && raw[m_t->autoField].isValid())
            m_c->storedCounterValue(*m_t, raw[m_t->autoField].toLongLong());
    }

    void remove(qint64 rowid)
    {
        if (m_c->readOnly)
            RaiseJet(errReadOnly);
        const qint64 changes = m_c->run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_t->quotedName), {rowid}, false);
        written();
        if (changes == 0)
            RaiseJet(errRecordDeleted);
    }

private:
    std::shared_ptr<Connection> m_c;
    std::shared_ptr<TableInfo> m_t;
    std::shared_ptr<quint64> m_written;
};

// The edit buffer of AddNew and Edit.
struct EditBuffer {
    EditMode mode = EditMode::None;
    qint64 rowid = 0;
    QVector<QVariant> raw;
    QVector<bool> changed;
    // Edit: the row as it was read, and the table's write stamp then.
    QVector<QVariant> original;
    quint64 stamp = 0;
};

// Whether two stored values are the same value of the same storage class, bit for bit.
bool sameStored(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && !b.isValid();
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::LongLong: return a.toLongLong() == b.toLongLong();
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QString: return a.toString() == b.toString();
    case QMetaType::QByteArray: return a.toByteArray() == b.toByteArray();
    default: return false;
    }
}

class SqlCursorBase : public Recordset {
protected:
    SqlCursorBase(std::shared_ptr<Connection> c, std::shared_ptr<TableInfo> t) : m_rows(std::move(c), std::move(t)) {}

    void check() const
    {
        if (m_closed)
            RaiseJet(errObjectInvalid);
        m_rows.c().checkOpen();
    }

    struct RowView {
        qint64 rowid;
        const QVariant* raw;
    };

    // The current row, read again when something was written since it was read.
    RowView current() const
    {
        if (!m_onRow)
            RaiseJet(errNoCurrentRecord);
        if (m_currentGeneration != m_rows.stamp()) {
            materialize();
            m_currentDeleted = !m_rows.fetchByRowid(m_current.rowid, m_current);
            m_currentGeneration = m_rows.stamp();
        }
        if (m_currentDeleted)
            RaiseJet(errRecordDeleted);
        if (m_view)
            return RowView{m_viewRowid, m_view};
        return RowView{m_current.rowid, m_current.raw.constData()};
    }

    qint64 currentRowid() const { return m_view ? m_viewRowid : m_current.rowid; }

    // Copies the current row out of the batch it is read from, before that batch goes.
    void materialize() const
    {
        if (!m_view)
            return;
        m_current.rowid = m_viewRowid;
        m_current.raw = QVector<QVariant>(m_view, m_view + m_rows.fieldCount());
        m_view = nullptr;
    }

    void setCurrent(const Row& row)
    {
        m_view = nullptr;
        m_current = row;
        m_onRow = true;
        m_currentDeleted = false;
        m_currentGeneration = m_rows.stamp();
    }

public:
    QString Name() const override { return m_rows.t().def.Name; }
    bool Updatable() const override { return !m_rows.c().readOnly; }
    void Close() override { m_closed = true; }
    const QVector<Field>& Fields() const override { return m_rows.t().def.Fields; }

    QVariant Value(int field) const override
    {
        check();
        if (field < 0 || field >= m_rows.fieldCount())
            RaiseJet(errItemNotFound);
        if (m_edit.mode != EditMode::None)
            return FromStored(m_rows.t().def.Fields[field], m_edit.raw[field]);
        return FromStored(m_rows.t().def.Fields[field], current().raw[field]);
    }

    QByteArray Chunk(int field, qint64 offset, qint64 length) const override
    {
        check();
        if (field < 0 || field >= m_rows.fieldCount())
            RaiseJet(errItemNotFound);
        if (offset < 0 || length <= 0)
            return QByteArray();
        if (m_edit.mode != EditMode::None)
            return Recordset::Chunk(field, offset, length);
        const RowView row = current();
        // Read only the part asked for, straight from the stored value.
        sqlite3_stmt* s = m_rows.c().acquire(QStringLiteral("SELECT substr(CAST(%1 AS BLOB), ?1, ?2) FROM %2 WHERE rowid = ?3")
                                                 .arg(QuoteIdentifier(m_rows.t().def.Fields[field].Name), m_rows.t().quotedName));
        sqlite3_bind_int64(s, 1, offset + 1);
        sqlite3_bind_int64(s, 2, length);
        sqlite3_bind_int64(s, 3, row.rowid);
        QByteArray bytes;
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
            bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        m_rows.c().giveBack(s);
        return bytes;
    }

    qint64 FieldSize(int field) const override
    {
        check();
        if (field < 0 || field >= m_rows.fieldCount())
            RaiseJet(errItemNotFound);
        const QVariant raw = m_edit.mode != EditMode::None ? m_edit.raw[field] : current().raw[field];
        if (!raw.isValid())
            return 0;
        return raw.typeId() == QMetaType::QByteArray ? raw.toByteArray().size() : raw.toString().toUtf8().size();
    }

    void SetValue(int field, const QVariant& value) override
    {
        check();
        if (m_edit.mode == EditMode::None)
            RaiseJet(errUpdateWithoutAddNewOrEdit);
        if (field < 0 || field >= m_rows.fieldCount())
            RaiseJet(errItemNotFound);
        m_edit.raw[field] = ToStored(m_rows.t().def.Fields[field], value);
        m_edit.changed[field] = true;
    }

    void AddNew() override
    {
        check();
        if (m_rows.c().readOnly)
            RaiseJet(errReadOnly);
        m_edit.mode = EditMode::Add;
        m_edit.raw = QVector<QVariant>(m_rows.fieldCount());
        m_edit.changed = QVector<bool>(m_rows.fieldCount(), false);
        if (m_rows.t().autoField >= 0) {
            // The new row's number is known at once and never handed out again.
            m_edit.raw[m_rows.t().autoField] = m_rows.c().reserveCounter(m_rows.t());
            m_edit.changed[m_rows.t().autoField] = true;
        }
    }

    void Edit() override
    {
        check();
        if (m_rows.c().readOnly)
            RaiseJet(errReadOnly);
        const RowView row = current();
        m_edit.mode = EditMode::InProgress;
        m_edit.rowid = row.rowid;
        m_edit.raw = QVector<QVariant>(row.raw, row.raw + m_rows.fieldCount());
        m_edit.changed = QVector<bool>(m_rows.fieldCount(), false);
        m_edit.original = m_edit.raw;
        m_edit.stamp = m_rows.stamp();
    }

    void CancelUpdate() override
    {
        check();
        if (m_edit.mode == EditMode::None)
            RaiseJet(errUpdateWithoutAddNewOrEdit);
        m_edit = EditBuffer();
    }

    EditMode GetEditMode() const override { return m_edit.mode; }

    QByteArray LastModified() const override
    {
        check();
        if (!m_hasLastModified)
            RaiseJet(errNoCurrentRecord);
        return rowidBookmark(m_lastModified);
    }

    QByteArray Bookmark() const override
    {
        check();
        return rowidBookmark(current().rowid);
    }

protected:
    // Stores the edit buffer; returns the rowid written. An edit that gives every field the
    // value it holds, with nothing written to the table since the row was read, writes nothing
    // (written is then false).
    qint64 store(bool* written = nullptr)
    {
        check();
        if (m_edit.mode == EditMode::None)
            RaiseJet(errUpdateWithoutAddNewOrEdit);
        qint64 rowid;
        if (written)
            *written = true;
        if (m_edit.mode == EditMode::Add) {
            rowid = m_rows.insert(m_edit.raw, m_edit.changed);
        } else {
            rowid = m_edit.rowid;
            bool same = m_edit.stamp == m_rows.stamp() && !m_rows.c().readOnly;
            for (int i = 0; same && i < m_edit.raw.size(); ++i)
                if (m_edit.changed[i] && !sameStored(m_edit.raw[i], m_edit.original[i]))
                    same = false;
            if (same) {
                m_rows.validate(m_edit.raw, m_edit.changed, false);
                if (written)
                    *written = false;
            } else {
                m_rows.update(rowid, m_edit.raw, m_edit.changed);
            }
        }
        m_edit = EditBuffer();
        m_lastModified = rowid;
        m_hasLastModified = true;
        return rowid;
    }

    RowAccess m_rows;
    bool m_closed = false;
    bool m_onRow = false;
    mutable Row m_current;
    mutable const QVariant* m_view = nullptr; // the current row inside the cursor's batch, if it is there
    mutable qint64 m_viewRowid = 0;
    mutable bool m_currentDeleted = false;
    mutable quint64 m_currentGeneration = 0;
    EditBuffer m_edit;
    qint64 m_lastModified = 0;
    bool m_hasLastModified = false;
};

// ---- Table cursor ----------------------------------------------------------------------------

class TableCursor final : public SqlCursorBase {
public:
    TableCursor(std::shared_ptr<Connection> c, std::shared_ptr<TableInfo> t) : SqlCursorBase(std::move(c), std::move(t))
    {
        // A new cursor (a clone most often) is mostly given an index or a seek at once.
        m_batch = 1;
        MoveFirst();
    }

    RecordsetType Type() const override { return RecordsetType::Table; }

    QString CurrentIndex() const override { return m_index < 0 ? QString() : m_rows.t().def.Indexes[m_index].Name; }

    void SetIndex(const QString& name) override
    {
        check();
        int found = -1;
        const auto& indexes = m_rows.t().def.Indexes;
        for (int i = 0; i < indexes.size(); ++i)
            if (SameName(indexes[i].Name, name))
                found = i;
        if (found < 0 && name.isEmpty())
            found = -1;
        else if (found < 0)
            RaiseJet(errNotAnIndex, name);
        m_index = found;
        m_plan = m_index >= 0 ? planOf(m_index) : std::make_shared<IndexPlan>();
        dropBuffer();
        // Callers mostly seek at once: the first row is read alone, a walk reads on in batches.
        m_noMatch = false;
        m_batch = 1;
        loadBatch(fetch(true, {Piece{}}), true);
    }

    void MoveFirst() override
    {
        check();
        m_noMatch = false;
        loadBatch(fetch(true, {Piece{}}), true);
    }

    void MoveLast() override
    {
        check();
        m_noMatch = false;
        loadBatch(fetch(false, {Piece{}}), false);
    }

    void MoveNext() override
    {
        check();
        if (m_edit.mode != EditMode::None)
            m_edit = EditBuffer();
        if (m_state == State::BOF) {
            MoveFirst();
            return;
        }
        if (m_state == State::EOF_ || m_state == State::Nowhere || m_state == State::Empty)
            RaiseJet(errNoCurrentRecord);
        if (m_bufferGeneration == m_rows.stamp() && m_pos + 1 < m_buffer.size()) {
            ++m_pos;
            setCurrentFromBuffer();
            return;
        }
        const bool fresh = m_bufferGeneration == m_rows.stamp();
        m_batch = fresh ? std::min(m_batch * 2, 1024) : std::min(m_batch * 2, 16);
        materialize();
        Batch rows = fetch(true, after(m_current));
        if (rows.isEmpty()) {
            m_state = State::EOF_;
            m_onRow = false;
            dropBuffer();
            return;
        }
        loadBatch(std::move(rows), true);
    }

    void MovePrevious() override
    {
        check();
        if (m_edit.mode != EditMode::None)
            m_edit = EditBuffer();
        if (m_state == State::EOF_) {
            MoveLast();
            return;
        }
        if (m_state == State::BOF || m_state == State::Nowhere || m_state == State::Empty)
            RaiseJet(errNoCurrentRecord);
        if (m_bufferGeneration == m_rows.stamp() && m_pos > 0) {
            --m_pos;
            setCurrentFromBuffer();
            return;
        }
        const bool fresh = m_bufferGeneration == m_rows.stamp();
        m_batch = fresh ? std::min(m_batch * 2, 1024) : std::min(m_batch * 2, 16);
        materialize();
        Batch rows = fetch(false, before(m_current));
        if (rows.isEmpty()) {
            m_state = State::BOF;
            m_onRow = false;
            dropBuffer();
            return;
        }
        loadBatch(std::move(rows), false);
    }

    bool IsEOF() const override
    {
        check();
        return m_state == State::EOF_ || m_state == State::Empty;
    }

    bool IsBOF() const override
    {
        check();
        return m_state == State::BOF || m_state == State::Empty;
    }

    bool HasCurrent() const override
    {
        if (m_closed || !m_onRow)
            return false;
        // A question, not an operation: a row that has gone leaves no pending error behind.
        const vbrt::ErrObject pending = vbrt::Err();
        try {
            current();
            return true;
        } catch (const vbrt::VbError&) {
            vbrt::Err() = pending;
            return false;
        }
    }

    qint64 RecordCount() const override
    {
        check();
        if (m_countGeneration != m_rows.stamp()) {
            sqlite3_stmt* s = m_rows.c().acquire(QStringLiteral("SELECT count(*) FROM %1").arg(m_rows.t().quotedName));
            m_count = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
            m_rows.c().giveBack(s);
            m_countGeneration = m_rows.stamp();
        }
        return m_count;
    }

    double PercentPosition() const override
    {
        check();
        if (!m_onRow)
            return 0.0;
        const qint64 total = RecordCount();
        if (total == 0)
            return 0.0;
        qint64 before = 0;
        materialize();
        for (const Piece& piece : const_cast<TableCursor*>(this)->TableCursor::before(m_current)) {
            QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(m_rows.t().quotedName);
            const QString where = combine(piece.where);
            if (!where.isEmpty())
                sql += QStringLiteral(" WHERE ") + where;
            sqlite3_stmt* s = m_rows.c().acquire(sql);
            for (int i = 0; i < piece.values.size(); ++i)
                BindValue(s, i + 1, piece.values[i]);
            if (sqlite3_step(s) == SQLITE_ROW)
                before += sqlite3_column_int64(s, 0);
            m_rows.c().giveBack(s);
        }
        return 100.0 * static_cast<double>(before) / static_cast<double>(total);
    }

    void Seek(const QString& comparison, const QVariantList& key) override
    {
        check();
        if (m_index < 0)
            RaiseJet(errNoCurrentIndex);
        if (key.isEmpty() || key.size() > m_plan->keys.size())
            RaiseJet(errInvalidArgument);
        if (m_edit.mode != EditMode::None)
            m_edit = EditBuffer();
        QVariantList values;
        for (int i = 0; i < key.size(); ++i) {
            const Field& f = m_rows.t().def.Fields[m_plan->keys[i]];
            try {
                values << ToStored(f, key[i], false);
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                RaiseJet(errConversion);
            }
        }
        const QString op = comparison.trimmed();
        Batch rows;
        bool forward = true;
        m_batch = 16;
        if (op == QLatin1String("=")) {
            rows = fetch(true, {Piece{m_plan->eqWhere[values.size()], values}});
        } else if (op == QLatin1String(">=") || op == QLatin1String(">")) {
            rows = fetch(true, levels(values, true, op == QLatin1String(">=")));
        } else if (op == QLatin1String("<=") || op == QLatin1String("<")) {
            forward = false;
            rows = fetch(false, levels(values, false, op == QLatin1String("<=")));
        } else {
            RaiseJet(errInvalidArgument);
        }
        if (rows.isEmpty()) {
            m_noMatch = true;
            m_state = State::EOF_;
            m_onRow = false;
            dropBuffer();
            return;
        }
        m_noMatch = false;
        loadBatch(std::move(rows), forward);
        // An equal seek read every row of its key (or a full batch of them): a move past them
        // reads a few rows first, since callers mostly only look whether the key goes on.
        if (op == QLatin1String("=") && m_buffer.size() < m_batch)
            m_batch = 1;
    }

    void Update() override
    {
        const bool adding = m_edit.mode == EditMode::Add;
        bool written = true;
        const qint64 rowid = store(&written);
        if (!adding && written && m_onRow && currentRowid() == rowid) {
            // The edited row stays current at its new place in the index.
            Row row;
            if (m_rows.fetchByRowid(rowid, row))
                setCurrent(row);
        }
    }

    void Delete() override
    {
        check();
        if (m_edit.mode != EditMode::None)
            m_edit = EditBuffer();
        m_rows.remove(current().rowid);
        // The cursor keeps the deleted row's key, so the next move continues from there.
        m_currentDeleted = true;
        m_currentGeneration = m_rows.stamp();
    }

    void SetBookmark(const QByteArray& bookmark) override
    {
        check();
        const qint64 rowid = bookmarkRowid(bookmark);
        Row row;
        if (!m_rows.fetchByRowid(rowid, row))
            RaiseJet(errRecordDeleted);
        if (m_edit.mode != EditMode::None)
            m_edit = EditBuffer();
        dropBuffer();
        m_state = State::OnRow;
        setCurrent(row);
    }

    std::unique_ptr<Recordset> Clone() const override
    {
        check();
        auto clone = std::make_unique<TableCursor>(m_rows.connection(), m_rows.table());
        if (m_index >= 0)
            clone->SetIndex(m_rows.t().def.Indexes[m_index].Name);
        return clone;
    }

    void Requery() override
    {
        check();
        dropBuffer();
        MoveFirst();
    }

private:
    void dropBuffer()
    {
        materialize();
        m_buffer.clear();
    }
    enum class State { Empty, BOF, EOF_, OnRow, Nowhere };

    QString column(int k) const { return m_plan->columns[k]; }

    // The plan of an index of the table, built once and shared by the table's cursors.
    std::shared_ptr<IndexPlan> planOf(int index) const
    {
        TableInfo& t = m_rows.t();
        auto found = t.indexPlans.constFind(index);
        if (found != t.indexPlans.constEnd())
            return found.value();
        auto plan = std::make_shared<IndexPlan>();
        QStringList nullTests;
        for (const IndexField& f : t.def.Indexes[index].Fields) {
            const int p = t.def.fieldPosition(f.Name);
            if (p < 0)
                continue;
            plan->keys.push_back(p);
            plan->desc.push_back(f.Descending);
            plan->columns.push_back(QuoteIdentifier(t.def.Fields[p].Name));
            nullTests << plan->columns.back() + QStringLiteral(" IS NULL");
        }
        if (t.def.Indexes[index].IgnoreNulls && !nullTests.isEmpty())
            plan->filter = QStringLiteral("NOT (%1)").arg(nullTests.join(QStringLiteral(" AND ")));
        QStringList parts;
        plan->eqWhere.push_back(QString());
        for (int k = 0; k < plan->keys.size(); ++k) {
            parts << QStringLiteral("%1 IS ?").arg(plan->columns[k]);
            plan->eqWhere.push_back(parts.join(QStringLiteral(" AND ")));
        }
        t.indexPlans.insert(index, plan);
        return plan;
    }

    QString orderBy(bool forward) const
    {
        QStringList parts;
        for (int k = 0; k < m_plan->keys.size(); ++k)
            parts << column(k) + ((m_plan->desc[k] != !forward) ? QStringLiteral(" DESC") : QString());
        parts << (forward ? QStringLiteral("rowid") : QStringLiteral("rowid DESC"));
        return parts.join(QStringLiteral(", "));
    }

    QString combine(const QString& where) const
    {
        if (m_plan->filter.isEmpty())
            return where;
        if (where.isEmpty())
            return m_plan->filter;
        return QStringLiteral("(%1) AND %2").arg(where, m_plan->filter);
    }

    // Rows in order (forward) or in reverse order (backward), taking the pieces in turn until
    // a batch is full. Each read is a finished statement: nothing stays open over the table.
    Batch fetch(bool forward, const QVector<Piece>& pieces)
    {
        Batch rows;
        rows.columns = m_rows.fieldCount();
        for (const Piece& piece : pieces) {
            const int wanted = m_batch - static_cast<int>(rows.size());
            if (wanted <= 0)
                break;
            const QString cacheKey = (forward ? QLatin1Char('F') : QLatin1Char('B')) + piece.where;
            auto cached = m_plan->sqlCache.find(cacheKey);
            if (cached == m_plan->sqlCache.end()) {
                QString text = QStringLiteral("SELECT %1 FROM %2").arg(m_rows.t().selectList, m_rows.t().quotedName);
                const QString where = combine(piece.where);
                if (!where.isEmpty())
                    text += QStringLiteral(" WHERE ") + where;
                text += QStringLiteral(" ORDER BY ") + orderBy(forward) + QStringLiteral(" LIMIT ?");
                cached = m_plan->sqlCache.insert(cacheKey, text.toUtf8());
            }
            const QByteArray& sql = cached.value();
            sqlite3_stmt* s = m_rows.c().acquire(sql);
            int position = 1;
            for (const QVariant& v : piece.values)
                BindValue(s, position++, v);
            sqlite3_bind_int(s, position, wanted);
            int rc;
            rows.rowids.reserve(m_batch);
            rows.cells.reserve(static_cast<qsizetype>(m_batch) * rows.columns);
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                rows.append(s);
            const int extended = sqlite3_extended_errcode(m_rows.c().db);
            m_rows.c().giveBack(s);
            if (rc != SQLITE_DONE)
                RaiseSqlite(m_rows.c().db, extended, m_rows.t().def.Name);
        }
        return rows;
    }

    void setCurrentFromBuffer()
    {
        m_view = m_buffer.cells.constData() + static_cast<qsizetype>(m_pos) * m_buffer.columns;
        m_viewRowid = m_buffer.rowids[m_pos];
        m_onRow = true;
        m_currentDeleted = false;
        m_currentGeneration = m_rows.stamp();
    }

    void loadBatch(Batch rows, bool forward)
    {
        m_bufferGeneration = m_rows.stamp();
        materialize();
        if (rows.isEmpty()) {
            m_buffer.clear();
            m_onRow = false;
            m_state = State::Empty;
            return;
        }
        if (!forward)
            rows.reverse();
        m_buffer = std::move(rows);
        m_pos = forward ? 0 : m_buffer.size() - 1;
        m_state = State::OnRow;
        setCurrentFromBuffer();
    }

    // The reads that give the rows after (forward) or before a position given by the first
    // values of the key; inclusive takes the rows equal to it.
    QVector<Piece> levels(const QVariantList& values, bool forward, bool inclusive, const qint64* rowid = nullptr) const
    {
        QVector<Piece> pieces;
        const int m = static_cast<int>(values.size());
        const auto prefix = [&](int count, Piece& piece, QStringList& parts) {
            for (int k = 0; k < count; ++k) {
                parts << QStringLiteral("%1 IS ?").arg(column(k));
                piece.values << values[k];
            }
        };
        if (rowid) {
            Piece piece;
            QStringList parts;
            prefix(m, piece, parts);
            parts << (forward ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?"));
            piece.values << *rowid;
            piece.where = parts.join(QStringLiteral(" AND "));
            pieces.push_back(piece);
        }
        for (int i = m - 1; i >= 0; --i) {
            const bool last = i == m - 1 && !rowid;
            const bool isNull = !values[i].isValid();
            // In index order, "after" is ">" on an ascending field and "<" on a descending one;
            // Null comes first on an ascending field and last on a descending one.
            const bool greater = forward != m_plan->desc[i];
            const bool nullFirstInWalk = forward ? !m_plan->desc[i] : m_plan->desc[i];
            QStringList conditions; // each one a read of its own, in walk order
            if (last && inclusive) {
                if (isNull)
                    conditions << (nullFirstInWalk ? QString() : QStringLiteral("%1 IS NULL").arg(column(i)));
                else if (nullFirstInWalk)
                    conditions << QStringLiteral("%1 %2 ?").arg(column(i), greater ? QStringLiteral(">=") : QStringLiteral("<="));
                else
                    conditions << QStringLiteral("%1 %2 ?").arg(column(i), greater ? QStringLiteral(">=") : QStringLiteral("<="))
                               << QStringLiteral("%1 IS NULL").arg(column(i));
            } else {
                if (isNull) {
                    if (nullFirstInWalk)
                        conditions << QStringLiteral("%1 IS NOT NULL").arg(column(i));
                } else if (nullFirstInWalk) {
                    conditions << QStringLiteral("%1 %2 ?").arg(column(i), greater ? QStringLiteral(">") : QStringLiteral("<"));
                } else {
                    conditions << QStringLiteral("%1 %2 ?").arg(column(i), greater ? QStringLiteral(">") : QStringLiteral("<"))
                               << QStringLiteral("%1 IS NULL").arg(column(i));
                }
            }
            for (const QString& condition : conditions) {
                Piece piece;
                QStringList parts;
                prefix(i, piece, parts);
                if (!condition.isEmpty()) {
                    parts << condition;
                    if (condition.endsWith(QLatin1Char('?')))
                        piece.values << values[i];
                }
                piece.where = parts.join(QStringLiteral(" AND "));
                pieces.push_back(piece);
            }
        }
        return pieces;
    }

    QVariantList keyOf(const Row& row) const
    {
        QVariantList values;
        for (int k : m_plan->keys)
            values << row.raw[k];
        return values;
    }

    QVector<Piece> after(const Row& row) const
    {
        if (m_plan->keys.isEmpty())
            return {Piece{QStringLiteral("rowid > ?"), {row.rowid}}};
        return levels(keyOf(row), true, false, &row.rowid);
    }

    QVector<Piece> before(const Row& row) const
    {
        if (m_plan->keys.isEmpty())
            return {Piece{QStringLiteral("rowid < ?"), {row.rowid}}};
        return levels(keyOf(row), false, false, &row.rowid);
    }

    int m_index = -1;
    std::shared_ptr<IndexPlan> m_plan = std::make_shared<IndexPlan>();
    Batch m_buffer;
    int m_pos = 0;
    int m_batch = 16;
    quint64 m_bufferGeneration = 0;
    State m_state = State::Empty;
    mutable qint64 m_count = 0;
    mutable quint64 m_countGeneration = 0;
};

// ---- Dynaset ---------------------------------------------------------------------------------

class Dynaset final : public SqlCursorBase {
public:
    Dynaset(std::shared_ptr<Connection> c, std::shared_ptr<TableInfo> t, QString clause, QVariantList values)
        : SqlCursorBase(std::move(c), std::move(t)), m_clause(std::move(clause)), m_values(std::move(values))
    {
        Requery();
    }

    RecordsetType Type() const override { return RecordsetType::Dynaset; }

    void Requery() override
    {
        check();
        m_keyset.clear();
        sqlite3_stmt* s = m_rows.c().acquire(QStringLiteral("SELECT rowid FROM %1 %2").arg(m_rows.t().quotedName, m_clause));
        if (sqlite3_bind_parameter_count(s) != m_values.size()) {
            const int expected = sqlite3_bind_parameter_count(s);
            m_rows.c().giveBack(s);
            if (expected > m_values.size())
                RaiseJet(errTooFewParameters, QString::number(expected - m_values.size()));
            RaiseJet(errInvalidArgument);
        }
        for (int i = 0; i < m_values.size(); ++i)
            BindValue(s, i + 1, m_values[i]);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            m_keyset.push_back(sqlite3_column_int64(s, 0));
        const int extended = sqlite3_extended_errcode(m_rows.c().db);
        m_rows.c().giveBack(s);
        if (rc != SQLITE_DONE)
            RaiseSqlite(m_rows.c().db, extended, QStringLiteral("dynaset on %1: %2").arg(m_rows.t().def.Name, m_clause));
        MoveFirst();
    }

    void MoveFirst() override { go(0); }
    void MoveLast() override { go(static_cast<int>(m_keyset.size()) - 1); }
    void MoveNext() override
    {
        check();
        if (m_pos >= m_keyset.size())
            RaiseJet(errNoCurrentRecord);
        go(m_pos + 1);
    }
    void MovePrevious() override
    {
        check();
        if (m_pos < 0)
            RaiseJet(errNoCurrentRecord);
        go(m_pos - 1);
    }
    bool IsEOF() const override
    {
        check();
        return m_keyset.isEmpty() || m_pos >= m_keyset.size();
    }
    bool IsBOF() const override
    {
        check();
        return m_keyset.isEmpty() || m_pos < 0;
    }
    bool HasCurrent() const override
    {
        if (m_closed || !m_onRow)
            return false;
        // A question, not an operation: a row that has gone leaves no pending error behind.
        const vbrt::ErrObject pending = vbrt::Err();
        try {
            current();
            return true;
        } catch (const vbrt::VbError&) {
            vbrt::Err() = pending;
            return false;
        }
    }
    qint64 RecordCount() const override
    {
        check();
        return m_keyset.size();
    }
    double PercentPosition() const override
    {
        return m_keyset.isEmpty() || m_pos < 0 ? 0.0 : 100.0 * m_pos / m_keyset.size();
    }

    void Update() override
    {
        const bool adding = m_edit.mode == EditMode::Add;
        const qint64 rowid = store();
        if (adding)
            m_keyset.push_back(rowid); // a new row joins at the end, as the engine shows it
        else if (m_onRow && m_current.rowid == rowid)
            m_currentGeneration = 0;
    }

    void Delete() override
    {
        check();
        if (m_edit.mode != EditMode::None)
            m_edit = EditBuffer();
        m_rows.remove(current().rowid);
        m_currentDeleted = true;
        m_currentGeneration = m_rows.stamp();
    }

    void SetBookmark(const QByteArray& bookmark) override
    {
        check();
        const qint64 rowid = bookmarkRowid(bookmark);
        const int p = static_cast<int>(m_keyset.indexOf(rowid));
        if (p < 0)
            RaiseJet(errNotABookmark);
        go(p);
        if (m_currentDeleted)
            RaiseJet(errRecordDeleted);
    }

    std::unique_ptr<Recordset> Clone() const override
    {
        check();
        auto clone = std::make_unique<Dynaset>(m_rows.connection(), m_rows.table(), m_clause, m_values);
        clone->m_keyset = m_keyset;
        clone->go(0);
        return clone;
    }

private:
    void go(int position)
    {
        check();
        if (m_edit.mode != EditMode::None)
            m_edit = EditBuffer();
        m_noMatch = false;
        const int n = static_cast<int>(m_keyset.size());
        m_pos = std::clamp(position, -1, n);
        if (m_pos < 0 || m_pos >= n) {
            m_onRow = false;
            return;
        }
        Row row;
        if (m_rows.fetchByRowid(m_keyset[m_pos], row)) {
            setCurrent(row);
        } else {
            m_view = nullptr;
            m_current.rowid = m_keyset[m_pos];
            m_onRow = true;
            m_currentDeleted = true;
            m_currentGeneration = m_rows.stamp();
        }
    }

    QString m_clause;
    QVariantList m_values;
    QVector<qint64> m_keyset;
    int m_pos = 0;
};

} // namespace

RecordsetPtr MakeTableCursor(std::shared_ptr<Connection> connection, std::shared_ptr<TableInfo> table)
{
    return std::make_unique<TableCursor>(std::move(connection), std::move(table));
}

RecordsetPtr MakeDynaset(std::shared_ptr<Connection> connection, std::shared_ptr<TableInfo> table, const QString& clause,
                         const QVariantList& values)
{
    return std::make_unique<Dynaset>(std::move(connection), std::move(table), clause, values);
}

RecordsetPtr MakeSqlSnapshot(std::shared_ptr<Connection> connection, const QString& sql, const QVariantList& values)
{
    sqlite3_stmt* s = connection->acquire(sql);
    auto table = std::make_shared<MemoryTable>();
    table->name = sql;
    const int columns = sqlite3_column_count(s);
    for (int i = 0; i < columns; ++i) {
        Field f;
        f.Name = QString::fromUtf8(sqlite3_column_name(s, i));
        f.Type = -1;
        // A column taken straight from a table keeps that field's engine type.
        const char* origin = sqlite3_column_table_name(s, i);
        const char* originColumn = sqlite3_column_origin_name(s, i);
        if (origin && originColumn && std::strncmp(origin, "MSys", 4) != 0) {
            if (auto info = connection->findTable(QString::fromUtf8(origin))) {
                if (const Field* source = info->def.findField(QString::fromUtf8(originColumn)))
                    f.Type = source->Type, f.Size = source->Size;
            }
        }
        table->fields.push_back(f);
    }
    // findTable may have used other statements; this one is still ready to bind.
    for (int i = 0; i < values.size(); ++i) {
        const int rc = BindValue(s, i + 1, values[i]);
        if (rc != SQLITE_OK) {
            connection->giveBack(s);
            RaiseSqlite(connection->db, rc, QStringLiteral("snapshot: %1").arg(sql));
        }
    }
    if (sqlite3_bind_parameter_count(s) > values.size()) {
        connection->giveBack(s);
        RaiseJet(errTooFewParameters, QString::number(sqlite3_bind_parameter_count(s) - values.size()));
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i) {
            const QVariant raw = rawColumn(s, i);
            Field& f = table->fields[i];
            if (f.Type < 0 && raw.isValid()) {
                // A computed column: its type is that of its first value.
                switch (raw.typeId()) {
                case QMetaType::LongLong: f.Type = dbLong; break;
                case QMetaType::Double: f.Type = dbDouble; break;
                case QMetaType::QByteArray: f.Type = dbLongBinary; break;
                default: f.Type = dbMemo; break;
                }
            }
            if (f.Type == dbLong && raw.typeId() == QMetaType::LongLong
                && (raw.toLongLong() > std::numeric_limits<int>::max() || raw.toLongLong() < std::numeric_limits<int>::min()))
                row[i] = raw;
            else
                row[i] = f.Type < 0 ? raw : FromStored(f, raw);
        }
        table->rows.push_back(std::move(row));
    }
    const int extended = sqlite3_extended_errcode(connection->db);
    connection->giveBack(s);
    if (rc != SQLITE_DONE)
        RaiseSqlite(connection->db, extended, QStringLiteral("snapshot: %1").arg(sql));
    for (Field& f : table->fields)
        if (f.Type < 0)
            f.Type = dbMemo;
    return std::make_unique<MemoryRecordset>(table, RecordsetType::Snapshot, nullptr);
}

} // namespace jet::detail
