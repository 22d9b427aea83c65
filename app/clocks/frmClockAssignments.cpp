/*
 * Edits an assignment grid: which clock runs in each hour of each day, over one to eight weeks.
 * m_grid holds the working copy; the text boxes, check box and dates write into it through
 * signals, and grdDayModel shows one week of it, or one day with clock titles. Hours change by
 * releasing the mouse or typing over a cell, which lays comboClocks on it; applyPicker then writes
 * the choice to the selected block. m_filling mutes the signals while controls are loaded, and
 * m_pickerGuard does so while the picker is set up. OK saves and closes, and closeEvent asks about
 * unsaved edits.
 */
#include "app/clocks/frmClockAssignments.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/InCellList.h"
#include "app/common/MainServices.h"
#include "app/common/SaveQuestion.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The numbers hold blue in the high byte, then green, then red: 0x4080FF is red FF, green 80, blue
// 40, which gives the orange.
constexpr uint32_t kBackColour = 0xFFC0C0;     // light blue
constexpr uint32_t kAutomationMark = 0x00FF00; // green
constexpr uint32_t kOtherMark = 0x4080FF;      // orange
const char* const kMissingClock = "The Clock selected cannot be found";
const char* const kCaption = "Clock Assignments";

// Sizes here are written in twips, 1440 to the inch. At 96 dots per inch that is 15 to the pixel,
// so px(60) gives 4.
int px(double twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(double twips)
{
    return ui::TwipsToPixelsY(twips);
}

QColor colour(uint32_t number)
{
    return ui::ColourFromNumber(number);
}

// A square picture button of the window.
QToolButton* pictureButton(QWidget* parent, const char* name, const char* picture, const QString& tip, int sizeTwips)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(false);
    // The icon takes two thirds of the side. At 15 twips to the pixel, 795 gives a side of 53 and
    // an icon of 35.
    const int side = px(sizeTwips);
    const QSize iconSize(side * 2 / 3, side * 2 / 3);
    button->setIconSize(iconSize);
    button->setIcon(ui::PictureIcon(QString::fromLatin1(picture), iconSize));
    button->setFixedSize(side, py(sizeTwips));
    return button;
}

// A frame of the window (the tab strips without captions).
QFrame* frame(QWidget* parent, const char* name)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Raised);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour(ui::kSystemColourFlag | ui::scButtonFace));
    box->setPalette(palette);
    return box;
}

// The grid: it tells the window of every mouse button released over it, once it has moved its
// current cell.
class AssignmentGridView : public QTableView {
public:
    using QTableView::QTableView;
    // May stay empty; it is tested before the call because calling an empty std::function throws.
    std::function<void()> Released;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTableView::mouseReleaseEvent(event);
        if (Released)
            Released();
    }
};

// Places a control at a designed left, never over the control before it.
int placeAfter(QWidget* control, int designedLeft, int previousRight, int gap, int top)
{
    // The right edge is returned so that calls can be chained along a line. With a designed left
    // of 68, a previous right of 80 and a gap of 4, the control lands at 84 instead of 68.
    const int left = std::max(designedLeft, previousRight + gap);
    control->move(left, top);
    return left + control->width();
}

} // namespace

