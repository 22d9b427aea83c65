// The report chooser on a generated station: what it shows after loading, the range inputs and
// their ordering rules, the month picker, the option rules, the ID labels and the profile list.

#include "ChooserTestSupport.h"

#include "tests/support/WindowShots.h"

#include "app/common/OpenWindows.h"
#include "app/common/ProgramState.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/reports/frmReports.h"
#include "platform/inifile/IniFile.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace choosertest;

using frmReportsTest = ChooserTest;

// With no schedule to read, LastScheduled.day stays 0 and the range boxes fall back to today, from
// hour 00 to hour 23.
TEST_F(frmReportsTest, EmptyScheduleHistoryShowsNoSchedulesAndToday)
{
    frmReports& w = Open();
    // The date is an OLE date, a floating-point count of days, so floor gives the whole day number
    // that BoxDate and FormatDate are handed below.
    const int32_t today = static_cast<int32_t>(std::floor(vbrt::Date()));
    EXPECT_EQ(w.lblScheduledUntil->text(), "No Schedules Created");
    EXPECT_EQ(w.LastScheduled.day, 0);
    EXPECT_EQ(w.txtASStartDate->text(), BoxDate(today));
    EXPECT_EQ(w.txtASEndDate->text(), BoxDate(today));
    EXPECT_EQ(w.txtStartHour->text(), "00");
    EXPECT_EQ(w.txtEndHour->text(), "23");
    EXPECT_EQ(w.lblASStartDay->text(), vbrt::FormatDate(today, "dddd"));

    // With the start box cleared the picker opens on day 0.
    w.txtASStartDate->clear();
    w.chkStartDate->setChecked(true);
    // isHidden reports the widget's own hidden state, so this works although the test never calls
    // show(); isVisible would also need the window itself on screen.
    EXPECT_FALSE(w.monthPicker->isHidden());
    // Day 0 of an OLE date is 30 December 1899. An empty box is therefore taken as date zero, not
    // as today.
    EXPECT_EQ(w.monthPicker->selectedDate(), QDate(1899, 12, 30));
    // The tag records which box the picker serves: "0" for the start date, "1" for the end date.
    // The next date click depends on it.
    EXPECT_EQ(w.monthPicker->property("tag").toString(), "0");
}

// Both ends of the range are preset to the day of the last scheduled hour, while the hour boxes
// still span the whole day, 00 to 23. The label alone carries the hour that was found.
TEST_F(frmReportsTest, LastScheduledHourOfTheLastWeek)
{
    // OLE day 2 is Monday 1 January 1900, so subtracting 2 and dividing by 7 numbers the weeks
    // from Monday. 1 March 2021 is day 44256: 44254 / 7 = 6322 exactly, and 6322 * 7 + 2 leads
    // back to that Monday.
    const int32_t week = (DayOf(2021, 3, 1) - 2) / 7;
    const int32_t monday = week * 7 + 2;
    struct Case {
        const char* name;
        std::initializer_list<int> hours;
        int32_t day;
        QString hour;
    };
    // Hours of a week count from 1 to 168, with 1 being Monday 00:00. Hour 59 gives (59 - 1) / 24
    // = 2 days after Monday with remainder 10, so Wednesday, shown as 10:59. Hour 168 gives day 6
    // and remainder 23, the end of Sunday. A week without hours still yields its Monday at 00:59.
    const Case cases[] = {
        {"the week's last hour", {1, 168}, monday + 6, "23:59"},
        {"nothing above 0", {}, monday, "00:59"},
        {"Wednesday 10:00", {5, 59}, monday + 2, "10:59"},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM ScheduleHistory");
        // The earlier week is filled up to its last hour, so the result must come from the highest
        // week number and not from the last week that has hours in it.
        AddWeek(week - 1, {168});
        AddWeek(week, c.hours);
        frmReports& w = Open();
        w.DisplayLastScheduled();
        EXPECT_EQ(w.lblScheduledUntil->text(), vbrt::FormatDate(c.day, "Long Date") + " " + c.hour) << c.name;
        EXPECT_EQ(w.LastScheduled.day, c.day) << c.name;
        EXPECT_EQ(w.txtASStartDate->text(), BoxDate(c.day)) << c.name;
        EXPECT_EQ(w.txtASEndDate->text(), BoxDate(c.day)) << c.name;
        EXPECT_EQ(w.txtStartHour->text(), "00") << c.name;
        EXPECT_EQ(w.txtEndHour->text(), "23") << c.name;
    }
}

