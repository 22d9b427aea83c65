/*
 * Checks the file helpers: making folders, existence and size, splitting paths, temporary names,
 * file times, reading lines, drives, the shell-like copy, move and delete, and the folder chooser.
 * The fixture maps drive C and one share to folders of the test, so that Windows paths passed in
 * can be checked on the real disk with native paths. Boxes and chosen folders come from a
 * ScriptedAnswerer, and the boxes shown are part of what is checked. The Shell fixture adds a
 * small data tree with a link leading out of it, which shows whether an operation follows links.
 */
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/FileNumbers.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace GeneralFunctions;
using testsupport::TestPath;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A drive map inherited from the environment could add drives and upset the checks that
        // expect Q to have no folder.
        qunsetenv("SONAVEL_DRIVE_MAP");
        c = TestPath("c");
        share = TestPath("share");
        QDir().mkpath(c);
        QDir().mkpath(share);
        paths::SetDriveFolder("C", c);
        paths::SetDriveFolder("\\\\server\\music", share);
    }
    // Makes the parent folders too, so a test can place a file in one call; the object's
    // destructor closes the file before the next step reads it.
    static void write(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The marker text keeps a missing file distinct from an empty one in a failed comparison.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Taking the dialogs empties the list, so a second call returns only what was shown since the
    // first.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            texts.append(d.text);
        return texts;
    }

    // Boxes from the script (then OK), the folder chooser from the list (then Cancel).
    testsupport::ScriptedAnswerer answerer;
    QString c, share;
};

} // namespace

TEST_F(Files, CreateFolderPathMakesDrivePathsAndMatchesExistingNames)
{
    // The folder exists in mixed case, so the request for MUSIC must go into it rather than make a
    // second folder beside it, which a case-sensitive disk would allow.
    QDir().mkpath(c + "/Music");
    ui::SetMousePointer(ui::vbHourglass);
    EXPECT_TRUE(CreateFolderPath("C:\\MUSIC\\Rock\\New", false));
    EXPECT_TRUE(QFileInfo(c + "/Music/Rock/New").isDir());
    EXPECT_FALSE(QFileInfo::exists(c + "/MUSIC"));
    EXPECT_TRUE(CreateFolderPath("c:\\music\\rock\\new\\", false)); // all there already
    EXPECT_TRUE(CreateFolderPath(TestPath("native/path"), false));
    EXPECT_TRUE(QFileInfo(TestPath("native/path")).isDir());
    EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(Files, CreateFolderPathReportsAFailureUnlessQuiet)
{
    // Drive Q has no folder in the map; the quiet call fails just the same but shows nothing.
    EXPECT_FALSE(CreateFolderPath("Q:\\Music", true));
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_FALSE(CreateFolderPath("Q:\\Music", false));
    EXPECT_EQ(shownTexts(), QStringList({"There was a problem While Attempting to Create Directories on Destination "
                                         "Drive. and the error's description was reported as : \n\n\"Device "
                                         "unavailable\" (68)"}));

    // A plain file in the middle of the path cannot hold a subfolder, which gives another error
    // than the unmapped drive.
    write(c + "/file", "x");
    EXPECT_FALSE(CreateFolderPath("C:\\file\\sub", false));
    const QStringList texts = shownTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].endsWith("\"Path not found\" (76)")) << texts[0].toStdString();
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

// On a share only the last folder is made: Logs directly below the share works, but for a\b the
// folder a is missing, and the user is told to make the path by hand. The same message comes for a
// share without a mapping.
TEST_F(Files, CreateFolderPathOnAShareMakesOnlyTheLastPart)
{
    EXPECT_TRUE(CreateFolderPath("\\\\server\\music\\Logs", false));
    EXPECT_TRUE(QFileInfo(share + "/Logs").isDir());
    EXPECT_TRUE(CreateFolderPath("\\\\SERVER\\Music\\Logs", false)); // exists already
    EXPECT_FALSE(CreateFolderPath("\\\\server\\music\\a\\b", true));
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_FALSE(CreateFolderPath("\\\\server\\music\\a\\b", false));
    EXPECT_FALSE(CreateFolderPath("\\\\other\\share\\x", false));
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "You must manually create the path : \\\\server\\music\\a\\b");
    EXPECT_EQ(shown[0].buttons, ui::vbInformation);
    EXPECT_EQ(shown[1].text, "You must manually create the path : \\\\other\\share\\x");
    // The refused path must not leave its first part behind.
    EXPECT_FALSE(QFileInfo::exists(share + "/a"));
}

