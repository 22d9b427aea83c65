#include "platform/zip/Archive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace zipctl {

namespace {

struct Identity {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const Identity& o) const
    {
        return path == o.path && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool identify(const QString& path, Identity& id)
{
    struct stat st {};
    id.path = QFileInfo(path).absoluteFilePath();
    if (::stat(QFile::encodeName(id.path).constData(), &st) != 0)
        return false;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    return true;
}

struct CachedListing {
    Identity id;
    std::shared_ptr<const ArchiveListing> listing;
};

constexpr size_t kKeptListings = 8;

QMutex& cacheLock()
{
    static QMutex lock;
    return lock;
}

std::vector<CachedListing>& cache()
{
    static std::vector<CachedListing> kept;
    return kept;
}

void keep(const Identity& id, const std::shared_ptr<const ArchiveListing>& listing)
{
    QMutexLocker locker(&cacheLock());
    auto& kept = cache();
    std::erase_if(kept, [&](const CachedListing& c) { return c.id.path == id.path; });
    kept.insert(kept.begin(), CachedListing{id, listing});
    if (kept.size() > kKeptListings)
        kept.pop_back();
}

std::shared_ptr<const ArchiveListing> kept(const Identity& id)
{
    QMutexLocker locker(&cacheLock());
    for (const CachedListing& c : cache())
        if (c.id == id)
            return c.listing;
    return nullptr;
}

std::shared_ptr<const ArchiveListing> buildListing(zip_t* za)
{
    auto listing = std::make_shared<ArchiveListing>();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    listing->entries.reserve(count > 0 ? count : 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            continue;
        ArchiveEntry e;
        e.index = static_cast<uint64_t>(i);
        e.name = QString::fromUtf8(rawName);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, e.index, 0, &st) == 0) {
            if (st.valid & ZIP_STAT_SIZE)
                e.size = st.size;
            if (st.valid & ZIP_STAT_COMP_SIZE)
                e.compressedSize = st.comp_size;
            if (st.valid & ZIP_STAT_CRC)
                e.crc = st.crc;
            if (st.valid & ZIP_STAT_MTIME)
                e.modified = st.mtime;
            if (st.valid & ZIP_STAT_ENCRYPTION_METHOD)
                e.encrypted = st.encryption_method != ZIP_EM_NONE;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, e.index, 0, &opsys, &attributes) == 0) {
            if (opsys == ZIP_OPSYS_UNIX) {
                e.unixMode = attributes >> 16;
                e.isLink = (e.unixMode & S_IFMT) == S_IFLNK;
                e.isFolder = (e.unixMode & S_IFMT) == S_IFDIR;
            } else if (attributes & 0x10) { // the MS-DOS folder attribute
                e.isFolder = true;
            }
        }
        if (e.name.endsWith(u'/') || e.name.endsWith(u'\\'))
            e.isFolder = true;
        listing->entries.append(std::move(e));
    }
    int commentLength = 0;
    if (const char* comment = zip_get_archive_comment(za, &commentLength, ZIP_FL_ENC_GUESS))
        listing->comment = QString::fromUtf8(comment, commentLength);
    return listing;
}

} // namespace

ZipResult FromLibzip(int zipError, int systemError, const QString& path)
{
    zip_error_t error;
    zip_error_init(&error);
    error.zip_err = zipError;
    error.sys_err = systemError;
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    const QString name = QFileInfo(path).fileName();
    ZipResult r;
    switch (zipError) {
    case ZIP_ER_OK:
        return r;
    case ZIP_ER_NOENT:
        r.code = zeNoZipFile;
        r.text = QStringLiteral("The zip file '%1' does not exist.").arg(path);
        return r;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        r.code = zeCannotRead;
        break;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        r.code = zeCorrupt;
        break;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        r.code = zeBadData;
        break;
    case ZIP_ER_MEMORY:
        r.code = zeOutOfMemory;
        break;
    case ZIP_ER_MULTIDISK:
        r.code = zeMultiVolume;
        break;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        r.code = zeUnsupported;
        break;
    case ZIP_ER_TMPOPEN:
        r.code = zeTempFile;
        break;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RDONLY:
    case ZIP_ER_REMOVE:
        r.code = zeCannotWrite;
        break;
    case ZIP_ER_RENAME:
        r.code = zeCannotReplace;
        break;
    case ZIP_ER_CANCELLED:
        r.code = zeCancelled;
        break;
    default:
        r.code = zeInternal;
        break;
    }
    r.text = QStringLiteral("%1: %2").arg(name, reason);
    return r;
}

