#include "app/common/ChildWindowPlacing.h"
#include "app/common/ProgramState.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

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

} // namespace
