// The Schedule Viewer's side panel: the alternate items of a slot (who qualifies, the order, the
// nearest plays and their near marks), the items the scheduler tried for a slot of a generated day,
// and the panel opened, loaded, dragged from and closed in the window.

#include "tests/app/scheduling/ScheduleViewerTestSupport.h"

#include "app/scheduling/ScheduleViewerAlternates.h"
#include "app/scheduling/TILRecord.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

using namespace viewertest;
using namespace ScheduleViewer;

namespace {

// Puts a handful of songs with known validity and play times into the database and checks what the
// side panel makes of them. The first two tests need no window: FindAlternates turns a slot into
// ordered candidates, and AlternateNodes turns those into the tree's texts and pictures. The last
// two open the viewer on the generated day, where the current row decides what ShowAlternateItems
// or ShowTestedItems loads. SetUp must fix day and slotTime before the inserts, because validity
// dates and history are counted from them.
class ScheduleViewerItemsTest : public ScheduleViewerTest {
protected:
    void SetUp() override
    {
        ScheduleViewerTest::SetUp();
        GenerateScheduledDay();
        // The inserted songs are tested twenty days after FirstDay(), while the window tests use
        // FirstDay() itself.
        day = FirstDay() + 20;
        slotTime = day + 10.0 / 24; // 10:00
        // Category 30 of songs: 9001 never played (type 4), 9002 played 500 minutes before the slot
        // (type 0), 9003 exactly the separation before it (no type), 9004 of another type, 9005 not
        // yet valid, 9006 valid to the day itself, 9007 no longer valid.
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (9001, 'Alpha'), (9002, 'Beta'), (9003, 'Gamma'), "
             "(9006, 'Delta')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (9001, 'Ann'), (9002, 'Bob'), (9003, 'Cy'), "
             "(9006, 'Di')");
        // 9004, 9005 and 9007 borrow title and artist 9001, so only type and dates set them apart
        // from Alpha. The bound dates test both limits: 9005 starts on day + 1, 9006 ends on day
        // and must still be found, 9007 ended on day - 1.
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, Type, Length, Extro, StartDate, "
             "EndDate) VALUES (9001, 9001, 9001, 30, 4, 215, 0, NULL, NULL), (9002, 9002, 9002, 30, 0, 200, 190, "
             "NULL, NULL), (9003, 9003, 9003, 30, NULL, 100, 0, NULL, NULL), (9004, 9001, 9001, 30, 5, 1, 0, NULL, "
             "NULL), (9005, 9001, 9001, 30, 4, 1, 0, ?1, NULL), (9006, 9006, 9006, 30, 4, 61, 0, NULL, ?2), (9007, "
             "9001, 9001, 30, 4, 1, 0, NULL, ?3)",
             {double(day + 1), double(day), double(day - 1)});
        // A minute is 1/1440 of a day, so 9002 played at 01:40 and 9003 at 07:00 on the slot's own
        // day. The other inserted songs get no row and count as never played.
        Exec("INSERT INTO SongHistory (ItemNumber, Scheduled, Reference) VALUES (9002, ?1, 1), (9003, ?2, 2)",
             {slotTime - 500.0 / 1440, slotTime - 180.0 / 1440});
        // Of the inserted songs only 9003 gets title and artist history, which is why Beta later
        // shows one line and Gamma three.
        Exec("INSERT INTO SongTitleHistory (ItemNumber, Scheduled, Reference) VALUES (9003, ?1, 2)",
             {slotTime - 180.0 / 1440});
        // One minute earlier than the song and title rows, to fall just outside a separation of
        // 180.
        Exec("INSERT INTO ArtistHistory (ItemNumber, Scheduled, Reference) VALUES (9003, ?1, 2)",
             {slotTime - 181.0 / 1440});
    }
    // A slot at 10:00 holding song 9002. 36000 seconds is 10 * 3600 and must agree with slotTime,
    // or the expected gaps shift. The defaults match the inserted songs, so a test names only what
    // it varies.
    LogEntry Slot(int32_t kind = kEntrySong, int16_t category = 30, int16_t type = 4) const
    {
        LogEntry e = Entry(day, 10, kind, 9002);
        e.StartTime = {day, 36000};
        e.Category = category;
        e.Type = type;
        return e;
    }
    // Keeps the candidates' order, so comparing the lists checks the sorting as well as the
    // choice.
    static QList<int32_t> Numbers(const std::vector<AlternateCandidate>& candidates)
    {
        QList<int32_t> numbers;
        for (const AlternateCandidate& c : candidates)
            numbers << c.ItemNumber;
        return numbers;
    }

    int32_t day = 0;
    // Day number plus the fraction of the day, the form the history rows are written in.
    double slotTime = 0;
};

