#include "app/scheduling/Sonavel_LogFilesHistory.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sonavel_LogFiles {

namespace {

const QString kMain = QStringLiteral("Main");
const QString kReference = QStringLiteral("Reference");

// Back on the Main index at its first row (taking an index moves to its first row, so no count
// of the table is needed).
void backToMain(jet::Recordset& history)
{
    history.SetIndex(kMain);
}

bool seekReference(jet::Recordset& history, int32_t reference)
{
    history.SetIndex(kReference);
    history.Seek(QStringLiteral("="), {reference});
    return !history.NoMatch();
}

bool atReference(const jet::Recordset& history, int32_t reference)
{
    if (history.IsEOF() || !history.HasCurrent())
        return false;
    const QVariant value = history.Value(kReference);
    return value.isValid() && value.toInt() == reference;
}

// A row that could not be added: the edit dropped and the failure reported; False.
bool addFailed(jet::Recordset& history, int32_t itemNumber, const vbrt::VbError& failure)
{
    try {
        history.CancelUpdate();
    } catch (const vbrt::VbError&) {
    }
    ReportUnsavedHistoryRow(history.Name(), itemNumber, failure.number());
    return false;
}

// The row added as UpdateHistoryEntry adds it, once it knows the item has none at that time.
bool addRow(jet::Recordset* history, const GeneralFunctions::DateTimePair& scheduled, int32_t itemNumber,
            int32_t reference, int32_t category, int32_t extraInfo, int32_t reconcileReference)
{
    if (!history || itemNumber == 0 || scheduled.day == 0)
        return false;
    const double when = GeneralFunctions::DayTimeToDate(scheduled);
    try {
        history->AddNew();
        history->SetValue(QStringLiteral("ItemNumber"), itemNumber);
        history->SetValue(QStringLiteral("Scheduled"), when);
        history->SetValue(QStringLiteral("Category"), category);
        history->SetValue(QStringLiteral("ExtraInfo"), extraInfo);
        history->SetValue(kReference, reference);
        if (reconcileReference >= 0)
            history->SetValue(QStringLiteral("ReconcileReference"), reconcileReference);
        history->Update();
        return true;
    } catch (const vbrt::VbError& failure) {
        return addFailed(*history, itemNumber, failure);
    }
}

} // namespace

void ReportUnsavedHistoryRow(const QString& table, int32_t itemNumber, int32_t error)
{
    GeneralFunctions::ReportError(QStringLiteral("updating item ") + QString::number(itemNumber) +
                                      QStringLiteral(" in the ") + table,
                                  error, false);
}

bool UpdateHistoryEntry(jet::Recordset* history, const GeneralFunctions::DateTimePair& scheduled, int32_t itemNumber,
                        int32_t reference, int32_t category, int32_t extraInfo, int32_t reconcileReference)
{
    if (!history || itemNumber == 0 || scheduled.day == 0)
        return false;
    try {
        history->SetIndex(kMain);
        history->Seek(QStringLiteral("="), {itemNumber, GeneralFunctions::DayTimeToDate(scheduled)});
        if (!history->NoMatch())
            return true;
    } catch (const vbrt::VbError& failure) {
        return addFailed(*history, itemNumber, failure);
    }
    return addRow(history, scheduled, itemNumber, reference, category, extraInfo, reconcileReference);
}

bool SetHistoryTimeByReference(jet::Recordset* history, int32_t reference,
                               const GeneralFunctions::DateTimePair& scheduled, int32_t reconcileReference)
{
    if (!history || reference == 0)
        return false;
    bool ok = true;
    const double when = GeneralFunctions::DayTimeToDate(scheduled);
    try {
        if (seekReference(*history, reference)) {
            while (atReference(*history, reference)) {
                try {
                    history->Edit();
                    history->SetValue(QStringLiteral("Scheduled"), when);
                    if (reconcileReference >= 0)
                        history->SetValue(QStringLiteral("ReconcileReference"), reconcileReference);
                    history->Update();
                } catch (const vbrt::VbError&) {
                    ok = false;
                    try {
                        history->CancelUpdate();
                    } catch (const vbrt::VbError&) {
                    }
                }
                history->MoveNext();
            }
        }
    } catch (const vbrt::VbError&) {
        ok = false;
    }
    try {
        backToMain(*history);
    } catch (const vbrt::VbError&) {
        ok = false;
    }
    if (!ok)
        vbrt::Err().Clear();
    return ok;
}

