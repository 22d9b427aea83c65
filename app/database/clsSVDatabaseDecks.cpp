// The decks of the song and link categories: counting, squashing and shuffling them, their last
// positions, putting items into and out of them, moving an entry within its deck, and the
// times-tested counters of their rows. Every song operation has a link twin that differs only in
// its tables, cursors, setting names and texts (DeckNames).

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/database/RandomGenerator.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr int16_t kFirstCategory = 1;
constexpr int16_t kLastCategory = 32;
constexpr int32_t kSquashStep = 5;
constexpr int32_t kShuffleStep = 10;
constexpr int32_t kAverageCountLimit = 100;
constexpr int32_t kAverageCountAfterLimit = 50;

const QString kMain = QStringLiteral("Main");
const QString kPositionIndex = QStringLiteral("Position");
const QString kCategory = QStringLiteral("Category");
const QString kPosition = QStringLiteral("Position");
const QString kItemNumber = QStringLiteral("ItemNumber");
const QString kCurTimesTested = QStringLiteral("CurTimesTested");
const QString kAverage = QStringLiteral("AvgTimesTestedBeforeSchedule");
const QString kAverageCount = QStringLiteral("NumTimesInAverage");

void cancelEdit(jet::Recordset& cursor)
{
    vbrt::IgnoringErrors([&] {
        if (cursor.GetEditMode() != jet::EditMode::None)
            cursor.CancelUpdate();
    });
}

void closeQuietly(std::unique_ptr<jet::Recordset>& cursor)
{
    if (cursor)
        vbrt::IgnoringErrors([&] { cursor->Close(); });
    cursor.reset();
}

// A whole number of a field; nothing for Null or a value that is not a number.
std::optional<int64_t> wholeValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return static_cast<int64_t>(std::floor(number));
}

int32_t fitPosition(int64_t position)
{
    if (position > std::numeric_limits<int32_t>::max() || position < std::numeric_limits<int32_t>::min())
        vbrt::Raise(vbrt::errOverflow);
    return static_cast<int32_t>(position);
}

// Whether a row of the category holds the position (the cursor is on the Position index).
bool positionHeld(jet::Recordset& byPosition, int32_t category, int64_t position)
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
QVector<DeckRow> readDeck(jet::Recordset& byPosition, int16_t category)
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

QString numberText(const QVariant& itemNumber)
{
    const std::optional<int64_t> n = wholeValue(itemNumber);
    return n ? QString::number(*n) : QString();
}

} // namespace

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

namespace {

QString settingKey(const char* prefix, int16_t category)
{
    return QString::fromLatin1(prefix) + QString::number(category) + QStringLiteral(".LastPosition");
}

} // namespace

const clsSVDatabase::DeckNames& clsSVDatabase::songNames()
{
    static const DeckNames names{
        false,
        "SongDeck",
        "Song.Category",
        "re-setting song ",
        "'s position in the song deck",
        "The Song Decks have been squashed",
        "updating song ",
        "'s position in the song deck",
        "The Song Category Decks have been shuffled",
        "The song could not be found, so it could not be added to the deck",
        "removing the song from it's old category",
        "removing Song Number ",
    };
    return names;
}

const clsSVDatabase::DeckNames& clsSVDatabase::linkNames()
{
    static const DeckNames names{
        true,
        "LinkDeck",
        "Link.Category",
        "re-setting Link ",
        "'s position in the Link deck",
        "The Link Decks have been squashed",
        "updating Link ",
        "'s position in the Link deck",
        "The Link Category Decks have been shuffled",
        "The Link could not be found, so it could not be added to the deck",
        "removing the Link from it's old category",
        "removing Link Number ",
    };
    return names;
}

// ---- The generator and the reports ---------------------------------------------------------------

RandomGenerator& clsSVDatabase::Random()
{
    if (!m_random)
        m_random = std::make_shared<RandomGenerator>();
    return *m_random;
}

void clsSVDatabase::SetRandom(std::shared_ptr<RandomGenerator> generator)
{
    m_random = generator ? std::move(generator) : std::make_shared<RandomGenerator>();
}

jet::Database& clsSVDatabase::deckDatabase()
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    return *SVDatabase;
}

namespace {

bool transactionOpen(const jet::DatabasePtr& db)
{
    return db && db->IsOpen() && db->TransactionLevel() > 0;
}

} // namespace

void clsSVDatabase::deckReport(const QString& context, int32_t number, const QString& description, int32_t itemNumber)
{
    if (transactionOpen(SVDatabase)) {
        m_pendingDeckReports.push_back(PendingDeckReport{true, context, number, description, itemNumber});
        vbrt::Err().Clear();
        return;
    }
    vbrt::Err().Set(number, description);
    GeneralFunctions::ReportError(context, number, false);
    vbrt::Err().Clear();
}