TEST_F(ScheduleViewerItemsTest, TheSlotsCategoryTypeAndDayChooseTheAlternatesLeastRecentFirst)
{
    // The later slots differ from the first in one value apiece, so an empty result has a single
    // cause: the advert break still carries category 30 and type 4. Never-played songs lead, then
    // the gap of 500 minutes comes before 180.
    struct Case {
        const char* what;
        LogEntry slot;
        QList<int32_t> numbers;
    } cases[] = {
        {"type 4: 4, 0 and none; the day's end still valid", Slot(), {9001, 9006, 9002, 9003}},
        {"type 0: every type", Slot(kEntrySong, 30, 0), {9001, 9004, 9006, 9002, 9003}},
        {"no category", Slot(kEntrySong, 0), {}},
        {"an advert break", Slot(4), {}},
        {"a category without items", Slot(kEntrySong, 31), {}},
    };
    for (const Case& c : cases) {
        // Starts as true so that a search which leaves the flag untouched cannot pass.
        bool failed = true;
        EXPECT_EQ(Numbers(FindAlternates(c.slot, day, failed)), c.numbers) << c.what;
        // Finding nothing is a normal result, kept apart from a failed search.
        EXPECT_FALSE(failed) << c.what;
    }
}

TEST_F(ScheduleViewerItemsTest, NearPlaysAreMarkedAndTheSlotsOwnItemIsGrey)
{
    bool failed = false;
    const std::vector<AlternateCandidate> candidates = FindAlternates(Slot(), day, failed);
    // The indexes below rest on the order 9001, 9006, 9002, 9003, so another count must stop the
    // test here.
    ASSERT_EQ(candidates.size(), 4u);
    // Plays holds the song's own play, then its title's, then its artist's, with gaps in minutes
    // from the slot.
    EXPECT_EQ(candidates[2].Plays[0].Gap, 500);
    EXPECT_EQ(candidates[3].Plays[0].Gap, 180);
    EXPECT_EQ(candidates[3].Plays[1].Gap, 180);
    EXPECT_EQ(candidates[3].Plays[2].Gap, 181);
    EXPECT_EQ(candidates[0].Plays[0].Gap, kNoPlay);

    // Both separations are 180 minutes. A gap equal to the separation is still near, so Gamma's
    // song and title are marked while its artist, at 181, is not.
    const std::vector<PanelNode> nodes = AlternateNodes(candidates, Slot(), 180, 180);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].Key, "s9001");
    EXPECT_EQ(nodes[0].Text, "Alpha - Ann - (3:35)");
    EXPECT_EQ(nodes[0].Picture, "song");
    EXPECT_TRUE(nodes[0].Children.empty()) << "never played";
    // Beta is 200 seconds long with an extro of 190: the text shows 190 as 3:10, where the length
    // would give 3:20.
    EXPECT_EQ(nodes[2].Text, "Beta - Bob - (3:10)") << "the extro counts";
    EXPECT_TRUE(nodes[2].Grey) << "the slot's own song";
    ASSERT_EQ(nodes[2].Children.size(), 1u);
    EXPECT_EQ(nodes[2].Children[0].Text, "Nearest Play: 9 hours");
    EXPECT_EQ(nodes[2].Children[0].Picture, "title");

    const PanelNode& near = nodes[3];
    EXPECT_EQ(near.Picture, "songred");
    ASSERT_EQ(near.Children.size(), 3u);
    EXPECT_EQ(near.Children[0].Text, "Nearest Play: 4 hours");
    EXPECT_EQ(near.Children[0].Picture, "titlered");
    // Only the play before the slot gets a line, as Gamma has none after it.
    ASSERT_EQ(near.Children[0].Children.size(), 1u);
    EXPECT_TRUE(near.Children[0].Children[0].Text.startsWith("Prev: "));
    EXPECT_EQ(near.Children[0].Children[0].Picture, "clockred");
    EXPECT_EQ(near.Children[1].Text, "Nearest same Title Play: 4 hours");
    // The same gap of 180 gives a different mark here: red on the song's own line, green on the
    // title's.
    EXPECT_EQ(near.Children[1].Picture, "titlegreen");
    EXPECT_EQ(near.Children[2].Text, "Nearest Cy Play: 4 hours");
    EXPECT_EQ(near.Children[2].Picture, "artist") << "181 minutes is beyond the artists' 180";

    // Gaps and their hours.
    const std::pair<int64_t, int64_t> hours[] = {{0, 1}, {59, 1}, {60, 2}, {125, 3}};
    // Whole hours plus one, not rounding up: 59 gives 0 + 1, 60 already gives 1 + 1, and 125 gives
    // 2 + 1.
    for (const auto& [gap, shown] : hours)
        EXPECT_EQ(GapHours(gap), shown) << gap;
}

