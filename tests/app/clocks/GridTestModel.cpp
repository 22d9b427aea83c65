// The assignment grid model: the week texts, loading a stored grid, the checks of the save (the
// reference and description, overlapping ranges) and the row it writes.

#include "ClockTestSupport.h"

#include "app/clocks/ClockAssignmentGrid.h"
#include "app/clocks/ClockAssignmentsModel.h"
#include "platform/jet/Types.h"

#include <optional>

using clocktest::StationTest;

namespace {

// A second reader of the week text, from its layout: hour h of day d is the 8 characters at
// ((d - 1) x 24 + h) x 8, blanks trimmed.
QString hourOf(const QString& week, int day, int hour)
{
    // The offset is worked out here rather than through SlotOf, so a wrong layout in
    // ClockAssignmentGrid shows up as a mismatch. Day 3, hour 5 starts at (2 x 24 + 5) x 8 = 424.
    // A text that ends before the offset gives an empty string.
    return week.mid(((day - 1) * 24 + hour) * 8, 8).trimmed();
}

// Builds a week text from (day, hour, clock) entries, with days from 1 and hours from 0; hours not
// listed stay blank.
QString weekWith(std::initializer_list<std::tuple<int, int, const char*>> hours)
{
    // 7 days x 24 hours x 8 characters = 1344. Each name is padded or cut to exactly 8 before it
    // replaces 8 blanks, so the length never changes and later hours keep their offsets.
    QString week(1344, u' ');
    for (const auto& [day, hour, clock] : hours)
        week.replace(((day - 1) * 24 + hour) * 8, 8, QString::fromLatin1(clock).leftJustified(8, u' ', true));
    // An entry for day 7, hour 23 fills characters 1336 to 1343 counted from 0, the last slot of
    // the text.
    return week;
}

// Fixture for the grid model: a fixed clock on top of the open station, plus helpers that write
// and read ClockAssignments rows by SQL, so that what the model stores is checked without using
// the model itself.
class GridModelTest : public StationTest {
protected:
    void SetUp() override
    {
        // The base opens the station and empties the list of shown dialogs, so the boxes a test
        // counts are its own.
        StationTest::SetUp();
        // A new model takes its default dates from this clock: 31 January 2024 as the start and,
        // as February has no 31st, 29 February as the end. It must be set before a test constructs
        // a model.
        vbrt::SetClock([] { return QDateTime(QDate(2024, 1, 31), QTime(10, 0)); });
    }
    // Writes a row directly, past the checks of SaveDetails and without an activity history entry.
    // This allows rows with Null weeks, short week texts or a start without an end.
    void insertGrid(const QString& reference, const QVariant& description, const QVariantList& weeks,
                    const QVariant& start = QVariant(), const QVariant& end = QVariant())
    {
        // The order of these values, followed by the eight weeks, must match the column list of
        // the INSERT.
        QVariantList values = {reference, description, start, end};
        // Weeks not given go in as Null, not as blank text, and the list still reaches the 12
        // values the placeholders need: 4 + 8.
        for (int w = 0; w < 8; ++w)
            values << (w < weeks.size() ? weeks[w] : QVariant());
        Exec("INSERT INTO ClockAssignments (Reference, Description, StartDate, EndDate, Assignments1, Assignments2, "
             "Assignments3, Assignments4, Assignments5, Assignments6, Assignments7, Assignments8) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             values);
    }
    // Dates as the day numbers insertGrid stores; day 0 of this count is 30 December 1899.
    static double day(int y, int m, int d) { return double(vbrt::DateToOleDay(QDate(y, m, d))); }
    QVariant field(const QString& reference, const QString& name)
    {
        // The name is joined into the SQL, so it may be an expression such as
        // length(Assignments1), while the reference is bound. A missing row and a Null column both
        // come back as a null QVariant. Tests below also count on the comparison ignoring case.
        return Scalar("SELECT " + name + " FROM ClockAssignments WHERE Reference = ?", {reference});
    }
};

TEST(ClockAssignmentWeek, SlotsAreEightCharactersPerHourMondayFirst)
{
    // Four cases for the writer: the first slot, the last slot, a name longer than 8 characters
    // and a name that is only a blank.
    ClockAssignmentGrid::WeekClocks clocks;
    clocks[ClockAssignmentGrid::SlotOf(1, 0)] = "MON0";
    clocks[ClockAssignmentGrid::SlotOf(7, 23)] = "SUN23";
    clocks[ClockAssignmentGrid::SlotOf(3, 5)] = "TENCHARSXX";
    clocks[ClockAssignmentGrid::SlotOf(3, 6)] = " ";
    const QString week = ClockAssignmentGrid::WeekText(clocks);
    // Fatal on a wrong length, since the offsets checked below mean nothing in a text of another
    // size.
    ASSERT_EQ(week.size(), 1344);
    EXPECT_EQ(week.left(8), QStringLiteral("MON0    "));
    EXPECT_EQ(week.mid(1336), QStringLiteral("SUN23   ")) << "characters 1337 to 1344";
    EXPECT_EQ(hourOf(week, 3, 5), QStringLiteral("TENCHARS")) << "cut to its first 8";
    EXPECT_EQ(week.mid(((2 * 24) + 6) * 8, 8), QString(8, u' '));
    // (7 - 1) x 24 + 23 = 167, the highest slot; slots count from 0.
    EXPECT_EQ(ClockAssignmentGrid::SlotOf(7, 23), 167);

    // Readers pad a short text, ignore what lies past 1344 and trim each slot.
    EXPECT_EQ(ClockAssignmentGrid::ClockOfSlot(QStringLiteral("  AB"), 0), QStringLiteral("AB"));
    // Slot 1 starts at character 8, beyond the end of this four-character text, and must read as
    // empty rather than fail.
    EXPECT_EQ(ClockAssignmentGrid::ClockOfSlot(QStringLiteral("  AB"), 1), QString());
    // Slot 167 covers characters 1336 to 1343, so the extra text starting at 1344 must not leak
    // into it.
    EXPECT_EQ(ClockAssignmentGrid::ClockOfSlot(week + QStringLiteral("EXTRA"), 167), QStringLiteral("SUN23"));
    // 168 x 8 = 1344 is just past the last slot, and a full week gives an empty name there.
    EXPECT_EQ(ClockAssignmentGrid::ClockOfSlot(week, 168), QString());
    EXPECT_EQ(ClockAssignmentGrid::ReadWeek(week)[ClockAssignmentGrid::SlotOf(3, 5)], QStringLiteral("TENCHARS"));
    // What counts is a character other than a blank, not the length: 1344 blanks are unused, while
    // four characters ending in X are in use.
    EXPECT_FALSE(ClockAssignmentGrid::WeekInUse(QString(1344, u' ')));
    EXPECT_FALSE(ClockAssignmentGrid::WeekInUse(QString()));
    EXPECT_TRUE(ClockAssignmentGrid::WeekInUse(QStringLiteral("   X")));
}

TEST_F(GridModelTest, ANewGridIsWrittenAsOneRowAndReadsBack)
{
    ClockAssignmentsModel grid(db.get());
    EXPECT_EQ(grid.StartDate(), QDate(2024, 1, 31));
    EXPECT_EQ(grid.EndDate(), QDate(2024, 2, 29)) << "a month later, held to the month's end";
    grid.SetReference("Summer");
    grid.SetDescription("Summer weeks");
    grid.SetWeekCount(2);
    // The arguments are week, day and hour: weeks and days count from 1, hours from 0.
    grid.SetGridAssignments(1, 1, 0, "BREAK");
    grid.SetGridAssignments(1, 7, 23, "LATE");
    grid.SetGridAssignments(2, 3, 12, "LONGNAME10");
    grid.SetGridAssignments(2, 3, 13, " ");
    // Without this flag the save writes both dates as Null, whatever the pickers hold.
    grid.SetRunDates(true);
    grid.SetStartDate(QDate(2024, 6, 1));
    grid.SetEndDate(QDate(2024, 8, 31));
    EXPECT_TRUE(grid.Edited());
    ASSERT_TRUE(grid.SaveDetails());
    EXPECT_FALSE(grid.Edited());
    EXPECT_TRUE(Boxes().isEmpty());

    EXPECT_EQ(field("Summer", "Description").toString(), QStringLiteral("Summer weeks"));
    EXPECT_EQ(field("Summer", "StartDate").toDateTime().date(), QDate(2024, 6, 1));
    EXPECT_EQ(field("Summer", "EndDate").toDateTime().date(), QDate(2024, 8, 31));
    // Weeks 3 to 8 lie past the week count of 2, yet they too are stored as full-width text, not
    // as Null.
    for (int w = 1; w <= 8; ++w)
        ASSERT_EQ(field("Summer", QString("length(Assignments%1)").arg(w)).toInt(), 1344) << w;
    const QString week1 = field("Summer", "Assignments1").toString();
    const QString week2 = field("Summer", "Assignments2").toString();
    EXPECT_EQ(hourOf(week1, 1, 0), QStringLiteral("BREAK"));
    EXPECT_EQ(hourOf(week1, 7, 23), QStringLiteral("LATE"));
    // The model accepted the ten-character name; the stored slot keeps its first 8.
    EXPECT_EQ(hourOf(week2, 3, 12), QStringLiteral("LONGNAME"));
    EXPECT_EQ(week2.mid((2 * 24 + 13) * 8, 8), QString(8, u' '));
    EXPECT_EQ(field("Summer", "Assignments3").toString(), QString(1344, u' '));

    // One save leaves one history entry. Action 61 marks a grid added; the later save of the same
    // grid gives 62.
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ApplicationCode, 64);
    EXPECT_EQ(history->Entries[0].ActionCode, 61);
    EXPECT_EQ(history->Entries[0].ActionText, QStringLiteral("Clock Assignments Added"));
    EXPECT_EQ(history->Entries[0].Notes, QStringLiteral("Summer - Summer weeks"));
    EXPECT_FALSE(Scalar("SELECT Value FROM Settings WHERE Item = 'Clocks.LastUpdated'").toString().isEmpty());

