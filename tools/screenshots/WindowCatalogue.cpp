#include "tools/screenshots/WindowCatalogue.h"

#include "app/admin/frmContacts.h"
#include "app/audio/cartdetails/frmEditHDItem.h"
#include "app/audio/dialogs/CartLineMapping.h"
#include "app/audio/dialogs/frmAudioSettings.h"
#include "app/audio/frmAudioBrowser.h"
#include "app/audio/frmAudioPlayer.h"
#include "app/clocks/frmClock.h"
#include "app/clocks/frmLogItemProperties.h"
#include "app/clocks/frmRuleProperties.h"
#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/frmChooseOption.h"
#include "app/common/frmConfigureWindow.h"
#include "app/common/frmEditText.h"
#include "app/common/frmPrintPreview.h"
#include "app/common/frmPrintingOptions.h"
#include "app/common/frmSelectHour.h"
#include "app/common/frmTextEntry.h"
#include "app/common/frmZipStatus.h"
#include "app/common/modGoodInputBox.h"
#include "app/common/progress.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/frmHotlist.h"
#include "app/library/frmMassLinkChanger.h"
#include "app/library/frmMassSongChanger.h"
#include "app/library/frmSetBPM.h"
#include "app/library/frmSongLinkSearchResults.h"
#include "app/main/frmMain.h"
#include "app/main/frmMainHelp.h"
#include "app/main/frmMainRestore.h"
#include "app/main/frmSplash.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/playout/frmPlayoutSystem.h"
#include "app/playout/frmSelectTerminal.h"
#include "app/reports/frmCopyrightReport.h"
#include "app/reports/frmReportResults.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "app/scheduling/frmReorganiser.h"
#include "app/scheduling/frmSchedule.h"
#include "app/scheduling/frmScheduleViewer.h"
#include "classes/iPlayoutSystem.h"
#include "controls/graphics/cProfiles.h"
#include "controls/graphics/frmProfiles.h"
#include "databases/cDatabases.h"
#include "platform/directory/DirectoryControls.h"
#include "platform/directory/DirectoryDialogs.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/paths/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tools/enginesettings/frmGlissTweak.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace windowcatalogue {

void Settle()
{
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QImage Picture(QWidget* window)
{
    QWidget* shown = window;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        shown = frame;
    return shown->grab().toImage();
}

namespace {

// The property in which a made window keeps its size as made.
constexpr const char* kMadeSize = "catalogueMadeSize";

} // namespace

QString PanelPage(const QString& button)
{
    return QStringLiteral("panel: ") + button;
}

bool IsPanelPage(const QString& page)
{
    return page.startsWith(QLatin1String("panel: "));
}

QSize MadeSize(const QWidget* window)
{
    return window ? window->property(kMadeSize).toSize() : QSize();
}

namespace {

// Looks at each page of the window's visible stacks of pages (a wizard's steps) that are not a
// tab widget's, each brought back to the page it showed afterwards; a page is named by its
// object name, else by its number.
void lookAtStackedPages(QWidget* window, const Look& look)
{
    for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
        if (!stack->isVisible() || qobject_cast<QTabWidget*>(stack->parentWidget()))
            continue;
        const int first = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            if (i == first)
                continue;
            stack->setCurrentIndex(i);
            Settle();
            const QString name = stack->widget(i)->objectName();
            look(window, name.isEmpty() ? QStringLiteral("page %1").arg(i + 1) : name);
        }
        stack->setCurrentIndex(first);
        Settle();
    }
}

// Looks at each tab of the window's visible tab widgets but those of `seen` (other than the tab
// each shows), named `prefix` and the tab's caption, each tab widget brought back to its tab.
void lookAtTabs(QWidget* window, const Look& look, const QString& prefix, const QList<QTabWidget*>& seen = {})
{
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible() || seen.contains(tabs))
            continue;
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == first || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            Settle();
            look(window, prefix + tabs->tabText(i).remove(QLatin1Char('&')));
        }
        tabs->setCurrentIndex(first);
        Settle();
    }
}

// The tab widgets the window shows.
QList<QTabWidget*> visibleTabs(QWidget* window)
{
    QList<QTabWidget*> shown;
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        if (tabs->isVisible())
            shown << tabs;
    return shown;
}

// Presses each button or toolbar action of the window that opens a panel or an expander
// (ChildWindowPlacing::MarkPanelButton), when it shows and may be pressed, and looks at the
// window with it open (the page named by PanelPage), then presses it again to close it when it
// still shows (a button that hides itself on opening stays pressed).
void lookAtPanels(QWidget* window, const Look& look)
{
    QPointer<QWidget> guard = window;
    const QList<QAction*> actions = window->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (!guard)
            return;
        if (!ChildWindowPlacing::IsPanelButton(action) || !action->isVisible() || !action->isEnabled())
            continue;
        action->trigger();
        Settle();
        look(window, PanelPage(action->toolTip().isEmpty() ? action->objectName() : action->toolTip()));
        if (action->isVisible() && action->isEnabled())
            action->trigger();
        Settle();
    }
    if (!guard)
        return;
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (!guard)
            return;
        if (!ChildWindowPlacing::IsPanelButton(button) || !button->isVisible() || !button->isEnabled())
            continue;
        const QString caption = button->toolTip().isEmpty() ? button->objectName() : button->toolTip();
        const QList<QTabWidget*> before = visibleTabs(window);
        button->click();
        Settle();
        look(window, PanelPage(caption));
        // The tabs of a card the panel shows.
        lookAtTabs(window, look, PanelPage(caption) + QStringLiteral(": "), before);
        if (button->isVisible() && button->isEnabled())
            button->click();
        Settle();
    }
}

// Looks at the window as it opens and then at each tab of its visible tab widgets, each tab
// widget brought back to its first tab afterwards, and at each page of its other stacks of pages.
void lookAtPages(QWidget* window, const Look& look)
{
    Settle();
    look(window, QString());
    lookAtTabs(window, look, QString());
    lookAtStackedPages(window, look);
    lookAtPanels(window, look);
}

// Closes a window as its Cancel or close box would.
void closeWindow(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else if (window->windowFlags() & Qt::Tool)
        window->hide();
    else
        window->close();
}

