#pragma once
// The cart player layer: the operations that drive the cart players and the recorder over the
// cart player table (app/playout/CartPlayerTable.h) and the recorder record below.
//
// - Notices: windows that show player or recorder state implement iPlayerNoticeReceiver and
//   register with a mask of notice classes; every operation and control event raises numbered
//   notices, delivered synchronously before the raising operation goes on.
// - Transport: load, cue, pause, play, seek, eject, lock, unlock and marker moves of a player.
// - Control events and volume: the player window hands each event of its GlissPlayer to the
//   OnPlayer... operations; SetPlayerVolume is the one place a player's volume is set.
// - Recording: the one recorder (the main window's GlissRecorder) records into a cart.
// - Keys and player choice: the function keys F5 to F16 drive the players and the recorder from
//   any window; CueCartInFreePlayer and the finders choose players.
// - Start-up and shut-down: InitialiseAudio creates the player windows inside the host's player
//   strip, TerminateAudio ejects and releases them; the hook operations cue or play a cart's hook.
//
// Players are numbered 1 to PlayerCount(); every operation refuses another number (False or 0)
// without touching the table. No operation shows a message except the recorder's question whether
// to keep a recording and the debug-mode warning at start-up. Everything runs on the user
// interface thread; the controls raise their events through the message loop.

#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GlissPlayer;
class GlissRecorder;
class QLabel;
class QWidget;
class frmAudioPlayer;
class iCartPlayers;

