// The members table cursors and dynasets share: the current row, field values, the edit buffer,
// bookmarks and the deletion of the current row.

#include "platform/jet/SqlCursorBase.h"

#include "platform/jet/Statement.h"
#include "platform/jet/Values.h"

#include "platform/vbrt/Err.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace jet::detail {

namespace {

// Whether two stored values are the same value of the same storage class, bit for bit.
bool sameStored(const QVariant& a, const QVariant& b)
{
    // Null equals Null here, unlike in SQL, so setting a Null field to Null counts as no change.
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && !b.isValid();
    // The integer 1 and the double 1.0 are different stored values, even though they compare equal
    // as numbers.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::LongLong:
        return a.toLongLong() == b.toLongLong();
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); // -0.0 and NaNs as stored
    }
    case QMetaType::QString:
        return a.toString() == b.toString();
    case QMetaType::QByteArray:
        return a.toByteArray() == b.toByteArray();
    default:
        // An unexpected type counts as different, which makes store write the row rather than skip
        // it.
        return false;
    }
}

} // namespace

// The bookmark is the eight bytes of the rowid in the machine's own order, to be read back by
// bookmarkRowid.
QByteArray rowidBookmark(qint64 rowid)
{
    return QByteArray(reinterpret_cast<const char*>(&rowid), sizeof rowid);
}

qint64 bookmarkRowid(const QByteArray& bookmark)
{
    qint64 rowid = 0;
    // The length must match exactly before the copy, or memcpy would read past a shorter array.
    // Whether the row still exists is not looked at here.
    if (bookmark.size() != sizeof rowid)
        RaiseJet(errNotABookmark);
    std::memcpy(&rowid, bookmark.constData(), sizeof rowid);
    return rowid;
}

// Gives the current row either as values (raw) or as cells of a batch, with the other pointer
// null. Raises when there is no current row or when it has been deleted.
SqlCursorBase::RowView SqlCursorBase::currentView() const
{
    settle();
    if (!m_onRow)
        RaiseJet(errNoCurrentRecord);
    // The table may have changed since the row was read. The view is turned into m_current first,
    // because the fetch goes by m_current.rowid and the old values must survive if the row has
    // gone.
    if (m_currentGeneration != m_rows.stamp()) {
        materialize();
        m_currentDeleted = !m_rows.fetchByRowid(m_current.rowid, m_current);
        // Noted even when the row was not found, so asking again raises at once without another
        // fetch until something else changes.
        m_currentGeneration = m_rows.stamp();
        m_readEpoch = m_rows.c().trustedEpoch();
    }
    if (m_currentDeleted)
        RaiseJet(errRecordDeleted);
    return m_view ? RowView{m_viewRowid, nullptr, m_view, m_viewBytes}
                  : RowView{m_current.rowid, m_current.raw.constData(), nullptr, nullptr};
}

// Reads the whole row behind a batch view and drops the view. If the row has gone it marks it
// deleted and keeps the view: materialize tells the two apart by m_view, currentWhole by
// m_currentDeleted.
SqlCursorBase::RowView SqlCursorBase::whole() const
{
    Row row;
    if (!m_rows.fetchByRowid(m_viewRowid, row)) {
        m_currentDeleted = true;
        return RowView{m_viewRowid, nullptr, m_view, m_viewBytes};
    }
    m_current = std::move(row);
    m_readEpoch = m_rows.c().trustedEpoch();
    m_currentGeneration = m_rows.stamp();
    m_view = nullptr;
    return RowView{m_current.rowid, m_current.raw.constData(), nullptr, nullptr};
}

SqlCursorBase::RowView SqlCursorBase::currentWhole() const
{
    const RowView row = whole();
    if (m_currentDeleted)
        RaiseJet(errRecordDeleted);
    return row;
}

void SqlCursorBase::materialize() const
{
    if (!m_view)
        return;
    // The batch lacks some of the fields, so the row is read again; a row that was found is then
    // already in m_current.
    if (m_viewPartial) {
        whole();
        if (!m_view)
            return;
        // Gone: the key fields the batch holds are kept, the others Null.
    }
    m_current.rowid = m_viewRowid;
    const int n = m_rows.fieldCount();
    m_current.raw.resize(n);
    QVariant* raw = m_current.raw.data();
    // Texts and binary values are copied out of the batch's bytes, so m_current no longer depends
    // on the batch. An Unread cell becomes Null.
    for (int i = 0; i < n; ++i)
        raw[i] = m_view[i].stored(m_viewBytes);
    m_view = nullptr;
}

// For a row just read: the stamp is taken now, so the values serve until the table changes. epoch
// is the connection's trusted epoch at the reading, which Edit later hands to update.
void SqlCursorBase::setCurrent(const Row& row, quint64 epoch)
{
    m_view = nullptr;
    m_current = row;
    m_readEpoch = epoch;
    m_onRow = true;
    m_currentDeleted = false;
    m_currentGeneration = m_rows.stamp();
}

