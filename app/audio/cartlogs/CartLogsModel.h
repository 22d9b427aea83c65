#pragma once
// The report list's model: the rows of a run (CartLogsRun.h) under the sixteen columns, their
// texts made when asked for. Count, Cart, Duration and Played (and their seconds columns, and the
// player) sort by their numbers, Date by day and time, Time by the time; a row whose cell reads
// "n/a" stands where that text would, after every number in ascending order. The other columns
// sort by their texts, ignoring case. Sorting is stable and reorders the rows themselves, so the
// list's order is the rows' order.

#include "app/audio/cartlogs/CartLogsRun.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace CartLogs {

class CartLogsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CartLogsModel(QObject* parent = nullptr);

    // Replaces the rows; `terminalNames` holds the name of terminal i at position i (1 to n).
    void SetRows(std::vector<Row> rows, std::vector<QString> terminalNames);
    void Clear();
    const std::vector<Row>& Rows() const { return m_rows; }
    const Row& RowAt(int row) const { return m_rows[size_t(row)]; }

    // The cell's text as the list shows, prints and writes it.
    QString Text(int row, int column) const;
    // The terminal name of a terminal number ("<Unknown>" outside 1 to n).
    QString TerminalName(int16_t terminal) const;

    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    bool IsSorted() const { return m_sortColumn >= 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    std::vector<Row> m_rows;
    std::vector<QString> m_terminalNames;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    mutable int32_t m_shownDay = std::numeric_limits<int32_t>::min();
    mutable QString m_shownDayText;
};

} // namespace CartLogs
