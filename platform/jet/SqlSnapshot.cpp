// Snapshots of SQL statements: every row read at once into memory, each column typed as the
// table field it comes from, or by its first value when it is computed.

#include "platform/jet/JetErrors.h"
#include "platform/jet/MemoryRecordset.h"
#include "platform/jet/RowAccess.h"
#include "platform/jet/SqliteDatabase.h"
#include "platform/jet/Values.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>

namespace jet::detail {

RecordsetPtr MakeSqlSnapshot(const std::shared_ptr<Connection>& connection, const QString& sql,
                             const QVariantList& values)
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
    if (const StatementEffect effect = EffectOf(s); effect != StatementEffect::Read) {
        try {
            connection->changing(); // raises inside a transaction the engine rolled back
        } catch (...) {
            connection->giveBack(s);
            throw;
        }
        if (effect == StatementEffect::Structure)
            ++connection->structureChanges;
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
                case QMetaType::LongLong:
                    f.Type = dbLong;
                    break;
                case QMetaType::Double:
                    f.Type = dbDouble;
                    break;
                case QMetaType::QByteArray:
                    f.Type = dbLongBinary;
                    break;
                default:
                    f.Type = dbMemo;
                    break;
                }
            }
            if (f.Type == dbLong && raw.typeId() == QMetaType::LongLong &&
                (raw.toLongLong() > std::numeric_limits<int>::max() ||
                 raw.toLongLong() < std::numeric_limits<int>::min()))
                row[i] = raw;
            else
                row[i] = f.Type < 0 ? raw : FromStored(f, raw);
        }
        table->rows.push_back(std::move(row));
    }
    const int extended = sqlite3_extended_errcode(connection->db);
    connection->giveBack(s);
    if (rc != SQLITE_DONE)
        connection->raiseFailure(extended, QStringLiteral("snapshot: %1").arg(sql));
    for (Field& f : table->fields)
        if (f.Type < 0)
            f.Type = dbMemo;
    return std::make_unique<MemoryRecordset>(table, RecordsetType::Snapshot, nullptr);
}

} // namespace jet::detail
