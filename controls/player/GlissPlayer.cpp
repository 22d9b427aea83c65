// GlissPlayer: the state, opening and closing a file, loading the engine, the end of the audio.

#include "controls/player/GlissPlayer.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "controls/player/GlissPlayerMedia.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Glissey {

QString LibraryTitle()
{
    return QStringLiteral("Glissey");
}

} // namespace Glissey

// Bundles what CloseAudio passes along when it reports a multimedia error, so the message carries
// this library's title.
MultimediaAPI::Caller GlisseyCaller()
{
    MultimediaAPI::Caller caller;
    caller.applicationTitle = Glissey::LibraryTitle();
    caller.controlLibrary = true;
    return caller;
}

namespace {

// The rates a file may have.
bool AcceptedFileRate(uint32_t rate)
{
    // The list is exact, not a range: 16000 lies between accepted rates and is still refused, with
    // reference code 1 in OpenAudioFile.
    switch (rate) {
    case 8000:
    case 11025:
    case 22050:
    case 32000:
    case 32075:
    case 44100:
    case 48000:
    case 96000:
        return true;
    default:
        return false;
    }
}

// The reference tells which check refused the file: 1 the sample rate, 2 the channel count, 3 the
// byte rate, 4 a zero block alignment or byte rate, or a format chunk that does not fit in the
// file.
QString HeaderCorruptMessage(const QString& path, const audio::WaveFormat& header, int reference)
{
    return QStringLiteral("The header information in the audio file: ") + path + QStringLiteral(" is corrupt.") +
           QChar(10) + QStringLiteral("The details are ") + QString::number(header.SamplesPerSec) +
           QStringLiteral("Hz, ") + QString::number(header.Channels) + QStringLiteral(" channels, ") +
           QString::number(header.BitsPerSample) + QStringLiteral(" bits, format tag ") +
           QString::number(header.FormatTag) + QStringLiteral(", and the reference code was ") +
           QString::number(reference);
}

// Gives the address as a decimal number, for the trace lines.
QString Address(const void* pointer)
{
    return QString::number(reinterpret_cast<quintptr>(pointer));
}

} // namespace

// The engine and the timer are made before ConnectEngine and the timer connection use them, and
// the timer starts out disabled.
GlissPlayer::GlissPlayer(QWidget* parent) : GlissControl(parent), media(std::make_unique<Media>())
{
    FStreamPlay1 = new audio::FStreamPlay(this);
    tmrPosition = new audio::EngineTimer(this);
    tmrPosition->SetInterval(50);
    tmrPosition->SetEnabled(false);
    connect(tmrPosition, &audio::EngineTimer::Timer, this, [this] { tmrPosition_Timer(); });
    ConnectEngine();

    // The face: one label, 60 twips in, 1620 x 285 twips (15 twips a pixel).
    faceLabel = new QLabel(QStringLiteral("GlissPlayer"), this);
    QFont face(QStringLiteral("Arial"));
    face.setPointSize(12);
    face.setBold(true);
    faceLabel->setFont(face);
    // At 15 twips a pixel, 60 gives 4, 1620 gives 108 and 285 gives 19.
    faceLabel->setGeometry(4, 4, 108, 19);
    resize(120, 27);

    ReadRegistryDefaults();
}

// If anything is still open, CloseAudio raises its closing signals from here, while the members
// are all still alive.
GlissPlayer::~GlissPlayer()
{
    // Terminate: close any open audio, ignoring the result.
    CloseAudio();
    // The members of this class are destroyed right after this body, while the engine, created
    // with this object as its parent, can outlive them. A late engine signal would then run a
    // handler on a half-destroyed player.
    disconnect(FStreamPlay1, nullptr, this, nullptr);
}

