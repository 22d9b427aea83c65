#include "app/reports/frmReports.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/reports/CopyrightProfiles.h"
#include "app/scheduling/ScheduleRangeBoxes.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using GeneralFunctions::DateTimePair;

namespace {

// The background of the inputs that an option disables: red 192, green 192, blue 255.
constexpr uint32_t kDisabledColour = 0xFFC0C0u;
// The report key of a tree row, compared with kPanelTags to find the panel to show. Group rows
// carry none.
constexpr int kKeyRole = Qt::UserRole;
// A number kept as text on a report row: anything but 0 means that the report uses the date and
// time range, so the range box is shown.
constexpr int kTagRole = Qt::UserRole + 1;

// The tags of the option panels, by index.
const char* const kPanelTags[frmReports::kPanels] = {
    "SCHEDULEWARNINGS", "NUMBERPLAYS", "CLOCKASSIGNMENTGRIDS", "COPYRIGHTREPORT", "", "PROBLEMITEMS", "TESTEDITEMS",
};

QString dateBoxText(int32_t day)
{
    return ScheduleRangeBoxes::DateBoxText(day);
}

// Today as a whole day number, the form the date boxes and LastScheduled work in; the floor drops
// any part of a day.
int32_t today()
{
    return static_cast<int32_t>(std::floor(vbrt::Date()));
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Hands the control back with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename Control> Control* named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QPushButton* runButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QComboBox* logicCombo(QWidget* parent, const char* name)
{
    auto* c = named(new QComboBox(parent), name);
    c->addItem(QStringLiteral("in:"));
    c->addItem(QStringLiteral("except:"));
    return c;
}

// Each entry's item data is its category number, and 0 stands for all categories. fillCategories
// adds the real ones, 1 to 32, after this first entry, so index 0 is valid even when no category
// could be read.
QComboBox* categoryCombo(QWidget* parent, const char* name)
{
    auto* c = named(new QComboBox(parent), name);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c->addItem(QStringLiteral("<All Categories>"), 0);
    return c;
}

// The enabled state of an input and its background: the window colour, or the disabled colour.
void setInputEnabled(QWidget* control, bool enabled)
{
    control->setEnabled(enabled);
    QPalette palette = control->palette();
    const QColor colour =
        enabled ? QApplication::palette().color(QPalette::Base) : ui::ColourFromNumber(kDisabledColour);
    // A disabled widget paints from the Disabled group and one in an inactive window from the
    // Inactive group, so the colour must go into all three or it would show in some states only.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    control->setPalette(palette);
}

// The pointer clears itself when Qt deletes the window, so a window that destroyed itself on
// closing leaves null here and not a dangling address.
QPointer<frmReports>& instanceSlot()
{
    static QPointer<frmReports> slot;
    return slot;
}

} // namespace

// ---- Readers of the boxes ----------------------------------------------------------------------

bool frmReports::ReadDateText(const QString& text, int32_t& day)
{
    return GeneralFunctions::ReadDateBoxText(text, day);
}

bool frmReports::ReadIdNumber(const QString& text, int32_t& number)
{
    // The range is tested on the double before the cast, because casting a value that does not fit
    // int32_t is undefined. Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. On
    // false the caller's number is left as it was.
    const double value = vbrt::RoundHalfEven(vbrt::Val(text));
    if (!std::isfinite(value) || value > 2147483647.0 || value < -2147483648.0)
        return false;
    number = static_cast<int32_t>(value);
    return true;
}

// ---- The one window ----------------------------------------------------------------------------

frmReports* frmReports::OpenInstance()
{
    // With WA_DeleteOnClose the object outlives its close event until the event loop deletes it.
    // During that time the slot still points to it, so m_unloaded is tested too and a closing
    // window is not handed out again.
    frmReports* window = instanceSlot().data();
    return window && !window->m_unloaded ? window : nullptr;
}

// Returns the open window or makes a new one, which is not shown yet: the caller still has to call
// ShowWindow. Overwriting the slot while a closed window waits for deletion is harmless, as the
// slot does not own it.
frmReports* frmReports::Instance()
{
    if (frmReports* open = OpenInstance())
        return open;
    instanceSlot() = new frmReports();
    return instanceSlot().data();
}

frmReports::frmReports()
{
    setObjectName(QStringLiteral("frmReports"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reports"));
    buildLayout();

    // 1. The schedule warnings' two settings; 2. the categories; 3. the options.
    try {
        loadSettings();
        fillCategories();
    } catch (const vbrt::VbError&) {
        // A failure is reported and the window still opens. When loadSettings throws,
        // fillCategories is skipped as well, and the category boxes then hold just their "<All
        // Categories>" entry.
        GeneralFunctions::ReportError(QStringLiteral("reading the report settings and the categories"),
                                      vbrt::Err().Number, false);
    }
    for (QComboBox* c : {comboSongPlayCategory, comboLinkPlayCategory, comboProblemSongsCats, comboProblemLinksCats,
                         comboSongPlayLogic, comboLinkPlayLogic, comboProblemSongLogic, comboProblemLinkLogic})
        c->setCurrentIndex(0);
    // Radio buttons exclude each other within one parent, and each pair has a panel of its own, so
    // the three choices made here do not undo one another. The direct calls repeat what the
    // toggled signals do and may run twice without effect.
    optSongPlays->setChecked(true);
    pairChosen(optSongPlays);
    optProblemSongs->setChecked(true);
    pairChosen(optProblemSongs);
    optTestedSong->setChecked(true);
    optTested_Click(false);
    // 4. The tree; 5. the profiles; 6. the panel of the selected node; 7. the last scheduled hour.
    buildTree();
    FillProfileList();
    // buildTree selects its node with signals blocked, so nothing has chosen a panel yet. Without
    // this call the panels, which share one place, would all show on top of each other.
    treeReports_NodeClick(treeReports->currentItem());
    DisplayLastScheduled();
    State().Windows.Add(this);
}

frmReports::~frmReports()
{
    // The slot uses this window's members, and the base class destructor deletes the child
    // controls, which can move the focus. Qt would drop the connection by itself only later, in
    // the QObject destructor, when those members are already gone.
    disconnect(m_focusWatch);
    State().Windows.Remove(this);
}

void frmReports::ShowWindow()
{
    ChildWindowPlacing::Show(this, m_frame);
}

void frmReports::BringToFront()
{
    ChildWindowPlacing::BringToFront(this, m_frame ? m_frame : ChildWindowPlacing::FrameOf(this));
}

void frmReports::CloseWindow()
{
    State().Windows.Remove(this);
    ChildWindowPlacing::Close(this, m_frame ? m_frame : ChildWindowPlacing::FrameOf(this));
}

// Setting text from code does not move the focus, so the lost-focus steps are called by hand. Both
// texts are set first; otherwise the start's range rule would work against the old end date.
void frmReports::SetAssignmentSummaryDates(const QString& startDate, const QString& endDate)
{
    txtASStartDate->setText(startDate);
    txtASEndDate->setText(endDate);
    txtASStartDate_LostFocus();
    txtASEndDate_LostFocus();
}

void frmReports::closeEvent(QCloseEvent* event)
{
    // Marks the window as gone for OpenInstance at once, since the deletion itself comes later.
    m_unloaded = true;
    State().Windows.Remove(this);
    event->accept();
}

void frmReports::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // 8. Inside the main window's area.
    if (QMdiSubWindow* sub = ChildWindowPlacing::FrameOnFirstShow(this, m_shownOnce))
        Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
}

// ---- Layout ------------------------------------------------------------------------------------

QGroupBox* frmReports::buildPanel(int index, const QString& caption, const QString& tag)
{
    // The index is the panel's slot in fraReport and must match its place in kPanelTags. Every
    // slot has to be filled, because placePanels and treeReports_NodeClick use all of them without
    // a null test. The box starts as a child of the window and moves to the holder widget when
    // placePanels adds it to that layout.
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(QStringLiteral("fraReport%1").arg(index));
    frame->setProperty("tag", tag);
    fraReport[static_cast<size_t>(index)] = frame;
    return frame;
}

// The order matters: placePanels measures the panels that buildOptionPanels made and creates the
// calendar, and connectSignals needs all the controls to exist. The event filter goes on the
// children found at the end, so a control added after this would miss the Escape, digit and focus
// handling in eventFilter.
void frmReports::buildLayout()
{
    auto* main = new QGridLayout(this);

    buildReportList(main);
    buildRange(main);
    buildOptionPanels();
    placePanels(main);
    connectSignals();

    // The window sees key presses before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// The reports' tree, and the current information beside it.
void frmReports::buildReportList(QGridLayout* main)
{
    // The frame's caption is a label of its own: the style's title room for "Reports:" is a pixel
    // short of the text in the program's font.
    auto* reports = named(new QGroupBox(this), "fraReports");
    auto* reportsLayout = new QVBoxLayout(reports);
    reportsLayout->addWidget(namedLabel(reports, "lblReports", QStringLiteral("Reports:")));
    treeReports = named(new QTreeWidget(reports), "treeReports");
    treeReports->setHeaderHidden(true);
    treeReports->setRootIsDecorated(true);
    treeReports->setIconSize(QSize(16, 16));
    reportsLayout->addWidget(treeReports);
    main->addWidget(reports, 0, 0, 3, 1);

    auto* information = named(new QGroupBox(QStringLiteral("Current Information:"), this), "fraCurrentInformation");
    auto* informationLayout = new QVBoxLayout(information);
    informationLayout->addWidget(
        namedLabel(information, "lblScheduledUntilCaption", QStringLiteral("Schedules have been created up until:")));
    lblScheduledUntil = namedLabel(information, "lblScheduledUntil", QString());
    informationLayout->addWidget(lblScheduledUntil);
    main->addWidget(information, 0, 1);
}

// The date and time range.
void frmReports::buildRange(QGridLayout* main)
{
    fraDateTimeRange = named(new QGroupBox(QStringLiteral("Date and Time Range:"), this), "fraDateTimeRange");
    auto* range = new QGridLayout(fraDateTimeRange);
    // Builds one line of the range and stores the new controls in the members passed by reference.
    // The minutes are read-only and fixed at 00 for the start and 59 for the end, so hours 08 and
    // 10 mean 08:00 to 10:59.
    auto makeLine = [&](int row, const char* check, const char* caption, QCheckBox*& box, QLineEdit*& date,
                        const char* dateName, QLabel*& day, const char* dayName, QLineEdit*& hour, const char* hourName,
                        QLineEdit*& minutes, const char* minutesName, const char* minutesText) {
        box = named(new QCheckBox(QString::fromLatin1(caption), fraDateTimeRange), check);
        date = named(new QLineEdit(fraDateTimeRange), dateName);
        date->setMinimumWidth(150);
        day = namedLabel(fraDateTimeRange, dayName, QString());
        day->setMinimumWidth(80);
        hour = named(new QLineEdit(fraDateTimeRange), hourName);
        hour->setMaxLength(2);
        hour->setFixedWidth(32);
        minutes = named(new QLineEdit(QString::fromLatin1(minutesText), fraDateTimeRange), minutesName);
        minutes->setReadOnly(true);
        minutes->setEnabled(false);
        minutes->setFixedWidth(32);
        range->addWidget(box, row, 0);
        range->addWidget(date, row, 1);
        range->addWidget(day, row, 2);
        range->addWidget(hour, row, 3);
        range->addWidget(new QLabel(QStringLiteral(":"), fraDateTimeRange), row, 4);
        range->addWidget(minutes, row, 5);
    };
    makeLine(0, "chkStartDate", "Select Start Date:", chkStartDate, txtASStartDate, "txtASStartDate", lblASStartDay,
             "lblASStartDay", txtStartHour, "txtStartHour", txtStartMinutes, "txtStartMinutes", "00");
    makeLine(1, "chkEndDate", "Select End Date:", chkEndDate, txtASEndDate, "txtASEndDate", lblASEndDay, "lblASEndDay",
             txtEndHour, "txtEndHour", txtEndMinutes, "txtEndMinutes", "59");
    range->setColumnStretch(2, 1);
    main->addWidget(fraDateTimeRange, 1, 1);
}

// The reports' option panels, in their order.
void frmReports::buildOptionPanels()
{
    buildScheduleWarningsPanel();
    // Builds the two panels that offer songs or links, each with an in/except box and a category
    // box, and stores the controls in the members passed by reference.
    auto pairPanel = [&](int index, const char* caption, const char* tag, QRadioButton*& songs, const char* songsName,
                         QComboBox*& songLogic, const char* songLogicName, QComboBox*& songCats,
                         const char* songCatsName, QRadioButton*& links, const char* linksName, QComboBox*& linkLogic,
                         const char* linkLogicName, QComboBox*& linkCats, const char* linkCatsName, QPushButton*& run,
                         const char* runName) {
        QGroupBox* f = buildPanel(index, QString::fromLatin1(caption), QString::fromLatin1(tag));
        auto* l = new QGridLayout(f);
        songs = named(new QRadioButton(QStringLiteral("Display for all Songs"), f), songsName);
        songLogic = logicCombo(f, songLogicName);
        songCats = categoryCombo(f, songCatsName);
        links = named(new QRadioButton(QStringLiteral("Display for all Links"), f), linksName);
        linkLogic = logicCombo(f, linkLogicName);
        linkCats = categoryCombo(f, linkCatsName);
        l->addWidget(songs, 0, 0);
        l->addWidget(songLogic, 0, 1);
        l->addWidget(songCats, 0, 2);
        l->addWidget(links, 1, 0);
        l->addWidget(linkLogic, 1, 1);
        l->addWidget(linkCats, 1, 2);
        l->setColumnStretch(3, 1);
        run = runButton(f, runName, QStringLiteral("Run Report"));
        l->addWidget(run, 2, 0, 1, 4, Qt::AlignRight);
        l->setRowStretch(3, 1);
        // The capture copies the pointer held by the reference parameter, so it remains good after
        // this lambda has returned. Changing the choice toggles both buttons of the pair, and only
        // the one going on acts.
        connect(songs, &QRadioButton::toggled, this, [this, songs](bool on) {
            if (on)
                pairChosen(songs);
        });
        connect(links, &QRadioButton::toggled, this, [this, links](bool on) {
            if (on)
                pairChosen(links);
        });
    };
    pairPanel(pnlNumberPlays, "Number Song/Link Plays", "NUMBERPLAYS", optSongPlays, "optSongPlays", comboSongPlayLogic,
              "comboSongPlayLogic", comboSongPlayCategory, "comboSongPlayCategory", optLinkPlays, "optLinkPlays",
              comboLinkPlayLogic, "comboLinkPlayLogic", comboLinkPlayCategory, "comboLinkPlayCategory",
              cmdNumberPlaysReport, "cmdNumberPlaysReport");
    buildAssignmentGridsPanel();
    buildCopyrightPanel();
    buildNoReportPanel();
    pairPanel(pnlProblemItems, "Songs/Links not Scheduling", "PROBLEMITEMS", optProblemSongs, "optProblemSongs",
              comboProblemSongLogic, "comboProblemSongLogic", comboProblemSongsCats, "comboProblemSongsCats",
              optProblemLinks, "optProblemLinks", comboProblemLinkLogic, "comboProblemLinkLogic", comboProblemLinksCats,
              "comboProblemLinksCats", cmdProblemItemReport, "cmdProblemItemReport");
    buildTestedItemsPanel();
}

// The schedule warnings' options.
void frmReports::buildScheduleWarningsPanel()
{
    QGroupBox* f =
        buildPanel(pnlScheduleWarnings, QStringLiteral("Schedule Warnings"), QStringLiteral("SCHEDULEWARNINGS"));
    auto* l = new QGridLayout(f);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Report hours that are less than"), f));
    mskUnderrunMinTime = named(new QLineEdit(f), "mskUnderrunMinTime");
    // Two digits, a colon and two digits, with "_" shown for a blank; in a Qt mask 0 allows a
    // digit but does not demand it, so the box can be partly empty when it is read.
    mskUnderrunMinTime->setInputMask(QStringLiteral("00:00;_"));
    mskUnderrunMinTime->setFixedWidth(60);
    row->addWidget(mskUnderrunMinTime);
    row->addWidget(new QLabel(QStringLiteral("hours and minutes"), f));
    row->addStretch(1);
    l->addLayout(row, 0, 0);
    chkUnderrunAdBreaks = named(new QCheckBox(QStringLiteral("Assume advert breaks will be full in each hour"), f),
                                "chkUnderrunAdBreaks");
    l->addWidget(chkUnderrunAdBreaks, 1, 0);
    auto* note = new QLabel(
        QStringLiteral("Note: This report assumes all sweepers will play dry before the song, not during the intro."),
        f);
    note->setWordWrap(true);
    l->addWidget(note, 2, 0);
    cmdUnderrunReport = runButton(f, "cmdUnderrunReport", QStringLiteral("Run Report"));
    l->addWidget(cmdUnderrunReport, 3, 0, Qt::AlignRight);
    l->setRowStretch(4, 1);
}

// The clock assignment grids' option.
void frmReports::buildAssignmentGridsPanel()
{
    QGroupBox* f = buildPanel(pnlAssignmentGrids, QStringLiteral("Clock Assignment Grids"),
                              QStringLiteral("CLOCKASSIGNMENTGRIDS"));
    auto* l = new QVBoxLayout(f);
    chkClockAssignDisplayHours =
        named(new QCheckBox(QStringLiteral("Display the Clock Name for each hour of each day"), f),
              "chkClockAssignDisplayHours");
    l->addWidget(chkClockAssignDisplayHours);
    cmdRunAssignmentGrid = runButton(f, "cmdRunAssignmentGrid", QStringLiteral("Run Report"));
    l->addWidget(cmdRunAssignmentGrid, 0, Qt::AlignRight);
    l->addStretch(1);
}

// The copyright report's profile.
void frmReports::buildCopyrightPanel()
{
    QGroupBox* f = buildPanel(pnlCopyright, QStringLiteral("Copyright Report"), QStringLiteral("COPYRIGHTREPORT"));
    auto* l = new QGridLayout(f);
    l->addWidget(new QLabel(QStringLiteral("Profile:"), f), 0, 0);
    comboCopyrightProfile = named(new QComboBox(f), "comboCopyrightProfile");
    comboCopyrightProfile->setMinimumWidth(220);
    l->addWidget(comboCopyrightProfile, 0, 1);
    l->setColumnStretch(2, 1);
    cmdRunCopyrightReport = runButton(f, "cmdRunCopyrightReport", QStringLiteral("Open Copyright"));
    l->addWidget(cmdRunCopyrightReport, 1, 0, 1, 3, Qt::AlignRight);
    l->setRowStretch(2, 1);
}

// The panel shown while no report is chosen.
void frmReports::buildNoReportPanel()
{
    QGroupBox* f = buildPanel(pnlNoReport, QStringLiteral("No Report Selected"), QString());
    auto* l = new QVBoxLayout(f);
    auto* note = namedLabel(f, "pnlNoReport", QStringLiteral("You must select a report from the list on the left"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    l->addWidget(note, 1);
}

// The tested-items report's item.
void frmReports::buildTestedItemsPanel()
{
    QGroupBox* f = buildPanel(pnlTestedItems, QStringLiteral("Display the Times an Item was Tested but not Scheduled"),
                              QStringLiteral("TESTEDITEMS"));
    auto* l = new QGridLayout(f);
    optTestedSong = named(new QRadioButton(QStringLiteral("Display for Song ID:"), f), "optTestedSong");
    txtTestedSongID = named(new QLineEdit(f), "txtTestedSongID");
    lblTestedSongTitle = namedLabel(f, "lblTestedSongTitle", QString());
    optTestedLink = named(new QRadioButton(QStringLiteral("Display for Link ID:"), f), "optTestedLink");
    txtTestedLinkID = named(new QLineEdit(f), "txtTestedLinkID");
    lblTestedLinkTitle = namedLabel(f, "lblTestedLinkTitle", QString());
    // Eight characters limit an ID to 99999999, which is well inside the int32_t range that
    // ReadIdNumber checks.
    for (QLineEdit* box : {txtTestedSongID, txtTestedLinkID}) {
        box->setMaxLength(8);
        box->setFixedWidth(90);
    }
    for (QLabel* label : {lblTestedSongTitle, lblTestedLinkTitle})
        label->setMinimumWidth(200);
    l->addWidget(optTestedSong, 0, 0);
    l->addWidget(txtTestedSongID, 0, 1);
    l->addWidget(lblTestedSongTitle, 0, 2);
    l->addWidget(optTestedLink, 1, 0);
    l->addWidget(txtTestedLinkID, 1, 1);
    l->addWidget(lblTestedLinkTitle, 1, 2);
    l->setColumnStretch(2, 1);
    cmdTestedItems = runButton(f, "cmdTestedItems", QStringLiteral("Run Report"));
    l->addWidget(cmdTestedItems, 2, 0, 1, 3, Qt::AlignRight);
    l->setRowStretch(3, 1);
    connect(optTestedSong, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optTested_Click(false);
    });
    connect(optTestedLink, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optTested_Click(true);
    });
    connect(txtTestedSongID, &QLineEdit::textChanged, this, &frmReports::refreshSongTitle);
    connect(txtTestedLinkID, &QLineEdit::textChanged, this, &frmReports::refreshLinkTitle);
}

// The option panels, all in one place.
void frmReports::placePanels(QGridLayout* main)
{
    // The place of the panels holds the largest of them, whichever shows.
    auto* panels = new QGridLayout;
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("picReportPanels"));
    holder->setLayout(panels);
    panels->setContentsMargins(0, 0, 0, 0);
    QSize largest;
    for (QGroupBox* f : fraReport) {
        // All panels share cell 0,0, and treeReports_NodeClick decides which of them is visible.
        panels->addWidget(f, 0, 0);
        largest = largest.expandedTo(f->sizeHint());
    }
    // A layout leaves hidden widgets out of its size. Without this minimum the area would be sized
    // for the visible panel alone, and could need more room whenever a larger one is chosen.
    holder->setMinimumSize(largest);
    main->addWidget(holder, 2, 1);
    main->setRowStretch(2, 1);
    main->setColumnStretch(1, 1);

    // The calendar belongs to no layout, so pickerToggled can move it freely over the other
    // controls.
    monthPicker = named(new QCalendarWidget(this), "monthPicker");
    monthPicker->hide();
}

// What the controls do.
void frmReports::connectSignals()
{
    // Both signals are needed: arrow keys change the current node without a click, and a click on
    // the node that is already current changes nothing but still emits itemClicked. A click on
    // another node runs the handler twice with the same result.
    connect(treeReports, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { treeReports_NodeClick(node); });
    connect(treeReports, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem*) { treeReports_NodeClick(node); });
    // The expansion waits for the next turn of the event loop, when the tree has finished
    // collapsing. The tree is also the timer's context, so the call is dropped if the tree is
    // destroyed first.
    connect(treeReports, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem*) {
        // The groups always stay open.
        QTimer::singleShot(0, treeReports, [tree = treeReports] { tree->expandAll(); });
    });
    connect(txtASStartDate, &QLineEdit::textChanged, this, [this] { dateChanged(txtASStartDate, lblASStartDay); });
    connect(txtASEndDate, &QLineEdit::textChanged, this, [this] { dateChanged(txtASEndDate, lblASEndDay); });
    connect(chkStartDate, &QCheckBox::toggled, this, [this](bool on) { pickerToggled(true, on); });
    connect(chkEndDate, &QCheckBox::toggled, this, [this](bool on) { pickerToggled(false, on); });
    connect(monthPicker, &QCalendarWidget::clicked, this, &frmReports::monthPicker_DateClick);
    connect(monthPicker, &QCalendarWidget::activated, this, [this](const QDate&) { monthPicker_DblClick(); });
    // Closes the calendar when the focus leaves it and its inner controls, also when it goes
    // nowhere (now is null), as happens when another program becomes active. It works by unticking
    // the owning check box, which leads to pickerToggled and the hiding. Focus moving to that
    // check box is left alone here, since the box has its own handling.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!monthPicker->isVisible() || !old || (old != monthPicker && !monthPicker->isAncestorOf(old)))
            return;
        if (now && (now == monthPicker || monthPicker->isAncestorOf(now)))
            return;
        QCheckBox* own = m_pickerTag == QStringLiteral("0") ? chkStartDate : chkEndDate;
        if (now != own)
            own->setChecked(false);
    });
    connect(cmdUnderrunReport, &QPushButton::clicked, this, &frmReports::cmdUnderrunReport_Click);
    connect(cmdNumberPlaysReport, &QPushButton::clicked, this, &frmReports::cmdNumberPlaysReport_Click);
    connect(cmdProblemItemReport, &QPushButton::clicked, this, &frmReports::cmdProblemItemReport_Click);
    connect(cmdTestedItems, &QPushButton::clicked, this, &frmReports::cmdTestedItems_Click);
    connect(cmdRunAssignmentGrid, &QPushButton::clicked, this, &frmReports::cmdRunAssignmentGrid_Click);
    connect(cmdRunCopyrightReport, &QPushButton::clicked, this, &frmReports::cmdRunCopyrightReport_Click);
}

