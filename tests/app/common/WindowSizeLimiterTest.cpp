#include "app/common/WindowSizeLimiter.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Twips for a length in pixels (15 twips a pixel at the tests' 96 dpi).
int32_t twipsX(int pixels)
{
    return static_cast<int32_t>(ui::PixelsToTwipsX(pixels));
}

int32_t twipsY(int pixels)
{
    return static_cast<int32_t>(ui::PixelsToTwipsY(pixels));
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons held)
{
    const QPointF at(local);
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A drag of the sub-window's frame from a point of it (its own coordinates) by a distance, as
// the user's mouse makes it: over the point (the sub-window takes the edge from there), press,
// a few moves, release.
void dragFrame(QMdiSubWindow* sub, QPoint from, QPoint by)
{
    // The sub-window finds its edges afresh a moment after its last resize; here at once.
    QEvent layout(QEvent::LayoutRequest);
    QApplication::sendEvent(sub, &layout);
    const QPoint start = sub->mapToGlobal(from);
    sendMouse(sub, QEvent::MouseMove, from, Qt::NoButton);
    sendMouse(sub, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) {
        const QPoint to = start + by * step / 4;
        QMouseEvent move(QEvent::MouseMove, QPointF(sub->mapFromGlobal(to)), QPointF(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(sub, &move);
    }
    const QPoint end = start + by;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(sub->mapFromGlobal(end)), QPointF(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sub, &release);
    QCoreApplication::sendPostedEvents();
}

enum class Edge { Right, Left, Bottom, Top, BottomRight, TopLeft };

// A point on an edge of the sub-window's frame, half way along it.
QPoint pointOn(const QMdiSubWindow* sub, Edge edge)
{
    const int w = sub->width();
    const int h = sub->height();
    switch (edge) {
    case Edge::Right:
        return {w - 1, h / 2};
    case Edge::Left:
        return {0, h / 2};
    case Edge::Bottom:
        return {w / 2, h - 1};
    case Edge::Top:
        return {w / 2, 0};
    case Edge::BottomRight:
        return {w - 1, h - 1};
    case Edge::TopLeft:
        return {0, 0};
    }
    return {};
}

// A main window's area with one window in a sub-window at (20, 20), 300 x 200 outside.
class WindowSizeLimiterInArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        window = new QWidget;
        limiter = new WindowSizeLimiter(window);
        sub = area->addSubWindow(window);
        area->show();
        sub->show();
        sub->setGeometry(20, 20, 300, 200);
        QCoreApplication::processEvents();
    }

    void setLimits(int minW, int minH, int maxW, int maxH)
    {
        limiter->SetMinWidth(twipsX(minW));
        limiter->SetMinHeight(twipsY(minH));
        limiter->SetMaxWidth(twipsX(maxW));
        limiter->SetMaxHeight(twipsY(maxH));
    }

    std::unique_ptr<QMdiArea> area;
    QWidget* window = nullptr;
    WindowSizeLimiter* limiter = nullptr;
    QMdiSubWindow* sub = nullptr;
};

TEST(WindowSizeLimiterLimits, LimitedSizes)
{
    QWidget window;
    WindowSizeLimiter limiter(&window);
    struct Case {
        int32_t minW, minH, maxW, maxH;
        QSize outer, expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {50, 40}, {50, 40}},                 // no limits set
        {1500, 1500, 4500, 3000, {50, 40}, {100, 100}},   // below the minimums
        {1500, 1500, 4500, 3000, {500, 400}, {300, 200}}, // above the maximums
        {1500, 1500, 4500, 3000, {200, 150}, {200, 150}}, // within
        {4500, 3000, 1500, 1500, {250, 150}, {300, 200}}, // a maximum below its minimum: the minimum wins
        {0, 0, 3000, 0, {500, 500}, {200, 500}},          // only a maximum width
        {-15, -15, -15, -15, {7, 9}, {7, 9}},             // below 0 means none
        {1508, 0, 0, 0, {10, 10}, {101, 10}},             // twips round to the nearest pixel
    };
    for (const Case& c : cases) {
        limiter.SetMinWidth(c.minW);
        limiter.SetMinHeight(c.minH);
        limiter.SetMaxWidth(c.maxW);
        limiter.SetMaxHeight(c.maxH);
        EXPECT_EQ(limiter.Limited(c.outer), c.expected) << c.minW << " " << c.maxW << " " << c.outer.width();
    }
    EXPECT_EQ(limiter.MinWidth(), 1508);
    EXPECT_EQ(limiter.MaxWidth(), 0);
    EXPECT_TRUE(limiter.LimitSize());
    limiter.SetLimitSize(false);
    EXPECT_FALSE(limiter.LimitSize());
}

TEST_F(WindowSizeLimiterInArea, FindsTheSubWindowItWasMadeBefore)
{
    EXPECT_EQ(limiter->OuterWindow(), sub);
    EXPECT_EQ(limiter->parent(), window);
}

