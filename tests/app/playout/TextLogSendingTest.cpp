#include "app/playout/TextLogAdapter.h"
#include "app/playout/clsGeneric.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/FileNumbers.h"
#include "platform/vbrt/OleDate.h"

#include "tests/app/playout/TextLogTestSupport.h"
#include "tests/support/ChildWriter.h"

#include <QDirIterator>
#include <QLabel>

namespace {

using namespace textlogtest;

// A writer that shows what the send hands it: one line per entry "hh kind number @offset", where
// offset is the running time within the hour before the entry's extro is added.
class TracingAdapter : public TextLogAdapter {
public:
    TracingAdapter() { SetLogSettings(TextLogDefaultSettings(".TXT", "yymmdd")); }
    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override { return std::make_shared<TracingAdapter>(); }
    QString HumanName() const override { return "Tracer"; }
    QString ShortName() const override { return "Tracer"; }

    bool LogRemoveFromPlayout(double dStart, double dEnd, QString& mask) override
    {
        removals << QString("%1 %2 %3").arg(dStart, 0, 'f', 5).arg(dEnd, 0, 'f', 5).arg(mask.count('Y'));
        return true;
    }
    // Items whose reference starts with "I" have the extro 100.
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& ref, enHDItemType, bool) override
    {
        if (!ref.startsWith('I'))
            return nullptr;
        auto item = std::make_shared<clsHardDiskItem>();
        item->TotalLength = 1;
        item->Extro = 100;
        return item;
    }

    QStringList removals;
    QStringList tasks;

protected:
    QString CartChunkSystemWord() const override { return "Tracer"; }
    void WriteLogEntry(TextLogEntry& entry, TextLogSend& send) override
    {
        if (ProgressWindow())
            tasks << ProgressWindow()->lblCurrentTask->text();
        if (entry.Entry.Kind == 98) {
            send.RunningTime = float(send.Hour) * 3600.0f;
            send.WriteLine(QString("hour %1").arg(send.Hour, 2, 10, QChar('0')));
            return;
        }
        if (entry.Entry.Kind == 9) // no line
            return;
        entry.AudioReference = entry.HDReference;
        entry.Line = QString("%1 %2 %3 @%4")
                         .arg(send.Hour, 2, 10, QChar('0'))
                         .arg(entry.Entry.Kind)
                         .arg(entry.Entry.Number)
                         .arg(send.RunningTime - float(send.Hour) * 3600.0f);
        entry.YieldsLine = true;
    }
};

// Hour Start plus two songs of 60 seconds (numbers hour*100 + 1, + 2).
std::vector<LogEntry> hourBlock(int32_t day, int hour)
{
    std::vector<LogEntry> block{HourStart(day, hour)};
    for (int n = 1; n <= 2; ++n) {
        LogEntry e = Entry(day, hour, 7, hour * 100 + n, "S");
        e.Length = 60;
        block.push_back(e);
    }
    return block;
}

std::vector<LogEntry> hours(int32_t day, std::initializer_list<int> list)
{
    std::vector<LogEntry> all;
    for (int h : list) {
        const auto b = hourBlock(day, h);
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

QStringList hoursOf(const QStringList& lines)
{
    QStringList result;
    for (const QString& l : lines)
        if (l.startsWith("hour "))
            result << l.mid(5);
    return result;
}

class TextLogSendingTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        adapter.SetLogSettings(Settings("T", "yymmdd", ".TXT"));
        ASSERT_TRUE(adapter.BeginUpdate());
    }
    void TearDown() override
    {
        adapter.FinishUpdate();
        StationTest::TearDown();
    }
    bool Send(double from, double to, QString& mask) { return adapter.LogSendToPlayout(from, to, mask); }
    QStringList Day(int32_t day)
    {
        return ReadLines(OutPath(Sonavel_LogFiles::DayLogFileName(day, "TXT").prepend("T")));
    }

    TracingAdapter adapter;
};

} // namespace

