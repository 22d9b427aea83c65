/*
 * Lists, steps through, tests and extracts zip entries through libzip, one SetAction() call at a
 * time. A listing action stores a listing and a selection of indexes into it, and later step
 * actions move a cursor through that selection, so listing must come first. Extraction opens the
 * archive afresh and leaves the stored listing alone. It checks the chosen entries before it
 * creates anything, then hands the files one by one to writeEntry(). Progress flows back through
 * signals, whose cancel flag ends the job with zeCancelled.
 */
#include "platform/zip/UnzipControl.h"

#include "platform/vbrt/GroupFolders.h"
#include "platform/zip/Archive.h"
#include "platform/zip/Names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zipctl {

namespace {

// The umask can only be read by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process, not to the calling thread.
mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Loops because write() may take fewer bytes than it was given. On failure errno is still that of
// the write, which the caller puts in its message.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes one entry's data to target: into a new file beside it, renamed over it when complete.
ZipResult writeEntry(zip_t* za, const ArchiveEntry& e, const QString& target, const QString& zipPath,
                     const Progress& progress)
{
    const QFileInfo info(target);
    // The temporary file shares the target's folder so that the final rename stays within one file
    // system. For "a.txt" the pattern is ".a.txt.XXXXXX", and mkostemp() puts the real name into
    // this same buffer.
    QByteArray temp =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return ZipResult{zeCannotWriteFile, QStringLiteral("Could not write '%1': %2").arg(target, systemText(errno))};
    ZipResult result;
    auto failWith = [&](int16_t code, const QString& text) { result = ZipResult{code, text}; };
    // The temporary file exists from here on, so failures below set result and fall through to the
    // close and unlink at the end instead of returning.
    zip_file_t* file = zip_fopen_index(za, e.index, 0);
    if (!file) {
        zip_error_t* error = zip_get_error(za);
        result = FromLibzip(zip_error_code_zip(error), zip_error_code_system(error), zipPath);
        result.text = e.name + QStringLiteral(": ") + result.text;
    } else {
        std::vector<char> buffer(1 << 16);
        uint64_t done = 0;
        int lastPercent = -1;
        for (;;) {
            // An entry of size 0 would divide by zero, hence the test. For 200000 bytes, a full
            // first buffer of 65536 gives 32 percent. Comparing with lastPercent keeps repeated
            // values from reaching the handler.
            const int percent = e.size ? static_cast<int>(done * 100 / e.size) : 0;
            if (percent != lastPercent) {
                lastPercent = percent;
                if (progress.Minor(e.name, percent)) {
                    failWith(zeCancelled, QStringLiteral("The extraction was stopped."));
                    break;
                }
            }
            const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n < 0) {
                // Read errors are kept in the open entry, while a failed zip_fopen_index() leaves
                // its error in the archive handle.
                zip_error_t* error = zip_file_get_error(file);
                result = FromLibzip(zip_error_code_zip(error), zip_error_code_system(error), zipPath);
                result.text = e.name + QStringLiteral(": ") + result.text;
                break;
            }
            if (n == 0)
                break;
            if (!writeAll(fd, buffer.data(), static_cast<size_t>(n))) {
                failWith(zeCannotWriteFile, QStringLiteral("Could not write '%1': %2").arg(target, systemText(errno)));
                break;
            }
            done += static_cast<uint64_t>(n);
        }
        zip_fclose(file);
    }
    if (result.ok()) {
        // An entry without permission bits counts as 0666. With umask 022 that gives 0644, and a
        // stored 0755 stays 0755. The owner's read and write bits are then forced on, so a stored
        // 0444 also ends as 0644.
        mode_t mode = (e.unixMode & 0777) ? (e.unixMode & 0777) : 0666;
        mode = (mode & ~currentUmask()) | S_IRUSR | S_IWUSR;
        ::fchmod(fd, mode);
        // In a group's folder a file the group may read is the group's to change too.
        (void)vbrt::KeepGroupBits(QFile::decodeName(temp), (mode & S_IRGRP) ? mode | S_IWGRP : mode, fd);
        // Set after the last write, since writing would move the modification time again.
        // UTIME_OMIT leaves the access time as it is.
        if (e.modified > 0) {
            const timespec times[2] = {{0, UTIME_OMIT}, {e.modified, 0}};
            ::futimens(fd, times);
        }
    }
    // Closing comes first in the condition so that it happens after a failure too. A file system
    // may report a delayed write error only here, which must be known before the rename.
    if (::close(fd) != 0 && result.ok())
        failWith(zeCannotWriteFile, QStringLiteral("Could not write '%1': %2").arg(target, systemText(errno)));
    // Renaming replaces the name itself: a symbolic link at the target is replaced, and the file
    // it points to is not written.
    if (result.ok() && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        failWith(zeCannotWriteFile, QStringLiteral("Could not write '%1': %2").arg(target, systemText(errno)));
    // The last report comes after the rename. A stop here therefore leaves the finished file in
    // place, although the result is zeCancelled.
    if (!result.ok())
        ::unlink(temp.constData());
    else if (progress.Minor(e.name, 100))
        result = ZipResult{zeCancelled, QStringLiteral("The extraction was stopped.")};
    return result;
}

} // namespace

