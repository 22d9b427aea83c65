// Moving, swapping and copying carts, and the searches for the first empty or used cart.

#include "app/playout/Belvora_Cart_Store.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Functions.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace Belvora_Cart_Routines {

namespace {

// Copies, moves and swaps carts as a set: the record, the files in the part folder and those in
// its subfolders, tied together by the eight-character stem that starts each file name. CopyCart
// and MoveCart read the records first, then shift the files, then write the records. Meanwhile
// audio in the main folder carries a trailing ~, which EndTransit takes off once the record is
// written; only then is the cart chunk rebuilt. Across folders a move is a copy followed by a
// delete, within one folder a rename. Both return 0 for success and -1 when refused or cancelled.
constexpr int32_t kCopyCartAction = 4;
constexpr int32_t kMoveCartAction = 5;
constexpr int kStemLength = 8;
// Shared by the code that lists, renames, removes and copies. CopyCart also compares with the
// literal Thumbs, so a renamed or added entry needs a change there as well.
const char* const kSubfolders[] = {"Thumbs", "Peakfiles"};

void History(int32_t action, const QString& text, int32_t source, int32_t dest)
{
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kWendralApplication, action, text,
                                    QString::number(source) + QStringLiteral(" to ") + QString::number(dest), 1);
}

// The local folder of a cart's part; empty when it cannot be mapped.
QString PartLocalFolder(int32_t cart)
{
    return paths::TryResolve(GetCartPartFolder(cart)).value_or(QString());
}

// The local subfolder of that name (found without regard to case); empty when there is none.
QString Subfolder(const QString& folder, const char* name)
{
    if (folder.isEmpty())
        return QString();
    const QString found = paths::ResolveCase(folder + QLatin1Char('/') + QLatin1String(name));
    return QFileInfo(found).isDir() ? found : QString();
}

// The names of the files in `folder` that begin with `stem` (without regard to case), in name order.
QStringList StemFiles(const QString& folder, const QString& stem)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    // Hidden and system files are included, so they travel with the cart. The size test guarantees
    // that Retarget has a full stem to cut off.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (name.size() >= kStemLength && name.startsWith(stem, Qt::CaseInsensitive))
            names << name;
    return names;
}

// Only the first eight characters change: AAAA0012.X with stem AAAA0040 becomes AAAA0040.X, or
// AAAA0040.X~ in transit if the name counts as audio. A mark already there is not doubled.
QString Retarget(const QString& name, const QString& stem, bool inTransit)
{
    QString target = stem + name.mid(kStemLength);
    if (inTransit && IsCartAudioFileName(name) && !target.endsWith(QLatin1Char('~')))
        target += QLatin1Char('~');
    return target;
}

int32_t Rename(const QString& from, const QString& to)
{
    const int rc = paths::RenameNoReplace(from, to);
    return rc == 0 ? 0 : paths::ErrorNumberOfErrno(rc);
}

int32_t Remove(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return 0;
    return paths::ErrorNumberOfErrno(errno);
}

// Renames every file of `stem` in `folder` to `newStem`; audio files carry "~" when inTransit.
// The main folder stops at the first failure, reported with `context`; the subfolders' failures
// are passed over.
int32_t RenameStem(const QString& folder, const QString& stem, const QString& newStem, bool inTransit,
                   const QString& context)
{
    for (const QString& name : StemFiles(folder, stem)) {
        const int32_t rc =
            Rename(folder + QLatin1Char('/') + name, folder + QLatin1Char('/') + Retarget(name, newStem, inTransit));
        if (rc != 0) {
            GeneralFunctions::ReportError(context + name.trimmed(), rc, false);
            return rc;
        }
    }
    for (const char* sub : kSubfolders) {
        const QString subfolder = Subfolder(folder, sub);
        // No ~ is used here, because EndTransit looks only in the main folder and would leave the
        // mark on.
        for (const QString& name : StemFiles(subfolder, stem))
            Rename(subfolder + QLatin1Char('/') + name, subfolder + QLatin1Char('/') + Retarget(name, newStem, false));
    }
    return 0;
}

// Takes the trailing "~" off the cart's files in its part folder (failures passed over).
void EndTransit(int32_t cart)
{
    const QString folder = PartLocalFolder(cart);
    for (const QString& name : StemFiles(folder, GetCartStem(cart)))
        if (name.endsWith(QLatin1Char('~')))
            Rename(folder + QLatin1Char('/') + name, folder + QLatin1Char('/') + name.chopped(1));
}

