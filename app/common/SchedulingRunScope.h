#pragma once
// The input block of a scheduling run. While a SchedulingRunScope lives, the program's one run flag
// (State().SchedulingRunActive) is set, which every writer of the station database or the day logs
// checks before it starts (RefusedWhileSchedulingRuns), and the user's input to every window is
// dropped (ui::UserInputFilter), so nothing the user does reaches the database while the run's
// transaction is open. Scopes nest: each puts back the flag it found.
//
// A run holds one only while it shows no box; a box that does come up meanwhile still takes its
// input (see ui::UserInputFilter).

#include <QString>

#include <memory>

namespace ui {
class UserInputFilter;
}

class SchedulingRunScope {
public:
    SchedulingRunScope();
    // Lets the events that are waiting run once more with the input still dropped, so the input
    // the user gave during the run is never delivered after it; then puts the flag back.
    ~SchedulingRunScope();
    SchedulingRunScope(const SchedulingRunScope&) = delete;
    SchedulingRunScope& operator=(const SchedulingRunScope&) = delete;

private:
    bool m_previous = false;
    std::unique_ptr<ui::UserInputFilter> m_filter;
};

// The text of the box that refuses an action while another one runs.
QString CurrentActionWaitText();
// Shows that box (with the exclamation icon).
void ShowCurrentActionWait();

// While a scheduling run is active, shows that box and answers True: the caller does nothing.
// Otherwise shows nothing and answers False.
bool RefusedWhileSchedulingRuns();
