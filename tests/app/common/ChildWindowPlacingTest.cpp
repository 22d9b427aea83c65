#include "app/common/ChildWindowPlacing.h"
#include "app/common/ProgramState.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ChildWindowPlacingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = std::make_unique<QMdiArea>();
        area->resize(800, 600);
        area->show();
        State().MainMdiArea = area.get();
    }
    void TearDown() override
    {
        State().MainMdiArea = nullptr;
        area.reset();
    }
    // A window in the area, deleting itself (and its frame) on close.
    QWidget* placedWindow(QMdiSubWindow*& frame)
    {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        ChildWindowPlacing::Show(window, frame);
        return window;
    }

    std::unique_ptr<QMdiArea> area;
};

TEST_F(ChildWindowPlacingTest, ShowPutsAWindowIntoTheAreaOnceAndTheFrameFollowsItsDeleteOnClose)
{
    for (const bool deleteOnClose : {true, false}) {
        SCOPED_TRACE(deleteOnClose);
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        QMdiSubWindow* frame = nullptr;
        ChildWindowPlacing::Show(window, frame);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->widget(), window);
        EXPECT_EQ(ChildWindowPlacing::FrameOf(window), frame);
        EXPECT_EQ(frame->testAttribute(Qt::WA_DeleteOnClose), deleteOnClose);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(window->isVisible());

        frame->hide();
        QMdiSubWindow* const first = frame;
        ChildWindowPlacing::Show(window, frame);
        EXPECT_EQ(frame, first);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(area->subWindowList().size(), 1);
        delete frame;
    }
}

TEST_F(ChildWindowPlacingTest, ShowLeavesAWindowWithAParentOrWithNoAreaWhereItIs)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    QMdiSubWindow* frame = nullptr;
    ChildWindowPlacing::Show(child, frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(child->parentWidget(), &parent);

    State().MainMdiArea = nullptr;
    QWidget alone;
    ChildWindowPlacing::Show(&alone, frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(ChildWindowPlacing::FrameOf(&alone), nullptr);
    EXPECT_TRUE(alone.isVisible());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(ChildWindowPlacingTest, BringToFrontMakesTheFrameTheActiveSubWindow)
{
    QMdiSubWindow* firstFrame = nullptr;
    QMdiSubWindow* secondFrame = nullptr;
    QWidget* first = placedWindow(firstFrame);
    placedWindow(secondFrame);
    area->setActiveSubWindow(secondFrame);
    ASSERT_EQ(area->activeSubWindow(), secondFrame);

    ChildWindowPlacing::BringToFront(first, firstFrame);
    EXPECT_EQ(area->activeSubWindow(), firstFrame);

    // Without a frame the window is only raised: the area keeps its active sub-window.
    ChildWindowPlacing::BringToFront(first, nullptr);
    EXPECT_EQ(area->activeSubWindow(), firstFrame);
}

TEST_F(ChildWindowPlacingTest, CloseClosesTheFrameOrElseTheWindow)
{
    QMdiSubWindow* frame = nullptr;
    QPointer<QWidget> window = placedWindow(frame);
    QPointer<QMdiSubWindow> kept = frame;
    ChildWindowPlacing::Close(window, frame);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());

    QWidget alone;
    alone.show();
    ChildWindowPlacing::Close(&alone, nullptr);
    EXPECT_FALSE(alone.isVisible());
}

TEST_F(ChildWindowPlacingTest, FixFrameButtonsLeavesNoMaximiseButton)
{
    QMdiSubWindow* frame = nullptr;
    QWidget* window = placedWindow(frame);
    ChildWindowPlacing::FixFrameButtons(window);
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));

    QWidget alone;
    ChildWindowPlacing::FixFrameButtons(&alone);
    EXPECT_EQ(alone.windowFlags(), QWidget().windowFlags());
}

