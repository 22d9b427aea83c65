#pragma once
// The date range: a range of whole hours entered as a start row ("From:") and an end row ("To:"),
// each with a weekday label, a date box, a two-digit hour box and a fixed minutes box ("00" and
// "59"), so that a range runs from the first second of its start hour to the last second of its
// end hour. Ticking a row's check box drops a month calendar over the rows to pick its day. The
// host sets the earliest and latest allowed date-times and reads or sets the start and end as
// day-time pairs; the control keeps the end from falling before the start while the user edits.
//
// The control is a QWidget; the month view is Qt's calendar widget. Places are the designed twips
// at the screen's factors. Events are signals; the change notice is PropertyChanged(name).

#include "app/common/GeneralFunctionsTime.h"
#include "platform/ui/PropertyBag.h"

#include <QFont>
#include <QWidget>

#include <cstdint>
#include <optional>

class QCalendarWidget;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class uDateRange : public QWidget {
    Q_OBJECT

public:
    using DateTimePair = GeneralFunctions::DateTimePair;

    explicit uDateRange(QWidget* parent = nullptr);
    ~uDateRange() override;

    void InitProperties();
    // Entries of the wrong kind read as their defaults.
    void ReadProperties(const ui::PropertyBag& bag);
    void WriteProperties(ui::PropertyBag& bag) const;

    // Validates the rows asked for and refreshes the start and the end; unless silent, a failure
    // is told in an information box.
    bool CheckDates(bool SilentMode, bool TestStart, bool TestEnd);
    DateTimePair GetEarliestDate() const { return m_earliest; }
    void SetEarliestDate(DateTimePair& sdNewValue);
    DateTimePair GetLatestDate() const { return m_latest; }
    void SetLatestDate(DateTimePair& sdNewValue);
    // The start, or zeros when the start row does not hold a valid date and hour.
    DateTimePair GetStartDate();
    // Limits the caller's record to the allowed range, then shows it; raises no event.
    void SetStartDate(DateTimePair& sdNewValue);
    DateTimePair GetEndDate();
    void SetEndDate(DateTimePair& sdNewValue);

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);
    uint32_t BackColour() const { return m_backColour; }
    void SetBackColour(uint32_t colour);
    uint32_t ForeColour() const { return m_foreColour; }
    void SetForeColour(uint32_t colour);
    QFont FrameFont() const { return m_frameFont; }
    void SetFrameFont(const QFont& font);
    QString Caption() const;
    void SetCaption(const QString& caption);
    QFont Font() const { return m_font; }
    void SetFont(const QFont& font);

    // ---- The parts and the row handling, for the library and its tests ----
    QLineEdit* StartDateBox() const { return m_txtStartDate; }
    QLineEdit* StartHourBox() const { return m_txtStartHour; }
    QLineEdit* EndDateBox() const { return m_txtEndDate; }
    QLineEdit* EndHourBox() const { return m_txtEndHour; }
    QLabel* StartDayLabel() const { return m_lblStartDay; }
    QLabel* EndDayLabel() const { return m_lblEndDay; }
    QCheckBox* StartCheck() const { return m_chkStartDate; }
    QCheckBox* EndCheck() const { return m_chkEndDate; }
    QCalendarWidget* MonthView() const { return m_monthPicker; }
    QGroupBox* Frame() const { return m_fraRange; }
    // A row's box lost the focus (what the focus rules run).
    void LeaveDate(bool endRow);
    void LeaveHour(bool endRow);
    // A key typed into an hour box: the code to keep, 0 to drop it.
    int16_t HourKey(int16_t keyAscii) const;
    // A check box clicked (its new state already set), a day clicked, Escape in the month view.
    void CheckClicked(bool endRow);
    void MonthDayClicked(const QDate& date);
    void MonthEscape();
    // The day number of a date text in the user's locale, or none when it is no date.
    static std::optional<int32_t> DayOfText(const QString& text);
    static QString DateText(int32_t day);
    // The layout's left edges in twips for a control `width` twips wide: minutes, hours, dates,
    // labels, and the check boxes' width.
    struct Columns {
        int minutes, hours, dates, labels, checkWidth;
    };
    static Columns Layout(int width);
    // The narrowest width in twips: the designed 4275, or more where the check boxes' captions
    // need it in the current font.
    int MinimumWidth() const;

Q_SIGNALS:
    void StartChanged();
    void EndChanged();
    void Edited();
    void Resize();
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void limitDate(DateTimePair& value) const;
    void setRow(bool endRow, DateTimePair& value);
    void updateRow(bool endRow);
    void dateTextChanged(bool endRow);
    void layoutParts();
    void closeMonthView();
    bool checkRow(bool endRow, bool silent);
    void message(const QString& text, bool silent) const;

    DateTimePair m_earliest{36892, 0.0f};
    DateTimePair m_latest{40000, 86399.99f};
    DateTimePair m_start;
    DateTimePair m_end;
    QFont m_frameFont;
    bool m_eventsSuppressed = false;
    QFont m_font;
    int m_rowMarker = 0;
    uint32_t m_backColour = 0x8000000Fu;
    uint32_t m_foreColour = 0x80000012u;
    int m_frameHeight = 0; // twips
    bool m_layingOut = false;

    QGroupBox* m_fraRange = nullptr;
    QLabel* m_lblStartDay = nullptr;
    QLineEdit* m_txtStartDate = nullptr;
    QLineEdit* m_txtStartHour = nullptr;
    QLineEdit* m_txtStartMinutes = nullptr;
    QLabel* m_lblEndDay = nullptr;
    QLineEdit* m_txtEndDate = nullptr;
    QLineEdit* m_txtEndHour = nullptr;
    QLineEdit* m_txtEndMinutes = nullptr;
    QCalendarWidget* m_monthPicker = nullptr;
    QCheckBox* m_chkStartDate = nullptr;
    QCheckBox* m_chkEndDate = nullptr;
};
