#include "app/common/GeneralFunctionsProcess.h"

#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QVersionNumber>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <pwd.h>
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

struct InstanceChannel {
    QPointer<QLocalServer> server;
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

bool ownedByUs(const QFileInfo& info)
{
    return info.ownerId() == ::getuid();
}

// Starts answering other copies at `path`.
void listen(const QString& path)
{
    if (channel().server)
        return;
    auto* server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // A copy that ended without closing its channel leaves the socket behind.
        const QFileInfo stale(path);
        if (stale.exists() && ownedByUs(stale))
            QLocalServer::removeServer(path);
        if (!server->listen(path)) {
            delete server;
            return;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine() == kActivateRequest)
                        activationRequested();
                }
            });
        }
    });
    channel().server = server;
}

// Asks the copy answering at `path` to come forward; true when it was reached.
bool askToComeForward(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !ownedByUs(info))
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(kActivateRequest);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return true;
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
