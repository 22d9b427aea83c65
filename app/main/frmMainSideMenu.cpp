/*
 * Draws and runs the tabbed tool menu at the side of the main window. A table of button
 * definitions feeds it: BuildSideMenu turns each row into a plain and a highlighted icon,
 * DisplayMenuTab copies the chosen tab's rows into m_sideButtons and fits the reusable m_sftMenu
 * widgets to them, and a click comes back as a position that SideMenuClick turns into a command
 * id. The panel paints its background from the owner's MenuTabIndex and hands mouse presses back
 * to the main window, which works out the tab that was hit. Both button lists count from 1, and
 * the icons must be built before a tab is displayed, because a missing icon is passed over
 * silently.
 */
#include "app/main/frmMain.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramState.h"
#include "app/common/ScheduleRight.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/CommandGuard.h"
#include "app/main/SideMenuPanel.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/OleDate.h"

#include <QAction>
#include <QDateTime>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// One row of the side menu. Tab runs from 1 to 6 in the order of kTabLabels, Key names the picture
// and also indexes imgMenuIcons, and Id ties the row to RefusalText, ButtonNeeds and
// SideMenuClick.
struct ButtonDefinition {
    int16_t Tab;
    int32_t Id;
    const char* Key;
    const char* ToolTip;
};

// Rows of one tab appear from top to bottom in the order they have here. A new row needs a case
// for its id in SideMenuClick, or the click does nothing, and one in ButtonNeeds if it depends on
// a window, or the button counts as available.
const ButtonDefinition kButtons[] = {
    {1, 1, "songnew", "Open a blank Song card"},
    {1, 2, "songsearch", "Search for one or more Songs"},
    {1, 10, "songdeck", "Display a Song Category's Deck"},
    {1, 11, "songhistory", "Display the history of when a Song was scheduled"},
    {1, 12, "artisthistory", "Display the history of when an Artist was scheduled"},
    {2, 17, "linknew", "Open a blank Link card"},
    {2, 18, "linksearch", "Search for one or more Links"},
    {2, 26, "linkdeck", "Display a Link Category's Deck"},
    {2, 27, "linkhistory", "Display the history of when a Link was scheduled"},
    {3, 33, "clocknew", "Open a blank Clock"},
    {3, 34, "clocklist", "Display all the current Clocks"},
    {3, 35, "clockassignmentsnew", "Open a blank Clock Assigments grid"},
    {3, 36, "clockassignments", "Display all the Clock Assigment grids"},
    {4, 49, "showrulesnew", "Open a new Show Rules Set"},
    {4, 50, "showruleslist", "Display a list of all the current Show Rules Sets"},
    {4, 51, "stationrulesnew", "Open a new Station Rules set"},
    {4, 52, "stationruleslist", "Display a list of all the current Station Rules sets"},
    {5, 129, "schedule", "Schedule a time/date range"},
    {5, 130, "unschedule", "Un-Schedule a time/date range"},
    {5, 131, "scheduleviewlog", "View the Scheduled Log"},
    {5, 132, "schedulehistory", "Show the time/date range that has been Scheduled"},
    {6, 145, "playoutsend", "Send a Scheduled Log to the Playout System"},
    {6, 146, "playoutremove", "Remove a Scheduled Log from the Playout System"},
    {6, 147, "playoutupdate", "Update the list of Songs and Schedule information on the Playout System."},
};

// Gives the refusal text for the ids of the Schedule and Playout tabs. A null result means that
// SideMenuClick runs the command without asking for the schedule right, so an id added to those
// tabs needs its own case here to be checked.
const char* RefusalText(int32_t id)
{
    switch (id) {
    case 129:
        return "You do not have the correct Access Rights to Schedule";
    case 130:
        return "You do not have the correct Access Rights to Un-Schedule";
    case 131:
        return "You do not have the correct Access Rights to View the Schedule";
    case 132:
        return "You do not have the correct Access Rights to View the Schedule History";
    case 145:
        return "You do not have the correct Access Rights to Send to the Playout Systems";
    case 146:
        return "You do not have the correct Access Rights to Remove from the Playout Systems";
    case 147:
        return "You do not have the correct Access Rights to update the information stored in the Playout Systems";
    default:
        return nullptr;
    }
}

