#include "ScheduleTestSupport.h"

#include "app/common/Sonavel_FNDirectory.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "app/scheduling/frmSchedule.h"
#include "platform/directory/Directory.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

using namespace schedtest;
using GeneralFunctions::DateTimePair;

namespace {

// A schedule viewer that only records what was done to it.
class ViewerStandIn : public iScheduleViewerWindow {
public:
    // Joins the program's window list on construction, as an open viewer would be found there. The
    // day stays 0 until LoadDetails unless the test passes one, which is how a viewer already open
    // on another day is set up.
    explicit ViewerStandIn(QStringList& log, int32_t day = 0) : m_log(log), m_day(day) { State().Windows.Add(this); }
    void ShowWindow() override { m_log << "show viewer"; }
    void BringToFront() override {}
    // Leaves the window list but does not delete itself: the fixture's viewers vector owns the
    // object. The entry carries the day held at closing, so a test can tell which viewer was
    // closed.
    void CloseWindow() override
    {
        m_log << QStringLiteral("close viewer %1").arg(m_day);
        State().Windows.Remove(this);
    }
    int32_t CurrentDate() const override { return m_day; }
    void LoadDetails(int32_t day, int16_t hour) override
    {
        // The new day is kept as well as logged, so CurrentDate answers with the day last loaded.
        m_day = day;
        m_log << QStringLiteral("viewer %1 %2").arg(day).arg(hour);
    }

private:
    QStringList& m_log;
    int32_t m_day;
};

// An item history window that records its range updates.
class HistoryStandIn : public iItemHistoryWindow {
public:
    // Registered for exactly as long as the object lives. Tests create it as a local, so it leaves
    // the list before TearDown deletes the schedule window; the log it refers to is the fixture's
    // and outlives it.
    explicit HistoryStandIn(QStringList& log) : m_log(log) { State().Windows.Add(this); }
    ~HistoryStandIn() override { State().Windows.Remove(this); }
    void ShowWindow() override {}
    void BringToFront() override {}
    void CloseWindow() override {}
    bool SelectedHistoryType(int32_t&) const override { return false; }
    QString ItemNumberText() const override { return {}; }
    void DisplayHistory(int32_t, int32_t) override {}
    // The flag is formatted as a number, so "history range 1" in an expected log means that a
    // reread was asked for.
    void UpdateHistoryRange(bool reread) override { m_log << QStringLiteral("history range %1").arg(reread); }

private:
    QStringList& m_log;
};

// A warnings report that logs each call and answers its run with a result fixed beforehand. It is
// created with new and owns itself: ShowReport and Unload both delete it, so one of them has to be
// the last call made on it, and not both.
class ReportStandIn : public iScheduleWarningsReport {
public:
    ReportStandIn(QStringList& log, bool finds) : m_log(log), m_finds(finds) {}
    void SetRange(const DateTimePair& s, const DateTimePair& e) override
    {
        m_log << QStringLiteral("report range %1 %2 %3 %4").arg(s.day).arg(s.seconds).arg(e.day).arg(e.seconds);
    }
    void SetCaption(const QString& caption) override { m_log << caption; }
    void SetDescription(const QString& description) override { m_log << description; }
    bool RunScheduleWarningReport(float minimum, bool full) override
    {
        m_log << QStringLiteral("run report %1 %2").arg(minimum).arg(full);
        return m_finds;
    }
    void ShowReport() override
    {
        // Logged before the deletion, since m_log is a member and must not be touched once the
        // object is gone.
        m_log << "show report";
        delete this;
    }
    void Unload() override
    {
        m_log << "unload report";
        delete this;
    }

private:
    QStringList& m_log;
    bool m_finds;
};

// Runs that record their calls and what the window showed meanwhile; a successful run marks the
// range scheduled, as the scheduler does.
class RunsStandIn : public iScheduleRuns {
public:
    explicit RunsStandIn(QStringList& log) : m_log(log) {}
    // The steps run in a fixed order: log the call, let the test look in, raise, then mark. A run
    // that raises or fails is therefore in the log but has changed no digit.
    bool ScheduleLogs(const DateTimePair& s, const DateTimePair& e, const QString& mask, const QString& styles) override
    {
        m_log << QStringLiteral("schedule %1 %2 %3 %4 styles %5")
                     .arg(s.day)
                     .arg(s.seconds)
                     .arg(e.day)
                     .arg(e.seconds)
                     .arg(styles.trimmed().isEmpty() ? "none" : styles.trimmed());
        // Called while the window is still inside its own command, which lets a test examine the
        // busy state or try other commands in the middle of a run.
        if (during)
            during();
        if (raise)
            vbrt::Raise(vbrt::errDiskFull);
        // Turns hours of the range that the mask selects from 0 to 1. With result false the digits
        // stay as they were, so a send after a failed run would have nothing newly scheduled to
        // work on.
        if (result)
            Sonavel_FN::MarkScheduleHistory(s, e, mask, 0, 1);
        return result;
    }
    void UnScheduleLogs(const DateTimePair& s, const DateTimePair& e, const QString& mask) override
    {
        m_log << QStringLiteral("unschedule %1 %2 %3 %4").arg(s.day).arg(s.seconds).arg(e.day).arg(e.seconds);
        if (during)
            during();
        if (raise)
            vbrt::Raise(vbrt::errDiskFull);
        // Each call moves one digit, so two are needed: hours merely scheduled (1) and hours
        // already sent (5) both go back to 0. Hours with another digit, such as 7 or 8, are not
        // asked for and keep it.
        Sonavel_FN::MarkScheduleHistory(s, e, mask, 1, 0);
        Sonavel_FN::MarkScheduleHistory(s, e, mask, 5, 0);
    }
    // What ScheduleLogs returns. UnScheduleLogs has no result and ignores it.
    bool result = true;
    // Makes both kinds of run raise errDiskFull after during has been called and before any digit
    // changes.
    bool raise = false;
    std::function<void()> during;

private:
    QStringList& m_log;
};

class ScheduleWindowTest : public PlayoutStationTest {
protected:
    void SetUp() override
    {
        // The base comes first: it creates the history object that SignInOnTheMorning puts back
        // into the program state after signing in. Signing in also fixes the clock at 10:30 on 13
        // January 2004, which is the "today" that the proposed ranges start from.
        PlayoutStationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInOnTheMorning(directory));
        // The window gets a plain pointer while the fixture keeps ownership in viewers, so a
        // viewer stays valid after CloseWindow and until TearDown.
        State().Windows.MakeScheduleViewerWindow = [this] {
            viewers.push_back(std::make_unique<ViewerStandIn>(log));
            return viewers.back().get();
        };
    }
    void TearDown() override
    {
        // The window goes first, while the viewers and the program state it may still refer to
        // exist. The QPointer is null if the window has already deleted itself, and deleting null
        // does nothing.
        delete window.data();
        viewers.clear();
        PlayoutStationTest::TearDown();
    }
    frmSchedule& Open()
    {
        // Deletes an earlier window, so a second call shows what a freshly loaded one reads from
        // the settings. A reference returned by the earlier call is dead from here on; tests that
        // reopen go on through the window member.
        delete window.data();
        window = new frmSchedule;
        // The window is handed the address of a fixture member, so the runs are not the window's
        // to delete and outlast it.
        window->SetScheduleRuns(&runs);
        return *window;
    }
    // Sets the range fields as the main window does.
    static void SetRange(frmSchedule& w, int32_t startDay, int startHour, int32_t endDay, int endHour)
    {
        // Hours are padded to two digits, as the boxes hold them: 6 becomes "06". The end hour is
        // included whole, so an end of 7 reaches the runs as 28799 seconds, which is 07:59:59.
        w.txtASStartDate->setText(vbrt::FormatDate(startDay, "dd mmmm yyyy"));
        w.txtStartHour->setText(QStringLiteral("%1").arg(startHour, 2, 10, QLatin1Char('0')));
        w.txtASEndDate->setText(vbrt::FormatDate(endDay, "dd mmmm yyyy"));
        w.txtEndHour->setText(QStringLiteral("%1").arg(endHour, 2, 10, QLatin1Char('0')));
        // Called by hand because setText moves no focus. They follow all four texts on purpose:
        // the handlers put a reversed range in order, and running one while the old end was still
        // in its box could change the new start or end.
        w.txtASStartDate_LostFocus();
        w.txtASEndDate_LostFocus();
    }
    QStringList Fields() const
    {
        // Start date, start hour, end date, end hour: the order of every expected list compared
        // with it.
        return {window->txtASStartDate->text(), window->txtStartHour->text(), window->txtASEndDate->text(),
                window->txtEndHour->text()};
    }
    bool ButtonsEnabled() const
    {
        return window->cmdSchedule->isEnabled() && window->cmdUnSchedule->isEnabled() &&
               window->cmdSendToPlayout->isEnabled() && window->cmdRemoveFromPlayout->isEnabled();
    }
    // Not the opposite of ButtonsEnabled: with some buttons enabled and some disabled both return
    // false. A test that expects a refused range has to check both to know that all four went off
    // together.
    bool ButtonsDisabled() const
    {
        return !window->cmdSchedule->isEnabled() && !window->cmdUnSchedule->isEnabled() &&
               !window->cmdSendToPlayout->isEnabled() && !window->cmdRemoveFromPlayout->isEnabled();
    }
    // Row and column count from 0 and the point is in viewport coordinates, as the mouse calls
    // need. GridCellSelected counts days from 1, so CellCentre(0, 5) belongs to
    // GridCellSelected(1, 5).
    QPoint CellCentre(int row, int column) const
    {
        return window->gridWeek->visualRect(window->gridWeek->model()->index(row, column)).center();
    }

