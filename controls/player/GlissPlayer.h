#pragma once
// GlissPlayer: the player control of the Glissey control library. One instance plays one WAV file
// at a time: it reads the file through the RIFF reader, turns whatever the file holds into 16-bit
// PCM at the control's own SampleRate and NumberChannels through the format table's streams, and
// hands that PCM one engine buffer at a time to its streaming engine (FStreamPlay1) whenever the
// engine has free buffers. Cart players and audio windows host it.
//
// Threads. Everything runs on the thread that hosts the control: the host's calls, the 50 ms
// position timer and the engine's notices. A host may open or close audio from inside any signal
// of the control: every procedure that goes on after raising a signal keeps a copy of
// st.OpenedFileCounter first and stops at once when the counter changed on its return.
//
// Conventions. Integer members are int16_t, Long int32_t, Single float, Boolean bool; times are
// seconds from the first byte of the data chunk; volumes 0 to 100. Methods return 0 for success,
// -1 for a failure of the control's own, otherwise the multimedia or format-table code; every
// failure is also raised as PlayerError, after a message box when ReportErrors is true. A property
// let validates, stores or hands the value to the engine and raises PropertyChanged with the
// property's name; an invalid value is refused with a plain OK box and the old value stays.
//
// Sources: GlissPlayer.cpp (state, opening, closing, end of audio), GlissPlayerFeed.cpp
// (decompression and buffer feeding, the engine's notices), GlissPlayerProperties.cpp
// (properties, persistence, registry defaults, creation), GlissPlayerTransport.cpp (transport,
// positions, markers, loop), GlissPlayerVolume.cpp (volume, fade curves, volume changes).

#include "controls/player/GlissControl.h"
#include "controls/player/GlissTrace.h"
#include "platform/audio/AudioDevices.h"
#include "platform/ui/PropertyBag.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

namespace audio {
class FStreamPlay;
class EngineTimer;
struct WaveFormat;
} // namespace audio

namespace MultimediaAPI {
struct Caller;
} // namespace MultimediaAPI

namespace Glissey {
// The control library's title: the caption of its message boxes.
QString LibraryTitle();
} // namespace Glissey

// The caller record the library's controls hand the multimedia routines: its title, its copies'
// texts, no trace file.
MultimediaAPI::Caller GlisseyCaller();

// Property Status.
enum ePlyStatus : int32_t {
    epsClosed = 0,
    epsCued = 5,
    epsPaused = 10,
    epsPlaying = 20,
};

// Property AudioPart.
enum eAudioPart : int32_t {
    eapEMPTY = 0,
    eapPREINTRO = 5,
    eapDURINGINTRO = 10,
    eapMAIN = 15,
    eapEXTRO = 20,
};

// Property SampleRate.
enum enSampleRate : int32_t {
    esr11025 = 11025,
    esr22050 = 22050,
    esr44100 = 44100,
    esr48000 = 48000,
};

// Property FadeMode: how a control volume becomes an engine volume.
enum eFadeMode : int32_t {
    efmNormal = 0,
    efmSlowStart = 1,
    efmFastStart = 2,
};

// One volume change on the file's time line. Reference -1 marks a free slot (any negative value
// counts as unused).
struct VCHEV {
    int16_t Reference = -1;
    float StartTime = 0;
    float Duration = 0;
    float StartVolume = 0;
    float EndVolume = 0;
    bool NotifiedStart = false;
    bool NotifiedEnd = false;
    float NotifyVolume = -1;
    bool Notified = false;
    bool RemoveWhenComplete = false;
    bool SetVolumePermanently = false;
};

class GlissPlayer : public GlissControl {
    Q_OBJECT
public:
    explicit GlissPlayer(QWidget* parent = nullptr);
    // Closes any open audio (Terminate).
    ~GlissPlayer() override;

    // ---- Methods: opening and closing (GlissPlayer.cpp)
    int32_t CloseAudio();
    int32_t OpenAudio(const QString& fName);
    void LoadAudioEngine();

    // ---- Methods: transport (GlissPlayerTransport.cpp)
    int32_t PlayAudio();
    // Plays as PlayAudio does, from the frame after the last of `leader`'s audio, which has all
    // been handed to the device (FeedFinished): the two share the leader's device stream. -1, with
    // nothing started, when they cannot (see audio::FStreamPlay::PlayAfter) or this player is
    // already playing.
    int32_t PlayAudioAfter(GlissPlayer& leader);
    // Whether the audio up to its end has all been handed to the engine.
    bool FeedFinished() const { return st.FileFinished; }
    int32_t PauseAudio();
    int32_t CueAudio();
    bool SeekPercentage(float newPosition, bool TotalFile = false);
    bool SeekTime(float newTime, bool TotalFile = false);
    void ExitLoop();

