#pragma once
// The check an editor makes before it writes back a record it read when its window opened: the
// station is shared, and another copy of the program may have stored a change to the same record
// since. A save writes only what its user changed; where the stored record no longer holds what
// the editor read for one of those fields, the save is refused and says so, rather than writing
// over the other user's change.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace jet {

class Recordset;

// A field a save would write: its name as the user knows it, its value as the editor read it and
// the value the user gave it.
struct EditedField {
    QString Name;
    QVariant Read;
    QVariant Typed;
};

// A field changed by another user since it was read: the stored value now beside the typed one.
struct ChangedField {
    QString Name;
    QVariant Stored;
    QVariant Typed;
};

// Whether two stored values are the same: both Null, or equal.
bool SameStoredValue(const QVariant& a, const QVariant& b);

// The first of the fields whose stored value (storedNow, by name) is neither the one read nor the
// one typed; none when the save may write them.
std::optional<ChangedField> FirstChangedSinceRead(const std::vector<EditedField>& fields,
                                                  const std::function<QVariant(const QString&)>& storedNow);

// Every field of a cursor's current row in table order: the whole record, for an editor that
// writes a whole image of what it read.
QVariantList RowImage(const Recordset& row);

// "Another user has changed this <kind> since you opened it." with, for a field, its stored and
// its typed value.
QString ChangedSinceReadText(const QString& kind);
QString ChangedSinceReadText(const QString& kind, const ChangedField& field);

} // namespace jet