TEST_F(WindowSizeLimiterInArea, FrameDragsStopAtTheLimits)
{
    setLimits(200, 150, 400, 260);
    struct Case {
        const char* name;
        Edge edge;
        QPoint by;
        QRect expected; // in the area
    };
    const Case cases[] = {
        {"right, within", Edge::Right, {50, 0}, {20, 20, 350, 200}},
        {"right, past the maximum", Edge::Right, {300, 0}, {20, 20, 400, 200}},
        {"right, past the minimum", Edge::Right, {-250, 0}, {20, 20, 200, 200}},
        {"left, past the maximum: the right edge stays", Edge::Left, {-300, 0}, {-80, 20, 400, 200}},
        {"left, past the minimum: the right edge stays", Edge::Left, {250, 0}, {120, 20, 200, 200}},
        {"bottom, past the maximum", Edge::Bottom, {0, 200}, {20, 20, 300, 260}},
        {"bottom, past the minimum", Edge::Bottom, {0, -150}, {20, 20, 300, 150}},
        {"top, past the minimum: the bottom edge stays", Edge::Top, {0, 150}, {20, 70, 300, 150}},
        {"corner, both ways", Edge::BottomRight, {400, 400}, {20, 20, 400, 260}},
        {"corner, one past", Edge::BottomRight, {30, -100}, {20, 20, 330, 150}},
        {"top left, past the maximums", Edge::TopLeft, {-300, -300}, {-80, -40, 400, 260}},
    };
    for (const Case& c : cases) {
        sub->setGeometry(20, 20, 300, 200);
        if (c.edge == Edge::Left || c.edge == Edge::TopLeft)
            sub->setOption(QMdiSubWindow::AllowOutsideAreaHorizontally);
        if (c.edge == Edge::TopLeft)
            sub->setOption(QMdiSubWindow::AllowOutsideAreaVertically);
        dragFrame(sub, pointOn(sub, c.edge), c.by);
        EXPECT_EQ(sub->geometry(), c.expected) << c.name;
        // The window inside follows its sub-window.
        EXPECT_EQ(window->size(), sub->contentsRect().size()) << c.name;
    }
}

TEST_F(WindowSizeLimiterInArea, ARubberBandDragEndsWithinTheLimits)
{
    // The sub-window drags an outline and takes its size as the mouse is released.
    setLimits(200, 150, 400, 260);
    sub->setOption(QMdiSubWindow::RubberBandResize);
    dragFrame(sub, pointOn(sub, Edge::BottomRight), {300, 300});
    EXPECT_EQ(sub->geometry(), QRect(20, 20, 400, 260));
    sub->resize(300, 200);
    dragFrame(sub, pointOn(sub, Edge::Left), {-10, 0});
    EXPECT_EQ(sub->geometry(), QRect(10, 20, 310, 200)) << "within the limits the outline's size stands";
}

TEST_F(WindowSizeLimiterInArea, WithoutLimitSizeTheDragIsFree)
{
    setLimits(200, 150, 400, 260);
    limiter->SetLimitSize(false);
    dragFrame(sub, pointOn(sub, Edge::BottomRight), {300, 200});
    EXPECT_EQ(sub->size(), QSize(600, 400));
    limiter->SetLimitSize(true);
    dragFrame(sub, pointOn(sub, Edge::BottomRight), {10, 10});
    EXPECT_EQ(sub->size(), QSize(400, 260));
}

TEST_F(WindowSizeLimiterInArea, TheWindowsOwnResizesStand)
{
    setLimits(200, 150, 400, 260);
    sub->resize(600, 500);
    EXPECT_EQ(sub->size(), QSize(600, 500));
    window->resize(150, 100);
    EXPECT_EQ(window->size(), QSize(150, 100));
    sub->setGeometry(20, 20, 160, 90);
    EXPECT_EQ(sub->size(), QSize(160, 90));

    // Moving the window by its title bar leaves the size the code gave it.
    const int titleY = sub->contentsRect().top() / 2;
    dragFrame(sub, {60, titleY}, {40, 30});
    EXPECT_EQ(sub->size(), QSize(160, 90));
    EXPECT_EQ(sub->pos(), QPoint(60, 50));

    // The first resize by the user brings both sides within the limits.
    dragFrame(sub, pointOn(sub, Edge::Right), {10, 0});
    EXPECT_EQ(sub->size(), QSize(200, 150));
    // A resize by code just after a drag stands too.
    sub->resize(100, 80);
    EXPECT_EQ(sub->size(), QSize(100, 80));
}

TEST_F(WindowSizeLimiterInArea, ANewLimitActsFromTheNextResize)
{
    setLimits(100, 100, 400, 300);
    dragFrame(sub, pointOn(sub, Edge::Right), {50, 0});
    EXPECT_EQ(sub->width(), 350);

    limiter->SetMaxWidth(twipsX(320));
    EXPECT_EQ(sub->width(), 350) << "a limit set changes nothing by itself";
    limiter->SetMinWidth(twipsX(500));
    limiter->SetMaxWidth(twipsX(600));
    EXPECT_EQ(sub->width(), 350);

    dragFrame(sub, pointOn(sub, Edge::Right), {-20, 0});
    EXPECT_EQ(sub->width(), 500);
    limiter->SetMinWidth(twipsX(100));
    limiter->SetMaxWidth(twipsX(320));
    dragFrame(sub, pointOn(sub, Edge::Right), {-10, 0});
    EXPECT_EQ(sub->width(), 320);
}

