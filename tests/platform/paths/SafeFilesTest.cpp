/*
 * Checks file operations that must not overwrite an entry or be led elsewhere by a symbolic link.
 * MakeFolders and the rename functions return 0 or an errno value, while the functions that open a
 * file return a descriptor or a negative errno value. Only RaiseErrno turns such a value into a
 * raised error. The tests place files, links and locked folders in the way, then check both the
 * code returned and that nothing on disk was changed.
 */
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Err.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TestPath;

namespace {

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

void write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The marker keeps a file that cannot be opened apart from one that is empty.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(MakeFolders, MakesEveryMissingFolderAndStopsAtAFile)
{
    EXPECT_EQ(paths::MakeFolders(TestPath("a/b/c/")), 0);
    EXPECT_TRUE(QFileInfo(TestPath("a/b/c")).isDir());
    EXPECT_EQ(paths::MakeFolders(TestPath("a/b/c")), 0); // all there: nothing to do
    EXPECT_EQ(paths::MakeFolders("rel/x"), 0);           // relative to the current folder
    EXPECT_TRUE(QFileInfo(TestPath("rel/x")).isDir());

    write(TestPath("a/file"), "x");
    // A regular file in the middle of the path gives ENOTDIR, and an empty path gives ENOENT.
    EXPECT_EQ(paths::MakeFolders(TestPath("a/file/sub")), ENOTDIR);
    EXPECT_EQ(paths::MakeFolders(QString()), ENOENT);

    // With 0500 the owner can still enter and list the folder but not add to it, so the failure
    // comes from creating the last part and not from reaching it.
    ASSERT_EQ(::chmod(enc(TestPath("a/b")).constData(), 0500), 0);
    {
        const testsupport::NoPermissionOverride asOwner;
        EXPECT_EQ(paths::MakeFolders(TestPath("a/b/new")), EACCES);
    }
    ::chmod(enc(TestPath("a/b")).constData(), 0700);
}

TEST(MakeFolders, FollowsALinkTheUserMadeButMakesTheRestForReal)
{
    QDir().mkpath(TestPath("real"));
    ASSERT_EQ(::symlink(enc(TestPath("real")).constData(), enc(TestPath("link")).constData()), 0);
    // The link leads to an existing folder, so it is walked through and the new folders appear in
    // its target.
    EXPECT_EQ(paths::MakeFolders(TestPath("link/new/deeper")), 0);
    EXPECT_TRUE(QFileInfo(TestPath("real/new/deeper")).isDir());
    // A dangling link where a folder is to be made is not followed.
    ASSERT_EQ(::symlink(enc(TestPath("nowhere")).constData(), enc(TestPath("real/dangling")).constData()), 0);
    // Following this link would have created a folder at a place named by the link, so the call
    // stops with ELOOP and the target stays absent.
    EXPECT_EQ(paths::MakeFolders(TestPath("real/dangling/x")), ELOOP);
    EXPECT_FALSE(QFileInfo::exists(TestPath("nowhere")));
}

TEST(RenameNoReplace, NeverReplacesAnExistingEntry)
{
    using Rename = int (*)(const QString&, const QString&);
    // Adapts the fallback, which takes encoded names, to the signature of the public function. The
    // lambda captures nothing and so converts to the same function pointer type.
    const Rename viaLink = [](const QString& from, const QString& to) {
        return paths::detail::RenameNoReplaceWithoutRenameat2(enc(from), enc(to));
    };
    // Both implementations go through the same steps and must return the same codes. The folder is
    // emptied at the start of each round because the previous one moved its entries.
    for (const Rename rename : {Rename(&paths::RenameNoReplace), viaLink}) {
        QDir(TestPath("r")).removeRecursively();
        QDir().mkpath(TestPath("r/folder"));
        write(TestPath("r/a"), "A");
        write(TestPath("r/b"), "B");
        EXPECT_EQ(rename(TestPath("r/a"), TestPath("r/b")), EEXIST);
        EXPECT_EQ(read(TestPath("r/a")), "A");
        EXPECT_EQ(read(TestPath("r/b")), "B");
        EXPECT_EQ(rename(TestPath("r/a"), TestPath("r/c")), 0);
        EXPECT_FALSE(QFileInfo::exists(TestPath("r/a")));
        EXPECT_EQ(read(TestPath("r/c")), "A");
        EXPECT_EQ(rename(TestPath("r/missing"), TestPath("r/d")), ENOENT);
        // Folders too, and a dangling link counts as an entry.
        EXPECT_EQ(rename(TestPath("r/folder"), TestPath("r/b")), EEXIST);
        EXPECT_EQ(rename(TestPath("r/folder"), TestPath("r/moved")), 0);
        EXPECT_TRUE(QFileInfo(TestPath("r/moved")).isDir());
        ASSERT_EQ(::symlink("nowhere", enc(TestPath("r/dangling")).constData()), 0);
        // A check that follows links would find nothing here and let the rename replace the link,
        // so the entry itself has to count.
        EXPECT_EQ(rename(TestPath("r/c"), TestPath("r/dangling")), EEXIST);
        EXPECT_EQ(read(TestPath("r/c")), "A");
    }
}

TEST(CreateExclusive, RefusesAnyExistingEntryAndNeverFollowsALink)
{
    const int fd = paths::CreateExclusive(TestPath("new.tmp"), 0600);
    // Descriptor 0 is valid, so success is zero or more and failure is the negated errno.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    EXPECT_EQ(paths::CreateExclusive(TestPath("new.tmp")), -EEXIST);
    EXPECT_EQ(read(TestPath("new.tmp")), "x");

    ASSERT_EQ(::symlink(enc(TestPath("target")).constData(), enc(TestPath("planted")).constData()), 0);
    EXPECT_EQ(paths::CreateExclusive(TestPath("planted")), -EEXIST);
    EXPECT_FALSE(QFileInfo::exists(TestPath("target")));
    // Appending normally accepts an existing file, so here the refusal is about the link itself:
    // ELOOP, and no file is created at its target.
    EXPECT_EQ(paths::OpenForAppend(TestPath("planted")), -ELOOP);
    EXPECT_FALSE(QFileInfo::exists(TestPath("target")));
    // Looks at the link itself, whereas QFileInfo::exists follows it and says false for a dangling
    // one.
    EXPECT_TRUE(paths::EntryExists(TestPath("planted")));
}

TEST(RaiseErrno, TheNumberAndTheDescriptionNameTheFailure)
{
    try {
        paths::RaiseErrno(ENOENT, "/x/y", true);
        // Reached only if RaiseErrno returns, which would mean that no error was raised.
        FAIL();
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), vbrt::errPathNotFound);
        EXPECT_EQ(e.description(), "Path not found (/x/y: No such file or directory)");
        EXPECT_EQ(vbrt::Err().Number, vbrt::errPathNotFound);
    }
}
