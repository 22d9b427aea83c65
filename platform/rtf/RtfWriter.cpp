#include "platform/rtf/RtfWriter.h"

#include "platform/vbrt/Ansi.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace rtf {

namespace {

constexpr int kDefaultHalfPoints = 24;

// The formatting of one run, as the writer emits it.
struct RunState {
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    int colour = 0;    // 0: automatic
    int highlight = 0; // 0: none
    int vertical = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
};

class Writer {
public:
    explicit Writer(const QTextDocument& document) : m_document(document)
    {
        const QFont font = document.defaultFont();
        m_fonts.push_back(font.family().isEmpty() ? QStringLiteral("Arial") : font.family());
        m_defaultHalfPoints = font.pointSizeF() > 0 ? int(std::lround(font.pointSizeF() * 2))
                                                    : (font.pixelSize() > 0 ? int(std::lround(font.pixelSize() * 1.5))
                                                                            : kDefaultHalfPoints);
    }

    QString Write();

private:
    RunState StateOf(const QTextCharFormat& format);
    int FontIndex(const QString& family);
    int ColourIndex(const QColor& colour);
    void WriteChanges(const RunState& to);
    void WriteWord(const char* word, int parameter = INT32_MIN);
    void WriteText(const QString& text);
    void WriteChar(QChar c);

    const QTextDocument& m_document;
    std::vector<QString> m_fonts;
    std::vector<QRgb> m_colours;
    int m_defaultHalfPoints = kDefaultHalfPoints;

    QString m_body;
    RunState m_current;
    bool m_needDelimiter = false;
};

QString Writer::Write()
{
    // The body first: it fills the font and colour tables.
    m_current.halfPoints = m_defaultHalfPoints;
    WriteWord("viewkind", 4);
    WriteWord("uc", 1);
    WriteWord("pard");
    WriteWord("f", 0);
    WriteWord("fs", m_defaultHalfPoints);
    Qt::Alignment alignment = Qt::AlignLeft;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        Qt::Alignment blockAlignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (blockAlignment & (Qt::AlignLeading | Qt::AlignAbsolute))
            blockAlignment = Qt::AlignLeft;
        if (blockAlignment != alignment) {
            alignment = blockAlignment;
            if (alignment & Qt::AlignHCenter)
                WriteWord("qc");
            else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
                WriteWord("qr");
            else if (alignment & Qt::AlignJustify)
                WriteWord("qj");
            else
                WriteWord("ql");
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            WriteChanges(StateOf(fragment.charFormat()));
            WriteText(fragment.text());
        }
        WriteWord("par");
        m_body.append(u"\r\n");
        m_needDelimiter = false;
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        out.append(QStringLiteral("{\\f%1\\fnil\\fcharset0 ").arg(i));
        for (const QChar c : std::as_const(m_fonts[i])) {
            if (c == u';' || c.unicode() < 0x20)
                continue;
            if (c == u'\\' || c == u'{' || c == u'}')
                out.append(u'\\');
            if (c.unicode() < 0x80) {
                out.append(c);
            } else if (vbrt::IsAnsiCharacter(c)) {
                out.append(
                    QStringLiteral("\\'%1").arg(uint(uint8_t(vbrt::ToAnsi(QString(c)).at(0))), 2, 16, QChar(u'0')));
            } else {
                out.append(QStringLiteral("\\u%1?").arg(int16_t(c.unicode())));
            }
        }
        out.append(u";}");
    }
    out.append(u"}\r\n");
    if (!m_colours.empty()) {
        out.append(u"{\\colortbl ;");
        for (const QRgb rgb : m_colours)
            out.append(QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb)));
        out.append(u"}\r\n");
    }
    out.append(m_body);
    out.append(u"}\r\n");
    return out;
}

RunState Writer::StateOf(const QTextCharFormat& format)
{
    RunState state;
    const QFont defaultFont = m_document.defaultFont();

    QString family;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        family = families.first();
    else if (format.hasProperty(QTextFormat::FontFamily))
        family = format.stringProperty(QTextFormat::FontFamily);
    state.font = family.isEmpty() ? 0 : FontIndex(family);

    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        state.halfPoints = int(std::lround(format.fontPointSize() * 2));
    else if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        state.halfPoints = int(std::lround(format.intProperty(QTextFormat::FontPixelSize) * 1.5));
    else
        state.halfPoints = m_defaultHalfPoints;
    state.halfPoints = std::clamp(state.halfPoints, 2, 3276);

    state.bold =
        format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : defaultFont.bold();
    state.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : defaultFont.italic();
    state.underline = format.fontUnderline();
    state.strike = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : defaultFont.strikeOut();
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        state.vertical = 1;
        break;
    case QTextCharFormat::AlignSubScript:
        state.vertical = -1;
        break;
    default:
        state.vertical = 0;
        break;
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        state.colour = ColourIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        state.highlight = ColourIndex(format.background().color());
    return state;
}

