// GlissPlayer: the conversion of the file's audio to the playback format and the feeding of the
// engine's buffers, with the engine's notices.
//
// Each free engine buffer gets one engine buffer's worth of file audio: read into the conversion
// buffer, decoded to 16-bit PCM at the file's rate and channels when the file holds anything else
// (DeCompress), converted to SampleRate and NumberChannels when those differ (ConvertFilePCM), and
// queued. A read is cut to what the streams' source buffers and the conversion buffer can take; a
// read or decode that yields nothing goes on to the next read, so the engine is never left without
// a queued buffer while data remains. A read that brings no bytes (a file cut short) ends the data.
// At the end of the data the streams give what they still hold before the end is reported. Audio
// that failed to convert is not queued; its message is shown once a file.

#include "controls/player/GlissPlayer.h"
#include "controls/player/GlissPlayerMedia.h"
#include "platform/audio/AudioFormatTable.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/audio/MpegFrames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Room for more source bytes in a stream's source buffer.
int32_t SourceRoom(const MultimediaAPI::ConversionStream& stream)
{
    return std::max<int32_t>(0, static_cast<int32_t>(stream.SourceBuffer.size()) - stream.LeftoverBytes);
}

} // namespace

// How the feeding converts: a failure shows no box of its own (the player shows one message a file).
static MultimediaAPI::Caller QuietCaller()
{
    MultimediaAPI::Caller caller = GlisseyCaller();
    caller.showFailures = false;
    return caller;
}

