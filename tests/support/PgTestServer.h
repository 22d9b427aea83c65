#pragma once
// The private PostgreSQL server that scripts/test-server.sh starts, for the server tests: the
// connection texts of its roles, psql to make fixtures and to read back what the code wrote, and a
// clean server after each test (every catalog and role a test made is dropped).
//
// Without the server (SONAVEL_TEST_PG not set) a server test skips, saying why.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

class PgServer {
public:
    static bool Available() { return !qEnvironmentVariableIsEmpty("SONAVEL_TEST_PG"); }
    static const char* SkipReason()
    {
        return "no test server: the server tests run through scripts/test-server.sh (SONAVEL_TEST_PG is not set)";
    }

    PgServer() { Clean(); }
    ~PgServer() { Clean(); }
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    static QString Host() { return qEnvironmentVariable("SONAVEL_TEST_PGHOST"); }
    static QString Port() { return qEnvironmentVariable("SONAVEL_TEST_PGPORT"); }
    // The superuser's connection text.
    static QString Superuser() { return qEnvironmentVariable("SONAVEL_TEST_PG"); }
    // A role's connection text (the password quoted, so it may hold ";").
    static QString Text(const QString& user, const QString& password = QString())
    {
        QString text =
            QStringLiteral("Server=") + Host() + QStringLiteral(";Port=") + Port() + QStringLiteral(";User ID=") + user;
        if (!password.isNull()) {
            QString doubled = password;
            doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
            text += QStringLiteral(";Password=\"") + doubled + QLatin1Char('"');
        }
        return text;
    }

    // Runs the SQL (from standard input, so :"name" and :'name' take the variables) in the catalog
    // as the superuser, rows as "a|b" lines (psql -At). A failure fails the test unless mayFail.
    static QString Psql(const QString& catalog, const QString& sql, const QStringList& variables = {},
                        bool mayFail = false, int* exitCode = nullptr)
    {
        QStringList args{QStringLiteral("-X"), QStringLiteral("-At"),
                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-h"), Host(),
                         QStringLiteral("-p"), Port(),
                         QStringLiteral("-U"), QStringLiteral("postgres"),
                         QStringLiteral("-d"), catalog};
        for (const QString& v : variables)
            args << QStringLiteral("-v") << v;
        QProcess psql;
        psql.start(QStringLiteral("psql"), args);
        psql.write(sql.toUtf8());
        psql.closeWriteChannel();
        psql.waitForFinished(60000);
        const int code = psql.exitStatus() == QProcess::NormalExit ? psql.exitCode() : -1;
        if (exitCode)
            *exitCode = code;
        if (code != 0 && !mayFail)
            ADD_FAILURE() << "psql failed: " << psql.readAllStandardError().toStdString() << "\n" << sql.toStdString();
        QString out = QString::fromUtf8(psql.readAllStandardOutput());
        if (out.endsWith(u'\n'))
            out.chop(1);
        return out;
    }

    // Makes a catalog of that exact name (owned by the role when one is given).
    static void MakeCatalog(const QString& name, const QString& owner = QString())
    {
        Psql(QStringLiteral("postgres"),
             owner.isEmpty()
                 ? QStringLiteral("CREATE DATABASE :\"name\" TEMPLATE template0 ENCODING 'UTF8';")
                 : QStringLiteral("CREATE DATABASE :\"name\" OWNER :\"owner\" TEMPLATE template0 ENCODING 'UTF8';"),
             {QStringLiteral("name=") + name, QStringLiteral("owner=") + owner});
    }
    // Makes a catalog with a Description table and row, owned by the role when one is given.
    static void MakeStation(const QString& name, const QString& title, int type, const QString& owner = QString())
    {
        MakeCatalog(name, owner);
        Psql(name,
             QString(owner.isEmpty() ? "" : "SET ROLE :\"owner\";") +
                 QStringLiteral("CREATE TABLE \"Description\" (\"Description\" varchar(200), \"Version\" real, "
                                "\"Type\" integer, \"LastAccessed\" varchar(200), \"LastAccessedSoftware\" "
                                "varchar(200), \"LastBackup\" varchar(200));"
                                "INSERT INTO \"Description\" (\"Description\", \"Type\") VALUES (:'title', :'type');"),
             {QStringLiteral("title=") + title, QStringLiteral("type=") + QString::number(type),
              QStringLiteral("owner=") + owner});
    }
    // The catalogs but the server's own, a line break in a name shown as "<LF>".
    static QStringList Catalogs()
    {
        return Psql(QStringLiteral("postgres"),
                    QStringLiteral(
                        "SELECT replace(datname, E'\\n', '<LF>') FROM pg_database WHERE NOT datistemplate AND "
                        "datname <> 'postgres' ORDER BY datname COLLATE \"C\";"))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Drops every catalog and role of the tests.
    static void Clean()
    {
        if (!Available())
            return;
        // \gexec runs each statement by itself (DROP DATABASE cannot run in a transaction), and %I
        // quotes any name, also one holding a line break.
        Psql(QStringLiteral("postgres"),
             QStringLiteral("SELECT format('DROP DATABASE %I WITH (FORCE)', datname) FROM pg_database WHERE datname "
                            "NOT IN ('postgres', 'template0', 'template1') \\gexec\n"
                            "SELECT format('DROP ROLE %I', rolname) FROM pg_roles WHERE rolname NOT LIKE 'pg\\_%' AND "
                            "rolname NOT IN ('postgres', 'passworded') \\gexec\n"));
    }
};

} // namespace testsupport

// Skips the test, saying why, when there is no test server.
#define SKIP_WITHOUT_TEST_SERVER()                                                                                     \
    do {                                                                                                               \
        if (!testsupport::PgServer::Available())                                                                       \
            GTEST_SKIP() << testsupport::PgServer::SkipReason();                                                       \
    } while (0)