TEST_F(Files, ExistenceTests)
{
    write(c + "/Music/Song.wav", "abc");
    write(c + "/Music/empty.txt", "");
    write(c + "/Music/locked.txt", "x");
    ::chmod(QFile::encodeName(c + "/Music/locked.txt").constData(), 0);
    struct Case {
        QString path;
        double size;
        bool canBeOpened;
        bool folder;
        bool listed; // DirectoryExists
    };
    // A size of -1 means there is no such file, while 0 is a real empty file, so the two must not
    // be confused. DirectoryExists is wider than its name: it is true for files, folders and
    // patterns with at least one match. The file with mode 0 still reports its size and counts as
    // openable.
    const QList<Case> cases = {
        {"C:\\Music\\Song.wav", 3, true, false, true},
        {"c:\\MUSIC\\song.WAV", 3, true, false, true},
        {"C:\\Music\\empty.txt", 0, true, false, true},
        {"C:\\Music\\locked.txt", 1, true, false, true},
        {"C:\\Music", -1, false, true, true},
        {"C:\\Music\\", -1, false, true, true},
        {"C:", -1, false, true, true},
        {"C:\\Music\\*.WAV", -1, false, false, true},
        {"C:\\Music\\*.*", -1, false, false, true},
        {"C:\\Music\\s?ng.wav", -1, false, false, true},
        {"C:\\Music\\*.mp3", -1, false, false, false},
        {"C:\\Music\\missing.wav", -1, false, false, false},
        {"C:\\Missing\\", -1, false, false, false},
        {"\\\\server\\music", -1, false, true, true},
        {"Q:\\Music\\Song.wav", -1, false, false, false},
        {"", -1, false, false, false},
    };
    for (const Case& t : cases) {
        const std::string name = t.path.toStdString();
        EXPECT_EQ(GetFileSize(t.path), t.size) << name;
        EXPECT_EQ(FileCanBeOpened(t.path), t.canBeOpened) << name;
        EXPECT_EQ(FolderExists(t.path), t.folder) << name;
        EXPECT_EQ(DirectoryExists(t.path), t.listed) << name;
    }
}

TEST_F(Files, DirectoryExistsTracesItsSteps)
{
    State().DebugLevel = -1;
    GeneralFunctions::SetDebugClock([] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); });
    EXPECT_TRUE(DirectoryExists("C:"));
    EXPECT_FALSE(DirectoryExists(""));
    // Removes the fixed clock once the traced calls are done.
    GeneralFunctions::SetDebugClock(nullptr);
    QFile trace(paths::DebugFolder() + "/test_common.20240102.log");
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    // "C:" is asked for with a backslash added. The empty path ends before any Dir call, so its
    // trace has only the start and end lines.
    EXPECT_EQ(trace.readAll(), "03:04:05 Start DirectoryExists\r\n"
                               "03:04:05     Call Dir(C:\\, vbDirectory)\r\n"
                               "03:04:05 End DirectoryExists (True)\r\n"
                               "03:04:05 Start DirectoryExists\r\n"
                               "03:04:05 End DirectoryExists (False)\r\n");
    // Both ways out of the function have to close the level they opened.
    EXPECT_EQ(GeneralFunctions::DebugIndentCount(), 0);
}