// What a button needs before it can do anything, by its id: the windows it opens (a window
// name, or "cmd:" and a command; the Schedule window is "frmSchedule"), as the menu entries of
// the same commands need them. None: the button's command is the main window's own.
std::vector<QString> ButtonNeeds(int32_t id)
{
    switch (id) {
    case 1:
        return {QStringLiteral("frmSong")};
    case 2:
        return {QStringLiteral("frmSearchForSong"), QStringLiteral("frmSongLinkSearchResults")};
    case 10:
    case 26:
        return {QStringLiteral("frmDeckViewer")};
    case 11:
    case 12:
    case 27:
        return {QStringLiteral("frmItemHistory")};
    case 17:
        return {QStringLiteral("frmLink")};
    case 18:
        return {QStringLiteral("frmSearchForLink"), QStringLiteral("frmSongLinkSearchResults")};
    case 33:
        return {QStringLiteral("frmClock")};
    case 34:
        return {QStringLiteral("frmListClocks")};
    case 35:
        return {QStringLiteral("frmClockAssignments")};
    case 36:
        return {QStringLiteral("frmListClockAssignments")};
    case 49:
        return {QStringLiteral("frmShowRules")};
    case 50:
        return {QStringLiteral("frmListShowRules")};
    case 51:
        return {QStringLiteral("frmStationRules")};
    case 52:
        return {QStringLiteral("frmListStationRules")};
    case 129:
    case 130:
    case 145:
    case 146:
        return {QStringLiteral("frmSchedule")};
    case 131:
        return {QStringLiteral("frmScheduleViewer")};
    case 132:
        return {QStringLiteral("frmScheduleHistory")};
    default:
        return {};
    }
}

// New Item (Ctrl+N) opens a card of the side menu's tab: its window by tab (1 to 3); on the
// other tabs it has nothing to open.
const char* const kNewItemWindows[] = {"frmSong", "frmLink", "frmClock"};

const char* const kTabLabels[] = {"Songs", "Links", "Clocks", "Rules", "Schedule", "Playout"};

// Draws the six looks of the menu side by side, one frame of 90 pixels for each selected tab: 64
// pixels of button area, then a strip of 26 pixels for the tabs. In the frame of the third tab x0
// is 180, so its strip covers x from 244 to 269. Surface cuts out one frame, and MenuTabMouseDown
// relies on the same measures.
QImage DrawTabPicture()
{
    QImage picture(540, 460, QImage::Format_RGB32);
    picture.fill(QColor(170, 170, 170));
    QPainter p(&picture);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    for (int frame = 0; frame < 6; ++frame) {
        const int x0 = frame * 90;
        for (int tab = 0; tab < 6; ++tab) {
            // Six tabs of 75 pixels fill 450 of the 460 rows. The last 10 rows of the strip keep
            // the background colour and belong to no tab.
            const QRect r(x0 + 64, tab * 75, 26, 75);
            p.fillRect(r, tab == frame ? QColor(198, 198, 198) : QColor(119, 119, 119));
            p.save();
            // The label is drawn around the tab's centre after a quarter turn, so its rectangle
            // has the sides swapped: 75 wide and 26 high before the turn fits a tab 26 wide and 75
            // high. The save and restore keep the turn from reaching the next tab.
            p.translate(r.center());
            p.rotate(90);
            p.setPen(Qt::black);
            p.drawText(QRect(-37, -13, 75, 26), Qt::AlignCenter, QString::fromLatin1(kTabLabels[tab]));
            p.restore();
        }
        p.fillRect(QRect(x0, 0, 64, 460), QColor(198, 198, 198));
    }
    return picture;
}

// The button's picture; the highlighted one stands on a lit backdrop.
QIcon DrawButtonIcon(const QString& key, bool highlighted)
{
    return ui::PictureIcon(key, QSize(48, 48), highlighted ? QColor(230, 230, 160) : QColor());
}

} // namespace

