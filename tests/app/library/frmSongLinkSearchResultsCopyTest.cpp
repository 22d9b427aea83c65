// The copy of results to another station: the destination from the chooser, rows appended or
// updated by GUID, titles, artists and collections carried by name, member memberColumns, decks, the
// settings that overwrite a re-copy, and the refusals. Destinations are read with sqlite3.

#include "SearchResultsTestSupport.h"

#include "app/library/SearchResultsCopy.h"
#include "controls/graphics/uPanel3.h"
#include "databases/frmChooseDatabase.h"
#include "tests/support/ModalDialogs.h"

#include <QPushButton>

using namespace resultstest;
using namespace SearchResults;

namespace {

// Adds a second station file beside the one the base fixture opens. The tests change the source
// with Exec, change the destination through a jet connection that they open and close themselves,
// press the window's copyitems button, and then read the destination back by SQL.
class ResultsCopyTest : public ResultsStation {
protected:
    // The base set-up has to run first: the destination's path is built from State().DataFolder,
    // and the Exec calls below write to the source station it makes.
    void SetUp() override
    {
        ResultsStation::SetUp();
        destination = State().DataFolder + QStringLiteral("/other.mdb");
        MakeStation(destination, QStringLiteral("Other FM"));
        jet::DatabasePtr file = jet::OpenDatabase(destination);
        // A song of its own at 500, and 101 copied before (by its GUID) under number 7.
        file->Execute("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (40, 'Red Sun')");
        // Row 7 differs from the source's 101 in category, type, styles and year, so a test can
        // tell which of them a re-copy wrote. The year, for instance, goes from 1900 to 1984,
        // while YYYYY stays unless the styles setting is on.
        file->Execute("INSERT INTO Songs (ItemNumber, GUID, TitleNumber, Category, Type, Styles, Year) VALUES "
                      "(500, '{X-500}', 40, 2, 0, '', 1970), (7, '{G-101}', 40, 2, 3, 'YYYYY', 1900)");
        // The name differs from the source's "Summer" in case and the category is 2 instead of 1.
        // The copy is expected to find this row by name whatever the case, and then to leave 102
        // out of it because the categories differ.
        file->Execute("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category) VALUES "
                      "(3, 'summer', 2)");
        file->Close();
        // The source's collections: 102 in "Summer" (Gold), 105 in "Beach" (category 0 in the row).
        Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category, ItemNumber1) VALUES "
             "(1, 'Summer', 1, 102), (2, 'Beach', 1, 105)");
        Exec("UPDATE Songs SET CollectionNumber = 1 WHERE ItemNumber = 102");
        // 105 gets category 1 together with its collection, so item and collection agree when the
        // copy looks for a place in "Beach".
        Exec("UPDATE Songs SET CollectionNumber = 2, Category = 1 WHERE ItemNumber = 105");
    }
    // Gives each row as one string with its columns joined by '|'. A Null shows as an empty field,
    // as in "500|{X-500}|2|0||1970|".
    QStringList Dest(const QString& sql) const { return Rows(destination, sql); }
    // The integrity check, on the engine's own connection (sqlite3 lacks our collation).
    QString Integrity() const
    {
        jet::DatabasePtr file = jet::OpenDatabase(destination);
        jet::Statement check = file->Prepare(QStringLiteral("PRAGMA integrity_check"));
        QStringList lines;
        // SQLite answers with the single row "ok" when it finds nothing wrong and otherwise with
        // one row per problem, so the joined text also serves as the failure message.
        while (check.Step())
            lines << check.ColumnText(0);
        // Assigning an empty statement releases the prepared one before the file is closed; SQLite
        // does not fully close a connection that still has live statements.
        check = jet::Statement();
        file->Close();
        return lines.join('\n');
    }
    // The copy works on the selected rows, and the listing by itself selects just the first one,
    // so all five songs are selected here.
    frmSongLinkSearchResults& SearchAll()
    {
        frmSongLinkSearchResults& window = Search(AllSongs());
        window.lvwItems->selectAll();
        return window;
    }
    QString destination;
};

