/*
 * Shows the rows of one report in an MDI child window, as a sortable list or as a grid of taller
 * rows, and prints them. A report fills a view in a fixed order: BeginList or BeginGrid picks the
 * view and defines its columns, AddListRow or AddGridRow appends, and EndList or EndGrid settles
 * the widths. Widths asked for are kept in twips beside the models, where a width of zero hides a
 * column. What a double-click opens is stored under extra roles on the item in column 0 of each
 * row, so it moves with the row when the list is sorted. Printing reads the models again, not the
 * report's source data.
 */
#include "app/reports/frmReportResults.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GridLineDelegate.h"
#include "app/common/PrintJob.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/common/cPrinting.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/reports/ItemPlays.h"
#include "app/reports/ReportPrinter.h"
#include "app/reports/ScheduleWarnings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/Format.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The window's back colour (also that of the results holder).
const QColor kBackColour(192, 192, 255);

// Positions of the layout, in twips.
constexpr int kLabelLeft = 60;
constexpr int kLabelTop = 60;
constexpr int kResultsTop = 300;
constexpr int kMinWidth = 9000;
constexpr int kMinHeight = 2000;

// The list's header, which tells the width a heading needs.
class ResultsHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    // sectionSizeFromContents is protected in QHeaderView, so only a subclass can hand out the
    // width that a heading's text, margins and sort arrow take.
    int NeededWidth(int section) const { return sectionSizeFromContents(section).width(); }
};

// Without a sort value of its own, a cell sorts by its text. Numbers need one: as text "10" comes
// before "9", as a number after it. The model takes ownership of the item once it is appended.
QStandardItem* newItem(const QString& text, const QVariant& sortValue, Qt::Alignment alignment)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortValue.isValid() ? sortValue : QVariant(text), reports::SortValueRole);
    item->setData(QVariant::fromValue(int(alignment)), Qt::TextAlignmentRole);
    return item;
}

} // namespace

namespace reports {

// The hourglass lasts as long as this object, so an early return or an exception also ends it.
BusyPointer::BusyPointer()
{
    ui::SetMousePointer(ui::vbHourglass);
}

// Sets the default pointer, not the one that was there before the object was made.
BusyPointer::~BusyPointer()
{
    ui::SetMousePointer(ui::vbDefault);
}

} // namespace reports

frmReportResults::frmReportResults(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReportResults"));
    setWindowTitle(QStringLiteral("Report Results"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, kBackColour);
    setPalette(back);

    m_description = new QLabel(
        QStringLiteral("The following parts of the schedule have matched the criteria of your report:"), this);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    // A long description (a range of long day and month names) wraps inside the window.
    m_description->setWordWrap(true);

    // Holder of both result views. They share the same rectangle in it, and setMode decides which
    // one is seen.
    m_results = new QWidget(this);
    m_results->setObjectName(QStringLiteral("picResults"));
    m_results->setAutoFillBackground(true);
    m_results->setPalette(back);

    m_listModel = new QStandardItemModel(this);
    // Sorting compares the values that newItem stores under this role, not the texts shown.
    m_listModel->setSortRole(reports::SortValueRole);
    m_list = new QTreeView(m_results);
    m_list->setObjectName(QStringLiteral("lvwResults"));
    // layOutList casts the list's header to ResultsHeader without a check, so a header set here
    // must stay of that class.
    m_list->setHeader(new ResultsHeader(Qt::Horizontal, m_list));
    m_list->setModel(m_listModel);
    m_list->setRootIsDecorated(false);
    // The view measures one row and uses its height for them all, which holds only while list
    // cells are a single line each. Texts of several lines belong in the grid.
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A header emits sectionClicked only when its sections are clickable, and SortListByColumn
    // hangs on that signal. The view's own sorting stays off.
    m_list->header()->setSectionsClickable(true);
    // layOutList gives out the whole width itself. A last section that stretched by itself would
    // no longer have the width computed for it.
    m_list->header()->setStretchLastSection(false);
    m_list->hide();
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortListByColumn(column); });
    // The view sits directly on the model with no proxy between them, so a view row is also the
    // model row, even after sorting.
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OpenListRow(index.row());
    });

    m_gridModel = new QStandardItemModel(this);
    m_grid = new QTableView(m_results);
    m_grid->setObjectName(QStringLiteral("grdResults"));
    m_grid->setModel(m_gridModel);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setWordWrap(true);
    // The last column takes the width the others leave.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->hide();
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OpenGridRow(index.row());
    });

    // The limits are given in twips, like the widths of the report columns, while Qt's own
    // geometry calls take pixels.
    m_sizeLimiter = new WindowSizeLimiter(this);
    m_sizeLimiter->SetMinWidth(kMinWidth);
    m_sizeLimiter->SetMinHeight(kMinHeight);
    resize(ui::TwipsToPixelsX(9450), ui::TwipsToPixelsY(5490));
    move(ui::TwipsToPixelsX(900), ui::TwipsToPixelsY(510));
    // Qt holds back resize events until a widget is shown, so the first layout has to be asked for
    // here. It must come after all child widgets exist, because layOut uses each of them.
    layOut();
}

