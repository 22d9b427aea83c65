#include "app/common/GeneralFunctionsProcess.h"

#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QVersionNumber>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace GeneralFunctions {

OsVersionRecord OsVersion;

namespace {

const QVersionNumber kOldestQt(6, 4, 0);
// Where a station finds the library (shown in the message; never opened).
const QString kQtDownloadAddress = QStringLiteral("https://packages.debian.org/bookworm/libqt6core6");

const QByteArray kActivateRequest("activate\n");
const QString kUnwantedTitle = QStringLiteral("unwanted instance");

// ---- single running copy ----------------------------------------------------------------------

// The channel is a Unix-domain stream socket at a path only its user may use; a copy that wants
// another to come forward connects and writes one request line.
class ChannelServer;

struct InstanceChannel {
    QPointer<ChannelServer> server;
    std::function<void()> handler;
};

InstanceChannel& channel()
{
    static InstanceChannel c;
    return c;
}

void bringMainWindowForward()
{
    QWidget* target = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) {
            target = w;
            break;
        }
    }
    for (QWidget* w : windows) {
        if (!target && w->isVisible() && w->isWindow())
            target = w;
    }
    if (!target)
        return;
    if (target->windowState() & Qt::WindowMinimized)
        target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->raise();
    target->activateWindow();
}

void activationRequested()
{
    if (channel().handler)
        channel().handler();
    else
        bringMainWindowForward();
}

// The socket address of a path; false when the path does not fit one.
bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits up to the time for the socket to become ready for what is asked.
bool waitFor(int fd, short events, int milliseconds)
{
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (entry.revents & events) != 0 && (entry.revents & (POLLERR | POLLNVAL)) == 0;
}

// One connection of another copy: its request lines, read as they come.
class ChannelConnection : public QObject {
public:
    explicit ChannelConnection(int fd, QObject* parent)
        : QObject(parent), m_fd(fd), m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readWhatCame(); });
    }
    ~ChannelConnection() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }
    ChannelConnection(const ChannelConnection&) = delete;
    ChannelConnection& operator=(const ChannelConnection&) = delete;

private:
    void readWhatCame()
    {
        char buffer[256];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                m_pending.append(buffer, got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            const bool ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            takeLines();
            if (ended) {
                m_notifier.setEnabled(false);
                deleteLater();
            }
            return;
        }
    }

    void takeLines()
    {
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray line = m_pending.left(end + 1);
            m_pending.remove(0, end + 1);
            if (line == kActivateRequest)
                activationRequested();
        }
        // A copy sends one short line; anything longer without an end is no request.
        if (m_pending.size() > 4096)
            m_pending.clear();
    }

    int m_fd;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

// The listening end of the channel. Closing it removes its socket file, unless another copy has
// put its own there since.
class ChannelServer : public QObject {
public:
    static ChannelServer* Listen(const QString& path, QObject* parent)
    {
        sockaddr_un final{};
        if (!socketAddress(path, final))
            return nullptr;
        // The socket is made in a folder of its own that only this user may enter, given its
        // rights there, and then moved into place, so that it is never reachable with others'.
        const QByteArray pattern = QFile::encodeName(QFileInfo(path).absolutePath()) + "/.sonavel-channel-XXXXXX";
        std::vector<char> folder(pattern.constData(), pattern.constData() + pattern.size() + 1);
        if (!::mkdtemp(folder.data()))
            return nullptr;
        const QString staging = QFile::decodeName(folder.data()) + QStringLiteral("/channel");
        sockaddr_un address{};
        int fd = -1;
        bool placed = false;
        struct stat own {};
        if (socketAddress(staging, address) && (fd = newSocket()) >= 0 &&
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::chmod(address.sun_path, S_IRWXU) == 0 && ::listen(fd, 16) == 0 && ::lstat(address.sun_path, &own) == 0) {
            // A socket left by a copy of the same user that ended without closing its channel is
            // taken over; anything else at the path is left alone.
            struct stat there {};
            const bool vacant = ::lstat(final.sun_path, &there) != 0 && errno == ENOENT;
            if (vacant || there.st_uid == ::getuid())
                placed = ::rename(address.sun_path, final.sun_path) == 0;
        }
        if (!placed)
            ::unlink(address.sun_path);
        ::rmdir(folder.data());
        if (!placed) {
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        return new ChannelServer(fd, path, own, parent);
    }

    ~ChannelServer() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
        struct stat there {};
        const QByteArray name = QFile::encodeName(m_path);
        if (::lstat(name.constData(), &there) == 0 && there.st_dev == m_socket.st_dev &&
            there.st_ino == m_socket.st_ino)
            ::unlink(name.constData());
    }
    ChannelServer(const ChannelServer&) = delete;
    ChannelServer& operator=(const ChannelServer&) = delete;

private:
    ChannelServer(int fd, QString path, const struct stat& socket, QObject* parent)
        : QObject(parent), m_fd(fd), m_path(std::move(path)), m_socket(socket), m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
    }

    void acceptWaiting()
    {
        for (;;) {
            const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            new ChannelConnection(connection, this);
        }
    }

    int m_fd;
    QString m_path;
    struct stat m_socket;
    QSocketNotifier m_notifier;
};

