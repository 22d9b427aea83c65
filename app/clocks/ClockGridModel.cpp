// The cells of the clock editor's grid.

#include "app/clocks/ClockGridModel.h"

#include <QFont>

// The 99 x 19 = 1881 cells are allocated here and the vector is not resized afterwards, so
// references handed out by At stay valid for the model's life.
ClockGridModel::ClockGridModel(QObject* parent) : QAbstractTableModel(parent), m_cells(kRows * kColumns)
{
    m_alignments.fill(Qt::AlignLeft | Qt::AlignVCenter);
    for (int row = 1; row <= kRows; ++row)
        At(row, 0).Text = QString::number(row);
}

int ClockGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : kRows;
}

int ClockGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ClockGridModel::data(const QModelIndex& index, int role) const
{
    // At checks no bounds, so they are checked here before the model's 0-based row becomes a grid
    // row: model row 1, column 3 is At(2, 3), element 19 + 3 = 22.
    if (!index.isValid() || index.row() >= kRows || index.column() >= kColumns)
        return {};
    const Cell& cell = At(index.row() + 1, index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.Text;
    case Qt::BackgroundRole:
        // An empty variant lets the view fall back to its own colour.
        return cell.Back.isValid() ? QVariant(cell.Back) : QVariant();
    case Qt::ForegroundRole:
        return cell.Fore.isValid() ? QVariant(cell.Fore) : QVariant();
    case Qt::FontRole:
        if (cell.Underlined) {
            QFont font;
            font.setUnderline(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_alignments[static_cast<size_t>(index.column())]);
    default:
        return {};
    }
}

QVariant ClockGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumns) {
        if (role == Qt::DisplayRole)
            return m_captions[static_cast<size_t>(section)];
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags ClockGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

void ClockGridModel::RowsChanged(int first, int last)
{
    if (first > last)
        return;
    // Writing through At notifies nobody, so the view learns of changed cells from this signal.
    // Grid rows 5 to 7 become model rows 4 to 6, across the full width.
    emit dataChanged(index(first - 1, 0), index(last - 1, kColumns - 1));
}

void ClockGridModel::SetCaption(int column, const QString& caption)
{
    m_captions[static_cast<size_t>(column)] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ClockGridModel::SetAlignment(int column, Qt::Alignment alignment)
{
    m_alignments[static_cast<size_t>(column)] = alignment;
}