// The pictures are made once here and reused for every paint. The bottom tile has the same grey as
// the button area of the tab picture, so the panel looks continuous when it is taller than that
// picture. The owner is kept as a plain pointer and read at each paint, so it has to stay alive as
// long as the panel is painted.
SideMenuPanel::SideMenuPanel(frmMain* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    picTabpic = DrawTabPicture();
    picBottom = QImage(90, 90, QImage::Format_RGB32);
    picBottom.fill(QColor(198, 198, 198));
    picLogo = QImage(80, 80, QImage::Format_RGB32);
    picLogo.fill(QColor(198, 198, 198));
    QPainter(&picLogo).drawImage(QPoint(0, 0), ui::PictureImage(QStringLiteral("logo"), picLogo.size()));
}

QImage SideMenuPanel::Surface() const
{
    // A panel that has no size yet still gets an image of one pixel, because a QImage without area
    // is null and cannot be painted on.
    QImage surface(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    surface.fill(Qt::black);
    QPainter p(&surface);
    const int index = m_owner->MenuTabIndex;
    const int w = width();
    const int h = height();
    // Tab numbers start at 1 and frames at 0: for tab 3 the copy starts at x 180. An index outside
    // 1 to 6 would fall outside the picture, which is why DisplayMenuTab clamps it.
    p.drawImage(QPoint(0, 0), picTabpic, QRect((index - 1) * 90, 0, w, picTabpic.height()));
    // Below the tab picture the tile is repeated down to the lower edge, the last one cut to what
    // is left. With a height of 600 the tiles start at 460 and 550, and the second gives 50 rows.
    for (int y = picTabpic.height(); y <= h; y += picBottom.height())
        p.drawImage(QPoint(0, y), picBottom, QRect(0, 0, w, std::min(picBottom.height(), h - y)));
    // The logo is drawn at the foot only if it stays clear of the tab picture by more than 5
    // pixels. At a height of 600, 515 is above 460 and the logo starts at 520; at 545 or less it
    // is left out.
    if (h - picLogo.height() - 5 > picTabpic.height())
        p.drawImage(QPoint(5, h - picLogo.height()), picLogo);
    return surface;
}

void SideMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), Surface());
}

void SideMenuPanel::mousePressEvent(QMouseEvent* event)
{
    m_owner->MenuTabMouseDown(int(event->position().x()), int(event->position().y()));
}

QWidget* frmMain::picMenuTab() const
{
    return m_menuTab;
}

// Fills the icon map with two entries for each row, the highlighted one under the key with "hi" in
// front. DisplayMenuTab and SideMenuHighlight look them up by these exact names.
void frmMain::BuildSideMenu()
{
    for (const ButtonDefinition& b : kButtons) {
        const QString key = QString::fromLatin1(b.Key);
        imgMenuIcons[key] = DrawButtonIcon(key, false);
        imgMenuIcons[QStringLiteral("hi") + key] = DrawButtonIcon(key, true);
    }
}

