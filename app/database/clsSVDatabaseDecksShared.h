#pragma once
// What the source files of the decks share: the field and index names, the small helpers of the
// cursors and stored values, the names and texts in which the song and link twins differ, and the
// statements a run keeps for the throws and the counters.

#include "app/database/clsSVDatabase.h"

#include "platform/vbrt/Err.h"

#include <QVector>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace SVDecks {

constexpr int16_t kFirstCategory = 1;
constexpr int16_t kLastCategory = 32;
constexpr int32_t kSquashStep = 5;
constexpr int32_t kShuffleStep = 10;
constexpr int32_t kAverageCountLimit = 100;
constexpr int32_t kAverageCountAfterLimit = 50;

inline const QString kMain = QStringLiteral("Main");
inline const QString kPositionIndex = QStringLiteral("Position");
inline const QString kCategory = QStringLiteral("Category");
inline const QString kPosition = QStringLiteral("Position");
inline const QString kItemNumber = QStringLiteral("ItemNumber");
inline const QString kCurTimesTested = QStringLiteral("CurTimesTested");
inline const QString kAverage = QStringLiteral("AvgTimesTestedBeforeSchedule");
inline const QString kAverageCount = QStringLiteral("NumTimesInAverage");

inline void cancelEdit(jet::Recordset& cursor)
{
    vbrt::IgnoringErrors([&] {
        if (cursor.GetEditMode() != jet::EditMode::None)
            cursor.CancelUpdate();
    });
}

inline void closeQuietly(std::unique_ptr<jet::Recordset>& cursor)
{
    if (cursor)
        vbrt::IgnoringErrors([&] { cursor->Close(); });
    cursor.reset();
}

// A whole number of a field; nothing for Null or a value that is not a number.
inline std::optional<int64_t> wholeValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return static_cast<int64_t>(std::floor(number));
}

inline int32_t fitPosition(int64_t position)
{
    if (position > std::numeric_limits<int32_t>::max() || position < std::numeric_limits<int32_t>::min())
        vbrt::Raise(vbrt::errOverflow);
    return static_cast<int32_t>(position);
}

// Whether a row of the category holds the position (the cursor is on the Position index).
inline bool positionHeld(jet::Recordset& byPosition, int32_t category, int64_t position)
{
    byPosition.Seek(QStringLiteral("="), {category, fitPosition(position)});
    return !byPosition.NoMatch();
}

// One row of a deck as the squash and the shuffle collect it before they change anything.
struct DeckRow {
    QByteArray bookmark;
    QVariant itemNumber;
};

// The rows of a category's deck, top first, through a cursor on the Position index.
inline QVector<DeckRow> readDeck(jet::Recordset& byPosition, int16_t category)
{
    QVector<DeckRow> rows;
    byPosition.Seek(QStringLiteral(">="), {category});
    if (byPosition.NoMatch())
        return rows;
    while (!byPosition.IsEOF()) {
        const std::optional<int64_t> c = wholeValue(byPosition.Value(kCategory));
        if (!c || *c != category)
            break;
        rows.push_back(DeckRow{byPosition.Bookmark(), byPosition.Value(kItemNumber)});
        byPosition.MoveNext();
    }
    return rows;
}

inline QString numberText(const QVariant& itemNumber)
{
    const std::optional<int64_t> n = wholeValue(itemNumber);
    return n ? QString::number(*n) : QString();
}

inline QString settingKey(const char* prefix, int16_t category)
{
    return QString::fromLatin1(prefix) + QString::number(category) + QStringLiteral(".LastPosition");
}