namespace Belvora_Audio {

// ---- Notices -----------------------------------------------------------------------------------

// The bits of a receiver's mask. 255 receives everything; 251 all but the levels.
enum PlayerNoticeClass : int32_t {
    pncGeneral = 1,
    pncPositions = 2,
    pncLevels = 4,
    pncVolumeChanges = 8,
};

// The notices. Recorder notices carry player 0.
enum PlayerNoticeCode : int32_t {
    pnPlayerEjected = 0,    // info: the cart the player held
    pnPlayerClosing = 4,    // info: the cart, still loaded
    pnCartLoaded = 7,       // info: the cart
    pnCartCued = 16,        // info: the cart
    pnCartPaused = 23,      // info: the cart
    pnCartPlaying = 31,     // info: the cart (also when a running loop was left)
    pnRecordingClosed = 48, // info: the cart that was recorded
    pnRecorderArmed = 55,   // info: the cart
    pnRecordingPaused = 71, //
    pnRecordingRuns = 79,   //
    pnSweeperStart = 96,    //
    pnIntroStart = 112,     //
    pnIntroEnd = 116,       //
    pnHookStart = 117,      //
    pnHookEnd = 118,        //
    pnExtro = 119,          //
    pnAudioEnd = 122,       //
    pnRecordingEndReached = 138,
    pnPlayerLocked = 160,
    pnPlayerUnlocked = 161,
    pnPlayerLevel = 224,
    pnRecorderLevel = 231,
    pnLevelReserved = 233,     // of the level class; nothing raises it
    pnVolumeChangeStart = 234, // info: the change's reference
    pnVolumeChange = 236,      // info: the change's reference
    pnVolumeChangeEnd = 239,   // info: the change's reference
    pnRecorderPosition = 247,
    pnPlayerPosition = 255, // a new position, or a marker moved
};

// What a window implements to hear notices. The values are the notice's; a receiver may call
// player operations from inside (they run before the raising operation continues).
class iPlayerNoticeReceiver {
public:
    virtual ~iPlayerNoticeReceiver() = default;
    virtual void PlayerStatusNotice(int32_t code, int16_t player, int32_t info) = 0;
};

// The class of a notice code (1 for every code not of the other classes).
int32_t PlayerNoticeClassOf(int32_t code);

// Adds the window with the mask, or replaces its mask when it is registered already (in any
// slot: a window never hears a notice twice); a freed slot is reused before the list grows.
// The window must implement iPlayerNoticeReceiver: any other window is refused (False). A window
// that is destroyed while registered frees its slot.
bool RegisterPlayerNoticeForm(QWidget* window, int32_t mask);
// Frees the window's slot; True when it was registered.
bool UnregisterPlayerNoticeForm(QWidget* window);
// Calls every receiver whose mask includes the code's class, in slot order.
void BroadcastPlayerNotice(int32_t code, int16_t player, int32_t info);
// Back to one free slot (InitialiseAudio does this; windows register again afterwards).
void ClearPlayerNoticeReceivers();
// The number of slots, free ones included (for tests).
int32_t PlayerNoticeSlotCount();

// ---- Transport ----------------------------------------------------------------------------------

// The common preconditions of LoadCart, CueCart, PauseCart, PlayCart and SeekCart: the player in
// 1..PlayerCount, its control set, not Locked, the cart in 1..NoCarts. Volumes are 0 to 100.

// Loads the cart (state Selected, notice 7). True with nothing done when the player holds it.
// A cart whose audio is missing, empty or not a playable WAV (not a RIFF "WAVE" form, an encoding
// the format table does not decode, no audio, less audio than its data chunk claims), or whose
// record has no length, is refused (LastCartRefusal says why) and the previous cart stays loaded.
bool LoadCart(int16_t player, int32_t cart, int16_t volume);
// Loads when needed and cues at the audio start (state Cued, notice 16). A compressed cart opens
// with the desktop's program for its file instead and gives False.
bool CueCart(int16_t player, int32_t cart, int16_t volume);
// Pauses a playing cart (state Paused, notice 23); cues a cart that is not playing.
bool PauseCart(int16_t player, int32_t cart, int16_t volume);
// Loads and cues when needed and plays (state Playing, notice 31); on the cart already playing
// in a running loop, leaves the loop. A cart the player holds is refused as LoadCart refuses one
// when its file can no longer be played.
bool PlayCart(int16_t player, int32_t cart, int16_t volume);
// Plays the cart cued in `player` from the frame after the last of the cart playing in `leader`,
// once that player has handed all its audio to the device: with no gap and no overlap, the two
// sharing the leader's device stream (state Playing, notice 31, at once; the audio then waits for
// the leader's). False, with nothing started, when the leader has audio still to hand over or the
// two players' streams cannot be joined (another device or format).
bool PlayCartAfter(int16_t player, int32_t cart, int16_t volume, int16_t leader);
// Loads when needed and moves to the position (below 0, or not a number, counts as 0); a player
// that was not playing is paused there (cued at 0). No notice.
bool SeekCart(int16_t player, int32_t cart, float seconds, int16_t volume);
// Closes the audio and empties the player (notices 4, then 0); False for a Locked, Empty or
// already ejected player.
bool EjectPlayer(int16_t player);
// Empties and locks the player (notice 160).
void LockPlayer(int16_t player);
// Unlocks the player (state Empty, notice 161).
void UnlockPlayer(int16_t player);
// Moves one marker (0 AudioStart, 1 IntroStart, 2 IntroEnd, 3 HookStart, 4 HookEnd, 5 Extro,
// 6 AudioEnd, 7 LoopStart, 8 LoopEnd, 9 the loop word) of the player's copy of the cart and of
// its control, pushing its neighbours along; True and notice 255 for markers 0 to 6.
bool SetPlayerMarker(int16_t player, int32_t marker, float seconds);

// Why the last load refused its cart's audio: the cart and the reason ("the audio file is
// missing", "the file is not a WAV file" ...). Cart 0 when the last load (or play of a held cart)
// was not refused for the cart's audio. The transport operations only record it; they show
// nothing.
struct CartRefusal {
    int32_t Cart = 0;
    QString Reason;
};
CartRefusal LastCartRefusal();
void ForgetCartRefusal();

// The player strip's status line (shown in the host's PlayerStatusLine, beside the player strip)
// follows one rule. At rest it shows the standing notice: kNoSoundOutputNote while the players play
// silently, kNoWorkingOutputNote while their output is lost (both below), else nothing. A message
// about one action (ShowActionMessage) takes its place for kActionMessageSeconds, then the standing
// notice comes back by itself; a later message starts its own time, and ShowStandingNotice brings
// the notice back at once. PlayerStripStatus is what the line says now.
void ShowActionMessage(const QString& text);
void ShowStandingNotice();
QString PlayerStripStatus();
inline constexpr int kActionMessageSeconds = 5;
// The commands the user gives to play or cue a cart (the audio browser's Play, a player window's
// Play/Pause) call ShowPlayOutcome after the operation: when it did not play or cue the cart and
// the cart's audio was refused, the action message "Cart 1234 cannot be played: " and the reason;
// otherwise the standing notice.
void ShowPlayOutcome(int32_t cart, bool played);

// Whether the players started by InitialiseAudio play into the engine's null device because no
// sound card offers an output: the player strip's status line says so, once, from the start-up
// on (no box); TerminateAudio ends it.
bool PlayersPlaySilently();
inline const QString kNoSoundOutputNote = QStringLiteral("No sound output: playing silently");
// Whether no output device of the players works, as far as they have found: a device failed under
// a cart in play, or would not open for a Play, while no other player was playing on a live stream.
// It lasts until a cart plays again (its device opened); the start-up and TerminateAudio end it.
bool PlayersOutputLost();
inline const QString kNoWorkingOutputNote = QStringLiteral("No sound output: the sound device does not work");
// What the recorder strip shows beside the title while the recorder captures from the null
// device (no sound card offers an input).
inline const QString kNoSoundInputNote = QStringLiteral("No sound input: recording silence");
// Whether the recorder captures from the null device (the device of its WaveInDeviceNumber).
bool RecorderRecordsSilence();

// The extension of a compressed kind of cart audio (".MP3" ...), empty for the WAV kinds 0 and 2.
QString CompressedCartExtension(int32_t fileType);
// Opens a file with the desktop's program for it (replaced by tests); true when one took it.
using OpenFileExternally = std::function<bool(const QString& fileName)>;
void SetOpenFileExternally(OpenFileExternally opener);

// ---- Control events and volume -------------------------------------------------------------------

void OnPlayerOpened(int16_t player);
void OnPlayerCued(int16_t player);
void OnPlayerClosed(int16_t player);
void OnPlayerPositionChanged(int16_t player, bool audioPartChanging);
void OnPlayerLevelChanged(int16_t player, int16_t left, int16_t right);
void OnPlayerSweeperStart(int16_t player);
void OnPlayerIntroStart(int16_t player);
void OnPlayerIntroEnd(int16_t player);
void OnPlayerHookStart(int16_t player);
// Notice 118; a player in hook mode is then ejected.
void OnPlayerHookEnd(int16_t player);
void OnPlayerExtro(int16_t player);
// Notice 122 (the player window ejects the player itself).
void OnPlayerAudioEnd(int16_t player);
void OnPlayerVolumeChangeStart(int16_t player, int16_t reference);
void OnPlayerVolumeChange(int16_t player, int16_t reference);
void OnPlayerVolumeChangeEnd(int16_t player, int16_t reference);
// A cart in play whose engine stream closed under it (the sound device went away or failed): the
// player is cued back at the cart's start and the status line names the player, the cart and the
// device's error. Other errors are left to the operation that raised them.
void OnPlayerError(int16_t player, int32_t code);

// Connects every event of the control to the operations above for the player (the end of the
// audio only raises its notice). The connections end with the control.
std::vector<QMetaObject::Connection> ConnectPlayerEvents(GlissPlayer* control, int16_t player);

// Sets the player's volume, limited to 0..100 (not a number counts as 0); the control's volume is
// set for player 1 or when the platform has more than one output device, and Volume is the value rounded
// (halves to even).
void SetPlayerVolume(int16_t player, float volume);

// ---- Recording ------------------------------------------------------------------------------------

// The recorder's status values (the control's).
enum RecorderStatusValue : int32_t {
    rsClosed = 0,
    rsWaitingLevel = 5,
    rsPaused = 10,
    rsRecording = 20,
};

// The one program-wide record of the recorder.
struct RecorderStateRecord {
    GlissRecorder* Recorder = nullptr;
    int32_t RecorderStatus = rsClosed; // set only by the recorder events
    int32_t RecordingCart = 0;         // 0 = none
    Belvora_Cart_Routines::CartRecord RecordingRecord;
    QString RecordFile; // the file the recorder writes (the cart's audio, or a private local file)
    bool RecordLocally = false;
    GeneralFunctions::DateTimePair RecordingStart{0, -1};
    float SecondsRecorded = 0;
    float SecondsLeft = 0;
    int16_t LeftLevel = 0;
    int16_t RightLevel = 0;
    int16_t TriggerLevel = 0;
    int32_t LastRecordedCart = 0;
    float LastRecordedLength = 0; // -1 when the last recording was thrown away
    // The cart's record as it was before the recording started (put back when the recording is
    // thrown away or could not be put in place).
    Belvora_Cart_Routines::CartRecord PreviousRecord;
};

RecorderStateRecord& RecorderState();

// Arms the recorder for the cart. Refused (False, nothing changed) without a recorder, for a cart
// outside 1..NoCarts, while a recording is open, for a rate outside 1..48000 or a channel count
// other than 1 or 2, or when the recorder refuses the file. The cart's audio, side files and link
// file stay as they are until a recording is kept.
bool StartRecording(int32_t cart, int32_t rate, int16_t channels, int16_t formatTag, int16_t triggerLevel,
                    float recordLength);
// mode 1 keeps, 0 throws away, 2 asks. True when the audio was kept and is in place.
bool StopRecording(int16_t mode);
bool PauseRecording();
bool ResumeRecording();

void OnRecorderOpen();
void OnRecording();
void OnRecorderPaused();
void OnRecordingEndReached();
void OnRecorderClosed();
void OnRecordingPosition();
void OnRecordingLevel(int16_t left, int16_t right);
// The recorder's PlayerError: a capture device lost under an open recording ends it (the user is
// told on the player strip's status line and asked whether to keep what was recorded).
void OnRecorderError(int32_t code);

// Connects the recorder's events to the operations above.
std::vector<QMetaObject::Connection> ConnectRecorderEvents(GlissRecorder* recorder);

// The network test of a recording's destination: a path beginning with "\\" or on a mapped
// network drive (replaced by tests: the remote drives' letters, e.g. "Z").
void SetRemoteDriveLetters(std::function<QString()> letters);
bool IsNetworkPath(const QString& path);

// ---- Keys and player choice -------------------------------------------------------------------------

// 0 when the key was used, else the key code unchanged. shift: Shift 1, Ctrl 2, Alt 4; cart 0 is
// each player's own cart.
int16_t HandleCartPlayerKey(int16_t keyCode, int16_t shift, int32_t cart);
// The player that took the cart (played or cued), or 0.
int16_t CueCartInFreePlayer(int32_t cart, int16_t volume);
// The first player from first to last (-1: the configured first or last) in minState or higher.
int16_t FindPlayerInState(int32_t minState, int16_t first = -1, int16_t last = -1);
bool IsCartInPlayer(int16_t player, int32_t cart);
// The first player holding the cart Paused, Cued or Selected.
int16_t FindPlayerHoldingCart(int32_t cart);
// The first player holding the cart Seeking, Playing or Paused.
int16_t FindPlayerPlayingCart(int32_t cart);
bool IsPlayerPlaying(int16_t player);

// ---- Start-up, shut-down, windows and hooks --------------------------------------------------------

// What the main window lends the layer.
struct AudioHost {
    GlissRecorder* Recorder = nullptr;  // the main window's recorder control
    QWidget* PlayerStrip = nullptr;     // the strip the player windows stand in
    QLabel* PlayerStatusLine = nullptr; // where the player strip's status line shows
    QString CommandLine;                // the program's command line
    // Whether the platform is of the NT family (the engine buffers depend on it).
    bool NtFamily = true;
    // The folder the engine debug files go to (the per-user debug folder by default).
    QString DebugFolder;
    // Told at once when an open recording stops by itself (its capture device failed), with the
    // status line's text, before the question whether to keep the audio: the recorder strip.
    std::function<void(const QString& why)> RecordingStopped;
};
void SetAudioHost(const AudioHost& host);
const AudioHost& CurrentAudioHost();

// The engine debug level from the upper-cased command line and the FSDebugMode setting.
int32_t EngineDebugLevel(const QString& upperCommandLine, int16_t fsDebugMode);
struct EngineBuffers {
    int32_t LengthMs = 500;
    int32_t Count = 8;
};
EngineBuffers EngineBuffersFor(bool ntFamily, bool largeBuffers);
// The number of players from the TotalNumberCartPlayers setting (at most 2) or "/PLAYERS=" in the
// upper-cased command line (at most 6).
int32_t CartPlayerCountFor(const QString& upperCommandLine, int32_t totalNumberCartPlayers);

bool InitialiseAudio();
bool TerminateAudio();
int32_t CreateCartPlayers();
bool FinishPlayerShutdown();
void ShowCartPlayers();
void PositionCartPlayer(int16_t player);
// Player window n (1..PlayerCount), null when there is none.
frmAudioPlayer* PlayerWindow(int16_t player);

// Back to the state before start-up: no receivers, no recorder, no host, no windows (the windows
// are deleted), the desktop opener and the network test as built. The program's holder reset
// runs it between tests.
void ResetCartPlayerLayer();

bool CueCartHook(int16_t player, int32_t cart, int16_t volume);
bool PlayCartHook(int16_t player, int32_t cart, int16_t volume);

// The layer as the windows below it reach it (CartPlayers() of app/common).
std::shared_ptr<iCartPlayers> MakeCartPlayers();
// Installs that object as CartPlayers() and fills the main window's services of the cart players
// (start-up, notice registration, showing and placing the player windows, shut-down).
void InstallCartPlayerServices();

} // namespace Belvora_Audio
