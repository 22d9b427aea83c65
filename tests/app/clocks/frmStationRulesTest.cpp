// The Station Rules window driven as its user drives it: the caption, the search-depth grid and
// its cell editor, the follow lists, the keys and the close question, the rules and guides added
// by double click and by drop, moved, deleted, copied and pasted between two windows, copied to
// all categories and reset, and the row it saves, read back by the sqlite3 tool.

#include "ClockTestSupport.h"
#include "RuleSetSecondReader.h"

#include "app/clocks/RulesClipboard.h"
#include "app/clocks/frmRuleProperties.h"
#include "app/clocks/frmStationRules.h"
#include "app/common/ItemDrag.h"
#include "platform/ui/Twips.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <vector>

using clocktest::StationTest;

namespace {

// Each test drives a live window through real widget events or the handlers behind them, then
// checks both what the widgets show and what the window's rule set holds. The fixture seeds lookup
// names, opens a first window and owns any others a test opens. Helpers fill a list, select rows,
// send drops and read the database file back. Fill a list before selecting, and select before
// dragging, copying or deleting, because those actions work on the selected rows. The two
// constants index the rule and guide lists, in the window's widget arrays as well as in the set's
// calls.
constexpr int kRules = 0;
constexpr int kGuides = 1;

class StationRulesWindowTest : public StationTest {
protected:
    // The order matters: the lookup rows go into the database first, then the names are read from
    // it, and the window is opened last because its grid and combos are checked against those
    // names.
    void SetUp() override
    {
        StationTest::SetUp();
        const testsupport::LookupRows lookups{
            {"SongCategories", 1, "Gold"},    {"SongCategories", 2, "Current"}, {"SongCategories", 7, "Recurrent"},
            {"LinkCategories", 1, "Jingles"}, {"SongTypes", 1, "Up"},           {"SongTypes", 2, "Down"},
            {"LinkTypes", 1, "Short"},
        };
        testsupport::InsertLookups(*db->SVDatabase, lookups);
        db->ReadCatsTypesStyles();
        // Element 0 of a characteristic holds its title and elements 1 to 6 its value names.
        // Number 2 is left unnamed on purpose, so a combo position differs from a characteristic
        // number: position 1 stands for characteristic 3.
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        CharacteristicNames()[3][0] = QStringLiteral("Mood");
        for (int v = 1; v <= 6; ++v) {
            CharacteristicNames()[1][static_cast<size_t>(v)] = QStringLiteral("T%1").arg(v);
            CharacteristicNames()[3][static_cast<size_t>(v)] = QStringLiteral("M%1").arg(v);
        }
        window = open();
    }
    // Windows are marked unchanged before they are destroyed, so no pending edit can raise the
    // save question. They go before the base teardown because they were built on the fixture's
    // database pointer, and the plain pointer is cleared because its window has just gone.
    void TearDown() override
    {
        State().bForceUnload = false;
        for (auto& w : windows) {
            if (w)
                w->Set().Beenedited(false);
        }
        windows.clear();
        window = nullptr;
        StationTest::TearDown();
    }
    // Returns a borrowed pointer that stays valid until TearDown. Opening more windows may move
    // the owning pointers inside the vector, but not the windows they point to.
    frmStationRules* open()
    {
        windows.push_back(std::make_unique<frmStationRules>(db.get()));
        windows.back()->show();
        return windows.back().get();
    }

