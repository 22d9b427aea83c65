#include "CardDialogsTestSupport.h"

#include "app/common/MainServices.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/SearchQuery.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/WindowInterfaces.h"
#include "app/library/frmViewDataCategories.h"
#include "app/library/frmViewDataCategoriesTables.h"
#include "platform/directory/Directory.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <memory>

using carddialogstest::StationTest;
using LookupTables::View;

namespace {

// Answers the colour chooser too: the queued colours, then Cancel.
class ColourAnswerer : public testsupport::ScriptedAnswerer {
public:
    // Taken from the front, one for a chooser that is accepted. An empty list means the next
    // chooser is cancelled and the caller's colour is left as it was.
    QList<QColor> colours;
    int chooserOpened = 0;
    QColor offered;
    bool colourChooser(const QString&, QColor& colour) override
    {
        ++chooserOpened;
        // The colour passed in is noted before it is overwritten, so a test can check which colour
        // the editor proposed.
        offered = colour;
        if (colours.isEmpty())
            return false;
        colour = colours.takeFirst();
        return true;
    }
};

// A results window that notes the search it was handed.
class ResultsStandIn : public QWidget, public iSearchResults {
public:
    explicit ResultsStandIn(QStringList& log) : m_log(log) {}
    void SetIsLink(bool link) override { m_log << QStringLiteral("results links %1").arg(link); }
    // Logs two lines: the kind, order and bound values of the search, then the item numbers it
    // finds. Running the statement proves that it selects the right items, which the values alone
    // would not show.
    void LoadResults(const SearchQuery& query, const SearchCondition& additional) override
    {
        // The statement carries its values apart from the SQL text, so the same list serves both
        // for the log and for opening the rows.
        const BoundStatement statement = query.Statement(additional);
        QStringList values;
        for (const QVariant& v : statement.Values)
            values << v.toString();
        m_log << QStringLiteral("results %1 order %2 values %3")
                     .arg(query.IsLink() ? "links" : "songs")
                     .arg(int(query.GetOrder()))
                     .arg(values.join(','));
        // The statement chooses the items that use the entry.
        jet::RecordsetPtr rows = ProgramDatabase()->SVDatabase->OpenSnapshot(statement.Sql, statement.Values);
        QStringList numbers;
        for (; !rows->IsEOF(); rows->MoveNext())
            numbers << rows->Value(QStringLiteral("ItemNumber")).toString();
        m_log << QStringLiteral("items %1").arg(numbers.join(','));
    }

private:
    QStringList& m_log;
};

// A card that notes what it shows.
class CardStandIn : public QWidget, public iItemCard {
public:
    CardStandIn(QStringList& log, const QString& kind) : m_log(log), m_kind(kind) {}
    void DisplayDetails(int32_t number) override { m_log << QStringLiteral("%1 card %2").arg(m_kind).arg(number); }

private:
    QStringList& m_log;
    QString m_kind;
};

// Fixture that hosts one editor at a time. The window is held by a QPointer, so it turns null when
// Qt deletes the window, and both Show and Closed rely on that.
class LookupEditorTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1200, 900);
        area->show();
        // The shared state holds a bare pointer to an area this fixture owns, so TearDown clears
        // it before the area is destroyed.
        State().MainMdiArea = area.get();
        auto& makers = MainWindow::Services().WindowMakers;
        // The makers capture this fixture and its log, so they must not be called after the test;
        // TearDown resets the services for that reason.
        makers[QStringLiteral("frmSongLinkSearchResults")] = [this] {
            return static_cast<QWidget*>(new ResultsStandIn(log));
        };
        makers[QStringLiteral("frmSong")] = [this] { return static_cast<QWidget*>(new CardStandIn(log, "song")); };
        makers[QStringLiteral("frmLink")] = [this] { return static_cast<QWidget*>(new CardStandIn(log, "link")); };
    }
    void TearDown() override
    {
        // The editor goes first, while the area, services and directory still exist. If the test
        // has already closed it, the pointer is null and the delete does nothing.
        delete window.data();
        State().MainMdiArea = nullptr;
        area.reset();
        MainWindow::ResetServices();
        Sonavel_FN::SetDirectory(nullptr);
        StationTest::TearDown();
    }
    // The window as the menus open it: shown in the area, then told its table (which may close it).
    void Show(const QString& table)
    {
        // A window that is still open is used again, so a second call only changes its table.
        // After a close the QPointer is null and a new window is made.
        if (!window) {
            window = frmViewDataCategories::MakeNew();
            QMdiSubWindow* sub = area->addSubWindow(window);
            // Closing the subwindow then deletes it together with the editor inside it, which is
            // how Closed can tell that the window has gone.
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            area->setActiveSubWindow(sub);
        }
        window->SetTableName(table);
        QApplication::processEvents();
    }
    // For tests in which the window has to stay open, since the result is a reference to it. Where
    // the table itself makes the window close, the test calls Show instead.
    frmViewDataCategories& Open(const QString& table)
    {
        Show(table);
        EXPECT_FALSE(window.isNull()) << "the window closed";
        return *window;
    }
    bool Closed()
    {
        QApplication::processEvents();
        // Outside a running event loop, processEvents leaves deferred deletions waiting. Sending
        // them here carries out the deletion, so that the QPointer tells the truth.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
    QTableWidget& Grid() { return *window->gridCats; }
    // Rows are given by entry number, from 1, while the grid counts from 0: Cell(1, 1) reads
    // item(0, 1). Columns are used as the grid has them: 0 number, 1 name, 2 average, 3 colour.
    QString Cell(int row, int column) { return Grid().item(row - 1, column)->text(); }
    QColor CellColour(int row) { return Grid().item(row - 1, 3)->background().color(); }
    // A click on a cell, released as the user releases it.
    void Click(int row, int column)
    {
        // The rectangle is in viewport coordinates, so a row far down, such as entry 250 of the
        // hardware lines, must be scrolled into view before its centre can be clicked.
        Grid().scrollToItem(Grid().item(row - 1, column));
        const QRect r = Grid().visualItemRect(Grid().item(row - 1, column));
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    // Replaces the whole name as a user would: click, select all, type, Enter. The edit is
    // committed to the grid only; nothing is stored until OK.
    void TypeName(int row, const QString& text)
    {
        Click(row, 1);
        ASSERT_TRUE(window->Editing());
        window->txtEntry->selectAll();
        // Typing an empty string sends no keys and would leave the old name in place, so the
        // selected text is deleted instead.
        if (text.isEmpty())
            QTest::keyClick(window->txtEntry, Qt::Key_Delete);
        else
            QTest::keyClicks(window->txtEntry, text);
        QTest::keyClick(window->txtEntry, Qt::Key_Return);
    }
    // The view's rows as the sqlite3 tool reads them, by number.
    QStringList Rows(const QString& table, const QString& columns = QStringLiteral("ItemNumber, Description"))
    {
        return Sqlite(QStringLiteral("SELECT %1 FROM %2 ORDER BY ItemNumber").arg(columns, table));
    }
    // Adds songs with consecutive numbers that hold the given value in the given field.
    // AddSongs(5, 3, 100) makes songs 100, 101 and 102 in category 5; with the field "Type" the
    // same 5 is a song type instead.
    void AddSongs(int category, int count, int firstNumber, const QString& field = QStringLiteral("Category"))
    {
        // Each song with a title of its own, as the card saves songs.
        for (int i = 0; i < count; ++i) {
            Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (?, ?)",
                 {firstNumber + i, QStringLiteral("Title %1").arg(firstNumber + i)});
            Exec(QStringLiteral("INSERT INTO Songs (ItemNumber, TitleNumber, %1) VALUES (?, ?, ?)").arg(field),
                 {firstNumber + i, firstNumber + i, category});
        }
    }
    void AddLinks(int value, int count, int firstNumber, const QString& field)
    {
        for (int i = 0; i < count; ++i)
            Exec(QStringLiteral("INSERT INTO Links (ItemNumber, %1) VALUES (?, ?)").arg(field),
                 {firstNumber + i, value});
    }
    void LogIn(bool administrator)
    {
        // Starts as true so that the check below passes only if opening the directory really
        // reports success.
        bool failed = true;
        directory.OpenDefault(true, failed);
        ASSERT_FALSE(failed);
        ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
        // The right is set on the user after the login, because it belongs to the user whom the
        // login made current.
        directory.CurrentUser()->ProgramRights.CanAdminister = administrator;
        Sonavel_FN::SetDirectory(&directory);
    }

    // Made after the station's answerer, so it answers every dialog of these tests.
    ColourAnswerer colours;
    std::unique_ptr<QMdiArea> area;
    // Not an owner: the subwindow deletes the editor, and this pointer only follows it.
    QPointer<frmViewDataCategories> window;
    QStringList log;
    VTDirectory::clsVTDirectoryLocal directory;
};

