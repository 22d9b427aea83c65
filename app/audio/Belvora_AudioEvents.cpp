// The player controls' events as the player windows hand them on, and the players' volume.

#include "app/audio/Belvora_AudioLayer.h"

#include "controls/player/GlissPlayer.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/audio/MultimediaAPI.h"

#include <QObject>

namespace Belvora_Audio {

using namespace Belvora_Cart_Routines;
using layer::WithControl;

namespace {

// Needs only a number in range, not a control, so a notice still goes out for a player whose
// control is missing. The code decides which receivers are told, through the class that
// BroadcastPlayerNotice matches against their masks.
void Notice(int16_t player, int32_t code, int32_t info = 0)
{
    if (layer::InRange(player))
        BroadcastPlayerNotice(code, player, info);
}

void TakeAudioPart(int16_t player)
{
    // Without a control the record keeps the AudioPart it had.
    if (CartPlayerRecord* rec = WithControl(player))
        rec->AudioPart = rec->Player->AudioPart();
}

} // namespace

void OnPlayerOpened(int16_t player)
{
    TakeAudioPart(player);
}

void OnPlayerCued(int16_t player)
{
    TakeAudioPart(player);
}

void OnPlayerClosed(int16_t player)
{
    TakeAudioPart(player);
}

void OnPlayerPositionChanged(int16_t player, bool audioPartChanging)
{
    CartPlayerRecord* rec = WithControl(player);
    // A position event for a player without a cart changes no times and sends no notice.
    if (!rec || rec->CartNumber == 0)
        return;
    GlissPlayer* control = rec->Player;
    // AudioPart is read again only when the control flags a change; otherwise the value taken at
    // the last open, cue or close stands.
    if (audioPartChanging)
        rec->AudioPart = control->AudioPart();
    rec->SecondsPlayed = control->SecondsPlayed();
    rec->SecondsRemain = control->SecondsRemain();
    // The control counts from the audio start; the extro lies on the file's time line.
    const float position = rec->Cart.AudioStart + rec->SecondsPlayed;
    // With AudioStart 2, 10 seconds played and Extro 180, the position is 12 and 168 seconds
    // remain to the extro. Past the extro the value stays 0 and never turns negative.
    rec->SecondsToExtro = position > rec->Cart.Extro ? 0.0f : rec->Cart.Extro - position;
    // Receivers are called directly from the broadcast, so the times must be in the record before
    // this line for them to read the new ones.
    BroadcastPlayerNotice(pnPlayerPosition, player, 0);
}

// The two levels are not passed on: the notice only says that they changed, with info 0.
void OnPlayerLevelChanged(int16_t player, int16_t, int16_t)
{
    Notice(player, pnPlayerLevel);
}

void OnPlayerSweeperStart(int16_t player)
{
    Notice(player, pnSweeperStart);
}

void OnPlayerIntroStart(int16_t player)
{
    Notice(player, pnIntroStart);
}

void OnPlayerIntroEnd(int16_t player)
{
    Notice(player, pnIntroEnd);
}

void OnPlayerHookStart(int16_t player)
{
    Notice(player, pnHookStart);
}

void OnPlayerHookEnd(int16_t player)
{
    if (!layer::InRange(player))
        return;
    // Receivers hear of the hook end before the eject is asked for. HookMode is read after they
    // return, so a change they make to it still counts.
    BroadcastPlayerNotice(pnHookEnd, player, 0);
    if (layer::Rec(player).HookMode)
        EjectPlayer(player);
}

void OnPlayerExtro(int16_t player)
{
    Notice(player, pnExtro);
}

void OnPlayerAudioEnd(int16_t player)
{
    Notice(player, pnAudioEnd);
}

void OnPlayerVolumeChangeStart(int16_t player, int16_t reference)
{
    Notice(player, pnVolumeChangeStart, reference);
}

void OnPlayerVolumeChange(int16_t player, int16_t reference)
{
    Notice(player, pnVolumeChange, reference);
}

void OnPlayerVolumeChangeEnd(int16_t player, int16_t reference)
{
    Notice(player, pnVolumeChangeEnd, reference);
}

void OnPlayerError(int16_t player, int32_t code)
{
    CartPlayerRecord* rec = WithControl(player);
    // Code 0 counts as no error.
    if (!rec || code == 0)
        return;
    const bool sounding = rec->State == cpsPlaying || rec->State == cpsSeeking || rec->State == cpsPaused;
    // Only an engine stream that closed under a cart in play: the device went away or failed.
    // Errors of an open or a cue are the operation's own, told by its outcome.
    if (!sounding || rec->Player->Engine()->StreamActive())
        return;
    // The number is copied before the cue, which works on the same record, so the message below
    // names the cart that was playing when the device failed.
    const int32_t cart = rec->CartNumber;
    // The control is back at the cart's start; the player is cued there, so the next Play opens
    // the device again.
    CueCart(player, cart, rec->Volume);
    layer::OutputFailed();
    ShowActionMessage(QStringLiteral("Player ") + QString::number(player) + QStringLiteral(" stopped cart ") +
                      QString::number(cart) + QStringLiteral(": the sound device failed (") +
                      MultimediaAPI::PlatformErrorText(code) + QStringLiteral(")"));
}

// Ties the control's signals to the handlers above, with the player number captured by value: a
// control given another number needs new connections. The returned list lets the caller undo them
// one by one.
std::vector<QMetaObject::Connection> ConnectPlayerEvents(GlissPlayer* control, int16_t player)
{
    std::vector<QMetaObject::Connection> made;
    if (!control)
        return made;
    // The control is both sender and context object, so Qt drops the connections when it is
    // destroyed and runs the lambdas in the thread it lives in.
    const auto on = [&made, control](auto signal, auto slot) {
        made.push_back(QObject::connect(control, signal, control, slot));
    };
    on(&GlissPlayer::Opened, [player] { OnPlayerOpened(player); });
    on(&GlissPlayer::Cued, [player] { OnPlayerCued(player); });
    on(&GlissPlayer::Closed, [player] { OnPlayerClosed(player); });
    // The flag comes by reference but goes on by value, so the handler cannot alter the control's
    // copy.
    on(&GlissPlayer::AudioPositionChanged, [player](bool& changing) { OnPlayerPositionChanged(player, changing); });
    on(&GlissPlayer::AudioLevelChanged,
       [player](int16_t left, int16_t right) { OnPlayerLevelChanged(player, left, right); });
    on(&GlissPlayer::SweeperStartReached, [player] { OnPlayerSweeperStart(player); });
    on(&GlissPlayer::IntroStartReached, [player] { OnPlayerIntroStart(player); });
    on(&GlissPlayer::IntroEndReached, [player] { OnPlayerIntroEnd(player); });
    on(&GlissPlayer::HookStartReached, [player] { OnPlayerHookStart(player); });
    on(&GlissPlayer::HookEndReached, [player] { OnPlayerHookEnd(player); });
    on(&GlissPlayer::ExtroReached, [player] { OnPlayerExtro(player); });
    on(&GlissPlayer::AudioEndReached, [player] { OnPlayerAudioEnd(player); });
    on(&GlissPlayer::VolumeChangeStartNotify,
       [player](int16_t& reference) { OnPlayerVolumeChangeStart(player, reference); });
    on(&GlissPlayer::VolumeChangeNotify, [player](int16_t& reference) { OnPlayerVolumeChange(player, reference); });
    on(&GlissPlayer::VolumeChangeEndNotify,
       [player](int16_t& reference) { OnPlayerVolumeChangeEnd(player, reference); });
    on(&GlissPlayer::PlayerError, [player](int32_t& code) { OnPlayerError(player, code); });
    return made;
}

void SetPlayerVolume(int16_t player, float volume)
{
    if (!layer::InRange(player))
        return;
    // This must precede the clamp: NaN would pass through std::clamp unchanged, and its conversion
    // to int16_t below is undefined. Infinity also becomes 0, not 100.
    if (!std::isfinite(volume))
        volume = 0;
    volume = std::clamp(volume, 0.0f, 100.0f);
    CartPlayerRecord& rec = layer::Rec(player);
    // Player 1's control takes the volume whatever the device count; the others' controls only
    // when there is more than one output device. The record takes it in either case.
    if (rec.Player && (player == 1 || audio::waveOutGetNumDevs() > 1))
        rec.Player->SetPlayVolume(volume);
    // The control gets the fraction, the record a whole number: 49.6 is kept as 50.
    rec.Volume = static_cast<int16_t>(std::nearbyint(volume));
}

} // namespace Belvora_Audio
