// Pictures of the administration windows on a station with two playout systems, page by page,
// for a person to look at (written only with SONAVEL_WINDOW_SHOTS set); each window must also
// lay out every page at its fixed size.

#include "AdminTestSupport.h"

#include "app/admin/PlayoutSystemsPage.h"
#include "app/admin/frmDatabaseSettings.h"
#include "app/admin/frmFileLocations.h"
#include "app/admin/frmSVSettings.h"
#include "tests/support/WindowShots.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QApplication>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace admintest;

namespace {

class AdminWindowShotsTest : public AdminStationTest {};

TEST_F(AdminWindowShotsTest, EveryPageIsDrawn)
{
    // The type is registered under the adapter's short name before any system is added, and both
    // systems below share this one adapter.
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    adapter->ShortName = PlayoutSystemsPage::NewSystemType();
    adapter->HumanName = "Belvora v3 Output";
    ASSERT_TRUE(State().PlayoutSystemTypes.Add(adapter->ShortName, std::make_shared<TestPlayoutSystem>(adapter)));
    for (const char* path : {"D:\\Belvora\\Logs", "\\\\studio\\playout\\logs"}) {
        auto system = std::make_shared<TestPlayoutSystem>(adapter);
        system->SetLogSettings(QStringLiteral("Path=\"%1\"").arg(path));
        ASSERT_TRUE(Db().AddPlayoutSystem(system));
    }
    // The primary system is stored as the reference number of the first listed system, written as
    // text, so this can only run after the loop above has added the systems.
    Store(PlayoutSystemsPage::PrimarySetting(), QString::number(Db().PlayoutSystems()[0]->Reference()));
    CharacteristicNames()[1][0] = "Tempo";
    CharacteristicNames()[1][1] = "Very slow";

    frmDatabaseSettings settings;
    settings.show();
    // A page is measured only once it is current and its pending layout events have run; before
    // that, its width could be left over from an earlier layout.
    for (int page = 0; page < settings.tbsOptions->count(); ++page) {
        settings.tbsOptions->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_GE(settings.tbsOptions->currentWidget()->width(),
                  settings.tbsOptions->currentWidget()->minimumSizeHint().width());
        // The page index goes into the picture's name, so the first page gives
        // frmDatabaseSettings-0 and no page overwrites another.
        testsupport::SaveWindowShot(settings, QStringLiteral("frmDatabaseSettings-%1").arg(page));
    }
    // The folder is set before the next two windows are built, so it is already in the program
    // state when they are constructed.
    State().DataFolder = "D:\\Sonavel\\Data";
    frmSVSettings program;
    program.show();
    QApplication::processEvents();
    testsupport::SaveWindowShot(program, "frmSVSettings");
    frmFileLocations locations(nullptr, true);
    locations.show();
    QApplication::processEvents();
    testsupport::SaveWindowShot(locations, "frmFileLocations");
}

} // namespace
