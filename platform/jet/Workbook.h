#pragma once
// Excel 97-2003 workbooks (".xls", BIFF8 in a compound file) opened as read-only databases
// through FreeXL, for the connect text "Excel 8.0; IMEX=1;" (internal to the layer; callers use
// jet::OpenDatabase with that connect text).
//
// Each worksheet is a table named after the sheet with "$" added ("Songs$"), in the workbook's
// order; after them each named range is a table (see ReadWorkbookRanges), read as a sheet is but
// within its area. A sheet's first row holds the field names (an empty header cell is named "F"
// and its column number, counted from 1), every later row up to the last one that holds a cell is
// a row of the table (empty rows between included), the columns run to the last one that holds a
// cell, and every field is a text: an empty cell is Null, any other cell its text (see
// NumberCellText). No SQL is read: a table opens as a table cursor or a dynaset without a clause.

#include "platform/jet/Database.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace jet::detail {

// True for a connect text that opens a workbook: one that begins "Excel" (any case).
bool IsWorkbookConnect(const QString& connect);

// Reads the workbook whole. A missing file raises 3024; a file that is not an Excel 97-2003
// workbook (an .xlsx, a text file, a damaged or cut-off one) or one protected by a password
// raises 3343 naming the file. A sheet without a header row raises 3343 naming the sheet and the
// file when its table is opened or described.
DatabasePtr OpenWorkbook(const QString& path);

// How long the reading of one workbook may take (milliseconds; 60 s unless changed): the workbook
// is read in a process of its own, which is ended and the workbook refused when it takes longer.
int& WorkbookReadTimeoutMs();

// A named range as a table: the table's name, the name of the sheet it lies on, and its area
// (rows and columns counted from 0, first <= last).
struct WorkbookRange {
    QString table;
    QString sheet;
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

// The named ranges of a workbook file's bytes (a compound file whose "Workbook" stream is BIFF8),
// in the order of their NAME records: every name that is neither hidden, built in (a print area,
// a filter's range) nor a macro's, and whose formula is one 3-D reference to one cell or one area
// on one sheet of the workbook itself. A name of the whole workbook is the table's name as it is;
// a name of one sheet is the sheet's name, "$" and the name ("Songs$Top"). Anything else, and
// anything damaged or cut off, is left out; every length read is bounded by the bytes there are.
QVector<WorkbookRange> ReadWorkbookRanges(const QByteArray& file);

// The text of a cell as a table gives it (the number's here): whole numbers in plain digits, other numbers in their
// shortest exact form ("2.5", "0.1", "1e+308"); dates as yyyy-mm-dd, times as hh:mm:ss, both
// together as "yyyy-mm-dd hh:mm:ss"; texts as they are. A Boolean cell reads as 1 or 0.
QString NumberCellText(double value);

} // namespace jet::detail