// Runs through the eight tables with nothing stored in them, so the row counts, captions and
// columns come from the view alone.
TEST_F(LookupEditorTest, EachViewShowsItsColumnsAndEntries)
{
    struct Case {
        const char* table;
        const char* caption;
        int entries;
        bool average;
        bool colour;
    };
    const Case cases[] = {
        {"SongCategories", "Song Categories", 32, true, true},
        {"LinkCategories", "Link Categories", 32, true, true},
        {"Gender", "Song and Link Performer Genders", 32, false, true},
        {"Media", "Media types", 32, false, false},
        {"SongTypes", "Song Types", 32, false, true},
        {"LinkTypes", "Link Types", 32, false, true},
        {"Styles", "Styles", 64, false, false},
        {"Hardware", "Hardware Lines", 300, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // One window: choosing another table rebuilds it.
        frmViewDataCategories& w = Open(QString::fromLatin1(c.table));
        EXPECT_EQ(w.windowTitle(), c.caption);
        EXPECT_EQ(w.TableName(), c.table);
        EXPECT_EQ(Grid().rowCount(), c.entries);
        // The number column of the last row equals the row count, which shows that the entries are
        // numbered from 1 without gaps.
        EXPECT_EQ(Cell(c.entries, 0), QString::number(c.entries));
        EXPECT_EQ(Grid().horizontalHeaderItem(1)->text(), "Name");
        EXPECT_EQ(Grid().isColumnHidden(2), !c.average);
        EXPECT_EQ(Grid().isColumnHidden(3), !c.colour);
        // A hidden column must also lose its heading, as the same grid is rebuilt for the next
        // table and could otherwise keep the old one.
        EXPECT_EQ(Grid().horizontalHeaderItem(2)->text(), c.average ? "Average" : "");
        EXPECT_EQ(Grid().horizontalHeaderItem(3)->text(), c.colour ? "Colr" : "");
        EXPECT_EQ(Grid().currentRow(), 0);
        EXPECT_EQ(Grid().currentColumn(), 1);
        for (int i = 1; i <= c.entries; ++i)
            ASSERT_EQ(Cell(i, 1), QString());
        // The Name column takes the rest of the grid.
        int used = Grid().columnWidth(1);
        for (int column : {0, 2, 3})
            if (!Grid().isColumnHidden(column))
                used += Grid().columnWidth(column);
        EXPECT_LE(used, Grid().viewport()->width());
        // Up to 255 twips may stay unused at the right, which is 17 pixels at 15 twips to a pixel.
        // More would mean that the name column was not stretched.
        EXPECT_GE(used, Grid().viewport()->width() - ui::TwipsToPixelsX(255));
        EXPECT_EQ(w.lblInformation->text(),
                  "To change a setting, simply click on the entry, and type in the new description. To stop an Entry "
                  "appearing in lists elsewhere in Sonavel, simply remove the entire description.");
    }
}

TEST_F(LookupEditorTest, DefaultColoursFollowThePalette)
{
    struct Case {
        int number;
        QColor colour;
    };
    // The colours repeat after 14 entries: 1 and 15 are the same, and so are 14 and 28. The cases
    // sit on both sides of that wrap, where an index off by one would show.
    for (const Case& c :
         {Case{1, QColor(255, 0, 255)}, Case{2, QColor(255, 0, 0)}, Case{13, QColor(0, 0, 128)},
          Case{14, QColor(255, 255, 0)}, Case{15, QColor(255, 0, 255)}, Case{28, QColor(255, 255, 0)}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ui::ColourFromNumber(LookupTables::DefaultColour(c.number)), c.colour);
    }
    Open("SongTypes");
    // The table is empty here, so an entry without a name shows its default colour too.
    EXPECT_EQ(CellColour(14), QColor(255, 255, 0));
}

TEST_F(LookupEditorTest, TheStoredEntriesAreShown)
{
    // Four kinds of row: 1 is complete, 3 lacks average and colour, 5 has an average but no name,
    // and 40 lies beyond the 32 entries of the view.
    Exec("INSERT INTO SongCategories (ItemNumber, Description, AverageLength, BackColour) VALUES "
         "(1, 'Power', 210, 255), (3, 'Recurrent', NULL, NULL), (5, NULL, 30, NULL), (40, 'Hidden', 1, 1)");
    Open("SongCategories");
    EXPECT_EQ(Cell(1, 1), "Power");
    // 210 seconds are 3 minutes and 30 seconds.
    EXPECT_EQ(Cell(1, 2), "00:03:30");
    // Colour numbers keep red in the lowest byte, so 255 is pure red.
    EXPECT_EQ(CellColour(1), QColor(255, 0, 0));
    // No stored average: the station's estimated song duration; no stored colour: the default.
    EXPECT_EQ(Cell(3, 1), "Recurrent");
    EXPECT_EQ(Cell(3, 2), "00:04:00");
    EXPECT_EQ(CellColour(3), ui::ColourFromNumber(LookupTables::DefaultColour(3)));
    EXPECT_EQ(Cell(5, 1), "");
    EXPECT_EQ(Cell(2, 2), "");
    // OK stores the averages and colours shown.
    window->cmdOK->click();
    ASSERT_TRUE(Closed());
    // The defaults that were only displayed for entry 3 are now stored, its four minutes as 240.
    // Entry 5 is gone because a row without a name is not written, and entry 40 is untouched.
    EXPECT_EQ(Rows("SongCategories", "ItemNumber, Description, AverageLength, BackColour"),
              (QStringList{"1|Power|210.0|255", "3|Recurrent|240.0|" + QString::number(LookupTables::DefaultColour(3)),
                           "40|Hidden|1.0|1"}));
    Exec("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (2, 'Jingles')");
    Open("LinkCategories");
    // Link categories without a stored average start from ten seconds, not from the song duration
    // used above.
    EXPECT_EQ(Cell(2, 2), "00:00:10");
}

TEST_F(LookupEditorTest, OkRewritesTheTableAndKeepsRowsOutsideItsRange)
{
    Exec("INSERT INTO SongCategories (ItemNumber, Description, AverageLength, BackColour) VALUES "
         "(1, 'Power', 210, 255), (2, 'Gold', NULL, NULL), (40, 'Hidden', 1, 1)");
    Open("SongCategories");
    // The spaces around the name must not reach the table; the expected row holds "New Music".
    TypeName(4, "  New Music  ");
    TypeName(2, "");
    window->cmdOK->click();
    EXPECT_TRUE(Closed());
    // Entry 2 was emptied and loses its row. Entry 4 is new, so its blank average is stored as 0,
    // unlike a stored entry with no average, which takes the default duration.
    EXPECT_EQ(Rows("SongCategories", "ItemNumber, Description, AverageLength, BackColour"),
              (QStringList{"1|Power|210.0|255", "4|New Music|0.0|" + QString::number(LookupTables::DefaultColour(4)),
                           "40|Hidden|1.0|1"}));
    // The cached lookups are read again and the activity is recorded.
    EXPECT_EQ(Db().SongCategory(4).Description, "New Music");
    // One save makes one history entry, with the table's name in its notes.
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ApplicationCode, 64);
    EXPECT_EQ(history->Entries[0].ActionCode, 11);
    EXPECT_EQ(history->Entries[0].ActionText, "Sonavel Settings Changed");
    EXPECT_EQ(history->Entries[0].Notes, "SongCategories");
}

