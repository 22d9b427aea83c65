/*
 * Drives the Backups page inside a real settings window, with scripted answers in place of the
 * user and a recording host in place of the main window. The tests press the page's buttons by
 * calling their handlers, then compare message texts, the list, the files on disk and the calls
 * the host received. Creating, copying and importing work on the backup folder alone. A restore
 * also closes the program's database, sets it and its folder aside, extracts the archive and has
 * the host open the database again, so many tests check what is left when one of these steps is
 * refused or fails.
 */
#include "app/admin/BackupsPage.h"

#include "AdminTestSupport.h"
#include "BackupTestSupport.h"
#include "app/common/MainServices.h"
#include "platform/inifile/IniFile.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using backuptest::ReadAll;
using backuptest::RunPython;
using backuptest::RunTool;
using testsupport::Reply;

// The page's clock in these tests; the first set made is therefore called 240305091502.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(9, 15, 2));

// The main window as the restore sees it: it records what it is asked and opens the database.
using Host = testsupport::RecordingHost;

class BackupsPageTest : public admintest::AdminStationTest {
protected:
    // The order matters. The page maker must be in place before the window is built, because the
    // window creates its backupsPage through it; otherwise the cast below gives null. The clock is
    // replaced before PageShown() so that no set is named by the real time.
    void SetUp() override
    {
        admintest::AdminStationTest::SetUp();
        data = QFileInfo(path).absolutePath();
        State().DataFolder = data;
        backuptest::WriteFile(data + "/station/LOGS/240305.log", "day log");
        MainWindow::Services().MainWindowHost = &host;
        BackupsPageMaker() = MakeBackupsPage;
        window = std::make_unique<frmDatabaseSettings>();
        page = dynamic_cast<BackupsPage*>(window->backupsPage);
        ASSERT_NE(page, nullptr);
        page->Now = [] { return kWhen; };
        page->PageShown();
    }
    // The window goes first, while the host, the maker and the station it may use still exist. The
    // maker and the host pointer are program-wide, and the host is a member of this fixture, so
    // both are cleared before the fixture itself is destroyed.
    void TearDown() override
    {
        window.reset();
        BackupsPageMaker() = nullptr;
        MainWindow::Services().MainWindowHost = nullptr;
        admintest::AdminStationTest::TearDown();
    }
    // A set made through the page with the proposed description; its key.
    QString createSet()
    {
        // A reply without text accepts the description the page proposes. The set is then
        // selected, because SelectedKey() and the restore, copy and delete buttons work on the
        // selection. The list must have been empty before, as the count of one requires.
        answerer.inputs = {Reply::Ok()};
        page->cmdCreateBackup_Click();
        EXPECT_EQ(page->lvwBackups->topLevelItemCount(), 1);
        select(0);
        return page->SelectedKey();
    }
    // Makes the row both current and selected. The row must exist, as the item is used without a
    // check.
    void select(int row)
    {
        page->lvwBackups->setCurrentItem(page->lvwBackups->topLevelItem(row));
        page->lvwBackups->topLevelItem(row)->setSelected(true);
    }
    // Changes the open database after a set was made. A set holds the title "Test FM", so the
    // title read later tells whether the file on disk is the restored or the kept one.
    static void setTitle(const QString& title)
    {
        ProgramDatabase()->SVDatabase->Execute("UPDATE Description SET Description = ?", {title});
    }
    // Follows the station file's base name: station.mdb in the data folder has its sets in
    // Backups/station.
    QString backupFolder() const { return data + "/Backups/station"; }

    QString data;
    Host host;
    testsupport::ScriptedAnswerer answerer;
    std::unique_ptr<frmDatabaseSettings> window;
    BackupsPage* page = nullptr;
};

TEST_F(BackupsPageTest, AnEmptyListLeavesOnlyCreateAndImport)
{
    EXPECT_EQ(page->lvwBackups->topLevelItemCount(), 0);
    EXPECT_TRUE(page->cmdCreateBackup->isEnabled());
    EXPECT_TRUE(page->cmdImportBackup->isEnabled());
    EXPECT_FALSE(page->cmdRestoreBackup->isEnabled());
    EXPECT_FALSE(page->cmdCopyBackup->isEnabled());
    EXPECT_FALSE(page->cmdDeleteBackup->isEnabled());
    // The window is not shown in this test, so isVisible() would be false for every widget;
    // isHidden() tells whether the panel itself was hidden.
    EXPECT_TRUE(page->pnlBackup->isHidden());
    EXPECT_EQ(page->cmdCreateBackup->toolTip(), "Create a New backup");
}