int32_t GlissPlayer::InitialisePlaybackCompression()
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function InitialisePlaybackCompression"));
    const MultimediaAPI::Caller caller = GlisseyCaller();
    // 0x70000: the destination's tag, channels and rate are kept; the bits follow the source.
    const uint32_t keep = audio::ACM_FORMATSUGGESTF_WFORMATTAG | audio::ACM_FORMATSUGGESTF_NCHANNELS |
                          audio::ACM_FORMATSUGGESTF_NSAMPLESPERSEC;

    // Asks the table for PCM of `channels` at `rate` made of 16-bit PCM of the same.
    const auto suggest = [&](uint16_t channels, uint32_t rate, audio::WaveFormat& into, const QString& title,
                             const QString& failure) -> int32_t {
        const audio::WaveFormat source = audio::MakePcmFormat(channels, rate, 16);
        audio::WaveFormat wanted;
        wanted.FormatTag = audio::WAVE_FORMAT_PCM;
        wanted.Channels = channels;
        wanted.SamplesPerSec = rate;
        uint8_t sourceBytes[audio::kWaveFormatBytes];
        audio::EncodeWaveFormat(source, sourceBytes);
        uint8_t destBytes[20] = {};
        audio::EncodeWaveFormat(wanted, destBytes);
        int32_t code = audio::SuggestFormat(sourceBytes, sizeof sourceBytes, destBytes, sizeof destBytes, keep);
        MultimediaAPI::ReportMultimediaError(code, st.ReportErrors, title, caller);
        if (code != 0) {
            if (TraceBasic())
                WriteTraceLine(failure + QString::number(code));
            int32_t raised = code;
            emit PlayerError(raised);
            return code;
        }
        into = audio::DecodeWaveFormat(destBytes, audio::kWaveFormatBytes);
        return 0;
    };

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Requesting Playback Format"));
    int32_t code = suggest(static_cast<uint16_t>(st.NumberChannels), static_cast<uint32_t>(st.SampleRate),
                           media->PlaybackFormat, QStringLiteral("GlissPlayer Play Suggest Format (1)"),
                           QStringLiteral("Requesting Playback Format - Failed, Code "));
    if (code != 0)
        return code;

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Requesting uncompressed File Format"));
    code = suggest(media->FileFormat.Channels, media->FileFormat.SamplesPerSec, media->UncompressedFileFormat,
                   QStringLiteral("GlissPlayer Play Suggest Format (2)"),
                   QStringLiteral("Requesting uncompressed File Format - Failed, Code "));
    if (code != 0)
        return code;

    // Opens one stream; on failure reports it, closes what was opened and gives the code.
    const auto open = [&](MultimediaAPI::ConversionStream& stream, const uint8_t* from, size_t fromSize,
                          const audio::WaveFormat& to, const QString& title, const QString& failure) -> int32_t {
        uint8_t toBytes[audio::kWaveFormatBytes];
        audio::EncodeWaveFormat(to, toBytes);
        int32_t result = MultimediaAPI::OpenConversionStream(stream, from, fromSize, toBytes, sizeof toBytes, caller);
        MultimediaAPI::ReportMultimediaError(result, st.ReportErrors, title, caller);
        if (result != 0) {
            if (TraceBasic())
                WriteTraceLine(failure + QString::number(result));
            int32_t raised = result;
            emit PlayerError(raised);
            TerminatePlaybackCompression();
        }
        return result;
    };

    media->DeCompress.SourceBufferSize = static_cast<int32_t>(media->UncompressedFileFormat.AvgBytesPerSec);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Opening decompresssion stream - sourcebuffersize = ") +
                       QString::number(media->DeCompress.SourceBufferSize));
    code = open(media->DeCompress, media->FormatMemory.data(), media->FormatMemory.size(),
                media->UncompressedFileFormat, QStringLiteral("GlissPlayer Open Conversion Stream (1)"),
                QStringLiteral("Opening decompression stream - Failed, Code "));
    if (code != 0)
        return code;

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Store Compressed file format - size = 18"));
    media->FileFormat = audio::DecodeWaveFormat(media->FormatMemory.data(), audio::kWaveFormatBytes);

    media->ConvertFilePCM.SourceBufferSize = static_cast<int32_t>(media->UncompressedFileFormat.AvgBytesPerSec);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Opening conversion stream - sourcebuffersize = ") +
                       QString::number(media->ConvertFilePCM.SourceBufferSize));
    uint8_t uncompressedBytes[audio::kWaveFormatBytes];
    audio::EncodeWaveFormat(media->UncompressedFileFormat, uncompressedBytes);
    code = open(media->ConvertFilePCM, uncompressedBytes, sizeof uncompressedBytes, media->PlaybackFormat,
                QStringLiteral("GlissPlayer Open Conversion Stream (2)"),
                QStringLiteral("Opening conversion stream - Failed, Code "));
    if (code != 0)
        return code;

    int64_t size = 2 * static_cast<int64_t>(media->PlaybackFormat.AvgBytesPerSec);
    size = std::max<int64_t>(size, 2 * static_cast<int64_t>(media->UncompressedFileFormat.AvgBytesPerSec));
    size = std::max<int64_t>(size, 2 * static_cast<int64_t>(media->FileFormat.AvgBytesPerSec));
    st.ConversionBufferSize = static_cast<int32_t>(std::min<int64_t>(size, 0x7fffffff));
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Requesting conversion buffer memory - ") +
                       QString::number(st.ConversionBufferSize) + QStringLiteral(" bytes"));
    int32_t result = 0;
    try {
        media->ConversionBuffer.assign(static_cast<size_t>(st.ConversionBufferSize), 0);
    } catch (const std::bad_alloc&) {
        media->ConversionBuffer.clear();
    }
    if (media->ConversionBuffer.empty()) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("Requesting conversion buffer memory - failed"));
        result = -1;
        TerminatePlaybackCompression();
    }
    media->Drained = false;
    media->ReadEnded = false;
    media->TagAfterJump = false;

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function InitialisePlaybackCompression") + QStringLiteral("\r\n"));
    return result;
}

