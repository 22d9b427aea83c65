// Single rows of one SQLite table: read by rowid, checked and stored as the engine stores them.

#include "platform/jet/RowAccess.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Statement.h"

#include <sqlite3.h>

#include <cmath>

namespace jet::detail {

namespace {

// BindStored, the whole numbers and Nulls that rows mostly hold bound here without the call.
int bindStored(sqlite3_stmt* statement, int position, const QVariant& stored)
{
    // A Null has to be caught first: an invalid QVariant has no value to read, and the test below
    // would send it to BindStored.
    if (!stored.isValid())
        return sqlite3_bind_null(statement, position);
    // The type must be exactly LongLong, because the next step reads the payload as a qint64
    // without conversion. A whole number held as an int goes on to BindStored instead.
    const int type = stored.typeId();
    if (type == QMetaType::LongLong)
        return sqlite3_bind_int64(statement, position, *static_cast<const qint64*>(stored.constData()));
    return BindStored(statement, position, stored);
}

} // namespace

QVariant rawColumn(sqlite3_stmt* s, int column)
{
    // The switch asks for the storage class of this row's value, not the column's declared type,
    // so one column can give a qint64 in one row and a QString in the next.
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    case SQLITE_TEXT:
        // The length comes from SQLite rather than from a terminator, so a text with a zero byte
        // inside is read whole.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                          sqlite3_column_bytes(s, column)));
    case SQLITE_BLOB: {
        // For a blob of no bytes SQLite returns a null pointer, and the QByteArray built from it
        // is null; storedAsGiven allows for that.
        const void* blob = sqlite3_column_blob(s, column);
        return QVariant(QByteArray(static_cast<const char*>(blob), sqlite3_column_bytes(s, column)));
    }
    default:
        return QVariant();
    }
}

namespace {

// One column of the statement's current row as a cell. The value is used on this thread alone,
// before the statement moves on, which SQLite allows for the values it hands out this way.
inline void readCell(sqlite3_stmt* s, int column, Cell& out, QByteArray& bytes)
{
    sqlite3_value* v = sqlite3_column_value(s, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out.kind = Cell::Integer;
        out.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        out.kind = Cell::Real;
        out.real = sqlite3_value_double(v);
        break;
    case SQLITE_NULL:
        // The union is reset along with the kind, so a cell array used for another row keeps no
        // old number behind a Null.
        out.kind = Cell::Null;
        out.integer = 0;
        break;
    case SQLITE_TEXT: {
        // The text is asked for before its size: that call settles the UTF-8 form, and the size
        // then counts the bytes of that form.
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int size = sqlite3_value_bytes(v);
        out.kind = Cell::Text;
        // The place is noted before the append. With 10 bytes already in the batch, a text of 5
        // gets at = 10 and size = 5, and the batch grows to 15. An offset is kept, not a pointer,
        // because a later append may move the buffer.
        out.bytes = {static_cast<quint32>(bytes.size()), static_cast<quint32>(size)};
        bytes.append(text, size);
        break;
    }
    // Blobs are the one storage class left here. An empty one comes as a null pointer with size 0
    // and appends nothing.
    default: {
        const int size = sqlite3_value_bytes(v);
        const char* blob = static_cast<const char*>(sqlite3_value_blob(v));
        out.kind = Cell::Blob;
        out.bytes = {static_cast<quint32>(bytes.size()), static_cast<quint32>(size)};
        bytes.append(blob, size);
        break;
    }
    }
}

} // namespace

// Needs room for count cells at out. The bytes are appended and not cleared, so several rows can
// share one buffer and the offsets of earlier cells stay right.
void readCells(sqlite3_stmt* s, int first, int count, Cell* out, QByteArray& bytes)
{
    for (int i = 0; i < count; ++i)
        readCell(s, first + i, out[i], bytes);
}

void readCells(sqlite3_stmt* s, int first, const SomeFields& fields, Cell* out, QByteArray& bytes)
{
    // Columns are consecutive while cells are placed by field number. With first = 1 and read =
    // {0, 3}, column 1 goes to out[0] and column 2 to out[3].
    int column = first;
    for (const int k : fields.read)
        readCell(s, column++, out[k], bytes);
    // Marked explicitly, because a cell left as Null would pass for a stored Null, whereas Unread
    // makes SqlCursorBase::Value read the row again.
    for (const int k : fields.unread)
        out[k].kind = Cell::Unread;
}

