/*
 * Presents the rows of a schedule log to Qt's views from a vector held in memory. SetRows swaps
 * the whole set inside a model reset, SetRow replaces one row and signals just that row, and
 * data() answers the views from the stored texts, colours and marks without looking anything up.
 * The column descriptions are taken once, when the model is made.
 */
#include "app/scheduling/ScheduleViewerModel.h"

#include "app/common/ItemDrag.h"
#include "platform/ui/Colours.h"

#include <QFont>

using namespace ScheduleViewer;

ScheduleViewerModel::ScheduleViewerModel(QObject* parent) : QAbstractTableModel(parent), m_columns(Columns())
{
}

void ScheduleViewerModel::SetRows(std::vector<LogRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ScheduleViewerModel::SetRow(int row, LogRow value)
{
    // A row number outside the list is ignored without a signal.
    if (row < 0 || row >= rowCount())
        return;
    m_rows[size_t(row)] = std::move(value);
    // The signal spans all columns and names no roles, so texts, colours and fonts are read again
    // together.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

int ScheduleViewerModel::RowOfRecord(int64_t record) const
{
    // A linear search; should a record number occur twice, the upper row is returned.
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].Record == record)
            return static_cast<int>(r);
    return -1;
}

int ScheduleViewerModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ScheduleViewerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ScheduleViewerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LogRow& row = m_rows[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The index column comes from the record number, not from the row's stored text.
        return column == colIndex ? QString::number(row.Record) : row.Texts[size_t(column)];
    case Qt::ForegroundRole: {
        // Tested first, so grey overrides the colours of time, title and artists.
        if (row.Ghosted)
            return ui::ColourFromNumber(GreyTextColour());
        if (column == colTime)
            return ui::ColourFromNumber(row.TimeColour);
        if (column == colTitle)
            return ui::ColourFromNumber(row.TitleColour);
        if (column == colArtists)
            return ui::ColourFromNumber(row.ArtistsColour);
        return {};
    }
    case Qt::FontRole: {
        const bool bold =
            (column == colTime && row.TimeBold) || ((column == colTitle || column == colArtists) && row.TextBold);
        if (!bold)
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::TextAlignmentRole:
        switch (m_columns[size_t(column)].Align) {
        case ColumnAlign::Right:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case ColumnAlign::Centre:
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case RecordRole:
        return QVariant::fromValue<qint64>(row.Record);
    case TimeTagRole:
        return row.TimeTag;
    case GhostedRole:
        return row.Ghosted;
    default:
        return {};
    }
}

QVariant ScheduleViewerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].Caption;
    // The heading borrows the alignment of row 0. With no rows that index is invalid and the
    // view's default applies.
    if (role == Qt::TextAlignmentRole)
        return data(index(0, section), role).isValid() ? data(index(0, section), role) : QVariant();
    return {};
}

Qt::ItemFlags ScheduleViewerModel::flags(const QModelIndex& index) const
{
    // The space below the last row has an invalid index; letting it take drops allows dropping
    // past the end or into an empty list.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList ScheduleViewerModel::mimeTypes() const
{
    return {QString::fromLatin1(ItemDrag::kMimeType)};
}

Qt::DropActions ScheduleViewerModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}
