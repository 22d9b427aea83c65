#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"
#include "tests/platform/zip/ZipTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace zipctl;
using namespace ziptest;
using testsupport::TestPath;

namespace {

class UnzipControlTest : public ::testing::Test {
protected:
    QString zipPath;

    void SetUp() override
    {
        zipPath = TestPath("set.zip");
        WriteFile(TestPath("src/Station.mdb"), QByteArray(150000, 'm'));
        WriteFile(TestPath("src/Station/LOGS/240101.log"), "log of the day\r\n");
        WriteFile(TestPath("src/Station/Content/a b.txt"), "content");
        ZipControl z;
        z.ZIPFile = zipPath;
        z.ItemList = QString("\"%1\" \"%2\\*.*\"").arg(TestPath("src/Station.mdb"), TestPath("src/Station"));
        z.RecurseFlag = true;
        z.OptionBits = ZipControl::zoRelativePaths | ZipControl::zoNoFolderEntries;
        z.SetAction(ZipControl::zaAdd);
        ASSERT_EQ(z.ErrorCode(), zeOK) << z.ErrorText().toStdString();
    }

    // An unzip control with the switches an extraction keeping the stored folders uses.
    static void prepare(UnzipControl& u, const QString& zip, const QString& destination, const QString& mask = "*.*")
    {
        u.ZIPFile = zip;
        u.Destination = destination;
        u.Filespec = mask;
        u.OverwriteFlag = true;
        u.RecurseFlag = true;
        u.KeepFoldersFlag = true;
    }
};

} // namespace

TEST_F(UnzipControlTest, ListingCountsAndNamesTheEntriesInStoredOrder)
{
    UnzipControl u;
    u.ZIPFile = zipPath;
    u.SetAction(UnzipControl::uaCount);
    ASSERT_EQ(u.ErrorCode(), zeOK);
    const QStringList expected = ZipinfoNames(zipPath);
    ASSERT_EQ(u.EntryCount(), expected.size());
    QStringList names;
    for (int i = 0; i < u.EntryCount(); ++i) {
        u.SetAction(UnzipControl::uaNextEntry);
        names.append(u.EntryName());
        EXPECT_EQ(u.EntryNumber(), i + 1);
    }
    EXPECT_EQ(names, expected);
    u.SetAction(UnzipControl::uaNextEntry);
    EXPECT_TRUE(u.EntryName().isEmpty()) << "past the end";

    // A filtered listing takes only the matching entries.
    u.Filespec = "*.MDB \"a b.txt\"";
    u.RecurseFlag = true; // the name is matched in every folder
    u.SetAction(UnzipControl::uaList);
    ASSERT_EQ(u.EntryCount(), 2);
    u.SetAction(UnzipControl::uaNextMatch);
    EXPECT_EQ(u.EntryName(), "Station.mdb");
    u.SetAction(UnzipControl::uaNextMatch);
    EXPECT_EQ(u.EntryName(), "Content/a b.txt");

    UnzipControl fresh;
    fresh.SetAction(UnzipControl::uaNextEntry);
    EXPECT_EQ(fresh.ErrorCode(), zeInternal) << "stepping before any listing";
}

TEST_F(UnzipControlTest, AListingKeptForAnArchiveIsNotUsedOnceTheArchiveChanges)
{
    UnzipControl u;
    u.ZIPFile = zipPath;
    u.SetAction(UnzipControl::uaCount);
    const int before = u.EntryCount();
    WriteFile(TestPath("more/extra.txt"), "x");
    ZipControl z;
    z.ZIPFile = zipPath;
    z.ItemList = "\"" + TestPath("more/extra.txt") + "\"";
    z.NoDirectoryNamesFlag = true;
    z.SetAction(ZipControl::zaAdd);
    ASSERT_EQ(z.ErrorCode(), zeOK);
    u.SetAction(UnzipControl::uaCount);
    EXPECT_EQ(u.EntryCount(), before + 1);
}

