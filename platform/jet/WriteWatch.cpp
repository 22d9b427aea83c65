// Counted writes on SQLite: a watch is a row of MSysJetWatches (its count of writes and the count
// last marked) and, for each table it watches, three triggers that add one to the count after a
// row is added, deleted or updated in the fields named. The triggers live in the file, so every
// program's writes count; a connection may turn its own off (the engine's triggers off for it).
// A trigger names the watch's row by its rowid, the cheapest update the engine has (about half
// the cost of one by the watch's name).

#include "platform/jet/JetErrors.h"
#include "platform/jet/SqliteDatabase.h"

#include "platform/vbrt/Err.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace jet::detail {

namespace {

const QString kWatches = QStringLiteral("MSysJetWatches");

// Names the triggers take whole (letters, digits and the underscore), so that each trigger's
// name says its watch, table and kind of write.
bool plainName(const QString& name, bool underscore)
{
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(), [underscore](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || (underscore && c == QLatin1Char('_'));
    });
}

QString triggerPrefix(const QString& watch)
{
    return QLatin1String(kCountingTriggerPrefix) + watch + QLatin1Char('_');
}

// The name and SQL of every trigger of the watch whose counts are the row, in the order they are
// made.
std::vector<std::pair<QString, QString>> watchTriggers(const QString& watch, qint64 row,
                                                       const std::vector<WatchedTable>& tables)
{
    const QString count =
        QStringLiteral(" BEGIN UPDATE %1 SET Writes = Writes + 1 WHERE rowid = %2; END").arg(kWatches).arg(row);
    std::vector<std::pair<QString, QString>> made;
    for (const WatchedTable& table : tables) {
        QString fields;
        if (!table.Fields.isEmpty()) {
            QStringList quoted;
            for (const QString& field : table.Fields)
                quoted << QuoteIdentifier(field);
            fields = QStringLiteral(" OF ") + quoted.join(QStringLiteral(", "));
        }
        for (const auto& [kind, event] :
             {std::pair{"insert", QStringLiteral("INSERT")}, std::pair{"update", QStringLiteral("UPDATE") + fields},
              std::pair{"delete", QStringLiteral("DELETE")}}) {
            const QString name = triggerPrefix(watch) + table.Table + QLatin1Char('_') + QLatin1String(kind);
            made.emplace_back(name, QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3")
                                            .arg(QuoteIdentifier(name), event, QuoteIdentifier(table.Table)) +
                                        count);
        }
    }
    return made;
}

} // namespace

