/*
 * Serves Jet-style tables, fields, indexes and transactions out of an SQLite file. A database
 * object checks each structural request and hands the work to a shared Connection, which owns the
 * SQLite handle, the cached table descriptions, the reusable statements, the automatic numbers and
 * the transaction level. What an SQLite declaration cannot hold, such as exact field types and
 * index flags, stays in three catalogue tables inside the file, so a structural change writes
 * schema and catalogue in one transaction and then drops the cached descriptions. Lookups go
 * through findTable: first the cache, then the catalogue, last SQLite's own schema.
 */
#include "platform/jet/SqliteDatabase.h"
#include "platform/jet/FileAccess.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Text.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/GroupFolders.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

#include <cctype>
#include <cstring>

namespace jet::detail {

namespace {

// The engine keeps no count of the memory it takes: nothing reads that count, and keeping it
// takes a lock and two tallies on each of the many small allocations of every statement run.
// Set as the library loads, before anything can start the engine (which then refuses it).
[[maybe_unused]] const int kMemoryCountOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// Key and TableKey hold the NameKey of the table's name, which ties the rows of the three tables
// together. IF NOT EXISTS lets the list run again on a file that has them. refreshSchemaVersion
// counts these three names, so a table added here must be added to that test too.
const char* const kCatalogue[] = {
    "CREATE TABLE IF NOT EXISTS MSysJetTables(Key TEXT NOT NULL PRIMARY KEY, Name TEXT NOT NULL, NextCounter INTEGER "
    "NOT NULL DEFAULT 1)",
    "CREATE TABLE IF NOT EXISTS MSysJetFields(TableKey TEXT NOT NULL, Ordinal INTEGER NOT NULL, Name TEXT NOT NULL, "
    "Type INTEGER NOT NULL, "
    "Size INTEGER NOT NULL, Attributes INTEGER NOT NULL, Required INTEGER NOT NULL, AllowZeroLength INTEGER NOT NULL, "
    "PRIMARY KEY(TableKey, Ordinal))",
    "CREATE TABLE IF NOT EXISTS MSysJetIndexes(TableKey TEXT NOT NULL, Ordinal INTEGER NOT NULL, Name TEXT NOT NULL, "
    "SqlName TEXT NOT NULL, "
    "Fields TEXT NOT NULL, IsPrimary INTEGER NOT NULL, IsUnique INTEGER NOT NULL, IgnoreNulls INTEGER NOT NULL, "
    "IsRequired INTEGER NOT NULL, "
    "PRIMARY KEY(TableKey, Ordinal))",
};

// The declaration is coarser than the field's type: currency and date both become REAL, and text,
// memo and GUID share the default branch. The exact type is read back from MSysJetFields, not from
// here. The text columns carry the layer's collation, so comparing or indexing them needs a
// connection that knows it.
QString declaredType(const Field& field)
{
    switch (field.Type) {
    case dbBoolean:
        return QStringLiteral("BOOLEAN");
    case dbByte:
        return QStringLiteral("TINYINT");
    case dbInteger:
        return QStringLiteral("SMALLINT");
    case dbLong:
        return QStringLiteral("INTEGER");
    case dbCurrency:
        return QStringLiteral("REAL");
    case dbSingle:
        return QStringLiteral("FLOAT");
    case dbDouble:
        return QStringLiteral("DOUBLE");
    case dbDate:
        return QStringLiteral("REAL");
    case dbBinary:
    case dbLongBinary:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT COLLATE ") + QString::fromLatin1(kCollationName);
    }
}

// The gate in front of declaredType, whose default branch would turn an unknown type number into a
// text column without complaint.
bool validType(int type)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbDate:
    case dbBinary:
    case dbText:
    case dbLongBinary:
    case dbMemo:
    case dbGUID:
        return true;
    default:
        return false;
    }
}

// A field of a table made outside the layer, from its declared SQLite type.
Field fieldFromDeclared(const QString& name, const QString& declared)
{
    // The tests below look for parts of the upper-cased type and the first match wins, so their
    // order counts: TINYINT and BIGINT both contain INT and become dbLong, while DATETIME passes
    // the number tests and becomes dbDate. A column declared without a type becomes dbLongBinary.
    const QString t = declared.toUpper();
    Field f;
    f.Name = name;
    // With this set, finishTable leaves the field out of zeroLengthChecked: a table made elsewhere
    // gave no rule against empty text.
    f.AllowZeroLength = true;
    if (t.contains(QLatin1String("BOOL")))
        f.Type = dbBoolean;
    else if (t.contains(QLatin1String("INT")))
        f.Type = dbLong;
    else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
             t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM")))
        f.Type = dbDouble;
    else if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        f.Type = dbDate;
    else if (t.contains(QLatin1String("BLOB")) || t.isEmpty())
        f.Type = dbLongBinary;
    else
        f.Type = dbMemo;
    return f;
}

