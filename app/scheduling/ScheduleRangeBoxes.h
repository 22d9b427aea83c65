#pragma once
// The boxes of an hour range (a start and an end date, each with its day name, and a start and an
// end hour) as the schedule and the reports windows keep them: a date box shows its day's name,
// tidies its text when it loses the focus, and one end of the range pushes the other along.

#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;

namespace ScheduleRangeBoxes {

// A date box's text of a day ("dd mmmm yyyy").
QString DateBoxText(int32_t day);

// The day's name under a date box that reads as a date; any other text leaves it.
void ShowDayName(const QLineEdit* box, QLabel* dayLabel);

// A date box that reads as a date, written again in the box's own form with its day's name.
void TidyDateBox(QLineEdit* box, QLabel* dayLabel);

struct Boxes {
    QLineEdit* StartDate;
    QLineEdit* EndDate;
    QLineEdit* StartHour;
    QLineEdit* EndHour;
};

// After the start moved: an end before it takes the start's date, and on one day the end hour
// is no earlier than the start hour. Nothing while either date box reads as no date.
void StartMoved(const Boxes& boxes);
// After the end moved: the same from the other side.
void EndMoved(const Boxes& boxes);

} // namespace ScheduleRangeBoxes
