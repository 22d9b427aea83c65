// GIF files decoded into the animated GIF control's frame strip: every frame read is decoded by
// Qt's GIF reader, composed and drawn, mirrored, and written back as a one-image GIF that Qt must
// read again.
#include "controls/graphics/GifCodec.h"
#include "fuzz/support/FuzzSupport.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

// Qt's GIF reader is a picture plug-in: it needs the application object.
SONAVEL_FUZZ_APPLICATION(Gui)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    gif::GifContents contents;
    const int frames = gif::ReadGifFile(bytes, contents);
    if (frames == 0)
        return 0;
    gif::GifFrames strip;
    if (!strip.Build(bytes, contents, false))
        return 0;
    strip.DecodeFrame(1);
    strip.DecodeRest();
    QImage target(64, 64, QImage::Format_ARGB32);
    QPainter painter(&target);
    for (int i = 1; i <= std::min(frames, 8); ++i) {
        strip.DrawFrame(i, painter, 0, 0, 64, 64, i % 2 == 0);
        const QByteArray file = strip.MakeFrameGif(i);
        if (!file.isEmpty() && gif::LoadPictureFromBytes(file).isNull())
            std::abort();
    }
    strip.Mirror(3, 1, frames, true);
    strip.DrawFrame(1, painter, 0, 0, 64, 64, false);
    return 0;
}
