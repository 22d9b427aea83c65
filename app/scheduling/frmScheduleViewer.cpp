// The Schedule Viewer's frame: its controls and layout, the toolbar, the date and hour boxes with
// their calendar, the tabs and the views they show, the keys, and showing and closing the window.

#include "app/scheduling/frmScheduleViewer.h"

#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/GridLineDelegate.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/scheduling/ScheduleViewerModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace ScheduleViewer;

namespace {

// These sizes are in twips. At 15 twips to the pixel the designed window, 11355 by 7095, is 757 by
// 473 pixels.
constexpr int kWindowWidth = 11355;
constexpr int kWindowHeight = 7095;
constexpr int kMinHeight = 3000;

// Key becomes the action's object name, by which Button finds it, and the text
// toolButtons_ButtonClick compares, so a changed key has to be changed in those callers too.
struct ToolButtonSpec {
    const char* Key;
    const char* Picture; // empty for a separator or the placeholder
    const char* Tip;
};
// The rows stand in the order of the toolbar, left to right.
constexpr ToolButtonSpec kToolButtons[] = {
    {"refresh", "refresh", "Refresh the display"},
    {"print", "print", "Print part or all of the Log"},
    {"printsep", "", ""},
    {"dateplaceholder", "", ""},
    {"loadlogs", "scheduleviewlog", "Loads the Logs for the Date entered"},
    {"logssep", "", ""},
    {"playlogs", "playlogs", "Retrieve Play Logs for this day from the Playout System"},
    {"reconcilelogs", "reconcile", "Reconcile Play Logs with Scheduled Logs"},
    {"expandsep", "", ""},
    {"alternateitems", "clockshowtree", "Show/Hide the Alternate and Tested Items Trees"},
};

} // namespace

// The three build steps come first because the layout, the first view and the event filter use the
// widgets they create. The window registers itself last, when it is complete.
frmScheduleViewer::frmScheduleViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmScheduleViewer"));
    setWindowTitle(QStringLiteral("Schedule Viewer"));

    buildToolbar();
    buildLists();
    buildItemsPanel();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusBar1->addWidget(StatusPanel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ui::TwipsToPixelsY(60));
    layout->addWidget(toolButtons);
    auto* tabs = new QVBoxLayout;
    tabs->setContentsMargins(ui::TwipsToPixelsX(60), 0, ui::TwipsToPixelsX(60), 0);
    tabs->setSpacing(0);
    tabs->addWidget(tbsDisplayLog);
    auto* stack = new QStackedLayout;
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(picLoadingLog);
    stack->addWidget(picLogs);
    // The loading picture shows only while a load runs (the stack showed its first widget).
    stack->setCurrentWidget(picLogs);
    // The loading picture is hidden separately because the StackAll mode leaves the stack's other
    // widgets visible behind the current one.
    picLoadingLog->hide();
    tabs->addLayout(stack, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, ui::TwipsToPixelsX(60), 0);
    row->setSpacing(0);
    row->addLayout(tabs, 1);
    row->addWidget(pnlItems);
    layout->addLayout(row, 1);
    layout->addWidget(StatusBar1);

    // Window load: no day yet; today and the current hour in the boxes.
    const QDateTime now = QDateTime::currentDateTime();
    // Setting the text fires textChanged, which buildToolbar has already connected, so the weekday
    // label is filled by this line as well.
    txtStartDate->setText(vbrt::Format(now.date(), QStringLiteral("dd mmmm yyyy")));
    txtStartHour->setText(vbrt::Format(now.time().hour(), QStringLiteral("00")));
    // Both buttons act on the day shown, and m_currentDate is still 0 here.
    Button(QStringLiteral("playlogs"))->setEnabled(false);
    Button(QStringLiteral("reconcilelogs"))->setEnabled(false);
    // The first tab was added before buildLists connected currentChanged, so its view has to be
    // set up by this call.
    tbsDisplayLog_Click();

    // findChildren searches the whole tree, so the lists' viewports are watched too, but a widget
    // created later is not. This must follow the building of the lists and the panel, because
    // eventFilter uses lvwLog and treeItems without a null check.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    HWndGrab1 = new WindowSizeLimiter(this);
    HWndGrab1->SetMinWidth(7500);
    HWndGrab1->SetMinHeight(kMinHeight);
    // Without a main area no maximum is set yet; showEvent sets both maxima from the area the
    // window is really placed in.
    if (QMdiArea* area = State().MainMdiArea) {
        HWndGrab1->SetMaxWidth(static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(area->width()))));
        HWndGrab1->SetMaxHeight(static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(area->height()))));
    }
    resize(sizeHint());
    State().Windows.Add(this);
}

