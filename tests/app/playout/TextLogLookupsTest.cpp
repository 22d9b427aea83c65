// The look-ups of the text-log writers read the same values through the statements a send keeps
// as through the program database's cursors, whatever the rows hold.

#include "app/playout/TextLogLookups.h"
#include "platform/jet/Recordset.h"

#include "tests/app/playout/LogWriterStation.h"

#include <functional>

namespace {

using namespace TextLogLookups;

// What a look-up gave: whether a row was found, and each field asked for as its type and value.
struct Found {
    bool found = false;
    std::vector<std::pair<int, QString>> fields;

    bool operator==(const Found& other) const { return found == other.found && fields == other.fields; }
};

std::ostream& operator<<(std::ostream& out, const Found& f)
{
    out << (f.found ? "found" : "none");
    for (const auto& [type, text] : f.fields)
        out << " [" << type << ":" << text.toStdString() << "]";
    return out;
}

Found take(const FoundRow* row, const QStringList& fields)
{
    Found f;
    f.found = row != nullptr;
    for (const QString& field : fields) {
        const QVariant value = ValueOf(row, field);
        f.fields.emplace_back(value.isValid() ? value.typeId() : -1, value.toString());
    }
    return f;
}

const QStringList kSongFields = {"HDReference",    "TitleNumber",   "ArtistNumber1", "EndingType",
                                 "OtherLocations", "IntroEnd",      "Notes",         "WebNotes",
                                 "ArtistNumber2",  "ArtistNumber3", "Year",          "NoSuchField"};
const QStringList kLinkFields = {"ItemTitle",   "OtherInformation", "OtherLocations",
                                 "HDReference", "LinkNotes",        "Category"};

class TextLogLookupsTest : public logwriter::StationTest {
protected:
    void SetUp() override
    {
        logwriter::StationTest::SetUp();
        AddSong(1, "Plain Title", "Plain Artist", "000001", "elsewhere", 12, 2);
        AddSong(2, QVariant(), QVariant(), QVariant());
        Sql("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference, EndingType, IntroEnd, Year) "
            "VALUES (3, 'abc', 4.5, X'4142', 5000000000, '7', 1999)");
        Sql("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference, OtherLocations) "
            "VALUES (4, 0, -3, '  padded  ', '')");
        Sql("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference, IntroEnd) "
            "VALUES (5, 2147483647, 2001, 'tail', 2.5)");
        Sql("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1) VALUES (8, 4294968297, 2100), "
            "(9, 1001, 2999), (10, 1100, 2001)");
        Sql("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Notes, WebNotes, ArtistNumber2, "
            "ArtistNumber3) VALUES (11, 1001, 2001, X'4e6f7465', 42, 4.5, 2100), (12, 1001, 2001, '', NULL, -1, "
            "'x')");
        Sql("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1100, 12345), (2147483647, 'Last')");
        Sql("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (2100, X'00')");
        AddLink(17, "Station Ident", "Long version", "J00017", "there", "a note");
        AddLink(18, QVariant(), QVariant(), QVariant());
        Sql("INSERT INTO Links (ItemNumber, ItemTitle, OtherInformation, LinkNotes) VALUES (19, 42, 4.25, X'43')");
    }
};

// Every look-up of a table of cases once through the cursors and once while a send keeps its
// reads: the two give the same rows, types and values.
TEST_F(TextLogLookupsTest, KeptReadsGiveWhatTheCursorsGive)
{
    struct Case {
        const char* name;
        std::function<Found()> lookUp;
    };
    const std::vector<Case> cases = {
        {"a plain song", [] { return take(FindSong(1), kSongFields); }},
        {"a song of Nulls", [] { return take(FindSong(2), kSongFields); }},
        {"a song of values stored as other kinds", [] { return take(FindSong(3), kSongFields); }},
        {"a song of zero and negative numbers", [] { return take(FindSong(4), kSongFields); }},
        {"a song at the numbers' end", [] { return take(FindSong(5), kSongFields); }},
        {"a missing song", [] { return take(FindSong(6), kSongFields); }},
        {"a number below 1", [] { return take(FindSong(0), kSongFields); }},
        {"a number past 32 bits", [] { return take(FindSong(4294967297.0), kSongFields); }},
        {"a fraction", [] { return take(FindSong(1.75), kSongFields); }},
        {"a song with notes and more artists", [] { return take(FindSong(11), kSongFields); }},
        {"a song with those stored as other kinds", [] { return take(FindSong(12), kSongFields); }},
        {"a title",
         [] {
             return take(FindSongTitle(1001), {"ItemTitle", "TitleNumber"});
         }},
        {"a title stored as a number", [] { return take(FindSongTitle(1100), {"ItemTitle"}); }},
        {"a title by a text number", [] { return take(FindSongTitle(QString("2147483647")), {"ItemTitle"}); }},
        {"a title by Null", [] { return take(FindSongTitle(QVariant()), {"ItemTitle"}); }},
        {"a title by a word", [] { return take(FindSongTitle(QString("abc")), {"ItemTitle"}); }},
        {"an artist",
         [] {
             return take(FindArtist(2001), {"ArtistName", "SeparationOverride"});
         }},
        {"an artist stored as bytes", [] { return take(FindArtist(2100), {"ArtistName"}); }},
        {"a missing artist", [] { return take(FindArtist(2999), {"ArtistName"}); }},
        {"a link", [] { return take(FindLink(17), kLinkFields); }},
        {"a link of Nulls", [] { return take(FindLink(18), kLinkFields); }},
        {"a link of values stored as other kinds", [] { return take(FindLink(19), kLinkFields); }},
        {"a missing link", [] { return take(FindLink(20), kLinkFields); }},
        // A writer's look-ups of a song entry: the card, then its title and artist by the numbers
        // it holds (a plain pair, Nulls, other kinds, numbers below 1, at the end of 32 bits and
        // past them, rows missing, a title stored as a number, an artist stored as bytes).
        {"songs with their titles and artists",
         [] {
             Found all;
             for (const double number : {1, 2, 3, 4, 5, 6, 8, 9, 10}) {
                 const FoundRow* song = FindSong(number);
                 const QVariant title = ValueOf(song, "TitleNumber");
                 const QVariant artist = ValueOf(song, "ArtistNumber1");
                 for (const Found& f : {take(song, kSongFields), take(FindSongTitle(title), {"ItemTitle"}),
                                        take(FindArtist(artist), {"ArtistName"})}) {
                     all.fields.emplace_back(f.found ? 1 : 0, QString());
                     all.fields.insert(all.fields.end(), f.fields.begin(), f.fields.end());
                 }
             }
             all.found = true;
             return all;
         }},
        {"a song's title asked twice and another title between",
         [] {
             const FoundRow* song = FindSong(1);
             const QVariant title = ValueOf(song, "TitleNumber");
             Found all = take(FindSongTitle(1100), {"ItemTitle"});
             for (const Found& f :
                  {take(FindSongTitle(title), {"ItemTitle"}), take(FindSongTitle(title), {"ItemTitle"}),
                   take(FindArtist(ValueOf(song, "ArtistNumber1")), {"ArtistName"})})
                 all.fields.insert(all.fields.end(), f.fields.begin(), f.fields.end());
             return all;
         }},
        {"a clock header", [] { return take(FindClockHeader("CLK9"), {"Notes"}); }},
    };
    for (const Case& c : cases) {
        const Found byCursor = c.lookUp();
        Found kept;
        {
            KeptReads reads;
            kept = c.lookUp();
            // A second look-up through the same kept statement reads the same again.
            EXPECT_EQ(c.lookUp(), kept) << c.name;
        }
        EXPECT_EQ(kept, byCursor) << c.name;
    }
    // The cases cover rows found and rows not found.
    EXPECT_TRUE(cases[0].lookUp().found);
    EXPECT_FALSE(cases[5].lookUp().found);
}

// A row found stays readable while the other tables are looked up, and the next look-up in the
// same table replaces it, as the cursor's row does.
TEST_F(TextLogLookupsTest, AFoundRowLastsUntilTheNextLookUpInItsTable)
{
    KeptReads reads;
    const FoundRow* song = FindSong(1);
    ASSERT_NE(song, nullptr);
    ASSERT_NE(FindSongTitle(ValueOf(song, "TitleNumber")), nullptr);
    ASSERT_NE(FindArtist(ValueOf(song, "ArtistNumber1")), nullptr);
    EXPECT_EQ(TextOf(song, "HDReference"), std::optional<QString>("000001"));
    EXPECT_EQ(TextOf(FindSongTitle(1001), "ItemTitle"), std::optional<QString>("Plain Title"));
    ASSERT_NE(FindSong(5), nullptr);
    EXPECT_EQ(TextOf(song, "HDReference"), std::optional<QString>("tail"));
}

// Where the cursor would not read by its Main index (another index is current, or a row is being
// added), the look-up is the cursor's own seek, with what that does to the cursor.
TEST_F(TextLogLookupsTest, ACursorOffItsMainIndexOrInAnEditSeeksItself)
{
    jet::Recordset& songs = *ProgramDatabase()->tbSongs;
    const Found byMain = take(FindSong(1), kSongFields);

    Sql("INSERT INTO Songs (ItemNumber, HDReference) VALUES (7, '1')");
    songs.SetIndex("HDReference");
    const Found byReferenceCursor = take(FindSong(1), kSongFields);
    Found byReferenceKept;
    {
        KeptReads reads;
        byReferenceKept = take(FindSong(1), kSongFields);
    }
    EXPECT_EQ(byReferenceKept, byReferenceCursor);
    // The reference index finds song 7, whose reference is "1".
    ASSERT_TRUE(byReferenceKept.found);
    EXPECT_EQ(byReferenceKept.fields[0].second, "1");
    EXPECT_NE(byReferenceKept, byMain);

    songs.SetIndex("Main");
    songs.AddNew();
    {
        KeptReads reads;
        EXPECT_EQ(take(FindSong(1), kSongFields), byMain);
    }
    EXPECT_EQ(songs.GetEditMode(), jet::EditMode::None); // the seek ended the addition
}

} // namespace

namespace {

// The kept read leaves the cursor where it stood; a row holding a value of another kind than its
// field's is read by the cursor's seek, which moves it there.
TEST_F(TextLogLookupsTest, OnlyARowOfOtherKindsMovesTheCursor)
{
    jet::Recordset& songs = *ProgramDatabase()->tbSongs;
    songs.Seek("=", {2});
    ASSERT_FALSE(songs.NoMatch());
    KeptReads reads;
    ASSERT_NE(FindSong(1), nullptr);
    EXPECT_EQ(songs.Value("ItemNumber"), QVariant(2));
    EXPECT_EQ(FindSong(6), nullptr);
    EXPECT_EQ(songs.Value("ItemNumber"), QVariant(2));
    ASSERT_NE(FindSong(3), nullptr);
    EXPECT_EQ(songs.Value("ItemNumber"), QVariant(3));
}

} // namespace
