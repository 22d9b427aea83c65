#include "fuzz/support/FuzzSupport.h"

#include "tests/support/PrivateStores.h"

#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace fuzzsupport {

namespace {

QTemporaryDir* g_folder = nullptr;
QTemporaryDir* g_runtimeFolder = nullptr;
QCoreApplication* g_application = nullptr;

// Where the private folders go: SONAVEL_FUZZ_DIR, else the shared-memory file system when there is
// one (the readers that write, rename and sync files run many times faster there), else the
// temporary folder.
QString baseFolder()
{
    QString chosen = qEnvironmentVariable("SONAVEL_FUZZ_DIR");
    if (!chosen.isEmpty())
        return chosen;
    const QFileInfo shm("/dev/shm");
    if (shm.isDir() && shm.isWritable())
        return shm.filePath();
    return QDir::tempPath();
}

// The folders the tests give each test, made once for the run; the private folder becomes the
// current one unless `enter` is false.
void makeFolders(bool enter)
{
    g_folder = new QTemporaryDir(baseFolder() + "/sonavel-fuzz-XXXXXX");
    const QString root = g_folder->path();
    testsupport::PointStoresInto(root);
    // No network: nothing the readers start may reach a proxy or a name server.
    qunsetenv("http_proxy");
    qunsetenv("https_proxy");
    if (enter)
        QDir::setCurrent(root);
}

// The application object stays: Qt's own holders made during the run go after it.
void removeFolders()
{
    QDir::setCurrent(QDir::tempPath());
    delete g_folder;
    g_folder = nullptr;
    delete g_runtimeFolder;
    g_runtimeFolder = nullptr;
}

} // namespace

__attribute__((weak)) Application NeededApplication()
{
    return Application::Core;
}

QString Folder()
{
    return g_folder ? g_folder->path() : QString();
}

QString PathIn(const QString& relative)
{
    return Folder() + "/" + relative;
}

QString WriteInput(const QString& relative, const uint8_t* data, size_t size)
{
    QString path = PathIn(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    if (size > 0 &&
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        return QString();
    file.close();
    return path;
}

QString FreshFolder(const QString& relative)
{
    QString path = PathIn(relative);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void ResetHolders()
{
    vbrt::ResetProgramHolders();
}

Split SplitAtZero(const uint8_t* data, size_t size)
{
    const QByteArray all = Bytes(data, size);
    const qsizetype zero = all.indexOf('\0');
    if (zero < 0)
        return {all, QByteArray()};
    return {all.left(zero), all.mid(zero + 1)};
}

} // namespace fuzzsupport

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using fuzzsupport::Application;
    // One fixed platform, resolution and locale, as for the tests.
    testsupport::UseFixedPlatform();
    fuzzsupport::g_runtimeFolder = new QTemporaryDir(fuzzsupport::baseFolder() + "/sonavel-fuzz-runtime-XXXXXX");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(fuzzsupport::g_runtimeFolder->path()));

    // The inputs and the corpus folders named on the command line are made absolute first: the
    // current folder becomes the private folder. Not in the modes where libFuzzer starts the program
    // again from its own (relative) name and runs no input itself; the runs it starts move there.
    bool respawns = false;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = (*argv)[i];
        for (const char* mode : {"-fork=", "-jobs=", "-workers=", "-merge=", "-minimize_crash=", "-cleanse_crash="})
            respawns = respawns || (std::strncmp(argument, mode, std::strlen(mode)) == 0 &&
                                    std::strcmp(argument + std::strlen(mode), "0") != 0);
        if (argument[0] != '-')
            (*argv)[i] =
                qstrdup(QFile::encodeName(QFileInfo(QFile::decodeName(argument)).absoluteFilePath()).constData());
    }
    fuzzsupport::makeFolders(!respawns);
    switch (fuzzsupport::NeededApplication()) {
    case Application::Core:
        fuzzsupport::g_application = new QCoreApplication(*argc, *argv);
        break;
    case Application::Gui:
        fuzzsupport::g_application = new QGuiApplication(*argc, *argv);
        break;
    case Application::Widgets:
        fuzzsupport::g_application = new QApplication(*argc, *argv);
        break;
    }
    QCoreApplication::setApplicationName("Sonavel");
    vbrt::ResetProgramHolders();
    std::atexit(fuzzsupport::removeFolders);
    return 0;
}
