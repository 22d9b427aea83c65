/*
 * Keeps a small text journal of a change to day files, so that a change cut off half way can later
 * be finished or undone. A writer calls Begin(), fills in the contents and calls Write(), which
 * puts each version in place by a rename and holds an exclusive lock on it. ApplyJournalChanges
 * then renames staged files over their targets, while RollBackJournal removes them and restores
 * the other files listed. SettleJournals does the same for writers that stopped: a journal whose
 * lock can be taken has no living writer, and its Committed mark or the committed id decides the
 * direction. Both directions can be repeated after another stop.
 */
#include "app/scheduling/DayLogJournal.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFaults.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/GroupFolders.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sonavel_LogFiles {

namespace {

// Parse() compares this line byte for byte, so changing it makes journals already on disk
// unreadable to SettleJournals.
const QByteArray kHeader = QByteArrayLiteral("SONAVEL DAY-LOG JOURNAL 1");
const QString kJournalSuffix = QStringLiteral(".JNL");
// A version still being written has its own suffix, so the *.JNL listing in SettleJournals does
// not pick it up.
const QString kJournalBesideSuffix = QStringLiteral(".JNW");

// These words are stored on disk and read back by kindOfWord, so changing one makes existing
// journals with it fail to parse.
QByteArray kindWord(JournalKind kind)
{
    switch (kind) {
    case JournalKind::Run:
        return QByteArrayLiteral("run");
    case JournalKind::Unschedule:
        return QByteArrayLiteral("unschedule");
    case JournalKind::Edit:
        break;
    }
    return QByteArrayLiteral("edit");
}

// Looks the word up by running kindWord over the kinds, so both directions share one spelling. A
// new kind must be added to this list too, and `kind` is left untouched when nothing matches.
bool kindOfWord(const QByteArray& word, JournalKind& kind)
{
    for (const JournalKind k : {JournalKind::Run, JournalKind::Unschedule, JournalKind::Edit})
        if (word == kindWord(k)) {
            kind = k;
            return true;
        }
    return false;
}

// Percent-encoding turns a space into %20 and a line break into %0A, so a name stays one word on
// one line, which Parse() relies on when it splits by '\n' and ' '.
QByteArray nameBytes(const QString& name)
{
    return name.toUtf8().toPercentEncoding("._-");
}

// The name is checked after decoding, so an encoded separator such as %2F is refused as well.
// `name` is overwritten even when the result is false.
bool nameOf(const QByteArray& bytes, QString& name)
{
    name = QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
    return IsPlainJournalName(name);
}

QByteArray localName(const QString& folder, const QString& name)
{
    return QFile::encodeName(folder + QLatin1Char('/') + name);
}

// Takes an exclusive open-file lock without waiting; false (errno set) when another open holds one.
bool lockExclusive(int fd)
{
    // Zero start and length cover the whole file however it grows, and an open-file lock needs
    // l_pid to be 0. The lock belongs to the open, not the process, so it also holds between two
    // opens in this process. A write lock needs a descriptor open for writing.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Returns 0 or an errno value. Short writes go on from where they stopped: if 300 of 1000 bytes
// went out, the next pwrite takes the 700 left at `at` + 300. A write of nothing counts as EIO,
// since the loop would otherwise never end.
int writeAll(int fd, const QByteArray& data, off_t at)
{
    qsizetype done = 0;
    while (done < data.size()) {
        if (DayLogFaults::Fail(DayLogFaults::Operation::Write) != 0)
            return errno;
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// Flushes the folder's entries (renames, creations, removals) to the disk.
int syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is saved before the close, which could overwrite it.
    const int error = DayLogFaults::FaultyFsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Removes a file of the folder that is still empty, unless another open holds it.
void removeIfEmpty(const QString& folder, const QString& name)
{
    const QByteArray path = localName(folder, name);
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    // The size is read only once the lock is held, so a new day file that another writer has
    // locked but not yet filled is not removed. A file with even one byte stays.
    if (lockExclusive(fd) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(path.constData());
    ::close(fd);
}

// The day a day file's name stands for, for the reports; 0 when the name holds none.
QString dayTextOf(const QString& name)
{
    const std::optional<int32_t> day = DayOfLogFileName(name, vbrt::DateToOleDay(QDate::currentDate()));
    // A name that yields no day is returned as it is, so a report still says which file it means.
    if (!day)
        return name;
    return vbrt::FormatDate(double(*day), QStringLiteral("Long Date"));
}

QString rangeText(const JournalContents& contents)
{
    return GeneralFunctions::DayTimeToLongText(contents.RangeStart, 14) + QStringLiteral(" to ") +
           GeneralFunctions::DayTimeToLongText(contents.RangeEnd, 14);
}

} // namespace

// The name is the day file's name, the id and .CUT, joined by dots. The id keeps copies made by
// different writers apart in the same folder.
QString KeptDamagedName(const QString& dayFileName, const QString& id)
{
    return dayFileName + QLatin1Char('.') + id + QStringLiteral(".CUT");
}

// Accepts a single folder entry only. The journal's names are joined to its folder and then
// renamed or deleted, so a separator or ".." would reach outside that folder.
bool IsPlainJournalName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > 255)
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// Writes the form that Parse() reads: the header, one line per fact, then END. A new kind of line
// needs a branch in Parse() as well, which refuses words it does not know.
QByteArray JournalContents::Text() const
{
    QByteArray text = kHeader + '\n';
    text += "ID " + Id.toLatin1() + '\n';
    text += "KIND " + kindWord(Kind) + '\n';
    // Nine significant digits are enough for a float to read back as exactly the same value.
    text += "RANGE " + QByteArray::number(RangeStart.day) + ' ' +
            QByteArray::number(double(RangeStart.seconds), 'g', 9) + ' ' + QByteArray::number(RangeEnd.day) + ' ' +
            QByteArray::number(double(RangeEnd.seconds), 'g', 9) + '\n';
    for (const QString& name : Created)
        text += "CREATED " + nameBytes(name) + '\n';
    for (const JournalTestedItemFile& file : TestedItems) {
        text += "TIL " + nameBytes(file.Name) + ' ';
        // A negative length means the file did not exist when it was noted, which is different
        // from a length of 0: a rollback deletes the first and cuts the second to nothing.
        text += file.Length < 0 ? QByteArrayLiteral("ABSENT") : QByteArray::number(qlonglong(file.Length));
        if (!file.Tail.isEmpty())
            text += ' ' + file.Tail.toHex();
        text += '\n';
    }
    for (const JournalChange& change : Changes) {
        // An empty Staged name marks a removal; the same test tells the two apart when the changes
        // are applied or rolled back.
        if (change.Staged.isEmpty())
            text += "DELETE " + nameBytes(change.Target) + '\n';
        else
            text += "STAGED " + nameBytes(change.Staged) + ' ' + nameBytes(change.Target) + '\n';
    }
    if (Committed)
        text += "COMMITTED\n";
    // END comes last so that a text cut short is recognised: Parse() refuses a journal without it.
    text += "END\n";
    return text;
}

// Strict on purpose of use: an unknown word, a wrong word count or a bad value refuses the whole
// text, because the result decides which files are deleted. On false, `contents` may be partly
// filled and must not be used.
bool JournalContents::Parse(const QByteArray& text, JournalContents& contents)
{
    contents = JournalContents();
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 2 || lines.front() != kHeader)
        return false;
    bool ended = false;
    bool ranged = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // Text() ends with a line break after END, so the split leaves one empty line there;
        // anything else after END is refused.
        if (ended) {
            if (!line.isEmpty())
                return false;
            continue;
        }
        const QList<QByteArray> words = line.split(' ');
        const QByteArray& word = words.front();
        if (word == "END" && words.size() == 1) {
            ended = true;
        } else if (word == "ID" && words.size() == 2) {
            contents.Id = QString::fromLatin1(words[1]);
            // The id has to be a UUID of 36 characters, the form without braces that Begin()
            // creates, since it is also part of the file names.
            if (QUuid::fromString(contents.Id).isNull() || contents.Id.size() != 36)
                return false;
        } else if (word == "KIND" && words.size() == 2) {
            if (!kindOfWord(words[1], contents.Kind))
                return false;
        } else if (word == "RANGE" && words.size() == 5) {
            bool ok[4] = {};
            contents.RangeStart = {words[1].toInt(&ok[0]), words[2].toFloat(&ok[1])};
            contents.RangeEnd = {words[3].toInt(&ok[2]), words[4].toFloat(&ok[3])};
            ranged = ok[0] && ok[1] && ok[2] && ok[3];
            if (!ranged)
                return false;
        } else if (word == "CREATED" && words.size() == 2) {
            QString name;
            if (!nameOf(words[1], name))
                return false;
            contents.Created << name;
        } else if (word == "TIL" && (words.size() == 3 || words.size() == 4)) {
            JournalTestedItemFile file;
            if (!nameOf(words[1], file.Name))
                return false;
            if (words[2] != "ABSENT") {
                bool ok = false;
                file.Length = words[2].toLongLong(&ok);
                if (!ok || file.Length < 0)
                    return false;
            }
            if (words.size() == 4)
                file.Tail = QByteArray::fromHex(words[3]);
            // The tail is the end of the file's recorded content, so it cannot be longer than the
            // file, and an absent file has none. This keeps the offset Length - Tail.size() in
            // RollBackJournal from going negative.
            if (file.Length >= 0 ? file.Tail.size() > file.Length : !file.Tail.isEmpty())
                return false;
            contents.TestedItems.push_back(file);
        } else if (word == "STAGED" && words.size() == 3) {
            JournalChange change;
            if (!nameOf(words[1], change.Staged) || !nameOf(words[2], change.Target))
                return false;
            contents.Changes.push_back(change);
        } else if (word == "DELETE" && words.size() == 2) {
            JournalChange change;
            if (!nameOf(words[1], change.Target))
                return false;
            contents.Changes.push_back(change);
        } else if (word == "COMMITTED" && words.size() == 1) {
            contents.Committed = true;
        } else {
            return false;
        }
    }
    // A missing KIND line is not refused; the kind then keeps the default of JournalContents.
    return ended && ranged && !contents.Id.isEmpty();
}

// Only closes the file. A journal that was written and not removed stays in the folder, where
// SettleJournals can find it.
DayLogJournal::~DayLogJournal()
{
    Release();
}

// Starts fresh contents under a new id and returns 0 or the error of making the folder. No journal
// is on disk until Write(), so that has to come before the changes it is meant to cover.
int DayLogJournal::Begin(const QString& folder, JournalKind kind, const GeneralFunctions::DateTimePair& start,
                         const GeneralFunctions::DateTimePair& end)
{
    Release();
    const int made = paths::MakeFolders(folder);
    if (made != 0)
        return made;
    m_folder = folder;
    m_contents = JournalContents();
    m_contents.Id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_contents.Kind = kind;
    m_contents.RangeStart = start;
    m_contents.RangeEnd = end;
    return 0;
}

// Notes the file's length and the bytes of a part record at its end, for RollBackJournal to
// restore. It must run after Begin(), which sets the folder, and before the writer changes the
// file.
void DayLogJournal::AddTestedItemFile(const QString& name, int recordLength)
{
    JournalTestedItemFile file;
    file.Name = name;
    const QByteArray path = localName(m_folder, name);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) {
            file.Length = st.st_size;
            // With records of 300 bytes and a file of 1000, 1000 % 300 leaves 100, so the last 100
            // bytes are read from offset 900. These are kept because a writer that continues at a
            // record boundary would overwrite them.
            const int64_t part = recordLength > 0 ? file.Length % recordLength : 0;
            if (part > 0) {
                file.Tail.resize(qsizetype(part));
                if (::pread(fd, file.Tail.data(), size_t(part), off_t(file.Length - part)) != ssize_t(part))
                    file.Tail.clear();
            }
        }
        ::close(fd);
    }
    m_contents.TestedItems.push_back(file);
}

