// The Song/Link Re-organiser on a generated station: its categories and buttons, the items listed
// (none from a collection), the change list filled by the buttons with their colours and the
// linked selection of both lists, OK writing every row with its deck move in one transaction (a
// failure rolling all of it back with the list kept), rows of both kinds, the write-back of a
// song's category to its audio item, the run flag and the audition on recording cart players.
// Rows are read back with sqlite3 by number.

#include "tests/app/scheduling/frmDeckViewerTestSupport.h"

#include "app/common/CartPlayers.h"
#include "app/common/ResultsItemKey.h"
#include "app/scheduling/frmReorganiser.h"
#include "app/scheduling/frmReorganiserModel.h"
#include "tests/support/GridLines.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/WindowShots.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>

using namespace Reorganiser;
using decktest::DeckStation;
using Colour = frmReorganiser::ButtonColour;

namespace {

// A playout system that keeps its own security: an item whose reference it holds locked is not
// saved unless the security is overridden. It notes every override asked for.
class GuardedPlayoutSystem : public TestPlayoutSystem {
public:
    using TestPlayoutSystem::TestPlayoutSystem;
    // An override flag is noted before the lock is looked at, so a refused save counts as well.
    // The refusal code 75 comes back to the user in the window's message, as "12 (75)".
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& item, enHDItemType type, bool full,
                             bool overrideSecurity, bool& writeCartChunk) override
    {
        overrides << overrideSecurity;
        // Refuses before the base class is reached, so the item kept under a locked reference is
        // not changed.
        if (locked.contains(HDRef) && !overrideSecurity)
            return 75;
        return TestPlayoutSystem::SaveHardDiskItem(HDRef, item, type, full, overrideSecurity, writeCartChunk);
    }
    QStringList locked;
    // One entry per save tried, so its size is the number of attempts and a true in it means that
    // security was overridden.
    QList<bool> overrides;
};

// Adds a window on the generated station, with recording players in place of real ones. The usual
// order of calls is LoadItems for the kind, Display for a category, ClickItem for a row, and then
// the category and type buttons, which fill the change list that OK writes.
class ReorganiserTest : public DeckStation {
protected:
    void SetUp() override
    {
        // The base class opens the database that the window is given below, so it has to run
        // first.
        DeckStation::SetUp();
        players = std::make_shared<testsupport::RecordingCartPlayers>();
        SetCartPlayers(players);
        window = std::make_unique<frmReorganiser>(nullptr, db);
    }
    void TearDown() override
    {
        // The window goes first, while the players and the database it was given are still there.
        // The playout system and its flags are cleared as well, since some tests set them in the
        // shared program state.
        window.reset();
        SetCartPlayers(nullptr);
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        DeckStation::TearDown();
    }

    // Chooses the category entry of that number (0: "<All Items>") and presses Display Items.
    void Display(int category)
    {
        // Looks the entry up by its number, not its place in the box. LoadItems must have run, as
        // it fills the box; a number without an entry fails here and nothing is displayed.
        const int index = window->comboCategories->findData(category);
        ASSERT_GE(index, 0);
        window->comboCategories->setCurrentIndex(index);
        window->cmdDisplayItems_Click();
    }
    // The button index whose tag is that number.
    int CategoryButton(int32_t category) const
    {
        // Buttons are counted from 1 and handed out in category order, so a gap in the numbers
        // makes index and category differ. If none matches, the failure is noted and 1 is
        // returned, which is still a valid index for the caller.
        for (int i = 1; i <= frmReorganiser::kButtons; ++i)
            if (window->CategoryTag(i) == category)
                return i;
        ADD_FAILURE() << "no button for category " << category;
        return 1;
    }
    int TypeButton(int32_t type) const
    {
        for (int i = 1; i <= frmReorganiser::kButtons; ++i)
            if (window->TypeTag(i) == type)
                return i;
        ADD_FAILURE() << "no button for type " << type;
        return 1;
    }
    // Clicks the item row of that item number.
    void ClickItem(const QString& key)
    {
        // The row is looked up at the moment of the click because its place depends on what is
        // displayed and on title order. A song's key is "s" followed by its item number.
        const int row = window->Items()->RowOfKey(key);
        ASSERT_GE(row, 0) << key.toStdString();
        window->ClickItem(row);
    }
    QStringList Keys(const ItemListModel* model) const
    {
        QStringList keys;
        for (const ItemRow& row : model->Rows())
            keys << row.Key;
        return keys;
    }
    QString Song(const QString& key) const
    {
        // Gives "category/type/deck category" as read from the database file, for example "3/1/3"
        // for a song whose own row and deck row agree on category 3. A song missing from either
        // table gives an empty text, and one with two deck rows gives two parts joined by ";", so
        // a plain comparison catches both.
        return Row(
            QStringLiteral("SELECT s.Category || '/' || s.Type || '/' || d.Category FROM Songs s JOIN SongDeck d "
                           "ON d.ItemNumber = s.ItemNumber WHERE s.ItemNumber = %1")
                .arg(ResultsItemNumber(key)));
    }
    QStringList Colours(bool type) const
    {
        QStringList marks;
        // Writes a marked button as its tag and a letter, in button order: "1g" is category or
        // type 1 in green, "4y" is 4 in yellow. Buttons in the plain face colour are left out, so
        // an exact comparison also proves that no other button is marked.
        for (int i = 1; i <= frmReorganiser::kButtons; ++i) {
            const Colour c = type ? window->TypeColour(i) : window->CategoryColour(i);
            if (c != Colour::Face)
                marks << QStringLiteral("%1%2")
                             .arg(type ? window->TypeTag(i) : window->CategoryTag(i))
                             .arg(c == Colour::Green ? "g" : "y");
        }
        return marks;
    }
    // Leaves out the calls that start with "Find", which are queries, so the tests compare just
    // the commands given to the players.
    QStringList PlayerCalls() const { return players->Calls.filter(QRegularExpression(QStringLiteral("^(?!Find)"))); }

