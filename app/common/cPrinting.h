#pragma once
// Prints the contents of a list view (a QTreeView over a model with column headers) as a paged
// table: a bold, underlined title, a bold header row with a rule under it, then the rows. The
// columns are laid out by the program's one table layout (app/common/PrintTable.h): each as wide as
// its heading and widest printed value need, the list view's widths sharing out what is left, so
// every heading and value prints whole (a long text on more lines when the page is too narrow).
// Continuation pages start with the header row at the top. The owner adjusts the printing through
// four signals, connected directly (their reference arguments are read back):
// - CheckColWidth once per column before the layout (a width of 0 or less leaves the column out);
// - CheckPrintRow once for every row (the answer decides whether it is printed);
// - CheckPrintCell for every cell of a printed row whose column is printed;
// - PrintProgress before each printed row, and once with 100 at the end.
// The rows and cells are asked for first, since the layout needs the texts printed; a NewPage asked
// for then starts the page before the next printed row.
// Rows and columns count from 1, as 32-bit numbers, so a list of any length prints.
//
// Positions are worked out in twips, as the printer's own scale, from the printer's resolution
// (its twips per device pixel) and printable area. The whole document is laid out before any of
// it is given to the printer, so a failure part-way (a handler that raises, more than 100 columns,
// no width to share out, a printer that fails) sends nothing: no half
// document reaches the printer, and a PDF file being printed to keeps its old content.

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QPrinter;
class QTreeView;

class cPrinting : public QObject {
    Q_OBJECT
public:
    explicit cPrinting(QObject* owner = nullptr);
    ~cPrinting() override;

    // The gap after every column and above every printed row, in twips.
    int32_t ColumnSpacing = 60;

    // The printer printed on: the one given (not owned), else the program's printer
    // (ProgramPrinter(): what Print Setup chose, else the default printer).
    void SetPrinter(QPrinter* printer);
    QPrinter& Printer();

    // Prints the list: its selected rows when `selectedOnly`, else all of them (CheckPrintRow has
    // the last word). True when the whole list was printed; false with GetLastError otherwise
    // (and at once, leaving the last error as it was, when no list view is given).
    bool PrintListView(QTreeView* listView, const QString& title, bool selectedOnly);
    // The description of the failure that ended the last PrintListView; empty after a success.
    QString GetLastError() const { return m_lastError; }
    // Ends the current page; the next page begins with the header row at its top. Only while a
    // list is being printed (from the signals' handlers); there is no document otherwise.
    void NewPage();

    // The printed width (twips) of a column (from 1) in the last printing; 0 for one not printed.
    int32_t PrintedWidthOfColumn(int column) const;

    static constexpr int kMaxColumns = 100;

Q_SIGNALS:
    void CheckColWidth(QTreeView* listView, int32_t column, int32_t& width);
    void CheckPrintRow(QTreeView* listView, int32_t row, bool& printIt, int32_t rowsPrinted);
    void PrintProgress(QTreeView* listView, int32_t percent, int32_t rowsPrinted);
    void CheckPrintCell(QTreeView* listView, int32_t row, int32_t column, QString& text, int32_t rowsPrinted);

private:
    // One thing drawn on a page: a text whose top left is (x, y), or a line to (x2, y2); twips.
    struct Mark {
        bool line = false;
        double x = 0;
        double y = 0;
        double x2 = 0;
        double y2 = 0;
        QString text;
        QFont font;
    };

    // A printed row: its cells' texts and boldness by column (from 1), and whether a page starts
    // before it.
    struct Row {
        std::vector<QString> texts;
        std::vector<bool> bold;
        bool newPageBefore = false;
    };

    void layOut(QTreeView* listView, const QString& title, bool selectedOnly);
    std::vector<Row> collectRows(QTreeView* listView, bool selectedOnly);
    void layOutColumns(const std::vector<Row>& rows);
    void printRow(const Row& row);
    void printHeaderRow();
    void startPage();
    void print(const QString& text, bool lineBreak);
    void lineBreak();
    double lineHeight() const;
    void sendDocument();

    QPrinter* m_givenPrinter = nullptr;
    QPrinter* m_device = nullptr; // the printer of the printing being laid out

    // The state of one printing.
    QTreeView* m_listView = nullptr;
    bool m_printing = false;
    bool m_collecting = false;
    bool m_pageAsked = false;
    QString m_lastError;
    std::array<int32_t, kMaxColumns + 1> m_colWidth{};
    std::array<double, kMaxColumns + 1> m_colLeft{};
    int m_columns = 0;
    int32_t m_rowsPrinted = 0;
    std::array<double, kMaxColumns + 1> m_printedWidth{};
    std::array<bool, kMaxColumns + 1> m_wraps{};
    std::array<QStringList, kMaxColumns + 1> m_headings{};
    int m_headingLines = 1;
    double m_headingPoints = 12;
    double m_valuePoints = 12;
    double m_leftMargin = 0;
    double m_rightEdge = 0;
    double m_textStart = 0;
    double m_headerTop = 0;
    double m_ruleY = 0;

    // The printer as the layout sees it.
    double m_tppx = 1;
    double m_tppy = 1;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    QFont m_font;
    double m_currentX = 0;
    double m_currentY = 0;
    std::vector<std::vector<Mark>> m_pages;
};