TEST_F(ChildWindowPlacingTest, KeepInsideOnFirstShowMovesTheFrameBackInsideOnlyOnce)
{
    QMdiSubWindow* frame = nullptr;
    QWidget* window = placedWindow(frame);
    frame->resize(200, 100);
    frame->move(700, 550);
    bool placed = false;
    ChildWindowPlacing::KeepInsideOnFirstShow(window, placed);
    EXPECT_TRUE(placed);
    EXPECT_LE(frame->geometry().right(), area->viewport()->width());
    EXPECT_LE(frame->geometry().bottom(), area->viewport()->height());

    frame->move(700, 550);
    ChildWindowPlacing::KeepInsideOnFirstShow(window, placed);
    EXPECT_EQ(frame->pos(), QPoint(700, 550));

    // A window outside the area stays unplaced, so its first showing inside it still counts.
    QWidget alone;
    bool alonePlaced = false;
    ChildWindowPlacing::KeepInsideOnFirstShow(&alone, alonePlaced);
    EXPECT_FALSE(alonePlaced);
}

TEST_F(ChildWindowPlacingTest, ANewClosingWindowIsGoneOnceClosed)
{
    QPointer<QWidget> window = ChildWindowPlacing::NewClosingWindow<QWidget>();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parentWidget(), nullptr);
    window->show();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ChildWindowPlacingTest, FrameOnFirstShowAnswersOnlyTheFirstShowing)
{
    QMdiSubWindow* frame = nullptr;
    QWidget* window = placedWindow(frame);
    bool shownOnce = false;
    EXPECT_EQ(ChildWindowPlacing::FrameOnFirstShow(window, shownOnce), frame);
    EXPECT_TRUE(shownOnce);
    EXPECT_EQ(ChildWindowPlacing::FrameOnFirstShow(window, shownOnce), nullptr);

    QWidget alone;
    bool aloneShownOnce = false;
    EXPECT_EQ(ChildWindowPlacing::FrameOnFirstShow(&alone, aloneShownOnce), nullptr);
    EXPECT_TRUE(aloneShownOnce);
}

// A frame that fits is moved in only as far as it must; one larger than the area goes to its left
// or top edge and shrinks to the area, but no smaller than its minimum.
TEST(ChildWindowPlacingInsideArea, AFrameIsMovedInAndALargeOneShrinksToItsMinimum)
{
    const QSize area(800, 600);
    struct Case {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect inside;
    };
    const Case cases[] = {
        {"inside", {100, 50, 300, 200}, {100, 100}, {100, 50, 300, 200}},
        {"filling the area", {0, 0, 800, 600}, {100, 100}, {0, 0, 800, 600}},
        {"past the right and bottom", {700, 550, 300, 200}, {100, 100}, {500, 400, 300, 200}},
        {"left of and above the area", {-297, -20, 300, 200}, {100, 100}, {0, 0, 300, 200}},
        {"wider and taller, shrinking", {-100, 30, 1097, 700}, {400, 300}, {0, 0, 800, 600}},
        {"wider, its minimum wider still", {-297, 10, 1097, 500}, {1097, 500}, {0, 10, 1097, 500}},
        {"taller, its minimum taller still", {50, 120, 300, 900}, {300, 750}, {50, 0, 300, 750}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChildWindowPlacing::InsideArea(c.frame, c.minimum, area), c.inside) << c.what;
}

// A watched area puts each frame inside its visible part as it is shown, whatever place the window
// gave itself; a fixed window larger than the area lies at its top left with the area's scroll
// bars; a maximised frame is left as it is.
TEST_F(ChildWindowPlacingTest, AWatchedAreaShowsEveryFrameInsideItsVisiblePart)
{
    ChildWindowPlacing::KeepChildrenInside(area.get());
    ChildWindowPlacing::KeepChildrenInside(area.get()); // once is enough
    const QRect visible = area->viewport()->rect();

    auto* saved = new QWidget;
    saved->resize(300, 200);
    QMdiSubWindow* savedFrame = area->addSubWindow(saved);
    savedFrame->move(900, -40); // a place remembered from a larger main window
    savedFrame->show();
    EXPECT_TRUE(visible.contains(savedFrame->geometry())) << savedFrame->x() << "," << savedFrame->y();

    auto* wide = new QWidget;
    wide->setFixedSize(1097, 400);
    QMdiSubWindow* wideFrame = area->addSubWindow(wide);
    wideFrame->move(-297, 20);
    wideFrame->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(wideFrame->pos(), QPoint(0, 20));
    EXPECT_GE(wideFrame->width(), 1097);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());

    auto* big = new QWidget;
    big->setMinimumSize(200, 150);
    QMdiSubWindow* bigFrame = area->addSubWindow(big);
    bigFrame->setGeometry(30, 40, 1200, 900);
    bigFrame->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bigFrame->geometry(), area->viewport()->rect());

    bigFrame->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bigFrame->isMaximized());
}

