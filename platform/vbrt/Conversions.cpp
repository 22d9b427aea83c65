#include "platform/vbrt/Conversions.h"

#include "platform/vbrt/Err.h"

#include <cmath>
#include <limits>

namespace vbrt {

namespace {

bool isValBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Walks a text the way Val reads it: blanks, tabs and line feeds are passed over.
class ValReader {
public:
    explicit ValReader(const QString& text) : m_text(text) {}

    QChar peek()
    {
        while (m_pos < m_text.size() && isValBlank(m_text[m_pos]))
            ++m_pos;
        return m_pos < m_text.size() ? m_text[m_pos] : QChar();
    }
    void take() { ++m_pos; }
    qsizetype position() const { return m_pos; }
    void setPosition(qsizetype pos) { m_pos = pos; }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

int digitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < radix ? v : -1;
}

// Reads the digits of a "&H" or "&O" number (the reader stands after the prefix). Values that
// fit in 16 bits are 16-bit numbers, others 32-bit; more than 32 bits raises error 6.
double readRadixNumber(ValReader& in, int radix, bool* complete)
{
    uint64_t value = 0;
    for (;;) {
        const QChar c = in.peek();
        const int d = c.isNull() ? -1 : digitValue(c, radix);
        if (d < 0)
            break;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFull)
            Raise(errOverflow);
        in.take();
    }
    if (complete)
        *complete = in.peek().isNull();
    if (value <= 0xFFFF)
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Reads "&H..", "&O.." or "&.." (octal); the reader stands on the '&'.
double readAmpersandNumber(ValReader& in, bool* complete)
{
    in.take();
    const QChar c = in.peek();
    if (c == u'H' || c == u'h') {
        in.take();
        return readRadixNumber(in, 16, complete);
    }
    if (c == u'O' || c == u'o') {
        in.take();
        return readRadixNumber(in, 8, complete);
    }
    return readRadixNumber(in, 8, complete);
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

[[noreturn]] void raiseOverflow()
{
    Raise(errOverflow);
}

} // namespace

double Val(const QString& text)
{
    ValReader in(text);
    if (in.peek() == u'&')
        return readAmpersandNumber(in, nullptr) + 0.0;

    QString number;
    QChar c = in.peek();
    if (c == u'+' || c == u'-') {
        number.append(c);
        in.take();
    }
    bool digits = false;
    while (isDigit(c = in.peek())) {
        number.append(c);
        digits = true;
        in.take();
    }
    if (in.peek() == u'.') {
        in.take();
        number.append(u'.');
        while (isDigit(c = in.peek())) {
            number.append(c);
            digits = true;
            in.take();
        }
    }
    if (!digits)
        return 0.0;
    c = in.peek();
    if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        const qsizetype mark = in.position();
        in.take();
        QString exponent = QStringLiteral("e");
        c = in.peek();
        if (c == u'+' || c == u'-') {
            exponent.append(c);
            in.take();
        }
        bool expDigits = false;
        while (isDigit(c = in.peek())) {
            exponent.append(c);
            expDigits = true;
            in.take();
        }
        if (expDigits)
            number.append(exponent);
        else
            in.setPosition(mark);
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!std::isfinite(value))
        raiseOverflow();
    return value + 0.0; // no negative zero
}

namespace {

// The strict reading behind CDbl; false when the text is not a number.
bool readStrict(const QString& text, const QLocale& locale, double* out)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (trimmed.startsWith(u'&')) {
        ValReader in(trimmed);
        bool complete = false;
        const double v = readAmpersandNumber(in, &complete);
        const bool hasDigits = trimmed.size() > 2 || (trimmed.size() == 2 && isDigit(trimmed[1]));
        if (!complete || !hasDigits)
            return false;
        *out = v;
        return true;
    }
    bool ok = false;
    double v = locale.toDouble(trimmed, &ok);
    if (!ok)
        v = trimmed.toDouble(&ok);
    if (!ok && trimmed.startsWith(u'+')) {
        v = locale.toDouble(trimmed.mid(1), &ok);
        if (!ok)
            v = QStringView(trimmed).mid(1).toDouble(&ok);
    }
    if (!ok) {
        // A number too large for a double reads as infinity without ok: an overflow, not a
        // mismatch.
        if (std::isinf(v))
            raiseOverflow();
        return false;
    }
    if (!std::isfinite(v))
        raiseOverflow();
    *out = v + 0.0;
    return true;
}

} // namespace

