/*
 * Shows how the songs or links of the station database spread over the categories, as a grid of
 * counts and percentages with two pie charts beside it. A change in either list at the top runs
 * DisplayStatistics, which counts into m_stats and then rewrites the grid, lays out the report and
 * fills both charts from it. Moving to another grid cell refills just the summary chart, for the
 * category of that row. The window's own row and column numbers start at 0 for the headers, so
 * they are one higher than the table's indexes. Layout follows the data as well as the window
 * size, because chartRoom measures the captions held in m_stats.
 */
#include "app/library/frmCategoryStatistics.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/PieChart.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

using namespace CategoryStatistics;

namespace {

// Designed places and sizes, in twips.
constexpr int kMargin = 60;
constexpr int kDesignWidth = 8700;
constexpr int kDesignHeight = 5940;
// The least width and height a chart area asks for, whatever its legend needs.
constexpr int kChartSide = 2595;
constexpr int kChartGap = 45; // between the two chart areas (tops 60 and 2700)
// The narrowest a grid column or the header column may be; fitColumns widens them from here.
constexpr int kColumnTwips = 1000;
// Room for the pie itself beside its legend, in twips.
constexpr int kPieTwips = 2400;

// Measures are kept in twips, 1/1440 inch, and turned into pixels at the point of use; at 96 dpi
// 15 twips make a pixel, so 60 become 4.
int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}
int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}

QColor colourOf(int32_t number)
{
    return QColor(GeneralFunctions::ColourRed(number), GeneralFunctions::ColourGreen(number),
                  GeneralFunctions::ColourBlue(number));
}

