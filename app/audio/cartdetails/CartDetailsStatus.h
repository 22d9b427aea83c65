#pragma once
// What the cart details window shows of the shared players and the recorder, as plain values: the
// states of the play and Set buttons for each combination of cart, preview player and recorder,
// the level bars and the trigger mark of a recording, the recording time left on the disk and the
// length a stopped recording leaves.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace cartdetails {

// What the buttons depend on.
struct ButtonInputs {
    int16_t EditPlayer = 0;         // 0: the system has no cart player
    bool RecorderHoldsCart = false; // the recorder records (or waits to record) into the cart
    bool PlayerEmpty = true;        // the preview player holds nothing
    bool PlayerHoldsCart = false;   // the preview player holds the edited cart
    float AudioLength = 0;
    bool LoopTicked = false;
};

// A control's enabled state: left as it is, or set.
enum class Enable { Keep, On, Off };

// The states the first matching row of the table gives.
struct ButtonStates {
    QString PlayPicture;                           // "enplay" or "enstop"
    std::optional<std::array<QString, 2>> Play;    // captions of play buttons 0 and 1; none: kept
    bool PlayEnabled = false;                      // both play buttons
    std::optional<std::array<QString, 3>> SetText; // intro start, intro end, extro Set; none: kept
    bool TimingSetEnabled = false;
    Enable LoopSet = Enable::Keep;
    Enable ExportTransport = Enable::Keep;
    Enable Record = Enable::Keep;
};

ButtonStates DecideButtonStates(const ButtonInputs& in);

// A recorder level (percent) on the bar's log scale: 0 for a level of 1 or less, 1 for 100 and more.
double LevelFraction(int32_t level);

// The boxes of one level bar, in the bar's twips: green from 15 to GreenEnd, red from 0.85 of the
// usable width to RedEnd when the level passes 0.85 (else RedEnd is 0); both from 15 to Bottom.
struct LevelBoxes {
    int32_t GreenEnd = 0;
    int32_t RedEnd = 0;
    int32_t Bottom = 0;
};
LevelBoxes LevelBarBoxes(double fraction, int32_t widthTwips, int32_t heightTwips);

// Where the trigger mark stands from the left of the level bar: the trigger level on the bars' log
// scale; a level of 0 or below puts it at the bar's left edge.
int32_t TriggerMarkOffset(int32_t triggerLevel, int32_t barWidth);

// The caption of the recording time left: the free bytes (kept below 2^31, with ">" when they
// were more) at the recording's byte rate as hh:mm:ss; empty when the format gives no byte rate.
QString RecordingSpaceCaption(uint64_t freeBytes, uint32_t bytesPerSecond);

// The whole seconds a stopped recording leaves (halves to even), never below 0.
int32_t StoppedRecordingLength(float seconds);

} // namespace cartdetails
