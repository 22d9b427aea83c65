#pragma once
// The program's grid lines in a list, as its user sees them: whether the list's cells are drawn
// by the grid-line painter, and whether a line is drawn along the bottom of a row.

#include "app/common/GridLineDelegate.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QItemSelectionModel>
#include <QTreeView>

namespace testsupport {

// The list draws its cells with the program's grid-line painter.
inline bool HasGridLineDelegate(const QTreeView& list)
{
    return dynamic_cast<const GridLineDelegate*>(list.itemDelegate()) != nullptr;
}

// The bottom edge of the first shown cell of the first row that is neither selected nor current
// (their highlight and focus frame lie over the cells) is drawn in the list's grid-line colour (the
// palette's midlight); false when the list has no such row or shows no column.
inline bool PlainRowHasGridLine(QTreeView& list)
{
    QAbstractItemModel* model = list.model();
    if (!model)
        return false;
    int row = 0;
    while (row < model->rowCount() &&
           (list.selectionModel()->isRowSelected(row, QModelIndex()) || list.currentIndex().row() == row))
        ++row;
    if (row == model->rowCount())
        return false;
    int column = 0;
    while (column < model->columnCount() && list.isColumnHidden(column))
        ++column;
    const QRect cell = list.visualRect(model->index(row, column));
    if (!cell.isValid())
        return false;
    const QImage image = list.viewport()->grab().toImage();
    const QColor line = list.palette().color(QPalette::Midlight);
    return image.pixelColor(cell.center().x(), cell.bottom()).rgb() == line.rgb();
}

} // namespace testsupport
