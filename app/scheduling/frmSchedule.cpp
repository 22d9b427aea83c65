/*
 * Runs the scheduling window: a date and hour range, a week grid of 7 days by 24 hours, and four
 * tabs with one command button each. The constructor builds the controls, then loads the week
 * mask, the options and the styles, and proposes a range from the ScheduleHistory table. Edits to
 * the range pass through ScheduleRangeBoxes and end in UpdateButton, which enables the command
 * buttons; ReadRange turns the texts into day and second pairs. The week mask is held as the
 * background colours of the grid's cells, which DisplayMask writes and ReadGridMask reads. Keys,
 * focus changes and mouse releases of the child controls arrive in one event filter. Closing is
 * refused while the window is busy, and once accepted it releases the scheduler.
 */
#include "app/scheduling/frmSchedule.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/ScheduleRangeBoxes.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Folders.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/HolderResets.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using GeneralFunctions::DateTimePair;

namespace {

// These numbers are the page positions in tbsOverall and also the index into kPictureKeys, the
// caption and name arrays of buildNavigation, picNavigation and lblNavigationPicture. Changing one
// means changing the order of the makeTab calls and of those arrays with it.
constexpr int kTabRemove = 0;
constexpr int kTabSend = 1;
constexpr int kTabUnSchedule = 2;
constexpr int kTabSchedule = 3;
constexpr uint32_t kSelectedColour = 65280; // pure green
constexpr int kHoursOfWeek = 168;

// Indexed by tab number. These are the plain pictures; the lit one of a tab has the same key with
// "on" after it, so "send" becomes "sendon".
const char* const kPictureKeys[4] = {"remove", "send", "unschedule", "schedule"};

QColor selectedColour()
{
    return ui::ColourFromNumber(kSelectedColour);
}

// The grid is read by comparing with the selected colour, so this one can follow the system's
// window background without changing how a mask reads.
QColor unselectedColour()
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | ui::scWindowBackground);
}

bool isDateText(const QString& text)
{
    int32_t day = 0;
    return GeneralFunctions::ReadDateBoxText(text, day);
}

QString dateBoxText(int32_t day)
{
    return ScheduleRangeBoxes::DateBoxText(day);
}

double numericValue(const QString& text)
{
    return vbrt::Val(text);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The first (or last) hour of a ScheduleHistory row whose digit is above 0: its day and hour;
// the week's Monday at 00:00 when there is none.
void rowHour(const jet::Recordset& row, bool first, int32_t& day, int& hour)
{
    // Week counts whole weeks from day 2 of the OLE calendar, which is a Monday. Week 0 therefore
    // starts on day 2 and week 1 on day 9, and adding 0 to 6 gives Monday to Sunday.
    const int32_t weekStart = 2 + 7 * int32_t(std::lround(vbrt::Val(row.Value(QStringLiteral("Week")).toString())));
    const QString scheduled = row.Value(QStringLiteral("Scheduled")).toString();
    day = weekStart;
    hour = 0;
    const qsizetype length = std::min<qsizetype>(scheduled.size(), kHoursOfWeek);
    // One loop serves both directions: p runs up from 0 for the first hour, or down from the last
    // character for the last hour. Position 30 gives day weekStart + 1 and hour 6, Tuesday at
    // 06:00. A text shorter than 168 characters is searched as far as it goes, and anything beyond
    // 168 is left out.
    for (qsizetype i = 0; i < length; ++i) {
        const qsizetype p = first ? i : length - 1 - i;
        if (vbrt::Val(QString(scheduled.at(p))) > 0) {
            day = weekStart + int32_t(p / 24);
            hour = int(p % 24);
            return;
        }
    }
}

// The pictures of the navigation panels and of the command buttons.
const QSize kNavigationPictureSize(32, 32);
const QSize kCommandPictureSize(32, 32);

// A navigation panel's picture, by key.
void showNavigationPicture(QLabel* label, const QString& key)
{
    label->setProperty("picture", key);
    label->setPixmap(ui::Picture(key, kNavigationPictureSize));
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption, const char* pictureKey)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(ui::TwipsToPixelsY(900));
    // The plain and the pressed picture keys of the image list.
    const QString plain = QString::fromLatin1(pictureKey);
    const QString pressed = plain + QStringLiteral("on");
    b->setProperty("picture", plain);
    b->setProperty("downPicture", pressed);
    b->setIconSize(kCommandPictureSize);
    b->setIcon(ui::PictureIcon(plain, kCommandPictureSize));
    // The button is the context object of both connections, so they end with it. Qt also emits
    // released when the pointer is dragged off a held button, so the plain picture comes back even
    // when no click follows.
    QObject::connect(b, &QPushButton::pressed, b,
                     [b, pressed] { b->setIcon(ui::PictureIcon(pressed, kCommandPictureSize)); });
    QObject::connect(b, &QPushButton::released, b,
                     [b, plain] { b->setIcon(ui::PictureIcon(plain, kCommandPictureSize)); });
    return b;
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Leaves a line in the debug log and shows the user nothing; it is used where a command has no
// service behind it to call.
void traceNotAvailable(const QString& service)
{
    GeneralFunctions::DebugLog(QStringLiteral("frmSchedule: ") + service + QStringLiteral(" is not available"), -1);
}

} // namespace

// The one shared set of links, made on first use. A link may be unset, so callers test it before
// calling, as the load and save of hour patterns do. The reset object at the end of the file puts
// the set back to its defaults.
ScheduleWindowLinks& ScheduleLinks()
{
    static ScheduleWindowLinks links;
    return links;
}

namespace {

// The window Instance hands out; a window made otherwise becomes it while none is open.
QPointer<frmSchedule>& instanceSlot()
{
    // A QPointer becomes null when its window is destroyed. The window deletes itself on closing,
    // so a plain pointer here would be left dangling.
    static QPointer<frmSchedule> slot;
    return slot;
}

} // namespace

frmSchedule* frmSchedule::OpenInstance()
{
    frmSchedule* window = instanceSlot().data();
    // An accepted close sets m_unloaded before Qt gets round to deleting the object. During that
    // gap the slot still points to the window, and this test keeps a closing window from being
    // handed out again.
    return window && !window->m_unloaded ? window : nullptr;
}

frmSchedule* frmSchedule::Instance()
{
    if (frmSchedule* open = OpenInstance())
        return open;
    // No window is open here, so the constructor has already put itself into the slot and this
    // stores the same pointer again. The window gets no parent from this call and owes its end to
    // WA_DeleteOnClose.
    instanceSlot() = new frmSchedule();
    return instanceSlot().data();
}

void frmSchedule::ShowAndBringToFront()
{
    show();
    // Inside the main window the parent is the QMdiSubWindow that the constructor's addSubWindow
    // made, and it is this frame that must be shown, activated and raised. Without such a frame
    // the window is treated as one of its own.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    } else {
        raise();
        activateWindow();
    }
}

void frmSchedule::SetRangeTexts(const QString& startDate, const QString& startHour, const QString& endDate,
                                const QString& endHour)
{
    // All four texts go in before the first handler runs, because StartMoved and EndMoved are
    // given all four boxes and would otherwise set a new start against an old end. The handlers
    // are then called as if the user had left each box, since setting a text causes no focus
    // change.
    txtASStartDate->setText(startDate);
    txtStartHour->setText(startHour);
    txtASEndDate->setText(endDate);
    txtEndHour->setText(endHour);
    txtASStartDate_LostFocus();
    txtStartHour_LostFocus();
    txtASEndDate_LostFocus();
    txtEndHour_LostFocus();
}

