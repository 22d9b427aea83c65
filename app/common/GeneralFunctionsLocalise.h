#pragma once
// Windows that take their visible texts from the program's string table instead of their design.
//
// The string table maps 16-bit identifiers to texts (English, United States). A string whose last
// character is "_" continues in the string with the next identifier.
//
// Where identifiers are written: a widget's tag is its dynamic property "Tag" (a text); a tag that
// reads as a number (surrounding blanks allowed; its value rounded to a 16-bit whole number) names
// the string for that element. Menu items (the actions of menus and menu bars) carry the number in
// their text; tool tips carry it in the tool-tip text. A tab's tag is its tab data, a tool-bar
// button's tag the "Tag" property of its action, and a list-view column header's tag the header's
// data in Qt::UserRole.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace GeneralFunctions {

// The string of an identifier. An identifier the table lacks raises error 326 ("Resource with
// identifier 'N' not found").
QString LoadResString(int32_t identifier);

// The joined text of a string and its continuations (each without its final "_"; no separator).
// The identifier is left one past the last one read. A missing continuation raises 326 for the
// whole text; going past identifier 32767 raises 6 (overflow).
QString LoadLongResString(int16_t& identifier);

// Replaces the window's texts from the string table:
// 1. the window's title, when its tag reads as a number;
// 2. then every element below it, in the order they were created:
//    - menu item: its text, when the text reads as a number;
//    - tab bar (also a tab widget's): each tab's text from its tag, then its tool tip;
//    - tool bar: each button's tool tip from its action's tag (its text is left alone);
//    - list view (QTreeView): each column header's text from the header's tag;
//    - any other widget with a caption (label, button, check box, group box): its caption from its
//      tag, continuations joined (LoadLongResString); a widget without a caption is passed over;
//      then, for every widget, its tool tip, when the tool tip reads as a number.
// A step that fails (no such string, an identifier outside the 16-bit range) leaves that text as
// designed and the walk goes on. Nothing is reported.
void LocaliseForm(QWidget& window);

// Replaces the program's string table (for tests); an empty function restores it. The lookup
// gives the text of an identifier, or nothing when the table lacks it.
void SetStringTableLookup(std::function<std::optional<QString>(int32_t)> lookup);

} // namespace GeneralFunctions