// While it lives: takes the first window that comes up, looks at it once the event loop would
// wait, and closes it; every later new window is closed unseen.
class WindowCatcher : public QObject {
public:
    explicit WindowCatcher(Look look) : m_look(std::move(look))
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                m_known.append(window);
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &WindowCatcher::idle);
    }
    ~WindowCatcher() override { qApp->removeEventFilter(this); }
    WindowCatcher(const WindowCatcher&) = delete;
    WindowCatcher& operator=(const WindowCatcher&) = delete;

    bool Caught() const { return m_caught; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || type == Qt::Popup || type == Qt::ToolTip || m_known.contains(widget) ||
            m_pending.contains(widget))
            return false;
        m_pending.append(widget);
        return false;
    }

private:
    void idle()
    {
        if (!m_pending.isEmpty() && !m_scheduled) {
            m_scheduled = true;
            QTimer::singleShot(0, this, [this] { handle(); });
        }
    }
    void handle()
    {
        m_scheduled = false;
        while (!m_pending.isEmpty()) {
            QPointer<QWidget> window = m_pending.front();
            if (!window || !window->isVisible()) {
                m_pending.removeFirst();
                continue;
            }
            // A window that still moves or grows (one that rolls open) is looked at once it has
            // kept its place and size from one wait of the event loop to the next.
            if (window->geometry() != m_lastGeometry) {
                m_lastGeometry = window->geometry();
                m_steady.start();
                return;
            }
            // A window manager answers each move and resize in its own time, and on a busy machine
            // an earlier request's answer can come after the window last changed: there the window
            // is looked at once it has also kept them for a quarter of a second.
            if (QGuiApplication::platformName() == QLatin1String("xcb") && m_steady.elapsed() < kSteadyMs) {
                m_scheduled = true;
                QTimer::singleShot(kSteadyMs / 5, this, [this] { handle(); });
                return;
            }
            m_pending.removeFirst();
            m_lastGeometry = QRect();
            m_known.append(window.data());
            if (!m_caught) {
                m_caught = true;
                lookAtPages(window, m_look);
            }
            if (window)
                closeWindow(window);
        }
    }

    Look m_look;
    QList<QPointer<QWidget>> m_known;
    QList<QPointer<QWidget>> m_pending;
    static constexpr int kSteadyMs = 250;
    QRect m_lastGeometry;
    QElapsedTimer m_steady;
    bool m_caught = false;
    bool m_scheduled = false;
};

// Runs a route that shows a window and waits for it; true when a window came up.
bool caught(const std::function<void()>& route, const Look& look)
{
    WindowCatcher catcher(look);
    route();
    Settle();
    return catcher.Caught();
}

// The button a user closes the child window with: its Cancel, else its Close (by name or by
// caption), when it shows and may be pressed; null when it has none.
QAbstractButton* closingButton(QWidget* window)
{
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (const QString& word : {QStringLiteral("Cancel"), QStringLiteral("Close")})
        for (QAbstractButton* button : buttons)
            if (button->isVisible() && button->isEnabled() &&
                (button->objectName() == QStringLiteral("cmd") + word ||
                 button->text().remove(QLatin1Char('&')) == word))
                return button;
    return nullptr;
}

// Closes a child window as a user would: by its Cancel or Close button when it has one, else by
// its frame's close box; false when the window is not a child window.
bool closeChild(QWidget* window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        return false;
    if (QAbstractButton* button = closingButton(window))
        button->click();
    else
        frame->close();
    return true;
}

// A new audio browser shown in the main window's area, as its menu entry opens it; null when none
// can be made.
frmAudioBrowser* shownAudioBrowser()
{
    QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmAudioBrowser"));
    auto* browser = dynamic_cast<frmAudioBrowser*>(window);
    if (!browser) {
        delete window;
        return nullptr;
    }
    Sonavel_FN::ShowChildWindow(window);
    return browser;
}

// The reference of the station's first stored clock (in reference order); empty when there is none
// or no station is open.
QString firstClock()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return {};
    jet::Statement first =
        database->SVDatabase->Prepare(QStringLiteral("SELECT Reference FROM Clocks ORDER BY Reference LIMIT 1"));
    return first.Step() ? first.ColumnText(0) : QString();
}

// Shows a window the caller made (a child window inside the main window's area, anything else as
// a window of its own), looks at it and closes it: a child window by its Cancel or Close button
// when it has one, else by its frame's close box.
bool shown(QWidget* window, const Look& look, bool child)
{
    if (!window)
        return false;
    QPointer<QWidget> guard = window;
    if (child) {
        Sonavel_FN::ShowChildWindow(window);
    } else {
        window->show();
    }
    lookAtPages(window, look);
    if (guard && !closeChild(guard))
        closeWindow(guard);
    Settle();
    if (guard && !guard->isVisible() && !guard->testAttribute(Qt::WA_DeleteOnClose))
        delete guard.data();
    return true;
}

// The day a schedule viewer shows: the newest day log of the station, else today's morning hours
// scheduled by the scheduler, one of them marked reconciled so that its locked rows show.
int32_t catalogueDay()
{
    const int32_t today = vbrt::DateToOleDay(QDate::currentDate());
    const QString folder = LocalRecordPath(Sonavel_LogFiles::LogFolderOf(Sonavel_LogFiles::OpenDatabaseFile()));
    int32_t newest = 0;
    if (!folder.isEmpty())
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.LOG")}, QDir::Files))
            if (const std::optional<int32_t> day = Sonavel_LogFiles::DayOfLogFileName(name, today))
                newest = std::max(newest, *day);
    if (newest > 0 || !ProgramDatabase())
        return newest > 0 ? newest : today;
    clsAutoSchedule scheduler;
    scheduler.cDatabase = ProgramDatabase();
    scheduler.LoadSettings();
    const QString allHours(168, QLatin1Char('Y'));
    if (scheduler.ScheduleLogs({today, 6 * 3600.0f}, {today, 9 * 3600.0f + 3599}, allHours,
                               QString(64, QLatin1Char(' '))))
        Sonavel_FN::MarkScheduleHistory({today, 7 * 3600.0f}, {today, 7 * 3600.0f + 3599}, allHours, 1, 8);
    return today;
}

