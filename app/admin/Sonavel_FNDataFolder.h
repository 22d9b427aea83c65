#pragma once
// The data folder: where the station databases live, the copy of its databases into another
// folder (which then becomes the data folder) and the path helpers they share.

#include <QString>

namespace Sonavel_FN {

// The program key, under the machine part and the user part.
inline const QString kProgramKey = QStringLiteral("Software\\Veltrane\\Sonavel");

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
// Removes the data folder this user chose for themselves at a start (read before the computer's),
// once the computer's has been changed, so that this user follows the change.
void ForgetOwnDataFolder();

} // namespace Sonavel_FN
