#pragma once
// The artist information file: one XML file per artist in the database's content folder
// ("<content>\Artists\<n>.XML") holding its dated notes and its dated, titled pictures, and the
// artist's picture files ("<content>\Artists\Pics\<n>.JPG", "<n>-2.JPG", ...).
//
//   <sonavel>
//     <artist id="12">
//       <name>The artist's name when last written</name>
//       <note type="Jock" startdate="2026-12-01" enddate="2026-12-31">The whole note</note>
//       <picture filename="pics/12-2.JPG" startdate="...">The title</picture>
//     </artist>
//   </sonavel>
//
// Reading fills note and picture entries; a file that is missing or empty reads as nothing, and
// so does a file that does not parse, has another root or is too large, which is also reported
// as not readable: such a file is never replaced or deleted by a write. Writing keeps every node
// of the loaded file that it does not own (other artists, foreign elements of this artist ahead
// of its notes) and writes the whole file beside the old one, renamed over it. Characters that
// XML 1.0 forbids are left out of what is written, so every written file parses.
//
// Dates are stored as yyyy-mm-dd; a stored text in the regional short date form (files of older
// versions) reads too, and a text that reads as no date stays in its entry unchanged.

#include <QDate>
#include <QString>
#include <QVector>

#include <cstdint>

namespace ArtistInfoXml {

// "n/a" in a date of an entry: no date.
inline const QString kNoDate = QStringLiteral("n/a");
// The type of a note for every use; never written.
inline const QString kAllTypes = QStringLiteral("<All>");
// The largest file that is read (bytes); a larger one is taken as not readable.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

struct NoteEntry {
    QString Type = kAllTypes; // "<All>" when none
    QString Start = kNoDate;  // the stored date text, or "n/a"
    QString Notes;            // the first line of the note (shown)
    QString End = kNoDate;
    QString RawNotes; // the whole note
    bool operator==(const NoteEntry&) const = default;
};

struct PictureEntry {
    QString Number; // the position when it was listed, "1" for the first
    QString Start = kNoDate;
    QString Title;
    QString End = kNoDate;
    bool operator==(const PictureEntry&) const = default;
};

struct Content {
    QVector<NoteEntry> Notes;
    QVector<PictureEntry> Pictures;
};

// Paths in the program's form (the content folder as the open database gives it).
QString InfoFile(const QString& contentPath, int32_t artist);
// index 1: "<n>.JPG"; 2 and up: "<n>-<index>.JPG"; 0 and below: the pattern "<n>-*.JPG".
QString PictureFile(const QString& contentPath, int32_t artist, int16_t index);

// The first line of a note: from its first non-blank character up to the first line feed,
// trimmed of spaces, carriage returns removed.
QString FirstLine(const QString& note);

// The text without the characters XML 1.0 does not allow (controls other than tab, line feed and
// carriage return, lone surrogates, U+FFFE and U+FFFF).
QString XmlSafe(const QString& text);

// The stored form of a date (yyyy-mm-dd), and the date a stored text stands for: yyyy-mm-dd or
// the regional short date form; an invalid date for anything else.
QString StoredDate(const QDate& date);
QDate ReadDate(const QString& text);
// What a list shows for a stored date text: the date in the regional short form, "n/a" for none,
// the text itself when it reads as no date.
QString ShownDate(const QString& stored);

enum class ReadStatus {
    NoFile,      // missing, empty or not a file: nothing to read
    Read,        // read (the artist's element may still be missing)
    NotReadable, // there is a file, but it does not parse, has another root or is too large
};

// Reads the entries of `artist` from the file at the local path into `content` (emptied first).
ReadStatus Read(const QString& localPath, int32_t artist, Content& content);

enum class WriteStatus {
    Written,     // the file holds the entries
    Deleted,     // both lists were empty and the file was deleted
    Unchanged,   // both lists were empty and there was no file
    NotReadable, // the file there does not load: left as it was
    Failed,      // writing or deleting failed (error says why)
};

struct WriteResult {
    WriteStatus Status = WriteStatus::Failed;
    QString Error;
    bool Ok() const { return Status != WriteStatus::NotReadable && Status != WriteStatus::Failed; }
};

// Writes the entries of `artist` with its name into the file at the local path, keeping what
// else the file holds; with no notes and no pictures the file is deleted.
WriteResult Write(const QString& localPath, int32_t artist, const QString& name, const Content& content);

} // namespace ArtistInfoXml
