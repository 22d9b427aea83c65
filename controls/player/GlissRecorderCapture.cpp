// GlissRecorder: captured buffers, the trigger level, the position clock, pause, resume and
// closing.

#include "controls/player/GlissRecorder.h"

#include "controls/player/GlissRecorderMedia.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamRecord.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often, in seconds of audio, the header's chunk sizes are written while recording.
constexpr int64_t kSizesEverySeconds = 2;

QString num(double value)
{
    return vbrt::CStr(value);
}

// The pointer is printed as a plain decimal number, so a null pointer traces as 0.
QString address(const void* p)
{
    return QString::number(quintptr(p));
}

} // namespace

// Joins the engine's signals and the position timer to the handlers below. Passing this as the
// context object ends each connection with the recorder. The slots are lambdas, which Qt cannot
// recognise as duplicates, so a second call would run every handler twice per signal.
void GlissRecorder::ConnectEngine()
{
    connect(FStreamRecord1, &audio::FStreamRecord::BufferReceived, this, [this](qintptr ptrBuffer, int32_t BufferSize) {
        // The engine hands the captured buffer over as an address, as its interface names it.
        FStreamRecord1_BufferReceived(reinterpret_cast<const char*>(ptrBuffer), // NOLINT(performance-no-int-to-ptr)
                                      BufferSize);
    });
    connect(FStreamRecord1, &audio::FStreamRecord::StreamStopped, this, [this] { FStreamRecord1_StreamStopped(); });
    connect(FStreamRecord1, &audio::FStreamRecord::StreamStarted, this, [this] { FStreamRecord1_StreamStarted(); });
    connect(FStreamRecord1, &audio::FStreamRecord::LevelChanged, this,
            [this](int16_t Left, int16_t Right) { FStreamRecord1_LevelChanged(Left, Right); });
    connect(FStreamRecord1, &audio::FStreamRecord::StreamError, this,
            [this](int32_t ErrorCode) { FStreamRecord1_StreamError(ErrorCode); });
    connect(tmrPosition, &audio::EngineTimer::Timer, this, [this] { tmrPosition_Timer(); });
}

// ---- Captured buffers

void GlissRecorder::FStreamRecord1_BufferReceived(const char* ptrBuffer, int32_t BufferSize)
{
    const auto traceFull = [this](const QString& text) {
        if (TraceFull())
            WriteTraceLine(text);
    };
    traceFull(QStringLiteral("Start Function BufferReceived(") + address(ptrBuffer) + "," + num(BufferSize) + ")");
    traceFull(QStringLiteral("Raising BufferReceived Event"));
    // Raised ahead of the checks, so the host is also told of null and empty buffers. The tests
    // below read the state after the signal: when the host closes the recording inside it, the
    // file is gone and this buffer is dropped.
    emit BufferRecieved(ptrBuffer, BufferSize);

    if (ptrBuffer == nullptr) {
        traceFull(QStringLiteral("Exit Function BufferReceived - No buffer pointer"));
        return;
    }
    if (BufferSize <= 0) {
        traceFull(QStringLiteral("Exit Function BufferReceived - No buffer size"));
        return;
    }
    if (!media->FileOpen()) {
        traceFull(QStringLiteral("Exit Function BufferReceived - No audio file"));
        return;
    }
    // Only a running stream (status 2) may write. CloseRecording relies on this order: it collects
    // the last audio before it stops the engine.
    if (FStreamRecord1->StreamStatus() != 2) {
        traceFull(QStringLiteral("Exit Function BufferReceived - GlissRecord not running"));
        return;
    }
    // RecordingActive is false while the recording is paused or waits for its trigger; the buffer
    // then still reaches the host through the signal but not the file.
    if (!st.RecordingActive || st.WriteFailed) {
        traceFull(QStringLiteral("Exit Function BufferReceived - not writing to disk"));
        return;
    }

    const char* data = ptrBuffer;
    int32_t size = BufferSize;
    // Set by the level handler and used for one buffer only. The scan must come before
    // ConvertBuffer, because it reads the samples as captured, with the control's channel count.
    if (st.TriggerReached) {
        traceFull(QStringLiteral("First Buffer above trigger level - (") + address(data) + "," + num(size) + ")");
        const int32_t offset = MultimediaAPI::ScanBufferForSampleAboveThreshold(
            reinterpret_cast<const uint8_t*>(data), size, st.NumberChannels, st.TriggerLevel);
        traceFull(QStringLiteral("AudioScanForFirstAbove returned - ") + num(offset));
        // The offset counts bytes: with 4096 bytes and an offset of 1000, writing starts 1000
        // bytes in and 3096 bytes remain. Zero or a negative result keeps the whole buffer.
        if (offset > 0) {
            data += offset;
            size -= offset;
            traceFull(QStringLiteral("Buffer adjusted to - ") + address(data) + "," + num(size));
        }
        st.TriggerReached = false;
    }

    if (!ConvertBuffer(data, size))
        return;
    WriteAudioData(data, size);
    traceFull(QStringLiteral("End Function BufferReceived"));
}

