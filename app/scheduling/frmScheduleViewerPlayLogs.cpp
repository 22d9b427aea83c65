// The Schedule Viewer's play-log actions on the whole day shown: retrieving its play logs from
// the primary playout system (or duplicating the scheduled logs) and reconciling them. Both need
// the Schedule right and refuse while a scheduling run is active; both let the day's files go
// (and close the other viewers, which may hold the day too) before the steps that rewrite them,
// and load the day again at the end.

#include "app/scheduling/frmScheduleViewer.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/ScheduleRight.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"
#include "app/scheduling/Sonavel_LogFilesReconcile.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QLineEdit>

#include <cmath>

using GeneralFunctions::DateTimePair;

namespace {

// The day's hours whose status is the digit, as a week mask (every other hour blank); empty when
// the week has no status.
QString dayMask(int32_t day, int digit)
{
    clsSVDatabase* station = ProgramDatabase();
    if (!station || !station->SVDatabase)
        return {};
    QString week;
    try {
        jet::Statement s =
            station->SVDatabase->Prepare(QStringLiteral("SELECT Scheduled FROM ScheduleHistory WHERE Week = ?"));
        s.Bind(1, GeneralFunctions::GetWeekNumber(day));
        // A week has 7 times 24, or 168, hours. A shorter text is padded with blanks and a longer
        // one cut, so each position below 168 can be read in the loop.
        if (s.Step() && !s.ColumnIsNull(0))
            week = s.ColumnText(0).leftJustified(168, QLatin1Char(' '), true);
    } catch (const vbrt::VbError&) {
        GeneralFunctions::ReportError(QStringLiteral("reading the Schedule History"), vbrt::Err().Number, false);
        return {};
    }
    // An empty mask makes both actions skip their work. It differs from the mask of a week that
    // has statuses but none equal to the digit on this day: that one is 168 blanks and not empty.
    if (week.trimmed().isEmpty())
        return {};
    QString mask(168, QLatin1Char(' '));
    const int first = GeneralFunctions::GetHourOfWeek(day, 0);
    for (int h = 0; h < 24; ++h) {
        const int at = first + h;
        // The mask is laid out by hour of the week, not of the day. If the day's hour 0 is at
        // position 24, a match at hour 3 puts the "Y" at position 27.
        if (at >= 0 && at < 168 && week.at(at).isDigit() && week.at(at).digitValue() == digit)
            mask[at] = QLatin1Char('Y');
    }
    return mask;
}

bool markHours(const DateTimePair& start, const DateTimePair& end, const QString& mask, int32_t from, int32_t to)
{
    try {
        // An error is reported here and turned into false, so the callers leave out their success
        // message and still get to reloading the day.
        return Sonavel_FN::MarkScheduleHistory(start, end, mask, from, to);
    } catch (const vbrt::VbError&) {
        GeneralFunctions::ReportError(QStringLiteral("marking the Schedule History"), vbrt::Err().Number, false);
        return false;
    }
}

bool duplicateOffered(const QString& why)
{
    // No is the default button, so pressing Enter does not start the copy.
    return ui::MsgBox(why + QStringLiteral("\n\nDo you want to just duplicate the Scheduled Logs instead?"),
                      ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) == ui::vbYes;
}

} // namespace

bool frmScheduleViewer::playLogActionAllowed() const
{
    // The running schedule is tested first; the access right is looked at only when no run stands
    // in the way. The actions call this before they ask or close anything.
    if (RefusedWhileSchedulingRuns())
        return false;
    return Sonavel_FN::CheckScheduleRight(QStringLiteral("You do not have the correct Access Rights to Schedule"));
}

void frmScheduleViewer::letDayGo()
{
    // While the files are closed, EntryOfRow falls back on the entries in memory. LoadDetails
    // opens the files again, which is why each action ends in reloadAfterPlayLogs.
    m_playedFile.Close();
    m_scheduledFile.Close();
    // Another viewer may hold the day's files as well; the steps that follow rewrite them.
    OpenWindowRegistry& windows = State().Windows;
    // Closing one viewer can run code that closes another, so each pointer from the list is looked
    // up in the registry again before it is used. This viewer is passed over because it must stay
    // to load the day again.
    for (iScheduleViewerWindow* viewer : windows.OfType<iScheduleViewerWindow>())
        if (viewer != this && windows.Contains(viewer))
            viewer->CloseWindow();
}

void frmScheduleViewer::reloadAfterPlayLogs()
{
    Sonavel_FN::RefreshScheduleHistoryWindows();
    // The day processed, at the hour the box shows (0 when it holds no hour of the day).
    const double typed = std::trunc(vbrt::Val(txtStartHour->text()));
    const int16_t hour = typed >= 0 && typed <= 23 ? static_cast<int16_t>(typed) : int16_t(0);
    LoadDetails(m_currentDate, hour);
}

