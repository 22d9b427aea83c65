#pragma once
// The Scheduling History window: for every hour of whole weeks, how far its scheduling has come
// (un-scheduled, scheduled, sent to the playout system, play logs in, reconciled), read from the
// ScheduleHistory rows through ScheduleHistoryModel. The user selects a block of days and hours
// and acts on it from the toolbar: the four scheduling actions hand the block to the Schedule
// window, which carries them out; the play-log actions (retrieve or copy play logs, forget them,
// reconcile, restore the scheduled timing) run at once and move the hours they handled on to
// their next status. One window exists; it registers in the program's open windows while it
// lives, so that every change of a schedule redraws it.

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/OpenWindows.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;
class ScheduleHistoryModel;
class WindowSizeLimiter;

class frmScheduleHistory : public QWidget, public iScheduleHistoryWindow {
    Q_OBJECT
public:
    explicit frmScheduleHistory(QWidget* parent = nullptr);
    ~frmScheduleHistory() override;

    // A new window, loaded, registered and deleting itself when closed (the program's maker).
    static frmScheduleHistory* MakeNew();

    // iOpenWindow / iScheduleHistoryWindow.
    void ShowWindow() override;
    void BringToFront() override;
    void CloseWindow() override;
    // Rebuilds the grid from ScheduleHistory, selects today's row (else the last) at the current
    // hour and sets the buttons. A database failure is reported and leaves the grid empty.
    void DisplayHistory() override;

    // The toolbar's buttons and the drop-down's entries, by key ("refresh", "schedule", ...,
    // "playlogsplayout", "playlogsscheduled").
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);
    // Opens the schedule viewer on the day and hour of the current cell.
    void grdLog_DblClick();
    // The buttons' state from the selection.
    void grdLog_SelChange();
    // The remove button and the retrieve entry from the playout systems configured now.
    void Form_Activate();

    // The selection as the grid's current cell (row and column of the model) and the other
    // corner of the block; the current cell is left where it is given.
    void SetSelection(int row, int column, int otherRow, int otherColumn);
    // Whether a selected hour cell has one of the colours (colour1 -100: any; -1 matches none)
    // and one of the texts (text1 "ANY": any); false when the selection reaches a separator row.
    bool SelectionHas(int32_t colour1, int32_t colour2, int32_t colour3, const QString& text1, const QString& text2,
                      const QString& text3) const;
    // The selected block: its rows (model rows, top and bottom) and hour columns (1 to 24).
    struct Block {
        int Top = -1;
        int Bottom = -1;
        int Left = 1;
        int Right = 1;
    };
    Block SelectedBlock() const;

    // Controls, named as in the window.
    QToolBar* Toolbar1 = nullptr;
    std::map<QString, QAction*> Buttons; // by key
    QToolButton* PlayLogsButton = nullptr;
    QMenu* PlayLogsMenu = nullptr;
    QAction* mnuRetrieveFromPlayout = nullptr;
    QAction* mnuCopyScheduled = nullptr;
    QWidget* picLog = nullptr;
    QTableView* grdLog = nullptr;
    ScheduleHistoryModel* grdLogModel = nullptr;
    QFrame* pnlColourCodes = nullptr;
    QLabel* lblDescription = nullptr;

    // The window's designed size (its width never changes).
    QSize sizeHint() const override { return m_designedSize; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void buildLegend();
    void layoutWindow();
    void sizeColumns();
    // Passes a key to the cart players first; true when it was theirs or closed the window.
    bool handleKey(QKeyEvent* event);
    bool currentRowIsDay() const;
    // The range of the block; false when a corner row is no day row.
    bool blockRange(const Block& block, GeneralFunctions::DateTimePair& start,
                    GeneralFunctions::DateTimePair& end) const;
    // The week hour mask of the block's cells that have one of the colours and texts (as
    // SelectionHas matches them).
    QString blockMask(const Block& block, int32_t colour1, int32_t colour2, int32_t colour3, const QString& text1,
                      const QString& text2, const QString& text3) const;
    bool cellMatches(int row, int column, int32_t colour1, int32_t colour2, int32_t colour3, const QString& text1,
                     const QString& text2, const QString& text3) const;
    // What every play-log action asks first: the right to schedule and no scheduling run.
    bool playLogActionAllowed() const;
    void handOff(const QString& key);
    void retrievePlayLogsFromPlayout();
    void copyScheduledToPlayLogs();
    // A play-log action on the selected block's hours of one colour whose cells read one letter:
    // after its question (where it has one), with the schedule viewers closed; the hours it handled
    // move from one status to the next, then its message is shown.
    struct PlayLogAction {
        int32_t Colour;
        QString Letter;
        QString Question;
        std::function<bool(const GeneralFunctions::DateTimePair&, const GeneralFunctions::DateTimePair&, QString&)> Run;
        int32_t From;
        int32_t To;
        QString Done;
    };
    void runPlayLogAction(const PlayLogAction& how);
    void forgetPlayLogs();
    void reconcile();
    void unreconcile();
    // Marks the hours (a database failure is reported); true when marked.
    bool mark(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
              const QString& mask, int32_t from, int32_t to);

    WindowSizeLimiter* HWndGrab1 = nullptr;
    QMdiSubWindow* m_subWindow = nullptr;
    bool m_shownOnce = false;
    QSize m_designedSize;
    struct PassedKey {
        const QKeyEvent* Event = nullptr;
        int Key = 0;
        Qt::KeyboardModifiers Modifiers;
        quint64 Timestamp = 0;
        bool operator==(const PassedKey&) const = default;
    };
    PassedKey m_passedKey;
};
