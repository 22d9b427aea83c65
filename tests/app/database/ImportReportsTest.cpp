// The song and link imports from another scheduler's report, on report files written here in
// Windows-1252 with CRLF line ends: the conversions of the card and one-line layouts, updates by
// external reference, the list of blocks not imported, files of junk, a full disk mid-file and
// the run flag. Rows are read back with the sqlite3 tool, by number.

#include "DecksTestSupport.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabaseImport.h"
#include "app/database/clsSVDatabaseImportReports.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/FileNumbers.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QProcess>

namespace {

// A card line of a type with its fields at their columns (from 1).
QByteArray Card(char type, std::initializer_list<std::pair<int, QByteArray>> fields)
{
    // Columns count from 1 as in the report layout, so a field at column s starts at index s - 1.
    // The type letter fills column 1.
    QByteArray line(1, type);
    for (const auto& [start, text] : fields) {
        // The line grows just far enough to hold the field: text "50" at column 67 pads it to 68
        // bytes. The replace below then overwrites exactly as many bytes as it writes, so fields
        // may be given in any column order. An empty text at column 2 leaves the bare type, which
        // is how the tests make a card without a title.
        if (line.size() < start - 1 + text.size())
            line.append(start - 1 + text.size() - line.size(), ' ');
        line.replace(start - 1, text.size(), text);
    }
    return line;
}

// Line 5 of a song or link card.
QByteArray Five(const QByteArray& code, const QByteArray& ref,
                std::initializer_list<std::pair<int, QByteArray>> more = {})
{
    // An empty reference still pads the line to 47 bytes, so the code at column 13 is followed by
    // blanks. Further fields overwrite those blanks, or lengthen the line when they start later,
    // as the category name at column 56 does.
    QByteArray line = Card('5', {{13, code}, {48, ref}});
    for (const auto& [start, text] : more) {
        if (line.size() < start - 1 + text.size())
            line.append(start - 1 + text.size() - line.size(), ' ');
        line.replace(start - 1, text.size(), text);
    }
    return line;
}

// A separator needs at least 50 dashes at its start (see the IsReportSeparator checks at the end),
// so 60 is well clear of the limit.
const QByteArray kSeparator(60, '-');

// A song block: title, first artist, line 5 and any further lines.
QByteArray SongBlock(const QByteArray& title, const QByteArray& artist, const QByteArray& five,
                     const QList<QByteArray>& more = {})
{
    QByteArray block = Card('1', {{2, title}}) + "\r\n" + Card('2', {{2, artist}}) + "\r\n" + five + "\r\n";
    for (const QByteArray& line : more)
        block += line + "\r\n";
    return block + kSeparator + "\r\n";
}

// Each test writes a report, runs an import on the station database and checks three things: the
// rows stored, the boxes shown and the history entries.
class ImportReportsTest : public deckstest::DeckTest {
protected:
    // The base class is set up first, then the program state the import reads is filled in.
    // Unattended mode lets the boxes be collected by Shown() instead of waiting for a user.
    void SetUp() override
    {
        deckstest::DeckTest::SetUp();
        ui::SetUnattended(true);
        history = std::make_shared<RecordingActivityHistory>();
        // The program state and the fixture share one history object, so the tests can read the
        // entries the import writes to it.
        State().DirectoryHistory = history;
        report = testsupport::TestPath("report.txt");
    }
    void TearDown() override
    {
        // The program state outlives a test, so what was put there is taken out before the base
        // class is torn down. Clearing the run flag here also covers a refusal test that ends
        // early.
        State().DirectoryHistory.reset();
        State().SchedulingRunActive = false;
        ui::SetUnattended(false);
        deckstest::DeckTest::TearDown();
    }

    // Takes bytes, not text, so line ends, NULs and Windows-1252 codes reach the file as the test
    // spells them.
    void Write(const QByteArray& bytes) { dbtest::WriteAll(report, bytes); }
    ImportResult Songs(const QString& mappings = {}, const QString& options = {})
    {
        return db.ImportSongsFromReport(report, mappings, options);
    }
    ImportResult Links(const QString& mappings = {}, const QString& options = {})
    {
        return db.ImportLinksFromReport(report, mappings, options);
    }

    // The rows a query gives, as the sqlite3 tool prints them (fields joined by "|").
    QStringList Sqlite(const QString& sql) const
    {
        // The tool opens the database file on its own connection and so sees committed rows only.
        // A row still inside the import's transaction would not be found.
        return testsupport::SqliteRows(path, sql, {QStringLiteral("-separator"), QStringLiteral("|")});
    }
    QString Row(const QString& columns, const QString& table, int32_t number) const
    {
        // The two-text arg() fills %1 and %2 together, which leaves %3 for the number.
        const QStringList rows =
            Sqlite(QStringLiteral("SELECT %1 FROM %2 WHERE ItemNumber = %3").arg(columns, table).arg(number));
        // No row gives an empty string, which fails against any wanted text that is not empty.
        return rows.isEmpty() ? QString() : rows.join("\n");
    }
    // The texts of the boxes and the problem list shown since the last call.
    QStringList Shown()
    {
        QStringList texts;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            texts << d.text;
        return texts;
    }
    static QStringList Texts(const ImportResult& result)
    {
        // The order of the list is kept, because the tests compare it as a whole: problems by
        // block first, then the count of blocks left out.
        QStringList texts;
        for (const Problem& p : result.Problems.Problems())
            texts << p.Text;
        return texts;
    }

