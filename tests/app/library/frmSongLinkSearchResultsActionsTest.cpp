// The results window's actions: the card with Prev and Next over the list, deletion, the CSV
// export (read back by Python's csv reader), printing (read back by pdftotext), the pad export
// and the mass change through their hooks, and the run flag's refusals.

#include "SearchResultsTestSupport.h"

#include "app/common/ProgramPrinter.h"
#include "app/library/frmLink.h"
#include "app/library/frmSong.h"
#include "tests/app/common/PrintingTestSupport.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace resultstest;
using testsupport::Reply;
using namespace SearchResults;

namespace {

// An item history window that notes what it is asked to show.
class HistoryStandIn : public iItemHistoryWindow {
public:
    // The window signs itself in on creation and out on destruction, so the list of windows holds
    // no dangling pointer. The log is only referred to and must outlive the window.
    explicit HistoryStandIn(QStringList& log) : m_log(log) { State().Windows.Add(this); }
    ~HistoryStandIn() override { State().Windows.Remove(this); }
    void ShowWindow() override {}
    void BringToFront() override {}
    void CloseWindow() override { State().Windows.Remove(this); }
    bool SelectedHistoryType(int32_t&) const override { return false; }
    QString ItemNumberText() const override { return QString(); }
    // Each request is noted as type and item number, for example the song type followed by 104.
    void DisplayHistory(int32_t type, int32_t item) override { m_log << QStringLiteral("%1 %2").arg(type).arg(item); }

private:
    QStringList& m_log;
};

class ResultsActionsTest : public ResultsStation {
protected:
    void SetUp() override
    {
        ResultsStation::SetUp();
        // With these makers the main window builds real cards, so the tests can press their
        // buttons and read their numbers.
        MainWindow::Services().WindowMakers[QStringLiteral("frmSong")] = [] {
            return static_cast<QWidget*>(frmSong::MakeNew());
        };
        MainWindow::Services().WindowMakers[QStringLiteral("frmLink")] = [] {
            return static_cast<QWidget*>(frmLink::MakeNew());
        };
    }
    void TearDown() override
    {
        // One test sends the program's printer to a PDF, and the reset keeps that from reaching
        // the tests that follow.
        ResetProgramPrinter();
        ResultsStation::TearDown();
    }
    static void Select(frmSongLinkSearchResults& window, std::initializer_list<int> rows, int focused)
    {
        QItemSelectionModel* selection = window.lvwItems->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(window.Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the focus without touching the selection, so a test can set the two
        // apart. The plain call would select the focused row and drop the others.
        selection->setCurrentIndex(window.Model().index(focused, 0), QItemSelectionModel::NoUpdate);
    }
    // Gives the first song card it meets in the window area, or null. A test that opens several in
    // turn deletes the old one first, or it would be given that one again.
    frmSong* Card() const
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* card = qobject_cast<frmSong*>(sub->widget()))
                return card;
        return nullptr;
    }
    // Reads the database itself and not the window, so a test can tell a real deletion from a row
    // that only left the list.
    QStringList SongNumbers() const { return Rows(path, "SELECT ItemNumber FROM Songs ORDER BY ItemNumber"); }
};