// Ties each engine signal to the handler of the same name. It must run once per engine object:
// lambda connections are not recognised as duplicates, so a second call would make every handler
// run twice.
void GlissPlayer::ConnectEngine()
{
    connect(FStreamPlay1, &audio::FStreamPlay::BufferAvailable, this,
            [this](int32_t bufNum, qintptr bufPtr, int32_t bufLen) {
                FStreamPlay1_BufferAvailable(bufNum, static_cast<int64_t>(bufPtr), bufLen);
            });
    connect(FStreamPlay1, &audio::FStreamPlay::StreamStopped, this, [this] { FStreamPlay1_StreamStopped(); });
    connect(FStreamPlay1, &audio::FStreamPlay::StreamStarted, this, [this] { FStreamPlay1_StreamStarted(); });
    connect(FStreamPlay1, &audio::FStreamPlay::StreamPlaying, this, [this] { FStreamPlay1_StreamPlaying(); });
    connect(FStreamPlay1, &audio::FStreamPlay::StreamPaused, this, [this] { FStreamPlay1_StreamPaused(); });
    connect(FStreamPlay1, &audio::FStreamPlay::LevelChanged, this,
            [this](int16_t left, int16_t right) { FStreamPlay1_LevelChanged(left, right); });
    connect(FStreamPlay1, &audio::FStreamPlay::StreamError, this,
            [this](int32_t code) { FStreamPlay1_StreamError(code); });
}

// ---- The file side for the transport

bool GlissPlayer::FileOpen() const
{
    // A non-null file object is the one mark of an open file; OpenAudioFile sets it and CloseAudio
    // resets it.
    return media->hAudioFile != nullptr;
}

int32_t GlissPlayer::FileBlockAlign() const
{
    return media->FileFormat.BlockAlign;
}

int32_t GlissPlayer::FileAvgBytesPerSec() const
{
    return static_cast<int32_t>(media->FileFormat.AvgBytesPerSec);
}

int32_t GlissPlayer::DataChunkSize() const
{
    // The cast cannot turn negative, because FindAudioData caps the size at 0x7fffffff. After
    // CloseAudio the chunk record is back at its defaults.
    return static_cast<int32_t>(media->DataChunk.cksize);
}

int32_t GlissPlayer::DataChunkOffset() const
{
    return static_cast<int32_t>(media->DataChunk.dwDataOffset);
}

bool GlissPlayer::SeekFileTo(int32_t offset)
{
    if (!media->hAudioFile)
        return false;
    // The end mark is cleared before the seek, so it is gone even if the seek fails. The offset
    // counts from the start of the file, not from the start of the audio data.
    media->ReadEnded = false;
    return media->hAudioFile->Seek(offset, audio::kSeekSet) >= 0;
}

int16_t GlissPlayer::WaveOutManufacturerId() const
{
    return static_cast<int16_t>(st.WaveOutCaps.ManufacturerId);
}

void GlissPlayer::ReportFailure(const QString& message, int32_t code, bool plainBox)
{
    // ReportErrors silences only the box; PlayerError is raised either way.
    if (st.ReportErrors)
        ui::MsgBox(message, plainBox ? ui::vbOKOnly : ui::vbInformation, Glissey::LibraryTitle());
    // The signal passes its argument by reference, so a handler may write to it. The copy keeps
    // that away from the code the caller goes on to use.
    int32_t raised = code;
    emit PlayerError(raised);
}

// ---- Opening and closing

int32_t GlissPlayer::OpenAudio(const QString& fName)
{
    // Works in stages: open the file, read its format, find the data, prepare the conversion, then
    // set the markers and start the stream. It returns 0 on success and otherwise the code of the
    // stage that failed, which has already been reported by then.
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function OpenAudio(") + fName + QStringLiteral(")"));
    // The previous file goes first, so a failed open leaves the control closed rather than still
    // holding the old file.
    CloseAudio();

    // The engine is loaded at the first open unless LoadAudioEngine was called before; later opens
    // find it ready.
    if (!FStreamPlay1->AudioEngineLoaded()) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("GlissPlay LoadAudioEngine"));
        FStreamPlay1->LoadAudioEngine();
    }

    audio::WaveFormat header;
    if (OpenAudioFile(fName, header) != 0)
        return -1;
    // From here on every failure closes what was opened first.
    int32_t result = ReadFileFormat(fName, header);
    if (result != 0)
        return result;
    result = FindAudioData();
    if (result != 0)
        return result;
    ClearPlaybackFlags();

    result = InitialisePlaybackCompression();
    if (result != 0) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("Function Call - InitialisePlaybackCompression Failed, Code ") +
                           QString::number(result));
        return FailOpen(QStringLiteral("There was a problem Initialising the Playback Compression"), result);
    }

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Store filename"));
    // Stored only after all the checks, so a refused file does not show up as AudioFileName.
    st.AudioFileName = fName;
    SetWholeFileMarkers();
    return StartOpenedAudio();
}