// A row without a key starts a group, and the rows after it become its children with the group's
// icon, so the table has to begin with a group. A report key must also stand in kPanelTags, or
// choosing its row would show no panel.
void frmReports::buildTree()
{
    treeReports->clear();
    struct Node {
        const char* text;
        const char* key; // null for a group
        const char* picture;
        // "1" shows the date and time range for the report and "0" hides it; null for a group.
        const char* tag;
    };
    static const Node nodes[] = {
        {"Songs/Links", nullptr, "song", nullptr},
        {"Number of Plays", "NUMBERPLAYS", nullptr, "1"},
        {"Items not Scheduling", "PROBLEMITEMS", nullptr, "0"},
        {"Couldn't be Scheduled", "TESTEDITEMS", nullptr, "1"},
        {"Clocks", nullptr, "clock", nullptr},
        {"Clock Assignment Grids", "CLOCKASSIGNMENTGRIDS", nullptr, "1"},
        {"Scheduled/Copyright", nullptr, "schedule", nullptr},
        {"Scheduled Log Warnings", "SCHEDULEWARNINGS", nullptr, "1"},
        {"Copyright Report", "COPYRIGHTREPORT", nullptr, "1"},
    };
    QTreeWidgetItem* group = nullptr;
    QTreeWidgetItem* selected = nullptr;
    QIcon groupIcon;
    for (const Node& n : nodes) {
        QTreeWidgetItem* item = nullptr;
        if (!n.key) {
            item = new QTreeWidgetItem(treeReports, {QString::fromLatin1(n.text)});
            groupIcon = ui::PictureIcon(QString::fromLatin1(n.picture), QSize(16, 16));
            item->setData(0, Qt::UserRole + 2, QString::fromLatin1(n.picture));
            group = item;
        } else {
            item = new QTreeWidgetItem(group, {QString::fromLatin1(n.text)});
            item->setData(0, kKeyRole, QString::fromLatin1(n.key));
            item->setData(0, kTagRole, QString::fromLatin1(n.tag));
        }
        item->setIcon(0, groupIcon);
        // The starting node is found by its shown text, not its key, so this text and the table's
        // must be changed together or no node is preselected.
        if (qstrcmp(n.text, "Number of Plays") == 0)
            selected = item;
    }
    // Expanding comes before the measuring below, because a tree view sizes a column from the rows
    // that are laid out, and rows in collapsed groups are not.
    treeReports->expandAll();
    // Every node shows whole.
    treeReports->resizeColumnToContents(0);
    treeReports->setMinimumWidth(treeReports->columnWidth(0) + 2 * treeReports->frameWidth() +
                                 treeReports->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    // Selecting the node would otherwise run treeReports_NodeClick from here through
    // currentItemChanged; the constructor makes that call itself once the profiles are loaded.
    const QSignalBlocker block(treeReports);
    treeReports->setCurrentItem(selected);
}

// ---- Loading -----------------------------------------------------------------------------------

void frmReports::loadSettings()
{
    clsSVDatabase* database = ProgramDatabase();
    jet::Recordset* settings = database ? database->tbSVSettings.get() : nullptr;
    // These values stand when there is no settings table: 3900 seconds, which is 1 hour and 5
    // minutes, and advert breaks assumed full. They are also the defaults passed for a setting
    // that is read.
    double seconds = 3900;
    double full = 1;
    if (settings) {
        seconds =
            vbrt::Val(DAO_DatabaseFunctions::GetDatabaseSetting(settings, QStringLiteral("Report.UnderrunTime"), 3900)
                          .toString());
        full = vbrt::Val(
            DAO_DatabaseFunctions::GetDatabaseSetting(settings, QStringLiteral("Report.UnderrunFullBreaks"), 1)
                .toString());
    }
    mskUnderrunMinTime->setText(GeneralFunctions::SecondsToTimeText(seconds, 4));
    // Only a value that rounds to 1 ticks the box; 0 or 2, for instance, leaves it clear.
    chkUnderrunAdBreaks->setChecked(vbrt::RoundHalfEven(full) == 1);
}

// Adds to the category boxes without clearing them, so a second call would list every category
// twice. Without a database the boxes keep only "<All Categories>".
void frmReports::fillCategories()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        return;
    database->ReadCatsTypesStyles();
    // Categories without a description are left out, so an entry's index is not its category
    // number, and the number must be read from the item data. With 1 and 3 described and 2 empty,
    // category 3 stands at index 2 and carries 3.
    for (int16_t n = 1; n <= 32; ++n) {
        const QString song = database->SongCategory(n).Description;
        if (!song.isEmpty())
            for (QComboBox* c : {comboSongPlayCategory, comboProblemSongsCats})
                c->addItem(song, int(n));
        const QString link = database->LinkCategory(n).Description;
        if (!link.isEmpty())
            for (QComboBox* c : {comboLinkPlayCategory, comboProblemLinksCats})
                c->addItem(link, int(n));
    }
}

