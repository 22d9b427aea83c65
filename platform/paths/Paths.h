#pragma once
// Windows paths as stored settings and callers give them, mapped onto the local file system.
//
// - Both `\` and `/` separate parts; a path is turned into a local path with `/` only.
// - A drive letter ("C:\Music") names a local folder through the drive map: an in-memory table
//   (SetDriveFolder) over the environment variable SONAVEL_DRIVE_MAP ("C=/srv/c;D=/mnt/d"; a key
//   may also be a share, "\\server\share=/mnt/share"). The table wins over the variable. A drive or
//   share that neither maps is an error the caller sees (error 68, "Device unavailable"); the layer
//   never guesses a folder.
// - "C:\DebugFiles" and "C:\Windows" are the fixed folders of the program and map to the per-user
//   folders of Folders.h whatever the drive map says.
// - "." and ".." parts of a drive or share path are resolved by text, never above the drive's
//   folder ("C:\..\x" is "C:\x", as on Windows).
// - A path that begins with `/`, or has no drive, is a local path already (absolute or relative);
//   only its separators change.
// - Names on disk are matched without regard to case when the exact name does not exist
//   (ResolveCase), as the Windows file systems the settings were written on do.

#include <QString>
#include <QStringList>
#include <optional>

namespace paths {

// ---- The drive map ----

// Maps a drive ("C", "C:", "c:\") or a share ("\\server\share") to a local folder, which must
// be absolute. An empty folder removes the table's entry (the environment's entry, if any, then
// applies again). Returns false when the root or the folder is not acceptable.
bool SetDriveFolder(const QString& root, const QString& folder);
// Empties the table (the environment variable still applies).
void ClearDriveFolders();
// The local folder of a drive or share, from the table, else from SONAVEL_DRIVE_MAP; empty when
// it is not mapped.
QString DriveFolder(const QString& root);
// The mapped drive letters (upper case, "A" to "Z", in order), from the table and the variable.
QStringList MappedDriveLetters();

// ---- Kinds of path ----

// "X:" followed by anything (a drive path, absolute or drive-relative).
bool HasDriveLetter(const QString& path);
// Begins with two separators (a network path); the device prefixes "\\?\" and "\\.\" count too.
bool IsUncPath(const QString& path);

// ---- Mapping ----

// The local path of a Windows or local path, with `/` separators. Raises error 68 ("Device
// unavailable") for a drive or share that is not mapped, and error 52 ("Bad file name or
// number") for a device path ("\\.\COM1"). An empty path stays empty. Nothing is looked up on
// disk.
QString ToLocal(const QString& path);
// As ToLocal, without raising: nothing when the path cannot be mapped (the reason goes into
// `error` when given).
std::optional<QString> TryToLocal(const QString& path, QString* error = nullptr);

// The local path with each part that does not exist under its exact name replaced by the one
// entry of its folder whose name matches it without regard to case (the first such entry in byte
// order when there are several). Parts after the first one that matches nothing are kept as given.
// A trailing `/` is kept.
QString ResolveCase(const QString& localPath);

// While one is open on a thread, ResolveCase there reads each folder it searches once and answers
// from what it read (a name it found that has gone since is searched for again), so that a pass
// over thousands of files with no exact name does not read their folders each time. A file that
// appears meanwhile under another case than the one asked for is not found until the last scope
// closes. Scopes nest.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;
};

// ResolveCase(ToLocal(path)); raises as ToLocal does.
QString Resolve(const QString& path);
// As Resolve, without raising.
std::optional<QString> TryResolve(const QString& path, QString* error = nullptr);

// The Windows form of a local path that lies in a mapped drive's folder ("/srv/c/Music" with
// C=/srv/c gives "C:\Music"; the folder itself gives "C:\"); any other path comes back unchanged.
// When several drives contain the path, the one with the longest folder wins.
QString ToWindows(const QString& localPath);

} // namespace paths