frmSchedule::frmSchedule(QWidget* parent) : QWidget(parent)
{
    // A second window made while another is open does not take over the slot.
    if (!OpenInstance())
        instanceSlot() = this;
    setObjectName(QStringLiteral("frmSchedule"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Schedule"));
    // Must come before the steps below, which write into the grid, the combo boxes, the style list
    // and the range boxes that it creates.
    buildLayout();

    // 1. The animation clip.
    bAnimationAvailable = QFile::exists(paths::ProgramFolder() + QStringLiteral("/schedule.avi"));
    picAnimation->hide();

    // 2. The scheduler object.
    cAutoSchedule = std::make_unique<clsAutoSchedule>();
    // The scheduler holds a plain pointer back to this window. closeEvent clears it before
    // releasing the scheduler, and the destructor does so when no close went before.
    cAutoSchedule->cProgress = this;
    cAutoSchedule->cDatabase = ProgramDatabase();
    try {
        cAutoSchedule->LoadSettings();
    } catch (const vbrt::VbError&) {
        // A failure is reported and the window still opens; the same holds for the default mask
        // below.
        reportFailure(QStringLiteral("loading the scheduler's settings"));
    }

    // 5. The grid's layout; 6. the default mask.
    layoutGrid();
    try {
        LoadDefaultMask();
    } catch (const vbrt::VbError&) {
        // LoadDefaultMask puts the arrow pointer back only when it runs to its end, so after an
        // error the hourglass has to be taken away here.
        ui::SetMousePointer(ui::vbDefault);
        reportFailure(QStringLiteral("reading the default week mask"));
    }

    // 7. The options.
    clsSVDatabase* database = ProgramDatabase();
    jet::Recordset* settings = database ? database->tbSVSettings.get() : nullptr;
    chkDisplaySchedule->setChecked(
        numericValue(
            DAO_DatabaseFunctions::GetDatabaseSetting(settings, QStringLiteral("Schedule.DisplayLog"), 0).toString()) !=
        0);
    double send = numericValue(
        DAO_DatabaseFunctions::GetDatabaseSetting(settings, QStringLiteral("Schedule.SendPlayout"), 2).toString());
    // The stored number is used directly as the index of both combo boxes, whose three entries are
    // don't, ask and do. Anything outside 0 to 2 becomes 2: a stored 1 selects the "Ask" entries,
    // while 5 or -1 selects the last ones.
    const int sendIndex = (send >= 0 && send <= 2) ? int(send) : 2;
    comboPlayoutSend->setCurrentIndex(sendIndex);
    comboPlayoutRemove->setCurrentIndex(sendIndex);

    // 8. Styles, the proposed range, and a place inside the main window.
    fillStyles();
    DisplayLastScheduled();
    if (State().MainMdiArea) {
        // addSubWindow makes the new frame this widget's parent. From here on the casts of
        // parentWidget() to QMdiSubWindow succeed, and titles have to be set on the frame as well
        // as on the window.
        QMdiSubWindow* frame = State().MainMdiArea->addSubWindow(this);
        frame->setWindowTitle(windowTitle());
    }
}

frmSchedule::~frmSchedule()
{
    // A window that closes while it has the focus hands the focus on from within QWidget's own
    // destructor, when this window's members are gone.
    disconnect(m_focusWatch);
    // Covers a window destroyed without an accepted close. After one, closeEvent has already let
    // the scheduler go and there is nothing left to clear.
    if (cAutoSchedule)
        cAutoSchedule->cProgress = nullptr;
}

void frmSchedule::buildLayout()
{
    // Row 0 holds the log strip and column 0 the navigation panels. The range and the tabs share
    // row 1, and the hour area spans both of their columns in row 2.
    auto* main = new QGridLayout(this);

    buildLogStrip(main);
    buildNavigation(main);
    buildRange(main);
    buildTabs(main);
    buildHourArea(main);
    buildFloating();
    // Joined after all controls exist. Adding the first page and choosing the Schedule tab both
    // emit currentChanged, and tabChanged would then run UpdateButton on command buttons that are
    // not made yet.
    connectSignals();

    // The window sees key presses before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// The strip of the hours that have logs.
void frmSchedule::buildLogStrip(QGridLayout* main)
{
    auto* strip = new QHBoxLayout;
    strip->addWidget(namedLabel(this, "lblLogsAvailable", QStringLiteral("Logs are available for:")));
    picLastScheduled = namedLabel(this, "picLastScheduled", QString());
    picLastScheduled->setFrameShape(QFrame::StyledPanel);
    picLastScheduled->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    {
        // The small clock picture; the text starts 90 twips to the right of it.
        const QSize clockSize(16, 16);
        auto* clock = new QLabel(picLastScheduled);
        clock->setObjectName(QStringLiteral("imgLastScheduledClock"));
        clock->setPixmap(ui::Picture(QStringLiteral("clock"), clockSize));
        auto* clockRow = new QHBoxLayout(picLastScheduled);
        clockRow->setContentsMargins(3, 0, 0, 0);
        clockRow->addWidget(clock, 0, Qt::AlignVCenter);
        clockRow->addStretch(1);
        // The clock is a child lying on top of the label, so the label's own text must be pushed
        // clear of it: 3 for the left margin, 16 for the picture and 90 twips of gap. At 96 dots
        // per inch 90 twips are 6 pixels, which makes 25 in all.
        picLastScheduled->setIndent(3 + clockSize.width() + ui::TwipsToPixelsX(90));
    }
    strip->addWidget(picLastScheduled, 1);
    main->addLayout(strip, 0, 0, 1, 3);
}

// The navigation panels down the left edge: Schedule, Un-Schedule, Send, Remove.
void frmSchedule::buildNavigation(QGridLayout* main)
{
    auto* navigation = new QVBoxLayout;
    // The order of display from top to bottom, given as tab numbers, while the arrays below it are
    // indexed by tab number. The first panel is therefore tab 3, which takes "Schedule" and
    // "picSchedule" from the last places.
    const int order[4] = {kTabSchedule, kTabUnSchedule, kTabSend, kTabRemove};
    const char* const captions[4] = {"Remove Playout", "Send Playout", "Un-Schedule", "Schedule"};
    const char* const names[4] = {"picRemove", "picSend", "picUnSchedule", "picSchedule"};
    for (int tab : order) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QString::fromLatin1(names[tab]));
        panel->setFixedSize(ui::TwipsToPixelsX(975), ui::TwipsToPixelsY(915));
        panel->setFrameShape(QFrame::StyledPanel);
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(2, 2, 2, 2);
        auto* picture = new QLabel(panel);
        picture->setObjectName(QString::fromLatin1(names[tab]) + QStringLiteral("Picture"));
        picture->setAlignment(Qt::AlignCenter);
        showNavigationPicture(picture, QString::fromLatin1(kPictureKeys[tab]));
        auto* caption = new QLabel(QString::fromLatin1(captions[tab]), panel);
        caption->setAlignment(Qt::AlignCenter);
        inner->addWidget(picture, 1);
        inner->addWidget(caption);
        panel->installEventFilter(this);
        picture->installEventFilter(this);
        caption->installEventFilter(this);
        // A click lands on the picture, the caption or the bare panel, so each of the three
        // carries the tab number that eventFilter looks for on a mouse release.
        panel->setProperty("tab", tab);
        picture->setProperty("tab", tab);
        caption->setProperty("tab", tab);
        picNavigation[tab] = panel;
        lblNavigationPicture[tab] = picture;
        navigation->addWidget(panel);
    }
    // The panels keep their designed size unless a caption needs more: then all four take the
    // width of the widest.
    int panelWidth = ui::TwipsToPixelsX(975);
    // The 4 is the inner layout's left and right margin of 2 pixels each, and the frame's width
    // counts once for each side. The picture labels are measured too, as they are also QLabel
    // children.
    for (QFrame* panel : picNavigation)
        for (const QLabel* caption : panel->findChildren<QLabel*>())
            panelWidth = std::max(panelWidth, caption->sizeHint().width() + 4 + 2 * panel->frameWidth());
    for (QFrame* panel : picNavigation)
        panel->setFixedWidth(panelWidth);
    navigation->addStretch(1);
    main->addLayout(navigation, 1, 0, 2, 1);
}

// The date and time range.
void frmSchedule::buildRange(QGridLayout* main)
{
    auto* range = new QGroupBox(QStringLiteral("Date and Time Range:"), this);
    range->setObjectName(QStringLiteral("fraRange"));
    auto* rangeGrid = new QGridLayout(range);
    // Makes one line of the range and stores its controls in the members passed by reference, so
    // the same code serves "From" and "To". The check box opens the month calendar for its line;
    // it does not switch the date on or off.
    auto makeLine = [&](int row, const char* check, const char* caption, QCheckBox*& box, QLineEdit*& date,
                        const char* dateName, QLabel*& day, const char* dayName, QLineEdit*& hour, const char* hourName,
                        const char* minutes) {
        box = new QCheckBox(QString::fromLatin1(caption), range);
        box->setObjectName(QString::fromLatin1(check));
        date = new QLineEdit(range);
        date->setObjectName(QString::fromLatin1(dateName));
        // Wide enough for the longest date the box shows ("dd mmmm yyyy").
        QStyleOptionFrame frame;
        // sizeFromContents adds the style's own frame and padding to the measured text. The text
        // width alone would cut off the longest date.
        frame.initFrom(date);
        date->setMinimumWidth(
            date->style()
                ->sizeFromContents(QStyle::CT_LineEdit, &frame,
                                   QSize(date->fontMetrics().horizontalAdvance(QStringLiteral("30 September 2000")) +
                                             2 * date->fontMetrics().averageCharWidth(),
                                         date->fontMetrics().height()),
                                   date)
                .width());
        day = namedLabel(range, dayName, QString());
        day->setMinimumWidth(ui::TwipsToPixelsX(1000));
        hour = new QLineEdit(range);
        hour->setObjectName(QString::fromLatin1(hourName));
        hour->setFixedWidth(ui::TwipsToPixelsX(400));
        // The minutes are only shown, never read. ReadRange produces the same effect itself by
        // starting at the first second of the start hour and ending at the last second of the end
        // hour.
        auto* fixed = new QLineEdit(QString::fromLatin1(minutes), range);
        fixed->setReadOnly(true);
        fixed->setEnabled(false);
        fixed->setFixedWidth(ui::TwipsToPixelsX(400));
        rangeGrid->addWidget(box, row, 0);
        rangeGrid->addWidget(date, row, 1);
        rangeGrid->addWidget(day, row, 2);
        rangeGrid->addWidget(hour, row, 3);
        rangeGrid->addWidget(new QLabel(QStringLiteral(":"), range), row, 4);
        rangeGrid->addWidget(fixed, row, 5);
    };
    makeLine(0, "chkStartDate", "From:", chkStartDate, txtASStartDate, "txtASStartDate", lblASStartDay, "lblASStartDay",
             txtStartHour, "txtStartHour", "00");
    makeLine(1, "chkEndDate", "To:", chkEndDate, txtASEndDate, "txtASEndDate", lblASEndDay, "lblASEndDay", txtEndHour,
             "txtEndHour", "59");
    main->addWidget(range, 1, 1);
}

// The tabs, each with its options and its command.
void frmSchedule::buildTabs(QGridLayout* main)
{
    tbsOverall = new QTabWidget(this);
    tbsOverall->setObjectName(QStringLiteral("tbsOverall"));
    // Pages are numbered in the order of these calls, so they must follow the kTab constants:
    // Remove, Send, Un-Schedule, Schedule. The page's layout takes the options frame and the
    // button over as children of the page.
    auto makeTab = [&](const QString& title, QWidget* options, QPushButton* command) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->addWidget(options, 1);
        row->addWidget(command);
        tbsOverall->addTab(page, title);
    };
    auto textOptions = [&](const QString& text) {
        auto* frame = new QGroupBox(QStringLiteral("Options:"));
        auto* l = new QVBoxLayout(frame);
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        l->addWidget(label);
        return frame;
    };
    cmdRemoveFromPlayout = commandButton(this, "cmdRemoveFromPlayout", QStringLiteral("Remove"), "remove");
    makeTab(QStringLiteral("Remove"),
            textOptions(QStringLiteral("There are no options for removing scheduled logs from the Playout Systems")),
            cmdRemoveFromPlayout);
    cmdSendToPlayout = commandButton(this, "cmdSendToPlayout", QStringLiteral("Send"), "send");
    makeTab(QStringLiteral("Send"),
            textOptions(QStringLiteral("There are no options for sending scheduled logs to the Playout Systems")),
            cmdSendToPlayout);
    {
        auto* frame = new QGroupBox(QStringLiteral("Options"));
        auto* l = new QVBoxLayout(frame);
        comboPlayoutRemove = new QComboBox(frame);
        comboPlayoutRemove->setObjectName(QStringLiteral("comboPlayoutRemove"));
        comboPlayoutRemove->addItems({QStringLiteral("Don't remove from Playout"),
                                      QStringLiteral("Ask to remove from Playout"),
                                      QStringLiteral("Remove from Playout.")});
        l->addWidget(comboPlayoutRemove);
        cmdUnSchedule = commandButton(this, "cmdUnSchedule", QStringLiteral("Un-Schedule"), "unschedule");
        makeTab(QStringLiteral("Un-Schedule"), frame, cmdUnSchedule);
    }
    {
        auto* frame = new QGroupBox(QStringLiteral("Options:"));
        auto* l = new QVBoxLayout(frame);
        comboPlayoutSend = new QComboBox(frame);
        comboPlayoutSend->setObjectName(QStringLiteral("comboPlayoutSend"));
        comboPlayoutSend->addItems({QStringLiteral("Don't send to Playout"), QStringLiteral("Ask to send to Playout"),
                                    QStringLiteral("Send to Playout")});
        chkDisplaySchedule = new QCheckBox(QStringLiteral("Display the log afterwards"), frame);
        chkDisplaySchedule->setObjectName(QStringLiteral("chkDisplaySchedule"));
        l->addWidget(comboPlayoutSend);
        l->addWidget(chkDisplaySchedule);
        cmdSchedule = commandButton(this, "cmdSchedule", QStringLiteral("Schedule"), "schedule");
        makeTab(QStringLiteral("Schedule"), frame, cmdSchedule);
    }
    // The signals are not joined yet, so tabChanged does not run for this choice. The help context
    // and the lit picture are therefore set by hand to what DisplaySchedule would give.
    tbsOverall->setCurrentIndex(kTabSchedule);
    m_helpContext = 51000;
    showNavigationPicture(lblNavigationPicture[kTabSchedule], QStringLiteral("scheduleon"));
    main->addWidget(tbsOverall, 1, 2);
}