int Writer::FontIndex(const QString& family)
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i] == family)
            return int(i);
    }
    m_fonts.push_back(family);
    return int(m_fonts.size() - 1);
}

int Writer::ColourIndex(const QColor& colour)
{
    const QRgb rgb = colour.rgb() & 0xFFFFFFu;
    for (size_t i = 0; i < m_colours.size(); ++i) {
        if (m_colours[i] == rgb)
            return int(i + 1);
    }
    m_colours.push_back(rgb);
    return int(m_colours.size());
}

void Writer::WriteChanges(const RunState& to)
{
    RunState& from = m_current;
    if (to.font != from.font)
        WriteWord("f", to.font);
    if (to.halfPoints != from.halfPoints)
        WriteWord("fs", to.halfPoints);
    if (to.bold != from.bold)
        WriteWord("b", to.bold ? INT32_MIN : 0);
    if (to.italic != from.italic)
        WriteWord("i", to.italic ? INT32_MIN : 0);
    if (to.underline != from.underline)
        WriteWord(to.underline ? "ul" : "ulnone");
    if (to.strike != from.strike)
        WriteWord("strike", to.strike ? INT32_MIN : 0);
    if (to.vertical != from.vertical)
        WriteWord(to.vertical > 0 ? "super" : to.vertical < 0 ? "sub" : "nosupersub");
    if (to.colour != from.colour)
        WriteWord("cf", to.colour);
    if (to.highlight != from.highlight)
        WriteWord("highlight", to.highlight);
    from = to;
}

void Writer::WriteWord(const char* word, int parameter)
{
    m_body.append(u'\\');
    m_body.append(QLatin1StringView(word));
    if (parameter != INT32_MIN)
        m_body.append(QString::number(parameter));
    m_needDelimiter = true;
}

void Writer::WriteText(const QString& text)
{
    for (const QChar c : text)
        WriteChar(c);
}

void Writer::WriteChar(QChar c)
{
    const char16_t u = c.unicode();
    switch (u) {
    case u'\t':
        WriteWord("tab");
        return;
    case QChar::LineSeparator:
        WriteWord("line");
        return;
    case QChar::Nbsp:
        m_body.append(u"\\~");
        m_needDelimiter = false;
        return;
    case QChar::SoftHyphen:
        m_body.append(u"\\-");
        m_needDelimiter = false;
        return;
    case 0x2011:
        m_body.append(u"\\_");
        m_needDelimiter = false;
        return;
    case QChar::ObjectReplacementCharacter:
    case QChar::ParagraphSeparator:
        return;
    default:
        break;
    }
    if (u < 0x20)
        return;
    if (u == u'\\' || u == u'{' || u == u'}') {
        m_body.append(u'\\');
        m_body.append(c);
        m_needDelimiter = false;
        return;
    }
    if (u >= 0x80 && vbrt::IsAnsiCharacter(c)) {
        m_body.append(QStringLiteral("\\'%1").arg(uint(uint8_t(vbrt::ToAnsi(QString(c)).at(0))), 2, 16, QChar(u'0')));
        m_needDelimiter = false;
        return;
    }
    if (u >= 0x80) {
        m_body.append(QStringLiteral("\\u%1?").arg(int16_t(u)));
        m_needDelimiter = false;
        return;
    }
    if (m_needDelimiter) {
        m_body.append(u' ');
        m_needDelimiter = false;
    }
    m_body.append(c);
}

} // namespace

QString DocumentToRtf(const QTextDocument& document)
{
    Writer writer(document);
    return writer.Write();
}

QString FragmentToRtf(const QTextDocumentFragment& fragment, const QTextDocument& document)
{
    QTextDocument part;
    part.setDefaultFont(document.defaultFont());
    QTextCursor cursor(&part);
    cursor.insertFragment(fragment);
    return DocumentToRtf(part);
}

} // namespace rtf
