#pragma once
// The geometry record of one display monitor, in pixels of the desktop coordinate system (the
// primary monitor's top-left corner is 0,0). Every member is a plain stored value: it reads what
// was last written (0 at creation); nothing is checked or derived.

#include <cstdint>

class clsMonitor {
public:
    // The monitor's handle; 0 for the single-screen record of a system that reports no monitors.
    int32_t Handle = 0;
    // Right - Left and Bottom - Top.
    int32_t Height = 0;
    int32_t Width = 0;
    // The monitor's rectangle; Right and Bottom are the first pixel outside it.
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Top = 0;
    int32_t Bottom = 0;
    // The work area (the monitor less task bars and docked bars), same convention.
    int32_t WorkLeft = 0;
    int32_t WorkRight = 0;
    int32_t WorkTop = 0;
    int32_t WorkBottom = 0;
    // WorkBottom - WorkTop and WorkRight - WorkLeft.
    int32_t WorkHeight = 0;
    int32_t WorkWidth = 0;
};
