// The chooser's run buttons: what each checks, the window it opens and what it hands over.

#include "app/reports/frmReports.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/reports/ChooserResults.h"
#include "app/reports/frmCopyrightReport.h"
#include "app/reports/frmReportResults.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

using GeneralFunctions::DateTimePair;

// Val reads the leading number of the text, so an empty box counts as hour 0 and passes. A
// fraction such as 22.5 also passes and is cut to 22 by ValidateRange, while 23.5 is refused.
bool frmReports::hoursInRange() const
{
    for (const QLineEdit* box : {txtStartHour, txtEndHour}) {
        const double hour = vbrt::Val(box->text());
        if (hour < 0 || hour > 23) {
            ui::MsgBox(QStringLiteral("You must enter an hour from 00 to 23"), ui::vbInformation);
            return false;
        }
    }
    return true;
}

// Checks run in a fixed order, dates, then hours, then start against end, and the first failure
// ends the call with one message. RangeStart and RangeEnd are filled before the last check, so a
// reversed range returns false with both already overwritten, while an earlier failure leaves the
// previous run's values. Read them only after a true result.
bool frmReports::ValidateRange()
{
    int32_t startDay = 0;
    int32_t endDay = 0;
    if (!ReadDateText(txtASStartDate->text(), startDay)) {
        ui::MsgBox(QStringLiteral("You must enter a valid Start Date"), ui::vbInformation);
        return false;
    }
    if (!ReadDateText(txtASEndDate->text(), endDay)) {
        ui::MsgBox(QStringLiteral("You must enter a valid End Date"), ui::vbInformation);
        return false;
    }
    if (!hoursInRange())
        return false;
    // Whole hours only: 9.5 becomes 9, so the seconds below fall on hour boundaries.
    const double startHour = std::floor(vbrt::Val(txtStartHour->text()));
    const double endHour = std::floor(vbrt::Val(txtEndHour->text()));
    RangeStart = {startDay, static_cast<float>(startHour * 3600)};
    // The end hour is included up to its last second. Start 9 and end 9 on one day give 32400 to
    // 35999, one full hour, and end hour 23 gives 86399, the last second of the day. Without the
    // 3599, equal hours would cover a single second.
    RangeEnd = {endDay, static_cast<float>(endHour * 3600 + 3599)};
    if (GeneralFunctions::DayTimeLess(RangeEnd, RangeStart)) {
        ui::MsgBox(QStringLiteral("The start time must be before the end time"), ui::vbInformation);
        return false;
    }
    return true;
}

double frmReports::UnderrunMinimumSeconds() const
{
    // The displayed text keeps the blank places of the input mask, which text() would drop. The
    // fixed positions below depend on that: two characters of hours, one separator, then the
    // minutes. "01:30" gives 3600 + 1800 = 5400 seconds.
    const QString shown = mskUnderrunMinTime->displayText();
    return vbrt::Val(shown.left(2)) * 3600 + vbrt::Val(shown.mid(3)) * 60;
}

