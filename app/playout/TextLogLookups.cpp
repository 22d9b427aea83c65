/*
 * Finds songs, links, titles, artists and clocks by key for the log writers, and turns the values
 * found into text. While a KeptReads object lives, look-ups by number first try a prepared SQLite
 * statement kept per table, and a song's read brings its title and artist along for the next two
 * look-ups. Where the kept read cannot stand in for the table's cursor, the look-up seeks on the
 * cursor instead. Either way the caller gets a FoundRow that belongs to the table, so the next
 * look-up in the same table changes what an earlier pointer shows. A row not found is a null
 * pointer, which ValueOf and TextOf accept.
 */
#include "app/playout/TextLogLookups.h"

#include "app/database/clsSVDatabase.h"
#include "app/playout/TextLogSending.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Statement.h"
#include "platform/jet/Types.h"
#include "platform/rtf/RtfReader.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace TextLogLookups {

namespace {

// The values index the list in reads(), the static rows of onCursor and KeptReads' m_tables, so a
// new table needs its entry in reads() at the same position, before kTableCount.
enum Table { kSongs, kLinks, kSongTitles, kArtists, kClocks, kTableCount };

// What the writers read from each table found by number: its key and the fields they take.
struct TableReads {
    const char* name;
    // The one field the table's Main index must consist of for a kept read; null where look-ups go
    // by cursor alone.
    const char* key;
    jet::RecordsetPtr clsSVDatabase::*cursor;
    std::vector<const char*> fields;
};

const TableReads& reads(int table)
{
    // The order of the Songs fields matters: read() takes TitleNumber from column 1 and
    // ArtistNumber1 from column 2. SongTitles and Artists must keep exactly one field each, or
    // prepareJoined refuses the joined read.
    static const TableReads tables[kTableCount] = {
        {"Songs",
         "ItemNumber",
         &clsSVDatabase::tbSongs,
         {"HDReference", "TitleNumber", "ArtistNumber1", "EndingType", "OtherLocations", "IntroEnd", "Notes",
          "WebNotes", "ArtistNumber2", "ArtistNumber3"}},
        {"Links",
         "ItemNumber",
         &clsSVDatabase::tbLinks,
         {"ItemTitle", "OtherInformation", "OtherLocations", "HDReference", "LinkNotes"}},
        {"SongTitles", "TitleNumber", &clsSVDatabase::tbSongTitles, {"ItemTitle"}},
        {"Artists", "ArtistNumber", &clsSVDatabase::tbArtists, {"ArtistName"}},
        {"Clocks", nullptr, &clsSVDatabase::tbClocks, {}},
    };
    return tables[table];
}

// The innermost live KeptReads; while it is null, look-ups go straight to the cursors.
KeptReads* g_kept = nullptr;

std::optional<int32_t> wholeKey(double number)
{
    // The range is tested before the cast, as converting a double outside int32_t is undefined. A
    // fraction is cut off: 12.9 looks up 12, while 0.5, 0 and NaN give no key.
    if (!std::isfinite(number) || number < 1 || number > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(number);
}

std::optional<int32_t> wholeKey(const QVariant& value)
{
    // A field that was null, or came from a missing row, ends here as no key, so a song without a
    // title number finds no title.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? wholeKey(number) : std::nullopt;
}

// A field type whose stored value the statement gives as the cursor would (see CardValueAsRead).
bool plainType(int type)
{
    return type == jet::dbText || type == jet::dbMemo || type == jet::dbSingle || type == jet::dbDouble ||
           Sonavel_LogFiles::IsWholeNumberType(type);
}

} // namespace

// The kept read of one table for the send.
struct KeptTable {
    int table = 0;
    // The database and engine the statement was prepared on; kept() compares both and builds the
    // table anew when either has changed.
    clsSVDatabase* database = nullptr;
    const jet::Database* engine = nullptr;
    // False is remembered too: a table that does not fit is not examined again for this send, and
    // its look-ups go to the cursor.
    bool usable = false;
    // Runs parallel to types and to the values in found: position i is the same field in all
    // three.
    std::vector<QString> names;
    std::vector<int> types;
    jet::Statement row;
    FoundRow found;
    // Songs: the song's title and artist read with it, by the number the song holds (the rows of
    // least rowid, as their own kept reads take), each kept for the next look-up of that number.
    struct Ahead {
        // Set once number and value are both read; cleared when the value is taken and at the
        // start of the next song read.
        bool valid = false;
        qint64 key = 0;
        // False with valid set means the song's number has no row, which is an answer in itself
        // and needs no further read.
        bool found = false;
        QVariant value;
    };
    // Whether row is the joined statement, whose columns go on past the song's own fields.
    bool joined = false;
    int joinedTypes[2] = {0, 0};
    Ahead ahead[2]; // the title, the artist
};

struct Lookup {
    static const FoundRow* onCursor(int table, const QVariantList& key)
    {
        // One row per table, so a song and its title can be held together. A second seek in the
        // same table moves the cursor under the first result.
        static FoundRow rows[kTableCount];
        clsSVDatabase* database = ProgramDatabase();
        if (!database)
            return nullptr;
        jet::Recordset* cursor = (database->*reads(table).cursor).get();
        if (!cursor)
            return nullptr;
        try {
            cursor->Seek(QStringLiteral("="), key);
            if (cursor->NoMatch())
                return nullptr;
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            return nullptr;
        }
        rows[table].m_cursor = cursor;
        return &rows[table];
    }