// This covers a window deleted without being closed, whose pointer would otherwise stay in the
// open windows. After a normal close the same removal has already been made once or more.
frmScheduleViewer::~frmScheduleViewer()
{
    State().Windows.Remove(this);
}

frmScheduleViewer* frmScheduleViewer::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmScheduleViewer>();
}

QSize frmScheduleViewer::sizeHint() const
{
    // Only the width can grow to fit the toolbar: if it needs 800 pixels and the design gives 757
    // by 473, the hint is 800 by 473.
    const QSize designed(ui::TwipsToPixelsX(kWindowWidth), ui::TwipsToPixelsY(kWindowHeight));
    return designed.expandedTo(QSize(toolButtons->sizeHint().width(), 0));
}

// The date and hour boxes are built before the buttons, since the "dateplaceholder" row of the
// table puts their finished widget into the toolbar.
void frmScheduleViewer::buildToolbar()
{
    toolButtons = new QToolBar(this);
    toolButtons->setObjectName(QStringLiteral("toolButtons"));
    toolButtons->setIconSize(QSize(ui::TwipsToPixelsX(300), ui::TwipsToPixelsY(300)));
    toolButtons->setMovable(false);

    picNavigation = new QWidget(toolButtons);
    picNavigation->setObjectName(QStringLiteral("picNavigation"));
    chkStartDate = new QCheckBox(QStringLiteral("Select Date"), picNavigation);
    chkStartDate->setObjectName(QStringLiteral("chkStartDate"));
    lblStartDay = new QLabel(picNavigation);
    lblStartDay->setObjectName(QStringLiteral("lblStartDay"));
    lblStartDay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtStartDate = new QLineEdit(picNavigation);
    txtStartDate->setObjectName(QStringLiteral("txtStartDate"));
    txtStartHour = new QLineEdit(picNavigation);
    txtStartHour->setObjectName(QStringLiteral("txtStartHour"));
    txtStartHour->setMaxLength(2);
    txtStartHour->setAlignment(Qt::AlignRight);
    txtStartMinutes = new QLineEdit(QStringLiteral("00"), picNavigation);
    txtStartMinutes->setObjectName(QStringLiteral("txtStartMinutes"));
    // The minutes stay at "00" because LoadDetails takes a day and a whole hour.
    txtStartMinutes->setEnabled(false);
    picNavigation->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* navigation = new QHBoxLayout(picNavigation);
    navigation->setContentsMargins(0, 0, 0, 0);
    navigation->setSpacing(ui::TwipsToPixelsX(45));
    navigation->addWidget(chkStartDate);
    navigation->addWidget(lblStartDay);
    navigation->addWidget(txtStartDate);
    navigation->addSpacing(ui::TwipsToPixelsX(60));
    navigation->addWidget(txtStartHour);
    navigation->addWidget(txtStartMinutes);
    // The weekday label holds the longest weekday; the date box the longest date.
    const QFontMetrics metrics(txtStartDate->font());
    // The larger of the designed width and the measured text wins, so a bigger font does not cut
    // the text off. With 1035 twips at 69 pixels and "Wednesday" measuring 70, the label gets 70 +
    // 6 = 76.
    lblStartDay->setMinimumWidth(
        std::max(ui::TwipsToPixelsX(1035), metrics.horizontalAdvance(QStringLiteral("Wednesday")) + 6));
    txtStartDate->setFixedWidth(
        std::max(ui::TwipsToPixelsX(1620), metrics.horizontalAdvance(QStringLiteral("30 September 2000")) + 16));
    const int hourWidth = std::max(ui::TwipsToPixelsX(315), metrics.horizontalAdvance(QStringLiteral("00")) + 14);
    txtStartHour->setFixedWidth(hourWidth);
    txtStartMinutes->setFixedWidth(hourWidth);

    const QSize picture = toolButtons->iconSize();
    for (const ToolButtonSpec& spec : kToolButtons) {
        const QString key = QString::fromLatin1(spec.Key);
        QAction* action = nullptr;
        // The placeholder has an empty picture like the separators, so it must be recognised
        // before the picture is tested.
        if (key == QLatin1String("dateplaceholder")) {
            action = toolButtons->addWidget(picNavigation);
        } else if (!*spec.Picture) {
            action = toolButtons->addSeparator();
        } else {
            action = toolButtons->addAction(ui::PictureIcon(QString::fromLatin1(spec.Picture), picture), QString());
            action->setToolTip(QString::fromLatin1(spec.Tip));
            // The key is captured by value, as the loop's variable is gone by the time the button
            // is clicked.
            connect(action, &QAction::triggered, this, [this, key] { toolButtons_ButtonClick(key); });
        }
        action->setObjectName(key);
    }
    // A checkable action changes its state before it emits triggered, so toolButtons_ButtonClick
    // reads the new state and opens or closes the panel to match.
    Button(QStringLiteral("alternateitems"))->setCheckable(true);
    ChildWindowPlacing::MarkPanelButton(Button(QStringLiteral("alternateitems")));

    monthPicker = new QCalendarWidget(this);
    monthPicker->setObjectName(QStringLiteral("monthPicker"));
    // As a popup the calendar is a window of its own that closes on a click outside it;
    // eventFilter sees it hide and clears the check box.
    monthPicker->setWindowFlags(Qt::Popup);
    monthPicker->hide();

    connect(txtStartDate, &QLineEdit::textChanged, this, [this] { txtStartDate_Change(); });
    connect(txtStartDate, &QLineEdit::returnPressed, this,
            [this] { toolButtons_ButtonClick(QStringLiteral("loadlogs")); });
    connect(txtStartHour, &QLineEdit::returnPressed, this,
            [this] { toolButtons_ButtonClick(QStringLiteral("loadlogs")); });
    // The clicked signal is not sent by setChecked, so clearing the box from code does not run
    // chkStartDate_Click again.
    connect(chkStartDate, &QCheckBox::clicked, this, [this] { chkStartDate_Click(); });
    // A mouse click and the Enter key arrive as different signals. When one choice sends both, the
    // second run just sets the same date again.
    connect(monthPicker, &QCalendarWidget::clicked, this, [this](QDate date) { monthPicker_DateClick(date); });
    connect(monthPicker, &QCalendarWidget::activated, this, [this](QDate date) { monthPicker_DateClick(date); });
}

