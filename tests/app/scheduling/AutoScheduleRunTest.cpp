// The scheduling run: what a run writes, what a failed or refused run leaves (nothing), the hour
// whose clock is missing, the Ask Year question, the deck recount after the rebuild, the song pass
// order and the category bag.

#include "tests/app/scheduling/AutoScheduleRunTestSupport.h"

#include "app/scheduling/RecordFile.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

using namespace runtest;

namespace {

using RunAccess = AutoScheduleRunTestAccess;

// A progress sink that fails the run when it is told a given task.
class FailingSink : public iScheduleCallback {
public:
    explicit FailingSink(QString task) : m_task(std::move(task)) {}
    void SetCurrentTaskName(const QString& value) override
    {
        if (value == m_task)
            vbrt::Raise(vbrt::errBadRecordNumber, QStringLiteral("disk went away"));
    }

private:
    QString m_task;
};

class ScheduleRunTest : public RunStationTest {
protected:
    void SetUp() override
    {
        RunStationTest::SetUp();
        S().LoadSettings();
    }
};

TEST_F(ScheduleRunTest, ARunFillsEverySlotWritesItsHistoriesAndMarksItsHours)
{
    ASSERT_TRUE(Run(At(2024, 3, 6, 6, 30), At(2024, 3, 6, 8, 10), AllHours()));
    EXPECT_EQ(S().NoUnscheduledSongs, 0);
    EXPECT_EQ(S().NoUnscheduledLinks, 0);

    const std::vector<LogEntry> log = DayLog(day);
    EXPECT_EQ(HoursOf(log), (std::vector<int>{6, 7, 8}));
    std::set<int32_t> references;
    int songs = 0;
    for (const LogEntry& e : log) {
        if (e.EntryReference != 0) {
            EXPECT_TRUE(references.insert(e.EntryReference).second) << "reference used twice";
        }
        if (e.Kind != kEntrySong && e.Kind != kEntryLink)
            continue;
        ASSERT_GT(e.Number, 0) << "slot " << e.ClockEntryNumber << " left empty";
        const int32_t item = int32_t(e.Number);
        if (e.Kind == kEntrySong) {
            ++songs;
            if (e.ClockEntryNumber == 3) {
                EXPECT_EQ(item / 100, 2);
            }
            EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory WHERE Reference = ? AND ItemNumber = ?",
                            {e.EntryReference, item}),
                      1);
            EXPECT_EQ(Count("SELECT COUNT(*) FROM ArtistHistory WHERE Reference = ?", {e.EntryReference}), 1);
        } else {
            EXPECT_EQ(Count("SELECT COUNT(*) FROM LinkHistory WHERE Reference = ? AND ItemNumber = ?",
                            {e.EntryReference, item}),
                      1);
        }
    }
    EXPECT_EQ(songs, 9);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), 9);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LinkHistory"), 3);
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)), h >= 6 && h <= 8 ? 1 : 0) << h;

    // A second run over the same hours finds them scheduled and leaves them alone.
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 8), AllHours()));
    EXPECT_EQ(DayLog(day), log);
}

TEST_F(ScheduleRunTest, TwoRunsFromTheSameSeedWriteTheSameDayLogs)
{
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 9), AllHours()));
    const std::vector<LogEntry> first = DayLog(day);
    S().UnScheduleLogs(At(2024, 3, 6, 0), At(2024, 3, 6, 23), AllHours());
    ASSERT_FALSE(DayLogExists(day));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), 0);
    // The same station again, from the same seed.
    Exec("DELETE FROM SongDeck");
    Exec("DELETE FROM LinkDeck");
    AddDeckRows(false, 1, 10, 101);
    AddDeckRows(false, 2, 10, 201);
    AddDeckRows(true, 1, 5, 301);
    Exec("DELETE FROM Settings WHERE Item = 'Schedule.LastEntryReference' OR Item LIKE '%.LastPosition'");
    Db().Random().Seed(7);
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 9), AllHours()));
    EXPECT_EQ(DayLog(day), first);
}

