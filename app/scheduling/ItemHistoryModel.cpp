/*
 * Presents an aggregate to a Qt view, working out each cell's text, colour and alignment on
 * request. The model keeps no cells of its own: it shifts the view's row by one and asks the
 * aggregate what kind of row it is.
 */
#include "app/scheduling/ItemHistoryModel.h"

#include "platform/vbrt/Format.h"

ItemHistoryLogModel::ItemHistoryLogModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void ItemHistoryLogModel::SetAggregate(const ItemHistory::Aggregate& aggregate)
{
    // A new aggregate can change the number of rows and every cell, so the views are told to drop
    // all they hold.
    beginResetModel();
    m_aggregate = aggregate;
    endResetModel();
}

int ItemHistoryLogModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, hence 0 below a valid parent. Without timed plays the aggregate has
    // one row, the header, which leaves 0 here.
    return parent.isValid() ? 0 : m_aggregate.RowCount() - 1;
}

int ItemHistoryLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 25;
}

QVariant ItemHistoryLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int32_t row = index.row() + 1;
    const int column = index.column();
    const std::optional<int32_t> week = m_aggregate.WeekOfHeaderRow(row);
    switch (role) {
    case Qt::DisplayRole:
        if (week) {
            if (column == 0)
                return QString();
            return QStringLiteral("Week beginning : ") + vbrt::FormatDate(*week, QStringLiteral("dddddd"));
        }
        if (column == 0) {
            const std::optional<int32_t> day = m_aggregate.DayOfRow(row);
            return day ? vbrt::FormatDate(*day, QStringLiteral("ddddd")) : QString();
        }
        // The model's column is already the aggregate's hour column, 1 to 24. An hour without
        // plays stays blank instead of showing 0.
        if (const int32_t plays = m_aggregate.Cell(row, column); plays > 0)
            return QString::number(plays);
        return QString();
    case Qt::BackgroundRole:
        if (week || column == 0)
            return QVariant();
        // Column 1 is hour 0 and shaded, column 2 is hour 1 and white.
        return (column - 1) % 2 == 0 ? ShadedColour() : QColor(Qt::white);
    case Qt::TextAlignmentRole:
        if (column >= 1 && !week)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ItemHistoryLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Date:") : QString::number(section - 1);
    if (role == Qt::TextAlignmentRole && section >= 1)
        return int(Qt::AlignCenter);
    return QVariant();
}
