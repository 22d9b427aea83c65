/*
 * Tests the start of the program and its main window: choosing, moving and checking the data
 * folder, menus, side menu, child windows, closing, log removal and access rights. Tests of the
 * start set registry values, folder modes and scripted answers, then call LoadStartupSettings or a
 * whole frmMain::Load. MainWindowTest loads a window on one station first and then drives its
 * commands directly. Registry, environment, program state and window services are shared, so a
 * test sets what it depends on before the call and clears old answers before counting new ones.
 */
#include "MainWindowTestSupport.h"

#include "app/common/ChildWindowCommands.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/ProgramState.h"
#include "app/common/SaveQuestion.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/main/ProgramServices.h"
#include "app/main/SideMenuPanel.h"
#include "app/main/frmMain.h"
#include "app/main/frmMainDBCallback.h"
#include "platform/jet/Database.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/GroupFolders.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>

#include <grp.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace maintest;

namespace {

// Makes missing parents as well and also returns true when the folder is already there, so callers
// may repeat it.
bool MakeFolder(const QString& path)
{
    return QDir().mkpath(path);
}

} // namespace

// A plain prefix test would fail here: "C:\Playout\Data" begins with "C:\Play", but the match ends
// in the middle of a folder name. A folder counts as inside itself, with or without a trailing
// separator, drive paths compare without regard to case, and an empty parent contains nothing.
TEST(FolderIsInside, ComparesWholeFolderNames)
{
    struct Case {
        QString folder, parent;
        bool inside;
    } cases[] = {
        {"C:\\Playout\\Data", "C:\\Play", false}, {"C:\\Play\\SONAVEL", "c:\\play", true},
        {"C:\\Play", "C:\\Play\\", true},         {"/srv/play/SONAVEL", "/srv/play", true},
        {"/srv/player", "/srv/play", false},      {"/srv/play", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sonavel_FN::FolderIsInside(c.folder, c.parent), c.inside) << c.folder.toStdString();
}

using StartupSettingsTest = MainFixture;

TEST_F(StartupSettingsTest, FirstStartAsksOnceThenBrowsesFromTheDefaultFolder)
{
    // Both values must be gone for a first start: one remembers that the setup question was put,
    // the other holds the data folder. With both stored, the second load below asks nothing.
    Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "PromptedForBelvoraSetup");
    Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath");
    answerer.answers = {ui::vbNo};
    answerer.defaultFolder = DataFolder();
    bool belvora = false;
    ASSERT_TRUE(Sonavel_FN::LoadStartupSettings(belvora));
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(answerer.Asked("BrowseForFolder").size(), 1);
    EXPECT_EQ(State().DataFolder, DataFolder());
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath", ""),
              DataFolder());

    // The next start asks nothing.
    Sonavel_FN::ResetStartupState();
    // Emptied so that the second load's questions are counted alone; what the first load wrote to
    // the registry stays.
    answerer.Forget();
    ASSERT_TRUE(Sonavel_FN::LoadStartupSettings(belvora));
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_TRUE(answerer.Asked("BrowseForFolder").isEmpty()) << "nor browses again";
}

TEST_F(StartupSettingsTest, CancelOfTheQuestionOrOfTheBrowserStops)
{
    Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "PromptedForBelvoraSetup");
    Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath");
    bool belvora = false;
    // The first load ends at the question itself. The second answers No there, gets as far as the
    // folder browser and ends when that is cancelled.
    answerer.answers = {ui::vbCancel};
    EXPECT_FALSE(Sonavel_FN::LoadStartupSettings(belvora));
    answerer.answers = {ui::vbNo};
    answerer.defaultFolder = testsupport::Reply::Cancel();
    EXPECT_FALSE(Sonavel_FN::LoadStartupSettings(belvora));
}

TEST_F(StartupSettingsTest, MissingDataFolderIsCorrectedOrStops)
{
    // A path that was never created stands for a data folder that has gone. Answering No ends the
    // start; Yes leads to the browser, whose choice becomes the data folder.
    Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath",
                            testsupport::TestPath("gone"), "");
    bool belvora = false;
    answerer.answers = {ui::vbNo};
    EXPECT_FALSE(Sonavel_FN::LoadStartupSettings(belvora));

    answerer.answers = {ui::vbYes};
    answerer.defaultFolder = DataFolder();
    EXPECT_TRUE(Sonavel_FN::LoadStartupSettings(belvora));
    EXPECT_EQ(State().DataFolder, DataFolder());
}

TEST_F(StartupSettingsTest, FirstStartSuggestsTheFolderEveryUserSharesWhereItIsThere)
{
    // The environment variable names the shared folder, and the test expects it as the suggestion
    // only if it exists and this user may write there. In the other two rows the user's own
    // default folder is suggested.
    const QString shared = testsupport::TestPath("shared/stations");
    qputenv("SONAVEL_SHARED_DATA_DIR", QFile::encodeName(shared));
    struct Case {
        mode_t mode; // 0: missing
        QString suggested;
    } cases[] = {
        {0, Sonavel_FN::DefaultDataFolder()},    // a build folder's program, the demo
        {0555, Sonavel_FN::DefaultDataFolder()}, // there, but this user is not of the group
        {02775, shared},
    };
    // The order of the rows matters: the first needs the shared folder to be missing, the second
    // creates it, and the third only changes its mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        if (c.mode != 0) {
            MakeFolder(shared);
            // The mode is set explicitly because mkpath applies the process's umask. 0555 lets the
            // user in but not write; 02775 adds group write and the set-group-ID bit.
            ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.mode), 0);
        }
        // A successful load stores the folder it was given, so without this the next row would
        // find a path and not browse.
        Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath");
        Sonavel_FN::ResetStartupState();
        answerer.Forget();
        answerer.answers = {ui::vbNo};
        answerer.defaultFolder = c.suggested;
        bool belvora = false;
        bool started = false;
        {
            // The guard lives for the load alone. Folders are made and results checked outside its
            // block, so `started` is declared before it.
            testsupport::NoPermissionOverride asAUser;
            started = Sonavel_FN::LoadStartupSettings(belvora);
        }
        ASSERT_TRUE(started);
        EXPECT_EQ(answerer.Given("BrowseForFolder").join("|").toStdString(), c.suggested.toStdString());
        EXPECT_EQ(State().DataFolder, c.suggested);
    }
    // The variable belongs to the whole process; it is removed so that later tests do not get this
    // folder suggested.
    qunsetenv("SONAVEL_SHARED_DATA_DIR");
}

