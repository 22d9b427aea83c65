// The squash of the decks: every deck renumbered 5, 10, 15 ... in its order, deck by deck through
// the cursors, or from the rows read all at once (with the indexes of Position made again after
// the writes when most rows move).

#include "app/database/clsSVDatabaseDecksShared.h"

#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace SVDecks;

// Renumbers one deck within a savepoint of its own: a failed write rolls the deck back to what it
// was (so that it keeps its order and no two entries share a position) and is reported. True when
// the deck was renumbered.
bool clsSVDatabase::squashDeck(const DeckNames& names, int16_t category)
{
    jet::Database& db = deckDatabase();
    jet::RecordsetPtr& shared = names.links ? tbLinkDeck : tbSongDeck;
    if (!shared)
        vbrt::Raise(vbrt::errObjectNotSet);
    std::unique_ptr<jet::Recordset> reader = shared->Clone();
    reader->SetIndex(kPositionIndex);
    const QVector<DeckRow> rows = readDeck(*reader, category);
    closeQuietly(reader);

    std::unique_ptr<jet::Recordset> writer = shared->Clone();
    int32_t position = 0;
    const std::optional<RefusedWrite> refused = writeDeckInSavepoint(
        db, static_cast<int32_t>(rows.size()), *writer, writer, [](int32_t) { return true; },
        [&](int32_t step) {
            position += kSquashStep;
            writer->SetBookmark(rows[step].bookmark);
            writer->Edit();
            writer->SetValue(kPosition, position);
            writer->Update();
        });
    if (refused) {
        reportRefusedEntry(names.squashEntry, names.squashDeck, rows[refused->step].itemNumber, refused->failure);
        return false;
    }
    updateLastPosition(names, category, position);
    return true;
}

// One row of the decks as the squash reads them all at once.
struct clsSVDatabase::SquashRow {
    qint64 rowid = 0;
    int32_t category = 0;
    // The stored position when it is a whole number: renumbering the row to that same number
    // writes nothing.
    std::optional<qint64> position;
    // A row without one cannot be stored again (the number is the deck's key).
    bool itemNumberNull = false;
    // The position a run's move holds for it, not written yet: the row takes its place in the
    // deck's order by it.
    std::optional<int32_t> held;
};

