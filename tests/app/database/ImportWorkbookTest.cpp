// The song import from a workbook: workbooks written by xlwt, the questions answered from a
// script, the rows read back with the sqlite3 tool by song number.

#include "DecksTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabaseImport.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/jet/WorkbookFixtures.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QFile>
#include <QProcess>

#include <map>

using namespace workbooktest;

namespace {

// The tests drive the import through db and the scripted answerer, then check it from outside with
// the sqlite3 tool. The tool opens the file by itself, so it sees only what the import has
// committed.
class ImportWorkbookTest : public deckstest::DeckTest {
protected:
    void SetUp() override
    {
        deckstest::DeckTest::SetUp();
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
        ui::SetUnattended(true); // the list of problems is printed, not shown in a window
    }
    void TearDown() override
    {
        // Unattended mode and the playout system are program-wide and not part of the fixture, so
        // they are put back here for the tests that follow.
        ui::SetUnattended(false);
        State().DirectoryHistory.reset();
        State().SchedulingRunActive = false;
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        deckstest::DeckTest::TearDown();
    }

    // Returns the path of the written workbook. A second workbook with the same name would go to
    // the same path, so a test that keeps two must name them. A failure is reported with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    QString Workbook(const QVector<Sheet>& sheets, const QString& name = QStringLiteral("songs.xls"))
    {
        QString file = testsupport::TestPath(name);
        const QString problem = WriteWorkbook(file, sheets);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return file;
    }

    // The rows a query gives, as the sqlite3 tool prints them (fields joined by "|").
    QStringList Sqlite(const QString& sql) const
    {
        return testsupport::SqliteRows(path, sql, {QStringLiteral("-separator"), QStringLiteral("|")});
    }
    QString SqliteValue(const QString& sql) const
    {
        // A query without rows and one whose first field is empty both give an empty string; where
        // the difference matters, the queries use IFNULL.
        const QStringList rows = Sqlite(sql);
        return rows.isEmpty() ? QString() : rows.first();
    }
    // The text is appended after FROM, so a WHERE clause may follow the table name, as the check
    // on Styles in BadRowsAreListedAndGoodOnesImported does. Output that is not a number counts as
    // 0.
    int Count(const QString& table) const { return SqliteValue("SELECT COUNT(*) FROM " + table).toInt(); }

    // Keeps the order of the list, so the tests compare both the texts and their sequence.
    QStringList ProblemTexts(const ImportResult& result) const
    {
        QStringList texts;
        for (const Problem& p : result.Problems.Problems())
            texts << p.Text;
        return texts;
    }

