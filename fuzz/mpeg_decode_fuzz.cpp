// MPEG audio handed to the decoder: any bytes taken as the data of a Layer II or Layer III WAV
// file and pushed through a decode stream to PCM in pieces, as the player feeds it, then the end
// of the data. The first byte picks the tag and the playback format, the second the piece size.
// Nothing may be written past the caller's room, the leftover bytes stay within the source
// buffer, and every call ends. The same bytes as the window a seek looks for its frames in: every
// frame found has its header and lies within the bytes.
#include "fuzz/support/FuzzSupport.h"
#include "platform/audio/MpegFrames.h"
#include "platform/audio/MultimediaAPI.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    const size_t piece = 1 + static_cast<size_t>(data[1]) * 7;
    data += 2;
    size -= 2;

    // Each frame found starts after the one before it, within the bytes, at a header.
    size_t next = 0;
    for (const size_t start : audio::FindMpegFrames(data, size, 1 + (choice >> 6))) {
        audio::MpegFrameHeader header;
        if (start < next || start >= size || !audio::ReadMpegFrameHeader(data + start, size - start, header))
            std::abort();
        next = start + static_cast<size_t>(header.bytes);
    }

    audio::WaveFormat source;
    source.FormatTag = (choice & 1) != 0 ? audio::WAVE_FORMAT_MPEGLAYER3 : audio::WAVE_FORMAT_MPEG;
    source.Channels = (choice & 2) != 0 ? 2 : 1;
    static const uint32_t rates[] = {44100, 48000, 32000, 22050};
    source.SamplesPerSec = rates[(choice >> 2) & 3];
    source.AvgBytesPerSec = 16000;
    source.BlockAlign = 1;
    const audio::WaveFormat dest =
        audio::MakePcmFormat((choice & 16) != 0 ? 2 : 1, (choice & 32) != 0 ? 44100 : 22050, 16);

    MultimediaAPI::ConversionStream stream;
    stream.SourceBufferSize = static_cast<int32_t>(piece);
    if (MultimediaAPI::OpenConversionStream(stream, source, dest) != 0) {
        MultimediaAPI::CloseConversionStream(stream);
        return 0;
    }
    const int32_t room = 4096;
    std::vector<uint8_t> buffer(static_cast<size_t>(room) + piece + 16, 0xA5);
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        std::memcpy(buffer.data(), data + at, n);
        int32_t count = static_cast<int32_t>(n);
        MultimediaAPI::UseConversionStream(stream, buffer.data(), count, room);
        if (count < 0 || count > std::max<int32_t>(room, static_cast<int32_t>(n)) ||
            stream.LeftoverBytes > static_cast<int32_t>(stream.SourceBuffer.size()))
            std::abort();
        if ((choice & 64) != 0 && at % (piece * 5) == 0)
            MultimediaAPI::ClearConversionStream(stream); // a jump, as a loop or a seek makes
    }
    for (int round = 0; round < 10000; ++round) {
        int32_t count = 0;
        if (MultimediaAPI::FinishConversionStream(stream, buffer.data(), count, room) != 0 || count == 0)
            break;
        if (count > room)
            std::abort();
    }
    for (size_t i = static_cast<size_t>(room) + piece; i < buffer.size(); ++i)
        if (buffer[i] != 0xA5)
            std::abort();
    MultimediaAPI::CloseConversionStream(stream);
    return 0;
}
