#pragma once
// A small printer cursor for the reports that draw on the printer themselves (the results grid,
// the copyright return): positions in twips, a current position, a font size and bold, text
// widths, the widths of a table's columns (the program's one table layout), text printed with
// the line kept open or ended, lines, new pages and the page's size.
// Everything is laid out first into a list of pages; Send hands the whole document to one
// PrintJob, so a layout that fails part-way sends nothing, and a printer that fails leaves no
// half document (a PDF file printed to keeps its old content).

#include "app/common/PrintTable.h"

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QPrinter;

class ReportPrinter {
public:
    // The printer printed on (not owned); ProgramPrinter() when none is given.
    ReportPrinter();
    explicit ReportPrinter(QPrinter& printer);

    QPrinter& Printer() const { return *m_printer; }
    // Whether there is a printer that can print (a named one, or a PDF file to write).
    bool HasPrinter() const;
    // The printer's name as the user knows it.
    QString DeviceName() const;

    // Turns the page before anything is laid out (the printer keeps the orientation after Send).
    void SetOrientation(QPageLayout::Orientation orientation);

    // The printer's twips per device pixel, and its printable width and height in twips.
    double TwipsPerPixelX() const { return m_tppx; }
    double TwipsPerPixelY() const { return m_tppy; }
    double ScaleWidth() const { return m_pageWidth; }
    double PageHeight() const { return m_pageHeight; }

    // The current position (twips from the printable area's top left).
    double CurrentX = 0;
    double CurrentY = 0;

    // The font of what is printed next.
    void SetFontSize(double points);
    double FontSize() const { return m_font.pointSizeF(); }
    void SetBold(bool bold);
    bool Bold() const { return m_font.bold(); }
    void SetUnderline(bool underline);
    void SetFontName(const QString& family);
    const QFont& Font() const { return m_font; }
    // The width of a line drawn with Line, in device pixels.
    int DrawWidth = 1;

    // The width and the line height of a text in the current font (twips).
    double TextWidth(const QString& text) const;
    double TextHeight() const;
    // The longest leading part of text that fits in width twips in the current font.
    QString FitText(const QString& text, double width) const;

    // A printed table's columns, fonts and layout (app/common/PrintTable.h).
    using TableColumn = PrintTable::Column;
    using TableFonts = PrintTable::Fonts;
    using TableLayout = PrintTable::Layout;
    // Lays columns out in `width` twips, each followed by `gap`, in the current font's family.
    TableLayout LayOutTable(const std::vector<TableColumn>& columns, double width, double gap,
                            const TableFonts& fonts) const;
    // The lines a value of a table's column prints at the current font.
    QStringList ValueLines(const QString& value, double width, bool wraps) const;

    // Prints text at the current position. With the line kept open the position moves to the end
    // of the text; an ended line moves it to the start of the next line (x 0, y one line down).
    void Print(const QString& text, bool keepLineOpen = false);
    void EndLine();
    // A line from (x1, y1) to (x2, y2), twips; the position moves to (x2, y2).
    void Line(double x1, double y1, double x2, double y2);
    // Ends the page; the position goes to the top left of the next.
    void NewPage();
    int PageCount() const { return static_cast<int>(m_pages.size()); }

    // The texts laid out so far on a page (0-based), in order (tests read them).
    std::vector<QString> TextsOnPage(int page) const;

    // Prints the document laid out so far as one job. False with LastError when the printer has
    // no device or fails; nothing is sent then.
    bool Send();
    const QString& LastError() const { return m_lastError; }

private:
    struct Mark {
        bool line = false;
        double x = 0;
        double y = 0;
        double x2 = 0;
        double y2 = 0;
        int width = 1;
        QString text;
        QFont font;
    };

    void readPage();

    QPrinter* m_printer = nullptr;
    double m_tppx = 1;
    double m_tppy = 1;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    QFont m_font;
    std::vector<std::vector<Mark>> m_pages;
    QString m_lastError;
};