int32_t GlissPlayer::FailOpen(const QString& message, int32_t code)
{
    // Closing comes before reporting, so a PlayerError handler finds the control already closed.
    // As a file was open at this point, the host also gets Closed without a preceding Opened.
    CloseAudio();
    ReportFailure(message, code);
    return code;
}

int32_t GlissPlayer::OpenAudioFile(const QString& fName, audio::WaveFormat& header)
{
    // Failures before the file is open: nothing to undo.
    const auto failEarly = [&](const QString& message, bool plain = false) {
        ReportFailure(message, -1, plain);
        return -1;
    };

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Checking New Audio File Length"));
    // An empty file takes the same path as a missing one, since both give a size that is not above
    // 0.
    const double fileSize = GeneralFunctions::GetFileSize(fName);
    if (fileSize <= 0)
        return failEarly(QStringLiteral("The file: ") + fName + QStringLiteral(" did not exist"));

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Reading Audio Header"));
    int32_t headerDataSize = 0;
    const int32_t headerResult = MultimediaAPI::ReadWaveFormat(fName, header, headerDataSize);
    if (headerResult != 0)
        return failEarly(QStringLiteral("The header in the audio file: ") + fName +
                         QStringLiteral(" could not be read, and the code was ") + QString::number(headerResult));

    // The checks overwrite one another, so the last one that fails decides the code: five channels
    // at 500000 bytes a second are reported as 3, not 2.
    int reference = 0;
    if (!AcceptedFileRate(header.SamplesPerSec)) {
        reference = 1;
    } else {
        if (header.Channels < 1 || header.Channels > 2)
            reference = 2;
        // 96000 Hz in stereo with 16 bits makes 96000 x 2 x 2 = 384000 and just passes; the same
        // with 24 bits makes 576000 and is refused.
        if (header.AvgBytesPerSec > 384000)
            reference = 3;
    }
    // Safety: a block alignment or byte rate of 0 would divide by zero below.
    if (reference == 0 && (header.BlockAlign == 0 || header.AvgBytesPerSec == 0))
        reference = 4;
    if (reference != 0)
        return failEarly(HeaderCorruptMessage(fName, header, reference));

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Setting up mmioInf, AvgBytesPerSec = ") +
                       QString::number(header.AvgBytesPerSec));
    media->mmioInf = audio::MmioInfo();
    media->mmioInf.dwFlags = audio::MMIO_ALLOCBUF;
    // Safety: the read buffer never outgrows the file (or 64 MiB), whatever NumberCacheSeconds says.
    const int64_t cache = static_cast<int64_t>(header.AvgBytesPerSec) * st.NumberCacheSeconds;
    // At 176400 bytes a second and 4 cache seconds the buffer is 705600 bytes, but a file of
    // 100000 bytes gets only 100001. The product is formed in 64 bits, since 384000 x 32767 would
    // overflow 32; after the cap the result fits again.
    media->mmioInf.cchBuffer =
        static_cast<int32_t>(std::min<int64_t>({cache, static_cast<int64_t>(fileSize) + 1, int64_t(64) * 1024 * 1024}));

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Storing PlayVolume"));
    // Kept so that CloseAudio can put this volume back after it has cleared the volume change
    // events.
    st.PlayVolume = PlayVolume();

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Opening Audio File"));
    const std::optional<QString> local = paths::TryResolve(fName);
    if (local)
        media->hAudioFile = audio::RiffFile::Open(*local, audio::MMIO_READ | audio::MMIO_ALLOCBUF, &media->mmioInf);
    if (!media->hAudioFile) {
        // Without a resolved path Open was never called and could not fill in an error code, so
        // one is set here for the message.
        if (!local)
            media->mmioInf.wErrorRet = audio::MMIOERR_PATHNOTFOUND;
        return failEarly(QStringLiteral("There was a problem opening the audio file:") + fName +
                             QStringLiteral(" and the code was ") + QString::number(media->mmioInf.wErrorRet),
                         true);
    }

    // The counter names one opening: StartOpenedAudio, TestForFinish and SetFinished compare it
    // after calls that can reach the host, to notice that another file was opened meanwhile.
    // 1073741824 still goes up to 1073741825; the next open then starts again at 1, so the number
    // cannot overflow.
    if (st.OpenedFileCounter > (1 << 30))
        st.OpenedFileCounter = 0;
    st.OpenedFileCounter += 1;

    return 0;
}