int32_t CopyFile(const QString& from, const QString& to, const QString& title, int32_t owner)
{
    return GeneralFunctions::ShellCopyFiles(from, to, title, owner, false, false);
}

// The subfolder of that name in `folder`, made when missing; empty when it cannot be made.
QString MadeSubfolder(const QString& folder, const char* name)
{
    // An existing folder is looked up first without regard to case, so that no second one
    // differing only in case is made beside it.
    QString found = Subfolder(folder, name);
    if (!found.isEmpty())
        return found;
    const QString made = folder + QLatin1Char('/') + QLatin1String(name);
    return paths::MakeFolders(made) == 0 ? made : QString();
}

// Removes the cart's files in the Thumbs and Peakfiles subfolders (failures passed over), which
// emptying a cart leaves alone: a cart emptied by a move or an overwrite keeps no stale thumbnail.
void RemoveSubfolderFiles(int32_t cart)
{
    const QString folder = PartLocalFolder(cart);
    for (const char* sub : kSubfolders) {
        const QString subfolder = Subfolder(folder, sub);
        for (const QString& name : StemFiles(subfolder, GetCartStem(cart)))
            Remove(subfolder + QLatin1Char('/') + name);
    }
}

// Canonical paths are compared, so two spellings of one folder, or a symbolic link to it, count as
// the same; MoveCart then renames instead of copying.
bool SameFolder(const QString& a, const QString& b)
{
    return !a.isEmpty() && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Main folder names come first and bare, subfolder names with a prefix, such as Thumbs\AAAA0012.X.
// CopyCart relies on the backslash to tell them apart and turns it into / for local paths.
QStringList ListCartFiles(int32_t cart)
{
    const QString folder = PartLocalFolder(cart);
    const QString stem = GetCartStem(cart);
    QStringList names = StemFiles(folder, stem);
    for (const char* sub : kSubfolders)
        for (const QString& name : StemFiles(Subfolder(folder, sub), stem))
            names << QLatin1String(sub) + QLatin1Char('\\') + name;
    return names;
}

int32_t GetFirstEmptyCart(int32_t startCart)
{
    ui::BusyPointer busy;
    CartRecord cart;
    // A start below 1 is raised to 1, and a cart whose record cannot be read is skipped, not taken
    // for empty. Cart numbers begin at 1, so 0 can mean none.
    for (int32_t n = std::max(startCart, 1); n >= 1 && n <= WendralSettings().NoCarts; ++n)
        if (ReadCartRecord(cart, n) == 0 && cart.IsEmpty())
            return n;
    return 0;
}

int32_t GetFirstUsedCart(int32_t startCart)
{
    ui::BusyPointer busy;
    CartRecord cart;
    // Used means a TotalLength of 0 or more, the test MoveCart also applies to its destination; a
    // length of 0 therefore counts as used.
    for (int32_t n = std::max(startCart, 1); n >= 1 && n <= WendralSettings().NoCarts; ++n)
        if (ReadCartRecord(cart, n) == 0 && cart.TotalLength >= 0)
            return n;
    return 0;
}

int32_t CopyCart(int32_t sourceCart, int32_t destCart, bool copyAudio, bool silentMode, int32_t ownerWindow)
{
    if (!IsValidCart(sourceCart) || !IsValidCart(destCart) || sourceCart == destCart)
        return -1;
    if (!Belvora_Functions::CanEditCart(destCart, !silentMode))
        return -1;
    // The record is read before anything is cleared, so an unreadable source leaves the
    // destination as it was.
    CartRecord source;
    const int16_t read = ReadCartRecord(source, sourceCart);
    if (read != 0)
        return read;
    const QString sourceFolder = PartLocalFolder(sourceCart);
    const QString destFolder = PartLocalFolder(destCart);
    if (sourceFolder.isEmpty() || destFolder.isEmpty())
        return -1;
    const QString destStem = GetCartStem(destCart);

    // Use is judged by the files on disk, not by the destination's record. They must go first so
    // that leftovers of the old cart do not mix with the new files.
    const QStringList existing = ListCartFiles(destCart);
    if (!existing.isEmpty()) {
        if (!silentMode && ui::MsgBox(QStringLiteral("Cart ") + QString::number(destCart) +
                                          QStringLiteral(" is already in use, Do you want to overwrite it?"),
                                      ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) == ui::vbNo)
            return -1;
        ui::BusyPointer busy;
        for (const QString& name : existing) {
            const int32_t rc =
                Remove(destFolder + QLatin1Char('/') + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
            if (rc != 0) {
                busy.Restore();
                GeneralFunctions::ReportError(QStringLiteral("clearing a destination cart file: ") + name.trimmed(), rc,
                                              silentMode);
                return rc;
            }
        }
    }

    ui::BusyPointer busy;
    for (const QString& listed : ListCartFiles(sourceCart)) {
        const bool audio = IsCartAudioFileName(listed);
        if (audio && !copyAudio)
            continue;
        const qsizetype slash = listed.indexOf(QLatin1Char('\\'));
        const QString name = slash >= 0 ? listed.mid(slash + 1) : listed;
        QString targetFolder = destFolder;
        if (slash >= 0)
            targetFolder =
                MadeSubfolder(destFolder, listed.startsWith(QLatin1String("Thumbs")) ? "Thumbs" : "Peakfiles");
        // Stands as the result when the subfolder cannot be made, so that case takes the same
        // failure path as a failed copy.
        int32_t rc = vbrt::errPathNotFound;
        // Only main folder files (slash < 0) are marked as in transit, matching the one folder
        // EndTransit works on.
        if (!targetFolder.isEmpty())
            rc =
                CopyFile(sourceFolder + QLatin1Char('/') + QString(listed).replace(QLatin1Char('\\'), QLatin1Char('/')),
                         targetFolder + QLatin1Char('/') + Retarget(name, destStem, slash < 0),
                         QStringLiteral("Copying ") +
                             (audio ? QStringLiteral("cart audio file") : QStringLiteral("cart component")),
                         ownerWindow);
        if (rc != 0) {
            DeleteCart(destCart, true, true, false);
            return rc;
        }
    }
    // `source` is the record in memory and is written below under the destination's number, so the
    // raised count goes with the copy.
    IncrementCartChangeCount(source);
    const int32_t written = WriteCartRecord(source, destCart, true, false);
    if (written != 0) {
        DeleteCart(destCart, true, true, false);
        return written;
    }
    EndTransit(destCart);
    UpdateCartChunk(destCart);
    History(kCopyCartAction, QStringLiteral("Copy Cart"), sourceCart, destCart);
    return 0;
}

int32_t MoveCart(int32_t sourceCart, int32_t destCart, int32_t ownerWindow)
{
    if (sourceCart == 0 || destCart == 0 || sourceCart == destCart)
        return -1;
    if (!IsValidCart(sourceCart) || !IsValidCart(destCart))
        return -1;
    if (!Belvora_Functions::CanEditCart(sourceCart, true) || !Belvora_Functions::CanEditCart(destCart, true))
        return -1;
    // Both records are read up front, since later steps empty or overwrite the carts and these
    // copies are then what gets written back.
    CartRecord source, dest;
    int16_t read = ReadCartRecord(source, sourceCart);
    if (read == 0)
        read = ReadCartRecord(dest, destCart);
    if (read != 0)
        return read;
    const QString sourceFolder = PartLocalFolder(sourceCart);
    const QString destFolder = PartLocalFolder(destCart);
    if (sourceFolder.isEmpty() || destFolder.isEmpty())
        return -1;
    const QString sourceStem = GetCartStem(sourceCart);
    const QString destStem = GetCartStem(destCart);
    // A temporary name supplies a third stem for parking the destination's files during a swap. It
    // is padded to eight characters, AB12 becoming AB120000, because the stem helpers cut names at
    // that length.
    const QString swapStem = GeneralFunctions::PadRight(
        GeneralFunctions::GetFileTitle(GeneralFunctions::GetTempFileName(GetCartPartFolder(destCart), QString())),
        kStemLength, QStringLiteral("0"));
    const bool sameFolder = SameFolder(sourceFolder, destFolder);

    bool swap = false;
    if (dest.TotalLength >= 0) {
        // Yes empties the destination, No swaps, and Cancel leaves both carts alone. No is the
        // default button, so pressing Enter keeps the contents of both.
        const int answer = ui::MsgBox(
            QStringLiteral("There is already something in cart ") + QString::number(destCart) +
                QStringLiteral(", Do you want to overwrite it?\n(If you choose NO, it will be swapped with cart ") +
                QString::number(sourceCart) + QStringLiteral(")"),
            ui::vbQuestion | ui::vbYesNoCancel | ui::vbDefaultButton2);
        if (answer == ui::vbCancel)
            return -1;
        if (answer == ui::vbYes) {
            const int32_t rc = DeleteCart(destCart, true, true, false);
            if (rc != 0)
                return rc;
            RemoveSubfolderFiles(destCart);
        } else {
            swap = true;
        }
    }

    ui::BusyPointer busy;
    if (swap) {
        // A parking stem of another length would be cut in the wrong place, and one already in use
        // would draw foreign files into the source cart. No cart file has been renamed yet at this
        // point.
        if (swapStem.size() != kStemLength || !StemFiles(destFolder, swapStem).isEmpty())
            return -1;
        const int32_t rc = RenameStem(destFolder, destStem, swapStem, false,
                                      QStringLiteral("renaming the file of the cart to be swapped: "));
        if (rc != 0)
            return rc;
    }

    if (!sameFolder) {
        // Runs silently, because the user has answered already. In a swap the old main folder
        // files now bear the parking stem, so CopyCart does not list them when it clears the
        // destination. The source is emptied only after a complete copy.
        int32_t rc = CopyCart(sourceCart, destCart, true, true, ownerWindow);
        if (rc == 0)
            rc = DeleteCart(sourceCart, true, false, false);
        if (rc != 0)
            return rc;
        RemoveSubfolderFiles(sourceCart);
    } else {
        // The files leave the source stem before DeleteCart empties that cart, so the audio is no
        // longer under its name by then. The two steps must keep this order.
        int32_t rc = RenameStem(sourceFolder, sourceStem, destStem, true, QStringLiteral("renaming the file : "));
        if (rc != 0)
            return rc;
        rc = DeleteCart(sourceCart, true, true, false);
        if (rc != 0)
            return rc;
        // Uses the record read at the start, since the source cart has just been emptied. The
        // audio keeps its ~ until this write succeeds.
        rc = WriteCartRecord(source, destCart, true, false);
        if (rc != 0)
            return rc;
        EndTransit(destCart);
        UpdateCartChunk(destCart);
    }

    if (swap) {
        if (!sameFolder) {
            for (const QString& name : StemFiles(destFolder, swapStem)) {
                // A failed copy returns before the Remove below, so the parked original is still
                // there.
                const int32_t rc = CopyFile(destFolder + QLatin1Char('/') + name,
                                            sourceFolder + QLatin1Char('/') + Retarget(name, sourceStem, true),
                                            QStringLiteral("Moving Cart Files"), ownerWindow);
                if (rc != 0)
                    return rc;
                Remove(destFolder + QLatin1Char('/') + name);
            }
            for (const char* sub : kSubfolders) {
                const QString from = Subfolder(destFolder, sub);
                const QStringList names = StemFiles(from, swapStem);
                const QString to = names.isEmpty() ? QString() : MadeSubfolder(sourceFolder, sub);
                for (const QString& name : names) {
                    if (!to.isEmpty())
                        CopyFile(from + QLatin1Char('/') + name,
                                 to + QLatin1Char('/') + Retarget(name, sourceStem, false),
                                 QStringLiteral("Moving Cart Files"), ownerWindow);
                    Remove(from + QLatin1Char('/') + name);
                }
            }
        } else {
            const int32_t rc =
                RenameStem(destFolder, swapStem, sourceStem, true, QStringLiteral("copying the file : "));
            if (rc != 0)
                return rc;
        }
        // The old destination record now becomes the source cart's: with carts 12 and 40, record
        // 40 is stored under 12 after record 12 went to 40.
        IncrementCartChangeCount(dest);
        const int32_t rc = WriteCartRecord(dest, sourceCart, true, false);
        if (rc != 0)
            return rc;
        EndTransit(sourceCart);
        UpdateCartChunk(sourceCart);
    }
    // Reached only when no step returned early. A move across folders has logged a Copy Cart entry
    // too, both with a text such as 12 to 40.
    History(kMoveCartAction, QStringLiteral("Move Cart"), sourceCart, destCart);
    return 0;
}

} // namespace Belvora_Cart_Routines
