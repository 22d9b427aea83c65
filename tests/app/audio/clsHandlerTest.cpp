// The follow-up of cart moves and deletions in the station's songs and links (read back with
// sqlite3), the mass import's choices and the cards they ask for, the mass import dialog driven
// as its user drives it, and the content folders beside database files.

#include "app/audio/clsHandler.h"
#include "app/audio/frmMassImportCarts.h"

#include "app/common/MainServices.h"
#include "tests/app/library/CardDialogsTestSupport.h"
#include "tests/support/ModalDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Each test starts with three songs and two links spread over carts 5 and 6. The two card services
// are replaced by recorders that append a line to cards, so a test reads what the handler asked
// for as text and no card window opens. The boxes the handler raises go to the inherited answerer,
// which answers from a script and keeps their texts.
class HandlerTest : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // Two song categories and no link category: the dialog test relies on both, as links
        // cannot be chosen until it adds a link category itself.
        Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold'), (4, 'Current')");
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band')");
        // Songs 120 and 121 share cart 5 and song 122 is alone on cart 6, so work on cart 5 has to
        // reach several rows of one table and leave a neighbour as it is.
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, HDReference, Throw) VALUES "
             "(120, 1, 1, 1, '5', 100), (121, 1, 1, 1, '5', 100), (122, 1, 1, 1, '6', 100)");
        Exec("INSERT INTO Links (ItemNumber, Category, HDReference) VALUES (200, 1, '5'), (201, 1, '6')");
        // The rows above went in by plain SQL, so the lists of categories have to be read again
        // before the dialog can offer them.
        Db().ReadCatsTypesStyles();
        MainWindow::MainServices& services = MainWindow::Services();
        // The flag is written as 0 or 1, so a request for cart 1001 in category 4 with review
        // reads "song 1001 4 1".
        services.OpenOrCreateSongCardForAudio = [this](const QString& reference, int32_t category, bool review) {
            cards << QStringLiteral("song %1 %2 %3").arg(reference).arg(category).arg(review);
            return true;
        };
        services.OpenOrCreateLinkCardForAudio = [this](const QString& reference, int32_t category, bool review) {
            cards << QStringLiteral("link %1 %2 %3").arg(reference).arg(category).arg(review);
            return true;
        };
    }
    void TearDown() override
    {
        // The recorders hold a pointer to this test object, while the services they hang on are
        // reached again through the same call in later tests. Cleared here, they cannot write into
        // a list that is gone.
        MainWindow::Services().OpenOrCreateSongCardForAudio = nullptr;
        MainWindow::Services().OpenOrCreateLinkCardForAudio = nullptr;
        StationTest::TearDown();
    }
    QStringList References() const
    {
        // A letter for the table and the item number make each row readable, as in "s120=5".
        // Sorting by that text puts links before songs and frees the expected lists from the order
        // of the rows in the tables.
        return Sqlite("SELECT 's' || ItemNumber || '=' || HDReference FROM Songs UNION ALL "
                      "SELECT 'l' || ItemNumber || '=' || HDReference FROM Links ORDER BY 1");
    }
    // In the two category arguments 0 means that kind was not chosen and -1 stands for the cart's
    // own category, the value behind the dialog's "< Use Cart Category >" entry.
    static MassImportChoice Chosen(bool cancelled, bool dontImport, bool review, int32_t song, int32_t link)
    {
        MassImportChoice choice;
        choice.Cancelled = cancelled;
        choice.DontImport = dontImport;
        choice.ReviewAfterImport = review;
        choice.ImportIntoSongCategory = song;
        choice.ImportIntoLinkCategory = link;
        return choice;
    }

    // The card requests in the order they came, songs and links together.
    QStringList cards;
};

// Gives the keys of a list selection: Keys(3) is h1001, h1002, h1003. The handler has to drop the
// leading letter, since the cards are then expected for 1001 and on.
QStringList Keys(int count)
{
    QStringList keys;
    for (int i = 1; i <= count; ++i)
        keys << QStringLiteral("h%1").arg(1000 + i);
    return keys;
}

} // namespace

