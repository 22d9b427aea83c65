// The Show Rules window driven through its widgets offscreen: clicks on grid cells and keystrokes
// into the overlaid editors, the characteristic choice, the filters, the caption, the keys, New,
// Find, OK and the close question, the pie charts read inside each slice, and a clock's Show Rules
// entry opening its set. Stored rows are read back with the sqlite3 tool and the second reader.

#include "ClockEditorSupport.h"
#include "ClockTestSupport.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/frmClock.h"
#include "app/clocks/frmShowRules.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "tests/app/clocks/RuleSetSecondReader.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using M = ShowRulesSetModel;

// Each test starts with a fresh window over its own station database. The characteristic names,
// the program database and bForceUnload belong to the whole program, so whatever SetUp or a test
// changes there has to be put back in TearDown, or it would leak into the next test.
class ShowRulesWindowTest : public clocktest::StationTest {
protected:
    // The lookup rows and characteristic names are in place before open(), because the window
    // builds its grids and its characteristic choice from them. A test that changes either one
    // afterwards must reopen the window or reload it.
    void SetUp() override
    {
        StationTest::SetUp();
        AddColouredLookups();
        Exec("INSERT INTO Media (ItemNumber, Description, BackColour) VALUES (1, 'CD', 0), (4, 'Vinyl', 0)");
        Exec("INSERT INTO Styles (ItemNumber, Description) VALUES (7, 'Rock')");
        saved = CharacteristicNames();
        CharacteristicNames() = {};
        // The first index is the characteristic's number. The second is 0 for its own name and 1
        // upwards for the names of its values. Only numbers 1 and 3 get a name, so position in the
        // choice and characteristic number differ, which the characteristic test relies on.
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        CharacteristicNames()[3][0] = QStringLiteral("Mood");
        for (int v = 1; v <= 6; ++v)
            CharacteristicNames()[3][size_t(v)] = QStringLiteral("Mood %1").arg(v);
        auto program = std::make_unique<clsSVDatabase>();
        // A failure here leaves SetUp before open(), so window stays null; TearDown still runs and
        // has to cope with that.
        ASSERT_EQ(program->OpenSVDatabase(path, false), 0);
        SetProgramDatabase(std::move(program));
        open();
    }
    void TearDown() override
    {
        // The pointer is null when the test itself closed the window. Otherwise the changed mark
        // is cleared first, so that close() does not stop to ask about saving.
        if (window) {
            window->Beenedited(false);
            window->close();
        }
        // Pending events are run while the database is still set; it is withdrawn only after the
        // window has been closed.
        QApplication::processEvents();
        State().bForceUnload = false;
        CharacteristicNames() = saved;
        SetProgramDatabase(nullptr);
        StationTest::TearDown();
    }

    // Makes the window active because Qt delivers shortcuts such as Alt+C only in an active
    // window. The pointer is simply overwritten, so a test that reopens must close the previous
    // window first.
    void open()
    {
        window = frmShowRules::MakeNew();
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }

    // Gives one string per stored set, oldest row first, and an empty list when nothing was saved.
    // It reads the database file from outside the program, so it shows what was really written.
    // The expression is put into the SELECT as it stands, so it may join several columns.
    QStringList stored(const QString& expression)
    {
        return testsupport::SqliteRows(path, QStringLiteral("SELECT %1 FROM ShowRules ORDER BY rowid").arg(expression),
                                       {}, testsupport::SqliteCheck::Finished);
    }
    // The blob travels as hex text, so zero bytes survive the trip through the tool: "2800"
    // becomes the two bytes 28 and 00. A row that does not exist gives an empty array, so callers
    // assert the size before they read at an offset.
    QByteArray image(int row)
    {
        const QStringList hex = stored(QStringLiteral("hex(EntryInformation)"));
        return row < hex.size() ? QByteArray::fromHex(hex[row].toLatin1()) : QByteArray();
    }