    // A second model has to get its values from the stored row, not from what the first one still
    // holds in memory.
    ClockAssignmentsModel back(db.get());
    // Lower case on purpose: the lookup must find the row stored as "Summer".
    ASSERT_TRUE(back.LoadDetails("summer"));
    EXPECT_FALSE(back.Edited());
    EXPECT_EQ(back.Reference(), QStringLiteral("summer")) << "the box holds the reference as given";
    EXPECT_EQ(back.Description(), QStringLiteral("Summer weeks"));
    // The count follows from the week texts: weeks 1 and 2 hold clocks and 3 to 8 are blank, so
    // the last filled week gives 2.
    EXPECT_EQ(back.WeekCount(), 2);
    EXPECT_TRUE(back.RunDates());
    EXPECT_EQ(back.StartDate(), QDate(2024, 6, 1));
    EXPECT_EQ(back.EndDate(), QDate(2024, 8, 31));
    EXPECT_EQ(back.GridAssignments(1, 1, 0), QStringLiteral("BREAK"));
    EXPECT_EQ(back.GridAssignments(2, 3, 12), QStringLiteral("LONGNAME"));
    EXPECT_EQ(back.GridAssignments(2, 3, 13), QString());
    EXPECT_EQ(back.GridAssignments(2, 1, 0), QString());