TEST_F(StartupSettingsTest, ADataFolderThisUserCannotEnterIsNamedWithItsOwner)
{
    // Another user's own folder: there, but this user may not go in.
    const QString home = testsupport::TestPath("home-of-another");
    const QString stored = home + "/.local/share/sonavel";
    // The inner folder has to be made before its parent is closed, since afterwards nothing below
    // the parent can be reached by an ordinary user.
    MakeFolder(stored);
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
    Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath", stored, "");
    // Mode 0 takes away even the owner's right to search the folder. The stored path then cannot
    // be followed although it exists, which is the difference the message has to make clear.
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0), 0);
    bool belvora = false;
    answerer.answers = {ui::vbNo};
    bool started = true;
    {
        testsupport::NoPermissionOverride asAnotherUser;
        started = Sonavel_FN::LoadStartupSettings(belvora);
    }
    ::chmod(QFile::encodeName(home).constData(), 0700);
    EXPECT_FALSE(started);
    const QStringList texts = answerer.BoxTexts();
    ASSERT_EQ(texts.size(), 1);
    const QString& text = texts.front();
    // The same account appears twice in the message, as the user who is kept out and as the owner
    // of the folder above, because the test process made that folder itself.
    EXPECT_TRUE(text.contains(stored + ", cannot be entered by this user (" + VTDirectory::RunningAccount() + ")"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("the folder " + home + " above it belongs to " + VTDirectory::RunningAccount()))
        << text.toStdString();
    EXPECT_FALSE(text.contains("cannot be found")) << "it is there";
    EXPECT_TRUE(text.endsWith("\nDo you want to correct this now?"));
    // Answering No must not rewrite the setting, so the same folder is tried again once its mode
    // has been corrected.
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath", ""), stored)
        << "the stored folder is kept";
}

TEST_F(StartupSettingsTest, MoveDatabaseFolderCopiesDatabasesWithTheirContentAndSwitches)
{
    const QString station = MakeStation("Station.mdb");
    MakeFolder(DataFolder() + "/Station/LOGS");
    // The content folder carries the database's name without its extension. A file two levels down
    // shows that the copy takes the whole tree.
    QFile log(DataFolder() + "/Station/LOGS/040501.LOG");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("x");
    log.close();
    const QString target = testsupport::TestPath("play/SONAVEL");
    ASSERT_TRUE(Sonavel_FN::MoveDatabaseFolder(DataFolder(), target, true));
    EXPECT_TRUE(QFile::exists(target + "/Station.mdb"));
    EXPECT_TRUE(QFile::exists(target + "/Station/LOGS/040501.LOG"));
    // The source remains: the folder is copied, and only the data folder setting moves to the
    // target. The target's parent did not exist before either.
    EXPECT_TRUE(QFile::exists(station));
    EXPECT_EQ(State().DataFolder, target);

    // An empty source folder still makes the target and switches to it.
    const QString empty = testsupport::TestPath("empty");
    MakeFolder(empty);
    ASSERT_TRUE(Sonavel_FN::MoveDatabaseFolder(empty, testsupport::TestPath("fresh"), true));
    EXPECT_TRUE(QDir(testsupport::TestPath("fresh")).exists());
    EXPECT_EQ(State().DataFolder, testsupport::TestPath("fresh"));
}

TEST_F(StartupSettingsTest, DatabasesMovedIntoTheSharedFolderAreTheGroupsToChange)
{
    MakeStation("Station.mdb");
    MakeFolder(DataFolder() + "/Station/LOGS");
    const QString shared = testsupport::TestPath("shared/stations");
    MakeFolder(shared);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
    ASSERT_TRUE(vbrt::IsGroupFolder(shared));
    // A umask of 022 would strip group write from newly made files, turning 0664 into 0644.
    // Setting it here proves that the move puts the group's rights in place itself. The old mask
    // is restored before the assertion, so a failure cannot leave it changed.
    const mode_t old = ::umask(022);
    const bool moved = Sonavel_FN::MoveDatabaseFolder(DataFolder(), shared, true);
    ::umask(old);
    ASSERT_TRUE(moved);
    // Keeps the permission bits together with set-user-ID, set-group-ID and sticky, and drops the
    // file type. A path that cannot be read gives 0, which matches none of the expected modes.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    EXPECT_EQ(modeOf(shared + "/Station.mdb"), 0664u);
    // The folders carry the set-group-ID bit, so files made in them later take the folder's group
    // and not that of the user's login.
    EXPECT_EQ(modeOf(shared + "/Station"), 02775u);
    EXPECT_EQ(modeOf(shared + "/Station/LOGS"), 02775u);
}

// The content folder follows the chooser's copies, deletions and renames; the backups never.
TEST(frmMainDBCallback, ContentFolderFollowsTheDatabase)
{
    // The steps build on each other: One is copied to Two, Two becomes Renamed, and Renamed is
    // deleted at last. Each step relies on the folder left by the one before.
    const QString folder = testsupport::TestPath("db");
    MakeFolder(folder + "/One/LOGS");
    MakeFolder(folder + "/Backups");
    frmMainDBCallback callback;
    callback.DatabaseCopied(edbtSonavelv3, folder, "", "One", "Two");
    EXPECT_TRUE(QDir(folder + "/Two/LOGS").exists());
    // A database without a content folder gets none for its copy.
    callback.DatabaseCopied(edbtSonavelv3, folder, "", "Missing", "Three");
    EXPECT_FALSE(QDir(folder + "/Three").exists());
    callback.DatabaseRenamed(edbtSonavelv3, folder, "", "Two", "Renamed");
    EXPECT_TRUE(QDir(folder + "/Renamed").exists());
    EXPECT_FALSE(QDir(folder + "/Two").exists());
    callback.DatabaseDeleted(edbtSonavel, folder, "", "Renamed"); // version 2: folder stays
    EXPECT_TRUE(QDir(folder + "/Renamed").exists());
    callback.DatabaseDeleted(edbtSonavelv3, folder, "", "Renamed");
    EXPECT_FALSE(QDir(folder + "/Renamed").exists());
    // Database names that would point at something other than a content folder are ignored:
    // "Backups" is neither deleted nor renamed, and ".." does not lead up and out of the folder.
    // One and Backups are still there afterwards.
    callback.DatabaseDeleted(edbtSonavelv3, folder, "", "Backups");
    callback.DatabaseRenamed(edbtSonavelv3, folder, "", "Backups", "Moved");
    callback.DatabaseDeleted(edbtSonavelv3, folder, "", "..");
    EXPECT_TRUE(QDir(folder + "/Backups").exists());
    EXPECT_TRUE(QDir(folder + "/One").exists());
}

namespace {

// Gives each test a loaded main window on a single station. The station is made and the command
// line set before Load, which reads both.
class MainWindowTest : public MainFixture {
protected:
    std::unique_ptr<frmMain> main;
    void SetUp() override
    {
        MainFixture::SetUp();
        MakeStation("only.mdb");
        main = std::make_unique<frmMain>();
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
        ASSERT_TRUE(main->Load());
    }
    void TearDown() override
    {
        // The window goes first, while the fixture's state it works on is still in place. A test
        // may have reset it already; resetting again does nothing.
        main.reset();
        MainFixture::TearDown();
    }
};

// A child window that offers some of the commands.
class Printable : public QWidget, public ChildWindowCommands {
public:
    bool printable = true;
    bool refuseClose = false;
    int printed = 0;
    // -1 means that no move was asked for, as a real position would overwrite it.
    int16_t moved = -1;
    // Two answers in one call: the return value says that the window knows the command, `result`
    // whether printing is possible now.
    bool CanPrint(bool& result) override
    {
        result = printable;
        return true;
    }
    bool PrintInfo() override
    {
        ++printed;
        return true;
    }
    bool MoveToPosition(int16_t& p) override
    {
        moved = p;
        return true;
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // An ignored close event keeps the window open, and close() then returns false. This is
        // how a child stops the whole program from closing.
        if (refuseClose)
            e->ignore();
        else
            QWidget::closeEvent(e);
    }
};

} // namespace