    // ---- Methods: volume changes (GlissPlayerVolume.cpp)
    bool AddVolumeChangeEvent(int16_t& ReferenceNumber, float StartTime, float Duration, float StartVolume,
                              float EndVolume, float NotifyVolume, bool RemoveWhenComplete, bool& SetVolumePermanently);
    bool RemoveVolumeChangeEvent(int16_t& ReferenceNumber);
    bool GetVolumeChangeEvent(int16_t& ReferenceNumber, VCHEV& VolChangeEvent) const;

    // ---- Trace (GlissPlayerProperties.cpp)
    QString DebugFile() const { return st.Trace.DebugFile(); }
    void SetDebugFile(const QString& value);
    void SetDebugFile(const QString& DebugFileName, int32_t& DebugMode);

    // ---- Persistence and creation (GlissPlayerProperties.cpp)
    void InitProperties();
    void ReadProperties(const ui::PropertyBag& bag);
    void WriteProperties(ui::PropertyBag& bag) const;

    // ---- Properties (GlissPlayerProperties.cpp unless marked)
    int16_t WaveOutDeviceNumber() const;
    void SetWaveOutDeviceNumber(int16_t value);
    float SecondsPlayed() const { return st.SecondsPlayed; }
    float SecondsRemain() const { return st.SecondsRemain; }
    float PercentagePlayed() const { return st.PercentagePlayed; }
    float TotalSecondsPlayed() const { return st.TotalSecondsPlayed; }
    float TotalPercentagePlayed() const { return st.TotalPercentagePlayed; }
    ePlyStatus Status() const;
    // The device's 32-character name, NUL-padded, not trimmed.
    QString WaveOutDeviceName() const;
    int32_t WaveBufferLengthms() const;
    void SetWaveBufferLengthms(int32_t& value);
    int32_t NumberWavePlayBuffers() const;
    void SetNumberWavePlayBuffers(int32_t& value);
    bool SampleAudioLevel() const { return st.SampleAudioLevel; }
    void SetSampleAudioLevel(bool value);
    bool DirectXMode() const { return st.DirectXMode; }
    void SetDirectXMode(bool value);
    int16_t MaxLoopCount() const { return st.MaxLoopCount; }
    void SetMaxLoopCount(int16_t value);
    int16_t LoopCount() const { return st.LoopCount; }
    bool FlushBuffers() const { return st.FlushBuffers; }
    void SetFlushBuffers(bool value);
    bool InverseLogFades() const { return st.FadeMode == efmSlowStart; }
    void SetInverseLogFades(bool value);
    int32_t FadeMode() const { return st.FadeMode; }
    void SetFadeMode(int32_t value);

    // ---- Properties: positions, markers, loop (GlissPlayerTransport.cpp)
    float AudioStart() const { return st.AudioStart; }
    void SetAudioStart(float value);
    float AudioEnd() const { return st.AudioEnd; }
    void SetAudioEnd(float value);
    float TotalAudioLength() const { return st.TotalAudioLength; }
    float IntroStart() const { return st.IntroStart; }
    void SetIntroStart(float value);
    float IntroEnd() const { return st.IntroEnd; }
    void SetIntroEnd(float value);
    float HookStart() const { return st.HookStart; }
    void SetHookStart(float value);
    float HookEnd() const { return st.HookEnd; }
    void SetHookEnd(float value);
    float Extro() const { return st.Extro; }
    void SetExtro(float value);
    float SweeperStart() const { return st.SweeperStart; }
    void SetSweeperStart(float value);
    eAudioPart AudioPart() const;
    float LoopStart() const;
    void SetLoopStart(float value);
    float LoopEnd() const;
    void SetLoopEnd(float value);
    bool UseLoop() const { return st.UseLoop; }
    void SetUseLoop(bool value);
    bool InLoop() const;

    // ---- Properties: volume (GlissPlayerVolume.cpp)
    bool CanSetPlayVolume() const;
    float PlayVolume() const;
    void SetPlayVolume(float value);
    int16_t NumberVolumeChangeEvents() const;
    float FirstVolumeChangeEventTime() const { return st.FirstVolumeChangeEventTime; }
    float LastVolumeChangeEventTime() const { return st.LastVolumeChangeEventTime; }

    // The engine control that sits on the player (one per control, over the process's engine).
    audio::FStreamPlay* Engine() const { return FStreamPlay1; }
    // The position timer (50 ms; driven by the manual clock in tests).
    audio::EngineTimer* PositionTimer() const { return tmrPosition; }
    // The data chunk's length in blocks of the file's format (loop points and buffer tags count in them).
    int32_t TotalBlocks() const { return st.TotalBlocks; }

signals:
    void Playing();
    void Cued();
    void Opened();
    void AudioPositionChanged(bool& AudioPartChanging);
    void VolumeChangeStartNotify(int16_t& ChangeReference);
    void VolumeChangeNotify(int16_t& ChangeReference);
    void VolumeChangeEndNotify(int16_t& ChangeReference);
    void IntroStartReached();
    void IntroEndReached();
    void ExtroReached();
    void AudioEndReached();
    void SweeperStartReached();
    void AudioVolumeChanged(int16_t NewLevel);
    void LoopRestart();
    void LoopCompleted();
    void HookStartReached();
    void HookEndReached();

private:
    // The file side: RIFF reader, chunk records, format chunk memory, conversion streams and the
    // conversion buffer (GlissPlayerMedia.h).
    struct Media;

