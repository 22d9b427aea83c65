// Enco's playlists: one record of twenty fields for every entry Enco can act on, as an element
// encoPlaylistRecord of the XML form (root enco, inside it encoPlaylistDatabase) or as a line of
// 132 fixed columns of the text form.
//
// Text columns: cut 1-5 (types P and O: right, filled with "0"; else left), function 6, delay
// 7-14, plays 15-16, sec 17, ter 18, segue 19 (left), time 20-27, begend 28, chain 29-36, rotate
// 37-44, type 45, comment 46-80 (left), lineid 81-90, and six blank fields of 7 characters; the
// fields not named left are right-aligned, and every value is cut to its width. Line breaks in a
// field become blanks. The XML form keeps values whole (but for the cut of types P and O, five
// characters in both forms) and leaves out the characters XML 1.0 does not allow.
//
// "Fixed" numbers (delays) have at least one digit before and two after a point, whatever the
// locale, as Enco reads them.

#include "app/playout/clsEnco32.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/TextLogLookups.h"
#include "classes/clsHardDiskItem.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/Strings.h"

#include <array>

using namespace TextLogLookups;

namespace {

enum Field {
    fCut,
    fFunction,
    fDelay,
    fPlays,
    fSec,
    fTer,
    fSegue,
    fTime,
    fBegEnd,
    fChain,
    fRotate,
    fType,
    fComment,
    fLineId,
    fStartTime,
    fEndTime,
    fFoStart,
    fFoLength,
    fFiStart,
    fFiLength,
    kFieldCount
};

const std::array<const char*, kFieldCount> kElementNames = {
    "cut",    "function", "delay",   "plays",  "sec",       "ter",     "segue",   "time",     "begend",  "chain",
    "rotate", "type",     "comment", "lineid", "starttime", "endtime", "fostart", "folength", "fistart", "filength"};

enum class Align { Left, Right, Made };
struct Column {
    int16_t width;
    Align align;
};
const std::array<Column, kFieldCount> kColumns = {
    {{5, Align::Left},  {1, Align::Right}, {8, Align::Right}, {2, Align::Right},  {1, Align::Right},
     {1, Align::Right}, {1, Align::Left},  {8, Align::Made},  {1, Align::Right},  {8, Align::Right},
     {8, Align::Right}, {1, Align::Right}, {35, Align::Left}, {10, Align::Right}, {7, Align::Right},
     {7, Align::Right}, {7, Align::Right}, {7, Align::Right}, {7, Align::Right},  {7, Align::Right}}};

using Record = std::array<QString, kFieldCount>;

float songCategoryLength(int16_t category)
{
    const clsSVDatabase* database = ProgramDatabase();
    return database && category <= 32 ? database->SongCategory(category).AverageLength : 0.0f;
}

float linkCategoryLength(int16_t category)
{
    const clsSVDatabase* database = ProgramDatabase();
    return database && category <= 32 ? database->LinkCategory(category).AverageLength : 0.0f;
}

float advertLength()
{
    const clsSVDatabase* database = ProgramDatabase();
    return database ? database->EstimatedAdvertDuration : 0.0f;
}

// A number with two decimals after a point.
QString fixed(double value)
{
    return QString::number(value, 'f', 2);
}

// Line breaks as blanks (a CR LF pair as one).
QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The characters XML 1.0 allows: tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to
// U+FFFD and the characters beyond U+FFFF (whole surrogate pairs).
QString xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.at(i);
            out += text.at(i + 1);
            ++i;
            continue;
        }
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD))
            out += text.at(i);
    }
    return out;
}

bool zeroFilled(const Record& r)
{
    return r[fType] == QLatin1String("P") || r[fType] == QLatin1String("O");
}

QString zeroFilledCut(const QString& cut)
{
    QString value = oneLine(cut);
    return GeneralFunctions::PadLeftInPlace(value, 5, QStringLiteral("0"));
}

QString textLine(const Record& r)
{
    QString line;
    line.reserve(132);
    for (int i = 0; i < kFieldCount; ++i) {
        QString value = oneLine(r[size_t(i)]);
        const Column c = kColumns[size_t(i)];
        if (i == fCut && zeroFilled(r)) {
            line += zeroFilledCut(r[fCut]);
        } else if (i == fTime) {
            const bool timed = r[fType] == QLatin1String("P") || r[fType] == QLatin1String("T");
            line += GeneralFunctions::PadRight(timed ? value : QString(), c.width, QStringLiteral(" "));
        } else if (c.align == Align::Left) {
            line += GeneralFunctions::PadRight(value, c.width, QStringLiteral(" "));
        } else {
            line += GeneralFunctions::PadLeftInPlace(value, c.width, QStringLiteral(" "));
        }
    }
    return line;
}

