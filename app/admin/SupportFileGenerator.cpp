/*
 * Gathers registry text, files and a header about the sender into a zip, then uploads it over
 * HTTPS or saves it where the user chooses. AddContents fills the generator's lists of keys and
 * paths; Generate reads those lists, stages copies in a temporary folder and zips them. Only a
 * complete run sets m_built, which Upload and Save need. The zip lives in that temporary folder,
 * so Cleanup, a new Generate or the destructor takes it away. Progress and cancelling go through
 * signals whose bool argument the receiver sets, so the receiver has to run before the emit
 * returns.
 */
#include "app/admin/SupportFileGenerator.h"

#include "app/admin/BackupRestore.h"
#include "app/admin/Sonavel_FNDataFolder.h"
#include "app/admin/SupportUpload.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "databases/cDBInfo.h"
#include "platform/directory/Directory.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/OleDate.h"
#include "platform/zip/ZipControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

namespace SupportFile {

namespace {

const QString kNameSetting = QStringLiteral("SupportFile.SenderName");
const QString kEmailSetting = QStringLiteral("SupportFile.SenderEmail");

QString machineSetting(const QString& name)
{
    return Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, name, QString());
}

// A registry text that may carry a password: its connection items without one.
QString withoutPassword(const QString& text)
{
    // Matches "PWD=" as well as "Password =", in any letter case. Text without such an item is
    // passed on unchanged.
    static const QRegularExpression secret(QStringLiteral("(pwd|password)\\s*="),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(secret))
        return text;
    const QString cleaned = vtDb1::ConnectWithoutPassword(text);
    // An empty result would look like an empty registry value, so a marker text is written in its
    // place.
    return cleaned.isEmpty() ? QStringLiteral("<removed: it held a password>") : cleaned;
}

// Writes one key in the style of a .reg file: the key line, its values, a blank line, then each
// subkey by recursion, so a parent comes before its children. An empty key stands for the root
// itself.
void exportKey(const registry::RegistryStore& store, const QString& root, const QString& key, QTextStream& out)
{
    out << '[' << root << '\\' << key << "]\r\n";
    for (const QString& name : store.valueNames(key)) {
        const std::optional<registry::Value> value = store.value(key, name);
        if (!value)
            continue;
        // The value without a name is written as "@", the others in quotes.
        out << (name.isEmpty() ? QStringLiteral("@") : QLatin1Char('"') + name + QLatin1Char('"')) << '=';
        switch (value->type) {
        case registry::ValueType::Number:
            // Eight hexadecimal digits padded with zeros: 255 becomes "dword:000000ff".
            out << "dword:" << QStringLiteral("%1").arg(value->number, 8, 16, QLatin1Char('0'));
            break;
        case registry::ValueType::Binary:
            // Bytes are separated by commas, so the two bytes 10 and 255 become "hex:0a,ff".
            out << "hex:" << QString::fromLatin1(value->binary.toHex(','));
            break;
        default:
            out << '"' << withoutPassword(value->text) << '"';
            break;
        }
        out << "\r\n";
    }
    out << "\r\n";
    for (const QString& sub : store.subKeys(key))
        exportKey(store, root, key.isEmpty() ? sub : key + QLatin1Char('\\') + sub, out);
}

// The files a path or pattern stands for.
QStringList expand(const QString& path)
{
    // Only the last part of the path may hold a wildcard. A plain path that is not an existing
    // file gives an empty list, so the caller drops it without an error.
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return info.isFile() ? QStringList{path} : QStringList();
    QStringList files;
    const QDir folder = info.dir();
    // The exact letter case is tried first, and the second listing runs only when that finds
    // nothing. With only "a.log" in the folder, "*.LOG" finds it in the second listing.
    for (const QString& entry : folder.entryList({name}, QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name))
        files << folder.filePath(entry);
    if (files.isEmpty()) // patterns match without regard to case
        for (const QString& entry : folder.entryList({name}, QDir::Files | QDir::Hidden, QDir::Name))
            files << folder.filePath(entry);
    return files;
}

} // namespace

