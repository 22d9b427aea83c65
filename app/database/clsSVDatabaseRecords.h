#pragma once
// The fixed records that the scheduler database keeps in long binary fields as byte images:
// clock entries, show rules sets, station rules sets, the rules of one category and one rule
// entry. Each record is an image of N bytes; the areas that own a record kind give it named
// fields at their offsets (little-endian integers, IEEE numbers, UTF-16 texts).
//
// Stored form: the record's N bytes followed by one zero byte (N + 1 bytes). Reading an image of
// k bytes copies min(N, k - 1) bytes over a zeroed record, so a full stored image comes back
// whole and an older, shorter one fills the start of the record and leaves the rest zero.

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

template <int N> class RecordImage {
public:
    static constexpr int Size = N;

    std::array<uint8_t, N> Bytes{};

    // Fields at byte offsets; an offset that does not leave room for the value reads 0 and
    // writes nothing.
    int16_t Int16At(int offset) const { return get<int16_t>(offset); }
    int32_t Int32At(int offset) const { return get<int32_t>(offset); }
    float SingleAt(int offset) const { return get<float>(offset); }
    double DoubleAt(int offset) const { return get<double>(offset); }
    void SetInt16At(int offset, int16_t value) { set(offset, value); }
    void SetInt32At(int offset, int32_t value) { set(offset, value); }
    void SetSingleAt(int offset, float value) { set(offset, value); }
    void SetDoubleAt(int offset, double value) { set(offset, value); }

    bool operator==(const RecordImage& other) const { return Bytes == other.Bytes; }

protected:
    template <typename T> T get(int offset) const
    {
        if (offset < 0 || offset > N - static_cast<int>(sizeof(T)))
            return T{};
        return qFromLittleEndian<T>(Bytes.data() + offset);
    }
    template <typename T> void set(int offset, T value)
    {
        if (offset < 0 || offset > N - static_cast<int>(sizeof(T)))
            return;
        qToLittleEndian<T>(value, Bytes.data() + offset);
    }
};

// One entry of a clock (Clocks.EntryInformation, one row per entry).
struct ClockEntry : RecordImage<424> {};

// A show rules set (ShowRules.EntryInformation). Its 32 media entries, one per medium, are three
// 16-bit integers each (minimum, maximum, weight) from MediaEntriesOffset.
struct ShowRulesSet : RecordImage<1464> {
    static constexpr int MediaEntriesOffset = 768;
    static constexpr int MediaEntryCount = 32;
    static constexpr int MediaEntrySize = 6;
};

// A station rules set (StationRules.EntryInformation).
struct StationRulesSet : RecordImage<7400> {};

// The rules and guides of one category (StationRules.CategoryRules1 to CategoryRules64).
struct CategoryRules : RecordImage<3328> {};

// One rule or guide entry (carried through the rule dialog; no field of its own).
struct RuleProperties : RecordImage<52> {};

namespace RecordImages {

// The stored image of a record: its N bytes and the zero pad byte.
template <typename Record> QByteArray ToBytes(const Record& record)
{
    QByteArray bytes(Record::Size + 1, '\0');
    std::memcpy(bytes.data(), record.Bytes.data(), Record::Size);
    return bytes;
}

// The record of a stored image of k bytes: min(N, k - 1) bytes copied over a zeroed record;
// an empty image gives the zeroed record.
template <typename Record> Record FromBytes(const QByteArray& bytes)
{
    Record record;
    const qsizetype k = bytes.size();
    if (k <= 1)
        return record;
    const qsizetype count = std::min<qsizetype>(Record::Size, k - 1);
    std::memcpy(record.Bytes.data(), bytes.constData(), static_cast<size_t>(count));
    return record;
}

} // namespace RecordImages