    // A click on a cell of a grid (row from 0), as the user makes it, on the grid's tab.
    void click(QTableView* grid, int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        const QModelIndex index = grid->model()->index(row, column);
        // visualRect gives viewport coordinates, so a cell scrolled out of view would put the
        // click outside the viewport. Scrolling has to come before the rectangle is taken.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
        QApplication::processEvents();
    }
    // Sends the text key by key, so the editor's handlers run after each character as they do for
    // a user. Setting the text in one go would skip the steps in between.
    void type(QWidget* target, const QString& text)
    {
        QTest::keyClicks(target, text);
        QApplication::processEvents();
    }
    // The key may close and destroy the window together with the target, so the target must not be
    // used after the click, here or in the caller without a check.
    void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(target, k, modifiers);
        QApplication::processEvents();
    }
    // Reads the display text from the grid's model, which is what the view paints, so it can be
    // compared with the value held in the rule set.
    static QString shown(QTableView* grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }

    CharacteristicNameTable saved;
    // Becomes null by itself when the window is destroyed. The tests use that to tell a closed
    // window from one that stayed open.
    QPointer<frmShowRules> window;
};

// Compares three places after typing: the editor, the grid and the rule set. They may differ on
// purpose: "150" stays in the editor while the cell holds 100, and for "2000" the editor takes no
// fourth digit and shows "200" while the cell again holds 100. Letters never arrive, so "a4b"
// gives 4, and "007" is kept in the editor but stored as 7.
TEST_F(ShowRulesWindowTest, TypedCellTextIsAppliedAtEveryKeystrokeByTheGridsRule)
{
    struct Case {
        M::Grid grid;
        int tab;
        int column;
        const char* typed; // keys typed over the selected editor text
        const char* editor;
        const char* cell;
    };
    const Case cases[] = {
        {M::SongCategories, frmShowRules::tabSongCategories, 2, "150", "150", "100"},
        {M::SongCategories, frmShowRules::tabSongCategories, 3, "a4b", "4", "4"},
        {M::LinkCategories, frmShowRules::tabLinkCategories, 4, "7x7", "77", "77"},
        {M::SongTypes, frmShowRules::tabSongTypes, 2, "007", "007", "7"},
        {M::LinkTypes, frmShowRules::tabLinkTypes, 3, "2000", "200", "100"},
    };
    for (const Case& c : cases) {
        window->ShowTab(c.tab);
        QTableView* grid = window->GridView(c.grid);
        QLineEdit* editor = window->GridEditor(c.grid);
        click(grid, 0, c.column);
        ASSERT_TRUE(editor->isVisible()) << c.typed;
        // The rectangles can match only if the editor is placed in the viewport's own coordinates,
        // exactly over the clicked cell.
        EXPECT_EQ(editor->geometry(), grid->visualRect(grid->model()->index(0, c.column))) << c.typed;
        type(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor->text(), c.editor) << c.typed;
        EXPECT_EQ(shown(grid, 0, c.column), c.cell) << c.typed;
        EXPECT_EQ(window->Set().Cell(c.grid, 0, c.column), c.cell) << c.typed;
        EXPECT_TRUE(window->cmdOK->isEnabled());
        // Enter hides the editor and keeps what was applied.
        key(editor, Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible()) << c.typed;
        EXPECT_EQ(shown(grid, 0, c.column), c.cell) << c.typed;
    }

    // Emptying a type cell shows "0", a category cell stays empty.
    window->ShowTab(frmShowRules::tabSongTypes);
    click(window->grdSongTypes, 0, 2);
    // The click selects the whole text, so one Backspace empties the cell whatever its length.
    key(window->txtsongType, Qt::Key_Backspace);
    EXPECT_EQ(shown(window->grdSongTypes, 0, 2), "0");
    window->ShowTab(frmShowRules::tabSongCategories);
    click(window->grdSongCategories, 1, 2);
    key(window->txtSongCat, Qt::Key_Backspace);
    EXPECT_EQ(shown(window->grdSongCategories, 1, 2), "");
    // The name column opens no editor.
    click(window->grdSongCategories, 1, 1);
    EXPECT_FALSE(window->txtSongCat->isVisible());
}

