// The results window's listing: the columns, the filters, the tree and its narrowing, sorting,
// the selection and its buttons, keys, drags, the lent menu and a failing query.

#include "SearchResultsTestSupport.h"

#include "app/common/ItemDrag.h"
#include "app/common/ResultsItemKey.h"
#include "app/common/SchedulingRunScope.h"
#include "tests/support/ColumnFitCheck.h"
#include "tests/support/GridLines.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace resultstest;
using namespace SearchResults;

namespace {

// The test adapter, noting each reference it is asked about.
class CountingPlayout : public TestPlayoutSystem {
public:
    using TestPlayoutSystem::TestPlayoutSystem;
    // Notes the reference and then leaves the answer to the base class, so the counting does not
    // change what the window sees.
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& reference, enHDItemType type,
                                                     bool fullInfo) override
    {
        asked << reference;
        return TestPlayoutSystem::GetHardDiskItem(reference, type, fullInfo);
    }
    // Kept in the order of the calls with repeats left in; a repeat is how a test notices that the
    // same reference was looked up twice.
    QStringList asked;
};

// Adds helpers for reading the tree, for clicking a row and for a playout system that records its
// lookups. The tests drive a real window with mouse and keys and read the result from its model.
class ResultsWindowTest : public ResultsStation {
protected:
    // UsePlayout sets up an adapter that has audio for the given items. The counting system is
    // then built on that same adapter and replaces the primary one, so this has to be called
    // before the search whose lookups are to be counted.
    std::shared_ptr<CountingPlayout> CountingAudio(const std::vector<int>& withAudio)
    {
        std::shared_ptr<TestPlayoutSystemClass> adapter = UsePlayout(withAudio);
        auto counting = std::make_shared<CountingPlayout>(adapter);
        State().PrimaryPlayoutSystem = counting;
        return counting;
    }
    // Gives the direct children of a node as "key=caption" in tree order. A missing node gives a
    // marker text, so it cannot be mistaken for a node without children.
    static QStringList Children(const frmSongLinkSearchResults& window, const QString& key)
    {
        QStringList out;
        QTreeWidgetItem* node = window.Node(key);
        if (!node)
            return {QStringLiteral("<no node>")};
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->data(0, Qt::UserRole).toString() + QStringLiteral("=") + node->child(i)->text(0);
        return out;
    }
    // Aims at the title column because a click in the first column can also play the row's cart.
    static QPoint RowPoint(frmSongLinkSearchResults& window, int row)
    {
        return window.lvwItems->visualRect(window.Model().index(row, colTitle)).center();
    }
};

TEST_F(ResultsWindowTest, ASongSearchListsEachSongWithItsTitleArtistsAndLookups)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Search Results"));
    // 105 has no title row: it is listed all the same, with an empty title.
    EXPECT_EQ(Numbers(window), (QStringList{"101", "102", "103", "104", "105"}));
    // The listing is finished by the time Search returns, so the loading display must be gone and
    // the list in view.
    EXPECT_FALSE(window.LoadingShown());
    EXPECT_TRUE(window.lvwItems->isVisible());

    struct Case {
        int32_t item;
        int column;
        const char* text;
    };
    // Three cases that look alike are kept apart here: a stored 0 shows nothing, a value whose
    // text is empty shows "<Unknown>", and a value that does not exist shows nothing. Categories
    // are similar: 104's number 5 has no category row and gives "<Deleted Category>", while 105's
    // 0 gives an empty cell.
    const Case cases[] = {
        {101, colID, "101"},
        {101, colTitle, "Blue Sky"},
        {101, colArtist1, "The Band"},
        {101, colArtist2, "abba"},
        {101, colYear, "1984"},
        {101, colHDRef, "00101"},
        {101, colMedia, "CD"},
        {101, colItemNo, "12"},
        {101, colTrack, "3"},
        {101, colCategory, "Gold"},
        {101, colType, "Fast"},
        {101, colGender, "Male"},
        {101, colCharacteristic1, "Medium"},    // 35: value text 3
        {101, colCharacteristic2, "<Unknown>"}, // 20: value text 2 is empty
        {101, colIDSort, "000101"},
        {102, colYear, ""},            // 0
        {102, colCharacteristic1, ""}, // 0
        {102, colCharacteristic2, ""}, // 70: no value 7
        {103, colHDRef, ""},
        {103, colGender, ""},
        {104, colCategory, "<Deleted Category>"},
        {104, colType, "Slow"},
        {105, colTitle, ""},
        {105, colArtist1, "The Band"},
        {105, colCategory, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cell(window, c.item, c.column), QString::fromUtf8(c.text))
            << c.item << " " << ColumnKey(c.column).toStdString();

    // Each row carries its key in column 0 under the cards' role.
    EXPECT_EQ(window.Model().index(0, colID).data(ResultsItemKeyRole).toString(), QStringLiteral("s101"));
    // Without a playout system every reference counts as present; no reference, no icon.
    EXPECT_FALSE(window.Model().index(0, colID).data(Qt::DecorationRole).isNull());
    // Model rows count from 0 in listing order, so row 2 is song 103, which has no reference.
    EXPECT_TRUE(window.Model().index(2, colID).data(Qt::DecorationRole).isNull());
}