// The whole MSys prefix is reserved, not just the three catalogue names, and case does not matter.
// Such tables are left out of the listings of the file, and CreateTable and RenameTable refuse
// such a name.
bool isCatalogueName(const QString& name)
{
    return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// One line per field in index order, a sign and then the name: A ascending and B descending are
// stored as +A, a line feed, -B. decodeIndexFields and the rows already in files depend on this
// form.
QString encodeIndexFields(const QVector<IndexField>& fields)
{
    QStringList parts;
    for (const IndexField& f : fields)
        parts << (f.Descending ? QStringLiteral("-") : QStringLiteral("+")) + f.Name;
    return parts.join(QLatin1Char('\n'));
}

QVector<IndexField> decodeIndexFields(const QString& text)
{
    QVector<IndexField> fields;
    // The first character is taken off as the sign whatever it is, and anything but a minus means
    // ascending. Empty parts are skipped, so an empty text gives an empty list and not a field
    // without a name.
    for (const QString& part : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        fields.push_back(IndexField{part.mid(1), part.startsWith(QLatin1Char('-'))});
    return fields;
}

// Works out everything in a TableInfo that follows from its definition. findTable calls it last,
// once fields and indexes are complete, because the positions and lists below are built from them.
void finishTable(TableInfo& info)
{
    info.quotedName = QuoteIdentifier(info.def.Name);
    // The rowid comes first in the select list, so field i of the table is column i + 1 of a row
    // read with it.
    QStringList columns{QStringLiteral("rowid")};
    info.autoField = -1;
    for (int i = 0; i < info.def.Fields.size(); ++i) {
        // Positions are renumbered from 0 in list order. RenameField and DeleteField use them as
        // the Ordinal in the catalogue, so the stored ordinals of a table must run 0, 1, 2 without
        // a gap.
        info.def.Fields[i].OrdinalPosition = i;
        columns << QuoteIdentifier(info.def.Fields[i].Name);
        // The first automatic field wins; autoField stays -1 when the table has none.
        if (info.def.Fields[i].isAutoIncrement() && info.autoField < 0)
            info.autoField = i;
    }
    info.selectList = columns.join(QStringLiteral(", "));
    info.requiredFields.clear();
    info.keyFields.clear();
    info.zeroLengthChecked.clear();
    info.insertSql.clear();
    info.updateSql.clear();
    // Statement numbers start at 0, so -1 cannot be taken for one.
    info.fetchSql = -1;
    info.deleteSql = -1;
    info.indexPlans.clear();
    for (int i = 0; i < info.def.Fields.size(); ++i) {
        if (info.def.Fields[i].Required)
            info.requiredFields.push_back(i);
        if (info.def.Fields[i].isText() && !info.def.Fields[i].AllowZeroLength)
            info.zeroLengthChecked.push_back(i);
    }
    // Gathers the fields that a primary or required index covers, each position once: a primary
    // index on A and B and a required one on B and C give A, B, C. Other indexes put nothing in
    // the list.
    for (const Index& index : info.def.Indexes) {
        if (!index.Primary && !index.Required)
            continue;
        for (const IndexField& k : index.Fields) {
            const int p = info.def.fieldPosition(k.Name);
            if (p >= 0 && !info.keyFields.contains(p))
                info.keyFields.push_back(p);
        }
    }
}

} // namespace

QString QuoteIdentifier(const QString& name)
{
    return QuoteName(name);
}

// ---- Connection ------------------------------------------------------------------------------

Connection::~Connection()
{
    close();
}

// May be called more than once: the explicit Close and the destructor both come here, and the
// second call finds no handle and returns. The free statements are finalized before the handle is
// closed.
void Connection::close()
{
    if (!db)
        return;
    for (auto& entry : freeStatements)
        sqlite3_finalize(entry.second);
    freeStatements.clear();
    for (Numbered& entry : numbered) {
        for (sqlite3_stmt* statement : entry.free)
            sqlite3_finalize(statement);
        entry.free.clear();
    }
    deferred.clear(); // their cursors raise 3420 from now on
    readHeld = false; // closing ends the read transaction
    readHolds = 0;
    // An open transaction is undone, not committed, when the connection goes, whatever its level:
    // ROLLBACK without a savepoint name ends the savepoints inside it too.
    if (txLevel > 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        txLevel = 0;
    }
    forgetLost();
    // The last connection to close checkpoints the log and removes it, leaving one file.
    sqlite3_close_v2(db);
    // A statement still out with a cursor does not block sqlite3_close_v2: SQLite keeps the handle
    // alive inside until the last one is finalized. For the layer the connection is closed from
    // here on, as db is null.
    db = nullptr;
    tables.clear();
    counters.clear();
    ++generation;
}

// Carries out the reads that cursors have put off, the latest first. Each entry leaves the list
// before its readNow runs, so a read that comes back here or calls undefer does not meet itself,
// and the size is tested afresh each time round.
void Connection::readDeferred()
{
    while (!deferred.empty()) {
        DeferredRead* read = deferred.back();
        deferred.pop_back();
        read->readNow();
    }
}

// Takes a cursor off the list of reads put off, so that readDeferred does not call it later. A
// cursor that is not listed is no error.
void Connection::undefer(DeferredRead* read)
{
    std::erase(deferred, read);
}

// A read held by holdReads turns autocommit off as well, but it is in the read state until
// something is written, so the last test still answers no for it.
bool Connection::holdsWriteLock() const
{
    // Outside a transaction the engine holds the lock only while a statement runs, and lets it go
    // when the statement ends, which the layer does not see: the answer is no. The test is cheap,
    // and reads outside a transaction are the most common.
    return db && !readOnly && !sqlite3_get_autocommit(db) && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE;
}

StatementEffect EffectOf(sqlite3_stmt* statement)
{
    const char* sql = sqlite3_sql(statement);
    // The first word, past white space and comments.
    while (sql && *sql) {
        if (std::isspace(static_cast<unsigned char>(*sql))) {
            ++sql;
        } else if (sql[0] == '-' && sql[1] == '-') {
            while (*sql && *sql != '\n')
                ++sql;
        } else if (sql[0] == '/' && sql[1] == '*') {
            const char* end = std::strstr(sql + 2, "*/");
            // A comment without an end leaves an empty text, which matches no word below and so
            // gives Change.
            sql = end ? end + 2 : "";
        } else {
            break;
        }
    }
    // Compares whole words without regard to case: CREATED or CREATE_X does not pass for CREATE.
    // The character after the word is looked at only once the word itself has matched, so the test
    // cannot read past the end of the text.
    const auto startsWith = [&](const char* word) {
        const size_t n = std::strlen(word);
        return sql && qstrnicmp(sql, word, n) == 0 && !std::isalnum(static_cast<unsigned char>(sql[n])) &&
               sql[n] != '_';
    };
    // The flag is asked before the word because a first word can mislead: WITH may introduce a
    // DELETE, which is not read-only and must come out as a Change.
    if (!sqlite3_stmt_readonly(statement))
        return startsWith("CREATE") || startsWith("DROP") || startsWith("ALTER") ? StatementEffect::Structure
                                                                                 : StatementEffect::Change;
    // Transaction control, ATTACH, PRAGMA and the like count as read-only to SQLite.
    return startsWith("SELECT") || startsWith("WITH") || startsWith("VALUES") ? StatementEffect::Read
                                                                              : StatementEffect::Change;
}

void Connection::raiseClosed()
{
    RaiseJet(errObjectInvalid);
}

sqlite3_stmt* Connection::acquire(const QString& sql)
{
    return acquire(sql.toUtf8());
}

// A statement is taken out of the free list while in use, so two nested reads of the same text get
// a handle each and do not reset one another. Whoever takes one must give it back on every path,
// errors included. The key is the exact text: another spelling or spacing is another statement.
sqlite3_stmt* Connection::acquire(const QByteArray& utf8)
{
    checkOpen();
    const std::string key(utf8.constData(), static_cast<size_t>(utf8.size()));
    const auto it = freeStatements.find(key);
    if (it != freeStatements.end()) {
        sqlite3_stmt* statement = it->second;
        freeStatements.erase(it);
        return statement;
    }
    return prepareNew(utf8);
}

// Compiles a text that has no free statement waiting. The persistent flag tells SQLite that the
// statement will be kept for long. No tail is asked for, so just the first statement of the text
// is compiled.
sqlite3_stmt* Connection::prepareNew(const QByteArray& utf8)
{
    const QString sql = QString::fromUtf8(utf8);
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        // Extended result codes are switched on for the connection, so the low byte has to be cut
        // out before comparing with a primary code.
        if ((rc & 0xff) == SQLITE_ERROR) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            // The prefix is 14 characters and a blank follows it, so the name begins at 15: from
            // "no such table: Orders" the error gets Orders.
            if (message.startsWith(QLatin1String("no such table:")))
                RaiseJet(errInputTableNotFound, message.mid(15).trimmed());
            // The engine takes a name it does not know for a parameter without a value.
            if (message.startsWith(QLatin1String("no such column:")))
                RaiseJet(errTooFewParameters, QStringLiteral("1"));
        }
        RaiseSqlite(db, rc, QStringLiteral("statement: %1").arg(sql));
    }
    // SQLite reports success with a null statement for a text that is empty or holds nothing but
    // comments.
    if (!statement)
        RaiseJet(errInvalidArgument); // an empty statement
    return statement;
}

// The counterpart of acquire by text. Bindings are cleared here, so that the next user does not
// inherit values and large texts or blobs are not kept alive by an idle statement.
void Connection::giveBack(sqlite3_stmt* statement)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A bound on idle statements, so that a program that builds ever new texts does not fill the
    // memory. The test comes before the insertion, so up to 401 are kept, and a further one is
    // finalized.
    if (freeStatements.size() > 400) {
        sqlite3_finalize(statement);
        return;
    }
    // The text SQLite kept with the statement is the key under which acquire looks for it again.
    const char* sql = sqlite3_sql(statement);
    freeStatements.emplace(std::string(sql ? sql : ""), statement);
}

// Gives a text a fixed number, so that a caller running it often need not build and look up the
// text each time. The same text gets the same number again. The number is the index into numbered,
// and entries are not removed, not even by close, so it stays good for as long as the Connection
// exists.
int Connection::statementNumber(const QByteArray& utf8)
{
    const auto found = numbers.constFind(utf8);
    if (found != numbers.constEnd())
        return found.value();
    // Taken before the push_back, so it is the index of the entry about to be added.
    const int number = static_cast<int>(numbered.size());
    numbered.push_back(Numbered{utf8, {}});
    numbers.insert(utf8, number);
    return number;
}

// The number must come from statementNumber of this same connection: it is used as an index
// without a check.
sqlite3_stmt* Connection::acquire(int number)
{
    checkOpen();
    std::vector<sqlite3_stmt*>& free = numbered[static_cast<size_t>(number)].free;
    if (!free.empty()) {
        sqlite3_stmt* statement = free.back();
        free.pop_back();
        return statement;
    }
    return prepareNew(numbered[static_cast<size_t>(number)].sql);
}

// Unlike giveBack by text, this one resets the statement but leaves its bindings in place. The
// next user of the number must therefore bind each parameter itself and not count on finding null.
void Connection::giveBack(int number, sqlite3_stmt* statement)
{
    sqlite3_reset(statement);
    std::vector<sqlite3_stmt*>& free = numbered[static_cast<size_t>(number)].free;
    // One is in use at a time, mostly; a few more when reads of one shape nest.
    if (free.size() >= 4) {
        sqlite3_finalize(statement);
        return;
    }
    free.push_back(statement);
}

// For statements without values, such as transaction control and changes of structure. changing()
// comes first, as in run(), because it refuses work inside a transaction that the engine has
// already rolled back.
void Connection::exec(const QString& sql)
{
    checkOpen();
    changing();
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The text of the error is not needed from here: raiseFailure asks the connection for it, so
    // the copy is freed at once.
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        raiseFailure(sqlite3_extended_errcode(db), QStringLiteral("statement: %1").arg(sql));
}

// One counter per table, made at the first request and shared: everyone who asks for the same
// table under any spelling that has the same NameKey holds the same number and sees it rise.
std::shared_ptr<quint64> Connection::tableGeneration(const QString& table)
{
    auto& counter = tableGenerations[NameKey(table)];
    if (!counter)
        counter = std::make_shared<quint64>(0);
    return counter;
}

