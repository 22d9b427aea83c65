#pragma once
// The clock editor window: one clock (a ClockModel, the window's only storage) shown in a grid of
// its 99 entries with a Basic, Advanced or Full view, the header boxes above it, the item tree or
// the basic buttons on the left, the statistics below, and OK, Cancel, Delete and Clear. Cells are
// edited in place by editing controls placed over them (or by dialogs and toggles); entries are
// inserted, removed and cleared by the soft buttons, the keys, the lent pop-up menu and drops.
//
// Its members are defined in one source file per area:
//   frmClock.cpp          creation and set-up, layout and frame, keys, save, delete, close;
//   frmClockGrid.cpp      the grid's rows (UpdateDisplay), its columns and views, the column chooser;
//   frmClockEditors.cpp   the in-grid editors (grdClock_Click) and the value controls' handlers;
//   frmClockCommands.cpp  insert, remove, the grid's keys and menu, drops, the soft buttons.

#include "app/clocks/ClockModel.h"
#include "app/common/ChildWindowCommands.h"
#include "app/common/ItemDrag.h"
#include "app/common/SaveQuestion.h"
#include "app/common/WindowInterfaces.h"

#include <QComboBox>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class ClockGridModel;
class ClockItemTree;
class ClockStatisticsPanel;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTabBar;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class WindowSizeLimiter;
class clsSVDatabase;

// A drop-down box that tells its owner when its list is about to open (ComboInfo fills it then).
class ClockDropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> DropDown;
    // The list that opens shows the typed entry; finding it there is not a choice of the user's.
    void showPopup() override
    {
        if (DropDown)
            DropDown();
        const QVariant tag = property("Tag");
        setProperty("Tag", QStringLiteral("1"));
        QComboBox::showPopup();
        setProperty("Tag", tag);
    }
};

