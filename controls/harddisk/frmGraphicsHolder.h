#pragma once
// The hard-disk item control's hidden picture holder: the sixteen border pieces of the frames, the
// 16 x 16 icon pictures and the 12 x 12 ending pictures. It is made on first use and shared by
// every control of the library for the library's life; it is never shown.
//
// Every picture is an opaque QImage::Format_RGB32 image drawn in code. The icon pictures keep the
// mask colour 0xC0C0C0 (light grey) where they are transparent; Icon16() turns that colour clear.

#include <QImage>
#include <QString>
#include <QStringList>

#include <map>

namespace vthdisk3 {

class frmGraphicsHolder {
public:
    // The one holder of the library, made on first use.
    static frmGraphicsHolder& Instance();

    // Outer frame, 6 x 6 each.
    QImage picOuterTopLeft, picOuterTopRight, picOuterBottomLeft, picOuterBottomRight;
    QImage picOuterTop, picOuterBottom, picOuterLeft, picOuterRight;
    // Inner frame: corners 3 x 3, top and bottom tiles 8 x 3, side tiles 3 x 8.
    QImage picInnerTopLeft, picInnerTopRight, picInnerBottomLeft, picInnerBottomRight;
    QImage picInnerTop, picInnerBottom, picInnerLeft, picInnerRight;

    static constexpr unsigned kMaskColour = 0xC0C0C0; // 0x00BBGGRR, the same both ways

    // The keys of ImageList16 in list order.
    static QStringList ImageList16Keys();
    // The icon picture of a key as it is kept (mask colour opaque); a null image for an unknown key.
    QImage ImageList16(const QString& key) const;
    // The icon picture of a key with the mask colour transparent; error 35601 for an unknown key.
    QImage Icon16(const QString& key) const;
    // The 12 x 12 ending picture of a key ("end", "fade", "sustain"); a null image for another key.
    QImage ImageList12x12(const QString& key) const;

private:
    frmGraphicsHolder();

    std::map<QString, QImage> m_icons;
    std::map<QString, QImage> m_endings;
};

} // namespace vthdisk3