    std::shared_ptr<RecordingActivityHistory> history;
};

TEST_F(ImportWorkbookTest, AcceptedSheetsBecomeSongsInTheirDecks)
{
    // Removed first, so that the stamp found at the end was written by this import.
    Sql("DELETE FROM Settings WHERE Item = 'Songs.LastUpdated'");
    const QString file = Workbook(
        {{"Songs",
          {{"CartNumber", "Title", "Category", "Artist", "Artist2", "mood", "Tempo", "Texture", "Year", "Gender",
            "Style", "SC NAME", "RUNTIME", "Intro", "IntroEnd", "Extro", "ENDING", "Composer", "RecordingNumber"},
           {"1001", " Blue Moon ", "A", "The Tones", "Ann Bee", 3, "SF", 2, 1995, "M", "A c", "Rock", "00:03:30", 7.5,
            12, 180, "fade", "J. Smith", " RN-1 "},
           {"1002", "Red Sky", "b", "The Tones", Empty(), 2.5, "M", Empty(), Empty(), "F", Empty(), Empty(),
            Time("00:04:05"), Empty(), Empty(), Empty(), "End", Empty(), Empty()}}},
         {"Later", {{"CartNumber", "Title", "Category"}, {"2001", "Not Asked For", "A"}}}});
    // The answers are matched by the text of the question, so each table gets its own and only the
    // first sheet is read.
    answerer.AnswerBoxesContaining("the Songs$ table", ui::vbYes);
    answerer.AnswerBoxesContaining("the Later$ table", ui::vbNo);

    const ImportResult result = db.ImportSongsFromSpreadsheet(file, QString(), QString());

    EXPECT_EQ(result.Added, 2);
    EXPECT_EQ(result.Updated, 0);
    EXPECT_TRUE(result.Problems.IsEmpty()) << result.Problems.Text().toStdString();
    const QList<testsupport::AskedDialog> boxes = answerer.Boxes();
    // Two questions and the closing message. The check is fatal because the boxes are indexed
    // below.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].prompt, "Do you want to import from the Songs$ table in the spreadsheet?");
    EXPECT_EQ(boxes[0].buttons, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    EXPECT_EQ(boxes[0].pointer, ui::vbDefault);
    EXPECT_EQ(boxes[1].prompt, "Do you want to import from the Later$ table in the spreadsheet?");
    EXPECT_EQ(boxes[2].prompt, "2 songs were imported, and 0 existing songs were updated");
    EXPECT_EQ(boxes[2].buttons, ui::vbInformation);

    // Song 1: mood 3 becomes 33, tempo SF 24, 00:03:30 is 3 * 60 + 30 = 210 seconds and "fade" is
    // 2. Song 2: mood 2.5 becomes 28, M 30, 00:04:05 is 245 and "End" is 1; its empty Year prints
    // as nothing. The blanks around " Blue Moon " and " RN-1 " are gone. Of the GUID only the
    // length is checked, as its value differs from run to run.
    EXPECT_EQ(
        Sqlite("SELECT s.ItemNumber, s.HDReference, t.ItemTitle, a.ArtistName, s.ArtistNumber2 > 0, "
               "s.ArtistNumber3, s.Category, s.Characteristic1, s.Characteristic2, s.Characteristic3, s.Year, "
               "s.Gender, s.Length, s.IntroStart, s.IntroEnd, s.Extro, s.EndingType, s.Composer, "
               "s.RecordingNumber, s.Throw, s.Media, s.CollectionNumber, s.HourRestrictions7, length(s.GUID) "
               "FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber "
               "JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 ORDER BY s.ItemNumber"),
        QStringList({"1|1001|Blue Moon|The Tones|1|0|1|33|24|2|1995|1|210.0|7.5|12.0|180.0|2|J. Smith|RN-1|100|0|0|"
                     "ABCDEFGHIJKLMNOPQRSTUVWX|36",
                     "2|1002|Red Sky|The Tones|0|0|2|28|30|0||2|245.0|0.0|0.0|0.0|1|||100|0|0|"
                     "ABCDEFGHIJKLMNOPQRSTUVWX|36"}));
    // Each character of the Style cell marks the place given by its code less 64: A is 65 - 64 = 1
    // and c is 99 - 64 = 35. That makes a Y, 33 blanks, a Y and 29 blanks, 64 places in all. The
    // blank in "A c" marks nothing.
    EXPECT_EQ(SqliteValue("SELECT Styles FROM Songs WHERE ItemNumber = 1"),
              QString("Y") + QString(33, ' ') + "Y" + QString(29, ' '));
    // The name from SC NAME is stored with the code letter in front, and only for style 1; style
    // 35 is marked in the song but gets no row.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Description FROM Styles WHERE ItemNumber IN (1, 35) ORDER BY ItemNumber"),
              QStringList{"1|A - Rock"});
    // "The Tones" stands in both rows but is stored once, next to "Ann Bee".
    EXPECT_EQ(Count("Artists"), 2);
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category FROM SongDeck ORDER BY ItemNumber"), QStringList({"1|1", "2|2"}));
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Description FROM SongCategories WHERE ItemNumber IN (1, 2) ORDER BY 1"),
              QStringList({"1|Category A", "2|Category B"}));
    ASSERT_EQ(history->Entries.size(), 2u);
    EXPECT_EQ(history->Entries[0].Notes, "1 - Blue Moon");
    EXPECT_FALSE(Setting("Songs.LastUpdated").isNull());
    EXPECT_EQ(db.SongCategory(2).Description, "Category B"); // the caches are read again
    EXPECT_EQ(db.StyleName(1), "A - Rock");
    // The tables are shared through db, so the import has to leave them on the Main index
    // whichever index it searched with.
    EXPECT_EQ(db.tbSongTitles->CurrentIndex(), "Main");
    EXPECT_EQ(db.tbArtists->CurrentIndex(), "Main");
    EXPECT_FALSE(State().SchedulingRunActive);
}

