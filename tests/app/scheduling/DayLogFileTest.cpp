/*
 * Drives the day-log file layer against real files in the test station's folder, from single
 * records up to whole sets of days. RecordFile comes first, since its locks are what the later
 * cases lean on; reading, hour indexing and hour seeking follow. The DayLogRewrite cases then run
 * one path: stage a day under an exclusive lock, edit its entries in memory, prepare through a
 * journal where there is one, and commit or discard. Results are mostly checked by reading the
 * folder again, as text of the form kind@hour:number, so Hour(kDay, 6, 2) comes out as 98@6:0
 * 7@6:601 7@6:602.
 */
#include "DayLogTestSupport.h"

#include "platform/vbrt/Err.h"
#include "platform/vbrt/FileNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace daylogtest;
using namespace Sonavel_LogFiles;

namespace {

class RecordFileLocks : public DayLogTest {};

// The three objects live in one process and still shut each other out, so the lock belongs to the
// open and not to the process. The later cases depend on this to play viewer and writer in a
// single test.
TEST_F(RecordFileLocks, SharedOpensShareAndExclusiveOpensExcludeEveryOther)
{
    const QString path = DayPath(kDay);
    RecordFile a, b, c;
    ASSERT_EQ(a.Open(path, 256, RecordSharing::Shared), 0);
    EXPECT_EQ(b.Open(path, 256, RecordSharing::Shared, true), 0);
    EXPECT_EQ(c.Open(path, 256, RecordSharing::Exclusive), vbrt::errPermissionDenied);
    EXPECT_FALSE(c.IsOpen());
    // A refused open reports through its return value alone and leaves the runtime's Err
    // untouched.
    EXPECT_EQ(vbrt::Err().Number, 0);
    a.Close();
    b.Close();
    ASSERT_EQ(c.Open(path, 256, RecordSharing::Exclusive), 0);
    EXPECT_EQ(a.Open(path, 256, RecordSharing::Shared), vbrt::errPermissionDenied);
    EXPECT_EQ(b.Open(path, 256, RecordSharing::Exclusive), vbrt::errPermissionDenied);
    EXPECT_EQ(a.Open(path, 256, RecordSharing::None), 0); // no lock asked, none checked
    c.Close();
    // The open without a lock is still there in a, and does not stand in the way of a shared one.
    EXPECT_EQ(b.Open(path, 256, RecordSharing::Shared), 0);
}

TEST_F(RecordFileLocks, ReadsAndWritesRecordsInPlace)
{
    RecordFile f;
    ASSERT_EQ(f.Open(DayPath(kDay), 256, RecordSharing::Shared), 0);
    // Records count from 1, so record 2 of an empty file lands at bytes 256 to 511 and record 1
    // comes into being as a gap.
    f.Write(2, Entry(kDay, 6, kEntrySong, 5).Encode());
    EXPECT_EQ(f.RecordCount(), 2);
    EXPECT_EQ(LogEntry::Decode(f.Read(1)).Kind, 0); // the gap is zero bytes
    EXPECT_EQ(LogEntry::Decode(f.Read(2)).Number, 5);
    EXPECT_TRUE(f.Read(3).isEmpty());
    // Truncate takes a count of records, not of bytes: one record leaves 256 bytes.
    f.Truncate(1);
    EXPECT_EQ(f.ByteLength(), 256);
    RecordFile missing;
    // A read-only open does not create the file, unlike the read-write open at the top of this
    // test.
    EXPECT_EQ(missing.Open(DayPath(kDay + 1), 256, RecordSharing::Shared, true), vbrt::errFileNotFound);
}

// ReleaseNumber gives the runtime's file number back while the descriptor stays open, and the lock
// with it. This is what lets a rewrite hold more days than there are numbers.
TEST_F(RecordFileLocks, AFileThatGaveItsNumberBackKeepsItsLockAndRecords)
{
    const QString path = DayPath(kDay);
    RecordFile held;
    ASSERT_EQ(held.Open(path, 256, RecordSharing::Exclusive), 0);
    held.Write(1, Entry(kDay, 6, kEntryHourStart).Encode());
    // Taken before the release, because FileNumber() is 0 afterwards and the old number could not
    // be looked up.
    const int number = held.FileNumber();
    ASSERT_EQ(held.ReleaseNumber(), 0);
    EXPECT_EQ(held.FileNumber(), 0);
    EXPECT_FALSE(vbrt::IsOpen(number));
    EXPECT_TRUE(held.IsOpen());
    EXPECT_GE(held.Descriptor(), 0);
    EXPECT_EQ(held.ReleaseNumber(), 0); // given back already

    // Still locked against every other open, in place of the number.
    RecordFile other;
    EXPECT_EQ(other.Open(path, 256, RecordSharing::Shared, true), vbrt::errPermissionDenied);
    EXPECT_EQ(other.Open(path, 256, RecordSharing::Exclusive), vbrt::errPermissionDenied);

    // Records read and written as under the number, and the open moves with the object.
    held.Write(3, Entry(kDay, 6, kEntrySong, 7).Encode());
    EXPECT_EQ(held.RecordCount(), 3);
    EXPECT_TRUE(held.IsWhole());
    EXPECT_EQ(LogEntry::Decode(held.Read(1)).Kind, kEntryHourStart);
    EXPECT_EQ(LogEntry::Decode(held.Read(2)).Kind, 0); // the gap is zero bytes
    EXPECT_EQ(LogEntry::Decode(held.Read(3)).Number, 7);
    EXPECT_TRUE(held.Read(4).isEmpty());
    RecordFile moved(std::move(held));
    // The file moved out of holds nothing (what its destructor relies on).
    EXPECT_FALSE(held.IsOpen()); // NOLINT(bugprone-use-after-move)
    // Reading on through the new object shows that the descriptor moved and was not closed:
    // records 1 to 3 are 768 bytes.
    EXPECT_EQ(moved.ReadAllRecords().size(), 3 * 256);
    moved.Truncate(2);
    moved.Flush();
    EXPECT_EQ(moved.ByteLength(), 2 * 256);
    // Neither the move nor the truncation let go of the lock.
    EXPECT_EQ(other.Open(path, 256, RecordSharing::Shared), vbrt::errPermissionDenied);

    // Closed, the lock goes with it.
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
    // After Close there is no open left to take a number from, so this is an error, whereas a
    // second release on an open file returned 0.
    EXPECT_EQ(moved.ReleaseNumber(), vbrt::errBadFileNameOrNumber);
    EXPECT_EQ(other.Open(path, 256, RecordSharing::Exclusive), 0);
    EXPECT_EQ(other.ByteLength(), 2 * 256);
}

TEST_F(RecordFileLocks, AReadOnlyFileThatGaveItsNumberBackRefusesWrites)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
    RecordFile held;
    ASSERT_EQ(held.Open(DayPath(kDay), 256, RecordSharing::Shared, true), 0);
    ASSERT_EQ(held.ReleaseNumber(), 0);
    EXPECT_EQ(LogEntry::Decode(held.Read(2)).Number, 601);
    try {
        // Write has no return code to check; a refusal arrives as a thrown VbError, so reaching
        // the next line is the failure.
        held.Write(1, Entry(kDay, 7, kEntryHourStart).Encode());
        ADD_FAILURE() << "a read-only file was written";
    } catch (const vbrt::VbError& error) {
        EXPECT_EQ(error.number(), vbrt::errBadFileMode);
    }
    vbrt::Err().Clear();
    held.Close();
    // The refused write left both records as they were, the Hour Start and song 601.
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601");
}