TEST_F(WindowSizeLimiterInArea, KeyboardSizingFromTheSystemMenu)
{
    setLimits(200, 150, 330, 220);
    QAction* size = nullptr;
    for (QAction* action : sub->systemMenu()->actions()) {
        if (action->text() == QMdiSubWindow::tr("&Size"))
            size = action;
    }
    ASSERT_NE(size, nullptr);
    size->trigger();
    ASSERT_EQ(QWidget::mouseGrabber(), sub);

    auto key = [this](Qt::Key which) {
        QKeyEvent press(QEvent::KeyPress, which, Qt::NoModifier);
        QApplication::sendEvent(sub, &press);
    };
    for (int i = 0; i < 10; ++i) {
        key(Qt::Key_Right);
        key(Qt::Key_Down);
    }
    EXPECT_EQ(sub->geometry(), QRect(20, 20, 330, 220));
    for (int i = 0; i < 40; ++i) {
        key(Qt::Key_Left);
        key(Qt::Key_Up);
    }
    EXPECT_EQ(sub->geometry(), QRect(20, 20, 200, 150));
    key(Qt::Key_Return);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    sub->resize(500, 400);
    EXPECT_EQ(sub->size(), QSize(500, 400)) << "the sizing has ended: the code's size stands";
}

TEST(WindowSizeLimiterSubWindow, FollowsTheWindowIntoAnotherSubWindow)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* window = new QWidget;
    auto* limiter = new WindowSizeLimiter(window);
    EXPECT_EQ(limiter->OuterWindow(), window) << "a window without parent is its own outer window";
    QMdiSubWindow* first = area.addSubWindow(window);
    first->show();
    EXPECT_EQ(limiter->OuterWindow(), first);

    auto* second = new QMdiSubWindow;
    area.addSubWindow(second);
    second->setWidget(window);
    second->show();
    second->setGeometry(0, 0, 300, 200);
    EXPECT_EQ(limiter->OuterWindow(), second);

    limiter->SetMaxWidth(twipsX(320));
    dragFrame(second, pointOn(second, Edge::Right), {100, 0});
    EXPECT_EQ(second->width(), 320);
    first->setGeometry(0, 300, 300, 200);
    dragFrame(first, pointOn(first, Edge::Right), {100, 0});
    EXPECT_EQ(first->width(), 400) << "the sub-window left behind is no longer limited";
}

TEST(WindowSizeLimiterSubWindow, ASizeGripInTheWindowIsLimited)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* window = new QWidget;
    auto* grip = new QSizeGrip(window);
    auto* limiter = new WindowSizeLimiter(window);
    limiter->SetMaxWidth(twipsX(350));
    limiter->SetMaxHeight(twipsY(250));
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->show();
    sub->setGeometry(10, 10, 300, 200);
    grip->move(window->width() - grip->width(), window->height() - grip->height());
    grip->show();

    const QPoint inside(grip->width() / 2, grip->height() / 2);
    const QPoint start = grip->mapToGlobal(inside);
    const QPoint end = start + QPoint(200, 200);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), QPointF(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grip, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip->mapFromGlobal(end)), QPointF(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(grip->mapFromGlobal(end)), QPointF(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &release);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sub->geometry(), QRect(10, 10, 350, 250));
}

// A top-level window: the window system's resizes (the user's) are limited, the code's stand.
TEST(WindowSizeLimiterTopLevel, ResizesFromTheWindowSystemAreLimited)
{
    QWidget window;
    window.resize(300, 200);
    WindowSizeLimiter limiter(&window);
    limiter.SetMinWidth(twipsX(200));
    limiter.SetMinHeight(twipsY(150));
    limiter.SetMaxWidth(twipsX(400));
    limiter.SetMaxHeight(twipsY(260));
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(limiter.OuterWindow(), &window);
    const QSize border = window.frameGeometry().size() - window.size();

    struct Case {
        QSize asked, expected; // outer sizes
    };
    const Case cases[] = {
        {{350, 220}, {350, 220}},
        {{800, 700}, {400, 260}},
        {{50, 40}, {200, 150}},
        {{100, 250}, {200, 250}},
    };
    for (const Case& c : cases) {
        window.windowHandle()->resize(c.asked - border);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.frameGeometry().size(), c.expected) << c.asked.width() << "x" << c.asked.height();
        EXPECT_EQ(window.windowHandle()->size(), c.expected - border);
    }

    window.resize(700, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(700, 600));
    window.resize(20, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(20, 30));

    limiter.SetLimitSize(false);
    window.windowHandle()->resize(QSize(900, 700) - border);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(900, 700) - border);
}

} // namespace