void readRow(sqlite3_stmt* s, int fieldCount, Row& row)
{
    row.rowid = sqlite3_column_int64(s, 0);
    // Into the row's own values when it holds them alone, without allocating again.
    row.raw.resize(fieldCount);
    // data() detaches a list that is shared with another Row, so a copy taken earlier keeps its
    // values. Writing through the pointer then avoids a sharing check for every field.
    QVariant* out = row.raw.data();
    for (int i = 0; i < fieldCount; ++i) {
        // Integers are built here to spare the call; the result is the same as rawColumn's.
        if (sqlite3_column_type(s, i + 1) == SQLITE_INTEGER)
            out[i] = QVariant(static_cast<qint64>(sqlite3_column_int64(s, i + 1)));
        else
            out[i] = rawColumn(s, i + 1);
    }
}

// Returns false when the table has no row with this rowid, and then leaves row as it was.
// SqlCursorBase relies on that to keep the rowid and values of a row that has been deleted.
bool RowAccess::fetchByRowid(qint64 rowid, Row& row) const
{
    // A negative number means the statement has not been made yet. It is kept in the TableInfo, so
    // cursors sharing that table compose the text once.
    if (m_t->fetchSql < 0)
        m_t->fetchSql = m_c->statementNumber(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(m_t->selectList, m_t->quotedName));
    sqlite3_stmt* s = m_c->acquire(m_t->fetchSql);
    sqlite3_bind_int64(s, 1, rowid);
    const int rc = sqlite3_step(s);
    const bool found = rc == SQLITE_ROW;
    if (found)
        readRow(s, fieldCount(), row);
    // The error code is read before the statement goes back, as later calls on the connection may
    // replace it. The statement goes back before anything is raised, so a failure does not keep
    // it.
    const int extended = sqlite3_extended_errcode(m_c->db);
    m_c->giveBack(m_t->fetchSql, s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_c->raiseFailure(extended, m_t->def.Name);
    return found;
}

// Raises on the first rule broken, in this order: required, zero length, key. When adding, fields
// that were not given are checked too, since they would be stored as Null. When updating, the
// first two rules look at changed fields alone, so an old value that breaks them does not block a
// change elsewhere.
void RowAccess::validate(const QVector<QVariant>& raw, const QVector<bool>& changed, bool adding) const
{
    const TableInfo& t = *m_t;
    for (int i : t.requiredFields)
        if ((adding || changed[i]) && !raw[i].isValid())
            RaiseJet(errRequiredNull, t.def.Fields[i].Name);
    // Null passes this test; it is the business of the required check above.
    for (int i : t.zeroLengthChecked)
        if ((adding || changed[i]) && raw[i].isValid() && raw[i].toString().isEmpty())
            RaiseJet(errZeroLength, t.def.Fields[i].Name);
    // Key fields are tested whether changed or not, because a row without a complete key must not
    // be stored.
    for (int i : t.keyFields)
        if (!raw[i].isValid())
            RaiseJet(errPrimaryKeyNull);
}

int RowAccess::maskedStatement(bool inserting, const QVector<bool>& changed)
{
    Remembered& last = inserting ? m_lastInsert : m_lastUpdate;
    // A statement of -1 means nothing is remembered yet. Otherwise the same set of fields as last
    // time skips building the mask and looking it up.
    if (last.statement >= 0 && last.changed == changed)
        return last.statement;
    // One character per field makes the key: in a table of five fields with 0 and 3 changed it is
    // "10010". The values play no part, so rows that differ only in values share a statement.
    QByteArray mask(fieldCount(), '0');
    for (int i = 0; i < fieldCount(); ++i)
        if (changed[i])
            mask[i] = '1';
    QHash<QByteArray, int>& cache = inserting ? m_t->insertSql : m_t->updateSql;
    auto cached = cache.constFind(mask);
    if (cached == cache.constEnd()) {
        QString sql;
        if (inserting) {
            QStringList columns, marks;
            for (int i = 0; i < fieldCount(); ++i) {
                if (!changed[i])
                    continue;
                columns << QuoteIdentifier(m_t->def.Fields[i].Name);
                // Marks are numbered over the given fields, not by field position: with fields 0
                // and 3 given they are ?1 and ?2. The binding loop in insert counts the same way.
                marks << QStringLiteral("?%1").arg(marks.size() + 1);
            }
            // SQL has no form with an empty column list, so a row with nothing given needs DEFAULT
            // VALUES.
            sql = columns.isEmpty()
                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_t->quotedName)
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_t->quotedName, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        } else {
            QStringList sets;
            for (int i = 0; i < fieldCount(); ++i)
                if (changed[i])
                    sets << QStringLiteral("%1 = ?%2")
                                .arg(QuoteIdentifier(m_t->def.Fields[i].Name))
                                .arg(sets.size() + 1);
            // The rowid takes the number after the last value: two changed fields use ?1 and ?2,
            // and the rowid is ?3. runWrite depends on this. At least one field must be changed,
            // which update ensures by returning early.
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                      .arg(m_t->quotedName, sets.join(QStringLiteral(", ")))
                      .arg(sets.size() + 1);
        }
        // The iterator from the insertion replaces cached, which stood at the end and may no
        // longer be valid once the hash has grown.
        cached = QHash<QByteArray, int>::const_iterator(cache.insert(mask, m_c->statementNumber(sql)));
    }
    last.changed = changed;
    last.changed.detach(); // the caller goes on writing into its own
    last.statement = cached.value();
    return last.statement;
}

