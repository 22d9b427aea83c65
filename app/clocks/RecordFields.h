#pragma once
// Named fields of a record image: a field is its type and its byte offset, read by calling its
// reader with the record and written by calling its writer with the record and the value. A
// record kind's fields are then a table of offsets and types, one line a name.

#include "platform/vbrt/Err.h"

#include <cstdint>
#include <type_traits>

namespace RecordFields {

template <typename T, typename Record> T ReadAt(const Record& record, int offset)
{
    static_assert(std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                  std::is_same_v<T, double>);
    if constexpr (std::is_same_v<T, int16_t>)
        return record.Int16At(offset);
    else if constexpr (std::is_same_v<T, int32_t>)
        return record.Int32At(offset);
    else if constexpr (std::is_same_v<T, float>)
        return record.SingleAt(offset);
    else
        return record.DoubleAt(offset);
}

template <typename T, typename Record> void WriteAt(Record& record, int offset, T value)
{
    if constexpr (std::is_same_v<T, int16_t>)
        record.SetInt16At(offset, value);
    else if constexpr (std::is_same_v<T, int32_t>)
        record.SetInt32At(offset, value);
    else if constexpr (std::is_same_v<T, float>)
        record.SetSingleAt(offset, value);
    else
        record.SetDoubleAt(offset, value);
}

// The byte offset of element index (1 to count) of an array of T at offset; error 9 outside.
template <typename T> int ElementOffset(int offset, int count, int index)
{
    if (index < 1 || index > count)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    return offset + static_cast<int>(sizeof(T)) * (index - 1);
}

template <typename Record, typename T> struct Reader {
    int Offset;
    T operator()(const Record& record) const { return ReadAt<T>(record, Offset); }
};

template <typename Record, typename T> struct Writer {
    int Offset;
    void operator()(Record& record, T value) const { WriteAt<T>(record, Offset, value); }
};

// An array of count elements from offset, indexed from 1.
template <typename Record, typename T> struct ElementReader {
    int Offset;
    int Count;
    T operator()(const Record& record, int index) const
    {
        return ReadAt<T>(record, ElementOffset<T>(Offset, Count, index));
    }
};

template <typename Record, typename T> struct ElementWriter {
    int Offset;
    int Count;
    void operator()(Record& record, int index, T value) const
    {
        WriteAt<T>(record, ElementOffset<T>(Offset, Count, index), value);
    }
};

} // namespace RecordFields
