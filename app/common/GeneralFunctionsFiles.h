#pragma once
// The program's helpers over files, folders and the shell. Paths are texts in the program's
// Windows form or local form; every path that reaches the file system goes through platform/paths
// (drive letters mapped to folders, `\` separators, names matched without regard to case), and
// the dialogs and progress windows go through platform/ui.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

class QIODevice;

namespace GeneralFunctions {

// Special folder numbers the program asks GetSpecialFolderPath for (the Windows identifiers).
enum SpecialFolder : int32_t {
    CSIDL_DESKTOP = 0,
    CSIDL_PERSONAL = 5,
    CSIDL_MYMUSIC = 13,
    CSIDL_MYVIDEO = 14,
    CSIDL_DESKTOPDIRECTORY = 16,
    CSIDL_APPDATA = 26,
    CSIDL_LOCAL_APPDATA = 28,
    CSIDL_COMMON_APPDATA = 35,
    CSIDL_WINDOWS = 36,
    CSIDL_PROGRAM_FILES = 38,
    CSIDL_MYPICTURES = 39,
    CSIDL_PROGRAM_FILES_COMMON = 43,
};

// Drive types of GetDrivesOfType (the Windows codes).
enum DriveType : int32_t {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

// Selectors of GetDiskFreeSpace.
enum DiskSpace : int32_t {
    dsTotalBytes = 0,
    dsTotalFreeBytes = 1,
    dsFreeBytesAvailable = 2,
};

// Results of the shell operations other than 0 (success), with the Windows codes' values.
enum ShellResult : int32_t {
    shFailed = 1,
    shFileNotFound = 2,
    shPathNotFound = 3,
    shAccessDenied = 5,
    shFileExists = 80,
    shDiskFull = 112,
    shCancelled = 1223,
};

// Folder chooser flags.
enum BrowseFlags : int32_t {
    BIF_RETURNONLYFSDIRS = 1,
    BIF_EDITBOX = 16,
    BIF_VALIDATE = 32,
    BIF_NEWDIALOGSTYLE = 64,
};

// Messages the folder chooser sends its callback.
enum BrowseMessage : int32_t {
    BFFM_INITIALIZED = 1,
    BFFM_SELCHANGED = 2,
    BFFM_VALIDATEFAILED = 3,
};

// File times in 100-nanosecond units since 1 January 1601 (UTC).
struct FileTimes {
    int64_t CreationTime = 0;
    int64_t LastWriteTime = 0;
    int64_t LastAccessTime = 0;
};

// The open folder chooser, as its callback sees and steers it.
struct BrowseDialog {
    QString selected; // the folder selected in the chooser
    QString status;   // the status text shown under the title
};
using BrowseCallback =
    std::function<int32_t(BrowseDialog& dialog, int32_t message, const QString& parameter, intptr_t data)>;

// The start folder of the folder chooser that is (or was last) open.
extern QString BrowseStartFolder;

// Makes the folder and every missing folder above it. A share path ("\\server\share\x") gets only
// its last part made. Unless quiet, a failure is reported (the error report with the context
// "While Attempting to Create Directories on Destination Drive.", or for a share "You must
// manually create the path : " + path). True when the path is a folder at the end.
bool CreateFolderPath(const QString& path, bool quiet);

// The file's length in bytes; -1 when it cannot be read (no such file, a folder, an unmapped drive).
double GetFileSize(const QString& path);
// Whether the path names an existing file (not a folder), whatever its permissions and whoever has it open.
bool FileCanBeOpened(const QString& path);
// Whether the path names a folder.
bool FolderExists(const QString& path);
// Whether a listing of the path that includes folders names anything: true for an existing
// folder or file, a folder path ending in a separator, or a name pattern (`*`, `?`) that matches.
// Writes trace lines.
bool DirectoryExists(const QString& path);

// Path splitting (both `\` and `/` separate; dots are searched from the end).
QString GetFileNameFromPath(const QString& path);
QString GetFileTitle(const QString& path);
QString GetFileNameNoExtension(const QString& path);
QVariant RemoveExtension(const QString& path);
QString RemoveExtensionText(const QString& path);
QString GetFileExtension(const QString& path);
QString GetParentFolder(const QString& path, bool withBackslash);
QString GetFolderOfPath(const QString& path, bool withBackslash);

// The local path of an existing file or folder (there is no short form); empty when it does not exist.
QString GetShortPath(const QString& path);
// The program's Windows folder (paths::WindowsFolder, made when missing), without a trailing separator.
QString GetWindowsFolder();
// The folder of a special folder number (SpecialFolder); empty for a number it does not know.
QString GetSpecialFolderPath(int32_t folder);
// The mapped drive letters, in order, whose folder lies on a file system of the drive type.
QString GetDrivesOfType(int32_t driveType);
// Total, free or available bytes of the disk holding the path (DiskSpace); 0 on failure.
uint64_t GetDiskFreeSpace(const QString& path, int32_t selector);

// The name of a file that does not exist: in `folder` (used as given), or when it is empty in the
// program's private temporary folder (paths::TempFolder), named by the first three characters of
// the program's title in capitals without blanks, four hexadecimal digits, a dot and the
// extension. Empty when the folder cannot take a file. Callers create the file exclusively.
QString GetTempFileName(const QString& folder, const QString& extension);
QVariant GetTempFileNameVar(const QString& folder, const QString& extension);

// The file's times; all zero for a missing or empty file.
FileTimes GetFileTimes(const QString& path);

// One line of a file open for binary access under a runtime file number: bytes up to a line feed
// (not included), carriage returns dropped, Windows-1252. Empty at the end of the file, for a file
// number of 0 or less and for a number that is not open; a file that ends with a line feed gives
// one more, empty, line before its end is reached (the end is reached once a read goes past the
// last byte).
QString ReadLineLF(int16_t fileNumber);

// Copies (or moves) one file, folder or name pattern to a folder, or one file to a new name,
// with a progress window. With confirmations, replacing a file is asked first (Yes, No to skip
// it, Cancel to stop); without, files are replaced. Folders are copied with all they hold.
// 0 on success, else a ShellResult (shCancelled when the user stopped it).
int32_t ShellCopyFiles(const QString& source, const QString& destination, const QString& progressTitle,
                       int32_t ownerWindow, bool move, bool withConfirmations);
// Deletes one file, folder or name pattern (folders with all they hold), to the desktop's trash
// when asked. 0 on success, else a ShellResult.
int32_t ShellDeleteFiles(const QString& files, const QString& progressTitle, int32_t ownerWindow, bool toRecycleBin);

// The folder chooser. Returns the chosen folder in the program's form (a folder in a mapped
// drive as "X:\...", a drive's own folder as "X:"), or empty for Cancel.
QString BrowseForFolder(int32_t ownerWindow, const QString& title, const QString& startFolder, int32_t flags,
                        BrowseCallback callback = nullptr);
// The chooser's standard callback: selects BrowseStartFolder when the chooser opens, shows the
// selected folder as the status text, and offers to create a typed folder that does not exist
// (0 lets the chooser close, 1 keeps it open).
int32_t BrowseFolderCallback(BrowseDialog& dialog, int32_t message, const QString& parameter, intptr_t data);

} // namespace GeneralFunctions
