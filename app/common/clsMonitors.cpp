#include "app/common/clsMonitors.h"

#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kNoLookup = -1;
constexpr int kProbeStepX = 640;
constexpr int kProbeStepY = 480;
constexpr double kFallbackTwipsPerPixel = 15.0;

bool fitsInt32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

int32_t clampToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double low = std::numeric_limits<int32_t>::min();
    const double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, low, high));
}

int32_t difference(int32_t high, int32_t low)
{
    return clampToInt32(double(high) - double(low));
}

// Rounding to the nearest whole number, ties to the even one.
double roundEven(double value)
{
    return std::nearbyint(value);
}

// Integer division by 2, dropping the remainder toward zero.
double halve(double wholeNumber)
{
    return std::trunc(wholeNumber / 2.0);
}

double usableFactor(double twipsPerPixel)
{
    return std::isfinite(twipsPerPixel) && twipsPerPixel > 0 ? twipsPerPixel : kFallbackTwipsPerPixel;
}

// A screen extent in twips to pixels: both numbers rounded to whole numbers, then divided with
// integer division (a factor that rounds to 0 counts as 1).
int32_t screenPixels(double twips, double twipsPerPixel)
{
    const double whole = roundEven(twips);
    const double factor = std::max(1.0, roundEven(usableFactor(twipsPerPixel)));
    return clampToInt32(std::trunc(whole / factor));
}

int32_t toPixels(double twips, double twipsPerPixel)
{
    return clampToInt32(std::round(twips / usableFactor(twipsPerPixel)));
}

int64_t distanceSquared(const QRect& from, const QRect& to)
{
    auto gap = [](int64_t lowA, int64_t highA, int64_t lowB, int64_t highB) {
        return std::max<int64_t>({0, lowB - highA, lowA - highB});
    };
    const int64_t dx = gap(from.left(), from.left() + std::max(from.width(), 1), to.left(), to.left() + to.width());
    const int64_t dy = gap(from.top(), from.top() + std::max(from.height(), 1), to.top(), to.top() + to.height());
    return dx * dx + dy * dy;
}

// The application's screens, the primary one first.
class ApplicationScreensSystem final : public clsMonitors::System {
public:
    int32_t MonitorCount() const override
    {
        return static_cast<int32_t>(std::min<qsizetype>(screens().size(), std::numeric_limits<int32_t>::max()));
    }

    QRect VirtualScreen() const override
    {
        QRect all;
        for (const QScreen* screen : screens())
            all = all.united(screen->geometry());
        return all;
    }

    QSizeF ScreenSizeTwips() const override
    {
        const QList<QScreen*> list = screens();
        if (list.isEmpty())
            return QSizeF(0, 0);
        const QRect geometry = list.first()->geometry();
        return QSizeF(geometry.width() * TwipsPerPixelX(), geometry.height() * TwipsPerPixelY());
    }

    double TwipsPerPixelX() const override { return ui::TwipsPerPixelX(); }
    double TwipsPerPixelY() const override { return ui::TwipsPerPixelY(); }

    int32_t MonitorFromRect(const QRect& rect, int32_t flags) const override
    {
        if (!hasApplication())
            return kNoLookup;
        const QList<QScreen*> list = screens();
        int32_t best = 0;
        int64_t bestArea = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QRect common = rect.intersected(list[i]->geometry());
            const int64_t area = common.isEmpty() ? 0 : int64_t(common.width()) * common.height();
            if (area > bestArea) {
                bestArea = area;
                best = static_cast<int32_t>(i + 1);
            }
        }
        if (best != 0 || list.isEmpty())
            return best;
        if (flags == monitorDefaultToPrimary)
            return 1;
        if (flags == monitorDefaultToNearest) {
            int32_t nearest = 1;
            int64_t nearestDistance = std::numeric_limits<int64_t>::max();
            for (qsizetype i = 0; i < list.size(); ++i) {
                const int64_t distance = distanceSquared(rect, list[i]->geometry());
                if (distance < nearestDistance) {
                    nearestDistance = distance;
                    nearest = static_cast<int32_t>(i + 1);
                }
            }
            return nearest;
        }
        return 0;
    }

    int32_t MonitorFromWindow(const QWidget* window, int32_t flags) const override
    {
        if (!hasApplication())
            return kNoLookup;
        return MonitorFromRect(window ? window->window()->frameGeometry() : QRect(), flags);
    }

    bool MonitorInfo(int32_t handle, QRect& monitor, QRect& work) const override
    {
        const QList<QScreen*> list = screens();
        if (handle < 1 || handle > list.size())
            return false;
        const QScreen* screen = list[handle - 1];
        monitor = screen->geometry();
        work = screen->availableGeometry();
        return true;
    }