// Reads the stored range, not the boxes, so ValidateRange must have succeeded first. The ad break
// wording is taken from the check box at the moment of the call.
QString frmReports::DescriptionLine() const
{
    return QStringLiteral("For ") + vbrt::FormatDate(RangeStart.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(RangeStart.seconds, 4) + QStringLiteral(" to ") +
           vbrt::FormatDate(RangeEnd.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(RangeEnd.seconds, 14) +
           (chkUnderrunAdBreaks->isChecked() ? QStringLiteral(" - assuming ad breaks full")
                                             : QStringLiteral(" - assuming ad breaks empty"));
}

bool frmReports::exclusionAllowed(QComboBox* logic, QComboBox* category, const QString& ending, bool& exclude) const
{
    // Set before the check, so the caller's flag is written even when the choice is refused. Index
    // 1 is "except:"; another index, or no selection, means include.
    exclude = logic->currentIndex() == 1;
    // Entry 0 stands for all categories, and excluding it would leave nothing to report.
    if (exclude && category->currentIndex() == 0) {
        ui::MsgBox(QStringLiteral("You cannot exclude \"") + category->currentText() + QStringLiteral("\"") + ending,
                   ui::vbExclamation);
        return false;
    }
    return true;
}

namespace {

// A new results window with the caption, shown; the range and the description line where given.
frmReportResults* openResults(const QString& caption, const DateTimePair* start, const DateTimePair* end,
                              const QString& description)
{
    frmReportResults* window = frmReportResults::MakeNew();
    // The range is handed over only when both ends are given; a report without a date range passes
    // null for both.
    if (start && end)
        window->SetRange(*start, *end);
    window->SetCaption(caption);
    if (!description.isEmpty())
        window->SetDescription(description);
    // Shown before the caller starts the report, so a run that fails still leaves a visible window
    // with its caption.
    window->ShowReport();
    return window;
}

// A report that failed part-way is told; the window keeps what it showed.
template <typename Run> void runReport(Run run)
{
    // The callable runs to its end before this function returns, which is why the callers' lambdas
    // can capture their locals by reference. Only VbError is handled here; another exception type
    // passes through to the caller.
    try {
        run();
    } catch (const vbrt::VbError&) {
        // A run that stops early may not have restored the mouse pointer, so it is reset before
        // the error is reported.
        ui::SetMousePointer(ui::vbDefault);
        GeneralFunctions::ReportError(QStringLiteral("running the report"), vbrt::Err().Number, false);
    }
}

} // namespace

void frmReports::cmdUnderrunReport_Click()
{
    if (!ValidateRange())
        return;
    const double minimum = UnderrunMinimumSeconds();
    const bool full = chkUnderrunAdBreaks->isChecked();
    frmReportResults* window =
        openResults(QStringLiteral("Report Results - Schedule Warnings"), &RangeStart, &RangeEnd, DescriptionLine());
    runReport([&] { window->RunScheduleWarningReport(static_cast<float>(minimum), full); });
}

void frmReports::cmdNumberPlaysReport_Click()
{
    if (!ValidateRange())
        return;
    const bool links = !optSongPlays->isChecked();
    QComboBox* category = links ? comboLinkPlayCategory : comboSongPlayCategory;
    bool exclude = false;
    if (!exclusionAllowed(links ? comboLinkPlayLogic : comboSongPlayLogic, category,
                          QStringLiteral(" from a Play Report"), exclude))
        return;
    // The category's number is the entry's item data, not its position in the list. An entry
    // without data reads as 0.
    const int32_t number = category->currentData().toInt();
    frmReportResults* window = openResults(QStringLiteral("Report Results - Number ") +
                                               (links ? QStringLiteral("Link Plays") : QStringLiteral("Song Plays")),
                                           &RangeStart, &RangeEnd, QString());
    runReport([&] { window->RunItemPlaysReport(links, number, exclude); });
}

// The one run button that skips ValidateRange: this report takes no dates, so bad range boxes
// don't block it.
void frmReports::cmdProblemItemReport_Click()
{
    const bool links = !optProblemSongs->isChecked();
    QComboBox* category = links ? comboProblemLinksCats : comboProblemSongsCats;
    bool exclude = false;
    if (!exclusionAllowed(links ? comboProblemLinkLogic : comboProblemSongLogic, category,
                          links ? QStringLiteral(" from the report") : QStringLiteral(" from the Report"), exclude))
        return;
    const int32_t number = category->currentData().toInt();
    frmReportResults* window =
        openResults(QStringLiteral("Report Results - ") + (links ? QStringLiteral("Links") : QStringLiteral("Songs")) +
                        QStringLiteral(" not Scheduling"),
                    nullptr, nullptr, QString());
    runReport([&] { ChooserReports::RunItemsNotScheduling(*window, links, number, exclude); });
}

void frmReports::cmdTestedItems_Click()
{
    clsSVDatabase* database = ProgramDatabase();
    // Tested before the range and the ID, because the report depends on what scheduling recorded
    // with this setting on. No open database is answered with the same message.
    if (!database || database->SchedulingLogEveryItemTried == 0) {
        ui::MsgBox(QStringLiteral("Before you can use this feature you must turn on 'Keep a list of every Item that is "
                                  "tried for each position in the log' in Database Settings and then schedule"),
                   ui::vbExclamation);
        return;
    }
    if (!ValidateRange())
        return;
    const bool links = optTestedLink->isChecked();
    int32_t number = 0;
    if (!ReadIdNumber((links ? txtTestedLinkID : txtTestedSongID)->text(), number)) {
        ui::MsgBox(links ? QStringLiteral("You must enter a valid Link ID")
                         : QStringLiteral("You must enter a valid Song ID"),
                   ui::vbInformation);
        return;
    }
    // Zero or a negative number asks for all items. The question appears only then, since a
    // positive number short-circuits the condition, and its default button is No, so pressing
    // Enter cancels the long listing.
    if (number <= 0 &&
        ui::MsgBox(QStringLiteral("Are you sure you want to see a list of ALL the items that were tested to be "
                                  "scheduled?\n\n(This may take some time to display)"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    frmReportResults* window = openResults(QStringLiteral("Report Results - 'Couldnt be Scheduled' for ") +
                                               (links ? lblTestedLinkTitle : lblTestedSongTitle)->text(),
                                           &RangeStart, &RangeEnd, QString());
    runReport([&] { ChooserReports::RunTestedTimesReport(*window, links, number); });
}

void frmReports::cmdRunAssignmentGrid_Click()
{
    if (!ValidateRange())
        return;
    // Passed to the report as its display option; it doesn't alter the range.
    const bool hours = chkClockAssignDisplayHours->isChecked();
    frmReportResults* window =
        openResults(QStringLiteral("Clock Assignment Grid Usage"), &RangeStart, &RangeEnd, DescriptionLine());
    runReport([&] { ChooserReports::RunAssignmentGridsReport(*window, hours); });
}

// Sets up its own window type directly instead of using openResults and runReport, so an error
// raised here isn't caught in this method.
void frmReports::cmdRunCopyrightReport_Click()
{
    if (!ValidateRange())
        return;
    frmCopyrightReport* window = frmCopyrightReport::MakeNew();
    const QString entry = comboCopyrightProfile->count() > 0 ? comboCopyrightProfile->currentText() : QString();
    // The profile passed on is the part of the list entry from character index 499, trimmed. An
    // entry of 499 characters or fewer, or an empty list, yields an empty string, so
    // FillProfileList and this offset must stay in step.
    window->LoadProfile(entry.mid(499).trimmed());
    // The range, title and description are all set before ShowWindow, so the window has them when
    // it appears.
    window->StartDate = RangeStart.day;
    window->StartTime = RangeStart.seconds;
    window->EndDate = RangeEnd.day;
    window->EndTime = RangeEnd.seconds;
    window->setWindowTitle(QStringLiteral("Report Results - Copyright Report"));
    window->lblDescription->setText(DescriptionLine());
    window->ShowWindow();
}