// The set-up order matters. buildControls makes the model and its selection model, which
// connectControls hooks into. SetupDayGrid then builds the columns and tabs while comboWeek is
// still empty, and LoadDetails fills comboWeek and shows the first week.
frmClockAssignments::frmClockAssignments(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmClockAssignments"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Keeps OK enabled only while there is something to save. It is installed before buildControls
    // creates the button, hence the test of cmdOK.
    m_grid.EditedChanged = [this](bool edited) {
        if (cmdOK)
            cmdOK->setEnabled(edited);
    };
    buildControls();
    connectControls();

    // Opening: the side logo and the clock list, the week view, a new unnamed grid.
    if (const QPixmap logo = MainWindow::SideLogo(); !logo.isNull())
        imgLogo->setPixmap(logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A failure does not stop the constructor; it is kept for MakeNew, which then throws the
    // window away.
    m_setUpFailed = !readClockList();
    resize(px(9975), py(7800));
    SetupDayGrid();
    LoadDetails(QString());
    // LoadDetails returns early when it fails, so the edited flag and the current cell are set
    // here whatever its outcome.
    Beenedited(false);
    grdDay->setCurrentIndex(grdDayModel->index(0, 1));
}

frmClockAssignments::~frmClockAssignments() = default;

QSize frmClockAssignments::sizeHint() const
{
    return {px(9975), py(7800)};
}

// Returns null when the clock list cannot be read, so callers must test the result. The window
// comes back without a parent and not yet shown, and from then on closing it deletes it.
frmClockAssignments* frmClockAssignments::MakeNew()
{
    auto* window = new frmClockAssignments();
    if (window->SetUpFailed()) {
        delete window;
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void frmClockAssignments::buildControls()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour(kBackColour));
    setPalette(palette);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(px(60), py(60), px(825), py(2670));
    imgLogo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    chkDetailView = pictureButton(this, "chkDetailView", "dayview", QStringLiteral("Detailed Day View"), 795);
    chkDetailView->setCheckable(true);
    chkDetailView->move(px(75), py(2820));
    cmdEdit = pictureButton(this, "cmdEdit", "clock", QStringLiteral("Edit Clock"), 795);
    // A shortcut on the button keeps working whichever control of the window has the focus.
    cmdEdit->setShortcut(QKeySequence(QStringLiteral("Alt+E")));
    cmdEdit->move(px(75), py(3660));
    cmdCopyWeek = pictureButton(this, "cmdCopyWeek", "copyweek", QStringLiteral("Copy to Week"), 795);
    cmdCopyWeek->setShortcut(QKeySequence(QStringLiteral("Alt+C")));
    cmdCopyWeek->move(px(75), py(4500));
    for (QToolButton* button : {chkDetailView, cmdEdit, cmdCopyWeek}) {
        QPalette light = button->palette();
        light.setColor(QPalette::Button, colour(kBackColour));
        button->setPalette(light);
    }

    tbsDescription = frame(this, "tbsDescription");
    lblReference = new QLabel(QStringLiteral("Reference:"), tbsDescription);
    lblReference->setObjectName(QStringLiteral("lblReference"));
    txtReference = new QLineEdit(tbsDescription);
    txtReference->setObjectName(QStringLiteral("txtReference"));
    txtReference->setMaxLength(8);
    lblDescription = new QLabel(QStringLiteral("Description:"), tbsDescription);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    txtDescription = new QLineEdit(tbsDescription);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setMaxLength(50);
    chkRunDates = new QCheckBox(QStringLiteral("Active From:"), tbsDescription);
    chkRunDates->setObjectName(QStringLiteral("chkRunDates"));
    dtStart = new QDateEdit(tbsDescription);
    dtStart->setObjectName(QStringLiteral("dtStart"));
    lblRunDateTo = new QLabel(QStringLiteral("To"), tbsDescription);
    lblRunDateTo->setObjectName(QStringLiteral("lblRunDateTo"));
    dtEnd = new QDateEdit(tbsDescription);
    dtEnd->setObjectName(QStringLiteral("dtEnd"));
    for (QDateEdit* picker : {dtStart, dtEnd}) {
        picker->setCalendarPopup(true);
        picker->setDateRange(QDate(1601, 1, 1), QDate(2100, 12, 31));
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        // Matches chkRunDates starting unchecked. Its toggled signal fires on a change only, so
        // the first state has to be set by hand.
        picker->setEnabled(false);
    }
    lblRunDateTo->setEnabled(false);

    tbsDay = frame(this, "tbsDay");
    tabDays = new QTabBar(tbsDay);
    tabDays->setObjectName(QStringLiteral("tbsDayTabs"));
    tabDays->setShape(QTabBar::RoundedEast);
    tabDays->setDrawBase(false);
    tabDays->setExpanding(false);
    picDay = new QWidget(tbsDay);
    picDay->setObjectName(QStringLiteral("picDay"));
    auto* grid = new AssignmentGridView(picDay);
    grid->Released = [this] { grdDay_MouseUp(); };
    grdDay = grid;
    grdDay->setObjectName(QStringLiteral("grdDay"));
    // The model must be in place before connectControls runs, because setModel replaces the view's
    // selection model and a connection to the earlier one would go quiet.
    grdDayModel = new ClockAssignmentsGridModel(m_grid, grdDay);
    grdDay->setModel(grdDayModel);
    // One rectangular block at a time, which is what selectionBounds reduces the selection to.
    grdDay->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdDay->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells are not edited in place; hours change through comboClocks.
    grdDay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of walking through the cells.
    grdDay->setTabKeyNavigation(false);
    grdDay->verticalHeader()->hide();
    grdDay->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowers the header's floor to one line of text, the same figure as textHeight in
    // fitGridColumns. A higher floor would override the row heights worked out there.
    grdDay->verticalHeader()->setMinimumSectionSize(grdDay->fontMetrics().height() + 1);
    grdDay->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdDay->horizontalHeader()->setHighlightSections(false);
    grdDay->horizontalHeader()->setSectionsClickable(false);
    grdDay->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    grdDay->setCornerButtonEnabled(false);
    grdDay->setWordWrap(false);
    // A child of picDay, not of the grid's viewport, so grdDay_MouseUp has to map the cell's
    // corner into picDay before placing it.
    comboClocks = new QComboBox(picDay);
    comboClocks->setObjectName(QStringLiteral("comboClocks"));
    comboClocks->setMaxVisibleItems(16);
    comboClocks->hide();

    tbsWeek = frame(this, "tbsWeek");
    lblWeekDesc = new QLabel(QStringLiteral("Display Week:"), tbsWeek);
    lblWeekDesc->setObjectName(QStringLiteral("lblWeekDesc"));
    comboWeek = new QComboBox(tbsWeek);
    comboWeek->setObjectName(QStringLiteral("comboWeek"));
    comboWeek->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmdAddWeek = pictureButton(tbsWeek, "cmdAddWeek", "add",
                               QStringLiteral("Adds another \"Week\" to this Assignment Grid"), 315);
    cmdDeleteWeek = pictureButton(tbsWeek, "cmdDeleteWeek", "delete",
                                  QStringLiteral("Removes the selected \"Week\" from this Assignment Grid."), 315);
    cmdDisplayAssignmentSummary =
        pictureButton(tbsWeek, "cmdDisplayAssignmentSummary", "assignmentsummary",
                      QStringLiteral("Display a Summary of Clock Assignment Grid usage."), 315);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        button->resize(px(1215), py(375));
        // Enter is handled in keyPressEvent, so neither button should claim it by having the
        // focus.
        button->setAutoDefault(false);
        ui::GrowToText(button);
    }

    grdDay->installEventFilter(this);
    // Key presses reach the grid itself but mouse events go to its viewport, so eventFilter has to
    // watch both.
    grdDay->viewport()->installEventFilter(this);

    HWndGrab1 = new WindowSizeLimiter(this);
    HWndGrab1->SetMinWidth(kMinWidthTwips);
    HWndGrab1->SetMaxWidth(kMaxWidthTwips);
    HWndGrab1->SetMinHeight(kMinHeightTwips);
    HWndGrab1->SetMaxHeight(kMaxHeightTwips);
    // The picker, its list and the list's popup window are separate receivers. The second click of
    // a double click can land on any of the three, so all are watched.
    comboClocks->installEventFilter(this);
    comboClocks->view()->viewport()->installEventFilter(this);
    comboClocks->view()->window()->installEventFilter(this);
    txtReference->installEventFilter(this);
    txtDescription->installEventFilter(this);
}