int32_t GlissPlayer::TerminatePlaybackCompression()
{
    if (TraceBasic()) {
        WriteTraceLine(QStringLiteral("Start Function TerminatePlaybackCompression"));
        WriteTraceLine(QStringLiteral("Close decompression stream"));
    }
    const MultimediaAPI::Caller caller = GlisseyCaller();
    int32_t code = MultimediaAPI::CloseConversionStream(media->DeCompress, caller);
    MultimediaAPI::ReportMultimediaError(code, st.ReportErrors,
                                         QStringLiteral("GlissPlayer Close Conversion Stream (1)"), caller);
    if (code != 0) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("Close decompression stream - Failed, Code ") + QString::number(code));
        int32_t raised = code;
        emit PlayerError(raised);
        return code;
    }

    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Close conversion stream"));
    code = MultimediaAPI::CloseConversionStream(media->ConvertFilePCM, caller);
    MultimediaAPI::ReportMultimediaError(code, st.ReportErrors,
                                         QStringLiteral("GlissPlayer Close Conversion Stream (2)"), caller);
    if (code != 0) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("Close conversion stream - Failed, Code ") + QString::number(code));
        int32_t raised = code;
        emit PlayerError(raised);
        return code;
    }

    if (!media->ConversionBuffer.empty()) {
        if (TraceBasic())
            WriteTraceLine(QStringLiteral("Free conversion memory"));
        media->ConversionBuffer.clear();
        media->ConversionBuffer.shrink_to_fit();
    }
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function TerminatePlaybackCompression") + QStringLiteral("\r\n"));
    return 0;
}

void GlissPlayer::ClearBuffer(bool ClearEngine, bool PauseFirst)
{
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Start Function ClearBuffer"));
    if (FStreamPlay1->StreamStatus() == 1 && PauseFirst)
        PausePlaybackStream(false);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Call Function ClearConversionStream DeCompress"));
    MultimediaAPI::ClearConversionStream(media->DeCompress);
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Call Function ClearConversionStream ConvertFilePCM"));
    MultimediaAPI::ClearConversionStream(media->ConvertFilePCM);
    media->Drained = false;
    media->LeadInEnd = -1;
    media->LeadInBytes = 0;
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("Call GlissPlay ClearBuffers"));
    if (ClearEngine) {
        FStreamPlay1->ClearBuffers();
        media->TagAfterJump = false;
    }
    if (TraceBasic())
        WriteTraceLine(QStringLiteral("End Function ClearBuffer") + QStringLiteral("\r\n"));
}

// What the streams the file needs still hold at the end of the data, converted into the
// conversion buffer; the count of bytes (0 when nothing is left).
int32_t GlissPlayer::DrainStreams(bool decompress, bool convert)
{
    uint8_t* buffer = media->ConversionBuffer.data();
    const int32_t capacity = st.ConversionBufferSize;
    const MultimediaAPI::Caller caller = GlisseyCaller();
    int32_t count = 0;
    if (decompress) {
        const int32_t room = convert ? std::min(capacity, SourceRoom(media->ConvertFilePCM)) : capacity;
        if (room > 0 && MultimediaAPI::FinishConversionStream(media->DeCompress, buffer, count, room, caller) != 0)
            count = 0;
        DropLeadIn(buffer, count);
        if (count > 0 && convert &&
            MultimediaAPI::UseConversionStream(media->ConvertFilePCM, buffer, count, capacity, QuietCaller()) != 0)
            count = 0;
        if (count > 0)
            return count;
    }
    if (convert && MultimediaAPI::FinishConversionStream(media->ConvertFilePCM, buffer, count, capacity, caller) != 0)
        count = 0;
    return std::max(count, 0);
}