bool IsNumeric(const QString& text, const QLocale& locale)
{
    double v = 0;
    const ErrObject pending = Err(); // a question leaves the pending error as it was
    try {
        return readStrict(text, locale, &v);
    } catch (const VbError&) {
        Err() = pending;
        return true; // too large, but a number
    }
}

double CDbl(const QString& text, const QLocale& locale)
{
    double v = 0;
    if (!readStrict(text, locale, &v))
        Raise(errTypeMismatch);
    return v;
}

double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff < 0.5)
        return down + 0.0;
    if (diff > 0.5)
        return down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down + 0.0 : down + 1.0;
}

double RoundHalfAway(double value)
{
    if (!std::isfinite(value))
        return value;
    return std::round(value) + 0.0;
}

int16_t CInt(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        raiseOverflow();
    return static_cast<int16_t>(r);
}

int32_t CLng(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raiseOverflow();
    return static_cast<int32_t>(r);
}

int16_t CInt(const QString& text, const QLocale& locale)
{
    return CInt(CDbl(text, locale));
}

int32_t CLng(const QString& text, const QLocale& locale)
{
    return CLng(CDbl(text, locale));
}

double Fix(double value)
{
    return std::trunc(value) + 0.0;
}

double Int(double value)
{
    return std::floor(value) + 0.0;
}

int16_t CheckedInt16(int64_t value)
{
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        raiseOverflow();
    return static_cast<int16_t>(value);
}

int32_t CheckedInt32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        raiseOverflow();
    return static_cast<int32_t>(value);
}

int16_t AddInt16(int16_t a, int16_t b)
{
    return CheckedInt16(int64_t(a) + b);
}

int16_t SubInt16(int16_t a, int16_t b)
{
    return CheckedInt16(int64_t(a) - b);
}

int16_t MulInt16(int16_t a, int16_t b)
{
    return CheckedInt16(int64_t(a) * b);
}

int32_t AddInt32(int32_t a, int32_t b)
{
    return CheckedInt32(int64_t(a) + b);
}

int32_t SubInt32(int32_t a, int32_t b)
{
    return CheckedInt32(int64_t(a) - b);
}

int32_t MulInt32(int32_t a, int32_t b)
{
    return CheckedInt32(int64_t(a) * b);
}

int32_t IntDiv(double a, double b)
{
    const int64_t x = CLng(a);
    const int64_t y = CLng(b);
    if (y == 0)
        Raise(errDivisionByZero);
    return CheckedInt32(x / y);
}

int32_t Mod(double a, double b)
{
    const int64_t x = CLng(a);
    const int64_t y = CLng(b);
    if (y == 0)
        Raise(errDivisionByZero);
    return static_cast<int32_t>(x % y);
}

namespace {

QString generalNumber(double value, QChar decimalPoint, bool dropLeadingZero)
{
    if (!std::isfinite(value))
        raiseOverflow();
    if (value == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0)
        text[e] = u'E';
    if (dropLeadingZero) {
        if (text.startsWith(QLatin1String("0.")))
            text.remove(0, 1);
        else if (text.startsWith(QLatin1String("-0.")))
            text.remove(1, 1);
    }
    if (decimalPoint != u'.')
        text.replace(u'.', decimalPoint);
    return text;
}

} // namespace

QString Str(double value)
{
    const QString text = generalNumber(value, u'.', true);
    return value >= 0 ? QLatin1Char(' ') + text : text;
}

QString CStr(double value, const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return generalNumber(value, point.size() == 1 ? point[0] : QChar(u'.'), false);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t FloorMod(int64_t a, int64_t b)
{
    return a - FloorDiv(a, b) * b;
}

} // namespace vbrt
