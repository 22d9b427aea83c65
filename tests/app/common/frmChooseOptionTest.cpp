/*
 * Opens a pop-up menu and drives it from inside its own wait, checking its layout, its highlight
 * and the number that Display returns. Display comes back after the menu has closed, so
 * displayAndDo lets a timer run a test's steps once the menu stands at full height, and those
 * steps end with something that closes it. Lines are known by position: captions fill 0 to 6, the
 * close line is 10, and -1 stands both for no highlight and for no choice. A position with an
 * empty caption keeps its number but takes no room.
 */
#include "app/common/frmChooseOption.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Captions = std::array<QString, frmChooseOption::kOptions>;

// Runs `whileOpen` once the menu has unrolled and waits for the choice.
int16_t displayAndDo(frmChooseOption& menu, const Captions& captions, std::function<void()> whileOpen,
                     const std::array<QPixmap, frmChooseOption::kOptions>& pictures = {})
{
    // With an interval of zero the timer fires whenever the event loop has nothing else waiting,
    // so the height is looked at again between the unrolling steps.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &menu, [&] {
        if (!menu.isVisible() || menu.HeightTwips() != menu.FullHeight())
            return;
        // Stopping comes first so that the steps run once, even if the event loop turns while they
        // are under way. It also leaves the timer inactive as the sign that the menu did open,
        // which is checked after Display returns.
        poll.stop();
        whileOpen();
    });
    poll.start();
    const int16_t result = menu.Display(captions, pictures);
    EXPECT_FALSE(poll.isActive()) << "the menu never opened";
    return result;
}

QColor background(const QWidget* panel)
{
    return panel->palette().color(QPalette::Window);
}

QColor systemColour(uint32_t index)
{
    // The flag joined to an index gives a colour number that stands for a system colour, so the
    // tests name colours by their role and hold no fixed values.
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

int pixelsY(int twips)
{
    return ui::TwipsToPixelsY(twips);
}

} // namespace

TEST(frmChooseOption, GivenOptionsStandWithoutGapsAndTheMenuUnrollsToItsFullHeight)
{
    frmChooseOption menu;
    // Positions 1 and 3 are the given lines. The blanks around &Load must be gone from the caption
    // that is shown.
    const Captions captions{"", "  &Load ", "", "&Save", "", "", ""};
    const int16_t expectedHeight = menu.GetFullHeight(captions);
    const int frame = static_cast<int>(2 * menu.frameWidth() * ui::TwipsPerPixelY()); // outer less inner
    EXPECT_EQ(expectedHeight, 375 * 2 + 60 + 375 + frame);
    // The menu grows from a height of 10 in steps of 200. A remainder here means that whole steps
    // would miss the full height, so the exact match that displayAndDo waits for is reached
    // through a shortened last step.
    EXPECT_NE((expectedHeight - 10) % 200, 0) << "the last unrolling step is a shorter one";

    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    const QImage closePicture = ui::Picture("close", QSize(16, 16)).toImage();
    const int16_t result =
        displayAndDo(menu, captions,
                     [&] {
                         EXPECT_EQ(menu.HeightTwips(), expectedHeight);
                         EXPECT_EQ(menu.FullHeight(), expectedHeight);
                         EXPECT_EQ(menu.InnerHeightTwips(), expectedHeight - frame);
                         EXPECT_EQ(menu.pnlMenuOption[1]->Caption(), "&Load");
                         const int top = menu.frameWidth();
                         EXPECT_EQ(menu.pnlMenuOption[1]->y(), top);
                         // Position 3 starts a single line height below position 1, because the
                         // hidden position 2 between them takes no room.
                         EXPECT_EQ(menu.pnlMenuOption[3]->y(), top + pixelsY(375));
                         EXPECT_EQ(menu.pnlMenuPicture[3]->y(), top + pixelsY(375));
                         for (int i : {0, 2, 4, 5, 6, 7, 8, 9}) {
                             EXPECT_TRUE(menu.pnlMenuOption[static_cast<size_t>(i)]->isHidden()) << i;
                             EXPECT_TRUE(menu.pnlMenuPicture[static_cast<size_t>(i)]->isHidden()) << i;
                         }
                         // The given lines end at 750. The separator's two strokes lie 30 and 45
                         // below that, and the close line starts 60 below it, at 810.
                         EXPECT_EQ(menu.lineCloseDark->y(), top + pixelsY(750 + 30));
                         EXPECT_EQ(menu.lineCloseLight->y(), top + pixelsY(750 + 45));
                         EXPECT_EQ(menu.pnlMenuOption[10]->y(), top + pixelsY(810));
                         EXPECT_EQ(menu.pnlMenuOption[10]->Caption(), "Close Men&u");
                         EXPECT_EQ(menu.pnlMenuOption[1]->x(), menu.pnlMenuPicture[1]->width() + top);
                         EXPECT_EQ(menu.pnlMenuOption[1]->x() + menu.pnlMenuOption[1]->width(), menu.width() - top);
                         EXPECT_FALSE(menu.imgMenuPicture[1]->pixmap().isNull());
                         // The pictures passed in below are set at position 1 and null elsewhere,
                         // so the line at 3 keeps its caption but has no picture.
                         EXPECT_TRUE(menu.imgMenuPicture[3]->pixmap().isNull());
                         EXPECT_EQ(menu.imgMenuPicture[1]->width(), ui::TwipsToPixelsX(240));
                         EXPECT_EQ(menu.imgMenuPicture[10]->pixmap().toImage(), closePicture);
                         testsupport::SaveWindowShot(menu, "option-chooser");
                         QTest::keyClick(menu.picFocusHolder, Qt::Key_L);
                     },
                     {QPixmap(), picture});
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(menu.isVisible());
    // Once closed, the menu is back at the height it unrolls from, and Tag keeps the choice as
    // text.
    EXPECT_EQ(menu.HeightTwips(), 10);
    EXPECT_TRUE(menu.Tag == "1");
}

