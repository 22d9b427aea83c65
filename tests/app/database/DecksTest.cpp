// The deck model: counting a deck, the last-position settings and the squash.

#include "DecksTestSupport.h"

using namespace deckstest;

namespace {

// Seeds decks through the shared fixture's helpers, runs one deck operation on the open database,
// then reads rows, settings and message boxes back to check it. Deck contents are written as item
// and position pairs, with a leading flag that picks the link decks when true and the song decks
// when false. The cases build on one rule: a squash renumbers a deck 5, 10, 15 and so on in
// position order and stores the bottom position as a setting. Later cases refuse single writes or
// hold a transaction open, to pin down what stays unchanged and when errors are shown.
class DecksTest : public DeckTest {};

TEST_F(DecksTest, CountingTakesItemsCollectionsAndJunkRowsOfTheCategoryOnly)
{
    // Ten ordinary songs at positions 5 to 50, then two negative item numbers and a zero in the
    // same category, make the 13 expected below. The row in category 5 and the link row in
    // category 4 must not leak into that count.
    for (int i = 1; i <= 10; ++i)
        AddRow(false, 4, i * 5, 100 + i);
    AddRow(false, 4, 60, -1);
    AddRow(false, 4, 65, -2);
    AddRow(false, 4, 70, 0);
    AddRow(false, 5, 5, 200);
    AddRow(true, 4, 5, 300);
    EXPECT_EQ(db.GetNumberOfSongsInDeck(4), 13);
    EXPECT_EQ(db.GetNumberOfSongsInDeck(5), 1);
    EXPECT_EQ(db.GetNumberOfSongsInDeck(6), 0);
    EXPECT_EQ(db.GetNumberOfLinksInDeck(4), 1);
    EXPECT_EQ(db.GetNumberOfLinksInDeck(5), 0);
}

TEST_F(DecksTest, LastPositionIsStoredReadAndRemoved)
{
    EXPECT_EQ(db.GetLastSongPosition(5), 0) << "no setting";
    db.UpdateLastSongPosition(5, 45);
    EXPECT_EQ(Setting("Song.Category5.LastPosition"), QVariant("45"));
    EXPECT_EQ(db.GetLastSongPosition(5), 45);
    EXPECT_EQ(db.GetLastLinkPosition(5), 0) << "the link setting is another";
    db.UpdateLastSongPosition(5, 50);
    EXPECT_EQ(db.GetLastSongPosition(5), 50) << "an existing row is edited";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Settings WHERE Item = 'Song.Category5.LastPosition'").toInt(), 1);
    // Zero is not stored as "0": it deletes the row, so a reader gets 0 because the setting is
    // missing.
    db.UpdateLastSongPosition(5, 0);
    EXPECT_FALSE(Setting("Song.Category5.LastPosition").isValid());
    db.UpdateLastSongPosition(5, 0);
    // A negative position asks for the deck's bottom entry. Deck 6 has no rows, so there is
    // nothing to store and no setting appears.
    db.UpdateLastSongPosition(6, -7);
    EXPECT_FALSE(Setting("Song.Category6.LastPosition").isValid());
    EXPECT_TRUE(Boxes().isEmpty()) << "removing a missing setting changes and reports nothing";

    db.UpdateLastLinkPosition(12, 30);
    EXPECT_EQ(Setting("Link.Category12.LastPosition"), QVariant("30"));
}

TEST_F(DecksTest, LastPositionBelowZeroTakesTheBottomEntryOfTheDeck)
{
    AddDeck(false, 3, {{11, 40}, {12, 7}, {13, 95}});
    // Position 500 in deck 4 is higher than anything in deck 3. It would be picked up if the
    // search for the bottom entry ran past the end of its own category.
    AddRow(false, 4, 500, 14);
    db.UpdateLastSongPosition(3, -1);
    EXPECT_EQ(db.GetLastSongPosition(3), 95);
    PutSetting(LastKey(false, 9), "20");
    db.UpdateLastSongPosition(9, -1);
    EXPECT_FALSE(Setting(LastKey(false, 9)).isValid()) << "an empty deck removes the setting";
}

TEST_F(DecksTest, StoredValuesReadAsTheNumberAtTheirStartRounded)
{
    struct Case {
        const char* value;
        int32_t expected;
    };
    // Leading blanks are skipped and trailing text is ignored. Halves go to the even neighbour, so
    // 12.5 reads as 12 and 13.5 as 14. Text with no number at its start reads as 0, the same as a
    // missing setting, while a stored negative comes back as it is.
    const Case cases[] = {
        {"45", 45}, {" 45 rows", 45}, {"12.5", 12}, {"13.5", 14}, {"-3", -3}, {"", 0}, {"abc", 0},
    };
    for (const Case& c : cases) {
        PutSetting(LastKey(false, 2), QString::fromLatin1(c.value));
        EXPECT_EQ(db.GetLastSongPosition(2), c.expected) << c.value;
    }
}

TEST_F(DecksTest, SquashRenumbersEveryDeckInItsOrderAndSetsTheLastPositions)
{
    AddDeck(false, 1, {{11, 3}, {12, 7}, {13, 200}});
    // Sorted by position this deck runs 22 at -2, -4 at 10, 0 at 30 and 21 at 50, so the squash
    // gives them 5, 10, 15 and 20, and the last position becomes 20.
    AddDeck(false, 2, {{21, 50}, {-4, 10}, {0, 30}, {22, -2}});
    AddDeck(false, 33, {{331, 3}, {332, 9}});
    // Gives one row counters that are not empty, so the check further down can show that
    // renumbering changes the position and leaves the counters and category alone.
    Sql("UPDATE SongDeck SET CurTimesTested = 4, AvgTimesTestedBeforeSchedule = 2, NumTimesInAverage = 7 WHERE "
        "ItemNumber = 12");
    // Deck 7 has a setting but no rows, while deck 33 has both but lies outside the squashed
    // range. The first setting must go and the second must stay.
    PutSetting(LastKey(false, 7), "80");
    PutSetting(LastKey(false, 33), "9");

    db.SquashSongDecksPositions(true);

    EXPECT_EQ(Deck(false, 1), (QVector<Entry>{{11, 5}, {12, 10}, {13, 15}}));
    EXPECT_EQ(Deck(false, 2), (QVector<Entry>{{22, 5}, {-4, 10}, {0, 15}, {21, 20}}))
        << "collections and junk rows are numbered like the others";
    EXPECT_EQ(Deck(false, 33), (QVector<Entry>{{331, 3}, {332, 9}})) << "categories above 32 are never squashed";
    EXPECT_EQ(db.GetLastSongPosition(1), 15);
    EXPECT_EQ(db.GetLastSongPosition(2), 20);
    EXPECT_FALSE(Setting(LastKey(false, 7)).isValid()) << "an empty deck loses its setting";
    EXPECT_EQ(Setting(LastKey(false, 33)), QVariant("9"));
    EXPECT_EQ(Scalar("SELECT CurTimesTested || ',' || AvgTimesTestedBeforeSchedule || ',' || NumTimesInAverage || ',' "
                     "|| Category "
                     "FROM SongDeck WHERE ItemNumber = 12"),
              QVariant("4,2,7,1"));
    EXPECT_TRUE(Boxes().isEmpty()) << "silent";
    // A level of 0 shows that the squash closed each transaction it opened; one left open would
    // swallow the work of whatever runs next.
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 0);
}

