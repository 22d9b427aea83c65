#pragma once
// Writing rich text (RTF) from a QTextDocument: its paragraphs with their alignment, and its runs
// with the formatting the reader understands (font, size, bold, italic, underline, strike-through,
// super- and subscript, colour, highlight). The text is written in 7-bit ASCII: characters of the
// Windows-1252 code page as \'hh, all others as \uN with a '?' for readers that do not know \u.
// Every paragraph, the last one included, ends with \par, as a rich text box writes it.

#include <QString>

class QTextDocument;
class QTextDocumentFragment;

namespace rtf {

QString DocumentToRtf(const QTextDocument& document);

// The rich text of a part of a document; the fragment's unformatted text takes `document`'s
// default font.
QString FragmentToRtf(const QTextDocumentFragment& fragment, const QTextDocument& document);

} // namespace rtf