TEST_F(ShowRulesWindowTest, SeveralSelectedCellsTakeTheTypedValue)
{
    window->ShowTab(frmShowRules::tabSongCategories);
    click(window->grdSongCategories, 0, 4);
    // The Shift click extends the selection from the first row to the second in the same column.
    // The editor then writes to every selected cell, not just to the one it lies over.
    click(window->grdSongCategories, 1, 4, Qt::ShiftModifier);
    type(window->txtSongCat, QStringLiteral("25"));
    EXPECT_EQ(shown(window->grdSongCategories, 0, 4), "25");
    EXPECT_EQ(shown(window->grdSongCategories, 1, 4), "25");
    // The neighbouring column keeps its value, so the typed number reaches only the selected
    // cells.
    EXPECT_EQ(shown(window->grdSongCategories, 0, 3), "1");
}

TEST_F(ShowRulesWindowTest, CharacteristicTabShowsTheChosenCharacteristicAndKeepsMinAtMostMax)
{
    window->ShowTab(frmShowRules::tabCharacteristics);
    ASSERT_EQ(window->comboCharacteristicType->count(), 2);
    EXPECT_EQ(window->comboCharacteristicType->itemText(1), "Mood");
    // The choice lists only named characteristics, so index 1 is characteristic 3. Likewise grid
    // row 0 is value 1, and row r is value r + 1.
    window->comboCharacteristicType->setCurrentIndex(1);
    EXPECT_EQ(window->ChosenCharacteristic(), 3);
    EXPECT_EQ(shown(window->grdCharactMinMax, 0, 0), "Mood 1");

    // Max 3, then a Min of 5 raises it.
    click(window->grdCharactMinMax, 1, 2);
    // Column 1 is Min and column 2 is Max, so this editor lies over the Max of value 2.
    ASSERT_TRUE(window->txtCharacteristicMinMax->isVisible());
    type(window->txtCharacteristicMinMax, QStringLiteral("3"));
    key(window->txtCharacteristicMinMax, Qt::Key_Escape);
    EXPECT_FALSE(window->txtCharacteristicMinMax->isVisible());
    EXPECT_TRUE(window->isVisible()) << "Escape with an editor open only hides it";
    click(window->grdCharactMinMax, 1, 1);
    type(window->txtCharacteristicMinMax, QStringLiteral("5"));
    EXPECT_EQ(window->Set().CharMin(3, 2), 5);
    // The Max of 3 typed before would now lie below the Min of 5, so it is raised to 5 in the set
    // and in the grid.
    EXPECT_EQ(window->Set().CharMax(3, 2), 5);
    EXPECT_EQ(shown(window->grdCharactMinMax, 1, 2), "5");
    // Characteristic 1 keeps its Max of 10, so the change went only to the characteristic chosen
    // in the list.
    EXPECT_EQ(window->Set().CharMax(1, 2), 10);

    // Max cells of values 4 up to 2 selected (current cell on value 2), then F2 and 7: all take 7.
    key(window->txtCharacteristicMinMax, Qt::Key_Return);
    QAbstractItemModel* cells = window->grdCharactMinMax->model();
    // NoUpdate moves the current cell without touching the selection, and the select() that
    // follows leaves the current cell alone. Together they put the editor on value 2 while the
    // selection covers values 2 to 4.
    window->grdCharactMinMax->selectionModel()->setCurrentIndex(cells->index(1, 2), QItemSelectionModel::NoUpdate);
    window->grdCharactMinMax->selectionModel()->select(QItemSelection(cells->index(1, 2), cells->index(3, 2)),
                                                       QItemSelectionModel::ClearAndSelect);
    key(window->grdCharactMinMax, Qt::Key_F2);
    ASSERT_TRUE(window->txtCharacteristicMinMax->isVisible());
    type(window->txtCharacteristicMinMax, QStringLiteral("7"));
    // Rows 1 to 3 are values 2 to 4. Value 2 has a Min of 5, which is below 7, so nothing else has
    // to move; value 5 lies just outside the selection and keeps 10.
    for (int v = 2; v <= 4; ++v)
        EXPECT_EQ(window->Set().CharMax(3, v), 7) << v;
    EXPECT_EQ(window->Set().CharMax(3, 5), 10);

    // F2 on the grid opens its editor; elsewhere it does nothing.
    key(window->txtCharacteristicMinMax, Qt::Key_Return);
    window->grdCharactMinMax->setCurrentIndex(cells->index(4, 1));
    key(window->grdCharactMinMax, Qt::Key_F2);
    EXPECT_TRUE(window->txtCharacteristicMinMax->isVisible());
    EXPECT_EQ(window->txtCharacteristicMinMax->text(), "1");
    key(window->txtCharacteristicMinMax, Qt::Key_Return);
    // The editor was hidden by the Return before this, so if it showed now, it would be F2 on the
    // choice that opened it.
    key(window->comboCharacteristicType, Qt::Key_F2);
    EXPECT_FALSE(window->txtCharacteristicMinMax->isVisible());
}