    // The table's kept read, made (or made again for another database) when first needed.
    static KeptTable& kept(KeptReads& send, int table, clsSVDatabase& database)
    {
        std::unique_ptr<KeptTable>& slot = send.m_tables[size_t(table)];
        if (slot && slot->database == &database && slot->engine == database.SVDatabase.get())
            return *slot;
        // The slot owns the object through a pointer, so this reference and the m_kept link below
        // stay valid while prepareJoined fills the slots of other tables.
        slot = std::make_unique<KeptTable>();
        KeptTable& kept = *slot;
        kept.table = table;
        kept.database = &database;
        kept.engine = database.SVDatabase.get();
        kept.found.m_kept = &kept;
        const TableReads& r = reads(table);
        if (!kept.engine || kept.engine->Kind() != jet::DatabaseKind::SQLite || r.fields.empty())
            return kept;
        // Err is put back at the end, so preparing a statement in the middle of a caller's work
        // leaves the caller's error state as it was.
        const vbrt::ErrObject pending = vbrt::Err();
        try {
            const jet::TableDef def = kept.engine->GetTableDef(QString::fromLatin1(r.name));
            const jet::Index* main = def.findIndex(QStringLiteral("Main"));
            const QString keyName = QString::fromLatin1(r.key);
            const jet::Field* key = def.findField(keyName);
            // The statement can replace a seek only if Main is a single ascending index on the
            // numeric key; with another index the two could find different rows.
            bool fits = main && main->Fields.size() == 1 && !main->Fields[0].Descending &&
                        jet::SameName(main->Fields[0].Name, keyName) && key && key->Type == jet::dbLong;
            QStringList columns;
            for (const char* name : r.fields) {
                const jet::Field* field = def.findField(QString::fromLatin1(name));
                // One absent field or one of another type rules out the whole table. The names
                // gathered so far then stay unused, because usable remains false.
                fits = fits && field && plainType(field->Type);
                if (!fits)
                    break;
                kept.names.push_back(QString::fromLatin1(name));
                kept.types.push_back(field->Type);
                columns << QString::fromLatin1(name);
            }
            if (fits && table == kSongs)
                kept.joined = prepareJoined(send, kept, columns);
            if (fits && !kept.joined) {
                // Ordering by rowid settles duplicates: with number 7 in rowids 3 and 9, the row
                // of rowid 3 is read.
                kept.row = database.SVDatabase->Prepare(
                    QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3 = ?1 ORDER BY %3, rowid LIMIT 1")
                        .arg(columns.join(QStringLiteral(", ")), QString::fromLatin1(r.name), keyName));
            }
            kept.usable = fits;
        } catch (const vbrt::VbError&) {
            kept.usable = false;
        }
        vbrt::Err() = pending;
        return kept;
    }

