/*
 * Provides the common behaviour of a record list window: tool bar, sortable list, selected count,
 * and the commands to edit, copy, delete and print. What is particular to one kind of record is
 * asked through calls such as readRows, openRecord, copyRecord and deleteCounted. DisplayResults
 * is the centre: activation, F5 and the commands that change records lead to it, and it refills
 * the list and finds the current row again by key. Actions started by Qt events run through
 * reported, which turns a VbError into a message. Columns must be set before rows are filled,
 * since setColumns clears the model.
 */
#include "app/clocks/RecordListWindow.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GridLineDelegate.h"
#include "app/common/MainServices.h"
#include "app/common/PointerHold.h"
#include "app/common/PrintJob.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/common/cPrinting.h"
#include "app/common/modGoodInputBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>

namespace {

// The room the filling column leaves for the list's frame and its vertical scroll bar, in twips.
constexpr int kListMarginTwips = 90 + 255;

// Looks at the menu's direct actions only, not into submenus, and gives null when the name is
// absent, so callers test the result before using it.
QAction* findAction(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Runs what a user's action asks from inside Qt's event handling: a database failure is reported
// there and goes no further, so that no error crosses Qt's event code.
template <typename Action> void reported(Action&& action)
{
    try {
        action();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("working with the list"), e.number(), false);
        vbrt::Err().Clear();
    }
}

} // namespace