// The match is exact, including case, and an unknown key gives null. The callers here use the
// result unchecked, so their keys must be in kToolButtons.
QAction* frmScheduleViewer::Button(const QString& key) const
{
    for (QAction* action : toolButtons->actions())
        if (action->objectName() == key)
            return action;
    return nullptr;
}

void frmScheduleViewer::setupList(QTreeView* list, ScheduleViewerModel* model, const char* name)
{
    list->setObjectName(QString::fromLatin1(name));
    // The model is set first because the header sections sized below, and the selection model
    // buildLists connects to, exist only once the view has a model.
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // The view measures one row and uses its height for the rest, which holds only while the rows
    // are equally high.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideRight);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    // A view does not take ownership of its delegate, so the delegate is given the list as its
    // parent.
    if (State().DisplayGridLines)
        list->setItemDelegate(new GridLineDelegate(list));
    const auto columns = Columns();
    for (int c = 0; c < kColumnCount; ++c) {
        const int width = columns[size_t(c)].Width;
        // A width of 0 in the column table means a hidden column, not a narrow one.
        list->setColumnHidden(c, width == 0);
        if (width > 0)
            list->setColumnWidth(c, ui::TwipsToPixelsX(width));
    }
}

void frmScheduleViewer::buildLists()
{
    tbsDisplayLog = new QTabBar(this);
    tbsDisplayLog->setObjectName(QStringLiteral("tbsDisplayLog"));
    tbsDisplayLog->addTab(QStringLiteral("Scheduled Log"));
    tbsDisplayLog->setExpanding(false);
    tbsDisplayLog->setDrawBase(true);

    picLogs = new QWidget(this);
    picLogs->setObjectName(QStringLiteral("picLogs"));
    lvwLog = new QTreeView(picLogs);
    lvwPlayedLog = new QTreeView(picLogs);
    lvwLogModel = new ScheduleViewerModel(lvwLog);
    lvwPlayedLogModel = new ScheduleViewerModel(lvwPlayedLog);
    setupList(lvwLog, lvwLogModel, "lvwLog");
    setupList(lvwPlayedLog, lvwPlayedLogModel, "lvwPlayedLog");
    auto* logs = new QHBoxLayout(picLogs);
    logs->setContentsMargins(0, 0, 0, 0);
    logs->setSpacing(ui::TwipsToPixelsX(60));
    logs->addWidget(lvwLog, 1);
    logs->addWidget(lvwPlayedLog, 1);

    picLoadingLog = new QWidget(this);
    picLoadingLog->setObjectName(QStringLiteral("picLoadingLog"));
    // The picture lies over the lists in the stack, so it needs a background of its own or they
    // would show through its text.
    picLoadingLog->setAutoFillBackground(true);
    lblLoadingLog = new QLabel(QStringLiteral("Loading Log for display..."), picLoadingLog);
    lblLoadingLog->setObjectName(QStringLiteral("lblLoadingLog"));
    lblLoadingLog->setAlignment(Qt::AlignCenter);
    auto* loading = new QVBoxLayout(picLoadingLog);
    loading->addWidget(lblLoadingLog);
    picLoadingLog->hide();

    // The log list's drags and drops are the window's own (its viewport's events).
    lvwLog->setDragDropMode(QAbstractItemView::NoDragDrop);
    // Accepting drops is turned on after the mode is set, because setDragDropMode turns it off for
    // a mode without drops. The events then reach logDragEvent through eventFilter.
    lvwLog->setAcceptDrops(true);
    lvwLog->viewport()->setAcceptDrops(true);
    tmrLogScroll = new QTimer(this);
    tmrLogScroll->setObjectName(QStringLiteral("tmrLogScroll"));
    tmrLogScroll->setInterval(100);
    connect(tmrLogScroll, &QTimer::timeout, this, [this] {
        QScrollBar* bar = lvwLog->verticalScrollBar();
        // A direction other than -1 scrolls down. The scroll bar keeps its value within its range,
        // so ticks at either end change nothing.
        bar->setValue(bar->value() + (ScrollDirection == -1 ? -1 : 1) * bar->singleStep());
    });
    lvwLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvwLog, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { lvwLog_PopupMenu(at); });
    connect(lvwLog, &QAbstractItemView::doubleClicked, this, [this] { EditItem(); });
    connect(lvwPlayedLog, &QAbstractItemView::doubleClicked, this, [this] { OpenLogRow(lvwPlayedLog); });
    // This follows the current row however it moves, by mouse, keys or code. The connection is to
    // the selection model of the present model, so setting another model on the list would lose
    // it.
    connect(lvwLog->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        lvwLog_ItemClick();
        if (TreeOpen)
            tbsItems_Click();
    });
    connect(tbsDisplayLog, &QTabBar::currentChanged, this, [this] { tbsDisplayLog_Click(); });
}

