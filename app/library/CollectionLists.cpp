/*
 * Reads stored slot values as 32-bit numbers and keeps numbered entries in one text order: list
 * widgets sort through Entry, drop-down lists through InsertSorted, and both go by SortsBefore.
 */
#include "app/library/CollectionLists.h"

#include <cmath>
#include <limits>

namespace CollectionLists {

int32_t SlotNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The range is tested before the cast, because casting a double outside int32_t is undefined
    // behaviour.
    if (!ok || !std::isfinite(number) || number != std::floor(number) ||
        number > double(std::numeric_limits<int32_t>::max()) || number < double(std::numeric_limits<int32_t>::min()))
        return 0;
    return static_cast<int32_t>(number);
}

bool SortsBefore(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

Entry::Entry(const QString& text, int32_t number) : QListWidgetItem(text)
{
    setData(Qt::UserRole, number);
}

bool Entry::operator<(const QListWidgetItem& other) const
{
    return SortsBefore(text(), other.text());
}

void AddEntry(QListWidget& list, const QString& text, int32_t number)
{
    list.addItem(new Entry(text, number));
}

void InsertSorted(QComboBox& combo, const QString& text, int32_t number)
{
    // Searching from the end keeps equals in the order they came: "beta" into Alpha, Beta, Gamma
    // passes Gamma, stops at Beta and goes in at index 2.
    int index = combo.count();
    while (index > 0 && SortsBefore(text, combo.itemText(index - 1)))
        --index;
    combo.insertItem(index, text, number);
}

int FindNumber(const QComboBox& combo, int32_t number)
{
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i).toInt() == number)
            return i;
    return -1;
}

} // namespace CollectionLists