class DayLogReading : public DayLogTest {};

TEST_F(DayLogReading, APartRecordAtTheEndIsLeftOutAndSaid)
{
    // Three whole records and 100 loose bytes make 868 bytes; 868 / 256 is 3 with 100 over, so
    // three entries are read and Partial is set.
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 2), QByteArray(100, 'x'));
    // Starts at a value that is not success, so the 0 below must have been stored by ReadDayLog.
    int32_t error = -1;
    const DayLogContents read = ReadDayLog(DayPath(kDay), &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(read.Partial);
    EXPECT_EQ(Shape(read.Entries), "98@6:0 7@6:601 7@6:602");
    ReadDayLog(DayPath(kDay + 1), &error);
    EXPECT_EQ(error, vbrt::errFileNotFound);
}

TEST(IndexHours, BlocksInFileOrderWhateverTheirTimes)
{
    // The entries by index: 0 is the Start of Day, 1-2 hour 8, 3-5 hour 6, 6 hour 7 without songs,
    // and 7 the Hour Start pushed below.
    std::vector<LogEntry> entries =
        Concat({{Entry(kDay, 0, kEntryStartOfDay)}, Hour(kDay, 8, 1), Hour(kDay, 6, 2), Hour(kDay, 7, 0)});
    entries.push_back(Entry(kDay, 7, kEntryHourStart));
    // An Hour Start whose time is not a number still opens a block of its own, but the lookups
    // below do not find it: hour 7 gives blocks[2], not blocks[3].
    entries.back().Hour.seconds = std::nanf("");
    const std::vector<HourBlock> blocks = IndexHours(entries);
    ASSERT_EQ(blocks.size(), 4u);
    // The Start of Day at index 0 belongs to no block. End is one past the last entry, so hour 8
    // is [1, 3) and hour 6 is [3, 6).
    EXPECT_EQ(blocks[0].First, 1u);
    EXPECT_EQ(blocks[0].End, 3u);
    EXPECT_EQ(blocks[1].First, 3u);
    EXPECT_EQ(blocks[1].End, 6u);
    EXPECT_EQ(blocks[3].End, entries.size());
    EXPECT_EQ(FindHour(blocks, 6), &blocks[1]);
    EXPECT_EQ(FindHour(blocks, 7), &blocks[2]);
    EXPECT_EQ(FindHour(blocks, 9), nullptr);
}