TEST_F(ScheduleRunTest, AFailureBeforeTheCommitLeavesNothingBehind)
{
    Db().SchedulingLogEveryItemTried = -1;
    // Three songs of category 1 are not yet released, so the walk refuses and records them.
    Exec("UPDATE Songs SET StartDate = ? WHERE ItemNumber <= 103", {DateOf(At(2030, 1, 1, 0))});
    CategoryRules block;
    RuleRecords::SetEntry(block, 0, 1, Rule(2001, ofSendToBottom));
    Exec("UPDATE StationRules SET CategoryRules1 = ?", {clsSVDatabase::CategoryRulesToBytes(block)});
    const QString til = LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kTestedItemsKind));
    {
        RecordFile file;
        ASSERT_EQ(file.Open(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kTestedItemsKind), TILRecord::kSize,
                            RecordSharing::None),
                  0);
        file.Write(1, TILRecord().Encode());
        file.Write(2, TILRecord().Encode());
    }
    const QStringList decks = Decks();
    FailingSink sink(QStringLiteral("Setting Item Start Times and updating Histories.."));
    S().cProgress = &sink;

    EXPECT_THROW(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 9), AllHours()), vbrt::VbError);

    EXPECT_FALSE(DayLogExists(day));
    for (const char* table : {"SongHistory", "SongTitleHistory", "ArtistHistory", "LinkHistory", "ScheduleHistory"})
        EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
    EXPECT_EQ(Decks(), decks);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Settings WHERE Item = 'Schedule.LastEntryReference'"), 0);
    EXPECT_EQ(QFileInfo(til).size(), 2 * TILRecord::kSize);

    // The same run without the failure records the refused songs after the two old records.
    S().cProgress = nullptr;
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 9), AllHours()));
    EXPECT_GT(QFileInfo(til).size(), 2 * TILRecord::kSize);
    bool sawTested = false;
    for (const LogEntry& e : DayLog(day))
        if (e.FirstTestedRecord > 0) {
            EXPECT_GE(e.FirstTestedRecord, 3);
            EXPECT_GE(e.LastTestedRecord, e.FirstTestedRecord);
            sawTested = true;
        }
    EXPECT_TRUE(sawTested);
}

TEST_F(ScheduleRunTest, ADayLogInUseRefusesTheRunBeforeAnythingIsWritten)
{
    RecordFile holder;
    ASSERT_EQ(holder.Open(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind), LogEntry::kSize,
                          RecordSharing::Exclusive),
              0);
    ui::TakeShownDialogs();
    EXPECT_FALSE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 9), AllHours()));
    bool warned = false;
    for (const ui::ShownDialog& d : ui::TakeShownDialogs())
        warned = warned || d.text.contains("could not be 'locked'");
    EXPECT_TRUE(warned);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ScheduleHistory"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), 0);
}