TEST_F(LookupEditorTest, AnEmptyTableStaysEmpty)
{
    Open("Gender");
    window->cmdOK->click();
    EXPECT_TRUE(Closed());
    // The 32 blank rows on show must not turn into 32 stored rows.
    EXPECT_TRUE(Rows("Gender").isEmpty());
}

TEST_F(LookupEditorTest, MediaColoursAreKept)
{
    // The grid has no colour column for this table, so OK has to carry over a colour the user
    // can't see: 4242 stays, and NULL stays NULL instead of becoming a default colour.
    Exec("INSERT INTO Media (ItemNumber, Description, BackColour) VALUES (1, 'CD', 4242), (2, 'Vinyl', NULL)");
    Open("Media");
    TypeName(1, "Compact Disc");
    TypeName(3, "Tape");
    window->cmdOK->click();
    // The coalesce turns NULL into a visible word, which keeps it apart from an empty text in the
    // output.
    EXPECT_EQ(Rows("Media", "ItemNumber, Description, coalesce(BackColour, 'null')"),
              (QStringList{"1|Compact Disc|4242", "2|Vinyl|null", "3|Tape|null"}));
}

TEST_F(LookupEditorTest, NamesAreTrimmedAndCutToTheField)
{
    const View& styles = *LookupTables::FindView("Styles");
    // One element for each of the 64 styles; index 0 is entry 1.
    std::vector<LookupTables::Entry> entries(64);
    entries[0].Name = QStringLiteral("  ") + QString(300, QLatin1Char('x'));
    entries[1].Name = QStringLiteral("   ");
    entries[2].Name = QStringLiteral(" Jazz ");
    LookupTables::Write(Db(), styles, entries);
    const int size = jet::EffectiveSize(Db().SVDatabase->GetField("Styles", "Description"));
    // Trimming has to come before cutting. If the cut came first, the two leading spaces would use
    // up part of the field and entry 1 would end two characters short. The last column is 1 when
    // no outer spaces are left, and the blank entry 2 has no row.
    EXPECT_EQ(Rows("Styles", "ItemNumber, length(Description), length(Description) = length(trim(Description))"),
              (QStringList{QStringLiteral("1|%1|1").arg(size), "3|4|1"}));
}

