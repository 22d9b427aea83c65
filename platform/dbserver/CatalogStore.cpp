/*
 * Keeps the databases of a PostgreSQL server as catalogs: it lists, opens and makes them, and
 * reads and writes the table named Description in each. ValidateCatalog takes the longest path:
 * OpenCatalog tries the name, then either makeCatalog builds a new database under a temporary name
 * and renames it, or the database found is checked for foreign tables; both ways end in
 * giveTableAndRow, which has the caller's hook shape the table and adds a row if there is none.
 * Below that, failures travel as vbrt::VbError; the functions that return an int32_t turn them
 * into an error number. vbrt::Err() is state shared by the whole path, so cleanup code saves it or
 * sets it again.
 */
#include "platform/dbserver/CatalogStore.h"

#include "platform/jet/JetErrors.h"
#include "platform/vbrt/Err.h"

#include <QRandomGenerator>

#include <cmath>

namespace dbserver {

namespace {

// Entries must be in lower case: IsListableCatalog lowers the name before it compares, so an entry
// with a capital would not match.
const char* const kReservedNames[] = {
    "master", "model", "msdb", "tempdb", "reportserver", "reportservertempdb", "postgres", "template0", "template1"};

// The order matters twice: ReadDescription fetches the values by position, 0 to 5, and rowOrder
// sorts by these columns in this sequence. Moving an entry would put values into the wrong members
// and could change which row is picked.
const char* const kRowFields[] = {"Description",          "Version",   "Type", "LastAccessed",
                                  "LastAccessedSoftware", "LastBackup"};

// The step from exceptions to return codes: the details stay pending in vbrt::Err() while the
// number becomes the result. Callers keep that number in a local before they clean up or report.
int32_t caught(const vbrt::VbError& error)
{
    vbrt::Err().Set(error);
    return error.number();
}

// The fault is a fragment as NewCatalogNameFault gives it, without a full stop, and yields for
// example "The name cannot be used for a database: longer than 63 bytes."
[[noreturn]] void raiseName(const QString& fault)
{
    vbrt::Raise(jet::errInvalidArgument, QStringLiteral("The name cannot be used for a database: ") + fault + u'.',
                QStringLiteral("Database server"));
}

// Compares exactly, so "Sales" does not count as existing when the server has "sales". Databases
// that cannot be listed or connected to count as well.
bool catalogExists(Session& listing, const QString& name)
{
    return listing.Query("SELECT 1 FROM pg_database WHERE datname = $1", {name.toUtf8()}).size() > 0;
}

[[noreturn]] void raiseTaken()
{
    vbrt::Raise(jet::errDatabaseExists, jet::JetErrorText(jet::errDatabaseExists), QStringLiteral("Database server"));
}

// Runs the statement that gives a catalog its name. Of several sessions giving one name at once the
// server tells the later ones of a duplicate key rather than of a taken name: that is 3204 too.
void naming(Session& listing, const QString& name, const QByteArray& statement)
{
    try {
        listing.QueryBuilt(statement);
    } catch (const vbrt::VbError& e) {
        // Just a failed server call can stand for a taken name; other errors go on unchanged.
        if (e.number() != jet::errServerCallFailed)
            throw;
        bool taken = false;
        // Looks whether the name exists now. If the look fails too, taken stays false and the
        // first error is the one raised.
        try {
            taken = catalogExists(listing, name);
        } catch (const vbrt::VbError&) {
        }
        if (!taken) {
            // The failed look may have replaced the pending error, so the original is set again
            // before it is rethrown.
            vbrt::Err().Set(e);
            throw;
        }
        raiseTaken();
    }
}

QByteArray creation(Session& listing, const QString& name)
{
    // PostgreSQL accepts an encoding that differs from the template's just for template0. CREATE
    // DATABASE cannot run inside a transaction block, so the listing session must not have one
    // open.
    return "CREATE DATABASE " + listing.Identifier(name) + " TEMPLATE template0 ENCODING 'UTF8'";
}

// A new catalog is made under a name of its own until it is complete: never listed, read or found
// ("$"). Its creator holds the server's advisory lock whose key the name carries (16 hex digits)
// for as long as it makes the catalog, so a catalog of that kind whose lock is free was left by a
// creator that ended (its program or the server stopped) and is dropped by the next creation or
// listing.
const char* const kMakingPrefix = "sonavel$making$";

QString makingName(quint64 key)
{
    // The key is padded to a fixed width: 255 gives "sonavel$making$00000000000000ff". That is 31
    // bytes, well within PostgreSQL's 63 for a name.
    return QString::fromLatin1(kMakingPrefix) + QStringLiteral("%1").arg(key, 16, 16, QLatin1Char('0'));
}

// Takes a free lock on the listing session and gives the name it belongs to; the lock lasts as long
// as the session.
QString holdMakingName(Session& listing)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Keys are random, so a collision with another creator is very unlikely; eight tries bound
        // the loop even so.
        const quint64 key = QRandomGenerator::system()->generate64();
        // The server's key is a signed bigint, so the same 64 bits are sent as a signed number:
        // 0xffffffffffffffff goes out as -1. The call returns at once instead of waiting for a
        // holder.
        const Rows taken =
            listing.Query("SELECT pg_try_advisory_lock($1::bigint)", {QByteArray::number(static_cast<qint64>(key))});
        // "t" means that this session has just got the lock, not that somebody else holds it.
        if (taken.Text(0, 0) == QStringLiteral("t"))
            return makingName(key);
    }
    vbrt::Raise(jet::errServerCallFailed, QStringLiteral("No lock for a new database is free."),
                QStringLiteral("Database server"));
}