TEST_F(BackupsPageTest, CreateListsTheSetAndDeleteRemovesIt)
{
    const QString key = createSet();
    EXPECT_EQ(key, backupFolder() + "/240305091502");
    QTreeWidgetItem* item = page->lvwBackups->topLevelItem(0);
    EXPECT_EQ(item->text(1), "Normal Routine Backup");
    EXPECT_TRUE(item->text(2).endsWith(" Mb"));
    EXPECT_EQ(answerer.InputPrompts(),
              QStringList({"What is the description for this Backup?\n\nThis can be used to describe the reason for "
                           "taking this backup"}));
    EXPECT_EQ(RunTool("unzip", {"-t", "-q", key + ".zip"}), 0);
    // When the backup ends, the progress panel is hidden again and the window's OK button can be
    // used.
    EXPECT_TRUE(page->pnlBackup->isHidden());
    EXPECT_TRUE(window->cmdOK->isEnabled());
    EXPECT_TRUE(page->cmdRestoreBackup->isEnabled());
    window->SelectTab(frmDatabaseSettings::kBackupsPage);
    window->show();
    testsupport::SaveWindowShot(*window, "frmDatabaseSettings-Backups");
    // The busy state is set up by hand only for the picture; no backup is running. 62 is the bar's
    // value halfway through the third of four files.
    page->pnlBackup->show();
    page->lblBackupProgress->setText("File 3 of 4");
    page->prgBackup->setValue(62);
    testsupport::SaveWindowShot(*window, "frmDatabaseSettings-Backups-busy");
    page->pnlBackup->hide();

    // No: nothing deleted; Yes: both files go.
    answerer.answers = {ui::vbNo};
    page->cmdDeleteBackup_Click();
    EXPECT_EQ(page->lvwBackups->topLevelItemCount(), 1);
    answerer.answers = {ui::vbYes};
    // The selection is set again, so the second try does not depend on what the refused delete did
    // to it.
    select(0);
    page->cmdDeleteBackup_Click();
    EXPECT_EQ(page->lvwBackups->topLevelItemCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(key + ".zip"));
    EXPECT_FALSE(QFileInfo::exists(key + ".ini"));
}

TEST_F(BackupsPageTest, TheDateAndSizeColumnsShowTheirWidestValueWhole)
{
    // A set whose date reads long (as a date written in words on another machine does).
    const QString key = createSet();
    // The companion is changed on disk, so the list must be loaded again to show it. The date is
    // displayed as the text stored there, not read as a date and formatted anew.
    ASSERT_TRUE(inifile::WritePrivateProfileString("Details", "Created", "29 December 2026 07:48", key + ".ini"));
    page->LoadBackups();
    ASSERT_EQ(page->lvwBackups->topLevelItem(0)->text(0), "29 December 2026 07:48");
    window->SelectTab(frmDatabaseSettings::kBackupsPage);
    // The widths are measured at the size the window asks for itself, since a larger window could
    // hide a column that is too narrow.
    window->resize(window->sizeHint());
    window->show();
    QTreeWidget* list = page->lvwBackups;
    const QTreeWidgetItem* item = list->topLevelItem(0);
    const QFontMetrics fm = list->fontMetrics();
    // The text margins of an item view's cell (each side), as the style draws them.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // Columns 0 and 2 hold the date and the size. Each must fit its text plus the margins on both
    // sides: with a style margin of 3, that is 2 * (3 + 1) = 8 pixels more than the text.
    for (int column : {0, 2})
        EXPECT_GE(list->columnWidth(column), fm.horizontalAdvance(item->text(column)) + margins)
            << "column " << column << " \"" << item->text(column).toStdString() << "\"";
    testsupport::SaveWindowShot(*window, "frmDatabaseSettings-Backups-wide-date");
}

