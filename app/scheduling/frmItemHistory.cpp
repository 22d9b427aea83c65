/*
 * Shows when a song, title, artist, link or category was scheduled, as a grid of days by hours and
 * as a summary per category. Choosing a type sets the labels, the locks and the calendar range and
 * empties the pickers; the number and title pickers then fill each other through their change
 * handlers. The View button settles the item number and hands it to DisplayHistory, which reads
 * the plays between the two calendar days and fills both grids and the status bar. Two marks steer
 * the pickers: a handler works while its mark is "0", so code that writes a box raises the mark
 * first and puts it back afterwards.
 */
#include "app/scheduling/frmItemHistory.h"

#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SearchQuery.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/ItemHistoryModel.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A text's position is the code of its type: Form_Load stores it as the entry's data, and
// kPickerRules and the query tables further down are indexed by it. The order must stay the same
// in all of them. The query tables stop after the link entry, so the two category types are
// handled before the lookup or turned away by its range check.
const std::array<const char*, 7> kTypeTexts = {
    "Song History", "Song Title History",    "Artist History",        "Artist Group History",
    "Link History", "Song Category History", "Link Category History",
};

// The labels of the two pickers for each type, and which picker the user may change.
struct PickerRule {
    const char* numberLabel;
    const char* titleLabel;
    bool numberEditable;
    bool titleEditable;
};
// A false flag locks that picker. A song is found by its number, which brings up the name; a song
// title or a category is chosen by its title, which writes the number. The other types may be
// entered from either side.
const std::array<PickerRule, 7> kPickerRules = {{
    {"Song Number:", "Song Name:", true, false},
    {"Song Title Number:", "Song Title:", false, true},
    {"Artist Number:", "Artist Name:", true, true},
    {"Artist Group Number:", "Artist Group Name:", true, true},
    {"Link Number:", "Link Name:", true, true},
    {"Song Category Number:", "Song Category Title:", false, true},
    {"Link Category Number:", "Link Category Title:", false, true},
}};

// The window's designed sizes, in twips.
constexpr int kWindowWidth = 11000;
constexpr int kMinHeight = 6570;

// This text holds no number, so wholeNumberOf reads it as 0. For a category type DisplayHistory
// takes 0 as all categories together, which is why the box can be read back without a special
// case.
const QString kAll = QStringLiteral("<All>");

// The number of a box's text, held to the 32-bit range (a text without a number reads 0).
int32_t wholeNumberOf(const QString& text)
{
    double value = 0;
    try {
        // Fix cuts the fraction off toward zero: "12.9" gives 12 and "-3.7" gives -3. A conversion
        // error raised on the way reads as 0, as does a result that is not finite.
        value = vbrt::Fix(vbrt::Val(text));
    } catch (const vbrt::VbError&) {
        return 0;
    }
    if (!std::isfinite(value))
        return 0;
    // The limits are tested while the value is still a double, because converting a double outside
    // the range of int32_t is undefined. "4000000000" becomes 2147483647 here.
    if (value >= INT32_MAX)
        return INT32_MAX;
    if (value <= INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Runs one step whose failure is passed over.
template <typename Step> void passOver(Step&& step)
{
    // Only a VbError is swallowed; other exceptions go on to the caller. A variable the step was
    // to assign keeps its earlier value, so the callers start with a null date and test it with
    // isValid afterwards.
    try {
        step();
    } catch (const vbrt::VbError&) {
    }
}

QColor systemColour(uint32_t index)
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

// Turns redrawing of the widgets off while it lives, the last given first on again.
class NoRedraw {
public:
    // The widgets are borrowed and must outlive this object. Drawing is switched on again in the
    // destructor, so it also comes back when an exception leaves the block, as it does when
    // DisplayHistory fails to read the plays.
    explicit NoRedraw(std::initializer_list<QWidget*> widgets) : m_widgets(widgets)
    {
        for (QWidget* widget : m_widgets)
            widget->setUpdatesEnabled(false);
    }
    ~NoRedraw()
    {
        // Drawing is turned on whatever the state was before, so two of these must not be nested
        // on the same widget: the inner one would end the pause of the outer.
        for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it)
            (*it)->setUpdatesEnabled(true);
    }
    // A copy would turn drawing on again as soon as the first of the two objects ended.
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    std::vector<QWidget*> m_widgets;
};

// The summary's columns: header and designed width in twips (0: the hidden category number).
const std::array<std::pair<const char*, int>, 6> kSummaryColumns = {{
    {"Category", 1200},
    {"Category No", 0},
    {"# Plays", 700},
    {"First Scheduled", 1600},
    {"Last Scheduled", 1600},
    {"Average Interval", 1600},
}};
// The designed widths of the calendar grid's date column and hour columns, in twips.
constexpr int kLogDateColumnTwips = 1200;
constexpr int kLogHourColumnTwips = 330;

// A column keeps its designed width unless its header or the texts it shows need more.
void fitColumn(QTableView* grid, int column, int designedTwips)
{
    // The summary's category number stays hidden and needs no width; its cells are still filled,
    // because the double-click handler reads them.
    if (grid->isColumnHidden(column))
        return;
    // QTableView declares sizeHintForColumn protected while its base class has it public, so the
    // call goes through the base. It is virtual, and the table's own measurement still runs.
    const int needed = std::max(grid->horizontalHeader()->sectionSizeHint(column),
                                static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column));
    grid->setColumnWidth(column, std::max(ui::TwipsToPixelsX(designedTwips), needed));
}

// Raises the runtime's "object not set" error when no station is open, so that DisplayHistory
// fails like any database step and cmdView_Click reports it. The database stays owned by the
// program; the reference is for use at once, not for keeping.
jet::Database& openDatabase()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    return *database->SVDatabase;
}

int32_t dayOf(const QCalendarWidget* calendar)
{
    return vbrt::DateToOleDay(calendar->selectedDate());
}

} // namespace

ItemHistoryPicker::ItemHistoryPicker(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text is something to look up, not a new entry. With the default policy the Enter key
    // would add it to the list, and the drop-down handlers, which fill a list only while it is
    // empty, would take that list as filled.
    setInsertPolicy(QComboBox::NoInsert);
    // Long lists open at once.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
}