void GlissPlayer::FillPlaybackBuffers()
{
    if (TraceFull())
        WriteTraceLine(QStringLiteral("Start Function FillPlaybackBuffers"));
    if (!media->hAudioFile || media->ConversionBuffer.empty())
        return;
    if (TraceFull())
        WriteTraceLine(QStringLiteral("Opened File Counter = ") + QString::number(st.OpenedFileCounter));
    const int32_t counter = st.OpenedFileCounter;
    const int32_t freeBuffers = FStreamPlay1->NumberFreeBuffers();
    if (TraceFull())
        WriteTraceLine(QStringLiteral("Number Free Buffers = ") + QString::number(freeBuffers));

    FeedLayout layout;
    layout.align = media->FileFormat.BlockAlign;
    // Only 16-bit PCM laid out as the engine plays it goes to the engine as it stands.
    layout.decompress =
        !(media->FileFormat.FormatTag == audio::WAVE_FORMAT_PCM && media->FileFormat.BitsPerSample == 16 &&
          media->FileFormat.BlockAlign == 2 * media->FileFormat.Channels);
    layout.convert = static_cast<int32_t>(media->FileFormat.SamplesPerSec) != st.SampleRate ||
                     static_cast<int32_t>(media->FileFormat.Channels) != st.NumberChannels;
    uint8_t* buffer = media->ConversionBuffer.data();
    const int32_t align = layout.align;

    int32_t queued = 0;
    while (queued < freeBuffers && media->hAudioFile) {
        audio::RiffFile& file = *media->hAudioFile;
        const int64_t pos = file.Seek(0, audio::kSeekCur) - static_cast<int64_t>(media->DataChunk.dwDataOffset);
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Get current position = ") + QString::number(pos));
        const int64_t currentBlock = pos / align;
        // The feed stops at the end marker: what lies after it is never queued, so the device
        // falls silent there rather than at the position timer's next look.
        const int64_t remaining = media->ReadEnded ? 0 : EndOfAudioPart(align) - pos;
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Bytes Remaining = ") + QString::number(remaining));

        if (remaining < 1) {
            const FeedStep step = FeedEndOfData(layout, counter);
            if (step == FeedStep::Continue) {
                ++queued;
                continue;
            }
            if (step == FeedStep::Return)
                return;
            break;
        }

        bool jump = false;
        int64_t bytes = 0;
        if (pos < media->LeadInEnd) {
            // The frames before a seek's position inside MPEG audio: read up to it, decoded to
            // the lead-in; the reads after it go on as from the position itself.
            bytes = std::min({media->LeadInEnd - pos, remaining, static_cast<int64_t>(st.ConversionBufferSize),
                              static_cast<int64_t>(SourceRoom(media->DeCompress))});
            bytes = std::max<int64_t>(bytes, 1);
        } else {
            bytes = BytesToRead(layout, currentBlock, remaining, jump);
        }
        if (bytes <= 0) {
            // The loop ends right at the read position: nothing to read before the jump (or,
            // at its last pass, before reading on).
            if (jump) {
                JumpToLoopStart(align);
                media->TagAfterJump = st.NextBufferTag >= 0;
            }
            continue;
        }

        int32_t count = file.Read(buffer, static_cast<int32_t>(bytes));
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Read from file ") + QString::number(count) + QStringLiteral(" bytes"));
        if (count <= 0) {
            // The file holds less than its data chunk said (cut or unreadable): the data ends here.
            media->ReadEnded = true;
            continue;
        }

        if (!ConvertRead(layout, count, counter))
            return;
        if (count > 0) {
            QueueBuffer(count, bytes / align);
            ++queued;
        }

        if (jump) {
            // When nothing carried the loop's tag, the next buffer carries it.
            const bool untagged = st.NextBufferTag >= 0;
            JumpToLoopStart(align);
            media->TagAfterJump = untagged;
        }
    }
    if (TraceFull())
        WriteTraceLine(QStringLiteral("End Function FillPlaybackBuffers") + QStringLiteral("\r\n"));
}

GlissPlayer::FeedStep GlissPlayer::FeedEndOfData(const FeedLayout& layout, int32_t counter)
{
    // The streams give what they still hold first.
    if (!media->Drained) {
        const int32_t tail = DrainStreams(layout.decompress, layout.convert);
        if (tail > 0) {
            QueueBuffer(tail, 0);
            return FeedStep::Continue;
        }
        media->Drained = true;
    }
    st.FileFinished = true;
    // A player set to follow this one starts on the frame after the last queued now.
    FStreamPlay1->EndOfAudio();
    TestForFinish();
    if (counter != st.OpenedFileCounter) {
        if (TraceFull())
            WriteTraceLine(QStringLiteral("FillPlaybackBuffers - Opened File Counter changed"));
        return FeedStep::Return;
    }
    if (!media->hAudioFile) {
        if (TraceFull())
            WriteTraceLine(QStringLiteral("No opened file"));
        return FeedStep::Return;
    }
    return FeedStep::Break;
}

