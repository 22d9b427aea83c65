/*
 * Puts small shell scripts named GlissTweak into test folders and checks when StartGlissTweak runs
 * them. A script leaves its argument count in a text file, so the file's content proves a start
 * and its absence proves that nothing ran. The starts wait until the program has ended, because
 * the file is read straight afterwards.
 */
#include "app/common/EngineSettingsStarter.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace GeneralFunctions;

namespace {

// A stand-in engine settings program in `folder` that writes its argument count and working
// folder's name to `out`.
void writeProgram(const QString& folder, const QString& out, QFile::Permissions permissions)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("GlissTweak")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "$#" is the shell's count of arguments, so a start without any leaves "0".
    file.write(("#!/bin/sh\necho \"$#\" > '" + out + "'\n").toUtf8());
    file.close();
    // The execute bit decides whether the script can run; without ExeOwner the file is there but
    // must not be started.
    file.setPermissions(permissions);
}

QString readAll(const QString& path)
{
    // A missing file reads as an empty string, which differs from the "0" of a program that ran.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

TEST(EngineSettingsStarter, StartsTheProgramOfTheFolderWithoutArguments)
{
    // The blank and the semicolon would split the path into two commands if it went through a
    // shell unquoted.
    const QString folder = testsupport::TestPath(QStringLiteral("program folder; touch injected"));
    const QString out = testsupport::TestPath(QStringLiteral("started.txt"));
    writeProgram(folder, out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(StartGlissTweak(folder, waitUntilEnded));
    EXPECT_EQ(readAll(out), "0");
    EXPECT_TRUE(QDir(testsupport::TestFolder()).entryList({QStringLiteral("injected*")}).isEmpty());
}

TEST(EngineSettingsStarter, AMissingOrUnrunnableProgramIsNotStarted)
{
    const QString out = testsupport::TestPath(QStringLiteral("not started.txt"));
    const QString empty = testsupport::TestPath(QStringLiteral("empty folder"));
    QDir().mkpath(empty);
    const QString plain = testsupport::TestPath(QStringLiteral("not executable"));
    writeProgram(plain, out, QFile::ReadOwner | QFile::WriteOwner);
    const QString asFolder = testsupport::TestPath(QStringLiteral("folder named like it"));
    QDir().mkpath(QDir(asFolder).filePath(QStringLiteral("GlissTweak")));
    // No file at all, a file without the execute bit, and a folder bearing the program's name:
    // existence alone is not enough for a start.
    for (const QString& folder : {empty, plain, asFolder}) {
        EXPECT_FALSE(StartGlissTweak(folder, waitUntilEnded)) << folder.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST(EngineSettingsStarter, LooksInTheProgramsFolderByDefault)
{
    // The test program's folder holds no GlissTweak: nothing is started.
    EXPECT_FALSE(QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("GlissTweak"))));
    EXPECT_FALSE(StartGlissTweak());
}
