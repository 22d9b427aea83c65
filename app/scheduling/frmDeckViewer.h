#pragma once
// The Deck Viewer: the deck of one song or link category in the order the scheduler walks it, a
// row a song, link or collection with its type, run dates, test counters, place in the deck and
// number (the four optional columns as the station's display settings say when the window
// opens). Any number may be open, of either kind; each registers as an iDeckViewerWindow while it
// exists, so Sonavel_FN::RefreshDeckWindows lists it again whenever its deck changes.
//
// The user shuffles the deck, moves the selected row to the top, a quarter or the bottom through
// the main window's "mnuDeckView" menu, opens its card or collection, shows its history, drags it
// out (ItemDrag data of the source "lvwitems") and drops songs, links, collections, audio items and
// log entries onto the window to move them into the category shown. The changes are the deck
// routines of the open database; each refuses while a scheduling run is active, and nothing is
// written while the window shows no category.
//
// The source files: frmDeckViewer.cpp (controls, layout, listing, sorting, keys) and
// frmDeckViewerActions.cpp (the actions on the rows, the menu, drags and drops); the list's model
// is frmDeckViewerModel.

#include "app/common/ChildWindowCommands.h"
#include "app/common/ItemDrag.h"
#include "app/common/OpenWindows.h"
#include "app/common/WindowInterfaces.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QMdiSubWindow;
class QPushButton;
class QTreeView;
class WindowSizeLimiter;
class clsSVDatabase;

namespace DeckViewer {
class DeckListModel;
}

class frmDeckViewer : public QWidget, public iDeckViewerWindow, public iDeckDisplay, public ChildWindowCommands {
    Q_OBJECT

public:
    // The window works on `database`, or on the program's open database when none is given. It
    // loads at once; DisplayDeck gives it its kind.
    explicit frmDeckViewer(QWidget* parent = nullptr, clsSVDatabase* database = nullptr);
    ~frmDeckViewer() override;

    // A new window, loaded, registered and deleting itself when closed (the program's maker).
    static frmDeckViewer* MakeNew();

    // iDeckDisplay: sets the kind, lists the categories that have a description and lists the
    // first one's deck.
    void DisplayDeck(bool LinkDeck) override;

    // iOpenWindow / iDeckViewerWindow.
    void ShowWindow() override;
    void BringToFront() override;
    void CloseWindow() override;
    bool LinkDeck() const override { return m_linkDeck; }
    int16_t CurrentCategory() const override { return m_currentCategory; }
    // Lists the deck of the category chosen again, keeping the selected row (or the row that an
    // action named) selected and in view. A failed query is reported once and leaves the list
    // empty.
    void DisplayResults() override;

    // ChildWindowCommands: the selected row's card or collection, its history, and its move to
    // NewPosition percent of the deck (0 the top, 100 the bottom).
    bool EditItem() override;
    bool ShowItemHistory() override;
    bool MoveToPosition(int16_t& NewPosition) override;

    // "Shuffle Deck": asks, then shuffles the deck shown and lists every deck of the kind again.
    void cmdShuffle_Click();
    // A click of a column header (its model column): sorts by it, the direction reversed when it
    // is the column sorted by already.
    void ColumnClick(int column);
    // A choice of another category (the list's click and key press).
    void comboCategory_Click();

    // A drop of `item` on the window, its label, its list or its category list.
    void DropItem(const ItemDrag::Item& item);
    // What a drag of the selected row carries; none when no row is selected.
    std::optional<ItemDrag::Item> DragData() const;
    // Lends the main window's deck menu for the selected row at the point; the menu shown, or null
    // when no row is selected or the main window lends none.
    QMenu* ShowPopupMenu(const QPoint& globalPosition);

    // The key of the selected row; empty when none is selected.
    QString SelectedKey() const;
    // Selects the row of that key (compared without regard to case) and scrolls it into view;
    // false when the list holds none.
    bool SelectKey(const QString& key);
    DeckViewer::DeckListModel* Model() const { return m_model; }
    // The deck item number the next listing selects (negative for a collection).
    int32_t SelectedItemNumber() const { return m_selectedItemNumber; }

    // The size the window opens at (its frame, in the main window's area, takes it from here).
    QSize sizeHint() const override { return m_designedSize.isValid() ? m_designedSize : QWidget::sizeHint(); }

    QLabel* lblCategory = nullptr;
    QComboBox* comboCategory = nullptr;
    QPushButton* cmdShuffle = nullptr;
    QTreeView* lvwItems = nullptr;
    WindowSizeLimiter* HWndGrab1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    clsSVDatabase& database() const;
    void layoutControls();
    // The width each shown column needs for its header and every row's text, in pixels.
    void measureTexts();
    void widenToTexts();
    void startDrag();
    // The item move and collection move of a drop.
    void dropCollection(bool songCollection, int32_t collectionNumber);
    void dropItem(bool song, int32_t itemNumber);
    // Whether a handler may write: a category is shown and no scheduling run is active (which is
    // told).
    bool mayWrite() const;

    clsSVDatabase* m_database = nullptr;
    DeckViewer::DeckListModel* m_model = nullptr;
    bool m_linkDeck = false;
    int16_t m_currentCategory = 0;
    int32_t m_selectedItemNumber = 0;
    bool m_filling = false;
    bool m_widened = false;
    std::array<int, 15> m_designedWidths{};
    std::array<int, 15> m_neededWidths{};
    bool m_placed = false;
    bool m_dragging = false;
    QMdiSubWindow* m_subWindow = nullptr;
    QSize m_designedSize;
};
