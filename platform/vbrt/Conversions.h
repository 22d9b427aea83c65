#pragma once
// Number conversions of the runtime: the lenient reading of numbers in text (Val), the
// locale-aware strict one (CDbl), the 16- and 32-bit conversions with banker's rounding and
// their overflow (error 6), and the checked 16- and 32-bit arithmetic that code relies on.

#include <QLocale>
#include <QString>
#include <cstdint>

namespace vbrt {

// Reads the number at the start of a text the runtime's way: blanks, tabs and line feeds are
// skipped wherever they stand, a sign, digits, a '.' (never the locale's separator) and an
// exponent (E or D) are read up to the first character that cannot continue the number;
// "&H" and "&O" (or "&" alone) read hexadecimal and octal whole numbers, which are 16-bit
// when they fit in four hexadecimal (six octal) digits ("&HFFFF" is -1) and 32-bit
// otherwise. Nothing readable gives 0. A number too large for a double, or a hexadecimal or
// octal number of more than 32 bits, raises error 6.
double Val(const QString& text);

// Whether a text reads as a number for CDbl.
bool IsNumeric(const QString& text, const QLocale& locale = QLocale());

// Reads a whole text as a number: surrounding blanks allowed, the locale's decimal and group
// separators (and '.' as the decimal point), a sign, an exponent, "&H"/"&O" numbers. Anything
// else raises error 13 (type mismatch).
double CDbl(const QString& text, const QLocale& locale = QLocale());

// Rounds to the nearest whole number, a tie to the even one (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);

// Rounds to the nearest whole number, a tie away from zero (2.5 gives 3, -2.5 gives -3).
double RoundHalfAway(double value);

// The conversions to 16- and 32-bit whole numbers: banker's rounding, error 6 outside the range
// (and for values that are not numbers).
int16_t CInt(double value);
int32_t CLng(double value);
int16_t CInt(const QString& text, const QLocale& locale = QLocale());
int32_t CLng(const QString& text, const QLocale& locale = QLocale());

// Division rounding down and the remainder that goes with it (the remainder takes the divisor's sign).
int64_t FloorDiv(int64_t a, int64_t b);
int64_t FloorMod(int64_t a, int64_t b);

// The whole part toward zero (Fix) and downward (Int): Fix(-2.5) is -2, Int(-2.5) is -3.
double Fix(double value);
double Int(double value);

// Checked narrowing and arithmetic: error 6 when the result leaves the 16- or 32-bit range.
int16_t CheckedInt16(int64_t value);
int32_t CheckedInt32(int64_t value);
int16_t AddInt16(int16_t a, int16_t b);
int16_t SubInt16(int16_t a, int16_t b);
int16_t MulInt16(int16_t a, int16_t b);
int32_t AddInt32(int32_t a, int32_t b);
int32_t SubInt32(int32_t a, int32_t b);
int32_t MulInt32(int32_t a, int32_t b);
// Integer division (\) and Mod of the runtime: both operands are rounded to 32 bits first
// (error 6 when they do not fit), the quotient is cut toward zero and Mod keeps the dividend's
// sign. A zero divisor raises error 11.
int32_t IntDiv(double a, double b);
int32_t Mod(double a, double b);

// The number as the runtime's Str writes it: a leading blank for numbers of 0 or more, a '.',
// up to 15 significant digits, exponent form ("1E+15") for very large and small numbers.
QString Str(double value);
// As Str without the leading blank and with the locale's decimal separator.
QString CStr(double value, const QLocale& locale = QLocale());

} // namespace vbrt
