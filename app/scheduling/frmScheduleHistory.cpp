/*
 * Shows the scheduling history as a grid of days by hours, coloured and lettered by status, and
 * lets the user act on a selected block of it. The cell colours and texts in ScheduleHistoryModel
 * decide what is possible: grdLog_SelChange enables the toolbar from them, and blockRange and
 * blockMask turn the block into a date/time range and a mask of hours. Scheduling, un-scheduling,
 * sending and removing are handed to frmSchedule with that range and mask. The play log and
 * reconcile actions run here, then change the history's status through mark and load the grid
 * again.
 */
#include "app/scheduling/frmScheduleHistory.h"

#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/ScheduleRight.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/ScheduleHistoryModel.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"
#include "app/scheduling/Sonavel_LogFilesReconcile.h"
#include "app/scheduling/frmSchedule.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using GeneralFunctions::DateTimePair;
using Model = ScheduleHistoryModel;

namespace {

const QColor kBackground(192, 192, 255);
// Matches whatever text a cell has, but only when given as text1 of cellMatches; in text2 or text3
// it is an ordinary text.
const QString kAny = QStringLiteral("ANY");
// kAnyColour is a wildcard in colour1 alone. kNoColour marks a colour parameter as unused, so that
// it matches no cell.
constexpr int32_t kAnyColour = -100;
constexpr int32_t kNoColour = -1;

// The window's designed sizes, in twips.
constexpr int kWindowWidth = 8800;
// A twip is 1/1440 of an inch, so at 96 dots per inch 15 of them make a pixel and 6600 come to 440
// pixels.
constexpr int kWindowHeight = 6600;
constexpr int kMinHeight = 2000;
constexpr int kDateColumn = 1250;

// The toolbar: key, tool tip (an empty tip is a separator).
struct ToolbarButton {
    // The key serves as picture name, object name, index into Buttons and the text that
    // Toolbar1_ButtonClick compares, so a key changed here has to be changed there too.
    const char* key;
    const char* tip;
};
const ToolbarButton kButtons[] = {
    {"refresh", "Refresh the display"},
    {"schedule", "Schedule Music and Links"},
    {"unschedule", "Un-schedule Music and Links"},
    {"send", "Send scheduled logs to Playout"},
    {"remove", "Remove scheduled information from Playout"},
    {"playlogssep", ""},
    {"playlogs", "Gets actual Played Item Information from Playout"},
    {"unplaylogs", "Forgets Played Item Information from Playout"},
    {"reconcilesep", ""},
    {"reconcile", "Confirms Timing Information Recieved from Playout"},
    {"unreconcile", "Restore original scheduled timing information"},
};

// Draws a selected cell in its own colour under a see-through highlight, so a selection shows
// the statuses it holds.
class StatusCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class would paint a selected cell in the highlight colour and hide its status,
        // so it is given a copy of the option with the selection and focus flags taken out.
        QStyleOptionViewItem plain(option);
        const bool selected = (plain.state & QStyle::State_Selected) != 0;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
        if (selected) {
            // The Active colours are used whatever state the window is in, so the block looks the
            // same when the focus is elsewhere. An alpha of 120 out of 255 lets a little over half
            // of the status colour through.
            QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
            highlight.setAlpha(120);
            painter->fillRect(option.rect, highlight);
        }
    }
};

// Pads to two places, 7 to "07"; a longer number is not cut.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void reportFailure(const QString& context)
{
    ui::SetMousePointer(ui::vbDefault);
    GeneralFunctions::ReportError(context, vbrt::Err().Number, false);
}

} // namespace

