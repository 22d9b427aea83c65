// Printing the Schedule Viewer's log: the list of the current tab, the whole day or a range of
// hours, each printed hour after the first on a new page.

#include "app/scheduling/frmScheduleViewer.h"

#include "app/common/ProgramPrinter.h"
#include "app/common/cPrinting.h"
#include "app/common/frmPrintingOptions.h"
#include "app/scheduling/ScheduleViewerModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Events.h"

#include <QItemSelectionModel>
#include <QTabBar>
#include <QTreeView>

using namespace ScheduleViewer;

bool frmScheduleViewer::CanPrint(bool& result)
{
    result = lvwLogModel->rowCount() > 0;
    return true;
}

bool frmScheduleViewer::PrintInfo()
{
    // LoadDetails sets the tab order: 0 is the scheduled log, 1 the played log and 2 both. The
    // last two exist only when the day has a play log.
    const int tab = tbsDisplayLog->currentIndex();
    if (tab == 2) {
        ui::MsgBox(QStringLiteral("You cannot print both the Schedule Log and the Played Log at the same time.\n\n"
                                  "Select either the Scheduled Tab or the Played Tab and then click Print again"),
                   ui::vbExclamation);
        // True does not mean that something was printed; a refusal, a cancelled options window and
        // a failed print return it as well.
        return true;
    }
    QTreeView* list = tab == 1 ? lvwPlayedLog : lvwLog;
    ScheduleViewerModel* model = modelOf(list);
    const QString title = tab == 1 ? QStringLiteral("Played Log") : QStringLiteral("Scheduled Log");

    frmPrintingOptions options(this);
    int16_t startHour = 0;
    int16_t endHour = 0;
    if (!options.DisplayScheduleViewerOptions(startHour, endHour))
        return true;

    // The rows of the hours in range are selected; rows before the first hour start never are.
    QItemSelection inRange;
    bool in = false;
    for (int r = 0; r < model->rowCount(); ++r) {
        const LogRow& row = model->Row(r);
        // The decision is made at an hour start and holds until the next one, so the end hour is
        // printed whole. For hours 9 to 11 the limits are 32400 and 39600 seconds: the start at
        // 39600 is still in, and the one at 43200 ends the range.
        if (row.Kind() == kEntryHourStart)
            in = row.TimeTag >= startHour * 3600.0f && row.TimeTag <= endHour * 3600.0f;
        if (in)
            inRange.select(model->index(r, 0), model->index(r, kColumnCount - 1));
    }
    list->selectionModel()->select(inRange, QItemSelectionModel::ClearAndSelect);

    const ui::BusyPointer busy;
    vbrt::DoEvents();
    cPrinting ViewPrint;
    // The printer's columns and rows count from 1.
    connect(&ViewPrint, &cPrinting::CheckColWidth, this, [](QTreeView*, int32_t column, int32_t& width) {
        // The model's columns count from 0, hence the 1 added. Other columns keep the width they
        // came with.
        if (column == colHdRef + 1)
            width = 1000;
    });
    connect(&ViewPrint, &cPrinting::CheckPrintRow, this,
            [&ViewPrint, model](QTreeView*, int32_t row, bool& printIt, int32_t rowsPrinted) {
                // Row 1 of the printer is row 0 of the model. The count of rows printed keeps the
                // first hour from leaving an almost empty page before it: an hour start breaks the
                // page only once more than 3 rows are out, and only if it is to be printed itself.
                if (row >= 1 && row <= model->rowCount() && model->Row(row - 1).Kind() == kEntryHourStart && printIt &&
                    rowsPrinted > 3)
                    ViewPrint.NewPage();
            });
    const bool printed = ViewPrint.PrintListView(list, title, true);
    const QString device = frmPrintingOptions::PrinterDeviceName(ViewPrint.Printer());
    if (printed)
        ui::MsgBox(QStringLiteral("Your Log has been printed on ") + device, ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("There was a problem printing your Log on ") + device + QStringLiteral(" : ") +
                       ViewPrint.GetLastError(),
                   ui::vbInformation);
    DeselectOtherLogRows();
    return true;
}