TEST_F(ResultsActionsTest, EnterOpensTheCardWhosePrevAndNextWalkTheList)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    // All three rows are selected but the focus is on row 1, which holds song 102, so the card
    // shows which of the two decides.
    Select(window, {0, 1, 2}, 1);
    window.ClickButton(QStringLiteral("edit"));
    // The toolbar's edit keeps only the focused row selected.
    EXPECT_EQ(window.SelectedCount(), 1);
    frmSong* card = Card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CurrentSongNumber(), 102);
    EXPECT_EQ(card->listItems(), window.lvwItems);
    EXPECT_TRUE(card->cmdNextItem->isVisible());

    card->cmdNextItem->click();
    EXPECT_EQ(card->CurrentSongNumber(), 103);
    // The card and the list move together: Next also carries the focus in the list from row 1 to
    // row 2.
    EXPECT_EQ(window.FocusedRow(), 2);
    card->cmdPreviousItem->click();
    // Two steps back from 103 pass 102 and end at 101, the first row.
    card->cmdPreviousItem->click();
    EXPECT_EQ(card->CurrentSongNumber(), 101);
    // Deleting the surrounding window takes the card with it and leaves room for the next one.
    delete card->parentWidget();

    // Enter and a double click open the focused row's card too.
    Select(window, {3}, 3);
    QTest::keyClick(window.lvwItems, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(Card(), nullptr) << area->subWindowList().size();
    EXPECT_EQ(Card()->CurrentSongNumber(), 104);
    delete Card()->parentWidget();
    // visualRect answers in the coordinates of the viewport, so the clicks are sent there and not
    // to the table.
    const QPoint at = window.lvwItems->visualRect(window.Model().index(4, colTitle)).center();
    QTest::mouseClick(window.lvwItems->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(window.lvwItems->viewport(), Qt::LeftButton, {}, at);
    ASSERT_NE(Card(), nullptr);
    EXPECT_EQ(Card()->CurrentSongNumber(), 105);

    // Closing the list hides the card's Prev and Next.
    frmSong* last = Card();
    // The card is still open and holds a pointer to this list's view. It must drop the pointer
    // when the list goes, or its Prev and Next would reach into a deleted widget.
    delete window.parentWidget();
    QApplication::processEvents();
    EXPECT_EQ(last->listItems(), nullptr);
    EXPECT_FALSE(last->cmdNextItem->isVisible());
}

TEST_F(ResultsActionsTest, ALinkCardsPrevAndNextWalkALinkList)
{
    // A third link, so that Next can be pressed twice before the end. Ordering by number puts it
    // after 201 and 202.
    Exec("INSERT INTO Links (ItemNumber, ItemTitle, Category) VALUES (203, 'Weather Bed', 1)");
    SearchQuery links(SearchKind::Links);
    links.SetOrder(SearchQuery::Order::Number);
    frmSongLinkSearchResults& window = Search(links);
    Select(window, {0}, 0);
    window.EditItem();
    frmLink* card = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* found = qobject_cast<frmLink*>(sub->widget()))
            card = found;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CurrentLinkNumber(), 201);
    EXPECT_EQ(card->listItems(), window.lvwItems);
    card->cmdNextItem->click();
    card->cmdNextItem->click();
    EXPECT_EQ(card->CurrentLinkNumber(), 203);
    EXPECT_EQ(window.FocusedRow(), 2);
    // Number 203 is in the last row, so there is nowhere further to go and the button goes off.
    EXPECT_FALSE(card->cmdNextItem->isEnabled());
    card->cmdPreviousItem->click();
    EXPECT_EQ(card->CurrentLinkNumber(), 202);
}

TEST_F(ResultsActionsTest, TheHistoryButtonShowsTheFocusedItemsHistory)
{
    QStringList shown;
    std::vector<std::unique_ptr<HistoryStandIn>> made;
    // The vector owns the windows and the maker hands out plain pointers, which stay valid until
    // the vector is cleared.
    State().Windows.MakeItemHistoryWindow = [&]() -> iItemHistoryWindow* {
        made.push_back(std::make_unique<HistoryStandIn>(shown));
        return made.back().get();
    };
    frmSongLinkSearchResults& song = Search(AllSongs());
    // Three rows are selected but only the focused one, song 104, may be shown; the button also
    // narrows the selection to it.
    Select(song, {0, 1, 3}, 3);
    song.ClickButton(QStringLiteral("history"));
    EXPECT_EQ(song.SelectedCount(), 1);
    SearchQuery links(SearchKind::Links);
    links.SetOrder(SearchQuery::Order::Number);
    frmSongLinkSearchResults& link = Search(links);
    Select(link, {1}, 1);
    link.ShowItemHistory();
    // Songs and links have numbers of their own, so the type has to go along with the number.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("%1 104").arg(ihtSong), QStringLiteral("%1 202").arg(ihtLink)}));
    made.clear();
    // The maker refers to local variables of this test and must not remain set after it ends.
    State().Windows.MakeItemHistoryWindow = nullptr;
}

