/*
 * Builds the main window's menu bar from a table and carries out what its items do. BuildMenus
 * walks kMenuRows in order, AddMenuRow turns a row into a menu or an action through AddMenu and
 * AddItem, and MenuRowHandler turns the row's MenuAction into the closure that runs when the
 * action is triggered. Rows refer to their parents by name and the name is looked up as the row is
 * added, so a menu has to come before its contents. The same names are the keys of m_items and
 * m_menus, through which items are later enabled, shown or clicked. Windows meant to exist once
 * are shared between handlers through m_singleWindows.
 */
#include "app/main/frmMain.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/CommandGuard.h"
#include "app/main/frmMainHelp.h"
#include "app/playout/frmPlayoutSystem.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

using MainWindow::MakeWindow;

// Makes one action at the end of menu, which must not be null, and registers it under name. The
// window argument is the key passed to MainWindow::Available: a window name, or "cmd:" and an item
// name for command rows. Should a name be used twice, the later action takes over the lookup in
// m_items while the earlier one stays in its menu.
QAction* frmMain::AddItem(QMenu* menu, const QString& name, const QString& caption,
                          const std::function<void()>& handler, const QString& window, const QKeySequence& shortcut)
{
    // A separator is a QAction too, so it gets a name and an entry in m_items like an item, and
    // SetItemVisible can hide it together with the items it divides.
    QAction* action = caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(name);
    // Rows without a shortcut arrive here with key code 0, which QKeySequence counts as empty.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // An empty handler leaves the action unconnected, so choosing it does nothing. The handler and
    // the name are captured by value because both parameters are references that may end with this
    // call, while the action lives on.
    if (handler)
        connect(action, &QAction::triggered, this, [handler, name] { MainWindow::RunGuarded(name, handler); });
    m_items[name] = action;
    // The needed window is remembered as well as tested, because SetItemEnabled must apply the
    // same condition later. An item with no need is left out of m_itemWindows and starts enabled.
    if (!window.isEmpty()) {
        m_itemWindows[action] = window;
        action->setEnabled(MainWindow::Available(window));
    }
    return action;
}

// A null parent puts the menu on the menu bar itself. The result is registered twice: in m_menus
// so that rows can be added to it, and in m_items through its menuAction, so that SetItemEnabled
// and SetItemVisible work on a whole menu by the same name as on an item.
QMenu* frmMain::AddMenu(QMenu* parent, const QString& name, const QString& caption)
{
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus[name] = menu;
    m_items[name] = menu->menuAction();
    return menu;
}

// Gives null for an unknown name and, unlike operator[], adds no entry to the map. The methods
// below test the result, so a wrong name makes them do nothing.
QAction* frmMain::Item(const QString& name) const
{
    const auto found = m_items.find(name);
    return found == m_items.end() ? nullptr : found->second;
}

// Gives null for an unknown name. BuildMenus uses the results for mnuFile and mnuWindow without a
// test, so those two rows must stay in the table under these names.
QMenu* frmMain::Menu(const QString& name) const
{
    const auto found = m_menus.find(name);
    return found == m_menus.end() ? nullptr : found->second;
}

// The enabled argument is a request that a missing window overrides. Asking for mnuPad to be
// enabled while frmPad is not available leaves it disabled; asking for it to be disabled always
// succeeds.
void frmMain::SetItemEnabled(const QString& name, bool enabled)
{
    QAction* action = Item(name);
    if (!action)
        return;
    // The lookup is by action, not by name. An action without an entry has no condition, and
    // availability is asked anew on each call instead of being kept from when the menu was built.
    const auto needs = m_itemWindows.find(action);
    action->setEnabled(enabled && (needs == m_itemWindows.end() || MainWindow::Available(needs->second)));
}

// Can show an item that its table row hid at the start, since Hidden is applied just once, when
// the row is added.
void frmMain::SetItemVisible(const QString& name, bool visible)
{
    if (QAction* action = Item(name))
        action->setVisible(visible);
}

// Goes through the action's own trigger, so the handler runs under RunGuarded just as when the
// user chooses the item. A disabled or unknown item is passed over silently.
void frmMain::Click(const QString& name)
{
    if (QAction* action = Item(name); action && action->isEnabled())
        action->trigger();
}

// Makes a new window at each call, so the same name can be open several times; OpenSingleWindow is
// the counterpart that reuses one. Raising needs the sub-window returned by ShowChild, so it is
// skipped when there is none.
void frmMain::OpenWindowByName(const QString& name, bool bringToFront)
{
    ui::SetMousePointer(ui::vbHourglass);
    QWidget* window = MakeWindow(name);
    if (QMdiSubWindow* sub = ShowChild(window); sub && bringToFront)
        sub->raise();
    ui::SetMousePointer(ui::vbDefault);
}

// Shows the one window kept under this name, making it first when there is none. The QPointer
// becomes null by itself when the window is destroyed, so a deleted window is made again, while
// one that was merely hidden is shown once more with its state intact.
void frmMain::OpenSingleWindow(const QString& name)
{
    // The reference is to the map entry itself, so the assignment below is what later calls and
    // the Lookup and Browse handlers find. A first call for a name creates an empty entry here.
    QPointer<QWidget>& single = m_singleWindows[name];
    if (!single) {
        single = MakeWindow(name);
        // When the window cannot be made the entry stays null, so the next call simply tries
        // again.
        if (!single)
            return;
        ShowChild(single);
    }
    // Inside the MDI area the visible frame is the sub-window around the widget, so that is what
    // has to be activated, shown and raised. A widget without such a parent is its own frame.
    QWidget* frame = single;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(single->parentWidget())) {
        frame = sub;
        m_mdi->setActiveSubWindow(sub);
    }
    frame->show();
    frame->raise();
}