void frmReports::FillProfileList()
{
    // Clearing first lets the list be refilled at any time, but the user's choice is then lost and
    // the first profile is selected again.
    comboCopyrightProfile->clear();
    // The name shows; the file name stands 500 blanks after it, out of sight.
    for (const CopyrightProfiles::ListedProfile& profile : CopyrightProfiles::ListProfiles())
        comboCopyrightProfile->addItem(profile.Name + QString(500, QLatin1Char(' ')) + profile.FileName);
    if (comboCopyrightProfile->count() > 0)
        comboCopyrightProfile->setCurrentIndex(0);
}

void frmReports::DisplayLastScheduled()
{
    try {
        clsSVDatabase* database = ProgramDatabase();
        // A missing database is raised as an error of its own, so that it takes the same path
        // through the catch below as a failed read.
        if (!database || !database->SVDatabase)
            vbrt::Raise(vbrt::errObjectNotSet);
        jet::RecordsetPtr history = database->SVDatabase->OpenTable(QStringLiteral("ScheduleHistory"));
        history->SetIndex(QStringLiteral("Main"));
        if (history->RecordCount() == 0) {
            history->Close();
            lblScheduledUntil->setText(QStringLiteral("No Schedules Created"));
            // Day 0 records that nothing has been scheduled. The range boxes then start at today,
            // from 00 to 23.
            LastScheduled = {0, 0};
            txtStartHour->setText(QStringLiteral("00"));
            txtEndHour->setText(QStringLiteral("23"));
            txtASStartDate->setText(dateBoxText(today()));
            txtASEndDate->setText(dateBoxText(today()));
            return;
        }
        // The last record in the order of the Main index is taken as the latest scheduled week, so
        // the index has to be set before the move.
        history->MoveLast();
        const auto week =
            static_cast<int32_t>(std::lround(vbrt::Val(history->Value(QStringLiteral("Week")).toString())));
        const QString scheduled = history->Value(QStringLiteral("Scheduled")).toString();
        history->Close();
        // In OLE day numbers day 2 is Monday, 1 January 1900, so whole weeks added to it always
        // land on a Monday. Week 6000 gives 42002, which is Monday, 29 December 2014.
        const int32_t monday = week * 7 + 2;
        int32_t day = monday;
        int hour = 0;
        // Scheduled holds one character per hour of the week, 168 from Monday 00 on, and the scan
        // goes backwards to the last one above 0. Position p counts from 1: p = 30 gives 29 / 24 =
        // 1 and 29 % 24 = 5, so Tuesday, hour 5. A shorter text is scanned from its own end, and
        // with no hour above 0 the result stays at Monday, hour 0.
        for (qsizetype p = std::min<qsizetype>(scheduled.size(), 168); p >= 1; --p)
            if (vbrt::Val(QString(scheduled.at(p - 1))) > 0) {
                day = monday + static_cast<int32_t>((p - 1) / 24);
                hour = static_cast<int>((p - 1) % 24);
                break;
            }
        // The hour is padded to two digits and shown with its last minute, so hour 5 reads 05:59.
        lblScheduledUntil->setText(vbrt::FormatDate(day, QStringLiteral("Long Date")) + QLatin1Char(' ') +
                                   QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) + QStringLiteral(":59"));
        LastScheduled = {day, 0};
        txtStartHour->setText(QStringLiteral("00"));
        txtEndHour->setText(QStringLiteral("23"));
        txtASStartDate->setText(dateBoxText(day));
        txtASEndDate->setText(dateBoxText(day));
    } catch (const vbrt::VbError&) {
        GeneralFunctions::ReportError(QStringLiteral("reading the Schedule History"), vbrt::Err().Number, false);
    }
}