// Black text on light colours, white on dark ones.
QColor textOn(const QColor& back)
{
    // The weights follow how bright the eye finds each colour. Pure yellow gives 0.299 * 255 +
    // 0.587 * 255, about 226, and gets black text; pure blue gives about 29 and gets white.
    const double luminance = 0.299 * back.red() + 0.587 * back.green() + 0.114 * back.blue();
    return luminance < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

// The count texts part their two lines with "\r\n", while a table cell gets a plain "\n". CellText
// turns it back, so the two must change together.
QString shown(const QString& cellText)
{
    QString text = cellText;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The order matters: the controls are built first, Form_Load fills and measures them, and the
// signals are connected after that, so the first fill does not set off the handlers. The event
// filters come last because they go to the children that exist at that moment.
frmCategoryStatistics::frmCategoryStatistics(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCategoryStatistics"));
    setWindowTitle(QStringLiteral("Category Statistics"));
    QPalette back = palette();
    // Child widgets inherit this colour, so the grid and the chart areas below set window colours
    // of their own.
    back.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(back);
    setAutoFillBackground(true);

    lblDescription = new QLabel(QStringLiteral("Display Statistics from:"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    comboSongsLinks = new QComboBox(this);
    comboSongsLinks->setObjectName(QStringLiteral("comboSongsLinks"));
    comboSongsLinks->addItems({QStringLiteral("Songs"), QStringLiteral("Links")});
    lblColumnsDesc = new QLabel(QStringLiteral("Statistics Type:"), this);
    lblColumnsDesc->setObjectName(QStringLiteral("lblColumnsDesc"));
    comboColumns = new QComboBox(this);
    comboColumns->setObjectName(QStringLiteral("comboColumns"));

    picReport = new QFrame(this);
    picReport->setObjectName(QStringLiteral("picReport"));
    picReport->setFrameShape(QFrame::StyledPanel);
    picReport->setFrameShadow(QFrame::Sunken);

    grdCategories = new QTableWidget(picReport);
    grdCategories->setObjectName(QStringLiteral("grdCategories"));
    grdCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCategories->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdCategories->setWordWrap(false);
    grdCategories->horizontalHeader()->setSectionsClickable(false);
    grdCategories->horizontalHeader()->setHighlightSections(false);
    grdCategories->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdCategories->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdCategories->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdCategories->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdCategories->verticalHeader()->setHighlightSections(false);
    grdCategories->setCornerButtonEnabled(false);
    // The grid and the chart areas keep the ordinary colours inside the light blue window.
    QPalette ordinary = QApplication::palette();
    // Setting the brush to the value it already has is not idle: it marks the role as set
    // explicitly, and without that mark the grid would take the light blue from its parent.
    ordinary.setBrush(QPalette::Window, ordinary.window());
    grdCategories->setPalette(ordinary);
    // The table offers no text for its top left corner, so a label lies over it. placeCorner keeps
    // it in position, and it lets mouse events through to the grid.
    lblCorner = new QLabel(QStringLiteral("Cat / Type>"), grdCategories);
    lblCorner->setObjectName(QStringLiteral("lblCorner"));
    lblCorner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblCorner->setIndent(px(60));
    lblCorner->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Builds one chart area and returns its frame, handing the caption and the chart back through
    // label and view. The view is either a real chart or the label with the reason; both get the
    // same object name and are later filled, shown and placed through the same pointer.
    const auto makeArea = [this](const char* area, const char* caption, const char* panel, const char* chart,
                                 QLabel*& label, QWidget*& view) {
        auto* frame = new QFrame(picReport);
        frame->setObjectName(QString::fromLatin1(area));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setAutoFillBackground(true);
        QPalette white = frame->palette();
        white.setColor(QPalette::Window, Qt::white);
        frame->setPalette(white);
        label = new QLabel(QString::fromLatin1(caption), frame);
        label->setObjectName(QString::fromLatin1(panel));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        label->setAutoFillBackground(true);
        QPalette face = label->palette();
        face.setColor(QPalette::Window, ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace));
        label->setPalette(face);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        QString why;
        view = PieChart::MakeView(frame, &why);
        if (!view) {
            // Without the chart module the area says why in place of its pie.
            auto* reason = new QLabel(QStringLiteral("The charts cannot be shown: ") + why, frame);
            // The reason is shown as it stands, so characters that look like markup are not read
            // as such.
            reason->setTextFormat(Qt::PlainText);
            reason->setWordWrap(true);
            reason->setAlignment(Qt::AlignCenter);
            reason->setMargin(px(90));
            reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
            view = reason;
        }
        view->setObjectName(QString::fromLatin1(chart));
        return frame;
    };
    picAllCategories = makeArea("picAllCategories", "All Categories", "pnlAllCategories", "chartAllCategories",
                                pnlAllCategories, chartAllCategories);
    picCategorySummary = makeArea("picCategorySummary", "Category Summary", "pnlCategorySummary",
                                  "chartCategorySummary", pnlCategorySummary, chartCategorySummary);

    // The limits are in twips. The greatest height is not fixed here: Form_Load and the first
    // showEvent take it from the main window's area, so the limiter must exist before Form_Load
    // runs.
    HWndGrab1 = new WindowSizeLimiter(this);
    HWndGrab1->SetMinWidth(8500);
    HWndGrab1->SetMinHeight(6300);
    HWndGrab1->SetMaxWidth(32000);

    Form_Load();

    connect(comboSongsLinks, &QComboBox::currentIndexChanged, this, [this](int) { comboSongsLinks_Click(); });
    connect(comboColumns, &QComboBox::currentIndexChanged, this, [this](int) { comboColumns_Click(); });
    connect(grdCategories, &QTableWidget::currentCellChanged, this,
            [this](int, int, int, int) { grdCategories_EnterCell(); });

    // The window sees every key before its controls.
    installEventFilter(this);
    // The search goes down through all levels, so inner widgets such as the grid's viewport are
    // covered too. A control created after this loop would need the filter installed separately
    // for Escape to work in it.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

frmCategoryStatistics::~frmCategoryStatistics() = default;

// The size worked out at the end of Form_Load, so a container that asks for a preferred size gets
// the opening size.
QSize frmCategoryStatistics::sizeHint() const
{
    return m_openSize;
}

frmCategoryStatistics* frmCategoryStatistics::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmCategoryStatistics>();
}

// Fills the lists, lays out the top line, makes the first count and derives the opening size from
// its result. The steps build on each other: the report's top edge comes from the top line, and
// the opening size needs the column widths and captions of the count.
void frmCategoryStatistics::Form_Load()
{
    if (QMdiArea* area = State().MainMdiArea)
        HWndGrab1->SetMaxHeight(static_cast<int32_t>(ui::PixelsToTwipsY(area->viewport()->height())));

    grdCategories->setColumnCount(1);
    grdCategories->setRowCount(0);
    grdCategories->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Count")));
    grdCategories->setColumnWidth(0, px(kColumnTwips));
    grdCategories->verticalHeader()->setMinimumWidth(px(kColumnTwips));

    pnlCategorySummary->hide();
    chartCategorySummary->hide();

    {
        // Clearing, adding and choosing would each change the current index, so signals are held
        // back; the first count is the single call to comboSongsLinks_Click below. Each entry
        // carries its type code as item data, which DisplayStatistics reads.
        const QSignalBlocker blocker(comboColumns);
        comboColumns->clear();
        if (const clsSVDatabase* database = ProgramDatabase())
            for (const StatisticsType& type : OfferedTypes(*database))
                comboColumns->addItem(type.Text, type.Code);
        else
            comboColumns->addItem(QStringLiteral("Type"), scType);
        comboColumns->setCurrentIndex(0);
    }

    // The top line: each control at its designed place or, where the one before it needed more
    // room, just after it.
    int x = 0;
    // Each control with its designed left edge and width in twips; a width of 0 means the size
    // hint decides. At 15 twips a pixel the first list starts at 116 and is 77 wide, so with the
    // gap of 7 the next label may start at its designed 200. If the list needs 90, the label moves
    // to 116 + 90 + 7 = 213.
    const std::array<std::pair<QWidget*, std::pair<int, int>>, 4> line = {{
        {lblDescription, {60, 0}},
        {comboSongsLinks, {1740, 1155}},
        {lblColumnsDesc, {3000, 0}},
        {comboColumns, {4200, 1815}},
    }};
    int bottom = 0;
    for (const auto& [control, place] : line) {
        const int left = std::max(px(place.first), x);
        const QSize hint = control->sizeHint();
        const int width = std::max(place.second > 0 ? px(place.second) : 0, hint.width());
        control->setGeometry(left, py(60), width, hint.height());
        x = left + width + px(105);
        bottom = std::max(bottom, control->geometry().bottom());
    }
    const int height = comboColumns->height();
    // The labels take the top and height of the list boxes, so their texts, centred vertically by
    // default, line up with the texts in the boxes.
    for (QLabel* label : {lblDescription, lblColumnsDesc})
        label->setGeometry(label->x(), comboColumns->y(), label->width(), height);
    // Form_Resize keeps this top edge and changes the other three, so it is settled here once.
    picReport->move(px(kMargin), std::max(py(420), bottom + py(60)));

    m_topLineWidth = x;

    {
        const QSignalBlocker blocker(comboSongsLinks);
        comboSongsLinks->setCurrentIndex(0);
    }
    // This has to come before the measuring below: it fills m_stats, which chartRoom reads, and
    // sets the column widths that are added up.
    comboSongsLinks_Click();

    // The window opens wide and high enough for the grid's columns, every one shown whole, and
    // both charts with their legends, within the main window's area.
    const ChartRoom need = chartRoom();
    int grid = 2 * grdCategories->frameWidth() + grdCategories->verticalHeader()->width() +
               grdCategories->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < grdCategories->columnCount(); ++column)
        if (!grdCategories->isColumnHidden(column))
            grid += grdCategories->columnWidth(column);
    QSize open(std::max({px(kDesignWidth), m_topLineWidth, px(4 * kMargin) + grid + need.Width}),
               std::max(py(kDesignHeight), picReport->y() + 2 * picReport->frameWidth() + py(3 * kMargin + kChartGap) +
                                               need.AllHeight + need.SummaryHeight));
    // Some room is held back for the window's frame and surroundings. The size is cut to the rest
    // only when that exceeds the designed size both ways; in a smaller main window the full
    // computed size stands.
    if (QMdiArea* area = State().MainMdiArea) {
        const QSize room = area->viewport()->size() - QSize(px(300), py(600));
        if (room.width() > px(kDesignWidth) && room.height() > py(kDesignHeight))
            open = open.boundedTo(room);
    }
    m_openSize = open;
    resize(m_openSize);
}

void frmCategoryStatistics::comboSongsLinks_Click()
{
    DisplayStatistics();
}

void frmCategoryStatistics::comboColumns_Click()
{
    DisplayStatistics();
}

// Counts into a local value first, so a failed count leaves m_stats, the grid and the charts as
// they were. With no entry chosen, Songs and the type code scType are taken.
void frmCategoryStatistics::DisplayStatistics()
{
    ui::BusyPointer busy;
    const bool songs = comboSongsLinks->currentIndex() <= 0;
    const int32_t code = comboColumns->currentIndex() >= 0 ? comboColumns->currentData().toInt() : scType;
    CategoryStatistics::Statistics counted;
    try {
        const clsSVDatabase* database = ProgramDatabase();
        // A missing database is raised as an error so that it goes through the same report as a
        // count that fails.
        if (!database)
            vbrt::Raise(vbrt::errObjectNotSet);
        counted = Compute(*database, songs, code);
    } catch (const vbrt::VbError& e) {
        busy.Restore();
        GeneralFunctions::ReportError(QStringLiteral("displaying the Category Statistics"), e.number(), false);
        vbrt::Err().Clear();
        return;
    }
    m_stats = counted;

    // Rewriting the grid and choosing a cell raise currentCellChanged. The flag makes
    // grdCategories_EnterCell ignore it, which would otherwise fill the chart from a half-written
    // grid and take the focus from the list the user is working in.
    m_rebuilding = true;
    grdCategories->setUpdatesEnabled(false);
    writeGrid();
    // Category c sits in table row c - 1, so a first shown category of 3 selects row 2. With no
    // category shown the current cell is cleared, and the summary chart then hides itself.
    const int first = m_stats.FirstShownCategory();
    if (first > 0)
        grdCategories->setCurrentCell(first - 1, 0);
    else
        grdCategories->setCurrentCell(-1, -1);
    // Laid out again although the window kept its size, since new captions and counts change the
    // room the legends need.
    picReport_Resize();
    grdCategories->setUpdatesEnabled(true);
    m_rebuilding = false;

    // The cell signals were ignored during the rebuild, so both charts are filled here, after the
    // current row is settled.
    FillAllCategoriesChart();
    FillCategorySummaryChart();
}

// Every category and value keeps a fixed place, and those not in use are hidden rather than left
// out. The row number therefore equals the category number, which CurrentRow and
// CategorySummarySlices rely on. Column 0 holds the count, column v the value v, and the last
// column the other values.
void frmCategoryStatistics::writeGrid()
{
    QTableWidget* grid = grdCategories;
    grid->clearContents();
    grid->setRowCount(kTotalsRow);
    grid->setColumnCount(kOtherColumn);
    const int32_t divisor = m_stats.ItemDivisor();

    const auto header = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        return item;
    };
    const auto colour = [](QTableWidgetItem* item, int32_t number) {
        const QColor back = colourOf(number);
        item->setBackground(back);
        item->setForeground(textOn(back));
    };
    // The table takes ownership of the item and deletes the one it replaces.
    const auto cell = [grid](int row, int column, const QString& text, bool bold) {
        auto* item = new QTableWidgetItem(shown(text));
        item->setTextAlignment(Qt::AlignCenter);
        if (bold) {
            QFont font = grid->font();
            font.setBold(true);
            item->setFont(font);
        }
        grid->setItem(row, column, item);
    };

    // The header row: "Count", the value captions in their colours, "Other".
    grid->setHorizontalHeaderItem(0, header(QStringLiteral("Count")));
    for (int v = 1; v <= kValues; ++v) {
        const Heading& h = m_stats.Values[static_cast<size_t>(v)];
        QTableWidgetItem* item = header(h.Shown ? h.Caption : QString());
        if (h.Coloured)
            colour(item, h.Colour);
        grid->setHorizontalHeaderItem(v, item);
        // Set for shown columns too, so that a column hidden under the previous statistics type
        // comes back.
        grid->setColumnHidden(v, !h.Shown);
    }
    grid->setHorizontalHeaderItem(kOtherColumn - 1, header(QStringLiteral("Other")));

    // A category row and the totals row have room for the count and its percentage.
    const int lines = grid->fontMetrics().height() + grid->fontMetrics().lineSpacing() + py(90);
    const int rowHeight = std::max(2 * grid->horizontalHeader()->sizeHint().height(), lines);

    for (int c = 1; c <= kCategories; ++c) {
        const int row = c - 1;
        const Heading& h = m_stats.Categories[static_cast<size_t>(c)];
        QTableWidgetItem* item = header(h.Shown ? h.Caption : QString());
        if (h.Shown)
            colour(item, h.Colour);
        grid->setVerticalHeaderItem(row, item);
        grid->setRowHidden(row, !h.Shown);
        if (!h.Shown)
            continue;
        grid->setRowHeight(row, rowHeight);
        const CategoryCount& counts = m_stats.CategoryCounts[static_cast<size_t>(c)];
        // The category's total is measured against the whole, but the cells after it against this
        // total: a value with 10 of a category's 40 items is passed as 10 of 40.
        cell(row, 0, CountText(counts.Total, divisor), false);
        for (int v = 0; v <= kValues; ++v) {
            const int32_t n = counts.Counts[static_cast<size_t>(v)];
            // Index 0 counts the other values. Table column 0 is already taken by the total, so
            // they go to the last column.
            const int column = v == 0 ? kOtherColumn - 1 : v;
            // A zero count leaves the cell blank, and the total is checked before it is used to
            // divide by.
            cell(row, column, n >= 1 && counts.Total >= 1 ? CountText(n, counts.Total) : QString(), false);
        }
    }

    // The totals row, every cell bold.
    const int totals = kTotalsRow - 1;
    QTableWidgetItem* totalsHeader = header(QStringLiteral("Totals"));
    QFont bold = grid->font();
    bold.setBold(true);
    totalsHeader->setFont(bold);
    grid->setVerticalHeaderItem(totals, totalsHeader);
    grid->setRowHidden(totals, false);
    grid->setRowHeight(totals, rowHeight);
    // The percentage here is fixed text; the other totals are worked out by CountText, and unlike
    // the category cells they are written even when zero.
    cell(totals, 0, QString::number(m_stats.TotalItems) + QStringLiteral("\r\n(100%)"), true);
    for (int v = 0; v <= kValues; ++v) {
        const int column = v == 0 ? kOtherColumn - 1 : v;
        cell(totals, column, CountText(m_stats.ColumnTotals[static_cast<size_t>(v)], divisor), true);
    }
    // Must follow the last cell and header, because the widths are measured from their texts.
    fitColumns();
}

void frmCategoryStatistics::fitColumns()
{
    QTableWidget* grid = grdCategories;
    QHeaderView* top = grid->horizontalHeader();
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        // QTableView makes sizeHintForColumn protected while the base class has it public, hence
        // the cast; the call is virtual and still reaches the table's own measuring.
        const int needed = std::max(top->sectionSizeHint(column),
                                    static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column));
        grid->setColumnWidth(column, std::max(px(kColumnTwips), needed));
    }
    // The header column: as wide as its longest text (the bold totals among them) and the corner's.
    QHeaderView* side = grid->verticalHeader();
    const int margin = 2 * side->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, side) + px(60);
    int width = std::max(px(kColumnTwips), lblCorner->sizeHint().width() + margin);
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->verticalHeaderItem(row);
        if (grid->isRowHidden(row) || !item)
            continue;
        // Measured with each item's own font, since the bold totals header is wider than the same
        // text in the grid's font.
        width = std::max(width, QFontMetrics(item->font()).horizontalAdvance(item->text()) + margin);
    }
    side->setFixedWidth(width);
}

