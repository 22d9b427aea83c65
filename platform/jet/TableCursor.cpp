// Table cursors over SQLite tables: rows in the order of an index, read in batches by key, so
// that no statement stays open over a table while it is written and the cursor continues from
// its current key after any write.

#include "platform/jet/SqlCursorBase.h"
#include "platform/jet/SqliteDatabase.h"
#include "platform/jet/Values.h"

#include "platform/vbrt/Err.h"

#include <sqlite3.h>

#include <optional>
#include <vector>

namespace jet::detail {

namespace {

// Rows read in one go, kept flat: the rowids and every row's values one after another. Its
// lists only grow, holding room for the next rows; count says how many are rows.
struct Batch {
    int columns = 0;
    int count = 0;
    bool partial = false; // some fields were left Unread
    quint64 epoch = 0;    // the connection's trusted epoch when the rows were read
    QVector<qint64> rowids;
    QVector<Cell> cells; // columns cells a row
    QByteArray bytes;    // the texts and binary values of the cells

    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    void clear()
    {
        count = 0;
        partial = false;
        if (!bytes.isEmpty())
            bytes.resize(0); // keeps its room
    }
    // Trades rows with another batch, each keeping its lists' room.
    void swap(Batch& other) noexcept
    {
        std::swap(columns, other.columns);
        std::swap(count, other.count);
        std::swap(partial, other.partial);
        std::swap(epoch, other.epoch);
        rowids.swap(other.rowids);
        cells.swap(other.cells);
        bytes.swap(other.bytes);
    }
    // Makes room for more rows after those held, to be filled in place; keep then counts them.
    void open(int more)
    {
        const int rows = count + more;
        if (rowids.size() < rows)
            rowids.resize(rows);
        if (cells.size() < static_cast<qsizetype>(rows) * columns)
            cells.resize(static_cast<qsizetype>(rows) * columns);
    }
    void keep(int rows) { count = rows; }
    void reverse()
    {
        const int n = size();
        for (int a = 0, b = n - 1; a < b; ++a, --b) {
            std::swap(rowids[a], rowids[b]);
            for (int k = 0; k < columns; ++k)
                std::swap(cells[a * columns + k], cells[b * columns + k]);
        }
    }
};

// The key values a read starts from (a few, copied cheaply).
using KeyValues = QVarLengthArray<QVariant, 8>;

// A seek's comparison, from its text ("=", "<", "<=", ">", ">=", white space around it allowed).
enum class Comparison { None, Equal, Less, LessOrEqual, Greater, GreaterOrEqual };
Comparison comparisonOf(const QString& text)
{
    const QStringView op = text.size() == 1 ? QStringView(text) : QStringView(text).trimmed();
    if (op.size() == 1) {
        switch (op[0].unicode()) {
        case '=':
            return Comparison::Equal;
        case '<':
            return Comparison::Less;
        case '>':
            return Comparison::Greater;
        default:
            return Comparison::None;
        }
    }
    if (op.size() == 2 && op[1] == QLatin1Char('=')) {
        if (op[0] == QLatin1Char('<'))
            return Comparison::LessOrEqual;
        if (op[0] == QLatin1Char('>'))
            return Comparison::GreaterOrEqual;
    }
    return Comparison::None;
}

class TableCursor final : public SqlCursorBase, private DeferredRead {
public:
    TableCursor(std::shared_ptr<Connection> c, std::shared_ptr<TableInfo> t) : SqlCursorBase(std::move(c), std::move(t))
    {
        m_plan = planOf(-1);
        // A new cursor (a clone most often) is mostly given an index or a seek at once.
        m_batch = 1;
        check();
        m_noMatch = false;
        readFirst();
    }

    ~TableCursor() override
    {
        if (m_registered)
            m_rows.c().undefer(this);
    }

    void Close() override
    {
        cancelDeferred();
        SqlCursorBase::Close();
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
        m_plan = planOf(m_index);
        dropBuffer();
        // Callers mostly seek at once: the first row is read alone, a walk reads on in batches.
        m_noMatch = false;
        m_batch = 1;
        readFirst();
    }

    void MoveFirst() override
    {
        check();
        m_noMatch = false;
        Batch& rows = fetch(first(true), nullptr, 0);
        cancelDeferred();
        loadBatch(rows, true);
    }

