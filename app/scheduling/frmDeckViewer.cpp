/*
 * Shows one category of a song or link deck as a sortable list in its own window. DisplayDeck
 * chooses the kind of deck and fills the category list. comboCategory_Click then drops the old
 * selection, and DisplayResults reads the rows, hands them to the model, measures their texts and
 * lays the window out. Column widths come from two sets in pixels: the designed ones, fixed in
 * Form_Load, and the needed ones, measured after each listing. Keys and mouse actions on the child
 * controls pass through eventFilter first, which closes the window, starts a drag or opens the
 * menu.
 */
#include "app/scheduling/frmDeckViewer.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GridLineDelegate.h"
#include "app/common/ProgramState.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/frmDeckViewerModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

using namespace DeckViewer;

namespace {

// The designed widths in Form_Load are listed by position. With more columns the array would
// quietly fill up with zeros, and a zero hides its column, so a changed count stops the build
// here.
static_assert(kColumns == 15, "the window keeps a width a column");

int px(double twips)
{
    return ui::TwipsToPixelsX(twips);
}
int py(double twips)
{
    return ui::TwipsToPixelsY(twips);
}
int twipsX(int pixels)
{
    // Rounded to the nearest twip rather than cut off: where a pixel is 15 twips, 70 pixels give
    // 1050.
    return static_cast<int>(std::lround(pixels * ui::TwipsPerPixelX()));
}

// The designed twips of the list's margins and the window.
constexpr int kMargin = 60;
constexpr int kListTop = 480;
constexpr int kDesignedHeight = 5625;
constexpr int kNarrowestText = 300;

// Runs a handler; a database failure it did not catch itself is reported once, so no error crosses
// Qt's event code.
template <typename Step> void guarded(Step&& step)
{
    // Only a VbError is stopped here; an exception of another type still leaves the handler.
    try {
        step();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("in the Deck Viewer"), e.number(), false);
        // Cleared once reported, so that later code reading the shared error record does not take
        // this failure for its own.
        vbrt::Err().Clear();
    }
}

} // namespace

// The order matters: the controls exist before the event filters go on them, and both before
// Form_Load measures and places them. The controls have this window, or the list inside it, as
// parent, so Qt deletes them with it.
frmDeckViewer::frmDeckViewer(QWidget* parent, clsSVDatabase* database) : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("frmDeckViewer"));
    setWindowTitle(QStringLiteral("Deck Viewer"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(back);
    setAcceptDrops(true);

    lblCategory = new QLabel(QStringLiteral("Category:"), this);
    lblCategory->setObjectName(QStringLiteral("lblCategory"));
    comboCategory = new QComboBox(this);
    comboCategory->setObjectName(QStringLiteral("comboCategory"));
    comboCategory->setEditable(false);
    // Its size hint follows its entries (the categories of the deck shown).
    comboCategory->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblCategory->setBuddy(comboCategory);
    cmdShuffle = new QPushButton(QStringLiteral("Shuffle Deck"), this);
    cmdShuffle->setObjectName(QStringLiteral("cmdShuffle"));

    m_model = new DeckListModel(this);
    lvwItems = new QTreeView(this);
    lvwItems->setObjectName(QStringLiteral("lvwItems"));
    lvwItems->setModel(m_model);
    lvwItems->setRootIsDecorated(false);
    lvwItems->setItemsExpandable(false);
    lvwItems->setUniformRowHeights(true);
    lvwItems->setAllColumnsShowFocus(true);
    lvwItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the right button's events still reach the list as plain mouse events, which
    // lets eventFilter open the menu on the button's release.
    lvwItems->setContextMenuPolicy(Qt::PreventContextMenu);
    // ColumnClick does the sorting, so the view must not sort by itself as well. Switching this
    // off also turns off the header's clicks and sort mark, which is why the header is set up
    // after it.
    lvwItems->setSortingEnabled(false);
    lvwItems->header()->setSectionsClickable(true);
    lvwItems->header()->setSortIndicatorShown(true);
    lvwItems->header()->setStretchLastSection(false);
    lvwItems->header()->setSectionsMovable(false);
    if (State().DisplayGridLines)
        lvwItems->setItemDelegate(new GridLineDelegate(lvwItems));
    // A scrolling view gets its mouse events on its viewport, not on itself. The loop below
    // installs the same filter there again, which Qt treats as moving it, so each event is still
    // filtered once.
    lvwItems->viewport()->installEventFilter(this);

    HWndGrab1 = new WindowSizeLimiter(this);
    // The limits are in twips. This least width holds only until Form_Load works out one from the
    // columns shown.
    HWndGrab1->SetMinWidth(4000);
    HWndGrab1->SetMinHeight(2000);
    HWndGrab1->SetMaxWidth(25000);
    HWndGrab1->SetMaxHeight(25000);
    HWndGrab1->SetLimitSize(true);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // DisplayDeck has to call the handler itself.
    connect(comboCategory, &QComboBox::activated, this, [this](int) { guarded([this] { comboCategory_Click(); }); });
    connect(cmdShuffle, &QPushButton::clicked, this, [this] { guarded([this] { cmdShuffle_Click(); }); });
    connect(lvwItems->header(), &QHeaderView::sectionClicked, this, [this](int section) { ColumnClick(section); });
    connect(lvwItems, &QTreeView::doubleClicked, this, [this](const QModelIndex&) { EditItem(); });

    // The window sees every key of its controls first.
    for (QWidget* control : findChildren<QWidget*>())
        if (!control->isWindow())
            control->installEventFilter(this);

    guarded([this] { Form_Load(); });
    // The list holds the interface's address, which can differ from the widget's own when a class
    // has several bases. Adding and removing must therefore use the same cast.
    State().Windows.Add(static_cast<iDeckViewerWindow*>(this));
}

frmDeckViewer::~frmDeckViewer()
{
    // Covers a window destroyed without a close event. After a normal close the entry has already
    // been asked to go, so this is then a repeated removal.
    State().Windows.Remove(static_cast<iDeckViewerWindow*>(this));
}

frmDeckViewer* frmDeckViewer::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmDeckViewer>();
}

