#pragma once
// A second reader of the rule set records for tests: the layouts as tables of byte offsets,
// written from the layout tables rather than from the record accessors, so that a test can check
// the bytes a window or model stored.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace second {

inline int16_t i16(const QByteArray& b, int offset)
{
    return qFromLittleEndian<int16_t>(b.constData() + offset);
}
inline int32_t i32(const QByteArray& b, int offset)
{
    return qFromLittleEndian<int32_t>(b.constData() + offset);
}
inline float f32(const QByteArray& b, int offset)
{
    return qFromLittleEndian<float>(b.constData() + offset);
}

// Show rules set: six arrays of 6-byte entries (Min, Max, Weight), then CharMin and CharMax.
inline const int kArrayStart[] = {0, 192, 384, 576, 768, 960};
inline const int kArrayLength[] = {32, 32, 32, 32, 32, 64};
inline int showEntry(int array, int n, int field) // field 0 Min, 1 Max, 2 Weight
{
    return kArrayStart[array] + 6 * (n - 1) + 2 * field;
}
inline int charLimit(bool max, int c, int v)
{
    return (max ? 1404 : 1344) + 2 * ((c - 1) + 5 * (v - 1));
}

// Station rules set.
inline const int kFollowStart[] = {0, 2048, 5352};
inline int follow(int text, int p, int m)
{
    return kFollowStart[text] + 64 * (p - 1) + 2 * (m - 1);
}
inline int characteristicFollow(int c, int e, int s)
{
    return 4096 + 2 * ((c - 1) + 5 * (e - 1) + 30 * (s - 1));
}
inline int searchDepth(int n)
{
    return 5224 + 2 * (n - 1);
}

// Category rules: rule 1, guide 1, rule 2, guide 2, ...; each entry 52 bytes.
inline int ruleEntry(int list, int position)
{
    return ((position - 1) * 2 + list) * 52;
}

} // namespace second
