/*
 * Runs a two-row date and hour picker whose text boxes are the real state: the stored start and
 * end are refreshed from the text by checkRow whenever a row is set, left, picked from the
 * calendar or queried. Those changes go through updateRow, which drags the other row along when
 * the two would cross and raises the change signals. One calendar serves both rows; m_rowMarker
 * says which row it was opened for, and the row's check box shows that it is open. Sizes are kept
 * in twips and turned into pixels when applied, and layoutParts sets the control's height from
 * m_frameHeight. Programmatic setters hold m_eventsSuppressed so that the host hears of user edits
 * only.
 */
#include "controls/graphics/uDateRange.h"

#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cDateHelper.h"
#include "controls/graphics/cStringHelper.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

const QString kCaption = QStringLiteral("Date and Time Range:");
// Measurements here and in the layout code are twips. This width is a floor that MinimumWidth may
// raise.
constexpr int kMinWidth = 4275;
constexpr int kDesignHeight = 1095;
constexpr uint32_t kWindowBackground = 0x80000005u;
constexpr uint32_t kButtonFace = 0x8000000Fu;

int px(double twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(double twips)
{
    return ui::TwipsToPixelsY(twips);
}

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), py(top), px(width), py(height));
}

// The way back from px, rounded to the nearest twip. At 15 twips a pixel, a width of 285 pixels
// gives 4275.
int twipsX(int pixels)
{
    return static_cast<int>(std::lround(pixels * ui::TwipsPerPixelX()));
}

// Sets both roles because the parts differ in what they paint with: labels and frames fill with
// Window, line edits with Base.
void setBackground(QWidget* widget, uint32_t colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, ui::ColourFromNumber(colour));
    pal.setColor(QPalette::Base, ui::ColourFromNumber(colour));
    widget->setPalette(pal);
}

void setForeground(QWidget* widget, uint32_t colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, ui::ColourFromNumber(colour));
    pal.setColor(QPalette::Text, ui::ColourFromNumber(colour));
    widget->setPalette(pal);
}

// The hour's numeric value: the leading number of the text, 0 for none.
double hourValue(const QLineEdit* box)
{
    return vbrt::Val(box->text());
}

} // namespace