// Runs a statement to its end and returns SQLite's count of changed rows. That count belongs to
// the last INSERT, UPDATE or DELETE, so it means nothing after another kind of statement. Pass
// touchAll as false for writes to the catalogue's counters, which alter no row that a cursor
// shows.
qint64 Connection::run(const QString& sql, const QVariantList& values, bool touchAll)
{
    changing();
    sqlite3_stmt* statement = acquire(sql);
    const int expected = sqlite3_bind_parameter_count(statement);
    // Too few values raise 3061 style errTooFewParameters with the number missing: three
    // parameters and one value give 2. Too many values are an invalid argument. The statement goes
    // back before either is raised.
    if (expected != values.size()) {
        giveBack(statement);
        if (expected > values.size())
            RaiseJet(errTooFewParameters, QString::number(expected - values.size()));
        RaiseJet(errInvalidArgument);
    }
    for (int i = 0; i < values.size(); ++i) {
        const int rc = BindValue(statement, i + 1, values[i]);
        if (rc != SQLITE_OK) {
            giveBack(statement);
            RaiseSqlite(db, rc, QStringLiteral("statement: %1").arg(sql));
        }
    }
    int rc;
    // Rows are thrown away, but the statement is stepped until it is done, since the work is
    // complete only then.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    // Error code, count and flag are read before giveBack, which resets the statement or may even
    // finalize it.
    const int extended = sqlite3_extended_errcode(db);
    const qint64 changes = sqlite3_changes64(db);
    const bool readOnlyStatement = sqlite3_stmt_readonly(statement);
    giveBack(statement);
    if (rc != SQLITE_DONE)
        raiseFailure(extended, QStringLiteral("statement: %1").arg(sql));
    // Reached only when the statement succeeded; one that SQLite flags as read-only touches
    // nothing.
    if (!readOnlyStatement && touchAll)
        touch();
    return changes;
}

// Drops the cached descriptions after a change of structure or a rollback. A TableInfo that
// somebody still holds lives on with its old contents; the next findTable builds a new one.
void Connection::invalidateSchema()
{
    ++structureChanges;
    tables.clear();
    ++schemaGeneration;
    ++generation;
}

// Notices structure changed by another connection: SQLite alters the schema version with each
// change of the schema. When the number is as before, the cached descriptions and hasCatalogue
// stand and the check costs one small statement.
void Connection::refreshSchemaVersion()
{
    if (!db)
        return;
    sqlite3_stmt* statement = acquire(QStringLiteral("PRAGMA schema_version"));
    int version = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    giveBack(statement);
    if (version != schemaVersion) {
        // At the first call, while opening, nothing is cached yet, so there is nothing to
        // invalidate.
        if (schemaVersion != -1)
            invalidateSchema();
        schemaVersion = version;
        // Set to false first, so that an error raised by the acquire below does not leave the
        // answer of the former schema standing.
        hasCatalogue = false;
        // The catalogue counts as present only when all three tables are there; two of three give
        // 0 and the file is treated as having none.
        sqlite3_stmt* check = acquire(QStringLiteral("SELECT count(*) = 3 FROM sqlite_master WHERE type='table' AND "
                                                     "name IN ('MSysJetTables', 'MSysJetFields', 'MSysJetIndexes')"));
        hasCatalogue = sqlite3_step(check) == SQLITE_ROW && sqlite3_column_int(check, 0) == 1;
        giveBack(check);
    }
}

// Returns a table's description, or null when there is no such table. A miss is not cached, so a
// table created later is found at the next call.
std::shared_ptr<TableInfo> Connection::findTable(const QString& name)
{
    checkOpen();
    // Inside a transaction the version is not asked again, so the methods that alter structure
    // there must call invalidateSchema themselves, or this returns the description from before the
    // change.
    if (txLevel == 0)
        refreshSchemaVersion();
    const QString key = NameKey(name);
    const auto cached = tables.find(key);
    if (cached != tables.end())
        return cached.value();
    if (name.isEmpty())
        return nullptr;

    auto info = std::make_shared<TableInfo>();
    bool found = false;
    // The catalogue goes first because it alone knows the full field types. SQLite's own schema is
    // asked only for a table it does not list.
    if (hasCatalogue) {
        sqlite3_stmt* s = acquire(QStringLiteral("SELECT Name FROM MSysJetTables WHERE Key = ?1"));
        BindValue(s, 1, key);
        if (sqlite3_step(s) == SQLITE_ROW) {
            info->def.Name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            found = true;
        }
        giveBack(s);
    }
    if (found) {
        // The order of the rows becomes the order of the fields, from which finishTable takes
        // their positions.
        sqlite3_stmt* s = acquire(QStringLiteral("SELECT Name, Type, Size, Attributes, Required, AllowZeroLength FROM "
                                                 "MSysJetFields WHERE TableKey = ?1 ORDER BY Ordinal"));
        BindValue(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW) {
            Field f;
            f.Name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            f.Type = sqlite3_column_int(s, 1);
            f.Size = sqlite3_column_int(s, 2);
            f.Attributes = sqlite3_column_int(s, 3);
            f.Required = sqlite3_column_int(s, 4) != 0;
            f.AllowZeroLength = sqlite3_column_int(s, 5) != 0;
            info->def.Fields.push_back(f);
        }
        giveBack(s);
        s = acquire(QStringLiteral(
            "SELECT Name, SqlName, Fields, IsPrimary, IsUnique, IgnoreNulls, IsRequired FROM MSysJetIndexes "
            "WHERE TableKey = ?1 ORDER BY Ordinal"));
        BindValue(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW) {
            Index index;
            index.Name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            // indexSqlNames runs parallel to def.Indexes: entry i is the name in SQLite of index
            // i. Both get one entry per row, and DeleteIndex relies on it.
            info->indexSqlNames.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))));
            index.Fields =
                decodeIndexFields(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))));
            index.Primary = sqlite3_column_int(s, 3) != 0;
            index.Unique = sqlite3_column_int(s, 4) != 0;
            index.IgnoreNulls = sqlite3_column_int(s, 5) != 0;
            index.Required = sqlite3_column_int(s, 6) != 0;
            info->def.Indexes.push_back(index);
        }
        giveBack(s);
    } else {
        // A table made outside the layer: its fields from SQLite's own description.
        QString sqlName;
        sqlite3_stmt* s =
            acquire(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ?1 COLLATE NOCASE"));
        BindValue(s, 1, name);
        if (sqlite3_step(s) == SQLITE_ROW)
            sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        giveBack(s);
        if (sqlName.isEmpty() || isCatalogueName(sqlName))
            return nullptr;
        // From this flag the methods that alter fields and indexes know that the table has no
        // catalogue rows to keep in step, and they refuse it.
        info->catalogued = false;
        info->def.Name = sqlName;
        s = acquire(QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"));
        BindValue(s, 1, sqlName);
        while (sqlite3_step(s) == SQLITE_ROW)
            info->def.Fields.push_back(
                fieldFromDeclared(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)))));
        giveBack(s);
        s = acquire(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY seq"));
        BindValue(s, 1, sqlName);
        // The indexes are collected first and their columns read afterwards, so the list statement
        // is finished and given back before the loop takes the statement for the columns.
        QVector<std::pair<QString, std::pair<bool, bool>>> list;
        while (sqlite3_step(s) == SQLITE_ROW)
            list.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                            {sqlite3_column_int(s, 1) != 0, QString::fromUtf8(reinterpret_cast<const char*>(
                                                                sqlite3_column_text(s, 2))) == QLatin1String("pk")}});
        giveBack(s);
        for (const auto& [indexName, flags] : list) {
            Index index;
            index.Name = indexName;
            index.Unique = flags.first;
            index.Primary = flags.second;
            // key = 1 leaves out the columns SQLite adds behind an index to find the row, which
            // are not part of its definition.
            s = acquire(QStringLiteral("SELECT name, desc FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"));
            BindValue(s, 1, indexName);
            bool usable = true;
            while (sqlite3_step(s) == SQLITE_ROW) {
                const char* column = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                if (!column)
                    usable = false; // an index on an expression
                else
                    index.Fields.push_back(IndexField{QString::fromUtf8(column), sqlite3_column_int(s, 1) != 0});
            }
            giveBack(s);
            // An index with an expression among its columns is left out whole. Listing it with the
            // remaining fields would promise an order or a uniqueness that it does not have.
            if (usable && !index.Fields.isEmpty()) {
                info->def.Indexes.push_back(index);
                info->indexSqlNames.push_back(indexName);
            }
        }
    }
    finishTable(*info);
    // Stored after finishTable has run, so an error on the way leaves no half-made description in
    // the cache.
    tables.insert(key, info);
    return info;
}