TEST_F(DecksTest, SquashEndsWithItsMessageUnlessSilentAndLinkDecksAreTheirOwn)
{
    AddDeck(true, 1, {{11, 3}, {12, 7}});
    // The same item numbers stand in the song deck at other positions, so a squash that wrote to
    // the wrong table would show up in the rows and in the song setting.
    AddDeck(false, 1, {{11, 30}, {12, 70}});
    db.SquashLinkDecksPositions(false);
    EXPECT_EQ(Boxes(), QStringList{"The Link Decks have been squashed"});
    EXPECT_EQ(Deck(true, 1), (QVector<Entry>{{11, 5}, {12, 10}}));
    EXPECT_EQ(Deck(false, 1), (QVector<Entry>{{11, 30}, {12, 70}}));
    EXPECT_EQ(db.GetLastLinkPosition(1), 10);
    EXPECT_EQ(db.GetLastSongPosition(1), 0);
    db.SquashSongDecksPositions(false);
    // Only the song message is expected here, although the link message came earlier: reading the
    // boxes also empties the list.
    EXPECT_EQ(Boxes(), QStringList{"The Song Decks have been squashed"});
}

TEST_F(DecksTest, AFailedWriteLeavesThatDeckAsItWasAndIsReportedAfterTheCommit)
{
    AddDeck(false, 1, {{11, 3}, {12, 7}});
    AddDeck(false, 2, {{21, 1}, {22, 2}, {23, 3}, {24, 4}});
    // Song 23 is third in its deck, so 21 and 22 have already been given 5 and 10 when the refusal
    // comes. Those two writes must be undone for the deck to keep its order.
    RefuseUpdatesOf(false, 23);
    db.SquashSongDecksPositions(false);

    EXPECT_EQ(Deck(false, 2), (QVector<Entry>{{21, 1}, {22, 2}, {23, 3}, {24, 4}}))
        << "not half renumbered: the first two would otherwise sit at 5 and 10 below 23 and 24";
    EXPECT_EQ(Deck(false, 1), (QVector<Entry>{{11, 5}, {12, 10}})) << "the other decks are squashed";
    const QStringList boxes = Boxes();
    // The order matters: the error comes first and the closing message second, so a failed deck
    // does not suppress the message at the end.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("re-setting song 23's position in the song deck")))
        << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], "The Song Decks have been squashed");
    EXPECT_FALSE(Setting(LastKey(false, 2)).isValid()) << "the setting of the deck that stayed is not changed";
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 0);
}

