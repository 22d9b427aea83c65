/*
 * Sets up and runs a throwaway PostgreSQL server: the constructor finds the programs, gives the
 * folder to the postgres account when root, runs initdb, appends the settings and ends in Start().
 * A setup step seen to fail leaves its reason in m_fault and returns before any server is
 * launched, so callers look at Fault() first. Start() and Kill() share m_server, the launched
 * process, which under root is runuser and not the server itself. postmasterPid() bridges that
 * difference, so that Kill() signals the real server and its children.
 */
#include "tests/platform/dbserver/server/PrivateServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The socket is in the server's own folder, so the port never meets another server's.
const QString kPort = QStringLiteral("5432");

QString programsFolder()
{
    // Taken as given; the constructor's look for initdb is what catches a wrong folder.
    QString given = qEnvironmentVariable("SONAVEL_PG_BIN");
    if (!given.isEmpty())
        return given;
    if (QFile::exists(QStringLiteral("/usr/lib/postgresql/15/bin/initdb")))
        return QStringLiteral("/usr/lib/postgresql/15/bin");
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    // Without a pg_config the output is empty, the constructor then looks for "/initdb" and sets
    // its fault.
    config.waitForFinished(10000);
    return QString::fromUtf8(config.readAllStandardOutput()).trimmed();
}

bool asRoot()
{
    // initdb and postgres refuse to run as root, so this decides on the folder's new owner and on
    // runuser.
    return ::geteuid() == 0;
}

// The process's parent and whether it has ended (a zombie counts as ended), from /proc.
struct ProcessState {
    // The defaults describe a process without a /proc entry: ended, and the child of no real
    // process.
    qint64 Parent = 0;
    bool Ended = true;
};

ProcessState stateOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) state ppid ...": the name may hold blanks, so read after its closing bracket.
    const QByteArray text = stat.readAll();
    // For "812 (postgres) S 790 ..." the rest is "S 790 ...": field 0 is the state, field 1 the
    // parent. The last bracket counts, as the name may hold brackets too.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2)
        return {};
    return {fields[1].toLongLong(), fields[0] == "Z" || fields[0] == "X"};
}

QList<qint64> childrenOf(qint64 parent)
{
    // Direct children are enough: the postmaster itself forks PostgreSQL's backends and workers.
    QList<qint64> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && stateOf(pid).Parent == parent)
            children << pid;
    }
    return children;
}

} // namespace

// The server's folder lies in the system's temporary folder, not the test's: a server run as the
// postgres account must reach it, and the tests' own folders may be private to the user running them.
PrivateServer::PrivateServer() : m_folder(QStringLiteral(P_tmpdir "/sonavel-pg-own-XXXXXX"))
{
    m_bin = programsFolder();
    if (!m_folder.isValid() || !QFile::exists(m_bin + QStringLiteral("/initdb"))) {
        m_fault = QStringLiteral("no folder or no PostgreSQL programs in ") + m_bin;
        return;
    }
    if (asRoot()) {
        const passwd* owner = ::getpwnam("postgres");
        // QTemporaryDir makes the folder for its creator alone, so without the new owner the
        // postgres account could not enter it.
        if (!owner || ::chown(QFile::encodeName(m_folder.path()).constData(), owner->pw_uid, owner->pw_gid) != 0) {
            m_fault = QStringLiteral("no postgres account to run the server");
            return;
        }
    }
    const QString data = m_folder.filePath(QStringLiteral("data"));
    // run() has set m_fault when it returns false, hence the bare return.
    if (!run(m_bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
              QStringLiteral("--no-sync")}))
        return;
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    // Appended, because PostgreSQL takes the last value of a setting that stands twice in the
    // file.
    if (!conf.open(QIODevice::Append)) {
        m_fault = QStringLiteral("the server's settings cannot be written");
        return;
    }
    conf.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\nunix_socket_permissions = "
                              "0700\nport = %2\nfsync = on\nsynchronous_commit = on\nmax_connections = 30\n"
                              "shared_buffers = 16MB\n")
                   .arg(m_folder.path(), kPort)
                   .toUtf8());
    // Closed before Start(), so that the buffered settings are in the file when the server reads
    // it.
    conf.close();
    Start();
}

PrivateServer::~PrivateServer()
{
    // Thrown away with its folder: not worth a shut-down's checkpoint.
    Kill();
}

QString PrivateServer::Text() const
{
    return QStringLiteral("Server=%1;Port=%2;User ID=postgres").arg(m_folder.path(), kPort);
}

