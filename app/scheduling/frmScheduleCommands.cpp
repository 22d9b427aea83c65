/*
 * Carries out the four commands of the scheduling window: schedule, un-schedule, send to playout
 * and remove from playout. A click handler first asks canStart for the right to act, for no other
 * run in progress and for the date/time range, then brackets its work with beginAction and
 * endAction, which hold bBusy, the button and the animation. The work runs in guarded steps, so a
 * VbError in one is reported and the later ones, down to endAction, still run. LastRun and
 * LastScheduleSucceeded record how the last schedule run went, and ScheduleSending does the
 * talking to the playout systems.
 */
#include "app/scheduling/frmSchedule.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/ScheduleRight.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogErrors.h"
#include "app/scheduling/ScheduleSending.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>

using GeneralFunctions::DateTimePair;

namespace {

// Without a database the answer is a default one, with no systems and nothing in LeftOut.
// sendToPlayout uses this rather than configuredSystems because it also has to know what was left
// out.
clsSVDatabase::ConfiguredPlayoutSystems readSystems()
{
    clsSVDatabase* database = ProgramDatabase();
    return database ? database->ReadPlayoutSystems() : clsSVDatabase::ConfiguredPlayoutSystems();
}

PlayoutSystemList configuredSystems()
{
    clsSVDatabase* database = ProgramDatabase();
    return database ? database->PlayoutSystems() : PlayoutSystemList();
}

// Reads a setting as a number by way of its text. Val takes the leading number, so "3900" gives
// 3900 and a text that does not begin with one gives 0. Without a database or its settings table
// the default goes through the same conversion.
double settingValue(const QString& key, const QVariant& defaultValue)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->tbSVSettings)
        return vbrt::Val(defaultValue.toString());
    return vbrt::Val(DAO_DatabaseFunctions::GetDatabaseSetting(database->tbSVSettings, key, defaultValue).toString());
}

// Runs one step of a command; an error it raises is reported (with the day and the file where it
// arose, when it says so) and the command goes on to its last step. True when the step ran to its end.
template <typename Step> bool guarded(const frmSchedule&, const QString& what, Step&& step)
{
    try {
        step();
        return true;
    } catch (const vbrt::VbError& failure) {
        // The error is put into Err first, for code that reads its number there as reportFailure
        // does. The pointer is reset before the report because the step may have failed while it
        // showed busy.
        vbrt::Err().Set(failure);
        ui::SetMousePointer(ui::vbDefault);
        GeneralFunctions::ReportError(Sonavel_LogFiles::StepWithPlace(what, failure), failure.number(), false);
        return false;
    }
}

} // namespace

// For use while Err still holds the failure: the number is taken from there, not from a parameter.
void frmSchedule::reportFailure(const QString& step) const
{
    ui::SetMousePointer(ui::vbDefault);
    GeneralFunctions::ReportError(step, vbrt::Err().Number, false);
}

// Opens the bracket that endAction closes. canStart refuses commands while bBusy is set, so a path
// that goes past this call has to reach endAction before the window takes another command.
void frmSchedule::beginAction(QPushButton* button)
{
    bBusy = true;
    if (bAnimationAvailable) {
        picAnimation->show();
        picAnimation->raise();
        bAnimationPlaying = true;
    }
    button->setEnabled(false);
}

void frmSchedule::endAction(QPushButton* button)
{
    button->setEnabled(true);
    if (bAnimationAvailable && bAnimationPlaying) {
        bAnimationPlaying = false;
        picAnimation->hide();
    }
    bBusy = false;
}

