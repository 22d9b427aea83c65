#pragma once
// The Schedule Viewer: the day logs of one day, the scheduled log (LOG) in lvwLog and the play
// log (PLY) in lvwPlayedLog, one row per record in file order, on the tabs "Scheduled Log",
// "Played Log" and "Both". A toolbar with the date and hour boxes loads another day; the rows
// open their items, explain empty slots, select similar rows, open histories, play audio and
// print. Any number may be open; each registers in the program's open windows.
//
// While a day is shown the window holds its LOG open read-write and its PLY open, both under the
// shared lock, so a writer that needs the day alone (a merge into it) is refused. A load that
// finds no file of a kind closes the handle of the day shown before. A file that cannot be opened,
// or that ends in a part record, is reported, and its rows (as far as they could be read) are
// shown read-only: nothing that would change the day is offered on them.
//
// Sources: frmScheduleViewer.cpp (the frame, toolbar, navigation and tabs),
// frmScheduleViewerLoad.cpp (loading a day), frmScheduleViewerEntries.cpp (what the rows open and
// the pop-up menu), frmScheduleViewerPrint.cpp (printing).

#include "app/common/ChildWindowCommands.h"
#include "app/common/ItemDrag.h"
#include "app/common/OpenWindows.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/RecordFile.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QStackedLayout;
class QStatusBar;
class QTabBar;
class QToolBar;
class QTimer;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class ScheduleViewerModel;
class WindowSizeLimiter;
class cPrinting;
namespace Sonavel_LogFiles {
struct DayLogEditResult;
}

class frmScheduleViewer : public QWidget, public iScheduleViewerWindow, public ChildWindowCommands {
    Q_OBJECT
public:
    explicit frmScheduleViewer(QWidget* parent = nullptr);
    ~frmScheduleViewer() override;

    // A new window, loaded, registered and deleting itself when closed (the program's maker).
    static frmScheduleViewer* MakeNew();

    // iOpenWindow / iScheduleViewerWindow.
    void ShowWindow() override;
    void BringToFront() override;
    void CloseWindow() override;
    int32_t CurrentDate() const override { return m_currentDate; }
    // Opens the day and brings the hour into view (an hour outside 0 to 23 is refused).
    void LoadDetails(int32_t day, int16_t hour) override;

    // ChildWindowCommands.
    bool CanPrint(bool& result) override;
    bool PrintInfo() override;
    bool EditItem() override;
    bool HighlightSimilarItems(int16_t& HighlightMode) override;
    bool ViewItemHistory() override;
    bool ViewArtistHistory() override;
    bool PlayItemAudio() override;
    bool Deleteitem() override;
    bool SwapItems() override;

    // Reads the day's play log (played) or scheduled log into its list; false when there is no
    // such file (missing or empty). The list is emptied first.
    bool LoadLogIntoList(int32_t day, int16_t hour, bool played);
    // The number of selected rows of lvwLog; hourMarks is set when one of them is of kind 97, 98
    // or 99.
    int32_t CountSelectedLogRows(bool& hourMarks) const;
    // Deselects every selected row of lvwLog but its current one.
    void DeselectOtherLogRows();
    // Opens what the current row of the list refers to, or explains its empty slot.
    void OpenLogRow(QTreeView* list);
    // Shows the view of the tab (0 scheduled, 1 played, 2 both).
    void tbsDisplayLog_Click();
    // The toolbar's buttons, by key ("refresh", "loadlogs", "print", ...).
    void toolButtons_ButtonClick(const QString& key);
    // The scheduled list's item click: the status text of the current row.
    void lvwLog_ItemClick();
    // The scheduled list's right-button release: the borrowed pop-up menu, set up for the current
    // row, shown at the point (viewport pixels) unless show is false.
    void lvwLog_PopupMenu(const QPoint& at, bool show = true);

    // What a drag of a row of lvwLog carries; nothing for a row that is not dragged (an hour mark,
    // no Schedule right).
    std::optional<ItemDrag::Item> lvwLog_DragItem(int row) const;
    // A drop onto lvwLog's row (a source in this program, or null): an item inserted in front of
    // the row, or a row of this window's log moved there.
    void lvwLog_DragDrop(const ItemDrag::Item& item, const QWidget* source, int targetRow);

    // The toolbar's play-log actions on the day shown: its play logs retrieved from the primary
    // playout system (or the scheduled logs duplicated), and reconciled; each loads the day again.
    void RetrieveDayPlayLogs();
    void ReconcileDayPlayLogs();

    // The side panel of alternate and tested items: opened and closed (the toolbar's
    // "alternateitems"), a load started for the current tab (run once the selection has stayed put
    // for 750 ms), and the two loads.
    void OpenTree();
    void CloseTree();
    void tbsItems_Click();
    void ShowAlternateItems();
    void ShowTestedItems();
    bool TreeOpen = false;
    // What a drag of a top-level node of the panel's tree carries; nothing for another node.
    std::optional<ItemDrag::Item> treeItems_DragItem(const QTreeWidgetItem* node) const;

