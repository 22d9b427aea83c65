/*
 * Turns Windows path text into local paths and back. ToLocal and TryToLocal both run mapPath,
 * which works on text alone and hands back either a path or an error, so the two differ only in
 * how they report failure. ResolveCase is the separate step that touches the disk, and Resolve and
 * TryResolve chain it after the mapping. Drive and share folders come from one in-memory table
 * with the parsed environment variable behind it, both keyed in the form rootKey gives. While a
 * FolderListingScope is open, a per-thread memo keeps the folder listings that ResolveCase reads.
 */
#include "platform/paths/Paths.h"

#include "platform/paths/Folders.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace paths {

namespace {

constexpr const char* kDriveMapVariable = "SONAVEL_DRIVE_MAP";

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The table's key of a drive or share: "C" or "//SERVER/SHARE"; empty when the text is neither.
QString rootKey(const QString& root)
{
    QString r = root.trimmed();
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (r.size() >= 1 && isAsciiLetter(r[0])) {
        const QString rest = r.mid(1);
        if (rest.isEmpty() || rest == QLatin1String(":") || rest == QLatin1String(":/"))
            return QString(r[0].toUpper());
        return QString();
    }
    if (r.startsWith(QLatin1String("//"))) {
        while (r.endsWith(QLatin1Char('/')))
            r.chop(1);
        const QStringList parts = r.mid(2).split(QLatin1Char('/'));
        if (parts.size() == 2 && !parts[0].isEmpty() && !parts[1].isEmpty() && parts[0] != QLatin1String("?") &&
            parts[0] != QLatin1String("."))
            return QLatin1String("//") + parts[0].toUpper() + QLatin1Char('/') + parts[1].toUpper();
    }
    return QString();
}

// A mapped folder as kept: absolute, cleaned, without a trailing slash (but "/" itself).
QString folderValue(const QString& folder)
{
    const QString f = folder.trimmed();
    if (!f.startsWith(QLatin1Char('/')))
        return QString();
    return QDir::cleanPath(f);
}

QMap<QString, QString>& table()
{
    static QMap<QString, QString> entries;
    return entries;
}

// The variable's entries, parsed again only when its text changes.
const QMap<QString, QString>& environmentMap()
{
    static QByteArray parsedText;
    static bool parsed = false;
    static QMap<QString, QString> entries;
    const QByteArray text = qgetenv(kDriveMapVariable);
    // The `parsed` flag is separate from the text so that the first call parses even when the
    // variable is unset and its text equals the initial empty one.
    if (!parsed || text != parsedText) {
        parsed = true;
        parsedText = text;
        entries.clear();
        const QStringList items = QFile::decodeName(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& item : items) {
            // The first "=" splits the item, so a folder may contain further ones. An item with no
            // "=" or with nothing before it is skipped, and where a key occurs twice the later
            // item replaces the earlier.
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString key = rootKey(item.left(eq));
            const QString folder = folderValue(item.mid(eq + 1));
            if (!key.isEmpty() && !folder.isEmpty())
                entries.insert(key, folder);
        }
    }
    return entries;
}

// `key` must already be in rootKey's form. An empty result means "not mapped", which is
// unambiguous because neither map ever stores an empty folder.
QString lookUp(const QString& key)
{
    const auto it = table().constFind(key);
    if (it != table().constEnd())
        return it.value();
    return environmentMap().value(key);
}

// An empty base adds no slash, so a relative path stays relative, and the base "/" does not become
// "//".
QString joinPath(const QString& base, const QString& part)
{
    if (base.isEmpty())
        return part;
    if (base.endsWith(QLatin1Char('/')))
        return base + part;
    return base + QLatin1Char('/') + part;
}

// The parts of a path below its drive or share, with "." dropped and ".." taken back, never
// above the root.
QStringList normalisedParts(const QString& rest)
{
    QStringList out;
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(part);
    }
    return out;
}