frmReportResults::~frmReportResults() = default;

frmReportResults* frmReportResults::MakeNew()
{
    // The window comes back unshown, so the caller can set its range, caption and rows before
    // ShowReport.
    auto* window = ChildWindowPlacing::NewClosingWindow<frmReportResults>();
    // The window may grow no taller than the MDI area is at this moment. Without an area no
    // maximum height is set here.
    if (QMdiArea* area = State().MainMdiArea)
        window->m_sizeLimiter->SetMaxHeight(static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(area->height()))));
    return window;
}

QString frmReportResults::Caption() const
{
    return windowTitle();
}

QString frmReportResults::Description() const
{
    return m_description->text();
}

void frmReportResults::SetRange(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end)
{
    // Only stores the period. A report already in the window keeps its rows and its description.
    StartDate = start.day;
    StartTime = start.seconds;
    EndDate = end.day;
    EndTime = end.seconds;
}

void frmReportResults::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void frmReportResults::SetDescription(const QString& description)
{
    m_description->setText(description);
    // A longer or shorter text can wrap to another number of lines, which moves the top of the
    // results.
    layOut();
}

void frmReportResults::ShowReport()
{
    // FrameOf can give null for a window outside an MDI area. It is then still shown, but not
    // pushed back inside an area.
    QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(this);
    ChildWindowPlacing::Show(this, frame);
    if (frame && frame->mdiArea())
        Sonavel_FN::KeepFormInsideMDI(frame->mdiArea(), this);
}

