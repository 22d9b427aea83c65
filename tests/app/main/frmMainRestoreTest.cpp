/*
 * Runs the backup restore from its menu handler to the end, against real zip archives and station
 * databases in a test folder, and checks the resulting files, message boxes and host calls. The
 * fixture logs in to a local directory and prepares replies, so a test writes its old files and a
 * backup, queues the answers and then starts the handler. A database here is a pair, data/A.mdb
 * plus the content folder data/A, and success or rollback is judged on both halves. The tests
 * without the fixture cover the choice texts, the progress arithmetic and the settings command.
 */
#include "app/main/frmMainRestore.h"

#include "MainTestSupport.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "platform/directory/Directory.h"

#include <zip.h>

#include <utility>
#include <vector>

namespace {

using namespace frmMainRestore;
using Entries = std::vector<std::pair<QString, QByteArray>>;

// Gives an empty array both for a file that cannot be opened and for an empty one, so comparisons
// against non-empty content also prove that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a zip archive holding the entries in order (a name ending in "/" is a folder).
void writeZip(const QString& path, const Entries& entries)
{
    // The Backups folder may not exist yet, as the refusal and unsafe-entry tests delete it
    // between cases.
    QDir().mkpath(QFileInfo(path).absolutePath());
    int error = 0;
    // ZIP_TRUNCATE discards an archive already at this path, so only the given entries end up in
    // it.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        const QByteArray entryName = name.toUtf8();
        if (name.endsWith('/')) {
            zip_dir_add(archive, entryName.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
        // with free(), so it has to come from malloc. libzip reads the data as late as zip_close,
        // so the buffer must not be freed here. The minimum of one byte avoids malloc(0), which
        // may return null for an empty entry.
        void* copy = malloc(static_cast<size_t>(std::max<qsizetype>(bytes.size(), 1)));
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        ASSERT_GE(zip_file_add(archive, entryName.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Reads the title that MakeStationFile stored, which tells the restored A from the old one. Both
// handles are closed before returning, so the check itself does not keep the file open. An empty
// Description table gives an empty string.
QString stationTitle(const QString& path)
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    jet::RecordsetPtr rs = db->OpenSnapshot("SELECT Description FROM Description");
    QString title = rs->IsEOF() ? QString() : rs->Value(0).toString();
    rs->Close();
    db->Close();
    return title;
}

// Shared setup for the restore tests: GoogleTest builds a new instance for each test, so the
// recorded host calls, the login and the paths start afresh.
class RestoreTest : public maintest::AnsweredTest {
protected:
    void SetUp() override
    {
        maintest::AnsweredTest::SetUp();
        data = testsupport::TestPath("data");
        QDir().mkpath(data);
        State().DataFolder = data;
        backups = data + "/Backups/A";
        bool failed = true;
        directory.OpenDefault(true, failed);
        ASSERT_FALSE(failed);
        ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
        Sonavel_FN::SetDirectory(&directory);
        // A station database to restore, titled "Restored".
        maintest::MakeStationFile(testsupport::TestPath("source/A.mdb"), "Restored");
        // Kept as bytes so that the same valid database can be packed under different entry names.
        restoredBytes = readAll(testsupport::TestPath("source/A.mdb"));
        // Reply to the folder chooser unless a test replaces it.
        answerer.defaultFolder = backups;
    }
    // The old database A with a content file, and database B open as the working database.
    void makeOldFiles(bool openB = true)
    {
        maintest::MakeStationFile(data + "/A.mdb", "Old A");
        maintest::WriteFile(data + "/A/old.txt", "old content");
        maintest::MakeStationFile(data + "/B.mdb", "B");
        if (openB) {
            // Ownership moves to the program state, so B counts as the current database and the
            // restore has to ask before closing it.
            auto db = std::make_unique<clsSVDatabase>();
            ASSERT_EQ(db->OpenSVDatabase(data + "/B.mdb", false), 0);
            SetProgramDatabase(std::move(db));
        }
    }
    void writeBackup(const Entries& entries, const QString& zipName = "A-20240305.zip")
    {
        writeZip(backups + "/" + zipName, entries);
    }
    // Answers: choose the preset (last) backup, then Yes to every question.
    void answerEverythingYes()
    {
        // Holds the reply for a single backup choice, which is why tests that run the restore
        // repeatedly call this before each run.
        answerer.inputs = {testsupport::Reply::Ok()};
        answerer.defaultAnswer = ui::vbYes;
    }
    // Checks both halves of database A and that neither set-aside name remains. A remaining A.old
    // matters beyond tidiness, because the next restore refuses to run while it exists.
    void expectOldFilesBack()
    {
        EXPECT_EQ(stationTitle(data + "/A.mdb"), "Old A");
        EXPECT_EQ(readAll(data + "/A/old.txt"), "old content");
        EXPECT_FALSE(QFileInfo::exists(data + "/A.old"));
        EXPECT_FALSE(QFileInfo::exists(data + "/A.dir"));
    }
    QString data;
    QString backups;
    QByteArray restoredBytes;
    maintest::RecordingHost host;
    VTDirectory::clsVTDirectoryLocal directory;
};

TEST_F(RestoreTest, RestoringAWhileBIsOpenReplacesAAndOpensIt)
{
    makeOldFiles();
    // The ini shares the zip's base name and supplies the text of the confirmation: Created and
    // Description join to '05/03/2024 10:00 Before the move'. Without it the prompt shows
    // '<Unknown>', as other tests expect.
    maintest::WriteFile(backups + "/A-20240305.ini",
                        "[Details]\r\nDescription=Before the move\r\nCreated=05/03/2024 10:00\r\n");
    writeBackup(
        {{"A.mdb", restoredBytes}, {"LOGS/", {}}, {"LOGS/240305.LOG", "day log"}, {"Other.MDB", "not restored"}});
    answerEverythingYes();

    mnuRestoreBackup_Click(host);

    QStringList prompts = answerer.BoxTexts();
    ASSERT_GE(prompts.size(), 2);
    EXPECT_EQ(prompts[0], "Before you can restore a backup, your current database must be closed.\n\nAre you sure you "
                          "want to continue?");
    EXPECT_EQ(prompts[1],
              "Are you sure you want to Restore the database stored in the Backup: '05/03/2024 10:00 Before "
              "the move'?");
    EXPECT_EQ(answerer.Titles("BrowseForFolder"), QStringList{"Select the location that the backups are stored in"});
    EXPECT_EQ(host.closeCalls, 1);
    EXPECT_EQ(host.hideCalls, 1);
    EXPECT_EQ(host.chosen, QStringList{data + "/A.mdb"});
    EXPECT_EQ(ProgramDatabase()->Filename, data + "/A.mdb");
    // The restore leaves A open as the program database, so it is closed before stationTitle opens
    // the file by path.
    ProgramDatabase()->CloseSVDatabase();
    EXPECT_EQ(stationTitle(data + "/B.mdb"), "B"); // closed, not replaced
    EXPECT_EQ(stationTitle(data + "/A.mdb"), "Restored");
    EXPECT_EQ(readAll(data + "/A/LOGS/240305.LOG"), "day log");
    EXPECT_FALSE(QFileInfo::exists(data + "/A/old.txt"));
    EXPECT_FALSE(QFileInfo::exists(data + "/A.old"));
    EXPECT_FALSE(QFileInfo::exists(data + "/A.dir"));
    // The database is extracted with the other entries but must be moved out beside the folder,
    // not left as a second copy inside it.
    EXPECT_FALSE(QFileInfo::exists(data + "/A/A.mdb"));
    // Only the named database comes into the data folder; the other is listed.
    EXPECT_FALSE(QFileInfo::exists(data + "/Other.MDB"));
    EXPECT_TRUE(QFileInfo::exists(data + "/A/Other.MDB"));
    EXPECT_TRUE(prompts.last().contains("Other.MDB")) << prompts.last().toStdString();
    EXPECT_EQ(host.progressTexts.first(), "Checking Backup...");
    // The archive has four entries, one of them the folder LOGS/, so the total is 4 or 3 depending
    // on whether folders are counted; both are accepted.
    EXPECT_TRUE(host.progressTexts.contains("File 1 of 4") || host.progressTexts.contains("File 1 of 3"));
    // The progress strip is shown once and then hidden once, in that order.
    EXPECT_EQ(host.stripShown, QList<bool>({true, false}));
    EXPECT_FALSE(host.stopRequested);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(RestoreTest, ABackupOfADatabaseWithNoFilesYetIsExtractedAndOpened)
{
    writeBackup({{"A.mdb", restoredBytes}, {"Content/notes.txt", "n"}});
    answerEverythingYes();
    mnuRestoreBackup_Click(host);
    // No database was open: the first question is the confirmation, about a backup without notes.
    ASSERT_FALSE(answerer.Boxes().isEmpty());
    EXPECT_EQ(answerer.Boxes().at(0).prompt,
              "Are you sure you want to Restore the database stored in the Backup: '<Unknown>'?");
    EXPECT_EQ(host.closeCalls, 0);
    EXPECT_EQ(host.chosen, QStringList{data + "/A.mdb"});
    ProgramDatabase()->CloseSVDatabase();
    EXPECT_EQ(stationTitle(data + "/A.mdb"), "Restored");
    EXPECT_EQ(readAll(data + "/A/Content/notes.txt"), "n");
}

TEST_F(RestoreTest, PressingStopPutsTheOldFilesBackAndOpensNothing)
{
    makeOldFiles(false);
    writeBackup({{"A.mdb", restoredBytes}, {"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}});
    // Waits for a "File n of m" text, so the stop arrives during extraction and not during the
    // earlier "Checking Backup..." stage.
    host.onProgress = [this](int32_t) {
        if (!host.progressTexts.isEmpty() && host.progressTexts.last().startsWith("File"))
            host.stopRequested = true;
    };
    answerEverythingYes();
    mnuRestoreBackup_Click(host);
    expectOldFilesBack();
    EXPECT_TRUE(answerer.BoxTexts().contains("The Database 'Restore' was not completed, and the any current database "
                                             "information has been recovered."));
    // A stopped restore opens nothing, unlike a failed one, which reopens the database it put
    // back.
    EXPECT_TRUE(host.chosen.isEmpty());
    // The request must be cleared at the end, or it would still be set when the next restore
    // starts.
    EXPECT_FALSE(host.stopRequested);
    EXPECT_EQ(host.stripShown.last(), false);
}

TEST_F(RestoreTest, AnEntryThatWouldLeaveTheFolderRollsTheRestoreBack)
{
    makeOldFiles(false);
    // The valid A.mdb comes first, so the backup is refused for the second entry alone. Relative
    // to data/A, "../escaped.txt" would land at data/escaped.txt, the path checked below.
    writeBackup({{"A.mdb", restoredBytes}, {"../escaped.txt", "x"}});
    answerEverythingYes();
    mnuRestoreBackup_Click(host);
    expectOldFilesBack();
    EXPECT_FALSE(QFileInfo::exists(data + "/escaped.txt"));
    EXPECT_TRUE(answerer.BoxTexts().contains("The Database 'Restore' was not completed, and the any current database "
                                             "information has been recovered."));
    // A failed (not stopped) restore opens the database that was put back.
    EXPECT_EQ(host.chosen, QStringList{data + "/A.mdb"});
}

TEST_F(RestoreTest, ADatabaseInsideAFolderOfTheArchiveIsNotTheBackupsDatabase)
{
    makeOldFiles(false);
    // The database counts only at the top level of the archive; the same bytes under sub/ do not
    // qualify.
    writeBackup({{"sub/A.mdb", restoredBytes}, {"readme.txt", "r"}});
    answerEverythingYes();
    mnuRestoreBackup_Click(host);
    EXPECT_EQ(answerer.BoxTexts().constLast(), "No valid Sonavel Database could be found in the Backup: '<Unknown>'");
    expectOldFilesBack();
}

TEST_F(RestoreTest, RefusalsChangeNoFile)
{
    makeOldFiles(false);
    // Compared byte by byte, which is stricter than comparing titles.
    const QByteArray before = readAll(data + "/A.mdb");

    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* message; // the start of the last box
    };
    const Case cases[] = {
        {"no administration right", [this] { directory.CurrentUser()->ProgramRights.CanAdminister = false; },
         "You need the right to administer Sonavel"},
        {"folder without zip files", [this] { maintest::WriteFile(backups + "/notes.txt", "x"); },
         "There are no backup files in that directory.\n\nIf they are in a sub-directory"},
        {"reserved database name",
         [this] {
             // The zip keeps its default name A-20240305.zip, so the refusal must come from the
             // name of the database inside. A database called Backups would have data/Backups as
             // its content folder, the very folder that holds the backups here.
             writeBackup({{"Backups.mdb", restoredBytes}});
         },
         "The database in the Backup: '<Unknown>' is named 'Backups'"},
        {"leftover of an earlier restore",
         [this] {
             writeBackup({{"A.mdb", restoredBytes}});
             // This case has to stay last: the loop deletes A.old before each case, and the check
             // after the loop needs the file still there.
             maintest::WriteFile(data + "/A.old", "the only copy");
         },
         "The Backup cannot be restored because files left by an earlier restore are in the way"},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case prepared, so each refusal has a single cause.
        QDir(data + "/Backups").removeRecursively();
        QFile::remove(data + "/A.old");
        directory.CurrentUser()->ProgramRights.CanAdminister = true;
        c.prepare();
        answerer.Forget();
        answerEverythingYes();
        mnuRestoreBackup_Click(host);
        ASSERT_FALSE(answerer.Boxes().isEmpty()) << c.what;
        EXPECT_TRUE(answerer.Boxes().constLast().prompt.startsWith(c.message))
            << c.what << ": " << answerer.Boxes().constLast().prompt.toStdString();
        EXPECT_EQ(readAll(data + "/A.mdb"), before) << c.what;
        EXPECT_EQ(readAll(data + "/A/old.txt"), "old content") << c.what;
        EXPECT_FALSE(QFileInfo::exists(data + "/A.dir")) << c.what;
        EXPECT_TRUE(host.chosen.isEmpty()) << c.what;
    }
    EXPECT_EQ(readAll(data + "/A.old"), "the only copy");

    // Without a directory login nothing happens either.
    Sonavel_FN::SetDirectory(nullptr);
    answerer.Forget();
    mnuRestoreBackup_Click(host);
    EXPECT_TRUE(answerer.Boxes().constLast().prompt.startsWith("You need the right to administer Sonavel"));
}

TEST_F(RestoreTest, ADatabaseHeldOpenElsewhereIsNotSetAside)
{
    makeOldFiles(false);
    writeBackup({{"A.mdb", restoredBytes}});
    // This second handle must be open before the restore starts, so that setting A.mdb aside
    // fails.
    jet::DatabasePtr other = jet::OpenDatabase(data + "/A.mdb");
    answerEverythingYes();
    mnuRestoreBackup_Click(host);
    // Released before the checks, which open the same file themselves.
    other->Close();
    EXPECT_TRUE(
        answerer.BoxTexts().constLast().startsWith("There was a problem renaming the current database file out of the "
                                                   "way"))
        << answerer.BoxTexts().constLast().toStdString();
    expectOldFilesBack();
    EXPECT_TRUE(host.chosen.isEmpty());
    EXPECT_EQ(host.stripShown.last(), false);
}

TEST_F(RestoreTest, CancelledChoicesStopWithNothingChanged)
{
    makeOldFiles(false);
    writeBackup({{"A.mdb", restoredBytes}});
    // The three runs stop one question later each time: at the folder, at the backup choice, then
    // at the confirmation.
    answerer.defaultFolder = testsupport::Reply::Cancel(); // the folder chooser is cancelled
    mnuRestoreBackup_Click(host);
    answerer.defaultFolder = backups;
    answerer.inputs = {testsupport::Reply::Cancel()}; // the backup choice is cancelled
    mnuRestoreBackup_Click(host);
    answerer.inputs = {testsupport::Reply::Ok()};
    // With no database open the confirmation is the first question, so one answer is enough.
    answerer.answers = {ui::vbNo}; // the confirmation
    mnuRestoreBackup_Click(host);
    expectOldFilesBack();
    // The strip never appeared, so each run ended before any restore work was displayed.
    EXPECT_TRUE(host.stripShown.isEmpty());
    EXPECT_EQ(answerer.Titles("BrowseForFolder").size(), 3);
}

TEST(RestoreChoices, EntriesKeepTheZipNameAfterTheShownText)
{
    // A choice is one string carrying both the visible text and the zip name, and the two readers
    // must split it again exactly.
    const QString entry = ChoiceEntry("05/03/2024", "Weekly", "A-1.zip");
    EXPECT_EQ(ChoiceText(entry), "05/03/2024 Weekly");
    EXPECT_EQ(ChoiceZipName(entry), "A-1.zip");
    EXPECT_EQ(ChoiceText(ChoiceEntry("", "<Unknown>", "x.zip")), "<Unknown>");
    // Texts longer than the space before the name are cut, so the name is still found.
    const QString longEntry = ChoiceEntry(QString(254, 'c'), QString(254, 'd'), "long name.zip");
    EXPECT_EQ(ChoiceZipName(longEntry), "long name.zip");
    // The full text would be 254 + 1 + 254 = 509 characters; it is cut to 498 so that the name
    // keeps its place.
    EXPECT_EQ(ChoiceText(longEntry).size(), 498);
}

TEST(RestoreProgress, BarAndStatusTexts)
{
    struct Case {
        int16_t number, count;
        int percent;
        int32_t value;
    };
    // The finished files plus the share of the current one, over the count, rounded down: file 2
    // of 4 at 50% is 1.5 / 4, giving 37. A count of 0 gives 0 instead of dividing, and results
    // outside 0 to 100 are clamped, as with file 9 of 4 or file 0.
    for (const Case& c : {Case{1, 4, 0, 0}, Case{2, 4, 50, 37}, Case{4, 4, 100, 100}, Case{3, 3, 99, 99},
                          Case{1, 0, 50, 0}, Case{9, 4, 100, 100}, Case{0, 4, 0, 0}})
        EXPECT_EQ(UnzipProgress::BarValue(c.number, c.count, c.percent), c.value)
            << c.number << "/" << c.count << " " << c.percent;

    maintest::RecordingHost host;
    UnzipProgress progress(host);
    bool cancel = true;
    // A status without file numbers is not shown, yet cancel is still written: it goes in as true
    // and comes back false because no stop was requested.
    progress.MajorStatus("Processing files", cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(host.progressTexts.isEmpty());
    progress.MajorStatus("File 7 of 12", cancel);
    EXPECT_EQ(host.progressTexts, QStringList{"File 7 of 12"});
    EXPECT_EQ(progress.UnzipItemNumber, 7);
    EXPECT_EQ(progress.UnzipItemCount, 12);
    progress.MinorStatus("x", 60, cancel);
    // Uses the numbers parsed from the major status: (6 + 0.6) / 12 is 55%.
    EXPECT_EQ(host.progressValues.last(), 50 + 5);
    host.stopRequested = true;
    progress.MajorStatus("File 99999999 of 1e400", cancel);
    EXPECT_TRUE(cancel);
    // Numbers too large for the 16-bit field stop at its maximum instead of wrapping round.
    EXPECT_EQ(progress.UnzipItemNumber, 32767);
}

TEST(RestoreBackupSettings, OpensTheDatabaseSettingsOnTheBackupsTab)
{
    maintest::RecordingHost host;
    // Not to be confused with mnuRestoreBackup_Click, which performs the restore; this handler
    // only opens the settings.
    mnuBackupRestore_Click(host);
    EXPECT_EQ(host.settingsTabs, QList<int32_t>{4});
}

} // namespace

namespace {

// A backup whose second entry is unsafe: an absolute name, or a link (its bytes the link's target).
void writeUnsafeBackup(const QString& path, const QByteArray& database, const QString& name, bool link)
{
    writeZip(path, {{"A.mdb", database}, {name, link ? QByteArray("/etc/passwd") : QByteArray("x")}});
    if (!link)
        return;
    // The link mark can only be set on an entry that exists, so the finished archive is opened
    // again and changed in place.
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
    ASSERT_NE(archive, nullptr);
    const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
    ASSERT_GE(index, 0);
    // On Unix entries the upper 16 bits of the external attributes hold the file mode, and 0120777
    // is a symbolic link with full permissions. An extractor that honours it would create a link
    // instead of a file.
    ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                               static_cast<zip_uint32_t>(0120777) << 16),
              0);
    ASSERT_EQ(zip_close(archive), 0);
}

} // namespace

TEST_F(RestoreTest, AnAbsoluteEntryOrALinkRollsTheRestoreBack)
{
    struct Case {
        const char* what;
        QString name;
        bool link;
    } cases[] = {
        {"absolute entry", testsupport::TestPath("outside.txt"), false},
        {"link entry", "A/passwd", true},
    };
    makeOldFiles(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data + "/Backups").removeRecursively();
        writeUnsafeBackup(backups + "/A-20240305.zip", restoredBytes, c.name, c.link);
        answerer.Forget();
        // A failed restore opens the database it put back, so the list is emptied to keep one
        // case's entry out of the next.
        host.chosen.clear();
        answerEverythingYes();
        mnuRestoreBackup_Click(host);
        expectOldFilesBack();
        EXPECT_FALSE(QFileInfo::exists(testsupport::TestPath("outside.txt")));
        // Tests the link itself, since QFileInfo::exists follows links and would report on the
        // target instead.
        EXPECT_FALSE(QFileInfo(data + "/A/A/passwd").isSymLink());
        EXPECT_TRUE(answerer.BoxTexts().contains("The Database 'Restore' was not completed, and the any current "
                                                 "database information has been recovered."));
        // The error state is global, so it is cleared before the next case runs.
        vbrt::Err().Clear();
    }
}

// Only the backup's own database is moved in; another database file of the archive is left out,
// named in the message, and no database of the data folder is touched.
TEST_F(RestoreTest, OtherDatabasesOfTheArchiveAreLeftOutAndListed)
{
    makeOldFiles(false);
    // The archive's B carries the title "Restored", so an overwritten data/B.mdb would show in its
    // title. C.MDB checks that an upper-case extension is also recognised as a database.
    writeBackup({{"A.mdb", restoredBytes}, {"sub/B.mdb", restoredBytes}, {"C.MDB", restoredBytes}});
    answerEverythingYes();
    mnuRestoreBackup_Click(host);
    EXPECT_EQ(stationTitle(data + "/A.mdb"), "Restored");
    EXPECT_EQ(stationTitle(data + "/B.mdb"), "B");
    EXPECT_FALSE(QFileInfo::exists(data + "/C.MDB"));
    EXPECT_FALSE(QFileInfo::exists(data + "/A.old"));
    const QString message = answerer.BoxTexts().isEmpty() ? QString() : answerer.BoxTexts().constLast();
    EXPECT_TRUE(message.startsWith("Only the database 'A.mdb' was restored.")) << message.toStdString();
    EXPECT_TRUE(message.contains("sub/B.mdb"));
    EXPECT_TRUE(message.contains("C.MDB"));
    EXPECT_EQ(host.chosen, QStringList{data + "/A.mdb"});
}