// Locks the picker against the user while code can still write its text. The line edit becomes
// read-only and takes the button face colour; the popup, the wheel, the mouse and the choosing
// keys are turned away by the overrides below, which test the same flag.
void ItemHistoryPicker::SetLocked(bool locked)
{
    m_locked = locked;
    lineEdit()->setReadOnly(locked);
    QPalette palette = this->palette();
    const QColor background =
        ui::ColourFromNumber(ui::kSystemColourFlag | (locked ? ui::scButtonFace : ui::scWindowBackground));
    // The colour is set for each group, so a locked picker looks the same whether its window is
    // active, inactive or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    setPalette(palette);
    lineEdit()->setPalette(palette);
}

void ItemHistoryPicker::showPopup()
{
    if (m_locked)
        return;
    // The list is filled at this moment rather than when the type is chosen, so its query runs
    // only if the user opens it. The hook must run before the base call, which shows the entries
    // the box then holds.
    if (BeforePopup)
        BeforePopup();
    QComboBox::showPopup();
}

void ItemHistoryPicker::keyPressEvent(QKeyEvent* event)
{
    // A locked picker takes no key that would change its choice.
    if (m_locked) {
        // These keys would step through the entries, move the cursor or open the list. Ignoring
        // them lets the event travel on to the parent widgets; other keys go to the base class, so
        // text in the read-only box can still be copied.
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_F4:
            event->ignore();
            return;
        default:
            break;
        }
    }
    QComboBox::keyPressEvent(event);
}

void ItemHistoryPicker::wheelEvent(QWheelEvent* event)
{
    if (m_locked) {
        // An accepted wheel event would stop here; ignored, it goes on to the parent.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void ItemHistoryPicker::mousePressEvent(QMouseEvent* event)
{
    if (m_locked) {
        event->ignore();
        return;
    }
    QComboBox::mousePressEvent(event);
}

frmItemHistory::frmItemHistory(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("History"));
    setObjectName(QStringLiteral("frmItemHistory"));
    setWindowIcon(ui::PictureIcon(QStringLiteral("songhistory"), QSize(16, 16)));

    comboHistoryType = new QComboBox(this);
    comboHistoryType->setObjectName(QStringLiteral("comboHistoryType"));
    lblItemNumber = new QLabel(QStringLiteral("Item Number:"), this);
    lblItemNumber->setObjectName(QStringLiteral("lblItemNumber"));
    comboItemNumber = new ItemHistoryPicker(this);
    comboItemNumber->setObjectName(QStringLiteral("comboItemNumber"));
    comboItemNumber->BeforePopup = [this] { comboItemNumber_DropDown(); };
    lblItemTitle = new QLabel(QStringLiteral("Item Title:"), this);
    lblItemTitle->setObjectName(QStringLiteral("lblItemTitle"));
    comboItemTitle = new ItemHistoryPicker(this);
    comboItemTitle->setObjectName(QStringLiteral("comboItemTitle"));
    comboItemTitle->BeforePopup = [this] { comboItemTitle_DropDown(); };
    lblStart = new QLabel(QStringLiteral("History Start Date:"), this);
    monthStart = new QCalendarWidget(this);
    monthStart->setObjectName(QStringLiteral("monthStart"));
    lblEnd = new QLabel(QStringLiteral("History End Date:"), this);
    monthEnd = new QCalendarWidget(this);
    monthEnd->setObjectName(QStringLiteral("monthEnd"));
    for (QCalendarWidget* calendar : {monthStart, monthEnd}) {
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setAutoFillBackground(true);
    }
    cmdView = new QPushButton(QStringLiteral("&View"), this);
    cmdView->setObjectName(QStringLiteral("cmdView"));

    picLog = new QWidget(this);
    picLog->setObjectName(QStringLiteral("picLog"));
    tbsHistory = new QTabWidget(picLog);
    tbsHistory->setObjectName(QStringLiteral("tbsHistory"));
    // Made without a parent, as is the summary below; addTab hands both to the tab widget, which
    // then owns them.
    grdLog = new QTableView;
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLogModel = new ItemHistoryLogModel(grdLog);
    grdLog->setModel(grdLogModel);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->verticalHeader()->hide();
    grdLog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdLog->verticalHeader()->setDefaultSectionSize(grdLog->fontMetrics().height() + 6);
    grdLog->horizontalHeader()->setMinimumSectionSize(ui::TwipsToPixelsX(120));
    grdLog->horizontalHeader()->setDefaultSectionSize(ui::TwipsToPixelsX(kLogHourColumnTwips));
    grdLog->setColumnWidth(0, ui::TwipsToPixelsX(kLogDateColumnTwips));

    grdSummary = new QTableWidget(0, 6);
    grdSummary->setObjectName(QStringLiteral("grdSummary"));
    grdSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSummary->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSummary->verticalHeader()->hide();
    for (int c = 0; c < 6; ++c) {
        auto* header = new QTableWidgetItem(QString::fromLatin1(kSummaryColumns[size_t(c)].first));
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grdSummary->setHorizontalHeaderItem(c, header);
        grdSummary->setColumnWidth(c, ui::TwipsToPixelsX(kSummaryColumns[size_t(c)].second));
    }
    // Column 1 carries each row's category number for grdSummary_DblClick. It must be hidden
    // before fitColumns runs, or fitColumn would give it the width of its header.
    grdSummary->setColumnHidden(1, true);
    fitColumns();
    grdSummary->horizontalHeader()->setStretchLastSection(true);
    tbsHistory->addTab(grdLog, QStringLiteral("Scheduling History"));
    tbsHistory->addTab(grdSummary, QStringLiteral("Scheduling Summary"));
    auto* page = new QVBoxLayout(picLog);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(tbsHistory);
    // Lets eventFilter see this panel's resizing and fit the columns again. The loop over all
    // children further down installs the same filter once more; Qt then moves the filter instead
    // of calling it twice.
    picLog->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const std::array<std::pair<const char*, const char*>, 3> panels = {{
        {"Time Range: ", "The amount of days this History shows"},
        {"Play Count: ", "The number of times it has been scheduled to play"},
        {"Average Interval : ", "The average time between being scheduled"},
    }};
    // The panels are counted from 1 to 3, here and in setStatusTexts, while the array of texts
    // starts at 0: panel 2 takes entry 1, the play count.
    for (size_t p = 1; p <= 3; ++p) {
        StatusPanels[p] = new QLabel(QString::fromLatin1(panels[p - 1].first), StatusBar1);
        StatusPanels[p]->setToolTip(QString::fromLatin1(panels[p - 1].second));
        StatusBar1->addWidget(StatusPanels[p], 1);
    }

    // The top row from the left: the type, the number picker after its label, the title picker
    // after its label reaching to the View button, which keeps to the right edge.
    const int gap = ui::TwipsToPixelsX(60);
    auto* top = new QHBoxLayout;
    top->setSpacing(gap);
    top->addWidget(comboHistoryType);
    top->addSpacing(gap);
    top->addWidget(lblItemNumber);
    top->addWidget(comboItemNumber);
    top->addSpacing(gap);
    top->addWidget(lblItemTitle);
    top->addWidget(comboItemTitle, 1);
    top->addSpacing(gap);
    top->addWidget(cmdView);
    comboItemNumber->setMinimumWidth(ui::TwipsToPixelsX(1100));
    comboItemTitle->setMinimumWidth(ui::TwipsToPixelsX(1500));
    auto* calendars = new QGridLayout;
    calendars->addWidget(lblStart, 0, 0);
    calendars->addWidget(monthStart, 1, 0);
    calendars->addWidget(lblEnd, 0, 1);
    calendars->addWidget(monthEnd, 1, 1);
    calendars->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap, gap, ui::TwipsToPixelsX(30), 0);
    layout->addLayout(top);
    layout->addLayout(calendars);
    auto* logRow = new QHBoxLayout;
    logRow->setContentsMargins(0, 0, gap - ui::TwipsToPixelsX(30), ui::TwipsToPixelsY(60));
    logRow->addWidget(picLog);
    layout->addLayout(logRow, 1);
    layout->addWidget(StatusBar1);

    // The type list is filled before the signals are connected, so no handler runs on a half-built
    // window. The first type's handler is called directly at the end of the constructor, once the
    // widgets and size limits exist.
    Form_Load();

    connect(comboHistoryType, &QComboBox::currentIndexChanged, this, [this](int) { comboHistoryType_Click(); });
    connect(comboItemNumber, &QComboBox::editTextChanged, this,
            [this](const QString& text) { comboItemNumber_Change(text); });
    // Choosing an entry from the list can fire both title signals: first the text change, which
    // comes with -1 and empties the number, then activated, which writes the entry's number. If
    // the entry's text is already shown, only the second arrives. Typing fires the first alone, so
    // a typed title drops the number that belonged to the old one.
    connect(comboItemTitle, &QComboBox::editTextChanged, this, [this](const QString&) { comboItemTitle_Change(-1); });
    connect(comboItemTitle, &QComboBox::activated, this, [this](int entry) { comboItemTitle_Change(entry); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(grdLog, &QAbstractItemView::doubleClicked, this, [this] { grdLog_DblClick(); });
    connect(grdSummary, &QAbstractItemView::doubleClicked, this, [this] { grdSummary_DblClick(); });
    // findChildren goes down through all levels, so keys pressed in the grids, the calendars and
    // the pickers' line edits reach handleKey too. A widget created after this point would not be
    // covered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The window keeps its width; the user may make it taller, up to the main window's client
    // height. Where the texts need more than the designed width, it grows to give it.
    HWndGrab1 = new WindowSizeLimiter(this);
    // The layout's size hint counts in pixels and the designed sizes in twips. The larger of the
    // two is kept in pixels, then turned back into twips for the limiter; the minimum width is
    // also its maximum, which fixes the width.
    const int width = std::max(ui::TwipsToPixelsX(kWindowWidth), sizeHint().width());
    const int height = std::max(ui::TwipsToPixelsY(kMinHeight), sizeHint().height());
    HWndGrab1->SetMinWidth(static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(width))));
    HWndGrab1->SetMaxWidth(HWndGrab1->MinWidth());
    HWndGrab1->SetMinHeight(static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(height))));
    if (QMdiArea* area = State().MainMdiArea)
        HWndGrab1->SetMaxHeight(static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(area->height()))));
    resize(width, height);
    m_designedSize = QSize(width, height);
    setMinimumWidth(width);

    // The first type is chosen as the window loads.
    comboHistoryType_Click();
    State().Windows.Add(this);
}

