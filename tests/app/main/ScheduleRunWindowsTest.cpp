// The front window of the main window's area after the Schedule window's and the Schedule
// Viewer's actions: a scheduling run's warnings report comes up in front of the Schedule window,
// a song search opens its results in front, and every other action ends with the window it was
// started from in front, as the area's active window.

#include "StartedMainSupport.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/frmSearchForItem.h"
#include "app/library/frmSongLinkSearchResults.h"
#include "app/main/frmMain.h"
#include "app/reports/frmReportResults.h"
#include "app/scheduling/ScheduleHistoryModel.h"
#include "app/scheduling/frmSchedule.h"
#include "app/scheduling/frmScheduleHistory.h"
#include "app/scheduling/frmScheduleViewer.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tools/screenshots/WindowCatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

TEST(ScheduleRunWindows, TheWarningsReportOfARunOpensInFrontAndActive)
{
    std::unique_ptr<frmMain> main;
    ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation({120, 30, 7, 11}, main));
    main->resize(1000, 720);
    // Two hours is more than any generated hour holds: every hour scheduled is reported short.
    ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings,
                                                         QStringLiteral("Report.UnderrunTime"), 7200, {}, true),
              0);
    MainWindow::iScheduleWindow* service = MainWindow::Services().ScheduleWindow();
    ASSERT_NE(service, nullptr);
    QMdiArea* area = main->MdiArea();
    // A run that only reports, and one that opens the log first and sends it afterwards (whose
    // viewer and progress window come and go around the report).
    struct Case {
        int send; // the entry of "send to the playout systems": 0 never, 2 always
        bool display;
    };
    const int32_t day = vbrt::DateToOleDay(QDate::currentDate()) + 1;
    for (const Case& c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE(c.send);
        service->ShowAndBringToFront();
        frmSchedule* schedule = frmSchedule::OpenInstance();
        ASSERT_NE(schedule, nullptr);
        windowcatalogue::Settle();
        schedule->comboPlayoutSend->setCurrentIndex(c.send);
        schedule->chkDisplaySchedule->setChecked(c.display);
        schedule->txtASStartDate->setText(vbrt::FormatDate(day, "dd mmmm yyyy"));
        schedule->txtStartHour->setText(QStringLiteral("09"));
        schedule->txtASEndDate->setText(vbrt::FormatDate(day, "dd mmmm yyyy"));
        schedule->txtEndHour->setText(QStringLiteral("10"));
        schedule->txtASStartDate_LostFocus();
        schedule->txtASEndDate_LostFocus();
        schedule->cmdSchedule_Click();
        windowcatalogue::Settle();

        QMdiSubWindow* active = area->activeSubWindow();
        ASSERT_NE(active, nullptr);
        auto* report = qobject_cast<frmReportResults*>(active->widget());
        ASSERT_NE(report, nullptr) << "the active window is " << active->windowTitle().toStdString();
        EXPECT_EQ(report->Caption(), QStringLiteral("Report Results - Schedule Warnings"));
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).constLast(), active) << "it lies in front";
    }
    main.reset();
}

// The day's hours 09 and 10, tomorrow, in the Schedule window's range boxes.
void setRange(frmSchedule& schedule, int32_t day)
{
    schedule.txtASStartDate->setText(vbrt::FormatDate(day, "dd mmmm yyyy"));
    schedule.txtStartHour->setText(QStringLiteral("09"));
    schedule.txtASEndDate->setText(vbrt::FormatDate(day, "dd mmmm yyyy"));
    schedule.txtEndHour->setText(QStringLiteral("10"));
    schedule.txtASStartDate_LostFocus();
    schedule.txtASEndDate_LostFocus();
}

