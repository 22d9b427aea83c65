// The day-log journal: what it says survives its text, a stopped writer's journal is settled
// forward or back (and again, when the settling itself stopped), a live writer's is left alone,
// and a journal can touch no file outside its own folder.

#include "DayLogTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/scheduling/DayLogJournal.h"

#include <QFileInfo>

using namespace daylogtest;
using namespace Sonavel_LogFiles;

namespace {

class DayLogJournalTest : public DayLogTest {
protected:
    QString folder;
    std::shared_ptr<RecordingActivityHistory> history = std::make_shared<RecordingActivityHistory>();

    void SetUp() override
    {
        DayLogTest::SetUp();
        folder = testsupport::TestPath(QStringLiteral("station/LOGS"));
        State().DirectoryHistory = history;
    }
    QString At(const QString& name) const { return folder + QLatin1Char('/') + name; }
    void Put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(At(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray Bytes(const QString& name) const
    {
        QFile f(At(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool Exists(const QString& name) const { return QFileInfo::exists(At(name)); }
    QStringList Files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // A journal left by a writer that stopped after writing its staged files: day 1 replaced,
    // day 2 removed, day 3 created only to hold its lock, a tested-item file that had a part
    // record and one that did not exist.
    QString LeaveStoppedWriter(JournalKind kind = JournalKind::Run)
    {
        Put("040315.LOG", "old day one");
        Put("040316.LOG", "old day two");
        Put("040315.TIL", QByteArray(672, 'a') + "part");
        DayLogJournal journal;
        EXPECT_EQ(journal.Begin(folder, kind, {kDay, 0}, {kDay + 2, 86399}), 0);
        journal.Contents().Created << "040317.LOG";
        journal.AddTestedItemFile("040315.TIL", 672);
        journal.AddTestedItemFile("040316.TIL", 672);
        EXPECT_EQ(journal.Write(), 0);
        Put("040317.LOG", "");
        const QString staged = journal.StagedNameOf("040315.LOG");
        Put(staged, "new day one");
        journal.Contents().Changes = {{staged, "040315.LOG"}, {QString(), "040316.LOG"}};
        EXPECT_EQ(journal.Write(), 0);
        // What the run appended to the tested items before it stopped.
        Put("040315.TIL", QByteArray(672, 'a') + QByteArray(672 * 2, 'b'));
        Put("040316.TIL", QByteArray(672, 'c'));
        QString id = journal.Id();
        journal.Release();
        return id;
    }
};

TEST_F(DayLogJournalTest, TheTextSaysWhatTheJournalHeld)
{
    JournalContents c;
    c.Id = QStringLiteral("774DEC8E-9296-4FA7-8588-2B554765F09C");
    c.Kind = JournalKind::Unschedule;
    c.RangeStart = {46376, 3600};
    c.RangeEnd = {46377, 86399};
    c.Created << "261220.LOG";
    c.TestedItems = {{"261220.TIL", -1, {}}, {"261221 x.TIL", 700, QByteArray("\x00\x01zz", 4)}};
    c.Changes = {{"261220.LOG.N.NEW", "261220.LOG"}, {QString(), "261221.IFL"}};
    c.Committed = true;
    JournalContents back;
    ASSERT_TRUE(JournalContents::Parse(c.Text(), back));
    EXPECT_EQ(back.Text(), c.Text());
    EXPECT_EQ(back.TestedItems[1].Name, "261221 x.TIL");
    EXPECT_EQ(back.TestedItems[1].Tail, QByteArray("\x00\x01zz", 4));
    EXPECT_TRUE(back.Committed);

    // A text cut short, or naming anything but a plain file name of the folder, is no journal.
    const QByteArray whole = c.Text();
    struct Bad {
        const char* what;
        QByteArray text;
    } bads[] = {
        {"cut before its end", whole.left(whole.size() - 4)},
        {"a folder above", QByteArray(whole).replace("261221.IFL", "..%2F..%2Fetc%2Fpasswd")},
        {"an absolute path", QByteArray(whole).replace("261221.IFL", "%2Fetc%2Fpasswd")},
        {"a Windows folder", QByteArray(whole).replace("261221.IFL", "x%5Cy")},
        {"the folder itself", QByteArray(whole).replace("261221.IFL", "..")},
        {"an unknown line", QByteArray(whole).replace("END", "RUN rm\nEND")},
        {"no id", QByteArray(whole).replace("ID 774DEC8E-9296-4FA7-8588-2B554765F09C", "ID x")},
    };
    for (const Bad& bad : bads) {
        JournalContents parsed;
        EXPECT_FALSE(JournalContents::Parse(bad.text, parsed)) << bad.what;
    }
}

TEST_F(DayLogJournalTest, AStoppedWritersJournalRollsBackUnlessItWasCommitted)
{
    struct Case {
        const char* what;
        bool committed;
    } cases[] = {{"not committed", false}, {"committed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        history->Entries.clear();
        const QString id = LeaveStoppedWriter();
        const JournalSettling settled = SettleJournals(folder, c.committed ? id : QStringLiteral("other"));
        EXPECT_TRUE(settled.Problems.isEmpty()) << settled.Problems.join('\n').toStdString();
        EXPECT_EQ(settled.Forward, c.committed ? 1 : 0);
        EXPECT_EQ(settled.Back, c.committed ? 0 : 1);
        if (c.committed) {
            EXPECT_EQ(Bytes("040315.LOG"), "new day one");
            EXPECT_FALSE(Exists("040316.LOG"));
            // What the run wrote into the tested items stays with it.
            EXPECT_EQ(Bytes("040315.TIL").size(), 672 * 3);
            EXPECT_TRUE(Exists("040316.TIL"));
        } else {
            EXPECT_EQ(Bytes("040315.LOG"), "old day one");
            EXPECT_EQ(Bytes("040316.LOG"), "old day two");
            // Cut back to its bytes before the run, its part record included.
            EXPECT_EQ(Bytes("040315.TIL"), QByteArray(672, 'a') + "part");
            EXPECT_FALSE(Exists("040316.TIL"));
        }
        // No journal, staged or lock-holding file is left either way.
        for (const QString& name : Files()) {
            EXPECT_FALSE(name.endsWith(".JNL") || name.endsWith(".JNW") || name.endsWith(".NEW")) << name.toStdString();
        }
        EXPECT_FALSE(Exists("040317.LOG"));
        ASSERT_EQ(history->Entries.size(), 1u);
        EXPECT_EQ(history->Entries[0].ActionCode, 101);
        EXPECT_EQ(history->Entries[0].Result, c.committed ? 1 : 0);
    }
}

TEST_F(DayLogJournalTest, ASettlingThatStoppedIsFinishedByTheNextOne)
{
    const QString id = LeaveStoppedWriter(JournalKind::Unschedule);
    // Half of a roll-back done by hand: the staged file gone, the tested items cut back.
    JournalContents contents;
    QFile text(At(id + ".JNL"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    ASSERT_TRUE(JournalContents::Parse(text.readAll(), contents));
    RollBackJournal(folder, contents, false);
    RollBackJournal(folder, contents, false);
    EXPECT_EQ(Bytes("040315.TIL"), QByteArray(672, 'a') + "part");
    const JournalSettling settled = SettleJournals(folder, QString());
    EXPECT_EQ(settled.Back, 1);
    EXPECT_EQ(Bytes("040315.LOG"), "old day one");
    EXPECT_EQ(Bytes("040315.TIL"), QByteArray(672, 'a') + "part");
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionCode, 102);
    // Nothing is left for a third settling.
    EXPECT_EQ(SettleJournals(folder, QString()).Back, 0);
}

TEST_F(DayLogJournalTest, ALiveWritersJournalIsLeftAlone)
{
    DayLogJournal journal;
    ASSERT_EQ(journal.Begin(folder, JournalKind::Edit, {kDay, 0}, {kDay, 0}), 0);
    journal.Contents().Created << "040315.LOG";
    ASSERT_EQ(journal.Write(), 0);
    Put("040315.LOG", "");
    const JournalSettling settled = SettleJournals(folder, QString());
    EXPECT_EQ(settled.Back + settled.Forward, 0);
    EXPECT_TRUE(Exists(journal.Id() + ".JNL"));
    EXPECT_TRUE(Exists("040315.LOG"));
    journal.Remove();
    EXPECT_FALSE(Exists(journal.Id() + ".JNL"));
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(DayLogJournalTest, ADayThatCannotBePutInPlaceKeepsTheJournalMarkedCommitted)
{
    const QString id = LeaveStoppedWriter();
    // A folder in the day file's place cannot be renamed over.
    QFile::remove(At("040315.LOG"));
    ASSERT_TRUE(QDir().mkpath(At("040315.LOG/x")));
    const JournalSettling first = SettleJournals(folder, id);
    ASSERT_EQ(first.Problems.size(), 1);
    EXPECT_TRUE(first.Problems[0].contains(At("040315.LOG"))) << first.Problems[0].toStdString();
    EXPECT_TRUE(first.Unsettled.contains("040315.LOG"));
    EXPECT_TRUE(Exists(id + ".JNL"));
    EXPECT_TRUE(history->Entries.empty());

    // Another writer's commit since does not turn it back; once the way is clear it goes in place.
    ASSERT_TRUE(QDir(At("040315.LOG")).removeRecursively());
    const JournalSettling second = SettleJournals(folder, QStringLiteral("a later writer"));
    EXPECT_EQ(second.Forward, 1);
    EXPECT_EQ(Bytes("040315.LOG"), "new day one");
    EXPECT_FALSE(Exists(id + ".JNL"));
}

TEST_F(DayLogJournalTest, OnlyJournalsNamingTheDayAreSettledForIt)
{
    LeaveStoppedWriter();
    EXPECT_EQ(SettleJournals(folder, QString(), {"040320.LOG"}).Back, 0);
    EXPECT_EQ(SettleJournals(folder, QString(), {"040317.log"}).Back, 1);
}

TEST_F(DayLogJournalTest, AStagedDayIsSettledBeforeItIsRead)
{
    const QString id = LeaveStoppedWriter();
    DayLogRewrite set(kLogKind);
    // The stopped writer named the day: it is rolled back first, so the stage reads the old day.
    ASSERT_EQ(set.Stage(kDay + 1), 0);
    EXPECT_FALSE(Exists(id + ".JNL"));
    EXPECT_EQ(set.Read(kDay + 1).Entries.size(), 0u);
    EXPECT_EQ(Bytes("040316.LOG"), "old day two");
}

TEST_F(DayLogJournalTest, APreparedSetRenamesItsDaysOnlyWhenCommitted)
{
    WriteFile(LocalDayPath(kDay), Hour(kDay, 6, 1));
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        DayLogJournal journal;
        ASSERT_EQ(journal.Begin(folder, JournalKind::Edit, {kDay, 0}, {kDay, 0}), 0);
        DayLogRewrite set(kLogKind);
        ASSERT_EQ(set.Stage(kDay), 0);
        set.Entries(kDay) = Hour(kDay, 9, 2);
        ASSERT_EQ(set.Prepare(journal), 0);
        const QString staged = journal.StagedNameOf("040315.LOG");
        EXPECT_EQ(Shape(ReadFile(At(staged))), "98@9:0 7@9:901 7@9:902");
        EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601");
        if (commit) {
            EXPECT_TRUE(set.Commit());
            EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@9:0 7@9:901 7@9:902");
        } else {
            set.Discard();
            EXPECT_EQ(Shape(ReadFile(LocalDayPath(kDay))), "98@6:0 7@6:601");
        }
        EXPECT_FALSE(Exists(staged));
        journal.Remove();
    }
}

} // namespace
