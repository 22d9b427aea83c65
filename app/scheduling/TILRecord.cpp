#include "app/scheduling/TILRecord.h"

#include "app/scheduling/RecordBytes.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/vbrt/Err.h"

#include <QFileInfo>

#include <algorithm>

#include <cstring>

namespace {

constexpr int kCodes = 32;
constexpr int kFirstDetails = 160;
constexpr int kSecondDetails = 416;

int Slot(int list, int position)
{
    return (position - 1) * 2 + list;
}

} // namespace

QByteArray TILRecord::Encode() const
{
    QByteArray bytes(kSize, '\0');
    char* out = bytes.data();
    RecordBytes::Put(out, 0, SlotSeconds);
    RecordBytes::Put(out, 4, ItemKind);
    RecordBytes::Put(out, 28, ItemNumber);
    for (int list = 0; list < 2; ++list) {
        for (int position = 1; position <= 32; ++position) {
            const TestedItemBrokenEntry& entry = Broken[size_t(list)][size_t(position - 1)];
            const int slot = Slot(list, position);
            RecordBytes::Put(out, kCodes + slot * 2, entry.BrokenCode);
            RecordBytes::Put(out, kFirstDetails + slot * 4, entry.BrokenDetail1);
            RecordBytes::Put(out, kSecondDetails + slot * 4, entry.BrokenDetail2);
        }
    }
    return bytes;
}

TILRecord TILRecord::Decode(const char* bytes, qsizetype length)
{
    char in[kSize] = {};
    std::memcpy(in, bytes, size_t(std::clamp<qsizetype>(length, 0, kSize)));
    TILRecord record;
    record.SlotSeconds = RecordBytes::Get<float>(in, 0);
    record.ItemKind = RecordBytes::Get<int32_t>(in, 4);
    record.ItemNumber = RecordBytes::Get<int32_t>(in, 28);
    for (int list = 0; list < 2; ++list) {
        for (int position = 1; position <= 32; ++position) {
            TestedItemBrokenEntry& entry = record.Broken[size_t(list)][size_t(position - 1)];
            const int slot = Slot(list, position);
            entry.BrokenCode = RecordBytes::Get<int16_t>(in, kCodes + slot * 2);
            entry.BrokenDetail1 = RecordBytes::Get<int32_t>(in, kFirstDetails + slot * 4);
            entry.BrokenDetail2 = RecordBytes::Get<int32_t>(in, kSecondDetails + slot * 4);
        }
    }
    return record;
}

bool operator==(const TILRecord& a, const TILRecord& b)
{
    if (!(a.SlotSeconds == b.SlotSeconds && a.ItemKind == b.ItemKind && a.ItemNumber == b.ItemNumber))
        return false;
    for (size_t list = 0; list < 2; ++list)
        for (size_t i = 0; i < 32; ++i) {
            const TestedItemBrokenEntry& x = a.Broken[list][i];
            const TestedItemBrokenEntry& y = b.Broken[list][i];
            if (x.BrokenCode != y.BrokenCode || x.BrokenDetail1 != y.BrokenDetail1 ||
                x.BrokenDetail2 != y.BrokenDetail2)
                return false;
        }
    return true;
}

namespace Sonavel_LogFiles {

int32_t ReadTestedItems(int32_t day, int32_t first, int32_t last, std::vector<TILRecord>& records)
{
    records.clear();
    if (first < 1 || last < first)
        return 0;
    const QString path = GetLogFilePath(day, kTestedItemsKind);
    if (path.isEmpty() || !QFileInfo::exists(LocalRecordPath(path)))
        return 0;
    RecordFile file;
    if (const int32_t failure = file.Open(path, TILRecord::kSize, RecordSharing::Shared, true))
        return failure;
    try {
        const int64_t end = std::min<int64_t>(last, file.RecordCount());
        for (int64_t n = first; n <= end; ++n)
            records.push_back(TILRecord::Decode(file.Read(n)));
    } catch (const vbrt::VbError& failure) {
        records.clear();
        vbrt::Err().Clear();
        return failure.number();
    }
    return 0;
}

} // namespace Sonavel_LogFiles
