#pragma once
// The name cell of a category row in the rule editors' grids: the first fifteen rows show the
// category's colour, the first nine in white text, except on a colour too light for white text,
// which keeps black text so that the name stays readable.

#include "platform/ui/Colours.h"

#include <QColor>
#include <QStandardItem>

#include <cstdint>

inline void PaintCategoryName(QStandardItem& name, int row, uint32_t colour)
{
    if (row >= 15)
        return;
    const QColor back = ui::ColourFromNumber(colour);
    name.setBackground(back);
    name.setForeground(row < 9 && back.lightnessF() < 0.6 ? QColor(Qt::white) : QColor(Qt::black));
}