// Drops the catalog (a failure is passed over; the pending error stays).
void dropQuietly(Session& listing, const QString& catalog)
{
    // The whole error object is copied and put back, so a caller can clean up after a failure
    // without losing the error it is about to return.
    const vbrt::ErrObject pending = vbrt::Err();
    try {
        listing.QueryBuilt("DROP DATABASE IF EXISTS " + listing.Identifier(catalog));
    } catch (const vbrt::VbError&) {
    }
    vbrt::Err() = pending;
}

// Drops a catalog that was being made.
void dropMaking(const QString& connectionText, const QString& making)
{
    // The drop goes through a listing session of its own, so it does not depend on the one that
    // holds the lock, which may be lost by now.
    const vbrt::ErrObject pending = vbrt::Err();
    try {
        const std::unique_ptr<Session> listing = Session::OpenListing(connectionText);
        dropQuietly(*listing, making);
    } catch (const vbrt::VbError&) {
    }
    vbrt::Err() = pending;
}

// Drops the catalogs left half made that the user may drop: those whose creator's lock is free
// (also those of a name without a lock at all). Failures are passed over; the pending error stays.
void dropLeftovers(Session& listing)
{
    const vbrt::ErrObject pending = vbrt::Err();
    try {
        // pg_locks shows a lock with one bigint key as two halves: classid the high 32 bits, objid
        // the low 32, with objsubid 1. Key 4294967298 appears as 1 and 2, and (1 << 32) | 2 joins
        // them again to compare with the hex digits of the name. The lock's database is not
        // compared, so a creator connected to a different database still protects its catalog.
        // pg_has_role keeps to databases whose owner's rights the user has.
        const Rows rows = listing.Query(
            "SELECT d.datname FROM pg_database d WHERE starts_with(d.datname, $1) AND substr(d.datname, length($1) + "
            "1) ~ '^[0-9a-f]{1,16}$' AND pg_has_role(d.datdba, 'USAGE') AND NOT EXISTS (SELECT 1 FROM pg_locks l "
            "WHERE l.locktype = 'advisory' AND l.objsubid = 1 AND l.granted AND ((l.classid::bigint << 32) | "
            "l.objid::bigint) = ('x' || lpad(substr(d.datname, length($1) + 1), 16, '0'))::bit(64)::bigint)",
            {QByteArray(kMakingPrefix)});
        // Each drop swallows its own failure, so one catalog that cannot be dropped does not keep
        // the others.
        for (qsizetype r = 0; r < rows.size(); ++r)
            dropQuietly(listing, *rows.Text(r, 0));
    } catch (const vbrt::VbError&) {
    }
    vbrt::Err() = pending;
}

// A table as the server knows it: Name is the stored spelling, which may differ in case from the
// one asked for, and Oid is kept as text to be passed back as $1::oid.
struct Table {
    QString Name;
    QByteArray Oid;
};

std::optional<Table> findTable(Session& s, const QString& name)
{
    // Looks in schema public for ordinary and partitioned tables, so a view of that name is not
    // found. False sorts before true, so an exact match comes first; among the others byte order
    // decides. Asked for "description" with "Description" and "DESCRIPTION" present, it takes
    // "DESCRIPTION".
    const Rows rows = s.Query("SELECT c.relname, c.oid::text FROM pg_class c JOIN pg_namespace n ON n.oid = "
                              "c.relnamespace WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p') AND "
                              "lower(c.relname) = lower($1) ORDER BY (c.relname <> $1), c.relname COLLATE \"C\" "
                              "LIMIT 1",
                              {name.toUtf8()});
    if (rows.size() == 0)
        return std::nullopt;
    return Table{*rows.Text(0, 0), *rows.Values[0][1]};
}

// TypeName is the server's internal name of the type, such as varchar or bpchar.
struct Column {
    QString Name;
    QByteArray TypeName;
    int Size = 0; // characters of a bounded text, else 0
};

QList<Column> columnsOf(Session& s, const Table& table)
{
    // PostgreSQL stores the length of a bounded text plus 4 in atttypmod: varchar(50) has 54 and
    // gives 50, an unbounded one has -1 and gives 0. System columns have numbers below 1, and
    // dropped columns stay in pg_attribute with a flag, hence the two filters.
    const Rows rows = s.Query("SELECT a.attname, t.typname, CASE WHEN t.typname IN ('varchar', 'bpchar') AND "
                              "a.atttypmod > 4 THEN a.atttypmod - 4 ELSE 0 END FROM pg_attribute a JOIN pg_type t ON "
                              "t.oid = a.atttypid WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped "
                              "ORDER BY a.attnum",
                              {table.Oid});
    QList<Column> columns;
    for (qsizetype r = 0; r < rows.size(); ++r)
        columns << Column{*rows.Text(r, 0), *rows.Values[r][1], rows.Text(r, 2)->toInt()};
    return columns;
}

