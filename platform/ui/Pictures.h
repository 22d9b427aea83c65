#pragma once
// The program's pictures: our own flat drawings, one SVG resource a key (":/pictures/<key>.svg",
// platform/ui/pictures, drawn by scripts/draw-pictures.py), rendered at the size a window shows them.
// Every window takes its pictures from here, by the key its image list would hold.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace ui {

// The picture of `key` at `size` (logical pixels), drawn for the screens' device pixel ratio and
// kept for the next call with the same key, size and ratio. Keys are compared without regard to
// case; a key may hold only letters, digits, "_" and "-". A key without a picture gives the
// placeholder (a framed box with a diagonal) and, the first time, one line to the reporter. An
// empty size gives a null pixmap.
QPixmap Picture(const QString& key, const QSize& size);

// The picture as an icon of that size, drawn anew at whatever size a control shows it (a disabled
// control greys it as its style does). With a `backdrop` colour the picture stands on a rounded box
// of that colour (a highlighted picture button).
QIcon PictureIcon(const QString& key, const QSize& size, const QColor& backdrop = QColor());

// The picture as an image of exactly `size` device pixels, for surfaces that copy pixels.
QImage PictureImage(const QString& key, const QSize& size);

// Whether the set has a picture for `key`.
bool HasPicture(const QString& key);

// Every key of the set, in name order.
QStringList PictureKeys();

// What a key without a picture shows, `size` device pixels.
QImage PicturePlaceholder(const QSize& size);

// Where the line about a key without a picture goes (the common helpers send it to the debug
// trace). Returns the reporter it replaces; none: no line.
using PictureReporter = std::function<void(const QString& line)>;
PictureReporter SetPictureReporter(PictureReporter reporter);

// Empties the kept pictures and forgets which keys were reported; the reporter stays.
void ResetPictures();

// The number of pictures kept.
int CachedPictureCount();

} // namespace ui
