// The clock model: loading the rows of a clock, the save checks, the save in one transaction, the
// delete and the edited state.

#include "ClockTestSupport.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockModel.h"

using namespace ClockEntries;
using clocktest::StationTest;

namespace {

// Starts from EmptyEntry() so that the text is spaces, as in a real position. The kind is not
// checked, which lets a test build an entry that cannot be saved.
ClockEntry entryOf(int32_t kind, int16_t category = 0)
{
    ClockEntry e = EmptyEntry();
    SetEntryType(e, kind);
    SetCategory(e, category);
    return e;
}

// The helpers go to the table with plain SQL, so what the model writes is checked without the
// model's own reader, and rows it would not write itself can be set up for loading.
class ClockModelTest : public StationTest {
protected:
    // Positions of the stored rows of a clock, in order.
    QStringList rowsOf(const QString& reference)
    {
        return Column("SELECT EntryNumber FROM Clocks WHERE Reference = ? ORDER BY EntryNumber", {reference});
    }
    // Takes variants so that the type, image and notes can be Null, and puts no limit on the
    // position or on the length of the image.
    void insertRow(const QString& reference, int number, const QVariant& type, const QVariant& image,
                   const QVariant& notes = QVariant())
    {
        Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, EntryInformation, Notes) VALUES (?, ?, ?, ?, ?)",
             {reference, number, type, image, notes});
    }
    // Gives the bytes the model is expected to store for an entry, for comparing with a row or for
    // inserting one.
    QByteArray imageOf(const ClockEntry& e) { return clsSVDatabase::ClockEntryToBytes(e).toByteArray(); }
};