qint64 RowAccess::insert(const QVector<QVariant>& raw, const QVector<bool>& changed)
{
    if (m_c->readOnly)
        RaiseJet(errReadOnly);
    validate(raw, changed, true);
    const int sql = maskedStatement(true, changed);
    // An auto-number given in the row must also reach the table's counter, which makes this two
    // writes instead of one.
    const bool counted = m_t->autoField >= 0 && raw[m_t->autoField].isValid();
    // Outside a transaction the savepoint makes the row and the counter stand or fall together.
    // With a transaction open none is made, and undoing is left to that transaction.
    const bool ownSavepoint = counted && m_c->txLevel == 0;
    if (ownSavepoint)
        m_c->exec(QStringLiteral("SAVEPOINT jet_write"));
    try {
        m_c->changing();
        sqlite3_stmt* statement = m_c->acquire(sql);
        int position = 1;
        const int count = fieldCount();
        const bool* given = changed.constData();
        const QVariant* values = raw.constData();
        // Position advances for given fields alone, matching the marks made by maskedStatement.
        for (int i = 0; i < count; ++i)
            if (given[i])
                bindStored(statement, position++, values[i]);
        const int rc = sqlite3_step(statement);
        const int extended = rc == SQLITE_DONE ? SQLITE_DONE : sqlite3_extended_errcode(m_c->db);
        m_c->giveBack(sql, statement);
        if (rc != SQLITE_DONE)
            m_c->raiseFailure(extended, QStringLiteral("adding a row to %1").arg(m_t->def.Name));
        // Moves the stamp on, so cursors that compare it read their current row again.
        written();
        // Taken at once, before another insert on this connection can replace it.
        const qint64 rowid = sqlite3_last_insert_rowid(m_c->db);
        if (counted)
            m_c->storedCounterValue(*m_t, raw[m_t->autoField].toLongLong());
        if (ownSavepoint)
            m_c->exec(QStringLiteral("RELEASE jet_write"));
        return rowid;
    } catch (...) {
        if (ownSavepoint) {
            m_c->changing();
            // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE has to
            // follow. It runs through sqlite3_exec directly, so that the exception being handled
            // is the one that goes on to the caller.
            sqlite3_exec(m_c->db, "ROLLBACK TO jet_write; RELEASE jet_write", nullptr, nullptr, nullptr);
            m_c->counters.clear();
        }
        throw;
    }
}