// The file as records: 1 is Hour Start 0, 2 its song, 3 Hour Start 6, 4-5 its songs, 6 Hour Start
// 8 and 7 its song. The record numbers expected below come from this layout.
class SeekLogHourTest : public DayLogTest {
protected:
    void SetUp() override
    {
        DayLogTest::SetUp();
        WriteFile(LocalDayPath(kDay), Concat({Hour(kDay, 0, 1), Hour(kDay, 6, 2), Hour(kDay, 8, 1)}));
        number = vbrt::FreeFile();
        vbrt::Open(LocalDayPath(kDay), vbrt::OpenMode::Random, number, vbrt::OpenAccess::Read, 256);
    }
    void TearDown() override
    {
        // The runtime's number outlives the fixture object, so it has to be closed here or the
        // next test would find it taken.
        vbrt::Close(number);
        DayLogTest::TearDown();
    }
    int number = 0;
};

TEST_F(SeekLogHourTest, FindsHoursFromTheStartOrFromWhereItStands)
{
    EXPECT_EQ(SeekLogHour(int16_t(number), 0, false), 1);
    // A hit leaves the position just past the Hour Start it read, at record 2 here.
    EXPECT_EQ(vbrt::Seek(number), 2);
    EXPECT_EQ(SeekLogHour(int16_t(number), 8, false), 6);
    // A missing hour stops at the first later Hour Start, not at the end.
    EXPECT_EQ(SeekLogHour(int16_t(number), 7, false), 0);
    // The search for hour 7 read Hour Start 8 at record 6 and gave up there, which leaves the
    // position at 7.
    EXPECT_EQ(vbrt::Seek(number), 7);
    // From the current position: a later hour is found, an earlier one is not.
    vbrt::Seek(number, 3);
    // From record 3 the search reaches Hour Start 8 at record 6 and then stands at 7. Hour 6 lies
    // behind that, at record 3, so the next call returns 0.
    EXPECT_EQ(SeekLogHour(int16_t(number), 8, true), 6);
    EXPECT_EQ(SeekLogHour(int16_t(number), 6, true), 0);
    EXPECT_EQ(SeekLogHour(int16_t(number), 23, false), 0);
    // Number 0 stands for no open file; the answer is the same 0 as for an hour not found.
    EXPECT_EQ(SeekLogHour(0, 6, false), 0);
}

