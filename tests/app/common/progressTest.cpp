/*
 * Drives the progress window by writing captions into Min, Max and Display, then reads the
 * percentage and colour that end up in FloodPanel. Other tests switch CancelOption and send
 * clicks, keys or a close request, checking how the button, the option and the window's height
 * follow each other. Painting is observed through an event filter, because the window must repaint
 * without help from an event loop. The range has to be set before Display, as it is the new
 * position that the tests expect to move the bar.
 */
#include "app/common/progress.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Counts from the moment the filter is installed, so paints handled before that are not in it.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false below lets the event go on to the widget, so counting does not suppress
        // the painting itself.
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Takes text rather than numbers, so that a test can also pass captions that are empty or not
// numeric.
void setRange(progress& window, const QString& low, const QString& high)
{
    window.Min->setText(low);
    window.Max->setText(high);
}

// Adds 420 twips to the inner height, so an expected 1155 means 735 inside and 1650 means 1230.
int outerHeightTwips(const progress& window)
{
    // The window's inner height plus the frame and title the outer size includes.
    return static_cast<int>(ui::PixelsToTwipsY(window.height())) + 2 * 60 + 300;
}

} // namespace

TEST(progress, LoadsShortOnTopWithTheProgramsTitleAndNoCancel)
{
    // Set before the window is built, since the title is expected on it straight after
    // construction.
    ui::SetAppTitle("Sonavel");
    progress window;
    EXPECT_EQ(window.windowTitle(), "Sonavel");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window.CancelOption);
    // The window is not shown in this test, so isVisible would be false in any case; isVisibleTo
    // asks whether the button would appear along with the window.
    EXPECT_FALSE(window.cmdCancel->isVisibleTo(&window));
    EXPECT_FALSE(window.cmdCancel->isEnabled());
    EXPECT_EQ(outerHeightTwips(window), 1155);
    EXPECT_EQ(window.cmdCancel->text(), "Cancel");
    // findChild searches by object name, so this holds only while the label's object name is
    // Display too.
    EXPECT_EQ(window.findChild<CaptionLabel*>("Display"), window.Display);
    EXPECT_EQ(window.FloodPanel->FloodPercent(), 0);
}

TEST(progress, DisplayMovesTheBarWithinTheRangeAndColoursItFromRedToBlue)
{
    struct Case {
        const char* low;
        const char* high;
        const char* position;
        int percent;
        uint32_t colour; // 0x00BBGGRR
    };
    // The share of the range is limited to 0..100 and rounded to a whole percentage, halves going
    // to the even neighbour. The colour is mixed from that rounded figure: at 25 %, red is 191.25
    // -> 191 (BF) and blue 63.75 -> 64 (40).
    const Case cases[] = {
        {"0", "8", "4", 50, 0x800080},            // half way: red 128, blue 128
        {"0", "3", "1", 33, 0x5400AB},            // 33.3 rounds down; red 170.85 -> 171, blue 84.15 -> 84
        {"0", "8", "8", 100, 0xFF0000},           // pure blue
        {"10", "10", "7", 0, 0x0000FF},           // no range: 0 % whatever the position
        {"10", "20", "5", 0, 0x0000FF},           // below the range
        {"0", "10", "25", 100, 0xFF0000},         // above the range
        {"0", "200", "1", 0, 0x0000FF},           // 0.5 % goes to the even neighbour, 0
        {"0", "200", "3", 2, 0x0500FA},           // 1.5 % goes to 2: red 249.9 -> 250, blue 5.1 -> 5
        {"", "abc", "7 items", 0, 0x0000FF},      // captions that are not numbers read as 0
        {"0", "4 steps", "1 of 4", 25, 0x4000BF}, // numbers at the start of a caption count
        {"-5", "5", "0", 50, 0x800080},
    };
    for (const Case& c : cases) {
        // A new window for each case keeps the last percentage of one case out of the next.
        progress window;
        setRange(window, "0", "100");
        window.Display->setText("50"); // away from 0, so that every case moves the bar
        setRange(window, c.low, c.high);
        window.Display->setText(c.position);
        SCOPED_TRACE(QStringLiteral("%1..%2 at %3").arg(c.low, c.high, c.position).toStdString());
        EXPECT_EQ(window.FloodPanel->FloodPercent(), c.percent);
        EXPECT_EQ(window.LastPercentage(), c.percent);
        EXPECT_EQ(window.FloodPanel->FloodColor(), c.colour);
    }
}