    QStandardItemModel& grid() { return *window->grdSongCategoriesModel; }
    // Row and column count from 0 and are positions, not category codes: row 2 is category 7. The
    // grid's tab is brought forward first so that the cell is laid out and visible when the click
    // is sent to its centre.
    void clickCell(int row, int column)
    {
        window->tbsDisplay->setCurrentIndex(2);
        const QModelIndex cell = grid().index(row, column);
        QTest::mouseClick(window->grdSongCategories->viewport(), Qt::LeftButton, Qt::NoModifier,
                          window->grdSongCategories->visualRect(cell).center());
    }
    // The codes a list shows, as its row texts.
    static QStringList rows(const frmStationRules& w, int list)
    {
        QStringList texts;
        for (int r = 0; r < w.listRules[list]->topLevelItemCount(); ++r)
            texts << w.listRules[list]->topLevelItem(r)->text(0);
        return texts;
    }
    // Takes the expected text from the catalogue itself, so tests name rules by code and don't
    // break when a rule is reworded. The other outputs are required by the call and dropped.
    static QString nameOf(int code)
    {
        QString description;
        int32_t flags = 0;
        int32_t help = 0;
        return Sonavel_FN::GetRuleName(static_cast<RuleCode>(code), description, flags, help);
    }
    // Turns codes into row texts in the given order, so one comparison with rows() checks content,
    // order and length together.
    static QStringList names(std::initializer_list<int> codes)
    {
        QStringList out;
        for (int c : codes)
            out << nameOf(c);
        return out;
    }
    // Shows the rules tab, empties a list of the current category, then adds the codes through the model.
    static void fill(frmStationRules& w, int list, std::initializer_list<int> codes)
    {
        w.tbsDisplay->setCurrentIndex(1);
        // Positions in the set count from 1. Deleting entry 1 repeatedly empties the list without
        // tracking how the later entries move up.
        while (w.Set().Count(list) > 0)
            w.Set().DeleteRule(list, 1);
        for (int c : codes)
            w.Set().AddRule(list, static_cast<RuleCode>(c));
        // The set was changed behind the window's back, so the list must be redrawn before rows
        // can be clicked. The edited mark is then cleared, so a later Edited() reports just the
        // action under test.
        w.DisplayRules(list);
        w.Set().Beenedited(false);
    }
    // Tree items carry the key "r" plus the code in their user role, for example r2111. The search
    // covers nested items too, and a null result is how tests prove that a rule is not offered.
    static QTreeWidgetItem* node(QTreeWidget* tree, int code)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("r%1").arg(code))
                return *it;
        return nullptr;
    }
    // Sends a drag's events to a list over a row (-1: below the rows), as a drop arrives.
    static bool dropOn(frmStationRules& w, int list, const QByteArray& bytes, int row)
    {
        QTreeWidget* target = w.listRules[list];
        // Three pixels above the bottom edge lies below the rows as long as they don't fill the
        // viewport. With a longer list the same point falls on a row.
        QPoint at(10, target->viewport()->height() - 3);
        if (row >= 0)
            at = target->visualItemRect(target->topLevelItem(row)).center();
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(ItemDrag::kMimeType), bytes);
        // The enter event goes first, as in a real drag. Both events are sent synchronously to the
        // viewport and share the mime data, which has to outlive them.
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &drop);
        // Qt creates a drop event as not accepted, so true means that a handler took it. It
        // doesn't prove that anything was added: a full list takes the drop and answers with a
        // message.
        return drop.isAccepted();
    }
    // Clicks on the rows (1-based), the first alone, the others with Ctrl.
    static void select(frmStationRules& w, int list, std::initializer_list<int> rows)
    {
        QTreeWidget* target = w.listRules[list];
        // The first click, without Ctrl, replaces any earlier selection; the following ones add to
        // it.
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (int r : rows) {
            QTest::mouseClick(target->viewport(), Qt::LeftButton, modifiers,
                              target->visualItemRect(target->topLevelItem(r - 1)).center());
            modifiers = Qt::ControlModifier;
        }
        // A failed ASSERT leaves this helper only. The failure is recorded, but the calling test
        // goes on with the wrong selection.
        ASSERT_EQ(w.SelectedRows(list).size(), rows.size());
    }
    // Reads the file through a separate read-only process, so a mistake shared by the program's
    // own writing and reading code can't hide. The binary columns travel as hex because JSON can't
    // carry raw bytes.
    QJsonArray storedRows()
    {
        QProcess tool;
        tool.start("sqlite3", {"-readonly", "-json", path,
                               "SELECT Reference, Description, hex(EntryInformation) AS Entry, hex(CategoryRules1) AS "
                               "C1, hex(CategoryRules2) AS C2, hex(CategoryRules33) AS C33 FROM StationRules ORDER "
                               "BY rowid"});
        EXPECT_TRUE(tool.waitForFinished(-1));
        const QByteArray out = tool.readAllStandardOutput();
        // The tool prints nothing when the query finds no rows, and empty text is not valid JSON,
        // so that case is turned into an empty array.
        return out.trimmed().isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
    }
    // Undoes the hex() of the query. A column that is not in the row gives an empty array, so
    // check the size before reading at an offset.
    static QByteArray image(const QJsonObject& row, const char* column)
    {
        return QByteArray::fromHex(row.value(column).toString().toLatin1());
    }

    // Owns every window opened in the test; they live until TearDown.
    std::vector<std::unique_ptr<frmStationRules>> windows;
    // The first window, borrowed from the vector above. The grid helpers always work on this one.
    frmStationRules* window = nullptr;
};

TEST_F(StationRulesWindowTest, OpensOnANewSetWithEveryNamedCategory)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Station Rules - (Untitled)"));
    // OK waits for a reference, and a new set has none. Delete starts out enabled and goes off
    // once a reference is typed, as the caption test shows.
    EXPECT_FALSE(window->cmdOK->isEnabled());
    EXPECT_TRUE(window->cmdDelete->isEnabled());
    // Rows follow the named categories, not the codes: codes 1, 2 and 7 give three rows, with
    // Recurrent in row 2.
    ASSERT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(grid().index(2, 1).data().toString(), QStringLiteral("Recurrent"));
    EXPECT_EQ(grid().index(2, 2).data().toString(), QStringLiteral("50"));
    EXPECT_EQ(grid().index(2, 3).data().toString(), QStringLiteral("Percentage"));
    // Three song categories and one link category. The link category's code is 1 but its rule
    // number is 33, so code must use the item data and not the position or the lookup code.
    EXPECT_EQ(window->comboCategoryRule->count(), 4);
    EXPECT_EQ(window->comboCategoryRule->itemData(3).toInt(), 33);
    EXPECT_EQ(window->comboCharacteristicType->count(), 2) << "unnamed characteristics left out";
    EXPECT_EQ(window->comboCharacteristicType->itemData(1).toInt(), 3);
    EXPECT_EQ(window->width(), ui::TwipsToPixelsX(frmStationRules::kNarrowTwips));
    EXPECT_EQ(rows(*window, kRules).size(), window->Set().Count(kRules));
    EXPECT_GT(window->Set().Count(kRules), 0);
    testsupport::SaveWindowShot(*window, "frmStationRules");
    window->tbsDisplay->setCurrentIndex(2);
    testsupport::SaveWindowShot(*window, "frmStationRules-songcategories");
    window->tbsDisplay->setCurrentIndex(5);
    testsupport::SaveWindowShot(*window, "frmStationRules-characteristics");
}

