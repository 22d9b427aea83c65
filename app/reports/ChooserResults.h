#pragma once
// Three reports of the chooser as they fill a results window: the times an item was tested but
// not scheduled (a list), the items not scheduling (a list) and the assignment grid usage (a
// grid); and the report the clock assignments editor opens for its grid's run dates. Each fills
// the window it is given once, after the caller set its range and caption and showed it.

#include <QDate>
#include <QString>

#include <cstdint>

class frmReportResults;

namespace ChooserReports {

// Every broken rule and guide of the songs (or links) refused on the window's days, or of one
// item (itemNumber above 0). True when a row was listed. Days whose tested-item list could not
// be read are listed as far as they go and named in a box afterwards.
bool RunTestedTimesReport(frmReportResults& window, bool links, int32_t itemNumber);
QString TestedTimesDescription(const frmReportResults& window, bool links, int32_t itemNumber);

// The songs (or links) the scheduler tested without placing them since they were last
// scheduled; category 0 or less is every category, exclude leaves that category out instead.
// The window's range is not used. True when a row was listed.
bool RunItemsNotScheduling(frmReportResults& window, bool links, int32_t category, bool exclude);

// For each day of the window's range the assignment grid in force, and with displayHours the
// clock of each hour in the range. Always true.
bool RunAssignmentGridsReport(frmReportResults& window, bool displayHours);
QString AssignmentGridsDescription(const frmReportResults& window, bool displayHours);

// The clock assignments editor's summary: a new results window over the grid's run dates (whole
// days), without hours.
void ShowAssignmentGridsReport(const QDate& start, const QDate& end);

} // namespace ChooserReports