QVariant SqlCursorBase::Value(int field) const
{
    check();
    if (field < 0 || field >= m_rows.fieldCount())
        RaiseJet(errItemNotFound);
    const Field& f = std::as_const(m_rows.t().def.Fields)[field];
    // While adding or editing, values come from the edit buffer, so after AddNew they can be read
    // without a current row.
    if (m_edit.mode != EditMode::None)
        return FromStored(f, m_edit.raw[field]);
    // One bit per field asked for: field 3 sets the bit worth 8. Fields from 64 on are not
    // recorded, as the shift would be undefined.
    if (field < 64)
        m_asked |= quint64(1) << field;
    RowView row = currentView();
    // The batch did not read this field. currentWhole gives raw values or raises, so the cells are
    // not used after it.
    if (row.cells && row.cells[field].kind == Cell::Unread)
        row = currentWhole();
    if (row.raw)
        return FromStored(f, row.raw[field]);
    const Cell& cell = row.cells[field];
    switch (cell.kind) {
    case Cell::Integer:
        // A whole-number field reads its whole number as an int, as FromStoredInteger has it.
        if (f.Type == dbLong || f.Type == dbInteger || f.Type == dbByte)
            return QVariant(static_cast<int>(cell.integer));
        return FromStoredInteger(f, cell.integer);
    case Cell::Real:
        return FromStoredReal(f, cell.real);
    case Cell::Text:
    case Cell::Blob:
        return FromStored(f, cell.stored(row.bytes));
    default:
        return QVariant();
    }
}

QByteArray SqlCursorBase::Chunk(int field, qint64 offset, qint64 length) const
{
    check();
    if (field < 0 || field >= m_rows.fieldCount())
        RaiseJet(errItemNotFound);
    if (offset < 0 || length <= 0)
        return QByteArray();
    // The buffer may hold a value not stored yet, so the part is cut from that and not from the
    // table.
    if (m_edit.mode != EditMode::None)
        return Recordset::Chunk(field, offset, length);
    const RowView row = current();
    // Read only the part asked for, straight from the stored value.
    sqlite3_stmt* s =
        m_rows.c().acquire(QStringLiteral("SELECT substr(CAST(%1 AS BLOB), ?1, ?2) FROM %2 WHERE rowid = ?3")
                               .arg(QuoteIdentifier(m_rows.t().def.Fields[field].Name), m_rows.t().quotedName));
    // substr counts from 1, hence the plus one, and the CAST makes it count bytes instead of
    // characters. Offset 4 with length 3 asks for bytes 5 to 7, counted from 1.
    sqlite3_bind_int64(s, 1, offset + 1);
    sqlite3_bind_int64(s, 2, length);
    sqlite3_bind_int64(s, 3, row.rowid);
    QByteArray bytes;
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
    m_rows.c().giveBack(s);
    return bytes;
}

qint64 SqlCursorBase::FieldSize(int field) const
{
    check();
    if (field < 0 || field >= m_rows.fieldCount())
        RaiseJet(errItemNotFound);
    const QVariant raw = m_edit.mode != EditMode::None ? m_edit.raw[field] : current().value(field);
    if (!raw.isValid())
        return 0;
    // Text is measured in UTF-8 bytes, not characters: "é" counts 2.
    return raw.typeId() == QMetaType::QByteArray ? raw.toByteArray().size() : raw.toString().toUtf8().size();
}

void SqlCursorBase::SetValue(int field, const QVariant& value)
{
    check();
    if (m_edit.mode == EditMode::None)
        RaiseJet(errUpdateWithoutAddNewOrEdit);
    if (field < 0 || field >= m_rows.fieldCount())
        RaiseJet(errItemNotFound);
    const Field& f = m_rows.t().def.Fields[field];
    const int type = value.typeId();
    if (f.Type == dbLong && (type == QMetaType::Int || type == QMetaType::LongLong) && !value.isNull()) {
        // A whole number for a Long field, the value mostly given: stored as ToStored stores it.
        const qint64 n = type == QMetaType::Int ? *static_cast<const int*>(value.constData())
                                                : *static_cast<const qint64*>(value.constData());
        // Checked before the buffer is touched: 2147483647 is taken, while 2147483648 raises and
        // leaves the old value.
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            RaiseJet(errNumericOverflow);
        QVariant& stored = m_edit.raw[field];
        // Replaces the value in place, without an assignment. The new one is made from a qint64,
        // so its type is LongLong, which bindStored and sameStored test for.
        stored.~QVariant();
        new (&stored) QVariant(n);
    } else {
        m_edit.raw[field] = ToStored(f, value);
    }
    // Set last, so a value that raised on conversion does not mark the field as changed.
    m_edit.changed[field] = true;
}