class DayLogRewriteTest : public DayLogTest {};

TEST_F(DayLogRewriteTest, CommitReplacesTheDayWhileItsLockKeptOthersOut)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 2));
    DayLogRewrite set(QStringLiteral("LOG"));
    ASSERT_EQ(set.Stage(kDay), 0);
    EXPECT_TRUE(set.Existed(kDay));
    EXPECT_EQ(Shape(set.Read(kDay).Entries), "98@6:0 7@6:601 7@6:602");
    RecordFile viewer;
    EXPECT_EQ(viewer.Open(DayPath(kDay), 256, RecordSharing::Shared), vbrt::errPermissionDenied);
    DayLogRewrite other(QStringLiteral("LOG"));
    // A second rewrite of the same day is turned away at the stage, before it could read entries
    // that the first is about to replace.
    EXPECT_EQ(other.Stage(kDay), vbrt::errPermissionDenied);

    // Entries hands out a reference to the set's own copy in memory; the day file keeps its old
    // records until Commit.
    set.Entries(kDay) = Hour(kDay, 7, 1);
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(set.Replaced(), std::vector<int32_t>{kDay});
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@7:0 7@7:701");
    // The new day was written beside the old one and renamed over it, so a leftover staged file
    // would show up in this list.
    EXPECT_EQ(QDir(testsupport::TestPath("station/LOGS")).entryList(QDir::Files), QStringList{"040315.LOG"});
    // The set still exists here, so it is Commit and not the destructor that lets the day go.
    EXPECT_EQ(viewer.Open(DayPath(kDay), 256, RecordSharing::Shared), 0);
}

TEST_F(DayLogRewriteTest, DiscardLeavesEveryDayAsItWas)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 2));
    {
        // Neither Commit nor Discard is called in this block: the destructor alone has to undo the
        // stage.
        DayLogRewrite set(QStringLiteral("LOG"));
        ASSERT_EQ(set.Stage(kDay), 0);
        ASSERT_EQ(set.Stage(kDay + 1), 0); // no file yet: made empty to hold the lock
        EXPECT_FALSE(set.Existed(kDay + 1));
        set.Entries(kDay).clear();
        set.Entries(kDay + 1) = Hour(kDay + 1, 5, 1);
    } // discarded
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601 7@6:602");
    // The empty file made to hold the lock is taken away again, so a discarded new day leaves no
    // trace.
    EXPECT_FALSE(QFileInfo::exists(LocalDayPath(kDay + 1)));
}

// A prepared day file that is not a whole number of records is kept beside, byte for byte, before
// anything replaces it; the copy stays after the commit and goes with a discard before it. A
// whole day gets no copy.
TEST_F(DayLogRewriteTest, ADamagedDayIsKeptBesideUntilItsReplacementIsCommitted)
{
    const QString folder = testsupport::TestPath(QStringLiteral("station/LOGS"));
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        // Each pass starts from an empty folder, or the copy kept by one pass could be counted in
        // the other.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // 3 * 256 + 37 = 805 bytes, not a whole number of records. The next day's 512 bytes are,
        // which makes it the control that must get no copy.
        WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 2), QByteArray(37, 'x'));
        WriteFile(LocalDayPath(kDay + 1), Hour(kDay + 1, 6, 1));
        QFile cut(LocalDayPath(kDay));
        ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
        // Raw bytes and not decoded entries, since the copy has to match down to the 37 loose
        // ones.
        const QByteArray damaged = cut.readAll();
        cut.close();
        DayLogJournal journal;
        ASSERT_EQ(journal.Begin(folder, JournalKind::Run, {kDay, 0}, {kDay + 1, 86399}), 0);
        DayLogRewrite set(QStringLiteral("LOG"));
        for (const int32_t d : {kDay, kDay + 1}) {
            ASSERT_EQ(set.Stage(d), 0);
            set.Entries(d) = Hour(d, 9, 1);
        }
        ASSERT_EQ(set.Prepare(journal), 0);
        // The journal derives the copy's name from the day file's name, so the test can ask for it
        // without searching the folder.
        const QString kept = journal.KeptNameOf(QStringLiteral("040315.LOG"));
        EXPECT_EQ(set.Kept(), (std::map<int32_t, QString>{{kDay, kept}}));
        if (commit)
            ASSERT_TRUE(set.Commit());
        else
            set.Discard();
        journal.Remove();
        EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), commit ? "98@9:0 7@9:901" : "98@6:0 7@6:601 7@6:602");
        QFile copy(QDir(folder).filePath(kept));
        EXPECT_EQ(copy.exists(), commit);
        if (commit) {
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), damaged);
        }
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.CUT")}, QDir::Files).size(), commit ? 1 : 0);
    }
}

