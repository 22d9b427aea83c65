// The import run that the imports share: rows in savepoints, groups of 500 committed with their
// deck placements and a batch of activity entries, a refused row rolled back alone, a failure of
// the database as a whole (a full disk) leaving exactly the committed groups, the run flag's
// refusal; and the bulk deck placement against the one-by-one placement.

#include "DecksTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/common/progress.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabaseImport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>

namespace {

// Each test gets its own recorder in history, and the program state holds the same object. What a
// run hands to State().DirectoryHistory can therefore be read back afterwards, as Batches (the
// size of each hand-over) and as Entries.
class ImportRunTest : public deckstest::DeckTest {
protected:
    void SetUp() override
    {
        deckstest::DeckTest::SetUp();
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
    }
    void TearDown() override
    {
        State().DirectoryHistory.reset();
        // Cleared here because RefusedWhileTheRunFlagIsSet ends with the flag still set, and a run
        // started while it is set is refused.
        State().SchedulingRunActive = false;
        deckstest::DeckTest::TearDown();
    }

    // A row that adds song n in category 1 + n % 3 (a long note makes the rows take room).
    std::function<std::optional<ImportedItem>()> AddSong(int32_t n, int noteLength = 0)
    {
        // The closure copies n and noteLength, so it stays valid after AddSong returns; it also
        // keeps this, so it must not outlive the fixture. For n = 7 it writes song 7 in category 1
        // + 7 % 3 = 2 and reports it as "Title 7".
        return [this, n, noteLength]() -> std::optional<ImportedItem> {
            Sql("INSERT INTO Songs (ItemNumber, Category, Notes) VALUES (?, ?, ?)",
                {n, 1 + n % 3, QString(noteLength, QLatin1Char('x'))});
            // The returned item must repeat the category just written, because the run places the
            // song in a deck from this value. The true makes the row count as Added; false would
            // make it count as Updated.
            return ImportedItem{n, 1 + n % 3, true, QStringLiteral("Title %1").arg(n)};
        };
    }
    QVariant Count(const QString& sql) { return Scalar(sql); }
    static QString Where(int32_t n) { return QStringLiteral("block %1").arg(n); }

    std::shared_ptr<RecordingActivityHistory> history;
};

TEST_F(ImportRunTest, CommitsInGroupsPlacesRecordsAndStamps)
{
    // With the old stamp removed, a stamp found at the end can only come from this run.
    Sql("DELETE FROM Settings WHERE Item = 'Songs.LastUpdated'");
    // 1201 rows make two full groups and 201 rows over, so the loop ends with a group still open
    // and Finish has something to commit.
    ImportRun run(db, ImportItemKind::Songs, "Importing songs...", 1201);
    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(State().SchedulingRunActive); // other writers refuse meanwhile
    for (int32_t n = 1; n <= 1201; ++n) {
        run.Progress(n);
        ASSERT_EQ(run.Row(Where(n), AddSong(n)), ImportRowOutcome::Stored);
    }
    EXPECT_EQ(history->Batches, (std::vector<size_t>{500, 500})); // the last group is still open
    EXPECT_TRUE(run.Finish());
    EXPECT_FALSE(State().SchedulingRunActive);
    // The result is taken after Finish, because the last 201 rows are counted only once their
    // group is committed.
    const ImportResult result = run.TakeResult();
    EXPECT_EQ(result.Added, 1201);
    EXPECT_EQ(result.Updated, 0);
    EXPECT_TRUE(result.Problems.IsEmpty());
    EXPECT_EQ(result.StoredUpTo, Where(1201));
    EXPECT_EQ(history->Batches, (std::vector<size_t>{500, 500, 201}));
    // Fatal on a mismatch, since the lines below index into the list. Index 6 is the seventh row,
    // so its notes carry number 7 and "Title 7".
    ASSERT_EQ(history->Entries.size(), 1201u);
    EXPECT_EQ(history->Entries[6].ActionCode, 31);
    EXPECT_EQ(history->Entries[6].ActionText, "Song Added");
    EXPECT_EQ(history->Entries[6].Notes, "7 - Title 7");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs").toInt(), 1201);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongDeck").toInt(), 1201);
    // The count alone would not notice a song placed in the wrong deck; the join counts only deck
    // rows whose category is the one stored with the song.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongDeck d JOIN Songs s ON s.ItemNumber = d.ItemNumber "
                    "WHERE s.Category = d.Category")
                  .toInt(),
              1201);
    EXPECT_FALSE(Setting("Songs.LastUpdated").isNull());
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 0);
}

