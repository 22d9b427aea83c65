#pragma once
// The report chooser: one window of the run in which the user picks a report from a tree, sets
// the date and hour range it covers and the report's own options, and runs it. Each run opens a
// new results window (or a copyright report window) and leaves the chooser as it stands.
//
// Defined in two files: frmReports.cpp (layout, loading, the range inputs, the option rules and
// the profile list) and frmReportsRuns.cpp (the run buttons and their checks).

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/OpenWindows.h"

#include <QString>
#include <QWidget>

#include <array>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmReports : public QWidget, public iReportsWindow {
    Q_OBJECT
public:
    // The one chooser of the run: the open one, or a new one (loaded, not shown) when none is
    // open. Closing the window unloads and deletes it.
    static frmReports* Instance();
    // The open one; null when none is open.
    static frmReports* OpenInstance();
    ~frmReports() override;

    // iReportsWindow.
    void ShowWindow() override;
    void BringToFront() override;
    void CloseWindow() override;
    // Writes both date boxes (any form they read, long dates among them) as if typed and left.
    void SetAssignmentSummaryDates(const QString& startDate, const QString& endDate) override;

    // Shows the last scheduled hour and presets the range to its day.
    void DisplayLastScheduled();
    // Keep the range in order after the start or the end changed.
    void StartChanged();
    void EndChanged();
    // Lists the copyright profiles of the profile folder.
    void FillProfileList();
    // The day number of a date box's text (its own "dd mmmm yyyy", long and short dates); false
    // when the text is no date.
    static bool ReadDateText(const QString& text, int32_t& day);
    // The item number of an ID box: its numeric value rounded to a whole number; false when that
    // lies beyond a 32-bit number (text pasted past the typing filter).
    static bool ReadIdNumber(const QString& text, int32_t& number);

    // What each control does, as its events call it (tests call them too).
    void treeReports_NodeClick(QTreeWidgetItem* node);
    void txtASStartDate_LostFocus();
    void txtASEndDate_LostFocus();
    void txtStartHour_LostFocus();
    void txtEndHour_LostFocus();
    void monthPicker_DateClick(const QDate& date);
    void monthPicker_DblClick();
    void optTested_Click(bool links);

    // The run buttons.
    void cmdUnderrunReport_Click();
    void cmdNumberPlaysReport_Click();
    void cmdProblemItemReport_Click();
    void cmdTestedItems_Click();
    void cmdRunAssignmentGrid_Click();
    void cmdRunCopyrightReport_Click();
    // Checks the range inputs and fills RangeStart and RangeEnd; false (after its message) when
    // the range cannot run.
    bool ValidateRange();
    // The schedule warnings' shortest hour in seconds, from the hours and minutes box as it shows
    // (blank places read as nothing).
    double UnderrunMinimumSeconds() const;
    // The description line that the runs put on the windows they open (from the checked range).
    QString DescriptionLine() const;

    // The day of the last scheduled hour (day 0 when nothing is scheduled).
    GeneralFunctions::DateTimePair LastScheduled;
    // The checked range of the last run.
    GeneralFunctions::DateTimePair RangeStart;
    GeneralFunctions::DateTimePair RangeEnd;

    // The option panels, in the order of their indexes.
    enum Panel {
        pnlScheduleWarnings = 0,
        pnlNumberPlays = 1,
        pnlAssignmentGrids = 2,
        pnlCopyright = 3,
        pnlNoReport = 4,
        pnlProblemItems = 5,
        pnlTestedItems = 6,
    };
    static constexpr int kPanels = 7;

    // Controls, named as in the window.
    QTreeWidget* treeReports = nullptr;
    QLabel* lblScheduledUntil = nullptr;
    QGroupBox* fraDateTimeRange = nullptr;
    QLineEdit* txtASStartDate = nullptr;
    QLineEdit* txtASEndDate = nullptr;
    QLabel* lblASStartDay = nullptr;
    QLabel* lblASEndDay = nullptr;
    QLineEdit* txtStartHour = nullptr;
    QLineEdit* txtEndHour = nullptr;
    QLineEdit* txtStartMinutes = nullptr;
    QLineEdit* txtEndMinutes = nullptr;
    QCheckBox* chkStartDate = nullptr;
    QCheckBox* chkEndDate = nullptr;
    QCalendarWidget* monthPicker = nullptr;
    std::array<QGroupBox*, kPanels> fraReport{};

    QLineEdit* mskUnderrunMinTime = nullptr;
    QCheckBox* chkUnderrunAdBreaks = nullptr;
    QPushButton* cmdUnderrunReport = nullptr;

    QRadioButton* optSongPlays = nullptr;
    QComboBox* comboSongPlayLogic = nullptr;
    QComboBox* comboSongPlayCategory = nullptr;
    QRadioButton* optLinkPlays = nullptr;
    QComboBox* comboLinkPlayLogic = nullptr;
    QComboBox* comboLinkPlayCategory = nullptr;
    QPushButton* cmdNumberPlaysReport = nullptr;

    QCheckBox* chkClockAssignDisplayHours = nullptr;
    QPushButton* cmdRunAssignmentGrid = nullptr;

    QComboBox* comboCopyrightProfile = nullptr;
    QPushButton* cmdRunCopyrightReport = nullptr;

    QRadioButton* optProblemSongs = nullptr;
    QComboBox* comboProblemSongLogic = nullptr;
    QComboBox* comboProblemSongsCats = nullptr;
    QRadioButton* optProblemLinks = nullptr;
    QComboBox* comboProblemLinkLogic = nullptr;
    QComboBox* comboProblemLinksCats = nullptr;
    QPushButton* cmdProblemItemReport = nullptr;

    QRadioButton* optTestedSong = nullptr;
    QLineEdit* txtTestedSongID = nullptr;
    QLabel* lblTestedSongTitle = nullptr;
    QRadioButton* optTestedLink = nullptr;
    QLineEdit* txtTestedLinkID = nullptr;
    QLabel* lblTestedLinkTitle = nullptr;
    QPushButton* cmdTestedItems = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmReports();
    void buildLayout();
    // The layout's steps: the tree, the range, the option panels (each its own), their place and
    // what the controls do.
    void buildReportList(QGridLayout* main);
    void buildRange(QGridLayout* main);
    void buildOptionPanels();
    void buildScheduleWarningsPanel();
    void buildAssignmentGridsPanel();
    void buildCopyrightPanel();
    void buildNoReportPanel();
    void buildTestedItemsPanel();
    void placePanels(QGridLayout* main);
    void connectSignals();
    QGroupBox* buildPanel(int index, const QString& caption, const QString& tag);
    void buildTree();
    void loadSettings();
    void fillCategories();
    void dateChanged(QLineEdit* box, QLabel* dayLabel);
    void dateLostFocus(QLineEdit* box, QLabel* dayLabel);
    void pickerToggled(bool forStart, bool ticked);
    void pairChosen(QRadioButton* chosen);
    void refreshSongTitle();
    void refreshLinkTitle();
    // The exclusion check of a panel: false (after the warning) when "except:" is chosen with
    // "<All Categories>"; exclude tells which logic is chosen.
    bool exclusionAllowed(QComboBox* logic, QComboBox* category, const QString& ending, bool& exclude) const;
    // Refuses hours that are not 0 to 23 (false after its message).
    bool hoursInRange() const;

    QMdiSubWindow* m_frame = nullptr;
    bool m_shownOnce = false;
    // The month picker serves the start date (tag "0") or the end date ("1").
    QString m_pickerTag = QStringLiteral("0");
    bool m_unloaded = false;
    QMetaObject::Connection m_focusWatch;
};