// Builds the parts at their design positions, connects them, then fills both rows with today. The
// rows are filled only after the connections exist, so that the weekday labels follow from
// textChanged.
uDateRange::uDateRange(QWidget* parent) : QWidget(parent)
{
    LocalisationFN::InitLocalisation(true);
    m_fraRange = new QGroupBox(this);
    m_fraRange->setTitle(kCaption);
    const auto dayLabel = [this](int top) {
        auto* label = new QLabel(m_fraRange);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        place(label, 780, top, 1035, 315);
        return label;
    };
    // A maxLength of 0 leaves the length unlimited, as for the dates. The event filter is what
    // gives a box its selection on entry and its tidying on exit.
    const auto box = [this](int left, int top, int width, int maxLength) {
        auto* edit = new QLineEdit(m_fraRange);
        edit->setAlignment(Qt::AlignCenter);
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        place(edit, left, top, width, 315);
        edit->installEventFilter(this);
        return edit;
    };
    m_lblStartDay = dayLabel(270);
    m_txtStartDate = box(1860, 270, 1620, 0);
    m_txtStartHour = box(3540, 270, 315, 2);
    m_txtStartMinutes = box(3840, 270, 315, 2);
    m_lblEndDay = dayLabel(630);
    m_txtEndDate = box(1860, 630, 1620, 0);
    m_txtEndHour = box(3540, 630, 315, 2);
    m_txtEndMinutes = box(3840, 630, 315, 2);
    // The minutes are fixed: a range starts at the top of its first hour and runs to the end of
    // its last, matching the 3599 seconds checkRow adds to the end row. They take no focus and
    // need no filter.
    for (auto [minutes, text] : {std::pair{m_txtStartMinutes, "00"}, std::pair{m_txtEndMinutes, "59"}}) {
        minutes->setText(QLatin1String(text));
        minutes->setReadOnly(true);
        minutes->setFocusPolicy(Qt::NoFocus);
        minutes->removeEventFilter(this);
    }
    m_monthPicker = new QCalendarWidget(m_fraRange);
    place(m_monthPicker, 780, 840, 2700, 2370);
    m_monthPicker->hide();
    m_monthPicker->installEventFilter(this);
    m_chkStartDate = new QCheckBox(QStringLiteral("From:"), m_fraRange);
    place(m_chkStartDate, 120, 270, 615, 315);
    m_chkEndDate = new QCheckBox(QStringLiteral("To:"), m_fraRange);
    place(m_chkEndDate, 120, 630, 615, 315);
    for (QCheckBox* check : {m_chkStartDate, m_chkEndDate})
        check->installEventFilter(this);
    setTabOrder(m_txtStartDate, m_txtStartHour);
    setTabOrder(m_txtStartHour, m_txtEndDate);
    setTabOrder(m_txtEndDate, m_txtEndHour);
    setTabOrder(m_txtEndHour, m_chkStartDate);
    setTabOrder(m_chkStartDate, m_chkEndDate);

    // textChanged also fires for setText, so these handlers run for programmatic changes too, and
    // m_eventsSuppressed decides whether the host is told.
    connect(m_txtStartDate, &QLineEdit::textChanged, this, [this] { dateTextChanged(false); });
    connect(m_txtEndDate, &QLineEdit::textChanged, this, [this] { dateTextChanged(true); });
    for (QLineEdit* hour : {m_txtStartHour, m_txtEndHour}) {
        connect(hour, &QLineEdit::textChanged, this, [this] {
            if (!m_eventsSuppressed)
                Q_EMIT Edited();
        });
    }
    // clicked, unlike toggled, is not emitted by setChecked. The code that closes the calendar can
    // therefore clear a check box without coming back into CheckClicked.
    connect(m_chkStartDate, &QCheckBox::clicked, this, [this] { CheckClicked(false); });
    connect(m_chkEndDate, &QCheckBox::clicked, this, [this] { CheckClicked(true); });
    connect(m_monthPicker, &QCalendarWidget::clicked, this, &uDateRange::MonthDayClicked);
    // The calendar does not know its row, so m_rowMarker, set when it was opened, picks the box to
    // focus and the check box to clear.
    connect(m_monthPicker, &QCalendarWidget::activated, this, [this] {
        (m_rowMarker == 0 ? m_txtStartDate : m_txtEndDate)->setFocus();
        m_monthPicker->hide();
        (m_rowMarker == 0 ? m_chkStartDate : m_chkEndDate)->setChecked(false);
        closeMonthView();
    });

    m_frameHeight = kDesignHeight;
    m_font = font();
    m_frameFont = m_fraRange->font();
    // Both setters take a reference and may alter it, hence the named variables. The start goes in
    // while the end box is still empty, so there is nothing to compare it with yet; the end then
    // gets the same day with the last hour.
    DateTimePair start{vbrt::DateToOleDay(vbrt::CurrentDateTime().date()), 0.0f};
    SetStartDate(start);
    DateTimePair end{start.day, 86399.99f};
    SetEndDate(end);
    m_monthPicker->setMinimumDate(vbrt::OleDayToDate(m_earliest.day));
    m_monthPicker->setMaximumDate(vbrt::OleDayToDate(m_latest.day));
    // A hidden widget gets its resize event only when shown, so the parts are placed by a direct
    // call as well.
    resize(px(MinimumWidth()), py(m_frameHeight));
    layoutParts();
}

uDateRange::~uDateRange() = default;

// ---- Dates -------------------------------------------------------------------------------------

std::optional<int32_t> uDateRange::DayOfText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const QStringList formats{
        QStringLiteral("d MMMM yyyy"),          QStringLiteral("d MMM yyyy"), locale.dateFormat(QLocale::ShortFormat),
        locale.dateFormat(QLocale::LongFormat), QStringLiteral("yyyy-MM-dd"), QStringLiteral("d/M/yyyy")};
    for (const QString& format : formats) {
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return vbrt::DateToOleDay(date);
    }
    return std::nullopt;
}

// The text goes into the date boxes and is parsed again by DayOfText, so a changed pattern must
// stay readable there.
QString uDateRange::DateText(int32_t day)
{
    return vbrt::Format(vbrt::OleDayToDate(day), QStringLiteral("dd mmmm yyyy"));
}

// Compares day and time together and replaces the whole pair, so a value on the earliest day but
// before its time takes the limit's time as well. This relies on the earliest limit not being
// after the latest, which the two limit setters maintain.
void uDateRange::limitDate(DateTimePair& value) const
{
    if (DateHelper().IsEarlier(value, m_earliest))
        value = m_earliest;
    if (DateHelper().IsLater(value, m_latest))
        value = m_latest;
}

