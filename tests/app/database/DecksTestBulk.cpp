// The bulk paths of the decks give what the row-at-a-time paths give: the squash that reads the
// decks in one go and writes only the rows that change, and the placements of a rebuild among
// the positions held in memory. Each case makes a station, runs the operation on one copy with
// the bulk paths and on another without, and compares every row of the deck and settings tables
// (as stored, in the order stored) and every box.

#include "SVDatabaseTestSupport.h"

#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"

#include <QFile>

#include <array>
#include <functional>
#include <random>

namespace {

// Builds a station file, runs the same deck operation on two copies of it, one with the bulk paths
// and one without, and expects identical stored rows and message boxes. The fixture's writers fill
// the file before it is opened as a database, which lets cases store values the application itself
// might not write. Both copies stay on disk after a comparison, so a test can go on to inspect
// their indexes. That matters for large squashes, where the bulk path may drop and remake the
// position index. Random placement is made repeatable by seeding the generator alike for both
// runs.
struct Outcome {
    QStringList rows;
    QStringList boxes;
};

// Holds the path of the untouched station that each run copies. A test that needs several stations
// points the path at a new file and fills it before comparing.
class DeckBulkTest : public svtest::StationTest {
protected:
    void SetUp() override
    {
        svtest::StationTest::SetUp();
        path = svtest::MakeStation(3.21f);
    }

public:
    // The station's rows, written before it is opened.
    void Exec(const QString& sql, const QVariantList& values = {}) { svtest::Exec(path, sql, values); }
    // Category, position and item are variants so that a case can store Null, a fraction or a text
    // in a number column. The order here is category, position, item, while many case tables list
    // position before item.
    void Entry(const char* table, const QVariant& category, const QVariant& position, const QVariant& item)
    {
        Exec(QStringLiteral("INSERT INTO %1 (Category, Position, ItemNumber) VALUES (?, ?, ?)").arg(table),
             {category, position, item});
    }
    // Many entries (category, position, item number) in one commit.
    void Entries(const char* table, const std::vector<std::array<int, 3>>& entries)
    {
        jet::DatabasePtr file = jet::OpenDatabase(path);
        // One transaction around all the inserts spares a commit for each row, which counts with
        // hundreds of entries.
        file->BeginTrans();
        for (const auto& [category, position, item] : entries)
            file->Execute(QStringLiteral("INSERT INTO %1 (Category, Position, ItemNumber) VALUES (?, ?, ?)").arg(table),
                          {category, position, item});
        file->CommitTrans();
        file->Close();
    }
    // Leaving out the collection stores Null, which marks an item that belongs to no collection.
    void Item(const char* table, int32_t number, int32_t category, const QVariant& collection = QVariant())
    {
        Exec(QStringLiteral("INSERT INTO %1 (ItemNumber, Category, CollectionNumber) VALUES (?, ?, ?)").arg(table),
             {number, category, collection});
    }
    void Collection(const char* table, int32_t number, int32_t category, const QVariantList& members = {})
    {
        QString fields = "CollectionNumber, CollectionName, Category, Flags";
        QString marks = "?, ?, ?, 0";
        QVariantList values{number, QString("Collection %1").arg(number), category};
        // Column names, placeholders and values grow together, one of each per member, so they
        // always match in number. Two members add ItemNumber1 and ItemNumber2 with two more marks;
        // columns for absent members are left out of the insert.
        for (int i = 0; i < members.size(); ++i) {
            fields += QString(", ItemNumber%1").arg(i + 1);
            marks += ", ?";
            values << members[i];
        }
        Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, fields, marks), values);
    }
    void LastPosition(const char* kind, int category, const QString& value)
    {
        svtest::SetSetting(path, QString("%1.Category%2.LastPosition").arg(kind).arg(category), value);
    }

