#pragma once
// The look-ups the text-log writers make in the open scheduler database: a song, link, title,
// artist or clock row found by its key, and the texts taken from it.
//
// A row is found on the program database's table cursor (its Main index current), or, while a
// send keeps its reads (KeptReads), by a statement kept for the send that reads only the fields
// the writers take from the table. The statement is used only where it reads what the cursor
// would: an SQLite station whose table has its usual key and field types, a cursor on its Main
// index and not being edited, and values stored as their fields' own kinds; everywhere else the
// cursor finds the row as before.

#include "app/scheduling/LogEntry.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace jet {
class Recordset;
}

namespace TextLogLookups {

struct KeptTable;
struct Lookup;

// A row found by its key: either the cursor standing on it, or the fields a kept statement read.
class FoundRow {
public:
    // A field of the row as the cursor's Value gives it; raises as the cursor does.
    QVariant Value(const QString& field) const;

private:
    friend struct Lookup;
    jet::Recordset* m_cursor = nullptr; // the cursor form
    const KeptTable* m_kept = nullptr;  // the statement form: the fields read, and
    std::vector<QVariant> m_values;     // their values
    int32_t m_key = 0;
};

// While one lives (a send), the look-ups of rows by number go through statements kept in it.
class KeptReads {
public:
    KeptReads();
    ~KeptReads();
    KeptReads(const KeptReads&) = delete;
    KeptReads& operator=(const KeptReads&) = delete;

private:
    KeptReads* m_outer = nullptr;
    std::vector<std::unique_ptr<KeptTable>> m_tables;
    friend struct Lookup;
};

// The row of Songs, Links, SongTitles or Artists whose key is the number; nullptr when there is
// no database, the number is not a whole key (not finite, below 1 or beyond 32 bits) or no row
// has it. A failing seek gives nullptr too. The row stays valid until the next look-up in the
// same table.
const FoundRow* FindSong(double itemNumber);
const FoundRow* FindLink(double itemNumber);
const FoundRow* FindSongTitle(const QVariant& titleNumber);
const FoundRow* FindArtist(const QVariant& artistNumber);
// The header row (EntryNumber 0) of the clock with that reference.
const FoundRow* FindClockHeader(const QString& reference);

// A field of the row as text; nothing when it is Null (or cannot be read).
std::optional<QString> TextOf(const FoundRow* row, const QString& field);
// A field of the row as it is (an invalid value when Null or unreadable).
QVariant ValueOf(const FoundRow* row, const QString& field);

// The text with every carriage return and line feed removed.
QString WithoutLineBreaks(const QString& text);

// An item number as the runtime writes a number as text ("1523", "12.5").
QString NumberText(double value);

// The number a text begins with (leading blanks skipped); 0 when there is none or it is beyond a
// double.
double LeadingNumber(const QString& text);

// A notes text as plain text, as the rich text control gives it: rich text read for its visible
// text, any other text as it is.
QString PlainNotes(const QString& notes);

// The two texts a log line shows of an item.
struct ItemTexts {
    QString Title;
    QString Second;
};

// A song's title (through its TitleNumber) and first artist (through its ArtistNumber1), each
// looked up in a step of its own (TextLogStep); the title is the item number's text when none is
// found, the artist empty. The song's own fields that a writer reads are read before, while its row
// is current.
ItemTexts SongTitleAndArtist(const FoundRow* song, double itemNumber);
// A link's title (ItemTitle; the item number's text when Null) and other information
// (OtherInformation; empty when Null), each read in a step of its own.
ItemTexts LinkTitleAndInformation(const FoundRow* link, double itemNumber);

// A fixed text of a log entry as it stands, with zero bytes (never-set characters) as blanks.
QString FixedField(const FixedText<32>& text);

// What a link's row gives the log row of a link entry: its notes as plain text, web notes, title
// and other information (the first two descriptions), the audio reference as `referenceText`
// makes it of the link's own, the sweeper mark and the ending type. A Null field leaves the row's
// value as it was.
template <typename Row, typename ReferenceText>
void TakeLinkDetails(const FoundRow* link, Row& row, const ReferenceText& referenceText)
{
    if (const auto notes = TextOf(link, QStringLiteral("LinkNotes")))
        row.Notes = PlainNotes(*notes);
    if (const auto web = TextOf(link, QStringLiteral("WebNotes")))
        row.WebText = *web;
    if (const auto title = TextOf(link, QStringLiteral("ItemTitle")))
        row.Description[0] = *title;
    if (const auto other = TextOf(link, QStringLiteral("OtherInformation")))
        row.Description[1] = *other;
    if (const auto reference = TextOf(link, QStringLiteral("HDReference")))
        row.HDReference = referenceText(*reference);
    const QVariant sweeper = ValueOf(link, QStringLiteral("IsSweeper"));
    if (sweeper.isValid())
        row.Sweeper = sweeper.toBool();
    const QVariant ending = ValueOf(link, QStringLiteral("EndingType"));
    if (ending.isValid())
        row.EndingType = static_cast<decltype(row.EndingType)>(ending.toInt());
}

} // namespace TextLogLookups
