/*
 * Drives the progress window with GoogleTest and checks its design layout, its percentage bar, and
 * where it appears and disappears. With a main MDI area set in the program state, Show puts the
 * window in a child frame of that area; without one it is a window of its own at the corner of the
 * screen. Unload is the counterpart of Show: it hides the window, drops the stay-on-top hint and
 * makes closing possible again. Several tests use the one instance behind Shared, which outlives a
 * test, while others own a window so that they can destroy it at a chosen moment.
 */
#include "app/playout/frmPlayoutProgress.h"

#include "app/common/ProgramState.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class PlayoutProgressTest : public ::testing::Test {};

// The two axes are converted separately because the pixel density may differ between them.
QPoint twipsPoint(int left, int top)
{
    return QPoint(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top));
}

// Tries to close the window as its close box does.
bool closeBox(QWidget& window)
{
    // Sending the event directly runs only the window's close handler. QWidget::close would also
    // hide the window on acceptance, so this way the answer can be read without changing what is
    // shown.
    QCloseEvent event;
    QApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

} // namespace

TEST_F(PlayoutProgressTest, LoadsWithItsDesignControls)
{
    frmPlayoutProgress window;
    EXPECT_EQ(window.windowTitle(), "Sonavel - Task Progress");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window.size(), QSize(ui::TwipsToPixelsX(5475), ui::TwipsToPixelsY(810)));
    EXPECT_EQ(ui::NumberFromColour(window.palette().color(QPalette::Window)), 0x00FFC0C0u);
    EXPECT_EQ(window.findChild<QLabel*>("lblCurrentTaskDesc")->text(), "Current Task:");
    EXPECT_EQ(window.lblCurrentTaskDesc->pos(), twipsPoint(120, 120));
    EXPECT_EQ(window.findChild<CaptionLabel*>("lblCurrentTask"), window.lblCurrentTask);
    EXPECT_EQ(window.lblCurrentTask->geometry().topLeft(), twipsPoint(1500, 120));
    EXPECT_EQ(window.progOverallProcess->minimum(), 0);
    EXPECT_EQ(window.progOverallProcess->maximum(), 100);
    EXPECT_EQ(window.progOverallProcess->geometry().topLeft(), twipsPoint(1500, 480));
    // The window is never shown here, so isVisible would be false for every child. isVisibleTo
    // asks whether the box would appear once the window does.
    EXPECT_FALSE(window.rtfText->isVisibleTo(&window));
}

TEST_F(PlayoutProgressTest, TheBarTakesASinglePercentageWithinItsRange)
{
    struct Case {
        float given;
        float kept;
        int shown;
    };
    // The bar keeps the exact float and shows the rounded whole number: 12.5 is kept as it is and
    // shown as 13, while 99.4 shows 99. Values outside 0 to 100 are brought to the nearer end. NaN
    // compares false with everything, so it needs its own path to 0.
    const Case cases[] = {
        {0, 0, 0},
        {12.5f, 12.5f, 13},
        {99.4f, 99.4f, 99},
        {100, 100, 100},
        {-3, 0, 0},
        {250, 100, 100},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {std::numeric_limits<float>::infinity(), 100, 100},
    };
    frmPlayoutProgress window;
    for (const Case& c : cases) {
        window.progOverallProcess->SetValue(c.given);
        EXPECT_FLOAT_EQ(window.progOverallProcess->Value(), c.kept) << c.given;
        EXPECT_EQ(window.progOverallProcess->value(), c.shown) << c.given;
    }
}

TEST_F(PlayoutProgressTest, ANewTaskTextLetsPendingEventsRun)
{
    frmPlayoutProgress& window = frmPlayoutProgress::Shared();
    window.Show();
    bool ran = false;
    const QObject context; // the shared window outlives the test: a call still waiting is dropped with `ran`
    QTimer::singleShot(0, &context, [&] { ran = true; });
    // Nothing in this test runs the event loop, so the zero timer can only fire from inside
    // setText. A long operation that updates its task text relies on this to keep the window
    // painted.
    window.lblCurrentTask->setText("Writing Monday");
    EXPECT_TRUE(ran) << "the caller's loop did not let events run: the text change did";
    EXPECT_EQ(window.lblCurrentTask->text(), "Writing Monday");
}

TEST_F(PlayoutProgressTest, WithoutAHostItIsAToolWindowAtTheBottomRightOfTheScreen)
{
    frmPlayoutProgress& window = frmPlayoutProgress::Shared();
    window.setWindowTitle("Sending Logs");
    window.Show();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.SubWindow(), nullptr);
    EXPECT_TRUE(window.isWindow());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // frameGeometry includes the title bar and borders, so it is the outer edge that touches the
    // corner of the usable screen area.
    EXPECT_EQ(window.frameGeometry().bottomRight(), area.bottomRight());
    EXPECT_EQ(&frmPlayoutProgress::Shared(), &window);

    EXPECT_FALSE(closeBox(window));
    EXPECT_TRUE(window.isVisible()) << "the user cannot close it";

    // Unload only hides the shared window, so the reference stays valid for the checks that
    // follow.
    window.Unload();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(closeBox(window)) << "after its user unloaded it";
}

