// The deck walk: fills one open song or link slot from the top of its category's deck, testing
// each candidate and relaxing the category's guides one level at a time when none passes. The
// chosen item is thrown down its deck and written to the histories; refused candidates are
// recorded in the tested-item file, counted in their deck row and moved after the last walk.

#include "app/scheduling/clsAutoSchedule.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/RuleSetRecords.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/EntryHistoryRows.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A card's Throw as read: 100 when Null; held to 0..100.
int16_t throwOfValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 100;
    return int16_t(std::clamp(value.toInt(), 0, 100));
}

// The Throw of the card the cursor is on. The field's position is kept in *field once found (-1:
// not yet), when there is one.
int16_t throwOf(const jet::Recordset& cards, int* field)
{
    int position = field ? *field : -1;
    if (position < 0) {
        position = cards.FieldIndex(QStringLiteral("Throw"));
        if (field)
            *field = position;
    }
    return throwOfValue(cards.Value(position));
}

// ---- The chosen card's fields by a kept statement ----------------------------------------------
//
// The slot of a chosen item takes the fields of its card that FillLogEntryFromCard reads, and the
// throw its Throw. A seek of the card cursor reads every field of the card; a statement kept for
// the run reads only these. It answers only where it reads what the cursor would: a table of
// SQLite laid out as the statement assumes, the cursor on its Main index and not in an edit, and
// values stored as the fields' own kinds (a whole number for a whole-number field, a number for a
// Single or Double, a text for a text); otherwise the cursor reads the card, as before. The cursor
// then stays where it was: every reader of the shared card cursors seeks them first.

constexpr size_t kChosenFieldCount = 14;
constexpr std::array<const char*, kChosenFieldCount> kChosenFields = {"ItemNumber",
                                                                      "Category",
                                                                      "Type",
                                                                      "Gender",
                                                                      "Characteristic1",
                                                                      "Characteristic2",
                                                                      "Characteristic3",
                                                                      "Characteristic4",
                                                                      "Characteristic5",
                                                                      "HDReference",
                                                                      "Extro",
                                                                      "EndingType",
                                                                      "Year",
                                                                      "Throw"};
constexpr size_t kChosenThrow = 13;
using ChosenFields = std::array<QVariant, kChosenFieldCount>;

struct ChosenCardRead {
    bool usable = false;
    std::array<int, kChosenFieldCount> types{};
    jet::Statement row;
};

// The layout the statement assumes; the fields' types when it holds.
std::optional<std::array<int, kChosenFieldCount>> chosenCardLayout(const jet::TableDef& def)
{
    std::array<int, kChosenFieldCount> types{};
    for (size_t i = 0; i < kChosenFieldCount; ++i) {
        const jet::Field* field = def.findField(QString::fromLatin1(kChosenFields[i]));
        if (!field)
            return std::nullopt;
        const bool fits = i == 0    ? field->Type == jet::dbLong
                          : i == 9  ? field->isText()
                          : i == 10 ? field->Type == jet::dbSingle || field->Type == jet::dbDouble
                                    : Sonavel_LogFiles::IsWholeNumberType(field->Type);
        if (!fits)
            return std::nullopt;
        types[i] = field->Type;
    }
    if (!Sonavel_LogFiles::CardMainIndexIsItemNumber(def))
        return std::nullopt;
    return types;
}

enum class ChosenCard { Found, Missing, ByCursor };