void frmScheduleViewer::measureColumns()
{
    // What each column's header and cells need, in both lists; a column is never narrower.
    for (int c = 0; c < kColumnCount; ++c) {
        int need = 0;
        // Both lists count towards one figure, so a column has the same width in each: a header of
        // 60 pixels with cells of 85 and 72 gives 85. The cast is needed because QTreeView makes
        // sizeHintForColumn protected while its base class has it public.
        for (QTreeView* list : {lvwLog, lvwPlayedLog})
            need = std::max({need, list->header()->sectionSizeHint(c),
                             static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(c)});
        // m_columnNeed holds 16 entries, so kColumnCount must not go above that.
        m_columnNeed[size_t(c)] = need;
    }
}

// The widths are in twips and 0 hides the column. A shown column gets the larger of its width and
// its measured need: 680 twips is about 45 pixels, but a need of 60 gives 60. The title and
// artists are left to FitTitleColumns.
void frmScheduleViewer::setViewWidths(int time, int itemType, int category, int type)
{
    const std::pair<int, int> widths[] = {
        {colTime, time}, {colItemType, itemType}, {colCategory, category}, {colType, type}, {colLength, 700}};
    for (QTreeView* list : {lvwLog, lvwPlayedLog}) {
        for (const auto& [column, twips] : widths) {
            list->setColumnHidden(column, twips == 0);
            if (twips > 0)
                list->setColumnWidth(column, std::max(ui::TwipsToPixelsX(twips), m_columnNeed[size_t(column)]));
        }
    }
}