bool DeleteHistoryByReference(jet::Recordset* history, int32_t reference)
{
    if (!history)
        return true;
    if (seekReference(*history, reference)) {
        while (atReference(*history, reference)) {
            history->Delete();
            history->MoveNext();
        }
    }
    backToMain(*history);
    return true;
}

bool RemoveUnplayedHistory(jet::Recordset* history, int32_t reference, int32_t reconcileReference)
{
    if (!history || reference == 0 || reconcileReference == 0)
        return false;
    if (!seekReference(*history, reference))
        return false;
    const QVariant stamped = history->Value(QStringLiteral("ReconcileReference"));
    if (stamped.isValid() && stamped.toInt() == reconcileReference) {
        history->SetIndex(kMain);
        return true;
    }
    DeleteHistoryByReference(history, reference);
    return false;
}

bool ReferenceHoldsAnotherItem(jet::Recordset* history, int32_t reference, int32_t itemNumber)
{
    if (!history || reference == 0)
        return false;
    bool another = false;
    if (seekReference(*history, reference)) {
        for (; !another && atReference(*history, reference); history->MoveNext()) {
            const QVariant item = history->Value(QStringLiteral("ItemNumber"));
            another = !item.isValid() || item.isNull() || item.toInt() != itemNumber;
        }
    }
    backToMain(*history);
    return another;
}

bool SaveHistoryByReference(jet::Recordset* history, const GeneralFunctions::DateTimePair& scheduled,
                            int32_t itemNumber, int32_t reference, int32_t category, int32_t extraInfo,
                            int32_t reconcileReference, bool& added, bool* anothers)
{
    added = false;
    if (anothers)
        *anothers = false;
    if (!history || itemNumber == 0 || reference == 0)
        return false;
    if (anothers && ReferenceHoldsAnotherItem(history, reference, itemNumber)) {
        *anothers = true;
        return true;
    }
    if (seekReference(*history, reference))
        return SetHistoryTimeByReference(history, reference, scheduled, reconcileReference);
    added = true;
    return UpdateHistoryEntry(history, scheduled, itemNumber, reference, category, extraInfo, reconcileReference);
}

namespace {

// A stored Reference as the table cursor reads the Long field: a whole number cut to 32 bits,
// anything else rounded.
bool readsAs(const QVariant& stored, int32_t reference)
{
    if (!stored.isValid())
        return false;
    if (stored.typeId() == QMetaType::LongLong)
        return static_cast<int>(stored.toLongLong()) == reference;
    return static_cast<int>(std::llround(stored.toDouble())) == reference;
}

} // namespace

void WrittenPlays::Note(size_t table, int32_t reference, double scheduled)
{
    Table& t = m_tables[table];
    Block& block = t.blocks[BlockOf(reference)];
    ++block.rows;
    block.referenceSum += reference;
    // The tables' rows of one entry come one after another: the time is kept once.
    if (!m_times.empty() && m_times.back().reference == reference && m_times.back().Scheduled() == scheduled)
        return;
    m_times.emplace_back(reference, scheduled);
    m_sorted = false;
}

std::optional<double> WrittenPlays::TimeOf(int32_t reference) const
{
    if (!m_sorted) {
        // By reference; a reference given more than one time (or a time that equals no time,
        // which is stored as no value) is dropped.
        std::stable_sort(m_times.begin(), m_times.end(),
                         [](const Time& a, const Time& b) { return a.reference < b.reference; });
        size_t kept = 0;
        for (size_t i = 0; i < m_times.size();) {
            size_t next = i + 1;
            const double scheduled = m_times[i].Scheduled();
            bool one = scheduled == scheduled;
            for (; next < m_times.size() && m_times[next].reference == m_times[i].reference; ++next)
                one = one && m_times[next].Scheduled() == scheduled;
            if (one)
                m_times[kept++] = m_times[i];
            i = next;
        }
        m_times.resize(kept);
        m_sorted = true;
    }
    const auto at = std::lower_bound(m_times.begin(), m_times.end(), reference,
                                     [](const Time& t, int32_t value) { return t.reference < value; });
    if (at == m_times.end() || at->reference != reference)
        return std::nullopt;
    return at->Scheduled();
}