// Depends on the header's current width and height, so it runs after fitColumns has set them, by
// way of picReport_Resize, and again when the grid is resized.
void frmCategoryStatistics::placeCorner()
{
    const int frame = grdCategories->frameWidth();
    lblCorner->setGeometry(frame, frame, grdCategories->verticalHeader()->width(),
                           grdCategories->horizontalHeader()->height());
    lblCorner->raise();
}

// The current row in the window's numbering: 0 when no cell is chosen, the category number on a
// category row, kTotalsRow on the totals.
int frmCategoryStatistics::CurrentRow() const
{
    const int row = grdCategories->currentRow();
    return row < 0 ? 0 : row + 1;
}

// Takes the window's numbers, where 1 is the first row or column under the headers; anything
// outside the grid is ignored. A real change of cell then refills the summary chart through the
// table's signal.
void frmCategoryStatistics::EnterCell(int row, int column)
{
    if (row < 1 || row > kTotalsRow || column < 1 || column > kOtherColumn)
        return;
    grdCategories->setCurrentCell(row - 1, column - 1);
}

void frmCategoryStatistics::grdCategories_EnterCell()
{
    if (m_rebuilding)
        return;
    FillCategorySummaryChart();
    grdCategories->setFocus();
}

// Shown categories without items are handed over as well, with a value of 0.
std::vector<frmCategoryStatistics::Slice> frmCategoryStatistics::AllCategoriesSlices() const
{
    std::vector<Slice> slices;
    for (int c = 1; c <= kCategories; ++c) {
        const Heading& h = m_stats.Categories[static_cast<size_t>(c)];
        if (h.Shown)
            slices.push_back({static_cast<double>(m_stats.CategoryCounts[static_cast<size_t>(c)].Total),
                              h.Caption.trimmed(), colourOf(h.Colour)});
    }
    return slices;
}