    std::shared_ptr<testsupport::RecordingCartPlayers> players;
    std::unique_ptr<frmReorganiser> window;
};

// ---- Loading and listing ---------------------------------------------------------------------------

TEST_F(ReorganiserTest, LoadsTheCategoriesAndButtonsOfTheKind)
{
    // Both kinds are loaded into the same window, 0 for songs and 1 for links, so the second pass
    // also shows that nothing of the songs' entries and buttons is left over.
    for (int16_t kind : {int16_t(0), int16_t(1)}) {
        window->LoadItems(kind);
        const bool links = kind == 1;
        QStringList entries;
        for (int i = 0; i < window->comboCategories->count(); ++i)
            entries << QStringLiteral("%1=%2")
                           .arg(window->comboCategories->itemText(i))
                           .arg(window->comboCategories->itemData(i).toInt());
        QStringList expected{QStringLiteral("<All Items>=0")};
        // The entries are expected as "name=number", the same form as the query gives, after the
        // fixed first entry.
        expected << Rows(
            QStringLiteral("SELECT Description || '=' || ItemNumber FROM %1 WHERE ItemNumber BETWEEN 1 AND "
                           "32 AND length(Description) > 0 ORDER BY ItemNumber")
                .arg(links ? "LinkCategories" : "SongCategories"));
        EXPECT_EQ(entries, expected);
        EXPECT_EQ(window->comboCategories->currentIndex(), 0);
        EXPECT_EQ(window->lblItemsDesc->text(),
                  links ? QStringLiteral("Links (Note: Links in Collections are not shown)")
                        : QStringLiteral("Songs (Note: Songs in Collections are not shown)"));
        // One shown button a category, in number order, the rest hidden; the types alike.
        const QStringList types = Rows(QStringLiteral("SELECT ItemNumber FROM %1 WHERE ItemNumber BETWEEN 1 AND 32 "
                                                      "AND length(Description) > 0 ORDER BY ItemNumber")
                                           .arg(links ? "LinkTypes" : "SongTypes"));
        for (int i = 1; i <= frmReorganiser::kButtons; ++i) {
            // The window has not been shown, so isVisible would be false throughout; isVisibleTo
            // tells what would show if it were. The entries include "<All Items>", so five entries
            // mean four category buttons, hence "<" here and "<=" for the types.
            EXPECT_EQ(window->cmdCategory[size_t(i)]->isVisibleTo(window.get()), i < entries.size()) << i;
            EXPECT_EQ(window->cmdType[size_t(i)]->isVisibleTo(window.get()), i <= types.size()) << i;
            if (i <= types.size()) {
                EXPECT_EQ(window->TypeTag(i), types[i - 1].toInt());
            }
        }
        // No item is displayed yet, so there is nothing to play, skip or stop.
        for (QToolButton* button : {window->cmdPlayItem, window->cmdPlay, window->cmdSkip, window->cmdStop})
            EXPECT_FALSE(button->isEnabled());
    }
}

