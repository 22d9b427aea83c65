/*
 * Checks which folder the program uses for each purpose, and what it refuses to use. Most tests
 * set or unset environment variables, ask for a folder and compare it with a path under the test's
 * own directory. The PrivateTemp tests prepare the file system first, because there the owner,
 * type and permissions of an existing entry decide whether it is used, corrected or refused. The
 * remaining tests pass explicit locations or locked folders, so that installed layouts and blocked
 * access can be tried from a build folder.
 */
#include "platform/paths/Folders.h"
#include "platform/vbrt/Err.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::TestPath;

namespace {

// Uses lstat, so a symbolic link is reported as a link and not as whatever it points to. The
// result holds the file type bits as well as the permissions, so callers mask with 0777 or use
// S_ISDIR.
mode_t modeOf(const QString& path)
{
    struct stat st;
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
}

// Gives 0 when the folder was handed out and the error's number when a VbError was raised; other
// exceptions pass through and fail the test.
int32_t tempFolderError()
{
    try {
        paths::TempFolder();
    } catch (const vbrt::VbError& e) {
        return e.number();
    }
    return 0;
}

// The private temporary folder under a TMPDIR of the test's own.
class PrivateTemp : public ::testing::Test {
protected:
    // The explicit variable has to go first, since it would be taken before TMPDIR. Only the base
    // is made here; the folder below it is left for TempFolder to create. Its name ends in the
    // effective user id, for example -1000 for user 1000.
    void SetUp() override
    {
        qunsetenv("SONAVEL_TEMP_DIR");
        base = TestPath("systmp");
        QDir().mkpath(base);
        qputenv("TMPDIR", QFile::encodeName(base));
        expected = base + "/sonavel-" + QString::number(::geteuid());
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    QString base, expected;
};

} // namespace

// Works down the order of precedence by removing one source at a time, so the steps depend on each
// other: each block relies on what the blocks before it have unset.
TEST(Folders, EachFolderTakesItsVariableThenXdgThenHome)
{
    const QString home = TestPath("home");
    qputenv("HOME", QFile::encodeName(home));
    EXPECT_EQ(paths::DebugFolder(), TestPath("debug"));
    EXPECT_EQ(paths::DataFolder(), TestPath("data"));
    EXPECT_EQ(paths::TempFolder(), TestPath("tmp"));
    // The Windows folder lies under the XDG data folder even while SONAVEL_DATA_DIR sends
    // DataFolder somewhere else.
    EXPECT_EQ(paths::WindowsFolder(), TestPath("xdg/data/sonavel/Windows"));

    qunsetenv("SONAVEL_DEBUG_DIR");
    qunsetenv("SONAVEL_DATA_DIR");
    EXPECT_EQ(paths::DebugFolder(), TestPath("xdg/state/sonavel/DebugFiles"));
    EXPECT_EQ(paths::DataFolder(), TestPath("xdg/data/sonavel"));

    // Relative XDG values are ignored, as the base-directory rules say.
    qputenv("XDG_STATE_HOME", "relative/state");
    // One XDG variable is relative and the other is missing; both lead to the same fallback below
    // HOME, .local/state for the first and .local/share for the second.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(paths::DebugFolder(), home + "/.local/state/sonavel/DebugFiles");
    EXPECT_EQ(paths::DataFolder(), home + "/.local/share/sonavel");
    EXPECT_EQ(paths::WindowsFolder(), home + "/.local/share/sonavel/Windows");

    EXPECT_EQ(paths::ProgramFolder(), QCoreApplication::applicationDirPath());
}

TEST(Folders, AGivenTemporaryFolderIsMadeWhenMissing)
{
    qputenv("SONAVEL_TEMP_DIR", QFile::encodeName(TestPath("given/tmp")));
    EXPECT_EQ(paths::TempFolder(), TestPath("given/tmp"));
    EXPECT_TRUE(QFileInfo(TestPath("given/tmp")).isDir());
}

TEST_F(PrivateTemp, IsMadeForTheUserAlone)
{
    EXPECT_EQ(paths::TempFolder(), expected);
    const mode_t mode = modeOf(expected);
    EXPECT_TRUE(S_ISDIR(mode));
    // The mask drops the file type bits. An exact match with 0700 means that group and others have
    // no access at all.
    EXPECT_EQ(mode & 0777, 0700u);
    // Once there it is used again; wider permissions of the user's own folder are narrowed.
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    EXPECT_EQ(paths::TempFolder(), expected);
    EXPECT_EQ(modeOf(expected) & 0777, 0700u);
}

TEST_F(PrivateTemp, ALinkOrAFileInItsPlaceIsRefused)
{
    QDir().mkpath(TestPath("elsewhere"));
    // The link's target starts at 0755 on purpose. If the link were followed, narrowing the
    // permissions would turn this into 0700, which the check after the refusal would show.
    ASSERT_EQ(::chmod(QFile::encodeName(TestPath("elsewhere")).constData(), 0755), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(TestPath("elsewhere")).constData(), QFile::encodeName(expected).constData()),
              0);
    EXPECT_EQ(tempFolderError(), vbrt::errPermissionDenied);
    EXPECT_TRUE(vbrt::Err().Description.contains("link")) << vbrt::Err().Description.toStdString();
    EXPECT_EQ(modeOf(TestPath("elsewhere")) & 0777, 0755u); // the link's target is left alone

    // Removes the link itself and not its target, which frees the name for a regular file.
    ASSERT_EQ(::unlink(QFile::encodeName(expected).constData()), 0);
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(tempFolderError(), vbrt::errPermissionDenied);
}

