/*
 * Lets the user pick a day on a month grid and an hour on a clock face, and passes both back as
 * text in Tag: the day number followed by two hour digits. Form_Activate fills the controls from
 * the start values once per showing. After that a change of month or year runs BuildMonthGrid,
 * then SelectDay, then DrawHourClock; day keys and clicks enter at SelectDay, and the hour box
 * goes straight to the clock. accept() writes Tag and reject() empties it, and both clear
 * m_initialised so that the next showing starts afresh.
 */
#include "app/common/frmSelectHour.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// A month of 31 days that begins on a Saturday needs the most room: 6 blank cells and 31 days make
// 37.
constexpr int kCells = 37;
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2999;
constexpr double kPi = 3.141592654;
const QColor kLightGreen(0, 255, 0);
const QColor kLightRed(255, 0, 0);
const QColor kNavy(0, 0, 128);

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

QColor systemColour(uint32_t index)
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

// A number read from a caller's text, held to the 32-bit range.
int32_t toInt32(double value)
{
    // Every comparison with a value that is not a number is false, so the negated test catches it
    // here. It must not reach the cast, which is undefined for values outside the target range.
    if (!(value > INT32_MIN))
        return value > 0 ? INT32_MAX : INT32_MIN; // also for a value that is not a number
    return value >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long roundedLong(double value)
{
    return static_cast<long>(vbrt::RoundHalfEven(value));
}

// Callers pass Window and WindowText for labels, Base and Text for line edits; the palette's other
// roles are left alone.
void setColours(QWidget* widget, QPalette::ColorRole backgroundRole, const QColor& background,
                QPalette::ColorRole textRole, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(backgroundRole, background);
    palette.setColor(textRole, text);
    widget->setPalette(palette);
}

} // namespace

frmSelectHour::Picture::Picture(QWidget* parent) : QWidget(parent)
{
}

// Copies the finished image to the screen. DrawHourClock does the drawing, stores a new image and
// asks for an update; before the first one nothing is painted here.
void frmSelectHour::Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!image.isNull())
        painter.drawImage(0, 0, image);
}

// The controls are connected after all of them exist. Adding the first month to the list already
// changes its current index, and a BuildMonthGrid run at that point would reach for a year label
// and day cells that have not been made.
frmSelectHour::frmSelectHour(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Form_Load
    ui::SetMousePointer(ui::vbHourglass);
    setWindowTitle(QStringLiteral("Select Time"));
    setFixedSize(ui::TwipsToPixelsX(5835), ui::TwipsToPixelsY(3915));

    buildDateFrame();
    buildDayGrid();
    buildTimeFrame();
    buildButtons();

    // The time line's labels widen to their texts; the frame and the window grow to hold them,
    // keeping their designed margins.
    ui::GrowToText(lblTime);
    ui::GrowToText(lbl24Hour);
    // The frame is grown before the window, so that the window is fitted to the frame's final
    // size.
    ui::GrowToHold(TimeFrame, ui::TwipsToPixelsX(120));
    ui::GrowToHold(this, ui::TwipsToPixelsX(240));

    connectControls();

    txtMinutes->setText(QStringLiteral("00"));
    for (int i = 0; i < kCells; ++i)
        setDayCell(i, false, false);
    ui::SetMousePointer(ui::vbDefault);
}