    VTDirectory::clsVTDirectoryLocal directory;
    QPointer<frmSchedule> window;
    QStringList log;
    // Takes a reference to log, which is declared above it and so is constructed before it and
    // destroyed after it.
    RunsStandIn runs{log};
    std::vector<std::unique_ptr<ViewerStandIn>> viewers;
};

constexpr int32_t kFriday = kDay + 3; // 16 January 2004

} // namespace

TEST_F(ScheduleWindowTest, LoadsWithNoHistoryOnTodayAndEveryHourSelected)
{
    frmSchedule& w = Open();
    EXPECT_EQ(w.windowTitle(), "Schedule");
    EXPECT_EQ(w.picLastScheduled->text(), "No logs are available");
    // With no history the proposal falls back to the whole of today by the fixed clock, from hour
    // 00 to hour 23.
    EXPECT_EQ(Fields(), (QStringList{"13 January 2004", "00", "13 January 2004", "23"}));
    EXPECT_EQ(w.lblASStartDay->text(), "Tuesday");
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_EQ(w.ReadGridMask(), QString(168, QLatin1Char('Y')));
    // Later tests show what the entries do: 0 leaves the playout systems alone, 1 asks first and 2
    // goes ahead without a question. Without a stored setting both lists stand at 2, so a plain
    // run sends.
    EXPECT_EQ(w.comboPlayoutSend->currentIndex(), 2);
    EXPECT_EQ(w.comboPlayoutRemove->currentIndex(), 2);
    EXPECT_FALSE(w.chkDisplaySchedule->isChecked());
    EXPECT_TRUE(w.fraProgress->isHidden());
    EXPECT_TRUE(w.fraStyles->isHidden());
    EXPECT_EQ(w.StylesString(), QString(64, QLatin1Char(' ')));
    EXPECT_EQ(w.lblNonScheduledSongs->text(), "0");
    EXPECT_NE(w.AutoSchedule(), nullptr);
    // The scheduler reports its progress straight to this window. The cast gives the window's
    // address as an iScheduleCallback, which is the type of the stored pointer.
    EXPECT_EQ(w.AutoSchedule()->cProgress, static_cast<iScheduleCallback*>(&w));
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(ScheduleWindowTest, ALargeWindowKeepsItsControlsTogether)
{
    frmSchedule& w = Open();
    QWidget* lower = w.fraHourRestrictions->parentWidget();
    const std::vector<QWidget*> controls = {w.picNavigation[3], w.findChild<QWidget*>("fraRange"), w.tbsOverall, lower};
    // Sizes the window and returns where the listed controls ended up. The layout is activated by
    // hand so that the geometry is up to date when read, without waiting for the event loop. Any
    // extra room has to fall outside these controls for the two lists to be equal.
    auto places = [&](QSize size) {
        w.resize(size);
        w.show();
        w.layout()->activate();
        std::vector<QRect> list;
        list.reserve(controls.size());
        for (QWidget* control : controls)
            list.push_back(control->geometry());
        return list;
    };
    const std::vector<QRect> natural = places(w.sizeHint());
    const std::vector<QRect> large = places(QSize(1600, 1000));
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(large[i], natural[i]) << controls[i]->objectName().toStdString();
    testsupport::SaveWindowShot(w, "frmSchedule-1600x1000");
}

TEST_F(ScheduleWindowTest, OptionsComeFromTheSettings)
{
    // Stored before Open because the window reads them as it loads. The single row for sending
    // sets both lists, the one for removing included.
    Sql("INSERT INTO Settings (Item, Value) VALUES ('Schedule.DisplayLog', '1'), ('Schedule.SendPlayout', '1')");
    frmSchedule& w = Open();
    EXPECT_TRUE(w.chkDisplaySchedule->isChecked());
    EXPECT_EQ(w.comboPlayoutSend->currentIndex(), 1);
    EXPECT_EQ(w.comboPlayoutRemove->currentIndex(), 1);
}

TEST_F(ScheduleWindowTest, TheProposalFollowsTheLastScheduledHourAndTheTab)
{
    // Two separate blocks, with digit 1 and digit 5. Both count as scheduled, and the text runs
    // from the start of the first to the end of the last, passing over the empty days between
    // them.
    SetDigits(kDay, 6, 6, 1);
    SetDigits(kFriday, 20, 23, 5);
    frmSchedule& w = Open();
    w.DisplaySchedule();
    EXPECT_EQ(w.picLastScheduled->text(),
              vbrt::FormatDate(kDay, "Long Date") + " 06:00  to  " + vbrt::FormatDate(kFriday, "Long Date") + " 23:59");
    // After Friday 23:00 comes Saturday.
    EXPECT_EQ(Fields(), (QStringList{"17 January 2004", "00", "17 January 2004", "23"}));

    w.DisplayUnSchedule();
    EXPECT_EQ(w.tbsOverall->currentIndex(), 2);
    EXPECT_EQ(w.windowTitle(), "Un-Schedule");
    // Un-scheduling proposes the day of the last scheduled hour, from 00 to 23, where scheduling
    // proposes the time after it.
    EXPECT_EQ(Fields(), (QStringList{"16 January 2004", "00", "16 January 2004", "23"}));
    w.DisplayPlayout();
    EXPECT_EQ(w.windowTitle(), "Send to Playout System(s)");
    // The panels are indexed like the tabs: 0 remove, 1 send, 2 un-schedule, 3 schedule. A lit
    // panel has "on" added to its picture's name, so moving to the send tab turns 1 to "sendon"
    // and 2 back to the plain "unschedule".
    EXPECT_EQ(w.lblNavigationPicture[1]->property("picture").toString(), "sendon");
    EXPECT_EQ(w.lblNavigationPicture[2]->property("picture").toString(), "unschedule");
    w.DisplayRemovePlayout();
    EXPECT_EQ(w.windowTitle(), "Remove from Playout System(s)");
    EXPECT_EQ(w.tbsOverall->currentIndex(), 0);

    // A click on a navigation panel selects its tab.
    QTest::mouseClick(w.picNavigation[3], Qt::LeftButton);
    EXPECT_EQ(w.tbsOverall->currentIndex(), 3);
    EXPECT_EQ(w.windowTitle(), "Schedule");

    // After an action a proposal that moved back leaves the fields; opening a tab refills them.
    SetDigits(kFriday, 22, 23, 0);
    // With Friday's hours 22 and 23 cleared the last scheduled hour is 21, so the proposal becomes
    // 16 January at 22, earlier than the 17 January in the fields. This call keeps the later
    // range; leaving the tab and opening it again takes the earlier one.
    w.DisplayLastScheduled();
    EXPECT_EQ(Fields(), (QStringList{"17 January 2004", "00", "17 January 2004", "23"}));
    w.DisplayPlayout();
    w.DisplaySchedule();
    EXPECT_EQ(Fields(), (QStringList{"16 January 2004", "22", "16 January 2004", "23"}));
}

TEST_F(ScheduleWindowTest, PanelsAndCommandButtonsShowTheirPictures)
{
    frmSchedule& w = Open();
    const QSize size(32, 32);
    // Both sides are brought to one pixel format, since images that look alike but are stored in
    // different formats would not compare equal.
    const auto image = [](const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); };
    // Checks the name recorded on the label and the pixels it really shows, so a label whose
    // property changed without its picture fails too.
    const auto shows = [&](QLabel* label, const QString& key) {
        return label->property("picture").toString() == key && image(label->pixmap()) == image(ui::Picture(key, size));
    };
    // The Schedule tab lit, the others plain; a tab's own panel lights when it is chosen.
    EXPECT_TRUE(shows(w.lblNavigationPicture[3], "scheduleon"));
    EXPECT_TRUE(shows(w.lblNavigationPicture[2], "unschedule"));
    EXPECT_TRUE(shows(w.lblNavigationPicture[1], "send"));
    EXPECT_TRUE(shows(w.lblNavigationPicture[0], "remove"));
    w.DisplayPlayout();
    EXPECT_TRUE(shows(w.lblNavigationPicture[1], "sendon"));
    EXPECT_TRUE(shows(w.lblNavigationPicture[3], "schedule"));

    // Each command button shows its picture, and the lit one while it is held down.
    struct Case {
        QPushButton* button;
        const char* key;
    };
    for (const Case& c : {Case{w.cmdSchedule, "schedule"}, Case{w.cmdUnSchedule, "unschedule"},
                          Case{w.cmdSendToPlayout, "send"}, Case{w.cmdRemoveFromPlayout, "remove"}}) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(c.button->iconSize(), size);
        EXPECT_EQ(image(c.button->icon().pixmap(size)), image(ui::Picture(key, size)));
        // The signals are emitted directly, without a click, so the icon changes can be checked
        // while the button's command does not run.
        Q_EMIT c.button->pressed();
        EXPECT_EQ(image(c.button->icon().pixmap(size)), image(ui::Picture(key + "on", size)));
        Q_EMIT c.button->released();
        EXPECT_EQ(image(c.button->icon().pixmap(size)), image(ui::Picture(key, size)));
    }

    // The strip's small clock, with the text beside it.
    auto* clock = w.picLastScheduled->findChild<QLabel*>("imgLastScheduledClock");
    ASSERT_TRUE(clock);
    EXPECT_EQ(image(clock->pixmap()), image(ui::Picture("clock", QSize(16, 16))));
    // The text has to start clear of the 16 pixel clock plus a gap of 90 twips, which is 6 pixels
    // at 96 dots per inch.
    EXPECT_GE(w.picLastScheduled->indent(), 16 + ui::TwipsToPixelsX(90));

    w.DisplaySchedule();
    w.resize(w.sizeHint().expandedTo(QSize(900, 560)));
    testsupport::SaveWindowShot(w, "schedule-window");
}

