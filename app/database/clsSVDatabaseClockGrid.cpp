// The assignment grid in force on a day, its rotating week and that week's text.

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "platform/jet/Types.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <cmath>

namespace {

constexpr int kMaxWeeks = 8;
constexpr int32_t kFirstOf2000 = 36526;

QString weekField(int week)
{
    return QStringLiteral("Assignments") + QString::number(week);
}

bool blank(const QString& text)
{
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

// The day number of a stored date: its whole part (the runtime's dates keep the day in the whole
// part also before 1900).
int32_t dayOf(const QVariant& value)
{
    const double date = jet::DateValueOf(value).value_or(0);
    return vbrt::CheckedInt32(static_cast<int64_t>(std::trunc(date)));
}

} // namespace

QString clsSVDatabase::GetActiveClockAssignmentGrid(int32_t CurrentDate, QString& ClockAssignmentRef,
                                                    QString& ClockAssignmentDesc, int16_t& WeekNo)
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);

    int32_t baseWeek = GeneralFunctions::GetWeekNumber(kFirstOf2000);
    // The first grid by Reference whose range holds the day, so the answer never depends on the
    // engine's row order.
    jet::RecordsetPtr grid = SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT * FROM ClockAssignments WHERE StartDate <= ? AND EndDate >= ? ORDER BY Reference"),
        {double(CurrentDate), double(CurrentDate)});
    if (!grid->IsEOF()) {
        const QVariant start = grid->Value(QStringLiteral("StartDate"));
        if (start.isValid())
            baseWeek = GeneralFunctions::GetWeekNumber(dayOf(start));
    } else {
        grid->Close();
        const QString name = DAO_DatabaseFunctions::GetDatabaseSetting(
                                 tbSVSettings, QStringLiteral("Schedule.DefaultAssignmentGrid"), QStringLiteral("main"))
                                 .toString();
        grid = SVDatabase->OpenTable(QStringLiteral("ClockAssignments"));
        grid->SetIndex(QStringLiteral("Main"));
        grid->Seek(QStringLiteral("="), {name});
        if (grid->NoMatch()) {
            grid->Close();
            return QString();
        }
    }

    ClockAssignmentRef = grid->Value(QStringLiteral("Reference")).toString();
    const QVariant description = grid->Value(QStringLiteral("Description"));
    ClockAssignmentDesc = description.isValid() ? description.toString() : ClockAssignmentRef;

    int weeks = 0;
    while (weeks < kMaxWeeks && !blank(grid->Value(weekField(weeks + 1)).toString()))
        ++weeks;
    if (weeks == 0)
        weeks = 1;

    const int64_t offset = int64_t(GeneralFunctions::GetWeekNumber(CurrentDate)) - baseWeek;
    WeekNo = static_cast<int16_t>(vbrt::FloorMod(offset, weeks) + 1);

    QString text = grid->Value(weekField(WeekNo)).toString();
    grid->Close();
    return text;
}
