#pragma once
// Starting the audio engine settings program (GlissTweak) for the audio set-up's button: the
// program in the program's own folder, with no arguments, not waited for.

#include "app/common/GeneralFunctionsProcess.h"

#include <QString>
#include <cstdint>

namespace GeneralFunctions {

// The name of the engine settings program's file.
inline constexpr const char* kEngineSettingsProgram = "GlissTweak";

// Starts `folder`/GlissTweak (the program's folder when `folder` is empty) without arguments and
// without a shell; waits as RunProgramAndWait's `waitMode` says (not at all for the audio set-up).
// True when the program was started; false when it is missing or cannot be started.
bool StartGlissTweak(const QString& folder = QString(), int16_t waitMode = waitNone);

} // namespace GeneralFunctions
