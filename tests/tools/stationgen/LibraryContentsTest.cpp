// The generator's further contents for the library's windows: off, a station has none of them;
// on, each is there and whole, the rest of the station is the same as without them, and the same
// seed gives the same contents.

#include "GeneratorTestSupport.h"

using namespace gentest;

namespace {

// Takes the small station unchanged, seed and counts included, and adds only the further contents,
// so that a difference from a plain station of the same seed comes from them.
stationgen::StationOptions WithContents(const QString& name)
{
    stationgen::StationOptions o = SmallStation(name);
    // The station's name goes into the folder's name ("full.mdb" gives "full.mdb.playout"), so two
    // stations made in one test do not share a playout folder.
    o.PlayoutPath = testsupport::TestPath(name + ".playout");
    o.RtfNotes = o.Albums = o.CopyrightTexts = o.Characteristics = o.LinkNotesAndCopyright = true;
    // The tests below expect exactly these numbers, 4 and 2, both in the summary and in the
    // tables.
    o.SongCollections = 4;
    o.LinkCollections = 2;
    return o;
}

// The columns every station has, whatever the further contents.
const char* const kBaseSongs = "SELECT ItemNumber, GUID, HDReference, TitleNumber, ArtistNumber1, ArtistNumber2, "
                               "Category, Type, Gender, Styles, Year, IntroEnd, MusicTitle, Performer, StartDate, "
                               "EndDate, HourRestrictions1, HourRestrictions7 FROM Songs ORDER BY ItemNumber";
// The order is fixed because two stations' rows are compared as lists, place by place. A column
// that the further contents fill, such as LinkNotes or ProductTitle, must stay out, or the
// comparison with a plain station would fail.
const char* const kBaseLinks = "SELECT ItemNumber, GUID, HDReference, ItemTitle, Category, Type, Gender FROM Links "
                               "ORDER BY ItemNumber";

TEST_F(GeneratorTest, LibraryContentsAreOffByDefault)
{
    const stationgen::StationOptions o = SmallStation();
    // Checks the defaults themselves first, since SmallStation sets none of these options.
    EXPECT_FALSE(o.RtfNotes || o.Albums || o.CopyrightTexts || o.Characteristics || o.LinkNotesAndCopyright);
    EXPECT_EQ(o.SongCollections + o.LinkCollections, 0);
    const stationgen::StationSummary made = Generate(o);
    const QString db = o.DatabasePath;
    EXPECT_EQ(made.Albums + made.SongCollections + made.LinkCollections, 0);
    // Each query counts the rows that should not be there. The columns are joined by OR, so a row
    // with just one of them filled is enough to fail.
    struct Case {
        const char* sql;
        qint64 count;
    } cases[] = {
        {"SELECT COUNT(*) FROM Songs WHERE Notes IS NOT NULL OR WebNotes IS NOT NULL", 0},
        {"SELECT COUNT(*) FROM Songs WHERE MediaItemNumber IS NOT NULL OR RecordLabel IS NOT NULL", 0},
        {"SELECT COUNT(*) FROM Songs WHERE Characteristic1 IS NOT NULL OR CollectionNumber IS NOT NULL", 0},
        {"SELECT COUNT(*) FROM Links WHERE LinkNotes IS NOT NULL OR ProductTitle IS NOT NULL", 0},
        {"SELECT COUNT(*) FROM Albums", 0},
        {"SELECT COUNT(*) FROM Media", 0},
        {"SELECT COUNT(*) FROM SongCollections", 0},
        {"SELECT COUNT(*) FROM LinkCollections", 0},
        {"SELECT COUNT(*) FROM Settings WHERE Item LIKE 'Characteristics.%'", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Count(db, c.sql), c.count) << c.sql;
}

// Makes three stations from one seed, each in its own database file: a plain one to compare with,
// a full one to examine, and a second full one to show that the contents repeat.
TEST_F(GeneratorTest, LibraryContentsAreWholeAndLeaveTheRestAsItWas)
{
    const stationgen::StationOptions plain = SmallStation(QStringLiteral("plain.mdb"));
    Generate(plain);
    const stationgen::StationOptions o = WithContents(QStringLiteral("full.mdb"));
    const stationgen::StationSummary made = Generate(o);
    const QString db = o.DatabasePath;

    // Rows writes a null as "<null>", so a value that turns from null to empty counts as a
    // difference too.
    EXPECT_EQ(Rows(db, kBaseSongs), Rows(plain.DatabasePath, kBaseSongs));
    EXPECT_EQ(Rows(db, kBaseLinks), Rows(plain.DatabasePath, kBaseLinks));
    EXPECT_EQ(Rows(db, "SELECT ArtistNumber, ArtistName, ArtistGroupNumber1 FROM Artists ORDER BY ArtistNumber"),
              Rows(plain.DatabasePath,
                   "SELECT ArtistNumber, ArtistName, ArtistGroupNumber1 FROM Artists ORDER BY ArtistNumber"));

    // A count of 0 or more must be met exactly; -1 asks only for at least one row. The 60 songs at
    // twelve tracks an album give the 5 albums. A characteristic holds two digits, split by / 10
    // and % 10: 34 gives 3 and 4. In a deck a collection stands under its negated number,
    // collection 3 as -3.
    struct Case {
        const char* what;
        const char* sql;
        qint64 count;
    } cases[] = {
        {"every song on an album track", "SELECT COUNT(*) FROM Songs WHERE MediaTrackNumber BETWEEN 1 AND 12", 60},
        {"an album row for every album a song is on",
         "SELECT COUNT(*) FROM Songs s WHERE NOT EXISTS (SELECT 1 FROM Albums a WHERE a.Media = s.Media AND "
         "a.ItemNumber = s.MediaItemNumber)",
         0},
        {"albums of twelve", "SELECT COUNT(*) FROM Albums", 5},
        {"three media", "SELECT COUNT(*) FROM Media", 3},
        {"RTF notes", "SELECT COUNT(*) FROM Songs WHERE substr(Notes, 1, 5) = '{\\rtf'", -1},
        {"plain notes", "SELECT COUNT(*) FROM Songs WHERE substr(Notes, 1, 5) = 'Plain'", -1},
        {"web notes", "SELECT COUNT(*) FROM Songs WHERE WebNotes IS NOT NULL", -1},
        {"copyright texts", "SELECT COUNT(*) FROM Songs WHERE RecordLabel IS NULL OR Composer IS NULL", 0},
        {"characteristics of two digits 1 to 6",
         "SELECT COUNT(*) FROM Songs WHERE Characteristic1 / 10 NOT BETWEEN 1 AND 6 OR Characteristic3 % 10 NOT "
         "BETWEEN 1 AND 6",
         0},
        {"characteristics on links", "SELECT COUNT(*) FROM Links WHERE Characteristic2 IS NULL", 0},
        {"the characteristics' names", "SELECT COUNT(*) FROM Settings WHERE Item LIKE 'Characteristics.%'", 21},
        {"link notes", "SELECT COUNT(*) FROM Links WHERE LinkNotes IS NULL", 0},
        {"link copyright", "SELECT COUNT(*) FROM Links WHERE ProductTitle IS NOT NULL", -1},
        {"song collections", "SELECT COUNT(*) FROM SongCollections", 4},
        {"link collections", "SELECT COUNT(*) FROM LinkCollections", 2},
        {"members name their collection",
         "SELECT COUNT(*) FROM Songs s JOIN SongCollections c ON s.CollectionNumber = c.CollectionNumber WHERE "
         "s.ItemNumber NOT IN (c.ItemNumber1, c.ItemNumber2, c.ItemNumber3, c.ItemNumber4, c.ItemNumber5, "
         "c.ItemNumber6, c.ItemNumber7, c.ItemNumber8) OR s.Category <> c.Category",
         0},
        {"a collection is one entry of its category's deck",
         "SELECT COUNT(*) FROM SongCollections c WHERE NOT EXISTS (SELECT 1 FROM SongDeck d WHERE d.ItemNumber = "
         "-c.CollectionNumber AND d.Category = c.Category)",
         0},
        {"link collections in their decks",
         "SELECT COUNT(*) FROM LinkCollections c WHERE NOT EXISTS (SELECT 1 FROM LinkDeck d WHERE d.ItemNumber = "
         "-c.CollectionNumber)",
         0},
    };
    for (const Case& c : cases) {
        // Count also returns -1 when a query gives no row, which fails either branch.
        if (c.count < 0)
            EXPECT_GT(Count(db, c.sql), 0) << c.what;
        else
            EXPECT_EQ(Count(db, c.sql), c.count) << c.what;
    }
    // The summary returned must agree with the tables counted above.
    EXPECT_EQ(made.Albums, 5);
    EXPECT_EQ(made.SongCollections, 4);
    EXPECT_EQ(made.LinkCollections, 2);
    // Songs that carry a collection number must be as many as the filled member places. Each
    // comparison gives 1 or 0, and coalesce turns the null of an empty place into 0; without it
    // one empty place would make the whole row's sum null, and SUM would skip that collection. A
    // song listed in two collections counts twice on the right but once on the left.
    EXPECT_EQ(
        Count(db, "SELECT COUNT(*) FROM Songs WHERE CollectionNumber > 0"),
        Count(db,
              "SELECT SUM(coalesce(ItemNumber1 > 0, 0) + coalesce(ItemNumber2 > 0, 0) + coalesce(ItemNumber3 > 0, 0) + "
              "coalesce(ItemNumber4 > 0, 0) + coalesce(ItemNumber5 > 0, 0) + coalesce(ItemNumber6 > 0, 0) + "
              "coalesce(ItemNumber7 > 0, 0) + coalesce(ItemNumber8 > 0, 0)) FROM SongCollections"));

    // The same seed, the same contents.
    const stationgen::StationOptions again = WithContents(QStringLiteral("again.mdb"));
    // Only the name differs, and with it the database file and playout folder, so the contents
    // compared next may depend on neither.
    Generate(again);
    const char* contents = "SELECT ItemNumber, Notes, WebNotes, Media, MediaItemNumber, RecordLabel, Composer, "
                           "Characteristic1, Characteristic2, CollectionNumber FROM Songs ORDER BY ItemNumber";
    EXPECT_EQ(Rows(again.DatabasePath, contents), Rows(db, contents));
}

} // namespace