TEST_F(ResultsWindowTest, TheListDrawsGridLinesOnlyWhenTheProgramSettingIsOn)
{
    for (bool on : {true, false}) {
        // Set before the search opens its window, so each pass shows a window made under that
        // setting.
        State().DisplayGridLines = on;
        frmSongLinkSearchResults& window = Search(AllSongs());
        EXPECT_EQ(testsupport::HasGridLineDelegate(*window.lvwItems), on) << on;
        EXPECT_EQ(testsupport::PlainRowHasGridLine(*window.lvwItems), on) << on;
        testsupport::SaveWindowShot(window, on ? QStringLiteral("frmSongLinkSearchResults-grid")
                                               : QStringLiteral("frmSongLinkSearchResults-nogrid"));
    }
}

TEST_F(ResultsWindowTest, ALinkSearchShowsLinkColumnsAndNaForNoAudio)
{
    SearchQuery query(SearchKind::Links);
    query.SetOrder(SearchQuery::Order::Number);
    frmSongLinkSearchResults& window = Search(query);
    EXPECT_EQ(Numbers(window), (QStringList{"201", "202"}));
    EXPECT_EQ(Cell(window, 201, colTitle), QStringLiteral("Station ID"));
    EXPECT_EQ(Cell(window, 201, colOtherInformation), QStringLiteral("Morning"));
    EXPECT_EQ(Cell(window, 201, colType), QStringLiteral("Sung"));
    // A link without audio shows "n/a", where a song without a reference shows an empty cell.
    EXPECT_EQ(Cell(window, 202, colHDRef), QStringLiteral("n/a"));
    EXPECT_EQ(Cell(window, 202, colCategory), QStringLiteral("Promos"));
    // The letter in front tells the two kinds of key apart, "l" for links and "s" for songs, since
    // the number alone does not say which table it belongs to.
    EXPECT_EQ(window.Model().index(0, colID).data(ResultsItemKeyRole).toString(), QStringLiteral("l201"));
    EXPECT_TRUE(window.Model().index(1, colID).data(Qt::DecorationRole).isNull());
    // Link mode hides the artist columns and shows the information.
    EXPECT_EQ(window.ColumnWidth(colArtist1), 0);
    // A hidden column reports width 0, so a width above 0 means that it is shown.
    EXPECT_GT(window.ColumnWidth(colOtherInformation), 0);
}

TEST_F(ResultsWindowTest, NotesBecomePlainTextOnlyWhenShown)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    // This must be checked before the text is read, because reading the text is what makes the
    // note. Row 1 is never read and stays unmade, which shows that the work is done row by row.
    EXPECT_FALSE(window.Model().NotesMade(0));
    EXPECT_EQ(window.Model().Text(0, colNotes), QStringLiteral("Plain note"));
    EXPECT_TRUE(window.Model().NotesMade(0));
    EXPECT_FALSE(window.Model().NotesMade(1));
}