RecordListWindow::RecordListWindow(const Texts& texts, const QString& listName, int designWidthTwips,
                                   int designHeightTwips, int minWidthTwips, int minHeightTwips, QWidget* parent)
    : QWidget(parent), m_texts(texts)
{
    setWindowTitle(texts.Caption);

    toolButtons = new QToolBar(this);
    toolButtons->setObjectName(QStringLiteral("toolButtons"));
    toolButtons->setIconSize(QSize(16, 16));
    toolButtons->setMovable(false);
    toolButtons->setFloatable(false);

    rows = new QStandardItemModel(this);
    // Sorting compares the case-folded copy that addRow stores under SortRole, not the displayed
    // text.
    rows->setSortRole(SortRole);
    list = new QTreeView(this);
    list->setObjectName(listName);
    list->setModel(rows);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected while one is current. Deleting from the tool bar works on the
    // selection, whereas editing and copying work on the current row, which is why those paths
    // call SelectOnlyFocusedItem first.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Grid lines between rows and columns follow the display option.
    if (State().DisplayGridLines)
        list->setItemDelegate(new GridLineDelegate(list));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Panel1 = new QLabel(StatusBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new QLabel(StatusBar1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    StatusBar1->addWidget(Panel1, 1);
    StatusBar1->addWidget(Panel2, 1);
    // The bar is a child of the status bar but is not added to its layout, so it takes no room
    // there; placeProgress lays it over Panel2 by hand.
    prgProgress = new QProgressBar(StatusBar1);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    prgProgress->setTextVisible(false);
    prgProgress->hide();

    tmrUpdateSelectedCount = new QTimer(this);
    tmrUpdateSelectedCount->setObjectName(QStringLiteral("tmrUpdateSelectedCount"));
    // Single shot, and restarted by each ItemClick, so a quick run through the rows leads to one
    // count after the last move instead of one count per row.
    tmrUpdateSelectedCount->setSingleShot(true);
    tmrUpdateSelectedCount->setInterval(CountDelay);
    connect(tmrUpdateSelectedCount, &QTimer::timeout, this,
            [this] { reported([this] { tmrUpdateSelectedCount_Timer(); }); });

    connect(list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { reported([&] { ItemClick(index.row()); }); });
    connect(list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { reported([this] { EditItem(); }); });
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { reported([&] { ColumnClick(column); }); });

    // Keys reach the window before its controls.
    list->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport, so the right-click branch of
    // eventFilter depends on this second filter; key events arrive at the list itself.
    list->viewport()->installEventFilter(this);
    toolButtons->installEventFilter(this);

    HWndGrab1 = new WindowSizeLimiter(this);
    HWndGrab1->SetMinWidth(minWidthTwips);
    HWndGrab1->SetMinHeight(minHeightTwips);
    HWndGrab1->SetMaxWidth(30000);
    HWndGrab1->SetMaxHeight(30000);
    HWndGrab1->SetLimitSize(true);

    m_designSize = QSize(ui::TwipsToPixelsX(designWidthTwips), ui::TwipsToPixelsY(designHeightTwips));
    resize(m_designSize);
}

QSize RecordListWindow::sizeHint() const
{
    return m_designSize;
}

RecordListWindow::~RecordListWindow() = default;

// The label is created on first use, and Form_Resize takes its existence as the sign to move the
// list down. The explicit layout call is needed because changing the text does not resize the
// window.
void RecordListWindow::setNote(const QString& text)
{
    if (!lblDefault) {
        lblDefault = new QLabel(this);
        lblDefault->setObjectName(QStringLiteral("lblDefault"));
    }
    lblDefault->setText(text);
    Form_Resize();
}

QAction* RecordListWindow::addButton(const QString& key, const QString& toolTip, const QString& picture, bool editTag,
                                     bool enabled)
{
    toolButtons->addSeparator();
    QAction* action = toolButtons->addAction(ui::PictureIcon(picture, QSize(16, 16)), QString());
    action->setObjectName(key);
    action->setToolTip(toolTip);
    // ItemClick enables and disables the buttons by this tag, so a button that needs a selected
    // row must be added with editTag set.
    action->setProperty("tag", editTag ? QStringLiteral("edit") : QString());
    action->setEnabled(enabled);
    // The key is captured by value because the connection outlives this call and its reference
    // parameter.
    connect(action, &QAction::triggered, this, [this, key] { reported([&] { ButtonClick(key); }); });
    return action;
}

void RecordListWindow::setColumns(const std::vector<Column>& columns)
{
    // This removes the rows along with the headings, so it has to come before the list is filled.
    // m_designedWidths is rebuilt in step with the columns, because fitColumns indexes it by
    // column number.
    rows->clear();
    rows->setColumnCount(int(columns.size()));
    m_designedWidths.clear();
    for (int c = 0; c < int(columns.size()); ++c) {
        auto* heading = new QStandardItem(columns[size_t(c)].Heading);
        heading->setData(columns[size_t(c)].Key, KeyRole);
        rows->setHorizontalHeaderItem(c, heading);
        m_designedWidths.push_back(columns[size_t(c)].WidthTwips);
    }
    list->header()->setSortIndicator(m_sortColumn, m_sortOrder);
    fitColumns();
}

QStandardItem* RecordListWindow::addRow(const QString& reference, const QStringList& texts)
{
    QList<QStandardItem*> items;
    auto* first = new QStandardItem(reference);
    // The key is the reference with an r appended, so Morning becomes Morningr. Even an empty
    // reference thus has a key that is not empty, which lets DisplayResults use an empty key to
    // mean that no row was current.
    first->setData(reference + QLatin1Char('r'), KeyRole);
    items.append(first);
    for (const QString& text : texts)
        items.append(new QStandardItem(text));
    for (QStandardItem* item : items) {
        // Folding makes the order independent of case: a plain character comparison would put Beta
        // before alpha, since capitals have lower codes.
        item->setData(item->text().toCaseFolded(), SortRole);
        item->setEditable(false);
    }
    // The model takes ownership of the items here. The returned first item can still be given more
    // data by the caller, but the pointer dies with the row at the next refill.
    rows->appendRow(items);
    return first;
}

int RecordListWindow::fillingColumn() const
{
    return rows->columnCount() - 1;
}

int RecordListWindow::listWidthTwips() const
{
    return int(ui::PixelsToTwipsX(list->width()));
}

// Gives every column but the filling one the larger of its designed width and what its heading and
// texts need, then hands the filling column the rest. The margin of 345 twips is 23 pixels at 15
// twips a pixel, so a 600 pixel list whose other columns take 300 leaves 277. When the rest is
// less than the filling column needs, its need wins and the horizontal scroll bar appears.
void RecordListWindow::fitColumns()
{
    const int columns = rows->columnCount();
    if (columns == 0)
        return;
    const int filling = fillingColumn();
    const auto needed = [this](int column) {
        // The cast is needed because QTreeView redeclares sizeHintForColumn as protected, while it
        // is public in QAbstractItemView.
        return std::max(list->header()->sectionSizeHint(column),
                        static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column));
    };
    int others = 0;
    for (int c = 0; c < columns; ++c) {
        if (c == filling)
            continue;
        const int width = std::max(ui::TwipsToPixelsX(m_designedWidths[size_t(c)]), needed(c));
        list->setColumnWidth(c, width);
        others += width;
    }
    if (filling >= 0 && filling < columns) {
        const int left = list->width() - ui::TwipsToPixelsX(kListMarginTwips) - others;
        list->setColumnWidth(filling, std::max(left, needed(filling)));
    }
}

