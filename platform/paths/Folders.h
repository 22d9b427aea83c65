#pragma once
// The fixed folders of the program, moved from their Windows places to per-user folders.
// Every one is read from the environment at each call, so a test or an administrator can point
// it elsewhere; none is created here unless its description says so.

#include <QString>

#include <optional>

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

// The prefix the program is installed under (cmake --install, the package): the folder two above
// the core library's when that is <prefix>/lib/sonavel and <prefix>/share/sonavel is a folder.
// Empty for a program started from its build folder.
QString InstalledPrefix();

// The program's own folders. Started from its build folder, each is the executable's folder, as on
// Windows; installed, the files it ships, the programs beside its libraries and what it writes go
// where a user can find or write them.
enum class ProgramFolderKind {
    Files,    // the files it reads: the help files, the tips, the schedule animation (share/sonavel)
    Library,  // its libraries and the programs beside them: the engine settings program (lib/sonavel)
    Writable, // the folders and files it makes: the playout systems' folder, the copyright
              // profiles (the data folder, DataFolder(), since the prefix is not the user's)
};

// The program's folder of that kind for a program whose executable lies in executableFolder and
// whose core library lies in coreFolder.
QString ProgramFolderFor(ProgramFolderKind kind, const QString& executableFolder, const QString& coreFolder);

// The running program's folder of the files it ships (ProgramFolderKind::Files).
QString ProgramFolder();

// The running program's folder of its libraries and the programs beside them (ProgramFolderKind::Library).
QString ProgramLibraryFolder();

// The running program's folder of what it writes (ProgramFolderKind::Writable).
QString ProgramWritableFolder();

// The program's Windows folder: $XDG_DATA_HOME/sonavel/Windows, else
// ~/.local/share/sonavel/Windows. Not created.
QString WindowsFolder();

// The data folder: $SONAVEL_DATA_DIR, else $XDG_DATA_HOME/sonavel, else ~/.local/share/sonavel.
// Not created.
QString DataFolder();

// The data folder that every user of the computer in the program's group shares, suggested at a
// first start: $SONAVEL_SHARED_DATA_DIR, else /var/lib/sonavel/stations for an installed program
// (the package makes it root:sonavel 2775), else empty (a program started from its build folder).
// Not created.
QString SharedDataFolder();

// A folder this user cannot enter: the folder that stops them (the folder itself, or the nearest
// folder above it that they may not search) and its owner's account name (the number when the
// account has no name).
struct FolderBlock {
    QString Blocking;
    QString Owner;
};
// Why this user cannot enter the local folder, when it is there or lies behind a folder they may not
// enter; nothing when it can be entered or is missing.
std::optional<FolderBlock> BlockedFolder(const QString& localFolder);

// An XDG base folder: the variable when it holds an absolute path, else the home folder followed
// by the fallback ("XDG_DATA_HOME", ".local/share").
QString XdgFolder(const char* variable, const char* homeFallback);

} // namespace paths