TEST_F(ScheduleWindowTest, AWeekRowWithoutScheduledHoursCountsFromItsMonday)
{
    // Week of 13 January 2004 (Monday 12 January) holds only zeros.
    Sql("INSERT INTO ScheduleHistory (Week, Scheduled) VALUES (?, ?)",
        {GeneralFunctions::GetWeekNumber(kDay), QString(168, QLatin1Char('0'))});
    frmSchedule& w = Open();
    // A row of zeros is read as if the week's first hour were the last one scheduled: the range
    // shown is Monday 00:00 to 00:59, and the proposal starts at hour 01 of that Monday. An empty
    // table gives "No logs are available" instead.
    EXPECT_EQ(w.picLastScheduled->text(), vbrt::FormatDate(kDay - 1, "Long Date") + " 00:00  to  " +
                                              vbrt::FormatDate(kDay - 1, "Long Date") + " 00:59");
    EXPECT_EQ(Fields(), (QStringList{"12 January 2004", "01", "12 January 2004", "23"}));
}

TEST_F(ScheduleWindowTest, RangeFieldsKeepTheRangeInOrder)
{
    frmSchedule& w = Open();
    struct Case {
        const char* start;
        const char* startHour;
        const char* end;
        const char* endHour;
        bool leaveStart; // leave the start date box, else the end hour box
        QStringList expected;
        bool enabled;
    };
    // The box being left wins and the other end gives way. For 10 to 05 on one day, leaving the
    // start makes both hours 10, and leaving the end makes both 05. Dates that can be read are
    // rewritten in the long form, as "20/01/2004" is. An hour of 24 or an unreadable date stays as
    // typed and turns the commands off.
    const Case cases[] = {
        {"20 January 2004", "00", "14 jan 2004", "23", true, {"20 January 2004", "00", "20 January 2004", "23"}, true},
        {"20/01/2004", "10", "20 January 2004", "05", true, {"20 January 2004", "10", "20 January 2004", "10"}, true},
        {"20 January 2004",
         "10",
         "20 January 2004",
         "05",
         false,
         {"20 January 2004", "05", "20 January 2004", "05"},
         true},
        {"20 January 2004",
         "00",
         "20 January 2004",
         "24",
         false,
         {"20 January 2004", "00", "20 January 2004", "24"},
         false},
        {"not a date", "00", "20 January 2004", "23", true, {"not a date", "00", "20 January 2004", "23"}, false},
    };
    for (const Case& c : cases) {
        w.txtASStartDate->setText(c.start);
        w.txtStartHour->setText(c.startHour);
        w.txtASEndDate->setText(c.end);
        w.txtEndHour->setText(c.endHour);
        if (c.leaveStart)
            w.txtASStartDate_LostFocus();
        else
            w.txtEndHour_LostFocus();
        EXPECT_EQ(Fields(), c.expected) << c.start;
        EXPECT_EQ(ButtonsEnabled(), c.enabled) << c.start;
        if (!c.enabled) {
            // The check above passes as soon as one button is off; this one asks that all four
            // are.
            EXPECT_TRUE(ButtonsDisabled()) << c.start;
        }
    }
    // A letter typed into an hour box is dropped; digits are kept.
    w.txtStartHour->clear();
    QTest::keyClicks(w.txtStartHour, "1a2");
    EXPECT_EQ(w.txtStartHour->text(), "12");
}

