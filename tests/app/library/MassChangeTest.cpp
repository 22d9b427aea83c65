// The mass change of songs without its window: the checks, a table of fields written into many
// songs, the title, artist and collection look-ups, the deck rows, the playout categories, an item
// the engine refuses, a full disk that stops the run between groups, and the run flag. Rows are
// read back with the sqlite3 tool.

#include "SongCardTestSupport.h"

#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"
#include "app/library/MassChange.h"
#include "platform/vbrt/Err.h"

#include <functional>

using namespace songcardtest;

namespace {

// The test adapter with a save that refuses some references and records each save's override.
class RefusingPlayoutSystem : public TestPlayoutSystem {
public:
    using TestPlayoutSystem::TestPlayoutSystem;
    // The references whose save is refused, filled by the test before the run.
    std::set<QString> Refused;
    // The bOverrideSecurity argument of each save, in the order of the calls, refused saves
    // included.
    QList<bool> Overrides;
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem, enHDItemType ItemType,
                             bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk) override
    {
        // Noted before the refusal is decided. Two saves of which one is refused therefore leave
        // two entries.
        Overrides << bOverrideSecurity;
        if (Refused.count(HDRef) != 0) {
            // The base class is not reached on this path, so the call is noted by hand; otherwise
            // the adapter's list would not show that a save was tried.
            AdapterClass()->Calls << QStringLiteral("refused(%1)").arg(HDRef);
            return 5;
        }
        // The other references go on to the test adapter, which really changes its item.
        return TestPlayoutSystem::SaveHardDiskItem(HDRef, cHDItem, ItemType, FullInfo, bOverrideSecurity,
                                                   bWriteCartChunk);
    }
};

// Gives the mass change six songs, 120 to 125, spread over two categories, with and without a
// reference, a collection and a deck row. A test fills a MassChangeFields, where a member that is
// not set leaves its column alone, passes it to Change and compares the result, the rows read back
// by sqlite3, the activity entries and the deck refreshes. The rows are read by a second program,
// so a test sees what has been committed and not what the connection still holds.
class MassChangeTest : public SongCardTest {
protected:
    // The base class has to run first: it makes the station and the connection that the statements
    // below write to.
    void SetUp() override
    {
        SongCardTest::SetUp();
        // Songs 120 and 121 of the station, and 122 to 125; 120 and 121 in the decks of their
        // categories, 124 a member of collection 5 ("Gold Pair", category 1).
        Exec("INSERT INTO Songs (ItemNumber, GUID, TitleNumber, ArtistNumber1, Category, HDReference, Styles) VALUES "
             "(122, '{g122}', 1, 2, 1, '7', 'Y Y'), (123, '{g123}', 2, 1, 2, '', NULL), "
             "(124, '{g124}', 1, 1, 1, '', NULL), (125, '{g125}', 2, 2, 2, '8', NULL)");
        // Membership is stored twice, in the song's CollectionNumber and in a slot of the
        // collection. Both have to name each other, or the tests would start from a broken
        // collection.
        Exec("UPDATE Songs SET CollectionNumber = 5 WHERE ItemNumber = 124");
        Exec("UPDATE SongCollections SET ItemNumber1 = 124 WHERE CollectionNumber = 5");
        // A collection stands in the deck once, under its negated number: -5 is collection 5. Its
        // member, song 124, therefore has no row of its own. Positions go up in tens within each
        // category.
        Exec("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (1, 10, 120), (2, 10, 121), (1, 20, 122), "
             "(2, 20, 123), (1, 30, -5), (2, 30, 125)");
        // Takes the place of the refresh of open deck windows and notes just whether links or
        // songs were meant. One entry in the list is one refresh.
        db->DeckWindowsRefresher = [this](bool links, int16_t, int16_t, int16_t) { refreshed << links; };
    }

    // Makes a new MassChange for each run, so nothing is carried from one run to the next within a
    // test. Without a list of items the run covers the six songs of the station.
    MassChangeResult Change(const MassChangeFields& fields,
                            const std::vector<int32_t>& items = {120, 121, 122, 123, 124, 125})
    {
        MassChange change(*db, MassChangeKind::Songs);
        return change.Run(fields, items, false);
    }
    // Every column that a mass change may write, of every song, as sqlite3 prints them.
    QString SongsDump() const
    {
        // Used before and after a refused run. Comparing complete rows also catches a write into a
        // column that the test did not think of.
        return Sqlite("SELECT * FROM Songs ORDER BY ItemNumber") + Sqlite("SELECT * FROM SongTitles") +
               Sqlite("SELECT * FROM Artists") + Sqlite("SELECT * FROM SongCollections") +
               Sqlite("SELECT Category, Position, ItemNumber FROM SongDeck ORDER BY Category, Position");
    }
    // The text goes into the statement as it stands, so a caller may pass several columns or an
    // expression such as ifnull(CollectionNumber, 0). Each song gives one line that begins with
    // its number, and a Null prints as nothing.
    QString Column(const QString& columns) const
    {
        return Sqlite(QStringLiteral("SELECT ItemNumber, %1 FROM Songs ORDER BY ItemNumber").arg(columns));
    }
    // Leaves out the position, so that a test can state which songs are in which deck without
    // depending on where they were put.
    QString Deck() const { return Sqlite("SELECT Category, ItemNumber FROM SongDeck ORDER BY Category, ItemNumber"); }
    // Keeps the order in which the run reported the problems, and a text that was reported twice
    // appears twice.
    static QStringList Texts(const MassChangeResult& result)
    {
        QStringList texts;
        for (const Problem& p : result.Problems.Problems())
            texts << p.Text;
        return texts;
    }