void frmSelectHour::buildDateFrame()
{
    DateFrame = new QGroupBox(this);
    DateFrame->setObjectName(QStringLiteral("DateFrame"));
    DateFrame->setGeometry(twipsRect(240, 180, 2835, 3135));

    MonthList = new QComboBox(DateFrame);
    MonthList->setObjectName(QStringLiteral("MonthList"));
    MonthList->setGeometry(twipsRect(180, 300, 1575, 315));
    MonthList->setEditable(false);
    // The order of the items ties the list to the months: index 0 is month 1, and the code below
    // converts with + 1 and - 1.
    for (int month = 1; month <= 12; ++month)
        MonthList->addItem(GeneralFunctions::GetMonthName(static_cast<int16_t>(month)));

    lblYear = new QLabel(DateFrame);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblYear->setGeometry(twipsRect(1800, 300, 615, 315));
    lblYear->setAlignment(Qt::AlignCenter);
    lblYear->setFrameShape(QFrame::Panel);
    lblYear->setFrameShadow(QFrame::Sunken);
    lblYear->setAutoFillBackground(true);
    setColours(lblYear, QPalette::Window, systemColour(ui::scButtonFace), QPalette::WindowText,
               systemColour(ui::scButtonText));

    YearScroll = new QScrollBar(Qt::Vertical, DateFrame);
    YearScroll->setObjectName(QStringLiteral("YearScroll"));
    YearScroll->setGeometry(twipsRect(2460, 300, 255, 315));
    // Years are stored negated because the up arrow of a vertical scroll bar lowers its value:
    // from -2024 it goes to -2025, which shows the year 2025.
    YearScroll->setRange(-kLastYear, -kFirstYear);
    YearScroll->setSingleStep(1);
    YearScroll->setPageStep(1);
    YearScroll->setFocusPolicy(Qt::StrongFocus);

    // The day control sits behind the grid: it only takes the keyboard.
    DayScroll = new QScrollBar(Qt::Horizontal, DateFrame);
    DayScroll->setObjectName(QStringLiteral("DayScroll"));
    DayScroll->setGeometry(twipsRect(120, 780, 2595, 2115));
    // The range is 0 to 31 whatever the month; SelectDay brings a value such as 0, or 31 in April,
    // back into the month.
    DayScroll->setRange(0, 31);
    DayScroll->setSingleStep(1);
    DayScroll->setPageStep(7);
    DayScroll->setFocusPolicy(Qt::StrongFocus);

    Panel3D4 = new QFrame(DateFrame);
    Panel3D4->setObjectName(QStringLiteral("Panel3D4"));
    Panel3D4->setGeometry(twipsRect(120, 780, 2595, 2115));
    Panel3D4->setFrameShape(QFrame::Panel);
    Panel3D4->setFrameShadow(QFrame::Sunken);
}

// Column 0 is Sunday, shown in red. setDayCell and m_offset rely on the same order of columns.
void frmSelectHour::buildDayGrid()
{
    static const char* const kWeekdays[7] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int column = 0; column < 7; ++column) {
        QLabel* header = new QLabel(QString::fromLatin1(kWeekdays[column]), Panel3D4);
        header->setObjectName(QStringLiteral("lbl(%1)").arg(column));
        header->setGeometry(twipsRect(60 + 360 * column, 0, column == 0 ? 295 : 300, 255));
        header->setAlignment(Qt::AlignCenter);
        if (column == 0)
            setColours(header, QPalette::Window, header->palette().color(QPalette::Window), QPalette::WindowText,
                       Qt::red);
        lbl[static_cast<size_t>(column)] = header;
    }
    for (int i = 0; i < kCells; ++i) {
        QLabel* cell = new QLabel(Panel3D4);
        cell->setObjectName(QStringLiteral("lblDay(%1)").arg(i));
        const int column = i % 7;
        const int row = i / 7;
        // Cell 36, the last, falls in column 1 of row 5: 420 twips from the left and 1770 from the
        // top, inside the panel's height of 2115.
        cell->setGeometry(twipsRect(60 + 360 * column, 270 + 300 * row, column == 0 ? 295 : 300, 255));
        cell->setAlignment(Qt::AlignCenter);
        cell->setAutoFillBackground(true);
        // The text takes the button-text role, so that the border keeps the window-text black.
        cell->setForegroundRole(QPalette::ButtonText);
        cell->setFrameShadow(QFrame::Plain);
        cell->setLineWidth(1);
        // A QLabel has no clicked signal, so clicks are picked up in eventFilter.
        cell->installEventFilter(this);
        lblDay[static_cast<size_t>(i)] = cell;
    }
}

