#pragma once
// What the play-log operations share as they walk the days and hours of a range: the progress
// window, the days with their first and last hours, and the week-hour mask's characters.

#include "app/common/GeneralFunctionsTime.h"
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"

#include <QString>

#include <memory>
#include <vector>

namespace Sonavel_LogFiles {

// The playout progress window of one operation; every call does nothing without one.
class PlayoutProgressDisplay {
public:
    // Opens a window (when a maker is installed) with the caption, an empty task and an empty bar.
    explicit PlayoutProgressDisplay(const QString& caption);
    ~PlayoutProgressDisplay() { Unload(); }
    PlayoutProgressDisplay(const PlayoutProgressDisplay&) = delete;
    PlayoutProgressDisplay& operator=(const PlayoutProgressDisplay&) = delete;

    void Task(const QString& text);
    // The bar as a whole percentage within 0 to 100.
    void Bar(double percent);
    void Show();
    // The closing steps: the text, a full bar, the default pointer, then an empty window unloaded.
    void Finish(const QString& text);
    // Unloads the window (and puts the default pointer back).
    void Unload();

private:
    std::unique_ptr<iPlayoutProgress> m_window;
};

// A day of the range with its first and last hour: from the start's hour on the start's day, to
// the end's hour on the end's day (minutes ignored; a time that is not a number counts as 0).
struct DayRange {
    int32_t day;
    int first;
    int last;
};
std::vector<DayRange> WalkedDays(const GeneralFunctions::DateTimePair& start,
                                 const GeneralFunctions::DateTimePair& end);

// The day in the locale's long date form.
QString LongDateOfDay(int32_t day);
// "Date : <long date>, Time : hh:00".
QString HourTaskText(int32_t day, int hour);

// The mask character of the hour: selected unless a blank or beyond the mask's end.
bool HourSelected(const QString& mask, int32_t day, int hour);
void BlankHour(QString& mask, int32_t day, int hour);
// The hours of the range (WalkedDays) that the mask selects.
int32_t SelectedHours(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                      const QString& mask);
// Its position in the mask, or -1 when the mask does not reach it.
int MaskPosition(const QString& mask, int32_t day, int hour);

} // namespace Sonavel_LogFiles