TEST_F(DayLogRewriteTest, StagesMoreDaysThanTheRuntimeHasNumbers)
{
    // More days than the 256 numbers of the runtime's second range, half of them with a file.
    constexpr int32_t kDays = 300;
    // Steps of two give 150 days a file; the 150 between them have to be created by the stage.
    for (int32_t d = kDay; d < kDay + kDays; d += 2)
        WriteFile(LocalDayPath(d), Hour(d, 6, 1));
    const QString folder = testsupport::TestPath(QStringLiteral("station/LOGS"));
    DayLogJournal journal;
    ASSERT_EQ(journal.Begin(folder, JournalKind::Edit, {kDay, 0}, {kDay + kDays - 1, 86399}), 0);
    DayLogRewrite set(QStringLiteral("LOG"));
    for (int32_t d = kDay; d < kDay + kDays; ++d)
        ASSERT_EQ(set.Stage(d), 0) << d;
    EXPECT_EQ(set.Days().size(), size_t(kDays));
    // Numbers from the second range start at 256, and getting the first of them back shows that no
    // staged day kept one. The locks checked next are held all the same.
    EXPECT_EQ(vbrt::FreeFile(1), 256); // every number still free
    for (const int32_t d : {kDay, kDay + 1, kDay + kDays - 1}) {
        RecordFile viewer;
        EXPECT_EQ(viewer.Open(DayPath(d), 256, RecordSharing::Shared), vbrt::errPermissionDenied) << d;
    }
    // The offset makes each day's song different, 901 for the first day and 1200 for the last, so
    // a staged file renamed onto the wrong day would be noticed.
    for (int32_t d = kDay; d < kDay + kDays; ++d)
        set.Entries(d) = Hour(d, 9, 1, d - kDay);
    ASSERT_EQ(set.Prepare(journal), 0);
    EXPECT_EQ(journal.Contents().Changes.size(), size_t(kDays));
    ASSERT_TRUE(set.Commit());
    journal.Remove();
    EXPECT_EQ(set.Replaced().size(), size_t(kDays));
    for (int32_t d = kDay; d < kDay + kDays; ++d) {
        const std::vector<LogEntry> entries = ReadFile(LocalDayPath(d));
        ASSERT_EQ(entries.size(), 2u) << d;
        EXPECT_EQ(entries[1].Number, 901 + d - kDay) << d;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), kDays); // nothing staged left
    RecordFile viewer;
    EXPECT_EQ(viewer.Open(DayPath(kDay + kDays - 1), 256, RecordSharing::Shared), 0);
}

// Sets the soft limit of open descriptors for as long as it lives, and puts the old one back.
class DescriptorLimit {
public:
    // Lowers the soft limit alone and keeps the hard one, because a process without privileges
    // cannot raise a hard limit again. Set() tells whether the system accepted the change.
    explicit DescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        struct rlimit lowered = m_old;
        lowered.rlim_cur = soft;
        m_set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    // Also undoes a raise made by the code under test while the object lived, so later tests run
    // under the limit found at the start.
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    bool Set() const { return m_set; }
    static rlimit Now()
    {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return limit;
    }

private:
    struct rlimit m_old {};
    bool m_set = false;
};