// `parts` must already be normalised, since a ".." joined here would lead out of `folder`. With no
// parts and `trailing` set, as for "C:\" on /srv/c, the result is "/srv/c/".
QString below(const QString& folder, const QStringList& parts, bool trailing)
{
    QString result = folder;
    for (const QString& part : parts)
        result = joinPath(result, part);
    if (trailing && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

// Result of a mapping: `error` is 0 on success, otherwise `path` is empty and `description` holds
// the reason. An empty input gives an empty path with no error.
struct Mapped {
    QString path;
    int32_t error = 0;
    QString description;
};

// The order of the tests matters: the "//?/" prefix is taken off first so that what follows is
// handled as an ordinary share, drive or local path. The messages quote the path as the caller
// gave it.
Mapped mapPath(const QString& path)
{
    Mapped m;
    if (path.isEmpty())
        return m;
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool trailing = p.size() > 1 && p.endsWith(QLatin1Char('/'));

    if (p.startsWith(QLatin1String("//?/"))) {
        p = p.mid(4);
        // `\\?\UNC\nas\music\a` has become "UNC/nas/music/a" here and turns into "//nas/music/a",
        // which the share branch below then handles.
        if (p.startsWith(QLatin1String("UNC/"), Qt::CaseInsensitive))
            p = QLatin1String("//") + p.mid(4);
    } else if (p.startsWith(QLatin1String("//./"))) {
        m.error = vbrt::errBadFileNameOrNumber;
        m.description = QStringLiteral("Bad file name or number (%1 is a device path)").arg(path);
        return m;
    }

    if (p.startsWith(QLatin1String("//"))) {
        const QStringList parts = p.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() < 2) {
            m.error = vbrt::errBadFileNameOrNumber;
            m.description = QStringLiteral("Bad file name or number (%1 names no share)").arg(path);
            return m;
        }
        // Built the same way as in rootKey; if the two forms differed, a share that was mapped
        // would not be found.
        const QString key = QLatin1String("//") + parts[0].toUpper() + QLatin1Char('/') + parts[1].toUpper();
        const QString folder = lookUp(key);
        if (folder.isEmpty()) {
            m.error = vbrt::errDeviceUnavailable;
            m.description = QStringLiteral("Device unavailable (the share \\\\%1\\%2 is not mapped to a local folder)")
                                .arg(parts[0], parts[1]);
            return m;
        }
        // Only the parts after server and share are normalised, so ".." cannot climb out of the
        // share: `\\nas\music\a\..\..\b` gives "b" below the share's folder.
        m.path = below(folder, normalisedParts(parts.mid(2).join(QLatin1Char('/'))), trailing);
        return m;
    }

    if (HasDriveLetter(p)) {
        const QChar letter = p[0].toUpper();
        // Dropping just the letter and colon makes "C:Music" the same as "C:\Music"; no current
        // folder per drive is kept. Normalising before the test for the fixed folders means that
        // "C:\x\..\Windows\y" is recognised as well.
        QStringList parts = normalisedParts(p.mid(2));
        if (letter == QLatin1Char('C') && !parts.isEmpty()) {
            QString fixed;
            if (parts[0].compare(QLatin1String("DebugFiles"), Qt::CaseInsensitive) == 0)
                fixed = DebugFolder();
            else if (parts[0].compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0)
                fixed = WindowsFolder();
            // An empty `fixed`, also the case when neither name matched, falls through to the
            // drive map. Otherwise the first part is left out, because the fixed folder stands in
            // for it.
            if (!fixed.isEmpty()) {
                m.path = below(fixed, parts.mid(1), trailing);
                return m;
            }
        }
        const QString folder = lookUp(QString(letter));
        if (folder.isEmpty()) {
            m.error = vbrt::errDeviceUnavailable;
            m.description =
                QStringLiteral("Device unavailable (drive %1: is not mapped to a local folder)").arg(letter);
            return m;
        }
        m.path = below(folder, parts, trailing);
        return m;
    }

    // No drive and no share: "." and ".." stay in the path here, unlike in the branches above.
    m.path = p;
    return m;
}

// The entry of `folder` matching `name` without regard to case (the first in byte order), read
// from the folder itself.
QString readCaseBlind(const QString& folder, const QString& name)
{
    DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return QString();
    QByteArray best;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        if (QFile::decodeName(raw).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray candidate(raw);
        // readdir() gives entries in no fixed order, so taking the smallest name in byte order
        // makes the choice repeatable when, say, "Music" and "music" both match "MUSIC".
        if (best.isEmpty() || candidate < best)
            best = candidate;
    }
    ::closedir(dir);
    return best.isEmpty() ? QString() : QFile::decodeName(best);
}

// The folders read while a FolderListingScope is open: for each, every entry by its folded name
// (the first in byte order where several fold alike).
struct FolderListing {
    // The values are the raw bytes from the directory, so that ties are settled in byte order just
    // as in readCaseBlind.
    QHash<QString, QByteArray> byFoldedName;
};

// `depth` counts the scopes open on this thread; `folders` is filled only while it is above 0 and
// is emptied when it returns to 0.
struct ListingMemo {
    int depth = 0;
    QHash<QString, FolderListing> folders;
};

ListingMemo& listingMemo()
{
    thread_local ListingMemo memo;
    return memo;
}

// The pointer leads into the memo's hash and must not be used after a folder is inserted or
// removed. A folder that cannot be opened gives nullptr and is not remembered, so the next call
// tries it again.
const FolderListing* readListing(const QString& folder)
{
    ListingMemo& memo = listingMemo();
    if (const auto found = memo.folders.constFind(folder); found != memo.folders.cend())
        return &found.value();
    DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return nullptr;
    FolderListing listing;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        const QByteArray candidate(raw);
        // operator[] adds an empty value for a new name, which the next test reads as "no
        // candidate yet".
        QByteArray& best = listing.byFoldedName[QFile::decodeName(candidate).toCaseFolded()];
        if (best.isEmpty() || candidate < best)
            best = candidate;
    }
    ::closedir(dir);
    return &memo.folders.insert(folder, listing).value();
}