TEST(PathSplitting, NamesFoldersAndExtensions)
{
    struct Case {
        QString path;
        QString name, title, noExtension, extension, parent, parentWithBackslash;
    };
    // The last dot counts, and only within the last part: Song.one.wav gives "Song.one" and "wav",
    // while the dot in Music.old is ignored. A name without a dot returns the whole name as its
    // extension. The forms with a backslash add one even to an empty parent, so "Song.wav" gives
    // "\".
    const QList<Case> cases = {
        {"C:\\Music\\Song.one.wav", "Song.one.wav", "Song.one", "C:\\Music\\Song.one", "wav", "C:\\Music",
         "C:\\Music\\"},
        {"C:/Music/Song", "Song", "Song", "C:/Music/Song", "Song", "C:/Music", "C:/Music\\"},
        {"Song.wav", "Song.wav", "Song", "Song", "wav", "", "\\"},
        {"C:\\Music\\", "", "", "C:\\Music\\", "", "C:\\Music", "C:\\Music\\"},
        {"C:\\.profile", ".profile", "", "C:\\", "profile", "C:", "C:\\"},
        {"C:\\Music.old\\Song", "Song", "Song", "C:\\Music.old\\Song", "Song", "C:\\Music.old", "C:\\Music.old\\"},
        {"\\\\server\\share\\a.b", "a.b", "a", "\\\\server\\share\\a", "b", "\\\\server\\share", "\\\\server\\share\\"},
        {"", "", "", "", "", "", "\\"},
    };
    for (const Case& t : cases) {
        const std::string p = t.path.toStdString();
        EXPECT_EQ(GetFileNameFromPath(t.path), t.name) << p;
        EXPECT_EQ(GetFileTitle(t.path), t.title) << p;
        EXPECT_EQ(GetFileNameNoExtension(t.path), t.title) << p;
        EXPECT_EQ(RemoveExtensionText(t.path), t.noExtension) << p;
        EXPECT_EQ(RemoveExtension(t.path).toString(), t.noExtension) << p;
        EXPECT_EQ(GetFileExtension(t.path), t.extension) << p;
        EXPECT_EQ(GetParentFolder(t.path, false), t.parent) << p;
        EXPECT_EQ(GetParentFolder(t.path, true), t.parentWithBackslash) << p;
        EXPECT_EQ(GetFolderOfPath(t.path, true), t.parentWithBackslash) << p;
    }
}

