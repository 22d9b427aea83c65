/*
 * Binds values to a prepared SQLite statement, steps it and reads its columns. A failure while
 * binding or stepping goes through fail, which raises it with the SQL text. The handle goes back
 * to the connection while that is open and is finalized otherwise. Step warns the connection
 * before a changing run starts, and Execute tells it again afterwards. Row values may be read only
 * after Step returned true and before the next Step or Reset.
 */
#include "platform/jet/Statement.h"

#include "platform/jet/Connection.h"
#include "platform/jet/JetErrors.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

namespace jet {

// Returns SQLite's code and does not raise, so a caller with a raw statement must test it.
int BindValue(sqlite3_stmt* statement, int position, const QVariant& value)
{
    // A variant can have a type and still be null, for example when built from a type alone.
    // Testing this first binds Null and not that type's zero.
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, position);
    // The casts below read the variant's storage directly, so each needs an exact type match; a
    // Short read as an int would take in bytes that are not its own.
    const int type = value.typeId();
    // What the layer itself binds most, read straight from the variant.
    if (type == QMetaType::LongLong)
        return sqlite3_bind_int64(statement, position, *static_cast<const qint64*>(value.constData()));
    if (type == QMetaType::Double)
        return sqlite3_bind_double(statement, position, *static_cast<const double*>(value.constData()));
    if (type == QMetaType::Int)
        return sqlite3_bind_int64(statement, position, *static_cast<const int*>(value.constData()));
    if (type == QMetaType::QString) {
        const QByteArray text = static_cast<const QString*>(value.constData())->toUtf8();
        // The length is in UTF-8 bytes, not QString units: "é" is one unit but two bytes.
        // SQLITE_TRANSIENT makes SQLite copy the text, which is destroyed on return.
        return sqlite3_bind_text64(statement, position, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    switch (type) {
    case QMetaType::Bool:
        // True is -1, so SQL that compares such a value with 1 does not match it; comparing with 0
        // works for both.
        return sqlite3_bind_int(statement, position, value.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // SQLite integers are signed 64-bit, so an unsigned value above 9223372036854775807 comes
        // out negative.
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, position, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        return sqlite3_bind_double(statement, position, ToOleDate(value.toDateTime()));
    case QMetaType::QDate:
        // A date binds as its midnight, so it equals a date and time of 00:00 on that day.
        return sqlite3_bind_double(statement, position, ToOleDate(QDateTime(value.toDate(), QTime(0, 0))));
    case QMetaType::QTime:
        // A time is a fraction of a day: 18:00 is 64800000 ms, which gives 0.75.
        return sqlite3_bind_double(statement, position, value.toTime().msecsSinceStartOfDay() / 86400000.0);
    // Other types go by their text; one with no text form gives an empty string and no error.
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, position, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// Skips the null test of BindValue for numbers: only an invalid variant is Null here, and a typed
// but null LongLong would bind the number in its storage. Strings and byte arrays take the default
// path.
int detail::BindStored(sqlite3_stmt* statement, int position, const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, position);
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, *static_cast<const qint64*>(stored.constData()));
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, *static_cast<const double*>(stored.constData()));
    default:
        return BindValue(statement, position, stored);
    }
}

// The effect is worked out once, since Step consults it on every call. A null handle counts as
// Read.
Statement::Statement(std::shared_ptr<detail::Connection> connection, sqlite3_stmt* statement, QString sql)
    : m_connection(std::move(connection)), m_statement(statement), m_sql(std::move(sql)),
      m_effect(statement ? detail::EffectOf(statement) : detail::StatementEffect::Read)
{
}

Statement::~Statement()
{
    release();
}

Statement::Statement(Statement&& other) noexcept
    : m_connection(std::move(other.m_connection)), m_statement(other.m_statement), m_sql(std::move(other.m_sql)),
      m_effect(other.m_effect)
{
    // Without this both objects would release the same handle.
    other.m_statement = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // Must run before m_connection is replaced, so that the old handle returns to the
        // connection it came from.
        release();
        m_connection = std::move(other.m_connection);
        m_statement = other.m_statement;
        m_sql = std::move(other.m_sql);
        m_effect = other.m_effect;
        other.m_statement = nullptr;
    }
    return *this;
}

void Statement::release()
{
    if (m_statement) {
        if (m_connection && m_connection->isOpen())
            m_connection->giveBack(m_statement);
        else
            sqlite3_finalize(m_statement);
        // Makes a second release do nothing.
        m_statement = nullptr;
    }
}

// Lists parameters by name, or by number when they have none: "a = ? AND b = :b" gives "?1, :b".
void Statement::fail(int rc) const
{
    QStringList names;
    const int count = m_statement ? sqlite3_bind_parameter_count(m_statement) : 0;
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_statement, i);
        names << (name ? QString::fromUtf8(name) : QStringLiteral("?%1").arg(i));
    }
    QString context = QStringLiteral("statement: %1").arg(m_sql);
    if (!names.isEmpty())
        context += QStringLiteral("; values: %1").arg(names.join(QStringLiteral(", ")));
    if (m_connection)
        m_connection->raiseFailure(rc, context);
    RaiseSqlite(nullptr, rc, context);
}