TEST_F(ReorganiserTest, ListsTheItemsOfNoCollectionInTitleOrder)
{
    // A song from a collection, which must not turn up in the list below.
    const QString member = Row("SELECT ItemNumber FROM Songs WHERE CollectionNumber > 0 ORDER BY ItemNumber LIMIT 1");
    ASSERT_FALSE(member.isEmpty());
    const QString bare = Row("SELECT ItemNumber FROM Songs WHERE (CollectionNumber <= 0 OR CollectionNumber IS NULL) "
                             "AND Category = 2 ORDER BY "
                             "ItemNumber LIMIT 1");
    // A title number without a title gives "<Unknown>". The second artist number is 0 while the
    // third is set, to show that an empty place between two artists is passed over.
    Exec("UPDATE Songs SET TitleNumber = 999999, ArtistNumber1 = 1, ArtistNumber2 = 0, ArtistNumber3 = 2 WHERE "
         "ItemNumber = ?",
         {bare.toInt()});
    const QString one = Row("SELECT ArtistName FROM Artists WHERE ArtistNumber = 1");
    const QString two = Row("SELECT ArtistName FROM Artists WHERE ArtistNumber = 2");
    window->LoadItems(0);

    Display(0);
    QStringList expected =
        Rows("SELECT ItemNumber FROM Songs WHERE CollectionNumber <= 0 OR CollectionNumber IS NULL ORDER BY 1");
    QStringList listed;
    for (const ItemRow& row : window->Items()->Rows())
        listed << QString::number(row.ItemNumber());
    QStringList sortedListed = listed;
    // The window lists by title and the query by number, so the numbers are sorted before they are
    // compared. They are compared as integers, since as text "10" would come before "9".
    std::sort(sortedListed.begin(), sortedListed.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(sortedListed, expected);
    EXPECT_FALSE(listed.contains(member));
    // Title order, the untitled first.
    QStringList titles;
    // Rows without a title all show the same text, so they are left out and the comparison covers
    // real titles.
    for (const ItemRow& row : window->Items()->Rows())
        if (row.Title != QStringLiteral("<Unknown>"))
            titles << row.Title;
    QStringList sortedTitles = titles;
    // A stable sort keeps titles that differ only in case in the order listed, so such a pair
    // cannot fail the comparison.
    std::stable_sort(sortedTitles.begin(), sortedTitles.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(titles, sortedTitles);

    Display(2);
    ASSERT_GE(window->Items()->RowOfKey(QStringLiteral("s") + bare), 0) << bare.toStdString();
    const ItemRow& untitled = *window->Items()->RowAt(window->Items()->RowOfKey(QStringLiteral("s") + bare));
    EXPECT_EQ(untitled.Title, QStringLiteral("<Unknown>"));
    // Each name is followed by a space, the last one too, and the empty second place adds neither
    // a name nor a space.
    EXPECT_EQ(untitled.Artists, one + QLatin1Char(' ') + two + QLatin1Char(' '));
    EXPECT_EQ(untitled.CategoryRef, 2);
    EXPECT_EQ(untitled.Category, db->SongCategory(2).Description);
    for (const ItemRow& row : window->Items()->Rows())
        EXPECT_EQ(row.CategoryRef, 2) << row.Key.toStdString();
    // The first row is selected, its category and type marked green.
    EXPECT_EQ(window->SelectedItemRow(), 0);
    EXPECT_TRUE(window->cmdPlay->isEnabled());
    const ItemRow& first = *window->Items()->RowAt(0);
    // Green is what the item holds now; no yellow, because no change has been filed.
    EXPECT_EQ(Colours(false), QStringList{QStringLiteral("2g")});
    EXPECT_EQ(Colours(true), QStringList{QStringLiteral("%1g").arg(first.TypeRef)});
}

TEST_F(ReorganiserTest, ACategoryWithoutItemsLeavesEveryButtonDisabledUntilTheNextLoad)
{
    Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (9, 'Empty')");
    // The program keeps the categories in memory, so the new row has to be read in before the
    // window can offer it.
    db->ReadCatsTypesStyles();
    window->LoadItems(0);
    Display(9);
    EXPECT_EQ(window->Items()->rowCount(), 0);
    Display(1);
    // Category 1 does have items, so the buttons below are off because of the empty category
    // displayed before it, not for want of items.
    EXPECT_GT(window->Items()->rowCount(), 0);
    for (int i = 1; i <= frmReorganiser::kButtons; ++i) {
        EXPECT_FALSE(window->cmdCategory[size_t(i)]->isEnabled());
        EXPECT_FALSE(window->cmdType[size_t(i)]->isEnabled());
    }
    // Loading the kind again is what brings the buttons back, even before any item is displayed.
    window->LoadItems(0);
    EXPECT_TRUE(window->cmdCategory[1]->isEnabled());
    EXPECT_TRUE(window->cmdType[1]->isEnabled());
}

// ---- The change list ---------------------------------------------------------------------------------

TEST_F(ReorganiserTest, ButtonsFillOneChangeRowAnItemWithTheirColours)
{
    window->LoadItems(0);
    // Nothing selected: no change.
    window->cmdCategory_Click(CategoryButton(3));
    EXPECT_EQ(window->Changes()->rowCount(), 0);

    Display(1);
    // A copy, because displaying category 2 at the end replaces the rows while the key is still
    // needed.
    const ItemRow item = *window->Items()->RowAt(1);
    ClickItem(item.Key);
    // Picks a type the song does not have, so that the press is a real change: a song of type 1
    // gets 2, any other gets 1.
    const int32_t otherType = item.TypeRef == 1 ? 2 : 1;
    // Three presses on one item must end in one row. The second category replaces the first, 4 in
    // place of 3, and the type pressed in between stays.
    window->cmdCategory_Click(CategoryButton(3));
    window->cmdType_Click(TypeButton(otherType));
    window->cmdCategory_Click(CategoryButton(4));
    ASSERT_EQ(window->Changes()->rowCount(), 1);
    const ItemRow& change = *window->Changes()->RowAt(0);
    EXPECT_EQ(change.Key, item.Key);
    EXPECT_EQ(change.Title, item.Title);
    EXPECT_EQ(change.CategoryRef, 4);
    EXPECT_EQ(change.Category, db->SongCategory(4).Description);
    EXPECT_EQ(change.TypeRef, otherType);
    EXPECT_EQ(change.Type, db->SongType(int16_t(otherType)).Description);
    EXPECT_EQ(window->SelectedChangeRow(), 0);
    // The stored category green, only the last pressed yellow; the type's press marked too.
    EXPECT_EQ(Colours(false), (QStringList{QStringLiteral("1g"), QStringLiteral("4y")}));
    EXPECT_TRUE(Colours(true).contains(QStringLiteral("%1y").arg(otherType)));

    // Clicking another item and then the change row brings the item back, green for what it
    // holds and yellow for its change.
    ClickItem(window->Items()->RowAt(0)->Key);
    // This item has no row in the change list, so nothing is selected there.
    EXPECT_EQ(window->SelectedChangeRow(), -1);
    window->lvwChanges_ItemClick(0);
    EXPECT_EQ(window->Items()->RowAt(window->SelectedItemRow())->Key, item.Key);
    EXPECT_EQ(Colours(false), (QStringList{QStringLiteral("1g"), QStringLiteral("4y")}));

    // Another category's items keep the change list.
    Display(2);
    // The change list does not depend on what is displayed, so changes can be gathered over
    // several categories before OK.
    EXPECT_EQ(Keys(window->Changes()), QStringList{item.Key});
}

TEST_F(ReorganiserTest, BothListsDrawGridLinesOnlyWhenTheProgramSettingIsOn)
{
    for (bool on : {true, false}) {
        State().DisplayGridLines = on;
        // Built anew after the setting is changed, so each pass looks at a window made under the
        // value it tests.
        window = std::make_unique<frmReorganiser>(nullptr, db);
        window->LoadItems(0);
        Display(1);
        // Two change rows: the selected one is drawn highlighted, the other plain.
        for (int row : {0, 1}) {
            ClickItem(window->Items()->RowAt(row)->Key);
            window->cmdCategory_Click(CategoryButton(3));
        }
        ASSERT_EQ(window->Changes()->rowCount(), 2);
        window->show();
        // Lets the shown window lay itself out and paint before its rows are looked at.
        QApplication::processEvents();
        for (QTreeView* list : {window->lvwItems, window->lvwChanges}) {
            EXPECT_EQ(testsupport::HasGridLineDelegate(*list), on) << list->objectName().toStdString() << " " << on;
            EXPECT_EQ(testsupport::PlainRowHasGridLine(*list), on) << list->objectName().toStdString() << " " << on;
        }
        testsupport::SaveWindowShot(*window, on ? QStringLiteral("frmReorganiser-grid")
                                                : QStringLiteral("frmReorganiser-nogrid"));
    }
}

// ---- OK ----------------------------------------------------------------------------------------------

TEST_F(ReorganiserTest, OkAsksThenWritesEveryRowWithItsDeckMove)
{
    window->LoadItems(0);
    // Shown here because the checks further down tell from the window's visibility whether OK
    // closed it.
    window->show();
    answerer.Forget();
    // With an empty change list there is a notice and no question.
    window->cmdOK_Click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{QStringLiteral("You have not selected any changes to be made!")});
    EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbExclamation | ui::vbOKOnly);

    Display(1);
    // Copies, since they are compared with the database after OK has written the changes.
    const ItemRow moved = *window->Items()->RowAt(0);
    const ItemRow retyped = *window->Items()->RowAt(1);
    const int32_t newType = retyped.TypeRef == 1 ? 2 : 1;
    ClickItem(moved.Key);
    window->cmdCategory_Click(CategoryButton(3));
    ClickItem(retyped.Key);
    window->cmdType_Click(TypeButton(newType));
    // Noted before OK, to show afterwards that a new type does not move a song within its deck.
    const QString position =
        Row(QStringLiteral("SELECT Position FROM SongDeck WHERE ItemNumber = %1").arg(retyped.ItemNumber()));
    const QStringList before = DeckTable(false);

    answerer.Forget();
    // Answering No must leave the decks, the change list and the window as they were. The second
    // button, No, is the default of the question.
    answerer.answers = {ui::vbNo};
    window->cmdOK_Click();
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{QStringLiteral("Are you sure you want to make these changes to these 2 items?")});
    EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(DeckTable(false), before);
    EXPECT_EQ(window->Changes()->rowCount(), 2);
    EXPECT_TRUE(window->isVisible());

    answerer.answers = {ui::vbYes};
    window->cmdOK_Click();
    // The song's own row and its deck row must both say 3; a write that missed one of them would
    // show as "3/1/1" or "1/1/3" for a song of type 1.
    EXPECT_EQ(Song(moved.Key), QStringLiteral("3/%1/3").arg(moved.TypeRef));
    // A change of type alone keeps the deck place.
    EXPECT_EQ(Song(retyped.Key), QStringLiteral("1/%1/1").arg(newType));
    EXPECT_EQ(Row(QStringLiteral("SELECT Position FROM SongDeck WHERE ItemNumber = %1").arg(retyped.ItemNumber())),
              position);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ReorganiserTest, AnItemOwnCategoryOrOneThatIsGoneIsNoFailure)
{
    window->LoadItems(0);
    Display(1);
    // Three cases in one OK: a press of the category the song is already in, a song deleted after
    // its change was filed, and an ordinary move that has to go through in spite of the other two.
    const ItemRow same = *window->Items()->RowAt(0);
    const ItemRow gone = *window->Items()->RowAt(1);
    const ItemRow moved = *window->Items()->RowAt(2);
    const struct {
        const ItemRow& row;
        int category;
    } presses[] = {{same, 1}, {gone, 2}, {moved, 2}};
    for (const auto& p : presses) {
        ClickItem(p.row.Key);
        window->cmdCategory_Click(CategoryButton(p.category));
    }
    const QString position =
        Row(QStringLiteral("SELECT Position FROM SongDeck WHERE ItemNumber = %1").arg(same.ItemNumber()));
    // Deleted behind the window's back, from both tables, while its row stays in the change list.
    Exec("DELETE FROM Songs WHERE ItemNumber = ?", {gone.ItemNumber()});
    Exec("DELETE FROM SongDeck WHERE ItemNumber = ?", {gone.ItemNumber()});

    answerer.Forget();
    answerer.answers = {ui::vbYes};
    window->cmdOK_Click();
    EXPECT_EQ(answerer.Boxes().size(), 1); // the question only
    EXPECT_EQ(Song(same.Key), QStringLiteral("1/%1/1").arg(same.TypeRef));
    // Choosing its own category must not take the song out of its deck and put it back somewhere
    // else.
    EXPECT_EQ(Row(QStringLiteral("SELECT Position FROM SongDeck WHERE ItemNumber = %1").arg(same.ItemNumber())),
              position);
    // The write must not bring the deleted song back either.
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM Songs WHERE ItemNumber = %1").arg(gone.ItemNumber())),
              QStringLiteral("0"));
    // The third part of the text is the deck category.
    EXPECT_EQ(Song(moved.Key).section(u'/', 2, 2), QStringLiteral("2"));
}