frmScheduleHistory::frmScheduleHistory(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmScheduleHistory"));
    setWindowTitle(QStringLiteral("Scheduling History"));
    setWindowIcon(ui::PictureIcon(QStringLiteral("schedulehistory"), QSize(16, 16)));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    buildToolbar();

    picLog = new QWidget(this);
    picLog->setObjectName(QStringLiteral("picLog"));
    grdLog = new QTableView(picLog);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLogModel = new ScheduleHistoryModel(grdLog);
    grdLog->setModel(grdLogModel);
    grdLog->setItemDelegate(new StatusCellDelegate(grdLog));
    grdLog->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With no horizontal scroll bar, sizeColumns has to make the date and the 24 hours fit. The
    // vertical one is always there, so its width can be set aside whatever the number of rows.
    grdLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdLog->setWordWrap(false);
    grdLog->verticalHeader()->hide();
    grdLog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdLog->verticalHeader()->setDefaultSectionSize(grdLog->fontMetrics().height() + 4);
    grdLog->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdLog->horizontalHeader()->setMinimumSectionSize(1);
    grdLog->horizontalHeader()->setHighlightSections(false);
    grdLog->horizontalHeader()->setSectionsClickable(false);
    grdLog->installEventFilter(this);
    auto* container = new QVBoxLayout(picLog);
    container->setContentsMargins(0, 0, 0, 0);
    container->addWidget(grdLog);

    buildLegend();

    // Connected after setModel, because that call gives the view a new selection model. Both
    // signals are needed: the current cell can move without the selection changing, and
    // SelectedBlock reads both.
    connect(grdLog->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { grdLog_SelChange(); });
    connect(grdLog->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { grdLog_SelChange(); });
    connect(grdLog, &QAbstractItemView::doubleClicked, this, [this] { grdLog_DblClick(); });

    // The window keeps its width; the user may make it taller, up to the main window's client
    // height.
    HWndGrab1 = new WindowSizeLimiter(this);
    HWndGrab1->SetMinHeight(kMinHeight);
    // Stands when there is no main area to measure.
    HWndGrab1->SetMaxHeight(7000);
    if (QMdiArea* area = State().MainMdiArea)
        HWndGrab1->SetMaxHeight(static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(area->height()))));
    resize(ui::TwipsToPixelsX(kWindowWidth), ui::TwipsToPixelsY(kWindowHeight));
    sizeColumns();
    // The legend's row needs its room too.
    if (pnlColourCodes->sizeHint().width() + ui::TwipsToPixelsX(30) > width())
        resize(pnlColourCodes->sizeHint().width() + ui::TwipsToPixelsX(30), height());
    // The window may have grown for the legend since the first call, and the added width has to be
    // shared out among the columns.
    sizeColumns();
    m_designedSize = size();
    setMinimumWidth(width());
    // Minimum and maximum are given the same number, which fixes the width. It is taken only here,
    // after the font and the legend have made the window as wide as they need.
    HWndGrab1->SetMinWidth(static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(width()))));
    HWndGrab1->SetMaxWidth(HWndGrab1->MinWidth());
    // Qt holds back a hidden widget's resize event until it is shown, so the parts are placed by
    // hand. DisplayHistory needs the grid's real size to tell whether the current hour is in view.
    layoutWindow();

    DisplayHistory();
    State().Windows.Add(this);
}

frmScheduleHistory::~frmScheduleHistory()
{
    // CloseWindow and closeEvent take the window off the list too; this covers one that is deleted
    // without being closed.
    State().Windows.Remove(this);
}

frmScheduleHistory* frmScheduleHistory::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmScheduleHistory>();
}

void frmScheduleHistory::buildToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setMovable(false);
    Toolbar1->installEventFilter(this);
    for (const ToolbarButton& b : kButtons) {
        const QString key = QString::fromLatin1(b.key);
        // A separator carries its key as object name but gets no entry in Buttons.
        if (*b.tip == '\0') {
            Toolbar1->addSeparator()->setObjectName(key);
            continue;
        }
        auto* action = new QAction(ui::PictureIcon(key, QSize(24, 24)), QString::fromLatin1(b.tip), this);
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(b.tip));
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        Buttons[key] = action;
        // This one is a split button: a click triggers the action itself, the arrow beside it
        // opens a menu with the two sources of play logs. The button follows its default action,
        // so disabling the action in Buttons shuts off the menu as well.
        if (key == QStringLiteral("playlogs")) {
            PlayLogsMenu = new QMenu(this);
            mnuRetrieveFromPlayout = PlayLogsMenu->addAction(QStringLiteral("Retrieve From Playout System"));
            mnuRetrieveFromPlayout->setObjectName(QStringLiteral("playlogsplayout"));
            mnuCopyScheduled = PlayLogsMenu->addAction(QStringLiteral("Copy Scheduled Logs to Played Logs"));
            mnuCopyScheduled->setObjectName(QStringLiteral("playlogsscheduled"));
            // The handler is given the entry's object name, so the two names set above have to
            // match those that Toolbar1_ButtonMenuClick accepts.
            for (QAction* entry : {mnuRetrieveFromPlayout, mnuCopyScheduled})
                connect(entry, &QAction::triggered, this,
                        [this, entry] { Toolbar1_ButtonMenuClick(entry->objectName()); });
            PlayLogsButton = new QToolButton(Toolbar1);
            PlayLogsButton->setObjectName(QStringLiteral("playlogsButton"));
            PlayLogsButton->setDefaultAction(action);
            PlayLogsButton->setMenu(PlayLogsMenu);
            PlayLogsButton->setPopupMode(QToolButton::MenuButtonPopup);
            PlayLogsButton->setIconSize(Toolbar1->iconSize());
            Toolbar1->addWidget(PlayLogsButton);
        } else {
            Toolbar1->addAction(action);
        }
    }
}

