// Modal windows and the front window under openbox, as the X server has them. Every modal window of
// the window catalogue, the Wendral update utility as the Carts menu opens it and the program's
// message and input boxes are each the transient of the window they block (WM_TRANSIENT_FOR),
// announce themselves modal (_NET_WM_STATE_MODAL) and lie above that window. A person's click on the
// main window's title bar leaves the utility above it, and Escape still answers it. A song search
// from the Schedule Viewer's Alternate Items opens its results in front, inside the main window's
// area, on the main window the window manager holds active; a search that finds nothing leaves the
// viewer in front.

#include "tests/app/main/StartedMainSupport.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardValues.h"
#include "app/library/CardWindow.h"
#include "app/library/frmSearchForItem.h"
#include "app/library/frmSongLinkSearchResults.h"
#include "app/main/frmMain.h"
#include "app/scheduling/frmSchedule.h"
#include "app/scheduling/frmScheduleViewer.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/XServer.h"
#include "tools/screenshots/WindowCatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using testsupport::WindowManager;
constexpr quint32 kEscape = 0xff1b;
constexpr quint32 kReturn = 0xff0d;

// The main window on a generated station, shown, framed by the window manager and its active window.
void startMain(const maintest::GeneratedStation& station, std::unique_ptr<frmMain>& main)
{
    ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation(station, main));
    main->resize(1000, 700);
    main->show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::IsFramed(main.get()); }))
        << "the main window was not framed";
    main->activateWindow();
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return testsupport::ActiveWindow() == testsupport::XWindowOf(main.get());
    })) << "the main window did not become the active window";
    windowcatalogue::Settle();
}

// A window of the server by its title, for a report.
QString nameOfXWindow(quint32 x)
{
    if (!x)
        return QStringLiteral("no window");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (testsupport::XWindowOf(w) == x)
            return QStringLiteral("\"%1\"").arg(w->windowTitle());
    return QStringLiteral("the X window 0x%1 (not a window of the program's)").arg(x, 0, 16);
}

// Where a window lies in the window manager's stacking order (higher is above); -1 when not there.
qsizetype stackingPlace(const QWidget* window)
{
    const std::vector<quint32> order = testsupport::StackingOrder();
    const auto at = std::find(order.begin(), order.end(), testsupport::XWindowOf(window));
    return at == order.end() ? -1 : at - order.begin();
}

// What is wrong, as the server has it, with a modal window that blocks `blocked`: framed, the
// transient of `blocked`, announced modal and above it.
QStringList modalFaults(QWidget* window, QWidget* blocked)
{
    if (!testsupport::WaitUntil([&] { return testsupport::IsFramed(window); }))
        return {QStringLiteral("the window manager never framed it")};
    QStringList faults;
    const quint32 transient = testsupport::TransientFor(window);
    if (transient != testsupport::XWindowOf(blocked))
        faults << QStringLiteral("it is the transient of %1, not of the window it blocks, %2")
                      .arg(nameOfXWindow(transient), nameOfXWindow(testsupport::XWindowOf(blocked)));
    if (!testsupport::HasNetWmState(window, "_NET_WM_STATE_MODAL"))
        faults << QStringLiteral("its _NET_WM_STATE holds no _NET_WM_STATE_MODAL");
    if (!testsupport::WaitUntil([&] { return stackingPlace(window) > stackingPlace(blocked); }, 2000))
        faults << QStringLiteral("it lies below the window it blocks");
    return faults;
}

// The window a modal window blocks: the window its parent sits in, else the main window it came up
// over (a window without a parent blocks the program's windows, the main window among them).
QWidget* blockedBy(QWidget* window, QWidget* main)
{
    QWidget* parent = window->parentWidget();
    return parent ? parent->window() : main;
}

// Opens the program's message or input box over the active window (the main window) and looks at it.
bool openBox(bool input, const windowcatalogue::Look& look)
{
    ui::Answerer* before = ui::CurrentAnswerer();
    ui::SetAnswerer(nullptr);
    bool seen = false;
    testsupport::WithModal(
        [input] {
            if (input)
                ui::InputBox(QStringLiteral("Enter the name of the new category"), QStringLiteral("New Category"));
            else
                ui::MsgBox(QStringLiteral("Do you want to save the changes?"), ui::vbYesNoCancel | ui::vbQuestion);
        },
        [&](QWidget* box) {
            seen = true;
            look(box, QString());
            qobject_cast<QDialog*>(box)->reject();
        });
    ui::SetAnswerer(before);
    return seen;
}

