// The version 3 adapter's play-log import, over every play.
// fuzz/support/BelvoraPlayLogsFuzz.h holds the body and what it checks.
#include "app/playout/clsBelvorav3.h"
#include "fuzz/support/BelvoraPlayLogsFuzz.h"

SONAVEL_FUZZ_APPLICATION(Widgets)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzsupport::BelvoraPlayLogsInput<clsBelvorav3>(data, size, QStringLiteral("OptionIndex=-1"));
}
