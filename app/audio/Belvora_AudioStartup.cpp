// The start-up and shut-down of the cart players: the player windows and their controls, the
// recorder link, the engine's buffers and debug level, the windows' places in the player strip,
// and the hook operations that cue or play only a cart's hook.

#include "app/audio/Belvora_AudioLayer.h"
#include "app/audio/frmAudioPlayer.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/playout/Belvora_Cart_Recordings.h"
#include "controls/player/GlissPlayer.h"
#include "controls/player/GlissRecorder.h"
#include "platform/audio/AudioDevices.h"
#include "platform/paths/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/HolderResets.h"

#include <QPointer>

#include <array>

namespace Belvora_Audio {

using namespace Belvora_Cart_Routines;

namespace {

AudioHost& Host()
{
    static AudioHost host;
    return host;
}

// One entry more than there are slots, so that player numbers from 1 index directly and entry 0
// stays unused. The guarded pointers turn null when a window is deleted elsewhere, for example by
// the strip that owns it.
std::array<QPointer<frmAudioPlayer>, kCartPlayerSlots + 1>& Windows()
{
    static std::array<QPointer<frmAudioPlayer>, kCartPlayerSlots + 1> windows;
    return windows;
}

// Window n, made the first time it is asked for.
frmAudioPlayer* WindowOf(int16_t player)
{
    // Because a deleted window leaves its entry null, asking again after the strip has gone makes
    // a fresh window; that one has no connection to the player table until CreateCartPlayers runs
    // again.
    if (player < 1 || player > kCartPlayerSlots)
        return nullptr;
    QPointer<frmAudioPlayer>& window = Windows()[size_t(player)];
    if (!window)
        window = new frmAudioPlayer();
    return window.data();
}

QString DebugFileIn(const QString& name)
{
    const QString folder = Host().DebugFolder.isEmpty() ? paths::DebugFolder() : Host().DebugFolder;
    return folder + QLatin1Char('/') + name;
}

// The switches are searched for in capitals, so "/players=3" works like "/PLAYERS=3".
QString UpperCommandLine()
{
    return Host().CommandLine.toUpper();
}

// Seeks a cued player to the hook and puts it in hook mode; false (the player emptied) when the
// seek failed.
bool EnterHook(int16_t player, int32_t cart, int16_t volume)
{
    // With AudioStart 1.5 and HookStart 42.5 the seek goes to 41.0; a HookStart that lies before
    // AudioStart is held at 0.
    CartPlayerRecord& rec = layer::Rec(player);
    // The control's seek counts from the audio start; the hook lies on the file's time line.
    if (!SeekCart(player, cart, std::max(0.0f, rec.Cart.HookStart - rec.Cart.AudioStart), volume)) {
        EjectPlayer(player);
        return false;
    }
    // Hook mode is set only once the seek has worked, in the record and, if the player has a
    // window, there too.
    rec.HookMode = true;
    if (frmAudioPlayer* window = PlayerWindow(player))
        window->SetPlayerHookMode(true);
    return true;
}

const vbrt::HolderReset resetLayer(QStringLiteral("CartPlayerLayer"), ResetCartPlayerLayer, vbrt::ResetStage::Objects);

} // namespace

// Puts the layer's shared state back to its starting values. Windows are deleted whether or not a
// strip owns them, unlike in FinishPlayerShutdown; Qt takes a deleted child out of its parent, so
// the strip does not delete it again.
void ResetCartPlayerLayer()
{
    ClearPlayerNoticeReceivers();
    for (auto& window : Windows())
        delete window.data();
    Windows() = {};
    RecorderState() = RecorderStateRecord{};
    Host() = AudioHost{};
    ForgetCartRefusal();
    layer::SilentOutput() = false;
    layer::OutputLost() = false;
    ShowPlayOutcome(0, true);
    SetOpenFileExternally({});
    SetRemoteDriveLetters({});
}

void layer::Trace(const QString& text)
{
    GeneralFunctions::DebugLog(text, -1);
}

// Replaces every field, so a caller that wants to change one must start from a copy of
// CurrentAudioHost.
void SetAudioHost(const AudioHost& host)
{
    Host() = host;
}

// The reference is to the one shared host and shows later changes by SetAudioHost; copy it to keep
// a value.
const AudioHost& CurrentAudioHost()
{
    return Host();
}

// The longer switches are tested first because "/GLISSDEBUG" is also contained in both of them.
// The higher of switch and setting wins: "/GLISSDEBUG" with fsDebugMode 3 gives 255. The command
// line must already be in capitals.
int32_t EngineDebugLevel(const QString& upperCommandLine, int16_t fsDebugMode)
{
    if (upperCommandLine.contains(QStringLiteral("/GLISSDEBUGFULL")) || fsDebugMode == 3)
        return 255;
    if (upperCommandLine.contains(QStringLiteral("/GLISSDEBUGMEDIUM")) || fsDebugMode == 2)
        return 16;
    if (upperCommandLine.contains(QStringLiteral("/GLISSDEBUG")) || fsDebugMode == 1)
        return 1;
    return 0;
}

// Each pair comes to 4000 ms of audio (1000 x 4, 500 x 8, 100 x 40). The choice changes how finely
// that is cut, not how much is buffered.
EngineBuffers EngineBuffersFor(bool ntFamily, bool largeBuffers)
{
    if (ntFamily)
        return largeBuffers ? EngineBuffers{1000, 4} : EngineBuffers{500, 8};
    return largeBuffers ? EngineBuffers{500, 8} : EngineBuffers{100, 40};
}

// The setting alone gives at most 2 players; the switch replaces it and may go up to
// kCartPlayerSlots. "/PLAYERS=3" gives 3, while "/PLAYERS=" or "/PLAYERS=-1" gives 0, as no digit
// follows the equals sign. A negative setting comes back negative, and InitialiseAudio raises it
// to 0.
int32_t CartPlayerCountFor(const QString& upperCommandLine, int32_t totalNumberCartPlayers)
{
    int32_t count = std::min<int32_t>(totalNumberCartPlayers, 2);
    const QString key = QStringLiteral("/PLAYERS=");
    const qsizetype at = upperCommandLine.indexOf(key);
    if (at >= 0) {
        const QString rest = upperCommandLine.mid(at + key.size());
        // Nine digits at most keep the number within an int. The test against 128 is needed
        // because isDigit also accepts digits of other scripts.
        qsizetype digits = 0;
        while (digits < rest.size() && digits < 9 && rest.at(digits).isDigit() && rest.at(digits).unicode() < 128)
            ++digits;
        count = digits == 0 ? 0 : QStringView(rest).left(digits).toInt();
    }
    return std::min<int32_t>(count, kCartPlayerSlots);
}

// Needs the host to be set first, for the command line and the recorder. The recorder is linked
// before the count is checked, so that recording works with no players at all.
int32_t CreateCartPlayers()
{
    const int32_t count = CartPlayerCountFor(UpperCommandLine(), WendralSettings().TotalNumberCartPlayers);
    layer::Trace(QStringLiteral("Loading AudioRecorder"));
    RecorderStateRecord& recorder = RecorderState();
    recorder.Recorder = Host().Recorder;
    if (recorder.Recorder)
        recorder.Recorder->SetWaveInDeviceNumber(static_cast<int16_t>(WendralSettings().RecordingSoundCard));
    // Recordings that a killed program cut short are settled before the recorder takes new ones.
    RecoverCutRecordings();
    if (count <= 0)
        return count;
    for (int16_t n = 1; n <= count; ++n) {
        layer::Trace(QStringLiteral("Loading Player window ") + QString::number(n));
        frmAudioPlayer* window = WindowOf(n);
        layer::Trace(QStringLiteral("Setting Player No"));
        window->PlayerNo = n;
        layer::Trace(QStringLiteral("Connecting GlissPlayer ") + QString::number(n));
        // The control comes from the window. If there is none, rec.Player stays null and the loops
        // of InitialiseAudio and TerminateAudio skip that player.
        CartPlayerRecord& rec = CartPlayerTable()[size_t(n)];
        rec.Player = window->Player();
        if (rec.Player)
            rec.Player->SetWaveOutDeviceNumber(rec.SoundCardNumber);
    }
    return count;
}

bool InitialiseAudio()
{
    // Forms that registered for notices before this point are dropped and have to register again
    // after the start-up.
    ClearPlayerNoticeReceivers();
    layer::Trace(QStringLiteral("Initialise Audio Start"));
    PlayerCount() = std::max<int32_t>(0, CreateCartPlayers());
    layer::Trace(QStringLiteral("Total number players ") + QString::number(PlayerCount()));
    int32_t level = EngineDebugLevel(UpperCommandLine(), WendralSettings().FSDebugMode);
    const EngineBuffers buffers = EngineBuffersFor(Host().NtFamily, WendralSettings().UseLargeFSBuffers != 0);
    for (int16_t n = 1; n <= static_cast<int16_t>(PlayerCount()); ++n) {
        layer::Trace(QStringLiteral("Initialise player ") + QString::number(n));
        CartPlayerRecord& rec = layer::Rec(n);
        if (!rec.Player)
            continue;
        if (level != 0)
            rec.Player->SetDebugFile(
                DebugFileIn(QStringLiteral("glplyer") + QString::number(n) + QStringLiteral(".dbg")), level);
        rec.Cart = BlankCart();
        // Kept so that TerminateAudio can put the volume back. It must be read before the later
        // loop sets the general volume on the players.
        rec.InitialVolume = static_cast<int16_t>(std::nearbyint(rec.Player->PlayVolume()));
        rec.State = cpsEmpty;
        int16_t cache = 2;
        rec.Player->SetNumberCacheSeconds(cache);
        int32_t length = buffers.LengthMs;
        int32_t number = buffers.Count;
        rec.Player->SetWaveBufferLengthms(length);
        rec.Player->SetNumberWavePlayBuffers(number);
        // The table and the windows follow the players' positions.
        rec.Player->SetRaiseAudioPositionChanged(true);
    }
    // Runs after the loop, so the debug files and buffer sizes are already set when the engine
    // loads. It is asked of the first player only.
    if (PlayerCount() > 0 && layer::Rec(1).Player)
        layer::Rec(1).Player->LoadAudioEngine();
    layer::Trace(QStringLiteral("Loaded Audio Engine"));
    // The level is shown in hexadecimal: 255 reads as &HFF and 16 as &H10.
    if (level != 0) {
        ui::MsgBox(QStringLiteral("Belvora will run the Fluxtide(TM) Audio Engine in Debug Mode (&H") +
                       QString::number(level, 16).toUpper() + QStringLiteral(")") + QStringLiteral("\n\n") +
                       QStringLiteral("You should only use this mode if directed to by Veltrane Technical Support") +
                       QStringLiteral("\n") + QStringLiteral("as it can adversely affect performance") +
                       QStringLiteral("\n\n") +
                       QStringLiteral("To turn this off, go into Advanced in Audio Setup in Belvora Configuration"),
                   ui::vbExclamation | ui::vbOKOnly);
        if (GlissRecorder* recorder = RecorderState().Recorder)
            recorder->SetDebugFile(DebugFileIn(QStringLiteral("glrecord.dbg")), level);
    }
    for (int16_t n = 1; n <= static_cast<int16_t>(PlayerCount()); ++n) {
        layer::Trace(QStringLiteral("Set player volume ") + QString::number(n) + QStringLiteral(" to ") +
                     QString::number(layer::GeneralVolume()));
        SetPlayerVolume(n, layer::GeneralVolume());
    }
    // Without a sound card the players play into the null device: said once, on the status line
    // beside the players, never in a box.
    layer::OutputLost() = false;
    // With no players the flag stays false, whatever the devices are. Both flags are settled
    // before ShowPlayOutcome is called below.
    layer::SilentOutput() = PlayerCount() > 0 && audio::OnlyNullDevices(audio::Direction::Output);
    if (layer::SilentOutput())
        layer::Trace(QStringLiteral("No sound output device: the players play silently"));
    ShowPlayOutcome(0, true);
    return true;
}

// Each player is emptied before its first volume is restored, and its control is let go last,
// since the steps before work on it. The recorder follows, then the windows.
bool TerminateAudio()
{
    for (int16_t n = 1; n <= static_cast<int16_t>(PlayerCount()); ++n) {
        CartPlayerRecord& rec = layer::Rec(n);
        if (!rec.Player)
            continue;
        if (rec.State != cpsEmpty)
            EjectPlayer(n);
        SetPlayerVolume(n, rec.InitialVolume);
        rec.Player = nullptr;
    }
    RecorderStateRecord& recorder = RecorderState();
    // Mode 2 asks the user whether to keep the recording. It must run while the recorder is still
    // linked, because StopRecording does nothing without one.
    if (recorder.Recorder && recorder.RecorderStatus != rsClosed)
        StopRecording(2);
    recorder.Recorder = nullptr;
    layer::SilentOutput() = false;
    layer::OutputLost() = false;
    ShowPlayOutcome(0, true);
    return FinishPlayerShutdown();
}

bool FinishPlayerShutdown()
{
    // Windows that never went into a strip have no owner to close them.
    for (auto& window : Windows())
        if (window && !window->parentWidget())
            delete window.data();
    return true;
}

// Unlike WindowOf this never makes a window: the result is null for a number out of range and for
// a window not yet made or already deleted.
frmAudioPlayer* PlayerWindow(int16_t player)
{
    if (player < 1 || player > kCartPlayerSlots)
        return nullptr;
    return Windows()[size_t(player)].data();
}

// Shares the strip's width equally, reckoned in twips. At 15 twips to the pixel, a strip 1000
// pixels wide is 15000 twips: four players get 3750 each, or 250 pixels, but five would get 3000,
// under the 3600 minimum, and are left where they are. The check for a zero PlayerCount also
// guards the division.
void PositionCartPlayer(int16_t player)
{
    if (player == 0 || PlayerCount() == 0 || player < 0 || player > kCartPlayerSlots)
        return;
    QWidget* strip = Host().PlayerStrip;
    frmAudioPlayer* window = WindowOf(player);
    // Without a strip the rectangle is empty, so the slot width is 0 and the function returns
    // before it touches the window.
    const QRect inner = strip ? strip->contentsRect() : QRect();
    const double tppX = ui::TwipsPerPixelX();
    const double tppY = ui::TwipsPerPixelY();
    const int32_t slotWidth = static_cast<int32_t>(inner.width() * tppX) / PlayerCount();
    if (slotWidth < 3600) {
        layer::Trace(QStringLiteral("Player too small so exit-ing ") + QString::number(slotWidth));
        return;
    }
    const int32_t height = static_cast<int32_t>(inner.height() * tppY);
    const QString n = QString::number(player);
    layer::Trace(QStringLiteral("Setting Player ") + n + QStringLiteral(" Height ") + QString::number(height));
    const int widthPx = static_cast<int>(std::lround(slotWidth / tppX));
    const int heightPx = inner.height();
    window->resize(widthPx, heightPx);
    layer::Trace(QStringLiteral("Setting Player ") + n + QStringLiteral(" width ") + QString::number(slotWidth));
    // Uses the width the window has after the resize, so that neighbours line up even if it did
    // not take the exact size asked for. At 250 pixels player 3 starts 500 pixels in. The vertical
    // place is left as it was.
    const int left = inner.left() + window->width() * (player - 1);
    window->move(left, window->y());
    layer::Trace(QStringLiteral("Setting Player ") + n + QStringLiteral(" left ") +
                 QString::number(static_cast<int32_t>(std::lround(left * tppX))));
    layer::Trace(QStringLiteral("Setting Player ") + n + QStringLiteral(" size OK"));
}

void ShowCartPlayers()
{
    QWidget* strip = Host().PlayerStrip;
    for (int16_t n = 1; n <= static_cast<int16_t>(PlayerCount()); ++n) {
        frmAudioPlayer* window = WindowOf(n);
        // Done only when the strip is new to the window, so a repeated call does not overwrite the
        // remembered parent. In Qt setParent hides the widget, hence the show below. With no strip
        // the windows are shown on their own.
        if (strip && window->parentWidget() != strip) {
            window->OriginalParentHWND = window->parentWidget();
            window->setParent(strip);
            window->move(strip->contentsRect().left(), strip->contentsRect().top());
        }
        PositionCartPlayer(n);
        window->show();
    }
}

bool CueCartHook(int16_t player, int32_t cart, int16_t volume)
{
    if (!CueCart(player, cart, volume))
        return false;
    // A cart without a hook end counts as a success and stays cued as a whole cart, not in hook
    // mode.
    if (!(layer::Rec(player).Cart.HookEnd > 0))
        return true;
    return EnterHook(player, cart, volume);
}

bool PlayCartHook(int16_t player, int32_t cart, int16_t volume)
{
    // A cart already in the player is not cued again; EnterHook only moves it to the hook.
    if (!IsCartInPlayer(player, cart) && !CueCart(player, cart, volume))
        return false;
    if (!layer::InRange(player))
        return false;
    // Without a hook the whole cart is played, and the result is that of PlayCart.
    if (!(layer::Rec(player).Cart.HookEnd > 0))
        return PlayCart(player, cart, volume);
    // On failure EnterHook has already emptied the player, so there is nothing left here to undo.
    if (!EnterHook(player, cart, volume))
        return false;
    PlayCart(player, cart, volume);
    return true;
}

} // namespace Belvora_Audio