// Runs `open`, looks at the modal window it brings up and closes it, as its Cancel would.
bool openModal(const std::function<void()>& open, const windowcatalogue::Look& look)
{
    bool seen = false;
    testsupport::WithModal(open, [&](QWidget* window) {
        seen = true;
        look(window, QString());
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    });
    return seen;
}

// The Wendral update utility as the Carts menu opens it.
QDialog* openUtility(frmMain& main)
{
    main.Click(QStringLiteral("mnuHDUpdateUtility"));
    windowcatalogue::Settle();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmWendralUpdate") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

struct ModalCase {
    QString name;
    std::function<bool(frmMain&, const windowcatalogue::Look&)> open;
};

std::vector<ModalCase> modalCases()
{
    std::vector<ModalCase> cases;
    for (const windowcatalogue::CatalogueWindow& w : windowcatalogue::Windows())
        // The web search window needs the web engine's environment of its own.
        if (w.Name != QLatin1String("frmQuickBrowser"))
            cases.push_back({w.Name, w.Open});
    cases.push_back({QStringLiteral("the Carts menu's Wendral update utility"),
                     [](frmMain& main, const windowcatalogue::Look& look) {
                         QPointer<QDialog> utility = openUtility(main);
                         if (!utility)
                             return false;
                         look(utility, QString());
                         utility->reject();
                         windowcatalogue::Settle();
                         return true;
                     }});
    // Windows of the makers' registry as the program itself shows them (the catalogue shows each
    // over the main window).
    cases.push_back({QStringLiteral("the song search"), [](frmMain&, const windowcatalogue::Look& look) {
                         return openModal([] { Sonavel_FN::SearchForSongs(); }, look);
                     }});
    cases.push_back(
        {QStringLiteral("the Database Settings command"), [](frmMain& main, const windowcatalogue::Look& look) {
             return openModal([&main] { main.Click(QStringLiteral("mnuDBSettings")); }, look);
         }});
    cases.push_back({QStringLiteral("a new song collection"), [](frmMain&, const windowcatalogue::Look& look) {
                         return openModal([] { CardWindow::AddCollection(false, CardValues::NoChoice); }, look);
                     }});
    cases.push_back({QStringLiteral("ui::MsgBox"),
                     [](frmMain&, const windowcatalogue::Look& look) { return openBox(false, look); }});
    cases.push_back({QStringLiteral("ui::InputBox"),
                     [](frmMain&, const windowcatalogue::Look& look) { return openBox(true, look); }});
    return cases;
}

// Every modal window (a modal dialog, a window of any other modality, or a window shown while the
// main window was disabled for it) is the transient of the window it blocks, announced modal, above it.
TEST(ModalWindows, EachIsTheTransientOfTheWindowItBlocksAndAboveIt)
{
    SONAVEL_WITH_WINDOW_MANAGER(manager, WindowManager::Kind::Openbox);
    std::unique_ptr<frmMain> main;
    ASSERT_NO_FATAL_FAILURE(startMain({300, 60, 14, 7}, main));
    // The boxes a route asks on its way (closing the Database Settings asks to tidy the histories)
    // are answered No; the boxes' own cases show theirs.
    testsupport::ScriptedAnswerer answerer;
    answerer.defaultAnswer = ui::vbNo;
    QStringList checked;
    QStringList faults;
    for (const ModalCase& c : modalCases()) {
        if (!main->isActiveWindow()) {
            main->activateWindow();
            testsupport::WaitUntil([&] { return main->isActiveWindow(); }, 2000);
        }
        bool looked = false;
        c.open(*main, [&](QWidget* window, const QString&) {
            if (looked)
                return;
            looked = true;
            const bool modal = window->windowModality() != Qt::NonModal || !main->isEnabled() ||
                               (qobject_cast<QDialog*>(window) && qobject_cast<QDialog*>(window)->isModal());
            if (!modal || !window->isWindow())
                return;
            checked << c.name;
            for (const QString& f : modalFaults(window, blockedBy(window, main.get())))
                faults << c.name + QStringLiteral(": ") + f;
        });
        windowcatalogue::Settle();
    }
    for (const char* box : {"ui::MsgBox", "ui::InputBox", "the Carts menu's Wendral update utility", "the song search",
                            "the Database Settings command", "a new song collection"})
        EXPECT_TRUE(checked.contains(QLatin1String(box))) << box << " was not checked";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, of " << checked.size() << " modal windows ("
                                  << checked.join(QStringLiteral(", ")).toStdString() << "):\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
    main.reset();
}

// A person's click on the main window's title bar while the Wendral update utility shows leaves the
// utility above the main window, and Escape typed then closes it.
TEST(ModalWindows, TheUtilityStaysAboveWhenTheMainWindowsTitleBarIsClicked)
{
    SONAVEL_WITH_WINDOW_MANAGER(manager, WindowManager::Kind::Openbox);
    std::unique_ptr<frmMain> main;
    ASSERT_NO_FATAL_FAILURE(startMain({60, 20, 3, 5}, main));
    const QPointer<QDialog> utility = openUtility(*main);
    ASSERT_NE(utility, nullptr);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::IsFramed(utility); }));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return stackingPlace(utility) > stackingPlace(main.get()); }))
        << "the utility did not come up above the main window";
    const QRect frame = testsupport::FrameOnScreen(main.get());
    const std::optional<QMargins> extents = testsupport::FrameExtents(main.get());
    ASSERT_TRUE(extents && extents->top() > 0) << "the window manager drew no title bar";
    // The middle of the title bar, clear of the utility (which openbox centres on its parent) where
    // a third of the width lies.
    testsupport::PersonClick(QPoint(frame.left() + frame.width() / 6, frame.top() + extents->top() / 2));
    windowcatalogue::Settle();
    EXPECT_GT(stackingPlace(utility), stackingPlace(main.get())) << "the main window lies above the utility";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ActiveWindow() == testsupport::XWindowOf(utility); }))
        << "the active window is " << nameOfXWindow(testsupport::ActiveWindow()).toStdString();
    ASSERT_TRUE(testsupport::PersonKey(kEscape));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return utility.isNull() || !utility->isVisible(); }))
        << "Escape did not close the utility";
    EXPECT_TRUE(main->isEnabled());
    main.reset();
}