TEST_F(ReorganiserTest, CancelDropsTheChangeList)
{
    window->LoadItems(0);
    window->show();
    Display(1);
    // Display has selected the first row, so the press files a change that Cancel then has to
    // discard.
    window->cmdCategory_Click(CategoryButton(2));
    const QStringList decks = DeckTable(false);
    window->cmdCancel_Click();
    EXPECT_FALSE(window->isVisible());
    // Cancel does not ask, even with a change in the list.
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    EXPECT_EQ(DeckTable(false), decks);
}

TEST_F(ReorganiserTest, AFailureWritesNothingAndKeepsTheChangeList)
{
    window->LoadItems(0);
    window->show();
    Display(1);
    const ItemRow first = *window->Items()->RowAt(0);
    const ItemRow second = *window->Items()->RowAt(1);
    for (const ItemRow& row : {first, second}) {
        ClickItem(row.Key);
        window->cmdCategory_Click(CategoryButton(2));
    }
    // The engine refuses the second row's write.
    Exec(QStringLiteral("CREATE TRIGGER RefuseSecond BEFORE UPDATE ON Songs WHEN NEW.ItemNumber = %1 BEGIN SELECT "
                        "RAISE(ABORT, 'refused'); END")
             .arg(second.ItemNumber()));
    const QStringList decks = DeckTable(false);
    const QString firstBefore = Song(first.Key);

    answerer.Forget();
    answerer.answers = {ui::vbYes};
    window->cmdOK_Click();
    const QStringList boxes = answerer.BoxTexts();
    // An ASSERT, because the next check reads the second box: the question comes first and the
    // problem after it.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("There was a problem while writing the changes, so none of them "
                                                   "were made")))
        << boxes[1].toStdString();
    // Song row and deck table are both compared, since a rollback of one without the other would
    // leave them in disagreement.
    EXPECT_EQ(Song(first.Key), firstBefore);
    EXPECT_EQ(DeckTable(false), decks);
    EXPECT_EQ(Keys(window->Changes()), (QStringList{first.Key, second.Key}));
    EXPECT_TRUE(window->isVisible());

    // Once the engine takes it, the same list is written.
    Exec("DROP TRIGGER RefuseSecond");
    // The rows are not filed again, so this also proves that the list kept after the failure is
    // still complete enough to be written.
    answerer.answers = {ui::vbYes};
    window->cmdOK_Click();
    EXPECT_EQ(Song(first.Key).section(u'/', 0, 0), QStringLiteral("2"));
    EXPECT_EQ(Song(second.Key).section(u'/', 2, 2), QStringLiteral("2"));
}