ChosenCard readChosenCard(std::shared_ptr<void>& kept, jet::Database& db, const jet::Recordset& cards, bool link,
                          int32_t itemNumber, ChosenFields& fields)
{
    if (!clsAutoSchedule::ChosenCardStatements || db.Kind() != jet::DatabaseKind::SQLite)
        return ChosenCard::ByCursor;
    const vbrt::ErrObject pending = vbrt::Err();
    ChosenCardRead* read = nullptr;
    try {
        if (!kept) {
            auto made = std::make_shared<ChosenCardRead>();
            if (const auto types =
                    chosenCardLayout(db.GetTableDef(link ? QStringLiteral("Links") : QStringLiteral("Songs")))) {
                made->usable = true;
                made->types = *types;
            }
            kept = made;
        }
        read = static_cast<ChosenCardRead*>(kept.get());
        if (!read->usable || !jet::SameName(cards.CurrentIndex(), QStringLiteral("Main")) ||
            cards.GetEditMode() != jet::EditMode::None) {
            vbrt::Err() = pending;
            return ChosenCard::ByCursor;
        }
        if (!read->row.IsValid()) {
            QStringList columns;
            for (size_t i = 0; i < kChosenFieldCount; ++i)
                columns << QString::fromLatin1(kChosenFields[i]);
            read->row = db.Prepare(
                QStringLiteral("SELECT %1 FROM \"%2\" WHERE ItemNumber = ?1 "
                               "ORDER BY ItemNumber, rowid LIMIT 1")
                    .arg(columns.join(QStringLiteral(", ")), link ? QStringLiteral("Links") : QStringLiteral("Songs")));
        }
        read->row.Bind(1, qint64(itemNumber));
        bool found = false;
        bool plain = true;
        if (read->row.Step()) {
            found = true;
            for (size_t i = 0; i < kChosenFieldCount && plain; ++i)
                plain = Sonavel_LogFiles::CardValueAsRead(read->types[i], read->row.Column(int(i)), fields[i]);
        }
        read->row.Reset();
        vbrt::Err() = pending;
        if (!plain)
            return ChosenCard::ByCursor;
        return found ? ChosenCard::Found : ChosenCard::Missing;
    } catch (const vbrt::VbError&) {
        if (read)
            vbrt::IgnoringErrors([&] { read->row.Reset(); });
        vbrt::Err() = pending;
        return ChosenCard::ByCursor;
    }
}

int32_t wholeItem(double number)
{
    if (!(number > 0) || number >= 2147483647.0)
        return 0;
    return int32_t(std::lround(number));
}

// The row of a deck the walk looks at next: the Position index's order is (Category, Position)
// and then the row's own order.
const char* const kDeckFromSql[2] = {
    "SELECT Position, ItemNumber FROM SongDeck WHERE Category = ?1 AND Position >= ?2 ORDER BY Position, rowid LIMIT 1",
    "SELECT Position, ItemNumber FROM LinkDeck WHERE Category = ?1 AND Position >= ?2 ORDER BY Position, rowid LIMIT 1",
};

bool wholeColumn(const QVariant& value)
{
    return !value.isValid() || value.typeId() == QMetaType::LongLong;
}

// A deck row's item number as stored that the walk reads as it stands: Null or a whole number
// within 32 bits.
bool plainItemNumber(const QVariant& n)
{
    return wholeColumn(n) && (!n.isValid() || (n.toLongLong() >= std::numeric_limits<int32_t>::min() &&
                                               n.toLongLong() <= std::numeric_limits<int32_t>::max()));
}

// The rows of a level's walk read by stepping one statement on from row to row, in the order of
// the Position index, instead of a fresh read for each. That holds only while nothing writes the
// deck: the walk stops the steps before it tests a collection row (whose row may be removed) and
// before it counts a refusal, and closes them when it ends. Wherever the steps cannot tell (a
// value the fresh read would not take as it stands, the end of the category's rows, a failure)
// they say so, and the fresh read answers. The steps read each row's position and rowid from the
// Position index alone; its item number, which a row keeps, is read once a run scope by rowid
// (DeckRowItems), so a row at the deck's top tested slot after slot is not read again.
class DeckRowSteps {
public:
    DeckRowSteps(jet::Statement* statement, DeckRowItems* items, DeckRowCopy* copy, jet::Database& db, bool link)
        : m_statement(statement), m_items(items), m_copy(copy), m_db(db), m_link(link)
    {
    }
    ~DeckRowSteps() { Stop(); }
    DeckRowSteps(const DeckRowSteps&) = delete;
    DeckRowSteps& operator=(const DeckRowSteps&) = delete;

    void Stop()
    {
        if (m_open)
            m_statement->Reset();
        m_open = false;
    }