TEST_F(PrivateTemp, AFolderOfAnotherUserIsRefused)
{
    // Only a privileged process can give a folder away, so the case cannot be set up for an
    // ordinary user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another user";
    QDir().mkpath(expected);
    // chown takes plain numbers, so no account with this id has to exist. It only has to differ
    // from the user running the test.
    ASSERT_EQ(::chown(QFile::encodeName(expected).constData(), 12345, 12345), 0);
    EXPECT_EQ(tempFolderError(), vbrt::errPermissionDenied);
    EXPECT_TRUE(vbrt::Err().Description.contains("owned")) << vbrt::Err().Description.toStdString();
}

// Where the program's own folders lie, by where its core library is: in the build folder every one
// is the executable's folder; installed (<prefix>/lib/sonavel beside <prefix>/share/sonavel) the
// shipped files, the libraries' programs and what it writes each have their own.
TEST(Folders, TheProgramsFoldersFollowWhereItIsInstalled)
{
    using Kind = paths::ProgramFolderKind;
    const QString prefix = TestPath("usr/local");
    QDir().mkpath(prefix + "/lib/sonavel");
    QDir().mkpath(prefix + "/share/sonavel");
    const QString bare = TestPath("bare");
    QDir().mkpath(bare + "/lib/sonavel"); // no share/sonavel: not an installed tree
    // Gives the installed cases a known writable folder. The cases that do not count as installed
    // must ignore it and answer with the executable's folder.
    qputenv("SONAVEL_DATA_DIR", QFile::encodeName(TestPath("data")));
    // The inputs are the executable's folder and the core library's folder; the last three columns
    // are the answers for Files, Library and Writable. With the core in usr/local/lib/sonavel and
    // usr/local/share/sonavel present, the three differ. A trailing slash on the core's folder
    // changes nothing. Without the share folder, or with an empty core path, all three fall back
    // to the executable's folder.
    const struct {
        const char* name;
        QString executable;
        QString core;
        QString files, library, writable;
    } cases[] = {
        {"build folder", TestPath("build/app"), TestPath("build/app"), TestPath("build/app"), TestPath("build/app"),
         TestPath("build/app")},
        {"installed program", prefix + "/bin", prefix + "/lib/sonavel", prefix + "/share/sonavel",
         prefix + "/lib/sonavel", TestPath("data")},
        {"installed engine settings program", prefix + "/lib/sonavel", prefix + "/lib/sonavel/",
         prefix + "/share/sonavel", prefix + "/lib/sonavel", TestPath("data")},
        {"lib/sonavel without its share folder", bare + "/bin", bare + "/lib/sonavel", bare + "/bin", bare + "/bin",
         bare + "/bin"},
        {"core library not found", TestPath("bin"), QString(), TestPath("bin"), TestPath("bin"), TestPath("bin")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paths::ProgramFolderFor(Kind::Files, c.executable, c.core), c.files);
        EXPECT_EQ(paths::ProgramFolderFor(Kind::Library, c.executable, c.core), c.library);
        EXPECT_EQ(paths::ProgramFolderFor(Kind::Writable, c.executable, c.core), c.writable);
    }

    // The tests run from the build folder.
    EXPECT_EQ(paths::InstalledPrefix(), QString());
    EXPECT_EQ(paths::ProgramLibraryFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(paths::ProgramWritableFolder(), QCoreApplication::applicationDirPath());
}

TEST(Folders, AFolderThisUserCannotEnterNamesTheFolderThatStopsThemAndItsOwner)
{
    const QString locked = TestPath("locked");
    ASSERT_TRUE(QDir().mkpath(locked + "/data"));
    ASSERT_TRUE(QDir().mkpath(TestPath("open/data")));
    // The subfolder had to be made before this, because mode 0 also keeps the owner from creating
    // or reaching anything inside.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Root is not held back by mode 0, so the checks have to run without that privilege. The
    // object stays in scope for the whole loop.
    testsupport::NoPermissionOverride asOwner;
    struct Case {
        QString folder;
        QString blocking; // empty: not blocked
    } cases[] = {
        {locked, locked},                      // the folder itself
        {locked + "/data", locked},            // behind a folder this user may not search
        {TestPath("open/data"), QString()},    // enterable
        {TestPath("missing/data"), QString()}, // missing: "cannot be found", not this
    };
    for (const Case& c : cases) {
        // A value means that access is blocked, and Blocking names the folder that stops the user,
        // which can be a parent of the one asked for: locked/data reports locked. Enterable and
        // missing folders both give no value.
        const std::optional<paths::FolderBlock> block = paths::BlockedFolder(c.folder);
        EXPECT_EQ(block.has_value(), !c.blocking.isEmpty()) << c.folder.toStdString();
        // Both sides are tested so that a wrong answer is reported by the check above instead of
        // reading an empty optional.
        if (block && !c.blocking.isEmpty()) {
            EXPECT_EQ(block->Blocking, c.blocking);
            EXPECT_FALSE(block->Owner.isEmpty());
        }
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST(Folders, TheSharedDataFolderIsTheVariablesElseNoneForABuildFolderProgram)
{
    qputenv("SONAVEL_SHARED_DATA_DIR", "/srv/stations");
    EXPECT_EQ(paths::SharedDataFolder(), "/srv/stations");
    qunsetenv("SONAVEL_SHARED_DATA_DIR");
    // With the variable gone the answer is an empty string, not a default path.
    EXPECT_EQ(paths::SharedDataFolder(), QString()) << "a program started from its build folder";
}
