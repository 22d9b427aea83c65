/*
 * Steps a tree view's selection back and forth and keeps two buttons in line with it. SelectedRow
 * is the one reading of the position, and both Step and UpdateNavigationButtons build on it. Step
 * leaves the buttons alone, so their enabled state follows once UpdateNavigationButtons runs after
 * the move.
 */
#include "app/library/CardResultsList.h"

#include "app/common/ResultsItemKey.h"

#include <QItemSelectionModel>
#include <QPushButton>

#include <algorithm>

CardResultsList::CardResultsList(QPushButton* previous, QPushButton* next) : m_previous(previous), m_next(next)
{
}

void CardResultsList::Set(QTreeView* list)
{
    // Without this, the end of a replaced list would hide the buttons while the new list is shown.
    QObject::disconnect(m_destroyed);
    m_list = list;
    if (!list) {
        m_next->setVisible(false);
        m_previous->setVisible(false);
        m_next->setEnabled(false);
        m_previous->setEnabled(false);
        return;
    }
    m_destroyed = QObject::connect(list, &QObject::destroyed, m_next, [this] { Set(nullptr); });
    m_next->setVisible(true);
    m_previous->setVisible(true);
    UpdateNavigationButtons();
}

int CardResultsList::SelectedRow() const
{
    if (!m_list || !m_list->model() || !m_list->selectionModel())
        return -1;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows(0);
    // A child's row number counts within its parent, so it would give a wrong position here.
    for (const QModelIndex& index : rows)
        if (!index.parent().isValid())
            return index.row();
    return -1;
}

bool CardResultsList::HasItems() const
{
    return m_list && m_list->model() && m_list->model()->rowCount() > 0;
}

void CardResultsList::UpdateNavigationButtons()
{
    const int row = SelectedRow();
    if (row < 0) {
        m_next->setEnabled(false);
        m_previous->setEnabled(false);
        return;
    }
    const int position = row + 1;
    const int count = m_list->model()->rowCount();
    m_next->setEnabled(position < count);
    m_previous->setEnabled(position > 1);
}

int32_t CardResultsList::Step(bool forward)
{
    if (!HasItems())
        return 0;
    QAbstractItemModel* model = m_list->model();
    const int count = model->rowCount();
    const int row = SelectedRow();
    int target = 0;
    if (row >= 0) {
        const int position = row + 1;
        // With 5 rows, forward from row 4 gives min(5, 6) - 1 = 4, so the selection stays.
        target = (forward ? std::min(count, position + 1) : std::max(1, position - 1)) - 1;
    }
    const QModelIndex index = model->index(target, 0);
    // Whole rows are selected because selectedRows reports a row when its full width is selected.
    m_list->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (row < 0)
        m_list->scrollTo(index);
    return ResultsItemNumber(index.data(ResultsItemKeyRole).toString());
}