clsSVDatabase& frmDeckViewer::database() const
{
    return OpenDatabaseOf(m_database);
}

// ---- Loading, layout and showing -------------------------------------------------------------------

void frmDeckViewer::Form_Load()
{
    ui::BusyPointer wait;
    // With no database at hand these stay false, and only the title and info columns are shown.
    bool types = false;
    bool dates = false;
    bool tests = false;
    bool positions = false;
    if (clsSVDatabase* db = m_database ? m_database : ProgramDatabase()) {
        types = db->DeckViewersDisplayTypes != 0;
        dates = db->DeckViewersDisplayRunDates != 0;
        tests = db->DeckViewersDisplayTestCounts != 0;
        positions = db->DeckViewersDisplayItemPos != 0;
    }
    // The designed width of each column (0: hidden); a shown column is at least as wide as its
    // caption needs.
    const std::array<int, kColumns> designed = {0,
                                                0,
                                                0,
                                                0,
                                                types ? 1050 : 0,
                                                dates ? 1050 : 0,
                                                dates ? 1050 : 0,
                                                0,
                                                tests ? 800 : 0,
                                                0,
                                                tests ? 850 : 0,
                                                0,
                                                positions ? 550 : 0,
                                                0,
                                                positions ? 700 : 0};
    QHeaderView* header = lvwItems->header();
    for (int column = 0; column < kColumns; ++column) {
        const bool text = column == colTitle || column == colInfo;
        const bool shown = text || designed[size_t(column)] > 0;
        lvwItems->setColumnHidden(column, !shown);
        // Kept in pixels, with 0 for hidden columns and for the two text columns, whose width
        // depends on the window. At 15 twips a pixel, a designed 1050 gives 70, but a caption that
        // needs 82 makes it 82.
        m_designedWidths[size_t(column)] =
            shown && !text ? std::max(px(designed[size_t(column)]), header->sectionSizeHint(column)) : 0;
        if (shown && !text)
            lvwItems->setColumnWidth(column, m_designedWidths[size_t(column)]);
    }
    // The model has no rows yet. This settles the starting column and direction that ColumnClick
    // compares with, and the next line makes the header's mark agree.
    m_model->sort(colTitle, Qt::AscendingOrder);
    header->setSortIndicator(colTitle, Qt::AscendingOrder);

    // The narrowest window: the optional columns but the place and number, and room for the two
    // text columns.
    const auto width = [this](int column) {
        return lvwItems->isColumnHidden(column) ? 0 : twipsX(lvwItems->columnWidth(column));
    };
    // A hidden column counts as 0, so with the optional columns hidden the minimum is 4000 twips.
    const int minimum = 2 * width(colStartDate) + 4000 + 2 * width(colCurTested) + width(colType);
    HWndGrab1->SetMinWidth(minimum);

    lblCategory->adjustSize();
    ui::GrowToText(cmdShuffle);
    // The category list and the button share one height, the largest that either needs, so a
    // bigger font cuts off neither.
    const int rowHeight = std::max({py(315), comboCategory->sizeHint().height(), cmdShuffle->sizeHint().height()});
    cmdShuffle->resize(std::max(px(1215), cmdShuffle->width()), rowHeight);
    m_designedSize = QSize(px(minimum - 120), py(kDesignedHeight - 405));
    resize(m_designedSize);
    // Called directly because a window not yet shown gets its resize event only when it is shown.
    layoutControls();
}

