#pragma once
// Positions and sizes stored in twips (1/1440 inch) convert to pixels through one factor per axis.

namespace ui {

// Twips per pixel of the primary screen: 1440 / its logical resolution (15 at 96 dpi).
double TwipsPerPixelX();
double TwipsPerPixelY();

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

} // namespace ui