QString DayLogJournal::StagedNameOf(const QString& dayFileName) const
{
    return dayFileName + QLatin1Char('.') + m_contents.Id + QStringLiteral(".NEW");
}

QString DayLogJournal::KeptNameOf(const QString& dayFileName) const
{
    return KeptDamagedName(dayFileName, m_contents.Id);
}

QString DayLogJournal::Path() const
{
    return QDir(m_folder).filePath(m_contents.Id + kJournalSuffix);
}

int DayLogJournal::Write()
{
    // The folder is empty until Begin() has succeeded once.
    if (m_folder.isEmpty())
        return EINVAL;
    return writeVersion();
}

// Replaces the journal as a whole: the new version is written beside it, locked, flushed and then
// renamed over it. A stop at any step leaves either the old version or the new one under the
// journal's name.
int DayLogJournal::writeVersion()
{
    const QByteArray beside = localName(m_folder, m_contents.Id + kJournalBesideSuffix);
    const QByteArray target = localName(m_folder, m_contents.Id + kJournalSuffix);
    ::unlink(beside.constData());
    // O_EXCL insists on a new file, which is why a leftover of the same name is unlinked first.
    const int fd = ::open(beside.constData(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    (void)vbrt::KeepGroupBits(QFile::decodeName(beside), 0666, fd);
    // Locked before the rename, so the journal's name never leads to a file that another process
    // could lock and take for a dead writer's.
    int error = lockExclusive(fd) ? 0 : errno;
    if (error == 0)
        error = writeAll(fd, m_contents.Text(), 0);
    // Flushed before the rename; otherwise a power loss could leave the journal's name on content
    // that never reached the disk.
    if (error == 0 && DayLogFaults::FaultyFsync(fd) != 0)
        error = errno;
    if (error == 0 && ::rename(beside.constData(), target.constData()) != 0)
        error = errno;
    // m_fd is untouched here, so after a failure the earlier version, if there is one, is still in
    // place and still locked.
    if (error != 0) {
        ::unlink(beside.constData());
        ::close(fd);
        return error;
    }
    // The old version's lock is let go only now that the new, locked one has taken its name.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    // An error here means the folder could not be flushed; the new version is already in place and
    // held all the same.
    return syncFolder(m_folder);
}

std::vector<std::pair<JournalChange, int>> DayLogJournal::ApplyChanges()
{
    // Committed is not looked at here, so the caller must know that the change is decided. The
    // false marks a living writer's own call, which skips the Recovery fault point.
    return ApplyJournalChanges(m_folder, m_contents, false);
}

void DayLogJournal::RollBack()
{
    RollBackJournal(m_folder, m_contents, false);
}

void DayLogJournal::Remove()
{
    // Without an open journal there is nothing of this object's to delete. Otherwise the names go
    // first and the lock last, so nobody can settle the journal while it is being removed.
    if (m_fd < 0)
        return;
    ::unlink(localName(m_folder, m_contents.Id + kJournalSuffix).constData());
    ::unlink(localName(m_folder, m_contents.Id + kJournalBesideSuffix).constData());
    (void)syncFolder(m_folder);
    ::close(m_fd);
    // The contents are kept, and SettleJournals still reads them for its report after this call.
    m_fd = -1;
}

// Takes over the descriptor together with its lock; the caller must not close it afterwards.
void DayLogJournal::adopt(const QString& folder, const JournalContents& contents, int fd)
{
    Release();
    m_folder = folder;
    m_contents = contents;
    m_fd = fd;
}

// Closing the file drops its lock but leaves the journal on disk, so from here on SettleJournals
// may treat it as a stopped writer's.
void DayLogJournal::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Goes through all changes even when some fail and returns the failed ones with their errno. It
// can be run again: a removal that finds no file counts as done, and a change whose staged file is
// gone is skipped.
std::vector<std::pair<JournalChange, int>> ApplyJournalChanges(const QString& folder, const JournalContents& contents,
                                                               bool settling)
{
    const auto step = [settling] {
        if (settling)
            DayLogFaults::Reached(DayLogFaults::Point::Recovery);
    };
    std::vector<std::pair<JournalChange, int>> failures;
    QStringList targets;
    for (const JournalChange& change : contents.Changes) {
        targets << change.Target;
        step();
        const QByteArray target = localName(folder, change.Target);
        if (change.Staged.isEmpty()) {
            if (::unlink(target.constData()) != 0 && errno != ENOENT)
                failures.emplace_back(change, errno);
            continue;
        }
        const QByteArray staged = localName(folder, change.Staged);
        if (!paths::EntryExists(QFile::decodeName(staged)))
            continue; // put in place already
        // A failed rename leaves the staged file where it is, and its presence is what makes a
        // later run try this change again.
        if (DayLogFaults::FaultyRename(staged.constData(), target.constData()) != 0) {
            failures.emplace_back(change, errno);
            continue;
        }
        DayLogFaults::Reached(DayLogFaults::Point::Renamed);
    }
    // A created day that is no target was only opened, so its empty file goes. One that is a
    // target is left alone, since it has either been dealt with above or is waiting for another
    // try.
    for (const QString& name : contents.Created)
        if (!targets.contains(name))
            removeIfEmpty(folder, name);
    (void)syncFolder(folder);
    // The folder has been synced by now, so a caller that removes the journal on an empty list
    // does not do so ahead of that flush.
    return failures;
}

// Undoes what was done before the commit: staged files are deleted, the listed files get back
// their old length and tail, and created files that are still empty are removed. Each step finds
// nothing to do when repeated.
void RollBackJournal(const QString& folder, const JournalContents& contents, bool settling)
{
    const auto step = [settling] {
        if (settling)
            DayLogFaults::Reached(DayLogFaults::Point::Recovery);
    };
    for (const JournalChange& change : contents.Changes) {
        // A removal is carried out only when the changes are applied, so there is nothing to undo.
        if (change.Staged.isEmpty())
            continue;
        step();
        ::unlink(localName(folder, change.Staged).constData());
    }
    for (const JournalTestedItemFile& file : contents.TestedItems) {
        step();
        const QByteArray path = localName(folder, file.Name);
        // The file did not exist when it was noted, so whatever is there now was added since.
        if (file.Length < 0) {
            ::unlink(path.constData());
            continue;
        }
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            QByteArray tail(file.Tail.size(), '\0');
            // With a recorded length of 1000 and a tail of 100 bytes, the tail belongs at offset
            // 900.
            const off_t tailAt = off_t(file.Length - file.Tail.size());
            const bool tailKept =
                tail.isEmpty() || ::pread(fd, tail.data(), size_t(tail.size()), tailAt) == ssize_t(tail.size());
            // The tail is compared as well as the length, because a part record can be overwritten
            // without the length changing. A file that matches in both is not written at all.
            if (st.st_size != file.Length || !tailKept || tail != file.Tail) {
                if (::ftruncate(fd, off_t(file.Length)) == 0 && !file.Tail.isEmpty())
                    (void)writeAll(fd, file.Tail, tailAt);
                (void)DayLogFaults::FaultyFsync(fd);
            }
        }
        ::close(fd);
    }
    for (const QString& name : contents.Created) {
        step();
        removeIfEmpty(folder, name);
    }
    (void)syncFolder(folder);
}

namespace {

// A dead writer's journal, opened and locked; nothing when its writer lives or it is gone.
struct DeadJournal {
    // A plain descriptor that nothing closes by itself: whoever receives the DeadJournal must
    // close it or pass it to adopt(). Its lock keeps others from settling the same journal.
    int Fd = -1;
    JournalContents Contents;
    bool Readable = false;
};

// Yields a value only when the lock could be taken. An unreadable journal is returned too, with
// Readable false, so that the caller can report it.
std::optional<DeadJournal> openDead(const QString& folder, const QString& fileName)
{
    const QByteArray path = localName(folder, fileName);
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat held {};
    struct stat named {};
    // Locked, and still the file of that name (not one its writer removed or replaced meanwhile).
    if (!lockExclusive(fd) || ::fstat(fd, &held) != 0 || ::lstat(path.constData(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino || !S_ISREG(held.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    DeadJournal dead;
    dead.Fd = fd;
    // Reads at most 64 MiB (64 << 20 bytes), which bounds the memory a damaged or foreign file can
    // take.
    QByteArray text(qsizetype(std::min<off_t>(held.st_size, 64 << 20)), '\0');
    if (::pread(fd, text.data(), size_t(text.size()), 0) == ssize_t(text.size()))
        dead.Readable = JournalContents::Parse(text, dead.Contents) &&
                        fileName.compare(dead.Contents.Id + kJournalSuffix, Qt::CaseInsensitive) == 0;
    return dead;
}

// Looks at created files and change targets only; the tested item files do not count.
bool names(const JournalContents& contents, const QStringList& wanted)
{
    for (const QString& name : wanted) {
        if (contents.Created.contains(name, Qt::CaseInsensitive))
            return true;
        for (const JournalChange& change : contents.Changes)
            if (change.Target.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

void recordActivity(const JournalContents& contents, bool forward)
{
    GeneralFunctions::DebugLog(QStringLiteral("The day-log journal ") + contents.Id + QStringLiteral(" (") +
                                   QString::fromLatin1(kindWord(contents.Kind)) + QStringLiteral(", ") +
                                   rangeText(contents) + QStringLiteral(") of a writer that stopped was ") +
                                   (forward ? QStringLiteral("put in place") : QStringLiteral("rolled back")),
                               -1);
    // An edit has no entry in the directory history and appears in the debug log alone.
    if (contents.Kind == JournalKind::Run)
        Sonavel_FN::AddDirectoryHistory(64, 101, QStringLiteral("Schedule Logs"), rangeText(contents), forward ? 1 : 0);
    else if (contents.Kind == JournalKind::Unschedule)
        Sonavel_FN::AddDirectoryHistory(64, 102, QStringLiteral("UnSchedule Logs"), rangeText(contents),
                                        forward ? 1 : 0);
}

} // namespace

QString UnplacedChangeText(const QString& folder, const JournalChange& change, int error)
{
    return QStringLiteral("The day log of ") + dayTextOf(change.Target) + QStringLiteral(" (") +
           QDir(folder).filePath(change.Target) + QStringLiteral(") could not be put in place: ") +
           QString::fromLocal8Bit(::strerror(error)) + QStringLiteral(" (error ") +
           QString::number(paths::ErrorNumberOfErrno(error)) + QStringLiteral(").");
}

// Settles the journals of stopped writers in name order. An empty `naming` takes them all;
// otherwise only those that name one of the given day files. Journals of living writers are
// skipped without a word, and a missing folder gives an empty result.
JournalSettling SettleJournals(const QString& folder, const QString& committedId, const QStringList& naming)
{
    JournalSettling settling;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return settling;
    const QStringList journals =
        dir.entryList({QStringLiteral("*") + kJournalSuffix}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& fileName : journals) {
        std::optional<DeadJournal> dead = openDead(folder, fileName);
        if (!dead)
            continue;
        // Tested before the `naming` filter, since the days an unreadable journal names cannot be
        // known.
        if (!dead->Readable) {
            ::close(dead->Fd);
            settling.Problems << QStringLiteral("The journal ") + dir.filePath(fileName) +
                                     QStringLiteral(" cannot be read; it was left as it is.");
            continue;
        }
        if (!naming.isEmpty() && !names(dead->Contents, naming)) {
            ::close(dead->Fd);
            continue;
        }
        DayLogJournal journal;
        // From here the journal object owns the descriptor, so the paths below end in Remove() or
        // Release() and not in a close.
        journal.adopt(folder, dead->Contents, dead->Fd);
        // The id covers a writer that stopped between its database commit and marking its journal:
        // the file has no COMMITTED line yet, but the database names it. With an empty
        // `committedId` only the mark counts.
        const bool forward = journal.Contents().Committed || (!committedId.isEmpty() && journal.Id() == committedId);
        if (!forward) {
            RollBackJournal(folder, journal.Contents(), true);
            journal.Remove();
            ++settling.Back;
            recordActivity(journal.Contents(), false);
            continue;
        }
        // Marked committed first, so that a later commit of another writer cannot turn it back.
        if (!journal.Contents().Committed) {
            journal.Contents().Committed = true;
            (void)journal.Write();
        }
        const std::vector<std::pair<JournalChange, int>> failures =
            ApplyJournalChanges(folder, journal.Contents(), true);
        if (failures.empty()) {
            journal.Remove();
            ++settling.Forward;
            recordActivity(journal.Contents(), true);
            continue;
        }
        // The journal is released, not removed, so the next settling finds it again and retries
        // the changes whose staged files are still there.
        for (const auto& [change, error] : failures) {
            settling.Problems << UnplacedChangeText(folder, change, error);
            settling.Unsettled << change.Target;
        }
        journal.Release();
    }
    // A journal version whose writer died before it was renamed in, and whose journal is gone.
    const QStringList besides = dir.entryList({QStringLiteral("*") + kJournalBesideSuffix},
                                              QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& fileName : besides) {
        // Where the journal itself was listed, the version beside it is left to that journal's own
        // Write() or Remove(), which both delete it.
        if (journals.contains(fileName.left(fileName.size() - kJournalBesideSuffix.size()) + kJournalSuffix))
            continue;
        // Only the lock matters here. Readable is false for every such file, because openDead
        // expects the .JNL suffix, and its content is not needed to delete it.
        std::optional<DeadJournal> dead = openDead(folder, fileName);
        if (!dead)
            continue;
        ::unlink(localName(folder, fileName).constData());
        ::close(dead->Fd);
    }
    return settling;
}

// Gives the id stored under kLastCommittedRunSetting, or an empty text when no database or
// settings table is open. Passed to SettleJournals, an empty text matches no journal.
QString CommittedRun()
{
    clsSVDatabase* db = ProgramDatabase();
    if (!db || !db->tbSVSettings)
        return QString();
    return DAO_DatabaseFunctions::GetDatabaseSetting(db->tbSVSettings, kLastCommittedRunSetting, QString()).toString();
}

} // namespace Sonavel_LogFiles
