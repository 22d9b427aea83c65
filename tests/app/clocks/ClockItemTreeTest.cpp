// The clock editor's item tree: its top levels built from the station's categories, the filling
// of a category when it is first opened, what a drag of a node carries, and when a press and a
// move start a drag.

#include "ClockTestSupport.h"

#include "app/clocks/ClockItemTree.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

namespace {

// A playout system that offers only the log flags it is given.
class FlagsPlayout : public iPlayoutSystem {
public:
    explicit FlagsPlayout(int32_t flags) : m_flags(flags) {}
    enVTLogFlags LogFlags() const override { return static_cast<enVTLogFlags>(m_flags); }

private:
    int32_t m_flags;
};

QStringList KeysOf(const QList<QTreeWidgetItem*>& nodes)
{
    QStringList keys;
    for (const QTreeWidgetItem* node : nodes)
        keys << ClockItemTree::Key(node);
    return keys;
}

QStringList TopKeys(const QTreeWidget& tree)
{
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        nodes << tree.topLevelItem(i);
    return KeysOf(nodes);
}

QStringList ChildKeys(const QTreeWidgetItem* node)
{
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; node && i < node->childCount(); ++i)
        nodes << node->child(i);
    return KeysOf(nodes);
}

QStringList ChildTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

class ItemTreeTest : public clocktest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        if (HasFatalFailure())
            return;
        Sonavel_FN::InitEntryTypeNames();
        State().EntryTypeNames[71].LongCaption = QStringLiteral("Auto Fill Start");
        State().EntryTypeNames[79].LongCaption = QStringLiteral("Auto Fill End");
        Exec("INSERT INTO SongCategories (ItemNumber, Description, BackColour) VALUES "
             "(1, 'Gold', 255), (2, 'Empty', 0), (3, 'Current', 32768), (4, '   ', 0), (5, NULL, 0)");
        Exec("INSERT INTO LinkCategories (ItemNumber, Description, BackColour) VALUES (1, 'Jingles', 0), "
             "(2, 'Station IDs', 0)");
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (40, 'Blue Water'), (41, 'alpha'), "
             "(42, ''), (43, 'Zebra')");
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, Category, HDReference) VALUES "
             "(12, 40, 3, '00123'), (7, 41, 3, 'C:\\audio\\song.wav'), (30, 99, 3, NULL), (31, 42, 3, ''), "
             "(8, 43, 1, '123.wav'), (9, 43, 5, '5')");
        Exec("INSERT INTO Links (ItemNumber, ItemTitle, Category, HDReference) VALUES "
             "(5, 'Top of the hour', 1, '77'), (6, NULL, 1, '-3'), (4, '', 1, '12.5')");
        db->ReadCatsTypesStyles();
        tree = std::make_unique<ClockItemTree>();
        tree->SetDatabase(db.get());
    }
    void TearDown() override
    {
        tree.reset();
        StationTest::TearDown();
    }

    QTreeWidgetItem* Node(const QString& key) const { return tree->FindNode(key); }

    // Sends one mouse event to the tree's viewport at a point (pixels, fractions allowed).
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    }

    std::unique_ptr<ClockItemTree> tree;
};

} // namespace

