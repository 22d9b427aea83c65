// The schedule warnings report after a real scheduling run through the Schedule window: the
// window's hook makes a results window, runs the report over the range just scheduled and shows
// it when it found something.

#include "tests/app/reports/ReportsTestSupport.h"

#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/RandomGenerator.h"
#include "app/playout/clsGeneric.h"
#include "app/scheduling/frmSchedule.h"
#include "app/scheduling/frmScheduleLinks.h"
#include "classes/PlayoutAdapterClass.h"
#include "platform/directory/Directory.h"
#include "platform/vbrt/Format.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

using namespace reportstest;

namespace {

// The fixture gives the Schedule window what a run needs: a registered playout adapter, a
// logged-in directory and a hook that makes the results window. The hook keeps a pointer to the
// windows it makes, so a test can count them and see which are still open.
class ScheduleWarningsRun : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        State().PlayoutAdapterClasses = {MakePlayoutAdapterClass<clsGeneric>()};
        ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
        bool failed = true;
        directory.OpenDefault(true, failed);
        ASSERT_FALSE(failed);
        ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
        Sonavel_FN::SetDirectory(&directory);
        // The lambda holds this fixture's address while the links object is global, so TearDown
        // has to clear the hook before the fixture goes.
        ScheduleLinks().MakeWarningsReport = [this]() -> iScheduleWarningsReport* {
            frmReportResults* window = frmReportResults::MakeNew();
            made.push_back(window);
            return window;
        };
    }
    void TearDown() override
    {
        ScheduleLinks().MakeWarningsReport = nullptr;
        // A window that has already closed itself left a null pointer here, and deleting null does
        // nothing.
        for (const QPointer<frmReportResults>& window : made)
            delete window.data();
        window.reset();
        // The directory is a member of the fixture, so the global pointer to it is cleared before
        // that member is destroyed.
        Sonavel_FN::SetDirectory(nullptr);
        StationTest::TearDown();
    }
    void Setting(const QString& item, const QVariant& value)
    {
        ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings, item, value, {}, true),
                  0);
    }
    // Schedules the hours of the day through the window's Schedule command.
    void ScheduleThroughTheWindow(int32_t day, int firstHour, int lastHour)
    {
        window = std::make_unique<frmSchedule>();
        frmSchedule& w = *window;
        // A fixed seed makes the scheduler draw the same random numbers on each run of the test.
        ProgramDatabase()->Random().Seed(77);
        w.DisplaySchedule();
        w.comboPlayoutSend->setCurrentIndex(0);
        w.txtASStartDate->setText(vbrt::FormatDate(day, "dd mmmm yyyy"));
        w.txtStartHour->setText(QStringLiteral("%1").arg(firstHour, 2, 10, QLatin1Char('0')));
        w.txtASEndDate->setText(vbrt::FormatDate(day, "dd mmmm yyyy"));
        w.txtEndHour->setText(QStringLiteral("%1").arg(lastHour, 2, 10, QLatin1Char('0')));
        // Setting the text moves no focus, so the handlers that take in the typed dates are called
        // by hand before the command.
        w.txtASStartDate_LostFocus();
        w.txtASEndDate_LostFocus();
        w.cmdSchedule_Click();
        // Qt holds back a deleteLater until the event loop runs. Delivering these events here
        // destroys a closed window now, so its QPointer is null when the test looks.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    VTDirectory::clsVTDirectoryLocal directory;
    std::unique_ptr<frmSchedule> window;
    std::vector<QPointer<frmReportResults>> made;
};

} // namespace

TEST_F(ScheduleWarningsRun, ShortHoursOfARunAreShownInANewWindow)
{
    Generate(QStringLiteral("run"));
    const int32_t day = FirstDay();
    // Two hours is more than any generated hour holds, so every hour scheduled runs short.
    Setting(QStringLiteral("Report.UnderrunTime"), 7200);
    ScheduleThroughTheWindow(day, 9, 11);
    ASSERT_EQ(made.size(), 1u);
    frmReportResults* report = made.front();
    ASSERT_NE(report, nullptr) << "a report that found something stays open";
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->Caption(), QStringLiteral("Report Results - Schedule Warnings"));
    EXPECT_TRUE(report->Description().endsWith(" - assuming ad breaks full")) << report->Description();
    const QStandardItemModel& grid = *report->GridModel();
    // Both ends of the range count: hours 9, 10 and 11 give three rows.
    ASSERT_EQ(grid.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(grid.index(row, 0).data().toString(), QString::number(day));
        EXPECT_EQ(grid.index(row, 1).data().toString(), row == 0 ? vbrt::FormatDate(day, "Long Date") : QString());
        EXPECT_EQ(grid.index(row, 2).data().toString(), QStringLiteral("%1:00").arg(9 + row, 2, 10, QLatin1Char('0')));
        // Other reasons may stand before the short length, so the test looks at the last line for
        // it and checks the whole list for the one that must be absent.
        const QStringList reasons = grid.index(row, 3).data().toString().split('\n');
        EXPECT_TRUE(reasons.last().startsWith("Hour only has ")) << reasons.join(" / ").toStdString();
        EXPECT_FALSE(reasons.contains("Not Scheduled"));
    }
    bool canPrint = false;
    report->CanPrint(canPrint);
    EXPECT_TRUE(canPrint);
    report->resize(report->sizeHint());
    QApplication::processEvents();
    testsupport::SaveWindowShot(*report, QStringLiteral("frmReportResults-warnings"));
}

TEST_F(ScheduleWarningsRun, ARunWithNothingToReportLeavesNoWindow)
{
    Generate(QStringLiteral("quiet"));
    // No hour can be shorter than 0 seconds, so the length check finds nothing.
    Setting(QStringLiteral("Report.UnderrunTime"), 0);
    ScheduleThroughTheWindow(FirstDay(), 9, 10);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made.front().isNull()) << "the window was unloaded";

    // With the check switched off no window is made at all.
    Setting(QStringLiteral("Schedule.CheckWarnings"), 0);
    // With 7200 seconds the report would have something to show if it ran. The one entry still
    // counted below is the null pointer left by the first run.
    Setting(QStringLiteral("Report.UnderrunTime"), 7200);
    ScheduleThroughTheWindow(FirstDay(), 12, 12);
    EXPECT_EQ(made.size(), 1u);
}