// Takes data and size as both input and output. With no conversion needed they stay as they are
// and point at the engine's buffer; after a conversion they describe media->Converted, whose
// contents last only until the next call or FlushStreams overwrites them. On false they are
// unchanged and nothing may be written.
bool GlissRecorder::ConvertBuffer(const char*& data, int32_t& size)
{
    const bool rate = media->LinearFormat.Channels != media->PCMFormat.Channels ||
                      media->LinearFormat.SamplesPerSec != media->PCMFormat.SamplesPerSec;
    const bool compress = media->FileFormat.FormatTag != audio::WAVE_FORMAT_PCM;
    if (!rate && !compress)
        return true;
    const MultimediaAPI::Caller caller = GlisseyCaller();
    std::vector<uint8_t>& out = media->Converted;
    const int32_t capacity = int32_t(std::min<size_t>(out.size(), 0x7FFFFFFF));
    // The whole input must fit before the copy, or memcpy would run past the vector. An empty
    // conversion buffer has capacity 0, so any audio that needs converting is refused here too.
    if (size > capacity) {
        FailWriting(QString(), audio::ACM_MMSYSERR_INVALPARAM);
        return false;
    }
    // The audio goes into the recorder's own buffer and is converted there.
    std::memcpy(out.data(), data, size_t(size));
    // Tells FlushStreams that the streams have been given audio and may hold some back.
    media->Fed = true;
    int32_t count = size;
    if (rate) {
        const int32_t code =
            MultimediaAPI::UseConversionStream(media->RateConversionStream, out.data(), count, capacity, caller);
        if (code) {
            FailWriting(QString(), code);
            return false;
        }
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Convert Buffer - ") + address(out.data()) + "," + num(count));
    }
    // The rate stream may keep its input and give out nothing yet, in which case there is nothing
    // to compress. The call then still succeeds, with a size of 0.
    if (compress && count > 0) {
        const int32_t code =
            MultimediaAPI::UseConversionStream(media->CompressionStream, out.data(), count, capacity, caller);
        if (code) {
            FailWriting(QString(), code);
            return false;
        }
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Compress Buffer ") + address(out.data()) + "," + num(count));
    }
    data = reinterpret_cast<const char*>(out.data());
    size = count;
    return true;
}