HistoryRowAdder::HistoryRowAdder(jet::Database& db, const QString& table, WrittenPlays* written, size_t writtenTable)
    : m_table(table), m_db(db), m_written(written), m_writtenTable(writtenTable)
{
    m_insert = db.Prepare(QStringLiteral("INSERT INTO ") + jet::QuoteName(table) +
                          QStringLiteral(" (ItemNumber, Scheduled, Category, ExtraInfo, Reference) "
                                         "VALUES (?1, ?2, ?3, ?4, ?5)"));
    m_rows.reserve(kBulkRows);
}

bool HistoryRowAdder::Add(const GeneralFunctions::DateTimePair& scheduled, int32_t itemNumber, int32_t reference,
                          int32_t category, int32_t extraInfo)
{
    if (itemNumber == 0 || scheduled.day == 0)
        return false;
    m_rows.push_back({GeneralFunctions::DayTimeToDate(scheduled), itemNumber, reference, category, extraInfo});
    if (m_written)
        m_written->Note(m_writtenTable, reference, m_rows.back().Scheduled);
    if (m_rows.size() >= kBulkRows)
        writeBulk();
    return true;
}

void HistoryRowAdder::Flush()
{
    if (m_rows.size() >= kBulkRows)
        writeBulk();
    for (const Row& row : m_rows)
        writeOne(row);
    m_rows.clear();
}

void HistoryRowAdder::writeBulk()
{
    const bool written = jet::UsedQuietly(m_bulk, [&] {
        if (!m_bulk.IsValid()) {
            QString sql = QStringLiteral("INSERT INTO ") + jet::QuoteName(m_table) +
                          QStringLiteral(" (ItemNumber, Scheduled, Category, ExtraInfo, Reference) VALUES ");
            for (size_t i = 0; i < kBulkRows; ++i)
                sql += (i ? QStringLiteral(", (?%1, ?%2, ?%3, ?%4, ?%5)") : QStringLiteral("(?%1, ?%2, ?%3, ?%4, ?%5)"))
                           .arg(5 * i + 1)
                           .arg(5 * i + 2)
                           .arg(5 * i + 3)
                           .arg(5 * i + 4)
                           .arg(5 * i + 5);
            m_bulk = m_db.Prepare(sql);
        }
        for (size_t i = 0; i < kBulkRows; ++i) {
            const Row& row = m_rows[i];
            const int at = int(5 * i);
            m_bulk.Bind(at + 1, row.ItemNumber);
            m_bulk.Bind(at + 2, row.Scheduled);
            m_bulk.Bind(at + 3, row.Category);
            m_bulk.Bind(at + 4, row.ExtraInfo);
            m_bulk.Bind(at + 5, row.Reference);
        }
        m_bulk.Execute();
    });
    if (!written)
        for (size_t i = 0; i < kBulkRows; ++i)
            writeOne(m_rows[i]);
    m_rows.erase(m_rows.begin(), m_rows.begin() + std::ptrdiff_t(kBulkRows));
}

void HistoryRowAdder::writeOne(const Row& row)
{
    try {
        m_insert.Bind(1, row.ItemNumber);
        m_insert.Bind(2, row.Scheduled);
        m_insert.Bind(3, row.Category);
        m_insert.Bind(4, row.ExtraInfo);
        m_insert.Bind(5, row.Reference);
        m_insert.Execute();
    } catch (const vbrt::VbError& failure) {
        m_insert.Reset();
        if (m_written)
            m_written->Refused(m_writtenTable);
        ReportUnsavedHistoryRow(m_table, row.ItemNumber, failure.number());
    }
}