// ---- Choosing a report -------------------------------------------------------------------------

void frmReports::treeReports_NodeClick(QTreeWidgetItem* node)
{
    // A null node is allowed and counts as having no key and no tag, which is the case when the
    // tree has no current item.
    const QString key = node ? node->data(0, kKeyRole).toString() : QString();
    for (int i = 0; i < kPanels; ++i)
        fraReport[static_cast<size_t>(i)]->setVisible(key == QString::fromLatin1(kPanelTags[i]));
    const QString tag = node ? node->data(0, kTagRole).toString() : QString();
    // Group rows have no tag and so read as 0, which hides the range, as does the "0" of "Items
    // not Scheduling".
    fraDateTimeRange->setVisible(vbrt::Val(tag) != 0);
}

// ---- Range inputs ------------------------------------------------------------------------------

void frmReports::dateChanged(QLineEdit* box, QLabel* dayLabel)
{
    ScheduleRangeBoxes::ShowDayName(box, dayLabel);
}

void frmReports::dateLostFocus(QLineEdit* box, QLabel* dayLabel)
{
    ScheduleRangeBoxes::TidyDateBox(box, dayLabel);
}

// The date is tidied before the range rule runs, so that StartChanged reads the finished text and
// not what was half typed.
void frmReports::txtASStartDate_LostFocus()
{
    dateLostFocus(txtASStartDate, lblASStartDay);
    StartChanged();
}

