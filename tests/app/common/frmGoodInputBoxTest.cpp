/*
 * Calls the three input box functions and answers the window they open, checking what is shown,
 * the text given back and the returned flag, which is true for a cancelled box. Each function
 * blocks until its box closes and gives out no pointer to it, so a test first queues its steps
 * with whenShown and then makes the call; the steps find the box among the application's top-level
 * windows. The same window serves for typed text, an editable list, a fixed list and a list with
 * ticks. A scripted answerer or an unattended run takes the place of the window altogether.
 */
#include "app/common/frmGoodInputBox.h"
#include "app/common/modGoodInputBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using modGoodInputBox::GoodInputBox;
using modGoodInputBox::GoodInputBoxCombo;
using modGoodInputBox::GoodInputBoxList;

namespace {

// Returns the first visible box, or null when there is none, so it serves both to reach a box
// during a call and to show that none is left afterwards.
frmGoodInputBox* shownBox()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<frmGoodInputBox*>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Runs `answer` on the box once it is shown (from inside the function's wait).
void whenShown(const std::function<void(frmGoodInputBox&)>& answer)
{
    // The box does not exist yet when this is queued, so the application object serves as context.
    // The function is copied into the call because it runs after whenShown has returned.
    QTimer::singleShot(0, qApp, [answer] {
        frmGoodInputBox* box = shownBox();
        ASSERT_NE(box, nullptr) << "no input box is shown";
        answer(*box);
    });
}

QStringList fiveWeeks()
{
    return {"Week 1", "Week 2", "Week 3", "Week 4", "Week 5"};
}

// Positions count from one and are joined by commas, the same form in which the list function
// takes its preset and gives its result.
QString tickedPositions(const QListWidget& list)
{
    QStringList ticked;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->checkState() == Qt::Checked)
            ticked << QString::number(i + 1);
    }
    return ticked.join(',');
}

} // namespace

TEST(frmGoodInputBox, TextModeShowsTheTrimmedTextsAndGivesBackWhatWasTyped)
{
    whenShown([](frmGoodInputBox& box) {
        EXPECT_EQ(box.windowTitle(), "Create Backup");
        EXPECT_EQ(box.lblCaption->text(), "What is the description for this Backup?");
        EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(box.Text1->isVisible());
        EXPECT_FALSE(box.comboCombo->isVisible());
        EXPECT_FALSE(box.comboList->isVisible());
        EXPECT_FALSE(box.listMulti->isVisible());
        EXPECT_TRUE(box.ReturnText);
        EXPECT_EQ(box.Text1->text(), "Normal Routine Backup");
        EXPECT_EQ(box.Text1->selectedText(), "Normal Routine Backup") << "the whole text is selected";
        EXPECT_EQ(box.TLength->text(), "200");
        // CancelL already reads "1" while nothing has been pressed.
        EXPECT_EQ(box.CancelL->text(), "1");
        // The whole default is selected, so typing replaces it instead of adding to it.
        QTest::keyClicks(box.Text1, "Before the upgrade");
        QTest::mouseClick(box.cmdOK, Qt::LeftButton);
    });
    // Starting from a value that no answer gives shows that the function really writes the result.
    QString result = "stale";
    EXPECT_FALSE(GoodInputBox("  What is the description for this Backup?  ", " Create Backup ",
                              "Normal Routine Backup", 200, result, nullptr, "", true));
    EXPECT_EQ(result, "Before the upgrade");
    EXPECT_EQ(shownBox(), nullptr);
}

