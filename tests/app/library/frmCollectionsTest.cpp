// The Collections window on a small station, driven through its controls: the two collection tabs
// (listing, the flag, rename, delete, removing members, cards, drops sent as drag events with the
// sources' own data), the artist groups tab, the lent edit menu, the run flag and the openers.
// Rows are read back with sqlite3 by number.

#include "CollectionsTestSupport.h"

#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/library/frmCollections.h"
#include "platform/ui/Colours.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using collectionstest::CollectionsStation;
using collectionstest::DeckViewerStandIn;

// A card standing in for the song and link cards: it notes the item it was asked to show.
class CardStandIn : public QWidget, public iItemCard {
public:
    // Keeps just the latest number, so a test learns which item the window asked for; a shown
    // value of -1 means that the card was made but not asked to display anything.
    void DisplayDetails(int32_t number) override { shown = number; }
    int32_t shown = -1;
};

// The information browser standing in for the real one.
class BrowserStandIn : public QWidget, public iInformationBrowser {
public:
    // Bears the same name that the window passes to SingleWindow when an artist is double-clicked.
    BrowserStandIn() { setObjectName(QStringLiteral("frmSVInformationBrowser")); }
    void ShowBranch(const QString& key) override { branches << key; }
    // Joins branch and key with a slash, so branch ArtistNames with key a77 is noted as
    // ArtistNames/a77 and one string comparison checks both parts.
    void ShowBranchNode(const QString& branch, const QString& key) override { nodes << branch + u'/' + key; }
    QStringList branches;
    QStringList nodes;
};

class CollectionsTest : public CollectionsStation {
protected:
    void SetUp() override
    {
        // The base must run first, because the window below is built on db. The card makers are
        // also registered before the window exists, so an opening during a test finds them.
        CollectionsStation::SetUp();
        for (const char* name : {"frmSong", "frmLink"}) {
            // The maker keeps the pointer name by value, which stays good after the loop because
            // it points to a string literal. It also keeps this, so a maker may only be called
            // while the fixture lives.
            MainWindow::Services().WindowMakers[QString::fromLatin1(name)] = [this, name] {
                // The fixture keeps ownership and the caller gets a bare pointer. Each opening
                // adds another card, so cards.size() counts openings and cards.back() is the
                // latest one.
                cards.push_back(std::make_unique<CardStandIn>());
                cards.back()->setObjectName(QString::fromLatin1(name));
                return static_cast<QWidget*>(cards.back().get());
            };
        }
        // The window has no parent, so the unique_ptr is its only owner and TearDown decides when
        // it goes.
        window = std::make_unique<frmCollections>(nullptr, db.get());
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the cards it may have opened and the database it was given
        // still exist. The base TearDown comes last for the same reason.
        window.reset();
        cards.clear();
        CollectionsStation::TearDown();
    }

    // Turns each entry into text=number in display order, such as autumn=2, so one list comparison
    // checks wording, order and the number stored behind the text. An entry without a stored
    // number would read as 0.
    static QStringList Entries(const QComboBox* combo)
    {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << QStringLiteral("%1=%2").arg(combo->itemText(i)).arg(combo->itemData(i).toInt());
        return entries;
    }
    // The same form for a list, where the number is kept under Qt::UserRole of the item.
    static QStringList Entries(const QListWidget* list)
    {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries
                << QStringLiteral("%1=%2").arg(list->item(i)->text()).arg(list->item(i)->data(Qt::UserRole).toInt());
        return entries;
    }
    // Tab 0 holds the song collections and tab 1 the link collections. The artist groups tab goes
    // through SelectEntry(2, ...) directly in the tests.
    void Choose(int t, int32_t number) { window->SelectEntry(t, number); }
    // Chooses the list entry of that number.
    static void Pick(QListWidget* list, int32_t number)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == number) {
                // Makes the entry current without a mouse click, then lets pending events run so
                // that buttons depending on the current entry are up to date before the test looks
                // at them.
                list->setCurrentItem(list->item(i));
                QApplication::processEvents();
                return;
            }
        // This marks the test as failed but does not stop it, so the lines that follow still run
        // with whatever entry was current before.
        ADD_FAILURE() << "no entry " << number;
    }
    // A double click on the list's current entry, as the mouse sends it.
    static void DoubleClick(const QListWidget* list)
    {
        // The point is in viewport coordinates, which is where a list view receives its mouse
        // events. An entry must be current and laid out, so a test on another tab shows that tab
        // first.
        const QPointF at = list->visualItemRect(list->currentItem()).center();
        QWidget* viewport = list->viewport();
        // Qt delivers a double click as press, release, double click, release. Sending the whole
        // sequence also shows that the first plain click does not open anything by itself.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // The last button argument but one is the set of buttons still held after the event,
            // so it is empty for a release and holds the left button for the other two types.
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            // sendEvent runs the handlers before it returns, which is why an event on the stack is
            // enough here.
            QApplication::sendEvent(viewport, &event);
        }
        QApplication::processEvents();
    }
    void ShowTab(int tab)
    {
        // Events are processed so that the page is laid out before a test takes item positions
        // from it.
        window->SetDisplayTab(tab);
        QApplication::processEvents();
    }
    // Builds the data that a drag source would supply. The key names an entry by a letter and a
    // number, such as s103, while the tag carries a cart number; tests that need only the key
    // leave the tag out.
    static ItemDrag::Item Dragged(const char* source, const char* key, const char* tag = "")
    {
        ItemDrag::Item item;
        item.Source = QString::fromLatin1(source);
        item.Key = QString::fromLatin1(key);
        item.Tag = QString::fromLatin1(tag);
        return item;
    }
    // Gives category and collection as Category|CollectionNumber: 2|0 is a song of category 2 in
    // no collection, and 1|3 is a song of category 1 in collection 3.
    QString SongRow(int32_t number) const
    {
        return Row(QStringLiteral("SELECT Category, CollectionNumber FROM Songs WHERE ItemNumber = %1").arg(number));
    }
    // The text is empty when the song has no row of its own in SongDeck, which is the state
    // expected of a collection member. Collections have rows there too, under their negated
    // number, so collection 2 is ItemNumber -2.
    QString SongDeckOf(int32_t number) const
    {
        return Row(QStringLiteral("SELECT Category FROM SongDeck WHERE ItemNumber = %1").arg(number));
    }

    // The vector holds pointers, so a card keeps its address when later openings make the vector
    // grow.
    std::vector<std::unique_ptr<CardStandIn>> cards;
    std::unique_ptr<frmCollections> window;
};

// ---- Listing ---------------------------------------------------------------------------------------

TEST_F(CollectionsTest, ListsCollectionsByNameAndMembersByTitle)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Collections and Groups"));
    EXPECT_EQ(window->tbsDisplay->count(), 3);
    EXPECT_EQ(window->tbsDisplay->tabText(2), QStringLiteral("Artist Groups"));
    EXPECT_EQ(window->SelectedTab(), 0);
    // Order ignores case: a plain byte comparison would put Beach and Summer before autumn.
    EXPECT_EQ(Entries(window->comboCollection[0]), (QStringList{"autumn=2", "Beach=3", "Summer=1"}));
    EXPECT_EQ(window->comboCollection[0]->currentText(), QStringLiteral("autumn")) << "the first in name order";
    EXPECT_EQ(window->lblCategory[0]->text(), QStringLiteral("Current"));
    EXPECT_TRUE(window->chkSearchEntireCollection[0]->isChecked());
    // The number behind the label: category 2 is shown as Current, as category 1 is shown as Gold
    // further down.
    EXPECT_EQ(window->CollectionCategory[0], 2);

    Choose(0, 1);
    // Sorted by title, not by slot. The slots of this collection hold 102 before 101, as the
    // removal test reads them.
    EXPECT_EQ(Entries(window->listItems[0]), (QStringList{"Blue Sky=101", "Red Sun=102"}));
    EXPECT_EQ(window->lblCategory[0]->text(), QStringLiteral("Gold"));
    EXPECT_FALSE(window->chkSearchEntireCollection[0]->isChecked()) << "flags 6 has no bit 1";
    EXPECT_FALSE(window->cmdDeleteCollection[0]->isEnabled()) << "a collection with members";
    // Choosing a collection does not make a member current, so there is nothing to remove until an
    // entry is picked.
    EXPECT_FALSE(window->cmdRemoveItem[0]->isEnabled());
    Pick(window->listItems[0], 102);
    EXPECT_TRUE(window->cmdRemoveItem[0]->isEnabled());

    Choose(0, 3);
    // Slot number 999 has no row in Songs. It is still listed with its number, so that it can be
    // picked and removed, and it still counts as a member that blocks deletion.
    EXPECT_EQ(Entries(window->listItems[0]), QStringList{"<Song Not Found>=999"});
    EXPECT_FALSE(window->cmdDeleteCollection[0]->isEnabled());
    EXPECT_EQ(Entries(window->comboCollection[1]), QStringList{"Idents=1"});
    EXPECT_EQ(window->lblCategory[1]->text(), QStringLiteral("Jingles"));
    // Filling the controls also sets the tick box. If that were taken for a user's click, merely
    // choosing a collection would rewrite its row.
    EXPECT_EQ(Row("SELECT Flags FROM SongCollections WHERE CollectionNumber = 1"), QStringLiteral("6"))
        << "displaying never writes the flag";
    testsupport::SaveWindowShot(*window, QStringLiteral("frmCollections"));
}

