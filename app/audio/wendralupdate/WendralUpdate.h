#pragma once
// The Wendral update: item information copied between the songs and links of the open scheduler
// database and the carts their HDReference names (the cart number as text), in either direction.
//
// - Into the database (UpdateRowFromCart): a cart's record (timings, ending type, content type and
//   category), its .INF copyright keys and web notes and its notes file go into the row. Nothing
//   but the row changes, apart from a song's category move through MoveSongToCategory.
// - Into the carts (UpdateCartFromRow): the row's ending type, category, titles and artists,
//   copyright details, web notes and notes go into the cart's record, .INF file and notes file.
//   Notes are written as rich text to the .RTF (beside it and renamed in) and only then is the
//   .TXT removed.
//
// Each row stands alone: a pass (RunPass) walks a table's cursor from its first row, may be
// stopped between rows (into the carts, the rows' files and records are written in batches of
// rows synced together, CartFileBatch.h: a stop or a failure keeps the batches before it), and counts the rows whose
// cart could not be read or whose row, record or side files could not be written, so that the closing message can say
// so. A database failure ends the pass with one report.

#include "app/playout/Belvora_Cart_Routines.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

class clsSVDatabase;
namespace inifile {
class IniFile;
}
namespace jet {
class Recordset;
}
namespace rtf {
class RichTextBox;
}

namespace WendralUpdate {

class CartFileBatch;

// The window's choices. A box counts whether it is enabled or not.
struct Choices {
    bool Songs = true;
    bool Links = true;
    bool Timing = true; // into the database only
    bool Copyright = true;
    bool Notes = true;
    bool EndingType = true;
    bool ItemCategory = false;
    bool Descriptions = false; // into the carts only
    bool OverwriteAll = true;  // false: only fill in the blanks
};

enum class Direction { IntoDatabase, IntoCarts };

// Whether a database field takes a cart value of `sourceLength` characters: never for an empty
// value; always when overwriting; otherwise only when the field is Null or empty text (blanks are
// not empty).
bool ShouldUpdateField(const QVariant& field, qsizetype sourceLength, bool overwriteAll);

// Writes `value` (Null as empty text) as `key` of `section` of the .INF file `fileName`, unless
// only the blanks are filled in and the key already holds text (a missing file, section or key
// counts as empty). True when nothing needed writing or the write succeeded.
bool WriteCartInfValue(const QVariant& value, const QString& section, const QString& key, const QString& fileName,
                       bool overwriteAll);
// The same on a .INF file the caller holds (its saves held, so that one cart's keys are written
// at once).
bool WriteCartInfValue(const QVariant& value, const QString& section, const QString& key, inifile::IniFile& file,
                       bool overwriteAll);

// The notes converter both directions reuse for every row: a hidden rich-text box.
class NotesConverter {
public:
    NotesConverter();
    ~NotesConverter();
    NotesConverter(const NotesConverter&) = delete;
    NotesConverter& operator=(const NotesConverter&) = delete;

    // Loads the cart's notes: the .txt file when it holds bytes (as plain text), else the .rtf file
    // when it does (as rich text, or as plain text when it is not rich text); empty otherwise.
    void LoadCartNotes(const QString& txtFile, const QString& rtfFile);
    // Sets the content from a notes field (rich text; Null as empty).
    void SetRichText(const QVariant& notes);
    QString PlainText() const;
    QString RichText() const;

private:
    std::unique_ptr<rtf::RichTextBox> m_box;
};

// What became of one row.
enum class RowResult {
    Skipped, // no cart number above 0, or no such cart
    Done,    // the row (or the cart) took what was chosen
    Failed,  // the row could not be saved, or the cart's record or a side file not written
};

// One row of Songs (songs) or Links, the cursor on it. Into the database the row is opened for
// editing and saved; a song whose category moves is then moved through the database's
// MoveSongToCategory. A failed save is undone on the cursor and counted.
RowResult UpdateRowFromCart(clsSVDatabase& database, jet::Recordset& row, bool songs, const Choices& choices,
                            NotesConverter& notes);
// One row into its cart; the row is only read (its titles and artists looked up in the database's
// SongTitles and Artists cursors). With a batch, the row's side files and record go into it as row
// `rowIndex` and are written by its commit (Failed then also comes from the commit); without, the
// row is written at once as a batch of its own.
RowResult UpdateCartFromRow(clsSVDatabase& database, jet::Recordset& row, bool songs, const Choices& choices,
                            NotesConverter& notes, CartFileBatch* batch = nullptr, int32_t rowIndex = 0);

struct PassCounts {
    int32_t Rows = 0;            // rows walked
    int32_t Done = 0;            // rows whose cart was found and taken or written
    int32_t Failed = 0;          // rows that could not be saved or written
    bool Stopped = false;        // the walk was stopped between rows
    bool DatabaseFailed = false; // a cursor or field failure ended the walk (reported once)
};

// Before each row: the row's index from 0; false stops the walk before that row.
using RowStep = std::function<bool(int32_t index)>;

// Walks the cursor from its first row to its end, each row through the direction's row update.
PassCounts RunPass(clsSVDatabase& database, jet::Recordset& cursor, bool songs, Direction direction,
                   const Choices& choices, NotesConverter& notes, const RowStep& step);

// Removes from the store's part folders the temporaries that a killed writer left beside the
// carts (GeneralFunctions::RemoveDeadTemporaries); a writer's that still runs stay. An update into
// the carts does this before its passes.
void RemoveDeadTemporaries();

// The closing message's first part: "successfully" only when no row failed and nothing stopped.
QString OutcomeText(Direction direction, const PassCounts& links, const PassCounts& songs);

} // namespace WendralUpdate
