#pragma once
// Runs the public unrtf converter on a rich-text file, for tests that compare our reading (or writing)
// with it. unrtf's plain-text output gets a tags file of our own that marks where the body starts, keeps
// its comments recognisable and writes every non-ASCII character as a numeric reference, so that the
// text can be compared character for character.

#include <QString>

#include <optional>

namespace rtftest {

// unrtf's plain text of the file, its header and comments stripped; empty when unrtf is not installed.
std::optional<QString> UnrtfText(const QString& path);

// unrtf's own plain-text output (--text) of the file, its header of comment lines and the body marker
// stripped; empty when unrtf is not installed. Characters outside ASCII come out as unrtf sees fit.
std::optional<QString> UnrtfPlainText(const QString& path);

// The text with every run of blanks, tabs, line ends and no-break spaces made one space, trimmed: the
// form in which our text and unrtf's are compared (unrtf lays out tabs and line ends its own way).
QString Normalised(const QString& text);

} // namespace rtftest