    // The first row of the category at or after from, that there is none, or that the steps
    // cannot tell.
    DeckRowCopy::Row Next(int32_t category, int64_t from, int64_t& position, int32_t& itemNumber)
    {
        if (!m_statement || from > std::numeric_limits<int32_t>::max())
            return DeckRowCopy::Row::Unknown;
        if (m_open && (category != m_category || from <= m_last))
            Stop();
        const vbrt::ErrObject pending = vbrt::Err();
        try {
            // The rows the run holds in memory answer first (DeckRowCopy).
            qint64 rowid = 0;
            int64_t held = 0;
            const DeckRowCopy::Row copied =
                m_copy ? m_copy->Next(category, from, held, rowid) : DeckRowCopy::Row::Unknown;
            if (copied != DeckRowCopy::Row::Unknown) {
                Stop();
                if (copied == DeckRowCopy::Row::None)
                    return copied;
                if (!itemOf(rowid, itemNumber))
                    return DeckRowCopy::Row::Unknown;
                position = held;
                return copied;
            }
            if (!m_open) {
                if (!m_statement->IsValid())
                    *m_statement = m_db.Prepare(QString::fromLatin1(kDeckRowsSql[m_link ? 1 : 0]));
                m_statement->Bind(1, qint64(category));
                m_statement->Bind(2, qint64(from));
                m_open = true;
                m_category = category;
            }
            while (m_statement->Step()) {
                const QVariant p = m_statement->Column(0);
                if (p.typeId() != QMetaType::LongLong)
                    break;
                if (p.toLongLong() < from)
                    continue; // a row before from: one at the position read last
                if (!itemOf(m_statement->ColumnInt64(1), itemNumber))
                    break;
                m_last = p.toLongLong();
                position = m_last;
                return DeckRowCopy::Row::Found;
            }
        } catch (const vbrt::VbError&) {
            vbrt::Err() = pending;
        }
        Stop();
        return DeckRowCopy::Row::Unknown;
    }

private:
    // The row's item number as the walk takes it; false when it does not take it as it stands.
    bool itemOf(qint64 rowid, int32_t& itemNumber)
    {
        if (const auto kept = m_items->ByRow.find(rowid); kept != m_items->ByRow.end()) {
            itemNumber = kept->second;
            return true;
        }
        jet::Statement& one = m_items->One;
        if (!one.IsValid())
            one = m_db.Prepare(QString::fromLatin1(kDeckItemSql[m_link ? 1 : 0]));
        one.Bind(1, rowid);
        bool plain = false;
        if (one.Step()) {
            const QVariant n = one.Column(0);
            plain = plainItemNumber(n);
            if (plain) {
                itemNumber = n.isValid() ? int32_t(n.toLongLong()) : 0;
                m_items->ByRow.emplace(rowid, itemNumber);
            }
        }
        one.Reset();
        return plain;
    }

    // The rows' positions and rowids come from the Position index alone; the item numbers from
    // the rows, kept by rowid (DeckRowItems).
    static constexpr const char* kDeckRowsSql[2] = {
        "SELECT Position, rowid FROM SongDeck WHERE Category = ?1 AND Position >= ?2 ORDER BY Position, rowid",
        "SELECT Position, rowid FROM LinkDeck WHERE Category = ?1 AND Position >= ?2 ORDER BY Position, rowid",
    };
    static constexpr const char* kDeckItemSql[2] = {"SELECT ItemNumber FROM SongDeck WHERE rowid = ?1",
                                                    "SELECT ItemNumber FROM LinkDeck WHERE rowid = ?1"};
    jet::Statement* m_statement;
    DeckRowItems* m_items;
    DeckRowCopy* m_copy;
    jet::Database& m_db;
    bool m_link;
    bool m_open = false;
    int32_t m_category = 0;
    int64_t m_last = 0; // the position of the row read last
};