TEST_F(ImportWorkbookTest, ANamedRangeIsOfferedAndImportedAsATable)
{
    // The songs lie in B3:D5 under a heading; the sheet as a whole has no usable header row.
    const QString file = testsupport::TestPath("ranges.xls");
    // The named range counts rows and columns from 0: rows 2 to 4 and columns 1 to 3 are B3:D5,
    // the header and two songs. The last row lies just below, so it would show up as a third song
    // if the range were read too far.
    const QString problem = WriteWorkbook(file,
                                          {{"Station List",
                                            {{"Songs of the week"},
                                             {},
                                             {Empty(), "CartNumber", "Title", "Category"},
                                             {Empty(), "3001", "Green Field", "C"},
                                             {Empty(), "3002", "Grey Road", "C"},
                                             {Empty(), Empty(), "Not in the range", "A"}}}},
                                          {{"WeekSongs", AreaTokens(0, 2, 1, 4, 3)}});
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    answerer.AnswerBoxesContaining("the Station List$ table", ui::vbNo);
    answerer.AnswerBoxesContaining("the WeekSongs table", ui::vbYes);

    const ImportResult result = db.ImportSongsFromSpreadsheet(file, QString(), QString());

    EXPECT_EQ(result.Added, 2);
    const QList<testsupport::AskedDialog> boxes = answerer.Boxes();
    // Sheets are offered first, with a $ after their name, and named ranges after them without
    // one.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].prompt, "Do you want to import from the Station List$ table in the spreadsheet?");
    EXPECT_EQ(boxes[1].prompt, "Do you want to import from the WeekSongs table in the spreadsheet?");
    EXPECT_EQ(Sqlite("SELECT s.HDReference, t.ItemTitle, s.Category FROM Songs s "
                     "JOIN SongTitles t ON t.TitleNumber = s.TitleNumber ORDER BY s.ItemNumber"),
              QStringList({"3001|Green Field|3", "3002|Grey Road|3"}));
}

