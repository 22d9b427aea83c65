// The day logs' fault seam: what SONAVEL_FAULT may say, which call of an operation fails with which
// errno, which arrival at a point kills the process, and the wrappers over real files.

#include "DayLogFaultsTestSupport.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <vector>

using DayLogFaults::Operation;
using DayLogFaults::Plan;
using DayLogFaults::Point;
using faulttest::FaultSet;

namespace {

// Printed by the tests that skip themselves where the seam is absent. The parsing test below does
// not use it, so the forms of the variable are checked in either build.
constexpr const char* kNotBuilt = "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";

// Checks the parser alone: each row hands its text straight to ParsePlan, so no environment
// variable is set and no count of calls is involved. A refused text must give false and also leave
// a plan that injects nothing.
TEST(DayLogFaults, ReadsEveryFormOfTheVariableAndRefusesTheRest)
{
    using Kind = Plan::Kind;
    // Every row fills every column, but the loop compares only those that matter to the row's
    // kind. In a kill row the operation and errno are filler, in a fail row the point is.
    struct Case {
        // Null stands for a variable that is not set. It must read the same as an empty one:
        // readable, with nothing to inject.
        const char* value;
        bool readable;
        Kind what;
        Operation op;
        Point point;
        // 1 where the text gives no count, as in "rename". Refused rows expect 1 too.
        int nth;
        // EIO where the text names no errno. A known name or a plain positive number replaces it,
        // so "write:2:ENOSPC" gives ENOSPC and "write:1:7" gives 7.
        int error;
    } cases[] = {
        {nullptr, true, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"", true, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename", true, Kind::Fail, Operation::Rename, Point::Staged, 1, EIO},
        {"write:2", true, Kind::Fail, Operation::Write, Point::Staged, 2, EIO},
        {"write:2:ENOSPC", true, Kind::Fail, Operation::Write, Point::Staged, 2, ENOSPC},
        {"fsync:1:EIO", true, Kind::Fail, Operation::Fsync, Point::Staged, 1, EIO},
        {"rename:12:EACCES", true, Kind::Fail, Operation::Rename, Point::Staged, 12, EACCES},
        {"rename:1:EXDEV", true, Kind::Fail, Operation::Rename, Point::Staged, 1, EXDEV},
        {"write:1:EROFS", true, Kind::Fail, Operation::Write, Point::Staged, 1, EROFS},
        {"write:1:7", true, Kind::Fail, Operation::Write, Point::Staged, 1, 7}, // an errno by number
        {"kill-staged", true, Kind::Kill, Operation::Rename, Point::Staged, 1, EIO},
        {"kill-journal", true, Kind::Kill, Operation::Rename, Point::Journal, 1, EIO},
        {"kill-written:1", true, Kind::Kill, Operation::Rename, Point::Written, 1, EIO},
        {"kill-committed", true, Kind::Kill, Operation::Rename, Point::Committed, 1, EIO},
        {"kill-renamed:2", true, Kind::Kill, Operation::Rename, Point::Renamed, 2, EIO},
        {"kill-recovery:3", true, Kind::Kill, Operation::Rename, Point::Recovery, 3, EIO},
        {"kill-sent:2", true, Kind::Kill, Operation::Rename, Point::Sent, 2, EIO},
        {"kill-playout-day", true, Kind::Kill, Operation::Rename, Point::PlayoutDay, 1, EIO},
        {"stop-carts:2", true, Kind::Stop, Operation::Rename, Point::CartsStaged, 2, EIO},
        // What cannot be read injects nothing.
        {"Rename", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"kill", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"unlink", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:0", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:-1", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:+1", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:1x", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:99999999999", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename::EIO", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:1:", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:1:0", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:1:EPERM", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO}, // not one of the names
        {"rename:1:eio", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"rename:1:EIO:2", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"kill-staged:1:EIO", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO}, // a kill has no errno
        {"stop-", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
        {"stop-rename", false, Kind::None, Operation::Rename, Point::Staged, 1, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(not set)");
        Plan plan;
        // Starting from a kill makes the refused rows meaningful: a parser that returned false
        // without touching the plan would leave Kill here and fail the check for None.
        plan.What = Kind::Kill; // overwritten whatever the value
        EXPECT_EQ(DayLogFaults::ParsePlan(c.value, plan), c.readable);
        EXPECT_EQ(plan.What, c.what);
        if (c.what == Kind::Fail) {
            EXPECT_EQ(plan.FailedOperation, c.op);
            EXPECT_EQ(plan.Error, c.error);
        }
        // A stop keeps its point in the same field as a kill, so "stop-carts:2" is expected in
        // KillPoint as CartsStaged.
        if (c.what == Kind::Kill || c.what == Kind::Stop) {
            EXPECT_EQ(plan.KillPoint, c.point);
        }
        // Compared for every kind, refused texts included: "rename:0" must come back with 1, not
        // with the 0 it was given.
        EXPECT_EQ(plan.Nth, c.nth);
    }
}

// Plays a list of calls against one fault and checks each answer. Calls are counted per operation:
// with "write:2:ENOSPC" the rename and the fsync in between do not count, so the fourth call, the
// second write, fails. The write after it passes, since a fault strikes once.
TEST(DayLogFaults, OnlyTheNthCallOfTheNamedOperationFails)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << kNotBuilt;
    // One step of the list; the order of the steps is what decides which of them fails.
    struct Call {
        Operation op;
        int fails; // the errno expected, 0 for none
    };
    struct Case {
        const char* value;
        std::vector<Call> calls;
    } cases[] = {
        {"rename", {{Operation::Rename, EIO}, {Operation::Rename, 0}, {Operation::Rename, 0}}},
        {"write:2:ENOSPC",
         {{Operation::Write, 0},
          {Operation::Rename, 0},
          {Operation::Fsync, 0},
          {Operation::Write, ENOSPC},
          {Operation::Write, 0}}},
        {"fsync:3:EROFS",
         {{Operation::Fsync, 0}, {Operation::Write, 0}, {Operation::Fsync, 0}, {Operation::Fsync, EROFS}}},
        {"rename:2:18",
         {{Operation::Write, 0}, {Operation::Write, 0}, {Operation::Rename, 0}, {Operation::Rename, 18}}},
        {"kill-staged", {{Operation::Rename, 0}, {Operation::Write, 0}, {Operation::Fsync, 0}}},
        {"rename:x", {{Operation::Rename, 0}, {Operation::Rename, 0}}},
        {"", {{Operation::Rename, 0}, {Operation::Write, 0}, {Operation::Fsync, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Capture starts before the fault is set, so whatever the seam prints about the value is
        // caught whether it comes then or at the first call. It must end in the same pass, as
        // googletest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        // Lives to the end of this pass. Each case relies on counts that start from nothing: the
        // first call of "rename" must fail whatever the earlier cases did.
        const FaultSet fault(c.value);
        int number = 0;
        for (const Call& call : c.calls) {
            ++number;
            SCOPED_TRACE(number);
            // Cleared before each call, so that a passing call can be shown to leave errno at 0
            // and a failing one to set it to the value it returns.
            errno = 0;
            EXPECT_EQ(DayLogFaults::Fail(call.op), call.fails);
            EXPECT_EQ(errno, call.fails);
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        // Made a std::string because comparing the two char pointers would not compare the text. A
        // value that cannot be read fails no call, so this message is the only sign of it.
        if (std::string(c.value) == "rename:x") {
            EXPECT_NE(printed.find("SONAVEL_FAULT: cannot read \"rename:x\""), std::string::npos) << printed;
        }
        if (std::string(c.value) == "write:2:ENOSPC") {
            // The message gives the errno as a number even when the variable named it.
            EXPECT_NE(printed.find("SONAVEL_FAULT: write 2 fails with errno " + std::to_string(ENOSPC)),
                      std::string::npos)
                << printed;
        }
    }
}

// Changes the variable behind the seam's back. The plan in force and its counts must hold until
// Reset, which reads the variable again.
TEST(DayLogFaults, TheVariableIsReadOnceAndAgainOnReset)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << kNotBuilt;
    testing::internal::CaptureStderr();
    const FaultSet fault("rename:2");
    EXPECT_EQ(DayLogFaults::Fail(Operation::Rename), 0);
    ::setenv("SONAVEL_FAULT", "write", 1); // not seen until the next reset
    // Under the new value "write" this first write would fail; passing shows that "rename:2" still
    // rules.
    EXPECT_EQ(DayLogFaults::Fail(Operation::Write), 0);
    // The second rename fails, so the write in between neither counted as a rename nor restarted
    // the count.
    EXPECT_EQ(DayLogFaults::Fail(Operation::Rename), EIO);
    ::setenv("SONAVEL_FAULT", "rename:2", 1);
    // Without a fresh count the next two renames would be the third and fourth, and "rename:2"
    // would fail neither.
    DayLogFaults::Reset(); // the counts start again
    EXPECT_EQ(DayLogFaults::Fail(Operation::Rename), 0);
    EXPECT_EQ(DayLogFaults::Fail(Operation::Rename), EIO);
    testing::internal::GetCapturedStderr();
}

// Each wrapper is called twice with the same arguments: first it must report the fault and leave
// the file as it was, then do the real work. The blocks depend on their order, since the file
// renamed in the first is the one written and synced in the others.
TEST(DayLogFaults, TheWrappersFailOnceAndThenDoTheirWorkOnRealFiles)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << kNotBuilt;
    testing::internal::CaptureStderr();
    const QByteArray from = QFile::encodeName(testsupport::TestPath("260101.LOG.NEW"));
    const QByteArray to = QFile::encodeName(testsupport::TestPath("260101.LOG"));
    {
        // The block closes the file on leaving, so its three bytes are on record before the rename
        // and the size checks.
        QFile file(QString::fromUtf8(from));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("day");
    }
    {
        // EXDEV comes from the fault alone; both names are in the test's own folder.
        const FaultSet fault("rename:1:EXDEV");
        errno = 0;
        EXPECT_EQ(DayLogFaults::FaultyRename(from.constData(), to.constData()), -1);
        EXPECT_EQ(errno, EXDEV);
        EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(from)));
        EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(to)));
        EXPECT_EQ(DayLogFaults::FaultyRename(from.constData(), to.constData()), 0);
        EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(from)));
        EXPECT_EQ(QFileInfo(QString::fromUtf8(to)).size(), 3);
    }
    // Opened only after the rename, because without O_CREAT the target must already exist.
    // O_APPEND puts the later "log" behind "day".
    const int fd = ::open(to.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        const FaultSet fault("write:1:ENOSPC");
        errno = 0;
        EXPECT_EQ(DayLogFaults::FaultyWrite(fd, "log", 3), -1);
        EXPECT_EQ(errno, ENOSPC);
        // The failed write must not leave part of its bytes: the size stays 3, and becomes 3 + 3 =
        // 6 once the second write goes through. Each check builds a new QFileInfo, as one object
        // may keep a cached size.
        EXPECT_EQ(QFileInfo(QString::fromUtf8(to)).size(), 3);
        EXPECT_EQ(DayLogFaults::FaultyWrite(fd, "log", 3), 3);
        EXPECT_EQ(QFileInfo(QString::fromUtf8(to)).size(), 6);
    }
    {
        // With neither count nor errno given, the first fsync fails with EIO.
        const FaultSet fault("fsync");
        errno = 0;
        EXPECT_EQ(DayLogFaults::FaultyFsync(fd), -1);
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(DayLogFaults::FaultyFsync(fd), 0);
    }
    ::close(fd);
    testing::internal::GetCapturedStderr();
}

