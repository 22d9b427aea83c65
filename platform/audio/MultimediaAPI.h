#pragma once
// The multimedia routines that the player and recorder controls and the program call: reading a
// WAV file's format and data size, the multimedia error texts and their box, the conversion
// streams over the format table (open, use, close, with their buffers), and the scan of a
// 16-bit buffer for the first sample above a threshold.
//
// Two callers use these routines in slightly different forms: the program, and the control
// library, which passes its own title for the boxes, shows the platform's text for code 512 and
// names a trace file for the buffer lines of the stream routines. A `Caller` says which.
// Trace lines go through the writer the program or the library installs (platform/audio calls
// neither the program's debug trace nor the controls' trace itself); without one they are dropped.

#include "platform/audio/AudioFormatTable.h"
#include "platform/audio/Riff.h"
#include "platform/audio/WaveFormat.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace MultimediaAPI {

// The platform's ACMSTREAMHEADER as the stream routines keep it (addresses are the buffers' own).
struct AcmStreamHeader {
    uint32_t cbStruct = 0;
    uint32_t fdwStatus = 0;
    uint32_t dwUser = 0;
    uint8_t* pbSrc = nullptr;
    uint32_t cbSrcLength = 0;
    uint32_t cbSrcLengthUsed = 0;
    uint32_t dwSrcUser = 0;
    uint8_t* pbDst = nullptr;
    uint32_t cbDstLength = 0;
    uint32_t cbDstLengthUsed = 0;
    uint32_t dwDstUser = 0;
    uint32_t dwReservedDriver[10] = {};
};
// fdwStatus once the header is prepared.
constexpr uint32_t ACMSTREAMHEADER_STATUSF_PREPARED = 0x00020000;

// One conversion stream with its own source and destination buffers. The caller sets
// SourceBufferSize before opening (the open doubles it) and clears LeftoverBytes (through
// ClearConversionStream) to forget audio before a jump.
struct ConversionStream {
    std::unique_ptr<audio::AudioStream> StreamHandle; // null when closed
    int32_t SourceBufferSize = 0;
    int32_t LeftoverBytes = 0; // source bytes kept from the previous conversion
    std::vector<uint8_t> SourceBuffer;
    int32_t DestBufferSize = 0; // the table's estimate for the source size, doubled
    std::vector<uint8_t> DestBuffer;
    AcmStreamHeader Header;

    bool IsOpen() const { return StreamHandle != nullptr; }
};

// Who calls: the program (default) or the control library.
struct Caller {
    // The application's title in box captions; empty: the program's (ui::AppTitle()).
    QString applicationTitle;
    // The control library's copies: code 512 gets the platform's text, and only the buffer
    // lines of the stream routines are traced, to `traceFile` when it is not empty.
    bool controlLibrary = false;
    QString traceFile;
    // A failing conversion is shown in a box; false: only its code is returned (for a caller that
    // shows one message of its own).
    bool showFailures = true;
};

// A trace line of the stream routines. The program's lines carry the debug trace's level (5 for
// start, end and failure lines, 10 for details) and indent step (+1 after a start line, -1 with an
// end or exit line); the control library's buffer lines carry its trace file.
struct TraceLine {
    QString traceFile;
    int level = 0;
    int indent = 0;
    QString text;
    bool controlLibrary = false;
};
using TraceWriter = std::function<void(const TraceLine&)>;
// Installs the writer of the program's trace lines, or with `controlLibrary` of the control
// library's (an empty one drops them); returns the one it replaces.
TraceWriter SetTraceWriter(TraceWriter writer, bool controlLibrary = false);
// Hands a line of `level` without an indent step to the program's writer (dropped without one):
// the sound libraries' messages (SoundLibraryMessages.h) take this road.
void TraceProgramLine(int level, const QString& text);

// Reads at most 18 bytes of the file's "fmt " chunk into `format` and the size of its "data"
// chunk (searched from the form's first chunk, so also before "fmt ") into `dataSize` (0 first,
// 0 when there is none). Returns 0; -1 when the file is empty, missing or does not open, or the
// format cannot be read; the mmio code when the RIFF form "WAVE" or "fmt " is not found. An
// empty "fmt " chunk reads nothing and gives 0. The file is closed before returning.
int32_t ReadWaveFormat(const QString& fileName, audio::WaveFormat& format, int32_t& dataSize);

