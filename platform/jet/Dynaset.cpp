// Dynasets over SQLite tables: the rowids a clause selects, kept in their order; each row is read
// by its rowid when it becomes current (a row deleted since is a deleted current row).

#include "platform/jet/SqlCursorBase.h"
#include "platform/jet/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>

namespace jet::detail {

namespace {

// The keyset is fixed when Requery runs: rows that other writers add later stay out until the next
// Requery, and rows deleted since keep their place. m_pos runs from -1 (before the first row) to
// the keyset's size (past the last).
class Dynaset final : public SqlCursorBase {
public:
    Dynaset(std::shared_ptr<Connection> c, std::shared_ptr<TableInfo> t, QString clause, QVariantList values)
        : SqlCursorBase(std::move(c), std::move(t)), m_clause(std::move(clause)), m_values(std::move(values))
    {
        Requery();
    }

    RecordsetType Type() const override { return RecordsetType::Dynaset; }

    void Requery() override
    {
        check();
        m_keyset.clear();
        // The clause goes into the SQL text as it stands; only its values are bound.
        sqlite3_stmt* s =
            m_rows.c().acquire(QStringLiteral("SELECT rowid FROM %1 %2").arg(m_rows.t().quotedName, m_clause));
        // Two placeholders with one value raise 3061 with "Expected 1"; surplus values raise 3001.
        // The statement goes back to the connection before either is raised.
        if (sqlite3_bind_parameter_count(s) != m_values.size()) {
            const int expected = sqlite3_bind_parameter_count(s);
            m_rows.c().giveBack(s);
            if (expected > m_values.size())
                RaiseJet(errTooFewParameters, QString::number(expected - m_values.size()));
            RaiseJet(errInvalidArgument);
        }
        for (int i = 0; i < m_values.size(); ++i)
            BindValue(s, i + 1, m_values[i]);
        if (EffectOf(s) != StatementEffect::Read)
            m_rows.c().changing();
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            m_keyset.push_back(sqlite3_column_int64(s, 0));
        // Read before the statement is given back, because a later call on the connection can
        // replace its error code.
        const int extended = sqlite3_extended_errcode(m_rows.c().db);
        m_rows.c().giveBack(s);
        if (rc != SQLITE_DONE)
            m_rows.c().raiseFailure(extended, QStringLiteral("dynaset on %1: %2").arg(m_rows.t().def.Name, m_clause));
        // With no rows this leaves m_pos at 0 and no current row, so IsBOF and IsEOF are both
        // true.
        MoveFirst();
    }

    void MoveFirst() override { go(0); }
    void MoveLast() override { go(static_cast<int>(m_keyset.size()) - 1); }
    void MoveNext() override
    {
        check();
        // From the last row a move reaches the end position without error; only a further MoveNext
        // raises 3021.
        if (m_pos >= m_keyset.size())
            RaiseJet(errNoCurrentRecord);
        go(m_pos + 1);
    }
    void MovePrevious() override
    {
        check();
        if (m_pos < 0)
            RaiseJet(errNoCurrentRecord);
        go(m_pos - 1);
    }
    bool IsEOF() const override
    {
        check();
        return m_keyset.isEmpty() || m_pos >= m_keyset.size();
    }
    bool IsBOF() const override
    {
        check();
        return m_keyset.isEmpty() || m_pos < 0;
    }
    qint64 RecordCount() const override
    {
        check();
        // Counts rowids, so a row deleted since the last Requery is still included.
        return m_keyset.size();
    }
    double PercentPosition() const override
    {
        // With four rows, position 1 gives 25; only the end position gives 100.
        return m_keyset.isEmpty() || m_pos < 0 ? 0.0 : 100.0 * m_pos / m_keyset.size();
    }

    void Update() override
    {
        // Noted before store() runs, so that the choice below rests on the edit as it stood on
        // entry.
        const bool adding = m_edit.mode == EditMode::Add;
        const qint64 rowid = store();
        if (adding)
            m_keyset.push_back(rowid); // a new row joins at the end, as the engine shows it
        else if (m_onRow && m_current.rowid == rowid)
            m_currentGeneration = 0;
    }

    void SetBookmark(const QByteArray& bookmark) override
    {
        check();
        const qint64 rowid = bookmarkRowid(bookmark);
        // A linear search of the keyset. A rowid outside it raises 3159 and leaves the position
        // alone; a deleted row's raises 3167 after the cursor has moved onto it.
        const int p = static_cast<int>(m_keyset.indexOf(rowid));
        if (p < 0)
            RaiseJet(errNotABookmark);
        go(p);
        if (m_currentDeleted)
            RaiseJet(errRecordDeleted);
    }

    std::unique_ptr<Recordset> Clone() const override
    {
        check();
        // The constructor runs the query again, but its keyset is then replaced by this cursor's,
        // so both hold the same rows in the same order, including rows added here. go(0) must
        // follow, as the row already loaded came from the replaced keyset.
        auto clone = std::make_unique<Dynaset>(m_rows.connection(), m_rows.table(), m_clause, m_values);
        clone->m_keyset = m_keyset;
        clone->go(0);
        return clone;
    }

private:
    void go(int position)
    {
        check();
        // Any move abandons a pending AddNew or Edit; nothing is stored.
        if (m_edit.mode != EditMode::None)
            m_edit.end();
        m_noMatch = false;
        const int n = static_cast<int>(m_keyset.size());
        m_pos = std::clamp(position, -1, n);
        if (m_pos < 0 || m_pos >= n) {
            m_onRow = false;
            return;
        }
        Row row;
        if (m_rows.fetchByRowid(m_keyset[m_pos], row)) {
            setCurrent(row, m_rows.c().trustedEpoch());
        } else {
            // The row is gone, yet it stays current and marked deleted instead of being skipped,
            // so positions do not shift and the next move starts from its place.
            m_view = nullptr;
            m_current.rowid = m_keyset[m_pos];
            m_onRow = true;
            m_currentDeleted = true;
            m_currentGeneration = m_rows.stamp();
        }
    }

    QString m_clause;
    QVariantList m_values;
    QVector<qint64> m_keyset;
    int m_pos = 0;
};

} // namespace

RecordsetPtr MakeDynaset(std::shared_ptr<Connection> connection, std::shared_ptr<TableInfo> table,
                         const QString& clause, const QVariantList& values)
{
    // The constructor runs the query, so a bad clause or a wrong number of values raises here.
    return std::make_unique<Dynaset>(std::move(connection), std::move(table), clause, values);
}

} // namespace jet::detail
