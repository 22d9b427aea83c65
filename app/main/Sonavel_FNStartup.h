#pragma once
// The start-up settings: where the station databases live (the data folder), which configuration
// profile of the maker's playout system is used and where its data lives, the trace level, the
// program-wide database object and the directory. Also the copy of the databases from one data
// folder to another.

#include "platform/directory/Directory.h"

#include <QString>

#include <memory>

namespace Sonavel_FN {

// The program key, under the machine part and the user part.
inline const QString kProgramKey = QStringLiteral("Software\\Veltrane\\Sonavel");

// Start-up state that the main window keeps beside the program-wide state holder.
struct StartupState {
    // The program's command line as typed (the arguments joined by blanks, those holding a blank
    // in double quotes); State().CommandLine holds it in upper case.
    QString CommandLineAsTyped;
    // The program's directory, made by LoadStartupSettings (Sonavel_FN::Directory() points at it).
    std::unique_ptr<VTDirectory::clsVTDirectoryLocal> DirectoryObject;
};
StartupState& Startup();
// Releases the directory and puts every member back to its start value (tests, shut-down).
void ResetStartupState();

// The program's folder (no trailing separator): the files shipped beside the program.
QString ProgramFolder();
// Where the data folder starts out and where databases of a first start are looked for: the
// per-user data folder (the program's own folder is not writable once installed).
QString DefaultDataFolder();

// The start-up settings, run once after the splash is shown. False: the start-up must stop.
// BelvoraSetUp tells whether the maker's playout system is set up on this computer.
bool LoadStartupSettings(bool& BelvoraSetUp);

// Copies every "*.MDB" of the source folder (each with its content folder) into the target folder,
// creating it. With the store flag, and only when every copy succeeded, the target becomes the
// data folder and is stored. False when a copy failed (the data folder is then unchanged).
bool MoveDatabaseFolder(const QString& SourceFolder, const QString& TargetFolder, bool StoreFlag);

// True when `folder` is `parent` itself or lies inside it (whole folder names, letter case
// ignored, either separator).
bool FolderIsInside(const QString& folder, const QString& parent);

// A name in a folder, joined with the folder's own kind of separator (a backslash for a folder in
// the program's Windows form, else a slash).
QString JoinPath(const QString& folder, const QString& name);

// Stores "DatabasePathSubPlayout" for the current data and playout data folders.
void StoreSubPlayoutMarker();

} // namespace Sonavel_FN