// The column of that name: exact, else without regard to case.
const Column* findColumn(const QList<Column>& columns, const QString& name)
{
    // Two passes, so that an exact match later in the list wins over an inexact one before it. The
    // pointer leads into the list passed in and is valid as long as that list lives unchanged.
    for (const Column& c : columns)
        if (c.Name == name)
            return &c;
    for (const Column& c : columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList indexesOf(Session& s, const Table& table)
{
    // The index behind a primary key is included and bears the name of its constraint, so
    // ShapeTable can recognise a primary key by name like other indexes.
    const Rows rows = s.Query("SELECT ic.relname FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid WHERE "
                              "i.indrelid = $1::oid",
                              {table.Oid});
    QStringList names;
    for (qsizetype r = 0; r < rows.size(); ++r)
        names << *rows.Text(r, 0);
    return names;
}

QByteArray qualified(Session& s, const QString& table)
{
    // The schema is written out, so the statement reaches the same table as findTable whatever the
    // session's search path is.
    return QByteArray("public.") + s.Identifier(table);
}

// The ORDER BY that picks the row by its values, over the columns present.
QByteArray rowOrder(Session& s, const QList<Column>& columns)
{
    // ReadDescription and RetitleDescription share this order, so with several rows the one
    // retitled is the one read. Values are compared as text in byte order, independent of the
    // database's collation: "10" comes before "9". A row without a value comes after those with
    // one.
    QList<QByteArray> keys;
    for (const char* field : kRowFields)
        if (const Column* c = findColumn(columns, QString::fromLatin1(field)))
            keys << s.Identifier(c->Name) + "::text COLLATE \"C\" NULLS LAST";
    // With none of the fields present there is nothing to sort by, and the statement goes out
    // without an ORDER BY.
    if (keys.isEmpty())
        return QByteArray();
    return " ORDER BY " + keys.join(", ");
}

QString cutToCharacters(const QString& text, int size)
{
    // PostgreSQL counts the length of a varchar in characters, while QString counts UTF-16 units.
    // Five emoji of one code point each are 10 units but 5 characters and fit varchar(5); cutting
    // by code points also cannot split a surrogate pair.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= size)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), size);
}

void rollbackQuietly(Session& s)
{
    // A failing ROLLBACK must not hide the error that led here. It may still change the pending
    // error, so callers set theirs again afterwards.
    try {
        s.Execute("ROLLBACK");
    } catch (const vbrt::VbError&) {
    }
}

QByteArray columnDefinition(Session& s, const FieldSpec& field, bool identity)
{
    QByteArray d = s.Identifier(field.Name) + ' ';
    // For an identity column the type, size and nullability of the field are passed over;
    // PostgreSQL makes such a column NOT NULL by itself. BY DEFAULT still lets an INSERT give a
    // value of its own.
    if (identity)
        return d + "integer GENERATED BY DEFAULT AS IDENTITY";
    d += ServerType(field.AdoType, field.Size);
    if (!field.Nullable)
        d += " NOT NULL";
    return d;
}

bool fieldNullable(const TableSpec& spec, int i)
{
    return spec.Fields[i].Nullable;
}

QByteArray indexStatement(Session& s, const QString& table, const IndexSpec& index)
{
    QList<QByteArray> columns;
    for (const QString& f : index.Fields)
        columns << s.Identifier(f);
    // A primary key is added as a constraint, whatever Unique says; its index takes the
    // constraint's name, which is what indexesOf later reports.
    if (index.Primary)
        return "ALTER TABLE " + qualified(s, table) + " ADD CONSTRAINT " + s.Identifier(index.Name) + " PRIMARY KEY (" +
               columns.join(", ") + ")";
    return QByteArray(index.Unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + s.Identifier(index.Name) + " ON " +
           qualified(s, table) + " (" + columns.join(", ") + ")";
}

} // namespace

// ---- Names -----------------------------------------------------------------------------------

bool IsPlainName(const QString& name)
{
    // Refuses blank names and what could act as a path or a wildcard. A single dot or an
    // apostrophe passes here, although NewCatalogNameFault refuses both: an existing "my.db" can
    // be opened but not created.
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u'*' || c == u'?' || c == u':' || c == u'<' || c == u'>' || c == u'|' ||
            c == u'"' || c.unicode() < 32)
            return false;
    }
    return true;
}

bool IsListableCatalog(const QString& name)
{
    // This test guards opening as well as listing. The "$" is what hides catalogs still being
    // made, since their prefix contains it.
    if (!IsPlainName(name) || name.contains(u'$') || name.contains(QChar(127)))
        return false;
    const QString lower = name.toLower();
    for (const char* reserved : kReservedNames)
        if (lower == QLatin1String(reserved))
            return false;
    return true;
}