// Song and link categories are 1 to 32; link category c has the rule block c + 32.
constexpr int32_t kLastCategory = 32;
constexpr int32_t kLinkBlockOffset = 32;
// A walk that finds no deck row to look at (a search depth below 1, or the category's rows ending
// before the depth) records a refusal by the rule that forces the clock's category.
constexpr RuleCode kForceSongCategory = 1008; // "Force Song Category (Clock)"
constexpr RuleCode kForceLinkCategory = 1038; // "Force Link Category (Clock)"
// A song category's SearchDepth of 0 counts as this percentage of its deck.
constexpr int32_t kDefaultSearchPercent = 50;
// Bit 1 of a collection's Flags: search the entire collection (the members after a refused one).
constexpr int32_t kSearchWholeCollection = 1;
// A collection's member slots, ItemNumber1 to ItemNumber50.
constexpr int kCollectionSlots = 50;
// A random throw moves a row 20 to 100 percent down its deck; a full throw to its bottom.
constexpr int16_t kRandomThrowLeast = 20;
constexpr int kRandomThrowSpan = 81;
constexpr int16_t kFullThrow = 100;

void showTask(iScheduleCallback* progress, const char* text)
{
    if (progress)
        progress->SetCurrentTaskName(QString::fromLatin1(text));
}

} // namespace

bool clsAutoSchedule::NextDeckRow(bool link, int32_t category, int64_t from, int64_t& position, int32_t& itemNumber)
{
    clsSVDatabase& db = *cDatabase;
    // The rows the moves hold in memory are written before the table is read.
    if (db.DeckMovesPending(link, category))
        db.WriteHeldDecks();
    jet::Recordset& deck = link ? *db.tbLinkDeck : *db.tbSongDeck;
    // Outside a run scope, and for a position past the field's range or a row whose numbers are
    // not stored as whole numbers, the deck's own cursor reads it (and raises what it raises).
    const auto throughCursor = [&] {
        deck.SetIndex(QStringLiteral("Position"));
        deck.Seek(QStringLiteral(">="), {category, QVariant::fromValue<qlonglong>(from)});
        if (deck.NoMatch() || deck.Value(QStringLiteral("Category")).toInt() != category)
            return false;
        position = deck.Value(QStringLiteral("Position")).toLongLong();
        itemNumber = deck.Value(QStringLiteral("ItemNumber")).toInt();
        return true;
    };
    if (!m_run || from > std::numeric_limits<int32_t>::max())
        return throughCursor();
    jet::Statement& next = m_run->DeckFrom[link ? 1 : 0];
    if (!next.IsValid())
        next = db.SVDatabase->Prepare(QString::fromLatin1(kDeckFromSql[link ? 1 : 0]));
    next.Bind(1, qint64(category));
    next.Bind(2, qint64(from));
    bool found = false;
    bool plain = true;
    try {
        if (next.Step()) {
            const QVariant p = next.Column(0);
            const QVariant n = next.Column(1);
            plain = p.typeId() == QMetaType::LongLong && plainItemNumber(n);
            if (plain) {
                found = true;
                position = p.toLongLong();
                itemNumber = n.isValid() ? int32_t(n.toLongLong()) : 0;
            }
        }
    } catch (...) {
        next.Reset();
        throw;
    }
    next.Reset();
    return plain ? found : throughCursor();
}

DeckRowCopy* clsAutoSchedule::HeldDeckRows(bool link)
{
    if (!m_run || !cDatabase || !cDatabase->SVDatabase || cDatabase->SVDatabase->Kind() != jet::DatabaseKind::SQLite)
        return nullptr;
    std::unique_ptr<DeckRowCopy>& held = m_run->HeldDecks[link ? 1 : 0];
    if (!held)
        held = std::make_unique<DeckRowCopy>(*cDatabase, *cDatabase->SVDatabase, link);
    return held.get();
}

bool clsAutoSchedule::FindSongForSlot(LogEntry& slot, const LogEntry& next)
{
    return FindItemForSlot(false, slot, next);
}

bool clsAutoSchedule::FindLinkForSlot(LogEntry& slot, const LogEntry& next)
{
    return FindItemForSlot(true, slot, next);
}

void clsAutoSchedule::AppendTestedItem(LogEntry& slot, TestedItem& item, int32_t kind)
{
    item.Record.ItemKind = kind;
    item.Record.SlotSeconds = slot.StartTime.seconds;
    item.Record.ItemNumber = item.ItemNumber;
    const int32_t record = ++TestedItemLastRecord;
    TestedItemFile.Write(record, item.Record.Encode());
    if (slot.FirstTestedRecord == 0)
        slot.FirstTestedRecord = record;
    slot.LastTestedRecord = record;
}