TEST_F(HandlerTest, TheSongsAndLinksOfAMovedCartFollowIt)
{
    clsHandler handler;
    // Link 200 and songs 120 and 121 are on cart 5, so one call has to change three rows in two
    // tables.
    EXPECT_TRUE(handler.CartMoved(5, 9));
    EXPECT_EQ(References(), (QStringList{"l200=9", "l201=6", "s120=9", "s121=9", "s122=6"}));
    // A cart no card uses, and a move onto itself, change nothing.
    EXPECT_TRUE(handler.CartMoved(77, 78));
    // Here the rows match the old number before and after the change, so the search for rows still
    // on the old cart cannot be what ends the work.
    EXPECT_TRUE(handler.CartMoved(6, 6));
    EXPECT_EQ(References(), (QStringList{"l200=9", "l201=6", "s120=9", "s121=9", "s122=6"}));
    // Copies keep the cards on the source.
    EXPECT_TRUE(handler.CartCopied(9, 10));
    // Joining an empty text to the column makes SQLite compare it as text, whatever type the
    // column holds.
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Songs WHERE HDReference || '' = '10'"), QStringList{"0"});
}

// A row the database refuses to change fails the move (once: no endless repetition).
TEST_F(HandlerTest, ARowThatCannotBeChangedFailsTheMove)
{
    // ABORT undoes the statement that hit the trigger and reports an error, but leaves earlier
    // statements in force. Song 120 can therefore be moved already when song 121 refuses.
    Exec("CREATE TRIGGER keep121 BEFORE UPDATE ON Songs WHEN OLD.ItemNumber = 121 "
         "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    clsHandler handler;
    // A failed move is not rolled back: song 120 stays on 9. Link 200 is still on 5, so the links
    // are not moved once a song has failed.
    EXPECT_FALSE(handler.CartMoved(5, 9));
    EXPECT_EQ(References(), (QStringList{"l200=5", "l201=6", "s120=9", "s121=5", "s122=6"}));
}

TEST_F(HandlerTest, TheDeleteQuestionDecidesWhetherCardsGo)
{
    // The result says whether the deletion of the carts may go on, and deleteCards whether their
    // cards go too. No and Cancel differ in the first alone: No deletes the carts and keeps the
    // cards.
    struct Case {
        int answer;
        bool result;
        bool deleteCards;
    } cases[] = {{ui::vbYes, true, true}, {ui::vbNo, true, false}, {ui::vbCancel, false, false}};
    for (const Case& c : cases) {
        clsHandler handler;
        answerer.answers = {c.answer};
        // Forget drops the boxes seen so far and leaves the scripted answer in place, so the check
        // below sees the question of this round by itself.
        answerer.Forget();
        EXPECT_EQ(handler.MassDeleteQuery(), c.result) << c.answer;
        EXPECT_EQ(handler.DeleteCards(), c.deleteCards) << c.answer;
        EXPECT_EQ(answerer.BoxTexts(),
                  QStringList{"Do you want any Songs or Link cards that use these carts to be deleted as well?"});
    }
}

TEST_F(HandlerTest, TheCardsOfADeletedCartGoOnlyWhenAskedFor)
{
    clsHandler handler;
    // Not asked: nothing goes.
    EXPECT_TRUE(handler.CartDeleted(5));
    // The answer is kept in the handler and applies to the CartDeleted calls after it, until the
    // next query replaces it.
    answerer.answers = {ui::vbNo};
    ASSERT_TRUE(handler.MassDeleteQuery());
    EXPECT_TRUE(handler.CartDeleted(5));
    // Three songs and two links make five rows, so the count alone shows that neither call removed
    // one.
    EXPECT_EQ(References().size(), 5);

    answerer.answers = {ui::vbYes};
    ASSERT_TRUE(handler.MassDeleteQuery());
    // The delete question itself is dropped here. What the answerer holds at the end can then come
    // only from the CartDeleted calls.
    answerer.Forget();
    EXPECT_TRUE(handler.CartDeleted(5));
    // No card uses cart 77, which counts as success even with deletion asked for.
    EXPECT_TRUE(handler.CartDeleted(77));
    EXPECT_EQ(References(), (QStringList{"l201=6", "s122=6"}));
    // Nothing was asked about the audio: the cart is gone already.
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join(u'|').toStdString();
}

TEST_F(HandlerTest, ADeletionTheDatabaseRefusesFailsTheCart)
{
    // The trigger guards song 122, the one song on cart 6, and makes its deletion end in an error.
    Exec("CREATE TRIGGER keep122 BEFORE DELETE ON Songs WHEN OLD.ItemNumber = 122 "
         "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    clsHandler handler;
    answerer.answers = {ui::vbYes};
    ASSERT_TRUE(handler.MassDeleteQuery());
    // Should the refusal raise a box, it gets OK. The test asks for the result and the row that
    // stays, not for the box.
    answerer.defaultAnswer = ui::vbOK;
    EXPECT_FALSE(handler.CartDeleted(6));
    EXPECT_TRUE(References().contains("s122=6"));
}

// A row the database silently passes over (the change or the deletion reports no error but the
// row stays as it was) fails the cart as well, and every call returns.
TEST_F(HandlerTest, ARowLeftAsItWasFailsTheCart)
{
    // IGNORE drops the change to this row and lets the statement end without an error. The handler
    // can notice it only by looking at what became of the row.
    Exec("CREATE TRIGGER skip121 BEFORE UPDATE ON Songs WHEN OLD.ItemNumber = 121 BEGIN SELECT RAISE(IGNORE); END");
    Exec("CREATE TRIGGER skip122 BEFORE DELETE ON Songs WHEN OLD.ItemNumber = 122 BEGIN SELECT RAISE(IGNORE); END");
    clsHandler handler;
    // Song 120 does move to cart 9 although the call fails, and the last deletion of this test
    // needs it there.
    EXPECT_FALSE(handler.CartMoved(5, 9));
    EXPECT_TRUE(References().contains("s121=5"));
    answerer.answers = {ui::vbYes};
    ASSERT_TRUE(handler.MassDeleteQuery());
    answerer.defaultAnswer = ui::vbOK;
    EXPECT_FALSE(handler.CartDeleted(6));
    EXPECT_TRUE(References().contains("s122=6"));
    // A cart whose rows all go still succeeds.
    EXPECT_TRUE(handler.CartDeleted(9));
    // Neither trigger concerns song 120, so this deletion shows that the earlier failures came
    // from the rows and did not stay with the handler.
    EXPECT_FALSE(References().contains("s120=9"));
}

TEST_F(HandlerTest, TheBlockMovePromptNamesTheItemWord)
{
    // The prompt adds an "s" to this word, so "Cart" has to come out as "Carts".
    State().HardDiskItemWord = QStringLiteral("Cart");
    EXPECT_EQ(clsHandler().BlockMovePrompt(), "If any of the Carts are listed in this Sonavel Database, the Song or "
                                              "Link cards will be updated to match the new location");
    // The word is put back for whatever reads the state next. The check above is an EXPECT, so
    // this line runs even when the prompt differs.
    State().HardDiskItemWord = QStringLiteral("H/Disk");
}

// The list import: the choice, the 50-cart limit with review, and the cards of each selected item.
TEST_F(HandlerTest, TheListImportAsksAndMakesTheCardsOfTheSelection)
{
    // The result is false just where the limit refuses the import; a cancelled or declined choice
    // returns true with no cards. In the row "50 reviewed", 50 keys with category 4 and review on
    // give 50 requests, the first being "song 1001 4 1". With 51 keys and review on nothing is
    // made at all, not even the first 50.
    struct Case {
        const char* what;
        const char* button;
        MassImportChoice choice;
        int selected;
        bool result;
        int cards;
        const char* first; // the first card asked for (empty: none)
        bool refused;      // the limit's message came
    } cases[] = {
        {"another button", "Play", Chosen(false, false, true, 1, 0), 3, true, 0, "", false},
        {"cancelled", "ImportIntoSV", Chosen(true, false, false, 0, 0), 3, true, 0, "", false},
        {"not imported", "ImportIntoSV", Chosen(false, true, false, 0, 0), 3, true, 0, "", false},
        {"51 reviewed", "ImportIntoSV", Chosen(false, false, true, 1, 0), 51, false, 0, "", true},
        {"51 not reviewed", "ImportIntoSV", Chosen(false, false, false, 1, 0), 51, true, 51, "song 1001 1 0", false},
        {"50 reviewed", "ImportIntoSV", Chosen(false, false, true, 4, 0), 50, true, 50, "song 1001 4 1", false},
        {"links", "ImportIntoSV", Chosen(false, false, false, 0, 3), 2, true, 2, "link 1001 3 0", false},
        {"the cart's category", "ImportIntoSV", Chosen(false, false, false, -1, 0), 1, true, 1, "song 1001 -1 0",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsHandler handler;
        int asked = 0;
        // The lambda stands in for the dialog. It refers to this round's count and case, which
        // live as long as the handler made beside them.
        handler.SetAskImport([&](QWidget*) {
            ++asked;
            return c.choice;
        });
        cards.clear();
        answerer.Forget();
        EXPECT_EQ(handler.ButtonClick(QString::fromLatin1(c.button), Keys(c.selected)), c.result);
        // The limit depends on the review choice, so the question comes before the refusal even
        // with 51 carts. It is asked once for the whole selection, and another button never asks.
        EXPECT_EQ(asked, QString::fromLatin1(c.button) == "ImportIntoSV" ? 1 : 0);
        EXPECT_EQ(cards.size(), c.cards);
        // With an empty list first() has nothing to return; the size check above has already
        // reported that failure.
        if (*c.first && !cards.isEmpty()) {
            EXPECT_EQ(cards.first(), QString::fromLatin1(c.first));
        }
        EXPECT_EQ(answerer.BoxTexts(),
                  c.refused ? QStringList{"You cannot import AND review more than 50 carts at a time\n\nEither import "
                                          "fewer tracks, or turn off 'Review each cart before saving'"}
                            : QStringList());
    }
}

// The wizard's import: asked once, then each imported cart gets its card; no limit.
TEST_F(HandlerTest, TheWizardsImportTakesTheChoiceForEachCart)
{
    // Cancelling is the one choice here that makes PreImportAudio return false. Declining the
    // cards lets the audio import go ahead.
    clsHandler cancelled;
    cancelled.SetAskImport([](QWidget*) { return Chosen(true, false, false, 0, 0); });
    EXPECT_FALSE(cancelled.PreImportAudio());

    clsHandler none;
    // Category 2 and review are set along with DontImport on purpose: the handler has to report 0
    // and false in spite of them.
    none.SetAskImport([](QWidget*) { return Chosen(false, true, true, 2, 0); });
    EXPECT_TRUE(none.PreImportAudio());
    EXPECT_EQ(none.ImportSongCategory(), 0);
    EXPECT_FALSE(none.ReviewAfterImport());
    EXPECT_TRUE(none.AudioImported("/tmp/a.wav", 12));

    clsHandler links;
    links.SetAskImport([](QWidget*) { return Chosen(false, false, true, 0, 3); });
    EXPECT_TRUE(links.PreImportAudio());
    // Sixty carts with review on would be refused by the list import, where the limit is 50.
    for (int32_t cart = 1; cart <= 60; ++cart)
        EXPECT_TRUE(links.AudioImported(QStringLiteral("/tmp/%1.wav").arg(cart), cart));
    clsHandler own;
    own.SetAskImport([](QWidget*) { return Chosen(false, false, false, -1, 0); });
    EXPECT_TRUE(own.PreImportAudio());
    EXPECT_TRUE(own.AudioImported("/tmp/b.wav", 70));
    // Sixty links and one song make 61, so the handler that declined added no card for cart 12.
    ASSERT_EQ(cards.size(), 61);
    EXPECT_EQ(cards.first(), "link 1 3 1");
    EXPECT_EQ(cards.last(), "song 70 -1 0");
}

// The dialog as its user drives it: the lists' entries and states, and what OK and Cancel answer.
TEST_F(HandlerTest, TheMassImportDialogAnswersWhatWasChosen)
{
    MassImportChoice choice;
    // Ask does not return while its dialog is open, so the second lambda works on the window in
    // the meantime. Each of these lambdas ends by clicking OK or Cancel, which lets Ask return the
    // choice.
    testsupport::WithModal([&] { choice = frmMassImportCarts::Ask(nullptr); },
                           [](QWidget* window) {
                               // The cast gives null if some other window came up, and the check
                               // below then stops this lambda before it touches the controls. The
                               // later steps cast without a check.
                               auto* dialog = dynamic_cast<frmMassImportCarts*>(window);
                               ASSERT_NE(dialog, nullptr);
                               EXPECT_EQ(dialog->windowTitle(), "Mass Import carts into Sonavel");
                               EXPECT_TRUE(dialog->optDontImport->isChecked());
                               EXPECT_FALSE(dialog->comboSongCats->isEnabled());
                               EXPECT_FALSE(dialog->chkReviewFirst->isEnabled());
                               // The review box is ticked while still disabled, so whoever turns
                               // the import on gets review unless they untick it.
                               EXPECT_TRUE(dialog->chkReviewFirst->isChecked());
                               QStringList songs;
                               for (int i = 0; i < dialog->comboSongCats->count(); ++i)
                                   songs << dialog->comboSongCats->itemText(i) + u'=' +
                                                dialog->comboSongCats->itemData(i).toString();
                               EXPECT_EQ(songs, (QStringList{"< Use Cart Category >=-1", "Gold=1", "Current=4"}));
                               // No link categories: links cannot be chosen.
                               EXPECT_FALSE(dialog->optImportLinks->isEnabled());
                               dialog->optImportSongs->click();
                               EXPECT_TRUE(dialog->comboSongCats->isEnabled());
                               EXPECT_TRUE(dialog->chkReviewFirst->isEnabled());
                               // Index 2 is "Current", whose data is 4. The answer expected below
                               // is 4, so the dialog returns the entry's data and not its
                               // position.
                               dialog->comboSongCats->setCurrentIndex(2);
                               dialog->chkReviewFirst->setChecked(false);
                               dialog->cmdOK->click();
                           });
    EXPECT_FALSE(choice.Cancelled);
    EXPECT_FALSE(choice.DontImport);
    EXPECT_FALSE(choice.ReviewAfterImport);
    EXPECT_EQ(choice.ImportIntoSongCategory, 4);
    EXPECT_EQ(choice.ImportIntoLinkCategory, 0);

    // The new category shows in the next dialog after the lists are read again, and that makes the
    // links option available.
    Exec("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (3, 'Promos')");
    Db().ReadCatsTypesStyles();
    testsupport::WithModal([&] { choice = frmMassImportCarts::Ask(nullptr); },
                           [](QWidget* window) {
                               auto* dialog = static_cast<frmMassImportCarts*>(window);
                               ASSERT_TRUE(dialog->optImportLinks->isEnabled());
                               dialog->optImportLinks->click();
                               EXPECT_FALSE(dialog->comboSongCats->isEnabled());
                               // Nothing was picked in the link list, yet 3 is the answer
                               // expected: its first entry is already selected.
                               dialog->cmdOK->click();
                           });
    EXPECT_EQ(choice.ImportIntoLinkCategory, 3);
    // The tick removed in the first dialog does not carry over; a new dialog starts with review
    // on.
    EXPECT_TRUE(choice.ReviewAfterImport);

    // OK on "don't import", and Cancel.
    testsupport::WithModal([&] { choice = frmMassImportCarts::Ask(nullptr); },
                           [](QWidget* window) { static_cast<frmMassImportCarts*>(window)->cmdOK->click(); });
    EXPECT_TRUE(choice.DontImport);
    // The box is still ticked in this dialog, but without an import the answer has to say no
    // review.
    EXPECT_FALSE(choice.ReviewAfterImport);
    testsupport::WithModal([&] { choice = frmMassImportCarts::Ask(nullptr); },
                           [](QWidget* window) { static_cast<frmMassImportCarts*>(window)->cmdCancel->click(); });
    EXPECT_TRUE(choice.Cancelled);
}

// The content folder beside a station database follows its renames, copies and deletion; other
// kinds, names without an extension and the backups' folder are never touched.
TEST_F(HandlerTest, TheContentFolderFollowsItsDatabase)
{
    const QString root = testsupport::TestPath(QStringLiteral("folders"));
    // No database file is made. The handler works from the names, taking Station1.mdb to the
    // folder Station1 beside it.
    QDir().mkpath(root + "/Station1");
    QDir().mkpath(root + "/Backups");
    QFile marker(root + "/Station1/notes.txt");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("x");
    marker.close();
    clsHandler handler;

    // The first argument is the kind of the database. Kind 14 leaves the folder alone here, while
    // the later calls with 11 and 1 act on it.
    handler.DatabaseDeleted(14, root + "/Station1.mdb");
    EXPECT_TRUE(QDir(root + "/Station1").exists());
    handler.DatabaseRenamed(11, root + "/Station1.mdb", root + "/Station2.mdb");
    EXPECT_FALSE(QDir(root + "/Station1").exists());
    // The marker shows that the folder itself moved with its contents, not that a new empty one
    // was made.
    EXPECT_TRUE(QFile::exists(root + "/Station2/notes.txt"));

    handler.DatabaseCopied(1, root + "/Station2.mdb", root + "/Station3.mdb");
    EXPECT_TRUE(QFile::exists(root + "/Station3/notes.txt"));
    // The destination exists: nothing is copied, nothing reported.
    QFile::remove(root + "/Station3/notes.txt");
    // Station3 now exists without its marker, so a copy that went ahead would bring the file back
    // and be noticed.
    answerer.Forget();
    handler.DatabaseCopied(1, root + "/Station2.mdb", root + "/Station3.mdb");
    EXPECT_FALSE(QFile::exists(root + "/Station3/notes.txt"));
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());

    // Never the backups' folder, never a folder that is the file's own name.
    handler.DatabaseDeleted(11, root + "/Backups.mdb");
    handler.DatabaseDeleted(11, root + "/Station3");
    EXPECT_TRUE(QDir(root + "/Backups").exists());
    EXPECT_TRUE(QDir(root + "/Station3").exists());

    // The same folder goes as soon as the name has an extension, so it was the bare name that kept
    // it in the call before.
    handler.DatabaseDeleted(11, root + "/Station3.mdb");
    EXPECT_FALSE(QDir(root + "/Station3").exists());
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}
