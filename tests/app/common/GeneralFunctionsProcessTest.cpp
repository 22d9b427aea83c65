/*
 * Tests the platform side of the program: version checks, the single-instance channel, starting
 * other programs, and the computer and user names. The channel tests turn on
 * ActivatePreviousInstance, which either finds a listening copy and sends it a request, or finds
 * none and starts listening itself. The process tests write small shell scripts and use files as
 * gates and results, so the order of events doesn't hang on timing. Channel requests are delivered
 * by the event loop, so a test has to let events run before it looks at the outcome.
 */
#include "app/common/GeneralFunctionsProcess.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

using namespace GeneralFunctions;

namespace {

class Environment : public ::testing::Test {
protected:
    // Unattended mode lets the tests collect messages with TakeShownDialogs instead of needing
    // somebody to answer them.
    void SetUp() override { ui::SetUnattended(true); }
};

// Lets events run until `done` holds or a generous limit passes.
template <typename Done> bool processEventsUntil(Done done)
{
    // The limit is 20 seconds, and the short sleep keeps the loop from spinning. The condition is
    // evaluated once more at the end, so a result that arrives in the last pass still counts.
    QDeadlineTimer limit(20000);
    while (!done() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(1);
    }
    return done();
}

// Creates the missing parent folders, then closes the file before making it executable, so the
// whole body is written out before anything runs it.
QString writeScript(const QString& relativePath, const QString& body)
{
    QString path = testsupport::TestPath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The final newline leaves one empty element, which is dropped; a real empty last line stays, so
// "a\n\n" gives "a" and "". An unreadable file gives a marker, so it can't pass for an empty one.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {"<missing>"};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST_F(Environment, VersionRecordAndChecksOnLinux)
{
    ReadWindowsVersion();
    EXPECT_EQ(OsVersion.PlatformId, platformNtFamily);
    EXPECT_EQ(OsVersion.OSVersionInfoSize, 148);
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    // The major version is the part of the kernel release before the first dot, so "6.8.0" gives
    // 6.
    EXPECT_EQ(OsVersion.MajorVersion, QString(names.release).section('.', 0, 0).toInt());
    EXPECT_LE(OsVersion.CSDVersion.size(), 127);

    EXPECT_TRUE(CheckWindowsNT(true));
    EXPECT_TRUE(CheckInternetExplorer(true));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());

    // The minimum itself passes and 6.3.9 just misses it. 5.15.8 fails although 15 is more than 4,
    // since the major number decides first. The second argument chooses whether a failure shows a
    // message.
    EXPECT_TRUE(CheckInternetExplorerVersion("6.4.0", true));
    EXPECT_FALSE(CheckInternetExplorerVersion("6.3.9", false));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    EXPECT_FALSE(CheckInternetExplorerVersion("5.15.8", true));
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith("You must have Qt 6.4 or higher installed to use this product\n\n"
                                         "You can download it from "));
}

TEST_F(Environment, NoOtherCopyLeavesTheTitleAndStartsAnswering)
{
    ui::SetAppTitle("Sonavel");
    // With nobody listening, this call opens the channel, so the socket file exists afterwards.
    EXPECT_FALSE(ActivatePreviousInstance());
    EXPECT_EQ(ui::AppTitle(), "Sonavel");
    EXPECT_TRUE(QFileInfo::exists(InstanceChannelName()));

    // A second copy (here: a second call) finds the first through its channel.
    int activations = 0;
    SetActivationHandler([&] { ++activations; });
    // The same process now plays both copies. The call returns true and changes the title, but the
    // handler runs later, when events are processed.
    EXPECT_TRUE(ActivatePreviousInstance());
    EXPECT_EQ(ui::AppTitle(), "unwanted instance");
    EXPECT_TRUE(processEventsUntil([&] { return activations == 1; }));
}