// The hour restrictions, with the progress frame and the style overrides in the same place.
void frmSchedule::buildHourArea(QGridLayout* main)
{
    // The three group boxes are put into the same cell of lowerGrid, and only the hour
    // restrictions start out visible. Code that shows one of them has to hide the others, or they
    // overlap.
    auto* lower = new QWidget(this);
    auto* lowerGrid = new QGridLayout(lower);
    lowerGrid->setContentsMargins(0, 0, 0, 0);
    fraHourRestrictions =
        new QGroupBox(QStringLiteral("Hour Restictions - Sonavel  will only work on hours marked in green:"), lower);
    fraHourRestrictions->setObjectName(QStringLiteral("fraHourRestrictions"));
    auto* hourRow = new QHBoxLayout(fraHourRestrictions);
    gridWeek = new QTableWidget(7, 24, fraHourRestrictions);
    gridWeek->setObjectName(QStringLiteral("gridWeek"));
    gridWeek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridWeek->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // layoutGrid divides exactly this size among the headers and cells. With both scroll bars off,
    // a cell that did not fit could not be reached by scrolling.
    gridWeek->setFixedSize(ui::TwipsToPixelsX(7200), ui::TwipsToPixelsY(2200));
    gridWeek->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridWeek->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse events of a scrolling view go to its viewport and not to the table itself, so a filter
    // on the table would miss the press and the release that paint the hours.
    gridWeek->viewport()->installEventFilter(this);
    hourRow->addWidget(gridWeek);
    auto* maskButtons = new QVBoxLayout;
    cmdSetDefaultWeekMask = new QPushButton(QStringLiteral("Default"), fraHourRestrictions);
    cmdSetDefaultWeekMask->setObjectName(QStringLiteral("cmdSetDefaultWeekMask"));
    cmdSetDefaultWeekMask->setToolTip(QStringLiteral("Set the current mask as the default"));
    cmdSaveHourRestrictions = new QPushButton(QStringLiteral("Save"), fraHourRestrictions);
    cmdSaveHourRestrictions->setObjectName(QStringLiteral("cmdSaveHourRestrictions"));
    cmdSaveHourRestrictions->setToolTip(QStringLiteral("Save this week mask as a Hotlist"));
    cmdLoadHourRestrictions = new QPushButton(QStringLiteral("Load"), fraHourRestrictions);
    cmdLoadHourRestrictions->setObjectName(QStringLiteral("cmdLoadHourRestrictions"));
    cmdLoadHourRestrictions->setToolTip(QStringLiteral("Load a week mask from a Hotlist"));
    for (QPushButton* b : {cmdSetDefaultWeekMask, cmdSaveHourRestrictions, cmdLoadHourRestrictions}) {
        b->setAutoDefault(false);
        maskButtons->addWidget(b);
    }
    maskButtons->addStretch(1);
    hourRow->addLayout(maskButtons);
    lowerGrid->addWidget(fraHourRestrictions, 0, 0);

    fraProgress = new QGroupBox(QStringLiteral("Scheduling Progress:"), lower);
    fraProgress->setObjectName(QStringLiteral("fraProgress"));
    auto* progressGrid = new QGridLayout(fraProgress);
    lblCurrentTask = namedLabel(fraProgress, "lblCurrentTask", QString());
    lblCurrentProcess = namedLabel(fraProgress, "lblCurrentProcess", QString());
    lblOverallProcess = namedLabel(fraProgress, "lblOverallProcess", QString());
    progCurrentProcess = new QProgressBar(fraProgress);
    progCurrentProcess->setObjectName(QStringLiteral("progCurrentProcess"));
    progOverallProcess = new QProgressBar(fraProgress);
    progOverallProcess->setObjectName(QStringLiteral("progOverallProcess"));
    for (QProgressBar* bar : {progCurrentProcess, progOverallProcess}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    lblNonScheduledSongs = namedLabel(fraProgress, "lblNonScheduledSongs", QStringLiteral("0"));
    lblNonScheduledLinks = namedLabel(fraProgress, "lblNonScheduledLinks", QStringLiteral("0"));
    progressGrid->addWidget(new QLabel(QStringLiteral("Current Task:")), 0, 0);
    progressGrid->addWidget(lblCurrentTask, 0, 1);
    progressGrid->addWidget(new QLabel(QStringLiteral("Current Process:")), 1, 0);
    progressGrid->addWidget(lblCurrentProcess, 1, 1);
    progressGrid->addWidget(progCurrentProcess, 2, 0, 1, 2);
    progressGrid->addWidget(new QLabel(QStringLiteral("Overall Process:")), 3, 0);
    progressGrid->addWidget(lblOverallProcess, 3, 1);
    progressGrid->addWidget(progOverallProcess, 4, 0, 1, 2);
    progressGrid->addWidget(new QLabel(QStringLiteral("No. Songs remaining Unscheduled:")), 5, 0);
    progressGrid->addWidget(lblNonScheduledSongs, 5, 1);
    progressGrid->addWidget(new QLabel(QStringLiteral("No. Links remaining Unscheduled:")), 6, 0);
    progressGrid->addWidget(lblNonScheduledLinks, 6, 1);
    lowerGrid->addWidget(fraProgress, 0, 0);
    fraProgress->hide();

    fraStyles = new QGroupBox(QStringLiteral("Style Overrides:"), lower);
    fraStyles->setObjectName(QStringLiteral("fraStyles"));
    auto* styleRow = new QHBoxLayout(fraStyles);
    listStyles = new QListWidget(fraStyles);
    listStyles->setObjectName(QStringLiteral("listStyles"));
    styleRow->addWidget(listStyles);
    auto* styleTexts = new QVBoxLayout;
    for (const QString& text :
         {QStringLiteral("If any of the Styles are ticked in the box below, then songs will only be scheduled if they "
                         "have that Style. If none are ticked, then all songs will be available."),
          QStringLiteral("If you select any styles in this list, it overrides any style selections that you have "
                         "entered on the Show Formats screens.")}) {
        auto* label = new QLabel(text, fraStyles);
        label->setWordWrap(true);
        styleTexts->addWidget(label);
    }
    styleRow->addLayout(styleTexts);
    lowerGrid->addWidget(fraStyles, 0, 0);
    fraStyles->hide();
    main->addWidget(lower, 2, 1, 1, 2);
    // A window larger than its controls need (maximised, say) keeps them together at its top left:
    // the room beyond goes to an empty last row and column.
    main->setRowStretch(3, 1);
    main->setColumnStretch(3, 1);
}

// The animation panel at the top-left corner and the month calendar float over the rest.
void frmSchedule::buildFloating()
{
    picAnimation = new QFrame(this);
    picAnimation->setObjectName(QStringLiteral("picAnimation"));
    picAnimation->setGeometry(0, 0, ui::TwipsToPixelsX(1200), ui::TwipsToPixelsY(750));
    auto* animationLayout = new QVBoxLayout(picAnimation);
    auto* busy = new QProgressBar(picAnimation);
    // A range of 0 to 0 makes the bar show an endless busy movement, with no values to set.
    busy->setRange(0, 0);
    animationLayout->addWidget(busy);
    // A child of the window outside any layout, so calendarToggled can place it freely.
    // eventFilter passes events straight on until this pointer is set, which is why it is made at
    // the end of the building.
    monthPicker = new QCalendarWidget(this);
    monthPicker->setObjectName(QStringLiteral("monthPicker"));
    monthPicker->hide();
}

// What the controls do.
void frmSchedule::connectSignals()
{
    connect(tbsOverall, &QTabWidget::currentChanged, this, &frmSchedule::tabChanged);
    connect(cmdSchedule, &QPushButton::clicked, this, &frmSchedule::cmdSchedule_Click);
    connect(cmdUnSchedule, &QPushButton::clicked, this, &frmSchedule::cmdUnSchedule_Click);
    connect(cmdSendToPlayout, &QPushButton::clicked, this, &frmSchedule::cmdSendToPlayout_Click);
    connect(cmdRemoveFromPlayout, &QPushButton::clicked, this, &frmSchedule::cmdRemoveFromPlayout_Click);
    connect(cmdSetDefaultWeekMask, &QPushButton::clicked, this, &frmSchedule::SaveDefaultMask);
    connect(cmdSaveHourRestrictions, &QPushButton::clicked, this, &frmSchedule::saveHourRestrictions);
    connect(cmdLoadHourRestrictions, &QPushButton::clicked, this, &frmSchedule::loadHourRestrictions);
    connect(txtASStartDate, &QLineEdit::textChanged, this, [this] { dateChanged(txtASStartDate, lblASStartDay); });
    connect(txtASEndDate, &QLineEdit::textChanged, this, [this] { dateChanged(txtASEndDate, lblASEndDay); });
    connect(chkStartDate, &QCheckBox::toggled, this, [this](bool on) { calendarToggled(true, on); });
    connect(chkEndDate, &QCheckBox::toggled, this, [this](bool on) { calendarToggled(false, on); });
    connect(monthPicker, &QCalendarWidget::clicked, this, &frmSchedule::calendarClicked);
    connect(monthPicker, &QCalendarWidget::activated, this, [this](const QDate&) { calendarDoubleClicked(); });
    // Closes the calendar when the focus leaves it for anywhere else, including out of the
    // program, when now is null. Its own check box is the exception: unticking it here would let
    // the click that is under way tick it again and reopen the calendar. The signal belongs to the
    // whole application, so the connection is kept for the destructor to cut.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!monthPicker->isVisible() || !old || (!monthPicker->isAncestorOf(old) && old != monthPicker))
            return;
        if (now && (now == monthPicker || monthPicker->isAncestorOf(now)))
            return;
        QCheckBox* own = m_calendarForStart ? chkStartDate : chkEndDate;
        if (now != own)
            own->setChecked(false);
    });
    for (QWidget* w : {static_cast<QWidget*>(txtASStartDate), static_cast<QWidget*>(txtASEndDate),
                       static_cast<QWidget*>(txtStartHour), static_cast<QWidget*>(txtEndHour),
                       static_cast<QWidget*>(chkStartDate), static_cast<QWidget*>(chkEndDate)})
        w->installEventFilter(this);
}