// Called by CloseRecording once the engine has stopped and before the data chunk is closed, since
// what it writes belongs in that chunk. The rate stream is emptied first and its output passes
// through the compression stream; only then is the compression stream emptied. The other order
// would end the encoder before the last samples reached it. After a failed write nothing more is
// added.
void GlissRecorder::FlushStreams()
{
    if (!media->FileOpen() || !media->Fed || media->Converted.empty() || st.WriteFailed)
        return;
    const MultimediaAPI::Caller caller = GlisseyCaller();
    const bool rate = media->LinearFormat.Channels != media->PCMFormat.Channels ||
                      media->LinearFormat.SamplesPerSec != media->PCMFormat.SamplesPerSec;
    const bool compress = media->FileFormat.FormatTag != audio::WAVE_FORMAT_PCM;
    std::vector<uint8_t>& out = media->Converted;
    // Half the buffer takes what a stream gives out, so the compression has room for its output.
    const int32_t half = int32_t(std::min<size_t>(out.size() / 2, 0x3FFFFFFF));
    // Takes one piece given out by the rate stream. Compression changes count, and the encoder may
    // keep the piece whole, so count is tested again before writing.
    const auto writeOut = [&](uint8_t* bytes, int32_t count) -> bool {
        if (count <= 0)
            return true;
        if (compress && bytes != nullptr && rate) {
            const int32_t code =
                MultimediaAPI::UseConversionStream(media->CompressionStream, bytes, count, int32_t(out.size()), caller);
            if (code) {
                FailWriting(QString(), code);
                return false;
            }
        }
        if (count > 0 && WriteAudioData(reinterpret_cast<const char*>(bytes), count) != 0)
            return false;
        // WriteAudioData returns 0 for a write the disk refused, so the flag has to be read as
        // well.
        return !st.WriteFailed;
    };
    if (rate) {
        // The loop normally ends when the stream gives out no more bytes; the bound stops it for a
        // stream that never comes to that point.
        for (int guard = 0; guard < 4096; ++guard) {
            int32_t count = 0;
            if (MultimediaAPI::FinishConversionStream(media->RateConversionStream, out.data(), count, half, caller) !=
                0)
                return;
            if (count <= 0)
                break;
            if (!writeOut(out.data(), count))
                return;
        }
    }
    if (compress) {
        for (int guard = 0; guard < 4096; ++guard) {
            int32_t count = 0;
            if (MultimediaAPI::FinishConversionStream(media->CompressionStream, out.data(), count, half, caller) != 0)
                return;
            if (count <= 0)
                break;
            // These bytes already have the file's format and go straight to the file. Both the
            // code and the flag are tested, because a refused write shows only in the flag.
            if (WriteAudioData(reinterpret_cast<const char*>(out.data()), count) != 0 || st.WriteFailed)
                return;
        }
    }
}

// The flag is set before the box and the signal, so a buffer arriving while either is handled is
// already dropped. ResumeRecording and CloseRecording clear it again. An empty message gives no
// box, which is how the conversion failures call it.
void GlissRecorder::FailWriting(const QString& message, int32_t code)
{
    // Safety: the first failure pauses the recording with one message and one PlayerError; what
    // the engine still hands back is dropped, and no box follows for each buffer.
    if (st.WriteFailed)
        return;
    st.WriteFailed = true;
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Writing Audio - Failed, Code ") + num(code));
    if (!message.isEmpty())
        ui::MsgBox(message, ui::vbOKOnly, Glissey::LibraryTitle());
    RaisePlayerError(code);
    // Tested after the signal, because a host that closed the recording in its PlayerError handler
    // has left nothing to pause.
    if (st.RecordingActive)
        PauseRecording();
}

// Used when a write, a header update or the final flush is refused. It leaves the file position at
// the end of the audio kept, so closing the chunks afterwards gives sizes that match. With the
// data starting at byte 100, 1107 bytes on disk and blocks of 4, 1007 bytes of audio are cut to
// 1004 and the position becomes 1104. A data offset of 0 means there is no data chunk yet.
void GlissRecorder::KeepWrittenAudio()
{
    if (!media->FileOpen() || media->DataChunk.dwDataOffset == 0)
        return;
    // The first error is kept, and EIO stands in when the file names none, so WriteError() cannot
    // read 0 after a refused write.
    if (st.WriteError == 0)
        st.WriteError = media->file->LastError() != 0 ? media->file->LastError() : EIO;
    const int64_t disk = media->file->DropUnwritten();
    const int64_t start = media->DataChunk.dwDataOffset;
    const int64_t block = std::max<int64_t>(1, media->FileFormat.BlockAlign);
    // The total can be odd only when the block size is odd, so taking off one more block makes it
    // even: 200 bytes in blocks of 65 give 195, then 130.
    int64_t audio = std::max<int64_t>(0, disk - start) / block * block;
    // An even size, so that closing the data chunk needs no pad byte the disk may have no room for.
    if ((audio & 1) != 0)
        audio -= block;
    media->file->Seek(start + audio, audio::kSeekSet);
    // The sizes are rewritten in place: bytes the file already holds.
    if (media->file->WriteSizesSoFar({&media->DataChunk, &media->RiffChunk}) == 0)
        media->SizesWrittenAt = media->file->Tell();
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Writing Audio - the disk refused the write (") +
                       QString::fromLocal8Bit(std::strerror(st.WriteError)) + QStringLiteral("), kept ") +
                       num(double(audio)) + QStringLiteral(" bytes"));
}