TEST_F(ResultsActionsTest, DeletingAsksThenDeletesTheSelectionAndRelists)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    Select(window, {1, 3}, 3);
    // The first round answers No: neither the database nor the list may change.
    answerer.answers << ui::vbNo;
    window.ClickButton(QStringLiteral("delete"));
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{"Are you sure you want to delete the selected items from the Database?\n\n"
                          "It will not delete any audio associated with the item without asking."});
    EXPECT_EQ(SongNumbers().join(','), QStringLiteral("101,102,103,104,105"));
    EXPECT_EQ(Numbers(window).size(), 5);

    answerer.Forget();
    Select(window, {1, 3}, 3);
    answerer.answers << ui::vbYes;
    window.Deleteitem();
    // The question comes first and the report last, so the last text is the one to compare. Rows 1
    // and 3 were songs 102 and 104.
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("2 item(s) were deleted"));
    EXPECT_EQ(SongNumbers().join(','), QStringLiteral("101,103,105"));
    // The list is read again after the deletion, so it agrees with the database.
    EXPECT_EQ(Numbers(window).join(','), QStringLiteral("101,103,105"));
    EXPECT_FALSE(window.prgProgress->isVisible());

    // With nothing selected there is nothing to ask about.
    answerer.Forget();
    window.lvwItems->clearSelection();
    window.Deleteitem();
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(ResultsActionsTest, WritesAreRefusedWhileASchedulingRunIsActive)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    bool massChanged = false;
    MainWindow::Services().MassChangeItems = [&](bool, const std::vector<std::pair<QString, bool>>&) {
        massChanged = true;
    };
    // Everything is selected so that a refusal cannot be mistaken for a button that had nothing to
    // work on.
    window.lvwItems->selectAll();
    State().SchedulingRunActive = true;
    for (const char* key : {"delete", "copyitems", "masschange"}) {
        answerer.Forget();
        window.ClickButton(QString::fromLatin1(key));
        // The wait text must be the only message: the question about deleting may not come up
        // before the refusal.
        EXPECT_EQ(answerer.BoxTexts(), QStringList{kWaitText}) << key;
    }
    EXPECT_FALSE(massChanged);
    EXPECT_EQ(SongNumbers().size(), 5);
}

TEST_F(ResultsActionsTest, TheCsvExportWritesTheSelectedRowsAndProposesTheFileAgain)
{
    frmSongLinkSearchResults& window = Search(AllSongs());
    const QString file = testsupport::TestPath(QStringLiteral("results.csv"));
    // Only one reply is lined up. The second export finds none, which counts as Cancel.
    answerer.files << Reply(file);
    Select(window, {0, 4}, 4);
    window.ClickButton(QStringLiteral("csv"));
    ASSERT_EQ(answerer.FileRequests().size(), 1);
    const ui::FileDialogRequest first = answerer.FileRequests().at(0);
    EXPECT_EQ(first.title, QStringLiteral("Export Results to CSV File..."));
    EXPECT_EQ(first.fileName, QStringLiteral("*.CSV"));
    EXPECT_EQ(answerer.BoxTexts(), QStringList{QStringLiteral("Your Report Results have been saved into ") + file});

    QString error;
    const std::vector<QStringList> rows = printtest::ReadCsvWithPython(file, QStringLiteral(","), &error);
    // Two selected rows and the headings make three.
    ASSERT_EQ(rows.size(), 3u) << error.toStdString();
    EXPECT_EQ(rows[0][colTitle], QStringLiteral("Title"));
    EXPECT_EQ(rows[0][colCategory], QStringLiteral("Cat."));
    EXPECT_EQ(rows[1][colID], QStringLiteral("101"));
    EXPECT_EQ(rows[1][colTitle], QStringLiteral("Blue Sky"));
    EXPECT_EQ(rows[1][colNotes], QStringLiteral("Plain note"));
    EXPECT_EQ(rows[2][colID], QStringLiteral("105"));
    // Song 105 has no title. Its field is still written, empty, so the columns after it keep their
    // places.
    EXPECT_EQ(rows[2][colTitle], QString());

    // The second export proposes the file chosen the first time; Cancel writes nothing.
    window.ClickButton(QStringLiteral("csv"));
    ASSERT_EQ(answerer.FileRequests().size(), 2);
    EXPECT_EQ(answerer.FileRequests().at(1).fileName, file);
    // Still the one message from the first export: a cancelled one reports nothing saved.
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
}

