#pragma once
// The main window started over a station alone in the data folder, for the tests that work on the
// whole program.

#include "MainWindowTestSupport.h"

#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/main/Sonavel_FNStartup.h"
#include "app/main/frmMain.h"
#include "app/main/frmSplash.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestEnvironment.h"
#include "tools/screenshots/WindowCatalogue.h"
#include "tools/stationgen/StationGenerator.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace maintest {

// The size of the generated station.
struct GeneratedStation {
    int32_t Songs;
    int32_t Links;
    int32_t HistoryDays;
    uint64_t Seed;
};

// Generates the station, the only one in the data folder, and starts `main` over it as a start-up
// that asks nothing. `shape` may change the generator's options first, and `change` the station's
// file (its path given) before the start.
inline void StartOnGeneratedStation(const GeneratedStation& station, std::unique_ptr<frmMain>& main,
                                    const std::function<void(stationgen::StationOptions&)>& shape = nullptr,
                                    const std::function<void(const QString&)>& change = nullptr)
{
    MainWindow::Services().MakeSplash = MainWindow::MakeSplashWindow;
    InstallProgramServices();
    stationgen::StationOptions options;
    options.DatabasePath = DataFolder() + QStringLiteral("/station.mdb");
    options.PlayoutPath = testsupport::TestPath(QStringLiteral("playout"));
    options.Songs = station.Songs;
    options.Links = station.Links;
    options.HistoryDays = station.HistoryDays;
    options.Seed = station.Seed;
    if (shape)
        shape(options);
    try {
        stationgen::GenerateStation(options);
    } catch (const vbrt::VbError& e) {
        FAIL() << "the station could not be made: " << e.number();
    }
    if (change)
        change(options.DatabasePath);
    SetProgramDatabase(nullptr);
    PresetSettings();
    Sonavel_FN::Startup().CommandLineAsTyped = QStringLiteral("/NOPREVCHECK");
    main = std::make_unique<frmMain>();
    ASSERT_TRUE(main->Load());
    windowcatalogue::Settle();
}

// A fixture that starts `main` over a station of its own rows.
class StartedMainFixture : public MainFixture {
protected:
    void TearDown() override
    {
        main.reset();
        MainFixture::TearDown();
    }
    // Writes `rows` (statements) into a new station, the only one in the data folder, installs the
    // program's services when told, and starts `main` over the station.
    void StartOnStation(const QStringList& rows, bool installServices)
    {
        const QString station = MakeStation("only.mdb");
        jet::DatabasePtr file = jet::OpenDatabase(station);
        for (const QString& row : rows)
            file->Execute(row);
        file->Close();
        if (installServices)
            InstallProgramServices();
        main = std::make_unique<frmMain>();
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
        ASSERT_TRUE(main->Load());
    }
    // The windows of that kind in the main window's area.
    template <class Window> std::vector<Window*> AreaWindows() const
    {
        std::vector<Window*> windows;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<Window*>(sub->widget()))
                windows.push_back(w);
        return windows;
    }
    std::unique_ptr<frmMain> main;
};

} // namespace maintest