// The two small squares are the key to the clock's colours: AMSH has the green of the inner disc,
// PMSH the red of the ring around it.
void frmSelectHour::buildTimeFrame()
{
    TimeFrame = new QGroupBox(this);
    TimeFrame->setObjectName(QStringLiteral("TimeFrame"));
    TimeFrame->setGeometry(twipsRect(3120, 180, 2475, 3135));

    AMSH = new QLabel(TimeFrame);
    AMSH->setObjectName(QStringLiteral("AMSH"));
    AMSH->setGeometry(twipsRect(240, 300, 195, 195));
    AMSH->setAutoFillBackground(true);
    AMSH->setFrameShape(QFrame::Box);
    lblAM = new QLabel(QStringLiteral("AM"), TimeFrame);
    lblAM->setObjectName(QStringLiteral("lblAM"));
    lblAM->setGeometry(twipsRect(480, 285, 495, 225));
    PMSH = new QLabel(TimeFrame);
    PMSH->setObjectName(QStringLiteral("PMSH"));
    PMSH->setGeometry(twipsRect(1320, 300, 195, 195));
    PMSH->setAutoFillBackground(true);
    PMSH->setFrameShape(QFrame::Box);
    lblPM = new QLabel(QStringLiteral("PM"), TimeFrame);
    lblPM->setObjectName(QStringLiteral("lblPM"));
    lblPM->setGeometry(twipsRect(1560, 285, 495, 225));
    setColours(AMSH, QPalette::Window, kLightGreen, QPalette::WindowText, Qt::black);
    setColours(PMSH, QPalette::Window, kLightRed, QPalette::WindowText, Qt::black);

    Frame3d1 = new QFrame(TimeFrame);
    Frame3d1->setObjectName(QStringLiteral("Frame3d1"));
    Frame3d1->setGeometry(twipsRect(210, 570, 2055, 2055));
    Frame3d1->setFrameShape(QFrame::Panel);
    Frame3d1->setFrameShadow(QFrame::Sunken);

    TimeP = new Picture(Frame3d1);
    TimeP->setObjectName(QStringLiteral("TimeP"));
    TimeP->setGeometry(twipsRect(30, 30, 1995, 1995));
    TimeP->installEventFilter(this);

    lblTime = new QLabel(QStringLiteral("Time:"), TimeFrame);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setGeometry(twipsRect(210, 2745, 495, 255));
    TimeT = new QLineEdit(TimeFrame);
    TimeT->setObjectName(QStringLiteral("TimeT"));
    TimeT->setGeometry(twipsRect(720, 2700, 375, 315));
    TimeT->setMaxLength(2);
    TimeT->installEventFilter(this);
    lblColon = new QLabel(QStringLiteral(":"), TimeFrame);
    lblColon->setObjectName(QStringLiteral("lblColon"));
    lblColon->setGeometry(twipsRect(1110, 2745, 90, 255));
    txtMinutes = new QLineEdit(TimeFrame);
    txtMinutes->setObjectName(QStringLiteral("txtMinutes"));
    txtMinutes->setGeometry(twipsRect(1200, 2700, 375, 315));
    txtMinutes->setMaxLength(2);
    txtMinutes->setFocusPolicy(Qt::NoFocus);
    lbl24Hour = new QLabel(QStringLiteral("(24 Hour)"), TimeFrame);
    lbl24Hour->setObjectName(QStringLiteral("lbl24Hour"));
    lbl24Hour->setGeometry(twipsRect(1620, 2745, 735, 255));
}

void frmSelectHour::buildButtons()
{
    OKB = new QPushButton(QStringLiteral("OK"), this);
    OKB->setObjectName(QStringLiteral("OKB"));
    OKB->setGeometry(twipsRect(3240, 3420, 1095, 375));
    OKB->setDefault(true);
    CancelB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    CancelB->setGeometry(twipsRect(4500, 3420, 1095, 375));
    CancelB->setAutoDefault(false);
}

// Picking a different month emits both list signals, so BuildMonthGrid runs twice; it rebuilds
// from the controls, and the second run gives the same grid.
void frmSelectHour::connectControls()
{
    YearScroll->installEventFilter(this);
    DayScroll->installEventFilter(this);

    connect(OKB, &QPushButton::clicked, this, &frmSelectHour::accept);
    connect(CancelB, &QPushButton::clicked, this, &frmSelectHour::reject);
    connect(MonthList, &QComboBox::currentIndexChanged, this, [this] { BuildMonthGrid(); });
    connect(MonthList, &QComboBox::activated, this, [this] { BuildMonthGrid(); });
    connect(YearScroll, &QScrollBar::valueChanged, this, &frmSelectHour::YearScroll_Change);
    connect(DayScroll, &QScrollBar::valueChanged, this, &frmSelectHour::DayScroll_Change);
    connect(TimeT, &QLineEdit::textChanged, this, [this] { DrawHourClock(); });
}

frmSelectHour::~frmSelectHour() = default;

// Creates the window on first use and keeps it. The QPointer turns null when the window is
// deleted, so a later call makes a new one. Deleting on aboutToQuit takes the widget down while
// the application object still exists.
frmSelectHour& frmSelectHour::Shared()
{
    static QPointer<frmSelectHour> shared;
    if (!shared) {
        shared = new frmSelectHour(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete shared.data(); });
    }
    return *shared;
}