    // The song's read with its title and artist (their tables' kept reads usable too): each the
    // row of least rowid with the number the song holds, when that is 1 or more.
    static bool prepareJoined(KeptReads& send, KeptTable& songs, const QStringList& columns)
    {
        // This fills the two other slots as a side effect; they are needed anyway when a title or
        // artist is asked for by a number not read ahead.
        KeptTable& titles = kept(send, kSongTitles, *songs.database);
        KeptTable& artists = kept(send, kArtists, *songs.database);
        if (!titles.usable || !artists.usable || titles.types.size() != 1 || artists.types.size() != 1)
            return false;
        songs.joinedTypes[0] = titles.types[0];
        songs.joinedTypes[1] = artists.types[0];
        QStringList own;
        for (const QString& column : columns)
            own << QStringLiteral("s.") + column;
        // With the ten song fields in columns 0 to 9, the title's rowid and text are columns 10
        // and 11 and the artist's 12 and 13. The left joins keep a song whose title or artist is
        // missing, and the rowids tell a missing row from a row with a null text. The ">= 1" tests
        // match the lower limit of wholeKey.
        songs.row = songs.database->SVDatabase->Prepare(
            QStringLiteral("SELECT %1, t.rowid, t.ItemTitle, a.rowid, a.ArtistName FROM \"Songs\" AS s "
                           "LEFT JOIN \"SongTitles\" AS t ON t.rowid = (SELECT rowid FROM \"SongTitles\" "
                           "WHERE TitleNumber = s.TitleNumber AND s.TitleNumber >= 1 "
                           "ORDER BY TitleNumber, rowid LIMIT 1) "
                           "LEFT JOIN \"Artists\" AS a ON a.rowid = (SELECT rowid FROM \"Artists\" "
                           "WHERE ArtistNumber = s.ArtistNumber1 AND s.ArtistNumber1 >= 1 "
                           "ORDER BY ArtistNumber, rowid LIMIT 1) "
                           "WHERE s.ItemNumber = ?1 ORDER BY s.ItemNumber, s.rowid LIMIT 1")
                .arg(own.join(QStringLiteral(", "))));
        return true;
    }

    // The title or artist read with a song: its number as the song holds it (a whole number),
    // whether the row is there, and its value as its own kept read gives it.
    static bool readAhead(KeptTable& songs, int which, int numberColumn, int column)
    {
        KeptTable::Ahead& ahead = songs.ahead[which];
        const QVariant number = songs.row.Column(numberColumn);
        // A number not stored as an integer is left to the title's or artist's own look-up, which
        // converts it through wholeKey. Returning early leaves valid false, as read() cleared it.
        if (!number.isValid() || number.typeId() != QMetaType::LongLong)
            return false;
        ahead.key = number.toLongLong();
        ahead.found = songs.row.Column(column).isValid();
        if (ahead.found &&
            !Sonavel_LogFiles::CardValueAsRead(songs.joinedTypes[which], songs.row.Column(column + 1), ahead.value))
            return false;
        ahead.valid = true;
        return true;
    }

    // Missing is final and ends the look-up with null; ByCursor means the kept read could not
    // tell, so the cursor must be asked.
    enum class Read { Found, Missing, ByCursor };

    static Read read(KeptTable& kept, int32_t key)
    {
        const vbrt::ErrObject pending = vbrt::Err();
        bool found = false;
        bool plain = true;
        // Cleared before the read, so that a failed or missing song cannot leave the title of the
        // song before it on offer.
        kept.ahead[0].valid = kept.ahead[1].valid = false;
        try {
            kept.row.Bind(1, qint64(key));
            if (kept.row.Step()) {
                found = true;
                kept.found.m_values.resize(kept.names.size());
                // Stops at the first value that cannot be given as the cursor would give it; the
                // whole row is then read by cursor, not a mixture of both.
                for (size_t i = 0; i < kept.names.size() && plain; ++i)
                    plain = Sonavel_LogFiles::CardValueAsRead(kept.types[i], kept.row.Column(int(i)),
                                                              kept.found.m_values[i]);
                if (plain && kept.joined) {
                    const int n = int(kept.names.size());
                    readAhead(kept, 0, 1, n);     // TitleNumber; t.rowid, t.ItemTitle
                    readAhead(kept, 1, 2, n + 2); // ArtistNumber1; a.rowid, a.ArtistName
                }
            }
            // The values have been copied by now. Without the reset the SQLite statement would
            // keep its read open until the next use.
            kept.row.Reset();
        } catch (const vbrt::VbError&) {
            vbrt::IgnoringErrors([&] { kept.row.Reset(); });
            plain = false;
            kept.ahead[0].valid = kept.ahead[1].valid = false;
        }
        vbrt::Err() = pending;
        if (!plain)
            return Read::ByCursor;
        kept.found.m_key = key;
        return found ? Read::Found : Read::Missing;
    }

