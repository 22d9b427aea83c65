#pragma once
// Shared pieces of the hard-disk item control's tests: a hosted, shown control, a recorder of its
// events, items and mouse input with explicit button states.

#include "controls/harddisk/HardDiskItem.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace hdtest {

// A control on a host form, sized in pixels and shown (so Redraw is on and it is laid out).
struct HostedControl {
    QWidget host;
    HardDiskItem* control = nullptr;

    explicit HostedControl(int width = 134, int height = 84, bool skinny = false, bool show = true)
    {
        host.resize(640, 200);
        control = new HardDiskItem(&host);
        control->SetSkinnyMode(skinny);
        control->setGeometry(0, 0, width, height);
        if (show)
            host.show();
    }
};

inline std::shared_ptr<clsHardDiskItem> MakeItem(const QString& reference = QStringLiteral("00123"))
{
    auto item = std::make_shared<clsHardDiskItem>();
    item->Reference = reference;
    item->SetDescription(1, QStringLiteral("Title"));
    item->SetDescription(2, QStringLiteral("Artist"));
    item->TotalLength = 180;
    item->AudioStart = 0;
    item->AudioEnd = 180;
    item->Extro = 175;
    item->EndType = cheEnd;
    item->BackColour = 0x0000FF;
    item->TextColour = 0x000000;
    return item;
}

// Records the control's events in order, with their arguments.
struct Recorder {
    QStringList events;
    // What InfoClicked and TimeClicked write back into their argument (0: leave it).
    int32_t writeBack = 0;

    explicit Recorder(HardDiskItem& c)
    {
        const auto mouse = [this](const char* name) {
            return [this, name](short& b, short& s, float& x, float& y) {
                events << QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(name)).arg(b).arg(s).arg(x).arg(y);
            };
        };
        QObject::connect(&c, &HardDiskItem::MouseDown, &c, mouse("MouseDown"));
        QObject::connect(&c, &HardDiskItem::MouseUp, &c, mouse("MouseUp"));
        QObject::connect(&c, &HardDiskItem::MouseMove, &c, mouse("MouseMove"));
        QObject::connect(&c, &HardDiskItem::Click, &c, [this] { events << "Click"; });
        QObject::connect(&c, &HardDiskItem::DblClick, &c, [this] { events << "DblClick"; });
        QObject::connect(&c, &HardDiskItem::EditClicked, &c, [this] { events << "EditClicked"; });
        QObject::connect(&c, &HardDiskItem::PlayClicked, &c, [this] { events << "PlayClicked"; });
        QObject::connect(&c, &HardDiskItem::DeleteClicked, &c, [this] { events << "DeleteClicked"; });
        QObject::connect(&c, &HardDiskItem::InfoClicked, &c, [this](int32_t& v) {
            events << QStringLiteral("InfoClicked %1").arg(v);
            if (writeBack)
                v = writeBack;
        });
        QObject::connect(&c, &HardDiskItem::TimeClicked, &c, [this](int32_t& v) {
            events << QStringLiteral("TimeClicked %1").arg(v);
            if (writeBack)
                v = writeBack;
        });
        QObject::connect(&c, &HardDiskItem::OLEStartDrag, &c, [this](QMimeData* data, int32_t& allowed) {
            events << QStringLiteral("OLEStartDrag %1 %2").arg(data->text()).arg(allowed);
        });
        QObject::connect(&c, &HardDiskItem::OLECompleteDrag, &c,
                         [this](int32_t& effect) { events << QStringLiteral("OLECompleteDrag %1").arg(effect); });
    }
};

// Sends a mouse event with the given button and button state straight to a widget.
inline void SendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

inline void Press(QWidget* target, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(target, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

inline void Release(QWidget* target, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(target, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void Move(QWidget* target, QPointF pos, Qt::MouseButtons buttons)
{
    SendMouse(target, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

} // namespace hdtest
