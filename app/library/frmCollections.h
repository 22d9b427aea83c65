#pragma once
// The Collections window ("Collections and Groups"): song collections (tab 0), link collections
// (tab 1) and artist groups (tab 2). Each collection tab chooses a collection, lists its members
// by title, keeps its "Search entire Collection when scheduling" flag, makes (through the
// new-collection dialog), renames and deletes collections, removes members, opens a member's card
// and takes members dropped from the program's item lists and audio lists (ItemDrag data). The
// artist groups tab lists the groups and a group's artists, adds, renames and deletes groups, takes
// an artist out of a group and opens an artist in the information browser.
//
// Any number may be open, each with its own cursors and state; each registers in the program's
// open windows as an iCollectionsWindow while it exists, which is how the new-collection dialog,
// the deck refresh and the information browser reach it. Every change is written when it is made
// and refused while a scheduling run is active. A right-click on a member list lends the main
// window's "mnuPopupEdit" menu: Edit Item opens the member (EditItem), Delete Item removes it
// (Deleteitem).
//
// The source files: frmCollections.cpp (the frame: controls, layout, load, keys, drops and
// menus), frmCollectionsTabs.cpp (the two collection tabs), frmCollectionsGroups.cpp (the artist
// groups tab).

#include "app/common/ChildWindowCommands.h"
#include "app/common/ItemDrag.h"
#include "app/common/OpenWindows.h"
#include "app/common/WindowInterfaces.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class clsSVDatabase;

namespace jet {
class Recordset;
}

class frmCollections : public QWidget, public iCollectionsTabs, public iCollectionsWindow, public ChildWindowCommands {
    Q_OBJECT

public:
    // The most members a collection lists, and a group holds.
    static constexpr int kSlots = 50;
    // The most characters a collection's or a group's name takes.
    static constexpr int kMaxNameLength = 200;

    // The window works on `database`, or on the program's open database when none is given. It
    // loads at once: both collection tabs and the groups are listed, tab 0 is shown.
    explicit frmCollections(QWidget* parent = nullptr, clsSVDatabase* database = nullptr);
    ~frmCollections() override;

    // A new window, loaded, registered and deleting itself when closed (the program's maker).
    static frmCollections* MakeNew();

    // iCollectionsTabs
    void SetDisplayTab(int32_t tab) override;
    void SelectEntry(int32_t tab, int32_t number) override;

    // iOpenWindow / iCollectionsWindow
    void ShowWindow() override;
    void BringToFront() override;
    void CloseWindow() override;
    int32_t SelectedTab() const override;
    // Lists the chosen collection's members of tab t (0 songs, 1 links).
    void DisplayCollection(int32_t tab) override;
    void LoadCollections(int32_t tab) override;
    void LoadArtistGroups() override;
    // Lists the artists of the chosen group.
    void DisplayArtistGroup();

    // ChildWindowCommands: the member (or artist) chosen in the list of the tab shown.
    bool EditItem() override;
    bool Deleteitem() override;

    // The commands of a collection tab t.
    void chkSearchEntireCollection_Click(int t);
    void cmdAddCollection_Click(int t);
    void cmdRenameCollection_Click(int t);
    void cmdDeleteCollection_Click(int t);
    void cmdRemoveItem_Click(int t);
    void listItems_DblClick(int t);
    // A drop of `item` on the member list of tab t.
    void listItems_DragDrop(int t, const ItemDrag::Item& item);

    // The commands of the artist groups tab.
    void cmdAddArtistGroup_Click();
    void cmdRenameArtistGroup_Click();
    void cmdDeleteArtistGroup_Click();
    void cmdRemoveArtistFromArtistGroup_Click();
    void listArtistGroupArtists_DblClick();

    // Lends the main window's edit menu for the list under a right-click; the menu shown, or null
    // when the main window lends none.
    QMenu* ShowPopupMenu(QListWidget* list, const QPoint& globalPosition);

    // The number of the chosen entry of a collection list, a member list, the group list or the
    // artist list; 0 when none is chosen.
    int32_t ChosenCollection(int t) const;
    int32_t ChosenMember(int t) const;
    int32_t ChosenGroup() const;
    int32_t ChosenArtist() const;

    // The Category of the collection last displayed on each collection tab; 0 before any.
    std::array<int16_t, 2> CollectionCategory{};

    QTabWidget* tbsDisplay = nullptr;
    std::array<QWidget*, 3> tabPages{};
    // Tab t of the two collection tabs.
    std::array<QLabel*, 2> lblCollection{};
    std::array<QComboBox*, 2> comboCollection{};
    std::array<QPushButton*, 2> cmdRenameCollection{};
    std::array<QToolButton*, 2> cmdAddCollection{};
    std::array<QToolButton*, 2> cmdDeleteCollection{};
    std::array<QGroupBox*, 2> fraCollectionInfo{};
    std::array<QLabel*, 2> lblCategoryDesc{};
    std::array<QLabel*, 2> lblCategory{};
    std::array<QLabel*, 2> lblItems{};
    std::array<QListWidget*, 2> listItems{};
    std::array<QCheckBox*, 2> chkSearchEntireCollection{};
    std::array<QPushButton*, 2> cmdRemoveItem{};
    // The artist groups tab.
    QLabel* lblArtistGroup = nullptr;
    QComboBox* comboArtistGroups = nullptr;
    QPushButton* cmdRenameArtistGroup = nullptr;
    QToolButton* cmdAddArtistGroup = nullptr;
    QToolButton* cmdDeleteArtistGroup = nullptr;
    QGroupBox* fraArtistGroupInfo = nullptr;
    QLabel* lblArtistGroupArtists = nullptr;
    QListWidget* listArtistGroupArtists = nullptr;
    QPushButton* cmdRemoveArtistFromArtistGroup = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCollectionTab(int t);
    void buildGroupsTab();
    void layoutControls();
    void Form_Load();

    clsSVDatabase& database() const;
    void UpdateCollectionButtons(int t);
    void UpdateArtistGroupButtons();
    // The window's cursor of tab t (or of the groups) on the row of that number; null when there
    // is no such row. Engine failures reach the caller.
    jet::Recordset* seekCollection(int t, int32_t number);
    jet::Recordset* seekGroup(int32_t number);
    // Adds the dropped song or link to the chosen collection of tab t.
    void addDroppedItem(int t, int32_t itemNumber);
    // Chooses the entry of a collection or group list whose number is `number`, displaying it.
    void chooseCollection(int t, int32_t number);
    void chooseGroup(int32_t number);
    void setListEnabled(QListWidget* list, bool enabled);
    void openInformationBrowser(int32_t artistNumber);

    clsSVDatabase* m_database = nullptr;
    // The window's own cursors: the two collection tables (clones of the shared cursors) and the
    // artist groups table, on their Main index.
    std::array<std::unique_ptr<jet::Recordset>, 2> m_collections;
    std::unique_ptr<jet::Recordset> m_groups;
    // Set while the window itself sets the flag boxes or fills a list, so that no handler runs.
    bool m_settingFlag = false;
    bool m_filling = false;
    QMdiSubWindow* m_subWindow = nullptr;
    bool m_placed = false;
};
