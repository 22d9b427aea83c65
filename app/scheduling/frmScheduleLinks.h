#pragma once
// What the schedule window reaches outside its own area: the windows of other areas that it opens
// (the hour patterns list, the schedule warnings results window), the open item history windows
// whose date range it refreshes, and the scheduler runs it starts. Each hook's empty form opens
// nothing, writes a trace line and gives the "not available" answer; the main window's start-up
// and the areas that build those windows fill them in, tests install stand-ins.

#include "app/common/GeneralFunctionsTime.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The results window of the schedule warnings report.
class iScheduleWarningsReport {
public:
    virtual ~iScheduleWarningsReport() = default;
    // The range the report covers.
    virtual void SetRange(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // The text of the window's description label.
    virtual void SetDescription(const QString& description) = 0;
    // Runs the report; True when it found something to show.
    virtual bool RunScheduleWarningReport(float minimumHourLength, bool assumeAdBreaksFull) = 0;
    // Shows the window (not modally); it lives on its own from then on.
    virtual void ShowReport() = 0;
    // Unloads (deletes) the window without showing it.
    virtual void Unload() = 0;
};

// The scheduler runs the window starts (its own scheduler object unless a caller set others).
class iScheduleRuns {
public:
    virtual ~iScheduleRuns() = default;
    virtual bool ScheduleLogs(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                              const QString& mask, const QString& styles) = 0;
    virtual void UnScheduleLogs(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                                const QString& mask) = 0;
    // After ScheduleLogs: the days it passed over because their day log was held elsewhere
    // (clsAutoSchedule::HeldDays); none unless a runner says so.
    virtual std::vector<int32_t> HeldDays() const { return {}; }
};

struct ScheduleWindowLinks {
    // A new, loaded results window for the warnings report; null when none can be made.
    std::function<iScheduleWarningsReport*()> MakeWarningsReport;
    // Shows the hour patterns list modally (type 0: hour patterns) to load from or, with
    // saveMode, to save under a name; the chosen item's settings name, or the empty text.
    std::function<QString(int32_t hotlistType, bool saveMode)> ChooseHotlist;
};

// The program's one set of links.
ScheduleWindowLinks& ScheduleLinks();