TEST_F(ReorganiserTest, OkIsRefusedWhileASchedulingRunIsActive)
{
    window->LoadItems(0);
    Display(1);
    window->cmdCategory_Click(CategoryButton(2));
    const QStringList decks = DeckTable(false);
    // Raised after the change is filed, so that OK has something to write. The base fixture lowers
    // it again at the end.
    State().SchedulingRunActive = true;
    answerer.Forget();
    window->cmdOK_Click();
    // The wait notice takes the place of the question, and the change stays in the list for a
    // later try.
    EXPECT_EQ(answerer.BoxTexts(), QStringList{QString::fromLatin1(decktest::kWaitText)});
    EXPECT_EQ(DeckTable(false), decks);
    EXPECT_EQ(window->Changes()->rowCount(), 1);
}

TEST_F(ReorganiserTest, RowsOfBothKindsGoToTheirOwnTables)
{
    window->LoadItems(0);
    Display(1);
    const ItemRow song = *window->Items()->RowAt(0);
    window->cmdCategory_Click(CategoryButton(2));

    // The links' items replace the songs'; the song's change stays.
    window->LoadItems(1);
    EXPECT_EQ(window->Items()->rowCount(), 0);
    EXPECT_EQ(Keys(window->Changes()), QStringList{song.Key});
    Display(1);
    const ItemRow link = *window->Items()->RowAt(0);
    // Stops here if a song were still listed, since the checks below look the number up in the
    // link tables.
    ASSERT_TRUE(link.IsLink());
    window->cmdCategory_Click(CategoryButton(3));

    answerer.answers = {ui::vbYes};
    // One OK writes both rows, the song to the song tables and the link to Links and LinkDeck.
    window->cmdOK_Click();
    EXPECT_EQ(Song(song.Key).section(u'/', 0, 0), QStringLiteral("2"));
    EXPECT_EQ(Row(QStringLiteral("SELECT l.Category || '/' || d.Category FROM Links l JOIN LinkDeck d ON d.ItemNumber "
                                 "= l.ItemNumber WHERE l.ItemNumber = %1")
                      .arg(link.ItemNumber())),
              QStringLiteral("3/3"));
}