TEST_F(LookupEditorTest, ANameEditTakesTheTypingLive)
{
    Exec("INSERT INTO SongTypes (ItemNumber, Description) VALUES (2, 'Uptempo')");
    frmViewDataCategories& w = Open("SongTypes");
    Click(2, 1);
    ASSERT_TRUE(w.Editing());
    EXPECT_EQ(w.EditRow(), 2);
    EXPECT_EQ(w.txtEntry->text(), "Uptempo");
    // The old name is selected when the edit opens, so the first key replaces it instead of adding
    // to it.
    EXPECT_EQ(w.txtEntry->selectedText(), "Uptempo");
    QTest::keyClicks(w.txtEntry, "Fast");
    // The cell already shows the text although the edit has not been committed.
    EXPECT_EQ(Cell(2, 1), "Fast");
    // The box lies over the cell.
    const QRect cell = Grid().visualItemRect(Grid().item(1, 1));
    // The cell's rectangle belongs to the viewport and the box's geometry to the window, so the
    // corner is mapped before the two are compared.
    EXPECT_EQ(w.picTxtEntry->geometry().topLeft(), Grid().viewport()->mapTo(&w, cell.topLeft()));
    EXPECT_EQ(w.picTxtEntry->width(), cell.width());
    testsupport::SaveWindowShot(w, QStringLiteral("frmViewDataCategories.Editing"));
    // Enter commits; Enter again (no edit open) is OK.
    QTest::keyClick(w.txtEntry, Qt::Key_Return);
    EXPECT_FALSE(w.Editing());
    // Entries count from 1, so 0 stands for no open edit.
    EXPECT_EQ(w.EditRow(), 0);
    QTest::keyClick(w.gridCats, Qt::Key_Return);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Rows("SongTypes"), QStringList{"2|Fast"});
}

