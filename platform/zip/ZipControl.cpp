/*
 * Adds files to a zip archive through libzip in two stages. The items are first resolved into a
 * list of pending files and folders, which are registered in the archive without reading any file
 * data. zip_close() then pulls the data through a callback for each file and writes the archive.
 * One Job, shared by the callbacks and the code around zip_close(), carries progress out and
 * records a stop or a read error. It must live until the archive is closed or discarded.
 */
#include "platform/zip/ZipControl.h"

#include "platform/zip/Archive.h"
#include "platform/zip/Names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace zipctl {

namespace {

// One file or folder to store, with the size, time and mode taken when it was found. The stored
// name of a folder ends in "/", which marks a folder entry in a zip.
struct Pending {
    QString path;
    QString stored;
    bool folder = false;
    uint64_t size = 0;
    time_t modified = 0;
    mode_t mode = 0;
};

// The total counts files without folders, as only files are opened and reported. It must be set
// before zip_close(), because the callback divides by it.
struct Job {
    Progress progress;
    int total = 0;
    int opened = 0;
    bool cancelled = false;
    // The first read failure, kept here because it names the source file, whereas the error libzip
    // returns is reported against the archive.
    ZipResult sourceError;
};

// The state behind one libzip source, allocated on the heap. Once the source exists libzip decides
// its lifetime, and ZIP_SOURCE_FREE deletes it.
struct FileSource {
    Job* job = nullptr;
    QByteArray nativePath;
    QString path;
    QString name;
    uint64_t size = 0;
    time_t modified = 0;
    int fd = -1;
    uint64_t done = 0;
    int lastPercent = -1;
    // Keeps a source that is opened again from being counted and announced twice.
    bool announced = false;
    zip_error_t error;
};

// The flag in the job lets writeArchive() tell a stop from a real failure, whatever error
// zip_close() ends with.
zip_int64_t stopped(FileSource* s)
{
    s->job->cancelled = true;
    zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
    return -1;
}

zip_int64_t unreadable(FileSource* s, int zipError)
{
    // Saved first, because building the message may change errno.
    const int systemError = errno;
    if (s->job->sourceError.ok())
        s->job->sourceError = ZipResult{
            zeCannotReadFile,
            QStringLiteral("Could not read '%1': %2").arg(s->path, QString::fromLocal8Bit(std::strerror(systemError)))};
    zip_error_set(&s->error, zipError, systemError);
    return -1;
}

// A file to add, read when libzip writes the archive, reporting its progress as it goes.
zip_int64_t fileSourceCallback(void* userData, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<FileSource*>(userData);
    Job& job = *s->job;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (!s->announced) {
            s->announced = true;
            ++job.opened;
            // The percentage counts the files before this one: the third of four reports (3 - 1) *
            // 100 / 4 = 50.
            if (job.progress.Major(ItemStatusText(job.opened, job.total), (job.opened - 1) * 100 / job.total))
                return stopped(s);
        }
        s->fd = ::open(s->nativePath.constData(), O_RDONLY | O_CLOEXEC);
        if (s->fd < 0)
            return unreadable(s, ZIP_ER_OPEN);
        s->done = 0;
        s->lastPercent = -1;
        return 0;
    case ZIP_SOURCE_READ: {
        // Held at 99 until the end of the file is really reached, so a file of 1000 bytes shows 99
        // after its last byte and 100 on the empty read that follows. The cap also covers a file
        // that has grown since its size was taken.
        const int percent = s->size ? static_cast<int>(std::min<uint64_t>(s->done * 100 / s->size, 99)) : 0;
        if (percent != s->lastPercent) {
            s->lastPercent = percent;
            if (job.progress.Minor(s->name, percent))
                return stopped(s);
        }
        ssize_t n;
        do {
            n = ::read(s->fd, data, length);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return unreadable(s, ZIP_ER_READ);
        s->done += static_cast<uint64_t>(n);
        // The test of lastPercent stops a further read at the end from reporting 100 again.
        if (n == 0 && s->lastPercent != 100) {
            s->lastPercent = 100;
            if (job.progress.Minor(s->name, 100))
                return stopped(s);
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        if (s->fd >= 0)
            ::close(s->fd);
        // Marks the descriptor as closed, so that ZIP_SOURCE_FREE does not close a number that may
        // by then belong to another file.
        s->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        // The macro checks that the buffer can hold a zip_stat_t, and otherwise sets the error and
        // gives null. The answer comes from the saved values, so the file need not be open.
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = s->size;
        st->mtime = s->modified;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        if (s->fd >= 0)
            ::close(s->fd);
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list ends with -1. Seeking is not offered, so libzip has to read the file from front
        // to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Follows symbolic links, so a link to a file is stored with that file's data, size and time.
bool statOf(const QString& path, struct stat& st)
{
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool hasWildCard(const QString& name)
{
    return name.contains(u'*') || name.contains(u'?');
}

} // namespace

ZipControl::ZipControl(QObject* parent) : QObject(parent)
{
}

void ZipControl::fail(int16_t code, const QString& text)
{
    m_errorCode = code;
    m_errorText = text;
}

void ZipControl::SetAction(int code)
{
    m_action = code;
    m_errorCode = zeOK;
    m_errorText.clear();
    m_added = 0;
    if (code == zaAdd)
        add();
    else
        fail(zeInternal, QStringLiteral("The zip action code %1 is not known.").arg(code));
}

// For the item folder "/data/in" and the file "/data/in/sub/a.txt" the name is "a.txt" with
// NoDirectoryNamesFlag, which wins over the option bits, "sub/a.txt" with zoRelativePaths, and
// "data/in/sub/a.txt" otherwise.
QString ZipControl::StoredName(const QString& itemFolder, const QString& filePath) const
{
    if (NoDirectoryNamesFlag)
        return QFileInfo(filePath).fileName();
    const QString absolute = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    if (OptionBits & zoRelativePaths)
        return QDir(QDir::cleanPath(QFileInfo(itemFolder).absoluteFilePath())).relativeFilePath(absolute);
    QString stored = absolute;
    while (stored.startsWith(u'/'))
        stored.remove(0, 1);
    return stored;
}

namespace {

// The files (and folders) the items name, in item order; never the archive itself.
class PendingCollector {
public:
    PendingCollector(const ZipControl& control, const QString& zipPath) : m_control(control)
    {
        // The archive is recognised by device and inode, so another spelling of its path or a link
        // to it is still left out. If it does not exist yet there is nothing to leave out.
        m_archiveExists = statOf(zipPath, m_archiveStat);
    }

    // Items that do not exist are passed over without an error; add() complains only if no file at
    // all is left. The result is moved out, so a collector serves for one call.
    std::vector<Pending> Collect(const QStringList& items)
    {
        for (QString item : items) {
            // A backslash is a legal character in a file name here, so it becomes a separator only
            // when nothing exists under the name as given.
            if (!QFileInfo::exists(item))
                item.replace(u'\\', u'/');
            const QString last = item.section(u'/', -1);
            if (hasWildCard(last)) {
                const qsizetype cut = item.lastIndexOf(u'/');
                const QString folder =
                    cut < 0 ? QStringLiteral(".") : (cut == 0 ? QStringLiteral("/") : item.left(cut));
                if (QFileInfo(folder).isDir())
                    walk(folder, folder, last);
                continue;
            }
            struct stat st {};
            if (!statOf(item, st))
                continue;
            if (S_ISDIR(st.st_mode))
                walk(item, item, QStringLiteral("*.*"));
            else
                addFile(QFileInfo(item).absolutePath(), item, st);
        }
        return std::move(m_pending);
    }

private:
    bool isArchive(const struct stat& st) const
    {
        return m_archiveExists && st.st_dev == m_archiveStat.st_dev && st.st_ino == m_archiveStat.st_ino;
    }

    void addFile(const QString& folder, const QString& path, const struct stat& st)
    {
        // Sockets, pipes and devices are left out, as opening or reading them could block or have
        // no end.
        if (!S_ISREG(st.st_mode) || isArchive(st))
            return;
        Pending p;
        p.path = path;
        p.stored = m_control.StoredName(folder, path);
        p.size = static_cast<uint64_t>(st.st_size);
        p.modified = st.st_mtim.tv_sec;
        p.mode = st.st_mode;
        m_pending.push_back(std::move(p));
    }

    // The base stays that of the item through the whole recursion, so that relative names start
    // there. A folder's own files come before its subfolders, both sorted by name.
    void walk(const QString& base, const QString& folder, const QString& mask)
    {
        const QFileInfoList found = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& f : found) {
            struct stat st {};
            if (!statOf(f.filePath(), st))
                continue;
            if (S_ISREG(st.st_mode) && MatchesMask(f.fileName(), mask))
                addFile(base, f.filePath(), st);
        }
        if (!m_control.RecurseFlag)
            return;
        for (const QFileInfo& f : found) {
            // Linked folders are not entered, which keeps a link to a parent folder from recursing
            // without end.
            if (!f.isDir() || f.isSymLink())
                continue;
            if (!(m_control.OptionBits & ZipControl::zoNoFolderEntries) && !m_control.NoDirectoryNamesFlag) {
                Pending p;
                p.path = f.filePath();
                // Added before the folder's contents, and regardless of whether any file in it
                // matches the mask.
                p.stored = m_control.StoredName(base, f.filePath()) + u'/';
                p.folder = true;
                p.mode = S_IFDIR | 0755;
                m_pending.push_back(std::move(p));
            }
            walk(base, f.filePath(), mask);
        }
    }

    const ZipControl& m_control;
    struct stat m_archiveStat {};
    bool m_archiveExists = false;
    std::vector<Pending> m_pending;
};

// Must be called while the archive is open, since the error lives in its handle.
ZipResult archiveError(zip_t* za, const QString& zipPath)
{
    zip_error_t* error = zip_get_error(za);
    return FromLibzip(zip_error_code_zip(error), zip_error_code_system(error), zipPath);
}

// Adds (or replaces) one file, read when the archive is written, compressed at that level.
ZipResult addFileEntry(zip_t* za, const Pending& p, Job& job, int level, zip_int64_t existing, zip_int64_t& index,
                       const QString& zipPath)
{
    const QByteArray name = p.stored.toUtf8();
    auto* s = new FileSource;
    s->job = &job;
    s->path = p.path;
    s->nativePath = QFile::encodeName(p.path);
    s->name = p.stored;
    s->size = p.size;
    s->modified = p.modified;
    zip_error_init(&s->error);
    zip_source_t* source = zip_source_function(za, fileSourceCallback, s);
    // Without a source libzip has not taken over the state, so it is freed by hand here.
    if (!source) {
        zip_error_fini(&s->error);
        delete s;
        return archiveError(za, zipPath);
    }
    // When replacing, index already holds the existing position, set by the caller; when adding,
    // it receives the new one.
    const bool ok = existing >= 0 ? zip_file_replace(za, static_cast<zip_uint64_t>(existing), source, 0) == 0
                                  : (index = zip_file_add(za, name.constData(), source, ZIP_FL_ENC_UTF_8)) >= 0;
    if (!ok) {
        // Freeing the source runs ZIP_SOURCE_FREE, which deletes s. After a successful add or
        // replace the archive owns the source, so the error return further down must not free it.
        zip_source_free(source);
        return archiveError(za, zipPath);
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(za, i, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level)) !=
            0 ||
        zip_file_set_mtime(za, i, p.modified, 0) != 0)
        return archiveError(za, zipPath);
    return ZipResult{};
}

// Puts every pending entry in the archive, in order; a new entry gets its Unix and DOS attributes.
ZipResult addEntries(zip_t* za, const std::vector<Pending>& pending, Job& job, int level, const QString& zipPath)
{
    for (const Pending& p : pending) {
        const QByteArray name = p.stored.toUtf8();
        // Case is ignored, so "A.TXT" replaces an entry "a.txt", which keeps its old spelling. A
        // folder that is already there is left as it is.
        const zip_int64_t existing = zip_name_locate(za, name.constData(), ZIP_FL_NOCASE);
        zip_int64_t index = existing;
        if (p.folder) {
            if (existing < 0 && (index = zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8)) < 0)
                return archiveError(za, zipPath);
        } else if (ZipResult added = addFileEntry(za, p, job, level, existing, index, zipPath); !added.ok()) {
            return added;
        }
        if (index >= 0 && existing < 0) {
            const zip_uint32_t dosFolder = p.folder ? 0x10 : 0;
            // The Unix mode sits in the upper 16 bits: a file with 0644 gives 0x81A40000, and a
            // folder gives 0x41ED0010 with its DOS bit.
            zip_file_set_external_attributes(
                za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                (static_cast<zip_uint32_t>(p.folder ? (S_IFDIR | 0755) : (S_IFREG | (p.mode & 0777))) << 16) |
                    dosFolder);
        }
    }
    return ZipResult{};
}

// Sets the comment and writes the archive out; what went wrong otherwise (the archive is then
// still open, to be discarded).
ZipResult writeArchive(zip_t* za, const QByteArray& comment, Job& job, const QString& zipPath)
{
    // The cast cannot cut the length, because add() has refused anything above 65535 bytes.
    if (!comment.isEmpty() &&
        zip_set_archive_comment(za, comment.constData(), static_cast<zip_uint16_t>(comment.size())) != 0)
        return archiveError(za, zipPath);

    if (job.progress.Major(StartStatusText(), 0))
        return ZipResult{zeCancelled, QStringLiteral("Zipping was stopped; '%1' was not changed.").arg(zipPath)};
    // The files are read and compressed inside this call, through fileSourceCallback(). On success
    // it also frees the handle, which must not be touched afterwards.
    if (zip_close(za) != 0) {
        ZipResult r = archiveError(za, zipPath);
        // A stop outranks a read error, and a read error outranks the general message from libzip.
        if (job.cancelled)
            r = ZipResult{zeCancelled, QStringLiteral("Zipping was stopped; '%1' was not changed.").arg(zipPath)};
        else if (!job.sourceError.ok())
            r = job.sourceError;
        return r;
    }
    return ZipResult{};
}

} // namespace

void ZipControl::add()
{
    Job job;
    if (MajorStatusFlag)
        job.progress.major = [this](const QString& text, int percent) {
            bool cancel = false;
            Q_EMIT ZipMajorStatus(text, percent, cancel);
            return cancel;
        };
    if (MinorStatusFlag)
        job.progress.minor = [this](const QString& text, int percent) {
            bool cancel = false;
            Q_EMIT ZipMinorStatus(text, percent, cancel);
            return cancel;
        };

    const QString zipPath = ZIPFile.trimmed();
    if (TestFlag) {
        const ZipResult tested = TestArchive(zipPath, job.progress);
        if (!tested.ok())
            fail(tested.code, tested.text);
        return;
    }
    if (zipPath.isEmpty())
        return fail(zeNoZipFile, QStringLiteral("No zip file was named."));

    // The files the items name, in item order.
    const std::vector<Pending> pending = PendingCollector(*this, zipPath).Collect(SplitNameList(ItemList));
    // Folders do not count, so items that yield nothing but folder entries end in zeNothingToZip.
    int files = 0;
    for (const Pending& p : pending)
        files += p.folder ? 0 : 1;
    if (files == 0)
        return fail(zeNothingToZip,
                    QStringLiteral("None of the items names a file that exists: %1").arg(ItemList.trimmed()));

    // The limit applies to bytes of UTF-8, not characters: "é" takes two.
    const QByteArray comment = Comment.toUtf8();
    if (comment.size() > 65535)
        return fail(
            zeCommentTooLong,
            QStringLiteral("The comment is %1 bytes long; a zip comment holds at most 65535.").arg(comment.size()));
    const QString folder = QFileInfo(zipPath).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(zeCannotWrite, QStringLiteral("The folder '%1' could not be created.").arg(folder));

    int openError = 0;
    // ZIP_CREATE accepts a missing archive, but the file itself is written by zip_close().
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE, &openError);
    if (!za) {
        const ZipResult r = FromLibzip(openError, errno, zipPath);
        return fail(r.code, r.text);
    }

    job.total = files;
    // Out-of-range levels are pulled in: 12 becomes 9, and -1 becomes 0, which stores without
    // compression.
    ZipResult written = addEntries(za, pending, job, std::clamp(CompressionFactor, 0, 9), zipPath);
    if (written.ok())
        written = writeArchive(za, comment, job, zipPath);
    if (!written.ok()) {
        // Needed on failure alone, as a successful zip_close() has already freed the handle. It
        // also releases the sources that were registered.
        zip_discard(za);
        return fail(written.code, written.text);
    }
    // Set only after the archive is complete, so a failed or stopped job reports 0 files.
    m_added = files;
}

} // namespace zipctl
