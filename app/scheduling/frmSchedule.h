#pragma once
// The Schedule window: one window through which the user schedules, un-schedules, sends to the
// playout systems and removes from them a range of hours. It owns one scheduler object for its
// lifetime and is that object's progress display.
//
// Defined in three files: frmSchedule.cpp (layout, range fields, hour grid, stored masks, tabs,
// keyboard, load and unload), frmScheduleCommands.cpp (the four commands) and
// frmScheduleProgress.cpp (the progress display).

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ScheduleRunReport.h"
#include "app/scheduling/frmScheduleLinks.h"
#include "classes/iScheduleCallback.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QCalendarWidget;
class QKeyEvent;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class clsAutoSchedule;

class frmSchedule : public QWidget, public iScheduleCallback {
    Q_OBJECT
public:
    // Loads the window: the scheduler object, the default mask, the options, the styles and the
    // proposed range. Closing the window unloads and deletes it.
    explicit frmSchedule(QWidget* parent = nullptr);
    ~frmSchedule() override;

    // The one Schedule window of the run: the open one, or a new one (loaded, in the main
    // window's area when there is one) when none is open or the last one was closed.
    static frmSchedule* Instance();
    // The open one; null when none is open (a closed window counts as gone at once).
    static frmSchedule* OpenInstance();
    // Shows the window (its sub-window in the main window's area) and brings it to the front.
    void ShowAndBringToFront();
    // Writes the four range boxes, then runs each one's lost-focus handling (the dates may be in
    // any form the boxes read, long dates among them).
    void SetRangeTexts(const QString& startDate, const QString& startHour, const QString& endDate,
                       const QString& endHour);

    // The four tabs: each brings the window to its tab and proposes a range.
    void DisplaySchedule();
    void DisplayUnSchedule();
    void DisplayPlayout();
    void DisplayRemovePlayout();
    // Shows which hours have logs and proposes the next range.
    void DisplayLastScheduled();
    // Paints the hour grid from a week hour mask (168 characters, any but a blank selects).
    void DisplayMask(const QString& mask);
    // Asks every open item history window to re-read its date range.
    void UpdateItemHistoryRanges();
    void StartChanged();
    void EndChanged();
    void UpdateButton();
    void txtASStartDate_LostFocus();
    void txtASEndDate_LostFocus();
    void txtStartHour_LostFocus();
    void txtEndHour_LostFocus();

    // The commands.
    void cmdSchedule_Click();
    void cmdUnSchedule_Click();
    void cmdSendToPlayout_Click();
    void cmdRemoveFromPlayout_Click();

    // The hour grid as a week hour mask ("Y" and blank), or with letters as a saved hour pattern
    // ("A" for hour 0 to "X" for hour 23).
    QString ReadGridMask(bool letters = false) const;
    // 64 characters: "Y" at the style number of every ticked style.
    QString StylesString() const;
    bool Busy() const { return bBusy; }
    // Shows the progress frame in the hour restrictions' place (while a command runs), or the
    // hour restrictions again.
    void ShowProgressFrame(bool shown);
    // Whether the last Schedule command scheduled its range and, when it sent the logs, every
    // playout system took them and every configured one could be served.
    bool LastScheduleSucceeded = false;
    // What the last Schedule command scheduled and sent.
    ScheduleRunReport LastRun;
    // The scheduler object the window made at load.
    clsAutoSchedule* AutoSchedule() const { return cAutoSchedule.get(); }
    // The runs the commands start; none (the default) runs the window's scheduler object. The
    // object given is not owned and must outlive the window or be set back.
    void SetScheduleRuns(iScheduleRuns* runs) { m_runs = runs; }
    // The proposed range start (day 0: none).
    GeneralFunctions::DateTimePair SuggestedStartValue() const { return SuggestedStart; }
    // True when the hour grid's cell of the weekday (1 Monday to 7) and hour is selected.
    bool GridCellSelected(int weekday, int hour) const;

    // The progress display.
    QString CurrentTaskName() const override;
    void SetCurrentTaskName(const QString& value) override;
    QString CurrentProcessName() const override;
    void SetCurrentProcessName(const QString& value) override;
    int16_t CurrentProcessProgressPercent() const override;
    void SetCurrentProcessProgressPercent(int16_t value) override;
    QString OverallProcessName() const override;
    void SetOverallProcessName(const QString& value) override;
    int16_t OverallProcessProgressPercent() const override;
    void SetOverallProcessProgressPercent(int16_t value) override;
    void SetNumberUnscheduledSongs(int32_t value) override;
    void SetNumberUnscheduledLinks(int32_t value) override;
    void SetCurrentlySchedulingTime(double value) override;
    double CurrentlySchedulingTime() const override;

