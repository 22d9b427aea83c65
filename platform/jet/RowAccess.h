#pragma once
// Reading and writing single rows of one SQLite table (internal to the layer), shared by table
// cursors and dynasets: a row by its rowid, and the checks and statements of a stored row.

#include "platform/jet/Connection.h"

#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace jet::detail {

struct Row {
    qint64 rowid = 0;
    QVector<QVariant> raw; // as stored
};

// A stored value as a batch of rows keeps it: a whole number or a double in place, a text (as
// UTF-8) or a binary value as its bytes in the batch's bytes, made a QString or QByteArray only
// when it is read. Unread: a field the batch did not read (its cursor reads the row again).
struct Cell {
    enum Kind : qint8 { Null, Integer, Real, Text, Blob, Unread };
    Kind kind = Null;
    union {
        qint64 integer = 0;
        double real;
        struct {
            quint32 at;
            quint32 size;
        } bytes;
    };

    // The value as rawColumn gives it (a text of no bytes is "", a blob of none a null array).
    QVariant stored(const char* bytes) const
    {
        switch (kind) {
        case Integer:
            return QVariant(integer);
        case Real:
            return QVariant(real);
        case Text:
            return QVariant(QString::fromUtf8(bytes + this->bytes.at, this->bytes.size));
        case Blob:
            return QVariant(this->bytes.size ? QByteArray(bytes + this->bytes.at, this->bytes.size) : QByteArray());
        default:
            return QVariant();
        }
    }
};

// The columns first..first+count-1 of the statement's current row as cells, their texts and
// binary values appended to bytes.
void readCells(sqlite3_stmt* s, int first, int count, Cell* out, QByteArray& bytes);
// The same for a statement that selects only some of the fields, in the order of fields.read:
// column first + i into out[fields.read[i]], the cells of fields.unread left Unread.
struct SomeFields {
    std::vector<int> read, unread;
};
void readCells(sqlite3_stmt* s, int first, const SomeFields& fields, Cell* out, QByteArray& bytes);

// A column of the statement's current row as stored: qint64, double, QString, QByteArray, or an
// invalid QVariant for Null.
QVariant rawColumn(sqlite3_stmt* s, int column);
// The rowid (column 0) and the fields (columns 1 on) of the statement's current row.
void readRow(sqlite3_stmt* s, int fieldCount, Row& row);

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

    bool fetchByRowid(qint64 rowid, Row& row) const;

    // The checks the engine makes when a row is stored.
    void validate(const QVector<QVariant>& raw, const QVector<bool>& changed, bool adding) const;

    // Stores a new row; returns its rowid.
    qint64 insert(const QVector<QVariant>& raw, const QVector<bool>& changed);

    // Stores the changed values of a row. With rowIsRaw, tells whether the row now holds exactly
    // raw, as it would be read again: the values were taken from a row read at readEpoch (the
    // connection's trusted epoch then, 0 when unknown).
    void update(qint64 rowid, const QVector<QVariant>& raw, const QVector<bool>& changed, quint64 readEpoch = 0,
                bool* rowIsRaw = nullptr);

    void remove(qint64 rowid);

private:
    // The statement that adds a row with the given fields, or changes them; the last one is
    // remembered, since a cursor mostly writes the same fields row after row.
    int maskedStatement(bool inserting, const QVector<bool>& changed);
    // Runs a statement binding the changed values (when given), then the rowid; returns the
    // number of rows it changed. Raises as Connection::run does.
    qint64 runWrite(int sql, const QVector<QVariant>* raw, const QVector<bool>* changed, qint64 rowid);

    // Whether SQLite stores every changed value exactly as given (its type and value unchanged
    // by the column's affinity), so that reading the row again gives raw back.
    bool storedAsGiven(const QVector<QVariant>& raw, const QVector<bool>& changed) const;
    // The affinity of each field's column: 'I'nteger, 'T'ext, 'B'lob (none), 'R'eal, 'N'umeric,
    // '?' when missing; found once per structure of the table.
    const QVector<char>& affinities() const;
    bool onlyCountingTriggers() const;

    struct Remembered {
        QVector<bool> changed;
        int statement = -1;
    };

    std::shared_ptr<Connection> m_c;
    std::shared_ptr<TableInfo> m_t;
    std::shared_ptr<quint64> m_written;
    Remembered m_lastInsert, m_lastUpdate;
};

} // namespace jet::detail