// Binds the changed values in field order and then the rowid. Without raw, as for a deletion,
// position stays 1 and the rowid becomes ?1; with two changed fields it becomes ?3.
qint64 RowAccess::runWrite(int sql, const QVector<QVariant>* raw, const QVector<bool>* changed, qint64 rowid)
{
    m_c->changing();
    sqlite3_stmt* statement = m_c->acquire(sql);
    int position = 1;
    if (raw) {
        for (int i = 0; i < fieldCount(); ++i) {
            if (!(*changed)[i])
                continue;
            const int rc = BindStored(statement, position++, (*raw)[i]);
            if (rc != SQLITE_OK) {
                m_c->giveBack(sql, statement);
                RaiseSqlite(m_c->db, rc,
                            QStringLiteral("statement: %1").arg(QString::fromUtf8(m_c->numbered[size_t(sql)].sql)));
            }
        }
    }
    sqlite3_bind_int64(statement, position, rowid);
    int rc;
    // Runs the statement to its end, passing over rows it may return, so that the write is
    // complete before the changes are counted.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    const int extended = sqlite3_extended_errcode(m_c->db);
    // Counts the rows changed by the statement itself, without those changed by triggers. It is
    // read before another statement can overwrite it.
    const qint64 changes = sqlite3_changes64(m_c->db);
    m_c->giveBack(sql, statement);
    if (rc != SQLITE_DONE)
        m_c->raiseFailure(extended,
                          QStringLiteral("statement: %1").arg(QString::fromUtf8(m_c->numbered[size_t(sql)].sql)));
    return changes;
}

void RowAccess::update(qint64 rowid, const QVector<QVariant>& raw, const QVector<bool>& changed, quint64 readEpoch,
                       bool* rowIsRaw)
{
    // Cleared first, so the early return and every raise below leave it false.
    if (rowIsRaw)
        *rowIsRaw = false;
    if (m_c->readOnly)
        RaiseJet(errReadOnly);
    validate(raw, changed, false);
    // With nothing changed no statement runs and the stamp stays, so other cursors need not read
    // again. The checks have still been made.
    if (!changed.contains(true))
        return;
    // The row will hold exactly the values given when the row they were taken from was read
    // while nothing else could change the file and nothing changed it since, SQLite stores each
    // changed value as given, and the statement changes that one row and nothing else (no
    // trigger).
    const bool known =
        rowIsRaw && readEpoch != 0 && readEpoch == m_c->epoch && m_c->holdsWriteLock() && storedAsGiven(raw, changed);
    // The total includes rows changed by triggers, while changes does not. If the update sets off
    // triggers that write two rows, the total rises by 3 and others is 2.
    const qint64 totalBefore = known ? sqlite3_total_changes64(m_c->db) : 0;
    const qint64 changes = runWrite(maskedStatement(false, changed), &raw, &changed, rowid);
    if (known) {
        // Changes beyond the row's own are the triggers': the counted writes' change only their
        // counts, so with no other trigger on the table the row still holds what was given.
        const qint64 others = sqlite3_total_changes64(m_c->db) - totalBefore - 1;
        *rowIsRaw = changes == 1 && (others == 0 || onlyCountingTriggers());
    }
    written();
    // No row matched the rowid, so the row was deleted after the cursor read it.
    if (changes == 0)
        RaiseJet(errRecordDeleted);
    // A number written into the auto-number field by hand is reported to the counter, as insert
    // does.
    if (m_t->autoField >= 0 && changed[m_t->autoField] && raw[m_t->autoField].isValid())
        m_c->storedCounterValue(*m_t, raw[m_t->autoField].toLongLong());
}

const QVector<char>& RowAccess::affinities() const
{
    // The mark is the count of structure changes plus one, so a mark of 0 does not match even
    // before the first change.
    if (m_t->affinitiesAt == m_c->structureChanges + 1)
        return m_t->affinities;
    // SQLite's own rules for a column's affinity, from its declared type.
    m_t->affinities.clear();
    if (m_t->catalogued) {
        QHash<QString, char> byName;
        sqlite3_stmt* s = m_c->acquire(QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
        BindValue(s, 1, m_t->def.Name);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))).toUpper();
            // The order of the tests matters, as the first match wins. "VARCHAR(20)" gives 'T' and
            // "DATETIME" matches nothing and stays 'N', but "FLOATING POINT" gives 'I', because
            // POINT contains INT.
            char affinity = 'N';
            if (type.contains(QLatin1String("INT")))
                affinity = 'I';
            else if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
                     type.contains(QLatin1String("TEXT")))
                affinity = 'T';
            else if (type.contains(QLatin1String("BLOB")) || type.isEmpty())
                affinity = 'B';
            else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
                     type.contains(QLatin1String("DOUB")))
                affinity = 'R';
            byName.insert(NameKey(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))),
                          affinity);
        }
        m_c->giveBack(s);
        for (const Field& f : m_t->def.Fields)
            m_t->affinities.push_back(byName.value(NameKey(f.Name), '?'));
    }
    m_t->affinitiesAt = m_c->structureChanges + 1;
    return m_t->affinities;
}

