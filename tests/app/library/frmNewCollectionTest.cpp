// The New Collection dialog on a small station: the categories of each kind, OK's refusals, the
// stored row and its deck entry (read back with sqlite3), a failed store leaving nothing, the run
// flag, Cancel and the close box, and the reload of every open Collections window.

#include "CollectionsTestSupport.h"

#include "app/library/frmCollections.h"
#include "app/library/frmNewCollection.h"
#include "tests/support/WindowShots.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using collectionstest::CollectionsStation;

// Common ground for the plain and the parameterised tests below: it builds the dialog for one kind
// and reads back what was stored, in a form that compares as one string.
class NewCollectionTest : public CollectionsStation {
protected:
    // The dialog has no parent, so the returned pointer is its sole owner. SetIsLink fills the
    // category list for the kind, so the dialog is handed out ready for a name and OK, without
    // being shown.
    std::unique_ptr<frmNewCollection> Dialog(bool link)
    {
        auto dialog = std::make_unique<frmNewCollection>(nullptr, db.get());
        dialog->SetIsLink(link);
        return dialog;
    }
    // Pairs each visible name with the number behind it, as in "Gold=1", so a right name over a
    // wrong number is caught too.
    static QStringList Entries(const QComboBox* combo)
    {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << QStringLiteral("%1=%2").arg(combo->itemText(i)).arg(combo->itemData(i).toInt());
        return entries;
    }
    // The name is represented by its length, since the sqlite3 tool cannot compare that column. A
    // collection 4 named Winter, in category 2 with the box ticked, reads "4|2|1|6".
    QString CollectionRow(const QString& table, int32_t number) const
    {
        return Row(QStringLiteral("SELECT CollectionNumber, Category, Flags, length(CollectionName) FROM %1 WHERE "
                                  "CollectionNumber = %2")
                       .arg(table)
                       .arg(number));
    }
    // A deck holds collections under their negated number, which keeps them apart from songs in
    // the same column: collection 7 is looked up as ItemNumber -7.
    QString DeckRow(const QString& deck, int32_t number) const
    {
        return Row(QStringLiteral("SELECT Category FROM %1 WHERE ItemNumber = %2").arg(deck).arg(-number));
    }
};

TEST_F(NewCollectionTest, ListsTheCategoriesOfItsKindInNumberOrder)
{
    auto dialog = Dialog(false);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Collection"));
    EXPECT_EQ(dialog->lblCategoryDesc->text(), QStringLiteral("Song Category:"));
    EXPECT_EQ(Entries(dialog->comboCategory), (QStringList{"Gold=1", "Current=2"})) << "a blank name is no category";
    EXPECT_EQ(dialog->comboCategory->currentIndex(), 0);
    EXPECT_EQ(dialog->chkSearchEntireCollection->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog->txtCollectionName->maxLength(), 200);

    dialog->show();
    dialog->txtCollectionName->setText(QStringLiteral("Summer Hits"));
    QApplication::processEvents();
    testsupport::SaveWindowShot(*dialog, QStringLiteral("frmNewCollection"));

    // The same dialog is switched to the other kind, so the song categories must be replaced and
    // not added to.
    dialog->SetIsLink(true);
    EXPECT_TRUE(dialog->IsLink());
    EXPECT_EQ(dialog->lblCategoryDesc->text(), QStringLiteral("Link Category:"));
    EXPECT_EQ(Entries(dialog->comboCategory), (QStringList{"Jingles=1", "Promos=4"}));
    dialog->ChooseCategory(4);
    EXPECT_EQ(dialog->comboCategory->currentData().toInt(), 4);
    // Link category 9 does not exist. The call must leave category 4 chosen and not clear the box.
    dialog->ChooseCategory(9);
    EXPECT_EQ(dialog->comboCategory->currentData().toInt(), 4) << "no such entry keeps the choice";
    // The kind is already link here, so this shows that setting the same value again still refills
    // the list and drops the earlier choice.
    dialog->SetIsLink(true);
    EXPECT_EQ(dialog->comboCategory->currentIndex(), 0) << "each setting chooses the first entry again";
}

