#pragma once
// The look-ups the text-log writers make in the open scheduler database: a song, link, title,
// artist or clock row found by its key on the program database's table cursors (their Main
// index current), and the texts taken from it.

#include "app/scheduling/LogEntry.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace jet {
class Recordset;
}

namespace TextLogLookups {

// The row of Songs, Links, SongTitles or Artists whose key is the number, found on the program
// database's cursor; nullptr when there is no database, the number is not a whole key (not
// finite, below 1 or beyond 32 bits) or no row has it. A failing seek gives nullptr too.
jet::Recordset* FindSong(double itemNumber);
jet::Recordset* FindLink(double itemNumber);
jet::Recordset* FindSongTitle(const QVariant& titleNumber);
jet::Recordset* FindArtist(const QVariant& artistNumber);
// The header row (EntryNumber 0) of the clock with that reference.
jet::Recordset* FindClockHeader(const QString& reference);

// A field of the row as text; nothing when it is Null (or cannot be read).
std::optional<QString> TextOf(const jet::Recordset* row, const QString& field);
// A field of the row as it is (an invalid value when Null or unreadable).
QVariant ValueOf(const jet::Recordset* row, const QString& field);

// The text with every carriage return and line feed removed.
QString WithoutLineBreaks(const QString& text);

// An item number as the runtime writes a number as text ("1523", "12.5").
QString NumberText(double value);

// A fixed text of a log entry as it stands, with zero bytes (never-set characters) as blanks.
QString FixedField(const FixedText<32>& text);

} // namespace TextLogLookups