TEST_F(Files, TemporaryNamesNameFilesThatDoNotExist)
{
    // Three capitals from the program's title, four hexadecimal digits, then the extension.
    static const QRegularExpression pattern("^SON[0-9A-F]{4}\\.wav$");
    const QString name = GetTempFileName("", "wav");
    EXPECT_EQ(QFileInfo(name).absolutePath(), paths::TempFolder());
    EXPECT_TRUE(pattern.match(QFileInfo(name).fileName()).hasMatch()) << name.toStdString();
    // The name is free when it is returned, but nothing is left on disk to reserve it.
    EXPECT_FALSE(QFileInfo::exists(name));
    // The digits may differ from one call to the next, so only the length is compared.
    EXPECT_EQ(GetTempFileNameVar("", "wav").toString().size(), name.size());

    const QString tmp = GetTempFileName("", "TMP");
    EXPECT_TRUE(tmp.endsWith(".TMP"));
    EXPECT_FALSE(QFileInfo::exists(tmp));
    // An empty extension still leaves the dot.
    EXPECT_TRUE(GetTempFileName("", "").endsWith("."));

    // A folder the caller gives is used as given (Windows names mapped).
    QDir().mkpath(c + "/Work");
    const QString inGiven = GetTempFileName("C:\\work", "txt");
    EXPECT_EQ(QFileInfo(inGiven).absolutePath(), c + "/Work");
    // A folder that does not exist, a drive without a mapping and an extension that would lead out
    // of the folder all give an empty name, without a box.
    EXPECT_EQ(GetTempFileName("C:\\NoSuchFolder", "txt"), QString());
    EXPECT_EQ(GetTempFileName("Q:\\", "txt"), QString());
    EXPECT_EQ(GetTempFileName("", "x\\..\\..\\evil"), QString());
    EXPECT_TRUE(shownTexts().isEmpty());

    // Every one of the 65535 names taken but one: that one is found.
    ui::SetAppTitle("Ab Cd");
    QDir().mkpath(TestPath("full"));
    // Number 0 is left free on purpose of the loop's range: an answer of ABC0000.x would fail the
    // check, as 1234 is the only number expected.
    for (int n = 1; n <= 0xFFFF; ++n) {
        if (n == 0x1234)
            continue;
        const QString taken = TestPath("full/ABC") + QString("%1").arg(n, 4, 16, QLatin1Char('0')).toUpper() + ".x";
        const int fd = ::open(QFile::encodeName(taken).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(QFileInfo(GetTempFileName(TestPath("full"), "x")).fileName(), "ABC1234.x");
}

TEST_F(Files, ATemporaryFolderThatCannotBeHadIsShown)
{
    // With this variable gone, the temporary folder is worked out from TMPDIR, set below.
    qunsetenv("SONAVEL_TEMP_DIR");
    QDir().mkpath(TestPath("systmp"));
    qputenv("TMPDIR", QFile::encodeName(TestPath("systmp")));
    const QString own = TestPath("systmp/sonavel-") + QString::number(::geteuid());
    // A link stands where the user's own temporary folder, named after the user id, would be. It
    // must be refused although it leads to a usable folder.
    ASSERT_EQ(::symlink("/tmp", QFile::encodeName(own).constData()), 0);
    EXPECT_EQ(GetTempFileName("", "wav"), QString());
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    // The number behind the colon is that of the error; the caller only gets an empty name.
    EXPECT_EQ(shown[0].text, "Error getting a temporary file name :70");
    EXPECT_EQ(shown[0].buttons, ui::vbCritical);
    qunsetenv("TMPDIR");
}

TEST_F(Files, FileTimesAreWindowsFileTimes)
{
    write(c + "/a.wav", "data");
    // utimensat takes the access time first and the write time second.
    const timespec times[2] = {{1700000100, 500}, {1700000000, 123456700}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(c + "/a.wav").constData(), times, 0), 0);
    const FileTimes t = GetFileTimes("C:\\A.WAV");
    // A Windows file time counts steps of 100 nanoseconds from the year 1601, which lies
    // 11644473600 seconds before 1970. The 123456700 nanoseconds make 1234567 steps, and the 500
    // of the access time make 5.
    EXPECT_EQ(t.LastWriteTime, (1700000000LL + 11644473600LL) * 10000000LL + 1234567);
    EXPECT_EQ(t.LastAccessTime, (1700000100LL + 11644473600LL) * 10000000LL + 5);
    EXPECT_GT(t.CreationTime, 0);

    write(c + "/empty.wav", "");
    // An empty file gives zeros just as a missing one does, so zeros do not prove that the file is
    // absent.
    const FileTimes none = GetFileTimes("C:\\empty.wav");
    EXPECT_EQ(none.CreationTime, 0);
    EXPECT_EQ(none.LastWriteTime, 0);
    EXPECT_EQ(GetFileTimes("C:\\missing.wav").LastAccessTime, 0);
}

TEST(ReadLineLF, ReadsLinesOfAFileOpenForBinaryAccess)
{
    struct Case {
        QByteArray content;
        QStringList lines; // what a loop "until the end of the file" reads
    };
    // In binary mode the end is noticed only by a read that runs into it. After "two\r\n" the loop
    // therefore goes round once more and gets an empty line, whereas "two" without a line feed
    // meets the end itself. A carriage return is dropped wherever it stands, and the byte E9 is
    // read as an accented e.
    const QList<Case> cases = {
        {"one\r\ntwo\r\n", {"one", "two", ""}},
        {"one\ntwo", {"one", "two"}},
        {"a\rb\n\n", {"ab", "", ""}},
        {"", {""}},
        {"caf\xe9", {QString::fromUtf8("café")}},
    };
    const QString path = testsupport::TestPath("lines.txt");
    for (const Case& t : cases) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(t.content);
        out.close();
        const int n = vbrt::FreeFile();
        vbrt::Open(path, vbrt::OpenMode::Binary, n);
        QStringList lines;
        // The limit of 10 stops the loop if the end is never reported.
        while (!vbrt::Eof(n) && lines.size() < 10)
            lines.append(ReadLineLF(int16_t(n)));
        EXPECT_EQ(lines, t.lines) << t.content.toStdString();
        EXPECT_EQ(ReadLineLF(int16_t(n)), QString());
        vbrt::Close(n);
    }
    // Numbers that have no open file give an empty line and raise no error.
    EXPECT_EQ(ReadLineLF(int16_t(0)), QString());
    EXPECT_EQ(ReadLineLF(int16_t(200)), QString()); // not open
}