void frmClockAssignments::connectControls()
{
    // Edits go straight into m_grid as they are typed. While showModel fills the controls,
    // m_filling stops the loaded values from being written back as if the user had entered them.
    connect(txtReference, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_filling)
            m_grid.SetReference(text);
    });
    connect(txtDescription, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_filling)
            m_grid.SetDescription(text);
    });
    connect(chkRunDates, &QCheckBox::toggled, this, [this](bool on) {
        // Done even while filling, so that a loaded grid shows its date pickers in the right
        // state; only the write to m_grid is held back.
        dtStart->setEnabled(on);
        dtEnd->setEnabled(on);
        lblRunDateTo->setEnabled(on);
        if (!m_filling)
            m_grid.SetRunDates(on);
    });
    connect(dtStart, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        if (!m_filling)
            m_grid.SetStartDate(day);
    });
    connect(dtEnd, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        if (!m_filling)
            m_grid.SetEndDate(day);
    });
    // Leaving a picker with the start after the end moves the other date to it.
    connect(dtStart, &QDateEdit::editingFinished, this, [this] {
        // With a start of 10 May and an end of 3 May, leaving the start moves the end to 10 May,
        // while leaving the end moves the start to 3 May. setDate raises dateChanged, which
        // carries the moved date into m_grid. Waiting for editingFinished keeps a half-typed date
        // from dragging the other along.
        if (dtStart->date() > dtEnd->date())
            dtEnd->setDate(dtStart->date());
    });
    connect(dtEnd, &QDateEdit::editingFinished, this, [this] {
        if (dtStart->date() > dtEnd->date())
            dtStart->setDate(dtEnd->date());
    });
    connect(comboWeek, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_filling)
            DisplayWeek();
    });
    connect(tabDays, &QTabBar::currentChanged, this, [this](int) {
        if (!m_filling)
            DisplayWeek();
    });
    connect(chkDetailView, &QToolButton::toggled, this, [this](bool) { SetupDayGrid(); });
    connect(cmdEdit, &QToolButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdCopyWeek, &QToolButton::clicked, this, [this] { cmdCopyWeek_Click(); });
    connect(cmdAddWeek, &QToolButton::clicked, this, [this] { cmdAddWeek_Click(); });
    connect(cmdDeleteWeek, &QToolButton::clicked, this, [this] { cmdDeleteWeek_Click(); });
    connect(cmdDisplayAssignmentSummary, &QToolButton::clicked, this, [this] { cmdDisplayAssignmentSummary_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The picker lies over one cell, so it must go when the current cell moves. The guard exempts
    // moves made while the picker is being set up.
    connect(grdDay->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_pickerGuard == 0)
            hidePicker();
    });
    // The picker's change, click and key release all lead to the hours it sets.
    connect(comboClocks, &QComboBox::currentIndexChanged, this, [this](int) { applyPicker(); });
    connect(comboClocks, &QComboBox::activated, this, [this](int) { applyPicker(); });
}

// ---- The clock list ------------------------------------------------------------------------------

bool frmClockAssignments::readClockList()
{
    try {
        // A failure is reported once, until a read succeeds again.
        clsSVDatabase* database = ProgramDatabase();
        // A missing or closed database is raised as an error so that it takes the same reporting
        // path as a failed query.
        if (!database || !database->SVDatabase || !database->SVDatabase->IsOpen())
            vbrt::Raise(vbrt::errObjectNotSet);
        // The rows are gathered in a local list and moved into m_clocks at the end, so a read that
        // fails halfway leaves the previous list in use.
        std::vector<ClockHeader> clocks;
        jet::RecordsetPtr rows = database->SVDatabase->OpenSnapshot(
            QStringLiteral("SELECT Reference, Notes, Type FROM Clocks WHERE EntryNumber = 0 ORDER BY Reference"));
        for (; !rows->IsEOF(); rows->MoveNext()) {
            ClockHeader clock;
            clock.Reference = rows->Value(0).toString();
            clock.Title = rows->Value(1).toString();
            bool number = false;
            clock.Type = rows->Value(2).toInt(&number);
            // A Type that is no number counts as 0, which UpdateClockTitles marks orange.
            if (!number)
                clock.Type = 0;
            clocks.push_back(clock);
        }
        rows->Close();
        m_clocks = std::move(clocks);
        m_clockReadFailed = false;
        return true;
    } catch (const vbrt::VbError& e) {
        // The list is read again at each activation and each opening of the picker, so a lasting
        // fault would otherwise bring up a message every time.
        if (!m_clockReadFailed)
            GeneralFunctions::ReportError(QStringLiteral("reading the Clocks for the Clock Assignments"), e.number(),
                                          false);
        m_clockReadFailed = true;
        vbrt::Err().Clear();
        return false;
    }
}

// Ignores case and returns null when there is no match. The pointer leads into m_clocks and is
// good only until readClockList next replaces the list, so don't keep it.
const frmClockAssignments::ClockHeader* frmClockAssignments::findClock(const QString& reference) const
{
    for (const ClockHeader& clock : m_clocks)
        if (clock.Reference.compare(reference, Qt::CaseInsensitive) == 0)
            return &clock;
    return nullptr;
}

// ---- Loading and saving --------------------------------------------------------------------------

void frmClockAssignments::LoadDetails(const QString& Reference)
{
    // The picker belongs to a cell of the grid being replaced, so it goes before anything is
    // loaded.
    hidePicker();
    if (!m_grid.LoadDetails(Reference))
        return; // reported; the window as it was
    // showModel fills comboWeek with its signal muted, so DisplayWeek has to be called by hand.
    // The edited flag is cleared last, after everything that might set it.
    showModel();
    DisplayWeek();
    Beenedited(false);
    grdDay->setCurrentIndex(grdDayModel->index(0, 1));
}

void frmClockAssignments::showModel()
{
    // Covers the whole fill: clearing and refilling comboWeek changes its index several times, and
    // each change would otherwise redraw the grid.
    m_filling = true;
    txtReference->setText(m_grid.Reference());
    txtDescription->setText(m_grid.Description());
    chkRunDates->setChecked(m_grid.RunDates());
    dtStart->setDate(m_grid.StartDate());
    dtEnd->setDate(m_grid.EndDate());
    comboWeek->clear();
    for (int week = 1; week <= m_grid.WeekCount(); ++week)
        comboWeek->addItem(QStringLiteral("Week ") + QString::number(week));
    // Loading starts at the first week. With no weeks the combo stays at index -1, which
    // WeekOnShow still turns into 1.
    comboWeek->setCurrentIndex(0);
    m_filling = false;
}

// Returns false when a scheduling run refuses the save or the save itself fails. Both callers then
// keep the window open, so the edits are not lost.
bool frmClockAssignments::SaveDetails()
{
    if (RefusedWhileSchedulingRuns())
        return false;
    hidePicker();
    return m_grid.SaveDetails();
}