// Gives back the report's window, or an empty pointer when the check is switched off, no report
// can be made or the run found nothing. An error goes on to the caller's guarded step.
QPointer<QWidget> frmSchedule::runWarningsReport(const DateTimePair& start, const DateTimePair& end)
{
    // The report's results are a window: a run that nobody sees would make it only to close it.
    if (ui::Unseen() || settingValue(QStringLiteral("Schedule.CheckWarnings"), 1) <= 0)
        return {};
    const float minimumLength = float(settingValue(QStringLiteral("Report.UnderrunTime"), 3900));
    const bool fullBreaks = settingValue(QStringLiteral("Report.UnderrunFullBreaks"), 1) != 0;
    iScheduleWarningsReport* report =
        ScheduleLinks().MakeWarningsReport ? ScheduleLinks().MakeWarningsReport() : nullptr;
    if (!report) {
        GeneralFunctions::DebugLog(QStringLiteral("frmSchedule: the schedule warnings report is not available"), -1);
        return {};
    }
    report->SetRange(start, end);
    report->SetCaption(QStringLiteral("Report Results - Schedule Warnings"));
    report->SetDescription(
        QStringLiteral("For ") + vbrt::FormatDate(start.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
        GeneralFunctions::SecondsToTimeText(start.seconds, 4) + QStringLiteral(" to ") +
        vbrt::FormatDate(end.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
        GeneralFunctions::SecondsToTimeText(end.seconds, 14) +
        (fullBreaks ? QStringLiteral(" - assuming ad breaks full") : QStringLiteral(" - assuming ad breaks empty")));
    bool found = false;
    try {
        found = report->RunScheduleWarningReport(minimumLength, fullBreaks);
    } catch (...) {
        // The report has not been shown yet, so the user cannot close it: it is unloaded here
        // before the error goes on.
        report->Unload();
        throw;
    }
    if (!found) {
        report->Unload();
        return {};
    }
    // (Taken before it is shown: from then on it lives on its own and may be gone.)
    QPointer<QWidget> window = dynamic_cast<QWidget*>(report);
    report->ShowReport();
    return window;
}

// True only when the sending worked and LeftOut is empty. With two usable systems and one in
// LeftOut, the two are sent to and the result is still false. A null run means that the caller
// wants no record of the sends.
bool frmSchedule::sendToPlayout(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                                const QString& mask, ScheduleRunReport* run)
{
    clsSVDatabase::ConfiguredPlayoutSystems configured = readSystems();
    if (run)
        run->LeftOut = configured.LeftOut;
    // The refusal is for a person at the window; an unattended run's summary says it.
    if (configured.Systems.empty() && ui::Unattended()) {
        if (run)
            run->NoSystemSetUp = configured.LeftOut.empty();
        // Nothing set up at all counts as success, since there was nothing to send to; systems
        // that had to be left out count as failure.
        return configured.LeftOut.empty();
    }
    // Only Systems is moved away here; LeftOut stays behind for the result below.
    ScheduleSending sending(std::move(configured.Systems), ProgramDatabase());
    const bool sent = sending.SendToPlayout(start, end, mask, run ? &run->Sends : nullptr);
    return sent && configured.LeftOut.empty();
}

// The range is read last, so nobody is troubled about dates for a command that could not start
// anyway. bBusy is this window's own flag, SchedulingRunActive belongs to the whole program. start
// and end are meant to be used only after a result of true.
bool frmSchedule::canStart(const QString& refusal, DateTimePair& start, DateTimePair& end)
{
    if (!Sonavel_FN::CheckScheduleRight(refusal))
        return false;
    if (bBusy || State().SchedulingRunActive) {
        ShowCurrentActionWait();
        return false;
    }
    return ReadRange(start, end);
}

void frmSchedule::cmdSchedule_Click()
{
    DateTimePair start;
    DateTimePair end;
    if (!canStart(QStringLiteral("You do not have the correct Access Rights to Schedule"), start, end))
        return;
    Sonavel_FN::CloseScheduleViewers();
    beginAction(cmdSchedule);
    // Mask and styles are read once, before the run, so that the scheduling, the sending and
    // LastRun work from the same choice.
    const QString mask = ReadGridMask(false);
    const QString styles = StylesString();
    ShowProgressFrame(true);
    // Failure is assumed first. An error, or a false from runSchedule, leaves the step early, and
    // both records then already say that nothing was achieved.
    LastScheduleSucceeded = false;
    LastRun = {false, start, end, mask, false, {}, false, {}, {}};
    guarded(*this, QStringLiteral("scheduling the logs"), [&] {
        if (!runSchedule(start, end, mask, styles))
            return;
        LastRun.Scheduled = true;
        bool succeeded = true;
        DisplayLastScheduled();
        repaint();
        // The viewer opens at the hour that holds the start: 52200 seconds / 3600 is 14.5, which
        // is cut to hour 14.
        if (chkDisplaySchedule->isChecked())
            Sonavel_FN::OpenScheduleViewer(start.day, int16_t(start.seconds / 3600));
        const QPointer<QWidget> report = runWarningsReport(start, end);
        // Index 2 sends without asking, 1 asks first, and another index (0, or -1 for no choice)
        // does not send.
        bool send = comboPlayoutSend->currentIndex() == 2;
        if (comboPlayoutSend->currentIndex() == 1)
            send = ui::MsgBox(QStringLiteral("Do you want to send these logs to the Playout Systems?"),
                              ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1) == ui::vbYes;
        if (send) {
            // Set before the sending, so Sent tells that a send was begun; whether it worked is
            // kept in succeeded.
            LastRun.Sent = true;
            succeeded = sendScheduledDays(start, end, mask, LastRun);
        }
        // A day the run could not take fails it, once the others are scheduled and sent.
        LastScheduleSucceeded = succeeded && LastRun.HeldDays.empty();
        // The report shown comes to the front once the run has done with its other windows (a
        // send's progress window hands the area back to the window it came up over).
        if (report)
            ChildWindowPlacing::BringToFront(report, ChildWindowPlacing::FrameOf(report));
    });
    ShowProgressFrame(false);
    // A step of its own, so the history is refreshed after a failed run too, which may have
    // changed part of the range.
    guarded(*this, QStringLiteral("refreshing the history windows"), [&] {
        Sonavel_FN::RefreshScheduleHistoryWindows();
        UpdateItemHistoryRanges();
    });
    endAction(cmdSchedule);
}

void frmSchedule::cmdUnSchedule_Click()
{
    DateTimePair start;
    DateTimePair end;
    if (!canStart(QStringLiteral("You do not have the correct Access Rights to Un-Schedule"), start, end))
        return;
    // Asked before beginAction, so a No can return with no busy state to undo.
    if (ui::MsgBox(QStringLiteral("Are you sure you want to Un-Schedule this date/time range?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    Sonavel_FN::CloseScheduleViewers();
    beginAction(cmdUnSchedule);
    const QString mask = ReadGridMask(false);
    ShowProgressFrame(true);
    const bool ran = guarded(*this, QStringLiteral("un-scheduling the logs"), [&] { runUnSchedule(start, end, mask); });
    ShowProgressFrame(false);
    DisplayLastScheduled();
    // After a run that ended in an error the playout systems are left as they are.
    guarded(*this, QStringLiteral("removing the logs from the Playout Systems"), [&] {
        if (!ran)
            return;
        // Index 2 removes without asking, 1 asks, and otherwise the logs stay where they are.
        // Either way ScheduleSending is told of the range, by one of two calls.
        bool remove = comboPlayoutRemove->currentIndex() == 2;
        if (comboPlayoutRemove->currentIndex() == 1)
            remove = ui::MsgBox(QStringLiteral("Do you want to remove this date/time range from the Playout Systems?"),
                                ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1) == ui::vbYes;
        ScheduleSending sending(configuredSystems(), ProgramDatabase());
        if (remove)
            sending.RemoveAfterUnschedule(start, end, mask);
        else
            sending.ForgetUnscheduled(start, end, mask); // left in the systems on purpose
    });
    guarded(*this, QStringLiteral("refreshing the history windows"), [&] {
        UpdateItemHistoryRanges();
        Sonavel_FN::RefreshScheduleHistoryWindows();
    });
    endAction(cmdUnSchedule);
}

void frmSchedule::cmdSendToPlayout_Click()
{
    DateTimePair start;
    DateTimePair end;
    if (!canStart(QStringLiteral("You do not have the correct Access Rights to Send to the Playout Systems"), start,
                  end))
        return;
    beginAction(cmdSendToPlayout);
    // No run record is passed, so LastRun and LastScheduleSucceeded keep what the last schedule
    // run left in them.
    guarded(*this, QStringLiteral("sending the logs to the Playout Systems"), [&] {
        const QString mask = ReadGridMask(false);
        sendToPlayout(start, end, mask, nullptr);
    });
    guarded(*this, QStringLiteral("refreshing the history windows"),
            [&] { Sonavel_FN::RefreshScheduleHistoryWindows(); });
    DisplayLastScheduled();
    endAction(cmdSendToPlayout);
}

void frmSchedule::cmdRemoveFromPlayout_Click()
{
    DateTimePair start;
    DateTimePair end;
    if (!canStart(QStringLiteral("You do not have the correct Access Rights to Remove from the Playout Systems"), start,
                  end))
        return;
    // The systems are read and tested before beginAction. The three early returns that follow, for
    // a failed read, for no system that can remove and for a No, therefore need no endAction.
    PlayoutSystemList systems;
    if (!guarded(*this, QStringLiteral("reading the Playout Systems"), [&] { systems = configuredSystems(); }))
        return;
    ScheduleSending sending(std::move(systems), ProgramDatabase());
    if (!sending.AnyCanRemove()) {
        ui::MsgBox(QStringLiteral("There are no Playout Systems configured that can have logs removed from them."),
                   ui::vbInformation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure you want to remove logs from the Playout Systems?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    beginAction(cmdRemoveFromPlayout);
    guarded(*this, QStringLiteral("removing the logs from the Playout Systems"),
            [&] { sending.RemoveFromPlayout(start, end, ReadGridMask(false)); });
    guarded(*this, QStringLiteral("refreshing the history windows"),
            [&] { Sonavel_FN::RefreshScheduleHistoryWindows(); });
    DisplayLastScheduled();
    endAction(cmdRemoveFromPlayout);
}
