// The clock editor's in-grid editing: clicks on cells open the editor of the cell (placed over it,
// filled, focused), the value controls write what is chosen or typed, dialogs and toggles.

#include "ClockEditorSupport.h"

#include "classes/iPlayoutSystem.h"
#include "tests/support/UserClicks.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace ClockEntries;
using clocktest::ClockEditorTest;

namespace {

TEST_F(ClockEditorTest, ACategoryClickOpensTheListOverTheCellAndAChoiceIsWritten)
{
    SetEntry(4, etSong, 0, 1);
    // Setting up the entry may count as an edit, so the flag is cleared before the click whose
    // effect is checked.
    window->Beenedited(false);
    Click(4, 3);
    QComboBox* box = window->comboSongCats;
    ASSERT_EQ(window->VisibleEditor(), box);
    EXPECT_EQ(box->property("Tag").toString(), QStringLiteral("False"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Gold"));
    const QRect cellRect = grid()->visualRect(cellIndex(4, 3));
    // The box's geometry is relative to its parent and visualRect to the grid's viewport, so the
    // cell's corner is mapped to picClock before the two are compared.
    EXPECT_EQ(box->geometry().topLeft(), grid()->viewport()->mapTo(window->picClock, cellRect.topLeft()));
    // As wide as its cell, and as its longest entry needs beside its arrow.
    EXPECT_GE(box->width(), cellRect.width());
    QStyleOptionComboBox option;
    // The style works out the edit field from the box's own state and size, leaving out the arrow.
    // Comparing texts with the box's full width would let a long entry be cut off unnoticed.
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i)
        EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->itemText(i)))
            << box->itemText(i).toStdString();
    EXPECT_TRUE(box->view()->isVisible()) << "its list is open";
    EXPECT_FALSE(window->Clock().Edited()) << "filling is not an edit";

    // Choosing from the list writes at once, with no Enter or change of cell: the entry, the
    // cell's text and the OK button all follow before the next line runs.
    box->setCurrentIndex(box->findText(QStringLiteral("Current")));
    EXPECT_EQ(Category(Entry(4)), 2);
    EXPECT_EQ(cell(4, 3), QStringLiteral("Current"));
    EXPECT_TRUE(window->cmdOK->isEnabled());
    // A second click on the same cell closes the editor and opens nothing.
    Click(4, 3);
    EXPECT_EQ(window->VisibleEditor(), nullptr);
    Click(4, 3);
    EXPECT_EQ(window->VisibleEditor(), nullptr);
    // Enter closes an open editor; another cell opens again.
    Click(4, 4);
    ASSERT_EQ(window->VisibleEditor(), window->comboSongTypes);
    EXPECT_EQ(window->comboSongTypes->currentIndex(), 0) << "the blank for type 0";
    Key(Qt::Key_Escape, {}, window->comboSongTypes);
    EXPECT_EQ(window->VisibleEditor(), nullptr);
}

// A click on a button while an editor is open over a cell closes the editor and acts at once: OK
// after a category chosen from a row's list saves and closes at the first click, and so does a
// click on OK while a typed value's box is open.
TEST_F(ClockEditorTest, AButtonClickedWhileACellEditorIsOpenActsAtTheFirstClick)
{
    // The click on OK closes the window, and the test still reads its visibility and clock
    // afterwards, so it must not delete itself.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->txtReference->setText(QStringLiteral("K1"));
    SetEntry(4, etLink, 0, 1);
    window->Beenedited(false);
    Click(4, 3);
    QComboBox* box = window->comboLinkCats;
    ASSERT_EQ(window->VisibleEditor(), box);
    // Only the drop-down list is closed; the box stays open over its cell, which is the state the
    // button click has to deal with. An open popup would take the mouse click itself.
    box->hidePopup();
    box->setCurrentIndex(box->findText(QStringLiteral("Promos")));
    ASSERT_TRUE(window->cmdOK->isEnabled());
    EXPECT_TRUE(testsupport::ClickActs(window->cmdOK));
    EXPECT_FALSE(window->isVisible()) << "saved and closed";
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Category(Entry(4)), 4);
    // Checks what was stored, so that a window that merely closed without saving does not pass.
    EXPECT_EQ(StoredRows(), QStringList({"0|1|", "4|3|425"}));
}