void frmClockAssignments::Beenedited(bool edited)
{
    m_grid.Beenedited(edited);
}

// ---- The grid ------------------------------------------------------------------------------------

int frmClockAssignments::WeekOnShow() const
{
    // Weeks count from 1 and combo entries from 0. An empty combo has index -1, which becomes 0
    // and is clamped to 1.
    return std::clamp(comboWeek->currentIndex() + 1, 1, 8);
}

int frmClockAssignments::DayOnShow() const
{
    // Day 1 is Monday, as in QLocale. The week view has a single blank tab, so the result is 1
    // there and callers take the day from the column instead.
    return std::clamp(tabDays->currentIndex() + 1, 1, 7);
}

bool frmClockAssignments::DetailView() const
{
    return chkDetailView->isChecked();
}

void frmClockAssignments::DisplayWeek()
{
    // Called after any change of week or day, and after bulk changes to m_grid. It only reads
    // m_grid, so calling it twice is harmless.
    hidePicker();
    grdDayModel->SetWeek(WeekOnShow());
    // Titles and marks exist in the day view alone; the week view needs no more than its week
    // number.
    if (DetailView()) {
        grdDayModel->SetDay(DayOnShow());
        UpdateClockTitles(-1);
    }
    UpdateWeekButtons();
}

void frmClockAssignments::UpdateClockTitles(int hour)
{
    if (!DetailView())
        return;
    // A negative hour means the whole day. So -1 gives hours 0 to 23, 5 gives hour 5 alone, and
    // anything above 23 is taken as 23.
    const int first = hour < 0 ? 0 : std::min(hour, 23);
    const int last = hour < 0 ? 23 : first;
    const int week = WeekOnShow();
    const int day = DayOnShow();
    for (int h = first; h <= last; ++h) {
        const QString reference = m_grid.GridAssignments(week, day, h).trimmed();
        // Clears the title and mark, or an hour just emptied would keep those of its old clock.
        if (reference.isEmpty()) {
            grdDayModel->SetTitle(h, QString(), QColor());
            continue;
        }
        const ClockHeader* clock = findClock(reference);
        // An assignment whose clock is not in m_clocks stays in the grid and shows the missing
        // text. Otherwise the two low bits of Type choose the mark: 2 and 6 (6 & 3 is 2) give
        // green, while 0, 1 and 3 give orange.
        if (!clock)
            grdDayModel->SetTitle(h, QString::fromLatin1(kMissingClock), colour(kBackColour));
        else
            grdDayModel->SetTitle(h, clock->Title, colour((clock->Type & 3) == 2 ? kAutomationMark : kOtherMark));
    }
}

void frmClockAssignments::UpdateWeekButtons()
{
    // The combo's entry count serves as the number of weeks. It stays between 1 and 8, and copying
    // needs a second week to copy to.
    const int weeks = comboWeek->count();
    cmdAddWeek->setEnabled(weeks < 8);
    cmdDeleteWeek->setEnabled(weeks > 1);
    cmdCopyWeek->setEnabled(weeks > 1);
}

void frmClockAssignments::SetupDayGrid()
{
    hidePicker();
    // Painting is held until the new columns, tabs and sizes are all in place, so the steps
    // between are not seen.
    setUpdatesEnabled(false);
    // Removing and adding tabs changes the current tab, and each change would call DisplayWeek on
    // a half-built view.
    m_filling = true;
    grdDayModel->SetView(DetailView() ? ClockAssignmentsGridModel::View::Day : ClockAssignmentsGridModel::View::Week);
    while (tabDays->count() > 0)
        tabDays->removeTab(0);
    if (DetailView()) {
        for (int day = 1; day <= 7; ++day)
            tabDays->addTab(QLocale().dayName(day, QLocale::ShortFormat));
    } else {
        // Keeps one tab in the hidden bar so that it still has a current index.
        tabDays->addTab(QStringLiteral(" "));
    }
    // Switching the view goes back to the first day.
    tabDays->setCurrentIndex(0);
    tabDays->setVisible(DetailView());
    m_filling = false;
    // Comes after the tabs are filled, since their width decides how much room the grid gets.
    layoutControls();
    // False during construction, when comboWeek has no entries yet; LoadDetails does the first
    // display.
    if (comboWeek->currentIndex() >= 0)
        DisplayWeek();
    // The two views have different columns, so the current cell goes back to the first hour, in
    // the first column that can be assigned.
    grdDay->setCurrentIndex(grdDayModel->index(0, 1));
    setUpdatesEnabled(true);
}

// Starts from the current cell, so an empty selection still yields one cell. A lone range is taken
// as it is; among several, the one holding the current cell wins. With no current cell and no
// selection all four come out as -1, which callers must allow for.
void frmClockAssignments::selectionBounds(int& firstRow, int& lastRow, int& firstColumn, int& lastColumn) const
{
    const QModelIndex current = grdDay->currentIndex();
    firstRow = lastRow = current.row();
    firstColumn = lastColumn = current.column();
    const QItemSelection selection = grdDay->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (selection.size() == 1 || range.contains(current)) {
            firstRow = range.top();
            lastRow = range.bottom();
            firstColumn = range.left();
            lastColumn = range.right();
            break;
        }
    }
}

void frmClockAssignments::CopyWeek(int from, int to, bool wholeWeek)
{
    // Weeks outside 1 to 8 are ignored without a message.
    if (from < 1 || from > 8 || to < 1 || to > 8)
        return;
    // A whole copy overwrites all 168 hours of the target, empty ones included. Otherwise only the
    // selected block is copied, to the same days and hours of the other week.
    if (wholeWeek) {
        for (int day = 1; day <= 7; ++day)
            for (int hour = 0; hour < 24; ++hour)
                m_grid.SetGridAssignments(to, day, hour, m_grid.GridAssignments(from, day, hour));
    } else {
        int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
        selectionBounds(firstRow, lastRow, firstColumn, lastColumn);
        if (firstRow < 0)
            return;
        int firstDay = DayOnShow(), lastDay = DayOnShow();
        if (!DetailView()) {
            // In the week view columns 1 to 7 are the days and column 0 is the time. Selecting
            // columns 0 to 3 copies days 1 to 3; selecting column 0 alone gives days 1 to 0, so
            // nothing is copied. In the day view the tab gives the day and the columns don't
            // matter.
            firstDay = std::max(firstColumn, 1);
            lastDay = std::min(lastColumn, 7);
        }
        for (int day = firstDay; day <= lastDay; ++day)
            for (int hour = std::max(firstRow, 0); hour <= std::min(lastRow, 23); ++hour)
                m_grid.SetGridAssignments(to, day, hour, m_grid.GridAssignments(from, day, hour));
    }
    Beenedited(true);
}