frmItemHistory::~frmItemHistory()
{
    // CloseWindow, closeEvent and this destructor each take the window off the program's list, so
    // no way of ending it leaves a dead pointer there. Remove must therefore bear a window that
    // has already been taken off.
    State().Windows.Remove(this);
}

frmItemHistory* frmItemHistory::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmItemHistory>();
}

void frmItemHistory::Form_Load()
{
    // Adding the first entry to an empty combo box selects it and would signal a change. The
    // blocker keeps that silent even if the connections were one day made earlier.
    QSignalBlocker blocker(comboHistoryType);
    for (int32_t code = 0; code < static_cast<int32_t>(kTypeTexts.size()); ++code)
        comboHistoryType->addItem(QString::fromLatin1(kTypeTexts[size_t(code)]), code);
    comboHistoryType->setCurrentIndex(0);
}

void frmItemHistory::ShowWindow()
{
    ChildWindowPlacing::Show(this, m_subWindow);
}

void frmItemHistory::BringToFront()
{
    ChildWindowPlacing::BringToFront(this, m_subWindow);
}

void frmItemHistory::CloseWindow()
{
    State().Windows.Remove(this);
    ChildWindowPlacing::Close(this, m_subWindow);
}

void frmItemHistory::closeEvent(QCloseEvent* event)
{
    State().Windows.Remove(this);
    QWidget::closeEvent(event);
}

bool frmItemHistory::SelectedHistoryType(int32_t& type) const
{
    // When nothing is selected the caller's variable is left as it was, so a caller must test the
    // result before using the type.
    if (comboHistoryType->currentIndex() < 0)
        return false;
    type = comboHistoryType->currentData().toInt();
    return true;
}

QString frmItemHistory::ItemNumberText() const
{
    return comboItemNumber->currentText();
}

void frmItemHistory::setCalendarState(QCalendarWidget* calendar, bool enabled)
{
    calendar->setEnabled(enabled);
    QPalette palette = calendar->palette();
    const QColor background = systemColour(enabled ? ui::scWindowBackground : ui::scButtonFace);
    const QColor text = systemColour(enabled ? ui::scButtonText : ui::scGrayText);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    calendar->setPalette(palette);
}

