// A scheduling run from the Schedule window in the main window's area: the schedule warnings report
// it shows comes up in front of the Schedule window, as the area's active window.

#include "StartedMainSupport.h"

#include "app/common/MainServices.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/frmMain.h"
#include "app/reports/frmReportResults.h"
#include "app/scheduling/frmSchedule.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tools/screenshots/WindowCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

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

} // namespace
