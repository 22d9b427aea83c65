// The Schedule Viewer's play-log actions on a generated day: the scheduled logs duplicated as
// play logs and reconciled, play logs taken from a test playout system, the hour marks each
// leaves, and the refusals (no Schedule right, a scheduling run, the user's No).

#include "tests/app/scheduling/ScheduleViewerTestSupport.h"

#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "platform/directory/Directory.h"
#include "tests/support/SignedInDirectory.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabBar>

using namespace viewertest;
using namespace ScheduleViewer;

namespace {

// Presses the play-log buttons of a viewer opened on a generated day and checks three traces: the
// message boxes, the mark of each hour and the day's files. Answers are queued before a click, and
// Boxes() afterwards hands over what was shown since its last call, so a test must collect them
// between actions. The marks tell the progress of an hour: 5 before play logs exist, 7 once they
// do, 8 after reconciling. SetUp brings the scheduled hours to 5 before the viewer loads them.
class ScheduleViewerPlayLogsTest : public ScheduleViewerTest {
protected:
    void SetUp() override
    {
        ScheduleViewerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsupport::SignInDirectory(directory));
        GenerateScheduledDay();
        day = FirstDay();
        // The scheduled hours were sent to the playout system.
        Mark(kFirstHour, kLastHour, 1, 5);
        Open(day, kFirstHour);
        // Throws away what was shown while opening, so the first test action starts with an empty
        // list.
        Boxes();
    }
    void TearDown() override
    {
        // The window goes first, while the state and directory it may use are still there. The
        // rest is shared beyond this fixture: a playout system left set would reach the next test,
        // and directory is a member that dies with the fixture.
        delete window.data();
        State().PrimaryPlayoutSystem = nullptr;
        State().PrimaryPlayLogFlags = 0;
        Sonavel_FN::SetDirectory(nullptr);
        ScheduleViewerTest::TearDown();
    }
    // Covers whole hours, up to the last second of the last one: hours 6 to 9 run from 21600 to 9
    // * 3600 + 3599 = 35999. The marks go from one given value to the other.
    void Mark(int first, int last, int from, int to) const
    {
        Sonavel_FN::MarkScheduleHistory({day, float(first * 3600)}, {day, float(last * 3600 + 3599)},
                                        QString(168, QLatin1Char('Y')), from, to);
    }
    // One digit per hour, with an extra hour at both ends to show that nothing outside the
    // scheduled range was marked. In "055550" the outer zeros are those neighbours.
    QString Marks() const
    {
        QString marks;
        for (int h = kFirstHour - 1; h <= kLastHour + 1; ++h)
            marks += QString::number(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)));
        return marks;
    }
    // Answers the questions of the next action in turn.
    void Answer(std::initializer_list<int> answers) { answerer.answers = QList<int>(answers); }

public:
    // Public because the case functions reach it through a reference to this fixture class; a
    // TEST_F body belongs to a derived class, which may not use protected members that way.
    VTDirectory::clsVTDirectoryLocal directory;
    int32_t day = 0;
};

constexpr const char* kRetrieveQuestion = "Are you sure you want to Retrieve Play Logs for this entire day?\n\n(To "
                                          "only retrieve logs for a few hours, use the Schedule History Viewer)";
// Asked second, and only when no primary playout system is set.
constexpr const char* kDuplicateOffer = "You have not selected a Primary Playout System so you cannot Retrieve "
                                        "Play Logs.\n\nDo you want to just duplicate the Scheduled Logs instead?";

TEST_F(ScheduleViewerPlayLogsTest, TheScheduledLogsAreDuplicatedAndThenReconciled)
{
    EXPECT_EQ(Marks(), "055550");
    ASSERT_TRUE(window->Button("playlogs")->isEnabled());
    // The first Yes is for the retrieval, the second for duplicating instead.
    Answer({ui::vbYes, ui::vbYes});
    window->toolButtons_ButtonClick("playlogs");
    EXPECT_EQ(Boxes(), QStringList({kRetrieveQuestion, kDuplicateOffer,
                                    "The Play Logs were successfully copied from the original Schedule Logs"}));
    EXPECT_EQ(Marks(), "077770");
    // Compares the number of entries in the two files, not their contents.
    EXPECT_EQ(schedulecheck::ReadDayFile(DayLog(day, "PLY")).size(), schedulecheck::ReadDayFile(DayLog(day)).size());
    ASSERT_EQ(window->tbsDisplayLog->count(), 3) << "the play log is shown";
    EXPECT_TRUE(window->PlayedLogFile().IsOpen());
    EXPECT_TRUE(window->ScheduledLogFile().IsOpen());
    // No hour is left at 5, so there is nothing more to retrieve, and the hours at 7 can now be
    // reconciled.
    EXPECT_FALSE(window->Button("playlogs")->isEnabled());
    EXPECT_TRUE(window->Button("reconcilelogs")->isEnabled());

    Answer({ui::vbYes});
    window->toolButtons_ButtonClick("reconcilelogs");
    const QStringList boxes = Boxes();
    // Must stop the test on another count, since the boxes are read by index below.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).startsWith("Are you sure you want to Reconcile the Play Logs for this entire day?"));
    EXPECT_EQ(boxes.at(1), "Play Logs were successfully Reconciled with Scheduled Logs, and the timing and play "
                           "history information has been updated");
    EXPECT_EQ(Marks(), "088880");
    for (int r = 0; r < window->lvwLogModel->rowCount(); ++r)
        EXPECT_TRUE(window->lvwLogModel->Row(r).Ghosted) << "every row of a reconciled hour is locked: " << r;
    EXPECT_FALSE(window->Button("reconcilelogs")->isEnabled());
}