TEST_F(StationRulesWindowTest, TheCaptionFollowsTheBoxes)
{
    struct Case {
        const char* reference;
        const char* description;
        const char* caption;
    };
    const Case cases[] = {
        {"", "", "Station Rules - (Untitled)"},
        {"", "   ", "Station Rules - (Untitled)"},
        {"POP", "Daytime", "Station Rules - Daytime ('POP')"},
        {" POP ", "", "Station Rules - (Untitled) ('POP')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Both boxes are emptied so a case doesn't inherit the text of the one before. The text is
        // typed, not set, so it passes through the same handling as user input.
        window->txtReference->clear();
        window->txtDescription->clear();
        QTest::keyClicks(window->txtReference, c.reference);
        QTest::keyClicks(window->txtDescription, c.description);
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption));
    }
    EXPECT_TRUE(window->cmdOK->isEnabled());
    EXPECT_FALSE(window->cmdDelete->isEnabled());
    // The box still holds the last case's " POP ", so 16 more letters would make 21 characters.
    // Typing stops at 12.
    QTest::keyClicks(window->txtReference, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(window->txtReference->text().size(), 12);
}

TEST_F(StationRulesWindowTest, TheDepthEditorTakesDigitsAndHoldsTheCellAtAHundred)
{
    clickCell(1, 2);
    ASSERT_TRUE(window->txtSongCat->isVisible());
    EXPECT_EQ(window->txtSongCat->text(), QStringLiteral("50"));
    EXPECT_FALSE(window->Edited()) << "opening the editor is no edit";
    window->txtSongCat->selectAll();
    // The letters x and a are rejected, which leaves 150 in the editor. The cell and the set are
    // held at 100, so the editor may show more than is stored.
    QTest::keyClicks(window->txtSongCat, "1x5a0");
    EXPECT_EQ(window->txtSongCat->text(), QStringLiteral("150")) << "letters dropped";
    EXPECT_EQ(grid().index(1, 2).data().toString(), QStringLiteral("100"));
    EXPECT_EQ(window->Set().SearchDepthAmount(2), 100);
    EXPECT_TRUE(window->Edited());
    QTest::keyClick(window->txtSongCat, Qt::Key_Escape);
    EXPECT_FALSE(window->txtSongCat->isVisible());
    EXPECT_TRUE(window->isVisible()) << "Escape with the editor open only hides it";
    // Tab and Return each close the editor after the text has been changed with Backspace. The
    // cell is clicked again in each round because the key before has hidden the editor.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        clickCell(0, 2);
        ASSERT_TRUE(window->txtSongCat->isVisible());
        QTest::keyClick(window->txtSongCat, Qt::Key_Backspace);
        QTest::keyClick(window->txtSongCat, key);
        EXPECT_FALSE(window->txtSongCat->isVisible()) << key;
    }

    // The search type toggles at each click.
    clickCell(2, 3);
    EXPECT_EQ(grid().index(2, 3).data().toString(), QStringLiteral("No. Songs"));
    EXPECT_FALSE(window->Set().SearchDepthIsPercentage(7));
    clickCell(2, 3);
    EXPECT_EQ(grid().index(2, 3).data().toString(), QStringLiteral("Percentage"));
    // The third click matters for the saved row: starting from Percentage, an odd number of clicks
    // leaves category 7 counting songs.
    clickCell(2, 3);

    window->txtReference->setText("DEPTH");
    // The set gets the reference directly as well, so the save doesn't hang on the box passing on
    // text that was set by program.
    window->Set().SetReference("DEPTH");
    window->cmdOK->click();
    EXPECT_FALSE(window->isVisible());
    const QByteArray entry = image(storedRows()[0].toObject(), "Entry");
    // One signed 16-bit number stores both the depth and its type: a percentage is positive and a
    // song count negative. Category 2 was held at 100 percent and gives 100; category 7 kept 50
    // but counts songs, so it gives -50.
    EXPECT_EQ(second::i16(entry, second::searchDepth(2)), 100);
    EXPECT_EQ(second::i16(entry, second::searchDepth(7)), -50);
}

