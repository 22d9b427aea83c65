#pragma once
// Prints the contents of a list view (a QTreeView over a model with column headers) as a paged
// table: a bold, underlined title, a bold header row with a rule under it, then one line per row,
// with the list view's column widths scaled to fill the page. Continuation pages start with the
// header row at the top. The owner adjusts the printing through four signals, connected directly
// (their reference arguments are read back):
// - CheckColWidth once per column before the layout (a width of 0 or less leaves the column out);
// - CheckPrintRow once for every row (the answer decides whether it is printed);
// - PrintProgress before each printed row, and once with 100 at the end;
// - CheckPrintCell for every cell of a printed row whose column is printed.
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

    // The layout of the last (or current) printing, for callers that place things beside it.
    double Scale() const { return m_scale; }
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

    void layOut(QTreeView* listView, const QString& title, bool selectedOnly);
    void printHeaderRow();
    void print(const QString& text, bool lineBreak);
    void lineBreak();
    double lineHeight() const;
    void sendDocument();

    QPrinter* m_givenPrinter = nullptr;
    QPrinter* m_device = nullptr; // the printer of the printing being laid out

    // The state of one printing.
    QTreeView* m_listView = nullptr;
    bool m_printing = false;
    QString m_lastError;
    std::array<int32_t, kMaxColumns + 1> m_colWidth{};
    std::array<double, kMaxColumns + 1> m_colLeft{};
    int m_columns = 0;
    int32_t m_rowsPrinted = 0;
    int64_t m_totalWidth = 0;
    double m_scale = 0;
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