// Moving to a different entry is visible by itself, but showing the same entry again is not. The
// test therefore changes the stored flag behind the window and takes the tick as proof that the
// row was read again.
TEST_F(CollectionsTest, EveryKeyButTabTypedInTheListShowsTheTypedCollection)
{
    QComboBox* combo = window->comboCollection[0];
    QCheckBox* flag = window->chkSearchEntireCollection[0];
    // "a" moves from Summer to autumn; the other keys leave Summer chosen, which is shown again
    // with what its row holds now (its flag set behind the window's back).
    const struct {
        Qt::Key key;
        int32_t chosen;
        bool shownAgain;
    } cases[] = {
        {Qt::Key_A, 2, true},         {Qt::Key_S, 1, true}, {Qt::Key_Return, 1, true},
        {Qt::Key_Backspace, 1, true}, {Qt::Key_5, 1, true}, {Qt::Key_Tab, 1, false},
    };
    for (const auto& c : cases) {
        Choose(0, 1);
        // Puts the flag back to 6, since the previous round left 7 in the row, and shows it so
        // that the box starts unticked.
        Exec("UPDATE SongCollections SET Flags = 6 WHERE CollectionNumber = 1");
        window->DisplayCollection(0);
        ASSERT_FALSE(flag->isChecked());
        // Only the row changes here. The box stays unticked until the window reads collection 1
        // again.
        Exec("UPDATE SongCollections SET Flags = 7 WHERE CollectionNumber = 1");
        combo->setFocus();
        QTest::keyClick(combo, c.key);
        EXPECT_EQ(window->ChosenCollection(0), c.chosen) << c.key;
        // While Summer stays chosen the tick tells whether it was shown again. For autumn, whose
        // flag is set anyway, the category label is the proof instead.
        if (c.chosen == 1)
            EXPECT_EQ(flag->isChecked(), c.shownAgain) << c.key;
        else
            EXPECT_EQ(window->lblCategory[0]->text(), QStringLiteral("Current")) << c.key;
    }
    // None of the keys, Return included, closed the window.
    EXPECT_TRUE(window->isVisible());
}

// Checks the state of a tab with an empty combo: each control that acts on a collection is off and
// only the button that can end this state stays on.
TEST_F(CollectionsTest, ATabWithoutCollectionsOffersOnlyAdd)
{
    Exec("DELETE FROM LinkCollections");
    // The rows were deleted directly in the database, so the window shows the change only after
    // this reload.
    window->LoadCollections(1);
    EXPECT_EQ(window->comboCollection[1]->count(), 0);
    EXPECT_EQ(window->listItems[1]->count(), 0);
    EXPECT_FALSE(window->listItems[1]->isEnabled());
    // The list also takes the button face colour as its background, so that it looks switched off.
    EXPECT_EQ(window->listItems[1]->palette().color(QPalette::Base),
              ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace));
    EXPECT_FALSE(window->chkSearchEntireCollection[1]->isEnabled());
    EXPECT_FALSE(window->cmdRenameCollection[1]->isEnabled());
    EXPECT_FALSE(window->cmdDeleteCollection[1]->isEnabled());
    EXPECT_FALSE(window->cmdRemoveItem[1]->isEnabled());
    EXPECT_TRUE(window->cmdAddCollection[1]->isEnabled());
    EXPECT_EQ(window->lblCategory[1]->text(), QString());
}

TEST_F(CollectionsTest, AReloadKeepsTheChosenCollectionWhileItExists)
{
    Choose(0, 3);
    // Aaa sorts to the front and pushes Beach from index 1 to index 2. A reload that kept the
    // index instead of the number would end up on autumn.
    Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category) VALUES (9, 'Aaa', 1)");
    window->LoadCollections(0);
    EXPECT_EQ(window->ChosenCollection(0), 3);
    // Now the chosen number itself is gone, so the reload has to fall back to another entry.
    Exec("DELETE FROM SongCollections WHERE CollectionNumber = 3");
    window->LoadCollections(0);
    EXPECT_EQ(window->ChosenCollection(0), 9) << "the first in name order";
    EXPECT_EQ(Entries(window->comboCollection[0]), (QStringList{"Aaa=9", "autumn=2", "Summer=1"}));
}