TEST_F(ScheduleWindowTest, ReadRangeRefusesBadDatesAndAReversedRange)
{
    frmSchedule& w = Open();
    // With a system configured, a send that got past the range check would show up in
    // working->Calls, so the empty list at the end means something.
    Configure("TestWorking", "Path=\"w\"");
    struct Case {
        const char* start;
        const char* startHour;
        const char* end;
        const char* endHour;
        const char* message;
    };
    const Case cases[] = {
        {"x", "00", "13 January 2004", "23", "You must enter a valid Start Date"},
        {"13 January 2004", "00", "", "23", "You must enter a valid End Date"},
        {"13 January 2004", "10", "13 January 2004", "09", "The start time must be before the end time"},
    };
    for (const Case& c : cases) {
        w.txtASStartDate->setText(c.start);
        w.txtStartHour->setText(c.startHour);
        w.txtASEndDate->setText(c.end);
        w.txtEndHour->setText(c.endHour);
        // The handler is called without leaving any box first. Leaving one would put the third
        // case's hours in order, and the reversed range would not reach the command.
        w.cmdSendToPlayout_Click();
        EXPECT_EQ(Boxes(), QStringList{c.message});
    }
    EXPECT_TRUE(working->Calls.isEmpty());
}

TEST_F(ScheduleWindowTest, TheGridReadsAndPaintsMasks)
{
    frmSchedule& w = Open();
    // A short mask leaves the hours beyond it unselected; any character but a blank selects.
    w.DisplayMask(QStringLiteral("Y x") + QString(22, QLatin1Char(' ')) + QStringLiteral("A"));
    EXPECT_TRUE(w.GridCellSelected(1, 0));
    EXPECT_FALSE(w.GridCellSelected(1, 1));
    EXPECT_TRUE(w.GridCellSelected(1, 2));
    EXPECT_TRUE(w.GridCellSelected(2, 1));
    EXPECT_FALSE(w.GridCellSelected(7, 23));
    QString expected(168, QLatin1Char(' '));
    expected[0] = expected[2] = expected[25] = QLatin1Char('Y');
    EXPECT_EQ(w.ReadGridMask(), expected);
    QString letters(168, QLatin1Char(' '));
    letters[0] = QLatin1Char('A');
    letters[2] = QLatin1Char('C');
    letters[25] = QLatin1Char('B');
    // In letters each selected hour is written as its hour of the day, with A for hour 0. Position
    // 25 is hour 1 of the second day and so reads B, not a letter counted on from the first day.
    EXPECT_EQ(w.ReadGridMask(true), letters);
    // A pattern in letters paints as its "Y" mask.
    w.DisplayMask(letters);
    EXPECT_EQ(w.ReadGridMask(), expected);
    // Longer text is ignored beyond 168 characters.
    w.DisplayMask(QString(200, QLatin1Char('Y')));
    EXPECT_EQ(w.ReadGridMask(), QString(168, QLatin1Char('Y')));
}

TEST_F(ScheduleWindowTest, AClickTogglesACellAndABlockTakesTheStateOppositeToWhereItBegan)
{
    frmSchedule& w = Open();
    QWidget* viewport = w.gridWeek->viewport();
    w.DisplayMask(QString(168, QLatin1Char(' ')));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(0, 5));
    EXPECT_TRUE(w.GridCellSelected(1, 5));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(0, 5));
    EXPECT_FALSE(w.GridCellSelected(1, 5));

    // A block from a green cell: all of it becomes unselected, whatever it held.
    w.DisplayMask(QString(168, QLatin1Char(' ')));
    // A cell's selection is its background colour, so painting it green is enough to make it a
    // selected hour. The other five cells of the block stay unselected, which gives the block
    // mixed contents.
    w.gridWeek->item(0, 1)->setBackground(QColor(0, 255, 0));
    QTest::mousePress(viewport, Qt::LeftButton, {}, CellCentre(0, 1));
    // Stands for the drag between press and release: rows 0 and 1, columns 1 to 3, six cells.
    w.gridWeek->setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 3), true);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, CellCentre(1, 3));
    for (int day = 1; day <= 2; ++day)
        for (int hour = 1; hour <= 3; ++hour)
            EXPECT_FALSE(w.GridCellSelected(day, hour)) << day << " " << hour;
    // From an unselected cell: all of it becomes green.
    w.gridWeek->item(1, 2)->setBackground(QColor(0, 255, 0));
    QTest::mousePress(viewport, Qt::LeftButton, {}, CellCentre(0, 1));
    w.gridWeek->setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 3), true);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, CellCentre(1, 3));
    for (int day = 1; day <= 2; ++day)
        for (int hour = 1; hour <= 3; ++hour)
            EXPECT_TRUE(w.GridCellSelected(day, hour)) << day << " " << hour;
    // The table's own selection is dropped after the release, so it does not cover the colours,
    // while the current cell stays where the button was let go.
    EXPECT_TRUE(w.gridWeek->selectedRanges().isEmpty());
    EXPECT_EQ(w.gridWeek->currentIndex(), w.gridWeek->model()->index(1, 3));
}