void frmReports::txtASEndDate_LostFocus()
{
    dateLostFocus(txtASEndDate, lblASEndDay);
    EndChanged();
}

void frmReports::txtStartHour_LostFocus()
{
    StartChanged();
}

void frmReports::txtEndHour_LostFocus()
{
    EndChanged();
}

void frmReports::StartChanged()
{
    // The four boxes go over by position: start date, end date, start hour, end hour. EndChanged
    // must keep the same order.
    ScheduleRangeBoxes::StartMoved({txtASStartDate, txtASEndDate, txtStartHour, txtEndHour});
}

void frmReports::EndChanged()
{
    ScheduleRangeBoxes::EndMoved({txtASStartDate, txtASEndDate, txtStartHour, txtEndHour});
}

// Opens the calendar for the ticked check box or closes it for the unticked one. The two boxes
// share the calendar, so at most one of them stays ticked.
void frmReports::pickerToggled(bool forStart, bool ticked)
{
    if (!ticked) {
        // Hides the calendar only if the box being unticked owns it. With the tag at "1" (the end
        // date), unticking the start box compares false with true and leaves the calendar open.
        if ((m_pickerTag == QStringLiteral("0")) == forStart)
            monthPicker->hide();
        return;
    }
    QCheckBox* other = forStart ? chkEndDate : chkStartDate;
    if (other->isChecked()) {
        // Unblocked, this untick would re-enter the function while m_pickerTag still names the
        // other box, and hide the calendar in the middle of handing it over.
        const QSignalBlocker block(other);
        other->setChecked(false);
    }
    // "0" means that the calendar works for the start date and "1" for the end date. The click,
    // double-click and focus handlers all read this tag, so it is set before the calendar appears.
    m_pickerTag = forStart ? QStringLiteral("0") : QStringLiteral("1");
    monthPicker->setProperty("tag", m_pickerTag);
    QLineEdit* box = forStart ? txtASStartDate : txtASEndDate;
    QLabel* dayLabel = forStart ? lblASStartDay : lblASEndDay;
    int32_t day = 0;
    // An unreadable date opens the calendar at the last scheduled day instead.
    if (!ReadDateText(box->text(), day))
        day = LastScheduled.day;
    monthPicker->setSelectedDate(vbrt::OleDayToDate(day));
    // No layout sizes the calendar, so it takes its own size here, before the placing below uses
    // its width and height.
    monthPicker->adjustSize();
    // At the day's name, inside the window: a part cut off by its edge could not be clicked.
    const QPoint at = dayLabel->mapTo(this, QPoint(0, 0));
    // Keeps the right and bottom edges inside the window first and the left and top edges last, so
    // a calendar larger than the window starts at 0. With the day's name at x = 500, a window 640
    // wide and a calendar 250 wide, it goes to 390.
    monthPicker->move(std::max(0, std::min(at.x(), width() - monthPicker->width())),
                      std::max(0, std::min(at.y(), height() - monthPicker->height())));
    monthPicker->show();
    monthPicker->raise();
    // The focus watch closes the calendar when the focus leaves it, so the calendar must hold the
    // focus to begin with.
    monthPicker->setFocus();
}

