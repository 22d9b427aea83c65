#pragma once
// The start-up settings: where the station databases live (the data folder), which configuration
// profile of the maker's playout system is used and where its data lives, the trace level, the
// program-wide database object and the directory. The copy of the databases from one data folder
// to another and the path helpers are in app/admin/Sonavel_FNDataFolder.h.

#include "app/admin/Sonavel_FNDataFolder.h"
#include "platform/directory/Directory.h"
#include "platform/paths/Folders.h"

#include <QString>

#include <memory>

namespace Sonavel_FN {

// Start-up state that the main window keeps beside the program-wide state holder.
struct StartupState {
    // The program's command line as typed (the arguments joined by blanks, those holding a blank
    // in double quotes); State().CommandLine holds it in upper case.
    QString CommandLineAsTyped;
    // The program's directory, made by LoadStartupSettings (Sonavel_FN::Directory() points at it).
    std::unique_ptr<VTDirectory::clsVTDirectoryLocal> DirectoryObject;
    // Why LoadStartupSettings stopped, in a few words that follow the exit's reason; Shown when a
    // box or the person's own answer already said it (a cancelled chooser), else it is still to be
    // shown.
    QString StopReason;
    bool StopReasonShown = false;
};
StartupState& Startup();
// Releases the directory and puts every member back to its start value (tests, shut-down).
void ResetStartupState();

// The program's folder that it makes its own folders in (no trailing separator): the program's
// folder when started from the build folder, the per-user data folder once installed.
QString ProgramFolder();
// Where the data folder starts out and where databases of a first start are looked for: the
// per-user data folder (the program's own folder is not writable once installed).
QString DefaultDataFolder();
// The data folder a first start suggests: the one every user of the computer in the program's group
// shares (paths::SharedDataFolder()) where it is a folder this user may write, else the per-user
// DefaultDataFolder().
QString SuggestedDataFolder();
// The text that names a data folder this user cannot enter, the folder that stops them and its owner.
QString CannotEnterText(const QString& folder, const paths::FolderBlock& block);

// Why this user cannot use the settings every user of the computer shares or the directory of
// users beside them (a file or folder this user may not read or write), with the group that would
// let them and how to join it; empty when both can be used.
QString SharedSettingsRefusal();

// The start-up settings, run once after the splash is shown. False: the start-up must stop.
// BelvoraSetUp tells whether the maker's playout system is set up on this computer.
bool LoadStartupSettings(bool& BelvoraSetUp);

} // namespace Sonavel_FN