TEST_F(ShowRulesWindowTest, WithNoCharacteristicNamedTheGridOpensNoEditor)
{
    // The names are cleared before the window is made again, since the window from SetUp was built
    // with two named characteristics.
    CharacteristicNames() = {};
    window->Beenedited(false);
    window->close();
    open();
    window->ShowTab(frmShowRules::tabCharacteristics);
    EXPECT_EQ(window->comboCharacteristicType->count(), 0);
    click(window->grdCharactMinMax, 0, 1);
    EXPECT_FALSE(window->txtCharacteristicMinMax->isVisible());
}

// The reference is trimmed before it is shown, so " DRV " appears as 'DRV' and a blank one drops
// the bracket. A blank description shows as (Untitled). The bare caption belongs to a window in
// which nothing has been entered yet.
TEST_F(ShowRulesWindowTest, CaptionFollowsReferenceAndDescription)
{
    struct Case {
        const char* reference;
        const char* description;
        const char* caption;
    };
    const Case cases[] = {
        {"", "Drive time", "Show Rules - Drive time"},
        {" DRV ", "Drive time", "Show Rules - Drive time ('DRV')"},
        {"DRV", "   ", "Show Rules - (Untitled) ('DRV')"},
        {"   ", "", "Show Rules - (Untitled)"},
    };
    EXPECT_EQ(window->windowTitle(), "Show Rules");
    for (const Case& c : cases) {
        window->txtFormatRef->selectAll();
        type(window->txtFormatRef, QString::fromLatin1(c.reference));
        // Typing an empty string sends no key at all, so the selected text of the previous case
        // would remain; Backspace removes it.
        if (!*c.reference)
            key(window->txtFormatRef, Qt::Key_Backspace);
        window->txtDescription->selectAll();
        type(window->txtDescription, QString::fromLatin1(c.description));
        if (!*c.description)
            key(window->txtDescription, Qt::Key_Backspace);
        EXPECT_EQ(window->windowTitle(), c.caption) << c.caption;
    }
    for (int tab = 0; tab < frmShowRules::TabCount; ++tab) {
        window->ShowTab(tab);
        testsupport::SaveWindowShot(*window, QStringLiteral("frmShowRules-tab%1").arg(tab));
    }
}