// One slot's deck walk: what its steps share. The cursors are the deck, collections and cards of
// the slot's kind.
struct clsAutoSchedule::DeckWalk {
    // What a refused row does once the last walk has ended: its on-fail action and its deck item.
    struct Move {
        int32_t Action = 0;
        int32_t Item = 0;
    };

    bool Link = false;
    int32_t Category = 0;
    int64_t Depth = 0; // the rows a level's walk may visit
    TestedItem& Item;  // the candidate, reused for every row
    jet::Recordset& Deck;
    jet::Recordset& Collections;
    jet::Recordset& Cards;
    // The deferred move of each recorded refusal by the row's place in a walk ([1] to [Depth]);
    // a later walk's refusal at the same place replaces it.
    std::vector<Move> Moves;
    // Where the last walk stopped: the chosen row's place, or the place after its last row.
    int64_t Place = 1;
    bool Chosen = false;
    int32_t ChosenRow = 0; // the chosen deck row's item number (a collection's is negative)
};

// What became of one deck row of a walk.
enum class clsAutoSchedule::DeckRowOutcome {
    Refused, // tested and refused, or nothing to test
    Chosen,
    Removed, // the row named a collection that no longer exists, and was deleted
};

bool clsAutoSchedule::FindItemForSlot(bool link, LogEntry& slot, const LogEntry& next)
{
    const int32_t category = slot.Category;
    if (category <= 0 || category > kLastCategory)
        return false;
    clsSVDatabase& db = *cDatabase;
    slot.FirstTestedRecord = 0;
    slot.LastTestedRecord = 0;
    showTask(cProgress, link ? "Looking for a Link.." : "Looking for a Song..");

    // A song slot whose Ask Year question was cancelled stays empty, as the question says.
    if (!link && slot.Year == ClockEntries::yearAsk) {
        slot.SkipReasons = srWrongYear;
        slot.SkipDetail = 0;
        return false;
    }

    const int32_t deckSize = link ? NoLinksInDeck[size_t(category)] : NoSongsInDeck[size_t(category)];
    int64_t depth = SlotSearchDepth(link, category);

    TestedItem item;
    item.ClearForWalk();
    if (depth < 1) {
        AddTestFailure(item, RuleRecords::RulesList, link ? kForceLinkCategory : kForceSongCategory, ofLeaveAtTop,
                       srZeroSearchDepth, 0, 0);
        slot.SkipReasons = srZeroSearchDepth;
        slot.SkipDetail = 0;
        return false;
    }
    if (depth > deckSize)
        depth = deckSize;
    if (depth <= 0)
        return false;

    if (m_run && !m_run->DeckStatements)
        m_run->DeckStatements = db.KeepDeckStatements(DecksInMemory);
    DeckWalk walk{.Link = link,
                  .Category = category,
                  .Depth = depth,
                  .Item = item,
                  .Deck = link ? *db.tbLinkDeck : *db.tbSongDeck,
                  .Collections = link ? *db.tbLinkCollections : *db.tbSongCollections,
                  .Cards = link ? *db.tbLinks : *db.tbSongs,
                  .Moves = std::vector<DeckWalk::Move>(size_t(depth) + 1)};
    WalkDeck(walk, slot, next);
    MoveRefusedRows(walk);

    if (!walk.Chosen) {
        slot.SkipReasons = item.SkipReasons;
        slot.SkipDetail = item.LastDetail;
        return false;
    }

    showTask(cProgress, link ? "Found suitable Link..." : "Found suitable Song...");
    db.UpdateAverageTimesTestedInDeck(link, walk.ChosenRow);
    ChosenFields fields;
    const ChosenCard read = m_run ? readChosenCard(m_run->ChosenCards[link ? 1 : 0], *db.SVDatabase, walk.Cards, link,
                                                   item.ItemNumber, fields)
                                  : ChosenCard::ByCursor;
    if (read == ChosenCard::ByCursor)
        walk.Cards.Seek(QStringLiteral("="), {item.ItemNumber});
    slot.Number = item.ItemNumber;
    int16_t throwPercent = kFullThrow;
    if (read == ChosenCard::Found) {
        // The fill asks for the fields in the statement's order: the next one is tried first.
        size_t next = 0;
        Sonavel_LogFiles::FillLogEntryFromFields(slot, [&fields, &next](const QString& name) {
            if (next < kChosenFieldCount && name == QLatin1String(kChosenFields[next]))
                return fields[next++];
            for (size_t i = 0; i < kChosenFieldCount; ++i)
                if (name == QLatin1String(kChosenFields[i]))
                    return fields[i];
            return QVariant();
        });
        throwPercent = throwOfValue(fields[kChosenThrow]);
    } else if (read == ChosenCard::ByCursor && !walk.Cards.NoMatch()) {
        Sonavel_LogFiles::FillLogEntryFromCard(slot, &walk.Cards);
        throwPercent = throwOf(walk.Cards, m_run ? &m_run->ThrowField[link ? 1 : 0] : nullptr);
    }
    UpdateRunCounters(slot);
    showTask(cProgress, link ? "Throwing chosen Link..." : "Throwing chosen Song...");
    link ? db.MoveItemInLinkDeck(slot.Category, walk.ChosenRow, throwPercent, false)
         : db.MoveItemInSongDeck(slot.Category, walk.ChosenRow, throwPercent, false);
    if (DeckRowCopy* held = HeldDeckRows(link))
        held->Moved(walk.ChosenRow, slot.Category);

    WriteItemHistories(link, slot, item);
    slot.SkipReasons = 0;
    slot.SkipDetail = 0;
    return true;
}

