#pragma once
// The station's settings table: its structure routine, and the reading and writing of one named
// value through an open cursor over a Settings table. A setting without a row has the default
// its caller names; saving a value equal to that default removes the row.

#include "app/database/TableDefinition.h"
#include "platform/jet/Recordset.h"

#include <QString>
#include <QVariant>

#include <cstdint>

namespace jet {
class Database;
}

namespace DAO_DatabaseFunctions {

// The width of the Item field when the cursor cannot tell it.
constexpr int kSettingsItemSize = 250;

// Creates or completes the Settings table: Item (text, 250) and Value (memo), both allowing
// zero-length values, and the unique index Main on Item (not the primary key). Returns 0 when
// the table and its fields are in place (also when only the index could not be added), else
// the number of the error that stopped it, already shown to the user.
int32_t ValidateSettingsTable(jet::Database& Database);
// The definition that routine holds the table to.
TableDefinition SettingsTableDefinition();

// The Value of the row whose Item is the key (cut to the width of Item), or DefaultValue when
// there is none or the look-up fails; Null (an invalid QVariant) when Settings is missing or
// Item is empty. Never writes, reports or raises. Moves the cursor.
QVariant GetDatabaseSetting(jet::Recordset* Settings, const QString& Item, const QVariant& DefaultValue);

// Stores Value under the key (cut to the width of Item): the row is deleted when Value equals
// DefaultValue (numbers by value whatever their type, texts exactly), otherwise added or
// edited. Dates are stored as the engine's text of them. Does nothing and returns 0 when
// Settings is missing or not updatable, or Item is empty. A failure is reported through
// GeneralFunctions::ReportError (no box when Quiet) and its number returned.
int32_t SaveDatabaseSetting(jet::Recordset* Settings, const QString& Item, const QVariant& Value,
                            const QVariant& DefaultValue, bool Quiet);

inline QVariant GetDatabaseSetting(const jet::RecordsetPtr& Settings, const QString& Item, const QVariant& DefaultValue)
{
    return GetDatabaseSetting(Settings.get(), Item, DefaultValue);
}

inline int32_t SaveDatabaseSetting(const jet::RecordsetPtr& Settings, const QString& Item, const QVariant& Value,
                                   const QVariant& DefaultValue, bool Quiet)
{
    return SaveDatabaseSetting(Settings.get(), Item, Value, DefaultValue, Quiet);
}

} // namespace DAO_DatabaseFunctions