    std::shared_ptr<RecordingActivityHistory> history;
    QString report;
};

// ---- The card layout's conversions ----------------------------------------------------------------

struct ConversionCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    QList<QByteArray> lines; // lines 3 to 9 of the block, line 5 among them
    // Pairs such as "OrigCatC=12", which send category code C to category 12. Empty means the
    // code's own letter decides.
    const char* mappings;
    // Pairs such as "ImportThemes=1", with a blank between two of them.
    const char* options;
    // Any SQL expressions, not just column names: round() hides the inexact tail of a stored
    // length, and coalesce() makes a NULL visible, which the tool would print as nothing.
    const char* columns;
    const char* want; // the song's columns as sqlite3 prints them
};

// GoogleTest finds this by argument type and uses it in failure messages. Without it the struct
// would be printed as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture is set up anew for each case, so the one song a case imports gets number 1.
class SongCardConversions : public ImportReportsTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(SongCardConversions, StoredAsTheLayoutSays)
{
    const ConversionCase& c = GetParam();
    QByteArray block = Card('1', {{2, "Title"}}) + "\r\n" + Card('2', {{2, "Artist"}}) + "\r\n";
    for (const QByteArray& line : c.lines)
        block += line + "\r\n";
    Write(block + kSeparator + "\r\n");
    const ImportResult result = Songs(c.mappings, c.options);
    // Stops here if nothing was added, and prints the import's own reasons. Comparing columns of a
    // row that is not there would say less.
    ASSERT_EQ(result.Added, 1) << c.name << "\n" << result.Problems.Text().toStdString();
    EXPECT_EQ(Row(c.columns, "Songs", 1), QString::fromLatin1(c.want)) << c.name;
}

