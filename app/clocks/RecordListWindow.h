#pragma once
// What the clock list and the assignment grid list share: a child window of the main window with
// a toolbar, a list of records (one row a record, its text the record's reference, its key the
// reference followed by "r") and a status bar of two panels with a progress bar over the second.
// The rows are read again on every activation of the window. Toolbar buttons tagged "edit" are
// enabled exactly while the clicked row is selected; a one-shot 250 ms timer shows the number of
// selected rows in the first panel after the last row click. Commands that act on one record act on
// the current row (the list's current index), the multi-delete on every selected row. The window
// sees key presses before its controls (Ctrl+F4 closes it, F5 refreshes, Enter edits).
//
// A list window says what it lists through the hooks below and its texts; the window answers
// EditItem, Deleteitem, CopyItem, CanPrint and PrintInfo of the main window's commands. Copies,
// deletes (and whatever else writes) are refused while a scheduling run is active.

#include "app/common/ChildWindowCommands.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QStandardItem;
class QStandardItemModel;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeView;
class WindowSizeLimiter;

class RecordListWindow : public QWidget, public ChildWindowCommands {
    Q_OBJECT
public:
    // The texts a list window shows; "%1" stands for a reference where a text holds one.
    struct Texts {
        QString Caption;
        QString Selected;       // after the count: " Clock(s) selected."
        QString NoneSelected;   // "No Clocks selected"
        QString DeleteQuestion; // one record
        QString DeleteAllQuestion;
        QString Deleting;     // the progress text, alone and before each deleted reference
        QString DeletingEach; // before each deleted reference when it differs (empty: Deleting)
        QString Deleted;      // after the count of deleted records
        QString CopyTitle;    // the input box
        QString CopyPrompt;
        int32_t CopyMaxLength = 8;
        QString CopyNoName;
        QString CopyOntoItself;
        QString PrintTitle;
        QString Printed;      // before the printer's name
        QString PrintProblem; // before the printer's name, " : " and the error
    };

    // The role of the rows' keys (the reference followed by "r").
    static constexpr int KeyRole = Qt::UserRole + 1;
    // The role the list sorts by: the shown text without regard to case.
    static constexpr int SortRole = Qt::UserRole + 2;
    // The count timer's interval, in milliseconds.
    static constexpr int CountDelay = 250;

    ~RecordListWindow() override;

    // ChildWindowCommands.
    bool EditItem() override;
    bool Deleteitem() override;
    bool CopyItem() override;
    bool CanPrint(bool& result) override;
    bool PrintInfo() override;

    // Reads the records again and refills the list; only the current row's selection survives.
    void DisplayResults();

    // The row-click handling of a row (0-based): the buttons tagged "edit" take the row's
    // selected state, the first panel is cleared and the count timer restarted.
    void ItemClick(int row);
    // The count timer's end: stops it and, while no progress shows, shows the count.
    void tmrUpdateSelectedCount_Timer();
    void UpdateSelectedCount();
    // Clears the selection of every selected row but the current one.
    void SelectOnlyFocusedItem();
    // Asks, then deletes every selected record with progress and says how many went.
    void DeleteSelectedItems();
    // A click on the heading of a column: the current sort column reverses its order, another
    // column becomes the sort column in the order last used.
    void ColumnClick(int column);
    // The toolbar's button of that key, as a click on it.
    void ButtonClick(const QString& key);
    // The right mouse button released over the list: the main window's edit pop-up menu with the
    // entries this window offers, shown at the global position (not waiting for it). The menu, or
    // null when the main window lends none.
    QMenu* ShowPopupMenu(const QPoint& globalPosition);

