/*
 * Turns a cDBInfo record into one text of named values and back again. Serialisation passes the
 * growing text through add for each field, and SetSerialisation fetches the fields with get under
 * the same keys, so a key changed on one side must change on the other. Numbers and dates go
 * through the vtDb1 helpers, which read malformed text as 0 instead of failing.
 */
#include "databases/cDBInfo.h"

#include "app/common/GeneralFunctionsSettings.h"
#include "platform/dbserver/ConnectionText.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace vtDb1 {

QString ConnectWithoutPassword(const QString& connect)
{
    // Read by the connection text's own rules, so a quoted password holding ";" is blanked whole;
    // a text that cannot be read is not kept at all.
    return dbserver::BlankedConnectionTextOrEmpty(connect);
}

// Reads the number at the start of the text and ignores the rest: "12abc" gives 12 and "1.5e2x"
// gives 150. Text without a leading number gives 0, as does one too large for a double, such as
// "1e999".
double LeadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double value = m.captured(0).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString FormatIsoDate(double oleDate)
{
    // A value outside the runtime's dates (which FromOleDate refuses) is written as date zero too.
    if (!(oleDate >= vbrt::kOleDateMin && oleDate <= vbrt::kOleDateMax))
        return QStringLiteral("1899-12-30T00:00:00");
    const QDateTime when = vbrt::FromOleDate(oleDate);
    if (!when.isValid())
        return QStringLiteral("1899-12-30T00:00:00");
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The pattern checks only the digits and separators; a month of 13 passes it and is turned down by
// isValid below. Failures give 0, the same value as date zero.
double ParseIsoDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return 0;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return 0;
    // Years before 100 are no date of the runtime: malformed like any other.
    const double value = vbrt::ToOleDate(date, time);
    return value >= vbrt::kOleDateMin && value <= vbrt::kOleDateMax ? value : 0;
}

} // namespace vtDb1

namespace {
// Must use the same separators and flag as get, or the stored text cannot be read back.
QString add(const QString& text, const QString& key, const QString& value)
{
    return GeneralFunctions::AddNamedValue(text, key, value, QStringLiteral("="), true, QStringLiteral(" "));
}
QString get(const QString& text, const QString& key)
{
    return GeneralFunctions::GetNamedValue(text, key, QStringLiteral("="), true, QStringLiteral(" "));
}
} // namespace

QString cDBInfo::Serialisation() const
{
    QString s;
    s = add(s, QStringLiteral("DBLocation"), DBLocation);
    s = add(s, QStringLiteral("DBConnect"), vtDb1::ConnectWithoutPassword(DBConnect));
    s = add(s, QStringLiteral("DBName"), DBName);
    s = add(s, QStringLiteral("DBFileName"), DBFilename);
    s = add(s, QStringLiteral("description"), Description);
    s = add(s, QStringLiteral("DBVersion"), DBVersion);
    s = add(s, QStringLiteral("VLXDBType"), QString::number(VLXDBType));
    // Nine significant digits are enough to restore a float exactly.
    s = add(s, QStringLiteral("VLXVersion"), QString::number(static_cast<double>(VLXVersion), 'g', 9));
    s = add(s, QStringLiteral("LastAccessed"), vtDb1::FormatIsoDate(LastAccessed));
    s = add(s, QStringLiteral("LastAccessedSoftware"), LastAccessedSoftware);
    s = add(s, QStringLiteral("LastBackup"), LastBackup);
    s = add(s, QStringLiteral("ISSqlServer"), ISSqlServer ? QStringLiteral("1") : QStringLiteral("0"));
    return s;
}

void cDBInfo::SetSerialisation(const QString& text)
{
    DBLocation = get(text, QStringLiteral("DBLocation"));
    DBConnect = get(text, QStringLiteral("DBConnect"));
    DBName = get(text, QStringLiteral("DBName"));
    DBFilename = get(text, QStringLiteral("DBFileName"));
    Description = get(text, QStringLiteral("description"));
    DBVersion = get(text, QStringLiteral("DBVersion"));
    const double type = std::round(vtDb1::LeadingNumber(get(text, QStringLiteral("VLXDBType"))));
    // The range is tested before the cast, since converting an out-of-range double is undefined:
    // "3000000000" gives 0.
    VLXDBType = type > INT32_MAX || type < INT32_MIN ? 0 : static_cast<int32_t>(type);
    const double version = vtDb1::LeadingNumber(get(text, QStringLiteral("VLXVersion")));
    // The limit lies just below the largest float, so the cast cannot overflow; zero and negative
    // versions become 0.
    VLXVersion = version > 0 && version < 3.0e38 ? static_cast<float>(version) : 0.0f;
    LastAccessed = vtDb1::ParseIsoDate(get(text, QStringLiteral("LastAccessed")));
    LastAccessedSoftware = get(text, QStringLiteral("LastAccessedSoftware"));
    LastBackup = get(text, QStringLiteral("LastBackup"));
    ISSqlServer = vtDb1::LeadingNumber(get(text, QStringLiteral("ISSqlServer"))) != 0;
}
