/*
 * Takes a pad run through its entries, with the current and the next entry and their players as
 * its state. A start cues the first cart or adopts one already loaded; after that Step picks and
 * cues the next entry near the current cart's end, then starts it and makes it current.
 * padNextCued tells these two phases apart. The timer and the player notices both lead to Step, so
 * a flag turns away nested steps. Entry numbers are positions in the list, so a cart that a start
 * inserted as entry 1 is taken out again when the run ends or is stopped.
 */
#include "app/audio/pad/PadRunEngine.h"

#include "app/audio/Belvora_Audio.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/ui/Dialogs.h"

namespace cartpad {

namespace {

using Belvora_Cart_Routines::CartPlayerRecord;
using Belvora_Cart_Routines::CartPlayerTable;
using Belvora_Cart_Routines::PlayerCount;

int16_t generalVolume()
{
    return Belvora_Cart_Routines::WendralSettings().GeneralVolume;
}

bool validPlayer(int16_t player)
{
    return player >= 1 && player <= Belvora_Cart_Routines::kCartPlayerSlots;
}

// Returns a reference into the player table, not a copy, so a record held across a cue or start
// can change under its reader. A number outside the slots, such as 0 for no player, gives a
// default record that callers can read without a check.
const CartPlayerRecord& rec(int16_t player)
{
    static const CartPlayerRecord none;
    return validPlayer(player) ? CartPlayerTable()[size_t(player)] : none;
}

// The player's place in the cart's file (the markers count from the file's start).
float position(const CartPlayerRecord& r)
{
    return r.Cart.AudioStart + r.SecondsPlayed;
}

// Guards a step against the notices its own cues and starts raise.
class Reentry {
public:
    // m_entered takes the inverse of the flag's old value before the body sets the flag. A nested
    // guard therefore reads as not entered, and its destructor leaves the flag to the outer one.
    explicit Reentry(bool& flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~Reentry()
    {
        if (m_entered)
            m_flag = false;
    }
    Reentry(const Reentry&) = delete;
    Reentry& operator=(const Reentry&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool& m_flag;
    bool m_entered;
};

// One flag serves all engines: while one pad's step runs, a step of another pad returns at once
// too.
bool g_inStep = false;

} // namespace

void PadRunEngine::updateDisplay()
{
    if (m_view.UpdateDisplay)
        m_view.UpdateDisplay();
}

void PadRunEngine::displayTime()
{
    if (m_view.DisplayTime)
        m_view.DisplayTime();
}

void PadRunEngine::runLook(bool running)
{
    if (m_view.RunLook)
        m_view.RunLook(running);
}

int16_t PadRunEngine::CueEntryInPlayer(int16_t player, int16_t entry)
{
    const int32_t cart = m_list.Cart(entry);
    if (cart < 0 || cart > Belvora_Cart_Routines::WendralSettings().NoCarts)
        return 0;
    Belvora_Cart_Routines::CartRecord record;
    Belvora_Cart_Routines::ReadCartRecord(record, cart);
    // A given player is used as it is. For 0 the searches run in order of preference, each one
    // only if those before it found no player.
    if (player == 0) {
        player = Belvora_Audio::FindPlayerHoldingCart(cart);
        if (player == 0)
            player = Belvora_Audio::FindPlayerInState(cpsEmpty, -1, -1);
        if (player == 0)
            player = Belvora_Audio::FindPlayerInState(cpsCued, -1, -1);
    }
    if (player <= 0 || !(record.TotalLength > 0))
        return 0;
    const bool cued = padHookOnly ? Belvora_Audio::CueCartHook(player, cart, generalVolume())
                                  : Belvora_Audio::CueCart(player, cart, generalVolume());
    return cued ? player : int16_t(0);
}

void PadRunEngine::StartCart(int16_t player, int32_t cart)
{
    if (padHookOnly)
        Belvora_Audio::PlayCartHook(player, cart, generalVolume());
    else
        Belvora_Audio::PlayCart(player, cart, generalVolume());
}

// A current cart whose extro is its audio's end asks for no overlap: once its player has handed
// all its audio to the device (PlayCartAfter refuses until then), the cued next cart is started to
// air from the frame after its last (the run's usual start at the extro then finds it playing).
void PadRunEngine::ArmNext(int16_t current)
{
    const CartPlayerRecord& r = rec(current);
    // Nothing is armed twice, after a pause, in hook-only mode or when the extro lies before the
    // audio's end. With Extro 180 and AudioEnd 185 the next cart is left to the usual start in
    // Step.
    if (padNextArmed || padHoldNext || padHookOnly || padNextPlayer == 0 || padNextEntry > m_list.Count() ||
        r.State != cpsPlaying || r.Cart.Extro < r.Cart.AudioEnd)
        return;
    const int32_t nextCart = m_list.Cart(padNextEntry);
    if (!Belvora_Audio::IsCartInPlayer(padNextPlayer, nextCart))
        return;
    // A refusal leaves padNextArmed false, so the next step tries again; once it is true, Step
    // skips its own StartCart.
    padNextArmed = Belvora_Audio::PlayCartAfter(padNextPlayer, nextCart, generalVolume(), current);
}

void PadRunEngine::RunPressed()
{
    if (padRunning)
        StopPadRun();
    else
        StartPadRun();
}

void PadRunEngine::StartPadRun()
{
    if (padRunning || m_list.Count() == 0)
        return;
    int16_t loadedPlayer = 0;
    const int32_t players = PlayerCount();
    int16_t loaded = 0;
    for (int16_t p = 1; p <= players; ++p)
        if (rec(p).State != cpsEmpty) {
            loaded = p;
            break;
        }
    // Yes runs the pad after a loaded player, No goes on to cue entry 1 in a free one, and Cancel
    // leaves the run state untouched.
    if (loaded > 0) {
        const int answer = ui::MsgBox(QStringLiteral("Do you want your Pad run to start after the ") + QChar(10) +
                                          QStringLiteral("carts that are already loaded have finished?"),
                                      ui::vbYesNoCancel | ui::vbQuestion);
        if (answer == ui::vbCancel)
            return;
        if (answer == ui::vbYes) {
            std::array<QString, 7> captions;
            int listed = 0;
            int16_t only = 0;
            for (int16_t p = 1; p <= Belvora_Cart_Routines::kCartPlayerSlots; ++p)
                if (rec(p).State != cpsEmpty) {
                    // A caption's index is the player number less 1, so the index chosen plus 1 is
                    // the player again. kCartPlayerSlots must not exceed the 7 captions.
                    captions[size_t(p - 1)] = QStringLiteral("&") + QString::number(p) + QStringLiteral(": ") +
                                              rec(p).Cart.Description[0].trimmed();
                    ++listed;
                    only = p;
                }
            if (listed == 1) {
                loadedPlayer = only;
            } else {
                const int16_t chosen = m_view.ChooseOption ? m_view.ChooseOption(captions) : int16_t(-1);
                if (chosen < 0 || chosen >= Belvora_Cart_Routines::kCartPlayerSlots ||
                    captions[size_t(chosen)].isEmpty())
                    return;
                loadedPlayer = static_cast<int16_t>(chosen + 1);
            }
        }
    }
    padCurrentEntry = 0;
    padCurrentPlayer = 0;
    padNextEntry = 0;
    padNextPlayer = 0;
    padNextArmed = false;
    if (loadedPlayer > 0) {
        // The loaded cart becomes entry 1, so the run can treat it as its current entry.
        // padInsertedEntry has the end of the run take it out again.
        if (!m_list.Insert(1, rec(loadedPlayer).CartNumber)) {
            updateDisplay();
            return;
        }
        padCurrentPlayer = loadedPlayer;
        padCurrentEntry = 1;
        padInsertedEntry = true;
        padNextCued = false;
        padRunning = true;
        UpdatePadTimeInformation();
        updateDisplay();
    } else {
        const int16_t free = Belvora_Audio::FindPlayerInState(cpsCued, -1, -1);
        if (free == 0) {
            ui::MsgBox(QStringLiteral("There are no cart players free to use"), ui::vbExclamation);
            return;
        }
        // A pause as entry 1 gives 0 here, and no run starts.
        if (CueEntryInPlayer(free, 1) == 0) {
            updateDisplay();
            return;
        }
        padCurrentEntry = 1;
        padNextCued = false;
        padCurrentPlayer = free;
        padRunning = true;
        UpdatePadTimeInformation();
    }
    runLook(true);
    updateDisplay();
}

void PadRunEngine::StopPadRun()
{
    runLook(false);
    // Cleared before the ejects, so that a notice arriving during them finds no run and causes no
    // step.
    padRunning = false;
    padCurrentFinished = false;
    // The ejects look up carts by entry number, so they come before the numbers are zeroed and
    // entry 1 is removed. Each first checks that the player still holds the pad's cart. A current
    // player in cpsPlaying is not ejected and plays on.
    if (Belvora_Audio::IsCartInPlayer(padCurrentPlayer, m_list.Cart(padCurrentEntry)) &&
        rec(padCurrentPlayer).State > cpsPlaying)
        Belvora_Audio::EjectPlayer(padCurrentPlayer);
    if (padNextCued && PlayerCount() >= 2 && padNextPlayer > 0 &&
        Belvora_Audio::IsCartInPlayer(padNextPlayer, m_list.Cart(padNextEntry)))
        Belvora_Audio::EjectPlayer(padNextPlayer);
    padCurrentEntry = 0;
    padNextEntry = 0;
    padCurrentPlayer = 0;
    padNextPlayer = 0;
    padNextCued = false;
    padNextArmed = false;
    if (padInsertedEntry)
        m_list.Remove(1);
    padInsertedEntry = false;
    UpdatePadTimeInformation();
    updateDisplay();
}

void PadRunEngine::EndRun()
{
    runLook(false);
    padCurrentFinished = false;
    padRunning = false;
    padCurrentEntry = 0;
    // Removed before the times are worked out, so the inserted cart does not count in the idle
    // pad's length.
    if (padInsertedEntry)
        m_list.Remove(1);
    padInsertedEntry = false;
    UpdatePadTimeInformation();
    updateDisplay();
}

void PadRunEngine::FollowCurrentEntry()
{
    const int16_t rows = m_list.padNumberVisibleEntries;
    // With 10 rows and base 0, current entry 11 gives base 1 and shows in the last row. After a
    // loop back to entry 1 with base 5, the second check gives base 0.
    if (padCurrentEntry > m_list.padVisibleBase + rows)
        m_list.padVisibleBase = static_cast<int16_t>(padCurrentEntry - rows);
    if (padCurrentEntry <= m_list.padVisibleBase)
        m_list.padVisibleBase = static_cast<int16_t>(padCurrentEntry - 1);
    updateDisplay();
}

void PadRunEngine::Step()
{
    const Reentry guard(g_inStep);
    if (!guard.Entered() || !padRunning)
        return;
    const int16_t p = padCurrentPlayer;
    const int32_t players = PlayerCount();
    bool startWanted = false;
    if (!padNextCued) {
        if (padCurrentEntry < m_list.Count() || padLoop) {
            const CartPlayerRecord& current = rec(p);
            bool go = false;
            // An empty player or a finished fade means the current cart is over;
            // padCurrentFinished carries that on to the start further down.
            if (current.State == cpsEmpty || current.FadeOutFinished) {
                go = true;
                padCurrentFinished = true;
            }
            if (current.SecondsPlayed > 0.1f) {
                if (current.FadeOutUnderWay)
                    go = true;
                // Markers and position both count from the file's start: with AudioStart 2, 18
                // seconds played and Extro 30, 10 seconds are left and the next cart is cued.
                const float left =
                    padHookOnly ? current.Cart.HookEnd - position(current) : current.Cart.Extro - position(current);
                if (left <= 10)
                    go = true;
            }
            if (!go)
                return;
            padNextEntry =
                padLoop && padCurrentEntry == m_list.Count() ? int16_t(1) : static_cast<int16_t>(padCurrentEntry + 1);
            padHoldNext = false;
            // Passes over pauses: from entry 3, with a pause at 4 and a cart at 5, padNextEntry
            // becomes 5 and padHoldNext has that cart cued but not started.
            while (padNextEntry <= m_list.Count() && m_list.Cart(padNextEntry) <= 0) {
                padHoldNext = true;
                ++padNextEntry;
            }
            if (padNextEntry > m_list.Count())
                return;
            if (players <= 1) {
                padNextCued = true;
                startWanted = true;
            } else {
                // padNextCued is set even when no player took the cart; the start further down
                // then cues it once more.
                padNextPlayer = CueEntryInPlayer(0, padNextEntry);
                padNextCued = true;
            }
        } else {
            if (rec(p).State == cpsEmpty)
                EndRun();
            return;
        }
    }
    if (!padNextCued)
        return;
    if (players >= 2)
        ArmNext(p);
    const CartPlayerRecord& current = rec(p);
    if (padCurrentFinished || current.State == cpsEmpty)
        startWanted = true;
    // With several players the next cart can start while the current one still sounds. In
    // hook-only mode it starts 0.25 seconds early: a HookEnd of 30 is reached at position 29.75.
    if (players >= 2) {
        if (current.FadeOutFinished)
            startWanted = true;
        if (padHookOnly && current.Cart.HookEnd > 0) {
            if (static_cast<float>(position(current) + 0.25f) >= current.Cart.HookEnd)
                startWanted = true;
        } else if (position(current) >= current.Cart.Extro) {
            startWanted = true;
        }
    }
    if (!startWanted)
        return;
    padCurrentFinished = false;
    if (padNextEntry > m_list.Count()) {
        padNextCued = false;
        padNextArmed = false;
        return;
    }
    const int32_t nextCart = m_list.Cart(padNextEntry);
    if (players <= 1) {
        // When no player can take the cart, padNextCued stays true, so a later step tries again
        // once the current player is empty.
        padNextPlayer = CueEntryInPlayer(0, padNextEntry);
        if (padNextPlayer == 0)
            return;
        padCurrentEntry = padNextEntry;
        padCurrentPlayer = padNextPlayer;
        if (!padHoldNext)
            StartCart(padNextPlayer, nextCart);
        UpdatePadTimeInformation();
        padHoldNext = false;
        padNextCued = false;
        padNextPlayer = 0;
    } else {
        // The player may have been emptied or given another cart since the cue, so what it holds
        // is checked before it is started.
        if (padNextPlayer == 0 || !Belvora_Audio::IsCartInPlayer(padNextPlayer, nextCart))
            padNextPlayer = CueEntryInPlayer(0, padNextEntry);
        if (padNextPlayer == 0)
            return;
        if (!padHoldNext && !padNextArmed)
            StartCart(padNextPlayer, nextCart);
        padNextArmed = false;
        padCurrentEntry = padNextEntry;
        padCurrentPlayer = padNextPlayer;
        padNextEntry = 0;
        padNextPlayer = 0;
        UpdatePadTimeInformation();
        padHoldNext = false;
        padNextCued = false;
    }
    FollowCurrentEntry();
}

void PadRunEngine::PlayerStatusNotice(int32_t code, int16_t player, int32_t info)
{
    (void)info;
    if (!padRunning || player != padCurrentPlayer)
        return;
    switch (code) {
    case Belvora_Audio::pnPlayerEjected:
    case Belvora_Audio::pnExtro:
    case Belvora_Audio::pnVolumeChangeStart:
    case Belvora_Audio::pnVolumeChange:
        Step();
        break;
    case Belvora_Audio::pnPlayerPosition:
        // The step may make the next cart the current one, so the time is shown after it.
        Step();
        displayTime();
        break;
    default:
        break;
    }
}

void PadRunEngine::UpdatePadTimeInformation()
{
    padLengthAfter = padRunning ? m_list.Length(padCurrentEntry + 1, 0, padHookOnly, PlayerCount())
                                : m_list.Length(1, 0, padHookOnly, PlayerCount());
    displayTime();
}

QString PadRunEngine::TimeText() const
{
    if (!padRunning)
        return GeneralFunctions::SecondsToTimeText(padLengthAfter, 2);
    const CartPlayerRecord& current = rec(padCurrentPlayer);
    // The current cart counts with what is left to its hook end or extro: 120 seconds of later
    // entries and 15 seconds left show as 135 seconds.
    const float remainder =
        padHookOnly && current.Cart.HookEnd > 0 ? current.Cart.HookEnd - position(current) : current.SecondsToExtro;
    return GeneralFunctions::SecondsToTimeText(double(padLengthAfter) + double(remainder), 22);
}

} // namespace cartpad