// Starts answering other copies at `path`.
void listen(const QString& path)
{
    if (channel().server)
        return;
    channel().server = ChannelServer::Listen(path, QCoreApplication::instance());
}

// Asks the copy answering at `path` to come forward; true when it was reached.
bool askToComeForward(const QString& path)
{
    struct stat there {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &there) != 0 || there.st_uid != ::getuid())
        return false;
    sockaddr_un address{};
    if (!socketAddress(path, address))
        return false;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EAGAIN) && waitFor(fd, POLLOUT, 2000)) {
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (connected) {
        qsizetype sent = 0;
        while (sent < kActivateRequest.size()) {
            const ssize_t wrote =
                ::send(fd, kActivateRequest.constData() + sent, size_t(kActivateRequest.size() - sent), MSG_NOSIGNAL);
            if (wrote > 0) {
                sent += wrote;
                continue;
            }
            // An interrupted send is tried again, a full one once the socket takes more.
            const bool again = wrote < 0 && (errno == EINTR ||
                                             ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, 2000)));
            if (!again)
                break;
        }
    }
    ::close(fd);
    return connected;
}

// ---- version checks ---------------------------------------------------------------------------

bool atLeast(const QString& found, const QVersionNumber& oldest)
{
    const QVersionNumber number = QVersionNumber::fromString(found);
    return !number.isNull() && number >= oldest;
}

} // namespace

// ---- the version record -----------------------------------------------------------------------

void ReadWindowsVersion()
{
    OsVersionRecord record;
    record.PlatformId = platformNtFamily;
    struct utsname names {};
    if (::uname(&names) == 0) {
        const QVersionNumber release = QVersionNumber::fromString(QString::fromLocal8Bit(names.release));
        record.MajorVersion = release.segmentCount() > 0 ? release.segmentAt(0) : 0;
        record.MinorVersion = release.segmentCount() > 1 ? release.segmentAt(1) : 0;
        record.BuildNumber = release.segmentCount() > 2 ? release.segmentAt(2) : 0;
        record.CSDVersion = QString::fromLocal8Bit(names.version).left(127);
    }
    OsVersion = record;
}

bool CheckWindowsNT(bool showMessage)
{
    ReadWindowsVersion();
    if (OsVersion.PlatformId == platformNtFamily)
        return true;
    if (showMessage)
        ui::MsgBox(QStringLiteral("This product can only be used on Microsoft Windows NT4, 2000 or XP Professional"),
                   ui::vbCritical);
    return false;
}

bool CheckInternetExplorerVersion(const QString& found, bool showMessage)
{
    if (atLeast(found, kOldestQt))
        return true;
    if (showMessage)
        ui::MsgBox(QStringLiteral("You must have Qt 6.4 or higher installed to use this product\n\n"
                                  "You can download it from ") +
                       kQtDownloadAddress,
                   ui::vbCritical);
    return false;
}

