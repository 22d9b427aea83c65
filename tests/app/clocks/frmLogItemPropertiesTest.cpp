/*
 * Drives a modal properties dialog through its static Show functions, each of which opens one view
 * on values passed by reference and returns true when OK accepts them. Such a call blocks until
 * the dialog closes, so a test first creates a WhenShown helper, whose action runs inside the
 * dialog's event loop and has to close it again. After the call the test compares the caller's
 * values with what was shown or typed. Message boxes go to the scripted answerer of the fixture,
 * while command names and hardware names come from program-wide state that a test sets beforehand.
 */
#include "app/clocks/frmLogItemProperties.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A system colour is written as a flag combined with an index, not as red, green and blue values;
// it is turned into a real colour when the dialog uses it.
constexpr uint32_t kButtonFace = ui::kSystemColourFlag | ui::scButtonFace;

using Act = std::function<void(frmLogItemProperties&)>;

// Runs `act` on the dialog once it is up and waiting (the operation's modal show), and notes
// that it came.
class WhenShown {
public:
    // Must be created before the blocking Show call and live until that returns. The zero timer
    // cannot fire until an event loop runs, and the first to run is the one of the dialog.
    explicit WhenShown(Act act)
    {
        QTimer::singleShot(0, &context, [this, act = std::move(act)] {
            // The Show functions create the dialog themselves and never hand it out, so it is
            // looked up as the active modal window.
            auto* dialog = qobject_cast<frmLogItemProperties*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The window system makes the dialog it shows the active window; offscreen it is asked to.
            dialog->activateWindow();
            // Lets the activation take effect before the action runs, since the focus and key
            // checks need an active window.
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->isActiveWindow());
            // Set before the action, so it says only that the dialog appeared, whatever becomes of
            // the checks made in it.
            came = true;
            act(*dialog);
        });
    }
    bool came = false;

private:
    QObject context; // should no dialog come, the waiting call is dropped with the helper
};

// A real mouse click, so a disabled or hidden button would make the test fail where a direct call
// would not.
void clickOK(frmLogItemProperties& d)
{
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
}

void clickCancel(frmLogItemProperties& d)
{
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
}

// The three ways of leaving without OK.
const std::pair<const char*, Act> kLeavings[] = {
    {"Cancel", clickCancel},
    {"Esc", [](frmLogItemProperties& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape); }},
    {"close box", [](frmLogItemProperties& d) { d.close(); }},
};

QStringList texts(const QComboBox* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemText(i);
    return all;
}

// Gives the number stored with each item, in list order. The tests compare these with the texts
// because position and stored number often differ.
QList<int> codes(const QComboBox* list)
{
    QList<int> all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemData(i).toInt();
    return all;
}

// A playout system that offers the command names it is given.
class CommandSystem : public iPlayoutSystem {
public:
    explicit CommandSystem(QStringList names) : m_names(std::move(names)) {}
    // Element 0 is part of what the system returns but is not meant for the list, so the tests put
    // an empty string there. The list of names may also be wholly empty.
    QStringList GetCommandReferences() override { return m_names; }

private:
    QStringList m_names;
};

// The auto-hook view's arguments, as a caller holds them.
struct HookValues {
    // The defaults would all pass OK as they stand, so a test changes only the value it is about.
    int16_t items = 10;
    int32_t selection = frmLogItemProperties::kNextItems;
    int16_t hours = 2;
    QString start = "101";
    QString separator = "102";
    QString end = "103";
    QString alternate = "104";

    // Compares every member, so one check after the call also notices a value that changed when it
    // should not have.
    bool operator==(const HookValues&) const = default;
};

bool showHook(HookValues& v)
{
    // The members go in by reference: after OK the structure holds the new values, and after any
    // other way out it must equal what it was before.
    return frmLogItemProperties::ShowAutoHook(v.items, v.selection, v.hours, v.start, v.separator, v.end, v.alternate,
                                              kButtonFace);
}

class LogItemPropertiesTest : public ::testing::Test {
protected:
    // Gathers the message boxes in place of a user. Tests that loop over cases call Forget so that
    // each case sees only its own boxes.
    testsupport::ScriptedAnswerer answerer;
};

} // namespace

