/*
 * Checks the lookup records that a station object serves from memory (categories, types, gender,
 * media, styles) and the average lengths worked out from the decks. Rows are written by SQL while
 * the station is closed, and opening it with true as the second argument loads them into the
 * caches; with false the caches stay empty. UpdateAverageCategoryLengths then goes through the
 * song and link decks and puts the new averages both in the caches and in the category tables. The
 * tests therefore look at the object first and at the file after closing.
 */
#include "SVDatabaseTestSupport.h"

using namespace svtest;

namespace {

class LookupsTest : public StationTest {};

// 0x00BBGGRR of the palette entries.
constexpr int32_t kMagenta = 0xFF00FF;
// Blue is the high byte in this order, so 0x800000 is blue at half strength; read as red, green,
// blue it would be a dark red.
constexpr int32_t kDarkBlue = 0x800000;
constexpr int32_t kYellow = 0x00FFFF;

TEST_F(LookupsTest, EmptyTablesGiveNamelessEntriesWithDefaultsAndPalette)
{
    const QString path = MakeStation(3.21f);
    // Differs from the 240 seen in the tests that set nothing, so finding 200 proves that the
    // setting was read.
    SetSetting(path, "EstimatedSongDuration", "200");
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, true), 0) << "the first open of a new object uses this database's estimates";
    for (int16_t n = 1; n <= 32; ++n) {
        const LookupInfo c = db.SongCategory(n);
        EXPECT_TRUE(c.Description.isEmpty());
        EXPECT_FLOAT_EQ(c.AverageLength, 200);
        EXPECT_FLOAT_EQ(db.LinkCategory(n).AverageLength, 10);
        // Types have no estimate to fall back on: without a row their average is 0, where song
        // categories give 200 and link categories 10.
        EXPECT_FLOAT_EQ(db.SongType(n).AverageLength, 0);
    }
    EXPECT_EQ(db.SongCategory(1).BackColour, kMagenta);
    EXPECT_EQ(db.GenderInfo(13).BackColour, kDarkBlue);
    EXPECT_EQ(db.MediaInfo(14).BackColour, kYellow);
    // Entry 15 has the same colour as entry 1.
    EXPECT_EQ(db.LinkType(15).BackColour, kMagenta);
}

TEST_F(LookupsTest, RowsFillTheCachesAndOutOfRangeNumbersGiveEmptyRecords)
{
    const QString path = MakeStation(3.21f);
    // Number 40 lies past the 32 categories kept. The row must be passed over without making the
    // opening fail.
    Exec(path, "INSERT INTO SongCategories (ItemNumber, Description, AverageLength, BackColour) VALUES "
               "(1, 'Gold', 185.5, 255), (2, 'Recurrent', NULL, 0), (40, 'Too far', 1, 1)");
    Exec(path, "INSERT INTO SongTypes (ItemNumber, Description, BackColour) VALUES (3, 'Ballad', NULL)");
    Exec(path, "INSERT INTO LinkCategories (ItemNumber, Description) VALUES (32, NULL)");
    Exec(path, "INSERT INTO Gender (ItemNumber, Description, BackColour) VALUES (1, 'Female', 65280)");
    Exec(path, "INSERT INTO Media (ItemNumber, Description, BackColour) VALUES (2, 'Vinyl', 16)");
    Exec(path, "INSERT INTO Styles (ItemNumber, Description) VALUES (64, 'Last'), (65, 'Over'), (0, 'Zero')");
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, true), 0);

    const LookupInfo gold = db.SongCategory(1);
    EXPECT_EQ(gold.Description, "Gold");
    EXPECT_FLOAT_EQ(gold.AverageLength, 185.5f);
    EXPECT_EQ(gold.BackColour, 255);
    const LookupInfo recurrent = db.SongCategory(2);
    EXPECT_FLOAT_EQ(recurrent.AverageLength, 240) << "Null average: the estimate";
    // A stored colour of 0 counts as no colour, so the entry gets another one in its place.
    EXPECT_NE(recurrent.BackColour, 0) << "black is not kept";
    EXPECT_EQ(db.SongType(3).Description, "Ballad");
    EXPECT_EQ(db.LinkCategory(32).Description, "");
    EXPECT_EQ(db.GenderInfo(1).BackColour, 65280);
    EXPECT_EQ(db.MediaInfo(2).Description, "Vinyl");
    EXPECT_EQ(db.StyleName(64), "Last");
    // Rows 65 and 0 do exist in the table, so the empty names show that loading stops at the
    // limits of 1 and 64.
    EXPECT_EQ(db.StyleName(65), "");
    EXPECT_EQ(db.StyleName(0), "");

    // The numbers just outside 1 to 32, a negative one and the largest 16-bit value. They give a
    // blank record without even the estimate or the palette colour that an unfilled entry inside
    // the range has.
    for (int16_t n : {int16_t(0), int16_t(33), int16_t(-1), int16_t(32767)}) {
        const LookupInfo empty = db.SongCategory(n);
        EXPECT_TRUE(empty.Description.isEmpty());
        EXPECT_EQ(empty.BackColour, 0);
        EXPECT_FLOAT_EQ(empty.AverageLength, 0);
    }
}