bool CheckInternetExplorer(bool showMessage)
{
    return CheckInternetExplorerVersion(QString::fromLatin1(qVersion()), showMessage);
}

// ---- the single running copy ------------------------------------------------------------------

QString InstanceChannelName()
{
    QString name = QStringLiteral("sonavel-%1").arg(::getuid());
    const QString dataFolder = qEnvironmentVariable("SONAVEL_DATA_DIR");
    if (!dataFolder.isEmpty()) {
        const QByteArray folder = QFile::encodeName(QDir::cleanPath(QDir(dataFolder).absolutePath()));
        name += QLatin1Char('-') +
                QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    }
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QDir::tempPath();
    return runtime + QLatin1Char('/') + name;
}

bool ActivatePreviousInstance()
{
    const QString title = ui::AppTitle();
    ui::SetAppTitle(kUnwantedTitle);
    const QString path = InstanceChannelName();
    // Two copies starting together must not both take the channel.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(5000);
    if (askToComeForward(path))
        return true; // this copy is about to end and keeps the title
    ui::SetAppTitle(title);
    listen(path);
    return false;
}

void SetActivationHandler(std::function<void()> handler)
{
    channel().handler = std::move(handler);
}

void CloseInstanceChannel()
{
    delete channel().server.data(); // closing removes the socket
    channel().server = nullptr;
}

// ---- starting programs ------------------------------------------------------------------------

int32_t RunProgramAndWait(const QString& program, const QStringList& arguments, int32_t creationFlags, int16_t waitMode,
                          int32_t showMode, bool inheritHandles, ProcessInformation& processInformation,
                          int32_t waitStep)
{
    (void)creationFlags; // no meaning for a Linux process
    (void)showMode;      // the started program places its own windows
    processInformation = ProcessInformation();
    if (program.isEmpty())
        return 0;

    ui::SetMousePointer(ui::vbHourglass);
    struct PointerBack {
        ~PointerBack() { ui::SetMousePointer(ui::vbDefault); }
    } pointerBack;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!inheritHandles) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }

    if (waitMode != waitWhileProcessingEvents && waitMode != waitUntilEnded) {
        // No wait, or until it has started: the program runs on after we return.
        qint64 pid = 0;
        if (!process.startDetached(&pid))
            return 0;
        processInformation.ProcessId = pid;
        processInformation.ThreadId = pid;
        return 1;
    }

    if (inheritHandles)
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return 0;
    processInformation.ProcessId = process.processId();
    processInformation.ThreadId = process.processId();
    if (waitMode == waitUntilEnded) {
        process.waitForFinished(-1);
    } else {
        const int step = std::max(waitStep, int32_t(1));
        while (process.state() != QProcess::NotRunning) {
            if (!process.waitForFinished(step))
                QCoreApplication::processEvents();
        }
    }
    return 1;
}

// ---- names ------------------------------------------------------------------------------------

QString GetComputerName()
{
    char name[129] = {};
    if (::gethostname(name, 128) != 0)
        return QString();
    name[128] = '\0';
    return QString::fromLocal8Bit(name);
}

QString GetLoggedOnUserName(QString& fullName, bool askFullName)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int rc = 0;
    while ((rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || !found)
        return QString();

    // A buffer of 256 characters with its closing NUL: at most 255 of the name.
    const QString login = QString::fromLocal8Bit(entry.pw_name ? entry.pw_name : "");
    const qsizetype count = std::min<qsizetype>(login.size(), 255) + 1;
    QString name = login.left(std::max<qsizetype>(count - 1, 0));

    if (askFullName && entry.pw_gecos) {
        const QString full = QString::fromLocal8Bit(entry.pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!full.isEmpty())
            fullName = full;
    }
    return name;
}

namespace {

const vbrt::HolderReset resetInstanceChannel(
    QStringLiteral("GeneralFunctions::InstanceChannel"),
    [] {
        CloseInstanceChannel();
        SetActivationHandler(nullptr);
    },
    vbrt::ResetStage::Objects);

} // namespace

} // namespace GeneralFunctions
