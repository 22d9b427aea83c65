/*
 * Fills a results window with three chooser reports and builds the description line shown with
 * them. Each run function follows one path: set the description, begin the list or grid with its
 * columns, fetch plain rows from the matching collector, turn them into window rows, then end the
 * list or grid. The window carries the shared state: its date and time range must be set before a
 * run, because the descriptions and two of the collectors read it from there. Cells are matched to
 * columns by position, so a column added, removed or moved in the begin call needs the same change
 * in the cells.
 */
#include "app/reports/ChooserResults.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/reports/ChooserReports.h"
#include "app/reports/frmReportResults.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace ChooserReports {

namespace {

// Start and end times use different format numbers of SecondsToTimeText (4 and 14), so the two
// halves are not interchangeable. The date pattern "dddddd" is Visual Basic's long date.
QString rangeText(const frmReportResults& window)
{
    return QStringLiteral("For ") + vbrt::FormatDate(window.StartDate, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(window.StartTime, 4) + QStringLiteral(" to ") +
           vbrt::FormatDate(window.EndDate, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(window.EndTime, 14);
}

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// ---- Tested items ------------------------------------------------------------------------------

QString TestedTimesDescription(const frmReportResults& window, bool links, int32_t itemNumber)
{
    QString text =
        rangeText(window) + QStringLiteral(" for ") + (links ? QStringLiteral("Link") : QStringLiteral("Song"));
    // A number of 0 or less adds no ID, so the text then reads as a report on songs or links in
    // general.
    if (itemNumber > 0)
        text += QStringLiteral(" ID ") + QString::number(itemNumber);
    return text;
}

// The return value depends on the rows alone: a run that lists nothing but names unread days in
// the box still gives false.
bool RunTestedTimesReport(frmReportResults& window, bool links, int32_t itemNumber)
{
    window.SetDescription(TestedTimesDescription(window, links, itemNumber));
    TestedItemsResult result;
    {
        // The block ends the busy pointer's life before the message box below opens, so the box is
        // not shown while it is still in force.
        const reports::BusyPointer busy;
        window.SetListGridLines(State().DisplayGridLines);
        // The item number column gets its 700 width when itemNumber is 0, that is when rows of
        // different items are mixed. With one item its width is 0, but the column stays in place
        // so the seven cells below still line up.
        window.BeginList({{QStringLiteral("DATE"), QStringLiteral("DATE"), 1600, kLeft},
                          {QStringLiteral("TIME"), QStringLiteral("Time"), 900, Qt::AlignCenter},
                          {QStringLiteral("ITEMNUMBER"), QStringLiteral("Item #"), itemNumber == 0 ? 700 : 0, kLeft},
                          {QStringLiteral("TITLE"), QStringLiteral("Title"), 1700, kLeft},
                          {QStringLiteral("REASON"), QStringLiteral("Reason"), 0, kLeft},
                          {QStringLiteral("INFO1"), QStringLiteral("Information"), 1600, kLeft},
                          {QStringLiteral("INFO2"), QStringLiteral("Information"), 1600, kLeft}},
                         4, links);
        result = CollectTestedItems(window.StartDate, window.EndDate, links, itemNumber);
        for (const TestedItemRow& item : result.Rows) {
            reports::ListRow row;
            row.kind = links ? reports::RowKind::Link : reports::RowKind::Song;
            // The cells below pair the shown text with a value. Date, time and item number give
            // the raw number as that value, since their texts would order wrongly ("10" before
            // "9"); the text columns leave it empty.
            row.itemNumber = item.ItemNumber;
            // The time sorts within its day: the day and the slot's seconds in one value.
            row.cells = {{vbrt::FormatDate(item.Day, QStringLiteral("dddddd")), item.Day},
                         {GeneralFunctions::SecondsToTimeText(item.SlotSeconds, 2), double(item.SlotSeconds)},
                         {QString::number(item.ItemNumber), item.ItemNumber},
                         {item.Title, {}},
                         {item.Reason, {}},
                         {item.Information1, {}},
                         {item.Information2, {}}};
            window.AddListRow(row);
        }
        window.EndList();
    }
    // The box comes after EndList, so the list is already complete with whatever was read of these
    // days.
    if (!result.UnreadDays.empty()) {
        QStringList days;
        for (const int32_t day : result.UnreadDays)
            days << vbrt::FormatDate(day, QStringLiteral("dddddd"));
        ui::MsgBox(QStringLiteral("The lists of tested items of these days could not be read completely, so they "
                                  "show only what could be read:\n") +
                       days.join(QLatin1Char('\n')),
                   ui::vbExclamation);
    }
    return !result.Rows.empty();
}

// ---- Items not scheduling ----------------------------------------------------------------------

bool RunItemsNotScheduling(frmReportResults& window, bool links, int32_t category, bool exclude)
{
    // This report takes nothing from the window's range, so its description is a fixed hint on
    // reading the counts.
    window.SetDescription(
        QStringLiteral("Normally most items will show a low count - any with a high count should be investigated"));
    const reports::BusyPointer busy;
    window.SetListGridLines(State().DisplayGridLines);
    // Links have no artist, so that column's width is 0 for them; it is kept so that both kinds of
    // item share the same five cells.
    window.BeginList({{QStringLiteral("ID"), QStringLiteral("Item #"), 650, kLeft},
                      {QStringLiteral("TITLE"), QStringLiteral("Title"), 0, kLeft},
                      {QStringLiteral("ARTIST"), QStringLiteral("Artist"), links ? 0 : 1800, kLeft},
                      {QStringLiteral("CATEGORY"), QStringLiteral("Category"), 1200, kLeft},
                      {QStringLiteral("CURTESTED"), QStringLiteral("Not Sched. Count"), 1500, kLeft}},
                     1, links);
    const std::vector<ItemNotSchedulingRow> items = CollectItemsNotScheduling(links, category, exclude);
    for (const ItemNotSchedulingRow& item : items) {
        reports::ListRow row;
        row.kind = links ? reports::RowKind::Link : reports::RowKind::Song;
        row.itemNumber = item.ItemNumber;
        // Number and count carry their raw values beside the text. A count of 0 or less would show
        // as a blank while its value still held the number.
        row.cells = {{QString::number(item.ItemNumber), item.ItemNumber},
                     {item.Title, {}},
                     {item.Artist, {}},
                     {item.Category, {}},
                     {item.TimesTested > 0 ? QString::number(item.TimesTested) : QString(), item.TimesTested}};
        window.AddListRow(row);
    }
    window.EndList();
    return !items.empty();
}

// ---- Assignment grid usage ---------------------------------------------------------------------

QString AssignmentGridsDescription(const frmReportResults& window, bool displayHours)
{
    return rangeText(window) + (displayHours ? QStringLiteral(" - Displaying Clock names for each Hour") : QString());
}

// Fills the grid with day rows and, with displayHours, hour rows. BeginGrid and EndGrid must stay
// paired on the failing path too.
bool RunAssignmentGridsReport(frmReportResults& window, bool displayHours)
{
    window.SetDescription(AssignmentGridsDescription(window, displayHours));
    const reports::BusyPointer busy;
    // The width is turned from pixels into twips because the column widths below are given in
    // twips. The last column takes what the view leaves but never less than 1500: a view of 6000
    // twips gives 3000, one of 4000 gives 1500 instead of 1000.
    const auto gridWidth = static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(window.GridView()->width())));
    window.BeginGrid({{QStringLiteral("DateCode"), 0, kLeft},
                      {QStringLiteral("Date"), 2000, kLeft},
                      {QStringLiteral("Hour"), 1000, kLeft},
                      {QStringLiteral("Reference"), 1200, kLeft},
                      {QStringLiteral("Grid / Clock Name"), std::max<int32_t>(1500, gridWidth - 3000), kLeft}});
    std::vector<AssignmentGridRow> rows;
    // The collector can throw after BeginGrid has run. EndGrid closes the grid first, and the same
    // exception then goes on to the caller.
    try {
        rows = CollectAssignmentGrids(window.StartDate, window.StartTime, window.EndDate, window.EndTime, displayHours);
    } catch (...) {
        window.EndGrid();
        throw;
    }
    for (const AssignmentGridRow& r : rows) {
        reports::GridRow row;
        row.day = r.Day;
        // A day row is marked by Hour -1, which becomes 0 in the window row. A day row and the row
        // of hour 0 therefore carry the same day and hour, and differ in their cells: the day row
        // shows the long date and no hour, the other a blank date and "00:00". Hour 7 shows as
        // "07:00".
        const bool dayRow = r.Hour < 0;
        row.hour = static_cast<int16_t>(dayRow ? 0 : r.Hour);
        row.cells = {QString::number(r.Day), dayRow ? vbrt::DayAndLongDate(r.Day) : QString(),
                     dayRow ? QString() : QStringLiteral("%1:00").arg(r.Hour, 2, 10, QLatin1Char('0')), r.Reference,
                     r.Name};
        window.AddGridRow(row);
    }
    window.EndGrid();
    return true;
}

void ShowAssignmentGridsReport(const QDate& start, const QDate& end)
{
    // The order matters: the range is set before the run reads it. The end time of 86399.99
    // seconds lies just below the 86400 of a full day, so the last day is covered through its hour
    // 23 without reaching the next day. The window is not deleted here and stays open after the
    // return.
    frmReportResults* window = frmReportResults::MakeNew();
    window->SetRange({vbrt::DateToOleDay(start), 0}, {vbrt::DateToOleDay(end), 86399.99f});
    window->ShowReport();
    RunAssignmentGridsReport(*window, false);
}

} // namespace ChooserReports