TEST_F(LogItemPropertiesTest, AutoHookShowsTheValuesAndOKGivesThemBack)
{
    struct Case {
        HookValues in;
        QString itemsShown;
        int selectionShown;
        QString hoursShown;
        HookValues out; // after OK on what is shown
    };
    // The blanks of the first case are cut, so " 7 " becomes 7 and two blanks become empty. The
    // number of items is brought into 1 to 99: 0 is shown as 1, and 150 as 99. The selection 4097
    // stands at index 1, as the list is not sorted by its numbers.
    const Case cases[] = {
        {{5, 4097, 3, " 7 ", "8", "  ", "9 "}, "5", 1, "3", {5, 4097, 3, "7", "8", "", "9"}},
        {{0, 2, 1, "1", "2", "3", "4"}, "1", 2, "1", {1, 2, 1, "1", "2", "3", "4"}},
        {{150, 1, 24, "1", "2", "3", "4"}, "99", 0, "24", {99, 1, 24, "1", "2", "3", "4"}},
        // A selection the list does not hold is shown as the first and comes back as it.
        {{12, 7, 5, "1", "2", "3", "4"}, "12", 0, "5", {12, 1, 5, "1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        HookValues v = c.in;
        WhenShown shown([&](frmLogItemProperties& d) {
            EXPECT_EQ(d.txtAHNumberItems->text(), c.itemsShown);
            EXPECT_EQ(d.comboAHItemSelection->currentIndex(), c.selectionShown);
            EXPECT_EQ(d.txtAHNumberHours->text(), c.hoursShown);
            // The shown text is compared with the expected result, not with the input: the blanks
            // are cut when the view is filled and not only on OK.
            EXPECT_EQ(d.txtAHStartHDRef->text(), c.out.start);
            EXPECT_EQ(d.txtAHAlternateHDRef->text(), c.out.alternate);
            clickOK(d);
        });
        EXPECT_TRUE(showHook(v));
        EXPECT_TRUE(shown.came);
        EXPECT_EQ(v, c.out) << c.in.items;
    }
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(LogItemPropertiesTest, AutoHookEditsComeBack)
{
    HookValues v;
    WhenShown shown([](frmLogItemProperties& d) {
        // The stored numbers run 1, 4097, 2 down the list. Choosing index 2 below therefore gives
        // back the selection 2, while index 1 would give 4097.
        EXPECT_EQ(codes(d.comboAHItemSelection), (QList<int>{1, 4097, 2}));
        EXPECT_EQ(texts(d.comboAHItemSelection),
                  (QStringList{"Next X items", "Next X items (Reversed)", "Random X items"}));
        d.txtAHNumberItems->setText("42");
        d.comboAHItemSelection->setCurrentIndex(2);
        d.txtAHNumberHours->setText("6");
        // Text set in code does not pass the key filter, so blanks can get in; OK has to cut them,
        // and 2001 comes back.
        d.txtAHStartHDRef->setText(" 2001 ");
        d.txtAHSeparatorHDRef->setText("2002");
        d.txtAHEndHDRef->setText("");
        d.txtAHAlternateHDRef->setText("2004");
        clickOK(d);
    });
    EXPECT_TRUE(showHook(v));
    EXPECT_EQ(v, (HookValues{42, 2, 6, "2001", "2002", "", "2004"}));
}

TEST_F(LogItemPropertiesTest, AutoHookTypedKeys)
{
    struct Case {
        const char* items;
        const char* hours;
        // What is shown and what comes back are kept apart, because the box keeps the text as
        // typed and the number is made from it on OK: "9." stays on show and 9 is returned.
        QString itemsShown, hoursShown; // after typing
        int16_t itemsOut, hoursOut;
    };
    const Case cases[] = {
        {"9.", "3", "9.", "3", 9, 3},       {".4", "1", ".4", "1", 0, 1}, // 0.4 is above 0: it passes and rounds to 0
        {"7", ".5", "7", ".5", 7, 1},       // 0.5 passes and rounds to even 0, then at least 1
        {"a1b", "x2", "1", "2", 1, 2},      // letters are dropped
        {"123", "456", "12", "45", 12, 45}, // two characters at most
        {"2.5", "3", "2.", "3", 2, 3},
    };
    for (const Case& c : cases) {
        HookValues v;
        WhenShown shown([&](frmLogItemProperties& d) {
            // Emptied first, as the boxes open with 10 and 2 and hold two characters at most,
            // which would leave no room or mix old digits with new.
            d.txtAHNumberItems->clear();
            // Sent key by key so that the filter sees each character. In the case of 2.5 the box
            // is full after the point, so the 5 never arrives and the result is 2.
            QTest::keyClicks(d.txtAHNumberItems, c.items);
            d.txtAHNumberHours->clear();
            QTest::keyClicks(d.txtAHNumberHours, c.hours);
            EXPECT_EQ(d.txtAHNumberItems->text(), c.itemsShown) << c.items;
            EXPECT_EQ(d.txtAHNumberHours->text(), c.hoursShown) << c.hours;
            clickOK(d);
        });
        EXPECT_TRUE(showHook(v)) << c.items;
        EXPECT_EQ(v.items, c.itemsOut) << c.items;
        EXPECT_EQ(v.hours, c.hoursOut) << c.hours;
    }

    // The editing keys stand: backspace and Delete, the arrows and Home.
    HookValues edited;
    WhenShown editing([](frmLogItemProperties& d) {
        QLineEdit* box = d.txtAHStartHDRef;
        box->setText("12345");
        // From 12345, Backspace leaves 1234. Home and Delete leave 234, then Right and Delete take
        // out the 3, which gives 24.
        box->setCursorPosition(5);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Home);
        // Some window systems give the Delete key the character 127, which the digit filter drops.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        QApplication::sendEvent(box, &del);
        QTest::keyClick(box, Qt::Key_Right);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->text(), "24");
        // The cursor stands behind the 2, so Ctrl+Delete removes the rest of the word and leaves
        // 2, the value checked after OK.
        QTest::keyClick(box, Qt::Key_Delete, Qt::ControlModifier);
        clickOK(d);
    });
    EXPECT_TRUE(showHook(edited));
    EXPECT_EQ(edited.start, "2");

    // The cart-number boxes take digits too.
    HookValues v;
    WhenShown shown([](frmLogItemProperties& d) {
        for (QLineEdit* box : {d.txtAHStartHDRef, d.txtAHSeparatorHDRef, d.txtAHEndHDRef, d.txtAHAlternateHDRef}) {
            box->clear();
            // The letter, the dash and the blank are dropped and 123 remains. Unlike the number
            // boxes, these take more than two digits.
            QTest::keyClicks(box, "A-12 3");
            EXPECT_EQ(box->text(), "123") << box->objectName().toStdString();
        }
        clickOK(d);
    });
    EXPECT_TRUE(showHook(v));
    EXPECT_EQ(v.start, "123");
    EXPECT_EQ(v.alternate, "123");
}

TEST_F(LogItemPropertiesTest, AutoHookChecks)
{
    struct Case {
        const char* items;
        const char* hours;
        QString message;
    };
    // A lone point counts as 0 and is refused like an empty box. With both numbers at 0 only the
    // message about the items appears, as they are checked first and the check stops there.
    const Case cases[] = {
        {"0", "1", "You must enter a maximum number of items to 'hook' from 1 to 99"},
        {"", "1", "You must enter a maximum number of items to 'hook' from 1 to 99"},
        {".", "1", "You must enter a maximum number of items to 'hook' from 1 to 99"},
        {"5", "0", "You must enter how many hours to include in the Auto-Hook"},
        {"0", "0", "You must enter a maximum number of items to 'hook' from 1 to 99"},
    };
    for (const Case& c : cases) {
        answerer.Forget();
        HookValues v;
        // A copy taken before the call, since the refusal must leave each of the seven values
        // alone and not just the two typed.
        const HookValues before = v;
        WhenShown shown([&](frmLogItemProperties& d) {
            d.txtAHNumberItems->setText(c.items);
            d.txtAHNumberHours->setText(c.hours);
            clickOK(d);
            EXPECT_TRUE(d.isVisible()) << "a refused OK leaves the dialog open";
            // A refused OK keeps the dialog's event loop running, so without this click the Show
            // call would never return.
            clickCancel(d);
        });
        EXPECT_FALSE(showHook(v));
        EXPECT_EQ(answerer.BoxTexts(), QStringList{c.message});
        ASSERT_EQ(answerer.Boxes().size(), 1);
        EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbExclamation);
        EXPECT_EQ(answerer.Boxes().at(0).title, ui::AppTitle()) << "under the program's title";
        EXPECT_EQ(v, before);
    }

    // Hours of 0 are shown as they are and OK refuses them until they are changed.
    HookValues v;
    // Unlike the number of items, which is raised from 0 to 1 for display, the hours are shown as
    // 0, and the user has to put them right.
    v.hours = 0;
    answerer.Forget();
    WhenShown shown([](frmLogItemProperties& d) {
        EXPECT_EQ(d.txtAHNumberHours->text(), "0");
        clickOK(d);
        EXPECT_TRUE(d.isVisible());
        // The same dialog must accept OK once the value is changed, so a refusal may not leave
        // anything behind that blocks the next try.
        d.txtAHNumberHours->setText("4");
        clickOK(d);
    });
    EXPECT_TRUE(showHook(v));
    EXPECT_EQ(v.hours, 4);
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You must enter how many hours to include in the Auto-Hook"});
}