bool entryExists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString findCaseBlind(const QString& folder, const QString& name)
{
    if (listingMemo().depth == 0)
        return readCaseBlind(folder, name);
    // A name the listing gives that has gone since is read again from the folder; a name that
    // came since under another case is not seen until the scope closes.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const FolderListing* listing = readListing(folder);
        if (!listing)
            return QString();
        // A copy, not a reference, so it does not depend on the listing, which may be removed from
        // the memo below.
        const QByteArray found = listing->byFoldedName.value(name.toCaseFolded());
        if (found.isEmpty())
            return QString();
        QString decoded = QFile::decodeName(found);
        // The hash matches by toCaseFolded() and the direct read by compare(). Where they disagree
        // the direct read decides, so a name is accepted by the same test as outside a scope.
        if (decoded.compare(name, Qt::CaseInsensitive) != 0)
            return readCaseBlind(folder, name);
        if (entryExists(joinPath(folder, decoded)))
            return decoded;
        // The listing is stale, so it is dropped and the second attempt reads the folder anew. If
        // that name has vanished too, the direct read after the loop gives the answer.
        listingMemo().folders.remove(folder);
    }
    return readCaseBlind(folder, name);
}

} // namespace

// The count lives in thread-local state, so a scope must be destroyed on the thread that created
// it.
FolderListingScope::FolderListingScope()
{
    ++listingMemo().depth;
}

FolderListingScope::~FolderListingScope()
{
    ListingMemo& memo = listingMemo();
    if (--memo.depth == 0)
        memo.folders.clear();
}

bool SetDriveFolder(const QString& root, const QString& folder)
{
    const QString key = rootKey(root);
    if (key.isEmpty())
        return false;
    // An empty folder counts as a removal and succeeds even when the table had no such entry. The
    // root is checked before this, so a bad root fails in either case.
    if (folder.trimmed().isEmpty()) {
        table().remove(key);
        return true;
    }
    const QString value = folderValue(folder);
    // A relative folder is refused before the table is touched, so an earlier mapping of the same
    // root stays in force.
    if (value.isEmpty())
        return false;
    table().insert(key, value);
    return true;
}

void ClearDriveFolders()
{
    table().clear();
}

QString DriveFolder(const QString& root)
{
    const QString key = rootKey(root);
    return key.isEmpty() ? QString() : lookUp(key);
}

QStringList MappedDriveLetters()
{
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString key(QLatin1Char{c});
        if (!lookUp(key).isEmpty())
            letters.append(key);
    }
    return letters;
}

// The size test comes first, so callers such as mapPath may read the first character once this
// returns true. "C:" alone qualifies.
bool HasDriveLetter(const QString& path)
{
    return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == QLatin1Char(':');
}