// Expects an open file and data already in the file's format. Only a failed position query gives a
// nonzero result. A refused write returns 0, since FailWriting has already told it, so a caller
// that goes on writing must also look at st.WriteFailed.
int32_t GlissRecorder::WriteAudioData(const char* data, int32_t size)
{
    const auto traceMedium = [this](const QString& text) {
        if (TraceMedium())
            WriteTraceLine(text);
    };
    traceMedium(QStringLiteral("Start Function WriteAudioData(") + address(data) + "," + num(size) + ")");
    traceMedium(QStringLiteral("Read Current file position"));
    int32_t code = Report(media->file->GetInfo(media->mmioInf), QStringLiteral("GlissPlayer Record Write Data"));
    if (code) {
        RaisePlayerError(code);
        return code;
    }
    const int32_t written = media->file->Write(data, size);
    traceMedium(QStringLiteral("Written ") + num(written) + QStringLiteral(" bytes"));
    if (written == -1) {
        KeepWrittenAudio();
        FailWriting(QStringLiteral("Failed to write data during 'WriteAudioData'"), audio::MMIOERR_CANNOTWRITE);
        return 0;
    }
    // Every kSizesEverySeconds of audio the header's sizes follow what the file holds, so that a
    // program killed mid-recording leaves a readable WAV of what was written.
    const int64_t every = std::max<int64_t>(4096, int64_t(media->FileFormat.AvgBytesPerSec) * kSizesEverySeconds);
    // Measured from the last update, not per buffer. At 176400 bytes a second the sizes are
    // rewritten after each 352800 bytes or more; at 1000 bytes a second the lower bound of 4096
    // applies instead of 2000.
    if (media->file->Tell() - media->SizesWrittenAt >= every) {
        if (media->file->WriteSizesSoFar({&media->DataChunk, &media->RiffChunk}) != 0) {
            KeepWrittenAudio();
            FailWriting(QStringLiteral("Failed to write data during 'WriteAudioData'"), audio::MMIOERR_CANNOTWRITE);
            return 0;
        }
        media->SizesWrittenAt = media->file->Tell();
    }
    traceMedium(QStringLiteral("Read Current file position again"));
    code = Report(media->file->GetInfo(media->mmioInf), QStringLiteral("GlissPlayer Record Write Get Information"));
    if (code) {
        RaisePlayerError(code);
        return code;
    }
    traceMedium(QStringLiteral("End Function WriteAudioData(") + address(data) + "," + num(size) + ")");
    return 0;
}

// ---- Levels and the trigger

void GlissRecorder::FStreamRecord1_LevelChanged(int16_t Left, int16_t Right)
{
    const int32_t counter = st.OpenedFileCounter;
    emit AudioLevelChanged(Left, Right);
    if (counter != st.OpenedFileCounter || !st.WaitingForTrigger)
        return;
    if (Left >= st.TriggerLevel || Right > st.TriggerLevel) {
        // Must be set before the resume, so that the first buffer written is cut at the sample
        // that passed the level. ResumeRecording then creates a file that was put off and ends the
        // waiting.
        st.TriggerReached = true;
        FStreamRecord1->SetStartPaused(false);
        FStreamRecord1->ClearBuffers();
        ResumeRecording();
    }
}

// ---- The position clock

float GlissRecorder::RecordedSeconds() const
{
    // The engine's clock is taken relative to the last resume, then added to what was recorded
    // before it. With the clock at 12500 ms, a resume at 10 s and 4 s recorded earlier, the result
    // is 6.5 s. While paused the stored total stands still.
    if (Status() == ersRecording && FStreamRecord1->StreamStatus() == 2)
        return float(FStreamRecord1->RecordedMs() / 1000.0 - st.EngineSecondsAtResume + st.TimeRecordedBeforeLastPause);
    return st.TimeRecordedBeforeLastPause;
}

void GlissRecorder::tmrPosition_Timer()
{
    UpdatePosition();
}