TEST_F(ScheduleWindowTest, TheDefaultMaskAndSavedHourPatterns)
{
    frmSchedule& w = Open();
    const QString mask = DayMask(kDay, {6, 7, 8});
    w.DisplayMask(mask);
    w.cmdSetDefaultWeekMask->click();
    EXPECT_EQ(Boxes(), QStringList{"The current week mask has been set as the default"});
    EXPECT_EQ(DAO_DatabaseFunctions::GetDatabaseSetting(ProgramDatabase()->tbSVSettings, "Schedule.DefaultHourMask", "")
                  .toString(),
              mask);
    // A new window, to show that the mask comes back from the settings. The reference w is no
    // longer valid after this, hence the use of window below.
    Open();
    EXPECT_EQ(window->ReadGridMask(), mask);

    // Without the hour patterns list nothing happens; with it the pattern is stored in letters.
    window->cmdSaveHourRestrictions->click();
    QStringList asked;
    // Takes the place of the list of saved patterns and returns the name under which the pattern
    // is stored. The second argument is true for saving and false for loading, which the list in
    // asked confirms as "0 1" and then "0 0".
    ScheduleLinks().ChooseHotlist = [&](int32_t type, bool save) {
        asked << QStringLiteral("%1 %2").arg(type).arg(save);
        return QStringLiteral("HR.Breakfast");
    };
    window->cmdSaveHourRestrictions->click();
    QString letters(168, QLatin1Char(' '));
    const int first = GeneralFunctions::GetHourOfWeek(kDay, 6);
    letters[first] = 'G';
    letters[first + 1] = 'H';
    letters[first + 2] = 'I';
    EXPECT_EQ(DAO_DatabaseFunctions::GetDatabaseSetting(ProgramDatabase()->tbSVSettings, "HR.Breakfast", "").toString(),
              letters);
    // Every hour is selected first, so the three hours found afterwards can have come only from
    // the stored pattern.
    window->DisplayMask(QString(168, QLatin1Char('Y')));
    window->cmdLoadHourRestrictions->click();
    EXPECT_EQ(window->ReadGridMask(), mask);
    EXPECT_EQ(asked, (QStringList{"0 1", "0 0"}));
}

TEST_F(ScheduleWindowTest, TheProgressDisplay)
{
    frmSchedule& w = Open();
    // The calls go through the interface that a run uses, while the results are read from the
    // window's controls.
    iScheduleCallback& progress = w;
    // Percentages are held within 0 to 100: 120 is stored and shown as 100, and -5 as 0.
    progress.SetCurrentProcessProgressPercent(120);
    EXPECT_EQ(w.progCurrentProcess->value(), 100);
    EXPECT_EQ(progress.CurrentProcessProgressPercent(), 100);
    progress.SetOverallProcessProgressPercent(-5);
    EXPECT_EQ(progress.OverallProcessProgressPercent(), 0);
    progress.SetOverallProcessProgressPercent(42);
    EXPECT_EQ(w.progOverallProcess->value(), 42);
    progress.SetCurrentTaskName("Copying");
    EXPECT_EQ(progress.CurrentTaskName(), "Copying");
    progress.SetOverallProcessName("Scheduling");
    EXPECT_EQ(w.lblOverallProcess->text(), "Scheduling");
    progress.SetCurrentProcessName("Category Pass");
    const double when = GeneralFunctions::DayTimeToDate({kDay, 7 * 3600.0f});
    progress.SetCurrentlySchedulingTime(when);
    EXPECT_EQ(w.lblCurrentProcess->text(), "Category Pass (" + vbrt::FormatDate(when, "dddddd") + " 07:00)");
    // The time is write-only in effect: the getter gives 0 although the label shows 07:00, and the
    // process name comes back without the bracketed time.
    EXPECT_EQ(progress.CurrentlySchedulingTime(), 0);
    EXPECT_EQ(progress.CurrentProcessName(), "Category Pass");
    // A NaN means that no time is being worked on, and takes the bracket off the label again.
    progress.SetCurrentlySchedulingTime(std::nan(""));
    EXPECT_EQ(w.lblCurrentProcess->text(), "Category Pass");
    progress.SetNumberUnscheduledSongs(7);
    // The counts are shown as they come, without the limits put on the percentages, so -1 appears
    // as "-1".
    progress.SetNumberUnscheduledLinks(-1);
    EXPECT_EQ(w.lblNonScheduledSongs->text(), "7");
    EXPECT_EQ(w.lblNonScheduledLinks->text(), "-1");
}

// Each pass of a run shows the same hours again: every showing has its own time and the pass's name.
TEST_F(ScheduleWindowTest, TheSchedulingTimeOfEveryPass)
{
    frmSchedule& w = Open();
    iScheduleCallback& progress = w;
    const double seven = GeneralFunctions::DayTimeToDate({kDay, 7 * 3600.0f});
    const double eight = GeneralFunctions::DayTimeToDate({kDay + 1, 8 * 3600.0f});
    for (const char* pass : {"Category Pass", "Link Pass"}) {
        progress.SetCurrentProcessName(pass);
        // Returning to the first time after another catches a label that skips a time it has shown
        // before, and the second pass catches one that keeps the old pass's name. The two times
        // also lie on different days, so the date has to change with the hour.
        for (const double when : {seven, eight, seven}) {
            progress.SetCurrentlySchedulingTime(when);
            EXPECT_EQ(w.lblCurrentProcess->text(), QString(pass) + " (" + vbrt::FormatDate(when, "dddddd hh:nn") + ")");
        }
    }
}

// An unattended run, which paints nothing while it runs, holds its captions: the labels take the
// last of them as the run ends (the progress frame hidden), and the first change reported while
// someone watches again.
TEST_F(ScheduleWindowTest, AnUnattendedRunsCaptionsReachTheLabelsWhenItEnds)
{
    frmSchedule& w = Open();
    iScheduleCallback& progress = w;
    const double seven = GeneralFunctions::DayTimeToDate({kDay, 7 * 3600.0f});
    w.ShowProgressFrame(true);
    progress.SetCurrentTaskName("Copying");
    // This switch belongs to the whole program, not to the window, so each stretch that turns it
    // on turns it off again before the test goes on.
    ui::SetUnattended(true);
    progress.SetCurrentTaskName("Looking for a Song..");
    progress.SetOverallProcessName("Scheduling");
    progress.SetCurrentProcessName("Category Pass");
    progress.SetCurrentlySchedulingTime(seven);
    // The label still has the caption from before, while the getters below already return the new
    // values: what is reported is kept at once and only the showing of it waits.
    EXPECT_EQ(w.lblCurrentTask->text(), "Copying");
    EXPECT_EQ(progress.CurrentTaskName(), "Looking for a Song..");
    EXPECT_EQ(progress.OverallProcessName(), "Scheduling");
    EXPECT_EQ(progress.CurrentProcessName(), "Category Pass");
    // Hiding the frame ends the run and hands the held captions to the labels, although the
    // program is still unattended at this moment.
    w.ShowProgressFrame(false);
    ui::SetUnattended(false);
    EXPECT_EQ(w.lblCurrentTask->text(), "Looking for a Song..");
    EXPECT_EQ(w.lblOverallProcess->text(), "Scheduling");
    EXPECT_EQ(w.lblCurrentProcess->text(), "Category Pass (" + vbrt::FormatDate(seven, "dddddd hh:nn") + ")");

    // A new process name gives up the time; held, it reaches the label with the next attended change.
    ui::SetUnattended(true);
    progress.SetCurrentProcessName("Link Pass");
    progress.SetCurrentlySchedulingTime(std::nan(""));
    ui::SetUnattended(false);
    EXPECT_EQ(w.lblCurrentProcess->text(), "Category Pass (" + vbrt::FormatDate(seven, "dddddd hh:nn") + ")");
    // Only the task name changes here, but the process name held from before is brought to its
    // label as well, without the 07:00 that belonged to the previous process.
    progress.SetCurrentTaskName("Testing Song..");
    EXPECT_EQ(w.lblCurrentTask->text(), "Testing Song..");
    EXPECT_EQ(w.lblCurrentProcess->text(), "Link Pass");
}

