#pragma once
// Copying scheduled hours into the play logs (taking them as played) and removing hours from
// the play logs again. Both walk days and hours from start to end (the first hour from the
// start's seconds on the start's day, the last from the end's on the end's day), act on the
// hours the week-hour mask selects (any character but a blank at the hour of the week), show
// their progress in the playout progress window, and hand the mask back with blanks at the walked
// hours they did not handle; the caller then moves the status digits of the hours still selected.

#include "app/common/GeneralFunctionsTime.h"

#include <QString>

#include <functional>
#include <memory>

namespace Sonavel_LogFiles {

// The playout progress window as these operations drive it: a caption, the task label, the
// overall bar (0 to 100), shown modeless, then unloaded.
class iPlayoutProgress {
public:
    virtual ~iPlayoutProgress() = default;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetCurrentTask(const QString& task) = 0;
    virtual void SetOverallProgress(int percent) = 0;
    virtual void Show() = 0;
    virtual void Unload() = 0;
};
// Makes the window; without a maker (tests, or until the window is installed) nothing is shown.
void SetPlayoutProgressMaker(std::function<std::unique_ptr<iPlayoutProgress>()> maker);
// A new window from the maker; null without one.
std::unique_ptr<iPlayoutProgress> MakePlayoutProgress();

// Copies the selected hours whose status digit is below 7 from the LOG files into the PLY files
// (each copied hour takes the place of that hour in the play log). The mask keeps selected only
// the walked hours really copied: an hour missing from the LOG file, a day without a LOG file, a
// day whose play log could not be locked or replaced, and hours not copied for their digit come
// back blank. False when no database is open (nothing touched), else True.
bool CopyToPlayLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                    QString& Mask);

// Removes the selected hours whose status digit is below 8 from the PLY files; every other walked
// hour comes back blank. A day whose 24 hours are all selected ("Y") and none reconciled loses
// its play log whole; a day with a reconciled hour goes hour by hour and keeps that hour. A day
// without a play log changes nothing; a day whose play log cannot be locked, read whole or
// replaced is reported and its walked hours come back blank. False when no database is open.
bool RemovePlayLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                    QString& Mask);

} // namespace Sonavel_LogFiles