    // Filled by the refresher of SetUp: false for songs, true for links.
    QList<bool> refreshed;
};

// ---- Selected rows ----------------------------------------------------------------------------------

TEST(MassChangeItems, OnlySelectedRowsOfTheKindWithANumberAreTaken)
{
    // A row's key is a letter for the kind and then the number. s13 is not selected, l14 is a
    // link, "s" and "sx" have no number, and 99999999999 does not fit 32 bits. That leaves 12 and
    // 15 for songs, in the order of the rows, and 14 for links.
    const std::vector<std::pair<QString, bool>> rows = {
        {"s12", true}, {"s13", false}, {"l14", true}, {"s", true}, {"s99999999999", true}, {"sx", true}, {"s15", true}};
    EXPECT_EQ(MassChange::SelectedItems(MassChangeKind::Songs, rows), (std::vector<int32_t>{12, 15}));
    EXPECT_EQ(MassChange::SelectedItems(MassChangeKind::Links, rows), (std::vector<int32_t>{14}));
    EXPECT_TRUE(MassChange::SelectedItems(MassChangeKind::Songs, {}).empty());
}

// ---- The checks: the first refusal, and nothing changed -------------------------------------------------

TEST_F(MassChangeTest, EachCheckRefusesWithItsMessageAndChangesNothing)
{
    // A stored pattern has one character for each hour of the week, 7 * 24 = 168. This one has 100
    // and so cannot be cut into seven days.
    Exec("INSERT INTO Settings (Item, Value) VALUES ('HR.Short', ?)", {QString(100, u'A')});
    struct Case {
        const char* name;
        std::function<void(MassChangeFields&)> fill;
        QString message;
        // The name of the box on the window that the refusal belongs to.
        QString box;
    };
    // Each case fills an otherwise empty MassChangeFields, so just the boxes named there are
    // judged. A box that is not ticked is not checked: "no category" means ticked with nothing
    // chosen.
    const Case cases[] = {
        {"media, item and track",
         [](MassChangeFields& f) {
             // It takes all three to be refused. Media and item number without the track are
             // accepted, as the test of the written fields shows.
             f.Media = 1;
             f.ItemNumber = "3";
             f.TrackNumber = "4";
         },
         "You cannot set the Media, Item Number and Track Number on all tracks to the same thing", "chkMedia"},
        {"no category", [](MassChangeFields& f) { f.Category = -1; }, "You must choose a Category for this song",
         "comboCategory"},
        {"no type", [](MassChangeFields& f) { f.Type = -1; }, "You must choose a Type for this song", "ComboType"},
        {"no media", [](MassChangeFields& f) { f.Media = -1; }, "You must choose a Media for this song", "comboMedia"},
        {"item number 0", [](MassChangeFields& f) { f.ItemNumber = "0"; }, "You must enter an Item number",
         "txtItemNumber"},
        {"empty track number", [](MassChangeFields& f) { f.TrackNumber = ""; }, "You must enter a Track number",
         "txtTrackNumber"},
        {"blank title", [](MassChangeFields& f) { f.Title = "   "; }, "You cannot remove the Title from songs",
         "comboSongTitle"},
        {"no first artist", [](MassChangeFields& f) { f.Artists[0] = " "; },
         "You cannot remove the Primary Artist from songs", "comboArtist1"},
        {"throw 0", [](MassChangeFields& f) { f.Throw = "0"; }, "You must have a 'Throw' from 1 to 100", "txtThrow"},
        {"throw 101", [](MassChangeFields& f) { f.Throw = "101"; }, "You must have a 'Throw' from 1 to 100",
         "txtThrow"},
        {"a title longer than its field", [](MassChangeFields& f) { f.Title = QString(300, u'T'); },
         "The text in the \"Title\" box is 300 characters long; the field holds at most 255.", "comboSongTitle"},
        {"a promoter longer than its field", [](MassChangeFields& f) { f.Promoter = QString(256, u'%'); },
         "The text in the \"Promoter:\" box is 256 characters long; the field holds at most 255.", "txtPromoter"},
        {"a recording number longer than its field",
         [](MassChangeFields& f) { f.RecordingNumber = QString(300, u'9'); },
         "The text in the \"Record(ing) No:\" box is 300 characters long; the field holds at most 255.",
         "txtRecordNumber"},
        {"a year beyond its field", [](MassChangeFields& f) { f.Year = "99999999999"; },
         "The number in the \"Year\" box is too large for the field that holds it.", "txtYear"},
        {"an item number beyond 32 bits", [](MassChangeFields& f) { f.ItemNumber = "99999999999"; },
         "The number in the \"Item Number\" box is too large for the field that holds it.", "txtItemNumber"},
        {"a separation beyond its field",
         [](MassChangeFields& f) {
             // The number itself fits 32 bits, but the override is stored in minutes: 99999999 *
             // 60 = 5999999940 does not. The check has to look at the product and not at the typed
             // number.
             f.SeparationOverride = MassChangeSeparation{true, "99999999"};
         },
         "The number in the \"hours\" box is too large for the field that holds it.", "txtSeparationOverride"},
        {"a pattern that is not stored", [](MassChangeFields& f) { f.HourPattern = "Gone"; },
         "The hour restriction pattern \"Gone\" is no longer stored in full. Load another pattern, or clear the hour "
         "restrictions.",
         "lblHourRestrictionsTitle"},
        {"a pattern shorter than a week", [](MassChangeFields& f) { f.HourPattern = "Short"; },
         "The hour restriction pattern \"Short\" is no longer stored in full. Load another pattern, or clear the hour "
         "restrictions.",
         "lblHourRestrictionsTitle"},
        {"a collection of another category",
         [](MassChangeFields& f) {
             // Collection 5, "Gold Pair", is found in spite of the blanks and the small letters.
             // It belongs to category 1, which conflicts with the 2 chosen here. The message names
             // song 120 because it is the first in the list.
             f.Category = 2;
             f.Collection = " gold pair ";
         },
         "Song 120 is not in the same Category as the chosen Collection.", "comboCollection"},
    };
    // Taken once before the loop, so the comparison at the end covers the runs of all the cases
    // together.
    const QString before = SongsDump();
    for (const Case& c : cases) {
        MassChangeFields fields;
        c.fill(fields);
        MassChange change(*db, MassChangeKind::Songs);
        const std::optional<MassChangeRefusal> refusal = change.Check(fields, {120, 121});
        // The test must stop here when there is no refusal, since the next lines read through the
        // optional.
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->Text, c.message) << c.name;
        EXPECT_EQ(refusal->Box, c.box) << c.name;
        // The run refuses it too, before anything is written.
        const MassChangeResult result = change.Run(fields, {120, 121}, false);
        // Run makes the same checks itself, so a caller that leaves out Check still cannot write
        // bad values. The refusal's text comes back in StoppedText.
        EXPECT_TRUE(result.Refused) << c.name;
        EXPECT_EQ(result.StoppedText, c.message) << c.name;
        EXPECT_EQ(result.Changed, 0) << c.name;
    }
    EXPECT_EQ(SongsDump(), before);
    // A refused run records no activity, and these refusals come back as text without a message
    // box; showing them is left to the caller.
    EXPECT_TRUE(history->Entries.empty());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(MassChangeTest, TheEdgesOfTheChecksAreAccepted)
{
    struct Case {
        const char* name;
        std::function<void(MassChangeFields&)> fill;
    };
    // The accepted side of the limits in the test before: 1 and 100 for the throw, where 0 and 101
    // are refused, and 255 characters, where 256 are refused. Emptying the second artist is
    // allowed, unlike the first.
    const Case cases[] = {{"item number without a track number", [](MassChangeFields& f) { f.ItemNumber = "4"; }},
                          {"throw 1", [](MassChangeFields& f) { f.Throw = "1"; }},
                          {"throw 100", [](MassChangeFields& f) { f.Throw = "100"; }},
                          {"artist 2 emptied", [](MassChangeFields& f) { f.Artists[1] = ""; }},
                          {"a promoter of 255", [](MassChangeFields& f) { f.Promoter = QString(255, u'"'); }},
                          {"empty year and BPM",
                           [](MassChangeFields& f) {
                               // An empty year or BPM clears the value, whereas an empty track
                               // number is refused.
                               f.Year = "";
                               f.BPM = "";
                           }},
                          {"a collection name of blanks",
                           [](MassChangeFields& f) {
                               // A name of blanks means no collection, so there is nothing that
                               // category 2 could conflict with.
                               f.Category = 2;
                               f.Collection = "    ";
                           }},
                          {"a collection of that category", [](MassChangeFields& f) {
                               // The same collection as in the refused case, but now with its own
                               // category.
                               f.Category = 1;
                               f.Collection = "gold pair";
                           }}};
    for (const Case& c : cases) {
        MassChangeFields fields;
        c.fill(fields);
        MassChange change(*db, MassChangeKind::Songs);
        const std::optional<MassChangeRefusal> refusal = change.Check(fields, {120});
        // Prints the refusal's text when there is one, since the name of the case alone would not
        // tell which check fired.
        EXPECT_FALSE(refusal) << c.name << ": " << (refusal ? refusal->Text.toStdString() : std::string());
    }
}