// Declared ahead because the next test uses it, while its definition stands further down with the
// placement tests.
QStringList DeckRows(clsSVDatabase& db, bool links);

// A large import over full decks, ten groups: 3,000 songs already in the decks of categories 1 to 3
// (squashed, 5 apart) are rewritten into another category, 2,000 new ones are added, every 17th
// row takes an earlier song out of its deck (a change between the placements of two groups), and
// every 53rd goes to category 4, whose top position is no whole number. The decks are those the
// placement gave when it read each category's positions afresh for every group (their digest).
TEST_F(ImportRunTest, LargeImportGivesTheDecksItAlwaysGave)
{
    // Integer division gives three neighbouring songs the same position in three different
    // categories: songs 1, 2 and 3 go to position 5 of categories 2, 3 and 1, songs 4 to 6 to
    // position 10, and so on up to 5000. Each of the three decks starts with 1000 songs.
    for (int32_t n = 1; n <= 3000; ++n)
        AddRow(false, 1 + n % 3, 5 * (1 + (n - 1) / 3), n);
    AddRow(false, 4, 7.5, 9001); // stored as it is, read as 8
    AddRow(false, 4, 20, 9002);
    AddRow(false, 4, 21, 9003);
    ImportRun run(db, ImportItemKind::Songs, "Importing songs...", 5000);
    ASSERT_TRUE(run.Start());
    for (int32_t n = 1; n <= 5000; ++n) {
        // The division is whole-numbered, so the new categories follow a less regular pattern than
        // the old ones. Song 10 gives 70 / 5 = 14 and 14 % 3 = 2, so category 3; song 53 goes to
        // category 4. The digest below depends on this exact formula.
        const int32_t category = n % 53 == 0 ? 4 : 1 + (n * 7 / 5) % 3;
        ASSERT_EQ(run.Row(Where(n),
                          [this, n, category]() -> std::optional<ImportedItem> {
                              // The song taken out is one whose own row has already run: row 34
                              // removes song 17. The removal happens inside the row function,
                              // before the placements of the group that row belongs to.
                              if (n % 17 == 0) {
                                  EXPECT_EQ(db.RemoveSongFromDeck(n / 2), 0);
                              }
                              return ImportedItem{n, category, n > 3000, QStringLiteral("Title %1").arg(n)};
                          }),
                  ImportRowOutcome::Stored);
    }
    EXPECT_TRUE(run.Finish());
    EXPECT_TRUE(run.Result().Problems.IsEmpty());
    // The rows come sorted by category and position, which the digest needs, as it is taken over
    // the joined text.
    const QStringList rows = DeckRows(db, false);
    EXPECT_EQ(rows.size(), Count("SELECT COUNT(*) FROM SongDeck").toInt());
    // Equal counts mean that no song stands in two places after being moved between decks.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT ItemNumber) FROM SongDeck").toInt(), rows.size());
    const QByteArray digest =
        QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex();
    // 5000 imported songs and the 3 seeded in category 4 make 5003. Of the 294 removals (5000 /
    // 17), the 29 in rows up to 493 hit songs of the same first group, which are placed again when
    // that group is committed. The other 265 stay out, and 5003 - 265 = 4738.
    EXPECT_EQ(rows.size(), 4738);
    // The digest covers each category, position and item, so a single shifted position fails here
    // even when the count is right.
    EXPECT_EQ(digest, QByteArray("cb3de7b9cb445d2c7f01ad9ac052f3121c70ead3"));
}