UnzipControl::UnzipControl(QObject* parent) : QObject(parent)
{
}

UnzipControl::~UnzipControl() = default;

void UnzipControl::fail(int16_t code, const QString& text)
{
    m_errorCode = code;
    m_errorText = text;
}

// The error of the previous action is cleared first, so ErrorCode() speaks of this action alone.
// The listing and its cursor survive between calls, which is what the step actions rely on.
void UnzipControl::SetAction(int code)
{
    m_action = code;
    m_errorCode = zeOK;
    m_errorText.clear();
    switch (code) {
    case uaCount:
        list(false);
        break;
    case uaList:
        list(true);
        break;
    case uaNextEntry:
    case uaNextMatch:
        next();
        break;
    case uaExtract:
        extract();
        break;
    default:
        fail(zeInternal, QStringLiteral("The unzip action code %1 is not known.").arg(code));
        break;
    }
}

// A callback is set only when its switch is on. The cancel flag is a local passed by reference, so
// a handler must run during the emit to set it. The callbacks hold a bare pointer, so the Progress
// must not outlive the control.
static Progress progressOf(UnzipControl* control, bool major, bool minor)
{
    Progress p;
    if (major)
        p.major = [control](const QString& text, int percent) {
            bool cancel = false;
            Q_EMIT control->UnZipMajorStatus(text, percent, cancel);
            return cancel;
        };
    if (minor)
        p.minor = [control](const QString& text, int percent) {
            bool cancel = false;
            Q_EMIT control->UnZipMinorStatus(text, percent, cancel);
            return cancel;
        };
    return p;
}

// Old results are dropped before any work, so after a failure next() reports a missing listing
// instead of stepping through a stale one. Without filtering, Filespec is ignored and the mask
// list is empty.
void UnzipControl::list(bool filtered)
{
    m_listing.reset();
    m_selection.clear();
    m_entryCount = 0;
    m_entryName.clear();
    m_entryNumber = 0;
    m_entrySize = 0;
    m_comment.clear();
    if (TestFlag) {
        const ZipResult tested = TestArchive(ZIPFile, progressOf(this, MajorStatusFlag, MinorStatusFlag));
        if (!tested.ok())
            return fail(tested.code, tested.text);
    }
    std::shared_ptr<const ArchiveListing> listing;
    const ZipResult r = ReadListing(ZIPFile, listing);
    if (!r.ok())
        return fail(r.code, r.text);
    const QStringList masks = filtered ? SplitNameList(Filespec) : QStringList();
    for (int i = 0; i < listing->entries.size(); ++i)
        if (MatchesMaskList(listing->entries[i].name, masks, RecurseFlag))
            m_selection.append(i);
    // Listing and selection must change together, since the indexes mean nothing for another
    // listing.
    m_listing = listing;
    m_entryCount = static_cast<int32_t>(m_selection.size());
    m_comment = listing->comment;
}

void UnzipControl::next()
{
    if (!m_listing)
        return fail(zeInternal, QStringLiteral("No entries were read: count or list them first."));
    // m_entryNumber is both the cursor and the 1-based position. With the selection {0, 3}, the
    // first call reads entry 0 and sets 1, the second reads entry 3 and sets 2. A third call
    // empties the name, leaves 2 and sets no error, so the empty name marks the end.
    if (m_entryNumber < m_selection.size()) {
        const ArchiveEntry& e = m_listing->entries[m_selection[m_entryNumber]];
        ++m_entryNumber;
        m_entryName = e.name;
        m_entrySize = static_cast<qint64>(e.size);
    } else {
        m_entryName.clear();
        m_entrySize = 0;
    }
}