TEST_F(UnzipControlTest, ExtractionRecreatesTheStoredFolders)
{
    UnzipControl u;
    prepare(u, zipPath, TestPath("data/Station"));
    u.SetAction(UnzipControl::uaExtract);
    ASSERT_EQ(u.ErrorCode(), zeOK) << u.ErrorText().toStdString();
    EXPECT_EQ(FilesBelow(TestPath("data/Station")), QStringList({"Content/a b.txt", "LOGS/240101.log", "Station.mdb"}));
    EXPECT_EQ(ReadFile(TestPath("data/Station/Station.mdb")), ReadFile(TestPath("src/Station.mdb")));
    EXPECT_EQ(u.ExtractedCount(), 3);
    const qint64 stored = QFileInfo(TestPath("data/Station/LOGS/240101.log")).lastModified().toSecsSinceEpoch();
    const qint64 original = QFileInfo(TestPath("src/Station/LOGS/240101.log")).lastModified().toSecsSinceEpoch();
    EXPECT_LE(std::abs(stored - original), 2) << "the stored time (to two seconds) comes back";
}

TEST_F(UnzipControlTest, SwitchesDecideFoldersRecursionAndOverwriting)
{
    {
        UnzipControl flat;
        prepare(flat, zipPath, TestPath("flat"));
        flat.KeepFoldersFlag = false;
        flat.SetAction(UnzipControl::uaExtract);
        ASSERT_EQ(flat.ErrorCode(), zeOK);
        EXPECT_EQ(FilesBelow(TestPath("flat")), QStringList({"240101.log", "Station.mdb", "a b.txt"}));
    }
    {
        UnzipControl top;
        prepare(top, zipPath, TestPath("top"));
        top.RecurseFlag = false;
        top.SetAction(UnzipControl::uaExtract);
        ASSERT_EQ(top.ErrorCode(), zeOK);
        EXPECT_EQ(FilesBelow(TestPath("top")), QStringList({"Station.mdb"}));
    }
    {
        WriteFile(TestPath("keep/Station.mdb"), "mine");
        UnzipControl keep;
        prepare(keep, zipPath, TestPath("keep"), "*.mdb");
        keep.OverwriteFlag = false;
        keep.SetAction(UnzipControl::uaExtract);
        ASSERT_EQ(keep.ErrorCode(), zeOK);
        EXPECT_EQ(ReadFile(TestPath("keep/Station.mdb")), "mine");
        EXPECT_EQ(keep.SkippedCount(), 1);
        keep.OverwriteFlag = true;
        keep.SetAction(UnzipControl::uaExtract);
        EXPECT_EQ(ReadFile(TestPath("keep/Station.mdb")).size(), 150000);
    }
}