// One refused entry. typed goes into the name box and left is what must stand there afterwards;
// the two differ where OK trims the blanks, as with " Later " and "Later".
struct RefusalCase {
    const char* name;
    bool link;
    const char* typed;
    // Empties the category table of the case's kind before the dialog is built, so that there is
    // nothing to select.
    bool noCategories;
    const char* box;
    const char* left; // the name box afterwards
};

// googletest finds this overload by the argument's type and prints the case's name in messages,
// where it would otherwise print the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the fixture's helpers with googletest's parameter access; the body of the test is then run
// once for each case listed below it.
class NewCollectionRefusals : public NewCollectionTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NewCollectionRefusals, RefusesAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    if (c.noCategories) {
        // Only the table of the kind under test is emptied. The database object keeps its own copy
        // of the categories, so it has to read them again before the dialog is made, or the old
        // entries would still be offered.
        Exec(c.link ? "DELETE FROM LinkCategories" : "DELETE FROM SongCategories");
        db->ReadCatsTypesStyles();
    }
    // The row counts of both kinds and both decks go into one string, so a row written to the
    // wrong kind's table would be noticed as well.
    const QString before = Row("SELECT COUNT(*) FROM SongCollections") + Row("SELECT COUNT(*) FROM LinkCollections") +
                           Row("SELECT COUNT(*) FROM SongDeck") + Row("SELECT COUNT(*) FROM LinkDeck");
    auto dialog = Dialog(c.link);
    dialog->show();
    dialog->txtCollectionName->setText(QString::fromUtf8(c.typed));
    dialog->cmdOK->click();
    // Comparing the whole list demands exactly one box, so a second message after the first fails
    // the case.
    EXPECT_EQ(answerer.BoxTexts(), QStringList{QString::fromUtf8(c.box)});
    // constFirst() on an empty list is undefined, so the test has to stop here if no box came up.
    ASSERT_FALSE(answerer.Boxes().isEmpty());
    EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbExclamation | ui::vbOKOnly);
    EXPECT_EQ(dialog->txtCollectionName->text(), QString::fromUtf8(c.left));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open with what was entered";
    // Zero stands for no collection made; callers of the dialog get this number as its result.
    EXPECT_EQ(dialog->CollectionNumber, 0);
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongCollections") + Row("SELECT COUNT(*) FROM LinkCollections") +
                  Row("SELECT COUNT(*) FROM SongDeck") + Row("SELECT COUNT(*) FROM LinkDeck"),
              before);
}