TEST_F(ClockModelTest, SavedClockHasAHeaderAndOneRowPerUsedPositionAndReadsBack)
{
    ClockModel clock(db.get());
    // Collects the values passed to the callback. The test relies on the last one, which must be
    // false once the save has succeeded.
    std::vector<bool> states;
    clock.EditedChanged = [&](bool edited) { states.push_back(edited); };
    // The spaces are there on purpose: the stored row must have them trimmed, while the history
    // note keeps them.
    clock.SetReference("  Hour1 ");
    clock.SetTitle(" Breakfast ");
    clock.SetPlayoutMode(ClockHeader::modeAutoMation);
    clock.SetRunToTime(true);
    clock.SetEntry(3, entryOf(etSong, 4));
    ClockEntry link = entryOf(etLink, 2);
    SetNumber(link, 15);
    clock.SetEntry(40, link);
    EXPECT_TRUE(clock.CanSave());
    // Deleting becomes possible with the save, as the same check after SaveClock shows.
    EXPECT_FALSE(clock.CanDelete());

    ASSERT_TRUE(clock.SaveClock());
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(clock.Edited());
    EXPECT_TRUE(clock.CanDelete());
    EXPECT_EQ(states.back(), false);

    // Row 0 is the header, and positions without an entry get no row. That is why loading has to
    // fill the gaps with empty entries.
    EXPECT_EQ(rowsOf("Hour1"), QStringList({"0", "3", "40"}));
    EXPECT_EQ(Scalar("SELECT Reference FROM Clocks WHERE EntryNumber = 0").toString(), QStringLiteral("Hour1"))
        << "trimmed";
    EXPECT_EQ(Scalar("SELECT Notes FROM Clocks WHERE EntryNumber = 0").toString(), QStringLiteral("Breakfast"));
    // AutoMation is stored as 2 and run to time adds 16, so the header Type is 18.
    EXPECT_EQ(Scalar("SELECT Type FROM Clocks WHERE EntryNumber = 0").toInt(), 2 | 16);
    EXPECT_TRUE(Scalar("SELECT EntryInformation FROM Clocks WHERE EntryNumber = 0").isNull());
    EXPECT_EQ(Scalar("SELECT Type FROM Clocks WHERE EntryNumber = 40").toInt(), 3);
    EXPECT_EQ(Scalar("SELECT Notes FROM Clocks WHERE EntryNumber = 40").toString(), QStringLiteral(""));
    // A Null would also read as an empty string in the check above, so this one is needed to show
    // that the column really holds an empty text.
    EXPECT_FALSE(Scalar("SELECT Notes FROM Clocks WHERE EntryNumber = 40").isNull());
    EXPECT_EQ(Scalar("SELECT length(EntryInformation) FROM Clocks WHERE EntryNumber = 40").toInt(), 425);
    EXPECT_EQ(Scalar("SELECT EntryInformation FROM Clocks WHERE EntryNumber = 40").toByteArray(), imageOf(link));

    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ApplicationCode, 64);
    EXPECT_EQ(history->Entries[0].ActionCode, 51);
    EXPECT_EQ(history->Entries[0].ActionText, QStringLiteral("Clock Added"));
    // The reference and the title are joined by " - " untrimmed, which is where the double spaces
    // come from.
    EXPECT_EQ(history->Entries[0].Notes, QStringLiteral("  Hour1  -  Breakfast ")) << "the boxes as typed";
    EXPECT_FALSE(Scalar("SELECT Value FROM Settings WHERE Item = 'Clocks.LastUpdated'").toString().isEmpty());

    ClockModel back(db.get());
    // Another case and a trailing space still find Hour1: the lookup trims the reference and
    // ignores case.
    ASSERT_TRUE(back.LoadClock("hour1 "));
    EXPECT_EQ(back.Reference(), QStringLiteral("hour1 ")) << "kept as passed";
    EXPECT_EQ(back.Title(), QStringLiteral("Breakfast"));
    EXPECT_EQ(back.PlayoutMode(), ClockHeader::modeAutoMation);
    EXPECT_TRUE(back.RunToTime());
    EXPECT_FALSE(back.Edited());
    // Goes through the whole clock, so that an entry loaded into the wrong position is found as
    // well as one that is missing.
    for (int p = 1; p <= ClockModel::kPositions; ++p) {
        const ClockEntry expected = p == 3 ? entryOf(etSong, 4) : p == 40 ? link : EmptyEntry();
        ASSERT_TRUE(back.Entry(p) == expected) << p;
    }

    // Saving again edits the same clock.
    back.SetTitle("Breakfast 2");
    ASSERT_TRUE(back.SaveClock());
    // Code 51 stands for a clock added and 52 for one edited. The count below stays at three
    // because the save replaces rows and does not add a second set.
    EXPECT_EQ(history->Entries.back().ActionCode, 52);
    EXPECT_EQ(history->Entries.back().ActionText, QStringLiteral("Clock Edited"));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Clocks").toInt(), 3);
}

TEST_F(ClockModelTest, SavingDeletesTheRowsOfPositionsNowEmpty)
{
    ClockModel clock(db.get());
    clock.SetReference("A");
    for (int p = 1; p <= 10; ++p)
        clock.SetEntry(p, entryOf(etCart));
    ASSERT_TRUE(clock.SaveClock());
    // The header and ten entries.
    ASSERT_EQ(rowsOf("A").size(), 11);
    // The two arguments are the ends of a range, in either order: 4 and 1 clear positions 1 to 4.
    // Read as a start and a count, this would clear position 4 alone and rows 1 to 3 would
    // survive.
    clock.ClearEntries(4, 1);
    clock.ClearEntries(7, 12); // held to the end of the clock's positions
    // A range starting at 0 is ignored as a whole. Had it been held to 1 to 99, entries 5 and 6
    // would be gone and the last check would fail.
    clock.ClearEntries(0, 99); // outside: nothing
    EXPECT_TRUE(clock.Edited());
    ASSERT_TRUE(clock.SaveClock());
    EXPECT_EQ(rowsOf("A"), QStringList({"0", "5", "6"}));
}

