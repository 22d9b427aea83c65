#pragma once
// The play-log search dialog: the range of days and hours, the range of carts, the terminals whose
// plays count and the chart choice of a cart play-log report. OK opens a new report window
// (frmCartLogsReport) with the criteria, makes it read the logs and closes the dialog; each
// opening starts from the defaults (yesterday, every hour, every cart, every terminal, a list).
//
// The dialog is a child window of the main window, one at a time (the menu's single window).

#include <QString>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class frmCartLogsReport;

class frmSearchCartLogs : public QWidget {
    Q_OBJECT
public:
    explicit frmSearchCartLogs(QWidget* parent = nullptr);

    // Re-establish the order of the range after the start or the end was edited (the edited side
    // wins), then UpdateButton.
    void StartChanged();
    void EndChanged();
    // Enables OK when both dates are valid and both hours lie in 0 to 23.
    void UpdateButton();

    // The buttons.
    void cmdASStart_Click();
    void cmdASEnd_Click();
    void cmdBrowseCartStart_Click();
    void cmdBrowseCartEnd_Click();
    void cmdAddTerminal_Click();
    void cmdRemoveTerminal_Click();
    void listTerminals_Click();
    // Opens the report; the report made (null when a check failed), for tests.
    frmCartLogsReport* cmdOK_Click();
    void cmdCancel_Click();

    // The date boxes' focus changes (the tests' way in).
    void txtASStartDate_LostFocus();
    void txtASEndDate_LostFocus();
    void txtStartHour_LostFocus() { StartChanged(); }
    void txtEndHour_LostFocus() { EndChanged(); }

    // The day the pickers open on when a date box holds no date (yesterday).
    int32_t FallbackDay() const;

    QGroupBox* frameDateTimeRange = nullptr;
    QPushButton* cmdASStart = nullptr;
    QLineEdit* txtASStartDate = nullptr;
    QLabel* lblASStartDay = nullptr;
    QLineEdit* txtStartHour = nullptr;
    QLineEdit* txtStartMinutes = nullptr;
    QPushButton* cmdASEnd = nullptr;
    QLineEdit* txtASEndDate = nullptr;
    QLabel* lblASEndDay = nullptr;
    QLineEdit* txtEndHour = nullptr;
    QLineEdit* txtEndMinutes = nullptr;
    QGroupBox* frameCartRange = nullptr;
    QLabel* lblCartStart = nullptr;
    QLineEdit* txtStartCart = nullptr;
    QPushButton* cmdBrowseCartStart = nullptr;
    QLabel* lblEndCart = nullptr;
    QLineEdit* txtEndCart = nullptr;
    QPushButton* cmdBrowseCartEnd = nullptr;
    QGroupBox* fraTerminals = nullptr;
    QListWidget* listTerminals = nullptr;
    QPushButton* cmdAddTerminal = nullptr;
    QPushButton* cmdRemoveTerminal = nullptr;
    QGroupBox* fraMiscellaneous = nullptr;
    QCheckBox* chkCreateChart = nullptr;
    QGroupBox* fraUserOpt = nullptr;
    QLabel* lblUserList = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void DateChanged(QLineEdit* box, QLabel* weekday);
    void DateLostFocus(QLineEdit* box, QLabel* weekday);
    void PickDayAndHour(QLineEdit* dateBox, QLineEdit* hourBox, const QString& minutes, bool start);
    void Unload();
};