TEST_F(ClockEditorTest, ACommitWritesEverySelectedRowAndTheKindListStartsFromWhatItFound)
{
    // Built field by field with a kind, a category and a number, so that the whole-entry
    // comparison below fails if any of them is reset.
    ClockEntry kept = EmptyEntry();
    SetEntryType(kept, etSong);
    SetCategory(kept, 4);
    SetNumber(kept, 120);
    window->Clock().SetEntry(4, kept);
    SetEntry(3, etLink, 88);
    SetEntry(5, etCart);
    // Rows 5 up to 3, the kind column.
    Click(3, 1);
    Click(5, 1, Qt::ShiftModifier);
    EXPECT_EQ(window->Row(), 5);
    EXPECT_EQ(window->RowSel(), 3);
    ASSERT_EQ(window->VisibleEditor(), window->comboEntryType);
    // Stepping through the kinds ends as if the last were chosen at once.
    window->comboEntryType->setCurrentIndex(window->comboEntryType->findData(etLink));
    window->comboEntryType->setCurrentIndex(window->comboEntryType->findData(etSong));
    EXPECT_TRUE(Entry(4) == kept) << "the song keeps its fields";
    EXPECT_EQ(KindAt(3), etSong);
    EXPECT_EQ(Number(Entry(3)), 0) << "the link became an empty song";
    EXPECT_EQ(KindAt(5), etSong);
    // The cart's text does not carry over to the song: it reads as 32 spaces, the blank form of
    // the text field.
    EXPECT_EQ(Text(Entry(5)), QString(32, QLatin1Char(' ')));
}

TEST_F(ClockEditorTest, LettersInTheKindColumnChooseSongLinkOrAdvert)
{
    // Three rows are selected, and a single letter sets the kind of all of them.
    Click(6, 1);
    Click(8, 1, Qt::ShiftModifier);
    Type('s');
    for (int row = 6; row <= 8; ++row)
        EXPECT_EQ(KindAt(row), etSong) << row;
    window->SelectCell(9, 1);
    // An upper-case letter works like the lower-case one above.
    Type('A');
    EXPECT_EQ(KindAt(9), etAdvertBreak);
    window->SelectCell(10, 1);
    // A letter that stands for none of the three kinds opens the list instead of being dropped,
    // and the entry stays empty until something is chosen.
    Type('X');
    EXPECT_EQ(window->VisibleEditor(), window->comboEntryType) << "passed on to the kind list";
    EXPECT_EQ(KindAt(10), etEmpty);
}

// A kind and a column to click, the keys to type, and the field to read back. The value is a
// double because the times can hold fractions of a second, as in 905.5, while years and line
// numbers fit in it exactly.
struct TypedCase {
    const char* name;
    int32_t kind;
    int column;
    const char* typed;
    std::function<double(const ClockEntry&)> read;
    double stored;
};

// Makes GoogleTest name the case in a failure instead of dumping the struct's bytes.
void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClockEditorTyping : public ClockEditorTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(ClockEditorTyping, TypedValuesAreReadAndHeldToTheirRange)
{
    const TypedCase& c = GetParam();
    // Some cases click columns 13 and 14, so the full view has to be on before the click.
    FullView();
    SetEntry(12, c.kind);
    Click(12, c.column);
    QWidget* editor = window->VisibleEditor();
    ASSERT_NE(editor, nullptr);
    QWidget* target = editor;
    // A combo box is typed into through its line edit; a plain text editor takes the keys itself.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        target = box->lineEdit();
    // Selecting the text makes the first key replace what the editor was filled with. Without it,
    // "1601" would be added to that text and read as something else.
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->selectAll();
    // No Enter follows: the entry must already hold the value after the last key.
    QTest::keyClicks(target, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.read(Entry(12)), c.stored);
}

double yearOf(const ClockEntry& e)
{
    return Year(e);
}
double numberOf(const ClockEntry& e)
{
    return Number(e);
}
// Fixes the second argument at 1, so that the function fits the one-argument read of a case.
double endLineOf(const ClockEntry& e)
{
    return HardwareEndTestNumber(e, 1);
}