std::vector<frmCategoryStatistics::Slice> frmCategoryStatistics::CategorySummarySlices() const
{
    std::vector<Slice> slices;
    const int row = CurrentRow();
    // No cell chosen and the totals row both give no slices, as neither stands for a category;
    // past this check the row serves directly as the category number.
    if (row < 1 || row >= kTotalsRow)
        return slices;
    const CategoryCount& counts = m_stats.CategoryCounts[static_cast<size_t>(row)];
    for (int v = 1; v <= kValues; ++v) {
        const Heading& h = m_stats.Values[static_cast<size_t>(v)];
        // A value without a colour of its own passes an invalid QColor, which leaves the choice to
        // the chart.
        if (h.Shown)
            slices.push_back({static_cast<double>(counts.Counts[static_cast<size_t>(v)]), h.Caption.trimmed(),
                              h.Coloured ? colourOf(h.Colour) : QColor()});
    }
    // The other values, in the chart's own colour for that slice.
    slices.push_back({static_cast<double>(counts.Counts[0]), QStringLiteral("Other"), QColor()});
    return slices;
}

void frmCategoryStatistics::FillAllCategoriesChart()
{
    chartAllCategories->setUpdatesEnabled(false);
    PieChart::Fill(chartAllCategories, AllCategoriesSlices());
    chartAllCategories->setUpdatesEnabled(true);
}

