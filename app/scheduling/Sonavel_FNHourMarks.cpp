#include "app/scheduling/Sonavel_FNHourMarks.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <cmath>

namespace Sonavel_FN {

namespace {

constexpr int kHoursOfWeek = 168;

jet::RecordsetPtr openHistory()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::RecordsetPtr cursor = database->SVDatabase->OpenTable(QStringLiteral("ScheduleHistory"));
    cursor->SetIndex(QStringLiteral("Main"));
    return cursor;
}

int hourOf(float seconds, int otherwise)
{
    if (!std::isfinite(seconds))
        return otherwise;
    const double hour = std::floor(double(seconds) / 3600.0);
    return hour < 0 ? 0 : hour > 23 ? 23 : int(hour);
}

int digitValue(QChar c)
{
    return int(std::lround(vbrt::Val(QString(c))));
}

} // namespace

bool MarkScheduleHistory(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                         const QString& mask, int32_t from, int32_t to)
{
    if (start.day == 0 || end.day == 0 || mask.trimmed().isEmpty())
        return false;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return false;
    const QChar digit = QString::number(to).at(0);
    jet::Transaction transaction(*database->SVDatabase);
    jet::RecordsetPtr cursor = openHistory();
    for (int32_t day = start.day; day <= end.day; ++day) {
        const int first = day == start.day ? hourOf(start.seconds, 0) : 0;
        const int last = day == end.day ? hourOf(end.seconds, 23) : 23;
        const int32_t week = GeneralFunctions::GetWeekNumber(day);
        cursor->Seek(QStringLiteral("="), {week});
        QString row = cursor->NoMatch()
                          ? QString(kHoursOfWeek, QLatin1Char(' '))
                          : GeneralFunctions::PadRight(cursor->Value(QStringLiteral("Scheduled")).toString(),
                                                       kHoursOfWeek, QStringLiteral(" "));
        row.truncate(kHoursOfWeek);
        for (int hour = first; hour <= last; ++hour) {
            const int p = GeneralFunctions::GetHourOfWeek(day, int16_t(hour)); // 0-based position
            if (p < 0 || p >= kHoursOfWeek || p >= mask.size() || mask.at(p) == QLatin1Char(' '))
                continue;
            if (digitValue(row.at(p)) == from)
                row[p] = digit;
        }
        cursor->Seek(QStringLiteral("="), {week});
        if (cursor->NoMatch()) {
            cursor->AddNew();
            cursor->SetValue(QStringLiteral("Week"), week);
        } else {
            cursor->Edit();
        }
        cursor->SetValue(QStringLiteral("Scheduled"), row);
        cursor->Update();
    }
    cursor->Close();
    transaction.Commit();
    return true;
}

int32_t GetScheduleHistoryMark(int32_t day, int16_t hour)
{
    if (day <= 0)
        return 0;
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        vbrt::Raise(vbrt::errObjectNotSet);
    return database->GetScheduledHourStatus(day, hour);
}

} // namespace Sonavel_FN