// findTable for callers that cannot go on without the table: it raises errItemNotFound instead of
// returning null, so its result needs no test.
std::shared_ptr<TableInfo> Connection::table(const QString& name)
{
    auto info = findTable(name);
    if (!info)
        RaiseJet(errItemNotFound);
    return info;
}

// Takes the next automatic number of a table that has an automatic field; autoField must not be
// -1. The number is the largest of the remembered counter, the catalogue's NextCounter and the
// highest stored value plus one. With nothing remembered, NextCounter 8 and a highest value of 11,
// the result is 12 and 13 is remembered.
qint64 Connection::reserveCounter(TableInfo& table)
{
    const QString key = NameKey(table.def.Name);
    // Outside a transaction the number is taken under the write lock and written at once, so
    // that another connection adding a row at the same time gets another number.
    const bool own = txLevel == 0 && !readOnly;
    // Begun before the try, so a BEGIN that fails, on a lock for example, does not lead to a
    // ROLLBACK of a transaction that never started.
    if (own)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        qint64 next = counters.value(key, 1);
        // Outside a transaction the file is read each time, since another connection may have
        // taken numbers meanwhile. Inside one, a remembered counter is enough and both queries are
        // skipped.
        if (own || !counters.contains(key)) {
            if (hasCatalogue && table.catalogued) {
                sqlite3_stmt* s = acquire(QStringLiteral("SELECT NextCounter FROM MSysJetTables WHERE Key = ?1"));
                BindValue(s, 1, key);
                if (sqlite3_step(s) == SQLITE_ROW)
                    next = std::max(next, static_cast<qint64>(sqlite3_column_int64(s, 0)));
                giveBack(s);
            }
            sqlite3_stmt* s =
                acquire(QStringLiteral("SELECT max(%1) FROM %2")
                            .arg(QuoteIdentifier(table.def.Fields[table.autoField].Name), table.quotedName));
            // max() over an empty table still gives a row, holding null; the type test keeps that
            // from being read as 0.
            if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
                next = std::max(next, static_cast<qint64>(sqlite3_column_int64(s, 0)) + 1);
            giveBack(s);
        }
        counters[key] = next + 1;
        if (own) {
            if (hasCatalogue && table.catalogued)
                run(QStringLiteral("UPDATE MSysJetTables SET NextCounter = max(NextCounter, ?1) WHERE Key = ?2"),
                    {next + 1, key}, false);
            exec(QStringLiteral("COMMIT"));
        } else {
            // Inside a transaction the new counter stays in memory for now; flushCounters writes
            // it before the outermost commit, once for however many rows were added.
            dirtyCounters.insert(key);
        }
        return next;
    } catch (...) {
        // Only the transaction begun here is undone. When the caller has one open, it stays open
        // and the caller decides.
        if (own) {
            changing();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

// Told of a value that was stored in an automatic field, so that later numbers pass it. With the
// counter at 5, a stored 9 raises it to 10, and a stored 3 leaves it at 5.
void Connection::storedCounterValue(TableInfo& table, qint64 value)
{
    const QString key = NameKey(table.def.Name);
    if (counters.value(key, 1) <= value)
        counters[key] = value + 1;
    dirtyCounters.insert(key);
    // No commit will come to write the counter, so it is written at once.
    if (txLevel == 0)
        flushCounters();
}

// Writes the remembered counters to the catalogue. The max() in the statement keeps a lower number
// here from replacing a higher one that is already in the file.
void Connection::flushCounters()
{
    if (!hasCatalogue) {
        dirtyCounters.clear();
        return;
    }
    for (const QString& key : std::as_const(dirtyCounters))
        run(QStringLiteral("UPDATE MSysJetTables SET NextCounter = max(NextCounter, ?1) WHERE Key = ?2"),
            {counters.value(key, 1), key}, false);
    // Emptied once all are written. An error in the loop leaves every key marked, and writing some
    // of them again does no harm because of the max().
    dirtyCounters.clear();
}

// The first level is a real transaction and deeper ones are savepoints named after the level they
// start from: BEGIN, then jet_1, then jet_2, which leaves txLevel at 3. commit and rollback count
// back with txLevel - 1 and must keep to the same names.
void Connection::begin()
{
    checkOpen();
    if (txLevel == 0)
        forgetLost();
    // A read-only connection cannot take the write lock, so it gets a plain BEGIN.
    if (readOnly && txLevel == 0) {
        exec(QStringLiteral("BEGIN"));
    } else if (txLevel == 0) {
        // The outermost transaction takes the write lock now, so that a run and everything
        // inside it either waits for another program once, at its start, or fails with 3260.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        // With the lock held no other program can alter the structure, so this one check serves
        // for the whole transaction. Counters remembered from before may have been overtaken by
        // another connection and are forgotten.
        refreshSchemaVersion();
        counters.clear();
    } else {
        exec(QStringLiteral("SAVEPOINT jet_%1").arg(txLevel));
    }
    // Raised only after the statement has succeeded, so a failed begin leaves no level for the
    // caller to undo.
    ++txLevel;
}

// Keeps one read transaction open over a series of reads; calls may nest. The count rises even
// when no transaction is begun, so each call needs its releaseReads in every case.
void Connection::holdReads()
{
    // A writable file is in write-ahead logging, where an open read holds up no writer; a
    // read-only one (a rollback journal) would hold up other programs' commits, so it is not held.
    if (++readHolds != 1 || !db || readOnly || txLevel > 0 || sqlite3_get_autocommit(db) == 0)
        return;
    // Not through exec(): beginning a read changes nothing.
    readHeld = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The last release ends the read if one is really held. A release without a matching hold changes
// nothing, as the count does not go below 0.
void Connection::releaseReads()
{
    if (readHolds > 0 && --readHolds == 0 && readHeld)
        endHeldRead();
}

// The flag is dropped first. If a transaction of the layer is open, or SQLite is back in
// autocommit, the read is no longer there to end, and a COMMIT here would hit the wrong
// transaction or fail.
void Connection::endHeldRead()
{
    readHeld = false;
    if (!db || txLevel > 0 || sqlite3_get_autocommit(db) != 0)
        return;
    // Nothing was written in it, so ending it cannot lose anything; should the end fail, the
    // transaction is let go all the same, so that the next one can begin.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// txLevel falls only after the statement has succeeded. A commit that fails therefore leaves the
// level as it was, and the caller can still roll back.
void Connection::commit()
{
    checkOpen();
    if (txLevel == 0)
        RaiseJet(errCommitWithoutBegin);
    checkTransaction(); // a transaction the engine rolled back commits nothing: its levels stay
    if (txLevel == 1) {
        // The counters go in just before the COMMIT, so that rows and the numbers they used are
        // stored together or not at all.
        flushCounters();
        exec(QStringLiteral("COMMIT"));
    } else {
        exec(QStringLiteral("RELEASE jet_%1").arg(txLevel - 1));
    }
    --txLevel;
}

// Undoes the innermost level. The remembered counters are dropped only with the outermost one:
// after an inner rollback, numbers already handed out are not taken again within the transaction,
// which leaves gaps but no duplicates.
void Connection::rollback()
{
    checkOpen();
    if (txLevel == 0)
        RaiseJet(errCommitWithoutBegin);
    // Autocommit being on although txLevel is above 0 shows that SQLite has no transaction any
    // more. A caller three levels deep still makes its three calls, and each just counts down; a
    // ROLLBACK or a RELEASE would fail.
    if (sqlite3_get_autocommit(db) != 0) {
        // A full disk, an I/O error or a lost lock made SQLite roll the whole transaction back
        // already: each level the caller still holds is let go without a statement.
        if (--txLevel == 0) {
            counters.clear();
            dirtyCounters.clear();
            forgetLost();
        }
        invalidateSchema();
        return;
    }
    if (txLevel == 1) {
        exec(QStringLiteral("ROLLBACK"));
        counters.clear();
        dirtyCounters.clear();
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint itself in place; the RELEASE takes
        // it away, so that the next begin at this level can use the name again.
        exec(QStringLiteral("ROLLBACK TO jet_%1").arg(txLevel - 1));
        exec(QStringLiteral("RELEASE jet_%1").arg(txLevel - 1));
    }
    --txLevel;
    // The undone work may have included changes of structure, and descriptions read since then
    // would show them still.
    invalidateSchema();
}

// Meant for use inside a transaction of the layer: outside one, autocommit is on in the normal
// course and this would raise.
void Connection::checkNotLost() const
{
    if (db && sqlite3_get_autocommit(db) != 0)
        raiseLost();
}

void Connection::raiseLost() const
{
    // The error that ended it, when a call of the layer's met it; otherwise the engine gave it up
    // on a failure of the disk (or of its lock) the layer did not see.
    const int number = lostError != 0 ? lostError : errDiskOrNetwork;
    // For an error without a number of its own, the engine's saved message is put in the text, as
    // the general text alone would say nothing of the cause.
    const QString text =
        number == errReservedError
            ? QStringLiteral("The database engine rolled the transaction back (%1).").arg(lostMessage)
            : JetErrorText(number) + QStringLiteral(" The database engine rolled the transaction back.");
    vbrt::Raise(number, text, QStringLiteral("Database engine"));
}

// Raises the error of a statement that failed, and first notes it when it cost the transaction.
// Only the first such error is kept, as later ones are mere consequences. The caller passes a code
// read before the statement was given back, and calls this before other work on the connection
// replaces the message.
void Connection::raiseFailure(int extendedCode, const QString& context)
{
    if (txLevel > 0 && lostError == 0 && db && sqlite3_get_autocommit(db) != 0) {
        lostError = JetErrorForSqlite(extendedCode);
        lostMessage = QString::fromUtf8(sqlite3_errmsg(db));
    }
    RaiseSqlite(db, extendedCode, context);
}

// ---- Opening ---------------------------------------------------------------------------------

std::shared_ptr<Connection> OpenConnection(const QString& path, bool create, const OpenOptions& options)
{
    // Opens the file, sets the connection up and proves that it is a database before anybody gets
    // it. The result may be read-only although the caller asked to write, so look at the
    // connection's readOnly and not at the options.
    auto connection = std::make_shared<Connection>();
    connection->path = path;
    connection->readOnly = options.ReadOnly;
    int flags = options.ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create)
        flags |= SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE;
    // With NOFOLLOW SQLite refuses a path that goes through a symbolic link.
    flags |= SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX; // one connection, one thread
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed all the
        // same; closing a null one does nothing.
        sqlite3_close_v2(db);
        // A file that cannot be opened for writing is tried once more for reading. The second call
        // has ReadOnly set, so it cannot come back here. A file to be created gets no second try.
        if (!options.ReadOnly && !create && (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN)) {
            OpenOptions readOnly = options;
            readOnly.ReadOnly = true;
            return OpenConnection(path, false, readOnly);
        }
        RaiseJet(errCantOpenFile, path);
    }
    connection->db = db;
    // The engine makes its -wal, -shm and journal files with the mode of the database file: one
    // made in a group's folder is the group's to write from the start.
    if (create)
        (void)vbrt::KeepGroupBits(path, 0666);
    // From here on SQLite returns detailed codes, which is why comparisons with a primary code
    // elsewhere mask the low byte first.
    sqlite3_extended_result_codes(db, 1);
    // Without these two, SQLite takes an unknown name in double quotes for a text. A misspelt
    // field name would then compare as a constant instead of raising an error.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Defensive mode stops SQL from writing the schema table directly. With the trusted schema
    // off, views and triggers inside the file cannot call functions that are not marked as
    // harmless.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A negative time stands for "not given" and takes the default; 0 is a real choice and means
    // not waiting at all.
    sqlite3_busy_timeout(db, options.BusyTimeoutMs >= 0 ? options.BusyTimeoutMs : kDefaultBusyTimeoutMs);
    RegisterTextFunctions(db);

    // Reading the schema proves that the file is an SQLite database.
    char* message = nullptr;
    // sqlite3_open_v2 hardly looks at the file, so one that is no database is first noticed by
    // this read.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) {
        // Both codes are taken before close(), after which there is no handle left to ask.
        const int extended = sqlite3_extended_errcode(db);
        const int systemError = sqlite3_system_errno(db);
        connection->close();
        // The tests go from causes that lie outside the file to the file itself: a lock, a full
        // disk, a failing disk, a file that cannot be written. Only when none of them fits is the
        // format blamed.
        if ((extended & 0xff) == SQLITE_BUSY || (extended & 0xff) == SQLITE_LOCKED)
            RaiseJet(errLocked);
        // A disk that is full (the shared-memory file of a file left in write-ahead logging cannot
        // grow) or that fails says nothing of the file.
        if ((extended & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT)
            RaiseJet(errNotEnoughSpace);
        // A short read means that the file ends too early, which does say something of the file,
        // so it is left to the tests below.
        if ((extended & 0xff) == SQLITE_IOERR && extended != SQLITE_IOERR_SHORT_READ)
            RaiseJet(errDiskOrNetwork);
        // Nor does a medium that cannot be written (or a file the user may not write): a file left
        // in write-ahead logging cannot even be read there, its shared memory cannot be made.
        if (!FileWritable(path))
            vbrt::Raise(errReadOnly,
                        QStringLiteral("The database '%1' cannot be opened: its file cannot be written.").arg(path),
                        QStringLiteral("Database engine"));
        RaiseJet(errUnrecognizedFormat, path);
    }
    // Also finds out whether the file has the catalogue, which the decision on writing below
    // needs.
    connection->refreshSchemaVersion();
    // A page cache that holds a station's working set (the scheduler walks decks and histories
    // of many megabytes), and temporary tables and sorts in memory. The cache grows only as
    // pages are read; durability stays the engine's default.
    sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    if (!create && !connection->hasCatalogue) {
        // An SQLite file that the layer did not make is another program's: read, never written.
        connection->readOnly = true;
    }
    // Write-ahead logging needs memory shared between the programs that use the file, which a
    // network file system does not offer; such a file can be given a rollback journal instead.
    const bool plainJournal = options.PlainJournalOnNetwork && OnNetworkFileSystem(path);
    if (!connection->readOnly && plainJournal) {
        // A file left in write-ahead logging goes back to a rollback journal when this is its only
        // connection; otherwise the mode stays as the other connections use it.
        sqlite3_exec(db,
                     options.Exclusive ? "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=DELETE"
                                       : "PRAGMA journal_mode=DELETE",
                     nullptr, nullptr, nullptr);
    } else if (!connection->readOnly) {
        // The locking mode has to be set before the journal mode: SQLite then keeps the log's
        // index in its own memory and makes no shared-memory file.
        rc = sqlite3_exec(db,
                          options.Exclusive ? "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL"
                                            : "PRAGMA journal_mode=WAL",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const int extended = sqlite3_extended_errcode(db);
            connection->close();
            // An SQLite code for which the layer has no number of its own is reported as a file
            // that cannot be opened.
            RaiseJet(JetErrorForSqlite(extended) == errReservedError ? errCantOpenFile : JetErrorForSqlite(extended),
                     path);
        }
    }
    return connection;
}

// ---- SqliteDatabase --------------------------------------------------------------------------

SqliteDatabase::SqliteDatabase(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection)), m_path(m_connection->path)
{
}

SqliteDatabase::~SqliteDatabase() = default; // cursors still open keep the connection until they go

QString SqliteDatabase::Version() const
{
    return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
}

// Closes the connection itself, which the cursors share, so those still open raise 3420
// afterwards.
void SqliteDatabase::Close()
{
    m_connection->close();
}

// Asks the connection's flag, which OpenConnection may have set although the caller wanted to
// write: for a write-protected file, or one without the catalogue.
void SqliteDatabase::checkWritable() const
{
    m_connection->checkOpen();
    if (m_connection->readOnly)
        RaiseJet(errReadOnly);
}

// Run inside the transaction of the first change of structure. The flag is set by hand because
// findTable does not ask for the schema version inside a transaction and would not learn of the
// new tables.
void EnsureCatalogue(Connection& connection)
{
    for (const char* sql : kCatalogue)
        connection.exec(QString::fromLatin1(sql));
    connection.hasCatalogue = true;
}

void SqliteDatabase::ensureCatalogue()
{
    if (!m_connection->hasCatalogue)
        EnsureCatalogue(*m_connection);
}

// The tables of the catalogue come first, in the order they were added, then those that only
// SQLite's schema knows. Names already listed are recognised by their key, so a different spelling
// does not list a table twice.
QStringList SqliteDatabase::TableNames() const
{
    m_connection->checkOpen();
    if (m_connection->txLevel == 0)
        m_connection->refreshSchemaVersion();
    QStringList names;
    QSet<QString> seen;
    if (m_connection->hasCatalogue) {
        sqlite3_stmt* s = m_connection->acquire(QStringLiteral("SELECT Name FROM MSysJetTables ORDER BY rowid"));
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            names << name;
            seen.insert(NameKey(name));
        }
        m_connection->giveBack(s);
    }
    sqlite3_stmt* s =
        m_connection->acquire(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"));
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        if (!isCatalogueName(name) && !seen.contains(NameKey(name)))
            names << name;
    }
    m_connection->giveBack(s);
    return names;
}

