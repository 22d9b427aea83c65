#pragma once
// Draws each cell of a list as the list does, then a line along its right and bottom edges, as
// the program's grids show their lines.

#include <QStyledItemDelegate>

class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