TEST_F(ScheduleViewerPlayLogsTest, APlayoutSystemGivesThePlayLogsOfTheHoursItHas)
{
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    // Hour 8 of the day (a Monday: hour of the week 8) has no play log there.
    adapter->HoursNotHandled = {int16_t(8)};
    // The test keeps its own pointer to the adapter, so it can change the adapter's behaviour
    // later while the viewer goes on using the same one.
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
    State().PrimaryPlayLogFlags = plfPlayLogs;
    // One answer is enough: with a primary system set, the offer to duplicate does not come.
    Answer({ui::vbYes});
    window->toolButtons_ButtonClick("playlogs");
    EXPECT_EQ(Boxes(), QStringList({kRetrieveQuestion, "Available Play Logs for the selected time/date range were "
                                                       "successfully retrieved from Test Playout Output"}));
    // The string starts at hour 5, so its fourth digit is hour 8, which stays at 5 while its
    // neighbours move to 7.
    EXPECT_EQ(Marks(), "077570");
    EXPECT_TRUE(window->Button("playlogs")->isEnabled()) << "hour 8 still waits";
    EXPECT_EQ(adapter->OpenBrackets, 0);

    // A system that cannot be reached: only the report; nothing marked.
    adapter->BeginUpdateResult = false;
    // Hour 8 is still at 5, so the button has work to do and the action gets as far as the
    // connection.
    Answer({ui::vbYes});
    window->toolButtons_ButtonClick("playlogs");
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(
        boxes.at(1).contains("There was a problem opening a connection to the Test Playout Output Playout System"))
        << boxes.at(1);
    EXPECT_EQ(Marks(), "077570");
}

TEST_F(ScheduleViewerPlayLogsTest, NoAndRefusalsLeaveTheDayAsItWas)
{
    // The cases run one after another on the same window and day, so each must leave the marks and
    // files as it found them. Without the right the refusal comes before the question, hence no
    // answers; the login afterwards restores the right for the steps that follow.
    struct Case {
        const char* what;
        std::function<void(ScheduleViewerPlayLogsTest&)> before, after;
        QList<int> answers;
        QStringList boxes;
    } cases[] = {
        {"No to the question", nullptr, nullptr, {ui::vbNo}, {kRetrieveQuestion}},
        {"No to the duplicate", nullptr, nullptr, {ui::vbYes, ui::vbNo}, {kRetrieveQuestion, kDuplicateOffer}},
        {"without the Schedule right",
         [](ScheduleViewerPlayLogsTest& t) { t.directory.Logout(); },
         [](ScheduleViewerPlayLogsTest& t) {
             ASSERT_EQ(t.directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
         },
         {},
         {"You do not have the correct Access Rights to Schedule"}},
    };
    for (const Case& c : cases) {
        // An empty std::function throws when called, so cases without a step are skipped.
        if (c.before)
            c.before(*this);
        answerer.answers = c.answers;
        window->toolButtons_ButtonClick("playlogs");
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        if (c.after)
            c.after(*this);
        EXPECT_EQ(Marks(), "055550") << c.what;
        EXPECT_FALSE(QFile::exists(LocalDayPath(day, "PLY"))) << c.what;
        EXPECT_TRUE(window->ScheduledLogFile().IsOpen()) << c.what << ": the day is held again";
    }
    {
        // The run lasts as long as this object, so the braces end it before the next step. Both
        // buttons give the wait text and ask nothing.
        SchedulingRunScope run;
        window->toolButtons_ButtonClick("playlogs");
        window->toolButtons_ButtonClick("reconcilelogs");
        EXPECT_EQ(Boxes(), QStringList({CurrentActionWaitText(), CurrentActionWaitText()}));
    }
    // A week without marks: after the question nothing more is asked, and the day is loaded again.
    Exec("DELETE FROM ScheduleHistory");
    Answer({ui::vbYes});
    window->toolButtons_ButtonClick("reconcilelogs");
    // The one box is the question itself; with no marks there is no success report either.
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(window->ScheduledLogFile().IsOpen());
}

TEST_F(ScheduleViewerPlayLogsTest, OtherViewersLetTheDayGoFirst)
{
    frmScheduleViewer* other = frmScheduleViewer::MakeNew();
    // Becomes null by itself when the viewer is destroyed, so the test can ask about it without
    // touching a dead object.
    QPointer<frmScheduleViewer> guard = other;
    other->show();
    other->LoadDetails(day, kFirstHour);
    Answer({ui::vbYes, ui::vbYes});
    window->toolButtons_ButtonClick("playlogs");
    Boxes();
    // Qt carries out a deleteLater only when deferred deletes are processed. No event loop runs
    // here, so they are sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "the other viewer of the day was closed";
    EXPECT_EQ(Marks(), "077770");
}

} // namespace