// New rows are numbered on from the destination's highest number. That is 500 here, so 102 to 105
// become 501 to 504, while 101 finds its GUID in row 7 and updates that row in place.
TEST_F(ResultsCopyTest, NewItemsAreAppendedAndARecopyUpdatesItsRow)
{
    frmSongLinkSearchResults& window = SearchAll();
    // The answer is queued before the click because the click runs the whole copy, question
    // included, before it returns.
    answerer.answers << ui::vbYes;
    window.ClickButton(QStringLiteral("copyitems"));
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{"Are you sure you want to copy the selected items to the other Database?",
                           "5 item(s) were copied"}));
    EXPECT_FALSE(window.prgProgress->isVisible());

    // 101 keeps its number, category, type and styles; the rest is the source's. 103 (empty
    // GUID) and 104 (Null GUID) match nothing and are appended.
    EXPECT_EQ(Dest("SELECT ItemNumber, GUID, Category, Type, Styles, Year, HDReference FROM Songs ORDER BY ItemNumber"),
              (QStringList{"7|{G-101}|2|3|YYYYY|1984|00101", "500|{X-500}|2|0||1970|", "501|{G-102}|1|3|NNYNN|0|00102",
                           "502||2|1|NNNYN|1999|", "503||5|3||2001|00104", "504|{G-105}|1|0|NNYNY|2010|00105"}));
    // Titles and artists by name: "Red Sun" was there; the others are made once.
    EXPECT_EQ(Dest("SELECT s.ItemNumber, t.ItemTitle FROM Songs s LEFT JOIN SongTitles t ON t.TitleNumber = "
                   "s.TitleNumber ORDER BY s.ItemNumber"),
              (QStringList{"7|Blue Sky", "500|Red Sun", "501|Red Sun", "502|apple Tree", "503|Zebra", "504|"}));
    // 105's title row is gone in the source: its number is carried as it was.
    EXPECT_EQ(Dest("SELECT TitleNumber FROM Songs WHERE ItemNumber = 504"), QStringList{"99"});
    // "Red Sun" was there, and "Blue Sky", "apple Tree" and "Zebra" are added, which makes four.
    // 105 adds none, as it has no title text to carry by name.
    EXPECT_EQ(Dest("SELECT COUNT(*) FROM SongTitles"), QStringList{"4"});
    // The inner join on the first artist drops rows without one, which is why 500 and 503 are not
    // in the expected list. The left join keeps songs that have no second artist.
    EXPECT_EQ(Dest("SELECT s.ItemNumber, a.ArtistName, b.ArtistName FROM Songs s JOIN Artists a ON a.ArtistNumber = "
                   "s.ArtistNumber1 LEFT JOIN Artists b ON b.ArtistNumber = s.ArtistNumber2 ORDER BY s.ItemNumber"),
              (QStringList{"7|The Band|abba", "501|abba|", "502|Solo|", "504|The Band|"}));
    // A missing second artist is stored as 0, not as Null.
    EXPECT_EQ(Dest("SELECT ArtistNumber2 FROM Songs WHERE ItemNumber = 502"), QStringList{"0"});

    // "Summer" is there in another category: 102 stands alone in its deck. "Beach" is made with
    // the source's category and 105 takes a member slot in it.
    EXPECT_EQ(Dest("SELECT CollectionNumber FROM Songs WHERE ItemNumber = 501"), QStringList{"0"});
    // Leaving out number 3 checks two things at once: "Beach" was made exactly once, and no second
    // "Summer" was made beside the lower case one.
    const QStringList beach = Dest("SELECT CollectionNumber, Category, ItemNumber1 FROM SongCollections WHERE "
                                   "CollectionNumber <> 3");
    ASSERT_EQ(beach.size(), 1);
    // The copy picks the new collection's number, so it is read back here and used in the checks
    // below instead of being assumed. The remaining fields, "1|504", show that the member slot
    // holds the destination's number and not the source's 105.
    const QString beachNumber = beach[0].section('|', 0, 0);
    EXPECT_EQ(beach[0].section('|', 1), QStringLiteral("1|504"));
    EXPECT_EQ(Dest("SELECT CollectionNumber FROM Songs WHERE ItemNumber = 504"), QStringList{beachNumber});
    // The decks: every item on its own in its category's deck, the collection for its member.
    EXPECT_EQ(Dest("SELECT Category, ItemNumber FROM SongDeck WHERE ItemNumber IN (501, 502, 503, 504) ORDER BY "
                   "ItemNumber"),
              (QStringList{"1|501", "2|502", "5|503"}));
    // A collection stands in the deck under its number negated. 504 has no deck row of its own, as
    // the query above shows, because its collection's row stands for it.
    EXPECT_EQ(Dest("SELECT Category FROM SongDeck WHERE ItemNumber = -" + beachNumber), QStringList{"1"});
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
}

