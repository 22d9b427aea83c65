// The decks a run starts from. A station whose decks were left in line, with nothing they are made
// from written since, is scheduled without rebuilding them and gives what a run after a rebuild
// gives; a write by another program to the items, collections or decks brings the rebuild back,
// and decks whose rebuild reports a problem are never taken as in line.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/common/ProblemList.h"

using namespace genstation;

namespace {

class GeneratedStationDecks : public GeneratedStationTest {
protected:
    // The writes counted since the decks were last marked in line (0: in line).
    static qint64 WritesSinceMark() { return Count("SELECT Writes - Mark FROM MSysJetWatches WHERE Name = 'decks'"); }

    // A write made by another program: its own connection to the station's file.
    void WriteElsewhere(const QString& sql, const QVariantList& values = {}) const
    {
        jet::DatabasePtr other = jet::OpenDatabase(options.DatabasePath);
        other->Execute(sql, values);
        other->Close();
    }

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

} // namespace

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
    Exec("UPDATE MSysJetWatches SET Writes = Writes + 1");
    EXPECT_TRUE(Schedule(first + 1, 0, first + 1, 11, 6));
    const Outcome rebuilt = TakeOutcome(first, first + 1);

    ASSERT_EQ(inLine.logs.size(), rebuilt.logs.size());
    for (size_t d = 0; d < inLine.logs.size(); ++d) {
        EXPECT_GT(inLine.logs[d].size(), 0) << d;
        EXPECT_TRUE(inLine.logs[d] == rebuilt.logs[d]) << "day log " << d << " differs";
        EXPECT_TRUE(inLine.tested[d] == rebuilt.tested[d]) << "tested-item file " << d << " differs";
    }
    EXPECT_EQ(inLine.rows, rebuilt.rows);
}

TEST_F(GeneratedStationDecks, AWriteOfAnotherProgramToWhatTheDecksAreMadeFromBringsTheRebuildBack)
{
    Generate(SmallStation());
    ASSERT_EQ(WritesSinceMark(), 0);
    const qint64 song = Count("SELECT min(ItemNumber) FROM SongDeck WHERE ItemNumber > 0");
    const qint64 link = Count("SELECT min(ItemNumber) FROM LinkDeck WHERE ItemNumber > 0");
    const qint64 category = Count("SELECT Category FROM Songs WHERE ItemNumber = ?", {song});
    const qint64 otherCategory = category % 4 + 1;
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

TEST_F(GeneratedStationDecks, DecksWhoseRebuildReportsAProblemAreNeverMarkedInLine)
{
    Generate(SmallStation());
    const int32_t first = FirstDay();
    const qint64 song = Count("SELECT min(ItemNumber) FROM SongDeck WHERE ItemNumber > 0");
    const qint64 category = Count("SELECT Category FROM Songs WHERE ItemNumber = ?", {song});
    // The song's card names a collection of another category, which the rebuild reports each time.
    WriteElsewhere("INSERT INTO SongCollections(CollectionNumber, Category) VALUES (900, ?)", {category % 4 + 1});
    WriteElsewhere("UPDATE Songs SET CollectionNumber = 900 WHERE ItemNumber = ?", {song});

    ProblemList found;
    EXPECT_FALSE(ProgramDatabase()->BringDecksIntoLine(found));
    EXPECT_FALSE(found.IsEmpty());
    EXPECT_TRUE(Schedule(first, 0, first, 5, 5));
    EXPECT_GT(WritesSinceMark(), 0) << "the run rebuilt and reported: the decks are not marked";
    ProblemList again;
    EXPECT_FALSE(ProgramDatabase()->BringDecksIntoLine(again));
    EXPECT_EQ(again.Count(), found.Count()) << "the rebuild still runs and reports";
}