TEST_F(MainWindowTest, FileMenuFollowsTheActiveChildWindow)
{
    // The items are set when the menu opens, so the test calls this again after each change of the
    // active window.
    main->mnuFile_Opening();
    EXPECT_FALSE(main->Item("mnuFileClose")->isEnabled());
    EXPECT_FALSE(main->Item("mnuFilePrint")->isEnabled());

    auto* plain = new QWidget;
    // The child becomes the content of a QMdiSubWindow, which then owns it; the test keeps a bare
    // pointer and does not delete it.
    main->ShowChild(plain);
    main->mnuFile_Opening();
    EXPECT_TRUE(main->Item("mnuFileClose")->isEnabled());
    EXPECT_FALSE(main->Item("mnuFilePrint")->isEnabled());
    // Print over a window without PrintInfo reports and prints nothing.
    answerer.Forget();
    main->mnuFilePrint_Click();
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith("There was a problem printing, so printing was abandoned"));
    // The flag has to be down after a failed print as well, because closing is refused while it is
    // set.
    EXPECT_FALSE(main->bPrinting);

    auto* list = new Printable;
    main->ShowChild(list);
    main->mnuFile_Opening();
    EXPECT_TRUE(main->Item("mnuFilePrint")->isEnabled());
    main->mnuFilePrint_Click();
    EXPECT_EQ(list->printed, 1);
    main->Click("mnuDeckViewBottom");
    // The bottom command hands position 100 to the child that is active, replacing the -1 it
    // started with.
    EXPECT_EQ(list->moved, 100);
}

TEST_F(MainWindowTest, DeckQuartersGiveTheirWholeRange)
{
    std::set<int> seen;
    // 75 to 100 with both ends included makes 26 values. If they are equally likely, 3000 draws
    // miss a given one with probability (25/26)^3000, about 10^-51, so the count below does not
    // fail by chance.
    for (int i = 0; i < 3000; ++i) {
        const int v = frmMain::RandomDeckPosition(75);
        ASSERT_GE(v, 75);
        ASSERT_LE(v, 100);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 26u);
}

TEST_F(MainWindowTest, ClosingWhilePrintingOrRefusedByAChildKeepsTheProgramAsItWas)
{
    // The close is tried three times: while printing, with a child that refuses, and with the same
    // child giving way. Only the third may change anything.
    main->bPrinting = true;
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(answerer.BoxTexts().contains("You cannot quit while Sonavel is printing"));
    EXPECT_FALSE(main->bUnloading);
    main->bPrinting = false;

    auto* editor = new Printable;
    editor->refuseClose = true;
    main->ShowChild(editor);
    int terminated = 0;
    // Counts how often audio is shut down. It must still be 0 after the refused close, as the
    // program goes on running, and 1 after the accepted one.
    MainWindow::Services().TerminateAudio = [&terminated] { ++terminated; };
    EXPECT_FALSE(main->close());
    EXPECT_FALSE(main->bUnloading);
    EXPECT_EQ(terminated, 0);
    EXPECT_NE(ProgramDatabase(), nullptr);
    editor->refuseClose = false;
    EXPECT_TRUE(main->close());
    EXPECT_EQ(terminated, 1);
    // An accepted close also takes down the program's database and the user directory, so both
    // pointers are null from here on.
    EXPECT_EQ(ProgramDatabase(), nullptr);
    EXPECT_EQ(Sonavel_FN::Directory(), nullptr);
}

namespace {

// A list window that answers Edit Item.
class ListWindow : public Printable {
public:
    // Counts calls, so a test can tell that the command reached this window and did so once.
    int edited = 0;
    bool EditItem() override
    {
        ++edited;
        return true;
    }
};

// An editor with unsaved changes whose save fails: it asks the save question as it closes and
// stays open for Cancel and for Yes.
class UnsavedEditor : public QWidget, public ChildWindowCommands {
public:
    // Holds the value of bForceUnload at each attempt to close, in order, so a test can check
    // afterwards which attempts came from the program closing.
    std::vector<bool> closingProgram;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        closingProgram.push_back(State().bForceUnload);
        // Takes both wordings, the one for this window alone first and the one for the closing
        // program second; which is used, and whether Cancel is offered, follows from how the close
        // began.
        const int answer =
            AskToSaveChanges("This Clock has been changed, Do you want to save the changes?",
                             "Sonavel is closing, and this Clock has been changed, Do you want to save the changes?");
        // Only No lets the window go. Yes lands in the other branch together with Cancel, as it
        // would when the save had failed.
        if (answer == ui::vbNo)
            QWidget::closeEvent(e);
        else
            e->ignore();
    }
};

// Looks through the menu's own actions, not those of its submenus, and returns null when the name
// is not there.
QAction* MenuItem(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

} // namespace