// Fits both calendars to the days the type's history table covers. A failure to read the range is
// raised to the caller; a type without a table or a closed station changes nothing. With
// selectRange false only the bounds and the enabled state are set here, though a calendar still
// moves a selected day that falls outside new bounds.
void frmItemHistory::UpdateHistoryRange(bool selectRange)
{
    int32_t type = -1;
    if (!SelectedHistoryType(type) || ItemHistory::HistoryTable(type).isEmpty())
        return;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return; // no station open: no history to range over
    const ItemHistory::HistoryRange range = ItemHistory::ReadHistoryRange(*database->SVDatabase, type);

    // From here on a failing step is passed over and the next one runs.
    const QDate today = vbrt::CurrentDateTime().date();
    const auto setDay = [](QCalendarWidget* calendar, const QDate& day) {
        // A day outside the calendar's present bounds leaves the selection as it was, instead of
        // jumping to the nearest bound.
        if (day.isValid() && day >= calendar->minimumDate() && day <= calendar->maximumDate())
            calendar->setSelectedDate(day);
    };
    if (range.HasRows) {
        QDate first;
        passOver([&] { first = vbrt::OleDayToDate(range.FirstDay); });
        if (first.isValid()) {
            // Both calendars get the same two bounds. The lower one goes first: if the upper bound
            // left by the type shown before lies earlier than this day, the calendar lifts it
            // along, and the step for the last day then sets its proper value.
            monthStart->setMinimumDate(first);
            monthEnd->setMinimumDate(first);
            if (selectRange)
                setDay(monthStart, first);
        }
        setCalendarState(monthStart, true);
        QDate last;
        passOver([&] { last = vbrt::OleDayToDate(range.LastDay); });
        if (last.isValid()) {
            monthStart->setMaximumDate(last);
            monthEnd->setMaximumDate(last);
            if (selectRange) {
                setDay(monthEnd, last);
                if (first.isValid())
                    setDay(monthStart, first);
            }
        }
        setCalendarState(monthEnd, true);
    } else {
        // A history without rows offers nothing to choose from, so both calendars are greyed.
        // Their bounds are not touched in this branch.
        if (selectRange)
            setDay(monthStart, today);
        setCalendarState(monthStart, false);
        if (selectRange)
            setDay(monthEnd, today);
        setCalendarState(monthEnd, false);
    }
}

void frmItemHistory::comboHistoryType_Click()
{
    int32_t type = 0;
    if (!SelectedHistoryType(type))
        return;
    if (type >= 0 && type < static_cast<int32_t>(kPickerRules.size())) {
        const PickerRule& rule = kPickerRules[size_t(type)];
        lblItemNumber->setText(QString::fromLatin1(rule.numberLabel));
        lblItemTitle->setText(QString::fromLatin1(rule.titleLabel));
        comboItemNumber->SetLocked(!rule.numberEditable);
        comboItemTitle->SetLocked(!rule.titleEditable);
    }
    // DisplayHistory and the title handler read this flag: with it, an item number of 0 stands for
    // all categories; without it, 0 means that nothing is chosen.
    AllowAllItems = ItemHistory::IsCategoryType(type);
    try {
        UpdateHistoryRange(true);
    } catch (const vbrt::VbError&) {
        // During DisplayHistory this handler runs inside a Qt signal, and Qt does not support
        // exceptions thrown through its signal code. The error is therefore kept, and
        // DisplayHistory throws it again once setCurrentIndex has returned. When the user changes
        // the type there is no such caller, so the error is reported here.
        if (m_inDisplay)
            m_handlerError = std::current_exception();
        else
            GeneralFunctions::ReportError(QStringLiteral("reading the range of the history"), vbrt::Err().Number,
                                          false);
    }
    // Emptying the lists as well as the texts is what makes the drop-down handlers read them anew
    // for the new type, since they fill a list only while it has no entries.
    clearItemBoxes();
}

// Empties both pickers without waking their handlers. The marks go back to their earlier values
// rather than to "0", because a caller may be holding one raised at the time.
void frmItemHistory::clearItemBoxes()
{
    const QString numberMark = m_lookupMark;
    const QString titleMark = m_titleMark;
    m_lookupMark = QStringLiteral("1");
    m_titleMark = QStringLiteral("1");
    comboItemNumber->clear();
    comboItemNumber->setEditText(QString());
    comboItemTitle->clear();
    comboItemTitle->setEditText(QString());
    m_lookupMark = numberMark;
    m_titleMark = titleMark;
}

// A null text leaves its box alone; an empty text that is not null clears it. The title is written
// with its handler silenced, but the number is not: unless the lookup mark is raised, writing a
// number runs comboItemNumber_Change, which looks up the title. DisplayHistory relies on this.
void frmItemHistory::setItemTexts(const QString& number, const QString& title)
{
    if (!title.isNull()) {
        const QString mark = m_titleMark;
        m_titleMark = QStringLiteral("1");
        comboItemTitle->setEditText(title);
        m_titleMark = mark;
    }
    if (!number.isNull())
        comboItemNumber->setEditText(number);
}

// Gives the text for the title box: a category's description, or the first row of the type's query
// with the number bound to it. The result is null when no station is open, the type is unknown or
// no row matches; a failing query raises a VbError.
QString frmItemHistory::itemName(int32_t type, int32_t number) const
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return QString();
    if (ItemHistory::IsCategoryType(type)) {
        // Categories run from 1 to 32, so 0 and 33 both give the text for all of them.
        if (number < 1 || number > 32)
            return QStringLiteral("All Categories");
        return (type == ihtLinkCategory ? database->LinkCategory(int16_t(number))
                                        : database->SongCategory(int16_t(number)))
            .Description;
    }
    static const std::array<const char*, 5> queries = {
        "SELECT t.ItemTitle FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber WHERE s.ItemNumber = ?",
        "SELECT ItemTitle FROM SongTitles WHERE TitleNumber = ?",
        "SELECT ArtistName FROM Artists WHERE ArtistNumber = ?",
        "SELECT GroupName FROM ArtistGroups WHERE GroupNumber = ?",
        "SELECT ItemTitle FROM Links WHERE ItemNumber = ?",
    };
    if (type < 0 || type >= static_cast<int32_t>(queries.size()))
        return QString();
    jet::RecordsetPtr rows = database->SVDatabase->OpenSnapshot(QString::fromLatin1(queries[size_t(type)]), {number});
    return rows->IsEOF() ? QString() : rows->Value(0).toString();
}

