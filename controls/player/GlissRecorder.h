#pragma once
// GlissRecorder: the recorder control of the Glissey control library. It records from a wave-in
// device through its capture engine (FStreamRecord1) into a RIFF WAVE file: the engine captures
// 16-bit PCM at the control's SampleRate and NumberChannels; each captured buffer is converted to
// the recording's rate and channel count and, for a format other than PCM, compressed through the
// format table's streams into the recorder's own buffer, then written into the file's data chunk.
// The file holds a "fmt " chunk of the format tag's largest format size, an empty 2048-byte cart
// chunk (version "0101") and the "data" chunk. The recorder can wait for the input to pass a
// trigger level, start paused, put the file off until the first resume, and pauses by itself at
// the length limit (the disk space or the length asked for).
//
// Files. Unless recording straight into the destination, the audio goes to a working file created
// exclusively (no link followed) in the destination's folder; the destination stays as it is until
// CloseRecording keeps a recording with audio and renames the working file over it in one step.
// A destination that could not be replaced (read-only, a folder, the folder not writable) is
// refused at the start with the deletion error (75).
//
// Threads. Everything runs on the thread that hosts the control. A host may start or close a
// recording from inside any signal: the start, the level handler and the position clock keep a
// copy of the opened-file counter around the signals they raise and stop when it changed.
//
// Conventions. Integer members are int16_t, Long int32_t, Single float, Boolean bool. Methods
// return 0 for success, -1 for a failure of the control's own, otherwise the multimedia or
// format-table code (the start also returns the error number of a destination it cannot replace).
// Failures are raised as PlayerError, after a message box when ReportErrors is true. The property
// lets are the player's kind (GlissControl.h: checked, kept, told by PropertyChanged).
//
// Sources: GlissRecorder.cpp (start, formats, the file), GlissRecorderCapture.cpp (buffers, trigger,
// position clock, pause, resume, close), GlissRecorderProperties.cpp (properties, persistence).

#include "controls/player/GlissControl.h"
#include "controls/player/GlissTrace.h"
#include "platform/ui/PropertyBag.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace audio {
class FStreamRecord;
class EngineTimer;
} // namespace audio

// Property Status.
enum eRecStatus : int32_t {
    ersClosed = 0,
    ersWaitingLevel = 5,
    ersPaused = 10,
    ersRecording = 20,
};

// RecordFlags, tested bit by bit: 1 records into the destination itself; 2 starts waiting, as for
// a trigger level; 4 or 2 (so also 6) puts the file off until the first resume.
enum eRecFlags : int32_t {
    erfDefault = 0,
    erfRecordDirectToDestination = 1,
    erfEnterPauseModeImmediately = 2,
    erfDelayCreateFileUntilResume = 6,
};

class GlissRecorder : public GlissControl {
    Q_OBJECT
public:
    explicit GlissRecorder(QWidget* parent = nullptr);
    // Closes and keeps a recording still open (Terminate).
    ~GlissRecorder() override;

    // ---- Methods: starting (GlissRecorder.cpp)
    int32_t RecordAudio(const QString& NewAudioFileName, int32_t SampleRate, int16_t Channels, int16_t FormatTag,
                        int16_t TriggerLevel, float RecordLength);
    int32_t RecordAudioEx(const QString& Filename, int32_t RecSampleRate, int16_t RecChannels, int16_t RecFormatTag,
                          int16_t RecTriggerLevel, float RecordLength, int32_t RecordFlags);

    // ---- Methods: a running recording (GlissRecorderCapture.cpp)
    // SaveRecording comes back False when no audio was written (the file is then deleted).
    int32_t CloseRecording(bool& SaveRecording);
    int32_t PauseRecording();
    int32_t ResumeRecording();
    void LoadAudioEngine();
    void ClearBuffer();

    // ---- Trace
    QString DebugFile() const { return trace.DebugFile(); }
    void SetDebugFile(const QString& value) { trace.SetDebugFileName(value); }
    void SetDebugFile(const QString& DebugFileName, int32_t& DebugMode)
    {
        trace.SetDebugFile(DebugFileName, DebugMode);
    }
    int32_t DebugMode() const { return trace.DebugMode(); }

    // ---- Persistence and creation (GlissRecorderProperties.cpp)
    void InitProperties();
    void ReadProperties(const ui::PropertyBag& bag);
    void WriteProperties(ui::PropertyBag& bag) const;

    // ---- Properties (GlissRecorderProperties.cpp)
    float TotalSecondsRecorded() const { return st.TotalSecondsRecorded; }
    float TotalPercentageRecorded() const { return st.TotalPercentageRecorded; }
    eRecStatus Status() const;
    int32_t WaveBufferLengthms() const { return st.WaveBufferLengthms; }
    void SetWaveBufferLengthms(int32_t& value);
    bool CanSetRecordVolume() const;
    float RecordVolume() const;
    void SetRecordVolume(float value);
    int32_t NumberWaveRecordBuffers() const;
    void SetNumberWaveRecordBuffers(int32_t& value);
    // The device's 32-character name, NUL-padded, not trimmed (device 0 is the default device).
    QString WaveInDeviceName() const;
    int16_t WaveInDeviceNumber() const;
    void SetWaveInDeviceNumber(int16_t value);
    int16_t TriggerLevel() const { return st.TriggerLevel; }
    void SetTriggerLevel(int16_t value) { st.TriggerLevel = value; }
    bool TriggerLevelActive() const { return st.WaitingForTrigger; }