// ---- Activation and layout ----------------------------------------------------------------

bool RecordListWindow::event(QEvent* event)
{
    switch (event->type()) {
    // Placing the window in an MDI area, or taking it out, changes its parent, and this is where
    // the activation source is switched over.
    case QEvent::ParentChange:
        watchSubWindow();
        break;
    case QEvent::WindowActivate:
        // A window of its own (outside the main window's area) is activated as a whole.
        if (!m_watched)
            reported([this] { Form_Activate(); });
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void RecordListWindow::watchSubWindow()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Without this return a repeated parent event would connect the same sub window twice and
    // refill the list twice per activation.
    if (sub == m_watched)
        return;
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = sub;
    if (sub)
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
            // Only the change from inactive to active counts. Maximising or restoring a window
            // that is already active also signals a state change, but must not refill the list.
            if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                reported([this] { Form_Activate(); });
        });
}

void RecordListWindow::Form_Activate()
{
    // Filling comes first because the first fill may widen the window; only then is it moved
    // inside the area. The move happens once, so a place the user chooses later is kept.
    DisplayResults();
    if (!m_placedInside && m_watched && m_watched->mdiArea()) {
        m_placedInside = true;
        Sonavel_FN::KeepFormInsideMDI(m_watched->mdiArea(), this);
    }
}

void RecordListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void RecordListWindow::Form_Resize()
{
    // A minimised window has no useful size, and laying out against it would squeeze the columns;
    // the next resize does the work.
    if (isMinimized())
        return;
    const int toolbarHeight = ui::TwipsToPixelsY(480);
    toolButtons->setGeometry(0, 0, width(), toolbarHeight);
    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    const int margin = ui::TwipsToPixelsX(60);
    int listTop = toolbarHeight;
    if (lblDefault) {
        const int noteHeight = lblDefault->sizeHint().height();
        lblDefault->setGeometry(margin, toolbarHeight, std::max(0, width() - 2 * margin), noteHeight);
        listTop += noteHeight + ui::TwipsToPixelsY(60);
    }
    list->setGeometry(margin, listTop, std::max(0, width() - 2 * margin),
                      std::max(0, height() - statusHeight - listTop - ui::TwipsToPixelsY(60)));
    // These two steps depend on the geometry set above: the progress bar follows the panel of the
    // status bar, and the columns are shared out over the list's new width.
    placeProgress();
    fitColumns();
}

void RecordListWindow::growToColumns()
{
    // The columns' widths as the list's texts need them (the filling column at its own need).
    int needed = ui::TwipsToPixelsX(kListMarginTwips);
    // The filling column is counted at its own need, since its current width is merely what was
    // left over. Taking columnWidth for it would make the list seem to need all the room it
    // already has.
    for (int c = 0; c < rows->columnCount(); ++c)
        needed += c == fillingColumn() ? std::max(list->header()->sectionSizeHint(c),
                                                  static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(c))
                                       : list->columnWidth(c);
    const int extra = needed - list->width();
    if (extra <= 0)
        return;
    QWidget* outer = m_watched ? static_cast<QWidget*>(m_watched) : this;
    int room = ui::TwipsToPixelsX(30000) - outer->width();
    // The window may grow only as far as the visible area reaches to its right. With 60 pixels
    // wanted, an area 850 wide, and a window 800 wide at x 10, room is 40 and the window grows by
    // 40. A negative room leaves the size alone.
    if (m_watched && m_watched->mdiArea())
        room = std::min(room, m_watched->mdiArea()->viewport()->width() - m_watched->x() - outer->width());
    const int grow = std::min(extra, room);
    if (grow > 0)
        outer->resize(outer->width() + grow, outer->height());
}

void RecordListWindow::placeProgress()
{
    // Over the second panel, inside its frame.
    const QRect panel = Panel2->geometry();
    prgProgress->setGeometry(panel.left() + 1, panel.top() + 2, std::max(0, panel.width() - 2),
                             std::max(0, panel.height() - 2));
}

void RecordListWindow::setProgressShown(bool shown)
{
    if (shown) {
        placeProgress();
        prgProgress->show();
        // The bar shares its place with Panel2, so it has to be brought above its siblings to be
        // seen.
        prgProgress->raise();
    } else {
        prgProgress->hide();
    }
}

// ---- The rows -----------------------------------------------------------------------------

int RecordListWindow::RowCount() const
{
    return rows->rowCount();
}

