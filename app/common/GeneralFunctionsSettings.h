#pragma once
// Settings strings: one text of named values (key, equals sign, value; pairs split by a separator,
// in practice `Key="value"` pairs split by one blank), the escape codes that let a quoted value
// hold line breaks, tabs and double quotes, and the general tokenizer the reader is built on.
//
// Positions are 32-bit and count from 1, as every caller of the tokenizer expects. A "blank" is
// the space character only.

#include <QString>
#include <cstdint>

namespace GeneralFunctions {

// The token of `source` that starts at `start` (set to 1 in the caller's variable when it is 0 or
// less) and runs up to, not including, the next `delimiter` (matched with letter case), or to the
// end. With `skipLeadingBlanks` the token starts at the first non-blank from `start`; when there
// is none the result is empty and `delimiterPosition` keeps its value. Otherwise
// `delimiterPosition` receives the delimiter's position, 0 when it was not found, and the token
// start itself for an empty delimiter (whose token is empty). With `trimResult` blanks are removed
// from both ends of the token.
QString GetToken(const QString& source, int32_t& start, const QString& delimiter, int32_t& delimiterPosition,
                 bool trimResult, bool skipLeadingBlanks);

// The value of `key` in a settings string, or empty. Keys are matched ignoring letter case; the
// first occurrence wins. A value that begins with a double quote directly after the equals sign
// runs to the next double quote (to the end when there is none); any other value runs to the next
// separator. Values never begin or end with a blank. Text inside a quoted value is never taken
// for a key. With `unescape` the plain escape codes are decoded (UnescapeText).
QString GetNamedValue(const QString& source, const QString& key, const QString& equalsSign, bool unescape,
                      const QString& separator);

// As GetNamedValue, decoding the full set of escape codes (UnescapeTextFull) with `unescape`.
QString GetNamedValueFull(const QString& source, const QString& key, const QString& equalsSign, bool unescape,
                          const QString& separator);

// `source` extended by key + equals sign + the value in double quotes (encoded with EscapeText
// when `escape` is set), after a separator unless `source` is empty. An existing pair of the same
// key is kept, so the first value stays the one every reader sees.
QString AddNamedValue(const QString& source, const QString& key, const QString& value, const QString& equalsSign,
                      bool escape, const QString& separator);

// Carriage return, line feed, double quote and tab as "{0D}", "{0A}", "{22}" and "{09}".
// Braces already in the text are left as they are.
QString EscapeText(const QString& text);

// "{0D}", "{0A}", "{22}" and "{09}" back to their characters (upper-case digits only).
QString UnescapeText(const QString& text);

// UnescapeText, then "{7C}", "{26}" and "{2C}" to a vertical bar, an ampersand and a comma, then
// "{7D}" and "{7B}" to braces in a way that a decoded brace never forms part of another code.
// The control characters 1 and 4 come out as a closing and an opening brace.
QString UnescapeTextFull(const QString& text);

} // namespace GeneralFunctions
