// The program's services answer the main window's question for the output devices from the
// audio engine's device table.

#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "platform/audio/AudioDevices.h"

#include <gtest/gtest.h>

namespace {

audio::DeviceEntry Output(const QString& name)
{
    audio::DeviceEntry entry;
    entry.Name = name;
    return entry;
}

TEST(ProgramServicesAudioTest, TheOutputDeviceCountIsTheEnginesDeviceCount)
{
    InstallProgramServices();
    ASSERT_TRUE(MainWindow::Services().WaveOutDeviceCount);
    // The tests' null device.
    EXPECT_EQ(MainWindow::Services().WaveOutDeviceCount(), 1);
    struct Case {
        std::vector<audio::DeviceEntry> outputs;
        int32_t count;
    } cases[] = {
        {{}, 0},
        {{Output("Speakers")}, 1},
        {{Output("Speakers"), Output("Headphones"), Output("Line Out")}, 3},
    };
    for (const Case& c : cases) {
        audio::SetDeviceTable(c.outputs, {Output("Line In")});
        EXPECT_EQ(MainWindow::Services().WaveOutDeviceCount(), c.count);
    }
}

} // namespace
