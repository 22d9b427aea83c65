// GlissRecorder: creation, starting a recording, the formats and the recording file.

#include "controls/player/GlissRecorder.h"

#include "controls/player/GlissRecorderMedia.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamRecord.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QFile>
#include <QFont>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whole numbers widen to double on the way in. A double holds each int32_t and uint32_t exactly,
// so codes, sizes and the disk space halves are traced without rounding.
QString num(double value)
{
    return vbrt::CStr(value);
}

// The 2048 bytes of an empty cart chunk: version "0101", everything else 0.
QByteArray emptyCartChunk()
{
    QByteArray cart(2048, '\0');
    std::memcpy(cart.data(), "0101", 4);
    return cart;
}

} // namespace

GlissRecorder::GlissRecorder(QWidget* parent)
    : GlissControl(parent), media(std::make_unique<Media>()), FStreamRecord1(new audio::FStreamRecord(this)),
      tmrPosition(new audio::EngineTimer(this))
{
    faceLabel = new QLabel(QStringLiteral("GlissRecorder"), this);
    QFont face(QStringLiteral("Arial"), 12);
    face.setBold(true);
    faceLabel->setFont(face);
    // The label's place and size, like the control's own size below, are given in twips and turned
    // into pixels at run time, so both follow the same conversion.
    faceLabel->setGeometry(ui::TwipsToPixelsX(60), ui::TwipsToPixelsY(60), ui::TwipsToPixelsX(1965),
                           ui::TwipsToPixelsY(285));
    resize(ui::TwipsToPixelsX(2115), ui::TwipsToPixelsY(405));
    tmrPosition->SetInterval(50);
    ConnectEngine();
}

GlissRecorder::~GlissRecorder()
{
    // A recording still open when the control goes away is closed with save set to true, so it is
    // kept rather than dropped.
    bool save = true;
    // A destructor is noexcept by default: an exception leaving CloseRecording would end the whole
    // program through std::terminate, so it is swallowed here.
    try {
        CloseRecording(save);
    } catch (...) {
    }
}

// The box appears only when ReportErrors is set. Callers trace the failure, raise PlayerError or
// return a code on their own, so a host that switched the boxes off still learns of it.
void GlissRecorder::ShowFailure(const QString& message, bool plainBox) const
{
    if (st.ReportErrors)
        ui::MsgBox(message, plainBox ? ui::vbOKOnly : ui::vbInformation, Glissey::LibraryTitle());
}

void GlissRecorder::RaisePlayerError(int32_t code)
{
    int32_t errorCode = code;
    emit PlayerError(errorCode);
}

// Hands the code to the shared reporting with this control's ReportErrors setting and returns what
// comes back. Callers treat that returned value as the result: 0 lets the start go on, anything
// else stops it.
int32_t GlissRecorder::Report(int32_t code, const QString& context) const
{
    return MultimediaAPI::ReportMultimediaError(code, st.ReportErrors, context, GlisseyCaller());
}

// ---- Starting

int32_t GlissRecorder::RecordAudio(const QString& NewAudioFileName, int32_t SampleRate, int16_t Channels,
                                   int16_t FormatTag, int16_t TriggerLevel, float RecordLength)
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function RecordAudio(") + NewAudioFileName + "," + num(SampleRate) + "," +
                       num(Channels) + "," + num(FormatTag) + "," + num(TriggerLevel) + "," + num(RecordLength) + ")");
    // The plain form is RecordAudioEx with erfDefault as its flags. The result is held back so
    // that the end line is traced after a failed start too.
    const int32_t result =
        RecordAudioEx(NewAudioFileName, SampleRate, Channels, FormatTag, TriggerLevel, RecordLength, erfDefault);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function RecordAudio"));
    return result;
}

// The one way a destination is turned down: trace, box, then event. The event carries the number
// negated while CheckDestination returns it as it is, so a file without write permission raises
// PlayerError(-75) and returns 75.
void GlissRecorder::RefuseDestination(const QString& fileName, int32_t number, const QString& description)
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Deleting Old Audio - Failed, Code ") + num(number) + "," + description);
    ShowFailure(QStringLiteral("There was a problem deleting ") + fileName);
    RaisePlayerError(-number);
}