TEST_F(ImportRunTest, AnEntryTheDeckRefusesIsListedAndTheSongKept)
{
    // The trigger refuses only the deck entry of song 2. The row function never touches SongDeck,
    // so it succeeds for all three songs and the refusal comes up later, when the group is placed.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON SongDeck WHEN NEW.ItemNumber = 2 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ImportRun run(db, ImportItemKind::Songs, "Importing songs...", 3);
    ASSERT_TRUE(run.Start());
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(run.Row(Where(n), AddSong(n)), ImportRowOutcome::Stored);
    EXPECT_TRUE(run.Finish());
    const ImportResult result = run.TakeResult();
    EXPECT_EQ(result.Added, 3);
    // Song 2 belongs to category 1 + 2 % 3 = 3, the number the message must name.
    ASSERT_EQ(result.Problems.Count(), 1);
    EXPECT_TRUE(result.Problems.Problems()[0].Text.startsWith(
        "Song 2 is imported but could not be put into the deck of category 3"))
        << result.Problems.Problems()[0].Text.toStdString();
    EXPECT_EQ(result.Problems.Problems()[0].ItemNumber, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs").toInt(), 3);
    EXPECT_FALSE(EntryOf(false, 2));
    EXPECT_TRUE(EntryOf(false, 3));
}

TEST_F(ImportRunTest, TheProgressWindowShowsWhileItRuns)
{
    // Counts the visible top-level windows of the progress class, so a window that still exists
    // but is hidden does not count.
    const auto shownProgress = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<progress*>(w) && w->isVisible())
                ++shown;
        return shown;
    };
    ImportRun run(db, ImportItemKind::Songs, "Importing songs from report.txt...", 10);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(shownProgress(), 1);
    run.Progress(5);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(shownProgress(), 0);
}

TEST_F(ImportRunTest, NoLockIsHeldBetweenGroups)
{
    ImportRun run(db, ImportItemKind::Songs, "Importing songs...", 3);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Row(Where(1), AddSong(1)), ImportRowOutcome::Stored);
    EXPECT_EQ(run.Row(Where(2), AddSong(2)), ImportRowOutcome::Stored);
    // Commits a group of two, well short of 500. A caller does this before it waits for an answer
    // from the user, so that no transaction stays open meanwhile.
    EXPECT_TRUE(run.CommitGroup()); // a workbook's next table is offered now
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 0);
    EXPECT_EQ(history->Batches, std::vector<size_t>{2});
    EXPECT_EQ(run.Result().StoredUpTo, Where(2));
    // The run goes on after an early commit: this row opens the next transaction by itself, which
    // is why the level is 1 again below.
    EXPECT_EQ(run.Row(Where(3), AddSong(3)), ImportRowOutcome::Stored);
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 1);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(run.Result().Added, 3);
    // The batches follow the commits and not the group size, while Added runs on over both groups.
    EXPECT_EQ(history->Batches, (std::vector<size_t>{2, 1}));
}

TEST_F(ImportRunTest, LinksAreRecordedAsLinks)
{
    ImportRun run(db, ImportItemKind::Links, "Importing links...", 2);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Row("block 1",
                      [this]() -> std::optional<ImportedItem> {
                          Sql("INSERT INTO Links (ItemNumber, Category) VALUES (4, 2)");
                          // The row does an INSERT but reports false, and the run goes by the
                          // report: the link is counted as Updated and logged as "Link Edited".
                          return ImportedItem{4, 2, false, "Jingle"};
                      }),
              ImportRowOutcome::Stored);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(run.Result().Updated, 1);
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionCode, 42);
    EXPECT_EQ(history->Entries[0].ActionText, "Link Edited");
    EXPECT_EQ(EntryOf(true, 4), std::make_pair(2, 5));
    EXPECT_FALSE(Setting("Links.LastUpdated").isNull());
}