// One song a row, each row a case of one column's conversion, read back by its number.
TEST_F(ImportWorkbookTest, ConversionsOfTheColumns)
{
    struct Case {
        std::map<QString, Cell> cells; // beside CartNumber, Title and Category "A"
        // Pasted into the SELECT as it is, so it may be an expression: IFNULL tells a field that
        // was never written from one that holds 0, and trim drops the blanks around the style
        // marks.
        const char* field;
        // Text and not a number, so that the form counts as well: a length is "210.0" while a year
        // is "1995".
        std::string expected; // as sqlite3 prints it
    };
    // A category is its first letter in upper case, code less 64: "pop" is 80 - 64 = 16, "[x" 27
    // and "`" 32, the highest allowed. Tempo reads up to two letters as two digits, S = 2, M = 3,
    // F = 4, so SF is 24, FS 42 and M 30; small letters give 0. Texture halves go to the even
    // neighbour: 2.5 gives 2, 3.5 gives 4. "03:30" means hours and minutes, 12600 seconds. Genders
    // must match in case, endings need not. Role, Length, SoundCode and HDReference stand in when
    // the first column is empty.
    const QVector<Case> cases = {
        {{{"Tempo", "SF"}}, "Characteristic2", "24"},
        {{{"Tempo", "FS"}}, "Characteristic2", "42"},
        {{{"Tempo", "M"}}, "Characteristic2", "30"},
        {{{"Tempo", "X"}}, "Characteristic2", "0"},
        {{{"Tempo", "sf"}}, "Characteristic2", "0"},
        {{{"mood", 3}}, "Characteristic1", "33"},
        {{{"mood", 2.5}}, "Characteristic1", "28"},
        {{{"mood", "4 high"}}, "Characteristic1", "44"},
        {{{"mood", Empty()}}, "Characteristic1", "0"},
        {{{"Texture", 2.5}}, "Characteristic3", "2"},
        {{{"Texture", 3.5}}, "Characteristic3", "4"},
        {{{"Category", "pop"}}, "Category", "16"},
        {{{"Category", "z"}}, "Category", "26"},
        {{{"Category", "[x"}}, "Category", "27"},
        {{{"Category", "`"}}, "Category", "32"},
        {{{"Gender", "Male"}}, "Gender", "1"},
        {{{"Gender", "Female"}}, "Gender", "2"},
        {{{"Gender", "Duet"}}, "Gender", "3"},
        {{{"Gender", "Group"}}, "Gender", "4"},
        {{{"Gender", "male"}}, "IFNULL(Gender, 'unwritten')", "unwritten"},
        {{{"Gender", Empty()}, {"Role", "Female"}}, "Gender", "2"},
        {{{"ENDING", "fade"}}, "EndingType", "2"},
        {{{"ENDING", "end"}}, "EndingType", "1"},
        {{{"ENDING", "Cold"}}, "IFNULL(EndingType, 'unwritten')", "unwritten"},
        {{{"RUNTIME", "00:03:30"}}, "Length", "210.0"},
        {{{"RUNTIME", Empty()}, {"Length", "00:04:00"}}, "Length", "240.0"},
        {{{"RUNTIME", "03:30"}}, "Length", "12600.0"},
        {{{"RUNTIME", Time("00:03:25")}}, "Length", "205.0"},
        {{}, "Length", "0.0"},
        {{{"Style", "A c"}}, "trim(Styles)", "Y" + std::string(33, ' ') + "Y"},
        {{{"Style", Empty()}, {"SoundCode", "B"}}, "trim(Styles)", "Y"},
        {{{"Style", QStringLiteral("\u20ac")}}, "length(rtrim(Styles))", "64"},
        {{{"Year", 1995}}, "Year", "1995"},
        {{{"Year", "1996"}}, "Year", "1996"},
        {{{"Year", Empty()}}, "IFNULL(Year, 'empty')", "empty"},
        {{{"CartNumber", Empty()}, {"HDReference", " H77 "}}, "HDReference", "H77"},
        {{{"CartNumber", "C1"}, {"HDReference", "H78"}}, "HDReference", "C1"},
        {{{"RL Prefix", "ABC"}, {"RL SUFFIX", "123"}}, "RecordingNumber", "ABC 123"},
        {{{"RecordingNumber", " R9 "}, {"RL Prefix", "ABC"}}, "RecordingNumber", "R9"},
        {{{"Publisher", " Pub "}}, "Publisher", " Pub "},
        {{{"Intro", "7.25 s"}}, "IntroStart", "7.25"},
        {{{"Artists", " Solo "}}, "(SELECT ArtistName FROM Artists WHERE ArtistNumber = ArtistNumber1)", "Solo"},
    };
    // The sheet gets the three basic columns and then each further column once, in the order in
    // which the cases first name it.
    QStringList columns = {"CartNumber", "Title", "Category"};
    for (const Case& c : cases)
        for (const auto& [column, cell] : c.cells)
            if (!columns.contains(column))
                columns << column;
    Sheet sheet{"Cases", {}};
    Row header;
    for (const QString& column : columns)
        header << column;
    sheet.rows << header;
    for (int i = 0; i < cases.size(); ++i) {
        // The row is as wide as the header, and columns that the case does not name keep a default
        // cell.
        Row row(columns.size());
        row[0] = QString::number(5000 + i);
        row[1] = QStringLiteral("Case %1").arg(i + 1);
        // Set before the case's own cells, so that a case may replace it, as those for Category
        // do; CartNumber is replaced in the same way.
        row[2] = "A";
        for (const auto& [column, cell] : cases[i].cells)
            row[columns.indexOf(column)] = cell;
        sheet.rows << row;
    }
    answerer.defaultAnswer = ui::vbYes;
    const ImportResult result = db.ImportSongsFromSpreadsheet(Workbook({sheet}), QString(), QString());
    // No case may be dropped, because the check below relies on case i having become song i + 1.
    // One lost row would shift all the later ones.
    EXPECT_EQ(result.Added, cases.size());

    for (int i = 0; i < cases.size(); ++i) {
        const QString query =
            QStringLiteral("SELECT %1 FROM Songs WHERE ItemNumber = %2").arg(cases[i].field).arg(i + 1);
        EXPECT_EQ(SqliteValue(query).toStdString(), cases[i].expected)
            << "case " << i + 1 << ": " << query.toStdString();
    }
}

