#pragma once
// Small stateless helpers: character classes and key filtering, padding and trimming, fitting a
// text to a width, grid and text-box behaviour, colour numbers, minimum/maximum/clamp, number bases,
// new identifiers and value tests.
//
// Colours are 0x00BBGGRR numbers; a number with the top bit set names a system colour (its index is
// the number without that bit). Booleans that callers store as numbers are -1 (True) and 0 (False).

#include <QString>
#include <QVariant>
#include <cstdint>

class QComboBox;
class QFont;
class QFontMetricsF;
class QKeyEvent;
class QPainter;
class QPrinter;
class QTableView;
class QWidget;

namespace GeneralFunctions {

// Character classes of IsValidCharacters, FilterCharacters and FilterKeyAscii. Any other class
// number allows every character.
enum CharacterClass : int32_t {
    ccDigits = 1,                // "0" to "9"
    ccDigitsAndLetters = 2,      // digits, "A" to "Z", "a" to "z"
    ccLetters = 3,               // "A" to "Z", "a" to "z"
    ccDigitsLettersAndSpace = 4, // class 2 and the space
    ccDigitsAndSpace = 5,        // digits and the space
};

// The error number ToBase raises for a base outside 2 to 36 (80040400 hexadecimal).
constexpr int32_t kErrBaseOutOfRange = static_cast<int32_t>(0x80040400u);

// Trims leading and trailing spaces from `text` (the caller's variable too); a trimmed text with a
// space inside that does not begin with a double quote comes back wrapped in double quotes.
QString QuoteIfSpaces(QString& text);

// True when every character of `text` belongs to the class (always for the empty text and for a
// class number outside 1 to 5). Characters outside ASCII never belong to classes 1 to 5.
bool IsValidCharacters(const QString& text, int32_t characterClass);

// `text` with every character outside the class replaced by `replacement` (which may be empty or
// longer than one character).
QString FilterCharacters(const QString& text, int32_t characterClass, const QString& replacement);

// For key-press handlers: the full stop (46), backspace (8), tab (9), escape (27) and enter (13)
// pass unchanged, any other key code passes when its character belongs to the class and becomes 0
// (the key is swallowed) otherwise.
int16_t FilterKeyAscii(int16_t keyAscii, int32_t characterClass);

// The keys a filtered box takes whatever characters it allows: the standard shortcuts (select all,
// copy, cut, paste, undo, redo), Backspace, Delete and Insert, and the keys that move the cursor or
// the selection (arrows, Home, End, Page Up and Down, with or without Shift or Ctrl).
bool IsEditingKey(const QKeyEvent& key);

// For the key-press filters of boxes that take one character class: true when the key is to be
// dropped. Editing keys and keys that type nothing pass; a typed text passes when FilterKeyAscii
// lets each of its characters through (a character above 32 767 counts as a negative code).
bool KeyRefused(const QKeyEvent& key, int32_t characterClass);

// The value's upper-case hexadecimal digits (8 digits of two's complement for a negative value),
// with "0" in front up to at least `length` characters; a longer text is not cut. A length over
// 65 535 raises the out-of-memory error (7).
QString HexPadded(int32_t value, int32_t length);

// `text` filled at the end with the first character of `fill` up to `length` characters, or cut to
// its first `length` characters. An empty fill text (when filling is needed) or a negative length
// raises the invalid-argument error (5).
QString PadRight(const QString& text, int16_t length, const QString& fill);

// As PadRight with the fill in front; the result is also stored in the caller's `text`.
QString PadLeftInPlace(QString& text, int16_t length, const QString& fill);

// The longest leading part of `text` whose width, measured with `metrics`, is at most `width` (in
// the units of the device the metrics belong to); the whole text when it fits.
QString FitTextToWidth(const QFontMetricsF& metrics, const QString& text, int32_t width);
// As above with the painter's font on the painter's device (device units).
QString FitTextToWidth(const QPainter& surface, const QString& text, int32_t width);
// As above with the widget's font (pixels).
QString FitTextToWidth(const QWidget& surface, const QString& text, int32_t width);

// FitTextToWidth on the printer: `font` measured at the printer's resolution, `width` in printer
// device units.
QString FitTextToPrinterWidth(const QPrinter& printer, const QFont& font, const QString& text, int32_t width);

// Makes the row of `grid` under the viewport position `y` (pixels) the current row; with
// `selectWholeRow` it also selects that row across all columns, the current column becoming 0.
// Rows are scanned from the top visible row; nothing changes when `y` is below the last visible row.
void GridSelectRowAtY(QTableView& grid, float y, bool selectWholeRow);

// Selects the whole text of a line edit (also a masked one), a text edit, a plain text edit or an
// editable combo box; other controls and a null pointer are left alone.
void SelectAllText(QWidget* control);
void SelectAllText2(QWidget* control);

// Each of red, green and blue halved, halves rounded to the even neighbour; a system colour comes
// back unchanged.
int32_t HalveColour(int32_t colour);

// The red, green or blue component 0 to 255; a system colour is first turned into its current
// plain colour.
int16_t ColourRed(int32_t colour);
int16_t ColourGreen(int32_t colour);
int16_t ColourBlue(int32_t colour);

int32_t MinLong(int32_t a, int32_t b);
int32_t MaxLong(int32_t a, int32_t b);
double MinDouble(double a, double b);
double MaxDouble(double a, double b);
// MinLong(MaxLong(value, lower), upper): when the lower bound exceeds the upper, the upper wins.
int32_t ClampLong(int32_t value, int32_t lower, int32_t upper);
double ClampDouble(double value, double lower, double upper);

// Removes spaces, line feeds, carriage returns, tabs and NUL characters from the start and/or end.
QString TrimWhitespace(const QString& text, bool trimLeft, bool trimRight);
QString LTrimWhitespace(const QString& text);

// True when (x, y) lies within `tolerance` of the reference point on both axes (ends inclusive).
bool IsNearPoint(float x, float y, float referenceX, float referenceY, float tolerance);

// A zero-terminated UTF-16 string passed as the program's code page (Windows-1252) would hold it:
// characters the code page lacks become "0". A null pointer gives the empty text.
QString WideToAnsiText(const char16_t* wide);
// The same for a text, read up to its first NUL.
QString WideToAnsiText(const QString& wide);

// The text up to, not including, its first NUL character.
QString CutAtNull(const QString& text);

// The value in a base of 2 to 36 (digits "0"-"9", "A"-"Z"; "-" in front of a negative value).
// Another base raises kErrBaseOutOfRange ("Bases must be between 2 and 36"); the most negative
// value raises the overflow error (6).
QString ToBase(int32_t value, int32_t base);

// The text read as digits of `base` from its last character to its first; letters count 10 to 35
// in any letter case, any other character counts 0 but takes its place. Digits are not checked
// against the base. A total outside 32 bits raises the overflow error (6).
int32_t FromBase(const QString& text, int32_t base);

// A new identifier as 32 upper-case hexadecimal digits, in the 8-4-4-4-12 form with dashes; no
// braces. Empty when none can be made.
QString NewGuidText(bool withDashes);

// True only for -1.
bool IsTrue(int32_t value);

// True for a null value, a Boolean False, and any other value whose text reads as the number 0
// (the empty text and texts without a leading number included).
bool IsNullOrFalse(const QVariant& value);

// The index (from 0) of the first entry whose item data equals `value`, or -1.
int16_t FindComboItemData(const QComboBox& combo, int32_t value);

// Returns its argument unchanged (a number or a pointer).
template <typename T> constexpr T PassAddress(T value)
{
    return value;
}

} // namespace GeneralFunctions