// The reverse of itemName, used when the user typed a name without a number. The name is matched
// whole, apart from spaces at its ends. Where several items share it, the order of the query makes
// the lowest number win: with songs 14 and 90 of the same title, 14 is returned. 0 means nothing
// was found.
int32_t frmItemHistory::itemNumberOfName(int32_t type, const QString& name) const
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase || name.trimmed().isEmpty())
        return 0;
    // Song titles and categories are not sought by name: their numbers come from the title list.
    static const std::array<const char*, 5> queries = {
        "SELECT s.ItemNumber FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber WHERE t.ItemTitle = ? "
        "ORDER BY s.ItemNumber",
        nullptr,
        "SELECT ArtistNumber FROM Artists WHERE ArtistName = ? ORDER BY ArtistNumber",
        "SELECT GroupNumber FROM ArtistGroups WHERE GroupName = ? ORDER BY GroupNumber",
        "SELECT ItemNumber FROM Links WHERE ItemTitle = ? ORDER BY ItemNumber",
    };
    if (type < 0 || type >= static_cast<int32_t>(queries.size()) || !queries[size_t(type)])
        return 0;
    jet::RecordsetPtr rows =
        database->SVDatabase->OpenSnapshot(QString::fromLatin1(queries[size_t(type)]), {name.trimmed()});
    return rows->IsEOF() ? 0 : rows->Value(0).toInt();
}

// Keeps the title in step with the number. m_settingNumber stops the handler from entering itself
// when setItemTexts writes the number box below; the mark lets other methods write that box
// without a lookup.
void frmItemHistory::comboItemNumber_Change(const QString& text)
{
    if (m_lookupMark != QStringLiteral("0") || m_settingNumber)
        return;
    int32_t type = 0;
    if (!SelectedHistoryType(type))
        return;
    m_settingNumber = true;
    const int32_t number = wholeNumberOf(text);
    QString title;
    if (type == ihtSongCategory && number <= 0) {
        setItemTexts(kAll, kAll);
    } else if (type == ihtLinkCategory && number <= 0) {
        setItemTexts(QString(), kAll);
    } else {
        if (number > 0) {
            try {
                title = itemName(type, number);
            } catch (const vbrt::VbError&) {
                title.clear(); // nothing found
            }
        }
        // A null title would tell setItemTexts to leave the box alone, and the name of the
        // previous item would stay beside the new number.
        setItemTexts(QString(), title.isNull() ? QStringLiteral("") : title);
    }
    m_settingNumber = false;
}

// Writes the number that belongs to the title. Only a chosen list entry carries a number; typed
// text comes with -1 and gives "<All>" for a category type and an empty box for the others.
// cmdView_Click later seeks the number of a typed name.
void frmItemHistory::comboItemTitle_Change(int chosenEntry)
{
    // A locked picker is only ever written by the window itself.
    if (m_titleMark != QStringLiteral("0") || comboItemTitle->Locked())
        return;
    QString number;
    if (chosenEntry >= 0 && chosenEntry < comboItemTitle->count()) {
        const int32_t data = comboItemTitle->itemData(chosenEntry).toInt();
        // For a category type the first entry has the number 0 and shows "<All>", while the entry
        // of category 5 gives "5". For other types a 0 is written as it stands.
        number = AllowAllItems && data == 0 ? kAll : QString::number(data);
    } else {
        number = AllowAllItems ? kAll : QString();
    }
    const QString mark = m_lookupMark;
    m_lookupMark = QStringLiteral("1");
    comboItemNumber->setEditText(number);
    m_lookupMark = mark;
}

namespace {

// Fills a picker's list while keeping the text it shows: one model built apart and handed over,
// so that a list of many thousand entries costs one insertion.
void fillList(QComboBox* picker, const std::vector<std::pair<QString, int32_t>>& entries, bool withData)
{
    // Handing over a model changes the box's current entry and its text, so the text is saved here
    // and put back at the end. Those changes fire the change signals, which is why both callers
    // raise the picker's mark around this call.
    const QString text = picker->currentText();
    auto* model = new QStandardItemModel(picker);
    QList<QStandardItem*> items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (const auto& [entryText, data] : entries) {
        auto* item = new QStandardItem(entryText);
        if (withData)
            item->setData(data, Qt::UserRole);
        items.append(item);
    }
    model->invisibleRootItem()->appendRows(items);
    // The box deletes the model it held when that was its own.
    picker->setModel(model);
    picker->setCurrentIndex(-1);
    picker->setEditText(text);
}

std::vector<std::pair<QString, int32_t>> readList(const QString& sql, bool numbersOnly)
{
    std::vector<std::pair<QString, int32_t>> entries;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return entries;
    jet::RecordsetPtr rows = database->SVDatabase->OpenSnapshot(sql);
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const QVariant first = rows->Value(0);
        // A number serves as both the text and the value of its entry. In a list of titles the
        // second column is the value, and rows without a title are left out. Without an open
        // station the list comes back empty.
        if (numbersOnly)
            entries.emplace_back(QString::number(first.toInt()), first.toInt());
        else if (!first.isNull())
            entries.emplace_back(first.toString(), rows->Value(1).toInt());
    }
    rows->Close();
    return entries;
}

} // namespace

// Fills the number list the first time it opens for a type. A list with entries is kept until
// clearItemBoxes empties it; after a failure it stays empty, so the next opening tries again.
void frmItemHistory::comboItemNumber_DropDown()
{
    int32_t type = 0;
    if (comboItemNumber->count() > 0 || !SelectedHistoryType(type))
        return;
    static const std::array<const char*, 5> queries = {
        "SELECT ItemNumber FROM Songs WHERE ItemNumber IS NOT NULL ORDER BY ItemNumber",
        nullptr,
        "SELECT ArtistNumber FROM Artists WHERE ArtistNumber IS NOT NULL ORDER BY ArtistNumber",
        "SELECT GroupNumber FROM ArtistGroups WHERE GroupNumber IS NOT NULL ORDER BY GroupNumber",
        "SELECT ItemNumber FROM Links WHERE ItemNumber IS NOT NULL ORDER BY ItemNumber",
    };
    if (type < 0 || type >= static_cast<int32_t>(queries.size()) || !queries[size_t(type)])
        return;
    ui::BusyPointer pointer;
    try {
        // The list is read before the mark is raised, so a failing query cannot leave the handler
        // silenced. comboItemTitle_DropDown keeps the same order.
        const auto entries = readList(QString::fromLatin1(queries[size_t(type)]), true);
        const QString mark = m_lookupMark;
        m_lookupMark = QStringLiteral("1");
        fillList(comboItemNumber, entries, false);
        m_lookupMark = mark;
    } catch (const vbrt::VbError&) {
        pointer.Restore();
        GeneralFunctions::ReportError(QStringLiteral("reading the item numbers"), vbrt::Err().Number, false);
    }
}