// Sets what the file holds beside what the catalogue says, without reconciling them: a table in
// the file alone has Catalogued false, and one in the catalogue alone has InFile false. It builds
// no TableInfo and leaves the cache alone.
QVector<StoredTable> SqliteDatabase::StoredStructure() const
{
    m_connection->checkOpen();
    if (m_connection->txLevel == 0)
        m_connection->refreshSchemaVersion();
    QVector<StoredTable> tables;
    QHash<QString, qsizetype> byKey;
    // Finds the entry of a table or adds an empty one. The reference points into the list, so it
    // holds good only until the next call, which may make the list grow.
    const auto tableOf = [&tables, &byKey](const QString& name) -> StoredTable& {
        const QString key = NameKey(name);
        auto found = byKey.find(key);
        if (found == byKey.end()) {
            found = byKey.insert(key, tables.size());
            tables.push_back(StoredTable{name, false, false, {}, {}, {}});
        }
        return tables[found.value()];
    };
    const auto text = [](sqlite3_stmt* s, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
    };
    // The file's tables and columns, in one statement.
    sqlite3_stmt* s = m_connection->acquire(
        QStringLiteral("SELECT m.name, c.name FROM sqlite_master AS m, pragma_table_info(m.name) AS c "
                       "WHERE m.type = 'table' ORDER BY m.rowid, c.cid"));
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString name = text(s, 0);
        if (isCatalogueName(name))
            continue;
        StoredTable& table = tableOf(name);
        table.Name = name;
        table.InFile = true;
        table.FileColumns << text(s, 1);
    }
    m_connection->giveBack(s);
    if (!m_connection->hasCatalogue)
        return tables;
    // The catalogue's tables, fields and indexes, each list in one statement.
    QHash<QString, QString> names; // catalogue key -> the table's name
    s = m_connection->acquire(QStringLiteral("SELECT Key, Name FROM MSysJetTables ORDER BY rowid"));
    while (sqlite3_step(s) == SQLITE_ROW) {
        StoredTable& table = tableOf(text(s, 1));
        table.Catalogued = true;
        // The catalogue's field and index rows carry only the key, and this leads them back to the
        // entry made for the name.
        names.insert(text(s, 0), table.Name);
    }
    m_connection->giveBack(s);
    // The first round reads the fields, the second the indexes; the two tables share the columns
    // used here, so one loop serves both.
    for (const bool fields : {true, false}) {
        s = m_connection->acquire(fields
                                      ? QStringLiteral("SELECT TableKey, Name FROM MSysJetFields ORDER BY TableKey, "
                                                       "Ordinal")
                                      : QStringLiteral("SELECT TableKey, Name FROM MSysJetIndexes ORDER BY TableKey, "
                                                       "Ordinal"));
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto name = names.constFind(text(s, 0));
            if (name == names.cend())
                continue; // rows of a table the catalogue does not list describe nothing
            StoredTable& table = tableOf(name.value());
            (fields ? table.CataloguedFields : table.CataloguedIndexes) << text(s, 1);
        }
        m_connection->giveBack(s);
    }
    return tables;
}