void frmReports::monthPicker_DateClick(const QDate& date)
{
    const bool forStart = m_pickerTag == QStringLiteral("0");
    QLineEdit* box = forStart ? txtASStartDate : txtASEndDate;
    box->setText(dateBoxText(vbrt::DateToOleDay(date)));
    // The new text by itself only refreshes the day's name. The range rule normally runs when a
    // box loses the focus, which does not happen here, so it is called directly.
    if (forStart)
        StartChanged();
    else
        EndChanged();
    (forStart ? chkStartDate : chkEndDate)->setChecked(false);
    // The untick above has already hidden the calendar, so the focus watch finds it invisible and
    // ignores this change of focus.
    box->setFocus();
    monthPicker->hide();
}

// Closes the calendar and returns to the date box without touching its text; the date itself is
// written by monthPicker_DateClick.
void frmReports::monthPicker_DblClick()
{
    const bool forStart = m_pickerTag == QStringLiteral("0");
    (forStart ? chkStartDate : chkEndDate)->setChecked(false);
    (forStart ? txtASStartDate : txtASEndDate)->setFocus();
    monthPicker->hide();
}

// ---- Option rules ------------------------------------------------------------------------------

void frmReports::pairChosen(QRadioButton* chosen)
{
    // One entry per song/link panel. The table reads the controls of both panels, so pairChosen
    // may run only after buildOptionPanels has made them all.
    struct Pair {
        QRadioButton* songs;
        QComboBox* songLogic;
        QComboBox* songCats;
        QRadioButton* links;
        QComboBox* linkLogic;
        QComboBox* linkCats;
    };
    const Pair pairs[] = {
        {optSongPlays, comboSongPlayLogic, comboSongPlayCategory, optLinkPlays, comboLinkPlayLogic,
         comboLinkPlayCategory},
        {optProblemSongs, comboProblemSongLogic, comboProblemSongsCats, optProblemLinks, comboProblemLinkLogic,
         comboProblemLinksCats},
    };
    for (const Pair& p : pairs) {
        // The chosen button picks out its own pair; the other panel's inputs keep their state.
        if (chosen != p.songs && chosen != p.links)
            continue;
        const bool songs = chosen == p.songs;
        setInputEnabled(p.songLogic, songs);
        setInputEnabled(p.songCats, songs);
        setInputEnabled(p.linkLogic, !songs);
        setInputEnabled(p.linkCats, !songs);
    }
}