// The frames per channel of the first "fact" chunk of the open form `riff` (searched from its
// first chunk); -1 when there is none, it is shorter than 4 bytes or it holds the 0xFFFFFFFF a
// file being written carries. The file's position is left where the search ended.
int64_t ReadFactFrames(audio::RiffFile& file, const audio::ChunkInfo& riff);

// The text for a multimedia, mmio or format-table code: False for 0. Code 512 reads "The
// Windows(TM) Multimedia Sub-System can not handle the specified audio format" for the program;
// the control library gets the platform's text. A code without a text gives "The Windows(TM)
// Multimedia Sub-System has returned with an unknown error, the code was: " and the code.
bool GetMultimediaErrorText(int32_t code, QString& text, bool controlLibrary = false);
// The platform's own wave error text for a code (empty when it has none).
QString PlatformErrorText(int32_t code);

// Shows the code's text in an information box when the code is not 0 and `show` is True; the
// caption is the application's title, with " - " and `title` when that is not empty. Returns the
// code unchanged.
int32_t ReportMultimediaError(int32_t code, bool show, const QString& title, const Caller& caller = {});

// Opens a stream from the source format block to the destination block, sizes and allocates
// the two buffers (twice SourceBufferSize and twice the destination size the table gives for
// SourceBufferSize source bytes) and prepares the header. A failure is shown (titles
// "GlissCompress Open", "GlissCompress Size", "GlissCompress Prepare") and its code returned; a
// stream that opened but failed later stays open for CloseConversionStream.
int32_t OpenConversionStream(ConversionStream& stream, const uint8_t* sourceFormat, size_t sourceFormatSize,
                             const uint8_t* destFormat, size_t destFormatSize, const Caller& caller = {});
int32_t OpenConversionStream(ConversionStream& stream, const audio::WaveFormat& sourceFormat,
                             const audio::WaveFormat& destFormat, const Caller& caller = {});

// Converts `count` bytes at `buffer` in place: the bytes go after the LeftoverBytes of the
// source buffer, the converted bytes come back to `buffer` and `count` becomes their number; the
// source bytes the conversion did not take become the new LeftoverBytes. Returns 0 doing nothing
// for a closed stream, a count of 0 or less or a null buffer. Refuses (11, shown with the title
// "GlissCompress Convert", buffer and count unchanged) input that with the leftover bytes is more
// than the source buffer holds; never writes more than `capacity` bytes to `buffer`: what does
// not fit waits in the stream and comes first at the next call. A failing conversion is shown
// (unless the caller's showFailures is false) and its code returned with buffer and count
// unchanged.
int32_t UseConversionStream(ConversionStream& stream, uint8_t* buffer, int32_t& count, int32_t capacity,
                            const Caller& caller = {});

// The end of the data: what the stream's codecs and resampler still hold (and what waited for
// room), at most `capacity` bytes into `buffer`, `count` set to their number (0 when nothing is
// left; call again while it gives `capacity` bytes). 0, or the failing code (shown as
// UseConversionStream shows it, title "GlissCompress Convert").
int32_t FinishConversionStream(ConversionStream& stream, uint8_t* buffer, int32_t& count, int32_t capacity,
                               const Caller& caller = {});

// Forgets the stream's leftover bytes and everything its codecs and resampler hold.
void ClearConversionStream(ConversionStream& stream);

// Unprepares the header, closes the stream and frees both buffers; 0 at once for a closed
// stream. Failures shown with "GlissCompress UnPrepare" and "GlissCompress Close".
int32_t CloseConversionStream(ConversionStream& stream, const Caller& caller = {});

// The byte offset (0, 48, 96 ... up to count - 5) of the first 16-bit sample whose level,
// |sample| / 32768 x 100 rounded half to even, is above `threshold`; with two or more channels
// the sample 2 bytes further is tested at each offset too. -1 when none is.
int32_t ScanBufferForSampleAboveThreshold(const uint8_t* buffer, int32_t count, int16_t channels, int16_t threshold);

// One-line trace texts of a stream record and its header.
QString DescribeConversionStream(const ConversionStream& stream);
QString DescribeAcmStreamHeader(const AcmStreamHeader& header);

} // namespace MultimediaAPI
