/*
 * Tells an editor whether a field it is about to save was changed in the meantime, and words the
 * refusal. The stored values come through a function the caller gives, so the comparison itself
 * needs no cursor.
 */
#include "platform/jet/ChangedSinceRead.h"

#include "platform/jet/Recordset.h"

namespace jet {

bool SameStoredValue(const QVariant& a, const QVariant& b)
{
    // An invalid QVariant stands for Null and is settled before ==, so Null matches only Null,
    // never an empty text.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a == b;
}

std::optional<ChangedField> FirstChangedSinceRead(const std::vector<EditedField>& fields,
                                                  const std::function<QVariant(const QString&)>& storedNow)
{
    for (const EditedField& field : fields) {
        const QVariant stored = storedNow(field.Name);
        // With "A" read and "B" typed, a stored "A" or "B" passes, while a stored "C" is returned.
        if (!SameStoredValue(stored, field.Read) && !SameStoredValue(stored, field.Typed))
            return ChangedField{field.Name, stored, field.Typed};
    }
    return std::nullopt;
}

QVariantList RowImage(const Recordset& row)
{
    QVariantList values;
    for (int field = 0; field < row.FieldCount(); ++field)
        values << row.Value(field);
    return values;
}

QString ChangedSinceReadText(const QString& kind)
{
    return QStringLiteral("Another user has changed this %1 since you opened it.").arg(kind);
}

QString ChangedSinceReadText(const QString& kind, const ChangedField& field)
{
    auto shown = [](const QVariant& value) {
        return value.isValid() ? QStringLiteral("\"%1\"").arg(value.toString()) : QStringLiteral("(empty)");
    };
    return ChangedSinceReadText(kind) +
           QStringLiteral("\n\n%1: stored %2, typed %3.").arg(field.Name, shown(field.Stored), shown(field.Typed));
}

} // namespace jet
