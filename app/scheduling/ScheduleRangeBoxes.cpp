#include "app/scheduling/ScheduleRangeBoxes.h"

#include "app/common/GeneralFunctionsTime.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"

#include <QLabel>
#include <QLineEdit>

namespace ScheduleRangeBoxes {

QString DateBoxText(int32_t day)
{
    return vbrt::FormatDate(day, QStringLiteral("dd mmmm yyyy"));
}

void ShowDayName(const QLineEdit* box, QLabel* dayLabel)
{
    int32_t day = 0;
    if (GeneralFunctions::ReadDateBoxText(box->text(), day))
        dayLabel->setText(vbrt::FormatDate(day, QStringLiteral("dddd")));
}

void TidyDateBox(QLineEdit* box, QLabel* dayLabel)
{
    int32_t day = 0;
    if (GeneralFunctions::ReadDateBoxText(box->text(), day)) {
        box->setText(DateBoxText(day));
        dayLabel->setText(vbrt::FormatDate(day, QStringLiteral("dddd")));
    }
}

namespace {

// The end that did not move takes the moved end's date when the start is after the end, and its
// hour when on one day the start hour is after the end hour.
void Follow(const Boxes& boxes, bool startMoved)
{
    int32_t startDay = 0;
    int32_t endDay = 0;
    if (!GeneralFunctions::ReadDateBoxText(boxes.StartDate->text(), startDay) ||
        !GeneralFunctions::ReadDateBoxText(boxes.EndDate->text(), endDay))
        return;
    QLineEdit* const movedDate = startMoved ? boxes.StartDate : boxes.EndDate;
    QLineEdit* const otherDate = startMoved ? boxes.EndDate : boxes.StartDate;
    QLineEdit* const movedHour = startMoved ? boxes.StartHour : boxes.EndHour;
    QLineEdit* const otherHour = startMoved ? boxes.EndHour : boxes.StartHour;
    if (startDay > endDay) {
        otherDate->setText(movedDate->text());
        startDay = endDay;
    }
    if (startDay == endDay && vbrt::Val(boxes.StartHour->text()) > vbrt::Val(boxes.EndHour->text()))
        otherHour->setText(movedHour->text());
}

} // namespace

void StartMoved(const Boxes& boxes)
{
    Follow(boxes, true);
}

void EndMoved(const Boxes& boxes)
{
    Follow(boxes, false);
}

} // namespace ScheduleRangeBoxes