TEST_F(ResultsWindowTest, TheStylesAndMissingAudioFiltersChooseTheRows)
{
    struct Case {
        const char* name;
        QString styles;
        bool notStyles;
        bool missingAudio;
        const char* listed;
    };
    // Styles 3 and 5 marked; 101 has both, 102 only 3, 103 only 4, 104 none stored, 105 both.
    const QString three5 = QStringLiteral("NNYNY").leftJustified(64, QLatin1Char('N'));
    // The plain filter wants every marked style, so 102 with only style 3 is left out. The
    // reversed filter wants none of them, which leaves out 102 as well, and it also passes over
    // 104, which has no styles stored, so 103 alone remains. Missing audio gives 102 and 104,
    // neither of which has both styles, so the two filters together list nothing.
    const Case cases[] = {
        {"no filter", QString(), false, false, "101,102,103,104,105"},
        {"styles 3 and 5", three5, false, false, "101,105"},
        {"styles 3 and 5 lower case", three5.toLower(), false, false, "101,105"},
        {"not styles 3 or 5", three5, true, false, "103"},
        // 101 and 105 have audio; 103 has no reference; 102 and 104 are unknown to the system.
        {"missing audio", QString(), false, true, "102,104"},
        {"missing audio and styles", three5, false, true, ""},
    };
    for (const Case& c : cases) {
        // A new system for each case starts with an empty record, so lookups of an earlier window
        // are not counted in this one.
        std::shared_ptr<CountingPlayout> playout = CountingAudio({101, 105});
        SearchQuery query = AllSongs();
        query.SetStyles(c.styles, c.notStyles);
        query.SetMissingAudio(c.missingAudio);
        frmSongLinkSearchResults& window = Search(query);
        EXPECT_EQ(Numbers(window).join(','), QString::fromUtf8(c.listed)) << c.name;
        // Each reference is asked about once at most, however often its icon is drawn.
        for (int row = 0; row < window.Model().rowCount(); ++row)
            window.Model().index(row, colID).data(Qt::DecorationRole);
        window.lvwItems->viewport()->repaint();
        const QStringList asked = playout->asked;
        // A set drops repeats, so equal sizes mean that no reference was asked about twice. The
        // filter and the icons therefore have to share one remembered answer.
        EXPECT_EQ(QSet<QString>(asked.begin(), asked.end()).size(), asked.size()) << c.name;
        window.close();
    }
}

TEST_F(ResultsWindowTest, IconsFollowTheAudioWhereThePlayoutSystemReadsIt)
{
    // Only 101 has audio here. Rows 0, 1 and 2 are 101, 102 and 103, which gives one row for each
    // of the three audio states.
    std::shared_ptr<CountingPlayout> playout = CountingAudio({101});
    frmSongLinkSearchResults& window = Search(AllSongs());
    EXPECT_EQ(window.Model().RowAudio(0), Audio::Present);
    EXPECT_EQ(window.Model().RowAudio(1), Audio::Missing);
    EXPECT_EQ(window.Model().RowAudio(2), Audio::NoReference);
    // Numeric references sort by their number.
    EXPECT_EQ(Cell(window, 101, colHDRefSort), QStringLiteral("00000101"));
    // The hidden sort text is the number filled up to eight digits, so "00101" becomes "00000101".
    // A row without a reference gets eight zeros and sorts as number 0.
    EXPECT_EQ(Cell(window, 103, colHDRefSort), QStringLiteral("00000000"));
}