TEST_F(TextLogSendingTest, ARangeSendsWholeSelectedHoursInOrder)
{
    WriteDayLog(kDay, hours(kDay, {5, 6, 7, 8, 9, 10}));
    QString mask = AllHours();
    ASSERT_TRUE(Send(At(kDay, 6, 30), At(kDay, 9, 10), mask));
    const QStringList lines = Day(kDay);
    EXPECT_EQ(hoursOf(lines), (QStringList{"06", "07", "08", "09"}));
    // Every entry of the hour, its Hour Start first; the running time moves by each extro.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"hour 06", "06 7 601 @0", "06 7 602 @60"}));
    EXPECT_EQ(mask, AllHours());
    EXPECT_EQ(adapter.ProgressWindow()->lblCurrentTask->text(), "Closing Tracer Log...");
    EXPECT_EQ(adapter.ProgressWindow()->progOverallProcess->Value(), 100.0f);
    EXPECT_TRUE(adapter.tasks.contains("Sending to Tracer"));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(TextLogSendingTest, TheMaskSelectsHoursAndComesBackWithTheHoursWritten)
{
    // Hour 8 is missing from the middle of the log and found again from its start; the log ends
    // with hour 10, so 11 is not looked for.
    WriteDayLog(kDay, hours(kDay, {6, 7, 9, 10}));
    const int16_t base = GeneralFunctions::GetHourOfWeek(kDay, 0);
    QString mask = AllHours();
    mask[base + 7] = ' ';
    mask[base + 9] = '*'; // any character but a blank selects
    ASSERT_TRUE(Send(At(kDay, 6), At(kDay, 11, 59, 59), mask));
    EXPECT_EQ(hoursOf(Day(kDay)), (QStringList{"06", "09", "10"}));
    // Hours 8 and 11 were selected but not written; 7 was not selected; hours outside the range stay.
    EXPECT_EQ(mask.mid(base + 6, 6), "Y  *Y ");
    EXPECT_EQ(mask.mid(base, 6), "YYYYYY");
}

TEST_F(TextLogSendingTest, APartialSendKeepsTheHoursSentBefore)
{
    WriteDayLog(kDay, hours(kDay, {6, 7, 8, 9}));
    // Hours 8 and 9 were sent before (5) and reconciled (8); hour 7 is only scheduled.
    QString mask = AllHours();
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 7 * 3600.0f}, {kDay, 9 * 3600.0f}, mask, 0, 1));
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 8 * 3600.0f}, {kDay, 9 * 3600.0f}, mask, 1, 5));
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 9 * 3600.0f}, {kDay, 9 * 3600.0f}, mask, 5, 8));
    ASSERT_TRUE(Send(At(kDay, 6), At(kDay, 6, 59, 59), mask));
    EXPECT_EQ(hoursOf(Day(kDay)), (QStringList{"06", "08", "09"}));

    // A send of a day with no hour selected and none sent before empties its file.
    WriteDayLog(kDay + 1, hours(kDay + 1, {6}));
    dbtest::WriteAll(OutPath("T040114.TXT"), "old\r\n");
    QString none(168, ' ');
    ASSERT_TRUE(Send(At(kDay + 1, 0), At(kDay + 1, 23, 59, 59), none));
    EXPECT_EQ(dbtest::ReadAll(OutPath("T040114.TXT")), QByteArray());
}

TEST_F(TextLogSendingTest, DaysWithoutALogLeaveTheirFilesAlone)
{
    // 14 January has no log, 15 January an empty one, 16 January a part record only.
    WriteDayLog(kDay, hours(kDay, {0}));
    WriteDayLog(kDay + 2, {});
    dbtest::WriteAll(LogPath(kDay + 3), QByteArray(100, 'x'));
    for (int d = 1; d <= 3; ++d)
        dbtest::WriteAll(OutPath(QString("T0401%1.TXT").arg(13 + d)), "old\r\n");
    QString mask = AllHours();
    ASSERT_TRUE(Send(At(kDay, 0), At(kDay + 3, 23, 59, 59), mask));
    EXPECT_EQ(hoursOf(Day(kDay)), QStringList{"00"});
    for (int d = 1; d <= 3; ++d)
        EXPECT_EQ(dbtest::ReadAll(OutPath(QString("T0401%1.TXT").arg(13 + d))), "old\r\n") << d;
    // Their hours were not sent.
    const int16_t h = GeneralFunctions::GetHourOfWeek(kDay + 1, 0);
    EXPECT_EQ(mask.mid(h, 3 * 24), QString(3 * 24, ' '));
    // The folder holds the files and nothing left over.
    EXPECT_EQ(dbtest::FolderEntries(outFolder),
              (QStringList{"T040113.TXT", "T040114.TXT", "T040115.TXT", "T040116.TXT"}));
}