    back.SetDescription("Summer weeks, edited");
    // The model still holds "summer" as its reference, and the save must update the "Summer" row:
    // the count below stays at 1.
    ASSERT_TRUE(back.SaveDetails());
    EXPECT_EQ(history->Entries.back().ActionCode, 62);
    EXPECT_EQ(history->Entries.back().ActionText, QStringLiteral("Clock Assignments Edited"));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ClockAssignments").toInt(), 1);
}

TEST_F(GridModelTest, ABlankWeekBetweenFilledOnesIsKeptAndMustGetAClockBeforeASave)
{
    // Week 2 is blank text, while weeks 4 to 8 are Null because the list ends after three.
    insertGrid("G", "Gap", {weekWith({{1, 0, "W1"}}), QString(1344, u' '), weekWith({{1, 0, "W3"}})});
    ClockAssignmentsModel grid(db.get());
    ASSERT_TRUE(grid.LoadDetails("G"));
    EXPECT_EQ(grid.WeekCount(), 3) << "every week up to the last filled one";
    EXPECT_EQ(grid.GridAssignments(1, 1, 0), QStringLiteral("W1"));
    EXPECT_EQ(grid.GridAssignments(3, 1, 0), QStringLiteral("W3"));
    // Both dates are Null in the row, so the range is off.
    EXPECT_FALSE(grid.RunDates());
    EXPECT_EQ(grid.StartDate(), QDate(2024, 1, 31)) << "pickers keep today and a month later";
    EXPECT_EQ(grid.EndDate(), QDate(2024, 2, 29));

    // The blank week is named and nothing is written.
    grid.SetDescription("Gap, edited");
    EXPECT_FALSE(grid.SaveDetails());
    EXPECT_EQ(grid.LastSaveStop(), ClockAssignmentsModel::SaveStop::EmptyWeek);
    EXPECT_EQ(grid.EmptyWeekNumber(), 2);
    EXPECT_EQ(Boxes(), QStringList({"Week 2 of this Assignment Grid has no Clocks. Assign Clocks to it or remove the "
                                    "Week before saving."}));
    // The refused save must leave the row whole: the old description is still there and week 3 has
    // not moved up into the gap.
    EXPECT_EQ(field("G", "Description").toString(), QStringLiteral("Gap"));
    EXPECT_EQ(hourOf(field("G", "Assignments3").toString(), 1, 0), QStringLiteral("W3"));
    EXPECT_TRUE(grid.Edited());

    // One clock in any hour is enough to fill a week. Day 4, hour 5 is slot 3 x 24 + 5 = 77.
    grid.SetGridAssignments(2, 4, 5, "W2");
    ASSERT_TRUE(grid.SaveDetails());
    EXPECT_EQ(hourOf(field("G", "Assignments2").toString(), 4, 5), QStringLiteral("W2"));
    EXPECT_EQ(hourOf(field("G", "Assignments3").toString(), 1, 0), QStringLiteral("W3"));
    // These weeks were Null in the inserted row; a save turns them into 1344 blanks.
    for (int w = 4; w <= 8; ++w)
        EXPECT_EQ(field("G", QString("Assignments%1").arg(w)).toString(), QString(1344, u' ')) << w;
    EXPECT_TRUE(field("G", "StartDate").isNull());

    // Weeks past the week count are written blank, whatever the model still holds for them.
    grid.SetGridAssignments(3, 1, 1, "MORE");
    // Lowering the count drops week 3 from the save although it has clocks at hours 0 and 1 of day
    // 1. Loading again then finds week 2 as the last filled one.
    grid.SetWeekCount(2);
    ASSERT_TRUE(grid.SaveDetails());
    EXPECT_EQ(field("G", "Assignments3").toString(), QString(1344, u' '));
    ASSERT_TRUE(grid.LoadDetails("G"));
    EXPECT_EQ(grid.WeekCount(), 2);
}

TEST_F(GridModelTest, ASaveOverAnotherStoredGridAsksBeforeReplacingIt)
{
    insertGrid("Other", "Kept", {weekWith({{1, 1, "OLD"}})});
    insertGrid("Mine", "Mine", {weekWith({{1, 1, "MINE"}})});
    const QString question =
        "An Assignment Grid with the Reference \"Other\" already exists. Do you want to replace it?";
    // One way of saving over a reference: whether the question is asked and whether the save goes
    // through.
    struct Case {
        const char* name;
        const char* load;      // the grid loaded first (empty: a new grid)
        const char* reference; // the reference saved under
        QList<int> answers;    // the answers to the question
        bool asked;
        bool saved;
    };
    // The question depends on whether the reference belongs to a row other than the loaded one,
    // compared without case. Loading "other" and saving as "OTHER" is therefore the same grid and
    // asks nothing.
    const Case cases[] = {
        {"a new grid under a stored reference, kept", "", "other", {ui::vbNo}, true, false},
        {"a new grid under a stored reference, replaced", "", "OTHER", {ui::vbYes}, true, true},
        {"a loaded grid renamed to a stored reference", "Mine", "Other", {ui::vbNo}, true, false},
        {"the loaded grid itself, case ignored", "other", "OTHER", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case, which may have left the row as "OTHER" with the description
        // "Replacement". The match ignores case, so the row is found under either spelling.
        Exec("UPDATE ClockAssignments SET Reference = 'Other', Description = 'Kept' WHERE Reference = 'other'");
        ClockAssignmentsModel grid(db.get());
        // An empty reference loads a new grid, with no stored row behind it.
        ASSERT_TRUE(grid.LoadDetails(c.load));
        grid.SetReference(c.reference);
        grid.SetDescription("Replacement");
        answerer.answers = c.answers;
        // Drops the boxes recorded so far, so that the texts checked next come from this save
        // alone.
        answerer.Forget();
        EXPECT_EQ(grid.SaveDetails(), c.saved);
        // The question quotes the stored spelling "Other", even when the user entered "other" or
        // "OTHER".
        EXPECT_EQ(answerer.BoxTexts(), c.asked ? QStringList({question}) : QStringList());
        if (c.asked) {
            // The second button, No, is the default, so pressing Enter does not replace the stored
            // grid.
            EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
        }
        Boxes();
        EXPECT_EQ(field("Other", "Description").toString(), c.saved ? "Replacement" : "Kept");
        // Replacing reuses the stored row and refusing adds none, so "Other" and "Mine" remain the
        // only two.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ClockAssignments").toInt(), 2);
        if (!c.saved) {
            EXPECT_EQ(grid.LastSaveStop(), ClockAssignmentsModel::SaveStop::NotReplaced);
            EXPECT_TRUE(grid.Edited());
            continue;
        }
        // Once saved, the model holds that grid: a second save asks nothing.
        EXPECT_EQ(grid.StoredReference(), QString::fromLatin1(c.reference));
        grid.SetDescription("Again");
        answerer.Forget();
        EXPECT_TRUE(grid.SaveDetails());
        EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    }
}

TEST_F(GridModelTest, DatesOutsideThePickersYearsAreStoredAsZero)
{
    ClockAssignmentsModel grid(db.get());
    grid.SetReference("Far");
    grid.SetDescription("Far");
    grid.SetRunDates(true);
    // Both years lie outside what the pickers take, one on each side, and the start still comes
    // before the end.
    grid.SetStartDate(QDate(1500, 1, 1));
    grid.SetEndDate(QDate(2101, 1, 1));
    ASSERT_TRUE(grid.SaveDetails());
    // The value is a stored 0, not Null; DateValueOf returns an optional, so the two can be told
    // apart.
    EXPECT_EQ(jet::DateValueOf(field("Far", "StartDate")), std::optional<double>(0.0));
    EXPECT_EQ(jet::DateValueOf(field("Far", "EndDate")), std::optional<double>(0.0));
    ClockAssignmentsModel back(db.get());
    ASSERT_TRUE(back.LoadDetails("Far"));
    // A StartDate of 0 is still a value, so the range stays on even though the pickers fall back
    // to their defaults.
    EXPECT_TRUE(back.RunDates());
    EXPECT_EQ(back.StartDate(), QDate(2024, 1, 31)) << "a day 0 is not taken by the pickers";
}

TEST_F(GridModelTest, TheMainRowWithNothingButItsNamesLoadsAsOneEmptyWeek)
{
    // All eight weeks and both dates are Null here.
    insertGrid("Main", "Main Clock Assignment Grid", {});
    // "A" and seven blanks fill hour 0, so "B" is the first character of hour 1.
    insertGrid("Short", QVariant(), {QStringLiteral("A       B")});
    ClockAssignmentsModel grid(db.get());
    ASSERT_TRUE(grid.LoadDetails("Main"));
    EXPECT_EQ(grid.WeekCount(), 1);
    EXPECT_EQ(grid.GridAssignments(1, 1, 0), QString());
    // Marks the grid as edited without changing a value, so the save has only the row as loaded to
    // write.
    grid.Beenedited(true);
    // A grid of a single week may be saved without clocks, unlike the blank week 2 of a three-week
    // grid, which stops the save.
    ASSERT_TRUE(grid.SaveDetails());
    for (int w = 1; w <= 8; ++w)
        EXPECT_EQ(field("Main", QString("Assignments%1").arg(w)).toString(), QString(1344, u' ')) << w;

    // A short week text is padded; a Null description reads empty.
    ASSERT_TRUE(grid.LoadDetails("Short"));
    EXPECT_EQ(grid.Description(), QString());
    EXPECT_EQ(grid.GridAssignments(1, 1, 0), QStringLiteral("A"));
    EXPECT_EQ(grid.GridAssignments(1, 1, 1), QStringLiteral("B"));
    EXPECT_EQ(grid.GridAssignments(1, 1, 2), QString());
}

TEST_F(GridModelTest, AMissingReferenceGivesAnEmptyGridThatSavingAdds)
{
    insertGrid("Other", "Other", {weekWith({{2, 2, "X"}})}, day(2024, 3, 1), day(2024, 3, 2));
    ClockAssignmentsModel grid(db.get());
    // Loading must replace this leftover reference, even when no row matches the one asked for.
    grid.SetReference("junk");
    // A reference that is not stored is no failure: the load succeeds and gives an empty grid
    // under that name.
    ASSERT_TRUE(grid.LoadDetails("Fresh"));
    EXPECT_EQ(grid.Reference(), QStringLiteral("Fresh"));
    EXPECT_EQ(grid.Description(), QString());
    EXPECT_EQ(grid.WeekCount(), 1);
    EXPECT_FALSE(grid.Edited());

    // Reference and description both needed.
    grid.SetDescription("   ");
    // A description made only of blanks counts as missing.
    EXPECT_FALSE(grid.SaveDetails());
    EXPECT_EQ(grid.LastSaveStop(), ClockAssignmentsModel::SaveStop::NoReferenceOrDescription);
    // The dialogs are taken whole instead of through Boxes(), because the buttons are checked as
    // well as the text.
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("You must give this Assignment Grid a Reference and a Description"));
    EXPECT_EQ(shown[0].buttons, ui::vbOKOnly | ui::vbExclamation);
    grid.SetDescription("Fresh grid");
    grid.SetReference("");
    EXPECT_FALSE(grid.SaveDetails());
    EXPECT_EQ(Boxes().size(), 1);
    // Neither refused save added a row; only "Other" is there.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ClockAssignments").toInt(), 1);

    grid.SetReference("Fresh");
    ASSERT_TRUE(grid.SaveDetails());
    // Loading "Fresh" found no row, so its first save counts as an addition.
    EXPECT_EQ(history->Entries.back().ActionCode, 61);

    // An empty reference is a new unnamed grid, without touching the table.
    ASSERT_TRUE(grid.LoadDetails(""));
    EXPECT_EQ(grid.Reference(), QString());
    EXPECT_EQ(grid.Description(), QString());
}

TEST_F(GridModelTest, RangesThatShareADayWithAnotherGridAreRefused)
{
    insertGrid("A", "March", {}, day(2024, 3, 1), day(2024, 3, 10));
    insertGrid("Open", "No end", {}, day(2024, 1, 1), QVariant()); // never conflicts
    insertGrid("Main", "Default", {});                             // no range: never conflicts
    struct Case {
        QDate start;
        QDate end;
        bool accepted;
    };
    // Both ends of a range belong to it, so one shared day is enough to refuse. The accepted range
    // starts on 11 March, the day after "A" ends; it also lies after the start of "Open", which
    // shows that a missing end is not read as running forever.
    const Case cases[] = {
        {QDate(2024, 3, 10), QDate(2024, 3, 20), false}, // the last day shared
        {QDate(2024, 2, 20), QDate(2024, 3, 1), false},  // the first day shared
        {QDate(2024, 2, 1), QDate(2024, 4, 1), false},   // around it
        {QDate(2024, 3, 11), QDate(2024, 3, 20), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        // Removes a "B" stored by an earlier case, so that each case saves a new grid.
        Exec("DELETE FROM ClockAssignments WHERE Reference = 'B'");
        ClockAssignmentsModel grid(db.get());
        grid.SetReference("B");
        grid.SetDescription("B");
        grid.SetRunDates(true);
        grid.SetStartDate(c.start);
        grid.SetEndDate(c.end);
        EXPECT_EQ(grid.SaveDetails(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(Boxes().isEmpty());
            EXPECT_EQ(field("B", "StartDate").toDateTime().date(), c.start);
        } else {
            EXPECT_EQ(grid.LastSaveStop(), ClockAssignmentsModel::SaveStop::OverlappingRange);
            EXPECT_EQ(grid.OverlappingGrid(), QStringLiteral("A"));
            EXPECT_EQ(Boxes(), QStringList({"This Date range overlaps with the range for the \"A\" Assignment Grid"}));
            // The Reference of a stored row would not be null, so null here means there is no row
            // "B".
            EXPECT_TRUE(field("B", "Reference").isNull()) << "nothing written";
            EXPECT_TRUE(grid.Edited());
        }
    }
    // Saves that were refused must not leave a transaction open on the connection.
    EXPECT_EQ(db->SVDatabase->TransactionLevel(), 0);
}

TEST_F(GridModelTest, ALoadedRangeSavedUnderANewReferenceOverlapsTheLoadedGrid)
{
    insertGrid("A", "March", {weekWith({{1, 1, "CL"}})}, day(2024, 3, 1), day(2024, 3, 10));
    ClockAssignmentsModel grid(db.get());
    ASSERT_TRUE(grid.LoadDetails("A"));
    EXPECT_TRUE(grid.RunDates());

    // Its own row never conflicts, whatever the case of the reference.
    grid.SetReference("a");
    // This save also changes the stored spelling to "a", which is the name the overlap reports
    // below.
    ASSERT_TRUE(grid.SaveDetails());

    grid.SetReference("Copy");
    // A new reference means a new row beside the loaded one, not a rename. The loaded row keeps 1
    // to 10 March, so the copy clashes with the grid it came from.
    EXPECT_FALSE(grid.SaveDetails());
    EXPECT_EQ(grid.OverlappingGrid(), QStringLiteral("a"));
    Boxes();

    // Unticked: no test, and both dates written Null whatever the pickers show.
    grid.SetRunDates(false);
    // With the range off the copy is stored as a second row, and its clocks come along from the
    // loaded grid.
    ASSERT_TRUE(grid.SaveDetails());
    EXPECT_TRUE(field("Copy", "StartDate").isNull());
    EXPECT_TRUE(field("Copy", "EndDate").isNull());
    EXPECT_EQ(hourOf(field("Copy", "Assignments1").toString(), 1, 1), QStringLiteral("CL"));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ClockAssignments").toInt(), 2);
}

TEST_F(GridModelTest, StoredDatesBeforeTheBaseDayAreNotTakenByThePickers)
{
    // Day 0 is stored as a real value and the end is left Null.
    insertGrid("Z", "Zero", {}, 0.0, QVariant());
    ClockAssignmentsModel grid(db.get());
    ASSERT_TRUE(grid.LoadDetails("Z"));
    EXPECT_TRUE(grid.RunDates()) << "a StartDate ticks Active From";
    EXPECT_EQ(grid.StartDate(), QDate(2024, 1, 31));
    EXPECT_EQ(grid.EndDate(), QDate(2024, 2, 29));
}

TEST_F(GridModelTest, AFailedSaveIsReportedAndKeepsTheModelAndTheRow)
{
    insertGrid("A", "Before", {weekWith({{1, 1, "CL"}})});
    ClockAssignmentsModel grid(db.get());
    ASSERT_TRUE(grid.LoadDetails("A"));
    grid.SetDescription("After");
    // Eleven characters make the write itself fail, after the model's own checks have passed.
    grid.SetReference("ELEVENCHARS"); // wider than the Reference field
    EXPECT_FALSE(grid.SaveDetails());
    EXPECT_EQ(grid.LastSaveStop(), ClockAssignmentsModel::SaveStop::DatabaseFailure);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "saving the Clock Assignment Grid ELEVENCHARS")) << boxes[0];
    EXPECT_TRUE(grid.Edited());
    // Joining the two columns checks the row count, the reference and the description at once: a
    // single "ABefore".
    EXPECT_EQ(Column("SELECT Reference || Description FROM ClockAssignments"), QStringList({"ABefore"}));
    // The history gets an entry for a save that succeeded, not for an attempt.
    EXPECT_TRUE(history->Entries.empty());

    // With the database closed the load cannot read the row. It must report that once and leave
    // the model's values alone, so edits not yet saved survive.
    db->CloseSVDatabase();
    EXPECT_FALSE(grid.LoadDetails("A"));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(grid.Description(), QStringLiteral("After")) << "the model as it was";
    EXPECT_EQ(grid.GridAssignments(1, 1, 1), QStringLiteral("CL"));
}

TEST_F(GridModelTest, CellsAndWeeksOutsideTheGridAreRefused)
{
    ClockAssignmentsModel grid(db.get());
    // Each entry breaks one bound only: week 0 and 9, day 0 and 8, hour -1 and 24.
    for (auto [w, d, h] : {std::tuple{0, 1, 0}, {9, 1, 0}, {1, 0, 0}, {1, 8, 0}, {1, 1, -1}, {1, 1, 24}}) {
        try {
            grid.SetGridAssignments(w, d, h, "X");
            // Reached only when the call did not throw.
            ADD_FAILURE() << w << d << h;
        } catch (const vbrt::VbError& e) {
            EXPECT_EQ(e.number(), vbrt::errSubscriptOutOfRange);
        }
    }
    vbrt::Err().Clear();
    // Unlike a cell address, a week count out of range is no error; it is brought to the nearest
    // of 1 and 8.
    grid.SetWeekCount(12);
    EXPECT_EQ(grid.WeekCount(), 8);
    grid.SetWeekCount(0);
    EXPECT_EQ(grid.WeekCount(), 1);
}

// Two copies of the program, each with its own connection: the grid a second editor opened before
// the first one's save is not written over that save.
TEST_F(GridModelTest, AGridChangedByAnotherUserSinceItWasOpenedIsNotWrittenOver)
{
    insertGrid("Main", "Weekdays", {weekWith({{1, 0, "DAY"}})});
    auto otherDb = std::make_unique<clsSVDatabase>();
    // The second connection opens the same file, and 0 means it opened.
    ASSERT_EQ(otherDb->OpenSVDatabase(path, false), 0);
    ClockAssignmentsModel theirs(otherDb.get());
    ClockAssignmentsModel mine(db.get());
    // Both load before either saves. This order matters: it leaves the second model holding a row
    // that the first then changes.
    ASSERT_TRUE(theirs.LoadDetails("Main"));
    ASSERT_TRUE(mine.LoadDetails("Main"));

    theirs.SetGridAssignments(1, 2, 5, "NIGHT");
    ASSERT_TRUE(theirs.SaveDetails());
    Boxes();
    mine.SetDescription("Every day");
    // One editor changed a cell and the other the description, yet the save is refused: a change
    // anywhere in the row counts.
    EXPECT_FALSE(mine.SaveDetails());
    EXPECT_EQ(mine.LastSaveStop(), ClockAssignmentsModel::SaveStop::ChangedByOther);
    EXPECT_EQ(Boxes(), QStringList{"Another user has changed this grid since you opened it."});
    EXPECT_TRUE(mine.Edited());
    EXPECT_EQ(field("Main", "Description").toString(), QStringLiteral("Weekdays"));
    EXPECT_EQ(hourOf(field("Main", "Assignments1").toString(), 2, 5), QStringLiteral("NIGHT"));

    // The editor that saved goes on saving; the one refused, opened again, saves too.
    theirs.SetGridAssignments(1, 3, 5, "LATE");
    // After its own save a model must take the row as it now stands for its starting point, or
    // this second save would be refused as another user's change.
    ASSERT_TRUE(theirs.SaveDetails());
    // Loading again brings in the other editor's clocks and discards the refused description, so
    // it has to be set once more.
    ASSERT_TRUE(mine.LoadDetails("Main"));
    mine.SetDescription("Every day");
    ASSERT_TRUE(mine.SaveDetails());
    EXPECT_EQ(field("Main", "Description").toString(), QStringLiteral("Every day"));
    // The clock from the other editor survives the save of the description, as the reloaded model
    // wrote it back with the row.
    EXPECT_EQ(hourOf(field("Main", "Assignments1").toString(), 3, 5), QStringLiteral("LATE"));
}

} // namespace
