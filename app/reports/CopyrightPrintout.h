#pragma once
// The copyright report's printout: a landscape return on the program's printer with a boxed form
// head (the range and two lines to fill in by hand: station name, presenter or programme name),
// then the grid as a ruled table with bold column headings, continued over as many pages as it
// takes, each page with its headings box and column rules. Every column but the cart number is
// printed, as wide as its heading and its widest cell need (a heading on two lines and a smaller
// font before anything is cut), the room left shared in proportion to the grid widths; a column of
// width 0 is left out. The whole document is laid out before the printer job starts.

#include "app/reports/CopyrightPlays.h"

#include <cstdint>
#include <vector>

class QPrinter;

namespace CopyrightPrintout {

// Prints the rows on `printer` (the program's printer when none is given) and tells the user how
// it went: "Your report has been sent to the printer" after a complete job, the printer's failure
// otherwise. Returns whether the job was sent.
bool Print(const CopyrightPlays::RowSet& rows, const std::vector<int32_t>& columnWidths, int32_t startDate,
           float startTime, int32_t endDate, float endTime, QPrinter* printer = nullptr);

} // namespace CopyrightPrintout
