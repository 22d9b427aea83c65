// The Deck Viewer on a generated station: its categories, the deck listed in deck order with the
// texts of every kind of row (also rows naming items, titles, artists or collections that are gone),
// sorting, the selection kept across a relisting, shuffle, moves, drops from stand-in sources and
// from another deck viewer, the lent menu, drags, the openers and the run flag. Rows are read back
// with sqlite3 by number.

#include "tests/app/scheduling/frmDeckViewerTestSupport.h"

#include "app/common/ItemDrag.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/scheduling/frmDeckViewer.h"
#include "app/scheduling/frmDeckViewerModel.h"
#include "platform/vbrt/Format.h"
#include "tests/support/GridLines.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

using namespace DeckViewer;
using decktest::DeckStation;

namespace {

// A card or collections window standing in for the real ones: it notes what it was asked to show.
class CardStandIn : public QWidget, public iItemCard, public iCollectionsTabs {
public:
    // One class stands in for the song card, the link card and the collections window, so the
    // calls of all three interfaces land here. A later call overwrites an earlier one, so a test
    // sees the last number asked for.
    void DisplayDetails(int32_t number) override { shown = number; }
    void SetDisplayTab(int32_t tab) override { this->tab = tab; }
    void SelectEntry(int32_t, int32_t number) override { shown = number; }
    // -1 means "never asked". Zero would not do as the start value, because tab 0 is a real answer
    // that the edit test expects.
    int32_t shown = -1;
    int32_t tab = -1;
};

// A history window standing in for the real one: it notes what it was asked to show.
class HistoryStandIn : public iItemHistoryWindow {
public:
    HistoryStandIn() { State().Windows.Add(this); }
    ~HistoryStandIn() override { State().Windows.Remove(this); }
    void ShowWindow() override {}
    void BringToFront() override {}
    void CloseWindow() override { State().Windows.Remove(this); }
    // Returning false leaves the caller's variable untouched and says that no history type is
    // selected.
    bool SelectedHistoryType(int32_t&) const override { return false; }
    QString ItemNumberText() const override { return QString(); }
    void DisplayHistory(int32_t type, int32_t number) override
    {
        // Calls are appended as "type:number" and not overwritten, so a second, unwanted call
        // makes the list comparison fail.
        shown << QStringLiteral("%1:%2").arg(type).arg(number);
    }
    QStringList shown;
};

class DeckViewerTest : public DeckStation {
protected:
    void SetUp() override
    {
        DeckStation::SetUp();
        // The three makers share one body, and the object name tells a test which of them was
        // used. The name is captured by value: the pointer changes with each pass of the loop,
        // while the literal it points to lives on.
        for (const char* name : {"frmSong", "frmLink", "frmCollections"}) {
            MainWindow::Services().WindowMakers[QString::fromLatin1(name)] = [this, name] {
                opened.push_back(std::make_unique<CardStandIn>());
                opened.back()->setObjectName(QString::fromLatin1(name));
                // The fixture keeps ownership in "opened" and hands out a borrowed pointer. The
                // cast settles the lambda's return type as the widget base of a class with several
                // bases.
                return static_cast<QWidget*>(opened.back().get());
            };
        }
    }
    void TearDown() override
    {
        windows.clear();
        opened.clear();
        DeckStation::TearDown();
    }

    // Builds a viewer, lets DisplayDeck fill the category box, then picks the category as a user
    // would. The returned reference stays good when more viewers are opened, since the vector
    // moves only the owning pointers and not the windows.
    frmDeckViewer& Open(bool links, int category = 1)
    {
        windows.push_back(std::make_unique<frmDeckViewer>(nullptr, db));
        frmDeckViewer& w = *windows.back();
        w.DisplayDeck(links);
        Choose(w, category);
        return w;
    }
    // Has to return void because ASSERT_GE leaves the function with a bare return. A missing
    // category therefore fails the test but does not stop the caller, which goes on with whatever
    // category was shown before.
    static void Choose(frmDeckViewer& w, int category)
    {
        const int index = w.comboCategory->findData(category);
        ASSERT_GE(index, 0) << category;
        w.comboCategory->setCurrentIndex(index);
        // The click handler is called by hand, after the index is set, so that it finds the new
        // category already selected.
        w.comboCategory_Click();
    }
    // Follows the model's row order, so it shows the current sorting, unlike ByOrdinal, which is
    // independent of the sorted column.
    static QStringList ListedNumbers(const frmDeckViewer& w)
    {
        QStringList numbers;
        for (const DeckRow& row : w.Model()->Rows())
            numbers << QString::number(row.ItemNumber);
        return numbers;
    }
    // The rows in the order the list shows them, as item numbers in deck order.
    static QStringList ByOrdinal(const frmDeckViewer& w)
    {
        // A copy is sorted by Ordinal, so the order shown in the window stays as it was.
        std::vector<DeckRow> rows = w.Model()->Rows();
        std::sort(rows.begin(), rows.end(), [](const DeckRow& a, const DeckRow& b) { return a.Ordinal < b.Ordinal; });
        QStringList numbers;
        for (const DeckRow& row : rows)
            numbers << QString::number(row.ItemNumber);
        return numbers;
    }
    // A function with a result cannot use ASSERT, so a missing key is recorded as a failure and
    // row 0 is returned in its place. This keeps the test running but needs a deck with at least
    // one row.
    static const DeckRow& RowOf(const frmDeckViewer& w, const QString& key)
    {
        const int row = w.Model()->RowOfKey(key);
        EXPECT_GE(row, 0) << key.toStdString();
        return *w.Model()->RowAt(std::max(row, 0));
    }
    // Fills only what the drop sources here differ in, and leaves the other fields at their
    // defaults. The keys used in these tests start with s for a song, l for a link, t for a song
    // collection, m for a link collection and u for a junk row.
    static ItemDrag::Item Dragged(const char* source, const QString& key, const QString& tag = QString())
    {
        ItemDrag::Item item;
        item.Source = QString::fromLatin1(source);
        item.Key = key;
        item.Tag = tag;
        return item;
    }
    // The sign of ItemNumber tells the kind of deck row: positive for a song, negative for a
    // collection, zero for junk. Tests that want a collection ask for a negative number and negate
    // it.
    int32_t SongOf(int category) const { return FirstOfDeck(false, category, "ItemNumber > 0"); }
    // Joins the song's own category with that of its deck row, so "1/1" proves that both tables
    // were changed. A song moved in the deck alone would read "2/1".
    QString SongCategory(int32_t song) const
    {
        return Row(QStringLiteral("SELECT s.Category || '/' || d.Category FROM Songs s JOIN SongDeck d ON "
                                  "d.ItemNumber = s.ItemNumber WHERE s.ItemNumber = %1")
                       .arg(song));
    }