// The text is split from the right: "4529214" gives day 45292 and hour 14. Fewer than three
// characters cannot hold a day and two hour digits, and the empty text left by reject() gives no
// result.
std::optional<frmSelectHour::DayHour> frmSelectHour::ReadResult(const QString& tag)
{
    if (!(vbrt::Val(tag) > 0) || tag.size() < 3)
        return std::nullopt;
    DayHour result;
    result.dayNumber = toInt32(vbrt::Val(tag.left(tag.size() - 2)));
    result.hour = static_cast<int16_t>(toInt32(vbrt::Val(tag.right(2))) % 100);
    return result;
}

// Start values go in through m_start and the answer comes out through Tag, which exec() leaves
// rewritten or empty. An invalid background changes nothing, so on a window used again the colour
// of an earlier call remains.
std::optional<frmSelectHour::DayHour> frmSelectHour::SelectDayAndHour(int32_t dayNumber, int16_t hour,
                                                                      const QString& minutes, const QColor& background)
{
    if (background.isValid()) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, background);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    // The hour is not padded here, and Form_Activate reads a Tag by fixed places: day 401768 with
    // hour 5 would split into 40176 and 85. m_start holds the two numbers apart and takes
    // precedence.
    Tag = QString::number(dayNumber) + QString::number(hour);
    m_start = DayHour{dayNumber, hour};
    txtMinutes->setText(minutes);
    exec();
    // Cleared so that a later exec() by a caller who fills Tag does not start from these values.
    m_start.reset();
    return ReadResult(Tag);
}

// Nothing here enables the controls again, so the effect lasts as long as the window does. The
// hour box still counts: accept() returns the hour it holds.
void frmSelectHour::DisableTime()
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{TimeFrame, lblAM, lblPM, lbl24Hour, lblTime, txtMinutes, TimeT})
        control->setEnabled(false);
    QPalette palette = TimeT->palette();
    palette.setColor(QPalette::Base, systemColour(ui::scButtonFace));
    TimeT->setPalette(palette);
}

int frmSelectHour::exec()
{
    // Tag is reported before reject() empties it.
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("SelectHour"), windowTitle(), Tag, QStringLiteral("Cancel"));
        reject();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmSelectHour::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Comes again when the user returns from another window; m_initialised then keeps the chosen day
// and hour from being overwritten.
void frmSelectHour::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmSelectHour::Form_Activate()
{
    if (!m_initialised) {
        // While this is set BuildMonthGrid does nothing. Otherwise the change of year would run it
        // with the old month still in the list, overwriting m_month and perhaps cutting m_day: 31
        // March over a list left at February would lose its day and month.
        m_settingUp = true;
        txtMinutes->setReadOnly(true);
        setColours(txtMinutes, QPalette::Base, systemColour(ui::scButtonFace), QPalette::Text,
                   systemColour(ui::scButtonText));

        int32_t dayNumber = 0;
        int hour = 0;
        if (m_start) {
            dayNumber = m_start->dayNumber;
            hour = m_start->hour;
        } else {
            // A Tag filled by the caller has five day digits, then the hour: "4529208" gives day
            // 45292 and hour 8.
            dayNumber = toInt32(vbrt::Val(Tag.left(5)));
            hour = static_cast<int>(toInt32(vbrt::Val(Tag.mid(5, 2))) % 100);
        }
        // A negative hour means the last hour of the day before: day 45292 with hour -1 opens on
        // 45291 at 23. The lowest day number is left as it is, since subtracting would overflow.
        if (hour < 0) {
            dayNumber = dayNumber > INT32_MIN ? dayNumber - 1 : dayNumber;
            hour = 23;
        }
        TimeT->setText(QString::number(hour));

        const QDate date = vbrt::OleDayToDate(dayNumber);
        m_day = static_cast<int16_t>(date.day());
        m_month = static_cast<int16_t>(date.month());
        // A year the scroll bar cannot show is replaced by the current one; day and month are
        // kept.
        m_year = static_cast<int16_t>(date.year() >= kFirstYear && date.year() <= kLastYear ? date.year()
                                                                                            : vbrt::Year(vbrt::Date()));

        YearScroll->setValue(-m_year);
        // Set here too, since the scroll bar sends no signal when it already has this value.
        lblYear->setText(QString::number(m_year));
        MonthList->setCurrentIndex(m_month - 1);

        m_settingUp = false;
        BuildMonthGrid();
        m_initialised = true;
    }
    ui::SetMousePointer(ui::vbDefault);
}