// Opens another audio browser, up to a limit of five. A checkMode of 0 gives a plain browser;
// another value is handed to the browser and its items are then displayed straight away.
void frmMain::AudioBrowserCommand(int32_t checkMode)
{
    int open = 0;
    // Browsers are recognised by interface among all widgets of the application, so hidden ones
    // count as well. The browser held in PickerAudioBrowser is left out and does not use up one of
    // the five places.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* browser = dynamic_cast<iAudioBrowser*>(widget); browser && widget != PickerAudioBrowser.data())
            ++open;
    // The count is taken before the new window is made: with four open the fifth is still allowed,
    // with five the command stops here.
    if (open >= 5) {
        ui::MsgBox(QStringLiteral("You cannot have more than 5 Audio Browser windows open simultaneously"),
                   ui::vbExclamation);
        return;
    }
    ui::SetMousePointer(ui::vbHourglass);
    QWidget* window = MakeWindow(QStringLiteral("frmAudioBrowser"));
    auto* browser = dynamic_cast<iAudioBrowser*>(window);
    // The mode is set before the window is shown and the items are displayed after it, so
    // DisplayHDItems already runs in the chosen mode. The cast gives null for a null window or one
    // without the interface, and both steps are then skipped.
    if (browser && checkMode != 0)
        browser->SetCheckCartMode(checkMode);
    ShowChild(window);
    if (browser && checkMode != 0)
        browser->DisplayHDItems();
    ui::SetMousePointer(ui::vbDefault);
}