    std::vector<std::unique_ptr<frmDeckViewer>> windows;
    std::vector<std::unique_ptr<CardStandIn>> opened;
};

// ---- Listing -----------------------------------------------------------------------------------------

TEST_F(DeckViewerTest, ListsTheCategoriesWithADescriptionAndTheFirstOnesDeck)
{
    // Only the song category loses its description. Link category 2 is another table and can still
    // be opened at the end of the test.
    Exec("UPDATE SongCategories SET Description = '' WHERE ItemNumber = 2");
    // Built without Open, because Open would choose a category itself. Here the caption before any
    // deck is shown and the category DisplayDeck selects on its own are what is tested.
    windows.push_back(std::make_unique<frmDeckViewer>(nullptr, db));
    frmDeckViewer& w = *windows.back();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Deck Viewer"));
    w.DisplayDeck(false);

    QStringList entries;
    for (int i = 0; i < w.comboCategory->count(); ++i)
        entries << QStringLiteral("%1=%2").arg(w.comboCategory->itemText(i)).arg(w.comboCategory->itemData(i).toInt());
    // A category is offered only when its number is from 1 to 32 and its description is not empty.
    // The box must list them by number, each with its number as item data.
    const QStringList expected = Rows("SELECT Description || '=' || ItemNumber FROM SongCategories WHERE ItemNumber "
                                      "BETWEEN 1 AND 32 AND length(Description) > 0 ORDER BY ItemNumber");
    EXPECT_EQ(entries, expected);
    EXPECT_FALSE(entries.join(u',').contains(QStringLiteral("=2")));
    EXPECT_EQ(w.CurrentCategory(), 1);
    EXPECT_FALSE(w.LinkDeck());
    EXPECT_EQ(ByOrdinal(w), DeckOrder(false, 1));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Deck Viewer - %1 items").arg(DeckOrder(false, 1).size()));
    EXPECT_EQ(w.Model()->headerData(colInfo, Qt::Horizontal).toString(), QStringLiteral("Artists"));
    // A new window shows its deck in title order, the first row selected.
    QStringList titles;
    for (const DeckRow& row : w.Model()->Rows())
        titles << row.Texts[colTitle];
    // The stable sort keeps equal titles in the order listed, so two rows with the same title, or
    // titles differing only in case, cannot fail the comparison.
    QStringList sorted = titles;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(titles, sorted);
    EXPECT_EQ(w.SelectedKey(), w.Model()->Rows().front().Key);

    // The same column is headed by what it holds for the kind of deck: artists for songs, general
    // information for links.
    Open(true, 2);
    EXPECT_EQ(ByOrdinal(*windows.back()), DeckOrder(true, 2));
    EXPECT_EQ(windows.back()->Model()->headerData(colInfo, Qt::Horizontal).toString(), QStringLiteral("Info"));
}

TEST_F(DeckViewerTest, ShowsEachKindOfRowWithItsTexts)
{
    const int32_t song = SongOf(1);
    // The deck stores a collection as its negated number, so the sign is turned here to get the
    // number used by SongCollections and by the "t" keys.
    const int32_t collection = -FirstOfDeck(false, 1, "ItemNumber < 0");
    ASSERT_GT(song, 0);
    ASSERT_GT(collection, 0);
    // Fixed values make the expected cells exact. The day number 44197 is 1 January 2021, and the
    // NULL end date must give an empty cell, not the "n/a" that collections show.
    Exec("UPDATE Songs SET Type = 2, StartDate = 44197, EndDate = NULL WHERE ItemNumber = ?", {song});
    Exec("UPDATE SongDeck SET CurTimesTested = 7, AvgTimesTestedBeforeSchedule = 12 WHERE ItemNumber = ?", {song});
    const QString songTitle =
        Row(QStringLiteral("SELECT t.ItemTitle FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber "
                           "WHERE s.ItemNumber = %1")
                .arg(song));
    const QString artist =
        Row(QStringLiteral("SELECT a.ArtistName FROM Songs s JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 "
                           "WHERE s.ItemNumber = %1")
                .arg(song));
    // Counts the filled member columns in SQL by adding fifty comparisons, each 1 or 0. With three
    // members the sum is 3 and the cell reads "3 items". COALESCE is needed because one NULL
    // column would turn the whole sum into NULL.
    const QString members = Row(QStringLiteral("SELECT %1 FROM SongCollections WHERE CollectionNumber = %2")
                                    .arg([] {
                                        QStringList parts;
                                        for (int i = 1; i <= 50; ++i)
                                            parts << QStringLiteral("(COALESCE(ItemNumber%1, 0) > 0)").arg(i);
                                        return parts.join(u'+');
                                    }())
                                    .arg(collection));
    const QString collectionName =
        Row(QStringLiteral("SELECT CollectionName FROM SongCollections WHERE CollectionNumber = %1").arg(collection));

    // Rows whose song, title, artist or collection is gone, and a junk row.
    const int32_t noTitle = FirstOfDeck(false, 2, "ItemNumber > 0");
    const int32_t noArtist = FirstOfDeck(false, 3, "ItemNumber > 0");
    const int32_t gone = FirstOfDeck(false, 4, "ItemNumber > 0");
    Exec("UPDATE Songs SET TitleNumber = 999999 WHERE ItemNumber = ?", {noTitle});
    Exec("UPDATE Songs SET ArtistNumber1 = 999999 WHERE ItemNumber = ?", {noArtist});
    // Only the song is deleted. Its deck row remains, which is the case the "Deleted Song" text is
    // for.
    Exec("DELETE FROM Songs WHERE ItemNumber = ?", {gone});
    Exec("UPDATE SongDeck SET Category = 1 WHERE ItemNumber IN (?, ?, ?)", {noTitle, noArtist, gone});
    // Item number 0 belongs to no kind and is listed under the key "u0". The number -77777 reads
    // as collection 77777, which does not exist, and is listed as "t77777". The high positions put
    // both behind the generated rows.
    Exec("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (1, 990001, 0), (1, 990002, -77777)");
    // Opened only after all the changes, since the texts are taken from the tables when the deck
    // is listed.
    frmDeckViewer& w = Open(false, 1);

    const QString s = QString::number(song);
    const QString na = QStringLiteral("n/a");
    // The cells each kind of row shows, by column.
    const struct {
        QString key;
        // Holds only the cells that matter for the kind of row, as pairs of column and text.
        // Columns left out are not compared.
        std::vector<std::pair<int, QString>> cells;
    } cases[] = {
        {QStringLiteral("s") + s,
         {{colTitle, songTitle},
          {colInfo, artist},
          {colTypeNo, QStringLiteral("2")},
          {colType, db->SongType(2).Description},
          {colStartDate, vbrt::FormatDate(44197, QStringLiteral("ddddd"))},
          {colEndDate, QString()},
          {colCurTestedNo, QStringLiteral("000007")},
          {colCurTested, QStringLiteral("7")},
          {colAvgTestedNo, QStringLiteral("000012")},
          {colAvgTested, QStringLiteral("12")},
          {colItemNo, QStringLiteral("%1").arg(song, 6, 10, QLatin1Char('0'))},
          {colItemNumber, s}}},
        {QStringLiteral("t%1").arg(collection),
         {{colTitle, QStringLiteral("* ") + collectionName},
          {colInfo, members + QStringLiteral(" items")},
          {colTypeNo, QStringLiteral("0")},
          {colType, na},
          {colStartDate, na},
          {colEndDate, na},
          {colItemNumber, QString::number(collection)}}},
        {QStringLiteral("s%1").arg(noTitle), {{colTitle, QStringLiteral("Unknown Song")}}},
        {QStringLiteral("s%1").arg(noArtist), {{colInfo, QStringLiteral("<Not found>")}}},
        {QStringLiteral("s%1").arg(gone),
         {{colTitle, QStringLiteral("Deleted Song %1").arg(gone)},
          {colInfo, na},
          {colTypeNo, QStringLiteral("0")},
          {colType, QString()},
          {colStartDate, QString()},
          {colEndDate, QString()}}},
        {QStringLiteral("t77777"),
         {{colTitle, QStringLiteral("* Deleted Collection 77777")},
          {colInfo, na},
          {colType, QString()},
          {colStartDate, na}}},
        {QStringLiteral("u0"),
         {{colTitle, QStringLiteral("Unknown Item")},
          {colInfo, na},
          {colTypeNo, QStringLiteral("0")},
          {colType, na},
          {colStartDate, na},
          {colCurTestedNo, QStringLiteral("000000")},
          {colCurTested, na},
          {colAvgTestedNo, QStringLiteral("0")},
          {colAvgTested, na},
          {colItemNo, QStringLiteral("000000")},
          {colItemNumber, QStringLiteral("0")}}},
    };
    // The number columns carry leading zeros, so that they order by value even as text: "000007"
    // comes before "000012", while plain "12" would come before "7".
    for (const auto& c : cases) {
        const DeckRow& row = RowOf(w, c.key);
        for (const auto& [column, text] : c.cells)
            EXPECT_EQ(row.Texts[size_t(column)], text) << c.key.toStdString() << " column " << column;
        // The place in the deck, in six digits and plain.
        EXPECT_EQ(row.Texts[colPositionNo], QStringLiteral("%1").arg(row.Ordinal, 6, 10, QLatin1Char('0')));
        // The place shown is the row's rank in the deck and not the stored Position, which is why
        // the junk row at position 990001 does not show that number.
        EXPECT_EQ(row.Texts[colPosition], QString::number(row.Ordinal));
    }
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Deck Viewer - %1 items").arg(DeckOrder(false, 1).size()));
}

TEST_F(DeckViewerTest, TheListDrawsGridLinesOnlyWhenTheProgramSettingIsOn)
{
    for (bool on : {true, false}) {
        // Set before the window is opened, and each pass opens a new one, so each window meets the
        // setting it is to be checked against.
        State().DisplayGridLines = on;
        frmDeckViewer& w = Open(false);
        w.resize(900, 400);
        // The list has to be shown and its events handled before its rows are examined, since an
        // unseen list has not been laid out.
        w.show();
        QApplication::processEvents();
        // With no row there would be nothing to carry a line, and the check for "off" would pass
        // without proving anything.
        ASSERT_GT(w.Model()->rowCount(), 0);
        EXPECT_EQ(testsupport::HasGridLineDelegate(*w.lvwItems), on) << on;
        EXPECT_EQ(testsupport::PlainRowHasGridLine(*w.lvwItems), on) << on;
        testsupport::SaveWindowShot(w,
                                    on ? QStringLiteral("frmDeckViewer-grid") : QStringLiteral("frmDeckViewer-nogrid"));
    }
}

TEST_F(DeckViewerTest, CaptionCountsTheRowsOfTheDeck)
{
    // Category 20 gets no deck row at all and category 21 exactly one, which covers zero, the
    // plural "items" and the singular "item". A junk row is enough, as it counts like the others.
    Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (20, 'Empty'), (21, 'Single')");
    Exec("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (21, 5, 0)");
    // The categories were inserted directly into the table, so the database object is told to read
    // its categories again before a window offers them.
    db->ReadCatsTypesStyles();
    const struct {
        int category;
        QString caption;
    } cases[] = {{20, QStringLiteral("Deck Viewer - 0 items")}, {21, QStringLiteral("Deck Viewer - 1 item")}};
    for (const auto& c : cases) {
        frmDeckViewer& w = Open(false, c.category);
        EXPECT_EQ(w.windowTitle(), c.caption);
        // A deck with rows selects one when it is first listed; only the empty deck leaves the
        // selection key empty.
        EXPECT_EQ(w.SelectedKey().isEmpty(), c.category == 20);
    }
}

TEST_F(DeckViewerTest, NoCategoryWithADescriptionLeavesTheListEmpty)
{
    // Only the link side is emptied, so the viewer has to be opened for links.
    Exec("UPDATE LinkCategories SET Description = ''");
    windows.push_back(std::make_unique<frmDeckViewer>(nullptr, db));
    frmDeckViewer& w = *windows.back();
    w.DisplayDeck(true);
    EXPECT_EQ(w.comboCategory->count(), 0);
    EXPECT_EQ(w.Model()->rowCount(), 0);
    // Without a category the caption carries no count. That differs from a category whose deck is
    // empty, which reads "0 items".
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Deck Viewer"));
    EXPECT_EQ(w.CurrentCategory(), 0);

    // Nothing is written while no category is shown.
    const QStringList before = DeckTable(true);
    w.cmdShuffle_Click();
    w.DropItem(Dragged("lvwitems", QStringLiteral("l1")));
    EXPECT_EQ(DeckTable(true), before);
    // The shuffle gives up before its question and the drop before any refusal, so nothing is
    // asked or reported.
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(DeckViewerTest, AFailedQueryIsReportedOnceAndLeavesTheListEmpty)
{
    frmDeckViewer& w = Open(false, 1);
    ASSERT_GT(w.Model()->rowCount(), 0);
    // Renaming the table makes the next query fail without losing a row, and it can be undone at
    // the end of the test.
    Exec("ALTER TABLE SongDeck RENAME TO SongDeckAway");
    // Clears the boxes recorded so far, so the single box counted below belongs to this listing.
    answerer.Forget();
    w.DisplayResults();
    // The rows from the earlier, successful listing must not stay on view after a failure.
    EXPECT_EQ(w.Model()->rowCount(), 0);
    ASSERT_EQ(answerer.Boxes().size(), 1);
    // Only the start of the message is compared; what follows it is left open.
    EXPECT_TRUE(
        answerer.BoxTexts().constFirst().startsWith(QStringLiteral("There was a problem while listing the Deck")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Deck Viewer - 0 items"));
    // Gives the table its name back, so that whatever uses the station next finds it complete.
    Exec("ALTER TABLE SongDeckAway RENAME TO SongDeck");
}

TEST_F(DeckViewerTest, WindowWidthFollowsTheDisplaySettings)
{
    frmDeckViewer& narrow = Open(false);
    // With the display settings of the fresh station only the title and information columns are
    // needed, so the smaller minimum applies. The window opened below with every optional group
    // switched on must ask for at least 8750.
    EXPECT_EQ(narrow.HWndGrab1->MinWidth(), 4000);
    int shown = 0;
    for (int column = 0; column < kColumns; ++column)
        shown += narrow.lvwItems->isColumnHidden(column) ? 0 : 1;
    EXPECT_EQ(shown, 2);

    // The four settings are changed before the second window is opened, so that it is built with
    // the additional columns.
    db->DeckViewersDisplayTypes = 1;
    db->DeckViewersDisplayRunDates = 1;
    db->DeckViewersDisplayTestCounts = 1;
    db->DeckViewersDisplayItemPos = 1;
    frmDeckViewer& wide = Open(false);
    EXPECT_GE(wide.HWndGrab1->MinWidth(), 8750);
    for (int column :
         {colTitle, colInfo, colType, colStartDate, colEndDate, colCurTested, colAvgTested, colPosition, colItemNumber})
        EXPECT_FALSE(wide.lvwItems->isColumnHidden(column)) << column;
    // These columns stay hidden even with all four settings on. Most of them repeat a visible
    // column as a number with leading zeros.
    for (int column : {colPos, colTypeNo, colCurTestedNo, colAvgTestedNo, colPositionNo, colItemNo})
        EXPECT_TRUE(wide.lvwItems->isColumnHidden(column)) << column;
    // Both text columns keep their texts whole, however narrow the window.
    wide.resize(100, 300);
    // Measured in the list's own font, so the widths are comparable. The text alone is a lower
    // bound, because a cell may add margins, hence "at least" and not "equal".
    const QFontMetrics metrics(wide.lvwItems->font());
    for (const DeckRow& row : wide.Model()->Rows()) {
        EXPECT_GE(wide.lvwItems->columnWidth(colTitle), metrics.horizontalAdvance(row.Texts[colTitle]));
        EXPECT_GE(wide.lvwItems->columnWidth(colInfo), metrics.horizontalAdvance(row.Texts[colInfo]));
    }
    wide.resize(1200, 500);
    wide.show();
    QApplication::processEvents();
    testsupport::SaveWindowShot(wide, QStringLiteral("frmDeckViewer"));
}

// ---- Sorting and the selection ------------------------------------------------------------------------

TEST_F(DeckViewerTest, ColumnsSortByTheirValues)
{
    // The columns to be clicked must be visible, because a click on a hidden column does not sort.
    db->DeckViewersDisplayTypes = 1;
    db->DeckViewersDisplayRunDates = 1;
    db->DeckViewersDisplayTestCounts = 1;
    db->DeckViewersDisplayItemPos = 1;
    // The three songs are taken in deck order, so sorting by position in ascending order has to
    // give them back as a, b, c.
    const QStringList songs = Rows("SELECT ItemNumber FROM SongDeck WHERE Category = 1 AND ItemNumber > 0 ORDER BY "
                                   "Position LIMIT 3");
    ASSERT_EQ(songs.size(), 3);
    // Counts of 9, 10 and 100 (text order would put 10 and 100 first), dates two years apart in
    // day-first form, types 2, 10 and 1.
    const int counts[] = {100, 9, 10};
    const int types[] = {2, 10, 1};
    // As day-first text the dates would sort 01 Jan 2021, 05 Feb 2022, 10 Feb 2021, which puts
    // 2022 in the middle. By value the order is b, c, a.
    const double dates[] = {44197 + 400, 44197, 44197 + 40}; // 2022, 2021-01-01, 2021-02-10
    for (int i = 0; i < 3; ++i) {
        Exec("UPDATE SongDeck SET CurTimesTested = ? WHERE ItemNumber = ?", {counts[i], songs[i].toInt()});
        Exec("UPDATE Songs SET Type = ?, StartDate = ? WHERE ItemNumber = ?", {types[i], dates[i], songs[i].toInt()});
    }
    // Everything else leaves the deck, collections included, so that the full row order can be
    // compared with three numbers.
    Exec("DELETE FROM SongDeck WHERE Category = 1 AND ItemNumber NOT IN (?, ?, ?)",
         {songs[0].toInt(), songs[1].toInt(), songs[2].toInt()});
    frmDeckViewer& w = Open(false, 1);
    const QString& a = songs[0];
    const QString& b = songs[1];
    const QString& c = songs[2];

    const struct {
        int column;
        // An empty order means that the rows are not compared, since titles and item numbers come
        // from the generated station. The steps build on one another: each starts from the column
        // and direction the step before left, so they cannot be reordered freely.
        QStringList order;
    } cases[] = {
        {colCurTested, {b, c, a}},
        {colCurTested, {a, c, b}}, // the second click reverses
        {colTitle, {}},            // a new column keeps the direction
        {colType, {b, a, c}},      // still descending: 10, 2, 1
        {colStartDate, {a, c, b}},
        {colStartDate, {b, c, a}},
        {colPosition, {a, b, c}},
        {colItemNumber, {}},
    };
    for (const auto& step : cases) {
        // The window opens ascending by title, so the first click on the test count stays
        // ascending: 9, 10, 100 is b, c, a. The second click turns to descending, and this
        // direction lasts through title and type until the second click on the start date turns it
        // back.
        w.ColumnClick(step.column);
        EXPECT_EQ(w.Model()->SortColumn(), step.column);
        if (!step.order.isEmpty()) {
            EXPECT_EQ(ListedNumbers(w), step.order) << "column " << step.column;
        }
        // The arrow in the header is kept apart from the model's sorting, so both are compared
        // after each click.
        EXPECT_EQ(w.lvwItems->header()->sortIndicatorSection(), step.column);
        EXPECT_EQ(w.lvwItems->header()->sortIndicatorOrder(), w.Model()->SortOrder());
    }
    EXPECT_EQ(w.Model()->SortOrder(), Qt::AscendingOrder);
    // Hidden columns are no sort keys.
    w.ColumnClick(colCurTestedNo);
    EXPECT_EQ(w.Model()->SortColumn(), colItemNumber);
}

TEST_F(DeckViewerTest, TheSelectedRowStaysSelectedAcrossARelisting)
{
    frmDeckViewer& w = Open(false, 1);
    // A row from the middle is used because a listing selects the first row by default. With nine
    // rows this is index 4, which can only be selected afterwards if the key was remembered.
    const QString key = w.Model()->Rows()[w.Model()->rowCount() / 2].Key;
    ASSERT_TRUE(w.SelectKey(key));
    w.DisplayResults();
    EXPECT_EQ(w.SelectedKey(), key);
    // Another category selects its first row.
    Choose(w, 2);
    EXPECT_EQ(w.SelectedKey(), w.Model()->Rows().front().Key);
    EXPECT_EQ(w.SelectedItemNumber(), 0);
}

// ---- Shuffle and moves ----------------------------------------------------------------------------------

TEST_F(DeckViewerTest, ShuffleAsksThenShufflesTheDeckShownAndListsItAgain)
{
    // The second viewer shows a deck that is not shuffled, which lets the end of the test check
    // that its list still matches its table.
    frmDeckViewer& w = Open(false, 2);
    frmDeckViewer& other = Open(false, 3);
    const QStringList before = DeckTable(false);

    // The first answer is No, which must leave the whole deck table as it was, not just category
    // 2.
    answerer.answers = {ui::vbNo};
    w.cmdShuffle_Click();
    EXPECT_EQ(DeckTable(false), before);
    ASSERT_EQ(answerer.Boxes().size(), 1);
    const testsupport::AskedDialog question = answerer.Boxes().constFirst();
    EXPECT_EQ(question.prompt, QStringLiteral("This will destroy some or all of the Songs previous ordering\n\nAre you "
                                              "sure that you want to shuffle this Song Decks?"));
    // The second button is the default, so pressing Enter without reading answers No and destroys
    // nothing.
    EXPECT_EQ(question.buttons, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2);

    // The links' question names links.
    frmDeckViewer& links = Open(true, 1);
    // Clears the boxes of the song question, so the whole list can be compared with the one
    // question for links.
    answerer.Forget();
    answerer.answers = {ui::vbNo};
    links.cmdShuffle_Click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{QStringLiteral("This will destroy some or all of the Links previous "
                                                              "ordering\n\nAre you sure that you want to shuffle this "
                                                              "Link Decks?")});

    answerer.Forget();
    answerer.answers = {ui::vbYes};
    w.cmdShuffle_Click();
    // Two boxes appear when the answer is Yes, the question and then this message, so the last one
    // is read.
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("The Song Category Decks have been shuffled"));
    // Only category 2 is renumbered 10, 20, 30 ...
    const QStringList positions = Rows("SELECT Position FROM SongDeck WHERE Category = 2 ORDER BY Position");
    // The new positions leave gaps of ten and start at 10: index 0 gives 10, index 1 gives 20, and
    // so on.
    for (int i = 0; i < positions.size(); ++i)
        EXPECT_EQ(positions[i].toInt(), 10 * (i + 1));
    // The saved rows are text of the form "category|position|item". The pattern drops those that
    // start with "2|" and would keep one starting with "20|", because the bar is part of it. What
    // remains must equal the other decks as they are now.
    EXPECT_EQ(Rows("SELECT Category, Position, ItemNumber FROM SongDeck WHERE Category <> 2 ORDER BY Category, "
                   "Position"),
              before.filter(QRegularExpression(QStringLiteral("^(?!2\\|)"))));
    EXPECT_EQ(ByOrdinal(w), DeckOrder(false, 2));
    EXPECT_EQ(ByOrdinal(other), DeckOrder(false, 3));
}

TEST_F(DeckViewerTest, MovesTheSelectedRowInItsDeck)
{
    frmDeckViewer& w = Open(false, 1);
    const int32_t song = FirstOfDeck(false, 1, "ItemNumber > 0");
    // Kept negative, as the deck stores it; the key below negates it again to get the positive
    // collection number.
    const int32_t collection = FirstOfDeck(false, 1, "ItemNumber < 0");
    const struct {
        QString key;
        // The target place as a percentage of the deck: 0 is the top and 100 the bottom. The song
        // starts at the top of its kind, goes to the bottom and is then brought back, so the cases
        // depend on their order.
        int16_t percent;
        bool top;
    } cases[] = {
        {QStringLiteral("s%1").arg(song), 100, false},
        {QStringLiteral("s%1").arg(song), 0, true},
        {QStringLiteral("t%1").arg(-collection), 100, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(w.SelectKey(c.key));
        // The cases are constant, so the percentage is copied into a variable that can be handed
        // over as a modifiable one.
        int16_t percent = c.percent;
        EXPECT_TRUE(w.MoveToPosition(percent));
        const QStringList order = DeckOrder(false, 1);
        // The key is turned back into the number stored in the deck, which is negative for a
        // collection, before it is compared with the end of the deck.
        EXPECT_EQ(c.top ? order.front() : order.back(), QString::number(DeckItemNumberOfKey(c.key)))
            << c.key.toStdString();
        EXPECT_EQ(ByOrdinal(w), order);
        // The move lists the deck again, so this also checks that the selection follows the moved
        // row and does not stay at the old place.
        EXPECT_EQ(w.SelectedKey(), c.key);
    }
    // A junk row does not move.
    Exec("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (1, 1, 0)");
    w.DisplayResults();
    ASSERT_TRUE(w.SelectKey(QStringLiteral("u0")));
    const QStringList before = DeckTable(false);
    int16_t bottom = 100;
    // The return value is not looked at here; the unchanged table is what shows that the row
    // stayed.
    w.MoveToPosition(bottom);
    EXPECT_EQ(DeckTable(false), before);
}

// ---- Drops ----------------------------------------------------------------------------------------------

TEST_F(DeckViewerTest, ASongDraggedFromAnotherDeckViewerMovesIntoTheCategoryShown)
{
    frmDeckViewer& source = Open(false, 2);
    frmDeckViewer& target = Open(false, 1);
    // Taken from the deck of the source window, since a song already in the target's category
    // would not be moved.
    const int32_t song = SongOf(2);
    ASSERT_TRUE(source.SelectKey(QStringLiteral("s%1").arg(song)));
    const std::optional<ItemDrag::Item> dragged = source.DragData();
    ASSERT_TRUE(dragged);
    // The source name is written in lower case in the drag data. The drop accepts other spellings
    // too, as the refusal table shows with "lvwItems".
    EXPECT_EQ(dragged->Source, QStringLiteral("lvwitems"));
    EXPECT_EQ(dragged->CurrentCategory, 2);

    // Sent as the window's drop event, with the source's own data.
    QMimeData* data = ItemDrag::ToMimeData(*dragged);
    // The events only borrow the data, so the test keeps ownership and deletes it after both have
    // been handled. The enter event is built second but sent first, as in a real drag.
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QApplication::sendEvent(&target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    delete data;

    // The song's own row and its deck row must both have changed to category 1.
    EXPECT_EQ(SongCategory(song), QStringLiteral("1/1"));
    EXPECT_EQ(ByOrdinal(target), DeckOrder(false, 1));
    // No call was made on the source window, so a matching list shows that the drop also refreshed
    // the other open viewer.
    EXPECT_EQ(ByOrdinal(source), DeckOrder(false, 2));
    EXPECT_EQ(target.SelectedKey(), QStringLiteral("s%1").arg(song));
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(DeckViewerTest, DropsAreTakenOrRefusedByWhatTheyAre)
{
    // Song and link come from category 2, while each case opens category 1. They can therefore be
    // moved, unlike songHere and collectionHere, which are there already.
    const int32_t song = SongOf(2);
    const int32_t songHere = SongOf(1);
    const int32_t link = FirstOfDeck(true, 2, "ItemNumber > 0");
    const int32_t collectionHere = -FirstOfDeck(false, 1, "ItemNumber < 0");
    const QString reference = Row(QStringLiteral("SELECT HDReference FROM Songs WHERE ItemNumber = %1").arg(song));
    // An empty reference would be ignored like the blank tag in the table, and the case that finds
    // the song by its audio item would prove nothing.
    ASSERT_FALSE(reference.isEmpty());
    const char* songIntoLinks = "You cannot move a Song into a Link Category";
    // On a song deck this text also answers unknown sources, unknown key letters and unsuitable
    // log entries. A link deck stays silent for an unknown source or log entry.
    const char* linkIntoSongs = "You cannot move a Link into a Song Category";
    // A log entry has no key. Its kind is in ItemTypeNo and its item number in Info, so it needs
    // its own helper; of the kinds used here, "3" is a link and "5" is one that the viewer does
    // not take.
    auto logEntry = [](const char* type, int32_t number) {
        ItemDrag::Item item;
        item.Source = QStringLiteral("lvwLog");
        item.ItemTypeNo = QString::fromLatin1(type);
        item.Info = QString::number(number);
        return item;
    };

    const struct {
        const char* what;
        bool links;
        // The spelling varies on purpose between "lvwItems" and "lvwitems", and between "T" and
        // "t" in a key, as case must not matter in either.
        ItemDrag::Item item;
        const char* box; // the box it shows (empty: none)
        bool changes;    // whether a deck changes
    } cases[] = {
        {"a song of this deck", false, Dragged("lvwItems", QStringLiteral("s%1").arg(songHere)), "", false},
        {"a collection of this deck", false, Dragged("lvwitems", QStringLiteral("T%1").arg(collectionHere)),
         "That Collection is already in this Category", false},
        {"a link on a song deck", false, Dragged("treeitems", QStringLiteral("l%1").arg(link)), linkIntoSongs, false},
        {"a song on a link deck", true, Dragged("lvwitems", QStringLiteral("s%1").arg(song)), songIntoLinks, false},
        {"a song collection on a link deck", true, Dragged("lvwitems", QStringLiteral("t%1").arg(collectionHere)),
         songIntoLinks, false},
        {"a link collection on a song deck", false, Dragged("lvwitems", QStringLiteral("m1")), linkIntoSongs, false},
        {"an unknown source on a song deck", false, Dragged("lstother", QStringLiteral("s%1").arg(song)), linkIntoSongs,
         false},
        {"an unknown source on a link deck", true, Dragged("lstother", QStringLiteral("l%1").arg(link)), "", false},
        {"an unknown key letter", false, Dragged("lvwitems", QStringLiteral("x5")), linkIntoSongs, false},
        {"no key", false, Dragged("lvwitems", QString()), "", false},
        {"a song that is gone", false, Dragged("lvwitems", QStringLiteral("s999999")), "", false},
        {"a blank audio tag", false, Dragged("hditem", QString(), QStringLiteral("   ")), "", false},
        {"an audio item no song has", false, Dragged("lvwcarts", QString(), QStringLiteral("987654")), "", false},
        {"another log entry on a song deck", false, logEntry("5", song), linkIntoSongs, false},
        {"another log entry on a link deck", true, logEntry("5", link), "", false},
        {"the audio item of a song elsewhere", false, Dragged("lvwhditems", QString(), reference), "", true},
        {"a link entry of the log", true, logEntry("3", link), "", true},
    };
    // The cases share one station and run in this order. The refused drops change nothing, and the
    // two that move something come last, so song and link are still in category 2 when their turn
    // comes.
    for (const auto& c : cases) {
        frmDeckViewer& w = Open(c.links, 1);
        const QStringList before = DeckTable(c.links);
        // Opening the window may have recorded boxes, so only those of the drop itself are kept.
        answerer.Forget();
        w.DropItem(c.item);
        const QStringList boxes = answerer.BoxTexts();
        // An empty literal begins with its end mark, which reads as false, so those cases take the
        // branch that expects no box.
        if (*c.box)
            EXPECT_EQ(boxes, QStringList{QString::fromLatin1(c.box)}) << c.what;
        else
            EXPECT_TRUE(boxes.isEmpty()) << c.what << ": " << boxes.join(u'|').toStdString();
        // The whole deck table is compared, so a refused drop must not alter another category
        // either.
        EXPECT_EQ(DeckTable(c.links) != before, c.changes) << c.what;
    }
    // Reached through the audio reference alone, without a song key, so this proves that the drop
    // found the right song.
    EXPECT_EQ(SongCategory(song), QStringLiteral("1/1"));
    EXPECT_EQ(Row(QStringLiteral("SELECT Category FROM Links WHERE ItemNumber = %1").arg(link)), QStringLiteral("1"));
}

TEST_F(DeckViewerTest, ACollectionDroppedFromAnotherCategoryMovesWithItsMembers)
{
    const int32_t collection = -FirstOfDeck(false, 2, "ItemNumber < 0");
    ASSERT_GT(collection, 0);
    frmDeckViewer& w = Open(false, 1);
    // The category comes from the collection's row, not from the window it was dragged from.
    ItemDrag::Item item = Dragged("lvwitems", QStringLiteral("t%1").arg(collection));
    // A false hint: it names the category of the target. If the drop relied on it, the collection
    // would be refused as already present and would not move.
    item.CurrentCategory = 1;
    w.DropItem(item);
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    EXPECT_EQ(Row(QStringLiteral("SELECT Category FROM SongCollections WHERE CollectionNumber = %1").arg(collection)),
              QStringLiteral("1"));
    // The deck row is found by the negated collection number, as it is stored, and must have moved
    // along with the collection's own row.
    EXPECT_EQ(Row(QStringLiteral("SELECT Category FROM SongDeck WHERE ItemNumber = -%1").arg(collection)),
              QStringLiteral("1"));
    EXPECT_GE(w.Model()->RowOfKey(QStringLiteral("t%1").arg(collection)), 0);

    // One that is gone cannot be moved, and says so.
    answerer.Forget();
    const QStringList before = DeckTable(false);
    // Number 88888 has no row, so no category can be read for it. The drop must end with its own
    // message and leave the deck as it was.
    w.DropItem(Dragged("lvwitems", QStringLiteral("t88888")));
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{QStringLiteral("The Collection could not be moved to the new Category")});
    EXPECT_EQ(DeckTable(false), before);
}

TEST_F(DeckViewerTest, DataOfAnotherRunIsNoDrop)
{
    frmDeckViewer& w = Open(false, 1);
    const QStringList before = DeckTable(false);
    QMimeData data;
    // The format name is the right one, but the bytes were not made by ToMimeData. Recognising the
    // format alone must not be enough for a drop.
    data.setData(QString::fromLatin1(ItemDrag::kMimeType), QByteArray("lvwitems s1"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    // The event must be left unaccepted, which tells the drag's source that nothing was taken.
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(DeckTable(false), before);
}

// ---- The run flag ----------------------------------------------------------------------------------------

TEST_F(DeckViewerTest, WritesAreRefusedWhileASchedulingRunIsActive)
{
    frmDeckViewer& w = Open(false, 1);
    const int32_t song = SongOf(2);
    ASSERT_TRUE(w.SelectKey(w.Model()->Rows().front().Key));
    // Set only after the viewer has been opened and a row selected, so the writes below are
    // stopped by the flag and not by a missing selection.
    State().SchedulingRunActive = true;
    const QStringList before = DeckTable(false);
    const QString category = SongCategory(song);
    // Each entry would change the deck if the flag were off; the dropped song, for example, is in
    // category 2 and the window shows category 1. The functions refer to the local window and
    // song, so they may only run inside this test.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"shuffle", [&] { w.cmdShuffle_Click(); }},
        {"move",
         [&] {
             int16_t top = 0;
             w.MoveToPosition(top);
         }},
        {"drop", [&] { w.DropItem(Dragged("lvwitems", QStringLiteral("s%1").arg(song))); }},
    };
    for (const auto& [what, write] : writes) {
        answerer.Forget();
        write();
        // Exactly one box is expected, so the shuffle has to refuse before it asks its question
        // and not after a Yes.
        EXPECT_EQ(answerer.BoxTexts(), QStringList{QString::fromLatin1(decktest::kWaitText)}) << what;
        EXPECT_EQ(DeckTable(false), before) << what;
    }
    EXPECT_EQ(SongCategory(song), category);
}

// ---- The menu, drags and the openers ---------------------------------------------------------------------

TEST_F(DeckViewerTest, TheLentMenuOffersHistoryForItemsOnly)
{
    QMenu menu;
    // The order of the names fixes the positions used below: 0 edit, 1 history, 2 top, 3 bottom.
    for (const char* name : {"mnuDeckViewEdit", "mnuDeckViewItemHistory", "mnuDeckViewTop", "mnuDeckViewBottom"})
        menu.addAction(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
    // Starts disabled, so the check below shows that opening the menu enables it again for a
    // movable row.
    menu.actions().at(2)->setEnabled(false);
    // The menu is owned by the test and only lent by name; for other names the service answers
    // null.
    MainWindow::Services().PopupMenu = [&menu](const QString& name) {
        return name == QStringLiteral("mnuDeckView") ? &menu : nullptr;
    };
    frmDeckViewer& w = Open(false, 1);
    auto action = [&menu](int i) { return menu.actions().at(i); };

    const struct {
        QString key;
        // History exists for songs and links but not for collections, so the entry must change
        // between the two rows even though they share one menu.
        bool history;
    } cases[] = {{QStringLiteral("s%1").arg(SongOf(1)), true},
                 {QStringLiteral("t%1").arg(-FirstOfDeck(false, 1, "ItemNumber < 0")), false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(w.SelectKey(c.key));
        EXPECT_EQ(w.ShowPopupMenu(QPoint(5, 5)), &menu);
        EXPECT_EQ(action(1)->isEnabled(), c.history) << c.key.toStdString();
        EXPECT_TRUE(action(2)->isEnabled());
        EXPECT_EQ(menu.defaultAction(), action(0));
        // The menu is closed before the next row, so each call brings it up anew.
        menu.hide();
    }
    w.lvwItems->selectionModel()->clearSelection();
    // With nothing selected there is no row to act on, so no menu comes up and null is returned.
    EXPECT_EQ(w.ShowPopupMenu(QPoint(5, 5)), nullptr);

    // A right-button release over a row selects it and brings the menu up; the left button does not.
    w.resize(600, 400);
    w.show();
    QApplication::processEvents();
    // The second row is used because the first is what a listing selects by default. Its rectangle
    // is only useful once the window has been shown and laid out.
    const QModelIndex second = w.Model()->index(1, colTitle);
    const QPointF at = w.lvwItems->visualRect(second).center();
    // Row rectangles are given in the coordinates of the viewport, and mouse events for rows
    // arrive there, so the events are sent to it and not to the list.
    QWidget* viewport = w.lvwItems->viewport();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        menu.hide();
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        // On release the changed button is named, but the set of buttons still held is empty.
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
        EXPECT_EQ(w.SelectedKey(), w.Model()->RowAt(1)->Key);
        // Both buttons select the row, but only the release of the right one opens the menu. The
        // left button goes first, so its check starts with the menu hidden.
        EXPECT_EQ(menu.isVisible(), button == Qt::RightButton);
    }
    menu.hide();
}

TEST_F(DeckViewerTest, ADragCarriesTheRowAndTheCartNumberOfItsItem)
{
    frmDeckViewer& w = Open(false, 1);
    const int32_t song = SongOf(1);
    const int32_t collection = -FirstOfDeck(false, 1, "ItemNumber < 0");
    // The reference is text with a leading zero. The drag hands it on as a number, so "01234"
    // becomes "1234", and a collection, which has no audio item of its own, gives "0".
    Exec("UPDATE Songs SET HDReference = '01234' WHERE ItemNumber = ?", {song});
    const struct {
        QString key;
        const char* tag;
    } cases[] = {{QStringLiteral("s%1").arg(song), "1234"}, {QStringLiteral("t%1").arg(collection), "0"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(w.SelectKey(c.key));
        const std::optional<ItemDrag::Item> item = w.DragData();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Key, c.key);
        EXPECT_EQ(item->Tag, QString::fromLatin1(c.tag));
        EXPECT_EQ(item->CurrentCategory, 1);
    }
    w.lvwItems->selectionModel()->clearSelection();
    // No selection gives an empty result, so no drag is started with an empty row.
    EXPECT_FALSE(w.DragData());
}

TEST_F(DeckViewerTest, EditOpensTheCardOrCollectionOfTheRow)
{
    frmDeckViewer& w = Open(false, 1);
    const int32_t song = SongOf(1);
    const int32_t collection = -FirstOfDeck(false, 1, "ItemNumber < 0");
    ASSERT_TRUE(w.SelectKey(QStringLiteral("s%1").arg(song)));
    w.EditItem();
    ASSERT_TRUE(w.SelectKey(QStringLiteral("t%1").arg(collection)));
    w.EditItem();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]->objectName(), QStringLiteral("frmSong"));
    EXPECT_EQ(opened[0]->shown, song);
    EXPECT_EQ(opened[1]->objectName(), QStringLiteral("frmCollections"));
    EXPECT_EQ(opened[1]->tab, 0);
    // The window gets the positive collection number and not the negative one from the deck.
    EXPECT_EQ(opened[1]->shown, collection);

    frmDeckViewer& links = Open(true, 1);
    ASSERT_TRUE(links.SelectKey(QStringLiteral("l%1").arg(FirstOfDeck(true, 1, "ItemNumber > 0"))));
    links.EditItem();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2]->objectName(), QStringLiteral("frmLink"));
}

TEST_F(DeckViewerTest, HistoryIsShownForSongAndLinkRowsOnly)
{
    std::vector<std::unique_ptr<HistoryStandIn>> histories;
    State().Windows.MakeItemHistoryWindow = [&histories] {
        histories.push_back(std::make_unique<HistoryStandIn>());
        return static_cast<iItemHistoryWindow*>(histories.back().get());
    };
    frmDeckViewer& songs = Open(false, 1);
    frmDeckViewer& links = Open(true, 1);
    const int32_t song = SongOf(1);
    const int32_t link = FirstOfDeck(true, 1, "ItemNumber > 0");
    const struct {
        frmDeckViewer* window;
        QString key;
        QString shown; // empty: no history window
    } cases[] = {
        {&songs, QStringLiteral("s%1").arg(song), QStringLiteral("%1:%2").arg(ihtSong).arg(song)},
        {&links, QStringLiteral("l%1").arg(link), QStringLiteral("%1:%2").arg(ihtLink).arg(link)},
        {&songs, QStringLiteral("t%1").arg(-FirstOfDeck(false, 1, "ItemNumber < 0")), QString()},
    };
    for (const auto& c : cases) {
        histories.clear();
        ASSERT_TRUE(c.window->SelectKey(c.key));
        // The call returns true for a collection too, although no window is made for it, so the
        // result does not tell whether a history was shown.
        EXPECT_TRUE(c.window->ShowItemHistory());
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(histories.empty()) << c.key.toStdString();
        } else {
            ASSERT_EQ(histories.size(), 1u) << c.key.toStdString();
            EXPECT_EQ(histories.front()->shown, QStringList{c.shown});
        }
    }
    // The hook refers to the local vector, so it is removed before the vector goes out of scope.
    State().Windows.MakeItemHistoryWindow = nullptr;
    histories.clear();
}

TEST_F(DeckViewerTest, EscapeAndCtrlF4CloseTheWindow)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Ctrl+F4 also closes with Shift held, while Escape closes only without a modifier, and F4
        // alone does nothing.
        bool closes;
    } cases[] = {{Qt::Key_Escape, Qt::NoModifier, true},
                 {Qt::Key_F4, Qt::ControlModifier, true},
                 {Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier, true},
                 {Qt::Key_F4, Qt::NoModifier, false},
                 {Qt::Key_Escape, Qt::ShiftModifier, false}};
    for (const auto& c : cases) {
        frmDeckViewer& w = Open(false, 1);
        w.show();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        // Sent to the list, as when the list has the focus, so the test also proves that keys
        // pressed in a child reach the window.
        QApplication::sendEvent(w.lvwItems, &press);
        EXPECT_EQ(!w.isVisible(), c.closes) << c.key << " " << int(c.modifiers);
        // Closing has to hide the window and take it off the list of open windows. The fixture
        // still owns the object, so it can be examined afterwards.
        EXPECT_EQ(!State().Windows.Contains(&w), c.closes);
    }
}