void frmScheduleViewer::tbsDisplayLog_Click()
{
    const int tab = tbsDisplayLog->currentIndex();
    // Tab 0 shows the scheduled list, 1 the played list and 2 both.
    lvwLog->setVisible(tab != 1);
    lvwPlayedLog->setVisible(tab >= 1);
    // With two lists side by side, the time column is narrower and the item type, category and
    // type columns are hidden to leave room for the titles.
    if (tab == 2)
        setViewWidths(680, 0, 0, 0);
    else
        setViewWidths(950, 700, 550, 550);
    // The panel belongs to the scheduled log alone.
    Button(QStringLiteral("alternateitems"))->setEnabled(tab == 0);
    if (tab != 0 && TreeOpen)
        CloseTree();
    // This has to follow setViewWidths, as the title and artists are given what the other columns
    // leave.
    layOutLogs();
    // A shown window grows to show the tab's columns where the main window's area has the room
    // (the two lists of "Both" share its width; they scroll sideways in what is left).
    if (QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(this); frame && isVisible()) {
        picLogs->layout()->activate(); // the lists take the tab's places first
        ChildWindowPlacing::WidenToHeadings(frame);
    }
}

void frmScheduleViewer::layOutLogs()
{
    FitTitleColumns();
}

void frmScheduleViewer::FitTitleColumns()
{
    // The title and artists share what the other columns leave of the list's width, each at least
    // what its texts need: one that needs more than half takes it from the other as far as the
    // other's texts allow (the list scrolls sideways when the two need more than there is).
    const QTreeView* list = lvwLog->isVisibleTo(this) ? lvwLog : lvwPlayedLog;
    // Hidden columns take no room, and the two columns being worked out are left out of the sum.
    int others = 0;
    for (int c = 0; c < kColumnCount; ++c)
        if (c != colTitle && c != colArtists && !list->isColumnHidden(c))
            others += list->columnWidth(c);
    // The room can be negative in a narrow list; the least width below then applies.
    const int room = list->viewport()->width() - others - 2;
    const int least = ui::TwipsToPixelsX(500);
    const int half = std::max(room / 2, least);
    const int titleNeed = m_columnNeed[colTitle];
    const int artistsNeed = m_columnNeed[colArtists];
    int title = half;
    int artists = half;
    // With room for 400 the half is 200. A title needing 260 gets it, and artists needing 100 get
    // the remaining 140. If both need 260, both get it and the list scrolls sideways by 120.
    if (titleNeed > half) {
        title = titleNeed;
        artists = std::max({artistsNeed, least, room - title});
    } else if (artistsNeed > half) {
        artists = artistsNeed;
        title = std::max({titleNeed, least, room - artists});
    }
    // Both lists take the widths worked out from one of them, so their columns match on the "Both"
    // tab.
    for (QTreeView* each : {lvwLog, lvwPlayedLog}) {
        each->setColumnWidth(colTitle, title);
        each->setColumnWidth(colArtists, artists);
    }
}