TEST_F(ImportRunTest, RefusedRowRollsBackAloneAndIsListed)
{
    // The engine refuses song 3's title row, written after its song row.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON SongTitles WHEN NEW.ItemTitle = 'Three' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // For n = 3 the song row goes in first and the title is refused after it. Only undoing the
    // whole row can then remove song 3, which is what the count of 0 below proves.
    ImportRun run(db, ImportItemKind::Songs, "Importing songs...", 5);
    ASSERT_TRUE(run.Start());
    for (int32_t n = 1; n <= 5; ++n) {
        const ImportRowOutcome outcome = run.Row(Where(n), [this, n]() -> std::optional<ImportedItem> {
            Sql("INSERT INTO Songs (ItemNumber, Category) VALUES (?, 1)", {n});
            Sql("INSERT INTO SongTitles (ItemTitle) VALUES (?)", {n == 3 ? QString("Three") : QString::number(n)});
            return ImportedItem{n, 1, true, QString::number(n)};
        });
        // Rows 4 and 5 must still be stored, so the refusal may undo neither the group nor the
        // run.
        EXPECT_EQ(outcome, n == 3 ? ImportRowOutcome::Refused : ImportRowOutcome::Stored) << n;
    }
    EXPECT_TRUE(run.Finish());
    const ImportResult result = run.TakeResult();
    EXPECT_EQ(result.Added, 4);
    ASSERT_EQ(result.Problems.Count(), 1);
    EXPECT_TRUE(result.Problems.Problems()[0].Text.startsWith("block 3: not imported; the database refused it"))
        << result.Problems.Problems()[0].Text.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs WHERE ItemNumber = 3").toInt(), 0);
    EXPECT_FALSE(EntryOf(false, 3));
    // The refused song is left out of the deck and of the activity entries as well, so all three
    // counts agree on 4.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongDeck").toInt(), 4);
    EXPECT_EQ(history->Entries.size(), 4u);
}

