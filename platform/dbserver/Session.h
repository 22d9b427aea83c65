#pragma once
// One session with a catalog of a PostgreSQL server, over libpq. Every value of a statement is a
// bound parameter; the one identifier that comes from outside (a catalog's name in CREATE DATABASE)
// goes through the server's own quoting. Failures raise (vbrt) with the engine's numbers and the
// server's own message as the description:
//   3151 the connection failed (unreachable, refused, wrong password, dropped),
//   3033 a right is missing,
//   3204 the name is taken,
//   3146 any other failure of a statement,
//   3001 a connection text that does not parse (naming the key or the fault, never a value), or a
//        value holding a NUL character (refused before it is sent, never cut short).
// The connection text itself is never part of a message.

#include "platform/dbserver/ConnectionText.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;

namespace dbserver {

// The rows of a statement, every value as text (nothing for a null).
struct Rows {
    QList<QByteArray> Columns;
    std::vector<std::vector<std::optional<QByteArray>>> Values;
    qsizetype size() const { return static_cast<qsizetype>(Values.size()); }
    std::optional<QString> Text(qsizetype row, int column) const;
};

class Session {
public:
    // Opens a session with the catalog; raises 3151 when no session opens.
    static std::unique_ptr<Session> Open(const ConnectionSettings& settings, const QString& catalog);
    // Reads the text first (3001 when it does not parse).
    static std::unique_ptr<Session> Open(const QString& connectionText, const QString& catalog);
    // The listing session: the text's own catalog, else "postgres".
    static std::unique_ptr<Session> OpenListing(const QString& connectionText);

    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one statement with its values bound ($1, $2 ...).
    Rows Query(const char* sql, const QList<QByteArray>& values = {});
    void Execute(const char* sql, const QList<QByteArray>& values = {}) { Query(sql, values); }
    // A statement whose text was built here with quoted identifiers (never with a value).
    Rows QueryBuilt(const QByteArray& sql, const QList<QByteArray>& values = {});

    // The name as a quoted identifier, by the server's own rules.
    QByteArray Identifier(const QString& name);

    // The server's process of this session (for tests that end it).
    int BackendPid() const;

private:
    explicit Session(pg_conn* connection);
    pg_conn* m_connection;
};

// Raises the error of a text that does not parse.
[[noreturn]] void RaiseBadConnectionText(const QString& fault);

// Settings from a text, raising 3001 when it does not parse.
ConnectionSettings SettingsOf(const QString& connectionText);

} // namespace dbserver