void frmScheduleHistory::buildLegend()
{
    pnlColourCodes = new QFrame(this);
    pnlColourCodes->setObjectName(QStringLiteral("pnlColourCodes"));
    pnlColourCodes->setAutoFillBackground(true);
    QPalette palette = pnlColourCodes->palette();
    palette.setColor(QPalette::Window, kBackground);
    pnlColourCodes->setPalette(palette);

    struct Swatch {
        const char* name;
        int32_t colour;
        const char* text;
        bool bold;
        const char* caption;
    };
    // The colours are the model's own constants, so a colour changed there changes in the legend
    // too. The letters are written out here and have to be kept in step by hand.
    const Swatch swatches[] = {
        {"pnlUnscheduled", Model::kRed, "", false, "Un-Scheduled"},
        {"pnlScheduled", Model::kYellow, "", false, "Scheduled"},
        {"pnlSentToPlayout", Model::kGreen, "", false, "Sent to Playout"},
        {"pnlPlayoutLogs", Model::kGreen, "P", false, "Playout Logs"},
        {"pnlReconciled", Model::kGreen, "R", true, "Reconciled"},
    };
    // Made without a parent; addLayout below hands it to the panel's layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->setSpacing(ui::TwipsToPixelsX(60));
    const int side = fontMetrics().height() + 4;
    for (const Swatch& s : swatches) {
        auto* swatch = new QLabel(QString::fromLatin1(s.text), pnlColourCodes);
        swatch->setObjectName(QString::fromLatin1(s.name));
        swatch->setAlignment(Qt::AlignCenter);
        // A square as high as a line of text, made wider where the letter needs more room.
        swatch->setFixedSize(std::max(side, swatch->sizeHint().width()), side);
        swatch->setFrameShape(QFrame::Box);
        swatch->setAutoFillBackground(true);
        QPalette colours = swatch->palette();
        colours.setColor(QPalette::Window, ui::ColourFromNumber(static_cast<uint32_t>(s.colour)));
        colours.setColor(QPalette::WindowText, Qt::black);
        swatch->setPalette(colours);
        if (s.bold) {
            QFont bold = swatch->font();
            bold.setBold(true);
            swatch->setFont(bold);
        }
        auto* caption = new QLabel(QString::fromLatin1(s.caption), pnlColourCodes);
        caption->setObjectName(QString::fromLatin1(s.name) + QStringLiteral("Caption"));
        row->addWidget(swatch);
        row->addWidget(caption);
        row->addSpacing(ui::TwipsToPixelsX(120));
    }
    row->addStretch(1);
    lblDescription =
        new QLabel(QStringLiteral("Double click on a Scheduled hour to see the Log for that hour"), pnlColourCodes);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    auto* layout = new QVBoxLayout(pnlColourCodes);
    layout->setContentsMargins(ui::TwipsToPixelsX(60), ui::TwipsToPixelsY(30), ui::TwipsToPixelsX(60),
                               ui::TwipsToPixelsY(30));
    layout->setSpacing(ui::TwipsToPixelsY(45));
    layout->addLayout(row);
    layout->addWidget(lblDescription);
}

// The toolbar goes to the top, the legend to the bottom, and the grid gets what is left between
// them. When nothing is left it gets a height of 0 instead of a negative one.
void frmScheduleHistory::layoutWindow()
{
    const int clientWidth = width();
    const int clientHeight = height();
    Toolbar1->setGeometry(0, 0, clientWidth, Toolbar1->sizeHint().height());
    const int legendHeight = pnlColourCodes->sizeHint().height();
    const int legendTop = clientHeight - legendHeight - ui::TwipsToPixelsY(30);
    pnlColourCodes->setGeometry(ui::TwipsToPixelsX(15), legendTop, clientWidth - ui::TwipsToPixelsX(30), legendHeight);
    const int left = ui::TwipsToPixelsX(60);
    // bottom() of a QRect is its last pixel row, not the one after it: a toolbar 34 high has its
    // bottom at 33, so the free space begins at 34.
    const int top = Toolbar1->geometry().bottom() + 1 + ui::TwipsToPixelsY(30);
    picLog->setGeometry(left, top, std::max(0, clientWidth - ui::TwipsToPixelsX(120)),
                        std::max(0, legendTop - top - ui::TwipsToPixelsY(60)));
}

void frmScheduleHistory::sizeColumns()
{
    // The designed widths: the date column, then the rest shared by the 24 hours. Where the
    // font needs more for the dates or the hour numbers, the window grows to give it.
    QHeaderView* header = grdLog->horizontalHeader();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdLog);
    const int frame = 2 * grdLog->frameWidth();
    int dateWidth = ui::TwipsToPixelsX(kDateColumn);
    const QFontMetrics metrics = grdLog->fontMetrics();
    const int textMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdLog) + 1) + 2;
    // The sample date has two digits in both day and month, so it stands for the longer dates the
    // column has to hold.
    dateWidth = std::max(
        {dateWidth, header->sectionSizeHint(0),
         metrics.horizontalAdvance(vbrt::FormatDate(vbrt::DateToOleDay(QDate(2000, 12, 28)), QStringLiteral("ddddd"))) +
             textMargin});
    int hourNeeded = metrics.horizontalAdvance(QStringLiteral("R")) + textMargin;
    for (int c = 1; c <= 24; ++c)
        hourNeeded = std::max(hourNeeded, header->sectionSizeHint(c));
    // The 120 twips are the side margins that layoutWindow leaves around picLog. The two places
    // have to agree, or the columns no longer fill the grid exactly.
    const int gridWidth = width() - ui::TwipsToPixelsX(120);
    // The division drops the remainder. With a grid of 583 pixels, 17 for the scroll bar, 2 for
    // the frame and 83 for the dates, 481 are left, so an hour gets 20 and 1 is over. The date
    // column takes it below and becomes 84.
    int hourWidth = (gridWidth - scrollBar - frame - dateWidth) / 24;
    if (hourWidth < hourNeeded) {
        hourWidth = hourNeeded;
        // The window's width is worked out backwards from the columns it has to hold, which is why
        // width() is read afresh for fullGrid.
        resize(dateWidth + 24 * hourWidth + scrollBar + frame + ui::TwipsToPixelsX(120), height());
    }
    const int fullGrid = width() - ui::TwipsToPixelsX(120);
    grdLog->setColumnWidth(0, std::max(dateWidth, fullGrid - scrollBar - frame - 24 * hourWidth));
    for (int c = 1; c <= 24; ++c)
        grdLog->setColumnWidth(c, hourWidth);
}

