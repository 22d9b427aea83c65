#pragma once
// The extra content that the maker's playout system keeps beside a cart, read for the artist's
// notes and pictures: the notes file (".RTF", else ".TXT") as a "Jock" note, the DAB text
// (".DAB") as "DAB", the RDS text (".RT") as "RDS", and the web notes (value "WebNotes" of the
// section "Internet" of ".INF") as "Web"; and the cart's picture files 1, 2, ... up to the first
// missing one. Rich text is read as its plain text; a file that is not rich text is read as plain
// text in the Windows-1252 code page. Side files larger than kMaxSideFileBytes are not read.

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace CartContent {

constexpr qint64 kMaxSideFileBytes = 8 * 1024 * 1024;

struct ImportedNote {
    QString Type;        // "Jock", "DAB", "RDS" or "Web"
    QString Text;        // the plain text; empty when the source could not be read
    bool Loaded = false; // false: the note keeps its new-note text
};

// The plain text of side-file bytes: rich text when they are, else plain text. False when rich
// text reads as nothing at all.
bool SideFileText(const QByteArray& bytes, bool richAllowed, QString& text);

// The notes of a cart, in the order notes file, DAB, RDS, web notes; sources that are missing,
// empty or blank give none.
QVector<ImportedNote> CartNotes(int32_t cart);

// The program paths of the cart's picture files from 1 up to the first that does not exist.
QStringList CartPictures(int32_t cart);

} // namespace CartContent
