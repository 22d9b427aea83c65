/*
 * Converts rich text (RTF) into plain text or into the content of a QTextDocument, and moves plain
 * text in and out of documents with CR LF breaks. Reader passes once over the source, keeps the
 * state of the current group with a stack of the enclosing ones, and hands visible text and
 * paragraph ends to a Sink, finishing with one call of Finish. The sink then builds either a
 * string or document blocks. Reader fills the shared Tables while DocumentSink reads them during
 * the same pass, so a font or colour has to be declared before the text that uses it. Malformed or
 * cut input raises no error here: a ReadResult tells what happened, and what was read up to that
 * point is kept.
 */
#include "platform/rtf/RtfReader.h"

#include "platform/rtf/CodePage.h"
#include "platform/vbrt/Ansi.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

constexpr int kDefaultHalfPoints = 24; // 12 points, when a document gives no size
constexpr int kMaxHalfPoints = 3276;   // 1638 points, the largest size a rich text box shows
// A longer word is looked up by its first 32 letters. No word in the tables is that long, so it
// comes out as Unknown, while Run still steps over all of its letters.
constexpr int kMaxControlWordLength = 32;
constexpr int kMaxUnicodeSkip = 255;

enum Alignment : uint8_t { alignLeft, alignCentre, alignRight, alignJustify };

// The character formatting of a group.
struct CharState {
    int font = -1; // font number; -1 for the document's default font
    int halfPoints = kDefaultHalfPoints;
    int colour = 0;      // colour table index; 0 (or an index with no entry) is the automatic colour
    int highlight = 0;   // colour table index of the background; 0 for none
    int8_t vertical = 0; // 1 superscript, -1 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    // Decides whether neighbouring text may share one run: Byte and DocumentSink::Text both flush
    // what they hold when this turns false. A new formatting field takes part by itself because
    // the comparison is defaulted.
    bool operator==(const CharState&) const = default;
};

enum class Destination : uint8_t {
    Text, // visible text
    Skip, // no visible text
    FontTable,
    ColourTable,
    Object, // an embedded object: only its \result shows
};

// What an opening brace saves and a closing brace restores, so a change made inside a group ends
// with it. Anything that must outlast a group, such as the document's code page, belongs in Reader
// instead.
struct GroupState {
    CharState chars;
    Destination destination = Destination::Text;
    Alignment alignment = alignLeft;
    uint8_t unicodeSkip = 1; // \uc
    bool starSeen = false;   // \* at the start of the group: an optional destination follows
};

struct FontEntry {
    QString name;
    int charset = 0;
};

// The tables a document declares, read by the sinks.
struct Tables {
    std::map<int, FontEntry> fonts;
    // Indexed by the number in \cf. For example {\colortbl;\red255\green0\blue0;} gives an invalid
    // entry 0 and red as entry 1, so \cf1 is red.
    std::vector<QColor> colours; // an invalid colour is the automatic one
    // The font number that stands in when CharState::font is -1, both for the family and for the
    // code page.
    int defaultFont = 0;
};

// Where the visible content goes.
class Sink {
public:
    virtual ~Sink() = default;
    // Text in one format; QChar::LineSeparator is a line break inside a paragraph.
    virtual void Text(QStringView text, const CharState& chars) = 0;
    // Ends the current paragraph (with its alignment) and starts the next one.
    virtual void NewParagraph(Alignment alignment) = 0;
    // The end of the document: the alignment of the last paragraph.
    virtual void Finish(Alignment alignment) = 0;
};

// The control words the reader acts on.
enum class Keyword : uint8_t {
    Unknown,
    // Shared by the words in kSkippedDestinations; the reader treats them alike and does not need
    // to tell them apart.
    SkipDestination,
    Bin,
    FontTable,
    ColourTable,
    Object,
    Result,
    F,
    FCharset,
    Red,
    Green,
    Blue,
    Ansi,
    AnsiCodePage,
    Mac,
    Pc,
    Pca,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Paragraph,
    Line,
    Tab,
    Cell,
    Row,
    Plain,
    ParagraphDefaults,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    FontSize,
    Colour,
    Highlight,
    EmDash,
    EnDash,
    EmSpace,
    EnSpace,
    QmSpace,
    Bullet,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    Zwj,
    Zwnj,
    LtrMark,
    RtlMark,
};

// A control word the reader acts on, with what it does.
struct KeywordEntry {
    // A view of a string literal, which lives as long as the program, so the lookup table can use
    // it as a key without a copy.
    std::u16string_view word;
    Keyword keyword;
};