TEST_F(ImportRunTest, RowWithoutItemKeepsItsWritesButCountsNothing)
{
    Sql("DELETE FROM Settings WHERE Item = 'Songs.LastUpdated'");
    ImportRun run(db, ImportItemKind::Songs, "Importing songs...", 1);
    ASSERT_TRUE(run.Start());
    // An empty optional means that the row wrote something but names no item. The outcome is
    // Skipped, yet the writes are kept, unlike those of a refused row.
    EXPECT_EQ(run.Row("the start",
                      [this]() -> std::optional<ImportedItem> {
                          Sql("UPDATE Gender SET Description = 'Male' WHERE ItemNumber = 1");
                          Sql("INSERT INTO Styles (ItemNumber, Description) VALUES (9, 'Nine')");
                          return std::nullopt;
                      }),
              ImportRowOutcome::Skipped);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(run.Result().Added + run.Result().Updated, 0);
    EXPECT_EQ(Count("SELECT Description FROM Styles WHERE ItemNumber = 9").toString(), "Nine");
    EXPECT_TRUE(Setting("Songs.LastUpdated").isNull()); // nothing imported: no stamp
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(ImportRunTest, FullDiskStopsAndLeavesExactlyTheCommittedGroups)
{
    // The engine may grow the file by a little more than two groups of these rows.
    const int pages = Count("PRAGMA page_count").toInt();
    const int pageSize = Count("PRAGMA page_size").toInt();
    const int noteLength = 1000;
    // The room must lie between two groups (1000 rows) and three (1500), so that at least one
    // group is committed before the file is full.
    const int roomForRows = 1250;
    // The product is formed before the division, so little is lost to rounding: with pages of 4096
    // bytes, 1250 * 1060 / 4096 gives 323 further pages.
    Sql(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + roomForRows * (noteLength + 60) / pageSize));

    ImportRun run(db, ImportItemKind::Songs, "Importing songs...", 5000);
    ASSERT_TRUE(run.Start());
    int32_t n = 1;
    // The loop leaves n at the row that met the full file; 5001 would mean that no row was
    // stopped.
    for (; n <= 5000; ++n)
        if (run.Row(Where(n), AddSong(n, noteLength)) == ImportRowOutcome::Stopped)
            break;
    ASSERT_LE(n, 5000) << "the disk never filled";
    EXPECT_EQ(run.Row(Where(n + 1), AddSong(n + 1)), ImportRowOutcome::Stopped); // stays stopped
    EXPECT_FALSE(run.Finish());
    const ImportResult result = run.TakeResult();
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 0);

    // Whole groups stored, nothing of the group that failed.
    const int stored = Count("SELECT COUNT(*) FROM Songs").toInt();
    ASSERT_GT(stored, 0);
    EXPECT_EQ(stored % ImportRun::kGroupSize, 0) << stored;
    // Rows of the failed group had already returned Stored, so that outcome is final only once the
    // group is committed.
    EXPECT_LT(stored, n);
    // With song numbers counted up from 1, a highest number equal to the count means that songs 1
    // to stored are there without a gap.
    EXPECT_EQ(Count("SELECT MAX(ItemNumber) FROM Songs").toInt(), stored);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongDeck").toInt(), stored);
    // Added, the activity entries and StoredUpTo must all describe what was committed, and not the
    // rows that were tried.
    EXPECT_EQ(result.Added, stored);
    EXPECT_EQ(static_cast<int>(history->Entries.size()), stored);
    EXPECT_EQ(result.StoredUpTo, Where(stored));
    EXPECT_TRUE(result.StoppedText.contains("error 3026")) << result.StoppedText.toStdString();
    EXPECT_TRUE(result.StoppedText.contains(
        QStringLiteral("The songs up to and including %1 are stored; the rest of the file is not.").arg(Where(stored))))
        << result.StoppedText.toStdString();
    EXPECT_FALSE(Setting("Songs.LastUpdated").isNull()); // what is stored is stamped
    EXPECT_FALSE(State().SchedulingRunActive);

    // The connection is usable again.
    Sql("PRAGMA max_page_count = 1000000");
    Sql("INSERT INTO Songs (ItemNumber, Category) VALUES (99999, 1)");
}

TEST_F(ImportRunTest, StopBeforeAnyGroupSaysNothingIsStored)
{
    Sql("DELETE FROM Settings WHERE Item = 'Links.LastUpdated'");
    // The limit equals the present size, so the file cannot grow at all. The rows may still fill
    // pages that are already free, hence a loop and not a single insert.
    Sql(QStringLiteral("PRAGMA max_page_count = %1").arg(Count("PRAGMA page_count").toInt()));
    ImportRun run(db, ImportItemKind::Links, "Importing links...", 10);
    ASSERT_TRUE(run.Start());
    ImportRowOutcome outcome = ImportRowOutcome::Stored;
    // At most 400 rows are tried, fewer than a group of 500, so no commit can happen on the way.
    // The outcome starts as Stored only to let the loop begin.
    for (int32_t n = 1; n <= 400 && outcome != ImportRowOutcome::Stopped; ++n)
        outcome = run.Row(Where(n), [this, n]() -> std::optional<ImportedItem> {
            Sql("INSERT INTO Links (ItemNumber, Category, LinkNotes) VALUES (?, 1, ?)", {n, QString(2000, 'y')});
            return ImportedItem{n, 1, true, {}};
        });
    EXPECT_EQ(outcome, ImportRowOutcome::Stopped);
    EXPECT_FALSE(run.Finish());
    EXPECT_TRUE(run.Result().StoppedText.endsWith("No links were stored.")) << run.Result().StoppedText.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Links").toInt(), 0);
    // Stopped with nothing committed leaves no stamp, whereas the full disk test above expects one
    // for its stored groups.
    EXPECT_TRUE(Setting("Links.LastUpdated").isNull());
}

