/*
 * Converts values between the form callers use and the form kept in the database, and orders them.
 * The field's type decides the stored form: truth values and whole numbers become qint64, other
 * numbers and dates become double, texts stay QString and bytes QByteArray. ToStored goes one way
 * and raises an engine error for what does not fit; FromStored goes back, handing whole numbers
 * and reals to FromStoredInteger and FromStoredReal and the rest to a general rule. Both
 * directions have short cuts for common types that must give the same results as the general rules
 * behind them. Null passes through as an invalid QVariant.
 */
#include "platform/jet/Values.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Text.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace jet::detail {

namespace {

// Bool counts as a number here, so callers that need the engine's -1 for true must deal with Bool
// before asking. Dates and texts do not count.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

double toDouble(const QVariant& value)
{
    // Has to come before the isNumber branch, which would take Bool too and turn true into 1
    // instead of -1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    if (value.typeId() == QMetaType::QDateTime)
        return ToOleDate(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return ToOleDate(QDateTime(value.toDate(), QTime(0, 0)));
    if (isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    // The code relies on RaiseJet not returning: no value is returned after it.
    RaiseJet(errConversion);
}

qint64 toInteger(const QVariant& value, qint64 low, qint64 high)
{
    qint64 n = 0;
    if (value.typeId() == QMetaType::Bool) {
        n = value.toBool() ? -1 : 0;
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
               value.typeId() == QMetaType::Short || value.typeId() == QMetaType::Long ||
               value.typeId() == QMetaType::Char || value.typeId() == QMetaType::SChar ||
               value.typeId() == QMetaType::UChar || value.typeId() == QMetaType::UShort ||
               value.typeId() == QMetaType::UInt) {
        n = value.toLongLong();
    } else if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        // Compared while still unsigned, since a value above the qint64 range would turn negative
        // in the cast. This needs high to be zero or more.
        const quint64 u = value.toULongLong();
        if (u > static_cast<quint64>(high))
            RaiseJet(errNumericOverflow);
        n = static_cast<qint64>(u);
    } else {
        const double d = toDouble(value);
        // The half on each side lets through values that may still round into the range, and the
        // test keeps the cast below defined.
        if (!std::isfinite(d) || d < static_cast<double>(low) - 0.5 || d > static_cast<double>(high) + 0.5)
            RaiseJet(errNumericOverflow);
        // For a byte, 2.5 becomes 2, 3.5 becomes 4 and -0.5 becomes 0, while 255.5 passes the test
        // above, rounds to 256 and is refused by the one below.
        n = static_cast<qint64>(std::nearbyint(d)); // rounds half to even
    }
    if (n < low || n > high)
        RaiseJet(errNumericOverflow);
    return n;
}

// Tries the formats in turn and takes the first that fits the whole text. With slashes the day
// comes first, so 03/04/2020 is 3 April. An invalid QDateTime means that none fitted, and callers
// must test for it.
QDateTime parseDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss",
                               "dd/MM/yyyy", "HH:mm:ss"}) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

QString toText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is left out, so such a value reads as a plain date.
        if (dt.time().msecsSinceStartOfDay() == 0)
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // Refused by name because QVariant can convert bytes to a string, so the default branch would
    // let them through.
    case QMetaType::QByteArray:
        RaiseJet(errConversion);
    default:
        if (isNumber(value) || value.typeId() == QMetaType::QString || value.canConvert<QString>())
            return value.toString();
        RaiseJet(errConversion);
    }
}

} // namespace