// ---- The clock picker ----------------------------------------------------------------------------

void frmClockAssignments::grdDay_MouseUp()
{
    // The picker may still be up over the previous cell.
    hidePicker();
    const QModelIndex current = grdDay->currentIndex();
    if (!current.isValid() || current.column() == 0)
        return;
    // In the day view the reference column is the one that can be changed; the title and the mark
    // follow from it.
    if (DetailView() && current.column() != 1)
        return;

    // Filling the combo and choosing its entry raise the same signals as a user's choice, and
    // moving the focus could hide the picker. The guard holds all of that off until the picker is
    // ready.
    ++m_pickerGuard;
    comboClocks->clear();
    // Read afresh so that clocks added meanwhile are offered. If the read fails, the last good
    // list is used.
    readClockList();
    // The blank entry is trimmed to nothing by applyPicker, so choosing it clears the selected
    // hours.
    comboClocks->addItem(QStringLiteral(" "));
    for (const ClockHeader& clock : m_clocks)
        comboClocks->addItem(clock.Reference);
    const QRect cell = grdDay->visualRect(current);
    const QPoint corner = grdDay->viewport()->mapTo(picDay, cell.topLeft());
    comboClocks->setGeometry(corner.x(), corner.y(), std::max(cell.width(), px(600)), comboClocks->sizeHint().height());
    // When the cell is empty or its clock is not in the list, the picker stays on the blank first
    // entry. The hours themselves are left alone until the user chooses something.
    const int found = comboClocks->findText(current.data().toString(), Qt::MatchExactly);
    if (found >= 0)
        comboClocks->setCurrentIndex(found);
    comboClocks->show();
    comboClocks->raise();
    comboClocks->setFocus(Qt::OtherFocusReason);
    // Lowered before the list opens, so that choices made from it reach applyPicker.
    --m_pickerGuard;
    OpenInCellList(comboClocks);
}

void frmClockAssignments::applyPicker()
{
    // Signals count only while the picker is showing and ready; changes made during set-up must
    // not write to the grid.
    if (m_pickerGuard != 0 || !comboClocks->isVisible())
        return;
    const QModelIndex current = grdDay->currentIndex();
    if (!current.isValid())
        return;
    const QString clock = comboClocks->currentText().trimmed();
    // The choice goes to the whole selected block, not just the current cell: rows 6 to 9 by
    // columns 2 to 3 in the week view set eight hours. Days and hours are limited as in CopyWeek,
    // which leaves the time column out.
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    selectionBounds(firstRow, lastRow, firstColumn, lastColumn);
    const int week = WeekOnShow();
    int firstDay = DayOnShow(), lastDay = DayOnShow();
    if (!DetailView()) {
        firstDay = std::max(firstColumn, 1);
        lastDay = std::min(lastColumn, 7);
    }
    for (int day = firstDay; day <= lastDay; ++day)
        for (int hour = std::max(firstRow, 0); hour <= std::min(lastRow, 23); ++hour)
            m_grid.SetGridAssignments(week, day, hour, clock);
    grdDayModel->Refresh();
    // A single row needs only its own title looked up; for a taller block all 24 are redone.
    UpdateClockTitles(firstRow == lastRow ? firstRow : -1);
    Beenedited(true);
}

void frmClockAssignments::hidePicker()
{
    if (!comboClocks || !comboClocks->isVisible())
        return;
    // Read before hiding, because a hidden widget loses the focus. Handing it to the grid keeps
    // the arrow keys working there, but only when the picker had it, so focus is not taken from
    // another control.
    const bool hadFocus = comboClocks->hasFocus();
    comboClocks->hidePopup();
    comboClocks->hide();
    if (hadFocus)
        grdDay->setFocus(Qt::OtherFocusReason);
}

// Returns true when the key has been dealt with and must not reach the grid. Enter opens the clock
// of the current cell, and a printable character brings up the picker.
bool frmClockAssignments::gridKey(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        cmdEdit_Click();
        return true;
    }
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false; // navigation and the like: the grid's own
    if (!GeneralFunctions::IsValidCharacters(text, 4))
        return true; // dropped
    grdDay_MouseUp();
    // The picker stays hidden when the current cell cannot be assigned, such as one in the time
    // column.
    if (comboClocks->isVisible()) {
        for (int i = 0; i < comboClocks->count(); ++i) {
            // Jumps to the first clock beginning with the typed character, whatever its case. The
            // picker is already live, so a change of entry here writes that clock to the selected
            // hours at once.
            if (comboClocks->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                comboClocks->setCurrentIndex(i);
                break;
            }
        }
    }
    return true;
}

// ---- The commands --------------------------------------------------------------------------------

void frmClockAssignments::cmdEdit_Click()
{
    const QModelIndex current = grdDay->currentIndex();
    if (!current.isValid() || current.column() == 0)
        return;
    const int hour = current.row();
    // In the week view the column number is the day itself, so column 3 is day 3.
    const int day = DetailView() ? DayOnShow() : current.column();
    if (day < 1 || day > 7)
        return;
    const QString reference = m_grid.GridAssignments(WeekOnShow(), day, hour).trimmed();
    if (reference.isEmpty())
        return;
    Sonavel_FN::OpenClock(reference);
}

