#include "app/scheduling/DayLogFile.h"

#include "app/common/GeneralFunctionsErrors.h"

#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/DayLogJournal.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/GroupFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Sonavel_LogFiles {

DayLogContents ReadDayLogEntries(const RecordFile& file)
{
    DayLogContents contents;
    const QByteArray data = file.ReadAllRecords();
    const qsizetype count = data.size() / LogEntry::kSize;
    contents.Entries.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        contents.Entries.push_back(LogEntry::Decode(data.constData() + i * LogEntry::kSize, LogEntry::kSize));
    contents.Partial = !file.IsWhole();
    return contents;
}

DayLogContents ReadDayLog(const QString& path, int32_t* error)
{
    RecordFile file;
    const int32_t result = file.Open(path, LogEntry::kSize, RecordSharing::Shared, true);
    if (error)
        *error = result;
    if (result != 0)
        return DayLogContents();
    return ReadDayLogEntries(file);
}

std::vector<int> HoursLostByCut(const DayLogContents& contents, const std::array<int, 24>& marks)
{
    std::vector<int> lost;
    if (!contents.Partial)
        return lost;
    const std::vector<HourBlock> blocks = IndexHours(contents.Entries);
    const int cutHour = CutHour(contents);
    for (int h = 0; h < 24; ++h) {
        if (marks[size_t(h)] < 1 || marks[size_t(h)] > 5)
            continue;
        if (h == cutHour || !FindHour(blocks, h))
            lost.push_back(h);
    }
    return lost;
}

int CutHour(const DayLogContents& contents)
{
    if (!contents.Partial)
        return -1;
    const std::vector<HourBlock> blocks = IndexHours(contents.Entries);
    return blocks.empty() ? -1 : int(std::floor(blocks.back().Hour.seconds / 3600.0f));
}

std::vector<HourBlock> IndexHours(const std::vector<LogEntry>& entries)
{
    std::vector<HourBlock> blocks;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].Kind != kEntryHourStart)
            continue;
        if (!blocks.empty())
            blocks.back().End = i;
        blocks.push_back(HourBlock{entries[i].Hour, i, entries.size()});
    }
    return blocks;
}

const HourBlock* FindHour(const std::vector<HourBlock>& blocks, int hour)
{
    const float seconds = float(hour) * 3600.0f;
    for (const HourBlock& block : blocks) {
        if (block.Hour.seconds == seconds)
            return &block;
    }
    return nullptr;
}

void WriteDayLogEntries(RecordFile& file, const std::vector<LogEntry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
        file.Write(int64_t(i) + 1, entries[i].Encode());
    file.Truncate(int64_t(entries.size()));
}

struct DayLogRewrite::Day {
    QString Path;
    RecordFile Handle;
    DayLogContents Read;
    std::vector<LogEntry> Entries;
    bool Existed = false;
    bool Remove = false;
    bool Unchanged = false;
    bool Done = false;           // put in place (or removed) by the commit
    QString Staged;              // the staged file's name once prepared
    QString Local;               // the day file's local path
    RecordFile* Owner = nullptr; // the caller's open that the day was staged from (StageHeld)
    RecordFile Reopened;         // the owner's shared open of the new file, before its rename
};

namespace {

// Settles the journals of stopped writers that name the day file; false when one of them stays
// (its change could not be put in place). `journalsInFolder` keeps whether the folder held any
// journal at all, looked at once.
bool settleJournalsNaming(const QString& localPath, std::optional<bool>& journalsInFolder)
{
    const QFileInfo info(localPath);
    if (!journalsInFolder)
        journalsInFolder =
            !QDir(info.absolutePath()).entryList({QStringLiteral("*.JNL")}, QDir::Files | QDir::Hidden).isEmpty();
    if (!*journalsInFolder)
        return true;
    const JournalSettling settled = SettleJournals(info.absolutePath(), CommittedRun(), {info.fileName()});
    for (const QString& problem : settled.Problems)
        GeneralFunctions::DebugLog(problem, -1);
    return !settled.Unsettled.contains(info.fileName(), Qt::CaseInsensitive);
}

} // namespace