TEST_F(ImportWorkbookTest, CategoryMappingsAndNames)
{
    // Number 10 may already have a row, so it is deleted before the insert. ReadCatsTypesStyles
    // then reloads the cached names, so that db knows "Oldies" when the import starts.
    Sql("DELETE FROM SongCategories WHERE ItemNumber = 10");
    Sql("INSERT INTO SongCategories (ItemNumber, Description) VALUES (10, 'Oldies')");
    db.ReadCatsTypesStyles();
    const QString file = Workbook({{"Songs",
                                    {{"CartNumber", "Title", "Category"},
                                     {"1", "One", "pop"},
                                     {"2", "Two", "ROCK"},
                                     {"3", "Three", "jazz"},
                                     {"4", "Four", "Rock"},
                                     {"5", "Five", "Alternative"}}}});
    answerer.defaultAnswer = ui::vbYes;
    // The mapping sends pop to category 5, and rock to 0, which leaves out both "ROCK" and "Rock",
    // so upper and lower case do not matter. Codes without a mapping go by their letter: jazz is J
    // = 10 and Alternative A = 1. Three of the five rows remain.
    ImportResult result =
        db.ImportSongsFromSpreadsheet(file, "OrigCatpop=5 OrigCatrock=\"0\"", "ImportCategoryNames=0");
    EXPECT_EQ(result.Added, 3);
    // The rows left out use up no song numbers: jazz, third in the sheet, becomes song 2.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category FROM Songs ORDER BY ItemNumber"),
              QStringList({"1|5", "2|10", "3|1"}));
    // Rows left out by the mapping are gathered into one entry that counts them and names the code
    // once, in the spelling met first.
    EXPECT_EQ(ProblemTexts(result),
              QStringList{"2 rows were not imported: the category mapping leaves out their category codes (ROCK)"});
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Description FROM SongCategories WHERE ItemNumber IN (1, 5, 10) ORDER BY 1"),
              QStringList({"1|Category A", "5|Category E", "10|Oldies"}));

    // With the option on, a placeholder gives way to the code's text; another name stays.
    result = db.ImportSongsFromSpreadsheet(file, "OrigCatpop=5", "ImportCategoryNames=1");
    // Without its mapping, rock goes by its letter to 18. The category takes the name "ROCK" from
    // the first of its two rows, and the later "Rock" finds a name that is no longer a
    // placeholder, so it stays.
    EXPECT_EQ(
        Sqlite("SELECT ItemNumber, Description FROM SongCategories WHERE ItemNumber IN (1, 5, 10, 18) ORDER BY 1"),
        QStringList({"1|Alternative", "5|pop", "10|Oldies", "18|ROCK"}));
    EXPECT_EQ(db.SongCategory(18).Description, "ROCK");
}

TEST_F(ImportWorkbookTest, TheSameSheetTwiceAddsEverySongAgainReusingTitlesAndArtists)
{
    const QString file = Workbook(
        {{"Songs",
          {{"CartNumber", "Title", "Category", "Artist"}, {"1", "One", "A", "Band"}, {"2", "Two", "A", "Band"}}}});
    answerer.defaultAnswer = ui::vbYes;
    db.ImportSongsFromSpreadsheet(file, QString(), QString());
    db.ImportSongsFromSpreadsheet(file, QString(), QString());
    // The cart reference is no key: the second import adds songs 3 and 4 although carts 1 and 2
    // exist already. They point to the titles of the first import, hence 1, 2, 1, 2.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, TitleNumber FROM Songs ORDER BY ItemNumber"),
              QStringList({"1|1", "2|2", "3|1", "4|2"}));
    EXPECT_EQ(Count("SongTitles"), 2);
    EXPECT_EQ(Count("Artists"), 1);
    // Titles and artists are shared, but each song has its own deck entry, so this count goes up
    // to 4.
    EXPECT_EQ(Count("SongDeck"), 4);
}