TEST(frmChooseOption, ArrowKeysWrapAndSkipHiddenLinesAndEnterChoosesTheHighlightedLine)
{
    frmChooseOption menu;
    const Captions captions{"", "&Export", "&Load", "", "&Save", "", ""};
    const QColor rest = systemColour(ui::scButtonFace);
    const QColor lit = systemColour(ui::scActiveTitleBar);
    EXPECT_EQ(displayAndDo(menu, captions,
                           [&] {
                               EXPECT_EQ(menu.Highlighted(), -1);
                               struct Step {
                                   Qt::Key key;
                                   int line;
                               };
                               for (const Step s : {Step{Qt::Key_Down, 1}, Step{Qt::Key_Down, 2}, Step{Qt::Key_Down, 4},
                                                    Step{Qt::Key_Down, 10}, Step{Qt::Key_Down, 1}, Step{Qt::Key_Up, 10},
                                                    Step{Qt::Key_Up, 4}, Step{Qt::Key_Up, 2}}) {
                                   QTest::keyClick(menu.picFocusHolder, s.key);
                                   EXPECT_EQ(menu.Highlighted(), s.line);
                               }
                               EXPECT_EQ(background(menu.pnlMenuOption[2]), lit);
                               EXPECT_EQ(background(menu.pnlMenuPicture[2]), lit);
                               EXPECT_EQ(menu.pnlMenuOption[2]->palette().color(QPalette::WindowText),
                                         systemColour(ui::scTitleBarText));
                               EXPECT_EQ(background(menu.pnlMenuOption[4]), rest);
                               QTest::keyClick(menu.picFocusHolder, Qt::Key_Return);
                           }),
              2);

    // Up from no highlight goes to the close line, and Enter there closes without a choice.
    EXPECT_EQ(displayAndDo(menu, captions,
                           [&] {
                               QTest::keyClick(&menu, Qt::Key_Up);
                               EXPECT_EQ(menu.Highlighted(), 10);
                               QTest::keyClick(&menu, Qt::Key_Enter);
                           }),
              -1);
}

TEST(frmChooseOption, LettersChooseTheirLineAndTheCloseLinesLetterClosesTheMenu)
{
    frmChooseOption menu;
    // The marked character picks the line but is not the result: &3 stands at position 6, so
    // pressing 3 returns 6.
    const Captions captions{"&Export", "&Load", "&Save", "", "", "", "&3: Jingle"};
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int16_t result;
    };
    // One menu serves all four keys in turn, so it also has to open properly after an earlier
    // choice. Shift does not matter to a letter, and U is the letter marked in the close line's
    // caption, hence -1.
    for (const Case c : {Case{Qt::Key_L, Qt::NoModifier, 1}, Case{Qt::Key_S, Qt::ShiftModifier, 2},
                         Case{Qt::Key_U, Qt::NoModifier, -1}, Case{Qt::Key_3, Qt::NoModifier, 6}}) {
        EXPECT_EQ(displayAndDo(menu, captions, [&] { QTest::keyClick(menu.picFocusHolder, c.key, c.modifiers); }),
                  c.result)
            << c.key;
    }
    // Keys that match nothing, and the keypad's digits, are ignored; Escape closes.
    EXPECT_EQ(displayAndDo(menu, captions,
                           [&] {
                               QTest::keyClick(menu.picFocusHolder, Qt::Key_Q);
                               QTest::keyClick(menu.picFocusHolder, Qt::Key_3, Qt::KeypadModifier);
                               QTest::keyClick(menu.picFocusHolder, Qt::Key_F5);
                               EXPECT_TRUE(menu.isVisible());
                               QTest::keyClick(menu.picFocusHolder, Qt::Key_Escape);
                           }),
              -1);
}

TEST(frmChooseOption, WithNoOptionsOnlyTheCloseLineIsShown)
{
    frmChooseOption menu;
    const Captions none{};
    // Enter has no highlighted line to choose here, so it has to close the menu with -1 just as
    // Escape does.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        EXPECT_EQ(displayAndDo(menu, none,
                               [&] {
                                   for (int i = 0; i < 10; ++i)
                                       EXPECT_TRUE(menu.pnlMenuOption[static_cast<size_t>(i)]->isHidden());
                                   EXPECT_FALSE(menu.pnlMenuOption[10]->isHidden());
                                   EXPECT_EQ(menu.pnlMenuOption[10]->y(), menu.frameWidth() + pixelsY(60));
                                   EXPECT_EQ(menu.HeightTwips(), menu.GetFullHeight(none));
                                   QTest::keyClick(menu.picFocusHolder, key);
                               }),
                  -1);
    }
}

