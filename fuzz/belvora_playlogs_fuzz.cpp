// The version 3 adapter's play-log import: any bytes as the playout system's day play log
// (LOGS\20240304.PLY under its data folder), imported through GetPlayLogs into the play logs of a
// day, with a mask selecting every hour and every play. The import may pass records over, but it
// never reads past a record, never crashes and hands back a mask of its own length in which no
// hour outside the day was touched.
#include "app/playout/clsBelvorav3.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/Dialogs.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"

#include <cstdlib>

SONAVEL_FUZZ_APPLICATION(Widgets)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ResetHolders();
    // The problem list is printed, never waited for.
    ui::SetUnattended(true);
    State().PlayoutDataFolder = fuzzsupport::FreshFolder("playout");
    // The play logs' folder, which the input is written into.
    fuzzsupport::FreshFolder("playout/LOGS");
    if (fuzzsupport::WriteInput("playout/LOGS/20240304.PLY", data, size).isEmpty())
        return 0;
    constexpr int32_t monday = 45355; // 4 March 2024
    clsBelvorav3 adapter;
    adapter.SetPlayLogSettings(QStringLiteral("OptionIndex=-1"));
    QString mask(168, QLatin1Char('Y'));
    adapter.GetPlayLogs(GeneralFunctions::DayTimeToDate({monday, 0.0f}),
                        GeneralFunctions::DayTimeToDate({monday, 86399.0f}), mask);
    if (mask.size() != 168)
        std::abort();
    const int16_t first = GeneralFunctions::GetHourOfWeek(monday, 0);
    for (int i = 0; i < 168; ++i)
        if ((i < first || i >= first + 24) && mask[i] != QLatin1Char('Y'))
            std::abort();
    return 0;
}
