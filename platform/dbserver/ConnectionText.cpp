/*
 * Turns a connection text into checked settings, into libpq keyword lists and into a copy with
 * blanked passwords. The text is first split into raw pairs, with quoting resolved there; a key
 * table then gives each pair its role, and the host, port and integrated logon are judged once all
 * pairs are read. Whatever fails on the way ends the parse with a fault text and no settings.
 * Blanking runs the same split and the same key table, so it prints only texts that parse in full.
 * Nothing here keeps state between calls.
 */
#include "platform/dbserver/ConnectionText.h"

namespace dbserver {

namespace {

enum class Role {
    Host,
    Port,
    User,
    Password,
    Catalog,
    Integrated,
    Timeout,
    Application,
    Service,
    // Keys that are accepted and have no effect. They need a role of their own because a key
    // without a role makes the whole text a fault.
    Unused,
};

// Several spellings lead to one role, so "uid" and "user id" set the same value. The key must
// match an entry exactly apart from case: blanks inside it count, and "data  source" with two
// blanks is unknown.
std::optional<Role> roleOf(const QString& key)
{
    const QString k = key.toLower();
    static const std::pair<const char*, Role> roles[] = {
        {"data source", Role::Host},
        {"server", Role::Host},
        {"address", Role::Host},
        {"addr", Role::Host},
        {"network address", Role::Host},
        {"port", Role::Port},
        {"user id", Role::User},
        {"uid", Role::User},
        {"user", Role::User},
        {"password", Role::Password},
        {"pwd", Role::Password},
        {"initial catalog", Role::Catalog},
        {"database", Role::Catalog},
        {"integrated security", Role::Integrated},
        {"trusted_connection", Role::Integrated},
        {"connect timeout", Role::Timeout},
        {"connection timeout", Role::Timeout},
        {"timeout", Role::Timeout},
        {"application name", Role::Application},
        {"app", Role::Application},
        {"dsn", Role::Service},
        {"provider", Role::Unused},
        {"driver", Role::Unused},
        {"persist security info", Role::Unused},
        {"workstation id", Role::Unused},
        {"wsid", Role::Unused},
    };
    for (const auto& [name, role] : roles)
        if (k == QLatin1String(name))
            return role;
    return std::nullopt;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The text without a leading "ODBC;" (any case, blanks around it).
qsizetype bodyStart(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (QStringView(text).mid(i, 4).compare(QLatin1String("odbc"), Qt::CaseInsensitive) == 0) {
        qsizetype j = i + 4;
        while (j < text.size() && isBlank(text[j]))
            ++j;
        if (j < text.size() && text[j] == u';')
            return j + 1;
        // The word alone, with nothing after it but blanks, is a text without pairs and not an
        // item lacking its "=".
        if (j == text.size())
            return j;
    }
    return 0;
}

using Pairs = std::vector<std::pair<QString, QString>>;

// The pairs, or the fault (never naming a value).
std::optional<Pairs> readPairs(const QString& text, QString& fault)
{
    Pairs pairs;
    qsizetype i = bodyStart(text);
    const qsizetype n = text.size();
    while (i < n) {
        // Empty items are passed over, so ";;a=1;" holds one pair. This also steps over the
        // semicolon at which the previous value ended.
        while (i < n && (isBlank(text[i]) || text[i] == u';'))
            ++i;
        if (i >= n)
            break;
        const qsizetype equals = text.indexOf(u'=', i);
        const qsizetype semicolon = text.indexOf(u';', i);
        // The "=" must come before the next semicolon. Otherwise "abc;server=x" would be read as
        // one key named "abc;server".
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            fault = QStringLiteral("an item without \"=\"");
            return std::nullopt;
        }
        const QString key = text.mid(i, equals - i).trimmed();
        if (key.isEmpty()) {
            fault = QStringLiteral("an item without a key");
            return std::nullopt;
        }
        i = equals + 1;
        while (i < n && isBlank(text[i]))
            ++i;
        QString value;
        // Only a quote or brace at the very start of the value opens a quoted value; inside a bare
        // value these characters are ordinary text.
        if (i < n && (text[i] == u'"' || text[i] == u'\'' || text[i] == u'{')) {
            const QChar open = text[i];
            const QChar close = open == u'{' ? QChar(u'}') : open;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == close) {
                    // A doubled closing character stands for one of itself, so 'a''b' gives a'b
                    // and {a}}b} gives a}b. Semicolons and blanks inside the quotes are kept as
                    // they are.
                    if (i + 1 < n && text[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed) {
                fault = QStringLiteral("an unclosed quote in the value of ") + key;
                return std::nullopt;
            }
            // After the closing quote only blanks may follow up to the semicolon or the end, so
            // "a"b is a fault and is not joined into one value.
            while (i < n && isBlank(text[i]))
                ++i;
            if (i < n && text[i] != u';') {
                fault = QStringLiteral("text after the quoted value of ") + key;
                return std::nullopt;
            }
        } else {
            // The semicolon found above still bounds this value, since it lies after the "=". A
            // bare value may hold "=" itself: "pwd=a=b" gives "a=b", and "pwd=;" gives an empty
            // value.
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        pairs.emplace_back(key, value);
    }
    return pairs;
}

// Writes port only on success and in plain digits, so " 05432 " is stored as "5432". Empty text, 0
// and 65536 are refused.
bool setPort(const QString& text, QString& port)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return false;
    port = QString::number(value);
    return true;
}

// Writes a value so that readPairs gets the same one back. A semicolon, a quote, a leading brace
// or blanks at the ends would be read differently when bare; a"b becomes "a""b".
QString quoted(const QString& value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'') &&
                       !value.startsWith(u'{') && value.trimmed() == value;
    if (plain)
        return value;
    QString doubled = value;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace

// Succeeds for any text that splits into pairs, even with keys that ParseConnectionText refuses as
// unknown.
std::optional<std::vector<std::pair<QString, QString>>> ConnectionPairs(const QString& text)
{
    QString fault;
    return readPairs(text, fault);
}

ParsedConnection ParseConnectionText(const QString& text)
{
    ParsedConnection result;
    QString fault;
    const std::optional<Pairs> pairs = readPairs(text, fault);
    if (!pairs) {
        result.Fault = fault;
        return result;
    }
    ConnectionSettings s;
    QString hostValue;
    bool hostGiven = false;
    bool portGiven = false;
    QString portValue;
    bool userGiven = false;
    QString integrated;
    bool integratedGiven = false;
    // A key given twice keeps its last value: take the last of each role.
    for (const auto& [key, value] : *pairs) {
        const std::optional<Role> role = roleOf(key);
        if (!role) {
            result.Fault = QStringLiteral("the key ") + key + QStringLiteral(" is not known");
            return result;
        }
        switch (*role) {
        case Role::Host:
            hostValue = value;
            hostGiven = true;
            break;
        case Role::Port:
            portValue = value;
            portGiven = true;
            break;
        case Role::User:
            s.User = value;
            userGiven = true;
            break;
        case Role::Password:
            s.Password = value;
            // Set for an empty value as well, so "pwd=" beside an integrated logon is still a
            // conflict.
            s.HasPassword = true;
            break;
        case Role::Catalog:
            s.Catalog = value;
            break;
        case Role::Integrated:
            integrated = value.trimmed().toLower();
            integratedGiven = true;
            break;
        case Role::Timeout: {
            bool ok = false;
            const int seconds = value.trimmed().toInt(&ok);
            // Checked at each occurrence: a timeout outside 1 to 3600 seconds ends the parse even
            // when a later one is good.
            if (!ok || seconds < 1 || seconds > 3600) {
                result.Fault = QStringLiteral("a bad ") + key;
                return result;
            }
            s.ConnectTimeout = seconds;
            break;
        }
        case Role::Application:
            s.ApplicationName = value;
            break;
        case Role::Service:
            s.Service = value;
            break;
        case Role::Unused:
            break;
        }
    }
    // Done after the loop so that the order of the keys does not matter. An empty or unknown word
    // is a fault, and the conflict with a user or password counts only when the logon is switched
    // on.
    if (integratedGiven) {
        if (integrated == QLatin1String("sspi") || integrated == QLatin1String("true") ||
            integrated == QLatin1String("yes"))
            s.Integrated = true;
        else if (integrated != QLatin1String("false") && integrated != QLatin1String("no")) {
            result.Fault = QStringLiteral("a bad Integrated Security");
            return result;
        }
        if (s.Integrated && (userGiven || s.HasPassword)) {
            result.Fault = QStringLiteral("Integrated Security beside User ID or Password");
            return result;
        }
    }
    if (hostGiven) {
        QString host = hostValue.trimmed();
        if (host.contains(u'\\')) {
            result.Fault = QStringLiteral("a named instance in the server's name");
            return result;
        }
        // A host starting with "/" is a socket folder, in which a comma is part of the path. In
        // other hosts the text after the last comma is the port: "db1,5433" gives host db1 and
        // port 5433, while "db1," is a bad port.
        if (!host.startsWith(u'/')) {
            const qsizetype comma = host.lastIndexOf(u',');
            if (comma >= 0) {
                if (!setPort(host.mid(comma + 1), s.Port)) {
                    result.Fault = QStringLiteral("a bad port");
                    return result;
                }
                host = host.left(comma).trimmed();
            }
            // Both spellings mean this machine. An empty host is left out by LibpqParameters,
            // which leads libpq to its default. This runs after the port is cut off, so
            // "(local),5433" works too.
            if (host == QLatin1String("(local)") || host == QLatin1String("."))
                host.clear();
        }
        if (host.contains(QChar(0))) {
            result.Fault = QStringLiteral("a bad server name");
            return result;
        }
        s.Host = host;
    }
    // Runs after the host, so a port key wins over a port in the host: "server=db1,5433;port=5434"
    // gives 5434.
    if (portGiven && !setPort(portValue, s.Port)) {
        result.Fault = QStringLiteral("a bad port");
        return result;
    }
    // libpq takes its values as C strings, so a zero character would silently cut the value short.
    for (const QString* v : {&s.User, &s.Password, &s.Catalog, &s.ApplicationName, &s.Service}) {
        if (v->contains(QChar(0))) {
            result.Fault = QStringLiteral("a value holding a zero character");
            return result;
        }
    }
    result.Settings = s;
    return result;
}

QString BlankedConnectionTextOrEmpty(const QString& text)
{
    // A full parse comes first because it proves that every key has a known role; the value of an
    // unknown key could not be told from a password and must not be printed.
    if (text.isEmpty() || !ParseConnectionText(text).Settings)
        return QString();
    QString fault;
    const std::optional<Pairs> pairs = readPairs(text, fault);
    if (!pairs)
        return QString();
    QStringList items;
    if (bodyStart(text) > 0)
        items << QStringLiteral("ODBC");
    for (const auto& [key, value] : *pairs) {
        // Tested for every pair, so a password given twice is blanked twice.
        // "ODBC;Server=db1;PWD=x" comes out as "ODBC;Server=db1;PWD=".
        const std::optional<Role> role = roleOf(key);
        if (role == Role::Password)
            items << key + QStringLiteral("=");
        else
            items << key + u'=' + quoted(value);
    }
    return items.join(u';');
}

QString BlankedConnectionText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (!ParseConnectionText(text).Settings)
        return QStringLiteral("(connection text not shown)");
    // A text of blanks and separators names nothing, and blanks to nothing.
    return BlankedConnectionTextOrEmpty(text);
}

// Settings that are empty are left out and not sent as empty values, so libpq applies its own
// defaults. The catalog to open is the parameter; the one in the settings is not looked at.
std::vector<std::pair<QByteArray, QByteArray>> LibpqParameters(const ConnectionSettings& s, const QString& catalog)
{
    std::vector<std::pair<QByteArray, QByteArray>> p;
    if (!s.Service.isEmpty())
        p.emplace_back("service", s.Service.toUtf8());
    if (!s.Host.isEmpty())
        p.emplace_back("host", s.Host.toUtf8());
    if (!s.Port.isEmpty())
        p.emplace_back("port", s.Port.toUtf8());
    // With an integrated logon neither user nor password is passed on, even if the settings were
    // filled by hand with both.
    if (!s.Integrated && !s.User.isEmpty())
        p.emplace_back("user", s.User.toUtf8());
    if (!s.Integrated && s.HasPassword)
        p.emplace_back("password", s.Password.toUtf8());
    p.emplace_back("dbname", catalog.toUtf8());
    p.emplace_back("connect_timeout", QByteArray::number(s.ConnectTimeout));
    p.emplace_back("application_name",
                   s.ApplicationName.isEmpty() ? QByteArray("Sonavel") : s.ApplicationName.toUtf8());
    // Session encodes and decodes all its texts as UTF-8 and relies on this setting whatever the
    // catalog's own encoding is.
    p.emplace_back("client_encoding", "UTF8");
    // On a TCP connection a silent server is noticed after about 25 seconds: 10 idle, then 3
    // unanswered probes 5 seconds apart.
    p.emplace_back("keepalives", "1");
    p.emplace_back("keepalives_idle", "10");
    p.emplace_back("keepalives_interval", "5");
    p.emplace_back("keepalives_count", "3");
    return p;
}

} // namespace dbserver
