#pragma once
// The display monitors of the desktop: the desktop's bounds, the list of monitors, the monitor of
// a window or a point, and centring a window on its monitor's work area.
//
// Monitor coordinates are pixels of the desktop coordinate system (the primary monitor's top-left
// corner is 0,0); window positions and sizes are twips, converted with the screen's twips-per-pixel
// factor of each axis. A monitor's handle is its place (from 1) in the application's screen list,
// the primary screen first; it stays valid until the screens change.

#include "app/common/clsMonitor.h"

#include <QRect>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

// Flags of GetMonitorFromWindow and GetMonitorFromXYPoint: what to answer when the window or point
// lies on no monitor.
enum MonitorDefault : int32_t {
    monitorDefaultToNull = 0,    // no monitor (0)
    monitorDefaultToPrimary = 1, // the primary monitor
    monitorDefaultToNearest = 2, // the nearest monitor
};

class clsMonitors {
public:
    // What the class asks of the windowing system. The default answers from the application's
    // screens (QGuiApplication::screens(), geometry and available geometry); a test can give a
    // desktop of its own.
    class System {
    public:
        virtual ~System() = default;
        // The number of monitors; 0 when the system cannot tell.
        virtual int32_t MonitorCount() const = 0;
        // The rectangle around all monitors, in pixels.
        virtual QRect VirtualScreen() const = 0;
        // The (primary) screen's size in twips.
        virtual QSizeF ScreenSizeTwips() const = 0;
        // Twips per pixel of each axis.
        virtual double TwipsPerPixelX() const = 0;
        virtual double TwipsPerPixelY() const = 0;
        // The monitor holding the largest part of `rect` (pixels), else as `flags` say; -1 when the
        // system has no such lookup.
        virtual int32_t MonitorFromRect(const QRect& rect, int32_t flags) const = 0;
        // The same for the window's frame; -1 when the system has no such lookup.
        virtual int32_t MonitorFromWindow(const QWidget* window, int32_t flags) const = 0;
        // The monitor's rectangle and work area; false when the handle names no monitor.
        virtual bool MonitorInfo(int32_t handle, QRect& monitor, QRect& work) const = 0;
    };

    // The application's screens.
    static std::shared_ptr<const System> ApplicationScreens();

    // Reads the monitors at once (Refresh). Without a system, the application's screens.
    explicit clsMonitors(std::shared_ptr<const System> system = nullptr);

    // The desktop's bounds in pixels (all monitors); when the system reports no monitors, 0, 0 and
    // the screen's size.
    int32_t DesktopLeft() const;
    int32_t DesktopTop() const;
    int32_t DesktopWidth() const;
    int32_t DesktopHeight() const;

    // The handle of the monitor of `window` (0 when none and flags 0); -1 when the system has no
    // such lookup.
    int32_t GetMonitorFromWindow(const QWidget* window, int32_t flags) const;

    // The handle of the monitor of the pixel (x, y); -1 when the lookup fails.
    int32_t GetMonitorFromXYPoint(int32_t x, int32_t y, int32_t flags) const;

    // Moves `form` (its size kept) to the centre of the work area of the monitor of `reference`, or
    // of the monitor that holds pixel (1, 1) (else the primary one) without a reference. The offsets
    // are measured from the monitor's top-left corner; a window larger than the work area overlaps
    // both edges equally. With no monitor the window is centred on the screen.
    void CenterFormOnMonitor(QWidget& form, const QWidget* reference = nullptr) const;

    // Rebuilds the list: the monitors met by a grid of probe points (640 by 480 pixels apart), in
    // the order the points, row by row from the top, first meet them.
    void Refresh();

    // The number of monitors listed.
    int16_t Count() const;

    // The monitor at place `index` (from 1); null outside 1 to Count.
    std::shared_ptr<clsMonitor> Monitor(int16_t index) const;

private:
    bool fill(clsMonitor& monitor, int32_t handle) const;
    void centreOnScreen(QWidget& form) const;

    std::shared_ptr<const System> m_system;
    // The list, in the order found; each monitor is listed once, under its handle.
    std::vector<std::shared_ptr<clsMonitor>> m_monitors;
};
