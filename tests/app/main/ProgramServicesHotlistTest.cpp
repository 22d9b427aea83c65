// The program's services link the Schedule window's hour patterns to the hotlist dialog.

#include "app/library/frmHotlist.h"
#include "app/main/ProgramServices.h"
#include "app/scheduling/frmScheduleLinks.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ProgramServicesHotlistTest, TheScheduleWindowsHotlistsOpenTheHotlistDialog)
{
    InstallProgramServices();
    ASSERT_TRUE(ScheduleLinks().ChooseHotlist);
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        bool seen = false;
        QObject context; // a call still queued goes with the locals it uses
        QTimer::singleShot(0, &context, [&] {
            auto* dialog = qobject_cast<frmHotlist*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->SaveMode(), save);
            EXPECT_EQ(dialog->HotlistType(), 0);
            dialog->cmdCancel->click();
        });
        EXPECT_EQ(ScheduleLinks().ChooseHotlist(0, save), QString());
        EXPECT_TRUE(seen);
    }
}

} // namespace
