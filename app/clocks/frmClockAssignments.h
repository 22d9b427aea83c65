#pragma once
// The Clock Assignments window: edits one assignment grid, its reference and description, an
// optional active date range, one to eight rotating weeks and the clock of every hour of the week
// on show. The grid (grdDay) shows the whole week (week view) or one day with each clock's title
// and colour mark (detailed day view); a released mouse button or a letter over a cell opens the
// clock picker (comboClocks) over it, whose choice goes to every selected hour. The window holds
// the grid in its ClockAssignmentsModel and writes it only on OK or through the close question.
// Any number may be open, also on the same grid.

#include "app/clocks/ClockAssignmentsGridModel.h"
#include "app/clocks/ClockAssignmentsModel.h"
#include "app/common/SaveQuestion.h"
#include "app/common/WindowInterfaces.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;
class QToolButton;
class WindowSizeLimiter;

class frmClockAssignments : public QWidget, public iAssignmentGridEditor, public iRecordEditor, public iUnsavedWork {
    Q_OBJECT
public:
    // The bounds of the window's outer size (twips).
    static constexpr int kMinWidthTwips = 9660;
    static constexpr int kMaxWidthTwips = 90000;
    static constexpr int kMinHeightTwips = 8200;
    static constexpr int kMaxHeightTwips = 10000;

    // One clock as the picker and the titles know it: the header row of table Clocks.
    struct ClockHeader {
        QString Reference;
        QString Title;
        int32_t Type = 0;
    };

    // Loaded (the clock list read, a new unnamed grid in the week view), not shown. On a database
    // that cannot be read the failure is reported once and SetUpFailed() is true.
    explicit frmClockAssignments(QWidget* parent = nullptr);
    ~frmClockAssignments() override;

    // The design size of the client area (9975 x 7800 twips), which a sub-window takes at first.
    QSize sizeHint() const override;

    // The program's maker: a new window deleting itself when closed, or null (the failure
    // reported) when it could not be set up.
    static frmClockAssignments* MakeNew();
    bool SetUpFailed() const { return m_setUpFailed; }

    // iAssignmentGridEditor: shows the stored grid of that reference (Week 1); no such grid, a new
    // one under that reference; an empty reference, a new unnamed grid. A database failure is
    // reported and the window stays as it was.
    void LoadDetails(const QString& Reference) override;
    // iRecordEditor: the grid as loaded or last saved.
    QString EditedRecord() const override { return m_grid.StoredReference(); }

    // iUnsavedWork: the grid's save question on a change.
    int AskAboutUnsavedWork() override;
    void DropUnsavedWork() override { m_unsavedDropped = true; }
    // Writes the grid (refused while a scheduling run is going on); true when it was written.
    bool SaveDetails();

    // The week on show (1..8) into the grid, then the week buttons.
    void DisplayWeek();
    // Detailed day view only: the title and colour mark of an hour (0..23) or of every hour (-1).
    void UpdateClockTitles(int hour);
    void Beenedited(bool edited);
    bool Edited() const { return m_grid.Edited(); }
    void UpdateWeekButtons();
    // The window became active (itself, or its sub-window in the main window's area): the clock
    // list read again and the titles redrawn.
    void Form_Activate();
    // Builds the grid and the day tabs for the view chosen by chkDetailView.
    void SetupDayGrid();
    // Copies week `from` to week `to` (nothing when either lies outside 1..8): every hour, or
    // only the selected cells of the grid (the selected hours of the day on show in the day view).
    void CopyWeek(int from, int to, bool wholeWeek);

    // The commands.
    void cmdEdit_Click();
    void cmdCopyWeek_Click();
    void cmdAddWeek_Click();
    void cmdDeleteWeek_Click();
    void cmdDisplayAssignmentSummary_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // A mouse button released over the grid (or a letter typed on it): the picker over the
    // current cell.
    void grdDay_MouseUp();

    // The week on show (1..8) and, in the day view, the day on show (1..7).
    int WeekOnShow() const;
    int DayOnShow() const;
    bool DetailView() const;

    ClockAssignmentsModel& Grid() { return m_grid; }
    const std::vector<ClockHeader>& Clocks() const { return m_clocks; }

    QFrame* tbsDescription = nullptr;
    QLabel* lblReference = nullptr;
    QLineEdit* txtReference = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtDescription = nullptr;
    QCheckBox* chkRunDates = nullptr;
    QDateEdit* dtStart = nullptr;
    QLabel* lblRunDateTo = nullptr;
    QDateEdit* dtEnd = nullptr;
    QFrame* tbsDay = nullptr;
    QTabBar* tabDays = nullptr;
    QWidget* picDay = nullptr;
    QTableView* grdDay = nullptr;
    ClockAssignmentsGridModel* grdDayModel = nullptr;
    QComboBox* comboClocks = nullptr;
    QFrame* tbsWeek = nullptr;
    QLabel* lblWeekDesc = nullptr;
    QComboBox* comboWeek = nullptr;
    QToolButton* cmdAddWeek = nullptr;
    QToolButton* cmdDeleteWeek = nullptr;
    QToolButton* cmdDisplayAssignmentSummary = nullptr;
    QToolButton* chkDetailView = nullptr;
    QToolButton* cmdEdit = nullptr;
    QToolButton* cmdCopyWeek = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* imgLogo = nullptr;
    // Holds the window's outer size within the design bounds while the user resizes it.
    WindowSizeLimiter* HWndGrab1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    // Reads the header rows of table Clocks; a failure is reported (once until a read succeeds)
    // and the list kept.
    bool readClockList();
    // The controls from the model, their change handlers held off.
    void showModel();
    void layoutControls();
    void layoutDescriptionFrame();
    void layoutDayArea();
    void fitGridColumns();
    void applyPicker();
    void hidePicker();
    bool gridKey(QKeyEvent* key);
    const ClockHeader* findClock(const QString& reference) const;
    // The selected cells as rows and columns of the grid (the current cell when none is).
    void selectionBounds(int& firstRow, int& lastRow, int& firstColumn, int& lastColumn) const;
    // The first showing in the main window's area: as high as its client area allows, inside it;
    // the activations of its sub-window from then on.
    void limitWindowSize();

    ClockAssignmentsModel m_grid;
    std::vector<ClockHeader> m_clocks;
    bool m_setUpFailed = false;
    bool m_unsavedDropped = false;
    bool m_clockReadFailed = false;
    bool m_filling = false;   // the controls are being filled from the model
    int m_pickerGuard = 0;    // the picker is being filled and placed
    bool m_sizedOnce = false; // the height and place of the first showing are set
};