    // A title or artist read with the song looked up last, when it has the number asked for;
    // taken once.
    static std::optional<Read> takeAhead(int table, KeptTable& kept, int32_t key)
    {
        if (table != kSongTitles && table != kArtists)
            return std::nullopt;
        KeptTable* songs = g_kept->m_tables[kSongs].get();
        if (!songs || !songs->joined || songs->database != kept.database || songs->engine != kept.engine)
            return std::nullopt;
        KeptTable::Ahead& ahead = songs->ahead[table == kSongTitles ? 0 : 1];
        // For example, after a song holding TitleNumber 12, a look-up of title 12 is answered from
        // here, and one of title 13 runs the title table's own statement.
        if (!ahead.valid || ahead.key != key)
            return std::nullopt;
        ahead.valid = false;
        if (!ahead.found)
            return Read::Missing;
        // The single value matches the one field that titles and artists have in names.
        kept.found.m_values.assign(1, ahead.value);
        kept.found.m_key = key;
        return Read::Found;
    }

    static const FoundRow* byNumber(int table, std::optional<int32_t> key)
    {
        if (!key)
            return nullptr;
        clsSVDatabase* database = ProgramDatabase();
        if (g_kept && database) {
            // A kept read that answers does not move this cursor, so callers must take values from
            // the returned row and not from the table's current record.
            const jet::Recordset* cursor = (database->*reads(table).cursor).get();
            KeptTable& kept = Lookup::kept(*g_kept, table, *database);
            // The cursor's own state decides what a seek would read: the kept read stands in for
            // it only on the Main index and outside an edit.
            if (kept.usable && cursor && jet::SameName(cursor->CurrentIndex(), QStringLiteral("Main")) &&
                cursor->GetEditMode() == jet::EditMode::None) {
                if (const std::optional<Read> ahead = takeAhead(table, kept, *key)) {
                    if (*ahead == Read::Found)
                        return &kept.found;
                    return nullptr;
                }
                switch (read(kept, *key)) {
                case Read::Found:
                    return &kept.found;
                case Read::Missing:
                    return nullptr;
                case Read::ByCursor:
                    break;
                }
            }
        }
        // Reached without a KeptReads, for an unusable table, for a cursor on another index or in
        // an edit, and after ByCursor.
        return onCursor(table, {QVariant(*key)});
    }
};

QVariant FoundRow::Value(const QString& field) const
{
    if (m_cursor)
        return m_cursor->Value(field);
    for (size_t i = 0; i < m_kept->names.size(); ++i) {
        if (jet::SameName(m_kept->names[i], field))
            return m_values[i];
    }
    // A field the kept read leaves out: the cursor finds the row and reads it.
    const FoundRow* row = Lookup::onCursor(m_kept->table, {QVariant(m_key)});
    // This seeks the table's cursor to the kept key, so asking for such a field does move the
    // cursor. A row gone since then gives an invalid value.
    return row ? row->Value(field) : QVariant();
}

// The table list gets its full size here and is not resized later, which kept() relies on when it
// calls itself for titles and artists. Objects may be nested, but must end in the reverse order of
// their making, as each puts back the one before it.
KeptReads::KeptReads() : m_outer(g_kept), m_tables(kTableCount)
{
    g_kept = this;
}

KeptReads::~KeptReads()
{
    g_kept = m_outer;
}

const FoundRow* FindSong(double itemNumber)
{
    return Lookup::byNumber(kSongs, wholeKey(itemNumber));
}

const FoundRow* FindLink(double itemNumber)
{
    return Lookup::byNumber(kLinks, wholeKey(itemNumber));
}

const FoundRow* FindSongTitle(const QVariant& titleNumber)
{
    return Lookup::byNumber(kSongTitles, wholeKey(titleNumber));
}

const FoundRow* FindArtist(const QVariant& artistNumber)
{
    return Lookup::byNumber(kArtists, wholeKey(artistNumber));
}

const FoundRow* FindClockHeader(const QString& reference)
{
    // The key has two parts, the reference and 0, so it goes by cursor; the kept reads take a
    // single number.
    return Lookup::onCursor(kClocks, {QVariant(reference), QVariant(int32_t(0))});
}

QVariant ValueOf(const FoundRow* row, const QString& field)
{
    if (!row)
        return QVariant();
    // A field that cannot be read comes back like one of a missing row, as an invalid value, and
    // the error is cleared.
    try {
        return row->Value(field);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QVariant();
    }
}

// No value means a missing row, a failed read or a null; a stored empty text is returned as a
// text, and so replaces a caller's default.
std::optional<QString> TextOf(const FoundRow* row, const QString& field)
{
    const QVariant value = ValueOf(row, field);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

ItemTexts SongTitleAndArtist(const FoundRow* song, double itemNumber)
{
    // The item number stands in as the title until one is found: song 1234 without a title row
    // gives "1234" and an empty artist.
    ItemTexts texts{NumberText(itemNumber), QString()};
    const QVariant titleNumber = ValueOf(song, QStringLiteral("TitleNumber"));
    const QVariant artistNumber = ValueOf(song, QStringLiteral("ArtistNumber1"));
    // Title first, then artist, straight after the song's look-up: this is the order in which the
    // values read ahead with the song are used up.
    TextLogStep([&] {
        if (const auto text = TextOf(FindSongTitle(titleNumber), QStringLiteral("ItemTitle")))
            texts.Title = *text;
    });
    TextLogStep([&] {
        if (const auto text = TextOf(FindArtist(artistNumber), QStringLiteral("ArtistName")))
            texts.Second = *text;
    });
    return texts;
}

ItemTexts LinkTitleAndInformation(const FoundRow* link, double itemNumber)
{
    // As with songs, a null link gives its number as title and an empty second text.
    ItemTexts texts{NumberText(itemNumber), QString()};
    TextLogStep([&] {
        if (const auto text = TextOf(link, QStringLiteral("ItemTitle")))
            texts.Title = *text;
    });
    TextLogStep([&] {
        if (const auto text = TextOf(link, QStringLiteral("OtherInformation")))
            texts.Second = *text;
    });
    return texts;
}

QString WithoutLineBreaks(const QString& text)
{
    // Breaks are taken out with nothing in their place, so two lines "A" and "B" become "AB".
    QString result = text;
    result.remove(QLatin1Char('\r'));
    result.remove(QLatin1Char('\n'));
    return result;
}

QString NumberText(double value)
{
    // The C locale keeps the decimal sign a point, whatever the user's regional settings.
    return vbrt::CStr(value, QLocale::c());
}

double LeadingNumber(const QString& text)
{
    try {
        // Val reads as far as the text is a number: "12abc" gives 12 and "abc" gives 0. An error
        // or an infinite result also counts as 0.
        const double value = vbrt::Val(text);
        return std::isfinite(value) ? value : 0.0;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0.0;
    }
}

QString PlainNotes(const QString& notes)
{
    if (!rtf::LooksLikeRtf(notes))
        return notes;
    return rtf::RtfToPlainText(notes).text;
}

QString FixedField(const FixedText<32>& text)
{
    QString raw = text.Raw();
    // Each null character becomes one blank, so the field keeps its length and the columns after
    // it stay in place.
    raw.replace(QChar(0), QLatin1Char(' '));
    return raw;
}

} // namespace TextLogLookups