TEST_F(TextLogSendingTest, TheLastHourRunsToTheEndOfTheLogAndAnItemGivesItsExtro)
{
    std::vector<LogEntry> log = hours(kDay, {22});
    LogEntry show = Entry(kDay, 22, 9); // yields no line, still moves the time
    show.Length = 7;
    LogEntry item = Entry(kDay, 22, 2, 0, "I1"); // its extro comes from the item (100)
    item.Length = 5;
    log.push_back(show);
    log.push_back(item);
    log.push_back(Entry(kDay, 22, 2, 0, "C9"));
    WriteDayLog(kDay, log);
    QString mask = AllHours();
    ASSERT_TRUE(Send(At(kDay, 22), At(kDay, 23, 59, 59), mask));
    EXPECT_EQ(Day(kDay), (QStringList{"hour 22", "22 7 2201 @0", "22 7 2202 @60", "22 2 0 @127", "22 2 0 @227"}));
}

TEST_F(TextLogSendingTest, ExpiryHandsOldLogsToTheAdaptersRemoval)
{
    WriteDayLog(kDay, hours(kDay, {0}));
    vbrt::SetClock([] { return QDateTime(QDate(2004, 1, 10), QTime(15, 0)); });
    struct Case {
        QString settings;
        QStringList removals;
    };
    const Case cases[] = {
        {"AutoPurgePlayoutLogs=1 PurgePlayoutLogsDays=5", {"36526.00000 37990.99999 168"}}, // up to 4 January 23:59:59
        {"AutoPurgePlayoutLogs=1 PurgePlayoutLogsDays=2.5", {"36526.00000 37993.99999 168"}}, // a half to the even day
        {"AutoPurgePlayoutLogs=1", {}},
        {"AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5", {}},
        {"AutoPurgePlayoutLogs=1 PurgePlayoutLogsDays=0", {}},
    };
    for (const Case& c : cases) {
        adapter.removals.clear();
        adapter.SetLogSettings(Settings("T", "yymmdd", ".TXT") + " " + c.settings);
        QString mask = AllHours();
        EXPECT_TRUE(Send(At(kDay, 0), At(kDay, 0, 59, 59), mask));
        EXPECT_EQ(adapter.removals, c.removals) << c.settings.toStdString();
    }
}

TEST_F(TextLogSendingTest, FileFailuresStopTheSendWithAReport)
{
    WriteDayLog(kDay, hours(kDay, {0}));
    WriteDayLog(kDay + 1, hours(kDay + 1, {0}));
    QString mask = AllHours();

    // The second day's log is held by another open: the first day stays written.
    {
        const int number = vbrt::FreeFile();
        vbrt::Open(LogPath(kDay + 1), vbrt::OpenMode::Random, number, vbrt::OpenAccess::ReadWrite, 256,
                   vbrt::OpenLock::LockReadWrite);
        EXPECT_FALSE(Send(At(kDay, 0), At(kDay + 1, 23, 59, 59), mask));
        vbrt::Close(number);
    }
    EXPECT_EQ(hoursOf(Day(kDay)), QStringList{"00"});
    QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        dbtest::IsReport(boxes[0], "opening the Log file : " + Sonavel_LogFiles::GetLogFilePath(kDay + 1, "LOG"), 70))
        << boxes[0].toStdString();

    // The output folder is a file: the new file cannot be begun.
    QDir(outFolder).removeRecursively();
    dbtest::WriteAll(outFolder, "x");
    EXPECT_FALSE(Send(At(kDay, 0), At(kDay, 23, 59, 59), mask));
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith("There was a problem opening the new output Log file : " + outFolder + "\\T040113.TXT"))
        << boxes[0].toStdString();
    EXPECT_EQ(mask.mid(GeneralFunctions::GetHourOfWeek(kDay, 0), 24), QString(24, ' '));
}

// A send killed while it wrote a day leaves that day's temporary in the playout folder; the next
// send removes it before it writes there, and leaves the temporary of a writer that still runs.
TEST_F(TextLogSendingTest, TheNextSendRemovesWhatAKilledSendLeftButNoLiveWritersFile)
{
    WriteDayLog(kDay, hours(kDay, {0}));
    ASSERT_TRUE(QDir().mkpath(outFolder));
    testsupport::ChildWriter killed(OutPath("T040113.TXT"));
    killed.Kill();
    testsupport::ChildWriter live(OutPath("T040120.TXT"));
    ASSERT_TRUE(QFileInfo::exists(killed.Temporary()));

    QString mask = AllHours();
    ASSERT_TRUE(Send(At(kDay, 0), At(kDay, 23, 59, 59), mask));
    EXPECT_EQ(hoursOf(Day(kDay)), QStringList{"00"});
    EXPECT_FALSE(QFileInfo::exists(killed.Temporary()));
    const auto temporaries = [this] {
        return QDir(outFolder).entryList({".~*"}, QDir::Files | QDir::Hidden).join(' ').toStdString();
    };
    EXPECT_EQ(temporaries(), QFileInfo(live.Temporary()).fileName().toStdString());
    EXPECT_TRUE(live.Finish());
    EXPECT_EQ(temporaries(), "");
}

