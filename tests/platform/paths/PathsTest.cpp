/*
 * Checks the translation between Windows paths and local ones in both directions. A drive letter
 * or network share is looked up first in the table filled by SetDriveFolder and then in the
 * SONAVEL_DRIVE_MAP variable, and the rest of the path is appended to the folder found. ToLocal
 * only translates the text, while Resolve also matches the result against names on disk without
 * regard to case. A FolderListingScope keeps directory listings between calls to Resolve, and the
 * tests pin down which changes on disk remain visible meanwhile.
 */
#include "platform/paths/Paths.h"
#include "platform/paths/Folders.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using testsupport::TestPath;

namespace {

// Gives each test two drive folders and a share folder that exist but are not mapped yet; a test
// maps the ones it needs.
class DriveMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("SONAVEL_DRIVE_MAP");
        c = TestPath("drive-c");
        d = TestPath("drive-d");
        share = TestPath("share");
        QDir().mkpath(c);
        QDir().mkpath(d);
        QDir().mkpath(share);
    }
    void TearDown() override { qunsetenv("SONAVEL_DRIVE_MAP"); }
    // Makes an empty file and its missing parent folders. A file already there is truncated. A
    // failed assertion leaves only this helper, not the calling test.
    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString c, d, share;
};

// The error the path's mapping raises (0 for none), which is also the pending error.
int32_t errorOf(const QString& path)
{
    // The pending error is compared only when something was raised. It stays in place afterwards,
    // so callers can go on to read its description.
    const int32_t number = testsupport::ErrorOf([&] { paths::ToLocal(path); });
    if (number != 0) {
        EXPECT_EQ(vbrt::Err().Number, number);
    }
    return number;
}

} // namespace

TEST_F(DriveMap, TheTableWinsOverTheVariableAndBadEntriesAreIgnored)
{
    // Three of the six entries are usable: C, whose trailing slash is dropped, d: and the share. E
    // has a relative folder, the fourth has no name before the equals sign, and junk has no equals
    // sign. A bad entry does not spoil those after it.
    qputenv("SONAVEL_DRIVE_MAP",
            QFile::encodeName("C=" + c + "/;d:=" + d + ";E=relative/folder;=" + c + ";junk;\\\\Srv\\Music=" + share));
    EXPECT_EQ(paths::DriveFolder("C"), c);
    EXPECT_EQ(paths::DriveFolder("d:\\"), d);
    EXPECT_EQ(paths::DriveFolder("E"), QString());
    // Shares are found with either kind of slash and in any case. They do not appear among the
    // drive letters, which are listed in upper case.
    EXPECT_EQ(paths::DriveFolder("//srv/MUSIC"), share);
    EXPECT_EQ(paths::MappedDriveLetters(), QStringList({"C", "D"}));

    EXPECT_TRUE(paths::SetDriveFolder("c:", d));
    EXPECT_EQ(paths::DriveFolder("C"), d);
    // Refused input returns false and leaves the map as it was: a name must be a single drive
    // letter or a share, and a folder must be absolute. The root folder is allowed, which is why F
    // appears in the list below and CD does not.
    EXPECT_FALSE(paths::SetDriveFolder("CD", d));
    EXPECT_FALSE(paths::SetDriveFolder("F", "not/absolute"));
    EXPECT_TRUE(paths::SetDriveFolder("F", "/"));
    EXPECT_EQ(paths::MappedDriveLetters(), QStringList({"C", "D", "F"}));

    // Removing the table's entry lets the variable's apply again.
    EXPECT_TRUE(paths::SetDriveFolder("C", QString()));
    EXPECT_EQ(paths::DriveFolder("C"), c);
}

