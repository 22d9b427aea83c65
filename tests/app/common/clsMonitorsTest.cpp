#include "app/common/clsMonitors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>
#include <map>

namespace {

// A desktop described by the test: monitors with their handles, rectangles and work areas.
class FakeDesktop : public clsMonitors::System {
public:
    struct Screen {
        int32_t handle;
        QRect rect;
        QRect work;
        bool readable = true;
    };

    std::vector<Screen> screens;
    bool reportsCount = true;
    bool hasLookups = true;
    QSizeF screenTwips;
    double twipsPerPixel = 15.0;
    std::map<const QWidget*, int32_t> windows;

    int32_t MonitorCount() const override { return reportsCount ? int32_t(screens.size()) : 0; }

    QRect VirtualScreen() const override
    {
        QRect all;
        for (const Screen& s : screens)
            all = all.united(s.rect);
        return all;
    }

    QSizeF ScreenSizeTwips() const override { return screenTwips; }
    double TwipsPerPixelX() const override { return twipsPerPixel; }
    double TwipsPerPixelY() const override { return twipsPerPixel; }

    int32_t MonitorFromRect(const QRect& rect, int32_t flags) const override
    {
        if (!hasLookups)
            return -1;
        for (const Screen& s : screens) {
            if (s.rect.intersects(rect))
                return s.handle;
        }
        return flags == monitorDefaultToPrimary ? primary() : 0;
    }

    int32_t MonitorFromWindow(const QWidget* window, int32_t flags) const override
    {
        if (!hasLookups)
            return -1;
        const auto found = windows.find(window);
        if (found != windows.end())
            return found->second;
        return flags == monitorDefaultToPrimary ? primary() : 0;
    }

    bool MonitorInfo(int32_t handle, QRect& monitor, QRect& work) const override
    {
        for (const Screen& s : screens) {
            if (s.handle == handle && s.readable) {
                monitor = s.rect;
                work = s.work;
                return true;
            }
        }
        return false;
    }

private:
    int32_t primary() const
    {
        for (const Screen& s : screens) {
            if (s.rect.contains(0, 0))
                return s.handle;
        }
        return 0;
    }
};

// The primary monitor 1920 x 1080 with a task bar at the bottom, a second one to its left.
std::shared_ptr<FakeDesktop> twoMonitors()
{
    auto desktop = std::make_shared<FakeDesktop>();
    desktop->screens = {
        {101, QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
        {202, QRect(-1280, 0, 1280, 1024), QRect(-1280, 40, 1280, 984)},
    };
    return desktop;
}

void expectRectangle(const clsMonitor& m, const QRect& rect, const QRect& work)
{
    EXPECT_EQ(m.Left, rect.left());
    EXPECT_EQ(m.Top, rect.top());
    EXPECT_EQ(m.Right, rect.left() + rect.width());
    EXPECT_EQ(m.Bottom, rect.top() + rect.height());
    EXPECT_EQ(m.Width, rect.width());
    EXPECT_EQ(m.Height, rect.height());
    EXPECT_EQ(m.WorkLeft, work.left());
    EXPECT_EQ(m.WorkTop, work.top());
    EXPECT_EQ(m.WorkRight, work.left() + work.width());
    EXPECT_EQ(m.WorkBottom, work.top() + work.height());
    EXPECT_EQ(m.WorkWidth, work.width());
    EXPECT_EQ(m.WorkHeight, work.height());
}

} // namespace

TEST(clsMonitor, StartsAtZeroAndKeepsWhatIsWritten)
{
    clsMonitor monitor;
    EXPECT_EQ(monitor.Handle, 0);
    EXPECT_EQ(monitor.WorkWidth, 0);
    monitor.Width = 5; // nothing is derived
    EXPECT_EQ(monitor.Right, 0);
    EXPECT_EQ(monitor.Width, 5);
}

TEST(clsMonitors, OneScreenOfTheOffscreenPlatform)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(QGuiApplication::screens().size(), 1);

    clsMonitors monitors;
    ASSERT_EQ(monitors.Count(), 1);
    const auto first = monitors.Monitor(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Handle, 1);
    expectRectangle(*first, screen->geometry(), screen->availableGeometry());
    EXPECT_FALSE(monitors.Monitor(0));
    EXPECT_FALSE(monitors.Monitor(-1));
    EXPECT_FALSE(monitors.Monitor(2));