// Gives the reason a new name is refused, or an empty string when it can be used. It is stricter
// than IsListableCatalog, so that what it accepts can be listed and opened later.
QString NewCatalogNameFault(const QString& name)
{
    if (!IsPlainName(name) || name.contains(u'\'') || name.contains(u'.') || name.contains(u'\\'))
        return QStringLiteral("not a plain name");
    const QString lower = name.toLower();
    // Refused for new catalogs but not by IsListableCatalog: an existing "Backup" is still listed.
    if (lower == QLatin1String("backup") || lower == QLatin1String("backups"))
        return QStringLiteral("a reserved name");
    if (!IsListableCatalog(name))
        return QStringLiteral("a name of the server's own");
    // The limit is in bytes, not characters: 32 letters of two bytes each make 64 and are refused.
    // PostgreSQL would cut a longer identifier, and the database would end up with a different
    // name.
    if (name.toUtf8().size() > 63)
        return QStringLiteral("longer than 63 bytes");
    return QString();
}

// An exact match wins; otherwise the smallest in UTF-8 byte order of those that differ just in
// case, so the result does not depend on the list's order. "SALES" among "sales" and "Sales" gives
// "Sales". Empty when nothing matches.
QString FindName(const QStringList& names, const QString& name)
{
    if (names.contains(name))
        return name;
    QString best;
    for (const QString& candidate : names)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && (best.isEmpty() || candidate.toUtf8() < best.toUtf8()))
            best = candidate;
    return best;
}

QStringList ListCatalogs(Session& listing)
{
    // Listing also cleans up: catalogs whose creator has ended are dropped first.
    dropLeftovers(listing);
    const Rows rows = listing.Query("SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate AND "
                                    "has_database_privilege(oid, 'CONNECT') ORDER BY datname COLLATE \"C\"");
    QStringList names;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // The server filters by rights and the loop by name, so what is returned also passes the
        // name test in OpenCatalog.
        const QString name = *rows.Text(r, 0);
        if (IsListableCatalog(name))
            names << name;
    }
    return names;
}

QStringList ListCatalogs(const QString& connectionText)
{
    const std::unique_ptr<Session> listing = Session::OpenListing(connectionText);
    return ListCatalogs(*listing);
}

// Makes an empty database directly under its final name, without a Description table, unlike
// makeCatalog. A bad name, a taken name and a failed call are all raised.
void CreateCatalog(Session& listing, const QString& name)
{
    const QString fault = NewCatalogNameFault(name);
    if (!fault.isEmpty())
        raiseName(fault);
    naming(listing, name, creation(listing, name));
}

// Gives null when the name is not listable or no catalog matches, and raises when the server
// cannot be reached or the catalog found cannot be opened. foundName is written just on success
// and may differ from name in case.
std::unique_ptr<Session> OpenCatalog(const QString& connectionText, const QString& name, QString* foundName)
{
    const ConnectionSettings settings = SettingsOf(connectionText);
    if (!IsListableCatalog(name))
        return nullptr;
    try {
        // The exact name is tried first, which saves the listing in the common case.
        std::unique_ptr<Session> session = Session::Open(settings, name);
        if (foundName)
            *foundName = name;
        return session;
    } catch (const vbrt::VbError&) {
        // Either no such catalog or no server: the list tells.
        std::unique_ptr<Session> listing =
            Session::Open(settings, settings.Catalog.isEmpty() ? QStringLiteral("postgres") : settings.Catalog);
        // This is where a name in another case is resolved, and where leftovers are dropped as a
        // side effect of listing.
        const QString found = FindName(ListCatalogs(*listing), name);
        // The listing session is closed before the catalog found is opened.
        listing.reset();
        if (found.isEmpty())
            return nullptr;
        // The exact name listed: made (or given its name) by another session meanwhile, or not to be
        // opened at all; opening it again tells which.
        std::unique_ptr<Session> session = Session::Open(settings, found);
        if (foundName)
            *foundName = found;
        return session;
    }
}

// ---- The Description table -------------------------------------------------------------------

QByteArray ServerType(int32_t adoType, int32_t size)
{
    // Size counts just in the last group: type 202 with size 50 gives varchar(50), with size 0 it
    // gives text. A number not named here is treated the same way.
    switch (adoType) {
    case 2:
    case 16:
    case 17:
        return "smallint";
    case 3:
        return "integer";
    case 4:
        return "real";
    case 5:
        return "double precision";
    case 6:
        return "numeric(19,4)";
    case 7:
    case 133:
    case 134:
    case 135:
        return "timestamp";
    case 11:
        return "boolean";
    case 14:
    case 131:
        return "numeric";
    case 20:
        return "bigint";
    case 72:
        return "uuid";
    case 128:
    case 204:
    case 205:
        return "bytea";
    case 201:
    case 203:
        return "text";
    case 129:
    case 130:
    case 200:
    case 202:
    default:
        return size > 0 ? "varchar(" + QByteArray::number(size) + ")" : QByteArray("text");
    }
}

