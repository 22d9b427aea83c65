// The play-log search dialog: its defaults, the ordering of the range as either end is left, the
// OK button's state and checks, the terminal list, the cart browse, and the report it opens with
// the criteria it hands over.

#include "tests/app/audio/cartlogs/CartLogsTestSupport.h"

#include "app/audio/cartlogs/frmCartLogsReport.h"
#include "app/audio/cartlogs/frmSearchCartLogs.h"
#include "app/common/MainServices.h"
#include "app/common/frmSelectHour.h"
#include "app/playout/frmSelectTerminal.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace cartlogstest;

namespace {

// Every test starts with a fresh dialog under a fixed clock. Fields are set and handlers called
// directly, so a test decides itself when a box counts as left.
class SearchCartLogsTest : public CartLogsTest {
protected:
    void SetUp() override
    {
        CartLogsTest::SetUp();
        // The clock must be fixed before the dialog is made, because the dialog takes its default
        // dates from it. With 13 May 2024 as today, yesterday is Sunday 12 May.
        vbrt::SetClock([] { return QDateTime(QDate(2024, 5, 13), QTime(9, 30)); });
        dialog = new frmSearchCartLogs();
    }
    void TearDown() override
    {
        // The pointer is already null when OK has closed the dialog, and deleting null does
        // nothing.
        delete dialog.data();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frmCartLogsReport*>(widget))
                widget->deleteLater();
        // The reports were only marked for deletion in the loop, so the list being walked stayed
        // valid. This carries the deletions out while the clock and the services are still in
        // place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vbrt::SetClock({});
        // The browse test installs a lambda that refers to its own local variable, so it must not
        // outlive that test.
        MainWindow::Services().PickAudioItem = nullptr;
        CartLogsTest::TearDown();
    }
    // Setting text does not count as leaving a box, so the range may be out of order until a test
    // calls a LostFocus handler or OK. The minutes are not touched and stay at 00 and 59.
    void SetRange(const QString& startDate, const QString& startHour, const QString& endDate, const QString& endHour)
    {
        dialog->txtASStartDate->setText(startDate);
        dialog->txtStartHour->setText(startHour);
        dialog->txtASEndDate->setText(endDate);
        dialog->txtEndHour->setText(endHour);
    }

    testsupport::ScriptedAnswerer answerer;
    // Guarded because the dialog deletes itself after a successful OK; tests check for null to see
    // that it has gone.
    QPointer<frmSearchCartLogs> dialog;
};

TEST_F(SearchCartLogsTest, OpensOnYesterdayAndEveryCart)
{
    EXPECT_EQ(dialog->windowTitle(), "Search Cart Play Logs:");
    EXPECT_EQ(dialog->txtASStartDate->text(), "12 May 2024");
    EXPECT_EQ(dialog->txtASEndDate->text(), "12 May 2024");
    EXPECT_EQ(dialog->lblASStartDay->text(), "Sunday");
    EXPECT_EQ(dialog->txtStartHour->text(), "00");
    EXPECT_EQ(dialog->txtEndHour->text(), "23");
    EXPECT_EQ(dialog->txtStartMinutes->text(), "00");
    EXPECT_EQ(dialog->txtEndMinutes->text(), "59");
    EXPECT_EQ(dialog->txtStartCart->text(), "1");
    EXPECT_EQ(dialog->txtEndCart->text(), "2500");
    EXPECT_EQ(dialog->listTerminals->count(), 0);
    EXPECT_FALSE(dialog->chkCreateChart->isChecked());
    EXPECT_EQ(dialog->fraTerminals->title(), "Studio:");
    EXPECT_EQ(dialog->FallbackDay(), Day(2024, 5, 12));
    dialog->show();
    testsupport::SaveWindowShot(*dialog, QStringLiteral("frmSearchCartLogs"));
}