// The song played most on the station (the lowest number of those played most); 0 when none was
// played.
int32_t mostPlayedSong()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return 0;
    jet::Statement s = database->SVDatabase->Prepare(
        QStringLiteral("SELECT ItemNumber FROM SongHistory GROUP BY ItemNumber ORDER BY COUNT(*) DESC, "
                       "ItemNumber LIMIT 1"));
    return s.Step() ? static_cast<int32_t>(s.ColumnInt64(0)) : 0;
}

// A window of the makers' registry, shown as the menus show it: a dialog modally over the main
// window, any other window as a child window. A history window shows the song played most.
bool openMade(const QString& name, frmMain& main, const Look& look)
{
    QWidget* window = MainWindow::MakeWindow(name);
    if (!window)
        return false;
    if (window->testAttribute(Qt::WA_Resized))
        window->setProperty(kMadeSize, window->size());
    if (qobject_cast<QDialog*>(window)) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setParent(&main, Qt::Dialog);
        window->setWindowModality(Qt::ApplicationModal);
        return shown(window, look, false);
    }
    if (auto* history = dynamic_cast<iItemHistoryWindow*>(window)) {
        window->show();
        history->UpdateHistoryRange(true);
        history->DisplayHistory(0, mostPlayedSong());
    }
    // The results window as a search of every song leaves it.
    if (auto* results = dynamic_cast<iSearchResults*>(window)) {
        Sonavel_FN::ShowChildWindow(window);
        results->LoadResults(SearchQuery(SearchKind::Songs), SearchCondition());
    }
    // The deck viewer as the Songs menu opens it; the re-organiser listing every song.
    if (auto* deck = dynamic_cast<iDeckDisplay*>(window))
        deck->DisplayDeck(false);
    if (auto* reorganiser = dynamic_cast<frmReorganiser*>(window)) {
        Sonavel_FN::ShowChildWindow(window);
        reorganiser->LoadItems(0);
        reorganiser->cmdDisplayItems_Click();
    }
    // A schedule viewer on a day of the station, at its morning.
    if (auto* viewer = dynamic_cast<iScheduleViewerWindow*>(window)) {
        Sonavel_FN::ShowChildWindow(window);
        viewer->LoadDetails(catalogueDay(), 6);
    }
    // The information browser as the Songs menu's "Artist Names" opens it.
    if (auto* browser = dynamic_cast<iInformationBrowser*>(window)) {
        Sonavel_FN::ShowChildWindow(window);
        browser->ShowBranch(QStringLiteral("ArtistNames"));
    }
    // The contacts window on a user other than the one logged in (else its first contact), so
    // that its card shows the user's pages.
    if (auto* contacts = qobject_cast<frmContacts*>(window)) {
        VTDirectory::uContactsList* list = contacts->ctlContactsList;
        const VTDirectory::clsVTDirectoryLocal* directory = list->Directory();
        const VTDirectory::ContactPtr current = directory ? directory->CurrentUser() : nullptr;
        int row = 0;
        for (int i = 0; i < list->Contacts().size(); ++i)
            if (list->Contacts()[i] && !list->Contacts()[i]->LoginName.isEmpty() &&
                (!current || list->Contacts()[i]->Reference != current->Reference))
                row = i;
        if (QTreeWidgetItem* item = list->lvwContacts->topLevelItem(row))
            list->lvwContacts->setCurrentItem(item);
    }
    // The lookup table editor as the Songs menu opens it.
    if (auto* editor = dynamic_cast<iLookupTableEditor*>(window)) {
        Sonavel_FN::ShowChildWindow(window);
        editor->SetTableName(QStringLiteral("SongCategories"));
    }
    return shown(window, look, true);
}

std::shared_ptr<iPlayoutSystem> firstPlayoutSystem()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        return nullptr;
    const std::vector<std::shared_ptr<iPlayoutSystem>> systems = database->PlayoutSystems();
    return systems.empty() ? nullptr : systems.front();
}

QStringList backupChoices()
{
    return {frmMainRestore::ChoiceEntry(QStringLiteral("03/03/2024 09:15:02"),
                                        QStringLiteral("Before the spring clocks"),
                                        QStringLiteral("Backup 2024-03-03.zip")),
            frmMainRestore::ChoiceEntry(QStringLiteral("10/03/2024 18:40:51"),
                                        QStringLiteral("Weekly backup of the station database and its logs"),
                                        QStringLiteral("Backup 2024-03-10.zip")),
            frmMainRestore::ChoiceEntry(QString(), QStringLiteral("<Unknown>"), QStringLiteral("old.zip"))};
}

using modGoodInputBox::kButtonFace;

// The Schedule window as it opens, and as a run shows its progress.
bool openSchedule(frmMain& main, const Look& look, bool running)
{
    MainWindow::iScheduleWindow* service =
        MainWindow::Services().ScheduleWindow ? MainWindow::Services().ScheduleWindow() : nullptr;
    if (!service)
        return false;
    service->ShowAndBringToFront();
    service->DisplaySchedule();
    auto* window = main.findChild<frmSchedule*>();
    if (!window)
        return false;
    if (running) {
        window->ShowProgressFrame(true);
        window->SetOverallProcessName(QStringLiteral("Scheduling.."));
        window->SetOverallProcessProgressPercent(35);
        window->SetCurrentProcessName(QStringLiteral("Checking Decks.."));
        window->SetCurrentTaskName(QStringLiteral("Checking Songs.."));
        window->SetCurrentProcessProgressPercent(60);
        window->SetNumberUnscheduledSongs(3);
    }
    return shown(window, look, true);
}

// The song card's hour-pattern and tempo dialogs, as its buttons open them.
bool openHotlist(frmMain& main, const Look& look, bool save)
{
    return caught(
        [&main, save] {
            frmHotlist dialog(&main);
            if (save)
                dialog.SetSaveMode(true);
            dialog.SetHotlistType(0);
            // A station without patterns shows the kind of names a station keeps.
            if (dialog.listBox->count() == 0) {
                dialog.listBox->addItems({QStringLiteral("Breakfast Show"), QStringLiteral("Daytime"),
                                          QStringLiteral("Drive Time"), QStringLiteral("Overnight"),
                                          QStringLiteral("Weekends Only")});
                dialog.listBox->setCurrentRow(save ? 2 : 0);
            }
            dialog.exec();
        },
        look);
}

