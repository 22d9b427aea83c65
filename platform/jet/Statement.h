#pragma once
// A prepared SQL statement (SQLite's dialect) that binds typed values and reports its own
// failure with the statement's text and the names of its values (never the values).

#include "platform/vbrt/Err.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3_stmt;

namespace jet {

namespace detail {
struct Connection;
enum class StatementEffect;
} // namespace detail

class Statement {
public:
    Statement() = default;
    Statement(std::shared_ptr<detail::Connection> connection, sqlite3_stmt* statement, QString sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsValid() const { return m_statement != nullptr; }
    const QString& Sql() const { return m_sql; }

    // Binds a value by position (from 1) or by name (":name", "@name" or "$name"). Null is an
    // invalid QVariant; Booleans bind -1/0, dates and times their OLE day numbers.
    Statement& Bind(int position, const QVariant& value);
    Statement& Bind(const QString& name, const QVariant& value);
    Statement& BindAll(const QVariantList& values);
    int ParameterCount() const;

    // Steps once: true while a row is ready. Raises the engine's error on failure.
    bool Step();
    // Runs to the end and returns the number of rows changed.
    qint64 Execute();
    // Makes the statement ready to run again (bindings are kept until ClearBindings).
    void Reset();
    void ClearBindings();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    bool ColumnIsNull(int column) const;
    qint64 ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    QString ColumnText(int column) const;
    QByteArray ColumnBlob(int column) const;
    // The value as SQLite holds it (integer, real, text, blob or Null).
    QVariant Column(int column) const;
    // How the column is stored, and its value in whole when it is an integer (untouched
    // otherwise): one call for the column, without a variant.
    enum class Stored { Integer, Real, Text, Blob, Null };
    Stored ColumnWhole(int column, qint64& whole) const;

    sqlite3_stmt* Handle() const { return m_statement; }

private:
    [[noreturn]] void fail(int rc) const;
    void release();

    std::shared_ptr<detail::Connection> m_connection;
    sqlite3_stmt* m_statement = nullptr;
    QString m_sql;
    detail::StatementEffect m_effect{}; // what running it may do to the database
};

// Runs `use` (which may prepare the statement, bind, step and read it) and resets the statement:
// true when it ran; false when it raised, the statement then reset and its error dropped. The
// caller's pending error is as it was either way. For a read or a write the caller can also do
// another way (through a cursor, row by row).
template <typename Use> bool UsedQuietly(Statement& statement, Use&& use)
{
    const vbrt::ErrObject pending = vbrt::Err();
    bool ran = false;
    try {
        use();
        statement.Reset();
        ran = true;
    } catch (const vbrt::VbError&) {
        if (statement.IsValid())
            vbrt::IgnoringErrors([&] { statement.Reset(); });
    }
    vbrt::Err() = pending;
    return ran;
}

// Binds one value to a raw statement (the rules of Statement::Bind); returns SQLite's code.
int BindValue(sqlite3_stmt* statement, int position, const QVariant& value);

namespace detail {
// Binds a value in the layer's stored form (ToStored's or rawColumn's: Null, qint64, double,
// QString or QByteArray) as BindValue would, without asking what else it could be.
int BindStored(sqlite3_stmt* statement, int position, const QVariant& stored);
} // namespace detail

} // namespace jet