TEST_F(LogItemPropertiesTest, LeavingWithoutOKChangesNothing)
{
    for (const auto& [how, leave] : kLeavings) {
        // The items are 0 and the start has blanks on purpose. Both are put right for display
        // only, so a version that wrote the corrected values back to the caller at once would fail
        // here.
        HookValues v{0, 4097, 0, " 1 ", "2", "3", "4"};
        const HookValues before = v;
        // The action is copied into the lambda, which runs later from within the dialog's event
        // loop.
        WhenShown shown([leave = leave](frmLogItemProperties& d) {
            d.txtAHNumberItems->setText("50");
            d.txtAHStartHDRef->setText("999");
            leave(d);
        });
        EXPECT_FALSE(showHook(v)) << how;
        EXPECT_TRUE(shown.came);
        EXPECT_EQ(v, before) << how;

        QString name = "Fade";
        bool async = true;
        State().PrimaryPlayoutSystem = std::make_shared<CommandSystem>(QStringList{"", "Start", "Fade"});
        WhenShown command([leave = leave](frmLogItemProperties& d) {
            // Chooses Start while the caller holds Fade, and clears the tick box, so that both
            // values would change if leaving were taken for OK.
            d.comboCommands->setCurrentIndex(0);
            d.chkCommandASync->setChecked(false);
            leave(d);
        });
        EXPECT_FALSE(frmLogItemProperties::ShowCommand(name, async, kButtonFace)) << how;
        EXPECT_EQ(name, "Fade");
        EXPECT_TRUE(async);

        int16_t line = 7;
        int32_t mode = 3;
        WhenShown hardware([leave = leave](frmLogItemProperties& d) {
            d.comboHardware->setCurrentIndex(0);
            d.comboHWAction->setCurrentIndex(0);
            leave(d);
        });
        EXPECT_FALSE(frmLogItemProperties::ShowHardware(line, mode, kButtonFace)) << how;
        EXPECT_EQ(line, 7);
        EXPECT_EQ(mode, 3);

        for (const bool advert : {false, true}) {
            // Beyond the end of a day, so the limit has to act. The time views write the limited
            // value to the caller before anything is shown, and Cancel does not undo that.
            float time = 95000;
            WhenShown timeShown([leave = leave](frmLogItemProperties& d) {
                d.mtxtTime->setText("01:02:03.04");
                leave(d);
            });
            EXPECT_FALSE(advert ? frmLogItemProperties::ShowAdvertBreak(time, kButtonFace)
                                : frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace))
                << how;
            EXPECT_FLOAT_EQ(time, 86399.99f) << how << ": only the limit";
        }

        // A group of 0 is raised to 1 in the caller's variable even when the dialog is cancelled,
        // as with the times.
        int32_t group = 0;
        auto control = std::make_shared<cOnAirControl>();
        std::shared_ptr<QObject> sender = std::make_shared<QObject>();
        WhenShown groupShown([leave = leave](frmLogItemProperties& d) {
            // Index 9 is group 10; it must not come back, and the caller keeps 1.
            d.comboCartGroups->setCurrentIndex(9);
            leave(d);
        });
        EXPECT_FALSE(frmLogItemProperties::ShowSplitCartGroup(group, control, sender, kButtonFace)) << how;
        EXPECT_EQ(group, 1) << how << ": only the limit";
        // A count of 1 means that only the test still holds the object. A reference left in the
        // dialog would keep it alive after the view has closed.
        EXPECT_EQ(control.use_count(), 1) << how;
        EXPECT_EQ(sender.use_count(), 1) << how;
    }
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(LogItemPropertiesTest, EnterPressesOK)
{
    HookValues v;
    WhenShown shown([](frmLogItemProperties& d) {
        // The focus is in a text box and not on OK, so the key has to reach the default button
        // from there.
        d.txtAHNumberItems->setFocus();
        d.txtAHNumberItems->setText("33");
        QTest::keyClick(d.txtAHNumberItems, Qt::Key_Return);
    });
    EXPECT_TRUE(showHook(v));
    EXPECT_EQ(v.items, 33);

    float time = 60;
    WhenShown timeShown([](frmLogItemProperties& d) {
        d.mtxtTime->setFocus();
        d.mtxtTime->setText("01:02:03.04");
        // This is the Enter key of the number pad, a key code of its own beside Return, and it is
        // pressed in the masked box. 01:02:03.04 is 3600 + 120 + 3.04, so 3723.04 seconds come
        // back.
        QTest::keyClick(d.mtxtTime, Qt::Key_Enter);
    });
    EXPECT_TRUE(frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace));
    EXPECT_FLOAT_EQ(time, 3723.04f);
}