QString RecordListWindow::RowText(int row, int column) const
{
    const QStandardItem* item = rows->item(row, column);
    return item ? item->text() : QString();
}

QString RecordListWindow::rowKey(int row) const
{
    const QStandardItem* item = rows->item(row, 0);
    return item ? item->data(KeyRole).toString() : QString();
}

int RecordListWindow::rowOfKey(const QString& key) const
{
    for (int row = 0; row < rows->rowCount(); ++row)
        if (rowKey(row) == key)
            return row;
    return -1;
}

QString RecordListWindow::CurrentReference() const
{
    const QModelIndex current = list->currentIndex();
    return current.isValid() ? RowText(current.row(), 0) : QString();
}

QStringList RecordListWindow::SelectedReferences() const
{
    QStringList references;
    // The result follows the list from top to bottom in its current sort order, not the order in
    // which rows were clicked; a deletion works through it in that order.
    for (int row = 0; row < rows->rowCount(); ++row)
        if (list->selectionModel()->isRowSelected(row, QModelIndex()))
            references.append(RowText(row, 0));
    return references;
}

QString RecordListWindow::StatusText() const
{
    return Panel1->text();
}

QAction* RecordListWindow::Button(const QString& key) const
{
    for (QAction* action : toolButtons->actions())
        if (action->objectName() == key)
            return action;
    return nullptr;
}

