// The real program, run headless on a small generated station the way the run script runs the
// demonstration: scheduled, sent and closed again, with its exit code telling how it ended.

#include "app/main/frmMain.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct Finished {
    int exitCode = -1;
    QString errors;
};

// Runs a program in the test's folder with the test's own environment (its registry, data, debug
// and temporary folders), on the offscreen platform.
Finished RunProgram(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!environment.contains(QStringLiteral("LSAN_OPTIONS")))
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QStringLiteral("suppressions=") + QStringLiteral(SONAVEL_LSAN_SUPPRESSIONS));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(testsupport::TestFolder());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    Finished finished;
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished();
        finished.errors = QStringLiteral("did not finish");
        return finished;
    }
    finished.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    finished.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return finished;
}

// The day file names the scheduling of "nowday+1" writes (two, should the day change during the
// run).
QStringList TomorrowFileNames(const QDate& before, const QDate& after)
{
    QStringList names;
    for (const QDate& today : {before, after})
        names << today.addDays(1).toString(QStringLiteral("yyMMdd")) + QStringLiteral(".LOG");
    return names;
}

qint64 SizeOfFirst(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        if (file.isFile())
            return file.size();
    }
    return -1;
}

class ProgramRunTest : public ::testing::Test {
protected:
    QString data;
    QString playout;
    void SetUp() override
    {
        data = testsupport::TestPath("demo/data");
        playout = testsupport::TestPath("demo/playout");
        QDir().mkpath(data);
        QDir().mkpath(playout);
        const Finished made = RunProgram(QStringLiteral(SONAVEL_STATIONGEN_PROGRAM),
                                         {"--songs", "60", "--links", "12", "--history-days", "1", "--playout-path",
                                          playout, "--demo", data + "/demo.mdb"});
        ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    }
};

} // namespace

TEST_F(ProgramRunTest, SchedulesAndSendsTheNextDayUnattendedOrSaysWhyNot)
{
    struct Case {
        const char* what;
        bool removeDatabase;
        int exitCode;
        const char* reason; // printed for a non-zero ending
    } cases[] = {
        {"the demo station", false, MainWindow::exitOK, ""},
        {"no database in the data folder", true, MainWindow::exitNoDatabase, "no working database could be opened"},
    };
    const QStringList arguments = {"/NOPREVCHECK",          "/SCHEDULE",          "/QUIT", "/DATABASE=demo",
                                   "/start=nowday+1T00:00", "/end=nowday+1T02:00"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removeDatabase) {
            ASSERT_TRUE(QFile::rename(data + "/demo.mdb", testsupport::TestPath("demo.mdb.aside")));
        }
        QDir(data + "/demo/LOGS").removeRecursively();
        QDir(playout).removeRecursively();
        QDir().mkpath(playout);

        const QDate before = QDate::currentDate();
        const Finished run = RunProgram(QStringLiteral(SONAVEL_PROGRAM), arguments);
        const QStringList tomorrow = TomorrowFileNames(before, QDate::currentDate());

        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        if (c.exitCode == MainWindow::exitOK) {
            // The day log of the station and the playout system's own log of that day.
            EXPECT_GT(SizeOfFirst(data + "/demo/LOGS", tomorrow), 0) << run.errors.toStdString();
            EXPECT_GT(SizeOfFirst(playout, tomorrow), 0) << run.errors.toStdString();
        } else {
            EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.reason))) << run.errors.toStdString();
            EXPECT_TRUE(QDir(playout).isEmpty());
        }
    }
}