// Runs the settings window to its end before returning, because what follows depends on a flag the
// window may set. The order is fixed: clear bPlayoutChanged, show the window, wait for it to
// close, then read the flag.
void frmMain::DatabaseSettingsCommand()
{
    // Refused before anything is touched, so neither the flag nor the mouse pointer changes while
    // scheduling runs.
    if (RefusedWhileSchedulingRuns())
        return;
    ui::SetMousePointer(ui::vbHourglass);
    // The one playout-changed flag: set by the playout systems page and the Add/Edit dialog.
    PlayoutDialogLinks().bPlayoutChanged = false;
    // Guarded: the window deletes itself once closed, while the loop below still asks for it.
    if (QPointer<QWidget> window = MakeWindow(QStringLiteral("frmDatabaseSettings"))) {
        if (auto* tabs = dynamic_cast<iDatabaseSettingsTabs*>(window.data()))
            tabs->SelectTab(DatabaseSettingsTab);
        // Closing then also deletes the window, which turns the QPointer null; without this
        // attribute each use would leave a hidden window behind as a child of the main window.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A dialog of the main window, which the window manager keeps it above.
        window->setParent(this, Qt::Dialog);
        // Qt ignores a change of modality on a visible window, so this comes before show. The
        // setParent call with window flags hides the widget, which makes the explicit show
        // necessary.
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        ui::SetMousePointer(ui::vbDefault);
        // A nested event loop: it sleeps until events arrive and handles them, so the program
        // keeps painting and reacting while this method waits. It ends as soon as the window is
        // hidden or deleted, whichever is noticed first.
        while (window && window->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Needed when the window could not be made: the block above, with its own reset, was then
    // skipped and the hourglass would stay.
    ui::SetMousePointer(ui::vbDefault);
    // Without a window the flag is still false from the reset above, and SetupPrimaryPlayoutSystem
    // is called with false.
    bool changed = PlayoutDialogLinks().bPlayoutChanged;
    SetupPrimaryPlayoutSystem(changed);
}

namespace MainWindow {

// What choosing a menu row's item does.
enum class MenuAction {
    Nothing,          // nothing (an item kept hidden)
    Open,             // a new window of Argument
    Single,           // the one window of Argument, made when it is not open
    Modal,            // a window of Argument shown modally until it closes
    Command,          // the command of the item's own name, which the item needs ("cmd:" and the name)
    Lookup,           // the lookup table editor on the table Argument
    Browse,           // the information browser on the branch Argument
    Collections,      // the collections window on tab Number
    Deck,             // the deck viewer: the song decks, or the link decks when Number is 1
    Reorganise,       // the re-organiser on the items of kind Number
    AudioBrowser,     // a new audio browser in check mode Number (0: none)
    DatabaseSettings, // the database settings window on the main window's chosen tab
    Call,             // Call
};

// One row of the menu bar: a menu (of the bar when it has no parent) or an item of its parent.
struct MenuRow {
    // For a menu row just the name, parent, caption, Hidden and Disabled are used; Action, Number,
    // Needs, Shortcut and the rest are read for items alone.
    bool IsMenu = false;
    // Must name a menu whose row comes earlier in the table. An item always needs a parent, since
    // AddItem adds to it without a test; leaving it null is meant for the menus of the bar.
    const char* Parent = nullptr;
    // The key in m_items and m_menus, and for a Command row also the name of the command that is
    // run, so renaming such a row changes what it does.
    const char* Name = nullptr;
    const char* Caption = nullptr;    // "-": a separator
    // Takes precedence over Caption when set. It is called once, as the row is added, so the text
    // does not follow later changes.
    QString (*CaptionOf)() = nullptr; // a caption made when the menus are built
    MenuAction Action = MenuAction::Nothing;
    const char* Argument = nullptr; // a window, a lookup table or a browser branch
    // Its meaning depends on Action: a tab, a kind of deck or item, or a check mode. The actions
    // that use none of these ignore it.
    int Number = 0;
    // A plain function pointer, so the lambdas in the table can capture nothing and receive the
    // main window as their argument. It must be set when Action is Call, because the handler calls
    // it without a test.
    void (*Call)(frmMain&) = nullptr;
    // Not read for Command rows, whose need is formed from the name. Null means the item has no
    // condition.
    const char* Needs = nullptr; // the window without which the item stays disabled
    QKeyCombination Shortcut = QKeyCombination::fromCombined(0);
    // Hidden and Disabled are starting states. Later calls of SetItemVisible and SetItemEnabled
    // can lift them.
    bool Hidden = false;
    bool Disabled = false;
};

} // namespace MainWindow

namespace {

using MainWindow::MenuAction;
using MainWindow::MenuRow;
using enum MenuAction;
using namespace Sonavel_FN;

// Shows a window modally in front of the main window until it closes.
void showModal(frmMain& main, const QString& name)
{
    // Returns only after the window is closed, so a caller can put what should happen afterwards
    // on its next line. If the window cannot be made it returns at once, and the caller's next
    // line runs all the same.
    if (QPointer<QWidget> window = MakeWindow(name)) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setParent(&main, Qt::Dialog);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        while (window && window->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Adds an entry to the directory history. The notes say which group of settings was opened, such
// as "Audio Settings"; callers write it after their settings window call has returned.
void settingsChanged(const QString& notes)
{
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, Sonavel_FN::dhaSettingsChanged,
                                    QStringLiteral("Sonavel Settings Changed"), notes, 1);
}

// The menu bar, menu by menu, in order: each menu before its items.
const MenuRow kMenuRows[] = {
    // File
    {.IsMenu = true, .Name = "mnuFile", .Caption = "&File"},
    {.IsMenu = true, .Parent = "mnuFile", .Name = "mnuFileNew", .Caption = "&New"},
    {.Parent = "mnuFileNew",
     .Name = "mnuNewSong",
     .Caption = "&Song",
     .Action = Call,
     .Call = [](frmMain&) { OpenNewSongCard(); },
     .Needs = "frmSong"},
    {.Parent = "mnuFileNew",
     .Name = "mnuNewLink",
     .Caption = "&Link",
     .Action = Call,
     .Call = [](frmMain&) { OpenNewLinkCard(); },
     .Needs = "frmLink"},
    {.Parent = "mnuFileNew",
     .Name = "mnuNewClock",
     .Caption = "&Clock",
     .Action = Call,
     .Call = [](frmMain&) { OpenNewClock(); },
     .Needs = "frmClock"},
    {.Parent = "mnuFileNew", .Name = "mnuNewSep", .Caption = "-"},
    {.Parent = "mnuFileNew",
     .Name = "mnuNewCurrent",
     .Caption = "&New Item",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             // What Ctrl+N makes follows MenuTabIndex: 1 gives a song card, 2 a link card and 3 a
             // clock. With another value the item does nothing.
             if (main.MenuTabIndex == 1)
                 OpenNewSongCard();
             else if (main.MenuTabIndex == 2)
                 OpenNewLinkCard();
             else if (main.MenuTabIndex == 3)
                 OpenNewClock();
         },
     .Shortcut = Qt::CTRL | Qt::Key_N},
    {.Parent = "mnuFile",
     .Name = "mnuFileClose",
     .Caption = "&Close",
     .Action = Call,
     .Call = [](frmMain& main) { main.mnuFileClose_Click(); },
     .Shortcut = Qt::CTRL | Qt::Key_F4},
    {.Parent = "mnuFile", .Name = "mnuFileBar2", .Caption = "-"},
    {.IsMenu = true, .Parent = "mnuFile", .Name = "mnuFileImport", .Caption = "&Import/Upgrade/Restore"},
    {.Parent = "mnuFileImport",
     .Name = "mnuUpgradeSV2Database",
     .Caption = "Upgrade &Sonavel v2 Database",
     .Action = Call,
     .Call = [](frmMain& main) { main.mnuUpgradeSV2Database_Click(); },
     .Hidden = true},
    {.Parent = "mnuFileImport", .Name = "mnuImportFromAnotherSchedulerSep", .Caption = "-", .Hidden = true},
    {.Parent = "mnuFileImport",
     .Name = "mnuImportFromAnotherScheduler",
     .Caption = "&Import from another Scheduler",
     .Action = Modal,
     .Argument = "frmImportDatabase",
     .Needs = "frmImportDatabase"},
    {.Parent = "mnuFileImport",
     .Name = "mnuImportFromReports",
     .Caption = "Import from other scheduler's exported &reports",
     .Hidden = true},
    {.Parent = "mnuFileImport",
     .Name = "mnuImportFromExcel",
     .Caption = "Import from E&xcel Spreadsheet",
     .Hidden = true},
    {.Parent = "mnuFileImport", .Name = "mnuRestoreBackupSep", .Caption = "-"},
    {.Parent = "mnuFileImport",
     .Name = "mnuRestoreBackup",
     .Caption = "Restore a Database from a backup ",
     .Action = Command},
    {.Parent = "mnuFile", .Name = "mnuFileBar3", .Caption = "-"},
    {.Parent = "mnuFile",
     .Name = "mnuFilePageSetup",
     .Caption = "Print Set&up...",
     .Action = Call,
     .Call = [](frmMain& main) { ProgramPrinterSetup(&main); }},
    {.Parent = "mnuFile",
     .Name = "mnuFilePrint",
     .Caption = "&Print...",
     .Action = Call,
     .Call = [](frmMain& main) { main.mnuFilePrint_Click(); },
     .Shortcut = Qt::CTRL | Qt::Key_P},
    {.Parent = "mnuFile", .Name = "mnuFileBar4", .Caption = "-", .Hidden = true},
    {.Parent = "mnuFile", .Name = "mnuFileSend", .Caption = "Sen&d...", .Hidden = true},
    {.Parent = "mnuFile", .Name = "mnuFileDBChangeSep", .Caption = "-"},
    {.Parent = "mnuFile",
     .Name = "mnuChangeDB",
     .Caption = "Change &Working Database",
     .Action = Call,
     .Call = [](frmMain& main) { main.mnuChangeDB_Click(); }},
    {.Parent = "mnuFile", .Name = "mnuLoginSep", .Caption = "-"},
    {.Parent = "mnuFile",
     .Name = "mnuLogin",
     .Caption = "&Login as a different User",
     .Action = Call,
     .Call = [](frmMain& main) { main.mnuLogin_Click(); }},
    {.Parent = "mnuFile", .Name = "mnuFileBar6", .Caption = "-"},
    {.Parent = "mnuFile",
     .Name = "mnuFileExit",
     .Caption = "E&xit",
     .Action = Call,
     .Call = [](frmMain& main) { main.close(); }},

    // Songs
    {.IsMenu = true, .Name = "mnuSong", .Caption = "&Songs"},
    {.Parent = "mnuSong",
     .Name = "mnuViewSongCategories",
     .Caption = "&Categories",
     .Action = Lookup,
     .Argument = "SongCategories",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuSong",
     .Name = "mnuViewSongTypes",
     .Caption = "&Types",
     .Action = Lookup,
     .Argument = "SongTypes",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuSong",
     .Name = "mnuViewSongMedia",
     .Caption = "&Media",
     .Action = Lookup,
     .Argument = "Media",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuSong",
     .Name = "mnuViewSongGenders",
     .Caption = "&Genders",
     .Action = Lookup,
     .Argument = "Gender",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuSong",
     .Name = "mnuViewSongStyles",
     .Caption = "&Styles",
     .Action = Lookup,
     .Argument = "Styles",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuSong", .Name = "mnuSongTitlesSep", .Caption = "-"},
    {.Parent = "mnuSong",
     .Name = "mnuArtists",
     .Caption = "&Artist Names",
     .Action = Browse,
     .Argument = "ArtistNames",
     .Needs = "frmSVInformationBrowser"},
    {.Parent = "mnuSong",
     .Name = "mnuSongTitles",
     .Caption = "So&ng Titles",
     .Action = Browse,
     .Argument = "SongTitles",
     .Needs = "frmSVInformationBrowser"},
    {.Parent = "mnuSong", .Name = "mnuSongCollectionsSep", .Caption = "-"},
    {.Parent = "mnuSong",
     .Name = "mnuSongCollections",
     .Caption = "C&ollections",
     .Action = Collections,
     .Number = 0,
     .Needs = "frmCollections"},
    {.Parent = "mnuSong",
     .Name = "mnuArtistGroups",
     .Caption = "A&rtist Groups",
     .Action = Collections,
     .Number = 2,
     .Needs = "frmCollections"},
    {.Parent = "mnuSong", .Name = "mnuSongDeckSep", .Caption = "-"},
    {.Parent = "mnuSong",
     .Name = "mnuSongDeck",
     .Caption = "View Song &Decks",
     .Action = Deck,
     .Number = 0,
     .Needs = "frmDeckViewer"},
    {.Parent = "mnuSong",
     .Name = "mnuSongReorganiser",
     .Caption = "Song &Re-organiser",
     .Action = Reorganise,
     .Number = 0,
     .Needs = "frmReorganiser"},
    {.Parent = "mnuSong", .Name = "mnuSongDeckShuffleSep", .Caption = "-"},
    {.IsMenu = true, .Parent = "mnuSong", .Name = "mnuSongsAdvanced", .Caption = "Ad&vanced"},
    {.Parent = "mnuSongsAdvanced", .Name = "mnuShuffleSongDecks", .Caption = "&Shuffle Song Decks", .Action = Command},
    {.Parent = "mnuSongsAdvanced", .Name = "mnuRebuildSongDeck", .Caption = "&Rebuild Song Decks", .Action = Command},
    {.Parent = "mnuSongsAdvanced", .Name = "mnuSquashSongDecks", .Caption = "S&quash Song Decks", .Action = Command},

    // Links
    {.IsMenu = true, .Name = "mnuLinks", .Caption = "&Links"},
    {.Parent = "mnuLinks",
     .Name = "mnuViewLinkCategories",
     .Caption = "&Categories",
     .Action = Lookup,
     .Argument = "LinkCategories",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuLinks",
     .Name = "mnuViewLinkTypes",
     .Caption = "&Types",
     .Action = Lookup,
     .Argument = "LinkTypes",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuLinks",
     .Name = "mnuViewLinkGenders",
     .Caption = "&Genders",
     .Action = Lookup,
     .Argument = "Gender",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuLinks", .Name = "mnuLinkCollectionsSep", .Caption = "-"},
    {.Parent = "mnuLinks",
     .Name = "mnuLinkCollections",
     .Caption = "C&ollections",
     .Action = Collections,
     .Number = 1,
     .Needs = "frmCollections"},
    {.Parent = "mnuLinks", .Name = "mnuLinkDeckSep", .Caption = "-"},
    {.Parent = "mnuLinks",
     .Name = "mnuLinkDeck",
     .Caption = "View Link &Decks",
     .Action = Deck,
     .Number = 1,
     .Needs = "frmDeckViewer"},
    {.Parent = "mnuLinks",
     .Name = "mnuLinkReorganiser",
     .Caption = "Link &Re-organiser",
     .Action = Reorganise,
     .Number = 1,
     .Needs = "frmReorganiser"},
    {.Parent = "mnuLinks", .Name = "mnuLinkShuffleDeckSep", .Caption = "-"},
    {.IsMenu = true, .Parent = "mnuLinks", .Name = "mnuLinksAdvanced", .Caption = "Ad&vanced"},
    {.Parent = "mnuLinksAdvanced", .Name = "mnuShuffleLinkDecks", .Caption = "S&huffle Link Decks", .Action = Command},
    {.Parent = "mnuLinksAdvanced", .Name = "mnuRebuildLinkDecks", .Caption = "R&ebuild Link Decks", .Action = Command},
    {.Parent = "mnuLinksAdvanced", .Name = "mnuSquashLinkDecks", .Caption = "Sq&uash Link Decks", .Action = Command},

    // Playout
    {.IsMenu = true, .Name = "mnuPlayoutSystem", .Caption = "&Playout", .Hidden = true},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuHDBrowser",
     .Caption = "Display &Audio (Browser)",
     .Action = AudioBrowser,
     .Number = 0,
     .Needs = "frmAudioBrowser",
     .Shortcut = Qt::CTRL | Qt::Key_F1},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuPad",
     .Caption = "Cart &Pad",
     .Action = Open,
     .Argument = "frmPad",
     .Needs = "frmPad",
     .Shortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_F1},
    {.Parent = "mnuPlayoutSystem", .Name = "mnuPlayoutReportSep", .Caption = "-"},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuGeneralHDReport",
     .Caption = "&Run a General Cart Report",
     .Hidden = true},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuPlayoutCartsNotInDB",
     .Caption = "Show a Report of ALL Carts that are not in the Database",
     .Action = AudioBrowser,
     .Number = 1,
     .Needs = "frmAudioBrowser"},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuPlayoutMissingMusic",
     .Caption = "Show a Report of &Music Carts that are not in the Database",
     .Action = AudioBrowser,
     .Number = 3,
     .Needs = "frmAudioBrowser"},
    {.Parent = "mnuPlayoutSystem", .Name = "mnuPlayLogsReportSep", .Caption = "-"},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuPlayLogsReport",
     .Caption = "R&un a Cart Logs Report",
     .Action = Single,
     .Argument = "frmSearchCartLogs",
     .Needs = "frmSearchCartLogs"},
    {.Parent = "mnuPlayoutSystem", .Name = "mnuWDCategoryUpdateSep", .Caption = "-"},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuWDExportSongCatsToWD",
     .Caption = "Export Sonavel Category Names to the Wendral",
     .Action = Command},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuWDImportSongCatsFromWD",
     .Caption = "Import Wendral Category Names into Sonavel",
     .Action = Command},
    {.Parent = "mnuPlayoutSystem", .Name = "mnuHDUpdateSep", .Caption = "-"},
    {.Parent = "mnuPlayoutSystem",
     .Name = "mnuHDUpdateUtility",
     .Caption = "Belvora &Wendral Update Utility",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             QWidget* window = MakeWindow(QStringLiteral("frmWendralUpdate"));
             if (!window)
                 return;
             // A dialog of the main window, modal to it alone: the window manager keeps it above
             // the window it blocks, and it keeps its own frame hints.
             window->setParent(&main, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
             // Unlike showModal, this handler does not wait: it returns right after show, and the
             // blocking of the main window is left to Qt. The modality has to be set while the
             // window is still hidden.
             window->setWindowModality(Qt::WindowModal);
             window->setAttribute(Qt::WA_DeleteOnClose);
             // Because the window is deleted on closing, its destroyed signal marks the end of its
             // use, and the main window is then made active again. Passing main as the context
             // object drops the connection if main goes first.
             QObject::connect(window, &QObject::destroyed, &main, [&main] { main.activateWindow(); });
             window->show();
         },
     .Needs = "frmWendralUpdate",
     .Shortcut = Qt::CTRL | Qt::Key_U},

    // Reports and statistics
    {.IsMenu = true, .Name = "mnuReportsStats", .Caption = "&Reports && Statistics"},
    {.Parent = "mnuReportsStats",
     .Name = "mnuReports",
     .Caption = "Reports (Includes Copyright Report)",
     .Action = Single,
     .Argument = "frmReports",
     .Needs = "frmReports"},
    {.Parent = "mnuReportsStats", .Name = "mnuSongLinkReportsSep", .Caption = "-"},
    {.Parent = "mnuReportsStats",
     .Name = "mnuCategoryStatistics",
     .Caption = "View Song/Link Ca&tegory Statistics",
     .Action = Single,
     .Argument = "frmCategoryStatistics",
     .Needs = "frmCategoryStatistics"},

    // Contacts and users
    {.IsMenu = true, .Name = "mnuUsers", .Caption = "Contacts/&Users", .Disabled = true},
    {.Parent = "mnuUsers",
     .Name = "mnuUsersNew",
     .Caption = "Add &New Contact/User",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             // Without a directory the item does nothing. Otherwise a new contact is made first
             // and its window is opened on it.
             if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory())
                 main.OpenContactWindow(directory->NewContact(0));
         },
     .Needs = "frmContact"},
    {.Parent = "mnuUsers", .Name = "mnuDisplayAllUsersSep", .Caption = "-"},
    {.Parent = "mnuUsers",
     .Name = "mnuUsersDisplayAll",
     .Caption = "Display &All Contacts/Users",
     .Action = Single,
     .Argument = "frmContacts",
     .Needs = "frmContacts"},
    {.Parent = "mnuUsers", .Name = "mnuUserHistorySep", .Caption = "-"},
    {.Parent = "mnuUsers",
     .Name = "mnuUsersHistory",
     .Caption = "Display Directory History &Log",
     .Action = Single,
     .Argument = "frmDirectoryHistory",
     .Needs = "frmDirectoryHistory"},

    // Tools
    {.IsMenu = true, .Name = "mnuTools", .Caption = "&Tools"},
    {.Parent = "mnuTools",
     .Name = "mnuBackupRestore",
     .Caption = "Backup/Restore ",
     .Action = Command,
     .Disabled = true},
    {.Parent = "mnuTools", .Name = "mnuContactsSep", .Caption = "-"},
    {.Parent = "mnuTools", .Name = "mnuContacts", .Caption = "&Display Contacts", .Hidden = true},
    {.Parent = "mnuTools", .Name = "mnuUpdateCatLengthsSep", .Caption = "-", .Hidden = true},
    {.Parent = "mnuTools",
     .Name = "mnuUpdateCatLengths",
     .Caption = "&Update Average Category Lengths",
     .Action = Command},
    {.Parent = "mnuTools", .Name = "mnuCompactSep", .Caption = "-"},
    {.Parent = "mnuTools",
     .Name = "mnuCompactDatabase",
     .Caption = "Compact/Repair the current &Database",
     .Action = Command},
    {.Parent = "mnuTools",
     .Name = "mnuExpireHistories",
     .Caption = "&Remove Old Histories and Log Files",
     .Action = Call,
     .Call = [](frmMain& main) { main.mnuExpireHistories_Click(); }},
    {.Parent = "mnuTools", .Name = "mnuCopyDBInfoSep", .Caption = "-"},
    {.Parent = "mnuTools",
     .Name = "mnuCopyDBInfo",
     .Caption = "Cop&y Information to another Database",
     .Action = Single,
     .Argument = "frmCopyDBInfo",
     .Needs = "frmCopyDBInfo"},
    {.Parent = "mnuTools", .Name = "mnuValidateSep", .Caption = "-"},
    {.Parent = "mnuTools",
     .Name = "mnuValidate",
     .Caption = "Check the database structure is &Valid",
     .Action = Command},
    {.Parent = "mnuTools", .Name = "mnuSuggestASongSep", .Caption = "-"},
    {.Parent = "mnuTools",
     .Name = "mnuSuggestASong",
     .Caption = "&Suggest a Song",
     .Action = Single,
     .Argument = "frmOnTheFly",
     .Needs = "frmOnTheFly"},
    {.Parent = "mnuTools", .Name = "mnuUsersChangePassSep", .Caption = "-"},
    {.Parent = "mnuTools",
     .Name = "mnuUsersChangePassword",
     .Caption = "Change &Password",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             // Both a missing directory and a missing current user end in a null pointer here, and
             // the command then does nothing.
             VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
             if (const VTDirectory::ContactPtr user = directory ? directory->CurrentUser() : nullptr)
                 user->ChangePassword(&main);
         }},

    // Settings
    {.IsMenu = true, .Name = "mnuSettings", .Caption = "Settin&gs", .Disabled = true},
    {.Parent = "mnuSettings",
     .Name = "mnuDBSettings",
     .Caption = "&Database Settings",
     .Action = DatabaseSettings,
     .Needs = "frmDatabaseSettings"},
    {.Parent = "mnuSettings", .Name = "mnuPassOrderSep", .Caption = "-", .Hidden = true},
    {.Parent = "mnuSettings",
     .Name = "mnuPassOrder",
     .Caption = "&Scheduling Category Pass Order",
     .Action = Modal,
     .Argument = "frmPassOrder",
     .Needs = "frmPassOrder"},
    {.Parent = "mnuSettings", .Name = "mnuDBSettingsSep", .Caption = "-", .Hidden = true},
    {.Parent = "mnuSettings",
     .Name = "mnuViewOtherHardware",
     .Caption = "&Hardware Line Names",
     .Action = Lookup,
     .Argument = "Hardware",
     .Needs = "frmViewDataCategories"},
    {.Parent = "mnuSettings", .Name = "mnuBelvoraSettingsSep", .Caption = "-", .Hidden = true},
    {.Parent = "mnuSettings",
     .Name = "mnuAudioSettings",
     .Caption = "&Audio Settings",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             // The history entry comes second on purpose: showModal blocks, so it is written once
             // the window has closed.
             showModal(main, QStringLiteral("frmAudioSetup"));
             settingsChanged(QStringLiteral("Audio Settings"));
         },
     .Needs = "frmAudioSetup",
     .Hidden = true},
    {.Parent = "mnuSettings",
     .Name = "mnuBelvoraFileLocations",
     .Caption = "&Belvora File Locations",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             MainWindow::MainServices& services = MainWindow::Services();
             // This service may be unset. That is reported to the user, and no history entry is
             // written.
             if (!services.ShowFileLocations) {
                 MainWindow::NotAvailable(QStringLiteral("frmFileLocations"));
                 return;
             }
             services.ShowFileLocations(&main, true);
             settingsChanged(QStringLiteral("Belvora File Locations"));
             // Also optional, but its absence is passed over without a message, since the file
             // locations have been dealt with by then.
             if (services.ConnectWendralParts)
                 services.ConnectWendralParts(0, false);
         },
     .Hidden = true},
    {.Parent = "mnuSettings", .Name = "mnuDirectorySettingsSep", .Caption = "-"},
    {.Parent = "mnuSettings",
     .Name = "mnuDirectorySettings",
     .Caption = "Veltrane D&irectory Settings",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory())
                 directory->ShowSettings(&main);
         }},
    {.Parent = "mnuSettings", .Name = "mnuSVProgramSettingsSep", .Caption = "-"},
    {.Parent = "mnuSettings",
     .Name = "mnuSonavelSettings",
     .Caption = "&Sonavel Program Settings",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             // Cleared first so that a choice left from an earlier use cannot be taken for a new
             // one. Whatever is put in it while the settings window is open is what
             // ChooseSVDatabase receives below, and it is cleared again at the end.
             main.SVSetChOpenDatabase.clear();
             showModal(main, QStringLiteral("frmSVSettings"));
             // A database the window closed keeps its object but no file.
             clsSVDatabase* database = ProgramDatabase();
             // A database counts as open when the object, its SVDatabase and a file name are all
             // there. If one is missing, a database is chosen now; with an open one the settings
             // window's choice is dropped.
             if (!database || !database->SVDatabase || database->Filename.isEmpty())
                 main.ChooseSVDatabase(main.SVSetChOpenDatabase);
             main.SVSetChOpenDatabase.clear();
         },
     .Needs = "frmSVSettings"},

    // Window (the open windows are listed after its items)
    {.IsMenu = true, .Name = "mnuWindow", .Caption = "&Window"},
    {.Parent = "mnuWindow",
     .Name = "mnuWindowCascade",
     .Caption = "&Cascade",
     .Action = Call,
     .Call = [](frmMain& main) { main.MdiArea()->cascadeSubWindows(); }},
    {.Parent = "mnuWindow",
     .Name = "mnuWindowTileHorizontal",
     .Caption = "Tile &Horizontal",
     .Action = Call,
     .Call = [](frmMain& main) { ChildWindowPlacing::Tile(main.MdiArea(), Qt::Horizontal); }},
    {.Parent = "mnuWindow",
     .Name = "mnuWindowTileVertical",
     .Caption = "Tile &Vertical",
     .Action = Call,
     .Call = [](frmMain& main) { ChildWindowPlacing::Tile(main.MdiArea(), Qt::Vertical); }},
    {.Parent = "mnuWindow",
     .Name = "mnuWindowArrangeIcons",
     .Caption = "&Arrange Icons",
     .Action = Call,
     .Call =
         [](frmMain& main) {
             // Lines up the minimised windows in one row along the bottom edge, from left to
             // right. Three of them, each 200 wide and 30 high, in a viewport 600 high go to x 0,
             // 200 and 400, all at y 570. Windows that are not minimised keep their place and take
             // no room in the row.
             int x = 0;
             for (QMdiSubWindow* sub : main.MdiArea()->subWindowList())
                 if (sub->isMinimized()) {
                     sub->move(x, main.MdiArea()->viewport()->height() - sub->height());
                     x += sub->width();
                 }
         }},

    // Help
    {.IsMenu = true, .Name = "mnuHelp", .Caption = "&Help"},
    {.Parent = "mnuHelp", .Name = "mnuHelpContents", .Caption = "&Contents", .Action = Command},
    {.Parent = "mnuHelp", .Name = "mnuHelpSearch", .Caption = "&Search For Help On...", .Action = Command},
    {.Parent = "mnuHelp", .Name = "mnuTutorialsSep", .Caption = "-"},
    {.Parent = "mnuHelp", .Name = "mnuTutorials", .Caption = "&Tutorials", .Action = Command},
    {.Parent = "mnuHelp", .Name = "mnuHelpBar2", .Caption = "-"},
    {.Parent = "mnuHelp", .Name = "mnuHelpTip", .Caption = "T&ip of the Day", .Action = Command},
    {.Parent = "mnuHelp", .Name = "mnuHelpTipSep", .Caption = "-"},
    {.Parent = "mnuHelp",
     .Name = "mnuCreateSupportFile",
     .Caption = "Create &Veltrane Support File",
     .Action = Single,
     .Argument = "frmSupportFile",
     .Needs = "frmSupportFile"},
    {.Parent = "mnuHelp", .Name = "mnuCreateSupportFileSep", .Caption = "-"},
    {.Parent = "mnuHelp", .Name = "mnuUpdateInfo", .Caption = "&Update Information", .Action = Command},
    {.Parent = "mnuHelp", .Name = "mnuHelpBar1", .Caption = "-"},
    {.IsMenu = true, .Parent = "mnuHelp", .Name = "mnuVeltrane", .Caption = "Veltrane On the Web"},
    {.Parent = "mnuVeltrane", .Name = "mnuForum", .Caption = "Veltrane &Forum", .Action = Command},
    {.Parent = "mnuVeltrane",
     .Name = "mnuVeltraneSupportWebsite",
     .Caption = "Online Technical &Support ",
     .Action = Command},
    {.Parent = "mnuVeltrane", .Name = "mnuVeltraneWebsiteSep", .Caption = "-"},
    {.Parent = "mnuVeltrane", .Name = "mnuVeltraneWebsite", .Caption = "Veltrane &Home Page", .Action = Command},
    {.Parent = "mnuVeltrane", .Name = "mnuForumSep", .Caption = "-"},
    {.Parent = "mnuVeltrane", .Name = "mnuSVHomepage", .CaptionOf = frmMainHelp::SVHomepageCaption, .Action = Command},
    {.Parent = "mnuHelp", .Name = "mnuHelpAboutSep", .Caption = "-"},
    {.Parent = "mnuHelp", .Name = "mnuHelpAbout", .Caption = "&About Sonavel...", .Action = Command},
};

