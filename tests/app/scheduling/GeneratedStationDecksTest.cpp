// A run counts its deck rows' times-tested counters and throws its rows in memory and writes
// them before its closing squash; with that off each count and throw is written as it is made.
// Both leave the same day logs, tested-item files, decks, counters, last positions and
// histories, on a station whose songs are refused, counted and thrown slot after slot, also
// where counters, positions or last positions hold values only the cursors read (a fraction, a
// text, a number past 32 bits) and where a last position is not stored.
//
// The decks a run starts from. A station whose decks were left in line, with nothing they are
// made from written since, is scheduled without rebuilding them and gives what a run after a
// rebuild gives; a write by another program to the items, collections or decks brings the
// rebuild back, and decks whose rebuild or closing squash reports a problem are never taken as
// in line.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/common/ProblemList.h"

#include <functional>

using namespace genstation;

namespace {

class GeneratedStationDecks : public GeneratedStationTest {
protected:
    Outcome MakeAndSchedule(const QString& folder, bool inMemory, const QStringList& changes)
    {
        GenerateTight(folder);
        for (const QString& change : changes)
            ProgramDatabase()->SVDatabase->Execute(change);
        clsAutoSchedule::DecksInMemory = inMemory;
        Outcome out = ScheduleDayAndAHalf();
        clsAutoSchedule::DecksInMemory = true;
        return out;
    }

    // The writes counted since the decks were last marked in line (0: in line).
    static qint64 WritesSinceMark() { return Count("SELECT Writes - Mark FROM MSysJetWatches WHERE Name = 'decks'"); }

    // A write made by another program: its own connection to the station's file.
    void WriteElsewhere(const QString& sql, const QVariantList& values = {}) const
    {
        jet::DatabasePtr other = jet::OpenDatabase(options.DatabasePath);
        other->Execute(sql, values);
        other->Close();
    }

    // The decks brought into line as a run brings them, and marked when nothing was reported.
    static bool BringIntoLine()
    {
        ProblemList found;
        const bool clean = ProgramDatabase()->BringDecksIntoLine(found);
        EXPECT_EQ(clean, found.IsEmpty());
        if (clean)
            ProgramDatabase()->MarkDecksInLine();
        return clean;
    }
};

struct DeckChanges {
    const char* what;
    QStringList changes; // run on the generated station before the run
};

} // namespace

