#include "app/common/frmSelectHour.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

int32_t dayNumber(int year, int month, int day)
{
    return static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

QString tagOf(int32_t day, int hour)
{
    return QString::number(day) + QString::number(hour);
}

// The cell that shows `day`, found by its text.
int cellOf(const frmSelectHour& form, int day)
{
    for (int i = 0; i < 37; ++i) {
        if (form.lblDay[static_cast<size_t>(i)]->text() == QString::number(day))
            return i;
    }
    return -1;
}

QColor cellBackground(const frmSelectHour& form, int index)
{
    return form.lblDay[static_cast<size_t>(index)]->palette().color(QPalette::Window);
}

QColor cellText(const frmSelectHour& form, int index)
{
    const QLabel* cell = form.lblDay[static_cast<size_t>(index)];
    return cell->palette().color(cell->foregroundRole());
}

void focus(QWidget* widget, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}

// A point of the clock face given in twips from its centre (Y upwards), in the picture's pixels.
QPointF facePoint(const frmSelectHour& form, double x, double y)
{
    const double tpp = ui::TwipsPerPixelX();
    const double w = form.TimeP->width() * tpp;
    const double h = form.TimeP->height() * tpp;
    return QPointF((w / 2 + x) / tpp, (h / 2 - y) / tpp);
}

void pressFace(frmSelectHour& form, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, form.TimeP->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form.TimeP, &press);
}

// The colour drawn at a clock position (degrees clockwise from 12) and a radius in twips.
QColor drawnAt(const frmSelectHour& form, double degrees, double radius)
{
    const double tpp = ui::TwipsPerPixelX();
    const double w = form.TimeP->width() * tpp;
    const double a = degrees * M_PI / 180;
    const double cx = std::nearbyint(w / 2);
    const int px = static_cast<int>((cx + radius * std::sin(a)) / tpp);
    const int py = static_cast<int>((cx - radius * std::cos(a)) / tpp);
    return form.TimeP->image.pixelColor(px, py);
}

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

} // namespace

TEST(frmSelectHour, OpensOnTheDayAndHourOfTheTagAndOkReturnsThem)
{
    frmSelectHour form;
    EXPECT_EQ(form.windowTitle(), "Select Time");
    ASSERT_EQ(form.MonthList->count(), 12);
    EXPECT_EQ(form.MonthList->itemText(0), "January");
    EXPECT_EQ(form.MonthList->itemText(11), "December");
    EXPECT_EQ(form.AMSH->palette().color(QPalette::Window), kGreen);
    EXPECT_EQ(form.PMSH->palette().color(QPalette::Window), kRed);
    EXPECT_EQ(form.lbl[0]->text(), "S");
    EXPECT_EQ(form.lbl[0]->palette().color(QPalette::WindowText), QColor(Qt::red));

    const int32_t day = dayNumber(2023, 3, 15); // a Wednesday; 1 March 2023 was a Wednesday too
    form.Tag = tagOf(day, 13);
    form.txtMinutes->setText("59");
    form.show();
    EXPECT_TRUE(form.Initialised());
    EXPECT_EQ(form.MonthList->currentIndex(), 2);
    EXPECT_EQ(form.lblYear->text(), "2023");
    EXPECT_EQ(form.YearScroll->value(), -2023);
    EXPECT_EQ(form.TimeT->text(), "13");
    EXPECT_EQ(form.txtMinutes->text(), "59");
    EXPECT_TRUE(form.txtMinutes->isReadOnly());
    EXPECT_EQ(form.ChosenDay(), 15);
    EXPECT_EQ(form.MonthLength(), 31);
    EXPECT_EQ(form.GridOffset(), 2) << "Wednesday is weekday 4";
    EXPECT_EQ(cellOf(form, 1), 3);
    EXPECT_EQ(cellOf(form, 31), 33);
    EXPECT_TRUE(form.lblDay[2]->text().isEmpty());
    EXPECT_TRUE(form.lblDay[34]->text().isEmpty());
    EXPECT_EQ(form.DayScroll->value(), 15);
    EXPECT_EQ(form.lblDay[17]->frameShape(), QFrame::Box);
    EXPECT_EQ(form.lblDay[16]->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(form.MarkedDay(), 15);

    QTest::mouseClick(form.lblDay[static_cast<size_t>(cellOf(form, 20))], Qt::LeftButton);
    EXPECT_EQ(form.ChosenDay(), 20);
    EXPECT_EQ(form.lblDay[17]->frameShape(), QFrame::NoFrame) << "the old mark is cleared";
    EXPECT_EQ(form.lblDay[22]->frameShape(), QFrame::Box);

    QTest::mouseClick(form.OKB, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Tag, QString::number(dayNumber(2023, 3, 20)) + "13");
    EXPECT_EQ(form.txtMinutes->text(), "00");
    EXPECT_FALSE(form.Initialised());
    const auto read = frmSelectHour::ReadResult(form.Tag);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dayNumber, dayNumber(2023, 3, 20));
    EXPECT_EQ(read->hour, 13);
}