HistoryTimeSetter::HistoryTimeSetter(jet::Database& db, const QString& table) : m_db(db), m_table(table)
{
    // The rows of the Reference index from the reference on, in its order: read from the index
    // alone, so that the row after the last one taken costs no read of the table.
    m_rows = db.Prepare(QStringLiteral("SELECT rowid, Reference, Reference = ?1 FROM ") + jet::QuoteName(table) +
                        QStringLiteral(" WHERE Reference >= ?1 ORDER BY Reference, rowid"));
    // Whether a row taken holds the time already.
    m_holds = db.Prepare(QStringLiteral("SELECT Scheduled = ?2 AND ?2 <> 0 AND typeof(Scheduled) = 'real' FROM ") +
                         jet::QuoteName(table) + QStringLiteral(" WHERE rowid = ?1"));
    m_move = db.Prepare(QStringLiteral("UPDATE ") + jet::QuoteName(table) +
                        QStringLiteral(" SET Scheduled = ?2 WHERE rowid = ?1"));
    m_load =
        db.Prepare(QStringLiteral("SELECT rowid, Reference, typeof(Reference) = 'integer', Scheduled, "
                                  "typeof(Scheduled) = 'real' FROM ") +
                   jet::QuoteName(table) + QStringLiteral(" WHERE Reference >= ?1 ORDER BY Reference, rowid LIMIT ?2"));
}

namespace {

// The rows a held run reads at a time, and how few references a run may answer on average
// before the setter stops holding rows.
constexpr int kHeldRun = 256;
constexpr int kFewestAnswersPerRun = 8;

} // namespace

bool HistoryTimeSetter::loadHeld(int32_t reference)
{
    m_heldValid = false;
    m_held.clear();
    ++m_loads;
    bool whole = true;
    // Where the run's rows are known, the rows of the reference's block alone are wanted: the
    // walks of its references take nothing past it, and no row past it could read as one of
    // them (Know made sure).
    const qint64 below = m_written ? (qint64(WrittenPlays::BlockOf(reference)) + 1) * WrittenPlays::kBlock
                                   : std::numeric_limits<qint64>::max();
    jet::Statement& load = m_written ? m_loadWithin : m_load;
    try {
        if (m_written && !m_loadWithin.IsValid())
            m_loadWithin = m_db.Prepare(QStringLiteral("SELECT rowid, Reference, typeof(Reference) = 'integer', "
                                                       "Scheduled, typeof(Scheduled) = 'real' FROM ") +
                                        jet::QuoteName(m_table) +
                                        QStringLiteral(" WHERE Reference >= ?1 AND Reference < ?3 ORDER BY "
                                                       "Reference, rowid LIMIT ?2"));
        load.Bind(1, qint64(reference));
        load.Bind(2, qint64(kHeldRun));
        if (m_written)
            load.Bind(3, below);
        while (load.Step()) {
            if (load.ColumnInt64(2) == 0) {
                whole = false;
                break;
            }
            HeldRow row;
            row.rowid = load.ColumnInt64(0);
            row.reference = load.ColumnInt64(1);
            row.real = load.ColumnInt64(4) != 0;
            row.scheduled = row.real ? load.ColumnDouble(3) : 0;
            m_held.push_back(row);
        }
    } catch (const vbrt::VbError&) {
        whole = false;
    }
    load.Reset();
    if (!whole) {
        m_held.clear();
        return false;
    }
    m_heldToEnd = m_held.size() < size_t(kHeldRun);
    m_heldFrom = reference;
    m_heldBelow = below;
    m_heldValid = true;
    return true;
}

bool HistoryTimeSetter::move(qint64 rowid, double when)
{
    bool moved = true;
    ++m_writes;
    try {
        m_move.Bind(1, rowid);
        m_move.Bind(2, when);
        m_move.Execute();
    } catch (const vbrt::VbError&) {
        moved = false;
    }
    m_move.Reset();
    return moved;
}