TEST_F(ResultsWindowTest, TheTreeHoldsWhatTheRowsUseAndANodeNarrowsTheList)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    // The roots are C0, T0 and G0 for category, type and gender, and a child's key adds its own
    // number. Category 5 has no row of its own but gets a node because 104 uses it; 105's category
    // 0 gets none.
    EXPECT_EQ(Children(window, "C0"), (QStringList{"C1=Gold", "C2=Current", "C5=<Deleted Category>"}));
    EXPECT_EQ(Children(window, "C1"), (QStringList{"C1T1=Fast", "C1T3=Slow"}));
    EXPECT_EQ(Children(window, "T0"), (QStringList{"T1=Fast", "T3=Slow"}));
    // The second level holds only pairs that occur in the rows: type 3 is used by 102 in category
    // 1 and by 104 in category 5.
    EXPECT_EQ(Children(window, "T3"), (QStringList{"T3C1=Gold", "T3C5=<Deleted Category>"}));
    EXPECT_EQ(Children(window, "G0"), (QStringList{"G1=Male", "G2=Female"}));
    EXPECT_TRUE(window.Node("C0")->isExpanded());

    struct Case {
        const char* node;
        const char* listed;
    };
    // A click replaces the narrowing before it and does not add to it. T1 after T3C1 lists 101 and
    // 103, though neither has type 3.
    const Case cases[] = {
        {"C1", "101,102"},
        {"C1T3", "102"},
        {"T3C1", "102"},
        {"T1", "101,103"},
        {"G2C5", "104"},
        {"G2", "102,104"},
        {"C0", "101,102,103,104,105"},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* node = window.Node(QString::fromLatin1(c.node));
        ASSERT_NE(node, nullptr) << c.node;
        // Scrolling to an item in a Qt tree also opens its closed parents. Without that a second
        // level node such as C1T3 may have no visible rectangle, and the click would miss it.
        window.treeItems->scrollToItem(node);
        QTest::mouseClick(window.treeItems->viewport(), Qt::LeftButton, {},
                          window.treeItems->visualItemRect(node).center());
        EXPECT_EQ(Numbers(window).join(','), QString::fromLatin1(c.node == nullptr ? "" : c.listed)) << c.node;
        // The tree stays as the search made it.
        EXPECT_EQ(Children(window, "C0").size(), 3) << c.node;
    }
}

TEST_F(ResultsWindowTest, ANarrowingAndARefreshAfterItKeepTheSearchFilters)
{
    SearchQuery query = AllSongs();
    // A styles string shorter than 64 characters works too. This one marks style 3 alone, which
    // 101, 102 and 105 have.
    query.SetStyles(QStringLiteral("NNY"), false);
    frmSongLinkSearchResults& window = Search(query);
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("101,102,105"));
    window.ClickNode(QStringLiteral("C1"));
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("101,102"));
    // A refresh runs the narrowed search again, so both the node and the styles filter must still
    // hold.
    window.ClickButton(QStringLiteral("refresh"));
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("101,102"));
    // The root takes the narrowing away but not the search's own filter: 103 and 104, which lack
    // style 3, stay out.
    window.ClickNode(QStringLiteral("C0"));
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("101,102,105"));
}

TEST_F(ResultsWindowTest, ARefreshShowsTheRowsAsTheyAreNow)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    // Both changes go straight to the database, behind the window's back, so the list can learn of
    // them only by reading again.
    Exec("UPDATE SongTitles SET ItemTitle = 'Grey Sky' WHERE TitleNumber = 1");
    Exec("DELETE FROM Songs WHERE ItemNumber = 104");
    window.ClickButton(QStringLiteral("refresh"));
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("101,102,103,105"));
    EXPECT_EQ(Cell(window, 101, colTitle), QStringLiteral("Grey Sky"));
}