PersonalDetails LoadPersonalDetails()
{
    PersonalDetails details;
    // Without a directory or a logged-in user the details come back as constructed, so a caller
    // can go on and ask for them.
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    if (!directory || !directory->IsLoggedIn())
        return details;
    const VTDirectory::UserSettings settings = directory->CurrentUser()->GetUserSettings();
    details.Name = settings.GetSetting(kNameSetting);
    details.Email = settings.GetSetting(kEmailSetting);
    return details;
}

bool SavePersonalDetails(const PersonalDetails& details)
{
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    if (!directory || !directory->IsLoggedIn())
        return false;
    VTDirectory::UserSettings settings = directory->CurrentUser()->GetUserSettings();
    // The address is stored only if the name was; true means both were saved.
    return settings.SaveSetting(kNameSetting, details.Name.trimmed()) &&
           settings.SaveSetting(kEmailSetting, details.Email.trimmed());
}

bool IsEmailAddress(const QString& text)
{
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    return address.match(text.trimmed()).hasMatch();
}

QString UploadUrlSetting()
{
    return machineSetting(QStringLiteral("SupportFile.UploadURL"));
}

QString SupportEmailSetting()
{
    return machineSetting(QStringLiteral("SupportFile.Email"));
}

QString OwnerSetting()
{
    return machineSetting(QStringLiteral("SupportFile.Owner"));
}

SupportFileGenerator::SupportFileGenerator(QObject* parent) : QObject(parent)
{
}

SupportFileGenerator::~SupportFileGenerator()
{
    Cleanup();
}

void SupportFileGenerator::ClearFiles()
{
    m_files.clear();
}

void SupportFileGenerator::ClearRegistryKeys()
{
    m_keys.clear();
}

void SupportFileGenerator::AddRegistryKey(int32_t root, const QString& key)
{
    m_keys.append({root, key});
}

// Keeps only the path or pattern. It is expanded and read in Generate, so the file must still
// exist by then.
void SupportFileGenerator::AddFile(const QString& path)
{
    if (!path.isEmpty())
        m_files.append(path);
}

// Looks up each requested key and exports it with everything below it. A root that has no part in
// the store, or a key that is not there, is left out without a message.
QString SupportFileGenerator::registryText() const
{
    QString text;
    QTextStream out(&text);
    for (const auto& [root, key] : m_keys) {
        const std::optional<registry::Part> part = Registry::PartOfRoot(root);
        if (!part)
            continue;
        const registry::RegistryStore store(*part);
        const QString rootName = *part == registry::Part::Machine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                                                  : QStringLiteral("HKEY_CURRENT_USER");
        // The store's names match without regard to case: find the key as stored.
        QString stored;
        bool found = true;
        // Walks down one name at a time and builds the path in its stored spelling. A request for
        // "SOFTWARE\Veltrane" stored as "Software\Veltrane" goes from empty to "Software" to
        // "Software\Veltrane", which is also the spelling written out.
        for (const QString& name : key.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
            bool matched = false;
            for (const QString& sub : store.subKeys(stored))
                if (sub.compare(name, Qt::CaseInsensitive) == 0) {
                    stored = stored.isEmpty() ? sub : stored + QLatin1Char('\\') + sub;
                    matched = true;
                    break;
                }
            if (!matched) {
                found = false;
                break;
            }
        }
        if (found)
            exportKey(store, rootName, stored, out);
    }
    return text;
}