// Switches the menu to a tab: the records are rebuilt first, then the widgets are matched to them,
// and only then are they enabled, since that step reads both lists.
void frmMain::DisplayMenuTab(int16_t Tab)
{
    // Out of range values are pulled to the nearest tab, so 0 shows tab 1 and 7 shows tab 6. The
    // rest of the menu code can then count on 1 to 6.
    MenuTabIndex = std::clamp<int16_t>(Tab, 1, 6);
    // An empty record takes slot 0, so that a button's position is the same number in
    // m_sideButtons, m_sftMenu and the click handler.
    m_sideButtons.assign(1, SideMenuButton());
    for (const ButtonDefinition& b : kButtons)
        if (b.Tab == MenuTabIndex) {
            const QString key = QString::fromLatin1(b.Key);
            m_sideButtons.push_back({b.Id, key, QStringLiteral("hi") + key, QString::fromLatin1(b.ToolTip)});
        }
    const int count = static_cast<int>(m_sideButtons.size()) - 1;
    for (int i = 1; i <= count; ++i) {
        // Widgets are created as a tab first needs them and kept for later tabs. The push_back
        // puts the new one at position i only if the list already holds exactly i entries, so slot
        // 0 of m_sftMenu must be filled before the first call.
        if (static_cast<int>(m_sftMenu.size()) <= i) {
            auto* button = new QToolButton(m_menuTab);
            button->setObjectName(QStringLiteral("sftMenu%1").arg(i));
            button->setIconSize(QSize(48, 48));
            button->setFixedSize(52, 52);
            button->setAutoRaise(true);
            button->setAttribute(Qt::WA_Hover);
            button->installEventFilter(this);
            // The slot captures the position and not the command id. Widget i runs whatever record
            // stands at i when it is clicked, so this one connection stays right through later tab
            // changes.
            connect(button, &QToolButton::clicked, this,
                    [this, i, button] { MainWindow::RunGuarded(button->text(), [this, i] { SideMenuClick(i); }); });
            m_sftMenu.push_back(button);
        }
        QToolButton* button = m_sftMenu[i];
        const SideMenuButton& record = m_sideButtons[i];
        if (const auto icon = imgMenuIcons.find(record.Key); icon != imgMenuIcons.end())
            button->setIcon(icon->second);
        // The buttons are stacked without gaps from y 5; at 52 pixels each, the third starts at
        // 109.
        button->move(6, 5 + (i - 1) * button->height());
        button->setToolTip(record.ToolTip);
        button->setProperty("Tag", QString::number(record.Id));
        button->setVisible(true);
    }
    // Widgets left over from a tab with more buttons are hidden, not deleted, so they can be used
    // again. Going from Songs with five buttons to Playout with three hides the fourth and fifth.
    for (int i = count + 1; i < static_cast<int>(m_sftMenu.size()); ++i)
        m_sftMenu[i]->setVisible(false);
    EnableSideMenuButtons();
    m_menuTab->update();
}

bool frmMain::SideMenuButtonAvailable(int32_t id)
{
    const std::vector<QString> needs = ButtonNeeds(id);
    // Every window the command needs has to be available. For an empty list all_of is true, so id
    // 147, which needs no window, counts as available.
    return std::all_of(needs.begin(), needs.end(), [](const QString& need) { return MainWindow::Available(need); });
}

void frmMain::EnableSideMenuButtons()
{
    // A button whose window or command is not there yet is off, as its menu entry is.
    const int count = std::min(static_cast<int>(m_sideButtons.size()), static_cast<int>(m_sftMenu.size()));
    // Slot 0 is skipped and so are empty widget slots. The limit is the shorter of the two lists,
    // because m_sftMenu can be longer than the current tab's records.
    for (int i = 1; i < count; ++i)
        if (m_sftMenu[i])
            m_sftMenu[i]->setEnabled(SideMenuButtonAvailable(m_sideButtons[i].Id));
    if (QAction* newItem = Item(QStringLiteral("mnuNewCurrent"))) {
        // The New Item entry follows the tab: on tab 2 it is tied to "frmLink". On tabs 4 to 6 its
        // window is removed from the map as well, so that no window of an earlier tab stays
        // attached to the disabled entry.
        if (MenuTabIndex >= 1 && MenuTabIndex <= 3) {
            m_itemWindows[newItem] = QString::fromLatin1(kNewItemWindows[MenuTabIndex - 1]);
            newItem->setEnabled(MainWindow::Available(m_itemWindows[newItem]));
        } else {
            m_itemWindows.erase(newItem);
            newItem->setEnabled(false);
        }
    }
}

// Turns a press in the tab strip into a tab number; presses left of x 64 or below the last tab are
// ignored. With h - 10 at 450 each tab gets 75 rows: y 74 gives 1 and y 75 gives 2. A press
// exactly at 450 gives 7, which DisplayMenuTab clamps to 6.
void frmMain::MenuTabMouseDown(int x, int y)
{
    const int h = m_menuTab->picTabpic.height();
    if (x >= 64 && y <= h - 10)
        DisplayMenuTab(static_cast<int16_t>(y * 6 / (h - 10) + 1));
}