TEST_F(ResultsWindowTest, NodeKeysGiveTheirConditions)
{
    struct Case {
        const char* key;
        const char* values;
    };
    // The values the narrowed statement binds after the search's own (none here).
    const Case cases[] = {
        {"C5", "5"}, {"C5T3", "5,3"}, {"T3C5", "5,3"}, {"G2C5", "5,2"}, {"T3", "3"},
        {"C0", ""},  {"T0", ""},      {"G0", ""},      {"Cx", ""},
    };
    for (const Case& c : cases) {
        // NodeCondition needs no window, so the key is tested directly against the statement it
        // leads to.
        const BoundStatement s = AllSongs().Statement(frmSongLinkSearchResults::NodeCondition(c.key));
        QStringList values;
        for (const QVariant& v : s.Values)
            values << v.toString();
        // The values come in a fixed order, category first and then type or gender, however the
        // key is written: C5T3 and T3C5 both bind "5,3", and G2C5 binds "5,2". A root, or a key
        // whose number cannot be read such as "Cx", adds no condition.
        EXPECT_EQ(values.join(','), QString::fromLatin1(c.values)) << c.key;
    }
}

TEST_F(ResultsWindowTest, ColumnClicksSortAndASecondClickReverses)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    QHeaderView* header = window.lvwItems->header();
    // Clicks the header itself, a few pixels inside the section's left edge. The section's
    // position is taken in the viewport, so it also holds when the list is scrolled sideways.
    auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    click(colTitle);
    // The empty title comes first, and "apple Tree" comes before "Blue Sky", so case is ignored;
    // by character code the capital B would come first.
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("105,103,101,102,104"));
    click(colTitle);
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("104,102,101,103,105"));
    // Another column sorts in the order last used.
    click(colYear);
    // The direction belongs to the list and not to the column. The last title click left it
    // descending, so the years run 2010, 2001, 1999, 1984 and then 102's 0.
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("105,104,103,101,102"));
    // The number column sorts by its hidden companion: 6 digits, so 99 < 101.
    Exec("INSERT INTO Songs (ItemNumber, TitleNumber, Category) VALUES (99, 1, 1)");
    // The new song has to be listed before the number column can be sorted with it.
    window.ClickButton(QStringLiteral("refresh"));
    click(colID);
    // Still descending from the click before. As plain text "99" would stand above "105"; as
    // "000099" it goes to the end.
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("105,104,103,102,101,99"));
    click(colID);
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("99,101,102,103,104,105"));
}

TEST_F(ResultsWindowTest, TheSelectionDrivesTheEditButtonsAndTheCount)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    // The first row was clicked by the listing.
    for (const char* key : {"play", "edit", "history", "print", "export", "csv", "masschange", "copyitems", "delete"})
        EXPECT_TRUE(window.Button(key)->isEnabled()) << key;
    bool canPrint = false;
    window.CanPrint(canPrint);
    EXPECT_TRUE(canPrint);

    // Ctrl+A selects through the keyboard, and the status text follows without any call from the
    // test.
    QTest::keyClick(window.lvwItems, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.SelectedCount(), 5);
    EXPECT_EQ(window.StatusText(), QStringLiteral("5 item(s) selected."));

    // Ctrl+click on a selected row deselects it: the edit buttons, print included, go off.
    QTest::mouseClick(window.lvwItems->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(window, 2));
    // Four rows are still selected, yet the edit buttons are off because the row just clicked is
    // no longer selected. CanPrint follows the selection as a whole and stays true until nothing
    // is selected.
    EXPECT_EQ(window.SelectedCount(), 4);
    for (const char* key : {"play", "edit", "print", "delete"})
        EXPECT_FALSE(window.Button(key)->isEnabled()) << key;
    window.CanPrint(canPrint);
    EXPECT_TRUE(canPrint);
    EXPECT_TRUE(window.Button("refresh")->isEnabled());

    window.lvwItems->clearSelection();
    // The selection was cleared from code and not by a click or key, so the count is brought up to
    // date explicitly before the status text is read.
    window.UpdateSelectedCount();
    EXPECT_EQ(window.StatusText(), QStringLiteral("No items selected"));
    window.CanPrint(canPrint);
    EXPECT_FALSE(canPrint);
}

