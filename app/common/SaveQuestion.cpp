/*
 * Picks the box's text and buttons from the shared bForceUnload flag, so a forced unload offers no
 * Cancel.
 */
#include "app/common/SaveQuestion.h"

#include "app/common/ProgramState.h"
#include "platform/ui/Dialogs.h"

int AskToSaveChanges(const QString& text, const QString& closingText)
{
    if (State().bForceUnload)
        return ui::MsgBox(closingText, ui::vbYesNo | ui::vbQuestion);
    return ui::MsgBox(text, ui::vbYesNoCancel | ui::vbQuestion);
}