void frmReportResults::Unload()
{
    QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(this);
    // A framed or visible window goes through the normal close. One that was never shown has
    // nothing to close, so it is deleted directly below, and only if it was marked to delete
    // itself on close. Otherwise it stays with its owner.
    if (frame || isVisible()) {
        ChildWindowPlacing::Close(this, frame);
        return;
    }
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void frmReportResults::setMode(Mode mode)
{
    // The mode also decides which model CanPrint and PrintInfo look at, so it must change together
    // with the visible view.
    m_mode = mode;
    m_list->setVisible(mode == Mode::List);
    m_grid->setVisible(mode == Mode::Grid);
    if (mode == Mode::List)
        m_list->raise();
    if (mode == Mode::Grid)
        m_grid->raise();
}

// Starts a new list and drops the former rows, headings and widths. The stretch column takes the
// width left over, and its own width in columns is ignored. The links flag decides which card a
// row of kind Item opens.
void frmReportResults::BeginList(const std::vector<reports::ListColumn>& columns, int stretchColumn, bool links)
{
    setMode(Mode::List);
    m_linkResults = links;
    // clear() also removes the headings and the columns, so both are set up again below.
    m_listModel->clear();
    m_listModel->setColumnCount(static_cast<int>(columns.size()));
    m_listWidths.clear();
    // Stays empty until EndList has measured the new rows, so that widths from the former report
    // don't leak into this one.
    m_listContentWidths.clear();
    m_alignments.clear();
    for (size_t column = 0; column < columns.size(); ++column) {
        auto* heading = new QStandardItem(columns[column].heading);
        // The key identifies the column independently of its heading text. ListColumnOfKey
        // searches for it.
        heading->setData(columns[column].key, reports::ColumnKeyRole);
        m_listModel->setHorizontalHeaderItem(static_cast<int>(column), heading);
        m_listWidths.push_back(std::max(0, columns[column].width));
        m_alignments.push_back(columns[column].alignment);
    }
    // The rows count as already sorted ascending by column 0, in the order they are added. A first
    // click on column 0 therefore turns them to descending.
    m_sortColumn = 0;
    m_sortOrder = Qt::AscendingOrder;
    // An index outside the columns becomes -1, meaning that no column stretches. layOutList relies
    // on this when it uses the value as an index.
    m_stretchColumn = stretchColumn >= 0 && stretchColumn < static_cast<int>(columns.size()) ? stretchColumn : -1;
    layOut();
}

void frmReportResults::AddListRow(const reports::ListRow& row)
{
    QList<QStandardItem*> items;
    const int columns = m_listModel->columnCount();
    for (int column = 0; column < columns; ++column) {
        // A row may bring fewer cells than there are columns, and the missing ones become empty
        // cells. Surplus cells are dropped.
        const reports::Cell cell = size_t(column) < row.cells.size() ? row.cells[size_t(column)] : reports::Cell{};
        items.append(newItem(cell.text, cell.sortValue, m_alignments[size_t(column)]));
    }
    if (!items.isEmpty()) {
        // ListRowTarget reads the kind and the number from column 0 only, whichever cell was
        // double-clicked.
        items.front()->setData(static_cast<int>(row.kind), reports::RowKindRole);
        items.front()->setData(row.itemNumber, reports::ItemNumberRole);
    }
    m_listModel->appendRow(items);
}

void frmReportResults::EndList()
{
    // The shown columns also grow to their widest text.
    m_listContentWidths.assign(m_listWidths.size(), 0);
    // sizeHintForColumn is public in QAbstractItemView but protected in QTreeView, so the call
    // goes through the base class.
    const auto* view = static_cast<const QAbstractItemView*>(m_list);
    // Hidden columns keep a content width of 0. The stretch column is left out because its width
    // follows from the others, not from its text.
    for (size_t column = 0; column < m_listWidths.size(); ++column)
        if (m_listWidths[column] > 0 && static_cast<int>(column) != m_stretchColumn)
            m_listContentWidths[column] = view->sizeHintForColumn(static_cast<int>(column));
    layOut();
}

void frmReportResults::SetListGridLines(bool on)
{
    // A view neither owns nor deletes its delegate, so each change would leave the former one
    // behind. It is deleted only if the list is its parent, and only after the new one is in
    // place.
    QAbstractItemDelegate* previous = m_list->itemDelegate();
    if (on)
        m_list->setItemDelegate(new GridLineDelegate(m_list));
    else
        m_list->setItemDelegate(new QStyledItemDelegate(m_list));
    if (previous && previous->parent() == m_list)
        previous->deleteLater();
}

// Starts a new grid and drops the former one. Painting is switched off here until EndGrid, so each
// BeginGrid needs its EndGrid, also when collecting the rows fails.
void frmReportResults::BeginGrid(const std::vector<reports::GridColumn>& columns)
{
    setMode(Mode::Grid);
    layOut();
    m_grid->setUpdatesEnabled(false);
    m_gridModel->clear();
    m_gridModel->setColumnCount(static_cast<int>(columns.size()));
    m_gridWidths.clear();
    m_gridAlignments.clear();
    for (size_t column = 0; column < columns.size(); ++column) {
        auto* heading = new QStandardItem(columns[column].heading);
        m_gridModel->setHorizontalHeaderItem(static_cast<int>(column), heading);
        // These widths stay as the report asked for them. EndGrid widens only the columns on
        // screen, and PrintGrid goes back to the values kept here.
        m_gridWidths.push_back(std::max(0, columns[column].width));
        m_gridAlignments.push_back(columns[column].alignment);
    }
    for (size_t column = 0; column < columns.size(); ++column) {
        const int width = m_gridWidths[column];
        m_grid->setColumnHidden(static_cast<int>(column), width == 0);
        if (width > 0)
            m_grid->setColumnWidth(static_cast<int>(column), ui::TwipsToPixelsX(width));
    }
}

void frmReportResults::AddGridRow(const reports::GridRow& row)
{
    QList<QStandardItem*> items;
    const int columns = m_gridModel->columnCount();
    for (int column = 0; column < columns; ++column) {
        const QString text = size_t(column) < row.cells.size() ? row.cells[size_t(column)] : QString();
        // Grid cells get no sort value, as the grid is not sorted by its headings.
        items.append(newItem(text, {}, m_gridAlignments[size_t(column)]));
    }
    // Without columns there is no first item to carry the day and the hour, and front() on an
    // empty list is not allowed.
    if (items.isEmpty())
        return;
    // GridRowTarget reads these two from column 0, which works even when that column is hidden.
    items.front()->setData(row.day, reports::DayRole);
    items.front()->setData(row.hour, reports::HourRole);
    m_gridModel->appendRow(items);
    // A line count of 0 or less still gives a row of one line.
    const int lines = std::max(1, row.lines);
    // A row is as tall as the headings row for each of its lines.
    const int lineHeight =
        std::max(m_grid->horizontalHeader()->sizeHint().height(), m_grid->fontMetrics().height() + 4);
    m_grid->setRowHeight(m_gridModel->rowCount() - 1, lineHeight * lines);
}

void frmReportResults::EndGrid()
{
    // The shown columns grow to their widest text (printing keeps the report's widths).
    const auto* view = static_cast<const QAbstractItemView*>(m_grid);
    for (size_t column = 0; column < m_gridWidths.size(); ++column) {
        if (m_gridWidths[column] == 0)
            continue;
        const int needed = std::max(view->sizeHintForColumn(static_cast<int>(column)),
                                    m_grid->horizontalHeader()->sectionSizeHint(static_cast<int>(column)));
        // Columns only grow here. One that is wider than its content keeps the width the report
        // gave it.
        if (needed > m_grid->columnWidth(static_cast<int>(column)))
            m_grid->setColumnWidth(static_cast<int>(column), needed);
    }
    // Ends the pause in painting begun in BeginGrid, after the widths are final, so the filled
    // grid appears in one step.
    m_grid->setUpdatesEnabled(true);
    if (m_gridModel->rowCount() > 0 && m_gridModel->columnCount() > 0) {
        m_grid->scrollTo(m_gridModel->index(0, 0));
        m_grid->setCurrentIndex(m_gridModel->index(0, 0));
        // The first row is selected from the start. gridRowsToPrint treats a single selected row
        // as no choice, so an untouched report still prints in full.
        m_grid->selectRow(0);
    }
    // A window already shown widens to its new columns as far as the area allows.
    if (QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(this); frame && isVisible())
        ChildWindowPlacing::WidenToHeadings(frame);
}

void frmReportResults::layOutList()
{
    // layOut already runs in the constructor, before a report has defined columns.
    if (m_listWidths.empty())
        return;
    // Every shown column is at least as wide as its heading needs; the stretch column takes what
    // the others leave.
    const auto* header = static_cast<const ResultsHeader*>(m_list->header());
    std::vector<int> pixels(m_listWidths.size(), 0);
    int others = 0;
    for (size_t column = 0; column < m_listWidths.size(); ++column) {
        // Skipped columns keep 0 pixels. For a column of width 0 this means hidden below, while
        // the stretch column gets its share afterwards.
        if (static_cast<int>(column) == m_stretchColumn || m_listWidths[column] == 0)
            continue;
        pixels[column] =
            std::max(ui::TwipsToPixelsX(m_listWidths[column]), header->NeededWidth(static_cast<int>(column)));
        // Before EndList there are no measured widths, and the asked width and the heading decide
        // alone.
        if (column < m_listContentWidths.size())
            pixels[column] = std::max(pixels[column], m_listContentWidths[column]);
        others += pixels[column];
    }
    if (m_stretchColumn >= 0) {
        // The list's width less the other columns, less 60 and 285 twips. With a list 9330 twips
        // wide and others of 6850 twips in all, about 2135 remain. When nothing is left the column
        // is hidden instead of getting a negative width.
        const int32_t stretch =
            static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(m_list->width() - others))) - 60 - 285;
        pixels[size_t(m_stretchColumn)] = stretch > 0 ? ui::TwipsToPixelsX(stretch) : 0;
    }
    for (size_t column = 0; column < pixels.size(); ++column) {
        m_list->setColumnHidden(static_cast<int>(column), pixels[column] == 0);
        if (pixels[column] > 0)
            m_list->setColumnWidth(static_cast<int>(column), pixels[column]);
    }
}