// ---- The grid ----------------------------------------------------------------------------------

void frmScheduleHistory::DisplayHistory()
{
    ui::BusyPointer pointer;
    // Painting is held back while the weeks are exchanged. Both the normal way and the error way
    // have to switch it on again, or the grid would stop showing changes.
    grdLog->setUpdatesEnabled(false);
    try {
        clsSVDatabase* database = ProgramDatabase();
        if (database && database->SVDatabase)
            grdLogModel->Load(*database->SVDatabase);
        else
            grdLogModel->SetWeeks({});
    } catch (const vbrt::VbError&) {
        // After a failed read the grid is emptied, so it does not go on showing weeks that may no
        // longer be true.
        grdLogModel->SetWeeks({});
        grdLog->setUpdatesEnabled(true);
        reportFailure(QStringLiteral("reading the Schedule History"));
        grdLog_SelChange();
        return;
    }
    grdLog->setUpdatesEnabled(true);

    // Today's row at the current hour, else the grid's last row.
    const QDateTime now = vbrt::CurrentDateTime();
    int row = grdLogModel->RowOfDay(vbrt::DateToOleDay(now.date()));
    // In an empty grid this gives -1 again, and then nothing is selected.
    if (row < 0)
        row = grdLogModel->rowCount() - 1;
    if (row >= 0) {
        // Column 0 holds the date, so an hour stands one column further on: at 14:20 column 15 is
        // chosen.
        const QModelIndex index = grdLogModel->index(row, now.time().hour() + 1);
        const QRect cell = grdLog->visualRect(index);
        // The grid is scrolled only when the cell is not wholly in view, so it does not jump
        // without need.
        if (!cell.isValid() || !grdLog->viewport()->rect().contains(cell))
            grdLog->scrollTo(index, QAbstractItemView::PositionAtCenter);
        grdLog->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    // Called directly as well, because in an empty grid no cell is selected above and the buttons
    // still have to be brought up to date.
    grdLog_SelChange();
}

// Selects the rectangle between two cells and makes the first one current. When either cell lies
// outside the grid the selection stays as it is.
void frmScheduleHistory::SetSelection(int row, int column, int otherRow, int otherColumn)
{
    const QModelIndex current = grdLogModel->index(row, column);
    const QModelIndex other = grdLogModel->index(otherRow, otherColumn);
    if (!current.isValid() || !other.isValid())
        return;
    QItemSelectionModel* selection = grdLog->selectionModel();
    // With signals on, grdLog_SelChange could run between the two changes and see a half-made
    // selection. The view does not hear of them either, so it is repainted by hand and the buttons
    // are updated once at the end.
    const QSignalBlocker blocker(selection);
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(current, other), QItemSelectionModel::ClearAndSelect);
    grdLog->viewport()->update();
    grdLog_SelChange();
}