TEST_F(ScheduleViewerItemsTest, TheItemsTriedForASlotComeFromTheDaysList)
{
    const int32_t scheduled = FirstDay();
    frmScheduleViewer& viewer = Open(scheduled, kFirstHour);
    ASSERT_EQ(viewer.tbsItems->count(), 2) << "the station keeps the items tried";
    EXPECT_EQ(viewer.tbsItems->tabText(1), "Tested Items");
    // A slot with tested items.
    int row = -1;
    LogEntry slot;
    // Stops at the first match, so slot still holds that row's entry afterwards. Asking for last >
    // first ensures a range of more than one record.
    for (int r = 0; r < viewer.lvwLogModel->rowCount() && row < 0; ++r)
        if (viewer.EntryOfRow(viewer.lvwLog, r, slot) && slot.FirstTestedRecord > 0 &&
            slot.LastTestedRecord > slot.FirstTestedRecord)
            row = r;
    ASSERT_GE(row, 0);
    std::vector<TILRecord> records;
    // Reads the same range straight from the day's file, to compare the nodes with something
    // TestedItemNodes did not produce.
    ASSERT_EQ(Sonavel_LogFiles::ReadTestedItems(scheduled, slot.FirstTestedRecord, slot.LastTestedRecord, records), 0);
    int32_t error = -1;
    const std::vector<PanelNode> nodes = TestedItemNodes(slot, scheduled, error);
    EXPECT_EQ(error, 0);
    ASSERT_FALSE(nodes.empty());
    QStringList keys;
    for (const PanelNode& node : nodes) {
        EXPECT_FALSE(keys.contains(node.Key)) << "one node per item";
        keys << node.Key;
        // A node starts open exactly when it has broken rules or guides to show.
        EXPECT_EQ(node.Expanded, !node.Children.empty());
        for (const PanelNode& broken : node.Children)
            EXPECT_TRUE(broken.Picture == "brokenrule" || broken.Picture == "brokenguide") << broken.Picture;
    }
    const TILRecord& first = records.front();
    // The first record gives the first node. The key is a kind letter and the item number, so song
    // 9001 would be "s9001".
    EXPECT_EQ(keys.first(), QStringLiteral("%1%2").arg(first.ItemKind == kEntrySong ? "s" : "l").arg(first.ItemNumber));

    // A range that runs on past the file stops at its last whole record.
    LogEntry damaged = slot;
    damaged.LastTestedRecord = 2000000000;
    const std::vector<PanelNode> all = TestedItemNodes(damaged, scheduled, error);
    EXPECT_EQ(error, 0);
    // The longer range begins at the same record, so it can add items but not lose any.
    EXPECT_GE(all.size(), nodes.size());

    // In the window.
    MakeCurrent(row);
    viewer.tbsItems->setCurrentIndex(1);
    // Called directly, so the test does not depend on the display timer.
    viewer.ShowTestedItems();
    EXPECT_EQ(viewer.treeItems->topLevelItemCount(), int(nodes.size()));
    // This test never presses the panel's button, so the tree may be hidden; it must be visible
    // only if the panel is open.
    EXPECT_TRUE(viewer.treeItems->isVisibleTo(&viewer) || !viewer.TreeOpen);
}