TEST(frmSelectHour, MonthLengthsFollowTheGregorianCalendarAndTheChosenDayIsKept)
{
    frmSelectHour form;
    form.Tag = tagOf(dayNumber(2024, 1, 31), 0);
    form.show();
    ASSERT_EQ(form.ChosenDay(), 31);

    struct Case {
        int year;
        int month;
        int length;
        int day;
    };
    // The chosen day, once cut to a month's length, stays cut.
    const Case cases[] = {{2024, 4, 30, 30}, {2024, 2, 29, 29},  {2023, 2, 28, 28}, {2000, 2, 29, 28},
                          {2100, 2, 28, 28}, {2100, 12, 31, 28}, {1980, 11, 30, 28}};
    for (const Case& c : cases) {
        form.YearScroll->setValue(-c.year);
        form.MonthList->setCurrentIndex(c.month - 1);
        EXPECT_EQ(form.lblYear->text(), QString::number(c.year));
        EXPECT_EQ(form.MonthLength(), c.length) << c.year << "-" << c.month;
        EXPECT_EQ(form.ChosenDay(), c.day) << c.year << "-" << c.month;
        EXPECT_EQ(cellOf(form, c.length), form.GridOffset() + c.length);
        EXPECT_EQ(cellOf(form, c.length + 1), -1);
        const int first = QDate(c.year, c.month, 1).dayOfWeek() % 7; // Sunday = 0
        EXPECT_EQ(cellOf(form, 1), first) << "the first day sits in its weekday's column";
    }

    // Clicks before the first or after the last day choose the first or the last day.
    form.YearScroll->setValue(-2023);
    form.MonthList->setCurrentIndex(2);
    QTest::mouseClick(form.lblDay[0], Qt::LeftButton);
    EXPECT_EQ(form.ChosenDay(), 1);
    QTest::mouseClick(form.lblDay[36], Qt::LeftButton);
    EXPECT_EQ(form.ChosenDay(), 31);
    form.reject();
}

TEST(frmSelectHour, YearsOutsideTheSpinnerOpenOnTheCurrentYearAndANegativeHourOnTheDayBefore)
{
    vbrt::SetClock([] { return QDateTime(QDate(2031, 6, 1), QTime(12, 0)); });
    const int thisYear = 2031;
    struct Case {
        QString tag;
        int day;
        int month;
        int year;
        QString hour;
    };
    const Case cases[] = {
        {tagOf(dayNumber(1975, 3, 1), 5), 1, 3, thisYear, "5"},
        {tagOf(dayNumber(2023, 3, 1), -1), 28, 2, 2023, "23"},
        {QString::number(dayNumber(2023, 7, 4)) + "07", 4, 7, 2023, "7"},
    };
    for (const Case& c : cases) {
        frmSelectHour form;
        form.Tag = c.tag;
        form.show();
        EXPECT_EQ(form.ChosenDay(), c.day) << c.tag;
        EXPECT_EQ(form.ChosenMonth(), c.month) << c.tag;
        EXPECT_EQ(form.ChosenYear(), c.year) << c.tag;
        EXPECT_EQ(form.lblYear->text(), QString::number(c.year));
        EXPECT_EQ(form.TimeT->text(), c.hour) << c.tag;
        form.accept();
        EXPECT_EQ(form.Tag,
                  QString::number(dayNumber(c.year, c.month, c.day)) + QString(c.hour).rightJustified(2, '0'));
    }

    // Texts that hold no day open on a day of the current year, never outside the calendar.
    for (const QString& tag :
         {QString(), QString("abcdefg"), QString("1E300-9"), QString("-99999-1"), QString("&HFFFF12")}) {
        frmSelectHour form;
        form.Tag = tag;
        form.show();
        EXPECT_EQ(form.ChosenYear(), thisYear) << tag;
        EXPECT_GE(form.ChosenDay(), 1);
        EXPECT_LE(form.ChosenDay(), form.MonthLength());
        form.accept();
        ASSERT_TRUE(frmSelectHour::ReadResult(form.Tag)) << tag;
    }
}

