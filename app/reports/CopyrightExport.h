#pragma once
// The copyright report's comma-separated exports, in the four layouts of the save dialog's file
// types. Lines are Windows-1252 text ended by CR LF; fields are joined by "," (layout 4: ", ")
// and never quoted. Commas, carriage returns and line feeds of the text fields become blanks, so
// no field adds a field or a line. Dates are written from each row's day number as dd/mm/yyyy.

#include "app/reports/CopyrightPlays.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace CopyrightExport {

enum Layout : int {
    layUkPrs = 1,          // "UK PRS File Format"
    layImroCommercial = 2, // "IMRO Commercial+Ident Copyright format"
    layImroMusic = 3,      // "IMRO Music Copyright format"
    layOther = 4,          // "Other Comma Separated Variables": the grid as it stands
};

// The save dialog's file types, in layout order.
QString FileTypes();

// A text field with its commas, carriage returns and line feeds turned into blanks.
QString FieldText(const QString& text);

// Every line of the export (without its line end): the header line of layouts 1 to 3, then one
// line per row; layout 4 starts with the column captions. A layout outside 1 to 4 is layout 4.
QStringList Lines(const CopyrightPlays::RowSet& rows, int layout);

// Writes the export to a native path: the whole file beside it, renamed over it only when it is
// complete, so a failure leaves an old file as it was. False with the reason when it failed;
// `opening` tells whether it failed before anything was written.
bool Write(const QString& path, const CopyrightPlays::RowSet& rows, int layout, QString& error, bool& opening);

} // namespace CopyrightExport