TEST_F(ResultsWindowTest, AnEmptyListOffersOnlyRefreshAndTree)
{
    SearchQuery query = AllSongs();
    // No song has category 31, so the search succeeds and lists nothing.
    query.AddCondition(SearchCondition::Equal(SearchField::Category, 31));
    frmSongLinkSearchResults& window = Search(query);
    EXPECT_EQ(window.Model().rowCount(), 0);
    // The three roots are there even without rows; only their children depend on what was listed.
    EXPECT_EQ(window.treeItems->topLevelItemCount(), 3);
    EXPECT_EQ(window.Node("C0")->childCount(), 0);
    // Starts as true so that the false below must come from the call.
    bool canPrint = true;
    window.CanPrint(canPrint);
    EXPECT_FALSE(canPrint);
    // Deleting is tried by a direct call and through the button. With no row to delete, neither
    // may open a box, not even a question.
    window.Deleteitem();
    window.ClickButton(QStringLiteral("delete"));
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    EXPECT_TRUE(window.Button("refresh")->isEnabled());
}

TEST_F(ResultsWindowTest, TheTreeButtonHidesAndShowsTheTree)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    EXPECT_TRUE(window.treeItems->isVisible());
    // The list's left edge is noted while the tree is shown. Once the tree is hidden the list
    // should move left into the free space, which happens only after the pending layout events
    // have run.
    const int left = window.lvwItems->x();
    window.Button("tree")->trigger();
    EXPECT_FALSE(window.treeItems->isVisible());
    QApplication::processEvents();
    EXPECT_LT(window.lvwItems->x(), left);
    window.Button("tree")->trigger();
    EXPECT_TRUE(window.treeItems->isVisible());
}

TEST_F(ResultsWindowTest, KeysPlayCartsCloseAndSelect)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    // The cart players are told to claim F5, so the key must reach them exactly once, and the list
    // keeps its five rows.
    players->UsedKeys = {116}; // F5
    QTest::keyClick(window.lvwItems, Qt::Key_F5);
    EXPECT_TRUE(players->Calls.filter("HandleCartPlayerKey 116").size() == 1)
        << players->Calls.join('\n').toStdString();
    EXPECT_EQ(Numbers(window).size(), 5);

    // The toolbar's play cues the focused row's cart.
    players->Calls.clear();
    window.ClickButton(QStringLiteral("play"));
    // The first row has had the focus since the listing, so song 101 is the cart to cue.
    EXPECT_TRUE(players->Calls.contains(QStringLiteral("CueCartInFreePlayer 101 0")))
        << players->Calls.join('\n').toStdString();

    // The pointer becomes null when the window is destroyed. Closing only schedules the deletion,
    // and processEvents may leave that event waiting, so it is sent explicitly below. The window
    // reference must not be used after this.
    QPointer<frmSongLinkSearchResults> alive(&window);
    QTest::keyClick(window.lvwItems, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ResultsWindowTest, AClickOnTheFirstColumnPlaysWhereAudioIsPlayable)
{
    UsePlayout({101});
    frmSongLinkSearchResults& window = Search(AllSongs());
    // Four pixels from the left is inside the first column, and the height is that of row 1, song
    // 102.
    const QPoint first(4, window.lvwItems->visualRect(window.Model().index(1, colID)).center().y());
    QTest::mouseClick(window.lvwItems->viewport(), Qt::LeftButton, {}, first);
    // 102 is cued although the system was given audio for 101 only: the click depends on what the
    // system can play, not on whether this row's audio was found.
    EXPECT_TRUE(players->Calls.contains(QStringLiteral("CueCartInFreePlayer 102 0")));
    players->Calls.clear();
    QTest::mouseClick(window.lvwItems->viewport(), Qt::LeftButton, {}, RowPoint(window, 1));
    EXPECT_FALSE(players->Calls.join(' ').contains(QStringLiteral("CueCartInFreePlayer")));
    // Without playable audio the first column plays nothing.
    UsePlayout({101}, afReadableAudio);
    // The window was already open when the system changed, so its ability is looked up at the time
    // of the click and not kept from the listing.
    QTest::mouseClick(window.lvwItems->viewport(), Qt::LeftButton, {}, first);
    EXPECT_FALSE(players->Calls.join(' ').contains(QStringLiteral("CueCartInFreePlayer")));
}

