#pragma once
// What table cursors and dynasets over an SQLite table share (internal to the layer): the current
// row, read again when the table was written since it was read; the fields' values and sizes; the
// edit buffer of AddNew and Edit and its storing; bookmarks; and the deletion of the current row.

#include "platform/jet/JetErrors.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/RowAccess.h"

#include <QByteArray>
#include <QVector>

namespace jet::detail {

// A bookmark is the row's rowid; a bookmark of any other size raises 3159.
QByteArray rowidBookmark(qint64 rowid);
qint64 bookmarkRowid(const QByteArray& bookmark);

// The edit buffer of AddNew and Edit. Its lists are kept from one edit to the next, so that
// an edit allocates nothing; they mean something only while an edit is in progress.
struct EditBuffer {
    EditMode mode = EditMode::None;
    qint64 rowid = 0;
    QVector<QVariant> raw;
    QVector<bool> changed;
    // Edit: the row as it was read, the table's write stamp then and the connection's trusted
    // epoch when it was read (0: unknown).
    QVector<QVariant> original;
    quint64 stamp = 0;
    quint64 epoch = 0;

    // Ends the edit (AddNew, Edit or an update stored or cancelled).
    void end()
    {
        mode = EditMode::None;
        rowid = 0;
        stamp = 0;
        epoch = 0;
    }
};

class SqlCursorBase : public Recordset {
protected:
    SqlCursorBase(std::shared_ptr<Connection> c, std::shared_ptr<TableInfo> t) : m_rows(std::move(c), std::move(t)) {}

    // 3420 when the cursor or its database is closed.
    void check() const
    {
        if (m_closed || !m_rows.c().db)
            Connection::raiseClosed();
    }

    // A row where it lies: the cursor's own copy (raw) or its cells in a batch.
    struct RowView {
        qint64 rowid;
        const QVariant* raw;
        const Cell* cells;
        const char* bytes;
        QVariant value(int field) const { return raw ? raw[field] : cells[field].stored(bytes); }
    };

    // The current row, read again when something was written since it was read.
    RowView current() const
    {
        const RowView row = currentView();
        return m_view && m_viewPartial ? currentWhole() : row;
    }
    // The same, where it lies, perhaps in a batch that holds only some of its fields.
    RowView currentView() const;

    // A table cursor may put its first read off (see DeferredRead); whatever needs its
    // position settles it first.
    void settle() const
    {
        if (m_deferred)
            readDeferred();
    }
    virtual void readDeferred() const {}

    qint64 currentRowid() const { return m_view ? m_viewRowid : m_current.rowid; }
    // The current row as last read, without reading it again (unless its batch holds only some
    // of its fields: see whole()).
    RowView here() const
    {
        if (m_view && m_viewPartial)
            return whole();
        return m_view ? RowView{m_viewRowid, nullptr, m_view, m_viewBytes}
                      : RowView{m_current.rowid, m_current.raw.constData(), nullptr, nullptr};
    }
    // The current row of a batch that holds only some of its fields, read whole by its rowid into
    // the cursor's own copy. A row that has gone since is marked deleted and left in the batch.
    RowView whole() const;
    // whole() for the current row, 3167 when it has gone.
    RowView currentWhole() const;

    // Copies the current row out of the batch it is read from, before that batch goes.
    void materialize() const;

    // The row just read as the current one; epoch: the connection's trusted epoch of the read.
    void setCurrent(const Row& row, quint64 epoch);

public:
    QString Name() const override { return m_rows.t().def.Name; }
    bool Updatable() const override { return !m_rows.c().readOnly; }
    void Close() override { m_closed = true; }
    const QVector<Field>& Fields() const override { return m_rows.t().def.Fields; }

    QVariant Value(int field) const override;
    QByteArray Chunk(int field, qint64 offset, qint64 length) const override;
    qint64 FieldSize(int field) const override;
    void SetValue(int field, const QVariant& value) override;

    void AddNew() override;
    void Edit() override;
    void CancelUpdate() override;
    EditMode GetEditMode() const override { return m_edit.mode; }

    QByteArray LastModified() const override;
    QByteArray Bookmark() const override;

    bool HasCurrent() const override;
    void Delete() override;

protected:
    FieldNames& fieldNames() const override { return m_rows.t().fieldNames; }

    // Stores the edit buffer; returns the rowid written. An edit that gives every field the
    // value it holds, with nothing written to the table since the row was read, writes nothing
    // (written is then false). rowIsEdit tells whether the stored row is now exactly the edit
    // buffer's values (see RowAccess::update), which the buffer keeps after the edit ends.
    qint64 store(bool* written = nullptr, bool* rowIsEdit = nullptr);

    RowAccess m_rows;
    bool m_closed = false;
    bool m_onRow = false;
    mutable Row m_current;
    mutable const Cell* m_view = nullptr; // the current row inside the cursor's batch, if it is there
    mutable bool m_viewPartial = false;   // that batch left some fields Unread
    // The fields (of the first 64) whose values were asked for: a walk's later batches read those
    // and the index's own fields alone.
    mutable quint64 m_asked = 0;
    mutable const char* m_viewBytes = nullptr;
    mutable qint64 m_viewRowid = 0;
    mutable bool m_currentDeleted = false;
    mutable quint64 m_currentGeneration = 0;
    mutable quint64 m_readEpoch = 0; // the connection's trusted epoch when the current row was read
    mutable bool m_deferred = false; // the position is still to be read
    EditBuffer m_edit;
    qint64 m_lastModified = 0;
    bool m_hasLastModified = false;
};

} // namespace jet::detail