TEST_F(MainWindowTest, LendsItsPopupMenusItsOneWindowOpenerAndItsSideLogo)
{
    // Each row pairs a lent menu with the object name of its first entry, which shows that the
    // menu arrives filled.
    const struct {
        const char* menu;
        const char* firstItem;
    } popups[] = {{"mnuClock", "mnuROEdit"},
                  {"mnuDeckView", "mnuDeckViewEdit"},
                  {"mnuPopupEdit", "mnuPopupEditEdit"},
                  {"mnuPopupScheduleViewer", "mnuPopupSVEditItem"}};
    for (const auto& popup : popups) {
        SCOPED_TRACE(popup.menu);
        QMenu* menu = MainWindow::PopupMenu(popup.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, main->Menu(popup.menu));
        EXPECT_FALSE(menu->menuAction()->isVisible()) << "hidden from the menu bar";
        ASSERT_FALSE(menu->actions().isEmpty());
        EXPECT_EQ(menu->actions().at(0)->objectName(), popup.firstItem);
    }
    // Asking for a name that is not lent gives null, also when the name is that of a menu bar menu
    // such as mnuFile.
    for (const char* other : {"mnuFile", "mnuPopupSVSimilarMnu", "mnuNothing", ""})
        EXPECT_EQ(MainWindow::PopupMenu(other), nullptr) << other;

    // A lent item calls the active child window's command; what the borrower set stays set.
    auto* list = new ListWindow;
    main->ShowChild(list);
    QMenu* edit = MainWindow::PopupMenu("mnuPopupEdit");
    QAction* setDefault = MenuItem(edit, "mnuPopupEditSetDefault");
    ASSERT_NE(setDefault, nullptr);
    // Switched off as a borrowing window would do it. Opening the File menu and clicking another
    // lent item afterwards must not switch it on again.
    setDefault->setEnabled(false);
    MenuItem(edit, "mnuPopupEditEdit")->trigger();
    EXPECT_EQ(list->edited, 1);
    main->mnuFile_Opening();
    main->Click("mnuPopupEditCopy");
    EXPECT_FALSE(setDefault->isEnabled());

    // One window of a name: made once, brought to the front after.
    int made = 0;
    // The maker stands in for a real window and counts its calls. The key in the table and the
    // object name are the same text.
    MainWindow::Services().WindowMakers["frmListClocks"] = [&made] {
        ++made;
        auto* window = new QWidget;
        window->setObjectName("frmListClocks");
        return window;
    };
    EXPECT_TRUE(MainWindow::SingleWindow("frmListClocks"));
    QMdiSubWindow* first = main->MdiArea()->activeSubWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->widget()->objectName(), "frmListClocks");
    // Brings the other child to the front first; otherwise the second SingleWindow call would have
    // nothing to change and the check on the active window would prove nothing.
    main->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
    EXPECT_TRUE(MainWindow::SingleWindow("frmListClocks"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), first);

    // The side logo: the program's logo while the station has none of its own (its place holds a
    // plain tile), else the station's picture.
    ASSERT_FALSE(main->imgSideLogo.isNull());
    // Both images are brought to one pixel format, as QImage compares formats along with the
    // pixels.
    const QImage lent = MainWindow::SideLogo().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(lent.size(), main->imgSideLogo.size());
    EXPECT_EQ(lent, ui::PictureImage("logo", main->imgSideLogo.size()).convertToFormat(QImage::Format_ARGB32));
    std::set<QRgb> colours;
    for (int y = 0; y < lent.height(); ++y)
        for (int x = 0; x < lent.width(); ++x)
            colours.insert(lent.pixel(x, y));
    // Guards against a comparison of two equal but blank images: a plain tile would have one
    // colour, and the logo must have more than two.
    EXPECT_GT(colours.size(), 2u) << "a picture, not a tile of one colour";
    QPixmap station(40, 30);
    station.fill(Qt::red);
    // The painter is a temporary and ends with this statement, so the pixmap is finished before it
    // is assigned below. The blue corner on red makes the station's picture differ from a plain
    // tile.
    QPainter(&station).fillRect(0, 0, 10, 10, Qt::blue);
    main->imgSideLogo = station;
    EXPECT_EQ(MainWindow::SideLogo().toImage(), station.toImage());

    // The help file beside the program (none beside the test program).
    EXPECT_FALSE(MainWindow::HelpAvailable());
    EXPECT_TRUE(MainWindow::ShowHelp(0)) << "lent while the main window lives";

    // Gone with the main window.
    main.reset();
    // The lent services must give empty answers once their window has gone: null, false or an
    // empty picture, with no call into the destroyed window.
    EXPECT_EQ(MainWindow::PopupMenu("mnuClock"), nullptr);
    EXPECT_FALSE(MainWindow::SingleWindow("frmListClocks"));
    EXPECT_TRUE(MainWindow::SideLogo().isNull());
    EXPECT_FALSE(MainWindow::ShowHelp(0));
}

TEST_F(MainWindowTest, ClosingTheProgramAsksTheChildWindowsWithYesAndNoOnly)
{
    auto* editor = new UnsavedEditor;
    QMdiSubWindow* sub = main->ShowChild(editor);
    ASSERT_NE(sub, nullptr);

    // Closed on its own: Yes, No and Cancel; Cancel keeps it.
    answerer.answers = {ui::vbCancel};
    // Closing the sub-window sends the close event to the editor while the program itself goes on,
    // so bForceUnload is recorded as false.
    sub->close();
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().at(0).prompt, "This Clock has been changed, Do you want to save the changes?");
    EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNoCancel | ui::vbQuestion);
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);

    // The program closing: Yes and No only. A Yes whose save fails keeps the window and the
    // program, and the flag is cleared again.
    answerer.Forget();
    answerer.answers = {ui::vbYes};
    EXPECT_FALSE(main->close());
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().at(0).prompt,
              "Sonavel is closing, and this Clock has been changed, Do you want to save the changes?");
    EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion);
    // A refused close has to take the flag back. If it stayed set, the next close of this window
    // alone would use the program's wording and offer no Cancel.
    EXPECT_FALSE(State().bForceUnload);
    EXPECT_FALSE(main->bUnloading);
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);

    // No closes it, and the program with it; the flag stays set to the end.
    answerer.answers = {ui::vbNo};
    EXPECT_TRUE(main->close());
    // Three attempts: alone with Cancel (false), the program with Yes (true), the program with No
    // (true).
    EXPECT_EQ(editor->closingProgram, std::vector<bool>({false, true, true}));
    EXPECT_TRUE(State().bForceUnload);
    EXPECT_TRUE(main->bUnloading);
}

TEST_F(MainWindowTest, SideMenuTabsAndButtons)
{
    // The list counts from 1, so its size is one more than the number of buttons: 6 means five
    // buttons on tab 1, and 4 means three on tab 6.
    EXPECT_EQ(main->SideMenuButtons().size(), 6u); // index 0 and five buttons
    main->MenuTabMouseDown(70, 450);               // the last row of the tab picture: tab 6
    EXPECT_EQ(main->MenuTabIndex, 6);
    EXPECT_EQ(main->SideMenuButtons().size(), 4u);
    // Tab 6 uses buttons 1 to 3, so the fourth, left over from tab 1, must be out of sight.
    EXPECT_FALSE(main->sftMenu()[4]->isVisible() && main->sftMenu()[4]->isVisibleTo(main->picMenuTab()));
    // Buttons are reused between tabs: going back to tab 1 shows the fifth again, and the number
    // of button objects does not grow.
    const size_t made = main->sftMenu().size();
    // These are the edges of the clickable area: y 450 still hits the last tab and 451 misses, x
    // 70 hits and 63 misses. A miss leaves the tab as it is.
    main->MenuTabMouseDown(70, 451); // below the tabs: nothing
    main->MenuTabMouseDown(63, 10);  // left of the labels: nothing
    EXPECT_EQ(main->MenuTabIndex, 6);
    main->DisplayMenuTab(1);
    EXPECT_TRUE(main->sftMenu()[5]->isVisibleTo(main->picMenuTab()));
    EXPECT_EQ(main->sftMenu().size(), made);
    EXPECT_EQ(main->sftMenu()[2]->toolTip(), "Search for one or more Songs");
}

