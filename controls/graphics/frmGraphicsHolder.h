#pragma once
// The renderer's picture form: the grey originals of the skin pictures and a recoloured copy of
// each. It is never shown; each renderer owns one (shared with those it hands it to).
//
// | picture           | size      | role                                       |
// | picOriginalPanels | 60 x 60   | grey box tiles (four 30 x 30 tiles)        |
// | picRenderPanels   | 60 x 60   | recoloured box tiles, the boxes' source    |
// | picOriginalWave   | 47 x 28   | grey wave                                  |
// | picRenderWave     | 47 x 28   | recoloured wave, for the clock strip       |
// | picOriginalTabs   | 68 x 127 (0), 127 x 68 (1) | grey tab pieces            |
// | picRenderTabs     | the same  | recoloured tab pieces (0: DrawTabBox, 1: the tab strip) |
// | picLogo           | 39 x 38   | logo for the clock strip, never recoloured |
//
// Every picture is an opaque QImage::Format_RGB32 image.

#include <QImage>
#include <array>

class frmGraphicsHolder {
public:
    // Loads the grey originals from the library's resources; the recoloured pictures start as
    // copies of them.
    frmGraphicsHolder();

    QImage picOriginalPanels;
    QImage picRenderPanels;
    QImage picOriginalWave;
    QImage picRenderWave;
    std::array<QImage, 2> picOriginalTabs;
    std::array<QImage, 2> picRenderTabs;
    QImage picLogo;
};