TEST_F(UnzipControlTest, EntriesThatWouldLeaveTheDestinationAreRefusedAndNothingIsWritten)
{
    const QByteArray names[] = {"../escaped.txt",
                                "sub/../../escaped.txt",
                                "sub\\..\\..\\escaped.txt",
                                "/tmp/escaped-absolute.txt",
                                "C:\\escaped.txt",
                                "c:escaped.txt",
                                "\\escaped.txt"};
    int n = 0;
    for (const QByteArray& name : names) {
        const QString hostile = TestPath(QString("hostile%1.zip").arg(n));
        const QString dest = TestPath(QString("area%1/dest").arg(n));
        ++n;
        WriteRawArchive(hostile, {{"harmless.txt", "ok"}, {name, "evil"}});
        UnzipControl u;
        prepare(u, hostile, dest);
        u.SetAction(UnzipControl::uaExtract);
        EXPECT_EQ(u.ErrorCode(), zeUnsafeEntry) << name.constData();
        EXPECT_TRUE(u.ErrorText().contains(QString::fromUtf8(name))) << u.ErrorText().toStdString();
        EXPECT_TRUE(FilesBelow(QFileInfo(dest).absolutePath()).isEmpty()) << name.constData();
        EXPECT_FALSE(QFileInfo::exists(TestPath("escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists("/tmp/escaped-absolute.txt"));
    }
    // A link entry is refused too; its listing still shows it.
    const QString linked = TestPath("link.zip");
    WriteRawArchive(linked, {{"passwd", "/etc/passwd"}, {"after.txt", "x"}}, "passwd");
    UnzipControl u;
    prepare(u, linked, TestPath("linkdest"));
    u.SetAction(UnzipControl::uaExtract);
    EXPECT_EQ(u.ErrorCode(), zeUnsafeEntry);
    EXPECT_TRUE(FilesBelow(TestPath("linkdest")).isEmpty());
    u.SetAction(UnzipControl::uaCount);
    EXPECT_EQ(u.EntryCount(), 2);
    // A mask that leaves the hostile entry out extracts the rest.
    prepare(u, linked, TestPath("linkdest"), "after.txt");
    u.SetAction(UnzipControl::uaExtract);
    EXPECT_EQ(u.ErrorCode(), zeOK);
    EXPECT_EQ(FilesBelow(TestPath("linkdest")), QStringList({"after.txt"}));
}

TEST_F(UnzipControlTest, DamagedArchivesGiveAnErrorAndWriteNothing)
{
    const QByteArray whole = ReadFile(zipPath);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray flipped = whole;
    flipped[100] = static_cast<char>(flipped[100] ^ 0x5a); // inside the first entry's compressed data
    const Case cases[] = {
        {"cut in half", whole.left(whole.size() / 2)},
        {"cut before the end record", whole.left(whole.size() - 10)},
        {"empty file", QByteArray()},
        {"not a zip", QByteArray("PK\x03\x04 but nothing else")},
        {"damaged data", flipped},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString bad = TestPath(QString("bad%1.zip").arg(n));
        const QString dest = TestPath(QString("baddest%1").arg(n++));
        WriteFile(bad, c.bytes);
        UnzipControl test;
        test.ZIPFile = bad;
        test.TestFlag = true;
        test.StrictFlag = true;
        test.SetAction(UnzipControl::uaCount);
        EXPECT_NE(test.ErrorCode(), zeOK) << c.what;
        EXPECT_FALSE(test.ErrorText().isEmpty()) << c.what;
        EXPECT_EQ(ReadFile(bad), c.bytes) << c.what << ": a test writes nothing";

        WriteFile(dest + "/Station.mdb", "the old copy");
        UnzipControl u;
        prepare(u, bad, dest);
        u.SetAction(UnzipControl::uaExtract);
        EXPECT_NE(u.ErrorCode(), zeOK) << c.what;
        EXPECT_EQ(ReadFile(dest + "/Station.mdb"), "the old copy") << c.what << ": nothing on disk is lost";
        EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList({"Station.mdb"}))
            << c.what << ": no half-written file is left";
    }
    UnzipControl missing;
    missing.ZIPFile = TestPath("none.zip");
    missing.SetAction(UnzipControl::uaCount);
    EXPECT_EQ(missing.ErrorCode(), zeNoZipFile);
    EXPECT_EQ(missing.EntryCount(), 0);
}

TEST_F(UnzipControlTest, AnEntryThatCannotBeWrittenGivesAClearError)
{
    // A folder stands where a file goes, and a file where a folder goes.
    QDir().mkpath(TestPath("blocked1/Station.mdb"));
    WriteFile(TestPath("blocked2/LOGS"), "a file, not a folder");
    for (const char* dest : {"blocked1", "blocked2"}) {
        UnzipControl u;
        prepare(u, zipPath, TestPath(dest));
        u.SetAction(UnzipControl::uaExtract);
        EXPECT_EQ(u.ErrorCode(), zeCannotWriteFile) << dest;
        EXPECT_FALSE(u.ErrorText().isEmpty());
    }
    EXPECT_EQ(ReadFile(TestPath("blocked2/LOGS")), "a file, not a folder");
}

TEST_F(UnzipControlTest, StoppingFromAProgressEventEndsTheExtraction)
{
    UnzipControl u;
    prepare(u, zipPath, TestPath("stopped"));
    u.MajorStatusFlag = true;
    u.MinorStatusFlag = true;
    QStringList majors;
    QObject::connect(&u, &UnzipControl::UnZipMajorStatus, [&](const QString& text, int, bool& cancel) {
        majors.append(text);
        cancel = text.startsWith("File 2");
    });
    u.SetAction(UnzipControl::uaExtract);
    EXPECT_EQ(u.ErrorCode(), zeCancelled);
    EXPECT_EQ(u.ExtractedCount(), 1);
    EXPECT_EQ(FilesBelow(TestPath("stopped")), QStringList({"Station.mdb"}));
    ASSERT_EQ(majors.size(), 3);
    EXPECT_EQ(majors[0].left(3).toLower(), "pro");
    EXPECT_EQ(ParsedItemNumbers(majors[1]), std::make_pair(1, 3));
    EXPECT_EQ(ParsedItemNumbers(majors[2]), std::make_pair(2, 3));
}