// A side-menu button whose window is not there is off, exactly as the menu entry of the same
// command; once the window's maker is registered the button lights up.
TEST_F(MainWindowTest, SideMenuButtonsAreOnlyOnWhenWhatTheyOpenIsThere)
{
    // `needs` lists every window that must be registered before the button is on. Where `menuItem`
    // is given, that menu entry must agree with the button.
    struct Case {
        int16_t tab;
        int32_t id;
        std::vector<const char*> needs; // none: the main window's own command
        const char* menuItem;           // the menu entry of the same command, if any
    };
    const Case cases[] = {
        {1, 1, {"frmSong"}, "mnuNewSong"},
        {1, 2, {"frmSearchForSong", "frmSongLinkSearchResults"}, nullptr},
        {1, 10, {"frmDeckViewer"}, "mnuSongDeck"},
        {1, 11, {"frmItemHistory"}, nullptr},
        {1, 12, {"frmItemHistory"}, nullptr},
        {2, 17, {"frmLink"}, "mnuNewLink"},
        {2, 18, {"frmSearchForLink", "frmSongLinkSearchResults"}, nullptr},
        {2, 26, {"frmDeckViewer"}, "mnuLinkDeck"},
        {2, 27, {"frmItemHistory"}, nullptr},
        {3, 33, {"frmClock"}, "mnuNewClock"},
        {3, 34, {"frmListClocks"}, nullptr},
        {3, 35, {"frmClockAssignments"}, nullptr},
        {3, 36, {"frmListClockAssignments"}, nullptr},
        {4, 49, {"frmShowRules"}, nullptr},
        {4, 50, {"frmListShowRules"}, nullptr},
        {4, 51, {"frmStationRules"}, nullptr},
        {4, 52, {"frmListStationRules"}, nullptr},
        {5, 129, {"frmSchedule"}, nullptr},
        {5, 130, {"frmSchedule"}, nullptr},
        {5, 131, {"frmScheduleViewer"}, nullptr},
        {5, 132, {"frmScheduleHistory"}, nullptr},
        {6, 145, {"frmSchedule"}, nullptr},
        {6, 146, {"frmSchedule"}, nullptr},
        {6, 147, {}, nullptr},
    };
    // Shows the tab anew, which also works out the buttons' state again, and then finds the button
    // by its Id. Both lists use the same index, so position i in one is position i in the other;
    // index 0 is skipped. The tab stays displayed afterwards.
    const auto button = [this](int16_t tab, int32_t id) -> QToolButton* {
        main->DisplayMenuTab(tab);
        const std::vector<SideMenuButton>& buttons = main->SideMenuButtons();
        for (size_t i = 1; i < buttons.size(); ++i)
            if (buttons[i].Id == id)
                return main->sftMenu()[i];
        return nullptr;
    };
    size_t seen = 0;
    for (int16_t tab = 1; tab <= 6; ++tab) {
        main->DisplayMenuTab(tab);
        // One is taken off for the unused index 0. The tabs have 5, 4, 4, 4, 4 and 3 buttons,
        // which makes the 24 rows of the table, so a new button without a row is noticed here.
        seen += main->SideMenuButtons().size() - 1;
    }
    EXPECT_EQ(seen, std::size(cases)) << "every button is in the table";

    for (const Case& c : cases) {
        QToolButton* b = button(c.tab, c.id);
        ASSERT_TRUE(b) << c.id;
        // No window is registered yet, so a button is on only if it needs none. In the table that
        // is the button with Id 147.
        EXPECT_EQ(b->isEnabled(), c.needs.empty()) << c.id;
        if (c.menuItem) {
            EXPECT_EQ(b->isEnabled(), main->Item(c.menuItem)->isEnabled()) << c.id;
        }
    }
    // Registering the last of the windows a button needs lights it up.
    MainWindow::MainServices& services = MainWindow::Services();
    // Registrations last from row to row. Id 2 registers frmSongLinkSearchResults, for example, so
    // Id 18 later finds it there and registers only frmSearchForLink. That is why names already
    // available are skipped: their button could no longer be checked as off on their account.
    for (const Case& c : cases) {
        for (const char* needed : c.needs) {
            const QString need = QString::fromLatin1(needed);
            if (MainWindow::Available(need))
                continue;
            EXPECT_FALSE(button(c.tab, c.id)->isEnabled()) << c.id << " without " << needed;
            // The schedule window has a service of its own and is not in the table of makers. A
            // function that returns null is enough, since the test looks at the button's state and
            // does not click it.
            if (need == "frmSchedule")
                services.ScheduleWindow = [] { return static_cast<MainWindow::iScheduleWindow*>(nullptr); };
            else
                services.WindowMakers[need] = [] { return new QWidget; };
        }
        EXPECT_TRUE(button(c.tab, c.id)->isEnabled()) << c.id;
    }
}

// New Item (Ctrl+N) opens the card of the side menu's tab: off while that card's window is not
// there, and on the tabs without cards.
TEST_F(MainWindowTest, NewItemNeedsTheCardOfTheTab)
{
    QAction* newItem = main->Item("mnuNewCurrent");
    ASSERT_TRUE(newItem);
    // Only the link card is registered, so New Item is on for tab 2 and off for the others listed,
    // whether they lack the window or have no card at all.
    MainWindow::Services().WindowMakers["frmLink"] = [] { return new QWidget; };
    struct Case {
        int16_t tab;
        bool enabled;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{4, false}, Case{6, false}}) {
        main->DisplayMenuTab(c.tab);
        EXPECT_EQ(newItem->isEnabled(), c.enabled) << c.tab;
    }
}

// File > Print Setup chooses the printer every window prints on.
TEST_F(MainWindowTest, PrintSetupChoosesTheProgramsPrinter)
{
    const QString pdf = testsupport::TestPath("chosen.pdf");
    // Answers the printer dialog in place of a person: the request is filled in and true accepts
    // it. An output file without a printer name makes the program's printer write PDF.
    answerer.printerSetupRule = [pdf](ui::PrinterSetupRequest& request) {
        request.printerName.clear();
        request.outputFile = pdf;
        return true;
    };
    ASSERT_TRUE(main->Item("mnuFilePageSetup")->isEnabled());
    main->Click("mnuFilePageSetup");
    EXPECT_EQ(answerer.Titles("PrinterSetup"), QStringList{"Print Setup"});
    EXPECT_EQ(ProgramPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(ProgramPrinter().outputFileName(), pdf);
}

namespace {

// Whether `shot` is `bare` with the picture of `key` drawn over it and nothing else, about the
// middle, at most `largest` pixels wide and high (a control may show it smaller than its icon size,
// and not quite square).
bool ShowsPicture(const QImage& shot, const QImage& bare, const QString& key, int largest)
{
    // Grows to the smallest rectangle that holds all differing pixels. A picture that fits the
    // shot must be at least that large, which gives the search below its starting size.
    QRect changed;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != bare.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // Two equal images mean that nothing was drawn, so no picture is shown.
    if (changed.isEmpty())
        return false;
    // The picture's own margins are clear: it may be larger than what it changed.
    for (int height = changed.height(); height <= largest; ++height)
        for (int width = changed.width(); width <= largest; ++width) {
            // If something else was drawn as well, such as text wider than `largest`, the
            // rectangle is already too wide and no size is tried; smaller extras fail in the exact
            // comparison.
            const QPixmap picture = ui::Picture(key, QSize(width, height));
            // Whole-number division may be one pixel off from the control's own centring: for a
            // width of 61 and a picture of 48 it gives 6, while the control may use 7. The shifts
            // from -1 to 1 cover both.
            const QPoint middle((shot.width() - width) / 2, (shot.height() - height) / 2);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Drawn as a widget's drawing is, premultiplied.
                    QImage expected = bare.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                    // The temporary painter has finished by the end of this statement, so the
                    // image is complete when it is compared.
                    QPainter(&expected).drawPixmap(middle + QPoint(dx, dy), picture);
                    if (expected.convertToFormat(QImage::Format_ARGB32) == shot)
                        return true;
                }
        }
    return false;
}

} // namespace