int32_t GlissPlayer::ReadFileFormat(const QString& fName, const audio::WaveFormat& header)
{
    const auto fail = [this](const QString& message, int32_t code) { return FailOpen(message, code); };
    // This reference points into media->hAudioFile, which a failure resets through CloseAudio.
    // Each call of fail must therefore be followed by a return, with no further use of file.
    audio::RiffFile& file = *media->hAudioFile;

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Check is a RIFF file"));
    media->RiffChunk = audio::ChunkInfo();
    // The RIFF chunk is kept in media because the format and data searches use it as their parent
    // and CloseAudio ascends out of it.
    media->RiffChunk.fccType = audio::kWaveId;
    int32_t result = file.Descend(media->RiffChunk, nullptr, audio::MMIO_FINDRIFF);
    if (result != 0)
        return fail(QStringLiteral("The file chosen is not a valid WAVE file and cannot be loaded"), result);

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Find FMT chunk"));
    audio::ChunkInfo formatChunk;
    formatChunk.ckid = audio::kFmtId;
    result = file.Descend(formatChunk, &media->RiffChunk, audio::MMIO_FINDCHUNK);
    if (result != 0)
        return fail(QStringLiteral("There was no format chunk found in the wave file"), result);

    if (!media->FormatMemory.empty()) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("De-allocate Previous format memory"));
        media->FormatMemory.clear();
    }

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Reading Format size"));
    // The chunk size is unsigned and the stored one signed; without the cap a claim of 0x80000000
    // or more would turn negative.
    st.FormatChunkSize = static_cast<int32_t>(std::min<uint32_t>(formatChunk.cksize, 0x7fffffff));
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Check Format chunk size OK?"));
    if (st.FormatChunkSize == 0)
        return fail(QStringLiteral("The files audio format could not be read"), -1);
    // Safety: a format chunk the file cannot hold is refused, never allocated at its claimed size.
    if (static_cast<int64_t>(formatChunk.dwDataOffset) + formatChunk.cksize > file.FileSize())
        return fail(HeaderCorruptMessage(fName, header, 4), -1);

    // A chunk shorter than kWaveFormatBytes is still decoded as a full record further down. The
    // larger, zero-filled buffer keeps that read in bounds and makes the fields the chunk lacks
    // come out as 0.
    const int32_t allocated = std::max<int32_t>(st.FormatChunkSize, static_cast<int32_t>(audio::kWaveFormatBytes));
    media->FormatMemory.assign(static_cast<size_t>(allocated), 0);
    if (TraceBasic()) {
        WriteTraceLine(QStringLiteral("Allocate Format Chunk memory - requires ") +
                       QString::number(st.FormatChunkSize) + QStringLiteral(" bytes, allocating ") +
                       QString::number(allocated));
        WriteTraceLine(QStringLiteral("Allocate Format Chunk memory OK - ") + Address(media->FormatMemory.data()) +
                       QStringLiteral(", ") + Address(media->FormatMemory.data()));
    }

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Read Format Chunk"));
    // Only -1 counts as a failure. After a short read the rest of the buffer stays 0, and a block
    // alignment or byte rate lost that way is caught after decoding.
    const int32_t formatRead = file.Read(media->FormatMemory.data(), st.FormatChunkSize);
    if (formatRead == -1)
        return fail(QStringLiteral("There was a problem reading the file's audio format"), -1);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Read Format Chunk OK, Read ") + QString::number(formatRead) +
                       QStringLiteral(" bytes"));

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Ascend out of Format Chunk"));
    // The result is not needed, because FindAudioData seeks to an absolute position before it
    // looks for the data chunk.
    file.Ascend(formatChunk);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Clear Format Chunk variable"));
    media->FileFormat = audio::WaveFormat();
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Copy Format Chunk into variable (") + Address(&media->FileFormat) +
                       QStringLiteral(", ") + Address(media->FormatMemory.data()) + QStringLiteral(", 18)"));
    // Only the leading kWaveFormatBytes are decoded; the complete chunk, with any extra bytes
    // after them, stays in FormatMemory until CloseAudio frees it.
    media->FileFormat = audio::DecodeWaveFormat(media->FormatMemory.data(), audio::kWaveFormatBytes);
    // Safety: the chunk itself (not only the header read before) must give a usable layout.
    if (media->FileFormat.BlockAlign == 0 || media->FileFormat.AvgBytesPerSec == 0)
        return fail(HeaderCorruptMessage(fName, media->FileFormat, 4), -1);

    return 0;
}