// The Schedule Viewer on a scheduled day with its Alternate Items open, the viewer in front.
frmScheduleViewer* openViewer(frmMain& main)
{
    EXPECT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings,
                                                         QStringLiteral("Schedule.CheckWarnings"), 0, {}, true),
              0);
    MainWindow::Services().ScheduleWindow()->ShowAndBringToFront();
    frmSchedule* schedule = frmSchedule::OpenInstance();
    if (!schedule)
        return nullptr;
    windowcatalogue::Settle();
    const int32_t day = vbrt::DateToOleDay(QDate::currentDate()) + 1;
    schedule->comboPlayoutSend->setCurrentIndex(2);
    schedule->chkDisplaySchedule->setChecked(false);
    schedule->txtASStartDate->setText(vbrt::FormatDate(day, "dd mmmm yyyy"));
    schedule->txtStartHour->setText(QStringLiteral("09"));
    schedule->txtASEndDate->setText(vbrt::FormatDate(day, "dd mmmm yyyy"));
    schedule->txtEndHour->setText(QStringLiteral("10"));
    schedule->txtASStartDate_LostFocus();
    schedule->txtASEndDate_LostFocus();
    schedule->cmdSchedule_Click();
    Sonavel_FN::OpenScheduleViewer(day, 9);
    windowcatalogue::Settle();
    frmScheduleViewer* viewer = nullptr;
    for (QMdiSubWindow* frame : main.MdiArea()->subWindowList())
        if (auto* w = qobject_cast<frmScheduleViewer*>(frame->widget()))
            viewer = w;
    if (viewer)
        viewer->OpenTree();
    windowcatalogue::Settle();
    return viewer;
}