// The label and the list are the source here: m_year and m_month are read back from them, so a
// month or year put into the fields alone would be lost.
void frmSelectHour::BuildMonthGrid()
{
    if (m_settingUp)
        return;
    m_year = static_cast<int16_t>(vbrt::Val(lblYear->text()));
    m_month = static_cast<int16_t>(MonthList->currentIndex() + 1);
    if (m_year < kFirstYear || m_year > kLastYear || m_month < 1 || m_month > 12)
        return; // not set up yet

    switch (m_month) {
    case 4:
    case 6:
    case 9:
    case 11:
        m_monthLength = 30;
        break;
    case 2:
        m_monthLength = QDate::isLeapYear(m_year) ? 29 : 28;
        break;
    default:
        m_monthLength = 31;
        break;
    }
    // Going from 31 January to February 2024 makes the day 29, and it stays 29 on the way back to
    // January.
    if (m_day > m_monthLength)
        m_day = m_monthLength;

    // Chosen so that day d stands in cell m_offset + d. With Sunday counted as 1, a month starting
    // on a Sunday gives -1 and day 1 lands in cell 0; one starting on a Saturday gives 5 and day
    // 31 lands in cell 36.
    m_offset = static_cast<int16_t>(vbrt::Weekday(vbrt::DateSerial(m_year, m_month, 1), vbrt::vbSunday) - 2);

    for (int i = 0; i < kCells; ++i) {
        lblDay[static_cast<size_t>(i)]->clear();
        setDayCell(i, false, false);
    }
    for (int day = 1; day <= m_monthLength; ++day)
        lblDay[static_cast<size_t>(m_offset + day)]->setText(QString::number(day));

    // The loop above has cleared the marks, so SelectDay has no old one to remove.
    m_markedDay = 0;
    SelectDay();
}

// An index outside the grid is ignored. Sundays keep their red text even on the navy focus
// background.
void frmSelectHour::setDayCell(int index, bool bordered, bool focusColours)
{
    if (index < 0 || index >= kCells)
        return;
    QLabel* cell = lblDay[static_cast<size_t>(index)];
    cell->setFrameShape(bordered ? QFrame::Box : QFrame::NoFrame);
    const bool sunday = index % 7 == 0;
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, focusColours ? kNavy : QColor(Qt::white));
    palette.setColor(QPalette::ButtonText, sunday         ? QColor(Qt::red)
                                           : focusColours ? QColor(Qt::white)
                                                          : QColor(Qt::black));
    palette.setColor(QPalette::WindowText, Qt::black);
    cell->setPalette(palette);
}

// Clicks, keys and grid changes all end here. Blank cells need no test of their own: a click
// before the first day gives 0 or less and becomes day 1, one after the last day becomes the last
// day.
void frmSelectHour::SelectDay()
{
    if (m_day <= 0)
        m_day = 1;
    if (m_day > m_monthLength)
        m_day = m_monthLength;
    if (m_markedDay != 0)
        setDayCell(m_offset + m_markedDay, false, false);
    {
        // Without the blocker the new value would come back through DayScroll_Change and run
        // SelectDay again.
        const QSignalBlocker blocker(DayScroll);
        DayScroll->setValue(m_day);
    }
    setDayCell(m_offset + m_day, true, m_dayFocus);
    m_markedDay = m_day;
    DrawHourClock();
}

// Works in twips, which the painter scales to pixels. At 15 twips per pixel the picture is 1995
// twips wide, the outer radius 978 and the inner 489. The order matters: the green disc covers the
// middle of the red one, and the hour's sector goes over both.
void frmSelectHour::DrawHourClock()
{
    const double tppx = ui::TwipsPerPixelX();
    const double tppy = ui::TwipsPerPixelY();
    QImage image(TimeP->size(), QImage::Format_RGB32);
    image.fill(systemColour(ui::scButtonFace));
    QPainter painter(&image);
    painter.scale(1.0 / tppx, 1.0 / tppy);
    const double w = TimeP->width() * tppx;
    const double h = TimeP->height() * tppy;
    const double cx = vbrt::RoundHalfEven(w / 2);
    const double cy = vbrt::RoundHalfEven(h / 2);
    const double radius = vbrt::RoundHalfEven(0.49 * w);
    const double inner = vbrt::RoundHalfEven(radius / 2);
    painter.setPen(kLightRed);
    painter.setBrush(kLightRed);
    painter.drawEllipse(QPointF(cx, cy), radius, radius);
    painter.setPen(kLightGreen);
    painter.setBrush(kLightGreen);
    painter.drawEllipse(QPointF(cx, cy), inner, inner);
    DrawHourSector(painter);
    painter.end();
    TimeP->image = image;
    TimeP->update();
}