TEST(frmSelectHour, ClicksOnTheClockFacePickTheHourOfTheirSector)
{
    frmSelectHour form;
    form.Tag = tagOf(dayNumber(2023, 3, 15), 1);
    form.show();
    ASSERT_EQ(form.TimeP->width(), ui::TwipsToPixelsX(1995));

    struct Case {
        double x; // twips from the centre, Y upwards
        double y;
        QString hour;
    };
    const Case cases[] = {
        {300, 0, "3"},  {700, 0, "15"},  {-300, 0, "9"},  {-700, 0, "21"},   {0, 300, "0"},    {0, 700, "12"},
        {0, -300, "6"}, {0, -700, "18"}, {200, 200, "1"}, {-500, 500, "22"}, {150, -260, "5"}, {-400, -100, "8"},
    };
    for (const Case& c : cases) {
        form.TimeT->setText("99");
        pressFace(form, facePoint(form, c.x, c.y));
        EXPECT_EQ(form.TimeT->text(), c.hour) << c.x << "," << c.y;
    }

    // The centre and points beyond the face are ignored.
    for (const QPointF at : {facePoint(form, 0, 0), facePoint(form, 980, 0), facePoint(form, -700, -700)}) {
        form.TimeT->setText("4");
        pressFace(form, at);
        EXPECT_EQ(form.TimeT->text(), "4");
    }

    // A real click on a whole pixel up and to the right, in the outer ring.
    QTest::mouseClick(form.TimeP, Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
    EXPECT_EQ(form.TimeT->text(), "13");

    // A double click acts as OK; its first press has picked the sector.
    pressFace(form, facePoint(form, 0, -300));
    QTest::mouseDClick(form.TimeP, Qt::LeftButton, Qt::NoModifier, facePoint(form, 0, -300).toPoint());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Tag.right(2), "06");
}

TEST(frmSelectHour, TheFaceShowsTheHourAsANavySectorAndTheHourBoxTakesDigitsOnly)
{
    frmSelectHour form;
    form.Tag = tagOf(dayNumber(2023, 3, 15), 3);
    form.show();
    const double r = std::nearbyint(0.49 * 1995);

    // Hour 3: the inner sector between 3 and 4 o'clock.
    EXPECT_EQ(drawnAt(form, 105, 0.25 * r), kNavy);
    EXPECT_EQ(drawnAt(form, 105, 0.75 * r), kRed);
    EXPECT_EQ(drawnAt(form, 75, 0.25 * r), kGreen);

    form.TimeT->clear();
    QTest::keyClicks(form.TimeT, "a3x0!7");
    EXPECT_EQ(form.TimeT->text(), "30") << "letters are refused, two characters at most";
    // Hour 30: the wedge from the centre to the outer ring between 6 and 7 o'clock.
    EXPECT_EQ(drawnAt(form, 195, 0.75 * r), kNavy);
    EXPECT_EQ(drawnAt(form, 195, 0.25 * r), kNavy);
    EXPECT_EQ(drawnAt(form, 165, 0.25 * r), kGreen);
    EXPECT_EQ(drawnAt(form, 165, 0.75 * r), kRed);
    EXPECT_EQ(drawnAt(form, 225, 0.75 * r), kRed);
    QTest::keyClick(form.TimeT, Qt::Key_Backspace);
    EXPECT_EQ(form.TimeT->text(), "3");
    QTest::keyClick(form.TimeT, Qt::Key_0);

    // Hour 0 takes the sector between 12 and 1 o'clock; an empty box gives hour 0 too.
    form.TimeT->setText("0");
    EXPECT_EQ(drawnAt(form, 15, 0.25 * r), kNavy);
    EXPECT_EQ(drawnAt(form, 345, 0.25 * r), kGreen);

    form.TimeT->setText("30");
    QTest::keyClick(form.OKB, Qt::Key_Space);
    EXPECT_EQ(form.Tag, QString::number(dayNumber(2023, 3, 15)) + "30");

    form.Tag = tagOf(dayNumber(2023, 3, 15), 3);
    form.show();
    form.TimeT->clear();
    form.accept();
    EXPECT_EQ(form.Tag, QString::number(dayNumber(2023, 3, 15)) + "00");
}