// Gives the smallest rectangle around the current cell and the selected ranges. Columns are kept
// to the hours, so a drag from the date column to column 3 gives 1 to 3, and the date cell alone
// gives column 1. Without a current cell the block comes back with its initial values;
// SelectionHas takes a Top below 0 to mean no block.
frmScheduleHistory::Block frmScheduleHistory::SelectedBlock() const
{
    Block block;
    const QModelIndex current = grdLog->currentIndex();
    if (!current.isValid())
        return block;
    int top = current.row();
    int bottom = current.row();
    int left = current.column();
    int right = current.column();
    for (const QItemSelectionRange& range : grdLog->selectionModel()->selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    block.Top = top;
    block.Bottom = bottom;
    block.Left = std::clamp(left, 1, 24);
    block.Right = std::clamp(right, 1, 24);
    return block;
}

// Text and colour both have to match. An empty text is no wildcard: it asks for a cell without a
// letter. Yellow, green, kNoColour and three empty texts therefore find a plain yellow or green
// cell and pass over a green one with a P.
bool frmScheduleHistory::cellMatches(int row, int column, int32_t colour1, int32_t colour2, int32_t colour3,
                                     const QString& text1, const QString& text2, const QString& text3) const
{
    const QString text = grdLogModel->CellText(row, column);
    const bool textMatches = text1 == kAny || text == text1 || text == text2 || text == text3;
    const int32_t colour = grdLogModel->CellColour(row, column);
    const bool colourMatches = colour1 == kAnyColour || (colour1 != kNoColour && colour == colour1) ||
                               (colour2 != kNoColour && colour == colour2) ||
                               (colour3 != kNoColour && colour == colour3);
    return textMatches && colourMatches;
}

// One matching cell in the block is enough for true, provided that the block holds no separator
// row.
bool frmScheduleHistory::SelectionHas(int32_t colour1, int32_t colour2, int32_t colour3, const QString& text1,
                                      const QString& text2, const QString& text3) const
{
    const Block block = SelectedBlock();
    if (block.Top < 0)
        return false;
    bool found = false;
    for (int row = block.Top; row <= block.Bottom; ++row) {
        if (!grdLogModel->DayOfRow(row))
            return false; // a separator row: the block spans two weeks
        // Finding a match stops the cell tests but not the loop over the rows, because a separator
        // further down still has to turn the answer into false.
        for (int column = block.Left; column <= block.Right && !found; ++column)
            found = cellMatches(row, column, colour1, colour2, colour3, text1, text2, text3);
    }
    return found;
}

// Offers an action as soon as one hour of the block suits it. A plain red hour beside plain yellow
// ones enables schedule, unschedule and send together; the mask made when the action is used then
// picks out the hours it applies to.
void frmScheduleHistory::grdLog_SelChange()
{
    const QString none;
    const auto enable = [this](const char* key, bool on) {
        auto it = Buttons.find(QString::fromLatin1(key));
        if (it != Buttons.end())
            it->second->setEnabled(on);
    };
    const QString p = QStringLiteral("P");
    const QString r = QStringLiteral("R");
    enable("refresh", true);
    enable("schedule", SelectionHas(Model::kRed, Model::kWhite, kNoColour, none, none, none));
    enable("unschedule", SelectionHas(Model::kYellow, Model::kGreen, kNoColour, none, none, none));
    enable("send", SelectionHas(Model::kYellow, kNoColour, kNoColour, none, none, none));
    enable("remove", SelectionHas(Model::kGreen, kNoColour, kNoColour, none, none, none));
    enable("playlogs", SelectionHas(Model::kGreen, kNoColour, kNoColour, none, none, none));
    enable("unplaylogs", SelectionHas(Model::kGreen, kNoColour, kNoColour, p, p, p));
    enable("reconcile", SelectionHas(Model::kGreen, kNoColour, kNoColour, p, p, p));
    enable("unreconcile", SelectionHas(Model::kGreen, kNoColour, kNoColour, r, r, r));
}

bool frmScheduleHistory::currentRowIsDay() const
{
    const QModelIndex current = grdLog->currentIndex();
    return current.isValid() && grdLogModel->DayOfRow(current.row()).has_value();
}

// Column 1 is hour 0, and the last hour is included to its final second. Columns 7 to 10 give 6 *
// 3600 = 21600 to 9 * 3600 + 3599 = 35999, which is 06:00:00 to 09:59:59. Only the first and last
// rows have to be days; a separator between them is not noticed here.
bool frmScheduleHistory::blockRange(const Block& block, DateTimePair& start, DateTimePair& end) const
{
    const std::optional<int32_t> first = grdLogModel->DayOfRow(block.Top);
    const std::optional<int32_t> last = grdLogModel->DayOfRow(block.Bottom);
    if (!first || !last)
        return false;
    start = {*first, float((block.Left - 1) * 3600)};
    end = {*last, float((block.Right - 1) * 3600 + 3599)};
    return true;
}

// The range runs without a break from its first hour to its last, while the block is a rectangle.
// Monday to Wednesday, 06:00 to 09:59, would as a range take in Monday evening too. The mask puts
// a Y only on hours that lie in the rectangle and match the colours and texts.
QString frmScheduleHistory::blockMask(const Block& block, int32_t colour1, int32_t colour2, int32_t colour3,
                                      const QString& text1, const QString& text2, const QString& text3) const
{
    // One place for each hour of a week, 7 * 24 = 168. The same weekday in two weeks would share
    // its places, which is why SelectionHas keeps the buttons off for a block that crosses a
    // separator.
    QString mask(168, QLatin1Char(' '));
    for (int row = block.Top; row <= block.Bottom; ++row) {
        const std::optional<int32_t> day = grdLogModel->DayOfRow(row);
        if (!day)
            continue;
        for (int column = block.Left; column <= block.Right; ++column)
            if (cellMatches(row, column, colour1, colour2, colour3, text1, text2, text3))
                mask[GeneralFunctions::GetHourOfWeek(*day, int16_t(column - 1))] = QLatin1Char('Y');
    }
    return mask;
}

void frmScheduleHistory::grdLog_DblClick()
{
    const QModelIndex current = grdLog->currentIndex();
    // The date column has no hour to open, and a separator row, tested next, has no day.
    if (!current.isValid() || current.column() < 1)
        return;
    if (const std::optional<int32_t> day = grdLogModel->DayOfRow(current.row()))
        Sonavel_FN::OpenScheduleViewer(*day, int16_t(current.column() - 1));
}

// ---- The actions -------------------------------------------------------------------------------

void frmScheduleHistory::Toolbar1_ButtonClick(const QString& key)
{
    // Handled before the test of the current row, so that an empty grid can be refreshed too.
    if (key == QStringLiteral("refresh")) {
        DisplayHistory();
        return;
    }
    if (!currentRowIsDay())
        return;
    if (key == QStringLiteral("schedule") || key == QStringLiteral("unschedule") || key == QStringLiteral("send") ||
        key == QStringLiteral("remove")) {
        handOff(key);
        return;
    }
    if (key == QStringLiteral("playlogs")) {
        if (!playLogActionAllowed())
            return;
        Sonavel_FN::CloseScheduleViewers();
        // A plain click picks the source itself: the primary system's own play logs where its
        // flags offer them, else a copy of the scheduled logs.
        if ((State().PrimaryPlayLogFlags & plfPlayLogs) != 0)
            retrievePlayLogsFromPlayout();
        else
            copyScheduledToPlayLogs();
    } else if (key == QStringLiteral("unplaylogs")) {
        forgetPlayLogs();
    } else if (key == QStringLiteral("reconcile")) {
        reconcile();
    } else if (key == QStringLiteral("unreconcile")) {
        unreconcile();
    }
}

// Lets the user name the source that a plain click would pick. The current row is not tested here;
// the two methods called do that themselves.
void frmScheduleHistory::Toolbar1_ButtonMenuClick(const QString& key)
{
    const QString entry = key.toLower();
    if (entry != QStringLiteral("playlogsplayout") && entry != QStringLiteral("playlogsscheduled"))
        return;
    if (!playLogActionAllowed())
        return;
    Sonavel_FN::CloseScheduleViewers();
    if (entry == QStringLiteral("playlogsplayout"))
        retrievePlayLogsFromPlayout();
    else
        copyScheduledToPlayLogs();
}

// Guards the actions that change logs from this window. handOff does without it, since the
// commands it prepares in frmSchedule make their own checks in canStart.
bool frmScheduleHistory::playLogActionAllowed() const
{
    if (!Sonavel_FN::CheckScheduleRight(QStringLiteral("You do not have the correct Access Rights to Schedule")))
        return false;
    return !RefusedWhileSchedulingRuns();
}

// Changes no logs itself: it opens the scheduling window in the right mode and fills in the
// block's range and mask, and the user starts the command there.
void frmScheduleHistory::handOff(const QString& key)
{
    const Block block = SelectedBlock();
    DateTimePair start;
    DateTimePair end;
    if (!blockRange(block, start, end))
        return;
    const QString none;
    QString mask;
    // Scheduling takes white and red hours whatever their text. Un-scheduling takes yellow and
    // green ones that are plain or carry a P or an R. Sending and removing share the last mask,
    // which leaves lettered hours out.
    if (key == QStringLiteral("schedule"))
        mask = blockMask(block, Model::kWhite, Model::kRed, kNoColour, kAny, none, none);
    else if (key == QStringLiteral("unschedule"))
        mask =
            blockMask(block, Model::kYellow, Model::kGreen, kNoColour, none, QStringLiteral("P"), QStringLiteral("R"));
    else
        mask = blockMask(block, Model::kYellow, Model::kGreen, kNoColour, none, none, none);
    frmSchedule* schedule = frmSchedule::Instance();
    if (!schedule)
        return;
    schedule->ShowAndBringToFront();
    if (key == QStringLiteral("schedule"))
        schedule->DisplaySchedule();
    else if (key == QStringLiteral("unschedule"))
        schedule->DisplayUnSchedule();
    else if (key == QStringLiteral("send"))
        schedule->DisplayPlayout();
    else
        schedule->DisplayRemovePlayout();
    // Hours go over as two-digit numbers, one less than their column: columns 7 to 10 become "06"
    // and "09".
    schedule->SetRangeTexts(vbrt::FormatDate(start.day, QStringLiteral("Long Date")), twoDigits(block.Left - 1),
                            vbrt::FormatDate(end.day, QStringLiteral("Long Date")), twoDigits(block.Right - 1));
    schedule->DisplayMask(mask);
}

// Changes the status number of the masked hours in the history. An error is reported here and
// comes back as false, so the caller leaves out its message of success.
bool frmScheduleHistory::mark(const DateTimePair& start, const DateTimePair& end, const QString& mask, int32_t from,
                              int32_t to)
{
    try {
        return Sonavel_FN::MarkScheduleHistory(start, end, mask, from, to);
    } catch (const vbrt::VbError&) {
        reportFailure(QStringLiteral("marking the Schedule History"));
        return false;
    }
}

void frmScheduleHistory::retrievePlayLogsFromPlayout()
{
    const Block block = SelectedBlock();
    DateTimePair start;
    DateTimePair end;
    // Tested here although Toolbar1_ButtonClick does so too, because the menu comes here without
    // passing through it.
    if (!currentRowIsDay() || !blockRange(block, start, end))
        return;
    QString mask = blockMask(block, Model::kGreen, kNoColour, kNoColour, QString(), QString(), QString());
    // The copied pointer keeps the system alive until this method ends, even if the program's
    // primary system is changed meanwhile.
    const std::shared_ptr<iPlayoutSystem> primary = State().PrimaryPlayoutSystem;
    if (!primary) {
        ui::MsgBox(QStringLiteral("You must select a Primary Playout System before you can Retrieve Play Logs"),
                   ui::vbExclamation);
        return;
    }
    if ((primary->PlayLogFlags() & plfPlayLogs) == 0) {
        ui::MsgBox(primary->HumanName() + QStringLiteral(" does not provide suitable Play Logs to retrieve."),
                   ui::vbExclamation);
        return;
    }
    bool retrieved = false;
    // FinishUpdate is called only after a BeginUpdate that worked. The attempt goes into the
    // directory history whether logs came or not, with 1 for success and 0 for failure.
    if (primary->BeginUpdate()) {
        retrieved =
            primary->GetPlayLogs(GeneralFunctions::DayTimeToDate(start), GeneralFunctions::DayTimeToDate(end), mask);
        Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, Sonavel_FN::dhaRetrievePlayLogs,
                                        QStringLiteral("Retrieve Play Logs"),
                                        GeneralFunctions::DayTimeToLongText(start, 14) + QStringLiteral(" to ") +
                                            GeneralFunctions::DayTimeToLongText(end, 14),
                                        retrieved ? 1 : 0);
        primary->FinishUpdate();
    } else {
        GeneralFunctions::ReportError(QStringLiteral("opening a connection to the ") + primary->HumanName() +
                                          QStringLiteral(" Playout System"),
                                      0, false);
    }
    // The status changes only once the logs have been fetched; a failed fetch leaves the history
    // as it was.
    if (retrieved && mark(start, end, mask, 5, 7))
        ui::MsgBox(QStringLiteral("Any Play Logs were successfully retrieved from ") + primary->HumanName(),
                   ui::vbInformation);
    // Loaded again after a failure too. This also moves the selection to the current hour, so the
    // block has to be read before it, as it is above.
    DisplayHistory();
}