TEST_F(ResultsActionsTest, PrintingPrintsOnlyTheSelectedRows)
{
    const QString pdf = testsupport::TestPath(QStringLiteral("results.pdf"));
    // The output goes to a PDF, whose text can be read back; this has to be set before the print
    // button is pressed.
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 842, 595);
    frmSongLinkSearchResults& window = Search(AllSongs());
    Select(window, {1, 2}, 2);
    window.ClickButton(QStringLiteral("print"));
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith(QStringLiteral("Your Search Results have been printed on ")))
        << answerer.BoxTexts().at(0).toStdString();
    // The pages are joined, since it doesn't matter on which page a row is printed.
    const QString text = printtest::PdfPages(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Search Results"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Red Sun")));
    EXPECT_TRUE(text.contains(QStringLiteral("apple Tree")));
    // Songs outside the selection are looked for as well, because printing the whole list would
    // pass the checks above.
    EXPECT_FALSE(text.contains(QStringLiteral("Blue Sky")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zebra")));
}

TEST_F(ResultsActionsTest, ThePadExportHandsOverTheValidCartsUpToTheFirstRefusedOne)
{
    std::vector<std::vector<int32_t>> pads;
    MainWindow::Services().ShowCartsInNewPad = [&](const std::vector<int32_t>& carts) { pads.push_back(carts); };
    struct Case {
        const char* name;
        int highest; // references above it are refused
        std::vector<int32_t> carts;
        int boxes;
    };
    // Selected: 101, 103 (no reference, passed over), 104 and 105.
    const Case cases[] = {
        {"all valid", 999, {101, 104, 105}, 0},
        {"stops at 104", 103, {101}, 1},
    };
    for (const Case& c : cases) {
        // Each case gets its own adapter and its own search, so the limit of one cannot affect the
        // next.
        std::shared_ptr<TestPlayoutSystemClass> adapter = UsePlayout({});
        adapter->HighestReference = c.highest;
        frmSongLinkSearchResults& window = Search(AllSongs());
        Select(window, {0, 2, 3, 4}, 0);
        answerer.Forget();
        pads.clear();
        window.ClickButton(QStringLiteral("export"));
        // One export opens one pad with all its carts, not a pad for each cart.
        ASSERT_EQ(pads.size(), 1u) << c.name;
        EXPECT_EQ(pads[0], c.carts) << c.name;
        EXPECT_EQ(answerer.BoxTexts().size(), c.boxes) << c.name;
        if (c.boxes) {
            // The message names the refused cart, written with five digits.
            EXPECT_TRUE(answerer.BoxTexts().at(0).contains(QStringLiteral("00104"))) << c.name;
        }
        EXPECT_FALSE(window.prgProgress->isVisible());
    }
}

TEST_F(ResultsActionsTest, ThePadExportOfLinksPassesOverLinksWithoutAudio)
{
    // The -1 stands for "not called": an empty list handed over would look different from no call
    // at all.
    std::vector<int32_t> carts{-1};
    MainWindow::Services().ShowCartsInNewPad = [&](const std::vector<int32_t>& given) { carts = given; };
    UsePlayout({777});
    SearchQuery links(SearchKind::Links);
    links.SetOrder(SearchQuery::Order::Number);
    frmSongLinkSearchResults& window = Search(links);
    window.lvwItems->selectAll();
    window.ClickButton(QStringLiteral("export"));
    // Both links are selected but one cart arrives, and leaving the other out is not worth a
    // message.
    EXPECT_EQ(carts, std::vector<int32_t>{777});
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());

    // Without a primary playout system no pad opens.
    State().PrimaryPlayoutSystem.reset();
    // Set back so that a call to the hook would show. The check below finds it untouched, with one
    // message in its place.
    carts = {-1};
    window.ClickButton(QStringLiteral("export"));
    EXPECT_EQ(carts, std::vector<int32_t>{-1});
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
}

TEST_F(ResultsActionsTest, TheMassChangeGetsEveryRowsKeyAndSelection)
{
    std::vector<std::pair<QString, bool>> rows;
    // Starts as true, the opposite of what a list of songs must report, so the check below also
    // proves that the hook was called.
    bool links = true;
    MainWindow::Services().MassChangeItems = [&](bool l, const std::vector<std::pair<QString, bool>>& given) {
        links = l;
        rows = given;
    };
    frmSongLinkSearchResults& window = Search(AllSongs());
    Select(window, {1, 4}, 1);
    window.ClickButton(QStringLiteral("masschange"));
    EXPECT_FALSE(links);
    // All rows are handed over in list order, not just the selected ones; the flag marks the
    // selection, here rows 1 and 4. The key is the item number with an s in front for a song.
    const std::vector<std::pair<QString, bool>> expected = {
        {"s101", false}, {"s102", true}, {"s103", false}, {"s104", false}, {"s105", true}};
    EXPECT_EQ(rows, expected);
}

} // namespace