int64_t clsAutoSchedule::SlotSearchDepth(bool link, int32_t category) const
{
    if (link)
        return NoLinksInDeck[size_t(category)];
    int32_t searchDepth = RuleSetRecords::SearchDepth(CurrentStationRules, category);
    if (searchDepth < 0)
        return -int64_t(searchDepth);
    if (searchDepth == 0)
        searchDepth = kDefaultSearchPercent;
    return int64_t(vbrt::RoundHalfEven(double(searchDepth) * double(NoSongsInDeck[size_t(category)]) / 100.0));
}

void clsAutoSchedule::WalkDeck(DeckWalk& walk, LogEntry& slot, const LogEntry& next)
{
    // The walk starts at the highest guide position in use of the category's rule block.
    const size_t block = size_t(walk.Link ? walk.Category + kLinkBlockOffset : walk.Category);
    int16_t startLevel = 0;
    for (int16_t position = RuleRecords::PositionCount; position >= 1; --position)
        if (RuleRecords::Code(RuleRecords::Entry(CurrentCategoryRules[block], RuleRecords::GuidesList, position)) !=
            0) {
            startLevel = position;
            break;
        }

    clsSVDatabase& db = *cDatabase;
    const int32_t kind = walk.Link ? kEntryLink : kEntrySong;
    TestedItem& item = walk.Item;
    DeckRowSteps steps(m_run ? &m_run->DeckRows[walk.Link ? 1 : 0] : nullptr,
                       m_run ? &m_run->DeckItems[walk.Link ? 1 : 0] : nullptr, HeldDeckRows(walk.Link), *db.SVDatabase,
                       walk.Link);
    for (int16_t level = startLevel; level >= 0 && !walk.Chosen; --level) {
        item.ClearForLevel();
        walk.Place = 1;
        int64_t nextPosition = 1;
        steps.Stop();
        while (walk.Place <= walk.Depth) {
            item.ClearForCandidate();
            int64_t position = 0;
            int32_t deckItem = 0;
            const DeckRowCopy::Row row = steps.Next(walk.Category, nextPosition, position, deckItem);
            if (row == DeckRowCopy::Row::None ||
                (row == DeckRowCopy::Row::Unknown &&
                 !NextDeckRow(walk.Link, walk.Category, nextPosition, position, deckItem))) {
                AddTestFailure(item, RuleRecords::RulesList, walk.Link ? kForceLinkCategory : kForceSongCategory,
                               ofLeaveAtTop, srZeroSearchDepth, 0, 0);
                break;
            }
            if (deckItem < 0)
                steps.Stop();
            const DeckRowOutcome outcome = TestDeckRow(walk, slot, next, level, deckItem, nextPosition);
            if (outcome == DeckRowOutcome::Chosen) {
                walk.Chosen = true;
                walk.ChosenRow = deckItem;
                break;
            }
            if (outcome != DeckRowOutcome::Removed && item.FailureRecorded) {
                item.FailureRecorded = false;
                if (TestedItemFileNumber > 0)
                    AppendTestedItem(slot, item, kind);
                steps.Stop();
                db.IncreaseTimesTestedInDeck(walk.Link, deckItem);
                walk.Moves[size_t(walk.Place)] = {item.OnFail, deckItem};
            }
            nextPosition = position + 1;
            ++walk.Place;
        }
    }
}