// The song search from the Schedule Viewer's Alternate Items, a title typed and Enter pressed through
// the server: with songs found, their results come up in front of the viewer, inside the main
// window's area; with none, the viewer keeps the front. Either way the main window is the window
// manager's active window once the search dialog closed.
TEST(ModalWindows, ASearchFromTheViewerOpensItsResultsInFront)
{
    SONAVEL_WITH_WINDOW_MANAGER(manager, WindowManager::Kind::Openbox);
    std::unique_ptr<frmMain> main;
    ASSERT_NO_FATAL_FAILURE(startMain({120, 30, 7, 11}, main));
    testsupport::ScriptedAnswerer answerer;
    answerer.defaultAnswer = ui::vbYes;
    frmScheduleViewer* viewer = openViewer(*main);
    ASSERT_NE(viewer, nullptr);
    jet::Statement titles = ProgramDatabase()->SVDatabase->Prepare(
        QStringLiteral("SELECT ItemTitle FROM SongTitles WHERE ItemTitle <> '' ORDER BY TitleNumber LIMIT 1"));
    ASSERT_TRUE(titles.Step());
    const struct {
        const char* what;
        QString title;
        bool opens;
    } cases[] = {
        {"a title of the station's", titles.ColumnText(0), true},
        {"a title no song has", QStringLiteral("Zzqx No Such Title"), false},
    };
    QMdiArea* area = main->MdiArea();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildWindowPlacing::BringToFront(viewer, ChildWindowPlacing::FrameOf(viewer));
        viewer->cmdSearchItems->setEnabled(true);
        viewer->cmdSearchItems->setFocus();
        windowcatalogue::Settle();
        ASSERT_EQ(area->activeSubWindow(), viewer->parentWidget());
        const qsizetype before = area->subWindowList().size();
        answerer.Forget();
        QStringList dialogFaults;
        testsupport::WithModal([&] { viewer->cmdSearchItems->click(); },
                               [&](QWidget* dialog) {
                                   auto* search = qobject_cast<frmSearchForItem*>(dialog);
                                   ASSERT_NE(search, nullptr);
                                   dialogFaults = modalFaults(search, main.get());
                                   ASSERT_TRUE(testsupport::WaitUntil([&] {
                                       return testsupport::ActiveWindow() == testsupport::XWindowOf(search);
                                   })) << "the search dialog did not get the focus";
                                   search->comboTitle->setEditText(c.title);
                                   search->comboTitle->setFocus();
                                   ASSERT_TRUE(testsupport::PersonKey(kReturn));
                                   // A search that finds nothing says so and keeps the dialog: the
                                   // person then cancels it.
                                   windowcatalogue::Settle();
                                   if (search->isVisible()) {
                                       ASSERT_TRUE(testsupport::PersonKey(kEscape));
                                   }
                               });
        EXPECT_TRUE(dialogFaults.isEmpty()) << "the search dialog: " << dialogFaults.join("; ").toStdString();
        EXPECT_TRUE(testsupport::WaitUntil([&] {
            return testsupport::ActiveWindow() == testsupport::XWindowOf(main.get());
        })) << "the active window is "
            << nameOfXWindow(testsupport::ActiveWindow()).toStdString();
        windowcatalogue::Settle();
        testsupport::WaitUntil([] { return false; }, 500);
        QMdiSubWindow* front = viewer->parentWidget() ? qobject_cast<QMdiSubWindow*>(viewer->parentWidget()) : nullptr;
        if (c.opens) {
            ASSERT_EQ(area->subWindowList().size(), before + 1);
            front = area->subWindowList().constLast();
            ASSERT_NE(qobject_cast<frmSongLinkSearchResults*>(front->widget()), nullptr);
            EXPECT_TRUE(QRect(QPoint(0, 0), area->viewport()->size()).contains(front->geometry()))
                << "the results lie outside the main window's area";
        } else {
            EXPECT_EQ(area->subWindowList().size(), before);
        }
        QMdiSubWindow* active = area->activeSubWindow();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active, front) << "the active window is " << active->windowTitle().toStdString();
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).constLast(), front) << "it lies in front";
        if (c.opens)
            ChildWindowPlacing::Close(front->widget(), front);
    }
    main.reset();
}

} // namespace
