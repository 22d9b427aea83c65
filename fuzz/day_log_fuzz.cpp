// Day logs: any bytes as a day's log file, read as the program reads it (a shared open, whole
// records, a part record at the end left), then its hour blocks indexed; and each 256-byte record
// decoded alone, whole and cut short. A whole record must encode back to the same bytes.
#include "app/database/Sonavel_LogFileNames.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/RecordFile.h"
#include "fuzz/support/FuzzSupport.h"

#include <QDir>

#include <cstdlib>

namespace {

constexpr int32_t kDay = 38061; // 15 March 2004

// The open database's file is the private folder's station.mdb (only its path is used), so the
// day files live in its station/LOGS.
void useStation()
{
    static const bool done = [] {
        QString db = fuzzsupport::PathIn("station.mdb");
        Sonavel_LogFiles::SetOpenDatabaseFileSource([db] { return db; });
        QDir().mkpath(fuzzsupport::PathIn("station/LOGS"));
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useStation();
    const QString path = Sonavel_LogFiles::GetLogFilePath(kDay, "LOG");
    const QString local = LocalRecordPath(path);
    if (fuzzsupport::WriteInput(QDir(fuzzsupport::Folder()).relativeFilePath(local), data, size).isEmpty())
        return 0;
    int32_t error = 0;
    const auto contents = Sonavel_LogFiles::ReadDayLog(path, &error);
    if (error != 0 || contents.Entries.size() != size / LogEntry::kSize ||
        contents.Partial != (size % LogEntry::kSize != 0))
        std::abort(); // every whole record is read, a part record noted
    const auto blocks = Sonavel_LogFiles::IndexHours(contents.Entries);
    for (int hour = 0; hour < 24; ++hour)
        Sonavel_LogFiles::FindHour(blocks, hour);

    const char* bytes = reinterpret_cast<const char*>(data);
    for (size_t at = 0; at < size; at += LogEntry::kSize) {
        const qsizetype length = static_cast<qsizetype>(std::min<size_t>(LogEntry::kSize, size - at));
        const LogEntry entry = LogEntry::Decode(bytes + at, length);
        entry.Text.Trimmed();
        entry.SecondText.Trimmed();
        if (length == LogEntry::kSize && entry.Encode() != QByteArray(bytes + at, length))
            std::abort();
    }
    return 0;
}