TEST_F(DayLogRewriteTest, ALongSetRaisesTheLimitOfOpenDescriptorsAsFarAsItMay)
{
    // A soft limit a little above the descriptors open now, as a desktop session's 1024 is for
    // a run of several years; the hard limit is left as it is.
    const int lowest = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    // The duplicate took the lowest free descriptor, so everything below it is in use. With lowest
    // at 10, for example, the soft limit becomes 110 and at most 100 more descriptors fit, far
    // fewer than the 400 days need.
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    constexpr int32_t kDays = 400;
    const rlim_t soft = rlim_t(lowest) + 100;
    // The soft limit can be raised no further than the hard one, so that must have room for the
    // 400 days and 256 to spare; otherwise the test says nothing and is skipped.
    if (DescriptorLimit::Now().rlim_max < soft + kDays + 256)
        GTEST_SKIP() << "the hard limit of open descriptors is too low to stage the days";
    const DescriptorLimit limit(soft);
    ASSERT_TRUE(limit.Set());
    DayLogRewrite set(QStringLiteral("LOG"));
    for (int32_t d = kDay; d < kDay + kDays; ++d)
        ASSERT_EQ(set.Stage(d), 0) << "day " << d - kDay << " of " << kDays;
    EXPECT_EQ(DescriptorLimit::Now().rlim_cur, DescriptorLimit::Now().rlim_max);
    set.Discard();
    // None of the 400 days had a file, so once the lock-holding files are gone the folder must be
    // empty.
    EXPECT_TRUE(QDir(testsupport::TestPath(QStringLiteral("station/LOGS"))).isEmpty());
}

TEST_F(DayLogRewriteTest, RemovesDaysAndReportsDaysItCouldNotReplace)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
    WriteFile(LocalDayPath(kDay + 1), Hour(kDay + 1, 6, 1));
    DayLogRewrite set(QStringLiteral("LOG"));
    ASSERT_EQ(set.Stage(kDay), 0);
    ASSERT_EQ(set.Stage(kDay + 1), 0);
    set.SetRemove(kDay, true);
    set.Entries(kDay + 1) = Hour(kDay + 1, 9, 1);
    // A folder in the day file's place cannot be renamed over.
    const QString blocked = LocalDayPath(kDay + 1);
    QFile::remove(blocked);
    // The x inside keeps the folder from being empty as well.
    ASSERT_TRUE(QDir().mkpath(blocked + "/x"));
    // One day that fails does not hold back or undo the others: false means that at least one is
    // listed in Failures(), while the first day's removal stands.
    EXPECT_FALSE(set.Commit());
    EXPECT_FALSE(QFileInfo::exists(LocalDayPath(kDay)));
    // A removed day counts as replaced.
    EXPECT_EQ(set.Replaced(), std::vector<int32_t>{kDay});
    EXPECT_EQ(set.Failures(), std::vector<int32_t>{kDay + 1});
    // Runs parallel to Failures(): the same index names the day there and its error here.
    EXPECT_EQ(set.FailureErrors(), std::vector<int32_t>{vbrt::errPathFileAccess}); // a folder in the way
    ASSERT_EQ(set.LeftBeside().size(), 1u);
    // The new entries of the day that failed are not lost: their staged file stays, and LeftBeside
    // gives its path.
    EXPECT_EQ(Shape(ReadFile(set.LeftBeside()[0])), "98@9:0 7@9:901");
}

// A day staged from the open a viewer holds: the same open, its lock made exclusive, then given back.
class HeldDayTest : public DayLogTest {
protected:
    // The open holds the shared lock: another shared open gets in, an exclusive one does not.
    static void ExpectShared(int32_t day)
    {
        // Both checks are needed: the refused exclusive open shows that some lock is held, the
        // admitted shared one that it is not exclusive. The opens end with this function and leave
        // no lock behind.
        RecordFile other;
        EXPECT_EQ(other.Open(DayPath(day), 256, RecordSharing::Exclusive), vbrt::errPermissionDenied);
        EXPECT_EQ(other.Open(DayPath(day), 256, RecordSharing::Shared, true), 0);
    }
};