// The box just left wins. If the range is then out of order, the other end takes over both its
// date and its hour, which leaves an empty span instead of swapping the ends.
TEST_F(frmReportsTest, RangeOrderingRules)
{
    const int32_t d = DayOf(2026, 5, 4);
    struct Case {
        const char* name;
        QString startDate, startHour, endDate, endHour;
        bool startLeft; // the start box was left (else the end box)
        QString wantStartDate, wantStartHour, wantEndDate, wantEndHour;
    };
    // In the first case the start is day d + 3 at 05 and the end is day d at 02, so the end
    // becomes d + 3 at 05. On equal days the hours decide: 08 against 10 with the end box left
    // pulls the start back to 08. A date that can't be read stops the comparison, so even the
    // hours stay as typed.
    const Case cases[] = {
        {"start after end moves the end", BoxDate(d + 3), "05", BoxDate(d), "02", true, BoxDate(d + 3), "05",
         BoxDate(d + 3), "05"},
        {"end before start moves the start", BoxDate(d), "09", BoxDate(d - 2), "04", false, BoxDate(d - 2), "04",
         BoxDate(d - 2), "04"},
        {"same day, end hour below start", BoxDate(d), "10", BoxDate(d), "08", false, BoxDate(d), "08", BoxDate(d),
         "08"},
        {"same day, start hour above end", BoxDate(d), "15", BoxDate(d), "11", true, BoxDate(d), "15", BoxDate(d),
         "15"},
        {"an invalid end changes nothing", BoxDate(d + 3), "20", "no date", "01", true, BoxDate(d + 3), "20", "no date",
         "01"},
        {"a long date is rewritten on leaving", "Monday, 4 May 2026", "00", BoxDate(d + 1), "23", true, BoxDate(d),
         "00", BoxDate(d + 1), "23"},
    };
    // One window serves all cases, which is why the loop sets all four boxes before each call.
    frmReports& w = Open();
    for (const Case& c : cases) {
        w.txtASStartDate->setText(c.startDate);
        w.txtStartHour->setText(c.startHour);
        w.txtASEndDate->setText(c.endDate);
        w.txtEndHour->setText(c.endHour);
        // The handlers are called directly, so the outcome doesn't depend on which widget really
        // has the focus.
        if (c.startLeft)
            w.txtASStartDate_LostFocus();
        else
            w.txtASEndDate_LostFocus();
        EXPECT_EQ(w.txtASStartDate->text(), c.wantStartDate) << c.name;
        EXPECT_EQ(w.txtStartHour->text(), c.wantStartHour) << c.name;
        EXPECT_EQ(w.txtASEndDate->text(), c.wantEndDate) << c.name;
        EXPECT_EQ(w.txtEndHour->text(), c.wantEndHour) << c.name;
    }
    // This reads what the last case left behind, a start of 4 May 2026, which is a Monday. A case
    // added after it with another start day changes the expected name.
    EXPECT_EQ(w.lblASStartDay->text(), "Monday");
}

TEST_F(frmReportsTest, PickerServingTheEndDateWritesTheEndBox)
{
    frmReports& w = Open();
    // The window has to be shown here because isVisible is false for a child of a window that
    // isn't.
    w.show();
    const int32_t d = DayOf(2026, 5, 4);
    SetRange(w, d, "00", d, "23");
    w.chkEndDate->setChecked(true);
    EXPECT_TRUE(w.monthPicker->isVisible());
    EXPECT_EQ(w.monthPicker->property("tag").toString(), "1");
    w.monthPicker_DateClick(QDate(2026, 5, 9));
    // Day d is 4 May, so 9 May is d + 5. It lies after the start, so the start box keeps its date.
    // The click also hides the picker and unticks the check box, ready for the next use.
    EXPECT_EQ(w.txtASEndDate->text(), BoxDate(d + 5));
    EXPECT_EQ(w.txtASStartDate->text(), BoxDate(d));
    EXPECT_FALSE(w.monthPicker->isVisible());
    EXPECT_FALSE(w.chkEndDate->isChecked());

    // A date before the start moves the start with it.
    w.chkEndDate->setChecked(true);
    w.monthPicker_DateClick(QDate(2026, 5, 1));
    EXPECT_EQ(w.txtASStartDate->text(), BoxDate(d - 3));
    // Ticking and unticking the box opens and closes the picker without a date being chosen.
    w.chkStartDate->setChecked(true);
    w.chkStartDate->setChecked(false);
    EXPECT_FALSE(w.monthPicker->isVisible());
}