clsAutoSchedule::DeckRowOutcome clsAutoSchedule::TestDeckRow(DeckWalk& walk, LogEntry& slot, const LogEntry& next,
                                                             int16_t level, int32_t deckItem, int64_t from)
{
    if (deckItem > 0) {
        walk.Item.ItemNumber = deckItem;
        return TestItemAgainstRules(slot, next, walk.Item, level) ? DeckRowOutcome::Chosen : DeckRowOutcome::Refused;
    }
    if (deckItem < 0)
        return TestCollectionRow(walk, slot, next, level, -deckItem, from);
    return DeckRowOutcome::Refused; // a junk row: nothing to test
}

clsAutoSchedule::DeckRowOutcome clsAutoSchedule::TestCollectionRow(DeckWalk& walk, LogEntry& slot, const LogEntry& next,
                                                                   int16_t level, int32_t collectionNumber,
                                                                   int64_t from)
{
    jet::Recordset& collections = walk.Collections;
    TestedItem& item = walk.Item;
    collections.Seek(QStringLiteral("="), {collectionNumber});
    if (collections.NoMatch()) {
        // The deck cursor on the row, then the row goes (the counts held written first).
        cDatabase->WriteHeldDecks();
        walk.Deck.SetIndex(QStringLiteral("Position"));
        walk.Deck.Seek(QStringLiteral(">="), {walk.Category, QVariant::fromValue<qlonglong>(from)});
        walk.Deck.Delete();
        if (m_run)
            m_run->DeckItems[walk.Link ? 1 : 0].ByRow.clear();
        if (DeckRowCopy* held = HeldDeckRows(walk.Link))
            held->Forget(walk.Category);
        return DeckRowOutcome::Removed;
    }
    const int32_t flags = collections.Value(QStringLiteral("Flags")).toInt();
    const int32_t lastScheduled = collections.Value(QStringLiteral("LastItemScheduledIndex")).toInt();
    int16_t passedSlot = 0;
    const auto tryMember = [&](int16_t memberSlot) {
        item.ItemNumber = collections.Value(QStringLiteral("ItemNumber%1").arg(memberSlot)).toInt();
        if (TestItemAgainstRules(slot, next, item, level))
            passedSlot = memberSlot;
    };
    const auto noMember = [&] {
        item.ItemNumber = 0;
        item.Passed = false;
        item.OnFail = ofSendToBottom;
        item.FailureRecorded = true;
    };
    if ((flags & kSearchWholeCollection) == 0) {
        const int16_t memberSlot = clsSVDatabase::GetNextIndexInCollection(collections, lastScheduled);
        if (memberSlot < 1)
            noMember();
        else
            tryMember(memberSlot);
    } else {
        for (int attempt = 1; attempt <= kCollectionSlots && passedSlot == 0; ++attempt) {
            const int16_t memberSlot =
                clsSVDatabase::GetNextIndexInCollection(collections, lastScheduled + attempt - 1);
            if (memberSlot < 1) {
                noMember();
                break;
            }
            tryMember(memberSlot);
        }
        if (passedSlot == 0) {
            item.ItemNumber = 0;
            item.OnFail = ofLeaveAtTop;
        }
    }
    if (passedSlot == 0)
        return DeckRowOutcome::Refused;
    vbrt::IgnoringErrors([&] {
        collections.Edit();
        collections.SetValue(QStringLiteral("LastItemScheduledIndex"), passedSlot);
        collections.Update();
    });
    if (collections.GetEditMode() != jet::EditMode::None)
        vbrt::IgnoringErrors([&] { collections.CancelUpdate(); });
    return DeckRowOutcome::Chosen;
}