// Several words may share a keyword where the reader keeps no difference between them: \page and
// \sect end a paragraph like \par, and the underline styles become one plain underline. The
// spelling is case-sensitive. A word that stands for a character needs an entry here and one in
// kSpecialCharacters.
const KeywordEntry kKeywordEntries[] = {
    {u"bin", Keyword::Bin},
    {u"fonttbl", Keyword::FontTable},
    {u"colortbl", Keyword::ColourTable},
    {u"object", Keyword::Object},
    {u"result", Keyword::Result},
    {u"f", Keyword::F},
    {u"fcharset", Keyword::FCharset},
    {u"red", Keyword::Red},
    {u"green", Keyword::Green},
    {u"blue", Keyword::Blue},
    {u"ansi", Keyword::Ansi},
    {u"ansicpg", Keyword::AnsiCodePage},
    {u"mac", Keyword::Mac},
    {u"pc", Keyword::Pc},
    {u"pca", Keyword::Pca},
    {u"deff", Keyword::DefaultFont},
    {u"uc", Keyword::UnicodeSkip},
    {u"u", Keyword::Unicode},
    {u"par", Keyword::Paragraph},
    {u"page", Keyword::Paragraph},
    {u"sect", Keyword::Paragraph},
    {u"line", Keyword::Line},
    {u"tab", Keyword::Tab},
    {u"cell", Keyword::Cell},
    {u"nestcell", Keyword::Cell},
    {u"row", Keyword::Row},
    {u"nestrow", Keyword::Row},
    {u"plain", Keyword::Plain},
    {u"pard", Keyword::ParagraphDefaults},
    {u"ql", Keyword::AlignLeft},
    {u"qc", Keyword::AlignCentre},
    {u"qr", Keyword::AlignRight},
    {u"qj", Keyword::AlignJustify},
    {u"qd", Keyword::AlignJustify},
    {u"b", Keyword::Bold},
    {u"i", Keyword::Italic},
    {u"ul", Keyword::Underline},
    {u"uld", Keyword::Underline},
    {u"uldb", Keyword::Underline},
    {u"ulw", Keyword::Underline},
    {u"ulwave", Keyword::Underline},
    {u"uldash", Keyword::Underline},
    {u"uldashd", Keyword::Underline},
    {u"uldashdd", Keyword::Underline},
    {u"ulth", Keyword::Underline},
    {u"ulthd", Keyword::Underline},
    {u"ulthdash", Keyword::Underline},
    {u"ulthdashd", Keyword::Underline},
    {u"ulthdashdd", Keyword::Underline},
    {u"ulldash", Keyword::Underline},
    {u"ulthldash", Keyword::Underline},
    {u"ulhwave", Keyword::Underline},
    {u"ululdbwave", Keyword::Underline},
    {u"ulnone", Keyword::UnderlineNone},
    {u"strike", Keyword::Strike},
    {u"striked", Keyword::Strike},
    {u"super", Keyword::Super},
    {u"sub", Keyword::Sub},
    {u"nosupersub", Keyword::NoSuperSub},
    {u"up", Keyword::Up},
    {u"dn", Keyword::Down},
    {u"fs", Keyword::FontSize},
    {u"cf", Keyword::Colour},
    {u"highlight", Keyword::Highlight},
    {u"cb", Keyword::Highlight},
    {u"chcbpat", Keyword::Highlight},
    {u"emdash", Keyword::EmDash},
    {u"endash", Keyword::EnDash},
    {u"emspace", Keyword::EmSpace},
    {u"enspace", Keyword::EnSpace},
    {u"qmspace", Keyword::QmSpace},
    {u"bullet", Keyword::Bullet},
    {u"lquote", Keyword::LeftQuote},
    {u"rquote", Keyword::RightQuote},
    {u"ldblquote", Keyword::LeftDoubleQuote},
    {u"rdblquote", Keyword::RightDoubleQuote},
    {u"zwj", Keyword::Zwj},
    {u"zwnj", Keyword::Zwnj},
    {u"ltrmark", Keyword::LtrMark},
    {u"rtlmark", Keyword::RtlMark},
};
// Destinations that hold no visible text.
const std::u16string_view kSkippedDestinations[] = {
    u"annotation",
    u"atnauthor",
    u"atndate",
    u"atnicn",
    u"atnid",
    u"atnparent",
    u"atnref",
    u"atntime",
    u"atrfend",
    u"atrfstart",
    u"author",
    u"bkmkend",
    u"bkmkstart",
    u"buptim",
    u"category",
    u"colorschememapping",
    u"comment",
    u"company",
    u"creatim",
    u"datafield",
    u"datastore",
    u"defchp",
    u"defpap",
    u"do",
    u"doccomm",
    u"docvar",
    u"falt",
    u"fchars",
    u"ffdeftext",
    u"ffentrymcr",
    u"ffexitmcr",
    u"ffformat",
    u"ffhelptext",
    u"ffl",
    u"ffname",
    u"ffstattext",
    u"file",
    u"filetbl",
    u"fldinst",
    u"fontemb",
    u"fontfile",
    u"footer",
    u"footerf",
    u"footerl",
    u"footerr",
    u"footnote",
    u"formfield",
    u"generator",
    u"gridtbl",
    u"header",
    u"headerf",
    u"headerl",
    u"headerr",
    u"hlinkbase",
    u"info",
    u"keycode",
    u"keywords",
    u"latentstyles",
    u"lchars",
    u"levelnumbers",
    u"leveltext",
    u"list",
    u"listlevel",
    u"listname",
    u"listoverride",
    u"listoverridetable",
    u"listpicture",
    u"liststylename",
    u"listtable",
    u"listtext",
    u"manager",
    u"mmathPr",
    u"nextfile",
    u"nonesttables",
    u"nonshppict",
    u"objalias",
    u"objclass",
    u"objdata",
    u"objname",
    u"objsect",
    u"objtime",
    u"oldcprops",
    u"oldpprops",
    u"oldsprops",
    u"oldtprops",
    u"operator",
    u"panose",
    u"pgdsctbl",
    u"pict",
    u"pn",
    u"pnseclvl",
    u"pntext",
    u"pntxta",
    u"pntxtb",
    u"printim",
    u"private",
    u"propname",
    u"protend",
    u"protstart",
    u"protusertbl",
    u"pxe",
    u"revtbl",
    u"revtim",
    u"rsidtbl",
    u"rxe",
    u"shp",
    u"shpinst",
    u"shppict",
    u"shprslt",
    u"shptxt",
    u"sn",
    u"sp",
    u"staticval",
    u"stylesheet",
    u"subject",
    u"sv",
    u"tc",
    u"template",
    u"themedata",
    u"title",
    u"txe",
    u"ud",
    u"userprops",
    u"wgrffmtfilter",
    u"windowcaption",
    u"writereservation",
    u"writereservhash",
    u"xe",
    u"xform",
    u"xmlattrname",
    u"xmlattrvalue",
    u"xmlclose",
    u"xmlname",
    u"xmlnstbl",
    u"xmlopen",
};

// Every control word the reader knows, a skipped destination's word winning over a keyword's.
const std::unordered_map<std::u16string_view, Keyword>& KeywordTable()
{
    // Built on the first call and shared by later ones; the language makes this initialisation run
    // once, even with several threads.
    static const std::unordered_map<std::u16string_view, Keyword> kTable = [] {
        std::unordered_map<std::u16string_view, Keyword> table;
        // emplace leaves a key that is already there untouched, so these words have to go in
        // before the keywords for them to win.
        for (const std::u16string_view word : kSkippedDestinations)
            table.emplace(word, Keyword::SkipDestination);
        for (const KeywordEntry& entry : kKeywordEntries)
            table.emplace(entry.word, entry.keyword);
        return table;
    }();
    return kTable;
}

