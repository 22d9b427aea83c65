#include "app/main/frmMainRestore.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/ZIPFunctions.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/iMainWindowHost.h"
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
    const QString exact = folder + QLatin1Char('/') + name;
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

void mnuRestoreBackup_Click(iMainWindowHost& host)
{
    QWidget* owner = host.MainWindowWidget();
    if (!mayAdminister()) {
        ui::MsgBox(QStringLiteral("You need the right to administer Sonavel to restore a database from a backup."),
                   ui::vbExclamation, ui::AppTitle());
        return;
    }

    // 1. Close the working database.
    clsSVDatabase* db = ProgramDatabase();
    if (db && !db->Filename.isEmpty()) {
        if (ui::MsgBox(QStringLiteral("Before you can restore a backup, your current database must be closed.\n\n"
                                      "Are you sure you want to continue?"),
                       kQuestion, ui::AppTitle())
            != ui::vbYes)
            return;
        if (!host.CloseDBWindows())
            return;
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
        return;
    }

    // 2. and 3. The backup folder.
    QString startFolder = dataFolder + sep + QStringLiteral("Backups");
    if (const QString backups = existingEntry(*dataLocal, QStringLiteral("Backups")); !backups.isEmpty()) {
        const QStringList entries = QDir(backups).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (!entries.isEmpty())
            startFolder += sep + entries.first();
    }
    const QString backupFolder = GeneralFunctions::BrowseForFolder(
        0, QStringLiteral("Select the location that the backups are stored in"), startFolder, 80);
    if (backupFolder.isEmpty())
        return;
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
        return;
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
        QStringLiteral("Restore from Sonavel Backup"), owner, true, QVariant(entries), false, modGoodInputBox::kButtonFace,
        owner ? owner->windowIcon() : QIcon());
    if (cancelled || chosen.isEmpty())
        return;
    const QString shown = ChoiceText(chosen);
    const QString zipName = ChoiceZipName(chosen);
    if (!zips.contains(zipName))
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to Restore the database stored in the Backup: '") + shown
                       + QStringLiteral("'?"),
                   kQuestion, ui::AppTitle())
        != ui::vbYes)
        return;

    // 8. The database the backup holds.
    const QString zipLocal = *backupLocal + QLatin1Char('/') + zipName;
    QStringList leftOut;
    QString entryName;
    {
        ui::BusyPointer hourglass(true);
        entryName = BackupDatabaseEntry(zipLocal, &leftOut);
    }
    if (entryName.isEmpty()) {
        ui::MsgBox(QStringLiteral("No valid Sonavel Database could be found in the Backup: '") + shown
                       + QLatin1Char('\''),
                   ui::vbInformation, ui::AppTitle());
        return;
    }
    const QString name = entryName.left(entryName.size() - 4);
    if (!ADO_DatabaseFunctions::IsPlainDatabaseName(name) || ADO_DatabaseFunctions::IsReservedDatabaseName(name)) {
        ui::MsgBox(QStringLiteral("The database in the Backup: '") + shown + QStringLiteral("' is named '") + name
                       + QStringLiteral("', which cannot be used as the name of a database, so it cannot be restored."),
                   ui::vbExclamation, ui::AppTitle());
        return;
    }

    // 10. The set-aside names must be free: a leftover of an earlier restore may hold the only
    // copy of a database, so it is never replaced or removed here.
    const QString asideFile = *dataLocal + QLatin1Char('/') + name + QStringLiteral(".old");
    const QString asideFolder = *dataLocal + QLatin1Char('/') + name + QStringLiteral(".dir");
    QStringList leftovers;
    for (const QString& aside : {asideFile, asideFolder}) {
        const QString found = existingEntry(*dataLocal, QFileInfo(aside).fileName());
        if (!found.isEmpty())
            leftovers << QFileInfo(found).fileName();
        for (const QString& companion : ADO_DatabaseFunctions::DatabaseCompanions(aside))
            leftovers << QFileInfo(companion).fileName();
    }
    if (!leftovers.isEmpty()) {
        ui::MsgBox(QStringLiteral("The Backup cannot be restored because files left by an earlier restore are in the way "
                                  "in the data folder: '")
                       + leftovers.join(QStringLiteral("', '"))
                       + QStringLiteral("'.\n\nThey may hold the only copy of a database: move or rename them, then "
                                        "restore the Backup again."),
                   ui::vbExclamation, ui::AppTitle());
        return;
    }

    // 9. The progress strip.
    ui::BusyPointer hourglass(true);
    vbrt::DoEvents();
    host.SetProgressStopRequested(false);
    host.EnableProgressStop(true);
    host.SetProgressValue(0);
    host.SetProgressText(QStringLiteral("Checking Backup..."));
    host.ShowProgressStrip(true);
    vbrt::DoEvents();
    auto hideStrip = [&] {
        hourglass.Restore();
        host.EnableProgressStop(true);
        host.ShowProgressStrip(false);
        host.SetProgressValue(0);
    };

    // 11. Set the database file aside.
    const QString databaseFile = existingEntry(*dataLocal, name + QStringLiteral(".mdb"));
    bool fileAside = false;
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
            hideStrip();
            return;
        }
        fileAside = true;
    }
    const QString databaseTarget = databaseFile.isEmpty() ? *dataLocal + QLatin1Char('/') + entryName : databaseFile;

    // 12. Set the content folder aside.
    QString contentFolder = existingEntry(*dataLocal, name);
    if (!contentFolder.isEmpty() && !QFileInfo(contentFolder).isDir())
        contentFolder.clear(); // not a folder: left in place, and the extraction into it fails
    const QString contentTarget = contentFolder.isEmpty() ? *dataLocal + QLatin1Char('/') + name : contentFolder;
    if (!contentFolder.isEmpty()) {
        if (const int rc = paths::RenameNoReplace(contentFolder, asideFolder)) {
            const int32_t failure = pendingErrno(rc, contentFolder);
            hourglass.Restore();
            GeneralFunctions::ReportError(QStringLiteral("renaming the current database's folder out of the way"), failure,
                                          false);
            if (fileAside)
                ADO_DatabaseFunctions::MoveDatabaseFileSet(asideFile, databaseFile);
            hideStrip();
            return;
        }
    }

    // 13. Extract the backup into the content folder.
    int16_t code = 0;
    {
        zipctl::UnzipControl uZip;
        UnzipProgress progress(host);
        QObject::connect(&uZip, &zipctl::UnzipControl::UnZipMajorStatus,
                         [&](const QString& text, int, bool& cancel) { progress.MajorStatus(text, cancel); });
        QObject::connect(&uZip, &zipctl::UnzipControl::UnZipMinorStatus,
                         [&](const QString& text, int percent, bool& cancel) { progress.MinorStatus(text, percent, cancel); });
        ZIPFunctions::ResetUnzipControl(uZip);
        // The content folder is new, so nothing in it is replaced; the stored folders are kept.
        uZip.QuietFlag = false;
        uZip.OverwriteFlag = false;
        code = ZIPFunctions::UnzipFiles(zipLocal, contentTarget, QStringLiteral("*.*"), uZip);
    }

    // 14. Move the backup's database file in; only once it is in place does the old copy go.
    bool restored = false;
    if (code == 0) {
        const QString extracted = contentTarget + QLatin1Char('/') + entryName;
        if (QFileInfo(extracted).isFile() && !QFileInfo(extracted).isSymLink()) {
            if (const int rc = paths::RenameNoReplace(extracted, databaseTarget)) {
                hourglass.Restore();
                GeneralFunctions::ReportError(QStringLiteral("moving the restored database into the data folder"),
                                              pendingErrno(rc, extracted), false);
            } else {
                restored = true;
            }
        }
    }
    if (restored) {
        if (fileAside)
            deleteFileSet(asideFile, QStringLiteral("Deleting old folders..."));
        if (!contentFolder.isEmpty())
            deleteEntry(asideFolder, QStringLiteral("Deleting old folders..."));
    } else {
        // 15. Roll back.
        deleteFileSet(databaseTarget, QStringLiteral("Deleting partially Restored database..."));
        deleteEntry(contentTarget, QStringLiteral("Deleting partially Restored database..."));
        if (fileAside && ADO_DatabaseFunctions::MoveDatabaseFileSet(asideFile, databaseFile) != 0) {
            vbrt::Err().Clear();
            GeneralFunctions::ReportError(QStringLiteral("restoring the original database file '") + name
                                              + QStringLiteral(".old'. You should contact Veltrane immediately (do NOT "
                                                               "close this window)"),
                                          0, false);
        }
        if (!contentFolder.isEmpty() && paths::RenameNoReplace(asideFolder, contentFolder) != 0) {
            vbrt::Err().Clear();
            GeneralFunctions::ReportError(QStringLiteral("restoring the original database folder '") + name
                                              + QStringLiteral(".dir'. You should contact Veltrane immediately (do NOT "
                                                               "close this window)"),
                                          0, false);
        }
        ui::MsgBox(QStringLiteral("The Database 'Restore' was not completed, and the any current database information has "
                                  "been recovered."),
                   ui::vbInformation, ui::AppTitle());
    }

    // 16. and 17.
    hideStrip();
    if (restored && !leftOut.isEmpty())
        ui::MsgBox(QStringLiteral("Only the database '") + entryName
                       + QStringLiteral("' was restored. These other database files of the Backup were left out (they "
                                        "stay in the database's folder):\n\n")
                       + leftOut.join(QLatin1Char('\n')),
                   ui::vbInformation, ui::AppTitle());
    if (!host.ProgressStopRequested() && paths::EntryExists(databaseTarget)) {
        QString path = dataFolder + sep + QFileInfo(databaseTarget).fileName();
        host.ChooseSVDatabase(path);
    }
    host.SetProgressStopRequested(false);
}

} // namespace frmMainRestore
