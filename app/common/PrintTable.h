#pragma once
// The layout of a printed table, shared by every print of the program: where its columns go on the
// page and at which font sizes, so that every heading and every value prints whole.
//
// A column is as wide as its heading and its widest value need; what the page leaves over is shared
// in proportion to the columns' widths on screen. When the page cannot hold that, the fonts shrink
// step by step to the smallest size allowed, then the headings take a second line, then the values
// of long texts (titles, notes: a column with a value of several words that is not a time, a number
// or a date) wrap onto further lines at their blanks. A time, a number or a date is never cut or
// wrapped. Only when not even that fits are values cut (never below their heading's room), and when
// not even the headings fit the columns share the width as on screen.

#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class QPrinter;

namespace PrintTable {

// A column of a printed table: its heading, the texts it prints (those printed in bold apart) and
// its width on screen (twips), which shares out the room the texts leave.
struct Column {
    QString heading;
    QStringList values;
    double share = 0;
    QStringList boldValues = {};
};

// The fonts of a printed table: the sizes asked for, the smallest size they may shrink to (0: they
// do not shrink), and whether a heading may take a second line.
struct Fonts {
    double headingPoints = 12;
    bool headingBold = true;
    double valuePoints = 12;
    double smallestPoints = 0;
    bool headingsMayWrap = false;
};

// Where a printed table's columns go: each column's width (twips, the gap after it left out), each
// heading's lines, whether its values wrap, and the fonts' sizes.
struct Layout {
    double headingPoints = 12;
    double valuePoints = 12;
    std::vector<double> widths;
    std::vector<QStringList> headings;
    std::vector<bool> wraps;
    int headingLines = 1;
};

// Lays columns out in `width` twips on the printer, each followed by `gap`, in the family of `font`.
Layout LayOut(const QPrinter& printer, const QFont& font, const std::vector<Column>& columns, double width, double gap,
              const Fonts& fonts);

// The lines a value prints in a column `width` twips wide in `font`: the value itself when it fits;
// when the column wraps, its words on as many lines as they need (a word wider than the column
// broken where it must be); otherwise the longest leading part that fits.
QStringList ValueLines(const QPrinter& printer, const QFont& font, const QString& value, double width, bool wraps);

// Whether a value is one that is never wrapped: a single word, or a time, a number or a date (words
// of figures and signs, names of days and months, AM and PM).
bool KeepsWhole(const QString& value);

} // namespace PrintTable
