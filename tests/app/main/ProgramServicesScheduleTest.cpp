// The program's Schedule service drives the one Schedule window of the run: the window the
// Scheduling History hands its blocks to, made again once it was closed.

#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/scheduling/frmSchedule.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

TEST(ProgramServicesScheduleTest, TheServiceDrivesTheOneScheduleWindow)
{
    testsupport::ScriptedAnswerer answerer; // no station is open: the window reports what it cannot read
    InstallProgramServices();
    ASSERT_TRUE(MainWindow::Services().ScheduleWindow);
    MainWindow::iScheduleWindow* service = MainWindow::Services().ScheduleWindow();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(frmSchedule::OpenInstance(), nullptr);
    service->ShowAndBringToFront();
    QPointer<frmSchedule> first = frmSchedule::OpenInstance();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(frmSchedule::Instance(), first.data());
    service->SetStart(QStringLiteral("Tuesday, 13 January 2004"), QStringLiteral("06"));
    EXPECT_EQ(first->txtASStartDate->text(), "13 January 2004");
    EXPECT_EQ(first->txtStartHour->text(), "06");

    // Closed by the user: the service and the instance make the next one together.
    first->close();
    service->DisplaySchedule();
    frmSchedule* second = frmSchedule::OpenInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frmSchedule::Instance(), second);
    delete second;
    EXPECT_EQ(frmSchedule::OpenInstance(), nullptr);
}

} // namespace
