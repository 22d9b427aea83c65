// The cart details window's player and recorder display as plain values.

#include "app/audio/cartdetails/CartDetailsStatus.h"

#include "app/common/GeneralFunctionsTime.h"

#include <algorithm>
#include <cmath>

namespace cartdetails {

namespace {

const QString kPlay = QStringLiteral("enplay");
const QString kStop = QStringLiteral("enstop");

// Only the first play button's caption carries a shortcut key, while both stop captions do.
std::array<QString, 2> PlayCaptions()
{
    return {QStringLiteral("&Play"), QStringLiteral("Play")};
}
std::array<QString, 2> StopCaptions()
{
    return {QStringLiteral("Sto&p"), QStringLiteral("Sto&p")};
}
// The shortcut keys are the same as in MarkCaptions, so the three buttons answer to /, * and -
// whichever caption is shown.
std::array<QString, 3> SetCaptions()
{
    return {QStringLiteral("Set (&/)"), QStringLiteral("Set (&*)"), QStringLiteral("Set (&-)")};
}
std::array<QString, 3> MarkCaptions()
{
    return {QStringLiteral("Mark (&/)"), QStringLiteral("Mark (&*)"), QStringLiteral("Mark (&-)")};
}

} // namespace

// The rows are tested in order of precedence: a recorder working on the cart outranks whatever the
// preview player holds. A field that a row leaves alone keeps its default, which is disabled for
// PlayEnabled and TimingSetEnabled and "leave as it is" for the captions and Enable values.
ButtonStates DecideButtonStates(const ButtonInputs& in)
{
    ButtonStates s;
    // An unticked loop leaves the loop Set buttons as they are and does not switch them off.
    const Enable loopWhenTicked = in.LoopTicked ? Enable::On : Enable::Keep;
    if (in.EditPlayer == 0) {
        s.PlayPicture = kPlay;
        s.LoopSet = Enable::Off;
        s.Record = Enable::Off;
    } else if (in.RecorderHoldsCart) {
        s.PlayPicture = kStop;
        s.Play = StopCaptions();
        s.PlayEnabled = true;
        s.SetText = MarkCaptions();
        s.TimingSetEnabled = true;
    } else if (in.PlayerEmpty) {
        const bool audio = in.AudioLength > 0;
        s.PlayPicture = kPlay;
        s.Play = PlayCaptions();
        s.PlayEnabled = audio;
        s.SetText = SetCaptions();
        s.TimingSetEnabled = audio;
        s.LoopSet = audio ? loopWhenTicked : Enable::Off;
        s.ExportTransport = audio ? Enable::On : Enable::Off;
    } else if (in.PlayerHoldsCart) {
        s.PlayPicture = kStop;
        s.Play = StopCaptions();
        s.PlayEnabled = true;
        s.SetText = MarkCaptions();
        s.TimingSetEnabled = true;
        s.LoopSet = loopWhenTicked;
        s.ExportTransport = Enable::On;
    } else {
        // The player is busy with something other than this cart, so the play and timing buttons
        // stay disabled through their defaults.
        s.PlayPicture = kPlay;
        s.Play = PlayCaptions();
        s.SetText = SetCaptions();
        s.LoopSet = Enable::Off;
        s.ExportTransport = Enable::Off;
    }
    return s;
}

double LevelFraction(int32_t level)
{
    if (level <= 1)
        return 0;
    // Level 10 gives 0.5 and level 50 about 0.849, so the red part of LevelBarBoxes begins at
    // level 51. The early return keeps 0 and negative levels away from the logarithm.
    return std::min(1.0, std::log(static_cast<double>(level)) / std::log(100.0));
}

// A width of 1030 leaves 1000 usable: a fraction of 0.5 gives a green end of 500, and 0.95 gives
// green to 850 and red to 950.
LevelBoxes LevelBarBoxes(double fraction, int32_t widthTwips, int32_t heightTwips)
{
    const double usable = widthTwips - 30;
    LevelBoxes boxes;
    boxes.Bottom = heightTwips - 30;
    if (fraction <= 0.85) {
        boxes.GreenEnd = static_cast<int32_t>(std::lround(fraction * usable));
    } else {
        boxes.GreenEnd = static_cast<int32_t>(std::lround(0.85 * usable));
        boxes.RedEnd = static_cast<int32_t>(std::lround(fraction * usable));
    }
    return boxes;
}

// Uses the scale of LevelFraction over the full width it is given, without the 30 twips
// LevelBarBoxes takes off: level 10 on a width of 1000 stands at 500.
int32_t TriggerMarkOffset(int32_t triggerLevel, int32_t barWidth)
{
    if (triggerLevel <= 0)
        return 0;
    return static_cast<int32_t>(std::lround(std::log(static_cast<double>(triggerLevel)) / std::log(100.0) * barWidth));
}

QString RecordingSpaceCaption(uint64_t freeBytes, uint32_t bytesPerSecond)
{
    if (bytesPerSecond == 0)
        return QString();
    constexpr uint64_t kMostFree = 2147483647;
    // At 176400 bytes per second the cap is reached at about 12174 seconds; more free space shows
    // that same time with ">" in front.
    const bool capped = freeBytes > kMostFree;
    const uint64_t shown = capped ? kMostFree : freeBytes;
    const QString time =
        GeneralFunctions::SecondsToTimeText(static_cast<double>(shown) / static_cast<double>(bytesPerSecond), 2);
    return capped ? QStringLiteral(">") + time : time;
}

int32_t StoppedRecordingLength(float seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // As a float this constant is 2147483648, so values that pass the test fit the cast below.
    if (seconds >= 2147483647.0f)
        return 2147483647;
    // The default rounding takes halves to the even neighbour.
    return std::max(0, static_cast<int32_t>(std::nearbyint(seconds)));
}

} // namespace cartdetails
