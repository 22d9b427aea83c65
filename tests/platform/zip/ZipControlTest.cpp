#include "platform/zip/ZipControl.h"
#include "platform/zip/UnzipControl.h"
#include "tests/platform/zip/ZipTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace zipctl;
using namespace ziptest;
using testsupport::TestPath;

namespace {

class ZipControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(TestPath("src/Station.mdb"), QByteArray(200000, 'm'));
        WriteFile(TestPath("src/Station/LOGS/240101.log"), "log of the day\r\n");
        WriteFile(TestPath("src/Station/Content/a b.txt"), "content with a blank in its name");
        WriteFile(TestPath("src/Station/Content/deep/er.bin"), QByteArray(70000, '\x01'));
    }

    // A zip control with the switches a backup of a folder uses.
    void prepareFolderZip(ZipControl& z, const QString& zipPath)
    {
        z.ZIPFile = zipPath;
        z.ItemList = "\"" + TestPath("src/Station") + "\\*.*\"";
        z.RecurseFlag = true;
        z.OptionBits = ZipControl::zoRelativePaths | ZipControl::zoNoFolderEntries;
    }
};

} // namespace

TEST_F(ZipControlTest, WhatWeWriteIsReadByTheZipTools)
{
    const QString zipPath = TestPath("out/Backups/Station/set.zip"); // folder made on the way
    ZipControl z;
    z.ZIPFile = zipPath;
    z.ItemList = "\"" + TestPath("src/Station.mdb") + "\"";
    z.OptionBits = ZipControl::zoRelativePaths;
    z.Comment = "Normal Routine Backup";
    z.SetAction(ZipControl::zaAdd);
    ASSERT_EQ(z.ErrorCode(), zeOK) << z.ErrorText().toStdString();

    ZipControl second;
    prepareFolderZip(second, zipPath);
    second.CompressionFactor = 0;
    second.SetAction(ZipControl::zaAdd);
    ASSERT_EQ(second.ErrorCode(), zeOK) << second.ErrorText().toStdString();
    EXPECT_EQ(second.FilesAdded(), 3);

    const ToolResult tested = RunTool("unzip", {"-t", zipPath});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
    EXPECT_EQ(ZipinfoNames(zipPath),
              QStringList({"Station.mdb", "Content/a b.txt", "Content/deep/er.bin", "LOGS/240101.log"}));
    const QString verbose = RunTool("zipinfo", {"-z", zipPath}).output;
    EXPECT_TRUE(verbose.contains("Normal Routine Backup")) << verbose.toStdString();
    EXPECT_TRUE(verbose.contains("defN") || verbose.contains("defX")) << "the first step deflates";
    EXPECT_TRUE(verbose.contains("stor")) << "compression factor 0 stores";
}