TEST_F(TextLogSendingTest, ABadFileNameSettingWritesNothing)
{
    WriteDayLog(kDay, hours(kDay, {0}));
    struct Case {
        QString settings;
        QString key;
    };
    const Case cases[] = {
        {Settings("..\\..\\escape"), "Prefix"},
        {Settings("", "yy/mm/dd"), "Format"},
        {Settings("", "yymmdd", ".LOG\\..\\x"), "Suffix"},
        {"Prefix=\"G\" Format=\"yymmdd\" Suffix=\".LOG\"", "Path"},
    };
    for (const Case& c : cases) {
        adapter.SetLogSettings(c.settings);
        QString mask = AllHours();
        EXPECT_FALSE(Send(At(kDay, 0), At(kDay, 23, 59, 59), mask));
        const QStringList boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains("the " + c.key + " setting")) << boxes[0].toStdString();
    }
    EXPECT_TRUE(dbtest::FolderEntries(outFolder).isEmpty());
    EXPECT_TRUE(dbtest::FolderEntries(testsupport::TestFolder()).filter("escape").isEmpty());
}

TEST_F(TextLogSendingTest, TheProgressBarMovesDayByDay)
{
    // Each day's share is 50; hour 23 of the first day reaches the second day's start.
    std::vector<float> seen;
    WriteDayLog(kDay, hours(kDay, {0, 23}));
    WriteDayLog(kDay + 1, hours(kDay + 1, {0}));
    const PercentBar* overall = adapter.ProgressWindow()->progOverallProcess;
    // The progress window outlives this test's locals: `context`, made after `seen`, ends the connection first.
    const QObject context;
    QObject::connect(overall, &QProgressBar::valueChanged, &context, [&] {
        seen.push_back(overall->Value()); // clazy:exclude=lambda-in-connect `context` goes before `seen`
    });
    QString mask = AllHours();
    ASSERT_TRUE(Send(At(kDay, 0), At(kDay + 1, 23, 59, 59), mask));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100.0f);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 50.0f), seen.end());
}

namespace {

// A writer building its own day body: "<day>:" then the kinds of the entries handed to it, the
// hours' lines never written.
class BodyAdapter : public TracingAdapter {
public:
    QStringList begun;

protected:
    void BeginDay(TextLogSend& send) override
    {
        begun << QString("%1 %2").arg(send.Day).arg(send.Lines().size());
        m_body = QString::number(send.Day).toLatin1() + ":";
    }
    void WriteLogEntry(TextLogEntry& entry, TextLogSend&) override
    {
        m_body +=
            " " + QByteArray::number(entry.Entry.Kind) + "/" + QByteArray::number(entry.Entry.Hour.seconds / 3600);
    }
    QByteArray DayBody(const TextLogSend& send) override { return m_body + "|" + send.Lines().toLatin1(); }

private:
    QByteArray m_body;
};

} // namespace

TEST_F(TextLogSendingTest, AWriterMayBuildTheDaysBodyItself)
{
    BodyAdapter body;
    body.SetLogSettings(Settings("B", "yymmdd", ".XML"));
    ASSERT_TRUE(body.BeginUpdate());
    WriteDayLog(kDay, hours(kDay, {6, 7, 8}));
    WriteDayLog(kDay + 1, hours(kDay + 1, {6}));
    // Hour 8 of the first day was sent before and stays in the day's body.
    QString mask = AllHours();
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 8 * 3600.0f}, {kDay, 8 * 3600.0f}, mask, 0, 5));
    const int16_t base = GeneralFunctions::GetHourOfWeek(kDay, 0);
    mask[base + 7] = ' ';
    mask[base + 8] = ' ';
    ASSERT_TRUE(body.LogSendToPlayout(At(kDay, 6), At(kDay + 1, 6, 59, 59), mask));
    body.FinishUpdate();
    EXPECT_EQ(body.begun, (QStringList{QString("%1 0").arg(kDay), QString("%1 0").arg(kDay + 1)}));
    EXPECT_EQ(dbtest::ReadAll(OutPath("B040113.XML")), QByteArray("37999: 98/6 7/6 7/6 98/8 7/8 7/8|"));
    EXPECT_EQ(dbtest::ReadAll(OutPath("B040114.XML")), QByteArray("38000: 98/6 7/6 7/6|"));
    EXPECT_EQ(dbtest::FolderEntries(outFolder), (QStringList{"B040113.XML", "B040114.XML"}));
}