// A window made at a size keeps it in its first frame (a frame alone would take the window's size
// hint), and a list whose headings need more room is widened to them as far as the area allows.
TEST_F(ChildWindowPlacingTest, AWatchedAreaOpensAWindowAtItsMadeSizeWidenedToItsHeadings)
{
    ChildWindowPlacing::KeepChildrenInside(area.get());
    struct Case {
        int columns;    // of 150 pixels each
        QSize made;     // the size the window is made at
        QSize expected; // the window's size once shown (0 width: the area's width less the frame's)
    };
    for (const Case& c : {Case{2, QSize(591, 366), QSize(591, 366)}, Case{6, QSize(591, 366), QSize(0, 366)},
                          Case{1, QSize(), QSize()}}) {
        SCOPED_TRACE(c.columns);
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* column = new QVBoxLayout(window);
        auto* list = new QTreeWidget(window);
        list->setColumnCount(c.columns);
        list->header()->setStretchLastSection(false);
        for (int i = 0; i < c.columns; ++i)
            list->setColumnWidth(i, 150);
        column->addWidget(list);
        if (c.made.isValid())
            window->resize(c.made);
        const QSize hint = window->sizeHint();
        QMdiSubWindow* frame = nullptr;
        ChildWindowPlacing::Show(window, frame);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const int chrome = frame->width() - window->width();
        if (!c.expected.isValid())
            EXPECT_EQ(window->size(), hint);
        else if (c.expected.width() == 0)
            EXPECT_EQ(QSize(frame->width(), window->height()), QSize(area->viewport()->width(), c.expected.height()))
                << chrome;
        else
            EXPECT_EQ(window->size(), c.expected);
        EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry()));
        frame->close();
        QCoreApplication::processEvents();
    }
}

// A body that scrolls keeps the buttons below it in view of an area lower than the window, and
// shows whole, with nothing to scroll, in an area that holds it.
TEST_F(ChildWindowPlacingTest, AScrollingBodyKeepsTheButtonsBelowItInView)
{
    ChildWindowPlacing::KeepChildrenInside(area.get());
    for (const int height : {600, 1200}) {
        SCOPED_TRACE(height);
        area->resize(800, height);
        QCoreApplication::processEvents();
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* column = new QVBoxLayout(window);
        QVBoxLayout* body = ChildWindowPlacing::ScrollingBody(column);
        auto* tall = new QWidget;
        tall->setMinimumSize(300, 900);
        body->addWidget(tall);
        auto* ok = new QPushButton(QStringLiteral("OK"));
        column->addWidget(ok);
        QMdiSubWindow* frame = nullptr;
        ChildWindowPlacing::Show(window, frame);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QRect seen(ok->mapTo(area->viewport(), QPoint()), ok->size());
        EXPECT_TRUE(area->viewport()->rect().contains(seen))
            << seen.x() << "," << seen.y() << " in " << area->viewport()->height();
        auto* scroller = window->findChild<QAbstractScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(scroller->verticalScrollBar()->maximum() > 0, height < 900);
        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
        EXPECT_GE(tall->height(), 900);
        frame->close();
        QCoreApplication::processEvents();
    }
}

