#pragma once
// The main window: the program's start-up and shut-down, the child-window area, the menus, the
// side menu and the strips around the child area. Its members are defined in one file per area:
//   frmMain.cpp              the frame, the strips, the logo and the hooks of child windows;
//   frmMainStartup.cpp       the start-up sequence;
//   frmMainShutdown.cpp      the shut-down;
//   frmMainDatabase.cpp      the working database choice and the database-dependent controls;
//   frmMainPlayout.cpp       the primary playout system and the removal of old logs;
//   frmMainMenus.cpp         the menu bar and its commands;
//   frmMainSideMenu.cpp      the side menu;
//   frmMainChildCommands.cpp the commands on the active child window and the pop-up menus;
//   frmMainLogin.cpp         the login events and the directory commands.

#include "app/audio/Belvora_Audio.h"
#include "platform/directory/Directory.h"

#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class RecorderStrip;
class _iDBCallback;
class cDatabases;
class clsSVDatabase;
namespace ItemDrag {
struct Item;
}
class ChildWindowCommands;
class GlissRecorder;
class SideMenuPanel;
class MdiLogoFilter;
class frmMainHost;
namespace ui {
class UserInputFilter;
}

namespace MainWindow {

// How a run of the program ended (its exit code). The README's table of exit codes says the same.
enum StartupResult : int {
    exitOK = 0,                    // the start-up (and the scheduling and sends asked for) succeeded
    exitDialogNeeded = 3,          // an unattended run would have needed a dialog (the ui seam)
    exitComputerRefused = 10,      // operating system, shell library, database engine or screen
    exitAlreadyRunning = 11,       // another copy was brought to the front
    exitSettingsStopped = 12,      // the start-up settings stopped (profile, data folder, directory)
    exitLoginFailed = 13,          // no user could be logged in
    exitNoDatabase = 14,           // no open database to schedule, or the start's choice cancelled
    exitNoScheduleRight = 15,      // the user logged in may not schedule
    exitScheduleNotAvailable = 16, // the Schedule window is not available
    exitSchedulingFailed = 17,     // the scheduling (a day log not put in place) or a send failed
    exitNamedDatabaseRefused = 18, // an unattended run named no station database of this version
};

// The text printed for an exit code.
QString StartupResultText(int result);

// One row of the menu bar's table (frmMainMenus.cpp).
struct MenuRow;

} // namespace MainWindow

// One record of the side menu's button table.
struct SideMenuButton {
    int32_t Id = 0;
    QString Key;
    QString HighlightKey;
    QString ToolTip;
};

class frmMain : public QMainWindow, public Belvora_Audio::iPlayerNoticeReceiver {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // ---- Start-up (frmMainStartup.cpp) -------------------------------------------------------
    // Runs the whole start-up. Returns true when the program goes on running (the main window is
    // shown); false when it ended (closed before it was shown, or closed again by "/QUIT"). The
    // exit code is in ExitCode.
    bool Load();
    int ExitCode = MainWindow::exitOK;
    // What the start-up knows of a non-zero ending beyond its code's text (the database it
    // refused); empty when the code says it all.
    QString ExitDetail;
    // The screen's size in pixels (the screen test of the start-up); tests replace it.
    std::function<QSize()> ScreenSize;

    // ---- Public members read by other windows ----
    bool bFullyLoaded = false;
    bool bUnloading = false;
    bool bPrinting = false;
    int16_t MenuTabIndex = 1;
    QWidget* DockedForm = nullptr;
    QString SVSetChOpenDatabase;
    // The tab the Database Settings command opens its window on (4: the backups).
    int32_t DatabaseSettingsTab = 0;
    bool ProgressStopRequested = false;
    // The program's own audio browser for picking items (none unless the primary system browses).
    QPointer<QWidget> PickerAudioBrowser;

    // ---- Working database (frmMainDatabase.cpp) ----
    void ChooseSVDatabase(const QString& OpenDatabaseFileName);
    void ShowDatabaseControls(const QString& Title);
    void HideDatabaseControls();
    bool CloseDBWindows();
    void mnuChangeDB_Click();
    void mnuUpgradeSV2Database_Click();
    // The main window as the database chooser's callback.
    std::shared_ptr<_iDBCallback> DatabaseCallback() const { return m_dbCallback; }
    bool AlreadyOpened() const { return m_alreadyOpened; }
    // The station's side logo (the default picture unless the database has its own).
    QPixmap imgSideLogo;