// Switches the tested-items panel between a song and a link. The other side loses its title but
// keeps its ID, so switching back looks the title up again from the same number.
void frmReports::optTested_Click(bool links)
{
    setInputEnabled(txtTestedSongID, !links);
    lblTestedSongTitle->setEnabled(!links);
    setInputEnabled(txtTestedLinkID, links);
    lblTestedLinkTitle->setEnabled(links);
    if (links) {
        lblTestedSongTitle->clear();
        refreshLinkTitle();
    } else {
        lblTestedLinkTitle->clear();
        refreshSongTitle();
    }
}

// Runs at every change of the ID box, so typing 123 looks up 1, 12 and then 123. The label always
// ends with a title or a text in angle brackets that says why there is none.
void frmReports::refreshSongTitle()
{
    int32_t number = 0;
    const bool fits = ReadIdNumber(txtTestedSongID->text(), number);
    // A number of 0 or less stands for all songs. A number that does not fit skips the lookup and
    // is shown as not found.
    if (fits && number <= 0) {
        lblTestedSongTitle->setText(QStringLiteral("<All Songs>"));
        return;
    }
    QString text = QStringLiteral("<Not Found>");
    clsSVDatabase* database = ProgramDatabase();
    if (fits && database && database->tbSongs && database->tbSongTitles) {
        try {
            // These are the program database's own recordsets and not copies, so the lookup
            // changes their index and current record. Seek searches the current index, which is
            // why it is set before each search and not assumed.
            jet::Recordset& songs = *database->tbSongs;
            songs.SetIndex(QStringLiteral("Main"));
            songs.Seek(QStringLiteral("="), {number});
            if (!songs.NoMatch()) {
                // A song row holds only the number of its title, so a second search in the titles
                // table is needed; each way it can fail has its own text.
                const QVariant titleNumber = songs.Value(QStringLiteral("TitleNumber"));
                if (GeneralFunctions::IsNullOrFalse(titleNumber)) {
                    text = QStringLiteral("<Invalid Song Title>");
                } else {
                    jet::Recordset& titles = *database->tbSongTitles;
                    titles.SetIndex(QStringLiteral("Main"));
                    titles.Seek(QStringLiteral("="), {titleNumber});
                    if (titles.NoMatch()) {
                        text = QStringLiteral("<Song Title Not Found>");
                    } else {
                        const QVariant title = titles.Value(QStringLiteral("ItemTitle"));
                        text = title.isNull() ? QStringLiteral("<Unknown>") : title.toString();
                    }
                }
            }
        } catch (const vbrt::VbError&) {
            // The error goes to the log and not to a message, which would interrupt the typing.
            // The label then reads "<Not Found>", since text is replaced only after the reads have
            // succeeded, and Err is cleared so that later code does not find this error.
            GeneralFunctions::DebugLog(
                QStringLiteral("frmReports: the song could not be looked up: ") + vbrt::Err().Description, -1);
            vbrt::Err().Clear();
        }
    }
    lblTestedSongTitle->setText(text);
}

