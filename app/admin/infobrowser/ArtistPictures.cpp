/*
 * Keeps an artist's numbered picture files in step with the picture entries when one or all are
 * deleted. DeletePicture works as a small transaction on file names: it parks the file, closes the
 * gap by renaming and either removes the parked file or rolls the renames back. DeleteAllPictures
 * simply removes files in number order. Both map program paths through LocalPath and take an empty
 * result as "no such place".
 */
#include "app/admin/infobrowser/ArtistPictures.h"

#include "app/admin/infobrowser/ArtistInfoXml.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <vector>

namespace ArtistPictures {

namespace {

bool isFile(const QString& local)
{
    const QFileInfo info(local);
    return info.exists() && info.isFile();
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

QString LocalPath(const QString& path)
{
    const std::optional<QString> local = paths::TryResolve(path);
    return local ? *local : QString();
}

FileResult DeletePicture(const QString& contentPath, int32_t artist, int16_t k, int16_t count)
{
    // With k = 2 and count = 4, file 2 is parked, 3 becomes 2, 4 becomes 3, and then the parked
    // file is deleted.
    const QString shownPath = ArtistInfoXml::PictureFile(contentPath, artist, k);
    const QString target = contentPath.isEmpty() ? QString() : LocalPath(shownPath);
    if (target.isEmpty())
        return {false, QStringLiteral("deleting the picture file ") + shownPath, QStringLiteral("Path not found")};

    // The file of k goes aside under a name of its own until the later files have moved.
    QString aside;
    if (isFile(target)) {
        // EEXIST only means that this parking name is taken, so the next number is tried, up to
        // 100 names. Any other error ends the call before a file has been moved.
        for (int attempt = 0; attempt < 100 && aside.isEmpty(); ++attempt) {
            const QString candidate = target + QStringLiteral(".deleting") + QString::number(attempt);
            const int err = paths::RenameNoReplace(target, candidate);
            if (err == 0)
                aside = candidate;
            else if (err != EEXIST)
                return {false, QStringLiteral("deleting the picture file ") + shownPath, errnoText(err)};
        }
        if (aside.isEmpty())
            return {false, QStringLiteral("deleting the picture file ") + shownPath, errnoText(EEXIST)};
    }

    struct Move {
        QString from;
        QString to;
    };
    std::vector<Move> done;
    FileResult result;
    // Goes upwards because each rename frees the name that the next file needs, and
    // RenameNoReplace refuses an occupied one. The 32-bit counter can pass a count of INT16_MAX
    // without wrapping.
    for (int32_t j = k + 1; j <= count; ++j) {
        const QString from = LocalPath(ArtistInfoXml::PictureFile(contentPath, artist, int16_t(j)));
        if (from.isEmpty() || !isFile(from))
            continue; // a picture without a file: its place moves with the entries
        const QString to = LocalPath(ArtistInfoXml::PictureFile(contentPath, artist, int16_t(j - 1)));
        const int err = to.isEmpty() ? ENOENT : paths::RenameNoReplace(from, to);
        if (err != 0) {
            result = {false, QStringLiteral("moving the other pictures up"), errnoText(err)};
            break;
        }
        done.push_back({from, to});
    }
    if (!result.Ok) {
        // Undone from the last move to the first, so the name each file returns to has just been
        // freed. The parked file comes last, once its old name is empty again.
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            paths::RenameNoReplace(it->to, it->from);
        if (!aside.isEmpty())
            paths::RenameNoReplace(aside, target);
        return result;
    }
    if (!aside.isEmpty())
        QFile::remove(aside);
    return result;
}

int32_t DeleteAllPictures(const QString& contentPath, int32_t artist)
{
    int32_t deleted = 0;
    if (contentPath.isEmpty())
        return deleted;
    // File 1 is handled apart from the loop: when it is missing, the files from 2 on are still
    // deleted.
    const QString first = LocalPath(ArtistInfoXml::PictureFile(contentPath, artist, 1));
    if (!first.isEmpty() && isFile(first) && QFile::remove(first))
        ++deleted;
    // A 16-bit counter could not exceed INT16_MAX and end the loop. A file that exists but cannot
    // be removed is not counted, and the loop goes on to the next number.
    for (int32_t k = 2; k <= INT16_MAX; ++k) {
        const QString file = LocalPath(ArtistInfoXml::PictureFile(contentPath, artist, int16_t(k)));
        if (file.isEmpty() || !isFile(file))
            break;
        if (QFile::remove(file))
            ++deleted;
    }
    return deleted;
}

} // namespace ArtistPictures
