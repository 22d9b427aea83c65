#include "app/common/ZIPFunctions.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/zip/ZipTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ziptest;
using testsupport::TestPath;

namespace {

class ZIPFunctionsTest : public ::testing::Test {
protected:
    testsupport::ScriptedAnswerer answerer;
    QString mdb, folder, backup;

    void SetUp() override
    {
        mdb = TestPath("data/Station.mdb");
        folder = TestPath("data/Station");
        backup = TestPath("data/Backups/Station/240101120000.zip");
        WriteFile(mdb, QByteArray(100000, 'd'));
        WriteFile(folder + "/LOGS/240101.LOG", "day log");
        WriteFile(folder + "/Content/Songs/one.txt", "song notes");
    }

    // The two zip steps of a database backup: the database file under its bare name, then the
    // database folder's files under their names below it.
    void makeBackup(zipctl::ZipControl& dzip)
    {
        ZIPFunctions::ResetZipControl(dzip);
        dzip.OptionBits |= 1;
        dzip.RecurseFlag = false;
        ASSERT_EQ(ZIPFunctions::ZipFiles(backup, "\"" + mdb + "\"", dzip), 0) << dzip.ErrorText().toStdString();
        ZIPFunctions::ResetZipControl(dzip);
        dzip.RecurseFlag = true;
        dzip.OptionBits |= 1;
        ASSERT_EQ(ZIPFunctions::ZipFiles(backup, "\"" + folder + "\\*.*\"", dzip), 0) << dzip.ErrorText().toStdString();
    }
};

} // namespace

TEST_F(ZIPFunctionsTest, ABackupHasTheLayoutTheRestoreNeeds)
{
    zipctl::ZipControl dzip;
    makeBackup(dzip);
    const ToolResult tested = RunTool("unzip", {"-t", backup});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
    const QStringList names = ZipinfoNames(backup);
    EXPECT_EQ(names, QStringList({"Station.mdb", "Content/Songs/one.txt", "LOGS/240101.LOG"}));

    ASSERT_EQ(ZIPFunctions::CountZipEntries(backup), 3);
    for (int16_t i = 1; i <= 3; ++i)
        EXPECT_EQ(ZIPFunctions::GetZipEntryName(backup, i), names[i - 1]);
    EXPECT_TRUE(ZIPFunctions::GetZipEntryName(backup, 0).isEmpty());
    EXPECT_TRUE(ZIPFunctions::GetZipEntryName(backup, 4).isEmpty());
    EXPECT_EQ(ZIPFunctions::CountZipEntries(TestPath("missing.zip")), 0);
    EXPECT_TRUE(ZIPFunctions::GetZipEntryName(TestPath("missing.zip"), 1).isEmpty());

    // Restore: everything into the database's folder, stored folders and all.
    zipctl::UnzipControl duzip;
    ZIPFunctions::ResetUnzipControl(duzip);
    duzip.QuietFlag = false; // the restore turns two of the default switches off again
    duzip.OverwriteFlag = false;
    ASSERT_EQ(ZIPFunctions::UnzipFiles(backup, TestPath("restored/Station"), "*.*", duzip), 0);
    EXPECT_EQ(FilesBelow(TestPath("restored/Station")),
              QStringList({"Content/Songs/one.txt", "LOGS/240101.LOG", "Station.mdb"}));
    EXPECT_EQ(ReadFile(TestPath("restored/Station/Station.mdb")), ReadFile(mdb));
}

TEST_F(ZIPFunctionsTest, TestsTellSoundFromBrokenAndNeverWrite)
{
    zipctl::ZipControl dzip;
    makeBackup(dzip);
    const QByteArray whole = ReadFile(backup);
    const QString truncated = TestPath("truncated.zip");
    WriteFile(truncated, whole.left(whole.size() * 2 / 3));
    const QString missing = TestPath("missing.zip");

    zipctl::UnzipControl duzip;
    zipctl::ZipControl tester;
    EXPECT_TRUE(ZIPFunctions::TestZipWithUnzip(backup, duzip));
    EXPECT_TRUE(ZIPFunctions::TestZipWithZip(backup, tester));
    EXPECT_FALSE(ZIPFunctions::TestZipWithUnzip(truncated, duzip));
    EXPECT_FALSE(ZIPFunctions::TestZipWithZip(truncated, tester));
    EXPECT_FALSE(ZIPFunctions::TestZipWithUnzip(missing, duzip));
    EXPECT_FALSE(ZIPFunctions::TestZipWithZip(missing, tester));
    EXPECT_EQ(ReadFile(backup), whole);
    EXPECT_EQ(ReadFile(truncated), whole.left(whole.size() * 2 / 3));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Extracting from the truncated one extracts nothing.
    ZIPFunctions::ResetUnzipControl(duzip);
    EXPECT_NE(ZIPFunctions::UnzipFiles(truncated, TestPath("out"), "*.*", duzip), 0);
    EXPECT_TRUE(FilesBelow(TestPath("out")).isEmpty());
}