// The flag is the lowest bit of Flags. Starting from 6, a tick gives 7 and clearing it gives 6
// again, so the bits worth 2 and 4 survive both writes.
TEST_F(CollectionsTest, TheFlagChangesOnlyItsBitAndIsSavedAtOnce)
{
    Choose(0, 1);
    window->chkSearchEntireCollection[0]->click();
    EXPECT_EQ(Row("SELECT Flags FROM SongCollections WHERE CollectionNumber = 1"), QStringLiteral("7"));
    window->chkSearchEntireCollection[0]->click();
    EXPECT_EQ(Row("SELECT Flags FROM SongCollections WHERE CollectionNumber = 1"), QStringLiteral("6"));
    // NULL is read as no bits set. The tick then stores 1, not NULL, which an SQL expression on
    // the old value would have produced.
    Exec("UPDATE SongCollections SET Flags = NULL WHERE CollectionNumber = 3");
    Choose(0, 3);
    EXPECT_FALSE(window->chkSearchEntireCollection[0]->isChecked());
    window->chkSearchEntireCollection[0]->click();
    EXPECT_EQ(Row("SELECT Flags FROM SongCollections WHERE CollectionNumber = 3"), QStringLiteral("1"));
    // Saving happens without a question or a message.
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

// ---- Rename and delete ------------------------------------------------------------------------------

struct RenameCase {
    const char* name;
    // UTF-8 text given to the input box; it is also the exact name expected in the database
    // afterwards.
    const char* typed;
};

// googletest calls this when it prints a parameter. Without it a failing case would be described
// by the bytes of the struct.
void PrintTo(const RenameCase& c, std::ostream* os)
{
    *os << c.name;
}

class CollectionRenames : public CollectionsTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(CollectionRenames, StoresTheNameAsTypedAndKeepsTheEntryInPlace)
{
    Choose(0, 1);
    // The reply has to be queued before the click, because the input box is opened and answered
    // while click() is still running.
    answerer.inputs << testsupport::Reply(QString::fromUtf8(GetParam().typed));
    window->cmdRenameCollection[0]->click();
    // A fatal check, since constFirst() on the next line needs a list that is not empty.
    ASSERT_EQ(answerer.Asked(QStringLiteral("InputBox")).size(), 1);
    const testsupport::AskedDialog asked = answerer.Asked(QStringLiteral("InputBox")).constFirst();
    EXPECT_EQ(asked.prompt, QStringLiteral("Enter the name that you want to rename this Song deck to"));
    EXPECT_EQ(asked.title, QStringLiteral("Rename Deck"));
    // The box opens with the present name filled in.
    EXPECT_EQ(asked.given, QStringLiteral("Summer"));
    const QString typed = QString::fromUtf8(GetParam().typed);
    // The length shows that blanks survive and that an empty name is stored: two blanks, Hot and
    // two blanks give 7, and the empty name gives 0.
    EXPECT_EQ(Row("SELECT length(CollectionName) FROM SongCollections WHERE CollectionNumber = 1"),
              QString::number(typed.size()));
    // Reads the name through the database layer as well, so the text itself is compared and not
    // only its length.
    EXPECT_EQ(db->SVDatabase->OpenSnapshot("SELECT CollectionName FROM SongCollections WHERE CollectionNumber = 1")
                  ->Value(0)
                  .toString(),
              typed);
    // Summer stood third, at index 2. Even the name autumn, which would sort to the front, leaves
    // the entry there, because the rename changes the text without sorting the list again.
    EXPECT_EQ(window->comboCollection[0]->itemText(2), typed) << "the entry keeps its place";
    EXPECT_EQ(window->ChosenCollection(0), 1);
}

// An empty reply is a name and not a cancel, blanks at the ends are kept, and a name already used
// by another collection is accepted, since collections are told apart by number.
INSTANTIATE_TEST_SUITE_P(Cases, CollectionRenames,
                         ::testing::Values(RenameCase{"Plain", "Winter"}, RenameCase{"Empty", ""},
                                           RenameCase{"AnotherCollectionsName", "autumn"},
                                           RenameCase{"Untrimmed", "  Hot  "}),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

// Cancel differs from an empty reply: here the old name stays, while the Empty case above stores
// an empty one. It runs on the links tab, so the Link wording of the prompt is checked too.
TEST_F(CollectionsTest, CancellingTheRenameChangesNothing)
{
    Choose(1, 1);
    answerer.inputs << testsupport::Reply::Cancel();
    window->cmdRenameCollection[1]->click();
    EXPECT_EQ(answerer.InputPrompts(), QStringList{"Enter the name that you want to rename this Link deck to"});
    EXPECT_EQ(window->comboCollection[1]->currentText(), QStringLiteral("Idents"));
    EXPECT_EQ(Row("SELECT length(CollectionName) FROM LinkCollections WHERE CollectionNumber = 1"),
              QStringLiteral("6"));
}

TEST_F(CollectionsTest, DeletesOnlyAnEmptyCollectionAndReleasesItemsThatNameIt)
{
    // Song 104 still names collection 2 although no slot holds it.
    Exec("UPDATE Songs SET CollectionNumber = 2 WHERE ItemNumber = 104");
    // Takes away the song's own deck row, so that its presence after the deletion proves that the
    // deletion put it back.
    Exec("DELETE FROM SongDeck WHERE ItemNumber = 104");
    Choose(0, 2);
    // Only filled slots count as members. A song that merely names the collection in its own row
    // does not block the deletion.
    ASSERT_TRUE(window->cmdDeleteCollection[0]->isEnabled());
    answerer.answers << ui::vbNo;
    window->cmdDeleteCollection[0]->click();
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().constFirst().prompt,
              QStringLiteral("Are you sure you want to completely delete this Collection?"));
    // The second button is the default, so pressing Return at once means No.
    EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongCollections WHERE CollectionNumber = 2"), QStringLiteral("1"));

    // Created after the refused attempt, so its count covers only the deletion that went through.
    DeckViewerStandIn viewer(false, 2);
    answerer.answers << ui::vbYes;
    window->cmdDeleteCollection[0]->click();
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongCollections WHERE CollectionNumber = 2"), QStringLiteral("0"));
    // The collection's own entry in the deck, stored under its negated number, has to go together
    // with the collection row.
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongDeck WHERE ItemNumber = -2"), QStringLiteral("0"));
    // The song keeps category 2; only the link to the deleted collection is cleared to 0.
    EXPECT_EQ(SongRow(104), QStringLiteral("2|0"));
    EXPECT_EQ(SongDeckOf(104), QStringLiteral("2")) << "back in its own deck";
    EXPECT_EQ(Entries(window->comboCollection[0]), (QStringList{"Beach=3", "Summer=1"}));
    // The deleted collection was the chosen one, so the first remaining name, Beach, takes its
    // place.
    EXPECT_EQ(window->ChosenCollection(0), 3);
    EXPECT_GT(viewer.refreshed, 0);

    Choose(0, 1);
    // Summer has members, so the button is off and click() on a disabled button does nothing. No
    // reply is queued because no question is expected.
    window->cmdDeleteCollection[0]->click();
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongCollections WHERE CollectionNumber = 1"), QStringLiteral("1"))
        << "a collection with members stays";
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
}

// ---- Members ----------------------------------------------------------------------------------------

TEST_F(CollectionsTest, RemovingAMemberPutsItBackIntoItsDeck)
{
    Choose(0, 1);
    Pick(window->listItems[0], 102);
    DeckViewerStandIn viewer(false, 1);
    answerer.answers << ui::vbNo;
    window->cmdRemoveItem[0]->click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Are you sure you want to remove this Song from the Collection?"});
    // Unlike the deletion of a collection, this question does not make No the default button.
    EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbYesNo | ui::vbQuestion);
    // Slots gives the members in slot order, which differs from the order in the list. After a No
    // they are unchanged.
    EXPECT_EQ(Slots("SongCollections", 1), QStringLiteral("102,101"));

    answerer.answers << ui::vbYes;
    window->cmdRemoveItem[0]->click();
    EXPECT_EQ(Slots("SongCollections", 1), QStringLiteral("101"));
    // The song keeps its category and loses only its collection. With that it needs a deck row of
    // its own again, which the next line checks.
    EXPECT_EQ(SongRow(102), QStringLiteral("1|0"));
    EXPECT_EQ(SongDeckOf(102), QStringLiteral("1"));
    EXPECT_EQ(Entries(window->listItems[0]), QStringList{"Blue Sky=101"});
    EXPECT_GT(viewer.refreshed, 0);

    // Removing the second and last member as well shows that the delete button follows the number
    // of members without the collection being chosen again.
    Pick(window->listItems[0], 101);
    answerer.answers << ui::vbYes;
    window->cmdRemoveItem[0]->click();
    EXPECT_EQ(window->listItems[0]->count(), 0);
    EXPECT_TRUE(window->cmdDeleteCollection[0]->isEnabled()) << "the last member gone";
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
}

TEST_F(CollectionsTest, RemovingAMemberThatNoLongerExistsEditsNoRow)
{
    Choose(0, 3);
    // A picture of all songs taken before the removal. Compared afterwards, it shows that clearing
    // the slot did not touch a song's row.
    const QString songs = Row("SELECT ItemNumber, CollectionNumber FROM Songs ORDER BY ItemNumber");
    Pick(window->listItems[0], 999);
    answerer.answers << ui::vbYes;
    window->cmdRemoveItem[0]->click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Are you sure you want to remove this Song from the Collection?"})
        << "no message about the missing song";
    EXPECT_EQ(Slots("SongCollections", 3), QString());
    EXPECT_EQ(window->listItems[0]->count(), 0);
    EXPECT_EQ(Row("SELECT ItemNumber, CollectionNumber FROM Songs ORDER BY ItemNumber"), songs);
    // Putting a removed member back into its deck must be skipped for a song without a row, or the
    // deck would gain an entry that points nowhere.
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongDeck WHERE ItemNumber = 999"), QStringLiteral("0"));
}

TEST_F(CollectionsTest, ADoubleClickOpensTheMembersCard)
{
    Choose(0, 1);
    const QListWidget* list = window->listItems[0];
    Pick(window->listItems[0], 101);
    DoubleClick(list);
    // Exactly one card, although the sequence contains two clicks. The check is fatal because
    // cards.back() needs an element.
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards.back()->objectName(), QStringLiteral("frmSong"));
    EXPECT_EQ(cards.back()->shown, 101);
}

// ---- Drops ------------------------------------------------------------------------------------------

struct DropCase {
    const char* name;
    // 0 is the songs tab and 1 the links tab; the number also decides which table the slots are
    // read from afterwards.
    int tab;
    int32_t collection;
    const char* source;
    const char* key;
    // The cart text of sources that carry a cart instead of a list key. Blanks around it and
    // leading zeros are allowed.
    const char* tag;
    const char* box;     // the one box shown; empty for none
    // Comma-separated in slot order. A dropped item is not simply appended: in collection 1 it
    // lands before 102 and 101, while in collection 3 another test finds it after 999.
    const char* members; // the collection's slots afterwards
};

void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