// The rows of the decks of the categories 1 and above, in the order of the Position index (by
// category, then position, then as stored). Nothing when one of them holds a category that is
// not a whole number of 32 bits: how the walks of the decks read such a row, only the cursors
// tell.
std::optional<std::vector<clsSVDatabase::SquashRow>> clsSVDatabase::readSquashRows(jet::Database& db, const char* table)
{
    // The rows without an item number first (few or none, at the start of the Main index), so
    // that the rows themselves are read from the Position index alone.
    std::unordered_set<qint64> withoutItem;
    {
        jet::Statement rows =
            db.Prepare(QStringLiteral("SELECT rowid FROM %1 WHERE ItemNumber IS NULL").arg(QString::fromLatin1(table)));
        while (rows.Step())
            withoutItem.insert(rows.ColumnInt64(0));
    }
    jet::Statement rows = db.Prepare(
        QStringLiteral(
            "SELECT rowid, Category, Position FROM %1 WHERE Category >= 1 ORDER BY Category, Position, rowid")
            .arg(QString::fromLatin1(table)));
    std::vector<SquashRow> read;
    while (rows.Step()) {
        qint64 category = 0;
        if (rows.ColumnWhole(1, category) != jet::Statement::Stored::Integer ||
            category > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        SquashRow row;
        row.rowid = rows.ColumnInt64(0);
        row.category = static_cast<int32_t>(category);
        qint64 position = 0;
        if (rows.ColumnWhole(2, position) == jet::Statement::Stored::Integer)
            row.position = position;
        row.itemNumberNull = !withoutItem.empty() && withoutItem.count(row.rowid) != 0;
        read.push_back(row);
    }
    return read;
}

// Gives the rows of the categories the squash renumbers the positions the run's moves hold for
// them, taking those out of held, and puts each category they change in the order the Position
// index would give once they were written. False, with nothing changed, when such a category
// also holds a position that is not a whole number: where the index would put the held ones
// against it, only the written rows tell.
bool clsSVDatabase::overlayHeld(std::vector<SquashRow>& rows, HeldPositions& held)
{
    if (held.moved.empty())
        return true;
    std::vector<std::pair<size_t, int32_t>> found;
    std::array<bool, kLastCategory + 1> changed{};
    for (size_t i = 0; i < rows.size() && rows[i].category <= kLastCategory && found.size() < held.moved.size(); ++i)
        if (const auto move = held.moved.find(rows[i].rowid); move != held.moved.end()) {
            found.emplace_back(i, move->second);
            changed[static_cast<size_t>(rows[i].category)] = true;
        }
    const auto inChanged = [&](const SquashRow& row) {
        return row.category <= kLastCategory && changed[static_cast<size_t>(row.category)];
    };
    for (const SquashRow& row : rows)
        if (inChanged(row) && !row.position)
            return false;
    for (const auto& [i, position] : found) {
        rows[i].held = position;
        held.moved.erase(rows[i].rowid);
    }
    const auto order = [](const SquashRow& a, const SquashRow& b) {
        return std::make_pair(a.held ? qint64(*a.held) : *a.position, a.rowid) <
               std::make_pair(b.held ? qint64(*b.held) : *b.position, b.rowid);
    };
    for (auto first = rows.begin(); first != rows.end();) {
        const auto next =
            std::find_if(first, rows.end(), [&](const SquashRow& row) { return row.category != first->category; });
        if (inChanged(*first))
            std::sort(first, next, order);
        first = next;
    }
    return true;
}

namespace {

// Gives each row (by rowid) its new position; raises when one of them is not there to change.
void writePositions(jet::Database& db, const char* table, const std::vector<std::pair<qint64, int32_t>>& writes)
{
    jet::Statement update =
        db.Prepare(QStringLiteral("UPDATE %1 SET Position = ?1 WHERE rowid = ?2").arg(QString::fromLatin1(table)));
    for (const auto& [rowid, value] : writes) {
        update.Bind(1, value);
        update.Bind(2, rowid);
        if (update.Execute() != 1)
            vbrt::Raise(vbrt::errInvalidProcedureCall);
    }
}

// Runs the writes within a savepoint of their own; false, with nothing of them kept, when one
// of them or the commit fails (the failure stays pending for the caller). A savepoint that
// cannot begin raises.
template <typename Writes> bool writtenInSavepoint(jet::Database& db, Writes&& writes)
{
    jet::Transaction savepoint(db);
    try {
        writes();
        savepoint.Commit();
        return true;
    } catch (const vbrt::VbError&) {
        return false;
    }
}

} // namespace

// The writes that renumber one deck's rows (appended to writes) and its last position, as
// squashDeck numbers them; false when a row cannot be stored again (it has no item number).
bool clsSVDatabase::renumbering(const SquashRow* first, const SquashRow* end, PositionWrites& writes, int32_t& last)
{
    int32_t position = 0;
    for (const SquashRow* row = first; row != end; ++row) {
        if (row->itemNumberNull)
            return false;
        position += kSquashStep;
        if (row->position != position)
            writes.emplace_back(row->rowid, position);
    }
    last = position;
    return true;
}

// Renumbers one deck from the rows read for it, as squashDeck does: the rows whose position
// changes are written within a savepoint of their own. A deck that squashDeck would fail on (a
// row without an item number, or a write the engine refuses) is left to squashDeck, which
// reports the failure as it always has, with what the run's moves hold for the deck written
// first.
bool clsSVDatabase::squashDeckInBulk(const DeckNames& names, int16_t category, const SquashRow* first,
                                     const SquashRow* end, const HeldPositions* held)
{
    PositionWrites writes;
    int32_t position = 0;
    jet::Database& db = deckDatabase();
    bool renumbered = renumbering(first, end, writes, position);
    if (renumbered && !writes.empty() &&
        !writtenInSavepoint(db, [&] { writePositions(db, names.deckTable, writes); })) {
        vbrt::Err().Clear();
        renumbered = false;
    }
    if (renumbered) {
        updateLastPosition(names, category, position);
        return true;
    }
    if (held) {
        HeldPositions deck;
        for (const SquashRow* row = first; row != end; ++row)
            if (row->held)
                deck.moved.emplace(row->rowid, *row->held);
        for (const HeldPositions::Last& last : held->lasts)
            if (last.category == category)
                deck.lasts.push_back(last);
        writeHeldPositions(*held->kept, names, deck);
    }
    return squashDeck(names, category);
}

namespace {

// Renumbering fewer rows than this keeps the indexes up to date row by row.
constexpr size_t kFreshIndexWrites = 256;

// The engine's name and SQL of every index of the table that holds Position, in the order they
// were made, when they may be set aside while many rows are renumbered: none of them unique (a
// unique index decides whether a write is refused), each made by SQL of its own and listed in
// the layer's catalogue (which gives the layer their order, whatever the engine's), and no
// statistics of the planner that dropping an index would lose. Nothing otherwise.
std::optional<std::vector<std::pair<QString, QString>>> positionIndexes(jet::Database& db, const char* table)
{
    std::vector<std::pair<QString, QString>> found;
    const vbrt::ErrObject pending = vbrt::Err();
    try {
        jet::Statement tables = db.Prepare(QStringLiteral(
            "SELECT count(*) FILTER (WHERE name = 'MSysJetIndexes'), count(*) FILTER (WHERE name LIKE 'sqlite_stat%') "
            "FROM sqlite_master WHERE type = 'table'"));
        if (!tables.Step() || tables.ColumnInt64(0) != 1 || tables.ColumnInt64(1) != 0)
            return std::nullopt;
        jet::Statement indexes = db.Prepare(QStringLiteral(
            "SELECT m.name, m.sql, l.\"unique\" FROM sqlite_master AS m JOIN pragma_index_list(?1) AS l "
            "ON l.name = m.name WHERE m.type = 'index' AND m.tbl_name = ?1 AND "
            "EXISTS (SELECT 1 FROM pragma_index_info(m.name) AS i WHERE i.name = 'Position' COLLATE NOCASE) "
            "ORDER BY m.rowid"));
        indexes.Bind(1, QString::fromLatin1(table));
        while (indexes.Step()) {
            const QVariant sql = indexes.Column(1);
            if (indexes.ColumnInt64(2) != 0 || !sql.isValid() || sql.isNull())
                return std::nullopt;
            found.emplace_back(indexes.Column(0).toString(), sql.toString());
        }
        jet::Statement listed = db.Prepare(QStringLiteral("SELECT count(*) FROM MSysJetIndexes WHERE SqlName = ?1"));
        for (const auto& index : found) {
            listed.Bind(1, index.first);
            if (!listed.Step() || listed.ColumnInt64(0) != 1)
                return std::nullopt;
            listed.Reset();
        }
    } catch (const vbrt::VbError&) {
        vbrt::Err() = pending;
        return std::nullopt;
    }
    if (found.empty())
        return std::nullopt;
    return found;
}

} // namespace

// Renumbers every deck from the rows read for them within one savepoint, as squashDeckInBulk
// does deck by deck, with the table's indexes of Position set aside while the rows are written
// and made again after from the SQL they were made with: when most of the rows move, building
// an index once costs a fraction of keeping it up to date with every write. False, with
// nothing changed, when the rows are too few to gain, a row cannot be stored again, the indexes
// may not be set aside or the engine refuses a step (another statement of the connection still
// reading, for one); the decks are then renumbered one at a time.
bool clsSVDatabase::squashWithFreshIndexes(const DeckNames& names, const std::vector<SquashRow>& rows)
{
    // The rows are in category order; those of categories past the last are left as they are.
    PositionWrites writes;
    std::array<int32_t, kLastCategory + 1> last{};
    const SquashRow* const end = rows.data() + rows.size();
    for (const SquashRow* first = rows.data(); first != end && first->category <= kLastCategory;) {
        const SquashRow* next = first;
        while (next != end && next->category == first->category)
            ++next;
        if (!renumbering(first, next, writes, last[static_cast<size_t>(first->category)]))
            return false;
        first = next;
    }
    if (writes.size() < kFreshIndexWrites || writes.size() * 4 < rows.size())
        return false;
    jet::Database& db = deckDatabase();
    const std::optional<std::vector<std::pair<QString, QString>>> indexes = positionIndexes(db, names.deckTable);
    if (!indexes)
        return false;
    const vbrt::ErrObject pending = vbrt::Err();
    const bool written = writtenInSavepoint(db, [&] {
        for (const auto& index : *indexes)
            db.Execute(QStringLiteral("DROP INDEX \"%1\"").arg(index.first));
        writePositions(db, names.deckTable, writes);
        for (const auto& index : *indexes)
            db.Execute(index.second);
    });
    if (!written) {
        vbrt::Err() = pending;
        return false;
    }
    for (int16_t c = kFirstCategory; c <= kLastCategory; ++c)
        updateLastPosition(names, c, last[static_cast<size_t>(c)]);
    return true;
}

void clsSVDatabase::squashDecks(const DeckNames& names, bool silent, const DeckProblemSink& problems)
{
    // What a run holds of this deck's counters is written; its moves are renumbered with the
    // rows read below, without being written first, where those rows can take them.
    std::optional<HeldPositions> held = takeHeldForSquash(names);
    jet::Database& db = deckDatabase();
    ui::SetMousePointer(ui::vbHourglass);
    const size_t firstReport = m_pendingDeckReports.size();
    const bool outermost = db.TransactionLevel() == 0;
    try {
        jet::Transaction transaction(db);
        const bool bulk = DeckBulkPaths && db.Kind() == jet::DatabaseKind::SQLite;
        std::optional<std::vector<SquashRow>> rows;
        if (bulk)
            rows = readSquashRows(db, names.deckTable);
        if (held && !(rows && overlayHeld(*rows, *held))) {
            // The cursors read the decks, or the rows cannot take the moves: written first.
            writeHeldPositions(*held->kept, names, *held);
            held.reset();
            if (bulk)
                rows = readSquashRows(db, names.deckTable);
        }
        if (held) {
            // The moves of rows the squash leaves as they are, and the last positions of
            // categories it does not renumber, are written as they are.
            HeldPositions outside;
            outside.moved.swap(held->moved);
            for (const HeldPositions::Last& last : held->lasts)
                if (last.category < kFirstCategory || last.category > kLastCategory)
                    outside.lasts.push_back(last);
            writeHeldPositions(*held->kept, names, outside);
        }
        const bool inOneGo = rows && squashWithFreshIndexes(names, *rows);
        const SquashRow* next = rows ? rows->data() : nullptr;
        const SquashRow* const end = rows ? rows->data() + rows->size() : nullptr;
        for (int16_t c = kFirstCategory; c <= kLastCategory && !inOneGo; ++c) {
            if (!rows) {
                squashDeck(names, c);
                continue;
            }
            const SquashRow* const first = next;
            while (next != end && next->category == c)
                ++next;
            squashDeckInBulk(names, c, first, next, held ? &*held : nullptr);
        }
        transaction.Commit();
    } catch (const vbrt::VbError& e) {
        // Rolled back: nothing of the squash was kept, so what it would have reported goes too.
        vbrt::Err().Set(e);
        m_pendingDeckReports.resize(firstReport);
        ui::SetMousePointer(ui::vbDefault);
        throw;
    }
    ui::SetMousePointer(ui::vbDefault);
    if (problems || outermost)
        showPendingDeckReports(firstReport, problems);
    if (!silent)
        ui::MsgBox(QString::fromLatin1(names.squashed), ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
}

void clsSVDatabase::SquashSongDecksPositions(bool SilentMode, const DeckProblemSink& Problems)
{
    squashDecks(songNames(), SilentMode, Problems);
}

void clsSVDatabase::SquashLinkDecksPositions(bool SilentMode, const DeckProblemSink& Problems)
{
    squashDecks(linkNames(), SilentMode, Problems);
}