TEST_F(StationRulesWindowTest, FollowTicksWriteTheSetAndShowingChangesNothing)
{
    // The clicked row chooses the category that the follow list describes: row 2 is Recurrent, so
    // the ticks below are stored under category 7.
    clickCell(2, 1);
    EXPECT_TRUE(window->rtfSongCategoryFollowDescription->text().startsWith("<b>Recurrent</b> songs can only"));
    window->comboSongTypes->setCurrentIndex(1);
    window->comboCharacteristicType->setCurrentIndex(1);
    EXPECT_FALSE(window->Edited()) << "choosing only shows values";
    EXPECT_EQ(
        window->lblSongTypesFollowDescription->text(),
        QStringLiteral("Down songs can only be followed by songs that are in the types that are 'ticked' below:"));
    // The titles are indexed by value number, so element 2 shows M2, and M shows that
    // characteristic 3 is the one displayed.
    EXPECT_EQ(window->lblCharacteristicTitle[2]->text(), QStringLiteral("M2"));

    QListWidgetItem* current = window->listSongCategoryFollow->item(1); // Current, category 2
    current->setCheckState(Qt::Unchecked);
    // The arguments run from the song that plays to the one that follows: category 7 followed by
    // category 2. The tick handler must write exactly this pair.
    EXPECT_FALSE(window->Set().FollowAllowed(RuleSetRecords::SongCategoryFollow, 7, 2));
    EXPECT_TRUE(window->Edited());
    current->setCheckState(Qt::Checked);
    EXPECT_TRUE(window->Set().FollowAllowed(RuleSetRecords::SongCategoryFollow, 7, 2));
    // Ticking again writes the character '0' for allowed, so the raw record is checked as well as
    // the yes-or-no answer.
    EXPECT_EQ(RuleSetRecords::FollowCharacter(window->Set().Rules(), RuleSetRecords::SongCategoryFollow, 7, 2), u'0');
    // Item 0 is type 1, Up, while the combo stands on type 2, Down. Clearing the tick forbids Up
    // after Down and not the other way round.
    window->listSongTypesFollow->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(window->Set().FollowAllowed(RuleSetRecords::SongTypeFollow, 2, 1));
    // The list array is indexed by value number, but its items count from 0: list 4, item 5 means
    // value 4 followed by value 6.
    window->listCharacteristicTypes[4]->item(5)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(window->Set().CharacteristicAllowed(3, 4, 6)) << "the second entry is characteristic 3";

    // Another row shows that category's ticks.
    clickCell(0, 1);
    EXPECT_EQ(window->listSongCategoryFollow->item(1)->checkState(), Qt::Checked);
}