TEST_F(Environment, AnotherCopysChannelIsFoundAndAsked)
{
    // The other copy: a server on the channel of the same user and data folder.
    QByteArray request;
    QLocalServer other;
    ASSERT_TRUE(other.listen(InstanceChannelName()));
    QObject::connect(&other, &QLocalServer::newConnection, &other, [&] {
        QLocalSocket* socket = other.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
            request += socket->readAll(); // clazy:exclude=lambda-in-connect `other` and its socket go before `request`
        });
    });
    EXPECT_TRUE(ActivatePreviousInstance());
    // The request is one line ended by a newline, and it reaches the server's socket during event
    // processing.
    EXPECT_TRUE(processEventsUntil([&] { return request == "activate\n"; }));
}

TEST_F(Environment, TheChannelFollowsTheUserAndTheDataFolder)
{
    const QString name = InstanceChannelName();
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QString("sonavel-%1-").arg(::getuid())));
    EXPECT_TRUE(name.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));

    ASSERT_FALSE(ActivatePreviousInstance());
    // A copy working on another data folder is another program run.
    qputenv("SONAVEL_DATA_DIR", QFile::encodeName(testsupport::TestPath("other data")));
    EXPECT_NE(InstanceChannelName(), name);
    // The channel opened under the first data folder is closed before the call that opens one
    // under the new name.
    CloseInstanceChannel();
    EXPECT_FALSE(ActivatePreviousInstance());

    // Without a data folder setting the file name ends at the user id, with no further part after
    // it.
    qunsetenv("SONAVEL_DATA_DIR");
    EXPECT_EQ(QFileInfo(InstanceChannelName()).fileName(), QString("sonavel-%1").arg(::getuid()));
}

TEST_F(Environment, ALeftOverChannelIsNotARunningCopy)
{
    // A plain file at the channel's path has nobody listening behind it, so the first call must
    // report no other copy. The second call returns true, as the first now listens there.
    QFile leftOver(InstanceChannelName());
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    EXPECT_FALSE(ActivatePreviousInstance());
    EXPECT_EQ(ui::AppTitle(), "Sonavel");
    SetActivationHandler([] {});
    EXPECT_TRUE(ActivatePreviousInstance()); // the channel was taken over
}