TEST_F(GeneratedStationDecks, DecksInMemoryAndThroughTheEngineScheduleAlike)
{
    const std::vector<DeckChanges> cases = {
        {"decks as generated", {}},
        {"counters as a past run left them",
         {"UPDATE SongDeck SET CurTimesTested = ItemNumber % 5, AvgTimesTestedBeforeSchedule = ItemNumber % 3, "
          "NumTimesInAverage = ItemNumber % 101 + 50",
          "UPDATE LinkDeck SET CurTimesTested = 0, AvgTimesTestedBeforeSchedule = 2, NumTimesInAverage = 100"}},
        {"counters of other kinds",
         {"UPDATE SongDeck SET CurTimesTested = 2.5 WHERE ItemNumber % 4 = 0",
          "UPDATE SongDeck SET AvgTimesTestedBeforeSchedule = 'x' WHERE ItemNumber % 4 = 1",
          "UPDATE SongDeck SET NumTimesInAverage = 4294967297 WHERE ItemNumber % 4 = 2",
          "UPDATE LinkDeck SET CurTimesTested = NULL, AvgTimesTestedBeforeSchedule = NULL"}},
        {"last positions not stored, behind the decks or of other kinds",
         {"DELETE FROM Settings WHERE Item = 'Song.Category1.LastPosition'",
          "UPDATE Settings SET Value = '7' WHERE Item = 'Song.Category2.LastPosition'",
          "UPDATE Settings SET Value = ' 12abc' WHERE Item = 'Song.Category3.LastPosition'",
          "UPDATE Settings SET Value = 40 WHERE Item = 'Link.Category1.LastPosition'"}},
        {"positions of other kinds",
         {"UPDATE SongDeck SET Position = Position + 0.5 WHERE Category = 2 AND ItemNumber % 5 = 0",
          "UPDATE LinkDeck SET Position = 'x' WHERE ItemNumber % 4 = 0"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString folder = QStringLiteral("case%1").arg(i);
        const Outcome held = MakeAndSchedule(folder + QStringLiteral("held"), true, cases[i].changes);
        const Outcome written = MakeAndSchedule(folder + QStringLiteral("written"), false, cases[i].changes);
        ExpectSameOutcome(held, written);
    }
}

TEST_F(GeneratedStationDecks, RunsOnDecksLeftInLineGiveWhatRunsAfterARebuildGive)
{
    const int32_t first = FirstDay();
    GenerateTight(QStringLiteral("inline"));
    EXPECT_EQ(WritesSinceMark(), 0) << "the generator leaves the decks marked in line";
    EXPECT_TRUE(Schedule(first, 0, first, 23, 5));
    EXPECT_EQ(WritesSinceMark(), 0) << "a run leaves them marked";
    EXPECT_TRUE(Schedule(first + 1, 0, first + 1, 11, 6));
    EXPECT_EQ(WritesSinceMark(), 0);
    const Outcome inLine = TakeOutcome(first, first + 1);

    // The same station with a write counted before each run, so that each run rebuilds.
    GenerateTight(QStringLiteral("rebuilt"));
    Exec("UPDATE MSysJetWatches SET Writes = Writes + 1");
    EXPECT_TRUE(Schedule(first, 0, first, 23, 5));
    EXPECT_EQ(WritesSinceMark(), 0) << "a run that rebuilt marks them";
    Exec("UPDATE MSysJetWatches SET Writes = Writes + 1");
    EXPECT_TRUE(Schedule(first + 1, 0, first + 1, 11, 6));
    const Outcome rebuilt = TakeOutcome(first, first + 1);

    ExpectSameOutcome(inLine, rebuilt);
}

TEST_F(GeneratedStationDecks, AWriteOfAnotherProgramToWhatTheDecksAreMadeFromBringsTheRebuildBack)
{
    Generate(SmallStation());
    ASSERT_EQ(WritesSinceMark(), 0);
    const qint64 song = Count("SELECT min(ItemNumber) FROM SongDeck WHERE ItemNumber > 0");
    const qint64 link = Count("SELECT min(ItemNumber) FROM LinkDeck WHERE ItemNumber > 0");
    const qint64 category = Count("SELECT Category FROM Songs WHERE ItemNumber = ?", {song});
    const qint64 otherCategory = category % 4 + 1;
    const qint64 linkCategory = Count("SELECT Category FROM Links WHERE ItemNumber = ?", {link});
    const qint64 otherLinkCategory = linkCategory % 3 + 1;
    const qint64 collection = Count("SELECT max(CollectionNumber) FROM SongCollections") + 1;
    ASSERT_GT(song, 0);
    ASSERT_GT(link, 0);
    const auto entries = [](const char* deck, qint64 item) {
        return Count(QStringLiteral("SELECT count(*) FROM %1 WHERE ItemNumber = ?").arg(QLatin1String(deck)), {item});
    };

    struct Case {
        const char* what;
        const char* sql;
        QVariantList values;
        std::function<bool()> mended;
    } cases[] = {
        {"a song's deck entry deleted",
         "DELETE FROM SongDeck WHERE ItemNumber = ?",
         {song},
         [&] { return entries("SongDeck", song) == 1; }},
        {"a link's deck entry deleted",
         "DELETE FROM LinkDeck WHERE ItemNumber = ?",
         {link},
         [&] { return entries("LinkDeck", link) == 1; }},
        {"a song moved to another category",
         "UPDATE Songs SET Category = ? WHERE ItemNumber = ?",
         {otherCategory, song},
         [&] { return Count("SELECT Category FROM SongDeck WHERE ItemNumber = ?", {song}) == otherCategory; }},
        {"a link moved to another category",
         "UPDATE Links SET Category = ? WHERE ItemNumber = ?",
         {otherLinkCategory, link},
         [&] { return Count("SELECT Category FROM LinkDeck WHERE ItemNumber = ?", {link}) == otherLinkCategory; }},
        {"a song collection added",
         "INSERT INTO SongCollections(CollectionNumber, Category) VALUES (?, ?)",
         {collection, category},
         [&] { return entries("SongDeck", -collection) == 1; }},
        {"a deck left with a gap",
         "UPDATE SongDeck SET Position = Position + 3 WHERE ItemNumber = ?",
         {song},
         [&] { return Count("SELECT count(*) FROM SongDeck WHERE Position % 5 <> 0") == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteElsewhere(QString::fromLatin1(c.sql), c.values);
        EXPECT_GT(WritesSinceMark(), 0);
        EXPECT_FALSE(c.mended());
        EXPECT_TRUE(BringIntoLine());
        EXPECT_TRUE(c.mended()) << "rebuilt";
        EXPECT_EQ(WritesSinceMark(), 0);
    }

    // The same delete kept out of the count by the program itself: the mark alone decides, so the
    // decks are taken as they stand.
    {
        const jet::UncountedWrites uncounted(*ProgramDatabase()->SVDatabase);
        Exec("DELETE FROM SongDeck WHERE ItemNumber = ?", {song});
    }
    EXPECT_TRUE(BringIntoLine());
    EXPECT_EQ(entries("SongDeck", song), 0) << "not rebuilt";
    WriteElsewhere("UPDATE Songs SET BPM = 120 WHERE ItemNumber = ?", {song});
    EXPECT_TRUE(BringIntoLine());
    EXPECT_EQ(entries("SongDeck", song), 0) << "a field the decks are not made from is no change to them";

    // A last position, which the decks' writes do not count, is set again from the deck's bottom.
    const QString key = QStringLiteral("Song.Category%1.LastPosition").arg(otherCategory);
    const qint64 bottom = Count("SELECT max(Position) FROM SongDeck WHERE Category = ?", {otherCategory});
    ASSERT_GT(bottom, 0);
    ASSERT_EQ(Count("SELECT count(*) FROM Settings WHERE Item = ?", {key}), 1) << key.toStdString();
    Exec("UPDATE Settings SET Value = '1' WHERE Item = ?", {key});
    EXPECT_TRUE(BringIntoLine());
    EXPECT_EQ(Count("SELECT CAST(Value AS INTEGER) FROM Settings WHERE Item = ?", {key}), bottom);
}

TEST_F(GeneratedStationDecks, DecksWhoseRebuildOrSquashReportsAProblemAreNeverMarkedInLine)
{
    struct Case {
        const char* what;
        bool rebuilt; // whether the run's rebuild is the one that reports
        QStringList sql;
        const char* reported; // a part of what the run reports
    };
    const std::vector<Case> cases = {
        // The song's card names a collection of another category, which each rebuild reports.
        {"a rebuild that reports",
         true,
         {"INSERT INTO SongCollections(CollectionNumber, Category) VALUES (900, "
          "(SELECT Category FROM Songs WHERE ItemNumber = (SELECT min(ItemNumber) FROM SongDeck "
          "WHERE ItemNumber > 0)) % 4 + 1)",
          "UPDATE Songs SET CollectionNumber = 900 WHERE ItemNumber = (SELECT min(ItemNumber) FROM SongDeck "
          "WHERE ItemNumber > 0)"},
         "cannot be included in Collection 900"},
        // Decks left in line whose closing squash the engine refuses: an entry may go down its
        // deck, as a throw moves it, but not up, as the squash closes the gap a throw left. A
        // trigger is no write to what the decks are made from.
        {"a closing squash that reports",
         false,
         {"CREATE TRIGGER RefuseDeckClosing BEFORE UPDATE OF Position ON SongDeck "
          "WHEN NEW.Position < OLD.Position BEGIN SELECT RAISE(ABORT, 'deck closing refused'); END"},
         "position in the song deck"},
    };
    const int32_t first = FirstDay();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        scheduler.reset();
        Generate(SmallStation(QStringLiteral("station%1.mdb").arg(i)));
        for (const QString& sql : c.sql)
            WriteElsewhere(sql);

        ProblemList found;
        EXPECT_EQ(ProgramDatabase()->BringDecksIntoLine(found), !c.rebuilt);
        EXPECT_EQ(found.IsEmpty(), !c.rebuilt);
        ASSERT_EQ(WritesSinceMark() == 0, !c.rebuilt) << "in line before the run unless a rebuild reports";

        EXPECT_TRUE(Schedule(first, 0, first, 5, 5));
        const QString problems = Scheduler().RunProblems().Text();
        EXPECT_TRUE(problems.contains(QLatin1String(c.reported))) << problems.toStdString();
        EXPECT_GT(WritesSinceMark(), 0) << "the decks are not marked";
        ProblemList again;
        EXPECT_FALSE(ProgramDatabase()->BringDecksIntoLine(again)) << "the next run rebuilds, and reports again";
        EXPECT_FALSE(again.IsEmpty());
    }
}