TEST_F(frmReportsTest, TreeChoosesThePanelAndTheRange)
{
    frmReports& w = Open();
    // The opening selection is checked before any click, so it shows the state that loading alone
    // produces.
    ASSERT_NE(w.treeReports->currentItem(), nullptr);
    EXPECT_EQ(w.treeReports->currentItem()->text(0), "Number of Plays");
    EXPECT_FALSE(w.fraReport[frmReports::pnlNumberPlays]->isHidden());
    EXPECT_FALSE(w.fraDateTimeRange->isHidden());

    // value(0) gives a null pointer when nothing matches, so a renamed node fails the assertion in
    // the loop rather than crashing.
    auto node = [&](const QString& text) {
        return w.treeReports->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    struct Case {
        const char* text;
        int panel;
        bool range;
    };
    const Case cases[] = {
        {"Songs/Links", frmReports::pnlNoReport, false},
        {"Items not Scheduling", frmReports::pnlProblemItems, false},
        {"Couldn't be Scheduled", frmReports::pnlTestedItems, true},
        {"Clocks", frmReports::pnlNoReport, false},
        {"Clock Assignment Grids", frmReports::pnlAssignmentGrids, true},
        {"Scheduled Log Warnings", frmReports::pnlScheduleWarnings, true},
        {"Copyright Report", frmReports::pnlCopyright, true},
        {"Number of Plays", frmReports::pnlNumberPlays, true},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* item = node(QString::fromLatin1(c.text));
        ASSERT_NE(item, nullptr) << c.text;
        w.treeReports_NodeClick(item);
        // All panels are checked after each click because the window is reused: a panel left
        // showing from the previous case would fail here.
        for (int i = 0; i < frmReports::kPanels; ++i)
            EXPECT_EQ(!w.fraReport[size_t(i)]->isHidden(), i == c.panel) << c.text << " panel " << i;
        EXPECT_EQ(!w.fraDateTimeRange->isHidden(), c.range) << c.text;
        testsupport::SaveWindowShot(w, QStringLiteral("frmReports-panel%1").arg(c.panel));
    }

    // Groups stay open.
    QTreeWidgetItem* clocks = node("Clocks");
    // Collapsing a group must be undone by the window. Events are processed before the check so
    // that a queued expansion counts too.
    clocks->setExpanded(false);
    QApplication::processEvents();
    EXPECT_TRUE(clocks->isExpanded());
}

TEST_F(frmReportsTest, SettingsAndCategoriesAreRead)
{
    // Without stored Report settings the window has to show its defaults, 01:05 and a ticked box.
    Exec("DELETE FROM Settings WHERE Item LIKE 'Report.%'");
    {
        frmReports& w = Open();
        EXPECT_EQ(w.mskUnderrunMinTime->text(), "01:05");
        EXPECT_TRUE(w.chkUnderrunAdBreaks->isChecked());
        // The lists are expected to hold the categories numbered 1 to 32 that have a description,
        // plus one entry for all categories, hence the + 1 below.
        const int songCategories = Number("SELECT count(*) FROM SongCategories WHERE ItemNumber BETWEEN 1 AND 32 "
                                          "AND Description IS NOT NULL AND Description <> ''");
        const int linkCategories = Number("SELECT count(*) FROM LinkCategories WHERE ItemNumber BETWEEN 1 AND 32 "
                                          "AND Description IS NOT NULL AND Description <> ''");
        EXPECT_EQ(w.comboSongPlayCategory->count(), songCategories + 1);
        EXPECT_EQ(w.comboProblemSongsCats->count(), songCategories + 1);
        EXPECT_EQ(w.comboLinkPlayCategory->count(), linkCategories + 1);
        EXPECT_EQ(w.comboSongPlayCategory->itemText(0), "<All Categories>");
        // The item data carries the category number, with 0 standing for all categories, so code
        // reading a choice needs the data and not the text.
        EXPECT_EQ(w.comboSongPlayCategory->itemData(0).toInt(), 0);
        EXPECT_EQ(w.comboSongPlayCategory->itemData(1).toInt(), 1);
        EXPECT_EQ(w.comboSongPlayLogic->currentText(), "in:");
        // The song rows are enabled, the link rows not.
        EXPECT_TRUE(w.comboSongPlayLogic->isEnabled());
        EXPECT_FALSE(w.comboLinkPlayCategory->isEnabled());
        EXPECT_EQ(w.comboLinkPlayCategory->palette().color(QPalette::Base), QColor(192, 192, 255));
        // The radio buttons switch whole rows: choosing links disables the song row and enables
        // the link row. The problem items panel follows the same rule with its own pair.
        w.optLinkPlays->setChecked(true);
        EXPECT_FALSE(w.comboSongPlayCategory->isEnabled());
        EXPECT_TRUE(w.comboLinkPlayCategory->isEnabled());
        w.optProblemLinks->setChecked(true);
        EXPECT_FALSE(w.comboProblemSongLogic->isEnabled());
        EXPECT_TRUE(w.comboProblemLinksCats->isEnabled());
        // The first window has to go before the settings are inserted and Open is called again,
        // since the new values are expected from a fresh load. The reference w ends with this
        // block and must not be used afterwards.
        delete window.data();
    }
    // 5400 seconds are 90 minutes, shown as 01:30. The 0.4 in the next row must read as unticked,
    // so a value that is merely not zero doesn't tick the box.
    Exec("INSERT INTO Settings (Item, Value) VALUES ('Report.UnderrunTime', '5400')");
    Exec("INSERT INTO Settings (Item, Value) VALUES ('Report.UnderrunFullBreaks', '0.4')");
    frmReports& w = Open();
    EXPECT_EQ(w.mskUnderrunMinTime->text(), "01:30");
    EXPECT_FALSE(w.chkUnderrunAdBreaks->isChecked());
}

TEST_F(frmReportsTest, IdBoxesNameTheirItem)
{
    // The test needs at least three songs, so that the lowest, the next and the highest number are
    // different rows. Each plays one role: a normal title, a title number without a row, and title
    // number 0.
    const int32_t song = Number("SELECT min(ItemNumber) FROM Songs");
    const int32_t untitled = Number("SELECT max(ItemNumber) FROM Songs");
    const int32_t orphan = Number("SELECT min(ItemNumber) FROM Songs WHERE ItemNumber > " + QString::number(song));
    Exec("UPDATE Songs SET TitleNumber = 0 WHERE ItemNumber = ?", {untitled});
    Exec("UPDATE Songs SET TitleNumber = 987654 WHERE ItemNumber = ?", {orphan});
    const int32_t link = Number("SELECT min(ItemNumber) FROM Links");
    Exec("UPDATE Links SET ItemTitle = 'Station jingle' WHERE ItemNumber = ?", {link});
    jet::Statement t = ProgramDatabase()->SVDatabase->Prepare(
        "SELECT t.ItemTitle FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber WHERE s.ItemNumber = ?");
    t.Bind(1, song);
    ASSERT_TRUE(t.Step());
    const QString songTitle = t.ColumnText(0);

    frmReports& w = Open();
    EXPECT_EQ(w.lblTestedSongTitle->text(), "<All Songs>");
    EXPECT_EQ(w.lblTestedLinkTitle->text(), "");
    struct Case {
        QString id;
        QString title;
    };
    // Empty and 0 both mean all songs. Trailing letters are ignored, so the number followed by
    // "abc" still finds the song, while 1e300 is far beyond an integer and must end as not found.
    const Case songs[] = {
        {"", "<All Songs>"},
        {"0", "<All Songs>"},
        {QString::number(song), songTitle},
        {"99999999", "<Not Found>"},
        {QString::number(untitled), "<Invalid Song Title>"},
        {QString::number(orphan), "<Song Title Not Found>"},
        {"1e300", "<Not Found>"}, // pasted past the digit filter
        {QString::number(song) + "abc", songTitle},
    };
    for (const Case& c : songs) {
        w.txtTestedSongID->setText(c.id);
        EXPECT_EQ(w.lblTestedSongTitle->text(), c.title) << c.id.toStdString();
    }
    // Choosing the link row empties the song label and names the link box's item at once.
    w.txtTestedLinkID->setText(QString::number(link));
    w.optTestedLink->setChecked(true);
    EXPECT_EQ(w.lblTestedSongTitle->text(), "");
    EXPECT_EQ(w.lblTestedLinkTitle->text(), "Station jingle");
    EXPECT_FALSE(w.txtTestedSongID->isEnabled());
    EXPECT_TRUE(w.txtTestedLinkID->isEnabled());
    const Case links[] = {{"", "<All Links>"}, {"424242", "<Not Found>"}};
    for (const Case& c : links) {
        w.txtTestedLinkID->setText(c.id);
        EXPECT_EQ(w.lblTestedLinkTitle->text(), c.title) << c.id.toStdString();
    }
}

TEST_F(frmReportsTest, IdAndHourBoxesTakeDigitsOnly)
{
    frmReports& w = Open();
    w.show();
    for (QLineEdit* box : {w.txtTestedSongID, w.txtStartHour}) {
        // The start hour box opens with "00" and holds two characters, so without clearing it
        // there would be no room for the typed digits.
        box->clear();
        box->setFocus();
        for (const QString& key : {QStringLiteral("4"), QStringLiteral("x"), QStringLiteral("2")}) {
            // The event carries text but no key code, so the filter has to judge the character.
            // The x is dropped and 4 and 2 remain.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
            QApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->text(), "42") << box->objectName().toStdString();
    }
    EXPECT_EQ(w.txtTestedSongID->maxLength(), 8);
    EXPECT_EQ(w.txtStartHour->maxLength(), 2);
}

TEST_F(frmReportsTest, ProfileListShowsNamesAndKeepsFileNames)
{
    // The three files cover a profile with a name, one without a name, listed as <Unknown>, and a
    // file with another extension, which must not be listed. The upper-case .PRF must be accepted
    // as well.
    inifile::WritePrivateProfileString(QStringLiteral("General"), QStringLiteral("ProfileName"),
                                       QStringLiteral("Quarterly return"), profiles + "/a.prf");
    inifile::WritePrivateProfileString(QStringLiteral("Columns"), QStringLiteral("Title"), QStringLiteral("1"),
                                       profiles + "/B.PRF");
    inifile::WritePrivateProfileString(QStringLiteral("General"), QStringLiteral("ProfileName"),
                                       QStringLiteral("Not a profile"), profiles + "/notes.txt");
    frmReports& w = Open();
    ASSERT_EQ(w.comboCopyrightProfile->count(), 2);
    QStringList names;
    QStringList files;
    for (int i = 0; i < w.comboCopyrightProfile->count(); ++i) {
        const QString entry = w.comboCopyrightProfile->itemText(i);
        // An entry is the name, a run of at least 500 spaces and then the file name, which keeps
        // the file name out of sight. Position 499 falls inside that run for a 16-letter name, as
        // the file name can't start before 516, and trimming removes the remaining spaces.
        names << entry.left(entry.indexOf(QString(500, QLatin1Char(' '))));
        files << entry.mid(499).trimmed();
    }
    // Both lists are sorted because the order in which the folder's files are listed isn't part of
    // the check.
    names.sort();
    files.sort();
    EXPECT_EQ(names, (QStringList{"<Unknown>", "Quarterly return"}));
    EXPECT_EQ(files, (QStringList{"B.PRF", "a.prf"}));
    EXPECT_EQ(w.comboCopyrightProfile->currentIndex(), 0);

    // The folder is emptied but kept. A count of 0 shows that filling the list again first drops
    // the old entries.
    QDir(profiles).removeRecursively();
    QDir().mkpath(profiles);
    w.FillProfileList();
    EXPECT_EQ(w.comboCopyrightProfile->count(), 0);
}

TEST_F(frmReportsTest, OneWindowOfTheRunAndEscapeClosesIt)
{
    frmReports& w = Open();
    EXPECT_EQ(frmReports::Instance(), &w);
    EXPECT_EQ(State().Windows.OfType<iReportsWindow>().size(), 1u);
    w.show();
    // The odd text serves as a marker: reading it back through Instance() shows that the same
    // window was returned and not reloaded.
    w.txtASStartDate->setText("no date");
    EXPECT_EQ(frmReports::Instance()->txtASStartDate->text(), "no date");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes to a child box, so the key has to reach the window from there.
    QApplication::sendEvent(w.txtEndHour, &escape);
    QApplication::processEvents();
    // Processing events doesn't by itself deliver deferred deletions here, so they are sent
    // explicitly before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // OpenInstance reports an open window without making one, which is what a check for a closed
    // window needs.
    EXPECT_EQ(frmReports::OpenInstance(), nullptr);
    EXPECT_TRUE(State().Windows.OfType<iReportsWindow>().empty());
}

TEST_F(frmReportsTest, AssignmentsReportOpensTheChooserOnTheComingWeeks)
{
    // The factory also stores the window in the fixture's pointer, through which the rest of the
    // test looks at it.
    State().Windows.MakeReportsWindow = [this] {
        window = frmReports::Instance();
        return static_cast<iReportsWindow*>(window.data());
    };
    Sonavel_FN::OpenAssignmentsReport();
    ASSERT_FALSE(window.isNull());
    const QDate today = vbrt::FromOleDate(vbrt::Date()).date();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. On a Wednesday, 1 - 3 goes back two days
    // to Monday.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate ahead = today.addMonths(2);
    // This is the last Sunday before the day two months ahead. If that day is itself a Sunday, 7
    // days are taken off and the range ends a week earlier.
    const QDate sunday = ahead.addDays(-ahead.dayOfWeek());
    EXPECT_EQ(window->txtASStartDate->text(), BoxDate(vbrt::DateToOleDay(monday)));
    EXPECT_EQ(window->txtASEndDate->text(), BoxDate(vbrt::DateToOleDay(sunday)));
    EXPECT_EQ(window->lblASStartDay->text(), "Monday");
    EXPECT_EQ(window->lblASEndDay->text(), "Sunday");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->treeReports->currentItem()->text(0), "Number of Plays");

    // Asked again, the same window comes forward.
    frmReports* first = window.data();
    // The changed hour is a marker: it survives the second call only if the open window is brought
    // forward without being filled again.
    window->txtStartHour->setText("07");
    Sonavel_FN::OpenAssignmentsReport();
    EXPECT_EQ(window.data(), first);
    EXPECT_EQ(window->txtStartHour->text(), "07");
    testsupport::SaveWindowShot(*window, QStringLiteral("frmReports"));
}

TEST_F(frmReportsTest, ADatabaseThatCannotBeReadIsReported)
{
    // Every cursor of a closed database raises.
    ProgramDatabase()->SVDatabase->Close();
    frmReports& w = Open();
    const QStringList boxes = answerer.BoxTexts();
    // The count is asserted first because the texts are then read by index. Their order follows
    // loading: settings and categories, then the schedule history. A failure in the first step
    // doesn't stop the second.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].startsWith("There was a problem reading the report settings and the categories"));
    EXPECT_TRUE(boxes[1].startsWith("There was a problem reading the Schedule History"));
    // An empty ID needs no lookup, so its label is right even without a database. A real number
    // falls back to not found instead of letting the error out.
    EXPECT_EQ(w.lblTestedSongTitle->text(), "<All Songs>");
    w.txtTestedSongID->setText("12");
    EXPECT_EQ(w.lblTestedSongTitle->text(), "<Not Found>");
}

} // namespace