// Needs no current row and leaves it alone. An edit already in progress is discarded, as its
// buffer is filled anew.
void SqlCursorBase::AddNew()
{
    check();
    if (m_rows.c().readOnly)
        RaiseJet(errReadOnly);
    m_edit.mode = EditMode::Add;
    m_edit.rowid = 0;
    m_edit.stamp = 0;
    // Every value Null and none given, in the kept lists: only the values set are cleared.
    const int n = m_rows.fieldCount();
    m_edit.raw.resize(n);
    for (QVariant& value : m_edit.raw) {
        if (value.isValid()) {
            value.~QVariant();
            new (&value) QVariant();
        }
    }
    m_edit.changed.fill(false, n);
    if (m_rows.t().autoField >= 0) {
        // The new row's number is known at once and never handed out again.
        m_edit.raw[m_rows.t().autoField] = m_rows.c().reserveCounter(m_rows.t());
        // Marked as given, so insert writes the number and reports it to the counter. Cancelling
        // leaves a gap in the numbering.
        m_edit.changed[m_rows.t().autoField] = true;
    }
}

void SqlCursorBase::Edit()
{
    check();
    if (m_rows.c().readOnly)
        RaiseJet(errReadOnly);
    // Read before the mode is set, so a missing or deleted row raises without leaving the cursor
    // in an edit.
    const RowView row = current();
    m_edit.mode = EditMode::InProgress;
    m_edit.rowid = row.rowid;
    // Copied into the kept lists (two of them, so that setting a value copies nothing more).
    const int n = m_rows.fieldCount();
    m_edit.raw.resize(n);
    m_edit.original.resize(n);
    QVariant* raw = m_edit.raw.data();
    QVariant* original = m_edit.original.data();
    for (int i = 0; i < n; ++i)
        raw[i] = original[i] = row.value(i);
    m_edit.changed.fill(false, n);
    // The stamp lets store see whether the table changed after this point; the epoch goes on to
    // update.
    m_edit.stamp = m_rows.stamp();
    m_edit.epoch = m_readEpoch;
}

void SqlCursorBase::CancelUpdate()
{
    check();
    if (m_edit.mode == EditMode::None)
        RaiseJet(errUpdateWithoutAddNewOrEdit);
    m_edit.end();
}

QByteArray SqlCursorBase::LastModified() const
{
    check();
    if (!m_hasLastModified)
        RaiseJet(errNoCurrentRecord);
    return rowidBookmark(m_lastModified);
}

QByteArray SqlCursorBase::Bookmark() const
{
    check();
    return rowidBookmark(current().rowid);
}

bool SqlCursorBase::HasCurrent() const
{
    if (m_closed)
        return false;
    // A question, not an operation: a row that has gone leaves no pending error behind.
    const vbrt::ErrObject pending = vbrt::Err();
    // settle is inside the try as well, so a failure while finishing a pending move also answers
    // false.
    try {
        settle();
        if (!m_onRow)
            return false;
        current();
        return true;
    } catch (const vbrt::VbError&) {
        // Raising has filled the shared error object, so its earlier content is put back.
        vbrt::Err() = pending;
        return false;
    }
}

void SqlCursorBase::Delete()
{
    check();
    if (m_edit.mode != EditMode::None)
        m_edit.end();
    m_rows.remove(current().rowid);
    // The cursor keeps the deleted row (a table cursor its key, a dynaset its place), so the next
    // move continues from there.
    m_currentDeleted = true;
    // Taken after the removal has moved the stamp. With both marks set, currentView raises for the
    // deleted row without trying to fetch it.
    m_currentGeneration = m_rows.stamp();
}

qint64 SqlCursorBase::store(bool* written, bool* rowIsEdit)
{
    if (rowIsEdit)
        *rowIsEdit = false;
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
        // The write can be skipped when nothing in the table changed since Edit and the values set
        // equal the original ones. If the stamp has moved, the row is written even with equal
        // values, since another write may have replaced them. On a read-only connection update
        // must be reached, because it raises the error.
        bool same = m_edit.stamp == m_rows.stamp() && !m_rows.c().readOnly;
        for (int i = 0; same && i < m_edit.raw.size(); ++i)
            if (m_edit.changed[i] && !sameStored(m_edit.raw[i], m_edit.original[i]))
                same = false;
        if (same) {
            // The checks still run, so an edit that breaks a rule fails whether or not a write is
            // needed.
            m_rows.validate(m_edit.raw, m_edit.changed, false);
            if (written)
                *written = false;
        } else {
            m_rows.update(rowid, m_edit.raw, m_edit.changed, m_edit.epoch, rowIsEdit);
        }
    }
    // Reached only on success. When the insert or update raises, the buffer and the mode stay, so
    // the values can be corrected and stored again.
    m_edit.end();
    // Also set when the write was skipped, so LastModified names the row just edited.
    m_lastModified = rowid;
    m_hasLastModified = true;
    return rowid;
}

} // namespace jet::detail