TEST_F(ZIPFunctionsTest, AnEmptyItemListLeavesTheControlAlone)
{
    zipctl::ZipControl dzip;
    ZIPFunctions::ResetZipControl(dzip);
    EXPECT_EQ(ZIPFunctions::ZipFiles(backup, QString(), dzip), -1);
    EXPECT_EQ(dzip.ActionCode(), 0);
    EXPECT_TRUE(dzip.ZIPFile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST_F(ZIPFunctionsTest, ResetsPutTheControlsBackToTheirKnownState)
{
    zipctl::ZipControl dzip;
    dzip.ZIPFile = "x";
    dzip.ItemList = "y";
    dzip.Comment = "z";
    dzip.CompressionFactor = 9;
    dzip.OptionBits = 3;
    dzip.RecurseFlag = dzip.NoDirectoryNamesFlag = dzip.QuietFlag = dzip.TestFlag = true;
    dzip.MajorStatusFlag = dzip.MinorStatusFlag = true;
    ZIPFunctions::ResetZipControl(dzip);
    EXPECT_TRUE(dzip.ZIPFile.isEmpty() && dzip.ItemList.isEmpty() && dzip.Comment.isEmpty());
    EXPECT_EQ(dzip.CompressionFactor, 5);
    EXPECT_EQ(dzip.OptionBits, 0);
    EXPECT_FALSE(dzip.RecurseFlag || dzip.NoDirectoryNamesFlag || dzip.QuietFlag || dzip.TestFlag ||
                 dzip.MajorStatusFlag || dzip.MinorStatusFlag);

    zipctl::UnzipControl duzip;
    duzip.ZIPFile = duzip.Destination = duzip.Filespec = "x";
    duzip.TestFlag = duzip.StrictFlag = duzip.MajorStatusFlag = duzip.MinorStatusFlag = true;
    ZIPFunctions::ResetUnzipControl(duzip);
    EXPECT_TRUE(duzip.ZIPFile.isEmpty() && duzip.Destination.isEmpty() && duzip.Filespec.isEmpty());
    EXPECT_TRUE(duzip.QuietFlag && duzip.OverwriteFlag && duzip.RecurseFlag && duzip.KeepFoldersFlag);
    EXPECT_FALSE(duzip.TestFlag || duzip.StrictFlag || duzip.MajorStatusFlag || duzip.MinorStatusFlag);
}

TEST_F(ZIPFunctionsTest, ATransportFileIsFoundByItsMasksAndUnpacksFlat)
{
    // Files from several folders, stored under their bare names, found again by the masks.
    WriteFile(TestPath("carts/BLV00042.WAV"), QByteArray(5000, 'w'));
    WriteFile(TestPath("carts/BLV00042.TXT"), "notes");
    WriteFile(TestPath("tmp/BLV00042.LST"), QByteArray(300, '\0'));
    zipctl::ZipControl dzip;
    ZIPFunctions::ResetZipControl(dzip);
    dzip.NoDirectoryNamesFlag = true;
    dzip.ZIPFile = TestPath("out/cart.zip");
    dzip.ItemList =
        QString("\"%1\" \"%2\" \"%3\"")
            .arg(TestPath("carts/BLV00042.TXT"), TestPath("tmp/BLV00042.LST"), TestPath("carts/BLV00042.WAV"));
    dzip.SetAction(zipctl::ZipControl::zaAdd);
    ASSERT_EQ(dzip.ErrorCode(), 0);
    EXPECT_EQ(ZipinfoNames(TestPath("out/cart.zip")), QStringList({"BLV00042.TXT", "BLV00042.LST", "BLV00042.WAV"}));

    zipctl::UnzipControl duzip;
    ZIPFunctions::ResetUnzipControl(duzip);
    duzip.ZIPFile = TestPath("out/cart.zip");
    duzip.Filespec = "BLV*.WAV BLV*.LST";
    duzip.SetAction(zipctl::UnzipControl::uaList);
    ASSERT_EQ(duzip.EntryCount(), 2);
    duzip.SetAction(zipctl::UnzipControl::uaNextMatch);
    EXPECT_EQ(duzip.EntryName(), "BLV00042.LST");

    ZIPFunctions::ResetUnzipControl(duzip);
    duzip.ZIPFile = TestPath("out/cart.zip");
    duzip.Destination = TestPath("carts/TMP1");
    duzip.Filespec = "BLV00042*.*";
    duzip.SetAction(zipctl::UnzipControl::uaExtract);
    ASSERT_EQ(duzip.ErrorCode(), 0);
    EXPECT_EQ(FilesBelow(TestPath("carts/TMP1")), QStringList({"BLV00042.LST", "BLV00042.TXT", "BLV00042.WAV"}));
}

TEST_F(ZIPFunctionsTest, ErrorTextsForTheCodesTheMessagesKnow)
{
    struct Case {
        int32_t code;
        const char* message;
    };
    const Case cases[] = {
        {2, "The ZIP file is corrupt.  Try fixing it."},
        {3, "The ZIP file is corrupt.  Try fixing it."},
        {8, "The ZIP file is corrupt.  Try fixing it."},
        {4, "Out of Memory.  Try closing some applications and try again."},
        {5, "Interal Logic Error.  Please contact your supplier immediately"},
        {16, "Interal Logic Error.  Please contact your supplier immediately"},
        {20, "Interal Logic Error.  Please contact your supplier immediately"},
        {7, "Invalid comment format.  Comments must be less than 64K in length."},
        {10, "Error accessing Temp file."},
        {11, "The ZIP file could not be read."},
        {12, "There were no valid files to ZIP!"},
        {13, "The specified ZIP file does not exist."},
        {14, "Could not write to ZIP file.  It is either locked or the disk is full"},
        {15, "Could not write to ZIP file.  It is either locked or the disk is full"},
        {18, "Could not write to ZIP file.  It is either locked or the disk is full"},
        {19,
         "The output media is invalid.  Try formating if it is a floppy disk or run scandisk if it is a hard disk."},
        {21, "A Multi-volume ZIP was used a non-multi-volume zip."},
    };
    for (const Case& c : cases) {
        QString text = "before";
        ZIPFunctions::ZipErrorText(c.code, text, true);
        EXPECT_EQ(text, QString(c.message) + "\r\nThe Error code was: " + QString::number(c.code));
    }
    for (int32_t code : {0, 1, 6, 9, 17, 22, 23, -1, 100000}) {
        QString text = "as it was";
        ZIPFunctions::ZipErrorText(code, text, true);
        EXPECT_EQ(text, "as it was") << code;
    }
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty()) << "quiet shows nothing";

    QString text;
    ZIPFunctions::ZipErrorText(12, text, false);
    QString unchanged = "The caller's own text";
    ZIPFunctions::ZipErrorText(6, unchanged, false);
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "There were no valid files to ZIP!\r\nThe Error code was: 12");
    EXPECT_EQ(shown[0].buttons, ui::vbOKOnly | ui::vbExclamation);
    EXPECT_EQ(shown[0].title, ui::AppTitle());
    EXPECT_EQ(shown[1].text, "The caller's own text");
}

