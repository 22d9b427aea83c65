// What the program's creators make in a folder a group shares (set-group-ID, group-writable) keeps
// the group's write whatever the umask; elsewhere the umask decides as before.
#include "platform/vbrt/GroupFolders.h"

#include "platform/inifile/IniFile.h"
#include "platform/jet/Database.h"
#include "platform/paths/SafeFiles.h"
#include "platform/registry/RegistryStore.h"
#include "platform/vbrt/FileNumbers.h"
#include "tests/support/FileModes.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TestPath;

namespace {

// The modes of the entries made, looked at while the maker still holds them.
using Seen = std::vector<std::pair<QString, mode_t>>;
// Reads the modes at the moment of the call, so a creator must call it before whatever it holds is
// released.
Seen look(const QStringList& paths)
{
    Seen seen;
    for (const QString& path : paths)
        seen.emplace_back(path, testsupport::ModeOf(path));
    return seen;
}

struct Creator {
    const char* what;
    // Makes the entries in the folder and returns their modes.
    std::function<Seen(const QString& folder)> make;
    mode_t shared; // its mode in a group's folder under umask 022
};

// Folders are expected to have 02775, with the set-group-ID bit, so that what is made inside them
// is in a group's folder too. Files get 0664, as they need no execute bit. Each entry runs twice,
// so it must leave nothing open behind it.
const Creator kCreators[] = {
    {"a folder and the one in it",
     [](const QString& f) {
         EXPECT_EQ(paths::MakeFolders(f + "/Station/LOGS"), 0);
         return look({f + "/Station", f + "/Station/LOGS"});
     },
     02775},
    {"a new file made exclusively",
     [](const QString& f) {
         const int fd = paths::CreateExclusive(f + "/new.txt");
         EXPECT_GE(fd, 0);
         ::close(fd);
         return look({f + "/new.txt"});
     },
     0664},
    {"a numbered file opened for output",
     [](const QString& f) {
         vbrt::Open(f + "/day.LOG", vbrt::OpenMode::Random, 1, vbrt::OpenAccess::ReadWrite, 16);
         // Number 1 has to be free again for the second run of this entry.
         vbrt::Close(1);
         return look({f + "/day.LOG"});
     },
     0664},
    {"a station database with its log files",
     [](const QString& f) {
         // The database must stay open while the modes are read, because SQLite normally removes
         // the -wal and -shm files when the last connection closes. The CREATE TABLE is a write,
         // which brings the log into being.
         auto db = jet::CreateDatabase(f + "/station.mdb");
         db->Execute("CREATE TABLE t (a INTEGER)");
         EXPECT_TRUE(QFile::exists(f + "/station.mdb-wal"));
         return look({f + "/station.mdb", f + "/station.mdb-wal", f + "/station.mdb-shm"});
     },
     0664},
    {"a copy of a database",
     [](const QString& f) {
         // The source is closed before it is copied, and only the mode of the copy is looked at.
         jet::CreateDatabase(f + "/one.mdb")->Close();
         jet::CopyDatabase(f + "/one.mdb", f + "/two.mdb");
         return look({f + "/two.mdb"});
     },
     0664},
    {"a new private-profile file",
     [](const QString& f) {
         EXPECT_TRUE(inifile::WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"),
                                                        f + "/profile.ini"));
         return look({f + "/profile.ini"});
     },
     0664},
    {"the shared registry file",
     [](const QString& f) {
         registry::RegistryStore store(f + "/machine.ini");
         EXPECT_TRUE(store.setString("Software\\Veltrane\\Sonavel", "DatabasePath", "/srv"));
         return look({f + "/machine.ini"});
     },
     0664},
};

} // namespace

TEST(GroupFolders, WhatTheProgramMakesInAGroupsFolderTheGroupMayChange)
{
    // 022 takes away the group's write, so an entry that keeps it in the first pass can't owe that
    // to the umask.
    const testsupport::Umask usual(022);
    for (const bool group : {true, false}) {
        for (const Creator& creator : kCreators) {
            SCOPED_TRACE(std::string(creator.what) + (group ? " in a group's folder" : " in a private folder"));
            // Each creator gets a folder of its own in each pass, so an exclusive creation never
            // meets a file from an earlier one.
            const QString folder = TestPath(QString(group ? "group/" : "private/") + creator.what);
            ASSERT_TRUE(QDir().mkpath(folder));
            // The mode is set after the folder is made because chmod, unlike mkdir, isn't cut by
            // the umask.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), group ? 02775 : 0755), 0);
            ASSERT_EQ(vbrt::IsGroupFolder(folder), group);
            // In a private folder the set-group-ID bit and the group's write go: 02775 becomes
            // 0755 and 0664 becomes 0644, which is what umask 022 leaves.
            const mode_t expected = group ? creator.shared : (creator.shared & ~02020);
            for (const auto& [path, mode] : creator.make(folder))
                EXPECT_EQ(mode, expected) << path.toStdString() << " is 0" << std::oct << mode;
        }
    }
}

TEST(GroupFolders, AFolderWithoutTheSetGroupIdIsNoGroupsFolder)
{
    const QString folder = TestPath("plain");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The group may write here, but without 02000 that isn't enough. New folders then follow the
    // umask: 0777 without 022 is 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_FALSE(vbrt::IsGroupFolder(folder)) << "as /tmp: everyone's, not a group's";
    const testsupport::Umask usual(022);
    ASSERT_EQ(paths::MakeFolders(folder + "/made"), 0);
    EXPECT_EQ(testsupport::ModeOf(folder + "/made"), 0755u);
}
