// Operations of the cart player layer still to be filled in: each refuses (False, 0 or nothing).

#include "app/audio/Belvora_Audio.h"

#include "app/common/CartPlayers.h"

namespace Belvora_Audio {

bool LoadCart(int16_t, int32_t, int16_t)
{
    return false;
}
// CueCartInFreePlayer turns a false from here into player 0.
bool CueCart(int16_t, int32_t, int16_t)
{
    return false;
}
bool PauseCart(int16_t, int32_t, int16_t)
{
    return false;
}
bool PlayCart(int16_t, int32_t, int16_t)
{
    return false;
}
bool SeekCart(int16_t, int32_t, float, int16_t)
{
    return false;
}
// The hook end and the stop key do not look at this result, so a refusal passes them silently.
bool EjectPlayer(int16_t)
{
    return false;
}
void LockPlayer(int16_t)
{
}
void UnlockPlayer(int16_t)
{
}
bool SetPlayerMarker(int16_t, int32_t, float)
{
    return false;
}
QString CompressedCartExtension(int32_t)
{
    return {};
}
// The callable is dropped at once; nothing keeps it for a later call.
void SetOpenFileExternally(OpenFileExternally)
{
}

void OnPlayerOpened(int16_t)
{
}
void OnPlayerCued(int16_t)
{
}
void OnPlayerClosed(int16_t)
{
}
void OnPlayerPositionChanged(int16_t, bool)
{
}
void OnPlayerLevelChanged(int16_t, int16_t, int16_t)
{
}
void OnPlayerSweeperStart(int16_t)
{
}
void OnPlayerIntroStart(int16_t)
{
}
void OnPlayerIntroEnd(int16_t)
{
}
void OnPlayerHookStart(int16_t)
{
}
void OnPlayerHookEnd(int16_t)
{
}
void OnPlayerExtro(int16_t)
{
}
void OnPlayerAudioEnd(int16_t)
{
}
void OnPlayerVolumeChangeStart(int16_t, int16_t)
{
}
void OnPlayerVolumeChange(int16_t, int16_t)
{
}
void OnPlayerVolumeChangeEnd(int16_t, int16_t)
{
}
void OnPlayerError(int16_t, int32_t)
{
}
// An empty list leaves the caller with no connection to undo.
std::vector<QMetaObject::Connection> ConnectPlayerEvents(GlissPlayer*, int16_t)
{
    return {};
}
void SetPlayerVolume(int16_t, float)
{
}
void SetOutputDeviceCount(std::function<int32_t()>)
{
}

RecorderStateRecord& RecorderState()
{
    // Built on the first call and kept until the program ends. Each caller gets the same object,
    // so what one writes through the reference the next one reads.
    static RecorderStateRecord state;
    return state;
}
bool StartRecording(int32_t, int32_t, int16_t, int16_t, int16_t, float)
{
    return false;
}
bool StopRecording(int16_t)
{
    return false;
}
bool PauseRecording()
{
    return false;
}
bool ResumeRecording()
{
    return false;
}
void OnRecorderOpen()
{
}
void OnRecording()
{
}
void OnRecorderPaused()
{
}
void OnRecordingEndReached()
{
}
void OnRecorderClosed()
{
}
void OnRecordingPosition()
{
}
void OnRecordingLevel(int16_t, int16_t)
{
}
std::vector<QMetaObject::Connection> ConnectRecorderEvents(GlissRecorder*)
{
    return {};
}
void SetRemoteDriveLetters(std::function<QString()>)
{
}
bool IsNetworkPath(const QString&)
{
    return false;
}

// Returning the key instead of 0 marks it as not consumed.
int16_t HandleCartPlayerKey(int16_t keyCode, int16_t, int32_t)
{
    return keyCode;
}
int16_t CueCartInFreePlayer(int32_t, int16_t)
{
    return 0;
}
// 0 can stand for no player because player numbers start at 1.
int16_t FindPlayerInState(int32_t, int16_t, int16_t)
{
    return 0;
}
bool IsCartInPlayer(int16_t, int32_t)
{
    return false;
}
int16_t FindPlayerHoldingCart(int32_t)
{
    return 0;
}
int16_t FindPlayerPlayingCart(int32_t)
{
    return 0;
}
bool IsPlayerPlaying(int16_t)
{
    return false;
}

// The host passed in is not stored, so CurrentAudioHost goes on returning its own default-built
// one.
void SetAudioHost(const AudioHost&)
{
}
const AudioHost& CurrentAudioHost()
{
    // Static because a reference to it is returned, which must outlive the call.
    static AudioHost host;
    return host;
}
int32_t EngineDebugLevel(const QString&, int16_t)
{
    return 0;
}
// The same value-initialised buffers come back whatever the two flags are.
EngineBuffers EngineBuffersFor(bool, bool)
{
    return {};
}
int32_t CartPlayerCountFor(const QString&, int32_t)
{
    return 0;
}
// Reports success, unlike the cart operations, so a caller that tests the result carries on.
bool InitialiseAudio()
{
    return true;
}
bool TerminateAudio()
{
    return true;
}
int32_t CreateCartPlayers()
{
    return 0;
}
// True on the first call, so a caller repeating it until the shutdown is finished does not loop.
bool FinishPlayerShutdown()
{
    return true;
}
void ShowCartPlayers()
{
}
void PositionCartPlayer(int16_t)
{
}
// Null for every player number, so the result must be tested before use.
frmAudioPlayer* PlayerWindow(int16_t)
{
    return nullptr;
}
bool CueCartHook(int16_t, int32_t, int16_t)
{
    return false;
}
bool PlayCartHook(int16_t, int32_t, int16_t)
{
    return false;
}
// The pointer is empty; dereferencing it without a test is undefined.
std::shared_ptr<iCartPlayers> MakeCartPlayers()
{
    return {};
}

} // namespace Belvora_Audio
