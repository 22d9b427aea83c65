// Enco's as-played logs: any bytes as the day's dBASE table (DAD1.Mon), imported through the
// adapter's GetPlayLogs into the play logs of a day, with a mask selecting every hour. The import
// may refuse the file or skip its rows, but it never reads past a record, never crashes and hands
// back a mask of its own length in which no hour outside the day was touched.
#include "app/playout/clsEnco32.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/Dialogs.h"

#include "app/common/GeneralFunctionsTime.h"

#include <cstdlib>

SONAVEL_FUZZ_APPLICATION(Widgets)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ResetHolders();
    // Reports and the problem list are printed, never waited for.
    ui::SetUnattended(true);
    const QString folder = fuzzsupport::FreshFolder("asplay");
    if (fuzzsupport::WriteInput("asplay/DAD1.Mon", data, size).isEmpty())
        return 0;
    constexpr int32_t monday = 45355; // 4 March 2024
    clsEnco32 enco;
    enco.SetPlayLogSettings(QStringLiteral("Path=\"%1\" Prefix=\"DAD1\"").arg(folder));
    QString mask(168, QLatin1Char('Y'));
    enco.GetPlayLogs(GeneralFunctions::DayTimeToDate({monday, 0.0f}),
                     GeneralFunctions::DayTimeToDate({monday, 86399.0f}), mask);
    if (mask.size() != 168)
        std::abort();
    const int16_t first = GeneralFunctions::GetHourOfWeek(monday, 0);
    for (int i = 0; i < 168; ++i)
        if ((i < first || i >= first + 24) && mask[i] != QLatin1Char('Y'))
            std::abort();
    return 0;
}