private:
    static bool hasApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

    static QList<QScreen*> screens() { return hasApplication() ? QGuiApplication::screens() : QList<QScreen*>(); }
};

} // namespace

std::shared_ptr<const clsMonitors::System> clsMonitors::ApplicationScreens()
{
    static const std::shared_ptr<const System> system = std::make_shared<ApplicationScreensSystem>();
    return system;
}

clsMonitors::clsMonitors(std::shared_ptr<const System> system)
    : m_system(system ? std::move(system) : ApplicationScreens())
{
    Refresh();
}

int32_t clsMonitors::DesktopLeft() const
{
    return m_system->MonitorCount() == 0 ? 0 : m_system->VirtualScreen().left();
}

int32_t clsMonitors::DesktopTop() const
{
    return m_system->MonitorCount() == 0 ? 0 : m_system->VirtualScreen().top();
}

int32_t clsMonitors::DesktopWidth() const
{
    if (m_system->MonitorCount() == 0)
        return screenPixels(m_system->ScreenSizeTwips().width(), m_system->TwipsPerPixelX());
    return m_system->VirtualScreen().width();
}

int32_t clsMonitors::DesktopHeight() const
{
    if (m_system->MonitorCount() == 0)
        return screenPixels(m_system->ScreenSizeTwips().height(), m_system->TwipsPerPixelY());
    return m_system->VirtualScreen().height();
}

int32_t clsMonitors::GetMonitorFromWindow(const QWidget* window, int32_t flags) const
{
    return m_system->MonitorFromWindow(window, flags);
}

int32_t clsMonitors::GetMonitorFromXYPoint(int32_t x, int32_t y, int32_t flags) const
{
    if (!fitsInt32(int64_t(x) + 1) || !fitsInt32(int64_t(y) + 1))
        return kNoLookup;
    return m_system->MonitorFromRect(QRect(x, y, 1, 1), flags);
}

void clsMonitors::CenterFormOnMonitor(QWidget& form, const QWidget* reference) const
{
    const int32_t handle = reference ? GetMonitorFromWindow(reference, monitorDefaultToPrimary)
                                     : GetMonitorFromXYPoint(1, 1, monitorDefaultToPrimary);
    if (handle == 0 || handle == kNoLookup) {
        centreOnScreen(form);
        return;
    }
    QRect monitor;
    QRect work;
    if (!m_system->MonitorInfo(handle, monitor, work))
        return;

    const double perPixelX = usableFactor(m_system->TwipsPerPixelX());
    const double perPixelY = usableFactor(m_system->TwipsPerPixelY());
    const QRect frame = form.frameGeometry();
    const double workWidth = roundEven(perPixelX * work.width());
    const double workHeight = roundEven(perPixelY * work.height());
    const double left = halve(roundEven(workWidth - frame.width() * perPixelX)) + monitor.left() * perPixelX;
    const double top = halve(roundEven(workHeight - frame.height() * perPixelY)) + monitor.top() * perPixelY;
    form.move(toPixels(left, perPixelX), toPixels(top, perPixelY));
}