// The rows of the reference as the statements would find them, from the held rows: the first
// row at or after the reference must equal it, and the rows after it are taken while they read
// as it; a walk that would go past the held rows is not answered.
HistoryTimeSetter::Held HistoryTimeSetter::setFromHeld(int32_t reference, double when, bool& ok,
                                                       const std::function<bool()>& mayMove)
{
    if (!HoldRows)
        return Held::NotHeld;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_heldValid && qint64(reference) >= m_heldFrom && qint64(reference) < m_heldBelow) {
            const auto first = std::lower_bound(m_held.begin(), m_held.end(), qint64(reference),
                                                [](const HeldRow& row, qint64 value) { return row.reference < value; });
            m_heldTaken.clear();
            bool known = true;
            if (first == m_held.end()) {
                known = m_heldToEnd;
            } else if (first->reference == reference) {
                auto row = first;
                for (; row != m_held.end() && static_cast<int>(row->reference) == reference; ++row)
                    m_heldTaken.push_back(size_t(row - m_held.begin()));
                known = row != m_held.end() || m_heldToEnd;
            }
            if (known) {
                ++m_answers;
                const bool moves = std::any_of(m_heldTaken.begin(), m_heldTaken.end(), [&](size_t i) {
                    return !(m_held[i].real && m_held[i].scheduled == when && when != 0);
                });
                if (moves && mayMove && !mayMove())
                    return Held::Answered;
                for (const size_t i : m_heldTaken) {
                    HeldRow& row = m_held[i];
                    // A row that holds the time already is left as it is.
                    if (row.real && row.scheduled == when && when != 0)
                        continue;
                    if (move(row.rowid, when)) {
                        row.real = true;
                        row.scheduled = when;
                    } else {
                        ok = false;
                    }
                }
                return Held::Answered;
            }
        }
        // A new run is read from a reference past the held one (not before it), while the runs
        // read so far have answered enough references.
        if (attempt > 0 || (m_heldValid && qint64(reference) < m_heldFrom) ||
            (m_loads >= 4 && m_answers < kFewestAnswersPerRun * m_loads) || !loadHeld(reference))
            break;
    }
    return Held::NotHeld;
}

namespace {

// Whether a value bound as a real number is stored as one in a column of the declared type (a
// column of real or of no affinity, by the engine's rules for the declared type).
bool storesReals(const QString& declared)
{
    const QString t = declared.toUpper();
    for (const char* other : {"INT", "CHAR", "CLOB", "TEXT"})
        if (t.contains(QLatin1String(other)))
            return false;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return true;
    return t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"));
}

} // namespace

void HistoryTimeSetter::Know(const WrittenPlays& written, size_t writtenTable)
{
    m_written = nullptr;
    m_writtenBlocks.clear();
    m_setSince.clear();
    const WrittenPlays::Table& table = written.TableOf(writtenTable);
    if (table.blocks.empty() || table.refused || m_db.Kind() != jet::DatabaseKind::SQLite)
        return;
    std::vector<int32_t> blocks;
    blocks.reserve(table.blocks.size());
    for (const auto& [block, rows] : table.blocks)
        blocks.push_back(block);
    std::sort(blocks.begin(), blocks.end());
    const vbrt::ErrObject pending = vbrt::Err();
    try {
        // A trigger could write the rows after the run (the layer's own only count writes).
        jet::Statement triggers = m_db.Prepare(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, length(?1)) <> ?1"));
        triggers.Bind(1, QStringLiteral("MSysJetWatch_"));
        jet::Statement type = m_db.Prepare(QStringLiteral("SELECT type FROM pragma_table_info(?1) WHERE name = "
                                                          "'Scheduled' COLLATE NOCASE"));
        type.Bind(1, m_table);
        // Nor where references beyond 32 bits or stored as texts or bytes (which sort after
        // every number) could read as one of the run's.
        jet::Statement texts = m_db.Prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + jet::QuoteName(m_table) +
                                            QStringLiteral(" WHERE Reference > 2147483647)"));
        if (!triggers.Step() || triggers.ColumnInt64(0) != 0 || !type.Step() || !storesReals(type.ColumnText(0)) ||
            !texts.Step() || texts.ColumnInt64(0) != 0) {
            vbrt::Err() = pending;
            return;
        }
        // A block of references holds only the run's rows when they are as many and their
        // references add up alike (all whole numbers: a sum of anything else is not). Every row
        // a reference's walk can take lies in its block (it takes those that round to it).
        const QString rows = QStringLiteral("SELECT count(*), sum(Reference), typeof(sum(Reference)) = 'integer' "
                                            "FROM ") +
                             jet::QuoteName(m_table) + QStringLiteral(" WHERE Reference >= ?1");
        jet::Statement within = m_db.Prepare(rows + QStringLiteral(" AND Reference < ?2"));
        jet::Statement onward = m_db.Prepare(rows);
        for (size_t i = 0; i < blocks.size(); ++i) {
            const bool last = i + 1 == blocks.size();
            jet::Statement& count = last ? onward : within;
            const qint64 from = qint64(blocks[i]) * WrittenPlays::kBlock;
            count.Bind(1, from);
            if (!last)
                count.Bind(2, from + WrittenPlays::kBlock);
            const WrittenPlays::Block& block = table.blocks.at(blocks[i]);
            if (count.Step() && count.ColumnInt64(0) == block.rows && count.ColumnInt64(2) != 0 &&
                count.ColumnInt64(1) == block.referenceSum)
                m_writtenBlocks.insert(blocks[i]);
            count.Reset();
        }
    } catch (const vbrt::VbError&) {
        m_writtenBlocks.clear();
    }
    vbrt::Err() = pending;
    if (!m_writtenBlocks.empty())
        m_written = &written;
}