QSize frmReportResults::sizeHint() const
{
    return {ui::TwipsToPixelsX(9450), ui::TwipsToPixelsY(5490)};
}

void frmReportResults::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    layOut();
}

void frmReportResults::layOut()
{
    const int left = ui::TwipsToPixelsX(kLabelLeft);
    const int width = std::max(0, this->width() - ui::TwipsToPixelsX(120));
    const int labelTop = ui::TwipsToPixelsY(kLabelTop);
    // The label wraps, so its height depends on the width it gets and must be asked for after that
    // width is known.
    const int labelHeight = m_description->heightForWidth(width);
    m_description->setGeometry(left, labelTop, width, labelHeight);
    // The results start at 300 twips unless the description needs more room. A label 600 twips
    // high pushes them to 60 + 600 + 60 = 720.
    const int top = std::max(ui::TwipsToPixelsY(kResultsTop), labelTop + labelHeight + ui::TwipsToPixelsY(kLabelTop));
    const int height = std::max(0, this->height() - top - ui::TwipsToPixelsY(60));
    m_results->setGeometry(left, top, width, height);
    m_list->setGeometry(0, 0, width, height);
    m_grid->setGeometry(0, 0, width, height);
    layOutList();
}

void frmReportResults::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // An accepted key goes no further, so a parent widget does not act on the same Escape.
        event->accept();
        Unload();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Finds a column by the key given in BeginList, with an exact, case-sensitive match. The first