TEST_F(ResultsWindowTest, ADragCarriesTheFocusedResultsKeyAndCart)
{
    SearchQuery links(SearchKind::Links);
    links.SetOrder(SearchQuery::Order::Number);
    frmSongLinkSearchResults& window = Search(links);
    struct Case {
        int row;
        const char* key;
        const char* tag;
    };
    // Link 201 carries its cart number 777 as the tag; 202 has no audio and carries "0".
    const Case cases[] = {{0, "l201", "777"}, {1, "l202", "0"}};
    for (const Case& c : cases) {
        // DragItem takes the focused row, so the current index is moved together with the
        // selection.
        window.lvwItems->selectionModel()->setCurrentIndex(
            window.Model().index(c.row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const std::optional<ItemDrag::Item> item = window.DragItem();
        ASSERT_TRUE(item);
        // What a target reads back from the drag's data.
        std::unique_ptr<QMimeData> data(ItemDrag::ToMimeData(*item));
        // The item goes into drag data and back out, so the test covers what a drop target
        // receives and not just what the window put in. The source name arrives in lower case.
        const std::optional<ItemDrag::Item> dropped = ItemDrag::FromMimeData(data.get());
        ASSERT_TRUE(dropped);
        EXPECT_EQ(dropped->Source, QStringLiteral("lvwitems"));
        EXPECT_EQ(dropped->Key, QString::fromLatin1(c.key));
        EXPECT_EQ(dropped->Tag, QString::fromLatin1(c.tag));
    }
}

TEST_F(ResultsWindowTest, ARightClickLendsTheEditMenuWithOnlyTheFocusedRowSelected)
{
    QMenu menu;
    for (const char* name : {"mnuPopupEditEdit", "mnuPopupEditCopy", "mnuPopupEditSetDefault", "mnuPopupEditDelete"}) {
        QAction* action = menu.addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(false);
    }
    auto item = [&](const char* name) { return menu.findChild<QAction*>(QString::fromLatin1(name)); };
    // Copy starts enabled and the others disabled, so the window has to switch edit and delete on
    // and copy off to meet the expectations below; leaving the menu as it came would fail.
    item("mnuPopupEditCopy")->setEnabled(true);
    MainWindow::Services().PopupMenu = [&](const QString& name) {
        return name == QStringLiteral("mnuPopupEdit") ? &menu : nullptr;
    };
    frmSongLinkSearchResults& window = Search(AllSongs());
    window.lvwItems->selectAll();
    // NoUpdate moves the focus to row 2 and leaves all five rows selected. The right click then
    // has to cut the selection down to that one row, or a delete chosen from the menu would apply
    // to all five.
    window.lvwItems->selectionModel()->setCurrentIndex(window.Model().index(2, 0), QItemSelectionModel::NoUpdate);
    QTest::mouseClick(window.lvwItems->viewport(), Qt::RightButton, {}, RowPoint(window, 2));
    QApplication::processEvents();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(window.SelectedCount(), 1);
    EXPECT_EQ(window.FocusedRow(), 2);
    EXPECT_TRUE(item("mnuPopupEditEdit")->isEnabled());
    EXPECT_TRUE(item("mnuPopupEditDelete")->isEnabled());
    EXPECT_FALSE(item("mnuPopupEditCopy")->isEnabled());
    EXPECT_FALSE(item("mnuPopupEditSetDefault")->isEnabled());
    EXPECT_EQ(menu.defaultAction(), item("mnuPopupEditEdit"));
    menu.hide();
}

TEST_F(ResultsWindowTest, AFailingQueryIsReportedOnceAndTheWindowStaysUsable)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    // The listing looks up media names, so dropping the table makes the next run of the query fail
    // while the window itself is intact.
    Exec("DROP TABLE Media");
    window.ClickButton(QStringLiteral("refresh"));
    const QStringList boxes = answerer.BoxTexts();
    // Exactly one box is allowed, and the index below needs it to exist.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("There was a problem displaying the search results")))
        << boxes[0].toStdString();
    EXPECT_FALSE(window.LoadingShown());
    EXPECT_TRUE(window.lvwItems->isVisible());
    EXPECT_TRUE(window.Button("refresh")->isEnabled());
    // The last rows stay.
    EXPECT_EQ(Numbers(window).size(), 5);
}

TEST_F(ResultsWindowTest, DatesShowInTheirColumnWhenTheSearchTestsThem)
{
    // The value counts days, with the time of day as the fraction: 45000 is 15 March 2023 and .75
    // is six in the evening. The shown date uses the whole day, while the hidden sort text rounds
    // up to 45001.
    Exec("UPDATE Songs SET LastEditedDate = 45000.75 WHERE ItemNumber = 101");
    SearchQuery query = AllSongs();
    query.SetDateColumn(SearchQuery::DateColumn::LastEdited);
    frmSongLinkSearchResults& window = Search(query);
    EXPECT_GT(window.ColumnWidth(colLastEdited), 0);
    // Only the date column that the search names is shown; the other one stays hidden at width 0.
    EXPECT_EQ(window.ColumnWidth(colAdded), 0);
    EXPECT_EQ(Cell(window, 101, colLastEdited), QStringLiteral("15/03/2023"));
    // The time of day rounds to the nearest day.
    EXPECT_EQ(Cell(window, 101, colLastEditedSort), QStringLiteral("45001"));
    // A narrowing never hides it again.
    window.ClickNode(QStringLiteral("C1"));
    EXPECT_GT(window.ColumnWidth(colLastEdited), 0);
}

// The list's columns take what their captions and values need and share the rest of its width,
// for songs and for links, at the window's first size, narrower (where they scroll, at their need)
// and wider, and again once a narrowing lists other rows.
TEST_F(ResultsWindowTest, TheColumnsFitTheirTextsAndShareTheListsWidth)
{
    for (bool links : {false, true}) {
        SearchQuery query = links ? SearchQuery(SearchKind::Links) : AllSongs();
        frmSongLinkSearchResults& window = Search(query);
        // The widget around the window is the one that is resized, and the list gets its new width
        // from it.
        QWidget* frame = window.parentWidget();
        EXPECT_EQ(testsupport::ColumnsUnfitted(*window.lvwItems), "") << "first size, links " << links;
        // Both widths are worked out before the loop begins, so the second is one and a half times
        // the first size and not of the halved one: from 800 they would be 400 and 1200.
        for (const int width : {frame->width() / 2, frame->width() * 3 / 2}) {
            frame->resize(width, frame->height());
            QApplication::processEvents();
            // The check returns a text about what does not fit, so an empty text means that the
            // columns are as they should be.
            EXPECT_EQ(testsupport::ColumnsUnfitted(*window.lvwItems), "") << width << " wide, links " << links;
        }
        // Narrowing brings in other rows and so other text widths, and the columns have to be
        // fitted again. This runs while the frame is still at its widest.
        window.ClickNode(QStringLiteral("C1"));
        QApplication::processEvents();
        EXPECT_EQ(testsupport::ColumnsUnfitted(*window.lvwItems), "") << "narrowed, links " << links;
    }
}

TEST_F(ResultsWindowTest, AHardDiskOnlyStationShowsNoMediaColumns)
{
    // Set before either window is opened, using -1 for true. Media, item number and track must
    // then be hidden for songs and links alike.
    Db().DBOnlyAllowHardDiskItems = -1;
    for (bool links : {false, true}) {
        frmSongLinkSearchResults& window = Open(links);
        for (int column : {colMedia, colItemNo, colTrack})
            EXPECT_EQ(window.ColumnWidth(column), 0) << links << " " << column;
    }
}

} // namespace