QString PrivateServer::Psql(const QString& catalog, const QString& sql) const
{
    QProcess psql;
    // ON_ERROR_STOP makes psql exit with an error at the first failing statement of a script; -X
    // keeps a personal psqlrc out of the output.
    psql.start(m_bin + QStringLiteral("/psql"),
               {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-h"), m_folder.path(), QStringLiteral("-p"), kPort, QStringLiteral("-U"),
                QStringLiteral("postgres"), QStringLiteral("-d"), catalog});
    psql.write(sql.toUtf8());
    // The end of its input tells psql that the script is over; otherwise it would wait for more
    // until the time limit.
    psql.closeWriteChannel();
    psql.waitForFinished(60000);
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        ADD_FAILURE() << "psql failed: " << psql.readAllStandardError().toStdString() << "\n" << sql.toStdString();
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

QStringList PrivateServer::Catalogs() const
{
    return Psql(QStringLiteral("postgres"), QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate "
                                                           "AND datname <> 'postgres' ORDER BY datname COLLATE \"C\";"))
        .split(u'\n', Qt::SkipEmptyParts);
}

void PrivateServer::Kill()
{
    // The children are looked up before any signal: once the postmaster is dead they get another
    // parent and cannot be found by it.
    const qint64 postmaster = postmasterPid();
    QList<qint64> processes;
    if (postmaster > 0) {
        // A process it starts after its children are read ends by itself when it sees the server
        // gone. (The server is not stopped first: runuser, its parent when the test runs as root,
        // would stop itself too and never see it end.)
        processes = childrenOf(postmaster);
        // The postmaster comes first, so that it is gone before it can react to a child's death.
        processes.prepend(postmaster);
    }
    for (const qint64 pid : processes)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Under root this waits for runuser, which is sent no signal and ends after its child.
    if (m_server)
        m_server->waitForFinished(30000);
    // With m_server empty postmasterPid() gives 0, so a second Kill() signals nothing.
    m_server.reset();
    const QDeadlineTimer giveUp(std::chrono::seconds(30));
    // The children are not this process's own to wait for, so /proc is polled, with one time limit
    // for them together. A new start on the same data needs them gone, since they hold the old
    // shared memory.
    for (const qint64 pid : processes)
        while (!stateOf(pid).Ended && !giveUp.hasExpired())
            QThread::msleep(10);
}

bool PrivateServer::Start()
{
    const QStringList command =
        asOwner(m_bin + QStringLiteral("/postgres"), {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data"))});
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // Appended, so the log of the run before a kill is kept.
    m_server->setStandardOutputFile(m_folder.filePath(QStringLiteral("server.log")), QIODevice::Append);
    m_server->setWorkingDirectory(m_folder.path());
    m_server->start(command.first(), command.mid(1));
    const QDeadlineTimer giveUp(std::chrono::minutes(1));
    while (!giveUp.hasExpired() && m_server->state() != QProcess::NotRunning) {
        QProcess ready;
        // pg_isready exits with 0 only once connections are accepted; during crash recovery it
        // does not, and the loop goes on.
        ready.start(m_bin + QStringLiteral("/pg_isready"),
                    {QStringLiteral("-q"), QStringLiteral("-h"), m_folder.path(), QStringLiteral("-p"), kPort,
                     QStringLiteral("-U"), QStringLiteral("postgres")});
        ready.waitForFinished(10000);
        if (ready.exitStatus() == QProcess::NormalExit && ready.exitCode() == 0)
            return true;
        QThread::msleep(50);
    }
    QFile log(m_folder.filePath(QStringLiteral("server.log")));
    m_fault = QStringLiteral("the server did not start: ") +
              (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(2000)) : QString());
    return false;
}

QStringList PrivateServer::asOwner(const QString& program, const QStringList& arguments) const
{
    // The program comes first and its arguments after it; callers split the list with first() and
    // mid(1). The "--" keeps runuser from reading "-D" as an option of its own.
    if (!asRoot())
        return QStringList{program} + arguments;
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                       QStringLiteral("--"), program} +
           arguments;
}

bool PrivateServer::run(const QString& program, const QStringList& arguments)
{
    const QStringList command = asOwner(program, arguments);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The postgres account may have no access to the folder the test runs in.
    process.setWorkingDirectory(m_folder.path());
    process.start(command.first(), command.mid(1));
    process.waitForFinished(120000);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_fault = program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAll().right(2000));
    return false;
}

qint64 PrivateServer::postmasterPid() const
{
    QFile file(m_folder.filePath(QStringLiteral("data/postmaster.pid")));
    if (!m_server || !file.open(QIODevice::ReadOnly))
        return 0;
    // Only the server this started (itself, or runuser's child): the file outlives a killed server.
    const qint64 pid = file.readLine().trimmed().toLongLong();
    const qint64 started = m_server->processId();
    // As root, runuser may be 500 and the file name 501, whose parent is 500: accepted. A
    // left-over number that now belongs to a stranger fails both comparisons and gives 0.
    return pid > 0 && started > 0 && (pid == started || stateOf(pid).Parent == started) ? pid : 0;
}

} // namespace testsupport