TEST_F(Files, DisksAndDrives)
{
    // The file need not exist: no test step has written it here, and the disk is still found.
    EXPECT_GT(GetDiskFreeSpace("C:\\Music\\Song.wav", dsTotalBytes), 0u);
    EXPECT_GE(GetDiskFreeSpace("C:\\", dsTotalBytes), GetDiskFreeSpace("C:\\", dsTotalFreeBytes));
    // Two readings: what the other tests write or remove between them moves the free space a little.
    const uint64_t slack = 256ULL << 20;
    EXPECT_GE(GetDiskFreeSpace("c:", dsTotalFreeBytes) + slack, GetDiskFreeSpace("c:", dsFreeBytesAvailable));
    EXPECT_GT(GetDiskFreeSpace("\\\\server\\music", dsTotalBytes), 0u);
    // For folders not made yet the disk of the part that does exist has to answer.
    EXPECT_GT(GetDiskFreeSpace(TestPath("not/yet/made"), dsTotalBytes), 0u);
    // An unknown kind of figure gives 0, as does a drive without a mapping.
    EXPECT_EQ(GetDiskFreeSpace("C:\\", 3), 0u);
    EXPECT_EQ(GetDiskFreeSpace("Q:\\", dsTotalBytes), 0u);

    // A letter mapped to a folder that is not there is still listed, but as a drive without a
    // root.
    paths::SetDriveFolder("N", TestPath("missing-folder"));
    EXPECT_FALSE(GetDrivesOfType(DRIVE_NO_ROOT_DIR).contains("C"));
    EXPECT_EQ(GetDrivesOfType(DRIVE_NO_ROOT_DIR), "N");
    // The test folder may lie on a disk, in memory or on a network, so C may turn up in any of the
    // three lists.
    const QString all = GetDrivesOfType(DRIVE_FIXED) + GetDrivesOfType(DRIVE_RAMDISK) + GetDrivesOfType(DRIVE_REMOTE);
    EXPECT_TRUE(all.contains("C")) << all.toStdString();
    paths::SetDriveFolder("P", "/proc");
    EXPECT_FALSE(GetDrivesOfType(DRIVE_REMOTE).contains("P"));
}

TEST_F(Files, PlatformFolders)
{
    EXPECT_EQ(GetWindowsFolder(), TestPath("xdg/data/sonavel/Windows"));
    // Asking for the Windows folder also makes it.
    EXPECT_TRUE(QFileInfo(GetWindowsFolder()).isDir());
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROGRAM_FILES), TestPath("xdg/data/sonavel/Program Files"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON),
              TestPath("xdg/data/sonavel/Program Files/Common Files"));
    EXPECT_FALSE(GetSpecialFolderPath(CSIDL_PERSONAL).isEmpty());
    // An unknown folder number gives an empty path.
    EXPECT_EQ(GetSpecialFolderPath(12345), QString());

    write(c + "/Music/Song.wav", "x");
    // The result is the native path spelt as on disk, and it is empty when the file does not
    // exist.
    EXPECT_EQ(GetShortPath("C:\\music\\song.wav"), c + "/Music/Song.wav");
    EXPECT_EQ(GetShortPath("C:\\music\\missing.wav"), QString());
}