// Returns 0 when the zip is made, 1 when the sender's details are incomplete, 2 after an error
// reported by CreateError and 3 when a receiver cancelled. A cancelled run also emits
// CreateFinished, so that signal alone does not mean there is a zip.
int32_t SupportFileGenerator::Generate(bool)
{
    if (!Details.Complete())
        return 1;
    // Drops the zip of an earlier run first, so after a failure Upload and Save find none instead
    // of an outdated one.
    Cleanup();
    Q_EMIT CreateStarted();
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        Q_EMIT CreateError(0, QStringLiteral("no temporary folder could be made"));
        return 2;
    }
    // Limits the folder to its owner, because the registry text and the copied files lie in it
    // unpacked while the zip is made.
    QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString stage = m_folder->path() + QStringLiteral("/Support");
    QDir().mkpath(stage + QStringLiteral("/Files"));
    auto write = [](const QString& path, const QString& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    };
    const QString header = QStringLiteral("Title: ") + Title + LineBreak + QStringLiteral("Support ID: ") + SupportID +
                           LineBreak + QStringLiteral("Sender: ") + Details.Name.trimmed() + QStringLiteral(" <") +
                           Details.Email.trimmed() + QLatin1Char('>') + LineBreak + QStringLiteral("Reason:") +
                           LineBreak + Reason + LineBreak;
    // The two texts are required: if either cannot be written, the run ends here.
    if (!write(stage + QStringLiteral("/Support.txt"), header) ||
        !write(stage + QStringLiteral("/Registry.txt"), registryText())) {
        Q_EMIT CreateError(0, QStringLiteral("the support file's texts could not be written"));
        return 2;
    }

    QStringList files;
    for (const QString& item : m_files)
        files << expand(item);
    QStringList used;
    for (qsizetype i = 0; i < files.size(); ++i) {
        bool cancel = false;
        // Collecting files takes the first half of the progress: the fourth of four files (i = 3)
        // reports 37.5.
        Q_EMIT CreateProgress(float(i) * 50 / float(std::max<qsizetype>(files.size(), 1)), cancel);
        if (cancel) {
            Q_EMIT CreateFinished(0);
            return 3;
        }
        QString name = QFileInfo(files[i]).fileName();
        // All files end up in one folder, so equal names get a number: a second "log.txt" becomes
        // "log-2.txt", a third "log-3.txt". Letter case is ignored, since names differing only in
        // case would collide when unpacked on Windows.
        for (int n = 2; used.contains(name, Qt::CaseInsensitive); ++n)
            name =
                QFileInfo(files[i]).completeBaseName() + QLatin1Char('-') + QString::number(n) +
                (QFileInfo(files[i]).suffix().isEmpty() ? QString() : QLatin1Char('.') + QFileInfo(files[i]).suffix());
        used << name;
        QFile::copy(files[i], stage + QStringLiteral("/Files/") + name);
    }

    const QString zip = m_folder->path() + QStringLiteral("/SupportFile.zip");
    zipctl::ZipControl control;
    bool stopped = false;
    QObject::connect(&control, &zipctl::ZipControl::ZipMajorStatus, this,
                     [&](const QString&, int percent, bool& cancel) {
                         bool stop = false;
                         // Zipping takes the second half: 40 percent of the zip reports 70.
                         Q_EMIT CreateProgress(50 + float(percent) / 2, stop);
                         // A stop request is kept, so later status events go on cancelling even if
                         // the receiver no longer asks for it.
                         stopped = stopped || stop;
                         cancel = stopped;
                     });
    control.ZIPFile = zip;
    // The quotes keep a temporary path with blanks together as one item. Together with the
    // recursion this takes in the two texts and the Files folder.
    control.ItemList = QLatin1Char('"') + stage + QStringLiteral("/*.*\"");
    control.RecurseFlag = true;
    control.OptionBits = zipctl::ZipControl::zoRelativePaths;
    control.MajorStatusFlag = true;
    // The options above have to be set before the action starts. The lines below count on the zip
    // being finished when this returns, as they delete its source and read the outcome.
    control.SetAction(zipctl::ZipControl::zaAdd);
    QDir(stage).removeRecursively();
    // Tested before the error code, so a stop by the user is reported as cancelled and not as an
    // error.
    if (stopped) {
        Q_EMIT CreateFinished(0);
        return 3;
    }
    if (control.ErrorCode() != 0) {
        Q_EMIT CreateError(control.ErrorCode(), control.ErrorText());
        return 2;
    }
    // Set last, after every way to fail, so a path here means a finished zip.
    m_built = zip;
    Q_EMIT CreateFinished(0);
    return 0;
}