TEST_F(LogItemPropertiesTest, ABoxTakingTheFocusHasItsTextSelected)
{
    HookValues v;
    WhenShown shown([](frmLogItemProperties& d) {
        for (QLineEdit* box : {d.txtAHNumberItems, d.txtAHNumberHours, d.txtAHStartHDRef, d.txtAHSeparatorHDRef,
                               d.txtAHEndHDRef, d.txtAHAlternateHDRef}) {
            box->deselect();
            // A line edit selects its text by itself when reached with Tab but not when clicked,
            // so the mouse reason shows that the dialog does the selecting.
            box->setFocus(Qt::MouseFocusReason);
            EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
        }
        clickCancel(d);
    });
    showHook(v);

    float time = 3600;
    WhenShown timeShown([](frmLogItemProperties& d) {
        // Moves the focus away first: giving it to a box that already has it raises no focus
        // event, and nothing would be selected.
        d.cmdOK->setFocus();
        d.mtxtTime->deselect();
        d.mtxtTime->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(d.mtxtTime->selectedText(), "01:00:00.00");
        clickCancel(d);
    });
    frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace);
}

TEST_F(LogItemPropertiesTest, CommandList)
{
    struct Case {
        const char* name;
        QStringList offered; // as the system gives them, element 0 unused
        QString commandName;
        bool async;
        QStringList listed;
        int selected;
        QString nameBack;
    };
    // A name is matched without regard to case or outer blanks: "  stop CART " finds Stop Cart at
    // index 1. Where nothing matches the first entry is chosen, so OK can return a command other
    // than the one passed in. Where two match, the later one wins, and its text comes back trimmed
    // as FADE.
    const Case cases[] = {
        {"a name found without regard to case and blanks",
         {"", "Start", "Stop Cart", "Fade"},
         "  stop CART ",
         true,
         {"Start", "Stop Cart", "Fade"},
         1,
         "Stop Cart"},
        {"a name not offered gives way to the first",
         {"", "Start", "Fade"},
         "Jingle",
         false,
         {"Start", "Fade"},
         0,
         "Start"},
        {"of two matching names the last", {"", "Fade", " FADE "}, "fade", false, {"Fade", " FADE "}, 1, "FADE"},
        {"an empty name", {"", "Start"}, "", true, {"Start"}, 0, "Start"},
    };
    for (const Case& c : cases) {
        State().PrimaryPlayoutSystem = std::make_shared<CommandSystem>(c.offered);
        QString name = c.commandName;
        bool async = c.async;
        WhenShown shown([&](frmLogItemProperties& d) {
            EXPECT_EQ(texts(d.comboCommands), c.listed) << c.name;
            EXPECT_EQ(d.comboCommands->currentIndex(), c.selected) << c.name;
            EXPECT_EQ(d.chkCommandASync->isChecked(), c.async) << c.name;
            // The name can come only from the list, so OK need not check a typed one.
            EXPECT_FALSE(d.comboCommands->isEditable());
            clickOK(d);
        });
        EXPECT_TRUE(frmLogItemProperties::ShowCommand(name, async, kButtonFace)) << c.name;
        EXPECT_EQ(name, c.nameBack) << c.name;
        EXPECT_EQ(async, c.async) << c.name;
    }

    // Now with changes made in the dialog: another command and the tick set, and both must reach
    // the caller.
    State().PrimaryPlayoutSystem = std::make_shared<CommandSystem>(QStringList{"", "Start", "Fade"});
    QString name = "Start";
    bool async = false;
    WhenShown shown([](frmLogItemProperties& d) {
        d.comboCommands->setCurrentIndex(1);
        d.chkCommandASync->setChecked(true);
        clickOK(d);
    });
    EXPECT_TRUE(frmLogItemProperties::ShowCommand(name, async, kButtonFace));
    EXPECT_EQ(name, "Fade");
    EXPECT_TRUE(async);
}

