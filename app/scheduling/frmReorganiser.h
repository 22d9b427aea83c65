#pragma once
// The Song/Link Re-organiser: the songs (or links) of one category, or of all, that belong to no
// collection; the scheduler walks through them, listens to them on the cart players, and gives
// each a new category or type with one press of a button. The new values collect in a change list
// that OK writes, after a question, in one transaction with the items' deck moves (the data side is
// frmReorganiserModel); a failure writes nothing and keeps the list. Cancel or closing drops it.
//
// One window of its kind: the main window makes it once and calls LoadItems with the kind (0
// songs, 1 links). A change of kind empties the item list (it lists the other kind's items), while
// the change list keeps its rows, each written to the table its key names. OK refuses while a
// scheduling run is active.

#include "app/common/WindowInterfaces.h"
#include "app/scheduling/frmReorganiserModel.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QToolButton;
class QTreeView;
class clsSVDatabase;

class frmReorganiser : public QWidget, public iReorganiser {
    Q_OBJECT

public:
    // The number of category and type buttons (indexes 1 to 32).
    static constexpr int kButtons = 32;
    enum class ButtonColour { Face, Green, Yellow };

    // The window works on `database`, or on the program's open database when none is given.
    explicit frmReorganiser(QWidget* parent = nullptr, clsSVDatabase* database = nullptr);
    ~frmReorganiser() override;

    // A new window, deleting itself when closed (the program's maker).
    static frmReorganiser* MakeNew();

    // iReorganiser: the category list and the buttons for the kind (0 songs, 1 links), then shows
    // the window; the item list is filled by Display Items.
    void LoadItems(int16_t kind) override;

    // The buttons and the lists' item clicks (a row of the list's model).
    void cmdDisplayItems_Click();
    void cmdCategory_Click(int index);
    void cmdType_Click(int index);
    void lvwItems_ItemClick(int row);
    void lvwChanges_ItemClick(int row);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdPlayItem_Click();
    void cmdPlay_Click();
    void cmdSkip_Click();
    void cmdStop_Click();

    int16_t Kind() const { return m_kind; }
    bool AuditionMode() const { return m_audition; }
    ButtonColour CategoryColour(int index) const { return m_categoryColour[size_t(index)]; }
    ButtonColour TypeColour(int index) const { return m_typeColour[size_t(index)]; }
    // The number a button stands for (0: a hidden button).
    int32_t CategoryTag(int index) const { return m_categoryTag[size_t(index)]; }
    int32_t TypeTag(int index) const { return m_typeTag[size_t(index)]; }
    Reorganiser::ItemListModel* Items() const { return m_items; }
    Reorganiser::ItemListModel* Changes() const { return m_changes; }
    // The selected row of a list; -1 for none.
    int SelectedItemRow() const;
    int SelectedChangeRow() const;
    // Selects a row of the item list as a click does.
    void ClickItem(int row);

    QLabel* lblCategoriesDesc = nullptr;
    QComboBox* comboCategories = nullptr;
    QPushButton* cmdDisplayItems = nullptr;
    QLabel* lblItemsDesc = nullptr;
    QTreeView* lvwItems = nullptr;
    QToolButton* cmdPlayItem = nullptr;
    QToolButton* cmdPlay = nullptr;
    QToolButton* cmdSkip = nullptr;
    QToolButton* cmdStop = nullptr;
    std::array<QPushButton*, kButtons + 1> cmdCategory{};
    std::array<QPushButton*, kButtons + 1> cmdType{};
    QLabel* lblChangesDesc = nullptr;
    QTreeView* lvwChanges = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    clsSVDatabase& database() const;
    void loadItems(int16_t kind);
    QTreeView* makeList(const QString& name, Reorganiser::ItemListModel* model);
    void buildLayout();
    static void fitColumns(QTreeView* list);
    void setButtonColour(QPushButton* button, ButtonColour colour);
    void colour(bool type, int index, ButtonColour colour);
    void assign(bool type, int index);
    void selectRow(QTreeView* list, int row);
    void setAuditionButtons(bool enabled);
    // The cart number of a row's audio reference (0: none) and the player sounding it (0: none).
    int32_t cartOf(int row) const;
    int16_t playerOf(int row) const;
    void ejectSelected();

    clsSVDatabase* m_database = nullptr;
    Reorganiser::ItemListModel* m_items = nullptr;
    Reorganiser::ItemListModel* m_changes = nullptr;
    int16_t m_kind = -1;
    bool m_audition = false;
    bool m_itemsCopying = false;
    bool m_changesCopying = false;
    bool m_selecting = false;
    bool m_placed = false;
    std::array<int32_t, kButtons + 1> m_categoryTag{};
    std::array<int32_t, kButtons + 1> m_typeTag{};
    std::array<ButtonColour, kButtons + 1> m_categoryColour{};
    std::array<ButtonColour, kButtons + 1> m_typeColour{};
    // The cart the window last started or moved on a player, its position then and the time since
    // (the players tell no position).
    int16_t m_soundingPlayer = 0;
    int32_t m_soundingCart = 0;
    double m_soundingFrom = 0;
    QElapsedTimer m_soundingSince;
};