// A day log that another window (a Schedule Viewer's shared hold) or another run (an exclusive
// one) holds costs the run that day only: its box is shown, the other days are scheduled, and
// nothing of the held day is written: its log, tested items, marks and histories stay as they were.
TEST_F(ScheduleRunTest, ADayLogHeldElsewhereLosesOnlyThatDay)
{
    struct Case {
        const char* what;
        int held; // 0, 1, 2: the first, second or third day of the range
        RecordSharing sharing;
    } cases[] = {
        {"a viewer on the middle day", 1, RecordSharing::Shared},
        {"another run on the first day", 0, RecordSharing::Exclusive},
        {"a viewer on the last day", 2, RecordSharing::Shared},
    };
    int32_t first = day;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t heldDay = first + c.held;
        const QString til = Sonavel_LogFiles::GetLogFilePath(heldDay, Sonavel_LogFiles::kTestedItemsKind);
        {
            RecordFile file;
            ASSERT_EQ(file.Open(til, TILRecord::kSize, RecordSharing::None), 0);
            file.Write(1, TILRecord().Encode());
        }
        RecordFile holder;
        ASSERT_EQ(holder.Open(Sonavel_LogFiles::GetLogFilePath(heldDay, Sonavel_LogFiles::kLogKind), LogEntry::kSize,
                              c.sharing),
                  0);
        ui::TakeShownDialogs();

        ASSERT_TRUE(Run({first, 6 * 3600.0f}, {first + 2, 8 * 3600.0f}, AllHours()));

        EXPECT_EQ(S().HeldDays(), std::vector<int32_t>{heldDay});
        QStringList boxes;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            boxes << d.text;
        EXPECT_EQ(boxes.filter("could not be 'locked'").size(), 1) << boxes.join('\n').toStdString();
        EXPECT_TRUE(boxes.join('\n').contains(QFileInfo(holder.LocalPath()).fileName()));
        for (int32_t d = first; d <= first + 2; ++d) {
            const bool held = d == heldDay;
            const std::vector<int> hours = HoursOf(DayLog(d));
            EXPECT_EQ(hours.empty(), held) << d - first;
            for (int h = 0; h < 24; ++h) {
                const bool ran = (d != first || h >= 6) && (d != first + 2 || h <= 8);
                EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(d, int16_t(h)), ran && !held ? 1 : 0) << d - first << h;
            }
        }
        EXPECT_EQ(QFileInfo(holder.LocalPath()).size(), 0);
        EXPECT_EQ(QFileInfo(LocalRecordPath(til)).size(), TILRecord::kSize);
        const QVariantList heldTimes = {DateOf({heldDay, 0.0f}), DateOf({heldDay + 1, 0.0f})};
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory WHERE Scheduled >= ? AND Scheduled < ?", heldTimes), 0);
        EXPECT_TRUE(QDir(QFileInfo(LocalRecordPath(til)).path()).entryList({"*.JNL", "*.NEW"}, QDir::Files).isEmpty());

        holder.Close();
        // Once let go, the next run takes the day.
        ASSERT_TRUE(Run({heldDay, 0.0f}, {heldDay, 23 * 3600.0f}, AllHours()));
        EXPECT_TRUE(S().HeldDays().empty());
        EXPECT_EQ(HoursOf(DayLog(heldDay)).size(), 24u);
        first += 7;
    }
}

TEST_F(ScheduleRunTest, AnHourWhoseClockHasNoHeaderStaysUnmarkedAndIsListed)
{
    AssignEveryHour("C1", {{2 * 24 + 7, "NOPE"}});
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 8), AllHours()));
    EXPECT_EQ(HoursOf(DayLog(day)), (std::vector<int>{6, 8}));
    EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, 7), 0);
    EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, 8), 1);
    ASSERT_EQ(S().RunProblems().Count(), 1);
    EXPECT_TRUE(S().RunProblems().Problems()[0].Text.contains("NOPE"));
}

// A grid week whose text is shorter than the week (a damaged or cut field) cannot say which hours
// its clocks are in: the run names the grid and schedules nothing, where it took the text's first
// hour and left the rest of the week "Not Scheduled". A blank week is no damage.
TEST_F(ScheduleRunTest, AGridWeekShorterThanTheWeekIsNamedAndNothingIsScheduled)
{
    Exec("UPDATE ClockAssignments SET Assignments1 = substr(Assignments1, 1, 8)");
    EXPECT_FALSE(Run(At(2024, 3, 6, 0), At(2024, 3, 7, 23), AllHours()));
    const QList<testsupport::AskedDialog> boxes = answerer.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.at(0).prompt.startsWith(
        "The clock assignment grid 'main' (Main) is damaged: its week 1 holds 8 of the week's 1344 characters"))
        << boxes.at(0).prompt.toStdString();
    EXPECT_FALSE(DayLogExists(day));
    EXPECT_FALSE(DayLogExists(day + 1));
    for (const int hour : {0, 12, 23})
        EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, hour), 0) << hour;

    Exec("UPDATE ClockAssignments SET Assignments1 = ''");
    EXPECT_TRUE(Run(At(2024, 3, 6, 0), At(2024, 3, 6, 23), AllHours()));
    EXPECT_EQ(answerer.Boxes().size(), 1u);
}