TEST_F(LogItemPropertiesTest, NoCommandsToChooseFrom)
{
    struct Case {
        const char* name;
        std::shared_ptr<iPlayoutSystem> system;
    };
    // The three ways to an empty list: no system at all, a system that returns nothing, and one
    // that returns only the element that is not listed.
    const Case cases[] = {
        {"no primary playout system", nullptr},
        {"no names", std::make_shared<CommandSystem>(QStringList{})},
        {"element 0 only", std::make_shared<CommandSystem>(QStringList{""})},
    };
    for (const Case& c : cases) {
        answerer.Forget();
        State().PrimaryPlayoutSystem = c.system;
        QString name = "Start";
        bool async = true;
        WhenShown shown([&](frmLogItemProperties& d) {
            EXPECT_EQ(d.comboCommands->count(), 0) << c.name;
            // The tick is expected to be off, although the caller passed true, when there is no
            // system or it returns no names. For the case of element 0 alone its state is not
            // checked.
            if (!c.system || c.system->GetCommandReferences().isEmpty()) {
                EXPECT_FALSE(d.chkCommandASync->isChecked()) << c.name;
            }
            // Puts the focus on OK so that finding it on the list afterwards proves the refusal
            // moved it there.
            d.cmdOK->setFocus();
            clickOK(d);
            EXPECT_TRUE(d.isVisible()) << c.name;
            EXPECT_EQ(QApplication::focusWidget(), d.comboCommands) << c.name;
            clickCancel(d);
        });
        EXPECT_FALSE(frmLogItemProperties::ShowCommand(name, async, kButtonFace)) << c.name;
        EXPECT_EQ(answerer.BoxTexts(), QStringList{"You must choose a Command"}) << c.name;
        EXPECT_EQ(answerer.Boxes().value(0).buttons, ui::vbInformation);
        EXPECT_EQ(name, "Start");
        EXPECT_TRUE(async);
    }
}

TEST_F(LogItemPropertiesTest, TimeViews)
{
    struct Case {
        float in;
        float limited; // written back before the dialog shows
        QString shown;
        float out; // after OK on what is shown
    };
    // 3661.5 seconds are one hour, one minute and 1.5 seconds, shown as 01:01:01.50. The upper
    // limit is the last hundredth of the day, not 86400, because 24:00:00.00 is not accepted as a
    // time.
    const Case cases[] = {
        {90000.0f, 86399.99f, "23:59:59.99", 86399.99f},
        {-5.0f, 0.0f, "00:00:00.00", 0.0f},
        {3661.5f, 3661.5f, "01:01:01.50", 3661.5f},
        {45015.25f, 45015.25f, "12:30:15.25", 45015.25f},
    };
    // Both time views use the same box, so the same cases must hold for each.
    for (const bool advert : {false, true}) {
        for (const Case& c : cases) {
            float time = c.in;
            WhenShown shown([&](frmLogItemProperties& d) {
                // Reads the caller's own variable while the Show call is still running, which
                // proves that the limit is written back first and not on closing.
                EXPECT_FLOAT_EQ(time, c.limited) << "limited before the dialog shows";
                // The displayed text includes the separators of the mask, and that is what the
                // user sees.
                EXPECT_EQ(d.mtxtTime->displayText(), c.shown);
                EXPECT_EQ(d.mtxtTime->inputMask(), "99:99:99.99;_");
                clickOK(d);
            });
            const bool ok = advert ? frmLogItemProperties::ShowAdvertBreak(time, kButtonFace)
                                   : frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace);
            EXPECT_TRUE(ok);
            EXPECT_FLOAT_EQ(time, c.out) << c.in;

            // Cancelled, the limit stays.
            time = c.in;
            WhenShown cancelled([](frmLogItemProperties& d) {
                // A valid time other than the one shown, so that it would be noticed if Cancel
                // passed it on.
                d.mtxtTime->setText("11:11:11.11");
                clickCancel(d);
            });
            EXPECT_FALSE(advert ? frmLogItemProperties::ShowAdvertBreak(time, kButtonFace)
                                : frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace));
            EXPECT_FLOAT_EQ(time, c.limited) << c.in;
        }
    }
}

TEST_F(LogItemPropertiesTest, TimeChecks)
{
    struct Case {
        const char* typed; // given to the masked box
        bool valid;
        float out;
    };
    // 12:34:56.78 is 43200 + 2040 + 56.78, or 45296.78 seconds. Hours end at 23, minutes and
    // seconds at 59, and a time with places left open, such as 12:34:56.7, is refused and not
    // filled up with zeros.
    const Case cases[] = {
        {"12:34:56.78", true, 45296.78f},
        {"23:59:59.99", true, 86399.99f},
        {"00:00:00.00", true, 0.0f},
        {"24:00:00.00", false, 0},
        {"10:60:00.00", false, 0},
        {"10:00:60.00", false, 0},
        {"12:3", false, 0},
        {"12:34:56.7", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        answerer.Forget();
        float time = 100;
        WhenShown shown([&](frmLogItemProperties& d) {
            d.mtxtTime->setText(c.typed);
            clickOK(d);
            // After a valid time OK has closed the dialog already; only a refused one is still
            // open and needs Cancel to let the call return.
            if (!c.valid) {
                EXPECT_TRUE(d.isVisible()) << c.typed;
                clickCancel(d);
            }
        });
        EXPECT_EQ(frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace), c.valid) << c.typed;
        // A refused time must leave the 100 the caller passed in.
        EXPECT_FLOAT_EQ(time, c.valid ? c.out : 100.0f) << c.typed;
        EXPECT_EQ(answerer.BoxTexts(), c.valid ? QStringList() : QStringList{"You have not entered a valid time"})
            << c.typed;
    }
}