TEST_F(DriveMap, WindowsPathsMapToLocalPaths)
{
    paths::SetDriveFolder("C", c);
    paths::SetDriveFolder("\\\\server\\share", share);
    // A drive mapped to the root checks the joining of paths: R:\etc\hosts must become /etc/hosts,
    // without a doubled slash.
    paths::SetDriveFolder("R", "/");
    struct Case {
        QString given;
        QString expected;
    };
    // Dots are worked out before the drive's folder is put in front, so a path cannot climb out of
    // it. In Music\.\..\..\..\etc\passwd the first .. removes Music, the other two have nothing
    // left to remove, and etc/passwd stays inside drive C. DebugFiles and Windows on drive C go to
    // their own folders, but only as whole names: WindowsApps is an ordinary folder.
    const QList<Case> cases = {
        {"", ""},
        {"C:\\Music\\Song.wav", c + "/Music/Song.wav"},
        {"c:/Music/", c + "/Music/"},
        {"C:", c},
        {"C:\\", c + "/"},
        {"C:Logs\\a.log", c + "/Logs/a.log"},
        {"C:\\Music\\.\\..\\..\\..\\etc\\passwd", c + "/etc/passwd"},
        {"C:\\a\\\\b", c + "/a/b"},
        {"\\\\SERVER\\Share\\Logs\\x.txt", share + "/Logs/x.txt"},
        {"//server/share", share},
        {"\\\\server\\share\\..\\..\\x", share + "/x"},
        {"\\\\?\\C:\\Long\\name", c + "/Long/name"},
        {"\\\\?\\UNC\\server\\share\\y", share + "/y"},
        {"R:\\etc\\hosts", "/etc/hosts"},
        {"C:\\DebugFiles\\x.log", paths::DebugFolder() + "/x.log"},
        {"c:\\debugfiles", paths::DebugFolder()},
        {"C:\\WINDOWS\\SONAVEL.INI", paths::WindowsFolder() + "/SONAVEL.INI"},
        {"C:\\WindowsApps\\x", c + "/WindowsApps/x"},
        {"/var/lib\\sonavel", "/var/lib/sonavel"},
        {"relative\\sub\\file.txt", "relative/sub/file.txt"},
    };
    for (const Case& t : cases)
        EXPECT_EQ(paths::ToLocal(t.given), t.expected) << t.given.toStdString();
}

TEST_F(DriveMap, UnmappedDrivesAndSharesAreErrorsNeverGuesses)
{
    paths::SetDriveFolder("C", c);
    // A well-formed path whose drive or share has no mapping gives the device error, and the
    // message names the drive.
    EXPECT_EQ(errorOf("Q:\\Music"), vbrt::errDeviceUnavailable);
    EXPECT_TRUE(vbrt::Err().Description.contains("Q:")) << vbrt::Err().Description.toStdString();
    EXPECT_EQ(errorOf("\\\\other\\share\\x"), vbrt::errDeviceUnavailable);
    // These fail because of their form, whatever is mapped: the first has a server but no share,
    // the second uses the device prefix.
    EXPECT_EQ(errorOf("\\\\server"), vbrt::errBadFileNameOrNumber);
    EXPECT_EQ(errorOf("\\\\.\\COM1"), vbrt::errBadFileNameOrNumber);
    // The fixed folders need no mapping of drive C.
    paths::ClearDriveFolders();
    EXPECT_EQ(errorOf("C:\\DebugFiles\\a.log"), 0);

    QString why;
    // The Try functions report failure through an empty optional instead of raising; the reason
    // can be asked for or left out.
    EXPECT_FALSE(paths::TryToLocal("Z:\\x", &why).has_value());
    EXPECT_TRUE(why.contains("Z:"));
    EXPECT_FALSE(paths::TryResolve("Z:\\x").has_value());
}

TEST_F(DriveMap, ExistingNamesAreFoundWithoutRegardToCase)
{
    paths::SetDriveFolder("C", c);
    touch(c + "/Music/Rock/Song One.WAV");
    // A decoy that begins with the searched name, to show that whole names are compared.
    touch(c + "/Music/Rock/song one.wav.bak");
    touch(c + "/Twice/b");
    // Two folders that differ only in case need a case-sensitive file system. Asked for Ab,
    // neither is exact, and AB is chosen because A (0x41) sorts before a (0x61).
    QDir().mkpath(c + "/Twice/AB");
    QDir().mkpath(c + "/Twice/ab");
    struct Case {
        QString given;
        QString expected;
    };
    const QList<Case> cases = {
        {"C:\\MUSIC\\rock\\song one.wav", c + "/Music/Rock/Song One.WAV"},
        {"c:\\music\\ROCK\\", c + "/Music/Rock/"},
        // Parts after the first that matches nothing stay as given.
        {"C:\\music\\Pop\\NEW\\x.wav", c + "/Music/Pop/NEW/x.wav"},
        // Exact names win; of several case variants, the first in byte order.
        {"C:\\Twice\\ab", c + "/Twice/ab"},
        {"C:\\Twice\\Ab", c + "/Twice/AB"},
        {"C:\\Twice\\B\\deeper", c + "/Twice/b/deeper"},
    };
    for (const Case& t : cases)
        EXPECT_EQ(paths::Resolve(t.given), t.expected) << t.given.toStdString();
    {
        // With the folders' listings kept, twice over (the second time from what was read).
        const paths::FolderListingScope listings;
        for (int pass = 0; pass < 2; ++pass)
            for (const Case& t : cases)
                EXPECT_EQ(paths::Resolve(t.given), t.expected) << t.given.toStdString() << " pass " << pass;
    }

    // Relative local paths resolve against the current folder (the test's folder).
    EXPECT_EQ(paths::ResolveCase("DRIVE-C/music"), "drive-c/Music");
}

