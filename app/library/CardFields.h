#pragma once
// The item cards' field handling that both cards share: which keys a number box takes, the Throw
// box's correction, the copyright boxes' trim, the boxes that select their whole text on gaining
// the focus, and the close and step questions with the card's word ("Song", "Link").

#include <QString>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace CardFields {

// Whether a key press that a number box must drop: a character other than the digits "0" to "9",
// Backspace and Escape (Enter included). Keys without a character (arrows, Tab, Delete) pass.
bool DropFromNumberBox(const QKeyEvent* event);

// The Throw box on losing the focus: a value above 100 becomes "100", then one not above 0 (an
// empty box included) becomes "1"; other texts stay.
void CorrectThrow(QLineEdit* box);

// A copyright box on losing the focus: its text without leading and trailing blanks, cut to 250
// characters (written only when it differs).
inline constexpr int kCopyrightLength = 250;
void TrimCopyrightBox(QComboBox* box);

// Selects the whole text of a line edit or an editable combo (after the focus change settles).
void SelectAllLater(QWidget* box);

// The question of an edited card before Prev or Next: Yes, No and Cancel, Yes the default.
int AskToSaveBeforeStep(const QString& itemWord);
// The question of an edited card that is asked to close (Yes and No only while the program closes).
int AskToSaveBeforeClose(const QString& itemWord);

} // namespace CardFields
