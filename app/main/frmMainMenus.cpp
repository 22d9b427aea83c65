#include "app/main/frmMain.h"

#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/main/frmMainHelp.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>

using MainWindow::MakeWindow;

QAction* frmMain::AddItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler,
                          const QString& window, const QKeySequence& shortcut)
{
    QAction* action = caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (handler)
        connect(action, &QAction::triggered, this, [handler] { handler(); });
    m_items[name] = action;
    if (!window.isEmpty()) {
        m_itemWindows[action] = window;
        action->setEnabled(MainWindow::Available(window));
    }
    return action;
}

QMenu* frmMain::AddMenu(QMenu* parent, const QString& name, const QString& caption)
{
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus[name] = menu;
    m_items[name] = menu->menuAction();
    return menu;
}

QAction* frmMain::Item(const QString& name) const
{
    const auto found = m_items.find(name);
    return found == m_items.end() ? nullptr : found->second;
}

QMenu* frmMain::Menu(const QString& name) const
{
    const auto found = m_menus.find(name);
    return found == m_menus.end() ? nullptr : found->second;
}

void frmMain::SetItemEnabled(const QString& name, bool enabled)
{
    QAction* action = Item(name);
    if (!action)
        return;
    const auto needs = m_itemWindows.find(action);
    action->setEnabled(enabled && (needs == m_itemWindows.end() || MainWindow::Available(needs->second)));
}

void frmMain::SetItemVisible(const QString& name, bool visible)
{
    if (QAction* action = Item(name))
        action->setVisible(visible);
}

void frmMain::Click(const QString& name)
{
    if (QAction* action = Item(name); action && action->isEnabled())
        action->trigger();
}

void frmMain::OpenWindowByName(const QString& name, bool bringToFront)
{
    ui::SetMousePointer(ui::vbHourglass);
    QWidget* window = MakeWindow(name);
    if (QMdiSubWindow* sub = ShowChild(window); sub && bringToFront)
        sub->raise();
    ui::SetMousePointer(ui::vbDefault);
}

void frmMain::OpenSingleWindow(const QString& name)
{
    QPointer<QWidget>& single = m_singleWindows[name];
    if (!single) {
        single = MakeWindow(name);
        if (!single)
            return;
        ShowChild(single);
    }
    QWidget* frame = single;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(single->parentWidget())) {
        frame = sub;
        m_mdi->setActiveSubWindow(sub);
    }
    frame->show();
    frame->raise();
}

void frmMain::AudioBrowserCommand(int32_t checkMode)
{
    int open = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* browser = dynamic_cast<iAudioBrowser*>(widget); browser && widget != PickerAudioBrowser.data())
            ++open;
    if (open >= 5) {
        ui::MsgBox(QStringLiteral("You cannot have more than 5 Audio Browser windows open simultaneously"), ui::vbExclamation);
        return;
    }
    ui::SetMousePointer(ui::vbHourglass);
    QWidget* window = MakeWindow(QStringLiteral("frmAudioBrowser"));
    auto* browser = dynamic_cast<iAudioBrowser*>(window);
    if (browser && checkMode != 0)
        browser->SetCheckCartMode(checkMode);
    ShowChild(window);
    if (browser && checkMode != 0)
        browser->DisplayHDItems();
    ui::SetMousePointer(ui::vbDefault);
}