// Hides or disables a menu or an item its row keeps so.
void applyRowState(QAction* action, const MenuRow& row)
{
    // Works in one direction: a flag that is false leaves the action alone instead of showing or
    // enabling it. Otherwise an item that AddItem disabled for want of its window would be enabled
    // again here.
    if (row.Hidden)
        action->setVisible(false);
    if (row.Disabled)
        action->setEnabled(false);
}

} // namespace

// Translates a row into the closure that AddItem connects. The closures hold copies of the strings
// and numbers they need, not the row, and run long after this method has returned. Those that
// capture this need the main window to be alive, which holds because it is also the receiver of
// the connection.
std::function<void()> frmMain::MenuRowHandler(const MainWindow::MenuRow& row)
{
    using enum MainWindow::MenuAction;
    const QString name = QString::fromLatin1(row.Name);
    const QString argument = QString::fromLatin1(row.Argument);
    switch (row.Action) {
    case Nothing:
        // An empty function, which AddItem does not connect. The table uses this for separators
        // and for items that are kept hidden.
        return {};
    case Open:
        return [this, argument] { OpenWindowByName(argument); };
    case Single:
        return [this, argument] { OpenSingleWindow(argument); };
    case Modal:
        return [this, argument] { showModal(*this, argument); };
    case Command:
        // The command is found by the item's own name. AddMenuRow asks for the matching "cmd:"
        // key, so the item is disabled while that key is not available.
        return [name] { MainWindow::RunCommand(name); };
    case Lookup:
        // All lookup tables share one editor window. Choosing the song categories and then the
        // media brings the same window forward and switches its table from SongCategories to
        // Media.
        return [this, argument] {
            OpenSingleWindow(QStringLiteral("frmViewDataCategories"));
            // The entry is read after OpenSingleWindow, which may just have filled it. If the
            // window could not be made the cast of null gives null and the table name is not set.
            if (auto* editor =
                    dynamic_cast<iLookupTableEditor*>(m_singleWindows[QStringLiteral("frmViewDataCategories")].data()))
                editor->SetTableName(argument);
        };
    case Browse:
        // Works like Lookup: artist names and song titles are two branches of the same browser
        // window, so the second choice moves the open browser to its branch.
        return [this, argument] {
            OpenSingleWindow(QStringLiteral("frmSVInformationBrowser"));
            if (auto* b = dynamic_cast<iInformationBrowser*>(
                    m_singleWindows[QStringLiteral("frmSVInformationBrowser")].data()))
                b->ShowBranch(argument);
        };
    case Collections:
        // Makes a new window at each choice, unlike Lookup and Browse. The tab is set before
        // ShowChild, so the window first appears on the right one.
        return [this, tab = int32_t(row.Number)] {
            QWidget* window = MakeWindow(QStringLiteral("frmCollections"));
            if (auto* c = dynamic_cast<iCollectionsTabs*>(window))
                c->SetDisplayTab(tab);
            ShowChild(window);
        };
    case Deck:
        // Number is reduced to a yes or no: 1 asks for the link decks, any other value for the
        // song decks. The deck is chosen before the window is shown.
        return [this, link = row.Number == 1] {
            QWidget* window = MakeWindow(QStringLiteral("frmDeckViewer"));
            if (auto* d = dynamic_cast<iDeckDisplay*>(window))
                d->DisplayDeck(link);
            ShowChild(window);
        };
    case Reorganise:
        // The song and link items share one re-organiser, kept in m_singleWindows but handled
        // without OpenSingleWindow. Choosing songs loads kind 0; choosing links while that window
        // is still there reuses it and loads kind 1 in place of the songs.
        return [this, kind = int16_t(row.Number)] {
            QPointer<QWidget>& single = m_singleWindows[QStringLiteral("frmReorganiser")];
            if (!single)
                single = MakeWindow(QStringLiteral("frmReorganiser"));
            if (auto* r = dynamic_cast<iReorganiser*>(single.data())) {
                // A window without a parent has not been placed yet, so ShowChild is for the newly
                // made one; an already placed window just gets its items reloaded. Loading comes
                // after showing in both cases.
                if (!single->parentWidget())
                    ShowChild(single);
                r->LoadItems(kind);
            }
        };
    case AudioBrowser:
        return [this, mode = int32_t(row.Number)] { AudioBrowserCommand(mode); };
    case DatabaseSettings:
        return [this] { DatabaseSettingsCommand(); };
    case Call:
        // The function pointer is copied out of the row, and the main window is passed to it at
        // the moment of the click.
        return [this, call = row.Call] { call(*this); };
    }
    // Reached only by a value outside the enumeration; the item then has no handler, as with
    // Nothing.
    return {};
}