// Letters at column 7 give one digit each, S 2, M 3 and F 4, so "SF" is 24 and " F" is 4; digits
// go to Characteristic3 instead. " 3:45.2" is 3 * 60 + 45.2 = 225.2 seconds. An unmapped code is
// its upper-case character less 64: C is 67 - 64 = 3 and "[" is 91 - 64 = 27. "1899", "2051" and
// "19990" are not taken as years, so with ImportThemes they become three styles. Styles is 64
// characters wide, even when no style is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, SongCardConversions,
    ::testing::Values(
        ConversionCase{"TempoLetters",
                       {Five("A", "", {{2, "4"}, {7, "SF"}})},
                       "",
                       "",
                       "Characteristic1, Characteristic2, Characteristic3",
                       "44|24|0"},
        ConversionCase{"TempoDigits", {Five("A", "", {{7, "35"}})}, "", "", "Characteristic2, Characteristic3", "0|35"},
        ConversionCase{"TempoBlankF", {Five("A", "", {{7, " F"}})}, "", "", "Characteristic2", "4"},
        ConversionCase{"TempoLowerCase", {Five("A", "", {{7, "mm"}})}, "", "", "Characteristic2", "33"},
        ConversionCase{"LengthTenths", {Five("A", "", {{29, " 3:45.2"}})}, "", "", "round(Length, 2)", "225.2"},
        ConversionCase{"LengthTwelveMinutes", {Five("A", "", {{29, "12:00.5"}})}, "", "", "round(Length, 2)", "720.5"},
        ConversionCase{"IntroEnd", {Five("A", "", {{21, "12.5"}})}, "", "", "IntroEnd", "12.5"},
        ConversionCase{"GenderFemale", {Five("A", "", {{10, "f"}})}, "", "", "Gender", "2"},
        ConversionCase{"GenderOther", {Five("A", "", {{10, "X"}})}, "", "", "coalesce(Gender, 'none')", "none"},
        ConversionCase{"EndingFade", {Five("A", "", {{26, "F"}})}, "", "", "EndingType", "2"},
        ConversionCase{"EndingOther", {Five("A", "", {{26, "Q"}})}, "", "", "EndingType", "0"},
        ConversionCase{"CodeC", {Five("C", "")}, "", "", "Category", "3"},
        ConversionCase{"CodeLowerC", {Five("c", "")}, "", "", "Category", "3"},
        ConversionCase{"CodeMapped", {Five("C", "")}, "OrigCatC=12", "", "Category", "12"},
        ConversionCase{"CodeBracket", {Five("[", "")}, "", "", "Category", "27"},
        ConversionCase{"Throw",
                       {Card('4', {{2, "Pub"}, {42, "Label"}, {67, "50"}}), Five("A", "")},
                       "",
                       "",
                       "Throw, Publisher, RecordLabel",
                       "50|Pub|Label"},
        ConversionCase{"NoThrow", {Five("A", "")}, "", "", "Throw", "100"},
        ConversionCase{"RecordingNumber",
                       {Card('3', {{2, "ABC"}, {20, "123"}, {39, "Composer"}}), Five("A", "")},
                       "",
                       "",
                       "RecordingNumber, Composer",
                       "ABC 123|Composer"},
        ConversionCase{"RecordingNumberEmpty", {Five("A", "")}, "", "", "'[' || RecordingNumber || ']'", "[ ]"},
        ConversionCase{"Year", {Five("A", ""), Card('6', {{2, "1999"}})}, "", "", "Year", "1999"},
        ConversionCase{"LaterYearWins",
                       {Five("A", ""), Card('6', {{2, "1999"}}), Card('7', {{28, "2004"}})},
                       "",
                       "",
                       "Year",
                       "2004"},
        ConversionCase{"NotAYear",
                       {Five("A", ""), Card('6', {{2, "1899"}, {28, "2051"}, {54, "19990"}})},
                       "",
                       "ImportThemes=1",
                       "Year, Styles",
                       "0|YYY                                                             "},
        ConversionCase{"SoundCodes",
                       {Five("A", "", {{15, "AB"}})},
                       "",
                       "ImportSoundCodes=1",
                       "Styles",
                       "YY                                                              "},
        ConversionCase{"NoStyleOptions",
                       {Five("A", "", {{15, "AB"}}), Card('6', {{2, "Rock"}})},
                       "",
                       "",
                       "'[' || Styles || ']'",
                       "[                                                                ]"},
        ConversionCase{"CartAndOthers",
                       {Five("A", "X12", {{37, "C0123"}, {43, "LOC"}})},
                       "",
                       "",
                       "HDReference, OtherLocations, ExternalReference",
                       "C0123|LOC|X12"},
        ConversionCase{"EveryHour",
                       {Five("A", "")},
                       "",
                       "",
                       "HourRestrictions1, HourRestrictions7, CollectionNumber",
                       "ABCDEFGHIJKLMNOPQRSTUVWX|ABCDEFGHIJKLMNOPQRSTUVWX|0"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST_F(ImportReportsTest, TitlesAndArtistsAreLookedUpOrAdded)
{
    // Quotes, apostrophe and asterisk are dropped from a song title before it is looked up, so the
    // first two blocks share one title row. The replace() gives the third block a second artist at
    // column 40, which SongBlock itself cannot place.
    Write(SongBlock("It's \"Here\"*", "The Band", Five("A", "")) + SongBlock("Its Here", "The Band", Five("A", "")) +
          SongBlock("Other", "Solo", Five("A", ""), {}).replace("2Solo", Card('2', {{2, "Solo"}, {40, "Guest"}})));
    const ImportResult result = Songs();
    EXPECT_EQ(result.Added, 3);
    EXPECT_EQ(Sqlite("SELECT ItemTitle FROM SongTitles ORDER BY TitleNumber"), (QStringList{"Its Here", "Other"}));
    EXPECT_EQ(Sqlite("SELECT ArtistName FROM Artists ORDER BY ArtistNumber"),
              (QStringList{"The Band", "Solo", "Guest"}));
    // Artists are numbered as they are met: The Band 1, Solo 2, Guest 3. Song 3 therefore has 3 as
    // its second artist, and an unused artist place holds 0.
    EXPECT_EQ(Sqlite("SELECT s.ItemNumber, t.ItemTitle, a.ArtistName, s.ArtistNumber2, s.ArtistNumber3 FROM Songs s "
                     "JOIN SongTitles t ON t.TitleNumber = s.TitleNumber JOIN Artists a ON a.ArtistNumber = "
                     "s.ArtistNumber1 ORDER BY s.ItemNumber"),
              (QStringList{"1|Its Here|The Band|0|0", "2|Its Here|The Band|0|0", "3|Other|Solo|3|0"}));
    EXPECT_EQ(Shown(), QStringList{"3 songs were imported, and 0 existing songs were updated"});
    // One entry for each song, with the song number and the cleaned title in its notes.
    ASSERT_EQ(history->Entries.size(), 3u);
    EXPECT_EQ(history->Entries[2].Notes, "3 - Other");
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category FROM SongDeck ORDER BY ItemNumber"),
              (QStringList{"1|1", "2|1", "3|1"}));
    EXPECT_EQ(Sqlite("SELECT Description FROM SongCategories WHERE ItemNumber = 1"), QStringList{"Category A"});
}

TEST_F(ImportReportsTest, AnExternalReferenceUpdatesTheSongItBroughtIn)
{
    // Song 7 came in under reference R1 before, sits in collection 3 and has notes.
    Sql("INSERT INTO Songs (ItemNumber, ExternalReference, Category, Notes, Promoter, CollectionNumber, Gender, "
        "Styles, GUID) VALUES (7, 'R1', 2, 'old notes', 'P', 3, 4, 'Y', 'G-7')");
    // The collection lists song 7 beside 99, so the test can tell clearing one member from
    // clearing the whole list.
    Sql("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category, Flags, ItemNumber1, ItemNumber2) "
        "VALUES (3, 'Three', 2, 0, 7, 99)");
    // R2 occurs twice in the file. The first block adds song 8, and the second must find that song
    // although it was added in the same run, hence one added and two updated.
    Write(SongBlock("New title", "Artist", Five("B", "R1")) + SongBlock("Second", "Artist", Five("B", "R2")) +
          SongBlock("Again", "Artist", Five("C", "R2")));
    const ImportResult result = Songs();
    EXPECT_EQ(result.Added, 1);
    EXPECT_EQ(result.Updated, 2);
    EXPECT_EQ(Shown(), QStringList{"1 songs were imported, and 2 existing songs were updated"});
    // An update keeps the number, the GUID and, as the card has no gender, the gender 4. Notes,
    // promoter, styles and the collection number are cleared.
    EXPECT_EQ(
        Row("GUID, ExternalReference, Category, Notes, Promoter, CollectionNumber, Gender, trim(Styles)", "Songs", 7),
        "G-7|R1|2|||0|4|");
    // The song leaves the collection on both sides: its place in the list becomes 0 while 99 stays
    // where it was.
    EXPECT_EQ(Sqlite("SELECT ItemNumber1, ItemNumber2 FROM SongCollections WHERE CollectionNumber = 3"),
              QStringList{"0|99"});
    // Song 8 came in under B (2) and was then updated to C (3). It must have a single deck row,
    // under the later category.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category FROM SongDeck ORDER BY ItemNumber"), (QStringList{"7|2", "8|3"}));
    EXPECT_EQ(Row("ExternalReference, Category", "Songs", 8), "R2|3");
    // Updates are recorded as well as additions, in the order of the blocks: song 7 edited, song 8
    // added, then song 8 edited.
    ASSERT_EQ(history->Entries.size(), 3u);
    EXPECT_EQ(history->Entries[0].ActionText, "Song Edited");
    EXPECT_EQ(history->Entries[0].Notes, "7 - New title");
    EXPECT_EQ(history->Entries[1].ActionText, "Song Added");
}

TEST_F(ImportReportsTest, BlocksNotImportedAreListed)
{
    Write("A heading line of the report\r\n" + kSeparator + "\r\n" + kSeparator + "\r\n\r\n" + // empty blocks
          SongBlock("No artist", "", Five("A", "")) +                                          // line 5
          SongBlock("", "Artist", Five("A", "")) +                                             // line 9
          SongBlock("Digit code", "Artist", Five("1", "")) +                                   // line 13
          SongBlock("Left out", "Artist", Five("D", "")) + SongBlock("Also out", "Artist", Five("D", "")) +
          SongBlock("Mapped far", "Artist", Five("E", "")) + // line 25
          SongBlock("Good", "Artist", Five("A", "")) + Card('1', {{2, "No type 5"}}) + "\r\n" + kSeparator + "\r\n" +
          Card('1', {{2, "Cut off"}}) + "\r\n" + Card('2', {{2, "Last"}}) + "\r\n" + Five("B", ""));
    // D is mapped to 0, which leaves its blocks out on purpose; E is mapped to 40, beyond the last
    // category, 32.
    const ImportResult result = Songs("OrigCatD=0 OrigCatE=40");
    EXPECT_EQ(result.Added, 2);
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category FROM Songs ORDER BY ItemNumber"), (QStringList{"1|1", "2|2"}));
    // The digit is treated like a letter: "1" is character 49, and 49 - 64 = -15.
    const QString digitCode = "The block at line 13 (\"1Digit code\"): the category code \"1\" gives category -15, "
                              "which is not one of 1 to 32; not imported";
    const QString mappedFar = "The block at line 25 (\"1Mapped far\"): the category code \"E\" gives category 40, "
                              "which is not one of 1 to 32; not imported";
    // Blocks left out by a mapping to 0 are counted in one closing line instead of being listed
    // singly. A block with several faults gets one line naming them all.
    EXPECT_EQ(Texts(result),
              (QStringList{"The block at line 5 (\"1No artist\"): no first artist; not imported",
                           "The block at line 9 (\"1\"): no title; not imported", digitCode, mappedFar,
                           "The block at line 33 (\"1No type 5\"): no category code, no first artist; not imported",
                           "2 blocks were not imported: the category mapping leaves their category codes out (0)."}));
    const QStringList shown = Shown();
    // The result comes first and the problem list second, each in its own box.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "2 songs were imported, and 0 existing songs were updated");
    EXPECT_TRUE(shown[1].contains("The block at line 5 (\"1No artist\"): no first artist; not imported"));
}

TEST_F(ImportReportsTest, NumbersOutOfRangeAreListedAndLeftAtTheirDefault)
{
    Write(SongBlock("Big", "Artist", Five("A", "", {{21, "9e99"}}), {Card('4', {{67, "9e99"}})}));
    const ImportResult result = Songs();
    EXPECT_EQ(result.Added, 1);
    EXPECT_EQ(Row("IntroEnd, Throw", "Songs", 1), "0.0|100");
    EXPECT_EQ(Texts(result),
              (QStringList{
                  "The block at line 1 (\"1Big\"): the intro \"9e99\" is out of range and was left at its default",
                  "The block at line 1 (\"1Big\"): the throw \"9e99\" is out of range and was left at its default"}));
}

TEST_F(ImportReportsTest, LineTypeNineEndsASongBlock)
{
    // There are no dashes at all in this file. The type 9 line closes the first song and the end
    // of the file closes the second. If type 9 did not end the block, the second title would fall
    // into the first song.
    Write(Card('1', {{2, "First"}}) + "\r\n" + Card('2', {{2, "A"}}) + "\r\n" + Five("A", "") + "\r\n" +
          Card('9', {{2, "Theme"}}) + "\r\n" + Card('1', {{2, "Second"}}) + "\r\n" + Card('2', {{2, "B"}}) + "\r\n" +
          Five("A", "") + "\r\n");
    EXPECT_EQ(Songs().Added, 2);
    EXPECT_EQ(Sqlite("SELECT t.ItemTitle FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber ORDER BY "
                     "s.ItemNumber"),
              (QStringList{"First", "Second"}));
}

TEST_F(ImportReportsTest, NewStylesTakeTheHighestNumberPlusOne)
{
    // "Rock" is there twice in different case, to show which row a caseless match picks, and the
    // gaps between the numbers show that free numbers are not reused.
    Sql("INSERT INTO Styles (ItemNumber, Description) VALUES (1, 'Rock'), (5, 'rock'), (63, 'A - Sound Code')");
    // Column 15 holds two one-letter sound codes, A and B. The theme line adds one known style and
    // one new one.
    Write(SongBlock("One", "Artist", Five("A", "", {{15, "AB"}}), {Card('6', {{2, "ROCK"}, {28, "Jazz"}})}));
    EXPECT_EQ(Songs({}, "ImportSoundCodes=1 ImportThemes=1").Added, 1);
    // The highest number is 63, so B becomes 64 and Jazz 65, although 2 to 4 and 6 to 62 are free.
    // A is found by its full description and not added again.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Description FROM Styles WHERE ItemNumber > 5 ORDER BY ItemNumber"),
              (QStringList{"63|A - Sound Code", "64|B - Sound Code", "65|Jazz"}));
    // A (63), B (64) and the last "rock" (5); Jazz (65) marks nothing.
    QString want(64, ' ');
    // Style n is marked at index n - 1, so the 64 characters have room for styles 1 to 64.
    want[4] = 'Y';
    want[62] = 'Y';
    want[63] = 'Y';
    EXPECT_EQ(Row("Styles", "Songs", 1), want);
}