void frmMain::DatabaseSettingsCommand()
{
    ui::SetMousePointer(ui::vbHourglass);
    bPlayoutChanged = false;
    if (QWidget* window = MakeWindow(QStringLiteral("frmDatabaseSettings"))) {
        if (auto* tabs = dynamic_cast<iDatabaseSettingsTabs*>(window))
            tabs->SelectTab(DatabaseSettingsTab);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        ui::SetMousePointer(ui::vbDefault);
        while (window && window->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ui::SetMousePointer(ui::vbDefault);
    bool changed = bPlayoutChanged;
    SetupPrimaryPlayoutSystem(changed);
}

void frmMain::BuildMenus()
{
    using namespace Sonavel_FN;
    auto open = [this](const QString& name) { return [this, name] { OpenWindowByName(name); }; };
    auto single = [this](const QString& name) { return [this, name] { OpenSingleWindow(name); }; };
    auto command = [](const QString& item) { return [item] { MainWindow::RunCommand(item); }; };
    auto cmd = [](const QString& item) { return QStringLiteral("cmd:") + item; };
    auto lookup = [this](const QString& table) {
        return [this, table] {
            OpenSingleWindow(QStringLiteral("frmViewDataCategories"));
            if (auto* editor = dynamic_cast<iLookupTableEditor*>(m_singleWindows[QStringLiteral("frmViewDataCategories")].data()))
                editor->SetTableName(table);
        };
    };
    auto browser = [this](const QString& branch) {
        return [this, branch] {
            OpenSingleWindow(QStringLiteral("frmSVInformationBrowser"));
            if (auto* b = dynamic_cast<iInformationBrowser*>(m_singleWindows[QStringLiteral("frmSVInformationBrowser")].data()))
                b->ShowBranch(branch);
        };
    };
    auto collections = [this](int32_t tab) {
        return [this, tab] {
            QWidget* window = MakeWindow(QStringLiteral("frmCollections"));
            if (auto* c = dynamic_cast<iCollectionsTabs*>(window))
                c->SetDisplayTab(tab);
            ShowChild(window);
        };
    };
    auto deck = [this](bool link) {
        return [this, link] {
            QWidget* window = MakeWindow(QStringLiteral("frmDeckViewer"));
            if (auto* d = dynamic_cast<iDeckDisplay*>(window))
                d->DisplayDeck(link);
            ShowChild(window);
        };
    };
    auto reorganiser = [this](int16_t kind) {
        return [this, kind] {
            QPointer<QWidget>& single = m_singleWindows[QStringLiteral("frmReorganiser")];
            if (!single)
                single = MakeWindow(QStringLiteral("frmReorganiser"));
            if (auto* r = dynamic_cast<iReorganiser*>(single.data())) {
                if (!single->parentWidget())
                    ShowChild(single);
                r->LoadItems(kind);
            }
        };
    };
    auto modal = [this](const QString& name) {
        return [this, name] {
            if (QWidget* window = MakeWindow(name)) {
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->setParent(this, Qt::Dialog);
                window->setWindowModality(Qt::ApplicationModal);
                window->show();
                while (window && window->isVisible())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        };
    };
    auto history = [](int32_t action, const QString& notes) {
        Sonavel_FN::AddDirectoryHistory(kDirectoryApplication, action, QStringLiteral("Sonavel Settings Changed"), notes, 1);
    };

    // File
    QMenu* file = AddMenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    connect(file, &QMenu::aboutToShow, this, &frmMain::mnuFile_Opening);
    QMenu* fileNew = AddMenu(file, QStringLiteral("mnuFileNew"), QStringLiteral("&New"));
    AddItem(fileNew, QStringLiteral("mnuNewSong"), QStringLiteral("&Song"), [] { OpenNewSongCard(); }, QStringLiteral("frmSong"));
    AddItem(fileNew, QStringLiteral("mnuNewLink"), QStringLiteral("&Link"), [] { OpenNewLinkCard(); }, QStringLiteral("frmLink"));
    AddItem(fileNew, QStringLiteral("mnuNewClock"), QStringLiteral("&Clock"), [] { OpenNewClock(); }, QStringLiteral("frmClock"));
    AddItem(fileNew, QStringLiteral("mnuNewSep"), QStringLiteral("-"));
    AddItem(fileNew, QStringLiteral("mnuNewCurrent"), QStringLiteral("&New Item"),
            [this] {
                if (MenuTabIndex == 1)
                    OpenNewSongCard();
                else if (MenuTabIndex == 2)
                    OpenNewLinkCard();
                else if (MenuTabIndex == 3)
                    OpenNewClock();
            },
            QString(), QKeySequence(Qt::CTRL | Qt::Key_N));
    AddItem(file, QStringLiteral("mnuFileClose"), QStringLiteral("&Close"), [this] { mnuFileClose_Click(); }, QString(),
            QKeySequence(Qt::CTRL | Qt::Key_F4));
    AddItem(file, QStringLiteral("mnuFileBar2"), QStringLiteral("-"));
    QMenu* import = AddMenu(file, QStringLiteral("mnuFileImport"), QStringLiteral("&Import/Upgrade/Restore"));
    AddItem(import, QStringLiteral("mnuUpgradeSV2Database"), QStringLiteral("Upgrade &Sonavel v2 Database"),
            [this] { mnuUpgradeSV2Database_Click(); })->setVisible(false);
    AddItem(import, QStringLiteral("mnuImportFromAnotherSchedulerSep"), QStringLiteral("-"))->setVisible(false);
    AddItem(import, QStringLiteral("mnuImportFromAnotherScheduler"), QStringLiteral("&Import from another Scheduler"),
            modal(QStringLiteral("frmImportDatabase")), QStringLiteral("frmImportDatabase"));
    AddItem(import, QStringLiteral("mnuImportFromReports"), QStringLiteral("Import from other scheduler's exported &reports"))
        ->setVisible(false);
    AddItem(import, QStringLiteral("mnuImportFromExcel"), QStringLiteral("Import from E&xcel Spreadsheet"))->setVisible(false);
    AddItem(import, QStringLiteral("mnuRestoreBackupSep"), QStringLiteral("-"));
    AddItem(import, QStringLiteral("mnuRestoreBackup"), QStringLiteral("Restore a Database from a backup "),
            command(QStringLiteral("mnuRestoreBackup")), cmd(QStringLiteral("mnuRestoreBackup")));
    AddItem(file, QStringLiteral("mnuFileBar3"), QStringLiteral("-"));
    AddItem(file, QStringLiteral("mnuFilePageSetup"), QStringLiteral("Print Set&up..."), [this] {
        if (ui::Unattended())
            return;
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        dialog.exec();
    });
    AddItem(file, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print..."), [this] { mnuFilePrint_Click(); }, QString(),
            QKeySequence(Qt::CTRL | Qt::Key_P));
    AddItem(file, QStringLiteral("mnuFileBar4"), QStringLiteral("-"))->setVisible(false);
    AddItem(file, QStringLiteral("mnuFileSend"), QStringLiteral("Sen&d..."))->setVisible(false);
    AddItem(file, QStringLiteral("mnuFileDBChangeSep"), QStringLiteral("-"));
    AddItem(file, QStringLiteral("mnuChangeDB"), QStringLiteral("Change &Working Database"), [this] { mnuChangeDB_Click(); });
    AddItem(file, QStringLiteral("mnuLoginSep"), QStringLiteral("-"));
    AddItem(file, QStringLiteral("mnuLogin"), QStringLiteral("&Login as a different User"), [this] { mnuLogin_Click(); });
    AddItem(file, QStringLiteral("mnuFileBar6"), QStringLiteral("-"));
    AddItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), [this] { close(); });

    // Songs
    QMenu* songs = AddMenu(nullptr, QStringLiteral("mnuSong"), QStringLiteral("&Songs"));
    const QString editor = QStringLiteral("frmViewDataCategories");
    AddItem(songs, QStringLiteral("mnuViewSongCategories"), QStringLiteral("&Categories"), lookup(QStringLiteral("SongCategories")), editor);
    AddItem(songs, QStringLiteral("mnuViewSongTypes"), QStringLiteral("&Types"), lookup(QStringLiteral("SongTypes")), editor);
    AddItem(songs, QStringLiteral("mnuViewSongMedia"), QStringLiteral("&Media"), lookup(QStringLiteral("Media")), editor);
    AddItem(songs, QStringLiteral("mnuViewSongGenders"), QStringLiteral("&Genders"), lookup(QStringLiteral("Gender")), editor);
    AddItem(songs, QStringLiteral("mnuViewSongStyles"), QStringLiteral("&Styles"), lookup(QStringLiteral("Styles")), editor);
    AddItem(songs, QStringLiteral("mnuSongTitlesSep"), QStringLiteral("-"));
    const QString info = QStringLiteral("frmSVInformationBrowser");
    AddItem(songs, QStringLiteral("mnuArtists"), QStringLiteral("&Artist Names"), browser(QStringLiteral("ArtistNames")), info);
    AddItem(songs, QStringLiteral("mnuSongTitles"), QStringLiteral("So&ng Titles"), browser(QStringLiteral("SongTitles")), info);
    AddItem(songs, QStringLiteral("mnuSongCollectionsSep"), QStringLiteral("-"));
    AddItem(songs, QStringLiteral("mnuSongCollections"), QStringLiteral("C&ollections"), collections(0), QStringLiteral("frmCollections"));
    AddItem(songs, QStringLiteral("mnuArtistGroups"), QStringLiteral("A&rtist Groups"), collections(2), QStringLiteral("frmCollections"));
    AddItem(songs, QStringLiteral("mnuSongDeckSep"), QStringLiteral("-"));
    AddItem(songs, QStringLiteral("mnuSongDeck"), QStringLiteral("View Song &Decks"), deck(false), QStringLiteral("frmDeckViewer"));
    AddItem(songs, QStringLiteral("mnuSongReorganiser"), QStringLiteral("Song &Re-organiser"), reorganiser(0), QStringLiteral("frmReorganiser"));
    AddItem(songs, QStringLiteral("mnuSongDeckShuffleSep"), QStringLiteral("-"));
    QMenu* songsAdvanced = AddMenu(songs, QStringLiteral("mnuSongsAdvanced"), QStringLiteral("Ad&vanced"));
    for (const auto& [name, caption] : {std::pair{"mnuShuffleSongDecks", "&Shuffle Song Decks"},
                                        std::pair{"mnuRebuildSongDeck", "&Rebuild Song Decks"},
                                        std::pair{"mnuSquashSongDecks", "S&quash Song Decks"}})
        AddItem(songsAdvanced, QString::fromLatin1(name), QString::fromLatin1(caption), command(QString::fromLatin1(name)),
                cmd(QString::fromLatin1(name)));

    // Links
    QMenu* links = AddMenu(nullptr, QStringLiteral("mnuLinks"), QStringLiteral("&Links"));
    AddItem(links, QStringLiteral("mnuViewLinkCategories"), QStringLiteral("&Categories"), lookup(QStringLiteral("LinkCategories")), editor);
    AddItem(links, QStringLiteral("mnuViewLinkTypes"), QStringLiteral("&Types"), lookup(QStringLiteral("LinkTypes")), editor);
    AddItem(links, QStringLiteral("mnuViewLinkGenders"), QStringLiteral("&Genders"), lookup(QStringLiteral("Gender")), editor);
    AddItem(links, QStringLiteral("mnuLinkCollectionsSep"), QStringLiteral("-"));
    AddItem(links, QStringLiteral("mnuLinkCollections"), QStringLiteral("C&ollections"), collections(1), QStringLiteral("frmCollections"));
    AddItem(links, QStringLiteral("mnuLinkDeckSep"), QStringLiteral("-"));
    AddItem(links, QStringLiteral("mnuLinkDeck"), QStringLiteral("View Link &Decks"), deck(true), QStringLiteral("frmDeckViewer"));
    AddItem(links, QStringLiteral("mnuLinkReorganiser"), QStringLiteral("Link &Re-organiser"), reorganiser(1), QStringLiteral("frmReorganiser"));
    AddItem(links, QStringLiteral("mnuLinkShuffleDeckSep"), QStringLiteral("-"));
    QMenu* linksAdvanced = AddMenu(links, QStringLiteral("mnuLinksAdvanced"), QStringLiteral("Ad&vanced"));
    for (const auto& [name, caption] : {std::pair{"mnuShuffleLinkDecks", "S&huffle Link Decks"},
                                        std::pair{"mnuRebuildLinkDecks", "R&ebuild Link Decks"},
                                        std::pair{"mnuSquashLinkDecks", "Sq&uash Link Decks"}})
        AddItem(linksAdvanced, QString::fromLatin1(name), QString::fromLatin1(caption), command(QString::fromLatin1(name)),
                cmd(QString::fromLatin1(name)));

    // Playout
    QMenu* playout = AddMenu(nullptr, QStringLiteral("mnuPlayoutSystem"), QStringLiteral("&Playout"));
    playout->menuAction()->setVisible(false);
    const QString audio = QStringLiteral("frmAudioBrowser");
    AddItem(playout, QStringLiteral("mnuHDBrowser"), QStringLiteral("Display &Audio (Browser)"), [this] { AudioBrowserCommand(0); },
            audio, QKeySequence(Qt::CTRL | Qt::Key_F1));
    AddItem(playout, QStringLiteral("mnuPad"), QStringLiteral("Cart &Pad"), open(QStringLiteral("frmPad")), QStringLiteral("frmPad"),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));
    AddItem(playout, QStringLiteral("mnuPlayoutReportSep"), QStringLiteral("-"));
    AddItem(playout, QStringLiteral("mnuGeneralHDReport"), QStringLiteral("&Run a General Cart Report"))->setVisible(false);
    AddItem(playout, QStringLiteral("mnuPlayoutCartsNotInDB"), QStringLiteral("Show a Report of ALL Carts that are not in the Database"),
            [this] { AudioBrowserCommand(1); }, audio);
    AddItem(playout, QStringLiteral("mnuPlayoutMissingMusic"), QStringLiteral("Show a Report of &Music Carts that are not in the Database"),
            [this] { AudioBrowserCommand(3); }, audio);
    AddItem(playout, QStringLiteral("mnuPlayLogsReportSep"), QStringLiteral("-"));
    AddItem(playout, QStringLiteral("mnuPlayLogsReport"), QStringLiteral("R&un a Cart Logs Report"), single(QStringLiteral("frmSearchCartLogs")),
            QStringLiteral("frmSearchCartLogs"));
    AddItem(playout, QStringLiteral("mnuWDCategoryUpdateSep"), QStringLiteral("-"));
    AddItem(playout, QStringLiteral("mnuWDExportSongCatsToWD"), QStringLiteral("Export Sonavel Category Names to the Wendral"),
            command(QStringLiteral("mnuWDExportSongCatsToWD")), cmd(QStringLiteral("mnuWDExportSongCatsToWD")));
    AddItem(playout, QStringLiteral("mnuWDImportSongCatsFromWD"), QStringLiteral("Import Wendral Category Names into Sonavel"),
            command(QStringLiteral("mnuWDImportSongCatsFromWD")), cmd(QStringLiteral("mnuWDImportSongCatsFromWD")));
    AddItem(playout, QStringLiteral("mnuHDUpdateSep"), QStringLiteral("-"));
    AddItem(playout, QStringLiteral("mnuHDUpdateUtility"), QStringLiteral("Belvora &Wendral Update Utility"),
            [this] {
                QWidget* window = MakeWindow(QStringLiteral("frmWendralUpdate"));
                if (!window)
                    return;
                setEnabled(false);
                window->setParent(this, Qt::Window);
                window->setAttribute(Qt::WA_DeleteOnClose);
                connect(window, &QObject::destroyed, this, [this] {
                    setEnabled(true);
                    activateWindow();
                });
                window->show();
            },
            QStringLiteral("frmWendralUpdate"), QKeySequence(Qt::CTRL | Qt::Key_U));

    // Reports and statistics
    QMenu* reports = AddMenu(nullptr, QStringLiteral("mnuReportsStats"), QStringLiteral("&Reports && Statistics"));
    AddItem(reports, QStringLiteral("mnuReports"), QStringLiteral("Reports (Includes Copyright Report)"), single(QStringLiteral("frmReports")),
            QStringLiteral("frmReports"));
    AddItem(reports, QStringLiteral("mnuSongLinkReportsSep"), QStringLiteral("-"));
    AddItem(reports, QStringLiteral("mnuCategoryStatistics"), QStringLiteral("View Song/Link Ca&tegory Statistics"),
            single(QStringLiteral("frmCategoryStatistics")), QStringLiteral("frmCategoryStatistics"));

    // Contacts and users
    QMenu* users = AddMenu(nullptr, QStringLiteral("mnuUsers"), QStringLiteral("Contacts/&Users"));
    users->menuAction()->setEnabled(false);
    AddItem(users, QStringLiteral("mnuUsersNew"), QStringLiteral("Add &New Contact/User"),
            [this] {
                if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory())
                    OpenContactWindow(directory->NewContact(0));
            },
            QStringLiteral("frmContact"));
    AddItem(users, QStringLiteral("mnuDisplayAllUsersSep"), QStringLiteral("-"));
    AddItem(users, QStringLiteral("mnuUsersDisplayAll"), QStringLiteral("Display &All Contacts/Users"), single(QStringLiteral("frmContacts")),
            QStringLiteral("frmContacts"));
    AddItem(users, QStringLiteral("mnuUserHistorySep"), QStringLiteral("-"));
    AddItem(users, QStringLiteral("mnuUsersHistory"), QStringLiteral("Display Directory History &Log"),
            single(QStringLiteral("frmDirectoryHistory")), QStringLiteral("frmDirectoryHistory"));

    // Tools
    QMenu* tools = AddMenu(nullptr, QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    AddItem(tools, QStringLiteral("mnuBackupRestore"), QStringLiteral("Backup/Restore "), command(QStringLiteral("mnuBackupRestore")),
            cmd(QStringLiteral("mnuBackupRestore")))
        ->setEnabled(false);
    AddItem(tools, QStringLiteral("mnuContactsSep"), QStringLiteral("-"));
    AddItem(tools, QStringLiteral("mnuContacts"), QStringLiteral("&Display Contacts"))->setVisible(false);
    AddItem(tools, QStringLiteral("mnuUpdateCatLengthsSep"), QStringLiteral("-"))->setVisible(false);
    AddItem(tools, QStringLiteral("mnuUpdateCatLengths"), QStringLiteral("&Update Average Category Lengths"),
            command(QStringLiteral("mnuUpdateCatLengths")), cmd(QStringLiteral("mnuUpdateCatLengths")));
    AddItem(tools, QStringLiteral("mnuCompactSep"), QStringLiteral("-"));
    AddItem(tools, QStringLiteral("mnuCompactDatabase"), QStringLiteral("Compact/Repair the current &Database"),
            command(QStringLiteral("mnuCompactDatabase")), cmd(QStringLiteral("mnuCompactDatabase")));
    AddItem(tools, QStringLiteral("mnuExpireHistories"), QStringLiteral("&Remove Old Histories and Log Files"),
            [this] { mnuExpireHistories_Click(); });
    AddItem(tools, QStringLiteral("mnuCopyDBInfoSep"), QStringLiteral("-"));
    AddItem(tools, QStringLiteral("mnuCopyDBInfo"), QStringLiteral("Cop&y Information to another Database"), single(QStringLiteral("frmCopyDBInfo")),
            QStringLiteral("frmCopyDBInfo"));
    AddItem(tools, QStringLiteral("mnuValidateSep"), QStringLiteral("-"));
    AddItem(tools, QStringLiteral("mnuValidate"), QStringLiteral("Check the database structure is &Valid"),
            command(QStringLiteral("mnuValidate")), cmd(QStringLiteral("mnuValidate")));
    AddItem(tools, QStringLiteral("mnuSuggestASongSep"), QStringLiteral("-"));
    AddItem(tools, QStringLiteral("mnuSuggestASong"), QStringLiteral("&Suggest a Song"), single(QStringLiteral("frmOnTheFly")),
            QStringLiteral("frmOnTheFly"));
    AddItem(tools, QStringLiteral("mnuUsersChangePassSep"), QStringLiteral("-"));
    AddItem(tools, QStringLiteral("mnuUsersChangePassword"), QStringLiteral("Change &Password"), [this] {
        VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
        if (const VTDirectory::ContactPtr user = directory ? directory->CurrentUser() : nullptr)
            user->ChangePassword(this);
    });

    // Settings
    QMenu* settings = AddMenu(nullptr, QStringLiteral("mnuSettings"), QStringLiteral("Settin&gs"));
    settings->menuAction()->setEnabled(false);
    AddItem(settings, QStringLiteral("mnuDBSettings"), QStringLiteral("&Database Settings"), [this] { DatabaseSettingsCommand(); },
            QStringLiteral("frmDatabaseSettings"));
    AddItem(settings, QStringLiteral("mnuPassOrderSep"), QStringLiteral("-"))->setVisible(false);
    AddItem(settings, QStringLiteral("mnuPassOrder"), QStringLiteral("&Scheduling Category Pass Order"), modal(QStringLiteral("frmPassOrder")),
            QStringLiteral("frmPassOrder"));
    AddItem(settings, QStringLiteral("mnuDBSettingsSep"), QStringLiteral("-"))->setVisible(false);
    AddItem(settings, QStringLiteral("mnuViewOtherHardware"), QStringLiteral("&Hardware Line Names"), lookup(QStringLiteral("Hardware")), editor);
    AddItem(settings, QStringLiteral("mnuBelvoraSettingsSep"), QStringLiteral("-"))->setVisible(false);
    AddItem(settings, QStringLiteral("mnuAudioSettings"), QStringLiteral("&Audio Settings"),
            [modal, history] {
                modal(QStringLiteral("frmAudioSetup"))();
                history(dhaSettingsChanged, QStringLiteral("Audio Settings"));
            },
            QStringLiteral("frmAudioSetup"))
        ->setVisible(false);
    AddItem(settings, QStringLiteral("mnuBelvoraFileLocations"), QStringLiteral("&Belvora File Locations"),
            [this, history] {
                MainWindow::MainServices& services = MainWindow::Services();
                if (!services.ShowFileLocations) {
                    MainWindow::NotAvailable(QStringLiteral("frmFileLocations"));
                    return;
                }
                services.ShowFileLocations(this, true);
                history(dhaSettingsChanged, QStringLiteral("Belvora File Locations"));
                if (services.ConnectWendralParts)
                    services.ConnectWendralParts(0, false);
            })
        ->setVisible(false);
    AddItem(settings, QStringLiteral("mnuDirectorySettingsSep"), QStringLiteral("-"));
    AddItem(settings, QStringLiteral("mnuDirectorySettings"), QStringLiteral("Veltrane D&irectory Settings"), [this] {
        if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory())
            directory->ShowSettings(this);
    });
    AddItem(settings, QStringLiteral("mnuSVProgramSettingsSep"), QStringLiteral("-"));
    AddItem(settings, QStringLiteral("mnuSonavelSettings"), QStringLiteral("&Sonavel Program Settings"),
            [this, modal] {
                SVSetChOpenDatabase.clear();
                modal(QStringLiteral("frmSVSettings"))();
                clsSVDatabase* database = ProgramDatabase();
                if (!database || !database->SVDatabase)
                    ChooseSVDatabase(SVSetChOpenDatabase);
                SVSetChOpenDatabase.clear();
            },
            QStringLiteral("frmSVSettings"));

    // Window
    QMenu* window = AddMenu(nullptr, QStringLiteral("mnuWindow"), QStringLiteral("&Window"));
    AddItem(window, QStringLiteral("mnuWindowCascade"), QStringLiteral("&Cascade"), [this] { m_mdi->cascadeSubWindows(); });
    AddItem(window, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("Tile &Horizontal"), [this] { m_mdi->tileSubWindows(); });
    AddItem(window, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("Tile &Vertical"), [this] { m_mdi->tileSubWindows(); });
    AddItem(window, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("&Arrange Icons"), [this] {
        int x = 0;
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            if (sub->isMinimized()) {
                sub->move(x, m_mdi->viewport()->height() - sub->height());
                x += sub->width();
            }
    });
    QAction* listStart = window->addSeparator();
    connect(window, &QMenu::aboutToShow, this, [this, window, listStart] {
        const QList<QAction*> actions = window->actions();
        bool after = false;
        for (QAction* a : actions) {
            if (after)
                window->removeAction(a), a->deleteLater();
            if (a == listStart)
                after = true;
        }
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            QAction* a = window->addAction(sub->windowTitle());
            a->setCheckable(true);
            a->setChecked(sub == m_mdi->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
        }
    });

    // Help
    QMenu* help = AddMenu(nullptr, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    for (const auto& [name, caption] : {std::pair{"mnuHelpContents", "&Contents"}, std::pair{"mnuHelpSearch", "&Search For Help On..."}})
        AddItem(help, QString::fromLatin1(name), QString::fromLatin1(caption), command(QString::fromLatin1(name)),
                cmd(QString::fromLatin1(name)));
    AddItem(help, QStringLiteral("mnuTutorialsSep"), QStringLiteral("-"));
    AddItem(help, QStringLiteral("mnuTutorials"), QStringLiteral("&Tutorials"), command(QStringLiteral("mnuTutorials")),
            cmd(QStringLiteral("mnuTutorials")));
    AddItem(help, QStringLiteral("mnuHelpBar2"), QStringLiteral("-"));
    AddItem(help, QStringLiteral("mnuHelpTip"), QStringLiteral("T&ip of the Day"), command(QStringLiteral("mnuHelpTip")),
            cmd(QStringLiteral("mnuHelpTip")));
    AddItem(help, QStringLiteral("mnuHelpTipSep"), QStringLiteral("-"));
    AddItem(help, QStringLiteral("mnuCreateSupportFile"), QStringLiteral("Create &Veltrane Support File"),
            single(QStringLiteral("frmSupportFile")), QStringLiteral("frmSupportFile"));
    AddItem(help, QStringLiteral("mnuCreateSupportFileSep"), QStringLiteral("-"));
    AddItem(help, QStringLiteral("mnuUpdateInfo"), QStringLiteral("&Update Information"), command(QStringLiteral("mnuUpdateInfo")),
            cmd(QStringLiteral("mnuUpdateInfo")));
    AddItem(help, QStringLiteral("mnuHelpBar1"), QStringLiteral("-"));
    QMenu* web = AddMenu(help, QStringLiteral("mnuVeltrane"), QStringLiteral("Veltrane On the Web"));
    AddItem(web, QStringLiteral("mnuForum"), QStringLiteral("Veltrane &Forum"), command(QStringLiteral("mnuForum")),
            cmd(QStringLiteral("mnuForum")));
    AddItem(web, QStringLiteral("mnuVeltraneSupportWebsite"), QStringLiteral("Online Technical &Support "),
            command(QStringLiteral("mnuVeltraneSupportWebsite")), cmd(QStringLiteral("mnuVeltraneSupportWebsite")));
    AddItem(web, QStringLiteral("mnuVeltraneWebsiteSep"), QStringLiteral("-"));
    AddItem(web, QStringLiteral("mnuVeltraneWebsite"), QStringLiteral("Veltrane &Home Page"), command(QStringLiteral("mnuVeltraneWebsite")),
            cmd(QStringLiteral("mnuVeltraneWebsite")));
    AddItem(web, QStringLiteral("mnuForumSep"), QStringLiteral("-"));
    AddItem(web, QStringLiteral("mnuSVHomepage"), frmMainHelp::SVHomepageCaption(), command(QStringLiteral("mnuSVHomepage")),
            cmd(QStringLiteral("mnuSVHomepage")));
    AddItem(help, QStringLiteral("mnuHelpAboutSep"), QStringLiteral("-"));
    AddItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About Sonavel..."), command(QStringLiteral("mnuHelpAbout")),
            cmd(QStringLiteral("mnuHelpAbout")));
}