void frmClockAssignments::cmdCopyWeek_Click()
{
    if (comboWeek->count() < 2)
        return;
    hidePicker();
    QStringList choices;
    // The week on show is left out, as copying it onto itself would do nothing. The last of the
    // others is offered as the default.
    for (int i = 0; i < comboWeek->count(); ++i)
        if (i != comboWeek->currentIndex())
            choices << comboWeek->itemText(i);
    QString chosen;
    // A true result means the user cancelled.
    if (modGoodInputBox::GoodInputBoxList(QStringLiteral("Which Week do you want to copy this to?"), choices.last(),
                                          chosen, QStringLiteral("Copy Assignment Grid"), this, true, QVariant(choices),
                                          false))
        return; // cancelled
    if (!choices.contains(chosen))
        return;
    // Skips the five characters of "Week ", so "Week 3" gives 3, which is combo index 2. This
    // depends on the entry text made in showModel and cmdAddWeek_Click.
    const int target = QStringView(chosen).mid(5).toInt();
    // Must run before the combo moves, because the source is the week on show and the block is the
    // current selection. Only the selected hours are copied.
    CopyWeek(WeekOnShow(), target, false);
    comboWeek->setCurrentIndex(target - 1);
    DisplayWeek();
}

void frmClockAssignments::cmdAddWeek_Click()
{
    const int week = comboWeek->count() + 1;
    if (week > 8)
        return;
    hidePicker();
    m_filling = true;
    // Muted so that the new entry does not redraw the grid before the week exists in m_grid.
    comboWeek->addItem(QStringLiteral("Week ") + QString::number(week));
    m_filling = false;
    m_grid.SetWeekCount(week);
    // The combo still points at the old week while the question is up, so WeekOnShow gives the
    // source of the copy. The new week is shown only afterwards.
    if (ui::MsgBox(QStringLiteral("Do you want to copy this Assignment Grid to the new Week?"),
                   ui::vbYesNo | ui::vbQuestion) == ui::vbYes)
        CopyWeek(WeekOnShow(), week, true);
    m_filling = true;
    comboWeek->setCurrentIndex(week - 1);
    m_filling = false;
    DisplayWeek();
    Beenedited(true);
}

void frmClockAssignments::cmdDeleteWeek_Click()
{
    if (comboWeek->count() < 2)
        return;
    hidePicker();
    // No is the default button, so a stray Enter does not remove a week.
    if (ui::MsgBox(QStringLiteral("Are you sure you want to remove this Week from the Assignment Grid?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    const int removed = WeekOnShow();
    // Later weeks move down by one, right up to week 8 rather than to the last one in use.
    // Removing week 3 copies 4 to 3, 5 to 4 and so on to 8 to 7; the order has to ascend, or a
    // week would be overwritten before it was moved. Week 8 is then emptied, as it would otherwise
    // repeat week 7.
    for (int week = removed + 1; week <= 8; ++week)
        CopyWeek(week, week - 1, true);
    for (int day = 1; day <= 7; ++day)
        for (int hour = 0; hour < 24; ++hour)
            m_grid.SetGridAssignments(8, day, hour, QString());
    m_filling = true;
    const int last = comboWeek->count() - 1;
    const bool wasLast = comboWeek->currentIndex() == last;
    // The last entry goes, not the one removed, so the names stay numbered without a gap. With
    // five weeks, removing week 3 leaves the combo on week 3, now holding the old week 4; removing
    // week 5 moves it to week 4.
    comboWeek->removeItem(last);
    if (wasLast || comboWeek->currentIndex() < 0)
        comboWeek->setCurrentIndex(comboWeek->count() - 1);
    m_filling = false;
    m_grid.SetWeekCount(comboWeek->count());
    DisplayWeek();
    Beenedited(true);
}

void frmClockAssignments::cmdDisplayAssignmentSummary_Click()
{
    // With run dates set the report covers that period; without them it opens with no dates
    // passed.
    if (chkRunDates->isChecked())
        MainWindow::ShowAssignmentGridsReport(dtStart->date(), dtEnd->date());
    else
        Sonavel_FN::OpenAssignmentsReport();
}

void frmClockAssignments::cmdOK_Click()
{
    // A refused or failed save leaves the window open with the edits still in it.
    if (!SaveDetails())
        return;
    // Inside the main window this widget sits in a sub-window, which must be the one to close or
    // its empty frame would remain.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmClockAssignments::cmdCancel_Click()
{
    // Edits are not dropped silently: closing leads to closeEvent, which asks about them first.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// ---- Events --------------------------------------------------------------------------------------

bool frmClockAssignments::eventFilter(QObject* watched, QEvent* event)
{
    // A VbError must not escape into Qt's event loop. It is reported here, and the event that
    // caused it counts as handled.
    try {
        if (watched == grdDay && event->type() == QEvent::KeyPress)
            return gridKey(static_cast<QKeyEvent*>(event));
        // The picker comes up over the cell at the first release of a double click, so the second
        // click lands on the picker or its list: a double click there is the grid's.
        if (watched == grdDay->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            const QModelIndex index = grdDay->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index.isValid()) {
                hidePicker();
                // Made current explicitly, because cmdEdit_Click works on the current cell.
                grdDay->setCurrentIndex(index);
                cmdEdit_Click();
            }
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick &&
            (watched == comboClocks || watched == comboClocks->view()->viewport() ||
             watched == comboClocks->view()->window())) {
            // The click is on the picker, not on a cell, so the grid's current cell, over which
            // the picker was laid, says which clock to open.
            hidePicker();
            cmdEdit_Click();
            return true;
        }
        if (watched == comboClocks) {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // These keys put the picker away and nothing more. Each change has already been
                // written by applyPicker, so Esc does not take it back.
                if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                    // The focus back to the grid, which the picker loses.
                    grdDay->setFocus(Qt::OtherFocusReason);
                    comboClocks->hide();
                    return true;
                }
            } else if (event->type() == QEvent::FocusOut && m_pickerGuard == 0) {
                // Its own list dropping down takes no focus from it.
                QWidget* now = QApplication::focusWidget();
                // Keeps the picker up while its list is showing or holds the focus; otherwise
                // opening the list could hide the combo it belongs to. Losing the focus to
                // anything else puts the picker away.
                const bool toList = comboClocks->view()->window()->isVisible() ||
                                    (now && (now == comboClocks->view() || comboClocks->view()->isAncestorOf(now)));
                if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !toList)
                    comboClocks->hide();
            }
        }
        if ((watched == txtReference || watched == txtDescription) && event->type() == QEvent::FocusIn)
            GeneralFunctions::SelectAllText(static_cast<QWidget*>(watched));
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("in the Clock Assignments"), e.number(), false);
        vbrt::Err().Clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmClockAssignments::keyPressEvent(QKeyEvent* event)
{
    // The default and cancel buttons; the picker and the grid keep their own Enter and Esc.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // OK is disabled when nothing has changed, and Enter then does nothing. The key is used up
        // either way.
        if (cmdOK->isEnabled())
            cmdOK_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmClockAssignments::event(QEvent* event)
{
    // The activation event can only be acted on once the grid's model exists.
    if (event->type() == QEvent::WindowActivate && grdDayModel)
        Form_Activate();
    return QWidget::event(event);
}

void frmClockAssignments::Form_Activate()
{
    // Titles follow clocks changed meanwhile.
    readClockList();
    UpdateClockTitles(-1);
}

int frmClockAssignments::AskAboutUnsavedWork()
{
    hidePicker();
    // vbYes here means carry on, with nothing to save. The caller needs to treat only vbCancel
    // specially.
    if (!m_grid.Edited())
        return ui::vbYes;
    const int answer =
        AskToSaveChanges(QStringLiteral("The Assignments have been changed. Do you want to save the changes?"),
                         QStringLiteral("Sonavel is closing, and the Assignments have been changed, Do you want "
                                        "to save the changes?"));
    // A save that was asked for but did not succeed turns into Cancel, so the window stays open
    // and the edits survive. A No comes back as it is and lets them go.
    if (answer == ui::vbYes && !SaveDetails())
        return ui::vbCancel;
    return answer;
}

void frmClockAssignments::closeEvent(QCloseEvent* event)
{
    hidePicker();
    // Once m_unsavedDropped is set the window closes without asking.
    if (!m_unsavedDropped && AskAboutUnsavedWork() == ui::vbCancel) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmClockAssignments::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Waits for the first showing because the sub-window around this widget is not there yet
    // during construction. Later showings keep the user's size, and the activation signal is not
    // connected a second time.
    if (m_sizedOnce)
        return;
    m_sizedOnce = true;
    limitWindowSize();
}

void frmClockAssignments::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised window has no useful size to lay out for.
    if (!isMinimized())
        layoutControls();
}

// ---- Layout --------------------------------------------------------------------------------------

void frmClockAssignments::limitWindowSize()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Outside an MDI area there is nothing to fit into, so the size is left as it is.
    if (!sub || !sub->mdiArea())
        return;
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (active == sub)
            Form_Activate();
    });
    // The first showing: as high as the main window's client area allows, then inside it.
    const int client = sub->mdiArea()->viewport()->height();
    // A client area taller than the maximum brings the window to the maximum height. Otherwise it
    // is only raised to the minimum when it is lower, and any height between is kept.
    if (client > py(kMaxHeightTwips))
        sub->resize(sub->width(), py(kMaxHeightTwips));
    else if (sub->height() < py(kMinHeightTwips))
        sub->resize(sub->width(), py(kMinHeightTwips));
    Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
}

