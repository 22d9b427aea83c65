/*
 * Serves read-only cursors over tables already in memory, and opens them for databases that load
 * whole tables. The rows are shared and never altered: a cursor owns just a list of row numbers
 * and a position in it, so sorting by an index rearranges the list and Seek searches it. SetIndex
 * has to come before Seek, and both need a cursor of type Table. Calls that go through check()
 * raise once the cursor or its database is closed.
 */
#include "platform/jet/MemoryRecordset.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Values.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace jet::detail {

// Starts in the table's own row order, on the first row; with no rows, position 0 equals the size
// and so already means EOF. `alive` may be null, and then only Close() ends the cursor.
MemoryRecordset::MemoryRecordset(std::shared_ptr<const MemoryTable> table, RecordsetType type,
                                 std::shared_ptr<const bool> alive)
    : m_table(std::move(table)), m_type(type), m_alive(std::move(alive))
{
    m_order.resize(m_table->rows.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_pos = 0;
}

void MemoryRecordset::Close()
{
    m_closed = true;
}

void MemoryRecordset::check() const
{
    if (m_closed || (m_alive && !*m_alive))
        RaiseJet(errObjectInvalid);
}

QVariant MemoryRecordset::Value(int field) const
{
    check();
    if (m_pos < 0 || m_pos >= m_order.size())
        RaiseJet(errNoCurrentRecord);
    if (field < 0 || field >= m_table->fields.size())
        RaiseJet(errItemNotFound);
    // m_pos is a place in the current order, not a table row: with the order 2, 0, 1 and position
    // 0, the value comes from row 2.
    return m_table->rows[m_order[m_pos]][field];
}

void MemoryRecordset::MoveFirst()
{
    check();
    m_noMatch = false;
    // On an empty set the first row is also the end.
    m_pos = 0;
}

void MemoryRecordset::MoveLast()
{
    check();
    m_pos = m_order.isEmpty() ? 0 : static_cast<int>(m_order.size()) - 1;
}

void MemoryRecordset::MoveNext()
{
    check();
    // The step from the last row onto EOF is allowed, and only a further one raises. From BOF (-1)
    // the step lands on the first row.
    if (m_pos >= m_order.size())
        RaiseJet(errNoCurrentRecord);
    ++m_pos;
}

void MemoryRecordset::MovePrevious()
{
    check();
    if (m_pos < 0)
        RaiseJet(errNoCurrentRecord);
    --m_pos;
}

bool MemoryRecordset::IsEOF() const
{
    check();
    return m_order.isEmpty() || m_pos >= m_order.size();
}

bool MemoryRecordset::IsBOF() const
{
    check();
    return m_order.isEmpty() || m_pos < 0;
}

bool MemoryRecordset::HasCurrent() const
{
    // Skips check(), so a closed cursor answers false here instead of raising.
    return !m_closed && m_pos >= 0 && m_pos < m_order.size();
}

qint64 MemoryRecordset::RecordCount() const
{
    check();
    return m_order.size();
}

double MemoryRecordset::PercentPosition() const
{
    if (!HasCurrent() || m_order.isEmpty())
        return 0.0;
    // Counts the rows before the current one: the third of 4 rows gives 100 * 2 / 4 = 50, and the
    // last gives 75, not 100.
    return 100.0 * m_pos / m_order.size();
}

QString MemoryRecordset::CurrentIndex() const
{
    return m_index < 0 ? QString() : m_table->indexes[m_index].Name;
}

// Negative, zero or positive as the row sorts before, with or after the key. A key shorter than
// the index compares its leading fields only, so the key (5) on a two-field index equals every row
// with 5 in the first. The sign flips for a descending field to agree with the sort in SetIndex,
// which the binary search in Seek depends on.
int MemoryRecordset::compareKey(int row, const QVariantList& key) const
{
    const Index& index = m_table->indexes[m_index];
    for (int k = 0; k < key.size() && k < index.Fields.size(); ++k) {
        int position = -1;
        for (int f = 0; f < m_table->fields.size(); ++f)
            if (SameName(m_table->fields[f].Name, index.Fields[k].Name))
                position = f;
        if (position < 0)
            continue;
        int c = CompareValues(m_table->rows[row][position], key[k]);
        if (index.Fields[k].Descending)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

void MemoryRecordset::SetIndex(const QString& name)
{
    check();
    if (m_type != RecordsetType::Table)
        RaiseJet(errNotSupportedForObject);
    int found = -1;
    for (int i = 0; i < m_table->indexes.size(); ++i)
        if (SameName(m_table->indexes[i].Name, name))
            found = i;
    if (found < 0)
        RaiseJet(errNotAnIndex, name);
    m_index = found;
    const Index& index = m_table->indexes[m_index];
    QVector<int> positions;
    for (const IndexField& f : index.Fields)
        for (int p = 0; p < m_table->fields.size(); ++p)
            if (SameName(m_table->fields[p].Name, f.Name))
                positions.push_back(p);
    // Going back to table order before a stable sort keeps rows with equal keys in table order,
    // whichever index was set before.
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        for (int k = 0; k < positions.size(); ++k) {
            int c = CompareValues(m_table->rows[a][positions[k]], m_table->rows[b][positions[k]]);
            if (index.Fields[k].Descending)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    m_pos = 0;
}

void MemoryRecordset::Seek(const QString& comparison, const QVariantList& key)
{
    check();
    if (m_type != RecordsetType::Table)
        RaiseJet(errNotSupportedForObject);
    if (m_index < 0)
        RaiseJet(errNoCurrentIndex);
    const QString op = comparison.trimmed();
    if (key.isEmpty() || key.size() > m_table->indexes[m_index].Fields.size())
        RaiseJet(errInvalidArgument);
    const int n = static_cast<int>(m_order.size());
    // First row whose key is >= (or >) the value, in index order.
    const auto lower = [&](bool strict) {
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            const int c = compareKey(m_order[mid], key);
            if (c < 0 || (strict && c == 0))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    int found = -1;
    // With the keys 10, 20, 20, 30 and the value 20, lower(false) is 1 and lower(true) is 3. So
    // "=" and ">=" land on 1, ">" on 3, "<=" on 2 (the last equal row) and "<" on 0. For the value
    // 10, "<" gives -1, which is no match.
    if (op == QLatin1String("=")) {
        const int p = lower(false);
        if (p < n && compareKey(m_order[p], key) == 0)
            found = p;
    } else if (op == QLatin1String(">=")) {
        const int p = lower(false);
        found = p < n ? p : -1;
    } else if (op == QLatin1String(">")) {
        const int p = lower(true);
        found = p < n ? p : -1;
    } else if (op == QLatin1String("<=")) {
        found = lower(true) - 1;
    } else if (op == QLatin1String("<")) {
        found = lower(false) - 1;
    } else {
        RaiseJet(errInvalidArgument);
    }
    m_noMatch = found < 0;
    // A failed seek leaves the cursor at EOF, with no current record.
    m_pos = found < 0 ? n : found;
}

QByteArray MemoryRecordset::Bookmark() const
{
    check();
    if (!HasCurrent())
        RaiseJet(errNoCurrentRecord);
    // The table's row number is stored, not the position, so a bookmark still finds its row after
    // SetIndex and in a clone, which shares the table.
    const qint32 row = m_order[m_pos];
    return QByteArray(reinterpret_cast<const char*>(&row), sizeof row);
}

void MemoryRecordset::SetBookmark(const QByteArray& bookmark)
{
    check();
    qint32 row = -1;
    if (bookmark.size() == sizeof row)
        std::memcpy(&row, bookmark.constData(), sizeof row);
    // A bookmark of the wrong size leaves row at -1, which is never in m_order. The position
    // changes only after the test below, so a refused bookmark does not move the cursor.
    const int p = static_cast<int>(m_order.indexOf(row));
    if (row < 0 || p < 0)
        RaiseJet(errNotABookmark);
    m_pos = p;
}

std::unique_ptr<Recordset> MemoryRecordset::Clone() const
{
    check();
    auto clone = std::make_unique<MemoryRecordset>(m_table, m_type, m_alive);
    // The order is sorted afresh, but the position is not copied: the clone starts on its first
    // row.
    if (m_index >= 0)
        clone->SetIndex(m_table->indexes[m_index].Name);
    return clone;
}

RecordsetPtr MemoryTablesDatabase::OpenTable(const QString& table)
{
    return std::make_unique<MemoryRecordset>(load(table), RecordsetType::Table, m_alive);
}

RecordsetPtr MemoryTablesDatabase::OpenSnapshot(const QString&, const QVariantList&)
{
    check();
    RaiseJet(errNotSupportedForObject);
}

RecordsetPtr MemoryTablesDatabase::OpenDynaset(const QString& table, const QString& clause, const QVariantList&)
{
    if (!clause.trimmed().isEmpty())
        RaiseJet(errNotSupportedForObject);
    return std::make_unique<MemoryRecordset>(load(table), RecordsetType::Dynaset, m_alive);
}

void MemoryTablesDatabase::check() const
{
    if (!IsOpen())
        RaiseJet(errObjectInvalid);
}

TableDef MemoryTablesDatabase::MemoryTableDef(const QString& name) const
{
    auto table = load(name);
    return TableDef{table->name, table->fields, table->indexes};
}

} // namespace jet::detail