void frmItemHistory::comboItemTitle_DropDown()
{
    int32_t type = 0;
    if (comboItemTitle->count() > 0 || !SelectedHistoryType(type))
        return;
    ui::BusyPointer pointer;
    try {
        std::vector<std::pair<QString, int32_t>> entries;
        static const std::array<const char*, 5> queries = {
            nullptr,
            "SELECT ItemTitle, TitleNumber FROM SongTitles ORDER BY ItemTitle, TitleNumber",
            "SELECT ArtistName, ArtistNumber FROM Artists ORDER BY ArtistName, ArtistNumber",
            "SELECT GroupName, GroupNumber FROM ArtistGroups ORDER BY GroupName, GroupNumber",
            "SELECT ItemTitle, ItemNumber FROM Links ORDER BY ItemTitle, ItemNumber",
        };
        if (ItemHistory::IsCategoryType(type)) {
            clsSVDatabase* database = ProgramDatabase();
            // Categories come from the station's settings and not from a query: "<All>" with the
            // value 0, then the numbers 1 to 32 that have a description. The value is what
            // comboItemTitle_Change turns into the number text.
            entries.emplace_back(kAll, 0);
            for (int16_t c = 1; database && c <= 32; ++c) {
                const LookupInfo info = type == ihtLinkCategory ? database->LinkCategory(c) : database->SongCategory(c);
                if (!info.Description.isEmpty())
                    entries.emplace_back(info.Description, c);
            }
        } else if (type >= 0 && type < static_cast<int32_t>(queries.size()) && queries[size_t(type)]) {
            entries = readList(QString::fromLatin1(queries[size_t(type)]), false);
        } else {
            return;
        }
        const QString mark = m_titleMark;
        m_titleMark = QStringLiteral("1");
        fillList(comboItemTitle, entries, true);
        m_titleMark = mark;
    } catch (const vbrt::VbError&) {
        pointer.Restore();
        GeneralFunctions::ReportError(QStringLiteral("reading the titles"), vbrt::Err().Number, false);
    }
}

void frmItemHistory::setStatusTexts(const QString& range, const QString& count, const QString& average)
{
    StatusPanels[1]->setText(range);
    StatusPanels[2]->setText(count);
    StatusPanels[3]->setText(average);
    for (size_t p = 1; p <= 3; ++p)
        StatusPanels[p]->adjustSize();
}

void frmItemHistory::selectTargetRow(int32_t row)
{
    // The aggregate counts its rows from 1 and the model from 0. A target row of 0 or below, or
    // one past the end, selects nothing.
    const int modelRow = row - 1;
    if (modelRow < 0 || modelRow >= grdLogModel->rowCount())
        return;
    const QModelIndex index = grdLogModel->index(modelRow, 0);
    const QRect visible = grdLog->viewport()->rect();
    const QRect cell = grdLog->visualRect(index);
    // The grid scrolls only if the row's first cell is not wholly in view, and then brings it to
    // the top. This is decided before the row is made current, since that can scroll the grid by
    // itself.
    if (!cell.isValid() || !visible.contains(cell))
        grdLog->scrollTo(index, QAbstractItemView::PositionAtTop);
    grdLog->setCurrentIndex(index);
    grdLog->selectRow(modelRow);
}