TEST_F(ImportReportsTest, CategoryNamesAndGenders)
{
    // Any rows already there for 2 and 3 are removed first, so that the two names the test depends
    // on are known.
    Sql("DELETE FROM SongCategories WHERE ItemNumber IN (2, 3)");
    Sql("INSERT INTO SongCategories (ItemNumber, Description) VALUES (2, 'Category B'), (3, 'Gold')");
    Write(SongBlock("One", "A", Five("B", "", {{56, "Recurrents"}})) +
          SongBlock("Two", "A", Five("C", "", {{56, "New"}})) +
          SongBlock("Three", "A", Five("D", "", {{56, "Oldies"}})));
    EXPECT_EQ(Songs({}, "ImportCategoryNames=1 CreateGenders=1").Added, 3);
    // Category 2 still had its standard name and takes the file's. Category 3 has a name of its
    // own, "Gold", which the file's "New" must not replace.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Description FROM SongCategories WHERE ItemNumber IN (2, 3, 4) ORDER BY 1"),
              (QStringList{"2|Recurrents", "3|Gold", "4|Oldies"}));
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Description FROM Gender WHERE ItemNumber <= 4 ORDER BY 1"),
              (QStringList{"1|Male", "2|Female", "3|Duet", "4|Group"}));
    EXPECT_EQ(db.SongCategory(2).Description, "Recurrents"); // the caches are read again
}

