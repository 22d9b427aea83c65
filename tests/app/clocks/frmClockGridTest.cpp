// The clock editor's grid: what each kind's row says, which cells are white, the three views and
// the column chooser.

#include "ClockEditorSupport.h"

#include "app/common/ColumnFit.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/frmConfigureWindow.h"
#include "platform/directory/Directory.h"
#include "platform/ui/Colours.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

using namespace ClockEntries;
using clocktest::ClockEditorTest;

namespace {

// One case of the table below: what is written into an entry and what its cells must then show.
// Values are filled in by position, so a new field has to keep the order of the initialisers. A
// null text skips SetText and leaves what EmptyEntry made, while "" still writes an empty text.
struct RowCase {
    // Also the suffix of the generated test's name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    int32_t kind;
    double number;
    const char* text;
    // On the hardware rows this chooses the action shown under Category: 1 gives "Set" and 7 gives
    // "<Unknown>". With no line (number 0) the cell stays empty although the option is 2.
    int32_t option;
    const char* info;
    const char* category;
    const char* description;
};

// GoogleTest finds this through the namespace of the argument when it prints a parameter. Without
// it a failure would list the raw bytes of the struct, pointers included.
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClockEditorRows : public ClockEditorTest, public ::testing::WithParamInterface<RowCase> {};

// The pixels the Description text of the row needs beyond what its cell gives: 0 when it shows whole.
int DescriptionShortfall(const QTableView& grid, const ClockGridModel& model, int row)
{
    // Qt's item delegates inset the text by this margin plus one pixel on either side, and a shown
    // grid line takes one pixel more. With a margin of 3 and a column of 100, the text has 100 - 6
    // - 1 = 93 pixels.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int room = grid.columnWidth(frmClock::colDescription) - 2 * margin - (grid.showGrid() ? 1 : 0);
    // Trimmed because some descriptions end in padding blanks, as "Command : PLAY" does in the
    // table; the padding may be cut off without losing anything readable.
    const int needed = grid.fontMetrics().horizontalAdvance(model.Text(row, frmClock::colDescription).trimmed());
    return std::max(0, needed - room);
}

// Puts an entry straight into the clock behind the window, without going through the cell editors,
// so that values an editor might not offer, such as hardware action 7, can be shown as well.
TEST_P(ClockEditorRows, EachKindShowsItsValuesAndDescription)
{
    const RowCase& c = GetParam();
    ClockEntry e = EmptyEntry();
    SetEntryType(e, c.kind);
    // Number and option are written whatever the kind is; the table expects empty cells where a
    // kind has no use for them.
    SetNumber(e, c.number);
    if (c.text)
        SetText(e, QString::fromUtf8(c.text));
    SetOptionNumber(e, c.option);
    window->Clock().SetEntry(7, e);
    // SetEntry works on the clock, so the row is refreshed before its cells are read.
    window->UpdateDisplay(7);
    // The expected caption is looked up in the station's own list by kind, which is why the table
    // has no caption field. The kind must be a valid index into that list.
    EXPECT_EQ(cell(7, 1), State().EntryTypeNames[static_cast<size_t>(c.kind)].ShortCaption);
    EXPECT_EQ(cell(7, 2), QString::fromUtf8(c.info));
    EXPECT_EQ(cell(7, 3), QString::fromUtf8(c.category));
    // Compared with its trailing blanks, so the padding of a command's name is part of what is
    // expected.
    EXPECT_EQ(cell(7, 5), QString::fromUtf8(c.description));
    // Written into a clock that is open, the description shows whole at the opening width.
    EXPECT_EQ(DescriptionShortfall(*grid(), *window->grdClockModel, 7), 0)
        << grid()->columnWidth(frmClock::colDescription);
}

// Times are in seconds: 905.5 is 15 * 60 + 5.5 and shows as 15:05.50, 900 shows as XX:15, and 3725
// is 3600 + 2 * 60 + 5, so 01:02:05. An Auto-Hook text holds number of items, selection, Pre, Sep,
// Post, Alt and hours, split by commas. Selection 1 reads "Next", 2 "Random" and 4097 "Next
// (Reversed)". "5,4097,,,,A9,3" has no Pre, Sep or Post and shows no bracket at all, although Alt
// and hours are given.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ClockEditorRows,
    ::testing::Values(
        RowCase{"Empty", etEmpty, 0, nullptr, 0, "", "", ""},
        RowCase{"AbsoluteTime", etAbsoluteTime, 905.5, nullptr, 0, "15:05.50", "",
                "Wait until, or fade to time to 15:05.50 minutes past the hour."},
        RowCase{"AdvertAtFifteen", etAdvertBreak, 900, nullptr, 0, "XX:15", "", "Advert Break: XX:15"},
        RowCase{"AdvertWithoutTime", etAdvertBreak, 0, nullptr, 0, "", "", "Advert Break"},
        RowCase{"HardwareWithoutLine", etHardware, 0, nullptr, 2, "", "", "You must specify a Hardware Line to change"},
        RowCase{"HardwareUnknownAction", etHardware, 3, nullptr, 7, "3", "<Unknown>", "Studio light"},
        RowCase{"HardwareMissingLine", etHardware, 9, nullptr, 1, "9", "Set", "You must specify a valid Hardware Line"},
        RowCase{"CartWithoutReference", etCart, 0, "", 0, "", "", "You must specify a H/Disk to play"},
        RowCase{"CartUnread", etCart, 0, " 101 ", 0, "101", "", "Play H/Disk: 101"},
        RowCase{"SongChosenBySonavel", etSong, 0, nullptr, 0, "", "", "<Sonavel will choose a Song>"},
        RowCase{"SongWithTitleAndArtist", etSong, 120, nullptr, 0, "120", "", "Blue Sky, The Band"},
        RowCase{"SongWithoutItsArtist", etSong, 121, nullptr, 0, "121", "", "This song number cannot be found"},
        RowCase{"LinkUnknown", etLink, 99, nullptr, 0, "99", "", "(Unknown Link)"},
        RowCase{"LinkKnown", etLink, 88, nullptr, 0, "88", "", "Station ID"},
        RowCase{"ShowRulesNone", etShowRules, 0, "", 0, "", "", "You must select a Format to use"},
        RowCase{"ShowRulesKnown", etShowRules, 0, "morn", 0, "morn", "", "Mornings"},
        RowCase{"ShowRulesMissing", etShowRules, 0, "NONE", 0, "NONE", "",
                "You must select a valid Show Rules Set to use"},
        RowCase{"Command", etCommand, 0, "PLAY", 0, "(Click)", "", "Command : PLAY                            "},
        RowCase{"SplitGroupZero", etSplitCartGroup, 0, "0", 0, "0", "", "You must specify a Split Group"},
        RowCase{"SplitGroup", etSplitCartGroup, 0, "5", 0, "5", "", "Play Split Group: 5"},
        RowCase{"SplitHardDisk", etSplitHardDisk, 0, "12", 0, "12", "", "Play Split Hard Disk : 12"},
        RowCase{"AutoHookFull", etAutoHook, 0, "4,1,101,102,103,104,1", 0, "(Click)", "",
                "Next 4 items ( Pre:101 Sep:102 Post:103 Alt:104 Number Hours:1 )"},
        RowCase{"AutoHookShort", etAutoHook, 0, "5,2", 0, "(Click)", "", "Random 5 items"},
        RowCase{"AutoHookAlternateOnly", etAutoHook, 0, "5,4097,,,,A9,3", 0, "(Click)", "", "Next (Reversed) 5 items"},
        RowCase{"AutoFillStart", etAutoFillStart, 3725, nullptr, 0, "01:02:05", "", "AUTOFILL Duration: 01:02:05"},
        RowCase{"AutoFillEnd", etAutoFillEnd, 5, nullptr, 0, "", "", "Auto Fill End"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets one value for nearly every filter column of a song, then gives the same record another
// kind, so that the difference between rows 2 and 3 comes from the kind alone.
TEST_F(ClockEditorTest, ASongShowsItsFiltersAndOnlyItsCellsAreWhite)
{
    ClockEntry e = EmptyEntry();
    SetEntryType(e, etSong);
    SetCategory(e, 2);
    // The station's list has no type 7, so the cell must say so instead of staying empty.
    SetItemType(e, 7);
    SetGenderAllowed(e, 1, true);
    SetGenderAllowed(e, 2, true);
    SetStyleAllowed(e, 1, true);
    // Style 2 is skipped on purpose of the check: the joined text must name the allowed styles 1
    // and 3 and nothing between them. The characteristic's values 1 and 3 work the same way and
    // give "T1/T3".
    SetStyleAllowed(e, 3, true);
    SetCharacteristicValueAllowed(e, 1, 1, true);
    SetCharacteristicValueAllowed(e, 1, 3, true);
    SetYear(e, yearAsk);
    SetFlags(e, flagNoFade);
    // -1 is the value for "on"; it turns column 18 red further down.
    SetEFlag(e, -1);
    SetHardwareEndTestNumber(e, 1, 4);
    SetHardwareEndTestState(e, 1, 1);
    window->Clock().SetEntry(2, e);
    // Called with 0, yet row 2 is read next, so 0 has to refresh more than a single position.
    window->UpdateDisplay(0);
    EXPECT_EQ(cell(2, 3), QStringLiteral("Current"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("<Deleted Type>"));
    EXPECT_EQ(cell(2, 6), QStringLiteral("T1/T3"));
    EXPECT_EQ(cell(2, 11), QStringLiteral("Male/Female"));
    EXPECT_EQ(cell(2, 12), QStringLiteral("Rock/Pop"));
    EXPECT_EQ(cell(2, 13), QStringLiteral("<Ask>"));
    EXPECT_EQ(cell(2, 14), QStringLiteral("4"));
    EXPECT_EQ(cell(2, 15), QStringLiteral("Set"));
    // flagNoFade is the one flag set, so column 16 has its Y while column 17 stays empty.
    EXPECT_EQ(cell(2, 16), QStringLiteral("Y"));
    EXPECT_EQ(cell(2, 17), QString());
    // Worked out from the system colour numbers, so the test follows the desktop's colours. The
    // red of column 18 is a fixed value instead.
    const QColor white = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scWindowBackground);
    const QColor grey = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace);
    // Runs over columns that the opening Basic view hides and over cells with no text: the colour
    // depends on the kind of the row, not on what is visible or filled in.
    for (int column = 2; column <= 17; ++column)
        EXPECT_EQ(back(2, column), white) << column;
    EXPECT_EQ(back(2, 18), QColor(255, 0, 0));
    // A Show Rules entry shows no end test even when its record holds one; Empty stays grey.
    SetEntryType(e, etShowRules);
    window->Clock().SetEntry(3, e);
    window->UpdateDisplay(3);
    EXPECT_EQ(cell(3, 14), QString());
    EXPECT_EQ(back(3, 14), grey);
    EXPECT_EQ(back(3, 3), grey);
    EXPECT_EQ(back(3, 18), QColor(255, 0, 0));
    // Row 4 was not written by this test, so it stands for an empty entry.
    EXPECT_EQ(back(4, 18), grey);
    EXPECT_EQ(back(4, 2), grey);
}

// A tab and the columns it must show or hide. A column in neither list is not checked. Column 5,
// the Description, is in none of them because its width is not the standard one: it takes the rest
// of the grid in Basic, as the next test shows.
struct ViewCase {
    const char* name;
    int tab;
    std::vector<int> shown;
    std::vector<int> hidden;
    // Whether the button that opens the column chooser is enabled.
    bool selectColumns;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClockEditorViews : public ClockEditorTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ClockEditorViews, EachViewShowsItsColumns)
{
    const ViewCase& c = GetParam();
    // A real mouse click on the middle of the tab, so the tab bar's own signal has to reach the
    // window. Other tests set the index and call the handler themselves.
    QTest::mouseClick(window->tbsDisplayTabs, Qt::LeftButton, {}, window->tbsDisplayTabs->tabRect(c.tab).center());
    EXPECT_EQ(window->ViewMode(), c.tab);
    // Both sides are in twips, which avoids the rounding that a comparison in pixels would bring.
    for (int column : c.shown)
        EXPECT_EQ(window->ColumnWidthTwips(column), window->StandardColumnWidth(column)) << column;
    for (int column : c.hidden) {
        EXPECT_EQ(window->ColumnWidthTwips(column), 0) << column;
        EXPECT_TRUE(grid()->isColumnHidden(column)) << column;
    }
    EXPECT_EQ(window->cmdSelectColumns->isEnabled(), c.selectColumns);
}

// Column 8 is hidden in all three views, Full included: its characteristic has no description, so
// its standard width is 0.
INSTANTIATE_TEST_SUITE_P(
    Views, ClockEditorViews,
    ::testing::Values(ViewCase{"Basic", 0, {1, 2, 3, 4, 18}, {6, 7, 8, 11, 12, 13, 14, 15, 16, 17}, false},
                      ViewCase{"Advanced", 1, {1, 2, 3, 4, 6, 7, 18}, {8, 9, 10, 11, 16, 17}, true},
                      ViewCase{"Full", 2, {1, 2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18}, {8}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Widens the window in Basic, where the Description must grow, then switches to Full and Advanced,
// where it must have its fixed 2000 twips and keep them when the window is resized.
TEST_F(ClockEditorTest, TheDescriptionTakesTheRestOnlyInTheBasicView)
{
    window->resize(900, 600);
    // The new size reaches the layout through events, so they are run before a width is read.
    QApplication::processEvents();
    const int basic = window->ColumnWidthTwips(5);
    EXPECT_GT(basic, 2000);
    window->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_GT(window->ColumnWidthTwips(5), basic);
    window->tbsDisplayTabs->setCurrentIndex(2);
    // The handler is called right after the index changes, so the view has been switched by the
    // time the next line reads a width.
    window->tbsDisplay_Click();
    EXPECT_EQ(window->ColumnWidthTwips(5), 2000);
    QApplication::processEvents();
    // The Full view's columns run past the grid as set; they scroll only for texts that need it.
    int need = 0;
    for (int column = 0; column < grid()->horizontalHeader()->count(); ++column)
        need += grid()->isColumnHidden(column) ? 0 : ColumnFit::Need(grid(), column);
    // Compares two conditions, so it fails in both directions: with a need of 1200 pixels in a
    // viewport of 1000 the bar must have a range, and with a need of 900 it must have none.
    EXPECT_EQ(grid()->horizontalScrollBar()->maximum() > 0, need > grid()->viewport()->width());
    window->tbsDisplayTabs->setCurrentIndex(1);
    window->tbsDisplay_Click();
    EXPECT_EQ(window->ColumnWidthTwips(5), 2000);
    window->resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(window->ColumnWidthTwips(5), 2000) << "unchanged outside the Basic view";
}

// Fills two rows in each view, checks that the Description column grew enough for them, then
// empties the clock and expects the width it had before.
TEST_F(ClockEditorTest, SlotsAddedToANewClockShowTheirDescriptionsWholeInEveryView)
{
    for (int view : {0, 1, 2}) {
        // The clock is emptied before each round, so the width taken below is what the view gives
        // without any texts.
        window->Clock().ClearEntries(1, ClockModel::kPositions);
        window->UpdateDisplay(0);
        window->tbsDisplayTabs->setCurrentIndex(view);
        window->tbsDisplay_Click();
        QApplication::processEvents();
        const int empty = grid()->columnWidth(frmClock::colDescription);
        // Makes row 1 current. The buttons add at the current row and move it down, so the second
        // click lands on row 2.
        Click(1, 1);
        window->sftAddItem[1]->click(); // a link at 1
        window->sftAddItem[0]->click(); // a song at 2
        QApplication::processEvents();
        // Stops here if the text is wrong, since an empty description would pass the width check
        // below with a shortfall of 0.
        ASSERT_EQ(cell(1, frmClock::colDescription), QStringLiteral("<Sonavel will choose a Link>"));
        ASSERT_EQ(cell(2, frmClock::colDescription), QStringLiteral("<Sonavel will choose a Song>"));
        for (int row : {1, 2})
            EXPECT_EQ(DescriptionShortfall(*grid(), *window->grdClockModel, row), 0) << "view " << view;
        // Emptied again, the column goes back to the width the view gives it.
        window->Clock().ClearEntries(1, ClockModel::kPositions);
        window->UpdateDisplay(0);
        EXPECT_EQ(grid()->columnWidth(frmClock::colDescription), empty) << "view " << view;
    }
}

// In every view, with the tree of more options beside the grid and without it, each shown column
// shows its caption and texts whole, and the grid scrolls sideways only when they need more than
// it has.
TEST_F(ClockEditorTest, TheGridScrollsSidewaysOnlyWhenItsColumnsTextsNeedIt)
{
    // A song with a title and artist gives the Description a real text to fit.
    SetEntry(2, etSong, 120);
    window->UpdateDisplay(0);
    for (bool tree : {false, true}) {
        // The tree is opened once, at the start of the second pass, and stays open through its
        // three views.
        if (tree)
            window->sftDisplayTree->click();
        for (int view : {0, 1, 2}) {
            window->tbsDisplayTabs->setCurrentIndex(view);
            window->tbsDisplay_Click();
            QApplication::processEvents();
            const QHeaderView* top = grid()->horizontalHeader();
            int need = 0;
            for (int column = 0; column < top->count(); ++column) {
                if (top->isSectionHidden(column))
                    continue;
                need += ColumnFit::Need(grid(), column);
                EXPECT_GE(top->sectionSize(column), ColumnFit::Need(grid(), column))
                    << "column " << column << ", view " << view << ", tree " << tree;
            }
            // The columns may fill the viewport but not pass it without need. With a need of 700
            // in a viewport of 800 they may reach 800; with a need of 900 they may take 900 and no
            // more.
            EXPECT_LE(top->length(), std::max(need, grid()->viewport()->width()))
                << "view " << view << ", tree " << tree;
        }
    }
}

// Changes two columns through the chooser and checks the stored string and the widths, then opens
// it again to see that Cancel leaves both alone, and last follows the hidden column through the
// other views.
TEST_F(ClockEditorTest, TheColumnChooserSetsTheAdvancedColumnsAndCancelKeepsThem)
{
    window->tbsDisplayTabs->setCurrentIndex(1);
    window->tbsDisplay_Click();
    // The click does not come back until the modal chooser is closed, so the work on the chooser
    // is handed over as a second function that runs meanwhile.
    WithModal([&] { window->cmdSelectColumns->click(); },
              [](QWidget* modal) {
                  auto* chooser = qobject_cast<frmConfigureWindow*>(modal);
                  ASSERT_NE(chooser, nullptr);
                  QStringList titles;
                  for (QCheckBox* box : chooser->chkColumn) {
                      titles << box->text();
                      // Toggled, not set: Genders starts off and Category starts on, so both
                      // directions are covered.
                      if (box->text() == QStringLiteral("Genders") || box->text() == QStringLiteral("Category"))
                          box->setChecked(!box->isChecked());
                  }
                  // No box for a characteristic without a description.
                  EXPECT_FALSE(titles.contains(QString()));
                  EXPECT_EQ(titles.size(), 15);
                  chooser->cmdOK->click();
              });
    // One character for each column, counted from 1: Y shows it and a blank hides it. Position 3
    // (Category) is now blank and position 11 (Genders) is Y. Position 8 keeps its Y although that
    // column has no width to show.
    EXPECT_EQ(window->AdvancedViewColumns(), QStringLiteral("YY YYYYYYYY      Y"));
    EXPECT_EQ(window->ColumnWidthTwips(11), 1200);
    EXPECT_EQ(window->ColumnWidthTwips(3), 0);
    WithModal([&] { window->cmdSelectColumns->click(); },
              [](QWidget* modal) { qobject_cast<frmConfigureWindow*>(modal)->cmdCancel->click(); });
    EXPECT_EQ(window->AdvancedViewColumns(), QStringLiteral("YY YYYYYYYY      Y"));
    // Hidden in the Advanced view, Category stays hidden in Basic; Full shows it; Basic keeps it.
    window->tbsDisplayTabs->setCurrentIndex(0);
    window->tbsDisplay_Click();
    EXPECT_EQ(window->ColumnWidthTwips(3), 0);
    window->tbsDisplayTabs->setCurrentIndex(2);
    window->tbsDisplay_Click();
    EXPECT_EQ(window->ColumnWidthTwips(3), 1300);
    window->tbsDisplayTabs->setCurrentIndex(0);
    window->tbsDisplay_Click();
    EXPECT_EQ(window->ColumnWidthTwips(3), 1300);
}

TEST_F(ClockEditorTest, UpdateDisplayKeepsTheSelection)
{
    // Selects rows 5 to 8 in column 3 with row 5 as the current one. The refreshes below must move
    // neither end.
    window->SelectCell(5, 3, 8, 3);
    SetEntry(6, etSong);
    window->UpdateDisplay(0);
    window->UpdateDisplay(100);
    // A number that is no position must be harmless too.
    window->UpdateDisplay(-3);
    EXPECT_EQ(window->Row(), 5);
    EXPECT_EQ(window->RowSel(), 8);
    EXPECT_EQ(window->Col(), 3);
    EXPECT_EQ(cell(6, 1), QStringLiteral("Song"));
}

} // namespace

namespace {

// Logs a user in, changes the columns in one window and expects a second window to start with
// them.
TEST_F(ClockEditorTest, TheAdvancedColumnsAreTheLoggedInUsersOwn)
{
    // Sonavel_FN is given a plain pointer to this local object, so the pointer has to be taken
    // back before the function ends.
    VTDirectory::clsVTDirectoryLocal directory;
    bool failed = true;
    directory.OpenDefault(true, failed);
    ASSERT_FALSE(failed) << directory.LastError().toStdString();
    ASSERT_EQ(directory.Login(VTDirectory::appSonavel, QStringLiteral("Sonavel"), true), 0);
    Sonavel_FN::SetDirectory(&directory);
    const QString key = QStringLiteral("Clock.AdvancedViewColumns");

    // The window is opened again now that a user is logged in, so that it starts from that user's
    // settings.
    OpenWindow();
    EXPECT_EQ(window->AdvancedViewColumns(), frmClock::kDefaultColumns) << "nothing stored yet";
    window->tbsDisplayTabs->setCurrentIndex(1);
    window->tbsDisplay_Click();
    WithModal([&] { window->cmdSelectColumns->click(); },
              [](QWidget* modal) {
                  auto* chooser = qobject_cast<frmConfigureWindow*>(modal);
                  for (QCheckBox* box : chooser->chkColumn) {
                      if (box->text() == QStringLiteral("Year"))
                          box->setChecked(true);
                  }
                  chooser->cmdOK->click();
              });
    // The test holds the window in a smart pointer; if the close deleted it as well, the pointer
    // would be left dangling.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(window->close());
    // Position 13 is Year, the column ticked above; the others are as in the default string.
    EXPECT_EQ(directory.CurrentUser()->GetUserSettings().GetSetting(key), QStringLiteral("YYYYYYYYYY  Y    Y"));

    OpenWindow();
    EXPECT_EQ(window->AdvancedViewColumns(), QStringLiteral("YYYYYYYYYY  Y    Y"));
    // The window goes first, then the pointer to the directory, then the database, so nothing is
    // left using something already closed.
    window.reset();
    Sonavel_FN::SetDirectory(nullptr);
    directory.CloseDirectoryDatabase();
}

} // namespace
