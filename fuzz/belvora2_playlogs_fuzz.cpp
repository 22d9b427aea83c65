// The version 2.6 adapter's play-log import, over the plays of every terminal.
// fuzz/support/BelvoraPlayLogsFuzz.h holds the body and what it checks.
#include "app/playout/clsBelvorav2.h"
#include "fuzz/support/BelvoraPlayLogsFuzz.h"

SONAVEL_FUZZ_APPLICATION(Widgets)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzsupport::BelvoraPlayLogsInput<clsBelvorav2>(data, size, QStringLiteral("OptionIndex=0"));
}