// Finds a word by exact match, so \B is not \b. An unlisted word gives Unknown, which the reader
// passes over.
Keyword KeywordOf(QStringView word)
{
    const std::unordered_map<std::u16string_view, Keyword>& table = KeywordTable();
    // Looks the word up through a view of the source text itself, without building a string for
    // every control word.
    const auto found = table.find(std::u16string_view(word.utf16(), size_t(word.size())));
    return found == table.end() ? Keyword::Unknown : found->second;
}

// The control words that stand for one character.
struct SpecialCharacter {
    Keyword keyword;
    char16_t character;
};

// Searched by TextWord after its own cases; the values are the Unicode code points sent to the
// sink.
constexpr SpecialCharacter kSpecialCharacters[] = {
    {Keyword::EmDash, 0x2014},           {Keyword::EnDash, 0x2013},     {Keyword::EmSpace, 0x2003},
    {Keyword::EnSpace, 0x2002},          {Keyword::QmSpace, 0x2005},    {Keyword::Bullet, 0x2022},
    {Keyword::LeftQuote, 0x2018},        {Keyword::RightQuote, 0x2019}, {Keyword::LeftDoubleQuote, 0x201C},
    {Keyword::RightDoubleQuote, 0x201D}, {Keyword::Zwj, 0x200D},        {Keyword::Zwnj, 0x200C},
    {Keyword::LtrMark, 0x200E},          {Keyword::RtlMark, 0x200F},
};