    EXPECT_EQ(monitors.DesktopLeft(), screen->geometry().left());
    EXPECT_EQ(monitors.DesktopTop(), screen->geometry().top());
    EXPECT_EQ(monitors.DesktopWidth(), screen->geometry().width());
    EXPECT_EQ(monitors.DesktopHeight(), screen->geometry().height());

    EXPECT_EQ(monitors.GetMonitorFromXYPoint(1, 1, monitorDefaultToNull), 1);
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(-5000, -5000, monitorDefaultToNull), 0);
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(-5000, -5000, monitorDefaultToPrimary), 1);
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(-5000, -5000, monitorDefaultToNearest), 1);
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(std::numeric_limits<int32_t>::max(), 0, monitorDefaultToPrimary), -1);
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(0, std::numeric_limits<int32_t>::max(), monitorDefaultToPrimary), -1);
    EXPECT_EQ(monitors.GetMonitorFromWindow(nullptr, monitorDefaultToNull), 0);
    EXPECT_EQ(monitors.GetMonitorFromWindow(nullptr, monitorDefaultToPrimary), 1);

    QWidget window;
    window.setGeometry(10, 10, 100, 100);
    EXPECT_EQ(monitors.GetMonitorFromWindow(&window, monitorDefaultToNull), 1);
    window.move(-5000, -5000);
    EXPECT_EQ(monitors.GetMonitorFromWindow(&window, monitorDefaultToNull), 0);
    EXPECT_EQ(monitors.GetMonitorFromWindow(&window, monitorDefaultToNearest), 1);
}

TEST(clsMonitors, CentresAWindowOnTheWorkArea)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    clsMonitors monitors;

    QWidget window;
    window.resize(200, 100);
    window.move(3, 4);
    monitors.CenterFormOnMonitor(window);
    EXPECT_EQ(window.pos(), QPoint(whole.left() + (work.width() - 200) / 2, whole.top() + (work.height() - 100) / 2));

    QWidget reference;
    reference.setGeometry(20, 20, 50, 50);
    window.move(3, 4);
    monitors.CenterFormOnMonitor(window, &reference);
    EXPECT_EQ(window.pos(), QPoint(whole.left() + (work.width() - 200) / 2, whole.top() + (work.height() - 100) / 2));

    // Larger than the work area: overlaps both edges equally.
    QWidget large;
    large.resize(work.width() + 100, work.height() + 60);
    monitors.CenterFormOnMonitor(large);
    EXPECT_EQ(large.pos(), QPoint(whole.left() - 50, whole.top() - 30));
    EXPECT_EQ(large.size(), QSize(work.width() + 100, work.height() + 60));
}

TEST(clsMonitors, TwoMonitorsSideBySide)
{
    clsMonitors monitors(twoMonitors());
    EXPECT_EQ(monitors.DesktopLeft(), -1280);
    EXPECT_EQ(monitors.DesktopTop(), 0);
    EXPECT_EQ(monitors.DesktopWidth(), 3200);
    EXPECT_EQ(monitors.DesktopHeight(), 1080);
    ASSERT_EQ(monitors.Count(), 2);
    EXPECT_EQ(monitors.Monitor(1)->Handle, 202); // the left one is met first
    expectRectangle(*monitors.Monitor(1), QRect(-1280, 0, 1280, 1024), QRect(-1280, 40, 1280, 984));
    EXPECT_EQ(monitors.Monitor(2)->Handle, 101);
    expectRectangle(*monitors.Monitor(2), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040));
}

TEST(clsMonitors, MonitorsNoProbePointMeetsAreLeftOut)
{
    auto desktop = twoMonitors();
    // 280 pixels wide, right of the primary: the probe points of that column fall at x = 2240.
    desktop->screens.push_back({303, QRect(1920, 0, 280, 1080), QRect(1920, 0, 280, 1080)});
    // 170 pixels high, below the left monitor, between the rows of probe points (y = 720 and 1200).
    desktop->screens.push_back({404, QRect(-1280, 1024, 1280, 170), QRect(-1280, 1024, 1280, 170)});
    clsMonitors monitors(desktop);
    ASSERT_EQ(monitors.Count(), 2);
    EXPECT_EQ(monitors.Monitor(1)->Handle, 202);
    EXPECT_EQ(monitors.Monitor(2)->Handle, 101);
}

TEST(clsMonitors, UnreadableMonitorIsListedWithItsHandleOnly)
{
    auto desktop = twoMonitors();
    desktop->screens[1].readable = false;
    clsMonitors monitors(desktop);
    ASSERT_EQ(monitors.Count(), 2);
    const auto left = monitors.Monitor(1);
    EXPECT_EQ(left->Handle, 202);
    expectRectangle(*left, QRect(), QRect());
}

