/*
 * Measures what every shown column needs in one pass, then hands out the viewport's spare width in
 * a second. KeepFitted ties a view to one Fitter, a child object of the view that is found again
 * by its object name. The Fitter's event filter refits on each viewport resize, while the header's
 * sectionResized signal ends this as soon as a width changes outside a fit. Refit clears that mark
 * and fits at once.
 */
#include "app/common/ColumnFit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace ColumnFit {

QHeaderView* HeaderOf(const QAbstractItemView* view)
{
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->horizontalHeader();
    return nullptr;
}

int Need(const QAbstractItemView* view, int column)
{
    const QHeaderView* header = HeaderOf(view);
    const int heading = header && !header->isHidden() ? header->sectionSizeHint(column) : 0;
    return std::max(heading, view->sizeHintForColumn(column));
}

int Fit(QAbstractItemView* view, const std::vector<int>& shares)
{
    QHeaderView* header = HeaderOf(view);
    if (!header || !view->model())
        return 0;
    const int count = header->count();
    // Indexed by logical column; hidden columns keep 0 and take no part in the sums.
    std::vector<int> needs(size_t(std::max(0, count)), 0);
    int total = 0;
    long long shared = 0;
    int last = -1;
    for (int column = 0; column < count; ++column) {
        if (header->isSectionHidden(column))
            continue;
        needs[size_t(column)] = Need(view, column);
        total += needs[size_t(column)];
        if (size_t(column) < shares.size() && shares[size_t(column)] > 0) {
            shared += shares[size_t(column)];
            last = column;
        }
    }
    // Clamped at 0, so columns that need more than the viewport keep their full need instead of
    // shrinking.
    const int spare = std::max(0, view->viewport()->width() - total);
    int given = 0;
    for (int column = 0; column < count; ++column) {
        if (header->isSectionHidden(column))
            continue;
        int extra = 0;
        // The last sharing column takes the rounding remainder: 100 spare pixels with shares 1, 1,
        // 1 give 33, 33 and 34. The product is formed in long long so that it cannot overflow int.
        if (shared > 0 && size_t(column) < shares.size() && shares[size_t(column)] > 0)
            extra = column == last ? spare - given : int(spare * (long long)shares[size_t(column)] / shared);
        given += extra;
        header->resizeSection(column, needs[size_t(column)] + extra);
    }
    return total;
}

namespace {

// Refits its view when the view's width changes, until a person sizes a column.
class Fitter : public QObject {
public:
    Fitter(QAbstractItemView* view, std::function<std::vector<int>()> shares)
        : QObject(view), m_view(view), m_shares(std::move(shares))
    {
        setObjectName(QStringLiteral("columnFitter"));
        // The viewport is watched, not the view, because a scroll bar appearing narrows the
        // viewport alone.
        view->viewport()->installEventFilter(this);
        if (QHeaderView* header = HeaderOf(view))
            connect(header, &QHeaderView::sectionResized, this, [this] {
                if (!m_fitting)
                    m_personSized = true;
            });
    }

    void fit(bool again)
    {
        if (again)
            m_personSized = false;
        if (m_personSized || !m_view)
            return;
        // resizeSection emits sectionResized during the call; without this flag the fit would
        // count as a person's sizing and stop later fits.
        m_fitting = true;
        Fit(m_view, m_shares());
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport())
            fit(false);
        // The event is only observed; true would keep the resize from the viewport.
        return false;
    }

private:
    QPointer<QAbstractItemView> m_view;
    std::function<std::vector<int>()> m_shares;
    bool m_fitting = false;
    bool m_personSized = false;
};

Fitter* fitterOf(const QAbstractItemView* view)
{
    return view ? view->findChild<Fitter*>(QStringLiteral("columnFitter"), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void KeepFitted(QAbstractItemView* view, std::function<std::vector<int>()> shares)
{
    if (!view)
        return;
    // One fitter for each view: a repeated call reuses it with its first callback, so no second
    // filter or connection is added.
    Fitter* fitter = fitterOf(view);
    if (!fitter)
        fitter = new Fitter(view, std::move(shares));
    fitter->fit(true);
}

void Refit(QAbstractItemView* view)
{
    if (Fitter* fitter = fitterOf(view))
        fitter->fit(true);
}

} // namespace ColumnFit