TEST_F(ItemTreeTest, TopLevelsHoldTheKindsTheCategoriesWithADescriptionAndPlaceholdersForFilledOnes)
{
    tree->BuildTopLevels();
    EXPECT_EQ(tree->objectName(), "treeItems");
    EXPECT_EQ(TopKeys(*tree), QStringList({"type7", "type3", "type2", "type4", "type5", "type1", "type9", "type11",
                                           "type12", "type13", "type14", "type21", "type71", "type79"}));
    EXPECT_EQ(Node("type7")->text(0), "Song");
    EXPECT_EQ(Node("type2")->text(0), "Cart");
    EXPECT_EQ(ClockItemTree::PictureKey(Node("type7")), "song");
    EXPECT_EQ(ClockItemTree::PictureKey(Node("type3")), "link");
    EXPECT_EQ(ClockItemTree::PictureKey(Node("type2")), "");

    // Blank and missing descriptions give no node; only categories with items get a placeholder.
    EXPECT_EQ(ChildKeys(Node("type7")), QStringList({"scat1", "scat2", "scat3"}));
    EXPECT_EQ(ChildTexts(Node("type7")), QStringList({"Gold", "Empty", "Current"}));
    EXPECT_EQ(ChildKeys(Node("scat1")), QStringList({"semp1"}));
    EXPECT_EQ(ChildKeys(Node("scat2")), QStringList());
    EXPECT_EQ(ChildKeys(Node("scat3")), QStringList({"semp3"}));
    EXPECT_EQ(ChildKeys(Node("type3")), QStringList({"lcat1", "lcat2"}));
    EXPECT_EQ(ChildKeys(Node("lcat1")), QStringList({"lemp1"}));
    EXPECT_EQ(ChildKeys(Node("lcat2")), QStringList());
    EXPECT_EQ(ClockItemTree::PictureKey(Node("scat1")), "song");
    EXPECT_EQ(ClockItemTree::PictureKey(Node("lcat1")), "link");
    EXPECT_EQ(ClockItemTree::PictureKey(Node("semp1")), "");
    // The category's colour is its text colour.
    EXPECT_EQ(Node("scat1")->foreground(0).color(), ui::ColourFromNumber(255));
    EXPECT_EQ(Node("scat3")->foreground(0).color(), ui::ColourFromNumber(32768));

    // Keys are found without regard to case; building again starts afresh.
    EXPECT_EQ(Node("SCAT3"), Node("scat3"));
    tree->BuildTopLevels();
    EXPECT_EQ(tree->topLevelItemCount(), 14);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ItemTreeTest, KindsThatNeedALogFlagAreOfferedOnlyWhenThePlayoutSystemHasIt)
{
    const struct {
        const char* name;
        bool playout;
        int32_t flags;
        std::vector<int32_t> kinds;
    } cases[] = {
        {"no playout system", false, 0, {1, 2, 3, 4, 5, 7, 9, 11, 12, 13, 14, 21, 71, 79}},
        {"no flags", true, 0, {1, 2, 3, 4, 5, 7, 9, 12, 13, 14, 71, 79}},
        {"commands and chains", true, lfCommandEvents | lfChainEvents, {1, 2, 3, 4, 5, 7, 9, 11, 12, 13, 14, 71, 79}},
        {"Auto-Hook", true, lfAutoHookEvents, {1, 2, 3, 4, 5, 7, 9, 12, 13, 14, 21, 71, 79}},
    };
    State().EntryTypeNames[51].LongCaption = QString(); // a kind without a caption is never offered
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State().PrimaryPlayoutSystem = c.playout ? std::make_shared<FlagsPlayout>(c.flags) : nullptr;
        EXPECT_EQ(ClockItemTree::OfferedEntryKinds(), c.kinds);
    }
    // A rotation kind with a caption needs its flag too.
    State().EntryTypeNames[51].LongCaption = QStringLiteral("Rotation");
    State().PrimaryPlayoutSystem = std::make_shared<FlagsPlayout>(lfRotateEvents);
    tree->BuildTopLevels();
    EXPECT_TRUE(Node("type51"));
    EXPECT_FALSE(Node("type11"));
    // Cart, advert break and hardware roots are always there.
    EXPECT_TRUE(Node("type2") && Node("type4") && Node("type5"));
}

TEST_F(ItemTreeTest, OpeningASongCategoryListsItsSongsInTitleOrderOnce)
{
    tree->BuildTopLevels();
    QTreeWidgetItem* current = Node("scat3");
    current->setExpanded(true);
    // Titles compared without regard to case; a missing or empty title row shows "<Untitled Song>".
    EXPECT_EQ(ChildKeys(current), QStringList({"s30", "s31", "s7", "s12"}));
    EXPECT_EQ(ChildTexts(current), QStringList({"<Untitled Song>", "<Untitled Song>", "alpha", "Blue Water"}));
    EXPECT_EQ(ClockItemTree::PictureKey(current->child(0)), "song");

    // Closing and opening again adds nothing, nor does an item added meanwhile.
    Exec("INSERT INTO Songs (ItemNumber, TitleNumber, Category) VALUES (50, 40, 3)");
    current->setExpanded(false);
    current->setExpanded(true);
    EXPECT_EQ(current->childCount(), 4);

    // A category without items cannot be opened into anything.
    Node("scat2")->setExpanded(true);
    EXPECT_EQ(Node("scat2")->childCount(), 0);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ItemTreeTest, OpeningALinkCategoryListsItsLinksAndUntitledOnes)
{
    tree->BuildTopLevels();
    tree->FillCategory(Node("lcat1"));
    EXPECT_EQ(ChildKeys(Node("lcat1")), QStringList({"l6", "l4", "l5"}));
    EXPECT_EQ(ChildTexts(Node("lcat1")), QStringList({"<Untitled Link>", "<Untitled Link>", "Top of the hour"}));
    EXPECT_EQ(ClockItemTree::PictureKey(Node("l5")), "link");
    // Nodes of other kinds are left as they are.
    tree->FillCategory(Node("type7"));
    tree->FillCategory(Node("semp1"));
    tree->FillCategory(nullptr);
    EXPECT_EQ(ChildKeys(Node("scat1")), QStringList({"semp1"}));
}

