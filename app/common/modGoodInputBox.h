#pragma once
// The input box: asks the user for one value and hands it back. Each function shows a fresh
// frmGoodInputBox, waits until the user closes it and returns true when the user cancelled (Cancel,
// Escape or the close box; the result is then empty) and false when the user accepted (the result
// is what was entered, possibly empty).
//
// The prompt and the title are shown without leading and trailing blanks. With modal true the box
// is modal over the owner window; otherwise it is shown without blocking the other windows and the
// function keeps the events running until the box is hidden. The colour is the box's background
// (a colour number: 0x00BBGGRR or a system colour, normally the button face). Without an icon the
// box takes the owner's icon, or keeps its own without an owner. Afterwards the owner window is
// brought back to the front.
//
// While a test's ui::Answerer is installed, or in an unattended run, no window is shown: the question
// goes to ui::InputBox (the answerer's inputBox gets the default and gives the result; an unattended
// run answers Cancel and prints the question).

#include "platform/ui/Colours.h"

#include <QIcon>
#include <QString>
#include <QVariant>
#include <cstdint>

class QWidget;

namespace modGoodInputBox {

constexpr uint32_t kButtonFace = ui::kSystemColourFlag | ui::scButtonFace;

// Text mode. The default text is shown whole even when it is longer than maxLength; typing cannot
// make the text longer than maxLength (0 = no limit). A password character masks the input with
// its first character.
bool GoodInputBox(const QString& prompt, const QString& title, const QString& defaultText, int32_t maxLength,
                  QString& result, QWidget* owner = nullptr, const QString& passwordChar = QString(),
                  bool modal = false, uint32_t colour = kButtonFace, const QIcon& icon = QIcon());

// Suggestion mode: an editable drop-down holding the choices (a QStringList in the variant; any
// other value offers none) in their order, starting with the default text; the result is the text
// typed or picked.
bool GoodInputBoxCombo(const QString& prompt, const QString& defaultText, QString& result, const QString& title,
                       QWidget* owner, bool modal, const QVariant& choices, uint32_t colour = kButtonFace,
                       const QIcon& icon = QIcon());

// List mode. Single choice: a drop-down list of the choices with the entry equal to the default
// (case ignored) chosen; the result is the chosen entry's whole text, empty when none is chosen.
// An entry may carry a part that is never shown after a long run of blanks (see
// frmGoodInputBox::ShownPart); the list is as wide as the shown parts need, within the screen.
// Multi-select: a check-box list; the default and the result are the ticked entries' 1-based
// positions in ascending order joined by "," ("1,3,4"; empty when none is ticked).
bool GoodInputBoxList(const QString& prompt, const QString& defaultText, QString& result, const QString& title,
                      QWidget* owner, bool modal, const QVariant& choices, bool multiSelect,
                      uint32_t colour = kButtonFace, const QIcon& icon = QIcon());

} // namespace modGoodInputBox