class frmClock : public QWidget,
                 public ChildWindowCommands,
                 public iClockEditor,
                 public iRecordEditor,
                 public iUnsavedWork {
    Q_OBJECT
public:
    // Grid columns.
    enum Column : int {
        colNumber = 0,
        colItemType = 1,
        colInfo = 2,
        colCategory = 3,
        colType = 4,
        colDescription = 5,
        colCharacteristic1 = 6, // 6..10
        colGenders = 11,
        colStyles = 12,
        colYear = 13,
        colHEnd = 14,
        colHState = 15,
        colD = 16,
        colF = 17,
        colE = 18,
    };
    static constexpr int kColumns = 19;
    static constexpr int kDesignWidth = 8300;  // twips, the basic buttons' minimum width
    static constexpr int kTreeWidth = 9800;    // twips, the tree's minimum width
    static constexpr int kMinHeight = 6765;    // twips
    static constexpr int kDesignHeight = 7200; // twips
    static constexpr int kMaxWidth = 99000;    // twips
    static constexpr int kMaxHeight = 12000;   // twips
    static const QString kDefaultColumns;      // "YYYYYYYYYY       Y"

    // Works on the given open database, or on the program's open database when none is given.
    // The set-up runs here; when it fails it is reported and SetUpFailed() answers true.
    explicit frmClock(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);
    ~frmClock() override;

    // A new window, set up and deleting itself when closed; null when the set-up failed (it was
    // reported). The program's maker of clock editors.
    static frmClock* MakeNew();
    bool SetUpFailed() const { return m_setUpFailed; }

    // iClockEditor.
    void LoadClock(const QString& Reference) override;
    // iRecordEditor: the clock as loaded or last saved.
    QString EditedRecord() const override { return m_clock.StoredReference(); }

    // iUnsavedWork: the clock's save question on a change.
    int AskAboutUnsavedWork() override;
    void DropUnsavedWork() override { m_unsavedDropped = true; }

    // ChildWindowCommands.
    bool EditEntry() override;
    bool InsertLine() override;
    bool RemoveEntry() override;
    bool ClearEntry() override;

    // Checks and writes the clock (False when a check, the run flag, the replace question or the
    // database stopped it).
    bool SaveClock();
    void Beenedited(bool edited);
    ClockModel& Clock() { return m_clock; }
    const ClockModel& Clock() const { return m_clock; }

    // The grid: row 1..99, or 0 and less for every row.
    void UpdateDisplay(int lineNumber);
    void SetColumnProperties(int columnNumber, const QString& caption, int columnWidth, Qt::Alignment alignment);
    void ApplyViewColumns();
    void SizeDescriptionColumn();
    // The column widths in twips as set (0 = hidden).
    int ColumnWidthTwips(int column) const;
    int StandardColumnWidth(int column) const { return m_standardWidths[static_cast<size_t>(column)]; }
    int ViewMode() const { return m_viewMode; }
    const QString& AdvancedViewColumns() const { return m_advancedViewColumns; }
    bool ItemTreeShown() const { return m_itemTreeShown; }
    void UpdateStatistics();
    // The window became the active one: the statistics are worked out afresh.
    void Activated();

    // The grid's current cell and the other end of its selection (rows 1..99, 0 for none).
    int Row() const;
    int RowSel() const;
    int Col() const;
    int ColSel() const;
    // Makes the cell current and selects from it to (rowSel, colSel) (the same cell by default).
    void SelectCell(int row, int column, int rowSel = -1, int colSel = -1);

    // The in-grid editing (frmClockEditors.cpp).
    void grdClock_Click();
    // Closes the editing control (and its list); the grid takes the focus, unless `focusStays`:
    // the focus has gone to another control of the window (a button being pressed), which keeps it.
    void ClearUserEdits(bool focusStays = false);
    int LastEditColumn() const { return m_lastEditColumn; }
    int LastEditRow() const { return m_lastEditRow; }
    // The one editing control shown, or null.
    QWidget* VisibleEditor() const;

    // What a drop of the item onto the grid inserts (frmClockCommands.cpp); nothing when the drop
    // inserts nothing (a box may have said why).
    std::optional<ClockEntry> EntryOfDrop(const ItemDrag::Item& item);
    // The drop itself at the current row.
    void DropItem(const ItemDrag::Item& item);

    // The buttons of the left panels.
    void sftAddItem_Click(int index);
    void sftDeleteItem_Click();
    void sftDisplayTree_Click();
    void sftDisplayBasic_Click();
    void tbsDisplay_Click();
    void cmdSelectColumns_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdClear_Click();

    WindowSizeLimiter* SizeLimiter() const { return m_limiter; }
    // The frame drawn on the main panel (kept until the panel's size or left panel changes).
    const QPixmap& FramePixmap() const { return m_frame; }

    // Controls, named as the window's designers named them.
    QWidget* picMain = nullptr;
    QWidget* picClockInfo = nullptr;
    QLabel* lblReference = nullptr;
    QLineEdit* txtReference = nullptr;
    QLabel* lblTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* lblOptions = nullptr;
    QCheckBox* chkAutoFade = nullptr;
    QLabel* lblPlayoutMode = nullptr;
    QComboBox* comboPlayoutMode = nullptr;
    QPushButton* cmdSelectColumns = nullptr;
    QWidget* picBasicButtons = nullptr;
    std::array<QToolButton*, 6> sftAddItem{};
    QToolButton* sftDeleteItem = nullptr;
    QToolButton* sftDisplayTree = nullptr;
    QWidget* picFullButtons = nullptr;
    ClockItemTree* treeItems = nullptr;
    QToolButton* sftDisplayBasic = nullptr;
    QWidget* tbsDisplay = nullptr;     // the strip's page area and its tab row
    QTabBar* tbsDisplayTabs = nullptr; // the tab row ("Basic", "Advanced", "Full") at its bottom
    QWidget* picClock = nullptr;
    QTableView* grdClock = nullptr;
    ClockGridModel* grdClockModel = nullptr;
    ClockStatisticsPanel* picStatistics = nullptr;
    QWidget* picWindowButtons = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The editing controls (hidden while no edit is under way).
    QComboBox* comboEntryType = nullptr;
    ClockDropDownCombo* ComboInfo = nullptr;
    QComboBox* comboSongCats = nullptr;
    QComboBox* comboLinkCats = nullptr;
    QComboBox* comboSongTypes = nullptr;
    QComboBox* comboLinkTypes = nullptr;
    QComboBox* comboGeneral = nullptr;
    QComboBox* comboReference = nullptr;
    QLineEdit* txtEntry = nullptr;
    QLineEdit* mtxtInfo = nullptr;

    // The designed size of a new window (the tree's width when it opens with the tree).
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class ClockMainPanel;

    // frmClock.cpp
    void buildControls();
    // buildControls' parts, in the order the controls are made.
    void buildClockInfo();
    void buildItemButtons();
    void buildDisplayTabs();
    void buildClockGrid();
    void buildWindowButtons();
    void connectControls();
    void Form_Load();
    void fillLists();
    void layoutWindow();
    void layoutMainPanel();
    void layoutHeader();
    void layoutBasicButtons();
    void layoutTreePanel();
    void layoutButtonsRow();
    void paintFrame(int width, int height);
    void setMinimumWidthTwips(int twips);
    int openingWidth(bool tree) const;
    void showHeader();
    void updateCaption();
    void storeColumnChoice();
    bool askToSaveOnClose();
    void watchKeys(QWidget* widget);
    bool windowKey(QKeyEvent* event);
    clsSVDatabase* database() const;

    // frmClockGrid.cpp
    void showColumn(int column, int twips);
    void drawRow(int row);
    // drawRow's steps: the cells emptied, the texts of the entry's kind, the cells that apply lit.
    void resetRow(int r, int32_t kind);
    void fillRowText(int r, const ClockEntry& e, int32_t kind, clsSVDatabase* db);
    void fillAbsoluteTimeText(int r, const ClockEntry& e);
    // The primary playout system's time descriptions (from element 1); none when it has none or
    // fails to give them.
    static QStringList primaryTimeDescriptions();
    void fillItemText(int r, const ClockEntry& e, int32_t kind, clsSVDatabase* db);
    void fillHardwareText(int r, const ClockEntry& e);
    void lightRow(int r, const ClockEntry& e, int32_t kind, clsSVDatabase* db);
    void lightItemColumns(int r, const ClockEntry& e, int32_t kind, clsSVDatabase* db);
    // A description read from the database; the fallback, once reported, when the read fails.
    QString lookupText(const std::function<QString()>& read, const QString& fallback);
    QString cartDescription(const ClockEntry& entry);
    QString songDescription(double number);
    QString linkDescription(double number);
    QString hardwareDescription(double number);
    QString showRulesDescription(const QString& reference);

    // frmClockEditors.cpp
    void buildEditors();
    void placeControl(QWidget* control, int row, int column, bool takeHeight, int width = -1);
    void showControl(QWidget* control, bool openList);
    void snapshotKindList();
    void selectItemData(QComboBox* box, int32_t value, bool blankFirst);
    bool tagSet(const QWidget* control) const;
    void commitSelection(QComboBox* control);
    void applyCommit(QComboBox* control, int row, ClockEntry& entry);
    void txtEntry_Change();
    void mtxtInfo_Change();
    void ComboInfo_DropDown();
    void openAutoHook(int row);
    void openCommand(int row);
    void openAudioPick(int row);
    void openMultiChoice(int row, int column);
    // grdClock_Click's editors of a column, for the entry of that row.
    void editInfo(int row, const ClockEntry& e);
    void editMaskedInfo(int row, const QString& mask, const QString& text);
    void editReference(int row, const ClockEntry& e, const QStringList& names, int width);
    void editCategory(int row, const ClockEntry& e);
    void editType(int row, const ClockEntry& e);
    // The station's show rules sets, by reference, from element 1 as the playout system's lists.
    QStringList showRulesReferences();
    bool editorKey(QWidget* control, QKeyEvent* event);
    void storeEntry(int row, const ClockEntry& entry);

    // frmClockCommands.cpp
    bool clockFull();
    void InsertEntry(const ClockEntry& entry);
    void EditFormat();
    bool grdClock_KeyDown(QKeyEvent* event);
    bool grdClock_KeyPress(QKeyEvent* event);
    void grdClock_MouseDown(QMouseEvent* event);
    void toggleEFlag();
    void setPopupStates(QMenu* menu);
    void animateRow(int row, int from, int to);
    std::optional<ClockEntry> entryOfTreeKey(const QString& key);

    clsSVDatabase* m_database = nullptr;
    WindowSizeLimiter* m_limiter = nullptr;
    ClockModel m_clock;
    ClockEntry m_emptyEntry{};
    std::array<int, kColumns> m_standardWidths{};
    std::array<int, kColumns> m_widths{}; // twips
    QString m_advancedViewColumns;
    int m_viewMode = 0;
    bool m_itemTreeShown = false;
    int m_minWidthTwips = kDesignWidth;
    int m_lastEditColumn = 0;
    int m_lastEditRow = 0;
    // The entries of the selected rows as the kind list found them when it opened.
    std::vector<std::pair<int, ClockEntry>> m_kindListEntries;
    QPixmap m_frame;
    bool m_setUpFailed = false;
    bool m_clearing = false;
    bool m_showingHeader = false;
    bool m_columnChoiceStored = false;
    bool m_lookupFailureReported = false;
    bool m_closing = false;
    bool m_unsavedDropped = false;
    bool m_keptInside = false;
};