// match wins, and -1 means there is none.
int frmReportResults::ListColumnOfKey(const QString& key) const
{
    for (int column = 0; column < m_listModel->columnCount(); ++column)
        if (const QStandardItem* heading = m_listModel->horizontalHeaderItem(column))
            if (heading->data(reports::ColumnKeyRole).toString() == key)
                return column;
    return -1;
}

void frmReportResults::SortListByColumn(int column)
{
    if (column < 0 || column >= m_listModel->columnCount())
        return;
    // A second click on the same column turns the order round. A click on another column keeps the
    // current order, so after a descending sort the next column also starts descending.
    if (column == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_listModel->sort(column, m_sortOrder);
    m_list->header()->setSortIndicatorShown(true);
    m_list->header()->setSortIndicator(column, m_sortOrder);
    // Showing the sort arrow makes a heading need more width, so the columns are measured again.
    layOutList();
}

// Tells what a double-click on the row would open, without opening it. OpenListRow acts on the
// answer.
reports::RowTarget frmReportResults::ListRowTarget(int row) const
{
    reports::RowTarget target;
    const QStandardItem* item = m_listModel->item(row, 0);
    if (!item)
        return target;
    target.number = item->data(reports::ItemNumberRole).toInt();
    switch (static_cast<reports::RowKind>(item->data(reports::RowKindRole).toInt())) {
    case reports::RowKind::Song:
        target.kind = reports::RowTarget::Kind::SongCard;
        break;
    case reports::RowKind::Link:
        target.kind = reports::RowTarget::Kind::LinkCard;
        break;
    case reports::RowKind::Item:
        // Rows of kind Item don't say themselves what they are, so the links flag of BeginList
        // decides. Song and Link rows ignore that flag.
        target.kind = m_linkResults ? reports::RowTarget::Kind::LinkCard : reports::RowTarget::Kind::SongCard;
        break;
    case reports::RowKind::Other:
        target.number = 0;
        break;
    }
    // Only numbers from 1 up can be opened. Rows of kind Other end here too, as their number was
    // set to 0 above.
    if (target.number <= 0)
        target.kind = reports::RowTarget::Kind::Nothing;
    return target;
}

reports::RowTarget frmReportResults::GridRowTarget(int row) const
{
    reports::RowTarget target;
    const QStandardItem* item = m_gridModel->item(row, 0);
    if (!item)
        return target;
    const int32_t day = item->data(reports::DayRole).toInt();
    // A row without a day has no place in the schedule to go to.
    if (day <= 0)
        return target;
    target.kind = reports::RowTarget::Kind::ScheduleViewer;
    target.number = day;
    // Keeps the hour within a day, so 24 becomes 23 and -1 becomes 0.
    target.hour = static_cast<int16_t>(std::clamp(item->data(reports::HourRole).toInt(), 0, 23));
    return target;
}

void frmReportResults::OpenListRow(int row)
{
    reports::RowTarget target = ListRowTarget(row);
    if (target.kind == reports::RowTarget::Kind::SongCard)
        Sonavel_FN::OpenSongCard(target.number);
    else if (target.kind == reports::RowTarget::Kind::LinkCard)
        Sonavel_FN::OpenLinkCard(target.number);
}

void frmReportResults::OpenGridRow(int row)
{
    const reports::RowTarget target = GridRowTarget(row);
    if (target.kind == reports::RowTarget::Kind::ScheduleViewer)
        Sonavel_FN::OpenScheduleViewer(target.number, target.hour);
}

// The answer goes out through result: the view in use must hold at least one row. The return value
// is true in either case.
bool frmReportResults::CanPrint(bool& result)
{
    result =
        (m_mode == Mode::Grid && m_gridModel->rowCount() > 0) || (m_mode == Mode::List && m_listModel->rowCount() > 0);
    return true;
}

// Returns true whatever came of the print. The print methods report success and failure to the
// user themselves.
bool frmReportResults::PrintInfo()
{
    if (m_mode == Mode::Grid)
        PrintGrid();
    else if (m_mode == Mode::List)
        PrintListView();
    return true;
}

void frmReportResults::nothingToPrint()
{
    ui::MsgBox(QStringLiteral("There is nothing to print: the report holds no row."), ui::vbInformation);
}

bool frmReportResults::PrintListView()
{
    // The selected rows, or every row when none is selected; a list of no row prints nothing.
    if (m_listModel->rowCount() == 0) {
        nothingToPrint();
        return false;
    }
    const reports::BusyPointer busy;
    // Handles waiting events, such as repaints, before the print occupies the thread.
    vbrt::DoEvents();
    cPrinting printing;
    const QItemSelectionModel* selection = m_list->selectionModel();
    const bool selectedOnly = selection && selection->hasSelection();
    const bool printed = printing.PrintListView(m_list, Caption(), selectedOnly);
    const QString device = PrintJob::PrinterName(printing.Printer());
    if (printed)
        ui::MsgBox(QStringLiteral("Your Report has been printed on ") + device, ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("There was a problem printing your Report on ") + device + QStringLiteral(" : ") +
                       printing.GetLastError(),
                   ui::vbInformation);
    return printed;
}

// Gives the rows from the lowest to the highest selected one, including unselected rows between
// them: with rows 2 and 5 selected, 2, 3, 4 and 5 print. No selection or a single selected row
// means the whole grid. An empty grid gives an empty result, because high becomes -1.
std::vector<int> frmReportResults::gridRowsToPrint() const
{
    std::vector<int> rows;
    const int count = m_gridModel->rowCount();
    int low = -1;
    int high = -1;
    if (const QItemSelectionModel* selection = m_grid->selectionModel()) {
        // Selection is by whole rows, so each row appears once per column here. Taking the minimum
        // and maximum makes the repeats harmless.
        for (const QModelIndex& index : selection->selectedIndexes()) {
            low = low < 0 ? index.row() : std::min(low, index.row());
            high = std::max(high, index.row());
        }
    }
    if (low < 0 || low == high) {
        low = 0;
        high = count - 1;
    }
    for (int row = low; row <= high && row < count; ++row)
        rows.push_back(row);
    return rows;
}

void frmReportResults::drawPrintHeader(ReportPrinter& printer, GridLayout& layout) const
{
    printer.SetBold(true);
    printer.SetFontSize(layout.headingPoints);
    const int columns = m_gridModel->columnCount();
    for (int line = 0; line < layout.headingLines; ++line) {
        // Column 0 is not printed here, nor in PrintGrid, whose loops also start at 1.
        for (int column = 1; column < columns; ++column) {
            if (layout.columnWidth[size_t(column)] <= 0)
                continue;
            printer.CurrentX = layout.columnX[size_t(column)];
            // A heading with fewer lines than the tallest one gives an empty text for its missing
            // lines, because value() allows an index past the end.
            printer.Print(layout.headings[size_t(column)].value(line), true);
        }
        printer.EndLine();
    }
    // Leaves the font as the rows need it, so PrintGrid can go on with values right after the
    // headings, on the first page as on later ones.
    printer.SetBold(false);
    printer.SetFontSize(layout.valuePoints);
}

// Prints in three stages: the title, the column layout for all chosen rows, then the rows with the
// headings repeated on each new page. The layout is computed once, so the columns line up across
// pages.
bool frmReportResults::PrintGrid()
{
    const std::vector<int> rows = gridRowsToPrint();
    if (rows.empty()) {
        nothingToPrint();
        return false;
    }
    // Held in an optional so that the hourglass can be ended before a message box waits for the
    // user.
    std::optional<reports::BusyPointer> busy(std::in_place);
    ReportPrinter printer;
    const int columns = m_gridModel->columnCount();
    const double tppx = printer.TwipsPerPixelX();
    const double tppy = printer.TwipsPerPixelY();

    printer.SetBold(true);
    printer.DrawWidth = 10;
    printer.SetFontSize(16);
    printer.CurrentY = 10 * tppy;
    GridLayout layout;
    layout.leftMargin = 20 * tppx;
    layout.rightEdge = printer.ScaleWidth() - 20 * tppx;
    printer.CurrentX = layout.leftMargin;

    QString databaseName;
    if (const clsSVDatabase* database = ProgramDatabase())
        databaseName = database->DatabaseInformation().Description;
    // The title line; one wider than the page goes on at the left margin of the lines under it,
    // broken at its blanks as a long value of the table is.
    const QString title = databaseName + QStringLiteral(", ") + Caption() + QStringLiteral(", ") + Description();
    for (const QString& line : printer.ValueLines(title, layout.rightEdge - layout.leftMargin, true)) {
        printer.CurrentX = layout.leftMargin;
        printer.Print(line);
    }

    layout.headerTop = printer.CurrentY + 20 * tppy;
    printer.SetFontSize(12);
    layout.columnsLeft = layout.leftMargin + 10 * tppy;
    // The sum serves only to tell whether a column after column 0 is shown at all. The printed
    // widths come from LayOutTable.
    int64_t total = 0;
    for (int column = 1; column < columns; ++column)
        if (m_gridWidths[size_t(column)] > 0)
            total += int64_t(m_gridWidths[size_t(column)]) + 60;
    if (total == 0) {
        busy.reset();
        ui::MsgBox(QStringLiteral("There is nothing to print: every column of the report is hidden."),
                   ui::vbExclamation);
        return false;
    }
    // Every printed column as wide as its heading and its widest line, as far as the page allows.
    std::vector<ReportPrinter::TableColumn> printed;
    // Maps each column handed to LayOutTable back to its column in the grid, since hidden columns
    // and those without a heading are left out.
    std::vector<int> printedColumns;
    for (int column = 1; column < columns; ++column) {
        const QString heading = m_gridModel->headerData(column, Qt::Horizontal).toString();
        if (m_gridWidths[size_t(column)] <= 0 || heading.trimmed().isEmpty())
            continue;
        ReportPrinter::TableColumn printedColumn{heading, {}, double(m_gridWidths[size_t(column)])};
        // Values go in line by line, so a cell of three lines is measured by its longest line and
        // not by its whole text.
        for (const int row : rows)
            printedColumn.values.append(m_gridModel->index(row, column).data().toString().split(QLatin1Char('\n')));
        printed.push_back(printedColumn);
        printedColumns.push_back(column);
    }
    ReportPrinter::TableFonts fonts;
    fonts.headingPoints = 14;
    fonts.valuePoints = 12;
    fonts.smallestPoints = 7;
    fonts.headingsMayWrap = true;
    const ReportPrinter::TableLayout table =
        printer.LayOutTable(printed, layout.rightEdge - layout.columnsLeft, 60, fonts);
    // These lists are indexed by grid column. Columns that are not printed keep a width of 0,
    // which is what drawPrintHeader and the row loop test to skip them.
    layout.columnX.assign(size_t(columns) + 1, printer.CurrentX);
    layout.columnWidth.assign(size_t(columns) + 1, 0);
    layout.headings.assign(size_t(columns) + 1, QStringList());
    layout.wraps.assign(size_t(columns) + 1, false);
    double x = layout.columnsLeft;
    for (size_t i = 0; i < printedColumns.size(); ++i) {
        const auto column = size_t(printedColumns[i]);
        layout.columnX[column] = x;
        layout.columnWidth[column] = table.widths[i];
        layout.headings[column] = table.headings[i];
        layout.wraps[column] = table.wraps[i];
        // A gap of 60 follows each column, the same gap that LayOutTable was told of. Columns of
        // 2000 and 1000 put the third one 3120 to the right of the first.
        x += table.widths[i] + 60;
    }
    layout.columnX[size_t(columns)] = x;
    layout.headingLines = table.headingLines;
    layout.headingPoints = table.headingPoints;
    layout.valuePoints = table.valuePoints;

    printer.CurrentY = layout.headerTop + 10 * tppy;
    drawPrintHeader(printer, layout);
    for (const int row : rows) {
        printer.CurrentY += 60;
        const double top = printer.CurrentY;
        // Starts at one line of text, so a row with only blank cells still takes up a line.
        double bottom = top + printer.TextHeight();
        // Each cell starts again at the top of the row and may run down several lines. The deepest
        // cell sets where the next row begins: beside a reason of three lines, the date's single
        // line leaves two lines blank under it.
        for (int column = 1; column < columns; ++column) {
            const double width = layout.columnWidth[size_t(column)];
            const QString text = m_gridModel->index(row, column).data().toString();
            if (width <= 0 || text.trimmed().isEmpty())
                continue;
            // A cell of several lines prints them one under the other, a long text wrapped.
            printer.CurrentY = top;
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                for (const QString& part : printer.ValueLines(line, width, layout.wraps[size_t(column)])) {
                    printer.CurrentX = layout.columnX[size_t(column)];
                    printer.Print(part);
                }
            }
            bottom = std::max(bottom, printer.CurrentY);
        }
        printer.CurrentY = bottom;
        // Tested after a whole row is printed. With a page height of 16000, a row ending at 15450
        // starts a new page, as 16050 is past the end.
        if (printer.CurrentY + 600 > printer.PageHeight()) {
            printer.NewPage();
            drawPrintHeader(printer, layout);
        }
    }
    const bool sent = printer.Send();
    busy.reset();
    if (sent)
        ui::MsgBox(QStringLiteral("Your Schedule has been sent to the printer ") + printer.DeviceName(),
                   ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("There was a problem printing your Report on ") + printer.DeviceName() +
                       QStringLiteral(" : ") + printer.LastError(),
                   ui::vbExclamation);
    return sent;
}