// checkSize governs just the length of text and binary fields; number ranges are enforced either
// way. The field's Required and AllowZeroLength flags are not looked at here.
QVariant ToStored(const Field& field, const QVariant& value, bool checkSize)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // The values callers mostly give, each as the general rules below would store it.
    const int type = value.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong) {
        // Reading the variant's memory directly is valid because the type was tested just above;
        // each cast must match that exact type.
        const qint64 n = type == QMetaType::Int ? *static_cast<const int*>(value.constData())
                                                : *static_cast<const qint64*>(value.constData());
        qint64 low = 0, high = 0;
        switch (field.Type) {
        case dbByte:
            low = 0, high = 255;
            break;
        case dbInteger:
            low = -32768, high = 32767;
            break;
        case dbLong:
            low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
            break;
        case dbCurrency:
        case dbDouble:
        case dbDate:
            return QVariant(static_cast<double>(n));
        default:
            // With low still 0 this makes the range empty, so the test below fails and the value
            // goes on to the main switch. An int for a text or Boolean field takes this way.
            high = -1; // the general rules
            break;
        }
        if (low <= high) {
            if (n < low || n > high)
                RaiseJet(errNumericOverflow);
            return QVariant(n);
        }
    } else if (type == QMetaType::Double &&
               (field.Type == dbDouble || field.Type == dbCurrency || field.Type == dbDate)) {
        return QVariant(*static_cast<const double*>(value.constData()));
    } else if (type == QMetaType::QString && field.isText()) {
        const QString& text = *static_cast<const QString*>(value.constData());
        // Length is counted in UTF-16 units. A text field of Size 0 holds 255 of them, so 256
        // raise errFieldTooSmall; memo and GUID texts are not measured.
        if (checkSize && field.Type == dbText && text.size() > EffectiveSize(field))
            RaiseJet(errFieldTooSmall);
        return QVariant(text);
    }
    switch (field.Type) {
    case dbBoolean: {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
                t.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
                return QVariant(qint64(-1));
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ||
                t.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
                return QVariant(qint64(0));
        }
        return QVariant(qint64(toDouble(value) != 0.0 ? -1 : 0));
    }
    case dbByte:
        return QVariant(toInteger(value, 0, 255));
    case dbInteger:
        return QVariant(toInteger(value, -32768, 32767));
    case dbLong:
        return QVariant(toInteger(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    case dbSingle: {
        const double d = toDouble(value);
        // Tested before the cast because converting a finite double beyond float's range is
        // undefined. Infinity and NaN pass unchanged.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            RaiseJet(errNumericOverflow);
        // Narrowing to float and back stores the value with the precision a single has: 0.1 is
        // kept as about 0.1000000015.
        return QVariant(static_cast<double>(static_cast<float>(d)));
    }
    case dbCurrency:
    case dbDouble:
        return QVariant(toDouble(value));
    case dbDate: {
        if (value.typeId() == QMetaType::QString) {
            const QDateTime dt = parseDate(value.toString());
            if (!dt.isValid()) {
                // Text that fits no date format may still be a day number, such as "2.5"; text
                // that is neither raises errConversion.
                bool ok = false;
                const double d = value.toString().toDouble(&ok);
                if (!ok)
                    RaiseJet(errConversion);
                return QVariant(d);
            }
            return QVariant(ToOleDate(dt));
        }
        if (value.typeId() == QMetaType::QTime)
            return QVariant(value.toTime().msecsSinceStartOfDay() / 86400000.0);
        return QVariant(toDouble(value));
    }
    case dbBinary:
    case dbLongBinary: {
        if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            if (checkSize && field.Type == dbBinary && bytes.size() > EffectiveSize(field))
                RaiseJet(errFieldTooSmall);
            return QVariant(bytes);
        }
        if (value.typeId() == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        RaiseJet(errConversion);
    }
    case dbText:
    case dbMemo:
    case dbGUID:
    // A type code without a case of its own is stored as text too.
    default: {
        const QString text = toText(value);
        // The converted text is what gets measured, so the number 12345 does not fit a text field
        // of Size 4.
        if (checkSize && field.Type == dbText && text.size() > EffectiveSize(field))
            RaiseJet(errFieldTooSmall);
        return QVariant(text);
    }
    }
}