namespace {

class Shell : public Files {
protected:
    void SetUp() override
    {
        // The base must run first, since it sets c and the drive map; an override replaces the
        // base's SetUp, and GoogleTest calls only the override.
        Files::SetUp();
        write(c + "/Data/Station.MDB", "station");
        write(c + "/Data/other.mdb", "other");
        write(c + "/Data/notes.txt", "notes");
        write(c + "/Data/Station/Audio/a.wav", "wave");
        write(TestPath("outside/keep.txt"), "keep");
        // The link points to a folder outside drive C, whose file keep.txt shows whether a move or
        // delete went through it.
        ASSERT_EQ(::symlink(QFile::encodeName(TestPath("outside")).constData(),
                            QFile::encodeName(c + "/Data/Station/outside-link").constData()),
                  0);
    }
    // Returns paths relative to the folder; the one character more in mid drops the slash. The
    // iterator does not descend into links, so a link appears as one entry. Sorting by character
    // code puts "Station.MDB" before "other.mdb".
    static QStringList tree(const QString& folder)
    {
        QStringList names;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names.append(it.next().mid(folder.size() + 1));
        names.sort();
        return names;
    }
};

} // namespace

TEST_F(Shell, CopiesAPatternIntoAFolderThatIsMadeWhenMissing)
{
    // The last two arguments choose moving instead of copying and asking before a file is
    // replaced. A pattern as source makes the missing target a folder.
    EXPECT_EQ(ShellCopyFiles("C:\\data\\*.MDB", "C:\\New", "Copying Database..(Station)", 0, false, true), 0);
    EXPECT_EQ(tree(c + "/New"), QStringList({"Station.MDB", "other.mdb"}));
    EXPECT_EQ(read(c + "/New/Station.MDB"), "station");
    EXPECT_EQ(read(c + "/Data/Station.MDB"), "station"); // a copy leaves the source
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

TEST_F(Shell, CopiesAFolderWithAllItHoldsAndLinksAsLinks)
{
    // Because New exists, Station is put inside it; the next copy, to a name not there yet, puts
    // the content directly under that name.
    QDir().mkpath(c + "/New");
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\Station", "C:\\New", "Copying Database Content..(Station)", 0, false, true), 0);
    EXPECT_EQ(tree(c + "/New"),
              QStringList({"Station", "Station/Audio", "Station/Audio/a.wav", "Station/outside-link"}));
    EXPECT_TRUE(QFileInfo(c + "/New/Station/outside-link").isSymLink());
    // To a name that is not there yet: the copy takes that name.
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\Station", "C:\\Copy", "", 0, false, false), 0);
    EXPECT_EQ(read(c + "/Copy/Audio/a.wav"), "wave");
    // Into itself: refused.
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\Station", "C:\\Data\\Station\\Audio", "", 0, false, false), shFailed);
    EXPECT_EQ(tree(c + "/Data/Station/Audio"), QStringList({"a.wav"}));
}

TEST_F(Shell, AFileToANewNameKeepsItsLastWriteTime)
{
    // A time well in the past, which a freshly written file could not have by chance.
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(c + "/Data/notes.txt").constData(), times, 0), 0);
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\NOTES.TXT", "C:\\Backup\\notes.bak", "", 0, false, false), 0);
    EXPECT_EQ(read(c + "/Backup/notes.bak"), "notes");
    EXPECT_EQ(QFileInfo(c + "/Backup/notes.bak").lastModified().toSecsSinceEpoch(), 1600000000);
    EXPECT_EQ(tree(c + "/Backup"), QStringList({"notes.bak"})); // nothing left beside it
}

