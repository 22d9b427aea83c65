// The generator's program as the demonstration runs it: the second user it makes in the directory,
// and a station that cannot be finished (a full disk) leaving nothing behind.

#include "platform/directory/Directory.h"
#include "platform/jet/Database.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

struct Made {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the generator; `limit` (bytes, 0: none) is the largest a file may grow, as on a full disk.
Made RunGenerator(const QStringList& arguments, rlim_t limit = 0)
{
    QProcess run;
    if (limit > 0)
        run.setChildProcessModifier([limit] {
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the program
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        });
    run.start(testsupport::StationgenProgram(), arguments);
    Made made;
    if (!run.waitForFinished(240000)) {
        run.kill();
        run.waitForFinished();
        return made;
    }
    made.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    made.output = QString::fromUtf8(run.readAllStandardOutput());
    made.errors = QString::fromUtf8(run.readAllStandardError());
    return made;
}

Made MakeDemo(const QString& station, rlim_t limit = 0)
{
    QDir().mkpath(QFileInfo(station).absolutePath());
    return RunGenerator({"--songs", "40", "--links", "8", "--history-days", "1", "--playout-path",
                         testsupport::TestPath("playout"), "--demo", station},
                        limit);
}

// The password printed for the second user ("" when none or more than one was printed).
QString PrintedPassword(const QString& output)
{
    static const QRegularExpression line(QStringLiteral("^Password of scheduler: (\\S+)$"),
                                         QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator found = line.globalMatch(output);
    if (!found.hasNext())
        return QString();
    const QString password = found.next().captured(1);
    return found.hasNext() ? QString() : password;
}

QString StoredHash(const QString& login)
{
    jet::DatabasePtr db = jet::OpenDatabase(VTDirectory::clsVTDirectoryLocal::DatabasePath(), {.ReadOnly = true});
    jet::RecordsetPtr rows = db->OpenSnapshot("SELECT PasswordHash FROM Contacts WHERE LoginName = ?", {login});
    QString hash = rows->IsEOF() ? QString() : rows->Value(0).toString();
    db->Close();
    return hash;
}

// Every entry of a folder, sub-folders and hidden ones included.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// The second user may use the program and schedule, and nothing more; the directory keeps only an
// Argon2id hash of the password printed, which the program's own check takes, as it refuses any
// other. A demonstration made again beside the same directory gives the user a new password, and
// the old one no longer opens it.
TEST(DemoUsers, TheSecondUserMaySchedule_AndLogsInWithThePrintedPasswordOnly)
{
    const Made first = MakeDemo(testsupport::TestPath("data/demo.mdb"));
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const QString password = PrintedPassword(first.output);
    ASSERT_GE(password.size(), 12) << first.output.toStdString();

    const Made again = MakeDemo(testsupport::TestPath("again/demo.mdb"));
    ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
    const QString newPassword = PrintedPassword(again.output);
    ASSERT_GE(newPassword.size(), 12) << again.output.toStdString();
    EXPECT_NE(newPassword, password) << "the password is not drawn anew";

    const QString hash = StoredHash("scheduler");
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    EXPECT_FALSE(hash.contains(newPassword));

    VTDirectory::clsVTDirectoryLocal directory;
    bool failed = true;
    directory.OpenDefault(false, failed);
    ASSERT_FALSE(failed) << directory.LastError().toStdString();
    QVector<VTDirectory::ContactPtr> users;
    ASSERT_TRUE(directory.GetUsers(users));
    ASSERT_EQ(users.size(), 2) << "the first user (this account) and the second user";
    const VTDirectory::ContactPtr user = directory.FindContactByLoginName("scheduler");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->FullName, "Station Scheduler");
    EXPECT_TRUE(user->LinkedAccount.isEmpty()) << "the second user would log in without a password";
    EXPECT_EQ(user->ProgramRights, (VTDirectory::ProgramRights{.CanUse = true, .CanSchedule = true}));
    EXPECT_EQ(user->DirectoryRights, VTDirectory::DirectoryRights{});
    EXPECT_EQ(user->Rights, VTDirectory::Rights{});
    EXPECT_TRUE(user->HasPassword());

    EXPECT_TRUE(directory.CheckPassword("scheduler", newPassword));
    EXPECT_TRUE(directory.CheckPassword("SCHEDULER", newPassword)) << "login names are case-blind";
    for (const QString& wrong : {password, newPassword.toLower(), newPassword.left(newPassword.size() - 1), QString()})
        EXPECT_FALSE(directory.CheckPassword("scheduler", wrong)) << wrong.toStdString();
    directory.CloseDirectoryDatabase();
}

// Without --demo no user is made (--first-start presets the first start only).
TEST(DemoUsers, FirstStartAloneMakesNoUser)
{
    QDir().mkpath(testsupport::TestPath("data"));
    const Made made =
        RunGenerator({"--songs", "20", "--links", "4", "--first-start", testsupport::TestPath("data/a.mdb")});
    ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    EXPECT_FALSE(made.output.contains("Password"));
    EXPECT_FALSE(QFileInfo::exists(VTDirectory::clsVTDirectoryLocal::DatabasePath()));
}

// A demonstration folder whose disk fills while the station is made: a clear message, exit code 1,
// and nothing at the station's path or beside it, nor a directory the run had begun.
TEST(DemoUsers, AFullDiskLeavesNothingBehindAndSaysSo)
{
    const QString whole = testsupport::TestPath("whole/demo.mdb");
    const Made made = MakeDemo(whole);
    ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    const qint64 size = QFileInfo(whole).size();
    ASSERT_GT(size, 256 << 10);
    ASSERT_TRUE(QFile::remove(VTDirectory::clsVTDirectoryLocal::DatabasePath()));

    for (const rlim_t limit : {rlim_t(64) << 10, rlim_t(size / 3), rlim_t(size - 4096)}) {
        SCOPED_TRACE(limit);
        const QString folder = testsupport::TestPath(QStringLiteral("full-%1").arg(limit));
        const QString station = folder + "/demo.mdb";
        const Made full = MakeDemo(station, limit);
        EXPECT_EQ(full.exitCode, 1) << full.errors.toStdString();
        EXPECT_TRUE(full.errors.contains("sonavel-stationgen: the station " + station + " was not made: "))
            << full.errors.toStdString();
        EXPECT_TRUE(full.errors.contains("may be full")) << full.errors.toStdString();
        EXPECT_FALSE(full.output.contains("Password")) << "a password printed for a station not made";
        EXPECT_EQ(Entries(folder), QStringList()) << "left in the station's folder";
        EXPECT_FALSE(QFileInfo::exists(VTDirectory::clsVTDirectoryLocal::DatabasePath()));
    }
}

// A path that cannot take a station is refused before anything is made.
TEST(DemoUsers, APathThatCannotTakeAStationIsRefused)
{
    QDir().mkpath(testsupport::TestPath("data"));
    QFile taken(testsupport::TestPath("data/taken.mdb"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {testsupport::TestPath("data/taken.mdb"), "exists already"},
        {testsupport::TestPath("data"), "exists already"},
        {testsupport::TestPath("missing/demo.mdb"), "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Made made = RunGenerator({"--songs", "20", "--links", "4", c.path});
        EXPECT_EQ(made.exitCode, 1);
        EXPECT_TRUE(made.errors.contains(c.message)) << made.errors.toStdString();
    }
    EXPECT_EQ(Entries(testsupport::TestPath("data")), QStringList({"taken.mdb"}));
    EXPECT_FALSE(QFileInfo::exists(testsupport::TestPath("missing")));
}