// Returns 0 when sent, 1 when the server could not be reached, 2 after an error reported by
// UploadError, 5 when cancelled, 6 for an unusable address and 9 for a malformed sender e-mail.
// Results 1, 5, 6 and 9 come without an UploadError, so the caller has to act on the number.
int32_t SupportFileGenerator::Upload(const QString& uploadInfo, QString& databaseTitle)
{
    if (!IsEmailAddress(Details.Email))
        return 9;
    // An empty uploadInfo falls back to the machine's setting. Any scheme but https, or a missing
    // host, is refused before the file is touched.
    const QUrl url(uploadInfo.isEmpty() ? UploadUrlSetting() : uploadInfo, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return 6;
    // Opened only to check that the zip can be read and to get its size; the sending works from
    // the path.
    QFile file(m_built);
    if (m_built.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Q_EMIT UploadError(0, QStringLiteral("the support file has not been made"));
        return 2;
    }
    // A file of exactly the limit is sent without asking.
    if (file.size() > kLargeFileBytes) {
        bool cancel = false;
        Q_EMIT Query(kQueryLargeFile, cancel);
        if (cancel)
            return 5;
    }
    Q_EMIT UploadStarted();

    file.close();

    SupportUpload::Request request;
    request.Url = url.toString(QUrl::FullyEncoded);
    request.FilePath = m_built;
    request.ContentType = "application/zip";
    request.Headers = {{"X-Support-ID", SupportID.toUtf8()},
                       {"X-Sender-Email", Details.Email.trimmed().toUtf8()},
                       {"X-Database-Title", databaseTitle.toUtf8().toPercentEncoding()}};
    request.ExtraCaCertificates = ExtraCaCertificates;
    request.Progress = [this](qint64 sent, qint64 total) {
        // Lets waiting window events run, so that a click on a cancel button can take effect while
        // the data is being sent.
        vbrt::DoEvents();
        bool cancel = false;
        // 50 of 200 bytes reports 25; while the total is unknown or zero, 0 is reported. Returning
        // true asks for the sending to stop.
        Q_EMIT UploadProgress(total > 0 ? float(sent) * 100 / float(total) : 0, cancel);
        return cancel;
    };
    SupportUpload::Outcome outcome;
    QString why;
    if (!SupportUpload::Post(request, outcome, &why)) {
        Q_EMIT UploadError(0, why);
        return 2;
    }
    if (outcome.Stopped)
        return 5;
    if (outcome.Succeeded) {
        Q_EMIT UploadFinished();
        return 0;
    }
    if (outcome.Unreachable)
        return 1;
    Q_EMIT UploadError(outcome.HttpStatus, outcome.ErrorText);
    return 2;
}

void SupportFileGenerator::Save()
{
    if (m_built.isEmpty())
        return;
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Where do you want to save the Support File?");
    request.filter = QStringLiteral("Zip Files (*.ZIP)|*.ZIP|All Files (*.*)|*.*");
    request.flags = ui::cdlOFNOverwritePrompt | ui::cdlOFNHideReadOnly;
    request.fileName = QStringLiteral("SupportFile.zip");
    if (!ui::ShowSave(request, nullptr) || request.fileName.isEmpty())
        return;
    const QString target = request.fileName;
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover of an earlier attempt would make the copy
    // below fail.
    QFile::remove(part);
    // The copy goes to the side file first, so one that breaks off, on a full disk for instance,
    // leaves an existing target alone. The old target has to go before the rename, because
    // QFile::rename does not replace a file.
    if (!QFile::copy(m_built, part) || (QFile::exists(target) && !QFile::remove(target)) ||
        !QFile::rename(part, target)) {
        QFile::remove(part);
        Q_EMIT SaveError(target, QStringLiteral("the file could not be written"));
        return;
    }
    Q_EMIT Saved(target);
}

void SupportFileGenerator::Cleanup()
{
    m_built.clear();
    // Destroying the QTemporaryDir deletes the folder with the zip in it.
    m_folder.reset();
}

namespace {

bool notEmpty(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

// Works on a copy, so the directory in use is not changed. Returns the copy's path, or an empty
// string when there is no directory file or a step failed.
QString DirectorySnapshot(const QString& scratch)
{
    const QString source = VTDirectory::clsVTDirectoryLocal::DatabasePath();
    if (!QFileInfo(source).isFile())
        return QString();
    QString copy = scratch + QStringLiteral("/Directory.mdb");
    try {
        jet::CopyDatabase(source, copy);
        jet::DatabasePtr db = jet::OpenDatabase(copy);
        if (db->TableExists(QStringLiteral("Contacts")))
            db->Execute(QStringLiteral("UPDATE Contacts SET PasswordHash = NULL"));
        db->Close();
    } catch (const std::exception&) {
        vbrt::Err().Clear();
        // The copy may still hold the password hashes if the update failed, so it is deleted and
        // not handed on.
        QFile::remove(copy);
        return QString();
    }
    return copy;
}

// Fills the generator from the options. The snapshots are written into scratch and only their
// paths are kept, so scratch must exist until Generate has run. The result tells only whether a
// requested directory snapshot was made; other items that are missing or fail are just left out.
bool AddContents(SupportFileGenerator& generator, const ContentOptions& options, const QString& scratch)
{
    // The maker's registry tree.
    generator.AddRegistryKey(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Veltrane"));
    // The database, as a snapshot.
    if (!options.DatabaseFile.isEmpty() && QFileInfo(options.DatabaseFile).isFile()) {
        QDir().mkpath(scratch + QStringLiteral("/Database"));
        const QString copy = scratch + QStringLiteral("/Database/") + QFileInfo(options.DatabaseFile).fileName();
        try {
            jet::CopyDatabase(options.DatabaseFile, copy);
            generator.AddFile(copy);
        } catch (const std::exception&) {
            vbrt::Err().Clear();
        }
    }
    // The day logs of the range: a pattern for each day that has files.
    if (options.LogFiles && !options.DatabaseFile.isEmpty() && options.StartDate.isValid()) {
        // Both ends count: 3 to 5 March looks at three days. An end before the start adds nothing.
        for (QDate day = options.StartDate; day <= options.EndDate; day = day.addDays(1)) {
            const QString pattern = paths::ToLocal(
                Sonavel_LogFiles::GetLogFilePathOf(options.DatabaseFile, vbrt::DateToOleDay(day), QStringLiteral("*")));
            if (!QDir(QFileInfo(pattern).path()).entryList({QFileInfo(pattern).fileName()}, QDir::Files).isEmpty())
                generator.AddFile(pattern);
        }
    }
    // The ini files.
    const QString windows = paths::ToLocal(GeneralFunctions::GetWindowsFolder());
    for (const char* name : {"SONAVEL.INI", "BELVORA.INI"}) {
        const QString file = BackupRestore::ExistingEntry(windows, QString::fromLatin1(name));
        if (!file.isEmpty() && notEmpty(file))
            generator.AddFile(file);
    }
    const QString belvora = State().PlayoutDataFolder.isEmpty() ? QString() : paths::ToLocal(State().PlayoutDataFolder);
    if (!belvora.isEmpty()) {
        const QString system = BackupRestore::ExistingEntry(belvora, QStringLiteral("BLVR_SYS.INI"));
        if (!system.isEmpty() && notEmpty(system))
            generator.AddFile(system);
        const QString part1 = Belvora_Cart_Routines::WendralParts()[1].Folder;
        // The first part's folder decides for all of this block: without it the cart lists are not
        // looked at either.
        if (options.Wendral && !part1.isEmpty()) {
            const QString wendral = BackupRestore::ExistingEntry(paths::ToLocal(part1), QStringLiteral("WENDRL.INI"));
            if (!wendral.isEmpty() && notEmpty(wendral))
                generator.AddFile(wendral);
            if (Belvora_Cart_Routines::WendralSettings().MaintainLegacyCartList != 0) {
                // Parts are counted from 1, up to and including kWendralPartCount.
                for (int part = 1; part <= Belvora_Cart_Routines::kWendralPartCount; ++part) {
                    const QString list = Belvora_Cart_Routines::WendralParts()[size_t(part)].ListPath;
                    if (!list.isEmpty() && notEmpty(paths::ToLocal(list)))
                        generator.AddFile(paths::ToLocal(list));
                }
            }
        }
    }
    // The directory, without its password hashes, and its own files.
    bool copied = true;
    if (options.Directory) {
        const QString copy = DirectorySnapshot(scratch);
        copied = !copy.isEmpty();
        if (copied)
            generator.AddFile(copy);
        // The directory's own files are added even when its snapshot failed.
        const QString files = VTDirectory::clsVTDirectoryLocal::FilesFolder();
        if (!files.isEmpty() && QFileInfo(files).isDir())
            generator.AddFile(files + QStringLiteral("/*"));
    }
    // The debug files.
    if (options.DebugFiles && !options.DebugFolder.isEmpty()) {
        generator.AddFile(options.DebugFolder + QStringLiteral("/*.log"));
        generator.AddFile(options.DebugFolder + QStringLiteral("/*.dbg"));
    }
    return copied;
}

} // namespace SupportFile