TEST_F(ZipControlTest, StoredNamesFollowTheOptions)
{
    struct Case {
        const char* what;
        int optionBits;
        bool bare;
        QStringList names;
    };
    const QString src = TestPath("src");
    QString absoluteLog = QDir::cleanPath(src + "/Station/LOGS/240101.log");
    absoluteLog.remove(0, 1);
    const Case cases[] = {
        {"relative to the item's folder", ZipControl::zoRelativePaths, false, {"LOGS/240101.log"}},
        {"bare names", 0, true, {"240101.log"}},
        {"full paths without the root", 0, false, {absoluteLog}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString zipPath = TestPath(QString("names%1.zip").arg(n++));
        ZipControl z;
        z.ZIPFile = zipPath;
        z.ItemList = "\"" + src + "/Station/LOGS/*.LOG\"";
        z.OptionBits = c.optionBits;
        z.NoDirectoryNamesFlag = c.bare;
        z.SetAction(ZipControl::zaAdd);
        // Without recursion the item's own folder is LOGS: relative names are bare there too.
        ASSERT_EQ(z.ErrorCode(), zeOK) << c.what;
        QStringList expected = c.names;
        if (c.optionBits & ZipControl::zoRelativePaths)
            expected = {"240101.log"};
        EXPECT_EQ(ZipinfoNames(zipPath), expected) << c.what;
    }
    // Folder entries are stored unless asked not to.
    ZipControl z;
    prepareFolderZip(z, TestPath("folders.zip"));
    z.OptionBits = ZipControl::zoRelativePaths;
    z.SetAction(ZipControl::zaAdd);
    ASSERT_EQ(z.ErrorCode(), zeOK);
    EXPECT_TRUE(ZipinfoNames(TestPath("folders.zip")).contains("Content/deep/"));
}

TEST_F(ZipControlTest, AddingAgainReplacesEntriesOfTheSameNameWhateverTheirCase)
{
    const QString zipPath = TestPath("r.zip");
    WriteFile(TestPath("one/notes.txt"), "first");
    WriteFile(TestPath("two/NOTES.TXT"), "second, longer");
    for (const char* item : {"one/notes.txt", "two/NOTES.TXT"}) {
        ZipControl z;
        z.ZIPFile = zipPath;
        z.ItemList = "\"" + TestPath(item) + "\"";
        z.NoDirectoryNamesFlag = true;
        z.SetAction(ZipControl::zaAdd);
        ASSERT_EQ(z.ErrorCode(), zeOK);
    }
    EXPECT_EQ(ZipinfoNames(zipPath), QStringList({"notes.txt"}));
    EXPECT_EQ(RunTool("unzip", {"-p", zipPath, "notes.txt"}).output, "second, longer");
}

TEST_F(ZipControlTest, ItemListsThatNameNothingChangeNothing)
{
    const QString zipPath = TestPath("nothing.zip");
    for (const QString& items :
         {QString(), QString("\"%1\"").arg(TestPath("missing.txt")), QString("\"%1/*.none\"").arg(TestPath("src"))}) {
        ZipControl z;
        z.ZIPFile = zipPath;
        z.ItemList = items;
        z.SetAction(ZipControl::zaAdd);
        EXPECT_EQ(z.ErrorCode(), zeNothingToZip) << items.toStdString();
        EXPECT_FALSE(QFileInfo::exists(zipPath));
    }
    ZipControl unknown;
    unknown.SetAction(7);
    EXPECT_EQ(unknown.ErrorCode(), zeInternal);
}

TEST_F(ZipControlTest, AFileThatIsNotAZipIsNeverOverwritten)
{
    const QString notZip = TestPath("letter.zip");
    WriteFile(notZip, "Dear station manager, this is not an archive.");
    ZipControl z;
    z.ZIPFile = notZip;
    z.ItemList = "\"" + TestPath("src/Station.mdb") + "\"";
    z.SetAction(ZipControl::zaAdd);
    EXPECT_EQ(z.ErrorCode(), zeCorrupt);
    EXPECT_EQ(ReadFile(notZip), "Dear station manager, this is not an archive.");
}

TEST_F(ZipControlTest, TooLongACommentIsRefusedBeforeAnythingIsWritten)
{
    ZipControl z;
    z.ZIPFile = TestPath("c.zip");
    z.ItemList = "\"" + TestPath("src/Station.mdb") + "\"";
    z.Comment = QString(70000, 'c');
    z.SetAction(ZipControl::zaAdd);
    EXPECT_EQ(z.ErrorCode(), zeCommentTooLong);
    EXPECT_FALSE(QFileInfo::exists(TestPath("c.zip")));
}

TEST_F(ZipControlTest, StoppingFromAProgressEventLeavesTheOldArchiveAsItWas)
{
    const QString zipPath = TestPath("keep/old.zip");
    {
        ZipControl z;
        z.ZIPFile = zipPath;
        z.ItemList = "\"" + TestPath("src/Station.mdb") + "\"";
        z.NoDirectoryNamesFlag = true;
        z.SetAction(ZipControl::zaAdd);
        ASSERT_EQ(z.ErrorCode(), zeOK);
    }
    const QByteArray before = ReadFile(zipPath);

    struct Stop {
        const char* what;
        bool onMajor;
        int afterEvents;
    };
    for (const Stop& stop :
         {Stop{"at the start", true, 1}, Stop{"at the second file", true, 3}, Stop{"inside a file", false, 2}}) {
        ZipControl z;
        prepareFolderZip(z, zipPath);
        z.MajorStatusFlag = true;
        z.MinorStatusFlag = true;
        int events = 0;
        auto handler = [&](bool major) {
            return [&, major](const QString&, int, bool& cancel) {
                if (major == stop.onMajor && ++events >= stop.afterEvents)
                    cancel = true;
            };
        };
        QObject::connect(&z, &ZipControl::ZipMajorStatus, handler(true));
        QObject::connect(&z, &ZipControl::ZipMinorStatus, handler(false));
        z.SetAction(ZipControl::zaAdd);
        EXPECT_EQ(z.ErrorCode(), zeCancelled) << stop.what;
        EXPECT_EQ(ReadFile(zipPath), before) << stop.what;
        EXPECT_EQ(QDir(TestPath("keep")).entryList(QDir::Files | QDir::Hidden), QStringList({"old.zip"}))
            << stop.what << ": no temporary file is left beside it";
    }
    // A stopped first zip of a new archive leaves no archive at all.
    ZipControl fresh;
    prepareFolderZip(fresh, TestPath("new.zip"));
    fresh.MajorStatusFlag = true;
    QObject::connect(&fresh, &ZipControl::ZipMajorStatus, [](const QString&, int, bool& cancel) { cancel = true; });
    fresh.SetAction(ZipControl::zaAdd);
    EXPECT_EQ(fresh.ErrorCode(), zeCancelled);
    EXPECT_FALSE(QFileInfo::exists(TestPath("new.zip")));
}

TEST_F(ZipControlTest, StatusTextsGiveTheItemNumberAndTotalAsCallersReadThem)
{
    ZipControl z;
    prepareFolderZip(z, TestPath("status.zip"));
    z.MajorStatusFlag = true;
    z.MinorStatusFlag = true;
    QStringList majors;
    QList<int> bar;
    int itemNumber = 0, itemCount = 0;
    QObject::connect(&z, &ZipControl::ZipMajorStatus, [&](const QString& text, int, bool&) {
        majors.append(text);
        const auto [number, count] = ParsedItemNumbers(text);
        if (number >= 0) {
            itemNumber = number;
            itemCount = count;
        }
    });
    QObject::connect(&z, &ZipControl::ZipMinorStatus, [&](const QString& item, int percent, bool&) {
        EXPECT_FALSE(item.isEmpty());
        ASSERT_GT(itemCount, 0) << "a total is known before the first minor status";
        bar.append((itemNumber - 1) * 100 / itemCount + percent / itemCount);
    });
    z.SetAction(ZipControl::zaAdd);
    ASSERT_EQ(z.ErrorCode(), zeOK);
    ASSERT_EQ(majors.size(), 4);
    EXPECT_TRUE(majors[0].startsWith("pro", Qt::CaseInsensitive));
    EXPECT_FALSE(majors[0].contains(" of "));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ParsedItemNumbers(majors[i]), std::make_pair(i, 3)) << majors[i].toStdString();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_GE(bar.front(), 0);
    EXPECT_EQ(bar.back(), 99); // (3 - 1) * 100 / 3 + 100 / 3
}

TEST_F(ZipControlTest, AnArchiveInsideTheFolderItZipsIsNotAddedToItself)
{
    const QString zipPath = TestPath("src/Station/self.zip");
    for (int round = 0; round < 2; ++round) {
        ZipControl z;
        prepareFolderZip(z, zipPath);
        z.SetAction(ZipControl::zaAdd);
        ASSERT_EQ(z.ErrorCode(), zeOK) << z.ErrorText().toStdString();
    }
    EXPECT_FALSE(ZipinfoNames(zipPath).contains("self.zip"));
    EXPECT_EQ(RunTool("unzip", {"-t", zipPath}).exitCode, 0);
}
