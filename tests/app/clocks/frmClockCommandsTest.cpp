// The clock editor's commands: insert and remove, the full-clock refusal, the grid's keys, the lent
// pop-up menu, the soft buttons and drops from the tree and from other windows.

#include "ClockEditorSupport.h"

#include "app/common/ItemDrag.h"
#include "app/common/MainServices.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QTreeWidget>

using namespace ClockEntries;
using clocktest::ClockEditorTest;

namespace {

// Compared whole with what Boxes() returns, so a change to the editor's wording has to be made
// here too.
const QString kFull = QStringLiteral("This Clock is full: entry 99 is in use, so nothing can be inserted. Remove an "
                                     "entry first.");

// Key and tag default to empty text, so a case names just the fields its source uses: a cart drag
// passes "" as the key and puts its number in the tag.
ItemDrag::Item from(const char* source, const char* key = "", const char* tag = "")
{
    ItemDrag::Item item;
    item.Source = QString::fromLatin1(source);
    item.Key = QString::fromLatin1(key);
    item.Tag = QString::fromLatin1(tag);
    return item;
}

// A log line carries its kind and number in ItemTypeNo and Info instead of a key, both as text:
// "7" with "122" is expected to arrive as song 122.
ItemDrag::Item logItem(const char* type, const char* info)
{
    ItemDrag::Item item = from("lvwlog");
    item.ItemTypeNo = QString::fromLatin1(type);
    item.Info = QString::fromLatin1(info);
    return item;
}

class ClockEditorCommands : public ClockEditorTest {
protected:
    // Each entry's number equals its position, so an entry that moved by even one place shows up
    // as a wrong number. It leaves the clock edited or not as SetEntry does; a test that checks
    // the flag resets it afterwards.
    void FillClock()
    {
        for (int position = 1; position <= ClockModel::kPositions; ++position)
            SetEntry(position, etLink, position);
    }
    // Sends the drag's events to the grid's viewport over the row, as a drag from another window
    // arrives (QDrag::exec returns at once offscreen).
    bool DropOnRow(QMimeData* data, int row)
    {
        // The row must be scrolled into view first: visualRect works in viewport coordinates, and
        // the centre of a row out of sight would lie outside the viewport.
        grid()->scrollTo(cellIndex(row, 1));
        const QPoint at = grid()->visualRect(cellIndex(row, 1)).center();
        QWidget* viewport = grid()->viewport();
        // Enter, move and drop go in the order Qt delivers them. Each is sent straight to the
        // viewport, so the drop arrives even when the enter or move was refused, and the result
        // comes from the drop event alone.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // Runs whatever the drop left in the event queue, so that callers check the clock in its
        // settled state.
        QApplication::processEvents();
        const bool accepted = drop.isAccepted();
        // The drag events only borrow the mime data, so it can be deleted once the last one is
        // handled. This function takes ownership: callers pass a heap object and must not touch it
        // afterwards.
        delete data;
        return accepted;
    }
    // The mime data made here is deleted by the overload it is passed to.
    bool DropOnRow(const ItemDrag::Item& item, int row) { return DropOnRow(ItemDrag::ToMimeData(item), row); }
};

TEST_F(ClockEditorCommands, SoftButtonsInsertAtTheCurrentRowAndMoveItDown)
{
    SetEntry(10, etSong, 120);
    window->SelectCell(10, 2);
    // Listed in the order of the buttons in sftAddItem, since the loop pairs kinds[i] with button
    // i. Reordering the buttons means reordering this list.
    const std::array<int32_t, 6> kinds = {etSong, etLink, etCart, etAdvertBreak, etAbsoluteTime, etHardware};
    for (size_t i = 0; i < kinds.size(); ++i) {
        window->sftAddItem[i]->click();
        // Each click inserts at the current row and then steps down one, so button 0 fills entry
        // 10 and leaves row 11, and button 5 fills entry 15 and leaves row 16.
        EXPECT_EQ(KindAt(10 + static_cast<int>(i)), kinds[i]) << i;
        EXPECT_EQ(window->Row(), 11 + static_cast<int>(i));
    }
    // Six inserts at or below entry 10 push the song from 10 to 16.
    EXPECT_EQ(Number(Entry(16)), 120) << "moved down";
    // The expected entry starts value-initialised and gets only its kind, so comparing it whole
    // also catches a stray value in a field that has no check of its own.
    EXPECT_TRUE(Entry(10) == [] {
        ClockEntry e{};
        SetEntryType(e, etSong);
        return e;
    }()) << "a new entry is every field zero";
    // Delete the selected entry: the rest move up, 99 ends empty.
    window->SelectCell(10, 2);
    // The song inserted at 10 goes and the link from 11 takes its place.
    window->sftDeleteItem->click();
    EXPECT_EQ(KindAt(10), etLink);
    EXPECT_EQ(KindAt(99), etEmpty);
}

TEST_F(ClockEditorCommands, InsertsIntoAFullClockAreRefused)
{
    FillClock();
    // Filling the clock is set-up, not the edit under test. Clearing the flag here lets the last
    // check show that the three refused inserts left it alone.
    window->Beenedited(false);
    window->SelectCell(99, 1);
    window->sftAddItem[0]->click();
    window->SelectCell(1, 1);
    window->InsertLine();
    // The drop is accepted although nothing is inserted: acceptance means the data was recognised,
    // and the refusal is told by the box.
    EXPECT_TRUE(DropOnRow(from("lvwitems", "s120"), 5));
    // One box for each attempt: the soft button, InsertLine and the drop.
    EXPECT_EQ(Boxes(), QStringList({kFull, kFull, kFull}));
    EXPECT_EQ(Number(Entry(99)), 99);
    EXPECT_EQ(Number(Entry(1)), 1);
    EXPECT_EQ(KindAt(5), etLink);
    EXPECT_FALSE(window->Clock().Edited());
}

TEST_F(ClockEditorCommands, InsertLineAndRemoveEntryMoveTheEntries)
{
    // Entries 61 to 99 stay empty, so the insert has room and is not refused as on a full clock.
    for (int position = 1; position <= 60; ++position)
        SetEntry(position, etLink, position);
    window->SelectCell(1, 2);
    window->InsertLine();
    EXPECT_EQ(KindAt(1), etEmpty);
    EXPECT_TRUE(Entry(1) == ClockEntry{});
    EXPECT_EQ(Number(Entry(2)), 1);
    EXPECT_EQ(Number(Entry(61)), 60);
    // InsertLine differs here from the soft buttons, which step to the next row after inserting.
    EXPECT_EQ(window->Row(), 1) << "the current row stays on the new line";
    EXPECT_GT(grid()->rowHeight(0), 0) << "the row opened again";
    window->SelectCell(50, 2);
    // After the insert, entry 50 holds number 49 and entry 51 holds 50. Removing entry 50 pulls
    // the later ones up, so 50 holds 50 again, 60 holds 60 and 61 is empty.
    window->RemoveEntry();
    EXPECT_EQ(Number(Entry(50)), 50);
    EXPECT_EQ(Number(Entry(60)), 60);
    EXPECT_EQ(KindAt(61), etEmpty);
    EXPECT_TRUE(Entry(99) == EmptyEntry());
    // Grid rows count from zero, so entry 50 is row 49, as entry 1 was row 0 above.
    EXPECT_GT(grid()->rowHeight(49), 0);
    EXPECT_TRUE(window->Clock().Edited());
}

TEST_F(ClockEditorCommands, DeleteClearsOnlyTheCurrentRowAndClearEntryTheSelection)
{
    for (int position = 5; position <= 9; ++position)
        SetEntry(position, etSong, position);
    window->Beenedited(false);
    // Row 7 is current and the selection reaches to 9, so a Delete that worked on the whole
    // selection would show at entry 8. Clearing does not close the gap either: entry 7 stays empty
    // instead of taking the song below it.
    window->SelectCell(7, 2, 9, 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(KindAt(7), etEmpty);
    EXPECT_EQ(KindAt(8), etSong);
    EXPECT_TRUE(window->Clock().Edited());
    // Selected upwards, from 8 to 5, so ClearEntry has to cope with a selection whose end lies
    // above its current row. Entry 9 is outside it and must survive.
    window->SelectCell(8, 2, 5, 2);
    window->ClearEntry();
    for (int position = 5; position <= 9; ++position)
        EXPECT_EQ(KindAt(position), position == 9 ? etSong : etEmpty) << position;
}

TEST_F(ClockEditorCommands, ThePopupMenuIsLentSetAndItsItemsRunTheCommands)
{
    QMenu menu;
    for (const char* name : {"mnuROEdit", "mnuRoSep", "mnuROInsertLine", "mnuRORemove", "mnuROClear", "mnuRoSep2",
                             "mnuROCut", "mnuROCopy", "mnuROPaste", "mnuROInsert"}) {
        QAction* action = menu.addAction(QString::fromLatin1(name));
        // The object name is what item() below searches by; the text alone would not be found.
        action->setObjectName(QString::fromLatin1(name));
    }
    auto item = [&](const char* name) { return menu.findChild<QAction*>(QString::fromLatin1(name)); };
    // The menu's owner wires the items to the window's commands, as the test does here. The window
    // is the context object, so the connections end when it is destroyed.
    QObject::connect(item("mnuROInsertLine"), &QAction::triggered, window.get(), [&] { window->InsertLine(); });
    QObject::connect(item("mnuROClear"), &QAction::triggered, window.get(), [&] { window->ClearEntry(); });
    QObject::connect(item("mnuROEdit"), &QAction::triggered, window.get(), [&] { window->EditEntry(); });
    // Enabled on purpose, so that finding it disabled later proves that opening the menu set its
    // state.
    item("mnuROCut")->setEnabled(true);
    // The window gets the menu by asking this service for "mnuClock". The function refers to the
    // local menu, which is why it is reset at the end of the test.
    MainWindow::Services().PopupMenu = [&](const QString& name) {
        return name == QStringLiteral("mnuClock") ? &menu : nullptr;
    };
    SetEntry(4, etSong, 120);

    auto rightClick = [&](int row) {
        const QRect r = grid()->visualRect(cellIndex(row, 3));
        QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, r.center());
        QApplication::processEvents();
    };
    // Row 3 is empty, so there is nothing to edit or clear, but a line can still be inserted. The
    // click lands in column 3, yet the selection starts at column 0 because the whole row is
    // taken.
    rightClick(3);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(window->Row(), 3);
    EXPECT_EQ(window->Col(), 0) << "the whole row selected";
    EXPECT_FALSE(item("mnuROEdit")->isEnabled());
    EXPECT_FALSE(item("mnuROClear")->isEnabled());
    EXPECT_TRUE(item("mnuROInsertLine")->isEnabled());
    EXPECT_FALSE(item("mnuROCut")->isEnabled());
    EXPECT_EQ(menu.defaultAction(), item("mnuROEdit"));
    menu.hide();

    rightClick(4);
    EXPECT_TRUE(item("mnuROEdit")->isEnabled());
    EXPECT_TRUE(item("mnuROClear")->isEnabled());
    item("mnuROEdit")->trigger(); // a song: nothing
    EXPECT_EQ(KindAt(4), etSong);
    // The new line takes entry 4 and pushes the song to 5, so the row to clear is now 5.
    item("mnuROInsertLine")->trigger();
    menu.hide();
    EXPECT_EQ(KindAt(4), etEmpty);
    EXPECT_EQ(KindAt(5), etSong);
    window->SelectCell(5, 1);
    item("mnuROClear")->trigger();
    EXPECT_EQ(KindAt(5), etEmpty);
    // Must happen before the menu goes out of scope, or the service would hand out a dangling
    // pointer to later tests.
    MainWindow::Services().PopupMenu = nullptr;
}

// One drop and its expected outcome. A kind of etEmpty is not the same as -1: "semp1" inserts an
// empty line and moves the entries below down, while "type200" leaves the clock untouched. With
// -1, number, category and text are not looked at.
struct DropCase {
    const char* name;
    ItemDrag::Item item;
    int32_t kind; // -1: nothing is inserted
    double number;
    int16_t category;
    const char* text; // the Text of a cart, else null
    const char* box;  // the warning shown, else null
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClockEditorDrops : public ClockEditorCommands, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ClockEditorDrops, ADropInsertsWhatItsSourceOffers)
{
    const DropCase& c = GetParam();
    // The advert break marks the spot: it ends at 7 if something was inserted and stays at 6 if
    // not.
    SetEntry(6, etAdvertBreak);
    window->Beenedited(false);
    // The result is ignored because a drop can be accepted without inserting anything.
    DropOnRow(c.item, 6);
    EXPECT_EQ(Boxes(), c.box ? QStringList({QString::fromUtf8(c.box)}) : QStringList());
    if (c.kind < 0) {
        EXPECT_EQ(KindAt(6), etAdvertBreak) << "nothing inserted";
        EXPECT_FALSE(window->Clock().Edited());
        return;
    }
    EXPECT_EQ(KindAt(6), c.kind);
    EXPECT_EQ(Number(Entry(6)), c.number);
    EXPECT_EQ(Category(Entry(6)), c.category);
    if (c.text) {
        // Text comes back padded with spaces to its fixed length, hence the trim.
        EXPECT_EQ(Text(Entry(6)).trimmed(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(KindAt(7), etAdvertBreak) << "the entry there moved down";
    EXPECT_EQ(window->Row(), 7);
    EXPECT_TRUE(window->Clock().Edited());
}

// The cases mix case on purpose: "LCAT4", "LvwItems" and "L7" must be read like their lower-case
// forms. A cart's tag is trimmed and looked up: " 777 " becomes link 88 and "00123" song 120,
// while " 555 " belongs to no item and stays a cart with that text. An unknown letter from a list
// gives an empty line, but an unknown source gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Sources, ClockEditorDrops,
    ::testing::Values(DropCase{"TreeSongCategory", from("treeitems", "scat5"), etSong, 0, 5, nullptr, nullptr},
                      DropCase{"TreeLinkCategory", from("treeitems", "LCAT4"), etLink, 0, 4, nullptr, nullptr},
                      DropCase{"TreeSong", from("treeitems", "s1203"), etSong, 1203, 0, nullptr, nullptr},
                      DropCase{"TreeLink", from("treeitems", "l88"), etLink, 88, 0, nullptr, nullptr},
                      DropCase{"TreeAdvertKind", from("treeitems", "type4"), etAdvertBreak, 0, 0, nullptr, nullptr},
                      DropCase{"TreeUnknownKind", from("treeitems", "type200"), -1, 0, 0, nullptr, nullptr},
                      DropCase{"TreePlaceholder", from("treeitems", "semp1"), etEmpty, 0, 0, nullptr, nullptr},
                      DropCase{"ListSong", from("lvwitems", "s120"), etSong, 120, 0, nullptr, nullptr},
                      DropCase{"ListLink", from("LvwItems", "L7"), etLink, 7, 0, nullptr, nullptr},
                      DropCase{"ListSongCollection", from("lvwitems", "t3"), -1, 0, 0, nullptr,
                               "You cannot add a Song Collection to a Clock"},
                      DropCase{"ListLinkCollection", from("lvwitems", "m2"), -1, 0, 0, nullptr,
                               "You cannot add a Link Collection to a Clock"},
                      DropCase{"ListOtherLetter", from("lvwitems", "x9"), etEmpty, 0, 0, nullptr, nullptr},
                      DropCase{"CartOfALink", from("lblpadentry", "", " 777 "), etLink, 88, 0, nullptr, nullptr},
                      DropCase{"CartOfASong", from("hditem", "", "00123"), etSong, 120, 0, nullptr, nullptr},
                      DropCase{"CartOfNoItem", from("lvwcarts", "", " 555 "), etCart, 0, 0, "555", nullptr},
                      DropCase{"LogSong", logItem("7", "122"), etSong, 122, 0, nullptr, nullptr},
                      DropCase{"LogLink", logItem("3", "88"), etLink, 88, 0, nullptr, nullptr},
                      DropCase{"LogAdvert", logItem("4", "0"), -1, 0, 0, nullptr, nullptr},
                      DropCase{"UnknownSource", from("lstsomething", "s1"), -1, 0, 0, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockEditorCommands, DropsOfAnotherRunOrOfNoKnownFormInsertNothing)
{
    QByteArray bytes = ItemDrag::Encode(from("lvwitems", "s120"));
    const QByteArray token = ItemDrag::RunToken();
    // The replacement has the token's length, so nothing but the token differs from a drag of this
    // run.
    bytes.replace(token, QByteArray(token.size(), '0'));
    auto* foreign = new QMimeData;
    foreign->setData(QString::fromLatin1(ItemDrag::kMimeType), bytes);
    EXPECT_FALSE(DropOnRow(foreign, 3));
    auto* text = new QMimeData;
    // The text is a valid item key, but without the editor's own mime type it must not count as a
    // drag.
    text->setText(QStringLiteral("s120"));
    EXPECT_FALSE(DropOnRow(text, 3));
    EXPECT_EQ(KindAt(3), etEmpty);
    EXPECT_FALSE(window->Clock().Edited());
}

TEST_F(ClockEditorCommands, TheTreesDragDropsItsNodeOnTheGrid)
{
    window->sftDisplayTree->click();
    auto* tree = window->treeItems;
    QTreeWidgetItem* songs = tree->FindNode(QStringLiteral("type7"));
    ASSERT_NE(songs, nullptr);
    QTreeWidgetItem* gold = tree->FindNode(QStringLiteral("scat1"));
    ASSERT_NE(gold, nullptr);
    // The song's node is looked up only after both its parents have been expanded.
    tree->expandItem(songs);
    tree->expandItem(gold);
    QTreeWidgetItem* song = tree->FindNode(QStringLiteral("s120"));
    ASSERT_NE(song, nullptr);
    // The item comes from the tree itself, so this ties what the tree offers to what the grid
    // accepts; the cases above build theirs by hand.
    EXPECT_TRUE(DropOnRow(tree->DragItem(song), 2));
    EXPECT_EQ(KindAt(2), etSong);
    EXPECT_EQ(Number(Entry(2)), 120);
    EXPECT_EQ(cell(2, 5), QStringLiteral("Blue Sky, The Band"));
}

TEST_F(ClockEditorCommands, EditEntryOpensTheShowRulesEditorWhenOneIsThere)
{
    SetEntry(3, etShowRules);
    window->SelectCell(3, 2);
    // No rules editor registered: nothing opens and nothing changes.
    window->Beenedited(false);
    // The command reports true even though no window could be made.
    EXPECT_TRUE(window->EditEntry());
    EXPECT_FALSE(window->Clock().Edited());
    QWidget* opened = nullptr;
    // The maker only creates the widget; the visibility check below therefore shows that EditEntry
    // opened it. With WA_DeleteOnClose, close() gives the widget up for deletion, so opened must
    // not be used after it.
    MainWindow::Services().WindowMakers[QStringLiteral("frmShowRules")] = [&] {
        opened = new QWidget;
        opened->setAttribute(Qt::WA_DeleteOnClose);
        return opened;
    };
    EXPECT_TRUE(window->EditEntry());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    opened->close();
    // The maker refers to the local variable opened, so it must not outlive this test.
    MainWindow::Services().WindowMakers.clear();
}

} // namespace