    // The entry of a row of a list (read from the list's open file, else as it was loaded); false
    // for a row that has none.
    bool EntryOfRow(const QTreeView* list, int row, LogEntry& entry) const;
    // Whether the scheduled log is shown read-only (it could not be opened or ended in a part
    // record).
    bool ScheduledLogReadOnly() const { return m_scheduledReadOnly; }
    const RecordFile& ScheduledLogFile() const { return m_scheduledFile; }
    const RecordFile& PlayedLogFile() const { return m_playedFile; }

    QToolBar* toolButtons = nullptr;
    QWidget* picNavigation = nullptr;
    QCheckBox* chkStartDate = nullptr;
    QLabel* lblStartDay = nullptr;
    QLineEdit* txtStartDate = nullptr;
    QLineEdit* txtStartHour = nullptr;
    QLineEdit* txtStartMinutes = nullptr;
    QCalendarWidget* monthPicker = nullptr;
    QTabBar* tbsDisplayLog = nullptr;
    QWidget* picLogs = nullptr;
    QTreeView* lvwLog = nullptr;
    QTreeView* lvwPlayedLog = nullptr;
    ScheduleViewerModel* lvwLogModel = nullptr;
    ScheduleViewerModel* lvwPlayedLogModel = nullptr;
    QWidget* picLoadingLog = nullptr;
    QLabel* lblLoadingLog = nullptr;
    QWidget* pnlItems = nullptr;
    QTabBar* tbsItems = nullptr;
    QTreeWidget* treeItems = nullptr;
    QPushButton* cmdSearchItems = nullptr;
    QWidget* picLoadingTreeItems = nullptr;
    QLabel* lblLoadingTreeItems = nullptr;
    QTimer* tmrDisplayItems = nullptr;
    // Scrolls lvwLog a line a tick while a drag hovers near its top (-1) or bottom (1).
    QTimer* tmrLogScroll = nullptr;
    int ScrollDirection = 1;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QAction* Button(const QString& key) const;

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildToolbar();
    void buildLists();
    void setupList(QTreeView* list, ScheduleViewerModel* model, const char* name);
    void layOutLogs();
    void FitTitleColumns();
    void setViewWidths(int time, int itemType, int category, int type);
    // What the columns' texts need, measured after each load and edit.
    void measureColumns();
    // Passes a key to the cart players first; true when they used it.
    bool handleKey(QKeyEvent* event);
    void txtStartDate_Change();
    void txtStartDate_LostFocus();
    void chkStartDate_Click();
    void monthPicker_DateClick(const QDate& date);
    void enablePlayLogButtons(int32_t day);
    // The current row of a list (-1 for none).
    static int currentRow(const QTreeView* list);
    // Activation: each list's current row shown again from its file.
    void Form_Activate();
    ScheduleViewerModel* modelOf(const QTreeView* list) const;
    // Whether the scheduled log may be edited (held open, not read-only); refuses otherwise.
    bool editableDay();
    // Shows the day an edit gave back.
    void showEditedDay(const Sonavel_LogFiles::DayLogEditResult& result);
    void startLogDrag(int row);
    void buildItemsPanel();
    void resetItemsPanel();
    void showTree();
    // The selected slot of the log for the panel; false (the tree shown empty) when there is none.
    bool panelSlot(LogEntry& slot);
    bool treeDragEvent(QEvent* event);
    // Widens (or narrows) the window by dx pixels.
    void resizeOuter(int dx);
    int outerWidth() const;
    bool playLogActionAllowed() const;
    // Closes the day's files and the other viewers before a step that rewrites the day.
    void letDayGo();
    void reloadAfterPlayLogs();
    // The drag and drop events of lvwLog's viewport; true when handled.
    bool logDragEvent(QEvent* event);
    const std::vector<LogEntry>& entriesOf(const QTreeView* list) const;

    int32_t m_currentDate = 0;
    RecordFile m_scheduledFile;
    RecordFile m_playedFile;
    bool m_scheduledReadOnly = false;
    // The entries as read at the load, by row (rows read from a file that could not be held open
    // take their entries from here).
    std::vector<LogEntry> m_scheduledEntries;
    std::vector<LogEntry> m_playedEntries;
    std::array<int, 16> m_columnNeed{};
    int m_draggedRow = -1;
    int m_pressRow = -1;
    QTreeWidgetItem* m_pressNode = nullptr;
    QPoint m_pressPos;
    QMdiSubWindow* m_subWindow = nullptr;
    // What opening the panel added to the window's width (less than the panel where the area had
    // no room for all of it), which closing it gives back.
    int m_treeGrowth = 0;
    WindowSizeLimiter* HWndGrab1 = nullptr;
    bool m_shownOnce = false;
};