    void MoveLast() override
    {
        check();
        m_noMatch = false;
        Batch& rows = fetch(first(false), nullptr, 0);
        cancelDeferred();
        loadBatch(rows, false);
    }

    void MoveNext() override
    {
        check();
        m_movedOn = true;
        settle();
        if (m_tail)
            readTail();
        if (m_edit.mode != EditMode::None)
            m_edit.end();
        if (m_state == State::BOF) {
            MoveFirst();
            return;
        }
        if (m_state == State::EOF_ || m_state == State::Nowhere || m_state == State::Empty)
            RaiseJet(errNoCurrentRecord);
        const quint64 stamp = m_rows.stamp();
        if (m_bufferGeneration == stamp && m_pos + 1 < m_buffer.size()) {
            ++m_pos;
            setCurrentFromBuffer(stamp);
            return;
        }
        const bool fresh = m_bufferGeneration == m_rows.stamp();
        m_batch = nextBatch(fresh, true);
        const RowView at = fresh ? keyView() : here();
        KeyValues key;
        Batch& rows = fetch(after(at, key), key.constData(), at.rowid, -1, fresh ? walkFields() : nullptr);
        if (rows.isEmpty()) {
            m_state = State::EOF_;
            m_onRow = false;
            dropBuffer();
            return;
        }
        loadBatch(rows, true);
    }

    void MovePrevious() override
    {
        check();
        settle();
        readTail();
        if (m_edit.mode != EditMode::None)
            m_edit.end();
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
        m_batch = nextBatch(fresh, false);
        const RowView at = fresh ? keyView() : here();
        KeyValues key;
        Batch& rows = fetch(before(at, key), key.constData(), at.rowid, -1, fresh ? walkFields() : nullptr);
        if (rows.isEmpty()) {
            m_state = State::BOF;
            m_onRow = false;
            dropBuffer();
            return;
        }
        loadBatch(rows, false);
    }

    bool IsEOF() const override
    {
        check();
        settle();
        return m_state == State::EOF_ || m_state == State::Empty;
    }

