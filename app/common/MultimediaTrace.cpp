// The program's trace lines of the multimedia routines (platform/audio's conversion streams) go to
// the debug trace with their levels and indent steps; installed when the application object is made.
#include "app/common/GeneralFunctionsErrors.h"
#include "platform/audio/MultimediaAPI.h"

#include <QCoreApplication>

namespace {

void traceMultimediaToDebugLog()
{
    MultimediaAPI::SetTraceWriter([](const MultimediaAPI::TraceLine& line) {
        // DebugLogIndent: 1 indents the following lines, 2 takes a step back from this line on.
        const int32_t change = line.indent > 0 ? 1 : (line.indent < 0 ? 2 : 0);
        GeneralFunctions::DebugLogIndent(line.text, line.level, change);
    });
}

} // namespace
Q_COREAPP_STARTUP_FUNCTION(traceMultimediaToDebugLog)