TEST_F(StationRulesWindowTest, KeysAndTheCloseQuestion)
{
    // Alt+D is taken and does nothing; Ctrl+Enter on an empty reference keeps the window open.
    window->Set().SetDescription("Changed");
    QTest::keyClick(window->txtDescription, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(window->Edited());
    // The save is refused because no reference was given, and a refused save must leave the window
    // and its changes in place.
    QTest::keyClick(window->txtDescription, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Boxes(), QStringList({"You must specify a reference name for this set of Station Rules"}));
    EXPECT_TRUE(window->isVisible());

    struct Case {
        const char* name;
        bool programClosing;
        QList<int> answers;
        const char* question;
        bool closed;
    };
    const char* const ask = "This Station Rules Set has been changed. Do you want to save the changes?";
    const char* const closing =
        "Sonavel is closing, and this Station Rules Set has been changed, Do you want to save the changes?";
    const Case cases[] = {
        {"Cancel keeps it", false, {ui::vbCancel}, ask, false},
        {"No drops the changes", false, {ui::vbNo}, ask, true},
        {"while the program closes", true, {ui::vbNo}, closing, true},
        {"Yes with a refused save", false, {ui::vbYes}, ask, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmStationRules* w = open();
        w->Set().SetDescription("Changed");
        // The flag must be set before the key is pressed, because it selects both the wording and
        // the buttons. While the program closes there is no Cancel to offer.
        State().bForceUnload = c.programClosing;
        answerer.answers = c.answers;
        answerer.Forget();
        QTest::keyClick(w->txtDescription, Qt::Key_Escape);
        ASSERT_GE(answerer.Boxes().size(), 1u);
        EXPECT_EQ(answerer.BoxTexts().at(0), QString::fromLatin1(c.question));
        // The mask keeps the part of the value that names the button set and drops the icon and
        // default-button flags.
        EXPECT_EQ(answerer.Boxes().at(0).buttons & 0xf, c.programClosing ? ui::vbYesNo : ui::vbYesNoCancel);
        EXPECT_EQ(w->isVisible(), !c.closed);
        Boxes();
        State().bForceUnload = false;
    }
    // An unchanged window closes without a question.
    frmStationRules* w = open();
    answerer.Forget();
    QTest::keyClick(w->txtDescription, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(StationRulesWindowTest, NewAndFindAskAboutUnsavedChanges)
{
    // This saved row is what Find can return. Its description tells a stored set apart from the
    // unsaved text typed below.
    window->Set().SetReference("KEEP");
    window->Set().SetDescription("Stored");
    ASSERT_TRUE(window->SaveDetails());
    struct Case {
        const char* name;
        bool find;
        int answer;
        bool replaced;
        bool byKey = false; // Alt+C or Alt+I instead of the button
    };
    // The Yes case has to stay last: it overwrites the stored description with "Unsaved", and the
    // Find cases that answer No expect to read "Stored".
    const Case cases[] = {
        {"New, Cancel", false, ui::vbCancel, false},         {"New, No", false, ui::vbNo, true},
        {"Find, Cancel", true, ui::vbCancel, false},         {"Find, No", true, ui::vbNo, true},
        {"Alt+C, Cancel", false, ui::vbCancel, false, true}, {"Alt+I, No", true, ui::vbNo, true, true},
        {"Find, Yes saves first", true, ui::vbYes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Yes saves the loaded set before it is found again; the others start a new set.
        const bool saves = c.answer == ui::vbYes;
        window->LoadDetails(saves ? "KEEP" : "");
        // A new set gets the reference typed in so that Find has a row to look for. In the Yes
        // case the set was loaded, so saving updates the row of that reference.
        if (!saves)
            QTest::keyClicks(window->txtReference, "KEEP");
        window->txtDescription->clear();
        QTest::keyClicks(window->txtDescription, "Unsaved");
        answerer.answers = {c.answer};
        answerer.Forget();
        if (c.byKey)
            QTest::keyClick(window->txtDescription, c.find ? Qt::Key_I : Qt::Key_C, Qt::AltModifier);
        else
            (c.find ? window->cmdFind : window->cmdClear)->click();
        EXPECT_EQ(answerer.BoxTexts(),
                  QStringList({"This Station Rules Set has been changed. Do you want to save the changes?"}));
        const QString stored = saves ? QStringLiteral("Unsaved") : QStringLiteral("Stored");
        // Cancel leaves the typed text alone. New ends with an empty box, and Find shows the row
        // as stored: "Stored" after No, because the edit was dropped, and "Unsaved" after Yes,
        // because it was saved first.
        EXPECT_EQ(window->txtDescription->text(),
                  c.replaced ? (c.find ? stored : QString()) : QStringLiteral("Unsaved"));
        EXPECT_EQ(window->Edited(), !c.replaced);
    }
    // Unchanged: no question.
    answerer.Forget();
    QTest::keyClick(window->txtDescription, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_TRUE(window->txtReference->text().isEmpty());
}

TEST_F(StationRulesWindowTest, RulesComeFromTheTreeByDoubleClickAndByDrop)
{
    fill(*window, kRules, {1011, 1012, 1081});
    window->cmdAddRule[kRules]->click();
    EXPECT_TRUE(window->RuleTreesShown());
    EXPECT_EQ(window->width(), ui::TwipsToPixelsX(frmStationRules::kWideTwips));
    QTreeWidget* tree = window->treeRules[0];
    EXPECT_TRUE(tree->isVisible());
    EXPECT_FALSE(window->treeRules[1]->isVisible());
    // The codes 1011, 1012 and 1081 are already in the list and therefore greyed, so opening the
    // panel skips them and lands on 1089.
    EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("r1089"))
        << "the first rule not greyed";
    testsupport::SaveWindowShot(*window, "frmStationRules-rules");

    // A double click on 2111 adds it; it may not be repeated in Rules, so it greys.
    tree->setCurrentItem(node(tree, 2111));
    // Calls the handler directly; it works on the tree's current item, which is why each step sets
    // that item first.
    window->treeRules_DblClick();
    EXPECT_EQ(rows(*window, kRules), names({1011, 1012, 1081, 2111}));
    EXPECT_TRUE(window->Edited());
    EXPECT_EQ(window->listRules[kRules]->currentItem(), window->listRules[kRules]->topLevelItem(3));
    // The current item is still 2111, now greyed, so the same call must leave the count at 4.
    window->treeRules_DblClick();
    EXPECT_EQ(window->Set().Count(kRules), 4) << "a greyed node adds nothing";
    tree->setCurrentItem(node(tree, 2100));
    window->treeRules_DblClick();
    EXPECT_EQ(window->Set().Count(kRules), 4) << "a heading adds nothing";

    // A drop of 2115 on row 2: before it, with its defaults; the tree moves to the next sibling.
    tree->setCurrentItem(node(tree, 2115));
    // Row index 1 is the second row, so 2115 becomes entry 2 and the rows from 1012 on move down
    // by one.
    EXPECT_TRUE(dropOn(*window, kRules, window->TreeDragData(), 1));
    EXPECT_EQ(rows(*window, kRules), names({1011, 2115, 1012, 1081, 2111}));
    EXPECT_EQ(window->Set().Entry(kRules, 2), Sonavel_FN::GetDefaultRule(2115));
    EXPECT_EQ(window->listRules[kRules]->currentItem(), window->listRules[kRules]->topLevelItem(1));
    EXPECT_EQ(tree->currentItem(),
              node(tree, 2115)->parent()->child(node(tree, 2115)->parent()->indexOfChild(node(tree, 2115)) + 1));

    // A full list refuses the drop with its message.
    while (window->Set().Count(kRules) < 32)
        window->Set().AddRule(kRules, 2115);
    tree->setCurrentItem(node(tree, 2116));
    answerer.Forget();
    EXPECT_TRUE(dropOn(*window, kRules, window->TreeDragData(), -1));
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"You cannot add any more rules"}));
    EXPECT_EQ(window->Set().Count(kRules), 32);
    Boxes();

    // Leaving the tab closes the panel.
    window->tbsDisplay->setCurrentIndex(1);
    window->tbsDisplay->setCurrentIndex(0);
    EXPECT_FALSE(window->RuleTreesShown());
    EXPECT_EQ(window->width(), ui::TwipsToPixelsX(frmStationRules::kNarrowTwips));
}

TEST_F(StationRulesWindowTest, RowsMoveByDropInTheirOwnWindowOnly)
{
    enum : int { A = 1011, B = 1012, C = 1081, D = 1089 };
    struct Case {
        const char* name;
        // The dragged row counts from 1, as select() does, while the target is a 0-based index.
        int from;
        int onto; // row index, -1 below the rows
        std::initializer_list<int> expected;
    };
    // A row lands before the row it is dropped on, in either direction: A onto C gives B, A, C, D,
    // and D onto B gives A, D, B, C. Below the rows means the end.
    const Case cases[] = {
        {"A onto C", 1, 2, {B, A, C, D}},
        {"D onto B", 4, 1, {A, D, B, C}},
        {"A below the rows", 1, -1, {B, C, D, A}},
        {"B onto itself", 2, 1, {A, B, C, D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(*window, kRules, {A, B, C, D});
        select(*window, kRules, {c.from});
        EXPECT_TRUE(dropOn(*window, kRules, window->ListDragData(kRules), c.onto));
        EXPECT_EQ(rows(*window, kRules), names(c.expected));
        // Entry 2 dropped on index 1 is the same row, since 2 - 1 = 1, so nothing moved and the
        // set must not count as changed.
        EXPECT_EQ(window->Edited(), c.from - 1 != c.onto);
    }
    // A list of another window is refused, and so is data of no known source.
    frmStationRules* other = open();
    fill(*other, kRules, {D, C});
    select(*other, kRules, {1});
    fill(*window, kRules, {A, B});
    select(*window, kRules, {1});
    // The data has the right format and even names the same list, but comes from another window,
    // so it must be refused. Otherwise a row number of one window would move a row of the other.
    EXPECT_FALSE(dropOn(*window, kRules, other->ListDragData(kRules), 1));
    ItemDrag::Item stranger;
    stranger.Source = "lvwitems";
    EXPECT_FALSE(dropOn(*window, kRules, ItemDrag::Encode(stranger), 1));
    // Bytes that are no encoded item at all must be refused like an unknown source, and neither
    // may touch the rows.
    EXPECT_FALSE(dropOn(*window, kRules, QByteArray("junk"), 1));
    EXPECT_EQ(rows(*window, kRules), names({A, B}));
    EXPECT_FALSE(window->Edited());
}

TEST_F(StationRulesWindowTest, TwoWindowsShareTheClipboard)
{
    frmStationRules* other = open();
    fill(*window, kRules, {1011, 1012, 1081});
    fill(*other, kGuides, {2112});
    EXPECT_FALSE(window->cmdPasteRules[kRules]->isEnabled());
    // Rows that aren't neighbours show that the copy takes the selection and not a range.
    select(*window, kRules, {1, 3});
    window->cmdCopyRules[kRules]->click();
    EXPECT_TRUE(window->cmdPasteRules[kRules]->isEnabled());
    EXPECT_FALSE(other->cmdPasteRules[kGuides]->isEnabled()) << "until it is activated";
    // A window looks at the shared clipboard again when it is activated. The event is sent by
    // hand, so the test doesn't depend on the desktop giving the window focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(other, &activate);
    EXPECT_TRUE(other->cmdPasteRules[kGuides]->isEnabled());
    other->tbsRulesGuides->setCurrentIndex(kGuides);
    other->cmdPasteRules[kGuides]->click();
    // Pasted entries go after the existing ones in their copied order, and rules copied from the
    // Rules list may be pasted into Guides.
    EXPECT_EQ(rows(*other, kGuides), names({2112, 1011, 1081}));
    EXPECT_TRUE(other->Edited());

    // A copy with nothing selected empties the clipboard for both.
    other->listRules[kGuides]->clearSelection();
    // Qt ignores click() on a disabled button, so the button is enabled by hand to make sure the
    // handler runs without a selection.
    other->cmdCopyRules[kGuides]->setEnabled(true);
    other->cmdCopyRules[kGuides]->click();
    EXPECT_FALSE(other->cmdPasteRules[kGuides]->isEnabled());
    QApplication::sendEvent(window, &activate);
    EXPECT_FALSE(window->cmdPasteRules[kRules]->isEnabled());
    EXPECT_FALSE(RulesClipboard::HoldsRules());
}

TEST_F(StationRulesWindowTest, DeleteCopyToAllAndResetThenTheSavedRow)
{
    fill(*window, kRules, {1011, 1012, 1081, 1089, 1101});
    // Two separate rows test the shifting: once entry 2 is gone, entry 4 has become entry 3. Going
    // by the old numbers would remove 1101 in place of 1089.
    select(*window, kRules, {2, 4});
    EXPECT_TRUE(window->cmdDelRule[kRules]->isEnabled());
    window->cmdDelRule[kRules]->click();
    EXPECT_EQ(rows(*window, kRules), names({1011, 1081, 1101}));
    EXPECT_TRUE(window->Edited());

    const QString question = "Are you sure you want to overwrite the Rules for ALL categories with these ones?";
    answerer.answers = {ui::vbNo};
    answerer.Forget();
    window->cmdCopyRulesToAll[kRules]->click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList({question}));
    // The second button, No, is the default, so pressing Enter without thinking doesn't overwrite
    // the other categories.
    EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    // Only the set changes category here; the window's combo stays where it was, so the set must
    // be put back to 1 before the button is clicked again.
    window->Set().SetCurrentCategory(2);
    // This check works because category 2 doesn't have exactly three rules by default. If the
    // defaults ever come to three, it needs another comparison.
    EXPECT_NE(window->Set().Count(kRules), 3) << "No changes nothing";
    window->Set().SetCurrentCategory(1);
    answerer.answers = {ui::vbYes};
    window->cmdCopyRulesToAll[kRules]->click();
    Boxes();

    // Reset of the guides of category 2 keeps its copied rules.
    window->comboCategoryRule->setCurrentIndex(1);
    ASSERT_EQ(window->Set().CurrentCategory(), 2);
    window->tbsRulesGuides->setCurrentIndex(kGuides);
    fill(*window, kGuides, {2115});
    window->cmdResetRulesToDefault[kGuides]->click();
    EXPECT_TRUE(window->Edited());

    QTest::keyClicks(window->txtReference, "ALL");
    window->cmdOK->click();
    EXPECT_FALSE(window->isVisible());
    const QJsonArray stored = storedRows();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject row = stored[0].toObject();
    EXPECT_EQ(row.value("Reference").toString(), QStringLiteral("ALL"));
    for (const char* column : {"C1", "C2"}) {
        const QByteArray block = image(row, column);
        ASSERT_EQ(block.size(), 3329) << column;
        // Reads list 0, entries 1 to 3: the rules left after the delete, now stored the same way
        // in both song categories. Code 0 in entry 4 shows that nothing from an older, longer list
        // remains behind them.
        EXPECT_EQ(second::i16(block, second::ruleEntry(0, 1)), 1011) << column;
        EXPECT_EQ(second::i16(block, second::ruleEntry(0, 2)), 1081) << column;
        EXPECT_EQ(second::i16(block, second::ruleEntry(0, 3)), 1101) << column;
        EXPECT_EQ(second::i16(block, second::ruleEntry(0, 4)), 0) << column;
    }
    // The argument picks the kind of defaults, 0 for song and 1 for link categories. The guide
    // 2115 put in before the reset must have given way to the default first guide.
    const CategoryRules defaults = Sonavel_FN::GetDefaultCategoryRules(0);
    EXPECT_EQ(second::i16(image(row, "C2"), second::ruleEntry(1, 1)),
              RuleRecords::Code(RuleRecords::Entry(defaults, 1, 1)));
    const CategoryRules links = Sonavel_FN::GetDefaultCategoryRules(1);
    // Category 33 still starts with the first default link rule, so copying to all from a song
    // category stops at the song categories.
    EXPECT_EQ(second::i16(image(row, "C33"), second::ruleEntry(0, 1)),
              RuleRecords::Code(RuleRecords::Entry(links, 0, 1)))
        << "link categories untouched";
}

TEST_F(StationRulesWindowTest, ADoubleClickedRowTakesWhatThePropertiesDialogReturns)
{
    fill(*window, kRules, {1011, 2111});
    struct Case {
        const char* name;
        int list;
        int code;     // the entry double-clicked
        int returned; // the code the dialog hands back (0: cancelled)
        bool opened;
        bool changed;
    };
    // The two lists differ for an entry without properties: code 1011 opens the dialog in Rules,
    // but in Guides it gives just a message.
    const Case cases[] = {
        {"a rule, OK", kRules, 2111, 2111, true, true},
        {"a rule without properties still opens", kRules, 1011, 1011, true, true},
        {"a rule, Cancel", kRules, 2111, 0, true, false},
        {"a guide with properties", kGuides, 2111, 2111, true, true},
        {"a guide without properties", kGuides, 1011, 1011, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->tbsRulesGuides->setCurrentIndex(c.list);
        fill(*window, c.list, {1081, c.code});
        select(*window, c.list, {2});
        int shown = 0;
        bool askedAsGuide = false;
        // Stands in for the dialog: it receives the entry as bytes and returns the edited entry
        // the same way. It captures locals of this loop round by reference, so it must not be
        // called after the round ends.
        window->ShowRuleProperties = [&](bool isGuide, const QVariant& rule) {
            ++shown;
            askedAsGuide = isGuide;
            RuleProperties entry = clsSVDatabase::BytesToRuleProperties(rule);
            EXPECT_EQ(RuleRecords::Code(entry), c.code);
            // In the Cancel case the code becomes 0 while the two fields below are still altered.
            // The window must therefore drop the whole result, not copy fields from it.
            RuleRecords::SetCode(entry, static_cast<RuleCode>(c.returned));
            RuleRecords::SetOnFail(entry, 3);
            RuleRecords::SetHourMask(entry, 2, 0x0f0f);
            return clsSVDatabase::RulePropertiesToBytes(entry);
        };
        answerer.Forget();
        QTreeWidget* list = window->listRules[c.list];
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                           list->visualItemRect(list->topLevelItem(1)).center());
        EXPECT_EQ(shown, c.opened ? 1 : 0);
        EXPECT_EQ(askedAsGuide, c.opened && c.list == kGuides);
        EXPECT_EQ(answerer.BoxTexts(),
                  c.opened ? QStringList() : QStringList({"There are no Properties to set for this guide"}));
        Boxes();
        EXPECT_EQ(window->Edited(), c.changed);
        // Entries come into the list with their defaults, so an entry that wasn't changed is
        // expected to match them.
        const RuleProperties before = Sonavel_FN::GetDefaultRule(c.code);
        EXPECT_EQ(RuleRecords::OnFail(window->Set().Entry(c.list, 2)), c.changed ? 3 : RuleRecords::OnFail(before));
        EXPECT_EQ(RuleRecords::HourMask(window->Set().Entry(c.list, 2), 2),
                  c.changed ? 0x0f0f : RuleRecords::HourMask(before, 2));
        // The second column must be redrawn from the set after the dialog, or the list would go on
        // showing the old on-fail text.
        EXPECT_EQ(list->topLevelItem(1)->text(1),
                  StationRulesSetModel::OnFailText(RuleRecords::OnFail(window->Set().Entry(c.list, 2))));
    }
    window->ShowRuleProperties = nullptr;
}

TEST_F(StationRulesWindowTest, TheRealPropertiesDialogOpensOnTheRowAndHandsBackItsEdits)
{
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {{"OK", true}, {"Cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(*window, kRules, {1081, 2111});
        select(*window, kRules, {2});
        bool came = false;
        const QObject context; // should no dialog come, the waiting call is dropped with the locals it uses
        // The double click doesn't return while the modal dialog is open, so the answer is queued
        // beforehand and runs inside the dialog's own event loop.
        QTimer::singleShot(0, &context, [&] {
            auto* dialog = qobject_cast<frmRuleProperties*>(QApplication::activeModalWidget());
            // A failure here leaves the lambda alone, not the test. The flag then stays false and
            // the check after the double click reports it.
            ASSERT_NE(dialog, nullptr);
            came = true;
            EXPECT_FALSE(dialog->IsGuide());
            EXPECT_EQ(RuleRecords::Code(clsSVDatabase::BytesToRuleProperties(dialog->Rule())), 2111);
            // The on-fail choice is made in both rounds, so the Cancel round proves that an edit
            // made in the dialog is thrown away.
            dialog->comboOnFail->setCurrentIndex(3);
            (c.ok ? dialog->cmdOK : dialog->cmdCancel)->click();
        });
        QTreeWidget* list = window->listRules[kRules];
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                           list->visualItemRect(list->topLevelItem(1)).center());
        EXPECT_TRUE(came);
        EXPECT_EQ(RuleRecords::OnFail(window->Set().Entry(kRules, 2)),
                  c.ok ? 3 : RuleRecords::OnFail(Sonavel_FN::GetDefaultRule(2111)));
        EXPECT_EQ(window->Edited(), c.ok);
        EXPECT_EQ(list->topLevelItem(1)->text(1),
                  StationRulesSetModel::OnFailText(RuleRecords::OnFail(window->Set().Entry(kRules, 2))));
    }
}

TEST_F(StationRulesWindowTest, AGuideWithoutPropertiesSaysSo)
{
    window->tbsRulesGuides->setCurrentIndex(kGuides);
    fill(*window, kGuides, {1011});
    select(*window, kGuides, {1});
    answerer.Forget();
    // Emits the list's signal directly, so this check covers the window's handler without
    // depending on mouse positions.
    emit window->listRules[kGuides]->itemDoubleClicked(window->listRules[kGuides]->topLevelItem(0), 0);
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"There are no Properties to set for this guide"}));
    Boxes();
}

} // namespace