TEST_F(LookupsTest, SecondObjectWithoutInformationKeepsEmptyCaches)
{
    const QString path = MakeStation(3.21f);
    Exec(path, "INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold')");
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    EXPECT_EQ(db.SongCategory(1).Description, "");
    // Without the information the palette is not laid in either, so the colour is 0.
    EXPECT_EQ(db.SongCategory(1).BackColour, 0);
}

TEST_F(LookupsTest, AverageLengthsComeFromTheDecks)
{
    const QString path = MakeStation(3.21f);
    // Category 1: songs of 200 (extro 180 counts) and 100 seconds, and one with neither value.
    Exec(path, "INSERT INTO Songs (ItemNumber, Length, Extro) VALUES (1, 200, 180), (2, 100, 0), (3, NULL, NULL)");
    // Category 2's deck names song 99 alone, which is not in Songs, so that category has a deck
    // but nothing to average.
    Exec(path,
         "INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (1, 5, 1), (1, 10, 2), (1, 15, 3), (2, 5, 99)");
    Exec(path, "INSERT INTO SongCategories (ItemNumber, Description, AverageLength) VALUES (3, 'Empty deck', 5)");
    Exec(path, "INSERT INTO Links (ItemNumber, Length) VALUES (1, 30)");
    Exec(path, "INSERT INTO LinkDeck (Category, Position, ItemNumber) VALUES (4, 5, 1)");
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, true), 0);
    db.UpdateAverageCategoryLengths(true);
    EXPECT_TRUE(Boxes().isEmpty()) << "quiet";
    // The update works on the station's own deck table, so it must leave the index on Main for
    // whoever uses the table next.
    EXPECT_EQ(db.tbSongDeck->CurrentIndex(), "Main");

    // Song 3 has neither length nor extro and counts as 0, but it still counts in the division:
    // (180 + 100 + 0) / 3 = 93.33.
    EXPECT_FLOAT_EQ(db.SongCategory(1).AverageLength, (180.0f + 100.0f) / 3.0f);
    // The stored 5 is overwritten, so an old average does not outlive an emptied deck.
    EXPECT_FLOAT_EQ(db.SongCategory(3).AverageLength, 240) << "empty deck: the estimate";
    EXPECT_FLOAT_EQ(db.LinkCategory(4).AverageLength, 30);
    db.CloseSVDatabase();

    // Category 1 had no row. The update makes one and gives it a description formed from its
    // number.
    EXPECT_EQ(Scalar(path, "SELECT Description FROM SongCategories WHERE ItemNumber = 1").toString(), "Category 1");
    EXPECT_FLOAT_EQ(Scalar(path, "SELECT AverageLength FROM SongCategories WHERE ItemNumber = 3").toFloat(), 240);
    EXPECT_TRUE(Scalar(path, "SELECT ItemNumber FROM SongCategories WHERE ItemNumber = 2").isNull())
        << "a deck of deleted songs adds no row";
    EXPECT_EQ(Scalar(path, "SELECT Description FROM LinkCategories WHERE ItemNumber = 4").toString(), "Category 4");

    ASSERT_EQ(db.OpenSVDatabase(path, true), 0);
    // With false the same update ends with a message; with true, above, it showed none.
    db.UpdateAverageCategoryLengths(false);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("The Song and Link Categories' average audio lengths have been updated."));
}