void frmClockAssignments::layoutDescriptionFrame()
{
    const int width = tbsDescription->width();
    const int gap = px(60);
    // Labels are measured first, since their real widths decide where the controls after them can
    // stand.
    for (QWidget* control : std::initializer_list<QWidget*>{lblReference, lblDescription, lblRunDateTo, chkRunDates}) {
        control->adjustSize();
        ui::GrowToText(control);
    }
    // One height for all the boxes keeps both lines even whichever control needs more room.
    const int boxHeight = std::max(txtReference->sizeHint().height(), dtStart->sizeHint().height());
    const int line1 = py(90);
    const int line2 = line1 + boxHeight + py(60);
    txtReference->resize(std::max(px(900), txtReference->sizeHint().width()), boxHeight);
    for (QDateEdit* picker : {dtStart, dtEnd})
        picker->resize(std::max(px(1815), picker->sizeHint().width()), boxHeight);

    // Centres a label or check box on its line: 13 high beside a box of 21, it drops by 4.
    auto middle = [boxHeight](QWidget* control, int top) { return top + (boxHeight - control->height()) / 2; };
    int right = placeAfter(lblReference, px(120), 0, 0, middle(lblReference, line1));
    right = placeAfter(txtReference, px(1020), right, gap, line1);
    right = placeAfter(lblDescription, px(2040), right, px(120), middle(lblDescription, line1));
    // The description takes the width left over, but never less than 1500 twips, even if it then
    // runs past the frame.
    const int descriptionLeft = std::max(px(3000), right + gap);
    txtDescription->setGeometry(descriptionLeft, line1, std::max(px(1500), width - px(120) - descriptionLeft),
                                boxHeight);
    right = placeAfter(chkRunDates, px(3000), 0, 0, middle(chkRunDates, line2));
    right = placeAfter(dtStart, px(4320), right, gap, line2);
    right = placeAfter(lblRunDateTo, right + px(105), right, gap, middle(lblRunDateTo, line2));
    placeAfter(dtEnd, right + px(75), right, gap, line2);
}

