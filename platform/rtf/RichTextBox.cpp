#include "platform/rtf/RichTextBox.h"

#include "platform/rtf/RtfWriter.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace rtf {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (!m_loading && (removed != 0 || added != 0)) {
            m_kept = Kept::None;
            m_keptText.clear();
        }
    });
    connect(this, &QTextEdit::textChanged, this, [this] { Q_EMIT Change(); });
}

void RichTextBox::BeginLoad()
{
    m_loading = true;
}

void RichTextBox::EndLoad()
{
    document()->clearUndoRedoStacks();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    m_loading = false;
}

QString RichTextBox::Text() const
{
    if (m_kept == Kept::Plain)
        return m_keptText;
    return DocumentPlainText(*document());
}

void RichTextBox::SetText(const QString& text)
{
    BeginLoad();
    m_lastRead = ReadResult();
    SetDocumentPlainText(*document(), text);
    m_kept = Kept::Plain;
    m_keptText = text;
    EndLoad();
}

QString RichTextBox::TextRTF() const
{
    if (m_kept == Kept::Rtf)
        return m_keptText;
    return DocumentToRtf(*document());
}

void RichTextBox::SetTextRTF(const QString& rtf)
{
    if (!LooksLikeRtf(rtf)) {
        SetText(rtf);
        m_lastRead = ReadResult();
        m_lastRead.status = ReadStatus::NotRtf;
        m_lastRead.message = QStringLiteral("The text is not rich text; it is taken as plain text.");
        m_lastRead.offset = 0;
        return;
    }
    BeginLoad();
    m_lastRead = RtfToDocument(rtf, *document());
    m_kept = Kept::Rtf;
    m_keptText = rtf;
    EndLoad();
}

// Text positions: the document counts one character per paragraph or line break, Text two.
int RichTextBox::TextIndexOf(int position) const
{
    int index = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int start = block.position();
        if (position < start + block.length()) {
            const int offset = std::max(position - start, 0);
            const int breaks = int(std::count(text.begin(), text.begin() + std::min<qsizetype>(offset, text.size()),
                                              QChar(QChar::LineSeparator)));
            return index + offset + breaks;
        }
        index += int(text.size()) + int(text.count(QChar(QChar::LineSeparator))) + 2;
    }
    return std::max(index - 2, 0);
}

int RichTextBox::PositionOf(int textIndex) const
{
    int index = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        int position = block.position();
        for (const QChar c : text) {
            if (index >= textIndex)
                return position;
            index += c == QChar::LineSeparator ? 2 : 1;
            ++position;
        }
        if (index >= textIndex || !block.next().isValid())
            return position;
        index += 2;
    }
    return 0;
}

void RichTextBox::SetSelection(int start, int length)
{
    const int from = PositionOf(start);
    const int to = PositionOf(start + length);
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

int RichTextBox::SelStart() const
{
    return TextIndexOf(textCursor().selectionStart());
}

void RichTextBox::SetSelStart(int start)
{
    if (start < 0)
        vbrt::Raise(vbrt::errInvalidPropertyValue);
    SetSelection(start, 0);
}

int RichTextBox::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return TextIndexOf(cursor.selectionEnd()) - TextIndexOf(cursor.selectionStart());
}

void RichTextBox::SetSelLength(int length)
{
    if (length < 0)
        vbrt::Raise(vbrt::errInvalidPropertyValue);
    SetSelection(SelStart(), length);
}

QString RichTextBox::SelText() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QString();
    QTextDocument part;
    QTextCursor(&part).insertFragment(cursor.selection());
    return DocumentPlainText(part);
}

void RichTextBox::SetSelText(const QString& text)
{
    QTextCursor cursor = textCursor();
    InsertPlainText(cursor, text);
    setTextCursor(cursor);
}

QString RichTextBox::SelRTF() const
{
    return FragmentToRtf(textCursor().selection(), *document());
}

void RichTextBox::SetSelRTF(const QString& rtf)
{
    QTextCursor cursor = textCursor();
    m_lastRead = InsertRtf(rtf, cursor);
    setTextCursor(cursor);
}

template <typename T, typename Get> std::optional<T> RichTextBox::Uniform(Get get) const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return get(cursor.charFormat());
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    std::optional<T> value;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            const T here = get(fragment.charFormat());
            if (value && !(*value == here))
                return std::nullopt;
            value = here;
        }
    }
    if (!value)
        return get(cursor.charFormat());
    return value;
}

void RichTextBox::MergeFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(format);
    } else {
        QTextCharFormat current = currentCharFormat();
        current.merge(format);
        setCurrentCharFormat(current);
    }
}

std::optional<bool> RichTextBox::SelBold() const
{
    return Uniform<bool>([](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; });
}

void RichTextBox::SetSelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    MergeFormat(format);
}

std::optional<bool> RichTextBox::SelItalic() const
{
    return Uniform<bool>([](const QTextCharFormat& f) { return f.fontItalic(); });
}

void RichTextBox::SetSelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    MergeFormat(format);
}

std::optional<bool> RichTextBox::SelUnderline() const
{
    return Uniform<bool>([](const QTextCharFormat& f) { return f.fontUnderline(); });
}

void RichTextBox::SetSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    MergeFormat(format);
}

std::optional<bool> RichTextBox::SelStrikeThru() const
{
    return Uniform<bool>([](const QTextCharFormat& f) { return f.fontStrikeOut(); });
}

void RichTextBox::SetSelStrikeThru(bool on)
{
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    MergeFormat(format);
}

std::optional<QString> RichTextBox::SelFontName() const
{
    const QString fallback = document()->defaultFont().family();
    return Uniform<QString>([&fallback](const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() ? fallback : families.first();
    });
}

void RichTextBox::SetSelFontName(const QString& name)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    MergeFormat(format);
}

std::optional<double> RichTextBox::SelFontSize() const
{
    const double fallback = document()->defaultFont().pointSizeF();
    return Uniform<double>([fallback](const QTextCharFormat& f) {
        return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : fallback;
    });
}

void RichTextBox::SetSelFontSize(double points)
{
    if (!(points > 0) || points > 1638)
        vbrt::Raise(vbrt::errInvalidPropertyValue);
    QTextCharFormat format;
    format.setFontPointSize(points);
    MergeFormat(format);
}

std::optional<QColor> RichTextBox::SelColor() const
{
    const QColor fallback = palette().color(QPalette::Text);
    return Uniform<QColor>([&fallback](const QTextCharFormat& f) {
        return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush
                   ? f.foreground().color()
                   : fallback;
    });
}

void RichTextBox::SetSelColor(const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    MergeFormat(format);
}

void RichTextBox::LoadFile(const QString& path, int fileType)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        vbrt::Raise(vbrt::errFileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        vbrt::Raise(vbrt::errPathFileAccess);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        vbrt::Raise(vbrt::errPathFileAccess);
    if (fileType == rtfText) {
        SetText(vbrt::FromAnsi(bytes));
        return;
    }
    if (!LooksLikeRtf(bytes))
        vbrt::Raise(vbrt::errInvalidFileFormat);
    SetTextRTF(vbrt::FromAnsi(bytes));
}

void RichTextBox::SaveFile(const QString& path, int fileType) const
{
    const QByteArray bytes = vbrt::ToAnsi(fileType == rtfText ? Text() : TextRTF());
    if (!QFileInfo(path).absoluteDir().exists())
        vbrt::Raise(vbrt::errPathNotFound);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        vbrt::Raise(vbrt::errPathFileAccess);
}

} // namespace rtf