TEST_F(ReorganiserTest, ASongsNewCategoryGoesToItsAudioItemWithThePlayoutSystemsPermission)
{
    // References 11 and 12 both exist, but 12 is locked, so one save succeeds and the other is
    // refused in the same OK.
    auto playoutClass = std::make_shared<TestPlayoutSystemClass>();
    playoutClass->HighestReference = 100;
    playoutClass->Items[11] = clsHardDiskItem();
    playoutClass->Items[12] = clsHardDiskItem();
    auto playout = std::make_shared<GuardedPlayoutSystem>(playoutClass);
    playout->locked = {QStringLiteral("12")};
    State().PrimaryPlayoutSystem = playout;
    State().PrimaryAudioFlags = playoutClass->AudioFlags;

    // With the setting off no save is tried. With it on there are two tries, and the refused one
    // is reported by song number, reference and code.
    const struct {
        bool follow;
        int saves;
        QStringList boxes;
    } cases[] = {
        {false, 0, {}},
        {true,
         2,
         {QStringLiteral("The playout system did not change the category of the H/Disk used by these Songs:\n\n"
                         "Song %1 - 12 (75)")}},
    };
    for (const auto& c : cases) {
        db->ItemsUpdatePlayoutCatOnSave = c.follow ? 1 : 0;
        playout->overrides.clear();
        // Put back to 0 so that a 4 found after OK can only come from this pass.
        playoutClass->Items[11].CategoryNumber = 0;
        window->LoadItems(0);
        Display(1);
        // Taken afresh in each pass, because the songs of the first pass have moved to category 4
        // and are no longer listed under 1.
        const ItemRow first = *window->Items()->RowAt(0);
        const ItemRow second = *window->Items()->RowAt(1);
        // The songs are given the two references after they are listed, so OK has to work with
        // what the database holds and not with the displayed row.
        Exec("UPDATE Songs SET HDReference = '11' WHERE ItemNumber = ?", {first.ItemNumber()});
        Exec("UPDATE Songs SET HDReference = '12' WHERE ItemNumber = ?", {second.ItemNumber()});
        for (const ItemRow& row : {first, second}) {
            ClickItem(row.Key);
            window->cmdCategory_Click(CategoryButton(4));
        }
        answerer.Forget();
        answerer.answers = {ui::vbYes};
        window->cmdOK_Click();
        QStringList boxes = answerer.BoxTexts();
        boxes.removeFirst(); // the question
        QStringList expected = c.boxes;
        // The song number is known only once the items are listed, so it is filled into the
        // expected text here.
        if (!expected.isEmpty())
            expected[0] = expected[0].arg(second.ItemNumber());
        EXPECT_EQ(boxes, expected);
        // Counts tries, not successes: the refused save of 12 is one of the two, and it was not
        // repeated with an override.
        EXPECT_EQ(playout->overrides.size(), c.saves);
        EXPECT_FALSE(playout->overrides.contains(true));
        // The audio item takes the song's new category 4, or keeps 0 when the setting is off.
        EXPECT_EQ(playoutClass->Items[11].CategoryNumber, c.follow ? 4 : 0);
        EXPECT_EQ(Song(first.Key).section(u'/', 0, 0), QStringLiteral("4"));
        // The next pass starts from a new window with an empty change list.
        window = std::make_unique<frmReorganiser>(nullptr, db);
    }
}

