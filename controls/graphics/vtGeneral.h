#pragma once
// Small text and array routines the graphical controls share: face-name bytes of a font
// description, the empty-array test of the language table, and reading a value out of a
// parameter text (key=value;key="value";...) or a tag text (<Key>value</Key>).

#include <QList>
#include <QString>
#include <cstdint>
#include <span>

namespace vtGeneral {

// Fills every element of `Bytes` with the Windows-1252 code of the character at the same offset
// of `Text` (a character the code page lacks gives '?'); elements past the text's end get 0, and
// a text longer than the array is cut (no closing zero then).
void StringToByteArray(std::span<uint8_t> Bytes, const QString& Text);

// True when the list has no elements (a table that was never filled or has been cleared).
template <typename T> bool IsArrayEmpty(const QList<T>& array)
{
    return array.isEmpty();
}

// The value of `Key` in `Text`, or an empty text when the key is absent.
// - `Suffix` is the one-character mark between a key and its value ("=" or ">"), `Terminator` the
//   one that ends a value (";" or "<").
// - With a terminator, a key not starting with "<" and a suffix other than ">", the text is a list
//   of key/value pairs: a key matches (without regard to case) only at the start of the text or
//   right after a terminator, and a value that starts with a double quote runs to the next one.
// - Otherwise it is a tag text: "<Size" with the suffix ">" and the terminator "<" reads the 12 of
//   "<Size>12</Size>".
// `ApplyConversion` asks for a further conversion of the value, which no caller needs: the value
// comes back as found either way.
QString GetParameterValue(QString Text, QString Key, const QString& Suffix, const bool& ApplyConversion,
                          const QString& Terminator);

} // namespace vtGeneral