void frmSelectHour::DrawHourSector(QPainter& painter)
{
    const long hour = roundedLong(vbrt::Val(TimeT->text()));
    if (hour < 0)
        return;
    const double w = TimeP->width() * ui::TwipsPerPixelX();
    const double h = TimeP->height() * ui::TwipsPerPixelY();
    const double cx = vbrt::RoundHalfEven(w / 2);
    const double cy = vbrt::RoundHalfEven(h / 2);
    const double outer = vbrt::RoundHalfEven(0.49 * w);
    // Hours before 12 fill a slice of the inner disc, later ones a slice out to the rim.
    const double radius = hour < 12 ? static_cast<double>(vbrt::RoundHalfEven(outer / 2)) : outer;
    // Hour 15 gives k = 3 and a start of (90 - 120) * 16 = -480, that is -30 degrees; the pie
    // turns back 30 degrees to three o'clock and so covers the space from 3 to 4 on the dial.
    const long k = hour % 12;
    // Clock positions turn clockwise from straight up; the painter's angles turn the other way
    // from three o'clock, in sixteenths of a degree.
    const int start = static_cast<int>((90 - 30 * (k + 1)) * 16);
    painter.setPen(kNavy);
    painter.setBrush(kNavy);
    painter.drawPie(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), start, 30 * 16);
}