    // Controls, named as in the window.
    QLabel* picLastScheduled = nullptr;
    QFrame* picNavigation[4] = {}; // indexed by tab: 0 Remove, 1 Send, 2 Un-Schedule, 3 Schedule
    QLabel* lblNavigationPicture[4] = {};
    QCheckBox* chkStartDate = nullptr;
    QCheckBox* chkEndDate = nullptr;
    QLineEdit* txtASStartDate = nullptr;
    QLineEdit* txtASEndDate = nullptr;
    QLabel* lblASStartDay = nullptr;
    QLabel* lblASEndDay = nullptr;
    QLineEdit* txtStartHour = nullptr;
    QLineEdit* txtEndHour = nullptr;
    QCalendarWidget* monthPicker = nullptr;
    QTabWidget* tbsOverall = nullptr;
    QComboBox* comboPlayoutSend = nullptr;
    QCheckBox* chkDisplaySchedule = nullptr;
    QComboBox* comboPlayoutRemove = nullptr;
    QPushButton* cmdSchedule = nullptr;
    QPushButton* cmdUnSchedule = nullptr;
    QPushButton* cmdSendToPlayout = nullptr;
    QPushButton* cmdRemoveFromPlayout = nullptr;
    QGroupBox* fraHourRestrictions = nullptr;
    QTableWidget* gridWeek = nullptr;
    QPushButton* cmdSetDefaultWeekMask = nullptr;
    QPushButton* cmdSaveHourRestrictions = nullptr;
    QPushButton* cmdLoadHourRestrictions = nullptr;
    QGroupBox* fraProgress = nullptr;
    QLabel* lblCurrentTask = nullptr;
    QLabel* lblCurrentProcess = nullptr;
    QProgressBar* progCurrentProcess = nullptr;
    QLabel* lblOverallProcess = nullptr;
    QProgressBar* progOverallProcess = nullptr;
    QLabel* lblNonScheduledSongs = nullptr;
    QLabel* lblNonScheduledLinks = nullptr;
    QGroupBox* fraStyles = nullptr;
    QListWidget* listStyles = nullptr;
    QFrame* picAnimation = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    // The layout's steps, from the top left down, then what the controls do.
    void buildLogStrip(QGridLayout* main);
    void buildNavigation(QGridLayout* main);
    void buildRange(QGridLayout* main);
    void buildTabs(QGridLayout* main);
    void buildHourArea(QGridLayout* main);
    void buildFloating();
    void connectSignals();
    void layoutGrid();
    void tabChanged(int index);
    void showTab(int tab, const QString& caption, const QString& pictureKey, bool suggestNextHour, int32_t helpContext);
    bool ReadRange(GeneralFunctions::DateTimePair& start, GeneralFunctions::DateTimePair& end);
    void LoadDefaultMask();
    void SaveDefaultMask();
    void loadHourRestrictions();
    void saveHourRestrictions();
    void fillStyles();
    void dateChanged(QLineEdit* box, QLabel* dayLabel);
    void dateLostFocus(QLineEdit* box, QLabel* dayLabel);
    void calendarToggled(bool forStart, bool ticked);
    void calendarClicked(const QDate& date);
    void calendarDoubleClicked();
    void escapePressed(QWidget* target);
    void gridMouseUp();
    void setCellSelected(int row, int column, bool selected);

    // The action bracket of the commands: the busy flag, the animation and the button.
    void beginAction(QPushButton* button);
    void endAction(QPushButton* button);
    // The right, a window that is not busy and a valid range: what every command needs first.
    bool canStart(const QString& refusal, GeneralFunctions::DateTimePair& start, GeneralFunctions::DateTimePair& end);
    // Reports an error that ended a command (the pending error).
    void reportFailure(const QString& step) const;
    bool runSchedule(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                     const QString& mask, const QString& styles);
    void runUnSchedule(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                       const QString& mask);
    // The schedule warnings report of a run, when the settings ask for it; the report's window when
    // it was shown (it lives on its own), else null.
    QPointer<QWidget> runWarningsReport(const GeneralFunctions::DateTimePair& start,
                                        const GeneralFunctions::DateTimePair& end);
    void letEventsRun();
    // Gives the held progress captions to their labels.
    void showHeldCaptions();
    // Shows a progress caption on its label, or holds it while no one watches.
    void showCaption(QLabel* label, const QString& value);
    // The current-process caption: the process name, with the scheduling time when one is set.
    QString processCaption() const;
    QElapsedTimer m_eventsRan;            // when letEventsRun last let the events run
    QMetaObject::Connection m_focusWatch; // closes the month calendar when the focus leaves it

    std::unique_ptr<clsAutoSchedule> cAutoSchedule;
    iScheduleRuns* m_runs = nullptr;
    // A send of the range and mask with the hours to replace; what is left of them is kept.
    // With `run`, what the send did goes into it. False also when a configured row could not be
    // served. A run nobody attends sends nothing, and says nothing, when there is no system to
    // send to: its summary tells it.
    bool sendToPlayout(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                       const QString& mask, ScheduleRunReport* run);
    // The send after a run: the range less the days the run could not take (LastRun.HeldDays),
    // part by part, each system's results added up into `run` as one send's.
    bool sendScheduledDays(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                           const QString& mask, ScheduleRunReport& run);
    bool bBusy = false;
    bool bAnimationAvailable = false;
    bool bAnimationPlaying = false;
    GeneralFunctions::DateTimePair SuggestedStart;
    bool bSuggestNextHour = true;
    bool bGridMouseDown = false;
    QString sCurrentProcessName;
    // The progress captions as last reported. An unattended run, which paints nothing while it
    // runs, holds them here and gives them to their labels when it ends (the labels' text is laid
    // out anew on every change, several times a slot).
    QString m_taskCaption;
    QString m_overallCaption;
    double m_schedulingTime = -1; // the time shown with the process name; none when outside the dates
    bool m_schedulingTimeShown = false;
    bool m_captionsHeld = false;
    // The scheduling times' captions made in this run, by time: the passes show the same hours.
    QHash<double, QString> m_timeCaptions;
    // The month calendar serves the start line (true) or the end line.
    bool m_calendarForStart = true;
    // The cell where the last press on the grid began (row and column of the table, from 0).
    int m_pressRow = 0;
    int m_pressColumn = 0;
    int32_t m_helpContext = 0;
    bool m_unloaded = false;
};