TEST_F(LookupEditorTest, ALetterTypedOnTheGridReplacesTheName)
{
    Exec("INSERT INTO Styles (ItemNumber, Description) VALUES (1, 'Rock')");
    frmViewDataCategories& w = Open("Styles");
    QTest::keyClick(w.gridCats, Qt::Key_J, Qt::NoModifier);
    ASSERT_TRUE(w.Editing());
    // The key that opens the edit is also its first character, and "Rock" is gone rather than
    // extended. Without Shift the letter is small.
    EXPECT_EQ(w.txtEntry->text(), "j");
    // Escape keeps what was typed; then (no edit open) it cancels.
    QTest::keyClick(w.txtEntry, Qt::Key_Escape);
    EXPECT_FALSE(w.Editing());
    EXPECT_EQ(Cell(1, 1), "j");
    // Keys outside the space, digits and letters start nothing.
    for (Qt::Key key : {Qt::Key_Minus, Qt::Key_Period, Qt::Key_Slash}) {
        QTest::keyClick(w.gridCats, key);
        EXPECT_FALSE(w.Editing());
    }
    // Moving to another cell commits an open edit.
    QTest::keyClick(w.gridCats, Qt::Key_Space);
    ASSERT_TRUE(w.Editing());
    // These are grid indexes, so this moves to the name of entry 5.
    w.gridCats->setCurrentCell(4, 1);
    EXPECT_FALSE(w.Editing());
    // The space replaced "j" and is still in the grid as typed; trimming takes place only when the
    // table is written.
    EXPECT_EQ(Cell(1, 1), " ");
    QTest::keyClick(w.gridCats, Qt::Key_Escape);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Rows("Styles"), QStringList{"1|Rock"});
}

TEST_F(LookupEditorTest, AveragesAreTypedInTheirMask)
{
    struct Case {
        const char* typed;
        const char* shown;
        const char* stored;
    };
    // Digits fill the mask from the left as hours, minutes and seconds. "000330" is 3 * 60 + 30 =
    // 210 seconds; "0105" fills only hours and minutes, giving 3600 + 300 = 3900. In "ab12x" the
    // letters are refused and 12 lands in the hours, 43200 seconds. A zero time shows as an empty
    // cell but is stored as 0.
    const Case cases[] = {
        {"000330", "00:03:30", "210.0"},
        {"000000", "", "0.0"},
        {"0105", "01:05:00", "3900.0"},
        {"ab12x", "12:00:00", "43200.0"},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        frmViewDataCategories& w = Open("LinkCategories");
        // Without a name the row would not be written and there would be no average to read back.
        TypeName(row, "Promo");
        Click(row, 2);
        ASSERT_TRUE(w.Editing());
        EXPECT_EQ(w.txtEntry->text(), "00:00:00");
        // Typing starts at the first digit of the mask, whatever position the opened edit gave the
        // cursor.
        w.txtEntry->setCursorPosition(0);
        QTest::keyClicks(w.txtEntry, c.typed);
        QTest::keyClick(w.txtEntry, Qt::Key_Return);
        EXPECT_EQ(Cell(row, 2), c.shown);
        w.cmdOK->click();
        ASSERT_TRUE(Closed());
        EXPECT_EQ(Sqlite(QStringLiteral("SELECT AverageLength FROM LinkCategories WHERE ItemNumber = %1").arg(row)),
                  QStringList{c.stored});
        // A fresh entry for the next case, since the one just saved would not open at "00:00:00".
        ++row;
    }
}

TEST_F(LookupEditorTest, TheColourCellOpensTheChooser)
{
    colours.colours = {QColor(10, 20, 30)};
    frmViewDataCategories& w = Open("Gender");
    // The entry needs a name, or OK would leave out its row along with the chosen colour.
    TypeName(3, "Female");
    Click(3, 3);
    EXPECT_EQ(colours.chooserOpened, 1);
    EXPECT_EQ(colours.offered, ui::ColourFromNumber(LookupTables::DefaultColour(3)));
    EXPECT_EQ(CellColour(3), QColor(10, 20, 30));
    EXPECT_FALSE(w.Editing());
    // A letter typed on a colour cell opens the chooser once and is dropped; Cancel keeps the colour.
    QTest::keyClick(w.gridCats, Qt::Key_X);
    EXPECT_EQ(colours.chooserOpened, 2);
    EXPECT_FALSE(w.Editing());
    EXPECT_EQ(CellColour(3), QColor(10, 20, 30));
    // The number column starts nothing.
    Click(5, 0);
    EXPECT_FALSE(w.Editing());
    EXPECT_EQ(colours.chooserOpened, 2);
    w.cmdOK->click();
    // Blue is the highest byte and red the lowest: 30 * 65536 + 20 * 256 + 10 = 1971210.
    EXPECT_EQ(Rows("Gender", "ItemNumber, Description, BackColour"),
              QStringList{QStringLiteral("3|Female|%1").arg(30 * 65536 + 20 * 256 + 10)});
}