bool RowAccess::onlyCountingTriggers() const
{
    if (m_t->triggersAt == m_c->structureChanges + 1)
        return m_t->onlyCountingTriggers;
    // The prefix is compared with substr rather than LIKE, so an underscore in it is not a
    // wildcard and case counts.
    sqlite3_stmt* s = m_c->acquire(
        QStringLiteral("SELECT count(*), count(*) FILTER (WHERE substr(name, 1, length(?2)) = ?2) FROM sqlite_master "
                       "WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"));
    BindValue(s, 1, m_t->def.Name);
    BindValue(s, 2, QLatin1String(kCountingTriggerPrefix));
    // True needs at least one trigger, and the prefix on each of them: three triggers with two
    // prefixed give 3 and 2, hence false. With no trigger it is false as well.
    m_t->onlyCountingTriggers = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) > 0 &&
                                sqlite3_column_int64(s, 0) == sqlite3_column_int64(s, 1);
    m_c->giveBack(s);
    m_t->triggersAt = m_c->structureChanges + 1;
    return m_t->onlyCountingTriggers;
}

bool RowAccess::storedAsGiven(const QVector<QVariant>& raw, const QVector<bool>& changed) const
{
    // Only the layer's own tables: no rowid column among the fields, declared types as made.
    if (!m_t->catalogued)
        return false;
    const QVector<char>& affinity = affinities();
    // Guards the indexing below, which takes one affinity per field.
    if (affinity.size() != fieldCount())
        return false;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!changed[i] || !raw[i].isValid())
            continue; // unchanged, or Null
        const int type = raw[i].typeId();
        const char a = affinity[i];
        bool same = false;
        if (type == QMetaType::LongLong) {
            // A real column would give 5 back as 5.0, and a text column as "5", so neither counts
            // as unchanged.
            same = a == 'I' || a == 'N' || a == 'B';
        } else if (type == QMetaType::Double) {
            // NaN is stored as Null; a real column keeps a whole number as an integer, so -0.0
            // comes back as 0.0.
            const double d = *static_cast<const double*>(raw[i].constData());
            // Integer and numeric columns are left out because they turn 2.0 into the integer 2.
            same = (a == 'R' || a == 'B') && !std::isnan(d) && !(d == 0.0 && std::signbit(d));
        } else if (type == QMetaType::QString) {
            // Text other than valid UTF-16 changes on its way to UTF-8; "" comes back non-null.
            const QString& text = *static_cast<const QString*>(raw[i].constData());
            // A numeric column is refused because it would turn the text "12" into the number 12.
            same = (a == 'T' || a == 'B') && !text.isEmpty() && text.isValidUtf16();
        } else if (type == QMetaType::QByteArray) {
            // An empty blob comes back as a null byte array.
            same = a == 'B' && !static_cast<const QByteArray*>(raw[i].constData())->isEmpty();
        }
        if (!same)
            return false;
    }
    return true;
}

void RowAccess::remove(qint64 rowid)
{
    if (m_c->readOnly)
        RaiseJet(errReadOnly);
    if (m_t->deleteSql < 0)
        m_t->deleteSql = m_c->statementNumber(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_t->quotedName));
    // No values are passed, so the rowid is the one parameter bound.
    const qint64 changes = runWrite(m_t->deleteSql, nullptr, nullptr, rowid);
    written();
    // Nothing deleted means the row had already gone; that is reported, not passed over.
    if (changes == 0)
        RaiseJet(errRecordDeleted);
}

} // namespace jet::detail
