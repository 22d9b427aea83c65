/*
 * Creates, lists, deletes, copies out and imports backup sets, each a ".zip" and an ".ini" sharing
 * one key, which is their path without the extension. CreateSet takes a snapshot of the database,
 * packs it and then the database's folder into one archive, writes the details and renames both
 * files in; ImportSet ends with the same renaming of copied files. Both work under temporary names
 * in the backup folder and ask FreeSetName for the final name last, so a return before that has to
 * remove the ".part" files. No state is kept between calls; StatusCounter holds the progress of
 * one zip step.
 */
#include "app/admin/BackupSets.h"

#include "platform/inifile/IniFile.h"
#include "platform/jet/Database.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/zip/ZipControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <exception>

namespace BackupSets {

namespace {

const QString kUnknown = QStringLiteral("<Unknown>");
const QString kDetails = QStringLiteral("Details");

bool hasExtension(const QString& name, QLatin1String extension)
{
    // A name that is nothing but the extension does not match.
    return name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive);
}

QString withoutExtension(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only the file name is searched, so a dot in a folder name does no harm: "/data.v2/depot"
    // stays whole, while "/data/depot.mdb" becomes "/data/depot". A leading dot starts no
    // extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return path;
    return path.left(path.size() - (name.size() - dot));
}

// The entry of a folder whose name matches without regard to case; empty when there is none.
QString entryNamed(const QString& folder, const QString& name)
{
    if (paths::EntryExists(folder + QLatin1Char('/') + name))
        return folder + QLatin1Char('/') + name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return QString();
}

QString temporaryName(const QString& folder, const QString& extension)
{
    // A random 64-bit number in base 36 keeps simultaneous runs apart, and the leading dot makes
    // ListSets pass over files that are still being written.
    return folder + QStringLiteral("/.backup-") + QString::number(QRandomGenerator::global()->generate64(), 36) +
           extension;
}

Result failed(const QString& error)
{
    Result result;
    result.Status = Result::Failed;
    result.Error = error;
    return result;
}

// Copies one file to a new name beside the target and renames it over the target, so the target
// is either the old file or the whole copy.
bool copyFileInto(const QString& from, const QString& to, QString& error)
{
    // Placed in the target's own folder so that the rename stays within one file system.
    const QString part = temporaryName(QFileInfo(to).absolutePath(), QStringLiteral(".part"));
    if (!QFile::copy(from, part)) {
        error = QStringLiteral("copying '") + from + QStringLiteral("' to '") + to + QLatin1Char('\'');
        QFile::remove(part);
        return false;
    }
    // On POSIX systems std::rename replaces an existing file, where QFile::rename would refuse.
    // Until it succeeds the target is untouched.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(to).constData()) != 0) {
        error = QStringLiteral("copying '") + from + QStringLiteral("' to '") + to + QLatin1Char('\'');
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

QString DatabaseName(const QString& databaseFile)
{
    return QFileInfo(withoutExtension(databaseFile)).fileName();
}

QString DatabaseFolder(const QString& databaseFile)
{
    return withoutExtension(databaseFile);
}

QString BackupFolder(const QString& dataFolder, const QString& databaseFile)
{
    QString base = dataFolder;
    // Trailing slashes are dropped, so "/data/" and "/data" lead to the same backup folder.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/Backups/") + DatabaseName(databaseFile);
}

QString ReadDetail(const QString& iniFile, const QString& key)
{
    QString value;
    if (!QFileInfo(iniFile).isFile())
        return kUnknown;
    inifile::GetPrivateProfileString(kDetails, key, kUnknown, value, 255, iniFile);
    return value;
}

QList<BackupSet> ListSets(const QString& backupFolder)
{
    QList<BackupSet> sets;
    const QDir dir(backupFolder);
    if (!dir.exists())
        return sets;
    // Set names run from year down to second, so name order is also time order within a century.
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!hasExtension(name, QLatin1String(".zip")) || name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = backupFolder + QLatin1Char('/') + name;
        BackupSet set;
        set.Key = withoutExtension(path);
        // Looked up without regard to case, so an archive "X.ZIP" finds "x.ini". A set without a
        // companion is still listed, with both texts unknown.
        QString ini = entryNamed(backupFolder, QFileInfo(set.Key).fileName() + QStringLiteral(".ini"));
        set.Created = ini.isEmpty() ? kUnknown : ReadDetail(ini, QStringLiteral("Created"));
        set.Description = ini.isEmpty() ? kUnknown : ReadDetail(ini, QStringLiteral("Description"));
        set.ArchiveBytes = QFileInfo(path).size();
        sets << set;
    }
    return sets;
}

QString SizeText(qint64 bytes)
{
    // The conversion to double comes before the divisions, so the fraction is kept: 1572864 bytes
    // give 1.50 Mb.
    return vbrt::Format(double(bytes) / 1024 / 1024, QStringLiteral("Standard")) + QStringLiteral(" Mb");
}

QString SetName(const QDateTime& when)
{
    // HH is the 24-hour clock, and mm stands for minutes against MM for the month: a set made at
    // 14:07:09 has a name ending in 140709.
    return when.toString(QStringLiteral("yyMMddHHmmss"));
}

bool IsSetName(const QString& name)
{
    // Compared with the ASCII digits, so digits of other scripts fail. Whether the twelve digits
    // form a real time is not checked.
    return name.size() == 12 && std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString FreeSetName(const QString& backupFolder, const QDateTime& when)
{
    QDateTime at = when;
    // Covers 100000 seconds, a little under 28 hours, and then gives up with an empty name, which
    // callers must treat as a failure.
    for (int tries = 0; tries < 100000; ++tries, at = at.addSecs(1)) {
        QString name = SetName(at);
        // One taken file blocks the name: if only the ".ini" of 140709 exists, 140710 is tried
        // next. The name is not reserved, which is why callers rename without replacing.
        if (entryNamed(backupFolder, name + QStringLiteral(".zip")).isEmpty() &&
            entryNamed(backupFolder, name + QStringLiteral(".ini")).isEmpty())
            return name;
    }
    return QString();
}

QString CreatedText(const QDateTime& when)
{
    return vbrt::Format(when, QStringLiteral("ddddd hh:nn"));
}

bool IsSameFolder(const QString& folder, const QString& backupFolder)
{
    auto bare = [](QString path) {
        // cleanPath works on the text alone: it resolves ".." and doubled separators but follows
        // no links, so a folder reached through a link counts as a different one.
        path = QDir::cleanPath(path);
        while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
            path.chop(1);
        return path;
    };
    return bare(folder).compare(bare(backupFolder), Qt::CaseInsensitive) == 0;
}

Result CreateSet(const QString& databaseFile, const QString& backupFolder, const QString& description,
                 const Progress& progress, const std::function<QDateTime()>& now)
{
    // The callbacks are optional; without StopRequested the work is never stopped.
    auto stopRequested = [&] { return progress.StopRequested && progress.StopRequested(); };
    auto text = [&](const QString& t) {
        if (progress.Text)
            progress.Text(t);
    };
    if (!QFileInfo(databaseFile).isFile())
        return failed(QStringLiteral("finding the database file '") + databaseFile + QLatin1Char('\''));
    // A failed creation is accepted when the folder is there anyway.
    if (paths::MakeFolders(backupFolder, 0700) != 0 && !QFileInfo(backupFolder).isDir())
        return failed(QStringLiteral("creating the backup folder '") + backupFolder + QLatin1Char('\''));

    // The snapshot, in a folder of its own that only this user can read.
    QTemporaryDir snapshotFolder;
    // The folder and the snapshot in it are deleted when this object goes out of scope, whichever
    // return is taken.
    if (!snapshotFolder.isValid())
        return failed(QStringLiteral("creating a temporary folder for the database's snapshot"));
    QFile::setPermissions(snapshotFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The snapshot keeps the database's file name, because that becomes the name of the archive
    // entry a restore looks for.
    const QString snapshot = snapshotFolder.path() + QLatin1Char('/') + QFileInfo(databaseFile).fileName();
    try {
        // Packing a copy instead of the live file keeps changes made during the zip work out of
        // the archive.
        jet::CopyDatabase(databaseFile, snapshot);
    } catch (const std::exception& e) {
        // The failure travels in the Result, so no pending error is left behind.
        vbrt::Err().Clear();
        return failed(QStringLiteral("taking a snapshot of the database: ") + QString::fromUtf8(e.what()));
    }

    StatusCounter counter;
    zipctl::ZipControl zip;
    // The handlers hold `counter` by reference, so the reset between the two steps reaches them.
    // Each event also polls for a stop and passes it back through `cancel`.
    QObject::connect(&zip, &zipctl::ZipControl::ZipMajorStatus, [&](const QString& t, int, bool& cancel) {
        if (counter.Major(t))
            text(t);
        cancel = stopRequested();
    });
    QObject::connect(&zip, &zipctl::ZipControl::ZipMinorStatus, [&](const QString&, int percent, bool& cancel) {
        if (progress.Bar)
            progress.Bar(counter.Bar(percent));
        cancel = stopRequested();
    });
    // Both temporary files lie in the backup folder, so the final renames do not cross file
    // systems.
    const QString partZip = temporaryName(backupFolder, QStringLiteral(".zip.part"));
    const QString partIni = temporaryName(backupFolder, QStringLiteral(".ini.part"));
    auto cleanUp = [&] {
        QFile::remove(partZip);
        QFile::remove(partIni);
    };
    // Runs once for the snapshot and once for the folder, both times adding to the same partZip.
    // The settings are assigned anew for each run, and a result of 0 means success.
    auto zipStep = [&](const QString& item, bool recurse) {
        zip.ZIPFile = partZip;
        // The quotes keep a path with blanks together as one item.
        zip.ItemList = QLatin1Char('"') + item + QLatin1Char('"');
        zip.CompressionFactor = 5;
        zip.OptionBits = zipctl::ZipControl::zoRelativePaths;
        zip.RecurseFlag = recurse;
        zip.NoDirectoryNamesFlag = false;
        zip.QuietFlag = true;
        zip.TestFlag = false;
        zip.MajorStatusFlag = true;
        zip.MinorStatusFlag = true;
        zip.SetAction(zipctl::ZipControl::zaAdd);
        return zip.ErrorCode();
    };

    // 1. The database file under its bare name.
    if (zipStep(snapshot, false) != 0 || stopRequested()) {
        const QString error = zip.ErrorText();
        cleanUp();
        // A stop takes precedence over an error code, so a backup the user ended is not shown as a
        // failure.
        if (stopRequested()) {
            Result stopped;
            stopped.Status = Result::Stopped;
            return stopped;
        }
        return failed(QStringLiteral("adding the database to the backup: ") + error);
    }
    // 2. The database folder's files below it.
    if (progress.Bar)
        progress.Bar(0);
    text(QStringLiteral("Checking Folders.."));
    // The second step numbers its items afresh; without this the bar would go on with the first
    // step's totals until a new count arrives.
    counter = StatusCounter();
    const QString folder = DatabaseFolder(databaseFile);
    // A database with no folder, or an empty one, still gets a set, holding the database file
    // alone.
    if (QFileInfo(folder).isDir() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (zipStep(folder + QStringLiteral("/*.*"), true) != 0 || stopRequested()) {
            const QString error = zip.ErrorText();
            cleanUp();
            if (stopRequested()) {
                Result stopped;
                stopped.Status = Result::Stopped;
                return stopped;
            }
            return failed(QStringLiteral("adding the database's folder to the backup: ") + error);
        }
    }

    // 3. The companion, then both renamed in under a free name.
    const QDateTime finished = now();
    if (!inifile::WritePrivateProfileString(kDetails, QStringLiteral("Created"), CreatedText(finished), partIni) ||
        !inifile::WritePrivateProfileString(kDetails, QStringLiteral("Description"), description, partIni)) {
        cleanUp();
        return failed(QStringLiteral("writing the backup's information file"));
    }
    const QString name = FreeSetName(backupFolder, finished);
    const QString key = backupFolder + QLatin1Char('/') + name;
    if (name.isEmpty() || paths::RenameNoReplace(partZip, key + QStringLiteral(".zip")) != 0) {
        cleanUp();
        return failed(QStringLiteral("naming the backup '") + key + QStringLiteral(".zip'"));
    }
    if (paths::RenameNoReplace(partIni, key + QStringLiteral(".ini")) != 0) {
        // The archive already has its final name, which cleanUp does not know, so it is removed
        // here; otherwise it would be listed without its companion.
        QFile::remove(key + QStringLiteral(".zip"));
        cleanUp();
        return failed(QStringLiteral("naming the backup's information file '") + key + QStringLiteral(".ini'"));
    }
    Result done;
    done.Status = Result::Done;
    done.Key = key;
    return done;
}

bool DeleteSet(const QString& key)
{
    const QString folder = QFileInfo(key).absolutePath();
    const QString name = QFileInfo(key).fileName();
    bool ok = true;
    for (const QString& extension : {QStringLiteral(".zip"), QStringLiteral(".ini")}) {
        // A file that is already gone counts as deleted, and failing on the archive does not keep
        // the companion from being tried.
        const QString file = entryNamed(folder, name + extension);
        if (!file.isEmpty() && !QFile::remove(file))
            ok = false;
    }
    return ok;
}

Result CopySetOut(const QString& key, const QString& target)
{
    const QString folder = QFileInfo(key).absolutePath();
    const QString name = QFileInfo(key).fileName();
    const QString zipFile = entryNamed(folder, name + QStringLiteral(".zip"));
    if (zipFile.isEmpty())
        return failed(QStringLiteral("finding the backup file '") + key + QStringLiteral(".zip'"));
    QString error;
    if (!copyFileInto(zipFile, target, error))
        return failed(error);
    const QString iniFile = entryNamed(folder, name + QStringLiteral(".ini"));
    if (iniFile.isEmpty())
        return failed(QStringLiteral("finding the backup's information file '") + key + QStringLiteral(".ini'"));
    // The companion is named after the target, not the set: for "/out/depot.zip" it becomes
    // "/out/depot.ini".
    if (!copyFileInto(iniFile, withoutExtension(target) + QStringLiteral(".ini"), error))
        return failed(error);
    Result done;
    done.Status = Result::Done;
    done.Key = key;
    return done;
}

Result ImportSet(const QString& source, const QString& backupFolder, const QDateTime& when)
{
    // Checked before anything is written, so a refused import leaves the backup folder as it was.
    if (IsSameFolder(QFileInfo(source).absolutePath(), backupFolder))
        return failed(QStringLiteral("You cannot import Backups that are already shown in this list"));
    if (!QFileInfo(source).isFile())
        return failed(QStringLiteral("finding the backup file '") + source + QLatin1Char('\''));
    if (paths::MakeFolders(backupFolder, 0700) != 0 && !QFileInfo(backupFolder).isDir())
        return failed(QStringLiteral("creating the backup folder '") + backupFolder + QLatin1Char('\''));
    const QString partZip = temporaryName(backupFolder, QStringLiteral(".zip.part"));
    const QString partIni = temporaryName(backupFolder, QStringLiteral(".ini.part"));
    auto cleanUp = [&] {
        QFile::remove(partZip);
        QFile::remove(partIni);
    };
    if (!QFile::copy(source, partZip)) {
        cleanUp();
        return failed(QStringLiteral("copying '") + source + QStringLiteral("' into the backup folder"));
    }
    const QString sourceIni = entryNamed(QFileInfo(source).absolutePath(),
                                         QFileInfo(withoutExtension(source)).fileName() + QStringLiteral(".ini"));
    if (sourceIni.isEmpty() || !QFile::copy(sourceIni, partIni)) {
        cleanUp();
        return failed(QStringLiteral("copying the backup's information file '") + withoutExtension(source) +
                      QStringLiteral(".ini' into the backup folder"));
    }
    const QString name = FreeSetName(backupFolder, when);
    const QString key = backupFolder + QLatin1Char('/') + name;
    if (name.isEmpty() || paths::RenameNoReplace(partZip, key + QStringLiteral(".zip")) != 0 ||
        paths::RenameNoReplace(partIni, key + QStringLiteral(".ini")) != 0) {
        // If partZip is gone, the first rename succeeded and the archive under the final name is
        // this import's own. If partZip is still there, a file of that name belongs to someone
        // else and must stay.
        if (!name.isEmpty() && !paths::EntryExists(partZip))
            QFile::remove(key + QStringLiteral(".zip"));
        cleanUp();
        return failed(QStringLiteral("naming the imported backup '") + key + QStringLiteral(".zip'"));
    }
    Result done;
    done.Status = Result::Done;
    done.Key = key;
    return done;
}

bool StatusCounter::Major(const QString& text)
{
    // In "File 3 of 12" the separator is found at 6: the total is read from position 10 as 12, and
    // the item number from position 5, one character long, as 3. A text without " of " leaves both
    // numbers as they were.
    const qsizetype of = text.indexOf(QLatin1String(" of "));
    if (of >= 0) {
        auto number = [](const QString& part) -> int32_t {
            double value = 0;
            try {
                value = vbrt::Val(part);
            } catch (const std::exception&) {
                vbrt::Err().Clear();
                value = 0;
            }
            // The tests are negated so that a NaN, which fails each comparison, also gives 0.
            // Values outside the 32-bit range must not reach the cast.
            if (!(value > -2147483648.0) || !(value < 2147483647.0))
                return 0;
            return static_cast<int32_t>(std::lround(value));
        };
        ItemCount = number(text.mid(of + 4));
        // The length is held at 0 or more, because QString::mid takes a negative length as "up to
        // the end".
        ItemNumber = number(text.mid(5, std::max<qsizetype>(0, of - 5)));
    }
    // Decides only about the label; the numbers of a hidden text have already been taken over.
    return !text.startsWith(QLatin1String("pro"), Qt::CaseInsensitive);
}

int32_t StatusCounter::Bar(int percent) const
{
    // Also guards the divisions below against a zero total.
    if (ItemCount <= 0)
        return 0;
    // Finished items plus the current item's share, each rounded down: item 3 of 12 at 50 percent
    // gives 16 + 4 = 20. An item number of 0 makes the first part negative, which the clamp turns
    // into 0.
    const double done = std::floor((double(ItemNumber) - 1) / ItemCount * 100);
    const double part = std::floor(double(percent) / ItemCount);
    return static_cast<int32_t>(std::clamp(done + part, 0.0, 100.0));
}

} // namespace BackupSets