// Tests plain ASCII rather than Unicode letters, so an accented letter ends a control word and is
// read as text.
bool IsAsciiLetter(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsAsciiDigit(char16_t u)
{
    return u >= '0' && u <= '9';
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit, which Run uses to reject a
// malformed escape.
int HexValue(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Gives the offset of the opening brace after any blanks, or -1. The test looks at the prefix
// alone, so what follows it, such as a version number, is not checked.
qsizetype RtfStart(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\r' || text[at] == u'\n'))
        ++at;
    return text.mid(at).startsWith(u"{\\rtf") ? at : -1;
}

// The reader proper: one pass over the text, without recursion.
class Reader {
public:
    // Keeps a view and references, not copies: the source, the sink and the tables must outlive
    // the reader.
    Reader(QStringView source, Sink& sink, Tables& tables) : m_source(source), m_sink(sink), m_tables(tables) {}

    // The start must be the offset of the document's opening brace, as RtfStart gives it; that
    // brace puts the first entry on the stack, and the reading ends when the stack is empty again.
    ReadResult Run(qsizetype start);

private:
    // Stops the reading with the given status.
    void Stop(ReadStatus status, const QString& message, qsizetype offset);

    void OpenGroup();
    void CloseGroup();
    void ControlWord(QStringView word, bool hasParameter, int parameter);
    // The steps of a control word, by what it acts on; a step that returns a flag says whether
    // the word was its own.
    void SkipBinary(qsizetype length);
    bool DestinationWord(Keyword keyword);
    void FontTableWord(Keyword keyword, int parameter);
    void ColourTableWord(Keyword keyword, int parameter);
    bool DocumentWord(Keyword keyword, int parameter);
    bool TextWord(Keyword keyword, int parameter);
    void FormatWord(Keyword keyword, bool on, int parameter);
    void ControlSymbol(QChar symbol);
    void Character(QChar c);
    void Byte(uint8_t byte);

    void Emit(QStringView text);
    // The view points at the parameter, so it holds just for the length of the call; a sink has to
    // copy the text it wants to keep, as both sinks here do.
    void Emit(QChar c) { Emit(QStringView(&c, 1)); }
    void Paragraph();
    void FlushBytes();
    void EndFontEntry();
    int CodePageOf(const CharState& chars) const;

    QStringView m_source;
    // The next character to read. It is moved past a word and its closing space before ControlWord
    // runs, so that SkipBinary starts at the first character of the data.
    qsizetype m_pos = 0;
    Sink& m_sink;
    Tables& m_tables;
    CodePageDecoder m_decoder;

    // Its size is the number of groups now open. The lowest entry is the default state from before
    // the document's opening brace.
    std::vector<GroupState> m_stack; // the states of the enclosing groups
    GroupState m_state;
    // Kept outside GroupState, so a change holds for the rest of the document, whatever group it
    // was made in.
    int m_documentCodePage = kWindows1252;
    int m_skip = 0; // characters still to skip after \u

    // Collected because one character may take more than one byte: in code page 932, \'82\'a0 is a
    // single character, and decoding each byte alone would lose it.
    QByteArray m_bytes; // \'hh bytes not decoded yet
    int m_bytesCodePage = kWindows1252;
    CharState m_bytesChars;

    // Putting the new paragraph off means that a closing \par adds no empty one: "a\par b\par"
    // gives two paragraphs, not three.
    bool m_paragraphPending = false; // a \par was read; the next paragraph starts with more content
    Alignment m_pendingAlignment = alignLeft;

    // The font table entry being read.
    bool m_fontEntryOpen = false;
    int m_fontNumber = 0;
    FontEntry m_fontEntry;

    // The colour table entry being read.
    int m_red = 0, m_green = 0, m_blue = 0;
    // Tells an entry that names a colour from an empty one, since black and "nothing given" both
    // leave the three values at 0.
    bool m_colourGiven = false;

    // The two flags end the loop in Run for different reasons: m_stopped after an error that Stop
    // has recorded, m_ended at the document's closing brace.
    bool m_stopped = false;
    bool m_ended = false;
    ReadResult m_result;
};

// Sorts the characters by kind. Braces and backslashes come first because they count in every
// destination, skipped ones included; otherwise the group depth would go wrong. Whatever ends the
// loop, the bytes still held are flushed and the sink is finished, so a text that is cut short
// still gives its beginning.
ReadResult Reader::Run(qsizetype start)
{
    m_pos = start;
    const char16_t* const data = m_source.utf16();
    const qsizetype size = m_source.size();
    while (!m_stopped && !m_ended && m_pos < size) {
        const char16_t c = data[m_pos];
        if (c == u'{') {
            ++m_pos;
            OpenGroup();
        } else if (c == u'}') {
            ++m_pos;
            CloseGroup();
        } else if (c == u'\\') {
            const qsizetype at = m_pos;
            if (m_pos + 1 >= size) {
                Stop(ReadStatus::CutShort, QStringLiteral("The rich text ends with a backslash."), at);
                break;
            }
            const char16_t next = data[m_pos + 1];
            if (IsAsciiLetter(next)) {
                qsizetype q = m_pos + 1;
                while (q < size && IsAsciiLetter(data[q]))
                    ++q;
                // The word is cut for the lookup alone; q already stands behind all of its
                // letters.
                const QStringView word(data + m_pos + 1, std::min<qsizetype>(q - m_pos - 1, kMaxControlWordLength));
                bool negative = false;
                // A minus sign belongs to the word just when a digit follows: \b-1 has the
                // parameter -1, while \b-x is \b followed by the text "-x".
                if (q + 1 < size && data[q] == u'-' && IsAsciiDigit(data[q + 1])) {
                    negative = true;
                    ++q;
                }
                bool hasParameter = false;
                int64_t value = 0;
                while (q < size && IsAsciiDigit(data[q])) {
                    hasParameter = true;
                    // Stops growing at 2147483648, so a long row of digits cannot overflow. That
                    // is one more than INT32_MAX, which lets -2147483648 come through the negation
                    // intact; the clamp below brings the positive case back to INT32_MAX.
                    value = std::min<int64_t>(value * 10 + (data[q] - u'0'), int64_t(INT32_MAX) + 1);
                    ++q;
                }
                if (q >= size) {
                    // The word (or its number) may be cut: it is not applied.
                    Stop(ReadStatus::CutShort, QStringLiteral("The rich text ends in a control word."), at);
                    break;
                }
                // One space after a word is its delimiter and not text; a second one is text, so
                // "\b  x" shows " x".
                if (data[q] == u' ')
                    ++q;
                m_pos = q;
                if (negative)
                    value = -value;
                const int parameter = int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
                ControlWord(word, hasParameter, parameter);
            } else if (next == u'\'') {
                // The escape is four characters long: backslash, apostrophe and two digits.
                if (m_pos + 4 > size) {
                    Stop(ReadStatus::CutShort, QStringLiteral("The rich text ends in a hexadecimal escape."), at);
                    break;
                }
                const int high = HexValue(data[m_pos + 2]);
                const int low = HexValue(data[m_pos + 3]);
                if (high < 0 || low < 0) {
                    m_pos += 2; // not an escape: the characters after it are read as they are
                    continue;
                }
                m_pos += 4;
                if (m_skip > 0) {
                    --m_skip;
                    continue;
                }
                Byte(uint8_t(high * 16 + low));
            } else {
                // A control symbol has no delimiter, so a space after it stays text, unlike the
                // space after a word.
                m_pos += 2;
                if (m_skip > 0) {
                    --m_skip;
                    continue;
                }
                ControlSymbol(QChar(next));
            }
        } else if (c == u'\r' || c == u'\n') {
            ++m_pos;
        } else if (m_state.destination == Destination::Skip) {
            // Nothing to show: on to the next brace or backslash.
            ++m_pos;
            while (m_pos < size && data[m_pos] != u'{' && data[m_pos] != u'}' && data[m_pos] != u'\\')
                ++m_pos;
            m_skip = 0;
        } else if (m_skip == 0 && m_state.destination == Destination::Text && c >= 0x20 && c < 0x80) {
            // A run of plain ASCII text.
            const qsizetype from = m_pos;
            ++m_pos;
            // The run stops at 0x80 because characters from there on may be bytes of another code
            // page, which Character has to look at one by one.
            while (m_pos < size && data[m_pos] >= 0x20 && data[m_pos] < 0x80 && data[m_pos] != u'{' &&
                   data[m_pos] != u'}' && data[m_pos] != u'\\')
                ++m_pos;
            // Text after \* ends the wait for a destination word; without this a later format word
            // would turn the group into a skipped one.
            m_state.starSeen = false;
            Emit(QStringView(data + from, m_pos - from));
        } else {
            ++m_pos;
            if (m_skip > 0) {
                --m_skip;
                continue;
            }
            Character(QChar(c));
        }
    }

    // Bytes can still be waiting here when the text breaks off right after an escape; they must
    // reach the sink before Finish.
    FlushBytes();
    if (!m_stopped && !m_ended) {
        // With the document's own group counted, "{\rtf1 {\b x" reports 2 open groups.
        const qsizetype open = qsizetype(m_stack.size());
        Stop(ReadStatus::CutShort, QStringLiteral("The rich text ends with %1 group(s) still open.").arg(open), size);
    }
    // After a closing \par, the alignment noted when it was read is used: in "\qc a\par\pard}" the
    // line stays centred although \pard has since reset the alignment.
    m_sink.Finish(m_paragraphPending ? m_pendingAlignment : m_state.alignment);
    return m_result;
}

// Records the result and sets the flag; it does not unwind, so the caller must return or break by
// itself. Run makes its own closing Stop call just when this has not been called, so the first
// error is the one reported.
void Reader::Stop(ReadStatus status, const QString& message, qsizetype offset)
{
    m_stopped = true;
    m_result.status = status;
    m_result.message = message;
    m_result.offset = offset;
}

void Reader::OpenGroup()
{
    // Held bytes belong to the text before the brace and are decoded apart from those after it.
    FlushBytes();
    m_skip = 0;
    if (int(m_stack.size()) >= kMaxGroupDepth) {
        // The brace has already been read, so its offset is one back from m_pos.
        Stop(ReadStatus::TooDeep,
             QStringLiteral("The rich text nests groups deeper than %1 levels.").arg(kMaxGroupDepth), m_pos - 1);
        return;
    }
    // The state is copied and not cleared: the inner group starts with the formatting and the
    // destination of the outer one. This is how the entry groups inside a font table are still
    // read as font table.
    m_stack.push_back(m_state);
    m_state.starSeen = false;
}

void Reader::CloseGroup()
{
    FlushBytes();
    m_skip = 0;
    // Must come before the state is restored, as the destination tells here that a font table is
    // being left. It also stores an entry whose closing semicolon is missing.
    if (m_state.destination == Destination::FontTable)
        EndFontEntry();
    // Taking the last element of an empty vector is undefined, so a brace with nothing open ends
    // the reading instead.
    if (m_stack.empty()) {
        m_ended = true;
        return;
    }
    m_state = m_stack.back();
    m_stack.pop_back();
    if (m_stack.empty())
        m_ended = true; // the document's closing brace: what follows it is not part of it
}

void Reader::ControlWord(QStringView word, bool hasParameter, int parameter)
{
    FlushBytes();
    const Keyword keyword = KeywordOf(word);

    // Has to come before the tests for skipped text: the data may contain braces and backslashes,
    // which would be read as groups and words if it were not stepped over in a skipped group too.
    if (keyword == Keyword::Bin) {
        SkipBinary(hasParameter ? std::max(parameter, 0) : 0);
        return;
    }

    if (m_skip > 0) {
        --m_skip; // a control word counts as one character of the text after \u
        return;
    }

    GroupState& s = m_state;
    // Nothing in a skipped group can change its destination back; the closing brace does, by
    // restoring the outer state.
    if (s.destination == Destination::Skip)
        return;
    if (s.starSeen) {
        // \*\word: a destination the reader may not know; none of them holds text to show.
        s.starSeen = false;
        s.destination = Destination::Skip;
        return;
    }
    // In {\object{\*\objdata ...}{\result ...}} the inner groups inherit this destination, and
    // \result opens its own group to visible text; after it the object is silent again.
    if (s.destination == Destination::Object) {
        if (keyword == Keyword::Result)
            s.destination = Destination::Text;
        return;
    }
    // Comes before the table steps so that a skipped destination nested in a font entry, such as
    // \falt, is not read into the font's name.
    if (DestinationWord(keyword))
        return;

    if (s.destination == Destination::FontTable) {
        FontTableWord(keyword, parameter);
        return;
    }
    if (s.destination == Destination::ColourTable) {
        ColourTableWord(keyword, parameter);
        return;
    }
    if (DocumentWord(keyword, parameter) || TextWord(keyword, parameter))
        return;
    // A switch word is on without a number or with any number but 0: \b and \b1 turn bold on, \b0
    // turns it off.
    FormatWord(keyword, !hasParameter || parameter != 0, parameter);
}

void Reader::SkipBinary(qsizetype length)
{
    // Binary data of the given length follows; it is never text.
    const qsizetype left = m_source.size() - m_pos;
    // A length beyond the end is reported and the position set to the end, so m_pos never passes
    // the size of the source.
    if (length > left) {
        Stop(ReadStatus::CutShort, QStringLiteral("The rich text ends inside binary data."), m_pos);
        m_pos = m_source.size();
        return;
    }
    m_pos += length;
}

// Changes the destination of the current group alone, so the closing brace brings the former one
// back without further work.
bool Reader::DestinationWord(Keyword keyword)
{
    GroupState& s = m_state;
    switch (keyword) {
    case Keyword::FontTable:
        s.destination = Destination::FontTable;
        m_fontEntryOpen = false;
        return true;
    case Keyword::ColourTable:
        s.destination = Destination::ColourTable;
        // A second colour table replaces the first, whereas a second font table adds to the fonts
        // and overwrites those with the same number.
        m_tables.colours.clear();
        m_colourGiven = false;
        m_red = m_green = m_blue = 0;
        return true;
    case Keyword::Object:
        s.destination = Destination::Object;
        return true;
    case Keyword::SkipDestination:
        s.destination = Destination::Skip;
        return true;
    default:
        return false;
    }
}

void Reader::FontTableWord(Keyword keyword, int parameter)
{
    if (keyword == Keyword::F) {
        // Stores the entry before this one if neither a semicolon nor a brace has ended it yet.
        EndFontEntry();
        m_fontEntryOpen = true;
        m_fontNumber = parameter;
        // Starts from an empty entry, so the name and charset of the font before do not carry
        // over.
        m_fontEntry = FontEntry();
    } else if (keyword == Keyword::FCharset) {
        m_fontEntry.charset = parameter;
    }
}

// Components outside 0 to 255 are clamped, as QColor takes no others. One component is enough to
// make a colour: \red255; gives pure red, with the other two at 0.
void Reader::ColourTableWord(Keyword keyword, int parameter)
{
    const int value = std::clamp(parameter, 0, 255);
    if (keyword == Keyword::Red)
        m_red = value;
    else if (keyword == Keyword::Green)
        m_green = value;
    else if (keyword == Keyword::Blue)
        m_blue = value;
    else
        return;
    m_colourGiven = true;
}

// Takes the words that set document-wide values. The code page they choose is the fallback that
// CodePageOf uses when the font's charset yields none.
bool Reader::DocumentWord(Keyword keyword, int parameter)
{
    switch (keyword) {
    case Keyword::Ansi:
        m_documentCodePage = kWindows1252;
        return true;
    case Keyword::AnsiCodePage:
        if (parameter > 0)
            m_documentCodePage = parameter;
        return true;
    case Keyword::Mac:
        m_documentCodePage = 10000;
        return true;
    case Keyword::Pc:
        m_documentCodePage = 437;
        return true;
    case Keyword::Pca:
        m_documentCodePage = 850;
        return true;
    case Keyword::DefaultFont:
        // Just the number is stored, so \deff may come before the font table that declares the
        // font.
        m_tables.defaultFont = parameter;
        return true;
    default:
        return false;
    }
}

bool Reader::TextWord(Keyword keyword, int parameter)
{
    switch (keyword) {
    case Keyword::UnicodeSkip:
        m_state.unicodeSkip = uint8_t(std::clamp(parameter, 0, kMaxUnicodeSkip));
        return true;
    case Keyword::Unicode: {
        const char16_t unit = char16_t(parameter < 0 ? parameter + 65536 : parameter);
        if (unit >= 0x20 || unit == u'\t')
            Emit(QChar(unit));
        // Set even when the character itself was dropped as a control character, so that its
        // replacement text does not show up instead.
        m_skip = m_state.unicodeSkip;
        return true;
    }
    case Keyword::Paragraph:
    case Keyword::Row:
        Paragraph();
        return true;
    case Keyword::Line:
        // Stays inside the paragraph, unlike \par; PlainTextSink writes it as CR LF later.
        Emit(QChar(QChar::LineSeparator));
        return true;
    case Keyword::Tab:
    // Tables are flattened to text: "a\cell b\cell\row" gives a and b with a tab after each, then
    // the end of the paragraph.
    case Keyword::Cell:
        Emit(QChar(u'\t'));
        return true;
    default:
        break;
    }
    // Format words come through here as well, match nothing, and go on to FormatWord.
    for (const SpecialCharacter& special : kSpecialCharacters)
        if (special.keyword == keyword) {
            Emit(QChar(special.character));
            return true;
        }
    return false;
}

// Changes the state for text still to come; text already sent is not touched. Switch words use the
// flag and the others the number, which is 0 when none was written, so a bare \f chooses font 0.
void Reader::FormatWord(Keyword keyword, bool on, int parameter)
{
    GroupState& s = m_state;
    CharState& chars = s.chars;
    switch (keyword) {
    case Keyword::Plain:
        // Resets the character formatting, including the font and the size, but leaves the
        // alignment, which \pard resets.
        chars = CharState();
        return;
    case Keyword::ParagraphDefaults:
    case Keyword::AlignLeft:
        s.alignment = alignLeft;
        return;
    case Keyword::AlignCentre:
        s.alignment = alignCentre;
        return;
    case Keyword::AlignRight:
        s.alignment = alignRight;
        return;
    case Keyword::AlignJustify:
        s.alignment = alignJustify;
        return;
    case Keyword::Bold:
        chars.bold = on;
        return;
    case Keyword::Italic:
        chars.italic = on;
        return;
    case Keyword::Underline:
        chars.underline = on;
        return;
    case Keyword::UnderlineNone:
        chars.underline = false;
        return;
    case Keyword::Strike:
        chars.strike = on;
        return;
    case Keyword::Super:
    case Keyword::Up:
        chars.vertical = on ? 1 : 0;
        return;
    case Keyword::Sub:
    case Keyword::Down:
        chars.vertical = on ? -1 : 0;
        return;
    case Keyword::NoSuperSub:
        chars.vertical = 0;
        return;
    case Keyword::F:
        chars.font = parameter;
        return;
    case Keyword::FontSize:
        // The number is in half points, so \fs24 is 12 points; zero and negative numbers fall back
        // to the default size.
        chars.halfPoints = parameter > 0 ? std::min(parameter, kMaxHalfPoints) : kDefaultHalfPoints;
        return;
    case Keyword::Colour:
        // Stored unchecked; DocumentSink::Colour treats an index without an entry as no colour.
        chars.colour = parameter;
        return;
    case Keyword::Highlight:
        chars.highlight = parameter;
        return;
    default:
        return; // words that change nothing the reader keeps
    }
}

void Reader::ControlSymbol(QChar symbol)
{
    FlushBytes();
    GroupState& s = m_state;
    if (symbol == u'*') {
        // Just noted here; the next control word in the group decides, and ControlWord then skips
        // the group.
        s.starSeen = true;
        return;
    }
    switch (s.destination) {
    case Destination::Skip:
    case Destination::Object:
    case Destination::ColourTable:
        return;
    case Destination::FontTable:
        // In a font name, these three are the escaped characters themselves; other symbols add
        // nothing to it.
        if (symbol == u'\\' || symbol == u'{' || symbol == u'}')
            m_fontEntry.name.append(symbol);
        return;
    case Destination::Text:
        break;
    }
    s.starSeen = false;
    switch (symbol.unicode()) {
    case '\\':
    case '{':
    case '}':
        Emit(symbol);
        return;
    case '~':
        Emit(QChar(0x00A0));
        return;
    case '-':
        Emit(QChar(0x00AD));
        return;
    case '_':
        Emit(QChar(0x2011));
        return;
    // A backslash right before a line end counts as \par. With CR LF the symbol takes the CR, and
    // Run then ignores the LF, so there is one paragraph end and not two.
    case '\r':
    case '\n':
        Paragraph();
        return;
    case '\t':
        Emit(QChar(u'\t'));
        return;
    default:
        return; // \: \| and unknown symbols
    }
}

// Gets the characters that the fast path of Run leaves out: those in the tables, tabs, control
// characters and everything from 0x80 up.
void Reader::Character(QChar c)
{
    GroupState& s = m_state;
    switch (s.destination) {
    case Destination::Skip:
    case Destination::Object:
        return;
    case Destination::FontTable:
        // Closes the entry. Stray characters before the next \f still land in the name, but are
        // thrown away because the entry is no longer open.
        if (c == u';')
            EndFontEntry();
        else if (c.unicode() >= 0x20)
            m_fontEntry.name.append(c);
        return;
    case Destination::ColourTable:
        if (c == u';') {
            // Every semicolon adds an entry, even an empty one, because \cf counts by position.
            m_tables.colours.push_back(m_colourGiven ? QColor(m_red, m_green, m_blue) : QColor());
            m_colourGiven = false;
            m_red = m_green = m_blue = 0;
        }
        return;
    case Destination::Text:
        break;
    }
    s.starSeen = false;
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t')
        return; // control characters are not text
    // For example, the character E9 under a font of code page 1251 is the Cyrillic letter й and
    // not é. It is turned back into its byte and joins the held bytes, so that double-byte
    // characters written unescaped are decoded too.
    if (u >= 0x80 && CodePageOf(s.chars) != kWindows1252 && vbrt::IsAnsiCharacter(c)) {
        // A character given as a byte of the document's code page (read as Windows-1252).
        Byte(uint8_t(vbrt::ToAnsi(QString(c)).at(0)));
        return;
    }
    FlushBytes();
    Emit(c);
}

void Reader::Byte(uint8_t byte)
{
    GroupState& s = m_state;
    switch (s.destination) {
    case Destination::FontTable:
        // Names are read as Windows ANSI right away and not held, whatever charset the entry
        // declares.
        m_fontEntry.name.append(vbrt::FromAnsi(reinterpret_cast<const char*>(&byte), 1));
        return;
    case Destination::Text:
        break;
    default:
        return;
    }
    s.starSeen = false;
    const int codePage = CodePageOf(s.chars);
    // A held run has one code page and one format, since it is decoded and sent in one go.
    if (!m_bytes.isEmpty() && (codePage != m_bytesCodePage || !(s.chars == m_bytesChars)))
        FlushBytes();
    m_bytesCodePage = codePage;
    m_bytesChars = s.chars;
    m_bytes.append(char(byte));
}

// Decodes the held bytes and sends them in the format they were read in. It has to run before
// anything that changes the state or sends other text, or the text would come out in the wrong
// order.
void Reader::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    QString text = m_decoder.Decode(m_bytes, m_bytesCodePage);
    m_bytes.clear();
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; }); // control characters are not text
    // Comes before the pending paragraph is started, so bytes that leave nothing to show do not
    // open a new paragraph.
    if (text.isEmpty())
        return;
    if (m_paragraphPending) {
        m_sink.NewParagraph(m_pendingAlignment);
        m_paragraphPending = false;
    }
    m_sink.Text(text, m_bytesChars);
}