void clsMonitors::centreOnScreen(QWidget& form) const
{
    const double perPixelX = usableFactor(m_system->TwipsPerPixelX());
    const double perPixelY = usableFactor(m_system->TwipsPerPixelY());
    const QSizeF screen = m_system->ScreenSizeTwips();
    const QRect frame = form.frameGeometry();
    const double left = halve(roundEven(screen.width() - frame.width() * perPixelX));
    const double top = halve(roundEven(screen.height() - frame.height() * perPixelY));
    form.move(toPixels(left, perPixelX), toPixels(top, perPixelY));
}

void clsMonitors::Refresh()
{
    m_monitors.clear();

    if (m_system->MonitorCount() == 0) {
        auto screen = std::make_shared<clsMonitor>();
        screen->Right = DesktopWidth();
        screen->Bottom = DesktopHeight();
        screen->Width = screen->Right;
        screen->Height = screen->Bottom;
        screen->WorkRight = screen->Right;
        screen->WorkBottom = screen->Bottom;
        screen->WorkWidth = screen->Width;
        screen->WorkHeight = screen->Height;
        m_monitors.push_back(std::move(screen));
        return;
    }

    // The probe grid runs up to the desktop's width and height (not its right and bottom edges);
    // the desktop holds the primary monitor at 0,0, so its left and top are never positive.
    const int64_t left = DesktopLeft();
    const int64_t top = DesktopTop();
    const int64_t width = DesktopWidth();
    const int64_t height = DesktopHeight();
    for (int64_t y = top; y <= height; y += kProbeStepY) {
        for (int64_t x = left; x <= width; x += kProbeStepX) {
            const int64_t probeX = x + kProbeStepX / 2;
            const int64_t probeY = y + kProbeStepY / 2;
            if (!fitsInt32(probeX) || !fitsInt32(probeY))
                continue;
            const int32_t handle =
                GetMonitorFromXYPoint(static_cast<int32_t>(probeX), static_cast<int32_t>(probeY), monitorDefaultToNull);
            if (handle == 0 || handle == kNoLookup)
                continue;
            const bool listed = std::any_of(m_monitors.begin(), m_monitors.end(),
                                            [handle](const auto& monitor) { return monitor->Handle == handle; });
            if (listed)
                continue;
            auto monitor = std::make_shared<clsMonitor>();
            fill(*monitor, handle);
            m_monitors.push_back(std::move(monitor));
        }
    }
}

bool clsMonitors::fill(clsMonitor& monitor, int32_t handle) const
{
    monitor.Handle = handle;
    QRect area;
    QRect work;
    if (!m_system->MonitorInfo(handle, area, work))
        return false;
    auto right = [](const QRect& r) { return clampToInt32(double(r.left()) + r.width()); };
    auto bottom = [](const QRect& r) { return clampToInt32(double(r.top()) + r.height()); };
    monitor.Left = area.left();
    monitor.Top = area.top();
    monitor.Right = right(area);
    monitor.Bottom = bottom(area);
    monitor.Height = difference(monitor.Bottom, monitor.Top);
    monitor.Width = difference(monitor.Right, monitor.Left);
    monitor.WorkLeft = work.left();
    monitor.WorkTop = work.top();
    monitor.WorkRight = right(work);
    monitor.WorkBottom = bottom(work);
    monitor.WorkHeight = difference(monitor.WorkBottom, monitor.WorkTop);
    monitor.WorkWidth = difference(monitor.WorkRight, monitor.WorkLeft);
    return true;
}

int16_t clsMonitors::Count() const
{
    return static_cast<int16_t>(std::min<size_t>(m_monitors.size(), std::numeric_limits<int16_t>::max()));
}

std::shared_ptr<clsMonitor> clsMonitors::Monitor(int16_t index) const
{
    if (index <= 0 || index > Count())
        return nullptr;
    return m_monitors[static_cast<size_t>(index - 1)];
}