// Returned by value, so what the caller does to it leaves the cached description alone.
TableDef SqliteDatabase::GetTableDef(const QString& name) const
{
    return m_connection->table(name)->def;
}

// All the checks come before the transaction, so a bad definition costs no write. Then the table,
// its catalogue rows and its indexes are made in one transaction.
void SqliteDatabase::CreateTable(const TableDef& definition)
{
    checkWritable();
    if (definition.Name.trimmed().isEmpty() || definition.Name.contains(QLatin1Char('\0')))
        RaiseJet(errInvalidArgument);
    if (definition.Fields.isEmpty())
        RaiseJet(errNoFieldDefined);
    // A reserved name is refused with the same error as one that is taken.
    if (m_connection->findTable(definition.Name) || isCatalogueName(definition.Name))
        RaiseJet(errTableExists, definition.Name);
    QStringList columns;
    QSet<QString> names;
    for (const Field& f : definition.Fields) {
        if (f.Name.trimmed().isEmpty() || !validType(f.Type))
            RaiseJet(errInvalidArgument);
        // Compared by key, so two names that differ only in a way NameKey ignores count as the
        // same field.
        if (names.contains(NameKey(f.Name)))
            RaiseJet(errFieldDefinedTwice);
        names.insert(NameKey(f.Name));
        columns << QuoteIdentifier(f.Name) + QLatin1Char(' ') + declaredType(f);
    }
    Transaction tx(*this);
    ensureCatalogue();
    m_connection->exec(QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(QuoteIdentifier(definition.Name), columns.join(QStringLiteral(", "))));
    const QString key = NameKey(definition.Name);
    m_connection->run(QStringLiteral("INSERT INTO MSysJetTables(Key, Name, NextCounter) VALUES (?1, ?2, 1)"),
                      {key, definition.Name});
    auto info = std::make_shared<TableInfo>();
    info->def.Name = definition.Name;
    for (int i = 0; i < definition.Fields.size(); ++i) {
        const Field& f = definition.Fields[i];
        m_connection->run(
            QStringLiteral(
                "INSERT INTO MSysJetFields(TableKey, Ordinal, Name, Type, Size, Attributes, Required, AllowZeroLength) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
            {key, i, f.Name, f.Type, f.Type == dbText ? EffectiveSize(f) : f.Size, f.Attributes, f.Required ? 1 : 0,
             f.AllowZeroLength ? 1 : 0});
    }
    // AppendIndex looks the table up by name, and after this it gets a description built from the
    // rows just written. Its own transaction is nested in this one as a savepoint.
    m_connection->invalidateSchema();
    for (const Index& index : definition.Indexes)
        AppendIndex(definition.Name, index);
    tx.Commit();
    m_connection->invalidateSchema();
}

// Adds column and catalogue row without a check: the caller has tested name, type and duplicates
// and has a transaction open. The ordinal must be the one after the last field.
void SqliteDatabase::appendFieldUnchecked(TableInfo& table, const Field& field, int ordinal)
{
    const QString key = NameKey(table.def.Name);
    m_connection->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                           .arg(table.quotedName, QuoteIdentifier(field.Name), declaredType(field)));
    m_connection->run(
        QStringLiteral(
            "INSERT INTO MSysJetFields(TableKey, Ordinal, Name, Type, Size, Attributes, Required, AllowZeroLength) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
        {key, ordinal, field.Name, field.Type, field.Type == dbText ? EffectiveSize(field) : field.Size,
         field.Attributes, field.Required ? 1 : 0, field.AllowZeroLength ? 1 : 0});
    // An added column is null in the rows that exist. An automatic field gets their rowid, which
    // is unique in the table, and the counter goes past the highest: rowids 1, 2 and 7 give 8, an
    // empty table gives 1.
    if (field.isAutoIncrement()) {
        // Rows already in the table get numbers, as the engine numbers them.
        m_connection->exec(
            QStringLiteral("UPDATE %1 SET %2 = rowid").arg(table.quotedName, QuoteIdentifier(field.Name)));
        m_connection->run(
            QStringLiteral(
                "UPDATE MSysJetTables SET NextCounter = max(NextCounter, (SELECT coalesce(max(rowid), 0) + 1 FROM %1)) "
                "WHERE Key = ?1")
                .arg(table.quotedName),
            {key});
    }
}

void SqliteDatabase::AppendField(const QString& tableName, const Field& field)
{
    checkWritable();
    auto table = m_connection->table(tableName);
    if (field.Name.trimmed().isEmpty() || !validType(field.Type))
        RaiseJet(errInvalidArgument);
    if (table->def.findField(field.Name))
        RaiseJet(errFieldDefinedTwice);
    Transaction tx(*this);
    ensureCatalogue();
    if (!table->catalogued)
        RaiseJet(errReadOnly); // a table made outside the layer keeps its own structure
    // The ordinals run from 0 without a gap, so the number of fields is the next free one.
    // DeleteField closes the gap it makes to keep this true.
    appendFieldUnchecked(*table, field, static_cast<int>(table->def.Fields.size()));
    tx.Commit();
    m_connection->invalidateSchema();
}

// Makes the index in SQLite and its row in the catalogue. The caller has made sure that the fields
// exist, as the results of findField are used here without a test, and has a transaction open.
void SqliteDatabase::appendIndexUnchecked(TableInfo& table, const Index& index, int ordinal)
{
    const QString key = NameKey(table.def.Name);
    // SQLite's index names are one namespace per database: the table's name is part of it.
    QString sqlName = table.def.Name + QLatin1Char('.') + index.Name;
    // Tries names until one is free: Orders.ByDate, then Orders.ByDate.2, then Orders.ByDate.3.
    // The name can be taken although the table has no such index, for instance by an index made
    // before its table was renamed, which keeps its old name.
    for (int n = 2;; ++n) {
        sqlite3_stmt* s =
            m_connection->acquire(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE"));
        BindValue(s, 1, sqlName);
        const bool taken = sqlite3_step(s) == SQLITE_ROW;
        m_connection->giveBack(s);
        if (!taken)
            break;
        sqlName = table.def.Name + QLatin1Char('.') + index.Name + QLatin1Char('.') + QString::number(n);
    }
    QStringList columns;
    for (const IndexField& f : index.Fields)
        columns << QuoteIdentifier(table.def.findField(f.Name)->Name) +
                       (f.Descending ? QStringLiteral(" DESC") : QString());
    // A primary index is always unique, and it is stored as required too, whatever the caller's
    // definition says.
    const bool unique = index.Unique || index.Primary;
    m_connection->exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                           .arg(unique ? QStringLiteral("UNIQUE ") : QString(), QuoteIdentifier(sqlName),
                                table.quotedName, columns.join(QStringLiteral(", "))));
    // The names are stored in the table's own spelling and not in the caller's.
    QVector<IndexField> fields = index.Fields;
    for (IndexField& f : fields)
        f.Name = table.def.findField(f.Name)->Name;
    m_connection->run(QStringLiteral("INSERT INTO MSysJetIndexes(TableKey, Ordinal, Name, SqlName, Fields, IsPrimary, "
                                     "IsUnique, IgnoreNulls, IsRequired) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                      {key, ordinal, index.Name, sqlName, encodeIndexFields(fields), index.Primary ? 1 : 0,
                       unique ? 1 : 0, index.IgnoreNulls ? 1 : 0, (index.Required || index.Primary) ? 1 : 0});
}

// Checks the definition against the table, and for a primary index against the rows, before
// anything is written. CreateTable comes through here as well, so new tables follow the same
// rules.
void SqliteDatabase::AppendIndex(const QString& tableName, const Index& index)
{
    checkWritable();
    auto table = m_connection->table(tableName);
    if (index.Name.trimmed().isEmpty())
        RaiseJet(errInvalidArgument);
    if (table->def.findIndex(index.Name))
        RaiseJet(errIndexExists);
    if (index.Fields.isEmpty())
        RaiseJet(errNoFieldDefined);
    for (const IndexField& f : index.Fields)
        if (!table->def.findField(f.Name))
            RaiseJet(errItemNotFound);
    // A table has at most one primary index.
    if (index.Primary)
        for (const Index& other : table->def.Indexes)
            if (other.Primary)
                RaiseJet(errPrimaryKeyExists);
    if (!table->catalogued)
        RaiseJet(errReadOnly);
    if (index.Primary) {
        // The fields of a primary key must hold values.
        QStringList tests;
        for (const IndexField& f : index.Fields)
            tests << QuoteIdentifier(table->def.findField(f.Name)->Name) + QStringLiteral(" IS NULL");
        sqlite3_stmt* s = m_connection->acquire(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                                    .arg(table->quotedName, tests.join(QStringLiteral(" OR "))));
        // SQLite's unique indexes accept any number of nulls, so making the index would not find
        // them; this query does, and it stops at the first.
        const bool hasNull = sqlite3_step(s) == SQLITE_ROW;
        m_connection->giveBack(s);
        if (hasNull)
            RaiseJet(errPrimaryKeyNull);
    }
    // After a deletion the ordinals have a gap: the new index takes the one after the last.
    sqlite3_stmt* last = m_connection->acquire(
        QStringLiteral("SELECT COALESCE(MAX(Ordinal) + 1, 0) FROM MSysJetIndexes WHERE TableKey = ?1"));
    BindValue(last, 1, NameKey(table->def.Name));
    const int ordinal =
        sqlite3_step(last) == SQLITE_ROW ? sqlite3_column_int(last, 0) : static_cast<int>(table->def.Indexes.size());
    m_connection->giveBack(last);
    Transaction tx(*this);
    appendIndexUnchecked(*table, index, ordinal);
    tx.Commit();
    m_connection->invalidateSchema();
}

// Renames the column in SQLite, which adjusts its own indexes, then the field's row and the index
// rows in the catalogue, where the name stands inside a text.
void SqliteDatabase::RenameField(const QString& tableName, const QString& from, const QString& to)
{
    checkWritable();
    auto table = m_connection->table(tableName);
    const Field* field = table->def.findField(from);
    if (!field)
        RaiseJet(errItemNotFound);
    if (to.trimmed().isEmpty())
        RaiseJet(errInvalidArgument);
    // Finding the field itself is allowed, so that a name can be changed in its capitals alone.
    if (const Field* other = table->def.findField(to); other && other != field)
        RaiseJet(errFieldDefinedTwice);
    if (!table->catalogued)
        RaiseJet(errReadOnly);
    const QString oldName = field->Name;
    const QString key = NameKey(table->def.Name);
    Transaction tx(*this);
    m_connection->exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                           .arg(table->quotedName, QuoteIdentifier(oldName), QuoteIdentifier(to)));
    // The row is found by its ordinal, which is the position that finishTable gave the field.
    m_connection->run(QStringLiteral("UPDATE MSysJetFields SET Name = ?1 WHERE TableKey = ?2 AND Ordinal = ?3"),
                      {to, key, field->OrdinalPosition});
    for (int i = 0; i < table->def.Indexes.size(); ++i) {
        QVector<IndexField> fields = table->def.Indexes[i].Fields;
        bool changed = false;
        for (IndexField& f : fields)
            if (SameName(f.Name, oldName)) {
                f.Name = to;
                changed = true;
            }
        // Only the indexes that use the field are written again, with order and direction
        // unchanged.
        if (changed)
            m_connection->run(QStringLiteral("UPDATE MSysJetIndexes SET Fields = ?1 WHERE TableKey = ?2 AND Name = ?3"),
                              {encodeIndexFields(fields), key, table->def.Indexes[i].Name});
    }
    tx.Commit();
    m_connection->invalidateSchema();
}

