#include "app/scheduling/frmSchedule.h"

#include "app/common/GeneralFunctionsText.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

#include <cmath>

// A change of the three captions lets the queued window messages run, so the window repaints and
// answers during a run; the bars and the counters do not (nor do they repaint at once). They run at most every 50 ms
// (about twenty repaints a second, a click still answered within 100 ms), as a run changes its captions several times a
// slot; an unattended run, which nobody sees, paints nothing, and its captions reach their labels when the run ends.
void frmSchedule::letEventsRun()
{
    constexpr qint64 kEventsEveryMs = 50;
    if (ui::Unattended())
        return;
    if (m_eventsRan.isValid() && !m_eventsRan.hasExpired(kEventsEveryMs))
        return;
    vbrt::DoEvents();
    m_eventsRan.start();
}

namespace {

// A bar repaints at once when its value changes; set quietly, it is painted with the rest of the
// window when the events run next.
void setQuietly(QProgressBar* bar, int value)
{
    if (bar->value() == value)
        return;
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

} // namespace

// The progress frame stands in the hour restrictions' place while a command runs.
void frmSchedule::ShowProgressFrame(bool shown)
{
    showHeldCaptions();
    fraHourRestrictions->setVisible(!shown);
    fraProgress->setVisible(shown);
    if (shown)
        fraProgress->raise();
}

void frmSchedule::showHeldCaptions()
{
    if (!m_captionsHeld)
        return;
    m_captionsHeld = false;
    lblCurrentTask->setText(m_taskCaption);
    lblCurrentProcess->setText(processCaption());
    lblOverallProcess->setText(m_overallCaption);
}

QString frmSchedule::processCaption() const
{
    if (!m_schedulingTimeShown)
        return sCurrentProcessName;
    auto caption = m_timeCaptions.constFind(m_schedulingTime);
    const QString time = caption != m_timeCaptions.cend()
                             ? *caption
                             : vbrt::FormatDate(m_schedulingTime, QStringLiteral("dddddd hh:nn"));
    return sCurrentProcessName + QStringLiteral(" (") + time + QStringLiteral(")");
}

void frmSchedule::showCaption(QLabel* label, const QString& value)
{
    if (ui::Unattended()) {
        m_captionsHeld = true;
        return;
    }
    if (m_captionsHeld)
        showHeldCaptions();
    else
        label->setText(value);
    letEventsRun();
}

QString frmSchedule::CurrentTaskName() const
{
    return m_taskCaption;
}

void frmSchedule::SetCurrentTaskName(const QString& value)
{
    m_taskCaption = value;
    showCaption(lblCurrentTask, value);
}

QString frmSchedule::CurrentProcessName() const
{
    return sCurrentProcessName;
}

void frmSchedule::SetCurrentProcessName(const QString& value)
{
    sCurrentProcessName = value;
    m_schedulingTimeShown = false;
    showCaption(lblCurrentProcess, value);
}

int16_t frmSchedule::CurrentProcessProgressPercent() const
{
    return int16_t(progCurrentProcess->value());
}

void frmSchedule::SetCurrentProcessProgressPercent(int16_t value)
{
    setQuietly(progCurrentProcess, GeneralFunctions::ClampLong(value, 0, 100));
}

QString frmSchedule::OverallProcessName() const
{
    return m_overallCaption;
}

void frmSchedule::SetOverallProcessName(const QString& value)
{
    m_overallCaption = value;
    showCaption(lblOverallProcess, value);
}

int16_t frmSchedule::OverallProcessProgressPercent() const
{
    return int16_t(progOverallProcess->value());
}

void frmSchedule::SetOverallProcessProgressPercent(int16_t value)
{
    setQuietly(progOverallProcess, GeneralFunctions::ClampLong(value, 0, 100));
}

void frmSchedule::SetNumberUnscheduledSongs(int32_t value)
{
    lblNonScheduledSongs->setText(QString::number(value));
}

void frmSchedule::SetNumberUnscheduledLinks(int32_t value)
{
    lblNonScheduledLinks->setText(QString::number(value));
}

void frmSchedule::SetCurrentlySchedulingTime(double value)
{
    m_schedulingTimeShown = std::isfinite(value) && value >= vbrt::kOleDateMin && value <= vbrt::kOleDateMax;
    if (m_schedulingTimeShown)
        m_schedulingTime = value;
    if (ui::Unattended()) {
        m_captionsHeld = true;
        return;
    }
    // Each hour's caption is formatted once a run: the passes show the same hours again.
    if (m_schedulingTimeShown && !m_timeCaptions.contains(value))
        m_timeCaptions.insert(value, vbrt::FormatDate(value, QStringLiteral("dddddd hh:nn")));
    if (m_captionsHeld)
        showHeldCaptions();
    else
        lblCurrentProcess->setText(processCaption());
    letEventsRun();
}

double frmSchedule::CurrentlySchedulingTime() const
{
    return 0;
}