TEST_F(ScheduleWindowTest, EveryCommandNeedsTheSchedulingRight)
{
    frmSchedule& w = Open();
    Configure("TestWorking", "Path=\"w\"");
    // With nobody signed in, each handler stops at its own message. The default range is valid and
    // a system is configured, so the missing right is what holds the commands back.
    directory.Logout();
    w.cmdSchedule_Click();
    w.cmdUnSchedule_Click();
    w.cmdSendToPlayout_Click();
    w.cmdRemoveFromPlayout_Click();
    EXPECT_EQ(Boxes(), (QStringList{"You do not have the correct Access Rights to Schedule",
                                    "You do not have the correct Access Rights to Un-Schedule",
                                    "You do not have the correct Access Rights to Send to the Playout Systems",
                                    "You do not have the correct Access Rights to Remove from the Playout Systems"}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(working->Calls.isEmpty());

    // A right taken away after the login counts at once.
    ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
    VTDirectory::ContactPtr me = directory.FindContactByReference(directory.CurrentUser()->Reference);
    // (A user cannot change their own rights through the directory: the test writes the row.)
    directory.database()->Execute("UPDATE ProgramRights SET CanSchedule = 0 WHERE Contact = ? AND Application = ?",
                                  {me->Reference, int(VTDirectory::appSonavel)});
    // The user is still signed in and only the stored row has changed, so this refusal shows that
    // the right is looked up at the click and not remembered from the login.
    w.cmdSchedule_Click();
    EXPECT_EQ(Boxes(), QStringList{"You do not have the correct Access Rights to Schedule"});
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ScheduleWindowTest, ScheduleRunsThenOpensTheLogReportsAndSends)
{
    WriteDay(kDay, 6, 7);
    ConfigureGeneric();
    Configure("TestWorking", "Path=\"w\"");
    // A viewer already open on the day before. The window closes it before the run starts, and a
    // new one is made afterwards to show the scheduled day.
    viewers.push_back(std::make_unique<ViewerStandIn>(log, kDay - 1));
    HistoryStandIn historyWindow(log);
    ScheduleLinks().MakeWarningsReport = [this] { return new ReportStandIn(log, true); };
    frmSchedule& w = Open();
    SetRange(w, kDay, 6, kDay, 7);
    w.chkDisplaySchedule->setChecked(true);
    runs.during = [&] {
        // The progress frame stands in the hour restrictions' place.
        log << QStringLiteral("during: busy %1 progress %2 hours %3 button %4")
                   .arg(w.Busy())
                   .arg(w.fraProgress->isVisible())
                   .arg(w.fraHourRestrictions->isVisible())
                   .arg(w.cmdSchedule->isEnabled());
    };
    // Needed for the visibility checks made during the run: a child widget does not count as
    // visible while its window is hidden.
    w.show();
    w.cmdSchedule_Click();

    const QString to = QStringLiteral(" to ");
    // The order matters: old viewers close before the run, the log is shown after it, and then the
    // report is prepared, run and shown. Seconds 21600 to 28799 are 06:00:00 to 07:59:59. With no
    // settings stored the report gets a minimum of 3900 and full breaks. The item history rereads
    // its range last.
    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("close viewer %1").arg(kDay - 1),
                       QStringLiteral("schedule %1 21600 %1 28799 styles none").arg(kDay),
                       "during: busy 1 progress 1 hours 0 button 0",
                       "show viewer",
                       QStringLiteral("viewer %1 6").arg(kDay),
                       QStringLiteral("report range %1 21600 %1 28799").arg(kDay),
                       "Report Results - Schedule Warnings",
                       "For " + vbrt::FormatDate(kDay, "dddddd") + " 06:00" + to + vbrt::FormatDate(kDay, "dddddd") +
                           " 07:59 - assuming ad breaks full",
                       "run report 3900 1",
                       "show report",
                       "history range 1",
                   }));
    EXPECT_EQ(Boxes(), QStringList());
    // The run turned hours 6 and 7 from 0 to 1 and the send turned them from 1 to 5; their
    // neighbours 5 and 8 are untouched.
    EXPECT_EQ(Digits(kDay, 5, 8), "0550");
    EXPECT_EQ(working->Calls, (QStringList{"BeginUpdate", "LogSendToPlayout", "FinishUpdate"}));
    // One activity entry for each of the two configured systems. The text file below has four
    // lines because WriteDay stored two entries for each of the two hours.
    EXPECT_EQ(history->Entries.size(), 2u);
    EXPECT_EQ(textlogtest::ReadLines(OutPath("G040113.LOG")).size(), 4);
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.fraProgress->isHidden());
    EXPECT_FALSE(w.fraHourRestrictions->isHidden());
    EXPECT_TRUE(w.cmdSchedule->isEnabled());
    // The fields moved on to the next hour.
    EXPECT_EQ(Fields(), (QStringList{"13 January 2004", "08", "13 January 2004", "23"}));
}

TEST_F(ScheduleWindowTest, TheOptionsAfterARunDecideReportAndSend)
{
    Configure("TestWorking", "Path=\"w\"");
    ScheduleLinks().MakeWarningsReport = [this] { return new ReportStandIn(log, false); };
    frmSchedule& w = Open();

    // A failed run: nothing after it.
    SetRange(w, kDay, 6, kDay, 6);
    runs.result = false;
    w.cmdSchedule_Click();
    // The one line is the run itself: no report and no send follow a failure, although the send
    // list stands at its default of sending without asking.
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(working->Calls.isEmpty());
    EXPECT_FALSE(w.Busy());

    // Empty breaks, a report that finds nothing, and the send asked and refused.
    runs.result = true;
    log.clear();
    // Stored while the window is open and still obeyed by the next run, so these two are read when
    // the report is made and not when the window loads.
    Sql("INSERT INTO Settings (Item, Value) VALUES ('Report.UnderrunFullBreaks', '0'), ('Report.UnderrunTime', "
        "'3600')");
    w.comboPlayoutSend->setCurrentIndex(1);
    answerer.answers = {ui::vbNo};
    SetRange(w, kDay, 7, kDay, 7);
    w.cmdSchedule_Click();
    // The run, three lines of report set-up, the report's own run and its end. The viewer is
    // missing because the display box is not ticked, and the report is unloaded, not shown,
    // because it found nothing.
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log[3].endsWith(" - assuming ad breaks empty")) << log[3].toStdString();
    EXPECT_EQ(log[4], "run report 3600 0");
    EXPECT_EQ(log[5], "unload report");
    EXPECT_EQ(Boxes(), QStringList{"Do you want to send these logs to the Playout Systems?"});
    EXPECT_EQ(Digits(kDay, 7, 7), "1");
    EXPECT_TRUE(working->Calls.isEmpty());

    // No warnings check, don't send.
    log.clear();
    Sql("INSERT INTO Settings (Item, Value) VALUES ('Schedule.CheckWarnings', '0')");
    w.comboPlayoutSend->setCurrentIndex(0);
    SetRange(w, kDay, 8, kDay, 8);
    w.cmdSchedule_Click();
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_TRUE(working->Calls.isEmpty());
}