DayLogRewrite::DayLogRewrite(QString kind) : m_kind(std::move(kind))
{
}

DayLogRewrite::~DayLogRewrite()
{
    Discard();
}

DayLogRewrite::Day& DayLogRewrite::day(int32_t d)
{
    const auto it = m_days.find(d);
    if (it == m_days.end())
        throw std::logic_error("day not staged");
    return *it->second;
}

const DayLogRewrite::Day& DayLogRewrite::day(int32_t d) const
{
    const auto it = m_days.find(d);
    if (it == m_days.end())
        throw std::logic_error("day not staged");
    return *it->second;
}

int32_t DayLogRewrite::Stage(int32_t d)
{
    if (m_days.count(d))
        return 0;
    const QString path = GetLogFilePath(d, m_kind);
    if (d <= 0 || path.isEmpty())
        return vbrt::errBadFileName;
    const QString local = LocalRecordPath(path);
    if (!local.isEmpty() && !settleJournalsNaming(local, m_journalsInFolder))
        return vbrt::errPermissionDenied;
    auto staged = std::make_unique<Day>();
    staged->Path = path;
    const int32_t error = staged->Handle.Open(path, LogEntry::kSize, RecordSharing::Exclusive);
    if (error != 0)
        return error;
    try {
        staged->Existed = staged->Handle.ByteLength() > 0;
        staged->Read = ReadDayLogEntries(staged->Handle);
    } catch (const vbrt::VbError& failure) {
        vbrt::Err().Clear();
        return failure.number();
    }
    // The day is held, locked, until the set is committed or discarded, without one of the
    // runtime's numbers: a set may hold any number of days.
    const int32_t held = staged->Handle.ReleaseNumber();
    if (held != 0)
        return held;
    staged->Entries = staged->Read.Entries;
    staged->Local = staged->Handle.LocalPath();
    m_days.emplace(d, std::move(staged));
    return 0;
}

namespace {

// Converts the lock of the file's open (F_RDLCK shared, F_WRLCK exclusive) without letting it go in
// between. Returns 0, or 70 while another open's lock stands in the way (the open keeps its lock).
int32_t convertLock(const RecordFile& file, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    fl.l_pid = 0;
    while (::fcntl(file.Descriptor(), F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EACCES || errno == EBADF)
            return vbrt::errPermissionDenied;
        return paths::ErrorNumberOfErrno(errno);
    }
    return 0;
}

} // namespace

int32_t DayLogRewrite::StageHeld(int32_t d, RecordFile& held)
{
    if (m_days.count(d) || !held.IsOpen())
        return vbrt::errPermissionDenied;
    const QString path = GetLogFilePath(d, m_kind);
    if (d <= 0 || path.isEmpty())
        return vbrt::errBadFileName;
    const QString local = LocalRecordPath(path);
    // The open must be of the day file itself (a new file put in place keeps its open's name).
    struct stat onDisk {};
    struct stat opened {};
    if (local.isEmpty() || held.RecordLength() != LogEntry::kSize ||
        ::stat(QFile::encodeName(local).constData(), &onDisk) != 0 || ::fstat(held.Descriptor(), &opened) != 0 ||
        onDisk.st_dev != opened.st_dev || onDisk.st_ino != opened.st_ino)
        return vbrt::errBadFileName;
    if (!settleJournalsNaming(local, m_journalsInFolder))
        return vbrt::errPermissionDenied;
    const int32_t locked = convertLock(held, F_WRLCK);
    if (locked != 0)
        return locked;
    auto staged = std::make_unique<Day>();
    staged->Path = path;
    try {
        staged->Existed = held.ByteLength() > 0;
        staged->Read = ReadDayLogEntries(held);
    } catch (const vbrt::VbError& failure) {
        vbrt::Err().Clear();
        (void)convertLock(held, F_RDLCK);
        return failure.number();
    }
    if (held.FileNumber() != 0) {
        const int32_t released = held.ReleaseNumber();
        if (released != 0) {
            (void)convertLock(held, F_RDLCK);
            return released;
        }
    }
    staged->Handle = std::move(held);
    // Only the holder's address is kept: the open goes back into that object at the commit.
    staged->Owner = &held; // NOLINT(bugprone-use-after-move)
    staged->Entries = staged->Read.Entries;
    staged->Local = local;
    m_days.emplace(d, std::move(staged));
    return 0;
}