TEST_F(ImportReportsTest, TimesComeFromTheCartWhenThePlayoutSystemReadsIt)
{
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    // The adapter gets audio for cart 5 alone; cart 7, used by the second song, has none.
    adapter->HighestReference = 99;
    clsHardDiskItem cart;
    cart.AudioStart = 2;
    cart.AudioEnd = 182.5f;
    cart.TotalLength = 184;
    cart.IntroStart = 3;
    cart.IntroEnd = 15.5f;
    cart.Extro = 170;
    adapter->Items[5] = cart;
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
    State().PrimaryAudioFlags = adapter->AudioFlags;
    // Both songs give an intro of 9 and a length of 3:00.0 in the file, so any other value in the
    // database must have come from the cart.
    Write(SongBlock("Read", "A", Five("A", "", {{21, "9"}, {29, " 3:00.0"}, {37, "5"}})) +
          SongBlock("Unused", "A", Five("A", "", {{21, "9"}, {29, " 3:00.0"}, {37, "7"}})));
    EXPECT_EQ(Songs().Added, 2);
    // The length is the audio end less the audio start, 182.5 - 2 = 180.5, not the cart's total
    // length of 184.
    EXPECT_EQ(Row("Length, IntroStart, IntroEnd, Extro", "Songs", 1), "180.5|3.0|15.5|170.0");
    EXPECT_EQ(Row("Length, IntroEnd", "Songs", 2), "180.0|9.0"); // no audio: the file's times
    // The fixture's own TearDown does not reset these two, so the test does. It uses EXPECT
    // throughout, so a failed check does not skip this.
    State().PrimaryPlayoutSystem.reset();
    State().PrimaryAudioFlags = 0;
}

// ---- The one-line layout ----------------------------------------------------------------------------

