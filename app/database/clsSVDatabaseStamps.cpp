// The change stamps of the songs, the links and the clocks and rules, and the one text form in
// which the database keeps dates and times.

#include "app/database/clsSVDatabase.h"

#include "app/database/DAO_DatabaseFunctionsSettings.h"

#include <QLocale>

namespace {

const QString kStampForm = QStringLiteral("dd/MM/yyyy HH:mm:ss");

void stamp(clsSVDatabase& database, const char* key)
{
    DAO_DatabaseFunctions::SaveDatabaseSetting(database.tbSVSettings, QString::fromLatin1(key),
                                               clsSVDatabase::StampText(QDateTime::currentDateTime()), QString(),
                                               false);
}

} // namespace

QString clsSVDatabase::StampText(const QDateTime& when)
{
    return QLocale::c().toString(when, kStampForm);
}

std::optional<QDateTime> clsSVDatabase::ReadStampText(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale c = QLocale::c();
    for (const QString& form : {kStampForm, QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm"),
                                QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime value = c.toDateTime(text, form);
        if (value.isValid())
            return value;
    }
    QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (iso.isValid())
        return iso;
    for (const QString& form : {kStampForm.left(10), QStringLiteral("yyyy-MM-dd")}) {
        const QDate day = c.toDate(text, form);
        if (day.isValid())
            return QDateTime(day, QTime(0, 0));
    }
    // The locale's short date, alone or with its short or long time.
    const QLocale locale;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    for (const QString& form : {shortDate + u' ' + locale.timeFormat(QLocale::LongFormat),
                                shortDate + u' ' + locale.timeFormat(QLocale::ShortFormat)}) {
        const QDateTime value = locale.toDateTime(text, form);
        if (value.isValid())
            return value;
    }
    const QDate day = locale.toDate(text, shortDate);
    if (day.isValid())
        return QDateTime(day, QTime(0, 0));
    return std::nullopt;
}

void clsSVDatabase::UpdateSongsLastUpdated()
{
    stamp(*this, "Songs.LastUpdated");
}

void clsSVDatabase::UpdateLinksLastUpdated()
{
    stamp(*this, "Links.LastUpdated");
}

void clsSVDatabase::UpdateClocksLastUpdated()
{
    stamp(*this, "Clocks.LastUpdated");
}