TEST_F(ClockModelTest, LoadTakesTheKindFromTheImageAndSkipsWhatIsNoEntry)
{
    // The category lies near the start of the image and the year and gender mask near its end, so
    // the shortened copy below keeps the first and loses the other two.
    ClockEntry song = entryOf(etSong, 9);
    SetYear(song, 1999);
    SetGenderMask(song, 6);
    const QByteArray image = imageOf(song);
    insertRow("OLD", 0, 18, QVariant(), "  Old Title ");
    insertRow("OLD", 1, 7, QVariant());     // Null: Empty whatever the Type says
    insertRow("OLD", 2, 7, QByteArray());   // empty: Empty
    insertRow("OLD", 3, 3, image);          // the column disagrees: the image's kind
    // The 90 bytes reach past the text, which ends at 72, and the category at 82, but stop before
    // the gender mask at 152 and the year at 156.
    insertRow("OLD", 4, 7, image.left(90)); // an older, shorter image
    insertRow("OLD", 100, 7, image);        // outside 0..99: not loaded
    insertRow("OLD", -1, 7, image);
    // The reference begins with OLD, so a lookup by prefix would bring this entry into position 5.
    insertRow("OLDER", 5, 7, image); // another clock

    ClockModel clock(db.get());
    // Gives the model a title beforehand, to show that loading replaces it.
    clock.SetTitle("something");
    ASSERT_TRUE(clock.LoadClock("OLD"));
    // The title comes back with its leading spaces: trimming is done when saving, not when
    // loading.
    EXPECT_EQ(clock.Title(), QStringLiteral("  Old Title "));
    EXPECT_EQ(clock.PlayoutMode(), ClockHeader::modeAutoMation);
    EXPECT_TRUE(clock.RunToTime());
    EXPECT_FALSE(clock.Edited());
    EXPECT_TRUE(clock.Entry(1) == EmptyEntry());
    EXPECT_TRUE(clock.Entry(2) == EmptyEntry());
    // The row's Type says 3, a Link, but the image says Song and the image wins. Changing the
    // column alone would therefore not change the loaded entry.
    EXPECT_EQ(EntryType(clock.Entry(3)), etSong);
    EXPECT_EQ(Category(clock.Entry(3)), 9);
    EXPECT_EQ(EntryType(clock.Entry(4)), etSong);
    EXPECT_EQ(Text(clock.Entry(4)), QString(32, u' '));
    EXPECT_EQ(Category(clock.Entry(4)), 9);
    EXPECT_EQ(GenderMask(clock.Entry(4)), 0) << "the missing tail reads 0";
    EXPECT_EQ(Year(clock.Entry(4)), 0);
    EXPECT_EQ(Year(clock.Entry(3)), 1999);
    // Position 5 is filled in the clock OLDER, and position 99 is next to the stray row 100. Both
    // must stay empty here.
    EXPECT_TRUE(clock.Entry(5) == EmptyEntry());
    EXPECT_TRUE(clock.Entry(99) == EmptyEntry());

    // The reader the scheduler shares tells a clock without a header row.
    const ClockModel::StoredClock older = ClockModel::ReadClock(*db, " older ");
    EXPECT_FALSE(older.HasHeader);
    // Entries is indexed by position, so the row with EntryNumber 5 is found at index 5. The entry
    // is loaded although the clock has no header.
    EXPECT_EQ(Category(older.Entries[5]), 9);
    const ClockModel::StoredClock old = ClockModel::ReadClock(*db, "old");
    EXPECT_TRUE(old.HasHeader);
    EXPECT_EQ(old.Type, 18);

    // A header Type of Null or 0 reads as Live Assist without Run To Time; 3 as AutoMation.
    insertRow("N", 0, QVariant(), QVariant());
    insertRow("T3", 0, 3, QVariant());
    // Loading over the AutoMation clock from before also shows that the mode, run to time and
    // title are reset and not left over.
    ASSERT_TRUE(clock.LoadClock("N"));
    EXPECT_EQ(clock.PlayoutMode(), ClockHeader::modeLiveAssist);
    EXPECT_FALSE(clock.RunToTime());
    EXPECT_EQ(clock.Title(), QString());
    ASSERT_TRUE(clock.LoadClock("T3"));
    EXPECT_EQ(clock.PlayoutMode(), ClockHeader::modeAutoMation);

    // No rows: an empty clock carrying that reference; saving it creates the clock.
    ASSERT_TRUE(clock.LoadClock("NEW"));
    EXPECT_EQ(clock.Reference(), QStringLiteral("NEW"));
    EXPECT_TRUE(clock.Entry(3) == EmptyEntry());
    EXPECT_FALSE(clock.Edited());
    // Loading leaves the model unedited and nothing has been set since, so the edited state is
    // switched on by hand.
    clock.Beenedited(true);
    ASSERT_TRUE(clock.SaveClock());
    // No row existed for NEW, so the save counts as an addition even though the reference came
    // through LoadClock.
    EXPECT_EQ(history->Entries.back().ActionCode, 51);
    EXPECT_EQ(rowsOf("NEW"), QStringList({"0"}));
}

