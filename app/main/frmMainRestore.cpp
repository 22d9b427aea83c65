#include "app/main/frmMainRestore.h"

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

constexpr int kQuestion = ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2;

int16_t clampedInt16(double value)
{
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
        vbrt::Err().Clear();
        return text.trimmed().startsWith(QLatin1Char('-')) ? -1e308 : 1e308;
    }
}

// The entry of a folder whose name matches without regard to case (the exact name first); empty
// when there is none.
QString existingEntry(const QString& folder, const QString& name)
{
    QString exact = folder + QLatin1Char('/') + name;
    if (paths::EntryExists(exact))
        return exact;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return QString();
}

// Makes an errno value the pending error and gives its number.
int32_t pendingErrno(int err, const QString& path)
{
    const int32_t number = paths::ErrorNumberOfErrno(err);
    vbrt::Err().Set(number, vbrt::StandardErrorText(number) + QStringLiteral(" (") + path + QLatin1Char(')'));
    return number;
}

void deleteEntry(const QString& local, const QString& title)
{
    if (paths::EntryExists(local))
        GeneralFunctions::ShellDeleteFiles(local, title, 0, false);
}

void deleteFileSet(const QString& local, const QString& title)
{
    const QStringList companions = ADO_DatabaseFunctions::DatabaseCompanions(local);
    deleteEntry(local, title);
    for (const QString& companion : companions)
        deleteEntry(companion, title);
}

