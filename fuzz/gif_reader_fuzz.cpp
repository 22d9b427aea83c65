// GIF files as the animated GIF control reads them: the block walk over any bytes must end in a
// frame count (0 for a refused file) with every recorded frame and span inside the limits, the data
// and the screen the file declares.
#include "controls/graphics/GifCodec.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    gif::GifContents contents;
    const int frames = gif::ReadGifFile(bytes, contents);
    if (frames < 0 || size_t(frames) != contents.frames.size() || contents.spans.size() != contents.frames.size())
        std::abort();
    if (frames > 0 && (contents.screenWidth > gif::kGifMaxSide || contents.screenHeight > gif::kGifMaxSide))
        std::abort();
    // A screen the file declares holds every frame.
    const auto word = [&](size_t at) { return size < at + 2 ? 0 : int(data[at] | (data[at + 1] << 8)); };
    const int logicalWidth = word(6);
    const int logicalHeight = word(8);
    for (const auto& f : contents.frames) {
        if (logicalWidth > 0 && logicalHeight > 0 &&
            (f.left + f.width > logicalWidth || f.top + f.height > logicalHeight || f.width < 0 || f.height < 0))
            std::abort();
    }
    for (size_t i = 0; i < contents.frames.size(); ++i) {
        const auto& span = contents.spans[i];
        if (span.start < 0 || span.length < 3 || span.start + int64_t(span.length) > bytes.size() + 1)
            std::abort();
        if (size_t(contents.frames[i].colorTable) >= contents.colorTables.size())
            std::abort();
    }
    return 0;
}