TEST_F(ClockModelTest, AnAskedYearSetsTheHeaderBitUntilTheLastSuchSongGoes)
{
    ClockModel clock(db.get());
    clock.SetReference("Y");
    ClockEntry song = entryOf(etSong);
    SetYear(song, yearAsk);
    clock.SetEntry(2, song);
    ClockEntry link = entryOf(etLink);
    SetYear(link, yearAsk); // only Song entries count
    clock.SetEntry(3, link);
    ASSERT_TRUE(clock.SaveClock());
    // Live Assist gives 1 and the song that asks for its year adds 32.
    EXPECT_EQ(Scalar("SELECT Type FROM Clocks WHERE EntryNumber = 0").toInt(), 1 | 32);
    // Takes out the song but leaves the Link with the same year value at position 3. The bit must
    // go all the same, which shows that the Link never counted.
    clock.ClearEntries(2, 2);
    ASSERT_TRUE(clock.SaveClock());
    EXPECT_EQ(Scalar("SELECT Type FROM Clocks WHERE EntryNumber = 0").toInt(), 1);
}

// The checks run in the order reference, run to time, Auto Fill blocks. The test relies on one
// model carrying its state from step to step, so the steps cannot be moved around.
TEST_F(ClockModelTest, ChecksStopTheSaveInTheirOrderAndWriteNothing)
{
    ClockModel clock(db.get());
    clock.SetReference("   ");
    EXPECT_FALSE(clock.SaveClock());
    EXPECT_EQ(clock.LastSaveStop(), ClockModel::SaveStop::NoReference);
    // Boxes() hands over the texts shown since the last call and clears them, so later lists
    // contain just the new messages.
    EXPECT_EQ(Boxes(), QStringList({"You must enter a Reference name for this Clock"}));

    const QString runToTime =
        QStringLiteral("Warning - You have chosen to run to time, but the playout mode is not set to Automation.\n"
                       "Do you want to continue?");
    clock.SetReference("RT");
    // The mode is still Live Assist, and that is what makes run to time raise the question.
    clock.SetRunToTime(true);
    // The answers are given out in turn to the questions that follow, so they must be set before
    // the save.
    answerer.answers = {ui::vbNo};
    EXPECT_FALSE(clock.SaveClock());
    EXPECT_EQ(clock.LastSaveStop(), ClockModel::SaveStop::RunToTimeDeclined);
    EXPECT_EQ(Boxes(), QStringList({runToTime}));

    // Yes, then a block that is never closed: the run-to-time question comes first, nothing is written.
    clock.SetEntry(1, entryOf(etAutoFillStart));
    clock.SetEntry(2, entryOf(etAutoFillEnd));
    // Positions 1 and 2 form a closed block; this second start has no end after it and is what
    // stops the save.
    clock.SetEntry(3, entryOf(etAutoFillStart));
    answerer.answers = {ui::vbYes};
    EXPECT_FALSE(clock.SaveClock());
    EXPECT_EQ(clock.LastSaveStop(), ClockModel::SaveStop::AutoFillBlocks);
    EXPECT_EQ(Boxes(),
              QStringList({runToTime, "You cannot have a Auto Fill Start without a preceding Auto Fill End!"}));

    // An end before any start stops at once with the end named first.
    clock.SetRunToTime(false);
    clock.SetEntry(1, entryOf(etAutoFillEnd));
    // Removes the open start, so the end now at position 1 is the one thing left to complain about
    // at first.
    clock.SetEntry(3, EmptyEntry());
    EXPECT_FALSE(clock.SaveClock());
    EXPECT_EQ(Boxes(), QStringList({"You cannot have a Auto Fill End without a preceding Auto Fill Start!"}));
    // None of the refused saves so far may have left a row, a header included.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Clocks").toInt(), 0);
    EXPECT_TRUE(history->Entries.empty());
    EXPECT_TRUE(clock.Edited());

    // Yes with Live Assist saves the header as 1 Or 16.
    clock.SetEntry(1, entryOf(etAutoFillStart));
    clock.SetRunToTime(true);
    answerer.answers = {ui::vbYes};
    ASSERT_TRUE(clock.SaveClock());
    // Positions 1 and 2 are a start and its end again, so after the Yes the save goes through.
    EXPECT_EQ(Scalar("SELECT Type FROM Clocks WHERE EntryNumber = 0").toInt(), 17);
    EXPECT_EQ(rowsOf("RT"), QStringList({"0", "1", "2"}));
}