void frmScheduleViewer::RetrieveDayPlayLogs()
{
    if (!playLogActionAllowed())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to Retrieve Play Logs for this entire day?\n\n(To only "
                                  "retrieve logs for a few hours, use the Schedule History Viewer)"),
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    letDayGo();
    // The day is the one last loaded, not whatever the date box holds.
    const int32_t day = m_currentDate;
    // The mask is not const because CopyToPlayLogs narrows it to the hours it copied, and
    // markHours must then work with that narrowed mask.
    QString mask = dayMask(day, 5);
    const DateTimePair start{day, 0};
    // 86399 is the day's last second, 24 times 3600 less 1, so the range stays within the day.
    const DateTimePair end{day, 86399};
    if (!mask.isEmpty()) {
        const std::shared_ptr<iPlayoutSystem> primary = State().PrimaryPlayoutSystem;
        bool copy = false;
        if (!primary)
            copy = duplicateOffered(QStringLiteral("You have not selected a Primary Playout System so you cannot "
                                                   "Retrieve Play Logs."));
        else if ((State().PrimaryPlayLogFlags & plfPlayLogs) == 0)
            copy = duplicateOffered(primary->HumanName() +
                                    QStringLiteral(" does not provide suitable Play Logs to retrieve."));
        // If the offer to copy was declined, copy is false and the condition of the other branch
        // fails as well, so nothing is retrieved or marked and the day is just loaded again.
        if (copy) {
            // The copy hands back the hours it really copied; only those are marked.
            if (Sonavel_LogFiles::CopyToPlayLogs(start, end, mask) && markHours(start, end, mask, 5, 7))
                ui::MsgBox(QStringLiteral("The Play Logs were successfully copied from the original Schedule Logs"),
                           ui::vbInformation);
        } else if (primary && (State().PrimaryPlayLogFlags & plfPlayLogs) != 0) {
            // FinishUpdate belongs to a BeginUpdate that succeeded. The VbError of a failed
            // retrieval is caught in between so that the update is still finished; when
            // BeginUpdate fails, neither the retrieval nor FinishUpdate is called.
            if (primary->BeginUpdate()) {
                bool retrieved = false;
                try {
                    retrieved = primary->GetPlayLogs(GeneralFunctions::DayTimeToDate(start),
                                                     GeneralFunctions::DayTimeToDate(end), mask);
                } catch (const vbrt::VbError&) {
                    GeneralFunctions::ReportError(QStringLiteral("retrieving the Play Logs"), vbrt::Err().Number,
                                                  false);
                }
                // The attempt is entered in the history whether it worked or not, with 1 for
                // success and 0 for failure.
                Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, Sonavel_FN::dhaRetrievePlayLogs,
                                                QStringLiteral("Retrieve Play Logs"),
                                                GeneralFunctions::DayTimeToLongText(start, 14) +
                                                    QStringLiteral(" to ") +
                                                    GeneralFunctions::DayTimeToLongText(end, 14),
                                                retrieved ? 1 : 0);
                primary->FinishUpdate();
                // Hours move from 5 to 7 only after a successful retrieval. After a failure they
                // stay at 5, so the action can be tried again.
                if (retrieved && markHours(start, end, mask, 5, 7))
                    ui::MsgBox(QStringLiteral("Available Play Logs for the selected time/date range were successfully "
                                              "retrieved from ") +
                                   primary->HumanName(),
                               ui::vbInformation);
            } else {
                GeneralFunctions::ReportError(QStringLiteral("opening a connection to the ") + primary->HumanName() +
                                                  QStringLiteral(" Playout System"),
                                              0, false);
            }
        }
    }
    // Each path after letDayGo comes through here, also when there was nothing to do or a step
    // failed, since the viewer's own files are closed by then. The returns further up all happen
    // before that.
    reloadAfterPlayLogs();
}

void frmScheduleViewer::ReconcileDayPlayLogs()
{
    if (!playLogActionAllowed())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to Reconcile the Play Logs for this entire day?\n\n(To only "
                                  "Reconcile logs for a few hours, use the Schedule History Viewer)"),
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    letDayGo();
    const int32_t day = m_currentDate;
    // Only hours at 7 are taken, the status that a retrieval or a copy leaves behind.
    const QString mask = dayMask(day, 7);
    const DateTimePair start{day, 0};
    const DateTimePair end{day, 86399};
    if (!mask.isEmpty()) {
        bool reconciled = false;
        try {
            reconciled = Sonavel_LogFiles::ReconcilePlayLogs(start, end, mask);
        } catch (const vbrt::VbError&) {
            GeneralFunctions::ReportError(QStringLiteral("reconciling the Play Logs"), vbrt::Err().Number, false);
        }
        // Status 8 is where LoadLogIntoList begins to lock rows, so the reload below shows the
        // reconciled hours as locked.
        if (reconciled && markHours(start, end, mask, 7, 8))
            ui::MsgBox(QStringLiteral("Play Logs were successfully Reconciled with Scheduled Logs, and the timing and "
                                      "play history information has been updated"),
                       ui::vbInformation);
    }
    reloadAfterPlayLogs();
}