TEST_F(ResultsCopyTest, TheSettingsChooseWhatARecopyOverwrites)
{
    struct Case {
        const char* name;
        // These are flags in the -1 for true, 0 for false convention, not category or type
        // numbers.
        int16_t category, type, styles;
        const char* row; // Category|Type|Styles of 7
    };
    // The source's 101 has category 1, type 1 and styles NNYNY, and row 7 starts at 2|3|YYYYY.
    // Each flag should change its own part alone: with only the type flag set the result is
    // 2|1|YYYYY.
    const Case cases[] = {
        {"none", 0, 0, 0, "2|3|YYYYY"},
        {"type", 0, -1, 0, "2|1|YYYYY"},
        {"styles", 0, 0, -1, "2|3|NNYNY"},
        {"category", -1, 0, 0, "1|3|YYYYY"},
    };
    for (const Case& c : cases) {
        jet::DatabasePtr file = jet::OpenDatabase(destination);
        // Row 7 is put back for each case, since the case before may have overwritten one of its
        // values and would hide a setting that does nothing.
        file->Execute("UPDATE Songs SET Category = 2, Type = 3, Styles = 'YYYYY' WHERE ItemNumber = 7");
        file->Close();
        Db().ToolsDBCopyResetCategory = c.category;
        Db().ToolsDBCopyResetType = c.type;
        Db().ToolsDBCopyResetStyles = c.styles;
        SearchQuery query = AllSongs();
        // Only 101 is searched for, so every pass is a pure re-copy and the destination must stay
        // at two songs.
        query.AddCondition(SearchCondition::Equal(SearchField::ItemNumber, 101));
        frmSongLinkSearchResults& window = Search(query);
        window.lvwItems->selectAll();
        answerer.answers << ui::vbYes;
        window.ClickButton(QStringLiteral("copyitems"));
        EXPECT_EQ(Dest("SELECT Category, Type, Styles FROM Songs WHERE ItemNumber = 7"),
                  QStringList{QString::fromLatin1(c.row)})
            << c.name;
        EXPECT_EQ(Dest("SELECT COUNT(*) FROM Songs"), QStringList{"2"}) << c.name;
        window.close();
    }
}

TEST_F(ResultsCopyTest, AnItemGoneFromTheSourceIsNotCounted)
{
    frmSongLinkSearchResults& window = SearchAll();
    // The row is deleted after the listing, so the window still shows and selects 103. The copy
    // therefore has to cope with a selected key that no longer has a row in the source.
    Exec("DELETE FROM Songs WHERE ItemNumber = 103");
    answerer.answers << ui::vbYes;
    window.ClickButton(QStringLiteral("copyitems"));
    // The skipped item uses up no number either: 102, 104 and 105 take 501, 502 and 503 without a
    // gap.
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("4 item(s) were copied"));
    // 101 went to its row of before; 102, 104 and 105 were appended.
    EXPECT_EQ(Dest("SELECT ItemNumber FROM Songs ORDER BY ItemNumber"), (QStringList{"7", "500", "501", "502", "503"}));
}