TEST_F(LookupsTest, AverageLengthsFollowTheDeckAndFindEachItemAsASeekFindsIt)
{
    // Category 1's average from the deck's rows in position order from position 1 on, each item
    // found by its number; category 2 holds one song of 60 seconds in every case.
    struct Case {
        const char* name;
        const char* songs; // rows of (ItemNumber, Length, Extro)
        const char* deck;  // rows of (Category, Position, ItemNumber) in category 1
        float average;     // category 1's average
    };
    // How the averages come about: a negative or missing extro gives way to the length, so the
    // first case is (180 + 100 + 90 + 0 + 30) / 5 = 80. Missing songs and positions below 1 leave
    // the divisor too, so the second is 200 / 1. Deck item 5 does not find the song numbered 5.5,
    // which leaves 60 and not 80. A length that is text counts as 0 but stays in the divisor: (0 +
    // 100) / 2 = 50. The last case puts its deck row in category 3, so category 1 keeps the
    // estimate.
    const Case cases[] = {
        {"extro above 0, else length", "(1, 200, 180), (2, 100, 0), (3, 90, -5), (4, NULL, NULL), (5, NULL, 30)",
         "(1, 1, 1), (1, 2, 2), (1, 3, 3), (1, 4, 4), (1, 5, 5)", (180.0f + 100 + 90 + 0 + 30) / 5},
        {"positions below 1 and missing items left out", "(1, 200, 200), (2, 10, 10), (3, 20, 20)",
         "(1, 0, 2), (1, -3, 3), (1, 1, 1), (1, 2, 77)", 200},
        {"one row", "(1, 123.25, NULL)", "(1, 1, 1)", 123.25f},
        {"positions out of their rows' order", "(1, 100.1, NULL), (2, 0.2, 0.2), (3, 7, NULL)",
         "(1, 9, 1), (1, 2, 2), (1, 5, 3)", static_cast<float>((0.2 + 7.0 + 100.1) / 3.0)},
        {"fractions kept to the end", "(1, 100, 100), (2, 100, 100), (3, 101, 101)", "(1, 1, 1), (1, 2, 2), (1, 3, 3)",
         static_cast<float>(301.0 / 3.0)},
        {"a number stored with a fraction", "(5.5, 100, 100), (6, 60, 60)", "(1, 1, 5), (1, 2, 6)", 60},
        {"a length stored as text", "(1, 'long', NULL), (2, 100, 100)", "(1, 1, 1), (1, 2, 2)", 50},
        {"no deck row", "(1, 100, 100)", "(3, 1, 1)", 240},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeStation(3.21f, "Test FM", QStringLiteral("averages%1.mdb").arg(++made));
        // Song 1000 fills category 2 alike in all cases, so a mistake that lets one category's sum
        // run into the next shows up there.
        Exec(path,
             QStringLiteral("INSERT INTO Songs (ItemNumber, Length, Extro) VALUES %1, (1000, 60, 60)").arg(c.songs));
        Exec(path, QStringLiteral("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES %1, (2, 1, 1000)")
                       .arg(c.deck));
        {
            clsSVDatabase db;
            ASSERT_EQ(db.OpenSVDatabase(path, true), 0);
            db.UpdateAverageCategoryLengths(true);
            EXPECT_FLOAT_EQ(db.SongCategory(1).AverageLength, c.average);
            EXPECT_FLOAT_EQ(db.SongCategory(2).AverageLength, 60);
            EXPECT_FLOAT_EQ(db.SongCategory(4).AverageLength, 240) << "no songs: the estimate";
            db.CloseSVDatabase();
        }
        // In the case that expects the estimate, category 1 has no row in the table to read.
        if (c.average != 240) {
            EXPECT_FLOAT_EQ(Scalar(path, "SELECT AverageLength FROM SongCategories WHERE ItemNumber = 1").toFloat(),
                            c.average);
        }
        // Usually these are categories 1 and 2; in the last case they are 2 and 3.
        EXPECT_EQ(Scalar(path, "SELECT COUNT(*) FROM SongCategories").toInt(), 2) << "rows for decks with songs only";
    }
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("; ").toStdString();
}

} // namespace