QByteArray OneLine(const QByteArray& cart, const QByteArray& code, const QByteArray& title, const QByteArray& artist,
                   const QByteArray& intro, const QByteArray& length, const QByteArray& ending, const QByteArray& year)
{
    // The line starts as 131 blanks, and a four-digit year at column 128 ends exactly at its last
    // one. A text must fit before the next column: the code has the eight columns 9 to 16, and a
    // longer one would be partly overwritten by the title.
    QByteArray line(131, ' ');
    for (const auto& [start, text] : std::initializer_list<std::pair<int, QByteArray>>{
             {1, cart}, {9, code}, {17, title}, {58, artist}, {100, intro}, {105, length}, {112, ending}, {128, year}})
        line.replace(start - 1, text.size(), text);
    return line + "\r\n";
}

TEST_F(ImportReportsTest, OneLineLayout)
{
    // The heading row has a code, a title and an artist just like a song, yet must not become one:
    // three filled rows give two songs.
    Write(OneLine("CART", "A", "Heading title", "Heading", "", "", "", "") +
          OneLine("C001", "B", "Song one", "Artist one", "  7.5", "03:45", "Cold", "1988") +
          OneLine("C002", "A", "Song two", "Artist two", "", "02:00", "FADE", "") + "\r\n");
    // The layout is chosen by the ImportFrom value without regard to case; the second import below
    // spells it differently.
    const ImportResult result = Songs({}, "ImportFrom=naturalmusic");
    EXPECT_EQ(result.Added, 2);
    // 03:45 is 3 * 60 + 45 = 225 seconds. "Cold" gives ending 1 and "FADE" ending 2, whatever
    // their case.
    EXPECT_EQ(Row("HDReference, Category, IntroEnd, Length, EndingType, Year, Characteristic1", "Songs", 1),
              "C001|2|7.5|225.0|1|1988|0");
    EXPECT_EQ(Row("HDReference, Category, Length, EndingType, Year", "Songs", 2), "C002|1|120.0|2|0");
    // The same list again adds every song again.
    EXPECT_EQ(Songs({}, "ImportFrom=NaturalMusic").Added, 2);
    // These lines carry no external reference to find an existing song by, so the second run makes
    // 2 + 2 = 4 songs.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Songs"), QStringList{"4"});
}

// The one-line layout's category code is the eight characters the category scan lists: a longer code
// is matched by its mapping, never by its first letter, and one without a mapping is not imported.
TEST_F(ImportReportsTest, OneLineCategoryCodesLongerThanOneCharacter)
{
    // Covers a long code with a mapping, a long code without one, and a single letter, which still
    // stands for its own category.
    Write(OneLine("CART", "CODE", "Heading title", "Heading", "", "", "", "") +
          OneLine("C001", "ROCK", "Song one", "Artist one", "", "03:45", "", "") + // line 2
          OneLine("C002", "RAP", "Song two", "Artist two", "", "02:00", "", "") +  // line 3
          OneLine("C003", "B", "Song three", "Artist three", "", "02:00", "", "") + "\r\n");
    const ImportResult result = Songs("OrigCatROCK=5", "ImportFrom=naturalmusic");
    EXPECT_EQ(result.Added, 2);
    // C002 is not there: "RAP" must not be read as R, which would have put it in category 18.
    EXPECT_EQ(Sqlite("SELECT HDReference, Category FROM Songs ORDER BY ItemNumber"), (QStringList{"C001|5", "C003|2"}));
    const QStringList problems = Texts(result);
    // A single problem also shows that the heading row and the blank last line are passed over
    // without a report.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.at(0).contains("the category code \"RAP\" is mapped to no category; not imported"))
        << problems.at(0).toStdString();
}

// ---- Links --------------------------------------------------------------------------------------------

QByteArray LinkBlock(const QByteArray& title, const QByteArray& five, const QList<QByteArray>& more = {})
{
    QByteArray block = Card('1', {{2, title}}) + "\r\n";
    for (const QByteArray& line : more)
        block += line + "\r\n";
    return block + five + "\r\n" + kSeparator + "\r\n";
}

TEST_F(ImportReportsTest, LinksTakeTheirFieldsAndListBlocksWithoutACategory)
{
    // Link 3 has an ending type and a year that its update does not supply, to show that they
    // survive.
    Sql("INSERT INTO Links (ItemNumber, ExternalReference, Category, EndingType, Year) VALUES (3, 'L1', 1, 2, 1990)");
    Write(LinkBlock("Station's \"ID\"*", Five("A", "", {{26, "E"}}),
                    {Card('2', {{2, "Other information"}}), Card('9', {{2, "Ignored"}}), Card('1', {{2, "Later"}})}) +
          LinkBlock("Edited", Five("A", "L1", {{26, "X"}})) + Card('1', {{2, "No category"}}) + "\r\n" + kSeparator +
          "\r\n" + LinkBlock("Mapped", Five("A", "")));
    const ImportResult result = Links("OrigCatA=7");
    EXPECT_EQ(result.Added, 2);
    EXPECT_EQ(result.Updated, 1);
    // The type 2 line fills both OtherInformation and LinkNotes. The number is 4, one above the
    // link already stored.
    EXPECT_EQ(Row("ItemTitle, OtherInformation, LinkNotes, Category, EndingType, Throw", "Links", 4),
              "Later|Other information|Other information|7|1|100");
    // "X" is no known ending letter, so the update leaves the stored 2, and with no year on the
    // card 1990 stays too. The category does change, from 1 to the mapped 7.
    EXPECT_EQ(Row("ItemTitle, Category, EndingType, Year", "Links", 3), "Edited|7|2|1990");
    EXPECT_EQ(Row("ItemTitle", "Links", 5), "Mapped");
    EXPECT_EQ(Texts(result), QStringList{"The block at line 10 (\"1No category\"): no category code; not imported"});
    // value(0) gives an empty text if no box was shown, so the check fails instead of reading past
    // the list.
    EXPECT_EQ(Shown().value(0), "2 Links were imported, and 1 existing Links were updated");
    EXPECT_EQ(history->Entries[0].ActionText, "Link Added");
    EXPECT_EQ(history->Entries[1].ActionText, "Link Edited");
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category FROM LinkDeck ORDER BY ItemNumber"),
              (QStringList{"3|7", "4|7", "5|7"}));

    Write(LinkBlock("It's", Five("A", "")));
    EXPECT_EQ(Links().Added, 1);
    EXPECT_EQ(Row("ItemTitle", "Links", 6), "It's"); // apostrophes kept for links
}

