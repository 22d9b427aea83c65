#pragma once
// A cursor over rows: a table in the order of one of its indexes (Seek works there), a dynaset
// (the rows a query chose, kept by key and read fresh, updatable) or a snapshot (a static copy).
// Every kind offers the same moves and field access; writes on a read-only kind raise 3027.

#include "platform/jet/Types.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace jet {

enum class RecordsetType { Table = 1, Dynaset = 2, Snapshot = 4 };
enum class EditMode { None = 0, InProgress = 1, Add = 2 };

class Recordset {
public:
    virtual ~Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    virtual RecordsetType Type() const = 0;
    virtual QString Name() const = 0; // the table name, or the query text
    virtual bool Updatable() const = 0;
    virtual void Close() = 0;

    // Fields, in table order.
    virtual const QVector<Field>& Fields() const = 0;
    int FieldCount() const { return static_cast<int>(Fields().size()); }
    // The position of a field (case-blind); 3265 when there is none.
    int FieldIndex(const QString& name) const;
    bool HasField(const QString& name) const;

    // Values of the current row (or of the row being added or edited). Null is an invalid
    // QVariant; Booleans read as bool, dates as QDateTime, texts as QString, binaries as
    // QByteArray, numbers as int, float or double by type. No current row: 3021.
    virtual QVariant Value(int field) const = 0;
    QVariant Value(const QString& field) const { return Value(FieldIndex(field)); }
    QVariant operator[](const QString& field) const { return Value(field); }
    bool IsNull(const QString& field) const { return !Value(field).isValid(); }
    // Part of a long binary or memo value: up to length bytes from offset (empty past its end).
    virtual QByteArray Chunk(int field, qint64 offset, qint64 length) const;
    QByteArray Chunk(const QString& field, qint64 offset, qint64 length) const
    {
        return Chunk(FieldIndex(field), offset, length);
    }
    // The stored size in bytes of a long binary or memo value (0 when Null).
    virtual qint64 FieldSize(int field) const;

    // Sets a value of the row being added or edited (3020 when neither). Null: QVariant().
    virtual void SetValue(int field, const QVariant& value);
    void SetValue(const QString& field, const QVariant& value) { SetValue(FieldIndex(field), value); }

    // Moves. The current row after a move past either end is none, with EOF or BOF set.
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    void Move(int rows);
    virtual bool IsEOF() const = 0;
    virtual bool IsBOF() const = 0;
    // True when there is a current row.
    virtual bool HasCurrent() const = 0;
    // Rows in the recordset (a table: every row; a dynaset or snapshot: every row it holds).
    virtual qint64 RecordCount() const = 0;
    // The current row's place, 0..100, as a percentage of the rows.
    virtual double PercentPosition() const;

    // Table cursors: the index that orders the rows ("" = the table's own order) and Seek.
    virtual QString CurrentIndex() const;
    virtual void SetIndex(const QString& name); // 3015 when the table has no such index
    // Seek with "=", "<", "<=", ">", ">=" on the first values of the current index's key;
    // NoMatch() tells whether a row was found. Needs a current index (3019); 3251 on kinds
    // other than a table cursor.
    virtual void Seek(const QString& comparison, const QVariantList& key);
    bool NoMatch() const { return m_noMatch; }

    // Finds on every kind: the first, last, next or previous row for which the test holds.
    bool FindFirst(const std::function<bool(const Recordset&)>& test);
    bool FindLast(const std::function<bool(const Recordset&)>& test);
    bool FindNext(const std::function<bool(const Recordset&)>& test);
    bool FindPrevious(const std::function<bool(const Recordset&)>& test);

    // Writes (3027 on a read-only kind). AddNew gives a new row whose auto-number is already
    // set; Update stores the row being added or edited; the current row stays as it was.
    virtual void AddNew();
    virtual void Edit();
    virtual void Update();
    virtual void CancelUpdate();
    virtual void Delete();
    virtual EditMode GetEditMode() const;

    // Bookmarks name a row; a clone shares them. A deleted row's bookmark gives 3167.
    virtual QByteArray Bookmark() const = 0;
    virtual void SetBookmark(const QByteArray& bookmark) = 0;
    virtual QByteArray LastModified() const;
    // A second cursor over the same rows, with its own index and no current row yet.
    virtual std::unique_ptr<Recordset> Clone() const = 0;
    // Re-runs the query (dynasets and snapshots) or re-reads the table.
    virtual void Requery();

protected:
    Recordset() = default;
    // Where FieldIndex and HasField keep their answers: the cursor's own, or one that cursors
    // over the same fields share.
    virtual FieldNames& fieldNames() const { return m_fieldNames; }
    bool m_noMatch = false;

private:
    mutable FieldNames m_fieldNames;
};

using RecordsetPtr = std::unique_ptr<Recordset>;

} // namespace jet