void frmMain::SideMenuHighlight(int index, bool on)
{
    // The position is checked against both lists, since a hidden widget from a longer tab can have
    // a position for which the current tab has no record.
    if (index < 1 || index >= static_cast<int>(m_sideButtons.size()) || index >= static_cast<int>(m_sftMenu.size()))
        return;
    const SideMenuButton& record = m_sideButtons[index];
    if (const auto icon = imgMenuIcons.find(on ? record.HighlightKey : record.Key); icon != imgMenuIcons.end())
        m_sftMenu[index]->setIcon(icon->second);
}

// Shows a history window, or a message if its table has no rows. The caller's firstLine ends in a
// comma because the message goes on from it with "or there are no schedule logs available."
// Without an open database nothing happens.
void frmMain::OpenHistoryWindow(int32_t kind, const QString& table, const QString& firstLine)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return;
    // The table is opened just to see whether it has a row, and closed again before the message or
    // the window appears, so this cursor is not held open while the user reads.
    jet::RecordsetPtr cursor = database->SVDatabase->OpenTable(table);
    const bool empty = cursor->IsEOF();
    cursor->Close();
    if (empty) {
        ui::MsgBox(firstLine + QStringLiteral("\nor there are no schedule logs available."), ui::vbInformation);
        return;
    }
    QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmItemHistory"));
    if (auto* history = dynamic_cast<iItemHistoryWindow*>(window))
        history->DisplayHistory(kind, 0);
    ShowChild(window);
}

// Updates each playout system that has the needed flags, after one question for all of them. It
// does nothing while a scheduling run is on or when no database is open.
void frmMain::UpdatePlayoutSystems()
{
    if (RefusedWhileSchedulingRuns())
        return;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return;
    // The list shares ownership of the systems, so they stay alive through the question and the
    // updates even if the database lets go of its own list meanwhile.
    std::vector<std::shared_ptr<iPlayoutSystem>> capable;
    // A system is taken only if bits 15 to 31 of its flags are all set; a single one is not
    // enough. As a signed number, -32768 passes, while 32768, which has bit 15 alone, does not.
    for (const std::shared_ptr<iPlayoutSystem>& system : database->PlayoutSystems())
        if (system && (int32_t(system->LogFlags()) & int32_t(0xFFFF8000u)) == int32_t(0xFFFF8000u))
            capable.push_back(system);
    if (capable.empty()) {
        ui::MsgBox(QStringLiteral("There are no Playout Systems configured that can store Sonavel information"),
                   ui::vbExclamation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure you want to update the information stored in the Playout Systems?"),
                   ui::vbQuestion | ui::vbYesNo) == ui::vbNo)
        return;
    for (const std::shared_ptr<iPlayoutSystem>& system : capable) {
        // FinishUpdate is called only after a BeginUpdate that succeeded. A system that cannot be
        // reached is reported by name and the loop goes on, so one failure does not keep the
        // others from being updated.
        if (system->BeginUpdate()) {
            system->UpdateSVInformation(true);
            system->FinishUpdate();
        } else {
            GeneralFunctions::ReportError(QStringLiteral("opening a connection to the ") + system->HumanName() +
                                              QStringLiteral(" Playout System"),
                                          0, false);
        }
    }
}

void frmMain::OpenScheduleViewerOnToday()
{
    // A new viewer, loaded with the day and hour its boxes open on, so that it never stands over
    // an empty area waiting for a load (a day without a log says so).
    ui::SetMousePointer(ui::vbHourglass);
    // The window is held in a QPointer because showing it and DoEvents can run other events, and
    // one of them may close it. The pointer is then null, the cast below gives null, and the load
    // is skipped instead of touching a deleted window.
    const QPointer<QWidget> window = MainWindow::MakeWindow(QStringLiteral("frmScheduleViewer"));
    if (QMdiSubWindow* sub = ShowChild(window))
        sub->raise();
    ui::SetMousePointer(ui::vbDefault);
    vbrt::DoEvents();
    if (auto* viewer = dynamic_cast<iScheduleViewerWindow*>(window.data())) {
        const QDateTime now = QDateTime::currentDateTime();
        viewer->LoadDetails(vbrt::DateToOleDay(now.date()), static_cast<int16_t>(now.time().hour()));
    }
}