// Returns 0 when the recording may go to fileName, otherwise an error number that
// RefuseDestination has already reported. On success media->localPath and media->folder are filled
// in; the choice of the working file, the retry with a new name and the disk space reading all
// depend on them.
int32_t GlissRecorder::CheckDestination(const QString& fileName, bool direct)
{
    if (fileName.trimmed().isEmpty()) {
        RefuseDestination(fileName, 75, QStringLiteral("Path/File access error"));
        return 75;
    }
    QString why;
    const std::optional<QString> local = paths::TryResolve(fileName, &why);
    // A name that cannot be resolved, or resolves to nothing, is refused with 68. The resolver's
    // own reason is preferred for the trace, and the fixed text stands in when it gave none.
    if (!local || local->isEmpty()) {
        RefuseDestination(fileName, 68, why.isEmpty() ? QStringLiteral("Device unavailable") : why);
        return 68;
    }
    media->localPath = *local;
    // The folder must take a new file (the working file, or the destination written anew) and
    // let the destination be replaced.
    QString folder = *local;
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    // Three cases: "/a/b.wav" gives "/a", "/b.wav" gives "/" (cutting at the slash would leave an
    // empty name), and a bare "b.wav" gives ".", the current folder.
    folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : folder.left(slash));
    media->folder = folder;
    const QByteArray folderBytes = QFile::encodeName(folder);
    struct stat folderState;
    // stat follows links, so a link that leads to a folder is accepted as that folder. The
    // destination itself is looked at with lstat further down, where a link must be seen as a
    // link.
    if (::stat(folderBytes.constData(), &folderState) != 0) {
        // errno is copied at once, because the calls made while reporting may overwrite it before
        // the number is returned.
        const int err = errno;
        RefuseDestination(fileName, paths::ErrorNumberOfErrno(err, true), QString::fromLocal8Bit(std::strerror(err)));
        return paths::ErrorNumberOfErrno(err, true);
    }
    // A folder without write permission bits counts as read-only for every user.
    if (!S_ISDIR(folderState.st_mode) || (folderState.st_mode & 0222) == 0 ||
        ::access(folderBytes.constData(), W_OK | X_OK) != 0) {
        // 0222 takes in the write bits of owner, group and others: a folder with mode 0555 is
        // refused even for the superuser, whom access() alone would let through. X_OK is asked for
        // as well, since creating a file needs search permission on its folder.
        RefuseDestination(fileName, 75, QStringLiteral("Path/File access error"));
        return 75;
    }
    const QByteArray path = QFile::encodeName(*local);
    struct stat state;
    // When lstat finds no entry there is nothing to replace, and the check ends with 0.
    if (::lstat(path.constData(), &state) == 0) {
        // A file we may not write, or anything that is not a plain file, is not replaced; a link
        // in the destination's place is replaced itself (never written through).
        const bool link = S_ISLNK(state.st_mode);
        const bool plainFile = S_ISREG(state.st_mode);
        if (!link && (!plainFile || (state.st_mode & 0222) == 0 || ::access(path.constData(), W_OK) != 0)) {
            RefuseDestination(fileName, 75, QStringLiteral("Path/File access error"));
            return 75;
        }
        // Only a recording written in place removes the old file here. OpenRecordingFile creates
        // the file exclusively, so an entry left under this name would make the open fail.
        if (direct) {
            if (TraceBasic())
                WriteTraceLine(QStringLiteral("Deleting Old Audio"));
            if (::unlink(path.constData()) != 0) {
                const int err = errno;
                const int32_t number = paths::ErrorNumberOfErrno(err);
                RefuseDestination(fileName, number, QString::fromLocal8Bit(std::strerror(err)));
                return number;
            }
        }
    }
    return 0;
}