// The station already has a song collection Summer and a link collection Idents. " SUMMER " and
// "idents" are refused as duplicates, which shows that blanks around the name and the case of its
// letters do not make it a new one. In NoCategory the name box is trimmed even though the refusal
// is about the category.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewCollectionRefusals,
    ::testing::Values(RefusalCase{"Blanks", false, "   ", false, "You must enter a Collection Name", ""},
                      RefusalCase{"Empty", true, "", false, "You must enter a Collection Name", ""},
                      RefusalCase{"NoCategory", false, " Later ", true, "You must select a Category", "Later"},
                      RefusalCase{"NoLinkCategory", true, "Later", true, "You must select a Category", "Later"},
                      RefusalCase{"SongNameInOtherCase", false, " SUMMER ", false,
                                  "You already have a Song Collection with that title", "SUMMER"},
                      RefusalCase{"LinkName", true, "idents", false,
                                  "You already have a Link Collection with that title", "idents"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// One accepted entry. flags is the stored value expected for ticked: 1 with the box ticked, 0
// without.
struct StoreCase {
    const char* name;
    bool link;
    const char* typed;
    int32_t category;
    bool ticked;
    int32_t flags;
};

void PrintTo(const StoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class NewCollectionStores : public NewCollectionTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(NewCollectionStores, StoresTheRowAndItsDeckEntry)
{
    const StoreCase& c = GetParam();
    auto dialog = Dialog(c.link);
    dialog->show();
    dialog->txtCollectionName->setText(QString::fromUtf8(c.typed));
    // The category is chosen by its number, not by its place in the list: link category 4 is the
    // second entry.
    dialog->ChooseCategory(c.category);
    dialog->chkSearchEntireCollection->setChecked(c.ticked);
    dialog->cmdOK->click();
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join(" / ").toStdString();
    // The queries below all look for this number, so without one there is nothing to go on with.
    ASSERT_GT(dialog->CollectionNumber, 0);
    EXPECT_FALSE(dialog->isVisible());
    const int32_t number = dialog->CollectionNumber;
    const QString table = c.link ? QStringLiteral("LinkCollections") : QStringLiteral("SongCollections");
    const QString trimmed = QString::fromUtf8(c.typed).trimmed();
    // For SongTicked, "  Winter  " is trimmed to 6 characters, so the row must read as its number
    // followed by "|2|1|6".
    EXPECT_EQ(CollectionRow(table, number),
              QStringLiteral("%1|%2|%3|%4").arg(number).arg(c.category).arg(c.flags).arg(trimmed.size()));
    EXPECT_EQ(Slots(table, number), QString()) << "a new collection has no members";
    EXPECT_EQ(DeckRow(c.link ? QStringLiteral("LinkDeck") : QStringLiteral("SongDeck"), number),
              QString::number(c.category));
    // The name as stored, read through the program's engine (the tool cannot compare the column).
    EXPECT_EQ(db->SVDatabase
                  ->OpenSnapshot(QStringLiteral("SELECT CollectionName FROM %1 WHERE CollectionNumber = ?").arg(table),
                                 {number})
                  ->Value(0)
                  .toString(),
              trimmed);
    // The file must still pass its integrity check after being written through the program's
    // engine.
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
}

// Names need to be unique within one kind only: Summer is taken among the songs and accepted as a
// link. LongestName has 85 + 85 + 30 = 200 characters, exactly what the name box allows, and must
// be stored without loss.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewCollectionStores,
    ::testing::Values(StoreCase{"SongTicked", false, "  Winter  ", 2, true, 1},
                      StoreCase{"SongUnticked", false, "Spring", 1, false, 0},
                      StoreCase{"LinkNamedLikeASongCollection", true, "Summer", 4, false, 0},
                      StoreCase{"LinkTicked", true, "Beds", 1, true, 1},
                      StoreCase{"LongestName", false,
                                "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345"
                                "6789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
                                "123456789012345678901234567890",
                                1, false, 0}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST_F(NewCollectionTest, TheNameBoxTakesNoMoreThanTwoHundredCharacters)
{
    auto dialog = Dialog(false);
    dialog->show();
    dialog->txtCollectionName->setFocus();
    // Of the 205 typed characters the last five find no room and are dropped.
    QTest::keyClicks(dialog->txtCollectionName, QString(205, QLatin1Char('x')));
    EXPECT_EQ(dialog->txtCollectionName->text().size(), 200);
}

TEST_F(NewCollectionTest, PutsTheCollectionAtARandomPlaceInItsDeck)
{
    // A deck of twenty songs, positions 5 to 100: the new entries do not all go to the end.
    Exec("DELETE FROM SongDeck WHERE Category = 2");
    // Twenty rows, with item numbers 1005 to 1100. These are positive, so they cannot be mistaken
    // for a collection's negative entry.
    for (int position = 5; position <= 100; position += 5)
        Exec("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (2, ?, ?)", {position, 1000 + position});
    QStringList positions;
    for (int n = 0; n < 6; ++n) {
        auto dialog = Dialog(false);
        dialog->txtCollectionName->setText(QStringLiteral("Random %1").arg(n));
        dialog->ChooseCategory(2);
        dialog->cmdOK->click();
        ASSERT_GT(dialog->CollectionNumber, 0);
        // The position is read straight after each store, before the next collection goes into the
        // same deck.
        positions << Row(
            QStringLiteral("SELECT Position FROM SongDeck WHERE ItemNumber = %1").arg(-dialog->CollectionNumber));
    }
    // A single entry placed before the last song, at 100, is enough. A random place may also be
    // the end, so the test does not ask it of all six.
    int inside = 0;
    for (const QString& position : positions)
        if (position.toInt() < 100)
            ++inside;
    EXPECT_GT(inside, 0) << positions.join(",").toStdString();
}

TEST_F(NewCollectionTest, RefusesWhileASchedulingRunIsActive)
{
    auto dialog = Dialog(false);
    dialog->show();
    dialog->txtCollectionName->setText(QStringLiteral("Winter"));
    // The dialog is already open when the run starts, so the flag has to be looked at when OK is
    // pressed and not just on opening.
    State().SchedulingRunActive = true;
    dialog->cmdOK->click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{collectionstest::kWaitText});
    EXPECT_EQ(dialog->CollectionNumber, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongCollections"), QStringLiteral("3"));
    // The same dialog is used again: the refusal must leave it able to store the name once the run
    // is over.
    State().SchedulingRunActive = false;
    dialog->cmdOK->click();
    EXPECT_GT(dialog->CollectionNumber, 0);
}

// trigger is SQL that makes one of the two inserts fail. box holds just the beginning of the
// message, so that what follows it is left open.
struct FailureCase {
    const char* name;
    const char* trigger;
    const char* box; // the start of the one box
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class NewCollectionFailures : public NewCollectionTest, public ::testing::WithParamInterface<FailureCase> {};

// A new collection needs a row and a deck entry. Whichever of the two inserts fails, neither may
// remain, and the dialog stays open without a number.
TEST_P(NewCollectionFailures, AFailedStoreIsReportedOnceAndLeavesNothing)
{
    const FailureCase& c = GetParam();
    Exec(QString::fromUtf8(c.trigger));
    const QString decks = Row("SELECT COUNT(*) FROM SongDeck");
    auto dialog = Dialog(false);
    dialog->show();
    dialog->txtCollectionName->setText(QStringLiteral("Winter"));
    dialog->cmdOK->click();
    const QStringList boxes = answerer.BoxTexts();
    // Stops here unless there is exactly one box, because front() below needs an entry to read.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    EXPECT_TRUE(boxes.front().startsWith(QString::fromUtf8(c.box))) << boxes.front().toStdString();
    EXPECT_EQ(dialog->CollectionNumber, 0);
    EXPECT_TRUE(dialog->isVisible());
    // The station starts with collections 1 to 3, so a number above 3 could come only from the
    // failed attempt.
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongCollections WHERE CollectionNumber > 3"), QStringLiteral("0"));
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongDeck"), decks);
    EXPECT_EQ(Integrity(), QStringLiteral("ok"));
    // Leaving the dialog after the failure must still report that nothing was made.
    dialog->reject();
    EXPECT_EQ(dialog->CollectionNumber, 0);
}

// RAISE(ABORT) undoes the failing statement but leaves an open transaction, and the rows written
// earlier in it, in place. A collection row stored before the refused deck entry is therefore not
// removed by SQLite's abort alone; the program has to take it back.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewCollectionFailures,
    ::testing::Values(FailureCase{"Deck",
                                  "CREATE TRIGGER refuse BEFORE INSERT ON SongDeck BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END",
                                  "There was a problem adding the new Collection to its deck"},
                      FailureCase{"Row",
                                  "CREATE TRIGGER refuse BEFORE INSERT ON SongCollections BEGIN SELECT "
                                  "RAISE(ABORT, 'refused'); END",
                                  "There was a problem storing the new Collection"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(NewCollectionTest, CancelAndTheCloseBoxAfterARefusalGiveNothing)
{
    for (bool closeBox : {false, true}) {
        auto dialog = Dialog(false);
        // Starts at -1 so that the 0 expected below must have come from RunModal.
        int32_t result = -1;
        // RunModal blocks until the dialog closes, so the refusal and the way out are both played
        // from the second function while it waits.
        WithModal([&] { result = dialog->RunModal(); },
                  [&](QWidget* modal) {
                      EXPECT_EQ(modal, dialog.get());
                      EXPECT_EQ(dialog->focusWidget(), dialog->txtCollectionName) << "the name box has the focus";
                      dialog->cmdOK->click(); // no name: refused
                      if (closeBox)
                          dialog->close();
                      else
                          dialog->cmdCancel->click();
                  });
        EXPECT_EQ(result, 0);
        // The recorded boxes are not cleared between the two passes, so the second pass finds the
        // message of the first as well and counts 2.
        EXPECT_EQ(answerer.BoxTexts().count(QStringLiteral("You must enter a Collection Name")), closeBox ? 2 : 1);
    }
    EXPECT_EQ(Row("SELECT COUNT(*) FROM SongCollections"), QStringLiteral("3"));
}

TEST_F(NewCollectionTest, EnterIsOkAndEscIsCancel)
{
    auto dialog = Dialog(true);
    int32_t result = 0;
    WithModal([&] { result = dialog->RunModal(); },
              [&](QWidget*) {
                  QTest::keyClicks(dialog->txtCollectionName, QStringLiteral("Beds"));
                  // Return is sent to the name box, not to a button, so it has to reach OK as the
                  // dialog's default. No category was chosen, and the first one, Jingles with
                  // number 1, is what the deck shows below.
                  QTest::keyClick(dialog->txtCollectionName, Qt::Key_Return);
              });
    EXPECT_GT(result, 0);
    EXPECT_EQ(DeckRow(QStringLiteral("LinkDeck"), result), QStringLiteral("1"));

    auto second = Dialog(true);
    WithModal([&] { result = second->RunModal(); },
              [&](QWidget*) {
                  QTest::keyClicks(second->txtCollectionName, QStringLiteral("More"));
                  QTest::keyClick(second->txtCollectionName, Qt::Key_Escape);
              });
    // result still held the number of Beds before this call, so 0 shows that Escape gave nothing
    // although a name had been typed.
    EXPECT_EQ(result, 0);
}

TEST_F(NewCollectionTest, EveryOpenCollectionsWindowReloadsThatKind)
{
    frmCollections first(nullptr, db.get());
    frmCollections second(nullptr, db.get());
    // The second window shows another tab than the first, so the reload is checked in windows with
    // different tabs in front.
    second.SetDisplayTab(1);
    collectionstest::DeckViewerStandIn songs(false, 1);
    collectionstest::DeckViewerStandIn links(true, 1);
    auto dialog = Dialog(true);
    dialog->txtCollectionName->setText(QStringLiteral("Beds"));
    dialog->cmdOK->click();
    ASSERT_GT(dialog->CollectionNumber, 0);
    for (frmCollections* window : {&first, &second}) {
        // Idents and the new Beds make two. The reload must not move the selection to the
        // collection just added.
        EXPECT_EQ(window->comboCollection[1]->count(), 2);
        EXPECT_EQ(window->comboCollection[1]->currentText(), QStringLiteral("Idents")) << "the chosen one stays";
    }
    // At least one refresh is asked for, as more than one does no harm; the song viewer must get
    // none.
    EXPECT_GE(links.refreshed, 1);
    EXPECT_EQ(songs.refreshed, 0);
}

TEST_F(NewCollectionTest, AnUnattendedRunAnswersCancel)
{
    ui::SetUnattended(true);
    auto dialog = Dialog(false);
    // There is no second function to close a window here, so RunModal has to return by itself,
    // with the same 0 that Cancel gives.
    EXPECT_EQ(dialog->RunModal(), 0);
    // The setting belongs to the whole program and not to this dialog, so it is put back for the
    // tests that run afterwards.
    ui::SetUnattended(false);
}

} // namespace