TEST_F(DriveMap, KeptListingsFollowNamesThatGoAndShowNewOnesOnceClosed)
{
    paths::SetDriveFolder("C", c);
    touch(c + "/Carts/blv00010.txt");
    touch(c + "/Carts/BLV00011.txt");
    {
        const paths::FolderListingScope outer;
        // This first lookup reads the Carts folder, and the listing is kept from here on. The next
        // name matches nothing in it and comes back as given.
        EXPECT_EQ(paths::Resolve("C:\\Carts\\BLV00010.TXT"), c + "/Carts/blv00010.txt");
        EXPECT_EQ(paths::Resolve("C:\\Carts\\BLV00012.TXT"), c + "/Carts/BLV00012.TXT");
        // A name found that has gone since is searched for again: the other case variant now.
        touch(c + "/Carts/Blv00011.TXT");
        ASSERT_TRUE(QFile::remove(c + "/Carts/BLV00011.txt"));
        EXPECT_EQ(paths::Resolve("C:\\Carts\\blv00011.txt"), c + "/Carts/Blv00011.TXT");
        // One that came under another case is not seen while a scope is open, nested or not.
        touch(c + "/Carts/blv00012.txt");
        {
            const paths::FolderListingScope inner;
            // blv00012.txt is on disk by now, but the kept listing was read before it came.
            // Opening and closing an inner scope does not renew the listing, as the repeated check
            // after it shows.
            EXPECT_EQ(paths::Resolve("C:\\Carts\\BLV00012.TXT"), c + "/Carts/BLV00012.TXT");
        }
        EXPECT_EQ(paths::Resolve("C:\\Carts\\BLV00012.TXT"), c + "/Carts/BLV00012.TXT");
        // Exact names are always seen.
        EXPECT_EQ(paths::Resolve("C:\\Carts\\blv00012.txt"), c + "/Carts/blv00012.txt");
    }
    // With the outer scope closed the folder is read again, and the same request now finds the
    // lower-case file.
    EXPECT_EQ(paths::Resolve("C:\\Carts\\BLV00012.TXT"), c + "/Carts/blv00012.txt");
}

TEST_F(DriveMap, LocalPathsInAMappedFolderGetTheirWindowsForm)
{
    paths::SetDriveFolder("C", c);
    // M lies inside C, so a file below Music could be written with either letter. The deepest
    // mapped folder wins: Music/Rock becomes M:\Rock and not C:\Music\Rock.
    paths::SetDriveFolder("M", c + "/Music");
    EXPECT_EQ(paths::ToWindows(c + "/Logs/a.txt"), "C:\\Logs\\a.txt");
    EXPECT_EQ(paths::ToWindows(c), "C:\\");
    EXPECT_EQ(paths::ToWindows(c + "/Music/Rock"), "M:\\Rock");
    // The text starts with drive C's folder, but the match has to end at a path separator. This is
    // a neighbouring folder and comes back unchanged, as do unmapped and relative paths.
    EXPECT_EQ(paths::ToWindows(c + "-other/x"), c + "-other/x");
    EXPECT_EQ(paths::ToWindows("/elsewhere/x"), "/elsewhere/x");
    EXPECT_EQ(paths::ToWindows("relative/x"), "relative/x");
}
