#pragma once
// The category code scan of the import window: which codes another scheduler's file really uses,
// so that the user maps those. Three layouts, as the imports read them:
//
// - the card layout (a text report): the code is the one character at position 13 of a card's
//   line of type 5, the name positions 56 to 70; each code has the fixed row of its default code
//   and the first card that names it decides the name shown;
// - the one-line layout (a list): the code is positions 9 to 16 of every line but the first;
// - a workbook: the field "Category" of every row of one sheet.
//
// For the last two the codes fill rows 1, 2, 3 ... in the order of their first appearance,
// compared exactly (letter case counts); codes past the 62nd are not placed but named.
//
// Text lines are split at line feeds, carriage returns dropped, one byte to a character
// (Windows-1252); a last line without a line feed is read like any other. Each line is cleaned
// first: everything up to its last NUL goes, then leading characters below code 20 while more than
// one character is left.
//
// A code holding "=", a double quote or a blank between other characters could rewrite the
// mapping of another code in the mapping string: it is refused (named, not placed).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace CategoryCodeScan {

constexpr int kRows = 62;

// The default code of mapping row 1 to 62 ("A" to "Z", "a" to "z", "1" to "9", "0").
QString DefaultCode(int row);
// The category number that row 1 to 62 maps to at first (1 to 26, 1 to 26, 1 to 9, 10).
int DefaultCategory(int row);
// The fixed row of a card-layout code character, 0 for a character without one.
int CardRowOf(QChar code);
// Whether a code may stand in the mapping string.
bool IsCodeAllowed(const QString& code);

struct ScannedRow {
    QString Code;  // the code as the mapping string takes it
    QString Shown; // the text of the code column ("B (Rock)" after a card scan)
    bool Bold = false;
};

struct ScanResult {
    std::array<ScannedRow, kRows + 1> Rows; // index 1 to 62; 0 unused
    QStringList Refused;                    // codes not placed because they are not allowed, first appearance
    QStringList Beyond;                     // allowed codes past the 62nd distinct one, first appearance
};

// The cleaned lines of a text file's bytes.
QStringList TextLines(const QByteArray& bytes);

// Each starts from its layout's reset: the card layout from the default codes, the other two from
// empty rows.
ScanResult ScanCardLayout(const QByteArray& bytes);
ScanResult ScanLineLayout(const QByteArray& bytes);
// The values of the field "Category" of a sheet's rows, in row order (a Null as empty).
ScanResult ScanCodes(const QStringList& codes);

// A workbook (an Excel 97-2003 file through the workbook reader, each sheet a table named "Songs$"):
// `ask` is asked for each sheet in the workbook's order until it answers true; that sheet's
// codes are scanned and no further sheet is offered. No SQL is built from a sheet name. A
// workbook that cannot be opened raises the reader's error (3024, 3343 ...) with nothing scanned;
// a sheet without a field "Category" gives no codes; one that fails while it is read gives the
// codes read so far.
ScanResult ScanWorkbook(const QString& path, const std::function<bool(const QString& table)>& ask);

} // namespace CategoryCodeScan