TEST_F(SearchCartLogsTest, TheEditedEndOfTheRangeWins)
{
    // The first four strings are typed in, leaveStart says which date box is then left, and the
    // want fields are what the boxes must hold afterwards.
    struct Case {
        const char* name;
        bool leaveStart;
        QString startDate, startHour, endDate, endHour;
        QString wantStartDate, wantStartHour, wantEndDate, wantEndHour;
    };
    // The box just left keeps its value and the other end is moved to it. With 12 May 15 to 12 May
    // 9, leaving the start makes the end 15, and leaving the end makes the start 9. Hours are
    // compared as numbers and matter only on the same day: 10 May 15 to 12 May 9 is in order.
    const std::vector<Case> cases = {
        {"start after end, start left", true, "12 May 2024", "05", "10 May 2024", "03", "12 May 2024", "05",
         "12 May 2024", "05"},
        {"start after end, end left", false, "12 May 2024", "05", "10 May 2024", "03", "10 May 2024", "03",
         "10 May 2024", "03"},
        {"same day, start hour left", true, "12 May 2024", "15", "12 May 2024", "9", "12 May 2024", "15", "12 May 2024",
         "15"},
        {"same day, end hour left", false, "12 May 2024", "15", "12 May 2024", "9", "12 May 2024", "9", "12 May 2024",
         "9"},
        {"in order stays", true, "10 May 2024", "15", "12 May 2024", "9", "10 May 2024", "15", "12 May 2024", "9"},
        {"a date that is no date changes nothing", true, "12 May 2024", "15", "soon", "9", "12 May 2024", "15", "soon",
         "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four boxes are written anew for each case, so nothing carries over from the one
        // before.
        SetRange(c.startDate, c.startHour, c.endDate, c.endHour);
        if (c.leaveStart)
            dialog->txtASStartDate_LostFocus();
        else
            dialog->txtASEndDate_LostFocus();
        EXPECT_EQ(dialog->txtASStartDate->text(), c.wantStartDate);
        EXPECT_EQ(dialog->txtStartHour->text(), c.wantStartHour);
        EXPECT_EQ(dialog->txtASEndDate->text(), c.wantEndDate);
        EXPECT_EQ(dialog->txtEndHour->text(), c.wantEndHour);
    }
    // A date typed another way is rewritten in the box's form when left.
    dialog->txtASStartDate->setText("3/5/2024");
    // The date is read with the day first: 3/5/2024 is 3 May, a Friday, and not 5 March.
    dialog->txtASStartDate_LostFocus();
    EXPECT_EQ(dialog->txtASStartDate->text(), "03 May 2024");
    EXPECT_EQ(dialog->lblASStartDay->text(), "Friday");
}

TEST_F(SearchCartLogsTest, OKIsOffForHoursOutsideTheDayAndHourBoxesTakeOnlyDigits)
{
    // Hours run from 0 to 23, so 24 is the first one too high. The button's state is worked out
    // when the box is left.
    dialog->txtEndHour->setText("24");
    dialog->txtEndHour_LostFocus();
    EXPECT_FALSE(dialog->cmdOK->isEnabled());
    dialog->txtEndHour->setText("");
    dialog->txtEndHour_LostFocus();
    EXPECT_TRUE(dialog->cmdOK->isEnabled()); // empty is hour 0

    dialog->show();
    dialog->txtStartHour->setFocus();
    dialog->txtStartHour->clear();
    // Real key presses are needed here, as the filter acts on typing: the "a" and the "-" are
    // dropped and "12" is left.
    QTest::keyClicks(dialog->txtStartHour, "1a-2");
    EXPECT_EQ(dialog->txtStartHour->text(), "12");
}

TEST_F(SearchCartLogsTest, OKChecksTheRangeAndTheCarts)
{
    struct Case {
        QString startDate, startHour, endDate, endHour, startCart, endCart, message;
    };
    // Each row has one fault, so the message shows which check spoke. The minutes count as well:
    // in the third row 11:00 is compared with 10:59, in the fourth 12 May 00:00 with 11 May 23:59.
    const std::vector<Case> cases = {
        {"no date", "0", "12 May 2024", "23", "1", "9", "You must enter a valid Start Date"},
        {"12 May 2024", "0", "", "23", "1", "9", "You must enter a valid End Date"},
        {"12 May 2024", "11", "12 May 2024", "10", "1", "9", "The start time must be before the end time"},
        {"12 May 2024", "0", "11 May 2024", "23", "1", "9", "The start time must be before the end time"},
        {"12 May 2024", "0", "12 May 2024", "23", "200", "100", "Your 'End Cart' is before your 'Start Cart'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Clears the previous case's message, so the full list can be compared with the one text
        // expected now.
        answerer.Forget();
        SetRange(c.startDate, c.startHour, c.endDate, c.endHour);
        dialog->txtStartCart->setText(c.startCart);
        dialog->txtEndCart->setText(c.endCart);
        // A refused search returns no report and leaves the dialog open for correction.
        EXPECT_EQ(dialog->cmdOK_Click(), nullptr);
        EXPECT_EQ(answerer.BoxTexts(), QStringList({c.message}));
        EXPECT_FALSE(dialog.isNull());
    }
}

TEST_F(SearchCartLogsTest, OKOpensAReportOfTheCriteriaAndCloses)
{
    // One play falls inside the hour searched below and one exactly on its end.
    WriteDay(Day(2024, 5, 12), {playlogs::PlayOf(7, At(10, 30, 0), 5, 2), playlogs::PlayOf(8, At(11, 0, 0), 5, 2)});
    SetRange("12 May 2024", "10", "12 May 2024", "10");
    // Only the leading whole number counts: "7x" becomes cart 7 and "8.4" becomes cart 8.
    dialog->txtStartCart->setText("7x");
    dialog->txtEndCart->setText("8.4");
    dialog->chkCreateChart->setChecked(true);
    // The items are added straight to the list, without the picker. The terminal number is read
    // from the item's user data; the caption plays no part in it.
    for (int terminal : {0, 2}) {
        auto* item = new QListWidgetItem(QStringLiteral("T%1").arg(terminal), dialog->listTerminals);
        item->setData(Qt::UserRole, terminal);
    }
    frmCartLogsReport* report = dialog->cmdOK_Click();
    ASSERT_NE(report, nullptr);
    // The dialog is deleted later, not inside its own click handler, so the pending deletion has
    // to be sent before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(report->StartCart, 7);
    EXPECT_EQ(report->EndCart, 8);
    EXPECT_EQ(report->StartDate, Day(2024, 5, 12));
    EXPECT_EQ(report->EndDate, Day(2024, 5, 12));
    EXPECT_EQ(report->StartTime, 36000.0f);
    // The end takes in the whole last minute: 10:59 runs to just short of 11:00, which is 39600
    // seconds. The start is 10 times 3600, or 36000. The play at 10:30 is second 37800 and fits;
    // the one at 11:00 misses by a hundredth.
    EXPECT_EQ(report->EndTime, 39599.99f);
    EXPECT_EQ(report->CreateChart, 1);
    EXPECT_EQ(report->SearchTerminals(), std::vector<int16_t>({0, 2}));
    ASSERT_EQ(report->Model().rowCount(), 1); // 11:00 lies past the hour
    EXPECT_EQ(report->Model().Text(0, CartLogs::colCartNumber), "7");
}

TEST_F(SearchCartLogsTest, WithoutAPlayoutSystemTheSearchSaysSo)
{
    State().PrimaryPlayoutSystem.reset();
    // The default criteria are valid, so the missing playout system is the only thing left to stop
    // the search.
    EXPECT_EQ(dialog->cmdOK_Click(), nullptr);
    EXPECT_TRUE(answerer.BoxTexts().value(0).startsWith("There is no primary playout system"));
}

TEST_F(SearchCartLogsTest, TerminalsAreAddedOnceAndRemoved)
{
    // Opens the picker through the add button's handler, and while it is open selects the given
    // entry and accepts. The assertion inside leaves just the inner lambda, not the whole test.
    auto choose = [&](int entry) {
        testsupport::WithModal([&] { dialog->cmdAddTerminal_Click(); },
                               [&](QWidget* modal) {
                                   auto* picker = qobject_cast<frmSelectTerminal*>(modal);
                                   ASSERT_NE(picker, nullptr);
                                   picker->comboTerminals->setCurrentIndex(entry);
                                   picker->accept();
                               });
    };
    choose(2);
    // The same entry again must be refused with a message, leaving a single row in the list.
    choose(2);
    ASSERT_EQ(dialog->listTerminals->count(), 1);
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"You have already added this terminal to the list!"}));
    // The row carries its option number as user data. Option 0 is shown as "On Air"; other numbers
    // take their caption from the playout system's PlayLogOptions.
    const int16_t option = int16_t(dialog->listTerminals->item(0)->data(Qt::UserRole).toInt());
    EXPECT_EQ(dialog->listTerminals->item(0)->text(), option == 0 ? "On Air" : playoutClass->PlayLogOptions[option]);

    EXPECT_FALSE(dialog->cmdRemoveTerminal->isEnabled());
    dialog->listTerminals->setCurrentRow(0);
    // Moving the current row in code is not a click, so the handler that switches the remove
    // button on is called by hand.
    dialog->listTerminals_Click();
    EXPECT_TRUE(dialog->cmdRemoveTerminal->isEnabled());
    dialog->cmdRemoveTerminal_Click();
    EXPECT_EQ(dialog->listTerminals->count(), 0);
    // With the list empty again there is nothing to remove, and the button must go off without
    // another click.
    EXPECT_FALSE(dialog->cmdRemoveTerminal->isEnabled());
}

