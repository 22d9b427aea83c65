#pragma once
// Backup sets of a station database: a zip archive and a companion ini file, both named by the
// set's time ("yymmddhhnnss"), in the database's folder of the data folder's "Backups". The
// archive holds a snapshot of the database file under its bare name, then every file of the
// database's own folder under its path below that folder. The companion's section "Details"
// holds "Created" (a text, never parsed) and "Description".
//
// A set is made under temporary names and renamed in only when both zip steps and the companion
// file succeeded, so a failed or stopped backup leaves no set behind. Sets are deleted, copied
// and imported by their two files' names, never by a wildcard.

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace BackupSets {

// One set as the backups list shows it.
struct BackupSet {
    QString Key;         // the backup folder, "/" and the set name: the files are Key + ".zip" and ".ini"
    QString Created;     // the companion's "Created", or "<Unknown>"
    QString Description; // the companion's "Description", or "<Unknown>"
    qint64 ArchiveBytes = 0;
};

// The database name of a database file: its file name without the extension.
QString DatabaseName(const QString& databaseFile);
// The database's own folder: the file's path without its extension.
QString DatabaseFolder(const QString& databaseFile);
// The database's backup folder: dataFolder/Backups/<database name>.
QString BackupFolder(const QString& dataFolder, const QString& databaseFile);

// The sets of a backup folder: every "*.ZIP" file (any case), in name order, with its companion.
// A missing folder has none.
QList<BackupSet> ListSets(const QString& backupFolder);

// Reads a companion key as a 255-character buffer holds it (254 characters at most); "<Unknown>"
// for a missing key or file.
QString ReadDetail(const QString& iniFile, const QString& key);

// The size column: bytes / 1024 / 1024 with thousands separators and two decimals, and " Mb".
QString SizeText(qint64 bytes);

// The set name of a time: "yymmddhhnnss".
QString SetName(const QDateTime& when);
// The first set name from `when` on, second by second, whose archive and companion are both free
// in the backup folder (compared without regard to case).
QString FreeSetName(const QString& backupFolder, const QDateTime& when);

// True for a set name of twelve digits.
bool IsSetName(const QString& name);

// The zip work's progress: status texts and the bar, and whether to stop.
struct Progress {
    std::function<void(const QString& text)> Text;
    std::function<void(int32_t percent)> Bar;
    std::function<bool()> StopRequested;
};

// What a backup, copy or import ended with.
struct Result {
    enum Outcome { Done, Stopped, Failed };
    Outcome Status = Failed;
    QString Key;   // the set made, on Done
    QString Error; // on Failed: what went wrong, in words
    bool ok() const { return Status == Done; }
};

// Makes a set of the database file (open or closed) with the description: the snapshot of the
// database through its engine's backup interface in a private temporary folder, the zip made
// beside the backup folder's sets under a temporary name, then the companion, then both renamed
// in. `now` gives the set name and the "Created" text (taken when the archive is finished).
Result CreateSet(const QString& databaseFile, const QString& backupFolder, const QString& description,
                 const Progress& progress, const std::function<QDateTime()>& now = QDateTime::currentDateTime);

// The "Created" text of a time: the short date, a blank, hours and minutes.
QString CreatedText(const QDateTime& when);

// Deletes the set's archive and companion (by name, nothing else). True when neither is left.
bool DeleteSet(const QString& key);

// Copies the set's archive to `target` and its companion beside it (target's extension replaced
// by ".ini"). A target that exists is replaced only when `replace`; a missing companion fails the
// copy after the archive.
Result CopySetOut(const QString& key, const QString& target);

// Imports the archive `source` (and its companion, when there is one beside it) as a new set of
// the backup folder, named by `when` (the next free second). Refused (Failed) when the source
// lies in the backup folder itself.
Result ImportSet(const QString& source, const QString& backupFolder,
                 const QDateTime& when = QDateTime::currentDateTime());

// True when `folder` is the backup folder (compared without regard to case, without a trailing
// separator).
bool IsSameFolder(const QString& folder, const QString& backupFolder);

// The zip controls' status texts as the page reads them: five characters, the item number,
// " of ", the total. A text whose first three letters are "pro" (any case) is not shown.
struct StatusCounter {
    int32_t ItemNumber = 0;
    int32_t ItemCount = 0;
    // Takes a major status text; returns whether the label shows it.
    bool Major(const QString& text);
    // The bar for the current item's percentage: 0 until a total is known; 0 to 100.
    int32_t Bar(int percent) const;
};

} // namespace BackupSets