// Whether the rows of the reference are all the run's and hold the time already, as the run gave
// it and the statements have not moved them since.
bool HistoryTimeSetter::holdsWritten(int32_t reference, double when) const
{
    if (!m_written || when == 0 || m_writtenBlocks.count(WrittenPlays::BlockOf(reference)) == 0 ||
        m_setSince.count(reference) != 0)
        return false;
    const std::optional<double> given = m_written->TimeOf(reference);
    return given && *given == when;
}

bool HistoryTimeSetter::HoldsAnother(int32_t reference, int32_t itemNumber)
{
    bool another = false;
    const vbrt::ErrObject pending = vbrt::Err();
    try {
        if (!m_another.IsValid())
            m_another = m_db.Prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + jet::QuoteName(m_table) +
                                     QStringLiteral(" WHERE Reference = ?1 AND (?2 = 0 OR ItemNumber IS NULL OR "
                                                    "ItemNumber <> ?2))"));
        m_another.Bind(1, qint64(reference));
        m_another.Bind(2, qint64(itemNumber));
        another = m_another.Step() && m_another.ColumnInt64(0) != 0;
    } catch (const vbrt::VbError&) {
        another = false;
    }
    if (m_another.IsValid())
        m_another.Reset();
    vbrt::Err() = pending;
    return another;
}

bool HistoryTimeSetter::Set(int32_t reference, const GeneralFunctions::DateTimePair& scheduled,
                            const std::function<bool()>& mayMove)
{
    if (reference == 0)
        return false;
    bool ok = true;
    m_rowids.clear();
    const double when = GeneralFunctions::DayTimeToDate(scheduled);
    if (holdsWritten(reference, when))
        return true;
    if (m_written)
        m_setSince.insert(reference);
    if (setFromHeld(reference, when, ok, mayMove) == Held::Answered) {
        if (!ok)
            vbrt::Err().Clear();
        return ok;
    }
    try {
        // The cursor seeks the first row equal to the reference, then moves on while the rows
        // read as the reference.
        m_rows.Bind(1, qint64(reference));
        bool first = true;
        while (m_rows.Step()) {
            if (first && m_rows.ColumnInt64(2) == 0)
                break;
            first = false;
            if (!readsAs(m_rows.Column(1), reference))
                break;
            m_rowids.push_back(m_rows.ColumnInt64(0));
        }
    } catch (const vbrt::VbError&) {
        ok = false;
    }
    m_rows.Reset();
    // A row that holds the time already (bit for bit: zero may be signed) is left as it is, as
    // the cursor leaves an edit that changes nothing. A row whose time cannot be read is written
    // (with the time it may hold already).
    size_t kept = 0;
    for (const qint64 rowid : m_rowids) {
        bool holds = false;
        const vbrt::ErrObject pending = vbrt::Err();
        try {
            m_holds.Bind(1, rowid);
            m_holds.Bind(2, when);
            holds = m_holds.Step() && m_holds.ColumnInt64(0) != 0;
        } catch (const vbrt::VbError&) {
            vbrt::Err() = pending;
        }
        m_holds.Reset();
        if (!holds)
            m_rowids[kept++] = rowid;
    }
    m_rowids.resize(kept);
    if (!m_rowids.empty() && mayMove && !mayMove()) {
        if (!ok)
            vbrt::Err().Clear();
        return ok;
    }
    for (const qint64 rowid : m_rowids) {
        if (!move(rowid, when)) {
            ok = false;
            continue;
        }
        // A held row moved this way holds its new time.
        for (HeldRow& row : m_held)
            if (row.rowid == rowid) {
                row.real = true;
                row.scheduled = when;
            }
    }
    if (!ok)
        vbrt::Err().Clear();
    return ok;
}

} // namespace Sonavel_LogFiles