TEST_F(DecksTest, InsideAnOpenTransactionReportsWaitOrGoToTheProblemList)
{
    // Link 32 stands at 8, ahead of 31 at 9, so the refused write is the first one the squash
    // attempts in this deck.
    AddDeck(true, 3, {{31, 9}, {32, 8}});
    RefuseUpdatesOf(true, 32);

    db.SVDatabase->BeginTrans();
    db.SquashLinkDecksPositions(true);
    EXPECT_TRUE(Boxes().isEmpty()) << "no box while the caller's transaction is open";
    EXPECT_TRUE(db.HasPendingDeckReports());
    db.SVDatabase->CommitTrans();
    // Reports held back during the transaction are shown by this call, which the caller makes once
    // its own commit is done. Afterwards nothing is pending.
    db.ShowPendingDeckReports();
    const QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(dbtest::ReportLead("re-setting Link 32's position in the Link deck")));
    EXPECT_FALSE(db.HasPendingDeckReports());

    QStringList problems;
    QList<int32_t> items;
    db.SVDatabase->BeginTrans();
    // With a callback the report goes straight to it, together with the item number, even while
    // the transaction is open. Nothing is queued, so there is no box to show later.
    db.SquashLinkDecksPositions(true, [&](const QString& text, int32_t item) {
        problems << text;
        items << item;
    });
    db.SVDatabase->CommitTrans();
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(dbtest::ReportLead("re-setting Link 32's position in the Link deck")));
    EXPECT_EQ(items, QList<int32_t>{32});
    EXPECT_FALSE(db.HasPendingDeckReports());
    EXPECT_EQ(Deck(true, 3), (QVector<Entry>{{32, 8}, {31, 9}}));
}

TEST_F(DecksTest, DeckOperationsWithoutAnOpenDatabaseRaise91)
{
    clsSVDatabase closed;
    EXPECT_EQ(dbtest::ErrorOf([&] { closed.SquashSongDecksPositions(true); }), 91);
    EXPECT_EQ(dbtest::ErrorOf([&] { closed.GetNumberOfSongsInDeck(1); }), 91);
    EXPECT_EQ(dbtest::ErrorOf([&] { closed.ShuffleLinkDecks(0, 0, true); }), 91);
    // This method hands the error number back as its result, while the calls above raise it. With
    // no cursor, the counter method below returns 0 and reports no error.
    EXPECT_EQ(closed.AddSongToDeck(5, 1, true), 91);
    EXPECT_EQ(closed.IncreaseTimesTested(nullptr, 5), 0);
}

} // namespace