protected:
    // Every row of the tables the deck operations write, each value with its storage class (the
    // database's GUID, new with every open, and the change stamps left out).
    static QStringList Rows(const QString& file)
    {
        QStringList rows;
        jet::DatabasePtr database = jet::OpenDatabase(file);
        for (const char* table : {"SongDeck", "LinkDeck", "Settings"}) {
            const QString only = qstrcmp(table, "Settings") == 0
                                     ? QStringLiteral(" WHERE Item NOT LIKE '%.LastUpdated' AND Item <> 'DatabaseGUID'")
                                     : QString();
            // The rowid is selected first and also sets the order, so a row that was deleted and
            // inserted again would show as a difference even if its values were equal.
            jet::Statement s =
                database->Prepare(QStringLiteral("SELECT rowid, * FROM %1%2 ORDER BY rowid").arg(table, only));
            while (s.Step()) {
                QStringList values{QString::fromLatin1(table)};
                for (int i = 0; i < s.ColumnCount(); ++i) {
                    const QVariant v = s.Column(i);
                    // The type name goes in with the value, so an integer 5 and a real 5 compare
                    // as different. Null gets its own word, which keeps it apart from an empty
                    // text.
                    values << (v.isValid() ? QString::fromLatin1(v.typeName()) + ":" + v.toString() : "Null");
                }
                rows << values.join('|');
            }
        }
        database->Close();
        return rows;
    }

    // The operation on a copy of the station, the bulk paths on or off, with the generator seeded.
    Outcome RunOn(bool bulk, const std::function<void(clsSVDatabase&)>& operation, const QString& extraSql = {})
    {
        const QString copy = testsupport::TestPath(bulk ? "bulk.mdb" : "rows.mdb");
        // QFile::copy does not overwrite, so a copy left by the previous comparison has to go
        // first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy));
        {
            // The inner block ends the database object's life before the copy is opened again to
            // read its rows.
            clsSVDatabase database;
            EXPECT_EQ(database.OpenSVDatabase(copy, false), 0);
            // Runs after opening and before the operation, on the copy only. Triggers made here
            // therefore act on the operation and never reach the original station.
            if (!extraSql.isEmpty())
                database.SVDatabase->Execute(extraSql);
            // Both runs must draw the same random numbers, or a rebuild would place new entries
            // differently and the comparison would mean nothing.
            database.Random().Seed(seed);
            database.DeckBulkPaths = bulk;
            // Throws away any boxes raised so far, so that the outcome holds only those of the
            // operation.
            Boxes();
            operation(database);
            EXPECT_EQ(database.SVDatabase->TransactionLevel(), 0);
            database.CloseSVDatabase();
        }
        return Outcome{Rows(copy), Boxes()};
    }

    // Runs the operation both ways and expects the same; returns the bulk run's outcome.
    Outcome ExpectSame(const std::function<void(clsSVDatabase&)>& operation, const QString& extraSql = {},
                       const std::string& what = {})
    {
        // The row-by-row run gives the expected result and the bulk run is measured against it.
        // Each run starts from a new copy, so neither sees the other's changes.
        const Outcome rows = RunOn(false, operation, extraSql);
        Outcome bulk = RunOn(true, operation, extraSql);
        EXPECT_EQ(bulk.rows, rows.rows) << what;
        EXPECT_EQ(bulk.boxes, rows.boxes) << what;
        return bulk;
    }

    // Run with messages on, so the closing box is part of what is compared.
    static void SquashSongs(clsSVDatabase& d) { d.SquashSongDecksPositions(false); }
    static void RebuildSongs(clsSVDatabase& d) { d.RebuildSongDecks(false); }

    QString path;
    // Used by both runs of a comparison; a test may change it between comparisons, but not within
    // one.
    uint64_t seed = 20240601;
};