TEST_F(ImportRunTest, RefusedWhileTheRunFlagIsSet)
{
    State().SchedulingRunActive = true;
    ImportRun run(db, ImportItemKind::Songs, "Importing songs...", 1);
    EXPECT_FALSE(run.Start());
    EXPECT_EQ(Boxes(), QStringList{"You must wait until the current action has finished"});
    // A run that was not started answers Stopped without calling the row function; the empty Songs
    // table below confirms it.
    EXPECT_EQ(run.Row(Where(1), AddSong(1)), ImportRowOutcome::Stopped);
    // Either answer of Finish is accepted here, as long as it does not go with songs counted as
    // added.
    EXPECT_FALSE(run.Finish() && run.Result().Added > 0);
    EXPECT_TRUE(run.Result().Refused);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs").toInt(), 0);
    EXPECT_TRUE(State().SchedulingRunActive); // the flag stays the other action's
}

TEST_F(ImportRunTest, RowFailuresAreTheRowsOwn)
{
    struct Case {
        int32_t number;
        bool rowsOwn;
    };
    // A number marked true costs only the row it came from; one marked false ends the run. 3026,
    // the number named in the stopped text of the full disk test, must therefore be among the
    // false ones.
    for (const Case& c : {Case{3022, true}, Case{3000, true}, Case{3163, true}, Case{3421, true}, Case{3026, false},
                          Case{3043, false}, Case{3260, false}, Case{3027, false}, Case{3420, false}, Case{7, false}})
        EXPECT_EQ(ImportRun::IsRowFailure(c.number), c.rowsOwn) << c.number;
}

// ---- The bulk placement gives the decks the one-by-one placement gives --------------------------

struct PlacementCase {
    // Also used as the test's name by the generator at the end, so it must be unique and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    bool links;
    // The category comes first here but the item comes first in places; all of them are int32_t,
    // so the compiler would not notice a swap.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> deck; // category, position, item
    std::vector<std::pair<int32_t, int32_t>> places;         // item, category
};

// GoogleTest finds this function by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the station fixture to GoogleTest's parameter interface, so that each TEST_P body runs
// once for each PlacementCase.
class BulkPlacementTest : public svtest::StationTest, public ::testing::WithParamInterface<PlacementCase> {};

// Every deck row, as stored.
QStringList DeckRows(clsSVDatabase& db, bool links)
{
    QStringList rows;
    // The order lets two decks be compared line by line. Positions are read as text, so a stored
    // fraction would show up and not be rounded away.
    jet::RecordsetPtr rs = db.SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT Category, Position, ItemNumber FROM %1 ORDER BY Category, Position")
            .arg(links ? "LinkDeck" : "SongDeck"));
    // An empty deck is at its end from the start and gives an empty list.
    for (; !rs->IsEOF(); rs->MoveNext())
        rows << QStringLiteral("%1/%2/%3")
                    .arg(rs->Value(0).toString(), rs->Value(1).toString(), rs->Value(2).toString());
    rs->Close();
    return rows;
}