// A window that closes itself (deleted on its close) or is deleted takes its frame with it.
TEST_F(ChildWindowPlacingTest, AWatchedAreaClosesTheFrameOfAWindowThatGoes)
{
    ChildWindowPlacing::KeepChildrenInside(area.get());
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "closed");
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QMdiSubWindow> frame = area->addSubWindow(window);
        frame->show();
        QCoreApplication::processEvents();
        if (deleted)
            delete window;
        else
            window->close();
        for (int pass = 0; pass < 2; ++pass) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(frame.isNull());
        EXPECT_TRUE(area->subWindowList().isEmpty());
    }
}

// Tiling frames whose minimum is larger than their tile still leaves each inside the area.
TEST_F(ChildWindowPlacingTest, TilingKeepsEveryFrameInsideTheArea)
{
    for (int i = 0; i < 3; ++i) {
        QMdiSubWindow* frame = area->addSubWindow(new QWidget);
        frame->setMinimumSize(500, 250);
        frame->show();
    }
    ChildWindowPlacing::Tile(area.get());
    QCoreApplication::processEvents();
    const QRect visible = area->viewport()->rect();
    for (QMdiSubWindow* frame : area->subWindowList())
        EXPECT_TRUE(visible.contains(frame->geometry()))
            << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
}

// Tile Horizontal lays the frames in rows one above another, Tile Vertical in columns side by
// side; four frames make two lines of two; a minimised frame keeps its place.
TEST_F(ChildWindowPlacingTest, TilingHorizontallyMakesRowsAndVerticallyColumns)
{
    const struct {
        Qt::Orientation orientation;
        int frames;
        std::vector<QPoint> places; // each frame's top left, as fractions of the area in tenths
    } cases[] = {
        {Qt::Horizontal, 2, {{0, 0}, {0, 5}}},
        {Qt::Vertical, 2, {{0, 0}, {5, 0}}},
        {Qt::Horizontal, 4, {{0, 0}, {5, 0}, {0, 5}, {5, 5}}},
        {Qt::Vertical, 4, {{0, 0}, {0, 5}, {5, 0}, {5, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.orientation == Qt::Horizontal ? "horizontal " : "vertical ") << c.frames);
        for (QMdiSubWindow* frame : area->subWindowList())
            delete frame;
        QList<QMdiSubWindow*> frames;
        for (int i = 0; i < c.frames; ++i) {
            QMdiSubWindow* frame = area->addSubWindow(new QWidget);
            frame->setMinimumSize(50, 50);
            frame->show();
            frames << frame;
        }
        QMdiSubWindow* icon = area->addSubWindow(new QWidget);
        icon->show();
        icon->showMinimized();
        const QRect iconPlace = icon->geometry();
        ChildWindowPlacing::Tile(area.get(), c.orientation);
        QCoreApplication::processEvents();
        const QSize space = area->viewport()->size();
        const int lines = 2; // two frames make two lines of one, four two lines of two
        for (int i = 0; i < c.frames; ++i) {
            const QRect g = frames[i]->geometry();
            EXPECT_EQ(g.topLeft(), QPoint(space.width() * c.places[size_t(i)].x() / 10,
                                          space.height() * c.places[size_t(i)].y() / 10))
                << "frame " << i;
            const bool rows = c.orientation == Qt::Horizontal;
            const int perLine = c.frames / lines;
            EXPECT_EQ(g.width(), rows ? space.width() / perLine : space.width() / lines) << "frame " << i;
            EXPECT_EQ(g.height(), rows ? space.height() / lines : space.height() / perLine) << "frame " << i;
        }
        EXPECT_TRUE(icon->isMinimized());
        EXPECT_EQ(icon->geometry(), iconPlace);
    }
}

} // namespace
