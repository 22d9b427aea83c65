#pragma once
// Program-wide state that the start-up sets and every subsystem reads. One holder, so that a test
// can fill it and reset it between cases.

#include <QString>
#include <cstdint>

struct ProgramState {
    // Level of the debug trace: 0 off, -1 every line, N the lines of level N and below.
    int32_t DebugLevel = 0;
    // The program's command line, trimmed and upper-cased at start-up.
    QString CommandLine;
    // The folder that holds the station databases.
    QString DataFolder;
    // File name of the active configuration profile's ini file.
    QString ProfileIniFile;
    // Data folder of the playout system of the active profile; may be blank.
    QString PlayoutDataFolder;
};

// The one holder.
ProgramState& State();

// Puts every member back to its start value (tests).
void ResetProgramState();