// The inverse of DrawHourSector: turns a point into an hour. The point is taken relative to the
// centre with y pointing up. The centre has no direction and points beyond the rim belong to no
// hour, so both are ignored.
void frmSelectHour::TimeP_MouseDown(double xTwips, double yTwips)
{
    const double w = TimeP->width() * ui::TwipsPerPixelX();
    const double h = TimeP->height() * ui::TwipsPerPixelY();
    const long x = roundedLong(xTwips - w / 2);
    const long y = roundedLong(h / 2 - yTwips);
    const long r = roundedLong(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
    const double limit = 0.49 * w;
    if (r == 0 || r > limit)
        return;
    // The angle runs clockwise from straight up. atan covers half a turn, so the right half is
    // measured from 90 and the left from 270; x = 0 is kept apart because it would divide by zero.
    double angle = 0;
    if (x > 0)
        angle = 90 - std::atan(static_cast<double>(y) / x) * 180 / kPi;
    else if (x < 0)
        angle = 270 - std::atan(static_cast<double>(y) / x) * 180 / kPi;
    else
        angle = y > 0 ? 0 : 180;
    // A point 500 right and 500 up gives 45 degrees and hour 1; its distance of 707 is beyond half
    // the limit, about 489, so the hour becomes 13. The clamp holds the result to the twelve
    // sectors should rounding bring the angle to 360.
    int hour = std::clamp(static_cast<int>(angle / 30), 0, 11);
    if (r > limit / 2)
        hour += 12;
    // The box's textChanged signal redraws the clock.
    TimeT->setText(QString::number(hour));
}

// True means that the key is refused.
bool frmSelectHour::TimeT_KeyPress(const QString& text, int key)
{
    // Keys that carry no character, and the ones the dialog and the focus chain take before the
    // box would see them (Enter, Tab), go on.
    if (text.isEmpty() || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    const char16_t code = text.front().unicode();
    // Backspace (8) and Escape (27) carry a character code but are not digits; Escape has to reach
    // the dialog to cancel it.
    if (code == 8 || code == 27)
        return false;
    return !GeneralFunctions::IsValidCharacters(text, GeneralFunctions::ccDigits);
}

// Undoes the sum that placed the days: with an offset of 5, cell 6 is day 1.
void frmSelectHour::lblDay_Click(int index)
{
    m_day = static_cast<int16_t>(index - m_offset);
    SelectDay();
}

void frmSelectHour::DayScroll_Change(int value)
{
    m_day = static_cast<int16_t>(value);
    SelectDay();
}

// Moves through the scroll bar, which stops at 0 and 31: Down from 10 gives 17, Home gives 0 and
// so day 1, End gives 31 and so the month's last day. The keys do not leave the month. Other keys
// return false and go on to the scroll bar.
bool frmSelectHour::DayScroll_KeyDown(int key)
{
    // Up and Down move a row of the grid (a week), Left and Right a day.
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_Left:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Right:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        return false;
    }
    DayScroll->triggerAction(action);
    return true;
}

// m_dayFocus keeps the state for SelectDay, so that the navy background follows the mark as the
// day changes.
void frmSelectHour::DayScroll_GotFocus()
{
    setDayCell(m_offset + m_day, true, true);
    m_dayFocus = true;
}

void frmSelectHour::DayScroll_LostFocus()
{
    setDayCell(m_offset + m_day, true, false);
    m_dayFocus = false;
}

// abs undoes the negated storage. An unchanged year ends at the comparison, which spares a rebuild
// of the grid.
void frmSelectHour::YearScroll_Change(int value)
{
    const QString year = QString::number(std::abs(value));
    if (lblYear->text() == year)
        return;
    lblYear->setText(year);
    BuildMonthGrid(); // lblYear_Change
}

void frmSelectHour::YearScroll_GotFocus(bool focus)
{
    if (focus)
        setColours(lblYear, QPalette::Window, systemColour(ui::scHighlight), QPalette::WindowText,
                   systemColour(ui::scHighlightText));
    else
        setColours(lblYear, QPalette::Window, systemColour(ui::scButtonFace), QPalette::WindowText,
                   systemColour(ui::scButtonText));
}

bool frmSelectHour::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == TimeP) {
        if (type == QEvent::MouseButtonPress) {
            // Mouse positions come in pixels, while the clock is measured in twips.
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            TimeP_MouseDown(at.x() * ui::TwipsPerPixelX(), at.y() * ui::TwipsPerPixelY());
            return true;
        }
        if (type == QEvent::MouseButtonDblClick) {
            // The first click of the double click has picked the sector.
            accept();
            return true;
        }
    } else if (watched == TimeT) {
        if (type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            return !GeneralFunctions::IsEditingKey(*key) && TimeT_KeyPress(key->text(), key->key());
        }
        // Typing then replaces the old hour; a length of 3 covers the two characters the box can
        // hold.
        if (type == QEvent::FocusIn)
            TimeT->setSelection(0, 3);
    } else if (watched == DayScroll) {
        if (type == QEvent::KeyPress)
            return DayScroll_KeyDown(static_cast<QKeyEvent*>(event)->key());
        if (type == QEvent::FocusIn)
            DayScroll_GotFocus();
        else if (type == QEvent::FocusOut)
            DayScroll_LostFocus();
    } else if (watched == YearScroll) {
        if (type == QEvent::FocusIn)
            YearScroll_GotFocus(true);
        else if (type == QEvent::FocusOut)
            YearScroll_GotFocus(false);
    } else if (type == QEvent::MouseButtonRelease) {
        // A day counts as clicked when the button is released inside the same cell, so a press can
        // be abandoned by moving off it.
        for (int i = 0; i < kCells; ++i) {
            if (watched == lblDay[static_cast<size_t>(i)]) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (lblDay[static_cast<size_t>(i)]->rect().contains(mouse->position().toPoint()))
                    lblDay_Click(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Clearing m_initialised makes the next showing read its start values again, since the same window
// object can be shown more than once.
void frmSelectHour::closeSteps()
{
    setWindowTitle(QStringLiteral("Select Time"));
    txtMinutes->setText(QStringLiteral("00"));
    m_initialised = false;
}

void frmSelectHour::accept()
{
    const int32_t dayNumber = GeneralFunctions::MakeDate(m_day, m_month, m_year);
    // Two digits are needed because ReadResult takes the last two characters as the hour: day
    // 45292 and hour 5 give "4529205", whereas "452925" would read as day 4529 and hour 25. The
    // minutes are not part of the result.
    const QString result = QString::number(dayNumber) + vbrt::Format(vbrt::Val(TimeT->text()), QStringLiteral("00"));
    closeSteps();
    // Stored before the base class call, which emits accepted and finished, so a listener already
    // finds the result.
    Tag = result;
    QDialog::accept();
}

// The empty Tag is how a cancel is told to ReadResult.
void frmSelectHour::reject()
{
    Tag.clear();
    closeSteps();
    QDialog::reject();
}
