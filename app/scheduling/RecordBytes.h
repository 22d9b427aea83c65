#pragma once
// Little-endian fields of the program's binary records, put and got at their byte offsets
// whatever the machine's own byte order. Integers and IEEE floats of 2, 4 and 8 bytes.

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace RecordBytes {

template <typename T>
using Bits = std::make_unsigned_t<
    std::conditional_t<sizeof(T) == 2, int16_t, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>>>;

template <typename T> void Put(char* out, int offset, T value)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    Bits<T> bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (size_t i = 0; i < sizeof bits; ++i)
        out[offset + int(i)] = char((bits >> (8 * i)) & 0xFF);
}

template <typename T> T Get(const char* in, int offset)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    Bits<T> bits = 0;
    for (size_t i = 0; i < sizeof bits; ++i)
        bits = Bits<T>(bits | (Bits<T>(static_cast<unsigned char>(in[offset + int(i)])) << (8 * i)));
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace RecordBytes