void GlissPlayer::QueueBuffer(int32_t count, int64_t blocksRead)
{
    int32_t length = count;
    int32_t tag = st.NextBufferTag;
    if (media->TagAfterJump && tag >= 0) {
        // The loop's tag rides on the first buffer after the jump: it names where that
        // buffer ends, so the position is right once it has played.
        tag = static_cast<int32_t>(std::min<int64_t>(tag + blocksRead, st.TotalBlocks));
    }
    media->TagAfterJump = false;
    FStreamPlay1->AddBuffer(media->ConversionBuffer.data(), length, tag);
    if (st.NextBufferTag != -1)
        st.NextBufferTag = -1;
    if (TraceFull())
        WriteTraceLine(QStringLiteral("Buffer added"));
}

int64_t GlissPlayer::EndOfAudioPart(int32_t align) const
{
    const auto dataEnd = static_cast<int64_t>(media->DataChunk.cksize);
    if (st.AudioEnd >= st.TotalAudioLength || st.TotalAudioLength <= 0 || align <= 0) {
        return dataEnd;
    }
    const double blocks = std::ceil(static_cast<double>(st.AudioEnd) / st.TotalAudioLength * st.TotalBlocks);
    return std::clamp<int64_t>(static_cast<int64_t>(blocks) * align, 0, dataEnd);
}

int64_t GlissPlayer::BytesToRead(const FeedLayout& layout, int64_t currentBlock, int64_t remaining, bool& jump)
{
    const int32_t align = layout.align;
    const float seconds = static_cast<float>(FStreamPlay1->BufferLengthms()) / 1000.0f;
    if (TraceFull())
        WriteTraceLine(QStringLiteral("Seconds to read = ") + QString::number(seconds));
    int64_t bytes = RoundToLong(static_cast<double>(seconds) * media->FileFormat.AvgBytesPerSec);
    int64_t blocks = bytes / align;
    // Safety: a read never brings more than the streams' source buffers and the conversion
    // buffer hold.
    int64_t limit = st.ConversionBufferSize;
    if (layout.decompress)
        limit = std::min<int64_t>(limit, SourceRoom(media->DeCompress));
    else if (layout.convert)
        limit = std::min<int64_t>(limit, SourceRoom(media->ConvertFilePCM));
    blocks = std::min<int64_t>(blocks, limit / align);
    if (blocks < 1)
        blocks = 1;

    if (st.UseLoop)
        blocks = CutReadAtLoopEnd(layout, currentBlock, blocks, jump);

    bytes = blocks * align;
    if (TraceFull())
        WriteTraceLine(QStringLiteral("Bytes to read (post loop check)= ") + QString::number(bytes));
    if (bytes > remaining) {
        bytes = remaining;
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Bytes to read more than file - set to ") + QString::number(bytes));
    }
    if (bytes > st.ConversionBufferSize) {
        bytes = st.ConversionBufferSize;
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Bytes to read too big for buffer, set to ") + QString::number(bytes));
    }
    return bytes;
}

int64_t GlissPlayer::CutReadAtLoopEnd(const FeedLayout& layout, int64_t currentBlock, int64_t blocks, bool& jump)
{
    if (TraceFull())
        WriteTraceLine(QStringLiteral("Bytes to read (pre loop check)= ") + QString::number(blocks * layout.align));
    // A loop lying behind the read position does not cut the read; one ending right
    // at it cuts the read to nothing and jumps.
    if (currentBlock > st.LoopStartBlock && currentBlock <= st.LoopEndBlock &&
        currentBlock + blocks >= st.LoopEndBlock) {
        st.LoopCount = static_cast<int16_t>(st.LoopCount + 1);
        blocks = st.LoopEndBlock - currentBlock;
        if (TraceMedium())
            WriteTraceLine(QStringLiteral("After Loop End - count= ") + QString::number(st.LoopCount));
        if (st.LoopCount > st.MaxLoopCount) {
            if (TraceMedium())
                WriteTraceLine(QStringLiteral("Reached Loop Max Count - ending looping"));
            st.NextBufferTag = -2;
            st.UseLoop = false;
            st.LoopCount = 0;
        } else {
            st.NextBufferTag = st.LoopStartBlock;
            jump = true;
        }
    }
    return blocks;
}

void GlissPlayer::JumpToLoopStart(int32_t align)
{
    const int64_t to =
        static_cast<int64_t>(media->DataChunk.dwDataOffset) + static_cast<int64_t>(st.LoopStartBlock) * align;
    if (TraceMedium())
        WriteTraceLine(QStringLiteral("Seeking to Loop Begin ") + QString::number(to));
    SeekFileTo(static_cast<int32_t>(to));
    ClearBuffer(false, false);
}