TEST_F(BackupsPageTest, CancelledOrEmptyDescriptionsAndRefusalsMakeNothing)
{
    // The first reply cancels the question and the second confirms an empty description. Neither
    // may create even the backup folder.
    answerer.inputs = {Reply::Cancel(), Reply(QString())};
    page->cmdCreateBackup_Click();
    page->cmdCreateBackup_Click();
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));

    // Without the right to administer, and during a scheduling run.
    directory.CurrentUser()->ProgramRights.CanAdminister = false;
    answerer.inputs = {Reply::Ok()};
    page->cmdCreateBackup_Click();
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
    EXPECT_TRUE(
        answerer.BoxTexts().constLast().startsWith("You do not have the correct Access Rights to create a Backup"));
    directory.CurrentUser()->ProgramRights.CanAdminister = true;
    // The flag is program-wide, so it is put back before anything is checked. The rights are
    // restored first, so that the refusal comes from the scheduling run alone.
    State().SchedulingRunActive = true;
    // Here only the number of boxes is compared: one more means the refusal was reported, and
    // reported once.
    const qsizetype boxes = answerer.Boxes().size();
    page->cmdCreateBackup_Click();
    State().SchedulingRunActive = false;
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
    EXPECT_EQ(answerer.Boxes().size(), boxes + 1);
}

TEST_F(BackupsPageTest, StopDuringTheBackupLeavesNoSetAndSaysSo)
{
    answerer.inputs = {Reply::Ok()};
    // The signal runs its handler at once, so the Cancel button is clicked in the middle of the
    // backup, at the bar's first change of value. No second thread or timer is needed.
    QObject::connect(page->prgBackup, &QProgressBar::valueChanged, page, [this] { page->cmdBackupsCancel->click(); });
    page->lblBackupProgress->setProperty("seen", false);
    page->cmdCreateBackup_Click();
    EXPECT_EQ(page->lvwBackups->topLevelItemCount(), 0);
    // Hidden files count too, so a partly written archive would be found.
    EXPECT_TRUE(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(answerer.BoxTexts().constLast(), "The Backup was stopped, so no Backup was made.");
    // The stop request is cleared again and does not carry over to a later backup or restore.
    EXPECT_FALSE(page->bCancelBackup);
}

TEST_F(BackupsPageTest, ImportAndCopyOut)
{
    const QString key = createSet();
    const QString copy = testsupport::TestPath("elsewhere/Copy.ZIP");
    QDir().mkpath(QFileInfo(copy).absolutePath());
    answerer.files = {Reply(copy)};
    page->cmdCopyBackup_Click();
    // The proposed file name is the set's description with .ZIP added, not its date name.
    EXPECT_EQ(answerer.FileRequests().constLast().fileName, "Normal Routine Backup.ZIP");
    EXPECT_EQ(answerer.BoxTexts().constLast(), "Your Backup has been successfully copied to '" + copy + "'");
    EXPECT_EQ(ReadAll(copy), ReadAll(key + ".zip"));

    // Importing from the list's own folder is refused; from elsewhere it is a new set.
    answerer.files = {Reply(key + ".zip")};
    page->cmdImportBackup_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "You cannot import Backups that are already shown in this list");
    // A clock one minute later gives the import the name 240305091602, apart from the set already
    // listed. The import works because copying out also put a companion beside Copy.ZIP.
    page->Now = [] { return kWhen.addSecs(60); };
    answerer.files = {Reply(copy)};
    page->cmdImportBackup_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "Your Backup has been successfully imported from '" + copy + "'");
    ASSERT_EQ(page->lvwBackups->topLevelItemCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(backupFolder() + "/240305091602.zip"));
}