void frmScheduleHistory::copyScheduledToPlayLogs()
{
    const Block block = SelectedBlock();
    DateTimePair start;
    DateTimePair end;
    if (!currentRowIsDay() || !blockRange(block, start, end))
        return;
    QString mask = blockMask(block, Model::kGreen, kNoColour, kNoColour, QString(), QString(), QString());
    // The order counts: when the copy fails, mark is not called and the hours keep their status.
    if (Sonavel_LogFiles::CopyToPlayLogs(start, end, mask) && mark(start, end, mask, 5, 7))
        ui::MsgBox(QStringLiteral("The Play Logs were successfully copied from the original Schedule Logs"),
                   ui::vbInformation);
    DisplayHistory();
}

// The common course of forgetting, reconciling and un-reconciling. The PlayLogAction says which
// cells count, what to ask, what to run, which status number turns into which and what to say at
// the end. With an empty Question the action starts without asking.
void frmScheduleHistory::runPlayLogAction(const PlayLogAction& how)
{
    if (!playLogActionAllowed())
        return;
    const Block block = SelectedBlock();
    DateTimePair start;
    DateTimePair end;
    if (!blockRange(block, start, end))
        return;
    QString mask = blockMask(block, how.Colour, kNoColour, kNoColour, how.Letter, how.Letter, how.Letter);
    if (!how.Question.isEmpty() && ui::MsgBox(how.Question, ui::vbQuestion | ui::vbYesNo) == ui::vbNo)
        return;
    // The action takes each day's exclusive lock, which an open viewer would hold.
    Sonavel_FN::CloseScheduleViewers();
    // Run is handed the mask and mark gets the same variable afterwards, so the hours marked are
    // the ones that the action left in it.
    if (how.Run(start, end, mask) && mark(start, end, mask, how.From, how.To))
        ui::MsgBox(how.Done, ui::vbInformation);
    DisplayHistory();
}

