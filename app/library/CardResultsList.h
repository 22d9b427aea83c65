#pragma once
// The results list an item card steps through with Prev and Next: a tree view the card does not
// own, held weakly, whose top-level rows carry their ResultsItemKey in column 0 under
// ResultsItemKeyRole. The buttons are shown while a list is set and hidden when it goes; they are
// enabled by the position of the list's selected row.

#include <QPointer>
#include <QTreeView>

#include <cstdint>

class QPushButton;

class CardResultsList {
public:
    CardResultsList(QPushButton* previous, QPushButton* next);

    // A list shows both buttons and updates them; none (or a list that is destroyed later) hides
    // and disables them.
    void Set(QTreeView* list);
    QTreeView* List() const { return m_list.data(); }
    // Next enabled while the selected row's 1-based position is below the count, Previous while
    // it is above 1; both disabled without a list or a selected row.
    void UpdateNavigationButtons();
    // Whether a list with at least one row is set.
    bool HasItems() const;
    // Moves the selection: with none selected, the first row (scrolled into view); otherwise one
    // row on (forward) or back, held within the list. The item number of the new row's key (0 when
    // it holds none).
    int32_t Step(bool forward);
    // The selected row (-1 for none).
    int SelectedRow() const;

private:
    QPushButton* m_previous;
    QPushButton* m_next;
    QPointer<QTreeView> m_list;
    QMetaObject::Connection m_destroyed;
};
