/*
 * Recolours the skin pictures of a holder form by the factors of a colour scheme, shares one
 * counted renderer per thread, and converts fonts to LOGFONT records and back. Recolouring runs
 * from RenderSkinPictures through RecolourPicture to RecolourColour for each pixel; it reads the
 * original pictures and writes the render ones, so a new scheme starts from unchanged pixels. The
 * first GetGlobalRenderer makes the renderer and the last ReleaseGlobalRenderer drops it, so those
 * calls must be paired.
 */
#include "controls/graphics/GraphicFunctions.h"

#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cGeneralHelper.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/frmGraphicsHolder.h"
#include "controls/graphics/vtGeneral.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/HolderResets.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace GraphicFunctions {

namespace {

int32_t recolourPart(int16_t part, float factor)
{
    const float product = static_cast<float>(part) * factor;
    // Factors are never negative or NaN once clamped; a value that is not a number counts as 0.
    if (!(product > 0.0f))
        return 0;
    if (product >= 255.0f)
        return 255;
    return static_cast<int32_t>(vbrt::RoundHalfEven(static_cast<double>(product)));
}

// A colour here has red in its low byte while a QRgb has blue there, so the two ends swap: pixel
// 0xFF102030 becomes 0x302010. Alpha is dropped.
int32_t colourOfPixel(QRgb pixel)
{
    return qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
}

QRgb pixelOfColour(int32_t colour)
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

struct SharedDefault {
    std::shared_ptr<cGraphicsRenderer> renderer;
    int32_t users = 0;
};

SharedDefault& sharedDefault()
{
    // Each thread has its own renderer and count, so a renderer must be released on the thread
    // that obtained it.
    thread_local SharedDefault state;
    return state;
}

} // namespace

// Grey 0xAAAAAA is 170 in each part; factors 1.5, 1 and 0.5 make that 255, 170 and 85, packed as
// 0x55AAFF.
int32_t RecolourColour(int32_t colour, const tyColourScheme& scheme)
{
    const cGeneralHelper& helper = GeneralHelper();
    int16_t red = 0, green = 0, blue = 0;
    helper.GetRGB(colour, red, green, blue);
    return recolourPart(red, scheme.RedFactor) | (recolourPart(green, scheme.GreenFactor) << 8) |
           (recolourPart(blue, scheme.BlueFactor) << 16);
}

