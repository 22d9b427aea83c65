#pragma once
// What the Schedule window's last Schedule command did, as the program's unattended run reports
// it: the range and mask it scheduled, and for each playout system the send reached, whether it
// took the logs and how many hours it took, and the configured rows it could not serve. The counts of the day logs
// themselves are read from the logs (app/main/UnattendedSummary.h).

#include "app/common/GeneralFunctionsTime.h"

#include <QString>

#include <cstdint>
#include <vector>

// One playout system's part of a send.
struct PlayoutSendResult {
    QString System;        // the adapter's display name
    int32_t Reference = 0; // the configured system's reference
    QString Target;        // the configured system's target (iPlayoutSystem::Description)
    bool Reached = false;  // its update bracket opened
    bool Sent = false;     // it took the logs
    // The hours it took: those its returned mask still selects; after a failed send that told the
    // days it lost, those it wrote of the other days.
    int32_t Hours = 0;
    // The hours it was asked for (those of the range the mask selects that have a day log) that
    // it neither took nor held already, and their days in order: all of them when it was not
    // reached or did not take the logs.
    int32_t HoursNotTaken = 0;
    std::vector<int32_t> DaysNotTaken;
    // Of the hours asked for that it is to have replaced (scheduled again after their day log was
    // damaged, or un-scheduled while it could not give them back), those its target still holds as
    // they were before (it cannot remove logs, or their removal failed); they are among the hours
    // not taken.
    int32_t HoursKeptFromBefore = 0;
};

// A row of the station's PlayoutSystems table that gives no system to send to, and why.
struct PlayoutSystemLeftOut {
    int32_t Reference = 0; // the row's ItemNumber
    QString Type;          // the adapter the row names (its PlayoutSystem field)
    QString Reason;
};

struct ScheduleRunReport {
    bool Scheduled = false; // the range was scheduled to its end
    GeneralFunctions::DateTimePair Start;
    GeneralFunctions::DateTimePair End;
    QString Mask;      // the week hour mask of the run (168 characters, Monday 00:00 first)
    bool Sent = false; // a send followed the run
    std::vector<PlayoutSendResult> Sends;
    // The send found no playout system at all: the station has none set up, so nothing was sent
    // (and nothing failed).
    bool NoSystemSetUp = false;
    std::vector<PlayoutSystemLeftOut> LeftOut; // the rows the send could not serve
    // The days of the range the run could not take, their day log held by another window or run
    // (a Schedule Viewer, a run scheduling or un-scheduling it): nothing of them was scheduled or
    // sent, and the run failed.
    std::vector<int32_t> HeldDays;
};