// ---- Bad input, failures and refusals -----------------------------------------------------------------

TEST_F(ImportReportsTest, JunkIsReadWithoutHarm)
{
    // Each case says how many songs must still come out of the damaged file: stray bytes in front
    // of a line are stripped, while a line that remains unreadable costs its block.
    struct Case {
        const char* name;
        QByteArray bytes;
        int added;
    };
    QByteArray binary;
    // 7919 is odd, so each run of 256 steps gives every byte value exactly once. The 4096 bytes
    // hold 16 such runs, line ends and NULs included, and are the same each time.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 7919) % 256));
    // Sizes are given where a literal contains NULs, since it would otherwise end at the first.
    // Literals are split after an escape because a digit that follows would be read as part of it:
    // "\x02" followed by "2" would become one code. Codes up to 19 in front of a line are dropped,
    // but 20 stays, so that artist line has no type and the block no artist, giving 0.
    const QList<Case> cases = {
        {"NulBytes", QByteArray("junk\0\0", 6) + "1Title\r\n2Artist\r\n" + Five("A", "") + "\r\n", 1},
        {"NulsInsideLines",
         QByteArray("x\0"
                    "1Title\r\n",
                    10) +
             "\x01\x02"
             "2Artist\r\n" +
             Five("A", "") + "\r\n",
         1},
        {"ControlCharacters",
         "\x03\x04\x05"
         "1Title\r\n\x13"
         "2Artist\r\n" +
             Five("A", "") + "\r\n",
         1},
        {"CodeTwentyIsKept",
         "1Title\r\n\x14"
         "2Artist\r\n" +
             Five("A", "") + "\r\n",
         0},
        {"MegabyteLine", "1" + QByteArray(1 << 20, 'x') + "\r\n2Artist\r\n" + Five("A", "") + "\r\n", 1},
        {"Binary", binary, 0},
        {"OnlySeparators", kSeparator + "\n" + kSeparator, 0},
        {"CutOffInLineFive", "1Title\r\n2Artist\r\n5    ", 0},
    };
    for (const Case& c : cases) {
        // Clears the songs of the case before, so each file starts with an empty table.
        Sql("DELETE FROM Songs");
        Write(c.bytes);
        const ImportResult result = Songs();
        EXPECT_EQ(result.Added, c.added) << c.name << "\n" << result.Problems.Text().toStdString();
        // Bad content is passed over; it must not end the run the way a failed write does.
        EXPECT_FALSE(result.Stopped) << c.name;
        // Empties the list of boxes so that they do not pile up over the cases.
        Shown();
    }
}

TEST_F(ImportReportsTest, AMissingOrEmptyFileChangesNothing)
{
    Write("");
    EXPECT_EQ(Songs().Added, 0);
    // Called directly because Links() reads the fixture's report file, which exists at this point.
    EXPECT_EQ(db.ImportLinksFromReport(testsupport::TestPath("missing.txt"), {}, {}).Added, 0);
    // Not even the box with the counts appears when there was nothing to read.
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Songs"), QStringList{"0"});
}

TEST_F(ImportReportsTest, AFullDiskLeavesExactlyTheCommittedGroups)
{
    QByteArray bytes;
    // Each song has its own title, artist and reference, and the titles are padded, so every block
    // takes new space in the file and the limit is reached before block 3000.
    for (int n = 1; n <= 3000; ++n)
        bytes += SongBlock("Title " + QByteArray::number(n) + QByteArray(40, 'x'), "Artist " + QByteArray::number(n),
                           Five("A", "R" + QByteArray::number(n)));
    Write(bytes);
    const int pages = Scalar("PRAGMA page_count").toInt();
    // SQLite answers a write beyond this page count as it does a full disk. The limit belongs to a
    // connection, not to the file, so it has to be set on the one the import writes through.
    Sql(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 200));
    const ImportResult result = Songs();
    ASSERT_TRUE(result.Stopped);
    const int stored = Sqlite("SELECT COUNT(*) FROM Songs").value(0).toInt();
    // Zero would pass the check of whole groups below without proving anything.
    ASSERT_GT(stored, 0);
    // A group that fails is undone as a whole, so what remains is a multiple of the group size.
    EXPECT_EQ(stored % ImportRun::kGroupSize, 0) << stored;
    EXPECT_EQ(result.Added, stored);
    // The highest song number and the highest reference both equal the count, so the stored songs
    // are the first ones of the file without a gap. The cast is needed because as text "999" sorts
    // above "1000".
    EXPECT_EQ(Sqlite("SELECT MAX(ItemNumber), MAX(CAST(substr(ExternalReference, 2) AS INTEGER)) FROM Songs"),
              QStringList{QStringLiteral("%1|%1").arg(stored)});
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM SongDeck"), QStringList{QString::number(stored)});
    // Songs of the group that was undone must leave no history entry either.
    EXPECT_EQ(static_cast<int>(history->Entries.size()), stored);
    const QString last = QStringLiteral("The block at line %1 (\"1Title %2").arg(4 * stored - 3).arg(stored);
    EXPECT_TRUE(result.StoredUpTo.startsWith(last)) << result.StoredUpTo.toStdString();
    const QStringList shown = Shown();
    ASSERT_FALSE(shown.isEmpty());
    // The counts and the reason for stopping share the first box, so a user cannot see the one
    // without the other.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("%1 songs were imported, and 0 existing songs were updated\n\nThe "
                                                   "import stopped at ")
                                        .arg(stored)))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("are stored; the rest of the file is not.")) << shown[0].toStdString();
}

