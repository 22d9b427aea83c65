#pragma once
// The Category Statistics window: how the songs, or the links, of the open station are spread
// over their categories and, inside each category, over the values of one chosen property (type,
// gender, media or the first value of a characteristic). A grid holds one row per category with
// its item count and one column per value, each cell a count and its percentage, then a column of
// the other values and a totals row; beside it one pie chart compares the categories and a second
// splits the category row the user is on. The counts come from CategoryStatistics::Compute; the
// window only reads the database. One such window is open at a time (the main window's menu opens
// it or brings it to the front).
//
// The pies are drawn by the chart module (PieChart.h), loaded when the first window opens. Without
// it the window works all the same, each chart area saying in place of its pie why it is missing.
//
// The grid's own headers are the designed header row and column: the horizontal header holds the
// value captions ("Count", the values, "Other"), the vertical header the category descriptions and
// "Totals", and the corner "Cat / Type>". CellText and the other grid readers take the designed
// coordinates: row 0 the header row, rows 1 to 32 the categories, row 33 the totals; column 0 the
// header column, column 1 the count, columns 2 to 33 the values 1 to 32, column 34 "Other".

#include "app/library/CategoryStatistics.h"
#include "app/library/PieChart.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QTableWidget;
class WindowSizeLimiter;

class frmCategoryStatistics : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTotalsRow = CategoryStatistics::kCategories + 1; // 33
    static constexpr int kOtherColumn = CategoryStatistics::kValues + 2;   // 34

    // Loads the window: the statistics types of the open database, then the first rebuild (songs,
    // the first type).
    explicit frmCategoryStatistics(QWidget* parent = nullptr);
    ~frmCategoryStatistics() override;

    // The size the window opens at.
    QSize sizeHint() const override;

    // The program's maker: a new window that deletes itself when closed.
    static frmCategoryStatistics* MakeNew();

    // Rebuilds the counts, the grid and both charts for the current choices; the summary chart
    // follows the current row, which a rebuild puts on the first shown category. A failure is
    // reported once and the last counts stay shown.
    void DisplayStatistics();

    // The counts of the last rebuild.
    const CategoryStatistics::Statistics& Statistics() const { return m_stats; }
    bool IsSongs() const { return m_stats.IsSongs; }
    int32_t TotalItems() const { return m_stats.TotalItems; }

    // The grid in its designed coordinates (see above). A cell's text keeps its CR LF.
    QString CellText(int row, int column) const;
    QColor CellBackground(int row, int column) const;
    bool CellBold(int row, int column) const;
    bool RowShown(int row) const;
    bool ColumnShown(int column) const;
    // The designed row of the grid's current cell (0 when none).
    int CurrentRow() const;
    // Makes a cell current as the user's click does; a row outside 1 to 33 or a column outside 1
    // to 34 does nothing.
    void EnterCell(int row, int column);

    // The slices of a chart as it shows them: value, label and colour, in order.
    using Slice = PieChart::Slice;
    std::vector<Slice> AllCategoriesSlices() const;
    std::vector<Slice> CategorySummarySlices() const;
    bool SummaryShown() const;
    // A chart drawn into an image of its area's size.
    QImage AllCategoriesImage() const;
    QImage CategorySummaryImage() const;

    QLabel* lblDescription = nullptr;
    QComboBox* comboSongsLinks = nullptr;
    QLabel* lblColumnsDesc = nullptr;
    QComboBox* comboColumns = nullptr;
    QFrame* picReport = nullptr;
    QTableWidget* grdCategories = nullptr;
    QLabel* lblCorner = nullptr;
    QFrame* picAllCategories = nullptr;
    QLabel* pnlAllCategories = nullptr;
    // The charts: the views the chart module made, or, when it cannot be loaded, a label saying
    // why in each one's place.
    QWidget* chartAllCategories = nullptr;
    QFrame* picCategorySummary = nullptr;
    QLabel* pnlCategorySummary = nullptr;
    QWidget* chartCategorySummary = nullptr;
    WindowSizeLimiter* HWndGrab1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void comboSongsLinks_Click();
    void comboColumns_Click();
    void grdCategories_EnterCell();
    void Form_Resize();
    void picReport_Resize();
    void FillAllCategoriesChart();
    void FillCategorySummaryChart();
    // Writes the grid from m_stats.
    void writeGrid();
    // The widths of the header column and of the shown columns: their designed twips, or what
    // their texts need.
    void fitColumns();
    void placeCorner();
    // The room the chart areas need: the width for a pie and its legend, and each area's height
    // for its legend's lines.
    struct ChartRoom {
        int Width = 0;
        int AllHeight = 0;
        int SummaryHeight = 0;
    };
    ChartRoom chartRoom() const;
    void closeWindow();
    static QImage chartImage(QWidget* view);

    CategoryStatistics::Statistics m_stats;
    bool m_rebuilding = false; // the grid's tag: "1" from the start of a rebuild to its end
    bool m_placedOnce = false;
    QSize m_openSize;
    int m_topLineWidth = 0;
};
