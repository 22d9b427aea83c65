#pragma once
// What the Collections window's lists share: entries that sort by their text without regard to
// letter case and carry a number (a collection's, a group's, a member's or an artist's), and the
// reading of the numbers the member slots hold.

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace CollectionLists {

// A stored slot or number as a whole number: Null, texts without a number, fractions and values
// outside 32 bits read as 0 (no member).
int32_t SlotNumber(const QVariant& value);

// The text order of the window's lists: letter case does not count; equal texts keep the order
// they were added in.
bool SortsBefore(const QString& a, const QString& b);

// A list entry sorted by SortsBefore, its number under Qt::UserRole.
class Entry : public QListWidgetItem {
public:
    Entry(const QString& text, int32_t number);
    bool operator<(const QListWidgetItem& other) const override;
};

// Adds an entry to a sorted list.
void AddEntry(QListWidget& list, const QString& text, int32_t number);
// Inserts an entry into a drop-down list at its place in SortsBefore order (after its equals).
void InsertSorted(QComboBox& combo, const QString& text, int32_t number);
// The index of the first entry whose number is `number`, or -1.
int FindNumber(const QComboBox& combo, int32_t number);

} // namespace CollectionLists