int32_t GlissPlayer::FindAudioData()
{
    audio::RiffFile& file = *media->hAudioFile;
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Find DATA Chunk"));
    // A block-coded file's length is the frame count of its "fact" chunk.
    const int64_t factFrames = MultimediaAPI::ReadFactFrames(file, media->RiffChunk);
    media->DataChunk = audio::ChunkInfo();
    // The RIFF chunk's data begins with the four-byte form type, hence the + 4 in the seek. With
    // the RIFF header at offset 0 that data starts at 8 and the first chunk at 12.
    media->DataChunk.ckid = audio::kDataId;
    // The data chunk is searched from the form's first chunk, so one before "fmt " counts too.
    const bool atFirstChunk = file.Seek(static_cast<int64_t>(media->RiffChunk.dwDataOffset) + 4, audio::kSeekSet) >= 0;
    // A failed seek is turned into the chunk-not-found code, so both cases leave through the same
    // FailOpen.
    const int32_t result = atFirstChunk ? file.Descend(media->DataChunk, &media->RiffChunk, audio::MMIO_FINDCHUNK)
                                        : int32_t(audio::MMIOERR_CHUNKNOTFOUND);
    if (result != 0)
        return FailOpen(QStringLiteral("The audio information could not be found in the wave file"), result);
    // Safety: a data chunk longer than the file ends at the file's end.
    const int64_t held = std::max<int64_t>(0, file.FileSize() - media->DataChunk.dwDataOffset);
    // If the header claims 1000000 bytes from offset 44 but the file is 500044 bytes long, the
    // size becomes 500000. A data offset past the file's end gives 0 through the max above.
    if (media->DataChunk.cksize > held)
        media->DataChunk.cksize = static_cast<uint32_t>(std::min<int64_t>(held, 0x7fffffff));
    // Catches the chunk that really fits in its file but is longer than a signed 32-bit size can
    // tell, as DataChunkSize returns one.
    if (media->DataChunk.cksize > 0x7fffffffu)
        media->DataChunk.cksize = 0x7fffffffu;

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Get length of the audio"));
    // A chunk of 705600 bytes with a block alignment of 4 gives 176400 blocks. The divisor cannot
    // be 0, because ReadFileFormat has refused such a format.
    st.TotalBlocks = RoundToLong(static_cast<double>(media->DataChunk.cksize) / media->FileFormat.BlockAlign);
    st.TotalAudioLength =
        static_cast<float>(audio::DataSeconds(media->FileFormat, media->DataChunk.cksize, factFrames));
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Get length of the audio OK - ") + QString::number(st.TotalAudioLength));

    return 0;
}

void GlissPlayer::ClearPlaybackFlags()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Clear flags"));
    // CloseAudio cannot be relied on for this: it returns early when nothing was open, and it
    // leaves BaseTime, PreviousSecondsPlayed and ConversionFailureShown untouched.
    st.BaseTime = 0;
    st.PreviousSecondsPlayed = -1;
    st.FileFinished = false;
    st.AudioFinished = false;
    st.IntroStartReached = st.IntroEndReached = st.ExtroReached = false;
    st.SweeperStartReached = st.HookStartReached = st.HookEndReached = false;
    st.ConversionFailureShown = false;
}

void GlissPlayer::SetWholeFileMarkers()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Setup Audio intros etc."));
    // Needs TotalAudioLength from FindAudioData. For a file of 180 seconds the start is 0, the
    // end, the length and the extro are 180, and looping is off.
    st.AudioStart = 0;
    st.AudioEnd = st.TotalAudioLength;
    st.AudioLength = st.AudioEnd - st.AudioStart;
    st.IntroStart = 0.001f;
    st.IntroEnd = 0.001f;
    st.HookStart = 0;
    st.HookEnd = 0;
    st.Extro = st.TotalAudioLength;
    // Position 0 would be a real place in the audio, while -1 lies before all of it.
    st.SweeperStart = -1;
    st.UseLoop = false;
    st.LoopCount = 0;
    st.NextBufferTag = -1;
    st.LoopStartBlock = 0;
    st.LoopEndBlock = 0;
}