// Runs the command of the button at this position in the current tab. Position 0 and positions
// past the tab's records are ignored.
void frmMain::SideMenuClick(int index)
{
    using namespace Sonavel_FN;
    if (index < 1 || index >= static_cast<int>(m_sideButtons.size()))
        return;
    const int32_t id = m_sideButtons[index].Id;
    // The right is checked before any window is made, so a refused user leaves the program as it
    // was. Ids without a refusal text go straight on to the switch.
    if (const char* refusal = RefusalText(id)) {
        if (!Sonavel_FN::CheckScheduleRight(QString::fromLatin1(refusal)))
            return;
    }
    // The scheduling commands share one window and differ only in the member called on it. The
    // service that supplies the window may be unset or may return null, and both end in the same
    // notice. The window is brought to the front before the member runs.
    auto schedule = [](void (MainWindow::iScheduleWindow::*member)()) {
        MainWindow::iScheduleWindow* window =
            MainWindow::Services().ScheduleWindow ? MainWindow::Services().ScheduleWindow() : nullptr;
        if (!window) {
            MainWindow::NotAvailable(QStringLiteral("frmSchedule"));
            return;
        }
        window->ShowAndBringToFront();
        (window->*member)();
    };
    // Creates a rules editor and loads it before it is shown, so it does not first appear
    // unfilled.
    auto rules = [this](const QString& name) {
        ui::SetMousePointer(ui::vbHourglass);
        QWidget* window = MainWindow::MakeWindow(name);
        if (auto* editor = dynamic_cast<iRulesEditor*>(window))
            editor->LoadDetails(QString());
        ShowChild(window);
        ui::SetMousePointer(ui::vbDefault);
    };
    switch (id) {
    case 1:
        OpenNewSongCard();
        break;
    case 2:
        SearchForSongs();
        break;
    case 10:
        Click(QStringLiteral("mnuSongDeck"));
        break;
    case 11:
        OpenHistoryWindow(
            0, QStringLiteral("SongHistory"),
            QStringLiteral("There is no Song History available - this may be because no songs have been entered,"));
        break;
    case 12:
        OpenHistoryWindow(
            2, QStringLiteral("ArtistHistory"),
            QStringLiteral("There is no Artist History available - this may be because no Artists have been entered,"));
        break;
    case 17:
        OpenNewLinkCard();
        break;
    case 18:
        SearchForLinks();
        break;
    case 26:
        Click(QStringLiteral("mnuLinkDeck"));
        break;
    case 27:
        OpenHistoryWindow(
            4, QStringLiteral("LinkHistory"),
            QStringLiteral("There is no Link History available - this may be because no Links have been entered,"));
        break;
    case 33:
        OpenNewClock();
        break;
    case 34:
        OpenWindowByName(QStringLiteral("frmListClocks"));
        break;
    case 35:
        OpenClockAssignments();
        break;
    case 36:
        OpenSingleWindow(QStringLiteral("frmListClockAssignments"));
        break;
    case 49:
        rules(QStringLiteral("frmShowRules"));
        break;
    case 50:
        OpenWindowByName(QStringLiteral("frmListShowRules"));
        break;
    case 51:
        rules(QStringLiteral("frmStationRules"));
        break;
    case 52:
        OpenWindowByName(QStringLiteral("frmListStationRules"));
        break;
    case 129:
        schedule(&MainWindow::iScheduleWindow::DisplaySchedule);
        break;
    case 130:
        schedule(&MainWindow::iScheduleWindow::DisplayUnSchedule);
        break;
    case 131:
        OpenScheduleViewerOnToday();
        break;
    case 132:
        OpenSingleWindow(QStringLiteral("frmScheduleHistory"));
        break;
    case 145:
        schedule(&MainWindow::iScheduleWindow::DisplayPlayout);
        break;
    case 146:
        schedule(&MainWindow::iScheduleWindow::DisplayRemovePlayout);
        break;
    case 147:
        UpdatePlayoutSystems();
        break;
    default:
        break;
    }
}
