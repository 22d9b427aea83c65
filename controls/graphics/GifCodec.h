#pragma once
// The animated GIF control's file code: the block reader that records every frame of a GIF held in
// memory, the frame strip that holds every decoded frame's colour indexes side by side, the
// compositor that builds the animation's picture on a canvas (with a mask for what no frame covers),
// and the writer that encodes one frame as a one-image GIF89a with its own LZW encoder.
//
// Pixel decoding is left to Qt's GIF reader: each frame is rebuilt as a one-image GIF whose colour
// table maps index i to (0, 0, i) and decoded; the blue channel of each pixel is the frame's index.
//
// Every frame is clipped to the logical screen the file declares (when it declares one of non-zero
// size) as it is read, so that the work of decoding, composing and writing a frame is bounded by that
// screen, never by the size a frame claims. Sizes are checked before anything is allocated: a screen
// (the union of the clipped frame rectangles) or a frame larger than kGifMaxSide a side or
// kGifMaxSurfacePixels in all, or a strip larger than kGifMaxStripPixels, is refused like a bad file.

#include <QByteArray>
#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace gif {

// A screen or frame of 2048 x 2048 pixels at most (what the control then holds of it, its canvas,
// mask and the decoder's picture, comes to about 80 MB).
inline constexpr int kGifMaxSide = 16384;
inline constexpr int64_t kGifMaxSurfacePixels = 4LL * 1024 * 1024;
// The strip holds every frame side by side: its width is the sum of the frame widths (200 frames of
// 640 x 480 fit).
inline constexpr int64_t kGifMaxStripPixels = 64LL * 1024 * 1024;

struct GifFrameInfo {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t delay = 0;      // milliseconds
    int32_t colorTable = 0; // 0 = the global table, 1.. the local tables in file order
    int32_t dataStart = 0;  // index of the frame's first block (0 = none yet); after decoding: strip x
    uint8_t transparentIndex = 0;
    uint8_t transparent = 0;
    uint8_t disposal = 0;
};

struct GifImageSpan {
    int32_t length = 0; // image separator through the zero byte ending the image data
    int32_t start = 0;  // index of the image separator (0-based)
};

// One colour table: entries 0..255 as 0x00RRGGBB, entry 256 the number of colours.
using GifColorTable = std::array<uint32_t, 257>;

struct GifContents {
    std::vector<GifFrameInfo> frames;
    std::vector<GifImageSpan> spans;
    size_t spanCapacity = 0; // the room kept for spans: 10, then 5 more whenever the count reaches it
    std::vector<GifColorTable> colorTables;
    int32_t colorTableCounter = 0;
    bool hasGlobalTable = false;
    int32_t loopCount = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};

// Walks the GIF bytes (87a or 89a) once and fills `out`; the number of frames, 0 for data that are
// not a usable GIF (or that exceed the size limits).
int ReadGifFile(const QByteArray& data, GifContents& out);

// Whether a surface of width x height fits the limits.
bool SurfaceFits(int64_t width, int64_t height, int64_t maxPixels = kGifMaxSurfacePixels);

// Qt's GIF reader on one buffer; a null image when it refuses the bytes.
QImage LoadPictureFromBytes(const QByteArray& bytes);

// The decoded frames and the composition surfaces of one loaded GIF.
class GifFrames {
public:
    // Surveys the frames and makes the strip, the canvas and (when needed) the mask. firstOnly: the
    // design-mode and one-frame layout (frame 1 only, no mask). False when a surface cannot be made.
    bool Build(const QByteArray& data, GifContents contents, bool firstOnly);
    // Decodes frame i (1-based) into its slot; frames that Qt refuses leave their slot at index 0.
    void DecodeFrame(int index);
    // The second pass: the strip's colours back to the index table, then frames 2..n.
    void DecodeRest();
    // Releases the one-image buffer and the GIF bytes kept for decoding.
    void ReleaseDecodeBuffers();

    // Flips frames first..last (1-based) and, when asked, the canvas and mask, by the bits that differ
    // between the two mirror states (1 horizontal, 2 vertical).
    void Mirror(int difference, int first, int last, bool alsoCanvas);

    // Draws frame `index` (1-based): composes it on the canvas and draws the canvas onto `painter` at
    // (x, y), w x h, stretched (smoothly) when `scaled`. False for index 0 or out of range.
    bool DrawFrame(int index, QPainter& painter, int x, int y, int w, int h, bool scaled);

    // The frame (1-based) as a one-image GIF89a file; empty when the frame cannot be written.
    QByteArray MakeFrameGif(int index) const;

    int FrameCount() const { return static_cast<int>(m_contents.frames.size()); }
    const GifContents& Contents() const { return m_contents; }
    const QImage& Strip() const { return m_strip; }
    const QImage& Canvas() const { return m_canvas; }
    const QImage& Mask() const { return m_mask; }
    bool HasMask() const { return !m_mask.isNull(); }
    int CurrentPalette() const { return m_currentPalette; }

private:
    enum class Rop { Copy, And, Paint };
    void LoadStripColors(const uint32_t* colors, int count);
    void BlitStripToCanvas(int index, Rop rop);
    void BlitStripToMask(int index, Rop rop);
    void ComposeBefore(int index);
    void ComposeAfter(int index);

    GifContents m_contents;
    QByteArray m_data;
    QByteArray m_oneImage;
    std::vector<int64_t> m_gceStarts; // where each frame's graphic control extension lies, -1 none
    QImage m_strip;                   // 8-bit indexes; its colour table is m_stripColors
    QImage m_canvas;                  // 24-bit
    QImage m_mask;                    // 1-bit: 1 (white) = nothing painted, 0 (black) = painted
    std::array<uint32_t, 256> m_stripColors{};
    std::array<uint32_t, 256> m_maskPalette{};
    int m_currentPalette = -1;
    // What lies under a frame that restores the previous picture, kept from before to after its draw.
    QImage m_savedCanvas;
    QImage m_savedMask;
    QImage m_shown; // the canvas as drawn through its mask, kept between draws
};

// The LZW encoder of the writer: codes of 9..12 bits with the classic compress hash (5003 slots),
// minimum code size 8, packed least significant bit first into sub-blocks of 254 data bytes.
// Appends the sub-blocks (without the terminating 0) to `out`; false when it cannot.
bool EncodeLzw(const uint8_t* pixels, size_t count, QByteArray& out);

} // namespace gif