// Runs in a fixed order: finish the open recording, check the destination, pick the working file,
// set up the formats, create the file, reset the position, start the engine stream. The formats
// come before the file because its header, cache size and disk space estimate are taken from them.
// Returns 0 on success, and also when the start is given up because the file counter moved.
int32_t GlissRecorder::RecordAudioEx(const QString& Filename, int32_t RecSampleRate, int16_t RecChannels,
                                     int16_t RecFormatTag, int16_t RecTriggerLevel, float RecordLength,
                                     int32_t RecordFlags)
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function RecordAudioEx(") + Filename + "," + num(RecSampleRate) + "," +
                       num(RecChannels) + "," + num(RecFormatTag) + "," + num(RecTriggerLevel) + "," +
                       num(RecordLength) + "," + num(RecordFlags) + ")");

    // A recording still open is finished and kept first, so that its file is complete and its
    // streams are not opened again over themselves.
    if (media->FileOpen() || st.FileCreationPending || !st.AudioFileName.isEmpty() ||
        FStreamRecord1->StreamStatus() == 2) {
        bool keep = true;
        CloseRecording(keep);
    }
    st.WriteError = 0;

    // Old destination: deleted first only when written in place; through a working file it stays
    // until the recording is kept. One that could not be replaced is refused now.
    const bool direct = (RecordFlags & erfRecordDirectToDestination) != 0;
    // CheckDestination has already traced, shown and raised the refusal, so the number is only
    // passed on.
    if (const int32_t number = CheckDestination(Filename, direct))
        return number;

    // Working file.
    if (direct) {
        // Giving both names the same value is also how OpenRecordingFile later recognises a
        // recording written in place.
        st.TempFileName = media->localPath;
    } else {
        // The working file lies in the destination's own folder, the one whose permissions were
        // just checked and whose free space is measured later.
        st.TempFileName = GeneralFunctions::GetTempFileName(media->folder, QStringLiteral("WAV"));
        if (st.TempFileName.isEmpty()) {
            RefuseDestination(Filename, 75, QStringLiteral("Path/File access error"));
            return 75;
        }
    }
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Temporary FileName - ") + st.TempFileName);
    // A size of 0 or more means something already has the working name. It is removed now, since
    // the file is created exclusively and would not open over it.
    if (GeneralFunctions::GetFileSize(st.TempFileName) >= 0) {
        if (::unlink(QFile::encodeName(st.TempFileName).constData()) != 0) {
            const int err = errno;
            const int32_t number = paths::ErrorNumberOfErrno(err);
            if (TraceBasic())
                WriteTraceLine(QStringLiteral("Deleting Temporary File - Failed, Code ") + num(number) + "," +
                               QString::fromLocal8Bit(std::strerror(err)));
            ShowFailure(QStringLiteral("There was a problem deleting: ") + st.TempFileName);
            return number;
        }
    }

    // Formats.
    if (const int32_t code = InitialiseRecordCompression(RecFormatTag, RecChannels, RecSampleRate)) {
        // Nothing has been recorded yet, so the close is told not to save. The setup may have
        // failed after its first stream was opened, which is why it is not enough just to return.
        bool save = false;
        CloseRecording(save);
        return code;
    }

    // Set only once the formats stand. A name that is not empty marks the recording as open, and
    // the next RecordAudioEx closes it first because of that.
    st.AudioFileName = Filename;
    st.RecordLength = RecordLength;
    st.TriggerLevel = RecTriggerLevel;

    // File.
    if ((RecordFlags & 6) == 0) {
        st.FileCreationPending = false;
        if (const int32_t code = OpenRecordingFile())
            return code;
    } else {
        // Either bit of the mask 6 leads here, so flags of 2, 4 or 6 start the stream with no file
        // created yet. A pending creation also counts as an open recording at the top of this
        // method.
        st.FileCreationPending = true;
    }

    // Copied after OpenRecordingFile, which raises the counter itself; an earlier copy would
    // always differ. If the counter moves during UpdatePosition, this start no longer owns the
    // recorder's state and must not touch it or start the stream.
    const int32_t counter = st.OpenedFileCounter;
    st.LastReportedSeconds = -1;
    st.TimeRecordedBeforeLastPause = 0;
    st.EngineSecondsAtResume = 0;
    st.TotalSecondsRecorded = 0;
    UpdatePosition();
    if (st.OpenedFileCounter != counter)
        return 0;

    st.RecordingActive = false;
    st.WaitingForTrigger = false;
    st.WriteFailed = false;

    // Recording starts at once only without the pause flag and with a trigger level of 0 or less.
    // With a level of 5, or with the flag at any level, the stream starts paused and
    // WaitingForTrigger is set.
    if ((RecordFlags & erfEnterPauseModeImmediately) == 0 && st.TriggerLevel <= 0) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("GlissRecord - Start Gliss Stream"));
        FStreamRecord1->SetStartPaused(false);
        FStreamRecord1->StartFluxtide();
        // RecordOpen goes out before ResumeRecording, so the host's handler has run by the time
        // recording is resumed.
        emit RecordOpen();
        st.EngineSecondsAtResume = -1;
        ResumeRecording();
    } else {
        st.WaitingForTrigger = true;
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("GlissRecord - Start Gliss Stream"));
        FStreamRecord1->SetStartPaused(true);
        FStreamRecord1->StartFluxtide();
        emit RecordOpen();
    }
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function RecordAudioEx"));
    return 0;
}

