#pragma once
// Day files in a test's own folder: the open database's file is the test folder's station.mdb
// (only its path is used), so its day files live in the test folder's station/LOGS.

#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_LogFiles.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

namespace daylogtest {

inline constexpr int32_t kDay = 38061; // 15 March 2004

class DayLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString db = testsupport::TestPath(QStringLiteral("station.mdb"));
        Sonavel_LogFiles::SetOpenDatabaseFileSource([db] { return db; });
        QDir().mkpath(testsupport::TestPath(QStringLiteral("station/LOGS")));
    }

    static QString DayPath(int32_t day, const QString& kind = QStringLiteral("LOG"))
    {
        return Sonavel_LogFiles::GetLogFilePath(day, kind);
    }
    static QString LocalDayPath(int32_t day, const QString& kind = QStringLiteral("LOG"))
    {
        return LocalRecordPath(DayPath(day, kind));
    }
};

// An entry of the hour: Hour Start when kind is 98; `tag` goes into Text and Number.
inline LogEntry Entry(int32_t day, int hour, int32_t kind, int tag = 0)
{
    LogEntry e;
    e.Hour = {day, float(hour) * 3600.0f};
    e.Kind = kind;
    e.Number = tag;
    if (tag != 0)
        e.Text.Set(QString::number(tag));
    return e;
}

// An hour block: Hour Start then `count` songs tagged hour x 100 + n + base.
inline std::vector<LogEntry> Hour(int32_t day, int hour, int count, int base = 0)
{
    std::vector<LogEntry> block{Entry(day, hour, kEntryHourStart)};
    for (int n = 1; n <= count; ++n)
        block.push_back(Entry(day, hour, kEntrySong, base + hour * 100 + n));
    return block;
}

inline std::vector<LogEntry> Concat(std::initializer_list<std::vector<LogEntry>> parts)
{
    std::vector<LogEntry> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline void WriteFile(const QString& localPath, const std::vector<LogEntry>& entries, const QByteArray& tail = {})
{
    QFile f(localPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const LogEntry& e : entries)
        f.write(e.Encode());
    f.write(tail);
}

inline std::vector<LogEntry> ReadFile(const QString& localPath)
{
    QFile f(localPath);
    std::vector<LogEntry> entries;
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray data = f.readAll();
    for (qsizetype o = 0; o + 256 <= data.size(); o += 256)
        entries.push_back(LogEntry::Decode(data.mid(o, 256)));
    return entries;
}

// Kind and Number of each entry, for compact comparisons: "98:0 7:601 ...".
inline QString Shape(const std::vector<LogEntry>& entries)
{
    QStringList parts;
    for (const LogEntry& e : entries)
        parts << QStringLiteral("%1@%2:%3").arg(e.Kind).arg(int(e.Hour.seconds / 3600)).arg(e.Number);
    return parts.join(QLatin1Char(' '));
}

} // namespace daylogtest