TEST_F(ImportWorkbookTest, BadRowsAreListedAndGoodOnesImported)
{
    // The messages count rows as the sheet does: the header is row 1, "Good" is row 2, and the
    // blank row is row 3, which is passed over without an entry, so "No Cart" is row 4. Rows may
    // end before the last column.
    const QString file =
        Workbook({{"Songs",
                   {{"CartNumber", "Title", "Category", "mood", "Year", "Style", "Composer", "Intro"},
                    {"1", "Good", "A", 2, 1990, "B", Empty(), Empty()},
                    {},
                    {Empty(), "No Cart", "A"},
                    {"3", Empty(), Empty(), 4},
                    {"4", "Digit Category", "9"},
                    {"5", "Brace Category", "{"},
                    {"6", "Big Mood", "A", 1e9, 1e308},
                    {"7", "Word Year", "A", Empty(), "nineteen"},
                    {"8", "Odd Style", "A", Empty(), Empty(), "9A"},
                    {"9", "Long Composer", "A", Empty(), Empty(), Empty(), QString(300, 'c'), 1e300}}}});
    answerer.defaultAnswer = ui::vbYes;
    const ImportResult result = db.ImportSongsFromSpreadsheet(file, QString(), QString());
    // Rows 4 to 7 lack something a song needs, or have a category outside the range, and are
    // dropped whole. Rows 8 to 11 lose only the faulty cell, so with row 2 five songs are added.
    EXPECT_EQ(result.Added, 5);
    // The categories show the letter rule failing at both ends: '9' is 57 - 64 = -7 and '{' is 123
    // - 64 = 59. Within a row, the entries follow the order in which the import handles the fields
    // and not that of the columns: for row 11, Intro comes before Composer. A long value is cut to
    // 60 characters in the message.
    EXPECT_EQ(
        ProblemTexts(result),
        QStringList({
            "Sheet Songs, row 4: not imported; it has no cart reference",
            "Sheet Songs, row 5: not imported; it has no title and no category",
            "Sheet Songs, row 6: not imported; its category '9' gives category -7, outside 1 to 32",
            "Sheet Songs, row 7: not imported; its category '{' gives category 59, outside 1 to 32",
            "Sheet Songs, row 8, column mood: the value '1000000000' is out of range and is not stored",
            "Sheet Songs, row 8, column Year: the value '1e+308' is out of range and is not stored",
            "Sheet Songs, row 9, column Year: the value 'nineteen' is not a number and is not stored",
            QStringLiteral("Sheet Songs, row 10, column Style: the value '9A' has characters that stand for no ") +
                "style (9); they mark nothing",
            "Sheet Songs, row 11, column Intro: the value '1e+300' is out of range and is not stored",
            "Sheet Songs, row 11, column Composer: the value '" + QString(60, 'c') +
                "...' is longer than the 255 characters of Composer and is not stored",
        }))
        << result.Problems.Text().toStdString();
    // The fields of the cells that could not be stored keep the new row's default.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, HDReference, IFNULL(Characteristic1, 'default'), IFNULL(Year, 'default'), "
                     "trim(Styles), IFNULL(Composer, 'default'), IFNULL(IntroStart, 'default') FROM Songs ORDER BY 1"),
              QStringList({"1|1|22|1990|Y|default|0.0", "2|6|default|0||default|0.0", "3|7|0|0||default|0.0",
                           "4|8|0|default|Y|default|0.0", "5|9|0|default||default|default"}));
    // The 9 in "9A" would be style -7 by the same rule; no row may be written for it.
    EXPECT_EQ(Count("Styles WHERE ItemNumber < 1 OR ItemNumber > 64"), 0);
}

TEST_F(ImportWorkbookTest, GendersAreWrittenEvenWhenEveryTableIsDeclined)
{
    // Gender 1 gets another name and a colour of its own, to show what the import overwrites and
    // what it keeps.
    Sql("DELETE FROM Gender WHERE ItemNumber = 1");
    Sql("INSERT INTO Gender (ItemNumber, Description, BackColour) VALUES (1, 'Men', 255)");
    db.ReadCatsTypesStyles();
    const QString file = Workbook({{"Songs", {{"CartNumber", "Title", "Category"}, {"1", "One", "A"}}}});
    // Each table is declined, so whatever changes in the database comes from the CreateGenders
    // option and not from a row.
    answerer.defaultAnswer = ui::vbNo;
    const ImportResult result = db.ImportSongsFromSpreadsheet(file, QString(), "CreateGenders=1");
    EXPECT_EQ(result.Added, 0);
    // "Men" becomes "Male" in the row that was there, and the standard names stand under numbers 1
    // to 4.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Description FROM Gender WHERE ItemNumber <= 4 ORDER BY 1"),
              QStringList({"1|Male", "2|Female", "3|Duet", "4|Group"}));
    EXPECT_EQ(SqliteValue("SELECT BackColour FROM Gender WHERE ItemNumber = 1"), "255"); // its colour is kept
    EXPECT_EQ(db.GenderInfo(3).Description, "Duet");
    EXPECT_EQ(answerer.BoxTexts().constLast(), "0 songs were imported, and 0 existing songs were updated");
    EXPECT_EQ(Count("Songs"), 0);
}