// Pushes the latest limit up when the new earliest one passes it, so the range cannot turn inside
// out. The maximum is moved first, which keeps the calendar from being given a minimum above its
// maximum. Dates already in the rows stay as they are until the row is next set or left.
void uDateRange::SetEarliestDate(DateTimePair& sdNewValue)
{
    if (DateHelper().IsLater(sdNewValue, m_latest)) {
        m_latest = sdNewValue;
        m_monthPicker->setMaximumDate(vbrt::OleDayToDate(m_latest.day));
    }
    m_earliest = sdNewValue;
    m_monthPicker->setMinimumDate(vbrt::OleDayToDate(m_earliest.day));
}

// The mirror of SetEarliestDate: a latest limit before the earliest one pulls that down with it,
// again before the limit itself is applied.
void uDateRange::SetLatestDate(DateTimePair& sdNewValue)
{
    if (DateHelper().IsEarlier(sdNewValue, m_earliest)) {
        m_earliest = sdNewValue;
        m_monthPicker->setMinimumDate(vbrt::OleDayToDate(m_earliest.day));
    }
    m_latest = sdNewValue;
    m_monthPicker->setMaximumDate(vbrt::OleDayToDate(m_latest.day));
}

void uDateRange::message(const QString& text, bool silent) const
{
    if (!silent)
        ui::MsgBox(text, ui::vbInformation);
}

// Parses one row and stores it in m_start or m_end. On a bad date or an hour outside 0 to 23 it
// returns false and leaves the stored pair untouched. An empty hour counts as 0, since hourValue
// gives 0 for no number.
bool uDateRange::checkRow(bool endRow, bool silent)
{
    QLineEdit* date = endRow ? m_txtEndDate : m_txtStartDate;
    QLineEdit* hour = endRow ? m_txtEndHour : m_txtStartHour;
    const auto day = DayOfText(date->text());
    if (!day) {
        message(endRow ? QStringLiteral("You must enter a valid End Date")
                       : QStringLiteral("You must enter a valid Start Date"),
                silent);
        return false;
    }
    const double h = hourValue(hour);
    if (h < 0 || h > 23) {
        message(endRow ? QStringLiteral("You must enter a valid End hour")
                       : QStringLiteral("You must enter a valid Start hour"),
                silent);
        return false;
    }
    // The end row covers its whole hour: hour 17 gives 61200 + 3599 = 64799 seconds, which is
    // 17:59:59, while a start hour of 9 gives 32400. The largest result, 86399, is exact in a
    // float.
    const float seconds = static_cast<float>(h * 3600 + (endRow ? 3599 : 0));
    (endRow ? m_end : m_start) = DateTimePair{*day, seconds};
    return true;
}

// Silent mode drops only the messages; the rows that pass are still stored. Testing stops at the
// first failure, so one call shows one message at most.
bool uDateRange::CheckDates(bool SilentMode, bool TestStart, bool TestEnd)
{
    if (TestStart && !checkRow(false, SilentMode))
        return false;
    if (TestEnd && !checkRow(true, SilentMode))
        return false;
    // Needs both rows freshly read, otherwise a stored pair could be stale. Equal hours on one day
    // pass, because the end includes its full hour: 9 to 9 compares 32400 with 35999.
    if (TestStart && TestEnd && DateHelper().IsEarlier(m_end, m_start)) {
        message(QStringLiteral("The start time must be before the end time"), SilentMode);
        return false;
    }
    return true;
}

// Reads the boxes afresh rather than trusting the stored pair, which is why it is not const.
// Unreadable input gives a default pair instead of the last good value.
uDateRange::DateTimePair uDateRange::GetStartDate()
{
    return CheckDates(true, true, false) ? m_start : DateTimePair{};
}

uDateRange::DateTimePair uDateRange::GetEndDate()
{
    return CheckDates(true, false, true) ? m_end : DateTimePair{};
}

// Limits the value in the caller's variable, so the caller sees what was applied. Both boxes are
// filled before updateRow runs, because it compares date and hour together; a drag of the other
// row is silent too. The flag is cleared at the end, not restored, so calls must not be nested
// inside another suppressed section.
void uDateRange::setRow(bool endRow, DateTimePair& value)
{
    limitDate(value);
    m_eventsSuppressed = true;
    (endRow ? m_txtEndDate : m_txtStartDate)->setText(DateText(value.day));
    (endRow ? m_txtEndHour : m_txtStartHour)->setText(DateHelper().TimeText(value.seconds, 12).left(2));
    updateRow(endRow);
    m_eventsSuppressed = false;
}