TEST_P(BulkPlacementTest, SameDecksAsOneByOne)
{
    const PlacementCase& c = GetParam();
    const QString path = svtest::MakeStation(3.21f);
    const char* table = c.links ? "LinkDeck" : "SongDeck";
    // The starting deck is written before the file is copied, so both sides begin with the same
    // rows.
    for (const auto& [category, position, item] : c.deck)
        svtest::Exec(path,
                     QStringLiteral("INSERT INTO %1 (Category, Position, ItemNumber) VALUES (?, ?, ?)").arg(table),
                     {category, position, item});
    const QString copy = testsupport::TestPath("copy.mdb");
    ASSERT_TRUE(QFile::copy(path, copy));

    for (const uint64_t seed : {1ull, 77ull, 20240601ull}) {
        clsSVDatabase one;
        ASSERT_EQ(one.OpenSVDatabase(path, false), 0);
        // Both sides get the same seed straight before their placements, so a difference in the
        // decks comes from the placement and not from other random numbers.
        one.Random().Seed(seed);
        one.SVDatabase->BeginTrans();
        for (const auto& [item, category] : c.places)
            EXPECT_EQ(c.links ? one.AddLinkToDeck(item, category, false) : one.AddSongToDeck(item, category, false), 0);
        const QStringList want = DeckRows(one, c.links);
        // Undone after reading, so that the next seed starts from the same deck again; the bulk
        // side does likewise.
        one.SVDatabase->Rollback();
        one.CloseSVDatabase();

        clsSVDatabase bulk;
        ASSERT_EQ(bulk.OpenSVDatabase(copy, false), 0);
        bulk.Random().Seed(seed);
        bulk.SVDatabase->BeginTrans();
        {
            // The inner block ends the placement's life before the decks are read, so whatever it
            // does on destruction is part of the comparison.
            clsSVDatabase::BulkDeckPlacement placement(bulk, c.links);
            for (const auto& [item, category] : c.places)
                placement.Place(item, category, false);
        }
        EXPECT_EQ(DeckRows(bulk, c.links), want) << c.name << " seed " << seed;
        bulk.SVDatabase->Rollback();
        bulk.CloseSVDatabase();
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

// The range runs from from up to but not including from + count, and categories must not be 0.
// Many(1, 60, 3) gives songs 1 to 60, 20 for each category, starting with song 1 in category 2.
std::vector<std::pair<int32_t, int32_t>> Many(int32_t from, int32_t count, int32_t categories)
{
    std::vector<std::pair<int32_t, int32_t>> places;
    for (int32_t n = from; n < from + count; ++n)
        places.emplace_back(n, 1 + n % categories);
    return places;
}

// The cases vary what the new songs meet: no deck, positions 5 apart, a run without gaps (20 to
// 23), positions below 1, and songs that stand in another deck. In CrossMoves, songs 1 and 2 go
// from category 3 to 1 while song 3 goes the other way, so each deck loses and gains entries
// within one placement.
INSTANTIATE_TEST_SUITE_P(
    Decks, BulkPlacementTest,
    ::testing::Values(
        PlacementCase{"EmptyDecks", false, {}, Many(1, 60, 3)},
        PlacementCase{"SquashedDeck", false, {{1, 5, 101}, {1, 10, 102}, {1, 15, 103}, {1, 20, 104}}, Many(1, 40, 1)},
        PlacementCase{"DenseRun", false, {{2, 20, 201}, {2, 21, 202}, {2, 22, 203}, {2, 23, 204}}, Many(1, 30, 2)},
        PlacementCase{"BelowOne", false, {{1, -4, 301}, {1, 0, 302}}, Many(1, 20, 1)},
        PlacementCase{"AlreadyInThatDeck", false, {{2, 50, 2}, {2, 60, 4}, {1, 5, 9}}, Many(1, 10, 2)},
        PlacementCase{"MovesFromAnotherDeck", false, {{3, 5, 1}, {3, 10, 2}, {3, 15, 3}, {1, 7, 4}}, Many(1, 12, 2)},
        PlacementCase{
            "CrossMoves", false, {{3, 5, 1}, {3, 10, 2}, {1, 5, 3}}, {{3, 3}, {1, 1}, {4, 3}, {5, 1}, {2, 1}, {6, 3}}},
        PlacementCase{"Links", true, {{1, 5, 50}, {1, 30, 51}, {4, 10, 1}}, Many(1, 40, 4)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

} // namespace