namespace {

TEST_F(StationRulesWindowTest, TheTreesListTheCatalogueAndFollowTheCategorysKind)
{
    // Headings in red and green under their groups, rules in the text colour, keys "r" + code.
    QTreeWidget* songs = window->treeRules[0];
    // Stops the test here if the heading is missing, because the next lines dereference it.
    ASSERT_NE(node(songs, 1000), nullptr);
    EXPECT_EQ(node(songs, 1000)->parent(), nullptr);
    EXPECT_EQ(node(songs, 1000)->foreground(0).color(), QColor(255, 0, 0));
    // The depth varies: 2001 sits directly under group 2000, while 2111 sits one level deeper,
    // under heading 2100.
    EXPECT_EQ(node(songs, 2100)->parent(), node(songs, 2000));
    EXPECT_EQ(node(songs, 2100)->foreground(0).color(), QColor(0, 128, 0));
    EXPECT_EQ(node(songs, 2111)->parent(), node(songs, 2100));
    EXPECT_EQ(node(songs, 1011)->parent(), node(songs, 1000));
    EXPECT_EQ(node(songs, 2001)->parent(), node(songs, 2000));
    // Song and link rules live in two separate trees, so a rule that suits one kind must be absent
    // from the other. 1035 and 1011 check this in both directions.
    EXPECT_EQ(node(songs, 1035), nullptr) << "a link rule is not offered for songs";
    EXPECT_NE(node(window->treeRules[1], 1035), nullptr);
    EXPECT_EQ(node(window->treeRules[1], 1011), nullptr);

    window->tbsDisplay->setCurrentIndex(1);
    window->cmdAddRule[kRules]->click();
    EXPECT_TRUE(songs->isVisible());
    // The panel is already open when the category changes from song to link, so the window has to
    // swap the visible tree at once. Otherwise the user could add a song rule to a link category.
    window->comboCategoryRule->setCurrentIndex(3); // Jingles, link category 1
    EXPECT_EQ(window->Set().CurrentCategory(), 33);
    EXPECT_TRUE(window->treeRules[1]->isVisible());
    EXPECT_FALSE(songs->isVisible());
    EXPECT_EQ(rows(*window, kRules).size(), window->Set().Count(kRules));

    // The row's description with its repeat notes.
    fill(*window, kRules, {2911});
    // Selecting the row is what fills the description label and enables the Delete and Copy
    // buttons checked below.
    select(*window, kRules, {1});
    QString description;
    int32_t flags = 0;
    int32_t help = 0;
    Sonavel_FN::GetRuleName(2911, description, flags, help);
    // The label joins the catalogue's description with a note on where the rule may be repeated.
    // The note speaks of Guides although the row is in the Rules list.
    EXPECT_EQ(window->lblRuleGuidesDesc[kRules]->text(), description + " (Can be used multiple times in Guides)");
    EXPECT_TRUE(window->cmdDelRule[kRules]->isEnabled());
    EXPECT_TRUE(window->cmdCopyRules[kRules]->isEnabled());
}

} // namespace