void frmCategoryStatistics::FillCategorySummaryChart()
{
    const int row = CurrentRow();
    // The hidden row check covers a current cell on a category that is not in use. The caption and
    // chart are hidden, but their frame stays, so the layout does not jump.
    if (row < 1 || row >= kTotalsRow || grdCategories->isRowHidden(row - 1)) {
        chartCategorySummary->hide();
        pnlCategorySummary->hide();
        return;
    }
    chartCategorySummary->show();
    pnlCategorySummary->show();
    chartCategorySummary->setUpdatesEnabled(false);
    PieChart::Fill(chartCategorySummary, CategorySummarySlices());
    PieChart::SetTitle(chartCategorySummary, m_stats.Categories[static_cast<size_t>(row)].Caption.trimmed());
    chartCategorySummary->setUpdatesEnabled(true);
}

// Asks isHidden rather than isVisible, because isVisible would also be false while the window
// itself is not yet on screen.
bool frmCategoryStatistics::SummaryShown() const
{
    return !chartCategorySummary->isHidden() && !pnlCategorySummary->isHidden();
}

// The widget is drawn into the image directly, so windows lying over it do not show. The fixed
// format gives callers the same pixel layout on every screen.
QImage frmCategoryStatistics::chartImage(QWidget* view)
{
    return view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage frmCategoryStatistics::AllCategoriesImage() const
{
    return chartImage(chartAllCategories);
}

QImage frmCategoryStatistics::CategorySummaryImage() const
{
    return chartImage(chartCategorySummary);
}

// Row 0 and column 0 are the headers, and 0, 0 is the corner label. A cell without an item gives
// an empty text; a totals cell stored as "250\n(100%)" comes back as "250\r\n(100%)".
QString frmCategoryStatistics::CellText(int row, int column) const
{
    QString text;
    if (row == 0 && column == 0) {
        text = lblCorner->text();
    } else if (row == 0) {
        if (const QTableWidgetItem* item = grdCategories->horizontalHeaderItem(column - 1))
            text = item->text();
    } else if (column == 0) {
        if (const QTableWidgetItem* item = grdCategories->verticalHeaderItem(row - 1))
            text = item->text();
    } else if (const QTableWidgetItem* item = grdCategories->item(row - 1, column - 1)) {
        text = item->text();
    }
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QColor frmCategoryStatistics::CellBackground(int row, int column) const
{
    const QTableWidgetItem* item = nullptr;
    if (row == 0 && column > 0)
        item = grdCategories->horizontalHeaderItem(column - 1);
    else if (column == 0 && row > 0)
        item = grdCategories->verticalHeaderItem(row - 1);
    else if (row > 0)
        item = grdCategories->item(row - 1, column - 1);
    // An invalid colour means the cell has no background of its own; the corner, which is no table
    // item, gives the same.
    if (!item || item->background().style() == Qt::NoBrush)
        return QColor();
    return item->background().color();
}

// Column headers are not looked up, so row 0 gives false.
bool frmCategoryStatistics::CellBold(int row, int column) const
{
    const QTableWidgetItem* item = nullptr;
    if (column == 0 && row > 0)
        item = grdCategories->verticalHeaderItem(row - 1);
    else if (row > 0 && column > 0)
        item = grdCategories->item(row - 1, column - 1);
    return item && item->font().bold();
}

// The header row counts as shown, and a row past the end of the table as not shown.
bool frmCategoryStatistics::RowShown(int row) const
{
    if (row == 0)
        return true;
    return row <= grdCategories->rowCount() && !grdCategories->isRowHidden(row - 1);
}

bool frmCategoryStatistics::ColumnShown(int column) const
{
    if (column == 0)
        return true;
    return column <= grdCategories->columnCount() && !grdCategories->isColumnHidden(column - 1);
}

void frmCategoryStatistics::Form_Resize()
{
    // A minimised window has no useful size, so the last layout is kept until it is restored.
    if (isMinimized())
        return;
    picReport->setGeometry(px(kMargin), picReport->y(), std::max(0, width() - px(2 * kMargin)),
                           std::max(0, height() - picReport->y() - py(kMargin)));
    picReport_Resize();
}

// Works out the width both chart areas share and the height each would like, from the captions and
// counts in m_stats. It changes nothing itself; Form_Load uses it for the opening size and
// picReport_Resize to divide the room.
frmCategoryStatistics::ChartRoom frmCategoryStatistics::chartRoom() const
{
    // Each chart area holds its caption, then its pie with the legend on its right; the legend
    // lists the slices that hold something, each name whole. Qt's charts give a legend at most
    // two fifths of the chart's width.
    const QFontMetrics legend(PieChart::LegendFont(chartAllCategories));
    int longest = legend.horizontalAdvance(QStringLiteral("Other"));
    int allLines = 0;
    for (int c = 1; c <= kCategories; ++c) {
        const Heading& h = m_stats.Categories[static_cast<size_t>(c)];
        if (!h.Shown)
            continue;
        longest = std::max(longest, legend.horizontalAdvance(h.Caption.trimmed()));
        // Lines are counted just for categories with items, while the width above takes in every
        // shown caption.
        if (m_stats.CategoryCounts[static_cast<size_t>(c)].Total > 0)
            ++allLines;
    }
    // Counts each shown value, whether or not the current category has any of it, so the height
    // does not change as the user moves from row to row.
    int summaryLines = 1; // "Other"
    for (const Heading& h : m_stats.Values) {
        if (!h.Shown)
            continue;
        longest = std::max(longest, legend.horizontalAdvance(h.Caption.trimmed()));
        ++summaryLines;
    }
    const int legendWidth = longest + legend.height() + px(450);
    ChartRoom room;
    // The last term makes two fifths of the width hold the legend. With a legend of 120 pixels and
    // a pie of 160, the sum is 280, but 120 * 5 / 2 = 300 is larger and wins.
    room.Width = std::max({px(kChartSide), px(kPieTwips) + legendWidth, legendWidth * 5 / 2});
    const int line = legend.height() + 8;
    // These distances repeat the caption placing in picReport_Resize; a change there has to be
    // made here too, or the legends lose lines.
    const int caption = py(45) + std::max(py(255), pnlAllCategories->sizeHint().height()) + py(30);
    const int frame = 2 * picAllCategories->frameWidth() + 16;
    const int title = QFontMetrics(PieChart::TitleFont(chartCategorySummary)).height() + 8;
    room.AllHeight = std::max(py(kChartSide), caption + frame + allLines * line);
    room.SummaryHeight = std::max(py(kChartSide), caption + frame + title + summaryLines * line);
    return room;
}

void frmCategoryStatistics::picReport_Resize()
{
    const QRect inner = picReport->contentsRect();
    const ChartRoom need = chartRoom();
    // The charts get what they need up to half the report, but not less than kChartSide. If they
    // need 300 pixels and kChartSide is 173, a report 1000 wide gives 300, one of 500 gives 250
    // and one of 300 gives 173.
    const int width = std::min(need.Width, std::max(px(kChartSide), inner.width() / 2));
    // The two areas share the height: each what it needs, any room left in halves, and less in
    // proportion when there is not enough.
    const int available = std::max(0, inner.height() - py(2 * kMargin + kChartGap));
    int allHeight = need.AllHeight;
    int summaryHeight = need.SummaryHeight;
    // With needs of 200 and 240, an available 500 leaves 60 over and gives 230 and 270; an
    // available 330 gives 330 * 200 / 440 = 150 and 180. The second height is the remainder in
    // both cases, so rounding loses no pixel.
    if (allHeight + summaryHeight <= available) {
        const int extra = available - allHeight - summaryHeight;
        allHeight += extra / 2;
        summaryHeight = available - allHeight;
    } else {
        allHeight = available * need.AllHeight / std::max(1, need.AllHeight + need.SummaryHeight);
        summaryHeight = available - allHeight;
    }
    const int left = inner.x() + inner.width() - width - px(kMargin);
    picAllCategories->setGeometry(left, inner.y() + py(kMargin), width, allHeight);
    // QRect's bottom is the last row inside the rectangle, so 1 is added to reach the first free
    // one.
    picCategorySummary->setGeometry(left, picAllCategories->geometry().bottom() + 1 + py(kChartGap), width,
                                    summaryHeight);
    for (auto [area, caption, view] : {std::tuple{picAllCategories, pnlAllCategories, chartAllCategories},
                                       std::tuple{picCategorySummary, pnlCategorySummary, chartCategorySummary}}) {
        const QRect room = area->contentsRect();
        const int captionHeight = std::max(py(255), caption->sizeHint().height());
        caption->setGeometry(room.x() + px(45), room.y() + py(45), room.width() - px(90), captionHeight);
        const int top = caption->geometry().bottom() + 1 + py(30);
        view->setGeometry(room.x(), top, room.width(), std::max(0, room.bottom() + 1 - top));
    }
    // The grid takes the width left of the charts, less a margin on either side, and scrolls when
    // its columns need more.
    grdCategories->setGeometry(inner.x() + px(kMargin), inner.y() + py(kMargin),
                               std::max(0, left - inner.x() - px(2 * kMargin)),
                               std::max(0, inner.height() - py(2 * kMargin)));
    placeCorner();
}

void frmCategoryStatistics::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmCategoryStatistics::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placing is done on the first show alone, so a window the user has moved stays put when it is
    // shown again. It waits for the show because the MDI subwindow is not yet the parent during
    // construction.
    if (m_placedOnce)
        return;
    m_placedOnce = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
        HWndGrab1->SetMaxHeight(static_cast<int32_t>(ui::PixelsToTwipsY(sub->mdiArea()->viewport()->height())));
        Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
    }
}

// Inside the main window the subwindow is closed, so its frame goes as well; closing it asks this
// widget to close too.
void frmCategoryStatistics::closeWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool frmCategoryStatistics::eventFilter(QObject* watched, QEvent* event)
{
    // Escape closes the window from whichever control has the focus, and returning true keeps the
    // key from that control.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeWindow();
        return true;
    }
    // The grid's headers can change size without a resize of the window, so the corner label
    // follows the grid's own events. They are passed on, as the grid needs them too.
    if (watched == grdCategories && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeCorner();
    return QWidget::eventFilter(watched, event);
}