    // The control's state record (the shared lets' part in SharedSettings).
    struct PlayerState : Glissey::SharedSettings {
        float TotalAudioLength = 0;
        int32_t TotalBlocks = 0;
        int32_t FormatChunkSize = 0;
        int32_t ConversionBufferSize = 0;
        float BaseTime = 0;
        float AudioStart = 0;
        float AudioEnd = 0;
        float IntroStart = 0;
        float IntroEnd = 0;
        float Extro = 0;
        float SweeperStart = -1;
        float HookStart = 0;
        float HookEnd = 0;
        int32_t LoopStartBlock = 0;
        int32_t LoopEndBlock = 0;
        bool UseLoop = false;
        int32_t NextBufferTag = -1;
        int16_t MaxLoopCount = 1000;
        int16_t LoopCount = 0;
        float TotalPercentagePlayed = 0;
        float TotalSecondsPlayed = 0;
        float PreviousSecondsPlayed = -1;
        float PercentagePlayed = 0;
        float SecondsPlayed = 0;
        float SecondsRemain = 0;
        bool SampleAudioLevel = true;
        float PlayVolume = 100;
        bool FileFinished = false;
        bool AudioFinished = false;
        bool IntroStartReached = false;
        bool IntroEndReached = false;
        bool ExtroReached = false;
        bool SweeperStartReached = false;
        bool HookStartReached = false;
        bool HookEndReached = false;
        bool Playing = false;
        bool EngineLoading = false;
        bool DirectXMode = false;
        bool Seeking = false;
        bool FlushBuffers = true;
        int32_t FadeMode = efmFastStart;
        Glissey::ControlTrace Trace;                // DebugFile and DebugMode
        std::array<VCHEV, 10> VolumeChangeEvents{}; // slots 1..10 are indexes 0..9
        float FirstVolumeChangeEventTime = -1;
        float LastVolumeChangeEventTime = -1;
        bool SettingLoopPoint = false;
        audio::DeviceCaps WaveOutCaps; // the output device's capability record
        // Safety: the message of audio that failed to convert is shown once per file.
        bool ConversionFailureShown = false;
    };

    Glissey::SharedSettings& Settings() override { return st; }
    const Glissey::SharedSettings& Settings() const override { return st; }
    audio::FStreamBase& StreamEngine() const override;

    // ---- Opening, closing, end of audio (GlissPlayer.cpp)
    // The steps of OpenAudio, in order. Each gives 0, or the failure's code after reporting it;
    // from ReadFileFormat on a failure first closes what was opened (FailOpen).
    int32_t OpenAudioFile(const QString& fName, audio::WaveFormat& header);
    int32_t ReadFileFormat(const QString& fName, const audio::WaveFormat& header);
    int32_t FindAudioData();
    void ClearPlaybackFlags();
    void SetWholeFileMarkers();
    int32_t StartOpenedAudio();
    int32_t FailOpen(const QString& message, int32_t code);
    void TestForFinish();
    void SetFinished();

