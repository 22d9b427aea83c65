#pragma once
// The History window: the plays of one song, song title, artist, artist group or link, or of one
// song or link category (or all of them), in a range of days. A type list, the item number and
// title pickers (each locked or editable as the type says, their lists read once per type when
// first opened), two calendars for the range, and two tabs: the calendar grid (one row per day,
// one column per hour) and the summary per category; a status bar of three panels. Any number
// may be open; each registers itself in the program's open windows while it exists. The
// aggregation is ItemHistory::Aggregate; the window reads the plays and draws what it computes.

#include "app/common/OpenWindows.h"
#include "app/scheduling/ItemHistory.h"

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <array>
#include <exception>
#include <functional>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class ItemHistoryLogModel;
class SearchCondition;
class WindowSizeLimiter;

// A picker of the History window: a drop-down box that can be locked (no typing, no list, the
// button-face colour) and that runs a hook before its list opens.
class ItemHistoryPicker : public QComboBox {
public:
    explicit ItemHistoryPicker(QWidget* parent = nullptr);
    void SetLocked(bool locked);
    bool Locked() const { return m_locked; }
    std::function<void()> BeforePopup;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_locked = false;
};

class frmItemHistory : public QWidget, public iItemHistoryWindow {
    Q_OBJECT
public:
    explicit frmItemHistory(QWidget* parent = nullptr);
    ~frmItemHistory() override;

    // A new window, loaded, registered and deleting itself when closed (the program's maker of
    // item history windows).
    static frmItemHistory* MakeNew();

    // iOpenWindow / iItemHistoryWindow.
    void ShowWindow() override;
    void BringToFront() override;
    void CloseWindow() override;
    bool SelectedHistoryType(int32_t& type) const override;
    QString ItemNumberText() const override;

    // Limits both calendars to the first and last day of the chosen type's history table and,
    // with selectRange, selects that whole range. Failures after the table was read are passed
    // over; an empty table greys both calendars and (with selectRange) sets them to today.
    void UpdateHistoryRange(bool selectRange) override;

    // Chooses the type when another is chosen (which resets the calendars to that type's whole
    // history), then shows the plays of the item (for the category types a category, 0 or less
    // for all) in the calendars' range. Engine failures reach the caller.
    void DisplayHistory(int32_t type, int32_t itemNumber) override;

    // The View button: the chosen type and the number in the item number box (a typed name is
    // looked up first); a failure is reported.
    void cmdView_Click();

    // The number picker's change, the title picker's change (typed, or an entry chosen from its
    // list), and the lists as they are read when a picker's list first opens.
    void comboItemNumber_Change(const QString& text);
    void comboItemTitle_Change(int chosenEntry);
    void comboItemNumber_DropDown();
    void comboItemTitle_DropDown();
    // The two grids' double clicks: the schedule viewer on the day and hour; the card, artist
    // group or results window of the summary row.
    void grdLog_DblClick();
    void grdSummary_DblClick();

    // True while a category type is chosen: an empty or unknown choice then means all of them.
    bool AllowAllItems = false;
    const std::array<ItemHistory::CategoryPlayStats, 33>& CategoryStats() const { return m_stats; }
    // The lookup mark of the item number box: "1" while changes of its text are not looked up.
    QString ItemNumberLookupMark() const { return m_lookupMark; }

    QComboBox* comboHistoryType = nullptr;
    QLabel* lblItemNumber = nullptr;
    ItemHistoryPicker* comboItemNumber = nullptr;
    QLabel* lblItemTitle = nullptr;
    ItemHistoryPicker* comboItemTitle = nullptr;
    QLabel* lblStart = nullptr;
    QCalendarWidget* monthStart = nullptr;
    QLabel* lblEnd = nullptr;
    QCalendarWidget* monthEnd = nullptr;
    QPushButton* cmdView = nullptr;
    QWidget* picLog = nullptr;
    QTabWidget* tbsHistory = nullptr;
    QTableView* grdLog = nullptr;
    ItemHistoryLogModel* grdLogModel = nullptr;
    QTableWidget* grdSummary = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 4> StatusPanels{}; // panels 1 to 3

    // The window's designed size (its width never changes).
    QSize sizeHint() const override { return m_designedSize.isValid() ? m_designedSize : QWidget::sizeHint(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    // Passes a key to the cart players first; true when they used it or it closed the window.
    bool handleKey(QKeyEvent* event);
    // The grids' widths from the tab page's size.
    void picLog_Resize();
    void openSearchResults(const SearchCondition& condition);
    // Widens the columns of both grids whose headers or texts need more than their designed width.
    void fitColumns();
    void comboHistoryType_Click();
    void setStatusTexts(const QString& range, const QString& count, const QString& average);
    void setItemTexts(const QString& number, const QString& title);
    void clearItemBoxes();
    void setCalendarState(QCalendarWidget* calendar, bool enabled);
    QString itemName(int32_t type, int32_t number) const;
    int32_t itemNumberOfName(int32_t type, const QString& name) const;
    void selectTargetRow(int32_t row);

    std::array<ItemHistory::CategoryPlayStats, 33> m_stats{};
    QString m_lookupMark = QStringLiteral("0");
    bool m_settingNumber = false;
    bool m_inDisplay = false;
    std::exception_ptr m_handlerError;
    QMdiSubWindow* m_subWindow = nullptr;
    WindowSizeLimiter* HWndGrab1 = nullptr;
    QString m_titleMark = QStringLiteral("0");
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