TEST_F(ScheduleRunTest, TheAskYearAnswerGoesToTheHourAndCancelLeavesItsSongsEmpty)
{
    AddClock("CY", 2 | 32, {{kEntrySong, 1, 0, -1}, {kEntrySong, 2}});
    AssignEveryHour("CY");
    answerer.defaultInput = testsupport::Reply::Cancel();
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 6), AllHours()));
    std::vector<LogEntry> log = DayLog(day);
    ASSERT_EQ(log.size(), 3u); // the hour start and the two songs
    EXPECT_EQ(log[0].Year, -1);
    EXPECT_EQ(log[1].Number, 0);
    EXPECT_EQ(log[1].SkipReasons, srWrongYear);
    EXPECT_GT(log[2].Number, 0);
    EXPECT_EQ(S().NoUnscheduledSongs, 1);

    answerer.defaultInput = "1975";
    ASSERT_TRUE(Run(At(2024, 3, 6, 7), At(2024, 3, 6, 7), AllHours()));
    log = DayLog(day);
    ASSERT_EQ(HoursOf(log), (std::vector<int>{6, 7}));
    EXPECT_EQ(log[3].Year, 1975);
    EXPECT_GT(log[4].Number, 0);
}

// A day log cut inside a record (a damaged disk, an outside copy) read the hours before the cut
// and nothing of its loss: the run left the lost hours marked scheduled and empty. The run names
// it, keeps it beside, and fills the hours it lost (their old history rows gone), all but an hour
// whose play logs are in; a run that fails before its commit leaves the cut file, its marks and
// histories as they were, and no copy.
TEST_F(ScheduleRunTest, ADayLogCutInsideARecordIsNamedKeptAndTheHoursItLostScheduledAgain)
{
    ASSERT_TRUE(Run(At(2024, 3, 6, 0), At(2024, 3, 6, 23), AllHours()));
    const std::vector<LogEntry> whole = DayLog(day);
    ASSERT_EQ(HoursOf(whole).size(), 24u);
    const auto hour13 = std::find_if(whole.begin(), whole.end(), [](const LogEntry& e) {
        return e.Kind == kEntryHourStart && e.Hour.seconds == 13 * 3600.0f;
    });
    ASSERT_NE(hour13, whole.end());
    // Cut 37 bytes into the last record of hour 12.
    const QString local = LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind));
    const qint64 cut = qint64(hour13 - whole.begin() - 1) * LogEntry::kSize + 37;
    ASSERT_TRUE(QFile::resize(local, cut));
    const QByteArray cutBytes = [&] {
        QFile file(local);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Hour 20's play logs are in.
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory(At(2024, 3, 6, 20), At(2024, 3, 6, 20), MaskOf(3, {20}), 1, 7));
    const QString hour20 = "Scheduled >= ? AND Scheduled < ?";
    const QVariantList hour20Times = {DateOf(At(2024, 3, 6, 20)) - 0.5 / 86400,
                                      DateOf(At(2024, 3, 6, 21)) - 0.5 / 86400};
    const int64_t hour20Songs = Count("SELECT COUNT(*) FROM SongHistory WHERE " + hour20, hour20Times);
    ASSERT_GT(hour20Songs, 0);
    const int64_t songRows = Count("SELECT COUNT(*) FROM SongHistory");
    const QDir logs = QFileInfo(local).dir();
    const QStringList kept = {"*.CUT"};

    FailingSink sink(QStringLiteral("Setting Item Start Times and updating Histories.."));
    S().cProgress = &sink;
    EXPECT_THROW(Run(At(2024, 3, 6, 0), At(2024, 3, 6, 23), AllHours()), vbrt::VbError);
    S().cProgress = nullptr;
    EXPECT_EQ(QFileInfo(local).size(), cut);
    EXPECT_TRUE(logs.entryList(kept, QDir::Files).isEmpty());
    EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, 13), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), songRows);

    ASSERT_TRUE(Run(At(2024, 3, 6, 0), At(2024, 3, 6, 23), AllHours()));
    std::vector<int> hours;
    for (int h = 0; h < 24; ++h)
        if (h != 20)
            hours.push_back(h);
    const std::vector<LogEntry> log = DayLog(day);
    EXPECT_EQ(HoursOf(log), hours);
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)), h == 20 ? 7 : 1) << h;
    // Every song of the log has its one history row; the lost hours' old rows are gone.
    int64_t songs = 0;
    for (const LogEntry& e : log)
        if (e.Kind == kEntrySong && e.Number > 0) {
            ++songs;
            EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory WHERE Reference = ?", {e.EntryReference}), 1);
        }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), songs + hour20Songs);

    const QStringList copies = logs.entryList(kept, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(logs.filePath(copies[0]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), cutBytes);
    ASSERT_EQ(S().RunProblems().Count(), 1);
    const QString problem = S().RunProblems().Problems()[0].Text;
    for (const QString& named :
         {local, QString::number(cut), QStringLiteral("12:00 to 19:00, 21:00 to 23:00"), copies[0]})
        EXPECT_TRUE(problem.contains(named)) << named.toStdString() << " in " << problem.toStdString();
}