// The catalogue is keyed by the table's name, so all three tables must get the new key together;
// rows left under the old one would describe nothing. The names of the indexes in SQLite stay as
// they were, which is why they are stored and not worked out again.
void SqliteDatabase::RenameTable(const QString& from, const QString& to)
{
    checkWritable();
    auto table = m_connection->table(from);
    if (to.trimmed().isEmpty() || isCatalogueName(to))
        RaiseJet(errInvalidArgument);
    // The same description coming back means that the new name has the old key, a change of
    // spelling only, and that is allowed.
    if (auto other = m_connection->findTable(to); other && other != table)
        RaiseJet(errTableExists, to);
    if (!table->catalogued)
        RaiseJet(errReadOnly);
    const QString oldKey = NameKey(table->def.Name), newKey = NameKey(to);
    Transaction tx(*this);
    m_connection->exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table->quotedName, QuoteIdentifier(to)));
    m_connection->run(QStringLiteral("UPDATE MSysJetTables SET Key = ?1, Name = ?2 WHERE Key = ?3"),
                      {newKey, to, oldKey});
    m_connection->run(QStringLiteral("UPDATE MSysJetFields SET TableKey = ?1 WHERE TableKey = ?2"), {newKey, oldKey});
    m_connection->run(QStringLiteral("UPDATE MSysJetIndexes SET TableKey = ?1 WHERE TableKey = ?2"), {newKey, oldKey});
    tx.Commit();
    m_connection->invalidateSchema();
}

// Dropping a table in SQLite takes its indexes with it, so just the catalogue is left to clean.
// For a table the catalogue does not list, the three deletions find no rows.
void SqliteDatabase::DeleteTable(const QString& tableName)
{
    checkWritable();
    auto table = m_connection->table(tableName);
    const QString key = NameKey(table->def.Name);
    Transaction tx(*this);
    m_connection->exec(QStringLiteral("DROP TABLE %1").arg(table->quotedName));
    if (m_connection->hasCatalogue) {
        m_connection->run(QStringLiteral("DELETE FROM MSysJetTables WHERE Key = ?1"), {key});
        m_connection->run(QStringLiteral("DELETE FROM MSysJetFields WHERE TableKey = ?1"), {key});
        m_connection->run(QStringLiteral("DELETE FROM MSysJetIndexes WHERE TableKey = ?1"), {key});
    }
    tx.Commit();
    m_connection->invalidateSchema();
}