void GlissRecorder::UpdatePosition()
{
    const int32_t counter = st.OpenedFileCounter;
    if (st.AudioFileName.isEmpty())
        return;
    const float t = RecordedSeconds();
    // Without a known length there is no percentage and no remaining time; the seconds simply
    // count on, and the limit test below does not apply.
    if (st.AudioLength <= 0) {
        st.TotalPercentageRecorded = 0;
        st.TotalSecondsRecorded = t;
        st.TotalSecondsRemain = 0;
    } else {
        // With a length of 20 s, 5 s recorded give 25 percent and 15 s remaining. A clock that has
        // run to 21 s gives 105 percent, is held at 100, and so reports 20 s and not 21.
        float p = t / st.AudioLength * 100;
        if (p > 100)
            p = 100;
        if (p < 0)
            p = 0;
        st.TotalPercentageRecorded = p;
        st.TotalSecondsRecorded = st.AudioLength * p / 100;
        st.TotalSecondsRemain = (100 - p) * st.AudioLength / 100;
    }
    // LastReportedSeconds starts at -1, so the first update signals even at 0 seconds; later ones
    // signal only when the position moved.
    if (st.TotalSecondsRecorded != st.LastReportedSeconds && st.RaiseAudioPositionChanged)
        emit AudioPositionChanged();
    if (st.OpenedFileCounter != counter)
        return;
    if (st.AudioLength > 0 && st.TotalSecondsRecorded >= st.AudioLength) {
        // The pause comes before the end signal, so the host hears RecordingEndReached with
        // writing already stopped. The counter is compared after each step, because Paused is
        // itself a signal in which the host may act.
        PauseRecording();
        if (st.OpenedFileCounter != counter)
            return;
        emit RecordingEndReached();
        if (st.OpenedFileCounter != counter)
            return;
    }
    st.LastReportedSeconds = st.TotalSecondsRecorded;
}

// ---- Pause and resume

int32_t GlissRecorder::PauseRecording()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function PauseRecording"));
    // A recording still waiting to start can also be paused: an open file and a running stream are
    // enough.
    if (!media->FileOpen() || FStreamRecord1->StreamStatus() != 2)
        return -1;
    // Called while RecordingActive is still true, so a buffer delivered during the call is written
    // and not lost. With the two lines swapped it would be dropped.
    FStreamRecord1->ReturnAudio();
    st.RecordingActive = false;
    // Taken from the last position update, not from the engine's clock. For a pause at the limit
    // this is the value already held to the length.
    st.TimeRecordedBeforeLastPause = st.TotalSecondsRecorded;
    if (TraceBasic()) {
        WriteTraceLine(QStringLiteral("TimeRecordedBeforeLastPause=") + num(st.TimeRecordedBeforeLastPause));
        WriteTraceLine(QStringLiteral("Pre-Raise Event Paused"));
    }
    emit Paused();
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function PauseRecording"));
    return 0;
}

// Starts writing, whether after a pause, for a waiting start or from the trigger. Returns -1 when
// there is no open file or the stream is not running.
int32_t GlissRecorder::ResumeRecording()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function ResumeRecording"));
    // A failed creation leaves the flag set, so a later resume tries again.
    if (st.FileCreationPending) {
        if (const int32_t code = OpenRecordingFile())
            return code;
        st.FileCreationPending = false;
    }
    if (!media->FileOpen() || FStreamRecord1->StreamStatus() != 2)
        return -1;
    st.WaitingForTrigger = false;
    st.WriteFailed = false;
    // The engine holds what it captures while StartPaused is set: a resume of a waiting start
    // lets the audio flow, or nothing would be written until the next pause.
    if (FStreamRecord1->StartPaused())
        FStreamRecord1->SetStartPaused(false);
    // RecordingActive is still false here, so nothing delivered during the clearing can get into
    // the file.
    ClearBuffer();
    // A stored -1 marks a start whose engine time counts from zero; it is used up by this resume.
    // Otherwise the clock's present value becomes the base that RecordedSeconds subtracts.
    if (st.EngineSecondsAtResume == -1)
        st.EngineSecondsAtResume = 0;
    else
        st.EngineSecondsAtResume = float(FStreamRecord1->RecordedMs() / 1000.0);
    // Set before the signal, so that a host may pause from inside it.
    st.RecordingActive = true;
    emit Recording();
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function ResumeRecording"));
    return 0;
}

// ---- Closing