// ---- Formats

int32_t GlissRecorder::InitialiseRecordCompression(int16_t formatTag, int16_t channels, int32_t sampleRate)
{
    const auto traceBasic = [this](const QString& text) {
        if (TraceBasic())
            WriteTraceLine(text);
    };
    // Audio passes from the control's capture format (LinearFormat) through RateConversionStream
    // to PCMFormat, then through CompressionStream to FileFormat. The formats are settled from
    // PCMFormat outwards, as both streams meet there. Any failure raises PlayerError and returns a
    // code that is not 0; what is already open stays open for the caller to close.
    traceBasic(QStringLiteral("Start Function InitialiseRecordCompression"));
    const MultimediaAPI::Caller caller = GlisseyCaller();

    // PCM at the recording's channel count and rate, suggested from 16-bit PCM of the same.
    const auto suggestPcm = [](int16_t c, int32_t r, audio::WaveFormat& out) -> int32_t {
        QByteArray block;
        const int32_t code = audio::SuggestFormat(audio::MakePcmFormat(uint16_t(c), uint32_t(r)),
                                                  audio::WAVE_FORMAT_PCM, uint16_t(c), uint32_t(r), block);
        // The target is overwritten only on success; a failed suggestion leaves the values the
        // caller put there.
        if (code == 0)
            out = audio::DecodeWaveFormat(block);
        return code;
    };
    media->PCMFormat = audio::WaveFormat{1, uint16_t(channels), uint32_t(sampleRate), 0, 0, 0, 0};
    traceBasic(QStringLiteral("Request PCM Format"));
    int32_t code = Report(suggestPcm(channels, sampleRate, media->PCMFormat),
                          QStringLiteral("GlissPlayer Record Suggest Format (1)"));
    if (code) {
        traceBasic(QStringLiteral("Request PCM Format - Failed, code = ") + num(code));
        RaisePlayerError(code);
        return code;
    }

    // One engine buffer of 16-bit capture.
    FStreamRecord1->SetWaveBufferLength(double(st.WaveBufferLengthms) / 1000.0 * FStreamRecord1->SampleRate() *
                                        FStreamRecord1->NumberChannels() * 2);
    // Traces the length read back from the engine. For 100 ms at 44100 Hz in stereo the request
    // above is 0.1 * 44100 * 2 channels * 2 bytes = 17640.
    traceBasic(QStringLiteral("Set WaveBufferLength=") + num(FStreamRecord1->WaveBufferLength()));

    audio::FormatTagDetails details;
    code = Report(audio::GetFormatTagDetails(uint16_t(formatTag), details),
                  QStringLiteral("GlissPlayer Record Get Format"));
    if (code) {
        traceBasic(QStringLiteral("Request Compressed Format size - Failed, code = ") + num(code));
        RaisePlayerError(code);
        return code;
    }
    st.FormatChunkSize = int32_t(details.formatSize);
    traceBasic(QStringLiteral("Request PCM Format Size - ") + num(st.FormatChunkSize));
    // A tag without a format size gives no record to put in the fmt chunk. No library code exists
    // for this case, so -1 stands for it.
    if (st.FormatChunkSize == 0) {
        RaisePlayerError(-1);
        return -1;
    }

    // At least 18 bytes, because that much is decoded from the block later. For a tag that reports
    // 16, the block has 18 bytes while FormatChunkSize stays 16, and only those 16 go into the
    // file.
    media->FormatMemory = QByteArray(std::max<int32_t>(st.FormatChunkSize, 18), '\0');
    traceBasic(QStringLiteral("Allocate Compressed Format Memory - ") + num(st.FormatChunkSize) +
               QStringLiteral(" bytes"));
    media->FileFormat = audio::WaveFormat{uint16_t(formatTag), uint16_t(channels), uint32_t(sampleRate), 0, 0, 0, 0};
    // Tag, channel count and rate are put into the block first: the three flags below tell the
    // suggestion to keep exactly these fields and work out the rest.
    audio::EncodeWaveFormat(media->FileFormat, reinterpret_cast<uint8_t*>(media->FormatMemory.data()));

    // The file's format, suggested into the block (which holds at least the 18-byte record).
    traceBasic(QStringLiteral("Requesting Compressed Format"));
    const QByteArray pcmBytes = audio::WaveFormatBytes(media->PCMFormat);
    code = Report(audio::SuggestFormat(reinterpret_cast<const uint8_t*>(pcmBytes.constData()), size_t(pcmBytes.size()),
                                       reinterpret_cast<uint8_t*>(media->FormatMemory.data()),
                                       size_t(media->FormatMemory.size()),
                                       audio::ACM_FORMATSUGGESTF_WFORMATTAG | audio::ACM_FORMATSUGGESTF_NCHANNELS |
                                           audio::ACM_FORMATSUGGESTF_NSAMPLESPERSEC),
                  QStringLiteral("GlissPlayer Record Suggest Format (2)"));
    if (code) {
        traceBasic(QStringLiteral("Request Compressed Format - Failed, code = ") + num(code));
        RaisePlayerError(code);
        return code;
    }

    // The size in bytes of all the engine's record buffers together. Both conversion streams and
    // the Converted buffer are sized from it, so the buffer length has to be set before this line.
    const int32_t ringBytes = int32_t(FStreamRecord1->WaveBufferLength()) * FStreamRecord1->NumberWaveRecordBuffers();
    // What one engine buffer grows to at the recording's rate and channel count (the capture is
    // at the control's own).
    const double growth =
        std::max(1.0, double(media->PCMFormat.SamplesPerSec) * media->PCMFormat.Channels /
                          (double(std::max<int32_t>(st.SampleRate, 1)) * std::max<int16_t>(st.NumberChannels, 1)));
    // The compression takes what the rate conversion makes of a buffer, so its source buffer
    // holds the engine's ring at the recording's rate and channel count.
    media->CompressionStream.SourceBufferSize =
        int32_t(std::min(std::ceil(double(std::max(ringBytes, 1)) * growth), double(0x3FFFFFFF)));
    // With a ring of 70560 bytes captured at 22050 Hz mono for a 44100 Hz stereo recording, growth
    // is 88200 / 22050 = 4 and the size 282240. A recording at a lower rate than the capture keeps
    // growth at 1, and the cap of 0x3FFFFFFF keeps the value within int32_t.
    traceBasic(QStringLiteral("Opening Compression Stream - Buffersize = ") +
               num(media->CompressionStream.SourceBufferSize));
    // Safety: a stream that cannot be opened fails the start, so no audio is ever written under
    // the header of another format.
    code = MultimediaAPI::OpenConversionStream(
        media->CompressionStream, reinterpret_cast<const uint8_t*>(pcmBytes.constData()), size_t(pcmBytes.size()),
        reinterpret_cast<const uint8_t*>(media->FormatMemory.constData()), size_t(media->FormatMemory.size()), caller);
    if (code) {
        traceBasic(QStringLiteral("Opening Compression Stream - Failed, code = ") + num(code));
        RaisePlayerError(code);
        return code;
    }

    // Reads back what the suggestion filled in. AvgBytesPerSec and BlockAlign were 0 until now,
    // and OpenRecordingFile needs them for the cache and the disk space. Any bytes past the first
    // 18 remain only in FormatMemory.
    media->FileFormat = audio::DecodeWaveFormat(media->FormatMemory.left(18));

    media->LinearFormat = audio::WaveFormat{1, uint16_t(st.NumberChannels), uint32_t(st.SampleRate), 0, 0, 0, 0};
    traceBasic(QStringLiteral("Requesting Linear Format"));
    code = Report(suggestPcm(st.NumberChannels, st.SampleRate, media->LinearFormat),
                  QStringLiteral("GlissPlayer Record Suggest Format (3)"));
    if (code) {
        traceBasic(QStringLiteral("Requesting Linear Format - Failed, code = ") + num(code));
        RaisePlayerError(code);
        return code;
    }

    // No growth here: this stream's source is the capture itself, still at the control's own rate
    // and channel count.
    media->RateConversionStream.SourceBufferSize = ringBytes;
    traceBasic(QStringLiteral("Opening Conversion Stream - Buffersize = ") + num(ringBytes));
    code =
        MultimediaAPI::OpenConversionStream(media->RateConversionStream, media->LinearFormat, media->PCMFormat, caller);
    if (code) {
        traceBasic(QStringLiteral("Opening Conversion Stream - Failed, code = ") + num(code));
        RaisePlayerError(code);
        return code;
    }

    // The recorder's own buffer: the engine's whole ring at the recording's rate and channel
    // count, with room to spare; set up once, the per-buffer work allocates nothing.
    media->Fed = false;
    // In the example above, 70560 * 4 * 2 + 65536 = 630016 bytes. The fixed part leaves room even
    // when the ring is tiny.
    media->Converted.assign(size_t(double(std::max(ringBytes, 1)) * growth * 2) + 65536, 0);

    traceBasic(QStringLiteral("End Function InitialiseRecordCompression"));
    return 0;
}