TEST_F(LookupEditorTest, RemovingAnEntryThatItemsUseIsRefused)
{
    struct Case {
        const char* name;
        const char* table;
        bool links;
        const char* field;
        int count;
        int answer;
        QString question;
        QStringList shown;
    };
    // One item in use leads to its card, several lead to the results window, and No opens neither.
    // The questions are compared exactly, as their wording changes with the table, the kind of
    // item and the count: a song category "contains" songs, while other entries are "used by"
    // items.
    const Case cases[] = {
        {"three songs in category 5, Yes",
         "SongCategories",
         false,
         "Category",
         3,
         ui::vbYes,
         "You cannot remove the former Category \"Five\" because it contains 3 songs. Do you want to see them?",
         {"results links 0", "results songs order 1 values 5", "items 100,101,102"}},
        {"three songs in category 5, No",
         "SongCategories",
         false,
         "Category",
         3,
         ui::vbNo,
         "You cannot remove the former Category \"Five\" because it contains 3 songs. Do you want to see them?",
         {}},
        {"one song",
         "SongCategories",
         false,
         "Category",
         1,
         ui::vbYes,
         "You cannot remove the former Category \"Five\" because it contains a song. Do you want to see it?",
         {"song card 100"}},
        {"a song type",
         "SongTypes",
         false,
         "Type",
         2,
         ui::vbNo,
         "You cannot remove the former Type \"Five\" because it is used by 2 songs. Do you want to see them?",
         {}},
        {"a gender of one song",
         "Gender",
         false,
         "Gender",
         1,
         ui::vbNo,
         "You cannot remove the former Gender \"Five\" because it is used by a song. Do you want to see it?",
         {}},
        {"a link category",
         "LinkCategories",
         true,
         "Category",
         2,
         ui::vbYes,
         "You cannot remove the former Category \"Five\" because it is used by 2 Links. Do you want to see them?",
         {"results links 1", "results links order 1 values 5", "items 100,101"}},
        {"one link",
         "LinkCategories",
         true,
         "Category",
         1,
         ui::vbYes,
         "You cannot remove the former Category \"Five\" because it is used by a Link. Do you want to see it?",
         {"link card 100"}},
        {"a link type",
         "LinkTypes",
         true,
         "Type",
         4,
         ui::vbNo,
         "You cannot remove the former Type \"Five\" because it is used by 4 links. Do you want to see them?",
         {}},
        {"a gender only links use",
         "Gender",
         true,
         "Gender",
         2,
         ui::vbYes,
         "You cannot remove the former Gender \"Five\" because it is used by 2 Links. Do you want to see them?",
         {"results links 1", "results links order 1 values 5", "items 100,101"}},
        {"a medium only a link uses",
         "Media",
         true,
         "Media",
         1,
         ui::vbYes,
         "You cannot remove the former Media type \"Five\" because it is used by a Link. Do you want to see it?",
         {"link card 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM Songs");
        Exec("DELETE FROM SongTitles");
        Exec("DELETE FROM Links");
        log.clear();
        colours.Forget();
        const QString table = QString::fromLatin1(c.table);
        Exec(QStringLiteral("DELETE FROM %1").arg(table));
        // The stored name has spaces around it. The question has to quote it trimmed, and the
        // check after OK has to find it with its spaces, which shows that the row was not
        // rewritten.
        Exec(QStringLiteral("INSERT INTO %1 (ItemNumber, Description) VALUES (5, ' Five '), (6, 'Six')").arg(table));
        if (c.links)
            AddLinks(5, c.count, 100, QString::fromLatin1(c.field));
        else
            AddSongs(5, c.count, 100, QString::fromLatin1(c.field));
        // The editor stays open from the round before, and choosing the same table again keeps its
        // edits, so entry 5 may already be blank when it is typed again.
        frmViewDataCategories& w = Open(table);
        TypeName(5, "   ");
        // A valid edit beside the refused one. It must not be stored either, as a save is done in
        // full or not at all.
        TypeName(6, "Sixty");
        colours.answers = {c.answer};
        w.cmdOK->click();
        EXPECT_EQ(colours.BoxTexts(), QStringList{c.question});
        EXPECT_EQ(colours.Boxes().value(0).buttons, ui::vbYesNo | ui::vbQuestion);
        EXPECT_EQ(log, c.shown);
        // Nothing written, the editor open on the refused row.
        EXPECT_FALSE(Closed());
        EXPECT_EQ(Rows(table), (QStringList{"5| Five ", "6|Six"}));
        // Grid row 4 is entry 5, the one that was refused.
        EXPECT_EQ(Grid().currentRow(), 4);
        EXPECT_EQ(Grid().currentColumn(), 1);
        EXPECT_TRUE(history->Entries.empty());
        // Removes the results or card windows this round opened but keeps the editor, so that the
        // next round finds the area as this one did.
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() != window.data())
                delete sub;
    }
}

TEST_F(LookupEditorTest, WhatIsNeverRefused)
{
    struct Case {
        const char* name;
        const char* table;
        const char* field; // the songs' field set to 5
        QString typed;     // the new name of entry 5
        QStringList rows;
    };
    const Case cases[] = {
        {"a style", "Styles", "Category", "", {}},
        {"a hardware line", "Hardware", "Category", "", {}},
        {"a renamed category", "SongCategories", "Category", "Hits", {"5|Hits"}},
        {"a category no item uses", "SongCategories", "Type", "", {}},
    };
    // Needed for the hardware line, which can't be saved without the administration right.
    LogIn(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM Songs");
        Exec("DELETE FROM SongTitles");
        colours.Forget();
        const QString table = QString::fromLatin1(c.table);
        Exec(QStringLiteral("DELETE FROM %1").arg(table));
        Exec(QStringLiteral("INSERT INTO %1 (ItemNumber, Description) VALUES (5, 'Five')").arg(table));
        AddSongs(5, 2, 100, QString::fromLatin1(c.field));
        frmViewDataCategories& w = Open(table);
        TypeName(5, c.typed);
        w.cmdOK->click();
        EXPECT_EQ(colours.BoxTexts(), QStringList());
        EXPECT_TRUE(Closed());
        EXPECT_EQ(Rows(table), c.rows);
    }
}