    // ---- Decompression and feeding (GlissPlayerFeed.cpp)
    int32_t InitialisePlaybackCompression();
    int32_t TerminatePlaybackCompression();
    void ClearBuffer(bool ClearEngine, bool PauseFirst);
    void FillPlaybackBuffers();
    // The steps of FillPlaybackBuffers. FeedLayout says how the file's audio reaches the engine.
    struct FeedLayout {
        int32_t align = 0;       // the file's block alignment
        bool decompress = false; // not 16-bit PCM as the engine plays it
        bool convert = false;    // not at the control's rate and channels
    };
    // What the feed does next at the end of the file's data: go on (a tail of the streams was
    // queued), stop feeding, or return at once (the file was closed or another opened).
    enum class FeedStep { Continue, Break, Return };
    FeedStep FeedEndOfData(const FeedLayout& layout, int32_t counter);
    // Queues `count` bytes of the conversion buffer, made of `blocksRead` blocks of the file.
    void QueueBuffer(int32_t count, int64_t blocksRead);
    // The bytes of the next read: one engine buffer's time, within the streams' and the
    // conversion buffer's room, the rest of the data and the loop's end (`jump` set when the read
    // reaches it and the loop goes on).
    int64_t BytesToRead(const FeedLayout& layout, int64_t currentBlock, int64_t remaining, bool& jump);
    // The data chunk's byte where the audio part ends: the end marker's block (the chunk's end
    // when the marker is there).
    int64_t EndOfAudioPart(int32_t align) const;
    int64_t CutReadAtLoopEnd(const FeedLayout& layout, int64_t currentBlock, int64_t blocks, bool& jump);
    void JumpToLoopStart(int32_t align);
    // Decompresses and converts the `count` bytes read in place; a failure is told once a file
    // and gives 0 bytes. False when the host closed or opened a file on being told.
    bool ConvertRead(const FeedLayout& layout, int32_t& count, int32_t counter);
    int32_t DrainStreams(bool decompress, bool convert);
    // After a seek to `offset` of the data (the block at `time`) inside Layer II audio: moves the
    // read back to the frame before the one holding the time, so that decoding starts at a frame
    // with the filter's history there, and notes the decoded audio before the time to be dropped
    // (the lead-in); the reads stop at the offset first.
    void LeadInToSeek(int64_t offset, double time);
    // Drops what is left of the lead-in from the `count` decoded bytes at the buffer's start.
    void DropLeadIn(uint8_t* buffer, int32_t& count);
    void FStreamPlay1_BufferAvailable(int32_t BufNum, int64_t BufPtr, int32_t BufLen);
    void FStreamPlay1_StreamStopped();
    void FStreamPlay1_StreamStarted();
    void FStreamPlay1_StreamPlaying();
    void FStreamPlay1_StreamPaused();
    void FStreamPlay1_LevelChanged(int16_t& Left, int16_t& Right);
    void FStreamPlay1_StreamError(int32_t& ErrorCode);

    // ---- Transport (GlissPlayerTransport.cpp)
    int32_t PausePlaybackStream(bool Reposition);
    bool SeekBlock(int32_t BlockNumber);
    void tmrPosition_Timer();
    void UpdateAudioTimes();

    // ---- Volume (GlissPlayerVolume.cpp)
    void SetAudioVolume(float NewVolume);
    void FinishedVolumeChangeEvent(int16_t& Index);
    void ClearVolumeChangeEvent(int16_t& Index);
    void SetVolumeChangeEventTimes();
    void SortVolumeChangeEvents();

    // ---- Trace (GlissPlayerProperties.cpp)
    void WriteTraceLine(const QString& text) const;
    bool TraceBasic() const { return st.Trace.Basic(); }
    bool TraceMedium() const { return st.Trace.Medium(); }
    bool TraceFull() const { return st.Trace.Full(); }

    // ---- The file side, for the transport (GlissPlayer.cpp)
    // Whether a file is open (the handle is not 0).
    bool FileOpen() const;
    // The file format's block alignment and average bytes per second (0 with no file).
    int32_t FileBlockAlign() const;
    int32_t FileAvgBytesPerSec() const;
    // The data chunk's size and the file offset of its first byte.
    int32_t DataChunkSize() const;
    int32_t DataChunkOffset() const;
    // Moves the file's read position to a file offset; false when the seek failed.
    bool SeekFileTo(int32_t offset);
    // The manufacturer identifier of the chosen output device's capability record.
    int16_t WaveOutManufacturerId() const;
    // Shows a failure box when ReportErrors (information icon unless plain) and raises PlayerError.
    void ReportFailure(const QString& message, int32_t code, bool plainBox = false);

    void ReadRegistryDefaults();
    void FillWaveOutCaps();
    void ConnectEngine();

    PlayerState st;
    std::unique_ptr<Media> media;
    audio::FStreamPlay* FStreamPlay1 = nullptr;
    audio::EngineTimer* tmrPosition = nullptr;
    QLabel* faceLabel = nullptr;

    // ---- Transport and volume state (added by their sources below this line)
    // Transport helpers (GlissPlayerTransport.cpp): the six reached flags cleared; a marker time
    // held inside the audio part; the file time of a block (0 with no audio part).
    void ClearReachedFlags();
    // Whether a handler opened or closed a file since the counter was kept (closing leaves the
    // counter as it is).
    bool FileChanged(int32_t counter) const;
    float IntoAudioPart(float value) const;
    float BlockTime(int32_t block) const;
    // A buffer setting above 0 handed to the engine, anything else refused with its message
    // (GlissPlayerProperties.cpp).
    void SetBufferSetting(int32_t value, void (audio::FStreamPlay::*let)(int32_t), const QString& invalid,
                          const QString& name);
    // The loop start or end set (the other point follows it).
    void SetLoopPoint(float value, bool isStart);
    // The volume-change step of UpdateAudioTimes (GlissPlayerVolume.cpp); false when a handler
    // opened or closed a file meanwhile.
    bool VolumeChangeClockStep();
};