// Adds one table row to the menus built so far. For example, mnuNewSong finds its parent
// mnuFileNew in m_menus because that row was added just before it.
void frmMain::AddMenuRow(const MainWindow::MenuRow& row)
{
    const QString name = QString::fromLatin1(row.Name);
    const QString caption = row.CaptionOf ? row.CaptionOf() : QString::fromLatin1(row.Caption);
    // An unknown parent name gives the same null as no parent: a menu would then land on the menu
    // bar, and an item would have nothing to be added to.
    QMenu* parent = row.Parent ? Menu(QString::fromLatin1(row.Parent)) : nullptr;
    if (row.IsMenu) {
        // A menu gets no handler, need or shortcut, so its row state is all that is left to apply.
        applyRowState(AddMenu(parent, name, caption)->menuAction(), row);
        return;
    }
    // A command item needs its command ("cmd:" and the item's name).
    const QString needs =
        row.Action == MenuAction::Command ? QStringLiteral("cmd:") + name : QString::fromLatin1(row.Needs);
    // The row state comes last because AddItem sets the enabled state itself. mnuBackupRestore
    // shows why: with its command available AddItem enables it, and its Disabled flag then has to
    // win.
    applyRowState(AddItem(parent, name, caption, MenuRowHandler(row), needs, QKeySequence(row.Shortcut)), row);
}