TEST_F(ShowRulesWindowTest, OkSavesWhatWasEnteredAndClosesWithoutAQuestion)
{
    // A new, unchanged set has nothing to save, so OK starts disabled and is enabled by the
    // entries below.
    EXPECT_FALSE(window->cmdOK->isEnabled());
    type(window->txtFormatRef, QStringLiteral("Drive"));
    type(window->txtDescription, QStringLiteral("Drive time"));
    QTest::mouseClick(window->chkAskYear, Qt::LeftButton);
    window->ShowTab(frmShowRules::tabMedia);
    QTest::mouseClick(window->optMedia, Qt::LeftButton);
    EXPECT_TRUE(window->listMedia->isEnabled());
    // List position 1 is Vinyl, whose item number is 4. The saved image is read back by item
    // number, so the check below looks at 4 and not at 1.
    window->listMedia->item(1)->setSelected(true);
    window->ShowTab(frmShowRules::tabSongCategories);
    click(window->grdSongCategories, 1, 2);
    type(window->txtSongCat, QStringLiteral("40"));
    key(window->txtSongCat, Qt::Key_Return);
    testsupport::SaveWindowShot(*window, QStringLiteral("frmShowRules-song-categories"));
    ASSERT_TRUE(window->cmdOK->isEnabled());
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull()) << "the window closed";
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(stored("Reference || '|' || Description || '|' || Flags"), QStringList{"Drive|Drive time|1"});
    const QByteArray b = image(0);
    // The size is asserted first because the reads below go to fixed offsets and would run past a
    // shorter image.
    ASSERT_EQ(b.size(), 1465);
    // The second grid row is category number 3, and the image is addressed by number. Category 1
    // was left alone and keeps its default of 10, which shows that the typed 40 landed in one
    // entry only.
    EXPECT_EQ(second::i16(b, second::showEntry(0, 3, 2)), 40);
    EXPECT_EQ(second::i16(b, second::showEntry(0, 1, 2)), 10);
    EXPECT_EQ(second::i16(b, second::showEntry(4, 4, 1)), 1);
    EXPECT_EQ(second::i16(b, second::showEntry(4, 1, 1)), 0);
}