// Works as refreshSongTitle does, but in one search, because a link's row holds its title itself.
void frmReports::refreshLinkTitle()
{
    int32_t number = 0;
    const bool fits = ReadIdNumber(txtTestedLinkID->text(), number);
    if (fits && number <= 0) {
        lblTestedLinkTitle->setText(QStringLiteral("<All Links>"));
        return;
    }
    QString text = QStringLiteral("<Not Found>");
    clsSVDatabase* database = ProgramDatabase();
    if (fits && database && database->tbLinks) {
        try {
            jet::Recordset& links = *database->tbLinks;
            links.SetIndex(QStringLiteral("Main"));
            links.Seek(QStringLiteral("="), {number});
            if (!links.NoMatch()) {
                const QVariant title = links.Value(QStringLiteral("ItemTitle"));
                text = title.isNull() ? QStringLiteral("<Unknown>") : title.toString();
            }
        } catch (const vbrt::VbError&) {
            GeneralFunctions::DebugLog(
                QStringLiteral("frmReports: the link could not be looked up: ") + vbrt::Err().Description, -1);
            vbrt::Err().Clear();
        }
    }
    lblTestedLinkTitle->setText(text);
}

// ---- Keyboard and focus ------------------------------------------------------------------------

bool frmReports::eventFilter(QObject* watched, QEvent* event)
{
    // Sees the events of the child controls before they do. Returning true swallows an event;
    // false lets the control handle it as usual.
    const QEvent::Type type = event->type();
    if (!monthPicker)
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape closes the whole window from any control, even while the calendar is open.
        // Swallowing the key stops it from travelling up to keyPressEvent, which would close the
        // window a second time.
        if (key->key() == Qt::Key_Escape) {
            CloseWindow();
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && (watched == txtStartHour || watched == txtEndHour)) {
            // Control characters, those below 32, pass so that Backspace and the Ctrl shortcuts
            // still work in the hour boxes. A printable character is tested on its own and
            // swallowed when it is refused.
            const ushort code = text.at(0).unicode();
            if (code != 8 && code != 27 && code >= 32 && !GeneralFunctions::IsValidCharacters(text.left(1), 1))
                return true;
        }
        if ((watched == txtTestedSongID || watched == txtTestedLinkID) &&
            GeneralFunctions::KeyRefused(*key, GeneralFunctions::ccDigits))
            return true;
        return false;
    }
    if (type == QEvent::FocusIn) {
        if (watched == txtASStartDate || watched == txtASEndDate) {
            auto* box = static_cast<QLineEdit*>(watched);
            // The selection is made after the current event is finished, because the mouse press
            // that gave the focus would otherwise place the cursor and undo it. A length beyond
            // the end of the text selects just what is there.
            QTimer::singleShot(0, box, [box] { box->setSelection(0, 40); });
        } else if (watched == txtStartHour || watched == txtEndHour) {
            auto* box = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, box, [box] { box->setSelection(0, 3); });
        } else if (watched == txtTestedSongID || watched == txtTestedLinkID) {
            auto* box = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, box, [box] { GeneralFunctions::SelectAllText(box); });
        } else if (watched == chkStartDate || watched == chkEndDate) {
            auto* box = static_cast<QCheckBox*>(watched);
            if (box->isChecked() && monthPicker->isVisible())
                box->setChecked(false);
        }
        return false;
    }
    // The handlers run before the box handles the event itself. Returning false is essential, as
    // the line edit still has to see the focus loss to finish its own state.
    if (type == QEvent::FocusOut) {
        if (watched == txtASStartDate)
            txtASStartDate_LostFocus();
        else if (watched == txtASEndDate)
            txtASEndDate_LostFocus();
        else if (watched == txtStartHour)
            txtStartHour_LostFocus();
        else if (watched == txtEndHour)
            txtEndHour_LostFocus();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// Handles Escape when the window itself has the focus; keys pressed in its controls are met
// earlier, in eventFilter.
void frmReports::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        CloseWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}