QString FindTable(Session& session, const QString& name)
{
    // Gives the spelling stored on the server, or an empty string when there is no such table.
    const std::optional<Table> table = findTable(session, name);
    return table ? table->Name : QString();
}

bool HoldsTables(Session& session)
{
    // Looks wider than findTable: views, materialized views and foreign tables count too, in
    // schemas other than the server's own. The backslash makes the underscore literal in LIKE, so
    // pg_toast is left out while a schema named pgdata counts.
    const Rows rows = session.Query("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                                    "c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname NOT IN ('pg_catalog', "
                                    "'information_schema') AND n.nspname NOT LIKE 'pg\\_%' LIMIT 1");
    return rows.size() > 0;
}

// Makes the table, or adds the columns and indexes an existing one lacks. Columns already there
// are matched by name alone: their types are not compared, and surplus ones stay. Returns 0, or
// the error number after one call of report, with the error set in vbrt::Err() beforehand.
int32_t ShapeTable(Session& s, const TableSpec& spec, const ShapeReport& report, bool ignoreIndexFailures)
{
    std::optional<Table> table;
    try {
        table = findTable(s, spec.Name);
    } catch (const vbrt::VbError& e) {
        const int32_t n = caught(e);
        report(ShapeStep::Table, spec.Name, n);
        return n;
    }
    if (!table) {
        // A new table and its indexes: one transaction.
        ShapeStep step = ShapeStep::Table;
        // step and stepName follow the work so that the handler can say what failed. A failing
        // COMMIT is therefore reported under the last index, or under the table's name if there
        // are none.
        QString stepName = spec.Name;
        try {
            s.Execute("BEGIN");
            QList<QByteArray> columns;
            // Just the first field can become the identity column.
            for (int i = 0; i < spec.Fields.size(); ++i)
                columns << columnDefinition(s, spec.Fields[i], i == 0 && spec.AutoIncrement);
            s.QueryBuilt("CREATE TABLE " + qualified(s, spec.Name) + " (" + columns.join(", ") + ")");
            step = ShapeStep::Index;
            for (const IndexSpec& index : spec.Indexes) {
                stepName = index.Name;
                // In PostgreSQL a failed statement makes the rest of its transaction fail. Without
                // the savepoint, an index failure meant to be ignored would cost the table as
                // well.
                if (ignoreIndexFailures)
                    s.Execute("SAVEPOINT shaping_index");
                try {
                    s.QueryBuilt(indexStatement(s, spec.Name, index));
                } catch (const vbrt::VbError&) {
                    if (!ignoreIndexFailures)
                        throw;
                    // Returns to the state before this index, with the table and earlier indexes
                    // kept. The error is then cleared so that it does not stay pending behind a
                    // result of 0.
                    s.Execute("ROLLBACK TO SAVEPOINT shaping_index");
                    vbrt::Err().Clear();
                }
            }
            s.Execute("COMMIT");
            return 0;
        } catch (const vbrt::VbError& e) {
            // The number is taken before the rollback and the new look, both of which may change
            // the pending error.
            const int32_t n = caught(e);
            rollbackQuietly(s);
            // Another session may have made the table meanwhile: it is then completed as found.
            try {
                table = findTable(s, spec.Name);
            } catch (const vbrt::VbError&) {
                table.reset();
            }
            // Set again for the report. If the table has turned up after all, the error is cleared
            // below and control goes on to complete that table.
            vbrt::Err().Set(e);
            if (!table) {
                report(step, stepName, n);
                return n;
            }
            vbrt::Err().Clear();
        }
    }
    // An existing table is completed, column by column and index by index. A column or index that
    // cannot be added but is found afterwards was added by another session meanwhile.
    const auto indexFound = [](const QStringList& existing, const IndexSpec& index) {
        // An index counts as present under its own name or one of OtherNames, without regard to
        // case. Its columns and uniqueness are not compared.
        for (const QString& have : existing)
            for (const QString& name : QStringList{index.Name} + index.OtherNames)
                if (have.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    };
    QString stepName = spec.Name;
    ShapeStep step = ShapeStep::Field;
    try {
        // No transaction is begun on this path, so columns and indexes added before a failure
        // stay, and a repeated call goes on from there.
        const QList<Column> columns = columnsOf(s, *table);
        for (int i = 0; i < spec.Fields.size(); ++i) {
            const FieldSpec& field = spec.Fields[i];
            if (findColumn(columns, field.Name))
                continue;
            stepName = field.Name;
            FieldSpec added = field;
            added.Nullable = fieldNullable(spec, i);
            try {
                // PostgreSQL refuses a NOT NULL column without a default on a table that has rows;
                // that ends as a reported failure of the Field step.
                s.QueryBuilt("ALTER TABLE " + qualified(s, table->Name) + " ADD COLUMN " +
                             columnDefinition(s, added, i == 0 && spec.AutoIncrement));
            } catch (const vbrt::VbError& e) {
                // The columns are read afresh here, since the list taken before the loop cannot
                // show what another session has added.
                if (!findColumn(columnsOf(s, *table), field.Name)) {
                    vbrt::Err().Set(e);
                    throw;
                }
                vbrt::Err().Clear();
            }
        }
        step = ShapeStep::Index;
        // Read after the columns are complete, because an index may cover a column that has just
        // been added.
        const QStringList existing = indexesOf(s, *table);
        for (const IndexSpec& index : spec.Indexes) {
            if (indexFound(existing, index))
                continue;
            stepName = index.Name;
            IndexSpec made = index;
            QStringList fields;
            for (const QString& f : index.Fields) {
                const Column* c = findColumn(columnsOf(s, *table), f);
                fields << (c ? c->Name : f);
            }
            made.Fields = fields;
            try {
                s.QueryBuilt(indexStatement(s, table->Name, made));
            } catch (const vbrt::VbError& e) {
                // When index failures are ignored there is no second look: the error is cleared
                // and the loop goes on.
                if (!ignoreIndexFailures && !indexFound(indexesOf(s, *table), index)) {
                    vbrt::Err().Set(e);
                    throw;
                }
                vbrt::Err().Clear();
            }
        }
    } catch (const vbrt::VbError& e) {
        const int32_t n = caught(e);
        report(step, stepName, n);
        return n;
    }
    return 0;
}

// Has three outcomes besides an exception: no table (both flags keep their initial values), a
// table without rows (HasTable), and a row read (HasTable and HasRow).
DescriptionRow ReadDescription(Session& s)
{
    DescriptionRow row;
    const std::optional<Table> table = findTable(s, QStringLiteral("Description"));
    if (!table)
        return row;
    row.HasTable = true;
    const QList<Column> columns = columnsOf(s, *table);
    QList<QByteArray> list;
    for (const char* field : kRowFields) {
        const Column* c = findColumn(columns, QString::fromLatin1(field));
        // A missing column is replaced by a typed NULL, so the positions 0 to 5 read below hold
        // for older or narrower tables too.
        list << (c ? s.Identifier(c->Name) + "::text" : QByteArray("NULL::text"));
    }
    const Rows rows = s.QueryBuilt("SELECT " + list.join(", ") + " FROM " + qualified(s, table->Name) +
                                   rowOrder(s, columns) + " LIMIT 1");
    if (rows.size() == 0)
        return row;
    row.HasRow = true;
    row.Description = rows.Text(0, 0);
    row.Version = rows.Text(0, 1);
    row.Type = rows.Text(0, 2);
    row.LastAccessed = rows.Text(0, 3);
    row.LastAccessedSoftware = rows.Text(0, 4);
    row.LastBackup = rows.Text(0, 5);
    return row;
}

// Adds the row if the table is empty. True means it was added, false that a row was already there;
// a missing table or column is raised.
bool AddDescriptionRow(Session& s, const QString& title, int32_t type)
{
    const std::optional<Table> table = findTable(s, QStringLiteral("Description"));
    if (!table)
        jet::RaiseJet(jet::errInputTableNotFound, QStringLiteral("Description"));
    const QList<Column> columns = columnsOf(s, *table);
    const Column* description = findColumn(columns, QStringLiteral("Description"));
    const Column* typeColumn = findColumn(columns, QStringLiteral("Type"));
    if (!description || !typeColumn)
        jet::RaiseJet(jet::errItemNotFound);
    const QByteArray name = qualified(s, table->Name);
    try {
        s.Execute("BEGIN");
        // This lock conflicts with itself and with the lock that writers take, while plain reads
        // go on. Of two sessions adding at once, the second waits here, then finds the first one's
        // row and returns false.
        s.QueryBuilt("LOCK TABLE " + name + " IN SHARE ROW EXCLUSIVE MODE");
        if (s.QueryBuilt("SELECT 1 FROM " + name + " LIMIT 1").size() > 0) {
            s.Execute("COMMIT");
            return false;
        }
        // The title is cut to what the column takes, so varchar(50) gets at most 50 characters. An
        // unbounded column has size 0, and 200 is used instead.
        const int size = description->Size > 0 ? description->Size : 200;
        s.QueryBuilt("INSERT INTO " + name + " (" + s.Identifier(description->Name) + ", " +
                         s.Identifier(typeColumn->Name) + ") VALUES ($1, $2)",
                     {cutToCharacters(title, size).toUtf8(), QByteArray::number(type)});
        s.Execute("COMMIT");
    } catch (const vbrt::VbError& e) {
        rollbackQuietly(s);
        vbrt::Err().Set(e);
        throw;
    }
    return true;
}

// Changes the title of the row that ReadDescription would pick. False means the table has no row;
// a missing table or column is raised.
bool RetitleDescription(Session& s, const QString& title)
{
    const std::optional<Table> table = findTable(s, QStringLiteral("Description"));
    if (!table)
        jet::RaiseJet(jet::errInputTableNotFound, QStringLiteral("Description"));
    const QList<Column> columns = columnsOf(s, *table);
    const Column* description = findColumn(columns, QStringLiteral("Description"));
    if (!description)
        jet::RaiseJet(jet::errItemNotFound);
    const int size = description->Size > 0 ? description->Size : 200;
    const QByteArray name = qualified(s, table->Name);
    // The row has no key the title does not change: it is chosen and changed under the lock that
    // writers of the table take (as the row is added), so no other session moves it in between.
    try {
        s.Execute("BEGIN");
        s.QueryBuilt("LOCK TABLE " + name + " IN SHARE ROW EXCLUSIVE MODE");
        // ctid is the physical place of a row, so exactly one row is changed even if several hold
        // the same values. It is stable just while nobody else can update the row. RETURNING gives
        // one result row for the change, which is how the function knows there was one.
        const Rows rows = s.QueryBuilt("UPDATE " + name + " SET " + s.Identifier(description->Name) +
                                           " = $1 WHERE ctid = (SELECT ctid FROM " + name + rowOrder(s, columns) +
                                           " LIMIT 1) RETURNING 1",
                                       {cutToCharacters(title, size).toUtf8()});
        s.Execute("COMMIT");
        return rows.size() > 0;
    } catch (const vbrt::VbError& e) {
        rollbackQuietly(s);
        vbrt::Err().Set(e);
        throw;
    }
}

// ---- Reading and counting --------------------------------------------------------------------

int32_t ReadCatalogInformation(const QString& connectionText, const QString& name, CatalogInformation& info)
{
    // Returns -1 when the text cannot be parsed or the catalog cannot be found or opened; an error
    // raised by the opening is cleared. Later failures return their number and stay pending.
    if (!ParseConnectionText(connectionText).Settings)
        return -1;
    std::unique_ptr<Session> session;
    QString found;
    try {
        session = OpenCatalog(connectionText, name, &found);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return -1;
    }
    if (!session)
        return -1;
    // Filled aside and copied at the end, so the caller's info is untouched unless the result is
    // 0.
    CatalogInformation read;
    read.Name = found;
    try {
        read.Row = ReadDescription(*session);
    } catch (const vbrt::VbError& e) {
        return caught(e);
    }
    if (read.Row.Type) {
        bool ok = false;
        // The type is read as text and may be written as a decimal number: " 2.0 " gives 2, and
        // 2.5 rounds away from zero to 3.
        const double type = read.Row.Type->trimmed().toDouble(&ok);
        // The range is tested before rounding, so the cast cannot overflow. "nan" and "inf" can
        // parse as doubles, hence the test for finite values.
        if (!ok || !std::isfinite(type) || type > 2147483647.0 || type < -2147483648.0) {
            vbrt::Err().Set(jet::errConversion, jet::JetErrorText(jet::errConversion));
            return jet::errConversion;
        }
        read.DBType = static_cast<int32_t>(std::llround(type));
    }
    info = read;
    return 0;
}

// Counts the catalogs that have a Description table and the wanted type, with one session opened
// for each. A limit of 0 or less means no limit. Names come in byte order, so firstFound is the
// first match in that order. A failure to list is raised.
int32_t CountCatalogs(const QString& connectionText, int32_t dbType, QString& firstFound, int16_t maxNumberToFind)
{
    firstFound.clear();
    const QStringList names = ListCatalogs(connectionText);
    int32_t count = 0;
    for (const QString& name : names) {
        CatalogInformation info;
        // A catalog that cannot be read is skipped and does not end the count.
        if (ReadCatalogInformation(connectionText, name, info) != 0 || !info.Row.HasTable || info.DBType != dbType)
            continue;
        if (firstFound.isEmpty())
            firstFound = info.Name;
        ++count;
        if (maxNumberToFind > 0 && count >= maxNumberToFind)
            break;
    }
    // Skipped catalogs may have left an error pending, which would otherwise look like a failure
    // of the count.
    vbrt::Err().Clear();
    return count;
}

// ---- Validation ------------------------------------------------------------------------------

namespace {

// Gives the catalog its table and, when it has none, its row: 0, or the failing step's value
// (reported).
int32_t giveTableAndRow(Session& session, int32_t dbType, bool silentMode, QString& title, const ValidateHooks& hooks)
{
    // A failure of the Shape hook is returned without a further report, as the hook is taken to
    // have made its own.
    if (const int32_t shaped = hooks.Shape(session))
        return shaped;
    try {
        const DescriptionRow row = ReadDescription(session);
        if (!row.HasRow) {
            // Tests the title as it would be stored, so one that StoredTitle turns into an empty
            // string counts as missing. It captures by reference and is asked again after AskTitle
            // has changed the title.
            const auto missing = [&]() { return hooks.StoredTitle(title).isEmpty(); };
            if (!silentMode && missing() && hooks.AskTitle)
                title = hooks.AskTitle();
            // Reached in silent mode, without an AskTitle hook, or when the answer is empty too.
            // title is the caller's variable, so the caller sees the replacement.
            if (missing())
                title = QStringLiteral("You have to have a title!");
            // The result is not used: if another session has added a row meanwhile, that row
            // stands and the step still succeeds.
            AddDescriptionRow(session, hooks.StoredTitle(title), dbType);
        }
    } catch (const vbrt::VbError& e) {
        const int32_t n = caught(e);
        hooks.Report(hooks.TableStep, n, false);
        return n;
    }
    return 0;
}

// Makes the catalog complete under a name of its own, and gives it the name only then: no other
// session ever finds it half made, and of several sessions making one name at once exactly one
// gives it; every other is told the name is taken (3204, quiet when silent) and its catalog is
// dropped, as is one that could not be completed.
int32_t makeCatalog(const QString& connectionText, const QString& name, int32_t dbType, bool silentMode, QString& title,
                    const ValidateHooks& hooks)
{
    // Handed to Report as its last argument for failures in creating the catalog; other steps
    // report with false.
    const bool creatingQuiet = hooks.CreatingQuietWhenSilent && silentMode;
    // The listing session holds the catalog's lock until it has its name or is dropped again.
    std::unique_ptr<Session> listing;
    QString making;
    try {
        const QString fault = NewCatalogNameFault(name);
        if (!fault.isEmpty())
            raiseName(fault);
        listing = Session::OpenListing(connectionText);
        dropLeftovers(*listing);
        // An early refusal that saves making a catalog in vain. It is not decisive, since the name
        // can still be taken before the rename, where naming() deals with it.
        if (catalogExists(*listing, name))
            raiseTaken();
        // The lock comes before the database: in the other order, another session's dropLeftovers
        // could drop the new catalog as abandoned.
        making = holdMakingName(*listing);
        listing->QueryBuilt(creation(*listing, making));
    } catch (const vbrt::VbError& e) {
        const int32_t n = caught(e);
        hooks.Report(hooks.CreatingStep, n, creatingQuiet);
        return n;
    }
    int32_t result = 0;
    try {
        // This session lives just inside the try block. PostgreSQL neither renames nor drops a
        // database that has connections, so it must be closed before either is tried.
        const std::unique_ptr<Session> session = Session::Open(connectionText, making);
        result = giveTableAndRow(*session, dbType, silentMode, title, hooks);
    } catch (const vbrt::VbError& e) {
        result = caught(e);
        hooks.Report(hooks.OpeningStep, result, false);
    }
    if (result != 0) {
        // The pending error survives the drop, so the caller finds the error that belongs to the
        // result.
        dropMaking(connectionText, making);
        return result;
    }
    // Named by the session that holds the lock: once that session is lost the lock is too, and the
    // catalog may be dropped as left over, so it is not named by another.
    try {
        naming(*listing, name,
               "ALTER DATABASE " + listing->Identifier(making) + " RENAME TO " + listing->Identifier(name));
    } catch (const vbrt::VbError& e) {
        const int32_t n = caught(e);
        dropMaking(connectionText, making);
        hooks.Report(hooks.CreatingStep, n, creatingQuiet);
        return n;
    }
    return 0;
}

} // namespace

// Makes sure the catalog exists and has its table and a row. Returns 0 or the number of the
// failing step, which is passed to the hooks. The row of an existing catalog is left as it is, and
// its type is not compared with dbType.
int32_t ValidateCatalog(const QString& connectionText, const QString& name, int32_t dbType, bool silentMode,
                        QString& title, const ValidateHooks& hooks)
{
    const bool creatingQuiet = hooks.CreatingQuietWhenSilent && silentMode;
    std::unique_ptr<Session> session;
    try {
        session = OpenCatalog(connectionText, name);
    } catch (const vbrt::VbError& e) {
        const int32_t n = caught(e);
        hooks.Report(hooks.ConnectingStep, n, creatingQuiet);
        return n;
    }
    // Null means that no catalog matches, while an unreachable server has raised above; so a lost
    // connection does not lead to an attempt to create.
    if (!session) {
        hooks.Trace(QStringLiteral("Couldn't get info, creating new database"));
        return makeCatalog(connectionText, name, dbType, silentMode, title, hooks);
    }
    try {
        // Tables are looked for before the Description table, so one that another session adds
        // meanwhile is found by the second look.
        if (HoldsTables(*session) && FindTable(*session, QStringLiteral("Description")).isEmpty()) {
            // Another program's catalog: it is not given a Description table.
            vbrt::Err().Set(jet::errReadOnly, jet::JetErrorText(jet::errReadOnly));
            // An empty database does not come here: it has no tables and is completed below like a
            // new one. The error is set by hand because nothing was raised.
            hooks.Report(hooks.ForeignStep, jet::errReadOnly, false);
            return jet::errReadOnly;
        }
    } catch (const vbrt::VbError& e) {
        const int32_t n = caught(e);
        hooks.Report(hooks.OpeningStep, n, false);
        return n;
    }
    return giveTableAndRow(*session, dbType, silentMode, title, hooks);
}

} // namespace dbserver