void RecordListWindow::DisplayResults()
{
    const ui::BusyPointer busy;
    const QModelIndex current = list->currentIndex();
    // The key is remembered rather than the row number, because records may have been added,
    // deleted or re-sorted by the time the list is full again.
    const QString remembered = current.isValid() ? rowKey(current.row()) : QString();

    // Set while the rows are removed, read and sorted. It is cleared on the failure path too,
    // before the error is passed on, so that it cannot stay set.
    m_filling = true;
    rows->removeRows(0, rows->rowCount());
    try {
        readRows();
    } catch (...) {
        m_filling = false;
        throw;
    }
    rows->sort(m_sortColumn, m_sortOrder);
    m_filling = false;
    fitColumns();
    // The window is widened after the first fill only, so refreshing does not undo a width the
    // user has chosen.
    if (!m_grown) {
        m_grown = true;
        growToColumns();
    }

    if (rows->rowCount() == 0)
        return;
    list->selectionModel()->clearSelection();
    const int row = remembered.isEmpty() ? -1 : rowOfKey(remembered);
    if (row >= 0) {
        list->selectionModel()->setCurrentIndex(rows->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(rows->index(row, 0));
    } else {
        // Through the view, so that its taking the focus does not make the first row current.
        list->setCurrentIndex(QModelIndex());
        // Nothing is selected at this point, so this call disables the buttons tagged edit and
        // starts the delayed count.
        ItemClick(0);
    }
}

void RecordListWindow::ItemClick(int row)
{
    // The row may be out of range or merely current without being selected, for example after Ctrl
    // and click took it out of the selection; both leave the edit buttons disabled.
    const bool selected =
        row >= 0 && row < rows->rowCount() && list->selectionModel()->isRowSelected(row, QModelIndex());
    for (QAction* action : toolButtons->actions())
        if (action->property("tag").toString() == QStringLiteral("edit"))
            action->setEnabled(selected);
    Panel1->clear();
    tmrUpdateSelectedCount->stop();
    tmrUpdateSelectedCount->start();
}

void RecordListWindow::tmrUpdateSelectedCount_Timer()
{
    tmrUpdateSelectedCount->stop();
    // While the progress bar is visible, Panel1 shows how far the deletion has come, and a late
    // count must not overwrite that.
    if (!prgProgress->isVisible())
        UpdateSelectedCount();
}

void RecordListWindow::UpdateSelectedCount()
{
    const int count = int(SelectedReferences().size());
    Panel1->setText(count > 0 ? QString::number(count) + m_texts.Selected : m_texts.NoneSelected);
    StatusBar1->repaint();
}

void RecordListWindow::SelectOnlyFocusedItem()
{
    // Takes rows out of the selection but adds none. With rows 2, 4 and 5 selected and 4 current,
    // only 4 remains; when the current row is not selected, or there is none, nothing stays
    // selected.
    const QModelIndex current = list->currentIndex();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if ((!current.isValid() || row != current.row()) && list->selectionModel()->isRowSelected(row, QModelIndex()))
            list->selectionModel()->select(rows->index(row, 0),
                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

void RecordListWindow::ColumnClick(int column)
{
    // A second click on the sorted column reverses the order; a click on another column keeps the
    // order in force. With column 0 descending, clicking column 1 sorts it descending as well.
    if (column == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    // The heading's own flip is replaced by the order worked out here.
    list->header()->setSortIndicator(m_sortColumn, m_sortOrder);
    rows->sort(m_sortColumn, m_sortOrder);
}

// ---- Commands -----------------------------------------------------------------------------

bool RecordListWindow::EditItem()
{
    const QString reference = CurrentReference();
    if (!list->currentIndex().isValid())
        return true;
    openRecord(reference);
    return true;
}

bool RecordListWindow::Deleteitem()
{
    // Deletes the current row's record alone, whatever else is selected. The refusals come before
    // the question, so the user is not asked about something that cannot be done. The return value
    // is true on every path and does not tell whether a record was deleted.
    if (!list->currentIndex().isValid())
        return true;
    if (RefusedWhileSchedulingRuns())
        return true;
    const QString reference = CurrentReference();
    if (deleteRefused({reference}))
        return true;
    if (ui::MsgBox(deleteQuestion(list->currentIndex().row()), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) !=
        ui::vbYes)
        return true;
    deleteRecord(reference);
    DisplayResults();
    return true;
}

bool RecordListWindow::CopyItem()
{
    SelectOnlyFocusedItem();
    if (!list->currentIndex().isValid())
        return true;
    if (RefusedWhileSchedulingRuns())
        return true;
    const QString source = CurrentReference();
    QString typed;
    // A true result from the input box ends the copy with nothing written.
    if (modGoodInputBox::GoodInputBox(m_texts.CopyPrompt, m_texts.CopyTitle, QString(), m_texts.CopyMaxLength, typed,
                                      nullptr, QString(), true, modGoodInputBox::kButtonFace))
        return true;
    // The checks below judge the name as copiedReference returns it, because that is the name
    // copyRecord receives. The comparison ignores case, so copying News to news counts as copying
    // onto itself.
    const QString name = copiedReference(typed);
    if (name.trimmed().isEmpty()) {
        ui::MsgBox(m_texts.CopyNoName, ui::vbExclamation);
        return true;
    }
    if (name.compare(source, Qt::CaseInsensitive) == 0) {
        ui::MsgBox(m_texts.CopyOntoItself, ui::vbExclamation);
        return true;
    }
    copyRecord(source, name);
    DisplayResults();
    return true;
}

QString RecordListWindow::copiedReference(const QString& typed) const
{
    return typed;
}

bool RecordListWindow::CanPrint(bool& result)
{
    // The answer travels in result; the return value is true even when there is nothing to print.
    result = rows->rowCount() > 0;
    return true;
}

bool RecordListWindow::PrintInfo()
{
    ui::BusyPointer busy;
    // Lets pending repaints happen first, since printing then holds up the event loop.
    QCoreApplication::processEvents();
    // The table layout gives each column the room its heading and printed texts need.
    cPrinting ViewPrint;
    const bool printed = ViewPrint.PrintListView(list, m_texts.PrintTitle, true);
    const QString device = PrintJob::PrinterName(ViewPrint.Printer());
    // The box comes up with the normal pointer.
    busy.Restore();
    if (printed)
        ui::MsgBox(m_texts.Printed + device, ui::vbInformation);
    else
        ui::MsgBox(m_texts.PrintProblem + device + QStringLiteral(" : ") + ViewPrint.GetLastError(), ui::vbInformation);
    return true;
}

void RecordListWindow::DeleteSelectedItems()
{
    if (RefusedWhileSchedulingRuns())
        return;
    // Asked for the whole selection before the question and before any record is touched, so a
    // refusal leaves the set complete.
    if (deleteRefused(SelectedReferences()))
        return;
    if (ui::MsgBox(m_texts.DeleteAllQuestion, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    ui::BusyPointer busy;
    // The rows stay in the list until it is refilled afterwards, so their positions hold.
    const QStringList selected = SelectedReferences();
    // The maximum is held to at least 1 because a QProgressBar with the range 0 to 0 shows an
    // endless busy animation.
    prgProgress->setRange(0, std::max<int>(int(selected.size()), 1));
    prgProgress->setValue(0);
    Panel1->setText(m_texts.Deleting);
    setProgressShown(true);
    const QString& deletingEach = m_texts.DeletingEach.isEmpty() ? m_texts.Deleting : m_texts.DeletingEach;
    int deleted = 0;
    int walked = 0;
    bool stopped = false;
    for (const QString& reference : selected) {
        bool done = false;
        // deleteCounted can clear this for a record that should not appear in the final number.
        // With three records selected and one of them uncounted, the bar still reaches 3 while the
        // message says 2.
        bool counted = true;
        try {
            done = deleteCounted(reference, counted);
        } catch (const vbrt::VbError&) {
            // The rows could not even be read: the progress goes before the error is reported.
            busy.Restore();
            Panel1->clear();
            setProgressShown(false);
            throw;
        }
        // The first record that is not done ends the walk and leaves the remaining ones alone. The
        // message at the end still appears, with the number deleted up to then.
        if (!done) {
            busy.Restore();
            Panel1->clear();
            setProgressShown(false);
            stopped = true;
            break;
        }
        if (counted)
            ++deleted;
        prgProgress->setValue(++walked);
        Panel1->setText(deletingEach + reference);
    }
    if (!stopped) {
        prgProgress->setValue(prgProgress->maximum());
        Panel1->setText(m_texts.Deleting + QStringLiteral("Completed"));
        // The text is cleared in the next step without a return to the event loop, so without a
        // forced repaint the completed state would not be seen.
        StatusBar1->repaint();
        Panel1->clear();
        setProgressShown(false);
        busy.Restore();
    }
    ui::MsgBox(QString::number(deleted) + m_texts.Deleted, ui::vbInformation);
}

void RecordListWindow::ButtonClick(const QString& key)
{
    // Buttons can still be enabled over an empty list, so the test is made here; actsOnEmptyList
    // names the keys that work without rows.
    if (rows->rowCount() == 0 && !actsOnEmptyList(key))
        return;
    if (key == QStringLiteral("refresh")) {
        DisplayResults();
    } else if (key == QStringLiteral("edit")) {
        SelectOnlyFocusedItem();
        EditItem();
    } else if (key == QStringLiteral("print")) {
        PrintInfo();
    } else if (key == QStringLiteral("copy")) {
        CopyItem();
    } else if (key == QStringLiteral("delete")) {
        // The refill follows even when the deletion was refused or declined. DeleteSelectedItems
        // does not remove rows from the list itself, so calling it elsewhere needs the same second
        // step.
        DeleteSelectedItems();
        DisplayResults();
    } else {
        extraButton(key);
    }
}

QMenu* RecordListWindow::ShowPopupMenu(const QPoint& globalPosition)
{
    SelectOnlyFocusedItem();
    QMenu* menu = MainWindow::PopupMenu(QStringLiteral("mnuPopupEdit"));
    if (!menu)
        return nullptr;
    // The menu is fetched by name from the main window, so its items are set for this list before
    // each showing instead of relying on their last state.
    for (const char* name : {"mnuPopupEditEdit", "mnuPopupEditDelete", "mnuPopupEditCopy"})
        if (QAction* action = findAction(menu, QString::fromLatin1(name)))
            action->setEnabled(true);
    if (QAction* action = findAction(menu, QStringLiteral("mnuPopupEditSetDefault")))
        action->setEnabled(offersSetAsDefault());
    menu->setDefaultAction(findAction(menu, QStringLiteral("mnuPopupEditEdit")));
    ShowHoldingPointer(list->viewport(), [menu, globalPosition] { menu->popup(globalPosition); });
    return menu;
}

void RecordListWindow::closeWindow()
{
    // Inside an MDI area the sub window has to be closed, as closing only this widget would not
    // address the frame around it.
    if (m_watched)
        m_watched->close();
    else
        close();
}

bool RecordListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Enter key of the number pad carries KeypadModifier, so without this mask it would
        // fail the test for no modifiers and not open the record.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_F4 && modifiers == Qt::ControlModifier) {
            closeWindow();
            return true;
        }
        if (key->key() == Qt::Key_F5 && modifiers == Qt::NoModifier) {
            reported([this] { DisplayResults(); });
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            reported([this] { EditItem(); });
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == list) {
        // Moving through the rows by keyboard is a row click on the new current row.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            // Acting on the release means the list has already handled the press and moved its
            // current row. The event is not consumed, so the list still gets the release.
            if (list->currentIndex().isValid())
                reported([this] { ItemClick(list->currentIndex().row()); });
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == list->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press has already made a clicked row current, so the menu opened on release acts on
        // that row.
        if (mouse->button() == Qt::RightButton) {
            reported([&] { ShowPopupMenu(mouse->globalPosition().toPoint()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