// Resets a statement once its rows have been read (also when a read fails).
class Reading {
public:
    explicit Reading(jet::Statement& statement) : m_statement(statement) {}
    ~Reading() { m_statement.Reset(); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    jet::Statement* operator->() const { return &m_statement; }

private:
    jet::Statement& m_statement;
};

// A stored value that a Long field reads as itself: a whole number within 32 bits.
inline bool plainWhole(const QVariant& stored)
{
    return stored.typeId() == QMetaType::LongLong && stored.toLongLong() >= std::numeric_limits<int32_t>::min() &&
           stored.toLongLong() <= std::numeric_limits<int32_t>::max();
}

inline bool fits32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// The statement, prepared on first use from its text (the deck table's name in place of %1).
inline jet::Statement& prepared(jet::Database& db, jet::Statement& statement, const char* sql,
                                const char* table = nullptr)
{
    if (!statement.IsValid()) {
        QString text = QString::fromLatin1(sql);
        if (table)
            text = text.arg(QStringLiteral("\"%1\"").arg(QString::fromLatin1(table)));
        statement = db.Prepare(text);
    }
    return statement;
}

// A write of one deck's run that the engine refused: the step it was and the failure.
struct RefusedWrite {
    int32_t step;
    vbrt::VbError failure;
};

// Runs the steps 0 to count - 1 of one deck's squash or shuffle within a savepoint of their own.
// find(step) reads what the step is to write (false: nothing); a failure of it, or of the commit,
// closes `cursor`, rolls the savepoint back and raises as the engine raised it. write(step)
// writes it; a failure cancels the edit of `edited`, closes `cursor`, rolls the savepoint back
// and ends the run, handing the refused step back for the caller to report. `cursor` is closed
// once the steps are done.
template <typename Find, typename Write>
std::optional<RefusedWrite> writeDeckInSavepoint(jet::Database& db, int32_t count, jet::Recordset& edited,
                                                 std::unique_ptr<jet::Recordset>& cursor, Find&& find, Write&& write)
{
    std::optional<RefusedWrite> refused;
    std::optional<vbrt::VbError> raised;
    {
        jet::Transaction savepoint(db);
        try {
            for (int32_t step = 0; step < count && !refused; ++step) {
                if (!find(step))
                    continue;
                try {
                    write(step);
                } catch (const vbrt::VbError& e) {
                    cancelEdit(edited);
                    closeQuietly(cursor);
                    refused = RefusedWrite{step, e};
                }
            }
            if (!refused)
                savepoint.Commit();
        } catch (const vbrt::VbError& e) {
            closeQuietly(cursor);
            raised = e;
        }
    } // rolled back here unless it was committed
    if (raised) {
        vbrt::Err().Set(*raised);
        throw *raised;
    }
    closeQuietly(cursor);
    return refused;
}

} // namespace SVDecks

// The names and texts in which the song and link twins differ.
struct clsSVDatabase::DeckNames {
    bool links;
    const char* deckTable;
    const char* settingPrefix;
    const char* squashEntry;
    const char* squashDeck;
    const char* squashed;
    const char* shuffleEntry;
    const char* shuffleDeck;
    const char* shuffled;
    const char* notFound;
    const char* oldCategory;
    const char* removeEntry;
};

// ---- The statements a run keeps for the throws and the counters -------------------------------
//
// Each statement reads or writes what one cursor step of the row-at-a-time code does: the same
// conditions and order (a seek on the Position index is "Category = ? AND Position ..." in
// Position and rowid order, one on the Main index "ItemNumber = ?"), only the columns needed.
// Where a row holds a value that the cursor would convert (anything but a whole number within
// 32 bits, or Null where that is read as nothing), where a table is not laid out as the
// statements assume, or where the engine fails, nothing has been written yet and the
// row-at-a-time code does the whole step instead, as before.

namespace SVDecks {

// The first row of a category after the given one, as the cursor's seek past the category's own
// rows finds it: none, one of another category, or one whose category the cursor would convert.
enum class LaterRow { None, OtherCategory, Converted };

} // namespace SVDecks

// A deck row's CurTimesTested, AvgTimesTestedBeforeSchedule and NumTimesInAverage (nothing: Null).
using DeckCounters = std::array<std::optional<int64_t>, 3>;