void frmSchedule::layoutGrid()
{
    const double gridWidth = ui::PixelsToTwipsX(gridWeek->width());
    const double gridHeight = ui::PixelsToTwipsY(gridWeek->height());
    // Sizes are in twips. The column width is rounded, and the header column then takes what is
    // left over. With a width of 7200 a column gets 6610 / 24, rounded to 275, and the header 7200
    // - 90 - 6600 = 510, so the parts add up whatever the rounding.
    const double columnWidth = std::nearbyint((gridWidth - 500 - 90) / 24);
    const double firstColumn = std::nearbyint(gridWidth - 90 - 24 * columnWidth);
    // The same method for the height, with the header row counted as an eighth row. With a height
    // of 2200 a row gets 2110 / 8, rounded to 264, and the header row 2200 - 90 - 1848 = 262.
    const double rowHeight = std::nearbyint((gridHeight - 90) / 8);
    const double firstRow = std::nearbyint(gridHeight - 90 - 7 * rowHeight);
    static const char* const days[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours << QString::number(h);
    gridWeek->setHorizontalHeaderLabels(hours);
    QStringList rows;
    for (const char* d : days)
        rows << QString::fromLatin1(d);
    gridWeek->setVerticalHeaderLabels(rows);
    QHeaderView* top = gridWeek->horizontalHeader();
    QHeaderView* side = gridWeek->verticalHeader();
    top->setSectionResizeMode(QHeaderView::Fixed);
    side->setSectionResizeMode(QHeaderView::Fixed);
    // Without this the style's minimum section size could be larger than these narrow columns, and
    // the 24 hours would no longer fit the fixed width.
    top->setMinimumSectionSize(1);
    side->setMinimumSectionSize(1);
    top->setFixedHeight(ui::TwipsToPixelsY(firstRow));
    side->setFixedWidth(ui::TwipsToPixelsX(firstColumn));
    side->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < 24; ++c)
        gridWeek->setColumnWidth(c, ui::TwipsToPixelsX(columnWidth));
    for (int r = 0; r < 7; ++r) {
        gridWeek->setRowHeight(r, ui::TwipsToPixelsY(rowHeight));
        for (int c = 0; c < 24; ++c) {
            // A QTableWidget cell has no item until one is set. setCellSelected and
            // GridCellSelected both pass over a missing item, so such a cell could never be
            // marked.
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(unselectedColour());
            gridWeek->setItem(r, c, item);
        }
    }
    // NoUpdate moves the current cell without selecting it. A selected cell would hide its
    // background under the highlight.
    gridWeek->selectionModel()->setCurrentIndex(gridWeek->model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

void frmSchedule::fillStyles()
{
    clsSVDatabase* database = ProgramDatabase();
    listStyles->clear();
    if (!database)
        return;
    for (int16_t n = 1; n <= 64; ++n) {
        const QString name = database->StyleName(n);
        if (name.isEmpty())
            continue;
        auto* item = new QListWidgetItem(name, listStyles);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // Styles without a name are left out, so a row of the list does not tell the style's
        // number. If style 2 has no name, style 3 stands in row 1; StylesString relies on the
        // number kept here.
        item->setData(Qt::UserRole, int(n));
    }
}

QString frmSchedule::StylesString() const
{
    // One character for each of 64 styles, with style n at position n - 1. Styles 1 and 3 ticked
    // give "Y Y" and 61 blanks; nothing ticked gives 64 blanks. The range test on n protects the
    // write into the string.
    QString styles(64, QLatin1Char(' '));
    for (int i = 0; i < listStyles->count(); ++i) {
        const QListWidgetItem* item = listStyles->item(i);
        const int n = item->data(Qt::UserRole).toInt();
        if (item->checkState() == Qt::Checked && n >= 1 && n <= 64)
            styles[n - 1] = QLatin1Char('Y');
    }
    return styles;
}

// ---- Tabs --------------------------------------------------------------------------------------

void frmSchedule::showTab(int tab, const QString& caption, const QString& pictureKey, bool suggestNextHour,
                          int32_t helpContext)
{
    // Called for a tab that is not in front, this only switches to it. The switch emits
    // currentChanged, tabChanged calls the same Display method again, and that second pass finds
    // the tab in front and does the work. Without the return everything below would run twice.
    if (tbsOverall->currentIndex() != tab) {
        tbsOverall->setCurrentIndex(tab);
        return;
    }
    setWindowTitle(caption);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setWindowTitle(caption);
    showNavigationPicture(lblNavigationPicture[tab], pictureKey);
    bSuggestNextHour = suggestNextHour;
    // DisplayLastScheduled does not move the boxes back to a suggestion earlier than the last one.
    // Day 0 lifts that rule, so going from Schedule, which proposes the hour after the last log,
    // to a tab that proposes the start of the last day still refills the boxes.
    SuggestedStart.day = 0;
    m_helpContext = helpContext;
    DisplayLastScheduled();
}

// The one tab that proposes the hour following the last log. The other three pass false and so get
// the whole of the last logged day.
void frmSchedule::DisplaySchedule()
{
    showTab(kTabSchedule, QStringLiteral("Schedule"), QStringLiteral("scheduleon"), true, 51000);
}

void frmSchedule::DisplayUnSchedule()
{
    showTab(kTabUnSchedule, QStringLiteral("Un-Schedule"), QStringLiteral("unscheduleon"), false, 52000);
}

void frmSchedule::DisplayPlayout()
{
    showTab(kTabSend, QStringLiteral("Send to Playout System(s)"), QStringLiteral("sendon"), false, 61000);
}

void frmSchedule::DisplayRemovePlayout()
{
    showTab(kTabRemove, QStringLiteral("Remove from Playout System(s)"), QStringLiteral("removeon"), false, 62000);
}

void frmSchedule::tabChanged(int index)
{
    // Puts out the pictures of the other tabs; the one in front is lit by showTab, through the
    // Display method chosen below.
    for (int tab = 0; tab < 4; ++tab)
        if (tab != index)
            showNavigationPicture(lblNavigationPicture[tab], QString::fromLatin1(kPictureKeys[tab]));
    switch (index) {
    case kTabRemove:
        DisplayRemovePlayout();
        break;
    case kTabSend:
        DisplayPlayout();
        break;
    case kTabUnSchedule:
        DisplayUnSchedule();
        break;
    case kTabSchedule:
        DisplaySchedule();
        break;
    default:
        break;
    }
}

// ---- The proposed range ------------------------------------------------------------------------

void frmSchedule::DisplayLastScheduled()
{
    // Kept before it is overwritten, for the comparison that decides whether the range boxes may
    // be changed.
    const DateTimePair previous = SuggestedStart;
    QString text;
    try {
        clsSVDatabase* database = ProgramDatabase();
        // A database that is not open is raised as an error, so it ends in the same report as a
        // failing table.
        if (!database || !database->SVDatabase)
            vbrt::Raise(vbrt::errObjectNotSet);
        jet::RecordsetPtr cursor = database->SVDatabase->OpenTable(QStringLiteral("ScheduleHistory"));
        // MoveFirst and MoveLast follow this index, and the rows they reach are taken as the
        // earliest and the latest week.
        cursor->SetIndex(QStringLiteral("Main"));
        cursor->MoveFirst();
        if (cursor->IsEOF()) {
            // Day 0 stands for no suggestion; calendarToggled then falls back to today. The boxes
            // get the whole of today, from hour 00 to 23.
            SuggestedStart = {0, 0};
            const int32_t today = int32_t(std::floor(vbrt::Date()));
            txtStartHour->setText(QStringLiteral("00"));
            txtASStartDate->setText(dateBoxText(today));
            txtEndHour->setText(QStringLiteral("23"));
            txtASEndDate->setText(dateBoxText(today));
            text = QStringLiteral("No logs are available");
            UpdateButton();
        } else {
            int32_t firstDay = 0;
            int firstHour = 0;
            rowHour(*cursor, true, firstDay, firstHour);
            cursor->MoveLast();
            int32_t lastDay = 0;
            int lastHour = 0;
            rowHour(*cursor, false, lastDay, lastHour);
            text = vbrt::FormatDate(firstDay, QStringLiteral("Long Date")) + QLatin1Char(' ') + twoDigits(firstHour) +
                   QStringLiteral(":00  to  ") + vbrt::FormatDate(lastDay, QStringLiteral("Long Date")) +
                   QLatin1Char(' ') + twoDigits(lastHour) + QStringLiteral(":59");
            // With a last hour of 14 the pair is 50400 seconds, and one hour more gives 54000,
            // shown as "15". After hour 23 the next hour lies on the following day, so the
            // addition is made on the day and time pair and not on the hour alone.
            if (bSuggestNextHour)
                SuggestedStart = GeneralFunctions::DayTimeAddSeconds(3600, {lastDay, float(lastHour * 3600)});
            else
                SuggestedStart = {lastDay, 0};
            // An equal or later suggestion replaces what the boxes hold, including a range the
            // user typed; an earlier one leaves them as they are. The strip's text is renewed in
            // both cases.
            if (GeneralFunctions::DayTimeGreaterOrEqual(SuggestedStart, previous)) {
                txtStartHour->setText(GeneralFunctions::SecondsToTimeText(SuggestedStart.seconds, 2).left(2));
                txtASStartDate->setText(dateBoxText(SuggestedStart.day));
                txtASEndDate->setText(dateBoxText(SuggestedStart.day));
                txtEndHour->setText(QStringLiteral("23"));
                UpdateButton();
            }
        }
        cursor->Close();
    } catch (const vbrt::VbError&) {
        reportFailure(QStringLiteral("reading the Schedule History"));
    }
    // Stands after the try block so that it also runs after a failure. An error before the text
    // was put together leaves the strip empty, and no old range stays on show.
    picLastScheduled->setText(text);
}

// ---- Range fields ------------------------------------------------------------------------------

void frmSchedule::dateChanged(QLineEdit* box, QLabel* dayLabel)
{
    ScheduleRangeBoxes::ShowDayName(box, dayLabel);
}

void frmSchedule::dateLostFocus(QLineEdit* box, QLabel* dayLabel)
{
    ScheduleRangeBoxes::TidyDateBox(box, dayLabel);
}

void frmSchedule::txtASStartDate_LostFocus()
{
    // Tidied first, so that StartMoved works on the tidied date and not on the raw typing.
    dateLostFocus(txtASStartDate, lblASStartDay);
    StartChanged();
}

void frmSchedule::txtASEndDate_LostFocus()
{
    dateLostFocus(txtASEndDate, lblASEndDay);
    EndChanged();
}

void frmSchedule::txtStartHour_LostFocus()
{
    StartChanged();
}

void frmSchedule::txtEndHour_LostFocus()
{
    EndChanged();
}

void frmSchedule::StartChanged()
{
    // The helper gets pointers to all four boxes and so can change any of them. The buttons are
    // judged afterwards, on the texts the boxes hold then.
    ScheduleRangeBoxes::StartMoved({txtASStartDate, txtASEndDate, txtStartHour, txtEndHour});
    UpdateButton();
}

void frmSchedule::EndChanged()
{
    ScheduleRangeBoxes::EndMoved({txtASStartDate, txtASEndDate, txtStartHour, txtEndHour});
    UpdateButton();
}

void frmSchedule::UpdateButton()
{
    // Val gives 0 for an empty text, so an empty hour box counts as hour 0. Whether the start lies
    // before the end is not looked at here; ReadRange tells the user about that when it is called.
    const double startHour = numericValue(txtStartHour->text());
    const double endHour = numericValue(txtEndHour->text());
    const bool ok = isDateText(txtASStartDate->text()) && isDateText(txtASEndDate->text()) && startHour >= 0 &&
                    startHour <= 23 && endHour >= 0 && endHour <= 23;
    for (QPushButton* b : {cmdSchedule, cmdUnSchedule, cmdSendToPlayout, cmdRemoveFromPlayout})
        b->setEnabled(ok);
}

bool frmSchedule::ReadRange(DateTimePair& start, DateTimePair& end)
{
    int32_t startDay = 0;
    int32_t endDay = 0;
    if (!GeneralFunctions::ReadDateBoxText(txtASStartDate->text(), startDay)) {
        ui::MsgBox(QStringLiteral("You must enter a valid Start Date"), ui::vbInformation);
        return false;
    }
    if (!GeneralFunctions::ReadDateBoxText(txtASEndDate->text(), endDay)) {
        ui::MsgBox(QStringLiteral("You must enter a valid End Date"), ui::vbInformation);
        return false;
    }
    // The end hour is included up to its last second. From 06 to 09 becomes 21600 to 35999, and
    // the same day and hour in both lines is a valid range of one hour. The hours' limits of 0 to
    // 23 are tested by UpdateButton, not here.
    start = {startDay, float(numericValue(txtStartHour->text()) * 3600)};
    end = {endDay, float(numericValue(txtEndHour->text()) * 3600 + 3599)};
    // By now start and end have been written, so a caller must not use them when the result is
    // false.
    if (GeneralFunctions::DayTimeLess(end, start)) {
        ui::MsgBox(QStringLiteral("The start time must be before the end time"), ui::vbInformation);
        return false;
    }
    return true;
}

// ---- Month calendar ----------------------------------------------------------------------------

void frmSchedule::calendarToggled(bool forStart, bool ticked)
{
    if (!ticked) {
        // Unticking hides the calendar only when it was opened for this line; the other line's
        // calendar stays.
        if (m_calendarForStart == forStart)
            monthPicker->hide();
        return;
    }
    QCheckBox* other = forStart ? chkEndDate : chkStartDate;
    if (other->isChecked()) {
        // Without the blocker, unticking the other box would call this method again and hide the
        // calendar that is only about to move to the new line.
        const QSignalBlocker block(other);
        other->setChecked(false);
    }
    m_calendarForStart = forStart;
    QLineEdit* box = forStart ? txtASStartDate : txtASEndDate;
    QLabel* dayLabel = forStart ? lblASStartDay : lblASEndDay;
    monthPicker->move(dayLabel->mapTo(this, QPoint(0, 0)));
    int32_t day = 0;
    // A box without a readable date opens the calendar on the suggested day, or on today when
    // nothing is suggested.
    if (!GeneralFunctions::ReadDateBoxText(box->text(), day))
        day = SuggestedStart.day > 0 ? SuggestedStart.day : int32_t(std::floor(vbrt::Date()));
    // Selecting a date in code does not emit clicked, so opening the calendar writes nothing into
    // the date box.
    monthPicker->setSelectedDate(vbrt::OleDayToDate(day));
    monthPicker->adjustSize();
    monthPicker->show();
    monthPicker->raise();
    // The calendar must have the focus for the focus watch to notice when it is left; otherwise it
    // would stay open while the user works elsewhere.
    monthPicker->setFocus();
}

void frmSchedule::calendarClicked(const QDate& date)
{
    const bool forStart = m_calendarForStart;
    QLineEdit* box = forStart ? txtASStartDate : txtASEndDate;
    // A text set in code causes no focus loss, so StartChanged or EndChanged is called by hand
    // below, and after the text, because they read it.
    box->setText(dateBoxText(vbrt::DateToOleDay(date)));
    if (forStart)
        StartChanged();
    else
        EndChanged();
    (forStart ? chkStartDate : chkEndDate)->setChecked(false);
    box->setFocus();
}

void frmSchedule::calendarDoubleClicked()
{
    // Closes the calendar by unticking its check box and gives the focus back to the date box,
    // leaving the text alone. Dates picked in the calendar are written by calendarClicked.
    QLineEdit* box = m_calendarForStart ? txtASStartDate : txtASEndDate;
    (m_calendarForStart ? chkStartDate : chkEndDate)->setChecked(false);
    box->setFocus();
}

// ---- Hour grid ---------------------------------------------------------------------------------

void frmSchedule::setCellSelected(int row, int column, bool selected)
{
    if (QTableWidgetItem* item = gridWeek->item(row, column))
        item->setBackground(selected ? selectedColour() : unselectedColour());
}

// Weekdays count from 1 for Monday and hours from 0, while setCellSelected takes both from 0. The
// cell's colour is the stored state itself, so any other background set on a cell makes it count
// as not selected.
bool frmSchedule::GridCellSelected(int weekday, int hour) const
{
    const QTableWidgetItem* item = gridWeek->item(weekday - 1, hour);
    return item && item->background().color() == selectedColour();
}

QString frmSchedule::ReadGridMask(bool letters) const
{
    gridWeek->setUpdatesEnabled(false);
    QString mask;
    // 168 characters, Monday's hour 0 first, with a blank for an hour that is not selected. The
    // lettered form writes the hour as A to X: Tuesday at 06:00 stands at position 30, and its
    // column 7 gives character 71, "G".
    mask.reserve(kHoursOfWeek);
    for (int row = 1; row <= 7; ++row)
        for (int column = 1; column <= 24; ++column)
            mask += GridCellSelected(row, column - 1) ? (letters ? QChar(64 + column) : QLatin1Char('Y'))
                                                      : QLatin1Char(' ');
    gridWeek->setUpdatesEnabled(true);
    return mask;
}

void frmSchedule::DisplayMask(const QString& mask)
{
    gridWeek->setUpdatesEnabled(false);
    for (int row = 1; row <= 7; ++row)
        for (int hour = 0; hour < 24; ++hour) {
            const int position = (row - 1) * 24 + hour;
            // Anything but a blank selects the hour, so the "Y" form and the lettered form display
            // alike. A mask that is too short leaves the remaining hours unselected, and
            // characters past position 167 are ignored.
            setCellSelected(row - 1, hour, position < mask.size() && mask.at(position) != QLatin1Char(' '));
        }
    gridWeek->selectionModel()->setCurrentIndex(gridWeek->model()->index(6, 23), QItemSelectionModel::NoUpdate);
    gridWeek->setUpdatesEnabled(true);
}

void frmSchedule::gridMouseUp()
{
    const QTableWidgetItem* pressed = gridWeek->item(m_pressRow, m_pressColumn);
    // The whole dragged block takes the opposite of the pressed cell's state; the cells are not
    // reversed one by one. Starting on a green hour and dragging over white ones turns the block
    // white. It has to be settled before the loop, which repaints the pressed cell too.
    const bool makeSelected = !pressed || pressed->background().color() != selectedColour();
    const QList<QTableWidgetSelectionRange> ranges = gridWeek->selectedRanges();
    int endRow = m_pressRow;
    int endColumn = m_pressColumn;
    for (const QTableWidgetSelectionRange& range : ranges) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
                setCellSelected(r, c, makeSelected);
        // Finds the corner opposite the press, where the drag ended. Pressing at row 2, column 5
        // and letting go at row 0, column 8 gives rows 0 to 2 and columns 5 to 8, so the end is
        // row 0, column 8.
        endRow = range.topRow() == m_pressRow ? range.bottomRow() : range.topRow();
        endColumn = range.leftColumn() == m_pressColumn ? range.rightColumn() : range.leftColumn();
    }
    if (ranges.isEmpty())
        setCellSelected(m_pressRow, m_pressColumn, makeSelected);
    // The highlight of a selection would cover the colours just painted.
    gridWeek->clearSelection();
    gridWeek->selectionModel()->setCurrentIndex(gridWeek->model()->index(endRow, endColumn),
                                                QItemSelectionModel::NoUpdate);
    bGridMouseDown = false;
}

// ---- Stored masks ------------------------------------------------------------------------------

void frmSchedule::LoadDefaultMask()
{
    ui::SetMousePointer(ui::vbHourglass);
    clsSVDatabase* database = ProgramDatabase();
    // With no stored mask, or no settings to read it from, every hour of the week is marked.
    const QString all(kHoursOfWeek, QLatin1Char('Y'));
    QString mask = all;
    if (database && database->tbSVSettings)
        mask = DAO_DatabaseFunctions::GetDatabaseSetting(database->tbSVSettings,
                                                         QStringLiteral("Schedule.DefaultHourMask"), all)
                   .toString();
    DisplayMask(mask);
    ui::SetMousePointer(ui::vbDefault);
}

void frmSchedule::SaveDefaultMask()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->tbSVSettings) {
        traceNotAvailable(QStringLiteral("the station's settings"));
        return;
    }
    ui::SetMousePointer(ui::vbHourglass);
    const int32_t failed =
        DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, QStringLiteral("Schedule.DefaultHourMask"),
                                                   ReadGridMask(false), QString(kHoursOfWeek, QLatin1Char('Y')), false);
    ui::SetMousePointer(ui::vbDefault);
    // A result of 0 means the mask was stored, and only then is the user told so.
    if (failed == 0)
        ui::MsgBox(QStringLiteral("The current week mask has been set as the default"), ui::vbInformation);
}