void uDateRange::SetStartDate(DateTimePair& sdNewValue)
{
    setRow(false, sdNewValue);
}

void uDateRange::SetEndDate(DateTimePair& sdNewValue)
{
    setRow(true, sdNewValue);
}

// Brings the other row into line with this one, then stores this one and signals a real change. If
// this row's date is unreadable nothing happens; if only the other's is, the comparison is
// skipped. Example: the start is set to 12 March, hour 15, with the end at 10 March, hour 09. The
// end date becomes 12 March, then, the days now being equal and 9 less than 15, the end hour
// becomes 15.
void uDateRange::updateRow(bool endRow)
{
    QLineEdit* ownDate = endRow ? m_txtEndDate : m_txtStartDate;
    QLineEdit* ownHour = endRow ? m_txtEndHour : m_txtStartHour;
    QLineEdit* otherDate = endRow ? m_txtStartDate : m_txtEndDate;
    QLineEdit* otherHour = endRow ? m_txtStartHour : m_txtEndHour;
    const auto own = DayOfText(ownDate->text());
    if (!own)
        return;
    if (const auto other = DayOfText(otherDate->text())) {
        bool changed = false;
        // The start may not pass the end: the other row is dragged along.
        const bool pastOther = endRow ? *own < *other : *own > *other;
        if (pastOther) {
            otherDate->setText(ownDate->text());
            changed = true;
        }
        // Read again because the date may just have been replaced, and hours matter only when both
        // rows are on the same day.
        const auto otherNow = DayOfText(otherDate->text());
        const double ownH = hourValue(ownHour);
        const double otherH = hourValue(otherHour);
        if (otherNow && *otherNow == *own && (endRow ? ownH < otherH : otherH < ownH)) {
            otherHour->setText(ownHour->text());
            changed = true;
        }
        // Lets the dragged row store itself and raise its own signal, ahead of this row's. The
        // recursion ends there: the rows no longer cross, so the second call finds nothing to
        // move.
        if (changed)
            updateRow(!endRow);
    }
    // A copy, to compare with the pair checkRow may overwrite. When checkRow refuses the hour the
    // pair stays the same and no signal is sent.
    const DateTimePair old = endRow ? m_end : m_start;
    checkRow(endRow, true);
    const DateTimePair& now = endRow ? m_end : m_start;
    if (!DateHelper().IsEqual(old, now) && !m_eventsSuppressed) {
        if (endRow)
            Q_EMIT EndChanged();
        else
            Q_EMIT StartChanged();
    }
}

// Runs on every change of the text, so the weekday follows the typing. While the text is not yet a
// date the label keeps the last weekday. Limits are not applied here, as that would rewrite the
// box under the user's hands.
void uDateRange::dateTextChanged(bool endRow)
{
    QLineEdit* date = endRow ? m_txtEndDate : m_txtStartDate;
    if (const auto day = DayOfText(date->text()))
        (endRow ? m_lblEndDay : m_lblStartDay)->setText(vbrt::Format(vbrt::OleDayToDate(*day), QStringLiteral("dddd")));
    if (!m_eventsSuppressed)
        Q_EMIT Edited();
}

// Limits the day and rewrites it in the standard form before updateRow, so that the other row is
// compared with, and dragged to, a permitted date. Unreadable text stays in the box for the user
// to correct.
void uDateRange::LeaveDate(bool endRow)
{
    QLineEdit* date = endRow ? m_txtEndDate : m_txtStartDate;
    if (const auto day = DayOfText(date->text())) {
        const int32_t d = StringHelper().ClampLong(*day, m_earliest.day, m_latest.day);
        date->setText(DateText(d));
        (endRow ? m_lblEndDay : m_lblStartDay)->setText(vbrt::Format(vbrt::OleDayToDate(d), QStringLiteral("dddd")));
    }
    updateRow(endRow);
}