    // What the window shows.
    int RowCount() const;
    QString CurrentReference() const; // empty without a current row
    QStringList SelectedReferences() const;
    QString RowText(int row, int column) const;
    QString StatusText() const;
    QAction* Button(const QString& key) const;
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    QToolBar* toolButtons = nullptr;
    QTreeView* list = nullptr;
    QStandardItemModel* rows = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Panel1 = nullptr;
    QLabel* Panel2 = nullptr;
    QProgressBar* prgProgress = nullptr;
    QTimer* tmrUpdateSelectedCount = nullptr;
    WindowSizeLimiter* HWndGrab1 = nullptr;
    // The one-line note between the toolbar and the list, when the window has one (setNote).
    QLabel* lblDefault = nullptr;

protected:
    // listName: the list's control name. The window is laid out at its designed inner size
    // (twips); the user can make its outer size no smaller than the minimum given (twips) and no
    // larger than 30000 twips either way.
    RecordListWindow(const Texts& texts, const QString& listName, int designWidthTwips, int designHeightTwips,
                     int minWidthTwips, int minHeightTwips, QWidget* parent);

    // ---- What each list window provides.
    // Appends one row a record to `rows`, in the records' order (addRow).
    virtual void readRows() = 0;
    // Opens the record in its editor window.
    virtual void openRecord(const QString& reference) = 0;
    // Deletes (copies) through the database; false after a failure the database reported.
    virtual bool deleteRecord(const QString& reference) = 0;
    // One record of the multi-delete: false after a reported failure (the walk stops there);
    // counted says whether the record counts as deleted. By default deleteRecord, every record
    // counted.
    virtual bool deleteCounted(const QString& reference, bool& counted)
    {
        counted = true;
        return deleteRecord(reference);
    }
    // Whether a delete of these records (the current one, or the selected ones) is refused before
    // anything is asked; the window says why itself. By default nothing is refused.
    virtual bool deleteRefused(const QStringList& references)
    {
        (void)references;
        return false;
    }
    // The question before the current record is deleted; by default the texts' DeleteQuestion.
    virtual QString deleteQuestion(int row) const
    {
        (void)row;
        return m_texts.DeleteQuestion;
    }
    virtual bool copyRecord(const QString& source, const QString& destination) = 0;
    // The buttons beyond the shared ones; true when the key was one of them.
    virtual bool extraButton(const QString& key)
    {
        (void)key;
        return false;
    }
    // The reference a copy is stored under, from the text typed for it; the checks and the copy
    // use it. By default the text as typed.
    virtual QString copiedReference(const QString& typed) const;
    // Whether a button acts while the list holds no row.
    virtual bool actsOnEmptyList(const QString& key) const
    {
        (void)key;
        return false;
    }
    // Whether the pop-up menu's "Set as Default" is offered.
    virtual bool offersSetAsDefault() const { return false; }
    // The columns' widths after a resize: by default the last column takes what the others leave.
    virtual int fillingColumn() const;

    // Puts a one-line note between the toolbar and the list (lblDefault).
    void setNote(const QString& text);
    // Adds a toolbar button (after a separator).
    QAction* addButton(const QString& key, const QString& toolTip, const QString& picture, bool editTag, bool enabled);
    // The columns: heading and width at load in twips (0: what the list leaves over, as the
    // filling column).
    struct Column {
        QString Key;
        QString Heading;
        int WidthTwips = 0;
    };
    void setColumns(const std::vector<Column>& columns);
    // Appends a row: the reference and the other columns' texts. The first column's item.
    QStandardItem* addRow(const QString& reference, const QStringList& texts);
    // The list's width in twips.
    int listWidthTwips() const;
    // Gives every column the width its heading and texts need, the filling column what is left.
    void fitColumns();
    // True while the list is being refilled (changes of the rows are no user's then).
    bool filling() const { return m_filling; }
    const Texts& texts() const { return m_texts; }

    // The designed inner size, which a sub-window of the main window's area takes.
    QSize sizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Activate();
    void Form_Resize();
    void placeProgress();
    // Widens the window (within its bounds and the main window's area) as far as its columns
    // need, the first time the list is filled.
    void growToColumns();
    void watchSubWindow();
    void closeWindow();
    QString rowKey(int row) const;
    int rowOfKey(const QString& key) const;
    void setProgressShown(bool shown);

    Texts m_texts;
    QSize m_designSize;
    bool m_filling = false;
    bool m_placedInside = false;
    bool m_grown = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_designedWidths; // twips; 0 for the filling column
    QMdiSubWindow* m_watched = nullptr;
};