void frmClockAssignments::layoutControls()
{
    // A resize may arrive before the controls are built.
    if (!cmdOK)
        return;
    const int w = width();
    const int h = height();
    // 1. OK and Cancel at the bottom right.
    cmdCancel->move(w - px(120) - cmdCancel->width(), h - py(120) - cmdCancel->height());
    cmdOK->move(cmdCancel->x() - px(120) - cmdOK->width(), cmdCancel->y());

    // 3. The description frame along the top.
    const int descriptionLeft = px(900);
    // The height of 915 is a starting value. The contents are laid out and the frame grown to hold
    // them; then the width is set back to what the window allows while the grown height is kept.
    tbsDescription->setGeometry(descriptionLeft, py(60), std::max(px(3000), w - px(120) - descriptionLeft), py(915));
    layoutDescriptionFrame();
    ui::GrowToHold(tbsDescription, py(60));
    tbsDescription->resize(std::max(px(3000), w - px(120) - descriptionLeft), tbsDescription->height());

    // The week frame's contents, then the frame below the day area.
    lblWeekDesc->adjustSize();
    ui::GrowToText(lblWeekDesc);
    comboWeek->resize(std::max(px(1575), comboWeek->sizeHint().width()), comboWeek->sizeHint().height());
    const int weekInner = std::max({py(315), comboWeek->height(), lblWeekDesc->height()});
    // At 15 twips to the pixel the designed row is 21 high and the frame 29, exactly 21 + 8. A
    // combo 25 high makes the frame 33.
    const int weekHeight = std::max(py(435), weekInner + py(120));
    const int weekTop = (weekHeight - weekInner) / 2;
    auto centred = [&](QWidget* control) { return weekTop + (weekInner - control->height()) / 2; };
    int right = placeAfter(lblWeekDesc, px(120), 0, 0, centred(lblWeekDesc));
    right = placeAfter(comboWeek, px(1200), right, px(60), centred(comboWeek));
    right = placeAfter(cmdAddWeek, right + px(45), right, px(45), centred(cmdAddWeek));
    right = placeAfter(cmdDeleteWeek, right + px(45), right, px(45), centred(cmdDeleteWeek));
    right =
        placeAfter(cmdDisplayAssignmentSummary, right + px(45), right, px(45), centred(cmdDisplayAssignmentSummary));
    const int weekWidth = std::max(px(3915), right + px(120));

    // 2. The day area between the description frame and the buttons.
    const int dayTop = std::max(py(1020), tbsDescription->y() + tbsDescription->height() + py(45));
    // Leaves room for the week frame, whose bottom lines up with that of the buttons: it starts 60
    // above their top and is 435 high, ending 375 below it, which is the designed button height.
    // Any growth of the week frame is taken from the day area, so the bottom stays put.
    const int dayBottom = cmdCancel->y() - py(120) - std::max(0, weekHeight - py(435));
    tbsDay->setGeometry(px(900), dayTop, std::max(px(3000), w - px(120) - px(900)),
                        std::max(py(1500), dayBottom - dayTop));
    // 4. The week frame 60 below the day area.
    tbsWeek->setGeometry(px(900), tbsDay->y() + tbsDay->height() + py(60), weekWidth, weekHeight);
    layoutDayArea();
}

void frmClockAssignments::layoutDayArea()
{
    // 5. picDay 60 inside tbsDay, leaving the day tabs along the right-hand edge in the day view.
    const int inset = px(60);
    // Stays 0 in the week view, where the tab bar is hidden and the grid gets the full width.
    int tabWidth = 0;
    if (DetailView()) {
        tabWidth = tabDays->sizeHint().width();
        tabDays->setGeometry(tbsDay->width() - inset - tabWidth, inset, tabWidth,
                             std::min(tabDays->sizeHint().height(), tbsDay->height() - 2 * inset));
    }
    picDay->setGeometry(inset, inset, std::max(10, tbsDay->width() - 2 * inset - tabWidth),
                        std::max(10, tbsDay->height() - 2 * inset));
    // 6. The grid fills picDay.
    grdDay->setGeometry(0, 0, picDay->width(), picDay->height());
    fitGridColumns();
}

void frmClockAssignments::fitGridColumns()
{
    const int frameWidth = grdDay->frameWidth() * 2;
    const int gridWidth = grdDay->width() - frameWidth;
    const int gridHeight = grdDay->height() - frameWidth;
    // A row holds its text and the grid line; the header's text is drawn inside its lines.
    const int textHeight = grdDay->fontMetrics().height() + 1;
    const int headerTextHeight = grdDay->horizontalHeader()->fontMetrics().height() + 2;
    auto needed = [this](int column) {
        // The wider of heading and contents, so neither is cut. The cast is needed because
        // QTableView makes sizeHintForColumn protected while its base class leaves it public.
        return std::max(grdDay->horizontalHeader()->sectionSizeHint(column),
                        static_cast<const QAbstractItemView*>(grdDay)->sizeHintForColumn(column));
    };
    const int timeWidth = std::max(px(550), needed(0));
    grdDay->setColumnWidth(0, timeWidth);
    if (!DetailView()) {
        // Seven equal days, the last taking what the division leaves.
        const int dayWidth = (gridWidth - timeWidth) / 7;
        for (int column = 1; column <= 7; ++column) {
            const int designed = column < 7 ? dayWidth : gridWidth - timeWidth - 6 * dayWidth;
            grdDay->setColumnWidth(column, std::max(designed, needed(column)));
        }
        // The 25 rows fill the grid: each as high as the others (within a pixel, the first hours
        // taking what the division leaves) and at least as high as its text.
        const int designed = std::max(textHeight, int(std::lround(double(grdDay->height() - py(90)) / 25.0)));
        const int headerHeight = std::max(designed, headerTextHeight);
        const int hoursHeight = gridHeight - headerHeight;
        const int rowHeight = std::max(textHeight, hoursHeight / 24);
        // With 500 left for the hours each row gets 20, using 480, and the first 20 rows take one
        // pixel more. If the text needs 22, the rows come to 528, nothing is handed out and the
        // grid scrolls.
        const int extra = rowHeight * 24 < hoursHeight ? std::min(24, hoursHeight - rowHeight * 24) : 0;
        grdDay->verticalHeader()->setDefaultSectionSize(rowHeight);
        for (int row = 0; row < 24; ++row)
            grdDay->setRowHeight(row, rowHeight + (row < extra ? 1 : 0));
        grdDay->horizontalHeader()->setFixedHeight(headerHeight);
        grdDay->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        const int referenceWidth = std::max(px(1000), needed(1));
        const int markWidth = px(225);
        grdDay->setColumnWidth(1, referenceWidth);
        grdDay->setColumnWidth(3, markWidth);
        // The day view does not stretch its rows to fill the grid; they keep a fixed height and
        // scroll when they don't fit.
        const int rowHeight = std::max(textHeight, py(240));
        for (int row = 0; row < 24; ++row)
            grdDay->setRowHeight(row, rowHeight);
        const int headerHeight = std::max(rowHeight, headerTextHeight);
        grdDay->horizontalHeader()->setFixedHeight(headerHeight);
        // Room is set aside for the vertical scroll bar only when the rows and heading are taller
        // than the grid. Without it the bar would cover the mark column.
        const int scrollBar =
            24 * rowHeight + headerHeight > gridHeight ? grdDay->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        // The title column takes all the width the others leave, but at least what its own text
        // needs.
        grdDay->setColumnWidth(2, std::max(needed(2), gridWidth - timeWidth - referenceWidth - markWidth - scrollBar));
    }
}