bool frmReportResults::RunScheduleWarningReport(float minimumHourLength, bool assumeAdBreaksFull)
{
    SetDescription(reports::ScheduleWarningsDescription(StartPair(), EndPair(), assumeAdBreaksFull));
    const reports::BusyPointer busy;
    // The constructor has already laid the window out, so this width is usable before the window
    // is shown. At 9330 twips the Reason column gets 9330 - 3360 = 5970, and in a narrow window at
    // least 1000.
    const int32_t gridWidth = static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(m_results->width())));
    BeginGrid({{QStringLiteral("DateCode"), 0},
               {QStringLiteral("Date"), 2000},
               {QStringLiteral("Hour"), 1000},
               // The rest of the grid's width, less a scroll bar's.
               {QStringLiteral("Reason"), std::max<int32_t>(1000, gridWidth - 2000 - 1000 - 360)}});
    reports::ScheduleWarnings warnings;
    try {
        warnings = reports::CollectScheduleWarnings({StartPair(), EndPair(), minimumHourLength, assumeAdBreaksFull});
    } catch (...) {
        // BeginGrid switched painting off, and without this the grid would stay frozen after the
        // exception has passed on.
        EndGrid();
        throw;
    }
    int32_t previousDay = 0;
    for (const reports::WarningHour& hour : warnings.hours) {
        reports::GridRow row;
        row.day = hour.day;
        row.hour = hour.hour;
        // One line per reason, matching the line breaks that join them in the last cell.
        row.lines = static_cast<int>(hour.reasons.size());
        // The date is written only where the day differs from that of the row before, so hours
        // 08:00 and 09:00 of one day show it once. The day itself is still stored with each row
        // for the double-click.
        row.cells = {QString::number(hour.day),
                     hour.day != previousDay ? vbrt::FormatDate(hour.day, QStringLiteral("Long Date")) : QString(),
                     QStringLiteral("%1:00").arg(hour.hour, 2, 10, QLatin1Char('0')),
                     hour.reasons.join(QLatin1Char('\n'))};
        previousDay = hour.day;
        AddGridRow(row);
    }
    EndGrid();
    // The grid is finished before this message, so its rows are already in place while the user
    // reads which days are missing.
    if (!warnings.unreadableDays.empty()) {
        QStringList days;
        for (const int32_t day : warnings.unreadableDays)
            days.append(vbrt::FormatDate(day, QStringLiteral("dddddd")));
        ui::MsgBox(
            QStringLiteral("The day logs of these days could not be read, so their hours are shown as empty:\n") +
                days.join(QLatin1Char('\n')),
            ui::vbExclamation);
    }
    // Tells whether a row was found. Unreadable days alone do not make it true.
    return !warnings.hours.empty();
}

