#pragma once
// The one restore of a station database from a backup archive, shared by the main window's
// restore command and the backups page: the current database file and its folder are set aside
// (as "<name>.old" and "<name>.dir" in the data folder), the archive is extracted into a new
// database folder, and the archive's database file is moved up into the data folder. Only once
// it is in place do the set-aside copies go; when anything fails or the user stops, the partial
// copy goes and the set-aside copies come back.
//
// The extraction refuses unsafe entries (an absolute name, a drive, "..", a link): nothing is
// written outside the new folder. Set-aside names left by an earlier restore are never replaced
// or deleted: the callers refuse to start and name them (they may hold the only copy).

#include <QString>
#include <QStringList>

#include <functional>

namespace BackupRestore {

// The database file of a backup archive: the first entry at the top of the archive whose name
// ends in ".mdb" (any case); empty when there is none. `others` receives every other entry that
// ends in ".mdb" (they stay in the restored folder).
QString BackupDatabaseEntry(const QString& zipFile, QStringList* others = nullptr);

// The entry of a folder whose name matches without regard to case (the exact name first); empty
// when there is none.
QString ExistingEntry(const QString& folder, const QString& name);

// What a restore works on, all on the local disk.
struct RestorePlan {
    QString DataLocal;   // the data folder
    QString ZipLocal;    // the backup archive
    QString EntryName;   // the archive's database file ("name.mdb")
    QString Name;        // the database's name
    QStringList LeftOut; // the archive's other database files
    QString AsideFile;   // where the current database file is set aside ("name.old")
    QString AsideFolder; // where its folder is set aside ("name.dir")
};

// The plan for restoring the archive's database `entryName` into the data folder.
RestorePlan MakePlan(const QString& dataLocal, const QString& zipLocal, const QString& entryName,
                     const QStringList& leftOut = QStringList());

// The names of files and folders left in the data folder by an earlier restore of the database
// (its set-aside file and folder and their companions); empty when the way is free.
QStringList Leftovers(const RestorePlan& plan);

// The extraction's progress events; either may set cancel to stop it.
struct RestoreProgress {
    std::function<void(const QString& text, bool& cancel)> Major;
    std::function<void(const QString& text, int percent, bool& cancel)> Minor;
};

// How a restore ended.
struct RestoreOutcome {
    bool SetAside = false;  // false: nothing was changed (the failure was reported)
    bool Restored = false;  // the archive's database and folder are in place
    QString DatabaseTarget; // where the restored (or put back) database file is
};

// Runs the restore: set aside, extract, move in, then clear away or roll back. Failures are
// reported with the step in words; a roll-back ends with `notCompletedText` as information
// (after any report of a copy that could not be put back).
RestoreOutcome RunRestore(const RestorePlan& plan, const RestoreProgress& progress, const QString& notCompletedText);

} // namespace BackupRestore