TEST_F(HeldDayTest, CommittedOrDiscardedTheHolderGetsTheDayBackShared)
{
    struct Case {
        const char* name;
        bool prepared;
        bool commit;
        const char* after;
    };
    const Case cases[] = {
        {"committed", false, true, "98@9:0 7@9:901 7@9:902"},
        {"committed through a journal", true, true, "98@9:0 7@9:901 7@9:902"},
        {"discarded", false, false, "98@6:0 7@6:601"},
        {"prepared and discarded", true, false, "98@6:0 7@6:601"},
    };
    const QString folder = QFileInfo(LocalDayPath(kDay)).absolutePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
        // Declared outside the inner block because it must outlive the set, which puts the open
        // back into it.
        RecordFile viewer;
        ASSERT_EQ(viewer.Open(DayPath(kDay), 256, RecordSharing::Shared), 0);
        {
            DayLogJournal journal;
            DayLogRewrite set(kLogKind);
            ASSERT_EQ(set.StageHeld(kDay, viewer), 0);
            EXPECT_FALSE(viewer.IsOpen()); // the set has it
            EXPECT_EQ(Shape(set.Read(kDay).Entries), "98@6:0 7@6:601");
            // Exclusive now: not even a shared open gets in.
            RecordFile other;
            EXPECT_EQ(other.Open(DayPath(kDay), 256, RecordSharing::Shared, true), vbrt::errPermissionDenied);
            set.Entries(kDay) = Hour(kDay, 9, 2);
            if (c.prepared) {
                ASSERT_EQ(journal.Begin(folder, JournalKind::Edit, {kDay, 0}, {kDay, 0}), 0);
                ASSERT_EQ(set.Prepare(journal), 0);
            }
            if (c.commit)
                EXPECT_TRUE(set.Commit());
            else
                set.Discard();
            if (c.prepared)
                journal.Remove();
        }
        ASSERT_TRUE(viewer.IsOpen());
        EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), c.after);
        std::vector<LogEntry> seen;
        // Read through the viewer's own open on purpose. After a rename, a descriptor of the
        // replaced file would still show the old records, so this proves that the holder was given
        // an open of the new one.
        for (int64_t r = 1; r <= viewer.RecordCount(); ++r)
            seen.push_back(LogEntry::Decode(viewer.Read(r).constData(), LogEntry::kSize));
        EXPECT_EQ(Shape(seen), c.after); // the holder's open is of the day file as it now is
        ExpectShared(kDay);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"040315.LOG"});
        // And it can be staged from again.
        DayLogRewrite again(kLogKind);
        // This set goes before viewer does at the end of the pass, so its destructor still has a
        // holder to give the day back to.
        EXPECT_EQ(again.StageHeld(kDay, viewer), 0);
    }
}

TEST_F(HeldDayTest, AnotherOpenOfTheDayRefusesTheStageAndLeavesTheHolderAsItWas)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
    RecordFile viewer;
    ASSERT_EQ(viewer.Open(DayPath(kDay), 256, RecordSharing::Shared), 0);
    RecordFile second;
    ASSERT_EQ(second.Open(DayPath(kDay), 256, RecordSharing::Shared), 0);
    DayLogRewrite set(kLogKind);
    // The shared lock cannot become exclusive while second shares it, so the stage fails and the
    // viewer keeps its open.
    EXPECT_EQ(set.StageHeld(kDay, viewer), vbrt::errPermissionDenied);
    EXPECT_FALSE(set.IsStaged(kDay));
    ASSERT_TRUE(viewer.IsOpen());
    // Closed first, since its own shared lock would refuse the exclusive open too and hide whether
    // the viewer still has one.
    second.Close();
    ExpectShared(kDay);
    // An open of another day's file is no holder of this one.
    WriteFile(LocalDayPath(kDay + 1), Hour(kDay + 1, 6, 1));
    RecordFile elsewhere;
    ASSERT_EQ(elsewhere.Open(DayPath(kDay + 1), 256, RecordSharing::Shared), 0);
    // The open is checked against the day asked for; a mismatch is refused with an error of its
    // own and the open stays with its owner.
    EXPECT_EQ(set.StageHeld(kDay, elsewhere), vbrt::errBadFileName);
    EXPECT_TRUE(elsewhere.IsOpen());
    EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601");
}

} // namespace
