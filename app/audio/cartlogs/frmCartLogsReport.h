#pragma once
// The cart play-log report window: which carts of the playout system went on air, when, where and
// by whom, over the criteria its opener sets. The run and the rows are plain code
// (CartLogsRun.h, CartLogsModel.h), the reconciliation files too (ReconciliationFiles.h); the window
// holds the list, the toolbar (play, edit, print, export to a pad), the reconciliation button and
// the status bar with the run's progress.
//
// An opener makes one with MakeNew, sets the criteria members, calls AddSearchTerminal once per
// terminal, shows it with ShowWindow and calls DisplayResults. Closing the window during a run
// stops the run at its next day; the window goes once the run has stopped.

#include "app/audio/cartlogs/CartLogsModel.h"
#include "app/common/ChildWindowCommands.h"
#include "app/common/ItemDrag.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QAction;
class QTreeView;
class WindowSizeLimiter;

class frmCartLogsReport : public QWidget, public ChildWindowCommands {
    Q_OBJECT
public:
    explicit frmCartLogsReport(QWidget* parent = nullptr);
    ~frmCartLogsReport() override;

    // A new window, loaded and deleting itself when closed (the program's maker).
    static frmCartLogsReport* MakeNew();
    // Shows the window without waiting (inside the main window when there is one).
    void ShowWindow();

    // The criteria (set by the opener before DisplayResults).
    int32_t StartCart = 1;
    int32_t EndCart = 0; // the cart store's number of carts after loading
    int32_t StartDate = 0;
    int32_t EndDate = 0;
    float StartTime = 0;
    float EndTime = 0;
    int16_t CreateChart = 0; // 0 list mode, else chart mode

    // Adds a terminal to report on (at most 100; later calls do nothing).
    void AddSearchTerminal(int16_t NewTerminal);
    const std::vector<int16_t>& SearchTerminals() const { return m_searchTerminals; }
    // Clears the list and fills it from the play logs by the criteria.
    void DisplayResults();
    // Does nothing (the callers' common interface).
    void UpdateDisplay() {}

    // ChildWindowCommands: the main window's print command.
    bool CanPrint(bool& result) override;
    bool PrintInfo() override;

    // The list's and the toolbar's actions.
    void lvwCarts_ColumnClick(int column);
    void lvwCarts_DblClick();
    void lvwCarts_ItemClick(int row);
    void toolButtons_ButtonClick(const QString& key);
    void cmdGenerateReconciliationFile_Click();
    void UpdateSelectedCount();
    void ExportSelectedToPad();
    // What a drag of the current row carries (nothing without a row or a cart above 0).
    std::optional<ItemDrag::Item> DragItem() const;

    // What the window holds, for its openers and tests.
    CartLogs::CartLogsModel& Model() { return *m_model; }
    bool IsClosing() const { return m_isClosing; }
    bool Running() const { return m_running; }
    const CartLogs::RunOutcome& LastRun() const { return m_lastRun; }
    QString StatusText() const;
    QAction* ToolButton(const QString& key) const;
    WindowSizeLimiter* HWndGrab1 = nullptr;

    // Controls.
    QToolBar* toolButtons = nullptr;
    QTreeView* lvwCarts = nullptr;
    QPushButton* cmdGenerateReconciliationFile = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* lblStatus = nullptr; // the status bar's first panel
    QProgressBar* prgProgress = nullptr;
    QTimer* tmrUpdateSelectedCount = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void ApplyColumnWidths();
    void SetStatus(const QString& text);
    // The cart number of a row: its key's number for a chart row, else its cart text's.
    int32_t CartOfRow(int row) const;
    int CurrentRow() const;
    bool HandleKey(QKeyEvent* event);

    CartLogs::CartLogsModel* m_model = nullptr;
    std::vector<int16_t> m_searchTerminals;
    std::array<int32_t, CartLogs::kColumnCount> m_widths{};
    bool m_isClosing = false;
    bool m_running = false;
    bool m_closeAfterRun = false;
    CartLogs::RunOutcome m_lastRun;
    QPoint m_dragStart{0, 0};
    bool m_dragArmed = false;
    QMdiSubWindow* m_subWindow = nullptr;
    std::array<QAction*, 4> m_buttons{};
};