// Meant to run once for a main window, since a second run would add all menus again beside the
// first ones. The signals can be connected only after the loop, when the menus exist.
void frmMain::BuildMenus()
{
    for (const MenuRow& row : kMenuRows)
        AddMenuRow(row);

    connect(Menu(QStringLiteral("mnuFile")), &QMenu::aboutToShow, this, &frmMain::mnuFile_Opening);

    // The Window menu lists the open windows after its items, the active one checked.
    QMenu* window = Menu(QStringLiteral("mnuWindow"));
    // This unnamed separator marks where the list of windows begins. It is added after the table's
    // rows, so they all stand before it and survive the clearing below.
    QAction* listStart = window->addSeparator();
    connect(window, &QMenu::aboutToShow, this, [this, window, listStart] {
        // A copy of the list is walked, because removing an action changes the menu's own list.
        const QList<QAction*> actions = window->actions();
        bool after = false;
        for (QAction* a : actions) {
            // The test comes before the marker check, so the marker itself stays and just what
            // follows it goes. With the marker followed by two window entries from the last
            // opening, those two are removed. Removing takes an entry out of the menu at once,
            // while deleteLater puts off its destruction until control is back in the event loop.
            if (after)
                window->removeAction(a), a->deleteLater();
            if (a == listStart)
                after = true;
        }
        // The list is made anew at each opening, so closed windows drop out and changed titles
        // show without the menu having to follow the windows in between.
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            QAction* a = window->addAction(sub->windowTitle());
            a->setCheckable(true);
            a->setChecked(sub == m_mdi->activeSubWindow());
            // Triggering a checkable action also flips its check mark, but that does not last: the
            // next opening builds the entries again and checks the window that is active then.
            connect(a, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
        }
    });
}