TEST_F(DeckBulkTest, SquashGivesTheRowAtATimeDecks)
{
    // Each case a station of its own: decks that stand as stored.
    struct Case {
        const char* name;
        std::function<void(DeckBulkTest&)> make;
    };
    const Case cases[] = {
        {"gaps and a deck out of order",
         [](DeckBulkTest& t) {
             // Deck 1 is stored as 3, 200, 7. By position it runs 11, 12, 13, so a path that
             // numbered rows in stored order would give 13 the place of 12.
             for (const auto& [c, p, i] : {std::tuple{1, 3, 11}, {1, 200, 13}, {1, 7, 12}, {2, 50, 21}, {2, 10, -4}})
                 t.Entry("SongDeck", c, p, i);
         }},
        {"ties: equal positions keep the order they were stored in",
         [](DeckBulkTest& t) {
             // Item 33 leads with position 5, and the three rows at 10 follow as 31, 32, 34. The
             // squash then gives 5, 10, 15 and 20, and swapping any of the tied rows would change
             // the result.
             for (const auto& [p, i] : {std::pair{10, 31}, {10, 32}, {5, 33}, {10, 34}})
                 t.Entry("SongDeck", 3, p, i);
         }},
        {"one row, and a deck already squashed writes nothing",
         [](DeckBulkTest& t) {
             t.Entry("SongDeck", 4, 17, 41);
             // Positions 5 to 25 and a setting of 25 are already what a squash would produce, so
             // neither the rows nor the setting need a change.
             for (int i = 1; i <= 5; ++i)
                 t.Entry("SongDeck", 5, i * 5, 50 + i);
             t.LastPosition("Song", 5, "25");
         }},
        {"empty decks lose their setting; categories 0, 33 and below 0 stay",
         [](DeckBulkTest& t) {
             t.LastPosition("Song", 6, "80");
             t.LastPosition("Song", 33, "9");
             t.Entry("SongDeck", 0, 3, 1);
             t.Entry("SongDeck", 33, 3, 2);
             t.Entry("SongDeck", -2, 3, 3);
             t.Entry("SongDeck", QVariant(), 3, 4);
             t.Entry("SongDeck", 7, 3, 5);
         }},
        {"positions Null, below 1, fractional, texts and past 32 bits",
         [](DeckBulkTest& t) {
             // These rows mix storage classes within one deck. SQLite sorts Null first, then
             // numbers by value, then texts, so a bulk read that forced positions into 32-bit
             // integers could order them differently from the index.
             t.Entry("SongDeck", 8, QVariant(), 81);
             t.Entry("SongDeck", 8, -7, 82);
             t.Entry("SongDeck", 8, 0, 83);
             t.Entry("SongDeck", 8, 5.5, 84);
             t.Entry("SongDeck", 8, "abc", 85);
             t.Entry("SongDeck", 8, qint64(1) << 40, 86);
             t.Entry("SongDeck", 8, 10, 87);
         }},
        {"collections and junk rows are numbered like the others",
         [](DeckBulkTest& t) {
             for (const auto& [p, i] : {std::pair{30, 0}, {20, -3}, {10, 91}})
                 t.Entry("SongDeck", 9, p, i);
         }},
        {"a row without an item number fails its deck, which stays",
         [](DeckBulkTest& t) {
             // Decks 10 and 12 lie on either side of the failing deck 11 and can both be squashed.
             // They show that one failure neither stops the run nor undoes its neighbours.
             t.Entry("SongDeck", 10, 3, 101);
             t.Entry("SongDeck", 11, 9, 111);
             t.Exec("INSERT INTO SongDeck (Category, Position) VALUES (11, 4)");
             t.Entry("SongDeck", 11, 2, 112);
             t.Entry("SongDeck", 12, 8, 121);
         }},
        {"a fractional category: the cursors walk such decks",
         [](DeckBulkTest& t) {
             // 2.6 sorts between decks 2 and 3 but rounds to 3, and 32.4 lies just past the last
             // squashed category yet rounds to 32. Grouping by a rounded category could treat
             // these rows differently from an index walk.
             t.Entry("SongDeck", 2, 9, 21);
             t.Entry("SongDeck", 2.6, 4, 22);
             t.Entry("SongDeck", 3, 7, 31);
             t.Entry("SongDeck", 32.4, 1, 32);
         }},
        {"a category in a text, and one past 32 bits that reads as 3",
         [](DeckBulkTest& t) {
             t.Entry("SongDeck", 3, 7, 31);
             t.Entry("SongDeck", "32", 8, 32);
             t.Entry("SongDeck", " 32", 2, 33);
             // Adding 3 to 2 to the power 32 leaves 3 in the low 32 bits, so the row looks like
             // part of deck 3 once its category is cut to an int32_t, though it sorts far behind
             // it.
             t.Entry("SongDeck", (qint64(1) << 32) + 3, 1, 34);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance from the start of the array is the case number, which gives each station
        // its own file name.
        path = svtest::MakeStation(3.21f, "Test FM", QString("station-%1.mdb").arg(&c - cases));
        c.make(*this);
        // The link decks are their own: a link row never moves in a song squash.
        Entry("LinkDeck", 1, 3, 11);
        ExpectSame(SquashSongs, {}, c.name);
        // The silent link squash runs on fresh copies of the same station, so the song squash
        // before it has no effect here.
        ExpectSame([](clsSVDatabase& d) { d.SquashLinkDecksPositions(true); }, {}, c.name);
    }
}

TEST_F(DeckBulkTest, AWriteTheEngineRefusesLeavesItsDeckAndIsReportedAlike)
{
    for (int i = 1; i <= 4; ++i)
        Entry("SongDeck", 2, i, 20 + i);
    Entry("SongDeck", 1, 3, 11);
    Entry("SongDeck", 1, 7, 12);
    // The trigger lets 21 and 22 be written before it aborts on 23, so the bulk path has to undo
    // part of a deck just as the row path does.
    const Outcome bulk =
        ExpectSame(SquashSongs, "CREATE TRIGGER refuse BEFORE UPDATE ON SongDeck WHEN OLD.ItemNumber = "
                                "23 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_EQ(bulk.boxes.size(), 2) << bulk.boxes.join(" | ").toStdString();
    EXPECT_TRUE(bulk.boxes[0].contains("re-setting song 23's position in the song deck"));
    // Song 23 was the third row stored and still has position 3 in deck 2, not the 15 a finished
    // squash would have given it.
    EXPECT_TRUE(bulk.rows.contains("SongDeck|qlonglong:3|qlonglong:2|qlonglong:3|qlonglong:23|Null|Null|Null"))
        << bulk.rows.join('\n').toStdString();
}

TEST_F(DeckBulkTest, InsideAnOpenTransactionTheSquashIsPartOfIt)
{
    // Items 41, 42 and 43 get positions 9, 8 and 7, so the squash has to reverse the stored order
    // and every row moves.
    for (int i = 1; i <= 3; ++i)
        Entry("LinkDeck", 4, 10 - i, 40 + i);
    ExpectSame([](clsSVDatabase& d) {
        d.SVDatabase->BeginTrans();
        d.SquashLinkDecksPositions(true);
        // After the rollback both copies must hold the old positions, which would fail if either
        // path committed on its own inside the caller's transaction.
        d.SVDatabase->Rollback();
    });
    const Outcome bulk = ExpectSame([](clsSVDatabase& d) {
        d.SVDatabase->BeginTrans();
        d.SquashLinkDecksPositions(true);
        d.SVDatabase->CommitTrans();
    });
    // Link 43 had the lowest position, 7, so the committed squash moves it to 5. This guards
    // against both paths agreeing only because neither did anything.
    EXPECT_TRUE(bulk.rows.contains("LinkDeck|qlonglong:3|qlonglong:4|qlonglong:5|qlonglong:43|Null|Null|Null"));
}

// The engine's description of the deck table's indexes: name, SQL and place among the others.
QStringList DeckIndexes(const QString& file)
{
    QStringList indexes;
    jet::DatabasePtr database = jet::OpenDatabase(file);
    // The rowid in sqlite_master tells whether an index was made again: its name and SQL stay the
    // same, but the new entry may sit in another place.
    jet::Statement s = database->Prepare(
        "SELECT name, sql, rowid FROM sqlite_master WHERE type = 'index' AND tbl_name = 'SongDeck' ORDER BY name");
    while (s.Step())
        indexes << s.ColumnText(0) + "|" + s.ColumnText(1) + "|" + s.ColumnText(2);
    // Adds the names as the database layer lists them, in its order, because code that goes
    // through the table definition relies on that list.
    for (const jet::Index& index : database->GetTableDef("SongDeck").Indexes)
        indexes << "layer: " + index.Name;
    database->Close();
    return indexes;
}

TEST_F(DeckBulkTest, ASquashThatMovesMostRowsGivesTheRowAtATimeDecks)
{
    // Decks of hundreds of rows, nearly all out of place: such a squash builds the deck's
    // position index afresh after writing the rows, unless something stands in its way.
    const auto scrambled = [this] {
        std::vector<std::array<int, 3>> entries;
        std::mt19937 draws(7);
        // The 900 items spread evenly over decks 1 to 3, 300 each, with positions drawn from 1 to
        // 400. The fixed seed gives every case the same decks.
        for (int i = 1; i <= 900; ++i)
            entries.push_back({i % 3 + 1, 1 + static_cast<int>(draws() % 400), i}); // many ties
        for (int i = 1; i <= 5; ++i) // a deck already in order, and one the squash leaves
            entries.push_back({i < 4 ? 5 : 40, i * 5, 1000 + i});
        Entries("SongDeck", entries);
        LastPosition("Song", 9, "45");
    };
    struct Case {
        const char* name;
        QString extraSql;
        std::function<void(DeckBulkTest&)> more;
        // Says whether the bulk run should end with the index in a new place. It is false where a
        // failing row, a refusing trigger or stored statistics should make the squash leave the
        // index alone.
        bool indexBuiltAgain;
    };
    const Case cases[] = {
        {"the rows are written and the index made again", {}, {}, true},
        {"a row without an item number: its deck fails alone",
         {},
         [](DeckBulkTest& t) { t.Exec("INSERT INTO SongDeck (Category, Position) VALUES (2, 7)"); },
         false},
        {"a write the engine refuses: its deck stays and is reported",
         "CREATE TRIGGER refuse BEFORE UPDATE ON SongDeck WHEN OLD.ItemNumber = 500 BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END",
         {},
         false},
        {"the planner's statistics, which dropping the index would lose", "ANALYZE", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path = svtest::MakeStation(3.21f, "Test FM", QString("station-many-%1.mdb").arg(&c - cases));
        scrambled();
        if (c.more)
            c.more(*this);
        const Outcome bulk = ExpectSame(SquashSongs, c.extraSql, c.name);
        // Both files are the copies left by the comparison just made, so they must be read before
        // the next one replaces them.
        const QStringList rowByRow = DeckIndexes(testsupport::TestPath("rows.mdb"));
        const QStringList fresh = DeckIndexes(testsupport::TestPath("bulk.mdb"));
        // The same indexes by the same SQL, listed alike by the layer; only where the engine
        // lists the one made again differs.
        ASSERT_EQ(fresh.size(), rowByRow.size());
        // Only name and SQL are compared here. The layer's lines contain no bar, so they are
        // compared whole.
        for (int i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(fresh[i].section('|', 0, 1), rowByRow[i].section('|', 0, 1));
        // The full lines include the rowid, so the lists differ exactly when the index was dropped
        // and made again.
        EXPECT_EQ(fresh != rowByRow, c.indexBuiltAgain) << fresh.join('\n').toStdString();
        if (c.extraSql == "ANALYZE") {
            jet::DatabasePtr file = jet::OpenDatabase(testsupport::TestPath("bulk.mdb"));
            jet::Statement statistics =
                file->Prepare("SELECT count(*) FROM sqlite_stat1 WHERE idx = 'SongDeck.Position'");
            // SQLite deletes an index's statistics when the index is dropped, so finding the row
            // proves that the position index was never removed.
            ASSERT_TRUE(statistics.Step());
            EXPECT_EQ(statistics.ColumnInt64(0), 1);
            statistics.Reset();
            file->Close();
        }
    }
}

TEST_F(DeckBulkTest, AStatementStillReadingKeepsTheIndexInPlace)
{
    std::vector<std::array<int, 3>> entries;
    // Positions run from 600 down to 1 against the stored order, so nearly every row moves and,
    // without the open statement, the deck would be a candidate for remaking the index.
    for (int i = 1; i <= 600; ++i)
        entries.push_back({1, 601 - i, i});
    Entries("SongDeck", entries);
    const Outcome bulk = ExpectSame([](clsSVDatabase& d) {
        // The added SELECT 1 guarantees a row even when Songs is empty. After one step the
        // statement is still active, and SQLite refuses to drop an index while a statement is
        // reading.
        jet::Statement reading = d.SVDatabase->Prepare("SELECT ItemNumber FROM Songs UNION ALL SELECT 1");
        ASSERT_TRUE(reading.Step());
        d.SquashSongDecksPositions(true);
        reading.Reset();
    });
    // Item 1 was last of 600, so its new position is 600 times 5, or 3000. The renumbering must
    // still happen in full, only without remaking the index.
    EXPECT_TRUE(bulk.rows.contains("SongDeck|qlonglong:1|qlonglong:1|qlonglong:3000|qlonglong:1|Null|Null|Null"))
        << bulk.rows.mid(0, 3).join('\n').toStdString();
    EXPECT_EQ(DeckIndexes(testsupport::TestPath("bulk.mdb")), DeckIndexes(testsupport::TestPath("rows.mdb")));
}

TEST_F(DeckBulkTest, ACursorOpenOverTheDeckWalksTheRenumberedRows)
{
    // A cursor on the position index, open and standing on a row while the index is made again,
    // walks the renumbered deck as it does after a squash row by row.
    std::vector<std::array<int, 3>> entries;
    // Even items go to deck 1 and odd items to deck 2, 200 each, with positions falling as item
    // numbers rise.
    for (int i = 1; i <= 400; ++i)
        entries.push_back({1 + i % 2, 401 - i, i});
    Entries("SongDeck", entries);
    const auto walk = [](clsSVDatabase& d, QStringList& seen) {
        std::unique_ptr<jet::Recordset> deck = d.tbSongDeck->Clone();
        deck->SetIndex("Position");
        // Puts the cursor on the top row of deck 2, item 399 at position 2, so it stands in the
        // middle of the index when the squash starts.
        deck->Seek(">=", {2, 1});
        ASSERT_FALSE(deck->NoMatch());
        d.SquashSongDecksPositions(true);
        for (deck->MoveFirst(); !deck->IsEOF(); deck->MoveNext())
            seen << QString("%1/%2/%3")
                        .arg(deck->Value("Category").toInt())
                        .arg(deck->Value("Position").toInt())
                        .arg(deck->Value("ItemNumber").toInt());
        deck->Close();
    };
    QStringList fresh;
    QStringList rowByRow;
    // The same operation runs twice, and the flag set for each run picks which list the walk
    // fills.
    const Outcome bulk = ExpectSame([&](clsSVDatabase& d) { walk(d, d.DeckBulkPaths ? fresh : rowByRow); });
    EXPECT_EQ(fresh, rowByRow);
    ASSERT_EQ(fresh.size(), 400);
    // Item 400 had position 1 and leads deck 1 at 5. Item 1 was last of the 200 in deck 2 and ends
    // at 1000.
    EXPECT_EQ(fresh.first(), "1/5/400");
    EXPECT_EQ(fresh.last(), "2/1000/1");
    // Different index lists show that the index really was made again under the open cursor, so
    // the walk above tested that case and not a plain row-by-row squash.
    EXPECT_NE(DeckIndexes(testsupport::TestPath("bulk.mdb")), DeckIndexes(testsupport::TestPath("rows.mdb")));
}

TEST_F(DeckBulkTest, RebuildPlacesNewEntriesWhereTheSeeksWould)
{
    struct Case {
        const char* name;
        std::function<void(DeckBulkTest&)> make;
    };
    const Case cases[] = {
        {"many new songs into empty decks",
         [](DeckBulkTest& t) {
             for (int i = 1; i <= 120; ++i)
                 t.Item("Songs", i, i % 3 + 1);
         }},
        {"new songs among entries with gaps, ties and positions below 1",
         [](DeckBulkTest& t) {
             // Songs 1 to 8 already have these entries, with two at position 9 and two below 1, so
             // only songs 9 to 60 need a place. Ties and gaps are where positions held in memory
             // could drift from what a seek finds.
             for (const auto& [p, i] : {std::pair{3, 1}, {4, 2}, {5, 3}, {9, 4}, {9, 5}, {-4, 6}, {0, 7}, {40, 8}})
                 t.Entry("SongDeck", 1, p, i);
             for (int i = 1; i <= 8; ++i)
                 t.Item("Songs", i, 1);
             for (int i = 9; i <= 60; ++i)
                 t.Item("Songs", i, 1);
         }},
        {"a deck whose positions are all below 1",
         [](DeckBulkTest& t) {
             t.Entry("SongDeck", 2, -3, 1);
             t.Entry("SongDeck", 2, 0, 2);
             for (int i = 1; i <= 20; ++i)
                 t.Item("Songs", i, 2);
         }},
        {"a deck at the end of 32 bits: the placement overflows",
         [](DeckBulkTest& t) {
             // 2147483647 is the largest int32_t, so there is no room after the last entry for
             // songs 4 to 6. Both paths have to fail or cope in the same way, down to the boxes.
             t.Entry("SongDeck", 3, 2147483645, 1);
             t.Entry("SongDeck", 3, 2147483646, 2);
             t.Entry("SongDeck", 3, 2147483647, 3);
             for (int i = 1; i <= 6; ++i)
                 t.Item("Songs", i, 3);
         }},
        {"a position in a text: the placements seek",
         [](DeckBulkTest& t) {
             // SQLite sorts a text after every number, so this position cannot be held as an
             // integer in memory without losing its place.
             t.Entry("SongDeck", 4, "x", 1);
             t.Entry("SongDeck", 4, 10, 2);
             for (int i = 1; i <= 15; ++i)
                 t.Item("Songs", i, 4);
         }},
        {"entries in the wrong deck, collections and deleted songs between the new ones",
         [](DeckBulkTest& t) {
             // Odd songs belong to deck 2 and even ones to deck 1, and every seventh is in a
             // collection. Song 7, for example, has collection 2.
             for (int i = 1; i <= 40; ++i)
                 t.Item("Songs", i, i % 2 + 1, i % 7 == 0 ? QVariant(i % 3 + 1) : QVariant());
             for (int c = 1; c <= 3; ++c)
                 t.Collection("SongCollections", c, c % 2 + 1);
             // Every third song gets an entry, often in the wrong deck: song 1 belongs to deck 2
             // but stands in deck 1, and song 10 the other way round.
             for (int i = 1; i <= 40; i += 3)
                 t.Entry("SongDeck", i % 5 == 0 ? 2 : 1, i * 2, i);
             // No song 77 and no collection 9 exist, and item 0 is a junk row, so the rebuild
             // meets leftovers among the entries it keeps and adds.
             t.Entry("SongDeck", 1, 13, 77);
             t.Entry("SongDeck", 2, 13, -9);
             t.Entry("SongDeck", 1, 3, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path = svtest::MakeStation(3.21f, "Test FM", QString("station-%1.mdb").arg(&c - cases));
        c.make(*this);
        ExpectSame(RebuildSongs, {}, c.name);
    }
}

TEST_F(DeckBulkTest, RebuildOfLinksAndRefusedPlacementsAlike)
{
    for (int i = 1; i <= 30; ++i)
        Item("Links", i, i % 4 + 1);
    // Links 4 and 8 both belong to deck 1 and are entered there already, leaving 28 links to be
    // placed.
    Entry("LinkDeck", 1, 5, 4);
    Entry("LinkDeck", 1, 6, 8);
    ExpectSame([](clsSVDatabase& d) { d.RebuildLinkDecks(false); });
    // The engine refuses some of the new rows: the others go on being placed as before.
    ExpectSame([](clsSVDatabase& d) { d.RebuildLinkDecks(true); },
               "CREATE TRIGGER refuse BEFORE INSERT ON LinkDeck WHEN NEW.ItemNumber % 5 = 0 BEGIN "
               "SELECT RAISE(ABORT, 'refused'); END");
}

TEST_F(DeckBulkTest, RandomDecksRebuildAndSquashAlike)
{
    for (const uint64_t s : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(s);
        // The placement generator changes with the station, so each round tries other decks and
        // other draws.
        seed = s;
        path = svtest::MakeStation(3.21f, "Test FM", QString("station-%1.mdb").arg(s));
        // The standard fixes the output of this generator, so a failing seed builds the same
        // station wherever it is run.
        std::mt19937 draws(static_cast<uint32_t>(s));
        const int items = 50 + static_cast<int>(draws() % 150);
        // Dense or sparse decks, ties, and about half the songs still without an entry.
        const int spread = s % 2 == 0 ? 2 : 40;
        jet::DatabasePtr file = jet::OpenDatabase(path);
        file->BeginTrans();
        for (int i = 1; i <= items; ++i) {
            const int category = 1 + static_cast<int>(draws() % 4);
            file->Execute("INSERT INTO Songs (ItemNumber, Category) VALUES (?, ?)", {i, category});
            if (draws() % 2 == 0)
                file->Execute("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (?, ?, ?)",
                              {category, 1 + static_cast<int>(draws() % (items * spread / 4 + 1)), i});
        }
        file->CommitTrans();
        file->Close();
        ExpectSame(RebuildSongs);
    }
}

} // namespace
