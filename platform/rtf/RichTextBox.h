#pragma once
// The rich text box: a text editor that holds rich text (RTF), gives its plain text and its rich
// text, works on its selection's text and formatting, and loads and saves rich-text and plain-text
// files.
//
// Rich text put into the box (TextRTF, SelRTF aside, or a rich-text file) is kept as it was given:
// until the content is edited, by the user or by code, TextRTF gives back exactly that text, and
// saving as rich text writes exactly those bytes. Once edited, TextRTF is written from the content.
// Plain text put into the box (Text, or a plain-text file) is kept the same way for Text.
//
// Positions (SelStart, SelLength) count characters of Text, where a paragraph or line break is the
// two characters CR LF (also when plain text was given with bare CR or LF line ends, which Text keeps).

#include "platform/rtf/RtfReader.h"

#include <QColor>
#include <QString>
#include <QTextEdit>

#include <optional>

namespace rtf {

// How LoadFile and SaveFile take a file.
enum LoadSaveConstants : int {
    rtfRTF = 0,  // rich text
    rtfText = 1, // plain text in the Windows-1252 code page
};

class RichTextBox : public QTextEdit {
    Q_OBJECT

public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The plain text; paragraphs and line breaks are CR LF. Setting it replaces the content.
    QString Text() const;
    void SetText(const QString& text);

    // The rich text. Setting it replaces the content; a text that is not rich text is taken as plain
    // text, a rich text cut short gives what it holds up to the cut (see LastReadResult).
    QString TextRTF() const;
    void SetTextRTF(const QString& rtf);

    // What reading the rich text last set or loaded gave.
    const ReadResult& LastReadResult() const { return m_lastRead; }

    // Whether the box still holds rich text exactly as it was given (TextRTF gives it back unchanged).
    bool HoldsGivenRtf() const { return m_kept == Kept::Rtf; }

    // The selection. Setting SelStart moves the caret there with nothing selected; SelLength then
    // selects from SelStart on. Positions past the end are taken as the end; negative ones raise
    // "Invalid property value".
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);

    // The selected text; setting it replaces the selection (or inserts at the caret) with plain text
    // and puts the caret after it.
    QString SelText() const;
    void SetSelText(const QString& text);

    // The selection as rich text; setting it replaces the selection with the rich text's content.
    QString SelRTF() const;
    void SetSelRTF(const QString& rtf);

    // The formatting of the selection (of the caret when nothing is selected); empty when the
    // selection mixes values. Setting applies to the selection, or to what is typed next.
    std::optional<bool> SelBold() const;
    void SetSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void SetSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void SetSelUnderline(bool on);
    std::optional<bool> SelStrikeThru() const;
    void SetSelStrikeThru(bool on);
    std::optional<QString> SelFontName() const;
    void SetSelFontName(const QString& name);
    std::optional<double> SelFontSize() const; // points
    void SetSelFontSize(double points);
    std::optional<QColor> SelColor() const;
    void SetSelColor(const QColor& colour);

    // Loads a file as rich text (rtfRTF) or as plain text (rtfText). A file that is not rich text,
    // loaded as rich text, raises "Invalid file format" and leaves the box as it was; a file that
    // cannot be read raises "File not found" or "Path/File access error".
    void LoadFile(const QString& path, int fileType = rtfRTF);

    // Saves the content as rich text (rtfRTF) or as plain text (rtfText), replacing the file; a file
    // that cannot be written raises "Path not found" or "Path/File access error".
    void SaveFile(const QString& path, int fileType = rtfRTF) const;

    // A text the box carries for its owner.
    const QString& Tag() const { return m_tag; }
    void SetTag(const QString& tag) { m_tag = tag; }

Q_SIGNALS:
    // The content changed (typed, pasted, set or loaded by code, or formatted).
    void Change();

private:
    enum class Kept { None, Rtf, Plain };

    void BeginLoad();
    void EndLoad();
    void SetSelection(int start, int length);
    int TextIndexOf(int position) const;
    int PositionOf(int textIndex) const;
    template <typename T, typename Get> std::optional<T> Uniform(Get get) const;
    void MergeFormat(const QTextCharFormat& format);

    Kept m_kept = Kept::None;
    QString m_keptText;
    ReadResult m_lastRead;
    bool m_loading = false;
    QString m_tag;
};

} // namespace rtf