bool DayLogRewrite::IsStaged(int32_t d) const
{
    return m_days.count(d) != 0;
}

QString DayLogRewrite::Path(int32_t d) const
{
    return day(d).Path;
}

RecordFile& DayLogRewrite::Handle(int32_t d)
{
    return day(d).Handle;
}

const DayLogContents& DayLogRewrite::Read(int32_t d) const
{
    return day(d).Read;
}

std::vector<LogEntry>& DayLogRewrite::Entries(int32_t d)
{
    return day(d).Entries;
}

bool DayLogRewrite::Existed(int32_t d) const
{
    return day(d).Existed;
}

void DayLogRewrite::SetRemove(int32_t d, bool remove)
{
    day(d).Remove = remove;
}

void DayLogRewrite::SetUnchanged(int32_t d, bool unchanged)
{
    day(d).Unchanged = unchanged;
}

std::vector<int32_t> DayLogRewrite::Days() const
{
    std::vector<int32_t> days;
    for (const auto& entry : m_days)
        days.push_back(entry.first);
    return days;
}

namespace {

// Writes the bytes into a new file of the given name (created new, with the day file's mode),
// flushed to the disk. Returns 0 or an errno value; a file that could not be written whole is
// removed again.
int writeNewFile(const QByteArray& name, const QByteArray& data, int oldFd)
{
    const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(oldFd, &st) == 0)
        (void)::fchmod(fd, st.st_mode & 07777);
    (void)vbrt::KeepGroupBits(QFile::decodeName(name), 0666, fd);
    qsizetype done = 0;
    int error = 0;
    while (done < data.size()) {
        const ssize_t n = DayLogFaults::FaultyWrite(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    if (error == 0 && DayLogFaults::FaultyFsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

// Writes the entries into a new day file of the given name (see writeNewFile).
int writeDayFile(const QByteArray& name, const std::vector<LogEntry>& entries, int oldFd)
{
    QByteArray data;
    data.reserve(qsizetype(entries.size()) * LogEntry::kSize);
    for (const LogEntry& entry : entries)
        data.append(entry.Encode());
    return writeNewFile(name, data, oldFd);
}

// Keeps a copy of the damaged day file of the open under the name given (a new file). Returns 0
// or an errno value.
int keepDamagedCopy(const RecordFile& file, const QByteArray& name)
{
    QByteArray data;
    try {
        data = file.ReadAllRecords() + file.Read(file.RecordCount() + 1);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return EIO;
    }
    return writeNewFile(name, data, file.Descriptor());
}

// Opens a new day file (by its local name) shared, read-write, for the caller that staged its day
// from its own open, and lets the runtime's number go. Returns 0 or the runtime's error number.
int32_t reopenShared(RecordFile& file, const QByteArray& local)
{
    const int32_t error = file.Open(QFile::decodeName(local), LogEntry::kSize, RecordSharing::Shared);
    if (error != 0)
        return error;
    const int32_t released = file.ReleaseNumber();
    if (released != 0)
        file.Close();
    return released;
}

// Writes the entries into a new file beside the day file and renames it over the day file.
// Returns 0, or an errno value; `beside` gets the new file's path when it was left in place.
// With `reopen` the new file is opened shared into it before the rename.
int replaceDayFile(const QString& localPath, const std::vector<LogEntry>& entries, int oldFd, QString& beside,
                   RecordFile* reopen)
{
    const QFileInfo info(localPath);
    QByteArray name = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                                        QLatin1Char('.') + info.suffix() + QStringLiteral(".XXXXXX.TMP"));
    const int reserved = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (reserved < 0)
        return errno;
    ::close(reserved);
    ::unlink(name.constData());
    int error = writeDayFile(name, entries, oldFd);
    if (error != 0)
        return error;
    if (reopen && reopenShared(*reopen, name) != 0) {
        ::unlink(name.constData());
        return EACCES;
    }
    if (DayLogFaults::FaultyRename(name.constData(), QFile::encodeName(localPath).constData()) != 0) {
        error = errno;
        beside = QFile::decodeName(name);
        if (reopen)
            reopen->Close();
        return error;
    }
    return 0;
}

} // namespace

int32_t DayLogRewrite::Prepare(DayLogJournal& journal)
{
    // The journal names every staged file before the first is written, so that a stop while they
    // are written leaves none the journal does not know of (rolling back removes what there is).
    std::vector<JournalChange> changes;
    struct Write {
        int32_t day;
        Day* staged;
        QString name;
        QByteArray local;
    };
    std::vector<Write> writes;
    m_prepareFailure = PrepareFailure();
    for (auto& [d, staged] : m_days) {
        if (staged->Unchanged)
            continue;
        const QFileInfo info(staged->Local);
        if (staged->Remove || staged->Entries.empty()) {
            changes.push_back({QString(), info.fileName()});
            continue;
        }
        const QString name = journal.StagedNameOf(info.fileName());
        writes.push_back({d, staged.get(), name, QFile::encodeName(info.absolutePath() + QLatin1Char('/') + name)});
        changes.push_back({name, info.fileName()});
    }
    std::vector<JournalChange>& named = journal.Contents().Changes;
    named.insert(named.begin(), changes.begin(), changes.end());
    const int error = journal.Write();
    if (error != 0) {
        named.erase(named.begin(), named.begin() + qsizetype(changes.size()));
        m_prepareFailure = {0, journal.Path(), 0};
        return paths::ErrorNumberOfErrno(error);
    }
    m_journal = &journal;
    m_kept.clear();
    for (auto& [d, staged] : m_days) {
        if (staged->Unchanged || !staged->Read.Partial)
            continue;
        const QFileInfo info(staged->Local);
        const QString kept = journal.KeptNameOf(info.fileName());
        const QByteArray local = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + kept);
        const int copied = keepDamagedCopy(staged->Handle, local);
        if (copied != 0) {
            m_prepareFailure = {d, QFile::decodeName(local), staged->Handle.ByteLength()};
            return paths::ErrorNumberOfErrno(copied);
        }
        m_kept[d] = kept;
    }
    for (const auto& [d, staged, name, local] : writes) {
        ::unlink(local.constData());
        staged->Staged = name;
        const int written = writeDayFile(local, staged->Entries, staged->Handle.Descriptor());
        if (written != 0) {
            m_prepareFailure = {d, QFile::decodeName(local), qint64(staged->Entries.size()) * LogEntry::kSize};
            return paths::ErrorNumberOfErrno(written);
        }
        if (staged->Owner) {
            const int32_t reopened = reopenShared(staged->Reopened, local);
            if (reopened != 0) {
                m_prepareFailure = {d, QFile::decodeName(local), 0};
                return reopened;
            }
        }
        DayLogFaults::Reached(DayLogFaults::Point::Writing);
    }
    return 0;
}

bool DayLogRewrite::Commit()
{
    m_failures.clear();
    m_failureErrors.clear();
    m_leftBeside.clear();
    m_replaced.clear();
    m_unplaced.clear();
    if (m_journal) {
        // Prepared: the staged files are renamed into place (and the journal's other changes done).
        DayLogJournal& journal = *m_journal;
        m_journal = nullptr;
        m_unplaced = journal.ApplyChanges();
        for (auto& [d, staged] : m_days) {
            if (staged->Unchanged)
                continue;
            const QString name = QFileInfo(staged->Local).fileName();
            const auto failed = std::find_if(m_unplaced.begin(), m_unplaced.end(),
                                             [&](const auto& failure) { return failure.first.Target == name; });
            staged->Done = failed == m_unplaced.end();
            if (staged->Done) {
                m_replaced.push_back(d);
            } else {
                m_failures.push_back(d);
                m_failureErrors.push_back(paths::ErrorNumberOfErrno(failed->second));
                m_leftBeside.push_back(QFileInfo(staged->Local).absolutePath() + QLatin1Char('/') + staged->Staged);
            }
        }
        Discard();
        return m_unplaced.empty();
    }
    // A damaged day that is rewritten (not one to remove) is first kept beside as a copy, under an
    // id of this commit, as a journal writer keeps it.
    m_kept.clear();
    QString keptId;
    for (auto& [d, staged] : m_days) {
        if (staged->Unchanged)
            continue;
        staged->Done = true;
        const QString local = staged->Local;
        const QFileInfo info(local);
        if (staged->Read.Partial && !staged->Remove) {
            if (keptId.isEmpty())
                keptId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            const QString kept = KeptDamagedName(info.fileName(), keptId);
            const int copied =
                keepDamagedCopy(staged->Handle, QFile::encodeName(info.absolutePath() + QLatin1Char('/') + kept));
            if (copied != 0) {
                staged->Done = false;
                m_failures.push_back(d);
                m_failureErrors.push_back(paths::ErrorNumberOfErrno(copied));
                continue;
            }
            m_kept[d] = kept;
        }
        if (staged->Remove || staged->Entries.empty()) {
            if (::unlink(QFile::encodeName(local).constData()) == 0 || errno == ENOENT) {
                m_replaced.push_back(d);
            } else {
                m_failures.push_back(d);
                m_failureErrors.push_back(paths::ErrorNumberOfErrno(errno));
                dropKeptCopy(d, info.absolutePath());
            }
            continue;
        }
        QString beside;
        const int error = replaceDayFile(local, staged->Entries, staged->Handle.Descriptor(), beside,
                                         staged->Owner ? &staged->Reopened : nullptr);
        if (error == 0) {
            m_replaced.push_back(d);
        } else {
            staged->Done = false;
            m_failures.push_back(d);
            m_failureErrors.push_back(paths::ErrorNumberOfErrno(error));
            if (!beside.isEmpty())
                m_leftBeside.push_back(beside);
            dropKeptCopy(d, info.absolutePath());
        }
    }
    Discard();
    return m_failures.empty();
}

void DayLogRewrite::dropKeptCopy(int32_t d, const QString& folder)
{
    // The day keeps its damaged file: the copy of it is not needed.
    if (const auto kept = m_kept.find(d); kept != m_kept.end()) {
        ::unlink(QFile::encodeName(folder + QLatin1Char('/') + kept->second).constData());
        m_kept.erase(kept);
    }
}

void DayLogRewrite::Discard()
{
    // Prepared and not committed: the staged files go again (the journal's writer settles the rest).
    const bool prepared = m_journal != nullptr;
    m_journal = nullptr;
    for (auto& [d, staged] : m_days) {
        const QString folder = QFileInfo(staged->Local).absolutePath() + QLatin1Char('/');
        if (prepared && !staged->Staged.isEmpty())
            ::unlink(QFile::encodeName(folder + staged->Staged).constData());
        if (const auto kept = m_kept.find(d); prepared && kept != m_kept.end()) {
            ::unlink(QFile::encodeName(folder + kept->second).constData());
            m_kept.erase(kept);
        }
        if (staged->Owner) {
            // The caller's open goes back to it: the new file's when the day was replaced, else its
            // own, shared again (closed when the day was removed).
            const bool replaced = staged->Done && staged->Reopened.IsOpen();
            if (!replaced)
                staged->Reopened.Close();
            if (replaced || (staged->Done && staged->Handle.IsOpen())) {
                staged->Handle.Close();
                *staged->Owner = std::move(staged->Reopened);
            } else {
                (void)convertLock(staged->Handle, F_RDLCK);
                *staged->Owner = std::move(staged->Handle);
            }
            continue;
        }
        // A day that had no file was created empty to hold its lock; it goes again.
        if (!staged->Done && !staged->Existed && staged->Handle.IsOpen() && staged->Handle.ByteLength() == 0)
            ::unlink(QFile::encodeName(staged->Local).constData());
        staged->Handle.Close();
    }
    m_days.clear();
}

} // namespace Sonavel_LogFiles