TEST_F(LookupEditorTest, OnlyTheFirstRefusedEntryIsAsked)
{
    Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (2, 'Two'), (7, 'Seven')");
    AddSongs(2, 1, 100);
    AddSongs(7, 1, 200);
    frmViewDataCategories& w = Open("SongCategories");
    TypeName(2, "");
    TypeName(7, "");
    colours.answers = {ui::vbNo};
    w.cmdOK->click();
    EXPECT_EQ(colours.BoxTexts(),
              QStringList{"You cannot remove the former Category \"Two\" because it contains a song. Do you want to "
                          "see it?"});
    // Grid row 1 is entry 2. Entry 7 is in use as well, but the check stops at the first refusal,
    // so one answer is enough.
    EXPECT_EQ(Grid().currentRow(), 1);
}

TEST_F(LookupEditorTest, HardwareLinesNeedTheAdministrationRight)
{
    Exec("INSERT INTO Hardware (ItemNumber, Description) VALUES (250, 'Studio B')");
    frmViewDataCategories& w = Open("Hardware");
    EXPECT_EQ(Cell(250, 1), "Studio B");
    TypeName(250, "Studio C");
    // Without a login, and logged in without the right: refused, the edit kept.
    for (bool logIn : {false, true}) {
        SCOPED_TRACE(logIn);
        colours.Forget();
        if (logIn)
            LogIn(false);
        w.cmdOK->click();
        EXPECT_EQ(colours.BoxTexts(),
                  QStringList{"You do not have the correct Access Rights to change the Hardware Line Names"});
        EXPECT_FALSE(Closed());
        EXPECT_EQ(Cell(250, 1), "Studio C");
        EXPECT_EQ(Rows("Hardware"), QStringList{"250|Studio B"});
    }
    // Granting the right to the logged-in user is enough for the next click; the window need not
    // be opened again.
    directory.CurrentUser()->ProgramRights.CanAdminister = true;
    w.cmdOK->click();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Rows("Hardware"), QStringList{"250|Studio C"});
}

TEST_F(LookupEditorTest, OkWaitsForASchedulingRun)
{
    frmViewDataCategories& w = Open("Styles");
    TypeName(1, "Rock");
    {
        // The run lasts until the end of this block, so the first click falls inside it and the
        // click further down comes after it.
        SchedulingRunScope run;
        w.cmdOK->click();
    }
    EXPECT_EQ(colours.BoxTexts(), QStringList{CurrentActionWaitText()});
    EXPECT_FALSE(Closed());
    EXPECT_TRUE(Rows("Styles").isEmpty());
    w.cmdOK->click();
    EXPECT_EQ(Rows("Styles"), QStringList{"1|Rock"});
}

TEST_F(LookupEditorTest, AFailedRewriteLeavesTheTableWhole)
{
    Exec("INSERT INTO SongTypes (ItemNumber, Description) VALUES (1, 'One'), (2, 'Two')");
    // The trigger aborts only the insert of entry 3. Whatever the save has already done to entries
    // 1 and 2 must then be undone, so "One" has to come back although "First" was typed.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON SongTypes WHEN NEW.ItemNumber = 3 BEGIN SELECT RAISE(ABORT, "
         "'refused'); END");
    frmViewDataCategories& w = Open("SongTypes");
    TypeName(1, "First");
    TypeName(3, "Three");
    w.cmdOK->click();
    ASSERT_EQ(colours.BoxTexts().size(), 1);
    EXPECT_TRUE(colours.BoxTexts().constFirst().startsWith("There was a problem saving the SongTypes table"));
    EXPECT_FALSE(Closed());
    EXPECT_EQ(Cell(1, 1), "First");
    EXPECT_EQ(Rows("SongTypes"), (QStringList{"1|One", "2|Two"}));
    // The activity is recorded for a save that succeeded, not for an attempt.
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(LookupEditorTest, ATableThatCannotBeReadClosesTheWindow)
{
    Exec("DROP TABLE Styles");
    // Show and not Open, because here the window is expected to close itself.
    Show("Styles");
    ASSERT_EQ(colours.BoxTexts().size(), 1);
    EXPECT_TRUE(colours.BoxTexts().constFirst().startsWith("There was a problem opening the Styles table"));
    EXPECT_TRUE(Closed());
}

TEST_F(LookupEditorTest, OnlyTheEightViewsAreShown)
{
    // A table that exists but is no lookup list, text with SQL in it and an empty name all find no
    // view. The window stays open with an empty grid.
    for (const char* name : {"Songs", "Settings", "SongCategories; DROP TABLE Songs", ""}) {
        SCOPED_TRACE(name);
        frmViewDataCategories& w = Open(QString::fromLatin1(name));
        EXPECT_EQ(w.CurrentView(), nullptr);
        EXPECT_EQ(w.gridCats->rowCount(), 0);
    }
    // The search ignores case and gives back the view's own spelling of the table.
    EXPECT_EQ(LookupTables::FindView("songcategories")->Table, "SongCategories");
    EXPECT_EQ(Sqlite("SELECT count(*) FROM sqlite_master WHERE name = 'Songs'"), QStringList{"1"});
}