// The statements of one deck table.
struct clsSVDatabase::KeptDeck {
    bool checked = false;
    bool usable = false;  // the table is laid out as the statements assume
    jet::Statement top;   // the first position from 1 on of a category
    jet::Statement later; // the first row of a later category
    jet::Statement from;  // the positions of a category from a position on, in order
    jet::Statement move;  // the new position of an item's row
    jet::Statement read;  // an item's row and its counters
    jet::Statement write; // a row's counters
    // The counters of the rows the run has counted, by item number: the row's rowid, the values
    // as stored and as counted since (CurTimesTested, AvgTimesTestedBeforeSchedule,
    // NumTimesInAverage; nothing for Null). Written by WriteHeldDecks. Only rows whose counters
    // are Null or whole numbers within 32 bits are held, and counting keeps them so: they are
    // held in 32 bits, a bit a value for Null (a year's run holds one a song or link).
    using Counters = DeckCounters;
    struct HeldCounters {
        qint64 row = 0;
        std::array<int32_t, 3> storedValues{};
        std::array<int32_t, 3> countedValues{};
        uint8_t nulls = 0; // bit i: stored value i is Null; bit 3 + i: counted value i
        HeldCounters(qint64 rowid, const Counters& stored) : row(rowid)
        {
            put(stored, storedValues, 0);
            put(stored, countedValues, 3);
        }
        Counters Counted() const { return get(countedValues, 3); }
        void SetCounted(const Counters& counted) { put(counted, countedValues, 3); }
        bool Changed() const { return storedValues != countedValues || (nulls & 7) != (nulls >> 3); }

    private:
        void put(const Counters& from, std::array<int32_t, 3>& to, int shift)
        {
            for (size_t i = 0; i < from.size(); ++i) {
                const uint8_t bit = uint8_t(1u << (shift + int(i)));
                to[i] = static_cast<int32_t>(from[i].value_or(0));
                nulls = from[i] ? uint8_t(nulls & ~bit) : uint8_t(nulls | bit);
            }
        }
        Counters get(const std::array<int32_t, 3>& from, int shift) const
        {
            Counters counters;
            for (size_t i = 0; i < from.size(); ++i)
                if ((nulls & (1u << (shift + int(i)))) == 0)
                    counters[i] = from[i];
            return counters;
        }
    };
    std::unordered_map<int32_t, HeldCounters> counters;
    // The rows a run's throws move in memory. A category's rows are read whole at its first
    // throw; an item's first row by rowid at the item's first throw. The rows moved and the
    // last positions changed are written by WriteHeldDecks.
    struct HeldCategory {
        bool usable = false;
        bool released = false; // its rows given back (ReleaseHeldDeckRows); its moves still held
        // The rows are there to read and move.
        bool RowsHeld() const { return usable && !released; }
        HeldDeckRowSet rows;                    // from position 1 on
        std::optional<SVDecks::LaterRow> later; // the row after the category, once read
        qint64 settingRow = 0;                  // the stored last position's row
        int64_t last = 0;
        bool lastChanged = false;
    };
    struct ItemRow {
        qint64 rowid = 0;
        int64_t category = 0;
        int64_t position = 0;
        // Its item number is stored as an integer, its category and position as whole numbers
        // of 32 bits.
        bool plain = false;
        bool found = false; // the item has a row
    };
    std::unordered_map<int16_t, HeldCategory> categories;
    std::unordered_map<int32_t, ItemRow> items; // by item number, as read
    jet::Statement first;                       // an item's first row by rowid
    std::unordered_map<qint64, int32_t> moved;  // the new positions by rowid
    jet::Statement place;                       // a row's position, written
};

// The moves of one deck held in memory, taken from it to be written or handed to the squash:
// the new positions by rowid and the categories whose stored last position is to change.
struct clsSVDatabase::HeldPositions {
    struct Last {
        int16_t category = 0;
        int64_t last = 0;
        qint64 settingRow = 0; // the stored last position's row
    };
    std::shared_ptr<DeckStatements> kept; // the statements that write them
    std::unordered_map<qint64, int32_t> moved;
    std::vector<Last> lasts;
};

struct clsSVDatabase::DeckStatements {
    std::weak_ptr<jet::Database> database; // the database they belong to
    std::array<KeptDeck, 2> decks;         // songs, links
    bool settingsChecked = false;
    bool settingsUsable = false;
    jet::Statement lastRead;  // a setting's row and value
    jet::Statement lastWrite; // a setting's value
    bool inMemory = false;    // the counters and throws work in memory (KeptDeck)
};