class CollectionDrops : public CollectionsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(CollectionDrops, TakeOrRefuseWhatIsDropped)
{
    const DropCase& c = GetParam();
    // The tab is shown first because the drop goes to the viewport of the list on that page.
    window->SetDisplayTab(c.tab);
    Choose(c.tab, c.collection);
    Drop(window->listItems[size_t(c.tab)]->viewport(), Dragged(c.source, c.key, c.tag));
    // The whole list of boxes is compared, so a second message fails the case as much as a missing
    // one.
    EXPECT_EQ(answerer.BoxTexts(), c.box[0] ? QStringList{QString::fromUtf8(c.box)} : QStringList());
    EXPECT_EQ(Slots(c.tab == 0 ? "SongCollections" : "LinkCollections", c.collection), QString::fromUtf8(c.members));
}

// Keys start with s for a song, l for a link and m or t for a collection, in either case; other
// letters are ignored without a message. Source names are matched without regard to case too.
// S00103 and the cart 00103 both mean song 103, and cart 777 means link 201. Dropping member 101
// again moves it ahead of 102 and does not add it twice. An unknown source does nothing, even with
// a good key and cart.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionDrops,
    ::testing::Values(
        DropCase{"SongByKey", 0, 1, "lvwItems", "s103", "", "", "103,102,101"},
        DropCase{"SongByKeyWithZeros", 0, 1, "treeitems", "S00103", "", "", "103,102,101"},
        DropCase{"SongByCart", 0, 1, "lblPadEntry", "", " 00103 ", "", "103,102,101"},
        DropCase{"LinkByCart", 1, 1, "hditem", "", "777", "", "201"},
        DropCase{"LinkByKey", 1, 1, "lvwitems", "l201", "", "", "201"},
        DropCase{"AlreadyAMember", 0, 1, "lvwitems", "s101", "", "", "101,102"},
        DropCase{"SongOnLinks", 1, 1, "lvwitems", "s103", "", "You cannot add Songs to Link Collections", ""},
        DropCase{"SongCartOnLinks", 1, 1, "lvwhditems", "", "00103", "You cannot add Songs to Link Collections", ""},
        DropCase{"LinkOnSongs", 0, 1, "lvwitems", "l201", "", "You cannot add Links to Song Collections", "102,101"},
        DropCase{"LinkCartOnSongs", 0, 1, "lvwcarts", "", "777", "You cannot add Links to Song Collections", "102,101"},
        DropCase{"Collection", 0, 1, "lvwitems", "m12", "", "You cannot add Collections to other Collections",
                 "102,101"},
        DropCase{"CollectionUpperCase", 0, 1, "treeItems", "T7", "", "You cannot add Collections to other Collections",
                 "102,101"},
        DropCase{"OtherKind", 0, 1, "lvwitems", "x5", "", "", "102,101"},
        DropCase{"NoSelectedEntry", 0, 1, "lvwitems", "", "", "", "102,101"},
        DropCase{"UnknownCart", 0, 1, "hditem", "", "4242", "", "102,101"},
        DropCase{"EmptyCart", 0, 1, "hditem", "", "  ", "", "102,101"},
        DropCase{"UnknownSource", 0, 1, "lvwlog", "s103", "00103", "", "102,101"},
        DropCase{"MissingSong", 0, 1, "lvwitems", "s4711", "", "", "102,101"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(CollectionsTest, AFullCollectionRefusesEveryDrop)
{
    QStringList columns;
    QStringList values;
    // Fills all 50 slots with 5001 to 5050, numbers that have no row in Links. The collection is
    // full because of its slots, whether or not the links exist.
    for (int slot = 1; slot <= 50; ++slot) {
        columns << QStringLiteral("ItemNumber%1").arg(slot);
        values << QString::number(5000 + slot);
    }
    // Uses SQLite's row form of SET, a list of columns and a list of values of equal length, to
    // fill the slots with one statement.
    Exec(QStringLiteral("UPDATE LinkCollections SET (%1) = (%2) WHERE CollectionNumber = 1")
             .arg(columns.join(','), values.join(',')));
    window->SetDisplayTab(1);
    window->LoadCollections(1);
    ASSERT_EQ(window->listItems[1]->count(), 50);
    EXPECT_EQ(window->listItems[1]->item(0)->text(), QStringLiteral("<Link Not Found>"));
    // A song, a valid link and an unknown source all get the same message, so the check for a free
    // slot comes before the checks of kind and source. On a collection with room the first would
    // be refused as a song and the last ignored.
    for (const ItemDrag::Item& item :
         {Dragged("lvwitems", "s103"), Dragged("lvwitems", "l202"), Dragged("anything", "", "")}) {
        Drop(window->listItems[1]->viewport(), item);
        EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("You cannot add any more items to this Collection"));
    }
    // One box for each drop, with no second message about the kind of item.
    EXPECT_EQ(answerer.BoxTexts().size(), 3);
}

// Song 104 belongs to category 2 and collection 1 to category 1. A collection holds songs of its
// own category, so the drop can only succeed by changing the song's category as well.
TEST_F(CollectionsTest, ADropOfAnotherCategoryAsksBeforeMovingTheItem)
{
    Choose(0, 1);
    // One viewer for each of the two categories, because a move changes both decks and both must
    // be told.
    DeckViewerStandIn gold(false, 1);
    DeckViewerStandIn current(false, 2);
    answerer.answers << ui::vbNo;
    Drop(window->listItems[0]->viewport(), Dragged("lvwitems", "s104"));
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().constFirst().prompt,
              QStringLiteral("That Song is not currently in the Gold category so cannot be added to this "
                             "Collection.\n\nDo you want the Song's Category to be automatically changed?"));
    EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbYesNo | ui::vbQuestion);
    EXPECT_EQ(SongRow(104), QStringLiteral("2|0"));
    EXPECT_EQ(Slots("SongCollections", 1), QStringLiteral("102,101"));
    // After No nothing changed, so neither deck is refreshed.
    EXPECT_EQ(gold.refreshed + current.refreshed, 0);

    answerer.answers << ui::vbYes;
    Drop(window->listItems[0]->viewport(), Dragged("lvwitems", "s104"));
    // Category and collection change together, from 2|0 to 1|1.
    EXPECT_EQ(SongRow(104), QStringLiteral("1|1"));
    EXPECT_EQ(Slots("SongCollections", 1), QStringLiteral("104,102,101"));
    // The collection stands in the deck for its members, so the song's own row has to disappear
    // when it joins.
    EXPECT_EQ(SongDeckOf(104), QString()) << "a member is not in the deck itself";
    EXPECT_EQ(Entries(window->listItems[0]), (QStringList{"Blue Sky=101", "Red Sun=102", "Zebra=104"}));
    EXPECT_GT(gold.refreshed, 0);
    EXPECT_GT(current.refreshed, 0);
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
}

TEST_F(CollectionsTest, ADroppedMemberOfAnotherCollectionMovesIntoThisOne)
{
    Choose(0, 3);
    Drop(window->listItems[0]->viewport(), Dragged("lvwitems", "s101"));
    // The song's category already fits collection 3, so it moves without a question.
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(Slots("SongCollections", 3), QStringLiteral("999,101"));
    // The old slot is cleared as part of the drop, which keeps a song from being a member of two
    // collections.
    EXPECT_EQ(Slots("SongCollections", 1), QStringLiteral("102"));
    EXPECT_EQ(SongRow(101), QStringLiteral("1|3"));
}

TEST_F(CollectionsTest, DropsOfAnotherRunOrWithoutAChosenCollectionDoNothing)
{
    Choose(0, 1);
    // Starts from properly encoded data and changes only the run token, so the token is the one
    // possible reason for the refusal.
    QByteArray bytes = ItemDrag::Encode(Dragged("lvwitems", "s103"));
    const QByteArray token = ItemDrag::RunToken();
    const qsizetype at = bytes.indexOf(token);
    // replace() needs a found position, so a layout without the token must stop the test here.
    ASSERT_GE(at, 0);
    // The replacement has the same length, which leaves the rest of the encoded data where it was.
    bytes.replace(at, token.size(), QByteArray(token.size(), '0'));
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(ItemDrag::kMimeType), bytes);
    DropData(window->listItems[0]->viewport(), &foreign);
    // Plain text that looks like a key is ignored too, because it does not come under the drag's
    // own data type.
    QMimeData text;
    text.setText(QStringLiteral("s103"));
    DropData(window->listItems[0]->viewport(), &text);
    EXPECT_EQ(Slots("SongCollections", 1), QStringLiteral("102,101"));

    Exec("DELETE FROM LinkCollections");
    window->LoadCollections(1);
    // The handler is called directly, since the list itself is disabled while the tab has no
    // collections.
    window->listItems_DragDrop(1, Dragged("lvwitems", "l201"));
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(Row("SELECT CollectionNumber FROM Links WHERE ItemNumber = 201"), QStringLiteral("0"));
}