namespace {

// The general rule of FromStored, for a value that is not Null.
QVariant fromStoredGeneral(const Field& field, const QVariant& stored)
{
    // Reached for stored texts and bytes, and from the default branches of the two functions
    // below: a whole number 42 found in a text field comes back as "42".
    switch (field.Type) {
    case dbBoolean:
        if (stored.typeId() == QMetaType::QString) {
            const QString t = stored.toString();
            return QVariant(t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (t.toDouble() != 0.0));
        }
        return QVariant(stored.toDouble() != 0.0);
    case dbByte:
    case dbInteger:
    case dbLong:
        if (stored.typeId() == QMetaType::LongLong)
            return QVariant(static_cast<int>(stored.toLongLong()));
        return QVariant(static_cast<int>(std::llround(stored.toDouble())));
    case dbSingle:
        return QVariant(static_cast<float>(stored.toDouble()));
    case dbCurrency:
    case dbDouble:
        return QVariant(stored.toDouble());
    case dbDate:
        // A date kept as text is parsed first; otherwise the text is read as a day number.
        if (stored.typeId() == QMetaType::QString) {
            const QDateTime dt = parseDate(stored.toString());
            if (dt.isValid())
                return QVariant(dt);
        }
        return QVariant(FromOleDate(stored.toDouble()));
    case dbBinary:
    case dbLongBinary:
        return QVariant(stored.toByteArray());
    default:
        return QVariant(stored.toString());
    }
}

} // namespace

// Its cases must stay in step with fromStoredGeneral and FromStoredReal, or the same field would
// read differently depending on how its value happens to be stored.
QVariant FromStoredInteger(const Field& field, qint64 stored)
{
    // The general rule's cases for a whole number, without the variant.
    switch (field.Type) {
    case dbBoolean:
        // Any value but zero is true, so both the -1 that ToStored writes and a 1 written by other
        // means read as true.
        return QVariant(static_cast<double>(stored) != 0.0);
    case dbByte:
    case dbInteger:
    case dbLong:
        return QVariant(static_cast<int>(stored));
    case dbSingle:
        // Goes through double first, as the general rule does, so that both round alike.
        return QVariant(static_cast<float>(static_cast<double>(stored)));
    case dbCurrency:
    case dbDouble:
        return QVariant(static_cast<double>(stored));
    case dbDate:
        // A day number outside the range FromOleDate accepts gives an invalid QDateTime, not an
        // error.
        return QVariant(FromOleDate(static_cast<double>(stored)));
    default:
        return fromStoredGeneral(field, QVariant(stored));
    }
}

QVariant FromStoredReal(const Field& field, double stored)
{
    switch (field.Type) {
    case dbBoolean:
        return QVariant(stored != 0.0);
    case dbByte:
    case dbInteger:
    case dbLong:
        // llround takes halves away from zero: a stored 2.5 reads as 3 and -2.5 as -3.
        return QVariant(static_cast<int>(std::llround(stored)));
    case dbSingle:
        return QVariant(static_cast<float>(stored));
    case dbCurrency:
    case dbDouble:
        return QVariant(stored);
    case dbDate:
        return QVariant(FromOleDate(stored));
    default:
        return fromStoredGeneral(field, QVariant(stored));
    }
}

QVariant FromStored(const Field& field, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    // The exact type is tested, not convertibility, because the branches below read the variant's
    // memory as that type.
    const int type = stored.typeId();
    if (type == QMetaType::LongLong)
        return FromStoredInteger(field, *static_cast<const qint64*>(stored.constData()));
    if (type == QMetaType::Double)
        return FromStoredReal(field, *static_cast<const double*>(stored.constData()));
    // Texts as they are mostly stored, read straight from the variant.
    if (type == QMetaType::QString && field.isText())
        return QVariant(*static_cast<const QString*>(stored.constData()));
    return fromStoredGeneral(field, stored);
}

// Sorts Null first, then numbers, then texts, and returns -1, 0 or 1 by that order. The tests
// depend on their sequence: each one may assume that the kinds handled above it are gone.
int CompareValues(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // Two Nulls count as equal here, as an ordering needs, unlike SQL's own = on Null.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (aText && bText)
        return CompareText(a.toString(), b.toString());
    // One side being bytes is enough: the other is turned into bytes as well, a text as its UTF-8.
    // This must precede the rule for texts against numbers, which would otherwise decide a text
    // against bytes by type alone.
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray) {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (aText != bText)
        return aText ? 1 : -1; // numbers before texts, as SQLite orders them
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        // Puts a date and a number on one scale: midnight on 1 January 1900 equals the number 2.
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace jet::detail
