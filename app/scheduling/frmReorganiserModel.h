#pragma once
// What the re-organiser works on, apart from its window: the songs or links of one category (or
// of all) that belong to no collection, read with one bound query in title order; the list model
// both of its lists use (the item list and the change list), which keeps the values behind the
// texts and sorts by them; and the writing of a change list.
//
// A change list is written in one transaction: each row goes to the table its key's letter names
// ("s" Songs, "l" Links), its Category and Type set and the item moved to its new category's deck.
// Any failure rolls all of it back and is told once; the caller keeps its list. After the commit
// a song's new category is written into its audio item in the primary playout system when the
// station asks for it, with the playout system's own permission (its security is never
// overridden); what it refuses is told once.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class clsSVDatabase;

namespace Reorganiser {

enum Column : int { colTitle, colArtists, colCategory, colCategoryRef, colType, colTypeRef, colHDRef, kColumns };

// One row of either list. In the item list the values are those stored; in the change list the
// category and type are the new ones.
struct ItemRow {
    // "s" or "l" and the item number.
    QString Key;
    QString Title;
    QString Artists;
    QString Category;
    int32_t CategoryRef = 0;
    QString Type;
    int32_t TypeRef = 0;
    QString HDRef;

    // The text of a column.
    QString Text(int column) const;
    // The item number of the key (0 when it has none) and whether the key names a link.
    int32_t ItemNumber() const;
    bool IsLink() const;
    bool operator==(const ItemRow&) const = default;
};

// The songs (links) of a category (0: every category) that belong to no collection, in title
// order (then by number). Engine failures are raised (vbrt::VbError).
std::vector<ItemRow> ReadItems(clsSVDatabase& database, bool links, int32_t category);

// The outcome of writing a change list.
struct ApplyResult {
    bool Committed = false;
    // The rows written (rows whose item no longer exists are passed over).
    int32_t Written = 0;
    // When not committed: what failed, as told to the user.
    QString Failure;
};

// Writes the change rows as the header says, telling a failure (nothing written) or the playout
// system's refusals in one box each.
ApplyResult ApplyChanges(clsSVDatabase& database, const std::vector<ItemRow>& changes);

// The list model of both lists.
class ItemListModel : public QAbstractTableModel {
public:
    // The role that gives a cell's sort value, and the row's key (any column).
    static constexpr int SortRole = Qt::UserRole + 1;
    static constexpr int KeyRole = Qt::UserRole + 2;

    explicit ItemListModel(QObject* parent = nullptr);

    void SetRows(std::vector<ItemRow> rows);
    const std::vector<ItemRow>& Rows() const { return m_rows; }
    const ItemRow* RowAt(int row) const;
    // The row of the key (compared without regard to case); -1 for none.
    int RowOfKey(const QString& key) const;
    // Appends a row (the caller keeps keys unique); its index.
    int Append(const ItemRow& row);
    // Replaces the values of a row.
    void SetRow(int row, const ItemRow& values);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<ItemRow> m_rows;
};

} // namespace Reorganiser