TEST(progress, TheSamePercentageTwiceLeavesTheBarButRepaintsIt)
{
    progress window;
    window.Show();
    setRange(window, "0", "100");
    window.Display->setText("40");
    // At 40 %, red is 153 (99) and blue 102 (66).
    EXPECT_EQ(window.FloodPanel->FloodColor(), 0x660099u);

    // Neither assignment recolours the bar by itself; the colour is chosen only when the
    // percentage changes.
    window.FixedColourBar = true;
    window.BarColour = 0x00FF00;
    PaintCounter counter;
    window.FloodPanel->installEventFilter(&counter);
    window.Display->setText("40.2"); // still 40 %
    EXPECT_EQ(window.FloodPanel->FloodPercent(), 40);
    EXPECT_EQ(window.FloodPanel->FloodColor(), 0x660099u) << "an unchanged percentage keeps its colour";
    EXPECT_GE(counter.paints, 1) << "the bar is repainted at once";

    window.Display->setText("41");
    EXPECT_EQ(window.FloodPanel->FloodColor(), 0x00FF00u) << "a fixed colour bar takes BarColour";
}

TEST(progress, CancelOptionShowsTheButtonAndTheUserTurnsItOff)
{
    progress window;
    window.Show();
    // Switching the option on makes the window 495 twips taller, from 1155 to 1650, to hold the
    // button.
    window.CancelOption = true;
    EXPECT_TRUE(window.CancelOption);
    EXPECT_TRUE(window.cmdCancel->isVisible());
    EXPECT_TRUE(window.cmdCancel->isEnabled());
    EXPECT_EQ(outerHeightTwips(window), 1650);

    // A user's cancel only clears the option and disables the button. Hiding the button and
    // shrinking the window happen when the program sets the option to false, as further down.
    QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(window.CancelOption);
    EXPECT_TRUE(window.cmdCancel->isVisible()) << "the disabled button stays in sight";
    EXPECT_FALSE(window.cmdCancel->isEnabled());
    EXPECT_EQ(outerHeightTwips(window), 1650) << "the window keeps its height";
    EXPECT_TRUE(window.isVisible());

    window.CancelOption = true;
    EXPECT_TRUE(window.cmdCancel->isEnabled());
    window.CancelOption = false;
    EXPECT_FALSE(window.cmdCancel->isVisible());
    EXPECT_EQ(outerHeightTwips(window), 1155);
}

TEST(progress, AnyKeyCancelsOnlyWhileCancellingIsOffered)
{
    progress window;
    window.Show();
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_TRUE(window.isVisible()) << "keys do nothing to a window without Cancel";
    EXPECT_FALSE(window.cmdCancel->isVisible());

    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Return}) {
        // Needed in each pass: the key before it cleared the option and disabled the button, and a
        // disabled button cannot take the focus.
        window.CancelOption = true;
        window.cmdCancel->setFocus();
        QTest::keyClick(window.cmdCancel, key);
        EXPECT_FALSE(window.CancelOption) << key;
        EXPECT_TRUE(window.isVisible());
    }
    window.CancelOption = true;
    // The close request is turned into a cancel and refused, so the window stays on screen.
    window.close();
    EXPECT_FALSE(window.CancelOption) << "closing the window asks to stop";
    EXPECT_TRUE(window.isVisible());
}

TEST(progress, TheMessageRepaintsEachTimeItChanges)
{
    progress window;
    window.Show();
    PaintCounter counter;
    window.lblCaption->installEventFilter(&counter);
    window.lblCaption->setText("Removing old information...");
    window.lblCaption->setText("Validating Globally Unique IDentifiers (GUIDs)...");
    // Exactly two, one for each text; merely scheduled paints would still be waiting here and the
    // count would be 0.
    EXPECT_EQ(counter.paints, 2) << "painted without waiting for the event loop";
    EXPECT_EQ(window.lblCaption->text(), "Validating Globally Unique IDentifiers (GUIDs)...");
}

TEST(progress, TheSharedWindowLivesUntilItIsUnloaded)
{
    progress& first = progress::Shared();
    first.CancelOption = true;
    EXPECT_EQ(&progress::Shared(), &first);
    // Ends the life of the window behind first, so that reference must not be used from here on.
    progress::UnloadShared();
    progress& second = progress::Shared();
    EXPECT_FALSE(second.CancelOption) << "a fresh window after unloading";
    progress::UnloadShared();
    progress::UnloadShared(); // unloading an unloaded window does nothing
}

TEST(progress, SetNonFloaterLeavesThePlaceAndTheTopLayer)
{
    progress window;
    window.Show();
    const QRect before = window.geometry();
    // Qt hides a window whose flags are changed, so it has to be shown again and put back in its
    // place.
    window.SetNonFloater();
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
}

TEST(progress, IsNeverShownInAnUnattendedRun)
{
    // Unattended, Show leaves the window hidden, yet the captions still move the bar (2 of 4 gives
    // 50 %) and CancelOption keeps its value.
    ui::SetUnattended(true);
    progress window;
    window.CancelOption = true;
    window.Show();
    EXPECT_FALSE(window.isVisible());
    setRange(window, "0", "4");
    window.Display->setText("2");
    EXPECT_EQ(window.FloodPanel->FloodPercent(), 50);
    EXPECT_TRUE(window.CancelOption);
}