bool mayAdminister()
{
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

bool endsInMdb(const QString& name)
{
    return name.size() > 4 && name.right(4).compare(QLatin1String(".mdb"), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- Progress ---------------------------------------------------------------------------------

int32_t UnzipProgress::BarValue(int16_t itemNumber, int16_t itemCount, int percent)
{
    if (itemCount <= 0)
        return 0;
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
        UnzipItemCount = clampedInt16(readNumber(itemText.mid(of + 4)));
        UnzipItemNumber = clampedInt16(readNumber(itemText.mid(5, std::max<qsizetype>(0, of - 5))));
    }
    cancel = m_host.ProgressStopRequested();
}

void UnzipProgress::MinorStatus(const QString&, int percent, bool&)
{
    m_host.SetProgressValue(BarValue(UnzipItemNumber, UnzipItemCount, percent));
}

// ---- Choice entries ---------------------------------------------------------------------------

QString ChoiceEntry(const QString& created, const QString& description, const QString& zipFileName)
{
    QString shown = created.isEmpty() ? description : created + QLatin1Char(' ') + description;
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
    QString found;
    const int16_t count = ZIPFunctions::CountZipEntries(zipFile);
    for (int16_t i = 1; i <= count; ++i) {
        const QString name = ZIPFunctions::GetZipEntryName(zipFile, i);
        if (!endsInMdb(name))
            continue;
        const bool atTop = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
        if (found.isEmpty() && atTop)
            found = name;
        else if (others)
            others->append(name);
    }
    return found;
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

// The backup chosen to be restored and the names its database takes in the data folder.
struct ChosenBackup {
    QString ZipLocal;    // the backup's zip file on the local disk
    QString Shown;       // the backup as the choice showed it
    QString EntryName;   // the database file of the zip ("name.mdb")
    QString Name;        // the database's name
    QStringList LeftOut; // the zip's other database files, which are not restored
    QString AsideFile;   // where the current database file is set aside ("name.old")
    QString AsideFolder; // where its content folder is set aside ("name.dir")
};

// What the move-in set aside, where the restored database went, and whether it is in place.
struct MovedIn {
    QString DatabaseFile; // the current database file; empty when there was none
    bool FileAside = false;
    QString DatabaseTarget;
    QString ContentFolder; // the current content folder; empty when there was none
    QString ContentTarget;
    bool Restored = false;
};

void hideProgressStrip(iMainWindowHost& host, ui::BusyPointer& hourglass)
{
    hourglass.Restore();
    host.EnableProgressStop(true);
    host.ShowProgressStrip(false);
    host.SetProgressValue(0);
}

// Check: the user's right to administer, the working database closed (when the user agrees) and
// the data folder found. Nothing when the restore stops here.
std::optional<RestoreFolder> checkRestore(iMainWindowHost& host)
{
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
        if (!host.CloseDBWindows())
            return std::nullopt;
        ui::BusyPointer hourglass(true);
        host.HideDatabaseControls();
        db->CloseSVDatabase();
    }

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
    if (const QString backups = existingEntry(data.Local, QStringLiteral("Backups")); !backups.isEmpty()) {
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
        for (const QString& name : QDir(*backupLocal).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (name.size() > 4 && name.right(4).compare(QLatin1String(".zip"), Qt::CaseInsensitive) == 0)
                zips << name;
    }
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
        QString ini = GeneralFunctions::RemoveExtensionText(zipPath) + QStringLiteral(".ini");
        if (const QString found = existingEntry(*backupLocal, QFileInfo(ini).fileName()); !found.isEmpty())
            ini = found;
        entries << ChoiceEntry(readDetail(ini, QStringLiteral("Created"), QString()),
                               readDetail(ini, QStringLiteral("Description"), QStringLiteral("<Unknown>")), zip);
    }
    QString chosen;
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
    if (!zips.contains(zipName))
        return std::nullopt;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to Restore the database stored in the Backup: '") + shown +
                       QStringLiteral("'?"),
                   kQuestion, ui::AppTitle()) != ui::vbYes)
        return std::nullopt;

    // 8. The database the backup holds.
    backup.ZipLocal = *backupLocal + QLatin1Char('/') + zipName;
    {
        ui::BusyPointer hourglass(true);
        backup.EntryName = BackupDatabaseEntry(backup.ZipLocal, &backup.LeftOut);
    }
    const QString& entryName = backup.EntryName;
    if (entryName.isEmpty()) {
        ui::MsgBox(QStringLiteral("No valid Sonavel Database could be found in the Backup: '") + shown +
                       QLatin1Char('\''),
                   ui::vbInformation, ui::AppTitle());
        return std::nullopt;
    }
    backup.Name = entryName.left(entryName.size() - 4);
    const QString& name = backup.Name;
    if (!ADO_DatabaseFunctions::IsPlainDatabaseName(name) || ADO_DatabaseFunctions::IsReservedDatabaseName(name)) {
        ui::MsgBox(QStringLiteral("The database in the Backup: '") + shown + QStringLiteral("' is named '") + name +
                       QStringLiteral("', which cannot be used as the name of a database, so it cannot be restored."),
                   ui::vbExclamation, ui::AppTitle());
        return std::nullopt;
    }

    // 10. The set-aside names must be free: a leftover of an earlier restore may hold the only
    // copy of a database, so it is never replaced or removed here.
    backup.AsideFile = data.Local + QLatin1Char('/') + name + QStringLiteral(".old");
    backup.AsideFolder = data.Local + QLatin1Char('/') + name + QStringLiteral(".dir");
    QStringList leftovers;
    for (const QString& aside : {backup.AsideFile, backup.AsideFolder}) {
        const QString found = existingEntry(data.Local, QFileInfo(aside).fileName());
        if (!found.isEmpty())
            leftovers << QFileInfo(found).fileName();
        for (const QString& companion : ADO_DatabaseFunctions::DatabaseCompanions(aside))
            leftovers << QFileInfo(companion).fileName();
    }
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

// Move in: the progress strip shown, the current database file and content folder set aside, the
// backup extracted into the content folder and its database file moved into the data folder.
// Nothing when setting aside failed (the strip hidden again and everything where it was).
std::optional<MovedIn> moveBackupIn(iMainWindowHost& host, const RestoreFolder& data, const ChosenBackup& backup,
                                    ui::BusyPointer& hourglass)
{
    const QString& name = backup.Name;
    const QString& entryName = backup.EntryName;
    const QString& asideFile = backup.AsideFile;
    const QString& asideFolder = backup.AsideFolder;

    // 9. The progress strip.
    vbrt::DoEvents();
    host.SetProgressStopRequested(false);
    host.EnableProgressStop(true);
    host.SetProgressValue(0);
    host.SetProgressText(QStringLiteral("Checking Backup..."));
    host.ShowProgressStrip(true);
    vbrt::DoEvents();

    // 11. Set the database file aside.
    MovedIn moved;
    moved.DatabaseFile = existingEntry(data.Local, name + QStringLiteral(".mdb"));
    const QString& databaseFile = moved.DatabaseFile;
    if (!databaseFile.isEmpty()) {
        int32_t failure = 0;
        if (ADO_DatabaseFunctions::DatabaseInUse(databaseFile)) {
            vbrt::Err().Set(jet::errFileInUse, jet::JetErrorText(jet::errFileInUse, databaseFile));
            failure = jet::errFileInUse;
        } else if (const int rc = ADO_DatabaseFunctions::MoveDatabaseFileSet(databaseFile, asideFile)) {
            failure = pendingErrno(rc, databaseFile);
        }
        if (failure != 0) {
            hourglass.Restore();
            GeneralFunctions::ReportError(QStringLiteral("renaming the current database file out of the way"), failure,
                                          false);
            hideProgressStrip(host, hourglass);
            return std::nullopt;
        }
        moved.FileAside = true;
    }
    moved.DatabaseTarget = databaseFile.isEmpty() ? data.Local + QLatin1Char('/') + entryName : databaseFile;

    // 12. Set the content folder aside.
    moved.ContentFolder = existingEntry(data.Local, name);
    QString& contentFolder = moved.ContentFolder;
    if (!contentFolder.isEmpty() && !QFileInfo(contentFolder).isDir())
        contentFolder.clear(); // not a folder: left in place, and the extraction into it fails
    moved.ContentTarget = contentFolder.isEmpty() ? data.Local + QLatin1Char('/') + name : contentFolder;
    if (!contentFolder.isEmpty()) {
        if (const int rc = paths::RenameNoReplace(contentFolder, asideFolder)) {
            const int32_t failure = pendingErrno(rc, contentFolder);
            hourglass.Restore();
            GeneralFunctions::ReportError(QStringLiteral("renaming the current database's folder out of the way"),
                                          failure, false);
            if (moved.FileAside)
                ADO_DatabaseFunctions::MoveDatabaseFileSet(asideFile, databaseFile);
            hideProgressStrip(host, hourglass);
            return std::nullopt;
        }
    }

    // 13. Extract the backup into the content folder.
    int16_t code = 0;
    {
        zipctl::UnzipControl uZip;
        UnzipProgress progress(host);
        QObject::connect(&uZip, &zipctl::UnzipControl::UnZipMajorStatus,
                         [&](const QString& text, int, bool& cancel) { progress.MajorStatus(text, cancel); });
        QObject::connect(
            &uZip, &zipctl::UnzipControl::UnZipMinorStatus,
            [&](const QString& text, int percent, bool& cancel) { progress.MinorStatus(text, percent, cancel); });
        ZIPFunctions::ResetUnzipControl(uZip);
        // The content folder is new, so nothing in it is replaced; the stored folders are kept.
        uZip.QuietFlag = false;
        uZip.OverwriteFlag = false;
        code = ZIPFunctions::UnzipFiles(backup.ZipLocal, moved.ContentTarget, QStringLiteral("*.*"), uZip);
    }

    // 14. Move the backup's database file in; only once it is in place does the old copy go.
    if (code == 0) {
        const QString extracted = moved.ContentTarget + QLatin1Char('/') + entryName;
        if (QFileInfo(extracted).isFile() && !QFileInfo(extracted).isSymLink()) {
            if (const int rc = paths::RenameNoReplace(extracted, moved.DatabaseTarget)) {
                hourglass.Restore();
                GeneralFunctions::ReportError(QStringLiteral("moving the restored database into the data folder"),
                                              pendingErrno(rc, extracted), false);
            } else {
                moved.Restored = true;
            }
        }
    }
    return moved;
}

// Clean up: what was set aside goes once the restored database is in place, or the partial copy
// goes and the set-aside files come back; then the strip is hidden and the database opened.
void cleanUpRestore(iMainWindowHost& host, const RestoreFolder& data, const ChosenBackup& backup, const MovedIn& moved,
                    ui::BusyPointer& hourglass)
{
    const QString& name = backup.Name;
    const QString& asideFile = backup.AsideFile;
    const QString& asideFolder = backup.AsideFolder;
    if (moved.Restored) {
        if (moved.FileAside)
            deleteFileSet(asideFile, QStringLiteral("Deleting old folders..."));
        if (!moved.ContentFolder.isEmpty())
            deleteEntry(asideFolder, QStringLiteral("Deleting old folders..."));
    } else {
        // 15. Roll back.
        deleteFileSet(moved.DatabaseTarget, QStringLiteral("Deleting partially Restored database..."));
        deleteEntry(moved.ContentTarget, QStringLiteral("Deleting partially Restored database..."));
        if (moved.FileAside && ADO_DatabaseFunctions::MoveDatabaseFileSet(asideFile, moved.DatabaseFile) != 0) {
            vbrt::Err().Clear();
            GeneralFunctions::ReportError(QStringLiteral("restoring the original database file '") + name +
                                              QStringLiteral(".old'. You should contact Veltrane immediately (do NOT "
                                                             "close this window)"),
                                          0, false);
        }
        if (!moved.ContentFolder.isEmpty() && paths::RenameNoReplace(asideFolder, moved.ContentFolder) != 0) {
            vbrt::Err().Clear();
            GeneralFunctions::ReportError(QStringLiteral("restoring the original database folder '") + name +
                                              QStringLiteral(".dir'. You should contact Veltrane immediately (do NOT "
                                                             "close this window)"),
                                          0, false);
        }
        ui::MsgBox(
            QStringLiteral("The Database 'Restore' was not completed, and the any current database information has "
                           "been recovered."),
            ui::vbInformation, ui::AppTitle());
    }

    // 16. and 17.
    hideProgressStrip(host, hourglass);
    if (moved.Restored && !backup.LeftOut.isEmpty())
        ui::MsgBox(QStringLiteral("Only the database '") + backup.EntryName +
                       QStringLiteral("' was restored. These other database files of the Backup were left out (they "
                                      "stay in the database's folder):\n\n") +
                       backup.LeftOut.join(QLatin1Char('\n')),
                   ui::vbInformation, ui::AppTitle());
    if (!host.ProgressStopRequested() && paths::EntryExists(moved.DatabaseTarget)) {
        QString path = data.Folder + data.Separator + QFileInfo(moved.DatabaseTarget).fileName();
        host.ChooseSVDatabase(path);
    }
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
    ui::BusyPointer hourglass(true);
    const std::optional<MovedIn> moved = moveBackupIn(host, *data, *backup, hourglass);
    if (!moved)
        return;
    cleanUpRestore(host, *data, *backup, *moved, hourglass);
}

} // namespace frmMainRestore