// Places everything from the window's present size and the two sets of widths, so it can be
// repeated after a resize or a listing. It takes the row height from the button, which Form_Load
// must have sized before.
void frmDeckViewer::layoutControls()
{
    const int rowHeight = cmdShuffle->height();
    const int rowTop = py(kMargin);
    lblCategory->move(px(kMargin), rowTop + (rowHeight - lblCategory->height()) / 2);
    const int comboLeft = std::max(px(900), lblCategory->x() + lblCategory->width() + px(kMargin));
    // The category list no narrower than its widest entry needs, so that each shows whole when chosen.
    const int comboWidth = std::max(px(1200), comboCategory->sizeHint().width());
    // The button keeps to the right margin until the category list at its least width would touch
    // it, and is then pushed to the right instead of overlapping. In a window of 600 pixels with a
    // button of 100 and margins of 4 it stands at 496, but at 544 if the list runs from 60 to 540.
    const int buttonLeft = std::max(width() - px(kMargin) - cmdShuffle->width(), comboLeft + comboWidth + px(kMargin));
    cmdShuffle->move(buttonLeft, rowTop);
    comboCategory->setGeometry(comboLeft, rowTop, buttonLeft - px(kMargin) - comboLeft, rowHeight);

    // The designed top holds unless the row above is taller. At 15 twips a pixel a row of 21
    // pixels ends with its margin at 29, so the list starts at 32; a row of 30 moves it to 38.
    const int listTop = std::max(py(kListTop), rowTop + rowHeight + py(kMargin));
    lvwItems->setGeometry(px(kMargin), listTop, std::max(1, width() - px(2 * kMargin)),
                          std::max(1, height() - listTop - py(kMargin)));

    // The other shown columns keep their designed width unless their texts need more; the two
    // text columns share what they leave, neither narrower than its texts need (the list then
    // scrolls sideways) or than 300 twips.
    int others = 0;
    for (int column = 0; column < kColumns; ++column) {
        if (column == colTitle || column == colInfo || lvwItems->isColumnHidden(column))
            continue;
        const int wide = std::max(m_designedWidths[size_t(column)], m_neededWidths[size_t(column)]);
        lvwItems->setColumnWidth(column, wide);
        others += wide;
    }
    // With a list 800 pixels wide, 23 set aside and 177 for the other columns, each text column
    // gets 300. The share falls below zero when the others need more than there is; the minimums
    // in the next lines then decide.
    const int share = (lvwItems->width() - px(120) - px(225) - others) / 2;
    const int title = std::max({px(kNarrowestText), share, m_neededWidths[colTitle]});
    // Starting from the title's width keeps the info column at least as wide, even where its own
    // texts are short.
    const int info = std::max({title, m_neededWidths[colInfo]});
    lvwItems->setColumnWidth(colTitle, title);
    lvwItems->setColumnWidth(colInfo, info);
}

// Finds the width at which no caption or cell text is cut off, going through all rows. It has to
// run after the model gets its rows and before layoutControls, which uses the result. Hidden
// columns get 0.
void frmDeckViewer::measureTexts()
{
    const QFontMetrics metrics(lvwItems->font());
    // Room on both sides of the text, taken from the style, plus 2 pixels: a style margin of 2
    // gives 2 * 3 + 2 = 8.
    const int margin = 2 * (lvwItems->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvwItems) + 1) + 2;
    for (int column = 0; column < kColumns; ++column) {
        int needed = 0;
        if (!lvwItems->isColumnHidden(column)) {
            needed = lvwItems->header()->sectionSizeHint(column);
            for (const DeckRow& row : m_model->Rows())
                needed = std::max(needed, metrics.horizontalAdvance(row.Texts[size_t(column)]) + margin);
        }
        m_neededWidths[size_t(column)] = needed;
    }
}