void Reader::Emit(QStringView text)
{
    if (m_state.destination != Destination::Text)
        return;
    // The bytes were read earlier than this text, so they go first; they may also start the
    // pending paragraph themselves.
    FlushBytes();
    if (m_paragraphPending) {
        m_sink.NewParagraph(m_pendingAlignment);
        m_paragraphPending = false;
    }
    m_sink.Text(text, m_state.chars);
}

void Reader::Paragraph()
{
    if (m_state.destination != Destination::Text)
        return;
    FlushBytes();
    // A \par that was still pending now turns out to be followed by an empty paragraph: "a\par\par
    // b" gives a, an empty paragraph and b.
    if (m_paragraphPending)
        m_sink.NewParagraph(m_pendingAlignment);
    m_paragraphPending = true;
    // Noted now because a \pard or \qc meant for the next paragraph may be read before that
    // paragraph is started.
    m_pendingAlignment = m_state.alignment;
}

void Reader::EndFontEntry()
{
    // A semicolon, the next \f and a closing brace all lead here; the flag makes the first of them
    // store the entry and the others do nothing.
    if (!m_fontEntryOpen)
        return;
    m_fontEntryOpen = false;
    m_fontEntry.name = m_fontEntry.name.trimmed();
    m_tables.fonts[m_fontNumber] = m_fontEntry;
}

