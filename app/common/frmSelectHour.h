#pragma once
// The hour picker: a modal dialog in which the user picks a calendar day (month list, year spinner,
// month grid) and an hour of that day (a clock face of 24 sectors, hours 0 to 11 on the inner
// disc and 12 to 23 on the outer ring, with a two-digit hour box).
//
// One shared instance stays loaded between uses; OK, Cancel and the close box hide it.
//
// Exchange text (Tag). In: the day number (days since 30 December 1899) as decimal digits directly
// followed by the hour; the first five characters are read as the day and characters 6 and 7 as
// the hour (an hour below 0 opens the previous day at 23). Out: empty after Cancel, otherwise the
// chosen day number as decimal digits followed by the hour as exactly two digits.
//
// SelectDayAndHour runs the whole calling sequence with plain values, so that no caller has to cut
// the exchange text (and days past 99999, 13 October 2173, come back whole).

#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollBar;

class frmSelectHour : public QDialog {
    Q_OBJECT
public:
    // The hour picture: shows what DrawHourClock and DrawHourSector drew into it.
    class Picture : public QWidget {
    public:
        explicit Picture(QWidget* parent);
        QImage image;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    struct DayHour {
        int32_t dayNumber = 0;
        int16_t hour = 0;
    };

    explicit frmSelectHour(QWidget* owner = nullptr);
    ~frmSelectHour() override;

    // The one shared instance, loaded on first use (removed when the application quits).
    static frmSelectHour& Shared();

    // The calling sequence of the callers: sets the window's background to `background` (when
    // valid), the Tag to the day and hour, txtMinutes to `minutes`, shows the window modally and
    // reads the result. Returns nothing when the user cancelled.
    std::optional<DayHour> SelectDayAndHour(int32_t dayNumber, int16_t hour, const QString& minutes,
                                            const QColor& background = QColor());

    // Reads an out exchange text: nothing when its value is not above 0 (cancelled); otherwise
    // the hour from the last two characters and the day number from the rest.
    static std::optional<DayHour> ReadResult(const QString& tag);

    // Turns the dialog into a date-only choice: the time part is disabled and OK returns the hour
    // given in the Tag. Call it before showing the window.
    void DisableTime();

    // Not shown in unattended mode: answers as Cancel (empty Tag) and prints a line.
    int exec() override;

    QString Tag;

    QGroupBox* DateFrame = nullptr;
    QComboBox* MonthList = nullptr;
    QLabel* lblYear = nullptr;
    QScrollBar* YearScroll = nullptr;
    QFrame* Panel3D4 = nullptr;
    std::array<QLabel*, 7> lbl{};
    std::array<QLabel*, 37> lblDay{};
    QScrollBar* DayScroll = nullptr;

    QGroupBox* TimeFrame = nullptr;
    QLabel* AMSH = nullptr;
    QLabel* lblAM = nullptr;
    QLabel* PMSH = nullptr;
    QLabel* lblPM = nullptr;
    QFrame* Frame3d1 = nullptr;
    Picture* TimeP = nullptr;
    QLabel* lblTime = nullptr;
    QLineEdit* TimeT = nullptr;
    QLabel* lblColon = nullptr;
    QLineEdit* txtMinutes = nullptr;
    QLabel* lbl24Hour = nullptr;

    QPushButton* OKB = nullptr;
    QPushButton* CancelB = nullptr;

    // The window state, for callers and tests.
    int16_t ChosenDay() const { return m_day; }
    int16_t ChosenMonth() const { return m_month; }
    int16_t ChosenYear() const { return m_year; }
    int16_t MonthLength() const { return m_monthLength; }
    int16_t GridOffset() const { return m_offset; }
    int16_t MarkedDay() const { return m_markedDay; }
    bool Initialised() const { return m_initialised; }

public slots:
    void accept() override; // OK
    void reject() override; // Cancel, Escape and the close box

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The constructor's parts, in the order the controls are made (the window's tab order).
    void buildDateFrame();
    void buildDayGrid();
    void buildTimeFrame();
    void buildButtons();
    void connectControls();
    void Form_Activate();
    void BuildMonthGrid();
    void SelectDay();
    void DrawHourClock();
    void DrawHourSector(QPainter& painter);
    void setDayCell(int index, bool bordered, bool focusColours);
    void lblDay_Click(int index);
    void DayScroll_Change(int value);
    void DayScroll_GotFocus();
    void DayScroll_LostFocus();
    bool DayScroll_KeyDown(int key);
    void YearScroll_Change(int value);
    void YearScroll_GotFocus(bool focus);
    void TimeP_MouseDown(double xTwips, double yTwips);
    bool TimeT_KeyPress(const QString& text, int key);
    void closeSteps();

    int16_t m_day = 1;
    int16_t m_month = 1;
    int16_t m_year = 2000;
    int16_t m_monthLength = 31;
    int16_t m_offset = 0;
    int16_t m_markedDay = 0;
    bool m_dayFocus = false;
    bool m_settingUp = false;
    bool m_initialised = false;
    std::optional<DayHour> m_start; // set by SelectDayAndHour in place of the Tag's digits
};