TEST_F(DeckViewerTest, RefreshesReachTheOpenDeckViewersOfTheirKind)
{
    frmDeckViewer& songs = Open(false, 1);
    frmDeckViewer& links = Open(true, 1);
    EXPECT_TRUE(State().Windows.Contains(&songs));
    // Both decks are emptied directly in the tables, so the two windows go on showing rows that no
    // longer exist until they are refreshed.
    Exec("DELETE FROM SongDeck WHERE Category = 1");
    Exec("DELETE FROM LinkDeck WHERE Category = 1");
    // Read after the deletion, yet still the old count, because nothing has listed the links
    // again. If the refresh below reached the link viewer, its count would drop to zero.
    const int linkRows = links.Model()->rowCount();
    Sonavel_FN::RefreshDeckWindows(false, 1, 0, 0);
    EXPECT_EQ(songs.Model()->rowCount(), 0);
    EXPECT_EQ(links.Model()->rowCount(), linkRows);
    songs.CloseWindow();
    // Leaving the window list is what keeps a closed viewer from being reached by later refreshes,
    // although the object itself still exists.
    EXPECT_FALSE(State().Windows.Contains(&songs));
}

} // namespace

// An audio item that no song or link uses asks the main window for a new card of the deck's kind,
// in the deck's category, left open for review.
TEST_F(DeckViewerTest, AnAudioItemWithoutACardAsksForANewCardInTheDecksCategory)
{
    QStringList asked;
    // Takes the place of the main window's service and notes its arguments. Returning true reports
    // that a card was opened. The link service below works alike, so the first word of the note
    // tells which of them was called.
    MainWindow::Services().OpenOrCreateSongCardForAudio = [&](const QString& reference, int32_t category, bool review) {
        asked << QStringLiteral("song %1 %2 %3").arg(reference).arg(category).arg(review);
        return true;
    };
    MainWindow::Services().OpenOrCreateLinkCardForAudio = [&](const QString& reference, int32_t category, bool review) {
        asked << QStringLiteral("link %1 %2 %3").arg(reference).arg(category).arg(review);
        return true;
    };
    // The blanks around the number must be gone when the service is asked, as the expected text
    // holds the bare number.
    Open(false, 1).DropItem(Dragged("lvwcarts", QString(), QStringLiteral(" 987654 ")));
    Open(true, 1).DropItem(Dragged("hditem", QString(), QStringLiteral("987655")));
    // The first 1 is the category shown in the window and the second is the review flag, which is
    // written as 1 for true.
    EXPECT_EQ(asked, (QStringList{"song 987654 1 1", "link 987655 1 1"}));
    // Both services refer to the local list, so they are cleared before it goes out of scope.
    MainWindow::Services().OpenOrCreateSongCardForAudio = nullptr;
    MainWindow::Services().OpenOrCreateLinkCardForAudio = nullptr;
}