    bool IsBOF() const override
    {
        check();
        settle();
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
        settle();
        if (!m_onRow)
            return 0.0;
        const qint64 total = RecordCount();
        if (total == 0)
            return 0.0;
        qint64 before = 0;
        const RowView at = here();
        KeyValues key;
        const ReadPieces& pieces = TableCursor::before(at, key);
        for (const ReadPiece& piece : pieces) {
            QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(m_rows.t().quotedName);
            const QString where = combine(piece.where);
            if (!where.isEmpty())
                sql += QStringLiteral(" WHERE ") + where;
            sqlite3_stmt* s = m_rows.c().acquire(sql);
            bindPiece(s, piece, key.constData(), at.rowid);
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
            m_edit.end();
        const Comparison op = comparisonOf(comparison);
        if (op == Comparison::Equal) {
            seekEqual(key);
            return;
        }
        const KeyValues values = storedKey(key);
        const int n = static_cast<int>(values.size());
        Batch* rows = nullptr;
        bool forward = true;
        m_batch = kSeekRows;
        if (op == Comparison::None)
            RaiseJet(errInvalidArgument);
        // A seek to a range mostly only looks at the row found: while this connection alone can
        // change the file, the rest of the batch is read when it is needed (see readTail).
        const bool tail = m_rows.c().holdsWriteLock();
        // Once fields were asked for, a seek reads those and the index's own, as a walk's batch
        // does (a field first asked for later reads its row whole).
        const SomeFields* fields = m_asked != 0 ? walkFields() : nullptr;
        const ReadPieces* pieces = nullptr;
        if (op == Comparison::Greater || op == Comparison::GreaterOrEqual) {
            pieces = &levels(values.constData(), n, true, op == Comparison::GreaterOrEqual, false);
            rows = &fetch(*pieces, values.constData(), 0, tail ? 1 : m_batch, fields);
        } else {
            forward = false;
            pieces = &levels(values.constData(), n, false, op == Comparison::LessOrEqual, false);
            rows = &fetch(*pieces, values.constData(), 0, tail ? 1 : m_batch, fields);
        }
        cancelDeferred();
        if (tail && !rows->isEmpty()) {
            m_tail = Tail{*pieces, values, m_lastPiece, m_lastTaken, m_batch - 1, forward};
            m_rows.c().defer(this);
            m_registered = true;
        }
        takeSought(*rows, forward);
    }

    void Update() override
    {
        const bool adding = m_edit.mode == EditMode::Add;
        bool written = true, rowIsEdit = false;
        const qint64 rowid = store(&written, &rowIsEdit);
        settle();
        if (!adding && written && m_onRow && currentRowid() == rowid) {
            // The edited row stays current at its new place in the index: the edit's values when
            // they are what the row now holds, else the row read again.
            if (rowIsEdit) {
                m_view = nullptr;
                m_current.rowid = rowid;
                std::swap(m_current.raw, m_edit.raw);
                m_onRow = true;
                m_currentDeleted = false;
                m_currentGeneration = m_rows.stamp();
                m_readEpoch = m_rows.c().trustedEpoch();
                return;
            }
            Row row;
            if (m_rows.fetchByRowid(rowid, row))
                setCurrent(row, m_rows.c().trustedEpoch());
        }
    }

    void SetBookmark(const QByteArray& bookmark) override
    {
        check();
        const qint64 rowid = bookmarkRowid(bookmark);
        Row row;
        if (!m_rows.fetchByRowid(rowid, row))
            RaiseJet(errRecordDeleted);
        cancelDeferred();
        if (m_edit.mode != EditMode::None)
            m_edit.end();
        dropBuffer();
        m_state = State::OnRow;
        setCurrent(row, m_rows.c().trustedEpoch());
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
    // The rows a seek reads at once: an equal seek every row of its key up to these.
    static constexpr int kSeekRows = 16;

    // Whether a key value is a whole number sought in a Long field, stored as it is (what
    // ToStored gives it), without the general conversion.
    bool wholeLong(const QVariant& value, int k) const
    {
        return k < 64 && (m_plan->longKeys >> k & 1) != 0 && value.typeId() == QMetaType::Int;
    }

    // A seek's key values as stored in the index's fields; 3016 when one cannot be.
    KeyValues storedKey(const QVariantList& key) const
    {
        KeyValues values;
        for (int i = 0; i < key.size(); ++i) {
            if (wholeLong(key[i], i)) {
                values.push_back(QVariant(static_cast<qint64>(*static_cast<const int*>(key[i].constData()))));
                continue;
            }
            try {
                values.push_back(ToStored(m_rows.t().def.Fields[m_plan->keys[i]], key[i], false));
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                RaiseJet(errConversion);
            }
        }
        return values;
    }

    // An equal seek's read for the shape last sought: the count of key values, the fields read
    // (all of them, or those asked for and the index's own, as a walk's batch: a copy, since the
    // walk's own list follows the index taken since) and its statement, whose row limit is in its
    // text. Made again when the index, the count or the fields asked for change, so that seeks of
    // one shape look nothing up.
    struct EqualRead {
        const IndexPlan* plan = nullptr;
        int n = -1;
        quint64 asked = 0;
        int fieldCount = -1;
        bool narrow = false;
        SomeFields fields;
        int statement = -1;      // reading every row of the key, up to kSeekRows
        int firstStatement = -1; // reading its first row alone
        const SomeFields* read() const { return narrow ? &fields : nullptr; }
    };

    const EqualRead& equalRead(int n)
    {
        const int count = m_rows.fieldCount();
        if (m_equal.plan == m_plan.get() && m_equal.n == n && m_equal.asked == m_asked && m_equal.fieldCount == count)
            return m_equal;
        const SomeFields* fields = m_asked != 0 ? walkFields() : nullptr;
        const QPair<int, quint64> shape(n * 2 + (fields ? 1 : 0), fields ? fieldMask(*fields) : 0);
        QPair<int, int> reads;
        if (const auto found = m_plan->equalReads.constFind(shape); found != m_plan->equalReads.constEnd()) {
            reads = *found;
        } else {
            const QString columns = fields ? selectedColumns(*fields) : m_rows.t().selectList;
            const QString& where = m_plan->eqWhere[n];
            reads = {m_rows.c().statementNumber(readSql(columns, where, true, kSeekRows)),
                     m_rows.c().statementNumber(readSql(columns, where, true, 1))};
            m_plan->equalReads.insert(shape, reads);
        }
        m_equal.statement = reads.first;
        m_equal.firstStatement = reads.second;
        m_equal.plan = m_plan.get();
        m_equal.n = n;
        m_equal.asked = m_asked;
        m_equal.fieldCount = count;
        m_equal.narrow = fields != nullptr;
        if (fields)
            m_equal.fields = *fields;
        return m_equal;
    }

    // The rows whose first key fields hold the key's values, every one up to kSeekRows, the
    // first the current one; its first alone when the cursor was not moved on since its last
    // equal seek (its callers look a row up and leave it). A move past the rows read reads a few
    // rows first, since callers mostly only look whether the key goes on.
    void seekEqual(const QVariantList& key)
    {
        const int n = static_cast<int>(key.size());
        bool whole = true;
        for (int i = 0; i < n && whole; ++i)
            whole = wholeLong(key[i], i);
        const KeyValues values = whole ? KeyValues() : storedKey(key);
        m_batch = kSeekRows;
        const EqualRead& read = equalRead(n);
        const int statement = m_movedOn ? read.statement : read.firstStatement;
        const int limit = m_movedOn ? kSeekRows : 1;
        Batch& rows = startBatch(read.read());
        sqlite3_stmt* s = m_rows.c().acquire(statement);
        for (int i = 0; i < n; ++i) {
            if (whole)
                sqlite3_bind_int64(s, i + 1, *static_cast<const int*>(key[i].constData()));
            else
                BindStored(s, i + 1, values[i]);
        }
        m_lastPiece = 0;
        m_lastTaken = readRows(rows, statement, s, 0, limit, read.read());
        m_movedOn = false;
        rows.epoch = m_rows.c().trustedEpoch();
        cancelDeferred();
        takeSought(rows, true);
        if (!m_noMatch && m_buffer.size() < m_batch)
            m_batch = 1;
    }

    // The rows a seek read as the buffer, the first found the current row; none: no match, and
    // no current row.
    void takeSought(Batch& rows, bool forward)
    {
        m_noMatch = rows.isEmpty();
        if (m_noMatch) {
            m_state = State::EOF_;
            m_onRow = false;
            dropBuffer();
            return;
        }
        loadBatch(rows, forward);
    }

    // The first row of the current index, read at once or, while this connection alone can
    // change the file, when it is first needed or before anything changes the file.
    void readFirst()
    {
        if (m_rows.c().holdsWriteLock()) {
            m_tail.reset();
            dropBuffer();
            m_onRow = false;
            m_state = State::Empty;
            m_failure.reset();
            m_deferred = true;
            if (!m_registered) {
                m_rows.c().defer(this);
                m_registered = true;
            }
            return;
        }
        cancelDeferred();
        loadBatch(fetch(first(true), nullptr, 0), true);
    }

    // The connection reads what was put off before the file changes; a failure is raised at
    // the cursor's next use.
    void readNow() override
    {
        m_registered = false;
        const vbrt::ErrObject pending = vbrt::Err();
        try {
            if (m_tail) {
                readTail();
            } else {
                loadBatch(fetch(first(true), nullptr, 0), true);
                m_deferred = false;
            }
        } catch (const vbrt::VbError& failure) {
            m_failure = failure;
            m_deferred = true; // raised at the next use
            vbrt::Err() = pending;
        }
    }

    // The rest of a seek's batch: the rows after (before) the one found, read from the read it
    // came from on, past the rows it gave, as many as the batch would have held. Nothing has
    // changed the file since the seek, so these are the rows the batch would have held.
    void readTail()
    {
        if (!m_tail)
            return;
        if (m_registered) {
            m_rows.c().undefer(this);
            m_registered = false;
        }
        const Tail t = std::move(*m_tail);
        m_tail.reset();
        Batch& more = m_spare;
        more.clear();
        more.columns = m_buffer.columns;
        readPieces(more, t.pieces, t.piece, t.taken, t.values.constData(), 0, t.wanted);
        if (more.isEmpty())
            return;
        if (t.forward) {
            appendRows(m_buffer, more);
        } else {
            more.reverse();
            appendRows(more, m_buffer);
            more.epoch = m_buffer.epoch;
            m_buffer.swap(more);
            m_pos = m_buffer.size() - 1;
        }
        // The current row is where it was, in lists that may have moved.
        viewBufferRow();
    }

    static void appendRows(Batch& to, const Batch& from)
    {
        const int at = to.size();
        const quint32 bytesAt = static_cast<quint32>(to.bytes.size());
        to.open(from.size());
        for (int r = 0; r < from.size(); ++r) {
            to.rowids[at + r] = from.rowids[r];
            for (int k = 0; k < to.columns; ++k) {
                Cell cell = from.cells[static_cast<qsizetype>(r) * to.columns + k];
                if (cell.kind == Cell::Text || cell.kind == Cell::Blob)
                    cell.bytes.at += bytesAt;
                to.cells[static_cast<qsizetype>(at + r) * to.columns + k] = cell;
            }
        }
        to.bytes.append(from.bytes);
        to.keep(at + from.size());
    }

    void readDeferred() const override
    {
        auto* self = const_cast<TableCursor*>(this);
        if (self->m_failure) {
            const vbrt::VbError failure = *self->m_failure;
            self->cancelDeferred();
            vbrt::Err().Set(failure);
            throw failure;
        }
        self->cancelDeferred();
        self->loadBatch(self->fetch(first(true), nullptr, 0), true);
    }

    void cancelDeferred()
    {
        if (m_registered) {
            m_rows.c().undefer(this);
            m_registered = false;
        }
        m_deferred = false;
        m_failure.reset();
        m_tail.reset();
    }

    // Lets the buffer go; its row is no longer the current one (another takes its place, or none).
    // The rows a move past the buffer reads. A buffer used up while the table stayed as it was
    // read: twice as many as before, up to 1,024. One that a write to the table left stale: as
    // many as were used of it before the write, so that a walk that writes each row it passes
    // reads one row a move, not a batch; a stale buffer used up reads twice as many, up to 16.
    int nextBatch(bool fresh, bool forward) const
    {
        if (fresh)
            return std::min(m_batch * 2, 1024);
        const qsizetype size = m_buffer.size();
        const qsizetype used = forward ? m_pos + 1 : size - m_pos;
        if (size > 0 && used >= 1 && used < size)
            return static_cast<int>(used);
        if (size == 1)
            return 1;
        return std::min(m_batch * 2, 16);
    }

    void dropBuffer()
    {
        m_view = nullptr;
        m_buffer.clear();
        m_pos = 0; // a move from the row kept reads from its key, not from a place in no batch
    }
    enum class State { Empty, BOF, EOF_, OnRow, Nowhere };

    QString column(int k) const { return m_plan->columns[k]; }

    // The plan of an index of the table (-1: the table's own order), built once and shared by
    // the table's cursors.
    std::shared_ptr<IndexPlan> planOf(int index) const
    {
        TableInfo& t = m_rows.t();
        auto found = t.indexPlans.constFind(index);
        if (found != t.indexPlans.constEnd())
            return found.value();
        auto plan = std::make_shared<IndexPlan>();
        if (index < 0) {
            t.indexPlans.insert(index, plan);
            return plan;
        }
        QStringList nullTests;
        for (const IndexField& f : t.def.Indexes[index].Fields) {
            const int p = t.def.fieldPosition(f.Name);
            if (p < 0)
                continue;
            if (t.def.Fields[p].Type == dbLong && plan->keys.size() < 64)
                plan->longKeys |= quint64(1) << plan->keys.size();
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

    // A read of the rows that hold a condition, in order (forward) or in reverse order.
    ReadPiece piece(bool forward, const QString& where) const
    {
        ReadPiece p;
        p.where = where;
        p.forward = forward;
        p.statement = m_rows.c().statementNumber(readSql(m_rows.t().selectList, where, forward));
        return p;
    }

    // The text of such a read, selecting the columns given; its row limit is bound last, or
    // given in the text.
    QString readSql(const QString& columns, const QString& where, bool forward, int limit = -1) const
    {
        QString text = QStringLiteral("SELECT %1 FROM %2").arg(columns, m_rows.t().quotedName);
        const QString condition = combine(where);
        if (!condition.isEmpty())
            text += QStringLiteral(" WHERE ") + condition;
        return text + QStringLiteral(" ORDER BY ") + orderBy(forward) +
               (limit < 0 ? QStringLiteral(" LIMIT ?") : QStringLiteral(" LIMIT %1").arg(limit));
    }

    // The piece's read selecting the rowid and only the fields read (in their order), so that
    // the engine does not make the values of the others for every row.
    int narrowStatement(const ReadPiece& piece, const SomeFields& fields) const
    {
        const QPair<int, quint64> key(piece.statement, fieldMask(fields));
        auto found = m_plan->narrowReads.constFind(key);
        if (found != m_plan->narrowReads.constEnd())
            return found.value();
        const QString text = readSql(selectedColumns(fields), piece.where, piece.forward);
        return m_plan->narrowReads.insert(key, m_rows.c().statementNumber(text)).value();
    }

    // The fields below the 64th a read of only some fields selects (those past it always are).
    static quint64 fieldMask(const SomeFields& fields)
    {
        quint64 mask = 0;
        for (const int k : fields.read)
            if (k < 64)
                mask |= quint64(1) << k;
        return mask;
    }

    // The select list of a read of only some fields: the rowid and those fields, in their order.
    QString selectedColumns(const SomeFields& fields) const
    {
        QStringList columns{QStringLiteral("rowid")};
        for (const int k : fields.read)
            columns << QuoteIdentifier(m_rows.t().def.Fields[k].Name);
        return columns.join(QStringLiteral(", "));
    }

    // The reads of a shape, built once per plan.
    enum Shape : quint64 { FirstShape = 0, LevelsShape = 2 };
    template <typename Build> const ReadPieces& shaped(quint64 key, Build build) const
    {
        auto found = m_plan->reads.constFind(key);
        if (found != m_plan->reads.constEnd())
            return found.value();
        return m_plan->reads.insert(key, build()).value();
    }

    // The first (forward) or last rows.
    const ReadPieces& first(bool forward) const
    {
        return shaped(FirstShape | (forward ? 4 : 0), [&] { return ReadPieces{piece(forward, QString())}; });
    }

    // Binds a read's values (key values by their place, the rowid); returns the place of its row
    // limit.
    static int bindPiece(sqlite3_stmt* s, const ReadPiece& piece, const QVariant* values, qint64 rowid)
    {
        int position = 1;
        for (const qint8 b : piece.binds) {
            if (b < 0)
                sqlite3_bind_int64(s, position++, rowid);
            else
                BindStored(s, position++, values[b]);
        }
        return position;
    }

    // The fields a walk's next batch reads (nullptr: all of them): those whose values were asked
    // for, the index's own (the next read continues from them) and any past the 64th. A field
    // first asked for later reads its row again, and is read by the batches after.
    const SomeFields* walkFields()
    {
        const int n = m_rows.fieldCount();
        const quint64 every = n >= 64 ? ~quint64(0) : (quint64(1) << n) - 1;
        if ((m_asked & every) == every)
            return nullptr; // every field asked for
        if (m_wantedAsked == m_asked && m_wantedPlan == m_plan.get() && m_wantedCount == n)
            return m_wanted.unread.empty() ? nullptr : &m_wanted; // as last time
        m_wantedAsked = m_asked;
        m_wantedPlan = m_plan.get();
        m_wantedCount = n;
        quint64 read = m_asked;
        for (int k : m_plan->keys)
            if (k < 64)
                read |= quint64(1) << k;
        m_wanted.read.clear();
        m_wanted.unread.clear();
        for (int i = 0; i < n; ++i)
            (i >= 64 || (read >> i & 1) != 0 ? m_wanted.read : m_wanted.unread).push_back(i);
        return m_wanted.unread.empty() ? nullptr : &m_wanted;
    }

    // Rows in the order the pieces read them (each reads forward or backward), taking the
    // pieces in turn until a batch is full. Each read is a finished statement: nothing stays
    // open over the table. The rows go into the spare batch, which loadBatch takes.
    Batch& fetch(const ReadPieces& pieces, const QVariant* values, qint64 rowid, int limit = -1,
                 const SomeFields* fields = nullptr)
    {
        Batch& rows = startBatch(fields);
        readPieces(rows, pieces, 0, 0, values, rowid, limit < 0 ? m_batch : limit, fields);
        rows.epoch = m_rows.c().trustedEpoch();
        return rows;
    }

    // The spare batch, emptied for a read of the fields given (nullptr: every one).
    Batch& startBatch(const SomeFields* fields)
    {
        Batch& rows = m_spare;
        rows.clear();
        rows.columns = m_rows.fieldCount();
        rows.partial = fields != nullptr;
        return rows;
    }

    // Appends up to limit rows of the pieces from the one at from on, passing over the first
    // skip rows of that one (rows taken from it before). Notes where the last row came from.
    void readPieces(Batch& rows, const ReadPieces& pieces, int from, int skip, const QVariant* values, qint64 rowid,
                    int limit, const SomeFields* fields = nullptr)
    {
        const int start = rows.size();
        const int skipped = skip;
        for (int p = from; p < pieces.size(); ++p, skip = 0) {
            const ReadPiece& piece = pieces[p];
            const int wanted = limit - (rows.size() - start);
            if (wanted <= 0)
                break;
            const int statement = fields ? narrowStatement(piece, *fields) : piece.statement;
            sqlite3_stmt* s = m_rows.c().acquire(statement);
            sqlite3_bind_int(s, bindPiece(s, piece, values, rowid), skip + wanted);
            const int read = readRows(rows, statement, s, skip, wanted, fields);
            if (read > 0) {
                m_lastPiece = p;
                m_lastTaken = read + (p == from ? skipped : 0);
            }
        }
    }

    // Steps the statement (bound, taken by its number) past skip rows and appends up to wanted
    // rows after them; returns how many. The statement is finished and given back; a failure of
    // the engine raises.
    int readRows(Batch& rows, int statement, sqlite3_stmt* s, int skip, int wanted, const SomeFields* fields)
    {
        int rc;
        const int first = rows.size();
        rows.open(wanted);
        qint64* rowids = rows.rowids.data() + first;
        Cell* cells = rows.cells.data() + static_cast<qsizetype>(first) * rows.columns;
        int read = 0;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (skip > 0) {
                --skip;
                continue;
            }
            rowids[read] = sqlite3_column_int64(s, 0);
            Cell* row = cells + static_cast<qsizetype>(read) * rows.columns;
            if (fields)
                readCells(s, 1, *fields, row, rows.bytes);
            else
                readCells(s, 1, rows.columns, row, rows.bytes);
            if (++read == wanted) {
                rc = SQLITE_DONE; // the limit: nothing more to step over
                break;
            }
        }
        rows.keep(first + read);
        const int extended = rc == SQLITE_DONE ? 0 : sqlite3_extended_errcode(m_rows.c().db);
        m_rows.c().giveBack(statement, s);
        if (rc != SQLITE_DONE)
            m_rows.c().raiseFailure(extended, m_rows.t().def.Name);
        return read;
    }

    // The view of the buffer's row at m_pos.
    void viewBufferRow()
    {
        m_view = m_buffer.cells.constData() + static_cast<qsizetype>(m_pos) * m_buffer.columns;
        m_viewPartial = m_buffer.partial;
        m_viewBytes = m_buffer.bytes.constData();
    }

    // The buffer's row at m_pos as the current one, read as of stamp (the table's stamp now).
    void setCurrentFromBuffer(quint64 stamp)
    {
        viewBufferRow();
        m_viewRowid = m_buffer.rowids[m_pos];
        m_readEpoch = m_buffer.epoch;
        m_onRow = true;
        m_currentDeleted = false;
        m_currentGeneration = stamp;
    }
    void setCurrentFromBuffer() { setCurrentFromBuffer(m_rows.stamp()); }

    // Takes the rows just read (the spare batch) as the buffer, its first (forward) or last row
    // as the current one.
    void loadBatch(Batch& rows, bool forward)
    {
        m_bufferGeneration = m_rows.stamp();
        if (rows.isEmpty()) {
            m_view = nullptr;
            m_buffer.clear();
            m_onRow = false;
            m_state = State::Empty;
            return;
        }
        if (!forward)
            rows.reverse();
        m_buffer.swap(rows);
        m_pos = forward ? 0 : m_buffer.size() - 1;
        m_state = State::OnRow;
        setCurrentFromBuffer();
    }

    // The reads that give the rows after (forward) or before a position given by the first
    // values of the key; inclusive takes the rows equal to it; withRowid starts after (before)
    // that rowid among the rows equal to the values.
    const ReadPieces& levels(const QVariant* values, int m, bool forward, bool inclusive, bool withRowid) const
    {
        quint64 nulls = 0;
        for (int i = 0; i < m && i < 48; ++i)
            if (!values[i].isValid())
                nulls |= quint64(1) << i;
        const auto build = [&] { return buildLevels(values, m, forward, inclusive, withRowid); };
        if (m >= 48) { // too long to name by its shape: built again each time
            m_scratch = build();
            return m_scratch;
        }
        return shaped(LevelsShape | (forward ? 4 : 0) | (inclusive ? 8 : 0) | (withRowid ? 16 : 0) | (quint64(m) << 5) |
                          (nulls << 11),
                      build);
    }

    ReadPieces buildLevels(const QVariant* values, int m, bool forward, bool inclusive, bool withRowid) const
    {
        ReadPieces pieces;
        const auto prefix = [&](int count, ReadPiece& piece, QStringList& parts) {
            for (int k = 0; k < count; ++k) {
                parts << QStringLiteral("%1 IS ?").arg(column(k));
                piece.binds.push_back(static_cast<qint8>(k));
            }
        };
        const auto add = [&](ReadPiece& binds, const QStringList& parts) {
            ReadPiece p = piece(forward, parts.join(QStringLiteral(" AND ")));
            p.binds = binds.binds;
            pieces.push_back(p);
        };
        if (withRowid) {
            ReadPiece binds;
            QStringList parts;
            prefix(m, binds, parts);
            parts << (forward ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?"));
            binds.binds.push_back(-1);
            add(binds, parts);
        }
        for (int i = m - 1; i >= 0; --i) {
            const bool last = i == m - 1 && !withRowid;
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
                ReadPiece binds;
                QStringList parts;
                prefix(i, binds, parts);
                if (!condition.isEmpty()) {
                    parts << condition;
                    if (condition.endsWith(QLatin1Char('?')))
                        binds.binds.push_back(static_cast<qint8>(i));
                }
                add(binds, parts);
            }
        }
        return pieces;
    }

    // The current row as last read, for its rowid and key values alone: a batch that holds only
    // some fields always holds the index's own, so its row is not read whole for them.
    RowView keyView() const
    {
        return m_view ? RowView{m_viewRowid, nullptr, m_view, m_viewBytes}
                      : RowView{m_current.rowid, m_current.raw.constData(), nullptr, nullptr};
    }

    // The key values of a row, and the reads after (before) it.
    void keyOf(const RowView& row, KeyValues& key) const
    {
        for (int k : m_plan->keys)
            key.push_back(row.value(k));
    }

    const ReadPieces& after(const RowView& row, KeyValues& key) const
    {
        if (m_plan->keys.isEmpty())
            return rowidOnly(true);
        keyOf(row, key);
        return levels(key.constData(), static_cast<int>(key.size()), true, false, true);
    }

    const ReadPieces& before(const RowView& row, KeyValues& key) const
    {
        if (m_plan->keys.isEmpty())
            return rowidOnly(false);
        keyOf(row, key);
        return levels(key.constData(), static_cast<int>(key.size()), false, false, true);
    }

    // The table's own order: the rows after (before) a rowid.
    const ReadPieces& rowidOnly(bool forward) const
    {
        return shaped(LevelsShape | (forward ? 4 : 0) | 16, [&] {
            ReadPiece p = piece(forward, forward ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?"));
            p.binds.push_back(-1);
            return ReadPieces{p};
        });
    }

    // The rest of a seek's batch, still to be read (see readTail).
    struct Tail {
        ReadPieces pieces;
        KeyValues values;
        int piece = 0;  // the read the row found came from
        int taken = 0;  // the rows that read gave
        int wanted = 0; // the rows still to read
        bool forward = true;
    };
    std::optional<Tail> m_tail;
    int m_lastPiece = 0; // of the last read: the read its last row came from, and its rows
    int m_lastTaken = 0;
    int m_index = -1;
    bool m_registered = false;              // on the connection's list of reads put off
    std::optional<vbrt::VbError> m_failure; // of a read put off, done by the connection
    std::shared_ptr<IndexPlan> m_plan;
    Batch m_buffer;
    Batch m_spare;             // the next batch is read into it, and it becomes the buffer
    SomeFields m_wanted;       // the fields a walk's next batch reads (walkFields)
    quint64 m_wantedAsked = 0; // the fields asked for and the plan m_wanted was made for
    const IndexPlan* m_wantedPlan = nullptr;
    int m_wantedCount = -1;
    mutable ReadPieces m_scratch;
    EqualRead m_equal;
    bool m_movedOn = true; // moved on to a next row since the last equal seek (or none made yet)
    int m_pos = 0;
    int m_batch = kSeekRows;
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