TEST(frmSelectHour, TheDayControlMovesAWeekUpAndDownAndADayLeftAndRight)
{
    frmSelectHour form;
    form.Tag = tagOf(dayNumber(2023, 4, 12), 0); // April: 30 days, 1 April a Saturday
    form.show();
    ASSERT_EQ(form.GridOffset(), 5);
    const int cell12 = form.GridOffset() + 12;
    EXPECT_EQ(cellBackground(form, cell12), QColor(Qt::white));

    focus(form.DayScroll, true);
    EXPECT_EQ(cellBackground(form, cell12), kNavy);
    EXPECT_EQ(cellText(form, cell12), QColor(Qt::white));

    struct Step {
        Qt::Key key;
        int day;
    };
    const Step steps[] = {{Qt::Key_Up, 5},    {Qt::Key_Up, 1},     {Qt::Key_Left, 1},  {Qt::Key_Right, 2},
                          {Qt::Key_Down, 9},  {Qt::Key_Down, 16},  {Qt::Key_Down, 23}, {Qt::Key_Down, 30},
                          {Qt::Key_Down, 30}, {Qt::Key_Right, 30}, {Qt::Key_Left, 29}};
    for (const Step& s : steps) {
        QTest::keyClick(form.DayScroll, s.key);
        EXPECT_EQ(form.ChosenDay(), s.day);
        EXPECT_EQ(form.DayScroll->value(), s.day);
        const int cell = form.GridOffset() + s.day;
        EXPECT_EQ(form.lblDay[static_cast<size_t>(cell)]->frameShape(), QFrame::Box);
        EXPECT_EQ(cellBackground(form, cell), kNavy);
    }
    // Day 30 is in the Sunday column: red on navy.
    QTest::keyClick(form.DayScroll, Qt::Key_Right);
    ASSERT_EQ((form.GridOffset() + 30) % 7, 0);
    EXPECT_EQ(cellText(form, form.GridOffset() + 30), QColor(Qt::red));
    EXPECT_EQ(cellBackground(form, form.GridOffset() + 29), QColor(Qt::white));

    focus(form.DayScroll, false);
    EXPECT_EQ(cellBackground(form, form.GridOffset() + 30), QColor(Qt::white));
    EXPECT_EQ(form.lblDay[static_cast<size_t>(form.GridOffset() + 30)]->frameShape(), QFrame::Box);
    form.reject();
}

TEST(frmSelectHour, TheYearSpinnerGoesUpToTheNextYearAndShowsItsFocus)
{
    frmSelectHour form;
    form.Tag = tagOf(dayNumber(2023, 2, 10), 0);
    form.show();
    QTest::keyClick(form.YearScroll, Qt::Key_Up);
    EXPECT_EQ(form.lblYear->text(), "2024");
    EXPECT_EQ(form.ChosenYear(), 2024);
    EXPECT_EQ(form.MonthLength(), 29);
    QTest::keyClick(form.YearScroll, Qt::Key_Down);
    QTest::keyClick(form.YearScroll, Qt::Key_Down);
    EXPECT_EQ(form.lblYear->text(), "2022");
    form.YearScroll->setValue(-2999);
    QTest::keyClick(form.YearScroll, Qt::Key_Up);
    EXPECT_EQ(form.lblYear->text(), "2999") << "the spinner stops at its ends";

    const QColor rest = form.lblYear->palette().color(QPalette::Window);
    focus(form.YearScroll, true);
    EXPECT_EQ(form.lblYear->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Highlight));
    focus(form.YearScroll, false);
    EXPECT_EQ(form.lblYear->palette().color(QPalette::Window), rest);
    form.reject();
}

