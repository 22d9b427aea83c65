#pragma once
// The Search Results window: the songs or links of one search, in a list over one query
// (SearchResults::Model) with a tree of the categories, types and genders they hold at its left.
// A click on a tree node narrows the list to the node, as (search) AND (node), keeping the
// search's styles and missing-audio filters. The toolbar re-lists, hides the tree, plays, edits
// (the card's Prev and Next walk this list), shows the history, prints, exports to a pad or a
// CSV file, hands the selection to the mass changer, copies it to another station and deletes it.
// Every write is refused while a scheduling run is active; a listing is never started while one
// runs. Each search opens a window of its own.

#include "app/common/ChildWindowCommands.h"
#include "app/common/ItemDrag.h"
#include "app/common/SearchQuery.h"
#include "app/common/WindowInterfaces.h"
#include "app/library/SearchResultsModel.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class WindowSizeLimiter;

class frmSongLinkSearchResults : public QWidget, public ChildWindowCommands, public iSearchResults {
    Q_OBJECT
public:
    explicit frmSongLinkSearchResults(QWidget* parent = nullptr);
    ~frmSongLinkSearchResults() override;

    // The program's maker: a new window that deletes itself when closed.
    static frmSongLinkSearchResults* MakeNew();

    QSize sizeHint() const override;

    // iSearchResults
    void SetIsLink(bool link) override;
    void LoadResults(const SearchQuery& query, const SearchCondition& additional) override;
    bool IsLink() const { return m_link; }

    // Lists the stored search again (the toolbar's "refresh"); refused while a listing runs.
    void DisplayResults();
    bool DisplayingResults() const { return m_displaying; }

    // ChildWindowCommands
    bool CanPrint(bool& result) override;
    bool PrintInfo() override;
    bool EditItem() override;
    bool Deleteitem() override;
    bool ShowItemHistory() override;

    // The toolbar's buttons by key ("refresh", "tree", "play", ... "delete").
    QAction* Button(const QString& key) const;
    // Runs a toolbar button as its click does.
    void ClickButton(const QString& key);
    // The tree node of a key ("C0", "C5T3" ...); null when there is none.
    QTreeWidgetItem* Node(const QString& key) const;
    // Narrows the list to the node, as its click does.
    void ClickNode(const QString& key);
    // The condition of a node's key: Category, Type and Gender equal to the numbers after "C",
    // "T" and "G" (above 0); empty for a root.
    static SearchCondition NodeCondition(const QString& key);

    void SelectOnlyFocusedItem();
    void UpdateSelectedCount();
    int SelectedCount() const;
    // The focused row (-1 for none).
    int FocusedRow() const;
    // What a drag from the list carries: the focused result's key and its cart number as the tag.
    std::optional<ItemDrag::Item> DragItem() const;
    // Shows the main window's edit pop-up menu at the position, as a right-click does; the menu
    // shown (null when none is available).
    QMenu* ShowPopupMenu(const QPoint& globalPosition);
    // Sorts by the column as its header click does.
    void ColumnClick(int column);
    // Copies the selected rows to another station of the data folder.
    void CopySelectedToDatabase();
    // Exports the selected rows' carts to a new pad.
    void ExportSelectedToPad();
    void DeleteSelectedItems();
    void MassChangeSelected();
    void ExportToCSV();

    SearchResults::Model& Model() const { return *m_model; }
    // The shown width of a column (0: hidden), in pixels.
    int ColumnWidth(int column) const;
    QString StatusText() const;
    bool LoadingShown() const;

    QToolBar* toolButtons = nullptr;
    QTreeWidget* treeItems = nullptr;
    QTreeView* lvwItems = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* prgProgress = nullptr;
    QLabel* picLoading = nullptr;
    QTimer* tmrUpdateSelectedCount = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void applyModeWidths();
    void buildFullTree();
    void buildTreeFromRows();
    void listResults(bool narrowing);
    void showLoading(bool overTree);
    void hideLoading();
    void itemClicked();
    bool handleKey(QKeyEvent* event);
    void startDrag();
    void playAt(const QPoint& viewportPosition);
    void setColumnWidthTwips(int column, int twips);
    bool refusedWhileListing() const;
    bool writeRefused() const;
    QString csvFolder() const;
    void progressStart(int maximum, const QString& text);
    void progressEnd(const QString& completed);

    bool m_link = false;
    bool m_displaying = false;
    bool m_narrowing = false;
    bool m_hasQuery = false;
    SearchQuery m_query;
    SearchCondition m_additional;
    SearchResults::Model* m_model = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_csvFile;
    QPoint m_pressPosition;
    bool m_pressed = false;
    WindowSizeLimiter* m_limiter = nullptr;
    QWidget* m_body = nullptr;
    // Each column's designed width in pixels (0: hidden), by which the shown ones share the list's room.
    std::vector<int> m_designedWidths;
};