int32_t GlissPlayer::StartOpenedAudio()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Set GlissPlay ReturnBuffers=TRUE"));
    // Switched on before the stream starts; CloseAudio switches it off again.
    FStreamPlay1->SetReturnBuffers(true);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("GlissPlay StartFluxtide"));
    // Starting the stream can raise signals, and a host may open another file from one of them.
    // The rest of this method would then act on that newer file, so it stops and reports success.
    const int32_t counter = st.OpenedFileCounter;
    FStreamPlay1->StartFluxtide();
    if (counter != st.OpenedFileCounter)
        return 0;

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Clear Volume Envelope"));
    st.FirstVolumeChangeEventTime = -1;
    st.LastVolumeChangeEventTime = -1;

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Raise Opened Event"));
    // Both tests after this signal are needed: a new opening changes the counter, but a plain
    // close does not and shows only in FileOpen.
    emit Opened();
    // A host that closed or opened another file in its Opened handler has the control now.
    if (counter != st.OpenedFileCounter || !FileOpen())
        return 0;

    // The seek comes after Opened, so a handler runs before the starting position has been set.
    SeekTime(0, false);

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function OpenAudio") + QStringLiteral("\r\n"));
    return 0;
}

int32_t GlissPlayer::CloseAudio()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function CloseAudio"));
    // A second close in a row ends here without raising Closed again. A file that failed halfway
    // through opening has its file object set and so gets the full teardown.
    if (!FStreamPlay1->StreamActive() && !FileOpen() && media->ConversionBuffer.empty()) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("End Function CloseAudio - Nothing to do") + QStringLiteral("\r\n"));
        return 0;
    }

    FStreamPlay1->SetReturnBuffers(false);
    if (FStreamPlay1->StreamStatus() == 1)
        PausePlaybackStream(false);

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Clear Volume Change Events"));
    for (int16_t slot = 1; slot <= 10; ++slot) {
        // The call gets a copy, so whatever it does with its argument, the loop still visits slots
        // 1 to 10.
        int16_t index = slot;
        ClearVolumeChangeEvent(index);
    }
    // Follows the clearing of the events, so none of them is left to move the volume away from the
    // stored value.
    SetAudioVolume(st.PlayVolume);

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("GlissPlay - StopFluxtide"));
    // The stream is stopped while the file is still open; only then are the chunks left and the
    // file closed.
    FStreamPlay1->StopFluxtide();

    int32_t closeResult = 0;
    if (media->hAudioFile) {
        struct FileStep {
            const char* before;
            const char* title;
            const char* failure;
        };
        const FileStep steps[] = {
            {"Ascend out of audio chunk", "GlissPlayer Play Ascend (1)", "Ascend out of audio chunk - failed, code "},
            {"Ascend out of RIFF chunk", "GlissPlayer Play Ascend (2)", "Ascend out of RIFF chunk - failed, code "},
            {"Close file", "GlissPlayer Play Close", "Close file - failed, code "},
        };
        // The steps go from the inside out: data chunk, RIFF chunk, file. A failing step is
        // reported but does not stop the next, so the file is closed in any case.
        for (int step = 0; step < 3; ++step) {
            if (TraceBasic())
                WriteTraceLine(QString::fromLatin1(steps[step].before));
            // A chunk id of 0 means that opening failed before that chunk was looked for, so there
            // is nothing to ascend from and the step counts as done.
            int32_t code = 0;
            // The file is read only: ascending writes nothing, closing only lets go of it.
            if (step == 0)
                code = media->DataChunk.ckid != 0 ? media->hAudioFile->Ascend(media->DataChunk) : 0;
            else if (step == 1)
                code = media->RiffChunk.ckid != 0 ? media->hAudioFile->Ascend(media->RiffChunk) : 0;
            else
                code = media->hAudioFile->Close();
            MultimediaAPI::ReportMultimediaError(code, st.ReportErrors, QString::fromLatin1(steps[step].title),
                                                 GlisseyCaller());
            if (code != 0) {
                if (TraceBasic())
                    WriteTraceLine(QString::fromLatin1(steps[step].failure) + QString::number(code));
                int32_t raised = code;
                emit PlayerError(raised);
                // The last failure wins, and a later success does not erase it: codes 5, 0 and 0
                // return 5.
                closeResult = code;
            }
        }
        // Dropped even when closing failed, so FileOpen is false from here on.
        media->hAudioFile.reset();
    }
    media->DataChunk = audio::ChunkInfo();
    media->RiffChunk = audio::ChunkInfo();

    TerminatePlaybackCompression();

    if (!media->FormatMemory.empty()) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("Free compressed format memory"));
        media->FormatMemory.clear();
        // clear alone keeps the capacity; this asks for the memory itself to be given back.
        media->FormatMemory.shrink_to_fit();
    }

    // OpenedFileCounter is left out of this reset on purpose of its role: starting it over would
    // let two openings carry the same number, and the comparisons would miss the change.
    st.AudioEnd = st.TotalAudioLength = st.AudioLength = st.AudioStart = 0;
    st.Extro = st.IntroStart = st.IntroEnd = st.HookStart = st.HookEnd = 0;
    st.AudioFileName.clear();
    st.UseLoop = false;
    st.LoopCount = 0;
    st.LoopStartBlock = st.LoopEndBlock = 0;
    st.PercentagePlayed = st.SecondsPlayed = st.SecondsRemain = 0;
    st.TotalPercentagePlayed = st.TotalSecondsPlayed = st.TotalSecondsRemain = 0;
    st.SweeperStart = -1;
    st.FileFinished = false;
    st.AudioFinished = false;
    st.IntroStartReached = st.IntroEndReached = st.ExtroReached = false;
    st.SweeperStartReached = st.HookStartReached = st.HookEndReached = false;

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Raise Event Closed"));
    // The signals come after the whole reset, so a handler sees a closed control with empty
    // values.
    emit Closed();
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Raise Event AudioPositionChanged(True)"));
    bool partChanging = true;
    emit AudioPositionChanged(partChanging);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Raise Event AudioLevelChanged"));
    // Zero levels let a level display fall back to rest, as no further buffer will do it.
    emit AudioLevelChanged(0, 0);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function CloseAudio") + QStringLiteral("\r\n"));
    return closeResult;
}

