#pragma once
// The cart line mapping: which of a cart's three description lines holds a song's title and
// artists 1 to 3 and a link's title and other information. It is a settings text of six pairs
// ("SongTitles=1 ArtistName1=2 ..."), keys matched without regard to case, the first of a key
// counting; a line number is 1 to 3, 0 for no line.

#include <QString>

#include <array>
#include <cstdint>

namespace CartLineMapping {

inline constexpr int kFieldCount = 6;

// The keys in the order of the mapping dialog's rows.
const std::array<QString, kFieldCount>& Keys();

// The mapping every new adapter starts from.
QString DefaultText();

// The line of each key as the dialog shows it: the value after the key's "=" (quotes removed)
// read as a number and rounded, halves to even, then held within 0 to 3; a missing key or a value
// that is no number gives 0.
std::array<int32_t, kFieldCount> Read(const QString& settings);

// The six pairs in the rows' order, each preceded by one blank (lines held within 0 to 3).
QString Write(const std::array<int32_t, kFieldCount>& lines);

} // namespace CartLineMapping