TEST_F(ClockModelTest, UnattendedTheRunToTimeQuestionCountsAsNo)
{
    // With the answerer gone, the question is left to the unattended mode, which must choose No
    // without waiting for anyone.
    ui::SetAnswerer(nullptr);
    ui::SetUnattended(true);
    ClockModel clock(db.get());
    clock.SetReference("RT");
    clock.SetRunToTime(true);
    EXPECT_FALSE(clock.SaveClock());
    // The flag is set through a free function and outlives this test's model, so it is switched
    // off again before the checks.
    ui::SetUnattended(false);
    EXPECT_EQ(clock.LastSaveStop(), ClockModel::SaveStop::RunToTimeDeclined);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Clocks").toInt(), 0);
}

TEST_F(ClockModelTest, AFailedSaveLeavesTheStoredClockAsItWas)
{
    ClockModel clock(db.get());
    clock.SetReference("F");
    clock.SetTitle("First");
    for (int p = 1; p <= 5; ++p)
        clock.SetEntry(p, entryOf(etCart));
    ASSERT_TRUE(clock.SaveClock());
    // One text per row with its position, kind, image and notes, in a fixed order, so a change to
    // any of them shows when the list is compared after the failure.
    const QStringList before = Column("SELECT EntryNumber || ':' || Type || ':' || hex(EntryInformation) || Notes "
                                      "FROM Clocks ORDER BY EntryNumber");
    // The history and the time stamp lie outside the Clocks table, so they are noted separately to
    // show that a failed save leaves them alone too.
    const size_t entries = history->Entries.size();
    const QString stamp = Scalar("SELECT Value FROM Settings WHERE Item = 'Clocks.LastUpdated'").toString();

    // Position 50 holds a kind the row's 16-bit Type cannot hold: the write fails half way.
    clock.SetTitle("Second");
    // Deleted positions, a new one and a new title make sure that there is real work to undo when
    // the failure comes.
    clock.ClearEntries(1, 2);
    clock.SetEntry(10, entryOf(etSong));
    // The image has 32 bits for the kind, so SetEntryType accepts 70000, but the column's largest
    // value is 32767. The error therefore comes from writing the row and not from building the
    // entry.
    clock.SetEntry(50, entryOf(70000));
    EXPECT_FALSE(clock.SaveClock());
    EXPECT_EQ(clock.LastSaveStop(), ClockModel::SaveStop::DatabaseFailure);
    const QStringList boxes = Boxes();
    // Must stop the test if no box was shown, because the next line takes the first one.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "saving the Clock F")) << boxes[0];
    EXPECT_TRUE(clock.Edited()) << "the editor keeps its changes";
    EXPECT_EQ(Column("SELECT EntryNumber || ':' || Type || ':' || hex(EntryInformation) || Notes "
                     "FROM Clocks ORDER BY EntryNumber"),
              before);
    EXPECT_EQ(history->Entries.size(), entries);
    EXPECT_EQ(Scalar("SELECT Value FROM Settings WHERE Item = 'Clocks.LastUpdated'").toString(), stamp);
    // Level 0 means that the transaction was closed by the failure. One left open would take in
    // the next save.
    EXPECT_EQ(db->SVDatabase->TransactionLevel(), 0);

    // Mended, it saves.
    clock.SetEntry(50, entryOf(etCart));
    ASSERT_TRUE(clock.SaveClock());
    // Entries 1 and 2 are gone and 10 is there, so the changes made before the failure were still
    // in the model and are now written.
    EXPECT_EQ(rowsOf("F"), QStringList({"0", "3", "4", "5", "10", "50"}));
}

