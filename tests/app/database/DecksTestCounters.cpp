// The times-tested counters of deck rows.

#include "DecksTestSupport.h"

using namespace deckstest;

namespace {

// Puts a deck row's three counters into a known state, calls the counting, averaging or reset
// method through a table cursor, and compares the result with what the row then holds. Counting
// raises the current count, and averaging folds it into the running average and sets it back to 0,
// so the two are meant to alternate. Other cases cover a missing row, a missing cursor and a
// refused write, and check where the cursor is left.
class DeckCountersTest : public DeckTest {
protected:
    // The three counters of an item's song deck row as "current,average,count" (N for Null).
    QString Counters(int32_t item)
    {
        return Scalar(
                   "SELECT IFNULL(CurTimesTested, 'N') || ',' || IFNULL(AvgTimesTestedBeforeSchedule, 'N') || ',' || "
                   "IFNULL(NumTimesInAverage, 'N') FROM SongDeck WHERE ItemNumber = ?",
                   {item})
            .toString();
    }
    void SetCounters(int32_t item, const QVariant& current, const QVariant& average, const QVariant& count)
    {
        Sql("UPDATE SongDeck SET CurTimesTested = ?, AvgTimesTestedBeforeSchedule = ?, NumTimesInAverage = ? WHERE "
            "ItemNumber = ?",
            {current, average, count, item});
    }
};

TEST_F(DeckCountersTest, TheAverageFoldsInEachSchedulingRoundingHalvesToEven)
{
    struct Case {
        // The fields run average, count, current, unlike the helper that stores them, which takes
        // current first.
        QVariant average, count, current;
        int32_t result;
        const char* after;
    };
    const QVariant null;
    const Case cases[] = {
        {3, 4, 5, 4, "0,4,5"},       // sum 18, 3.6
        {2, 100, 1, 2, "0,2,50"},    // sum 202 / 101; a count past 100 is stored as 50
        {1, 1, 4, 3, "0,3,2"},       // 6 / 2
        {2, 1, 2, 2, "0,2,2"},       // 5 / 2 = 2.5 goes to 2
        {3, 1, 3, 4, "0,4,2"},       // 7 / 2 = 3.5 goes to 4
        {null, null, 7, 1, "0,1,1"}, // the average starts; the earlier tests are not counted
        {0, 9, 7, 1, "0,1,1"},       // 0 is empty too
        {5, null, null, 1, "0,1,1"}, // no count: sum 0 * 5 + 0 + 1 over 1
    };
    for (const Case& c : cases) {
        // Clears the previous case's row, so item 10 has exactly one row to find.
        Sql("DELETE FROM SongDeck");
        AddRow(false, 1, 5, 10);
        SetCounters(10, c.current, c.average, c.count);
        EXPECT_EQ(db.UpdateAverageTimesTested(db.tbSongDeck.get(), 10), c.result) << c.after;
        EXPECT_EQ(Counters(10), c.after);
    }
}

TEST_F(DeckCountersTest, IncreasingCountsUpAndStartsFromNull)
{
    AddRow(false, 1, 5, 10);
    EXPECT_EQ(Counters(10), "N,N,N") << "new rows leave the counters empty";
    EXPECT_EQ(db.IncreaseTimesTested(db.tbSongDeck.get(), 10), 1);
    // The first count also turns the two empty average fields into 0, which the averaging still
    // treats as no average yet.
    EXPECT_EQ(Counters(10), "1,0,0");
    EXPECT_EQ(db.IncreaseTimesTested(db.tbSongDeck.get(), 10), 2);
    EXPECT_EQ(Counters(10), "2,0,0");
    EXPECT_EQ(db.UpdateAverageTimesTested(db.tbSongDeck.get(), 10), 1) << "an average of 0 starts at 1";
    EXPECT_EQ(Counters(10), "0,1,1");
    // The 0 an update leaves goes up like any count; the average and its count stand.
    EXPECT_EQ(db.IncreaseTimesTested(db.tbSongDeck.get(), 10), 1);
    EXPECT_EQ(Counters(10), "1,1,1");
    EXPECT_EQ(db.UpdateAverageTimesTested(db.tbSongDeck.get(), 10), 2) << "(1 + 1 + 1) / 2 = 1.5";
    EXPECT_EQ(Counters(10), "0,2,2");
}

TEST_F(DeckCountersTest, ResetClearsAllThree)
{
    AddRow(true, 1, 5, 10);
    Sql("UPDATE LinkDeck SET CurTimesTested = 4, AvgTimesTestedBeforeSchedule = 3, NumTimesInAverage = 9");
    db.ResetTimesTested(db.tbLinkDeck.get(), 10);
    // The joined text is "000" only if all three fields hold a real 0; a single Null would make
    // the whole result Null.
    EXPECT_EQ(Scalar("SELECT CurTimesTested || AvgTimesTestedBeforeSchedule || NumTimesInAverage FROM LinkDeck"),
              QVariant("000"));
}

TEST_F(DeckCountersTest, NoRowOrNoCursorChangesNothing)
{
    AddRow(false, 1, 5, 10);
    SetCounters(10, 3, 2, 1);
    // Item 11 has no row, so the result is 0 and no row is created for it.
    EXPECT_EQ(db.IncreaseTimesTested(db.tbSongDeck.get(), 11), 0);
    EXPECT_EQ(db.UpdateAverageTimesTested(db.tbSongDeck.get(), 11), 0);
    db.ResetTimesTested(db.tbSongDeck.get(), 11);
    EXPECT_EQ(db.IncreaseTimesTested(nullptr, 10), 0);
    EXPECT_EQ(db.UpdateAverageTimesTested(nullptr, 10), 0);
    db.ResetTimesTested(nullptr, 10);
    EXPECT_EQ(db.IncreaseTimesTested(db.tbLinkDeck.get(), 10), 0) << "the link deck has no such row";
    EXPECT_EQ(Counters(10), "3,2,1");
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(DeckCountersTest, TheCursorIsLeftOnTheItemsRowByItsMainIndex)
{
    AddDeck(false, 1, {{10, 5}, {11, 10}, {12, 15}});
    std::unique_ptr<jet::Recordset> walk = db.tbSongDeck->Clone();
    walk->SetIndex("Position");
    // Starts the cursor on item 10 by position, so both the index and the row have to change for
    // the checks below to pass.
    walk->Seek(">=", {1, 1});
    EXPECT_EQ(db.IncreaseTimesTested(walk.get(), 11), 1);
    // A caller that was walking by position has to select its index and seek again after counting,
    // because neither is restored.
    EXPECT_EQ(walk->CurrentIndex(), "Main");
    EXPECT_EQ(walk->Value("ItemNumber").toInt(), 11);
    walk->Close();
}

TEST_F(DeckCountersTest, ARowThatCannotBeWrittenKeepsItsCounters)
{
    AddRow(false, 1, 5, 10);
    SetCounters(10, 3, 2, 1);
    RefuseUpdatesOf(false, 10);
    // The write to 4 is refused, so the result is the stored 3. A caller cannot tell the failure
    // from the return value alone.
    EXPECT_EQ(db.IncreaseTimesTested(db.tbSongDeck.get(), 10), 3) << "the result reads what the row holds";
    EXPECT_EQ(db.UpdateAverageTimesTested(db.tbSongDeck.get(), 10), 2);
    EXPECT_EQ(Counters(10), "3,2,1");
    EXPECT_TRUE(Boxes().isEmpty());
    // The failed edit must be cancelled on this shared cursor, or the next operation would find it
    // still in the middle of an edit.
    EXPECT_EQ(db.tbSongDeck->GetEditMode(), jet::EditMode::None);
}

} // namespace
