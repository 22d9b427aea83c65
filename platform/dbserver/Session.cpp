/*
 * Opens PostgreSQL connections through a libpq loaded at run time and runs statements on them. A
 * connection text is parsed into settings, these become libpq parameters, and a Session is made
 * only once the connection stands; it then owns that connection until it is destroyed. Statements
 * pass through QueryBuilt, which binds the values, raises on failure and copies the result into
 * Rows, so that nothing of libpq's memory outlives the call. Failures are raised with the numbers
 * from JetErrors.h.
 */
#include "platform/dbserver/Session.h"

#include "platform/jet/JetErrors.h"
#include "platform/late/LateLibrary.h"
#include "platform/vbrt/Err.h"

#include <libpq-fe.h>

namespace dbserver {

namespace {

const QString kSource = QStringLiteral("Database server");

// A null text gives an empty string, which callers take as "no message". Trimming removes the line
// break that ends libpq's messages.
QString trimmedMessage(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

[[noreturn]] void raiseConnection(const QString& message)
{
    vbrt::Raise(jet::errServerConnectionFailed,
                message.isEmpty() ? QStringLiteral("The connection to the database server failed.") : message, kSource);
}

// The client library's functions, loaded at the first connection (see platform/late).
struct PqApi {
    // The types come from libpq-fe.h, so calls are checked by the compiler without linking the
    // library. A function added here also needs its entry in Pq(), else its pointer stays null.
    decltype(&::PQbackendPID) PQbackendPID = nullptr;
    decltype(&::PQclear) PQclear = nullptr;
    decltype(&::PQconnectdbParams) PQconnectdbParams = nullptr;
    decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
    decltype(&::PQescapeIdentifier) PQescapeIdentifier = nullptr;
    decltype(&::PQexecParams) PQexecParams = nullptr;
    decltype(&::PQfinish) PQfinish = nullptr;
    decltype(&::PQfname) PQfname = nullptr;
    decltype(&::PQfreemem) PQfreemem = nullptr;
    decltype(&::PQgetisnull) PQgetisnull = nullptr;
    decltype(&::PQgetlength) PQgetlength = nullptr;
    decltype(&::PQgetvalue) PQgetvalue = nullptr;
    decltype(&::PQnfields) PQnfields = nullptr;
    decltype(&::PQntuples) PQntuples = nullptr;
    decltype(&::PQresultErrorField) PQresultErrorField = nullptr;
    decltype(&::PQresultStatus) PQresultStatus = nullptr;
    decltype(&::PQstatus) PQstatus = nullptr;
};

const PqApi& Pq()
{
    QString why;
    const PqApi* api = late::Bound<PqApi>("libpq.so.5", "The PostgreSQL client library", &why, [](PqApi& pq) {
        return late::Entries{
            {"PQbackendPID", pq.PQbackendPID},
            {"PQclear", pq.PQclear},
            {"PQconnectdbParams", pq.PQconnectdbParams},
            {"PQerrorMessage", pq.PQerrorMessage},
            {"PQescapeIdentifier", pq.PQescapeIdentifier},
            {"PQexecParams", pq.PQexecParams},
            {"PQfinish", pq.PQfinish},
            {"PQfname", pq.PQfname},
            {"PQfreemem", pq.PQfreemem},
            {"PQgetisnull", pq.PQgetisnull},
            {"PQgetlength", pq.PQgetlength},
            {"PQgetvalue", pq.PQgetvalue},
            {"PQnfields", pq.PQnfields},
            {"PQntuples", pq.PQntuples},
            {"PQresultErrorField", pq.PQresultErrorField},
            {"PQresultStatus", pq.PQresultStatus},
            {"PQstatus", pq.PQstatus},
        };
    });
    // A client library that cannot be loaded is reported like an unreachable server, with the
    // loader's reason as the message.
    if (!api)
        raiseConnection(why);
    return *api;
}

// Maps the server's SQLSTATE to an error number: 42501 is a missing right, 42P04 an existing
// database, class 08 a broken connection, and 57P01 to 57P03 a server that is stopping or not yet
// ready. Anything else, a missing state included, is a general call failure.
int numberOf(const char* sqlstate)
{
    const QByteArray state(sqlstate ? sqlstate : "");
    if (state == "42501")
        return jet::errServerNoPermission;
    if (state == "42P04")
        return jet::errDatabaseExists;
    if (state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03")
        return jet::errServerConnectionFailed;
    return jet::errServerCallFailed;
}

// Lets a result be freed on every way out of QueryBuilt, also when an error is raised halfway.
struct ResultFree {
    void operator()(PGresult* r) const { Pq().PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

} // namespace

// An index out of range and an SQL null both give nothing, while an empty text gives an empty
// string. Callers can therefore read the first row without asking whether there is one.
std::optional<QString> Rows::Text(qsizetype row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= static_cast<int>(Values[row].size()) ||
        !Values[row][column])
        return std::nullopt;
    return QString::fromUtf8(*Values[row][column]);
}

// The fault becomes the end of the sentence, as in "The connection text cannot be read: a bad
// port."
void RaiseBadConnectionText(const QString& fault)
{
    vbrt::Raise(jet::errInvalidArgument, QStringLiteral("The connection text cannot be read: ") + fault + u'.',
                kSource);
}

ConnectionSettings SettingsOf(const QString& connectionText)
{
    ParsedConnection parsed = ParseConnectionText(connectionText);
    if (!parsed.Settings)
        RaiseBadConnectionText(parsed.Fault);
    // Reached only with settings present, since the raise above does not return.
    return *parsed.Settings;
}

// Takes over the connection: the destructor closes it, so nobody else may finish it.
Session::Session(pg_conn* connection) : m_connection(connection)
{
}

Session::~Session()
{
    Pq().PQfinish(m_connection);
}

std::unique_ptr<Session> Session::Open(const ConnectionSettings& settings, const QString& catalog)
{
    const auto parameters = LibpqParameters(settings, catalog);
    // These arrays only point into parameters, which must stay alive and unchanged until the
    // connect call returns.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : parameters) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    // libpq takes no count; it reads the arrays up to the null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 keeps libpq from expanding the database name, so a catalog called "host=x" stays
    // a name and is not read as settings.
    PGconn* connection = Pq().PQconnectdbParams(keys.data(), values.data(), 0);
    if (!connection)
        raiseConnection(QString());
    // A failed attempt still returns an object. Its message has to be copied before PQfinish frees
    // both.
    if (Pq().PQstatus(connection) != CONNECTION_OK) {
        const QString message = trimmedMessage(Pq().PQerrorMessage(connection));
        Pq().PQfinish(connection);
        raiseConnection(message);
    }
    return std::unique_ptr<Session>(new Session(connection));
}

std::unique_ptr<Session> Session::Open(const QString& connectionText, const QString& catalog)
{
    return Open(SettingsOf(connectionText), catalog);
}

std::unique_ptr<Session> Session::OpenListing(const QString& connectionText)
{
    const ConnectionSettings settings = SettingsOf(connectionText);
    // PostgreSQL accepts no connection without a database, so listing needs one to connect to even
    // though it concerns the whole server.
    return Open(settings, settings.Catalog.isEmpty() ? QStringLiteral("postgres") : settings.Catalog);
}

Rows Session::Query(const char* sql, const QList<QByteArray>& values)
{
    return QueryBuilt(QByteArray(sql), values);
}

// Runs one statement with values bound in order to $1, $2 and so on. Values never become part of
// the SQL text; names cannot be bound and go through Identifier. A null QByteArray arrives as an
// empty text, not as an SQL null.
Rows Session::QueryBuilt(const QByteArray& sql, const QList<QByteArray>& values)
{
    std::vector<const char*> bound;
    bound.reserve(values.size());
    for (const QByteArray& v : values) {
        // A value goes as a C string: one holding a NUL would arrive cut short.
        if (v.contains('\0'))
            vbrt::Raise(jet::errInvalidArgument,
                        QStringLiteral("A value holds a NUL character, which cannot be stored."), kSource);
        bound.push_back(v.constData());
    }
    // No types, lengths or formats are given: the server infers the types, values go as text, and
    // the 0 asks for text results.
    Result result(Pq().PQexecParams(m_connection, sql.constData(), static_cast<int>(bound.size()), nullptr,
                                    bound.data(), nullptr, nullptr, 0));
    const ExecStatusType status = result ? Pq().PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // A lost connection is checked before the SQLSTATE, so a server that goes away during a
        // statement counts as a connection failure. Without a result only the connection holds a
        // message.
        if (!result || Pq().PQstatus(m_connection) != CONNECTION_OK)
            raiseConnection(trimmedMessage(Pq().PQerrorMessage(m_connection)));
        const int number = numberOf(Pq().PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
        QString message = trimmedMessage(Pq().PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY));
        if (message.isEmpty())
            message = trimmedMessage(Pq().PQerrorMessage(m_connection));
        vbrt::Raise(number, message, kSource);
    }
    // A command that returns no rows passes through here too and gives empty Columns and Values.
    Rows rows;
    const int columns = Pq().PQnfields(result.get());
    for (int c = 0; c < columns; ++c)
        rows.Columns << QByteArray(Pq().PQfname(result.get(), c));
    const int count = Pq().PQntuples(result.get());
    rows.Values.resize(count);
    for (int r = 0; r < count; ++r) {
        rows.Values[r].resize(columns);
        for (int c = 0; c < columns; ++c)
            if (!Pq().PQgetisnull(result.get(), r, c))
                rows.Values[r][c] =
                    QByteArray(Pq().PQgetvalue(result.get(), r, c), Pq().PQgetlength(result.get(), r, c));
    }
    return rows;
}

// Gives the name quoted for use in SQL text, with double quotes inside it doubled: a"b becomes
// "a""b". It needs the live connection because escaping follows its encoding.
QByteArray Session::Identifier(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    char* quoted = Pq().PQescapeIdentifier(m_connection, utf8.constData(), static_cast<size_t>(utf8.size()));
    if (!quoted)
        vbrt::Raise(jet::errServerCallFailed, trimmedMessage(Pq().PQerrorMessage(m_connection)), kSource);
    // Copied first, because the escaped text belongs to libpq and must be released with PQfreemem.
    QByteArray result(quoted);
    Pq().PQfreemem(quoted);
    return result;
}

// The process number of the server process behind this session, the one the server shows as pid in
// pg_stat_activity.
int Session::BackendPid() const
{
    return Pq().PQbackendPID(m_connection);
}

} // namespace dbserver