TEST_F(ClockModelTest, ANewReferenceWritesASecondClockAndAnOldOneIsReplaced)
{
    ClockModel clock(db.get());
    clock.SetReference("A");
    clock.SetEntry(1, entryOf(etCart));
    clock.SetEntry(2, entryOf(etCart));
    ASSERT_TRUE(clock.SaveClock());
    // Changing the reference of a saved clock does not rename it: the next save writes a new clock
    // under B, and A keeps its rows.
    clock.SetReference("B");
    clock.ClearEntries(2, 2);
    ASSERT_TRUE(clock.SaveClock());
    EXPECT_EQ(history->Entries.back().ActionCode, 51);
    EXPECT_EQ(rowsOf("A"), QStringList({"0", "1", "2"}));
    EXPECT_EQ(rowsOf("B"), QStringList({"0", "1"}));
    // Saving under the reference of another stored clock (another case) asks first; No keeps it.
    clock.SetReference("a");
    // The model's last saved clock is B, so the stored A counts as someone else's clock and the
    // question is asked.
    answerer.answers = {ui::vbNo};
    EXPECT_FALSE(clock.SaveClock());
    EXPECT_EQ(clock.LastSaveStop(), ClockModel::SaveStop::ReplaceDeclined);
    EXPECT_EQ(Boxes(), QStringList({"A Clock with the Reference a already exists. Do you want to replace it with "
                                    "this Clock?"}));
    EXPECT_EQ(rowsOf("A"), QStringList({"0", "1", "2"}));
    EXPECT_TRUE(clock.Edited());
    // Yes replaces it.
    answerer.answers = {ui::vbYes};
    ASSERT_TRUE(clock.SaveClock());
    EXPECT_EQ(Boxes().size(), 1);
    // Replacing counts as an edit, since rows with this reference were already there.
    EXPECT_EQ(history->Entries.back().ActionCode, 52);
    // Row 2 belonged to the old A and is gone: the old clock is replaced as a whole, not merged
    // with the new one.
    EXPECT_EQ(rowsOf("A"), QStringList({"0", "1"}));
    // From now on this is the clock that can be saved without a question.
    EXPECT_EQ(clock.StoredReference(), QStringLiteral("a"));
    // The clock saved here last is saved again without a question, in any case.
    clock.SetReference("A");
    ASSERT_TRUE(clock.SaveClock());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ClockModelTest, TheLoadedClockIsSavedWithoutTheReplaceQuestion)
{
    insertRow("Keep", 0, 1, QVariant(), "Kept");
    ClockModel clock(db.get());
    // The case and the leading space differ from the stored Keep, so the comparison that decides
    // on the question has to ignore both.
    ASSERT_TRUE(clock.LoadClock(" keep"));
    clock.SetTitle("Changed");
    ASSERT_TRUE(clock.SaveClock());
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Scalar("SELECT Notes FROM Clocks WHERE EntryNumber = 0").toString(), QStringLiteral("Changed"));
}

