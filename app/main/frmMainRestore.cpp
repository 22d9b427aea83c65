/*
 * Restores a database from a backup zip chosen by the user and shows the progress in the main
 * window. mnuRestoreBackup_Click runs three steps in order, and an empty result from either of the
 * first two ends the command: checkRestore closes the working database and finds the data folder,
 * chooseBackup turns the user's choice into a RestorePlan, and restoreBackup carries the plan out
 * and opens the result. UnzipProgress translates the unzip texts into the label and bar of the
 * progress strip. The Stop button travels back the other way, through the host's stop request.
 */
#include "app/main/frmMainRestore.h"

#include "app/admin/BackupRestore.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/ZIPFunctions.h"
#include "app/common/iMainWindowHost.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/clsSVDatabase.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "platform/inifile/IniFile.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"
#include "platform/zip/UnzipControl.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace frmMainRestore {

namespace {

// The second button, No, is the default, so pressing Enter by habit doesn't confirm a restore.
constexpr int kQuestion = ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2;

int16_t clampedInt16(double value)
{
    // Written as a negated comparison so that a NaN lands here too and gives -32768 instead of
    // reaching the cast. Past both tests the rounded value fits: 2.5 gives 2 and 32766.5 gives
    // 32766.
    if (!(value > -32768))
        return value > 0 ? 32767 : -32768;
    if (value > 32767)
        return 32767;
    return static_cast<int16_t>(vbrt::RoundHalfEven(value));
}

// The number a text begins with; a number too large for the runtime counts as the largest.
double readNumber(const QString& text)
{
    try {
        return vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        // Clears the runtime's error record, since the failure is dealt with here. The huge value
        // returned is then cut to 32767 or -32768 by clampedInt16.
        vbrt::Err().Clear();
        return text.trimmed().startsWith(QLatin1Char('-')) ? -1e308 : 1e308;
    }
}

bool mayAdminister()
{
    // No directory, no login or no current user all count as not having the right.
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    if (!directory || !directory->IsLoggedIn())
        return false;
    const VTDirectory::ContactPtr user = directory->CurrentUser();
    return user && user->ProgramRights.CanAdminister;
}

QString readDetail(const QString& iniFile, const QString& key, const QString& fallback)
{
    QString value;
    inifile::GetPrivateProfileString(QStringLiteral("Details"), key, fallback, value, 255, iniFile);
    return value;
}

} // namespace

// ---- Progress ---------------------------------------------------------------------------------

int32_t UnzipProgress::BarValue(int16_t itemNumber, int16_t itemCount, int percent)
{
    if (itemCount <= 0)
        return 0;
    // Both shares are rounded down separately: item 2 of 3 at 50 percent gives 33 + 16 = 49, and
    // the last of 3 items at 100 percent gives 66 + 33 = 99. An item number of 0 makes the first
    // share negative, which the clamp turns into 0 when the sum is below it.
    const double done = std::floor((double(itemNumber) - 1) / itemCount * 100);
    const double part = std::floor(double(percent) / itemCount);
    return static_cast<int32_t>(std::clamp(done + part, 0.0, 100.0));
}

void UnzipProgress::MajorStatus(const QString& itemText, bool& cancel)
{
    if (!itemText.startsWith(QLatin1String("pro"), Qt::CaseInsensitive))
        m_host.SetProgressText(itemText);
    const qsizetype of = itemText.indexOf(QLatin1String(" of "));
    if (of >= 0) {
        // In "File 2 of 7" the " of " stands at 6, so the count is read from 10 on and the number
        // from 5, just after "File ". The max keeps the length from going negative when " of "
        // comes earlier, since mid would then take the whole rest of the text. A text without " of
        // " leaves the previous numbers in place.
        UnzipItemCount = clampedInt16(readNumber(itemText.mid(of + 4)));
        UnzipItemNumber = clampedInt16(readNumber(itemText.mid(5, std::max<qsizetype>(0, of - 5))));
    }
    // The stop request is passed on here and not in MinorStatus, so a press of Stop takes effect
    // with the next major text.
    cancel = m_host.ProgressStopRequested();
}

void UnzipProgress::MinorStatus(const QString&, int percent, bool&)
{
    // Relies on the numbers MajorStatus read last; until it has read a count the bar stays at 0.
    m_host.SetProgressValue(BarValue(UnzipItemNumber, UnzipItemCount, percent));
}