bool IsUncPath(const QString& path)
{
    return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

QString ToLocal(const QString& path)
{
    const Mapped m = mapPath(path);
    if (m.error != 0)
        vbrt::Raise(m.error, m.description);
    return m.path;
}

std::optional<QString> TryToLocal(const QString& path, QString* error)
{
    const Mapped m = mapPath(path);
    if (m.error != 0) {
        if (error)
            *error = m.description;
        // `error` is written only on failure. An empty path is a success and gives an optional
        // that holds an empty string, not nullopt.
        return std::nullopt;
    }
    return m.path;
}

// Builds the result from left to right, each part being searched in the folder as already
// corrected. With only "Music" in /srv/c, "/srv/c/MUSIC/new/x" gives "/srv/c/Music", then "new"
// matches nothing, and the result is "/srv/c/Music/new/x".
QString ResolveCase(const QString& localPath)
{
    if (localPath.isEmpty())
        return localPath;
    const bool absolute = localPath.startsWith(QLatin1Char('/'));
    const bool trailing = localPath.size() > 1 && localPath.endsWith(QLatin1Char('/'));
    const QStringList parts = localPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString out = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString& part : parts) {
        const QString exact = joinPath(out, part);
        if (!matching || part == QLatin1String(".") || part == QLatin1String("..")) {
            out = exact;
            continue;
        }
        struct stat st;
        // The exact name is tried first, so it wins over other spellings and costs no folder read.
        // lstat() lets a dangling link count as an existing entry.
        if (::lstat(QFile::encodeName(exact).constData(), &st) == 0) {
            out = exact;
            continue;
        }
        // Only ENOENT says that the name is absent. After another error, such as ENOTDIR below a
        // plain file, a search would not help, so the rest is appended as given.
        if (errno != ENOENT) {
            matching = false;
            out = exact;
            continue;
        }
        const QString found = findCaseBlind(out, part);
        if (found.isEmpty()) {
            matching = false;
            out = exact;
        } else {
            out = joinPath(out, found);
        }
    }
    if (trailing && !out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

QString Resolve(const QString& path)
{
    return ResolveCase(ToLocal(path));
}

std::optional<QString> TryResolve(const QString& path, QString* error)
{
    const std::optional<QString> local = TryToLocal(path, error);
    if (!local)
        return std::nullopt;
    return ResolveCase(*local);
}

QString ToWindows(const QString& localPath)
{
    // A relative path leaves `clean` empty and comes back unchanged. For others cleanPath()
    // removes doubled and trailing slashes, so "/srv/c/Music/" gives "C:\Music".
    const QString clean = localPath.startsWith(QLatin1Char('/')) ? QDir::cleanPath(localPath) : QString();
    if (clean.isEmpty())
        return localPath;
    QString bestLetter;
    QString bestFolder;
    for (const QString& letter : MappedDriveLetters()) {
        const QString folder = lookUp(letter);
        // The added slash keeps "/srv/cd" from counting as inside "/srv/c". The root folder needs
        // its own test, because "/" with a slash added would be "//".
        const bool inside =
            folder == QLatin1String("/") || clean == folder || clean.startsWith(folder + QLatin1Char('/'));
        // Strictly longer, so when two letters share one folder the earlier letter is kept.
        if (inside && folder.size() > bestFolder.size()) {
            bestLetter = letter;
            bestFolder = folder;
        }
    }
    if (bestLetter.isEmpty())
        return localPath;
    // The extra 1 skips the slash after the folder: "/srv/c" has 6 characters, so "/srv/c/Music"
    // is cut at 7 and leaves "Music". The root folder already ends in its slash, hence the plain
    // 1.
    QString rest = clean.mid(bestFolder == QLatin1String("/") ? 1 : bestFolder.size() + 1);
    if (clean == bestFolder)
        rest.clear();
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return bestLetter + QLatin1String(":\\") + rest;
}

namespace {

// Hands ClearDriveFolders to the reset mechanism. It empties only the table; entries parsed from
// the environment variable stay.
const vbrt::HolderReset resetDriveFolders(QStringLiteral("paths::DriveFolders"), ClearDriveFolders,
                                          vbrt::ResetStage::Platform);

} // namespace

} // namespace paths