// A unique index violation concerns one item only, so the copy notes that item's number, carries
// on with the others and names the refused ones before it gives the count.
TEST_F(ResultsCopyTest, AnItemTheDestinationRefusesIsListedAndTheRestIsCopied)
{
    // The destination takes each audio reference once only; 102's is taken.
    jet::DatabasePtr file = jet::OpenDatabase(destination);
    file->Execute("UPDATE Songs SET HDReference = '00102' WHERE ItemNumber = 500");
    file->Execute("CREATE UNIQUE INDEX OneReference ON Songs (HDReference)");
    file->Close();
    frmSongLinkSearchResults& window = SearchAll();
    answerer.answers << ui::vbYes;
    window.ClickButton(QStringLiteral("copyitems"));
    // The first box is the confirmation question, so the comparison starts at the second.
    EXPECT_EQ(
        answerer.BoxTexts().mid(1),
        (QStringList{"The other database refused these items, which were not copied: 102", "4 item(s) were copied"}));
    // The refused 102 leaves no gap: 103, 104 and 105 become 501, 502 and 503. The first two show
    // an empty GUID, one being an empty string and the other Null.
    EXPECT_EQ(Dest("SELECT ItemNumber, GUID FROM Songs WHERE ItemNumber > 500 ORDER BY ItemNumber"),
              (QStringList{"501|", "502|", "503|{G-105}"}));
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
}

TEST_F(ResultsCopyTest, AnyOtherFailureStopsTheCopyAndRollsBackTheOpenGroup)
{
    jet::DatabasePtr file = jet::OpenDatabase(destination);
    // Only 104 has a Null GUID; 103's is an empty string and passes the trigger. SQLite reports
    // RAISE(ABORT) as a kind of constraint error as well, so this also shows that the copy tells
    // it apart from a refused duplicate and stops instead of listing the item.
    file->Execute("CREATE TRIGGER Stop BEFORE INSERT ON Songs WHEN NEW.GUID IS NULL BEGIN SELECT RAISE(ABORT, "
                  "'stopped'); END");
    file->Close();
    frmSongLinkSearchResults& window = SearchAll();
    answerer.answers << ui::vbYes;
    window.ClickButton(QStringLiteral("copyitems"));
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 2);
    // Only the start is compared, because more text may follow it. The count is 0 although earlier
    // items had been written, since their group was undone and the message counts what stayed
    // stored.
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral(
        "There was a problem copying the information from Item number 104 (0 item(s) were stored before it)")))
        << boxes[1].toStdString();
    // 101 and 102 were in the group that was rolled back.
    EXPECT_EQ(Dest("SELECT ItemNumber, Year FROM Songs ORDER BY ItemNumber"), (QStringList{"7|1900", "500|1970"}));
    // Titles are made in the same group as the songs, so the rollback takes them away too and "Red
    // Sun" is alone again.
    EXPECT_EQ(Dest("SELECT COUNT(*) FROM SongTitles"), QStringList{"1"});
    EXPECT_FALSE(window.prgProgress->isVisible());
}