TEST_F(LookupEditorTest, CancelDropsTheEdits)
{
    Exec("INSERT INTO Styles (ItemNumber, Description) VALUES (1, 'Rock')");
    frmViewDataCategories& w = Open("Styles");
    TypeName(1, "Pop");
    // The same table chosen again keeps them; another table drops them.
    Open("Styles");
    EXPECT_EQ(Cell(1, 1), "Pop");
    // Going to another table and back makes the window read the stored rows again.
    Open("Gender");
    Open("Styles");
    EXPECT_EQ(Cell(1, 1), "Rock");
    TypeName(1, "Pop");
    w.cmdCancel->click();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Rows("Styles"), QStringList{"1|Rock"});
}

TEST_F(LookupEditorTest, TheControlsFollowTheWindowsSize)
{
    frmViewDataCategories& w = Open("SongCategories");
    // Adding the editor to the area made the subwindow its parent.
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    sub->resize(900, 700);
    QApplication::processEvents();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge. The
    // layout is checked from the corner inwards: Cancel against the window, OK against Cancel, the
    // grid against OK.
    EXPECT_EQ(w.cmdCancel->geometry().right() + 1, w.width() - ui::TwipsToPixelsX(150));
    EXPECT_EQ(w.cmdCancel->geometry().bottom() + 1, w.height() - ui::TwipsToPixelsY(90));
    EXPECT_EQ(w.cmdOK->geometry().right() + 1, w.cmdCancel->x() - ui::TwipsToPixelsX(60));
    EXPECT_EQ(w.gridCats->width(), w.width() - 2 * w.gridCats->x());
    EXPECT_EQ(w.gridCats->geometry().bottom() + 1, w.cmdOK->y() - ui::TwipsToPixelsY(60));
    // The label must be tall enough for its text as wrapped at the new width.
    EXPECT_GE(w.lblInformation->height(), w.lblInformation->heightForWidth(w.lblInformation->width()));
    EXPECT_GT(w.gridCats->columnWidth(1), 500);
    // An edit open during a resize is committed.
    Click(2, 1);
    ASSERT_TRUE(w.Editing());
    // The edit box is placed over a cell by its geometry, so it would be left in the wrong place
    // once the columns change width.
    sub->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_FALSE(w.Editing());
    testsupport::SaveWindowShot(*sub, QStringLiteral("frmViewDataCategories"));
}

// A second copy of the program on the station, with its own connection, renames entry 1 after
// this window opened the table.
void OtherCopyRenamesTheFirstEntry(const QString& path)
{
    clsSVDatabase other;
    ASSERT_EQ(other.OpenSVDatabase(path, false), 0);
    const View& view = *LookupTables::FindView("SongCategories");
    // What was read is kept unchanged and a copy is edited. Write gets both and can tell that
    // entry 1 is the only one this copy changed.
    const std::vector<LookupTables::Entry> read = LookupTables::Load(other, view);
    std::vector<LookupTables::Entry> entries = read;
    entries[0].Name = "Oldies";
    ASSERT_FALSE(LookupTables::Write(other, view, entries, &read));
}

TEST_F(LookupEditorTest, OkKeepsAnotherUsersChangeAndRefusesToWriteOverIt)
{
    const char* rows = "INSERT INTO SongCategories (ItemNumber, Description, AverageLength, BackColour) VALUES "
                       "(1, 'Power', 210, 255), (2, 'Gold', 180, 65280)";
    {
        SCOPED_TRACE("another entry changed");
        Exec(rows);
        Open("SongCategories");
        // Must follow Open, so that the window still holds "Power" as the name it read. The macro
        // ends the test if the helper fails.
        ASSERT_NO_FATAL_FAILURE(OtherCopyRenamesTheFirstEntry(path));
        TypeName(2, "Classic Gold");
        window->cmdOK->click();
        EXPECT_TRUE(Closed());
        // The window still showed "Power" for entry 1, but the user had not touched it, so
        // "Oldies" is kept while entry 2 is written.
        EXPECT_EQ(Rows("SongCategories", "ItemNumber, Description"), (QStringList{"1|Oldies", "2|Classic Gold"}));
    }
    {
        SCOPED_TRACE("the same entry changed");
        Exec("DELETE FROM SongCategories");
        Exec(rows);
        colours.Forget();
        Open("SongCategories");
        ASSERT_NO_FATAL_FAILURE(OtherCopyRenamesTheFirstEntry(path));
        TypeName(1, "Hits");
        window->cmdOK->click();
        EXPECT_FALSE(Closed());
        // Entry 1 was read as "Power", is now stored as "Oldies" and was typed as "Hits". Both
        // sides changed it, so the save is refused, and the typed name stays in the grid.
        EXPECT_EQ(colours.BoxTexts(),
                  QStringList{"Another user has changed this list since you opened it.\n\nEntry 1: stored \"Oldies\", "
                              "typed \"Hits\"."});
        EXPECT_EQ(window->gridCats->item(0, 1)->text(), "Hits");
        EXPECT_EQ(Rows("SongCategories", "ItemNumber, Description"), (QStringList{"1|Oldies", "2|Gold"}));
    }
}

} // namespace
