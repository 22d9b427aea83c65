#include "app/playout/TextLogLookups.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace TextLogLookups {

namespace {

jet::Recordset* seek(jet::RecordsetPtr clsSVDatabase::*cursor, const QVariantList& key)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        return nullptr;
    jet::Recordset* rows = (database->*cursor).get();
    if (!rows)
        return nullptr;
    try {
        rows->Seek(QStringLiteral("="), key);
        return rows->NoMatch() ? nullptr : rows;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return nullptr;
    }
}

std::optional<int32_t> wholeKey(double number)
{
    if (!std::isfinite(number) || number < 1 || number > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(number);
}

std::optional<int32_t> wholeKey(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? wholeKey(number) : std::nullopt;
}

jet::Recordset* seekNumber(jet::RecordsetPtr clsSVDatabase::*cursor, std::optional<int32_t> key)
{
    return key ? seek(cursor, {QVariant(*key)}) : nullptr;
}

} // namespace

jet::Recordset* FindSong(double itemNumber)
{
    return seekNumber(&clsSVDatabase::tbSongs, wholeKey(itemNumber));
}

jet::Recordset* FindLink(double itemNumber)
{
    return seekNumber(&clsSVDatabase::tbLinks, wholeKey(itemNumber));
}

jet::Recordset* FindSongTitle(const QVariant& titleNumber)
{
    return seekNumber(&clsSVDatabase::tbSongTitles, wholeKey(titleNumber));
}

jet::Recordset* FindArtist(const QVariant& artistNumber)
{
    return seekNumber(&clsSVDatabase::tbArtists, wholeKey(artistNumber));
}

jet::Recordset* FindClockHeader(const QString& reference)
{
    return seek(&clsSVDatabase::tbClocks, {QVariant(reference), QVariant(int32_t(0))});
}

QVariant ValueOf(const jet::Recordset* row, const QString& field)
{
    if (!row)
        return QVariant();
    try {
        return row->Value(field);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QVariant();
    }
}

std::optional<QString> TextOf(const jet::Recordset* row, const QString& field)
{
    const QVariant value = ValueOf(row, field);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QString WithoutLineBreaks(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char('\r'));
    result.remove(QLatin1Char('\n'));
    return result;
}

QString NumberText(double value)
{
    return vbrt::CStr(value, QLocale::c());
}

QString FixedField(const FixedText<32>& text)
{
    QString raw = text.Raw();
    raw.replace(QChar(0), QLatin1Char(' '));
    return raw;
}

} // namespace TextLogLookups
