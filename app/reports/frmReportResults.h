#pragma once
// The Report Results window: the one window in which the schedule and item reports show what they
// found, either as a list (a tree view over a list model, one row per item) or as a grid (a table
// view over a table model, one row per day or hour). A caller makes a fresh window, sets its range
// and caption, shows it and runs one report on it; every report fills the window once through the
// members below, and the window does the rest: its layout, sorting the list by a column, opening
// the song card, link card or schedule viewer behind a row on a double click, and printing the
// list (through cPrinting) or the grid (on the printer itself) from the main window's print
// command. Each run leaves one more window open until the user closes it.
//
// Rows carry what the window acts on in model roles, never in their shown text: a list row its
// kind and item number, a grid row its day number and hour, and any cell the value it sorts by
// (a count, a day number, a time in seconds), so shown dates are never read back.

#include "app/common/ChildWindowCommands.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/scheduling/frmScheduleLinks.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class ReportPrinter;
class QStandardItemModel;
class QTableView;
class QTreeView;
class WindowSizeLimiter;

namespace reports {

// The model roles of the results models (all on Qt::UserRole and up).
enum ResultRole : int {
    // On any cell: the value the column sorts by (a number or a text); a cell without one sorts
    // by its shown text.
    SortValueRole = 0x0100 + 1,
    // On column 0 of a list row: its RowKind (an int) and its item number (int32_t).
    RowKindRole,
    ItemNumberRole,
    // On column 0 of a grid row: its day number (int32_t, 0 = the row opens nothing) and its hour
    // (int16_t 0 to 23).
    DayRole,
    HourRole,
    // On a column's heading (the model's horizontal header): its key ("ID", "TITLE", ...).
    ColumnKeyRole,
};

// What a list row is: a song or a link, whose card a double click opens; an item that is a link
// when the list is one of links (BeginList's links) and a song otherwise (a list whose rows are
// not one per item, such as tested items); or a row that opens nothing.
enum class RowKind { Song, Link, Item, Other };

// A list column: its key, heading, width in twips (0 hides it; hidden columns are not printed)
// and alignment.
struct ListColumn {
    QString key;
    QString heading;
    int32_t width = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// One cell: the shown text and, where the text would not sort as text, the value to sort by.
struct Cell {
    QString text;
    QVariant sortValue;
};

struct ListRow {
    RowKind kind = RowKind::Other;
    int32_t itemNumber = 0;
    std::vector<Cell> cells; // one per column, in column order (missing cells are empty)
};

// A grid column: heading, width in twips (0 hides it) and alignment.
struct GridColumn {
    QString heading;
    int32_t width = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

// A grid row: the day and hour a double click opens in the schedule viewer (day 0: nothing), the
// cells in column order, and its height in lines of text (a row of several reason lines).
struct GridRow {
    int32_t day = 0;
    int16_t hour = 0;
    std::vector<QString> cells;
    int lines = 1;
};

// What a double click on a row opens.
struct RowTarget {
    enum class Kind { Nothing, SongCard, LinkCard, ScheduleViewer };
    Kind kind = Kind::Nothing;
    int32_t number = 0; // the item number, or the day number for the schedule viewer
    int16_t hour = 0;   // the hour for the schedule viewer
};

// The hourglass pointer while a report fills the window (also when it fails).
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace reports

class frmReportResults : public QWidget, public ChildWindowCommands, public iScheduleWarningsReport {
    Q_OBJECT
public:
    explicit frmReportResults(QWidget* parent = nullptr);
    ~frmReportResults() override;

    // A new window, loaded, deleting itself when closed; not shown yet.
    static frmReportResults* MakeNew();

    // The range a report covers: two day-and-seconds halves (set before a report runs).
    int32_t StartDate = 0;
    float StartTime = 0;
    int32_t EndDate = 0;
    float EndTime = 0;
    GeneralFunctions::DateTimePair StartPair() const { return {StartDate, StartTime}; }
    GeneralFunctions::DateTimePair EndPair() const { return {EndDate, EndTime}; }

    QString Caption() const;
    QString Description() const;

    enum class Mode { None, List, Grid };
    Mode CurrentMode() const { return m_mode; }