void GlissPlayer::LoadAudioEngine()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function LoadAudioEngine"));
    // The flag surrounds the call, so code that runs during loading can tell. The load inside
    // OpenAudio does not set it.
    st.EngineLoading = true;
    FStreamPlay1->LoadAudioEngine();
    st.EngineLoading = false;
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function LoadAudioEngine") + QStringLiteral("\r\n"));
}

// ---- The end of the audio

void GlissPlayer::TestForFinish()
{
    if (TraceMedium())
        WriteTraceLine(QStringLiteral("Start Function TestForFinish"));
    const int32_t counter = st.OpenedFileCounter;
    // Both conditions are needed: the file may be read to its end while buffers are still queued.
    // With 8 buffers and 6 free, two have yet to be played, and the test fails until all 8 are
    // free.
    if (st.FileFinished && FStreamPlay1->NumberFreeBuffers() == FStreamPlay1->NumberWavePlayBuffers() &&
        !st.AudioFinished) {
        // Brings the times up to date before the end is announced. The host may open another file
        // while this runs, and that file must not be marked as finished.
        UpdateAudioTimes();
        if (counter != st.OpenedFileCounter)
            return;
        SetFinished();
    }
    if (TraceMedium())
        WriteTraceLine(QStringLiteral("End Function TestForFinish") + QStringLiteral("\r\n"));
}

void GlissPlayer::SetFinished()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function SetFinished"));
    const int32_t counter = st.OpenedFileCounter;
    if (!st.AudioFinished) {
        // Set before the signal, so a nested call from within the handler does not raise
        // AudioEndReached a second time.
        st.AudioFinished = true;
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("Raise event AudioEndReached"));
        emit AudioEndReached();
        // A handler may already have opened the next file; pausing then would stop the new audio
        // instead of the finished one.
        if (counter == st.OpenedFileCounter)
            PausePlaybackStream(false);
        else if (TraceBasic())
            WriteTraceLine(QStringLiteral("SetFinished - Opened File Counter changed"));
    }
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function SetFinished") + QStringLiteral("\r\n"));
}