bool SqliteDatabase::UnwrittenSinceMark(const QString& watch, const std::vector<WatchedTable>& tables)
{
    if (!plainName(watch, false) || tables.empty() ||
        std::any_of(tables.begin(), tables.end(), [](const WatchedTable& t) { return !plainName(t.Table, true); }))
        RaiseJet(errInvalidArgument);
    m_connection->checkOpen();
    if (m_connection->readOnly)
        return false;

    // What the file holds: the watch's triggers, and its row of counts when their table exists.
    std::vector<std::pair<QString, QString>> found;
    bool countsTable = false;
    sqlite3_stmt* s = m_connection->acquire(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE (type = 'trigger' AND substr(name, 1, "
                       "length(?1)) = ?1) OR (type = 'table' AND name = ?2)"));
    const QString prefix = triggerPrefix(watch);
    BindValue(s, 1, prefix);
    BindValue(s, 2, kWatches);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto text = [s](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
        };
        if (text(0) == QLatin1String("table"))
            countsTable = true;
        else
            found.emplace_back(text(1), text(2));
    }
    m_connection->giveBack(s);
    std::sort(found.begin(), found.end());

    const vbrt::ErrObject pending = vbrt::Err();
    const auto rowOf = [this, &watch](bool& unwritten) -> std::optional<qint64> {
        sqlite3_stmt* row =
            m_connection->acquire(QStringLiteral("SELECT rowid, Writes = Mark FROM MSysJetWatches WHERE Name = ?1"));
        BindValue(row, 1, watch);
        std::optional<qint64> id;
        if (sqlite3_step(row) == SQLITE_ROW) {
            id = sqlite3_column_int64(row, 0);
            unwritten = sqlite3_column_int(row, 1) != 0;
        }
        m_connection->giveBack(row);
        return id;
    };
    bool countsReadable = true;
    try {
        bool unwritten = false;
        const std::optional<qint64> row = countsTable ? rowOf(unwritten) : std::nullopt;
        if (row) {
            std::vector<std::pair<QString, QString>> wanted = watchTriggers(watch, *row, tables);
            std::sort(wanted.begin(), wanted.end());
            if (found == wanted)
                return unwritten; // when not, the writes since the mark are what differ
        }
    } catch (const vbrt::VbError&) {
        vbrt::Err() = pending;
        countsReadable = false; // a table of that name that is not the counts: made again
    }

    // The triggers made again from what the tables say, within a savepoint of their own: any
    // trigger of the watch that is not wanted as it stands goes first.
    BeginTrans();
    try {
        if (!countsReadable)
            m_connection->exec(QStringLiteral("DROP TABLE MSysJetWatches"));
        m_connection->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS MSysJetWatches(Name TEXT NOT NULL UNIQUE, "
                                          "Writes INTEGER NOT NULL, Mark INTEGER NOT NULL)"));
        m_connection->run(QStringLiteral("INSERT OR IGNORE INTO MSysJetWatches(Name, Writes, Mark) VALUES(?1, 0, -1)"),
                          {watch});
        bool unwritten = false;
        const std::optional<qint64> row = rowOf(unwritten);
        if (!row)
            RaiseJet(errInvalidArgument);
        const std::vector<std::pair<QString, QString>> wanted = watchTriggers(watch, *row, tables);
        for (const auto& trigger : found)
            if (std::find(wanted.begin(), wanted.end(), trigger) == wanted.end())
                m_connection->exec(QStringLiteral("DROP TRIGGER %1").arg(QuoteIdentifier(trigger.first)));
        for (const auto& trigger : wanted)
            if (std::find(found.begin(), found.end(), trigger) == found.end())
                m_connection->exec(trigger.second);
        m_connection->run(QStringLiteral("UPDATE MSysJetWatches SET Writes = max(Writes, Mark) + 1 WHERE rowid = ?1"),
                          {*row});
        m_connection->invalidateSchema();
        CommitTrans();
    } catch (const vbrt::VbError&) {
        vbrt::IgnoringErrors([this] { Rollback(); });
        m_connection->invalidateSchema();
        vbrt::Err() = pending;
    }
    return false;
}

namespace {

// Runs the change of the watch's row when the table of counts exists.
void changeWatch(Connection& connection, const QString& sql, const QString& watch)
{
    connection.checkOpen();
    if (connection.readOnly)
        return;
    sqlite3_stmt* s = connection.acquire(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'MSysJetWatches'"));
    const bool made = sqlite3_step(s) == SQLITE_ROW;
    connection.giveBack(s);
    if (made)
        connection.run(sql, {watch});
}

} // namespace

void SqliteDatabase::MarkWrites(const QString& watch)
{
    changeWatch(*m_connection, QStringLiteral("UPDATE MSysJetWatches SET Mark = Writes WHERE Name = ?1"), watch);
}

void SqliteDatabase::CountWrite(const QString& watch)
{
    changeWatch(*m_connection, QStringLiteral("UPDATE MSysJetWatches SET Writes = Writes + 1 WHERE Name = ?1"), watch);
}

void SqliteDatabase::CountWrites(bool counted)
{
    // Raises nothing: a scope's end turns counting on again whatever became of the database.
    const bool wasOn = m_uncounted == 0;
    m_uncounted = counted ? std::max(0, m_uncounted - 1) : m_uncounted + 1;
    const bool on = m_uncounted == 0;
    if (on == wasOn || !m_connection->isOpen())
        return;
    if (!on) {
        // The engine's switch turns every trigger off: only where all of the file's triggers
        // are counting ones, so that no other trigger of the file is ever left out.
        m_triggersOff = false;
        try {
            sqlite3_stmt* s = m_connection->acquire(QStringLiteral(
                "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, length(?1)) <> ?1 "
                "LIMIT 1"));
            BindValue(s, 1, QLatin1String(kCountingTriggerPrefix));
            const bool others = sqlite3_step(s) == SQLITE_ROW;
            m_connection->giveBack(s);
            m_triggersOff = !others;
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        if (!m_triggersOff)
            return;
    } else if (!m_triggersOff) {
        return;
    }
    sqlite3_db_config(m_connection->db, SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr);
}

} // namespace jet::detail