// The fields of a playable cut.
void setPlayable(Record& r, const QString& cut)
{
    r[fType] = QStringLiteral("P");
    r[fCut] = cut;
    r[fPlays] = QStringLiteral("01");
    r[fSec] = QStringLiteral("0");
    r[fTer] = QStringLiteral("0");
    r[fSegue] = QStringLiteral("1");
}

// An absolute time: a soft (2), a hard or an end (3) time mark; it takes no time itself.
void fillAbsoluteTime(Record& r, LogEntry& e, int16_t hour)
{
    r[fType] = QStringLiteral("T");
    r[fTime] = GeneralFunctions::SecondsToTimeText(double(hour) * 3600.0 + e.Number, 2);
    r[fRotate] = QStringLiteral("1");
    if (e.ActionIndex == 2) {
        r[fCut] = QStringLiteral("SOFT");
        r[fDelay] = fixed(e.Length);
        r[fChain] = QStringLiteral("1");
        r[fBegEnd] = QStringLiteral("2");
    } else if (e.ActionIndex == 3) {
        r[fBegEnd] = QStringLiteral("1");
    } else {
        r[fCut] = QStringLiteral("HARD");
        r[fChain] = QStringLiteral("0");
        r[fBegEnd] = QStringLiteral("2");
    }
    e.Length = 0;
}

// A link: a playable cut (an overlay for a sweeper) when it has a reference, a comment with its
// notes (as plain text through `notesText`) or title when not. False when the link is gone (no
// record).
template <class NotesText> bool fillLink(Record& r, const TextLogEntry& entry, LogEntry& e, const NotesText& notesText)
{
    if (e.Category > 0)
        TextLogStep([&] { e.Length = linkCategoryLength(e.Category); });
    const FoundRow* link = FindLink(e.Number);
    if (!link)
        return false;
    bool sweeper = false;
    if (!entry.HDReference.isEmpty()) {
        setPlayable(r, TextOf(link, QStringLiteral("HDReference")).value_or(QString()));
        TextLogStep([&] {
            const QVariant value = ValueOf(link, QStringLiteral("IsSweeper"));
            if (value.isValid() && !value.isNull())
                sweeper = value.toBool() || value.toInt() != 0;
        });
        if (sweeper) {
            r[fType] = QStringLiteral("O");
            r[fDelay] = QStringLiteral("0.0");
            r[fChain] = QStringLiteral("100");
            r[fRotate] = QStringLiteral("100");
        }
    } else {
        r[fType] = QStringLiteral("C");
        r[fFunction].clear();
        QString comment = QStringLiteral("Comment");
        TextLogStep([&] {
            if (const auto notes = TextOf(link, QStringLiteral("LinkNotes")))
                comment = notesText(*notes);
        });
        if (comment.isEmpty())
            comment = TextOf(link, QStringLiteral("ItemTitle")).value_or(QString());
        r[fComment] = comment;
    }
    return true;
}

// The fields of the entry's kind; false for a kind (or a missing item) that gives no record.
template <class NotesText>
bool fillRecord(Record& r, TextLogEntry& entry, TextLogSend& send, const NotesText& notesText)
{
    LogEntry& e = entry.Entry;
    const int16_t hour = send.Hour;
    r[fFunction] = e.ColumnE != 0 ? QStringLiteral("L") : QStringLiteral("S");
    switch (e.Kind) {
    case kEntryHourStart:
        send.RunningTime = float(hour) * 3600.0f;
        return false;
    case 1: // Absolute Time
        fillAbsoluteTime(r, e, hour);
        return true;
    case 2: // Cart
        setPlayable(r, entry.HDReference);
        return true;
    case kEntryLink:
        return fillLink(r, entry, e, notesText);
    case 4: // Advert Break
        if (!(e.Number > 0))
            return false;
        TextLogStep([&] { e.Length = advertLength(); });
        setPlayable(r, entry.HDReference);
        return true;
    case kEntrySong: {
        if (e.Category > 0)
            TextLogStep([&] { e.Length = songCategoryLength(e.Category); });
        const FoundRow* song = FindSong(e.Number);
        if (!song)
            return false;
        setPlayable(r, TextOf(song, QStringLiteral("HDReference")).value_or(entry.HDReference));
        return true;
    }
    case 11: // Command
        r[fType] = QStringLiteral("E");
        r[fCut] = QStringLiteral("CMD");
        r[fComment] = entry.HDReference;
        return true;
    case 71: // AutoFill Start
        r[fType] = QStringLiteral("F");
        r[fFunction].clear();
        r[fCut] = QStringLiteral("AUTO");
        r[fDelay] = fixed(e.Number);
        r[fBegEnd] = QStringLiteral("S");
        r[fChain] = QStringLiteral("0.");
        r[fRotate] = QStringLiteral("LENGTH");
        return true;
    case 79: // AutoFill End
        r[fType] = QStringLiteral("F");
        r[fFunction].clear();
        r[fCut] = QStringLiteral("AUTO");
        r[fBegEnd] = QStringLiteral("E");
        r[fRotate] = QStringLiteral("LENGTH");
        return true;
    case 91: // Chain
        r[fType] = QStringLiteral("H");
        r[fCut] = QStringLiteral("CHAIN");
        r[fBegEnd] = QStringLiteral("H");
        r[fSegue] = QStringLiteral("0");
        r[fChain] = entry.HDReference;
        return true;
    default:
        return false;
    }
}