TEST_F(ShowRulesWindowTest, CtrlEnterWithACellEditorOpenOnlyHidesTheEditor)
{
    type(window->txtFormatRef, QStringLiteral("Drive"));
    window->ShowTab(frmShowRules::tabSongTypes);
    click(window->grdSongTypes, 0, 3);
    type(window->txtsongType, QStringLiteral("12"));
    // The editor takes the key for itself, so the same Ctrl+Enter that saves elsewhere only hides
    // it here. The window is still there and no row has been stored.
    key(window->txtsongType, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(window->txtsongType->isVisible());
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(stored("rowid").isEmpty());
    // Tab is consumed by the editor too, and hides it.
    click(window->grdSongTypes, 0, 2);
    key(window->txtsongType, Qt::Key_Tab);
    EXPECT_FALSE(window->txtsongType->isVisible());
    // Without an editor open, Ctrl+Enter saves and closes.
    key(window->grdSongTypes, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(window.isNull());
    const QByteArray b = image(0);
    ASSERT_EQ(b.size(), 1465);
    // The 12 was typed before the editor was hidden and nothing was entered after that, so hiding
    // the editor with Ctrl+Enter did not lose the value.
    EXPECT_EQ(second::i16(b, second::showEntry(1, 2, 1)), 12);
}

TEST_F(ShowRulesWindowTest, EveryCategoryAndTypeGridHidesItsEditorWhenItScrolls)
{
    // Adds 23 rows to each of the four tables so that every grid has more rows than it can show.
    // The table name is put into the statement because SQL cannot bind one; the values are bound.
    for (const char* table : {"SongCategories", "SongTypes", "LinkCategories", "LinkTypes"})
        for (int n = 10; n <= 32; ++n)
            Exec(QStringLiteral("INSERT INTO %1 (ItemNumber, Description, BackColour) VALUES (?, ?, 0)").arg(table),
                 {n, QStringLiteral("Entry %1").arg(n)});
    window->Beenedited(false);
    window->close();
    open();
    const std::pair<M::Grid, int> grids[] = {{M::SongCategories, frmShowRules::tabSongCategories},
                                             {M::SongTypes, frmShowRules::tabSongTypes},
                                             {M::LinkCategories, frmShowRules::tabLinkCategories},
                                             {M::LinkTypes, frmShowRules::tabLinkTypes}};
    for (const auto& [grid, tab] : grids) {
        window->ShowTab(tab);
        // The tab's layout has to be settled before the scroll range is read, and the assertion on
        // that range makes sure the scroll further down really moves the grid.
        QApplication::processEvents();
        QTableView* view = window->GridView(grid);
        ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << tab;
        click(view, 0, 2);
        ASSERT_TRUE(window->GridEditor(grid)->isVisible()) << tab;
        // The click on row 0 left the grid at the top, so this is a real move. An editor that
        // stayed visible would lie over a different row from the one it writes to.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_FALSE(window->GridEditor(grid)->isVisible()) << tab;
    }
}

TEST_F(ShowRulesWindowTest, RefusedSavesShowTheTabOfTheFaultyRow)
{
    type(window->txtFormatRef, QStringLiteral("Drive"));
    window->ShowTab(frmShowRules::tabLinkCategories);
    click(window->grdLinkCats, 0, 3);
    // The emptied category cell is what makes the save fail later. The test then goes back to the
    // General tab, so that only the refused save can bring the link categories to the front.
    key(window->txtLinkcats, Qt::Key_Backspace);
    key(window->txtLinkcats, Qt::Key_Return);
    window->ShowTab(frmShowRules::tabGeneral);
    // Ctrl+Enter saves and closes; here the link category row refuses it.
    key(window->txtDescription, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->CurrentTab(), frmShowRules::tabLinkCategories);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("'Jingles' category")) << boxes[0].toStdString();
    EXPECT_TRUE(stored("rowid").isEmpty());
    // The refused set still has unsaved changes, so OK stays enabled for another try.
    EXPECT_TRUE(window->cmdOK->isEnabled());
}

TEST_F(ShowRulesWindowTest, NewAndFindAskAboutUnsavedChanges)
{
    Exec("INSERT INTO ShowRules (Reference, Description) VALUES ('Night', 'Overnight')");
    type(window->txtDescription, QStringLiteral("unsaved"));
    const QString question = QStringLiteral("This Show Rules Set has been changed. Do you want to save the changes?");

    // Answers are set before the step that asks. Boxes() is compared after every step with the
    // question of that step alone, so an extra message would show up.
    answerer.answers = {ui::vbCancel};
    // Alt+C does the same as a click on New. Cancel must leave the unsaved text alone, and No, in
    // the next step, discards it and gives an empty set.
    key(window->txtDescription, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(Boxes(), QStringList{question});
    EXPECT_EQ(window->txtDescription->text(), "unsaved");

    answerer.answers = {ui::vbNo};
    QTest::mouseClick(window->cmdClear, Qt::LeftButton);
    EXPECT_EQ(Boxes(), QStringList{question});
    EXPECT_EQ(window->txtDescription->text(), "");
    EXPECT_FALSE(window->cmdOK->isEnabled());

    // Unchanged, Find asks nothing and loads the typed reference.
    window->txtFormatRef->setText(QStringLiteral("night"));
    QTest::mouseClick(window->cmdFind, Qt::LeftButton);
    EXPECT_TRUE(Boxes().isEmpty());
    // The typed "night" finds the set in spite of the different case, and the field then shows the
    // reference as it is stored.
    EXPECT_EQ(window->txtFormatRef->text(), "Night");
    EXPECT_EQ(window->txtDescription->text(), "Overnight");

    // Changed, Yes saves before Find goes on; Alt+D does nothing.
    type(window->txtDescription, QStringLiteral("!"));
    key(window->txtDescription, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(Boxes().isEmpty());
    answerer.answers = {ui::vbYes};
    key(window->txtDescription, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(Boxes(), QStringList{question});
    EXPECT_EQ(stored("Description"), QStringList{"Overnight!"});
    // Find with a reference no set has: a new set, no message.
    window->txtFormatRef->setText(QStringLiteral("Nowhere"));
    QTest::mouseClick(window->cmdFind, Qt::LeftButton);
    EXPECT_EQ(window->txtFormatRef->text(), "");
    EXPECT_TRUE(Boxes().isEmpty());
}

// The first two cases keep the window open and only the last one closes it. A refused save adds
// its own message after the question, so the case without a reference looks at the first box and
// does not count them.
TEST_F(ShowRulesWindowTest, ClosingAsksAndKeepsTheWindowOnCancelOrARefusedSave)
{
    struct Case {
        bool closing; // the main window is closing the program
        int answer;
        bool staysOpen;
        const char* question;
    };
    const char* asked = "This Show Rules Set has been changed. Do you want to save the changes?";
    const char* closingAsked =
        "Sonavel is closing, and this Show Rules Set has been changed, Do you want to save the changes?";
    const Case cases[] = {
        {false, ui::vbCancel, true, asked},
        {false, ui::vbYes, true, asked}, // no reference: refused
        {true, ui::vbNo, false, closingAsked},
    };
    for (const Case& c : cases) {
        if (window.isNull())
            open();
        type(window->txtDescription, QStringLiteral("x"));
        // The flag is raised only around the key that closes the window and is lowered at once, so
        // it cannot affect opening the next window or the clean-up.
        State().bForceUnload = c.closing;
        answerer.answers = {c.answer};
        key(window->txtDescription, Qt::Key_Escape);
        State().bForceUnload = false;
        QStringList boxes = Boxes();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes[0], c.question);
        const QList<testsupport::AskedDialog>& dialogs = answerer.Asked();
        ASSERT_GE(dialogs.size(), boxes.size());
        // Asked() may still hold dialogs from earlier cases, so the index counts back from its end
        // by the number of new boxes: with 3 asked and 2 of them new, index 1 is the question. The
        // low three bits of the button value hold the button set; masking drops icon and
        // default-button bits.
        EXPECT_EQ(dialogs[dialogs.size() - boxes.size()].buttons & 7, c.closing ? ui::vbYesNo : ui::vbYesNoCancel);
        EXPECT_EQ(!window.isNull(), c.staysOpen) << c.question;
    }
}

TEST_F(ShowRulesWindowTest, PieChartsShowEachCategorysColourInsideItsSlice)
{
    window->ShowTab(frmShowRules::tabSongCategories);
    click(window->grdSongCategories, 0, 2);
    type(window->txtSongCat, QStringLiteral("1"));
    click(window->grdSongCategories, 1, 2);
    type(window->txtSongCat, QStringLiteral("3"));
    // The editor is still open here. Each keystroke is applied at once, so the chart already has
    // the weights 1 and 3.
    const QImage pie = window->PieImage(M::SongCategories);
    ASSERT_FALSE(pie.isNull());
    const double cx = pie.width() / 2.0;
    const double cy = pie.height() / 2.0;
    const double r = cx - 3;
    // Half way out along the middle of each slice; angles anticlockwise from three o'clock.
    auto at = [&](double angle) {
        // The chart is a flattened ellipse, so the vertical distance is scaled by 0.7, and the
        // sine is subtracted because image rows count downwards. Half the radius keeps the sample
        // away from the rim, where colours may blend.
        return pie.pixelColor(int(cx + 0.5 * r * std::cos(angle)), int(cy - 0.5 * 0.7 * r * std::sin(angle)));
    };
    // Weights 1 and 3 give the first slice 0 to 90 degrees, with its middle at 45, and the second
    // slice the rest up to 360. The samples at 180 and 315 degrees both lie in the second slice.
    EXPECT_EQ(at(M_PI / 4), QColor(255, 0, 0)) << "a quarter in the first category's colour";
    EXPECT_EQ(at(M_PI), QColor(0, 255, 0)) << "three quarters in the second's";
    EXPECT_EQ(at(1.75 * M_PI), QColor(0, 255, 0));
    testsupport::SaveWindowShot(*window, QStringLiteral("frmShowRules-pie"));

    // All weights 0: only the black base.
    click(window->grdSongCategories, 0, 2);
    key(window->txtSongCat, Qt::Key_Backspace);
    click(window->grdSongCategories, 1, 2);
    key(window->txtSongCat, Qt::Key_Backspace);
    EXPECT_EQ(window->PieImage(M::SongCategories).pixelColor(int(cx), int(cy)), QColor(Qt::black));
    // The link chart is drawn from its own grid: one category holds all the Weight.
    EXPECT_EQ(window->PieImage(M::LinkCategories).pixelColor(int(cx + r / 2), int(cy)), QColor(0, 0, 255));
}

TEST_F(ShowRulesWindowTest, CategoryNamesStayReadableOnTheirColours)
{
    Exec("INSERT INTO SongCategories (ItemNumber, Description, BackColour) VALUES (2, 'Pastel', 14737632)");
    // The row was inserted straight into the file, so the program's lists are read again first and
    // the window is then reset to build its grid from them. The other order would show the old
    // categories.
    ProgramDatabase()->ReadCatsTypesStyles();
    window->ClearScreen();
    QApplication::processEvents();
    const QAbstractItemModel* rows = window->grdSongCategories->model();
    // The new category has number 2 and sorts between the other two, so Gold moves from row 1 to
    // row 2. Its colour, 14737632, is E0E0E0 in hex, a light grey, and needs black text; the other
    // two take white.
    const struct {
        int row;
        const char* name;
        QColor text;
    } cases[] = {{0, "Current", Qt::white}, {1, "Pastel", Qt::black}, {2, "Gold", Qt::white}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex name = rows->index(c.row, 1);
        ASSERT_EQ(name.data().toString(), c.name);
        EXPECT_EQ(name.data(Qt::ForegroundRole).value<QBrush>().color(), c.text);
    }
}

// Here window is the clock editor from the base class, not a Show Rules window, so this fixture
// has to supply the program database itself.
class ClockShowRulesEntry : public clocktest::ClockEditorTest {};

TEST_F(ClockShowRulesEntry, OpensTheShowRulesSetTheEntryNames)
{
    auto program = std::make_unique<clsSVDatabase>();
    ASSERT_EQ(program->OpenSVDatabase(path, false), 0);
    SetProgramDatabase(std::move(program));
    QPointer<frmShowRules> opened;
    // The clock editor opens the rules window through this maker. The lambda keeps a reference to
    // the local pointer, so the entry must be removed before the test returns.
    MainWindow::Services().WindowMakers[QStringLiteral("frmShowRules")] = [&] {
        opened = frmShowRules::MakeNew();
        return static_cast<QWidget*>(opened.data());
    };
    SetEntry(3, ClockEntries::etShowRules);
    ClockEntry e = Entry(3);
    ClockEntries::SetText(e, QStringLiteral("MORN"));
    // Entry() gave a copy to work on here, so the changed text reaches the clock only when the
    // entry is set again.
    window->Clock().SetEntry(3, e);
    window->SelectCell(3, 2);
    EXPECT_TRUE(window->EditEntry());
    ASSERT_FALSE(opened.isNull());
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->txtFormatRef->text(), "MORN");
    EXPECT_EQ(opened->txtDescription->text(), "Mornings");
    // Loading the set for the clock entry does not count as a change, so OK is disabled and the
    // close below asks nothing.
    EXPECT_FALSE(opened->cmdOK->isEnabled());
    opened->close();
    QApplication::processEvents();
    MainWindow::Services().WindowMakers.clear();
    SetProgramDatabase(nullptr);
}

} // namespace