bool frmReportResults::RunItemPlaysReport(bool links, int32_t category, bool excludeCategory)
{
    const reports::ItemPlaysRequest request{StartPair(), EndPair(), links, category, excludeCategory};
    SetDescription(reports::ItemPlaysDescription(request));
    const reports::BusyPointer busy;
    SetListGridLines(State().DisplayGridLines);
    // Title is the stretch column, so its width of 0 does not hide it. The artist's 0 does hide
    // that column for links.
    BeginList({{QStringLiteral("ID"), QStringLiteral("Item #"), 650},
               {QStringLiteral("TITLE"), QStringLiteral("Title"), 0},
               {QStringLiteral("ARTIST"), QStringLiteral("Artist"), links ? 0 : 1600},
               {QStringLiteral("CATEGORY"), QStringLiteral("Category"), 700},
               {QStringLiteral("COUNT"), QStringLiteral("# Plays"), 700},
               {QStringLiteral("FIRST"), QStringLiteral("First Played"), 1600},
               {QStringLiteral("LAST"), QStringLiteral("Last Played"), 1600}},
              1, links);
    const std::vector<reports::ItemPlays> items = reports::CollectItemPlays(request);
    const QString playFormat = QStringLiteral("ddddd hh:nn");
    for (const reports::ItemPlays& item : items) {
        const bool played = item.plays > 0;
        reports::ListRow row;
        row.kind = links ? reports::RowKind::Link : reports::RowKind::Song;
        row.itemNumber = item.itemNumber;
        // The second value of each pair is the sort value. Title, artist and category leave it
        // empty and sort by their text.
        row.cells = {{QString::number(item.itemNumber), item.itemNumber},
                     {item.title, {}},
                     {item.artist, {}},
                     {item.category, {}},
                     {played ? QString::number(item.plays) : QString(), item.plays},
                     {played ? vbrt::FormatDate(item.firstPlay, playFormat) : QString(), item.firstPlay},
                     {played ? vbrt::FormatDate(item.lastPlay, playFormat) : QString(), item.lastPlay}};
        AddListRow(row);
    }
    EndList();
    return m_listModel->rowCount() > 0;
}