TEST_F(ImportWorkbookTest, UnreadableWorkbooksAndSheetsAreReported)
{
    // A missing or empty file: nothing at all.
    EXPECT_EQ(db.ImportSongsFromSpreadsheet(testsupport::TestPath("none.xls"), QString(), "CreateGenders=1").Added, 0);
    // A missing file ends the import without any dialog, not even the closing message that the
    // other cases here show.
    EXPECT_TRUE(answerer.Asked().isEmpty());

    // A file that exists but is no workbook. Its content is a well-formed table, so it is refused
    // for its format and not for its data.
    const QString text = testsupport::TestPath("songs.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CartNumber\tTitle\tCategory\r\n1\tOne\tA\r\n");
    }
    ImportResult result = db.ImportSongsFromSpreadsheet(text, QString(), "CreateGenders=1");
    EXPECT_EQ(ProblemTexts(result),
              QStringList{"The spreadsheet could not be read: '" + text + "' is not an Excel 97-2003 workbook."});
    // No table is offered, yet the closing message still comes.
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"0 songs were imported, and 0 existing songs were updated"});
    EXPECT_FALSE(Sqlite("SELECT Description FROM Gender").contains("Duet")); // nothing written

    // The first sheet has no header row and the second is in order: one unreadable table is listed
    // and the import goes on with the next.
    const QString file =
        Workbook({{"Blank", {}}, {"Songs", {{"CartNumber", "Title", "Category"}, {"1", "One", "A"}}}}, "two.xls");
    answerer.defaultAnswer = ui::vbYes;
    result = db.ImportSongsFromSpreadsheet(file, QString(), QString());
    EXPECT_EQ(result.Added, 1);
    EXPECT_EQ(ProblemTexts(result),
              QStringList{"The table Blank$ could not be read: The sheet 'Blank' of the workbook '" + file +
                          "' has no header row."});
}

TEST_F(ImportWorkbookTest, OneSheetIsStoredBeforeTheNextIsOffered)
{
    const QString file =
        Workbook({{"First", {{"CartNumber", "Title", "Category"}, {"1", "One", "A"}, {"2", "Two", "A"}}},
                  {"Second", {{"CartNumber", "Title", "Category"}, {"3", "Three", "A"}}}});
    answerer.defaultAnswer = ui::vbYes;
    QStringList seenAtSecond;
    // Runs while the question about the second sheet is being asked, so it catches the database at
    // that very moment. It refers to locals of this test and must not be called after the test
    // returns.
    answerer.onAsked = [&](const testsupport::AskedDialog& d) {
        if (d.prompt.contains("Second$"))
            seenAtSecond = Sqlite("SELECT ItemNumber FROM Songs ORDER BY 1"); // another connection
    };
    EXPECT_EQ(db.ImportSongsFromSpreadsheet(file, QString(), QString()).Added, 3);
    // The tool reads through its own connection, so songs 1 and 2 are visible only if the first
    // sheet's rows were committed before the question.
    EXPECT_EQ(seenAtSecond, QStringList({"1", "2"}));
}

TEST_F(ImportWorkbookTest, NumericReferencesAndTheirAudioFromThePlayoutSystem)
{
    // A playout system with a highest reference of 999 makes the import treat references as
    // numbers.
    auto playout = std::make_shared<TestPlayoutSystem>();
    playout->AdapterClass()->HighestReference = 999;
    clsHardDiskItem item;
    item.TotalLength = 200;
    // The start and end lie 200 seconds apart, which agrees with TotalLength.
    item.AudioStart = 1.5f;
    item.AudioEnd = 201.5f;
    item.IntroStart = 5;
    item.IntroEnd = 10;
    item.Extro = 190;
    // Only reference 123 has audio, so the other rows show what happens without it.
    playout->AdapterClass()->Items[123] = item;
    State().PrimaryPlayoutSystem = playout;
    // The flags are kept apart from the system in the program state, so a test that sets one must
    // set the other.
    State().PrimaryAudioFlags = playout->AudioFlags();

    // References are reduced to their digits: C0123 gives 123 and C0456 gives 456. "ABC" has none
    // and gives 0, which is still imported. With CartNumber empty, DIGITAL CART stands in, so 0042
    // gives 42; only the row with both empty is refused.
    const QString file = Workbook({{"Songs",
                                    {{"CartNumber", "DIGITAL CART", "Title", "Category", "RUNTIME", "Intro", "Extro"},
                                     {"C0123", Empty(), "Has Audio", "A", "00:01:00", 1, 50},
                                     {"C0456", Empty(), "No Audio", "A", "00:01:00", 1, 50},
                                     {"ABC", Empty(), "No Digits", "A"},
                                     {Empty(), "0042", "Digital", "A"},
                                     {Empty(), Empty(), "No Cart", "A"}}}});
    answerer.defaultAnswer = ui::vbYes;
    const ImportResult result = db.ImportSongsFromSpreadsheet(file, QString(), QString());
    EXPECT_EQ(result.Added, 4);
    EXPECT_EQ(ProblemTexts(result), QStringList{"Sheet Songs, row 6: not imported; it has no cart reference"});
    // Where the playout system knows the item, its times replace those of the sheet: 200 in place
    // of 60 seconds, and an Intro of 5 in place of 1. Song 456 has no audio and keeps the sheet's
    // values.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, HDReference, Length, IntroStart, IntroEnd, Extro FROM Songs ORDER BY 1"),
              QStringList({"1|123|200.0|5.0|10.0|190.0", "2|456|60.0|1.0|0.0|50.0", "3|0|0.0|0.0|0.0|0.0",
                           "4|42|0.0|0.0|0.0|0.0"}));
}

