// Table cursors over SQLite tables: rows in the order of an index, read in batches by key, so
// that no statement stays open over a table while it is written and the cursor continues from
// its current key after any write.

#include "platform/jet/SqlCursorBase.h"
#include "platform/jet/SqliteDatabase.h"
#include "platform/jet/Values.h"

#include "platform/vbrt/Err.h"

#include <sqlite3.h>

namespace jet::detail {

namespace {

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

// One condition of a batched read: SQL text and its values.
struct Piece {
    QString where;
    QVariantList values;
};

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
                    conditions << QStringLiteral("%1 %2 ?").arg(column(i),
                                                                greater ? QStringLiteral(">=") : QStringLiteral("<="));
                else
                    conditions << QStringLiteral("%1 %2 ?").arg(column(i),
                                                                greater ? QStringLiteral(">=") : QStringLiteral("<="))
                               << QStringLiteral("%1 IS NULL").arg(column(i));
            } else {
                if (isNull) {
                    if (nullFirstInWalk)
                        conditions << QStringLiteral("%1 IS NOT NULL").arg(column(i));
                } else if (nullFirstInWalk) {
                    conditions << QStringLiteral("%1 %2 ?").arg(column(i),
                                                                greater ? QStringLiteral(">") : QStringLiteral("<"));
                } else {
                    conditions << QStringLiteral("%1 %2 ?").arg(column(i),
                                                                greater ? QStringLiteral(">") : QStringLiteral("<"))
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

} // namespace

RecordsetPtr MakeTableCursor(std::shared_ptr<Connection> connection, std::shared_ptr<TableInfo> table)
{
    return std::make_unique<TableCursor>(std::move(connection), std::move(table));
}

} // namespace jet::detail