void frmDeckViewer::widenToTexts()
{
    // The first listing opens the window as wide as its texts need, within the main window's area.
    int others = 0;
    for (int column = 0; column < kColumns; ++column)
        if (!lvwItems->isColumnHidden(column) && column != colTitle && column != colInfo)
            others += std::max(m_designedWidths[size_t(column)], m_neededWidths[size_t(column)]);
    // The larger need is counted twice because the two columns share the space evenly: needs of
    // 200 and 350 ask for 700.
    const int text = std::max(m_neededWidths[colTitle], m_neededWidths[colInfo]);
    int wanted = 2 * text + others + px(120) + px(225) + px(2 * kMargin);
    int room = 0;
    if (QMdiArea* area = State().MainMdiArea)
        room = area->viewport()->width() - px(240);
    else if (screen())
        room = screen()->availableGeometry().width() * 3 / 4;
    // A room of 0 or less means no usable limit was found, and the wanted width stands.
    if (room > 0)
        wanted = std::min(wanted, room);
    // The window is only ever widened here, so a deck with short texts leaves its size alone.
    if (wanted > width()) {
        m_designedSize.setWidth(wanted);
        resize(wanted, height());
    }
}

void frmDeckViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised window's size says nothing about its layout, so the controls stay where they
    // were.
    if (isMinimized())
        return;
    layoutControls();
}

void frmDeckViewer::ShowWindow()
{
    ChildWindowPlacing::Show(this, m_subWindow);
}

void frmDeckViewer::BringToFront()
{
    ChildWindowPlacing::BringToFront(this, ChildWindowPlacing::FrameOf(this));
}

void frmDeckViewer::CloseWindow()
{
    State().Windows.Remove(static_cast<iDeckViewerWindow*>(this));
    ChildWindowPlacing::Close(this, ChildWindowPlacing::FrameOf(this));
}

void frmDeckViewer::closeEvent(QCloseEvent* event)
{
    // A close from the window's frame does not pass through CloseWindow, so the entry is taken out
    // here too.
    State().Windows.Remove(static_cast<iDeckViewerWindow*>(this));
    QWidget::closeEvent(event);
}

bool frmDeckViewer::event(QEvent* event)
{
    // Inside the main window's area: no maximise button; activating resets the pointer.
    if (event->type() == QEvent::ParentChange) {
        ChildWindowPlacing::FixFrameButtons(this);
    } else if (event->type() == QEvent::WindowActivate) {
        ui::SetMousePointer(ui::vbDefault);
    }
    return QWidget::event(event);
}

void frmDeckViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ChildWindowPlacing::KeepInsideOnFirstShow(this, m_placed);
}

void frmDeckViewer::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped so that it does not count as a modifier. Escape must come without
    // any other, while F4 needs Ctrl and allows more: Ctrl+Shift+F4 closes, Shift+Escape does not.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_F4 && (modifiers & Qt::ControlModifier))) {
        CloseWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Categories and the listing --------------------------------------------------------------------

void frmDeckViewer::DisplayDeck(bool LinkDeck)
{
    guarded([&] {
        // The kind of deck is set first, because both the category names and the later reading of
        // rows depend on it.
        m_linkDeck = LinkDeck;
        m_model->SetLinks(LinkDeck);
        clsSVDatabase& db = database();
        db.ReadCatsTypesStyles();
        // While this is set comboCategory_Click returns at once, so a half-filled list starts no
        // listing.
        m_filling = true;
        comboCategory->clear();
        for (int16_t n = 1; n <= 32; ++n) {
            const QString description = LinkDeck ? db.LinkCategory(n).Description : db.SongCategory(n).Description;
            // Categories without a description are left out, so a position in the list is not a
            // category number. The number travels as the entry's data: if only 1 and 3 have
            // descriptions, the second entry carries 3.
            if (!description.isEmpty())
                comboCategory->addItem(description, int(n));
        }
        m_filling = false;
        if (comboCategory->count() > 0) {
            comboCategory->setCurrentIndex(0);
            comboCategory_Click();
        }
        // Done for the first deck only, so a later one does not override a size the user has
        // chosen.
        if (!m_widened) {
            m_widened = true;
            widenToTexts();
        }
        // Needed even after widening: a hidden window gets no resize event yet, and without
        // categories DisplayResults has laid nothing out.
        layoutControls();
    });
}