void frmScheduleViewer::toolButtons_ButtonClick(const QString& key)
{
    // The key is compared in lower case, and an unknown key does nothing.
    const QString k = key.toLower();
    if (k == QLatin1String("print")) {
        bool can = false;
        CanPrint(can);
        if (can)
            PrintInfo();
    } else if (k == QLatin1String("loadlogs") || k == QLatin1String("refresh")) {
        // Refresh loads the day typed in the box, as "loadlogs" does, which need not be the day
        // now shown. Text that is no date stops here, and the shown day stays as it is.
        int32_t day = 0;
        if (!GeneralFunctions::ReadDateBoxText(txtStartDate->text(), day)) {
            ui::MsgBox(QStringLiteral("You must enter a valid Date to view"), ui::vbInformation);
            return;
        }
        // Pressing Enter leaves the focus in the box, so the date is put into its full form here
        // rather than by the focus event.
        txtStartDate_LostFocus();
        const double hour = std::trunc(vbrt::Val(txtStartHour->text()));
        // The range is checked before the cast because converting a double that does not fit an
        // int16_t is undefined. The -1 used instead lies outside 0 to 23, so LoadDetails refuses
        // it.
        const int16_t h = hour >= -32768 && hour <= 32767 ? static_cast<int16_t>(hour) : int16_t(-1);
        LoadDetails(day, h);
    } else if (k == QLatin1String("alternateitems")) {
        if (Button(QStringLiteral("alternateitems"))->isChecked())
            OpenTree();
        else
            CloseTree();
    } else if (k == QLatin1String("playlogs")) {
        RetrieveDayPlayLogs();
    } else if (k == QLatin1String("reconcilelogs")) {
        ReconcileDayPlayLogs();
    }
}

// This runs at each change of the text. While a half-typed date cannot be read, the label keeps
// the last weekday.
void frmScheduleViewer::txtStartDate_Change()
{
    int32_t day = 0;
    if (GeneralFunctions::ReadDateBoxText(txtStartDate->text(), day))
        lblStartDay->setText(vbrt::Format(vbrt::OleDayToDate(day), QStringLiteral("dddd")));
}

// Text that cannot be read is left as typed, for the user to correct.
void frmScheduleViewer::txtStartDate_LostFocus()
{
    int32_t day = 0;
    if (GeneralFunctions::ReadDateBoxText(txtStartDate->text(), day))
        txtStartDate->setText(vbrt::Format(vbrt::OleDayToDate(day), QStringLiteral("dd mmmm yyyy")));
}

void frmScheduleViewer::chkStartDate_Click()
{
    if (!chkStartDate->isChecked()) {
        monthPicker->hide();
        return;
    }
    int32_t day = 0;
    monthPicker->setSelectedDate(GeneralFunctions::ReadDateBoxText(txtStartDate->text(), day) ? vbrt::OleDayToDate(day)
                                                                                              : QDate::currentDate());
    // The calendar is a top-level popup, so its place is given in screen coordinates, just below
    // the weekday label.
    monthPicker->move(lblStartDay->mapToGlobal(QPoint(0, lblStartDay->height())));
    monthPicker->show();
    monthPicker->setFocus();
}

void frmScheduleViewer::monthPicker_DateClick(const QDate& date)
{
    txtStartDate->setText(vbrt::Format(date, QStringLiteral("dd mmmm yyyy")));
    monthPicker->hide();
    chkStartDate->setChecked(false);
    // Taking the focus also selects the whole date, through eventFilter.
    txtStartDate->setFocus();
}

bool frmScheduleViewer::handleKey(QKeyEvent* event)
{
    const CartPlayerKey key = CartPlayerKeyOf(event);
    // Function keys are offered in any case, letters and digits only when Shift has a bit of the
    // mask 6: a Shift of 1 gives 0 and the key stays ordinary typing, while 3 gives 2 and it is
    // offered. An answer of 0 means the key was used.
    const bool offered = key.IsFunctionKey() || ((key.Shift & 6) != 0 && key.IsLetterOrDigit());
    return offered && CartPlayers().HandleCartPlayerKey(key.Code, key.Shift, 0) == 0;
}