INSTANTIATE_TEST_SUITE_P(Values, ClockEditorTyping,
                         ::testing::Values(TypedCase{"Year1600", etSong, 13, "1600", yearOf, 0},
                                           TypedCase{"Year1601", etSong, 13, "1601", yearOf, 1601},
                                           TypedCase{"Year2100", etSong, 13, "2100", yearOf, 2100},
                                           TypedCase{"Year2101", etSong, 13, "2101", yearOf, 0},
                                           TypedCase{"YearLettersDropped", etSong, 13, "19x8y5", yearOf, 1985},
                                           TypedCase{"AbsoluteTimeOverAnHour", etAbsoluteTime, 2, "750000", numberOf,
                                                     3600},
                                           TypedCase{"AbsoluteTime", etAbsoluteTime, 2, "150550", numberOf, 905.5},
                                           TypedCase{"AdvertMinute", etAdvertBreak, 2, "15", numberOf, 900},
                                           TypedCase{"AutoFillOverADay", etAutoFillStart, 2, "250000", numberOf, 86399},
                                           TypedCase{"SongNumber", etSong, 2, "12abc", numberOf, 12},
                                           TypedCase{"SongNumberLetters", etSong, 2, "abc", numberOf, 0},
                                           TypedCase{"EndLineBeyondSixteenBits", etSong, 14, "40000", endLineOf, 32767},
                                           TypedCase{"EndLine", etLink, 14, "12", endLineOf, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockEditorTest, TheYearListOffersAnyAndAsk)
{
    FullView();
    SetEntry(2, etSong);
    Click(2, 13);
    ASSERT_EQ(window->VisibleEditor(), window->ComboInfo);
    EXPECT_EQ(window->ComboInfo->currentText(), QStringLiteral("<Any>"));
    // The second item stores the marker yearAsk rather than a year, and the cell shows it as
    // <Ask>.
    window->ComboInfo->setCurrentIndex(1);
    EXPECT_EQ(Year(Entry(2)), yearAsk);
    EXPECT_EQ(cell(2, 13), QStringLiteral("<Ask>"));
}

TEST_F(ClockEditorTest, TheItemNumberListIsReadOncePerOpening)
{
    SetEntry(2, etSong, 122);
    window->Beenedited(false);
    Click(2, 2);
    ASSERT_EQ(window->VisibleEditor(), window->ComboInfo);
    EXPECT_EQ(window->ComboInfo->currentText(), QStringLiteral("122"));
    // The number shown comes from the entry itself, so a click costs no query; the list is filled
    // when it first drops down.
    EXPECT_EQ(window->ComboInfo->count(), 0) << "nothing read at the click";
    window->ComboInfo->showPopup();
    EXPECT_EQ(window->ComboInfo->count(), 3);
    window->ComboInfo->hidePopup();
    // A song added while the editor is open tells the two cases apart: a second read would give
    // four items, and the count stays at three.
    Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category) VALUES (130, 1, 1, 1)");
    window->ComboInfo->showPopup();
    EXPECT_EQ(window->ComboInfo->count(), 3);
    window->ComboInfo->hidePopup();
    EXPECT_EQ(Number(Entry(2)), 122) << "filling is not an edit";
    EXPECT_FALSE(window->Clock().Edited());
}

TEST_F(ClockEditorTest, TogglesFlipTheirFlagOncePerCell)
{
    FullView();
    SetEntry(3, etSong);
    // A toggle column has no editor: the click itself flips the flag, and with the flag set the
    // cell shows no text.
    Click(3, 16);
    EXPECT_EQ(Flags(Entry(3)), flagNoDrop);
    EXPECT_EQ(cell(3, 16), QString());
    Click(3, 16);
    EXPECT_EQ(Flags(Entry(3)), flagNoDrop) << "the same cell again changes nothing";
    // Both toggles share one mask, so setting the second must leave the first in place.
    Click(3, 17);
    EXPECT_EQ(Flags(Entry(3)), flagNoDrop | flagNoFade);
    // E: nothing on an Empty row, 0 and -1 on any other.
    Click(4, 18);
    EXPECT_EQ(EFlag(Entry(4)), 0);
    EXPECT_FALSE(window->Clock().Edited() && KindAt(4) != etEmpty);
    Click(3, 18);
    EXPECT_EQ(EFlag(Entry(3)), -1);
    // F2 runs the click on the current cell, Space in E toggles.
    window->SelectCell(3, 18);
    Key(Qt::Key_Space);
    EXPECT_EQ(EFlag(Entry(3)), 0);
    Key(Qt::Key_F2);
    EXPECT_EQ(EFlag(Entry(3)), -1);
    window->SelectCell(3, 3);
    Key(Qt::Key_F2);
    EXPECT_EQ(window->VisibleEditor(), window->comboSongCats);
}

TEST_F(ClockEditorTest, TheGenderListKeepsOnePlacePerNumberAndStoresTheChosenBits)
{
    FullView();
    SetEntry(2, etSong);
    // The reply has to be queued before the click, because the dialog is opened and answered while
    // the click is being handled.
    answerer.inputs = {testsupport::Reply(QStringLiteral("2,5,33,x"))};
    Click(2, 11);
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("An item will only be scheduled into this slot if it is one "
                                                        "of the selected Genders below.")));
    // Gender n has bit n - 1, so 2 gives 2 and 5 gives 16, together 18. 33 would need a bit beyond
    // the 32 of the mask, and "x" is no number.
    EXPECT_EQ(GenderMask(Entry(2)), 18) << "genders 2 and 5; the rest dropped";
    EXPECT_EQ(cell(2, 11), QStringLiteral("Female/Group"));
    // The cell opens again at once; Cancel changes nothing; an empty choice is any gender.
    answerer.inputs = {testsupport::Reply::Cancel()};
    Click(2, 11);
    EXPECT_EQ(GenderMask(Entry(2)), 18);
    // An empty reply is an answer, unlike Cancel: it clears the mask from 18 to 0.
    answerer.inputs = {testsupport::Reply(QString())};
    window->SelectCell(2, 11);
    window->grdClock_Click();
    EXPECT_EQ(GenderMask(Entry(2)), 0);
}