void frmSchedule::loadHourRestrictions()
{
    if (!ScheduleLinks().ChooseHotlist) {
        traceNotAvailable(QStringLiteral("the hour patterns list"));
        return;
    }
    // The name chosen in the list is also the name of the setting that holds the mask; an empty
    // one ends the command with the grid unchanged. The second argument is false for loading and
    // true for saving.
    const QString name = ScheduleLinks().ChooseHotlist(0, false);
    clsSVDatabase* database = ProgramDatabase();
    if (name.isEmpty() || !database || !database->tbSVSettings)
        return;
    // A chosen name without a stored mask clears the grid, unlike the default mask, which falls
    // back to all hours.
    DisplayMask(
        DAO_DatabaseFunctions::GetDatabaseSetting(database->tbSVSettings, name, QString(kHoursOfWeek, QLatin1Char(' ')))
            .toString());
}

void frmSchedule::saveHourRestrictions()
{
    if (!ScheduleLinks().ChooseHotlist) {
        traceNotAvailable(QStringLiteral("the hour patterns list"));
        return;
    }
    const QString name = ScheduleLinks().ChooseHotlist(0, true);
    clsSVDatabase* database = ProgramDatabase();
    if (name.isEmpty() || !database || !database->tbSVSettings)
        return;
    // Hour patterns are stored in the lettered form, while the default mask uses "Y". DisplayMask
    // accepts both, so loading needs no conversion.
    DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, name, ReadGridMask(true), QString(), false);
}