bool GlissPlayer::ConvertRead(const FeedLayout& layout, int32_t& count, int32_t counter)
{
    uint8_t* buffer = media->ConversionBuffer.data();
    int32_t failure = 0;
    if (layout.decompress) {
        const int32_t room = layout.convert ? std::min(st.ConversionBufferSize, SourceRoom(media->ConvertFilePCM))
                                            : st.ConversionBufferSize;
        failure = MultimediaAPI::UseConversionStream(media->DeCompress, buffer, count, room, QuietCaller());
        if (failure == 0)
            DropLeadIn(buffer, count);
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Decompressed to ") + QString::number(count) + QStringLiteral(" bytes"));
    }
    if (failure == 0 && layout.convert) {
        failure = MultimediaAPI::UseConversionStream(media->ConvertFilePCM, buffer, count, st.ConversionBufferSize,
                                                     QuietCaller());
        if (TraceFull())
            WriteTraceLine(QStringLiteral("Converted to ") + QString::number(count) + QStringLiteral(" bytes"));
    }
    if (failure == 0)
        return true;
    // Nothing unconverted reaches the engine; the message is shown once a file.
    if (!st.ConversionFailureShown) {
        st.ConversionFailureShown = true;
        MultimediaAPI::ReportMultimediaError(failure, st.ReportErrors, QStringLiteral("GlissCompress Convert"),
                                             GlisseyCaller());
        int32_t raised = failure;
        emit PlayerError(raised);
        if (counter != st.OpenedFileCounter || !media->hAudioFile)
            return false;
    }
    count = 0;
    return true;
}

void GlissPlayer::LeadInToSeek(int64_t offset, double time)
{
    media->LeadInEnd = -1;
    media->LeadInBytes = 0;
    const audio::WaveFormat& format = media->FileFormat;
    const auto dataSize = static_cast<int64_t>(media->DataChunk.cksize);
    if (!media->hAudioFile || media->ConversionBuffer.empty() || format.FormatTag != audio::WAVE_FORMAT_MPEG ||
        format.AvgBytesPerSec == 0 || format.SamplesPerSec == 0 || offset <= 0 || offset >= dataSize)
        return;
    // The frames from four of the longest frames before the offset to two after it: the block's
    // time lies within half a block of the offset's byte.
    const int64_t from = std::max<int64_t>(0, offset - 4 * audio::kMaxLayer2FrameBytes);
    const int64_t to = std::min<int64_t>(dataSize, offset + 2 * audio::kMaxLayer2FrameBytes + 4);
    std::vector<uint8_t> window(static_cast<size_t>(to - from));
    const auto dataStart = static_cast<int64_t>(media->DataChunk.dwDataOffset);
    const auto length = static_cast<int32_t>(window.size());
    const bool read =
        SeekFileTo(static_cast<int32_t>(dataStart + from)) && media->hAudioFile->Read(window.data(), length) == length;
    SeekFileTo(static_cast<int32_t>(dataStart + offset));
    const std::vector<size_t> frames =
        read ? audio::FindMpegFrames(window.data(), window.size(), from == 0 ? 1 : 3) : std::vector<size_t>();
    audio::MpegFrameHeader header;
    if (frames.empty() || !audio::ReadMpegFrameHeader(window.data() + frames[0], window.size() - frames[0], header) ||
        header.layer != 2 || header.rate != format.SamplesPerSec || header.bitRate != 8 * format.AvgBytesPerSec)
        return;
    // Decoding starts a frame before the one holding the time's sample, so that the filter has
    // its history there. A frame's number is its place on the grid of the data's byte rate; a
    // frame off that grid (junk before the frames, a stream of another rate than its header's)
    // gets no lead-in.
    const auto target = static_cast<int64_t>(std::llround(time * format.SamplesPerSec));
    const int64_t lead = std::max<int64_t>(0, target / header.samples - 1);
    const double frameBytes =
        static_cast<double>(format.AvgBytesPerSec) * header.samples / static_cast<double>(format.SamplesPerSec);
    const auto onGrid = std::find_if(frames.begin(), frames.end(), [&](size_t start) {
        return std::abs(static_cast<double>(from + static_cast<int64_t>(start)) - lead * frameBytes) <= 2.0;
    });
    if (onGrid == frames.end() || from + static_cast<int64_t>(*onGrid) > offset)
        return;
    const int64_t leadStart = from + static_cast<int64_t>(*onGrid);
    const int64_t skip = target - lead * header.samples;
    if (TraceMedium())
        WriteTraceLine(QStringLiteral("Seek inside MPEG audio - reading from ") + QString::number(leadStart) +
                       QStringLiteral(", dropping ") + QString::number(skip) + QStringLiteral(" samples"));
    SeekFileTo(static_cast<int32_t>(dataStart + leadStart));
    media->LeadInEnd = offset;
    media->LeadInBytes = skip * media->UncompressedFileFormat.BlockAlign;
}