TEST_F(ResultsCopyTest, AFullCollectionLeavesTheItemInItsDeck)
{
    jet::DatabasePtr file = jet::OpenDatabase(destination);
    QStringList memberColumns;
    QStringList values;
    // A collection row has fifty member columns, ItemNumber1 to ItemNumber50. Filling each of them
    // with song 500 leaves no free slot.
    for (int i = 1; i <= 50; ++i) {
        memberColumns << QStringLiteral("ItemNumber%1").arg(i);
        values << QString::number(500);
    }
    // The name and the category both match 105's collection, so the lack of a slot is all that can
    // keep the item out.
    file->Execute(QStringLiteral("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category, %1) VALUES "
                                 "(9, 'Beach', 1, %2)")
                      .arg(memberColumns.join(','), values.join(',')));
    file->Close();
    SearchQuery query = AllSongs();
    query.AddCondition(SearchCondition::Equal(SearchField::ItemNumber, 105));
    frmSongLinkSearchResults& window = Search(query);
    window.lvwItems->selectAll();
    answerer.answers << ui::vbYes;
    window.ClickButton(QStringLiteral("copyitems"));
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("1 item(s) were copied"));
    // The item is still copied and counted, but with collection number 0. It then needs a deck row
    // of its own in category 1, unlike 504 in the first test, whose collection stands in the deck
    // for it.
    EXPECT_EQ(Dest("SELECT ItemNumber, CollectionNumber FROM Songs WHERE ItemNumber = 501"), QStringList{"501|0"});
    EXPECT_EQ(Dest("SELECT Category FROM SongDeck WHERE ItemNumber = 501"), QStringList{"1"});
}

// The destination has no links yet, so the numbering starts at 1: 201 becomes 1 and 202 becomes 2.
// The member slot of "Idents" must hold the new number 1, not 201.
TEST_F(ResultsCopyTest, LinksAreCopiedWithTheirCollections)
{
    Exec("INSERT INTO LinkCollections (CollectionNumber, CollectionName, Category, ItemNumber1) VALUES "
         "(1, 'Idents', 1, 201)");
    Exec("UPDATE Links SET CollectionNumber = 1 WHERE ItemNumber = 201");
    SearchQuery links(SearchKind::Links);
    links.SetOrder(SearchQuery::Order::Number);
    frmSongLinkSearchResults& window = Search(links);
    window.lvwItems->selectAll();
    answerer.answers << ui::vbYes;
    window.ClickButton(QStringLiteral("copyitems"));
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("2 item(s) were copied"));
    EXPECT_EQ(Dest("SELECT l.ItemNumber, l.ItemTitle, c.CollectionName, c.ItemNumber1 FROM Links l LEFT JOIN "
                   "LinkCollections c ON c.CollectionNumber = l.CollectionNumber ORDER BY l.ItemNumber"),
              (QStringList{"1|Station ID|Idents|1", "2|Promo Spot||"}));
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
}

TEST_F(ResultsCopyTest, TheChooserOffersTheDataFoldersStationsAndNoAnswerCopiesNothing)
{
    MakeStation(State().DataFolder + QStringLiteral("/zulu.mdb"), QStringLiteral("Zulu FM"));
    frmSongLinkSearchResults& window = SearchAll();
    QStringList offered;
    answerer.answers << ui::vbNo;
    // The click blocks while the chooser is open, so the second function does the work inside it:
    // it reads the tiles, picks zulu and presses OK. The question that follows then gets the No
    // queued above.
    testsupport::WithModal([&] { window.ClickButton(QStringLiteral("copyitems")); },
                           [&](QWidget* modal) {
                               auto* chooser = qobject_cast<frmChooseDatabase*>(modal);
                               // A failed ASSERT returns from this lambda only, so the test goes
                               // on to the expectations below.
                               ASSERT_NE(chooser, nullptr);
                               for (int i = 1; i <= chooser->PanelCount(); ++i)
                                   offered << chooser->pnlDatabaseFileName(i)->Caption();
                               for (int i = 1; i <= chooser->PanelCount(); ++i)
                                   if (chooser->pnlDatabaseFileName(i)->Caption().contains("zulu"))
                                       chooser->SelectTile(i);
                               chooser->cmdOK->click();
                           });
    // Two tiles are expected, one for other.mdb and one for zulu.mdb; the open station is not
    // offered.
    EXPECT_EQ(offered.size(), 2) << offered.join(',').toStdString();
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{"Are you sure you want to copy the selected items to the other Database?"});
    EXPECT_EQ(Rows(State().DataFolder + QStringLiteral("/zulu.mdb"), "SELECT COUNT(*) FROM Songs"), QStringList{"0"});
}