// The warnings report's results are a window, so a run that nobody sees (unattended, on a
// platform with no screen) makes none; one someone can see does.
TEST_F(ScheduleWindowTest, AnUnseenRunMakesNoWarningsReport)
{
    ScheduleLinks().MakeWarningsReport = [this] { return new ReportStandIn(log, true); };
    frmSchedule& w = Open();
    w.comboPlayoutSend->setCurrentIndex(0);
    SetRange(w, kDay, 6, kDay, 6);
    ui::SetUnattended(true);
    // The rest depends on this: on a platform where the window could be seen, the report would
    // rightly be made and the expected log would be wrong.
    ASSERT_TRUE(ui::Unseen());
    w.cmdSchedule_Click();
    ui::SetUnattended(false);
    EXPECT_EQ(log, QStringList{QStringLiteral("schedule %1 21600 %1 25199 styles none").arg(kDay)});
    EXPECT_TRUE(w.LastScheduleSucceeded);

    log.clear();
    // The same window with the same settings, now attended, does make the report. Its absence
    // above therefore comes from the run being unseen.
    SetRange(w, kDay, 7, kDay, 7);
    w.cmdSchedule_Click();
    EXPECT_TRUE(log.contains("run report 3900 1")) << log.join('|').toStdString();
}

TEST_F(ScheduleWindowTest, WhileBusyTheCommandsEscapeAndClosingAreRefused)
{
    Configure("TestWorking", "Path=\"w\"");
    frmSchedule& w = Open();
    w.show();
    SetRange(w, kDay, 6, kDay, 6);
    // Tried from inside a running command. Were the second schedule not refused, it would start
    // another run and call this again.
    runs.during = [&] {
        w.cmdSendToPlayout_Click();
        w.cmdSchedule_Click();
        EXPECT_FALSE(w.close());
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    // The outer run is told not to send, so a call recorded by the system could come only from the
    // send tried inside it.
    w.comboPlayoutSend->setCurrentIndex(0);
    w.cmdSchedule_Click();
    // Four attempts leave three boxes, so one of them is turned down without a message. The checks
    // below, that the window still exists and is visible, cover that one as well.
    EXPECT_EQ(Boxes(), (QStringList(3, "You must wait until the current action has finished")));
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(working->Calls.isEmpty());

    // Idle, Esc closes the window.
    QTest::keyClick(&w, Qt::Key_Escape);
    // A closed window is deleted through a deferred event, which has to be delivered here by name.
    // After this w refers to a deleted object, and the QPointer has become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ScheduleWindowTest, AnErrorOutOfARunIsReportedAndTheWindowIsPutBack)
{
    Configure("TestWorking", "Path=\"w\"");
    frmSchedule& w = Open();
    SetRange(w, kDay, 6, kDay, 6);
    // Stays set for both halves of the test, so the un-schedule below raises as well.
    runs.raise = true;
    w.cmdSchedule_Click();
    QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(dbtest::IsReport(boxes[0], "scheduling the logs", vbrt::errDiskFull)) << boxes[0].toStdString();
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.cmdSchedule->isEnabled());
    EXPECT_TRUE(w.fraProgress->isHidden());
    EXPECT_TRUE(working->Calls.isEmpty());

    answerer.answers = {ui::vbYes};
    w.cmdUnSchedule_Click();
    boxes = Boxes();
    // The confirmation question comes first and the error report second, so the report is at index
    // 1.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(dbtest::IsReport(boxes[1], "un-scheduling the logs", vbrt::errDiskFull)) << boxes[1].toStdString();
    EXPECT_TRUE(working->Calls.isEmpty()); // nothing removed after a failed run
    EXPECT_FALSE(w.Busy());
}

TEST_F(ScheduleWindowTest, UnScheduleAsksThenRemovesAsTheOptionSays)
{
    SetDigits(kDay, 6, 7, 5);
    Configure("TestWorking", "Path=\"w\"");
    HistoryStandIn historyWindow(log);
    frmSchedule& w = Open();
    SetRange(w, kDay, 6, kDay, 7);

    answerer.answers = {ui::vbNo};
    w.cmdUnSchedule_Click();
    EXPECT_EQ(Boxes(), QStringList{"Are you sure you want to Un-Schedule this date/time range?"});
    EXPECT_TRUE(log.isEmpty());

    // Choice 0: the hours are un-scheduled and no system is touched or asked about.
    w.comboPlayoutRemove->setCurrentIndex(0);
    answerer.answers = {ui::vbYes};
    w.cmdUnSchedule_Click();
    EXPECT_EQ(Digits(kDay, 6, 7), "00");
    EXPECT_TRUE(working->Calls.isEmpty());
    EXPECT_EQ(log, (QStringList{QStringLiteral("unschedule %1 21600 %1 28799").arg(kDay), "history range 1"}));

    w.comboPlayoutRemove->setCurrentIndex(2);
    // Set again because the window may propose another range after an action.
    SetRange(w, kDay, 6, kDay, 7);
    answerer.answers = {ui::vbYes};
    w.cmdUnSchedule_Click();
    EXPECT_EQ(working->Calls, (QStringList{"BeginUpdate", "LogRemoveFromPlayout", "FinishUpdate"}));
    // The capital in "From" marks a removal that follows un-scheduling; removing through the
    // remove command is recorded as "Remove from Playout". The removal covers the range asked for,
    // although its digits were already 0.
    EXPECT_EQ(Activity(), (QStringList{"64 202 Remove From Playout 1 w - " + RangeText(kDay, 6, 7)}));
    Boxes();

    w.comboPlayoutRemove->setCurrentIndex(1);
    // Used in the order asked: yes to un-scheduling, no to removing. The three calls counted below
    // are those of the removal before it.
    answerer.answers = {ui::vbYes, ui::vbNo};
    w.cmdUnSchedule_Click();
    EXPECT_EQ(Boxes(), (QStringList{"Are you sure you want to Un-Schedule this date/time range?",
                                    "Do you want to remove this date/time range from the Playout Systems?"}));
    EXPECT_EQ(working->Calls.size(), 3);
}

TEST_F(ScheduleWindowTest, SendAndRemoveThroughTheWindow)
{
    WriteDay(kDay, 6, 7);
    SetDigits(kDay, 6, 7, 1);
    ConfigureGeneric();
    frmSchedule& w = Open();
    w.DisplayPlayout();
    SetRange(w, kDay, 6, kDay, 7);
    // The range covers hours 6 and 7 but the grid selects 6 alone. The send marks just that hour,
    // giving "51", while the activity entry still names the whole range.
    w.DisplayMask(DayMask(kDay, {6}));
    w.cmdSendToPlayout_Click();
    EXPECT_EQ(Digits(kDay, 6, 7), "51");
    EXPECT_EQ(Activity(), (QStringList{"64 201 Send to Playout 1 " + outFolder + " - " + RangeText(kDay, 6, 7)}));
    EXPECT_TRUE(w.cmdSendToPlayout->isEnabled());

    // Only the generic adapter: nothing can remove, and nothing is asked.
    w.cmdRemoveFromPlayout_Click();
    EXPECT_EQ(Boxes(), QStringList{"There are no Playout Systems configured that can have logs removed from them."});

    // Added while the window is open and found by the next click, so the systems are looked up for
    // each command.
    Configure("TestWorking", "Path=\"w\"");
    answerer.answers = {ui::vbNo};
    w.cmdRemoveFromPlayout_Click();
    EXPECT_EQ(Boxes(), QStringList{"Are you sure you want to remove logs from the Playout Systems?"});
    EXPECT_TRUE(working->Calls.isEmpty());
    answerer.answers = {ui::vbYes};
    w.cmdRemoveFromPlayout_Click();
    EXPECT_EQ(working->Calls, (QStringList{"BeginUpdate", "LogRemoveFromPlayout", "FinishUpdate"}));
    // Hour 6 goes back from sent to scheduled, not to 0: the log still exists and can be sent
    // again. Hour 7 was at 1 already and is outside the mask.
    EXPECT_EQ(Digits(kDay, 6, 7), "11");
    EXPECT_EQ(history->Entries.size(), 2u);
}

// The date boxes show the longest date they hold whole at the window's first size (they showed
// "004" of "13 January 2004").
TEST_F(ScheduleWindowTest, TheDateBoxesShowTheLongestDateWhole)
{
    frmSchedule& w = Open();
    w.show();
    // Lets the layout settle, so the boxes have their real widths when measured.
    QCoreApplication::processEvents();
    for (QLineEdit* box : {w.txtASStartDate, w.txtASEndDate}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setText(QStringLiteral("30 September 2004"));
        QStyleOptionFrame frame;
        // Asks the style for the room inside the frame, since the width of the box includes its
        // borders. A further 4 pixels are taken off for the small margins a line edit keeps beside
        // its text.
        frame.initFrom(box);
        frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
        const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
        EXPECT_GE(room.width() - 4, box->fontMetrics().horizontalAdvance(box->text()))
            << "the box is " << box->width() << " pixels wide";
    }
}

TEST_F(ScheduleWindowTest, TheMonthCalendarFillsItsDateBoxAndEscClosesOnlyIt)
{
    frmSchedule& w = Open();
    w.show();
    w.txtASEndDate->setText("20 January 2004");
    // One calendar serves both date boxes; the ticked box decides which date it starts from and
    // fills. Choosing a date hides it and clears the tick.
    w.chkStartDate->setChecked(true);
    ASSERT_TRUE(w.monthPicker->isVisible());
    EXPECT_EQ(w.monthPicker->selectedDate(), QDate(2004, 1, 13));
    // A date later than the end date moves the end date with it.
    Q_EMIT w.monthPicker->clicked(QDate(2004, 1, 25));
    EXPECT_EQ(Fields(), (QStringList{"25 January 2004", "00", "25 January 2004", "23"}));
    EXPECT_FALSE(w.monthPicker->isVisible());
    EXPECT_FALSE(w.chkStartDate->isChecked());

    // Esc while the calendar has the focus closes the calendar, not the window.
    w.chkEndDate->setChecked(true);
    ASSERT_TRUE(w.monthPicker->isVisible());
    w.monthPicker->setFocus();
    // Null when the window system has not made the window active, as can happen on a platform
    // without a screen; the key then goes straight to the calendar.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(w.monthPicker), Qt::Key_Escape);
    EXPECT_FALSE(w.chkEndDate->isChecked());
    EXPECT_FALSE(w.monthPicker->isVisible());
    // Delivers any deletion that is waiting. Without it a window closed by mistake would still
    // exist at the check below, and the test would pass wrongly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.isNull());
}

namespace {

// An event that says it arrived.
class Arrivals : public QObject {
public:
    int count = 0;
    bool event(QEvent* e) override
    {
        // Other events go to QObject as usual, so the count holds just the ones the test posts.
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++count;
        return true;
    }
};

// Counts the paint events of the widgets it watches.
class Paints : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        // The event is passed on and not swallowed, so the bars watched still paint normally.
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

// A caption change lets the waiting events run (so the window paints and answers), but an
// unattended run, which nobody sees, runs none of them for its progress.
TEST_F(ScheduleWindowTest, ProgressLetsEventsRunOnlyWhenSomeoneSeesIt)
{
    frmSchedule& w = Open();
    for (const bool unattended : {true, false}) {
        SCOPED_TRACE(unattended ? "unattended" : "attended");
        Arrivals arrivals;
        // Past the interval in which the events ran last.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ui::SetUnattended(unattended);
        // A posted event is delivered only when events are run, so its arrival shows whether the
        // caption change below ran them. Qt owns the event once it is posted.
        QCoreApplication::postEvent(&arrivals, new QEvent(QEvent::User));
        w.SetCurrentTaskName(QStringLiteral("Choosing Songs.."));
        ui::SetUnattended(false);
        EXPECT_EQ(arrivals.count, unattended ? 0 : 1);
        EXPECT_EQ(w.CurrentTaskName(), "Choosing Songs..");
        // In the unattended pass the event is still waiting; it is delivered here, after the count
        // has been checked.
        QCoreApplication::sendPostedEvents(&arrivals);

        // A report on the bars does not paint them at once: they are painted when the events run.
        auto* current = w.findChild<QProgressBar*>(QStringLiteral("progCurrentProcess"));
        auto* overall = w.findChild<QProgressBar*>(QStringLiteral("progOverallProcess"));
        ASSERT_TRUE(current && overall);
        w.show();
        w.ShowProgressFrame(true);
        // Finishes the painting caused by showing the frame before the filters are installed, so
        // that the count concerns the two reports alone.
        QCoreApplication::processEvents();
        Paints paints;
        current->installEventFilter(&paints);
        overall->installEventFilter(&paints);
        // The two passes use different values, 40 and 41 and then 60 and 61, so each report is a
        // real change: a bar set to the value it already has would have nothing to paint, and the
        // check would prove nothing.
        const int percent = unattended ? 40 : 60;
        ui::SetUnattended(unattended);
        w.SetCurrentProcessProgressPercent(int16_t(percent));
        w.SetOverallProcessProgressPercent(int16_t(percent + 1));
        ui::SetUnattended(false);
        EXPECT_EQ(paints.count, 0);
        EXPECT_EQ(w.CurrentProcessProgressPercent(), percent);
        EXPECT_EQ(w.OverallProcessProgressPercent(), percent + 1);
        current->removeEventFilter(&paints);
        overall->removeEventFilter(&paints);
        w.ShowProgressFrame(false);
    }
}