TEST_F(LogItemPropertiesTest, HardwareLinesAndActions)
{
    MainWindow::Services().GetHardwareDefinition = [](int16_t line) {
        return line == 5 ? QString("  Studio Light ") : line == 299 ? QString("Last") : QString();
    };
    struct Case {
        int16_t line;
        int32_t mode;
        int lineShown; // index
        int actionShown;
        int16_t lineOut;
        int32_t modeOut;
    };
    const Case cases[] = {
        {5, 2, 4, 2, 5, 2},  {299, 0, 298, 1, 299, 0},
        {1, 1, 0, 0, 1, 1},  {300, 3, 1, 3, 2, 3}, // a line not listed shows line 2
        {0, 1, 1, 0, 2, 1},  {-4, 1, 1, 0, 2, 1},
        {9, 7, 8, -1, 9, 7}, // a mode that matches no action: no action chosen, the mode kept
    };
    for (const Case& c : cases) {
        int16_t line = c.line;
        int32_t mode = c.mode;
        WhenShown shown([&](frmLogItemProperties& d) {
            EXPECT_EQ(d.comboHardware->count(), 299);
            EXPECT_EQ(d.comboHardware->itemText(4), "5 : Studio Light");
            EXPECT_EQ(d.comboHardware->itemText(298), "299 : Last");
            // A line without a name is still listed with its number and colon, so the index stays
            // one less than the line number.
            EXPECT_EQ(d.comboHardware->itemText(0), "1 : ");
            EXPECT_EQ(d.comboHardware->itemData(298).toInt(), 299);
            EXPECT_EQ(codes(d.comboHWAction), (QList<int>{1, 0, 2, 3}));
            EXPECT_EQ(texts(d.comboHWAction), (QStringList{"Activate", "De-Activate", "Flash", "Pulse"}));
            EXPECT_EQ(d.comboHardware->currentIndex(), c.lineShown) << c.line;
            EXPECT_EQ(d.comboHWAction->currentIndex(), c.actionShown) << c.mode;
            EXPECT_EQ(d.lblHardwareLine->text(), "hardware line");
            clickOK(d);
        });
        EXPECT_TRUE(frmLogItemProperties::ShowHardware(line, mode, kButtonFace));
        // The replaced line reaches the caller on OK, although the user changed nothing in the
        // dialog.
        EXPECT_EQ(line, c.lineOut) << c.line;
        EXPECT_EQ(mode, c.modeOut) << c.mode;
    }

    int16_t line = 5;
    int32_t mode = 1;
    WhenShown shown([](frmLogItemProperties& d) {
        d.comboHardware->setCurrentIndex(119);
        d.comboHWAction->setCurrentIndex(3);
        clickOK(d);
    });
    EXPECT_TRUE(frmLogItemProperties::ShowHardware(line, mode, kButtonFace));
    EXPECT_EQ(line, 120);
    EXPECT_EQ(mode, 3);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(LogItemPropertiesTest, HardwareLinesWithoutNames)
{
    int16_t line = 3;
    int32_t mode = 1;
    WhenShown shown([](frmLogItemProperties& d) {
        EXPECT_EQ(d.comboHardware->count(), 299);
        // Missing names must not shorten the list, since each of the 299 lines has to remain
        // available.
        for (int i = 0; i < d.comboHardware->count(); ++i)
            EXPECT_EQ(d.comboHardware->itemText(i), QString::number(i + 1) + " : ");
        clickOK(d);
    });
    EXPECT_TRUE(frmLogItemProperties::ShowHardware(line, mode, kButtonFace));
    EXPECT_EQ(line, 3);
}

TEST_F(LogItemPropertiesTest, SplitCartGroups)
{
    struct Case {
        int32_t in, limited;
        int32_t chosen; // the group chosen before OK (0: as shown)
        int32_t out;
    };
    // Groups are held to 1 to 100, so 0 and -3 become 1, and 150 becomes 100. In the last case the
    // dialog opens on 100 and group 7 is chosen at index 6.
    const Case cases[] = {
        {42, 42, 0, 42}, {0, 1, 0, 1}, {-3, 1, 0, 1}, {150, 100, 0, 100}, {100, 100, 7, 7},
    };
    for (const Case& c : cases) {
        int32_t group = c.in;
        auto control = std::make_shared<cOnAirControl>();
        std::shared_ptr<QObject> sender = std::make_shared<QObject>();
        WhenShown shown([&](frmLogItemProperties& d) {
            // The variable is read through the reference while the dialog is up, so the limit must
            // already be in it.
            EXPECT_EQ(group, c.limited) << "limited before the dialog shows";
            EXPECT_EQ(d.comboCartGroups->count(), 100);
            EXPECT_EQ(d.comboCartGroups->itemText(0), "1 - <Unknown>");
            EXPECT_EQ(d.comboCartGroups->itemText(99), "100 - <Unknown>");
            EXPECT_EQ(d.comboCartGroups->itemData(99).toInt(), 100);
            EXPECT_EQ(d.comboCartGroups->currentData().toInt(), c.limited);
            // The dialog keeps the two objects for as long as the view is open. The counts of 1
            // checked after the call show that it lets go of them on closing.
            EXPECT_EQ(d.OnAirControl(), control) << "held while the view is shown";
            EXPECT_EQ(d.MessageSender(), sender);
            if (c.chosen)
                d.comboCartGroups->setCurrentIndex(c.chosen - 1);
            clickOK(d);
        });
        EXPECT_TRUE(frmLogItemProperties::ShowSplitCartGroup(group, control, sender, kButtonFace));
        EXPECT_EQ(group, c.out) << c.in;
        EXPECT_EQ(control.use_count(), 1) << "released when the view closes";
        EXPECT_EQ(sender.use_count(), 1);

        group = c.in;
        WhenShown cancelled([](frmLogItemProperties& d) {
            // Index 50 would be group 51. Closing the window counts as Cancel, so only the limited
            // input may come back.
            d.comboCartGroups->setCurrentIndex(50);
            d.close();
        });
        EXPECT_FALSE(frmLogItemProperties::ShowSplitCartGroup(group, control, sender, kButtonFace));
        EXPECT_EQ(group, c.limited) << c.in;
    }

    // No group chosen: refused, the list gets the focus.
    int32_t group = 5;
    // The view must also open without a control and a sender, so both are passed as null.
    std::shared_ptr<cOnAirControl> none;
    std::shared_ptr<QObject> noSender;
    WhenShown shown([](frmLogItemProperties& d) {
        // Takes the choice away altogether, as the view by itself always opens with a group
        // selected.
        d.comboCartGroups->setCurrentIndex(-1);
        d.cmdOK->setFocus();
        clickOK(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.comboCartGroups);
        clickCancel(d);
    });
    EXPECT_FALSE(frmLogItemProperties::ShowSplitCartGroup(group, none, noSender, kButtonFace));
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You must choose a Split Cart Group"});
    EXPECT_EQ(answerer.Boxes().value(0).buttons, ui::vbExclamation);
}

// Each view: its frame alone, placed over the tab control with the tab's caption, the buttons
// below, the dialog's size from them, the colour given as the background.
TEST_F(LogItemPropertiesTest, EachViewIsSetUpAroundItsFrame)
{
    // Gives the command view an entry to show; the other views do not use it.
    State().PrimaryPlayoutSystem = std::make_shared<CommandSystem>(QStringList{"", "Start"});
    struct View {
        const char* name;
        QString tab;
        std::function<bool()> open;
        // Picks the frame that should be the visible one. The two time views share a frame and
        // differ in the tab's caption.
        std::function<QGroupBox*(frmLogItemProperties&)> frame;
        uint32_t colour;
    };
    HookValues hook;
    QString command = "Start";
    bool async = false;
    float time = 0;
    int16_t line = 1;
    int32_t mode = 1;
    int32_t group = 1;
    std::shared_ptr<cOnAirControl> control;
    std::shared_ptr<QObject> sender;
    // Command and Absolute Time are given colours of their own, so a dialog that always used the
    // button face would fail.
    const View views[] = {
        {"AutoHook", "Auto-Hook", [&] { return showHook(hook); }, [](frmLogItemProperties& d) { return d.fraAutoHook; },
         kButtonFace},
        {"Command", "Command", [&] { return frmLogItemProperties::ShowCommand(command, async, 0x00C0FFFF); },
         [](frmLogItemProperties& d) { return d.fraCommandProperties; }, 0x00C0FFFF},
        {"AbsoluteTime", "Absolute Time", [&] { return frmLogItemProperties::ShowAbsoluteTime(time, 0x00FF8080); },
         [](frmLogItemProperties& d) { return d.fraAbsoluteTime; }, 0x00FF8080},
        {"AdvertBreak", "Advert Break", [&] { return frmLogItemProperties::ShowAdvertBreak(time, kButtonFace); },
         [](frmLogItemProperties& d) { return d.fraAbsoluteTime; }, kButtonFace},
        {"Hardware", "Set Hardware", [&] { return frmLogItemProperties::ShowHardware(line, mode, kButtonFace); },
         [](frmLogItemProperties& d) { return d.fraHardware; }, kButtonFace},
        {"SplitCartGroup", "Split Cart Group",
         [&] { return frmLogItemProperties::ShowSplitCartGroup(group, control, sender, kButtonFace); },
         [](frmLogItemProperties& d) { return d.fraSplitCartGroup; }, kButtonFace},
    };
    // A twip is 1/1440 inch, so at 96 dots an inch 90 twips are 6 pixels and 120 are 8. Converting
    // here keeps the layout checks valid at other screen resolutions.
    const int tw90x = ui::TwipsToPixelsX(90), tw90y = ui::TwipsToPixelsY(90), tw120 = ui::TwipsToPixelsX(120);
    for (const View& v : views) {
        WhenShown shown([&](frmLogItemProperties& d) {
            EXPECT_EQ(d.windowTitle(), "Log Item Properties");
            EXPECT_TRUE(d.isModal());
            EXPECT_EQ(d.parentWidget(), nullptr) << "shown without an owner";
            EXPECT_EQ(d.tbsItem->count(), 1);
            EXPECT_EQ(d.tbsItem->tabText(0), v.tab) << v.name;
            QGroupBox* frame = v.frame(d);
            for (QGroupBox* f :
                 {d.fraAutoHook, d.fraCommandProperties, d.fraAbsoluteTime, d.fraHardware, d.fraSplitCartGroup})
                EXPECT_EQ(f->isVisible(), f == frame) << v.name << " " << f->objectName().toStdString();
            // The frame sits on the tab control, so its position is measured from there and not
            // from the dialog's corner.
            EXPECT_EQ(frame->parentWidget(), d.tbsItem);
            EXPECT_EQ(frame->x(), ui::TwipsToPixelsX(120));
            EXPECT_GE(frame->y(), ui::TwipsToPixelsY(420));
            // The tab holds its frame, wider where the window needs more for its title bar's title.
            EXPECT_EQ(d.tbsItem->width(),
                      std::max(frame->x() + frame->width() + tw90x, ui::TitleBarWidth(&d) - d.tbsItem->x() - tw120))
                << v.name;
            // A narrow frame must not cut the title short: the tab control is widened first, and
            // the dialog takes its width from that.
            EXPECT_GE(d.width(), ui::TitleBarWidth(&d)) << v.name;
            EXPECT_EQ(d.tbsItem->height(), frame->y() + frame->height() + tw90y) << v.name;
            EXPECT_EQ(d.width(), d.tbsItem->x() + d.tbsItem->width() + tw120) << v.name;
            // The right edge of a Qt rectangle is its left plus its width less 1, so 1 is added to
            // reach the true edge. The same goes for the bottom edges below.
            EXPECT_EQ(d.cmdCancel->geometry().right() + 1, d.width() - tw120) << v.name;
            EXPECT_EQ(d.cmdCancel->y(), d.tbsItem->geometry().bottom() + 1 + tw90y);
            EXPECT_EQ(d.cmdOK->geometry().right() + 1, d.cmdCancel->x() - tw120);
            EXPECT_EQ(d.cmdOK->y(), d.cmdCancel->y());
            EXPECT_EQ(d.height(), d.cmdOK->geometry().bottom() + 1 + tw90y) << v.name;
            EXPECT_TRUE(d.cmdOK->isDefault());
            EXPECT_EQ(d.palette().color(QPalette::Window), ui::ColourFromNumber(v.colour)) << v.name;
            EXPECT_EQ(d.tbsItem->palette().color(QPalette::Window), ui::ColourFromNumber(v.colour)) << v.name;
            // Every control of the frame lies inside it.
            for (QWidget* child : frame->findChildren<QWidget*>()) {
                // Only direct children are compared, as the geometry of deeper ones counts from
                // their own parent. Hidden controls may lie anywhere.
                if (child->parentWidget() == frame && child->isVisible()) {
                    EXPECT_TRUE(frame->rect().contains(child->geometry()))
                        << v.name << " " << child->objectName().toStdString();
                }
            }
            testsupport::SaveWindowShot(d, QStringLiteral("frmLogItemProperties.") + v.name);
            clickCancel(d);
        });
        EXPECT_FALSE(v.open()) << v.name;
        EXPECT_TRUE(shown.came) << v.name;
    }
}

TEST_F(LogItemPropertiesTest, ExplanationsOfTheTimeViews)
{
    float time = 0;
    WhenShown shown([](frmLogItemProperties& d) {
        EXPECT_EQ(d.fraAbsoluteTime->title(), "Absolute Time Properties:");
        EXPECT_EQ(d.lblDesc->text(), "If the hour is an 'AutoFade' Hour then Belvora will 'Run To This Time,' if not "
                                     "then Belvora will wait at this point until the time below:");
        EXPECT_TRUE(d.lblDesc->wordWrap());
        clickCancel(d);
    });
    frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace);
    // The same label carries a different text in this view, so it has to be set each time a view
    // opens.
    WhenShown advert([](frmLogItemProperties& d) {
        EXPECT_EQ(d.lblDesc->text(), "Please enter the 'Reference' or 'Scheduled' time for the Advert Break (must be "
                                     "the same as the time in your Advert Scheduling program):");
        clickCancel(d);
    });
    frmLogItemProperties::ShowAdvertBreak(time, kButtonFace);
}