// Chooses how bytes in this format are decoded: by the charset of the run's font, or of the
// default font when the run names none. A font that is not declared, or a charset without a code
// page, leaves the choice to the document.
int Reader::CodePageOf(const CharState& chars) const
{
    const int font = chars.font >= 0 ? chars.font : m_tables.defaultFont;
    const auto found = m_tables.fonts.find(font);
    if (found != m_tables.fonts.end()) {
        const int codePage = CodePageOfCharset(found->second.charset);
        if (codePage > 0)
            return codePage;
    }
    return m_documentCodePage;
}

// Plain text: paragraphs and line breaks as CR LF.
class PlainTextSink : public Sink {
public:
    void Text(QStringView text, const CharState&) override
    {
        // Most text has no line break in it and is appended whole; the slower loop is for the
        // rest.
        if (!text.contains(QChar(QChar::LineSeparator))) {
            m_text.append(text);
            return;
        }
        for (const QChar c : text) {
            if (c == QChar::LineSeparator)
                m_text.append(u"\r\n");
            else
                m_text.append(c);
        }
    }
    void NewParagraph(Alignment) override { m_text.append(u"\r\n"); }
    void Finish(Alignment) override {}

    QString m_text;
};

Qt::Alignment QtAlignment(Alignment alignment)
{
    switch (alignment) {
    case alignCentre:
        return Qt::AlignHCenter;
    case alignRight:
        return Qt::AlignRight;
    case alignJustify:
        return Qt::AlignJustify;
    case alignLeft:
        break;
    }
    return Qt::AlignLeft;
}

