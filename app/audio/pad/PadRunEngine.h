#pragma once
// The pad's run engine: plays a pad's entries one after another on the cart players. It cues the
// first cart and leaves starting it to the operator; then it cues each following cart in another
// free player about ten seconds before the current cart's extro (or hook end) and starts it there.
// A pause entry makes it cue the next cart without starting it. With one player each cart is
// loaded and started once the player is free again.
//
// The engine is driven from outside: Step by the pad's one-second timer, PlayerStatusNotice by
// the players' notices. It changes the pad only through its list and tells its view what to
// redraw; it shows the messages and the player choice of a start itself (through the dialog seam
// and the view's chooser).

#include "app/audio/pad/PadList.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace cartpad {

// What the engine asks of the pad window.
struct PadView {
    // Redraws the rows and sets the buttons (UpdateDisplay).
    std::function<void()> UpdateDisplay;
    // Shows the time (DisplayPadTimeInformation).
    std::function<void()> DisplayTime;
    // The run button, the length label's caption and the timer for a run starting (true) or
    // stopped (false).
    std::function<void(bool running)> RunLook;
    // The option menu over these captions (empty ones not shown): the index chosen, -1 for none.
    std::function<int16_t(const std::array<QString, 7>& captions)> ChooseOption;
};

class PadRunEngine {
public:
    PadRunEngine(PadList& list, PadView& view) : m_list(list), m_view(view) {}

    // Run pressed: stops a run under way, else starts one.
    void RunPressed();
    void StartPadRun();
    void StopPadRun();
    // One step of the engine (the timer; also run from the notices).
    void Step();
    // A player's notice: while running, the current player's ejects, extro, volume changes and
    // positions run a step (a position also shows the time).
    void PlayerStatusNotice(int32_t code, int16_t player, int32_t info);

    // padLengthAfter: the entries after the current one while running, all entries when idle;
    // then the view shows the time.
    void UpdatePadTimeInformation();
    // The time text the pad shows now (format 2 when idle; 22 with the current cart's remainder
    // while running).
    QString TimeText() const;

    // The run state.
    bool padRunning = false;
    int16_t padCurrentEntry = 0;
    int16_t padNextEntry = 0;
    int16_t padCurrentPlayer = 0;
    int16_t padNextPlayer = 0;
    bool padNextCued = false;
    // The next cart was started to air on the frame after the current cart's last.
    bool padNextArmed = false;
    bool padCurrentFinished = false;
    bool padInsertedEntry = false;
    bool padHoldNext = false;
    bool padLoop = false;
    bool padHookOnly = false;
    float padLengthAfter = 0;

    // Cues the entry's cart in the player (0: the player holding it, else an Empty one, else a
    // free one); the player used, 0 on failure.
    int16_t CueEntryInPlayer(int16_t player, int16_t entry);

private:
    void StartCart(int16_t player, int32_t cart);
    void ArmNext(int16_t current);
    void updateDisplay();
    void displayTime();
    void runLook(bool running);
    void EndRun();
    void FollowCurrentEntry();

    PadList& m_list;
    PadView& m_view;
};

} // namespace cartpad
