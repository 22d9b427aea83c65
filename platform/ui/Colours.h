#pragma once
// Colours stored as 0x00BBGGRR numbers, and the system-colour numbers (0x80000000 + index), to and
// from Qt colours.

#include <QColor>
#include <cstdint>

namespace ui {

// System colour indexes (the low byte of a system-colour number).
enum SystemColour : uint32_t {
    scScrollBars = 0,
    scDesktop = 1,
    scActiveTitleBar = 2,
    scInactiveTitleBar = 3,
    scMenuBar = 4,
    scWindowBackground = 5,
    scWindowFrame = 6,
    scMenuText = 7,
    scWindowText = 8,
    scTitleBarText = 9,
    scActiveBorder = 10,
    scInactiveBorder = 11,
    scApplicationWorkspace = 12,
    scHighlight = 13,
    scHighlightText = 14,
    scButtonFace = 15,
    scButtonShadow = 16,
    scGrayText = 17,
    scButtonText = 18,
    scInactiveCaptionText = 19,
    scButtonHighlight = 20,
    sc3DDarkShadow = 21,
    sc3DLight = 22,
    scInfoText = 23,
    scInfoBackground = 24,
};

constexpr uint32_t kSystemColourFlag = 0x80000000u;

// A stored colour number to a Qt colour; system colours come from the application's palette.
QColor ColourFromNumber(uint32_t number);

// A Qt colour to its 0x00BBGGRR number.
uint32_t NumberFromColour(const QColor& colour);

} // namespace ui