// Paragraphs and runs into a document at a cursor.
class DocumentSink : public Sink {
public:
    // Holds references to the cursor and the tables, so both must outlive the sink. The tables may
    // still be empty now, as the reader fills them later.
    DocumentSink(QTextCursor& cursor, const Tables& tables) : m_cursor(cursor), m_tables(tables)
    {
        // The document's own font family serves runs whose font is unknown or has no name.
        m_defaultFamily = cursor.document() ? cursor.document()->defaultFont().family() : QString();
    }

    void Text(QStringView text, const CharState& chars) override
    {
        // Gathers neighbouring text of equal format into one insertion. The old text must go out
        // before m_chars is replaced, or it would take on the new format.
        if (!m_text.isEmpty() && !(chars == m_chars))
            Flush();
        m_chars = chars;
        m_text.append(text);
    }

    void NewParagraph(Alignment alignment) override
    {
        Flush();
        // The alignment belongs to the paragraph that ends here, so it is set before the new block
        // is inserted. The new block then starts from an empty block format and does not inherit
        // it.
        SetAlignment(alignment);
        m_cursor.insertBlock(QTextBlockFormat(), Format(m_chars));
    }

    void Finish(Alignment alignment) override
    {
        Flush();
        SetAlignment(alignment);
    }

private:
    void Flush()
    {
        if (m_text.isEmpty())
            return;
        m_cursor.insertText(m_text, Format(m_chars));
        m_text.clear();
    }

