/*
 * Turns a list of cart numbers into text with one number per line and back again, in memory or
 * through a file. The file functions only add I/O and error text around the byte functions.
 * Reading is lenient: a line that yields no usable number counts as 0, and zeros are left out of
 * the result.
 */
#include "app/audio/pad/CartListFile.h"

#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace cartpad {

// A non-negative number gets a leading space where the minus sign would stand: 12 becomes " 12
// \r\n", -5 becomes "-5 \r\n".
QByteArray CartListBytes(const std::vector<int32_t>& carts)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(carts.size()) * 8);
    for (const int32_t cart : carts) {
        if (cart >= 0)
            bytes += ' ';
        bytes += QByteArray::number(cart);
        bytes += " \r\n";
    }
    return bytes;
}

namespace {

// The line's leading number rounded to a whole number; 0 for none, or one past 32 bits.
int32_t lineValue(const QByteArray& line)
{
    double value = 0;
    try {
        value = vbrt::Val(QString::fromLatin1(line));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    value = vbrt::RoundHalfEven(value);
    // Must precede the cast, since converting a NaN or out-of-range double to int32_t is
    // undefined.
    if (!std::isfinite(value) || value < double(std::numeric_limits<int32_t>::min()) ||
        value > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

std::vector<int32_t> ReadCartListBytes(const QByteArray& bytes, size_t limit)
{
    std::vector<int32_t> carts;
    qsizetype start = 0;
    // The limit counts kept numbers, not lines, so skipped lines don't use it up.
    while (start < bytes.size() && carts.size() < limit) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // A line longer than any number is read by its first characters only.
        const qsizetype length = std::min<qsizetype>(end - start, 64);
        const int32_t value = lineValue(bytes.mid(start, length));
        if (value != 0)
            carts.push_back(value);
        // After a last line without '\n' this lands past the size and ends the loop.
        start = end + 1;
    }
    return carts;
}

// QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
// was.
bool WriteCartList(const QString& path, const std::vector<int32_t>& carts, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = CartListBytes(carts);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// On failure carts keeps its old contents and error is set; on success carts is replaced, not
// appended to.
bool ReadCartList(const QString& path, size_t limit, std::vector<int32_t>& carts, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so a partial read shows only here.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    carts = ReadCartListBytes(bytes, limit);
    return true;
}

} // namespace cartpad