TEST_F(ClockEditorTest, CharacteristicAndStyleListsSetTheirMasks)
{
    FullView();
    SetEntry(5, etSong);
    // Replies are used in order: the first answers the characteristics dialog of column 6, the
    // second the styles dialog of column 12.
    answerer.inputs = {testsupport::Reply(QStringLiteral("1,6")), testsupport::Reply(QStringLiteral("3"))};
    Click(5, 6);
    // Characteristics 1 and 6 are bits 0 and 5, so the first mask is 1 + 32 = 33.
    EXPECT_EQ(CharacteristicMask(Entry(5), 1), 1 | 32);
    Click(5, 12);
    EXPECT_TRUE(StyleAllowed(Entry(5), 3));
    EXPECT_FALSE(StyleAllowed(Entry(5), 1));
    EXPECT_EQ(cell(5, 12), QStringLiteral("Pop"));
}

TEST_F(ClockEditorTest, ACartsReferenceTakesOnlyDigitsWhenThePlayoutSystemSaysSo)
{
    SetEntry(6, etCart);
    // Set before the cell is opened, so that the editor works under the numeric rule from the
    // first key.
    State().PrimaryAudioFlags = afNumericReference;
    Click(6, 2);
    ASSERT_EQ(window->VisibleEditor(), window->txtEntry);
    // The letter is dropped as it is typed and the digits around it close up.
    QTest::keyClicks(window->txtEntry, "1a2");
    EXPECT_EQ(window->txtEntry->text(), QStringLiteral("12"));
    // Deleting still works under the filter, and the entry follows the box at once, going from
    // "12" to "1".
    QTest::keyClick(window->txtEntry, Qt::Key_Backspace);
    EXPECT_EQ(Text(Entry(6)).trimmed(), QStringLiteral("1"));
    // A link's item number is not filtered: letters read 0.
    SetEntry(7, etLink, 5);
    Click(7, 2);
    window->ComboInfo->lineEdit()->selectAll();
    // The numeric flag is still set here, but it applies to carts: the letters reach the box,
    // replace the 5 and are read as number 0.
    QTest::keyClicks(window->ComboInfo->lineEdit(), "zz");
    EXPECT_EQ(Number(Entry(7)), 0);
}

TEST_F(ClockEditorTest, TheShowRulesListOffersTheStoredSets)
{
    // Added before the click so that the list finds it; MORN is already among the fixture's data.
    // The new set comes first, so the list is not in the order of insertion.
    Exec("INSERT INTO ShowRules (Reference, Description) VALUES ('EVE', 'Evenings')");
    SetEntry(8, etShowRules);
    Click(8, 2);
    ASSERT_EQ(window->VisibleEditor(), window->comboReference);
    QStringList references;
    for (int i = 0; i < window->comboReference->count(); ++i)
        references << window->comboReference->itemText(i);
    EXPECT_EQ(references, QStringList({"EVE", "MORN"}));
    // Index 1 is MORN in the order just checked. The entry stores the reference, while column 5
    // shows the description that belongs to it.
    window->comboReference->setCurrentIndex(1);
    EXPECT_EQ(Text(Entry(8)).trimmed(), QStringLiteral("MORN"));
    EXPECT_EQ(cell(8, 5), QStringLiteral("Mornings"));
}

TEST_F(ClockEditorTest, CellsWithoutAnEditorOpenNothing)
{
    FullView();
    SetEntry(3, etCart);
    // On a cart these columns have nothing to edit, including the toggle in column 16, which flips
    // a flag on a song but must leave a cart's flags at 0.
    for (int column : {0, 5, 4, 6, 11, 13, 16, 15}) {
        Click(3, column);
        EXPECT_EQ(window->VisibleEditor(), nullptr) << column;
    }
    EXPECT_FALSE(window->Clock().Edited() && Flags(Entry(3)) != 0);
    // Time descriptions need a playout system's log flags.
    SetEntry(4, etAbsoluteTime);
    Click(4, 4);
    EXPECT_EQ(window->VisibleEditor(), nullptr);
    // H.End opens on any kind.
    Click(3, 14);
    EXPECT_EQ(window->VisibleEditor(), window->ComboInfo);
}

} // namespace
