// The unattended run's lines of the send: each playout system's part, the hours it did not take
// and their days, the hours it still holds as they were before, and the rows left out.

#include "app/main/UnattendedSummary.h"
#include "app/common/ScheduleRunReport.h"
#include "platform/vbrt/Format.h"

#include <gtest/gtest.h>

namespace {

// Serial dates count days from 30 December 1899: 1 January 2026 is 46023, and 365 days more give
// 46388.
constexpr int32_t kDay = 46388; // Friday, 1 January 2027

// The reference is 2 although the expected lines say "Playout system 1", so a line that printed
// the reference itself would fail. Hours and days not taken keep their defaults until a case fills
// them in.
PlayoutSendResult send(bool reached, bool sent, int32_t hours)
{
    PlayoutSendResult result;
    result.System = QStringLiteral("Belvora v3.0");
    result.Reference = 2;
    result.Target = QStringLiteral("/srv/carts/SCHEDULE/LOG.mdb");
    result.Reached = reached;
    result.Sent = sent;
    result.Hours = hours;
    return result;
}

TEST(UnattendedSummary, EachSystemsLineSaysWhatItTookAndWhatItStillHolds)
{
    // The expected day is formatted instead of spelled out, so the test is not tied to one short
    // date layout.
    const QString day = vbrt::FormatDate(kDay, QStringLiteral("ddddd"));
    PlayoutSendResult lost = send(true, false, 12);
    lost.HoursNotTaken = 12;
    lost.DaysNotTaken = {kDay};
    // This system took 156 of 168 hours and not the other 12, which also count as kept from
    // before, so its line carries both clauses. With Sent false, hours above zero still read as
    // "sent 156 hours"; with zero hours the line says "did not take the logs".
    PlayoutSendResult kept = send(true, false, 156);
    kept.HoursNotTaken = 12;
    kept.DaysNotTaken = {kDay};
    kept.HoursKeptFromBefore = 12;
    struct Case {
        const char* what;
        PlayoutSendResult result;
        QString line;
    } cases[] = {
        {"whole", send(true, true, 168),
         "Playout system 1, Belvora v3.0: sent 168 hours, to /srv/carts/SCHEDULE/LOG.mdb"},
        {"not reached", send(false, false, 0),
         "Playout system 1, Belvora v3.0: not reached, to /srv/carts/SCHEDULE/LOG.mdb"},
        {"refused", send(true, false, 0),
         "Playout system 1, Belvora v3.0: did not take the logs, to /srv/carts/SCHEDULE/LOG.mdb"},
        {"a day lost", lost,
         "Playout system 1, Belvora v3.0: sent 12 hours; 12 hours not taken, on " + day +
             ", to /srv/carts/SCHEDULE/LOG.mdb"},
        {"hours it should have replaced", kept,
         "Playout system 1, Belvora v3.0: sent 156 hours; 12 hours not taken, on " + day +
             "; 12 hours it is to have replaced (scheduled again after a damaged day log, or un-scheduled while it "
             "could not give them back) are still held there as they were, to /srv/carts/SCHEDULE/LOG.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduleRunReport run;
        run.Sent = true;
        run.Sends = {c.result};
        // The heading counts the system even when it was not reached; its own line tells what
        // became of it.
        EXPECT_EQ(MainWindow::PlayoutSendLines(run), (QStringList{QStringLiteral("Playout systems: 1"), c.line}));
    }
}

TEST(UnattendedSummary, ARunWithoutASendOrSystemsSaysSoAndARowLeftOutIsNamed)
{
    // One report is carried through three states: no send, a send with no system set up, and a
    // send to one system with two rows left out.
    ScheduleRunReport run;
    EXPECT_EQ(MainWindow::PlayoutSendLines(run), QStringList{QStringLiteral("Playout systems: not sent")});
    run.Sent = true;
    run.NoSystemSetUp = true;
    EXPECT_EQ(MainWindow::PlayoutSendLines(run),
              QStringList{QStringLiteral("Playout systems: none set up, nothing was sent")});
    run.NoSystemSetUp = false;
    run.Sends = {send(true, true, 24)};
    // A row left out has a number, a kind and a reason. The empty kind of the second is printed as
    // "no kind named", and the two rows are counted apart from the one system sent to.
    run.LeftOut = {{7, QStringLiteral("Generic"), QStringLiteral("its LogSettings could not be read")},
                   {8, QString(), QStringLiteral("the program has no playout system of that kind")}};
    EXPECT_EQ(MainWindow::PlayoutSendLines(run),
              (QStringList{
                  QStringLiteral("Playout systems: 1, 2 left out"),
                  QStringLiteral("Playout system 1, Belvora v3.0: sent 24 hours, to /srv/carts/SCHEDULE/LOG.mdb"),
                  QStringLiteral("Playout system left out, number 7 (Generic): its LogSettings could not be read, "
                                 "nothing was sent to it"),
                  QStringLiteral("Playout system left out, number 8 (no kind named): the program has no playout "
                                 "system of that kind, nothing was sent to it"),
              }));
}

} // namespace