// The Rule Properties dialog's layouts, in the order the catalogue lists them.
struct RuleView {
    RuleCode code;
    bool guide;
    float hours;
    float days;
    int32_t mask0;
    int32_t mask1;
};

const RuleView kRuleViews[] = {
    {2111, false, 2, 0, 0, 0},
    {2315, false, 3, 7, 0, 0},
    {2921, true, 0, 0, 0x00000F00, 0},
    {2223, false, 0, 0, 0x000003C0, 0x00070000},
    {2325, false, 0, 7, 0x00000380, 0x00001C00},
    {2014, false, 0, 0, 0x000703C0, 0},
    {1001, false, 0, 0, 0, 0},
};

// The Rule Properties dialog in layout View of the table above.
template <size_t View> bool openRuleView(frmMain&, const Look& look)
{
    return caught(
        [] {
            const RuleView& view = kRuleViews[View];
            RuleProperties rule;
            RuleRecords::SetCode(rule, view.code);
            RuleRecords::SetOnFail(rule, ofNormalThrow);
            RuleRecords::SetHours(rule, view.hours);
            RuleRecords::SetDays(rule, view.days);
            RuleRecords::SetHourMask(rule, 0, view.mask0);
            RuleRecords::SetHourMask(rule, 1, view.mask1);
            frmRuleProperties::Edit(rule, view.guide);
        },
        look);
}

// The windows opened in other ways than through the makers' registry, in the catalogue's order.
struct FixedWindow {
    const char* Name;
    bool (*Open)(frmMain& main, const Look& look);
    bool NeedsPlays = false;
};