TEST_F(Shell, ReplacingAFileIsAskedWithConfirmations)
{
    write(c + "/New/Station.MDB", "old");
    write(c + "/New/other.mdb", "old other");
    // The files are asked about in order: No for Station.MDB, Yes for other.mdb. A refused file is
    // skipped, and the whole copy still returns 0.
    answerer.answers = {ui::vbNo, ui::vbYes};
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\*.mdb", "C:\\New", "Copying", 0, false, true), 0);
    EXPECT_EQ(read(c + "/New/Station.MDB"), "old");
    EXPECT_EQ(read(c + "/New/other.mdb"), "other");
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].buttons, ui::vbYesNoCancel | ui::vbQuestion);

    write(c + "/New/other.mdb", "old other");
    // Cancel at the first question ends the copy, so there is one box and the second file is never
    // asked about.
    answerer.answers = {ui::vbCancel};
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\*.mdb", "C:\\New", "Copying", 0, false, true), shCancelled);
    EXPECT_EQ(read(c + "/New/Station.MDB"), "old");
    EXPECT_EQ(ui::TakeShownDialogs().size(), 1);

    // Without confirmations files are replaced.
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\*.mdb", "C:\\New", "Copying", 0, false, false), 0);
    EXPECT_EQ(read(c + "/New/Station.MDB"), "station");
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    EXPECT_EQ(tree(c + "/New"), QStringList({"Station.MDB", "other.mdb"}));
}

TEST_F(Shell, MovesRenameOrMergeIntoWhatIsThere)
{
    // The backslash at the end makes the target a folder even though it does not exist yet;
    // without it the file would take that name.
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\notes.txt", "C:\\Moved\\", "", 0, true, false), 0);
    EXPECT_EQ(read(c + "/Moved/notes.txt"), "notes");
    EXPECT_FALSE(QFileInfo::exists(c + "/Data/notes.txt"));

    // Target already has a Station folder, so the move has to merge: b.wav stays and a.wav joins
    // it.
    write(c + "/Target/Station/Audio/b.wav", "b");
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\Station", "C:\\Target", "", 0, true, false), 0);
    EXPECT_EQ(tree(c + "/Target"), QStringList({"Station", "Station/Audio", "Station/Audio/a.wav",
                                                "Station/Audio/b.wav", "Station/outside-link"}));
    EXPECT_FALSE(QFileInfo::exists(c + "/Data/Station"));
    // The link itself was moved, and what it leads to stayed in place.
    EXPECT_EQ(read(TestPath("outside/keep.txt")), "keep");
}

TEST_F(Shell, AMissingSourceIsShownAndReturned)
{
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\missing.mdb", "C:\\New", "", 0, false, false), shFileNotFound);
    EXPECT_EQ(ShellCopyFiles("C:\\Data\\*.xyz", "C:\\New", "", 0, false, false), shFileNotFound);
    // An unmapped drive gives the path error, a missing file or an unmatched pattern the file
    // error.
    EXPECT_EQ(ShellCopyFiles("Q:\\x", "C:\\New", "", 0, false, false), shPathNotFound);
    EXPECT_EQ(ShellDeleteFiles("C:\\Data\\missing.mdb", "", 0, false), shFileNotFound);
    // Each of the four failed calls shows a box, even though confirmations are off.
    EXPECT_EQ(ui::TakeShownDialogs().size(), 4);
    // The source is looked for before the target folder is made, so a failed copy leaves no empty
    // folder.
    EXPECT_FALSE(QFileInfo::exists(c + "/New"));
}