TEST_F(LogItemPropertiesTest, UnattendedAnswersAsCancel)
{
    // From here no dialog comes up and the calls return at once, so no helper is needed to close
    // one.
    ui::SetUnattended(true);
    // Holds values that would be corrected for display. They must come back untouched, whereas the
    // time and the group below are limited even though no one sees the view.
    HookValues v{0, 7, 0, " 1", "2", "3", "4"};
    const HookValues before = v;
    EXPECT_FALSE(showHook(v));
    EXPECT_EQ(v, before);
    float time = 90000;
    EXPECT_FALSE(frmLogItemProperties::ShowAbsoluteTime(time, kButtonFace));
    EXPECT_FLOAT_EQ(time, 86399.99f);
    int32_t group = 0;
    std::shared_ptr<cOnAirControl> control = std::make_shared<cOnAirControl>();
    std::shared_ptr<QObject> sender;
    EXPECT_FALSE(frmLogItemProperties::ShowSplitCartGroup(group, control, sender, kButtonFace));
    EXPECT_EQ(group, 1);
    EXPECT_EQ(control.use_count(), 1);

    // Each is reported as the seam reports its boxes, answered Cancel.
    QStringList reported;
    // Taking the records fetches every dialog reported, so those of other kinds are passed over
    // and only this dialog's own are compared, in the order of the calls.
    for (const ui::ShownDialog& shown : ui::TakeShownDialogs()) {
        if (shown.kind == "LogItemProperties")
            reported << shown.title + " / " + shown.text + " -> " + shown.answer;
    }
    EXPECT_EQ(reported,
              (QStringList{"Log Item Properties / Auto-Hook -> Cancel", "Log Item Properties / Absolute Time -> Cancel",
                           "Log Item Properties / Split Cart Group -> Cancel"}));
    // The switch is program-wide and has to go back, or later tests would get Cancel without
    // seeing a dialog. The checks above do not end the test on failure, so this line is reached.
    ui::SetUnattended(false);
}

TEST_F(LogItemPropertiesTest, ALoadedDialogWithoutAViewChecksNothing)
{
    // Built directly and not through a Show function, so no view is chosen and all the frames stay
    // hidden.
    frmLogItemProperties dialog;
    EXPECT_EQ(dialog.comboAHItemSelection->currentIndex(), 0);
    for (QGroupBox* frame : {dialog.fraAutoHook, dialog.fraCommandProperties, dialog.fraAbsoluteTime,
                             dialog.fraHardware, dialog.fraSplitCartGroup})
        EXPECT_TRUE(frame->isHidden()) << frame->objectName().toStdString();
    // In the auto-hook view this 0 would be refused. With no view chosen OK has nothing to check,
    // so the dialog closes as accepted and without a box.
    dialog.txtAHNumberItems->setText("0");
    WhenShown shown(clickOK);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    // The same dialog is run a second time: Cancelled must follow the latest run and not keep the
    // answer of the one before.
    WhenShown cancelled(clickCancel);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(dialog.Cancelled());
}