    // The engine control that sits on the recorder (one per control, over the process's engine).
    audio::FStreamRecord* Engine() const { return FStreamRecord1; }
    // The position timer (50 ms; driven by the manual clock in tests).
    audio::EngineTimer* PositionTimer() const { return tmrPosition; }
    // The file being written (the destination, or the working file beside it); empty when none.
    QString TempFileName() const { return st.TempFileName; }
    // The errno of the write the disk refused in the last recording (ENOSPC when the disk filled),
    // 0 when every write went through; it stays after the close until the next start.
    int WriteError() const { return st.WriteError; }
    // The size of the file's format record for its tag (the "fmt " chunk's size).
    int32_t FormatChunkSize() const { return st.FormatChunkSize; }

    // What a recording may take of the free disk space: at most 2^31 - 1 bytes, in blocks of the
    // file's format, and in seconds (lowered to the length asked for when that is above 0).
    struct RecordingSpace {
        double usableBytes = 0;
        bool roundedDown = false;
        int32_t blocks = 0;
        float diskSeconds = 0;
        float audioLength = 0;
    };
    static RecordingSpace RecordingSpaceFor(uint64_t freeBytes, uint32_t avgBytesPerSec, uint16_t blockAlign,
                                            float recordLength);

signals:
    void RecordingEndReached();
    void Recording();
    void RecordOpen();
    void AudioPositionChanged();
    // Each buffer the engine delivers, before it is examined; valid only during the signal.
    void BufferRecieved(const char* ptrBuffer, int32_t BufferSize);

private:
    // The file side: the recording file, its chunks, the format record, the two conversion
    // streams and the recorder's own buffer for converted audio (GlissRecorderMedia.h).
    struct Media;

    // The control's state record (wave formats and file records are in Media; the shared lets'
    // part in SharedSettings).
    struct RecorderState : Glissey::SharedSettings {
        RecorderState() { RaiseAudioPositionChanged = true; }
        QString TempFileName;
        bool FileCreationPending = false;
        float RecordLength = 0;
        int32_t NumberAudioBlocks = 0;
        int32_t FormatChunkSize = 0;
        float EngineSecondsAtResume = 0;
        float TimeRecordedBeforeLastPause = 0;
        float TotalPercentageRecorded = 0;
        float TotalSecondsRecorded = 0;
        float LastReportedSeconds = -1;
        int16_t TriggerLevel = 0;
        int32_t WaveBufferLengthms = 50;
        bool TriggerReached = false;
        bool WaitingForTrigger = false;
        bool RecordingActive = false;
        // Safety: a failed write or conversion has paused the recording; what the engine still
        // hands back is dropped until the next resume, so the failure is told once.
        bool WriteFailed = false;
        // The errno of the write the disk refused (see WriteError()).
        int WriteError = 0;
    };

    Glissey::SharedSettings& Settings() override { return st; }
    const Glissey::SharedSettings& Settings() const override { return st; }
    audio::FStreamBase& StreamEngine() const override;

    // ---- Start, formats, file (GlissRecorder.cpp)
    int32_t InitialiseRecordCompression(int16_t formatTag, int16_t channels, int32_t sampleRate);
    void TerminateRecordCompression();
    int32_t OpenRecordingFile();
    // Refuses a destination that could not be replaced; 0 when it may be written.
    int32_t CheckDestination(const QString& fileName, bool direct);
    void RefuseDestination(const QString& fileName, int32_t number, const QString& description);

    // ---- Capture (GlissRecorderCapture.cpp)
    void FStreamRecord1_BufferReceived(const char* ptrBuffer, int32_t BufferSize);
    void FStreamRecord1_StreamStopped();
    void FStreamRecord1_StreamStarted();
    void FStreamRecord1_LevelChanged(int16_t Left, int16_t Right);
    void FStreamRecord1_StreamError(int32_t ErrorCode);
    void tmrPosition_Timer();
    void UpdatePosition();
    int32_t WriteAudioData(const char* data, int32_t size);
    // Converts and compresses one buffer into the recorder's own buffer; false on a failure
    // (already told).
    bool ConvertBuffer(const char*& data, int32_t& size);
    // Writes what the streams still hold at the end of a recording.
    void FlushStreams();
    // After a write the disk refused: the file keeps the audio that reached the disk in whole
    // blocks, its header's sizes saying so, and what did not reach it is dropped.
    void KeepWrittenAudio();
    // The first failed write or conversion: one message, one PlayerError, then a pause.
    void FailWriting(const QString& message, int32_t code);
    float RecordedSeconds() const;

    // ---- Trace
    void WriteTraceLine(const QString& text) const { trace.Write(text); }
    bool TraceBasic() const { return trace.Basic(); }
    bool TraceMedium() const { return trace.Medium(); }
    bool TraceFull() const { return trace.Full(); }

    // Shows a failure box when ReportErrors (information icon unless plain).
    void ShowFailure(const QString& message, bool plainBox = false) const;
    void RaisePlayerError(int32_t code);
    // Multimedia check: a box with the code's text when ReportErrors and the code is not 0.
    int32_t Report(int32_t code, const QString& context) const;
    void ConnectEngine();

    RecorderState st;
    Glissey::ControlTrace trace;
    std::unique_ptr<Media> media;
    audio::FStreamRecord* FStreamRecord1 = nullptr;
    audio::EngineTimer* tmrPosition = nullptr;
    QLabel* faceLabel = nullptr;
};
