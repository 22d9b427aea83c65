// Single rows of one SQLite table: read by rowid, checked and stored as the engine stores them.

#include "platform/jet/RowAccess.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Statement.h"

#include <sqlite3.h>

namespace jet::detail {

QVariant rawColumn(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                          sqlite3_column_bytes(s, column)));
    case SQLITE_BLOB: {
        const void* blob = sqlite3_column_blob(s, column);
        return QVariant(QByteArray(static_cast<const char*>(blob), sqlite3_column_bytes(s, column)));
    }
    default:
        return QVariant();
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

bool RowAccess::fetchByRowid(qint64 rowid, Row& row) const
{
    sqlite3_stmt* s =
        m_c->acquire(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(m_t->selectList, m_t->quotedName));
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

void RowAccess::validate(const QVector<QVariant>& raw, const QVector<bool>& changed, bool adding) const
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

qint64 RowAccess::insert(const QVector<QVariant>& raw, const QVector<bool>& changed)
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
                                                    .arg(m_t->quotedName, columns.join(QStringLiteral(", ")),
                                                         marks.join(QStringLiteral(", ")));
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

void RowAccess::update(qint64 rowid, const QVector<QVariant>& raw, const QVector<bool>& changed)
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

void RowAccess::remove(qint64 rowid)
{
    if (m_c->readOnly)
        RaiseJet(errReadOnly);
    const qint64 changes =
        m_c->run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_t->quotedName), {rowid}, false);
    written();
    if (changes == 0)
        RaiseJet(errRecordDeleted);
}

} // namespace jet::detail