TEST_F(ClockModelTest, DeleteAsksRemovesEveryRowOfTheClockAndLoadsAnEmptyClock)
{
    ClockModel clock(db.get());
    clock.SetReference("D");
    clock.SetTitle("Doomed");
    clock.SetEntry(1, entryOf(etCart));
    ASSERT_TRUE(clock.SaveClock());
    // Differs in case and sits at a position that loading skips, so the delete has to go by the
    // reference and not by the loaded positions.
    insertRow("d", -3, 2, QVariant()); // a stray row of the same clock
    // A clock whose name merely begins with D must survive.
    insertRow("D2", 0, 1, QVariant());
    const size_t entries = history->Entries.size();

    clock.SetReference("  D ");
    answerer.answers = {ui::vbNo};
    EXPECT_FALSE(clock.DeleteClock());
    // The trimming comes before the question and remains even though the answer was No.
    EXPECT_EQ(clock.Reference(), QStringLiteral("D")) << "trimmed in place";
    // Takes the full dialogs, because the buttons are checked as well as the text.
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Are you sure you want to delete this Clock?"));
    // The second button is the default, so pressing Enter without reading answers No.
    EXPECT_EQ(shown[0].buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    // Two rows for D, the stray one and D2: the refused delete removed nothing.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Clocks").toInt(), 4);

    // The save above already left a stamp. Without removing it, the check further down would pass
    // even if the delete wrote none.
    Exec("DELETE FROM Settings WHERE Item = 'Clocks.LastUpdated'");
    answerer.answers = {ui::vbYes};
    EXPECT_TRUE(clock.DeleteClock());
    EXPECT_EQ(Column("SELECT Reference FROM Clocks"), QStringList({"D2"}));
    // After a delete the model is a new empty clock and not a copy of the one just removed.
    EXPECT_EQ(clock.Reference(), QString());
    EXPECT_EQ(clock.Title(), QString());
    EXPECT_TRUE(clock.Entry(1) == EmptyEntry());
    EXPECT_FALSE(clock.Edited());
    EXPECT_TRUE(clock.CanDelete());
    // The deletion is stamped and in the history, so that playout adapters see it.
    ASSERT_EQ(history->Entries.size(), entries + 1);
    EXPECT_EQ(history->Entries.back().ActionCode, 53);
    EXPECT_EQ(history->Entries.back().ActionText, QStringLiteral("Clock Deleted"));
    // The trimmed reference by itself, unlike the note of a save, which has the title and the
    // spaces as typed.
    EXPECT_EQ(history->Entries.back().Notes, QStringLiteral("D"));
    EXPECT_FALSE(Scalar("SELECT Value FROM Settings WHERE Item = 'Clocks.LastUpdated'").toString().isEmpty());
    // Throws away the question just answered, so that the last check sees what the next call
    // shows.
    Boxes();

    // With an empty reference Delete does nothing, without asking.
    EXPECT_FALSE(clock.DeleteClock());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ClockModelTest, WithoutADatabaseLoadAndSaveReportAndKeepTheModel)
{
    ClockModel clock(db.get());
    clock.SetReference("K");
    clock.SetEntry(7, entryOf(etSong));
    // Closed after the model has been filled, so there is something to lose if a failed load
    // cleared the model first.
    db->CloseSVDatabase();
    EXPECT_FALSE(clock.LoadClock("K"));
    EXPECT_FALSE(clock.SaveClock());
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(IsReport(boxes[0], "loading the Clock K")) << boxes[0];
    EXPECT_TRUE(IsReport(boxes[1], "saving the Clock K")) << boxes[1];
    EXPECT_EQ(clock.Reference(), QStringLiteral("K"));
    // A load that fails must not empty the entries: position 7 still has the Song set before it.
    EXPECT_EQ(EntryType(clock.Entry(7)), etSong);
    EXPECT_TRUE(clock.Edited());
}

TEST_F(ClockModelTest, TheProgramDatabaseIsUsedWhenNoneIsGiven)
{
    // Hands the connection over, which leaves the fixture's db empty. The check at the end
    // therefore asks the program database directly.
    SetProgramDatabase(std::move(db));
    ClockModel clock;
    clock.SetReference("P");
    ASSERT_TRUE(clock.SaveClock());
    // A clock without entries is stored as its header row alone.
    EXPECT_EQ(ProgramDatabase()->SVDatabase->OpenSnapshot("SELECT COUNT(*) FROM Clocks")->Value(0).toInt(), 1);
}

TEST_F(ClockModelTest, PositionsOutsideTheClockAreRefused)
{
    ClockModel clock(db.get());
    // 0 is the header's row number and not an entry, and 100 is one past the last position.
    for (int p : {0, 100}) {
        try {
            clock.SetEntry(p, EmptyEntry());
            ADD_FAILURE() << p;
        } catch (const vbrt::VbError& e) {
            EXPECT_EQ(e.number(), vbrt::errSubscriptOutOfRange);
        }
    }
    vbrt::Err().Clear();
    // A refused SetEntry must not mark the clock as edited.
    EXPECT_FALSE(clock.Edited());
}

// Two copies of the program on the station, each with its own connection: the clock a second
// editor opened before the first one's save is not written over that save.
TEST_F(ClockModelTest, AClockChangedByAnotherUserSinceItWasOpenedIsNotWrittenOver)
{
    insertRow("Hour1", 0, 1, QVariant(), "Breakfast");
    insertRow("Hour1", 3, etSong, imageOf(entryOf(etSong, 4)));
    // A second connection to the same file stands in for the other copy of the program.
    auto otherDb = std::make_unique<clsSVDatabase>();
    ASSERT_EQ(otherDb->OpenSVDatabase(path, false), 0);
    ClockModel theirs(otherDb.get());
    ClockModel mine(db.get());
    // Both have to load before either saves; otherwise the second would already know the change
    // and there would be no conflict.
    ASSERT_TRUE(theirs.LoadClock("Hour1"));
    ASSERT_TRUE(mine.LoadClock("Hour1"));

    theirs.SetEntry(7, entryOf(etCart));
    ASSERT_TRUE(theirs.SaveClock());
    Boxes();
    mine.SetTitle("Drive");
    EXPECT_FALSE(mine.SaveClock());
    EXPECT_EQ(mine.LastSaveStop(), ClockModel::SaveStop::ChangedByOther);
    EXPECT_EQ(Boxes(), QStringList{"Another user has changed this clock since you opened it."});
    // The refusal leaves the user's work in the editor, still marked as edited, so it can be
    // looked at before the clock is opened again.
    EXPECT_TRUE(mine.Edited());
    EXPECT_EQ(mine.Title(), QStringLiteral("Drive"));
    // Row 7 comes from the other editor's save. Had this save gone through, it would be missing,
    // because the model here has position 7 empty.
    EXPECT_EQ(rowsOf("Hour1"), (QStringList{"0", "3", "7"}));
    EXPECT_EQ(Scalar("SELECT Notes FROM Clocks WHERE EntryNumber = 0").toString(), QStringLiteral("Breakfast"));

    // Opened again, the clock is saved; and the other editor, opened before, is refused in turn.
    ASSERT_TRUE(mine.LoadClock("Hour1"));
    // Loading again replaced the unsaved title with the stored one, so the change is made a second
    // time.
    mine.SetTitle("Drive");
    ASSERT_TRUE(mine.SaveClock());
    EXPECT_EQ(rowsOf("Hour1"), (QStringList{"0", "3", "7"}));
    theirs.SetEntry(3, EmptyEntry());
    // Having saved earlier does not help: what counts is that the clock has changed since this
    // editor last saved it. Otherwise row 3 would be gone and the title would be Breakfast again.
    EXPECT_FALSE(theirs.SaveClock());
    EXPECT_EQ(rowsOf("Hour1"), (QStringList{"0", "3", "7"}));
    EXPECT_EQ(Scalar("SELECT Notes FROM Clocks WHERE EntryNumber = 0").toString(), QStringLiteral("Drive"));
}

} // namespace