TEST(SongPassOrder, TheTextsCharactersFirstThenEveryCategoryItDoesNotName)
{
    std::vector<int16_t> ascending;
    for (int16_t c = 1; c <= 32; ++c)
        ascending.push_back(c);
    std::vector<int16_t> descending(ascending.rbegin(), ascending.rend());
    std::vector<int16_t> twoThenOne{2, 1};
    for (int16_t c = 3; c <= 32; ++c)
        twoThenOne.push_back(c);
    std::vector<int16_t> skipped{11, 3, 11};
    for (int16_t c = 1; c <= 32; ++c)
        if (c != 3 && c != 11)
            skipped.push_back(c);
    const struct {
        QString text;
        std::vector<int16_t> order;
    } cases[] = {
        {"", ascending},
        {"VUTSRQPONMLKJIHGFEDCBA9876543210", descending},
        {"10", twoThenOne},
        {"aW2 z-A", skipped},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsAutoSchedule::SongPassOrder(c.text), c.order) << c.text.toStdString();
}

class CategoryBagTest : public RunStationTest {};

TEST_F(CategoryBagTest, SharesFollowTheWeightsOfTheCategoriesInUse)
{
    S().LoadSettings();
    auto& sizes = RunAccess::NoSongsInDeck(S());
    sizes[3] = 4;
    ShowRulesSet& show = RunAccess::CurrentShowRules(S());
    RuleSetRecords::SetEntry(show, RuleSetRecords::SongCategoryLimits, 1, {1, 2, 10});
    RuleSetRecords::SetEntry(show, RuleSetRecords::SongCategoryLimits, 2, {1, 1, 30});
    RuleSetRecords::SetEntry(show, RuleSetRecords::SongCategoryLimits, 3, {1, 0, 50});
    EXPECT_EQ(RunAccess::BuildCategoryBag(S(), false), QString(250, QChar(1)) + QString(750, QChar(2)));

    RuleSetRecords::SetEntry(show, RuleSetRecords::SongCategoryLimits, 1, {1, 2, 1});
    RuleSetRecords::SetEntry(show, RuleSetRecords::SongCategoryLimits, 2, {1, 2, 31});
    EXPECT_EQ(RunAccess::BuildCategoryBag(S(), false), QString(31, QChar(1)) + QString(968, QChar(2)));

    // A category without deck rows takes no share.
    sizes[2] = 0;
    EXPECT_EQ(RunAccess::BuildCategoryBag(S(), false), QString(1000, QChar(1)));
}

TEST_F(CategoryBagTest, ADeckFilledByTheRunsRebuildGetsItsPass)
{
    for (int i = 0; i < 3; ++i)
        AddSong(song(401 + i, 3, 4001 + i));
    AddClock("C3", 2, {{kEntrySong, 3}});
    AssignEveryHour("C3");
    S().LoadSettings();
    ASSERT_EQ(RunAccess::NoSongsInDeck(S())[3], 0);
    ASSERT_TRUE(Run(At(2024, 3, 6, 6), At(2024, 3, 6, 6), AllHours()));
    const std::vector<LogEntry> log = DayLog(day);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(int32_t(log[1].Number) / 100, 4);
    EXPECT_EQ(S().NoUnscheduledSongs, 0);
}

} // namespace