TEST_F(ScheduleViewerItemsTest, ThePanelOpensLoadsTheSlotAndCloses)
{
    const int32_t scheduled = FirstDay();
    frmScheduleViewer& viewer = Open(scheduled, kFirstHour);
    // Kept to prove at the end that closing the panel gives back exactly the width it took.
    const int width = viewer.width();
    viewer.Button("alternateitems")->trigger();
    EXPECT_TRUE(viewer.TreeOpen);
    EXPECT_GT(viewer.width(), width);
    EXPECT_TRUE(viewer.pnlItems->isVisible());
    EXPECT_TRUE(viewer.tmrDisplayItems->isActive()) << "the load waits for the selection to stay";

    // A song row of the day.
    int row = -1;
    // Val reads a leading number and gives 0 for other text, so song rows without a number in that
    // column are passed over.
    for (int r = 0; r < viewer.lvwLogModel->rowCount() && row < 0; ++r)
        if (viewer.lvwLogModel->Row(r).Kind() == kEntrySong && vbrt::Val(viewer.lvwLogModel->Row(r).Texts[colInfo]) > 0)
            row = r;
    ASSERT_GE(row, 0);
    MakeCurrent(row);
    viewer.tbsItems->setCurrentIndex(0);
    viewer.ShowAlternateItems();
    ASSERT_GT(viewer.treeItems->topLevelItemCount(), 0);
    EXPECT_TRUE(viewer.cmdSearchItems->isEnabled());
    EXPECT_EQ(viewer.cmdSearchItems->text(), "Search for other Songs");
    testsupport::SaveWindowShot(viewer, QStringLiteral("frmScheduleViewer-alternates"));

    // A top-level node drags its song with its audio reference; a child does not drag.
    QTreeWidgetItem* top = viewer.treeItems->topLevelItem(0);
    const std::optional<ItemDrag::Item> item = viewer.treeItems_DragItem(top);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Source, "treeItems");
    EXPECT_TRUE(item->Key.startsWith('s'));
    // Follows the first child down from the top node until a node has none. A song that was never
    // played has no children, and then nothing below the top is checked.
    for (QTreeWidgetItem* node = top; node; node = node->childCount() ? node->child(0) : nullptr) {
        if (node != top) {
            EXPECT_FALSE(viewer.treeItems_DragItem(node));
        }
    }

    // An hour start has no alternates.
    MakeCurrent(RowOfKind(kEntryHourStart));
    // Loading for a row without alternates must also clear the songs left from the previous row.
    viewer.ShowAlternateItems();
    EXPECT_EQ(viewer.lblLoadingTreeItems->text(), "No Alternate Items found");
    EXPECT_EQ(viewer.treeItems->topLevelItemCount(), 0);

    // The played views close the panel.
    QFile::copy(LocalDayPath(scheduled), LocalDayPath(scheduled, "PLY"));
    // The copied play log has to exist before this load, so that the viewer finds it and offers a
    // played view to switch to.
    viewer.LoadDetails(scheduled, kFirstHour);
    viewer.tbsDisplayLog->setCurrentIndex(1);
    EXPECT_FALSE(viewer.TreeOpen);
    EXPECT_FALSE(viewer.Button("alternateitems")->isEnabled());
    EXPECT_FALSE(viewer.Button("alternateitems")->isChecked());
    EXPECT_EQ(viewer.width(), width);
}

} // namespace
