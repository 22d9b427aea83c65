#pragma once
// A PostgreSQL server of a test's own, for the tests that kill the server and start it again: in a
// new 0700 folder, its socket there (no TCP), trust on the socket, and fsync and synchronous_commit
// on, so that a commit the server acknowledged survives the server's kill (the shared test server
// turns both off for speed, and may then lose acknowledged commits). Its programs are those of
// SONAVEL_PG_BIN, else of PostgreSQL 15, else of pg_config; as the shared test server, it runs as
// the postgres account when the test runs as root.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class PrivateServer {
public:
    // Makes the server's files and starts it; Fault() says why when it could not.
    PrivateServer();
    // Kills it; the folder goes with it.
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    const QString& Fault() const { return m_fault; }
    // The superuser's connection text.
    QString Text() const;
    // Runs the SQL in the catalog as the superuser, rows as "a|b" lines (psql -At); a failure fails
    // the test.
    QString Psql(const QString& catalog, const QString& sql) const;
    // The catalogs but the server's own, in byte order.
    QStringList Catalogs() const;

    // Kills every process of the server at once (SIGKILL), as a crash would, and waits until they
    // are gone.
    void Kill();
    // Starts it (after a kill: with its crash recovery); false, with Fault(), when it does not answer.
    bool Start();

private:
    QStringList asOwner(const QString& program, const QStringList& arguments) const;
    bool run(const QString& program, const QStringList& arguments);
    qint64 postmasterPid() const;

    QTemporaryDir m_folder;
    QString m_bin;
    QString m_fault;
    std::unique_ptr<QProcess> m_server;
};

} // namespace testsupport