void frmDeckViewer::comboCategory_Click()
{
    if (m_filling)
        return;
    // The remembered item and the selection must both go before the listing. DisplayResults would
    // otherwise look for the old category's item in the new one.
    m_selectedItemNumber = 0;
    lvwItems->selectionModel()->clearSelection();
    lvwItems->setCurrentIndex(QModelIndex());
    DisplayResults();
}

QString frmDeckViewer::SelectedKey() const
{
    const QModelIndexList selected = lvwItems->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return QString();
    const DeckRow* row = m_model->RowAt(selected.front().row());
    return row ? row->Key : QString();
}

bool frmDeckViewer::SelectKey(const QString& key)
{
    // An unknown key leaves the selection as it was and returns false, which lets DisplayResults
    // fall back to the first row.
    const int row = m_model->RowOfKey(key);
    if (row < 0)
        return false;
    // The title column is used because it is never hidden.
    const QModelIndex index = m_model->index(row, colTitle);
    // Sets the current row and the selection together: SelectedKey reads the selection, while
    // ColumnClick scrolls to the current row.
    lvwItems->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvwItems->scrollTo(index);
    return true;
}

void frmDeckViewer::DisplayResults()
{
    if (comboCategory->count() == 0)
        return;
    ui::BusyPointer wait;
    // Read before the model is cleared, since the key comes from its rows. With nothing selected,
    // the item number remembered earlier stays in force.
    const QString selected = SelectedKey();
    if (!selected.isEmpty())
        m_selectedItemNumber = DeckItemNumberOfKey(selected);
    m_model->Clear();
    m_currentCategory = static_cast<int16_t>(comboCategory->currentData().toInt());

    std::vector<DeckRow> rows;
    try {
        rows = ReadDeck(database(), m_linkDeck, m_currentCategory);
    } catch (const vbrt::VbError& e) {
        // Caught here rather than in guarded so that the rest still runs: the window then shows an
        // empty list and a title with 0 items.
        GeneralFunctions::ReportError(QStringLiteral("while listing the Deck"), e.number(), false);
        vbrt::Err().Clear();
        rows.clear();
    }
    // The earlier row is looked for by item number, and the first match wins. Without one the key
    // stays empty and the first row is selected.
    QString remembered;
    for (const DeckRow& row : rows)
        if (row.ItemNumber == m_selectedItemNumber) {
            remembered = row.Key;
            break;
        }
    // Counted before the rows are moved into the model, after which this vector can no longer be
    // relied on.
    const size_t count = rows.size();
    m_model->SetRows(std::move(rows));
    measureTexts();
    setWindowTitle(QStringLiteral("Deck Viewer - %1 item%2").arg(count).arg(count == 1 ? "" : "s"));
    if (count > 0) {
        if (remembered.isEmpty() || !SelectKey(remembered))
            SelectKey(m_model->Rows().front().Key);
    }
    layoutControls();
}

void frmDeckViewer::ColumnClick(int column)
{
    if (column < 0 || column >= kColumns || lvwItems->isColumnHidden(column))
        return;
    Qt::SortOrder order = m_model->SortOrder();
    // A click on the sorted column turns the direction round; another column takes over the
    // present one. After a descending title, a first click on the type sorts that descending too.
    if (column == m_model->SortColumn())
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, order);
    lvwItems->header()->setSortIndicator(column, order);
    // Sorting can carry the current row out of view, so the list follows it.
    if (lvwItems->currentIndex().isValid())
        lvwItems->scrollTo(lvwItems->currentIndex());
}

// ---- Events of the controls --------------------------------------------------------------------------

bool frmDeckViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
            (key->key() == Qt::Key_F4 && (modifiers & Qt::ControlModifier))) {
            // Returning true right after closing keeps the key from the control that had the
            // focus, such as the category list.
            CloseWindow();
            return true;
        }
    }
    if (watched == lvwItems->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A left press arms a possible drag; a press of another button disarms it.
            m_dragging = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A drag needs the left button held alone and a selected row, so moving over an empty
            // list starts nothing.
            if (m_dragging && mouse->buttons() == Qt::LeftButton && !SelectedKey().isEmpty()) {
                // Cleared before the drag begins, so one press starts at most one drag.
                m_dragging = false;
                startDrag();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The menu opens only once no button is held any longer, so letting go of the right
            // button with the left still down does not open it.
            if (mouse->button() == Qt::RightButton && mouse->buttons() == Qt::NoButton) {
                ShowPopupMenu(mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