void RecolourPicture(const QImage* sourceDC, QImage* destDC, int32_t width, int32_t height,
                     const tyColourScheme& scheme)
{
    if (!sourceDC || !destDC || sourceDC->isNull() || destDC->isNull() || width <= 0 || height <= 0)
        return;
    // The memory copy: only what the destination can take is worked on.
    const int w = std::min<int32_t>(width, destDC->width());
    const int h = std::min<int32_t>(height, destDC->height());
    QImage memory(w, h, QImage::Format_RGB32);
    // Where the source is smaller than the area, this black remains, and recolouring keeps it
    // black since 0 times a factor is 0.
    memory.fill(Qt::black);
    {
        // Copying first lets source and destination be the same image. The painter ends with the
        // block, before the rows are changed directly.
        QPainter copy(&memory);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(QPoint(0, 0), *sourceDC, QRect(0, 0, w, h));
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(memory.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = pixelOfColour(RecolourColour(colourOfPixel(row[x]), scheme));
    }
    QPainter out(destDC);
    // Replaces the destination's pixels instead of blending with them.
    out.setCompositionMode(QPainter::CompositionMode_Source);
    out.drawImage(QPoint(0, 0), memory);
}

void RenderSkinPictures(frmGraphicsHolder* form, tyColourScheme& scheme)
{
    if (!form)
        return;
    // The three colours start from fixed greys, never from the scheme's earlier values, so a
    // second call with the same factors gives the same result.
    scheme.MainColour = RecolourColour(0xAAAAAA, scheme);
    scheme.InnerColour = RecolourColour(0x777777, scheme);
    scheme.LightColour = RecolourColour(0xC6C6C6, scheme);
    RecolourPicture(&form->picOriginalPanels, &form->picRenderPanels, form->picOriginalPanels.width(),
                    form->picOriginalPanels.height(), scheme);
    RecolourPicture(&form->picOriginalWave, &form->picRenderWave, form->picOriginalWave.width(),
                    form->picOriginalWave.height(), scheme);
    for (int i = 0; i < 2; ++i)
        RecolourPicture(&form->picOriginalTabs[i], &form->picRenderTabs[i], form->picRenderTabs[i].width(),
                        form->picRenderTabs[i].height(), scheme);
}

std::shared_ptr<cGraphicsRenderer> NewRenderer()
{
    return std::shared_ptr<cGraphicsRenderer>(new cGraphicsRenderer());
}

std::shared_ptr<cGraphicsRenderer> GetGlobalRenderer()
{
    SharedDefault& state = sharedDefault();
    if (!state.renderer) {
        state.renderer = NewRenderer();
        state.renderer->setIsGlobalRenderer(true);
    }
    ++state.users;
    return state.renderer;
}

void ReleaseGlobalRenderer()
{
    SharedDefault& state = sharedDefault();
    // An unmatched release does nothing here, so the count cannot go below zero.
    if (!state.renderer)
        return;
    --state.users;
    if (state.users <= 0) {
        state.users = 0;
        // Drops only the shared reference: a caller still holding the pointer keeps that renderer
        // alive, but the next GetGlobalRenderer makes another.
        state.renderer.reset();
    }
}

std::shared_ptr<cGraphicsRenderer> CurrentGlobalRenderer()
{
    // Does not count as a use, and is null while nobody holds the shared renderer.
    return sharedDefault().renderer;
}

int32_t GlobalRendererUsers()
{
    return sharedDefault().users;
}

LOGFONT MakeLogFont(const QFont& font)
{
    LOGFONT logFont;
    vtGeneral::StringToByteArray(logFont.lfFaceName, font.family() + QChar(0));
    logFont.lfCharSet = static_cast<uint8_t>(LocalisationFN::State().FontCharset);
    double points = font.pointSizeF();
    // Qt reports -1 points for a font sized in pixels. With 15 twips per pixel, 16 pixels are 240
    // twips, or 12 points.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * ui::TwipsPerPixelY() / 20.0;
    // The size as the platform's font object holds it: points to four decimals.
    points = vbrt::RoundHalfEven(points * 10000.0) / 10000.0;
    // 12 points at 15 twips per pixel give -16; the minus sign marks a character height in a
    // LOGFONT.
    const double height = vbrt::RoundHalfEven(-20.0 * points / ui::TwipsPerPixelY());
    logFont.lfHeight = static_cast<int32_t>(std::clamp(height, -32768.0, 32767.0));
    logFont.lfWeight = static_cast<int32_t>(font.weight());
    logFont.lfItalic = font.italic() ? 255 : 0;
    logFont.lfUnderline = font.underline() ? 255 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 255 : 0;
    return logFont;
}

QFont FontFromLogFont(const LOGFONT& logFont)
{
    // Without a zero byte the search ends at the array's end, and the whole array is the name.
    const auto nul = std::find(logFont.lfFaceName.begin(), logFont.lfFaceName.end(), uint8_t(0));
    const QString face = vbrt::FromAnsi(reinterpret_cast<const char*>(logFont.lfFaceName.data()),
                                        static_cast<qsizetype>(nul - logFont.lfFaceName.begin()));
    QFont font(face);
    // The sign is dropped, so -16 sets 16 pixels; height 0 leaves Qt's default size.
    if (logFont.lfHeight != 0)
        font.setPixelSize(std::max(1, std::abs(logFont.lfHeight)));
    const int weight = logFont.lfWeight <= 0 ? int(QFont::Normal) : std::clamp(logFont.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

void SelectFontIntoDC(QPainter* hDC, const QFont& font, QFont& hFont, QFont& hOldFont)
{
    if (!hDC)
        return;
    // The trip through LOGFONT settles the size in whole pixels: 10 points at 15 twips per pixel
    // are 13.33, so the painter gets 13. The caller needs hOldFont to put the former font back.
    hFont = FontFromLogFont(MakeLogFont(font));
    hOldFont = hDC->font();
    hDC->setFont(hFont);
}

namespace {

// The shared renderer, however many users it was left with.
const vbrt::HolderReset resetGlobalRenderer(
    QStringLiteral("GraphicFunctions::GlobalRenderer"), [] { sharedDefault() = SharedDefault(); },
    vbrt::ResetStage::Objects);

} // namespace

} // namespace GraphicFunctions