TEST(frmSelectHour, CancelEscapeAndTheCloseBoxLeaveTheTagEmptyAndTheNextOpeningReadsTheNewTag)
{
    frmSelectHour form;
    int round = 0;
    for (const auto& close : std::initializer_list<std::function<void()>>{
             [&] { QTest::mouseClick(form.CancelB, Qt::LeftButton); },
             [&] { QTest::keyClick(form.TimeT, Qt::Key_Escape); }, [&] { form.close(); }}) {
        ++round;
        const int32_t day = dayNumber(2023, 5, round);
        form.Tag = tagOf(day, 10 + round);
        form.show();
        EXPECT_EQ(form.ChosenDay(), round);
        EXPECT_EQ(form.TimeT->text(), QString::number(10 + round));
        QTest::mouseClick(form.lblDay[static_cast<size_t>(cellOf(form, 20))], Qt::LeftButton);
        close();
        EXPECT_FALSE(form.isVisible()) << round;
        EXPECT_TRUE(form.Tag.isEmpty()) << round;
        EXPECT_FALSE(form.Initialised());
        EXPECT_FALSE(frmSelectHour::ReadResult(form.Tag));
    }

    // Showing again while still initialised does not read the Tag again.
    form.Tag = tagOf(dayNumber(2023, 6, 6), 6);
    form.show();
    form.hide();
    form.Tag = tagOf(dayNumber(2023, 9, 9), 9);
    form.show();
    EXPECT_EQ(form.ChosenDay(), 6);
    EXPECT_EQ(form.TimeT->text(), "6");
    form.reject();
}

TEST(frmSelectHour, TheSharedInstanceAnswersTheCallingSequenceModally)
{
    frmSelectHour& form = frmSelectHour::Shared();
    EXPECT_EQ(&form, &frmSelectHour::Shared());

    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(form.txtMinutes->text(), "59");
        EXPECT_EQ(form.ChosenYear(), 2500);
        QTest::mouseClick(form.lblDay[static_cast<size_t>(cellOf(form, 2))], Qt::LeftButton);
        pressFace(form, facePoint(form, -700, 0));
        QTest::keyClick(form.TimeT, Qt::Key_Return);
    });
    // A day past 99999 comes back whole.
    const auto chosen = form.SelectDayAndHour(dayNumber(2500, 1, 15), 4, "59", QColor(Qt::yellow));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->dayNumber, dayNumber(2500, 1, 2));
    EXPECT_EQ(chosen->hour, 21);
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(form.txtMinutes->text(), "00");

    QTimer::singleShot(0, &form, [&] { form.close(); });
    EXPECT_FALSE(form.SelectDayAndHour(dayNumber(2023, 1, 15), 4, "00"));
}

TEST(frmSelectHour, DisableTimeKeepsTheCallersHour)
{
    frmSelectHour form;
    form.DisableTime();
    EXPECT_FALSE(form.TimeFrame->isEnabled());
    EXPECT_FALSE(form.TimeT->isEnabled());
    EXPECT_FALSE(form.lblTime->isEnabled());
    form.Tag = tagOf(dayNumber(2023, 3, 15), 7);
    form.show();
    QTest::mouseClick(form.lblDay[static_cast<size_t>(cellOf(form, 16))], Qt::LeftButton);
    QTest::mouseClick(form.OKB, Qt::LeftButton);
    EXPECT_EQ(form.Tag, QString::number(dayNumber(2023, 3, 16)) + "07");
}

TEST(frmSelectHour, UnattendedItAnswersAsCancelWithoutShowing)
{
    ui::SetUnattended(true);
    frmSelectHour form;
    form.Tag = tagOf(dayNumber(2023, 3, 15), 7);
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(form.Tag.isEmpty());
    EXPECT_FALSE(form.SelectDayAndHour(dayNumber(2023, 3, 15), 7, "00"));
}