// A field that an index uses cannot go, nor can the last field of a table. The ordinals behind the
// deleted field then move down by one, as positions and ordinals have to agree.
void SqliteDatabase::DeleteField(const QString& tableName, const QString& fieldName)
{
    checkWritable();
    auto table = m_connection->table(tableName);
    const Field* field = table->def.findField(fieldName);
    if (!field)
        RaiseJet(errItemNotFound);
    for (const Index& index : table->def.Indexes)
        for (const IndexField& f : index.Fields)
            if (SameName(f.Name, field->Name))
                RaiseJet(errInvalidOperation);
    if (table->def.Fields.size() == 1 || !table->catalogued)
        RaiseJet(errInvalidOperation);
    const QString key = NameKey(table->def.Name);
    Transaction tx(*this);
    m_connection->exec(
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table->quotedName, QuoteIdentifier(field->Name)));
    m_connection->run(QStringLiteral("DELETE FROM MSysJetFields WHERE TableKey = ?1 AND Ordinal = ?2"),
                      {key, field->OrdinalPosition});
    // Ordinals are part of the primary key, which SQLite checks row by row, so moving them down
    // directly could collide on the way. They pass through negative numbers: after the deletion of
    // 1, ordinals 2, 3, 4 become -1, -2, -3 and then 1, 2, 3. When 0 is deleted, 1 goes straight
    // to 0, which is free.
    m_connection->run(
        QStringLiteral("UPDATE MSysJetFields SET Ordinal = -(Ordinal - 1) WHERE TableKey = ?1 AND Ordinal > ?2"),
        {key, field->OrdinalPosition});
    m_connection->run(QStringLiteral("UPDATE MSysJetFields SET Ordinal = -Ordinal WHERE TableKey = ?1 AND Ordinal < 0"),
                      {key});
    tx.Commit();
    m_connection->invalidateSchema();
}

// The index is dropped under its stored SQLite name, found at the same position as its definition.
// The ordinals are not closed up: AppendIndex takes the one after the highest.
void SqliteDatabase::DeleteIndex(const QString& tableName, const QString& indexName)
{
    checkWritable();
    auto table = m_connection->table(tableName);
    int position = -1;
    for (int i = 0; i < table->def.Indexes.size(); ++i)
        if (SameName(table->def.Indexes[i].Name, indexName))
            position = i;
    if (position < 0)
        RaiseJet(errItemNotFound);
    if (!table->catalogued)
        RaiseJet(errReadOnly);
    const QString key = NameKey(table->def.Name);
    Transaction tx(*this);
    m_connection->exec(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(table->indexSqlNames[position])));
    m_connection->run(QStringLiteral("DELETE FROM MSysJetIndexes WHERE TableKey = ?1 AND Name = ?2"),
                      {key, table->def.Indexes[position].Name});
    tx.Commit();
    m_connection->invalidateSchema();
}

RecordsetPtr SqliteDatabase::OpenTable(const QString& table)
{
    m_connection->checkOpen();
    return MakeTableCursor(m_connection, m_connection->table(table));
}

RecordsetPtr SqliteDatabase::OpenSnapshot(const QString& sql, const QVariantList& values)
{
    m_connection->checkOpen();
    return MakeSqlSnapshot(m_connection, sql, values);
}

RecordsetPtr SqliteDatabase::OpenDynaset(const QString& table, const QString& clause, const QVariantList& values)
{
    m_connection->checkOpen();
    return MakeDynaset(m_connection, m_connection->table(table), clause, values);
}

// The statement is acquired once just to ask whether it writes, and it is given back before run()
// takes it again, so it is normally compiled only once. A write on a read-only connection is
// refused before it runs.
qint64 SqliteDatabase::Execute(const QString& sql, const QVariantList& values)
{
    m_connection->checkOpen();
    sqlite3_stmt* statement = m_connection->acquire(sql);
    const bool writes = !sqlite3_stmt_readonly(statement);
    m_connection->giveBack(statement);
    if (writes && m_connection->readOnly)
        RaiseJet(errReadOnly);
    if (writes) {
        // Numbers held for a transaction are written first; the statement may store others.
        if (m_connection->txLevel > 0)
            m_connection->flushCounters();
    }
    const qint64 changes = m_connection->run(sql, values);
    if (writes) {
        // The statement may have stored higher numbers or altered NextCounter, so the remembered
        // counters are no longer to be relied on. The next reserveCounter reads them from the file
        // again, where the flush above has put those of the transaction.
        m_connection->counters.clear();
        const QString head = sql.trimmed().left(8).toUpper();
        if (head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("DROP")) ||
            head.startsWith(QLatin1String("ALTER")))
            m_connection->invalidateSchema();
    }
    return changes;
}

namespace {

// Turns an argument from SQLite into a variant; null becomes an invalid one.
QVariant argumentValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        // The text is fetched before its length is asked, because fetching may convert the value
        // and the length must be that of the result. With the length given, a zero character
        // inside the text does not cut it short.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    }
    case SQLITE_BLOB: {
        const void* blob = sqlite3_value_blob(value);
        return QVariant(QByteArray(static_cast<const char*>(blob), sqlite3_value_bytes(value)));
    }
    default:
        return QVariant();
    }
}

// The way back from a variant to SQLite. An invalid or null variant becomes NULL, and a type
// without a case of its own, a date for instance, goes back as its text.
void resultValue(sqlite3_context* context, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True is -1, as in Basic, and not SQLite's 1; SQL that tests a result for = 1 would miss
        // it.
        sqlite3_result_int(context, value.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        sqlite3_result_int64(context, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(context, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take a copy at once; the local array is gone when this
        // function returns.
        sqlite3_result_blob64(context, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_result_text64(context, text.constData(), static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8);
        return;
    }
    }
}

// The one callback behind all registered functions; the function meant is found through the user
// data given at registration.
void callScalarFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* function = static_cast<const ScalarFunction*>(sqlite3_user_data(context));
    QVariantList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << argumentValue(argv[i]);
    // Nothing may cross back into the engine's C code.
    try {
        resultValue(context, (*function)(arguments));
    } catch (const std::exception& e) {
        // The exception becomes an error of the running statement, which then reaches the caller
        // as a failed step. The -1 lets SQLite measure the message itself.
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "the function failed", -1);
    }
}

// Called by SQLite when it lets a function go: on replacement by one of the same name and argument
// count, on the close of the connection, or when the registration fails.
void deleteScalarFunction(void* function)
{
    delete static_cast<ScalarFunction*>(function);
}

} // namespace

// The function must give the same result for the same arguments, as SQLite is told it may reuse
// one. It can be called from statements but not from views, triggers or indexes of the file.
// Argument counts run from 0 to 127; -1, SQLite's sign for any number, is refused.
void SqliteDatabase::RegisterFunction(const QString& name, int argumentCount, ScalarFunction function)
{
    m_connection->checkOpen();
    if (!function || argumentCount < 0 || argumentCount > 127)
        RaiseJet(errInvalidArgument);
    // SQLite owns this object from the call below on, so nothing here deletes it.
    auto* held = new ScalarFunction(std::move(function));
    const int rc = sqlite3_create_function_v2(m_connection->db, name.toUtf8().constData(), argumentCount,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, held,
                                              &callScalarFunction, nullptr, nullptr, &deleteScalarFunction);
    // On failure the engine has already called the destructor on the held function.
    if (rc != SQLITE_OK)
        RaiseJet(JetErrorForSqlite(rc));
}

// The statement is handed over to the Statement object together with the connection it belongs to
// and its text.
Statement SqliteDatabase::Prepare(const QString& sql)
{
    sqlite3_stmt* statement = m_connection->acquire(sql);
    return Statement(m_connection, statement, sql);
}

void SqliteDatabase::BeginTrans()
{
    m_connection->begin();
}

void SqliteDatabase::CommitTrans()
{
    m_connection->commit();
}

void SqliteDatabase::Rollback()
{
    m_connection->rollback();
}

void SqliteDatabase::HoldReads()
{
    m_connection->holdReads();
}

void SqliteDatabase::ReleaseReads()
{
    m_connection->releaseReads();
}

} // namespace jet::detail
