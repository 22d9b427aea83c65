#pragma once
// Export of what a list view shows to a delimited text file that spreadsheets open, and the
// writing of a whole file beside its final name with a rename over it, so that a failed write
// never leaves a half-written or emptied file behind.

#include <QByteArray>
#include <QString>
#include <cstdint>

class QTreeView;

namespace GeneralFunctions {

// Writes the list view's column titles and its rows (all of them, or only the selected ones) to
// `path` (a Windows or local path) in the Windows-1252 code page, every line ending in CR LF:
// - the header line holds every column title of the model, in column order, with each double quote
//   made an apostrophe, not trimmed, in double quotes;
// - each row line holds the row's cells in the same order (a missing cell is empty), trimmed of
//   blanks, double quotes made apostrophes, in double quotes;
// - the fields are joined by `separator`; rows come in the view's order (top-level rows).
// A row is selected when any of its cells is. Returns false without showing or writing anything
// when there is no view, no path, no column or no row to export. The file is written beside the
// target and renamed over it; when that fails the error report is shown (context "opening the
// file " + path + " to export to", or "writing the file " + path + " to export to" once the new
// file was begun), any old file is left as it was, and the result is false. The busy pointer
// shows while the file is written.
bool ExportListViewToCSV(const QTreeView* listView, const QString& path, const QString& separator, bool selectedOnly);
// The same routine under the name the administration windows call.
bool ExportListViewToCSVFile(const QTreeView* listView, const QString& path, const QString& separator,
                             bool selectedOnly);

// The file a rename must replace: the final file of a link to an existing file, else the path.
QString ReplacedFile(const QString& localTarget);

// Checks that `localTarget` can be replaced (not a folder; writable when it exists) and creates a
// new temporary file exclusively beside it (named as ReplacementFile's below), with the old file's
// permissions: 0 with `fd` open for writing and `temporary` its path, else an errno value.
// `fd` holds the writer's lock on the temporary (an exclusive flock, on a file system that has
// locks): the caller keeps it (or a duplicate of it) open until the temporary is renamed in or
// removed, so that RemoveDeadTemporaries never takes a live temporary for a dead one.
int CreateBeside(const QString& localTarget, int& fd, QString& temporary);

// Removes from the local folder the temporary files of CreateBeside whose writer is gone (a killed
// or crashed writer leaves them): each regular file of that name form whose lock can be taken at
// once. A temporary whose writer still holds its lock, in this program or another, and every other
// entry stay; a file system without locks keeps them all. Returns how many were removed.
int RemoveDeadTemporaries(const QString& localFolder);

// A new content for a file, written beside it under a temporary name and renamed over it only
// when all of it was written. The temporary name (".~" + six hex digits + "~" + the target's name
// + a tail) ends in another character than the target's name, so it never ends in the target's
// suffix: a program that takes files of the folder by their suffix never takes a half-written one.
// The temporary file keeps its writer's lock (see CreateBeside) until it is renamed in or removed,
// and is removed when the object goes without Commit. All steps return 0 or an errno value.
class ReplacementFile {
public:
    // `localTarget` is a local path (map a Windows path with platform/paths first).
    explicit ReplacementFile(const QString& localTarget);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Checks that the target can be replaced (not a folder; writable when it exists) and creates
    // the temporary file exclusively in the target's folder, with the old file's permissions.
    int Create();
    // Appends bytes to the temporary file.
    int Write(const QByteArray& bytes);
    // Flushes the temporary file to disk, closes it and renames it over the target.
    int Commit();
    // Removes the temporary file (also done by the destructor unless committed).
    void Discard();

    // The temporary file's path once created (for writers that open it by name).
    const QString& TemporaryPath() const { return m_temporary; }
    const QString& Target() const { return m_target; }

private:
    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    bool m_committed = false;
};

// Writes `bytes` as the whole new content of the local file `localTarget` through a
// ReplacementFile. Returns 0 or an errno value; `failedOpening` (when given) says whether a failure
// came while the new file was begun (true) or later, while it was written or renamed in (false).
int WriteWholeFile(const QString& localTarget, const QByteArray& bytes, bool* failedOpening = nullptr);

} // namespace GeneralFunctions