ZipResult OpenForReading(const QString& path, bool strict, zip*& archive)
{
    archive = nullptr;
    if (path.trimmed().isEmpty())
        return ZipResult{zeNoZipFile, QStringLiteral("No zip file was named.")};
    const QFileInfo info(path);
    if (!info.exists())
        return FromLibzip(ZIP_ER_NOENT, 0, path);
    if (info.isDir())
        return ZipResult{zeCannotRead, QStringLiteral("'%1' is a folder, not a zip file.").arg(path)};
    int error = 0;
    archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | (strict ? ZIP_CHECKCONS : 0), &error);
    if (!archive)
        return FromLibzip(error, errno, path);
    return ZipResult{};
}

ZipResult ReadListing(const QString& path, std::shared_ptr<const ArchiveListing>& listing)
{
    listing.reset();
    Identity id;
    if (identify(path, id)) {
        listing = kept(id);
        if (listing)
            return ZipResult{};
    }
    zip_t* za = nullptr;
    ZipResult opened = OpenForReading(path, false, za);
    if (!opened.ok())
        return opened;
    listing = buildListing(za);
    zip_discard(za);
    if (identify(path, id))
        keep(id, listing);
    return ZipResult{};
}

std::shared_ptr<const ArchiveListing> ListingOfOpenArchive(zip* archive, const QString& path)
{
    auto listing = buildListing(archive);
    Identity id;
    if (identify(path, id))
        keep(id, listing);
    return listing;
}

void ForgetListings()
{
    QMutexLocker locker(&cacheLock());
    cache().clear();
}

bool Progress::Major(const QString& text, int percent) const
{
    if (!major)
        return false;
    LetEventsRun();
    return major(text, std::clamp(percent, 0, 100));
}

bool Progress::Minor(const QString& text, int percent) const
{
    if (!minor)
        return false;
    LetEventsRun();
    return minor(text, std::clamp(percent, 0, 100));
}

QString ItemStatusText(int number, int count)
{
    return QStringLiteral("File %1 of %2").arg(number).arg(count);
}

QString StartStatusText()
{
    return QStringLiteral("Processing files");
}

void LetEventsRun()
{
    if (!QCoreApplication::instance())
        return;
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 40)
        return;
    QCoreApplication::processEvents();
    since.start();
}

ZipResult TestArchive(const QString& path, const Progress& progress, int* entryCount)
{
    zip_t* za = nullptr;
    ZipResult result = OpenForReading(path, true, za);
    if (!result.ok())
        return result;
    const auto listing = ListingOfOpenArchive(za, path);
    if (entryCount)
        *entryCount = static_cast<int>(listing->entries.size());
    const int count = static_cast<int>(listing->entries.size());
    if (progress.Major(StartStatusText(), 0)) {
        zip_discard(za);
        return ZipResult{zeCancelled, QStringLiteral("The test was stopped.")};
    }
    std::vector<char> buffer(1 << 16);
    for (int i = 0; i < count && result.ok(); ++i) {
        const ArchiveEntry& e = listing->entries[i];
        if (progress.Major(ItemStatusText(i + 1, count), i * 100 / count)) {
            result = ZipResult{zeCancelled, QStringLiteral("The test was stopped.")};
            break;
        }
        if (e.isFolder && e.size == 0)
            continue;
        if (e.encrypted) {
            result = ZipResult{zeUnsupported, QStringLiteral("%1: the entry is encrypted.").arg(e.name)};
            break;
        }
        zip_file_t* file = zip_fopen_index(za, e.index, 0);
        if (!file) {
            zip_error_t* error = zip_get_error(za);
            result = FromLibzip(zip_error_code_zip(error), zip_error_code_system(error), path);
            result.text = e.name + QStringLiteral(": ") + result.text;
            break;
        }
        uint64_t done = 0;
        int lastPercent = -1;
        for (;;) {
            const int percent = e.size ? static_cast<int>(done * 100 / e.size) : 100;
            if (percent != lastPercent) {
                lastPercent = percent;
                if (progress.Minor(e.name, percent)) {
                    result = ZipResult{zeCancelled, QStringLiteral("The test was stopped.")};
                    break;
                }
            }
            const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n < 0) {
                zip_error_t* error = zip_file_get_error(file);
                result = FromLibzip(zip_error_code_zip(error), zip_error_code_system(error), path);
                result.text = e.name + QStringLiteral(": ") + result.text;
                break;
            }
            if (n == 0)
                break;
            done += static_cast<uint64_t>(n);
        }
        if (result.ok() && lastPercent != 100 && progress.Minor(e.name, 100))
            result = ZipResult{zeCancelled, QStringLiteral("The test was stopped.")};
        zip_fclose(file);
    }
    zip_discard(za);
    return result;
}

} // namespace zipctl