TEST_F(MainWindowTest, SideMenuButtonsShowTheirPicturesNeverTheirKeys)
{
    // Every image of the list is a picture of the set, the highlighted one on its backdrop.
    EXPECT_EQ(main->imgMenuIcons.size(), 48u);
    const QSize size(48, 48);
    for (const auto& [key, icon] : main->imgMenuIcons) {
        // The leading "hi" is cut off only if the rest is itself the name of a picture. A key that
        // merely begins with these letters keeps its full name and is compared as a plain picture.
        const QString plain = key.startsWith("hi") && ui::HasPicture(key.mid(2)) ? key.mid(2) : key;
        EXPECT_TRUE(ui::HasPicture(plain)) << key.toStdString();
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage picture = ui::Picture(plain, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (plain == key)
            EXPECT_EQ(image, picture) << key.toStdString();
        else
            EXPECT_NE(image, picture) << key.toStdString();
    }

    // Each button of each tab shows exactly its picture: its drawing is the bare button's with
    // the picture over it, and nothing else (no key's text).
    for (int16_t tab = 1; tab <= 6; ++tab) {
        // Done before the buttons are read, because the tabs share the same button objects and
        // displaying one gives them their icons.
        main->DisplayMenuTab(tab);
        testsupport::SaveWindowShot(*main->picMenuTab(), QStringLiteral("side-menu-tab%1").arg(tab));
        const int count = static_cast<int>(main->SideMenuButtons().size()) - 1;
        for (int i = 1; i <= count; ++i) {
            QToolButton* button = main->sftMenu()[i];
            const QString key = main->SideMenuButtons()[i].Key;
            SCOPED_TRACE(key.toStdString());
            // Drawn as it is when its window is there (a button without its window is greyed).
            const bool enabled = button->isEnabled();
            // The button is switched on for the drawing and set back to its former state at the
            // end of the round.
            button->setEnabled(true);
            const QImage shot = testsupport::WidgetImage(*button);
            const QIcon icon = button->icon();
            // Taking the icon off for one drawing gives the bare button. It is put back before
            // anything is compared, so the later drawings show it again.
            button->setIcon(QIcon());
            const QImage bare = testsupport::WidgetImage(*button);
            button->setIcon(icon);
            EXPECT_NE(shot, bare);
            EXPECT_TRUE(ShowsPicture(shot, bare, key, size.width()));

            // The highlighted picture has a backdrop, so the plain picture alone can no longer
            // explain the difference from the bare button.
            main->SideMenuHighlight(i, true);
            const QImage lit = testsupport::WidgetImage(*button);
            EXPECT_FALSE(ShowsPicture(lit, bare, key, size.width()));
            int backdrop = 0;
            for (int y = 0; y < lit.height(); ++y)
                for (int x = 0; x < lit.width(); ++x)
                    backdrop += lit.pixel(x, y) == QColor(230, 230, 160).rgb() ? 1 : 0;
            // More than a tenth of the pixels must have the backdrop's exact colour; on a button
            // of 60 by 60 that is more than 360 of 3600.
            EXPECT_GT(backdrop, lit.width() * lit.height() / 10) << "the lit backdrop";
            main->SideMenuHighlight(i, false);
            // Taking the highlight off must give back the very same drawing, pixel for pixel.
            EXPECT_EQ(testsupport::WidgetImage(*button), shot);
            button->setEnabled(enabled);
        }
    }

    // The side logo is the program's logo on the panel's grey.
    auto* panel = static_cast<SideMenuPanel*>(main->picMenuTab());
    // The expected logo is built by hand in the same steps: a grey ground, then the logo drawn
    // over it. The format matters, since QImage equality includes it.
    QImage logo(80, 80, QImage::Format_RGB32);
    logo.fill(QColor(198, 198, 198));
    QPainter(&logo).drawImage(QPoint(0, 0), ui::PictureImage("logo", QSize(80, 80)));
    EXPECT_EQ(panel->picLogo, logo);
    main->resize(900, 700);
    testsupport::SaveWindowShot(*main, "main-window");
}

TEST_F(MainWindowTest, ScheduleButtonsNeedTheSchedulingRightOnTheClick)
{
    // The right is taken away in the directory after the login: the check reads it from there.
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    ASSERT_TRUE(directory->CurrentUser());
    // Looked up in the directory by its reference, so the row changed below is certain to exist.
    VTDirectory::ContactPtr user = directory->FindContactByReference(directory->CurrentUser()->Reference);
    ASSERT_TRUE(user);
    // (A user cannot change their own rights through the directory: the test writes the row.)
    directory->database()->Execute("UPDATE ProgramRights SET CanSchedule = 0 WHERE Contact = ? AND Application = ?",
                                   {user->Reference, int(VTDirectory::appSonavel)});
    // Tab 5 has four buttons, and each click must be turned down with its own message, in the
    // order of the buttons. No schedule window is registered in this test, so the check of the
    // right comes before the window is needed.
    main->DisplayMenuTab(5);
    answerer.Forget();
    for (int i = 1; i <= 4; ++i)
        main->SideMenuClick(i);
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList({"You do not have the correct Access Rights to Schedule",
                           "You do not have the correct Access Rights to Un-Schedule",
                           "You do not have the correct Access Rights to View the Schedule",
                           "You do not have the correct Access Rights to View the Schedule History"}));
}

// The side menu's viewer opens loaded on today: a day without a log says so, and the loading
// picture never stands over the lists when no load runs.
TEST_F(MainWindowTest, TheScheduleViewerOfTheSideMenuLoadsTodayAndShowsNoLoadingPicture)
{
    // Registers the real windows, which the other tests of the side menu do without; only then can
    // the click open a viewer.
    InstallProgramServices();
    answerer.Forget();
    main->DisplayMenuTab(5);
    main->SideMenuClick(3);
    // The viewer is found through the program's list of open windows. Exactly one is expected; the
    // boxes shown are printed on failure, as they tell why none came.
    const std::vector<iScheduleViewerWindow*> viewers = State().Windows.OfType<iScheduleViewerWindow>();
    ASSERT_EQ(viewers.size(), 1u) << answerer.BoxTexts().join(" | ").toStdString();
    EXPECT_EQ(viewers[0]->CurrentDate(), vbrt::DateToOleDay(QDate::currentDate()));
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"There is no Scheduled Log for this day"}));
    // The list gives the viewer's interface, which is not a widget type, so a dynamic_cast is
    // needed to reach its controls.
    auto* window = dynamic_cast<QWidget*>(viewers[0]);
    ASSERT_NE(window, nullptr);
    // Lets pending events run first, so that the loading picture is judged after anything the
    // opening had queued.
    QApplication::processEvents();
    const auto* loading = window->findChild<QWidget*>(QStringLiteral("picLoadingLog"));
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("lvwLog"))->isVisible());
}