TEST_F(MassChangeTest, TheQuestionNamesTheCartWordOnlyForAReference)
{
    MassChange change(*db, MassChangeKind::Songs);
    MassChangeFields fields;
    EXPECT_EQ(change.ConfirmationText(fields, "Cart"), "Are you sure you want to Mass Change all the selected Songs?");
    // Blanks count as no reference, just like a box that is not ticked, so the general question is
    // asked.
    fields.HDReference = "  ";
    EXPECT_EQ(change.ConfirmationText(fields, "Cart"), "Are you sure you want to Mass Change all the selected Songs?");
    // One reference for many songs is rarely meant, so the question changes to name it, using the
    // word that the caller passes for a cart.
    fields.HDReference = "12";
    EXPECT_EQ(change.ConfirmationText(fields, "Cart"),
              "Are you sure you want to set the same Cart on all the selected songs?");
}

// ---- The fields written -------------------------------------------------------------------------------

TEST_F(MassChangeTest, EachTickedFieldIsWrittenIntoEverySelectedSong)
{
    // Six days of 24 times A and a seventh day of A to W with a blank in place of X: 6 * 24 + 24 =
    // 168, a full week. The last two days differ, so a pattern cut at the wrong place would show.
    Exec("INSERT INTO Settings (Item, Value) VALUES ('HR.Nights', ?)",
         {QString(24 * 6, u'A') + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW ")});
    struct Case {
        const char* name;
        std::function<void(MassChangeFields&)> fill;
        QString columns;
        QString expected; // for every selected song, the same
    };
    const Case cases[] = {
        {"media and item number",
         [](MassChangeFields& f) {
             f.Media = 3;
             // Only the whole part is kept, so 12.5 is stored as 12. In the same way " 7abc" in
             // the next case is read as 7.
             f.ItemNumber = "12.5";
         },
         "Media, MediaItemNumber", "3|12"},
        {"track number", [](MassChangeFields& f) { f.TrackNumber = " 7abc"; }, "MediaTrackNumber", "7"},
        {"other artists and locations, not trimmed",
         [](MassChangeFields& f) {
             // Quotes, a percent sign, outer blanks and a line break must all arrive in the row
             // exactly as typed.
             f.OtherArtists = " A 'quoted' %; name ";
             f.OtherLocations = "line one\nline two";
         },
         "OtherArtists, OtherLocations", " A 'quoted' %; name |line one\nline two"},
        {"year, BPM and throw",
         [](MassChangeFields& f) {
             f.Year = "1999";
             // An emptied number is stored as 0 and not as Null.
             f.BPM = "";
             f.Throw = "42";
         },
         "Year, BPM, Throw", "1999|0|42"},
        {"an emptied reference", [](MassChangeFields& f) { f.HDReference = ""; }, "quote(HDReference)", "''"},
        {"gender, type and end type",
         [](MassChangeFields& f) {
             f.Gender = 2;
             f.Type = 4;
             f.EndingType = 8;
         },
         "Gender, Type, EndingType", "2|4|8"},
        {"characteristics",
         [](MassChangeFields& f) {
             // Stored as 3 * 10 + 5 = 35. Entry 0 of the array is the column Characteristic1.
             f.Characteristics[0] = MassChangeCharacteristic{3, 5};
             // Without a first half the pair says nothing, so 0 is stored and the 2 is dropped.
             // Entry 2 goes into Characteristic3; the column between them is not ticked.
             f.Characteristics[2] = MassChangeCharacteristic{-1, 2};
         },
         "Characteristic1, Characteristic3", "35|0"},
        {"all hours", [](MassChangeFields& f) { f.HourPattern = ""; },
         "HourRestrictions1, HourRestrictions4, HourRestrictions7",
         "ABCDEFGHIJKLMNOPQRSTUVWX|ABCDEFGHIJKLMNOPQRSTUVWX|ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"a named pattern", [](MassChangeFields& f) { f.HourPattern = "Nights"; },
         "HourRestrictions6, HourRestrictions7", QString(24, u'A') + "|ABCDEFGHIJKLMNOPQRSTUVW "},
        {"dates: a date and none",
         [](MassChangeFields& f) {
             // Dates are stored as a count of days in which 1 May 2026 is 46143.
             f.StartDate = QVariant(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
             // A ticked date without a value empties the column. This differs from leaving EndDate
             // unset, which would keep the song's own date.
             f.EndDate = QVariant();
         },
         "StartDate, quote(EndDate)", "46143.0|NULL"},
        {"separation override off",
         [](MassChangeFields& f) {
             // The hours are ignored while the override is off, and 0 is stored.
             f.SeparationOverride = MassChangeSeparation{false, "3"};
         },
         "SeparationOverride", "0"},
        {"separation override of 3 hours",
         [](MassChangeFields& f) {
             // Typed in hours and stored in minutes: 3 * 60 = 180.
             f.SeparationOverride = MassChangeSeparation{true, "3"};
         },
         "SeparationOverride", "180"},
        {"notes and web notes",
         [](MassChangeFields& f) {
             f.NotesRtf = "{\\rtf1 Hello}";
             f.WebNotes = "web";
         },
         "Notes, WebNotes", "{\\rtf1 Hello}|web"},
        {"copyright texts",
         [](MassChangeFields& f) {
             // Each text is a different letter, so two columns written in the wrong order would be
             // noticed.
             f.MusicTitle = "M";
             f.Performer = "P";
             f.RecordingNumber = "R";
             f.RecordLabel = "L";
             f.Composer = "C";
             f.Publisher = "U";
             f.Promoter = "O";
         },
         "MusicTitle, Performer, RecordingNumber, RecordLabel, Composer, Publisher, Promoter", "M|P|R|L|C|U|O"},
        {"times",
         [](MassChangeFields& f) {
             // Times are stored in seconds: 3 * 60 + 20.5 = 200.5 for the length and 3 * 60 + 10 =
             // 190 for the extro.
             f.Length = "00:03:20.50";
             f.IntroStart = "00:00:01.00";
             f.IntroEnd = "00:00:12.25";
             f.Extro = "00:03:10.00";
         },
         "Length, IntroStart, IntroEnd, Extro", "200.5|1.0|12.25|190.0"},
        {"the stamps", [](MassChangeFields&) {}, "LastEditedDate", "46095.3960069444"},
    };
    // The cases run one after another on the same three songs without a reset, so each compares
    // just its own columns. The last one ticks nothing and shows that the edit stamp is written
    // all the same: 46095 is 14 March 2026, and .3960069444 of a day is 9:30:15.
    for (const Case& c : cases) {
        MassChangeFields fields;
        c.fill(fields);
        const MassChangeResult result = Change(fields, {120, 121, 122});
        // The count must be right before the rows are compared, and the problems are printed
        // because they tell which song was left out and why.
        ASSERT_EQ(result.Changed, 3) << c.name << "\n" << result.Problems.Text().toStdString();
        const QString rows =
            Sqlite(QStringLiteral("SELECT %1 FROM Songs WHERE ItemNumber IN (120, 121, 122) ORDER BY ItemNumber")
                       .arg(c.columns));
        EXPECT_EQ(rows, QString(c.expected + "\n").repeated(3)) << c.name;
        // The songs not selected are left alone.
        EXPECT_EQ(Sqlite("SELECT quote(LastEditedDate) FROM Songs WHERE ItemNumber IN (123, 124, 125)"),
                  "NULL\nNULL\nNULL\n")
            << c.name;
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(MassChangeTest, StylesAreAddedAndRemovedFromWhatEachSongHolds)
{
    // A style is a place in a text of 64 characters, counted from 1, with Y for a style the song
    // has.
    MassChangeFields fields;
    fields.AddStyles = std::vector<int32_t>{3, 64};
    // 64 stands in both lists. Removing wins: the last place is blank in the rows below. Song 122
    // held 1 and 3, loses 1 and keeps a single Y for 3.
    fields.RemoveStyles = std::vector<int32_t>{1, 64};
    ASSERT_EQ(Change(fields, {120, 122}).Changed, 2);
    // The brackets make the padding visible, because blanks at the end of a line would be easy to
    // miss.
    EXPECT_EQ(Column("'[' || Styles || ']'"),
              "120|[  Y" + QString(60, u' ') + " ]\n121|\n122|[  Y" + QString(61, u' ') + "]\n123|\n124|\n125|\n");
    // Neither list ticked: the stored text is still padded to 64 characters.
    ASSERT_EQ(Change(MassChangeFields{}, {123}).Changed, 1);
    // Song 123 had Null here. After the run its text is 64 blanks, which means no styles.
    EXPECT_EQ(Sqlite("SELECT length(Styles), trim(Styles) FROM Songs WHERE ItemNumber = 123"), "64|\n");
}

TEST_F(MassChangeTest, ANewTitleAndArtistAreAddedOnceAndSharedByEverySong)
{
    MassChangeFields fields;
    // The outer blanks are removed before the title is looked up and stored.
    fields.Title = "  New Tune ";
    fields.Artists[0] = "jo bloggs"; // found without regard to case
    fields.Artists[1] = "Fresh Face";
    // An emptied third artist is stored as number 0, not added to Artists as an empty name.
    fields.Artists[2] = "";
    const MassChangeResult result = Change(fields);
    EXPECT_EQ(result.Changed, 6);
    // Six songs needed the title but one row was added, number 3, which they all share.
    EXPECT_EQ(Sqlite("SELECT TitleNumber, ItemTitle FROM SongTitles ORDER BY TitleNumber"),
              "1|Blue Sky\n2|Red Sun\n3|New Tune\n");
    EXPECT_EQ(Sqlite("SELECT ArtistNumber, ArtistName FROM Artists ORDER BY ArtistNumber"),
              "1|The Band\n2|Jo Bloggs\n3|Fresh Face\n");
    EXPECT_EQ(Column("TitleNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3"),
              "120|3|2|3|0\n121|3|2|3|0\n122|3|2|3|0\n123|3|2|3|0\n124|3|2|3|0\n125|3|2|3|0\n");
    // One activity entry per song, in one batch, after the commit.
    ASSERT_EQ(history->Entries.size(), 6u);
    EXPECT_EQ(history->Entries[0].ActionCode, 32);
    EXPECT_EQ(history->Entries[0].ActionText, "Song Edited");
    EXPECT_EQ(history->Entries[0].Notes, "120");
    EXPECT_EQ(history->Batches, std::vector<size_t>{6});
    // The decks' windows are refreshed once for the run, not once for each song.
    EXPECT_EQ(refreshed, QList<bool>{false});
}

TEST_F(MassChangeTest, SongsThatNoLongerExistAreLeftOut)
{
    MassChangeFields fields;
    fields.Year = "2001";
    // 999 and 1000 are not in the station, as when songs were deleted after the list was filled.
    // They are passed over without being listed as problems.
    const MassChangeResult result = Change(fields, {999, 121, 1000});
    EXPECT_EQ(result.Changed, 1);
    EXPECT_TRUE(result.Problems.IsEmpty());
    EXPECT_EQ(Sqlite("SELECT ItemNumber FROM Songs WHERE Year = 2001"), "121\n");
    // Nothing at all to change: not a success, but the run went through.
    const MassChangeResult none = Change(fields, {});
    EXPECT_EQ(none.Changed, 0);
    // Succeeded is false because no song was changed; Stopped stays false because nothing went
    // wrong. A caller has to look at both.
    EXPECT_FALSE(none.Succeeded());
    EXPECT_FALSE(none.Stopped);
}

// ---- Categories, collections and decks ------------------------------------------------------------------

TEST_F(MassChangeTest, ACategoryMovesEachSongsDeckRowAndTakesItOutOfItsCollection)
{
    MassChangeFields fields;
    fields.Category = 2;
    fields.ChosenCategory = 2;
    const MassChangeResult result = Change(fields);
    EXPECT_EQ(result.Changed, 6);
    EXPECT_EQ(Column("Category, CollectionNumber"), "120|2|0\n121|2|0\n122|2|0\n123|2|0\n124|2|0\n125|2|0\n");
    // Song 124 belonged to collection 5, of category 1. Its move to category 2 has to clear the
    // slot as well as the song's own CollectionNumber.
    EXPECT_EQ(Sqlite("SELECT ItemNumber1 FROM SongCollections WHERE CollectionNumber = 5"), "0\n");
    // Every song in one row of the new category's deck; the collection's own entry stays in 1.
    EXPECT_EQ(Deck(), "1|-5\n2|120\n2|121\n2|122\n2|123\n2|124\n2|125\n");
    // A song already in the category keeps its place.
    EXPECT_EQ(Sqlite("SELECT Position FROM SongDeck WHERE ItemNumber IN (121, 123, 125) ORDER BY ItemNumber"),
              "10\n20\n30\n");
}

TEST_F(MassChangeTest, EachGroupCountsItsWritesOnceSoThatTheNextScheduleRunRebuildsTheDecks)
{
    ProblemList found;
    db->BringDecksIntoLine(found); // the station's watch of what the decks are made from, made
    // Sets the mark level with the count of writes, so the difference read below counts just what
    // happens after this point.
    db->MarkDecksInLine();
    // The starting point has to be 0, otherwise the 1 after the run would not be the run's own.
    ASSERT_EQ(Sqlite("SELECT Writes - Mark FROM MSysJetWatches"), "0\n");
    MassChangeFields fields;
    fields.Category = 2;
    fields.ChosenCategory = 2;
    EXPECT_EQ(Change(fields).Changed, 6);
    // The six songs cause many row changes, but the watch must go up by one for the group. Going
    // up at all is what tells the next schedule run that the decks have to be rebuilt.
    EXPECT_EQ(Sqlite("SELECT Writes - Mark FROM MSysJetWatches"), "1\n") << "one group, counted once";
    // The connection counts its writes again after the run.
    Exec("UPDATE SongDeck SET Position = 15 WHERE ItemNumber = 121");
    // An ordinary write after the run adds one more. This would stay at 1 if the run left the
    // counting switched off.
    EXPECT_EQ(Sqlite("SELECT Writes - Mark FROM MSysJetWatches"), "2\n");
}

TEST_F(MassChangeTest, ANewCollectionIsMadeOnceInTheChosenCategoryAndTheSongsLeaveTheDeck)
{
    MassChangeFields fields;
    fields.Category = 1;
    // No collection has this name, so it is made, without the outer blanks but with its quotes.
    fields.Collection = " Summer 'Hits' ";
    const MassChangeResult result = Change(fields, {120, 121, 123});
    EXPECT_EQ(result.Changed, 3);
    EXPECT_TRUE(result.Problems.IsEmpty()) << result.Problems.Text().toStdString();
    // The highest number was 7, so the new collection is 8. The first song creates it and the next
    // two must find it again, filling slots 1 to 3 in the order of the list.
    EXPECT_EQ(Sqlite("SELECT CollectionNumber, CollectionName, Category, ItemNumber1, ItemNumber2, ItemNumber3 FROM "
                     "SongCollections "
                     "WHERE CollectionNumber > 7"),
              "8|Summer 'Hits'|1|120|121|123\n");
    // Songs 121 and 123 came from category 2 and now have the collection's category. The songs
    // that were not selected keep what they had.
    EXPECT_EQ(Column("Category, ifnull(CollectionNumber, 0)"),
              "120|1|8\n121|1|8\n122|1|0\n123|1|8\n124|1|5\n125|2|0\n");
    // The three members have lost their own deck rows, and -8 stands for the new collection in
    // deck 1.
    EXPECT_EQ(Deck(), "1|-8\n1|-5\n1|122\n2|125\n");
}

TEST_F(MassChangeTest, SongsThatAFullCollectionRefusesAreListedOnceAndKeepADeckRow)
{
    // Collection 7 ("More Gold", category 1) has one free slot left.
    QStringList memberSlots;
    // Fills slots 1 to 49 with the numbers 5001 to 5049, which leaves slot 50 free.
    for (int s = 1; s <= 49; ++s)
        memberSlots << QStringLiteral("ItemNumber%1 = %2").arg(s).arg(5000 + s);
    Exec("UPDATE SongCollections SET " + memberSlots.join(", ") + " WHERE CollectionNumber = 7");
    MassChangeFields fields;
    fields.Category = 1;
    fields.Collection = "More Gold";
    // Song 121 comes first and takes slot 50, so 123 and 125 find the collection full.
    const MassChangeResult result = Change(fields, {121, 123, 125});
    // The two refused songs still count as changed, since their new category was written.
    EXPECT_EQ(result.Changed, 3);
    EXPECT_EQ(Texts(result), (QStringList{"There is no room left in this collection for another Song",
                                          "There is no room left in this collection for another Song"}));
    EXPECT_EQ(Sqlite("SELECT ItemNumber50 FROM SongCollections WHERE CollectionNumber = 7"), "121\n");
    // For 123 and 125 the category is now 1 but the collection is 0; they do not claim a
    // membership that the collection does not have.
    EXPECT_EQ(Column("Category, ifnull(CollectionNumber, 0)"),
              "120|1|0\n121|1|7\n122|1|0\n123|1|0\n124|1|5\n125|1|0\n");
    // The refused songs moved to deck 1 and can still be scheduled from it. Song 121 has no row,
    // because it is now reached through its collection.
    EXPECT_EQ(Deck(), "1|-5\n1|120\n1|122\n1|123\n1|125\n");
    // Nothing was shown while the run went; the list is shown once, after it.
    EXPECT_TRUE(Boxes().isEmpty());
    // Throws away what was noted before, so the list taken below holds the outcome's window alone.
    ui::TakeShownDialogs();
    ui::SetUnattended(true); // the list prints instead of waiting in its window
    MassChange::ShowOutcome(result, MassChangeKind::Songs);
    ui::SetUnattended(false);
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, "PrintPreview");
    EXPECT_TRUE(shown[0].text.startsWith("Some songs were not changed as asked:")) << shown[0].text.toStdString();
}

// ---- The playout categories ---------------------------------------------------------------------------

TEST_F(MassChangeTest, TheCartsCategoryFollowsAfterTheCommitWithoutOverridingAndRefusalsAreListed)
{
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    // References 7, 8 and 55 all lie within the adapter's range, so 55 fails below for want of an
    // item and not because of its number.
    adapter->HighestReference = 99;
    clsHardDiskItem cart;
    cart.TotalLength = 100;
    adapter->Items[7] = cart;
    adapter->Items[8] = cart;
    auto playout = std::make_shared<RefusingPlayoutSystem>(adapter);
    // Items 7 and 8 are alike, so the refusal is the one thing that separates them.
    playout->Refused = {QStringLiteral("8")};
    State().PrimaryPlayoutSystem = playout;
    State().PrimaryAudioFlags = adapter->AudioFlags;
    // The category of the cart follows the song only while this setting is on.
    db->ItemsUpdatePlayoutCatOnSave = 1;
    Exec("UPDATE Songs SET HDReference = '55' WHERE ItemNumber = 121"); // names no item

    MassChangeFields fields;
    fields.Category = 2;
    const MassChangeResult result = Change(fields, {121, 122, 125});
    // All three songs count as changed. Neither the missing item nor the refused save takes back
    // what was committed in the database.
    EXPECT_EQ(result.Changed, 3);
    EXPECT_EQ(adapter->Items[7].CategoryNumber, 2);
    EXPECT_EQ(adapter->Items[7].ContentTypeNumber, 1);
    // Two saves were tried, for 7 and 8, both without overriding the security. Reference 55 names
    // no item and led to no save.
    EXPECT_EQ(playout->Overrides, (QList<bool>{false, false}));
    // The missing item 55 is not listed. The refusal is, with the 5 that the playout system
    // answered.
    EXPECT_EQ(Texts(result),
              QStringList{"Song 125: the playout system did not change the category of the H/Disk 8 (it answered 5)."});
    // The setting off: no cart is touched.
    adapter->Calls.clear();
    db->ItemsUpdatePlayoutCatOnSave = 0;
    EXPECT_EQ(Change(fields, {122}).Changed, 1);
    EXPECT_TRUE(adapter->Calls.isEmpty());
}

// ---- Failures -----------------------------------------------------------------------------------------

TEST_F(MassChangeTest, ASongTheEngineRefusesIsLeftAsItWasAndListedWhileTheOthersChange)
{
    // Refuses updates of song 122 and no others. RAISE(ABORT) undoes the failing statement but
    // leaves the transaction open, so it is up to the run to take back what it had already written
    // for this song.
    Exec("CREATE TRIGGER refuse122 BEFORE UPDATE ON Songs WHEN NEW.ItemNumber = 122 "
         "BEGIN SELECT RAISE(ABORT, 'not this one'); END");
    MassChangeFields fields;
    fields.Category = 2;
    fields.Title = "Only Once";
    const QString before122 = Sqlite("SELECT * FROM Songs WHERE ItemNumber = 122");
    // Song 122 stands first on purpose: it is the one that adds the new title, and that row has to
    // disappear with it.
    const MassChangeResult result = Change(fields, {122, 120, 124});
    EXPECT_EQ(result.Changed, 2);
    EXPECT_FALSE(result.Stopped);
    const QStringList texts = Texts(result);
    ASSERT_EQ(texts.size(), 1);
    // Just the beginning is compared, as the engine's own words follow inside the brackets.
    EXPECT_TRUE(texts[0].startsWith("Song 122: not changed; the database refused it (")) << texts[0].toStdString();
    EXPECT_EQ(Sqlite("SELECT * FROM Songs WHERE ItemNumber = 122"), before122);
    // The title the refused song added went with it, and was added again by the next one.
    // (The engine never hands out an auto-number twice, so the row is number 4.)
    EXPECT_EQ(Sqlite("SELECT TitleNumber, ItemTitle FROM SongTitles ORDER BY TitleNumber"),
              "1|Blue Sky\n2|Red Sun\n4|Only Once\n");
    // Songs 120 and 124 share title 4. The refused song still has title 1 and category 1.
    EXPECT_EQ(Column("Category, TitleNumber"), "120|2|4\n121|2|2\n122|1|1\n123|2|2\n124|2|4\n125|2|2\n");
    // Song 122 keeps its row in deck 1, in step with the category it kept. Song 124 left its
    // collection and so gained a row in deck 2.
    EXPECT_EQ(Deck(), "1|-5\n1|122\n2|120\n2|121\n2|123\n2|124\n2|125\n");
    // The refused song gets no activity entry.
    EXPECT_EQ(history->Entries.size(), 2u);
}

TEST_F(MassChangeTest, AFullDiskLeavesExactlyTheCommittedGroupsEachInStepWithItsDeck)
{
    // Adds the songs 1000 to 2499, 1500 in all, which makes three groups of 500.
    Exec("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 2499) "
         "INSERT INTO Songs (ItemNumber, GUID, TitleNumber, ArtistNumber1, Category) "
         "SELECT i, '{g' || i || '}', 1, 1, 1 FROM n");
    Exec("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 2499) "
         "INSERT INTO SongDeck (Category, Position, ItemNumber) SELECT 1, i * 10, i FROM n");
    // Song 1000 (in the first group) and song 1600 (in the second) are members of collections.
    Exec("UPDATE Songs SET CollectionNumber = 6 WHERE ItemNumber = 1000");
    Exec("UPDATE Songs SET CollectionNumber = 7 WHERE ItemNumber = 1600");
    Exec("UPDATE SongCollections SET ItemNumber1 = 1000 WHERE CollectionNumber = 6");
    Exec("UPDATE SongCollections SET ItemNumber1 = 1600 WHERE CollectionNumber = 7");
    // Members of a collection have no deck row of their own, so these two go and 1498 of the new
    // rows are left.
    Exec("DELETE FROM SongDeck WHERE ItemNumber IN (1000, 1600)");
    std::vector<int32_t> items;
    for (int32_t i = 1000; i < 2500; ++i)
        items.push_back(i);
    // SQLite refuses to grow a file beyond max_page_count, which acts as a full disk. The limit is
    // set 700 * 3000 / pageSize pages above the present size; with pages of 4096 bytes that is 512
    // more. The first 500 songs fit, and the file runs full within the second group.
    const int pages = Scalar("PRAGMA page_count").toInt();
    const int pageSize = Scalar("PRAGMA page_size").toInt();
    // Room for about 700 songs' notes.
    Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 700 * 3000 / pageSize));
    MassChangeFields fields;
    fields.Category = 2;
    // 3000 characters for each song make the file grow quickly and at a rate that can be reckoned
    // with.
    fields.OtherLocations = QString(3000, u'n');
    const MassChangeResult result = Change(fields, items);
    ASSERT_TRUE(result.Stopped) << result.Changed;
    // One whole group was committed. The songs already written in the second group were rolled
    // back and must not be counted.
    EXPECT_EQ(result.Changed, MassChange::kGroupSize);
    // Which song hits the limit depends on how the rows fill the pages, so its number is not
    // compared.
    EXPECT_TRUE(result.StoppedText.startsWith("The mass change stopped at song ")) << result.StoppedText.toStdString();
    EXPECT_TRUE(result.StoppedText.endsWith("500 songs are changed; the others are not."))
        << result.StoppedText.toStdString();
    // The committed songs are exactly 1000 to 1499, without a gap and with none from the second
    // group.
    EXPECT_EQ(Sqlite("SELECT MIN(ItemNumber), MAX(ItemNumber), COUNT(*) FROM Songs WHERE Category = 2 AND "
                     "ItemNumber >= 1000"),
              "1000|1499|500\n");
    // The other 1000 songs have their old category and no notes.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Songs WHERE ItemNumber >= 1000 AND Category = 1 AND OtherLocations IS NULL"),
              "1000\n");
    // Every song with one deck row, in its own category.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Songs s JOIN SongDeck d ON d.ItemNumber = s.ItemNumber AND d.Category = "
                     "s.Category WHERE s.ItemNumber >= 1000"),
              "1499\n");
    // The same number as in the join above, so there is no second row for a song and none in the
    // wrong deck. It is one fewer than the 1500 songs because 1600 is still a member of its
    // collection.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM SongDeck WHERE ItemNumber >= 1000"), "1499\n");
    // The committed song left its collection; the rolled-back one is still a member, with no deck row.
    EXPECT_EQ(Sqlite("SELECT CollectionNumber, ItemNumber1 FROM SongCollections WHERE CollectionNumber IN (6, 7)"),
              "6|0\n7|1600\n");
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category, CollectionNumber FROM Songs WHERE ItemNumber IN (1000, 1600)"),
              "1000|2|0\n1600|1|7\n");
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category FROM SongDeck WHERE ItemNumber IN (1000, 1600)"), "1000|2\n");
    // Entries are written for the committed group alone, so the history does not claim songs that
    // were rolled back.
    EXPECT_EQ(history->Entries.size(), 500u);
    // The connection is still usable.
    Exec("PRAGMA max_page_count = 1000000");
    MassChangeFields year;
    year.Year = "1988";
    // A transaction left open by the failed group would make this run fail.
    EXPECT_EQ(Change(year, {120}).Changed, 1);
}

