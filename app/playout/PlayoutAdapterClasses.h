#pragma once
// The program's playout adapter classes, in their fixed order of registration: "Belvorav2",
// "Belvorav3", "Dalet5", "Enco32", "Generic", "MediaTouch", "Radiomation", "Simian1" (those built
// so far). The start-up installs them in State().PlayoutAdapterClasses before it calls
// Sonavel_FN::RegisterPlayoutSystems, which makes one prototype of each.

#include "app/common/ProgramState.h"

#include <vector>

std::vector<PlayoutAdapterClass> ProgramPlayoutAdapterClasses();

// State().PlayoutAdapterClasses = ProgramPlayoutAdapterClasses().
void InstallPlayoutAdapterClasses();