TEST_F(ImportWorkbookTest, RefusedWhileTheRunFlagIsSet)
{
    const QString file = Workbook({{"Songs", {{"CartNumber", "Title", "Category"}, {"1", "One", "A"}}}});
    // Set before the import, as if another action were running.
    State().SchedulingRunActive = true;
    answerer.defaultAnswer = ui::vbYes;
    const ImportResult result = db.ImportSongsFromSpreadsheet(file, QString(), "CreateGenders=1");
    EXPECT_TRUE(result.Refused);
    // The refusal is the only box: no table is offered and there is no closing message.
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You must wait until the current action has finished"});
    EXPECT_EQ(Count("Songs"), 0);
    // The genders are not written either, although the option asks for them, so the refusal comes
    // before any write.
    EXPECT_FALSE(Sqlite("SELECT Description FROM Gender").contains("Duet"));
}

TEST_F(ImportWorkbookTest, AFullDiskLeavesExactlyTheCommittedGroups)
{
    constexpr int kRows = 3000;
    Sheet sheet{"Songs", {{"CartNumber", "Title", "Category", "Composer", "Publisher", "Promoter", "RecordLabel"}}};
    // 250 characters stay within the 255 that Composer takes, so the cells are stored. Four such
    // columns give each row about 1000 characters, enough to fill the file soon.
    const QString filler(250, 'p');
    for (int i = 1; i <= kRows; ++i)
        sheet.rows << Row{QString::number(i), QStringLiteral("Title %1").arg(i), "A", filler, filler, filler, filler};
    const QString file = Workbook({sheet});

    // Room in the file for a little more than two groups of these rows.
    const int pages = Scalar("PRAGMA page_count").toInt();
    const int pageSize = Scalar("PRAGMA page_size").toInt();
    // Worked out as in the import run's own test: with pages of 4096 bytes, 1250 * 1200 / 4096
    // allows 366 further pages.
    Sql(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1250 * 1200 / pageSize));
    answerer.defaultAnswer = ui::vbYes;
    const ImportResult result = db.ImportSongsFromSpreadsheet(file, QString(), QString());
    // Raised again as soon as the import returns, so that the small limit affects nothing but the
    // import.
    Sql("PRAGMA max_page_count = 1000000");

    EXPECT_TRUE(result.Stopped);
    const int stored = Count("Songs");
    ASSERT_GT(stored, 0);
    EXPECT_LT(stored, kRows);
    EXPECT_EQ(stored % ImportRun::kGroupSize, 0) << stored;
    EXPECT_EQ(result.Added, stored);
    // HDReference is text, and as text '999' would be greater than '1000'; adding 0 makes MAX
    // compare numbers. Both maxima must equal the count, so songs and cart references end at the
    // same row without a gap.
    EXPECT_EQ(SqliteValue("SELECT MAX(ItemNumber) || '|' || MAX(HDReference + 0) FROM Songs"),
              QStringLiteral("%1|%1").arg(stored));
    EXPECT_EQ(Count("SongDeck"), stored);
    // The titles are written along with the songs, so those of the failed group must be gone too.
    EXPECT_EQ(Count("SongTitles"), stored);
    EXPECT_EQ(static_cast<int>(history->Entries.size()), stored);
    const QString closing = answerer.BoxTexts().constLast();
    EXPECT_TRUE(
        closing.startsWith(QStringLiteral("%1 songs were imported, and 0 existing songs were updated\n\n").arg(stored)))
        << closing.toStdString();
    // Song 1 stands on row 2, below the header, so the last stored song is on row stored + 1: with
    // 1000 songs stored, the message names row 1001.
    EXPECT_TRUE(closing.contains(
        QStringLiteral("The songs up to and including Sheet Songs, row %1 are stored; the rest of the file is not.")
            .arg(stored + 1)))
        << closing.toStdString();
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 0);
}

} // namespace