// Shows the history of one item, or of all categories when the type allows it and the number is 0
// or less. Errors are raised to the caller. The old results go first, so a failure or an early
// return leaves empty grids and not the plays of another item.
void frmItemHistory::DisplayHistory(int32_t type, int32_t itemNumber)
{
    const ui::BusyPointer pointer;
    m_stats = {};
    grdLogModel->SetAggregate(ItemHistory::Aggregate());
    grdLog->clearSpans();
    grdSummary->setRowCount(0);

    int32_t chosen = -1;
    // A caller may ask for a type other than the one on display. Selecting it runs
    // comboHistoryType_Click, which sets AllowAllItems, the calendar range and the empty boxes
    // that the code below depends on.
    if (!SelectedHistoryType(chosen) || chosen != type) {
        const int16_t entry = GeneralFunctions::FindComboItemData(*comboHistoryType, type);
        if (entry >= 0) {
            // Choosing the entry runs the type list's handler, which resets the calendars.
            m_inDisplay = true;
            m_handlerError = nullptr;
            comboHistoryType->setCurrentIndex(entry);
            m_inDisplay = false;
            if (m_handlerError) {
                std::exception_ptr error = m_handlerError;
                m_handlerError = nullptr;
                std::rethrow_exception(error);
            }
        }
    }
    // The type is asked for again because the wanted one may be missing from the list. A number of
    // 0 passes this test only for a category type.
    if ((itemNumber <= 0 && !AllowAllItems) || !SelectedHistoryType(chosen) || chosen != type ||
        ItemHistory::HistoryTable(type).isEmpty()) {
        // Nothing chosen.
        setStatusTexts(ItemHistory::Aggregate::NoTimeRangeText(), ItemHistory::Aggregate::NoPlayCountText(),
                       ItemHistory::Aggregate::NoAverageText());
        clearItemBoxes();
        return;
    }

    ItemHistory::Aggregate aggregate;
    {
        // The block ends before fitColumns and selectTargetRow, so the grids draw again by the
        // time their texts are measured and the target row is looked for.
        const NoRedraw noRedraw{grdLog, grdSummary};
        // The title is looked up again only when the number shown changes.
        m_lookupMark =
            wholeNumberOf(comboItemNumber->currentText()) != itemNumber || comboItemNumber->currentText().isEmpty()
                ? QStringLiteral("0")
                : QStringLiteral("1");
        const int32_t startDay = dayOf(monthStart);
        const int32_t endDay = dayOf(monthEnd);
        const bool category = ItemHistory::IsCategoryType(type);
        const bool all = category && itemNumber <= 0;
        std::vector<ItemHistory::Play> plays;
        // Where a single item is written below, only its number is set, and the number's handler
        // fetches the title if the mark is "0". With 12 in the box and 40 asked for, 40 is written
        // and its title looked up; with 40 already there the mark is "1" and the title stays as
        // the user left it.
        try {
            if (category && !all)
                setItemTexts(QString::number(itemNumber), QString());
            plays = ItemHistory::ReadPlays(openDatabase(), type, itemNumber, all, startDay, endDay);
            if (all)
                setItemTexts(QStringLiteral("<All>"), QStringLiteral("<All>"));
            else if (!category && itemNumber > 0)
                setItemTexts(QString::number(itemNumber), QString());
        } catch (...) {
            // If the mark stayed raised after a failed read, numbers typed later would no longer
            // bring up their titles.
            m_lookupMark = QStringLiteral("0");
            throw;
        }
        m_lookupMark = QStringLiteral("0");

        aggregate.Build(plays, vbrt::DateToOleDay(vbrt::CurrentDateTime().date()));
        m_stats = aggregate.CategoryStats();
        grdLogModel->SetAggregate(aggregate);
        if (aggregate.HasTimes()) {
            // Each eighth row is a week's heading, whose one cell covers the 24 hour columns. Grid
            // rows count from 1 and model rows from 0: with a row count of 17 the loop takes grid
            // rows 1 and 9, which are model rows 0 and 8. The spans of the previous history were
            // cleared at the start.
            for (int32_t row = 1; row < aggregate.RowCount() - 1; row += 8)
                grdLog->setSpan(row - 1, 1, 1, 24);
        }
        if (aggregate.PlayCount() == 0)
            setStatusTexts(ItemHistory::Aggregate::NoTimeRangeText(), ItemHistory::Aggregate::NoPlayCountText(),
                           ItemHistory::Aggregate::NoAverageText());
        else
            setStatusTexts(aggregate.TimeRangeText(), aggregate.PlayCountText(), aggregate.AverageText());

        clsSVDatabase* database = ProgramDatabase();
        const bool links = ItemHistory::UsesLinkCategories(type);
        // The aggregate knows categories by number only and asks this function for their names.
        // Whether a number means a song or a link category depends on the history type.
        const auto rows = aggregate.Summary([database, links](int16_t c) {
            if (!database)
                return QString();
            return (links ? database->LinkCategory(c) : database->SongCategory(c)).Description;
        });
        grdSummary->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const auto& row = rows[size_t(r)];
            const std::array<QString, 6> texts = {row.Name,
                                                  QString::number(row.Category),
                                                  QString::number(row.Plays),
                                                  row.FirstScheduled,
                                                  row.LastScheduled,
                                                  row.AverageInterval};
            for (int c = 0; c < 6; ++c)
                grdSummary->setItem(r, c, new QTableWidgetItem(texts[size_t(c)]));
        }
    }
    // The widths are fitted now that the cells hold their texts, and the target row comes last,
    // because its place is judged by the finished layout.
    fitColumns();
    selectTargetRow(aggregate.TargetRow());
}

void frmItemHistory::fitColumns()
{
    picLog_Resize();
    for (int c = 0; c < static_cast<int>(kSummaryColumns.size()); ++c)
        fitColumn(grdSummary, c, kSummaryColumns[size_t(c)].second);
}

void frmItemHistory::cmdView_Click()
{
    int32_t type = 0;
    if (!SelectedHistoryType(type))
        return;
    try {
        // The lookup stays off while a found number is written, so the title the user typed is
        // kept. It must be "0" again before DisplayHistory, and the handler below restores it
        // after an error.
        m_lookupMark = QStringLiteral("1");
        // A title may carry its number as "Name (#12)": the name before it is sought.
        QString title = comboItemTitle->currentText().trimmed();
        const qsizetype tail = title.indexOf(QStringLiteral("(#"));
        if (tail >= 0)
            title = title.left(tail).trimmed();
        // A number in the box wins over the title. For a category type showing "<All>",
        // itemNumberOfName returns 0 because it has no query for categories, the box stays as it
        // is, and DisplayHistory gets 0 and shows them all.
        if (wholeNumberOf(comboItemNumber->currentText()) == 0 && !title.isEmpty()) {
            const int32_t found = itemNumberOfName(type, title);
            if (found > 0)
                comboItemNumber->setEditText(QString::number(found));
        }
        m_lookupMark = QStringLiteral("0");
        DisplayHistory(type, wholeNumberOf(comboItemNumber->currentText()));
    } catch (const vbrt::VbError&) {
        m_lookupMark = QStringLiteral("0");
        GeneralFunctions::ReportError(QStringLiteral("displaying the history"), vbrt::Err().Number, false);
    }
}

void frmItemHistory::grdLog_DblClick()
{
    const QModelIndex current = grdLog->currentIndex();
    // Column 0 is the date. The hour columns start at 1, so column 1 opens the schedule at hour 0
    // and column 24 at hour 23. A row for which the model gives no day opens nothing.
    if (!current.isValid() || current.column() < 1)
        return;
    // Model row r is grid row r + 1.
    const std::optional<int32_t> day = grdLogModel->Aggregate().DayOfRow(current.row() + 1);
    if (day && *day > 0)
        Sonavel_FN::OpenScheduleViewer(*day, int16_t(current.column() - 1));
}

void frmItemHistory::grdSummary_DblClick()
{
    const int row = grdSummary->currentRow();
    int32_t type = 0;
    if (row < 0 || row >= grdSummary->rowCount() || !SelectedHistoryType(type))
        return;
    ui::BusyPointer pointer;
    // The item's number is taken from the box as it stands at the double-click, the category from
    // the row's hidden cell. The two category types have no item to open and fall through to the
    // default.
    int32_t number = wholeNumberOf(comboItemNumber->currentText());
    const QTableWidgetItem* categoryCell = grdSummary->item(row, 1);
    const int32_t category = categoryCell ? wholeNumberOf(categoryCell->text()) : 0;
    switch (type) {
    case ihtSong:
        Sonavel_FN::OpenSongCard(number);
        break;
    case ihtSongTitle:
        openSearchResults(SearchCondition::All({SearchCondition::Equal(SearchField::Category, category),
                                                SearchCondition::Equal(SearchField::TitleNumber, number)}));
        break;
    case ihtArtist:
        // A song can hold the artist in any of three places, so the three tests are alternatives,
        // joined with the category the row stands for.
        openSearchResults(
            SearchCondition::All({SearchCondition::Equal(SearchField::Category, category),
                                  SearchCondition::Any({SearchCondition::Equal(SearchField::ArtistNumber1, number),
                                                        SearchCondition::Equal(SearchField::ArtistNumber2, number),
                                                        SearchCondition::Equal(SearchField::ArtistNumber3, number)})}));
        break;
    case ihtArtistGroup:
        Sonavel_FN::OpenArtistGroup(number);
        break;
    case ihtLink:
        Sonavel_FN::OpenLinkCard(number);
        break;
    default:
        break;
    }
}