// ---- Audition ----------------------------------------------------------------------------------------

TEST_F(ReorganiserTest, AuditionPlaysEachItemAndATypePressMovesOn)
{
    auto playoutClass = std::make_shared<TestPlayoutSystemClass>();
    playoutClass->HighestReference = 100;
    clsHardDiskItem item;
    item.Extro = 30;
    playoutClass->Items[21] = item;
    playoutClass->Items[22] = item;
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(playoutClass);
    // Flags the playout system as one whose audio can be played; without one the Play Item button
    // stays off, as the last test shows.
    State().PrimaryAudioFlags = afPlayableAudio;
    // The player offered as free; the commands below must all name player 2.
    players->FreePlayer = 2;

    window->LoadItems(0);
    Display(1);
    const int count = window->Items()->rowCount();
    ASSERT_GE(count, 3);
    // The last two rows, so that one step reaches the end of the list.
    const ItemRow second = *window->Items()->RowAt(count - 2);
    const ItemRow last = *window->Items()->RowAt(count - 1);
    Exec("UPDATE Songs SET HDReference = '21' WHERE ItemNumber = ?", {second.ItemNumber()});
    // Stored with a leading zero on purpose: the players must be given 22, as the cart is known to
    // them.
    Exec("UPDATE Songs SET HDReference = '022' WHERE ItemNumber = ?", {last.ItemNumber()});
    // Displayed again so that the rows are read with their new references.
    Display(1);
    ClickItem(second.Key);
    EXPECT_TRUE(window->cmdPlayItem->isEnabled());
    EXPECT_TRUE(window->cmdSkip->isEnabled());

    window->cmdPlay_Click();
    EXPECT_TRUE(window->AuditionMode());
    EXPECT_FALSE(window->cmdPlay->isEnabled());
    EXPECT_TRUE(window->cmdStop->isEnabled());
    // Play seeks first and then starts: player 2, cart 21, from position 10.
    EXPECT_EQ(PlayerCalls(), (QStringList{QStringLiteral("SeekCart 2 21 10 0"), QStringLiteral("PlayCart 2 21 0")}));
    EXPECT_TRUE(players->Calls.contains(QStringLiteral("FindPlayerInState 15 -1 -1 0")));

    // Pressed again while it sounds, it moves on 15 seconds.
    players->Sounding[21] = 2;
    players->Calls.clear();
    window->cmdPlayItem_Click();
    ASSERT_EQ(PlayerCalls().size(), 1);
    const QStringList seek = PlayerCalls().constFirst().split(u' ');
    EXPECT_EQ(seek.mid(0, 3), (QStringList{QStringLiteral("SeekCart"), QStringLiteral("2"), QStringLiteral("21")}));
    // The start at 10 and the step of 15 make 25. It is a lower bound, so a larger position passes
    // as well.
    EXPECT_GE(seek[3].toDouble(), 25.0);

    // A type press files the change, stops this item and plays the next.
    players->Calls.clear();
    window->cmdType_Click(TypeButton(1));
    EXPECT_EQ(window->Changes()->RowAt(0)->Key, second.Key);
    // The playing item must be ejected before the next one is cued, as both use player 2.
    EXPECT_EQ(PlayerCalls(), (QStringList{QStringLiteral("EjectPlayer 2"), QStringLiteral("EjectPlayer 2"),
                                          QStringLiteral("SeekCart 2 22 10 0"), QStringLiteral("PlayCart 2 22 0")}));
    EXPECT_EQ(window->Items()->RowAt(window->SelectedItemRow())->Key, last.Key);
    // The last row is selected now, so there is nothing to skip to.
    EXPECT_FALSE(window->cmdSkip->isEnabled());

    // On the last row it ends the audition.
    players->Sounding.clear();
    // Now cart 22 is the one sounding, as it would be after the step above.
    players->Sounding[22] = 2;
    players->Calls.clear();
    window->cmdType_Click(TypeButton(1));
    EXPECT_FALSE(window->AuditionMode());
    EXPECT_TRUE(window->cmdPlay->isEnabled());
    EXPECT_FALSE(window->cmdStop->isEnabled());
    // Ejects alone, with no seek or play after them, since no row follows.
    EXPECT_EQ(PlayerCalls(), (QStringList{QStringLiteral("EjectPlayer 2"), QStringLiteral("EjectPlayer 2")}));
    // One change row for each of the two type presses, though playing moved the selection in
    // between.
    EXPECT_EQ(window->Changes()->rowCount(), 2);
    window->show();
    testsupport::SaveWindowShot(*window, QStringLiteral("frmReorganiser"));
}

TEST_F(ReorganiserTest, PlayItemIsOffWithoutAPlayoutSystemThatPlays)
{
    window->LoadItems(0);
    Display(1);
    EXPECT_FALSE(window->cmdPlayItem->isEnabled());
    // Play can still be pressed without a playout system, but it must not send a command to the
    // players.
    window->cmdPlay_Click();
    EXPECT_TRUE(PlayerCalls().isEmpty());
    // Stop has to leave audition mode even though nothing was ever played.
    window->cmdStop_Click();
    EXPECT_FALSE(window->AuditionMode());
}

} // namespace