// Each case runs in a child process, since the kill ends whoever arrives. For "kill-renamed:2" the
// child arrives once at Renamed, once at each other listed point, then again at Renamed, where it
// must die.
TEST(DayLogFaults, TheNthArrivalAtTheNamedPointKillsTheProcess)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << kNotBuilt;
    // In this style the child runs the test binary afresh instead of going on from a bare fork, so
    // the code above the death check runs again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* value;
        Point point;
        int arrivals; // the arrival that kills
        // Looked for in the child's stderr, so the message must be out before the kill.
        const char* printed;
    } cases[] = {
        {"kill-staged", Point::Staged, 1, "kill-staged 1 reached"},
        {"kill-journal", Point::Journal, 1, "kill-journal 1 reached"},
        {"kill-written", Point::Written, 1, "kill-written 1 reached"},
        {"kill-committed", Point::Committed, 1, "kill-committed 1 reached"},
        {"kill-renamed:2", Point::Renamed, 2, "kill-renamed 2 reached"},
        {"kill-recovery:3", Point::Recovery, 3, "kill-recovery 3 reached"},
        {"kill-writing:2", Point::Writing, 2, "kill-writing 2 reached"},
        {"kill-carts", Point::CartsStaged, 1, "kill-carts 1 reached"},
    };
    // The points the cases use. Passing all but the named one shows that an arrival elsewhere
    // neither kills nor counts.
    const Point every[] = {Point::Staged,  Point::Journal,  Point::Written, Point::Committed,
                           Point::Renamed, Point::Recovery, Point::Writing, Point::CartsStaged};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // SIGKILL cannot be caught, so only a real kill satisfies this. A child that survives
        // prints "still alive" and exits with 0, which fails the check.
        EXPECT_EXIT(
            {
                const FaultSet fault(c.value);
                for (int arrival = 1; arrival < c.arrivals; ++arrival)
                    DayLogFaults::Reached(c.point); // an earlier arrival goes on
                for (const Point other : every)
                    if (other != c.point)
                        DayLogFaults::Reached(other);
                DayLogFaults::Reached(c.point);
                std::fprintf(stderr, "still alive\n");
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), c.printed);
    }
    // A failure fault kills nothing.
    testing::internal::CaptureStderr();
    // This part runs in the test process itself and has no expectation: getting past the loop
    // alive is the proof.
    const FaultSet fault("rename");
    for (const Point point : every)
        DayLogFaults::Reached(point);
    testing::internal::GetCapturedStderr();
}

} // namespace