TEST_F(ItemTreeTest, ACategoryEmptiedSinceTheTreeWasBuiltEndsWithNoChildren)
{
    tree->BuildTopLevels();
    Exec("DELETE FROM Songs WHERE Category = 1");
    Node("scat1")->setExpanded(true);
    EXPECT_EQ(Node("scat1")->childCount(), 0);
}

TEST_F(ItemTreeTest, ADatabaseFailureIsReportedOnceAndLeavesTheTreeUsable)
{
    // Building: the grouped query fails; the categories are there without placeholders.
    Exec("DROP TABLE Links");
    tree->BuildTopLevels();
    QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_TRUE(IsReport(boxes[0], "reading the categories for the Clock"));
    EXPECT_EQ(ChildKeys(Node("type7")), QStringList({"scat1", "scat2", "scat3"}));
    EXPECT_EQ(ChildKeys(Node("scat3")), QStringList());
    EXPECT_EQ(tree->topLevelItemCount(), 14);

    // Filling: the title table is gone; one report, the category left without items.
    ClockItemTree other;
    other.SetDatabase(db.get());
    Exec("CREATE TABLE Links (ItemNumber INTEGER, Category INTEGER)");
    other.BuildTopLevels();
    EXPECT_TRUE(Boxes().isEmpty());
    Exec("DROP TABLE SongTitles");
    other.FindNode("scat3")->setExpanded(true);
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_TRUE(IsReport(boxes[0], "listing the items of the category Current"));
    EXPECT_EQ(other.FindNode("scat3")->childCount(), 0);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(ItemTreeTest, WithoutAnOpenDatabaseOnlyTheKindRootsAreBuilt)
{
    ClockItemTree bare;
    bare.BuildTopLevels();
    EXPECT_EQ(TopKeys(bare).mid(0, 3), QStringList({"type7", "type3", "type2"}));
    EXPECT_EQ(bare.FindNode("type7")->childCount(), 0);
    EXPECT_EQ(bare.DragItem(bare.FindNode("type7")).Tag, "0");
}

TEST_F(ItemTreeTest, ADragCarriesTheNodesKeyAndTheCartNumberOfItsItem)
{
    tree->BuildTopLevels();
    Node("scat1")->setExpanded(true);
    Node("scat3")->setExpanded(true);
    Node("lcat1")->setExpanded(true);
    const struct {
        const char* key;
        const char* tag;
    } cases[] = {
        {"s12", "123"},              // "00123"
        {"s7", "0"},                 // a file name
        {"s30", "0"},                // Null
        {"s31", "0"},                // empty
        {"s8", "123"},               // "123.wav" begins with a number
        {"l5", "77"},   {"l6", "0"}, // a negative number is no cart
        {"l4", "0"},                 // nor is a fraction
        {"scat3", "0"}, {"type7", "0"}, {"type2", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QTreeWidgetItem* node = Node(c.key);
        ASSERT_TRUE(node);
        const ItemDrag::Item item = tree->DragItem(node);
        EXPECT_EQ(item.Source, "treeitems");
        EXPECT_EQ(item.Key, c.key);
        EXPECT_EQ(item.Tag, c.tag);
        // The mime data holds the same item.
        std::unique_ptr<QMimeData> data(ItemDrag::ToMimeData(item));
        EXPECT_EQ(ItemDrag::FromMimeData(data.get()), item);
    }
    // An item no longer stored offers no cart.
    Exec("DELETE FROM Songs WHERE ItemNumber = 12");
    EXPECT_EQ(tree->DragItem(Node("s12")).Tag, "0");
    EXPECT_EQ(tree->DragItem(nullptr).Key, "");
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ItemTreeTest, ADragShowsTheLargeItemPictureOrTheNodesOwnOrOther)
{
    tree->BuildTopLevels();
    Node("scat3")->setExpanded(true);
    Node("lcat1")->setExpanded(true);
    const struct {
        const char* key;
        const char* picture;
        QSize size;
    } cases[] = {
        {"s12", "song", ClockItemTree::LargePictureSize()},    {"l5", "link", ClockItemTree::LargePictureSize()},
        {"scat3", "song", ClockItemTree::SmallPictureSize()},  {"type3", "link", ClockItemTree::SmallPictureSize()},
        {"type2", "other", ClockItemTree::SmallPictureSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ClockItemTree::DragPicture picture = ClockItemTree::DragPictureOf(Node(c.key));
        EXPECT_EQ(picture.Key, c.picture);
        EXPECT_EQ(picture.Size, c.size);
    }
}

TEST_F(ItemTreeTest, ADragStartsOnlyAfterALeftPressAndAMoveOfMoreThanThirtyTwips)
{
    tree->BuildTopLevels();
    Node("type7")->setExpanded(true);
    Node("scat3")->setExpanded(true);
    tree->resize(300, 700);
    tree->show();
    QList<ItemDrag::Item> started;
    // The tree outlives this test's locals: `context`, made after `started`, ends the connection first.
    const QObject context;
    QObject::connect(tree.get(), &ClockItemTree::dragStarted, &context, [&](const ItemDrag::Item& item) {
        started.append(item); // clazy:exclude=lambda-in-connect `context` goes before `started`
    });
    const QPointF song = tree->visualItemRect(Node("s12")).center();
    const QPointF category = tree->visualItemRect(Node("scat1")).center();
    const double twip = 1.0 / 15; // one twip in pixels at 96 dpi

    // 30 twips to the right is still near; 31 starts the drag of the pressed node.
    Mouse(QEvent::MouseButtonPress, song, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(tree->currentItem(), Node("s12"));
    tree->setCurrentItem(Node("scat1")); // the drag selects the pressed node again
    Mouse(QEvent::MouseMove, song + QPointF(30 * twip, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(started.isEmpty());
    Mouse(QEvent::MouseMove, song + QPointF(0, -30 * twip), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(started.isEmpty());
    Mouse(QEvent::MouseMove, song + QPointF(31 * twip, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].Key, "s12");
    EXPECT_EQ(tree->Tag(), "123");
    EXPECT_EQ(tree->currentItem(), Node("s12"));
    // The drag is over: moving on starts no second one.
    Mouse(QEvent::MouseMove, song + QPointF(200 * twip, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(started.size(), 1);
    Mouse(QEvent::MouseButtonRelease, song, Qt::LeftButton, Qt::NoButton);

    // A release before the move cancels the press.
    Mouse(QEvent::MouseButtonPress, song, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, song, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, song + QPointF(60 * twip, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(started.size(), 1);

    // The right button, or both buttons, never start a drag.
    Mouse(QEvent::MouseButtonPress, song, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseMove, song + QPointF(60 * twip, 0), Qt::NoButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, song, Qt::RightButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, song, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonPress, song, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    Mouse(QEvent::MouseMove, song + QPointF(60 * twip, 0), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(started.size(), 1);
    Mouse(QEvent::MouseButtonRelease, song, Qt::RightButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, song, Qt::LeftButton, Qt::NoButton);

    // A press where there is no node leaves the tree idle.
    const QPointF below(20, tree->viewport()->height() - 2);
    ASSERT_FALSE(tree->itemAt(below.toPoint()));
    Mouse(QEvent::MouseButtonPress, below, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, below + QPointF(0, -60 * twip), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(started.size(), 1);

    // A category's drag afterwards offers no cart, not the song's number.
    Mouse(QEvent::MouseButtonPress, category, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, category + QPointF(0, 45 * twip), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[1].Key, "scat1");
    EXPECT_EQ(tree->Tag(), "0");
    Mouse(QEvent::MouseButtonRelease, category, Qt::LeftButton, Qt::NoButton);

    // A pressed node that goes from the tree before the move starts nothing.
    Mouse(QEvent::MouseButtonPress, song, Qt::LeftButton, Qt::LeftButton);
    delete Node("s12");
    Mouse(QEvent::MouseMove, song + QPointF(60 * twip, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, song, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(started.size(), 2);
}

TEST_F(ItemTreeTest, WindowShot)
{
    tree->BuildTopLevels();
    Node("scat3")->setExpanded(true);
    Node("lcat1")->setExpanded(true);
    Node("type7")->setExpanded(true);
    Node("type3")->setExpanded(true);
    tree->setCurrentItem(Node("s12"));
    tree->resize(192, 420);
    tree->show();
    QApplication::processEvents();
    testsupport::SaveWindowShot(*tree, QStringLiteral("ClockItemTree"));
    EXPECT_TRUE(Boxes().isEmpty());
}