    // ---- Primary playout system (frmMainPlayout.cpp) ----
    void SetupPrimaryPlayoutSystem(bool& SetupPrimary);
    void mnuExpireHistories_Click();
    // Today's day number (tests replace it).
    std::function<int32_t()> Today;

    // ---- Login (frmMainLogin.cpp) ----
    void ContactLogin();
    void mnuLogin_Click();
    // Shows the contact window of that contact (an open one of the same contact first); null when
    // refused or not available.
    QWidget* OpenContactWindow(const VTDirectory::ContactPtr& contact);

    // ---- Menus (frmMainMenus.cpp) ----
    // A menu item (or a whole menu, by its menu name) by control name; null when there is none.
    QAction* Item(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    // Runs a menu item's command as a click would.
    void Click(const QString& name);

    // ---- Side menu (frmMainSideMenu.cpp) ----
    void DisplayMenuTab(int16_t Tab);
    // The tab choice of a mouse press on the panel at (x, y) panel pixels.
    void MenuTabMouseDown(int x, int y);
    void SideMenuClick(int index);
    void SideMenuHighlight(int index, bool on);
    // Whether the side-menu button of that id can do anything: every window or command it needs is
    // there (what its menu entry needs).
    static bool SideMenuButtonAvailable(int32_t id);
    QWidget* picMenuTab() const;
    // The buttons, index 1 up (index 0 is not a button).
    const std::vector<QToolButton*>& sftMenu() const { return m_sftMenu; }
    const std::vector<SideMenuButton>& SideMenuButtons() const { return m_sideButtons; }
    // The image list of the side-menu buttons, by key.
    std::map<QString, QIcon> imgMenuIcons;

    // ---- Child window commands (frmMainChildCommands.cpp) ----
    // The active child window's content; null when none is active.
    QWidget* ActiveChildWindow() const;
    void mnuFile_Opening();
    void mnuFileClose_Click();
    void mnuFilePrint_Click();
    // Deck pop-up moves: K is 0, 25, 50 or 75.
    static int16_t RandomDeckPosition(int16_t K);
    // The hidden pop-up menu of that name (mnuClock, mnuDeckView, mnuPopupEdit,
    // mnuPopupScheduleViewer); null for any other name.
    QMenu* PopupMenu(const QString& name) const;

    // ---- Frame (frmMain.cpp) ----
    QMdiArea* MdiArea() const { return m_mdi; }
    void SubclassMDIClient();
    void UnsubclassMDIClient();
    bool LogoInstalled() const { return m_logoFilter != nullptr; }
    // The logo the client area shows; its top-left pixel is the background colour.
    QImage LogoImage;
    // Draws the logo centred on an area of that size.
    QImage DrawLogo(const QSize& area) const;
    void WindowOpened(const QString& Caption, QWidget* window);
    void UpdateWindowCaption(const QString& Caption, QWidget* window);
    void WindowClosed(QWidget* window);
    void PlayerStatusNotice(int32_t Code, int16_t Player, int32_t Extra) override;
    void cmdProgressStop_Click();
    void LayoutProgressStrip();
    QWidget* picProgress = nullptr;
    QProgressBar* prgProgress = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdProgressStop = nullptr;
    QWidget* picPlayer = nullptr;
    QWidget* picRecorder = nullptr;
    // The recorder strip inside picRecorder (its recorder is connected with the recorder's start).
    RecorderStrip* recorderStrip = nullptr;
    // The recorder control (never shown); its events go to the cart players' recording operations.
    GlissRecorder* glRecorder = nullptr;
    // Shows a new child window in the area (or as its own window when there is no area).
    QMdiSubWindow* ShowChild(QWidget* window);

    // ---- Drops and audio picks (frmMainDrop.cpp) ----
    // Opens the window that belongs to an item dropped on the client area: the card of an audio
    // item (new when it has none), of a song or link, a collection, or a log entry's item.
    void DropItem(const ItemDrag::Item& item);
    // Lets the user choose an audio reference in the picker browser, moved first to the reference
    // when one is given; the owner, when given, is disabled meanwhile. Empty when the user closed
    // or cancelled the picker, when the main window is unloading, and at once without a picker.
    QString PickAudioItem(QWidget* owner, const QString& reference);

    // The shut-down's two stages (frmMainShutdown.cpp); closeEvent runs them.
    void QueryUnload(bool& Cancel);
    void Unload();
    bool Unloaded() const { return m_unloaded; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SideMenuPanel;
    void BuildFrame();
    void BuildMenus();
    void BuildPopupMenus();
    // Lends the pop-up menus, the one-window opener and the side logo through the services
    // holder; the destructor takes them back.
    void LendServices();
    static void TakeBackServices();
    void BuildSideMenu();
    // Lets the client area take the program's item drags.
    void InstallDropTarget();
    // Enables each side-menu button, and New Item, by what it needs.
    void EnableSideMenuButtons();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                     const std::function<void()>& handler = {}, const QString& window = QString(),
                     const QKeySequence& shortcut = QKeySequence());
    QMenu* AddMenu(QMenu* parent, const QString& name, const QString& caption);
    // Adds the menu or item of one row of the menu bar's table.
    void AddMenuRow(const MainWindow::MenuRow& row);
    // What choosing that row's item does (nothing for an item kept hidden).
    std::function<void()> MenuRowHandler(const MainWindow::MenuRow& row);
    void SetItemEnabled(const QString& name, bool enabled);
    void SetItemVisible(const QString& name, bool visible);
    void LightStep(const QString& key, const QString& caption);
    bool EndStartup(int result);
    // The start-up's steps (frmMainStartup.cpp), in the order Load takes them. Each that can stop
    // the start-up says so; Load ends it with the step's exit code.
    const QString& ReadCommandLine();
    bool ComputerAccepted(const QString& line);
    void ShowStartupSplash();
    // The exit code that refuses the station an unattended run names (exitOK: none refused).
    int CheckNamedStation();
    void SetUpCartPlayers(bool belvora, const QString& line);
    // True when the Wendral opened (after the file locations were asked for, when needed).
    bool OpenWendral();
    bool LogInAtStartup();
    // The database the command line names (a run's named station first); empty for none.
    QString StartupDatabaseCandidate(const QString& line) const;
    void OpenStartupDatabase(const QString& line);
    void ShowStartedFrame(const QString& line);
    // Opens the chosen database as the working one (frmMainDatabase.cpp): its controls, side logo
    // and playout systems. False when it did not open.
    bool OpenWorkingDatabase(clsSVDatabase& database, cDatabases& library, const QString& file,
                             const QString& description);
    void RunSchedulingPass();
    void RunSchedulingCommand();
    void OpenWindowByName(const QString& name, bool bringToFront = true);
    // The side menu's Schedule Viewer: a new viewer on today and the current hour.
    void OpenScheduleViewerOnToday();
    void OpenSingleWindow(const QString& name);
    void ChildCommand(const std::function<bool(ChildWindowCommands&)>& command);
    void SetupPlayoutMenu(const QString& adapterClass);
    void AutoRemoveLogs();
    void UpdatePlayoutSystems();
    void OpenHistoryWindow(int32_t kind, const QString& table, const QString& firstLine);
    void AudioBrowserCommand(int32_t checkMode);
    void DatabaseSettingsCommand();

    QMdiArea* m_mdi = nullptr;
    SideMenuPanel* m_menuTab = nullptr;
    std::vector<QToolButton*> m_sftMenu;
    std::vector<SideMenuButton> m_sideButtons;
    std::map<QString, QAction*> m_items;
    std::map<QString, QMenu*> m_menus;
    // The window an item opens, for items that are only enabled while it can be made.
    std::map<QAction*, QString> m_itemWindows;
    std::map<QString, QPointer<QWidget>> m_singleWindows;
    std::shared_ptr<_iDBCallback> m_dbCallback;
    std::unique_ptr<frmMainHost> m_host;
    QStringList m_installedCommands;
    MdiLogoFilter* m_logoFilter = nullptr;
    bool m_logoDrawn = false; // LogoImage holds the default logo
    QMetaObject::Connection m_loginLink;
    bool m_alreadyOpened = false;
    // The station database an unattended run named, checked by the start-up (empty: none named).
    // It is opened as named, never replaced by the data folder's only database.
    QString m_namedStation;
    // Why the last database chosen was refused as damaged (empty when it was not).
    QString m_damagedStation;
    // The person cancelled the database chooser of the last choice (nothing was opened).
    bool m_choiceCancelled = false;
    // An unattended run ("/SCHEDULE /QUIT") has no user: from the start-up's first step until the
    // window goes, the input given to any window is dropped (not only while the run's scheduling
    // holds the run flag: its sends, and everything after, take none either).
    std::unique_ptr<ui::UserInputFilter> m_unattendedInput;
    bool m_unloaded = false;
    bool m_loading = false;
};