TEST_F(MainWindowTest, HistoryButtonsSayWhenThereIsNoHistory)
{
    answerer.Forget();
    main->DisplayMenuTab(1);
    // The fourth button of the songs' tab. The new station has no songs, so one message appears in
    // place of a history window.
    main->SideMenuClick(4);
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(answerer.BoxTexts().at(0),
              "There is no Song History available - this may be because no songs have been entered,\n"
              "or there are no schedule logs available.");
}

TEST_F(MainWindowTest, NoPrimaryPlayoutSystemHidesThePlayoutMenu)
{
    bool setup = true;
    // The station has no primary system set, so the menu is hidden, the pointer is null and the
    // word used for items is the general one.
    main->SetupPrimaryPlayoutSystem(setup);
    EXPECT_FALSE(main->Item("mnuPlayoutSystem")->isVisible());
    EXPECT_EQ(State().HardDiskItemWord, "H/Disk");
    EXPECT_EQ(State().PrimaryPlayoutSystem, nullptr);
}

TEST_F(MainWindowTest, LogRemovalAsksOnceAWeekOnlyWhenSomethingWasScheduledAndNeverForTooFewDays)
{
    clsSVDatabase* database = ProgramDatabase();
    ASSERT_TRUE(database && database->SVDatabase);
    // A fixed day keeps the weekly limit independent of the real date: the calls below all happen
    // on day 45000.
    main->Today = [] { return 45000; };
    bool setup = false;
    answerer.Forget();
    main->SetupPrimaryPlayoutSystem(setup); // nothing scheduled yet
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());

    {
        // One row with scheduled entries is enough to make the removal worth asking about. It is
        // written after the first call, which had to stay silent.
        jet::RecordsetPtr history = database->SVDatabase->OpenTable("ScheduleHistory");
        history->AddNew();
        history->SetValue("Week", 6000);
        history->SetValue("Scheduled", QString(168, QLatin1Char('1')));
        history->Update();
        history->Close();
    }
    answerer.answers = {ui::vbNo};
    main->SetupPrimaryPlayoutSystem(setup);
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    // The No was recorded as this week's answer, so the count stays at 1 although the same call
    // would otherwise ask again.
    main->SetupPrimaryPlayoutSystem(setup); // answered No this week
    EXPECT_EQ(answerer.BoxTexts().size(), 1);

    // Setting the last run back to 0 lifts the weekly limit. What keeps the next call quiet is
    // then the age of 0 days and not the earlier answer.
    DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, "AutoRemoveLogsLastRun", 0, 0, true);
    DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, "AutoRemoveLogsDays", "0", 90, true);
    main->SetupPrimaryPlayoutSystem(setup);
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    // The menu command obeys the same rule: with an age of 0 it does not ask either.
    main->mnuExpireHistories_Click();
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
}

TEST_F(MainWindowTest, LoginRightsSetTheMenus)
{
    VTDirectory::ContactPtr user = Sonavel_FN::Directory()->CurrentUser();
    ASSERT_TRUE(user);
    EXPECT_TRUE(main->Item("mnuSettings")->isEnabled());
    // The rights are changed on the object the directory holds as current user; the menus follow
    // only when ContactLogin reads them again.
    user->ProgramRights.CanAdminister = false;
    user->DirectoryRights.CanEditContacts = false;
    main->ContactLogin();
    EXPECT_FALSE(main->Item("mnuSettings")->isEnabled());
    EXPECT_FALSE(main->Item("mnuUsers")->isEnabled());
    // Items whose window is not built are shown disabled.
    EXPECT_FALSE(main->Item("mnuNewSong")->isEnabled());
}

// A copy that fails leaves the data folder where it was, in the program and in the settings.
TEST_F(StartupSettingsTest, MoveDatabaseFolderThatCannotCopyKeepsTheDataFolder)
{
    MakeStation("Station.mdb");
    State().DataFolder = DataFolder();
    const QString target = testsupport::TestPath("play/SONAVEL");
    // A file cannot replace a folder of the same name, so this makes the copy fail even though the
    // answer given is Yes.
    MakeFolder(target + "/Station.mdb"); // a folder where the copy must go
    answerer.answers = {ui::vbYes};      // replace it, should the copy ask
    EXPECT_FALSE(Sonavel_FN::MoveDatabaseFolder(DataFolder(), target, true));
    EXPECT_EQ(State().DataFolder, DataFolder());
    // Both places must still name the old folder. If only the setting had moved on, the next start
    // would look for the databases in a target that does not have them.
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath", ""),
              DataFolder());
}

// The child windows live in the area the main window gives the program-wide state; one that
// refuses to close stops Change Working Database and leaves the database and its menus as they were.
TEST_F(MainWindowTest, ChangeWorkingDatabaseDoesNothingWhileAChildRefusesToClose)
{
    EXPECT_EQ(State().MainMdiArea, main->MdiArea());
    auto* editor = new Printable;
    editor->refuseClose = true;
    QMdiSubWindow* frame = main->ShowChild(editor);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(main->MdiArea()->subWindowList().contains(frame));
    answerer.Forget();
    // The child's refusal comes before any question and before the database is closed, so no box
    // appears and the menus, side menu and database stay in use.
    main->mnuChangeDB_Click();
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    ASSERT_NE(ProgramDatabase(), nullptr);
    EXPECT_NE(ProgramDatabase()->SVDatabase, nullptr);
    EXPECT_TRUE(main->Item("mnuSong")->isEnabled());
    EXPECT_TRUE(main->picMenuTab()->isVisibleTo(main.get()));
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
    // The child is allowed to close again before the window is destroyed. The shared state must
    // then drop its pointer to the area, which went with the window.
    editor->refuseClose = false;
    main.reset();
    EXPECT_EQ(State().MainMdiArea, nullptr);
}

