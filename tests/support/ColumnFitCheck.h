#pragma once
// Whether a list's or grid's columns are fitted to its texts: each shown column at least as wide
// as its heading and the values it shows need, and the columns together as wide as the view when
// they need no more than it has (it never scrolls sideways for texts that fit), else as wide as
// they need (it scrolls only for those).

#include "app/common/ColumnFit.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QString>

#include <algorithm>
#include <string>

namespace testsupport {

// What is wrong with the view's columns, empty when they are fitted.
inline std::string ColumnsUnfitted(const QAbstractItemView& view)
{
    const QHeaderView* header = ColumnFit::HeaderOf(&view);
    if (!header)
        return "no header";
    QString faults;
    int need = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int own = ColumnFit::Need(&view, column);
        need += own;
        if (header->sectionSize(column) < own)
            faults += QStringLiteral("column %1 is %2 wide, needs %3; ")
                          .arg(column)
                          .arg(header->sectionSize(column))
                          .arg(own);
    }
    const int seen = view.viewport()->width();
    if (header->length() != std::max(seen, need))
        faults += QStringLiteral("the columns are %1 wide in a view of %2 and need %3")
                      .arg(header->length())
                      .arg(seen)
                      .arg(need);
    return faults.toStdString();
}

} // namespace testsupport