TEST_F(MassChangeTest, TheRunIsRefusedWhileTheRunFlagIsSet)
{
    // Stands for a scheduling run that is under way and shares its flag with the mass change.
    State().SchedulingRunActive = true;
    MassChangeFields fields;
    fields.Year = "1990";
    const QString before = SongsDump();
    const MassChangeResult result = Change(fields);
    // Cleared before the checks, so that a failing one cannot leave the program's shared state
    // set.
    State().SchedulingRunActive = false;
    EXPECT_TRUE(result.Refused);
    EXPECT_EQ(result.Changed, 0);
    // Unlike the refusals of the checks, this one is shown in a message box.
    EXPECT_EQ(Boxes(), QStringList{"You must wait until the current action has finished"});
    EXPECT_EQ(SongsDump(), before);
}

TEST_F(MassChangeTest, TheRunHoldsTheRunFlagWhileItWrites)
{
    bool heldDuring = false;
    // Replaces the recorder of SetUp. The refresh is called from within the run, which makes it a
    // place to look at the flag while it is held.
    db->DeckWindowsRefresher = [&](bool, int16_t, int16_t, int16_t) { heldDuring = State().SchedulingRunActive; };
    MassChangeFields fields;
    fields.Year = "1990";
    EXPECT_EQ(Change(fields, {120}).Changed, 1);
    EXPECT_TRUE(heldDuring);
    // The run has to give the flag back, or each later run would be refused as in the test before.
    EXPECT_FALSE(State().SchedulingRunActive);
}

} // namespace