TEST_F(ImportReportsTest, RefusedWhileASchedulingRunIsActive)
{
    Write(SongBlock("Title", "Artist", Five("A", "")));
    // Set after the report is written, so the flag is the one thing that stands in the way of the
    // import.
    State().SchedulingRunActive = true;
    const ImportResult result = Songs();
    EXPECT_TRUE(result.Refused);
    EXPECT_EQ(Shown(), QStringList{"You must wait until the current action has finished"});
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Songs"), QStringList{"0"});
    // Links are refused by the same flag, also when asked for right after a refused song import.
    EXPECT_TRUE(Links().Refused);
}

// ---- The line reader gives the lines ReadLineLF gives --------------------------------------------------

TEST(ReportLineReader, GivesTheLinesOfReadLineLF)
{
    // Covers CRLF and bare LF ends, a lone CR inside a line, a last line without an end, an empty
    // file, codes above 127, and lines longer than 65,536 bytes, which must come back in one
    // piece.
    const QList<QByteArray> contents = {"one\r\ntwo\r\n",
                                        "one\ntwo",
                                        "a\rb\n\n",
                                        "",
                                        "caf\xe9\r\n\x80",
                                        "\n",
                                        QByteArray(70000, 'y') + "\r\n" + QByteArray(70000, 'z')};
    const QString path = testsupport::TestPath("lines.txt");
    for (const QByteArray& content : contents) {
        dbtest::WriteAll(path, content);
        const int n = vbrt::FreeFile();
        vbrt::Open(path, vbrt::OpenMode::Binary, n);
        QStringList want;
        // The limit of 10 keeps a reader that does not advance from looping for ever. No content
        // here has that many lines, so it cuts nothing off.
        while (!vbrt::Eof(n) && want.size() < 10)
            want.append(GeneralFunctions::ReadLineLF(int16_t(n)));
        vbrt::Close(n);
        ReportLineReader reader;
        ASSERT_TRUE(reader.Open(path));
        QStringList got;
        while (!reader.AtEnd() && got.size() < 10)
            got.append(reader.ReadLine());
        EXPECT_EQ(got, want) << content.left(20).toStdString();
        // Reading on at the end gives an empty line, not an error, so callers must ask AtEnd() to
        // tell it from a blank one.
        EXPECT_EQ(reader.ReadLine(), QString());
    }
    // 0x80 is the euro sign in Windows-1252 but a control code in Latin-1, so this shows that the
    // file's bytes are decoded by the right table.
    EXPECT_EQ(QString(QChar(0x20AC)), vbrt::FromAnsi(QByteArray("\x80")));
}

TEST(ReportLineReader, CleaningAndFields)
{
    // Everything up to the last NUL goes, not just the NULs themselves: "ab" and "cd" are dropped
    // too. The text is joined from pieces because a literal would end at its first NUL.
    EXPECT_EQ(CleanReportLine(QString("ab") + QChar(0) + "cd" + QChar(0) + "1Title"), "1Title");
    EXPECT_EQ(CleanReportLine("\x01\x13"
                              "5x"),
              "5x");
    EXPECT_EQ(CleanReportLine("\x01"), "\x01");   // one character stays
    EXPECT_EQ(CleanReportLine("\x14x"), "\x14x"); // code 20 is kept
    // The start counts from 1, and a field running past the end gives what is there: five
    // characters asked for from column 4 of "12345" give "45". A start beyond the end gives an
    // empty text.
    EXPECT_EQ(ReportField("12345", 4, 5), "45");
    EXPECT_EQ(ReportField("12345", 6, 2), "");
    // Fifty dashes at the start are enough, whatever follows them; 49 are not.
    EXPECT_TRUE(IsReportSeparator(QString(50, '-') + "x"));
    EXPECT_FALSE(IsReportSeparator(QString(49, '-')));
    // The type is the leading digit, and a line that starts with anything else has type 0.
    EXPECT_EQ(ReportLineType("9x"), 9);
    EXPECT_EQ(ReportLineType("Ax"), 0);
}

} // namespace