void GlissRecorder::TerminateRecordCompression()
{
    const auto traceBasic = [this](const QString& text) {
        if (TraceBasic())
            WriteTraceLine(text);
    };
    const MultimediaAPI::Caller caller = GlisseyCaller();
    traceBasic(QStringLiteral("Start Function TerminateRecordCompression"));
    traceBasic(QStringLiteral("Close Compression Stream"));
    MultimediaAPI::CloseConversionStream(media->CompressionStream, caller);
    traceBasic(QStringLiteral("Close Conversion Stream"));
    MultimediaAPI::CloseConversionStream(media->RateConversionStream, caller);
    // Released only after the compression stream is closed, since that stream was opened with a
    // pointer into this block.
    if (!media->FormatMemory.isEmpty()) {
        traceBasic(QStringLiteral("Releasing Compressed Format memory"));
        media->FormatMemory.clear();
    }
    media->Converted.clear();
    // clear() alone keeps the vector's capacity; this asks for the memory back between recordings.
    media->Converted.shrink_to_fit();
    traceBasic(QStringLiteral("End Function TerminateRecordCompression"));
}

// ---- The file

GlissRecorder::RecordingSpace GlissRecorder::RecordingSpaceFor(uint64_t freeBytes, uint32_t avgBytesPerSec,
                                                               uint16_t blockAlign, float recordLength)
{
    RecordingSpace space;
    const uint32_t high = uint32_t(freeBytes >> 32);
    const uint32_t low = uint32_t(freeBytes & 0xFFFFFFFFu);
    // Below 2^31 the low half is the whole value and is used as it is. From 0x80000000 on, or with
    // anything in the high half, 2147483647 takes its place: 5 GB free counts as 2 GB less one
    // byte.
    space.usableBytes = low;
    if (high != 0 || low >= 0x80000000u) {
        space.usableBytes = 2147483647.0;
        space.roundedDown = true;
    }
    // A block size of 0 gives 0 blocks instead of a division by zero. The cap above also keeps the
    // count within int32_t when a block is a single byte.
    space.blocks = blockAlign > 0 ? int32_t(vbrt::RoundHalfEven(space.usableBytes / blockAlign)) : 0;
    space.diskSeconds = avgBytesPerSec > 0 ? float(space.usableBytes / avgBytesPerSec) : 0;
    space.audioLength = space.diskSeconds;
    // A record length of 0 or less sets no limit. At 176400 bytes a second the capped space lasts
    // about 12174 seconds, so a length of 60 gives 60 and a length of 20000 gives the disk's
    // 12174.
    if (recordLength > 0 && recordLength < space.audioLength)
        space.audioLength = recordLength;
    return space;
}