int32_t GlissRecorder::CloseRecording(bool& SaveRecording)
{
    const auto traceBasic = [this](const QString& text) {
        if (TraceBasic())
            WriteTraceLine(text);
    };
    const auto traceMedium = [this](const QString& text) {
        if (TraceMedium())
            WriteTraceLine(text);
    };
    traceBasic(QStringLiteral("Start Function CloseRecording(") +
               (SaveRecording ? QStringLiteral("True") : QStringLiteral("False")) + ")");
    int32_t result = 0;

    // The engine gives back its audio while the stream runs, the file is open and RecordingActive
    // is unchanged, since FStreamRecord1_BufferReceived needs all three to write it. Stopping
    // first would lose the end of the recording.
    if (FStreamRecord1->StreamStatus() == 2) {
        traceMedium(QStringLiteral("Pre-GlissRecord ReturnAudio"));
        FStreamRecord1->ReturnAudio();
        traceMedium(QStringLiteral("Pre-GlissRecord StopFluxtide"));
        FStreamRecord1->StopFluxtide();
    } else {
        traceMedium(QStringLiteral("GlissRecord already finished"));
    }

    // A recording whose file was put off and never created skips this part and only has its state
    // reset.
    if (media->FileOpen()) {
        traceMedium(QStringLiteral("Audio File Handle : ") + address(media->file.get()));
        // What the streams still hold (the encoder's last frames) goes into the data chunk.
        FlushStreams();
        // Then what the file's buffer holds. What the disk refuses is dropped (the failure is the
        // host's to tell, from WriteError()), so the chunk sizes below are rewritten in place.
        if (!st.WriteFailed && media->file->Flush() != 0)
            KeepWrittenAudio();
        // Safety: a step that fails is told once; the steps after it still run, silently.
        const auto check = [&](int32_t code, const QString& context, const QString& failure) {
            if (code) {
                traceBasic(failure + num(code));
                if (result == 0) {
                    Report(code, context);
                    RaisePlayerError(code);
                }
                // The host is told of the first failure, while the value returned is that of the
                // last step that failed.
                result = code;
            }
            return code;
        };
        check(media->file->GetInfo(media->mmioInf), QStringLiteral("GlissPlayer Record Get Information"),
              QStringLiteral("Read File Info - Failed, Code "));
        // The data chunk lies inside the RIFF chunk and is closed first, as its final size and
        // padding count towards the outer size.
        const int32_t ascended =
            check(media->file->Ascend(media->DataChunk), QStringLiteral("GlissPlayer Record Ascend (1)"),
                  QStringLiteral("Ascend Out of File 1 - Failed, Code "));
        traceMedium(QStringLiteral("Audio Sub Chunk Size : ") + num(media->DataChunk.cksize));
        // Safety: only a data chunk known to be empty throws the recording away; one whose size
        // could not be written still holds the audio the host asked to keep.
        if (ascended == 0 && media->DataChunk.cksize == 0)
            SaveRecording = false;
        check(media->file->Ascend(media->RiffChunk), QStringLiteral("GlissPlayer Record Ascend (2)"),
              QStringLiteral("Ascend Out of File 2 - Failed, Code "));
        traceBasic(QStringLiteral("Seek to the beginning of the file"));
        media->file->Seek(0, audio::kSeekSet);
        traceBasic(QStringLiteral("Pre-Descend back into file"));
        audio::ChunkInfo riff;
        // Reads the finished header back to see that it is found as a WAVE form. A separate record
        // is used because RiffChunk's offset and size are still needed for the cut below.
        riff.fccType = audio::kWaveId;
        check(media->file->Descend(riff, nullptr, audio::MMIO_FINDRIFF),
              QStringLiteral("GlissPlayer Record Descend Riff"),
              QStringLiteral("Descend back into file - Failed, Code "));
        traceBasic(QStringLiteral("Pre-Ascend out of file"));
        // Seek reports failure as a negative position; it is turned into a multimedia code so that
        // check can handle it.
        check(media->file->Seek(0, audio::kSeekSet) < 0 ? int32_t(audio::MMIOERR_CANNOTSEEK) : 0,
              QStringLiteral("GlissPlayer Record Ascend Riff"), QStringLiteral("Ascend out of file - Failed, Code "));
        traceBasic(QStringLiteral("Pre-Close file"));
        check(media->file->Close(), QStringLiteral("GlissPlayer Record Close"),
              QStringLiteral("Close file - Failed, Code "));
        media->file.reset();
        // A write that failed part of the way may have left bytes after the RIFF form: the file
        // ends where the form does (the file is opened again without following a link).
        const int64_t riffEnd = int64_t(media->RiffChunk.dwDataOffset) + media->RiffChunk.cksize;
        const int fd = ::open(QFile::encodeName(st.TempFileName).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat state;
            // The file is only ever shortened: with the form's data at 8 and a size of 1000 it
            // ends at 1008, and a file of 1100 bytes loses 92. The smallest form takes 12 bytes
            // (id, size and type), so a RIFF record that was never filled in cuts nothing.
            if (::fstat(fd, &state) == 0 && S_ISREG(state.st_mode) && state.st_size > riffEnd && riffEnd >= 12)
                (void)!::ftruncate(fd, off_t(riffEnd));
            ::close(fd);
        }
    }

    // Has to follow FlushStreams, which still uses both streams.
    TerminateRecordCompression();

    if (!st.TempFileName.isEmpty()) {
        // False comes from the caller or from the empty data chunk found above. When recording
        // directly, TempFileName is the destination itself, so that is the file deleted.
        if (!SaveRecording) {
            if (GeneralFunctions::GetFileSize(st.TempFileName) >= 0)
                ::unlink(QFile::encodeName(st.TempFileName).constData());
        } else if (media->localPath != st.TempFileName) {
            // One step: the destination is replaced by the finished recording, or stays as it was.
            if (::rename(QFile::encodeName(st.TempFileName).constData(),
                         QFile::encodeName(media->localPath).constData()) != 0) {
                // Copied at once, because the calls that follow may change errno.
                const int err = errno;
                const int32_t number = paths::ErrorNumberOfErrno(err);
                traceBasic(QStringLiteral("Renaming Recording - Failed, Code ") + num(number) + "," +
                           QString::fromLocal8Bit(std::strerror(err)));
                // After a failed rename the working file is not deleted, so the audio stays on
                // disk in the destination's folder.
                RaisePlayerError(number);
                result = number;
            }
        }
    }

    // All state is reset before the signals below, so a host handling Closed finds a closed
    // recorder. An empty AudioFileName also makes UpdatePosition return at once. The trigger level
    // goes back to 0 and has to be set again for the next recording; WriteError is left alone for
    // the host to read.
    st.AudioFileName.clear();
    st.TempFileName.clear();
    st.RecordLength = 0;
    st.FileCreationPending = false;
    st.LastReportedSeconds = -1;
    st.TimeRecordedBeforeLastPause = 0;
    st.EngineSecondsAtResume = 0;
    st.TriggerLevel = 0;
    st.TotalPercentageRecorded = 0;
    st.TotalSecondsRecorded = 0;
    st.TotalSecondsRemain = 0;
    st.RecordingActive = false;
    st.WaitingForTrigger = false;
    st.TriggerReached = false;
    st.WriteFailed = false;
    // Otherwise a recording closed while it was still waiting would leave the engine holding back
    // audio.
    FStreamRecord1->SetStartPaused(false);

    emit Closed();
    emit AudioPositionChanged();
    traceBasic(QStringLiteral("End Function CloseRecording"));
    return result;
}

void GlissRecorder::ClearBuffer()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function ClearBuffer"));
    FStreamRecord1->ClearBuffers();
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function ClearBuffer"));
}

void GlissRecorder::LoadAudioEngine()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function LoadAudioEngine"));
    FStreamRecord1->LoadAudioEngine();
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function LoadAudioEngine"));
}

// ---- The engine's other events

void GlissRecorder::FStreamRecord1_StreamStarted()
{
    // The clock follows the stream, not the recording: it keeps ticking through a pause, when
    // RecordedSeconds returns the stored total.
    tmrPosition->SetEnabled(true);
}

void GlissRecorder::FStreamRecord1_StreamStopped()
{
    tmrPosition->SetEnabled(false);
    ClearBuffer();
}

void GlissRecorder::FStreamRecord1_StreamError(int32_t ErrorCode)
{
    // Passed on as it came, without a message box and without changing the recording's state.
    emit PlayerError(ErrorCode);
}
