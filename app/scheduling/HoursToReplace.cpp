/*
 * Keeps a set of day, hour and system triples as one text setting that is read, changed and
 * written back as a whole. Adding and settling both go through the same read and the same store,
 * so each needs a transaction around the pair: the first relies on its caller's, the second opens
 * its own.
 */
#include "app/scheduling/HoursToReplace.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"

#include <QStringList>

namespace Sonavel_FN {

namespace {

const QString kKey = QStringLiteral("Schedule.HoursToReplace");

void store(jet::Recordset* settings, const HoursToReplace& hours)
{
    // The error comes back as a number; raising it makes the surrounding transaction unwind
    // instead of being committed.
    const int32_t failed =
        DAO_DatabaseFunctions::SaveDatabaseSetting(settings, kKey, HoursToReplaceText(hours), QString(), true);
    if (failed != 0)
        vbrt::Raise(failed, QStringLiteral("storing the hours to take out of the Playout Systems"));
}

} // namespace

HoursToReplace ParseHoursToReplace(const QString& text)
{
    HoursToReplace hours;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char(':'));
        if (parts.size() != 3)
            continue;
        bool dayRead = false;
        bool hourRead = false;
        bool systemRead = false;
        // toInt gives 0 for text that is no number, so without the flags "45000:x:2" would read as
        // hour 0.
        const HourToReplace hour{parts[0].toInt(&dayRead), parts[1].toInt(&hourRead), parts[2].toInt(&systemRead)};
        if (dayRead && hourRead && systemRead && hour.Day > 0 && hour.Hour >= 0 && hour.Hour <= 23)
            hours.insert(hour);
    }
    return hours;
}

QString HoursToReplaceText(const HoursToReplace& hours)
{
    QStringList words;
    // The set is ordered by day, hour and system, so equal sets give the same text.
    for (const HourToReplace& h : hours)
        words << QStringLiteral("%1:%2:%3").arg(h.Day).arg(h.Hour).arg(h.System);
    return words.join(QLatin1Char(' '));
}

HoursToReplace ReadHoursToReplace(jet::Recordset* settings)
{
    if (!settings)
        return {};
    return ParseHoursToReplace(DAO_DatabaseFunctions::GetDatabaseSetting(settings, kKey, QString()).toString());
}

void AddHoursToReplace(jet::Recordset* settings, const HoursToReplace& hours)
{
    if (!settings || hours.empty())
        return;
    HoursToReplace all = ReadHoursToReplace(settings);
    all.insert(hours.begin(), hours.end());
    store(settings, all);
}

bool SettleHoursToReplace(clsSVDatabase* database, const HoursToReplace& hours)
{
    // Having nothing to settle counts as success.
    if (!database || !database->SVDatabase || !database->tbSVSettings || hours.empty())
        return true;
    try {
        jet::Transaction transaction(*database->SVDatabase);
        HoursToReplace all = ReadHoursToReplace(database->tbSVSettings.get());
        // The loop can only remove, so an equal size means an unchanged set and the write is left
        // out.
        const size_t before = all.size();
        for (const HourToReplace& h : hours)
            all.erase(h);
        if (all.size() != before)
            store(database->tbSVSettings.get(), all);
        transaction.Commit();
        return true;
    } catch (const vbrt::VbError& failure) {
        GeneralFunctions::ReportError(QStringLiteral("storing the hours to take out of the Playout Systems"),
                                      failure.number(), false);
        return false;
    }
}

} // namespace Sonavel_FN