// ---- History windows ---------------------------------------------------------------------------

void frmSchedule::UpdateItemHistoryRanges()
{
    OpenWindowRegistry& windows = State().Windows;
    // The list is gathered once, before the first update. An update could close another window of
    // the list, so each pointer is checked against the registry before it is used.
    for (iItemHistoryWindow* window : windows.OfType<iItemHistoryWindow>()) {
        if (!windows.Contains(window))
            continue;
        window->UpdateHistoryRange(true);
    }
}

// ---- Keyboard, events and closing --------------------------------------------------------------

void frmSchedule::escapePressed(QWidget* target)
{
    // An open calendar takes Escape first. It closes when the key went to it or to one of its
    // parts; with the focus elsewhere the key does nothing, so the whole window is not closed by
    // mistake.
    if (monthPicker->isVisible()) {
        // The key went to the widget that has the focus.
        if (target && (target == monthPicker || monthPicker->isAncestorOf(target)))
            (m_calendarForStart ? chkStartDate : chkEndDate)->setChecked(false);
        return;
    }
    if (bBusy)
        return;
    // Closing the frame makes Qt close this widget first, so closeEvent can still refuse. Closing
    // only the inner widget would not ask the frame.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

bool frmSchedule::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!monthPicker) // still being built
        return QWidget::eventFilter(watched, event);
    // Comes before the tests for single controls, so Escape means the same wherever the focus is,
    // and the control itself does not see the key.
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        escapePressed(qobject_cast<QWidget*>(watched));
        return true;
    }
    if (watched == gridWeek->viewport()) {
        // The press is remembered but passed on, because the table needs it to start its own drag
        // selection, which gridMouseUp then reads. A press outside the cells leaves bGridMouseDown
        // unset, so its release paints nothing.
        if (type == QEvent::MouseButtonPress) {
            const QModelIndex index = gridWeek->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index.isValid()) {
                m_pressRow = index.row();
                m_pressColumn = index.column();
                bGridMouseDown = true;
            }
        } else if (type == QEvent::MouseButtonRelease && bGridMouseDown) {
            gridMouseUp();
            return true;
        }
        return false;
    }
    if (watched == txtStartHour || watched == txtEndHour) {
        if (type == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty()) {
                // Keys without text, such as the arrows, and control characters below 32, such as
                // Backspace (8), go through to the box. Any other character has to pass
                // IsValidCharacters, or it is swallowed here.
                const ushort code = text.at(0).unicode();
                if (code != 8 && code != 27 && code >= 32 && !GeneralFunctions::IsValidCharacters(text.left(1), 1))
                    return true;
            }
        } else if (type == QEvent::FocusIn) {
            auto* box = static_cast<QLineEdit*>(watched);
            // The line edit sets its own cursor and selection while it handles the focus and the
            // mouse click behind it. Waiting for the event loop lets this selection come last. The
            // box is the timer's context, so nothing runs once it is gone.
            QTimer::singleShot(0, box, [box] { box->setSelection(0, 3); });
        } else if (type == QEvent::FocusOut) {
            if (watched == txtStartHour)
                txtStartHour_LostFocus();
            else
                txtEndHour_LostFocus();
        }
        return false;
    }
    if (watched == txtASStartDate || watched == txtASEndDate) {
        if (type == QEvent::FocusIn) {
            auto* box = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, box, [box] { box->setSelection(0, 40); });
        } else if (type == QEvent::FocusOut) {
            if (watched == txtASStartDate)
                txtASStartDate_LostFocus();
            else
                txtASEndDate_LostFocus();
        }
        return false;
    }
    if (watched == chkStartDate || watched == chkEndDate) {
        if (type == QEvent::FocusIn) {
            auto* box = static_cast<QCheckBox*>(watched);
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Reaching the calendar's own check box by Tab closes the calendar, a case the focus
            // watch leaves out. With a mouse click the reason differs and nothing is done, as the
            // click itself unticks the box.
            const bool own = (box == chkStartDate) == m_calendarForStart;
            if (own && box->isChecked() && monthPicker->isVisible() &&
                (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                box->setChecked(false);
        }
        return false;
    }
    // Only the parts of the navigation panels carry the "tab" property; for other controls it is
    // invalid and the event goes on as usual. Changing the tab emits currentChanged, which brings
    // up the title, the picture and the range.
    if (type == QEvent::MouseButtonRelease) {
        const QVariant tab = watched->property("tab");
        if (tab.isValid()) {
            tbsOverall->setCurrentIndex(tab.toInt());
            tbsOverall->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The filter sits on the child controls, so an Escape sent to the window itself arrives here
// instead.
void frmSchedule::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        escapePressed(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSchedule::closeEvent(QCloseEvent* event)
{
    // While busy the close is refused. The ordinary pointer is shown for the length of the notice,
    // and the hourglass then returns because the work is still going on.
    if (bBusy) {
        ui::SetMousePointer(ui::vbDefault);
        ShowCurrentActionWait();
        ui::SetMousePointer(ui::vbHourglass);
        event->ignore();
        return;
    }
    // Done once, even if a second close event arrives. Setting m_unloaded also stops OpenInstance
    // from offering this window while its deletion is pending.
    if (!m_unloaded) {
        m_unloaded = true;
        SuggestedStart.day = 0;
        // The way back to this window is cut before the scheduler is destroyed, so its destruction
        // cannot report progress to a closing window.
        if (cAutoSchedule)
            cAutoSchedule->cProgress = nullptr;
        cAutoSchedule.reset();
        if (bAnimationAvailable) {
            bAnimationPlaying = false;
            picAnimation->hide();
        }
    }
    event->accept();
}

namespace {

// A static object that hands over the reset of the shared links. Afterwards ChooseHotlist is back
// at its default, so code must set the links again before the hour pattern commands can use them.
const vbrt::HolderReset resetScheduleLinks(
    QStringLiteral("ScheduleLinks"), [] { ScheduleLinks() = ScheduleWindowLinks(); }, vbrt::ResetStage::Services);

} // namespace
