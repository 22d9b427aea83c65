#pragma once
// Pictures of windows as their user sees them, for a person to look at: with SONAVEL_WINDOW_SHOTS
// naming a folder, SaveWindowShot writes the widget's drawing there as <name>.png; without it,
// nothing is written.

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace testsupport {

// The widget's drawing as an image of its own pixels.
inline QImage WidgetImage(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline void SaveWindowShot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONAVEL_WINDOW_SHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    WidgetImage(widget).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace testsupport
