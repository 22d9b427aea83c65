#pragma once
// Reading a whole file of fixed-length records into a list, for the record kinds that keep no
// file open between reads.

#include "app/scheduling/RecordFile.h"
#include "platform/vbrt/Err.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Opens the file shared and read-only and decodes each whole record with decode(bytes, length).
// Returns 0 or the runtime's error number; records is left empty on an error.
template <typename Record, typename Decode>
int32_t ReadRecordFile(const QString& path, int recordLength, std::vector<Record>& records, Decode decode)
{
    records.clear();
    RecordFile file;
    const int32_t opened = file.Open(path, recordLength, RecordSharing::Shared, true);
    if (opened != 0)
        return opened;
    try {
        const QByteArray all = file.ReadAllRecords();
        const qsizetype count = all.size() / recordLength;
        records.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            records.push_back(decode(all.constData() + i * recordLength, qsizetype(recordLength)));
    } catch (const vbrt::VbError& error) {
        records.clear();
        const int32_t number = error.number();
        vbrt::Err().Clear();
        return number;
    }
    return 0;
}