void frmScheduleHistory::forgetPlayLogs()
{
    // The letter P alone decides here, whatever the colour. The status goes from 7 back to 5, the
    // reverse of what retrieving or copying play logs does.
    runPlayLogAction({kAnyColour, QStringLiteral("P"), QString(), &Sonavel_LogFiles::RemovePlayLogs, 7, 5,
                      QStringLiteral("Any Play Logs were successfully removed.")});
}

void frmScheduleHistory::reconcile()
{
    // Takes green hours with a P and moves their status from 7 to 8; unreconcile looks for the R
    // and moves 8 back to 7.
    runPlayLogAction(
        {Model::kGreen, QStringLiteral("P"),
         QStringLiteral("Are you sure you want to Reconcile the Play Logs with the Scheduled Logs?"),
         [](const DateTimePair& start, const DateTimePair& end, QString& mask) {
             return Sonavel_LogFiles::ReconcilePlayLogs(start, end, mask);
         },
         7, 8,
         QStringLiteral("Play Logs were successfully Reconciled with Scheduled Logs, and the timing and play "
                        "history information has been updated")});
}

void frmScheduleHistory::unreconcile()
{
    runPlayLogAction({Model::kGreen, QStringLiteral("R"),
                      QStringLiteral("Are you sure you want to remove the Reconciliation information from the database "
                                     "and restore the original timing and history information?"),
                      &Sonavel_LogFiles::RestoreOriginalLogs, 8, 7,
                      QStringLiteral("The Reconciliation information has been removed from the Scheduled Logs, and the "
                                     "original timing and play history information has been restored")});
}

