#pragma once
// The renderer's recolouring routines, the thread's shared default renderer and the font routine
// of the controls that draw their own text.
//
// Colours are 0x00BBGGRR numbers (red in the low byte). A "device context" is a QPainter (or, to
// read pixels, a QImage); a null one does nothing.

#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>

class QPainter;
class cGraphicsRenderer;
class frmGraphicsHolder;

// The renderer's colour record: three channel factors and the three recoloured reference tones.
struct tyColourScheme {
    float RedFactor = 1.0f;
    float GreenFactor = 1.0f;
    float BlueFactor = 1.0f;
    int32_t MainColour = 0;  // 0xAAAAAA recoloured
    int32_t InnerColour = 0; // 0x777777 recoloured
    int32_t LightColour = 0; // 0xC6C6C6 recoloured
};

// The font description record the library builds for a font (the Windows LOGFONT layout).
struct LOGFONT {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::array<uint8_t, 32> lfFaceName{};
};

namespace GraphicFunctions {

// Each part times its factor in single precision, rounded to the nearest whole number with
// halves to even (4.5 gives 4, 7.5 gives 8), above 255 taken as 255. The colour's high byte is
// ignored.
int32_t RecolourColour(int32_t colour, const tyColourScheme& scheme);

// Recolours the top-left width x height of `sourceDC` into the top-left of `destDC`. Nothing
// happens when either is null or a size is 0 or less. Only what the destination holds is written;
// a part outside the source reads as black.
void RecolourPicture(const QImage* sourceDC, QImage* destDC, int32_t width, int32_t height,
                     const tyColourScheme& scheme);

// Sets the scheme's three tones and recolours the form's panels, wave and both tab pictures from
// their grey originals (the logo is left as it is). Nothing happens without a form.
void RenderSkinPictures(frmGraphicsHolder* form, tyColourScheme& scheme);

// The thread's shared default renderer: made by the first call (IsGlobalRenderer True), each call
// counting one user.
std::shared_ptr<cGraphicsRenderer> GetGlobalRenderer();
// Counts one user off; the last one drops the default (it goes when its last reference goes).
void ReleaseGlobalRenderer();
// The thread's current default renderer, or null; counts no user.
std::shared_ptr<cGraphicsRenderer> CurrentGlobalRenderer();
// The thread's user count of the default renderer.
int32_t GlobalRendererUsers();

// A new, independent renderer (inside the library only; clients ask cGraRendSvc).
std::shared_ptr<cGraphicsRenderer> NewRenderer();

// The font description of a font: face name (Windows-1252, NUL-padded, cut at 32 bytes), the
// library's FontCharset, height = -20 x size / the screen's twips per vertical pixel rounded
// half to even, the font's weight, and 255 for italic, underline and strike-out when set.
LOGFONT MakeLogFont(const QFont& font);
// The font a description stands for (pixel height, weight, styles, face).
QFont FontFromLogFont(const LOGFONT& logFont);

// Makes the library's font for `font` and selects it into `hDC`: `hFont` gets the new font,
// `hOldFont` the one selected before (which the caller selects back when done). With a null
// `hDC` nothing happens and both out values stay as they were.
void SelectFontIntoDC(QPainter* hDC, const QFont& font, QFont& hFont, QFont& hOldFont);

} // namespace GraphicFunctions