void clsSVDatabase::deckMessage(const QString& text, int32_t itemNumber)
{
    if (transactionOpen(SVDatabase)) {
        m_pendingDeckReports.push_back(PendingDeckReport{false, text, 0, QString(), itemNumber});
        return;
    }
    ui::MsgBox(text, ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
}

void clsSVDatabase::showPendingDeckReports(size_t from, const DeckProblemSink& problems)
{
    if (from >= m_pendingDeckReports.size())
        return;
    std::vector<PendingDeckReport> reports(m_pendingDeckReports.begin() + static_cast<std::ptrdiff_t>(from),
                                           m_pendingDeckReports.end());
    m_pendingDeckReports.resize(from);
    for (const PendingDeckReport& report : reports) {
        if (!report.isError) {
            if (problems)
                problems(report.text, report.itemNumber);
            else
                ui::MsgBox(report.text, ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
            continue;
        }
        vbrt::Err().Set(report.number, report.description);
        const QString text = GeneralFunctions::ReportError(report.text, report.number, static_cast<bool>(problems));
        vbrt::Err().Clear();
        if (problems)
            problems(text, report.itemNumber);
    }
}

void clsSVDatabase::ShowPendingDeckReports(const DeckProblemSink& Problems)
{
    showPendingDeckReports(0, Problems);
}

// ---- Counting, last positions and the squash --------------------------------------------------

int32_t clsSVDatabase::countDeck(const DeckNames& names, int16_t category)
{
    jet::RecordsetPtr rows = deckDatabase().OpenSnapshot(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Category = ?").arg(QString::fromLatin1(names.deckTable)),
        {category});
    const int32_t count = rows->IsEOF() ? 0 : rows->Value(0).toInt();
    rows->Close();
    return count;
}

int32_t clsSVDatabase::GetNumberOfSongsInDeck(int16_t Category)
{
    return countDeck(songNames(), Category);
}
int32_t clsSVDatabase::GetNumberOfLinksInDeck(int16_t Category)
{
    return countDeck(linkNames(), Category);
}

void clsSVDatabase::updateLastPosition(const DeckNames& names, int16_t category, int32_t lastNumber)
{
    int32_t value = lastNumber;
    if (value < 0) {
        jet::RecordsetPtr bottom = deckDatabase().OpenSnapshot(
            QStringLiteral("SELECT Position FROM %1 WHERE Category = ? ORDER BY Position DESC LIMIT 1")
                .arg(QString::fromLatin1(names.deckTable)),
            {category});
        value = 0;
        if (!bottom->IsEOF()) {
            const std::optional<int64_t> p = wholeValue(bottom->Value(0));
            value = p ? fitPosition(*p) : 0;
        }
        bottom->Close();
    }
    if (!tbSVSettings)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Recordset& settings = *tbSVSettings;
    const QString key = settingKey(names.settingPrefix, category);
    settings.Seek(QStringLiteral("="), {key});
    const bool exists = !settings.NoMatch();
    try {
        if (value <= 0) {
            if (exists)
                settings.Delete();
            return;
        }
        if (exists) {
            settings.Edit();
        } else {
            settings.AddNew();
            settings.SetValue(QStringLiteral("Item"), key);
        }
        settings.SetValue(QStringLiteral("Value"), QString::number(value));
        settings.Update();
    } catch (const vbrt::VbError& e) {
        cancelEdit(settings);
        deckReport(QStringLiteral("updating the last position number of category ") + QString::number(category) +
                       QStringLiteral(" in the database"),
                   e.number(), e.description(), 0);
    }
}

void clsSVDatabase::UpdateLastSongPosition(int16_t Category, int32_t LastNumber)
{
    updateLastPosition(songNames(), Category, LastNumber);
}

void clsSVDatabase::UpdateLastLinkPosition(int16_t Category, int32_t LastNumber)
{
    updateLastPosition(linkNames(), Category, LastNumber);
}

int32_t clsSVDatabase::getLastPosition(const DeckNames& names, int16_t category)
{
    if (!tbSVSettings)
        vbrt::Raise(vbrt::errObjectNotSet);
    tbSVSettings->Seek(QStringLiteral("="), {settingKey(names.settingPrefix, category)});
    if (tbSVSettings->NoMatch())
        return 0;
    return vbrt::CLng(vbrt::Val(tbSVSettings->Value(QStringLiteral("Value")).toString()));
}

int32_t clsSVDatabase::GetLastSongPosition(int16_t Category)
{
    return getLastPosition(songNames(), Category);
}
int32_t clsSVDatabase::GetLastLinkPosition(int16_t Category)
{
    return getLastPosition(linkNames(), Category);
}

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
    db.BeginTrans();
    try {
        for (const DeckRow& row : rows) {
            position += kSquashStep;
            try {
                writer->SetBookmark(row.bookmark);
                writer->Edit();
                writer->SetValue(kPosition, position);
                writer->Update();
            } catch (const vbrt::VbError& e) {
                const vbrt::VbError& failure = e;
                cancelEdit(*writer);
                closeQuietly(writer);
                vbrt::IgnoringErrors([&] { db.Rollback(); });
                const std::optional<int64_t> item = wholeValue(row.itemNumber);
                deckReport(QString::fromLatin1(names.squashEntry) + numberText(row.itemNumber) +
                               QString::fromLatin1(names.squashDeck),
                           failure.number(), failure.description(), item ? static_cast<int32_t>(*item) : 0);
                return false;
            }
        }
        db.CommitTrans();
    } catch (const vbrt::VbError& e) {
        const vbrt::VbError& failure = e;
        closeQuietly(writer);
        vbrt::IgnoringErrors([&] { db.Rollback(); });
        vbrt::Err().Set(failure);
        throw failure;
    }
    closeQuietly(writer);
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
// reports the failure as it always has.
bool clsSVDatabase::squashDeckInBulk(const DeckNames& names, int16_t category, const SquashRow* first,
                                     const SquashRow* end)
{
    PositionWrites writes;
    int32_t position = 0;
    if (!renumbering(first, end, writes, position))
        return squashDeck(names, category);
    if (!writes.empty()) {
        jet::Database& db = deckDatabase();
        db.BeginTrans();
        try {
            writePositions(db, names.deckTable, writes);
            db.CommitTrans();
        } catch (const vbrt::VbError&) {
            vbrt::IgnoringErrors([&] { db.Rollback(); });
            vbrt::Err().Clear();
            return squashDeck(names, category);
        }
    }
    updateLastPosition(names, category, position);
    return true;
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
    db.BeginTrans();
    try {
        for (const auto& index : *indexes)
            db.Execute(QStringLiteral("DROP INDEX \"%1\"").arg(index.first));
        writePositions(db, names.deckTable, writes);
        for (const auto& index : *indexes)
            db.Execute(index.second);
        db.CommitTrans();
    } catch (const vbrt::VbError&) {
        vbrt::IgnoringErrors([&] { db.Rollback(); });
        vbrt::Err() = pending;
        return false;
    }
    for (int16_t c = kFirstCategory; c <= kLastCategory; ++c)
        updateLastPosition(names, c, last[static_cast<size_t>(c)]);
    return true;
}

void clsSVDatabase::squashDecks(const DeckNames& names, bool silent, const DeckProblemSink& problems)
{
    jet::Database& db = deckDatabase();
    ui::SetMousePointer(ui::vbHourglass);
    const size_t firstReport = m_pendingDeckReports.size();
    const bool outermost = db.TransactionLevel() == 0;
    try {
        db.BeginTrans();
        try {
            std::optional<std::vector<SquashRow>> rows;
            if (DeckBulkPaths && db.Kind() == jet::DatabaseKind::SQLite)
                rows = readSquashRows(db, names.deckTable);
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
                squashDeckInBulk(names, c, first, next);
            }
            db.CommitTrans();
        } catch (const vbrt::VbError& e) {
            const vbrt::VbError& failure = e;
            vbrt::IgnoringErrors([&] { db.Rollback(); });
            vbrt::Err().Set(failure);
            throw failure;
        }
    } catch (const vbrt::VbError&) {
        // Nothing of the squash was kept, so what it would have reported goes too.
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

// ---- The shuffle ------------------------------------------------------------------------------

bool clsSVDatabase::shuffleDeck(const DeckNames& names, int16_t category, int16_t percentage, jet::Recordset& deck,
                                jet::Recordset& items)
{
    jet::Database& db = deckDatabase();
    QVector<QVariant> order;
    {
        std::unique_ptr<jet::Recordset> reader = deck.Clone();
        reader->SetIndex(kPositionIndex);
        const QVector<DeckRow> rows = readDeck(*reader, category);
        closeQuietly(reader);
        order.reserve(rows.size());
        for (const DeckRow& row : rows)
            order.push_back(row.itemNumber);
    }
    const int32_t n = static_cast<int32_t>(order.size());
    if (n == 0) {
        updateLastPosition(names, category, 0);
        return true;
    }

    RandomGenerator& random = Random();
    random.Reseed();
    const int32_t product = vbrt::MulInt32(percentage, n);
    const int64_t start = static_cast<int64_t>(vbrt::RoundHalfEven(static_cast<double>(product) / 100.0 + 1.0));
    for (int64_t i = std::max<int64_t>(start, 1); i <= n; ++i) {
        const float u = random.Next();
        int64_t j = static_cast<int64_t>(
            std::floor(static_cast<double>(u) * static_cast<double>(n - i + 1) + static_cast<double>(i)));
        j = std::clamp<int64_t>(j, i, n);
        std::swap(order[static_cast<int>(i - 1)], order[static_cast<int>(j - 1)]);
    }

    // An entry that joins another category's deck keeps its new number unless that deck holds it.
    std::unique_ptr<jet::Recordset> byPosition;
    int32_t last = 0;
    db.BeginTrans();
    try {
        for (int32_t i = 1; i <= n; ++i) {
            const QVariant& itemNumber = order[i - 1];
            deck.Seek(QStringLiteral("="), {itemNumber});
            if (deck.NoMatch())
                continue;
            try {
                int64_t position = static_cast<int64_t>(kShuffleStep) * i;
                std::optional<int64_t> newCategory;
                const std::optional<int64_t> item = wholeValue(itemNumber);
                if (item && *item > 0) {
                    items.Seek(QStringLiteral("="), {itemNumber});
                    if (!items.NoMatch()) {
                        const std::optional<int64_t> own = wholeValue(items.Value(kCategory));
                        const std::optional<int64_t> current = wholeValue(deck.Value(kCategory));
                        if (own && own != current && *own >= std::numeric_limits<int32_t>::min() &&
                            *own <= std::numeric_limits<int32_t>::max()) {
                            newCategory = own;
                            if (!byPosition) {
                                byPosition = deck.Clone();
                                byPosition->SetIndex(kPositionIndex);
                            }
                            while (positionHeld(*byPosition, static_cast<int32_t>(*own), position))
                                ++position;
                        }
                    }
                }
                deck.Edit();
                deck.SetValue(kPosition, fitPosition(position));
                if (newCategory)
                    deck.SetValue(kCategory, static_cast<int32_t>(*newCategory));
                last = kShuffleStep * i;
                deck.Update();
            } catch (const vbrt::VbError& e) {
                const vbrt::VbError& failure = e;
                cancelEdit(deck);
                closeQuietly(byPosition);
                vbrt::IgnoringErrors([&] { db.Rollback(); });
                const std::optional<int64_t> item = wholeValue(itemNumber);
                deckReport(QString::fromLatin1(names.shuffleEntry) + numberText(itemNumber) +
                               QString::fromLatin1(names.shuffleDeck),
                           failure.number(), failure.description(), item ? static_cast<int32_t>(*item) : 0);
                return false;
            }
        }
        db.CommitTrans();
    } catch (const vbrt::VbError& e) {
        const vbrt::VbError& failure = e;
        closeQuietly(byPosition);
        vbrt::IgnoringErrors([&] { db.Rollback(); });
        vbrt::Err().Set(failure);
        throw failure;
    }
    closeQuietly(byPosition);
    updateLastPosition(names, category, last);
    return true;
}

void clsSVDatabase::shuffleDecks(const DeckNames& names, int16_t percentage, int16_t category, bool silent)
{
    percentage = std::clamp<int16_t>(percentage, 0, 100);
    jet::Database& db = deckDatabase();
    jet::RecordsetPtr& sharedDeck = names.links ? tbLinkDeck : tbSongDeck;
    jet::RecordsetPtr& sharedItems = names.links ? tbLinks : tbSongs;
    if (!sharedDeck || !sharedItems)
        vbrt::Raise(vbrt::errObjectNotSet);
    std::unique_ptr<jet::Recordset> deck = sharedDeck->Clone();
    deck->SetIndex(kMain);
    std::unique_ptr<jet::Recordset> items = sharedItems->Clone();
    items->SetIndex(kMain);
    ui::SetMousePointer(ui::vbHourglass);
    const size_t firstReport = m_pendingDeckReports.size();
    const bool outermost = db.TransactionLevel() == 0;
    try {
        for (int32_t c = category > 0 ? category : kFirstCategory; c <= kLastCategory; ++c) {
            shuffleDeck(names, static_cast<int16_t>(c), percentage, *deck, *items);
            if (category > 0)
                break;
        }
    } catch (const vbrt::VbError&) {
        closeQuietly(deck);
        closeQuietly(items);
        ui::SetMousePointer(ui::vbDefault);
        if (outermost)
            showPendingDeckReports(firstReport, {});
        throw;
    }
    closeQuietly(deck);
    closeQuietly(items);
    ui::SetMousePointer(ui::vbDefault);
    if (outermost)
        showPendingDeckReports(firstReport, {});
    if (!silent)
        ui::MsgBox(QString::fromLatin1(names.shuffled), ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
}

void clsSVDatabase::ShuffleSongDecks(int16_t ShuffleStartPercentage, int16_t Category, bool SilentMode)
{
    shuffleDecks(songNames(), ShuffleStartPercentage, Category, SilentMode);
}

void clsSVDatabase::ShuffleLinkDecks(int16_t ShuffleStartPercentage, int16_t Category, bool SilentMode)
{
    shuffleDecks(linkNames(), ShuffleStartPercentage, Category, SilentMode);
}

// ---- Deck entries of items --------------------------------------------------------------------

int32_t clsSVDatabase::DrawDeckPosition(int32_t first, int32_t last, float u)
{
    const double span = static_cast<double>(last) - static_cast<double>(first) + 6.0;
    const int64_t drawn = static_cast<int64_t>(std::floor(static_cast<double>(u) * span + static_cast<double>(first)));
    if (drawn <= last)
        return fitPosition(drawn);
    return fitPosition(static_cast<int64_t>(last) + kSquashStep);
}

namespace {

// Held positions of one category, as runs of consecutive numbers (first to last, both held).
class PositionRuns {
public:
    bool IsEmpty() const { return m_runs.empty(); }
    // The lowest held position of 1 or more.
    std::optional<int64_t> LowestFromOne() const
    {
        auto above = m_runs.upper_bound(1);
        if (above != m_runs.begin() && std::prev(above)->second >= 1)
            return 1;
        if (above != m_runs.end())
            return above->first;
        return std::nullopt;
    }
    int64_t Highest() const { return m_runs.rbegin()->second; }
    // Takes one held position out, splitting its run.
    void Remove(int64_t position)
    {
        auto above = m_runs.upper_bound(position);
        if (above == m_runs.begin())
            return;
        auto run = std::prev(above);
        if (run->second < position)
            return;
        const int64_t first = run->first;
        const int64_t last = run->second;
        m_runs.erase(run);
        if (first < position)
            m_runs.emplace(first, position - 1);
        if (position < last)
            m_runs.emplace(position + 1, last);
    }
    // The first position from the given one on that is not held.
    int64_t FreeFrom(int64_t position) const
    {
        auto above = m_runs.upper_bound(position);
        if (above != m_runs.begin() && std::prev(above)->second >= position)
            return std::prev(above)->second + 1;
        return position;
    }
    void Add(int64_t position)
    {
        auto above = m_runs.upper_bound(position);
        const bool joinsBelow = above != m_runs.begin() && std::prev(above)->second >= position - 1;
        if (joinsBelow && std::prev(above)->second >= position)
            return;
        const bool joinsAbove = above != m_runs.end() && above->first == position + 1;
        if (joinsBelow) {
            auto below = std::prev(above);
            below->second = joinsAbove ? above->second : position;
            if (joinsAbove)
                m_runs.erase(above);
        } else if (joinsAbove) {
            const int64_t last = above->second;
            m_runs.emplace_hint(m_runs.erase(above), position, last);
        } else {
            m_runs.emplace_hint(above, position, position);
        }
    }

private:
    std::map<int64_t, int64_t> m_runs;
};

} // namespace

struct clsSVDatabase::HeldDeckPositions {
    const jet::Recordset* cursor = nullptr;
    QString table;
    bool read = false;  // false: to be read at the next placement
    bool whole = false; // every row's category and position is a whole number of 32 bits
    std::unordered_map<int32_t, PositionRuns> categories;
};

void clsSVDatabase::holdDeckPositions(const jet::Recordset& deck, const QString& table)
{
    m_heldPositions = std::make_shared<HeldDeckPositions>();
    m_heldPositions->cursor = &deck;
    m_heldPositions->table = table;
}

void clsSVDatabase::releaseDeckPositions()
{
    m_heldPositions.reset();
}

void clsSVDatabase::forgetDeckPositions()
{
    if (m_heldPositions) {
        m_heldPositions->read = false;
        m_heldPositions->categories.clear();
    }
}

std::optional<int64_t> clsSVDatabase::placeAmongHeld(const jet::Recordset& deck, int32_t category, bool addToEnd)
{
    if (!m_heldPositions || m_heldPositions->cursor != &deck || deckDatabase().Kind() != jet::DatabaseKind::SQLite)
        return std::nullopt;
    HeldDeckPositions& held = *m_heldPositions;
    if (!held.read) {
        held.categories.clear();
        held.whole = true;
        std::unordered_map<int32_t, std::vector<int64_t>> positions;
        jet::Statement rows = deckDatabase().Prepare(QStringLiteral("SELECT Category, Position FROM ") + held.table);
        while (held.whole && rows.Step()) {
            const QVariant c = rows.Column(0);
            const QVariant p = rows.Column(1);
            const auto fits = [](const QVariant& v) {
                return v.typeId() == QMetaType::LongLong && v.toLongLong() >= std::numeric_limits<int32_t>::min() &&
                       v.toLongLong() <= std::numeric_limits<int32_t>::max();
            };
            if (fits(c) && fits(p))
                positions[static_cast<int32_t>(c.toLongLong())].push_back(p.toLongLong());
            else
                held.whole = false;
        }
        if (held.whole) {
            for (auto& [c, list] : positions) {
                std::sort(list.begin(), list.end());
                PositionRuns& runs = held.categories[c];
                for (const int64_t p : list)
                    runs.Add(p);
            }
        }
        held.read = true;
    }
    if (!held.whole)
        return std::nullopt;

    // What the seeks of placeBySeeking find, read from the held positions.
    const auto found = held.categories.find(category);
    int64_t position = kSquashStep;
    if (found != held.categories.end() && !found->second.IsEmpty()) {
        const PositionRuns& runs = found->second;
        const std::optional<int64_t> top = runs.LowestFromOne();
        position = placementBetween(top ? fitPosition(*top) : 1, fitPosition(runs.Highest()), addToEnd);
    }
    if (position < 1)
        position = 1;
    if (found != held.categories.end())
        position = found->second.FreeFrom(position);
    fitPosition(position);
    return position;
}

// A new entry's place in a deck whose top and bottom positions are first and last: after the
// bottom, or drawn at random over the deck.
int64_t clsSVDatabase::placementBetween(int32_t first, int32_t last, bool addToEnd)
{
    if (addToEnd)
        return static_cast<int64_t>(last) + kSquashStep;
    RandomGenerator& random = Random();
    random.Reseed();
    return DrawDeckPosition(first, last, random.Next());
}

// The placement through the deck cursor's seeks: its top position of 1 or more, its bottom
// position, and the probes of one position after the other from the drawn one.
int64_t clsSVDatabase::placeBySeeking(jet::Recordset& deck, int32_t category, bool addToEnd)
{
    deck.SetIndex(kPositionIndex);
    int32_t first = 1;
    deck.Seek(QStringLiteral(">="), {category, 1});
    if (!deck.NoMatch() && wholeValue(deck.Value(kCategory)) == category) {
        const std::optional<int64_t> p = wholeValue(deck.Value(kPosition));
        if (p)
            first = fitPosition(*p);
    }
    int64_t position = kSquashStep;
    deck.Seek(QStringLiteral("<="), {category});
    if (!deck.NoMatch() && wholeValue(deck.Value(kCategory)) == category) {
        const std::optional<int64_t> highest = wholeValue(deck.Value(kPosition));
        if (highest)
            position = placementBetween(first, fitPosition(*highest), addToEnd);
    }
    // The walk of the scheduler starts at position 1.
    if (position < 1)
        position = 1;
    while (positionHeld(deck, category, position))
        ++position;
    return position;
}

int32_t clsSVDatabase::AddDeckEntry(jet::Recordset& deck, int32_t Category, int32_t ItemValue, bool AddToEnd)
{
    try {
        const std::optional<int64_t> held = DeckBulkPaths ? placeAmongHeld(deck, Category, AddToEnd) : std::nullopt;
        const int64_t position = held ? *held : placeBySeeking(deck, Category, AddToEnd);
        deck.SetIndex(kMain);
        deck.AddNew();
        deck.SetValue(kPosition, fitPosition(position));
        deck.SetValue(kCategory, Category);
        deck.SetValue(kItemNumber, ItemValue);
        deck.Update();
        if (m_heldPositions && m_heldPositions->cursor == &deck && m_heldPositions->read && m_heldPositions->whole)
            m_heldPositions->categories[Category].Add(position);
        return static_cast<int32_t>(position);
    } catch (const vbrt::VbError& e) {
        const vbrt::VbError& failure = e;
        cancelEdit(deck);
        vbrt::IgnoringErrors([&] { deck.SetIndex(kMain); });
        vbrt::Err().Set(failure);
        throw failure;
    }
}

int16_t clsSVDatabase::addToDeck(const DeckNames& names, int32_t itemNumber, int32_t category, bool addToEnd)
{
    if (itemNumber <= 0)
        return 0;
    jet::RecordsetPtr& deck = names.links ? tbLinkDeck : tbSongDeck;
    jet::RecordsetPtr& items = names.links ? tbLinks : tbSongs;
    try {
        if (!deck)
            vbrt::Raise(vbrt::errObjectNotSet);
        if (category == 0) {
            if (!items)
                vbrt::Raise(vbrt::errObjectNotSet);
            std::unique_ptr<jet::Recordset> lookup = items->Clone();
            lookup->SetIndex(kMain);
            lookup->Seek(QStringLiteral("="), {itemNumber});
            if (lookup->NoMatch()) {
                closeQuietly(lookup);
                deckMessage(QString::fromLatin1(names.notFound), itemNumber);
                return 0;
            }
            const std::optional<int64_t> own = wholeValue(lookup->Value(kCategory));
            closeQuietly(lookup);
            category = own ? static_cast<int32_t>(*own) : 0;
        }
        deck->SetIndex(kMain);
        deck->Seek(QStringLiteral("="), {itemNumber});
        if (!deck->NoMatch()) {
            if (wholeValue(deck->Value(kCategory)) == category)
                return 0;
            try {
                forgetDeckPositions();
                deck->Delete();
            } catch (const vbrt::VbError& e) {
                deckReport(QString::fromLatin1(names.oldCategory), e.number(), e.description(), itemNumber);
                return static_cast<int16_t>(e.number());
            }
        }
        AddDeckEntry(*deck, category, itemNumber, addToEnd);
    } catch (const vbrt::VbError& e) {
        const int32_t number = e.number();
        vbrt::Err().Clear();
        return static_cast<int16_t>(number);
    }
    return 0;
}

// ---- Many placements in one transaction --------------------------------------------------------

struct clsSVDatabase::BulkDeckPlacement::Held {
    QString table;
    jet::Statement entryOf; // the category and position of an item's entry
    jet::Statement remove;  // an item's entries
    jet::Statement insert;  // one new entry
    jet::Statement top;     // a category's lowest position of 1 or more
    jet::Statement bottom;  // a category's highest position
    jet::Statement from;    // a category's positions from one on, in order
};

clsSVDatabase::BulkDeckPlacement::BulkDeckPlacement(clsSVDatabase& database, bool links)
    : m_db(database), m_links(links), m_held(std::make_unique<Held>())
{
    jet::Database& db = m_db.deckDatabase();
    m_held->table = QString::fromLatin1(links ? linkNames().deckTable : songNames().deckTable);
    const QString& table = m_held->table;
    m_held->entryOf =
        db.Prepare(QStringLiteral("SELECT Category, Position FROM ") + table + QStringLiteral(" WHERE ItemNumber = ?"));
    m_held->remove = db.Prepare(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ItemNumber = ?"));
    m_held->insert = db.Prepare(QStringLiteral("INSERT INTO ") + table +
                                QStringLiteral(" (Position, Category, ItemNumber) VALUES (?, ?, ?)"));
    m_held->top = db.Prepare(QStringLiteral("SELECT Position FROM ") + table +
                             QStringLiteral(" WHERE Category = ? AND Position >= 1 ORDER BY Position LIMIT 1"));
    m_held->bottom = db.Prepare(QStringLiteral("SELECT Position FROM ") + table +
                                QStringLiteral(" WHERE Category = ? ORDER BY Position DESC LIMIT 1"));
    m_held->from = db.Prepare(QStringLiteral("SELECT Position FROM ") + table +
                              QStringLiteral(" WHERE Category = ? AND Position >= ? ORDER BY Position"));
}

clsSVDatabase::BulkDeckPlacement::~BulkDeckPlacement() = default;

int32_t clsSVDatabase::BulkDeckPlacement::Place(int32_t ItemNumber, int32_t Category, bool AddToEnd)
{
    if (ItemNumber <= 0)
        return 0;
    Held& held = *m_held;
    const auto whole32 = [](jet::Statement& statement, int column, int64_t& value) {
        qint64 whole = 0;
        if (statement.ColumnWhole(column, whole) != jet::Statement::Stored::Integer ||
            whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
            return false;
        value = whole;
        return true;
    };

    // The entry it has: kept when it is in this category, otherwise deleted.
    held.entryOf.Reset();
    held.entryOf.Bind(1, ItemNumber);
    if (held.entryOf.Step()) {
        const std::optional<int64_t> category = wholeValue(held.entryOf.Column(0));
        held.entryOf.Reset();
        if (category == Category)
            return 0;
        held.remove.Reset();
        held.remove.Bind(1, ItemNumber);
        held.remove.Execute();
        m_db.forgetDeckPositions();
    } else {
        held.entryOf.Reset();
    }

    // The deck's top and bottom through the Position index, as placeBySeeking seeks them; a
    // bottom or top that is no whole number of 32 bits is left to the deck cursor.
    const auto end = [&](jet::Statement& statement, std::optional<int64_t>& value) {
        statement.Reset();
        statement.Bind(1, Category);
        bool usable = true;
        if (statement.Step()) {
            int64_t p = 0;
            usable = whole32(statement, 0, p);
            value = p;
        }
        statement.Reset();
        return usable;
    };
    std::optional<int64_t> top;
    std::optional<int64_t> bottom;
    if (!end(held.bottom, bottom) || (bottom && !end(held.top, top))) {
        jet::RecordsetPtr& deck = m_links ? m_db.tbLinkDeck : m_db.tbSongDeck;
        if (!deck)
            vbrt::Raise(vbrt::errObjectNotSet);
        return m_db.AddDeckEntry(*deck, Category, ItemNumber, AddToEnd);
    }
    int64_t position = kSquashStep;
    if (bottom)
        position = m_db.placementBetween(top ? fitPosition(*top) : 1, fitPosition(*bottom), AddToEnd);
    if (position < 1)
        position = 1;

    // The first position from there on that no entry holds (only whole numbers can hold one).
    held.from.Reset();
    held.from.Bind(1, Category).Bind(2, fitPosition(position));
    while (held.from.Step()) {
        qint64 p = 0;
        const jet::Statement::Stored stored = held.from.ColumnWhole(0, p);
        if (stored == jet::Statement::Stored::Real)
            continue;
        if (stored != jet::Statement::Stored::Integer || p > position)
            break; // text and blobs come after every number
        if (p == position)
            ++position;
    }
    held.from.Reset();

    held.insert.Reset();
    held.insert.Bind(1, fitPosition(position)).Bind(2, Category).Bind(3, ItemNumber);
    held.insert.Execute();
    return static_cast<int32_t>(position);
}

int16_t clsSVDatabase::AddSongToDeck(int32_t ItemNumber, int32_t Category, bool AddToEnd)
{
    return addToDeck(songNames(), ItemNumber, Category, AddToEnd);
}

int16_t clsSVDatabase::AddLinkToDeck(int32_t ItemNumber, int32_t Category, bool AddToEnd)
{
    return addToDeck(linkNames(), ItemNumber, Category, AddToEnd);
}

int16_t clsSVDatabase::removeFromDeck(const DeckNames& names, int32_t itemNumber)
{
    if (itemNumber <= 0)
        return 0;
    jet::RecordsetPtr& deck = names.links ? tbLinkDeck : tbSongDeck;
    try {
        if (!deck)
            vbrt::Raise(vbrt::errObjectNotSet);
        deck->SetIndex(kMain);
        for (;;) {
            deck->Seek(QStringLiteral("="), {itemNumber});
            if (deck->NoMatch())
                break;
            forgetDeckPositions();
            deck->Delete();
        }
    } catch (const vbrt::VbError& e) {
        deckReport(QString::fromLatin1(names.removeEntry) + QString::number(itemNumber) +
                       QStringLiteral(" from it's deck"),
                   e.number(), e.description(), itemNumber);
        return static_cast<int16_t>(e.number());
    }
    return 0;
}

int16_t clsSVDatabase::RemoveSongFromDeck(int32_t ItemNumber)
{
    return removeFromDeck(songNames(), ItemNumber);
}
int16_t clsSVDatabase::RemoveLinkFromDeck(int32_t ItemNumber)
{
    return removeFromDeck(linkNames(), ItemNumber);
}

// ---- The statements a run keeps for the throws and the counters -------------------------------
//
// Each statement reads or writes what one cursor step of the row-at-a-time code does: the same
// conditions and order (a seek on the Position index is "Category = ? AND Position ..." in
// Position and rowid order, one on the Main index "ItemNumber = ?"), only the columns needed.
// Where a row holds a value that the cursor would convert (anything but a whole number within
// 32 bits, or Null where that is read as nothing), where a table is not laid out as the
// statements assume, or where the engine fails, nothing has been written yet and the
// row-at-a-time code does the whole step instead, as before.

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
};

struct clsSVDatabase::DeckStatements {
    std::weak_ptr<jet::Database> database; // the database they belong to
    std::array<KeptDeck, 2> decks;         // songs, links
    bool settingsChecked = false;
    bool settingsUsable = false;
    jet::Statement lastRead;  // a setting's row and value
    jet::Statement lastWrite; // a setting's value
};

enum class clsSVDatabase::ThrowOutcome {
    Moved,    // the entry has its new position (and the last position is stored)
    NoEntry,  // the item has no entry: nothing was written
    ByCursor, // nothing was written: the cursors do the whole throw
};

namespace {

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
bool plainWhole(const QVariant& stored)
{
    return stored.typeId() == QMetaType::LongLong && stored.toLongLong() >= std::numeric_limits<int32_t>::min() &&
           stored.toLongLong() <= std::numeric_limits<int32_t>::max();
}

bool fits32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

bool sameFields(const jet::Index* index, std::initializer_list<const char*> fields)
{
    if (!index || index->Fields.size() != static_cast<qsizetype>(fields.size()))
        return false;
    qsizetype i = 0;
    for (const char* name : fields) {
        const jet::IndexField& field = index->Fields[i++];
        if (field.Descending || !jet::SameName(field.Name, QString::fromLatin1(name)))
            return false;
    }
    return true;
}

// Whether every index whose fields must hold values is over the one key field only, so that a
// row found by that field meets the engine's checks of a stored row.
bool onlyKeyMustHold(const jet::TableDef& table, const char* key)
{
    for (const jet::Index& index : table.Indexes) {
        if (!index.Primary && !index.Required)
            continue;
        for (const jet::IndexField& field : index.Fields)
            if (!jet::SameName(field.Name, QString::fromLatin1(key)))
                return false;
    }
    return true;
}

bool deckTableFits(const jet::TableDef& table)
{
    for (const char* name : {"Category", "Position", "ItemNumber", "CurTimesTested", "AvgTimesTestedBeforeSchedule",
                             "NumTimesInAverage"}) {
        const jet::Field* field = table.findField(QString::fromLatin1(name));
        if (!field || field->Type != jet::dbLong)
            return false;
    }
    return sameFields(table.findIndex(kPositionIndex), {"Category", "Position"}) &&
           sameFields(table.findIndex(kMain), {"ItemNumber"}) && onlyKeyMustHold(table, "ItemNumber");
}

bool settingsTableFits(const jet::TableDef& table)
{
    const jet::Field* item = table.findField(QStringLiteral("Item"));
    const jet::Field* value = table.findField(QStringLiteral("Value"));
    // The longest last position, "-2147483648", fits a text field of 11 characters.
    return item && item->Type == jet::dbText && value &&
           (value->Type == jet::dbMemo || (value->Type == jet::dbText && jet::EffectiveSize(*value) >= 11)) &&
           sameFields(table.findIndex(kMain), {"Item"}) && onlyKeyMustHold(table, "Item");
}

// CLng(Val(text)) of a stored last position; a text of a few digits alone is read at once.
int64_t storedPosition(const QString& text)
{
    if (!text.isEmpty() && text.size() <= 9) {
        int64_t number = 0;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return vbrt::CLng(vbrt::Val(text));
            number = number * 10 + (c.unicode() - u'0');
        }
        return number;
    }
    return vbrt::CLng(vbrt::Val(text));
}

// A check of a table's definition; false when the definition cannot be read. The pending error
// stays as it was.
template <typename Check> bool definitionFits(Check&& check)
{
    const vbrt::ErrObject pending = vbrt::Err();
    bool fits = false;
    try {
        fits = check();
    } catch (const vbrt::VbError&) {
        fits = false;
    }
    vbrt::Err() = pending;
    return fits;
}

// The statement, prepared on first use from its text (the deck table's name in place of %1).
jet::Statement& prepared(jet::Database& db, jet::Statement& statement, const char* sql, const char* table = nullptr)
{
    if (!statement.IsValid()) {
        QString text = QString::fromLatin1(sql);
        if (table)
            text = text.arg(QStringLiteral("\"%1\"").arg(QString::fromLatin1(table)));
        statement = db.Prepare(text);
    }
    return statement;
}

// The first row of a category after the given one, as the cursor's seek past the category's own
// rows finds it: none, one of another category, or one whose category the cursor would convert.
enum class LaterRow { None, OtherCategory, Converted };

LaterRow laterRow(jet::Statement& later, int16_t category)
{
    Reading rows(later);
    rows->Bind(1, qint64(category));
    if (!rows->Step())
        return LaterRow::None;
    return plainWhole(rows->Column(0)) ? LaterRow::OtherCategory : LaterRow::Converted;
}

} // namespace

std::shared_ptr<clsSVDatabase::DeckStatements> clsSVDatabase::KeepDeckStatements()
{
    std::shared_ptr<DeckStatements> kept = m_deckStatements.lock();
    if (kept && SVDatabase && kept->database.lock() == SVDatabase)
        return kept;
    kept = std::make_shared<DeckStatements>();
    kept->database = SVDatabase;
    m_deckStatements = kept;
    return kept;
}

std::shared_ptr<clsSVDatabase::DeckStatements> clsSVDatabase::keptDeckStatements()
{
    std::shared_ptr<DeckStatements> kept = m_deckStatements.lock();
    if (!kept || !SVDatabase || kept->database.lock() != SVDatabase || !SVDatabase->IsOpen() ||
        SVDatabase->Kind() != jet::DatabaseKind::SQLite || SVDatabase->ReadOnly())
        return nullptr;
    return kept;
}

clsSVDatabase::KeptDeck* clsSVDatabase::keptDeck(DeckStatements& kept, const DeckNames& names)
{
    KeptDeck& deck = kept.decks[names.links ? 1 : 0];
    if (!deck.checked) {
        deck.checked = true;
        deck.usable = definitionFits(
            [&] { return deckTableFits(deckDatabase().GetTableDef(QString::fromLatin1(names.deckTable))); });
    }
    return deck.usable ? &deck : nullptr;
}

bool clsSVDatabase::keptSettingsUsable(DeckStatements& kept)
{
    if (!kept.settingsChecked) {
        kept.settingsChecked = true;
        kept.settingsUsable =
            definitionFits([&] { return settingsTableFits(deckDatabase().GetTableDef(QStringLiteral("Settings"))); });
    }
    // The row-at-a-time code seeks the settings cursor by its Main index.
    return kept.settingsUsable && tbSVSettings && jet::SameName(tbSVSettings->CurrentIndex(), kMain);
}

namespace {

// Where a throw of the percentage sends an entry, in a deck whose top position is first (empty: the
// deck has no row) and whose stored last position is last.
int64_t throwTarget(int16_t percentage, int64_t first, int64_t last, bool empty)
{
    int64_t target = 0;
    if (percentage > 0)
        target = static_cast<int64_t>(
            vbrt::RoundHalfEven(static_cast<double>(percentage) / 100.0 * static_cast<double>(last - first + 5) +
                                static_cast<double>(first)));
    if (target == 0)
        target = empty ? 5 : std::max<int64_t>(first - 5, 1);
    // A stored last position below the deck's top cannot send the entry above position 1.
    if (target < 1)
        target = 1;
    return target;
}

} // namespace

clsSVDatabase::ThrowOutcome clsSVDatabase::throwByStatements(DeckStatements& kept, const DeckNames& names,
                                                             int16_t category, int32_t itemNumber, int16_t percentage)
{
    KeptDeck* deck = keptDeck(kept, names);
    if (!deck || !keptSettingsUsable(kept))
        return ThrowOutcome::ByCursor;
    jet::Database& db = deckDatabase();
    const char* const table = names.deckTable;
    const vbrt::ErrObject pending = vbrt::Err();
    int64_t last = 0;
    qint64 settingRow = 0; // 0: the category has no stored last position
    int32_t position = 0;
    try {
        int64_t first = 1;
        bool empty = true;
        {
            Reading top(prepared(db, deck->top,
                                 "SELECT Position FROM %1 WHERE Category = ?1 AND Position >= 1 "
                                 "ORDER BY Position, rowid LIMIT 1",
                                 table));
            top->Bind(1, qint64(category));
            if (top->Step()) {
                const QVariant p = top->Column(0);
                if (!plainWhole(p))
                    return ThrowOutcome::ByCursor;
                first = p.toLongLong();
                empty = false;
            }
        }
        jet::Statement& later =
            prepared(db, deck->later,
                     "SELECT Category FROM %1 WHERE Category > ?1 ORDER BY Category, Position, rowid LIMIT 1", table);
        if (empty && laterRow(later, category) == LaterRow::Converted)
            return ThrowOutcome::ByCursor;

        {
            Reading setting(
                prepared(db, kept.lastRead,
                         "SELECT rowid, Value FROM \"Settings\" WHERE Item = ?1 ORDER BY Item, rowid LIMIT 1"));
            setting->Bind(1, settingKey(names.settingPrefix, category));
            if (setting->Step()) {
                const QVariant value = setting->Column(1);
                if (value.isValid() && value.typeId() != QMetaType::QString)
                    return ThrowOutcome::ByCursor;
                settingRow = setting->ColumnInt64(0);
                last = storedPosition(value.toString());
            }
        }

        int64_t target = throwTarget(percentage, first, last, empty);
        if (!fits32(target))
            return ThrowOutcome::ByCursor;

        {
            // The category's positions from the target on. The first tells whether the target is
            // held; past it the cursor seeks beyond the target again and again, and the rows it
            // finds are the next ones in turn.
            Reading rows(prepared(db, deck->from,
                                  "SELECT Position FROM %1 WHERE Category = ?1 AND Position >= ?2 "
                                  "ORDER BY Position, rowid",
                                  table));
            rows->Bind(1, qint64(category));
            rows->Bind(2, qint64(target));
            bool held = false;
            if (rows->Step()) {
                const QVariant at = rows->Column(0);
                if (!plainWhole(at))
                    return ThrowOutcome::ByCursor;
                held = at.toLongLong() == target;
            }
            bool gap = false;
            while (held && rows->Step()) {
                const QVariant next = rows->Column(0);
                if (!plainWhole(next))
                    return ThrowOutcome::ByCursor;
                const int64_t p = next.toLongLong();
                if (p <= target)
                    continue; // a row at the position just passed
                if (p > target + 1) {
                    target += (p - target) / 2;
                    gap = true;
                    break;
                }
                target = p;
            }
            if (held && !gap) {
                switch (laterRow(later, category)) {
                case LaterRow::None:
                    target += 5;
                    break;
                case LaterRow::OtherCategory:
                    target = std::max(last, target) + 5;
                    break;
                case LaterRow::Converted:
                    return ThrowOutcome::ByCursor;
                }
            }
        }
        if (!fits32(target))
            return ThrowOutcome::ByCursor;
        position = static_cast<int32_t>(target);

        // The item's row (the first by the Main index) takes the position.
        jet::Statement& move = prepared(db, deck->move,
                                        "UPDATE %1 SET Position = ?1 WHERE rowid = "
                                        "(SELECT rowid FROM %1 WHERE ItemNumber = ?2 ORDER BY rowid LIMIT 1)",
                                        table);
        move.Bind(1, qint64(position));
        move.Bind(2, qint64(itemNumber));
        if (move.Execute() == 0)
            return ThrowOutcome::NoEntry;
    } catch (const vbrt::VbError&) {
        vbrt::Err() = pending;
        return ThrowOutcome::ByCursor;
    }

    if (position > last) {
        bool stored = false;
        if (settingRow != 0) {
            try {
                jet::Statement& write =
                    prepared(db, kept.lastWrite, "UPDATE \"Settings\" SET Value = ?1 WHERE rowid = ?2");
                write.Bind(1, QString::number(position));
                write.Bind(2, settingRow);
                stored = write.Execute() == 1;
            } catch (const vbrt::VbError&) {
                vbrt::Err() = pending;
            }
        }
        // A new setting, or a write that failed: the cursor stores it (and reports its failure).
        if (!stored)
            updateLastPosition(names, category, position);
    }
    return ThrowOutcome::Moved;
}

// ---- Moving an entry within its deck ----------------------------------------------------------

void clsSVDatabase::moveInDeck(const DeckNames& names, int16_t category, int32_t itemNumber, int16_t percentage,
                               bool redraw)
{
    jet::RecordsetPtr& shared = names.links ? tbLinkDeck : tbSongDeck;
    if (!shared)
        vbrt::Raise(vbrt::errObjectNotSet);
    if (const std::shared_ptr<DeckStatements> kept = keptDeckStatements()) {
        // The pending error is cleared as the cursor's closing clears it.
        switch (throwByStatements(*kept, names, category, itemNumber, percentage)) {
        case ThrowOutcome::Moved:
            vbrt::Err().Clear();
            if (redraw && DeckWindowsRefresher)
                DeckWindowsRefresher(names.links, 0, 0, 0);
            return;
        case ThrowOutcome::NoEntry:
            vbrt::Err().Clear();
            addToDeck(names, itemNumber, category, false);
            return;
        case ThrowOutcome::ByCursor:
            break;
        }
    }
    std::unique_ptr<jet::Recordset> deck = shared->Clone();
    try {
        deck->SetIndex(kPositionIndex);
        int64_t first = 1;
        bool empty = true;
        deck->Seek(QStringLiteral(">="), {category, 1});
        if (!deck->NoMatch() && wholeValue(deck->Value(kCategory)) == category) {
            const std::optional<int64_t> p = wholeValue(deck->Value(kPosition));
            if (p) {
                first = *p;
                empty = false;
            }
        }
        const int64_t last = getLastPosition(names, category);

        int64_t target = throwTarget(percentage, first, last, empty);

        if (positionHeld(*deck, category, target)) {
            for (;;) {
                deck->Seek(QStringLiteral(">"), {category, fitPosition(target)});
                if (deck->NoMatch()) {
                    target += 5;
                    break;
                }
                const std::optional<int64_t> rowCategory = wholeValue(deck->Value(kCategory));
                if (rowCategory != category) {
                    // The target is the bottom entry's position; a stored last position that
                    // lags behind the deck must not give a held number.
                    target = std::max(last, target) + 5;
                    break;
                }
                // A position that reads as no whole number past the target (a fraction that rounds
                // back to it) counts as the next number, so that the search always moves on.
                const std::optional<int64_t> next = wholeValue(deck->Value(kPosition));
                const int64_t p = next && *next > target ? *next : target + 1;
                if (p > target + 1) {
                    target += (p - target) / 2;
                    break;
                }
                target = p;
            }
        }
        const int32_t position = fitPosition(target);

        deck->SetIndex(kMain);
        deck->Seek(QStringLiteral("="), {itemNumber});
        if (deck->NoMatch()) {
            closeQuietly(deck);
            addToDeck(names, itemNumber, category, false);
            return;
        }
        deck->Edit();
        deck->SetValue(kPosition, position);
        deck->Update();
        if (position > last)
            updateLastPosition(names, category, position);
    } catch (const vbrt::VbError& e) {
        const vbrt::VbError& failure = e;
        cancelEdit(*deck);
        closeQuietly(deck);
        vbrt::Err().Set(failure);
        throw failure;
    }
    closeQuietly(deck);
    if (redraw && DeckWindowsRefresher)
        DeckWindowsRefresher(names.links, 0, 0, 0);
}

void clsSVDatabase::MoveItemInSongDeck(int16_t Category, int32_t ItemNumber, int16_t NewPositionPerc, bool bRedrawDecks)
{
    moveInDeck(songNames(), Category, ItemNumber, NewPositionPerc, bRedrawDecks);
}

void clsSVDatabase::MoveItemInLinkDeck(int16_t Category, int32_t ItemNumber, int16_t NewPositionPerc, bool bRedrawDecks)
{
    moveInDeck(linkNames(), Category, ItemNumber, NewPositionPerc, bRedrawDecks);
}

// ---- Times-tested counters --------------------------------------------------------------------

namespace {

// Finds the item's row and begins its edit; false (nothing changed) when either fails.
bool editCounters(jet::Recordset* deck, int32_t itemNumber)
{
    if (!deck)
        return false;
    try {
        deck->SetIndex(kMain);
        deck->Seek(QStringLiteral("="), {itemNumber});
        if (deck->NoMatch())
            return false;
        deck->Edit();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        cancelEdit(*deck);
        return false;
    }
    return true;
}

std::optional<int64_t> readCounter(jet::Recordset& deck, const QString& field)
{
    std::optional<int64_t> value;
    vbrt::IgnoringErrors([&] { value = wholeValue(deck.Value(field)); });
    return value;
}

void writeCounter(jet::Recordset& deck, const QString& field, int64_t value)
{
    vbrt::IgnoringErrors([&] { deck.SetValue(field, vbrt::CheckedInt32(value)); });
}

// Writes the row back and reads the result field from it (0 when it cannot be read).
int32_t finishCounters(jet::Recordset& deck, const QString& resultField)
{
    try {
        deck.Update();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        cancelEdit(deck);
    }
    int32_t result = 0;
    vbrt::IgnoringErrors([&] {
        const std::optional<int64_t> value = wholeValue(deck.Value(resultField));
        result = value ? vbrt::CheckedInt32(*value) : 0;
    });
    return result;
}

} // namespace

int32_t clsSVDatabase::IncreaseTimesTested(jet::Recordset* deck, int32_t ItemNumber)
{
    if (!editCounters(deck, ItemNumber))
        return 0;
    const std::optional<int64_t> current = readCounter(*deck, kCurTimesTested);
    if (!current) {
        writeCounter(*deck, kCurTimesTested, 1);
        writeCounter(*deck, kAverage, 0);
        writeCounter(*deck, kAverageCount, 0);
    } else {
        // A count of 0 (left by the last scheduling) goes up like any other; the average and its
        // count stand.
        writeCounter(*deck, kCurTimesTested, *current + 1);
    }
    return finishCounters(*deck, kCurTimesTested);
}

int32_t clsSVDatabase::UpdateAverageTimesTested(jet::Recordset* deck, int32_t ItemNumber)
{
    if (!editCounters(deck, ItemNumber))
        return 0;
    QVariant averageValue;
    vbrt::IgnoringErrors([&] { averageValue = deck->Value(kAverage); });
    if (GeneralFunctions::IsNullOrFalse(averageValue)) {
        writeCounter(*deck, kCurTimesTested, 0);
        writeCounter(*deck, kAverage, 1);
        writeCounter(*deck, kAverageCount, 1);
    } else {
        const int64_t average = readCounter(*deck, kAverage).value_or(0);
        const int64_t count = std::max<int64_t>(readCounter(*deck, kAverageCount).value_or(0), 0);
        const int64_t tested = readCounter(*deck, kCurTimesTested).value_or(0);
        const double sum =
            static_cast<double>(count) * static_cast<double>(average) + static_cast<double>(tested) + 1.0;
        vbrt::IgnoringErrors([&] { deck->SetValue(kAverage, vbrt::CLng(sum / static_cast<double>(count + 1))); });
        const int64_t newCount = count + 1 > kAverageCountLimit ? kAverageCountAfterLimit : count + 1;
        writeCounter(*deck, kAverageCount, newCount);
        writeCounter(*deck, kCurTimesTested, 0);
    }
    return finishCounters(*deck, kAverage);
}

void clsSVDatabase::ResetTimesTested(jet::Recordset* deck, int32_t ItemNumber)
{
    if (!editCounters(deck, ItemNumber))
        return;
    writeCounter(*deck, kCurTimesTested, 0);
    writeCounter(*deck, kAverage, 0);
    writeCounter(*deck, kAverageCount, 0);
    finishCounters(*deck, kCurTimesTested);
}

// The counters of an item's deck row through the kept statements, as IncreaseTimesTested and
// UpdateAverageTimesTested (average) change them; nothing when the cursor is to do it.
std::optional<int32_t> clsSVDatabase::countersByStatements(const DeckNames& names, int32_t itemNumber, bool average)
{
    const std::shared_ptr<DeckStatements> kept = keptDeckStatements();
    KeptDeck* deck = kept ? keptDeck(*kept, names) : nullptr;
    if (!deck)
        return std::nullopt;
    jet::Database& db = deckDatabase();
    const vbrt::ErrObject pending = vbrt::Err();
    // CurTimesTested, AvgTimesTestedBeforeSchedule, NumTimesInAverage as stored, and as written.
    std::array<QVariant, 3> stored;
    qint64 row = 0;
    try {
        Reading read(prepared(db, deck->read,
                              "SELECT rowid, CurTimesTested, AvgTimesTestedBeforeSchedule, NumTimesInAverage FROM %1 "
                              "WHERE ItemNumber = ?1 ORDER BY rowid LIMIT 1",
                              names.deckTable));
        read->Bind(1, qint64(itemNumber));
        if (!read->Step())
            return 0;
        row = read->ColumnInt64(0);
        for (size_t i = 0; i < stored.size(); ++i) {
            stored[i] = read->Column(static_cast<int>(i) + 1);
            if (stored[i].isValid() && !plainWhole(stored[i]))
                return std::nullopt;
        }
    } catch (const vbrt::VbError&) {
        vbrt::Err() = pending;
        return std::nullopt;
    }

    const auto counter = [&](size_t i) -> std::optional<int64_t> {
        if (!stored[i].isValid())
            return std::nullopt;
        return stored[i].toLongLong();
    };
    std::array<QVariant, 3> written = stored;
    // A value that does not fit the field is not written, and the field keeps what it holds.
    const auto set = [&](size_t i, int64_t value) {
        if (fits32(value))
            written[i] = qint64(value);
    };
    const std::optional<int64_t> current = counter(0);
    const std::optional<int64_t> averageNow = counter(1);
    if (!average) {
        if (!current) {
            set(0, 1);
            set(1, 0);
            set(2, 0);
        } else {
            set(0, *current + 1);
        }
    } else if (!averageNow || *averageNow == 0) {
        set(0, 0);
        set(1, 1);
        set(2, 1);
    } else {
        const int64_t count = std::max<int64_t>(counter(2).value_or(0), 0);
        const double sum = static_cast<double>(count) * static_cast<double>(*averageNow) +
                           static_cast<double>(current.value_or(0)) + 1.0;
        vbrt::IgnoringErrors([&] { written[1] = qint64(vbrt::CLng(sum / static_cast<double>(count + 1))); });
        set(2, count + 1 > kAverageCountLimit ? kAverageCountAfterLimit : count + 1);
        set(0, 0);
    }

    if (written != stored) {
        try {
            jet::Statement& write = prepared(db, deck->write,
                                             "UPDATE %1 SET CurTimesTested = ?1, AvgTimesTestedBeforeSchedule = ?2, "
                                             "NumTimesInAverage = ?3 WHERE rowid = ?4",
                                             names.deckTable);
            for (size_t i = 0; i < written.size(); ++i)
                write.Bind(static_cast<int>(i) + 1, written[i]);
            write.Bind(4, row);
            if (write.Execute() != 1)
                return std::nullopt;
        } catch (const vbrt::VbError&) {
            vbrt::Err() = pending;
            return std::nullopt;
        }
    }
    vbrt::Err().Clear();
    const QVariant& result = written[average ? 1 : 0];
    return result.isValid() ? static_cast<int32_t>(result.toLongLong()) : 0;
}

int32_t clsSVDatabase::IncreaseTimesTestedInDeck(bool Links, int32_t ItemNumber)
{
    jet::Recordset* deck = (Links ? tbLinkDeck : tbSongDeck).get();
    if (!deck)
        return 0;
    if (const std::optional<int32_t> tested =
            countersByStatements(Links ? linkNames() : songNames(), ItemNumber, false))
        return *tested;
    return IncreaseTimesTested(deck, ItemNumber);
}

int32_t clsSVDatabase::UpdateAverageTimesTestedInDeck(bool Links, int32_t ItemNumber)
{
    jet::Recordset* deck = (Links ? tbLinkDeck : tbSongDeck).get();
    if (!deck)
        return 0;
    if (const std::optional<int32_t> average =
            countersByStatements(Links ? linkNames() : songNames(), ItemNumber, true))
        return *average;
    return UpdateAverageTimesTested(deck, ItemNumber);
}
