// Cart transport files: one cart, its files and its record, in a zip archive.

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ZIPFunctions.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/Belvora_Cart_Store.h"
#include "app/playout/Belvora_Functions.h"
#include "app/scheduling/RecordFile.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/zip/Archive.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <sys/stat.h>

using namespace Belvora_Cart_Routines;

namespace Belvora_Functions {

namespace {

// A path that cannot be resolved becomes an empty string, which callers test for instead of an
// optional.
QString Local(const QString& path)
{
    return paths::TryResolve(path).value_or(QString());
}

// The leading blank separates the items, so results can simply be appended to one another; the
// caller trims the first blank off the finished list.
QString Quoted(const QString& path)
{
    return QStringLiteral(" \"") + path + QLatin1Char('"');
}

// Whether an archive entry may be unpacked: a plain file under a bare name, no folder, no drive,
// no "..", no link and no wild card.
bool SafeEntry(const zipctl::ArchiveEntry& entry)
{
    const QString& name = entry.name;
    if (entry.isFolder || entry.isLink || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Wild cards and quotes matter beyond the file system: an entry name can later become a quoted
    // file specification for the unzip control, where "*" or "?" could match other entries and a
    // quote would end the name early.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('"') || c.unicode() < 32)
            return false;
    return true;
}

// A folder made exclusively (it did not exist) inside `parent`; empty when none could be made.
QString MakeUnpackFolder(const QString& parent)
{
    // mkdir fails on a name already in use, so success proves that this call made the folder and
    // that it starts empty. Any other failure also uses up one of the 16 attempts. Mode 0700 keeps
    // other users out.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            GeneralFunctions::GetFileTitle(GeneralFunctions::GetTempFileName(parent, QStringLiteral("TMP")));
        if (name.isEmpty())
            return QString();
        QString folder = Local(parent) + QLatin1Char('/') + name;
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder;
    }
    return QString();
}

void RemoveFolder(const QString& folder)
{
    // An empty path must not reach QDir, which would take it for the current directory and delete
    // that with all its contents. The import does pass one when no folder for the link could be
    // made.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

// Rounds to whole seconds with halves going to the even neighbour, and never below zero: 2.5 gives
// 2, 3.5 gives 4, -1 gives 0. Infinite and not-a-number values give 0 as well.
float Whole(float value)
{
    const double whole = std::isfinite(value) ? vbrt::RoundHalfEven(double(value)) : 0.0;
    return whole < 0 ? 0.0f : float(whole);
}

// One control serves the listing and each extraction, so its settings are given anew here. That
// also drops the file specification of the listing, which therefore has to be walked to its end
// before the first call. Returns 0 on success.
int16_t Extract(zipctl::UnzipControl& duzip, const QString& archive, const QString& folder, const QString& filespec)
{
    ZIPFunctions::ResetUnzipControl(duzip);
    duzip.QuietFlag = true;
    duzip.OverwriteFlag = true;
    duzip.RecurseFlag = false;
    duzip.KeepFoldersFlag = false;
    duzip.ZIPFile = archive;
    duzip.Destination = folder;
    duzip.Filespec = filespec;
    duzip.SetAction(zipctl::UnzipControl::uaExtract);
    return duzip.ErrorCode();
}

// The archived record with the markers and lengths the import gave the audio. A record that
// cannot be read is never stood in for by the empty cart: false, with the file and the reason.
bool StoreArchivedRecord(int32_t cart, CartRecord archived, bool silentMode, QString& error)
{
    CartRecord imported;
    QString file;
    // Only a positive code refuses; with 0 or a negative one the work goes on with what the read
    // left in the record.
    if (const int16_t read = ReadCartRecord(imported, cart, &file); read > 0) {
        error = QStringLiteral("The record of ") + CartNotReadName(cart, file, read) +
                QStringLiteral(" could not be read, so the archived record was not stored");
        if (!silentMode)
            ui::MsgBox(error, ui::vbExclamation);
        return false;
    }
    // Titles and other fields stay as archived; only the positions and lengths come from the
    // record of the freshly imported audio. Hook and loop points are taken over unrounded.
    archived.TotalLength = Whole(imported.TotalLength);
    archived.AudioStart = Whole(imported.AudioStart);
    archived.AudioEnd = Whole(imported.AudioEnd);
    archived.AudioLength = Whole(imported.AudioLength);
    archived.IntroStart = Whole(imported.IntroStart);
    archived.IntroEnd = Whole(imported.IntroEnd);
    archived.Extro = Whole(imported.Extro);
    archived.HookStart = imported.HookStart;
    archived.HookEnd = imported.HookEnd;
    archived.LoopStart = imported.LoopStart;
    archived.LoopEnd = imported.LoopEnd;
    WriteCartRecord(archived, cart, true, true);
    return true;
}

} // namespace

bool CreateCartTransportFile(int32_t cart, const QString& destFileName, zipctl::ZipControl* dzip,
                             const QString& extraFiles, bool silentMode, QString& error)
{
    CartRecord record;
    if (ReadCartRecord(record, cart) != 0)
        return false;
    // Runs before the files are listed and packed, so whatever it changes in them goes into the
    // archive.
    UpdateCartChunk(cart);
    // Owns a control made here until the function returns; one passed in by the caller is never
    // put into it.
    std::unique_ptr<zipctl::ZipControl> made;
    if (!dzip) {
        made = std::make_unique<zipctl::ZipControl>();
        dzip = made.get();
    }

    const QString folder = Local(GetCartPartFolder(cart));
    QString items;
    QString wave;
    bool linked = false;
    for (const QString& name : ListCartFiles(cart)) {
        if (name.contains(QLatin1Char('\\')))
            continue; // Thumbs and Peakfiles stay behind
        const QString extension = GeneralFunctions::GetFileExtension(name).toUpper();
        if (extension == QLatin1String("FLK")) {
            linked = true;
            // A linked cart's own WAV is left out whichever is listed first: one already seen is
            // dropped here, and a later one is held back by the linked flag. The audio the cart
            // really plays from is packed in its place.
            wave.clear();
            items += Quoted(Local(GetCartAudioFileName(cart, false)));
            items += Quoted(folder + QLatin1Char('/') + name);
        } else if (extension == QLatin1String("WAV")) {
            if (!linked)
                wave = name;
        } else {
            items += Quoted(folder + QLatin1Char('/') + name);
        }
    }
    if (!extraFiles.trimmed().isEmpty())
        items += QLatin1Char(' ') + extraFiles.trimmed();

    // The folder and the record file in it vanish when this object goes, so it has to live until
    // the zip job has run.
    QTemporaryDir temporary(paths::TempFolder() + QStringLiteral("/cart-XXXXXX"));
    if (!temporary.isValid())
        return false;
    const QString recordFile = temporary.path() + QStringLiteral("/") + GetCartStem(cart) + QStringLiteral(".LST");
    {
        // The enclosing block ends the life of the exclusively opened list before the zip job
        // reads the file.
        RecordFile list;
        int32_t rc = list.Open(recordFile, kCartFileRecordLength, RecordSharing::Exclusive);
        if (rc == 0) {
            try {
                list.Write(1, CartToFileRecord(record).ToBytes());
                list.Flush();
            } catch (const vbrt::VbError& e) {
                // Open returns its error number while a failed write throws; both end up in rc, so
                // one report below serves them.
                rc = e.number();
                vbrt::Err().Clear();
            }
        }
        if (rc != 0) {
            error = QStringLiteral("Opening the temporary file ") + recordFile;
            if (!silentMode)
                GeneralFunctions::ReportError(error, rc, false);
            return false;
        }
    }
    items += Quoted(recordFile);
    if (!wave.isEmpty() && !linked)
        items += Quoted(folder + QLatin1Char('/') + wave);

    // A fresh archive: entries of an earlier file of that name would muddle the import.
    const QString archive = Local(destFileName.trimmed());
    if (!archive.isEmpty() && QFileInfo(archive).isFile())
        QFile::remove(archive);
    ZIPFunctions::ResetZipControl(*dzip);
    // The import refuses a whole archive for one entry with a folder in its name or for a folder
    // entry, so both this flag and the option bit below are needed for the file to be readable
    // again.
    dzip->NoDirectoryNamesFlag = true;
    dzip->QuietFlag = true;
    dzip->OptionBits = zipctl::ZipControl::zoNoFolderEntries;
    dzip->CompressionFactor = 5;
    dzip->RecurseFlag = false;
    dzip->ZIPFile = archive.isEmpty() ? destFileName.trimmed() : archive;
    dzip->ItemList = items.trimmed();
    dzip->SetAction(zipctl::ZipControl::zaAdd);
    const int16_t code = dzip->ErrorCode();
    // Positive codes have a text of their own; negative ones get the general message with error
    // number 0.
    if (code > 0) {
        ZIPFunctions::ZipErrorText(code, error, silentMode);
        return false;
    }
    if (code < 0) {
        error = QStringLiteral("Creating the Transport File for cart ") + QString::number(cart);
        if (!silentMode)
            GeneralFunctions::ReportError(error, 0, false);
        return false;
    }
    return true;
}

bool ImportCartTransportFile(int32_t cart, const QString& sourceFileName, zipctl::UnzipControl* duzip,
                             const QString& cartName, bool silentMode, QString& error)
{
    if (!IsValidCart(cart))
        return false;
    // The extension is dropped, so BLV00042 and BLV00042.WAV ask for the same cart.
    const QString wanted = GeneralFunctions::GetFileNameNoExtension(cartName);
    const QString newStem = GetCartStem(cart);
    std::unique_ptr<zipctl::UnzipControl> made;
    if (!duzip) {
        made = std::make_unique<zipctl::UnzipControl>();
        duzip = made.get();
    }
    const QString archive = Local(sourceFileName);
    if (archive.isEmpty())
        return false;

    // The archive's entries, every one checked before anything is written.
    std::shared_ptr<const zipctl::ArchiveListing> listing;
    if (!zipctl::ReadListing(archive, listing).ok() || !listing)
        return false;
    // One unusable entry refuses the whole archive; it is not merely skipped.
    for (const zipctl::ArchiveEntry& entry : listing->entries)
        if (!SafeEntry(entry)) {
            error = QStringLiteral("This is not a valid Transport File");
            if (!silentMode)
                ui::MsgBox(error, ui::vbExclamation);
            return false;
        }

    ZIPFunctions::ResetUnzipControl(*duzip);
    duzip->QuietFlag = true;
    duzip->RecurseFlag = false;
    duzip->ZIPFile = archive;
    duzip->Filespec = QStringLiteral("BLV*.WAV BLV*.LST");
    duzip->SetAction(zipctl::UnzipControl::uaList);
    if (duzip->ErrorCode() != 0)
        return false;
    // The cart's stem: a cart entry's name without its extension, never shorter than a stem.
    QString oldStem;
    bool shortName = false;
    const int32_t count = duzip->EntryCount();
    // Each uaNextMatch steps to the next listed entry. The loop goes on after the stem is found,
    // because every listed name has its length checked.
    for (int32_t i = 0; i < count; ++i) {
        duzip->SetAction(zipctl::UnzipControl::uaNextMatch);
        const QString stem = GeneralFunctions::GetFileNameNoExtension(duzip->EntryName());
        shortName = shortName || stem.size() < 8;
        if (oldStem.isEmpty() && (wanted.isEmpty() || stem.compare(wanted, Qt::CaseInsensitive) == 0))
            oldStem = stem;
    }
    // An oldStem still empty has size 0, so this also refuses an archive with no matching entry or
    // without the cart asked for.
    if (shortName || oldStem.size() < 8) {
        error = QStringLiteral("This is not a valid Transport File");
        if (!silentMode)
            ui::MsgBox(error, ui::vbExclamation);
        return false;
    }

    const QString partFolder = GetCartPartFolder(cart);
    // Lying inside the part folder, the unpacked files can later be put in place by plain renames.
    const QString unpack = MakeUnpackFolder(partFolder);
    if (unpack.isEmpty())
        return false;
    if (Extract(*duzip, archive, unpack, oldStem + QStringLiteral("*.*")) != 0) {
        RemoveFolder(unpack);
        return false;
    }
    QDir folder(unpack);

    // A linked cart: its audio is the entry the link names.
    for (const QString& link : folder.entryList({QStringLiteral("*.FLK")}, QDir::Files)) {
        QFile file(folder.filePath(link));
        QString target;
        if (file.open(QIODevice::ReadOnly)) {
            // The link's first line holds a path, of which only the name counts:
            // D:\AUDIO\BLV00099.WAV gives BLV00099.WAV. Without any separator both searches give
            // -1, and mid(0) keeps the whole text.
            target = QString::fromLatin1(file.readLine(4096)).trimmed();
            target =
                target.mid(std::max(target.lastIndexOf(QLatin1Char('\\')), target.lastIndexOf(QLatin1Char('/'))) + 1);
        }
        file.close();
        const QString ownWave = oldStem + QStringLiteral(".WAV");
        const auto entry = std::find_if(listing->entries.begin(), listing->entries.end(),
                                        [&](const zipctl::ArchiveEntry& e) { return e.name == target; });
        // A link to the cart's own audio needs no fetching, as that came out with the stem. A
        // target that is no entry of the archive is passed over, so the link's text alone never
        // decides what is extracted.
        if (!target.isEmpty() && target.compare(ownWave, Qt::CaseInsensitive) != 0 &&
            target.compare(newStem + QStringLiteral(".WAV"), Qt::CaseInsensitive) != 0 &&
            entry != listing->entries.end()) {
            // A second folder keeps the fetched audio from overwriting a file already unpacked,
            // since Extract replaces existing files.
            const QString linkFolder = MakeUnpackFolder(partFolder);
            if (!linkFolder.isEmpty() &&
                Extract(*duzip, archive, linkFolder, QLatin1Char('"') + target + QLatin1Char('"')) == 0) {
                // The rename below refuses a name in use, so the archive's own audio has to go
                // first, in whatever letter case it was unpacked.
                for (const QString& old : folder.entryList(QDir::Files))
                    if (old.compare(ownWave, Qt::CaseInsensitive) == 0)
                        folder.remove(old);
                paths::RenameNoReplace(linkFolder + QLatin1Char('/') + target, folder.filePath(ownWave));
            }
            RemoveFolder(linkFolder);
        }
        // Removed in every case, so the receiving cart gets plain audio and no link.
        folder.remove(link);
    }

    // The archived record.
    CartRecord archived = BlankCart();
    // With several readable lists the last one counts; with none the blank cart stays.
    for (const QString& list : folder.entryList({QStringLiteral("*.LST")}, QDir::Files)) {
        RecordFile file;
        if (file.Open(folder.filePath(list), kCartFileRecordLength, RecordSharing::Shared, true) == 0) {
            try {
                CartFileRecord stored;
                if (CartFileRecord::FromBytes(file.Read(1), stored))
                    archived = FileRecordToCart(stored);
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
        }
        file.Close();
        // The list must be gone before the renaming loop, which would otherwise carry it into the
        // cart store.
        folder.remove(list);
    }

    // Only now is the cart emptied and filled.
    if (DeleteCart(cart, true, silentMode, true) != 0) {
        RemoveFolder(unpack);
        return false;
    }
    const QString partLocal = Local(partFolder);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!name.startsWith(oldStem, Qt::CaseInsensitive))
            continue;
        // Cutting by the old stem's real length keeps the rest of the name: with stems BLV00042
        // and BLV00107, BLV00042.WAV becomes BLV00107.WAV.
        if (paths::RenameNoReplace(folder.filePath(name),
                                   partLocal + QLatin1Char('/') + newStem + name.mid(oldStem.size())) != 0) {
            RemoveFolder(unpack);
            return false;
        }
    }
    RemoveFolder(unpack);

    bool found = false;
    QString infoFile;
    // Has to come before the archived record is stored, because StoreArchivedRecord reads the
    // cart's record back for the positions and lengths.
    ImportAudioIntoCart(0, GetCartAudioFileName(cart, false), cart, false, false, found, infoFile, true);
    // A negative TotalLength means there is no archived record to store, and the import still
    // counts as done.
    return archived.TotalLength < 0 || StoreArchivedRecord(cart, archived, silentMode, error);
}

} // namespace Belvora_Functions