TEST(ScheduleRunWindows, EachActionEndsWithItsWindowInFront)
{
    std::unique_ptr<frmMain> main;
    ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation({120, 30, 7, 11}, main));
    main->resize(1000, 720);
    ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings,
                                                         QStringLiteral("Schedule.CheckWarnings"), 0, {}, true),
              0);
    testsupport::ScriptedAnswerer answerer;
    // Yes to every question on the way: the confirmations, and a duplicate of the scheduled logs in
    // place of a retrieve (the station's playout system has no play logs to give).
    answerer.defaultAnswer = ui::vbYes;
    QMdiArea* area = main->MdiArea();
    // A window opened before the Schedule window, so that the Schedule window is not the first in
    // the area's creation order; then the day scheduled and sent, and its viewer open.
    Sonavel_FN::ShowSongHistory(1);
    MainWindow::Services().ScheduleWindow()->ShowAndBringToFront();
    frmSchedule* schedule = frmSchedule::OpenInstance();
    ASSERT_NE(schedule, nullptr);
    windowcatalogue::Settle();
    const int32_t day = vbrt::DateToOleDay(QDate::currentDate()) + 1;
    schedule->comboPlayoutSend->setCurrentIndex(2);
    schedule->chkDisplaySchedule->setChecked(false);
    setRange(*schedule, day);
    schedule->cmdSchedule_Click();
    Sonavel_FN::OpenScheduleViewer(day, 9);
    windowcatalogue::Settle();
    frmScheduleViewer* viewer = nullptr;
    for (QMdiSubWindow* frame : area->subWindowList())
        if (auto* w = qobject_cast<frmScheduleViewer*>(frame->widget()))
            viewer = w;
    ASSERT_NE(viewer, nullptr);
    // The schedule history, its selection the day's hours 9 to 11.
    frmScheduleHistory* history = frmScheduleHistory::MakeNew();
    ASSERT_NE(history, nullptr);
    history->ShowWindow();
    windowcatalogue::Settle();
    const int dayRow = history->grdLogModel->RowOfDay(day);
    ASSERT_GE(dayRow, 0);
    history->SetSelection(dayRow, 10, dayRow, 12);

    struct Case {
        const char* action;
        QWidget* from; // the window it is started from, brought to the front first
        bool progress; // it shows a progress window in the area on the way
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Retrieve Play Logs", viewer, true, [&] { viewer->toolButtons_ButtonClick(QStringLiteral("playlogs")); }},
        {"Reconcile", viewer, true, [&] { viewer->toolButtons_ButtonClick(QStringLiteral("reconcilelogs")); }},
        {"Send to Playout", schedule, true, [&] { schedule->cmdSendToPlayout_Click(); }},
        {"Remove from Playout", schedule, false, [&] { schedule->cmdRemoveFromPlayout_Click(); }},
        {"Un-Schedule", schedule, false, [&] { schedule->cmdUnSchedule_Click(); }},
        {"Schedule and send", schedule, true, [&] { schedule->cmdSchedule_Click(); }},
        // Last: the history's play-log actions close every viewer first.
        {"Retrieve Play Logs in the history", history, true,
         [&] { history->Toolbar1_ButtonMenuClick(QStringLiteral("playlogsscheduled")); }},
        {"Reconcile in the history", history, true,
         [&] { history->Toolbar1_ButtonClick(QStringLiteral("reconcile")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ChildWindowPlacing::BringToFront(c.from, ChildWindowPlacing::FrameOf(c.from));
        windowcatalogue::Settle();
        ASSERT_EQ(area->activeSubWindow(), c.from->parentWidget());
        answerer.Forget();
        bool progressShown = false;
        {
            // The watch ends with its context object, at the end of this block.
            QObject watch;
            QObject::connect(
                area, &QMdiArea::subWindowActivated, &watch, [shown = &progressShown](QMdiSubWindow* frame) {
                    *shown = *shown || (frame && frame->widget() &&
                                        frame->widget()->objectName() == QLatin1String("frmPlayoutProgress"));
                });
            c.run();
            windowcatalogue::Settle();
        }
        QMdiSubWindow* active = area->activeSubWindow();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active, c.from->parentWidget())
            << "the active window is " << active->windowTitle().toStdString()
            << "; asked: " << answerer.BoxTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).constLast(), active) << "it lies in front";
        EXPECT_EQ(progressShown, c.progress);
    }
    main.reset();
}

