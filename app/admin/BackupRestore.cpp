/*
 * Finds the database entry in a backup archive, derives the set-aside paths from its name, and
 * swaps the archive's content into the data folder so that the old copy can be put back.
 * BackupDatabaseEntry supplies the name for MakePlan; the plan goes first to Leftovers, which must
 * come back empty, and then to RunRestore. RunRestore keeps a few local values that record what
 * was moved aside, and these decide later what is deleted and what is moved back. Existing files
 * are looked up without regard to case, so their spelling survives a restore.
 */
#include "app/admin/BackupRestore.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ZIPFunctions.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/zip/UnzipControl.h"

#include <QDir>
#include <QFileInfo>

namespace BackupRestore {

namespace {

// Makes an errno value the pending error and gives its number.
int32_t pendingErrno(int err, const QString& path)
{
    const int32_t number = paths::ErrorNumberOfErrno(err);
    // The path is added in brackets, so the pending error names the entry the rename failed on.
    vbrt::Err().Set(number, vbrt::StandardErrorText(number) + QStringLiteral(" (") + path + QLatin1Char(')'));
    return number;
}

void deleteEntry(const QString& local, const QString& title)
{
    // A missing entry is passed over, which the roll-back relies on: the extraction may have
    // failed before the target existed.
    if (paths::EntryExists(local))
        GeneralFunctions::ShellDeleteFiles(local, title, 0, false);
}

void deleteFileSet(const QString& local, const QString& title)
{
    // Listed before the first delete, while the main file the companions belong to is still there.
    const QStringList companions = ADO_DatabaseFunctions::DatabaseCompanions(local);
    deleteEntry(local, title);
    for (const QString& companion : companions)
        deleteEntry(companion, title);
}

bool endsInMdb(const QString& name)
{
    // The size check keeps out a bare ".mdb", which would leave an empty database name once
    // MakePlan cuts the extension.
    return name.size() > 4 && name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
}

} // namespace

QString ExistingEntry(const QString& folder, const QString& name)
{
    QString exact = folder + QLatin1Char('/') + name;
    if (paths::EntryExists(exact))
        return exact;
    // Reached only when the exact spelling is absent. Hidden and system entries count as taken
    // names too, and sorting makes the choice repeatable when several spellings differ only in
    // case.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return QString();
}

QString BackupDatabaseEntry(const QString& zipFile, QStringList* others)
{
    QString found;
    const int16_t count = ZIPFunctions::CountZipEntries(zipFile);
    for (int16_t i = 1; i <= count; ++i) {
        const QString name = ZIPFunctions::GetZipEntryName(zipFile, i);
        if (!endsInMdb(name))
            continue;
        // An entry inside a folder is never the database to restore: with "old/a.mdb", "b.mdb" and
        // "c.mdb" the result is "b.mdb", and the other two go to `others`.
        const bool atTop = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
        if (found.isEmpty() && atTop)
            found = name;
        else if (others)
            others->append(name);
    }
    return found;
}

RestorePlan MakePlan(const QString& dataLocal, const QString& zipLocal, const QString& entryName,
                     const QStringList& leftOut)
{
    RestorePlan plan;
    plan.DataLocal = dataLocal;
    plan.ZipLocal = zipLocal;
    plan.EntryName = entryName;
    // Cutting four characters presumes a name ending in ".mdb", as BackupDatabaseEntry returns it:
    // "Depot.mdb" gives "Depot", and from that "Depot.old" and "Depot.dir".
    plan.Name = entryName.left(entryName.size() - 4);
    plan.LeftOut = leftOut;
    plan.AsideFile = dataLocal + QLatin1Char('/') + plan.Name + QStringLiteral(".old");
    plan.AsideFolder = dataLocal + QLatin1Char('/') + plan.Name + QStringLiteral(".dir");
    return plan;
}

QStringList Leftovers(const RestorePlan& plan)
{
    QStringList leftovers;
    for (const QString& aside : {plan.AsideFile, plan.AsideFolder}) {
        // A leftover in another spelling, such as "DEPOT.OLD", blocks the way too and is listed as
        // it stands on disk.
        const QString found = ExistingEntry(plan.DataLocal, QFileInfo(aside).fileName());
        if (!found.isEmpty())
            leftovers << QFileInfo(found).fileName();
        for (const QString& companion : ADO_DatabaseFunctions::DatabaseCompanions(aside))
            leftovers << QFileInfo(companion).fileName();
    }
    return leftovers;
}

RestoreOutcome RunRestore(const RestorePlan& plan, const RestoreProgress& progress, const QString& notCompletedText)
{
    RestoreOutcome outcome;
    const QString& name = plan.Name;

    // Set the database file aside.
    const QString databaseFile = ExistingEntry(plan.DataLocal, name + QStringLiteral(".mdb"));
    bool fileAside = false;
    if (!databaseFile.isEmpty()) {
        int32_t failure = 0;
        if (ADO_DatabaseFunctions::DatabaseInUse(databaseFile)) {
            vbrt::Err().Set(jet::errFileInUse, jet::JetErrorText(jet::errFileInUse, databaseFile));
            failure = jet::errFileInUse;
        } else if (const int rc = ADO_DatabaseFunctions::MoveDatabaseFileSet(databaseFile, plan.AsideFile)) {
            failure = pendingErrno(rc, databaseFile);
        }
        if (failure != 0) {
            GeneralFunctions::ReportError(QStringLiteral("renaming the current database file out of the way"), failure,
                                          false);
            outcome.DatabaseTarget = databaseFile;
            return outcome;
        }
        fileAside = true;
    }
    // An existing file keeps its spelling: with "DEPOT.MDB" on disk and "Depot.mdb" in the
    // archive, the restored file becomes "DEPOT.MDB".
    outcome.DatabaseTarget = databaseFile.isEmpty() ? plan.DataLocal + QLatin1Char('/') + plan.EntryName : databaseFile;

    // Set the database folder aside.
    QString contentFolder = ExistingEntry(plan.DataLocal, name);
    if (!contentFolder.isEmpty() && !QFileInfo(contentFolder).isDir())
        contentFolder.clear(); // not a folder: left in place, and the extraction into it fails
    const QString contentTarget = contentFolder.isEmpty() ? plan.DataLocal + QLatin1Char('/') + name : contentFolder;
    if (!contentFolder.isEmpty()) {
        // contentFolder keeps the old path after this rename, so a non-empty value later means
        // that a folder waits in AsideFolder and tells where it belongs.
        if (const int rc = paths::RenameNoReplace(contentFolder, plan.AsideFolder)) {
            const int32_t failure = pendingErrno(rc, contentFolder);
            GeneralFunctions::ReportError(QStringLiteral("renaming the current database's folder out of the way"),
                                          failure, false);
            if (fileAside)
                ADO_DatabaseFunctions::MoveDatabaseFileSet(plan.AsideFile, databaseFile);
            return outcome;
        }
    }
    // From here on, each path ends either in clearing away the old copies or in the roll-back.
    outcome.SetAside = true;

    // Extract the archive into the new database folder.
    int16_t code = 0;
    {
        // The control lives only in this block, so it is gone, with its connections, before the
        // extracted files are moved or deleted.
        zipctl::UnzipControl uZip;
        if (progress.Major)
            QObject::connect(&uZip, &zipctl::UnzipControl::UnZipMajorStatus,
                             [&](const QString& text, int, bool& cancel) { progress.Major(text, cancel); });
        if (progress.Minor)
            QObject::connect(
                &uZip, &zipctl::UnzipControl::UnZipMinorStatus,
                [&](const QString& text, int percent, bool& cancel) { progress.Minor(text, percent, cancel); });
        // The reset comes before the flags below, so it cannot undo them.
        ZIPFunctions::ResetUnzipControl(uZip);
        // The folder is new, so nothing in it is replaced; the stored folders are kept.
        uZip.QuietFlag = false;
        uZip.OverwriteFlag = false;
        code = ZIPFunctions::UnzipFiles(plan.ZipLocal, contentTarget, QStringLiteral("*.*"), uZip);
    }

    // Move the archive's database file in; only once it is in place do the old copies go.
    if (code == 0) {
        const QString extracted = contentTarget + QLatin1Char('/') + plan.EntryName;
        // isFile follows links, so a link is ruled out separately. A missing entry or a link
        // leaves Restored false and leads to the roll-back.
        if (QFileInfo(extracted).isFile() && !QFileInfo(extracted).isSymLink()) {
            if (const int rc = paths::RenameNoReplace(extracted, outcome.DatabaseTarget)) {
                GeneralFunctions::ReportError(QStringLiteral("moving the restored database into the data folder"),
                                              pendingErrno(rc, extracted), false);
            } else {
                outcome.Restored = true;
            }
        }
    }

    if (outcome.Restored) {
        if (fileAside)
            deleteFileSet(plan.AsideFile, QStringLiteral("Deleting old folders..."));
        if (!contentFolder.isEmpty())
            deleteEntry(plan.AsideFolder, QStringLiteral("Deleting old folders..."));
        return outcome;
    }

    // Roll back.
    deleteFileSet(outcome.DatabaseTarget, QStringLiteral("Deleting partially Restored database..."));
    deleteEntry(contentTarget, QStringLiteral("Deleting partially Restored database..."));
    bool recovered = true;
    // A failure here leaves the old file under its set-aside name, so the closing message is held
    // back. The folder's return is still tried.
    if (fileAside && ADO_DatabaseFunctions::MoveDatabaseFileSet(plan.AsideFile, databaseFile) != 0) {
        recovered = false;
        vbrt::Err().Clear();
        GeneralFunctions::ReportError(QStringLiteral("restoring the original database file '") + name +
                                          QStringLiteral(".old'. You should contact Veltrane immediately (do NOT "
                                                         "close this window)"),
                                      0, false);
    }
    if (!contentFolder.isEmpty() && paths::RenameNoReplace(plan.AsideFolder, contentFolder) != 0) {
        recovered = false;
        vbrt::Err().Clear();
        GeneralFunctions::ReportError(QStringLiteral("restoring the original database folder '") + name +
                                          QStringLiteral(".dir'. You should contact Veltrane immediately (do NOT "
                                                         "close this window)"),
                                      0, false);
    }
    if (recovered)
        ui::MsgBox(notCompletedText, ui::vbInformation, ui::AppTitle());
    return outcome;
}

} // namespace BackupRestore