// One record of the playlist element, every field an element (empty ones too).
void appendXmlRecord(QDomDocument& document, QDomElement& playlist, const Record& r)
{
    QDomElement record = document.createElement(QStringLiteral("encoPlaylistRecord"));
    for (int i = 0; i < kFieldCount; ++i) {
        QDomElement field = document.createElement(QString::fromLatin1(kElementNames[size_t(i)]));
        const QString value = xmlText(r[size_t(i)]);
        if (!value.isEmpty())
            field.appendChild(document.createTextNode(value));
        record.appendChild(field);
    }
    playlist.appendChild(record);
}

} // namespace

bool clsEnco32::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    SetDaysLost(std::nullopt);
    if (dEnd < dStart)
        return false;
    m_xml = PlayoutSetting(LogSettings(), PlayoutSettingsKeys::Suffix)
                .compare(QLatin1String(".XML"), Qt::CaseInsensitive) == 0;
    std::vector<int32_t> lost;
    const bool sent = SendTextLogs(*this, *this, ProgressWindow(), dStart, dEnd, ScheduleMask, &lost);
    SetDaysLost(std::move(lost));
    m_document = QDomDocument();
    m_database = QDomElement();
    return sent;
}

void clsEnco32::ResetHourValues()
{
}

void clsEnco32::BeginDay(TextLogSend&)
{
    m_document = QDomDocument();
    m_database = QDomElement();
    if (!m_xml)
        return;
    QDomElement root = m_document.createElement(QStringLiteral("enco"));
    m_document.appendChild(root);
    m_database = m_document.createElement(QStringLiteral("encoPlaylistDatabase"));
    root.appendChild(m_database);
}

QByteArray clsEnco32::DayBody(const TextLogSend& send)
{
    if (!m_xml)
        return TextLogWriter::DayBody(send);
    // No declaration and no white space between elements (an indent of -1).
    return m_document.toByteArray(-1);
}

void clsEnco32::WriteLogEntry(TextLogEntry& entry, TextLogSend& send)
{
    LogEntry& e = entry.Entry;
    Record r;
    if (!fillRecord(r, entry, send, [this](const QString& notes) { return NotesText(notes); }))
        return;

    // A playable cut is checked against the catalogue; its segue point becomes the length.
    if (r[fType] == QLatin1String("P")) {
        std::shared_ptr<clsHardDiskItem> item;
        TextLogStep([&] { item = GetHardDiskItem(r[fCut], hitNonSpecific, false); });
        if (!item || item->TotalLength < 0) {
            TextLogStep([&] {
                send.Problems += vbrt::Format(send.Day, QStringLiteral("Short Date")) + QLatin1Char(' ') +
                                 GeneralFunctions::SecondsToTimeText(send.RunningTime, 4) + QStringLiteral(" - Cut ") +
                                 vbrt::Trim(oneLine(r[fCut])) +
                                 QStringLiteral(" has been scheduled to play, but does not exist/has no audio\n");
            });
        } else {
            e.Length = item->Extro;
        }
        r[fTime] = GeneralFunctions::SecondsToTimeText(e.Length, 2);
    }
    r[fLineId] = QString::number(e.EntryReference);
    // The send looks nothing up for the record: the check above is the catalogue's answer.
    entry.AudioReference.clear();

    if (!m_xml) {
        entry.Line = textLine(r);
        entry.YieldsLine = true;
        return;
    }
    if (zeroFilled(r))
        r[fCut] = zeroFilledCut(r[fCut]);
    if (r[fType] != QLatin1String("P") && r[fType] != QLatin1String("T"))
        r[fTime].clear();
    if (r[fType] == QLatin1String("C"))
        r[fLineId].clear();
    TextLogStep([&] { appendXmlRecord(m_document, m_database, r); });
}