// Returning true keeps the event from the widget. Drags come first, then the cart players, so a
// key they use never reaches the window's own handling below.
bool frmScheduleViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvwLog->viewport() && logDragEvent(event))
        return true;
    if (watched == treeItems->viewport() && treeDragEvent(event))
        return true;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key))
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Without a current row Enter is passed on to the list as usual.
        if (watched == lvwLog && enter && currentRow(lvwLog) >= 0) {
            EditItem();
            return true;
        }
        // Enter is let through so that returnPressed can load the log, and keys without text, such
        // as the arrows, pass as well. Another character that is not a digit is swallowed.
        if (watched == txtStartHour && !enter && !key->text().isEmpty() && !GeneralFunctions::IsEditingKey(*key)) {
            const QChar c = key->text().at(0);
            if (!c.isDigit() && c != QChar(8) && c != QChar(27) && key->key() != Qt::Key_Backspace)
                return true;
        }
        if (watched == monthPicker && key->key() == Qt::Key_Escape) {
            chkStartDate->setChecked(false);
            monthPicker->hide();
            return true;
        }
    }
    // The whole text is selected so that typing replaces it.
    if (event->type() == QEvent::FocusIn && (watched == txtStartDate || watched == txtStartHour))
        static_cast<QLineEdit*>(watched)->selectAll();
    if (event->type() == QEvent::FocusOut && watched == txtStartDate)
        txtStartDate_LostFocus();
    // A click outside the popup closes it without calling any handler here, so the check box is
    // cleared on the Hide event.
    if (event->type() == QEvent::Hide && watched == monthPicker)
        chkStartDate->setChecked(false);
    // The viewports' own resizes are not answered, so a scroll bar brought in by new column widths
    // does not start another layout.
    if (event->type() == QEvent::Resize && (watched == lvwLog || watched == lvwPlayedLog || watched == picLogs))
        layOutLogs();
    return QWidget::eventFilter(watched, event);
}

bool frmScheduleViewer::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void frmScheduleViewer::resizeOuter(int dx)
{
    // Inside the main window the frame sets this widget's size, so the frame must be resized.
    // Before the first show there is no frame and the widget itself is resized.
    if (m_subWindow)
        m_subWindow->resize(m_subWindow->width() + dx, m_subWindow->height());
    else
        resize(width() + dx, height());
}

int frmScheduleViewer::outerWidth() const
{
    // This measures the same widget that resizeOuter changes, so the two agree.
    return m_subWindow ? m_subWindow->width() : width();
}

void frmScheduleViewer::ShowWindow()
{
    ChildWindowPlacing::Show(this, m_subWindow);
}

void frmScheduleViewer::BringToFront()
{
    ChildWindowPlacing::BringToFront(this, m_subWindow);
}

void frmScheduleViewer::CloseWindow()
{
    // The files are closed before the window goes, since their shared lock refuses a writer that
    // needs the day alone. closeEvent repeats these steps for a window closed from its frame,
    // which does not pass through here.
    State().Windows.Remove(this);
    m_scheduledFile.Close();
    m_playedFile.Close();
    ChildWindowPlacing::Close(this, m_subWindow);
}

void frmScheduleViewer::closeEvent(QCloseEvent* event)
{
    State().Windows.Remove(this);
    m_scheduledFile.Close();
    m_playedFile.Close();
    QWidget::closeEvent(event);
}

void frmScheduleViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The columns are fitted again now that the window is being shown at its real size.
    layOutLogs();
    QMdiSubWindow* sub = ChildWindowPlacing::FrameOnFirstShow(this, m_shownOnce);
    // Without a frame to set up, the rest is skipped and m_subWindow keeps its value.
    if (!sub)
        return;
    m_subWindow = sub;
    // The maxima now come from the area that holds the frame, replacing those the constructor may
    // have taken from the main area.
    HWndGrab1->SetMaxWidth(static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(sub->mdiArea()->width()))));
    HWndGrab1->SetMaxHeight(static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(sub->mdiArea()->height()))));
    Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
}