// ---- The window --------------------------------------------------------------------------------

void frmScheduleHistory::Form_Activate()
{
    clsSVDatabase* database = ProgramDatabase();
    size_t systems = 0;
    try {
        // Reading the list can raise an error. It then counts as no systems, and the primary
        // system's flags alone decide below.
        systems = database ? database->PlayoutSystems().size() : 0;
    } catch (const vbrt::VbError&) {
        systems = 0;
    }
    // With two or more systems the button is shown whatever the primary one can do, since another
    // may be able to remove. With one or none, the primary's flag decides. frmSchedule asks
    // AnyCanRemove before it removes anything.
    const bool removable = systems > 1 || (State().PrimaryLogFlags & lfCanRemove) != 0;
    Buttons[QStringLiteral("remove")]->setVisible(removable);
    mnuRetrieveFromPlayout->setEnabled((State().PrimaryPlayLogFlags & plfPlayLogs) != 0);
}

bool frmScheduleHistory::event(QEvent* event)
{
    // The test of the menu entry keeps Form_Activate from running before buildToolbar has made
    // what it works on.
    if (event->type() == QEvent::WindowActivate && mnuRetrieveFromPlayout)
        Form_Activate();
    return QWidget::event(event);
}

void frmScheduleHistory::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The rest belongs to the first showing only; a second connection to the main area would run
    // Form_Activate twice for one activation.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    Form_Activate();
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    m_subWindow = sub;
    // Catches switches between child windows inside the main window. sub is only compared, not
    // used, and the connection ends with this window because it is the context object.
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (active == sub)
            Form_Activate();
    });
    // Measured again, as the main area may have another height than when the window was built.
    HWndGrab1->SetMaxHeight(static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(sub->mdiArea()->height()))));
    Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
}

void frmScheduleHistory::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized() || isMaximized())
        return;
    layoutWindow();
}

// True means that the key is used up. A key pressed in the grid comes through eventFilter first;
// if it is not used and the grid passes it up, keyPressEvent brings the same event here again, and
// m_passedKey recognises it, so the cart players do not get it twice.
bool frmScheduleHistory::handleKey(QKeyEvent* event)
{
    // A key a child passed on reaches the window's filter and handler again on its way up: it
    // is asked about once.
    const PassedKey seen{event, event->key(), event->modifiers(), event->timestamp()};
    if (seen == m_passedKey)
        return false;
    m_passedKey = PassedKey();
    // Every key goes to the cart players first, which swallow the keys they use.
    const CartPlayerKey key = CartPlayerKeyOf(event);
    // A result of 0 means that the cart players used the key. They come before Escape, so an
    // Escape they use does not close the window.
    if (key.Code != 0 && CartPlayers().HandleCartPlayerKey(key.Code, key.Shift, 0) == 0)
        return true;
    // Plain Escape only; with a shift key held it is passed on.
    if (event->key() == Qt::Key_Escape && key.Shift == 0) {
        CloseWindow();
        return true;
    }
    m_passedKey = seen;
    return false;
}

void frmScheduleHistory::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        return;
    QWidget::keyPressEvent(event);
}

// The grid and the toolbar get their keys before the window does and may keep them, so both are
// watched here. Other events and other objects go to the base class.
bool frmScheduleHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == grdLog || watched == Toolbar1))
        return handleKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void frmScheduleHistory::ShowWindow()
{
    // m_subWindow is filled in by the first showEvent inside the main area.
    ChildWindowPlacing::Show(this, m_subWindow);
}

void frmScheduleHistory::BringToFront()
{
    ChildWindowPlacing::BringToFront(this, m_subWindow);
}

void frmScheduleHistory::CloseWindow()
{
    // Taken off the list before the closing starts, so the list no longer offers this window while
    // it is going away.
    State().Windows.Remove(this);
    ChildWindowPlacing::Close(this, ChildWindowPlacing::FrameOf(this));
}

void frmScheduleHistory::closeEvent(QCloseEvent* event)
{
    // Needed besides CloseWindow for a close that does not come through it, such as one from the
    // window's frame.
    State().Windows.Remove(this);
    QWidget::closeEvent(event);
}
