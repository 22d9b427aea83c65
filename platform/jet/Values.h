#pragma once
// Conversions between the values callers hand the layer (QVariant of any sensible type) and
// what a field of an engine type stores, with the engine's checks (internal to the layer).

#include "platform/jet/Types.h"

#include <QVariant>

namespace jet::detail {

// The value as a field of that type stores it in SQLite: qint64, double, QString or QByteArray,
// or an invalid QVariant for Null. Raises 3421 for a value the type cannot hold, 3349 for a
// number out of range and, when checkSize is set, 3163 for a text longer than the field.
QVariant ToStored(const Field& field, const QVariant& value, bool checkSize = true);

// The stored value as callers read it: bool, int, float, double, QDateTime, QString or
// QByteArray by the field's type; Null stays an invalid QVariant.
QVariant FromStored(const Field& field, const QVariant& stored);
// The same for a whole number or a double as stored (FromStored of QVariant(stored)).
QVariant FromStoredInteger(const Field& field, qint64 stored);
QVariant FromStoredReal(const Field& field, double stored);

// Orders two values of one key field as the index does: Null first, texts case-blind.
int CompareValues(const QVariant& a, const QVariant& b);

} // namespace jet::detail