TEST_F(SearchCartLogsTest, ThePickerOpensOnYesterdayForADateBoxWithoutADate)
{
    dialog->txtASStartDate->setText("not a date");
    dialog->txtStartHour->setText("7");
    testsupport::WithModal([&] { dialog->cmdASStart_Click(); },
                           [&](QWidget* modal) {
                               auto* picker = qobject_cast<frmSelectHour*>(modal);
                               ASSERT_NE(picker, nullptr);
                               // The text in the box is no date, so the picker falls back to
                               // yesterday by the fixed clock, 12 May 2024. The hour is still
                               // taken from its own box.
                               EXPECT_EQ(picker->ChosenDay(), 12);
                               EXPECT_EQ(picker->ChosenMonth(), 5);
                               EXPECT_EQ(picker->ChosenYear(), 2024);
                               EXPECT_EQ(picker->txtMinutes->text(), "00");
                               picker->accept();
                           });
    // Accepting writes the picker's values back in the boxes' own form: the unreadable date is
    // replaced, hour "7" becomes "07", and the weekday label follows.
    EXPECT_EQ(dialog->txtASStartDate->text(), "12 May 2024");
    EXPECT_EQ(dialog->txtStartHour->text(), "07");
    EXPECT_EQ(dialog->lblASStartDay->text(), "Sunday");

    // A cancelled picker leaves the boxes as they were.
    testsupport::WithModal([&] { dialog->cmdASEnd_Click(); },
                           [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialog->txtASEndDate->text(), "12 May 2024");
    EXPECT_EQ(dialog->txtEndHour->text(), "23");
}

TEST_F(SearchCartLogsTest, BrowsingACartKeepsTheRangeInOrder)
{
    QString answer = QStringLiteral("500");
    MainWindow::Services().PickAudioItem = [&](QWidget*, const QString&) { return answer; };
    dialog->txtEndCart->setText("100");
    // The cart just chosen wins, as with the dates: start 500 lies past end 100, so the end is
    // raised to 500. Choosing 20 for the end below pulls the start down to 20 in the same way.
    dialog->cmdBrowseCartStart_Click();
    EXPECT_EQ(dialog->txtStartCart->text(), "500");
    EXPECT_EQ(dialog->txtEndCart->text(), "500");
    answer = QStringLiteral("20");
    dialog->cmdBrowseCartEnd_Click();
    EXPECT_EQ(dialog->txtStartCart->text(), "20");
    // An empty answer means that no cart was picked, and the box keeps its 20.
    answer.clear();
    dialog->cmdBrowseCartEnd_Click();
    EXPECT_EQ(dialog->txtEndCart->text(), "20");
}

} // namespace
