/*
 * Fills problem lists and checks what they keep and the three ways they give it back: as records,
 * as one text, and as dialogs. The dialog tests let the list show itself and then compare what
 * ui::TakeShownDialogs recorded, so no real window is needed. An empty list must leave that record
 * empty.
 */
#include "app/common/ProblemList.h"

#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

namespace {

// Every box answered OK and recorded.
class ProblemListTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each starts with its own answerer, in place
    // before the body runs.
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(ProblemListTest, KeepsEachTextWithItsItemInOrder)
{
    ProblemList list;
    EXPECT_TRUE(list.IsEmpty());
    // Given without a box style, which must come out as vbExclamation below.
    list.Add("Song 12 is not in the right Category, so it cannot be included in Collection 3", ProblemItemKind::Song,
             12);
    list.Add("There is no room left in this collection for another Song", ProblemItemKind::Song, 14, ui::vbInformation);
    list.Add("There was a problem removing the deleted collection 9's entry in the song deck",
             ProblemItemKind::SongCollection, 9);
    list.Add("There was a problem updating song 12's entry in the song deck", ProblemItemKind::Song, 12);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Problems()[1].BoxStyle, ui::vbInformation);
    EXPECT_EQ(list.Problems()[0].BoxStyle, ui::vbExclamation);

    // Both kind and number must match: the first and fourth entries are Song 12, and they come
    // back in the order they were added.
    const std::vector<Problem> of12 = list.ProblemsOf(ProblemItemKind::Song, 12);
    ASSERT_EQ(of12.size(), 2u);
    EXPECT_TRUE(of12[1].Text.startsWith("There was a problem updating song 12"));
    EXPECT_TRUE(list.ProblemsOf(ProblemItemKind::SongCollection, 12).empty()) << "the kind is part of the item";

    ProblemList run;
    run.Add("first", ProblemItemKind::Link, 1);
    run.Append(list);
    // Appending a list to itself must double it once and end: 1 + 4 = 5 entries become 10, and
    // index 5 is "first" again.
    run.Append(run);
    EXPECT_EQ(run.Count(), 10);
    EXPECT_EQ(run.Problems()[5].Text, "first");
    run.Clear();
    EXPECT_TRUE(run.IsEmpty());
}

TEST_F(ProblemListTest, TextPutsEachProblemOnItsOwnLines)
{
    ProblemList list;
    EXPECT_EQ(list.Text(), "");
    list.Add("one");
    // Ends in a bare newline, which is kept before the list adds its own, giving a blank line; the
    // "\r\n" after "two" ends up as a single newline.
    list.Add("There was a problem x and the error's description was reported as : \n\n\"Disk full\" (61)\n");
    list.Add("two\r\n");
    EXPECT_EQ(
        list.Text(),
        "one\nThere was a problem x and the error's description was reported as : \n\n\"Disk full\" (61)\n\ntwo\n");
}

TEST_F(ProblemListTest, ShowingAnEmptyListShowsNothing)
{
    ProblemList list;
    list.Show("The following problems occurred");
    list.ShowAsBoxes();
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

TEST_F(ProblemListTest, UnattendedTheListIsPrintedOnceAtTheEnd)
{
    // Has to come before Show, which then gives one print preview for the whole list instead of a
    // box for each problem.
    ui::SetUnattended(true);
    ProblemList list;
    list.Add("Song 5 is not in the right Category, so it cannot be included in Collection 2", ProblemItemKind::Song, 5);
    list.Add("There is no room left in this collection for another Link", ProblemItemKind::Link, 8, ui::vbInformation);
    list.Show("The following problems were found when rebuilding the decks:");
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, "PrintPreview");
    // Heading, blank line, then one line per problem; the differing box styles leave no mark in
    // the text.
    EXPECT_EQ(shown[0].text, "The following problems were found when rebuilding the decks:\n\n"
                             "Song 5 is not in the right Category, so it cannot be included in Collection 2\n"
                             "There is no room left in this collection for another Link\n");
}

TEST_F(ProblemListTest, AsBoxesEachProblemIsTheBoxItStandsFor)
{
    ProblemList list;
    list.Add("a", ProblemItemKind::Song, 1, ui::vbExclamation);
    // The icon part of the style must survive while the Yes/No buttons are replaced by OK.
    list.Add("b", ProblemItemKind::Song, 2, ui::vbInformation | ui::vbYesNo);
    list.ShowAsBoxes();
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "a");
    EXPECT_EQ(shown[0].buttons, ui::vbExclamation | ui::vbOKOnly);
    EXPECT_EQ(shown[1].text, "b");
    EXPECT_EQ(shown[1].buttons, ui::vbInformation | ui::vbOKOnly) << "only OK: the operation has already gone on";
}

} // namespace