// Always leaves a two-digit hour: "7" becomes "07", "99" becomes "23" and an empty box "00".
// updateRow therefore finds an hour that checkRow accepts.
void uDateRange::LeaveHour(bool endRow)
{
    QLineEdit* hour = endRow ? m_txtEndHour : m_txtStartHour;
    // The wide clamp comes before the cast because converting a double beyond the int32_t range is
    // undefined behaviour; the real limits follow on the next line.
    const double value = std::clamp(std::nearbyint(hourValue(hour)), -1.0e9, 1.0e9);
    const int32_t h = StringHelper().ClampLong(static_cast<int32_t>(value), 0, 23);
    hour->setText(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    updateRow(endRow);
}

int16_t uDateRange::HourKey(int16_t keyAscii) const
{
    return StringHelper().FilterKeyAscii(keyAscii, 1);
}

// ---- The month view ----------------------------------------------------------------------------

void uDateRange::CheckClicked(bool endRow)
{
    QCheckBox* check = endRow ? m_chkEndDate : m_chkStartDate;
    if (check->isChecked()) {
        m_rowMarker = endRow ? 1 : 0;
        QLabel* label = endRow ? m_lblEndDay : m_lblStartDay;
        m_monthPicker->move(label->pos());
        // Makes the frame tall enough for the calendar at that row, plus a margin of 120: about
        // 270 + 2370 + 120 = 2760 for the start row and 3120 for the end row. It takes effect in
        // layoutParts below.
        m_frameHeight = static_cast<int>(std::lround(label->y() * ui::TwipsPerPixelY())) + 2370 + 120;
        const auto day = DayOfText((endRow ? m_txtEndDate : m_txtStartDate)->text());
        // With no readable date the calendar opens at the earliest permitted day.
        m_monthPicker->setSelectedDate(vbrt::OleDayToDate(day ? *day : m_earliest.day));
        m_monthPicker->show();
        m_monthPicker->raise();
        m_monthPicker->setFocus();
        layoutParts();
    } else {
        closeMonthView();
    }
}

// Shrinks the frame to the bottom of the second row (top 630, height 315) plus a margin of 120.
// The check boxes are left alone, so callers clear the row's box themselves.
void uDateRange::closeMonthView()
{
    m_monthPicker->hide();
    m_frameHeight = 630 + 315 + 120;
    layoutParts();
}

// Takes the day as if it had been typed: signals are not suppressed, so the host gets Edited and
// the change signals. The row is updated before the focus moves.
void uDateRange::MonthDayClicked(const QDate& date)
{
    const bool endRow = m_rowMarker != 0;
    QLineEdit* box = endRow ? m_txtEndDate : m_txtStartDate;
    box->setText(DateText(vbrt::DateToOleDay(date)));
    updateRow(endRow);
    box->setFocus();
    m_monthPicker->hide();
    // The focus leaving the view clears the row's check box.
    QCheckBox* check = endRow ? m_chkEndDate : m_chkStartDate;
    // Moving the focus may already have closed the view through eventFilter; the test avoids a
    // second layout and a second Resize signal.
    if (check->isChecked()) {
        check->setChecked(false);
        closeMonthView();
    }
}

// Closes the calendar without touching the row's text, so the earlier date stands.
void uDateRange::MonthEscape()
{
    QCheckBox* check = m_rowMarker != 0 ? m_chkEndDate : m_chkStartDate;
    check->setChecked(false);
    closeMonthView();
}

// Gathers the focus and key handling of the boxes, check boxes and calendar. Returning true
// swallows an event; the focus cases fall through, so the widget still does its own focus work.
bool uDateRange::eventFilter(QObject* watched, QEvent* event)
{
    const auto endRowOf = [this](QObject* o) { return o == m_txtEndDate || o == m_txtEndHour; };
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == m_txtStartDate || watched == m_txtEndDate)
            static_cast<QLineEdit*>(watched)->setSelection(0, 40);
        else if (watched == m_txtStartHour || watched == m_txtEndHour)
            static_cast<QLineEdit*>(watched)->setSelection(0, 3);
        else if ((watched == m_chkStartDate || watched == m_chkEndDate) && m_monthPicker->isVisible()) {
            auto* check = static_cast<QCheckBox*>(watched);
            if (check->isChecked()) {
                check->setChecked(false);
                closeMonthView();
            }
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_txtStartDate || watched == m_txtEndDate)
            LeaveDate(endRowOf(watched));
        else if (watched == m_txtStartHour || watched == m_txtEndHour)
            LeaveHour(endRowOf(watched));
        else if (watched == m_monthPicker && m_monthPicker->isVisible()) {
            QCheckBox* check = m_rowMarker != 0 ? m_chkEndDate : m_chkStartDate;
            // Focus going to the row's own check box is left to the FocusIn case above, which does
            // the closing there.
            if (QApplication::focusWidget() != check && check->isChecked()) {
                check->setChecked(false);
                closeMonthView();
            }
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_txtStartHour || watched == m_txtEndHour) {
            // Refused keys stop here and never reach the hour box.
            if (StringHelper().KeyRefused(*key, 1))
                return true;
        } else if (watched == m_monthPicker && key->key() == Qt::Key_Escape) {
            MonthEscape();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Layout ------------------------------------------------------------------------------------

uDateRange::Columns uDateRange::Layout(int width)
{
    Columns c{};
    c.minutes = width - 120 - 315;
    c.hours = c.minutes - 30 - 315;
    c.dates = c.hours - 60 - 1620;
    c.labels = c.dates - 30 - 1035;
    c.checkWidth = c.labels - 30 - 120;
    return c;
}

void uDateRange::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

int uDateRange::MinimumWidth() const
{
    // The designed minimum leaves the check boxes 600 twips, less than the platform's indicator and
    // "From:" take in the frame's font: the minimum grows by what they lack, so no caption is cut.
    const int needed = std::max(twipsX(m_chkStartDate->sizeHint().width()), twipsX(m_chkEndDate->sizeHint().width()));
    // checkWidth grows twip for twip with the width, so adding the shortfall is enough: a need of
    // 840 against 600 gives 4275 + 240 = 4515.
    return kMinWidth + std::max(0, needed - Layout(kMinWidth).checkWidth);
}

// Enforces the minimum width and the current frame height, then moves the columns; vertical
// positions stay as the constructor placed them.
void uDateRange::layoutParts()
{
    // Resizing a visible widget sends its resize event at once, which leads back here. The guard
    // stops that inner call, so one layout raises one Resize.
    if (m_layingOut)
        return;
    const int w = twipsX(width());
    if (w < MinimumWidth()) {
        // Too narrow: widen and leave the placing to the call that the resulting resizeEvent
        // makes.
        resize(px(MinimumWidth()), height());
        return;
    }
    m_layingOut = true;
    if (height() != py(m_frameHeight))
        resize(width(), py(m_frameHeight));
    m_fraRange->setGeometry(0, 0, width(), py(m_frameHeight));
    const Columns c = Layout(w);
    m_txtStartMinutes->move(px(c.minutes), m_txtStartMinutes->y());
    m_txtEndMinutes->move(px(c.minutes), m_txtEndMinutes->y());
    m_txtStartHour->move(px(c.hours), m_txtStartHour->y());
    m_txtEndHour->move(px(c.hours), m_txtEndHour->y());
    m_txtStartDate->move(px(c.dates), m_txtStartDate->y());
    m_txtEndDate->move(px(c.dates), m_txtEndDate->y());
    m_lblStartDay->move(px(c.labels), m_lblStartDay->y());
    m_lblEndDay->move(px(c.labels), m_lblEndDay->y());
    m_chkStartDate->resize(std::max(0, px(c.checkWidth)), m_chkStartDate->height());
    m_chkEndDate->resize(std::max(0, px(c.checkWidth)), m_chkEndDate->height());
    m_layingOut = false;
    // Sent after the guard is cleared, so a handler that resizes the control gets a full layout.
    if (!m_eventsSuppressed)
        Q_EMIT Resize();
}

// ---- Appearance --------------------------------------------------------------------------------

void uDateRange::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    for (QWidget* part : std::initializer_list<QWidget*>{m_fraRange, m_chkStartDate, m_chkEndDate, m_lblStartDay,
                                                         m_lblEndDay, m_txtStartDate, m_txtStartHour, m_txtEndDate,
                                                         m_txtEndHour, m_txtStartMinutes, m_txtEndMinutes})
        part->setEnabled(enabled);
    for (QLineEdit* box : {m_txtStartDate, m_txtStartHour, m_txtEndDate, m_txtEndHour})
        setBackground(box, enabled ? kWindowBackground : kButtonFace);
}

void uDateRange::SetBackColour(uint32_t colour)
{
    m_backColour = colour;
    for (QWidget* part : std::initializer_list<QWidget*>{this, m_fraRange, m_chkStartDate, m_chkEndDate, m_lblStartDay,
                                                         m_lblEndDay, m_txtStartMinutes, m_txtEndMinutes})
        setBackground(part, colour);
    Q_EMIT PropertyChanged(QStringLiteral("BackColour"));
}

void uDateRange::SetForeColour(uint32_t colour)
{
    m_foreColour = colour;
    for (QWidget* part : std::initializer_list<QWidget*>{this, m_fraRange, m_chkStartDate, m_chkEndDate, m_lblStartDay,
                                                         m_lblEndDay, m_txtStartMinutes, m_txtEndMinutes})
        setForeground(part, colour);
    Q_EMIT PropertyChanged(QStringLiteral("ForeColour"));
}

// Meant for the frame's title. Qt passes a font on to children only for attributes they have not
// set themselves, so explicit settings made by SetFont survive.
void uDateRange::SetFrameFont(const QFont& font)
{
    m_frameFont = font;
    m_fraRange->setFont(font);
    Q_EMIT PropertyChanged(QStringLiteral("FrameFont"));
}

QString uDateRange::Caption() const
{
    return m_fraRange->title();
}

void uDateRange::SetCaption(const QString& caption)
{
    m_fraRange->setTitle(caption);
    Q_EMIT PropertyChanged(QStringLiteral("Caption"));
}

// Sets each part separately and leaves out the frame, whose title has its own font.
void uDateRange::SetFont(const QFont& font)
{
    m_font = font;
    for (QWidget* part : std::initializer_list<QWidget*>{m_monthPicker, m_chkStartDate, m_chkEndDate, m_lblStartDay,
                                                         m_lblEndDay, m_txtStartDate, m_txtStartHour, m_txtStartMinutes,
                                                         m_txtEndDate, m_txtEndHour, m_txtEndMinutes})
        part->setFont(font);
    Q_EMIT PropertyChanged(QStringLiteral("Font"));
}

// ---- Persistence -------------------------------------------------------------------------------

void uDateRange::InitProperties()
{
    SetEnabled(true);
    SetCaption(kCaption);
}

// Applies each value through its setter, so the parts are updated and the setters' notices are
// raised. A stored value of the wrong type is replaced by the default rather than converted.
void uDateRange::ReadProperties(const ui::PropertyBag& bag)
{
    // Colours are stored as signed 32-bit numbers, so 0x8000000F comes back as -2147483633. Going
    // through a 64-bit integer and then to uint32_t restores the same bits, whether the stored
    // value was signed or unsigned.
    const auto number = [&bag](const char* name, uint32_t fallback) {
        const QVariant value = bag.ReadProperty(QLatin1String(name), static_cast<int32_t>(fallback));
        const int kind = value.metaType().id();
        if (kind != QMetaType::Int && kind != QMetaType::UInt && kind != QMetaType::LongLong)
            return fallback;
        return static_cast<uint32_t>(value.toLongLong());
    };
    const QVariant enabled = bag.ReadProperty(QStringLiteral("Enabled"), true);
    SetEnabled(enabled.metaType().id() == QMetaType::Bool ? enabled.toBool() : true);
    SetBackColour(number("BackColour", kButtonFace));
    SetForeColour(number("ForeColour", 0x80000012u));
    const QVariant caption = bag.ReadProperty(QStringLiteral("Caption"), kCaption);
    SetCaption(caption.metaType().id() == QMetaType::QString ? caption.toString() : kCaption);
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"), m_font);
    SetFont(font.metaType().id() == QMetaType::QFont ? font.value<QFont>() : m_font);
    const QVariant frameFont = bag.ReadProperty(QStringLiteral("FrameFont"), m_frameFont);
    SetFrameFont(frameFont.metaType().id() == QMetaType::QFont ? frameFont.value<QFont>() : m_frameFont);
}

// Saves appearance only; the dates and their limits are not written. The defaults passed for
// Enabled and Caption match those ReadProperties falls back to.
void uDateRange::WriteProperties(ui::PropertyBag& bag) const
{
    const auto write = [&bag](const char* key, const QVariant& value, const QVariant& defaultValue) {
        // Each property is written on its own, so one that throws is skipped and the rest are
        // still saved.
        try {
            bag.WriteProperty(QLatin1String(key), value, defaultValue);
        } catch (...) {
        }
    };
    write("Enabled", Enabled(), true);
    write("BackColour", static_cast<int32_t>(m_backColour), QVariant());
    write("ForeColour", static_cast<int32_t>(m_foreColour), QVariant());
    write("Font", m_font, QVariant());
    write("FrameFont", m_frameFont, QVariant());
    write("Caption", Caption(), kCaption);
}
