#pragma once
// A form holding hover buttons, a fixed font, and input sent straight to a control.

#include "controls/graphics/uHoverButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>

namespace hovertest {

// DejaVu Sans Mono at 12 pixels without antialiasing: every character has the same advance and
// text pixels have exactly the pen's colour.
inline QFont FixedFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The form: 200 by 100 pixels with a button of 100 by 40 at (10, 10) in the fixed font.
struct Form {
    QWidget form;
    uHoverButton* button = nullptr;

    Form()
    {
        form.resize(200, 100);
        button = new uHoverButton(&form);
        button->setGeometry(10, 10, 100, 40);
        button->SetFont(FixedFont());
    }

    uHoverButton* Add(const QRect& geometry, QWidget* parent = nullptr)
    {
        auto* extra = new uHoverButton(parent ? parent : &form);
        extra->setGeometry(geometry);
        extra->SetFont(FixedFont());
        return extra;
    }
};

inline void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

inline void Move(QWidget* widget, const QPoint& pos, Qt::MouseButtons held = Qt::NoButton)
{
    SendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void Press(QWidget* widget, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(widget, QEvent::MouseButtonPress, pos, button, button);
}

inline void Release(QWidget* widget, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void Leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// A full left click at a point: move there, press, release.
inline void ClickAt(QWidget* widget, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    Move(widget, pos);
    Press(widget, pos, button);
    Release(widget, pos, button);
}

inline QRgb Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0x00FFFFFFu;
}

// The Qt colour of a 0x00BBGGRR number as a QRgb without alpha.
inline QRgb FromBgr(uint32_t bgr)
{
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF)) &
           0x00FFFFFFu;
}

inline int CountColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Rgb(image, x, y) == (colour & 0x00FFFFFFu))
                ++count;
    return count;
}

inline QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace hovertest