// Removal ages below one day or that are no number remove nothing and ask nothing; an age that
// reaches back before the earliest date asks, and removes nothing.
TEST_F(MainWindowTest, RemovalAgesBelowOneDayOrNotANumberRemoveNothing)
{
    clsSVDatabase* database = ProgramDatabase();
    ASSERT_TRUE(database && database->SVDatabase);
    main->Today = [] { return 45000; };
    {
        jet::RecordsetPtr history = database->SVDatabase->OpenTable("ScheduleHistory");
        history->AddNew();
        history->SetValue("Week", 6000);
        history->SetValue("Scheduled", QString(168, QLatin1Char('1')));
        history->Update();
        history->Close();
    }
    // Counts the rows afresh through a query at each call, so a removal in the current round would
    // be seen.
    auto historyRows = [database] {
        jet::RecordsetPtr rows = database->SVDatabase->OpenSnapshot("SELECT COUNT(*) FROM ScheduleHistory");
        const int count = rows->Value(0).toInt();
        rows->Close();
        return count;
    };
    // "0.4" is a number but less than one day, and "nan" can be parsed as one, yet neither may
    // ask. 1e300 is a valid age that reaches back too far, so it does ask.
    struct Case {
        QString days;
        bool asks;
    } cases[] = {{"0", false}, {"0.4", false}, {"-7", false},  {"abc", false},
                 {"", false},  {"nan", false}, {"1e300", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days.toStdString());
        // Each round starts without an earlier run, or the weekly limit would silence the second
        // and later rows whatever their age.
        DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, "AutoRemoveLogsLastRun", 0, 0, true);
        DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, "AutoRemoveLogsDays", c.days, 90, true);
        answerer.Forget();
        answerer.answers = {ui::vbYes, ui::vbYes};
        bool setup = false;
        main->SetupPrimaryPlayoutSystem(setup);
        main->mnuExpireHistories_Click();
        // Two calls can ask, the check at the start and the menu command, so a row that asks gives
        // 2 boxes and the others 0. Both are answered Yes, and still the row stays.
        EXPECT_EQ(answerer.BoxTexts().size(), c.asks ? 2 : 0);
        EXPECT_EQ(historyRows(), 1);
        // An error left by one age must not carry over into the next round.
        vbrt::Err().Clear();
    }
}

namespace {

// Makes the folder and everything in it another account's (nobody:nogroup), as the installed
// folders of the shared settings belong to root and the program's group.
bool GiveToAnotherAccount(const QString& folder)
{
    // execute returns the exit code of the command, or a negative value if it could not run, so
    // only 0 counts as done. Giving files away takes root.
    return QProcess::execute("chown", {"-R", "nobody:nogroup", folder}) == 0;
}

} // namespace

// A user outside the group that owns the settings every user shares, and the directory of users
// beside them, is told why the start stops and how to join the group: in a box at a window, on the
// ending's line when unattended. A cancelled chooser of a first start says so on that line.
TEST_F(StartupSettingsTest, AStartTheSharedSettingsStopNamesWhyAndTheGroupThatWouldGiveThem)
{
    const QString registry = testsupport::TestPath("shared/registry");
    // Kept so that the end of the test can point the settings back at the fixture's own file.
    const QByteArray ownMachine = qgetenv("SONAVEL_MACHINE_REGISTRY");
    struct Case {
        const char* what;
        bool fresh; // nothing in the shared folder yet, the first start's questions answered
        bool unattended;
    } cases[] = {
        {"installed, from the menu", false, false},
        {"installed, unattended", false, true},
        {"a fresh install, after No and Choose", true, false},
    };
    // The rest depends on chown to an account and group that must exist, so the test is skipped
    // where that cannot work.
    if (::geteuid() != 0 || !getpwnam("nobody") || !getgrnam("nogroup"))
        GTEST_SKIP() << "only root can give the shared folder to another account (nobody:nogroup)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row builds the folder from nothing. Its files belong to another account by the end
        // of a round, and the fresh row needs them to be absent.
        QDir(registry).removeRecursively();
        ASSERT_TRUE(MakeFolder(registry));
        qputenv("SONAVEL_MACHINE_REGISTRY", QFile::encodeName(registry + "/machine.ini"));
        if (!c.fresh) {
            // Comes after the environment variable is set, so the settings are written to the
            // shared file and not to the fixture's own.
            PresetSettings();
            VTDirectory::clsVTDirectoryLocal made;
            bool failed = true;
            made.OpenDefault(true, failed);
            ASSERT_FALSE(failed) << made.LastError().toStdString();
            // The directory was opened only to create its file; it is closed before the file is
            // given away.
            made.CloseDirectoryDatabase();
            // Outsiders can do nothing with this file and may only read the settings at 0664. The
            // message names both alike, since the program needs to read and write them.
            ASSERT_EQ(::chmod(QFile::encodeName(registry + "/Directory.mdb").constData(), 0660), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(registry + "/machine.ini").constData(), 0664), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(registry).constData(), 02775), 0);
        // Last step of the preparation: from here on the folder and its files belong to
        // nobody:nogroup, and a user outside that group is left with the rights of others.
        ASSERT_TRUE(GiveToAnotherAccount(registry));
        Sonavel_FN::ResetStartupState();
        answerer.Forget();
        answerer.answers = {ui::vbNo};
        answerer.defaultFolder = DataFolder();
        Sonavel_FN::Startup().CommandLineAsTyped =
            QString("/NOPREVCHECK /Profile=Profile1") + (c.unattended ? " /SCHEDULE /QUIT" : "");
        int exitCode = 0;
        QString detail;
        {
            // Declared before the window, so it is destroyed after it: the window's whole life,
            // its destructor included, falls under the guard. The exit code and text are copied
            // out because the window is gone after the block.
            testsupport::NoPermissionOverride outsider;
            frmMain main;
            EXPECT_FALSE(main.Load());
            exitCode = main.ExitCode;
            detail = main.ExitDetail;
        }
        // The unattended row switches both of these on for the whole process; they are put back
        // for the next row.
        ui::SetUnattended(false);
        State().ScheduledStart = false;
        EXPECT_EQ(exitCode, MainWindow::exitSettingsStopped);
        const QString who = VTDirectory::RunningAccount();
        // Both files are named in one message, also in the fresh row, where neither exists yet and
        // the folder's rights decide.
        for (const char* named : {"/Directory.mdb", "/machine.ini"})
            EXPECT_TRUE(detail.contains(registry + named + ", cannot be read and written by this user (" + who + ")"))
                << detail.toStdString();
        EXPECT_TRUE(detail.contains("The group nogroup gives its members that; to join it, an administrator runs "
                                    "\"adduser " +
                                    who + " nogroup\", then " + who + " logs in again."))
            << detail.toStdString();
        // The text is the same either way; only the place differs. An unattended start has nobody
        // to close a box, so the reason goes to the exit detail alone.
        const QStringList shown = answerer.BoxTexts();
        if (c.unattended)
            EXPECT_FALSE(shown.contains(detail)) << "no window";
        else
            EXPECT_TRUE(shown.contains(detail)) << shown.join("\n---\n").toStdString();
    }
    qputenv("SONAVEL_MACHINE_REGISTRY", ownMachine);
    Sonavel_FN::ResetStartupState();
}

TEST_F(StartupSettingsTest, ACancelledChooserOfAFirstStartEndsWithALineThatSaysSo)
{
    // As on any first start, both values are removed; No then passes the question and the chooser
    // is cancelled.
    Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "PromptedForBelvoraSetup");
    Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath");
    answerer.answers = {ui::vbNo};
    answerer.defaultFolder = testsupport::Reply::Cancel();
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /Profile=Profile1";
    frmMain main;
    EXPECT_FALSE(main.Load());
    // A cancel ends with the same exit code as unusable shared settings, so the detail text is
    // what tells the two apart.
    EXPECT_EQ(main.ExitCode, MainWindow::exitSettingsStopped);
    EXPECT_EQ(main.ExitDetail, "the choice of the data folder was cancelled");
    EXPECT_EQ(answerer.BoxTexts().size(), 1) << "the question only: the person cancelled";
}