    void SetAlignment(Alignment alignment)
    {
        // Starts from the block's present format so that its other settings stay, and writes it
        // back just when the alignment differs.
        QTextBlockFormat format = m_cursor.blockFormat();
        if (format.alignment() != QtAlignment(alignment)) {
            format.setAlignment(QtAlignment(alignment));
            m_cursor.setBlockFormat(format);
        }
    }

    QColor Colour(int index) const
    {
        // Index 0, a negative one or one past the table gives an invalid colour, for which Format
        // sets nothing.
        if (index <= 0 || index >= int(m_tables.colours.size()))
            return QColor();
        return m_tables.colours[size_t(index)];
    }

    // Looks up the font and the colours when the run is inserted, so the tables count as they
    // stand at that moment.
    QTextCharFormat Format(const CharState& chars) const
    {
        QTextCharFormat format;
        const int font = chars.font >= 0 ? chars.font : m_tables.defaultFont;
        const auto found = m_tables.fonts.find(font);
        const QString family =
            found != m_tables.fonts.end() && !found->second.name.isEmpty() ? found->second.name : m_defaultFamily;
        if (!family.isEmpty())
            format.setFontFamilies(QStringList{family});
        // Half points to points, with the half kept: 25 gives 12.5.
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strike);
        if (chars.vertical > 0)
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (chars.vertical < 0)
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        const QColor colour = Colour(chars.colour);
        // With no foreground set, the text is drawn in the default colour of whatever shows it.
        if (colour.isValid())
            format.setForeground(colour);
        const QColor background = Colour(chars.highlight);
        if (background.isValid())
            format.setBackground(background);
        return format;
    }

    QTextCursor& m_cursor;
    const Tables& m_tables;
    QString m_defaultFamily;
    QString m_text;
    CharState m_chars;
};

ReadResult NotRtfResult()
{
    ReadResult result;
    result.status = ReadStatus::NotRtf;
    result.message = QStringLiteral("The text is not rich text; it is taken as plain text.");
    result.offset = 0;
    return result;
}

} // namespace

bool LooksLikeRtf(const QString& text)
{
    return RtfStart(text) >= 0;
}

// The same test as RtfStart, on bytes that have not been decoded; a change to the blanks or the
// prefix there has to be made here too.
bool LooksLikeRtf(const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    return bytes.mid(at).startsWith("{\\rtf");
}

// Text that is not rich text comes back unchanged with the status NotRtf, so the caller has a
// usable text either way.
PlainTextResult RtfToPlainText(const QString& rtf)
{
    PlainTextResult out;
    const qsizetype start = RtfStart(rtf);
    if (start < 0) {
        out.text = rtf;
        out.result = NotRtfResult();
        return out;
    }
    PlainTextSink sink;
    Tables tables;
    Reader reader(rtf, sink, tables);
    out.result = reader.Run(start);
    out.text = std::move(sink.m_text);
    return out;
}

PlainTextResult RtfToPlainText(const QByteArray& rtf)
{
    // Each byte first becomes a character of the ANSI code page; Character later turns those from
    // 0x80 up back into bytes where the text uses another code page.
    return RtfToPlainText(vbrt::FromAnsi(rtf));
}

ReadResult InsertRtf(const QString& rtf, QTextCursor& cursor)
{
    const qsizetype start = RtfStart(rtf);
    if (start < 0) {
        InsertPlainText(cursor, rtf);
        return NotRtfResult();
    }
    // Makes the removal and all insertions one undo step. A way out added between the two calls
    // must also end the block.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    Tables tables;
    DocumentSink sink(cursor, tables);
    Reader reader(rtf, sink, tables);
    ReadResult result = reader.Run(start);
    cursor.endEditBlock();
    return result;
}

ReadResult RtfToDocument(const QString& rtf, QTextDocument& document)
{
    // The same test as in InsertRtf, made before the document is cleared; below it, InsertRtf is
    // certain to take its rich text path.
    if (!LooksLikeRtf(rtf)) {
        SetDocumentPlainText(document, rtf);
        return NotRtfResult();
    }
    document.clear();
    QTextCursor cursor(&document);
    // The first block starts from an empty format, since the sink merely adjusts the alignment of
    // the block it finds.
    cursor.setBlockFormat(QTextBlockFormat());
    return InsertRtf(rtf, cursor);
}

QString DocumentPlainText(const QTextDocument& document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Breaks stand between the blocks and not after the last one, so an empty document, which
        // has one empty block, gives an empty text.
        if (block != document.begin())
            text.append(u"\r\n");
        const QString part = block.text();
        for (const QChar c : part) {
            // Line breaks inside a block become CR LF like paragraph ends, as in PlainTextSink.
            // The placeholder character of an embedded object is left out, so the length of this
            // text can be smaller than the document's own count.
            if (c == QChar::LineSeparator)
                text.append(u"\r\n");
            else if (c != QChar::ObjectReplacementCharacter)
                text.append(c);
        }
    }
    return text;
}

// Takes CR LF, a bare CR and a bare LF as one paragraph break each: "a", CR LF, LF, "b" gives a,
// an empty paragraph and b. The selection is replaced, and the whole is one undo step.
void InsertPlainText(QTextCursor& cursor, const QString& text)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype from = 0;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text[at];
        if (c != u'\r' && c != u'\n')
            continue;
        cursor.insertText(text.mid(from, at - from));
        cursor.insertBlock();
        // Steps over the LF of a CR LF pair so that it does not count as a second break; the start
        // of the next piece is worked out after this for the same reason.
        if (c == u'\r' && at + 1 < size && text[at + 1] == u'\n')
            ++at;
        from = at + 1;
    }
    // The piece after the last break, or the whole text if it has none; it is empty when the text
    // ends in a break.
    cursor.insertText(text.mid(from));
    cursor.endEditBlock();
}

// Replaces the whole content. The first block is put back to an empty format, so no alignment from
// before applies to the new text.
void SetDocumentPlainText(QTextDocument& document, const QString& text)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.setBlockFormat(QTextBlockFormat());
    InsertPlainText(cursor, text);
}

} // namespace rtf
