#pragma once
// The History window: the plays of one song, song title, artist, artist group or link, or of one
// song or link category (or all of them), in a range of days. A type list, the item number and
// title boxes, two calendars for the range, the calendar grid (one row per day, one column per
// hour), the summary per category and a status bar of three panels. Any number may be open; each
// registers itself in the program's open windows while it exists. The aggregation is
// ItemHistory::Aggregate; the window reads the plays and draws what it computes.

#include "app/common/OpenWindows.h"
#include "app/scheduling/ItemHistory.h"

#include <QString>
#include <QWidget>

#include <array>
#include <exception>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QStatusBar;
class QTableView;
class QTableWidget;
class ItemHistoryLogModel;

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

    bool AllowAllItems = false;
    const std::array<ItemHistory::CategoryPlayStats, 33>& CategoryStats() const { return m_stats; }
    // The lookup mark of the item number box: "1" while changes of its text are not looked up.
    QString ItemNumberLookupMark() const { return m_lookupMark; }

    QComboBox* comboHistoryType = nullptr;
    QLabel* lblItemNumber = nullptr;
    QComboBox* comboItemNumber = nullptr;
    QLabel* lblItemTitle = nullptr;
    QComboBox* comboItemTitle = nullptr;
    QLabel* lblStart = nullptr;
    QCalendarWidget* monthStart = nullptr;
    QLabel* lblEnd = nullptr;
    QCalendarWidget* monthEnd = nullptr;
    QPushButton* cmdView = nullptr;
    QTableView* grdLog = nullptr;
    ItemHistoryLogModel* grdLogModel = nullptr;
    QTableWidget* grdSummary = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 4> StatusPanels{}; // panels 1 to 3

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    // Widens the columns of both grids whose headers or texts need more than their designed width.
    void fitColumns();
    void comboHistoryType_Click();
    void comboItemNumber_Change(const QString& text);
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
};
