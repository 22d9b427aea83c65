#pragma once
// The fixed folders of the program, moved from their Windows places to per-user folders.
// Every one is read from the environment at each call, so a test or an administrator can point
// it elsewhere; none is created here unless its description says so.

#include <QString>

namespace paths {

// The user's home folder ($HOME, else the password database's entry).
QString HomeFolder();

// The debug trace's folder (Windows "c:\DebugFiles"): $SONAVEL_DEBUG_DIR, else
// $XDG_STATE_HOME/sonavel/DebugFiles, else ~/.local/state/sonavel/DebugFiles. Not created.
QString DebugFolder();

// The program's temporary folder, created when missing. $SONAVEL_TEMP_DIR when set (used as
// given); otherwise "sonavel-<uid>" under $TMPDIR (when absolute) or /tmp, made for the user
// alone: created with mode 0700 without following links, and refused (error 70, "Permission
// denied") when it is a link, not a folder or not owned by the user; a folder of the user's with
// wider permissions is narrowed to 0700. Raises on failure.
QString TempFolder();

// The folder of the running program's executable.
QString ProgramFolder();

// The program's Windows folder: $XDG_DATA_HOME/sonavel/Windows, else
// ~/.local/share/sonavel/Windows. Not created.
QString WindowsFolder();

// The data folder: $SONAVEL_DATA_DIR, else $XDG_DATA_HOME/sonavel, else ~/.local/share/sonavel.
// Not created.
QString DataFolder();

// An XDG base folder: the variable when it holds an absolute path, else the home folder followed
// by the fallback ("XDG_DATA_HOME", ".local/share").
QString XdgFolder(const char* variable, const char* homeFallback);

} // namespace paths