// A window a command opens comes up in front of the window the command was given in, as the area's
// active window: the song search from the Schedule Viewer's Alternate Items and from the Schedule
// window on its Remove tab, each with the focus left in the window it was started from.
TEST(ScheduleRunWindows, ASearchOpensItsResultsInFront)
{
    std::unique_ptr<frmMain> main;
    ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation({120, 30, 7, 11}, main));
    main->resize(1000, 720);
    ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings,
                                                         QStringLiteral("Schedule.CheckWarnings"), 0, {}, true),
              0);
    testsupport::ScriptedAnswerer answerer;
    answerer.defaultAnswer = ui::vbYes;
    QMdiArea* area = main->MdiArea();
    MainWindow::Services().ScheduleWindow()->ShowAndBringToFront();
    frmSchedule* schedule = frmSchedule::OpenInstance();
    ASSERT_NE(schedule, nullptr);
    windowcatalogue::Settle();
    const int32_t day = vbrt::DateToOleDay(QDate::currentDate()) + 1;
    schedule->comboPlayoutSend->setCurrentIndex(2);
    schedule->chkDisplaySchedule->setChecked(false);
    setRange(*schedule, day);
    schedule->cmdSchedule_Click();
    Sonavel_FN::OpenScheduleViewer(day, 9);
    windowcatalogue::Settle();
    frmScheduleViewer* viewer = nullptr;
    for (QMdiSubWindow* frame : area->subWindowList())
        if (auto* w = qobject_cast<frmScheduleViewer*>(frame->widget()))
            viewer = w;
    ASSERT_NE(viewer, nullptr);
    viewer->OpenTree();
    windowcatalogue::Settle();
    // A title of the station's, as typed in the search.
    jet::Statement titles = ProgramDatabase()->SVDatabase->Prepare(
        QStringLiteral("SELECT ItemTitle FROM SongTitles WHERE ItemTitle <> '' ORDER BY TitleNumber LIMIT 1"));
    ASSERT_TRUE(titles.Step());
    const QString title = titles.ColumnText(0);

    struct Case {
        const char* from;
        QWidget* window;
        std::function<void()> prepare; // brings the window to its state and gives a control of it the focus
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the Schedule Viewer's Alternate Items", viewer,
         [&] {
             viewer->cmdSearchItems->setEnabled(true);
             viewer->cmdSearchItems->setFocus();
         },
         [&] { viewer->cmdSearchItems->click(); }},
        {"the Schedule window's Remove tab", schedule,
         [&] {
             schedule->DisplayRemovePlayout();
             schedule->comboPlayoutRemove->setFocus();
         },
         [&] { Sonavel_FN::SearchForSongs(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ChildWindowPlacing::BringToFront(c.window, ChildWindowPlacing::FrameOf(c.window));
        c.prepare();
        windowcatalogue::Settle();
        ASSERT_EQ(area->activeSubWindow(), c.window->parentWidget());
        const qsizetype before = area->subWindowList().size();
        answerer.Forget();
        // A window manager gives the main window its activation back some time after the dialog
        // closed, when the command has opened its window: until then another window holds it.
        QWidget elsewhere;
        testsupport::WithModal(c.run, [&](QWidget* dialog) {
            auto* search = qobject_cast<frmSearchForItem*>(dialog);
            ASSERT_NE(search, nullptr);
            search->comboTitle->setEditText(title);
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
            search->cmdOK->click();
        });
        windowcatalogue::Settle();
        elsewhere.hide();
        QApplication::setActiveWindow(main.get());
        windowcatalogue::Settle();
        ASSERT_EQ(area->subWindowList().size(), before + 1);
        QMdiSubWindow* opened = area->subWindowList().constLast();
        ASSERT_NE(qobject_cast<frmSongLinkSearchResults*>(opened->widget()), nullptr);
        QMdiSubWindow* active = area->activeSubWindow();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active, opened) << "the active window is " << active->windowTitle().toStdString()
                                  << "; asked: " << answerer.BoxTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).constLast(), opened) << "it lies in front";
    }
    main.reset();
}

} // namespace