// ---- Choice entries ---------------------------------------------------------------------------

QString ChoiceEntry(const QString& created, const QString& description, const QString& zipFileName)
{
    QString shown = created.isEmpty() ? description : created + QLatin1Char(' ') + description;
    // The text is at most 498 characters, so character 498 is always a blank and the name starts
    // at 500 or later. With "Weekly" the blanks fill 6 to 505 and the name starts at 506.
    // ChoiceText and ChoiceZipName depend on these numbers, so all three have to change together.
    return shown.left(498) + QString(500, QLatin1Char(' ')) + zipFileName;
}

QString ChoiceText(const QString& entry)
{
    return entry.left(499).trimmed();
}

QString ChoiceZipName(const QString& entry)
{
    return entry.mid(498).trimmed();
}

QString BackupDatabaseEntry(const QString& zipFile, QStringList* others)
{
    return BackupRestore::BackupDatabaseEntry(zipFile, others);
}

// ---- The commands -----------------------------------------------------------------------------

void mnuBackupRestore_Click(iMainWindowHost& host)
{
    host.ShowDatabaseSettings(4);
}

namespace {

// The data folder a restore works in: as the settings give it, the separator of its own form
// (paths handed on keep it), and the folder on the local disk.
struct RestoreFolder {
    QString Folder;
    QChar Separator;
    QString Local;
};

// The backup chosen to be restored: the plan and the backup as the choice showed it.
struct ChosenBackup {
    BackupRestore::RestorePlan Plan;
    QString Shown;
};

void hideProgressStrip(iMainWindowHost& host, ui::BusyPointer& hourglass)
{
    // The pointer goes back to normal before any message box follows. The stop request is left
    // alone, because restoreBackup still reads it after this call.
    hourglass.Restore();
    host.EnableProgressStop(true);
    host.ShowProgressStrip(false);
    host.SetProgressValue(0);
}

// Check: the user's right to administer, the working database closed (when the user agrees) and
// the data folder found. Nothing when the restore stops here.
std::optional<RestoreFolder> checkRestore(iMainWindowHost& host)
{
    // Checked first, so a user without the right is turned away before anything is closed.
    if (!mayAdminister()) {
        ui::MsgBox(QStringLiteral("You need the right to administer Sonavel to restore a database from a backup."),
                   ui::vbExclamation, ui::AppTitle());
        return std::nullopt;
    }

    // 1. Close the working database.
    clsSVDatabase* db = ProgramDatabase();
    if (db && !db->Filename.isEmpty()) {
        if (ui::MsgBox(QStringLiteral("Before you can restore a backup, your current database must be closed.\n\n"
                                      "Are you sure you want to continue?"),
                       kQuestion, ui::AppTitle()) != ui::vbYes)
            return std::nullopt;
        // A window that refuses to close ends the restore while the database is still open.
        if (!host.CloseDBWindows())
            return std::nullopt;
        ui::BusyPointer hourglass(true);
        host.HideDatabaseControls();
        // From here on no working database is open; a restore that stops during the choice doesn't
        // open it again.
        db->CloseSVDatabase();
    }

    // "C:/Data" gets a backslash because of its drive letter, "/srv/data" a slash.
    const QString dataFolder = State().DataFolder.isEmpty() ? paths::DataFolder() : State().DataFolder;
    // Paths handed on keep the data folder's own form.
    const QChar sep = dataFolder.contains(QLatin1Char('\\')) || paths::HasDriveLetter(dataFolder) ? QLatin1Char('\\')
                                                                                                  : QLatin1Char('/');
    const std::optional<QString> dataLocal = paths::TryResolve(dataFolder);
    if (!dataLocal || !QFileInfo(*dataLocal).isDir()) {
        GeneralFunctions::ReportError(QStringLiteral("finding the data folder \"") + dataFolder + QLatin1Char('"'),
                                      vbrt::errPathNotFound, false);
        return std::nullopt;
    }
    return RestoreFolder{dataFolder, sep, *dataLocal};
}

// Choose: the backup folder, the backup in it (confirmed), the database it holds, and set-aside
// names that are free. Nothing when the restore stops here.
std::optional<ChosenBackup> chooseBackup(QWidget* owner, const RestoreFolder& data)
{
    const QString& dataFolder = data.Folder;
    const QChar sep = data.Separator;

    // 2. and 3. The backup folder.
    QString startFolder = dataFolder + sep + QStringLiteral("Backups");
    const QString backups = BackupRestore::ExistingEntry(data.Local, QStringLiteral("Backups"));
    if (!backups.isEmpty()) {
        // The folder dialog starts on the first entry by name inside Backups, or on Backups itself
        // when that is empty or not found.
        const QStringList entries =
            QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (!entries.isEmpty())
            startFolder += sep + entries.first();
    }
    const QString backupFolder = GeneralFunctions::BrowseForFolder(
        0, QStringLiteral("Select the location that the backups are stored in"), startFolder, 80);
    if (backupFolder.isEmpty())
        return std::nullopt;
    const std::optional<QString> backupLocal = paths::TryResolve(backupFolder);
    QStringList zips;
    if (backupLocal) {
        // The length test drops a file named just ".zip". Sorting by name fixes the order of the
        // choice list.
        for (const QString& name : QDir(*backupLocal).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (name.size() > 4 && name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
                zips << name;
    }
    // A folder that could not be resolved ends here as well, with an empty list. Past this point
    // backupLocal therefore holds a value and entries.last() has an element to return.
    if (zips.isEmpty()) {
        ui::MsgBox(QStringLiteral("There are no backup files in that directory.\n\nIf they are in a sub-directory then "
                                  "you should select that directory instead!"),
                   ui::vbExclamation, ui::AppTitle());
        return std::nullopt;
    }

    // 5. to 7. Choose the backup.
    QStringList entries;
    for (const QString& zip : zips) {
        const QString zipPath = *backupLocal + QLatin1Char('/') + zip;
        // "Week1.zip" is paired with "Week1.ini" in the same folder, using the name ExistingEntry
        // reports when it finds one. Without an ini file the entry still appears, described as
        // "<Unknown>".
        QString ini = GeneralFunctions::RemoveExtensionText(zipPath) + QStringLiteral(".ini");
        if (const QString found = BackupRestore::ExistingEntry(*backupLocal, QFileInfo(ini).fileName());
            !found.isEmpty())
            ini = found;
        entries << ChoiceEntry(readDetail(ini, QStringLiteral("Created"), QString()),
                               readDetail(ini, QStringLiteral("Description"), QStringLiteral("<Unknown>")), zip);
    }
    QString chosen;
    // The last entry by name is offered as the preset choice.
    const bool cancelled = modGoodInputBox::GoodInputBoxList(
        QStringLiteral("Select that Backup that you want to restore"), entries.last(), chosen,
        QStringLiteral("Restore from Sonavel Backup"), owner, true, QVariant(entries), false,
        modGoodInputBox::kButtonFace, owner ? owner->windowIcon() : QIcon());
    if (cancelled || chosen.isEmpty())
        return std::nullopt;
    ChosenBackup backup;
    backup.Shown = ChoiceText(chosen);
    const QString& shown = backup.Shown;
    const QString zipName = ChoiceZipName(chosen);
    // Accepts only a name from the list just read. A text shorter than 498 characters, for
    // instance, yields an empty zip name and stops here.
    if (!zips.contains(zipName))
        return std::nullopt;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to Restore the database stored in the Backup: '") + shown +
                       QStringLiteral("'?"),
                   kQuestion, ui::AppTitle()) != ui::vbYes)
        return std::nullopt;

    // 8. The database the backup holds.
    const QString zipLocal = *backupLocal + QLatin1Char('/') + zipName;
    QString entryName;
    QStringList leftOut;
    {
        // The block ends the busy pointer before the message box below can open.
        ui::BusyPointer hourglass(true);
        entryName = BackupDatabaseEntry(zipLocal, &leftOut);
    }
    if (entryName.isEmpty()) {
        ui::MsgBox(QStringLiteral("No valid Sonavel Database could be found in the Backup: '") + shown +
                       QLatin1Char('\''),
                   ui::vbInformation, ui::AppTitle());
        return std::nullopt;
    }
    backup.Plan = BackupRestore::MakePlan(data.Local, zipLocal, entryName, leftOut);
    const QString& name = backup.Plan.Name;
    // The name comes from inside the archive and will become a file name in the data folder, so it
    // is checked before any file is moved.
    if (!ADO_DatabaseFunctions::IsPlainDatabaseName(name) || ADO_DatabaseFunctions::IsReservedDatabaseName(name)) {
        ui::MsgBox(QStringLiteral("The database in the Backup: '") + shown + QStringLiteral("' is named '") + name +
                       QStringLiteral("', which cannot be used as the name of a database, so it cannot be restored."),
                   ui::vbExclamation, ui::AppTitle());
        return std::nullopt;
    }

    // 10. The set-aside names must be free: a leftover of an earlier restore may hold the only
    // copy of a database, so it is never replaced or removed here.
    const QStringList leftovers = BackupRestore::Leftovers(backup.Plan);
    if (!leftovers.isEmpty()) {
        ui::MsgBox(
            QStringLiteral("The Backup cannot be restored because files left by an earlier restore are in the way "
                           "in the data folder: '") +
                leftovers.join(QStringLiteral("', '")) +
                QStringLiteral("'.\n\nThey may hold the only copy of a database: move or rename them, then "
                               "restore the Backup again."),
            ui::vbExclamation, ui::AppTitle());
        return std::nullopt;
    }
    return backup;
}

// Restore: the progress strip shown, the backup moved in (or the old files put back), the strip
// hidden and the database opened.
void restoreBackup(iMainWindowHost& host, const RestoreFolder& data, const ChosenBackup& backup,
                   ui::BusyPointer& hourglass)
{
    // 9. The progress strip.
    vbrt::DoEvents();
    // Clears a request left from before; otherwise the first major text would cancel this restore
    // at once.
    host.SetProgressStopRequested(false);
    host.EnableProgressStop(true);
    host.SetProgressValue(0);
    host.SetProgressText(QStringLiteral("Checking Backup..."));
    host.ShowProgressStrip(true);
    vbrt::DoEvents();

    // 11. to 15.
    UnzipProgress progress(host);
    BackupRestore::RestoreProgress events;
    // Both lambdas hold references to the local progress object, so events must not be used after
    // this function returns.
    events.Major = [&](const QString& text, bool& cancel) { progress.MajorStatus(text, cancel); };
    events.Minor = [&](const QString& text, int percent, bool& cancel) { progress.MinorStatus(text, percent, cancel); };
    const BackupRestore::RestoreOutcome moved = BackupRestore::RunRestore(
        backup.Plan, events,
        QStringLiteral("The Database 'Restore' was not completed, and the any current database information has "
                       "been recovered."));
    hideProgressStrip(host, hourglass);
    // When nothing was set aside the data folder's database was not replaced, and the command ends
    // without opening one.
    if (!moved.SetAside)
        return;

    // 16. and 17.
    if (moved.Restored && !backup.Plan.LeftOut.isEmpty())
        ui::MsgBox(QStringLiteral("Only the database '") + backup.Plan.EntryName +
                       QStringLiteral("' was restored. These other database files of the Backup were left out (they "
                                      "stay in the database's folder):\n\n") +
                       backup.Plan.LeftOut.join(QLatin1Char('\n')),
                   ui::vbInformation, ui::AppTitle());
    // The target may be the restored file or, after a failure, the old one put back; either is
    // opened. After a stop by the user none is opened.
    if (!host.ProgressStopRequested() && paths::EntryExists(moved.DatabaseTarget)) {
        // Built from the folder as the settings give it, not from the resolved local path, so the
        // database name keeps the user's own form.
        QString path = data.Folder + data.Separator + QFileInfo(moved.DatabaseTarget).fileName();
        host.ChooseSVDatabase(path);
    }
    // Reset after the test above, so that the request doesn't linger in the main window.
    host.SetProgressStopRequested(false);
}

} // namespace

void mnuRestoreBackup_Click(iMainWindowHost& host)
{
    if (RefusedWhileSchedulingRuns())
        return;
    QWidget* owner = host.MainWindowWidget();
    const std::optional<RestoreFolder> data = checkRestore(host);
    if (!data)
        return;
    const std::optional<ChosenBackup> backup = chooseBackup(owner, *data);
    if (!backup)
        return;
    // Handed on by reference so that hideProgressStrip can end it before restoreBackup shows its
    // messages.
    ui::BusyPointer hourglass(true);
    restoreBackup(host, *data, *backup, hourglass);
}

} // namespace frmMainRestore