TEST_F(PlayoutProgressTest, InsideTheMainWindowItSitsAtTheBottomRightAboveTheOtherChildren)
{
    QMainWindow main;
    QMdiArea* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // A main window barely larger than the progress window.
    main.resize(ui::TwipsToPixelsX(5475) + 60, ui::TwipsToPixelsY(810) + 80);
    main.show();
    QWidget* other = new QWidget;
    area->addSubWindow(other)->show();
    // Show looks here for its host, so the area must be set before the window is shown.
    State().MainMdiArea = area;

    auto window = std::make_unique<frmPlayoutProgress>();
    window->setWindowTitle("Copying Play Logs");
    window->Show();
    QMdiSubWindow* frame = window->SubWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), area);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Copying Play Logs");
    const QWidget* client = area->viewport();
    // QRect::right is the last column inside the rectangle, hence the minus one: a viewport 400
    // wide has its last column at 399.
    EXPECT_EQ(frame->geometry().right(), client->width() - 1);
    EXPECT_EQ(frame->geometry().bottom(), client->height() - 1);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);

    // The close box of the child frame asks the window, which refuses.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());

    // Another child brought forward does not cover it.
    area->setActiveSubWindow(area->subWindowList().constFirst());
    QApplication::processEvents();
    // Stacking order lists the frames from bottom to top, so the last entry is the one in front.
    const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(order.last(), frame);

    window->Unload();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    // After the reset the raw `frame` pointer may no longer be used; the QPointer turns null when
    // the frame is destroyed and can still be asked.
    QPointer<QMdiSubWindow> gone(frame);
    window.reset();
    EXPECT_TRUE(gone.isNull()) << "the child frame goes with the window";
    EXPECT_EQ(area->subWindowList().size(), 1);
}

// Unloaded, the progress window gives the front back to the window its operation was started from,
// unless the operation opened a window of its own meanwhile: that one takes the front, also when
// the progress window had it at the end.
TEST_F(PlayoutProgressTest, UnloadedItGivesTheFrontToTheWindowItsOperationOpenedElseToItsStart)
{
    struct Case {
        const char* what;
        bool opens; // the operation opens a window while the progress window shows
    } cases[] = {{"nothing opened", false}, {"a window opened", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMainWindow main;
        QMdiArea* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(900, 700);
        main.show();
        QMdiSubWindow* start = area->addSubWindow(new QWidget);
        start->show();
        QMdiSubWindow* later = area->addSubWindow(new QWidget);
        later->show();
        // The start window is made active before Show, and `later` was added after it, so a window
        // that merely handed the front to the newest child would fail the first case.
        area->setActiveSubWindow(start);
        State().MainMdiArea = area;
        auto window = std::make_unique<frmPlayoutProgress>();
        window->Show();
        QMdiSubWindow* opened = nullptr;
        if (c.opens) {
            opened = area->addSubWindow(new QWidget);
            opened->show();
            area->setActiveSubWindow(opened);
        }
        // With the front on the progress window itself, Unload cannot simply keep the active
        // window and has to know which other one is due.
        area->setActiveSubWindow(window->SubWindow()); // it is the front at the end
        QApplication::processEvents();
        window->Unload();
        QApplication::processEvents();
        QMdiSubWindow* wanted = c.opens ? opened : start;
        EXPECT_EQ(area->activeSubWindow(), wanted);
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).constLast(), wanted);
        // Destroyed before `main`, which would otherwise delete the hosted window and leave this
        // unique_ptr with a dead pointer.
        window.reset();
        State().MainMdiArea = nullptr;
    }
}

TEST_F(PlayoutProgressTest, DestroyingTheMainWindowTakesTheChildAlong)
{
    auto main = std::make_unique<QMainWindow>();
    QMdiArea* area = new QMdiArea(main.get());
    main->setCentralWidget(area);
    main->show();
    State().MainMdiArea = area;
    // The area owns the frame and the frame owns the window, so the main window's destruction
    // deletes even the shared instance. The QPointer notices that.
    QPointer<frmPlayoutProgress> window(&frmPlayoutProgress::Shared());
    window->Show();
    main.reset();
    State().MainMdiArea = nullptr;
    EXPECT_TRUE(window.isNull());
    frmPlayoutProgress::UnloadShared(); // nothing left to unload
}

TEST_F(PlayoutProgressTest, AnUnattendedRunNeverShowsIt)
{
    ui::SetUnattended(true);
    frmPlayoutProgress& window = frmPlayoutProgress::Shared();
    window.Show();
    // The caller's updates must go on working on a hidden window, since operations make them
    // without asking whether anyone is watching.
    window.lblCurrentTask->setText("Sending");
    window.progOverallProcess->SetValue(50);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PlayoutProgressTest, TheHiddenRichTextBoxGivesThePlainText)
{
    frmPlayoutProgress window;
    // The closing \par leaves a line end after the text, which the comparison trims away.
    window.rtfText->SetTextRTF(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Hello {\b World}\par})");
    EXPECT_EQ(window.rtfText->Text().trimmed(), "Hello World");
}
