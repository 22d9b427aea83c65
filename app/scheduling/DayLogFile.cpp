#include "app/scheduling/DayLogFile.h"

#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/FileNumbers.h"

#include <QFile>
#include <QFileInfo>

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
    bool Done = false; // put in place (or removed) by the commit
};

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
    staged->Entries = staged->Read.Entries;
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

// Writes the entries into a new file beside the day file and renames it over the day file.
// Returns 0, or an errno value; `beside` gets the new file's path when it was left in place.
int replaceDayFile(const QString& localPath, const std::vector<LogEntry>& entries, int oldFd, QString& beside)
{
    const QFileInfo info(localPath);
    QByteArray name = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                                        QLatin1Char('.') + info.suffix() + QStringLiteral(".XXXXXX.TMP"));
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(oldFd, &st) == 0)
        (void)::fchmod(fd, st.st_mode & 07777);
    QByteArray data;
    data.reserve(qsizetype(entries.size()) * LogEntry::kSize);
    for (const LogEntry& entry : entries)
        data.append(entry.Encode());
    qsizetype done = 0;
    int error = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(name.constData());
        return error;
    }
    if (::rename(name.constData(), QFile::encodeName(localPath).constData()) != 0) {
        error = errno;
        beside = QFile::decodeName(name);
        return error;
    }
    return 0;
}

} // namespace

bool DayLogRewrite::Commit()
{
    m_failures.clear();
    m_failureErrors.clear();
    m_leftBeside.clear();
    m_replaced.clear();
    for (auto& [d, staged] : m_days) {
        if (staged->Unchanged)
            continue;
        staged->Done = true;
        const QString local = staged->Handle.LocalPath();
        if (staged->Remove || staged->Entries.empty()) {
            if (::unlink(QFile::encodeName(local).constData()) == 0 || errno == ENOENT) {
                m_replaced.push_back(d);
            } else {
                m_failures.push_back(d);
                m_failureErrors.push_back(paths::ErrorNumberOfErrno(errno));
            }
            continue;
        }
        QString beside;
        const int error =
            replaceDayFile(local, staged->Entries, vbrt::FileDescriptor(staged->Handle.FileNumber()), beside);
        if (error == 0) {
            m_replaced.push_back(d);
        } else {
            staged->Done = false;
            m_failures.push_back(d);
            m_failureErrors.push_back(paths::ErrorNumberOfErrno(error));
            if (!beside.isEmpty())
                m_leftBeside.push_back(beside);
        }
    }
    Discard();
    return m_failures.empty();
}

void DayLogRewrite::Discard()
{
    for (auto& [d, staged] : m_days) {
        // A day that had no file was created empty to hold its lock; it goes again.
        if (!staged->Done && !staged->Existed && staged->Handle.IsOpen() && staged->Handle.ByteLength() == 0)
            ::unlink(QFile::encodeName(staged->Handle.LocalPath()).constData());
        staged->Handle.Close();
    }
    m_days.clear();
}

} // namespace Sonavel_LogFiles