const FixedWindow kFixedWindows[] = {
    // The main window and the start-up's windows.
    {"frmMain", [](frmMain& main, const Look& look) {
        main.DisplayMenuTab(5);
        lookAtPages(&main, look);
        main.DisplayMenuTab(1);
        return true;
    }},
    {"frmSplash", [](frmMain&, const Look& look) {
        std::unique_ptr<MainWindow::iSplashWindow> splash = MainWindow::MakeSplashWindow();
        splash->SetNumberIcons(5);
        splash->SetIconInfo(1, QStringLiteral("localon"), QStringLiteral("Local Settings"));
        splash->SetIconInfo(2, QStringLiteral("playouton"), QStringLiteral("Playout Systems"));
        splash->SetIconInfo(3, QStringLiteral("securityon"), QStringLiteral("Load User Security"));
        splash->SetIconInfo(4, QStringLiteral("validate"), QStringLiteral("Validate Database"));
        splash->SetIconInfo(5, QStringLiteral("opendatabase"), QStringLiteral("Open Database"));
        splash->SetAction(QStringLiteral("Reading Users Settings"));
        splash->ShowSplash();
        frmSplash* window = frmSplash::Loaded();
        if (window)
            lookAtPages(window, look);
        splash->UnloadSplash();
        return window != nullptr;
    }},
    {"frmSchedule", [](frmMain& main, const Look& look) { return openSchedule(main, look, false); }},
    {"frmSchedule.Progress", [](frmMain& main, const Look& look) { return openSchedule(main, look, true); }},

    // The shared dialogs of the common helpers.
    {"frmGoodInputBox.Text", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                QString answer;
                modGoodInputBox::GoodInputBox(
                    QStringLiteral("What is the name of your Station?\n\n(Your database will be given this name as "
                                   "well)"),
                    QStringLiteral("Open Sonavel Database"), QStringLiteral("My Radio Station Name"), 50, answer, &main,
                    QString(), true, kButtonFace);
            },
            look);
    }},
    {"frmGoodInputBox.Combo", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                QString answer;
                modGoodInputBox::GoodInputBoxCombo(
                    QStringLiteral("Which Hotlist do you want to save this week mask as?"), QStringLiteral("Weekdays"),
                    answer, QStringLiteral("Save Hour Restrictions"), &main, true,
                    QVariant(QStringList{QStringLiteral("Weekdays"), QStringLiteral("Weekends"),
                                         QStringLiteral("Overnight")}));
            },
            look);
    }},
    {"frmGoodInputBox.List", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                const QStringList entries = backupChoices();
                QString answer;
                modGoodInputBox::GoodInputBoxList(QStringLiteral("Select that Backup that you want to restore"),
                                                  entries.last(), answer, QStringLiteral("Restore from Sonavel Backup"),
                                                  &main, true, QVariant(entries), false, kButtonFace,
                                                  main.windowIcon());
            },
            look);
    }},
    {"frmGoodInputBox.Ticks", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                QString answer;
                modGoodInputBox::GoodInputBoxList(
                    QStringLiteral("Tick the Playout Systems that the logs should be sent to"), QStringLiteral("1,3"),
                    answer, QStringLiteral("Send to Playout"), &main, true,
                    QVariant(QStringList{QStringLiteral("Generic Text Log"), QStringLiteral("Studio B Automation"),
                                         QStringLiteral("Web Now-Playing Feed")}),
                    true);
            },
            look);
    }},
    {"frmEditText", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                frmEditText editor(&main);
                editor.Tag = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Station "
                                            "identification before the news.\\par Read the traffic at :15.}");
                editor.exec();
            },
            look);
    }},
    {"frmTextEntry", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                QLineEdit source;
                source.setText(QStringLiteral("Notes for the breakfast show presenter."));
                frmTextEntry entry(&main);
                entry.SourceTextBox = &source;
                entry.txtOriginalText->setText(source.text());
                entry.setWindowTitle(QStringLiteral("Notes"));
                entry.exec();
            },
            look);
    }},
    {"frmConfigureWindow", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                QStandardItemModel model(0, 8);
                const char* const titles[] = {"Time",   "Title", "Artist", "Category",
                                              "Length", "Intro", "Ending", "Reference"};
                for (int c = 0; c < 8; ++c)
                    model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(titles[c]));
                QTreeView list;
                list.setModel(&model);
                frmConfigureWindow columns(&main);
                columns.UpdateDisplay(list, QStringLiteral("YYYY Y YY"));
                columns.exec();
            },
            look);
    }},
    // A cart player window as the strip shows player 1, empty.
    {"frmAudioPlayer", [](frmMain&, const Look& look) {
        auto* player = new frmAudioPlayer();
        player->PlayerNo = 1;
        player->resize(480, frmAudioPlayer::kFaceHeight);
        player->UpdateCaption();
        return shown(player, look, false);
    }},
    {"frmEditHDItem", [](frmMain&, const Look& look) {
        // The cart details window as the maker's adapters make and show it, before a cart is loaded.
        frmEditHDItem* window = frmEditHDItem::MakeNew();
        window->ShowInFront();
        return shown(window, look, false);
    }},
    {"frmSelectHour", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                frmSelectHour picker(&main);
                picker.SelectDayAndHour(vbrt::DateToOleDay(QDate(2024, 3, 11)), 14, QStringLiteral("00"));
            },
            look);
    }},
    {"frmChooseOption", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                frmChooseOption chooser(&main);
                chooser.Display({QStringLiteral("&Edit the Song"), QStringLiteral("View the Song's &History"),
                                 QStringLiteral("&Play the Song's audio"), QString(),
                                 QStringLiteral("&Remove the Song from this Log"), QString(), QString()});
            },
            look);
    }},
    // The song card's hour-pattern and tempo dialogs, as its buttons open them.
    {"frmHotlist.Save", [](frmMain& main, const Look& look) { return openHotlist(main, look, true); }},
    {"frmHotlist.Load", [](frmMain& main, const Look& look) { return openHotlist(main, look, false); }},
    {"frmSetBPM", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                QLineEdit box;
                frmSetBPM::Measure(&main, &box);
            },
            look);
    }},
    // The mass link changer, as a link results window opens it over its selected links.
    {"frmMassLinkChanger", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                frmMassLinkChanger changer(nullptr, &main);
                changer.ChangeItems = {{QStringLiteral("l1"), true}};
                changer.exec();
            },
            look);
    }},
    // The mass song changer, as a song results window opens it over its selected songs.
    {"frmMassSongChanger", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                frmMassSongChanger changer(nullptr, &main);
                changer.ChangeItems = {{QStringLiteral("s1"), true}};
                changer.exec();
            },
            look);
    }},
    // The deck viewer of links with every optional column shown.
    {"frmDeckViewer.AllColumns", [](frmMain&, const Look& look) {
        clsSVDatabase* database = ProgramDatabase();
        if (!database)
            return false;
        int16_t* settings[] = {&database->DeckViewersDisplayTypes, &database->DeckViewersDisplayRunDates,
                               &database->DeckViewersDisplayTestCounts, &database->DeckViewersDisplayItemPos};
        int16_t kept[4];
        for (int i = 0; i < 4; ++i) {
            kept[i] = *settings[i];
            *settings[i] = 1;
        }
        QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmDeckViewer"));
        for (int i = 0; i < 4; ++i)
            *settings[i] = kept[i];
        auto* deck = dynamic_cast<iDeckDisplay*>(window);
        if (!deck)
            return false;
        deck->DisplayDeck(true);
        return shown(window, look, true);
    }},
    // The lookup table editor on a view without the average and colour columns.
    {"frmViewDataCategories.Hardware", [](frmMain&, const Look& look) {
        QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmViewDataCategories"));
        auto* editor = dynamic_cast<iLookupTableEditor*>(window);
        if (!editor)
            return false;
        Sonavel_FN::ShowChildWindow(window);
        editor->SetTableName(QStringLiteral("Hardware"));
        return shown(window, look, true);
    }},
    // The song card of the song played most, as the song lists open it.
    // The clock editor on the station's first stored clock, as the clock list opens it.
    {"frmClock.Stored", [](frmMain&, const Look& look) {
        const QString first = firstClock();
        if (first.isEmpty())
            return false;
        QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmClock"));
        auto* editor = dynamic_cast<iClockEditor*>(window);
        if (!editor) {
            delete window;
            return false;
        }
        editor->LoadClock(first);
        return shown(window, look, true);
    }},
    // The clock editor on the station's first stored clock with the grid's editors open, one at a
    // time, as a click on their cells opens them: its entry type, category and type lists, each on
    // the row whose value there is the widest (each page named "editor: " and the column's heading).
    {"frmClock.Editors", [](frmMain&, const Look& look) {
        const QString first = firstClock();
        if (first.isEmpty())
            return false;
        auto* editor = qobject_cast<frmClock*>(MainWindow::MakeWindow(QStringLiteral("frmClock")));
        if (!editor)
            return false;
        editor->LoadClock(first);
        Sonavel_FN::ShowChildWindow(editor);
        Settle();
        const auto openEditor = [editor](int row, int column) {
            editor->ClearUserEdits();
            editor->SelectCell(row, column);
            editor->grdClock_Click();
            Settle();
            const QList<QComboBox*> boxes = editor->findChildren<QComboBox*>();
            return std::any_of(boxes.begin(), boxes.end(), [](const QComboBox* box) { return box->isVisible(); });
        };
        const QAbstractItemModel* grid = editor->grdClock->model();
        const QFontMetrics metrics(editor->grdClock->font());
        for (const int column : {frmClock::colItemType, frmClock::colCategory, frmClock::colType}) {
            // On the row whose value there is the widest, where the editor opens.
            std::vector<int> rows;
            for (int row = 1; row < grid->rowCount(); ++row)
                rows.push_back(row);
            const auto width = [&](int row) {
                return metrics.horizontalAdvance(grid->index(row, column).data(Qt::DisplayRole).toString());
            };
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return width(a) > width(b); });
            const auto opened = std::find_if(rows.begin(), rows.end(), [&](int row) { return openEditor(row, column); });
            if (opened != rows.end())
                look(editor, QStringLiteral("editor: ") + grid->headerData(column, Qt::Horizontal).toString());
        }
        editor->ClearUserEdits();
        Settle();
        closeChild(editor);
        Settle();
        return true;
    }},
    // The audio browser's Advanced Options, as its Advanced button opens them.
    {"frmAudioBrowser.AdvancedOptions", [](frmMain&, const Look& look) {
        frmAudioBrowser* browser = shownAudioBrowser();
        if (!browser)
            return false;
        QPointer<QWidget> guard = browser;
        Settle();
        const bool ok = caught([browser] { browser->DoCommand(QStringLiteral("advanced")); }, look);
        if (guard)
            closeChild(guard);
        Settle();
        return ok;
    }},
    {"frmSong.MostPlayed", [](frmMain&, const Look& look) {
        int32_t song = mostPlayedSong();
        if (song <= 0)
            return false;
        return shown(Sonavel_FN::OpenSongCard(song), look, true);
    }},
    // The audio browser in the main window's area listing the station's carts after its Refresh,
    // the first cart cued in a player of the main window's player strip by the browser's Play (the
    // first free player: player 1), looked at as the main window with both. The browser is closed
    // and the player emptied afterwards.
    {"frmMain.AudioBrowser", [](frmMain& main, const Look& look) {
        frmAudioBrowser* browser = shownAudioBrowser();
        if (!browser)
            return false;
        QWidget* window = browser;
        QPointer<QWidget> guard = window;
        // Dragged larger, over the top of the area, so that a page of its list shows.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()); frame && frame->mdiArea()) {
            const QSize room = frame->mdiArea()->viewport()->size();
            frame->setGeometry(0, 0, room.width() * 17 / 20, room.height() * 7 / 10);
        }
        Settle();
        browser->DoCommand(QStringLiteral("refresh"));
        Settle();
        if (QTreeWidgetItem* first = browser->lvwHDItems->topLevelItem(0)) {
            browser->lvwHDItems->setCurrentItem(first);
            browser->DoCommand(QStringLiteral("play"));
        }
        Settle();
        look(&main, QString());
        if (guard)
            closeChild(guard);
        for (int32_t number = 1; number <= MainWindow::Services().NumberOfCartPlayers; ++number) {
            const auto player = static_cast<int16_t>(number);
            if (const int32_t state = CartPlayers().PlayerState(player);
                state != 0 && state != cpsEmpty && state != cpsLocked)
                CartPlayers().EjectPlayer(player);
        }
        Settle();
        return true;
    }},
    // The information browser on its first song title.
    {"frmSVInformationBrowser.SongTitles", [](frmMain&, const Look& look) {
        QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmSVInformationBrowser"));
        auto* browser = dynamic_cast<iInformationBrowser*>(window);
        if (!browser)
            return false;
        Sonavel_FN::ShowChildWindow(window);
        browser->ShowBranch(QStringLiteral("SongTitles"));
        return shown(window, look, true);
    }},
    // The results window of a search of every link, and a song search narrowed to its first category.
    {"frmSongLinkSearchResults.Links", [](frmMain&, const Look& look) {
        auto* window = frmSongLinkSearchResults::MakeNew();
        window->SetIsLink(true);
        Sonavel_FN::ShowChildWindow(window);
        window->LoadResults(SearchQuery(SearchKind::Links), SearchCondition());
        return shown(window, look, true);
    }},
    {"frmSongLinkSearchResults.Narrowed", [](frmMain&, const Look& look) {
        auto* window = frmSongLinkSearchResults::MakeNew();
        Sonavel_FN::ShowChildWindow(window);
        window->LoadResults(SearchQuery(SearchKind::Songs), SearchCondition());
        if (QTreeWidgetItem* categories = window->Node(QStringLiteral("C0")); categories && categories->childCount())
            window->ClickNode(categories->child(0)->data(0, Qt::UserRole).toString());
        return shown(window, look, true);
    }},
    // The results window with the schedule warnings of the catalogue's day, and with the song plays
    // of the month before it.
    {"frmReportResults.Warnings", [](frmMain&, const Look& look) {
        auto* window = frmReportResults::MakeNew();
        const int32_t day = catalogueDay();
        window->SetRange({day, 0}, {day, 86399});
        window->SetCaption(QStringLiteral("Report Results - Schedule Warnings"));
        Sonavel_FN::ShowChildWindow(window);
        window->RunScheduleWarningReport(3900, true);
        return shown(window, look, true);
    }},
    {"frmReportResults.ItemPlays", [](frmMain&, const Look& look) {
        auto* window = frmReportResults::MakeNew();
        const int32_t day = catalogueDay();
        window->SetRange({day - 30, 0}, {day, 86399});
        window->SetCaption(QStringLiteral("Report Results - Number Song Plays"));
        Sonavel_FN::ShowChildWindow(window);
        window->RunItemPlaysReport(false, 0, false);
        return shown(window, look, true);
    }},
    // The copyright report run over the month of plays before the catalogue's day (on a station
    // with a cart store and its play logs), so that its rows show.
    {"frmCopyrightReport.Plays", [](frmMain&, const Look& look) {
        auto* window = frmCopyrightReport::MakeNew();
        const int32_t day = catalogueDay();
        window->StartDate = day - 31;
        window->EndDate = day;
        window->EndTime = 86399;
        window->ShowWindow();
        window->cmdRun_Click();
        if (window->gridResults->model()->rowCount() == 0) {
            closeChild(window);
            return false;
        }
        return shown(window, look, true);
    }, true},
    // The schedule viewer on the catalogue's day with its play log read (the day's scheduled log
    // as played), on each of its three tabs.
    {"frmScheduleViewer.Played", [](frmMain&, const Look& look) {
        const int32_t day = catalogueDay();
        const QString scheduled = LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG")));
        const QString played = LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("PLY")));
        if (scheduled.isEmpty() || played.isEmpty() || (!QFile::exists(played) && !QFile::copy(scheduled, played)))
            return false;
        QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmScheduleViewer"));
        auto* viewer = qobject_cast<frmScheduleViewer*>(window);
        if (!viewer) {
            delete window;
            return false;
        }
        QPointer<QWidget> guard = window;
        Sonavel_FN::ShowChildWindow(window);
        viewer->LoadDetails(day, 6);
        QTabBar* tabs = viewer->tbsDisplayLog;
        if (tabs->count() < 3) {
            closeChild(guard);
            return false;
        }
        Settle();
        look(window, QString());
        for (int tab = 1; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            Settle();
            look(window, tabs->tabText(tab));
        }
        if (guard)
            closeChild(guard);
        Settle();
        return true;
    }},
    {"frmPrintingOptions", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                QPrinter printer;
                frmPrintingOptions options(printer, &main);
                int16_t start = 6;
                int16_t end = 9;
                options.DisplayScheduleViewerOptions(start, end);
            },
            look);
    }},
    {"frmPrintPreview", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                frmPrintPreview preview(&main);
                preview.DisplayText(QStringLiteral("These problems were found while scheduling:\n\n"
                                                   "Monday 11 March 2024 06:00 - no song could be found for the "
                                                   "Power category slot at 06:12\n"
                                                   "Monday 11 March 2024 07:00 - the link category 'Jingles' has no "
                                                   "links that may be played"),
                                    QString(), 1, false);
            },
            look);
    }},
    {"progress", [](frmMain& main, const Look& look) {
        auto* window = new progress(&main);
        window->Min->setText(QStringLiteral("0"));
        window->Max->setText(QStringLiteral("100"));
        window->Display->setText(QStringLiteral("40"));
        window->lblCaption->setText(QStringLiteral("Rebuilding the Song Decks..."));
        window->setWindowTitle(QStringLiteral("Please Wait"));
        window->Show();
        return shown(window, look, false);
    }},
    {"frmZipStatus", [](frmMain& main, const Look& look) {
        auto* window = new frmZipStatus(&main);
        window->setWindowTitle(QStringLiteral("Backing up the database"));
        window->lblMinor->setText(QStringLiteral("Adding LOGS\\240311.LOG"));
        window->MinorProgress(60);
        window->lblMajor->setText(QStringLiteral("File 12 of 40"));
        window->MajorProgress(30);
        window->ShowWithoutWaiting();
        return shown(window, look, false);
    }},

    // The clock editor's Log Item Properties dialog, in each of its views.
    {"frmLogItemProperties.AutoHook", [](frmMain&, const Look& look) {
        return caught(
            [] {
                int16_t items = 3;
                int32_t selection = frmLogItemProperties::kNextItemsReversed;
                int16_t hours = 2;
                QString start = QStringLiteral("1001");
                QString separator = QStringLiteral("1002");
                QString end = QStringLiteral("1003");
                QString alternate;
                frmLogItemProperties::ShowAutoHook(items, selection, hours, start, separator, end, alternate,
                                                   kButtonFace);
            },
            look);
    }},
    {"frmLogItemProperties.Command", [](frmMain&, const Look& look) {
        return caught(
            [] {
                QString command = QStringLiteral("Start Next");
                bool async = true;
                frmLogItemProperties::ShowCommand(command, async, kButtonFace);
            },
            look);
    }},
    {"frmLogItemProperties.AbsoluteTime", [](frmMain&, const Look& look) {
        return caught(
            [] {
                float time = 3 * 3600 + 30 * 60;
                frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace);
            },
            look);
    }},
    {"frmLogItemProperties.AdvertBreak", [](frmMain&, const Look& look) {
        return caught(
            [] {
                float time = 7 * 3600 + 15 * 60 + 30;
                frmLogItemProperties::ShowAdvertBreak(time, kButtonFace);
            },
            look);
    }},
    {"frmLogItemProperties.Hardware", [](frmMain&, const Look& look) {
        return caught(
            [] {
                int16_t line = 12;
                int32_t mode = 2;
                frmLogItemProperties::ShowHardware(line, mode, kButtonFace);
            },
            look);
    }},
    {"frmLogItemProperties.SplitCartGroup", [](frmMain&, const Look& look) {
        return caught(
            [] {
                int32_t group = 4;
                std::shared_ptr<cOnAirControl> control;
                std::shared_ptr<QObject> sender;
                frmLogItemProperties::ShowSplitCartGroup(group, control, sender, kButtonFace);
            },
            look);
    }},

    // The station rules editor's Rule Properties dialog, in each of its layouts.
    {"frmRuleProperties.Hours", openRuleView<0>},
    {"frmRuleProperties.DaysAndHours", openRuleView<1>},
    {"frmRuleProperties.GridA", openRuleView<2>},
    {"frmRuleProperties.GridB", openRuleView<3>},
    {"frmRuleProperties.GridBDays", openRuleView<4>},
    {"frmRuleProperties.Drivetime", openRuleView<5>},
    {"frmRuleProperties.General", openRuleView<6>},

    // The main window's own dialogs.
    {"PrintSetup", [](frmMain& main, const Look& look) {
        return caught([&main] { main.Click(QStringLiteral("mnuFilePageSetup")); }, look);
    }},
    {"frmAbout", [](frmMain& main, const Look& look) {
        return caught([&main] { frmMainHelp::mnuHelpAbout_Click(&main); }, look);
    }},
    {"frmTip", [](frmMain&, const Look& look) { return caught([] { frmMainHelp::mnuHelpTip_Click(); }, look); }},

    // The directory's dialogs.
    {"frmLogin", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                VTDirectory::frmLogin login(&main);
                login.setProductName(QStringLiteral("Sonavel"));
                login.setLoginName(QStringLiteral("breakfast"));
                login.exec();
            },
            look);
    }},
    {"frmChangePassword", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                VTDirectory::frmChangePassword change(&main);
                change.setLoginName(QStringLiteral("breakfast"));
                change.setAskOldPassword(true);
                change.exec();
            },
            look);
    }},
    {"frmContactDialog", [](frmMain& main, const Look& look) {
        VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
        const VTDirectory::ContactPtr user = directory ? directory->CurrentUser() : nullptr;
        if (!user)
            return false;
        return caught(
            [&] {
                VTDirectory::frmContactDialog card(directory, user, &main);
                card.exec();
            },
            look);
    }},
    // A user's contact card, so that its Rights page shows.
    {"frmContact.User", [](frmMain&, const Look& look) {
        VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
        const VTDirectory::ContactPtr user = directory ? directory->CurrentUser() : nullptr;
        QWidget* window = user ? MainWindow::MakeWindow(QStringLiteral("frmContact")) : nullptr;
        auto* card = dynamic_cast<iContactWindow*>(window);
        if (!card) {
            delete window;
            return false;
        }
        card->SetContactReference(user->Reference);
        return shown(window, look, true);
    }},
    {"frmDirectorySettings", [](frmMain& main, const Look& look) {
        VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
        if (!directory)
            return false;
        return caught(
            [&] {
                VTDirectory::frmDirectorySettings settings(directory, &main);
                settings.exec();
            },
            look);
    }},

    // The playout windows.
    {"frmPlayoutSystem", [](frmMain& main, const Look& look) {
        const std::shared_ptr<iPlayoutSystem> system = firstPlayoutSystem();
        if (!system)
            return false;
        return caught([&] { frmPlayoutSystem::Edit(system, false, &main); }, look);
    }},
    {"frmAudioSettings", [](frmMain&, const Look& look) {
        return caught([] { frmAudioSettings::EditMapping(CartLineMapping::DefaultText()); }, look);
    }},
    {"frmFileLocations", [](frmMain& main, const Look& look) {
        if (!MainWindow::Services().ShowFileLocations)
            return false;
        return caught([&main] { MainWindow::Services().ShowFileLocations(&main, true); }, look);
    }},
    {"frmSelectTerminal",
        [](frmMain& main, const Look& look) { return caught([&main] { frmSelectTerminal::Choose(&main); }, look); }},
    {"frmPlayoutProgress", [](frmMain&, const Look& look) {
        auto* window = new frmPlayoutProgress();
        window->lblCurrentTask->setText(QStringLiteral("Starting/opening Play Logs..") +
                                        QLocale().toString(QDate(2024, 9, 25), QLocale::LongFormat));
        window->Show();
        bool ok = false;
        {
            QPointer<frmPlayoutProgress> guard = window;
            lookAtPages(window, look);
            ok = true;
            if (guard) {
                guard->Unload();
                delete guard.data();
            }
        }
        Settle();
        return ok;
    }},

    // The database chooser and the profile dialogs.
    {"frmChooseDatabase", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                cDatabases library;
                library.ShowDialog(edbtSonavelv3, State().DataFolder, QString(), true, &main, main.DatabaseCallback());
            },
            look);
    }},
    // The chooser of the maker's system's station databases, as the first start shows it to
    // connect the database to the playout system (over its SCHEDULE folder, with the edits an
    // administrator has; on a station with the maker's system and its station database).
    {"frmChooseDatabase.Station", [](frmMain& main, const Look& look) {
        return caught(
            [&main] {
                cDatabases library;
                library.ShowDialog(edbtBV26Mazzle, State().PlayoutDataFolder + QStringLiteral("/SCHEDULE"), QString(),
                                   true, &main);
            },
            look);
    }, true},
    {"frmProfiles", [](frmMain& main, const Look& look) {
        // The chooser the start-up shows when several profiles are allowed, over the profiles there are.
        auto* chooser = new frmProfiles(&main);
        chooser->BuildProfilePanels();
        return shown(chooser, look, false);
    }},
    {"frmProfileManagement", [](frmMain&, const Look& look) {
        return caught([] { cProfiles().ManageProfiles(QString(), nullptr); }, look);
    }},
    // The engine settings program's window, as that program shows it: its warning at the opening
    // is read and answered with OK first.
    {"frmGlissTweak", [](frmMain&, const Look& look) {
        frmGlissTweak* window = nullptr;
        {
            OkAnswers answers;
            window = new frmGlissTweak(paths::ProgramLibraryFolder());
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
        return shown(window, look, false);
    }},
    // The song card's web search window over a page that cannot be reached (no network is needed:
    // the window shows the engine's own page for it).
    {"frmQuickBrowser", [](frmMain&, const Look& look) {
        return caught(
            [] {
                MainWindow::QuickBrowse(QStringLiteral("Searching for Artist: Generated Artist"),
                                        QStringLiteral("http://127.0.0.1:9/"), QByteArray());
            },
            look);
    }},
};