TEST_F(ZIPFunctionsTest, StatusTextsParseAsTheBackupPageAndTheRestoreParseThem)
{
    // The handlers of the backup page and of the restore, as they read the texts.
    int16_t itemNumber = 0, itemCount = 0;
    QList<int> bar;
    QStringList labels;
    auto major = [&](const QString& text, int, bool& cancel) {
        if (!text.startsWith("pro", Qt::CaseInsensitive))
            labels.append(text);
        const qsizetype of = text.indexOf(" of ");
        if (of >= 0) {
            itemCount = static_cast<int16_t>(qRound(text.mid(of + 4).section(' ', 0, 0).toDouble()));
            itemNumber = static_cast<int16_t>(qRound(text.mid(5, of - 5).trimmed().toDouble()));
        }
        cancel = false;
    };
    auto minor = [&](const QString&, int percent, bool&) {
        ASSERT_GT(itemCount, 0);
        bar.append(static_cast<int>((itemNumber - 1) * 100.0 / itemCount) +
                   static_cast<int>(percent / double(itemCount)));
    };
    zipctl::ZipControl dzip;
    QObject::connect(&dzip, &zipctl::ZipControl::ZipMajorStatus, major);
    QObject::connect(&dzip, &zipctl::ZipControl::ZipMinorStatus, minor);
    makeBackup(dzip);
    EXPECT_EQ(labels.last(), "File 2 of 2");
    EXPECT_EQ(itemNumber, 2);
    EXPECT_EQ(itemCount, 2);
    EXPECT_EQ(bar.last(), 100);

    labels.clear();
    bar.clear();
    zipctl::UnzipControl duzip;
    QObject::connect(&duzip, &zipctl::UnzipControl::UnZipMajorStatus, major);
    QObject::connect(&duzip, &zipctl::UnzipControl::UnZipMinorStatus, minor);
    ZIPFunctions::ResetUnzipControl(duzip);
    ASSERT_EQ(ZIPFunctions::UnzipFiles(backup, TestPath("restored"), "*.*", duzip), 0);
    EXPECT_EQ(labels, QStringList({"File 1 of 3", "File 2 of 3", "File 3 of 3"}));
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_EQ(bar.last(), 66 + 33);
}