// Lays down RIFF, fmt, cart and data in that order, and leaves RIFF and data open for the audio to
// come. Needs the formats from InitialiseRecordCompression and the folder from CheckDestination.
// Returns 0, the library's code, or -1 when the file cannot be created or a write fails.
int32_t GlissRecorder::OpenRecordingFile()
{
    const auto traceBasic = [this](const QString& text) {
        if (TraceBasic())
            WriteTraceLine(text);
    };
    traceBasic(QStringLiteral("Start Function OpenRecordingFile"));
    media->mmioInf = audio::MmioInfo{};
    media->mmioInf.dwFlags = audio::MMIO_ALLOCBUF;
    // Multiplied in 64 bits, so a long cache at a high byte rate cannot overflow before the cap of
    // 268435456 bytes applies. Ten seconds at 176400 bytes a second ask for 1764000.
    const int64_t cache = int64_t(st.NumberCacheSeconds) * media->FileFormat.AvgBytesPerSec;
    media->mmioInf.cchBuffer = int32_t(std::min<int64_t>(cache, 256LL * 1024 * 1024));
    traceBasic(QStringLiteral("Opening Record Stream - Buffer size ") + num(double(cache)));

    // Created exclusively: never through a link, never over a file that appeared meanwhile. A
    // working name taken meanwhile gives way to a new one.
    const uint32_t openFlags = audio::MMIO_READWRITE | audio::MMIO_CREATENEW | audio::MMIO_ALLOCBUF;
    std::unique_ptr<audio::RiffFile> file = audio::RiffFile::Open(st.TempFileName, openFlags, &media->mmioInf);
    const bool direct = st.TempFileName == media->localPath;
    // A new name is tried only if an entry now exists under the old one; a failure of any other
    // kind ends the loop at once. A recording written in place never changes its name, as that
    // would put it somewhere the caller did not ask for.
    for (int attempt = 0; !file && !direct && paths::EntryExists(st.TempFileName) && attempt < 8; ++attempt) {
        const QString fresh = GeneralFunctions::GetTempFileName(media->folder, QStringLiteral("WAV"));
        if (fresh.isEmpty())
            break;
        st.TempFileName = fresh;
        file = audio::RiffFile::Open(st.TempFileName, openFlags, &media->mmioInf);
    }
    if (!file) {
        traceBasic(QStringLiteral("Opening Record Stream - Failed, Code ") + num(0));
        ShowFailure(QStringLiteral("There was a problem opening the file to record."));
        return -1;
    }
    media->file = std::move(file);
    // Starting over past 2^30 keeps the increment far from the int32_t limit. The counter is only
    // compared for being different, so its size carries no meaning.
    if (st.OpenedFileCounter > 1073741824)
        st.OpenedFileCounter = 0;
    ++st.OpenedFileCounter;

    traceBasic(QStringLiteral("Seeking to beginning of file"));
    media->file->Seek(0, audio::kSeekSet);
    // The RIFF and data chunk records live in media, not on the stack, because their sizes are
    // still written after this method has returned. The fmt and cart records are closed here and
    // can be local.
    media->RiffChunk = audio::ChunkInfo{};
    media->RiffChunk.fccType = audio::kWaveId;
    int32_t code = Report(media->file->CreateChunk(media->RiffChunk, audio::MMIO_CREATERIFF),
                          QStringLiteral("GlissPlayer Record Create (1)"));
    if (code) {
        traceBasic(QStringLiteral("Create RIFF Chunk - failed, Code ") + num(code));
        RaisePlayerError(code);
        return code;
    }
    audio::ChunkInfo formatChunk;
    formatChunk.ckid = audio::kFmtId;
    code = Report(media->file->CreateChunk(formatChunk), QStringLiteral("GlissPlayer Record Create (2)"));
    if (code) {
        traceBasic(QStringLiteral("Create fmt Chunk - failed, Code ") + num(code));
        RaisePlayerError(code);
        return code;
    }

    // Disk space for this user, at most 2^31 - 1 bytes.
    const uint64_t free = GeneralFunctions::GetDiskFreeSpace(media->folder, GeneralFunctions::dsFreeBytesAvailable);
    const RecordingSpace space =
        RecordingSpaceFor(free, media->FileFormat.AvgBytesPerSec, media->FileFormat.BlockAlign, st.RecordLength);
    traceBasic(QStringLiteral("Reading Disk Space - ") + num(uint32_t(free >> 32)) + "," +
               num(uint32_t(free & 0xFFFFFFFFu)));
    if (space.roundedDown)
        traceBasic(QStringLiteral("Too much Disk Space - rounding down to ") + num(2147483647));
    st.NumberAudioBlocks = space.blocks;
    traceBasic(QStringLiteral("Number Audio Blocks/Audio File Length ") + num(space.blocks) + "/" +
               num(space.diskSeconds));
    // The shorter of what the disk can hold and the requested length.
    st.AudioLength = space.audioLength;

    // The format record, zero-filled up to the tag's largest format size.
    QByteArray record = media->FormatMemory.left(st.FormatChunkSize);
    if (record.size() < st.FormatChunkSize)
        record.append(QByteArray(st.FormatChunkSize - record.size(), '\0'));
    if (media->file->Write(record.constData(), int32_t(record.size())) == -1) {
        traceBasic(QStringLiteral("Write fmt Chunk - failed!"));
        RaisePlayerError(-1);
        ShowFailure(QStringLiteral("No Data written during 'Write Wave Format'"), true);
        bool save = false;
        CloseRecording(save);
        return -1;
    }
    // Ascending closes the fmt chunk, so that the next one becomes its neighbour inside RIFF and
    // not part of it.
    code = Report(media->file->Ascend(formatChunk), QStringLiteral("GlissPlayer Record Ascend"));
    if (code) {
        traceBasic(QStringLiteral("Ascend FMT Chunk - Failed, Code ") + num(code));
        RaisePlayerError(code);
        bool save = false;
        CloseRecording(save);
        return code;
    }

    audio::ChunkInfo cartChunk;
    cartChunk.ckid = audio::kCartId;
    code = media->file->CreateChunk(cartChunk);
    if (code) {
        traceBasic(QStringLiteral("Create cart Chunk - failed, Code ") + num(code));
        RaisePlayerError(code);
        return code;
    }
    // The cart chunk has a fixed size and goes before the audio, which leaves data as the last
    // chunk, free to grow until the recording ends.
    const QByteArray cart = emptyCartChunk();
    if (media->file->Write(cart.constData(), int32_t(cart.size())) == -1) {
        traceBasic(QStringLiteral("writing the  Cart Chunk - failed, Code ") + num(-1));
        RaisePlayerError(-1);
        return -1;
    }
    code = Report(media->file->Ascend(cartChunk), QStringLiteral("GlissPlayer Record Ascend"));
    if (code) {
        traceBasic(QStringLiteral("Ascend Cart Chunk - Failed, Code ") + num(code));
        RaisePlayerError(code);
        bool save = false;
        CloseRecording(save);
        return code;
    }

    media->DataChunk = audio::ChunkInfo{};
    media->DataChunk.ckid = audio::kDataId;
    code = Report(media->file->CreateChunk(media->DataChunk), QStringLiteral("GlissPlayer Record Ascend (3)"));
    if (code) {
        traceBasic(QStringLiteral("Create data Chunk - Failed, Code ") + num(code));
        RaisePlayerError(code);
        bool save = false;
        CloseRecording(save);
        return code;
    }
    // From here on the file on disk is a whole WAV of what it holds (see WriteAudioData).
    code = Report(media->file->WriteSizesSoFar({&media->DataChunk, &media->RiffChunk}),
                  QStringLiteral("GlissPlayer Record Write Sizes"));
    if (code) {
        traceBasic(QStringLiteral("Write Chunk Sizes - Failed, Code ") + num(code));
        RaisePlayerError(code);
        bool save = false;
        CloseRecording(save);
        return code;
    }
    // Remembers how far the file had got when the sizes in its headers were last right.
    media->SizesWrittenAt = media->file->Tell();
    traceBasic(QStringLiteral("End Function OpenRecordingFile"));
    return 0;
}