TEST(frmChooseOption, TheMouseHighlightsTheLineUnderItAndAClickChoosesIt)
{
    frmChooseOption menu;
    const Captions captions{"&Export", "&Load", "&Save", "", "", "", ""};
    const QColor rest = systemColour(ui::scButtonFace);
    const QColor lit = systemColour(ui::scActiveTitleBar);
    EXPECT_EQ(displayAndDo(menu, captions,
                           [&] {
                               // The move is sent straight to a widget, so the real pointer's
                               // place plays no part. The same event serves for both targets,
                               // since its point is measured from whichever widget receives it.
                               QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                                                Qt::NoButton, Qt::NoModifier);
                               QApplication::sendEvent(menu.pnlMenuOption[1], &move);
                               EXPECT_EQ(menu.Highlighted(), 1);
                               EXPECT_EQ(background(menu.pnlMenuOption[1]), lit);
                               QApplication::sendEvent(menu.imgMenuPicture[2], &move);
                               EXPECT_EQ(menu.Highlighted(), 2);
                               EXPECT_EQ(background(menu.pnlMenuOption[1]), rest);
                               EXPECT_EQ(background(menu.pnlMenuPicture[2]), lit);
                               QTest::mouseClick(menu.pnlMenuOption[2], Qt::LeftButton);
                           }),
              2);
    // The picture panel and the image on it count as part of their line, so a click there gives
    // the same result as one on the caption.
    EXPECT_EQ(displayAndDo(menu, captions, [&] { QTest::mouseClick(menu.pnlMenuPicture[0], Qt::LeftButton); }), 0);
    EXPECT_EQ(displayAndDo(menu, captions, [&] { QTest::mouseClick(menu.imgMenuPicture[10], Qt::LeftButton); }), -1);
}

TEST(frmChooseOption, ClickingElsewhereRollsTheMenuUpWithoutAChoice)
{
    frmChooseOption menu;
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    const Captions captions{"&Export", "&Load", "&Save", "", "", "", ""};
    EXPECT_EQ(displayAndDo(menu, captions,
                           [&] {
                               // The menu is made active first, and that is asserted, because it
                               // rolls up on losing activation and could not lose what it never
                               // had.
                               QApplication::setActiveWindow(&menu);
                               ASSERT_TRUE(menu.isActiveWindow());
                               QApplication::setActiveWindow(&elsewhere);
                           }),
              -1);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(menu.Tag.isEmpty());
}

TEST(frmChooseOption, TheSharedInstanceOpensAtItsDesignPlaceAndAnOwnInstanceWhereItIsPut)
{
    frmChooseOption& shared = frmChooseOption::Shared();
    EXPECT_EQ(&shared, &frmChooseOption::Shared());
    const Captions captions{"&1: Song", "", "&3: Jingle", "", "", "", ""};
    EXPECT_EQ(displayAndDo(shared, captions,
                           [&] {
                               EXPECT_EQ(shared.pos(), QPoint(ui::TwipsToPixelsX(45), ui::TwipsToPixelsY(45)));
                               EXPECT_EQ(shared.width(), ui::TwipsToPixelsX(2505));
                               EXPECT_TRUE(shared.windowFlags() & Qt::WindowStaysOnTopHint);
                               EXPECT_TRUE(shared.windowFlags() & Qt::FramelessWindowHint);
                               QTest::keyClick(shared.picFocusHolder, Qt::Key_3);
                           }),
              2);

    frmChooseOption own;
    own.Place(1500, 3000, 3030);
    EXPECT_EQ(displayAndDo(own, captions,
                           [&] {
                               EXPECT_EQ(own.pos(), QPoint(ui::TwipsToPixelsX(1500), ui::TwipsToPixelsY(3000)));
                               EXPECT_EQ(own.width(), ui::TwipsToPixelsX(3030));
                               // The lines take the width the caller gave.
                               const auto* line = own.pnlMenuOption[0];
                               EXPECT_EQ(line->x() + line->width(), own.width() - own.frameWidth());
                               QTest::keyClick(own.picFocusHolder, Qt::Key_1);
                           }),
              0);
    // Closing puts the instance back at its design place, so Place has to be called again before a
    // later display that needs a place of its own.
    EXPECT_EQ(own.pos(), QPoint(ui::TwipsToPixelsX(45), ui::TwipsToPixelsY(45))) << "unloaded";
}

TEST(frmChooseOption, UnattendedTheMenuIsNotShownAndClosesWithoutAChoice)
{
    ui::SetUnattended(true);
    frmChooseOption menu;
    // No timer is set up to close a menu here, so Display has to return by itself; if it waited
    // for a choice, the test would not end.
    EXPECT_EQ(menu.Display({"&Export", "&Load", "", "", "", "", ""}), -1);
    EXPECT_FALSE(menu.isVisible());
}