void GlissPlayer::DropLeadIn(uint8_t* buffer, int32_t& count)
{
    if (media->LeadInBytes <= 0 || count <= 0)
        return;
    const auto drop = static_cast<int32_t>(std::min<int64_t>(count, media->LeadInBytes));
    std::memmove(buffer, buffer + drop, static_cast<size_t>(count - drop));
    count -= drop;
    media->LeadInBytes -= drop;
}

// ---- The engine's notices

void GlissPlayer::FStreamPlay1_BufferAvailable(int32_t BufNum, int64_t BufPtr, int32_t BufLen)
{
    const float played = static_cast<float>(FStreamPlay1->PlayedMs()) / 1000.0f;
    if (st.EngineLoading)
        return;
    if (TraceFull())
        WriteTraceLine(QStringLiteral("BufferAvailable Event, BufNum: ") + QString::number(BufNum) +
                       QStringLiteral(" BufPtr: ") + QString::number(BufPtr) + QStringLiteral(" BufLen: ") +
                       QString::number(BufLen) + QStringLiteral("\r\n"));
    const int32_t counter = st.OpenedFileCounter;
    if (BufNum != -1 && st.TotalBlocks > 0) {
        if (BufNum == -2) {
            emit LoopCompleted();
        } else {
            st.BaseTime =
                static_cast<float>(static_cast<double>(BufNum) / st.TotalBlocks * st.TotalAudioLength) - played;
            if (TraceFull())
                WriteTraceLine(QStringLiteral("Buffer Received causing Base Time change - changed to ") +
                               QString::number(st.BaseTime));
            tmrPosition_Timer();
            if (counter != st.OpenedFileCounter)
                return;
            emit LoopRestart();
        }
        if (counter != st.OpenedFileCounter)
            return;
    }
    FillPlaybackBuffers();
}

void GlissPlayer::FStreamPlay1_StreamStopped()
{
    if (st.EngineLoading)
        return;
    if (media->hAudioFile)
        SeekFileTo(static_cast<int32_t>(media->DataChunk.dwDataOffset));
    st.BaseTime = 0;
    st.PreviousSecondsPlayed = -1;
    st.FileFinished = st.AudioFinished = false;
    st.IntroStartReached = st.IntroEndReached = st.HookStartReached = st.HookEndReached = false;
    st.ExtroReached = st.Playing = st.SweeperStartReached = false;
    tmrPosition->SetEnabled(false);
    ClearBuffer(true, true);
}

void GlissPlayer::FStreamPlay1_StreamStarted()
{
    if (!st.EngineLoading)
        tmrPosition->SetEnabled(true);
}

void GlissPlayer::FStreamPlay1_StreamPlaying()
{
    st.Playing = true;
    emit Playing();
}

void GlissPlayer::FStreamPlay1_StreamPaused()
{
    st.Playing = false;
    emit Paused();
}

void GlissPlayer::FStreamPlay1_LevelChanged(int16_t& Left, int16_t& Right)
{
    emit AudioLevelChanged(Left, Right);
}

void GlissPlayer::FStreamPlay1_StreamError(int32_t& ErrorCode)
{
    emit PlayerError(ErrorCode);
}