    // Filling a list: BeginList puts the window in list mode with these columns (the previous ones
    // and rows cleared); stretchColumn (0-based, -1 for none) takes the width the others leave;
    // links says whether rows of kind Item are links (else songs).
    // Rows are added in order; EndList restores the pointer and lays the widths out.
    void BeginList(const std::vector<reports::ListColumn>& columns, int stretchColumn, bool links);
    void AddListRow(const reports::ListRow& row);
    void EndList();
    // Filling a grid: BeginGrid puts the window in grid mode with these columns, no fixed columns
    // and only the headings; AddGridRow adds a row at the end; EndGrid selects row 1 (when there
    // is one) across all columns and scrolls to it.
    void BeginGrid(const std::vector<reports::GridColumn>& columns);
    void AddGridRow(const reports::GridRow& row);
    void EndGrid();
    // Grid lines in the list (the program's DisplayGridLines).
    void SetListGridLines(bool on);

    // The models and views (tests and reports read them).
    QStandardItemModel* ListModel() const { return m_listModel; }
    QStandardItemModel* GridModel() const { return m_gridModel; }
    QTreeView* ListView() const { return m_list; }
    QTableView* GridView() const { return m_grid; }
    bool LinkResults() const { return m_linkResults; }
    int StretchColumn() const { return m_stretchColumn; }

    // The column of a list heading key, or -1.
    int ListColumnOfKey(const QString& key) const;
    // Sorting as a click on a list heading does: the same column again reverses the order, another
    // column keeps it. The list starts unsorted, its current column 0 ascending.
    void SortListByColumn(int column);
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    // What a double click on a list or grid row (model row numbers) opens, and opening it.
    reports::RowTarget ListRowTarget(int row) const;
    reports::RowTarget GridRowTarget(int row) const;
    void OpenListRow(int row);
    void OpenGridRow(int row);

    // ChildWindowCommands: printing from the main window's print command.
    bool CanPrint(bool& result) override;
    bool PrintInfo() override;
    // The list printout (the selected rows, or every row when none is selected, through cPrinting)
    // and the grid printout (the selected rows when the selection covers several, else all). A
    // report of no row prints nothing and says so. False when nothing was printed; the user has
    // been told either way.
    bool PrintListView();
    bool PrintGrid();

    // iScheduleWarningsReport (the schedule window's hook) and the reports of this window.
    void SetRange(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end) override;
    void SetCaption(const QString& caption) override;
    void SetDescription(const QString& description) override;
    bool RunScheduleWarningReport(float minimumHourLength, bool assumeAdBreaksFull) override;
    void ShowReport() override;
    void Unload() override;
    // The plays of every song (or link) of one category, all categories (0) or all but one, in
    // the range, with the first and last play of each on record. True when a row was listed.
    bool RunItemPlaysReport(bool links, int32_t category, bool excludeCategory);

    // The designed size, which the window's frame in the main window's area takes.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The grid printout's layout on the printer (twips).
    struct GridLayout {
        double leftMargin = 0;
        double rightEdge = 0;
        double columnsLeft = 0;
        double headerTop = 0;
        // Each grid column's left edge, width and heading lines on paper (width 0: not printed),
        // whether its values wrap, and the sizes of the headings' and the cells' fonts.
        std::vector<double> columnX;
        std::vector<double> columnWidth;
        std::vector<QStringList> headings;
        std::vector<bool> wraps;
        int headingLines = 1;
        double headingPoints = 14;
        double valuePoints = 12;
    };
    std::vector<int> gridRowsToPrint() const;
    static void nothingToPrint();
    void drawPrintHeader(ReportPrinter& printer, GridLayout& layout) const;
    void layOut();
    void layOutList();
    void setMode(Mode mode);

    QLabel* m_description = nullptr;
    QWidget* m_results = nullptr;
    QTreeView* m_list = nullptr;
    QTableView* m_grid = nullptr;
    QStandardItemModel* m_listModel = nullptr;
    QStandardItemModel* m_gridModel = nullptr;
    WindowSizeLimiter* m_sizeLimiter = nullptr;
    Mode m_mode = Mode::None;
    int m_stretchColumn = -1;
    bool m_linkResults = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int32_t> m_listWidths;    // twips
    std::vector<int> m_listContentWidths; // pixels
    std::vector<int32_t> m_gridWidths;    // twips
    std::vector<Qt::Alignment> m_alignments;
    std::vector<Qt::Alignment> m_gridAlignments;
};
