#pragma once
// The connection text of a database server: "key=value;" pairs (a leading "ODBC;" is skipped),
// keys without regard to case, values plain or quoted ("…", '…' with the quote doubled, {…}); a key
// given twice keeps its last value. Read into the settings libpq is given, never pasted into a
// libpq text, so no value can add a setting of its own.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace dbserver {

// What a connection text asks for.
struct ConnectionSettings {
    QString Host;     // a name, an address or a socket folder; empty: libpq's default socket
    QString Port;     // 1..65535, empty: the default
    QString User;     // empty: the running account (or libpq's default)
    QString Password; // empty: none given (libpq's password file may answer)
    bool HasPassword = false;
    QString Catalog;         // the listing connection's catalog (empty: "postgres")
    bool Integrated = false; // the running account (peer or GSS)
    int ConnectTimeout = 15; // seconds; always given, libpq would wait forever
    QString ApplicationName;
    QString Service;
};

struct ParsedConnection {
    std::optional<ConnectionSettings> Settings;
    QString Fault; // when Settings is empty: the key or the fault, never a value
};

// Reads a connection text. A text that does not parse gives the fault (error 3001 for callers).
ParsedConnection ParseConnectionText(const QString& text);

// The pairs of a connection text as written (keys as written, values unquoted), or nothing when it
// does not parse.
std::optional<std::vector<std::pair<QString, QString>>> ConnectionPairs(const QString& text);

// The text for traces, reports and stored information: every password value blanked; a text that
// does not parse gives "(connection text not shown)" (an empty text stays empty).
QString BlankedConnectionText(const QString& text);
// The same, but a text that does not parse gives an empty text (stored information).
QString BlankedConnectionTextOrEmpty(const QString& text);

// The libpq keywords and values of a session to the catalog (expand_dbname stays 0).
std::vector<std::pair<QByteArray, QByteArray>> LibpqParameters(const ConnectionSettings& settings,
                                                               const QString& catalog);

} // namespace dbserver
