#pragma once
// The body both versions of the maker's play-log import targets share: any bytes as the playout
// system's day play log (LOGS\20240304.PLY under its data folder), imported through GetPlayLogs
// into the play logs of a day with a mask selecting every hour. The import may pass records over,
// but it never reads past a record, never crashes and hands back a mask of its own length in which
// no hour outside the day was touched.
#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/Dialogs.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzsupport {

// One input through a fresh `Adapter` whose play-log settings are `settings`.
template <typename Adapter> int BelvoraPlayLogsInput(const uint8_t* data, size_t size, const QString& settings)
{
    ResetHolders();
    // The problem list is printed, never waited for.
    ui::SetUnattended(true);
    State().PlayoutDataFolder = FreshFolder("playout");
    // The play logs' folder, which the input is written into.
    FreshFolder("playout/LOGS");
    if (WriteInput("playout/LOGS/20240304.PLY", data, size).isEmpty())
        return 0;
    constexpr int32_t monday = 45355; // 4 March 2024
    Adapter adapter;
    adapter.SetPlayLogSettings(settings);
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

} // namespace fuzzsupport