TEST_F(Shell, DeletesWithoutFollowingLinksOrToTheTrash)
{
    // The pattern ignores case and removes other.mdb too, which is why only notes.txt is left
    // after the folder has gone.
    EXPECT_EQ(ShellDeleteFiles("C:\\Data\\*.MDB", "Deleting", 0, false), 0);
    EXPECT_EQ(ShellDeleteFiles("C:\\Data\\station", "Deleting", 0, false), 0);
    EXPECT_EQ(tree(c + "/Data"), QStringList({"notes.txt"}));
    EXPECT_EQ(read(TestPath("outside/keep.txt")), "keep");

    // With the last argument true the file goes to the user's trash folder and can still be read
    // there.
    EXPECT_EQ(ShellDeleteFiles("C:\\Data\\notes.txt", "Deleting", 0, true), 0);
    EXPECT_FALSE(QFileInfo::exists(c + "/Data/notes.txt"));
    EXPECT_EQ(read(TestPath("xdg/data/Trash/files/notes.txt")), "notes");
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

TEST_F(Files, BrowseForFolderGivesTheProgramsFormOfTheChosenFolder)
{
    QDir().mkpath(c + "/Music/Rock");
    // The chooser answers with a native path; the result is turned back into its drive form.
    answerer.folders = {c + "/Music/Rock"};
    EXPECT_EQ(BrowseForFolder(0, "Choose", "C:\\music", -1), "C:\\Music\\Rock");
    EXPECT_EQ(BrowseStartFolder, "C:\\music");
    // The chooser itself was opened on the native folder in its spelling on disk, while
    // BrowseStartFolder keeps the caller's text.
    EXPECT_EQ(answerer.Given("BrowseForFolder"), QStringList({c + "/Music"}));

    answerer.folders = {c};
    // The root of a drive comes back without a backslash.
    EXPECT_EQ(BrowseForFolder(0, "Choose", "", -1), "C:");
    // This folder lies under no mapped drive, so its native path is returned as it is.
    answerer.folders = {TestPath("data")};
    EXPECT_EQ(BrowseForFolder(0, "Choose", "", -1), TestPath("data"));
    EXPECT_EQ(BrowseForFolder(0, "Choose", "", -1), QString()); // Cancel
}

TEST_F(Files, BrowseForFolderOffersToCreateATypedFolder)
{
    answerer.folders = {"C:\\New\\Sub", "C:\\Other"};
    // No to the first folder opens the chooser again; Yes to the second creates it and returns it.
    answerer.answers = {ui::vbNo, ui::vbYes};
    EXPECT_EQ(BrowseForFolder(0, "Choose", "C:\\", -1), "C:\\Other");
    EXPECT_TRUE(QFileInfo(c + "/Other").isDir());
    EXPECT_FALSE(QFileInfo::exists(c + "/New"));
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 4); // chooser, question, chooser again, question
    EXPECT_EQ(shown[1].text, "The folder 'C:\\New\\Sub' cannot be found\n\nDo you want it to be created for you?");
    EXPECT_EQ(shown[1].buttons, ui::vbYesNo | ui::vbQuestion);

    // Without the edit box nothing is asked.
    answerer.folders = {"C:\\Typed"};
    // The last argument, 0, turns the edit box off: the path is returned unchecked although no
    // such folder exists.
    EXPECT_EQ(BrowseForFolder(0, "Choose", "", 0), "C:\\Typed");
    EXPECT_EQ(ui::TakeShownDialogs().size(), 1);
}

TEST_F(Files, TheStandardCallbackSteersTheChooser)
{
    BrowseDialog dialog;
    BrowseStartFolder = "C:\\Start";
    EXPECT_EQ(BrowseFolderCallback(dialog, BFFM_INITIALIZED, "", 0), 0);
    EXPECT_EQ(dialog.selected, "C:\\Start");
    EXPECT_EQ(BrowseFolderCallback(dialog, BFFM_SELCHANGED, c, 0), 0);
    EXPECT_EQ(dialog.status, c);
    // A selection that is no existing folder leaves the status text of the last good one.
    EXPECT_EQ(BrowseFolderCallback(dialog, BFFM_SELCHANGED, c + "/none", 0), 0);
    EXPECT_EQ(dialog.status, c);
    answerer.answers = {ui::vbYes};
    // The user says yes, but Q has no folder, so nothing can be made; 1 tells the chooser to stay
    // open.
    EXPECT_EQ(BrowseFolderCallback(dialog, BFFM_VALIDATEFAILED, "Q:\\Cannot", 0), 1); // creation fails
    // Messages the callback does not know give 0 and ask nothing.
    EXPECT_EQ(BrowseFolderCallback(dialog, 99, "", 0), 0);
}
