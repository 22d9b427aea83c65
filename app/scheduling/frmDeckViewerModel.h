#pragma once
// The deck viewer's list: the rows of one category's song or link deck in deck order, each with the
// texts its fifteen columns show and the values behind them. The list sorts by those values (a
// count as a number, a date as a date, a type by its number, texts without regard to case), rows
// that compare equal keeping their deck order, so no hidden pre-formatted column is needed.
//
// A deck is read with one bound query that joins each deck row with its song and first artist and
// title, its link or its collection; a row whose item, title, artist or collection is gone shows
// the texts of a missing one. Reading changes nothing and moves none of the database's cursors.

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class clsSVDatabase;

namespace DeckViewer {

// The columns, in order. Columns of width 0 (Pos, TypeNo, the six-digit ones, ItemNo) are hidden.
enum Column : int {
    colPos,
    colTitle,
    colInfo,
    colTypeNo,
    colType,
    colStartDate,
    colEndDate,
    colCurTestedNo,
    colCurTested,
    colAvgTestedNo,
    colAvgTested,
    colPositionNo,
    colPosition,
    colItemNo,
    colItemNumber,
    kColumns
};

// One row of the list.
struct DeckRow {
    // "s", "l", "t" (song collection), "m" (link collection) or "u" (item number 0) and the
    // absolute item number.
    QString Key;
    // The deck row's ItemNumber as stored (negative for a collection).
    int32_t ItemNumber = 0;
    // The row's 1-based place in the deck.
    int32_t Ordinal = 0;
    std::array<QString, kColumns> Texts;
    // The values the columns sort by (the type number, a date's day number, counts, numbers);
    // an invalid value sorts first.
    std::array<QVariant, kColumns> Values;
};

// The rows of the deck of `category`, in deck order (the deck's Position, then its rowid). The
// four display settings do not change the rows. Engine failures are raised (vbrt::VbError).
std::vector<DeckRow> ReadDeck(clsSVDatabase& database, bool links, int16_t category);

// The signed deck item number of a key: its number, negated for a collection's letter ("t", "m",
// either case); 0 for a key without a number.
int32_t DeckItemNumberOfKey(const QString& key);

// The column captions ("Artists" or "Info" for INFO once the kind is known).
QString ColumnCaption(int column, bool links);

// The list model: one row a deck row.
class DeckListModel : public QAbstractTableModel {
public:
    // The role that gives a cell's sort value.
    static constexpr int SortRole = Qt::UserRole + 1;
    // The role that gives a row's key (any column).
    static constexpr int KeyRole = Qt::UserRole + 2;

    explicit DeckListModel(QObject* parent = nullptr);

    void SetLinks(bool links);
    // Replaces the rows (in deck order) and sorts them as the list is sorted.
    void SetRows(std::vector<DeckRow> rows);
    void Clear();
    const std::vector<DeckRow>& Rows() const { return m_rows; }
    const DeckRow* RowAt(int row) const;
    // The row that holds the key (compared without regard to case); -1 when none.
    int RowOfKey(const QString& key) const;

    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void sortRows();

    std::vector<DeckRow> m_rows;
    bool m_links = false;
    int m_sortColumn = colTitle;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace DeckViewer
