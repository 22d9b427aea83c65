// The numbered pictures of a cart: listing, import, removal with renumbering, swaps.

#include "app/audio/cartdetails/CartPictureFiles.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <vector>

namespace cartdetails {

namespace {

using namespace Belvora_Cart_Routines;

constexpr int32_t kFileAlreadyExists = 58;
constexpr int32_t kPathAccessError = 75;

// An empty result means the folder could not be resolved; AsideName passes it on and its callers
// stop there.
QString LocalPartFolder(int32_t cart)
{
    return paths::TryResolve(GetCartPartFolder(cart)).value_or(QString());
}

// A free name in the cart's part folder for a picture on its way (not of any cart's stem).
QString AsideName(int32_t cart)
{
    // The name lies in the cart's own folder, so the moves to and from it are renames within one
    // folder and need no copying.
    const QString folder = LocalPartFolder(cart);
    if (folder.isEmpty())
        return QString();
    return GeneralFunctions::GetTempFileName(folder, WendralSettings().PictureFileExtension);
}

PictureOutcome Failed(const QString& step, int32_t error)
{
    return PictureOutcome{false, step, error};
}

// A failure that left no error code is still reported as an error, as path access, and never as 0.
int32_t ErrorOf(int err)
{
    return err == 0 ? kPathAccessError : paths::ErrorNumberOfErrno(err);
}

} // namespace

QString PictureLocalPath(int32_t cart, int16_t picture)
{
    if (!IsValidCart(cart))
        return QString();
    return paths::TryResolve(GetCartPictureFileName(cart, picture)).value_or(QString());
}

bool PictureExists(int32_t cart, int16_t picture)
{
    const QString path = PictureLocalPath(cart, picture);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Counts upwards from 1 and stops at the first gap, so pictures 1, 2 and 4 count as 2.
int16_t CountPictures(int32_t cart)
{
    int16_t count = 0;
    while (count < INT16_MAX && PictureExists(cart, static_cast<int16_t>(count + 1)))
        ++count;
    return count;
}

// Copies to an aside name first and renames afterwards, so the numbered name never shows a
// half-copied picture.
PictureOutcome ImportPicture(int32_t cart, const QString& localSource, int16_t number)
{
    const QString step = QStringLiteral("importing the picture: ") + GeneralFunctions::GetFileNameFromPath(localSource);
    const QString target = number < 1 ? QString() : PictureLocalPath(cart, number);
    if (target.isEmpty())
        return Failed(step, kPathAccessError);
    // This check gives the specific error early; RenameNoReplace below still covers a file that
    // appears at the target in the meantime.
    if (paths::EntryExists(target))
        return Failed(step, kFileAlreadyExists);
    const QString working = AsideName(cart);
    if (working.isEmpty())
        return Failed(step, kPathAccessError);
    QFile source(localSource);
    if (!QFileInfo(localSource).isFile() || !source.copy(working)) {
        // A copy that failed midway may have left part of the file, so the aside name is cleared.
        QFile::remove(working);
        return Failed(step, QFileInfo::exists(localSource) ? kPathAccessError : 53);
    }
    const int rc = paths::RenameNoReplace(working, target);
    if (rc != 0) {
        QFile::remove(working);
        return Failed(step, ErrorOf(rc));
    }
    return {};
}

// Sets the picture aside, closes the gap and deletes only at the end, so a failed move can still
// be undone. Removing 2 of 4 pictures moves 2 aside, 3 to 2 and 4 to 3, then deletes the aside
// file.
PictureOutcome RemovePicture(int32_t cart, int16_t picture)
{
    if (picture < 1)
        return Failed(QStringLiteral("deleting the picture"), kPathAccessError);
    const QString removed = PictureLocalPath(cart, picture);
    QString aside;
    // A number without a file is no error: nothing is set aside, and the later pictures still move
    // down into the gap.
    if (PictureExists(cart, picture)) {
        aside = AsideName(cart);
        const int rc = aside.isEmpty() ? EACCES : paths::RenameNoReplace(removed, aside);
        if (rc != 0)
            return Failed(QStringLiteral("deleting the picture"), ErrorOf(rc));
    }

    // Each later picture takes the number below its own; the moves are kept to be undone.
    std::vector<std::pair<QString, QString>> moved;
    // Must run upwards, because each rename needs the number below to be free already. The 32-bit
    // counter can pass INT16_MAX and end the loop without overflowing.
    for (int32_t j = picture + 1; j <= INT16_MAX && PictureExists(cart, static_cast<int16_t>(j)); ++j) {
        const QString from = PictureLocalPath(cart, static_cast<int16_t>(j));
        const QString to = PictureLocalPath(cart, static_cast<int16_t>(j - 1));
        const int rc = to.isEmpty() ? EACCES : paths::RenameNoReplace(from, to);
        if (rc != 0) {
            // Undone from the last move to the first, since each picture's old number is freed
            // only by undoing the move after it.
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                paths::RenameNoReplace(it->second, it->first);
            if (!aside.isEmpty())
                paths::RenameNoReplace(aside, removed);
            return Failed(QStringLiteral("moving the other pictures up"), ErrorOf(rc));
        }
        moved.emplace_back(from, to);
    }
    // By now the renumbering is complete, and a failed deletion is reported without reversing it.
    if (!aside.isEmpty() && !QFile::remove(aside))
        return Failed(QStringLiteral("deleting the picture"), kPathAccessError);
    return {};
}

// Swaps by three renames through an aside name, because RenameNoReplace will not write over either
// picture. Each failure runs the earlier renames backwards before returning false.
bool SwapPictures(int32_t cart, int16_t picture, int16_t other)
{
    if (picture < 1 || other < 1 || picture == other)
        return false;
    if (!PictureExists(cart, picture) || !PictureExists(cart, other))
        return false;
    const QString first = PictureLocalPath(cart, picture);
    const QString second = PictureLocalPath(cart, other);
    const QString aside = AsideName(cart);
    if (aside.isEmpty())
        return false;
    if (paths::RenameNoReplace(first, aside) != 0)
        return false;
    if (paths::RenameNoReplace(second, first) != 0) {
        paths::RenameNoReplace(aside, first);
        return false;
    }
    if (paths::RenameNoReplace(aside, second) != 0) {
        // The first name now holds the other picture, which has to go back before the aside file
        // can return there.
        paths::RenameNoReplace(first, second);
        paths::RenameNoReplace(aside, first);
        return false;
    }
    return true;
}

} // namespace cartdetails