void UnzipControl::extract()
{
    m_extracted = 0;
    m_skipped = 0;
    const Progress progress = progressOf(this, MajorStatusFlag, MinorStatusFlag);
    // With TestFlag the archive is tested without regard to Filespec or Destination, and both
    // counts stay 0.
    if (TestFlag) {
        const ZipResult tested = TestArchive(ZIPFile, progress);
        if (!tested.ok())
            fail(tested.code, tested.text);
        return;
    }
    zip_t* za = nullptr;
    const ZipResult opened = OpenForReading(ZIPFile, false, za);
    if (!opened.ok())
        return fail(opened.code, opened.text);
    // Closes the archive on each return below. Discarding suits an archive that was only read, as
    // nothing is to be written back.
    struct Closer {
        zip_t* za;
        ~Closer() { zip_discard(za); }
    } closer{za};
    const auto listing = ListingOfOpenArchive(za, ZIPFile);

    const QStringList masks = SplitNameList(Filespec);
    QList<int> chosen;
    for (int i = 0; i < listing->entries.size(); ++i)
        if (MatchesMaskList(listing->entries[i].name, masks, RecurseFlag))
            chosen.append(i);
    // A separate pass over the whole choice, ahead of any folder or file being made. Checking
    // inside the extraction loop would leave earlier entries on disk when a later one is refused.
    for (int i : chosen) {
        const ArchiveEntry& e = listing->entries[i];
        const QString reason = UnsafeEntryReason(e.name, e.isLink);
        if (!reason.isEmpty())
            return fail(zeUnsafeEntry, QStringLiteral("The entry '%1' of '%2' was refused because %3; "
                                                      "nothing was extracted.")
                                           .arg(e.name, ZIPFile, reason));
        if (e.encrypted)
            return fail(zeUnsupported, QStringLiteral("The entry '%1' of '%2' is encrypted; nothing was "
                                                      "extracted.")
                                           .arg(e.name, ZIPFile));
    }

    QString destination = Destination.trimmed();
    if (destination.isEmpty())
        destination = QDir::currentPath();
    destination = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    if (!QDir().mkpath(destination) || !QFileInfo(destination).isDir())
        return fail(zeCannotWriteFile, QStringLiteral("The folder '%1' could not be created.").arg(destination));

    if (progress.Major(StartStatusText(), 0))
        return fail(zeCancelled, QStringLiteral("The extraction was stopped."));
    const int count = static_cast<int>(chosen.size());
    for (int k = 0; k < count; ++k) {
        const ArchiveEntry& e = listing->entries[chosen[k]];
        // Folder entries count as items too. Three items report 0, 33 and 66 percent. With nothing
        // chosen the loop does not run, so there is no division by zero and the action succeeds
        // with no files.
        if (progress.Major(ItemStatusText(k + 1, count), k * 100 / count))
            return fail(zeCancelled, QStringLiteral("The extraction was stopped."));
        QString relative = NormalizedEntryName(e.name);
        // "docs/a.txt" becomes "a.txt". Entries from different folders can thus share one target,
        // and OverwriteFlag then decides between the earlier and the later one.
        if (!KeepFoldersFlag)
            relative = relative.section(u'/', -1);
        const QString target = destination + u'/' + relative;
        if (e.isFolder) {
            if (KeepFoldersFlag && !QDir().mkpath(target))
                return fail(zeCannotWriteFile, QStringLiteral("The folder '%1' could not be created.").arg(target));
            if (progress.Minor(e.name, 100))
                return fail(zeCancelled, QStringLiteral("The extraction was stopped."));
            continue;
        }
        // An archive need not hold entries for its folders, so the parent is made for each file.
        const QString parent = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(parent) || !QFileInfo(parent).isDir())
            return fail(zeCannotWriteFile, QStringLiteral("The folder '%1' could not be created.").arg(parent));
        struct stat st {};
        // lstat() looks at a link itself, so a dangling link counts as an existing file and a link
        // to a folder is not taken for a folder.
        if (::lstat(QFile::encodeName(target).constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                return fail(zeCannotWriteFile, QStringLiteral("Could not write '%1': a folder of that name "
                                                              "is in the way.")
                                                   .arg(target));
            if (!OverwriteFlag) {
                ++m_skipped;
                continue;
            }
        }
        // The first failure ends the job, but files already extracted stay and remain counted in
        // m_extracted.
        const ZipResult written = writeEntry(za, e, target, ZIPFile, progress);
        if (!written.ok())
            return fail(written.code, written.text);
        ++m_extracted;
    }
}

} // namespace zipctl