TEST(frmGoodInputBox, EveryWayOfClosingGivesItsAnswer)
{
    struct Case {
        const char* how;
        std::function<void(frmGoodInputBox&)> close;
        bool cancelled;
        QString result;
    };
    const Case cases[] = {
        {"OK", [](frmGoodInputBox& b) { QTest::mouseClick(b.cmdOK, Qt::LeftButton); }, false, "Clock A"},
        {"Enter", [](frmGoodInputBox& b) { QTest::keyClick(b.Text1, Qt::Key_Return); }, false, "Clock A"},
        {"Cancel", [](frmGoodInputBox& b) { QTest::mouseClick(b.cmdCancel, Qt::LeftButton); }, true, ""},
        {"Escape", [](frmGoodInputBox& b) { QTest::keyClick(b.Text1, Qt::Key_Escape); }, true, ""},
        {"close box", [](frmGoodInputBox& b) { b.close(); }, true, ""},
    };
    for (const Case& c : cases) {
        // Each way of closing is tried with a modal and with a modeless box, ten calls in all.
        // Cancelling must empty the result even though the box still held the default.
        for (const bool modal : {true, false}) {
            SCOPED_TRACE(std::string(c.how) + (modal ? " modal" : " modeless"));
            whenShown(c.close);
            QString result = "stale";
            EXPECT_EQ(GoodInputBox("Name?", "Copy Clock", "Clock A", 8, result, nullptr, "", modal), c.cancelled);
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(frmGoodInputBox, TheLimitStopsTypingButKeepsALongerDefaultWhole)
{
    whenShown([](frmGoodInputBox& box) {
        EXPECT_EQ(box.Text1->text(), "ABCDEFGHIJ") << "the default is shown whole";
        // This moves the caret to the end without selecting, so K would have to be added to ten
        // characters with a limit of four, and it is refused. Once all is selected, the first
        // digit replaces the text and typing stops at "1234".
        box.Text1->end(false);
        QTest::keyClicks(box.Text1, "K");
        EXPECT_EQ(box.Text1->text(), "ABCDEFGHIJ");
        box.Text1->selectAll();
        QTest::keyClicks(box.Text1, "123456");
        EXPECT_EQ(box.Text1->text(), "1234");
        QTest::keyClick(box.Text1, Qt::Key_Return);
    });
    QString result;
    EXPECT_FALSE(GoodInputBox("Year?", "Ask Year", "ABCDEFGHIJ", 4, result, nullptr, "", true));
    EXPECT_EQ(result, "1234");

    whenShown([](frmGoodInputBox& box) {
        QTest::keyClicks(box.Text1, QString(300, 'x'));
        QTest::keyClick(box.Text1, Qt::Key_Return);
    });
    EXPECT_FALSE(GoodInputBox("Position?", "Block Move/Copy Carts", "", 0, result, nullptr, "", true));
    EXPECT_EQ(result, QString(300, 'x')) << "0 sets no limit";
}

TEST(frmGoodInputBox, APasswordCharacterMasksWithItsFirstCharacter)
{
    whenShown([](frmGoodInputBox& box) {
        EXPECT_EQ(box.Text1->echoMode(), QLineEdit::Password);
        QStyleOptionFrame option;
        option.initFrom(box.Text1);
        // The masking character comes from the style and not from the line edit, so it is asked
        // for in the way the widget asks when it paints itself.
        EXPECT_EQ(box.Text1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, box.Text1), '#');
        QTest::keyClicks(box.Text1, "secret");
        QTest::keyClick(box.Text1, Qt::Key_Return);
    });
    QString result;
    // Two characters are given, of which the first alone masks the text. The result is the plain
    // text, not the mask.
    EXPECT_FALSE(GoodInputBox("Password?", "Log In", "", 0, result, nullptr, "#*", true));
    EXPECT_EQ(result, "secret");
}

TEST(frmGoodInputBox, SuggestionsOfferTheChoicesAndTakeATypedOrPickedText)
{
    whenShown([](frmGoodInputBox& box) {
        EXPECT_TRUE(box.ReturnCombo);
        EXPECT_FALSE(box.ReturnText);
        EXPECT_TRUE(box.comboCombo->isVisible());
        EXPECT_FALSE(box.Text1->isVisible());
        ASSERT_EQ(box.comboCombo->count(), 3);
        EXPECT_EQ(box.comboCombo->itemText(0), "Zed Group");
        EXPECT_EQ(box.comboCombo->itemText(2), "Beta Group") << "kept in the given order";
        // The default is not among the choices, yet it shows, since this list can be edited.
        EXPECT_EQ(box.comboCombo->currentText(), "Abba");
        EXPECT_EQ(box.comboCombo->lineEdit()->selectedText(), "Abba");
        box.comboCombo->setCurrentIndex(2);
        QTest::keyClick(box.comboCombo->lineEdit(), Qt::Key_Return);
    });
    QString result;
    const QStringList groups{"Zed Group", "Alpha Group", "Beta Group"};
    EXPECT_FALSE(GoodInputBoxCombo("Enter the name of a new Artist Group", "Abba", result, "Add To Artist Group",
                                   nullptr, true, groups));
    EXPECT_EQ(result, "Beta Group");

    whenShown([](frmGoodInputBox& box) {
        // A text that matches none of the choices is accepted as typed.
        box.comboCombo->lineEdit()->selectAll();
        QTest::keyClicks(box.comboCombo->lineEdit(), "New Group");
        QTest::mouseClick(box.cmdOK, Qt::LeftButton);
    });
    EXPECT_FALSE(GoodInputBoxCombo("Group?", "Abba", result, "Add", nullptr, true, groups));
    EXPECT_EQ(result, "New Group");
}

TEST(frmGoodInputBox, ChoicesThatAreNotTextsLeaveTheListsEmpty)
{
    // The entries are texts, but a list of variants is a different type from a list of strings and
    // so offers no choices, just like an empty variant or a number.
    const QVariant notTexts = QVariantList{"Week 1", "Week 2"};
    for (const QVariant& choices : {notTexts, QVariant(), QVariant(42)}) {
        whenShown([](frmGoodInputBox& box) {
            EXPECT_EQ(box.comboCombo->count(), 0);
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        });
        QString result;
        EXPECT_FALSE(GoodInputBoxCombo("Group?", "Abba", result, "Add", nullptr, true, choices));
        // With no choices the editable list still holds the default and returns it, whereas the
        // fixed list below has nothing to select and returns an empty text.
        EXPECT_EQ(result, "Abba");

        whenShown([](frmGoodInputBox& box) {
            EXPECT_EQ(box.comboList->count(), 0);
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        });
        EXPECT_FALSE(GoodInputBoxList("Week?", "Week 1", result, "Copy", nullptr, true, choices, false));
        EXPECT_EQ(result, "");
    }
}

TEST(frmGoodInputBox, ASingleChoiceStartsOnTheDefaultOrOnNothing)
{
    struct Case {
        const char* preset;
        int chosen;
        QString result;
    };
    // The match ignores case and the result takes the entry's own spelling: "week 3" finds index 2
    // and gives "Week 3". A default that matches nothing leaves index -1, and OK then returns an
    // empty text without counting as cancelled.
    for (const Case& c : {Case{"week 3", 2, "Week 3"}, Case{"Week 9", -1, ""}, Case{"", -1, ""}}) {
        SCOPED_TRACE(c.preset);
        whenShown([c](frmGoodInputBox& box) {
            EXPECT_TRUE(box.ReturnList);
            EXPECT_TRUE(box.comboList->isVisible());
            EXPECT_FALSE(box.listMulti->isVisible());
            EXPECT_EQ(box.comboList->count(), 5);
            EXPECT_EQ(box.comboList->currentIndex(), c.chosen);
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        });
        QString result = "stale";
        EXPECT_FALSE(GoodInputBoxList("Which Week do you want to copy this to?", c.preset, result,
                                      "Copy Assignment Grid", nullptr, true, fiveWeeks(), false));
        EXPECT_EQ(result, c.result);
    }

    whenShown([](frmGoodInputBox& box) {
        box.comboList->setCurrentIndex(4);
        QTest::mouseClick(box.cmdOK, Qt::LeftButton);
    });
    QString result;
    EXPECT_FALSE(GoodInputBoxList("Week?", "", result, "Copy", nullptr, true, fiveWeeks(), false));
    EXPECT_EQ(result, "Week 5");
}

// An entry may carry a part after a long run of blanks that the list never shows (the restore keeps
// each backup's zip file name there): the list shows what comes before it, as wide as that needs
// within the screen, and the choice gives back the whole entry.
TEST(frmGoodInputBox, AListShowsTheEntriesWithoutTheirHiddenPartsAndGivesBackTheWholeEntry)
{
    const QString blanks(frmGoodInputBox::kHiddenAfterBlanks, QLatin1Char(' '));
    // The three entries cover a hidden part after exactly the required run of blanks, one after
    // twice that run, and two blanks inside a text, which are too few to hide anything.
    const QStringList entries = {"10/03/2024 18:40:51 Weekly backup of the station database, its logs and its reports" +
                                     blanks + "a.zip",
                                 "<Unknown>" + blanks + blanks + "b.zip", "Two  blanks stay"};
    EXPECT_EQ(frmGoodInputBox::ShownPart(entries[1]), "<Unknown>");
    EXPECT_EQ(frmGoodInputBox::ShownPart(entries[2]), "Two  blanks stay");
    whenShown([&entries](frmGoodInputBox& box) {
        QComboBox& list = *box.comboList;
        ASSERT_EQ(list.count(), 3);
        EXPECT_EQ(list.currentIndex(), 1) << "the default, chosen by its whole entry";
        EXPECT_EQ(list.currentText(), "<Unknown>");
        EXPECT_EQ(list.itemText(0), frmGoodInputBox::ShownPart(entries[0]));
        // The popup has to be open and its events handled before its width can be measured.
        list.showPopup();
        QApplication::processEvents();
        const QWidget* popup = list.view()->window();
        const int widest = list.view()->sizeHintForColumn(0);
        EXPECT_GE(popup->width(), widest) << "the longest entry shows whole";
        EXPECT_LE(popup->width(), list.screen()->availableGeometry().width());
        // The entry measured here includes its blanks and file name, so a popup sized by whole
        // entries would fail.
        EXPECT_LT(popup->width(), QFontMetrics(list.font()).horizontalAdvance(entries[1]));
        list.hidePopup();
        list.setCurrentIndex(0);
        QTest::mouseClick(box.cmdOK, Qt::LeftButton);
    });
    QString result;
    // The default is matched against the whole entry with its hidden part, again without regard to
    // case; the upper-case text still finds index 1.
    EXPECT_FALSE(GoodInputBoxList("Select that Backup that you want to restore", entries[1].toUpper(), result,
                                  "Restore from Sonavel Backup", nullptr, true, entries, false));
    EXPECT_EQ(result, entries[0]);
}

// A list whose longest entry needs more than its designed width widens with its window, within the
// screen, so that each entry shows whole in it when chosen; OK keeps its place at the right, the
// prompt the list's width. A list of short entries keeps the designed width.
TEST(frmGoodInputBox, AListIsAsWideAsItsLongestEntryWithinTheScreen)
{
    const QStringList longer = {"03/03/2024 09:15:02 Before the spring clocks",
                                "10/03/2024 18:40:51 Weekly backup of the station database and its logs"};
    const QStringList endless = {QString(400, QLatin1Char('W'))};
    int designed = 0;
    int margin = 0;
    // The short entries have to come first: their box supplies the designed width and the margin
    // beside OK with which the later boxes are compared.
    for (const QStringList& entries : {QStringList{"One", "Two"}, longer, endless}) {
        whenShown([&entries, &endless, &designed, &margin](frmGoodInputBox& box) {
            QComboBox& list = *box.comboList;
            if (designed == 0) {
                designed = box.width();
                margin = box.width() - box.cmdOK->geometry().right();
            }
            EXPECT_EQ(box.width() - box.cmdOK->geometry().right(), margin) << entries.first().toStdString();
            EXPECT_EQ(box.lblCaption->width(), list.width());
            EXPECT_LE(box.frameGeometry().width(), box.screen()->availableGeometry().width());
            if (entries == endless) {
                EXPECT_GT(box.width(), designed) << "as wide as the screen lets it";
            }
            // The endless entry is left out, because 400 wide letters are not expected to fit; for
            // that one the box just has to grow and stay within the screen.
            for (int i = 0; i < list.count() && entries != endless; ++i) {
                list.setCurrentIndex(i);
                QStyleOptionComboBox option;
                option.initFrom(&list);
                // The edit field is the part of the list left for text once the arrow and borders
                // are taken off, so it is this width that must hold the entry.
                const QRect field =
                    list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
                EXPECT_GE(field.width(), list.fontMetrics().horizontalAdvance(list.itemText(i))) << i;
            }
            box.cmdCancel->click();
        });
        QString result;
        GoodInputBoxList("Choose one", QString(), result, "Choose", nullptr, true, entries, false);
    }
}

// A prompt longer than its designed height takes the room it needs: the input and the buttons
// move down and the window grows by as much.
TEST(frmGoodInputBox, ALongPromptPushesTheInputAndTheButtonsDown)
{
    struct Case {
        const char* prompt;
        bool grows;
    };
    const Case cases[] = {{"Short?", false},
                          {"One\n\nTwo\n\nThree\n\nFour: a prompt of many lines, longer than the room the box was "
                           "designed with for its prompt",
                           true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        whenShown([c](frmGoodInputBox& box) {
            const QLabel& prompt = *box.lblCaption;
            // For wrapped text the height needed depends on the width, so the label is asked for
            // the height at the width it really has.
            EXPECT_GE(prompt.height(), prompt.heightForWidth(prompt.width()));
            EXPECT_EQ(prompt.height() > ui::TwipsToPixelsY(1035), c.grows);
            // By design the prompt is 1035 twips high and starts at 120, which ends it at 1155,
            // and the input starts at 1200. The gap of 45 is kept, so a prompt that grows moves
            // the input down by as much. Each part is converted to pixels separately.
            EXPECT_EQ(box.Text1->y(), prompt.height() + ui::TwipsToPixelsY(120) + ui::TwipsToPixelsY(1200 - 1155))
                << "the input keeps its distance below the prompt";
            EXPECT_GT(box.cmdOK->y(), box.Text1->geometry().bottom());
            EXPECT_LE(box.cmdOK->geometry().bottom(), box.height());
            QTest::mouseClick(box.cmdCancel, Qt::LeftButton);
        });
        QString result;
        EXPECT_TRUE(GoodInputBox(c.prompt, "Title", "", 0, result, nullptr, QString(), true));
    }
}

TEST(frmGoodInputBox, MultiSelectTicksThePresetPositionsAndReturnsTheTickedOnes)
{
    struct Case {
        const char* preset;
        const char* ticked;
    };
    // In the last preset x is no number, 0 and -1 lie below the first position and 7 lies beyond
    // the five entries, so all are passed over; the 3 counts despite the blank before it.
    for (const Case& c : {Case{"2,5", "2,5"}, Case{"", ""}, Case{"x,0,7, 3,-1", "3"}}) {
        SCOPED_TRACE(c.preset);
        whenShown([c](frmGoodInputBox& box) {
            EXPECT_TRUE(box.ReturnMultiList);
            EXPECT_TRUE(box.listMulti->isVisible());
            EXPECT_FALSE(box.comboList->isVisible());
            EXPECT_EQ(tickedPositions(*box.listMulti), c.ticked);
            EXPECT_EQ(box.listMulti->currentRow(), 0);
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        });
        QString result = "stale";
        EXPECT_FALSE(
            GoodInputBoxList("Select the styles", c.preset, result, "Edit Clock", nullptr, true, fiveWeeks(), true));
        EXPECT_EQ(result, c.ticked);
    }

    whenShown([](frmGoodInputBox& box) {
        // The buttons sit below the list, and the window ends below them.
        const int listBottom = box.listMulti->geometry().bottom() + 1;
        // The 120 twips are measured from the first pixel row below the list, as bottom() gives
        // the last row that still belongs to it.
        EXPECT_EQ(box.cmdCancel->y(), listBottom + ui::TwipsToPixelsY(120));
        EXPECT_EQ(box.cmdOK->y(), box.cmdCancel->y());
        EXPECT_GE(box.height(), box.cmdOK->geometry().bottom() + 1);
        // The preset ticked position 2, which is item 1. Unticking it and ticking items 0 and 2
        // gives "1,3", with Enter in the list acting as OK.
        box.listMulti->item(1)->setCheckState(Qt::Unchecked);
        box.listMulti->item(0)->setCheckState(Qt::Checked);
        box.listMulti->item(2)->setCheckState(Qt::Checked);
        QTest::keyClick(box.listMulti, Qt::Key_Return);
    });
    QString result;
    EXPECT_FALSE(GoodInputBoxList("Styles?", "2", result, "Edit Clock", nullptr, true, fiveWeeks(), true));
    EXPECT_EQ(result, "1,3");
}

TEST(frmGoodInputBox, AModelessBoxKeepsTheCallerWaitingWhileOtherWindowsWork)
{
    QWidget other;
    other.show();
    bool returned = false;
    bool otherTimerRan = false;
    whenShown([&](frmGoodInputBox& box) {
        EXPECT_FALSE(box.isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // This timer is due before the one that answers the box, so by then it must have run. That
        // shows the wait keeps the event loop turning for other windows.
        QTimer::singleShot(0, &other, [&] { otherTimerRan = true; });
        QTimer::singleShot(5, &box, [&] {
            EXPECT_FALSE(returned) << "still waiting for the box";
            EXPECT_TRUE(otherTimerRan);
            QTest::keyClicks(box.Text1, "Rock Deck");
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        });
    });
    QString result;
    EXPECT_FALSE(GoodInputBox("Enter the name", "Rename Deck", "", 200, result, nullptr, "", false));
    // Set once the call is over, so the check inside the later timer would fail if the function
    // had returned while its box was still open.
    returned = true;
    EXPECT_EQ(result, "Rock Deck");
}

TEST(frmGoodInputBox, TheIconComesFromTheArgumentTheOwnerOrTheBoxItself)
{
    QPixmap red(16, 16), green(16, 16);
    red.fill(Qt::red);
    green.fill(Qt::green);
    const QIcon ownerIcon(red), givenIcon(green);
    QWidget owner;
    owner.setWindowIcon(ownerIcon);
    owner.show();

    struct Case {
        QWidget* owner;
        QIcon icon;
        std::function<void(const QIcon&)> check;
    };
    const Case cases[] = {
        {&owner, QIcon(), [&](const QIcon& i) { EXPECT_EQ(i.cacheKey(), ownerIcon.cacheKey()); }},
        {&owner, givenIcon, [&](const QIcon& i) { EXPECT_EQ(i.cacheKey(), givenIcon.cacheKey()); }},
        {nullptr, QIcon(),
         [&](const QIcon& i) {
             EXPECT_FALSE(i.isNull());
             EXPECT_NE(i.cacheKey(), ownerIcon.cacheKey());
         }},
    };
    for (const Case& c : cases) {
        whenShown([&c](frmGoodInputBox& box) {
            c.check(box.windowIcon());
            EXPECT_EQ(box.palette().color(QPalette::Window),
                      ui::ColourFromNumber(0x00C0FFFF)); // the colour given
            QTest::mouseClick(box.cmdCancel, Qt::LeftButton);
        });
        QString result;
        EXPECT_TRUE(GoodInputBox("Name?", "Title", "", 0, result, c.owner, "", true, 0x00C0FFFF, c.icon));
    }
}

TEST(frmGoodInputBox, AnOwnerClosedDuringTheWaitEndsItAsCancelled)
{
    // The owner is made with new because it is deleted in the middle of the wait. No button is
    // pressed: its destruction alone has to end the call, and the steps must not touch the box
    // afterwards.
    auto* owner = new QWidget;
    owner->show();
    whenShown([owner](frmGoodInputBox&) { delete owner; });
    QString result = "stale";
    EXPECT_TRUE(GoodInputBox("Name?", "Rename", "Rock", 0, result, owner, "", false));
    EXPECT_EQ(result, "");
}

TEST(frmGoodInputBox, AnAnswererOrAnUnattendedRunAnswersWithoutAWindow)
{
    QString result;
    {
        testsupport::ScriptedAnswerer answerer;
        // Cut to ten characters, this leaves the nine letters of "Wednesday" and the blank after
        // them. The prompt and the title reach the answerer trimmed.
        answerer.defaultInput = "Wednesday Rules";
        EXPECT_FALSE(GoodInputBox(" Call it? ", " Copy Rules ", "Copy", 10, result));
        EXPECT_EQ(result, "Wednesday ") << "held to the length typing allows";
        const testsupport::AskedDialog asked = answerer.Asked().last();
        EXPECT_EQ(asked.prompt, "Call it?");
        EXPECT_EQ(asked.title, "Copy Rules");
        EXPECT_EQ(asked.given, "Copy");
        answerer.defaultInput = "1,3";
        EXPECT_FALSE(GoodInputBoxList("Styles?", "2", result, "Edit Clock", nullptr, true, fiveWeeks(), true));
        EXPECT_EQ(result, "1,3");
        EXPECT_EQ(answerer.Asked().last().given, "2");
        // The result still holds "1,3" from the call before, so finding it empty shows that
        // cancelling clears it.
        answerer.defaultInput = testsupport::Reply::Cancel();
        EXPECT_TRUE(GoodInputBoxCombo("Group?", "Abba", result, "Add", nullptr, true, QStringList{"A"}));
        EXPECT_EQ(result, "");
    }

    // The answerer's scope has ended, so this call is answered by the unattended setting: it
    // cancels, empties the result and reports title, prompt and answer on the error stream.
    ui::SetUnattended(true);
    testing::internal::CaptureStderr();
    result = "stale";
    EXPECT_TRUE(GoodInputBox("What do you want to call the new Clock?", "Copy Clock", "", 8, result));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, "");
    EXPECT_NE(printed.find("Copy Clock: What do you want to call the new Clock? -> Cancel"), std::string::npos)
        << printed;
}
