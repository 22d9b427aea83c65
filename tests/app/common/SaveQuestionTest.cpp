// The save question of a closing child window: Yes, No and Cancel, or Yes and No only while the
// main window closes the program.

#include "app/common/SaveQuestion.h"

#include "app/common/ProgramState.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

TEST(SaveQuestion, OffersCancelExceptWhileTheProgramCloses)
{
    const QString text = "This Clock has been changed, Do you want to save the changes?";
    const QString closing = "Sonavel is closing, and this Clock has been changed, Do you want to save the changes?";
    // Each row gives the state, the scripted answer and what the box must then hold; buttons is
    // the button set combined with the question icon.
    const struct {
        const char* name;
        bool closingProgram;
        int answer;
        QString asked;
        int buttons;
    } cases[] = {
        {"Yes", false, ui::vbYes, text, ui::vbYesNoCancel | ui::vbQuestion},
        {"No", false, ui::vbNo, text, ui::vbYesNoCancel | ui::vbQuestion},
        {"Cancel", false, ui::vbCancel, text, ui::vbYesNoCancel | ui::vbQuestion},
        {"Yes while closing", true, ui::vbYes, closing, ui::vbYesNo | ui::vbQuestion},
        {"No while closing", true, ui::vbNo, closing, ui::vbYesNo | ui::vbQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new answerer for each case, so Boxes() starts empty and its first entry is this case's
        // question.
        testsupport::ScriptedAnswerer answerer;
        answerer.answers = {c.answer};
        // Set in every pass, to false as well, because State() is shared and would otherwise keep
        // the previous case's value.
        State().bForceUnload = c.closingProgram;
        EXPECT_EQ(AskToSaveChanges(text, closing), c.answer);
        // Must stop the test when no box came up, as the lines below read the first one.
        ASSERT_EQ(answerer.Boxes().size(), 1);
        EXPECT_EQ(answerer.Boxes().at(0).prompt, c.asked);
        EXPECT_EQ(answerer.Boxes().at(0).buttons, c.buttons);
    }
}