TEST_F(ResultsCopyTest, TheOpenStationIsRefusedWhateverTheCaseOfItsName)
{
    // With other.mdb gone, the station whose name differs from the open one only in case is the
    // one left to copy to.
    QFile::remove(destination);
    MakeStation(State().DataFolder + QStringLiteral("/STATION.mdb"), QStringLiteral("Same FM"));
    frmSongLinkSearchResults& window = SearchAll();
    window.ClickButton(QStringLiteral("copyitems"));
    // No answer is queued, and the refusal is the only box: it comes before the confirmation
    // question.
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You cannot copy items to the same database"});
}

// A destination of this version that lacks a field of the program's is a damaged station: it is
// refused, naming the table and the field, and nothing is copied into it.
TEST_F(ResultsCopyTest, ADestinationLackingAFieldIsRefusedAsDamaged)
{
    jet::DatabasePtr file = jet::OpenDatabase(destination);
    file->DeleteField(QStringLiteral("Songs"), QStringLiteral("Promoter"));
    file->Close();
    const QStringList before = Dest("SELECT COUNT(*) FROM Songs");
    // The song has a value in the dropped field, so copying it without that field would lose data.
    Exec("UPDATE Songs SET Promoter = 'Promo Co', Composer = 'Writer' WHERE ItemNumber = 102");
    SearchQuery query = AllSongs();
    query.AddCondition(SearchCondition::Equal(SearchField::ItemNumber, 102));
    frmSongLinkSearchResults& window = Search(query);
    window.lvwItems->selectAll();
    answerer.answers << ui::vbYes;
    window.ClickButton(QStringLiteral("copyitems"));
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_GE(boxes.size(), 2);
    // The text is looked for inside the message, which may have more before and after it. It must
    // name both the table and the field.
    EXPECT_TRUE(boxes.at(1).contains(QStringLiteral("is a damaged station database: the table \"Songs\" has no column "
                                                    "\"Promoter\"")))
        << boxes.join('\n').toStdString();
    EXPECT_FALSE(boxes.contains(QStringLiteral("1 item(s) were copied")));
    EXPECT_EQ(Dest("SELECT COUNT(*) FROM Songs"), before);
}

TEST_F(ResultsCopyTest, ADestinationThatWillNotOpenIsReportedAndNothingIsCopied)
{
    jet::DatabasePtr file = jet::OpenDatabase(destination);
    // The version is changed in the file itself, so the station is still there to choose and fails
    // only when the copy opens it.
    file->Execute("UPDATE Description SET Version = 99");
    file->Close();
    frmSongLinkSearchResults& window = SearchAll();
    answerer.answers << ui::vbYes;
    window.ClickButton(QStringLiteral("copyitems"));
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("There was a problem opening the destination database")))
        << boxes.join('\n').toStdString();
    EXPECT_EQ(Dest("SELECT COUNT(*) FROM Songs"), QStringList{"2"});
    EXPECT_FALSE(window.prgProgress->isVisible());
}

TEST_F(ResultsCopyTest, OnlyPlainNamesAreTaken)
{
    struct Case {
        const char* name;
        bool plain;
    };
    // The accepted names may contain spaces and brackets. Refused are the empty name, both kinds
    // of slash, a drive colon, a percent sign and two dots in a row, even in the middle of a name
    // as in "x..y".
    const Case cases[] = {
        {"other", true},      {"Rock FM (2)", true}, {"", false},     {"..", false},   {"a/b", false},
        {"..\\other", false}, {"C:other", false},    {"a\\b", false}, {"x..y", false}, {"%TEMP%", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchResultsCopy::PlainDatabaseName(QString::fromLatin1(c.name)), c.plain) << c.name;
}

} // namespace
