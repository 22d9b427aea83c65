#pragma once
// A list's or grid's columns sized to their texts: each shown column takes what its heading and its
// longest value need, and they share what is left of the view's width in proportion to the widths
// they were designed at. Where they need more than the view has, the columns keep their need and
// the header runs past the view, which widens the window as far as its area lets it
// (ChildWindowPlacing::WidenToHeadings); beyond that the view scrolls sideways.

#include <functional>
#include <vector>

class QAbstractItemView;
class QHeaderView;

namespace ColumnFit {

// The view's column header: a tree's header, a table's top header; null for other views.
QHeaderView* HeaderOf(const QAbstractItemView* view);

// The width a column needs to show its heading and the values the view has laid out whole.
int Need(const QAbstractItemView* view, int column);

// Sizes the view's shown columns to its width now: each its need, and the room left shared by
// `shares` (pixels, by logical column; a column with none, or beyond them, keeps its need only).
// Returns the width the columns need together.
int Fit(QAbstractItemView* view, const std::vector<int>& shares);

// Fits the view now and again each time its width changes (a window resized, a scroll bar shown),
// with the shares `shares` gives at that time, until a person sizes one of its columns. Refit(view)
// fits it again at once (new values, other columns shown) and lets a view a person sized be fitted
// again on its next change of width.
void KeepFitted(QAbstractItemView* view, std::function<std::vector<int>()> shares);
void Refit(QAbstractItemView* view);

} // namespace ColumnFit