void clsAutoSchedule::MoveRefusedRows(const DeckWalk& walk)
{
    clsSVDatabase& db = *cDatabase;
    RandomGenerator& random = db.Random();
    for (int64_t place = 1; place < walk.Place && place <= walk.Depth; ++place) {
        const DeckWalk::Move& move = walk.Moves[size_t(place)];
        int16_t percentage = -1;
        switch (move.Action) {
        case ofRandomThrow:
            percentage = int16_t(int16_t(std::floor(double(random.Next()) * kRandomThrowSpan)) + kRandomThrowLeast);
            break;
        case ofNormalThrow:
            if (move.Item > 0) {
                walk.Cards.Seek(QStringLiteral("="), {move.Item});
                percentage = walk.Cards.NoMatch()
                                 ? kFullThrow
                                 : throwOf(walk.Cards, m_run ? &m_run->ThrowField[walk.Link ? 1 : 0] : nullptr);
            }
            break;
        case ofSendToBottom:
            percentage = kFullThrow;
            break;
        default:
            break;
        }
        if (percentage < 0)
            continue;
        walk.Link ? db.MoveItemInLinkDeck(int16_t(walk.Category), move.Item, percentage, false)
                  : db.MoveItemInSongDeck(int16_t(walk.Category), move.Item, percentage, false);
        if (DeckRowCopy* held = HeldDeckRows(walk.Link))
            held->Moved(move.Item, walk.Category);
    }
}

void clsAutoSchedule::WriteItemHistories(bool link, const LogEntry& slot, const TestedItem& item)
{
    if (QuickPickActive)
        return;
    showTask(cProgress, link ? "Setting Link/Title/Artist History..." : "Setting Song/Title/Artist History...");
    const int32_t itemNumber = wholeItem(slot.Number);
    // Each play written, also into the run's play index of its table (as in kHistoryTables).
    // Where the index covers the time it knows whether the item already has the row.
    const double when = GeneralFunctions::DayTimeToDate(slot.StartTime);
    const auto write = [&](size_t table, jet::Recordset* history, int32_t number, int32_t extraInfo) {
        // The plays kept around a time for the item no longer hold once it has another.
        if (m_run) {
            m_run->Brackets[table].erase(number);
            // A refusal passed over by the item's own plays is tested again.
            if (table == 0 || table == 4)
                ++m_run->PlaysWritten[table == 4 ? 1 : 0][number];
        }
        PlayIndex* plays = m_run ? m_run->Plays[table].get() : nullptr;
        const bool known = plays && m_run->PlayAdders[table] && history && number != 0 && slot.StartTime.day != 0 &&
                           plays->Covers(when);
        if (known && plays->Has(number, when))
            return;
        if (!known)
            WriteKeptPlays(table); // the cursor reads the table, which then holds the run's plays
        if (known ? m_run->PlayAdders[table]->Add(slot.StartTime, number, slot.EntryReference, slot.Category, extraInfo)
                  : Sonavel_LogFiles::UpdateHistoryEntry(history, slot.StartTime, number, slot.EntryReference,
                                                         slot.Category, extraInfo, -1))
            NotePlayWritten(table, number, slot.StartTime, slot.EntryReference);
    };
    const Sonavel_LogFiles::HistoryTableCursors cursors = {tbSongHistory.get(), tbSongTitleHistory.get(),
                                                           tbArtistHistory.get(), tbArtistGroupHistory.get(),
                                                           tbLinkHistory.get()};
    const Sonavel_LogFiles::SongHistoryItems song{item.TitleNumber, item.ArtistNumber};
    for (const Sonavel_LogFiles::EntryHistoryRow& row : Sonavel_LogFiles::EntryHistoryRows(
             link, itemNumber, song, [this](int32_t artist) { return ReadArtistCard(artist).ArtistGroupNumber; }))
        write(size_t(row.Table), cursors[size_t(row.Table)], row.Item, row.ExtraInfo);
}
