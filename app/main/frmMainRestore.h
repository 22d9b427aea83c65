#pragma once
// Restoring a station database from a backup set: a zip file with a companion ini file in a backup
// folder. The restore sets the current database file and its content folder aside, extracts the
// backup in their place, moves the backup's database file in, and only then deletes what it set
// aside; when anything fails or the user stops it, the partial copy goes and the old files come
// back. It then opens the restored database as the working database.

#include <QString>
#include <QStringList>

#include <cstdint>

class iMainWindowHost;

namespace frmMainRestore {

// The unzip progress as the main window's progress strip shows it.
class UnzipProgress {
public:
    explicit UnzipProgress(iMainWindowHost& host) : m_host(host) {}
    // "File n of total": the label shows the text (unless it begins with "pro"), the item number
    // and count are read from it; cancel follows the Stop button.
    void MajorStatus(const QString& itemText, bool& cancel);
    // Moves the bar to the share of the items done plus this item's share.
    void MinorStatus(const QString& itemText, int percent, bool& cancel);
    int16_t UnzipItemNumber = 0;
    int16_t UnzipItemCount = 0;

    // The bar's value: whole part of (number - 1) / count x 100 plus whole part of percent / count;
    // 0 while no count is known; never outside 0 to 100.
    static int32_t BarValue(int16_t itemNumber, int16_t itemCount, int percent);

private:
    iMainWindowHost& m_host;
};

// One entry of the backup choice: the created text and a blank (when there is one), the
// description, 500 blanks and the zip file's name. The text before the blanks is cut to 498
// characters so that the name always stands after character 499.
QString ChoiceEntry(const QString& created, const QString& description, const QString& zipFileName);
// The text an entry shows (its first 499 characters, trimmed) and its zip file's name (from
// character 499 on, trimmed).
QString ChoiceText(const QString& entry);
QString ChoiceZipName(const QString& entry);

// The database file of a backup: the first entry at the top of the archive whose name ends in
// ".mdb" (any case); empty when there is none. `others` receives every other entry that ends in
// ".mdb" (they are not restored).
QString BackupDatabaseEntry(const QString& zipFile, QStringList* others = nullptr);

// File > Import/Upgrade/Restore > "Restore a Database from a backup ". Needs the administration
// right of the logged-in user.
void mnuRestoreBackup_Click(iMainWindowHost& host);

// Tools > "Backup/Restore ": the Database Settings window on its Backups tab.
void mnuBackupRestore_Click(iMainWindowHost& host);

} // namespace frmMainRestore