TEST(clsMonitors, RefreshRebuildsTheList)
{
    auto desktop = twoMonitors();
    clsMonitors monitors(desktop);
    const auto kept = monitors.Monitor(1);
    desktop->screens.pop_back();
    monitors.Refresh();
    ASSERT_EQ(monitors.Count(), 1);
    EXPECT_EQ(monitors.Monitor(1)->Handle, 101);
    EXPECT_EQ(kept->Handle, 202); // an entry taken earlier stays readable
}

TEST(clsMonitors, SystemWithoutMonitorCount)
{
    auto desktop = std::make_shared<FakeDesktop>();
    desktop->reportsCount = false;
    desktop->screenTwips = QSizeF(1024 * 15, 768 * 15);
    clsMonitors monitors(desktop);
    EXPECT_EQ(monitors.DesktopLeft(), 0);
    EXPECT_EQ(monitors.DesktopTop(), 0);
    EXPECT_EQ(monitors.DesktopWidth(), 1024);
    EXPECT_EQ(monitors.DesktopHeight(), 768);
    ASSERT_EQ(monitors.Count(), 1);
    const auto screen = monitors.Monitor(1);
    EXPECT_EQ(screen->Handle, 0);
    expectRectangle(*screen, QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768));

    // A factor that rounds to 0 does not divide by zero.
    desktop->twipsPerPixel = 0.4;
    EXPECT_EQ(monitors.DesktopWidth(), 1024 * 15);
    desktop->twipsPerPixel = 0;
    monitors.Refresh();
    EXPECT_EQ(monitors.Count(), 1);
}

TEST(clsMonitors, CentringMeasuresFromTheMonitorCornerWithTheWorkAreaSize)
{
    auto desktop = twoMonitors();
    QWidget reference;
    desktop->windows[&reference] = 202;
    clsMonitors monitors(desktop);

    QWidget window;
    window.resize(400, 300);
    monitors.CenterFormOnMonitor(window, &reference);
    // Work area 1280 x 984 with its top 40 pixels below the monitor's: the offsets start at the
    // monitor's corner, so the window sits the task bar's height nearer the top.
    EXPECT_EQ(window.pos(), QPoint(-1280 + (1280 - 400) / 2, 0 + (984 - 300) / 2));

    // Without a reference: the monitor that holds pixel (1, 1).
    monitors.CenterFormOnMonitor(window);
    EXPECT_EQ(window.pos(), QPoint((1920 - 400) / 2, (1040 - 300) / 2));
}

TEST(clsMonitors, CentringInTwipsAtAnotherResolution)
{
    auto desktop = std::make_shared<FakeDesktop>();
    desktop->twipsPerPixel = 12; // 120 dpi
    desktop->screens = {{1, QRect(0, 0, 1001, 800), QRect(0, 0, 1001, 800)}};
    clsMonitors monitors(desktop);
    QWidget window;
    window.resize(300, 301);
    monitors.CenterFormOnMonitor(window);
    // (12012 - 3600) \ 2 = 4206 twips = 350.5 pixels; (9600 - 3612) \ 2 = 2994 twips = 249.5 pixels.
    EXPECT_EQ(window.pos(), QPoint(351, 250));
}

TEST(clsMonitors, CentringFallsBackToTheScreen)
{
    auto desktop = twoMonitors();
    desktop->screenTwips = QSizeF(800 * 15, 600 * 15);
    desktop->hasLookups = false;
    clsMonitors monitors(desktop);
    QWidget window;
    window.resize(200, 100);
    monitors.CenterFormOnMonitor(window);
    EXPECT_EQ(window.pos(), QPoint(300, 250));

    // No monitor at all for the reference window's place: also the screen.
    desktop->hasLookups = true;
    desktop->screens.clear();
    QWidget reference;
    window.move(0, 0);
    monitors.CenterFormOnMonitor(window, &reference);
    EXPECT_EQ(window.pos(), QPoint(300, 250));
}

TEST(clsMonitors, UnreadableMonitorLeavesTheWindowWhereItIs)
{
    auto desktop = twoMonitors();
    desktop->screens[0].readable = false;
    clsMonitors monitors(desktop);
    QWidget window;
    window.resize(200, 100);
    window.move(7, 9);
    monitors.CenterFormOnMonitor(window);
    EXPECT_EQ(window.pos(), QPoint(7, 9));
}