Statement& Statement::Bind(int position, const QVariant& value)
{
    if (!m_statement)
        RaiseJet(errObjectInvalid);
    // SQLite refuses a bind after a step until the statement is reset, and a position out of
    // range; both raise here.
    const int rc = BindValue(m_statement, position, value);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::Bind(const QString& name, const QVariant& value)
{
    if (!m_statement)
        RaiseJet(errObjectInvalid);
    const int position = sqlite3_bind_parameter_index(m_statement, name.toUtf8().constData());
    // Positions start at 1, so 0 means no such name. The prefix is part of the name: "id" does not
    // find ":id".
    if (position == 0)
        RaiseJet(errItemNotFound);
    return Bind(position, value);
}

// The counts must match exactly, and are checked before anything is bound, so a mismatch leaves
// earlier bindings alone. With three parameters, one value raises errTooFewParameters with "2",
// and four values raise errInvalidArgument.
Statement& Statement::BindAll(const QVariantList& values)
{
    if (!m_statement)
        RaiseJet(errObjectInvalid);
    const int expected = sqlite3_bind_parameter_count(m_statement);
    if (values.size() < expected)
        RaiseJet(errTooFewParameters, QString::number(expected - values.size()));
    if (values.size() > expected)
        RaiseJet(errInvalidArgument);
    for (int i = 0; i < values.size(); ++i)
        Bind(i + 1, values[i]);
    return *this;
}

int Statement::ParameterCount() const
{
    return m_statement ? sqlite3_bind_parameter_count(m_statement) : 0;
}

bool Statement::Step()
{
    if (!m_statement)
        RaiseJet(errObjectInvalid);
    // The statement is not busy only at the start of a run, so a write that returns several rows
    // is announced once, not once a row.
    if (m_effect != detail::StatementEffect::Read && m_connection && !sqlite3_stmt_busy(m_statement)) {
        // Has to come before the step: cursors may have put off reads that must still see the file
        // unchanged.
        m_connection->changing();
        if (m_effect == detail::StatementEffect::Structure)
            ++m_connection->structureChanges;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed run so the statement can be bound and run again; rc already holds the error.
    sqlite3_reset(m_statement);
    fail(rc);
}

// Rows are stepped over and dropped. A null handle raises in Step, so the lines after the loop
// need no test.
qint64 Statement::Execute()
{
    while (Step()) {
    }
    // Read before another statement can alter the connection's count. It tells of this run only
    // after an INSERT, UPDATE or DELETE; other statements leave the earlier figure.
    const qint64 changes = sqlite3_changes64(sqlite3_db_handle(m_statement));
    // A caller that loops over Step itself does not get this call.
    if (!sqlite3_stmt_readonly(m_statement) && m_connection)
        m_connection->touch();
    sqlite3_reset(m_statement);
    return changes;
}

void Statement::Reset()
{
    if (m_statement)
        sqlite3_reset(m_statement);
}

void Statement::ClearBindings()
{
    // Parameters are Null afterwards until bound again.
    if (m_statement)
        sqlite3_clear_bindings(m_statement);
}

int Statement::ColumnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString Statement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

bool Statement::ColumnIsNull(int column) const
{
    // Columns count from 0, while Bind counts from 1. Ask this before a converting read such as
    // ColumnText, after which SQLite no longer defines the type.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Statement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::ColumnDouble(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Statement::ColumnText(int column) const
{
    // The text is fetched before its length, because fetching may convert the value and the length
    // must be that of the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

QByteArray Statement::ColumnBlob(int column) const
{
    const void* blob = sqlite3_column_blob(m_statement, column);
    // Null and a zero-length blob both come out empty; ColumnIsNull tells them apart.
    return QByteArray(static_cast<const char*>(blob), sqlite3_column_bytes(m_statement, column));
}

// Goes by how the value is held, without converting: a real 3.0 reports Real and leaves whole as
// it was.
Statement::Stored Statement::ColumnWhole(int column, qint64& whole) const
{
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        whole = sqlite3_value_int64(value);
        return Stored::Integer;
    case SQLITE_FLOAT:
        return Stored::Real;
    case SQLITE_TEXT:
        return Stored::Text;
    case SQLITE_BLOB:
        return Stored::Blob;
    default:
        return Stored::Null;
    }
}

// Gives the forms BindStored accepts, so a value read can be bound back as it is. A bound date
// returns as a double and a Boolean as -1 or 0.
QVariant Statement::Column(int column) const
{
    // One call for the column, then its value as it stands: the same values as the column's
    // own calls give, read on this thread before the statement moves on.
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    }
    case SQLITE_BLOB: {
        const void* blob = sqlite3_value_blob(value);
        return QVariant(QByteArray(static_cast<const char*>(blob), sqlite3_value_bytes(value)));
    }
    default:
        return QVariant();
    }
}

} // namespace jet