TEST_F(Environment, TheChannelIsTheUsersAloneAndReadsWholeLines)
{
    ASSERT_FALSE(ActivatePreviousInstance());
    const QString path = InstanceChannelName();
    struct stat socket {};
    // lstat looks at the path itself and doesn't follow a symbolic link. The mask 077 picks the
    // group and other permission bits, which all have to be clear.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 077, 0u) << std::oct << socket.st_mode;
    EXPECT_EQ(socket.st_uid, ::getuid());

    // Qt's own local socket reaches it; a request in pieces counts once it is whole, and other
    // lines count for nothing.
    int activations = 0;
    SetActivationHandler([&] { ++activations; });
    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(5000));
    // "hello" is a whole line but no request, and "acti" is half of one. The count must stay 0
    // until "vate" and its newline complete the line.
    client.write("hello\nacti");
    client.flush();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(activations, 0);
    client.write("vate\n");
    client.flush();
    EXPECT_TRUE(processEventsUntil([&] { return activations == 1; }));
    client.disconnectFromServer();

    // Closing removes the socket, but not a file another copy has put there since.
    CloseInstanceChannel();
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_FALSE(ActivatePreviousInstance());
    // Swaps the live socket for a plain file, as if another copy had taken the path. Closing must
    // recognise that the file is no longer its own socket and leave it.
    QFile::remove(path);
    QFile replacement(path);
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.close();
    CloseInstanceChannel();
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(Environment, ArgumentsReachTheProgramAsTheyAre)
{
    const QString out = testsupport::TestPath("arguments.txt");
    // The script prints one argument per line, so the output read back is the argument list. The
    // empty last argument becomes an empty line, which readLines keeps.
    const QString script =
        writeScript("my tools/audio editor.sh", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'");
    // Blanks, quotes, a wildcard and command syntax would all change if a shell interpreted them
    // on the way to the script.
    const QStringList arguments = {
        testsupport::TestPath("cart files/cart 0001.wav"),
        "$(touch injected)",
        "; touch injected2",
        "`touch injected3`",
        "*",
        "a\"b'c",
        "| cat",
        "",
    };
    for (const int16_t mode : {waitUntilEnded, waitWhileProcessingEvents}) {
        QFile::remove(out);
        ProcessInformation info;
        ASSERT_NE(RunProgramAndWait(script, arguments, 0, mode, 3, true, info, 10), 0) << mode;
        EXPECT_EQ(readLines(out), arguments) << mode;
        EXPECT_GT(info.ProcessId, 0);
        // After a completed wait the handle is cleared while the process id stays readable.
        EXPECT_EQ(info.ProcessHandle, 0);
    }
    EXPECT_TRUE(QDir(testsupport::TestFolder()).entryList({"injected*"}).isEmpty());
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(Environment, WaitModes)
{
    // -1 lets events run while the program runs.
    const QString gate = testsupport::TestPath("gate");
    // The script loops until the gate file exists, and that file is created by a timer in this
    // process. The program can therefore end only if events run during the wait.
    const QString waiter = writeScript("waiter.sh", "while [ ! -e '" + gate + "' ]; do sleep 0.01; done");
    bool ranDuringWait = false;
    QObject context; // a call still queued goes with the locals it uses
    QTimer::singleShot(0, &context, [&] {
        ranDuringWait = true;
        QFile file(gate);
        file.open(QIODevice::WriteOnly);
    });
    ProcessInformation info;
    ASSERT_NE(RunProgramAndWait(waiter, {}, 0, waitWhileProcessingEvents, 0, false, info, 5), 0);
    EXPECT_TRUE(ranDuringWait);

    // 0 and other modes return while the program runs on.
    const QString done = testsupport::TestPath("done");
    const QString slow =
        writeScript("slow.sh", "while [ ! -e '" + gate + "2' ]; do sleep 0.01; done; touch '" + done + "'");
    // A mode of 5000 behaves like waitNone here and isn't a waiting time. Both files are removed
    // first, so each round starts with the gate shut.
    for (const int16_t mode : {waitNone, int16_t(5000)}) {
        QFile::remove(done);
        QFile::remove(gate + "2");
        ASSERT_NE(RunProgramAndWait(slow, {}, 0, mode, 0, false, info, 5), 0) << mode;
        EXPECT_GT(info.ProcessId, 0);
        EXPECT_FALSE(QFile::exists(done)); // it cannot end before the gate opens
        // Opening for writing creates the gate file, and the temporary object closes it at once.
        QFile(gate + "2").open(QIODevice::WriteOnly);
        EXPECT_TRUE(processEventsUntil([&] { return QFile::exists(done); })) << mode;
    }

    // A program that cannot be started.
    EXPECT_EQ(RunProgramAndWait(testsupport::TestPath("no such program"), {}, 0, waitUntilEnded, 0, false, info, 5), 0);
    EXPECT_EQ(info.ProcessId, 0);
    EXPECT_EQ(RunProgramAndWait(testsupport::TestPath("no such program"), {}, 0, waitNone, 0, false, info, 5), 0);
    EXPECT_EQ(RunProgramAndWait("", {}, 0, waitNone, 0, false, info, 5), 0);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(Environment, ComputerAndUserNames)
{
    char host[256] = {};
    // The buffer is zeroed and its last byte is withheld, so the name stays terminated even if it
    // is cut short.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(GetComputerName(), QString::fromLocal8Bit(host));

    const passwd* entry = ::getpwuid(::getuid());
    // The starting text acts as a marker: with false the full name must be left untouched.
    QString fullName = "as the caller had it";
    const QString login = GetLoggedOnUserName(fullName, false);
    EXPECT_EQ(fullName, "as the caller had it");
    // A user id may have no passwd entry, as in some containers. The login name is then empty, and
    // there is nothing further to compare.
    if (!entry) {
        EXPECT_EQ(login, "");
        return;
    }
    EXPECT_EQ(login, QString::fromLocal8Bit(entry->pw_name));
    // The full name is the first comma-separated field, so "Full Name,Room 5" gives "Full Name".
    // If that field is blank, the caller's text stays.
    const QString gecos = QString::fromLocal8Bit(entry->pw_gecos).section(',', 0, 0).trimmed();
    GetLoggedOnUserName(fullName, true);
    EXPECT_EQ(fullName, gecos.isEmpty() ? QString("as the caller had it") : gecos);
}
