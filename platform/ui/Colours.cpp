#include "platform/ui/Colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace ui {

namespace {

QColor systemColour(uint32_t index)
{
    const QPalette palette =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case scScrollBars:
    case scButtonFace:
    case scMenuBar:
    case scActiveBorder:
    case scInactiveBorder:
        return palette.color(QPalette::Active, QPalette::Button);
    case scDesktop:
    case scApplicationWorkspace:
        return palette.color(QPalette::Active, QPalette::Dark);
    case scActiveTitleBar:
    case scHighlight:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case scInactiveTitleBar:
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    case scWindowBackground:
        return palette.color(QPalette::Active, QPalette::Base);
    case scWindowFrame:
    case sc3DDarkShadow:
        return palette.color(QPalette::Active, QPalette::Shadow);
    case scMenuText:
    case scWindowText:
        return palette.color(QPalette::Active, QPalette::Text);
    case scTitleBarText:
    case scHighlightText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case scButtonShadow:
        return palette.color(QPalette::Active, QPalette::Mid);
    case scGrayText:
    case scInactiveCaptionText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case scButtonText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case scButtonHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    case sc3DLight:
        return palette.color(QPalette::Active, QPalette::Midlight);
    case scInfoText:
        return palette.color(QPalette::Active, QPalette::ToolTipText);
    case scInfoBackground:
        return palette.color(QPalette::Active, QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

QColor ColourFromNumber(uint32_t number)
{
    if (number & kSystemColourFlag)
        return systemColour(number & 0xFFu);
    return QColor(static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                  static_cast<int>((number >> 16) & 0xFF));
}

uint32_t NumberFromColour(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return static_cast<uint32_t>(rgb.red()) | (static_cast<uint32_t>(rgb.green()) << 8) |
           (static_cast<uint32_t>(rgb.blue()) << 16);
}

} // namespace ui
