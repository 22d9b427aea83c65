/*
 * Builds the path of a day file from a database path, a day number and a kind, and reads the day
 * back from such a name. Its one piece of changeable state is the function that supplies the open
 * database's path; while none is set, GetLogFilePath gives an empty string.
 */
#include "app/database/Sonavel_LogFileNames.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "platform/vbrt/HolderResets.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>

#include <cstdlib>
#include <utility>

namespace Sonavel_LogFiles {

namespace {

// Created on the first call, so static initialisers in other source files can use it whatever
// order they run in.
std::function<QString()>& databaseFileSource()
{
    static std::function<QString()> source;
    return source;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

const QStringList& DayLogFileKinds()
{
    static const QStringList kinds{kLogKind, kPlayLogKind,     kTemporaryKind, kEditKind,
                                   kOldKind, kTestedItemsKind, kImportKind};
    return kinds;
}

bool IsDayLogFileKind(const QString& kind)
{
    return DayLogFileKinds().contains(kind, Qt::CaseInsensitive);
}

QString LogFolderOf(const QString& databaseFile)
{
    return GeneralFunctions::RemoveExtensionText(databaseFile) + QStringLiteral("\\LOGS");
}

QString DayLogFileName(int32_t day, const QString& kind)
{
    if (day <= 0)
        return QStringLiteral("*.") + kind;
    const QDate date = vbrt::OleDayToDate(day);
    return twoDigits(date.year()) + twoDigits(date.month()) + twoDigits(date.day()) + QLatin1Char('.') + kind;
}

QString GetLogFilePathOf(const QString& databaseFile, int32_t day, const QString& kind)
{
    // Without this test an empty database path would still give a path containing "\LOGS\".
    if (databaseFile.isEmpty())
        return QString();
    return LogFolderOf(databaseFile) + QLatin1Char('\\') + DayLogFileName(day, kind);
}

QString GetLogFilePath(int32_t day, const QString& kind)
{
    return GetLogFilePathOf(OpenDatabaseFile(), day, kind);
}

std::optional<int32_t> DayOfLogFileName(const QString& fileName, int32_t today)
{
    if (fileName.size() < 6 || (fileName.size() > 6 && fileName.at(6) != QLatin1Char('.')))
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        const QChar c = fileName.at(i);
        // Only the ASCII digits pass: QChar::isDigit would also take digits of other scripts,
        // which the subtraction below would misread.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        parts[i / 2] = parts[i / 2] * 10 + (c.unicode() - '0');
    }
    const int yy = parts[0], month = parts[1], dayOfMonth = parts[2];

    // Of the years ending in yy, the one whose date lies nearest to today.
    const int todayYear = vbrt::OleDayToDate(today).year();
    const int century = todayYear - todayYear % 100;
    std::optional<int32_t> best;
    long long bestDistance = 0;
    // The neighbouring centuries matter near a century's end: in 2090, yy 10 gives 1910, 2010 and
    // 2110, and 2110 is nearest.
    for (const int year : {century - 100 + yy, century + yy, century + 100 + yy}) {
        const QDate date(year, month, dayOfMonth);
        // A candidate can drop out alone: 29 February with yy 00 exists in 2000 but not in 1900 or
        // 2100.
        if (!date.isValid())
            continue;
        const int32_t day = vbrt::DateToOleDay(date);
        const long long distance = std::llabs(static_cast<long long>(day) - today);
        // The years run upwards and the comparison is strict, so a tie keeps the earlier one.
        if (!best || distance < bestDistance) {
            best = day;
            bestDistance = distance;
        }
    }
    return best;
}

void SetOpenDatabaseFileSource(std::function<QString()> source)
{
    databaseFileSource() = std::move(source);
}

QString OpenDatabaseFile()
{
    const auto& source = databaseFileSource();
    return source ? source() : QString();
}

namespace {

// After the open database, whose setting points the source at it.
const vbrt::HolderReset resetOpenDatabaseFileSource(
    QStringLiteral("Sonavel_LogFiles::OpenDatabaseFileSource"), [] { SetOpenDatabaseFileSource(nullptr); },
    vbrt::ResetStage::Services);

} // namespace

} // namespace Sonavel_LogFiles