// ---- The run flag -------------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    // The one user action of the case. It may contain checks of its own, as the Flag case does for
    // its tick.
    std::function<void(CollectionsTest&, frmCollections&)> act;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Pick is protected in the fixture, and the actions in the table below are lambdas outside the
// class. The using declaration makes it public so that they can call it.
class WritesWhileRunning : public CollectionsTest, public ::testing::WithParamInterface<WriteCase> {
public:
    using CollectionsTest::Pick;
};

TEST_P(WritesWhileRunning, AreRefusedAndChangeNothing)
{
    // Collection 2 has no members, so its delete button is on and a refusal can only come from the
    // run flag. Group 1 and its artist 1 are chosen so that the group buttons are on too.
    Choose(0, 2);
    window->SelectEntry(2, 1);
    Pick(window->listArtistGroupArtists, 1);
    const QString before = Row("SELECT * FROM SongCollections ORDER BY CollectionNumber") +
                           Row("SELECT * FROM ArtistGroups ORDER BY GroupNumber") +
                           Row("SELECT * FROM Songs ORDER BY ItemNumber") +
                           Row("SELECT ItemNumber FROM ArtistGroupHistory ORDER BY ItemNumber");
    // Set only after the selections and the picture of the tables, so that it affects nothing but
    // the action under test.
    State().SchedulingRunActive = true;
    // Any question would be answered with Yes and any name request with a name. An unchanged
    // database is then due to the refusal and not to a missing answer.
    answerer.defaultAnswer = ui::vbYes;
    answerer.defaultInput = testsupport::Reply(QStringLiteral("New name"));
    GetParam().act(*this, *window);
    // The wait text is the only box, so the confirmation of a delete or a removal is not asked
    // before the refusal.
    EXPECT_EQ(answerer.BoxTexts(), QStringList{collectionstest::kWaitText});
    EXPECT_EQ(Row("SELECT * FROM SongCollections ORDER BY CollectionNumber") +
                  Row("SELECT * FROM ArtistGroups ORDER BY GroupNumber") +
                  Row("SELECT * FROM Songs ORDER BY ItemNumber") +
                  Row("SELECT ItemNumber FROM ArtistGroupHistory ORDER BY ItemNumber"),
              before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WritesWhileRunning,
    ::testing::Values(
        WriteCase{"Flag",
                  [](CollectionsTest&, frmCollections& w) {
                      // Autumn starts ticked and the click itself clears the box. The window has
                      // to restore the tick, or it would show a setting that was not saved.
                      w.chkSearchEntireCollection[0]->click();
                      EXPECT_TRUE(w.chkSearchEntireCollection[0]->isChecked()) << "the tick is put back";
                  }},
        WriteCase{"Rename", [](CollectionsTest&, frmCollections& w) { w.cmdRenameCollection[0]->click(); }},
        WriteCase{"Delete", [](CollectionsTest&, frmCollections& w) { w.cmdDeleteCollection[0]->click(); }},
        WriteCase{"Drop",
                  [](CollectionsTest&, frmCollections& w) {
                      // Song 104 has the category of collection 2, so without the run this drop
                      // would be accepted without a question.
                      ItemDrag::Item item;
                      item.Source = QStringLiteral("lvwitems");
                      item.Key = QStringLiteral("s104");
                      w.listItems_DragDrop(0, item);
                  }},
        WriteCase{"Remove",
                  [](CollectionsTest&, frmCollections& w) {
                      // The collection chosen by the test is empty, so this case changes to one
                      // with members to get an entry that can be removed.
                      w.SelectEntry(0, 1);
                      WritesWhileRunning::Pick(w.listItems[0], 101);
                      w.cmdRemoveItem[0]->click();
                  }},
        WriteCase{"AddGroup", [](CollectionsTest&, frmCollections& w) { w.cmdAddArtistGroup->click(); }},
        WriteCase{"RenameGroup", [](CollectionsTest&, frmCollections& w) { w.cmdRenameArtistGroup->click(); }},
        WriteCase{"DeleteGroup",
                  [](CollectionsTest&, frmCollections& w) {
                      // Group 3 has no artists. For group 1 the delete button is off and the click
                      // would not reach the check at all.
                      w.SelectEntry(2, 3);
                      w.cmdDeleteArtistGroup->click();
                  }},
        WriteCase{"RemoveArtist",
                  [](CollectionsTest&, frmCollections& w) { w.cmdRemoveArtistFromArtistGroup->click(); }}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

struct FailedWriteCase {
    const char* name;
    // Statement that creates a trigger on one table. Its RAISE(ABORT) makes the matching write
    // fail with an error inside SQLite.
    const char* trigger;
    std::function<void(frmCollections&)> act;
    const char* report; // the start of the one report
    // Looks at the controls after the failure: they must still show what the database holds.
    std::function<void(frmCollections&)> check;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedWrites : public CollectionsTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrites, AreReportedOnceAndChangeNoEntry)
{
    const FailedWriteCase& c = GetParam();
    Choose(0, 2);
    window->SelectEntry(2, 1);
    // Created after the selections, just before the tables are recorded and the action runs.
    Exec(QString::fromUtf8(c.trigger));
    const QString before = Row("SELECT * FROM SongCollections ORDER BY CollectionNumber") +
                           Row("SELECT * FROM ArtistGroups ORDER BY GroupNumber");
    answerer.defaultAnswer = ui::vbYes;
    answerer.defaultInput = testsupport::Reply(QStringLiteral("New name"));
    c.act(*window);
    // Confirmation questions are boxes as well, so only those with the wording of a problem report
    // are counted. The full list is printed when the count is wrong.
    QStringList reports;
    for (const QString& box : answerer.BoxTexts())
        if (box.startsWith(QStringLiteral("There was a problem")))
            reports << box;
    ASSERT_EQ(reports.size(), 1) << answerer.BoxTexts().join(" / ").toStdString();
    EXPECT_TRUE(reports.front().startsWith(QString::fromUtf8(c.report))) << reports.front().toStdString();
    EXPECT_EQ(Row("SELECT * FROM SongCollections ORDER BY CollectionNumber") +
                  Row("SELECT * FROM ArtistGroups ORDER BY GroupNumber"),
              before);
    c.check(*window);
}

// Each trigger blocks exactly the kind of write that its action needs. Updates of SongCollections
// serve both the rename and the flag, which differ in their report and in the control that must
// return to its old state.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWrites,
    ::testing::Values(
        FailedWriteCase{
            "Rename", "CREATE TRIGGER refuse BEFORE UPDATE ON SongCollections BEGIN SELECT RAISE(ABORT, 'no'); END",
            [](frmCollections& w) { w.cmdRenameCollection[0]->click(); }, "There was a problem renaming the Collection",
            [](frmCollections& w) { EXPECT_EQ(w.comboCollection[0]->currentText(), QStringLiteral("autumn")); }},
        FailedWriteCase{"Flag",
                        "CREATE TRIGGER refuse BEFORE UPDATE ON SongCollections BEGIN SELECT RAISE(ABORT, 'no'); END",
                        [](frmCollections& w) { w.chkSearchEntireCollection[0]->click(); },
                        "There was a problem saving the Collection's search setting",
                        [](frmCollections& w) { EXPECT_TRUE(w.chkSearchEntireCollection[0]->isChecked()); }},
        FailedWriteCase{
            "Delete", "CREATE TRIGGER refuse BEFORE DELETE ON SongCollections BEGIN SELECT RAISE(ABORT, 'no'); END",
            [](frmCollections& w) { w.cmdDeleteCollection[0]->click(); }, "There was a problem deleting the Collection",
            [](frmCollections& w) { EXPECT_EQ(w.comboCollection[0]->count(), 3); }},
        FailedWriteCase{
            "RenameGroup", "CREATE TRIGGER refuse BEFORE UPDATE ON ArtistGroups BEGIN SELECT RAISE(ABORT, 'no'); END",
            [](frmCollections& w) { w.cmdRenameArtistGroup->click(); }, "There was a problem renaming the Artist Group",
            [](frmCollections& w) { EXPECT_EQ(w.comboArtistGroups->currentText(), QStringLiteral("Rock")); }},
        FailedWriteCase{"AddGroup",
                        "CREATE TRIGGER refuse BEFORE INSERT ON ArtistGroups BEGIN SELECT RAISE(ABORT, 'no'); END",
                        [](frmCollections& w) { w.cmdAddArtistGroup->click(); },
                        "There was a problem Creating the new Artist Group",
                        [](frmCollections& w) {
                            EXPECT_EQ(w.comboArtistGroups->count(), 3);
                            // The failed insert must not move the choice to a group that does not
                            // exist.
                            EXPECT_EQ(w.ChosenGroup(), 1);
                        }}),
    [](const ::testing::TestParamInfo<FailedWriteCase>& info) { return std::string(info.param.name); });

// ---- Artist groups ------------------------------------------------------------------------------------

TEST_F(CollectionsTest, ListsGroupsAndTheirArtistsWithoutRegardToCase)
{
    EXPECT_EQ(Entries(window->comboArtistGroups), (QStringList{"Disco=2", "empty group=3", "Rock=1"}));
    EXPECT_EQ(window->ChosenGroup(), 2);
    // Abba is in two groups, 2 and 1, so the same artist appears under both.
    EXPECT_EQ(Entries(window->listArtistGroupArtists), QStringList{"abba=2"});
    window->SelectEntry(2, 1);
    // The sign < sorts before letters, which puts the placeholder for the missing artist 77 first.
    // It keeps its number like the other entries.
    EXPECT_EQ(Entries(window->listArtistGroupArtists), (QStringList{"<Artist Not Found>=77", "abba=2", "The Band=1"}));
    EXPECT_FALSE(window->cmdDeleteArtistGroup->isEnabled());
    EXPECT_TRUE(window->cmdRenameArtistGroup->isEnabled());
    EXPECT_FALSE(window->cmdRemoveArtistFromArtistGroup->isEnabled());
    window->SelectEntry(2, 3);
    // Group 3 has no artists, and only such a group can be deleted.
    EXPECT_TRUE(window->cmdDeleteArtistGroup->isEnabled());
    window->SetDisplayTab(2);
    testsupport::SaveWindowShot(*window, QStringLiteral("frmCollections.ArtistGroups"));
}

// Names run against the slots: slot 1 holds artist 101, named Artist 099, and slot 50 holds artist
// 150, named Artist 050. A list left in slot order would therefore come out exactly reversed.
TEST_F(CollectionsTest, AFullGroupListsFiftyArtistsInNameOrder)
{
    QStringList assignments;
    for (int slot = 1; slot <= 50; ++slot) {
        // The number in the name is padded to three digits, so that sorting as text and sorting by
        // number agree.
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (?, ?)",
             {100 + slot, QStringLiteral("Artist %1").arg(100 - slot, 3, 10, QLatin1Char('0'))});
        assignments << QStringLiteral("ArtistNumber%1 = %2").arg(slot).arg(100 + slot);
    }
    Exec(QStringLiteral("UPDATE ArtistGroups SET %1 WHERE GroupNumber = 3").arg(assignments.join(',')));
    window->SelectEntry(2, 3);
    ASSERT_EQ(window->listArtistGroupArtists->count(), 50);
    EXPECT_EQ(window->listArtistGroupArtists->item(0)->text(), QStringLiteral("Artist 050"));
    EXPECT_EQ(window->listArtistGroupArtists->item(49)->text(), QStringLiteral("Artist 099"));
}

TEST_F(CollectionsTest, NoGroupsLeaveOnlyAdd)
{
    // Removes the groups behind the window, so the reload on the next line is what brings the
    // controls into the empty state.
    Exec("DELETE FROM ArtistGroups");
    window->LoadArtistGroups();
    EXPECT_EQ(window->comboArtistGroups->count(), 0);
    EXPECT_FALSE(window->cmdRenameArtistGroup->isEnabled());
    EXPECT_FALSE(window->cmdDeleteArtistGroup->isEnabled());
    EXPECT_FALSE(window->listArtistGroupArtists->isEnabled());
    EXPECT_TRUE(window->cmdAddArtistGroup->isEnabled());
}

struct GroupNameCase {
    const char* name;
    const char* typed;
};

void PrintTo(const GroupNameCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adding is tested apart from renaming because a new row must also be found again and chosen, even
// when its name is not unique.
class GroupAdds : public CollectionsTest, public ::testing::WithParamInterface<GroupNameCase> {};

TEST_P(GroupAdds, StoreTheNameAsTypedAndChooseTheNewGroup)
{
    answerer.inputs << testsupport::Reply(QString::fromUtf8(GetParam().typed));
    window->cmdAddArtistGroup->click();
    // value(0) gives an empty record when no dialog was asked for, so the checks below fail
    // normally instead of reading past the end.
    const testsupport::AskedDialog asked = answerer.Asked(QStringLiteral("InputBox")).value(0);
    EXPECT_EQ(asked.prompt, QStringLiteral("What do you want to call the new Artist Group?"));
    EXPECT_EQ(asked.title, QStringLiteral("Add Artist Group"));
    EXPECT_EQ(asked.given, QString());
    // Groups 1 to 3 exist, so the new one gets 4. In the Namesake case group 1 is also called
    // Rock, and a choice made by name could land there.
    EXPECT_EQ(window->ChosenGroup(), 4) << "the new group, not a namesake";
    // Soul gives 4|4, the empty name 4|0 and Rock with a blank on each side 4|6, so nothing is
    // trimmed.
    EXPECT_EQ(Row("SELECT GroupNumber, length(GroupName) FROM ArtistGroups WHERE GroupNumber = 4"),
              QStringLiteral("4|%1").arg(QString::fromUtf8(GetParam().typed).size()));
    EXPECT_EQ(window->listArtistGroupArtists->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupAdds,
                         ::testing::Values(GroupNameCase{"Plain", "Soul"}, GroupNameCase{"Empty", ""},
                                           GroupNameCase{"Namesake", "Rock"}, GroupNameCase{"Blanks", " Rock "}),
                         [](const ::testing::TestParamInfo<GroupNameCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CollectionsTest, CancellingTheNewGroupsNameAddsNothing)
{
    // Chooses a group other than the first, so that a reload which lost the choice would show at
    // the end.
    window->SelectEntry(2, 1);
    answerer.inputs << testsupport::Reply::Cancel();
    window->cmdAddArtistGroup->click();
    EXPECT_EQ(answerer.InputPrompts(), QStringList{"What do you want to call the new Artist Group?"});
    EXPECT_EQ(Row("SELECT COUNT(*) FROM ArtistGroups"), QStringLiteral("3"));
    EXPECT_EQ(window->comboArtistGroups->count(), 3);
    EXPECT_EQ(window->ChosenGroup(), 1);
}

TEST_F(CollectionsTest, RenamingAGroupStoresTheTextAsTypedAndCancelChangesNothing)
{
    window->SelectEntry(2, 1);
    // Two replies for two clicks, used in this order: the first click is cancelled, the second
    // renames.
    answerer.inputs << testsupport::Reply::Cancel() << testsupport::Reply(QStringLiteral(" Metal "));
    window->cmdRenameArtistGroup->click();
    EXPECT_EQ(window->comboArtistGroups->currentText(), QStringLiteral("Rock"));
    window->cmdRenameArtistGroup->click();
    const QList<testsupport::AskedDialog> asked = answerer.Asked(QStringLiteral("InputBox"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].prompt, QStringLiteral("Enter the name that you want to rename this Artist Group to"));
    EXPECT_EQ(asked[1].title, QStringLiteral("Rename Artist Group"));
    EXPECT_EQ(asked[1].given, QStringLiteral("Rock"));
    EXPECT_EQ(window->comboArtistGroups->currentText(), QStringLiteral(" Metal "));
    // Metal with one blank on each side has 7 characters.
    EXPECT_EQ(Row("SELECT length(GroupName) FROM ArtistGroups WHERE GroupNumber = 1"), QStringLiteral("7"));
    EXPECT_EQ(window->listArtistGroupArtists->count(), 3) << "the artist list is not rebuilt";
}

TEST_F(CollectionsTest, DeletingAGroupDeletesItsHistoryWithIt)
{
    window->SelectEntry(2, 3);
    // The first click gets No and the second Yes, so the same selection is tested both ways.
    answerer.answers << ui::vbNo << ui::vbYes;
    window->cmdDeleteArtistGroup->click();
    EXPECT_EQ(Row("SELECT COUNT(*) FROM ArtistGroups WHERE GroupNumber = 3"), QStringLiteral("1"));
    window->cmdDeleteArtistGroup->click();
    EXPECT_EQ(answerer.BoxTexts().value(1),
              QStringLiteral("Are you sure you want to completely delete this Artist Group?"));
    EXPECT_EQ(answerer.Boxes().value(1).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(Row("SELECT COUNT(*) FROM ArtistGroups WHERE GroupNumber = 3"), QStringLiteral("0"));
    // Group 3's history rows are gone with it, and the entry of group 2 stays.
    EXPECT_EQ(Rows("SELECT ItemNumber FROM ArtistGroupHistory ORDER BY ItemNumber"), QStringList{"2"});
    EXPECT_EQ(Entries(window->comboArtistGroups), (QStringList{"Disco=2", "Rock=1"}));
    EXPECT_EQ(window->ChosenGroup(), 2) << "the first in name order";
    EXPECT_EQ(Row("SELECT ArtistNumber, ArtistGroupNumber1, ArtistGroupNumber2 FROM Artists ORDER BY ArtistNumber"),
              QStringLiteral("1|1|0;2|1|2;3|0|0"))
        << "no artist is touched";
}

// The trigger refuses the second table involved. The group row must survive as well, so both
// deletions have to belong to one transaction, whichever runs first.
TEST_F(CollectionsTest, AFailedGroupDeleteKeepsTheGroupAndItsHistory)
{
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON ArtistGroupHistory BEGIN SELECT RAISE(ABORT, 'refused'); END");
    window->SelectEntry(2, 3);
    answerer.answers << ui::vbYes;
    window->cmdDeleteArtistGroup->click();
    // The question and then the report; the fatal check covers the at(1) below.
    ASSERT_EQ(answerer.BoxTexts().size(), 2);
    EXPECT_TRUE(answerer.BoxTexts().at(1).startsWith(QStringLiteral("There was a problem deleting the Artist Group")));
    EXPECT_EQ(Row("SELECT COUNT(*) FROM ArtistGroups WHERE GroupNumber = 3"), QStringLiteral("1"));
    // Both history rows of the group are still there.
    EXPECT_EQ(Row("SELECT COUNT(*) FROM ArtistGroupHistory WHERE ItemNumber = 3"), QStringLiteral("2"));
    EXPECT_EQ(window->ChosenGroup(), 3);
}

TEST_F(CollectionsTest, RemovingAnArtistClearsBothSides)
{
    // Gives artist 2 a second slot in the group, and the artist a second field naming group 1. One
    // removal must then clear all four places and not just the first match on each side.
    Exec("UPDATE ArtistGroups SET ArtistNumber20 = 2 WHERE GroupNumber = 1");
    Exec("UPDATE Artists SET ArtistGroupNumber4 = 1 WHERE ArtistNumber = 2");
    window->SelectEntry(2, 1);
    Pick(window->listArtistGroupArtists, 2);
    answerer.answers << ui::vbNo << ui::vbYes;
    window->cmdRemoveArtistFromArtistGroup->click();
    // The two existing artists, the missing one and the second copy of abba; after No all four
    // entries remain.
    EXPECT_EQ(window->listArtistGroupArtists->count(), 4);
    window->cmdRemoveArtistFromArtistGroup->click();
    EXPECT_EQ(answerer.BoxTexts(), (QStringList{"Are you sure you want to remove this Artist from this Group?",
                                                "Are you sure you want to remove this Artist from this Group?"}));
    // Both fields that named group 1 are cleared, while the membership of group 2 stays in its own
    // field.
    EXPECT_EQ(Row("SELECT ArtistGroupNumber1, ArtistGroupNumber2, ArtistGroupNumber4 FROM Artists WHERE "
                  "ArtistNumber = 2"),
              QStringLiteral("0|2|0"));
    // Slots are emptied in place: 1 and 77 keep their positions and nothing moves up.
    EXPECT_EQ(Row("SELECT ArtistNumber1, ArtistNumber4, ArtistNumber9, ArtistNumber20 FROM ArtistGroups WHERE "
                  "GroupNumber = 1"),
              QStringLiteral("1|0|77|0"));
    EXPECT_EQ(Entries(window->listArtistGroupArtists), (QStringList{"<Artist Not Found>=77", "The Band=1"}));

    // An artist who no longer exists: only the group's slot changes.
    Pick(window->listArtistGroupArtists, 77);
    answerer.answers << ui::vbYes;
    window->cmdRemoveArtistFromArtistGroup->click();
    EXPECT_EQ(Row("SELECT ArtistNumber9 FROM ArtistGroups WHERE GroupNumber = 1"), QStringLiteral("0"));
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
}

TEST_F(CollectionsTest, AFailedRemovalKeepsBothSidesAndTheEntry)
{
    // Blocks only the group's side. If the artist's row were written outside the transaction, it
    // would lose the group while the group still listed the artist.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON ArtistGroups BEGIN SELECT RAISE(ABORT, 'refused'); END");
    window->SelectEntry(2, 1);
    Pick(window->listArtistGroupArtists, 1);
    answerer.answers << ui::vbYes;
    window->cmdRemoveArtistFromArtistGroup->click();
    ASSERT_EQ(answerer.BoxTexts().size(), 2);
    EXPECT_TRUE(answerer.BoxTexts().at(1).startsWith(
        QStringLiteral("There was a problem removing the Artist from the Artist Group")));
    EXPECT_EQ(Row("SELECT ArtistGroupNumber1 FROM Artists WHERE ArtistNumber = 1"), QStringLiteral("1"))
        << "the artist's side rolled back";
    EXPECT_EQ(Row("SELECT ArtistNumber1 FROM ArtistGroups WHERE GroupNumber = 1"), QStringLiteral("1"));
    // The entry stays in the list because the removal did not happen.
    EXPECT_EQ(window->listArtistGroupArtists->count(), 3);
}

TEST_F(CollectionsTest, ADoubleClickOpensTheArtistInTheInformationBrowser)
{
    BrowserStandIn browser;
    QStringList opened;
    // Stands in for the program's way of opening a window: it notes the name and shows the
    // browser, which the window can then ask for the artist.
    MainWindow::Services().SingleWindow = [&](const QString& name) {
        opened << name;
        browser.show();
    };
    ShowTab(2);
    window->SelectEntry(2, 1);
    // Artist 77 has no row, so this also shows that the browser is opened by number without
    // looking the artist up first.
    Pick(window->listArtistGroupArtists, 77);
    const QListWidget* list = window->listArtistGroupArtists;
    DoubleClick(list);
    EXPECT_EQ(opened, QStringList{"frmSVInformationBrowser"});
    // The key is the letter a followed by the artist's number.
    EXPECT_EQ(browser.nodes, QStringList{"ArtistNames/a77"});
    // The function refers to local variables of this test, so it must not stay in the shared
    // services after they are gone.
    MainWindow::Services().SingleWindow = nullptr;
}

TEST_F(CollectionsTest, AReloadOfTheGroupsKeepsTheChosenGroup)
{
    window->SelectEntry(2, 1);
    // Blues sorts before Disco and moves Rock down one place, so the choice can survive only by
    // number.
    Exec("INSERT INTO ArtistGroups (GroupNumber, GroupName) VALUES (8, 'Blues')");
    // Called through the interface, the way in for callers that do not know the window's class.
    static_cast<iCollectionsWindow*>(window.get())->LoadArtistGroups();
    EXPECT_EQ(window->ChosenGroup(), 1);
    EXPECT_EQ(window->comboArtistGroups->count(), 4);
}

TEST_F(CollectionsTest, WithoutAnOpenDatabaseTheWindowOpensEmptyAndDoesNothing)
{
    // The window below is built without a database of its own, so the test means something only
    // while the program has none open either.
    ASSERT_EQ(ProgramDatabase(), nullptr);
    frmCollections empty;
    const QStringList boxes = answerer.BoxTexts();
    // One report for the whole opening, not one for each of the three tabs.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("There was a problem in the Collections window")));
    EXPECT_EQ(empty.comboCollection[0]->count(), 0);
    EXPECT_EQ(empty.comboArtistGroups->count(), 0);
    // A reply is ready, so if the button got as far as asking for a name, it could go on to add a
    // group.
    answerer.inputs << testsupport::Reply(QStringLiteral("Soul"));
    empty.cmdAddArtistGroup->click();
    empty.listItems_DragDrop(0, Dragged("lvwitems", "s103"));
    // Still only the report from the opening: later actions stay silent.
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    // The fixture's own database is open all the time and must not be used as a substitute.
    EXPECT_EQ(Row("SELECT COUNT(*) FROM ArtistGroups"), QStringLiteral("3"));
}

// ---- The lent menu, keys and openers ------------------------------------------------------------------

TEST_F(CollectionsTest, ARightClickLendsTheEditMenuWhoseItemsOpenAndRemove)
{
    // Plays the part of the program's shared edit menu, which the window borrows for a right click
    // and whose items it switches on or off.
    QMenu menu;
    for (const char* name : {"mnuPopupEditEdit", "mnuPopupEditCopy", "mnuPopupEditSetDefault", "mnuPopupEditDelete"}) {
        QAction* action = menu.addAction(QString::fromLatin1(name));
        // The items are looked up by object name, here and in the helper below.
        action->setObjectName(QString::fromLatin1(name));
    }
    auto item = [&](const char* name) { return menu.findChild<QAction*>(QString::fromLatin1(name)); };
    // The window is the context object, so the connections end with it.
    QObject::connect(item("mnuPopupEditEdit"), &QAction::triggered, window.get(), [&] { window->EditItem(); });
    QObject::connect(item("mnuPopupEditDelete"), &QAction::triggered, window.get(), [&] { window->Deleteitem(); });
    // Answers only to the one menu name; a request under another name gets no menu and the checks
    // below would fail.
    MainWindow::Services().PopupMenu = [&](const QString& name) {
        return name == QStringLiteral("mnuPopupEdit") ? &menu : nullptr;
    };
    ShowTab(1);
    // Slot 5 with empty slots before it: the list has to skip gaps and not stop at the first empty
    // slot.
    Exec("UPDATE LinkCollections SET ItemNumber5 = 201 WHERE CollectionNumber = 1");
    window->LoadCollections(1);
    QListWidget* list = window->listItems[1];
    // No entry was picked beforehand. The right click itself has to make the entry under the mouse
    // current, because opening and removing work on the current entry.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(0)).center());
    QApplication::processEvents();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(item("mnuPopupEditEdit")->isEnabled());
    EXPECT_TRUE(item("mnuPopupEditDelete")->isEnabled());
    EXPECT_FALSE(item("mnuPopupEditCopy")->isEnabled());
    EXPECT_FALSE(item("mnuPopupEditSetDefault")->isEnabled());
    // Edit is the default action of the menu, matching what a double click does.
    EXPECT_EQ(menu.defaultAction(), item("mnuPopupEditEdit"));
    item("mnuPopupEditEdit")->trigger();
    menu.hide();
    // On the links tab the same action opens the link card instead of the song card.
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards.back()->objectName(), QStringLiteral("frmLink"));
    EXPECT_EQ(cards.back()->shown, 201);

    answerer.answers << ui::vbYes;
    item("mnuPopupEditDelete")->trigger();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Are you sure you want to remove this Link from the Collection?"});
    EXPECT_EQ(Slots("LinkCollections", 1), QString());
    // The removed link gets its deck row back, as a removed song does.
    EXPECT_EQ(Row("SELECT Category FROM LinkDeck WHERE ItemNumber = 201"), QStringLiteral("1"));

    // Below the entries nothing is chosen: both items are off.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(5, list->viewport()->height() - 5));
    EXPECT_FALSE(item("mnuPopupEditEdit")->isEnabled());
    EXPECT_FALSE(item("mnuPopupEditDelete")->isEnabled());
    menu.hide();
    // The function hands out a menu that lives only in this test, so it is taken out of the
    // services before the menu goes.
    MainWindow::Services().PopupMenu = nullptr;
}

TEST_F(CollectionsTest, EscClosesTheWindowFromAnyControl)
{
    for (int tab = 0; tab < 3; ++tab) {
        // A separate window for each round, because Esc closes it. The unique_ptr still owns the
        // closed window, so it can be examined afterwards.
        auto other = std::make_unique<frmCollections>(nullptr, db.get());
        other->show();
        other->activateWindow();
        QApplication::processEvents();
        other->SetDisplayTab(tab);
        // The two branches are pointers of different classes, so both are cast to QWidget for the
        // conditional expression.
        QWidget* control = tab == 2 ? static_cast<QWidget*>(other->comboArtistGroups)
                                    : static_cast<QWidget*>(other->listItems[size_t(tab)]);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(other->isVisible()) << tab;
        // Closing must also take the window off the program's list of open windows, or others
        // could still reach it there.
        EXPECT_FALSE(State().Windows.Contains(static_cast<iCollectionsWindow*>(other.get())));
    }
}

TEST_F(CollectionsTest, TheOpenersOpenANewWindowOnTheirEntry)
{
    // Only noted here, not owned: WA_DeleteOnClose makes each window delete itself when it is
    // closed.
    std::vector<frmCollections*> made;
    MainWindow::Services().WindowMakers[QStringLiteral("frmCollections")] = [&] {
        made.push_back(new frmCollections(nullptr, db.get()));
        made.back()->setAttribute(Qt::WA_DeleteOnClose);
        return static_cast<QWidget*>(made.back());
    };
    int32_t number = 3;
    Sonavel_FN::OpenSongCollection(number);
    number = 1;
    Sonavel_FN::OpenLinkCollection(number);
    Sonavel_FN::OpenArtistGroup(1);
    // 0 stands for no collection, so this call must not open a window. Four calls therefore leave
    // three windows.
    number = 0;
    Sonavel_FN::OpenSongCollection(number);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->SelectedTab(), 0);
    // The openers choose by number: entry 3 is Beach, not the first in name order.
    EXPECT_EQ(made[0]->ChosenCollection(0), 3);
    EXPECT_EQ(made[1]->SelectedTab(), 1);
    EXPECT_EQ(made[1]->ChosenCollection(1), 1);
    EXPECT_EQ(made[2]->SelectedTab(), 2);
    EXPECT_EQ(made[2]->ChosenGroup(), 1);
    EXPECT_EQ(Entries(made[2]->listArtistGroupArtists).size(), 3);
    for (frmCollections* w : made)
        w->CloseWindow();
    QApplication::processEvents();
    // The maker refers to the local vector, so it must be gone before this test returns.
    MainWindow::Services().WindowMakers.erase(QStringLiteral("frmCollections"));
}

TEST_F(CollectionsTest, TheAddButtonMakesACollectionThroughTheDialogAndChoosesIt)
{
    // The click does not return while the dialog is open, so the second function fills in and
    // closes the dialog from within that time.
    WithModal([&] { window->cmdAddCollection[0]->click(); },
              [&](QWidget* modal) {
                  auto* name = modal->findChild<QLineEdit*>(QStringLiteral("txtCollectionName"));
                  ASSERT_NE(name, nullptr);
                  name->setText(QStringLiteral("Winter"));
                  modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
              });
    EXPECT_EQ(window->comboCollection[0]->currentText(), QStringLiteral("Winter"));
    EXPECT_EQ(window->listItems[0]->count(), 0);
    // The test sets only the name, so Gold is the category that the dialog offered by itself.
    EXPECT_EQ(window->lblCategory[0]->text(), QStringLiteral("Gold"));
    // The new collection has number 4 and enters the deck of its category as -4.
    EXPECT_EQ(Row("SELECT Category FROM SongDeck WHERE ItemNumber = -4"), QStringLiteral("1"));

    // Cancel is tried on the links tab, where the one existing collection must remain the only
    // entry.
    WithModal([&] { window->cmdAddCollection[1]->click(); },
              [&](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
    EXPECT_EQ(window->comboCollection[1]->count(), 1);
}

} // namespace
