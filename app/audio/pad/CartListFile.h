#pragma once
// Cart list files (.CLS): a pad's entries as plain ANSI text, one entry a line ended by CR LF,
// each the entry's cart number (-1 a pause) written as the display form of a whole number: a
// blank (or the minus sign), the digits and one trailing blank. Reading takes the leading number
// of each line (blanks skipped, rounded to a whole number; a line without one reads 0).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace cartpad {

// The bytes of a cart list of these cart numbers.
QByteArray CartListBytes(const std::vector<int32_t>& carts);
// The entries of a cart list's bytes: each line's value that is not 0, at most `limit` of them.
// Values past 32 bits read as 0 and are passed over.
std::vector<int32_t> ReadCartListBytes(const QByteArray& bytes, size_t limit);

// Writes the list beside the file and renames it over; false with `error` set on failure.
bool WriteCartList(const QString& path, const std::vector<int32_t>& carts, QString& error);
// Reads a list file; false with `error` set when it cannot be opened or read.
bool ReadCartList(const QString& path, size_t limit, std::vector<int32_t>& carts, QString& error);

} // namespace cartpad
