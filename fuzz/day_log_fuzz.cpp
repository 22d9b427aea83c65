// Day logs: any bytes as a day's log file, read as the program reads it (a shared open, whole
// records, a part record at the end left), then its hour blocks indexed; and each 256-byte record
// decoded alone, whole and cut short. A whole record must encode back to the same bytes.
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "fuzz/DayFileInput.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = dayfileinput::WriteDayFile(QStringLiteral("LOG"), data, size);
    if (path.isEmpty())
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