void frmItemHistory::openSearchResults(const SearchCondition& condition)
{
    SearchQuery query(SearchKind::Songs);
    query.AddCondition(condition);
    query.SetOrder(SearchQuery::Order::Number);
    query.SetStyles(QString(), false);
    query.SetMissingAudio(false);
    QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmSongLinkSearchResults"));
    auto* results = dynamic_cast<iSearchResults*>(window);
    // The window is made by name, so its type is checked before use. If it is not a results window
    // it is deleted here, and the pointer is set back first because the caller's busy pointer
    // would still show over the message.
    if (!results) {
        delete window;
        ui::SetMousePointer(ui::vbDefault);
        ui::MsgBox(QStringLiteral("The search results window is not available"), ui::vbInformation);
        return;
    }
    // The kind is set before the window is shown, and the results are loaded into it once it is on
    // display.
    results->SetIsLink(false);
    Sonavel_FN::ShowChildWindow(window);
    results->LoadResults(query, SearchCondition());
}

// Returns true when the key has been used and must go no further. The cart players are asked
// first, so Escape closes the window only if they did not take it and no list is open.
bool frmItemHistory::handleKey(QKeyEvent* event)
{
    // A key a child passed on reaches the window's filter and handler again on its way up: it
    // is asked about once.
    const PassedKey seen{event, event->key(), event->modifiers(), event->timestamp()};
    // The event's address alone could be reused by a later key press, so the key, the modifiers
    // and the time are compared as well.
    if (seen == m_passedKey)
        return false;
    m_passedKey = PassedKey();
    const CartPlayerKey key = CartPlayerKeyOf(event);
    const int16_t shift = key.Shift;
    const int pressed = event->key();
    // Plain letters and digits are the pickers' typing.
    const bool offered = key.IsFunctionKey() || key.Code == 27 || ((shift & 6) != 0 && key.IsLetterOrDigit());
    // A result of 0 means that a cart player took the key.
    if (offered && CartPlayers().HandleCartPlayerKey(key.Code, shift, 0) == 0)
        return true;
    if (pressed == Qt::Key_Escape && shift == 0) {
        // An open list closes first.
        if (QApplication::activePopupWidget())
            return false;
        CloseWindow();
        return true;
    }
    // Remembered only when the key was passed on without a stop, so its next arrival on the way up
    // is recognised above.
    m_passedKey = seen;
    return false;
}

void frmItemHistory::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        return;
    QWidget::keyPressEvent(event);
}

bool frmItemHistory::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == picLog || watched == grdLog) && event->type() == QEvent::Resize)
        picLog_Resize();
    // An open list is a window of its own, so its keys fail the last test and stay with the list.
    // Keys sent to this window itself are left to keyPressEvent.
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window())
        return handleKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void frmItemHistory::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A subwindow comes back only on the first showing; later ones end here. The height limit is
    // set again because the constructor could set it only if the main window's area already
    // existed.
    QMdiSubWindow* sub = ChildWindowPlacing::FrameOnFirstShow(this, m_shownOnce);
    if (!sub)
        return;
    m_subWindow = sub;
    HWndGrab1->SetMaxHeight(static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(sub->mdiArea()->height()))));
    Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
}

void frmItemHistory::picLog_Resize()
{
    // Each hour column takes its share of the grid's width beyond the date column's designed
    // room; the date column the rest (never less than its texts need).
    const int gridWidth = grdLog->width();
    // The grid's width less the borders, scroll bar room and date column is shared by 24 hours. At
    // 15 twips a pixel a grid 900 pixels wide leaves about 809, which makes 34 for each hour, with
    // 120 twips as the least.
    const int hourWidth = std::max(
        ui::TwipsToPixelsX(120),
        static_cast<int>(std::lround(
            (gridWidth - ui::TwipsToPixelsX(30) - ui::TwipsToPixelsX(240) - ui::TwipsToPixelsX(1100)) / 24.0)));
    // The hour cells hold counts (the week rows' band spans them all and needs no room of its own).
    int hourNeeded = grdLog->fontMetrics().horizontalAdvance(QStringLiteral("99")) + 8;
    for (int c = 1; c <= 24; ++c)
        hourNeeded = std::max(hourNeeded, grdLog->horizontalHeader()->sectionSizeHint(c));
    const int dateNeeded = std::max({grdLog->horizontalHeader()->sectionSizeHint(0),
                                     static_cast<const QAbstractItemView*>(grdLog)->sizeHintForColumn(0),
                                     ui::TwipsToPixelsX(kLogDateColumnTwips)});
    const int around = ui::TwipsToPixelsX(30) + ui::TwipsToPixelsX(285);
    // Continuing with 900 pixels: 21 go around the columns and 24 hours of 34 take 816, leaving 63
    // for a date column that needs at least 80. The hours then shrink to (900 - 21 - 80) / 24 =
    // 33, unless their own texts need more.
    int hours = std::max(hourWidth, hourNeeded);
    // Dates longer than the designed room take it from the hours, as far as their numbers allow.
    if (gridWidth - around - 24 * hours < dateNeeded)
        hours = std::max(hourNeeded, (gridWidth - around - dateNeeded) / 24);
    for (int c = 1; c <= 24; ++c)
        grdLog->setColumnWidth(c, hours);
    // The pixels lost in the whole-number division end up here: 900 - 21 - 792 leaves 87 for the
    // dates. In a grid too narrow for both needs the columns keep their least widths and run past
    // its edge.
    grdLog->setColumnWidth(0, std::max(gridWidth - around - 24 * hours, dateNeeded));
}