namespace {

// Sends of the generic adapter from a working folder three levels inside the test's folder, so
// that a folder taken against it would still be made inside the test's folder. Drive C and D and
// the share \\server\share are mapped into the test's folder.
class FolderPathSendTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        for (const char* folder : {"drives/c", "drives/d", "shares/share", "w1/w2/work"})
            ASSERT_TRUE(QDir().mkpath(testsupport::TestPath(folder)));
        ASSERT_TRUE(paths::SetDriveFolder("C", testsupport::TestPath("drives/c")));
        ASSERT_TRUE(paths::SetDriveFolder("D", testsupport::TestPath("drives/d")));
        ASSERT_TRUE(paths::SetDriveFolder("\\\\server\\share", testsupport::TestPath("shares/share")));
        ASSERT_TRUE(QDir::setCurrent(testsupport::TestPath("w1/w2/work")));
        WriteDayLog(kDay, {HourStart(kDay, 7, "CLK1"), Entry(kDay, 7, 2, 0, "C1234")});
    }
    void TearDown() override
    {
        QDir::setCurrent(testsupport::TestFolder());
        StationTest::TearDown();
    }

    // Every folder and file inside the test's folder but the debug trace's, by relative path.
    static QStringList tree()
    {
        const QDir root(testsupport::TestFolder());
        QStringList entries;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = root.relativeFilePath(it.next());
            if (entry != "debug" && !entry.startsWith("debug/"))
                entries << entry;
        }
        entries.sort();
        return entries;
    }

    // A whole send of the day (BeginUpdate, LogSendToPlayout, FinishUpdate) with this Path.
    bool send(const QString& path)
    {
        clsGeneric generic;
        generic.SetLogSettings("Path=\"" + path + "\" Prefix=\"G\" Format=\"yymmdd\" Suffix=\".LOG\" ");
        if (!generic.BeginUpdate())
            return false;
        QString mask = AllHours();
        const bool sent = generic.LogSendToPlayout(At(kDay, 0), At(kDay, 23, 59, 59), mask);
        generic.FinishUpdate();
        return sent;
    }
};

} // namespace

TEST_F(FolderPathSendTest, APathNotNamedInFullWritesAndMakesNothing)
{
    struct Case {
        QString path;
        QString why;
    };
    const Case cases[] = {
        {"logs", "must name its folder in full"},
        {"C:logs", "must name its folder in full"},
        {"../x", "must name its folder in full"},
        {".\\x", "must name its folder in full"},
        {"../../esc-rel", "must name its folder in full"},
        {"..\\..\\esc-rel\\deeper", "must name its folder in full"},
        {"", "names no folder"},
    };
    const QStringList before = tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_FALSE(send(c.path));
        const QStringList boxes = Boxes();
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.value(0).contains("the Path setting " + c.why)) << boxes.value(0).toStdString();
        EXPECT_EQ(tree(), before);
    }
    EXPECT_EQ(QDir::currentPath(), testsupport::TestPath("w1/w2/work"));
}

TEST_F(FolderPathSendTest, APathNamedInFullWritesOnlyInItsFolder)
{
    struct Case {
        QString path;
        QString folder; // inside the test's folder
        QStringList made;
    };
    const Case cases[] = {
        {"D:\\Logs", "drives/d/Logs", {"drives/d/Logs"}},
        {"d:/Radio/Logs/", "drives/d/Radio/Logs", {"drives/d/Radio", "drives/d/Radio/Logs"}},
        {"C:\\..\\Logs", "drives/c/Logs", {"drives/c/Logs"}},
        {"\\\\server\\share\\Logs", "shares/share/Logs", {"shares/share/Logs"}},
        {testsupport::TestPath("local/logs"), "local/logs", {"local", "local/logs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QStringList before = tree();
        ASSERT_TRUE(send(c.path));
        EXPECT_TRUE(Boxes().isEmpty());
        EXPECT_EQ(ReadLines(testsupport::TestPath(c.folder + "/G040113.LOG")).value(0), "+13/01/2004 07:00 CLK1");
        QStringList expected = before + c.made;
        expected << c.folder + "/G040113.LOG";
        expected.sort();
        EXPECT_EQ(tree(), expected);
    }
}
