#pragma once
// Reading rich text (RTF): to plain text, and into a QTextDocument as paragraphs and formatted runs.
//
// The reader understands groups, control words with their parameters, control symbols, \'hh
// escapes in the document's code page (\ansicpg, or the font's \fcharset; Windows-1252 when none
// is given), \uN with the \ucN skip counts, the font and colour tables, the destinations that hold
// no visible text (style sheet, information, pictures, objects, headers, fields' instructions, every
// \* destination ...), and the runs' bold, italic, underline, strike-through, super- and subscript,
// font, size, colour and highlight, with the paragraphs' alignment.
//
// Plain text has its paragraphs (and line breaks) separated by a carriage return and a line feed;
// the last paragraph mark of the document ends the text and adds no empty line, as in a rich text
// box. A text that does not start with "{\rtf" is not rich text: it is taken as plain text. A text
// cut short gives what was read up to the cut. Nothing the input holds makes the reader fail
// otherwise; the nesting of groups is bounded.

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

namespace rtf {

enum class ReadStatus {
    Ok,       // read to the closing brace of the document
    NotRtf,   // not rich text: taken as plain text
    CutShort, // the text ends before the document's closing brace: read as far as it goes
    TooDeep,  // groups nested deeper than kMaxGroupDepth: read up to that group
};

// The deepest nesting of groups the reader follows.
constexpr int kMaxGroupDepth = 1000;

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    QString message;       // what went wrong; empty when Ok
    qsizetype offset = -1; // where in the input it went wrong (-1 when Ok)

    bool ok() const { return status == ReadStatus::Ok; }
};

// Whether the text is rich text: it starts, after any blanks and line breaks, with "{\rtf".
bool LooksLikeRtf(const QString& text);
bool LooksLikeRtf(const QByteArray& bytes);

struct PlainTextResult {
    QString text;
    ReadResult result;
};

// The visible text of rich text. The QString form holds the document one character per byte as it
// was read from a file in the Windows-1252 code page (characters outside it are taken as they are);
// the QByteArray form holds the file's bytes.
PlainTextResult RtfToPlainText(const QString& rtf);
PlainTextResult RtfToPlainText(const QByteArray& rtf);

// Replaces the document's content with the rich text's paragraphs and runs. A text that is not rich
// text becomes the document's plain text (with the document's default font).
ReadResult RtfToDocument(const QString& rtf, QTextDocument& document);

// Inserts the rich text's paragraphs and runs at the cursor (replacing its selection).
ReadResult InsertRtf(const QString& rtf, QTextCursor& cursor);

// The text of a document the way the reader's plain text gives it: paragraphs and line breaks as a
// carriage return and a line feed.
QString DocumentPlainText(const QTextDocument& document);

// Inserts plain text at the cursor (replacing its selection); any of CR LF, CR and LF ends a paragraph.
void InsertPlainText(QTextCursor& cursor, const QString& text);

// Puts plain text into the document as paragraphs (any of CR LF, CR and LF ends a paragraph), in the
// document's default font.
void SetDocumentPlainText(QTextDocument& document, const QString& text);

} // namespace rtf