// The windows opened in other ways than through the makers' registry.
std::vector<CatalogueWindow> fixedWindows()
{
    std::vector<CatalogueWindow> list;
    for (const FixedWindow& window : kFixedWindows)
        list.push_back({QString::fromLatin1(window.Name), window.Open, window.NeedsPlays});
    return list;
}

} // namespace

std::vector<CatalogueWindow> Windows()
{
    std::vector<CatalogueWindow> list;
    for (const auto& [name, maker] : MainWindow::Services().WindowMakers) {
        if (!maker)
            continue;
        list.push_back({name, [name = name](frmMain& main, const Look& look) { return openMade(name, main, look); }});
    }
    for (CatalogueWindow& window : fixedWindows()) {
        const bool made = std::any_of(list.begin(), list.end(),
                                      [&window](const CatalogueWindow& w) { return w.Name == window.Name; });
        if (!made)
            list.push_back(std::move(window));
    }
    return list;
}

QStringList WindowNames()
{
    QStringList names;
    for (const CatalogueWindow& window : Windows())
        names << window.Name;
    return names;
}

int OkAnswers::msgBox(const QString& prompt, int buttons, const QString&)
{
    Texts << prompt;
    switch (buttons & 7) {
    case ui::vbAbortRetryIgnore:
        return ui::vbAbort;
    case ui::vbYesNoCancel:
    case ui::vbYesNo:
        return ui::vbYes;
    case ui::vbRetryCancel:
        return ui::vbRetry;
    default:
        return ui::vbOK;
    }
}

bool NeedsPlays(const QString& name)
{
    for (const CatalogueWindow& window : Windows())
        if (window.Name == name)
            return window.NeedsPlays;
    return false;
}

bool OpenWindow(const QString& name, frmMain& main, const Look& look)
{
    for (const CatalogueWindow& window : Windows())
        if (window.Name == name)
            return window.Open(main, look);
    return false;
}

} // namespace windowcatalogue