TEST_F(BackupsPageTest, ARestoreBringsBackTheSetAndReopensTheDatabase)
{
    // The title and an additional log are changed after the set is made. The restore must undo
    // both, so the folder is replaced as a whole and not merely written over.
    createSet();
    setTitle("Changed since");
    backuptest::WriteFile(data + "/station/LOGS/later.log", "later");
    answerer.defaultAnswer = ui::vbYes;
    page->cmdRestoreBackup_Click();

    // The main window is asked to close once, and the database is opened again once, by its full
    // path.
    EXPECT_EQ(host.closeCalls, 1);
    EXPECT_EQ(host.chosen, QStringList({data + "/station.mdb"}));
    ASSERT_TRUE((ProgramDatabase() && ProgramDatabase()->SVDatabase));
    EXPECT_EQ(backuptest::StationTitle(data + "/station.mdb"), "Test FM");
    EXPECT_EQ(ReadAll(data + "/station/LOGS/240305.log"), "day log");
    EXPECT_FALSE(QFileInfo::exists(data + "/station/LOGS/later.log"));
    // The archive holds the database at its top, within what becomes the station folder, so after
    // extraction it must be moved out to its place beside that folder.
    EXPECT_FALSE(QFileInfo::exists(data + "/station/station.mdb"));
    // station.old and station.dir are names used during the restore; after a success neither may
    // remain, as a leftover station.old makes the next restore refuse to start.
    EXPECT_FALSE(QFileInfo::exists(data + "/station.old"));
    EXPECT_FALSE(QFileInfo::exists(data + "/station.dir"));
    EXPECT_FALSE(window->isVisible());
    // The settings window closes itself as if cancelled, since the database it was editing has
    // been replaced.
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(BackupsPageTest, AnsweringNoOrAWindowThatStaysOpenChangesNothing)
{
    createSet();
    setTitle("Changed since");
    // There are two questions before a restore. The first round says no to the first, the second
    // round says yes and then no.
    for (const QList<int>& answers : {QList<int>{ui::vbNo}, QList<int>{ui::vbYes, ui::vbNo}}) {
        answerer.answers = answers;
        page->cmdRestoreBackup_Click();
    }
    EXPECT_EQ(host.closeCalls, 0);
    // Now both questions are answered yes but the main window refuses to close. The request is
    // still counted, and the database must stay open with its changed title.
    host.allowClose = false;
    answerer.defaultAnswer = ui::vbYes;
    page->cmdRestoreBackup_Click();
    EXPECT_EQ(host.closeCalls, 1);
    EXPECT_TRUE((ProgramDatabase() && ProgramDatabase()->SVDatabase));
    EXPECT_EQ(ProgramDatabase()->SVDatabase->OpenSnapshot("SELECT Description FROM Description")->Value(0).toString(),
              "Changed since");
}

// Archives that are refused before anything changes, made by Python's zipfile.
struct RefusedCase {
    const char* name;
    // For kRolledBackCases the script only adds entries to a zip file `z` that the test has
    // already opened with the database in it.
    const char* script; // writes the archive at sys.argv[1]; sys.argv[2] is the database file
    // The beginning of the expected message; null where the test expects the same message for
    // every case.
    const char* message;
};

const RefusedCase kRefusedCases[] = {
    {"garbage", "open(sys.argv[1], 'wb').write(b'PK\\x03\\x04 not really a zip archive' * 10)",
     "The Backup file is corrupted and cannot be restored."},
    {"another database", "z = zipfile.ZipFile(sys.argv[1], 'w'); z.write(sys.argv[2], 'Other.mdb'); z.close()",
     "The Backup does not hold the database 'station.mdb'"},
    {"database in a folder",
     "z = zipfile.ZipFile(sys.argv[1], 'w'); z.write(sys.argv[2], 'sub/station.mdb'); z.close()",
     "The Backup does not hold the database 'station.mdb'"},
    {"empty archive", "zipfile.ZipFile(sys.argv[1], 'w').close()",
     "The Backup does not hold the database 'station.mdb'"},
};

// Archives that pass the test but fail the extraction: the restore rolls back.
const RefusedCase kRolledBackCases[] = {
    {"parent folder", "z.writestr('../escaped.txt', 'x')", nullptr},
    {"absolute", "z.writestr('/tmp/absolute-adbackup.txt', 'x')", nullptr},
    {"drive", "z.writestr('C:/drive.txt', 'x')", nullptr},
    {"backslash parent", "z.writestr('LOGS\\\\..\\\\..\\\\escaped.txt', 'x')", nullptr},
    {"link",
     "i = zipfile.ZipInfo('LOGS/link'); i.create_system = 3; i.external_attr = (0o120777 << 16); "
     "z.writestr(i, '/etc/passwd')",
     nullptr},
};

// The first case starts like a zip file but has nothing usable after it. The others are readable
// archives without station.mdb at the top: under another name, inside a folder, or with no entries
// at all.
TEST_F(BackupsPageTest, DamagedOrForeignArchivesAreRefusedBeforeAnythingChanges)
{
    const QString copy = testsupport::TestPath("copy.mdb");
    // A copy of the station serves as the archive's content, so the cases fail because of the
    // archive and not because the database is bad.
    jet::CopyDatabase(path, copy);
    QDir().mkpath(backupFolder());
    for (const RefusedCase& c : kRefusedCases) {
        const QString zip = backupFolder() + "/240101000000.zip";
        // The cases share one archive name, so the previous file is removed and the list is loaded
        // again for each.
        QFile::remove(zip);
        ASSERT_EQ(RunPython(QString("import sys, zipfile\n") + c.script, {zip, copy}), 0) << c.name;
        page->LoadBackups();
        select(0);
        answerer.defaultAnswer = ui::vbYes;
        page->cmdRestoreBackup_Click();
        EXPECT_TRUE(answerer.BoxTexts().constLast().startsWith(c.message))
            << c.name << ": " << answerer.BoxTexts().constLast().toStdString();
        // The refusal must come before the main window is asked to close.
        EXPECT_EQ(host.closeCalls, 0) << c.name;
        EXPECT_TRUE((ProgramDatabase() && ProgramDatabase()->SVDatabase)) << c.name;
    }
}

// Each archive holds a good station.mdb, so it passes the first checks, plus one entry whose path
// leads out of the station folder or which is a symbolic link. The fault shows only at extraction,
// when the current database is already set aside and has to be put back.
TEST_F(BackupsPageTest, UnsafeEntriesRollTheRestoreBack)
{
    const QString copy = testsupport::TestPath("copy.mdb");
    jet::CopyDatabase(path, copy);
    QDir().mkpath(backupFolder());
    for (const RefusedCase& c : kRolledBackCases) {
        const QString zip = backupFolder() + "/240101000000.zip";
        QFile::remove(zip);
        ASSERT_EQ(RunPython(QString("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                    "z.write(sys.argv[2], 'station.mdb')\n") +
                                c.script + "\nz.close()",
                            {zip, copy}),
                  0)
            << c.name;
        // A restore closes the settings window, so each case gets a new one. The page belongs to
        // the window and must be fetched again, as the old pointer is dangling once the old window
        // is destroyed.
        window = std::make_unique<frmDatabaseSettings>();
        page = dynamic_cast<BackupsPage*>(window->backupsPage);
        page->PageShown();
        select(0);
        // The title names the case, so a database left from an earlier round or taken from the
        // archive cannot pass for the kept one.
        setTitle(QString("Kept ") + c.name);
        answerer.defaultAnswer = ui::vbYes;
        // The host adds to this list on each opening; cleared here, it shows that this case opened
        // the database exactly once.
        host.chosen.clear();
        page->cmdRestoreBackup_Click();
        EXPECT_EQ(answerer.BoxTexts().constLast(), "The Database 'Restore' was not completed, and the current database "
                                                   "has been successfully recovered.")
            << c.name;
        EXPECT_EQ(host.chosen, QStringList({data + "/station.mdb"})) << c.name;
        EXPECT_EQ(backuptest::StationTitle(data + "/station.mdb"), QString("Kept ") + c.name);
        EXPECT_EQ(ReadAll(data + "/station/LOGS/240305.log"), "day log") << c.name;
        // Extraction goes to data/station, so '../escaped.txt' would land in the data folder.
        // 'LOGS\..\..\escaped.txt' would end there too if backslashes were taken as separators.
        EXPECT_FALSE(QFileInfo::exists(data + "/escaped.txt")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(data + "/station.old")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(data + "/station.dir")) << c.name;
        // This stops the test at once, because setTitle() in the next round uses the open
        // database.
        ASSERT_TRUE((ProgramDatabase() && ProgramDatabase()->SVDatabase)) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute-adbackup.txt"));
}

TEST_F(BackupsPageTest, OtherDatabasesOfTheArchiveStayInTheFolderAndAreListed)
{
    const QString copy = testsupport::TestPath("copy.mdb");
    jet::CopyDatabase(path, copy);
    QDir().mkpath(backupFolder());
    ASSERT_EQ(RunPython("import sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                        "z.write(sys.argv[2], 'station.mdb')\n"
                        "z.write(sys.argv[2], 'Other.MDB')\n"
                        "z.writestr('LOGS/240305.log', 'restored log')\n"
                        "z.close()\n",
                        {backupFolder() + "/240101000000.zip", copy}),
              0);
    page->LoadBackups();
    select(0);
    answerer.defaultAnswer = ui::vbYes;
    page->cmdRestoreBackup_Click();
    // The last message names the second database, which is matched without regard to the case of
    // its extension.
    EXPECT_TRUE(answerer.BoxTexts().constLast().contains("Other.MDB")) << answerer.BoxTexts().constLast().toStdString();
    // Only the station's own database is moved out beside the folder; the other stays where it was
    // extracted.
    EXPECT_TRUE(QFileInfo::exists(data + "/station/Other.MDB"));
    EXPECT_FALSE(QFileInfo::exists(data + "/Other.MDB"));
    // The log now has the archive's content instead of the "day log" written in SetUp().
    EXPECT_EQ(ReadAll(data + "/station/LOGS/240305.log"), "restored log");
    EXPECT_EQ(host.chosen, QStringList({data + "/station.mdb"}));
}

TEST_F(BackupsPageTest, LeftoversOfAnEarlierRestoreAreNamedAndKept)
{
    createSet();
    // A station.old that is already there may be all that remains from an interrupted restore, so
    // the page must not overwrite or delete it. It names the file and stops before asking the main
    // window to close.
    backuptest::WriteFile(data + "/station.old", "maybe the only copy");
    answerer.defaultAnswer = ui::vbYes;
    page->cmdRestoreBackup_Click();
    EXPECT_TRUE(answerer.BoxTexts().constLast().contains("'station.old'"));
    EXPECT_EQ(ReadAll(data + "/station.old"), "maybe the only copy");
    EXPECT_EQ(host.closeCalls, 0);
    EXPECT_TRUE((ProgramDatabase() && ProgramDatabase()->SVDatabase));
}

TEST_F(BackupsPageTest, ADatabaseHeldByAnotherProgramIsNotSetAsideAndOpensAgain)
{
    createSet();
    setTitle("Kept");
    // This second connection stays open for the whole restore and is closed only afterwards,
    // before the file is read for its title.
    jet::DatabasePtr other = jet::OpenDatabase(path); // another program holds the file
    answerer.defaultAnswer = ui::vbYes;
    page->cmdRestoreBackup_Click();
    other->Close();
    EXPECT_TRUE(answerer.BoxTexts().constLast().startsWith(
        "There was a problem renaming the current database file out of the way"))
        << answerer.BoxTexts().constLast().toStdString();
    // The database could not be renamed, so it must still be in place with its latest title, and
    // the folder beside it must not have been set aside either.
    EXPECT_EQ(backuptest::StationTitle(path), "Kept");
    EXPECT_FALSE(QFileInfo::exists(data + "/station.old"));
    EXPECT_FALSE(QFileInfo::exists(data + "/station.dir"));
    EXPECT_EQ(ReadAll(data + "/station/LOGS/240305.log"), "day log");
    // The untouched database is opened again.
    EXPECT_EQ(host.chosen, QStringList({data + "/station.mdb"}));
    EXPECT_TRUE(ProgramDatabase() && ProgramDatabase()->SVDatabase);
}

TEST_F(BackupsPageTest, StopDuringTheRestoreRollsBack)
{
    createSet();
    setTitle("Kept");
    answerer.defaultAnswer = ui::vbYes;
    // Sets the flag the Cancel button stands for, at the bar's first change of value during the
    // restore. Unlike a stopped backup, which only drops its new files, a stopped restore must put
    // the current database back and open it again.
    QObject::connect(page->prgBackup, &QProgressBar::valueChanged, page, [this] { page->bCancelBackup = true; });
    page->cmdRestoreBackup_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "The Database 'Restore' was not completed, and the current database has "
                                               "been successfully recovered.");
    EXPECT_EQ(backuptest::StationTitle(data + "/station.mdb"), "Kept");
    EXPECT_TRUE((ProgramDatabase() && ProgramDatabase()->SVDatabase));
}

} // namespace
